// The tip window in the editing frame over model host windows, on the fake
// clock: it opens at its place pulled onto the screen and lays itself out
// at its first paint; a tip repaints only when it changes other than in
// case or accents, unless forced or only redrawn; a blink shows the red
// frame twice, each state on the screen as it is drawn; a tip keeps at
// most 255 characters; nothing happens without the window.
#include "editor_reset.h"
#include "player/authoring/palette/tip_window.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/interface_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/text_ops.h"
#include "player/shell/editor_frame.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/temp_dir.h"

namespace tip_window_test {
namespace {

using lv6::PlayerSettings;
using lv6::TipWindow;
using tbx::MakeRect;
using tbx::Rect;
namespace settings = lv6::settings;

constexpr std::uint32_t kMarker = 0xFF7F007F;
// The place the test gives the tip: on the fake user's screen (1024 × 740).
const Rect kPlace = MakeRect(700, 500, 951, 586);

// A window system that notes what is put on the screen at once: the tick
// it happened at and the pixels of the window's port at a few places.
class ScreenRecorder final : public tbx::HostBackend {
public:
    struct Shown {
        std::int64_t tick;
        std::uint32_t corner;  // (0, 0): under the 2-pixel frame
        std::uint32_t inner;   // (1, 1): the frame's inner pixel
        std::uint32_t inside;  // (2, 2): just inside the frame
        std::uint32_t box;     // the text box's bottom-right pixel
    };
    explicit ScreenRecorder(tbx::FakeClock& clock) : clock_(clock) {}
    void WindowCreated(tbx::HWND) override {}
    void WindowDestroyed(tbx::HWND) override {}
    void WindowChanged(tbx::HWND) override {}
    void ShowPixels(tbx::HWND, const Rect&) override {}
    void ShowPixelsNow(tbx::HWND window, const Rect&) override {
        const tbx::PixMap* p = tbx::GetNativeWindowPort(window)->pixMap;
        shown.push_back({clock_.MonotonicMilliseconds() * 60 / 1000, tbx::ReadPixel(p, 0, 0), tbx::ReadPixel(p, 1, 1),
                         tbx::ReadPixel(p, 2, 2), tbx::ReadPixel(p, boxCorner.h, boxCorner.v)});
    }
    void PumpEvents(int) override {}

    tbx::Point boxCorner{};
    std::vector<Shown> shown;

private:
    tbx::FakeClock& clock_;
};

std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

std::string Text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        editorfix::ResetEditor();
        savedPlace_ = PlayerSettings.Get(settings::WindowRects, 8);
        tbx::SetHostBackend(&screen);
        ASSERT_TRUE(lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt"));
        ASSERT_TRUE(lv6::LoadThemeColors(drawfix::WritePicture(
            dir, "TeskThemeColors.pct", lv6::kThemeColorCount * lv6::kThemeCell, lv6::kThemeCell,
            [](int x, int) { return drawfix::ThemeFixtureColor(x / lv6::kThemeCell); })));
        PlayerSettings.Set(settings::WindowRects, kPlace, 8);
        ASSERT_TRUE(frame.Open("Frame", MakeRect(0, 0, 1024, 740), {}, nullptr));
        lv6::SetEditorWindows(&frame);
    }
    void TearDown() override {
        tbx::SetPort(nullptr);
        lv6::SetEditorWindows(nullptr);
        frame.Close();
        editorfix::ResetEditor();
        tbx::SetHostBackend(nullptr);
        lv6::UnloadInterfaceResources();
        lv6::UnloadMessageTable();
        PlayerSettings.Set(settings::WindowRects, savedPlace_, 8);
    }

