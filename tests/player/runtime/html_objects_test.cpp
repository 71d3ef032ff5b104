// The browser windows of HTML objects over the recording browser fake:
// the address chosen, the window's place, every failing step leaving no
// window and the placeholder drawn instead, destruction order, the list
// operations, the media picture and the natural size.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/authoring/media/html_placeholder.h"
#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/runtime/html_objects.h"
#include "player/toolbox/browser_host.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/system_folders.h"

namespace html_objects_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

// The runtime's seams as the player wires them for these windows.
class HtmlServices final : public lv6test::RuntimeRecorder {
public:
    // Turns the bool of the real function into the 1 or 0 that this seam answers.
    std::int32_t CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex,
                                        std::uint8_t controller) override {
        return lv6::CreateHtmlObjectWindow(mediaIndex, objectIndex, controller) ? 1 : 0;
    }
    // Passes straight on to the real drawing, so a composed scene shows the placeholder in its
    // pixels and not just as a recorded call.
    void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const Rect& rect) override {
        lv6::DrawHtmlPlaceholder(mediaIndex, objectIndex, rect);
    }
};

// Puts the recording fake in place of the browser, so a test can check the exact order of calls
// and make a chosen step fail.
class HtmlObjectsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        tbx::SetBrowserHost(&fake);
        lv6::UrlMediaMode = 0;
    }
    // The order matters: the windows go while the fake is still the browser host, then the host is
    // taken away, and the display is torn down last.
    void TearDown() override {
        lv6::ResetHtmlObjects();
        tbx::SetBrowserHost(nullptr);
        lv6::UrlMediaMode = 0;
        DisplayTest::TearDown();
    }

    // An HTML media at that location and an object showing it; the
    // object's index.
    std::int16_t AddHtmlObject(const Rect& bounds, const std::string& location = "file:///pages/a.htm###",
                               std::uint16_t frame = 0) {
        // The id grows with the media list, so each call gets one of its own: with a last index of
        // 4 the new id is 15.
        const std::uint16_t mediaId = static_cast<std::uint16_t>(10 + lv6::TheScenario.LastMediaIndex + 1);
        lv6::MediaRecord& media = AddMedia(mediaId, lv6::kMediaHtml);
        // A location holds a local address, then ###, then an Internet address; the default has
        // nothing after the marks.
        media.SetLocation(location);
        const std::int16_t object = AddObject(bounds, mediaId);
        lv6::ObjectListAt(object).SetFrame(frame);
        return object;
    }
    // An object stores the id of its media, while the window functions take an index into the
    // list, so the id is looked up here.
    static std::int16_t MediaOf(std::int16_t object) {
        return lv6::LookupMediaIndex(lv6::ObjectListAt(object).MediaId());
    }
    // The media index comes first, then the object index; the controller argument is 0 throughout.
    bool Create(std::int16_t object) { return lv6::CreateHtmlObjectWindow(MediaOf(object), object, 0); }

    tbx::FakeBrowserHost fake;
    HtmlServices services;
};

