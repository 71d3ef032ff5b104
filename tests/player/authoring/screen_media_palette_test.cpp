// The screen media palette: one rendered picture per media of the screen
// shown in the editor, kept while the screen uses it, at most 301 of them,
// with the screen's object regions at the edit zoom beside it.
#include "player/authoring/media/screen_media_palette.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/interface_drawing.h"
#include "player/model/layers.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/scene_copy.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"
#include "support/player/scenario_fixture.h"
#include "player/model/interface_fixture.h"

namespace screen_media_palette_test {
namespace {

using lv6::ScreenMediaPalette;
using tbx::MakeRect;
using tbx::Rect;

// Entry 7 of list 999 is the caption that the sound test expects to find drawn. That test passes
// the same word to DrawTextInRect, so a changed text here must be changed there too.
constexpr const char* kMessages =
    "@ 999\n"
    "1: Object\n"
    "2: Screen\n"
    "7: Media\n"
    "@ 7000\n"
    "12: Not enough memory.\n";

// Both colours leave the top byte out. Pixels are masked with 0xFFFFFF before they are compared
// with them, because a 32-bit pixel can carry something in its top byte.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// The menu bar: whether the first object already had its region when the
// menus were first refreshed.
class MenuWatcher : public lv6::EditorWindowSystem {
public:
    // Both menu calls lead to Saw, so it does not matter which of them the refresh makes first.
    void EnableMenuItem(std::int32_t, bool) override { Saw(); }
    void CheckMenuItem(std::int32_t, bool) override { Saw(); }
    int calls = 0;
    bool regionAtFirstCall = false;

private:
    void Saw() {
        // The post-increment lets only the first call take the sample; later calls just count.
        // Object 0 has to be in the list before a watcher is installed, since it is read without a
        // check.
        if (calls++ == 0) regionAtFirstCall = lv6::ObjectListAt(0).shapeRegion.Get() != nullptr;
    }
};

// Each test sets up media and objects by hand, runs Rebuild or an update, and then reads the
// palette's table directly. Two screens exist: `screen` is the one being edited, and `other` owns
// the objects that should be left out.
class ScreenMediaPaletteTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(lv6::LoadMessageTableText(kMessages));
        lv6::ResetScreenMediaPalette();
        lv6::ResetWindowLayer();
        const lv6::SequenceRecord* main = lv6::AddSequenceRecord("Main");
        ASSERT_NE(main, nullptr);
        sequence = main->Id();
        // Walking over pointers to the two members fills both ids with the same checks. An ASSERT
        // that fails in here ends SetUp, so no test body runs with an unset screen.
        for (std::uint16_t* id : {&screen, &other}) {
            const lv6::ScreenRecord* record = lv6::AddScreenRecord(MakeRect(0, 0, 640, 480), false);
            ASSERT_NE(record, nullptr);
            *id = record->Id();
        }
        lv6::EditorScreenId = static_cast<std::int16_t>(screen);
        // The baselines are taken last, after the resets and after the records are made. Tests can
        // then state live worlds and regions as a difference, such as worlds + 2, whatever the
        // fixture itself holds.
        worlds = tbx::LiveGWorldCount();
        regions = tbx::LiveRegionCount();
    }
    void TearDown() override {
        // The palette is emptied while the scenario still exists, because a clear also drops the
        // regions held by the scenario's objects. The base class therefore comes last.
        lv6::ResetScreenMediaPalette();
        lv6::ResetWindowLayer();
        // The edit zoom test raises this global to 3, and it would otherwise carry over into the
        // next test.
        lv6::SceneZoom = 1.0f;
        ScenarioTest::TearDown();
    }

