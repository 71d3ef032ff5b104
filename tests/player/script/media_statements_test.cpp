// The statements that preload, swap, load and locate media, run as script
// lines over the display fixture's scene: pictures written as files,
// scripted movies, the loaded-media table and the offscreens read back.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/player_settings.h"
#include "player/model/variables.h"
#include "player/runtime/html_objects.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/text_controls.h"
#include "player/toolbox/browser_host.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/movie.h"
#include "statements_fixture.h"
#include "support/player/loopback_http_server.h"

namespace media_statements_test {
namespace {

using namespace lv6;
using displaytest::kBlue;
using displaytest::kRed;
using lv6test::LoopbackHttpServer;

// Runs script lines through `Line`, which returns the script error, then reads the outcome from
// the player's global state: media records, object instances, loaded-media slots, text controls
// and html windows. The helpers build a scene in dependency order: a media record with its file,
// an object showing it, an instance, then a slot. Some failures leave `Line` at 0 and show only in
// `GetLastErrorCode`, so several tests check both numbers. The state is shared between tests, so
// set-up and tear-down reset it, inside the base fixture's own set-up and tear-down.
class MediaLoadStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        ResetTextControls();
        // Installed before the html reset, so that whatever the html objects do from here on
        // reaches the recording host.
        tbx::SetBrowserHost(&browsers);
        ResetHtmlObjects();
        // A global that one test switches on; clearing it here also covers a test that ended early
        // on a failed ASSERT.
        UrlMediaMode = 0;
    }
    void TearDown() override {
        ResetTextControls();
        ResetHtmlObjects();
        // The host pointer refers to a member of this fixture, so it must be cleared before the
        // fixture is destroyed. It goes after the resets, which still run with the host in place.
        tbx::SetBrowserHost(nullptr);
        StatementsTest::TearDown();
    }

    // A picture media of one colour, 10 x 10, named `name`; its index.
    std::int16_t AddPicture(std::uint16_t id, const std::string& name, std::uint32_t rgb) {
        AddMedia(id, kMediaImage).SetName(name);
        // `AddMedia` returns the record, not its index; the new record is the last one, so the
        // index has to be read before anything else is added.
        const std::int16_t index = TheScenario.LastMediaIndex;
        // The alpha byte is set to opaque here, which is why the tests mask pixels with 0xFFFFFF
        // before comparing them with a plain colour.
        WritePicture(index, 10, 10, [rgb](int, int) { return 0xFF000000u | rgb; });
        return index;
    }
    // A movie media 48 x 48 whose file exists; it opens only once `Opens`
    // registers it.
    std::int16_t AddMovieMedia(std::uint16_t id, const std::string& name, bool direct) {
        // `direct` sets two things at once: drawing straight to the screen and having a
        // controller. With false the movie plays inside its slot's offscreen picture and no
        // controller is expected.
        MediaRecord& media = AddMedia(id, kMediaMovie);
        media.SetName(name);
        media.SetDirectToScreen(direct ? 1 : 0);
        media.SetController(direct ? 1 : 0);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, 48, 48));
        const std::int16_t index = TheScenario.LastMediaIndex;
        const std::string file = name + ".mov";
        // The content is a placeholder. The file only has to exist; whether the movie opens is
        // decided by the name registered with `movies`.
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(index, spec);
        return index;
    }
    // The name must match the file written by `AddMovieMedia`, extension included. Calling this
    // before `ShowMedia` lets the slot open its movie at once; calling it afterwards leaves the
    // slot without a movie, for `LoadMedia` to open.
    void Opens(const std::string& name) { movies.Add(name + ".mov", tbx::FakeMovieScript{.width = 48, .height = 48}); }
    // An object named `name` showing the media, its instance and its slot as
    // the screen's build makes them; the instance's index.
    std::int16_t ShowMedia(const std::string& name, std::uint16_t mediaId) {
        // The object is 48 x 48, from 20 to 68 both ways, the same size as the movie media, but
        // away from the origin, so object and picture coordinates can be told apart.
        const std::int16_t object = AddObject(tbx::MakeRect(20, 20, 68, 68), mediaId);
        ObjectListAt(object).SetName(name);
        const std::int16_t instance = AddInstance(object);
        AttachObjectMedia(instance);
        return instance;
    }
    // Takes a media id, not a media index, and gives null when the media has no slot. The pointer
    // goes into the global table, so look it up again after the table was reset or rebuilt.
    static LoadedMediaSlot* SlotOf(std::uint16_t mediaId) {
        const std::int16_t k = FindMediaSlot(mediaId);
        return k < 0 ? nullptr : &LoadedMediaTable[k];
    }
    // Another screen, showing none of the media: the table rebuilt as a
    // screen's opening rebuilds it.
    static void ChangeScreen() {
        // The instances go first, so that the rebuild finds no object on the screen that still
        // needs a slot. What survives then does so through its memory flags alone.
        DestroyInstanceList(TheInstanceList);
        LastInstanceIndex = -1;
        BuildScreenMediaSlots(1);
    }

    tbx::FakeMovies movies;
    tbx::FakeBrowserHost browsers;
};