// Each row gives a location, the mode and the address that both HtmlObjectAddress and the browser
// must end up with. The Internet part is chosen when the mode is on and that part is not empty; in
// the other rows the local file is used.
TEST_F(HtmlObjectsTest, TheAddressFollowsTheUrlModeAndTheFilePart) {
    const struct {
        const char* location;
        bool urlMode;
        const char* address;
    } cases[] = {
        {"file:///pages/a.htm###http://example.org/a.htm", true, "http://example.org/a.htm"},
        {"file:///pages/a.htm###http://example.org/a.htm", false, "file:///pages/a.htm"},
        // An empty Internet part: the local file, even in URL media mode.
        {"file:///pages/a.htm###", true, "file:///pages/a.htm"},
        {"file:///pages/a.htm", true, "file:///pages/a.htm"},
        // A file address written with the other separators keeps its
        // place, every separator a forward slash.
        {"file:///C:\\Lumivo\\Data\\Page.htm###", false, "file:///C:/Lumivo/Data/Page.htm"},
        {"file:///C:\\Lumivo/Data\\Page.htm###https://example.org/", false, "file:///C:/Lumivo/Data/Page.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location + std::string(c.urlMode ? " (URL mode)" : ""));
        // Windows pile up from row to row, but the call list starts afresh, so the last call
        // belongs to this row.
        fake.calls.clear();
        lv6::UrlMediaMode = c.urlMode ? 1 : 0;
        const std::int16_t object = AddHtmlObject(MakeRect(10, 10, 60, 60), c.location);
        EXPECT_EQ(lv6::HtmlObjectAddress(MediaOf(object)), c.address);
        ASSERT_TRUE(Create(object));
        // New windows are added at the end of the list, so the last entry is the one just created.
        const tbx::BrowserWindow window = lv6::HtmlWindowList.Last().window;
        EXPECT_EQ(fake.calls.back(), "navigate " + std::to_string(window) + " " + c.address);
        EXPECT_EQ(fake.Address(window), c.address);
    }
}

TEST_F(HtmlObjectsTest, TheWindowIsTheObjectInsetByItsFrameAndTheBrowserFillsIt) {
    const std::int16_t object = AddHtmlObject(MakeRect(10, 20, 110, 80), "file:///a.htm###", 2);
    ASSERT_TRUE(Create(object));
    ASSERT_EQ(lv6::HtmlWindowList.Count(), 1);
    const lv6::HtmlWindowEntry& entry = lv6::HtmlWindowList.At(0);
    // A frame of 2 takes two pixels off each side: (10, 20, 110, 80) becomes (12, 22, 108, 78).
    EXPECT_EQ(entry.rect, MakeRect(12, 22, 108, 78));
    EXPECT_EQ(entry.objectIndex, object);
    EXPECT_EQ(entry.mediaIndex, MediaOf(object));
    const tbx::FakeBrowserHost::Window* window = fake.Find(entry.window);
    ASSERT_NE(window, nullptr);
    // 4 pixels narrower and lower, over the player window, visible at once.
    EXPECT_EQ(window->bounds, MakeRect(12, 22, 108, 78));
    EXPECT_EQ(window->parent, lv6::PlayerWindow);
    EXPECT_TRUE(window->shown);
    // Measured from the window's own corner, so it starts at 0, 0 and its size is 108 - 12 = 96 by
    // 78 - 22 = 56.
    EXPECT_EQ(window->browserBounds, MakeRect(0, 0, 96, 56));
    const std::string id = std::to_string(entry.window);
    // The whole sequence is compared: the browser is attached and sized before it is sent to its
    // address.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"create 12,22,108,78", "attach " + id, "size 96x56",
                                                    "navigate " + id + " file:///a.htm"}));
}

// Each of these steps is made to fail in turn. Whichever it is, creation answers 0, the list stays
// empty, the fake holds no window, and the scene shows a crossed box in the object's place.
TEST_F(HtmlObjectsTest, AFailedStepLeavesNoWindowAndThePlaceholderIsDrawn) {
    using Step = tbx::FakeBrowserHost::Step;
    for (Step step : {Step::Window, Step::HostBlock, Step::Create, Step::Contain, Step::ShowInPlace, Step::Interface}) {
        SCOPED_TRACE(static_cast<int>(step));
        fake.failAt = step;
        const std::int16_t object = AddHtmlObject(MakeRect(20, 20, 120, 100));
        // Creating the window needs just the object; the instance is what puts the object into the
        // scene composed below.
        AddInstance(object);
        // Goes through the services so that the bool arrives as a number, and is stored in the
        // global before the scene is composed.
        lv6::LastHtmlWindowResult = services.CreateHtmlObjectWindow(MediaOf(object), object, 0);
        EXPECT_EQ(lv6::LastHtmlWindowResult, 0);
        EXPECT_EQ(lv6::HtmlWindowList.Count(), 0);
        EXPECT_TRUE(fake.Windows().empty());
        // Never sent anywhere.
        for (const std::string& call : fake.calls) EXPECT_NE(call.rfind("navigate", 0), 0u) << call;

        ComposeScene();
        // A point clear of the lines: in row 40 the diagonals pass at columns 45 and 95, and
        // column 70 lies midway between them.
        const std::uint32_t inside = ScenePixel(70, 40);
        // Frame, both diagonals (they cross at the centre), in the pen's
        // black; the rest of the object as drawn before.
        EXPECT_EQ(ScenePixel(20, 60), displaytest::kBlack);
        // The right edge of the object is 120, exclusive, so its frame is drawn in column 119.
        EXPECT_EQ(ScenePixel(119, 60), displaytest::kBlack);
        // 20 columns from the left edge the diagonal has fallen 20 * 80 / 100 = 16 rows, from 20
        // to 36; the other diagonal mirrors this at column 100.
        EXPECT_EQ(ScenePixel(40, 36), displaytest::kBlack);   // (20,20) to (120,100)
        EXPECT_EQ(ScenePixel(100, 36), displaytest::kBlack);  // (120,20) to (20,100)
        EXPECT_EQ(ScenePixel(70, 60), displaytest::kBlack);
        EXPECT_NE(inside, displaytest::kBlack);
        // Nothing outside the object.
        EXPECT_EQ(ScenePixel(10, 10), displaytest::kGrey);
        lv6::ResetHtmlObjects();
        fake.calls.clear();
    }
}

