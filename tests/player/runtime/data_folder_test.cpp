/*
 * Checks that media locations are redirected to the Data folder beside the scenario file, and that
 * file specs are built for names in that folder. The fixture writes a small folder tree and points
 * the global scenario's path at its scenario file; the tests then fill the global media list,
 * relink it and read each record back. The scenario's path decides which Data folder is meant, so
 * the tests change or clear it to reach the failing cases.
 */
#include "player/model/data_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace data_folder_test {
namespace {

using namespace lv6;

class DataFolderTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        // The stored names matter: B.JPG is asked for as b.jpg, so a match must ignore case and
        // give the spelling on disk, and c.png lies one level down, where relinking must not find
        // it.
        dir.Write("Show/Data/a.png", "a");
        dir.Write("Show/Data/B.JPG", "b");
        dir.Write("Show/Data/Sub/c.png", "c");
        scenarioPath = dir.Write("Show/show.lvp", "scenario");
        TheScenario.FilePath = tbx::NativePathFromHost(scenarioPath);
    }
    void TearDown() override {
        // The scenario is global, so a path left here would carry over into the next test.
        TheScenario.FilePath.clear();
        lv6test::ScenarioTest::TearDown();
    }

    // Location i goes to index i with id i + 1. Each record is reset first, so nothing from
    // earlier use remains.
    static void SetMedia(const std::vector<std::string>& locations) {
        for (std::size_t i = 0; i < locations.size(); ++i) {
            MediaRecord& media = MediaListAt(static_cast<std::int16_t>(i));
            media = MediaRecord{};
            media.SetId(static_cast<std::uint16_t>(i + 1));
            media.SetLocation(locations[i]);
        }
        // The last index, not a count: seven locations give 6, an empty list gives -1.
        TheScenario.LastMediaIndex = static_cast<std::int16_t>(locations.size()) - 1;
    }
    static std::string Location(std::int16_t index) { return MediaListAt(index).Location(); }
    static std::string HostPathOf(std::int16_t index) {
        tbx::FSSpec spec;
        GetMediaFileSpec(index, spec);
        return spec.hostPath;
    }

    std::string scenarioPath;
    tbx::ScriptedUser user;
    // Must stay declared after `user`, which it refers to: members are built in this order and
    // destroyed in reverse.
    tbx::ScopedUserBackend installedUser{user};
};

TEST_F(DataFolderTest, MediaWhoseFileIsInTheDataFolderPointThereTheOthersKeepTheirs) {
    struct Case {
        const char* location;
        const char* relinkedTo;  // under Show/Data, null when kept
        const char* internetPart;
    };
    const Case cases[] = {
        {"file:///C:/Old/a.png###http://host/a.png", "a.png", "http://host/a.png"},
        {"file:///C:/Old/b.jpg###", "B.JPG", ""},
        {"file:///D:/Elsewhere/Deep/a.png###", "a.png", ""},
        {"file:///C:/Old/c.png###", nullptr, ""},
        {"file:///C:/Old/###", nullptr, ""},
        {"###http://host/only.png", nullptr, "http://host/only.png"},
        {"", nullptr, ""},
    };
    std::vector<std::string> locations;
    for (const Case& c : cases) locations.push_back(c.location);
    SetMedia(locations);
    // Forgets the calls made so far, so a skin reload seen below comes from the relinking.
    seams.Clear();

    RelinkMediaToDataFolder();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto index = static_cast<std::int16_t>(i);
        SCOPED_TRACE(c.location);
        std::string filePart, internetPart;
        SplitMediaLocation(Location(index), filePart, internetPart);
        EXPECT_EQ(internetPart, c.internetPart);
        if (c.relinkedTo) {
            // Compared by resolved path, as the exact text of a relinked location is not fixed
            // here; a kept location must match to the letter.
            EXPECT_EQ(HostPathOf(index), dir / "Show/Data/" + c.relinkedTo);
        } else {
            EXPECT_EQ(Location(index), c.location);
        }
    }
    // One wait cursor and one arrow for the whole pass over seven media, not a pair for each.
    EXPECT_EQ(user.cursors, (std::vector<tbx::CursorShape>{tbx::CursorShape::Wait, tbx::CursorShape::Arrow}));
    EXPECT_TRUE(seams.Called("ReloadWindowSkin"));
}

TEST_F(DataFolderTest, WithoutAScenarioFileNothingIsRelinked) {
    SetMedia({"file:///C:/Old/a.png###"});
    TheScenario.FilePath.clear();
    seams.Clear();
    RelinkMediaToDataFolder();
    EXPECT_EQ(Location(0), "file:///C:/Old/a.png###");
    EXPECT_TRUE(user.cursors.empty());
    EXPECT_FALSE(seams.Called("ReloadWindowSkin"));

    // A scenario file since removed still has its folder.
    TheScenario.FilePath = tbx::NativePathFromHost(dir / "Show/gone.lvp");
    RelinkMediaToDataFolder();
    EXPECT_EQ(HostPathOf(0), dir / "Show/Data/a.png");
}

TEST_F(DataFolderTest, DataFileSpecIsTheNamedFileOfTheDataFolder) {
    struct Case {
        const char* name;
        tbx::OSErr err;
        const char* hostPath;  // under Show/Data
    };
    const Case cases[] = {
        {"a.png", tbx::noErr, "a.png"},
        {"b.jpg", tbx::noErr, "B.JPG"},
        {"Sub\\c.png", tbx::noErr, "Sub/c.png"},
        {"new.png", tbx::fnfErr, "new.png"},
        {"Missing/x.png", tbx::dirNFErr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tbx::FSSpec spec;
        EXPECT_EQ(MakeDataFileSpec(c.name, spec), c.err);
        // A missing file in an existing folder gives fnfErr yet still a filled spec, as new.png
        // shows; with its folder missing too, only the error is checked.
        if (c.hostPath) {
            EXPECT_EQ(spec.hostPath, dir / "Show/Data/" + c.hostPath);
        }
    }

    TheScenario.FilePath.clear();
    tbx::FSSpec spec;
    EXPECT_NE(MakeDataFileSpec("a.png", spec), tbx::noErr);
    TheScenario.FilePath = tbx::NativePathFromHost(dir / "Nowhere/show.lvp");
    EXPECT_NE(MakeDataFileSpec("a.png", spec), tbx::noErr);
}

}  // namespace
}  // namespace data_folder_test
