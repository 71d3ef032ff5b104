// The print and screenshot panels under a message table whose texts name
// their list and entry ("L2129E4"): what each control shows and where, and
// what a press writes.
#include "player/authoring/commands/print_screenshot_panels.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "panel_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/snapshot_files.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "support/player/scenario_fixture.h"

namespace print_screenshot_panels_test {
namespace {

using lv6::CommandRecord;
using lv6::LaidPanelControl;
using tbx::MakeRect;
using tbx::Rect;

// The command types the two panels are registered under. Draw also uses them to choose which panel
// to lay.
constexpr std::uint16_t kPrint = 30;
constexpr std::uint16_t kScreenshot = 31;
using panelfix::kBox;

// Text(2) is "L2129E2", so a control that takes its label from the wrong entry fails with the
// entry's number in the message.
std::string Text(int entry) { return "L2129E" + std::to_string(entry); }

std::string FixtureMessages() { return panelfix::FixtureMessages({2129}, 12); }

// PanelTest supplies the message table and the panel's surroundings through the overrides below.
// ScriptedInput supplies the popups, boxes and dialogs queues, which answer in place of a user
// when a press asks for input.
class PrintScreenshotPanelTest : public panelfix::PanelTest, public panelfix::ScriptedInput {
protected:
    std::string Messages() const override { return FixtureMessages(); }
    void RegisterPanels() override { lv6::RegisterPrintScreenshotPanels(); }
    // Takes back both types that RegisterPanels put in, so the registrations do not outlast the
    // test.
    void ForgetPanels() override {
        lv6::UnregisterCommandPanel(kPrint);
        lv6::UnregisterCommandPanel(kScreenshot);
    }
    void SetUp() override {
        PanelTest::SetUp();
        if (HasFatalFailure()) return;
        lv6::SetModelLists(nullptr);
        // The undo snapshots that the presses take are kept under the test's own directory.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }

    // A new command of the type (every parameter 0), edited, then changed
    // in the working copy and the stored record alike.
    static void Edit(std::uint16_t type, const std::function<void(CommandRecord&)>& change = nullptr) {
        // The returned pointer is the stored record itself, so the zeroing and the change below
        // reach the list directly, whatever values a new command starts with.
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        ASSERT_NE(r, nullptr);
        r->SetScope(lv6::kScopeScreen);
        r->SetOwnerId(static_cast<std::uint16_t>(lv6::EditorScreenId));
        for (int n = 0; n < CommandRecord::kParameterWords; ++n) r->SetP(n, 0);
        r->SetRealParam(0.0);
        r->SetTextParam("");
        if (change) change(*r);
        // The new record is the last in the list. The working copy is taken after the change, so
        // both start out equal; drawing and pressing may then move them apart.
        lv6::EditedCommandIndex = lv6::TheScenario.LastCommandIndex;
        lv6::EditedCommand = *r;
    }
    // Lays the panel for the working copy's type and leaves its controls in LaidPanelControls.
    // That list is what the checks read and what gives a press its place, so Draw must come before
    // either.
    static void Draw() {
        if (lv6::EditedCommand.Type() == kPrint)
            lv6::DrawPrintScreenPanel(kBox);
        else
            lv6::DrawScreenshotPanel(kBox);
    }
    static const CommandRecord& Stored() { return lv6::CommandListAt(lv6::EditedCommandIndex); }
    // The texts in laying order. The four rectangle fields come last in both panels, which is why
    // the tests count back from the end.
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const LaidPanelControl& c : lv6::LaidPanelControls()) texts.push_back(c.text);
        return texts;
    }
    static tbx::Point Centre(const Rect& r) {
        // A Point takes the vertical coordinate first. For the rectangle (90, 95, 150, 115) this
        // gives v 105 and h 120.
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
};

// --- Layout ------------------------------------------------------------------------

TEST_F(PrintScreenshotPanelTest, ANewCommandLaysItsControlsFromTheBox) {
    struct Control {
        std::int16_t kind;
        Rect rect;
        std::string text;
        std::int16_t state;
        std::string caption;
    };
    constexpr std::int16_t kCustom = lv6::kPanelCustom;
    // The rectangle fields, from the group's top (panel coordinates + box).
    const auto fields = [](int top) {
        // In the order left, top, right, bottom: left and right share the upper row, top and
        // bottom the lower one. With the group at 85 the rows run from 95 to 115 and from 125 to
        // 145; the screenshot's group sits 30 lower. Right and bottom show 640 and 480 although
        // the command's words are 0, because its own area is off.
        return std::vector<Control>{
            {kCustom, MakeRect(90, top + 10, 150, top + 30), "0", 0, ""},
            {kCustom, MakeRect(90, top + 40, 150, top + 60), "0", 0, ""},
            {kCustom, MakeRect(240, top + 10, 300, top + 30), "640", 0, ""},
            {kCustom, MakeRect(240, top + 40, 300, top + 60), "480", 0, ""},
        };
    };
    struct Case {
        std::uint16_t type;
        std::vector<Control> controls;
    };
    std::vector<Case> cases = {
        {kPrint,
         {{lv6::kPanelCheckBox, MakeRect(90, 57, 210, 73), Text(2), 0, ""},
          {kCustom, MakeRect(90, 170, 190, 186), Text(3), 0, ""},
          {lv6::kPanelGroupBox, MakeRect(30, 85, 570, 155), Text(4), 0, ""}}},
        {kScreenshot,
         {{kCustom, MakeRect(110, 88, 180, 108), "JPG", 0, "Type"},
          {kCustom, MakeRect(110, 30, 530, 50), "", 0, ""},
          {lv6::kPanelCheckBox, MakeRect(110, 62, 210, 78), Text(2), 0, ""},
          {kCustom, MakeRect(90, 200, 190, 216), Text(3), 0, ""},
          {lv6::kPanelGroupBox, MakeRect(30, 115, 570, 185), Text(4), 0, ""}}},
    };
    // Appended after the group box, since the controls are compared by index and the fields are
    // laid last.
    for (const Control& c : fields(85)) cases[0].controls.push_back(c);
    for (const Control& c : fields(115)) cases[1].controls.push_back(c);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Edit(c.type);
        Draw();
        const std::vector<LaidPanelControl>& laid = lv6::LaidPanelControls();
        // A fatal check, because the loop below uses one index for both lists.
        ASSERT_EQ(laid.size(), c.controls.size());
        for (std::size_t i = 0; i < laid.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(laid[i].kind, c.controls[i].kind);
            EXPECT_EQ(laid[i].rect, c.controls[i].rect);
            EXPECT_EQ(laid[i].text, c.controls[i].text);
            EXPECT_EQ(laid[i].state, c.controls[i].state);
            EXPECT_EQ(laid[i].caption, c.controls[i].caption);
        }
        // The format's caption, right-aligned left of it in colour 40.
        if (c.type == kScreenshot) {
            EXPECT_EQ(laid[0].captionRect, MakeRect(15, 88, 105, 108));
            EXPECT_EQ(laid[0].captionColour, 40);
        }
        // The document's size is the new command's right and bottom.
        EXPECT_EQ(lv6::EditedCommand.P(6), 640);
        // Left, top and right are whole words, P(4) to P(6), but the bottom is kept in the real
        // parameter.
        EXPECT_EQ(lv6::EditedCommand.RealParam(), 480.0);
    }
}

TEST_F(PrintScreenshotPanelTest, FieldsShowTheirWordsAndTheDocumentSizeUnlessTheAreaIsTheCommands) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::uint16_t type;
        std::function<void(CommandRecord&)> set;
        // The four rectangle fields.
        std::vector<std::string> fields;
        std::int32_t p6;
        double real;  // NaN: kept NaN
    };
    // Sets the own-area word, P(3), and a rectangle of left 10, top 20, right 300 and the given
    // bottom. Left and top show as stored in every case; the own-area word decides about right and
    // bottom.
    const auto area = [](std::int32_t p3, double bottom) {
        return [p3, bottom](CommandRecord& r) {
            r.SetP(3, p3);
            r.SetP(4, 10);
            r.SetP(5, 20);
            r.SetP(6, 300);
            r.SetRealParam(bottom);
        };
    };
    // With the area on, drawing leaves the bottom as it is stored and converts it for display
    // alone: 199.9 shows as 199, -7.9 as -7, NaN as 0, and a value beyond 32 bits as the nearest
    // limit. With the area off, right and bottom in the working copy are overwritten by the
    // document's size, so even a NaN is gone.
    const std::vector<Case> cases = {
        {"own area kept", kPrint, area(1, 200.0), {"10", "20", "300", "200"}, 300, 200.0},
        {"own area off: the document's size", kPrint, area(0, 200.0), {"10", "20", "640", "480"}, 640, 480.0},
        {"p3 other than 1 is off", kPrint, area(2, 200.0), {"10", "20", "640", "480"}, 640, 480.0},
        {"screenshot, own area kept", kScreenshot, area(1, 200.0), {"10", "20", "300", "200"}, 300, 200.0},
        {"screenshot, own area off", kScreenshot, area(-1, 200.0), {"10", "20", "640", "480"}, 640, 480.0},
        {"bottom truncated toward zero", kPrint, area(1, 199.9), {"10", "20", "300", "199"}, 300, 199.9},
        {"negative bottom truncated toward zero", kPrint, area(1, -7.9), {"10", "20", "300", "-7"}, 300, -7.9},
        {"NaN bottom reads 0", kPrint, area(1, nan), {"10", "20", "300", "0"}, 300, nan},
        {"huge bottom clamps", kPrint, area(1, 1e300), {"10", "20", "300", "2147483647"}, 300, 1e300},
        {"huge negative bottom clamps", kScreenshot, area(1, -1e300), {"10", "20", "300", "-2147483648"}, 300, -1e300},
        {"a damaged bottom is replaced while off", kPrint, area(0, nan), {"10", "20", "640", "480"}, 640, 480.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type, c.set);
        Draw();
        const std::vector<std::string> texts = Texts();
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()), c.fields);
        EXPECT_EQ(lv6::EditedCommand.P(6), c.p6);
        // NaN compares unequal to itself, so EXPECT_EQ would fail on a value that was kept
        // correctly.
        if (std::isnan(c.real))
            EXPECT_TRUE(std::isnan(lv6::EditedCommand.RealParam()));
        else
            EXPECT_EQ(lv6::EditedCommand.RealParam(), c.real);
        // The own-area box is on only for 1.
        const LaidPanelControl& box = lv6::LaidPanelControls()[texts.size() - 6];
        EXPECT_EQ(box.text, Text(3));
        EXPECT_EQ(box.state, lv6::EditedCommand.P(3) == 1 ? 2 : 0);
    }
}

