/*
 * Checks the load progress window, the load progress dialog and the building of window shapes from
 * pictures by reading back pixels, regions and host window state, with a scripted user and a fake
 * clock in place of the real ones. A fixture writes a two-look picture into a temporary data
 * folder, registers the window class and notes how many off-screen worlds are alive. The tests
 * then show, step and close the displays and compare against that count to find leaked pictures.
 * The step and style travel through the shared player settings, so they have to be set before a
 * draw. Later tests run the same displays beneath a queue of posted input and through the packed
 * scenario reader's shell hooks.
 */
#include "player/shell/load_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/window_skin_settings.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/scenario_fixture.h"
#include "support/player/scenario_writer.h"

namespace load_progress_test {
namespace {

using namespace lv6;

constexpr std::uint32_t kBlue = 0x0000FF;  // the empty look
constexpr std::uint32_t kRed = 0xFF0000;   // the full look
// Key components are 16 bits wide, so 65535 stands for the byte 0xFF. This colour and kKeyPixel
// have to stay in step, or the corner would no longer be cut from the window's shape.
constexpr RGBColor kKeyColor{65535, 0, 65535};
constexpr std::uint32_t kKeyPixel = 0xFFFF00FF;
// The full look's top rows are transparent: the empty look shows there.
constexpr int kClearRows = 10;
// The empty look's top-left corner is the key colour.
constexpr int kKeyCorner = 10;

// Drops the alpha byte, so that what a window port holds there cannot upset a comparison with the
// plain 0xRRGGBB constants.
std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

// A 32-bit picture painted by a function of (x, y) giving 0xAARRGGBB.
void Paint(tbx::PixMap* pixels, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    // Coordinates run from 0, so the picture's bounds must start at the origin. A picture placed
    // elsewhere is painted by hand, as the last test does.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tbx::WritePixel(pixels, x, y, colour(x, y));
}

// Gives each test a fresh window system, a known key colour and a scenario path inside a temporary
// folder, beside which the progress picture is looked for. Tests that want a window write the
// picture themselves, so a missing or broken picture can be tested with the same fixture.
class LoadProgressTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        // Resetting the windows also drops their registered classes. Without it the registration
        // at the end of SetUp would return -1 from the second test on.
        tbx::ResetHostWindows();
        ResetLoadProgress();
        savedKey_ = Interface.theme[8];
        Interface.theme[8] = kKeyColor;
        TheScenario.FilePath = tbx::NativePathFromHost(dir.Write("show.lvp", "scenario"));
        // Counted after ResetLoadProgress, so pictures left over from an earlier test are not
        // taken into the baseline.
        baselineWorlds_ = tbx::LiveGWorldCount();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the class.
        ASSERT_EQ(RegisterProgressWindowClass(), 0);
    }
    void TearDown() override {
        ResetLoadProgress();
        tbx::ResetHostWindows();
        // A test may have installed a shell that lived on its own stack. It is gone by now, so the
        // pointer to it has to be cleared.
        SetPlayerShell(nullptr);
        // Tests also make local off-screen worlds the current port, and those have ended with the
        // test body.
        tbx::SetPort(nullptr);
        Interface.theme[8] = savedKey_;
        TheScenario.FilePath.clear();
        lv6test::ScenarioTest::TearDown();
    }

    // The progress picture of the data folder: rows 0-199 the empty look
    // (blue, its top-left corner the key colour), rows 200-399 the full
    // look (red, its first rows transparent).
    void WriteProgressPicture(const std::string& relative = "Data/p_rogress_bar.png", int width = 300) {
        // Two looks of 200 rows each are stacked in one picture, hence the height of 400 for a
        // window 200 high.
        tbx::ScopedGWorld world(tbx::MakeRect(0, 0, width, 400), 32);
        Paint(world.pixels(), width, 400, [](int x, int y) -> std::uint32_t {
            if (y < 200) return x < kKeyCorner && y < kKeyCorner ? kKeyPixel : 0xFF000000u | kBlue;
            // The transparent rows still carry red in their colour bytes. A draw that ignored
            // alpha would show them red, which the blue checks on rows 5 and 9 would catch.
            return y < 200 + kClearRows ? 0x00FF0000u : 0xFF000000u | kRed;
        });
        dir.MakeFolder("Data");
        ASSERT_EQ(tbx::WriteImageFile(world.pixels(), tbx::MakeRect(0, 0, width, 400), dir / relative,
                                      tbx::ImageFileFormat::Png),
                  tbx::noErr);
    }

