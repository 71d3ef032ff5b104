// The panels of the launch, movie, cursor, message and variable commands
// and of the later types, under a message table whose texts name their
// list and entry ("L2125E3"): what each control is, where it stands from
// the content box and what it shows, and what a press on it changes.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "panel_fixture.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/launch_movie_message_panels.h"
#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/layers.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/screens.h"
#include "player/model/snapshot_files.h"
#include "player/model/string_records.h"
#include "player/model/variables.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace launch_panels_test {
namespace {

using lv6::CommandRecord;
using lv6::LaidPanelControl;
using tbx::MakeRect;
using tbx::Rect;

using panelfix::kBox;
// r as an offset from l.
constexpr int kR = 580;

// Serves twice: ForgetPanels unregisters exactly these types, and the first layout test compares
// the types it visited with this list, order included. A type added to the panels' registration
// belongs here too, with a layout case at the same position, or that test fails.
const std::vector<std::uint16_t> kTypes = {15, 17, 18, 19, 20, 21, 25, 27, 28, 29,
                                           35, 36, 37, 180, 181, 182, 183, 184, 185, 186};

using panelfix::Text;

// Only these lists exist in the table the tests run under. A case that expects a text from another
// list needs that list's number added here first.
std::string FixtureMessages() {
    return panelfix::FixtureMessages({104, 999, 2105, 2113, 2114, 2115, 2122, 2123, 2124, 2125, 2126, 2127, 2128, 2130,
                                      2131, 2132, 2134, 2135, 2137, 2138, 2139, 2150});
}

// A rectangle from P's left and top edges.
Rect Rel(int l, int t, int r, int b) { return MakeRect(10 + l, 20 + t, 10 + r, 20 + b); }
// Rows are 20 high and start 25 apart, the first 10 below the box's top. Row 3 is Rel(100, 60,
// 260, 80), which is left 110, top 80, right 270, bottom 100 once the box's corner at 10, 20 is
// added.
Rect RowRect(int n) { return Rel(100, 10 + 25 * (n - 1), 260, 30 + 25 * (n - 1)); }

using panelfix::PanelUser;

// Supplies the table, registration and clean-up hooks of the shared panel fixture, and two objects
// and a variable for the commands to name. A test calls Edit to make a command and open it, then
// Draw to lay its panel, and then reads the laid controls through Kinds, At or ShownAt.
class LaunchPanelsTest : public panelfix::PanelTest {
protected:
    // The base fixture asks for its message table through this hook, so the texts differ for each
    // list and entry, and a control that reads the wrong entry shows up by name.
    std::string Messages() const override { return FixtureMessages(); }
    void RegisterPanels() override { lv6::RegisterLaunchMovieMessagePanels(); }
    // Goes by kTypes and not by what was registered, so the list and
    // RegisterLaunchMovieMessagePanels must name the same types for nothing to stay registered
    // after a test.
    void ForgetPanels() override { for (const std::uint16_t type : kTypes) lv6::UnregisterCommandPanel(type); }
    void SetUp() override {
        PanelTest::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function only. Without this
        // check the objects below would be added to a scenario that was not set up.
        if (HasFatalFailure()) return;
        movie = Object("Movie");
        other = Object("Other");
        ASSERT_NE(lv6::AddVariableRecord("Score"), nullptr);
        // The id is read from the last record, so nothing may add another variable between the
        // assertion above and this line.
        score = lv6::LastVariableRecord().Id();
    }

    // Adds a string record and returns its id, which is what the string words of types 19, 29, 182
    // and 184 hold.
    static std::uint16_t String(const std::string& text) {
        lv6::StringRecord* s = lv6::AddStringRecord();
        // ASSERT needs a function that returns void, so a failure is recorded here and 0xFFFF is
        // handed back in place of an id.
        EXPECT_NE(s, nullptr);
        if (!s) return 0xFFFF;
        s->SetText(text);
        return s->Id();
    }
    // A screen command of the type, its words set by `set`, edited.
    void Edit(std::uint16_t type, const std::function<void(CommandRecord&)>& set) {
        CommandRecord* r = lv6::AddCommandRecord(type, false);
        ASSERT_NE(r, nullptr);
        r->SetScope(lv6::kScopeScreen);
        r->SetOwnerId(static_cast<std::uint16_t>(screenId));
        // Each word starts at 0 and the text empty, so a case states only the words it cares
        // about. An expectation such as P(4) == 0 after a press on a neighbouring field relies on
        // this.
        for (int n = 0; n < CommandRecord::kParameterWords; ++n) r->SetP(n, 0);
        r->SetTextParam("");
        // An empty function is allowed: cases that pass nullptr edit a command whose words are all
        // 0.
        if (set) set(*r);
        // The new record is taken to be the last in the list. The index and the copy below must
        // describe the same record, because presses are checked against both the stored record and
        // the edited one.
        lv6::EditedCommandIndex = lv6::TheScenario.LastCommandIndex;
        lv6::EditedCommand = *r;
    }
    // Goes through the registry by the edited command's type, so it also fails when the type has
    // no panel registered. Call Edit first; each later look at the laid controls reflects this
    // latest draw.
    static void Draw() { ASSERT_TRUE(lv6::DrawCommandPanel(lv6::EditedCommand.Type(), kBox)); }
    // The kinds in the order the panel laid them, which is not always from top to bottom: type 21
    // lays its target on row 3 before its text on row 2.
    static std::vector<std::int16_t> Kinds() {
        std::vector<std::int16_t> kinds;
        for (const LaidPanelControl& c : lv6::LaidPanelControls()) kinds.push_back(c.kind);
        return kinds;
    }
    // Finds a control by its exact rectangle; one pixel of difference counts as not laid. The
    // pointer leads into the laid list, so use it before the next draw or reset replaces that
    // list.
    static const LaidPanelControl* At(const Rect& rect) {
        for (const LaidPanelControl& c : lv6::LaidPanelControls())
            if (c.rect == rect) return &c;
        return nullptr;
    }
    static std::string ShownAt(const Rect& rect) {
        const LaidPanelControl* c = At(rect);
        // The marker keeps a control that is missing apart from one that is laid but shows an
        // empty text, which several cases expect.
        return c ? c->text : "<not laid>";
    }