// Failing to navigate is not a failure to create: the call answers true and the window stays, both
// in the list and in the browser host.
TEST_F(HtmlObjectsTest, APageThatCannotBeOpenedKeepsItsWindow) {
    for (auto step : {tbx::FakeBrowserHost::Step::NavigateBrowser, tbx::FakeBrowserHost::Step::NavigateAddress}) {
        fake.failAt = step;
        EXPECT_TRUE(Create(AddHtmlObject(MakeRect(0, 0, 50, 50))));
    }
    EXPECT_EQ(lv6::HtmlWindowList.Count(), 2);
    EXPECT_EQ(fake.Windows().size(), 2u);
}

TEST_F(HtmlObjectsTest, NoWindowForAnIndexOfMinusOne) {
    const std::int16_t object = AddHtmlObject(MakeRect(0, 0, 50, 50));
    EXPECT_FALSE(lv6::CreateHtmlObjectWindow(-1, object, 0));
    EXPECT_FALSE(lv6::CreateHtmlObjectWindow(MediaOf(object), -1, 0));
    // The refusal comes before the browser host is asked for anything.
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(lv6::HtmlWindowList.Count(), 0);
}

// Windows go in the order they were created, and each one is detached and destroyed before the
// next is touched.
TEST_F(HtmlObjectsTest, DestructionDetachesEachBrowserBeforeItsWindow) {
    ASSERT_TRUE(Create(AddHtmlObject(MakeRect(0, 0, 50, 50))));
    ASSERT_TRUE(Create(AddHtmlObject(MakeRect(60, 0, 110, 50))));
    // The ids are read now, because destruction empties the list.
    const std::string first = std::to_string(lv6::HtmlWindowList.At(0).window);
    const std::string second = std::to_string(lv6::HtmlWindowList.At(1).window);
    fake.calls.clear();
    lv6::DestroyHtmlObjectWindows();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"detach " + first, "destroy " + first, "detach " + second,
                                                    "destroy " + second}));
    EXPECT_TRUE(fake.Windows().empty());
    EXPECT_EQ(lv6::HtmlWindowList.Count(), 0);
    // The storage is given back too, not just the count set to zero.
    EXPECT_EQ(lv6::HtmlWindowList.Capacity(), 0);
}

TEST_F(HtmlObjectsTest, TheListGrowsByTen) {
    // Ten entries fill the first block, so the eleventh forces a second one: capacity 20 for a
    // count of 11.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(Create(AddHtmlObject(MakeRect(i, 0, i + 20, 20))));
    EXPECT_EQ(lv6::HtmlWindowList.Count(), 11);
    EXPECT_EQ(lv6::HtmlWindowList.Capacity(), 20);
}

// Calls every operation on an empty list. No browser call may be made and no part of the player
// window may be marked for update.
TEST_F(HtmlObjectsTest, WithNoWindowsEveryOperationDoesNothing) {
    lv6::ShowHtmlObjectWindows();
    lv6::ShowHtmlObjectWindowsOf(0);
    lv6::UpdateHtmlObjectWindows();
    lv6::UpdateHtmlObjectWindow(0);
    lv6::InvalidateHtmlObjectWindows();
    lv6::InvalidateHtmlObjectWindowsInRect(MakeRect(0, 0, 200, 150));
    lv6::HtmlObjectsMouseDown();
    lv6::HtmlObjectsIdle();
    lv6::DestroyHtmlObjectWindows();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(host.UpdateBounds(), Rect{});
    EXPECT_EQ(lv6::HtmlWindowList.Count(), 0);
}

