#include "bench/rte/paths.h"

#include <gtest/gtest.h>

#include "bench/rte/temp_folder.h"

namespace {

using rte::NativePath;

class NativePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tree.Path().empty());
        tree.File("RazIra/Sub/File.TXT");
        tree.File("Doc/Manuel.pdf");
        tree.File("Dezuravo/Dezuravo_KORDAX", 0755);
        tree.File("Both/prog.exe", 0755);
        tree.File("Both/prog", 0755);
        tree.File("Multi/abc");
        tree.File("Multi/ABC");
        tree.File("Multi/Abc");
        tree.Folder("Tools");
        tree.File("Caf\xC3\xA9/Menu.txt");  // "Café" as the system spells it
    }
    rte_test::TempFolder tree;
};

TEST_F(NativePathTest, MapsBenchNamesOntoTheTree) {
    rte_test::CurrentFolderGuard inside(tree.Path());
    struct Case {
        const char* bench;
        const char* native;
    };
    const Case cases[] = {
        {"Doc\\Manuel.pdf", "Doc/Manuel.pdf"},
        {"doc\\MANUEL.PDF", "Doc/Manuel.pdf"},
        {"razira\\sub\\file.txt", "RazIra/Sub/File.TXT"},
        {"RazIra\\SUB\\", "RazIra/Sub/"},
        // the file a bench writes into a folder named in another case
        {"RAZIRA\\New.dat", "RazIra/New.dat"},
        {"Dezuravo\\Dezuravo_KORDAX.exe", "Dezuravo/Dezuravo_KORDAX"},
        {"dezuravo\\dezuravo_kordax.EXE", "Dezuravo/Dezuravo_KORDAX"},
        // the program exists with its suffix: kept
        {"Both\\prog.exe", "Both/prog.exe"},
        {"Both\\PROG.EXE", "Both/prog.exe"},
        // a folder is not a program
        {"Tools.exe", "Tools.exe"},
        // the suffix is dropped only at the end of the name
        {"Dezuravo\\Dezuravo_KORDAX.exe\\x", "Dezuravo/Dezuravo_KORDAX.exe/x"},
        // exact name first, then the first in byte order
        {"Multi\\abc", "Multi/abc"},
        {"Multi\\aBC", "Multi/ABC"},
        // after a name that matches nothing, the rest is kept as written
        {"Missing\\doc\\manuel.pdf", "Missing/doc/manuel.pdf"},
        {"Doc\\Nouveau\\x.txt", "Doc/Nouveau/x.txt"},
        {".\\doc\\..\\DOC\\manuel.pdf", "./Doc/../Doc/Manuel.pdf"},
        {"Doc\\\\Manuel.pdf", "Doc//Manuel.pdf"},
        // Windows-1252 in, UTF-8 out
        {"caf\xE9\\menu.txt", "Caf\xC3\xA9/Menu.txt"},
        // case is folded in ASCII only: É is not é
        {"CAF\xC9\\menu.txt", "CAF\xC3\x89/menu.txt"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.bench), c.native) << "bench name: " << c.bench;
}

TEST_F(NativePathTest, AbsoluteNamesAreResolvedBelowTheRootToo) {
    std::string bench = tree.Path() + "\\razira\\SUB\\file.txt";
    EXPECT_EQ(NativePath(bench), tree / "RazIra/Sub/File.TXT");
    EXPECT_EQ(NativePath("/"), "/");
}

// A name the system gave (a print dialog's file) is looked up the same way,
// in UTF-8, a "\" in it a character of its name.
TEST_F(NativePathTest, SystemNamesAreFoundIgnoringCaseAsTheyAre) {
    tree.File("Doc/a\\b.txt");
    EXPECT_EQ(rte::FindNativePath(tree / "doc/MANUEL.PDF"), tree / "Doc/Manuel.pdf");
    EXPECT_EQ(rte::FindNativePath(tree / "CAF\xC3\xA9/menu.TXT"), tree / "Caf\xC3\xA9/Menu.txt");
    EXPECT_EQ(rte::FindNativePath(tree / "DOC/A\\B.TXT"), tree / "Doc/a\\b.txt");
    EXPECT_EQ(rte::FindNativePath(tree / "doc\\manuel.pdf"), tree / "doc\\manuel.pdf");
}

TEST(NativePath, RelativeNamesFollowTheCurrentFolder) {
    rte_test::TempFolder a, b;
    a.File("Data/Un.txt");
    b.File("data/UN.TXT");
    {
        rte_test::CurrentFolderGuard inside(a.Path());
        EXPECT_EQ(NativePath("DATA\\un.txt"), "Data/Un.txt");
    }
    {
        rte_test::CurrentFolderGuard inside(b.Path());
        EXPECT_EQ(NativePath("DATA\\un.txt"), "data/UN.TXT");
    }
}

TEST(NativePath, SameNameIgnoringCaseFoldsAsciiOnly) {
    EXPECT_TRUE(rte::SameNameIgnoringCase("RazIra", "Razira"));
    EXPECT_FALSE(rte::SameNameIgnoringCase("RazIra", "Razir"));
    EXPECT_FALSE(rte::SameNameIgnoringCase("\xC3\xA9", "\xC3\x89"));  // é and É stay apart
    EXPECT_FALSE(rte::SameNameIgnoringCase("a[", "A{"));
}

}  // namespace