    std::uint16_t movie = 0;
    std::uint16_t other = 0;
    std::uint16_t score = 0;
    // Large enough for the panels: the rightmost edge the tests expect is kR - 5 from the box's
    // left, at 585, and the lowest is 210 below its top, at 230.
    tbx::ScopedGWorld world{MakeRect(0, 0, 600, 400), 32};
};

// --- Layout and what the controls show ---------------------------------------------

struct Want {
    // A Want is compared with the laid control at the same index, so the rows of a case must stand
    // in laying order.
    std::int16_t kind;
    Rect rect;
    // What this holds depends on the kind. A mode popup has the message entry of its current
    // choice, a check box 2 when on and 0 when off, the slider its value, and the name, string and
    // number fields 0.
    std::int16_t state;
    std::string text;
    // Empty for a control that carries its own label as its text, as check boxes do, or that has
    // no label; the caption rectangle is then not checked.
    std::string caption;
};

// Edits one command of each type with telling values in its words, draws it and compares every
// laid control with the expected row. The words hold distinct numbers or ids where they can, so
// that a panel reading the wrong word shows the wrong text.
TEST_F(LaunchPanelsTest, EachTypeLaysItsControlsFromTheBox) {
    using namespace lv6;
    // These words take ids, not texts. The records are made once, before the cases, and the
    // lambdas capture their ids; the panels are then expected to show the text behind the id.
    const std::uint16_t address = String("http://example.org");
    const std::uint16_t formula = String("Score + 1");
    const std::uint16_t path = String("root.clip");
    const std::uint16_t event = String("Changed");
    const std::uint16_t mail = String("a@b.org");
    struct Case {
        std::uint16_t type;
        std::function<void(CommandRecord&)> set;
        std::vector<Want> want;
    };
    // For a mode popup the expected entry is p0 plus an offset that belongs to the type: type 15
    // with p0 4 reads entry 6 (offset 2), type 25 with p0 5 reads entry 13 (offset 8), and type
    // 180 with p0 0 reads entry 6 (offset 6). The same offsets stand as k in the popup test
    // further down.
    const std::vector<Case> cases = {
        {15, [](CommandRecord& r) { r.SetP(0, 4); r.SetTextParam("/docs/a.pdf"); },
         {{kPanelModePopup, RowRect(1), 6, Text(2122, 6), Text(2122, 1)},
          {kPanelTextField, RowRect(2), 0, "/docs/a.pdf", Text(2122, 2)}}},
        {17,
         [&](CommandRecord& r) {
             // The three words set to 1 account for the three boxes expected in state 2; the other
             // two boxes stay 0. The real -45.7 is expected as "-45", since the fraction is
             // dropped toward zero and not rounded down to -46.
             r.SetP(0, 1); r.SetP(1, movie); r.SetP(2, 1); r.SetP(4, 1); r.SetP(6, 12);
             r.SetRealParam(-45.7); r.SetP(9, 30); r.SetP(10, 2);
         },
         {{kPanelTargetPopup, RowRect(1), 0, "Movie", Text(2115, 1)},
          {kPanelCustom, Rel(30, 37, 46, 53), 2, "", ""},
          {kPanelNumberField, RowRect(2), 0, "12", Text(2115, 2)},
          {kPanelCustom, Rel(30, 62, 46, 77), 0, "", ""},
          {kPanelNumberField, RowRect(3), 0, "-45", Text(2115, 3)},
          {kPanelCustom, Rel(30, 87, 46, 102), 2, "", ""},
          {kPanelNumberField, RowRect(4), 0, "30", Text(2115, 4)},
          {kPanelCustom, Rel(30, 112, 46, 128), 0, "", ""},
          {kPanelNumberField, RowRect(5), 0, "2", Text(2115, 5)},
          {kPanelCheckBox, Rel(100, 135, 260, 151), 2, Text(2115, 6), ""}}},
        {18, [&](CommandRecord& r) { r.SetP(0, 5); r.SetP(1, movie); r.SetP(2, 3); },
         {{kPanelModePopup, RowRect(1), 8, Text(2125, 8), Text(2125, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2125, 2)},
          {kPanelCustom, RowRect(3), 3, Text(104, 3), Text(2125, 3)}}},
        {19, [&](CommandRecord& r) { r.SetP(1, address); },
         {{kPanelFreeText, Rel(5, 10, kR - 5, 20), 0, Text(2123, 1), ""},
          {kPanelStringArea, Rel(5, 25, kR - 5, 125), 0, "http://example.org", ""}}},
        {20, [](CommandRecord& r) { r.SetP(0, 3); r.SetP(1, 120); r.SetP(2, 1); },
         {{kPanelModePopup, RowRect(1), 6, Text(2126, 6), Text(2126, 1)},
          {kPanelNumberField, RowRect(2), 0, "120", Text(2126, 2)},
          {kPanelCheckBox, Rel(100, 65, 280, 81), 2, Text(2126, 3), ""}}},
        {21, [&](CommandRecord& r) { r.SetP(0, 2); r.SetP(1, other); r.SetP(2, 250); r.SetP(3, 1); r.SetTextParam("Hello"); },
         {{kPanelModePopup, RowRect(1), 7, Text(2127, 7), Text(2127, 1)},
          {kPanelTargetPopup, RowRect(3), 0, "Other", Text(2127, 2)},
          {kPanelTextField, RowRect(2), 0, "Hello", Text(2127, 3)},
          {kPanelIcon, Rel(265, 35, 285, 55), 100, "", ""},
          {kPanelSlider, RowRect(4), 250, "250", Text(2127, 4)},
          {kPanelCheckBox, Rel(100, 110, 260, 126), 2, Text(2127, 5), ""}}},
        {25, [&](CommandRecord& r) { r.SetP(0, 5); r.SetP(1, movie); r.SetP(2, 10); r.SetP(3, 20); },
         {{kPanelModePopup, RowRect(1), 13, Text(2114, 13), Text(2114, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2114, 2)},
          {kPanelNumberField, Rel(100, 60, 190, 80), 0, "10", Text(2114, 4)},
          {kPanelNumberField, Rel(100, 85, 190, 105), 0, "20", Text(2114, 7)}}},
        {27, [&](CommandRecord& r) { r.SetP(0, 2); r.SetP(1, movie); r.SetP(2, score); },
         {{kPanelModePopup, RowRect(1), 5, Text(2128, 5), Text(2128, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2128, 2)},
          {kPanelVariablePopup, RowRect(3), 0, "Score", Text(2128, 3)}}},
        {28, [&](CommandRecord& r) { r.SetP(0, 1); r.SetP(1, movie); r.SetP(2, 2); r.SetP(3, 1); r.SetP(5, 1); },
         {{kPanelModePopup, RowRect(1), 7, Text(2113, 7), Text(2113, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2113, 2)},
          {kPanelNumberField, RowRect(3), 0, "2", Text(2113, 3)},
          {kPanelCheckBox, Rel(100, 85, 260, 101), 2, Text(2113, 4), ""},
          {kPanelCheckBox, Rel(100, 106, 260, 122), 2, Text(2113, 5), ""},
          {kPanelCheckBox, Rel(100, 127, 260, 143), 0, Text(2113, 6), ""}}},
        {29, [&](CommandRecord& r) { r.SetP(1, score); r.SetP(2, formula); },
         {{kPanelVariablePopup, RowRect(1), 0, "Score", Text(2124, 1)},
          {kPanelFreeText, Rel(5, 35, 95, 55), 2, Text(2124, 2), ""},
          {kPanelStringArea, Rel(100, 35, kR - 5, 120), 0, "Score + 1", ""}}},
        {35, [&](CommandRecord& r) { r.SetP(1, movie); },
         {{kPanelTargetPopup, RowRect(1), 0, "Movie", Text(2105, 2)}}},
        {36, [&](CommandRecord& r) { r.SetP(0, 1); r.SetP(1, movie); r.SetP(2, 6); r.SetP(5, 1); },
         {{kPanelModePopup, RowRect(1), 7, Text(2132, 7), Text(2132, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2132, 2)},
          {kPanelNumberField, RowRect(3), 0, "6", Text(2132, 3)},
          {kPanelCheckBox, Rel(100, 106, 260, 122), 2, Text(2132, 5), ""},
          {kPanelCheckBox, Rel(100, 127, 260, 143), 0, Text(2132, 6), ""}}},
        {37, [&](CommandRecord& r) { r.SetP(1, movie); r.SetP(3, -5); r.SetP(4, 40); r.SetTextParam("Copy"); },
         {{kPanelTargetPopup, RowRect(1), 0, "Movie", Text(2139, 1)},
          {kPanelTextField, RowRect(2), 0, "Copy", Text(2139, 2)},
          {kPanelCustom, Rel(100, 70, 150, 90), 0, "-5", Text(2139, 3)},
          {kPanelCustom, Rel(210, 70, 260, 90), 0, "40", Text(2139, 4)}}},
        {180, [&](CommandRecord& r) { r.SetP(1, movie); },
         {{kPanelModePopup, RowRect(1), 6, Text(2134, 6), Text(2134, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2134, 2)}}},
        {181, [&](CommandRecord& r) { r.SetP(0, 4); r.SetP(1, score); },
         {{kPanelCustom, Rel(100, 10, 260, 30), 4, "QuickTimeImage", Text(2124, 3)},
          {kPanelVariablePopup, Rel(100, 40, 260, 60), 0, "Score", Text(2124, 1)}}},
        {182, [&](CommandRecord& r) { r.SetP(1, mail); }, {{kPanelCustom, RowRect(1), 0, "a@b.org", ""}}},
        {183, [&](CommandRecord& r) { r.SetP(0, 2); r.SetP(1, movie); r.SetP(2, other); },
         {{kPanelModePopup, RowRect(1), 8, Text(2135, 8), Text(2135, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2135, 2)},
          {kPanelObjectPopup, RowRect(3), 0, "Other", Text(2135, 3)}}},
        {184,
         [&](CommandRecord& r) {
             // Words 2 and 5 hold string ids and word 3 a variable's id, shown as "root.clip",
             // "Changed" and "Score". Word 4 works the other way round from a usual flag: 0 here
             // expects the box at Rel(100, 155, 190, 171) to be on, state 2.
             r.SetP(0, 2); r.SetP(1, movie); r.SetP(2, path); r.SetP(3, score); r.SetP(4, 0); r.SetP(5, event);
             r.SetTextParam("count");
         },
         {{kPanelCustom, RowRect(1), 10, Text(2138, 10), Text(2137, 1)},
          {kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2138, 1)},
          {kPanelGroupBox, Rel(10, 70, kR - 10, 210), 0, Text(2138, 3), ""},
          {kPanelTextField, Rel(100, 80, 260, 100), 0, "count", Text(2138, 4)},
          {kPanelStringField, Rel(100, 105, 260, 125), 0, "root.clip", Text(2138, 5)},
          {kPanelVariablePopup, Rel(100, 130, 260, 150), 0, "Score", Text(2138, 6)},
          {kPanelCustom, Rel(100, 155, 190, 171), 2, Text(2138, 7), ""},
          {kPanelStringField, Rel(100, 176, 260, 196), 0, "Changed", Text(2138, 8)}}},
        {185, [&](CommandRecord& r) { r.SetP(1, movie); },
         {{kPanelTargetPopup, RowRect(2), 0, "Movie", Text(2131, 2)}}},
        {186, [](CommandRecord& r) { r.SetP(0, 1); r.SetTextParam("/docs/readme.txt"); },
         {{kPanelModePopup, RowRect(1), 3, Text(2137, 3), Text(2137, 1)},
          {kPanelCustom, RowRect(2), 0, "/docs/readme.txt", Text(2137, 2)}}},
    };
    // Collects the types in the order visited, for the comparison with kTypes after the loop.
    std::vector<std::uint16_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        seen.push_back(c.type);
        Edit(c.type, c.set);
        Draw();
        const std::vector<LaidPanelControl>& laid = lv6::LaidPanelControls();
        // The loop below runs over the laid controls but also indexes the expected ones, so
        // unequal sizes must stop the test before it reads past the shorter list.
        ASSERT_EQ(laid.size(), c.want.size());
        for (std::size_t i = 0; i < laid.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(laid[i].kind, c.want[i].kind);
            EXPECT_EQ(laid[i].rect, c.want[i].rect);
            EXPECT_EQ(laid[i].state, c.want[i].state);
            EXPECT_EQ(laid[i].text, c.want[i].text);
            EXPECT_EQ(laid[i].caption, c.want[i].caption);
            // Captions run from l+5 to 5 left of their control.
            if (!c.want[i].caption.empty()) {
                // The left edge is the box's 10 plus 5. For row 1, whose control starts at 110,
                // the caption runs from 15 to 105 with the control's own top and bottom.
                EXPECT_EQ(laid[i].captionRect,
                          MakeRect(15, c.want[i].rect.top, c.want[i].rect.left - 5, c.want[i].rect.bottom));
            }
        }
    }
    // Proves that no type was left out of the cases: a missing, doubled or reordered one makes the
    // two lists differ.
    EXPECT_EQ(seen, kTypes);
}