    // Gives null when the window has no port. The pixel readers below pass the result straight on,
    // so a test asserts that the window exists before it reads.
    static tbx::PixMap* WindowPixels() {
        const tbx::GrafPtr port = tbx::GetNativeWindowPort(ProgressWindow());
        return port ? port->pixMap : nullptr;
    }
    static std::uint32_t WindowPixel(int h, int v) { return Rgb(tbx::ReadPixel(WindowPixels(), h, v)); }
    // Columns of the full look from the left edge on that row.
    static int RedColumns(int row) {
        // Counts an unbroken run from x = 0, so a gap in the bar shortens the result. The bound of
        // 300 is the picture's width and stops the walk when the bar is full. Rows 0 to 9 are of
        // no use here, since the full look is transparent there.
        int n = 0;
        while (n < 300 && WindowPixel(n, row) == kRed) ++n;
        return n;
    }
    static int RedRowsFromBottom(int column) {
        // Walks up from row 199, the window's last. Even a full bar gives 190 and not 200, because
        // the top ten rows of the full look let the blue through.
        int n = 0;
        while (n < 200 && WindowPixel(column, 199 - n) == kRed) ++n;
        return n;
    }
    // DrawProgressWindow takes no arguments and reads both values from the player settings, as
    // 16-bit numbers. It may also be called with no window open, and several tests rely on that
    // drawing nothing.
    static void DrawAtStep(int step, int style) {
        PlayerSettings.Set(settings::ProgressCounter, static_cast<std::int16_t>(step));
        PlayerSettings.Set(settings::ProgressStyle, static_cast<std::int16_t>(style));
        DrawProgressWindow();
    }

    // Each installer refers to the object declared before it. Members are destroyed in reverse
    // order, so the installer goes first and never outlives what it points to; keep the pairs in
    // this order.
    tbx::FakeClock clock;
    tbx::ScopedClock installedClock{clock};
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser{user};
    int baselineWorlds_ = 0;

private:
    // The key colour lives in the shared interface resources, so the value found at SetUp is put
    // back for whatever runs next.
    RGBColor savedKey_;
};

// --- The full look's part ------------------------------------------------------

TEST(ProgressParts, ColumnsAndRowsOfAStep) {
    struct Case {
        int width, step, columns;
    };
    // The columns are width * step / 17, truncated: 300 * 9 / 17 = 158.8 gives 158, and 150 * 9 /
    // 17 = 79.4 gives 79. Step 18 is held at the full width, and a width of zero gives zero.
    const Case columns[] = {{300, 0, 0},    {300, 1, 17},   {300, 9, 158}, {300, 16, 282},
                            {300, 17, 300}, {300, 18, 300}, {150, 9, 79},  {0, 9, 0}};
    for (const Case& c : columns) EXPECT_EQ(ProgressColumns(c.width, c.step), c.columns) << c.width << " " << c.step;
    EXPECT_EQ(ProgressRows(0), 0);
    // Rows follow the same rule over a height of 200: 200 / 17 = 11.8 gives 11, and 200 * 9 / 17 =
    // 105.9 gives 105.
    EXPECT_EQ(ProgressRows(1), 11);
    EXPECT_EQ(ProgressRows(9), 105);
    EXPECT_EQ(ProgressRows(17), 200);
}

TEST_F(LoadProgressTest, HorizontalBarFillsTheColumnsOfTheStepOverTheEmptyLook) {
    WriteProgressPicture();
    ShowProgressWindow();
    ASSERT_NE(ProgressWindow(), nullptr);
    // The steps are out of order on purpose. Going from 17 back to 1 shows that a draw puts the
    // empty look back and does not just add to the bar.
    for (const int step : {0, 9, 17, 1}) {
        DrawAtStep(step, 0);
        const int expected = ProgressColumns(300, step);
        EXPECT_EQ(RedColumns(100), expected) << step;
        EXPECT_EQ(RedColumns(199), expected) << step;
        // At step 17 the bar takes all 300 columns, so there is no column to its right to look at.
        if (expected < 300) {
            EXPECT_EQ(WindowPixel(expected, 100), kBlue) << step;
        }
        // The full look's transparent rows blend to the empty look.
        EXPECT_EQ(WindowPixel(kKeyCorner, kClearRows - 1), kBlue) << step;
        // Column 150 lies inside the bar at steps 9 and 17 (158 and 300 columns), so there the
        // blue comes through the transparent rows and not from beside the bar.
        EXPECT_EQ(WindowPixel(150, 5), kBlue) << step;
    }
}

TEST_F(LoadProgressTest, VerticalBarFillsTheBottomRowsOfTheStep) {
    WriteProgressPicture();
    ShowProgressWindow();
    ASSERT_NE(ProgressWindow(), nullptr);
    // Style 0 fills from the left; 1, -1 and 2 all have to fill from the bottom.
    for (const int style : {1, -1}) {
        DrawAtStep(1, style);
        for (const int column : {0, 150, 299}) {
            EXPECT_EQ(RedRowsFromBottom(column), 11) << style << " " << column;
            // Eleven rows from the bottom are rows 199 down to 189, so row 188 is the first that
            // still shows the empty look.
            EXPECT_EQ(WindowPixel(column, 188), kBlue) << style << " " << column;
        }
    }
    DrawAtStep(17, 2);
    // Step 17 covers all 200 rows, but the top ten of them are transparent, which leaves 190 red.
    EXPECT_EQ(RedRowsFromBottom(40), 200 - kClearRows);
    EXPECT_EQ(WindowPixel(40, 0), kBlue);
    DrawAtStep(0, 2);
    EXPECT_EQ(RedRowsFromBottom(40), 0);
}

