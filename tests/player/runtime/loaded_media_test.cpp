/*
 * Tests the table of loaded pictures and movies through the calls that build, release, preload,
 * attach, reload and delete its slots. A typical test adds media and objects to the scenario,
 * lists the objects as the instances of a screen, builds the slots and then looks at the table and
 * its pixels. A marker pixel written into a loaded picture tells a slot that was carried over from
 * one read again from its file. The fixture counts live worlds and movies before and after each
 * test, so one that is never released shows as a failure. Movies come from a fake source; the
 * streamed ones point at a loopback server or at a port that refuses.
 */
#include "player/runtime/loaded_media.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/interface_resources.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "support/player/loopback_http_server.h"
#include "support/player/stop_request.h"

namespace loaded_media_test {
namespace {

using namespace displaytest;
using tbx::MakeRect;

// The marker has no alpha byte because SlotPixel in this fixture masks it off. Solid adds the
// opaque alpha whenever a colour is written.
constexpr std::uint32_t kMarker = 0x123456;

std::uint32_t Solid(std::uint32_t rgb) { return 0xFF000000 | rgb; }

class LoadedMediaTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Counted after the base fixture is ready, so worlds that it holds itself do not look like
        // leaks of the test.
        worldsBefore = tbx::LiveGWorldCount();
        moviesBefore = tbx::LiveMovieCount();
    }
    void TearDown() override {
        // The tables are emptied before the counts are compared. Anything still alive after that
        // is owned by no slot.
        lv6::ResetLoadedMedia();
        EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore) << "a picture outlived the tables";
        EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore) << "a movie outlived the tables";
        // The theme is global and the progress bar test sets one of its colours, so it is cleared
        // here for the tests that follow.
        lv6::Interface.theme = {};
        DisplayTest::TearDown();
    }

    // A media of the kind with a width x height picture of one colour.
    void AddPictureMedia(std::uint16_t id, std::uint16_t kind, int width, int height, std::uint32_t rgb) {
        // AddMedia appends the record, which is why the picture can then be written for
        // LastMediaIndex. The id and the index are different numbers.
        AddMedia(id, kind);
        WritePicture(lv6::TheScenario.LastMediaIndex, width, height, [rgb](int, int) { return Solid(rgb); });
    }
    // A movie media of the fake source, 64 x 48, its file present.
    lv6::MediaRecord& AddMovieMedia(std::uint16_t id, std::uint8_t directToScreen, std::uint8_t controller) {
        lv6::MediaRecord& media = AddMedia(id, lv6::kMediaMovie);
        const std::string name = "clip" + std::to_string(id) + ".mov";
        const std::string path = dir / name;
        // The file stays empty and only has to exist, so that a file spec can be made for it. What
        // the movie contains comes from the script registered under the same name.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) std::fclose(file);
        movies.Add(name, tbx::FakeMovieScript{});
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
        media.SetNaturalBounds(MakeRect(0, 0, 64, 48));
        media.SetDirectToScreen(directToScreen);
        media.SetController(controller);
        return media;
    }
    // The instance list of a new screen: one instance per object, in order.
    static void ShowObjects(std::initializer_list<std::int16_t> objects) {
        // The old list is dropped first, so the result describes the next screen alone. The slots
        // themselves are not touched, and a test decides when to build or release them.
        lv6::ResetInstanceLists();
        for (const std::int16_t object : objects) {
            AddInstance(object);
            lv6::ObjectInstance& instance = lv6::ObjectInstanceAt(lv6::LastInstanceIndex);
            // The instance's rectangle is copied from the object's bounds, since movies shown
            // directly on the screen take their place from it. Movie instances also take over the
            // controller setting of their media.
            instance.rect = lv6::ObjectListAt(object).Bounds();
            if (instance.movie) instance.controller = lv6::MediaListAt(instance.mediaIndex).Controller();
        }
    }
    static lv6::LoadedMediaSlot& SlotOf(std::uint16_t mediaId) {
        const std::int16_t k = lv6::FindMediaSlot(mediaId);
        EXPECT_GE(k, 0) << "no slot holds media " << mediaId;
        // A missing slot is reported by the check above and then answered with entry 0, so the
        // test goes on to fail without reading in front of the table.
        return lv6::LoadedMediaTable[k < 0 ? 0 : k];
    }
    static std::uint32_t SlotPixel(const lv6::LoadedMediaSlot& slot, int h, int v) {
        return tbx::ReadPixel(slot.offscreen.pixMap(), h, v) & 0xFFFFFF;
    }
    static void Mark(const lv6::LoadedMediaSlot& slot) { tbx::WritePixel(slot.offscreen.pixMap(), 0, 0, Solid(kMarker)); }

    tbx::FakeMovies movies;
    int worldsBefore = 0;
    int moviesBefore = 0;
};

TEST_F(LoadedMediaTest, ObjectsShowingOneMediaShareOneLoadedSlot) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    const std::int16_t first = AddObject(MakeRect(0, 0, 20, 20), 5);
    const std::int16_t second = AddObject(MakeRect(30, 0, 50, 20), 5);
    ShowObjects({first, second});
    lv6::BuildScreenMediaSlots(1);

    ASSERT_EQ(lv6::LastLoadedMediaIndex, 0);
    const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[0];
    // A slot built for a screen belongs to no single object, which is what lets both objects use
    // it.
    EXPECT_EQ(slot.objectIndex, -1);
    EXPECT_EQ(slot.contentKind, lv6::kMediaImage);
    ASSERT_TRUE(slot.offscreen);
    // The world has the natural size of the picture, 8 by 6, and not the 20 by 20 of the objects.
    // The pixel at (7, 5) is therefore its last one.
    EXPECT_EQ(slot.offscreen.world->portRect, MakeRect(0, 0, 8, 6));
    EXPECT_EQ(SlotPixel(slot, 7, 5), kGreen);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
    EXPECT_TRUE(lv6::IsSlotMediaNeeded(0));
}