    // A media of the kind whose natural rectangle is w × h from (0, 0).
    static std::int16_t AddMedia(std::uint16_t id, std::uint16_t kind, int w, int h, bool alpha = false) {
        // LastMediaIndex is the index of the last media in use, so it is raised before it is used:
        // from -1 the first media lands at index 0.
        const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
        lv6::MediaRecord& m = lv6::MediaListAt(index);
        // The slot is cleared first so that fields not set below cannot carry anything over from
        // an earlier use.
        m.Clear();
        m.SetId(id);
        m.SetKind(kind);
        m.SetName("M" + std::to_string(id));
        m.SetNaturalBounds(MakeRect(0, 0, w, h));
        m.SetUseAlpha(alpha ? 1 : 0);
        m.SetVariableId(-1);
        return index;
    }
    // A picture media of w × h in one colour, its file written here.
    std::int16_t AddPicture(std::uint16_t id, int w, int h, std::uint32_t colour) {
        const std::int16_t index = AddMedia(id, lv6::kMediaImage, w, h);
        const std::string path =
            drawfix::WritePicture(dir, "p" + std::to_string(id) + ".png", w, h, [colour](int, int) { return colour; });
        tbx::FSSpec spec;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_EQ(tbx::FSSpecFromHostPath(path, spec), tbx::noErr);
        lv6::SetMediaFileSpec(index, spec);
        return index;
    }
    // Returns the object's index in the list, or -1 with a recorded failure. The owner is taken as
    // a screen unless the caller then sets SetOwnerIsSequence.
    static std::int16_t AddObject(std::uint16_t owner, std::uint16_t mediaId, Rect bounds = MakeRect(10, 10, 50, 40)) {
        lv6::ObjectRecord* object = lv6::AddObjectRecord(owner, bounds, false, false);
        EXPECT_NE(object, nullptr);
        if (!object) return -1;
        object->SetBounds(bounds);
        object->SetMediaId(mediaId);
        // The index is right only because the record just added is the last one; another object
        // added before this line would be returned instead.
        return lv6::TheScenario.LastObjectIndex;
    }
    // The index may lie past lastIndex, up to the table's end. Tests use that to look at entries
    // which should be free.
    static const lv6::ScreenMediaEntry& Entry(int i) { return ScreenMediaPalette().entries[static_cast<std::size_t>(i)]; }
    // Lists the ids up to and including lastIndex. A hole shows as -1, and an empty palette, whose
    // lastIndex is -1, gives an empty list.
    static std::vector<std::int16_t> MediaIds() {
        std::vector<std::int16_t> ids;
        for (int i = 0; i <= ScreenMediaPalette().lastIndex; ++i) ids.push_back(Entry(i).mediaId);
        return ids;
    }
    // A pixel that a sound's rendering never makes, to tell a kept picture
    // from a new one.
    static void Mark(int i) { tbx::WritePixel(Entry(i).offscreen.pixMap(), 0, 0, 0xFF000000u | kRed); }
    // The world is tested before the pixel, so a freed entry counts as unmarked instead of being
    // read.
    static bool Marked(int i) {
        return Entry(i).offscreen && (tbx::ReadPixel(Entry(i).offscreen.pixMap(), 0, 0) & 0xFFFFFF) == kRed;
    }
    // Removes only the first object with the media; an entry shared by several objects would stay
    // in use after one call.
    static void RemoveObjectWithMedia(std::uint16_t mediaId) {
        for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
            if (lv6::ObjectListAt(i).MediaId() == mediaId) {
                // The loop ends as soon as a record is deleted, so it does not go on over a list
                // whose indexes may have moved.
                lv6::DeleteObjectRecordAt(i, false);
                return;
            }
        ADD_FAILURE() << "no object with media " << mediaId;
    }
    // Starts from an empty table, so entries follow the order of the objects from entry 0 and
    // every picture is new. UpdateScreenMediaPalette differs in keeping the entries still in use.
    static void Rebuild() {
        lv6::ClearScreenMediaPalette();
        lv6::BuildScreenMediaPalette();
    }

    std::uint16_t sequence = 0;
    std::uint16_t screen = 0;
    std::uint16_t other = 0;
    int worlds = 0;
    int regions = 0;
    // Collects the message boxes and beeps, which lets tests check that a media was passed over in
    // silence. It is declared before useUser because members are built in order and destroyed in
    // reverse, so the backend goes before the user it refers to.
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend useUser{user};
    tbx::ScopedTestFont font;
};

