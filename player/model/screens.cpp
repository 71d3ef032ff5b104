/*
 * Keeps the screens and sequences in two fixed tables, packed from slot 0 up to a last index and
 * searched in order by id or name. Adding moves the last index up and then picks the lowest free
 * id; removing a screen closes the gap, so indexes shift while ids stay valid. The readers that
 * append first make a default record, then lay the stored bytes over it, end its name and swap its
 * fields if the file needs that. Duplicating a screen also copies its objects and commands.
 * Nothing can be added until the tables have been allocated.
 */
#include "player/model/screens.h"

#include <algorithm>

#include "player/model/message_boxes.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/number_text.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

constexpr std::size_t kScreenNameSize = ScreenRecord::kNameSize;

ScreenTable& Screens() { return TheScenario.Screens; }
SequenceTable& Sequences() { return TheScenario.Sequences; }

// Answers -1 for an unallocated table, so the walks below run zero times and need no check of
// their own. The clamp keeps them inside the table whatever the stored index says.
std::int32_t LastScreen() {
    return Screens().Allocated() ? std::min<std::int32_t>(TheScenario.LastScreenIndex, kScreenTableSize - 1) : -1;
}
std::int32_t LastSequence() {
    return Sequences().Allocated() ? std::min<std::int32_t>(TheScenario.LastSequenceIndex, kSequenceTableSize - 1) : -1;
}

// The copy supplies the terminating null that a string_view does not promise.
bool NameEquals(const char* field, std::string_view name) { return EqualTextNoCase(field, std::string(name).c_str()); }

// Screen and sequence commands go with the screen; its thumbnail too
// while editing.
void RemoveScreenAt(std::int32_t index) {
    // Read before the records shift, since afterwards this slot holds the next screen. Objects
    // owned by the screen are not touched here; DeleteScreenRecord removes them beforehand.
    const std::uint16_t id = Screens().Slot(index).Id();
    ModelLists().DeleteScreenCommands(id);
    if (PlayerMode != 1 && PlayerMode != 3) SceneRuntime().RemoveScreenThumbnail(id);
    const std::int32_t last = LastScreen();
    ScreenRecord* slots = Screens().Items();
    // With last 4 and index 1, slots 2 to 4 move down to 1 to 3 and slot 4 is cleared. For the
    // last screen the range is empty and only the clearing happens.
    std::copy(slots + index + 1, slots + last + 1, slots + index);
    Screens().ClearSlot(last);
    --TheScenario.LastScreenIndex;
}

// Falls back to the sequence in slot 0 when the current id names none. If a new sequence got id 0
// and the file then stored 7 over it, the current id 0 is replaced by 7. With no sequences at all
// the id is left as it is.
void EnsureCurrentSequence() {
    if (SequenceIndexFromId(TheScenario.CurrentSequenceId) < 0 && LastSequence() >= 0)
        TheScenario.CurrentSequenceId = Sequences().Slot(0).Id();
}

// An unallocated table counts as full, so one test covers both refusals.
bool ScreenTableFull() { return !Screens().Allocated() || TheScenario.LastScreenIndex >= kScreenTableSize - 1; }
bool SequenceTableFull() { return !Sequences().Allocated() || TheScenario.LastSequenceIndex >= kSequenceTableSize - 1; }

std::uint16_t ScreenIdAt(std::int32_t i) { return Screens().Slot(i).Id(); }

// The caller chooses how the id is found: a full search for a single screen, or a running search
// for a batch. The pointer returned is to a table slot, so removing a screen at or before it
// leaves other contents there.
template <typename NewId>
ScreenRecord* AppendNewScreen(Rect rect, bool refreshThumbnail, NewId newId, const std::string& namePrefix) {
    // The table never grows: a screen past its last slot is refused.
    if (ScreenTableFull()) return nullptr;
    const std::int16_t index = ++TheScenario.LastScreenIndex;
    // ReadScreenRecordAt can write to slots past the last index, so old bytes may be waiting here.
    Screens().ClearSlot(index);
    ScreenRecord& r = Screens().Slot(index);
    // Must come after the last index has moved up: the id searches leave out the last record,
    // taking it to be the one being made. Otherwise the id of the screen before it would be
    // overlooked.
    const std::uint16_t id = newId();
    r.SetId(id);
    // Names count from 1 while ids count from 0, so id 4 gives a name ending in 5.
    r.SetName(namePrefix + IntegerToText(static_cast<std::int32_t>(id) + 1));
    r.SetSequenceId(TheScenario.CurrentSequenceId);
    r.SetBounds(rect);
    r.SetWord38(1);
    r.SetWord40(70);
    r.SetBackground(PlayerSettings.Get(settings::NewScreenColor));
    r.SetMadeWhilePlaying(0);
    if (refreshThumbnail && PlayerMode != 1) SceneRuntime().RefreshScreenThumbnail(id);
    return &r;
}