    // Opens the window and notes where its text box ends.
    void Open() {
        lv6::OpenTipWindow();
        ASSERT_TRUE(lv6::TipWindowIsOpen());
        ASSERT_NE(TipWindow().window, nullptr);
        const Rect b = Bounds();
        screen.boxCorner = tbx::Point{static_cast<std::int16_t>(b.bottom - 7), static_cast<std::int16_t>(b.right - 7)};
    }
    static tbx::HWND Handle() { return lv6::EditorFrame::HandleOf(TipWindow().handle); }
    static Rect Bounds() { return TipWindow().window->portRect; }
    static std::uint32_t At(int h, int v) { return tbx::ReadPixel(TipWindow().window->pixMap, h, v); }
    static void Mark() { tbx::FillPixMap(TipWindow().window->pixMap, kMarker); }
    // The tip's background, at the text box's bottom-right pixel, where
    // no short tip reaches: the tip was drawn.
    bool Repainted() const { return At(screen.boxCorner.h, screen.boxCorner.v) == Background(); }
    static std::uint32_t Background() { return Opaque(drawfix::ThemeFixtureColor(36)); }
    static void SetTip(const char* text) { lv6::ShowHintText(false, -1, -1, text, false, true); }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    tbx::ScopedTestFont font;
    ScreenRecorder screen{clock};
    lv6test::TempDir dir;
    lv6::EditorFrame frame;

private:
    Rect savedPlace_{};
};

TEST_F(TipWindowTest, NothingHappensWithoutTheWindow) {
    // A window system that makes no window: none is kept, nothing is open.
    lv6::SetEditorWindows(nullptr);
    lv6::OpenTipWindow();
    EXPECT_FALSE(lv6::TipWindowIsOpen());
    EXPECT_EQ(TipWindow().handle, 0u);
    lv6::SetEditorWindows(&frame);

    tbx::ScopedGWorld other(MakeRect(0, 0, 8, 8), 32);
    tbx::ScopedPort keep(other.get());
    lv6::ShowHintText(true, -1, -1, "Next screen", false, true);
    lv6::RedrawTipWindow(MakeRect(0, 0, 100, 100));
    lv6::LayoutTipWindow(nullptr);
    EXPECT_STREQ(lv6::TipText(), "");
    EXPECT_EQ(tbx::GetPort(), other.get());
    EXPECT_TRUE(tbx::EmptyRect(TipWindow().textRect));
    EXPECT_TRUE(screen.shown.empty());
    EXPECT_EQ(clock.waitCount(), 0);
}

TEST_F(TipWindowTest, OpensAtItsPlaceAndLaysItselfOutAtItsFirstPaint) {
    // The default place hangs 26 pixels below the screen: it is pulled up.
    PlayerSettings.Set(settings::WindowRects, MakeRect(773, 680, 1024, 766), 8);
    Open();
    const tbx::HWND window = Handle();
    EXPECT_EQ(tbx::HostWindowClassName(window), lv6::kTipWindowClassName);
    EXPECT_EQ(tbx::HostWindowTitle(window), "Tip window");
    EXPECT_TRUE(tbx::HostWindowExStyle(window) & tbx::WS_EX_TOOLWINDOW);
    EXPECT_TRUE(tbx::IsHostWindowVisible(window));
    const Rect outer = tbx::GetHostWindowRect(window);
    EXPECT_EQ(Text(outer), "773,654,1024,740");

    const Rect bounds = Bounds();
    EXPECT_EQ(Text(TipWindow().frameRect), Text(bounds));
    Rect text = bounds;
    tbx::InsetRect(&text, 2, 2);
    EXPECT_EQ(Text(TipWindow().textRect), Text(text));
    // The whole window in the background (the empty tip draws nothing).
    EXPECT_EQ(At(0, 0), Background());
    EXPECT_EQ(At(bounds.right - 1, bounds.bottom - 1), Background());
}

TEST_F(TipWindowTest, BeforeItsFirstLayoutATipDrawsNothing) {
    Open();
    TipWindow().textRect = Rect{};
    Mark();
    lv6::ShowHintText(false, -1, -1, "Next screen", false, true);
    EXPECT_STREQ(lv6::TipText(), "Next screen");
    const Rect b = Bounds();
    for (int v = b.top; v < b.bottom; ++v)
        for (int h = b.left; h < b.right; ++h) ASSERT_EQ(At(h, v), kMarker) << h << ", " << v;
}

TEST_F(TipWindowTest, OpenedAgainItShowsTheSameWindowAndClosedItHidesKeepingItsTip) {
    Open();
    const lv6::EditorWindow first = TipWindow().handle;
    lv6::CloseTipWindow();
    EXPECT_FALSE(lv6::TipWindowIsOpen());
    EXPECT_FALSE(tbx::IsHostWindowVisible(Handle()));
    // Hidden, it still takes the tips set meanwhile.
    SetTip("Zoom");
    EXPECT_STREQ(lv6::TipText(), "Zoom");
    lv6::OpenTipWindow();
    EXPECT_TRUE(lv6::TipWindowIsOpen());
    EXPECT_EQ(TipWindow().handle, first);
    EXPECT_TRUE(tbx::IsHostWindowVisible(Handle()));
    lv6::OpenTipWindow();
    EXPECT_EQ(TipWindow().handle, first);

    // The close box hides it too.
    tbx::SendHostMessage(Handle(), tbx::WM_CLOSE, 0, 0);
    EXPECT_FALSE(lv6::TipWindowIsOpen());
    EXPECT_TRUE(tbx::IsHostWindow(Handle()));

    // Gone with the frame: no window, and the tips do nothing.
    frame.Close();
    EXPECT_EQ(TipWindow().window, nullptr);
    EXPECT_FALSE(lv6::TipWindowIsOpen());
    lv6::ShowHintText(false, -1, -1, "Next screen", false, false);
    EXPECT_STREQ(lv6::TipText(), "Zoom");
}

TEST_F(TipWindowTest, APaintRedrawsTheTipWithinItsArea) {
    Open();
    SetTip("Next screen");
    Mark();
    const Rect area = MakeRect(0, 0, 20, 20);
    tbx::InvalidateHostRect(Handle(), &area, false);
    tbx::UpdateHostWindow(Handle());
    EXPECT_EQ(At(1, 1), Background());
    EXPECT_EQ(At(19, 19), Background());
    EXPECT_EQ(At(20, 20), kMarker);
    EXPECT_FALSE(Repainted());

    // A redraw of a small area leaves the clip open again: the next tip
    // draws whole.
    lv6::RedrawTipWindow(area);
    lv6::ShowHintText(false, -1, -1, "Previous screen", false, false);
    EXPECT_TRUE(Repainted());
}

TEST_F(TipWindowTest, TheTipWrapsInTheTextRectangleInsetByFour) {
    Open();
    Mark();
    SetTip("Next screen: shows the screen after this one in the screen order, dimmed on the last screen.");
    const Rect b = Bounds();
    const Rect box = MakeRect(b.left + 6, b.top + 6, b.right - 6, b.bottom - 6);
    // Only the box is drawn, on the tip's background.
    EXPECT_EQ(At(box.left - 1, box.top + 5), kMarker);
    EXPECT_EQ(At(box.right, box.top + 5), kMarker);
    EXPECT_EQ(At(box.left + 5, box.top - 1), kMarker);
    EXPECT_EQ(At(box.right - 1, box.top), Background());
    // Glyphs on the first line and, wrapped, on the second.
    const auto inked = [&](int top, int bottom) {
        int n = 0;
        for (int v = top; v < bottom; ++v)
            for (int h = box.left; h < box.right; ++h) n += At(h, v) != Background();
        return n;
    };
    const int lineHeight = 11;
    EXPECT_GT(inked(box.top, box.top + lineHeight), 20);
    EXPECT_GT(inked(box.top + lineHeight, box.top + 2 * lineHeight), 20);
}

struct EdgeCase {
    const char* name;
    const char* before;
    std::int16_t list;
    std::int16_t entry;
    const char* text;
    bool redrawOnly;
    bool force;
    // nullptr: the message table's text of list and entry.
    const char* after;
    bool repainted;
};

TEST_F(TipWindowTest, RepaintsOnlyWhatChangesBeyondCaseAndAccents) {
    Open();
    const std::string entry2 = lv6::GetMessageText(2, lv6::kHintList);
    ASSERT_FALSE(entry2.empty());
    std::string entry2Upper = entry2;
    lv6::FoldUpperCase(entry2Upper);
    const EdgeCase cases[] = {
        {"case only", "Next screen", -1, -1, "NEXT SCREEN", false, false, "NEXT SCREEN", false},
        {"accents only", "ecran suivant", -1, -1, "\xE9" "cran suivant", false, false, "\xE9" "cran suivant", false},
        {"another text", "Next screen", -1, -1, "Previous screen", false, false, "Previous screen", true},
        {"forced, the same", "Next screen", -1, -1, "Next screen", false, true, "Next screen", true},
        {"redraw only, another text", "Next screen", -1, -1, "Zoom", true, false, "Next screen", true},
        {"redraw only, a table entry", "Next screen", lv6::kHintList, lv6::kHintZoomBox, "", true, false, "Next screen",
         true},
        {"emptied", "Next screen", -1, -1, "", false, false, "", true},
        {"empty again", "", -1, -1, "", false, false, "", false},
        {"a table entry", "", lv6::kHintList, lv6::kHintNextScreen, "", false, false, nullptr, true},
        {"the same entry in capitals", entry2Upper.c_str(), lv6::kHintList, lv6::kHintNextScreen, "", false, false,
         nullptr, false},
        // A text given decides sameness; the table still gives the tip.
        {"a text with an entry", "Zoom", lv6::kHintList, lv6::kHintNextScreen, "ZOOM", false, false, nullptr, false},
    };
    tbx::ScopedGWorld other(MakeRect(0, 0, 8, 8), 32);
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTip(c.before);
        ASSERT_STREQ(lv6::TipText(), c.before);
        Mark();
        tbx::ScopedPort keep(other.get());
        tbx::BackColor(tbx::blackColor);
        lv6::ShowHintText(false, c.list, c.entry, c.text, c.redrawOnly, c.force);
        EXPECT_STREQ(lv6::TipText(), c.after ? c.after : entry2.c_str());
        EXPECT_EQ(Repainted(), c.repainted);
        // The caller's port is current again, with a white back colour.
        EXPECT_EQ(tbx::GetPort(), other.get());
        tbx::RGBColor back;
        tbx::GetBackColor(&back);
        EXPECT_EQ(back.red & back.green & back.blue, 0xFFFF);
    }
    EXPECT_TRUE(screen.shown.empty());
}