TEST_F(PrintScreenshotPanelTest, TheScreenshotShowsItsFormatAndItsFileUnlessItAsksForIt) {
    struct Case {
        std::int32_t p2;
        std::int32_t p9;
        std::string format;
        std::string file;
        std::int16_t dialogBox;
    };
    // P(2) asks for the file when it is exactly 1, which blanks the file field and turns the box
    // on; a 2 counts as off. P(9) picks JPG, TIFF, BMP or PCT for 0 to 3, and outside that range,
    // as with -1, 4 or 7, the format shows blank.
    const std::vector<Case> cases = {
        {1, 2, "BMP", "", 2},   {0, 2, "BMP", "/shots/a.bmp", 0},     {1, 7, "", "", 2},
        {0, 0, "JPG", "/shots/a.bmp", 0}, {0, 1, "TIFF", "/shots/a.bmp", 0}, {0, 3, "PCT", "/shots/a.bmp", 0},
        {0, -1, "", "/shots/a.bmp", 0},   {2, 4, "", "/shots/a.bmp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p2) + " " + std::to_string(c.p9));
        Edit(kScreenshot, [&](CommandRecord& r) {
            r.SetP(2, c.p2);
            r.SetP(9, c.p9);
            r.SetTextParam("/shots/a.bmp");
        });
        Draw();
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0], c.format);
        EXPECT_EQ(texts[1], c.file);
        EXPECT_EQ(lv6::LaidPanelControls()[2].state, c.dialogBox);
        // Hiding the path in the field must not erase it from the command, so that it is there
        // again when the box is switched off.
        EXPECT_EQ(lv6::EditedCommand.TextParam(), "/shots/a.bmp") << "the path is kept";
    }
}