// The stored bytes replace the id, name and other defaults set by the append. When the read fails,
// 1 comes back and the added screen stays counted in the table.
template <typename NewId>
std::uint8_t ReadNewScreen(MemoryStream& stream, NewId newId, const std::string& namePrefix) {
    ScreenRecord* r = AppendNewScreen(Rect{}, false, newId, namePrefix);
    if (!r) return 1;
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kScreenRecordSize), r->Data()) != 0) return 1;
    // The name is ended before the swap, because the swap converts its text and the file may hold
    // no terminator.
    r->EndText(ScreenRecord::kNameOffset, kScreenNameSize);
    if (ScenarioSwapsBytes()) SwapScreenRecordBytes(*r);
    return 0;
}

}  // namespace

// --- Screens ------------------------------------------------------------------

ScreenRecord& ScreenListAt(std::int16_t index) { return Screens().Slot(index); }

// Duplicate ids are possible, as ids read from a file are not checked; the lowest slot wins.
std::int16_t ScreenIndexFromId(std::uint16_t id) {
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastScreen(); ++i)
        if (Screens().Slot(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

std::uint16_t ScreenIdFromName(std::string_view name) {
    for (std::int32_t i = 0; i <= LastScreen(); ++i) {
        const ScreenRecord& r = Screens().Slot(i);
        if (NameEquals(r.TextField(ScreenRecord::kNameOffset), name)) return r.Id();
    }
    return kNoId;
}

// Stops before the last screen, which is taken to be the one being made, as in LowestFreeId.
bool IsScreenIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastScreen(); ++i)
        if (Screens().Slot(i).Id() == id) return true;
    return false;
}

// With three screens whose first two have ids 0 and 2, the answer is 1; the third screen's own id
// is not considered.
std::uint16_t FindFreeScreenId() { return LowestFreeId(LastScreen() + 1, ScreenIdAt); }

// The screen at index is passed over so that it does not clash with its own name; -1 checks
// against all screens.
bool IsScreenNameUsed(std::int16_t index, std::string_view name) {
    for (std::int32_t i = 0; i <= LastScreen(); ++i)
        if (i != index && NameEquals(Screens().Slot(i).TextField(ScreenRecord::kNameOffset), name)) return true;
    return false;
}

// Leaves a free name alone apart from filtering and length. A taken one loses everything from its
// first underscore and gets the lowest free number: if Hall_3 is taken, Hall_1 is tried, then
// Hall_2. The result goes back through name, and into the record as well when index is a screen in
// use.
void MakeUniqueScreenName(std::int16_t index, std::string& name) {
    const std::string unfiltered = name;
    KeepNameCharacters(name);
    if (name.size() > kScreenNameSize - 1) name.resize(kScreenNameSize - 1);
    if (IsScreenNameUsed(index, name)) {
        std::string base = unfiltered;
        const std::size_t mark = base.find('_');
        if (mark != std::string::npos) base.resize(mark);
        // Every number gives a different candidate and the table is finite, so the loop always
        // reaches a free one.
        for (std::int32_t n = 1;; ++n) {
            std::string suffix(1, '_');
            suffix += IntegerToText(n);
            // The base is shortened rather than the suffix, so the number survives whole and one
            // byte remains for the terminator.
            std::string candidate = base.substr(0, std::min(base.size(), kScreenNameSize - 1 - suffix.size())) + suffix;
            if (!IsScreenNameUsed(index, candidate)) {
                name = candidate;
                break;
            }
        }
    }
    if (index >= 0 && index <= LastScreen()) Screens().Slot(index).SetName(name);
}

ScreenRecord* AddScreenRecord(Rect rect, bool refreshThumbnail) {
    return AppendNewScreen(rect, refreshThumbnail, FindFreeScreenId, GetMessageText(2, 999));
}

