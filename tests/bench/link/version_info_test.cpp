/*
 * Checks how a file's version data is listed, read and turned into text. The flag listing is
 * tested on plain numbers; the reading tests create a small file, register a version record under
 * its path, read it back into a GenInfoFichier and format that. Registered records outlive the
 * call that adds them, so the fixture drops them after each test.
 */
#include "bench/link/version_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/rte/cp1252.h"
#include "bench/rte/temp_folder.h"
#include "bench/rte/version_resource.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace version_info_test {

namespace fs = std::filesystem;

namespace {

// Builds one expected flag line: the name padded to 18 columns, the description padded to
// `largeur`. The width varies between groups and even within the OS group, so each caller passes
// it. The longest line here is 108 characters, well within the buffer.
std::string Ligne(const char* nom, const char* description, int largeur) {
    char b[256];
    std::snprintf(b, sizeof b, "  Flag %-18s -> %-*s\n", nom, largeur, description);
    return b;
}

TEST(VersionInfo, FlagLinesListCombinedValuesWithTheirParts) {
    // The OS value 0x40004 is 0x40000 | 0x4, so both parts are listed before the combined name.
    // Type 3 likewise holds the bits of 1 and 2, which brings in VFT_APP and VFT_DLL beside
    // VFT_DRV.
    const std::string l = GenListeDrapeaux(0x3F, 0x03, 0x40004, 3);
    const std::string attendu =
        "\nFile Mask:            0x0000003f\nFile Flags:           0x00000003\n" +
        Ligne("VS_FF_DEBUG", "Contains debugging information or is compiled with debugging features enabled.", 78) +
        Ligne("VS_FF_PRERELEASE", "Is a development version, not a commercially released product.", 78) +
        "\nOS Flags:             0x00040004\n" +
        Ligne("VOS_NT", "The file was designed for Windows NT.", 75) +
        Ligne("VOS__WINDOWS32", "The file was designed for the Win32 API.", 75) +
        Ligne("VOS_NT_WINDOWS32", "The file was designed for the Win32 API running on Windows NT.", 77) +
        "\nFiletype Flags:       0x00000003\n" +
        Ligne("VFT_APP", "The file contains an application.", 52) +
        Ligne("VFT_DLL", "The file contains a dynamic-link library (DLL).", 52) +
        Ligne("VFT_DRV", "The file contains a device driver.", 52);
    EXPECT_EQ(l, attendu);
    // Zero numbers write their "unknown" lines, and the mask filters the flags.
    const std::string z = GenListeDrapeaux(0x00, 0x3F, 0, 0);
    EXPECT_EQ(z.find("VS_FF_"), std::string::npos);
    EXPECT_NE(z.find("  Flag VOS_UNKNOWN        -> The operating system"), std::string::npos);
    EXPECT_NE(z.find("  Flag VFT_UNKNOWN        -> The file type is unknown to Windows."), std::string::npos);
}

class VersionFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        dir_ = temp_.Path();
        file_ = (dir_ / "Prog").string();
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a test reads it.
        std::ofstream(file_) << "x";
    }
    void TearDown() override {
        rte::ForgetVersionResources();
    }
    rte_test::TempFolder temp_;  // one per test: tests run side by side
    fs::path dir_;
    std::string file_;
};

TEST_F(VersionFile, NoResourceStillGivesDateAndTime) {
    const GenInfoFichier i = GenLireInfoFichier(file_, true);
    EXPECT_STREQ(i.chemin, "");
    EXPECT_STREQ(i.versionFichier, "");
    EXPECT_STREQ(i.dateVersion, "");
    EXPECT_STREQ(i.drapeaux, "");
    EXPECT_STRNE(i.date, "");
    EXPECT_STRNE(i.heure, "");
}

TEST_F(VersionFile, RegisteredRecordFillsTheFieldsAndTheExeNameFindsIt) {
    rte::VersionResource v;
    // Each 32-bit half carries two numbers, high word first: 0x00010002 and 0x00030004 read as
    // 1.2.3.4.
    v.fileVersionMS = 0x00010002;
    v.fileVersionLS = 0x00030004;
    v.productVersionMS = 0x00050000;
    v.productVersionLS = 0x00000007;
    v.hasTranslation = true;
    v.productName = "Kordax";
    v.productVersion = "5.0";
    v.fileDescription = "Banc";
    v.companyName = rte::Utf8ToCp1252("Équipe");
    ASSERT_TRUE(rte::RegisterVersionResource(file_, v));
    // The record was registered under "Prog" and no "Prog.exe" was created; the lookup must still
    // find it and report the path as asked.
    const std::string nom = (dir_ / "Prog.exe").string();
    GenInfoFichier i = GenLireInfoFichier(nom, false);
    EXPECT_EQ(std::string(i.chemin), nom);
    EXPECT_STREQ(i.versionFichier, "1.2.3.4");
    EXPECT_STREQ(i.versionProduit, "5.0.0.7");
    EXPECT_STREQ(i.dateVersion, "0.0.0.0");
    EXPECT_STREQ(i.nomProduit, "Kordax");
    EXPECT_STREQ(i.drapeaux, "");

    std::string plein = rte::Cp1252ToUtf8(GenTexteInfoFichier(i, true));
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // the block.
    EXPECT_EQ(plein.rfind("FICHIER\n  - Nom :      " + nom + "\n  - Version :  1.2.3.4\n  - Numéro :  5.0.0.7\n", 0),
              0u);
    EXPECT_NE(plein.find("Réalisé par Équipe.\n\nPRODUIT\n  - Nom :            Kordax\n  - Numéro :       5.0\n"
                         "  - Description :  Banc\n\n"),
              std::string::npos);
    // With false, the product number is masked in both the FICHIER and the PRODUIT section; the
    // differing spaces tell the two lines apart.
    std::string masque = rte::Cp1252ToUtf8(GenTexteInfoFichier(i, false));
    EXPECT_NE(masque.find("  - Numéro :  ******\n"), std::string::npos);
    EXPECT_NE(masque.find("  - Numéro :       ******\n"), std::string::npos);
    EXPECT_EQ(masque.find("5.0.0.7"), std::string::npos);

    // Without a translation table: numbers, but no texts.
    v.hasTranslation = false;
    // Registering the same path again replaces the earlier record, so the next read must lose its
    // texts.
    rte::RegisterVersionResource(file_, v);
    i = GenLireInfoFichier(file_, true);
    EXPECT_STREQ(i.nomProduit, "");
    EXPECT_STREQ(i.societe, "");
    EXPECT_STREQ(i.versionFichier, "1.2.3.4");
    EXPECT_NE(std::string(i.drapeaux).find("VOS_UNKNOWN"), std::string::npos);
}

}  // namespace

}  // namespace version_info_test
