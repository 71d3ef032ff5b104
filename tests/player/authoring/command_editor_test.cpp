// The command editor's layout and drawing: the rectangles by type, the
// tall setting, the panes and the window's size; the bars' ranges; pane
// shares a damaged preferences file gives; what a drawing leaves alone,
// what the script types paint around their control, the type icon, the
// caret line, the list pane from its bar, the offscreen at each window
// size, the scroll callback's repaints; and the editor's own icon marks.
#include "player/authoring/commands/command_editor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "player/authoring/commands/backdrops.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/tip_window.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/skin_controls.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"

namespace command_editor_test {
namespace {

using lv6::CommandEditor;
using lv6::CommandEditorRects;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

// The marker is held without its alpha byte: fills add 0xFF000000 to it, and reads mask the pixel
// with 0xFFFFFF before they compare.
constexpr std::uint32_t kMarker = 0x123456;

std::string InterfaceFolder() { return std::string(LV6_RUNTIME_DIR) + "/Modules/Interface"; }

// Goes below zero when the bottom lies above the top, and the layout checks use that to find panes
// turned inside out in a tiny window.
int Height(const Rect& r) { return r.bottom - r.top; }

// Counts the messages shown (a failed offscreen shows one).
class CountingUser final : public tbx::UserBackend {
public:
    // The comma expression counts the request first and then answers 1, so the code that asked
    // goes on at once and a test can read afterwards how many boxes were put up.
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return ++messages, 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override {}
    bool IsKeyDown(tbx::Key) override { return false; }
    tbx::Point PointerPosition() override { return {}; }
    tbx::ScreenMetrics Screen() override { return {}; }
    int messages = 0;
};

// Help with n topics, the first one's text long enough to scroll.
std::string HelpWithTopics(int n) {
    // With n = 0 the text is a help file without topics. Titles carry their index, and topic 0
    // alone gets the sixty repeated phrases, so a test that needs a scrolling text has to choose
    // topic 0.
    std::string text = "<help>";
    for (int i = 0; i < n; ++i) {
        std::string body = "Topic text";
        if (i == 0)
            for (int k = 0; k < 60; ++k) body += " and more words to wrap over many lines";
        text += "<topic><title>Title " + std::to_string(i) + "</title><text>" + body + "</text></topic>";
    }
    return text + "</help>";
}

// The editor, the settings, the scrollers and the help file are globals that outlive a case. Each
// test therefore builds its state in the same order: reset what earlier cases left, make the
// window, make the bars and records, set the command and the settings, and only then lay out or
// draw.
class CommandEditorTest : public lv6test::ScenarioTest {
protected:
    // The base fixture is set up first and taken down last. The two pane shares are the ones the
    // expected numbers rest on: of a height of 265, a share of 0.1 gives 26 pixels (the fraction
    // is dropped) and 0.4 gives 106.
    void SetUp() override {
        ScenarioTest::SetUp();
        editorfix::ResetEditor();
        ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
        ASSERT_GT(lv6::LoadInterfaceResourcesFrom(InterfaceFolder()), 0);
        lv6::PlayerSettings.Set(settings::ListPaneShare, 0.1F);
        lv6::PlayerSettings.Set(settings::HelpPaneShare, 0.4F);
        lv6::PlayerSettings.Set(settings::ScriptFontName, "Arial");
        lv6::PlayerSettings.Set(settings::ScriptFontSize, std::int16_t{8});
        lv6::PlayerSettings.Set(settings::ScriptColouring, std::uint8_t{1});
    }
    // The editor's state holds a plain pointer to the window's port, and that port may also be the
    // current one. Both are let go before window_ is destroyed, or they would point to a freed
    // port.
    void TearDown() override {
        tbx::SetPort(nullptr);
        editorfix::ResetEditor();
        window_.reset();
        lv6::UnloadInterfaceResources();
        ScenarioTest::TearDown();
    }

    // The editor's window port at the size, all marker, and a command of
    // the type edited in it.
    void MakeWindow(int width, int height) {
        // The new port is made before the old one is destroyed, and the editor is pointed at it in
        // the last step. A side of zero gets no pixels at all, which the test of the failing
        // offscreen relies on. The command is set separately, by Edit.
        window_ = std::make_unique<tbx::GrafPort>(MakeRect(0, 0, width, height), true);
        if (width > 0 && height > 0) {
            ASSERT_TRUE(tbx::AttachPortPixels(window_.get(), 32));
            tbx::FillPixMap(window_->pixMap, 0xFF000000u | kMarker);
        }
        CommandEditor().port = window_.get();
    }
    // The same port at a new size, its pixels made again (all marker).
    void Resize(int width, int height) {
        // Unlike MakeWindow, this keeps the port object, so the editor meets a new size while it
        // still holds what it made for the old one. The visible region has to follow portRect, so
        // that both describe the same area when the next drawing starts.
        window_->portRect = MakeRect(0, 0, width, height);
        tbx::RectRgn(window_->visRgn, window_->portRect);
        ASSERT_TRUE(tbx::AttachPortPixels(window_.get(), 32));
        tbx::FillPixMap(window_->pixMap, 0xFF000000u | kMarker);
    }
    // Starts from a blank record, so no parameter of an earlier case carries over. Index 0 is what
    // makes the command count as edited; a test that wants nothing edited sets it to -1
    // afterwards.
    static void Edit(std::uint16_t type) {
        lv6::EditedCommand = lv6::CommandRecord{};
        lv6::EditedCommand.SetType(type);
        lv6::EditedCommand.SetName("Opening");
        lv6::EditedCommand.SetEnabled(1);
        lv6::EditedCommandIndex = 0;
    }
    static void ShowPanes(bool list, bool help) {
        lv6::PlayerSettings.Set(settings::ListPaneShown, std::uint8_t{list});
        lv6::PlayerSettings.Set(settings::HelpPanesShown, std::uint8_t{help});
    }
    // The rectangle is only a starting place: after a drawing, the list pane's test finds its bar
    // at the layout's own listBar rectangle.
    static std::int16_t MakeBar() {
        const Rect somewhere = MakeRect(0, 0, 16, 100);
        return lv6::CreateScroller(0, 0, 0, somewhere, lv6::kScrollOwnerCommandEditor, lv6::kScrollerVertical);
    }
    // The ids live in the editor's state, so a case that resets the editor and the scrollers makes
    // its bars again after the resets.
    static void MakeBars() {
        CommandEditor().listBar = MakeBar();
        CommandEditor().topicBar = MakeBar();
        CommandEditor().helpTextBar = MakeBar();
    }
    // Each record's text carries its own index and a closing carriage return, so the text expected
    // for a range of records can be rebuilt from the numbers alone. A `marked` of -1 matches no
    // index and leaves every record unmarked.
    static void AddListRecords(int count, int marked) {
        for (int i = 0; i < count; ++i) {
            lv6::EditorListRecord record;
            std::snprintf(record.text, sizeof record.text, "Record %d\r", i);
            record.marked = i == marked ? 1 : 0;
            CommandEditor().list.Append(record, 10);
        }
    }
    Rect Whole() const { return window_->portRect; }
    void DrawWhole() const { lv6::DrawCommandEditor(Whole()); }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(window_->pixMap, h, v) & 0xFFFFFF; }
    void FillWindow() const { tbx::FillPixMap(window_->pixMap, 0xFF000000u | kMarker); }

