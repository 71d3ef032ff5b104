// The picture view: its bars' rectangles and readings, the picture copied
// into D at the bars' values with what the picture does not cover erased,
// a media's file read into the offscreen (or the view left empty), and
// Media > Show Picture opening it on an image and beeping otherwise.
#include "player/authoring/media/picture_view.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "editor_reset.h"
#include "palette_fixture.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/offscreens.h"
#include "player/model/scenario.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"

namespace picture_view_test {
namespace {

using lv6::PictureView;
using lv6::TheScenario;
using tbx::MakeRect;
using tbx::Rect;

// The first three are opaque, while kWhite has no alpha byte. Pixels read back through At lose
// their alpha, so the opaque constants are masked with 0xFFFFFF before a comparison and kWhite is
// compared as it stands.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Tests either draw into port_, a port the fixture owns, or open the real window through the
// editor command. In both cases user_ stands in for the user, which lets a test count beeps.
class PictureViewTest : public palettefix::PaletteFrameTest {
protected:
    void SetUp() override {
        PaletteFrameTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before the settings are touched.
        if (HasFatalFailure()) return;
        lv6::DocumentOpen = 1;
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(20, 300, 460, 600), lv6::kMediaBrowserWindowRect);
        // 400 wide and 300 high, which is above the least size the last test finds for a stored
        // place, and smaller than the 600 × 500 pictures, so their bars have somewhere to go.
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, MakeRect(40, 40, 440, 340), lv6::kPictureViewWindowRect);
    }
    void TearDown() override {
        // The view is reset while port_, a member destroyed after TearDown, still exists. Setting
        // the last index to -1 empties the media list, so the next AddMedia starts again at index
        // 0.
        lv6::ResetPictureView();
        TheScenario.LastMediaIndex = -1;
        PaletteFrameTest::TearDown();
    }
    // The view drawn into a port of our own, 300 × 250, with its two bars.
    void UseOwnPort() {
        // The view borrows the port, and port_ goes on owning it. Both bars start with an empty
        // range and rectangle; a test either sets the range itself or lets the drawing set it.
        PictureView().port = port_.get();
        PictureView().vBar = lv6::CreateScroller(0, 0, 0, Rect{}, lv6::kScrollOwnerPicture, lv6::kScrollerVertical);
        PictureView().hBar = lv6::CreateScroller(0, 0, 0, Rect{}, lv6::kScrollOwnerPicture, lv6::kScrollerHorizontal);
    }
    // A picture painted by paint(h, v) in the view's offscreen.
    template <typename Paint>
    static void HoldPicture(int width, int height, Paint paint) {
        const Rect bounds = MakeRect(0, 0, width, height);
        ASSERT_TRUE(lv6::NewOffscreen(PictureView().picture, bounds, 32));
        // The view holds the bounds apart from the offscreen, so a picture put in by hand must set
        // both.
        PictureView().pictureBounds = bounds;
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) tbx::WritePixel(PictureView().picture.pixMap(), h, v, paint(h, v));
    }
    void Fill(std::uint32_t colour) {
        for (int v = 0; v < 250; ++v)
            for (int h = 0; h < 300; ++h) tbx::WritePixel(port_.pixels(), h, v, colour);
    }
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(port_.pixels(), h, v) & 0xFFFFFF; }
    // Appends a record and returns its index. The index is raised first, so from -1 the first
    // media gets index 0 and id 300, the next index 1 and id 301.
    static std::int16_t AddMedia(std::uint16_t kind, const std::string& name) {
        const std::int16_t index = ++TheScenario.LastMediaIndex;
        lv6::MediaRecord& media = lv6::MediaListAt(index);
        // Cleared before the fields are set, so nothing the slot held before shows through.
        media.Clear();
        media.SetId(static_cast<std::uint16_t>(300 + index));
        media.SetKind(kind);
        media.SetName(name);
        media.SetImageFrame(1);
        media.SetVariableId(-1);
        return index;
    }
    // A PNG of the size, left half red and right half green, for the media.
    void PointAtPicture(std::int16_t media, int width, int height) {
        tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
        // With a width of 120, columns 0 to 59 are red and 60 to 119 green.
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, h < width / 2 ? kRed : kGreen);
        // The name is fixed, so a second call in one test writes over the first file and both
        // media then point at it. Calls that share a test must therefore ask for the same size.
        const std::string path = dir / "picture.png";
        dir.Write("picture.png", "");
        ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path, tbx::ImageFileFormat::Png),
                  tbx::noErr);
        PointAt(media, path);
    }
    static void PointAt(std::int16_t media, const std::string& path) {
        tbx::FSSpec spec;
        // The result is not looked at, because one test points a media at a path where there is no
        // file.
        tbx::FSSpecFromHostPath(path, spec);
        lv6::SetMediaFileSpec(media, spec);
    }

    tbx::ScopedGWorld port_{MakeRect(0, 0, 300, 250), 32};
    // Declared ahead of useUser_, which takes a reference to it: members are built in this order
    // and destroyed in reverse.
    palettefix::PaletteUser user_;
    tbx::ScopedUserBackend useUser_{user_};
};

