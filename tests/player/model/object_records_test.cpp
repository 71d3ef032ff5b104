/*
 * Checks the scenario's object records through their whole life: creation with defaults, naming,
 * lookup, parent and child links, deletion, placement on screens, and reading and writing in both
 * byte orders. The records live in a list reached by index, while links between them use ids, with
 * 65535 standing for none. Tests build records through the fixture's helpers and then look at the
 * global scenario and at seams.calls, the log of outside calls. The reading tests start from
 * ObjectBytes, a record laid out by offset, and compare the result with ExpectStoredObject. ReadAs
 * has to set the file version and byte order before a record is read.
 */
#include "player/model/object_records.h"

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/layers.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "support/player/record_fixture.h"
#include "support/player/scenario_fixture.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace object_records_test {

namespace {

using namespace lv6;
using lv6test::RecordFixture;

// Shared ground for the tests here. Add leaves the new record selected and last in the list, so a
// test that depends on the selection clears it first.
class ObjectRecordsTest : public lv6test::ScenarioTest {
protected:
    // An object owned by screen `owner`, named as given.
    static ObjectRecord& Add(const std::string& name, std::uint16_t owner = 0) {
        ObjectRecord* r = AddObjectRecord(owner, Rect{0, 0, 10, 10}, false, false);
        EXPECT_NE(r, nullptr);
        // MakeUniqueObjectName may change the string it is given, so it gets a copy. It also
        // stores the result in the record at the index passed, here the one just added.
        std::string n = name;
        MakeUniqueObjectName(TheScenario.LastObjectIndex, n);
        return *r;
    }
    static std::int16_t IndexOf(const ObjectRecord& r) { return ObjectIndexFromId(r.Id()); }
};

TEST_F(ObjectRecordsTest, NewObjectDefaults) {
    ObjectRecord* r = AddObjectRecord(5, Rect{10, 20, 30, 40}, false, true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(TheScenario.LastObjectIndex, 0);
    EXPECT_EQ(r->Id(), 0);
    EXPECT_EQ(r->Name(), "Object0");
    EXPECT_EQ(r->OwnerId(), 5);
    EXPECT_EQ(r->OwnerIsSequence(), 0);
    EXPECT_EQ(r->Global(), 0);
    // 65535 marks a link that leads nowhere. Zero would not do, because 0 is a valid id, as this
    // first object shows.
    for (const std::uint16_t none : {r->MediaId(), r->VertexPathId(), r->TextId(), r->ShowTransition(),
                                     r->HideTransition(), r->LinkedObjectId(), r->Reference(), r->Word108()})
        EXPECT_EQ(none, 65535);
    EXPECT_EQ(r->Bounds(), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(r->CropRect(), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(r->ForeColor(), (RGBColor{0, 0, 0}));
    EXPECT_EQ(r->BackColor(), (RGBColor{0xFFFF, 0xEEEE, 0xDDDD}));
    EXPECT_EQ(r->Cursor(), 1);
    EXPECT_EQ(r->Word78(), 1);
    EXPECT_EQ(r->Ink(), 0);
    EXPECT_EQ(r->Blend(), 127);
    EXPECT_EQ(r->ShowTransitionSetting(), 70);
    EXPECT_EQ(r->HideTransitionSetting(), 70);
    EXPECT_EQ(r->Active(), 1);
    EXPECT_EQ(r->Hidden(), 0);
    EXPECT_EQ(r->HasText(), 0);
    EXPECT_EQ(r->Selected(), 1);
    EXPECT_EQ(r->PathSetting1(), 1.0f);
    EXPECT_EQ(r->PathSetting2(), 1.0f);
    EXPECT_EQ(r->TextInPath(), 0);
    EXPECT_EQ(r->children.count, 0);
    // The base layer is never chosen: the first object gets a new layer 1.
    EXPECT_EQ(r->Layer(), 1);
    EXPECT_EQ(TheScenario.Layers.Count(), 2);
    EXPECT_EQ(TheScenario.ScenarioChanged, 1);
    // With the third argument false, creating an object logs no undo snapshot, only these two
    // calls in this order.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"RefreshOutline 0", "UpdateMenus"}));

    ObjectRecord* second = AddObjectRecord(5, Rect{}, false, false);
    EXPECT_EQ(second->Id(), 1);
    EXPECT_EQ(second->Name(), "Object1");
    // The second object shares layer 1 with the first, so the layer count stays at 2.
    EXPECT_EQ(second->Layer(), 1);
    EXPECT_EQ(TheScenario.Layers.Count(), 2);
}

// The rectangle arrives in zoomed coordinates and is stored without the zoom. A positive zoom
// divides, so 41 at 2 is 20.5 and is stored as 20. A negative zoom multiplies by its size, so 41
// at -2 becomes 82. Zero leaves the rectangle alone, and 10000 at -4 would be 40000, which is held
// to the 16-bit limit 32767.
TEST_F(ObjectRecordsTest, RectangleTakenBackFromTheEditZoom) {
    struct Case {
        float zoom;
        Rect given;
        Rect stored;
    };
    for (const Case& c : {Case{2.0f, {10, 20, 30, 41}, {5, 10, 15, 20}}, Case{-2.0f, {10, 20, 30, 41}, {20, 40, 60, 82}},
                          Case{1.0f, {-3, 4, 5, 6}, {-3, 4, 5, 6}}, Case{0.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},
                          Case{-4.0f, {10000, 0, 20000, 1}, {32767, 0, 32767, 4}}}) {
        EditZoom = c.zoom;
        ObjectRecord* r = AddObjectRecord(0, c.given, false, false);
        EXPECT_EQ(r->Bounds(), c.stored) << "zoom " << c.zoom;
        EXPECT_EQ(r->CropRect(), c.stored);
    }
}

// The last argument decides: false adds the new object to the selection, true first clears the
// others. The third argument is true in both calls, so it is not what makes the difference.
TEST_F(ObjectRecordsTest, SelectOnlyClearsTheOtherSelections) {
    ObjectRecord& a = Add("A");
    ObjectRecord& b = Add("B");
    ASSERT_NE(AddObjectRecord(0, Rect{}, true, false), nullptr);
    EXPECT_EQ(ObjectListAt(0).Selected(), 1);
    EXPECT_EQ(ObjectListAt(1).Selected(), 1);
    ASSERT_NE(AddObjectRecord(0, Rect{}, true, true), nullptr);
    EXPECT_EQ(ObjectListAt(0).Selected(), 0);
    EXPECT_EQ(ObjectListAt(1).Selected(), 0);
    EXPECT_EQ(LastObjectRecord().Selected(), 1);
    (void)a;
    (void)b;
}

TEST_F(ObjectRecordsTest, UniqueNames) {
    Add("Picture");
    Add("Picture_1");
    Add("Picture_2");
    ASSERT_EQ(ObjectListAt(1).Name(), "Picture_1");
    const std::string longName(40, 'a');
    // Exactly 31 characters, the longest name a record can hold, so the overlong case below
    // collides with it once it is cut.
    Add(std::string(31, 'a'));
    struct Case {
        std::string given;
        std::string stored;
    };
    // A taken name gets the first free number, and a number already at its end is replaced rather
    // than extended, so "Picture_1" becomes "Picture_3". Comparison ignores case but the given
    // spelling is kept, and "#" is dropped. The forty letters are cut to 29 to leave room for "_1"
    // within 31 characters.
    for (const Case& c : {Case{"Picture", "Picture_3"}, Case{"Picture_1", "Picture_3"}, Case{"pICTURE", "pICTURE_3"},
                          Case{"Logo #1", "Logo 1"}, Case{"Picture_7", "Picture_7"},
                          Case{longName, std::string(29, 'a') + "_1"}}) {
        ASSERT_NE(AddObjectRecord(0, Rect{}, false, false), nullptr);
        const std::int16_t index = TheScenario.LastObjectIndex;
        std::string name = c.given;
        MakeUniqueObjectName(index, name);
        EXPECT_EQ(name, c.stored) << c.given;
        EXPECT_EQ(ObjectListAt(index).Name(), c.stored);
        // Removes the trial object, so that each case meets the same four names and an earlier
        // result cannot take a number.
        DeleteObjectRecordAt(index, false);
    }
}

TEST_F(ObjectRecordsTest, LookupsByIdAndName) {
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // \xE9 escape. The name matches "ECRAN" below, since lookup ignores accents as well as case.
    ObjectRecord& a = Add("\xE9" "cran");
    Add("Other");
    EXPECT_EQ(ObjectIdFromName("ECRAN"), a.Id());
    EXPECT_EQ(ObjectIdFromName("Ecran"), a.Id());
    EXPECT_EQ(ObjectIdFromName("missing"), 65535);
    EXPECT_EQ(GetObjectName(a.Id()), "\xE9" "cran");
    EXPECT_EQ(GetObjectName(65535), "");
    EXPECT_EQ(GetObjectName(77), "");
    // The index names the record to leave out: object 0 holds the name, so it is used as seen from
    // object 1 but free for object 0 itself.
    EXPECT_TRUE(IsObjectNameUsed(1, "ECRAN"));
    EXPECT_FALSE(IsObjectNameUsed(0, "ECRAN"));
    // Even when a record really carries 65535, looking that value up finds nothing, so an empty
    // link cannot lead to an object.
    ObjectListAt(1).SetId(65535);
    EXPECT_EQ(ObjectIndexFromId(65535), -1);
    EXPECT_EQ(ObjectIndexFromId(0), 0);
    // The last record is the one being made: its id does not count.
    EXPECT_TRUE(IsObjectIdUsed(0));
    EXPECT_FALSE(IsObjectIdUsed(65535));
    // Id 0 belongs to the first object, and the last record is not counted, so 1 is the lowest
    // free id.
    EXPECT_EQ(FindFreeObjectId(), 1);
}

// The first argument is the parent's index, the second the child's id. A call adds the child or,
// if it is already there, removes it. The links have to stay a forest: one parent at most for each
// object and no cycles, or a walk down the children could fail to end.
TEST_F(ObjectRecordsTest, ToggleObjectChild) {
    ObjectRecord& a = Add("A");
    ObjectRecord& b = Add("B");
    ObjectRecord& c = Add("C");
    const std::uint16_t idA = a.Id(), idB = b.Id(), idC = c.Id();
    ToggleObjectChild(0, idB);
    EXPECT_TRUE(IdListHolds(ObjectListAt(0).children, idB));
    ToggleObjectChild(0, idB);
    EXPECT_EQ(ObjectListAt(0).children.count, 0);

    ToggleObjectChild(0, idB);  // A holds B
    ToggleObjectChild(1, idC);  // B holds C
    // Whole lists are copied, so the refused calls below are checked against any change, not just
    // against a new entry.
    const IdList beforeA = ObjectListAt(0).children;
    const IdList beforeB = ObjectListAt(1).children;
    const IdList beforeC = ObjectListAt(2).children;
    ToggleObjectChild(2, idA);      // C would hold its own ancestor
    ToggleObjectChild(1, idA);      // B would hold its parent
    ToggleObjectChild(2, idB);      // B already has a parent
    ToggleObjectChild(0, idA);      // an object cannot hold itself
    ToggleObjectChild(0, 99);       // no such object
    ToggleObjectChild(0, 65535);
    ToggleObjectChild(-1, idC);
    ToggleObjectChild(7, idC);
    EXPECT_EQ(ObjectListAt(0).children, beforeA);
    EXPECT_EQ(ObjectListAt(1).children, beforeB);
    EXPECT_EQ(ObjectListAt(2).children, beforeC);

    ToggleObjectChild(1, idC);
    EXPECT_EQ(ObjectListAt(1).children.count, 0);
    // Works from the child's side: it takes the id out of whichever parent holds it, without the
    // caller knowing which.
    RemoveChildFromAllObjects(idB);
    EXPECT_EQ(ObjectListAt(0).children.count, 0);
}

TEST_F(ObjectRecordsTest, DeletingAnObjectTakesWhatDependsOnIt) {
    ObjectRecord& parent = Add("Parent");
    ObjectRecord& doomed = Add("Doomed");
    ObjectRecord& linked = Add("Linked");
    ObjectRecord& later = Add("Later");
    // Ids are taken before the delete, because deleting closes the gap and "Later" moves from
    // index 3 to 2. References obtained earlier should not be used after that.
    const std::uint16_t doomedId = doomed.Id(), laterId = later.Id();
    ToggleObjectChild(IndexOf(parent), doomedId);
    linked.SetLinkedObjectId(doomedId);
    StringRecord* text = AddStringRecord();
    PathRecord* shape = AddPathRecord();
    // A second text that the object does not own. It has to survive, and move to index 0 when the
    // owned text in front of it goes.
    AddStringRecord()->SetText("someone else's");
    doomed.SetHasText(1);
    doomed.SetTextId(text->Id());
    doomed.SetVertexPathId(shape->Id());
    // Forgets the calls logged while the objects were made, so that only those of the delete are
    // compared.
    seams.Clear();

    DeleteObjectRecord(doomedId, true);
    // The order matters: the undo snapshot comes before the object's commands are deleted, so it
    // can still hold them. The 1 after DeleteObjectCommands is the object's id.
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"SaveUndoSnapshot 1573 0", "DeleteObjectCommands 1"}));
    EXPECT_EQ(TheScenario.LastObjectIndex, 2);
    EXPECT_EQ(ObjectIndexFromId(doomedId), -1);
    EXPECT_EQ(ObjectIndexFromId(laterId), 2);
    EXPECT_EQ(ObjectListAt(0).children.count, 0);
    // An object linked to the deleted one stays, but its link is reset to none instead of keeping
    // a dead id that a new object might be given later.
    EXPECT_EQ(ObjectListAt(1).LinkedObjectId(), 65535);
    EXPECT_EQ(TheScenario.LastStringIndex, 0);
    EXPECT_EQ(StringListAt(0).Text(), "someone else's");
    EXPECT_EQ(TheScenario.LastPathIndex, -1);
    // The freed slot is cleared.
    EXPECT_EQ(ObjectListItems()[3].Id(), 0);
    EXPECT_EQ(ObjectListItems()[3].Name(), "");

    seams.Clear();
    DeleteObjectRecord(laterId, true);
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"SaveUndoSnapshot 1061 0", "DeleteObjectCommands 3"}));
    seams.Clear();
    // An unknown id changes nothing and also saves no undo snapshot.
    DeleteObjectRecord(99, true);
    EXPECT_TRUE(seams.calls.empty());
    EXPECT_EQ(TheScenario.LastObjectIndex, 1);
}