// --- PreloadMedia and SetMediaMemoryFlags -------------------------------------

TEST_F(MediaLoadStatementsTest, PreloadMediaComparesTheNameAsWritten) {
    // The name is taken as a raw word and compared without regard to case, so quotes become part
    // of it and match nothing: error 14. A wrong number of arguments gives 2, and in neither case
    // is a slot made.
    struct Case {
        const char* line;
        std::int16_t error;
        bool loaded;
    };
    const Case cases[] = {
        {"PreloadMedia Logo, 0", 0, true},
        {"PreloadMedia lOGO, 0", 0, true},
        {"PreloadMedia \"Logo\", 0", 14, false},
        {"PreloadMedia Missing, 0", 14, false},
        {"PreloadMedia Logo", 2, false},
        {"PreloadMedia Logo, 0, 1", 2, false},
        {"SetMediaMemoryFlags \"Logo\", 1", 14, false},
    };
    const std::int16_t logo = AddPicture(5, "Logo", kBlue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Empties the table for each line, so that a slot left by an earlier success cannot pass
        // for the result of this one.
        ResetLoadedMedia();
        EXPECT_EQ(Line(c.line), c.error);
        LoadedMediaSlot* slot = SlotOf(MediaListAt(logo).Id());
        ASSERT_EQ(slot != nullptr, c.loaded);
        if (!slot) continue;
        // -1 stands for no object: the slot was made by the statement and not by something on the
        // screen.
        EXPECT_EQ(slot->objectIndex, -1);
        ASSERT_TRUE(slot->offscreen);
        EXPECT_EQ(tbx::ReadPixel(slot->offscreen.pixMap(), 5, 5) & 0xFFFFFF, kBlue);
    }
}

TEST_F(MediaLoadStatementsTest, FlagsOneKeepThePreloadedMediaAcrossScreenChanges) {
    AddPicture(5, "Kept", kBlue);
    AddPicture(6, "Dropped", kRed);
    ASSERT_EQ(Line("PreloadMedia Kept, 1"), 0);
    ASSERT_EQ(Line("PreloadMedia Dropped, 0"), 0);
    ASSERT_NE(SlotOf(5), nullptr);
    ASSERT_NE(SlotOf(6), nullptr);
    // The address of the offscreen world identifies the picture. Equal contents would not prove
    // that it was carried over, since loading the file again would give the same pixels.
    const tbx::GWorldPtr kept = SlotOf(5)->offscreen.world;
    // Two changes in a row, because the flag has to survive the first rebuild for the slot to get
    // through the second.
    ChangeScreen();
    ChangeScreen();
    ASSERT_NE(SlotOf(5), nullptr);
    // Carried over, not loaded again.
    EXPECT_EQ(SlotOf(5)->offscreen.world, kept);
    EXPECT_EQ(SlotOf(6), nullptr);
}