// Runs one type through several values of p0 and checks which controls are laid. Where a row gives
// a rectangle, the text and caption of the control there are checked too, because the same place
// can take another caption in another mode: type 25's first number reads entry 3, 4, 5 or 6 of its
// list.
TEST_F(LaunchPanelsTest, ModesShowAndHideTheirControls) {
    using namespace lv6;
    const std::int16_t mode = kPanelModePopup;
    const std::int16_t target = kPanelTargetPopup;
    const std::int16_t number = kPanelNumberField;
    const std::int16_t check = kPanelCheckBox;
    struct Case {
        const char* name;
        std::uint16_t type;
        std::int32_t p0;
        std::vector<std::int16_t> kinds;
        // A control whose text is checked (none when its rect is empty).
        Rect rect;
        std::string text;
        std::string caption;
    };
    // Values of p0 outside the offered modes are covered as well. Type 20 with -2 lays the same
    // controls as with 3, while type 184 with 4 keeps only its first two, its popup showing entry
    // 4 + 8 = 12. Type 184's group box also shrinks with its contents: 210 at the bottom in mode
    // 2, 190 in mode 1 and 160 in mode 3.
    const std::vector<Case> cases = {
        {"cursor show", 18, 1, {mode}, {}, "", ""},
        // Cursor 0 is entry 0, which reads the list's first line.
        {"cursor set", 18, 5, {mode, target, kPanelCustom}, RowRect(3), Text(104, 1), Text(2125, 3)},
        {"screen advance", 20, 3, {mode, number, check}, RowRect(2), "0", Text(2126, 2)},
        {"screen below 1", 20, -2, {mode, number, check}, {}, "", ""},
        {"screen show layer", 20, 8, {mode, kPanelCustom}, RowRect(2), "", Text(2126, 13)},
        {"screen hide layer", 20, 9, {mode, kPanelCustom}, {}, "", ""},
        {"screen full", 20, 5, {mode}, {}, "", ""},
        {"message global", 21, 1, {mode, kPanelTextField, kPanelIcon, kPanelSlider, check}, {}, "", ""},
        {"message stop", 21, 4, {mode, kPanelTextField, kPanelIcon}, {}, "", ""},
        {"movieAdjust frame", 25, 3, {mode, target, number}, Rel(100, 60, 190, 80), "0", Text(2114, 3)},
        {"movieAdjust volume", 25, 6, {mode, target, number}, Rel(100, 60, 190, 80), "0", Text(2114, 5)},
        {"movieAdjust track", 25, 10, {mode, target, number, check}, Rel(100, 85, 260, 101), Text(2114, 8), ""},
        {"movieAdjust no track", 25, 11, {mode, target, number}, Rel(100, 60, 190, 80), "0", Text(2114, 6)},
        {"movieAdjust start", 25, 1, {mode, target}, {}, "", ""},
        {"movieBasic stop", 28, 2, {mode, target}, {}, "", ""},
        {"movieBasic stop all", 28, 4, {mode}, {}, "", ""},
        {"36 frame", 36, 4, {mode, target, number}, RowRect(3), "0", Text(2132, 11)},
        {"36 stop", 36, 2, {mode, target}, {}, "", ""},
        {"36 start or stop", 36, 3, {mode, target, number, check, check}, RowRect(3), "0", Text(2132, 3)},
        {"184 set", 184, 1,
         {kPanelCustom, target, kPanelGroupBox, kPanelTextField, kPanelStringField, kPanelVariablePopup, kPanelCustom},
         Rel(10, 70, kR - 10, 190), Text(2138, 2), ""},
        {"184 button", 184, 3,
         {kPanelCustom, target, kPanelGroupBox, kPanelCustom, kPanelTextField, kPanelListPopup},
         Rel(10, 70, kR - 10, 160), Text(2138, 11), ""},
        {"184 none", 184, 4, {kPanelCustom, target}, RowRect(1), Text(2138, 12), Text(2137, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Word 3 is -1 so that type 20's layer popup names no layer and is expected to show an
        // empty text; with 0 it would name the layer at index 0. The remaining words stay 0, which
        // is why the number fields expect "0".
        Edit(c.type, [&](CommandRecord& r) { r.SetP(0, c.p0); r.SetP(3, -1); });
        Draw();
        EXPECT_EQ(Kinds(), c.kinds);
        // A row without a rectangle checks the kinds alone.
        if (c.rect == Rect{}) continue;
        const LaidPanelControl* laid = At(c.rect);
        // Needed before the pointer is used: a control that has moved would otherwise be read
        // through null.
        ASSERT_NE(laid, nullptr);
        EXPECT_EQ(laid->text, c.text);
        EXPECT_EQ(laid->caption, c.caption);
    }
}

// Each case puts one unusual value in a word or in the real, then checks the text and state of the
// single control that shows it.
TEST_F(LaunchPanelsTest, EdgeValuesShowWhatTheySay) {
    // Made outside the table because the lambda for type 17 captures it by value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::uint16_t type;
        std::function<void(CommandRecord&)> set;
        Rect rect;
        std::string text;
        std::int16_t state;
    };
    // Type 184's box is off only when word 4 is exactly 1, so 0 and 2 both expect state 2. Its
    // transition popup shows entry 14 plus word 9: 0 gives entry 14 and 1 gives entry 15. A cursor
    // or string word of -1 names nothing and shows an empty text, whereas the number field of type
    // 37 prints even the smallest 32-bit value in full.
    const std::vector<Case> cases = {
        {"no cursor", 18, [](CommandRecord& r) { r.SetP(0, 5); r.SetP(2, -1); }, RowRect(3), "", 0},
        {"cursor 13", 18, [](CommandRecord& r) { r.SetP(0, 5); r.SetP(2, 13); }, RowRect(3), Text(104, 13), 13},
        {"184 text when p4 is 1", 184, [](CommandRecord& r) { r.SetP(0, 1); r.SetP(4, 1); }, Rel(100, 155, 190, 171),
         Text(2138, 7), 0},
        {"184 number when p4 is 0", 184, [](CommandRecord& r) { r.SetP(0, 1); r.SetP(4, 0); }, Rel(100, 155, 190, 171),
         Text(2138, 7), 2},
        {"184 number when p4 is 2", 184, [](CommandRecord& r) { r.SetP(0, 2); r.SetP(4, 2); }, Rel(100, 155, 190, 171),
         Text(2138, 7), 2},
        {"184 button id", 184, [](CommandRecord& r) { r.SetP(0, 3); r.SetP(6, -17); }, Rel(100, 80, 260, 100), "-17", 0},
        {"184 first transition", 184, [](CommandRecord& r) { r.SetP(0, 3); }, Rel(100, 130, 260, 150), Text(2138, 14), 14},
        {"184 second transition", 184, [](CommandRecord& r) { r.SetP(0, 3); r.SetP(9, 1); }, Rel(100, 130, 260, 150),
         Text(2138, 15), 15},
        {"37 minimum", 37, [](CommandRecord& r) { r.SetP(3, INT32_MIN); }, Rel(100, 70, 150, 90), "-2147483648", 0},
        // The real as a whole number: NaN 0, beyond 32 bits clamped (the
        // largest reads as a variable's reference, to no variable).
        {"17 NaN", 17, [nan](CommandRecord& r) { r.SetRealParam(nan); }, RowRect(3), "0", 0},
        {"17 1e300", 17, [](CommandRecord& r) { r.SetRealParam(1e300); }, RowRect(3), "", 0},
        {"17 -1e300", 17, [](CommandRecord& r) { r.SetRealParam(-1e300); }, RowRect(3), "-2147483648", 0},
        {"17 2.99", 17, [](CommandRecord& r) { r.SetRealParam(2.99); }, RowRect(3), "2", 0},
        {"186 empty", 186, [](CommandRecord& r) { r.SetP(0, 2); }, RowRect(2), "", 0},
        {"19 no string", 19, [](CommandRecord& r) { r.SetP(1, -1); }, Rel(5, 25, kR - 5, 125), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit(c.type, c.set);
        Draw();
        const LaidPanelControl* laid = At(c.rect);
        // Guards the two reads below against a control that was not laid at the rectangle.
        ASSERT_NE(laid, nullptr);
        EXPECT_EQ(laid->text, c.text);
        EXPECT_EQ(laid->state, c.state);
    }
}

// Checks how type 20's layer popup reads word 3 as an index: below 0 it names no layer, and past
// the end it names the last one.
TEST_F(LaunchPanelsTest, TheLayerPopupNamesTheLayerAtP3) {
    const std::int16_t back = lv6::AddLayer();
    const std::int16_t front = lv6::AddLayer();
    ASSERT_GE(back, 0);
    // The two layers must be neighbours, so that "Back" and "Front" tell an index apart from the
    // one next to it.
    ASSERT_EQ(front, back + 1);
    lv6::LayerListAt(back).SetName("Back");
    lv6::LayerListAt(front).SetName("Front");
    // Makes "Front" the last layer, which the cases past the end depend on.
    ASSERT_EQ(lv6::LayerListCount(), front + 1);
    struct Case {
        std::int32_t p3;
        std::string text;
    };
    // The extremes also catch a value cut to 16 bits before it is compared. The low half of
    // INT32_MAX is -1, which would show nothing instead of "Front", and the low half of INT32_MIN
    // is 0, which would name the first layer instead of none.
    const std::vector<Case> cases = {
        {back, "Back"}, {front, "Front"}, {front + 1, "Front"}, {30000, "Front"}, {INT32_MAX, "Front"},
        {-1, ""},       {INT32_MIN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p3);
        Edit(20, [&](CommandRecord& r) { r.SetP(0, 8); r.SetP(3, c.p3); });
        Draw();
        EXPECT_EQ(ShownAt(RowRect(2)), c.text);
    }
}

// Drawing type 181 changes the edited command: word 0 below 1 becomes 1 before it is shown. A
// value above 9 has no item, so it shows an empty text but is left as it is.
TEST_F(LaunchPanelsTest, TheInformationItemIsRaisedTo1AndKeptAbove9) {
    struct Case {
        std::int32_t p0;
        std::int32_t kept;
        std::string text;
    };
    // The two ends of the nine items are 1 and 9. The neighbours 0 and 10 behave differently from
    // each other: 0 is written back as 1, and 10 stays 10 with nothing shown.
    const std::vector<Case> cases = {
        {0, 1, "QuickTimeVersion"}, {-7, 1, "QuickTimeVersion"}, {INT32_MIN, 1, "QuickTimeVersion"},
        {1, 1, "QuickTimeVersion"}, {9, 9, "QuickTimeVR"},       {10, 10, ""},
        {12, 12, ""},               {INT32_MAX, INT32_MAX, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0);
        Edit(181, [&](CommandRecord& r) { r.SetP(0, c.p0); });
        Draw();
        // Reads the working copy, which is where the draw makes its correction; the stored record
        // is not looked at here.
        EXPECT_EQ(lv6::EditedCommand.P(0), c.kept);
        EXPECT_EQ(ShownAt(Rel(100, 10, 260, 30)), c.text);
    }
    // Laying out alone writes nothing.
    lv6::EditedCommand.SetP(0, 0);
    // Uses the layout entry in place of Draw on the same type, with word 0 set back to 0, so that
    // the raising is tied to drawing.
    ASSERT_TRUE(lv6::LayoutCommandPanel(181, kBox));
    EXPECT_EQ(lv6::EditedCommand.P(0), 0);
}

// Each type can be reached through the registry or through its own pair of functions. The panel
// drawn by type is the yardstick, and the named layout and draw functions are run after it on the
// same command and box.
TEST_F(LaunchPanelsTest, TheNamedPairsDrawTheirTypesPanel) {
    struct Case {
        std::uint16_t type;
        // Plain function pointers, so a pair that changes its signature stops this table from
        // compiling.
        void (*layout)(tbx::Rect);
        void (*draw)(tbx::Rect);
    };
    const std::vector<Case> cases = {
        {15, lv6::LayoutLaunchPanel, lv6::DrawLaunchPanel},
        {17, lv6::LayoutMovieVRPanel, lv6::DrawMovieVRPanel},
        {18, lv6::LayoutCursorPanel, lv6::DrawCursorPanel},
        {19, lv6::LayoutInternetPanel, lv6::DrawInternetPanel},
        {20, lv6::LayoutScreenPanel, lv6::DrawScreenPanel},
        {21, lv6::LayoutMessagePanel, lv6::DrawMessagePanel},
        {25, lv6::LayoutMovieAdjustPanel, lv6::DrawMovieAdjustPanel},
        {27, lv6::LayoutInputPanel, lv6::DrawInputPanel},
        {28, lv6::LayoutMovieBasicPanel, lv6::DrawMovieBasicPanel},
        {29, lv6::LayoutVariablesPanel, lv6::DrawVariablesPanel},
        {35, lv6::LayoutReloadMediaPanel, lv6::DrawReloadMediaPanel},
        {36, lv6::LayoutType36Panel, lv6::DrawType36Panel},
        {37, lv6::LayoutDuplicateObjectPanel, lv6::DrawDuplicateObjectPanel},
        {180, lv6::LayoutAlphaChannelPanel, lv6::DrawAlphaChannelPanel},
        {181, lv6::LayoutQuickTimeInfoPanel, lv6::DrawQuickTimeInfoPanel},
        {182, lv6::LayoutMailPanel, lv6::DrawMailPanel},
        {183, lv6::LayoutStackingOrderPanel, lv6::DrawStackingOrderPanel},
        {184, lv6::LayoutType184Panel, lv6::DrawType184Panel},
        {185, lv6::LayoutPreloadMediaPanel, lv6::DrawPreloadMediaPanel},
        {186, lv6::LayoutOpenDocumentPanel, lv6::DrawOpenDocumentPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // 1 is among the modes offered by each type that has a mode popup, so none of these panels
        // is compared in a mode its popup does not list.
        Edit(c.type, [](CommandRecord& r) { r.SetP(0, 1); });
        ASSERT_TRUE(lv6::DrawCommandPanel(c.type, kBox));
        // A copy and not a reference, because the resets and draws below replace the laid list.
        const std::vector<LaidPanelControl> expected = lv6::LaidPanelControls();
        ASSERT_FALSE(expected.empty());
        // Clears what the last draw laid, so that the controls counted next come from the named
        // function alone. The next case draws by type again and so needs the registrations to
        // outlive this reset.
        lv6::ResetCommandPanels();
        c.layout(kBox);
        EXPECT_EQ(Kinds().size(), expected.size());
        // The layout is compared by its first control's rectangle and the draw, below, by its last
        // control's text. Together with the counts this tells one type's panel from another
        // without comparing every field.
        EXPECT_EQ(lv6::LaidPanelControls().front().rect, expected.front().rect);
        lv6::ResetCommandPanels();
        c.draw(kBox);
        EXPECT_EQ(Kinds().size(), expected.size());
        EXPECT_EQ(lv6::LaidPanelControls().back().text, expected.back().text);
    }
}

// A control whose text comes from the message table (or the item table).
bool IsNamed(std::uint16_t type, const LaidPanelControl& c) {
    // The kinds that return true take their text from a table, so an empty one means a missing
    // entry. Number, text, string, target and variable controls show the command's own values,
    // which may rightly be empty.
    switch (c.kind) {
        case lv6::kPanelModePopup:
        case lv6::kPanelCheckBox:
        case lv6::kPanelFreeText:
        case lv6::kPanelGroupBox:
        case lv6::kPanelListPopup: return true;
        // The custom kind covers many sorts of control, so type and rectangle decide. Named are
        // type 18's cursor popup, type 181's item popup, and type 184's top popup and box; the
        // number that type 184 lays at Rel(100, 80, 260, 100) is not.
        case lv6::kPanelCustom:
            return (type == 18 && c.rect == RowRect(3)) || (type == 181 && c.rect == Rel(100, 10, 260, 30)) ||
                   (type == 184 && (c.rect == RowRect(1) || c.rect == Rel(100, 155, 190, 171)));
        default: return false;
    }
}

// The other layout tests use made-up texts and cannot notice a gap in the real table. This one
// loads the English file and draws the panels in their modes, looking for any caption or choice
// that comes out empty.
TEST_F(LaunchPanelsTest, TheShippedTableNamesEveryCaptionAndChoice) {
    // Replaces the fixture's texts, so the checks below can only ask whether a text is there and
    // cannot compare it with Text().
    ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
    // Every mode each panel offers, with the controls it shows; type 35's
    // caption is the object commands' list's.
    const std::vector<std::pair<std::uint16_t, std::vector<std::int32_t>>> panels = {
        {15, {1, 2, 4, 5}}, {17, {0, 1}},        {18, {1, 2, 3, 5}}, {19, {0}},
        {20, {1, 2, 3, 5, 6, 8, 9}},             {21, {1, 2, 4}},    {25, {1, 2, 3, 5, 6, 8, 9, 10, 11}},
        {27, {1, 2}},       {28, {1, 2, 3, 4}},  {29, {0}},          {36, {1, 2, 3, 4}},
        {37, {0}},          {180, {0, 1}},       {181, {1}},         {182, {0}},
        {183, {1, 2}},      {184, {1, 2, 3}},    {185, {0}},         {186, {1, 2}},
    };
    for (const auto& [type, modes] : panels) {
        for (const std::int32_t mode : modes) {
            SCOPED_TRACE(testing::Message() << type << " mode " << mode);
            Edit(type, [mode](CommandRecord& r) {
                r.SetP(0, mode);
                // For type 18 in mode 5 this names cursor entry 1, so its popup has a text to
                // show. In other types the word feeds a number, an id or nothing, and IsNamed
                // leaves those texts unchecked.
                r.SetP(2, 1);
            });
            Draw();
            for (const LaidPanelControl& c : lv6::LaidPanelControls()) {
                // Adds the control's row to a failure message, since the type and mode alone do
                // not say which control lacks its text.
                SCOPED_TRACE(c.row);
                // A control without a label has an empty caption rectangle, so an empty caption is
                // a failure only where space was laid for one.
                if (c.captionRect != Rect{}) {
                    EXPECT_NE(c.caption, "");
                }
                if (IsNamed(type, c)) {
                    EXPECT_NE(c.text, "");
                }
            }
        }
    }
    // None of the expected controls in these tests takes its text from list 2130, so the list is
    // asked for directly.
    EXPECT_NE(lv6::GetMessageText(0, 2130), "");
}

// --- Presses -----------------------------------------------------------------------

class LaunchPanelsPressTest : public LaunchPanelsTest, public panelfix::ScriptedInput {
protected:
    // Extends the layout fixture with scripted popups, edit boxes and file dialogs. A press test
    // edits and draws a command, queues the answer, and only then presses, because the press uses
    // up the answer at once.
    void SetUp() override {
        LaunchPanelsTest::SetUp();
        lv6::SetModelLists(nullptr);
        // Presses are judged by the number of undo snapshots, so the undo file is kept under the
        // test's own directory.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
    }
    // The vertical coordinate comes first in a Point. Row 1, with left 110, top 30, right 270 and
    // bottom 50, gives 40 down and 190 across.
    static tbx::Point Centre(const Rect& r) {
        return tbx::Point{static_cast<std::int16_t>((r.top + r.bottom) / 2), static_cast<std::int16_t>((r.left + r.right) / 2)};
    }
    // A press at the centre of the control laid at the rectangle: taken
    // and one undo step, or none when nothing changes.
    void Press(const Rect& rect, int steps = 1) {
        // The panel must have been drawn before a press; this names the missing control instead of
        // letting the press land on nothing.
        ASSERT_NE(At(rect), nullptr);
        // Compared as a difference, because earlier presses in the same test have already added
        // snapshots. With steps 0 the press must still be taken, but must leave the count alone.
        const int before = lv6::UndoSnapshotCount();
        EXPECT_TRUE(lv6::CommandPanelPress(Centre(rect)));
        EXPECT_EQ(lv6::UndoSnapshotCount(), before + steps);
    }
    // The record in the scenario's list, as opposed to lv6::EditedCommand, the copy the panel
    // works on. A press has to bring both to the same value, so tests look at each.
    static const CommandRecord& Stored() { return lv6::CommandListAt(lv6::EditedCommandIndex); }
    std::vector<std::string> Offered(std::size_t request) const {
        std::vector<std::string> texts;
        // A popup that never opened gives an empty list, so the comparison fails cleanly instead
        // of reading past the requests.
        if (request >= popups.requests.size()) return texts;
        for (const tbx::MenuEntry& e : popups.requests[request].entries) texts.push_back(e.text);
        return texts;
    }
};

// Checks three things for each mode popup: which modes it offers, in which order, and that the
// chosen line is turned back into its mode and not into its position.
TEST_F(LaunchPanelsPressTest, ModePopupsOfferTheModesTheRuntimeReads) {
    struct Case {
        std::uint16_t type;
        // Added to a mode to give its entry in the list: type 15's mode 5 reads entry 7 of list
        // 2122.
        int k;
        std::int16_t list;
        std::vector<std::int32_t> modes;
    };
    // The modes stand in menu order, and gaps are meant: type 15 offers 1, 2, 4 and 5, so its
    // fourth line writes 5. Types 180 and 183 list theirs downwards, so in type 180 the first line
    // is mode 1 and the second mode 0.
    const std::vector<Case> cases = {
        {15, 2, 2122, {1, 2, 4, 5}},
        {18, 3, 2125, {1, 2, 3, 5}},
        {20, 3, 2126, {1, 2, 3, 5, 6, 8, 9}},
        {21, 5, 2127, {1, 2, 4}},
        {25, 8, 2114, {1, 2, 3, 5, 6, 8, 9, 10, 11}},
        {27, 3, 2128, {1, 2}},
        {28, 6, 2113, {1, 2, 3, 4}},
        {36, 6, 2132, {1, 2, 3, 4}},
        {180, 6, 2134, {1, 0}},
        {183, 6, 2135, {2, 1}},
        {184, 8, 2138, {1, 2, 3}},
        {186, 2, 2137, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Requests pile up across cases; clearing them makes request 0 the popup of this case.
        popups.requests.clear();
        // Each offers the last mode first unchosen, then writes it.
        Edit(c.type, [&](CommandRecord& r) { r.SetP(0, c.modes.front()); });
        Draw();
        std::vector<std::string> want;
        for (const std::int32_t m : c.modes) want.push_back(Text(c.list, m + c.k));
        // Choices count from 1, so the number of modes picks the last line. In each case the last
        // mode differs from the first, so the press always has a change to make and one undo step
        // to add.
        popups.QueueChoice(static_cast<int>(c.modes.size()));
        Press(RowRect(1));
        EXPECT_EQ(Offered(0), want);
        EXPECT_EQ(Stored().P(0), c.modes.back());
        EXPECT_EQ(lv6::EditedCommand.P(0), c.modes.back());
    }
}

// Covers the controls that turn a choice or a typed number into a word in their own way. Each case
// edits, draws, queues its answer, presses once and then asks a predicate about the stored record.
TEST_F(LaunchPanelsPressTest, EachSpecialControlWritesItsWord) {
    const std::int16_t back = lv6::AddLayer();
    // At least one layer must stand before the new one. At index 0 the expected value could not be
    // told from a word that was simply left or reset to 0.
    ASSERT_GE(back, 1);
    lv6::LayerListAt(back).SetName("Back");
    struct Case {
        const char* name;
        std::uint16_t type;
        std::function<void(CommandRecord&)> set;
        Rect rect;
        // Queues the popup choice or typed answer. It is null for check boxes, which need nothing
        // but the press.
        std::function<void(LaunchPanelsPressTest&)> script;
        // Sees the record in the scenario's list, not the working copy; the loop compares the two
        // separately.
        std::function<bool(const CommandRecord&)> changed;
    };
    // Mind the two ways of counting. The layer and transition popups write a position from 0, so
    // choice 2 of the transitions writes 1; the cursor and information popups write it from 1, so
    // choice 4 writes 4. Type 184's box writes 0 when switched on and 1 when switched off, even
    // from an odd value such as 7. The cases for type 37 also check the neighbouring word, so left
    // and top cannot be swapped unnoticed.
    const std::vector<Case> cases = {
        {"layer popup: the index", 20, [](CommandRecord& r) { r.SetP(0, 9); r.SetP(3, -1); }, RowRect(2),
         [back](auto& t) { t.popups.QueueChoice(back + 1); },
         [back](const CommandRecord& r) { return r.P(3) == back; }},
        {"cursor popup: list 104's entry", 18, [](CommandRecord& r) { r.SetP(0, 5); r.SetP(2, -1); }, RowRect(3),
         [](auto& t) { t.popups.QueueChoice(4); }, [](const CommandRecord& r) { return r.P(2) == 4; }},
        {"information item", 181, [](CommandRecord& r) { r.SetP(0, 12); }, Rel(100, 10, 260, 30),
         [](auto& t) { t.popups.QueueChoice(9); }, [](const CommandRecord& r) { return r.P(0) == 9; }},
        {"184 box on writes 0", 184, [](CommandRecord& r) { r.SetP(0, 1); r.SetP(4, 1); }, Rel(100, 155, 190, 171),
         nullptr, [](const CommandRecord& r) { return r.P(4) == 0; }},
        {"184 box off writes 1", 184, [](CommandRecord& r) { r.SetP(0, 2); r.SetP(4, 7); }, Rel(100, 155, 190, 171),
         nullptr, [](const CommandRecord& r) { return r.P(4) == 1; }},
        {"184 transition", 184, [](CommandRecord& r) { r.SetP(0, 3); }, Rel(100, 130, 260, 150),
         [](auto& t) { t.popups.QueueChoice(2); }, [](const CommandRecord& r) { return r.P(9) == 1; }},
        {"184 button id", 184, [](CommandRecord& r) { r.SetP(0, 3); }, Rel(100, 80, 260, 100),
         [](auto& t) { t.boxes.QueueAnswer("-12", tbx::EditBoxEnding::Return); },
         [](const CommandRecord& r) { return r.P(6) == -12; }},
        {"37 left", 37, nullptr, Rel(100, 70, 150, 90),
         [](auto& t) { t.boxes.QueueAnswer("-5", tbx::EditBoxEnding::Return); },
         [](const CommandRecord& r) { return r.P(3) == -5 && r.P(4) == 0; }},
        {"37 top", 37, nullptr, Rel(210, 70, 260, 90),
         [](auto& t) { t.boxes.QueueAnswer("480", tbx::EditBoxEnding::Tab); },
         [](const CommandRecord& r) { return r.P(4) == 480 && r.P(3) == 0; }},
        {"17 angle: the real", 17, [](CommandRecord& r) { r.SetRealParam(1e300); }, RowRect(3),
         [](auto& t) { t.boxes.QueueAnswer("-90", tbx::EditBoxEnding::Return); },
         [](const CommandRecord& r) { return r.RealParam() == -90.0; }},
        {"17 use tilt", 17, nullptr, Rel(30, 87, 46, 102), nullptr, [](const CommandRecord& r) { return r.P(4) == 1; }},
        {"36 row 3: its number", 36, [](CommandRecord& r) { r.SetP(0, 4); r.SetP(2, 3); }, RowRect(3),
         [](auto& t) { t.boxes.QueueAnswer("15", tbx::EditBoxEnding::Return); },
         [](const CommandRecord& r) { return r.P(2) == 15 && r.P(0) == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups.requests.clear();
        Edit(c.type, c.set);
        Draw();
        // Runs after the draw and before the press, which is when the answer has to be waiting.
        if (c.script) c.script(*this);
        Press(c.rect);
        EXPECT_TRUE(c.changed(Stored()));
        // Compares the whole record, so a word changed in only one of the two copies is caught
        // even when the predicate does not look at it.
        EXPECT_TRUE(lv6::EditedCommand.bytes == Stored().bytes);
        // A leftover answer would mean that the press never opened its popup or box, and it would
        // be handed to the next case by mistake.
        EXPECT_TRUE(popups.choices.empty());
        EXPECT_TRUE(boxes.answers.empty());
        EXPECT_EQ(user.beeps, 0);
    }
}

TEST_F(LaunchPanelsPressTest, PopupsOfferTheirWholeLists) {
    // The cursor popup offers list 104 up to its first missing entry; the
    // item popup its nine items; the layer popup every layer.
    Edit(18, [](CommandRecord& r) { r.SetP(0, 5); });
    Draw();
    // No choice is queued, so the popup opens, its entries are recorded, and nothing is written:
    // the press is taken with no undo step.
    Press(RowRect(3), 0);
    const std::vector<std::string> cursors = Offered(0);
    // Fatal, because front and back below need entries to read.
    ASSERT_EQ(cursors.size(), 20u);
    EXPECT_EQ(cursors.front(), Text(104, 1));
    EXPECT_EQ(cursors.back(), Text(104, 20));

    Edit(181, nullptr);
    Draw();
    Press(Rel(100, 10, 260, 30), 0);
    // The requests are not cleared in this test, so the second popup is request 1 and the third
    // request 2.
    const std::vector<std::string> items = Offered(1);
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items.front(), "QuickTimeVersion");
    EXPECT_EQ(items.back(), "QuickTimeVR");

    Edit(20, [](CommandRecord& r) { r.SetP(0, 8); });
    Draw();
    Press(RowRect(2), 0);
    // Compared with the live count and not a fixed number, so the check holds however many layers
    // the fixture starts with.
    EXPECT_EQ(Offered(2).size(), static_cast<std::size_t>(lv6::LayerListCount()));
}

// When the word names no string, the first text typed must create one record and store its id in
// the word. A second edit must then change that same record and not make another.
TEST_F(LaunchPanelsPressTest, StringFieldsMakeTheirStringWhenTheParameterNamesNone) {
    struct Case {
        const char* name;
        std::uint16_t type;
        std::int32_t p0;
        // The word that holds the string's id: 2 for type 184's path, 5 for its event, 1 for the
        // two addresses and 2 for the formula.
        int word;
        Rect rect;
    };
    const std::vector<Case> cases = {
        {"a new 184's path", 184, 1, 2, Rel(100, 105, 260, 125)},
        {"184's event", 184, 2, 5, Rel(100, 176, 260, 196)},
        {"mail address", 182, 0, 1, RowRect(1)},
        {"web address", 19, 0, 1, Rel(5, 25, kR - 5, 125)},
        {"formula", 29, 0, 2, Rel(100, 35, kR - 5, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 is the value that names no string. The 0 that Edit leaves would not do here, since it
        // could be read as an id.
        Edit(c.type, [&](CommandRecord& r) { r.SetP(0, c.p0); r.SetP(c.word, -1); });
        Draw();
        const std::int16_t strings = lv6::TheScenario.LastStringIndex;
        // Differs from case to case, so a field that still showed the string of an earlier case
        // could not pass.
        const std::string typed = std::string("text of ") + c.name;
        boxes.QueueAnswer(typed, tbx::EditBoxEnding::Return);
        Press(c.rect);
        // Exactly one record more. It is fatal because the lines below take the last string to be
        // the new one.
        ASSERT_EQ(lv6::TheScenario.LastStringIndex, strings + 1);
        const lv6::StringRecord& made = lv6::StringListAt(lv6::TheScenario.LastStringIndex);
        EXPECT_EQ(made.Text(), typed);
        EXPECT_EQ(Stored().P(c.word), made.Id());
        EXPECT_EQ(lv6::EditedCommand.P(c.word), made.Id());
        // The same field edits that string from then on.
        Draw();
        // Shows that the word now leads to the new record: the text is found again through the
        // stored id on a fresh draw.
        EXPECT_EQ(ShownAt(c.rect), typed);
        boxes.QueueAnswer("again", tbx::EditBoxEnding::Return);
        Press(c.rect);
        // The count has not moved since the first press, so the second text replaced the first in
        // place; the reference taken above sees it as "again".
        EXPECT_EQ(lv6::TheScenario.LastStringIndex, strings + 1);
        EXPECT_EQ(made.Text(), "again");
    }
}

// Follows type 186's file control through both ends of the dialog: a chosen path replaces the text
// in the stored and the edited record, and a cancelled dialog leaves the earlier choice standing.
TEST_F(LaunchPanelsPressTest, TheDocumentPopupAsksTheOpenDialog) {
    Edit(186, [](CommandRecord& r) { r.SetP(0, 1); r.SetTextParam("/old.txt"); });
    Draw();
    // Writes a real file into the test's directory, so the dialog's answer is the path of
    // something that exists.
    const std::string chosen = dir.Write("notes.txt", "x");
    dialogs.QueueChoice(chosen);
    Press(RowRect(2));
    // Fatal, since the next line reads the first request.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, tbx::FileDialogKind::Open);
    EXPECT_EQ(Stored().TextParam(), chosen);
    EXPECT_EQ(lv6::EditedCommand.TextParam(), chosen);
    Draw();
    EXPECT_EQ(ShownAt(RowRect(2)), chosen);
    // Cancelled: nothing changes.
    dialogs.QueueCancel();
    // The press itself is still taken, but no undo step may be added for a dialog that was
    // cancelled.
    Press(RowRect(2), 0);
    EXPECT_EQ(Stored().TextParam(), chosen);
}

// Typed text is accepted only when all of it is a whole number that fits the word. The five
// samples are letters, digits followed by a letter, nothing, a number beyond 32 bits, and a
// fraction.
TEST_F(LaunchPanelsPressTest, WhatIsNoWholeNumberBeepsAndChangesNothing) {
    for (const char* typed : {"abc", "12x", "", "99999999999", "1.5"}) {
        SCOPED_TRACE(typed);
        // The beeps add up over the loop, so each sample starts from 0 and must cause exactly one.
        user.beeps = 0;
        // Starts from 8, so a wrong reading would show: "12x" taken as 12, "1.5" as 1, or an empty
        // answer as 0 would each change the word.
        Edit(37, [](CommandRecord& r) { r.SetP(3, 8); });
        Draw();
        boxes.QueueAnswer(typed, tbx::EditBoxEnding::Return);
        Press(Rel(100, 70, 150, 90), 0);
        EXPECT_EQ(user.beeps, 1);
        EXPECT_EQ(Stored().P(3), 8);
        EXPECT_EQ(lv6::EditedCommand.P(3), 8);
    }
}

}  // namespace
}  // namespace launch_panels_test