TEST_F(ScreenMediaPaletteTest, AScreenWithoutObjectsHasNoEntryAndNoWorld) {
    AddMedia(5, lv6::kMediaSound, 20, 20);
    // The media exists, but its only object belongs to the other screen. Being in the media list
    // is not enough to get an entry.
    AddObject(other, 5);
    Rebuild();
    EXPECT_EQ(ScreenMediaPalette().lastIndex, -1);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_FALSE(lv6::IsMediaInScreenPalette(5));
    EXPECT_EQ(lv6::FindScreenMediaEntry(5), nullptr);
}

// Objects count by their owner whatever their layer; the regions follow.
TEST_F(ScreenMediaPaletteTest, TheScreensObjectsAreItsOwnTheGlobalOnesAndItsSequences) {
    // An invisible layer, for the case which shows that a hidden object still counts for the
    // palette.
    const std::int16_t hidden = lv6::AddLayer();
    ASSERT_GE(hidden, 0);
    lv6::LayerListAt(hidden).SetVisible(0);
    const lv6::SequenceRecord* otherRecord = lv6::AddSequenceRecord("Other");
    ASSERT_NE(otherRecord, nullptr);
    const std::uint16_t otherSequence = otherRecord->Id();
    struct Case {
        const char* what;
        std::uint16_t owner;
        bool ownerIsSequence, global, onHiddenLayer, belongs;
    };
    // One media and one object are made per row, so row i has media id 100 + i and object index i.
    // The loop of checks below relies on both.
    const Case cases[] = {
        {"own screen", screen, false, false, false, true},
        {"other screen", other, false, false, false, false},
        {"global, owned elsewhere", other, false, true, false, true},
        {"the screen's sequence", sequence, true, false, false, true},
        {"another sequence", otherSequence, true, false, false, false},
        {"own screen, hidden layer", screen, false, false, true, true},
    };
    std::uint16_t id = 100;
    for (const Case& c : cases) {
        AddMedia(id, lv6::kMediaSound, 8, 8);
        lv6::ObjectListAt(AddObject(c.owner, id)).SetOwnerIsSequence(c.ownerIsSequence ? 1 : 0);
        lv6::ObjectListAt(lv6::TheScenario.LastObjectIndex).SetGlobal(c.global ? 1 : 0);
        lv6::ObjectListAt(lv6::TheScenario.LastObjectIndex).SetLayer(static_cast<std::uint16_t>(c.onHiddenLayer ? hidden : 0));
        ++id;
    }
    // Object 1 is the row of the other screen. It gets a region beforehand, so finding none there
    // afterwards shows that the rebuild removes stale regions and does not merely skip such
    // objects.
    lv6::BuildObjectRegion(1);  // another screen's, from an earlier run
    Rebuild();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::int16_t mediaId = static_cast<std::int16_t>(100 + i);
        // The same answer is asked for in four ways: by the objects, by the palette's ids, by the
        // entry lookup and by the region. They must agree for each row.
        EXPECT_EQ(lv6::IsMediaUsedOnScreen(mediaId), c.belongs);
        EXPECT_EQ(lv6::IsMediaInScreenPalette(mediaId), c.belongs);
        EXPECT_EQ(lv6::FindScreenMediaEntry(static_cast<std::uint16_t>(mediaId)) != nullptr, c.belongs);
        EXPECT_EQ(lv6::ObjectListAt(static_cast<std::int16_t>(i)).shapeRegion.Get() != nullptr, c.belongs);
    }
    // Four of the six rows belong: own screen, global, the screen's sequence and the hidden layer.
    // Each has a media of its own and so a world of its own.
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 4);
}

