// The response settings file: defaults, its channel-by-channel layout, and
// short files.

#include "bench/app/response_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/app/response_record.h"
#include "bench/rte/temp_folder.h"

namespace {

class ResponseSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        here = std::make_unique<rte_test::CurrentFolderGuard>(folder.Path());
        KorDynG = KorDynReponse();
    }
    void TearDown() override {
        here.reset();
        KorDynG = KorDynReponse();
    }
    static std::vector<std::uint8_t> Read(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    rte_test::TempFolder folder;
    std::unique_ptr<rte_test::CurrentFolderGuard> here;
};

TEST_F(ResponseSettings, WithoutAFileTheDefaultsLeaveChannelZeroLoadPlaneAndReservedBytes) {
    KorDynG.setAffichee(0, 9);
    KorDynG.setCouleur(0, 9);
    KorDynG.setCharge(2);
    KorDynG.setPlan(1);
    KorDynG.octets[65160] = 0x5A;
    KorDynChargeParam("absent.dyncnf");
    const int affichee[] = {1, 1, 0, 0, 0, 0, 1};
    const int couleur[] = {0x808080, 0x008000, 0x000080, 0xFF0000, 0xFF00FF, 0x0000FF, 0x000000};
    for (int v = 1; v <= 7; ++v) {
        EXPECT_EQ(KorDynG.affichee(v), affichee[v - 1]) << v;
        EXPECT_EQ(KorDynG.couleur(v), couleur[v - 1]) << v;
        EXPECT_EQ(KorDynG.styleTrace(v), 0) << v;
        EXPECT_EQ(KorDynG.styleLigne(v), 0) << v;
        EXPECT_EQ(KorDynG.stylePoint(v), 18) << v;
    }
    EXPECT_EQ(KorDynG.couleurFond(), 0xFFFFFF);
    EXPECT_EQ(KorDynG.duree(), 1000);
    EXPECT_EQ(KorDynG.decalage(), 0);
    EXPECT_EQ(KorDynG.amplitudeEchelon(), 1000);
    EXPECT_EQ(KorDynG.sinusCentre(), 2047);
    EXPECT_EQ(KorDynG.sinusAmplitude(), 1000);
    EXPECT_EQ(KorDynG.sinusPeriode(), 1000);
    EXPECT_EQ(KorDynG.sinusNombrePeriodes(), 5);
    EXPECT_EQ(KorDynG.sinusPeriodesRestantes(), 0);
    EXPECT_EQ(KorDynG.affichee(0), 9);
    EXPECT_EQ(KorDynG.couleur(0), 9);
    EXPECT_EQ(KorDynG.charge(), 2);
    EXPECT_EQ(KorDynG.plan(), 1);
    EXPECT_EQ(KorDynG.octets[65160], 0x5A);
}

TEST_F(ResponseSettings, TheFileIsWrittenChannelByChannelAndReadsBack) {
    for (int v = 0; v < 8; ++v) {
        KorDynG.setAffichee(v, 100 + v);
        KorDynG.setStyleTrace(v, 200 + v);
        KorDynG.setCouleur(v, 300 + v);
        KorDynG.setStyleLigne(v, 400 + v);
        KorDynG.setStylePoint(v, 500 + v);
    }
    KorDynG.setCouleurFond(601);
    KorDynG.setDuree(602);
    KorDynG.setDecalage(603);
    KorDynG.setAmplitudeEchelon(-604);
    KorDynG.setCharge(3);
    KorDynG.setPlan(1);
    KorDynG.setSinusCentre(701);
    KorDynG.setSinusPeriodesRestantes(705);
    KorDynG.octets[65167] = 0xA5;       // last reserved byte of the sinusoid block
    KorDynG.setAxe(4);                  // not a setting
    KorDynSauveParam("essai.dyncnf");

    const auto f = Read("essai.dyncnf");
    ASSERT_EQ(f.size(), 216u);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 0]), 103);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 4]), 203);
    EXPECT_EQ(rte::GetLe32(&f[20 * 3 + 8]), 303);
    EXPECT_EQ(rte::GetLe32(&f[20 * 7 + 16]), 507);
    EXPECT_EQ(rte::GetLe32(&f[160]), 601);
    EXPECT_EQ(rte::GetLe32(&f[164]), 602);
    EXPECT_EQ(rte::GetLe32(&f[168]), 603);
    EXPECT_EQ(rte::GetLe32(&f[172]), -604);
    EXPECT_EQ(rte::GetLe32(&f[176]), 3);
    EXPECT_EQ(rte::GetLe32(&f[180]), 1);
    EXPECT_EQ(rte::GetLe32(&f[184]), 701);
    EXPECT_EQ(rte::GetLe32(&f[200]), 705);
    EXPECT_EQ(f[215], 0xA5);

    const KorDynReponse saved = KorDynG;
    KorDynG = KorDynReponse();
    KorDynChargeParam("essai.dyncnf");
    KorDynG.setAxe(4);
    EXPECT_TRUE(KorDynG.octets == saved.octets);
}

TEST_F(ResponseSettings, AShortFileSetsOnlyTheWordsItHoldsWhole) {
    {
        std::ofstream out("court.dyncnf", std::ios::binary);
        const unsigned char bytes[] = {7, 0, 0, 0, 8, 0, 0, 0, 9, 9};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    KorDynG.setCouleur(0, 42);
    KorDynChargeParam("court.dyncnf");
    EXPECT_EQ(KorDynG.affichee(0), 7);
    EXPECT_EQ(KorDynG.styleTrace(0), 8);
    EXPECT_EQ(KorDynG.couleur(0), 42);
    EXPECT_EQ(KorDynG.duree(), 0);   // no defaults for a file that opens
}

TEST_F(ResponseSettings, AFileThatCannotBeCreatedWritesNothing) {
    KorDynSauveParam("absent/essai.dyncnf");
    EXPECT_FALSE(std::ifstream("absent/essai.dyncnf").good());
}

}  // namespace