// Answers the new screen's id, or kNoId when the source is unknown or the table is full. Copied
// objects are also entered in RuntimeObjectIds.
std::uint16_t DuplicateScreenRecord(std::uint16_t sourceScreenId, std::uint16_t sequenceId) {
    const std::int16_t sourceIndex = ScreenIndexFromId(sourceScreenId);
    if (sourceIndex < 0) return kNoId;
    const ScreenRecord source = Screens().Slot(sourceIndex);
    ScreenRecord* added = AddScreenRecord(source.Bounds(), true);
    if (!added) return kNoId;
    const std::uint16_t newId = added->Id();
    const std::int16_t newIndex = TheScenario.LastScreenIndex;
    *added = source;
    // The assignment above brought the source's id along, so the new one has to be put back before
    // anything looks the screen up.
    added->SetId(newId);
    added->SetSequenceId(sequenceId);
    std::string name = added->Name();
    MakeUniqueScreenName(newIndex, name);

    for (const std::uint16_t commandId : ModelLists().CommandIdsOwnedBy(3, sourceScreenId)) {
        const std::uint16_t copy = ModelLists().DuplicateCommandRecord(commandId);
        if (copy == kNoId) continue;
        // Copies keep trigger 26 or 32; with any other value they are placed under 26.
        std::uint16_t trigger = ModelLists().CommandTrigger(copy);
        if (trigger != 26 && trigger != 32) trigger = 26;
        ModelLists().PlaceCommand(copy, 3, newId, trigger);
    }

    // The indexes are gathered before anything is copied. Each copy starts out owned by the source
    // screen, so a live walk would meet the copies too and go on duplicating them.
    std::vector<std::int16_t> owned;
    for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
        const ObjectRecord& o = ObjectListAt(static_cast<std::int16_t>(i));
        if (o.OwnerIsSequence() == 0 && o.OwnerId() == sourceScreenId) owned.push_back(static_cast<std::int16_t>(i));
    }
    for (const std::int16_t sourceObject : owned) {
        // Taken by value, because adding an object can grow the list and move its storage, which
        // would leave a reference dangling.
        const ObjectRecord original = ObjectListAt(sourceObject);
        ObjectRecord* made = AddObjectRecord(original.OwnerId(), original.Bounds(), false, false);
        // When no more objects can be added, the new screen keeps those copied so far and its id
        // is still returned.
        if (!made) break;
        const std::int16_t madeIndex = TheScenario.LastObjectIndex;
        const std::uint16_t madeId = made->Id();
        *made = original;
        made->SetId(madeId);
        AppendIdListEntry(TheScenario.RuntimeObjectIds, madeId, 10);
        std::string objectName = made->Name();
        MakeUniqueObjectName(madeIndex, objectName);
        if (original.HasText()) CopyObjectString(sourceObject, madeIndex);
        ModelLists().CopyObjectCommands(original.Id(), madeId);
        // The copied record still names the original's path; the duplicate gives the new object
        // one of its own, so that changing one shape does not change the other.
        if (original.VertexPathId() != kNoId)
            ObjectListAt(madeIndex).SetVertexPathId(DuplicatePathRecord(original.VertexPathId()));
        // Only here does the copy leave the source screen for the new one.
        ObjectListAt(madeIndex).SetOwnerId(newId);
    }
    return newId;
}

void DeleteScreenRecord(std::uint16_t id) {
    const std::int16_t index = ScreenIndexFromId(id);
    if (index < 0) return;
    // By index, so that an object whose id names nothing still goes.
    for (;;) {
        // The search starts again from 0 after each deletion, since removing an object can shift
        // the indexes of those behind it.
        std::int16_t found = -1;
        for (std::int32_t i = 0; i <= LastWalkedObjectIndex(); ++i) {
            const ObjectRecord& o = ObjectListAt(static_cast<std::int16_t>(i));
            if (o.OwnerIsSequence() == 0 && o.OwnerId() == id) {
                found = static_cast<std::int16_t>(i);
                break;
            }
        }
        if (found < 0) break;
        DeleteObjectRecordAt(found, false);
    }
    RemoveScreenAt(index);
}

// Unlike DeleteScreenRecord, this leaves the objects owned by the screen in the list.
void RemoveRuntimeScreen(std::uint16_t id) {
    const std::int16_t index = ScreenIndexFromId(id);
    if (index >= 0) RemoveScreenAt(index);
}

bool IsRuntimeScreen(std::uint16_t id) {
    const std::int16_t index = ScreenIndexFromId(id);
    return index >= 0 && Screens().Slot(index).MadeWhilePlaying() != 0;
}

// After a removal the next screen has slid into slot i, so i moves on only past a screen that is
// kept. With flags 0, 1, 1, 0 slot 1 is removed twice. The end is read anew on each pass because
// it shrinks too.
void DeleteRuntimeScreens() {
    for (std::int32_t i = 0; i <= LastScreen();) {
        if (Screens().Slot(i).MadeWhilePlaying() != 0) {
            RemoveScreenAt(i);
        } else {
            ++i;
        }
    }
}

void CopyScreenRecord(ScreenRecord& destination, const ScreenRecord& source) { destination = source; }