TEST_F(LoadedMediaTest, AScreenChangeCarriesTheSlotsTheNewScreenShowsWithoutReloading) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    AddPictureMedia(7, lv6::kMediaImage, 8, 6, kYellow);
    const std::int16_t shared = AddObject(MakeRect(0, 0, 20, 20), 5);
    const std::int16_t leaving = AddObject(MakeRect(30, 0, 50, 20), 6);
    const std::int16_t sharedAgain = AddObject(MakeRect(60, 0, 80, 20), 5);
    const std::int16_t arriving = AddObject(MakeRect(90, 0, 110, 20), 7);
    // Media 6 is listed first and takes slot 0, and media 5 takes slot 1. The next build has to
    // move 5 to the front.
    ShowObjects({leaving, shared});
    lv6::BuildScreenMediaSlots(1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 1);
    Mark(SlotOf(5));

    ShowObjects({arriving, sharedAgain});
    lv6::BuildScreenMediaSlots(1);
    // The carried slot comes first, then the new screen's own.
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 1);
    EXPECT_EQ(lv6::LoadedMediaTable[0].mediaId, 5);
    EXPECT_EQ(lv6::LoadedMediaTable[1].mediaId, 7);
    EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kMarker);
    EXPECT_EQ(SlotPixel(SlotOf(7), 0, 0), kYellow);
    EXPECT_FALSE(lv6::MediaHasSlot(6));
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    // One world was carried over, one released and one made, so the total stays at two.
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 2);

    // Without keep everything is loaded again from its file.
    lv6::BuildScreenMediaSlots(0);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 1);
    // With nothing carried over, the slots follow the instance list again: media 7 first, then 5.
    // The marker is gone because the picture came from its file.
    EXPECT_EQ(lv6::LoadedMediaTable[0].mediaId, 7);
    EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kGreen);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 2);
}

TEST_F(LoadedMediaTest, AReleaseWithKeepHoldsTheNeededSlotsUntilTheNextBuild) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    const std::int16_t a = AddObject(MakeRect(0, 0, 20, 20), 5);
    const std::int16_t b = AddObject(MakeRect(30, 0, 50, 20), 6);
    const std::int16_t text = AddObject(MakeRect(0, 40, 70, 65));
    lv6::ObjectListAt(text).SetHasText(1);
    ShowObjects({a, b, text});
    lv6::BuildScreenMediaSlots(1);
    // Two pictures and the text object make three worlds: an object with text gets an offscreen of
    // its own even without a media.
    ASSERT_EQ(tbx::LiveGWorldCount(), worldsBefore + 3);

    // The instance list already holds the next screen's instances.
    ShowObjects({b});
    // What is needed is judged by the current instance list, so the new list has to be in place
    // before the release. Media 6 moves to the kept table with its world, and the other two worlds
    // are freed.
    lv6::ReleaseScreenMediaSlots(1);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, -1);
    ASSERT_EQ(lv6::LastKeptMediaIndex, 0);
    EXPECT_EQ(lv6::KeptMediaTable[0].mediaId, 6);
    EXPECT_TRUE(lv6::KeptMediaTable[0].offscreen);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
    // The release also drops the shape regions of the objects that were shown.
    EXPECT_EQ(lv6::ObjectListAt(a).shapeRegion.Get(), nullptr);

    // A second release finds nothing loaded and lets the kept slot go too.
    lv6::ReleaseScreenMediaSlots(0);
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
}

TEST_F(LoadedMediaTest, MemoryFlagsOneKeepAPreloadedMediaAcrossScreens) {
    struct Case {
        std::int16_t flags;
        bool kept;
    };
    // Only the value 1 holds a slot that no object shows. The value 2 behaves like 0 here and lets
    // the slot go at the next build.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        lv6::ResetLoadedMedia();
        lv6::ResetInstanceLists();
        // Setting the last index to -1 empties the media list, so each case can add the ids 5 and
        // 6 again without duplicates.
        lv6::TheScenario.LastMediaIndex = -1;
        AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
        AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
        const std::int16_t other = AddObject(MakeRect(0, 0, 20, 20), 6);
        lv6::PreloadMediaSlot(5, c.flags);
        ASSERT_TRUE(lv6::MediaHasSlot(5));
        EXPECT_EQ(SlotOf(5).memoryFlags, c.flags);
        EXPECT_EQ(lv6::IsSlotMediaNeeded(lv6::FindMediaSlot(5)), c.kept);
        Mark(SlotOf(5));

        // The screen is built twice, so that a slot which survives a single change and is lost at
        // the second would be noticed.
        for (int screen = 0; screen < 2; ++screen) {
            ShowObjects({other});
            lv6::BuildScreenMediaSlots(1);
        }
        EXPECT_EQ(lv6::MediaHasSlot(5), c.kept);
        if (c.kept) {
            EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kMarker);
        }
        EXPECT_TRUE(lv6::MediaHasSlot(6));
    }
}

TEST_F(LoadedMediaTest, APreloadMakesAnUnboundLoadedSlotOnlyForAnUnheldKnownMedia) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    lv6::MediaListAt(lv6::TheScenario.LastMediaIndex).SetUseAlpha(1);
    lv6::PreloadMediaSlot(5, 1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 0);
    const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[0];
    EXPECT_EQ(slot.mediaId, 5);
    EXPECT_EQ(slot.objectIndex, -1);
    // There is no object to take a place from, so the box lies wholly outside the visible area.
    EXPECT_EQ(slot.movieBox, MakeRect(-100, -100, 0, 0));
    EXPECT_EQ(slot.useAlpha, 1);
    ASSERT_TRUE(slot.offscreen);
    EXPECT_EQ(tbx::GetPixDepth(slot.offscreen.pixels), 32);
    EXPECT_EQ(SlotPixel(slot, 3, 3), kGreen);

    // Already held: neither a second slot nor new flags.
    lv6::PreloadMediaSlot(5, 0);
    // The second call asks for flags 0 and changes nothing. Flags of a slot already held are
    // changed through SetMediaSlotMemoryFlags, as below.
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 0);
    EXPECT_EQ(slot.memoryFlags, 1);
    // Unknown media: nothing.
    lv6::PreloadMediaSlot(99, 1);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 0);

    lv6::SetMediaSlotMemoryFlags(5, 2);
    EXPECT_EQ(slot.memoryFlags, 2);
    lv6::SetMediaSlotMemoryFlags(99, 1);
    EXPECT_FALSE(lv6::MediaHasSlot(99));
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
}