TEST_F(MediaLoadStatementsTest, ASecondPreloadChangesNothingWhileSetMediaMemoryFlagsDoes) {
    AddPicture(5, "Logo", kBlue);
    ASSERT_EQ(Line("PreloadMedia Logo, 1"), 0);
    const tbx::GWorldPtr first = SlotOf(5)->offscreen.world;
    const std::int16_t last = LastLoadedMediaIndex;
    const int live = tbx::LiveGWorldCount();
    // Asks for flags 0 on a slot holding 1. The media already has a slot, so the statement leaves
    // everything as it is: same last index, same picture, flags still 1 and no additional
    // offscreen world.
    ASSERT_EQ(Line("PreloadMedia Logo, 0"), 0);
    EXPECT_EQ(LastLoadedMediaIndex, last);
    EXPECT_EQ(SlotOf(5)->offscreen.world, first);
    EXPECT_EQ(SlotOf(5)->memoryFlags, 1);
    EXPECT_EQ(tbx::LiveGWorldCount(), live);

    ASSERT_EQ(Line("SetMediaMemoryFlags Logo, 0"), 0);
    EXPECT_EQ(SlotOf(5)->memoryFlags, 0);
    // With the flags now 0 the slot is no longer kept, which shows that the change reaches the
    // rebuild and not just the field.
    ChangeScreen();
    EXPECT_EQ(SlotOf(5), nullptr);
}

TEST_F(MediaLoadStatementsTest, MemoryFlagsAreRoundedAndKeptTo16Bits) {
    struct Case {
        const char* flags;
        std::uint16_t stored;
    };
    // Halves round away from zero and the result is then cut to 16 bits: 2.5 becomes 3, -0.5
    // becomes -1 and so 65535, and 65537 becomes 65537 - 65536 = 1. The argument is an expression,
    // so 3*2 gives 6.
    const Case cases[] = {{"1.4", 1}, {"0.5", 1}, {"2.5", 3}, {"-0.5", 65535}, {"65537", 1}, {"3*2", 6}};
    AddPicture(5, "Logo", kBlue);
    ASSERT_EQ(Line("PreloadMedia Logo, 0"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(Line(std::string("SetMediaMemoryFlags Logo, ") + c.flags), 0);
        EXPECT_EQ(SlotOf(5)->memoryFlags, c.stored);
    }
    // A media without a slot gets none.
    AddPicture(6, "Other", kRed);
    ASSERT_EQ(Line("SetMediaMemoryFlags Other, 1"), 0);
    EXPECT_EQ(SlotOf(6), nullptr);
}

// --- ChangeMedia ------------------------------------------------------------------

TEST_F(MediaLoadStatementsTest, ChangeMediaOfATextObjectToAPictureDropsItsTextForGood) {
    const std::int16_t red = AddPicture(5, "Red", kRed);
    const std::int16_t object = AddNamedObject("Note", tbx::MakeRect(20, 20, 30, 30));
    // Gives the object a text and a text id, both of which the change of media must clear;
    // afterwards the id reads 65535.
    ObjectListAt(object).SetHasText(1);
    ObjectListAt(object).SetTextId(3);
    const std::int16_t instance = InstanceOfObject(object);

    ASSERT_EQ(Line("ChangeMedia Note, Red"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    const ObjectRecord& record = ObjectListAt(object);
    EXPECT_EQ(record.MediaId(), 5);
    EXPECT_EQ(record.HasText(), 0);
    EXPECT_EQ(record.TextId(), 65535);
    // The object record holds the media's id, 5, while the instance holds its index in the media
    // list. Both have to be updated together.
    EXPECT_EQ(ObjectInstanceAt(instance).mediaIndex, red);
    ASSERT_NE(SlotOf(5), nullptr);
    // A slot made by `ChangeMedia` starts with flags 0, so the next screen change drops it unless
    // `SetMediaMemoryFlags` says otherwise.
    EXPECT_EQ(SlotOf(5)->memoryFlags, 0);
    // The screen was refreshed: the window shows the picture.
    EXPECT_EQ(WindowPixel(25, 25), kRed);
}

TEST_F(MediaLoadStatementsTest, ChangeMediaGivesTheInstanceTheFlagsOfTheNewKind) {
    struct Case {
        std::uint16_t kind;
        std::uint8_t button, dial, movie, slider;
    };
    // One expected set of flags for each kind, with at most one of them on. The image row expects
    // all of them off.
    const Case cases[] = {
        {kMediaButton, 1, 0, 0, 0}, {kMediaDial, 0, 1, 0, 0},  {kMediaMovie, 0, 0, 1, 0},
        {kMediaSlider, 0, 0, 0, 1}, {kMediaImage, 0, 0, 0, 0},
    };
    const std::int16_t object = AddNamedObject("Thing", tbx::MakeRect(0, 0, 10, 10));
    const std::int16_t instance = InstanceOfObject(object);
    std::uint16_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MediaRecord& media = AddMedia(++id, c.kind);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, 10, 10));
        ObjectInstance& before = ObjectInstanceAt(instance);
        // All flags are set beforehand, so a flag that the statement merely leaves alone shows up
        // as a wrong 1. `playing` is among them because a change of media must also end the
        // playing state.
        before.button = before.dial = before.movie = before.slider = before.playing = 1;
        ASSERT_EQ(Line("ChangeMedia Thing, " + media.Name()), 0);
        const ObjectInstance& after = ObjectInstanceAt(instance);
        EXPECT_EQ(after.button, c.button);
        EXPECT_EQ(after.dial, c.dial);
        EXPECT_EQ(after.movie, c.movie);
        EXPECT_EQ(after.slider, c.slider);
        EXPECT_EQ(after.playing, 0);
        EXPECT_EQ(ObjectListAt(object).MediaId(), id);
    }
}

