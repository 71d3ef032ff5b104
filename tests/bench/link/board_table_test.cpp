#include "bench/link/board_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/rte/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class BoardTable : public ::testing::Test {
protected:
    void SetUp() override {
        KorRazTable();
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
    }
    void TearDown() override { KorRazTable(); }
    std::string File(const char* name) { return (dir_ / name).string(); }
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    rte_test::TempFolder temp_;  // one per test: tests run side by side
    fs::path dir_;
};

TEST_F(BoardTable, MissingFileGivesTheDefaultsAndLeavesReservedBytes) {
    // Bytes the defaults must not touch.
    rte::PutLe32(&KorG.octets[0], 0x11223344);
    rte::PutLe32(KorG.carte(3).octets() + 84, 77);
    rte::PutLe32(KorG.carte(3).octets() + 88, 78);
    KorG.carte(0).setKp(99);
    KorG.setGeneration(1);
    KorG.setSelecteurCan(12);

    KorChargerConf(File("absent.kdxcnf"));

    EXPECT_EQ(KorG.reserve(), 0x11223344);
    EXPECT_EQ(KorG.selecteurCan(), 0);
    EXPECT_EQ(KorG.generation(), 0);
    EXPECT_EQ(KorG.carte(0).kp(), 99);
    for (int n = 1; n <= 8; ++n) {
        KorCarteLue c = KorG.carte(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(c.nom(), "Axe " + std::to_string(n));
        EXPECT_EQ(c.port(), 1);
        EXPECT_EQ(c.present(), 0);
        EXPECT_EQ(c.param1(), 2);
        EXPECT_EQ(c.courantMax(), 6);
        EXPECT_EQ(c.buteeBasse(), 100);
        EXPECT_EQ(c.buteeHaute(), 4000);
        EXPECT_EQ(c.tolerance16(), 4095);
        EXPECT_EQ(c.tolerance8(), 255);
        EXPECT_EQ(c.buteesActives(), 1);
        EXPECT_EQ(c.numero(), n);
        EXPECT_EQ(c.ptsParRadian(), 2470);
        EXPECT_EQ(c.kp() | c.ki() | c.kd() | c.kv() | c.vitesseMax() | c.accelMax(), 0);
    }
    EXPECT_EQ(rte::GetLe32(KorG.carte(3).octets() + 84), 77);
    EXPECT_EQ(rte::GetLe32(KorG.carte(3).octets() + 88), 78);
}

TEST_F(BoardTable, SaveThenLoadGivesBackEveryByte) {
    for (size_t i = 0; i < KorG.octets.size(); ++i) KorG.octets[i] = static_cast<uint8_t>(i * 7 + 3);
    const auto image = KorG.octets;
    KorSauverConf(File("t.kdxcnf"));
    std::vector<uint8_t> bytes = Read(File("t.kdxcnf"));
    ASSERT_EQ(bytes.size(), 1164u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
    KorRazTable();
    KorChargerConf(File("t.kdxcnf"));
    EXPECT_EQ(KorG.octets, image);
}

TEST_F(BoardTable, FieldsSitAtTheirFixedOffsets) {
    KorCarte c = KorG.carte(2);
    c.setNom("KORDAX");
    c.setPort(2);
    c.setKp(150);
    c.setEtalonne(1);
    KorG.setGeneration(1);
    const uint8_t* rec = &KorG.octets[8 + 2 * 128];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec)), "KORDAX");
    EXPECT_EQ(rte::GetLe32(rec + 12), 2);
    EXPECT_EQ(rte::GetLe32(rec + 40), 150);
    EXPECT_EQ(rte::GetLe32(rec + 116), 1);
    EXPECT_EQ(rte::GetLe32(&KorG.octets[1160]), 1);
}

TEST_F(BoardTable, ShortFileFillsOnlyItsBytes) {
    KorChargerConf(File("absent.kdxcnf"));  // defaults
    const auto before = KorG.octets;
    {
        std::ofstream out(File("short.kdxcnf"), std::ios::binary);
        std::vector<char> ten(10, '\x5A');
        out.write(ten.data(), ten.size());
    }
    KorChargerConf(File("short.kdxcnf"));
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(KorG.octets[i], 0x5A);
    EXPECT_TRUE(std::equal(before.begin() + 10, before.end(), KorG.octets.begin() + 10));
}

TEST_F(BoardTable, UnterminatedNamesAndWildDescriptionsReadSafely) {
    KorCarte c = KorG.carte(1);
    std::fill(c.octets(), c.octets() + 12, 'Z');
    rte::PutLe32(c.octets() + 12, 0x41414141);  // the next field is not text
    EXPECT_EQ(c.nom(), std::string(12, 'Z'));
    c.setNom("A name much longer than twelve");
    EXPECT_EQ(c.nom(), "A name much");
    EXPECT_STREQ(KorDecritMoteur(2), "SB  AC");
    EXPECT_STREQ(KorDecritCapteur(2), "Codeur");
    EXPECT_STREQ(KorDecritSensMoteur(1), "- Capt");
    for (int wild : {-1, 3, 1 << 30}) {
        EXPECT_STREQ(KorDecritMoteur(wild), "?");
        EXPECT_STREQ(KorDecritCapteur(wild), "?");
    }
    EXPECT_STREQ(KorDecritSensMoteur(2), "?");
    EXPECT_THROW(KorG.carte(9), std::out_of_range);
}

TEST_F(BoardTable, UncreatableFileWritesNothing) {
    KorSauverConf(File("no/such/folder/x.kdxcnf"));
    EXPECT_FALSE(fs::exists(File("no/such/folder/x.kdxcnf")));
}

}  // namespace
