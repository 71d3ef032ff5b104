// Curve files: the 65168-byte image and its round trip, the text table's
// bytes and name, and the messages of files that cannot be opened.

#include <gtest/gtest.h>

#include <fstream>

#include "response_fixture.h"

namespace {

class CurveFiles : public ResponseFixture {};

// Every byte of the record given a value of its own.
void FillEveryByte(unsigned seed) {
    for (std::size_t i = 0; i < KorDynG.octets.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        KorDynG.octets[i] = static_cast<std::uint8_t>(seed >> 16);
    }
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CurveFiles, ACurveFileIsTheRecordsBytesWholeAndReadsBackReservedBytesIncluded) {
    FillEveryByte(7);
    KorDynG.setAxe(42);               // not a board: the table is written in raw units
    KorDynG.setNombreEchantillons(3);
    const KorDynReponse saved = KorDynG;
    KorDynSauverCourbe("essai.dyn");
    const auto bytes = ReadFile("essai.dyn");
    ASSERT_EQ(bytes.size(), 65168u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.octets.begin()));

    KorDynG = KorDynReponse();
    KorDynChargerCourbe("essai.dyn");
    EXPECT_TRUE(KorDynG.octets == saved.octets);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(CurveFiles, AShortFileChangesOnlyTheBytesItHolds) {
    FillEveryByte(3);
    const KorDynReponse before = KorDynG;
    {
        std::ofstream out("court.dyn", std::ios::binary);
        out << std::string(300, '\x11');
    }
    KorDynChargerCourbe("court.dyn");
    for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(KorDynG.octets[i], 0x11) << i;
    EXPECT_TRUE(std::equal(KorDynG.octets.begin() + 300, KorDynG.octets.end(), before.octets.begin() + 300));
}

TEST_F(CurveFiles, TheTextTableIsNamedAfterTheCurveFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"pas1.dyn", "pas1.Txt"},
        {"Razira\\CbDyn.tmp", "Razira\\CbDyn.Txt"},
        {"/tmp/RazIra/essai 2.dyn", "/tmp/RazIra/essai 2.Txt"},
        {"ab", "ab.Txt"},                    // too short for the last three characters
        {"courbe", "courbe.Txt"},
        {"dossier.v2\\courbe", "dossier.v2\\courbe.Txt"},
        {"dossier/.cachee", "dossier/.cachee.Txt"},
        {"x.", "x.Txt"},
    };
    for (const auto& [curve, table] : cases) EXPECT_EQ(KorDynNomTexte(curve), table) << curve;
}

TEST_F(CurveFiles, SavingACurveWritesItsTableBeside) {
    BoardOneInTable();
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + 100 * i; });
    folder.Folder("RazIra/essais");
    KorDynSauverCourbe("RazIra\\essais\\pas1.dyn");
    EXPECT_EQ(ReadFile("RazIra/essais/pas1.dyn").size(), 65168u);
    EXPECT_EQ(Slurp("RazIra/essais/pas1.Txt"), KorDynTexteTableau());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CurveFiles, PhysicalUnitsTableWithSetPointAndPosition) {
    BoardOneInTable();
    StepRecord(3, 1000, 2000, [](int i) { return i == 0 ? 1000 : (i == 1 ? 1100 : 1235); });
    const std::string blank4 = std::string(32, ' ');
    const std::string expected = "     Temps  Consigne  Position  Commande   Courant  Vit. Axe    Moteur\r\n"
                                 "        ms    degr\xE9s    degr\xE9s     Volts        mA     rad/s     rad/s\r\n"
                                 "         0      23.2      23.2" + blank4 + "\r\n"
                                 "        10      46.4      25.5" + blank4 + "\r\n"
                                 "        20      46.4      28.6" + blank4 + "\r\n";
    EXPECT_EQ(KorDynTexteTableau(), expected);
}

TEST_F(CurveFiles, EveryColumnInBothUnits) {
    BoardOneInTable();
    StepRecord(2, 1000, 2000, [](int i) { return i == 0 ? 1000 : 1300; });
    KorDynReponse& r = KorDynG;
    for (int v = kKorDynCommande; v <= kKorDynVoie6; ++v) r.setAffichee(v, 1);
    const int commande[] = {128, -64}, courant[] = {350, -200}, vitesse[] = {2470, -1235}, voie6[] = {31, -7};
    for (int i = 0; i < 2; ++i) {
        r.setEchantillon(kKorDynCommande, i, commande[i]);
        r.setEchantillon(kKorDynCourant, i, courant[i]);
        r.setEchantillon(kKorDynVitesseAxe, i, vitesse[i]);
        r.setEchantillon(kKorDynVoie6, i, voie6[i]);
    }
    EXPECT_EQ(KorDynTexteTableau(),
              "     Temps  Consigne  Position  Commande   Courant  Vit. Axe    Moteur\r\n"
              "        ms    degr\xE9s    degr\xE9s     Volts        mA     rad/s     rad/s\r\n"
              "         0      23.2      23.2      12.0       350      1.00        31\r\n"
              "        10      46.4      30.2      -6.0      -200     -0.50        -7\r\n");
    r.setUnites(1);
    EXPECT_EQ(KorDynTexteTableau(),
              "     Temps  Consigne  Position  Commande   Courant  Vit. Axe    Moteur\r\n"
              "        ms       pts       pts        UC       pts     pts/s       pts\r\n"
              "         0      1000      1000       128       350      2470        31\r\n"
              "        10      2000      1300       -64      -200     -1235        -7\r\n");
}

TEST_F(CurveFiles, TheAxisSpeedColumnNeedsThePositionChannel) {
    BoardOneInTable();
    StepRecord(1, 1000, 2000, [](int) { return 1000; });
    KorDynG.setAffichee(kKorDynPosition, 0);
    KorDynG.setAffichee(kKorDynVitesseAxe, 1);
    KorDynG.setEchantillon(kKorDynVitesseAxe, 0, 500);
    const std::string table = KorDynTexteTableau();
    const std::string last = table.substr(table.rfind("\r\n", table.size() - 3) + 2);
    EXPECT_EQ(last, "         0      23.2" + std::string(8 * 5, ' ') + "\r\n");
}

TEST_F(CurveFiles, ACurveOfNoBoardIsWrittenInRawUnitsWithoutTouchingTheBoardTable) {
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + i; });
    for (int axe : {0, 9, -3}) {
        KorDynG.setAxe(axe);
        const std::string table = KorDynTexteTableau();
        EXPECT_NE(table.find("       pts       pts"), std::string::npos) << axe;
        EXPECT_NE(table.find("        10      2000      1001"), std::string::npos) << axe;
    }
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(CurveFiles, ACurveThatCannotBeOpenedIsSaidAndTheRecordKept) {
    FillEveryByte(11);
    const KorDynReponse before = KorDynG;
    Acknowledge();
    KorDynChargerCourbe("RazIra\\absente.dyn");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Charger tracé :");
    EXPECT_EQ(messages[0].text, "Fichier RazIra\\absente.dyn inexistant !!!");
    EXPECT_TRUE(KorDynG.octets == before.octets);
}

TEST_F(CurveFiles, AFolderThatIsNotThereFailsBothTheCurveAndItsTable) {
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + i; });
    Acknowledge();
    Acknowledge();
    KorDynSauverCourbe("absent\\pas1.dyn");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "Sauver tracé :");
    EXPECT_EQ(messages[0].text, "Problème ouverture fichier ?");
    EXPECT_EQ(messages[1].title, "Sauver tracé :");
    EXPECT_EQ(messages[1].text, "Problème ouverture fichier ASCII ?");
}

}  // namespace