TEST_F(LoadedMediaTest, ASlotIsLoadedByItsMediaKind) {
    struct Case {
        const char* what;
        std::uint16_t kind;
        std::uint8_t controller;
        tbx::Rect picture;   // natural bounds
        tbx::Rect expected;  // the slot's offscreen
        std::int16_t contentKind;
        bool drawn;          // the file's colour is in the picture
    };
    // Buttons and dials get a world six times as wide as their picture: 10 becomes 60 and 12
    // becomes 72. Text and HTML with the controller set take the object's size, 75 - 5 by 35 - 5,
    // and content kind 0. Plain text has the picture's size, but nothing is drawn from the file.
    const Case cases[] = {
        {"image", lv6::kMediaImage, 0, MakeRect(0, 0, 10, 20), MakeRect(0, 0, 10, 20), lv6::kMediaImage, true},
        {"button", lv6::kMediaButton, 0, MakeRect(0, 0, 10, 20), MakeRect(0, 0, 60, 20), lv6::kMediaButton, true},
        {"dial", lv6::kMediaDial, 0, MakeRect(0, 0, 12, 20), MakeRect(0, 0, 72, 20), lv6::kMediaDial, true},
        {"slider", lv6::kMediaSlider, 0, MakeRect(0, 0, 30, 10), MakeRect(0, 0, 30, 10), lv6::kMediaSlider, true},
        {"animated strip", lv6::kMediaAnimatedImage, 0, MakeRect(0, 0, 40, 10), MakeRect(0, 0, 40, 10),
         lv6::kMediaAnimatedImage, true},
        // Shown in windows of their own: an empty picture of the object's size.
        {"text in a window", lv6::kMediaText, 1, MakeRect(0, 0, 10, 20), MakeRect(0, 0, 70, 30), 0, false},
        {"HTML in a window", lv6::kMediaHtml, 1, MakeRect(0, 0, 10, 20), MakeRect(0, 0, 70, 30), 0, false},
        {"plain text", lv6::kMediaText, 0, MakeRect(0, 0, 10, 20), MakeRect(0, 0, 10, 20), lv6::kMediaText, false},
    };
    std::uint16_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv6::ResetLoadedMedia();
        // The media list is not emptied between the cases, so each one needs an id not used
        // before; otherwise the lookup could find the record of an earlier case.
        ++id;
        AddPictureMedia(id, c.kind, c.picture.right, c.picture.bottom, kBlue);
        lv6::MediaListAt(lv6::TheScenario.LastMediaIndex).SetController(c.controller);
        const std::int16_t object = AddObject(MakeRect(5, 5, 75, 35), id);
        ShowObjects({object});
        lv6::BuildScreenMediaSlots(1);
        const lv6::LoadedMediaSlot& slot = SlotOf(id);
        ASSERT_TRUE(slot.offscreen);
        EXPECT_EQ(slot.offscreen.world->portRect, c.expected);
        EXPECT_EQ(slot.contentKind, c.contentKind);
        // Both directions are checked: the kinds that draw must show the file's blue at this
        // pixel, and the others must not.
        EXPECT_EQ(SlotPixel(slot, 2, 2) == kBlue, c.drawn);
        EXPECT_EQ(slot.movie, nullptr);
    }
}

TEST_F(LoadedMediaTest, TheSlotCopiesTheMediasStripAndFlags) {
    lv6::MediaRecord& media = AddMedia(5, lv6::kMediaAnimatedImage);
    // The seven values all differ, so two fields exchanged in the copy would show. The order is
    // that of the indexes given to SetFrameGrid, with the current frame at 0 and the ticks per
    // frame at 6.
    const std::int16_t grid[7] = {2, 8, 10, 12, 4, 9, -3};
    for (int i = 0; i < 7; ++i) media.SetFrameGrid(i, grid[i]);
    media.SetUseAlpha(1);
    const std::int16_t object = AddObject(MakeRect(5, 5, 75, 35), 5);
    ShowObjects({object});
    lv6::BuildScreenMediaSlots(1);
    const lv6::LoadedMediaSlot& slot = SlotOf(5);
    EXPECT_EQ(slot.frameGrid.currentFrame, 2);
    EXPECT_EQ(slot.frameGrid.frameCount, 8);
    EXPECT_EQ(slot.frameGrid.frameWidth, 10);
    EXPECT_EQ(slot.frameGrid.frameHeight, 12);
    EXPECT_EQ(slot.frameGrid.framesPerRow, 4);
    EXPECT_EQ(slot.frameGrid.unused, 9);
    EXPECT_EQ(slot.frameGrid.ticksPerFrame, -3);
    EXPECT_EQ(slot.useAlpha, 1);
    // These are the starting values of a new slot: the animation is set to loop but not yet
    // running, and -1 stands for no movie time seen so far.
    EXPECT_EQ(slot.animationLoops, 1);
    EXPECT_EQ(slot.animationRunning, 0);
    EXPECT_EQ(slot.lastMovieTime, -1);
    EXPECT_EQ(slot.movieBox, MakeRect(5, 5, 75, 35));
}