TEST_F(ScreenMediaPaletteTest, MediaSharedByObjectsHaveOneEntryNamingTheFirstOnTheScreen) {
    AddMedia(5, lv6::kMediaSound, 20, 20);
    AddMedia(6, lv6::kMediaSound, 20, 20);
    AddObject(other, 5);  // first in the list, but not on the screen
    const std::uint16_t first = lv6::ObjectListAt(AddObject(screen, 5)).Id();
    const std::uint16_t withSix = lv6::ObjectListAt(AddObject(screen, 6)).Id();
    AddObject(screen, 5);
    // An object with media id 65535 adds no entry: the list below holds only 5 and 6.
    AddObject(screen, 65535);
    Rebuild();
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{5, 6}));
    // The entry keeps the object's id as a signed 16-bit number, hence the cast. It is the id of
    // the second object in the list, since the first one is on another screen.
    EXPECT_EQ(Entry(0).objectId, static_cast<std::int16_t>(first));
    EXPECT_EQ(Entry(1).objectId, static_cast<std::int16_t>(withSix));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 2);
    // The lookup returns a pointer into the table itself, not a copy, so its address equals that
    // of entry 0.
    EXPECT_EQ(lv6::FindScreenMediaEntry(5), &Entry(0));
}

TEST_F(ScreenMediaPaletteTest, AnUpdateFreesTheEntriesOfMediaNoLongerUsedAndFillsTheHoles) {
    for (std::uint16_t id : {1, 2, 3}) {
        AddMedia(id, lv6::kMediaSound, 10, 10);
        AddObject(screen, id);
    }
    Rebuild();
    // The rest of the test speaks of entries by position, so a wrong order here ends it at once.
    ASSERT_EQ(MediaIds(), (std::vector<std::int16_t>{1, 2, 3}));
    // Entries 0 and 2 are marked because they must survive the updates. Entry 1 is left alone, as
    // its picture is about to go.
    Mark(0);
    Mark(2);

    // A hole in the middle: the last index stays, the others keep their
    // pictures.
    RemoveObjectWithMedia(2);
    lv6::UpdateScreenMediaPalette();
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{1, -1, 3}));
    EXPECT_FALSE(Entry(1).offscreen);
    EXPECT_EQ(Entry(1).objectId, -1);
    // A freed entry is set back completely: no picture, both ids -1 and kind 0.
    EXPECT_EQ(Entry(1).mediaKind, 0);
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 2);

    // The last one used goes: the last index comes down to the one before.
    RemoveObjectWithMedia(3);
    lv6::UpdateScreenMediaPalette();
    // Entry 1 was already a hole, so freeing entry 2 takes lastIndex from 2 to 0, not to 1. The
    // index goes down past every free entry at the end.
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{1}));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 1);

    // A new media takes the first free entry and is rendered there.
    AddMedia(4, lv6::kMediaSound, 10, 10);
    const std::uint16_t newcomer = lv6::ObjectListAt(AddObject(screen, 4)).Id();
    lv6::UpdateScreenMediaPalette();
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{1, 4}));
    EXPECT_EQ(Entry(1).objectId, static_cast<std::int16_t>(newcomer));
    EXPECT_EQ(Entry(1).mediaKind, lv6::kMediaSound);
    EXPECT_TRUE(Entry(1).offscreen);
    EXPECT_TRUE(Marked(0));
    // The mark is absent because the newcomer was rendered afresh, while entry 0 beside it kept
    // its old picture through all three updates.
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 2);
}