TEST_F(LoadProgressTest, WindowIsCentredOnTheScreenCutToThePictureAndPaintedWhenShown) {
    struct Case {
        int screenWidth, screenHeight, left, top;
    };
    // Halves are truncated toward zero, below zero too.
    const Case cases[] = {{1024, 768, 362, 284}, {1001, 701, 350, 250}, {199, 99, -50, -50}};
    for (const Case& c : cases) {
        // The progress window is centred by the screen's full size; the dialog's test further down
        // sets the client size instead.
        user.screen.width = c.screenWidth;
        user.screen.height = c.screenHeight;
        WriteProgressPicture();
        // The show paints at once from the current step, so a step left in the settings would turn
        // the middle pixel red.
        PlayerSettings.Set(settings::ProgressCounter, std::int16_t{0});
        ShowProgressWindow();
        const tbx::HWND window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(tbx::GetHostWindowRect(window), tbx::MakeRect(c.left, c.top, c.left + 300, c.top + 200));
        EXPECT_EQ(tbx::HostWindowStyle(window) & tbx::WS_POPUP, tbx::WS_POPUP);
        EXPECT_EQ(tbx::HostWindowTitle(window), "");
        EXPECT_TRUE(tbx::IsHostWindowVisible(window));

        // The key-coloured corner of the empty look is cut away; the
        // full look's rows play no part.
        const tbx::RgnHandle shape = tbx::NewRgn();
        // Points are given as vertical, then horizontal. Point{199, 299} is therefore the bottom
        // right pixel of the 300 by 200 window.
        tbx::GetHostWindowRegion(window, shape);
        EXPECT_FALSE(tbx::PtInRgn(tbx::Point{0, 0}, shape));
        EXPECT_FALSE(tbx::PtInRgn(tbx::Point{kKeyCorner - 1, kKeyCorner - 1}, shape));
        EXPECT_TRUE(tbx::PtInRgn(tbx::Point{0, kKeyCorner}, shape));
        EXPECT_TRUE(tbx::PtInRgn(tbx::Point{199, 299}, shape));
        // Only one corner is cut away, so the bounds still span the whole window. Bounds reaching
        // row 400 would mean that the full look had been taken into the shape.
        EXPECT_EQ(tbx::RegionBounds(shape), tbx::MakeRect(0, 0, 300, 200));
        tbx::DisposeRgn(shape);

        // Painted before the reading goes on.
        EXPECT_TRUE(tbx::EmptyRect(tbx::HostUpdateBounds(window)));
        EXPECT_EQ(WindowPixel(150, 100), kBlue);
        // Destroying the window and releasing the pictures are separate calls. Both are made so
        // that the next case loads and places everything anew.
        DestroyProgressWindow();
        ReleaseProgressPictures();
    }
}

TEST_F(LoadProgressTest, SecondShowWhileOpenDoesNothing) {
    WriteProgressPicture();
    ShowProgressWindow();
    const tbx::HWND window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    DrawAtStep(9, 0);
    const int worlds = tbx::LiveGWorldCount();

    ShowProgressWindow();
    EXPECT_EQ(ProgressWindow(), window);
    // An equal count shows that the second call did not load the pictures again.
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    // The bar still stands at step 9: 300 * 9 / 17 = 158.
    EXPECT_EQ(RedColumns(100), 158);
}

TEST_F(LoadProgressTest, NoWindowWithoutAPictureToShow) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The cases run in order within one folder and nothing is removed between them, so each one
    // builds on the files left by those before it.
    const Case cases[] = {
        {"no picture", [] {}},
        {"picture under another name", [this] { WriteProgressPicture("Data/progress_bar.png"); }},
        {"not a picture", [this] { dir.Write("Data/p_rogress_bar.png", "not a picture at all"); }},
        {"no scenario folder", [] { TheScenario.FilePath.clear(); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        ShowProgressWindow();
        EXPECT_EQ(ProgressWindow(), nullptr) << c.what;
        // Searches by class as well, which would find a window that had been created but not
        // recorded as the progress window.
        EXPECT_EQ(tbx::FindHostWindow("Vantiro_Base_MediaEditor", ""), nullptr) << c.what;
        EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_) << c.what;
        // The reader goes on stepping whether or not the window came up, so a draw without one has
        // to be harmless and put no box before the user.
        DrawAtStep(9, 0);
        EXPECT_TRUE(user.boxes.empty()) << c.what;
    }
}

TEST_F(LoadProgressTest, ClassRegistersOnceAndTheWindowNeedsIt) {
    // SetUp has already registered the class, so this second attempt is refused with -1.
    EXPECT_EQ(RegisterProgressWindowClass(), -1);
    tbx::ResetHostWindows();
    WriteProgressPicture();
    ShowProgressWindow();
    EXPECT_EQ(ProgressWindow(), nullptr);
    // The picture itself is good here, so when creating the window fails, whatever was loaded for
    // it has to be released again.
    EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_);
}