TEST_F(LoadedMediaTest, TheCrossedBoxIsDrawnOnlyInUrlMediaMode) {
    for (const std::uint8_t urlMode : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "URL mode " << int(urlMode));
        lv6::UrlMediaMode = urlMode;
        // The odd sizes give the diagonals one shared middle pixel at (10, 5). Right and bottom
        // edges are exclusive, so the last column is 20 and the last row is 10.
        tbx::ScopedGWorld world(MakeRect(0, 0, 21, 11), 32);
        ASSERT_TRUE(world.valid());
        tbx::GWorldPtr savedWorld = nullptr;
        tbx::GDHandle savedDevice = nullptr;
        // The current port is saved and put back before the pixels are read, so the temporary
        // world is not current any more when it is destroyed at the end of the pass.
        tbx::GetGWorld(&savedWorld, &savedDevice);
        tbx::SetGWorld(world.get(), nullptr);
        tbx::EraseRect(&world.get()->portRect);
        tbx::ForeColor(tbx::blackColor);
        lv6::DrawCrossedBox(MakeRect(0, 0, 21, 11));
        tbx::SetGWorld(savedWorld, savedDevice);
        const auto at = [&](int h, int v) { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; };
        // The world was erased to white beforehand. In the other mode the same points must
        // therefore still be white, which shows that nothing was drawn.
        const std::uint32_t ink = urlMode ? kBlack : 0xFFFFFF;
        // The frame's four corners and edges, the diagonals' middle.
        for (const auto& [h, v] : std::vector<std::pair<int, int>>{{0, 0}, {20, 0}, {0, 10}, {20, 10}, {10, 0}, {0, 5}, {10, 5}}) {
            EXPECT_EQ(at(h, v), ink) << h << "," << v;
        }
        // Inside, off the diagonals.
        EXPECT_EQ(at(10, 2), 0xFFFFFFu);
        EXPECT_EQ(at(10, 8), 0xFFFFFFu);
    }
    // The mode is global, so it is switched off again for the tests that follow.
    lv6::UrlMediaMode = 0;
}

TEST_F(LoadedMediaTest, AButtonWhoseFileIsMissingShowsTheCrossedBoxInUrlMode) {
    lv6::UrlMediaMode = 1;
    lv6::MediaRecord& media = AddMedia(5, lv6::kMediaButton);
    // The location names a file that does not exist, so the load fails and the crossed box has to
    // take the place of the picture.
    media.SetLocation("file:///nowhere/missing.png");
    media.SetNaturalBounds(MakeRect(0, 0, 21, 11));
    const std::int16_t object = AddObject(MakeRect(0, 0, 21, 11), 5);
    ShowObjects({object});
    lv6::BuildScreenMediaSlots(1);
    const lv6::LoadedMediaSlot& slot = SlotOf(5);
    ASSERT_TRUE(slot.offscreen);
    // Six frames of 21 pixels give 126. The box is drawn per frame, so the checks below stay
    // within columns 0 to 20.
    EXPECT_EQ(slot.offscreen.world->portRect, MakeRect(0, 0, 126, 11));
    // The first frame: a black frame and diagonals on white.
    for (const auto& [h, v] : std::vector<std::pair<int, int>>{{0, 0}, {20, 10}, {20, 0}, {0, 10}, {10, 5}}) {
        EXPECT_EQ(SlotPixel(slot, h, v), kBlack) << h << "," << v;
    }
    EXPECT_EQ(SlotPixel(slot, 10, 2), 0xFFFFFFu);
    EXPECT_EQ(SlotPixel(slot, 10, 8), 0xFFFFFFu);
    lv6::UrlMediaMode = 0;
}

TEST_F(LoadedMediaTest, TheProgressBarFillsItsShareOfThePictureInThemeColourFour) {
    lv6::Interface.theme[4] = ColorOf(kMagenta);
    AddPictureMedia(5, lv6::kMediaImage, 40, 4, kGreen);
    const std::int16_t mediaIndex = lv6::TheScenario.LastMediaIndex;
    lv6::PreloadMediaSlot(5, 0);
    // A small world of the test's own is made current, to find out at the end whether the drawing
    // put the caller's port back.
    tbx::ScopedGWorld current(MakeRect(0, 0, 4, 4), 32);
    tbx::SetGWorld(current.get(), nullptr);
    struct Case {
        std::int16_t percent;
        int filledTo;  // columns 0 .. filledTo - 1
    };
    // 40 / 100 * 33 = 13.2, cut to 13.
    for (const Case c : {Case{0, 0}, Case{33, 13}, Case{50, 20}, Case{100, 40}}) {
        SCOPED_TRACE(testing::Message() << c.percent << "%");
        // Each pass starts from the fresh green picture. Without the reload, the bar of the pass
        // before would still be there.
        lv6::ReloadMediaSlot(mediaIndex);
        lv6::DrawMediaSlotProgress(mediaIndex, c.percent);
        const lv6::LoadedMediaSlot& slot = SlotOf(5);
        // The last filled column and the first unfilled one are both checked. For 33 percent these
        // are columns 12 and 13; at 0 and 100 percent only one of them exists.
        if (c.filledTo > 0) {
            EXPECT_EQ(SlotPixel(slot, c.filledTo - 1, 2), kMagenta);
        }
        if (c.filledTo < 40) {
            EXPECT_EQ(SlotPixel(slot, c.filledTo, 2), kGreen);
        }
    }
    // The caller's world stays current.
    tbx::GWorldPtr world = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&world, &device);
    EXPECT_EQ(world, current.get());
    // No media, or a media without a slot: nothing, and no crash.
    lv6::DrawMediaSlotProgress(-1, 50);
    // This media is known to the scenario but was never loaded, so the call must not create a slot
    // for it.
    AddPictureMedia(6, lv6::kMediaImage, 4, 4, kBlue);
    lv6::DrawMediaSlotProgress(lv6::TheScenario.LastMediaIndex, 50);
    EXPECT_FALSE(lv6::MediaHasSlot(6));
    // The current port is let go before the world behind it is destroyed at the end of the test.
    tbx::SetGWorld(nullptr, nullptr);
}

TEST_F(LoadedMediaTest, AReloadDrawsTheFirstSlotOfTheMediaAgain) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    const std::int16_t mediaIndex = lv6::TheScenario.LastMediaIndex;
    const std::int16_t object = AddObject(MakeRect(0, 0, 20, 20), 5);
    ShowObjects({object});
    lv6::BuildScreenMediaSlots(1);
    Mark(SlotOf(5));
    // The index -1 stands for no media and must leave the marker in place. The second call, with
    // the real index, removes it.
    lv6::ReloadMediaSlot(-1);
    EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kMarker);
    lv6::ReloadMediaSlot(mediaIndex);
    EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kGreen);
    // The count has not grown, so the reload did not leave the old world behind beside a new one.
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
}