// In a port of 300 × 250 the header takes the top 30 rows and each bar is 16 thick, so the bars
// start at 284 across and 234 down. That leaves D 284 × 204, and a 16 × 16 corner that belongs to
// neither bar.
TEST_F(PictureViewTest, BarsAndDestinationSitBesideAndBelowTheHeader) {
    UseOwnPort();
    Rect r;
    lv6::GetPictureViewVBarRect(&r);
    EXPECT_EQ(r, MakeRect(284, 30, 300, 234));
    lv6::GetPictureViewHBarRect(&r);
    EXPECT_EQ(r, MakeRect(0, 234, 284, 250));
    EXPECT_EQ(lv6::GetPictureViewDestination(), MakeRect(0, 30, 284, 234));
}

TEST_F(PictureViewTest, ARangeOfOneStepReportsItsMinimum) {
    UseOwnPort();
    struct Case {
        std::int32_t minimum, maximum, value, reported;
    };
    // With 10 to 11 a value of 11 is reported as 10, but with 10 to 12 the same 11 comes back
    // unchanged: the rule applies where maximum less minimum is one.
    const Case cases[] = {{10, 11, 11, 10}, {10, 11, 10, 10}, {0, 1, 1, 0}, {10, 12, 11, 11}, {0, 40, 25, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        for (const std::int16_t bar : {PictureView().vBar, PictureView().hBar}) {
            lv6::SetScrollerMin(bar, c.minimum);
            lv6::SetScrollerMax(bar, c.maximum);
            lv6::SetScrollerValue(bar, c.value);
        }
        // -9 is in none of the cases, so a reading that was not written shows up.
        std::int32_t low = -9, high = -9, value = -9;
        lv6::GetPictureViewVScroll(&low, &high, &value);
        EXPECT_EQ(low, c.minimum);
        EXPECT_EQ(high, c.maximum);
        EXPECT_EQ(value, c.reported);
        value = -9;
        // An output that is not wanted may be null.
        lv6::GetPictureViewHScroll(nullptr, nullptr, &value);
        EXPECT_EQ(value, c.reported);
    }
}

TEST_F(PictureViewTest, ThePictureFillsDAtTheBarsValues) {
    UseOwnPort();
    // Red left of 200, green from there; a blue row at 150 and below.
    HoldPicture(500, 400, [](int h, int v) { return v >= 150 ? kBlue : h < 200 ? kRed : kGreen; });
    // Drawing is what gives the bars their ranges, which UseOwnPort left at 0.
    lv6::DrawPictureViewWindow();
    // The ranges are what the picture passes D by.
    std::int32_t most = 0;
    lv6::GetPictureViewHScroll(nullptr, &most, nullptr);
    EXPECT_EQ(most, 500 - 284);
    lv6::GetPictureViewVScroll(nullptr, &most, nullptr);
    EXPECT_EQ(most, 400 - 204);
    EXPECT_EQ(At(0, 30), kRed & 0xFFFFFF);
    EXPECT_EQ(At(199, 100), kRed & 0xFFFFFF);
    EXPECT_EQ(At(200, 100), kGreen & 0xFFFFFF);
    // Row 180 of the port is row 150 of the picture, since D starts at 30.
    EXPECT_EQ(At(10, 30 + 150), kBlue & 0xFFFFFF);
    // Scrolled 150 right and 100 down: the green edge at 50, blue from 80.
    lv6::SetScrollerValue(PictureView().hBar, 150);
    lv6::SetScrollerValue(PictureView().vBar, 100);
    // Setting a bar's value does not by itself count as scrolling here; this call brings the
    // picture in line with both values. Port pixel (49, 60) then shows picture pixel (199, 130),
    // the last red column.
    lv6::ScrollPictureWindow(0);
    EXPECT_EQ(At(49, 60), kRed & 0xFFFFFF);
    EXPECT_EQ(At(50, 60), kGreen & 0xFFFFFF);
    EXPECT_EQ(At(10, 30 + 49), kRed & 0xFFFFFF);
    EXPECT_EQ(At(10, 30 + 50), kBlue & 0xFFFFFF);
    // Nothing is drawn over the bars' bands.
    EXPECT_NE(At(290, 100), kGreen & 0xFFFFFF);
    // At this scroll the row would be picture row 310, which is blue, so a copy running past the
    // bottom of D would be seen.
    EXPECT_NE(At(100, 240), kBlue & 0xFFFFFF);
}

TEST_F(PictureViewTest, APictureSmallerThanDLeavesNoFormerPixelsBesideIt) {
    UseOwnPort();
    HoldPicture(100, 80, [](int, int) { return kRed; });
    Fill(kBlue);
    lv6::DrawPictureView();
    struct Case {
        int h, v;
        std::uint32_t colour;
    };
    // The picture covers columns 0 to 99 and rows 30 to 109. The cases take its first and last
    // pixels, the first ones beyond it to the right and below, and the last pixel of D. The header
    // and the bar's band stay blue because DrawPictureView keeps to D.
    const Case cases[] = {{0, 30, kRed & 0xFFFFFF},      {99, 109, kRed & 0xFFFFFF}, {100, 50, kWhite},
                          {50, 110, kWhite},             {283, 233, kWhite},         {10, 10, kBlue & 0xFFFFFF},
                          {290, 100, kBlue & 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(At(c.h, c.v), c.colour) << c.h << "," << c.v;
}

TEST_F(PictureViewTest, AMediaFileIsReadAtItsNaturalSizeOrLeavesTheViewEmpty) {
    const std::int16_t image = AddMedia(lv6::kMediaImage, "Photo");
    PointAtPicture(image, 120, 90);
    ASSERT_TRUE(lv6::LoadPictureViewMedia(image));
    EXPECT_FALSE(PictureView().unreadable);
    EXPECT_EQ(PictureView().pictureBounds, MakeRect(0, 0, 120, 90));
    ASSERT_TRUE(PictureView().picture);
    EXPECT_EQ(tbx::ReadPixel(PictureView().picture.pixMap(), 10, 10) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(tbx::ReadPixel(PictureView().picture.pixMap(), 100, 80) & 0xFFFFFF, kGreen & 0xFFFFFF);

    const std::int16_t lost = AddMedia(lv6::kMediaImage, "Lost");
    PointAt(lost, dir / "nothing.png");
    const std::int16_t notAPicture = AddMedia(lv6::kMediaImage, "Text");
    PointAt(notAPicture, dir.Write("text.png", "not a picture"));
    // These loads follow a good one, so an empty picture also proves that a failed load drops the
    // one held before.
    for (const std::int16_t media : {lost, notAPicture}) {
        EXPECT_FALSE(lv6::LoadPictureViewMedia(media));
        EXPECT_TRUE(PictureView().unreadable);
        EXPECT_FALSE(PictureView().picture);
    }
    // The empty view draws D erased.
    UseOwnPort();
    // Blue beforehand, so that white can come from the erasing alone.
    Fill(kBlue);
    lv6::DrawPictureViewWindow();
    EXPECT_EQ(At(100, 100), kWhite);
}

TEST_F(PictureViewTest, ShowPictureOpensOnAnImageAndBeepsOtherwise) {
    const std::int16_t image = AddMedia(lv6::kMediaImage, "Photo");
    PointAtPicture(image, 600, 500);
    const std::int16_t animated = AddMedia(lv6::kMediaAnimatedImage, "Moving");
    PointAtPicture(animated, 600, 500);
    const std::int16_t sound = AddMedia(lv6::kMediaSound, "Bell");
    struct Case {
        const char* what;
        std::int16_t selected;
        bool opens;
    };
    const Case cases[] = {{"none", -1, false}, {"a sound", sound, false}, {"an image", image, true},
                          {"an animated image", animated, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBrowserSelecting(c.selected);
        // Reset after the browser is open, so the count belongs to the command alone.
        user_.beeps = 0;
        lv6::EditorCommand(lv6::kMenuShowPicture);
        Drain();
        EXPECT_EQ(lv6::PictureViewIsOpen(), c.opens);
        EXPECT_EQ(user_.beeps, c.opens ? 0 : 1);
        if (c.opens) {
            EXPECT_EQ(PictureView().mediaIndex, c.selected);
            EXPECT_EQ(PictureView().pictureBounds, MakeRect(0, 0, 600, 500));
            // Both bars reach the picture's far edges.
            std::int32_t most = 0;
            lv6::GetPictureViewHScroll(nullptr, &most, nullptr);
            EXPECT_GT(most, 0);
            lv6::GetPictureViewVScroll(nullptr, &most, nullptr);
            EXPECT_GT(most, 0);
        }
        // It goes with the other editing windows.
        authoring.CloseEditingWindows();
        Drain();
        // Each case has to start with the view closed, or a refused command would find the former
        // case's window still open.
        EXPECT_FALSE(lv6::PictureViewIsOpen());
    }
}

TEST_F(PictureViewTest, AStoredPlaceTooSmallOrOffTheFrameTakesTheDefault) {
    const std::int16_t image = AddMedia(lv6::kMediaImage, "Photo");
    PointAtPicture(image, 50, 40);
    OpenBrowserSelecting(image);
    struct Case {
        const char* what;
        Rect stored;
        bool kept;
    };
    // The limits are inclusive: 200 × 150 is kept as stored, while 199 wide or 149 high is not.
    // The last place is large enough at 400 × 300 but starts at row 3000, off the frame.
    const Case cases[] = {
        {"room enough", MakeRect(40, 40, 240, 190), true},
        {"under 200 wide", MakeRect(40, 40, 239, 400), false},
        {"under 150 high", MakeRect(40, 40, 440, 189), false},
        {"off below", MakeRect(40, 3000, 440, 3300), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::PlayerSettings.Set(lv6::settings::WindowRects, c.stored, lv6::kPictureViewWindowRect);
        lv6::EditorCommand(lv6::kMenuShowPicture);
        Drain();
        ASSERT_TRUE(lv6::PictureViewIsOpen());
        const Rect made = tbx::GetHostWindowRect(lv6::EditorFrame::HandleOf(PictureView().window));
        if (c.kept) {
            EXPECT_EQ(made, c.stored);
        } else {
            // The default is checked by its size, 480 × 400, and not by where it is put.
            EXPECT_EQ(made.right - made.left, 480);
            EXPECT_EQ(made.bottom - made.top, 400);
        }
        // Closed so that the next command makes a new window from the next stored place.
        lv6::ClosePictureView();
        Drain();
    }
}

}  // namespace
}  // namespace picture_view_test