    // A picture of the window's size to draw what is expected into.
    std::unique_ptr<tbx::ScopedGWorld> Reference(bool marker = false) const {
        // Without `marker` the picture starts as the window's background: backdrop 0 stretched
        // over it, or the plain background colour when that slot is empty and the drawing answers
        // false. With `marker` it stays all marker, so places a drawing leaves alone match a
        // window that was filled the same way.
        auto world = std::make_unique<tbx::ScopedGWorld>(Whole(), 32);
        EXPECT_TRUE(world->valid());
        tbx::FillPixMap(world->pixels(), 0xFF000000u | kMarker);
        if (!marker) {
            tbx::ScopedPort into(world->get());
            if (!lv6::DrawBackdropPicture(0, Whole(), nullptr)) lv6::EraseToBackground(Whole());
        }
        return world;
    }
    // Pixels of r where the window and the picture differ.
    int Differing(const tbx::ScopedGWorld& reference, const Rect& r) const {
        // The rectangle is cut to the window on all four sides, so one that reaches past an edge
        // is never read outside the pixels. An empty rectangle counts 0.
        int differing = 0;
        for (int v = std::max<int>(r.top, 0); v < std::min<int>(r.bottom, Whole().bottom); ++v)
            for (int h = std::max<int>(r.left, 0); h < std::min<int>(r.right, Whole().right); ++h)
                differing += At(h, v) != (tbx::ReadPixel(reference.pixels(), h, v) & 0xFFFFFF);
        return differing;
    }
    // Pixels no longer the marker, inside and outside r.
    void CountChanged(const Rect& r, int* inside, int* outside) const {
        *inside = *outside = 0;
        // A pixel painted in exactly the marker's colour counts as untouched. The two counts
        // together cover the whole window, so a full repaint at 600 x 400 gives 240000 when r is
        // the window.
        for (int v = 0; v < Whole().bottom; ++v)
            for (int h = 0; h < Whole().right; ++h) {
                if (At(h, v) == kMarker) continue;
                // The conditional picks which of the two counters to raise. A Point takes v before
                // h, the reverse of the order used by At.
                ++*(tbx::PtInRect(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}, r) ? inside
                                                                                                             : outside);
            }
    }

    // Owned here; the editor's state only borrows the pointer.
    std::unique_ptr<tbx::GrafPort> window_;
};

// --- Layout -----------------------------------------------------------------------

struct LayoutCase {
    const char* what;
    std::uint16_t type;
    bool tall;
    bool list;
    bool help;
    int width, height;
    // Expected: the conditions box's height (0: none), the content box's
    // top, the list pane's and the help text pane's heights, the band.
    int conditionsHeight;
    // The tops add up from the boxes above. The conditions box starts at 40, so 40 + 40 + 15 gives
    // 95 and the tall one 40 + 85 + 15 gives 140. Script types add 20 for the tool row, giving
    // 115, or 60 when there is no conditions box.
    int contentTop;
    int listHeight;
    int helpHeight;
    // Where the script's own control stands; both are 0 for types without a script. With no pane
    // it runs from the content's top to 20 above the content's bottom, 115 to 375 at a height of
    // 400. A list pane of 26 moves the top to 141 and a help pane of 106 moves the bottom to 269.
    int bandTop, bandBottom;
};