TEST_F(MediaLoadStatementsTest, ChangeMediaReportsAMissingObjectOrMedia) {
    AddPicture(5, "Red", kRed);
    const std::int16_t object = AddNamedObject("Note", tbx::MakeRect(0, 0, 10, 10));
    lv6test::AppendTestVariable("pic", 0, 1, "Red", 1, 190);
    // `error` is what the line returns and `lastError` what a script can ask for afterwards. An
    // unknown object gives 0 and 4, an unknown media 0 and 1, while a missing argument is a script
    // error, 2, and leaves the last error at 0.
    struct Case {
        const char* line;
        std::int16_t error;
        std::uint16_t lastError;
        std::uint16_t mediaId;
    };
    const Case cases[] = {
        {"ChangeMedia Nobody, Red", 0, 4, 65535},
        {"ChangeMedia Note, Nothing", 0, 1, 65535},
        {"ChangeMedia Note", 2, 0, 65535},
        // The media by the value of its argument.
        {"ChangeMedia Note, pic", 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Back to 65535, no media, before each line, so that an unchanged id proves the failed
        // lines stored nothing.
        ObjectListAt(object).SetMediaId(65535);
        SetLastErrorCode(0);
        EXPECT_EQ(Line(c.line), c.error);
        EXPECT_EQ(GetLastErrorCode(), c.lastError);
        EXPECT_EQ(ObjectListAt(object).MediaId(), c.mediaId);
    }
}

TEST_F(MediaLoadStatementsTest, ChangeMediaToATextOrHtmlMediaMakesItsWindowOverTheObject) {
    // Writes the file and ties it to a new record, with the controller flag on; the html window's
    // entry is later expected to carry the same flag.
    const auto addFileMedia = [&](std::uint16_t id, std::uint16_t kind, const std::string& name,
                                  const std::string& file) {
        MediaRecord& media = AddMedia(id, kind);
        media.SetName(name);
        media.SetController(1);
        std::ofstream(dir / file, std::ios::binary) << "some words";
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(TheScenario.LastMediaIndex, spec);
        return TheScenario.LastMediaIndex;
    };
    const std::int16_t words = addFileMedia(7, kMediaText, "Words", "words.txt");
    const std::int16_t page = addFileMedia(8, kMediaHtml, "Page", "page.html");
    const std::int16_t note = AddNamedObject("Note", tbx::MakeRect(10, 10, 110, 60));
    const std::int16_t pane = AddNamedObject("Pane", tbx::MakeRect(100, 70, 190, 140));

    ASSERT_EQ(Line("ChangeMedia Note, Words"), 0);
    ASSERT_EQ(LastTextControlIndex(), 0);
    // A text control remembers its object by id, whereas the html entry below holds the object's
    // index. Mixing up the two would point to another object.
    EXPECT_EQ(TextControlAt(0).objectId, ObjectListAt(note).Id());
    EXPECT_EQ(TextControlAt(0).mediaIndex, words);
    EXPECT_EQ(TextControlAt(0).hypertext, 1);
    EXPECT_EQ(LastTextControlResult, 1);

    ASSERT_EQ(Line("ChangeMedia Pane, Page"), 0);
    ASSERT_EQ(HtmlWindowList.Count(), 1);
    const HtmlWindowEntry& entry = HtmlWindowList.Items()[0];
    EXPECT_EQ(entry.objectIndex, pane);
    EXPECT_EQ(entry.mediaIndex, page);
    EXPECT_EQ(entry.controller, 1);
    EXPECT_EQ(LastHtmlWindowResult, 1);
    ASSERT_EQ(browsers.Windows().size(), 1u);
    // The fake host must have been given the address that `HtmlObjectAddress` builds for the
    // media, so the expectation follows that function and does not spell the address out.
    EXPECT_EQ(browsers.Windows()[0].address, HtmlObjectAddress(page));
}

// --- LoadMedia ------------------------------------------------------------------------

// A movie that could not be opened is tried again, in a picture made anew:
// the one of the first load is let go, not lost.
TEST_F(MediaLoadStatementsTest, LoadMediaOpensAMissingMovieAgainWithoutLeakingItsPicture) {
    AddMovieMedia(30, "Clip", true);
    ShowMedia("Screen", 30);
    // This pointer is used through the whole test, so the test also relies on `LoadMedia`
    // refilling the slot where it stands.
    LoadedMediaSlot* slot = SlotOf(30);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->movie, nullptr);
    ASSERT_TRUE(slot->offscreen);
    // The count with one picture in the slot. It must be the same after a failed and after a
    // successful load: a new picture is made and the old one released each time.
    const int live = tbx::LiveGWorldCount();

    ASSERT_EQ(Line("LoadMedia Screen"), 0);
    EXPECT_EQ(slot->movie, nullptr);
    EXPECT_TRUE(slot->offscreen);
    EXPECT_EQ(tbx::LiveGWorldCount(), live);

    Opens("Clip");
    ASSERT_EQ(Line("LoadMedia Screen"), 0);
    ASSERT_NE(slot->movie, nullptr);
    EXPECT_NE(slot->controller, nullptr);
    EXPECT_EQ(slot->contentKind, kMediaMovie);
    tbx::Rect box;
    // The movie's own box must agree with the rectangle remembered in the slot; the two are set
    // separately and could drift apart.
    tbx::GetMovieBox(slot->movie, &box);
    EXPECT_EQ(box, slot->movieBox);
    EXPECT_EQ(tbx::LiveGWorldCount(), live);

    // A slot that holds its movie is left alone.
    const tbx::Movie opened = slot->movie;
    const tbx::GWorldPtr picture = slot->offscreen.world;
    ASSERT_EQ(Line("LoadMedia Screen"), 0);
    EXPECT_EQ(slot->movie, opened);
    EXPECT_EQ(slot->offscreen.world, picture);
}