TEST_F(HtmlObjectsTest, ShowUpdateAndInvalidateReachTheirWindows) {
    const std::int16_t left = AddHtmlObject(MakeRect(10, 10, 60, 60));
    const std::int16_t right = AddHtmlObject(MakeRect(100, 10, 150, 60));
    ASSERT_TRUE(Create(left));
    ASSERT_TRUE(Create(right));
    const std::string a = std::to_string(lv6::HtmlWindowList.At(0).window);
    const std::string b = std::to_string(lv6::HtmlWindowList.At(1).window);

    fake.calls.clear();
    lv6::ShowHtmlObjectWindows();
    // Each window is shown and updated before the next one, in list order.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"show " + a + " 1", "update " + a, "show " + b + " 1", "update " + b}));
    fake.calls.clear();
    // The functions for a single window take the object's index, not the position in the list:
    // right is the second window, left the first.
    lv6::ShowHtmlObjectWindowsOf(right);
    lv6::UpdateHtmlObjectWindow(left);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"show " + b + " 1", "update " + b, "update " + a}));

    // Drops whatever creation and showing left to be redrawn, so the bounds below come from the
    // next call alone.
    tbx::ValidRect(lv6::PlayerPort, lv6::PlayerPort->portRect);
    lv6::InvalidateHtmlObjectWindowsInRect(MakeRect(0, 0, 20, 20));
    // The rectangle touches just a corner of the left window, yet that window's full area is
    // marked, not the overlap.
    EXPECT_EQ(host.UpdateBounds(), MakeRect(10, 10, 60, 60));
    tbx::ValidRect(lv6::PlayerPort, lv6::PlayerPort->portRect);
    // Lies clear of both windows, which end at row 60, so nothing is marked.
    lv6::InvalidateHtmlObjectWindowsInRect(MakeRect(70, 70, 90, 90));
    EXPECT_EQ(host.UpdateBounds(), Rect{});
    lv6::InvalidateHtmlObjectWindows();
    // One rectangle around both windows, so the gap between columns 60 and 100 is included.
    EXPECT_EQ(host.UpdateBounds(), MakeRect(10, 10, 150, 60));
}

TEST_F(HtmlObjectsTest, TheNaturalSizeIsAlways128Square) {
    const std::int16_t object = AddHtmlObject(MakeRect(0, 0, 300, 40));
    // No media, a real one and an index far past the list give the same answer, so the size does
    // not depend on the media.
    for (std::int16_t media : {std::int16_t{-1}, MediaOf(object), std::int16_t{2000}}) {
        // Starts with other values, so a call that left the rectangle alone would show.
        Rect bounds = MakeRect(1, 2, 3, 4);
        lv6::GetHtmlMediaBounds(media, bounds);
        EXPECT_EQ(bounds, MakeRect(0, 0, 128, 128));
    }
}

// The text browser behind the same calls, drawn into the player window's
// port as a capture would read it.
class HtmlObjectsInBrowserTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The real text browser in place of the recording fake: this test reads pixels, not calls.
        tbx::SetBrowserHost(&tbx::QtBrowserHost());
    }
    // The windows are reset before their browser host is taken away, as in the fixture with the
    // fake.
    void TearDown() override {
        lv6::ResetHtmlObjects();
        tbx::SetBrowserHost(nullptr);
        DisplayTest::TearDown();
    }
};

TEST_F(HtmlObjectsInBrowserTest, TheLocalPageFillsTheObjectInsideItsFrame) {
    const std::string page = dir.Write("Pages/Accueil.htm", "<html><body bgcolor='#00ff00'>&nbsp;</body></html>");
    AddMedia(40, lv6::kMediaHtml);
    // The media just added is the last in the list, so this is its index.
    const std::int16_t mediaIndex = lv6::TheScenario.LastMediaIndex;
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(page, spec), tbx::noErr);
    // The file is given as a file spec here, not as a location string, so the address has to be
    // derived from it.
    lv6::SetMediaFileSpec(mediaIndex, spec);
    const std::int16_t object = AddObject(MakeRect(20, 20, 120, 100), 40);
    lv6::ObjectListAt(object).SetFrame(2);
    ASSERT_TRUE(lv6::CreateHtmlObjectWindow(mediaIndex, object, 0));

    lv6::DrawHtmlObjectWindowsInto(lv6::PlayerPort);
    // With a frame of 2 the page covers columns 22 to 117 and rows 22 to 97. These two points are
    // opposite corners of it; the next three lie one pixel outside, at the left, the right and the
    // bottom.
    EXPECT_EQ(WindowPixel(22, 22), displaytest::kGreen);
    EXPECT_EQ(WindowPixel(117, 97), displaytest::kGreen);
    EXPECT_NE(WindowPixel(21, 50), displaytest::kGreen);
    EXPECT_NE(WindowPixel(118, 50), displaytest::kGreen);
    EXPECT_NE(WindowPixel(50, 98), displaytest::kGreen);

    // Gone with the screen: nothing more is drawn.
    lv6::DestroyHtmlObjectWindows();
    // Drawn into a new world, because the window's port still holds the page from before.
    tbx::ScopedGWorld blank(MakeRect(0, 0, 200, 150), 32);
    lv6::DrawHtmlObjectWindowsInto(blank.get());
    // The mask drops the alpha byte, so this asks for black whatever the alpha.
    EXPECT_EQ(tbx::ReadPixel(blank.pixels(), 50, 50) & 0xFFFFFF, 0u);
}