TEST_F(LoadProgressTest, ClosingTheWindowReleasesItsPicturesAndTheNextShowStartsAgain) {
    for (const std::uint32_t message : {tbx::WM_CLOSE, tbx::WM_QUERYENDSESSION}) {
        WriteProgressPicture();
        ShowProgressWindow();
        const tbx::HWND window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        DrawAtStep(5, 0);
        // A sent message is handled before the call returns, so the results can be checked on the
        // next lines. No release call follows: handling the message has to destroy the window and
        // free the pictures by itself.
        tbx::SendHostMessage(window, message, 0, 0);
        EXPECT_EQ(ProgressWindow(), nullptr) << message;
        EXPECT_FALSE(tbx::IsHostWindow(window)) << message;
        EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_) << message;
        // A step after the close draws nothing and makes nothing.
        DrawAtStep(6, 0);
        EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_) << message;
    }
    // The picture file is still in place from the loop, so this show has to load it again after
    // the release.
    ShowProgressWindow();
    ASSERT_NE(ProgressWindow(), nullptr);
    DrawAtStep(17, 0);
    EXPECT_EQ(RedColumns(100), 300);
    DestroyProgressWindow();
    ReleaseProgressPictures();
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_);
}

// --- The load progress dialog ------------------------------------------------

class LoadDialogTest : public LoadProgressTest {
protected:
    static tbx::PixMap* DialogPixels() {
        const tbx::GrafPtr port = tbx::GetNativeWindowPort(LoadProgressWindow());
        return port ? port->pixMap : nullptr;
    }
    static std::uint32_t DialogPixel(int h, int v) { return Rgb(tbx::ReadPixel(DialogPixels(), h, v)); }
    // Pixels darker than mid-grey inside a rectangle of the dialog.
    static int DarkPixels(const tbx::Rect& r) {
        // Right and bottom are exclusive, as in the rectangles of the toolbox.
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) {
                const std::uint32_t p = DialogPixel(h, v);
                // The three components are added and held against 3 * 128 = 384, so the test is on
                // their mean and a strongly coloured pixel can count as dark too.
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
            }
        return n;
    }
    // The bar's inside: 278 pixels from x = 11, on row 43.
    static constexpr int kBarLeft = 11;
    // Exclusive: the last pixel inside is x = 288 and the frame is at x = 289, so 289 - 11 = 278
    // pixels can be filled.
    static constexpr int kBarRight = 289;
    static constexpr int kBarRow = 43;
};

TEST_F(LoadDialogTest, AdvanceBeforeOpenDoesNothing) {
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, 10, 10), 32);
    // A port of the test's own is made current, so that any change of port by the calls below
    // would show.
    tbx::SetPort(world.get());
    EXPECT_FALSE(AdvanceLoadProgress(1, "Reading the file header.", "Opening file ..."));
    EXPECT_EQ(LoadProgressWindow(), nullptr);
    EXPECT_EQ(LoadProgressDone(), 0);
    EXPECT_EQ(tbx::GetPort(), world.get());
    // Closing what was never opened keeps the port too.
    CloseLoadProgress();
    EXPECT_EQ(tbx::GetPort(), world.get());
}

TEST_F(LoadDialogTest, DialogIsFittedIntoTheScreen) {
    struct Case {
        int screenWidth, screenHeight;
        tbx::Rect frame;
    };
    // A screen with room to spare leaves the dialog at 300 by 95: (1024 - 300) / 2 = 362 and (740
    // - 95) / 2 = 322. For 150 by 60 the width is the tighter limit, giving 150 by 47 with its top
    // at (60 - 47) / 2 = 6. For 600 by 50 the height is, giving 300 * 50 / 95 = 157 wide from (600
    // - 157) / 2 = 221.
    const Case cases[] = {
        {1024, 740, tbx::MakeRect(362, 322, 662, 417)},
        {300, 95, tbx::MakeRect(0, 0, 300, 95)},
        // Scaled by the smaller of the two ratios, then centred.
        {150, 60, tbx::MakeRect(0, 6, 150, 53)},
        {600, 50, tbx::MakeRect(221, 0, 378, 50)},
    };
    for (const Case& c : cases) {
        user.screen.clientWidth = c.screenWidth;
        user.screen.clientHeight = c.screenHeight;
        OpenLoadProgress(17);
        ASSERT_NE(LoadProgressWindow(), nullptr);
        EXPECT_EQ(tbx::GetHostWindowRect(LoadProgressWindow()), c.frame) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_TRUE(tbx::IsHostWindowVisible(LoadProgressWindow()));
        CloseLoadProgress();
        EXPECT_EQ(LoadProgressWindow(), nullptr);
    }
}

TEST_F(LoadDialogTest, OpenMakesTheDialogCurrentAndCloseGivesThePortBack) {
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, 10, 10), 32);
    tbx::SetPort(world.get());
    OpenLoadProgress(17);
    const tbx::HWND window = LoadProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tbx::GetPort(), tbx::GetNativeWindowPort(window));
    EXPECT_EQ(tbx::HostWindowExStyle(window) & tbx::WS_EX_TOPMOST, tbx::WS_EX_TOPMOST);

    // Advancing keeps whatever port the reader made current.
    tbx::SetPort(world.get());
    EXPECT_FALSE(AdvanceLoadProgress(1, "Reading the file header.", "Opening file ..."));
    EXPECT_EQ(tbx::GetPort(), world.get());
    // The dialog's port is made current again before the close. Otherwise the check after it would
    // pass even if the close gave nothing back.
    tbx::SetPort(tbx::GetNativeWindowPort(window));

    CloseLoadProgress();
    EXPECT_FALSE(tbx::IsHostWindow(window));
    EXPECT_EQ(tbx::GetPort(), world.get());
    // Closed: the step is not counted.
    EXPECT_FALSE(AdvanceLoadProgress(1, "after", "closed"));
    // The count outlives the dialog: it keeps the one step made while open and does not take in
    // the one after the close.
    EXPECT_EQ(LoadProgressDone(), 1);
    EXPECT_EQ(tbx::GetPort(), world.get());
}