TEST_F(LoadedMediaTest, ANewObjectGetsItsOwnSlotLoadedAndItsRegion) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    const std::int16_t shown = AddObject(MakeRect(0, 0, 20, 20), 5);
    ShowObjects({shown});
    lv6::BuildScreenMediaSlots(1);

    const std::int16_t made = AddObject(MakeRect(30, 0, 50, 20), 6);
    const std::int16_t text = AddObject(MakeRect(0, 40, 70, 65));
    lv6::ObjectListAt(text).SetHasText(1);
    for (const std::int16_t object : {made, text}) {
        AddInstance(object);
        // The region is removed first, so that finding one afterwards proves that attaching the
        // media made it.
        lv6::DisposeObjectRegion(object);
        lv6::AttachObjectMedia(lv6::LastInstanceIndex);
        EXPECT_NE(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr);
    }
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 2);
    EXPECT_EQ(lv6::LoadedMediaTable[1].mediaId, 6);
    // Unlike the slots of a screen build, a slot made for a single new object is bound to that
    // object.
    EXPECT_EQ(lv6::LoadedMediaTable[1].objectIndex, made);
    EXPECT_EQ(SlotPixel(lv6::LoadedMediaTable[1], 1, 1), kBlue);
    // 65535 is -1 in the unsigned 16-bit id and marks a slot without a media. The slot exists
    // because the text needs an offscreen of its own.
    EXPECT_EQ(lv6::LoadedMediaTable[2].mediaId, 65535);
    EXPECT_EQ(lv6::LoadedMediaTable[2].objectIndex, text);
    EXPECT_EQ(lv6::LoadedMediaTable[2].contentKind, -1);

    // Attached again, the object ends with one slot, not two.
    lv6::AttachObjectMedia(lv6::LastInstanceIndex);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 2);
    // The three worlds are the two pictures and the text's offscreen. Attaching the text again
    // replaced its slot and released the old world.
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 3);
}

TEST_F(LoadedMediaTest, ANewObjectOfAHeldMediaLoadsNothingOverTheLastSlot) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    const std::int16_t first = AddObject(MakeRect(0, 0, 20, 20), 5);
    const std::int16_t last = AddObject(MakeRect(30, 0, 50, 20), 6);
    ShowObjects({first, last});
    lv6::BuildScreenMediaSlots(1);
    ASSERT_EQ(lv6::LoadedMediaTable[1].mediaId, 6);
    Mark(lv6::LoadedMediaTable[1]);
    // The address is kept as well as the marker, so a reload into the same world and an exchange
    // of the world would both be caught.
    const tbx::GWorldPtr lastWorld = lv6::LoadedMediaTable[1].offscreen.world;

    const std::int16_t made = AddObject(MakeRect(60, 0, 80, 20), 5);
    AddInstance(made);
    // Media 5 is already held, so no slot is added. The last entry then belongs to media 6, and
    // loading whatever comes last in the table would overwrite it.
    lv6::AttachObjectMedia(lv6::LastInstanceIndex);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 1);
    EXPECT_EQ(lv6::LoadedMediaTable[1].offscreen.world, lastWorld);
    EXPECT_EQ(SlotPixel(lv6::LoadedMediaTable[1], 0, 0), kMarker);
    // No such instance: nothing either.
    for (const std::int16_t index : {std::int16_t{-1}, static_cast<std::int16_t>(lv6::LastInstanceIndex + 1)}) {
        lv6::AttachObjectMedia(index);
    }
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 1);
    EXPECT_EQ(SlotPixel(lv6::LoadedMediaTable[1], 0, 0), kMarker);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 2);
}

TEST_F(LoadedMediaTest, ADeletedObjectsMediaStaysLoadedWhileAnotherObjectShowsIt) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    // The build with an empty list leaves no slots, so those that follow all come from
    // AttachObjectMedia and can be bound to objects.
    ShowObjects({});
    lv6::BuildScreenMediaSlots(1);
    // Two objects made while the screen runs: the first binds the slot.
    const std::int16_t bound = AddObject(MakeRect(0, 0, 20, 20), 5);
    const std::int16_t sharing = AddObject(MakeRect(30, 0, 50, 20), 5);
    const std::int16_t alone = AddObject(MakeRect(60, 0, 80, 20), 6);
    for (const std::int16_t object : {bound, sharing, alone}) {
        AddInstance(object);
        lv6::AttachObjectMedia(lv6::LastInstanceIndex);
    }
    // Three objects give only two slots, since the second object of media 5 finds it already held.
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 1);
    ASSERT_EQ(SlotOf(5).objectIndex, bound);
    Mark(SlotOf(5));

    // Nobody else shows media 6: its slot goes with its object.
    lv6::ReleaseObjectMediaSlot(alone);
    EXPECT_FALSE(lv6::MediaHasSlot(6));
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 0);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);

    // The object's own instance is still listed when it is deleted: the
    // other object keeps the media, unbound.
    lv6::ReleaseObjectMediaSlot(bound);
    ASSERT_TRUE(lv6::MediaHasSlot(5));
    // The slot loses its owner but keeps its world, which the marker below confirms. Had only the
    // object's own binding been looked at, the picture would have been released under the other
    // object.
    EXPECT_EQ(SlotOf(5).objectIndex, -1);
    EXPECT_EQ(SlotPixel(SlotOf(5), 0, 0), kMarker);
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
}