// --- Presses -----------------------------------------------------------------------

TEST_F(PrintScreenshotPanelTest, EachControlWritesItsWordInOneUndoStep) {
    const std::string shot = dir / "shot.bmp";
    struct Case {
        const char* name;
        std::uint16_t type;
        std::size_t control;  // index in the laid controls
        // Queues the answer the press will ask for; null where the press asks nothing.
        std::function<void(PrintScreenshotPanelTest&)> script;
        // Makes in a copy of the stored record the change the press is expected to make.
        std::function<void(CommandRecord&)> change;
        int steps;
    };
    // Popup choices count from 1, so choice 4 writes 3, and 0 means dismissed. The control index
    // depends on the panel: the fields start at 3 in the print panel and at 5 in the screenshot's,
    // so 6 is the bottom in one and the top in the other. Typing 300.7 stores 300.0. A dismissed
    // or cancelled input changes nothing and takes no undo step.
    const std::vector<Case> cases = {
        {"format popup", kScreenshot, 0, [](auto& t) { t.popups.QueueChoice(4); },
         [](CommandRecord& r) { r.SetP(9, 3); }, 1},
        {"format popup dismissed", kScreenshot, 0, [](auto& t) { t.popups.QueueChoice(0); }, [](CommandRecord&) {}, 0},
        {"left field", kPrint, 3, [](auto& t) { t.boxes.QueueAnswer("25", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetP(4, 25); }, 1},
        {"top field of the screenshot", kScreenshot, 6, [](auto& t) { t.boxes.QueueAnswer("-3", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetP(5, -3); }, 1},
        {"bottom field: a whole real", kPrint, 6, [](auto& t) { t.boxes.QueueAnswer("300.7", tbx::EditBoxEnding::Return); },
         [](CommandRecord& r) { r.SetRealParam(300.0); }, 1},
        {"field cancelled", kPrint, 3, [](auto& t) { t.boxes.QueueAnswer("9", tbx::EditBoxEnding::Escape); },
         [](CommandRecord&) {}, 0},
        {"file field", kScreenshot, 1, [&shot](auto& t) { t.dialogs.QueueChoice(shot); },
         [&shot](CommandRecord& r) { r.SetTextParam(shot); }, 1},
        {"file dialog cancelled", kScreenshot, 1, [](auto& t) { t.dialogs.QueueCancel(); }, [](CommandRecord&) {}, 0},
        {"dialog box", kPrint, 0, nullptr, [](CommandRecord& r) { r.SetP(2, 1); }, 1},
        // Switched on, the area keeps the document's size the fields showed.
        {"own-area box on", kPrint, 1, nullptr,
         [](CommandRecord& r) {
             // All three words are expected, because this press also stores the right and bottom
             // that drawing had put in the working copy.
             r.SetP(3, 1);
             r.SetP(6, 640);
             r.SetRealParam(480.0);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type, [](CommandRecord& r) {
            // Format 2 is BMP. Together with the name below it gives the save dialog the filter
            // and the proposed name checked at the end.
            r.SetP(9, 2);
            r.SetTextParam("old.bmp");
        });
        // Copied before Draw, which puts 640 and 480 in the working copy alone. The stored right
        // therefore stays 0 when another control is pressed, and a press that wrote the whole
        // working copy back would fail the byte comparison.
        CommandRecord expected = Stored();
        c.change(expected);
        Draw();
        // The answers must be waiting before the press, which asks for them while it runs.
        if (c.script) c.script(*this);
        const int snapshots = lv6::UndoSnapshotCount();
        ASSERT_LT(c.control, lv6::LaidPanelControls().size());
        // The press counts as handled even when its popup, field or dialog is then cancelled.
        EXPECT_TRUE(lv6::CommandPanelPress(Centre(lv6::LaidPanelControls()[c.control].rect)));
        EXPECT_EQ(lv6::UndoSnapshotCount(), snapshots + c.steps);
        EXPECT_TRUE(Stored().bytes == expected.bytes);
        // An empty queue shows that the press did ask for its answer, and that none is left over
        // for the next case.
        EXPECT_TRUE(popups.choices.empty());
        EXPECT_TRUE(boxes.answers.empty());
        EXPECT_TRUE(dialogs.answers.empty());
    }
    // The popup offers the four formats; the save dialog the format's
    // filter, proposing the file the command names.
    ASSERT_EQ(popups.requests.size(), 2u);
    std::vector<std::string> formats;
    for (const tbx::MenuEntry& e : popups.requests[0].entries) formats.push_back(e.text);
    EXPECT_EQ(formats, (std::vector<std::string>{"JPG", "TIFF", "BMP", "PCT"}));
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].kind, tbx::FileDialogKind::Save);
    ASSERT_EQ(dialogs.requests[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].filters[0].patterns, std::vector<std::string>{"*.bmp"});
    EXPECT_EQ(dialogs.requests[0].initialName, "old.bmp");
}

TEST_F(PrintScreenshotPanelTest, TheOwnAreaBoxSwitchedOffAndOnAgainKeepsWhatTheFieldsShow) {
    // A stored area of its own in a document that has grown since.
    lv6::TheScenario.DocumentWidth = 800;
    // Larger than the 640 × 480 of the other tests, so that the document's size cannot be mistaken
    // for an earlier one.
    lv6::TheScenario.DocumentHeight = 600;
    Edit(kPrint, [](CommandRecord& r) {
        r.SetP(3, 1);
        r.SetP(6, 300);
        r.SetRealParam(200.0);
    });
    Draw();
    // The right and bottom fields after a press on the box.
    const auto pressBox = [] {
        EXPECT_TRUE(lv6::CommandPanelPress(Centre(lv6::LaidPanelControls()[1].rect)));
        Draw();
        const std::vector<std::string> texts = Texts();
        return std::vector<std::string>(texts.end() - 2, texts.end());
    };
    const std::vector<std::string> documentSize = {"800", "600"};
    EXPECT_EQ(pressBox(), documentSize);
    EXPECT_EQ(Stored().P(3), 0);
    // The former 300 × 200 does not come back. Drawing with the area off had put 800 and 600 in
    // the working copy, and switching it on stores those.
    EXPECT_EQ(pressBox(), documentSize);
    EXPECT_EQ(Stored().P(3), 1);
    EXPECT_EQ(Stored().P(6), 800);
    EXPECT_EQ(Stored().RealParam(), 600.0);
    // One undo step back: the area off, what was stored then.
    lv6::RestoreUndoSnapshot();
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(3), 0);
    // Still 300, because switching the area off stored the flag and left the right as it was; the
    // 800 reached the record with the second press.
    EXPECT_EQ(lv6::CommandListAt(lv6::EditedCommandIndex).P(6), 300);
}

}  // namespace
}  // namespace print_screenshot_panels_test