TEST_F(LoadDialogTest, BarShowsTheStepsDoneOutOfTheTotal) {
    OpenLoadProgress(17);
    ASSERT_NE(LoadProgressWindow(), nullptr);
    // Read before the first step, so this is the colour of the unfilled bar, which later reads are
    // held against.
    const std::uint32_t track = DialogPixel(kBarLeft, kBarRow);
    EXPECT_EQ(DialogPixel(kBarRight - 1, kBarRow), track);
    EXPECT_EQ(DialogPixel(kBarLeft - 1, kBarRow), 0x000000u);  // the bar's frame

    EXPECT_FALSE(AdvanceLoadProgress(1, "Reading the file header.", "Opening file ..."));
    EXPECT_EQ(LoadProgressDone(), 1);
    // 278 × 1 / 17 = 16 pixels.
    const std::uint32_t fill = DialogPixel(kBarLeft, kBarRow);
    EXPECT_NE(fill, track);
    EXPECT_EQ(DialogPixel(kBarLeft + 15, kBarRow), fill);
    // Sixteen filled pixels are offsets 0 to 15, so offset 16 is the first unfilled one. The same
    // holds for 129 and 130 below.
    EXPECT_EQ(DialogPixel(kBarLeft + 16, kBarRow), track);

    AdvanceLoadProgress(7, "Reading the lists.", "Opening file ...");
    EXPECT_EQ(LoadProgressDone(), 8);
    EXPECT_EQ(DialogPixel(kBarLeft + 129, kBarRow), fill);  // 278 × 8 / 17 = 130
    EXPECT_EQ(DialogPixel(kBarLeft + 130, kBarRow), track);

    AdvanceLoadProgress(9, "Done.", "Opening file ...");
    EXPECT_EQ(DialogPixel(kBarRight - 1, kBarRow), fill);
    // Past the total the bar stays full.
    AdvanceLoadProgress(3, "Done.", "Opening file ...");
    // The count itself is not held at the total: 1 + 7 + 9 + 3 = 20 of 17. It is the drawn width
    // that is limited.
    EXPECT_EQ(LoadProgressDone(), 20);
    EXPECT_EQ(DialogPixel(kBarRight - 1, kBarRow), fill);
    // An overfull bar must not run over its frame, which stays black at x = 289.
    EXPECT_EQ(DialogPixel(kBarRight, kBarRow), 0x000000u);
}

// A step is drawn outside a paint: the window shows it at once, not when
// the window system next asks for a paint, which a load seldom lets come.
TEST_F(LoadDialogTest, EachStepIsShownAsSoonAsItIsDrawn) {
    struct Shows final : tbx::HostBackend {
        std::vector<int> filled;  // the bar's filled pixels at each show
        void WindowCreated(tbx::HWND) override {}
        void WindowDestroyed(tbx::HWND) override {}
        void WindowChanged(tbx::HWND) override {}
        void ShowPixels(tbx::HWND window, const tbx::Rect&) override {
            if (window != LoadProgressWindow()) return;
            int n = 0;
            // Counts the pixels that differ from the bar's last one, which is taken as unfilled.
            // This works while the bar is not full; at 17 of 17 it would count zero.
            for (int h = kBarLeft; h < kBarRight; ++h) n += DialogPixel(h, kBarRow) != DialogPixel(kBarRight - 1, kBarRow);
            filled.push_back(n);
        }
        void PumpEvents(int) override {}
    } shows;
    tbx::SetHostBackend(&shows);
    // Closes the dialog while the backend is still installed, then removes the backend. Declared
    // after shows, it is destroyed first, so the window system is never left with a pointer to a
    // dead object, even when an assertion ends the test early.
    struct Back {
        ~Back() {
            CloseLoadProgress();
            tbx::SetHostBackend(nullptr);
        }
    } back;
    OpenLoadProgress(17);
    ASSERT_NE(LoadProgressWindow(), nullptr);
    // Forgets what was shown while opening, so that the entries below come from the steps.
    shows.filled.clear();
    AdvanceLoadProgress(1, "Reading the file header.", "Opening file ...");
    ASSERT_FALSE(shows.filled.empty());
    EXPECT_EQ(shows.filled.back(), 16);  // 278 x 1 / 17
    AdvanceLoadProgress(7, "Reading the lists.", "Opening file ...");
    EXPECT_EQ(shows.filled.back(), 130);  // 278 x 8 / 17
}