TEST_F(LoadedMediaTest, DeletingAnObjectRenumbersTheSlotsOfTheObjectsAfterIt) {
    std::vector<std::int16_t> texts;
    std::int16_t plain = -1;
    for (int i = 0; i < 3; ++i) {
        // The plain object is added after the first text, so the object indexes are 0 for the
        // first text, 1 for the plain one, and 2 and 3 for the other texts.
        texts.push_back(AddObject(MakeRect(0, 20 + 20 * i, 40, 35 + 20 * i)));
        lv6::ObjectListAt(texts.back()).SetHasText(1);
        if (i == 0) plain = AddObject(MakeRect(0, 0, 10, 10));
    }
    ShowObjects({texts[0], plain, texts[1], texts[2]});
    lv6::BuildScreenMediaSlots(1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 3);

    // An object whose slot holds nothing of its own: the later ones still move.
    lv6::ReleaseObjectMediaSlot(plain);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, 3);
    EXPECT_EQ(lv6::LoadedMediaTable[0].objectIndex, texts[0]);
    // Deleting object 1 turns the bindings 2 and 3 into 1 and 2, while the number of slots stays
    // the same. The first text lies before it and keeps its index.
    EXPECT_EQ(lv6::LoadedMediaTable[2].objectIndex, texts[1] - 1);
    EXPECT_EQ(lv6::LoadedMediaTable[3].objectIndex, texts[2] - 1);

    // The second text is addressed by its new index, 1. Its slot and its world go, and the third
    // text moves down once more, from 2 to 1, which is why 2 is subtracted below.
    lv6::ReleaseObjectMediaSlot(texts[1] - 1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 2);
    EXPECT_EQ(lv6::LoadedMediaTable[0].objectIndex, texts[0]);
    EXPECT_EQ(lv6::LoadedMediaTable[1].objectIndex, -1);
    EXPECT_EQ(lv6::LoadedMediaTable[2].objectIndex, texts[2] - 2);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 2);
}

TEST_F(LoadedMediaTest, AFullTableRefusesNewSlotsAndTheObjectsStillGetTheirRegions) {
    // Every slot taken by an unbound slot holding nothing.
    for (int k = 0; k < lv6::kLoadedMediaSize; ++k) {
        lv6::LoadedMediaTable[k] = lv6::LoadedMediaSlot{};
        // The ids start at 1000 to stay clear of media 5 and 6, which must be found missing.
        lv6::LoadedMediaTable[k].mediaId = static_cast<std::uint16_t>(1000 + k);
    }
    lv6::LastLoadedMediaIndex = lv6::kLoadedMediaSize - 1;
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);

    lv6::PreloadMediaSlot(5, 1);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, lv6::kLoadedMediaSize - 1);
    EXPECT_FALSE(lv6::MediaHasSlot(5));

    const std::int16_t made = AddObject(MakeRect(0, 0, 20, 20), 6);
    const std::int16_t text = AddObject(MakeRect(0, 40, 70, 65));
    lv6::ObjectListAt(text).SetHasText(1);
    for (const std::int16_t object : {made, text}) {
        AddInstance(object);
        // With its region removed beforehand, each object has to get a new one from the attach
        // even though the table has no room for its slot.
        lv6::DisposeObjectRegion(object);
        lv6::AttachObjectMedia(lv6::LastInstanceIndex);
        EXPECT_NE(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr);
    }
    EXPECT_EQ(lv6::LastLoadedMediaIndex, lv6::kLoadedMediaSize - 1);
    EXPECT_FALSE(lv6::MediaHasSlot(6));
    // The last slot is not loaded over.
    EXPECT_FALSE(lv6::LoadedMediaTable[lv6::kLoadedMediaSize - 1].offscreen);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
}

TEST_F(LoadedMediaTest, AScreenOfMoreObjectsThanSlotsFillsTheTableAndNoMore) {
    lv6::PreloadMediaSlot(5, 1);  // unknown: nothing
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    lv6::PreloadMediaSlot(5, 1);
    ASSERT_EQ(lv6::LastLoadedMediaIndex, 0);
    // The kept slot and 1001 objects without media: one too many.
    std::vector<std::int16_t> objects;
    for (int i = 0; i < lv6::kLoadedMediaSize; ++i) objects.push_back(AddObject(MakeRect(0, 0, 2, 2)));
    // Object indexes start at 0, so this confirms that there are as many objects as the table has
    // entries. Since one entry is already taken, exactly one object finds no room.
    ASSERT_EQ(objects.back(), lv6::kLoadedMediaSize - 1);
    lv6::ResetInstanceLists();
    for (const std::int16_t object : objects) {
        // The instances are made by hand with only the object index set, as these objects have
        // neither a media nor text.
        lv6::ObjectInstance instance;
        instance.objectIndex = object;
        lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
    }
    lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
    lv6::BuildScreenMediaSlots(1);
    EXPECT_EQ(lv6::LastLoadedMediaIndex, lv6::kLoadedMediaSize - 1);
    // The kept slot comes first and holds its place and picture. The overflow is paid for by the
    // last object in the list and not by the slot that was there before.
    EXPECT_EQ(lv6::LoadedMediaTable[0].mediaId, 5);
    EXPECT_TRUE(lv6::LoadedMediaTable[0].offscreen);
    // Refused slots leave their objects without content, not without shape.
    EXPECT_NE(lv6::ObjectListAt(objects.back()).shapeRegion.Get(), nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
}

TEST_F(LoadedMediaTest, TheMediaRuntimeStartLetsGoOfWhatTheTablesHeld) {
    AddPictureMedia(5, lv6::kMediaImage, 8, 6, kGreen);
    AddPictureMedia(6, lv6::kMediaImage, 8, 6, kBlue);
    const std::int16_t object = AddObject(MakeRect(0, 0, 20, 20), 6);
    lv6::PreloadMediaSlot(5, 1);
    // The object is listed without a build, so the release below finds only media 5 loaded. Its
    // flag 1 moves it to the kept table, and the preload after that puts media 6 into the loaded
    // one. Both tables then hold a world.
    ShowObjects({object});
    lv6::ReleaseScreenMediaSlots(1);
    ASSERT_EQ(lv6::LastKeptMediaIndex, 0);
    lv6::PreloadMediaSlot(6, 0);
    // The cursor is marked hidden so that the check below can see the start of the runtime set it
    // back.
    lv6::ThePlayerState.cursorVisible = 0;

    lv6::InitMediaRuntime();
    EXPECT_EQ(lv6::LastLoadedMediaIndex, -1);
    EXPECT_EQ(lv6::LastKeptMediaIndex, -1);
    EXPECT_EQ(lv6::ThePlayerState.cursorVisible, 1);
    // Only the rotation world is held.
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore + 1);
    lv6::DisposeMediaRuntime();
    EXPECT_EQ(tbx::LiveGWorldCount(), worldsBefore);
}