// Both objects share the id that lookups never find, so emptying by id would delete neither and
// might never end. The list has to be emptied by index.
TEST_F(ObjectRecordsTest, EmptyingTheListDeletesObjectsWhateverTheirIds) {
    Add("A").SetId(65535);
    Add("B").SetId(65535);
    InitObjectList(true);
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
    EXPECT_EQ(ObjectListCount(), 0);
}

// Two sequences with one screen each, and one object for each kind of placement. Object 0 is
// global, object 1 belongs to sequence 1 and object 2 to screen 0, so the tests below can refer to
// them by these indices.
class PlacementTest : public ObjectRecordsTest {
protected:
    void SetUp() override {
        ObjectRecordsTest::SetUp();
        ASSERT_NE(AddSequenceRecord("Seq A"), nullptr);   // id 0
        ASSERT_NE(AddScreenRecord(Rect{}, false), nullptr);  // screen 0 in sequence 0
        ASSERT_NE(AddSequenceRecord("Seq B"), nullptr);   // id 1
        ASSERT_NE(AddScreenRecord(Rect{}, false), nullptr);  // screen 1 in sequence 1
        // Owner 7 is no existing screen, which shows that a global object's owner is not
        // consulted.
        ObjectRecord& global = Add("Global", 7);
        global.SetGlobal(1);
        ObjectRecord& ofSequence = Add("OfSequence", 1);
        // From here the owner number 1 is read as a sequence id instead of a screen id.
        ofSequence.SetOwnerIsSequence(1);
        Add("OfScreen", 0);
    }
};