TEST_F(LoadDialogTest, LinesAreRedrawnEachStepTheFirstBold) {
    OpenLoadProgress(17);
    ASSERT_NE(LoadProgressWindow(), nullptr);
    const tbx::Rect first = tbx::MakeRect(10, 5, 290, 27);
    const tbx::Rect second = tbx::MakeRect(10, 65, 290, 87);
    // These areas reach two pixels beyond the text rectangles at the top, right and bottom, so
    // that remains just outside the text area are found as well.
    const tbx::Rect firstRightHalf = tbx::MakeRect(150, 3, 292, 29);
    const tbx::Rect secondRightHalf = tbx::MakeRect(150, 63, 292, 89);
    EXPECT_EQ(DarkPixels(first), 0);
    EXPECT_EQ(DarkPixels(second), 0);

    // Both lines get the same text, so the weight of the font is what makes the first one darker.
    AdvanceLoadProgress(1, "Opening file ...", "Opening file ...");
    const int bold = DarkPixels(first);
    const int plain = DarkPixels(second);
    EXPECT_GT(plain, 0);
    EXPECT_GT(bold, plain);

    // Wide enough to reach past x = 150 on both lines, which gives the next, shorter text
    // something to erase.
    const std::string text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    AdvanceLoadProgress(1, text, text);
    EXPECT_GT(DarkPixels(firstRightHalf), 0);
    EXPECT_GT(DarkPixels(secondRightHalf), 0);

    // Shorter texts leave nothing of the longer ones.
    AdvanceLoadProgress(1, "i", "i");
    EXPECT_EQ(DarkPixels(firstRightHalf), 0);
    EXPECT_EQ(DarkPixels(secondRightHalf), 0);
    EXPECT_GT(DarkPixels(first), 0);
    EXPECT_GT(DarkPixels(second), 0);
}

TEST_F(LoadDialogTest, BoxHasAFrameAndAShadow) {
    OpenLoadProgress(17);
    ASSERT_NE(LoadProgressWindow(), nullptr);
    EXPECT_EQ(DialogPixel(0, 40), 0x000000u);    // frame, left
    // The window is 300 by 95, but the frame's right side is at 297 and its bottom at 92. The
    // space beyond is left for the shadow, which is read at 299 and 94.
    EXPECT_EQ(DialogPixel(297, 40), 0x000000u);  // frame, right
    EXPECT_EQ(DialogPixel(150, 92), 0x000000u);  // frame, bottom
    EXPECT_EQ(DialogPixel(5, 60), 0xFFFFFFu);    // inside
    const std::uint32_t shadow = DialogPixel(299, 40);
    EXPECT_NE(shadow, 0xFFFFFFu);
    EXPECT_EQ(DialogPixel(150, 94), shadow);
    // The shadow falls to the right and below only.
    EXPECT_EQ(DialogPixel(299, 0), 0xFFFFFFu);
    EXPECT_EQ(DialogPixel(0, 94), 0xFFFFFFu);
}

// --- Nothing of the person's input is lost while a file is read -------------------

tbx::LRESULT RecordingProcedure(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);
// The window procedure is a plain function with no object of its own, so it records into a global.
// The test clears it before use.
std::vector<std::uint32_t> g_dispatched;