TEST_F(MediaLoadStatementsTest, LoadMediaOfAMovieInItsPictureBindsItToThePicture) {
    // Not direct to screen, so no controller is expected and the movie's box is that of the
    // picture, starting at 0, 0, and not the object's place at 20, 20.
    AddMovieMedia(31, "Inner", false);
    ShowMedia("Screen", 31);
    Opens("Inner");
    ASSERT_EQ(SlotOf(31)->movie, nullptr);
    ASSERT_EQ(Line("LoadMedia Screen"), 0);
    LoadedMediaSlot* slot = SlotOf(31);
    ASSERT_NE(slot->movie, nullptr);
    EXPECT_EQ(slot->controller, nullptr);
    tbx::Rect box;
    tbx::GetMovieBox(slot->movie, &box);
    EXPECT_EQ(box, tbx::MakeRect(0, 0, 48, 48));
    // The movie draws only when it is given time, so this call must come before the pixel is read.
    // The pixel at 24, 24 is the middle of the 48 x 48 picture.
    tbx::MoviesTask(slot->movie, 0);
    EXPECT_EQ(tbx::ReadPixel(slot->offscreen.pixMap(), 24, 24) & 0xFFFFFF, tbx::FakeFrameColor(0) & 0xFFFFFF);
}

// In URL media mode a streaming media's picture is the crossed box, and its
// movie comes from its address when it has one (here one the server does
// not have).
TEST_F(MediaLoadStatementsTest, LoadMediaOfAStreamingMediaInUrlModeDrawsTheCrossedBox) {
    LoopbackHttpServer server;
    server.Serve("/clip.mov", LoopbackHttpServer::Reply(404, ""));
    struct Case {
        const char* what;
        bool urlMode;
        bool address;
        bool crossed;
        bool opened;
    };
    // In the first row the movie stays closed although its local file could be opened: a failed
    // address does not fall back to the file. Without an address the file is used, even in URL
    // mode. Outside URL mode the address is ignored and the picture shows the first frame.
    const Case cases[] = {
        {"an address", true, true, true, false},
        {"no address", true, false, true, true},
        {"not in URL mode", false, true, false, true},
    };
    std::uint16_t id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Stream" + std::to_string(++id);
        const std::int16_t media = AddMovieMedia(id, name, true);
        MediaListAt(media).SetStreaming(1);
        ShowMedia(name + "Object", id);
        // After `ShowMedia`, so the slot is still without a movie when `LoadMedia` runs.
        Opens(name);
        if (c.address) ReplaceMediaInternetURL(media, server.Url("/clip.mov"));
        // Switched on only around the statement, so that the slot itself was built in the ordinary
        // mode.
        UrlMediaMode = c.urlMode ? 1 : 0;
        const int live = tbx::LiveGWorldCount();
        ASSERT_EQ(Line("LoadMedia " + name + "Object"), 0);
        UrlMediaMode = 0;
        LoadedMediaSlot* slot = SlotOf(id);
        EXPECT_EQ(slot->movie != nullptr, c.opened);
        EXPECT_EQ(tbx::LiveGWorldCount(), live);
        ASSERT_TRUE(slot->offscreen);
        // In a picture 48 wide the falling diagonal passes through 10, 10 and the rising one
        // through 47 - 10 = 37 on row 10. The point 24, 5 lies on neither, so it shows the
        // background.
        const auto pixel = [&](int h, int v) { return tbx::ReadPixel(slot->offscreen.pixMap(), h, v) & 0xFFFFFF; };
        if (c.crossed) {
            EXPECT_EQ(pixel(0, 20), displaytest::kBlack);   // the frame
            EXPECT_EQ(pixel(10, 10), displaytest::kBlack);  // top-left to bottom-right
            EXPECT_EQ(pixel(37, 10), displaytest::kBlack);  // top-right to bottom-left
            EXPECT_EQ(pixel(24, 5), 0xFFFFFFu);             // erased
        } else {
            EXPECT_EQ(pixel(24, 5), tbx::FakeFrameColor(0) & 0xFFFFFF);
        }
    }
}