// The table covers the three kinds of owner and then ids and indices that do not exist. Even the
// global object is not on screen 5, because the screen itself has to exist.
TEST_F(PlacementTest, ObjectsOnScreens) {
    struct Case {
        std::int16_t index;
        std::uint16_t screen;
        bool on;
    };
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{1, 0, false}, Case{1, 1, true}, Case{2, 0, true},
                          Case{2, 1, false}, Case{2, 65535, false}, Case{-1, 0, false}, Case{0, 5, false},
                          Case{9, 0, false}}) {
        EXPECT_EQ(IsObjectOnScreen(c.index, c.screen), c.on) << c.index << " on " << c.screen;
        EXPECT_EQ(ObjectBelongsToScreen(c.index, c.screen), c.on);
    }
    // A global object on a hidden layer is on no screen, though it belongs.
    LayerListAt(ObjectListAt(0).Layer()).SetVisible(0);
    EXPECT_FALSE(IsObjectOnScreen(0, 0));
    EXPECT_TRUE(ObjectBelongsToScreen(0, 0));
    // A screen whose sequence is gone holds nothing.
    ScreenListAt(0).SetSequenceId(40);
    EXPECT_FALSE(ObjectBelongsToScreen(2, 0));
}

// A command acts where its owner is: a screen's on it, a sequence's on the
// sequence's screens, an object's where the object belongs, a group's
// member where its group does.
TEST_F(PlacementTest, CommandsOnScreens) {
    const auto add = [](std::uint16_t type, std::uint16_t scope, std::uint16_t owner) {
        CommandRecord* r = AddCommandRecord(type, false);
        EXPECT_NE(r, nullptr);
        r->SetScope(scope);
        r->SetOwnerId(owner);
        return r ? r->Id() : std::uint16_t{65535};
    };
    // The group sits on screen 1, so a member is resolved in two steps: from the member to its
    // group, then from the group to its screen.
    const std::uint16_t group = add(kCommandGroup, kScopeScreen, 1);
    struct Case {
        const char* what;
        std::uint16_t scope, owner;
        bool on0, on1;
    };
    // The owner number means something different in each scope: a screen, a sequence, an object or
    // a group. An owner that does not exist, or no scope at all, puts the command on no screen.
    const Case cases[] = {
        {"screen 1's", kScopeScreen, 1, false, true},
        {"sequence 0's", kScopeSequence, 0, true, false},
        {"the global object's", kScopeObject, ObjectListAt(0).Id(), true, true},
        {"the sequence object's", kScopeObject, ObjectListAt(1).Id(), false, true},
        {"the screen object's", kScopeObject, ObjectListAt(2).Id(), true, false},
        {"a missing object's", kScopeObject, 400, false, false},
        {"the group's member", kScopeGroupMember, group, false, true},
        {"a missing group's member", kScopeGroupMember, 400, false, false},
        {"of no scope", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // Adding gives an id, while the placement test wants an index.
        const std::int16_t index = CommandIndexFromId(add(1, c.scope, c.owner));
        EXPECT_EQ(CommandBelongsToScreen(index, 0), c.on0) << c.what;
        EXPECT_EQ(CommandBelongsToScreen(index, 1), c.on1) << c.what;
        EXPECT_FALSE(CommandBelongsToScreen(index, 5)) << c.what << ": no such screen";
    }
    EXPECT_FALSE(CommandBelongsToScreen(-1, 0));
    EXPECT_FALSE(CommandBelongsToScreen(static_cast<std::int16_t>(TheScenario.LastCommandIndex + 1), 0));
}

TEST_F(PlacementTest, SelectionTests) {
    // The setup leaves its three new objects selected.
    ClearObjectSelection();
    // HasMultipleSelection and HasSelectedObjectWithRef take no screen and look at the current
    // one, so it has to be set.
    TheScenario.CurrentScreenId = 0;
    EXPECT_FALSE(HasSelectedObjectOnScreen(0));
    EXPECT_EQ(FirstSelectedObjectOnScreen(0), -1);
    ObjectListAt(1).SetSelected(1);  // on screen 1 only
    EXPECT_FALSE(HasSelectedObjectOnScreen(0));
    EXPECT_EQ(FirstSelectedObjectOnScreen(1), 1);
    ObjectListAt(2).SetSelected(1);
    // Objects 1 and 2 are both selected, but only object 2 is on the current screen. Selecting the
    // global object makes it two.
    EXPECT_FALSE(HasMultipleSelection());
    ObjectListAt(0).SetSelected(1);
    EXPECT_TRUE(HasMultipleSelection());
    EXPECT_FALSE(HasSelectedObjectWithRef());
    ObjectListAt(2).SetReference(4);
    EXPECT_TRUE(HasSelectedObjectWithRef());
    // The global object is selected and on both screens, but "no screen" still has no selected
    // object.
    EXPECT_EQ(FirstSelectedObjectOnScreen(65535), -1);
    ClearObjectSelection();
    EXPECT_FALSE(HasSelectedObjectOnScreen(1));
}

// --- Files and streams --------------------------------------------------------

// An object record laid out by hand from the layout table.
RecordFixture ObjectBytes(bool big, std::int16_t childCount) {
    RecordFixture f(168, big);
    // "Bildé" in the writer's character set.
    f.Text(0, big ? "Bild\x8E" : "Bild\xE9")
        .U16(32, 1)
        .U8(34, 1)
        .U8(35, 1)
        .U16(36, 12)
        .U16(38, 0x0102)
        .U16(40, 3)
        .U16(42, 0x0405)
        .U16(44, 6)
        .U8(46, 1)
        .U8(47, 1)
        .U32(48, 0xDEADBEEF)
        .Rect(52, 10, 20, 110, 220)
        .U16(60, 2)
        .Color(62, 0x1000, 0x2000, 0x3000)
        .Color(68, 0x4000, 0x5000, 0x6000)
        .U8(74, 1)
        .U8(75, 0x75)
        .U16(76, 4)
        .U16(78, 0x0708)
        .U16(80, 36)
        .U16(82, 200)
        .U8(84, 1)
        .U16(86, 9)
        .U16(88, 10)
        .U16(90, 30)
        .U16(92, 40)
        .U8(94, 1)
        .U16(96, 3)
        .I16(98, -5)
        .I16(100, 6)
        .U16(102, 77)
        .U8(104, 1)
        .U8(105, 1)
        .U16(106, 8)
        .U16(108, 0x0A0B)
        .U8(110, 0x6E)
        .U8(111, 1)
        .U8(112, 1)
        .U16(114, 45)
        .Rect(116, 1, 2, 3, 4)
        .U8(124, 1)
        .U8(126, 0x7E)
        .F32(132, 2.5f)
        .F32(136, -0.25f)
        .I16(146, childCount)
        .U16(152, 1)
        .U32(156, 0x01020304);
    return f;
}

// What a full record must hold after reading, whichever byte order it came in. The word stored at
// offset 48 is expected to read as 0 despite its value in the bytes, because the readers do not
// keep it.
void ExpectStoredObject(const ObjectRecord& r) {
    EXPECT_EQ(r.Name(), "Bild\xE9");  // Mac Roman é
    EXPECT_EQ(r.Global(), 1);
    EXPECT_EQ(r.OwnerIsSequence(), 1);
    EXPECT_EQ(r.HasText(), 1);
    EXPECT_EQ(r.TextId(), 12);
    EXPECT_EQ(r.Id(), 0x0102);
    EXPECT_EQ(r.OwnerId(), 3);
    EXPECT_EQ(r.MediaId(), 0x0405);
    EXPECT_EQ(r.VertexPathId(), 6);
    EXPECT_EQ(r.ShapeRegionWord(), 0u);
    EXPECT_EQ(r.Bounds(), (Rect{10, 20, 110, 220}));
    EXPECT_EQ(r.Frame(), 2);
    EXPECT_EQ(r.ForeColor(), (RGBColor{0x1000, 0x2000, 0x3000}));
    EXPECT_EQ(r.BackColor(), (RGBColor{0x4000, 0x5000, 0x6000}));
    EXPECT_EQ(r.bytes[75], 0x75);
    EXPECT_EQ(r.Cursor(), 4);
    EXPECT_EQ(r.Word78(), 0x0708);
    EXPECT_EQ(r.Ink(), 36);
    EXPECT_EQ(r.Blend(), 200);
    EXPECT_EQ(r.ShowTransition(), 9);
    EXPECT_EQ(r.HideTransition(), 10);
    EXPECT_EQ(r.ShowTransitionSetting(), 30);
    EXPECT_EQ(r.HideTransitionSetting(), 40);
    EXPECT_EQ(r.Layer(), 3);
    EXPECT_EQ(r.RegionOffsetH(), -5);
    EXPECT_EQ(r.RegionOffsetV(), 6);
    EXPECT_EQ(r.LinkedObjectId(), 77);
    EXPECT_EQ(r.Reference(), 8);
    EXPECT_EQ(r.Word108(), 0x0A0B);
    EXPECT_EQ(r.Byte110(), 0x6E);
    EXPECT_EQ(r.Checked(), 1);
    EXPECT_EQ(r.Rotation(), 45);
    EXPECT_EQ(r.CropRect(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(r.AutoReset(), 1);
    EXPECT_EQ(r.bytes[126], 0x7E);
    EXPECT_EQ(r.PathSetting1(), 2.5f);
    EXPECT_EQ(r.PathSetting2(), -0.25f);
    EXPECT_EQ(r.TextInPath(), 1);
}

TEST_F(ObjectRecordsTest, StreamRecordsInBothByteOrders) {
    for (const bool big : {false, true}) {
        // Starts from an empty scenario in each round, so the record read is again at index 0.
        NewScenario(false);
        ReadAs(6005, big);
        MemoryStream s = StreamOf(ObjectBytes(big, 3).Str() + lv6test::Words({5, 0x0607, 9}, big));
        ASSERT_EQ(ReadObjectRecordFromStream(s), 0);
        // The whole stream is used up: 168 bytes and three child ids of two bytes.
        EXPECT_EQ(s.readPosition, s.size);
        ASSERT_EQ(TheScenario.LastObjectIndex, 0);
        const ObjectRecord& r = ObjectListAt(0);
        ExpectStoredObject(r);
        // Offset 156 is not among the swapped fields, so its value is compared only when the bytes
        // are already in the machine's order.
        if (!big) {
            EXPECT_EQ(r.Get<std::uint32_t>(156), 0x01020304u);
        }
        EXPECT_EQ(r.children.count, 3);
        EXPECT_EQ(r.children.capacity, 3);
        EXPECT_EQ(IdListAt(r.children, 1), 0x0607);
        EXPECT_EQ(r.StoredChildCount(), 3);
    }
}

// Equal images apart from the child list's fields (140-151), which follow
// the list itself.
void ExpectSameImage(const ObjectRecord& a, const ObjectRecord& b) {
    EXPECT_TRUE(std::equal(a.bytes.begin(), a.bytes.begin() + 140, b.bytes.begin()));
    EXPECT_TRUE(std::equal(a.bytes.begin() + 152, a.bytes.end(), b.bytes.begin() + 152));
}

TEST_F(ObjectRecordsTest, WrittenRecordsReadBackWhole) {
    ReadAs(6005, false);
    MemoryStream in = StreamOf(ObjectBytes(false, 2).Str() + lv6test::Words({5, 6}, false));
    ASSERT_EQ(ReadObjectRecordFromStream(in), 0);
    // Now the list holds three children, while the count read from the stream was 2. The writer
    // has to take the count from the list, or the record and the ids after it would disagree.
    AppendIdListEntry(ObjectListAt(0).children, 11, 10);
    MemoryStream out;
    ASSERT_EQ(WriteObjectRecord(out, 0), 0);
    // 168 bytes for the record and two for each of the three children.
    ASSERT_EQ(out.size, 168 + 6);
    EXPECT_EQ(out.data[146], 3);
    // A copy, because reading the next record adds to the list.
    const ObjectRecord before = ObjectListAt(0);
    ASSERT_EQ(ReadObjectRecordFromStream(out), 0);
    const ObjectRecord& after = ObjectListAt(1);
    ExpectSameImage(after, before);
    EXPECT_EQ(after.children, before.children);
    EXPECT_EQ(after.StoredChildCount(), 3);

    // Read over a record in place (an undo of one object).
    out.readPosition = 0;
    ASSERT_NE(AddObjectRecord(0, Rect{}, false, false), nullptr);
    ASSERT_EQ(ReadObjectRecordAt(out, 2), 0);
    ExpectSameImage(ObjectListAt(2), before);
    EXPECT_EQ(ObjectListAt(2).children, before.children);
    EXPECT_EQ(ReadObjectRecordAt(out, 9), 1);
}

// Each reader call adds a record before it reads, and the record stays even when the read fails.
// That is why the four attempts land at indices 0 to 3.
TEST_F(ObjectRecordsTest, StreamReadersTrustNoStoredCount) {
    ReadAs(6005, false);
    // A child count the stream cannot hold: a short stream, nothing read.
    MemoryStream s = StreamOf(ObjectBytes(false, 30000).Str() + lv6test::Words({1, 2}, false));
    EXPECT_EQ(ReadObjectRecordFromStream(s), 1);
    EXPECT_EQ(ObjectListAt(0).children.count, 0);
    // A negative count means no children.
    MemoryStream t = StreamOf(ObjectBytes(false, -4).Str());
    EXPECT_EQ(ReadObjectRecordFromStream(t), 0);
    EXPECT_EQ(ObjectListAt(1).children.count, 0);
    // A name without its terminator is cut to the field.
    RecordFixture f = ObjectBytes(false, 0);
    // Fills all 32 bytes of the name, leaving no zero to end it; 31 characters are kept.
    f.Fill(0, 32, 'n');
    MemoryStream u = StreamOf(f.Str());
    EXPECT_EQ(ReadObjectRecordFromStream(u), 0);
    EXPECT_EQ(ObjectListAt(2).Name(), std::string(31, 'n'));
    // Short: the record stays, the reader ends.
    MemoryStream v = StreamOf(std::string(100, '\0'));
    EXPECT_EQ(ReadObjectRecordFromStream(v), 1);
    EXPECT_EQ(TheScenario.LastObjectIndex, 3);
}

TEST_F(ObjectRecordsTest, PlainFileRecordsOfEveryVersion) {
    // 168 bytes and children (6000), then 152 with children (5000), then
    // 152 whose stored count is ignored (4500), then 128 (4004).
    struct Case {
        std::int16_t version;
        std::size_t size;
        bool children;
    };
    // Both byte orders run for each version, since the older and shorter layouts need the same
    // swaps as far as they reach.
    for (const Case& c : {Case{6000, 168, true}, Case{5000, 152, true}, Case{4500, 152, false}, Case{4004, 128, false}}) {
        for (const bool big : {false, true}) {
            NewScenario(false);
            ReadAs(c.version, big);
            RecordFixture f = ObjectBytes(big, 2);
            f.U16(96, 14);  // a layer above 10
            // The older records are the front part of the newest layout, so cutting the bytes
            // gives a valid old record.
            std::string bytes = f.Str().substr(0, c.size);
            if (c.children) bytes += lv6test::Words({21, 22}, big);
            // The four extra bytes stand for the next record. If the reader takes too many or too
            // few, the count of bytes left is no longer 4, and in a real file the records after it
            // would be misread.
            const std::int16_t ref = OpenFileOf(bytes + "NEXT");
            ASSERT_EQ(ReadObjectRecord(ref), tbx::noErr) << c.version;
            EXPECT_EQ(FileBytesLeft(ref), 4) << c.version << " read the wrong size";
            ASSERT_EQ(TheScenario.LastObjectIndex, 0);
            const ObjectRecord& r = ObjectListAt(0);
            EXPECT_EQ(r.Name(), "Bild\xE9");
            EXPECT_EQ(r.Id(), 0x0102);
            EXPECT_EQ(r.Bounds(), (Rect{10, 20, 110, 220}));
            // Version 4500 also stores a count of 2, but no ids follow it in the file. Believing
            // it would eat into the next record.
            EXPECT_EQ(r.children.count, c.children ? 2 : 0) << c.version;
            if (c.children) {
                EXPECT_EQ(IdListAt(r.children, 1), 22);
            }
            if (c.version < 6000) {
                // Layers held to 10, fields past the old sizes zeroed.
                EXPECT_EQ(r.Layer(), 10);
                EXPECT_EQ(r.TextInPath(), 0);
                EXPECT_EQ(r.Get<std::uint32_t>(156), 0u);
            } else {
                EXPECT_EQ(r.Layer(), 14);
                EXPECT_EQ(r.TextInPath(), 1);
            }
            // 128 bytes end before the two path settings at 132 and 136, so they get 1.0, the same
            // default as a new object, and not zero.
            if (c.size == 128) {
                EXPECT_EQ(r.PathSetting1(), 1.0f);
                EXPECT_EQ(r.PathSetting2(), 1.0f);
            } else {
                EXPECT_EQ(r.PathSetting1(), 2.5f);
            }
            EXPECT_EQ(r.Rotation(), 45);
            EXPECT_EQ(r.CropRect(), (Rect{1, 2, 3, 4}));  // rotated: kept
        }
    }
}

TEST_F(ObjectRecordsTest, OldestFilesAndTheirCorrections) {
    ReadAs(300, false);
    RecordFixture f = ObjectBytes(false, 0);
    // The crop is 100 high and 400 wide, in the order top, left, bottom, right. The bounds are 100
    // high and 200 wide.
    f.U16(114, 0).Rect(116, 0, 0, 100, 400);
    const std::int16_t ref = OpenFileOf(f.Str().substr(0, 128));
    ASSERT_EQ(ReadObjectRecord(ref), tbx::noErr);
    const ObjectRecord& r = ObjectListAt(0);
    // The bytes hold a reference of 8 and a global flag of 1. In a file this old both are replaced
    // by their defaults.
    EXPECT_EQ(r.Reference(), 65535);
    EXPECT_EQ(r.Global(), 0);
    // Unrotated before 5003: the crop is fitted into the bounds and centred.
    EXPECT_EQ(r.CropRect(), (Rect{35, 20, 85, 220}));
}

TEST_F(ObjectRecordsTest, PlainFileDropsBlankRecordsAndRefusesLongCounts) {
    ReadAs(6000, false);
    RecordFixture blank(168, false);
    blank.Rect(52, 5, 5, 5, 5);
    RecordFixture named = ObjectBytes(false, 9);
    const std::int16_t ref = OpenFileOf(blank.Str() + named.Str() + lv6test::Words({1, 2}, false));
    // A record with no name and an empty rectangle is read in full and then removed, without an
    // error, so the file stands at the next record.
    EXPECT_EQ(ReadObjectRecord(ref), tbx::noErr);
    EXPECT_EQ(TheScenario.LastObjectIndex, -1);
    EXPECT_EQ(ObjectListCount(), 0);
    // Nine children are promised but only two ids are left. The result is an end-of-file error,
    // and the record stays with an empty child list.
    EXPECT_EQ(ReadObjectRecord(ref), tbx::eofErr);
    EXPECT_EQ(TheScenario.LastObjectIndex, 0);
    EXPECT_EQ(ObjectListAt(0).children.count, 0);
    // A file that ends inside a record.
    const std::int16_t shortFile = OpenFileOf(named.Str().substr(0, 50));
    EXPECT_EQ(ReadObjectRecord(shortFile), tbx::eofErr);
}

TEST_F(ObjectRecordsTest, SwapConvertsOnlyTheMarkedFields) {
    ObjectRecord r;
    const RecordFixture big = ObjectBytes(true, 0);
    // Fills the image directly, with no reader involved, so that the swap is tested alone. It also
    // has to turn the name from Mac Roman into the Windows set, which the shared check compares.
    std::copy(big.bytes.begin(), big.bytes.end(), r.bytes.begin());
    SwapObjectRecordBytes(r);
    // Clearing this word is the readers' work and none has run, so the test does it before using
    // the shared check.
    r.SetShapeRegionWord(0);
    ExpectStoredObject(r);
    // Bytes and the reserved words stay as they were.
    EXPECT_EQ(r.bytes[126], 0x7E);
    // The bytes 01 02 03 04 were left in place, and a little-endian machine reads them as
    // 0x04030201.
    EXPECT_EQ(r.Get<std::uint32_t>(156), 0x04030201u);
}

}  // namespace

}  // namespace object_records_test