// Reversing twice restores the old order, so a record must pass through here just once after it is
// read.
void SwapScreenRecordBytes(ScreenRecord& r) {
    r.MacToAnsiField(ScreenRecord::kNameOffset, kScreenNameSize);
    r.Reverse(22, 2);
    r.Reverse(24, 2);
    r.Reverse(26, 2, 4);
    r.Reverse(38, 2);
    r.Reverse(40, 2);
    r.Reverse(42, 2, 3);
    r.Reverse(48, 2, 4);
}

// ReadScreenTable and ReadScreenRecordAt leave the bytes in file order; this swaps such a slot
// afterwards. Indexes outside the screens in use are ignored.
void SwapScreenRecord(std::int16_t index) {
    if (index >= 0 && index <= LastScreen()) SwapScreenRecordBytes(Screens().Slot(index));
}

std::uint8_t WriteScreenRecord(MemoryStream& stream, std::int16_t index) {
    if (!Screens().Allocated()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kScreenRecordSize), Screens().Slot(index).Data());
}

// The records go out as one block without their count, so whoever reads them back must supply the
// last index. An empty table writes nothing and counts as success.
std::uint8_t WriteScreenTable(MemoryStream& stream) {
    const std::int32_t count = LastScreen() + 1;
    if (count <= 0) return 0;
    return WriteMemoryStream(stream, count * static_cast<std::int32_t>(kScreenRecordSize), Screens().Items());
}

tbx::OSErr ReadScreenRecord(std::int16_t refNum) {
    const std::int16_t v = ScenarioFormatVersion();
    ScreenRecord* r = AddScreenRecord(Rect{}, false);
    if (!r) return kRecordRefusedErr;
    // The record's size depends on the format version; whatever a file before 6000 does not supply
    // keeps the defaults from the append.
    const std::size_t size = v < 6000 ? kScreenRecordSizeBefore6000 : kScreenRecordSize;
    // An error is held until the end, so even a partly read screen gets a terminated name.
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(size));
    r->EndText(ScreenRecord::kNameOffset, kScreenNameSize);
    if (v < 6000) r->SetMadeWhilePlaying(0);
    if (ScenarioSwapsBytes()) SwapScreenRecordBytes(*r);
    return err;
}

std::uint8_t ReadScreenRecordFromStream(MemoryStream& stream) {
    return ReadNewScreen(stream, FindFreeScreenId, GetMessageText(2, 999));
}

// Fetches the name prefix once and carries the id search from screen to screen, instead of
// scanning the table again for each. It stops at the first failure and keeps the screens already
// added.
std::uint8_t ReadScreenRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    const std::string prefix = GetMessageText(2, 999);
    FreeIdSearch ids;
    // By the next call the previous screen holds its stored id, already swapped, and that is the
    // id marked as used. Stored ids 0, 1, 5 thus start out as 0, 1, 2.
    const auto newId = [&ids] { return ids.Next(LastScreen() + 1, ScreenIdAt); };
    for (std::int32_t i = 0; i < count; ++i)
        if (ReadNewScreen(stream, newId, prefix) != 0) return 1;
    return 0;
}

// Accepts any slot of the table, even one past the last index, and does not move that index.
std::uint8_t ReadScreenRecordAt(MemoryStream& stream, std::int16_t index) {
    if (!Screens().Allocated() || index < 0 || index >= kScreenTableSize) return 1;
    ScreenRecord& r = Screens().Slot(index);
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kScreenRecordSize), r.Data()) != 0) return 1;
    r.EndText(ScreenRecord::kNameOffset, kScreenNameSize);
    return 0;
}

// A last index of -1 is valid and gives an empty table.
std::uint8_t ReadScreenTable(MemoryStream& stream, std::int16_t last) {
    if (!Screens().Allocated() || last < -1 || last >= kScreenTableSize) return 1;
    const std::int32_t bytes = (last + 1) * static_cast<std::int32_t>(kScreenRecordSize);
    // Checked before reading, so a stream too short for the whole table leaves the present screens
    // untouched.
    if (bytes > MemoryStreamRemaining(stream)) return 1;
    if (bytes > 0 && ReadMemoryStream(stream, bytes, Screens().Items()) != 0) return 1;
    for (std::int32_t i = 0; i <= last; ++i) Screens().Slot(i).EndText(ScreenRecord::kNameOffset, kScreenNameSize);
    TheScenario.LastScreenIndex = last;
    return 0;
}

// If the allocation fails, message 5 is shown and later additions are refused by ScreenTableFull.
void InitScreenList() {
    if (!Screens().Allocate()) ShowMessage(5);
    TheScenario.LastScreenIndex = -1;
}