tbx::LRESULT RecordingProcedure(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // Creating the window and painting it call the procedure directly and are no input, so they
    // are left out. Whatever else arrives would mean that the load had taken messages from the
    // queue.
    if (message != tbx::WM_PAINT && message != tbx::WM_CREATE) g_dispatched.push_back(message);
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

TEST_F(LoadDialogTest, InputPostedDuringALoadStaysQueuedInOrder) {
    g_dispatched.clear();
    tbx::WindowClass playerClass;
    playerClass.name = "TestPlayerWindow";
    playerClass.procedure = RecordingProcedure;
    ASSERT_TRUE(tbx::RegisterWindowClass(playerClass));
    const tbx::HWND player = tbx::CreateHostWindow(0, "TestPlayerWindow", "Player", tbx::WS_POPUP | tbx::WS_VISIBLE, 0,
                                                   0, 640, 480, nullptr);
    ASSERT_NE(player, nullptr);
    struct Posted {
        std::uint32_t message;
        tbx::WPARAM wParam;
        tbx::LPARAM lParam;
    };
    // Keys, mouse buttons and a private message, each with its own parameters, so that a lost,
    // swapped or altered entry can be told apart.
    const Posted posted[] = {
        {tbx::WM_KEYDOWN, 'A', 1},
        {tbx::WM_CHAR, 'a', 1},
        {tbx::WM_LBUTTONDOWN, 1, tbx::MakeLParam(20, 30)},
        {tbx::WM_LBUTTONUP, 0, tbx::MakeLParam(20, 30)},
        {tbx::WM_USER + 7, 3, 4},
    };
    for (const Posted& p : posted) ASSERT_TRUE(tbx::PostHostMessage(player, p.message, p.wParam, p.lParam));
    // Gives the player window a paint of its own to wait for, so the load runs while another
    // window needs painting.
    tbx::InvalidateHostRect(player, nullptr, false);

    WriteProgressPicture();
    ShowProgressWindow();
    ASSERT_NE(ProgressWindow(), nullptr);
    for (int step = 1; step <= 17; ++step) DrawAtStep(step, 0);
    OpenLoadProgress(17);
    for (int step = 0; step < 17; ++step) AdvanceLoadProgress(1, "Reading.", "Opening file ...");
    // The windows were painted meanwhile.
    EXPECT_TRUE(tbx::EmptyRect(tbx::HostUpdateBounds(ProgressWindow())));
    EXPECT_TRUE(tbx::EmptyRect(tbx::HostUpdateBounds(LoadProgressWindow())));
    EXPECT_EQ(RedColumns(100), 300);
    CloseLoadProgress();
    DestroyProgressWindow();
    ReleaseProgressPictures();

    // First nothing may have been delivered, then the queue must hold exactly what was posted.
    // Both are needed: a message that was dropped would not show up in the first check.
    EXPECT_TRUE(g_dispatched.empty());
    ASSERT_EQ(tbx::PendingHostMessages(), std::size(posted));
    for (const Posted& p : posted) {
        tbx::MSG message;
        // Passing true takes the message off the queue, so each turn sees the next one and the
        // order is checked along with the contents.
        ASSERT_TRUE(tbx::PeekHostMessage(&message, true));
        EXPECT_EQ(message.hwnd, player);
        EXPECT_EQ(message.message, p.message);
        EXPECT_EQ(message.wParam, p.wParam);
        EXPECT_EQ(message.lParam, p.lParam);
    }
}

// --- The packed reader's hooks ----------------------------------------------------

// Forwards the progress calls to the shell's services and looks at the
// window after each one.
class WatchingShell final : public PlayerShellServices {
public:
    // Keeps a reference to the shell it wraps, so that shell has to live longer than this object.
    // Calls that are not overridden here go to the base class and not to the wrapped shell.
    explicit WatchingShell(PlayerShellServices& shell) : shell_(shell) {}
    bool ReadWindowSkinSettingsPacked(MemoryStream& stream, std::int16_t byteOrderFlag) override {
        return shell_.ReadWindowSkinSettingsPacked(stream, byteOrderFlag);
    }
    void ShowProgressWindow() override {
        shell_.ShowProgressWindow();
        shown = lv6::ProgressWindow() != nullptr;
    }
    void DrawProgressWindow() override {
        shell_.DrawProgressWindow();
        // Stays -1 when there is no window to read, which keeps a missing window apart from an
        // empty bar of 0 columns.
        int n = -1;
        if (const tbx::GrafPtr port = tbx::GetNativeWindowPort(lv6::ProgressWindow())) {
            n = 0;
            while (n < 300 && Rgb(tbx::ReadPixel(port->pixMap, n, 100)) == kRed) ++n;
        }
        columns.push_back(n);
    }
    void DestroyProgressWindow() override {
        shell_.DestroyProgressWindow();
        destroyed = lv6::ProgressWindow() == nullptr;
    }
    void ReleaseProgressPictures() override {
        shell_.ReleaseProgressPictures();
        // Counted rather than flagged, so that a second release would be noticed.
        ++releases;
    }

    bool shown = false;
    std::vector<int> columns;
    bool destroyed = false;
    int releases = 0;

private:
    PlayerShellServices& shell_;
};

TEST_F(LoadProgressTest, PackedReaderShowsStepsAndClosesTheWindowThroughTheShell) {
    WriteProgressPicture();
    InstallPlayerShellServices();
    // The installed shell is fetched before the watcher takes its place. Fetched afterwards, the
    // watcher would forward to itself without end.
    WatchingShell watching(PlayerShell());
    SetPlayerShell(&watching);

    lv6test::TestScenario s = lv6test::SmallScenario(false, 6005);
    s.header.showProgress = 1;
    s.header.progressStyle = 0;
    s.skin.titleBar = 1;
    PlayerMode = 1;
    ReadWrittenScenario(s);

    EXPECT_TRUE(watching.shown);
    std::vector<int> expected;
    // The reader has to draw once for each step from 1 to 17, in order and with none repeated, so
    // the last entry is the full 300 columns.
    for (int step = 1; step <= 17; ++step) expected.push_back(ProgressColumns(300, step));
    EXPECT_EQ(watching.columns, expected);
    EXPECT_TRUE(watching.destroyed);
    EXPECT_EQ(watching.releases, 1);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), baselineWorlds_);
    // The skin block still goes to the model's settings.
    EXPECT_TRUE(HasWindowTitleBar());
}

TEST_F(LoadProgressTest, ShellServicesRouteTheDialogToo) {
    InstallPlayerShellServices();
    PlayerShell().OpenLoadProgress(17);
    ASSERT_NE(LoadProgressWindow(), nullptr);
    PlayerShell().AdvanceLoadProgress(2, "Reading the file header.", "Opening file ...");
    EXPECT_EQ(LoadProgressDone(), 2);
    // Opening, stepping and closing through the shell has to act on the same dialog that the free
    // functions report on.
    PlayerShell().CloseLoadProgress();
    EXPECT_EQ(LoadProgressWindow(), nullptr);
}

// --- Window shapes ------------------------------------------------------------------