// In the tiny window the content would start at 115 and end at 75. The panes then get no height
// and the band closes to an empty one at the content's top, instead of any rectangle turning
// inside out.
TEST_F(CommandEditorTest, LayoutFollowsTheTypeTheTallSettingThePanesAndTheWindowSize) {
    // Type 16 at 600 x 400: content 115..395, H = 265 (list 26, help 106);
    // type 26: content 60..395, H = 320 (list 32, help 128).
    const LayoutCase cases[] = {
        {"goto, short", 0, false, false, false, 600, 400, 40, 95, 0, 0, 0, 0},
        {"goto, tall", 0, true, true, true, 600, 400, 85, 140, 0, 0, 0, 0},
        {"no panel, tall", 33, true, false, false, 600, 400, 85, 140, 0, 0, 0, 0},
        {"script, tall ignored", 16, true, false, false, 600, 400, 40, 115, 0, 0, 115, 375},
        {"script, list", 16, false, true, false, 600, 400, 40, 115, 26, 0, 141, 375},
        {"script, help", 16, false, false, true, 600, 400, 40, 115, 0, 106, 115, 269},
        {"script, both", 16, true, true, true, 600, 400, 40, 115, 26, 106, 141, 269},
        {"object script, no conditions", 26, true, false, false, 600, 400, 0, 60, 0, 0, 60, 375},
        {"object script, both", 26, false, true, true, 600, 400, 0, 60, 32, 128, 92, 247},
        {"script, tiny", 16, false, true, true, 120, 80, 40, 115, 0, 0, 115, 115},
        {"object script, tiny", 26, false, true, true, 120, 80, 0, 60, 0, 0, 60, 60},
        {"goto, tiny", 0, true, false, false, 120, 80, 85, 140, 0, 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // What the last case left has to go first: its bars, records and help topics would
        // otherwise count in this case's layout.
        lv6::ResetCommandEditor();
        lv6::ResetScrollers();
        lv6::FreeHelpFile();
        MakeWindow(c.width, c.height);
        MakeBars();
        AddListRecords(10, -1);
        ASSERT_TRUE(lv6::LoadHelpText(HelpWithTopics(20)));
        Edit(c.type);
        lv6::PlayerSettings.Set(settings::TallConditionsBox, std::uint8_t{c.tall});
        ShowPanes(c.list, c.help);
        lv6::LayoutCommandEditor();
        const lv6::CommandEditorLayout& l = CommandEditorRects();

        EXPECT_EQ(l.window, Whole());
        EXPECT_EQ(l.nameField, MakeRect(28, 5, c.width - 50, 25));
        EXPECT_EQ(Height(l.conditionsBox), c.conditionsHeight);
        if (c.conditionsHeight) {
            EXPECT_EQ(l.conditionsBox.top, 40);
        }
        EXPECT_EQ(l.contentBox, MakeRect(5, c.contentTop, c.width - 5, c.height - 5));
        const bool script = c.type == 16 || c.type == 26;
        // The tool row ends 5 pixels above the content, at 110 for type 16. Types without a tool
        // row store 0, and the caret line's drawing depends on this value.
        EXPECT_EQ(CommandEditor().toolRowBottom, script ? c.contentTop - 5 : 0);
        EXPECT_EQ(Height(l.listPane), c.listHeight);
        EXPECT_EQ(Height(l.listBar), c.listHeight);
        EXPECT_EQ(Height(l.helpTextPane), c.helpHeight);
        EXPECT_EQ(l.scriptBand.top, c.bandTop);
        EXPECT_EQ(l.scriptBand.bottom, c.bandBottom);
        EXPECT_GE(Height(l.topicList), 0);
        EXPECT_GE(Height(l.topicCaptionField), 0);
        if (script) {
            EXPECT_EQ(l.scriptBand.left, 5);
            EXPECT_EQ(l.scriptBand.right, c.width - 5);
            // A square of 20 by 20 that stands on the tool row's bottom edge, so it moves with the
            // content's top as well as with the window's width.
            EXPECT_EQ(l.colouringToggle, MakeRect(c.width - 30, c.contentTop - 25, c.width - 10, c.contentTop - 5));
        } else {
            EXPECT_TRUE(tbx::EmptyRect(l.toolButtons[0]));
            EXPECT_TRUE(tbx::EmptyRect(l.scriptBand));
        }
        const lv6::CommandEditorState& s = CommandEditor();
        // All three bars are made in every case, with ten records and twenty topics behind them. A
        // type that shows no script must still bring their maxima down to 0, so that nothing can
        // be scrolled there.
        for (const std::int16_t bar : {s.listBar, s.topicBar, s.helpTextBar}) {
            EXPECT_EQ(lv6::GetScrollerMin(bar), 0);
            EXPECT_GE(lv6::GetScrollerMax(bar), 0);
            if (!script) {
                EXPECT_EQ(lv6::GetScrollerMax(bar), 0);
            }
        }
    }
}

struct RangeCase {
    const char* what;
    int width, height;
    bool list, help;
    float listShare;
    int records, topics;
    int listMax, topicMax;
};

// A maximum is the count less the whole rows that fit, and at least 0: 10 records less 4 rows give
// 6, 20 topics less 5 rows give 15, and 3 records in 4 rows give 0. A hidden pane or one without
// height fits no row, so the maximum is the full count, 10 and 20.
TEST_F(CommandEditorTest, BarMaximaCountRowsAndNeverGoBelowZero) {
    // Type 16 at 600 x 400, H = 265: a list share of 0.5 gives a 132-pixel
    // pane (4 rows of 28); help at 0.4 a topic list of 106 - 20 = 86 (5
    // rows of 16).
    const RangeCase cases[] = {
        {"more rows than records", 600, 400, true, true, 0.5F, 0, 0, 0, 0},
        {"rows and records", 600, 400, true, true, 0.5F, 10, 20, 6, 15},
        {"panes hidden", 600, 400, false, false, 0.5F, 10, 20, 10, 20},
        {"no help topics", 600, 400, true, true, 0.5F, 3, 0, 0, 0},
        {"tiny window", 120, 80, true, true, 0.5F, 10, 20, 10, 20},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetCommandEditor();
        lv6::ResetScrollers();
        lv6::FreeHelpFile();
        MakeWindow(c.width, c.height);
        MakeBars();
        AddListRecords(c.records, -1);
        // With no topics wanted the help file stays freed from above, and the topic count is then
        // 0.
        if (c.topics) {
            ASSERT_TRUE(lv6::LoadHelpText(HelpWithTopics(c.topics)));
        }
        Edit(16);
        ShowPanes(c.list, c.help);
        lv6::PlayerSettings.Set(settings::ListPaneShare, c.listShare);
        lv6::LayoutCommandEditor();
        EXPECT_EQ(lv6::GetScrollerMax(CommandEditor().listBar), c.listMax);
        EXPECT_EQ(lv6::GetScrollerMax(CommandEditor().topicBar), c.topicMax);
        EXPECT_GE(lv6::GetScrollerMax(CommandEditor().helpTextBar), 0);
    }
    // A topic text taller than its pane scrolls.
    MakeWindow(600, 400);
    // This goes on from the last case: its bars, its twenty topics, the shown panes and the edited
    // type 16 are all still in place, and only the window is new. The topic is chosen before the
    // layout, because the bar's range is worked out there from the chosen text. Topic 0 is the one
    // with the long text.
    lv6::ChooseHelpTopic(0);
    lv6::LayoutCommandEditor();
    EXPECT_GT(lv6::GetScrollerMax(CommandEditor().helpTextBar), 0);
}

// The accepted range leaves out 0 and takes in 1. NaN compares false with every bound, so it needs
// the same way out to the default as the infinities do. Accepted values come back unchanged, which
// is why they can be compared exactly.
TEST_F(CommandEditorTest, PaneSharesNotAboveZeroOrPastOneTakeTheirDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float stored;
        float list, help;
    } cases[] = {
        {nan, 0.1F, 0.4F},  {-0.5F, 0.1F, 0.4F}, {1.5F, 0.1F, 0.4F}, {inf, 0.1F, 0.4F},
        {-inf, 0.1F, 0.4F}, {0.0F, 0.1F, 0.4F},  {0.01F, 0.01F, 0.01F}, {0.25F, 0.25F, 0.25F}, {1.0F, 1.0F, 1.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        lv6::PlayerSettings.Set(settings::ListPaneShare, c.stored);
        lv6::PlayerSettings.Set(settings::HelpPaneShare, c.stored);
        EXPECT_EQ(lv6::ListPaneShareSetting(), c.list);
        EXPECT_EQ(lv6::HelpPaneShareSetting(), c.help);
    }
    // The layout with damaged shares: the default panes.
    MakeWindow(600, 400);
    // With one share NaN and the other negative, the panes must measure the same 26 and 106 pixels
    // as with the defaults 0.1 and 0.4.
    Edit(16);
    ShowPanes(true, true);
    lv6::PlayerSettings.Set(settings::ListPaneShare, nan);
    lv6::PlayerSettings.Set(settings::HelpPaneShare, -3.0F);
    lv6::LayoutCommandEditor();
    EXPECT_EQ(Height(CommandEditorRects().listPane), 26);
    EXPECT_EQ(Height(CommandEditorRects().helpTextPane), 106);
    // Whole shares overlap: the control's band is left empty, not negative.
    lv6::PlayerSettings.Set(settings::ListPaneShare, 1.0F);
    // Each share now asks for all 265 pixels: the band would begin at 115 + 265 = 380 and end at
    // 375 - 265 = 110. It is held to a height of 0 instead.
    lv6::PlayerSettings.Set(settings::HelpPaneShare, 1.0F);
    lv6::LayoutCommandEditor();
    EXPECT_EQ(Height(CommandEditorRects().scriptBand), 0);
    // And the drawing of NaN shares paints the default panes.
    lv6::PlayerSettings.Set(settings::ListPaneShare, nan);
    lv6::PlayerSettings.Set(settings::HelpPaneShare, nan);
    // No layout is asked for after the settings change, so the default panes found below show that
    // a drawing works out the rectangles itself.
    DrawWhole();
    const lv6::CommandEditorLayout& l = CommandEditorRects();
    EXPECT_EQ(Height(l.listPane), 26);
    int inside = 0, outside = 0;
    CountChanged(l.scriptBand, &inside, &outside);
    EXPECT_EQ(inside, 0);
    // The band runs from 141 to 269, so it is 128 pixels high. This also shows that the count of 0
    // changed pixels was taken over a real area and not an empty one.
    EXPECT_EQ(Height(l.scriptBand), (380 - 106 - 5) - (110 + 26 + 5));
}

// Index 3 is the first past the end and 500 is far past it; both give record 2, so a stale index
// still reads an existing record.
TEST_F(CommandEditorTest, ListRecordsPastTheEndReadAsTheLast) {
    AddListRecords(3, -1);
    EXPECT_EQ(lv6::CountListRecords(), 3);
    for (const auto& [index, text] : std::vector<std::pair<int, const char*>>{
             {0, "Record 0\r"}, {2, "Record 2\r"}, {3, "Record 2\r"}, {500, "Record 2\r"}})
        EXPECT_STREQ(lv6::EditorListAt(index).text, text) << index;
    EXPECT_STREQ(lv6::LastEditorListRecord().text, "Record 2\r");
}

// --- Drawing ----------------------------------------------------------------------------

TEST_F(CommandEditorTest, NothingEditedLeavesThePortTheClipAndTheTipAlone) {
    // The tip has a port of its own, which the editor's drawing repaints as well. The test
    // therefore watches three things outside the window: the tip's pixels, the current port and
    // that port's clip.
    MakeWindow(600, 400);
    tbx::GrafPort tip(MakeRect(0, 0, 200, 40), true);
    ASSERT_TRUE(tbx::AttachPortPixels(&tip, 32));
    lv6::TipWindow().window = &tip;
    lv6::LayoutTipWindow(nullptr);
    lv6::ShowHintText(false, -1, -1, "A tip", false, true);
    // The marker goes over the tip after it was shown, so any pixel that differs from it later
    // comes from a repaint by the editor.
    tbx::FillPixMap(tip.pixMap, 0xFF000000u | kMarker);
    const auto tipChanged = [&tip] {
        int changed = 0;
        for (int v = 0; v < 40; ++v)
            for (int h = 0; h < 200; ++h) changed += (tbx::ReadPixel(tip.pixMap, h, v) & 0xFFFFFF) != kMarker;
        return changed;
    };

    tbx::ScopedGWorld other(MakeRect(0, 0, 50, 50), 32);
    tbx::ScopedPort current(other.get());
    // An uneven rectangle smaller than the port, so that a clip reset to the whole port or left at
    // the window's size would not equal it.
    const Rect clip = MakeRect(3, 4, 30, 40);
    tbx::ClipRect(clip);
    const auto clipKept = [&clip] {
        // The clip is copied into a region of the test's own and compared as a region. Both
        // regions are disposed before the answer is returned, since nothing else owns them.
        tbx::RgnHandle now = tbx::NewRgn();
        tbx::RgnHandle expected = tbx::NewRgn();
        tbx::GetClip(now);
        tbx::RectRgn(expected, clip);
        const bool same = tbx::EqualRgn(now, expected);
        tbx::DisposeRgn(now);
        tbx::DisposeRgn(expected);
        return same;
    };

    Edit(0);
    // The record itself stays filled in by Edit: the index alone decides that nothing is drawn.
    lv6::EditedCommandIndex = -1;
    DrawWhole();
    EXPECT_EQ(tbx::GetPort(), other.get());
    EXPECT_TRUE(clipKept());
    EXPECT_EQ(tipChanged(), 0);
    int inside = 0, outside = 0;
    CountChanged(Whole(), &inside, &outside);
    EXPECT_EQ(inside, 0);
    EXPECT_FALSE(CommandEditor().offscreen);

    // Edited: drawn, the port given back, the tip repainted as it was.
    lv6::EditedCommandIndex = 0;
    DrawWhole();
    EXPECT_EQ(tbx::GetPort(), other.get());
    EXPECT_TRUE(clipKept());
    EXPECT_GT(tipChanged(), 0);
    EXPECT_STREQ(lv6::TipText(), "A tip");
    CountChanged(Whole(), &inside, &outside);
    EXPECT_EQ(inside, 600 * 400);
    // The tip's port is local to this test and ends with it, before TearDown runs, so the tip's
    // state must not go on pointing to it.
    lv6::TipWindow().window = nullptr;
}

TEST_F(CommandEditorTest, ATypeWithoutPanelShowsItsBoxesEmptyWithTheirCaptions) {
    ASSERT_EQ(lv6::LoadBackdropPicturesFrom(InterfaceFolder()), 2);
    EXPECT_EQ(lv6::GetMessageText(1, lv6::kCommandEditorList), "Conditions");
    EXPECT_EQ(lv6::GetMessageText(2, lv6::kCommandEditorList), "Parameters");
    MakeWindow(600, 400);
    Edit(33);
    DrawWhole();
    const lv6::CommandEditorLayout& l = CommandEditorRects();
    // The expected picture is drawn with the same group box call over the same background, so the
    // comparison fails on anything extra inside the box as well as on a missing frame.
    auto reference = Reference();
    {
        tbx::ScopedPort into(reference->get());
        lv6::DrawGroupBox(&l.contentBox, "Parameters");
    }
    // From above the box (its title stands on its top edge) to its bottom.
    Rect box = l.contentBox;
    box.top = static_cast<std::int16_t>(box.top - 12);
    EXPECT_EQ(Differing(*reference, box), 0);
    // The caption is there: without it the box differs.
    auto untitled = Reference();
    {
        tbx::ScopedPort into(untitled->get());
        lv6::DrawGroupBox(&l.contentBox, "");
    }
    EXPECT_GT(Differing(*untitled, box), 0);
    // Composed in the offscreen and copied whole.
    ASSERT_TRUE(CommandEditor().offscreen);
    EXPECT_EQ(CommandEditor().offscreenBounds, Whole());
    int inside = 0, outside = 0;
    CountChanged(Whole(), &inside, &outside);
    EXPECT_EQ(inside, 600 * 400);
}

// Type 254 looks its icon up by three keys in the icon lists and falls back to icon 219 when no
// record fits; a plain type uses its own number. The fallback also serves a record that names its
// own picture but holds none.
TEST_F(CommandEditorTest, TheTypeIconIsTheTypesOrForDefinedCommandsFoundByItsKeys) {
    enum class Record { None, Numbered, OwnPicture, OwnNothing };
    const struct {
        const char* what;
        std::uint16_t type;
        Record record;
        std::uint32_t keys[3];
        std::int16_t icon;  // -1: the record's own picture
    } cases[] = {
        {"a plain type", 3, Record::None, {0, 0, 0}, 3},
        {"no icon lists", 254, Record::None, {1, 2, 3}, 219},
        {"a numbered icon", 254, Record::Numbered, {1, 2, 3}, 7},
        {"other keys", 254, Record::Numbered, {1, 2, 4}, 219},
        {"its own picture", 254, Record::OwnPicture, {1, 2, 3}, -1},
        {"its own picture, missing", 254, Record::OwnNothing, {1, 2, 3}, 219},
    };
    constexpr std::uint32_t kPictureColour = 0xFF22AA44;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetCommandEditor();
        lv6::ResetIconLists();
        lv6::IconRecord record;
        // The record in the list has the keys 1, 2, 3 in each case that adds one; the case's own
        // keys go into the command. For 1, 2, 4 the first two agree, and the third alone must be
        // enough to refuse the record.
        record.key1 = 1, record.key2 = 2, record.key3 = 3;
        record.iconNumber = c.record == Record::Numbered ? std::int16_t{7} : lv6::kOwnPictureIcon;
        if (c.record == Record::OwnPicture) {
            ASSERT_TRUE(lv6::NewOffscreen(record.picture, MakeRect(0, 0, 18, 18), 32));
            tbx::FillPixMap(record.picture.pixMap(), kPictureColour);
        }
        if (c.record != Record::None) lv6::PrimaryIconList().Append(record, 10);
        MakeWindow(600, 400);
        Edit(c.type);
        // The command carries its keys in parameters 4, 5 and 6, in the order of key1 to key3.
        for (int k = 0; k < 3; ++k) lv6::EditedCommand.SetP(4 + k, static_cast<std::int32_t>(c.keys[k]));
        DrawWhole();
        const Rect icon = CommandEditorRects().typeIcon;
        EXPECT_EQ(icon, MakeRect(5, 6, 23, 24));
        auto reference = Reference();
        {
            tbx::ScopedPort into(reference->get());
            if (c.icon == -1)
                lv6::DrawIconWorldAt(record.picture, tbx::Point{icon.top, icon.left});
            else
                lv6::DrawSkinIconCentered(c.icon, icon);
        }
        EXPECT_EQ(Differing(*reference, icon), 0);
        // The reference above was drawn from the same picture by the same call; this pixel shows
        // independently that the picture's colour reached the window.
        if (c.icon == -1) {
            EXPECT_EQ(At(icon.left, icon.top), kPictureColour & 0xFFFFFF);
        }
    }
}