TEST_F(TipWindowTest, ABlinkShowsTheRedFrameTwiceInEightyTicks) {
    std::uint32_t red = 0;
    {
        tbx::ScopedGWorld probe(MakeRect(0, 0, 1, 1), 32);
        tbx::ScopedPort use(probe.get());
        tbx::ForeColor(tbx::redColor);
        const Rect all = MakeRect(0, 0, 1, 1);
        tbx::PaintRect(&all);
        red = tbx::ReadPixel(probe.pixels(), 0, 0);
    }
    Open();
    SetTip("Next screen");
    Mark();
    const std::int64_t start = clock.MonotonicMilliseconds() * 60 / 1000;
    // The same tip but for case: step 6 leaves it; the blinks redraw it.
    lv6::ShowHintText(true, -1, -1, "NEXT screen", false, false);
    EXPECT_STREQ(lv6::TipText(), "NEXT screen");
    EXPECT_EQ(clock.MonotonicMilliseconds() * 60 / 1000 - start, 80);
    const std::uint32_t bg = Background();
    const ScreenRecorder::Shown expected[] = {
        {0, red, red, kMarker, kMarker},
        {20, bg, bg, bg, bg},
        {40, red, red, bg, bg},
        {60, bg, bg, bg, bg},
    };
    ASSERT_EQ(screen.shown.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ScreenRecorder::Shown& s = screen.shown[k];
        EXPECT_EQ(s.tick - start, expected[k].tick);
        EXPECT_EQ(s.corner, expected[k].corner);
        EXPECT_EQ(s.inner, expected[k].inner);
        EXPECT_EQ(s.inside, expected[k].inside);
        EXPECT_EQ(s.box, expected[k].box);
    }
    // The pen is back to normal: the next frame drawn is one pixel wide.
    tbx::SetPort(TipWindow().window);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 1);
}

TEST_F(TipWindowTest, ATipKeepsAtMost255Characters) {
    Open();
    std::string text(300, 'a');
    text[254] = 'b';
    text[255] = 'c';
    SetTip(text.c_str());
    EXPECT_EQ(std::strlen(lv6::TipText()), 255u);
    EXPECT_EQ(std::string(lv6::TipText()), text.substr(0, 255));
    EXPECT_EQ(lv6::TipText()[254], 'b');
}

}  // namespace
}  // namespace tip_window_test
