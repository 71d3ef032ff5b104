// Curve files: the 65168-byte image and its round trip, the files refused
// as damaged, the text table's bytes and name, and the messages of files
// that cannot be opened.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "response_fixture.h"

namespace curve_files_test {
namespace {

// The fixture supplies the scripted user, the captured messages and the working folder; the tests
// here share the global record KorDynG, which each one fills before using.
class CurveFiles : public ResponseFixture {};

// Every byte of the record given a value of its own.
void FillEveryByte(unsigned seed) {
    // A linear congruential generator: the same seed gives the same bytes on each run, so a
    // failure can be repeated. Unsigned overflow wraps, as the arithmetic needs.
    for (std::size_t i = 0; i < KorDynG.octets.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after a short
        // cycle: the lowest byte comes round every 256 steps.
        KorDynG.octets[i] = static_cast<std::uint8_t>(seed >> 16);
    }
}

std::string Slurp(const std::string& path) {
    // Binary mode keeps each "\r\n" as written. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every byte its own value, then the fields a loaded curve must hold set
// within their ranges.
void FillACoherentRecord(unsigned seed) {
    // The noise goes in first: run after the setters, it would overwrite the fields they set. What
    // remains random is what no setter touches, reserved bytes included.
    FillEveryByte(seed);
    KorDynReponse& r = KorDynG;
    r.setAxe(2);
    r.setUnites(1);   // raw units: the table needs no board
    r.setNombreEchantillons(3);
    // Times 0, 10 and 20 never go back, which loading requires.
    for (int i = 0; i < 3; ++i) r.setEchantillon(kKorDynTemps, i, 10 * i);
    // Random bytes could form a NaN or an infinity, and both are refused in these fields. A
    // negative speed and a zero time are accepted.
    r.setTempsAcceleration(100.0);
    r.setVitesseCroisiere(-2.5);
    r.setTempsAccelCroisiere(0.0);
    // The setters also end the texts; noise might hold no zero byte within the field, and the file
    // would be refused.
    r.setAnalyse("Analyse");
    r.setTitre("Titre");
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a test loads it.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string RecordBytes() { return {KorDynG.octets.begin(), KorDynG.octets.end()}; }

TEST_F(CurveFiles, ACurveFileIsTheRecordsBytesWholeAndReadsBackReservedBytesIncluded) {
    FillACoherentRecord(7);
    const KorDynReponse saved = KorDynG;
    KorDynSauverCourbe("essai.dyn");
    const auto bytes = ReadFile("essai.dyn");
    // ASSERT, not EXPECT: the comparison below takes no end for its second range, so a wrong size
    // has to stop the test first.
    ASSERT_EQ(bytes.size(), 65168u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.octets.begin()));

    // Blanked so that the bytes compared next can only have come from the file.
    KorDynG = KorDynReponse();
    EXPECT_EQ(KorDynChargerCourbe("essai.dyn"), KorDynChargement::kChargee);
    EXPECT_TRUE(KorDynG.octets == saved.octets);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(KorErreurG, 0);
}

TEST_F(CurveFiles, ACurveOfNoSamplesAndNoAcquisitionYetIsAFile) {
    KorDynG.setAxe(1);
    KorDynSauverCourbe("vide.dyn");
    // Another axis than the saved one, so that reading back 1 proves the load replaced the record.
    KorDynG.setAxe(4);
    EXPECT_EQ(KorDynChargerCourbe("vide.dyn"), KorDynChargement::kChargee);
    EXPECT_EQ(KorDynG.axe(), 1);
    EXPECT_TRUE(messages.empty());
}

// A file that is not a whole curve, or holds a field that the windows
// would index or divide with out of its range, changes nothing of the
// record: not even the bytes it holds.
TEST_F(CurveFiles, ADamagedFileIsSaidAndLeavesTheRecordAsItWas) {
    FillACoherentRecord(5);
    KorDynSauverCourbe("bonne.dyn");
    const std::string good = RecordBytes();
    // Overwrites in place and keeps the length, so each patched file has the right size and
    // differs from the good one in a single field.
    auto with = [&](std::size_t offset, const std::string& bytes) {
        std::string b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    // Lowest byte first, whatever the machine: 2001 is 0x07D1 and gives D1 07 00 00; -1 gives four
    // FF bytes. The unsigned cast keeps the shift from depending on the sign.
    auto le32 = [](std::int32_t v) {
        std::string b(4, '\0');
        for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
        return b;
    };
    auto le64 = [](double v) {
        std::uint64_t u = 0;
        // Copies the bit pattern, so a NaN or an infinity reaches the file as it is.
        std::memcpy(&u, &v, 8);
        std::string b(8, '\0');
        for (int k = 0; k < 8; ++k) b[static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xFF);
        return b;
    };
    std::string noise(65168, '\0');
    unsigned seed = 99;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Sizes come first, then one bad field at a time in a file of the right size. Times are four
    // bytes each, so 256 + 8 is the third: 0, 10, 20 becomes 0, 10, 5. The two text cases fill 500
    // and 256 bytes without a zero.
    const Case cases[] = {
        {"empty", ""},
        {"cut at 30000 bytes", good.substr(0, 30000)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte too many", good + "x"},
        {"random bytes of a curve's size", noise},
        {"random bytes, longer", noise + noise},
        {"sample count -1", with(228, le32(-1))},
        {"sample count 2001", with(228, le32(2001))},
        {"axis 0", with(196, le32(0))},
        {"axis 9", with(196, le32(9))},
        {"time going back", with(256 + 8, le32(5))},
        {"acceleration time not a number", with(232, le64(std::nan("")))},
        {"infinite cruise speed", with(240, le64(INFINITY))},
        {"analysis without its end", with(64356, std::string(500, 'a'))},
        {"title without its end", with(64880, std::string(256, 't'))},
    };
    // Differs from the good file in axis, sample count and title, so even a partial copy would
    // show in the byte comparison.
    KorDynReponse before;
    before.setAxe(1);
    before.setNombreEchantillons(2);
    before.setTitre("Courbe en place");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("RazIra/abimee.dyn", c.bytes);
        // Put back for each case, so that one case cannot alter the next one's starting record.
        KorDynG = before;
        messages.clear();
        // Queued before the load, because the message is shown during that call; ScriptDone below
        // checks that the answer was used.
        Acknowledge();
        EXPECT_EQ(KorDynChargerCourbe("RazIra\\abimee.dyn"), KorDynChargement::kEndommagee);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Charger tracé :");
        EXPECT_EQ(messages[0].text, "Fichier de courbe endommagé : RazIra/abimee.dyn");
        EXPECT_TRUE(KorDynG.octets == before.octets);
        EXPECT_TRUE(user->ScriptDone());
    }
    // The good file itself loads.
    EXPECT_EQ(KorDynChargerCourbe("bonne.dyn"), KorDynChargement::kChargee);
    // The unpatched bytes load, so each patched case was refused for its patch and not for
    // something in the base record.
    EXPECT_EQ(RecordBytes(), good);
}

TEST_F(CurveFiles, TheTextTableIsNamedAfterTheCurveFile) {
    // Only a dot inside the last path component, and not at its start, begins an extension:
    // "dossier.v2\\courbe" and ".cachee" keep their whole name and gain ".Txt".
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
    // Two samples, the set-point going from 1000 to 2000 after the first, and the position given
    // by the lambda for each sample.
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + 100 * i; });
    // Made beforehand, since saving does not create a missing folder.
    folder.Folder("RazIra/essais");
    KorDynSauverCourbe("RazIra\\essais\\pas1.dyn");
    EXPECT_EQ(ReadFile("RazIra/essais/pas1.dyn").size(), 65168u);
    EXPECT_EQ(Slurp("RazIra/essais/pas1.Txt"), KorDynTexteTableau());
    EXPECT_TRUE(messages.empty());
}

TEST_F(CurveFiles, PhysicalUnitsTableWithSetPointAndPosition) {
    BoardOneInTable();
    StepRecord(3, 1000, 2000, [](int i) { return i == 0 ? 1000 : (i == 1 ? 1100 : 1235); });
    // A column not displayed takes 8 spaces, not the 10 of a printed one, so four of them make 32
    // and these rows end short of the headings.
    const std::string blank4 = std::string(32, ' ');
    // Consistent with 2470 points per radian: 1000 / 2470 × 57.296 = 23.2° and 1235 points, half a
    // radian, give 28.6°. The accented letter is the single byte E9, so "degrés" counts as six
    // characters in its column.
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
    // Relies on these channels being numbered in a row from command to channel 6.
    for (int v = kKorDynCommande; v <= kKorDynVoie6; ++v) r.setAffichee(v, 1);
    // Chosen to convert to round figures: 128 gives 12.0 V, -64 gives -6.0 V, and 2470 points per
    // second gives 1.00 rad/s. Current and the last channel print unchanged in both units.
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
    // Same samples, only the unit switched: the stored values are raw, and conversion happens when
    // the table is written.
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
    // A speed that would print as 0.20, so the blank column is due to the hidden position and not
    // to a missing value.
    KorDynG.setEchantillon(kKorDynVitesseAxe, 0, 500);
    const std::string table = KorDynTexteTableau();
    // The search starts three characters from the end to pass over the final "\r\n"; it finds the
    // one closing the line before, and 2 skips it.
    const std::string last = table.substr(table.rfind("\r\n", table.size() - 3) + 2);
    EXPECT_EQ(last, "         0      23.2" + std::string(8 * 5, ' ') + "\r\n");
}

TEST_F(CurveFiles, ACurveOfNoBoardIsWrittenInRawUnitsWithoutTouchingTheBoardTable) {
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + i; });
    // None of these is a board's number; the points headings and the plain 2000 and 1001 show that
    // no conversion was tried.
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
    // A folder bearing a curve's name: it exists but cannot be read as a file, and is reported
    // like an absent one.
    std::filesystem::create_directory("RazIra/dossier.dyn");
    // Named as the system has them, found without case.
    const std::pair<const char*, const char*> cases[] = {{"Razira\\absente.dyn", "RazIra/absente.dyn"},
                                                         {"RAZIRA\\DOSSIER.dyn", "RazIra/dossier.dyn"}};
    for (const auto& [path, shown] : cases) {
        SCOPED_TRACE(path);
        messages.clear();
        Acknowledge();
        EXPECT_EQ(KorDynChargerCourbe(path), KorDynChargement::kAbsente);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Charger tracé :");
        EXPECT_EQ(messages[0].text, "Fichier " + std::string(shown) + " inexistant !!!");
        EXPECT_TRUE(KorDynG.octets == before.octets);
    }
}

// The curve and its table are one save: said once, with the file and why.
TEST_F(CurveFiles, AFolderThatIsNotThereIsSaidOnceWithTheReason) {
    StepRecord(2, 1000, 2000, [](int i) { return 1000 + i; });
    // One answer is queued for the whole save; a separate message for the table would make the
    // count below two.
    Acknowledge();
    KorDynSauverCourbe("absent\\pas1.dyn");
    EXPECT_TRUE(user->ScriptDone());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Sauver tracé :");
    EXPECT_EQ(messages[0].text, "Courbe non enregistrée : absent/pas1.dyn\nL'écriture a échoué (dossier "
                                "introuvable) : rien n'a été modifié sur le disque.");
    // The failed save leaves no folder behind, in keeping with what its message says of the disk.
    EXPECT_FALSE(std::filesystem::exists("absent"));
}

}  // namespace
}  // namespace curve_files_test
