// The easy loading entry point of a host: a plain scenario given, chosen in
// the open dialog or refused, and an XML scenario.

#include <string>

#include <gtest/gtest.h>

#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/player_interface.h"
#include "player/shell/load_progress.h"
#include "player/shell/program_entry.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/mac_files.h"
#include "shell_fixture.h"
#include "support/player/scenario_writer.h"

namespace plain_loading_test {
namespace {

using namespace lv6;

class EasyFileLoadingTest : public lv6test::ShellTest {
protected:
    // A playable plain scenario of the given width.
    std::string WritePlain(const std::string& relative, std::int16_t width, std::uint8_t playerDocument = 1) const {
        lv6test::TestScenario s = lv6test::OneScreenScenario(width, 90, 0x336699);
        s.header.version = 5001;
        s.header.playerDocument = playerDocument;
        return dir.Write(relative, lv6test::PlainScenarioBytes(s));
    }
    static tbx::FSSpec SpecAt(const std::string& path) {
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        return spec;
    }
    // The files a new scenario keeps open (its undo file), so that a file
    // left open by a reading shows as one more.
    static int FilesOpenWithAScenario() {
        NewScenario(false);
        return tbx::OpenFileCount();
    }
};

TEST_F(EasyFileLoadingTest, GivenPlainDocumentIsReadAndOpen) {
    const int open = FilesOpenWithAScenario();
    tbx::FSSpec spec = SpecAt(WritePlain("docs/One.lv6", 321));
    EXPECT_EQ(C_Player_EasyFileLoading(&spec, 0, 0), 1);
    EXPECT_EQ(PlayerMode, 1);
    EXPECT_EQ(DocumentOpen, 1);
    EXPECT_EQ(DocumentHasFile, 1);
    EXPECT_EQ(TheScenario.DocumentWidth, 321);
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(tbx::OpenFileCount(), open);

    // A second document replaces the first.
    tbx::FSSpec other = SpecAt(WritePlain("docs/Two.lv6", 222));
    EXPECT_EQ(C_Player_EasyFileLoading(&other, 0, 0), 1);
    EXPECT_EQ(TheScenario.DocumentWidth, 222);
    EXPECT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_EQ(TheScenario.LastSequenceIndex, 0);
}

// The reader takes the skin's settings from the file; the entry point then
// loads its picture, as the program does once it has read its document.
TEST_F(EasyFileLoadingTest, APlainDocumentsSkinPictureIsLoaded) {
    tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 12, 8), 32);
    tbx::FillPixMap(picture.pixels(), 0xFFFF0000u);
    const std::string skinPath = dir / "skin.png";
    ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, 12, 8), skinPath, tbx::ImageFileFormat::Png),
              tbx::noErr);
    lv6test::TestScenario s = lv6test::OneScreenScenario(120, 90, 0x336699);
    s.header.version = 5001;
    s.header.playerDocument = 1;
    lv6test::TestMedia skin;
    skin.id = 7;
    skin.name = "Skin";
    skin.kind = 1;
    skin.location = "file:///C:" + skinPath + "###";
    skin.bounds = {0, 0, 8, 12};
    s.media = {skin};
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = lv6test::WideColor(0xFF00FF);
    s.skin.mediaId = 7;
    tbx::FSSpec spec = SpecAt(dir.Write("docs/Skinned.lv6", lv6test::PlainScenarioBytes(s)));

    InstallPlayerShellServices();
    struct Back {
        ~Back() {
            SetPlayerShell(nullptr);
            ResetWindowSkin();
        }
    } back;
    ASSERT_FALSE(HasWindowSkin());
    EXPECT_EQ(C_Player_EasyFileLoading(&spec, 0, 0), 1);
    ASSERT_TRUE(HasWindowSkin());
    EXPECT_EQ(GetWindowSkinMediaId(), 7);
    EXPECT_EQ(tbx::ReadPixel(GetWindowSkinOffscreen()->pixMap, 5, 4) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(EasyFileLoadingTest, DocumentsThatDoNotReadAnswerZero) {
    const int open = FilesOpenWithAScenario();
    // An authoring document, refused by the player without a word.
    tbx::FSSpec authoring = SpecAt(WritePlain("docs/Edit.lv6", 300, 0));
    EXPECT_EQ(C_Player_EasyFileLoading(&authoring, 0, 0), 0);
    EXPECT_EQ(DocumentOpen, 0);
    EXPECT_EQ(DocumentHasFile, 0);
    EXPECT_TRUE(user.boxes.empty());

    // A packed file is not a plain one.
    tbx::FSSpec packed = SpecAt(dir.Write("docs/Packed.lvp", lv6test::PackedScenarioBytes(lv6test::OneScreenScenario(100, 90, 0))));
    EXPECT_EQ(C_Player_EasyFileLoading(&packed, 0, 0), 0);
    EXPECT_EQ(DocumentOpen, 0);
    EXPECT_EQ(tbx::OpenFileCount(), open);
}

TEST_F(EasyFileLoadingTest, WithoutDocumentTheDialogChooses) {
    const std::string chosen = WritePlain("picked/Chosen.lv5", 345);
    struct Case {
        const char* what;
        std::string answer;  // empty: cancel
        unsigned char result;
    };
    const Case cases[] = {
        {"cancel", "", 0},
        {"link document", dir.Write("picked/Remote.lvu", "http://example.invalid/a.lvp"), 0},
        {"other file", dir.Write("picked/notes.txt", "text"), 0},
        {"scenario", chosen, 1},
    };
    for (const Case& c : cases) {
        DocumentOpen = 0;
        if (c.answer.empty())
            dialogs.QueueCancel();
        else
            dialogs.QueueChoice(c.answer);
        const std::size_t asked = dialogs.requests.size();
        EXPECT_EQ(C_Player_EasyFileLoading(nullptr, 0, 0), c.result) << c.what;
        EXPECT_EQ(dialogs.requests.size(), asked + 1) << c.what;
        EXPECT_EQ(DocumentOpen, c.result) << c.what;
    }
    EXPECT_EQ(TheScenario.DocumentWidth, 345);
}

TEST_F(EasyFileLoadingTest, XmlFlagImportsAnXmlScenario) {
    const std::string xml = dir.Write("docs/Scene.xml",
                                      "<?xml version=\"1.0\"?>\n<scenario><scenarioGlobals><hSize>300</hSize>"
                                      "</scenarioGlobals><sequence><name>S</name></sequence>"
                                      "<screen><name>Home</name></screen></scenario>\n");
    tbx::FSSpec spec = SpecAt(xml);
    EXPECT_EQ(C_Player_EasyFileLoading(&spec, 1, 0), 1);
    EXPECT_EQ(PlayerMode, 1);
    EXPECT_EQ(TheScenario.DocumentWidth, 300);
    ASSERT_EQ(TheScenario.LastScreenIndex, 0);
    EXPECT_TRUE(dialogs.requests.empty());

    // With the open-dialog flag the file is chosen, and the host's spec
    // takes the choice.
    tbx::FSSpec asked;
    dialogs.QueueChoice(xml);
    EXPECT_EQ(C_Player_EasyFileLoading(&asked, 1, 1), 1);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(asked.hostPath, spec.hostPath);
    dialogs.QueueCancel();
    EXPECT_EQ(C_Player_EasyFileLoading(nullptr, 1, 1), 0);

    // Refused while a document is open.
    tbx::FSSpec plain = SpecAt(WritePlain("docs/One.lv6", 321));
    ASSERT_EQ(C_Player_EasyFileLoading(&plain, 0, 0), 1);
    EXPECT_EQ(C_Player_EasyFileLoading(&spec, 1, 0), 0);
    EXPECT_EQ(TheScenario.DocumentWidth, 321);
}

}  // namespace
}  // namespace plain_loading_test