TEST_F(ScreenMediaPaletteTest, ASoundShowsTheCaptionAloneOnAnErasedPicture) {
    // Set to 32 so that the palette's pixels can be compared one for one with the 32-bit world
    // drawn by hand further down.
    lv6::TheScenario.DocumentDepth = 32;
    AddMedia(5, lv6::kMediaSound, 120, 40);
    AddObject(screen, 5);
    Rebuild();
    const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(5);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->offscreen);
    EXPECT_EQ(entry->mediaKind, lv6::kMediaSound);
    const tbx::PixMap* pixels = entry->offscreen.pixMap();
    EXPECT_EQ(pixels->bounds, MakeRect(0, 0, 120, 40));

    // Ink only in the top 15 rows, from the left edge, in the current
    // (black) colour; white everywhere else.
    int leftmostInk = 120;
    for (int v = 0; v < 40; ++v)
        for (int h = 0; h < 120; ++h) {
            const std::uint32_t p = tbx::ReadPixel(pixels, h, v) & 0xFFFFFF;
            if (v >= 15) {
                // ASSERT stops at the first wrong pixel; the 25 rows of 120 below the caption
                // could otherwise give 3000 messages.
                ASSERT_EQ(p, kWhite) << h << "," << v;
            } else if (p != kWhite) {
                leftmostInk = std::min(leftmostInk, h);
            }
        }
    EXPECT_LT(leftmostInk, 4);

    // The caption is the message in bold system font.
    tbx::ScopedGWorld expected(MakeRect(0, 0, 120, 40), 32);
    {
        // The inner braces end this scope before the comparison, which puts the former port back
        // as soon as the drawing is done.
        tbx::ScopedPort keep(expected.get());
        // A new world's contents are not relied on. The erase gives the expected picture the same
        // white ground as the rendered one.
        tbx::EraseRect(&expected.get()->portRect);
        const Rect caption = MakeRect(0, 0, 120, 15);
        lv6::DrawTextInRect(0, &caption, 0, "Media", 1, 1, -1);
    }
    // Differences are counted over all 4800 pixels and reported once. The whole 32-bit values are
    // compared here, without the mask used above.
    int differing = 0;
    for (int v = 0; v < 40; ++v)
        for (int h = 0; h < 120; ++h)
            if (tbx::ReadPixel(pixels, h, v) != tbx::ReadPixel(expected.pixels(), h, v)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(ScreenMediaPaletteTest, APictureIsDrawnOverTheWholeRectangleAndItsCaption) {
    lv6::TheScenario.DocumentDepth = 32;
    AddPicture(5, 20, 10, kRed);
    // The file is 20 × 10 and the rectangle 60 × 30, three times as wide and high. A picture drawn
    // at its own size would leave the far corners white.
    lv6::MediaListAt(0).SetNaturalBounds(MakeRect(0, 0, 60, 30));  // stretched
    AddObject(screen, 5);
    Rebuild();
    const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(5);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->offscreen);
    EXPECT_EQ(entry->mediaKind, lv6::kMediaImage);
    // The four corners show that the stretch reaches the last pixel, (59, 29). The point (5, 10)
    // lies in the 15 rows where a caption would stand, so red there means the picture covers it.
    for (const auto& [h, v] : {std::pair{0, 0}, std::pair{5, 10}, std::pair{59, 0}, std::pair{59, 29}, std::pair{0, 29}})
        EXPECT_EQ(tbx::ReadPixel(entry->offscreen.pixMap(), h, v) & 0xFFFFFF, kRed) << h << "," << v;
}

// Another screen's render gets that screen's media for its time, and the
// scene window's screen finds its own pictures, unmade again, after it.
TEST_F(ScreenMediaPaletteTest, AnotherScreensMediaStandInForTheTimeOfItsRender) {
    lv6::TheScenario.DocumentDepth = 32;
    AddPicture(5, 20, 10, 0x0000FF);
    AddPicture(6, 20, 10, 0x00FF00);
    AddObject(screen, 5);
    AddObject(other, 6);
    Rebuild();
    ASSERT_EQ(MediaIds(), (std::vector<std::int16_t>{5}));
    Mark(0);
    // The pointer and the mark are checked together later: the pointer shows that the world is the
    // same, the mark that nothing was drawn into it again.
    const lv6::GWorldPtr kept = Entry(0).offscreen.world;
    const int before = tbx::LiveGWorldCount();
    {
        lv6::EditorScreenId = static_cast<std::int16_t>(other);
        const lv6::ScopedScreenMedia media(true);
        EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{6}));
        const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(6);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->offscreen);
        EXPECT_EQ(tbx::ReadPixel(entry->offscreen.pixMap(), 10, 5) & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(lv6::FindScreenMediaEntry(5), nullptr);
    }
    // By now the scope has ended and put the first palette back, even though EditorScreenId still
    // named the other screen. The restore does not depend on this line.
    lv6::EditorScreenId = static_cast<std::int16_t>(screen);
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{5}));
    EXPECT_EQ(Entry(0).offscreen.world, kept);
    EXPECT_TRUE(Marked(0));
    EXPECT_EQ(tbx::LiveGWorldCount(), before);
    // The same screen's render leaves the palette as it is.
    {
        const lv6::ScopedScreenMedia media(false);
        EXPECT_EQ(Entry(0).offscreen.world, kept);
    }
    EXPECT_TRUE(Marked(0));
}