// The script's control paints its own band, so the editor must leave those pixels alone. For the
// same reason these types are drawn straight into the window: an offscreen copied whole would
// cover the control.
TEST_F(CommandEditorTest, ScriptTypesPaintOnlyThePiecesAroundTheControlsBand) {
    const struct {
        const char* what;
        std::uint16_t type;
        bool backdrop;
        bool list, help;
    } cases[] = {
        {"script, backdrop", 16, true, false, false},
        {"script, no backdrop", 16, false, false, false},
        {"script, panes, backdrop", 16, true, true, true},
        {"object script, panes, no backdrop", 26, false, true, true},
        {"object script, list", 26, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetCommandEditor();
        lv6::DisposeBackdropPictures();
        lv6::FreeHelpFile();
        if (c.backdrop) {
            ASSERT_EQ(lv6::LoadBackdropPicturesFrom(InterfaceFolder()), 2);
        }
        ASSERT_TRUE(lv6::LoadHelpText(HelpWithTopics(4)));
        MakeWindow(600, 400);
        Edit(c.type);
        ShowPanes(c.list, c.help);
        DrawWhole();
        const lv6::CommandEditorLayout& l = CommandEditorRects();
        const Rect& b = l.contentBox;
        // Never into the control's band, nor offscreen.
        int inside = 0, outside = 0;
        CountChanged(l.scriptBand, &inside, &outside);
        // Keeps the next check from passing on an empty band. The lowest band among these cases is
        // that of type 16 with both panes, 128 pixels.
        EXPECT_GT(Height(l.scriptBand), 100);
        EXPECT_EQ(inside, 0);
        EXPECT_FALSE(CommandEditor().offscreen);
        // The pieces show the window's background: at the sides, under
        // the caret line, above the conditions box, beside the panes.
        auto background = Reference();
        // (h, v) of each piece's sample.
        std::vector<std::pair<int, int>> pieces = {{2, b.top + 30}, {597, b.top + 30}, {b.left + 200, 397}, {580, 33}};
        // These rows lie in the strip of 5 pixels between the list pane and the band, from its
        // first row to its last, where marker pixels would show if no piece covered it.
        if (c.list) {
            for (const int dv : {0, 1, 4}) pieces.emplace_back(b.left + 100, l.listPane.bottom + dv);
        }
        if (c.help) {
            // The strip above the help pane is 5 pixels high as well. With type 16 the pane starts
            // at 274 and the band ends at 269, so this sample is the very first row below the
            // band.
            pieces.emplace_back(b.left + 100, l.helpTextPane.top - 5);
            pieces.emplace_back(b.right - 17, l.helpTextPane.top - 4);
            pieces.emplace_back(b.left + 152, l.helpTextPane.top + 30);
        }
        for (const auto& [h, v] : pieces)
            EXPECT_EQ(At(h, v), tbx::ReadPixel(background->pixels(), h, v) & 0xFFFFFF) << h << "," << v;
        if (!c.backdrop) {
            // Theme colours have 16 bits a channel, so the high byte of each is packed into a
            // 24-bit pixel. This checks the background against the colour itself, apart from the
            // call that filled the reference.
            const tbx::RGBColor t = lv6::ThemeColor(36);
            EXPECT_EQ(At(2, b.top + 30), static_cast<std::uint32_t>((t.red >> 8) << 16 | (t.green >> 8) << 8 | t.blue >> 8));
        }
    }
}

TEST_F(CommandEditorTest, TheCaretLineShowsOnlyInAWindowTallerThanTheToolRow) {
    // Type 16: the tool row ends at 110 whatever the height, so the caret
    // line needs a window over 120 pixels high; the first drawing knows no
    // tool row yet (bottom 0).
    const struct {
        int height;
        bool first, second;
    } cases[] = {{400, true, true}, {121, true, true}, {120, true, false}, {90, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // Puts the tool row's bottom back to 0. Without this the first drawing of a case would
        // already know the 110 found by the case before it, and the expected first values would
        // not hold.
        lv6::ResetCommandEditor();
        MakeWindow(600, c.height);
        Edit(16);
        for (const bool expected : {c.first, c.second}) {
            // The marker is laid again before each drawing, so a number left by the first one
            // can't be taken for one drawn by the second.
            FillWindow();
            DrawWhole();
            const Rect number = CommandEditorRects().caretNumber;
            auto reference = Reference(true);
            {
                tbx::ScopedPort into(reference->get());
                const tbx::RGBColor paper = lv6::ThemeColor(36), ink = lv6::ThemeColor(37);
                lv6::DrawTextBoxOnColor(&number, 0, "1", &paper, &ink);
            }
            const Rect shown = MakeRect(number.left, number.top, number.right, std::min<int>(number.bottom, c.height));
            if (expected) {
                EXPECT_EQ(Differing(*reference, shown), 0);
            } else {
                // The reference holds the drawn number on its paper, so a window without the caret
                // line must differ from it somewhere in this rectangle.
                EXPECT_GT(Differing(*reference, shown), 0);
            }
        }
    }
}

// Rows are 28 pixels apart, and the marked record's row is its index less the bar's value: 18 with
// the bar at 17 gives row 1. Record 5 with the bar at 0 would start at 4 + 5 * 28 = 144, below the
// 66-pixel pane, so no frame is drawn. Row 2 starts at 60 and is shown cut.
TEST_F(CommandEditorTest, TheListPaneShowsTheRecordsFromTheBarsValueAndFramesTheMarkedRow) {
    // A 66-pixel pane (share 0.25 of 265): rows start at 4, 32 and 60.
    const struct {
        const char* what;
        int records;
        int bar;
        int marked;
        int first, last;  // records drawn
        int frameRow;     // -1: none
    } cases[] = {
        {"three records from 1", 3, 1, 2, 1, 2, 1},
        {"near the end of twenty", 20, 17, 18, 17, 19, 1},
        {"the mark below the pane", 20, 0, 5, 0, 2, -1},
        {"the mark in the cut row", 20, 0, 2, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetCommandEditor();
        lv6::ResetScrollers();
        MakeWindow(600, 400);
        MakeBars();
        AddListRecords(c.records, c.marked);
        Edit(16);
        ShowPanes(true, false);
        lv6::PlayerSettings.Set(settings::ListPaneShare, 0.25F);
        lv6::SetScrollerValue(CommandEditor().listBar, c.bar);
        DrawWhole();
        const lv6::CommandEditorLayout& l = CommandEditorRects();
        const Rect& pane = l.listPane;
        ASSERT_EQ(Height(pane), 66);
        // The drawing also has to move the bar itself to the layout's place, since MakeBar gave it
        // a rectangle of no meaning.
        EXPECT_EQ(lv6::ScrollerTable[static_cast<std::size_t>(lv6::ScrollerIndexFromId(CommandEditor().listBar))].rect,
                  l.listBar);
        std::string text;
        for (int i = c.first; i <= c.last; ++i) text += "Record " + std::to_string(i) + "\r";
        auto reference = Reference(true);
        {
            tbx::ScopedPort into(reference->get());
            lv6::DrawTextAreaField(&pane, text, "", 0, -1);
            if (c.frameRow >= 0) {
                // The frame of row 2 would run from 60 to 88. The clip cuts it at the pane's
                // bottom, as the editor's own drawing has to, or it would reach the script's band.
                tbx::ClipRect(pane);
                const Rect frame = MakeRect(pane.left + 2, pane.top + 4 + 28 * c.frameRow, pane.right - 2,
                                            pane.top + 4 + 28 * (c.frameRow + 1));
                tbx::ForeColor(tbx::redColor);
                tbx::FrameRect(&frame);
                // The colour is put back to black, so the red does not stay on for later drawing
                // in this port.
                tbx::ForeColor(tbx::blackColor);
            }
        }
        // The field leaves its right column to the bar beside it.
        EXPECT_EQ(Differing(*reference, MakeRect(pane.left, pane.top, pane.right - 1, pane.bottom)), 0);
        if (c.frameRow >= 0) {
            // A point on the frame's top line, 10 pixels in from the pane's edge. It is judged by
            // its red and green parts, without the reference, so a frame missing from both
            // pictures could not pass.
            const std::uint32_t red = At(pane.left + 10, pane.top + 4 + 28 * c.frameRow);
            EXPECT_GT(red >> 16, 0xC0u);
            EXPECT_LT((red >> 8) & 0xFF, 0x40u);
        }
        // Nothing of the list reaches the control's band below it.
        int inside = 0, outside = 0;
        CountChanged(l.scriptBand, &inside, &outside);
        EXPECT_EQ(inside, 0);
    }
}

TEST_F(CommandEditorTest, AResizedWindowGetsAnOffscreenOfItsNewSize) {
    ASSERT_EQ(lv6::LoadBackdropPicturesFrom(InterfaceFolder()), 2);
    MakeWindow(600, 400);
    Edit(0);
    DrawWhole();
    Resize(700, 460);
    DrawWhole();
    EXPECT_EQ(CommandEditor().offscreenBounds, MakeRect(0, 0, 700, 460));
    // The pixels are copied row by row, pixel (h, v) at v * 700 + h, because the next MakeWindow
    // destroys the port they are read from.
    std::vector<std::uint32_t> resized;
    for (int v = 0; v < 460; ++v)
        for (int h = 0; h < 700; ++h) resized.push_back(At(h, v));
    // The same as a window opened at that size.
    lv6::ResetCommandEditor();
    MakeWindow(700, 460);
    Edit(0);
    DrawWhole();
    int differing = 0;
    for (int v = 0; v < 460; ++v)
        for (int h = 0; h < 700; ++h) differing += resized[static_cast<std::size_t>(v * 700 + h)] != At(h, v);
    EXPECT_EQ(differing, 0);
}

// The window keeps its size between the two drawings, so only the change of the picture in slot 0
// can tell the editor that its stretched copy is out of date.
TEST_F(CommandEditorTest, ANewBackdropPictureReplacesTheOneStretchedBefore) {
    ASSERT_EQ(lv6::LoadBackdropPicturesFrom(InterfaceFolder()), 2);
    MakeWindow(600, 400);
    Edit(0);
    DrawWhole();
    auto shipped = Reference();
    EXPECT_EQ(Differing(*shipped, MakeRect(0, 100, 5, 400)), 0);
    lv6::Offscreen plain;
    // One flat colour, so every place of the stretched picture has the same known value, however
    // the stretching picks its pixels.
    ASSERT_TRUE(lv6::NewOffscreen(plain, MakeRect(0, 0, 2, 2), 32));
    tbx::FillPixMap(plain.pixMap(), 0xFF336699);
    // The slot's old picture is held here while the new one takes its place, and it is disposed
    // only after the last drawing.
    lv6::Offscreen before = lv6::BackdropPictures[0];
    lv6::BackdropPictures[0] = plain;
    DrawWhole();
    // Left of the content box only the background shows.
    for (int v = 100; v < 400; v += 50) EXPECT_EQ(At(2, v), 0x336699u) << v;
    lv6::DisposeOffscreen(before);
}

// The failure is remembered, so a window repainted often does not put up a message at each
// drawing. The second drawing at the same size adds none; the new size brings a new try, which
// clears the failure.
TEST_F(CommandEditorTest, AnOffscreenThatCannotBeMadeIsTriedAgainOnlyAtANewSize) {
    CountingUser user;
    tbx::ScopedUserBackend installed(user);
    // A height of 0 makes an offscreen of the window's size impossible, which is the failure
    // wanted here.
    MakeWindow(600, 0);
    Edit(0);
    DrawWhole();
    DrawWhole();
    EXPECT_EQ(user.messages, 1);
    EXPECT_TRUE(CommandEditor().offscreenFailed);
    EXPECT_FALSE(CommandEditor().offscreen);
    Resize(600, 400);
    DrawWhole();
    // Still the one message from before: the try that succeeds shows none.
    EXPECT_EQ(user.messages, 1);
    EXPECT_FALSE(CommandEditor().offscreenFailed);
    ASSERT_TRUE(CommandEditor().offscreen);
    int inside = 0, outside = 0;
    CountChanged(Whole(), &inside, &outside);
    EXPECT_EQ(inside, 600 * 400);
}

TEST_F(CommandEditorTest, ABarsCallbackRepaintsWhatItScrollsAndNothingElse) {
    ASSERT_TRUE(lv6::LoadHelpText(HelpWithTopics(20)));
    lv6::ChooseHelpTopic(0);
    MakeWindow(600, 400);
    MakeBars();
    AddListRecords(10, 1);
    Edit(16);
    ShowPanes(true, true);
    DrawWhole();
    // A copy and not a reference, so the areas compared below stay those of the first drawing even
    // if a callback lays the editor out again.
    const lv6::CommandEditorLayout l = CommandEditorRects();
    // The list's area takes in its bar, since the pane and the bar beside it may both be
    // repainted.
    const Rect list = MakeRect(l.listPane.left, l.listPane.top, l.listBar.right, l.listPane.bottom);
    const struct {
        const char* what;
        std::int16_t bar;
        Rect area;
    } cases[] = {
        {"list bar", CommandEditor().listBar, list},
        {"topic bar", CommandEditor().topicBar, l.topicList},
        {"help text bar", CommandEditor().helpTextBar, l.helpTextPane},
        {"another bar", 77, Rect{}},
        {"no bar", -1, Rect{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each callback starts from a window that is all marker, so the count shows that
        // callback's painting alone. For the last two ids the area is empty: any pixel changed
        // then counts as outside and fails the case.
        FillWindow();
        lv6::ScrollCommandEditor(c.bar);
        int inside = 0, outside = 0;
        CountChanged(c.area, &inside, &outside);
        EXPECT_EQ(outside, 0);
        if (!tbx::EmptyRect(c.area)) {
            // Asks for more than ten changed pixels a row on average, so a repaint of a mere edge
            // line does not pass.
            EXPECT_GT(inside, Height(c.area) * 10);
        }
    }
}

// --- The editor's icons -------------------------------------------------------------

TEST_F(CommandEditorTest, TheEditorsIconsEachHaveAMarkOfTheirOwn) {
    // The numbers are cells of the icon sheet, which is read below as 20 times 13 cells, 0 to 259.
    const std::vector<int> ours = {60,  99,  100, 102, 103, 118, 119, 145, 160, 161,
                                   162, 163, 164, 165, 166, 172, 176, 177, 246};
    // Each icon's white strokes, every cell of the sheet.
    std::vector<std::string> marks;
    // A mark is a string with one character a pixel, row by row: # for pure white and . for any
    // other colour. Two icons that differ only in the colours around the same white strokes
    // therefore count as equal.
    for (int n = 0; n < 20 * 13; ++n) {
        const Rect cell = lv6::SkinIconCell(static_cast<std::int16_t>(n));
        std::string mark;
        for (int v = cell.top; v < cell.bottom; ++v)
            for (int h = cell.left; h < cell.right; ++h)
                mark += (tbx::ReadPixel(lv6::Interface.icons.pixMap(), h, v) & 0xFFFFFF) == 0xFFFFFF ? '#' : '.';
        marks.push_back(mark);
    }
    // Only the listed icons must be unlike every other cell; two cells that are both off the list
    // may share a mark.
    for (const int n : ours)
        for (int m = 0; m < static_cast<int>(marks.size()); ++m)
            if (m != n) {
                EXPECT_NE(marks[static_cast<std::size_t>(n)], marks[static_cast<std::size_t>(m)]) << n << " and " << m;
            }
}

}  // namespace
}  // namespace command_editor_test