void DisposeScreenList() {
    Screens().Free();
    TheScenario.LastScreenIndex = -1;
}

// --- Sequences ----------------------------------------------------------------

SequenceRecord& SequenceListAt(std::int16_t index) { return Sequences().Slot(index); }

std::int16_t SequenceIndexFromId(std::uint16_t id) {
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastSequence(); ++i)
        if (Sequences().Slot(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

std::uint16_t SequenceIdFromName(std::string_view name) {
    for (std::int32_t i = 0; i <= LastSequence(); ++i) {
        const SequenceRecord& r = Sequences().Slot(i);
        if (NameEquals(r.TextField(SequenceRecord::kNameOffset), name)) return r.Id();
    }
    return kNoId;
}

bool IsSequenceIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastSequence(); ++i)
        if (Sequences().Slot(i).Id() == id) return true;
    return false;
}

std::uint16_t FindFreeSequenceId() {
    return LowestFreeId(LastSequence() + 1, [](std::int32_t i) { return Sequences().Slot(i).Id(); });
}

// The sequence readers come through here as well, so loading a sequence also makes it current,
// sets the changed flag and refreshes the outline and menus.
SequenceRecord* AddSequenceRecord(std::string name) {
    if (SequenceTableFull()) return nullptr;
    const std::int16_t index = ++TheScenario.LastSequenceIndex;
    Sequences().ClearSlot(index);
    SequenceRecord& r = Sequences().Slot(index);
    // As with screens, the last index has already moved up, so the search leaves the new record
    // out.
    const std::uint16_t id = FindFreeSequenceId();
    r.SetId(id);
    IsCleanName(name);
    r.SetName(name);
    TheScenario.CurrentSequenceId = id;
    r.SetOutlineFlag1(1);
    MarkScenarioChanged();
    return &r;
}

void SwapSequenceRecordBytes(SequenceRecord& r) {
    r.MacToAnsiField(SequenceRecord::kNameOffset, SequenceRecord::kNameSize);
    r.Reverse(42, 2);
    r.Reverse(44, 2, 4);
}

void SwapSequenceRecord(std::int16_t index) {
    if (index >= 0 && index <= LastSequence()) SwapSequenceRecordBytes(Sequences().Slot(index));
}

std::uint8_t WriteSequenceRecord(MemoryStream& stream, std::int16_t index) {
    if (!Sequences().Allocated()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kSequenceRecordSize), Sequences().Slot(index).Data());
}

tbx::OSErr ReadSequenceRecord(std::int16_t refNum) {
    SequenceRecord* r = AddSequenceRecord("");
    if (!r) return kRecordRefusedErr;
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kSequenceRecordSize));
    r->EndText(SequenceRecord::kNameOffset, SequenceRecord::kNameSize);
    if (ScenarioSwapsBytes()) SwapSequenceRecordBytes(*r);
    // The stored id replaced the one the new sequence made current.
    EnsureCurrentSequence();
    return err;
}

std::uint8_t ReadSequenceRecordFromStream(MemoryStream& stream) {
    SequenceRecord* r = AddSequenceRecord("");
    if (!r) return 1;
    const std::uint8_t result = ReadMemoryStream(stream, static_cast<std::int32_t>(kSequenceRecordSize), r->Data());
    r->EndText(SequenceRecord::kNameOffset, SequenceRecord::kNameSize);
    // Swapped only after a complete read, whereas ReadSequenceRecord swaps even when its read
    // failed.
    if (result == 0 && ScenarioSwapsBytes()) SwapSequenceRecordBytes(*r);
    // Runs after a failed read too, since the bytes that did arrive may have replaced the id.
    EnsureCurrentSequence();
    return result;
}

// Neither swaps the fields nor changes the last index or the current sequence; SwapSequenceRecord
// does the swapping for a slot in use.
std::uint8_t ReadSequenceRecordAt(MemoryStream& stream, std::int16_t index) {
    if (!Sequences().Allocated() || index < 0 || index >= kSequenceTableSize) return 1;
    SequenceRecord& r = Sequences().Slot(index);
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kSequenceRecordSize), r.Data()) != 0) return 1;
    r.EndText(SequenceRecord::kNameOffset, SequenceRecord::kNameSize);
    return 0;
}

void InitSequenceList() {
    if (!Sequences().Allocate()) ShowMessage(6);
    TheScenario.LastSequenceIndex = -1;
}

// CurrentSequenceId keeps its value here; the next sequence added replaces it.
void DisposeSequenceList() {
    Sequences().Free();
    TheScenario.LastSequenceIndex = -1;
}

}  // namespace lv6