TEST_F(MediaLoadStatementsTest, LoadMediaDoesNothingForAnObjectWithoutAMovie) {
    AddPicture(5, "Red", kRed);
    ShowMedia("Picture", 5);
    // A movie that could be opened but that no object shows. It must still have no slot at the
    // end, so `LoadMedia` did not pick up a media it was not asked for.
    AddMovieMedia(32, "Clip", true);
    Opens("Clip");
    const int live = tbx::LiveGWorldCount();
    for (const char* line : {"LoadMedia Picture", "LoadMedia Nobody"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), 0);
        // Unlike `ChangeMedia`, which sets 4 for an unknown object, `LoadMedia` leaves the last
        // error at 0.
        EXPECT_EQ(GetLastErrorCode(), 0);
    }
    EXPECT_EQ(Line("LoadMedia"), 2);
    EXPECT_EQ(tbx::LiveGWorldCount(), live);
    EXPECT_EQ(SlotOf(32), nullptr);
}

// --- SetMediaLoop ------------------------------------------------------------------

TEST_F(MediaLoadStatementsTest, SetMediaLoopDecidesWhetherAMovieStopsAtItsEnd) {
    const std::int16_t media = AddMovieMedia(33, "Loop", false);
    // Registered before the object is shown, so the slot has its movie from the start and it can
    // be started directly.
    Opens("Loop");
    const std::int16_t instance = ShowMedia("Screen", 33);
    LoadedMediaSlot* slot = SlotOf(33);
    ASSERT_NE(slot->movie, nullptr);
    StartMediaMovie(instance, media, 0, 0, 1, 100);

    // Looping is tested first because the movie has to be still running for the second half, where
    // the same advance of the clock ends it.
    ASSERT_EQ(Line("SetMediaLoop Loop, 1"), 0);
    EXPECT_EQ(slot->looping, 1);
    host.clock().Advance(2000);
    // Advancing the clock alone changes nothing in the instance; the idle call is what notices the
    // end and clears `playing`.
    MovieIdle();
    EXPECT_NE(tbx::GetMovieRate(slot->movie), 0);
    EXPECT_EQ(ObjectInstanceAt(instance).playing, 1);

    ASSERT_EQ(Line("SetMediaLoop Loop, 0"), 0);
    EXPECT_EQ(slot->looping, 0);
    host.clock().Advance(2000);
    MovieIdle();
    EXPECT_EQ(tbx::GetMovieRate(slot->movie), 0);
    EXPECT_EQ(ObjectInstanceAt(instance).playing, 0);
}