TEST(BuildRegionFromPicture, RunsOfPixelsThatAreNotTheKey) {
    // The pixel a has the key's colour with another alpha and still counts as key. The pixel b
    // differs from the key by one in blue and counts as picture.
    constexpr RGBColor key{0, 65535, 0};
    constexpr std::uint32_t k = 0xFF00FF00;  // the key as a pixel
    constexpr std::uint32_t o = 0xFF123456;
    // Alpha plays no part; one component differing is enough.
    constexpr std::uint32_t a = 0x0000FF00;
    constexpr std::uint32_t b = 0xFF00FF01;
    const std::uint32_t rows[4][6] = {
        {k, o, o, k, o, o},
        {o, k, k, k, k, b},
        {k, k, a, k, k, k},
        {o, o, o, o, o, o},
    };
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, 6, 4), 32);
    Paint(world.pixels(), 6, 4, [&](int x, int y) { return rows[y][x]; });

    const tbx::RgnHandle region = tbx::NewRgn();
    const tbx::RgnHandle expected = tbx::NewRgn();
    const tbx::RgnHandle part = tbx::NewRgn();
    // Collects the expected shape one rectangle at a time. Right and bottom are exclusive, so the
    // pixels 1 and 2 of row 0 are added as (1, 0, 3, 1).
    const auto add = [&](int left, int top, int right, int bottom) {
        tbx::SetRectRgn(part, left, top, right, bottom);
        tbx::UnionRgn(expected, part, expected);
    };

    // Row 2 is key from end to end and adds nothing, which leaves a gap between rows 1 and 3 in
    // the expected shape.
    ASSERT_TRUE(BuildRegionFromPicture(world.get(), key, 0, region));
    add(1, 0, 3, 1);
    add(4, 0, 6, 1);
    add(0, 1, 1, 2);
    add(5, 1, 6, 2);
    add(0, 3, 6, 4);
    EXPECT_TRUE(tbx::EqualRgn(region, expected));

    // The bottom rows left out.
    ASSERT_TRUE(BuildRegionFromPicture(world.get(), key, 2, region));
    tbx::SetEmptyRgn(expected);
    add(1, 0, 3, 1);
    add(4, 0, 6, 1);
    add(0, 1, 1, 2);
    add(5, 1, 6, 2);
    EXPECT_TRUE(tbx::EqualRgn(region, expected));

    // No rows left: nothing.
    for (const int leaveOut : {4, 10}) {
        tbx::SetRectRgn(region, 0, 0, 5, 5);
        EXPECT_FALSE(BuildRegionFromPicture(world.get(), key, leaveOut, region)) << leaveOut;
        EXPECT_TRUE(tbx::EmptyRgn(region)) << leaveOut;
    }

    tbx::DisposeRgn(part);
    tbx::DisposeRgn(expected);
    tbx::DisposeRgn(region);
}

TEST(BuildRegionFromPicture, AllKeyOrNoPictureGivesNone) {
    // Each component repeats its byte, so the pixel 0x123456 widens to exactly this key and every
    // pixel is cut away.
    constexpr RGBColor key{0x1212, 0x3434, 0x5656};
    tbx::ScopedGWorld world(tbx::MakeRect(0, 0, 5, 3), 32);
    Paint(world.pixels(), 5, 3, [](int, int) { return 0xFF123456u; });
    const tbx::RgnHandle region = tbx::NewRgn();
    tbx::SetRectRgn(region, 0, 0, 9, 9);
    EXPECT_FALSE(BuildRegionFromPicture(world.get(), key, 0, region));
    EXPECT_TRUE(tbx::EmptyRgn(region));
    tbx::SetRectRgn(region, 0, 0, 9, 9);
    EXPECT_FALSE(BuildRegionFromPicture(nullptr, key, 0, region));
    EXPECT_TRUE(tbx::EmptyRgn(region));
    // Another key: the whole picture.
    EXPECT_TRUE(BuildRegionFromPicture(world.get(), RGBColor{0x1212, 0x3434, 0x5657}, 0, region));
    EXPECT_EQ(tbx::RegionBounds(region), tbx::MakeRect(0, 0, 5, 3));
    EXPECT_TRUE(tbx::RectInRgn(tbx::MakeRect(0, 0, 5, 3), region));
    tbx::DisposeRgn(region);
}

TEST(BuildRegionFromPicture, PictureAwayFromTheOriginCountsFromItsFirstPixel) {
    constexpr RGBColor key{65535, 65535, 65535};
    // The bounds run from -20 to -16 across and from 40 to 42 down, so the picture is 4 by 2
    // pixels with neither edge at zero.
    tbx::ScopedGWorld world(tbx::MakeRect(-20, 40, -16, 42), 32);
    tbx::PixMap* pixels = world.pixels();
    for (int y = 40; y < 42; ++y)
        for (int x = -20; x < -16; ++x) tbx::WritePixel(pixels, x, y, x == -18 && y == 41 ? 0xFF000000u : 0xFFFFFFFFu);
    const tbx::RgnHandle region = tbx::NewRgn();
    ASSERT_TRUE(BuildRegionFromPicture(world.get(), key, 0, region));
    // The one pixel that is not the key is at (-18, 41). Counted from the first pixel that is -18
    // + 20 = 2 across and 41 - 40 = 1 down, since a window's shape is measured from its own
    // corner.
    EXPECT_EQ(tbx::RegionBounds(region), tbx::MakeRect(2, 1, 3, 2));
    tbx::DisposeRgn(region);
}

}  // namespace
}  // namespace load_progress_test