TEST_F(ScreenMediaPaletteTest, TheDepthIsTheDocumentsUnlessTheMediaHasAlpha) {
    struct Case {
        std::int16_t documentDepth;
        bool alpha;
        int depth;
    };
    for (const Case c : {Case{16, false, 16}, Case{16, true, 32}, Case{8, false, 8}, Case{8, true, 32},
                         Case{32, false, 32}, Case{32, true, 32}}) {
        SCOPED_TRACE(std::to_string(c.documentDepth) + (c.alpha ? " alpha" : ""));
        lv6::TheScenario.DocumentDepth = c.documentDepth;
        // Media from earlier turns stay in the list, so each turn needs a new id: LastMediaIndex
        // runs from -1 upwards and gives 9, 10, 11 and so on.
        const std::uint16_t id = static_cast<std::uint16_t>(lv6::TheScenario.LastMediaIndex + 10);
        AddMedia(id, lv6::kMediaSound, 30, 20, c.alpha);
        AddObject(screen, id);
        // The depth has to be set before this call. A full rebuild is used because an update would
        // keep pictures already made at an earlier depth.
        Rebuild();
        const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->offscreen);
        EXPECT_EQ(tbx::GetPixDepth(entry->offscreen.pixels), c.depth);
    }
}

// The 302nd media and those after it get nothing, at a build and at an
// update; entry 300 keeps its own.
TEST_F(ScreenMediaPaletteTest, TheTableHolds301MediaAndNoMore) {
    // One media more than the table holds: 302 of them, with ids 1000 to 1301. Entry i then has id
    // 1000 + i, and 1301 is the one left out.
    constexpr int kMedia = lv6::kScreenMediaEntryCount + 1;
    for (int i = 0; i < kMedia; ++i) {
        const std::uint16_t id = static_cast<std::uint16_t>(1000 + i);
        AddMedia(id, lv6::kMediaSound, 4, 4);
        AddObject(screen, id);
    }
    Rebuild();
    EXPECT_EQ(ScreenMediaPalette().lastIndex, 300);
    EXPECT_EQ(Entry(300).mediaId, 1300);
    EXPECT_EQ(lv6::FindScreenMediaEntry(1301), nullptr);
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 301);
    // The mark shows below that an update with a full table keeps the last entry's picture and
    // does not give its place to a newcomer.
    Mark(300);

    AddMedia(1302, lv6::kMediaSound, 4, 4);
    AddObject(screen, 1302);
    lv6::UpdateScreenMediaPalette();
    EXPECT_EQ(ScreenMediaPalette().lastIndex, 300);
    EXPECT_EQ(Entry(300).mediaId, 1300);
    EXPECT_TRUE(Marked(300));
    EXPECT_FALSE(lv6::IsMediaInScreenPalette(1301));
    EXPECT_FALSE(lv6::IsMediaInScreenPalette(1302));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 301);

    // A freed entry goes to the first media left out.
    RemoveObjectWithMedia(1000);
    lv6::UpdateScreenMediaPalette();
    // Entry 0 was that of media 1000. Objects are taken in list order, so the single free place
    // goes to 1301 and leaves 1302 waiting.
    EXPECT_EQ(Entry(0).mediaId, 1301);
    EXPECT_TRUE(Entry(0).offscreen);
    EXPECT_FALSE(lv6::IsMediaInScreenPalette(1302));
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 301);
    // A full table is no error for the user: neither the build nor the updates put up a box or
    // beep.
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(user.beeps, 0);
}