TEST_F(MediaLoadStatementsTest, SetMediaLoopKeepsTheLow8BitsOfTheTruncatedValue) {
    AddPicture(5, "Red", kRed);
    ASSERT_EQ(Line("PreloadMedia Red, 0"), 0);
    struct Case {
        const char* value;
        std::uint8_t stored;
    };
    // Truncated, where the memory flags are rounded: 2.9 gives 2. The low 8 bits are kept, so 257
    // becomes 257 - 256 = 1 and -1 becomes 255. The value is stored even for a picture.
    for (const Case c : {Case{"2.9", 2}, Case{"257", 1}, Case{"-1", 255}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(Line(std::string("SetMediaLoop Red, ") + c.value), 0);
        EXPECT_EQ(SlotOf(5)->looping, c.stored);
    }
    SetLastErrorCode(0);
    EXPECT_EQ(Line("SetMediaLoop Nothing, 1"), 0);
    // An unknown media is reported through the last error here, while `PreloadMedia` makes it
    // script error 14.
    EXPECT_EQ(GetLastErrorCode(), 1);
    EXPECT_EQ(Line("SetMediaDirectToStage Red"), 2);
    EXPECT_EQ(Line("SetMediaDirectToStage Red, 1"), 0);
}

// --- GetMediaPath, GetMediaURL, UpdateMedia ------------------------------------

TEST_F(MediaLoadStatementsTest, GetMediaPathAndUrlReadTheTwoPartsOfTheLocation) {
    MediaRecord& media = AddMedia(9, kMediaMovie);
    media.SetName("Film");
    // The two parts are separated by ###: the file address first, the internet address second. The
    // path is returned in Windows form, with the scheme removed and backslashes, and the URL as it
    // stands.
    media.SetLocation("file:///C:/Data/a.mov###http://example.org/a.mov");
    const std::int16_t where = lv6test::AppendTestVariable("where", 0, 1, "before", 1, 190);
    lv6test::AppendTestVariable("name", 0, 1, "Film", 1, 191);
    struct Case {
        const char* line;
        std::int16_t error;
        std::uint16_t lastError;
        const char* text;
    };
    // The media may be named directly or by a variable's value. An unknown media sets last error
    // 4, not the 1 of `ChangeMedia`, and an unknown target variable is script error 19.
    const Case cases[] = {
        {"GetMediaPath Film, where", 0, 0, "C:\\Data\\a.mov"},
        {"GetMediaURL Film, where", 0, 0, "http://example.org/a.mov"},
        {"GetMediaPath name, where", 0, 0, "C:\\Data\\a.mov"},
        {"GetMediaPath Nothing, where", 0, 4, "before"},
        {"GetMediaURL Film, nowhere", 19, 0, "before"},
        {"GetMediaURL Film", 2, 0, "before"},
    };
    for (const std::uint8_t shortNames : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            SCOPED_TRACE(static_cast<int>(shortNames));
            // The short names of the media browser change nothing here.
            PlayerSettings.Set(settings::ShortMediaNames, shortNames);
            // Put back before each line, so that "before" in the result means the statement did
            // not write to the variable.
            VariableListAt(where).SetTextValue("before");
            SetLastErrorCode(0);
            EXPECT_EQ(Line(c.line), c.error);
            EXPECT_EQ(GetLastErrorCode(), c.lastError);
            EXPECT_EQ(VariableListAt(where).TextValue(), c.text);
        }
    }
}