// --- Movies ----------------------------------------------------------------

TEST_F(LoadedMediaTest, AnOffscreenMovieIsMadeWhileItsPictureIsCurrent) {
    AddMovieMedia(5, 0, 0);
    const std::int16_t object = AddObject(MakeRect(10, 10, 74, 58), 5);
    ShowObjects({object});
    lv6::BuildScreenMediaSlots(1);
    const lv6::LoadedMediaSlot& slot = SlotOf(5);
    ASSERT_TRUE(slot.offscreen);
    ASSERT_NE(slot.movie, nullptr);
    EXPECT_EQ(slot.contentKind, lv6::kMediaMovie);
    EXPECT_EQ(slot.controller, nullptr);
    tbx::GWorldPtr port = nullptr;
    tbx::GetMovieGWorld(slot.movie, &port, nullptr);
    // The movie draws into the world of its own slot and not into the port that was current before
    // the build.
    EXPECT_EQ(port, slot.offscreen.world);
    tbx::Rect box;
    tbx::GetMovieBox(slot.movie, &box);
    // The box starts at the origin of the offscreen, not at the object's place on the screen,
    // which is (10, 10).
    EXPECT_EQ(box, MakeRect(0, 0, 64, 48));
    EXPECT_EQ(tbx::GetMovieTime(slot.movie, nullptr), 0);
    EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore + 1);

    lv6::ReleaseScreenMediaSlots(0);
    EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore);
}

TEST_F(LoadedMediaTest, ADirectToScreenMovieOpensInThePlayerPortWithItsController) {
    struct Case {
        std::uint8_t showController;
        bool visible;
        tbx::Rect controllerBounds;
    };
    // The object at (10, 20) to (74, 68): the bar under it, or the hidden
    // controller's box 16 pixels lower.
    for (const Case c : {Case{1, true, MakeRect(10, 20, 74, 84)}, Case{0, false, MakeRect(10, 20, 74, 84)}}) {
        SCOPED_TRACE(testing::Message() << "controller " << int(c.showController));
        lv6::ResetLoadedMedia();
        // The media list is emptied so that the second case can use id 5 again with another
        // controller setting.
        lv6::TheScenario.LastMediaIndex = -1;
        AddMovieMedia(5, 1, c.showController);
        const std::int16_t object = AddObject(MakeRect(10, 20, 74, 68), 5);
        ShowObjects({object});
        recorder.Clear();
        lv6::BuildScreenMediaSlots(1);
        const lv6::LoadedMediaSlot& slot = SlotOf(5);
        ASSERT_NE(slot.movie, nullptr);
        ASSERT_NE(slot.controller, nullptr);
        // Even a movie that plays straight in the player's port keeps an offscreen in its slot.
        EXPECT_TRUE(slot.offscreen);
        EXPECT_EQ(slot.movieBox, MakeRect(10, 20, 74, 68));
        tbx::GWorldPtr port = nullptr;
        tbx::GetMovieGWorld(slot.movie, &port, nullptr);
        EXPECT_EQ(port, lv6::PlayerPort);
        tbx::Rect box;
        tbx::GetMovieBox(slot.movie, &box);
        EXPECT_EQ(box, slot.movieBox);
        // The controller exists in both cases, and the setting of the media only decides whether
        // it is visible.
        EXPECT_EQ(tbx::MCGetVisible(slot.controller), c.visible);
        tbx::Rect bounds;
        tbx::MCGetControllerBoundsRect(slot.controller, &bounds);
        EXPECT_EQ(bounds, c.controllerBounds);
        EXPECT_EQ(slot.panoramaTrack, nullptr);

        lv6::ReleaseScreenMediaSlots(0);
        EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore);
    }
}

TEST_F(LoadedMediaTest, ACarriedMovieKeepsItsTimeAndItsController) {
    std::uint16_t id = 40;
    for (const std::uint8_t direct : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(direct ? "direct to screen" : "in its offscreen");
        lv6::ResetLoadedMedia();
        AddMovieMedia(++id, direct, 1);
        const std::int16_t first = AddObject(MakeRect(10, 10, 74, 58), id);
        const std::int16_t again = AddObject(MakeRect(20, 20, 84, 68), id);
        ShowObjects({first});
        lv6::BuildScreenMediaSlots(1);
        const tbx::Movie movie = SlotOf(id).movie;
        const tbx::MovieController controller = SlotOf(id).controller;
        ASSERT_NE(movie, nullptr);
        // The media asks for a controller in both passes, but only the movie shown directly on the
        // screen gets one.
        EXPECT_EQ(controller != nullptr, direct == 1);
        // A time other than 0 serves as the marker for movies, because a movie opened anew starts
        // at 0.
        tbx::SetMovieTimeValue(movie, 360);

        recorder.Clear();
        ShowObjects({again});
        lv6::BuildScreenMediaSlots(1);
        // The same movie and controller must come back although another object at another place
        // now shows them. The count below rules out a second movie opened beside the first.
        EXPECT_EQ(SlotOf(id).movie, movie);
        EXPECT_EQ(SlotOf(id).controller, controller);
        EXPECT_EQ(tbx::GetMovieTime(SlotOf(id).movie, nullptr), 360);
        EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore + 1);

        // Without keep the movie is closed and opened again, so the time is back at 0 and still
        // only one movie is alive.
        lv6::BuildScreenMediaSlots(0);
        ASSERT_NE(SlotOf(id).movie, nullptr);
        EXPECT_EQ(tbx::GetMovieTime(SlotOf(id).movie, nullptr), 0);
        EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore + 1);
    }
}

