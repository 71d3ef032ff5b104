/*
 * Checks how file choices are classified and how each dialog function turns a choice into a file
 * spec, a folder path and an error code. A scripted backend answers the dialogs from a queue, in
 * order, and keeps each request, so a test can check both the result and what the dialog was asked
 * to show. Real files in a temporary folder stand behind the choices that must exist. With an
 * empty queue a dialog behaves as cancelled.
 */
#include "player/model/file_dialogs.h"

#include <gtest/gtest.h>

#include "player/model/last_os_error.h"
#include "player/toolbox/dialogs.h"
#include "support/player/temp_dir.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace file_dialogs_test {

namespace {

using namespace lv6;
using lv6test::TempDir;

TEST(DocumentKind, ByTheLastFourCharacters) {
    // The last four characters are compared without regard to case. "/d/show.lvpx" ends in "lvpx"
    // and gives 0, "lvp" is too short to match, and ".lv5" matches although nothing precedes the
    // point.
    const std::pair<const char*, int> cases[] = {
        {"/d/show.LVP", 1}, {"/d/show.lvp", 1}, {"/d/link.Lvu", 4}, {"/d/show.lvpx", 0}, {"lvp", 0},
        {".lv5", 1},        {"/d/old.LV4", 1},  {"/d/new.lv6", 1},  {"/d/a.txt", 0},     {"", 0},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(DocumentKindOfPath(path), kind) << path;
}

class FileDialogsTest : public ::testing::Test {
protected:
    // Gives a spec with recognisable values, so a write by a cancelled dialog would show.
    FSSpec Untouched() const {
        FSSpec spec;
        spec.hostPath = "/kept";
        spec.parID = 77;
        return spec;
    }
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend use{dialogs};
    TempDir dir;
};

TEST_F(FileDialogsTest, DocumentDialogClassifiesTheChoice) {
    const std::string scenario = dir.Write("Show.LVP", "x");
    const std::string link = dir.Write("site.Lvu", "x");
    dialogs.QueueChoice(scenario);
    dialogs.QueueChoice(link);
    dialogs.QueueChoice(dir.Write("notes.txt", "x"));
    FSSpec spec;
    EXPECT_EQ(ChooseDocumentFile(spec), 1);
    EXPECT_EQ(spec.hostPath, scenario);
    EXPECT_EQ(LastOSError, 0);
    EXPECT_EQ(ChooseDocumentFile(spec), 4);
    // An unknown kind returns 0, the same value as a cancelled dialog, so the result alone does
    // not tell the two apart.
    EXPECT_EQ(ChooseDocumentFile(spec), 0);

    const tbx::FileDialogRequest& r = dialogs.requests.front();
    EXPECT_EQ(r.kind, tbx::FileDialogKind::Open);
    EXPECT_TRUE(r.overMainWindow);
    EXPECT_TRUE(r.fileMustExist);
    // Asserted, not just expected, because the checks below index three filters.
    ASSERT_EQ(r.filters.size(), 3u);
    EXPECT_EQ(r.filters[0].description, "Lumivo player document (*.lvp)");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.LVP"});
    EXPECT_EQ(r.filters[1].description, "URL document (*.lvu)");
    EXPECT_EQ(r.filters[2].patterns, std::vector<std::string>{"*.*"});
    EXPECT_EQ(r.filterIndex, 1);
}

TEST_F(FileDialogsTest, CancellingLeavesTheOutputsAsTheyWere) {
    FSSpec spec = Untouched();
    std::string folder = "kept";
    // A nonzero value set beforehand shows that cancelling does not even clear the error.
    LastOSError = 5;
    EXPECT_EQ(ChooseDocumentFile(spec), 0);
    EXPECT_FALSE(ChooseTextFile({}, spec));
    EXPECT_FALSE(ChooseSaveFile({}, spec, "name.txt"));
    EXPECT_FALSE(ChooseFolder(folder));
    EXPECT_EQ(spec.hostPath, "/kept");
    EXPECT_EQ(spec.parID, 77);
    EXPECT_EQ(folder, "kept");
    EXPECT_EQ(LastOSError, 5);
    // Each of the four calls did open its dialog; none returned early.
    EXPECT_EQ(dialogs.requests.size(), 4u);
}

TEST_F(FileDialogsTest, TextAndFolderDialogs) {
    const std::string xml = dir.Write("import.XML", "<x/>");
    dialogs.QueueChoice(xml);
    dialogs.QueueChoice(dir.path());
    FSSpec spec;
    // The filter text is a run of description and pattern pairs, each part ended by a zero
    // character, so these four parts make two filters.
    EXPECT_TRUE(ChooseTextFile(tbx::FilterList("XML file (*.xml)\0*.XML\0All Files (*.*)\0*.*\0"), spec));
    EXPECT_EQ(tbx::SpecName(spec), "import.XML");
    ASSERT_EQ(dialogs.requests[0].filters.size(), 2u);
    EXPECT_TRUE(dialogs.requests[0].overMainWindow);
    std::string folder;
    EXPECT_TRUE(ChooseFolder(folder));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(dialogs.requests[1].kind, tbx::FileDialogKind::Folder);
}

TEST_F(FileDialogsTest, SaveDialogTakesItsExtensionFromTheFirstPattern) {
    const std::string target = dir / "shot.jpg";
    dialogs.QueueChoice(target);
    FSSpec spec;
    // The target was never written, so the call succeeds while the error reports a file not found.
    // Callers must go by the returned bool here.
    EXPECT_TRUE(ChooseSaveFile(tbx::FilterList("Jpeg file (.jpg)\0*.jpg\0"), spec, "screeenshot.jpg"));
    EXPECT_EQ(spec.hostPath, target);
    EXPECT_EQ(LastOSError, -43);  // a new file
    const tbx::FileDialogRequest& r = dialogs.requests[0];
    EXPECT_EQ(r.kind, tbx::FileDialogKind::Save);
    EXPECT_FALSE(r.overMainWindow);
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_EQ(r.initialName, "screeenshot.jpg");
    EXPECT_EQ(r.defaultExtension, "jpg");

    // The extension is what follows the point in the first pattern. A wildcard names none, a bare
    // word such as "mov" stands for itself, and a text with spaces gives an empty extension.
    EXPECT_EQ(DefaultExtensionOfFilter(tbx::FilterList("Tiff file (.tiff)\0*.tiff\0")), "tiff");
    EXPECT_EQ(DefaultExtensionOfFilter(tbx::FilterList("All Files (*.*)\0*.*\0")), "");
    EXPECT_EQ(DefaultExtensionOfFilter("mov"), "mov");
    EXPECT_EQ(DefaultExtensionOfFilter("not an extension"), "");
    EXPECT_EQ(DefaultExtensionOfFilter({}), "");

    // A bare extension as the filter shows every file but still names it.
    dialogs.QueueChoice(dir / "Film");
    EXPECT_TRUE(ChooseSaveFile("mov", spec, "Film.mov"));
    EXPECT_TRUE(dialogs.requests[1].filters.empty());
    EXPECT_EQ(dialogs.requests[1].defaultExtension, "mov");
}

}  // namespace

}  // namespace file_dialogs_test