TEST_F(MediaLoadStatementsTest, UpdateMediaStoresTheNaturalSizeOfTheMediaNamedByTheValue) {
    const std::int16_t picture = AddPicture(5, "Red", kRed);
    // A size that the 10 x 10 picture file does not have, so the right bounds can only come from
    // reading the file.
    MediaListAt(picture).SetNaturalBounds(tbx::MakeRect(0, 0, 3, 4));
    lv6test::AppendTestVariable("which", 0, 1, "Red", 1, 190);
    ASSERT_EQ(Line("UpdateMedia which"), 0);
    EXPECT_EQ(MediaListAt(picture).NaturalBounds(), tbx::MakeRect(0, 0, 10, 10));

    MediaListAt(picture).SetNaturalBounds(tbx::MakeRect(0, 0, 3, 4));
    // An unknown name is passed over without an error. The quoted name after it works, as the
    // argument is evaluated here and not taken as a raw word the way `PreloadMedia` does.
    ASSERT_EQ(Line("UpdateMedia \"Nothing\""), 0);
    ASSERT_EQ(Line("UpdateMedia \"Red\""), 0);
    EXPECT_EQ(MediaListAt(picture).NaturalBounds(), tbx::MakeRect(0, 0, 10, 10));
    EXPECT_EQ(Line("UpdateMedia"), 2);
}

}  // namespace
}  // namespace media_statements_test