// Once a stop was asked for, a movie's slot opens no movie after its first
// picture, whose load the stop may have cut short: the program is ending.
TEST_F(LoadedMediaTest, AfterAStopAMoviesSlotOpensNothingPastItsFirstPicture) {
    std::uint16_t id = 50;
    for (const std::uint8_t direct : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(direct ? "direct to screen" : "in its offscreen");
        AddMovieMedia(++id, direct, 1);
        {
            // The inner block limits the stop to the preload. It is withdrawn before the checks
            // and before the next pass.
            const lv6test::ScopedStopRequest stop;
            lv6::PreloadMediaSlot(id, 0);
        }
        const lv6::LoadedMediaSlot& slot = SlotOf(id);
        EXPECT_TRUE(slot.offscreen);
        EXPECT_EQ(slot.movie, nullptr);
        EXPECT_EQ(slot.controller, nullptr);
        // The one opening belongs to the first picture, which the slot still gets. A second would
        // mean that the movie itself had been opened after the stop.
        EXPECT_EQ(movies.State("clip" + std::to_string(id) + ".mov")->opened, 1) << "opened past its first picture";
    }
    EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore);
}

TEST_F(LoadedMediaTest, AMovieThatCannotOpenLeavesItsSlotWithoutAMovie) {
    struct Case {
        const char* what;
        std::function<void(lv6::MediaRecord&)> spoil;
    };
    const Case cases[] = {
        {"still picture", [](lv6::MediaRecord& m) { m.SetPosterOnly(1); }},
        {"missing file", [this](lv6::MediaRecord&) {
             tbx::FSSpec spec;
             // A file spec naming a file that is not there.
             ASSERT_EQ(tbx::FSSpecFromHostPath(dir / "none.mov", spec), tbx::fnfErr);
             // The movie just added is the last record, so its good file spec is replaced here by
             // the one that leads nowhere.
             lv6::SetMediaFileSpec(lv6::TheScenario.LastMediaIndex, spec);
         }},
    };
    std::uint16_t id = 30;
    for (const Case& c : cases) {
        // Each cause is tried for both ways of showing a movie. In all four combinations the slot
        // must keep its offscreen and have neither a movie nor a controller.
        for (const std::uint8_t direct : {std::uint8_t{0}, std::uint8_t{1}}) {
            SCOPED_TRACE(testing::Message() << c.what << (direct ? ", direct to screen" : ""));
            lv6::ResetLoadedMedia();
            lv6::MediaRecord& media = AddMovieMedia(++id, direct, 1);
            c.spoil(media);
            const std::int16_t object = AddObject(MakeRect(10, 10, 74, 58), id);
            ShowObjects({object});
            lv6::LastGraphicsErr = 0;
            lv6::BuildScreenMediaSlots(1);
            const lv6::LoadedMediaSlot& slot = SlotOf(id);
            EXPECT_EQ(slot.movie, nullptr);
            EXPECT_EQ(slot.controller, nullptr);
            EXPECT_TRUE(slot.offscreen);
            EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore);
        }
    }
}

// A loopback address where nothing listens: a port the system gave a
// socket that is closed again.
std::string RefusingUrl(const std::string& path) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The address is zeroed, so port 0 is passed to bind and the system picks a free one.
    // getsockname then reads back which port that was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port stays 0 if any of the calls fails, so the function still returns a well-formed
    // address.
    int port = 0;
    if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket never listened, and it is closed before the address is used, so a connection to
    // that port is refused.
    if (listener >= 0) ::close(listener);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// In URL mode a streamed movie plays from its address only: when that
// gives no movie (refused, or not found there) its picture is erased, its
// local file's movie is not opened, and the slot has none.
TEST_F(LoadedMediaTest, AStreamedMovieInUrlModeWhoseAddressGivesNoMovieGetsAnErasedPictureAndNoMovie) {
    lv6test::LoopbackHttpServer server;
    server.Serve("/clip5.mov", lv6test::LoopbackHttpServer::Reply(404, "not here"));
    struct Case {
        const char* what;
        std::string url;
        // The server's list grows over both cases. The refused address never reaches it, which
        // leaves 0, and the address it does not know then adds the single request.
        std::size_t requests;
    };
    lv6::UrlMediaMode = 1;
    std::uint16_t id = 40;
    for (const Case& c : {Case{"refused", RefusingUrl("/clip5.mov"), 0}, Case{"not found", server.Url("/clip5.mov"), 1}}) {
        SCOPED_TRACE(c.what);
        lv6::ResetLoadedMedia();
        lv6::MediaRecord& media = AddMovieMedia(++id, 0, 0);
        media.SetStreaming(1);
        lv6::ReplaceMediaInternetURL(lv6::TheScenario.LastMediaIndex, c.url);
        const std::int16_t object = AddObject(MakeRect(10, 10, 74, 58), id);
        ShowObjects({object});
        // The error is cleared first, so the value checked after the build comes from this movie
        // and not from an earlier call.
        lv6::LastOSError = 0;
        lv6::BuildScreenMediaSlots(1);
        const lv6::LoadedMediaSlot& slot = SlotOf(id);
        EXPECT_EQ(slot.movie, nullptr);
        EXPECT_EQ(tbx::LiveMovieCount(), moviesBefore);
        ASSERT_TRUE(slot.offscreen);
        // White is what erasing leaves behind. The local clip exists and could have been opened,
        // so this and the missing movie show that it was not used instead.
        EXPECT_EQ(SlotPixel(slot, 10, 10), 0xFFFFFFu);
        EXPECT_NE(lv6::LastOSError, 0);
        EXPECT_EQ(server.Requests().size(), c.requests);
    }
    // Both the data handlers and the URL mode outlive the test, so they are reset for the tests
    // that follow.
    tbx::ResetDataHandlers();
    lv6::UrlMediaMode = 0;
}

}  // namespace
}  // namespace loaded_media_test