// A media whose file is missing has an empty natural rectangle: no
// picture, no message, no beep, and the media after it are rendered.
TEST_F(ScreenMediaPaletteTest, AnEmptyNaturalRectangleIsPassedOverSilently) {
    AddMedia(1, lv6::kMediaSound, 10, 10);
    AddMedia(2, lv6::kMediaImage, 0, 0);
    AddMedia(3, lv6::kMediaSound, 10, 10);
    for (std::uint16_t id : {1, 2, 3, 9}) AddObject(screen, id);  // 9 names no media
    // Made without an object, so the build does not see it. The second pass adds the object and
    // gives the update something new to render.
    AddMedia(4, lv6::kMediaSound, 10, 10);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "build" : "update");
        if (pass == 0) {
            Rebuild();
        } else {
            AddObject(screen, 4);
            lv6::UpdateScreenMediaPalette();
        }
        EXPECT_TRUE(Entry(0).offscreen);
        // The entry is still taken and keeps its media id, but it has no picture and kind 0. A
        // used entry is told by its id, not by its world.
        EXPECT_EQ(Entry(1).mediaId, 2);
        EXPECT_FALSE(Entry(1).offscreen);
        EXPECT_EQ(Entry(1).mediaKind, 0);
        EXPECT_TRUE(Entry(2).offscreen);
        EXPECT_EQ(Entry(3).mediaId, 9);
        EXPECT_FALSE(Entry(3).offscreen);
        EXPECT_TRUE(user.boxes.empty());
        EXPECT_EQ(user.beeps, 0);
    }
    // Entries 1 and 3 have no picture, yet they are not holes: media 4 goes to a new entry at the
    // end instead of into one of them.
    EXPECT_EQ(MediaIds(), (std::vector<std::int16_t>{1, 2, 3, 9, 4}));
    EXPECT_TRUE(Entry(4).offscreen);
    // Worlds exist for media 1, 3 and 4 only; the empty rectangle of 2 and the unknown id 9 cost
    // none.
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds + 3);
}

TEST_F(ScreenMediaPaletteTest, AClearGivesBackEveryWorldAndRegion) {
    for (std::uint16_t id : {1, 2, 3}) {
        AddMedia(id, lv6::kMediaSound, 10, 10);
        AddObject(screen, id);
    }
    AddObject(other, 1);
    // Object 3 is the other screen's. Its region must go as well for the region count to come back
    // to the baseline.
    lv6::BuildObjectRegion(3);  // another screen's
    Rebuild();
    ASSERT_EQ(tbx::LiveGWorldCount(), worlds + 3);
    // A pass stopped by a world that could not be made leaves pictures
    // past the last index.
    ScreenMediaPalette().lastIndex = 0;
    lv6::ClearScreenMediaPalette();
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
    EXPECT_EQ(ScreenMediaPalette().lastIndex, -1);
    // The whole table is checked, not just the part up to lastIndex, which is -1 by now.
    for (int i = 0; i < lv6::kScreenMediaEntryCount; ++i) {
        EXPECT_EQ(Entry(i).mediaId, -1);
        EXPECT_EQ(Entry(i).objectId, -1);
        EXPECT_FALSE(Entry(i).offscreen.pixels);
    }
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i)
        EXPECT_EQ(lv6::ObjectListAt(i).shapeRegion.Get(), nullptr) << i;

    // And again after an update moved things about.
    Rebuild();
    RemoveObjectWithMedia(2);
    // This update leaves a hole between two used entries, so the clear after it has to get past an
    // entry without a world.
    lv6::UpdateScreenMediaPalette();
    lv6::ClearScreenMediaPalette();
    EXPECT_EQ(tbx::LiveGWorldCount(), worlds);
    EXPECT_EQ(tbx::LiveRegionCount(), regions);
}