// Points the program folder at a temporary bin folder, so that the icon is looked for in files the
// test controls.
class HtmlMediaIconTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        tbx::SetProgramFileOverride(dir / "bin/LV6Player");
        dir.MakeFolder("bin");
        // Runs after the override is set, since the folder is worked out from it; TearDown follows
        // the same order.
        lv6::LocateProgramFolder();
    }
    void TearDown() override {
        tbx::SetProgramFileOverride("");
        lv6::LocateProgramFolder();
        DisplayTest::TearDown();
    }
    // A 64 x 32 red picture, as PNG whatever its name.
    static void WritePictureAt(const std::string& path) {
        tbx::ScopedGWorld picture(MakeRect(0, 0, 64, 32), 32);
        for (int v = 0; v < 32; ++v)
            for (int h = 0; h < 64; ++h) tbx::WritePixel(picture.pixels(), h, v, 0xFFFF0000u);
        // A fatal check is allowed here because the function returns void; it leaves this helper
        // but does not stop the calling test.
        ASSERT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, 64, 32), path, tbx::ImageFileFormat::Png),
                  tbx::noErr);
    }
    // The bounds of what is not white in a 200 x 200 white world after
    // drawing the icon into the target.
    static Rect Painted(const Rect& target) {
        tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
        // Makes the world current while the icon is drawn and brings the former port back on
        // return.
        tbx::ScopedPort keep(world.get());
        tbx::EraseRect(&world.get()->portRect);
        lv6::DrawHtmlMediaIcon(-1, target);
        // Starts inside out, with left and top at the far edge and right and bottom at -1, so the
        // first painted pixel sets all four sides. If nothing is painted, this value is returned
        // as it stands.
        Rect found = MakeRect(200, 200, -1, -1);
        for (int v = 0; v < 200; ++v) {
            for (int h = 0; h < 200; ++h) {
                if ((tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF) == 0xFFFFFF) continue;
                // The sides are 16-bit while the counters are int, so the type of min and max is
                // named and the result cast back.
                found.left = static_cast<std::int16_t>(std::min<int>(found.left, h));
                found.top = static_cast<std::int16_t>(std::min<int>(found.top, v));
                // One past the column, because right and bottom are exclusive.
                found.right = static_cast<std::int16_t>(std::max<int>(found.right, h + 1));
                found.bottom = static_cast<std::int16_t>(std::max<int>(found.bottom, v + 1));
            }
        }
        return found;
    }
};

TEST_F(HtmlMediaIconTest, FittedNeverEnlargedAndFoundIgnoringCase) {
    // The generator's spelling of the name.
    dir.MakeFolder("bin/Modules/Interface");
    WritePictureAt(dir / "bin/Modules/Interface/Tesk_HTML_Media.pct");
    // Set to an error first, so that the 0 below must come from the drawing.
    lv6::LastOSError = -1;
    // 64 x 32 is halved to 32 x 16 to fit the width of 32, then centred in height: (32 - 16) / 2 =
    // 8 puts the top at 18 and the bottom at 34.
    EXPECT_EQ(Painted(MakeRect(10, 10, 42, 42)), MakeRect(10, 18, 42, 34));
    EXPECT_EQ(lv6::LastOSError, 0);
    // 64 x 32 into 200 x 200: its own size, centred.
    EXPECT_EQ(Painted(MakeRect(0, 0, 200, 200)), MakeRect(68, 84, 132, 116));
}

TEST_F(HtmlMediaIconTest, NoPictureDrawsNothingAndSaysWhy) {
    lv6::LastOSError = 0;
    // This is the starting rectangle of Painted, so not one pixel was changed. SetUp makes the bin
    // folder alone, without a picture in it.
    EXPECT_EQ(Painted(MakeRect(10, 10, 42, 42)), MakeRect(200, 200, -1, -1));
    EXPECT_NE(lv6::LastOSError, 0);
}

}  // namespace
}  // namespace html_objects_test