// The regions are the editor's: at the edit zoom, not the scene's.
TEST_F(ScreenMediaPaletteTest, RegionsAreBuiltAtTheEditZoom) {
    // Deliberately unlike all the edit zooms below. At this zoom the region would be (120, 60,
    // 720, 360), which none of the cases expects.
    lv6::SceneZoom = 3.0f;
    AddMedia(1, lv6::kMediaSound, 10, 10);
    const std::int16_t object = AddObject(screen, 1, MakeRect(40, 20, 240, 120));
    struct Case {
        float zoom;
        Rect region;
    };
    // A negative zoom divides: at -2 the rectangle (40, 20, 240, 120) is halved to (20, 10, 120,
    // 60), while at 2 it is doubled.
    for (const Case c : {Case{1.0f, MakeRect(40, 20, 240, 120)}, Case{-2.0f, MakeRect(20, 10, 120, 60)},
                         Case{2.0f, MakeRect(80, 40, 480, 240)}}) {
        SCOPED_TRACE(c.zoom);
        lv6::EditZoom = c.zoom;
        Rebuild();
        ASSERT_NE(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr);
        EXPECT_EQ(tbx::RegionBounds(lv6::ObjectListAt(object).shapeRegion.Get()), c.region);
        // Dropping the region makes the update build it again, so both ways of filling the palette
        // are checked at each zoom.
        lv6::ObjectListAt(object).shapeRegion.Reset();
        lv6::UpdateScreenMediaPalette();
        ASSERT_NE(lv6::ObjectListAt(object).shapeRegion.Get(), nullptr);
        EXPECT_EQ(tbx::RegionBounds(lv6::ObjectListAt(object).shapeRegion.Get()), c.region);
    }
}

// A path figure is recorded in the current port, whose clip the caller
// keeps.
TEST_F(ScreenMediaPaletteTest, APathFigureIsRecordedAtTheEditZoomAndTheClipIsKept) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetId(5);
    // This is the index of the last point, not a count: 3 for the four points set below.
    path->SetLastPoint(3);
    // A right triangle from 4 right and 2 down of the object's corner.
    const float points[4][2] = {{4, 2}, {20, 2}, {4, 18}, {4, 2}};
    const std::uint8_t kinds[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        path->SetPoint(i, points[i][0], points[i][1]);
        path->SetPointKind(i, kinds[i]);
    }
    // The object has no media, which shows that regions are built for the screen's objects whether
    // or not they have a palette entry.
    const std::int16_t object = AddObject(screen, 65535, MakeRect(60, 20, 120, 80));
    lv6::ObjectListAt(object).SetVertexPathId(5);

    tbx::ScopedGWorld port(MakeRect(0, 0, 100, 100), 32);
    tbx::ScopedPort keep(port.get());
    // The clip is much smaller than the figure and does not touch it. The region must come out
    // whole all the same, and this clip must still be in place afterwards.
    tbx::ClipRect(MakeRect(0, 0, 5, 5));
    lv6::EditZoom = -2.0f;
    Rebuild();
    tbx::RgnHandle region = lv6::ObjectListAt(object).shapeRegion.Get();
    ASSERT_NE(region, nullptr);
    // The triangle (32, 11), (40, 11), (32, 19).
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{13, 34}, region));
    // The point h 39, v 18 lies inside the bounding box but beyond the slanted side, where h + v =
    // 51. A region made from the bounds alone would contain it.
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{18, 39}, region));
    EXPECT_NEAR(tbx::RegionBounds(region).left, 32, 1);
    EXPECT_NEAR(tbx::RegionBounds(region).right, 40, 1);
    // GetClip copies the port's clip into a region supplied by the caller, so the test makes this
    // one and disposes of it.
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    EXPECT_EQ(tbx::RegionBounds(clip), MakeRect(0, 0, 5, 5));
    tbx::DisposeRgn(clip);
}

TEST_F(ScreenMediaPaletteTest, AnUpdateRefreshesTheMenusOnceTheRegionsAreBuilt) {
    AddMedia(1, lv6::kMediaSound, 10, 10);
    AddObject(screen, 1);
    Rebuild();
    // Without this the region from the rebuild would still be there, and the watcher would see one
    // even if the menus were refreshed too early.
    lv6::ObjectListAt(0).shapeRegion.Reset();
    MenuWatcher menus;
    lv6::SetEditorWindows(&menus);
    lv6::PlayerMode = 0;
    lv6::UpdateScreenMediaPalette();
    // The watcher is a local object, so the global pointer to it is removed before the test
    // returns.
    lv6::SetEditorWindows(nullptr);
    // The count tells a refresh that did not happen apart from one that came too early; the flag
    // alone is false in both cases.
    EXPECT_GT(menus.calls, 0);
    EXPECT_TRUE(menus.regionAtFirstCall);
}

}  // namespace
}  // namespace screen_media_palette_test
