/*
 * Keeps the undo and redo steps of the scenario as byte snapshots of the lists a mask names, and
 * dumps the lists raw into a separate fast file. SaveUndoSnapshot serializes the lists into
 * g_pending and first moves the snapshot already there to the undo file, so the newest step is in
 * memory and older ones on disk, indexed by g_index. RestoreUndoSnapshot fetches the newest,
 * captures the present state for redo, and applies the bytes once SnapshotWalk has accepted them.
 * WriteBlocks, SnapshotWalk and ReadBlocks must agree on block order and layout. CreateUndoFile
 * has to run first, or saves only write the fast file.
 */
#include "player/model/snapshot_files.h"

#include <algorithm>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/last_os_error.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/memory_stream.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/toolbox/forced_end.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/whole_files.h"

namespace lv6 {

namespace snapshot_files_impl {
namespace {

constexpr const char* kUndoFileName = "LV6_UndoFile";
constexpr const char* kFastFileName = "LV6_FastFile";
constexpr std::uint32_t kCreator = 0x54536D50;   // 'TSmP'
constexpr std::uint32_t kUndoType = 0x4C567564;  // 'LVud'
constexpr std::uint32_t kFastType = 0x4C566661;  // 'LVfa'
// Set as the scenario's format version around both writing and reading of a snapshot, so the
// records have the same layout in both directions whatever version the scenario itself has.
constexpr std::int16_t kSnapshotVersion = 6005;
// Stands in UndoEntry::start while the snapshot's bytes are still in g_pending and have no place
// in the file.
constexpr std::uint32_t kPending = 0xFFFFFFFFu;

// One undo step. start and end are byte offsets in the undo file, end being one past the last
// byte, and they count only once start is no longer kPending.
struct UndoEntry {
    std::uint32_t start = kPending;
    std::uint32_t mask = 0;
    std::uint32_t end = 0;
    // The record its single-record blocks name, for the redo of its undo.
    std::int16_t id = 0;
};

// What an undo replaced, in a snapshot's layout: Redo puts it back.
struct RedoEntry {
    std::uint32_t mask = 0;
    std::int16_t id = 0;
    MemoryStream bytes;
};

// Oldest step first. The written snapshots lie in the file in this order, each starting where the
// one before it ends; CompactUndoFile relies on that to move them as one block.
std::vector<UndoEntry> g_index;
// The last entry is the newest undo's; a new change empties the list.
std::vector<RedoEntry> g_redo;
// The bytes of the newest step, which belong to the last entry of g_index. Empty when that step is
// in the file or there is none.
MemoryStream g_pending;
// The open undo file, or -1 when there is none.
std::int16_t g_undoRef = -1;
std::string g_label;
// The child lists of the objects, in object order, as of the last dump.
std::vector<IdList> g_childCopies;
// Each is this process's own: a stop that ends it takes them too.
tbx::RemovedOnForcedEnd g_fastFileKept;
tbx::RemovedOnForcedEnd g_undoFileKept;

// The process number ends the name, so that two running players do not share a file and
// RemoveStaleFiles can tell whose file it is. Process 412 gets "LV6_UndoFile.412".
std::string FilePathOf(const char* name) {
    return tbx::PreferencesFolderPath() + "/" + name + "." + std::to_string(tbx::CurrentProcessId());
}

tbx::FSSpec SpecOf(const std::string& path) {
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    return spec;
}

// File errors only leave their code behind: nothing is shown.
bool Ok(tbx::OSErr err) {
    // Success does not clear LastOSError, so an earlier code stays there until another error
    // replaces it.
    if (err == tbx::noErr) return true;
    LastOSError = err;
    return false;
}

void StoreLabel() { g_label = GetMessageText(1, 998); }

// Files of processes that no longer run: "<name>.<digits>", and the
// hidden files of the writes they were in the middle of.
void RemoveStaleFiles() {
    tbx::RemoveWriteLeftovers();
    const std::string folder = tbx::PreferencesFolderPath();
    for (const std::string& file : tbx::FileNamesInFolder(folder)) {
        for (const char* name : {kUndoFileName, kFastFileName}) {
            const std::optional<int> pid = tbx::ProcessOfFileName(file, std::string(name) + ".");
            // Files with other names give no process number and are passed over. Those of this
            // process and of any process still running are kept, since they may be in use.
            if (!pid || *pid == tbx::CurrentProcessId() || tbx::ProcessIsRunning(*pid)) continue;
            tbx::FSpDelete(SpecOf(folder + "/" + file));
        }
    }
}

bool WriteRaw(std::int16_t ref, const void* bytes, std::int32_t count) {
    if (count <= 0) return true;
    // FSWrite takes the count by pointer and hands back what it wrote, so a short write is caught
    // by the comparison even when no error comes with it.
    std::int32_t n = count;
    return Ok(tbx::FSWrite(ref, &n, bytes)) && n == count;
}

// --- Writing a snapshot ------------------------------------------------------

bool PutShort(MemoryStream& s, std::int32_t v) {
    // Just the low 16 bits are kept. The last index -1 of an empty list goes out as FFFF, and
    // GetShort's cast makes it -1 again.
    std::uint8_t b[2];
    image_bytes::Store16(b, static_cast<std::uint16_t>(v));
    return WriteMemoryStream(s, 2, b) == 0;
}

bool PutLong(MemoryStream& s, std::int32_t v) {
    std::uint8_t b[4];
    image_bytes::Store32(b, static_cast<std::uint32_t>(v));
    return WriteMemoryStream(s, 4, b) == 0;
}

// The last index a list's walk reaches: its stored last index within what
// it holds.
std::int32_t LastOf(std::int32_t last, std::int32_t count) { return std::clamp(std::min(last, count - 1), -1, 32766); }

// For the tables with a fixed number of slots. A table that is not allocated counts as empty, and
// a stored index past the end is cut back: 120 in a table of 100 becomes 99.
std::int32_t LastFixed(std::int32_t last, bool allocated, std::int32_t size) {
    return allocated ? std::clamp(last, -1, size - 1) : -1;
}

// Scripts keep their text as it stands (no #DEFINE applied): it comes back
// to the same list.
bool WriteScriptAsItIs(MemoryStream& s, std::int32_t index) {
    const ScriptRecord& r = TheScenario.Scripts.At(index);
    // A copy of the record is written, because its length field has to match the text that
    // follows: the reader takes that many bytes after the record. The list's own record is not
    // touched. A script without text gets length 0 and no bytes after it.
    ScriptRecord written;
    written.bytes = r.bytes;
    const std::string text = r.text.value_or(std::string());
    written.SetLength(static_cast<std::uint32_t>(text.size()));
    if (WriteMemoryStream(s, static_cast<std::int32_t>(kScriptRecordSize), written.Data()) != 0) return false;
    return text.empty() || WriteMemoryStream(s, static_cast<std::int32_t>(text.size()), text.data()) == 0;
}

// Layout of a whole list: its last index as a short, then the records from 0 up to it. A last
// index of 2 means three records, and -1 means that the two bytes are the entire block.
template <typename Write>
bool WriteEach(MemoryStream& s, std::int32_t last, Write write) {
    if (!PutShort(s, last)) return false;
    for (std::int32_t i = 0; i <= last; ++i)
        if (!write(i)) return false;
    return true;
}

// Layout of a single record: its index as a long, then the record. An id that is not found writes
// -1 alone, and ReadOne then changes nothing.
template <typename IndexOf, typename Write>
bool WriteOne(MemoryStream& s, std::uint16_t id, IndexOf indexOf, Write write) {
    const std::int16_t index = indexOf(id);
    if (index < 0) return PutLong(s, -1);
    return PutLong(s, index) && write(index);
}

// Writes the blocks in one fixed order, and no tag marks where a block begins. A block added or
// moved here needs the same change in SnapshotWalk::Whole and ReadBlocks. id matters only to the
// first four, single-record blocks. A false return leaves a partial stream, which the caller has
// to drop.
bool WriteBlocks(MemoryStream& s, std::uint32_t mask, std::uint16_t id) {
    const auto i16 = [](std::int32_t i) { return static_cast<std::int16_t>(i); };
    Scenario& sc = TheScenario;
    if ((mask & kSnapshotObject) &&
        !WriteOne(s, id, ObjectIndexFromId, [&](std::int16_t i) { return WriteObjectRecord(s, i) == 0; }))
        return false;
    if ((mask & kSnapshotCommand) &&
        !WriteOne(s, id, CommandIndexFromId, [&](std::int16_t i) { return WriteCommandRecord(s, i) == 0; }))
        return false;
    if ((mask & kSnapshotScreen) &&
        !WriteOne(s, id, ScreenIndexFromId, [&](std::int16_t i) { return WriteScreenRecord(s, i) == 0; }))
        return false;
    if ((mask & kSnapshotSequence) &&
        !WriteOne(s, id, SequenceIndexFromId, [&](std::int16_t i) { return WriteSequenceRecord(s, i) == 0; }))
        return false;
    // One mask bit covers two lists, the media and then their folders, each with its own last
    // index in front.
    if (mask & kSnapshotMedia) {
        const std::int32_t last = LastFixed(sc.LastMediaIndex, HasMediaBlock(), kMediaTableSize);
        if (!PutShort(s, last) || WriteAllMedia(s) != 0) return false;
        if (!WriteEach(s, LastOf(sc.LastMediaFolderIndex, sc.MediaFolders.Count()),
                       [&](std::int32_t i) { return WriteMediaFolder(s, i16(i)) == 0; }))
            return false;
    }
    if ((mask & kSnapshotVariables) &&
        !WriteEach(s, LastOf(sc.LastVariableIndex, sc.Variables.Count()),
                   [&](std::int32_t i) { return WriteVariableRecord(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotStyles) && !WriteEach(s, LastOf(sc.StyleListLastIndex, sc.Styles.Count()),
                                              [&](std::int32_t i) { return WriteStyleToStream(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotSequences) &&
        !WriteEach(s, LastFixed(sc.LastSequenceIndex, sc.Sequences.Allocated(), kSequenceTableSize),
                   [&](std::int32_t i) { return WriteSequenceRecord(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotScreens) &&
        !WriteEach(s, LastFixed(sc.LastScreenIndex, sc.Screens.Allocated(), kScreenTableSize),
                   [&](std::int32_t i) { return WriteScreenRecord(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotObjects) && !WriteEach(s, LastOf(sc.LastObjectIndex, sc.Objects.Count()),
                                               [&](std::int32_t i) { return WriteObjectRecord(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotPaths) &&
        !WriteEach(s, LastOf(sc.LastPathIndex, sc.Paths.Count()), [&](std::int32_t i) {
            return WriteMemoryStream(s, static_cast<std::int32_t>(kPathRecordSize), sc.Paths.At(i).Data()) == 0;
        }))
        return false;
    if ((mask & kSnapshotCommands) &&
        !WriteEach(s, LastOf(sc.LastCommandIndex, sc.Commands.Count()),
                   [&](std::int32_t i) { return WriteCommandRecord(s, i16(i)) == 0; }))
        return false;
    if ((mask & kSnapshotScripts) &&
        !WriteEach(s, sc.Scripts.Count() - 1, [&](std::int32_t i) { return WriteScriptAsItIs(s, i); }))
        return false;
    if ((mask & kSnapshotStrings) && !WriteEach(s, LastOf(sc.LastStringIndex, sc.Strings.Count()),
                                               [&](std::int32_t i) { return WriteStringRecord(s, i16(i)) == 0; }))
        return false;
    if (mask & kSnapshotLayers) {
        // Layers store their count and not their last index: two layers write 2 here, where the
        // other lists would write 1.
        if (!PutShort(s, sc.Layers.Count())) return false;
        for (std::int32_t i = 0; i < sc.Layers.Count(); ++i)
            if (WriteLayerRecord(s, i16(i)) != 0) return false;
    }
    return true;
}

// --- Checking a snapshot before it is applied ------------------------------

// Walks the bytes as the restore will read them: true when every block the
// mask names is there whole, with counts its lists can hold, and nothing
// follows.
class SnapshotWalk {
public:
    SnapshotWalk(const std::uint8_t* data, std::int32_t size) : data_(data), size_(size) {}

    // Moves through the bytes once from the front and does not go back to the start, so each walk
    // needs a new object. The tests follow the order of WriteBlocks.
    bool Whole(std::uint32_t mask) {
        if ((mask & kSnapshotObject) && !One([&] { return Object(); })) return false;
        if ((mask & kSnapshotCommand) && !One([&] { return Skip(kCommandRecordSize); })) return false;
        if ((mask & kSnapshotScreen) && !One([&] { return Skip(kScreenRecordSize); })) return false;
        if ((mask & kSnapshotSequence) && !One([&] { return Skip(kSequenceRecordSize); })) return false;
        if ((mask & kSnapshotMedia) &&
            !(Fixed(kMediaTableSize, kMediaRecordSize) && Fixed(kMaxListCount, kMediaFolderRecordSize)))
            return false;
        if ((mask & kSnapshotVariables) && !Fixed(kMaxListCount, kVariableRecordSize)) return false;
        if ((mask & kSnapshotStyles) && !Fixed(kMaxListCount, kStyleRecordSize)) return false;
        if ((mask & kSnapshotSequences) && !Fixed(kSequenceTableSize, kSequenceRecordSize)) return false;
        if ((mask & kSnapshotScreens) && !Fixed(kScreenTableSize, kScreenRecordSize)) return false;
        if ((mask & kSnapshotObjects) && !Each([&] { return Object(); })) return false;
        if ((mask & kSnapshotPaths) && !Fixed(kMaxListCount, kPathRecordSize)) return false;
        if ((mask & kSnapshotCommands) && !Fixed(kMaxListCount, kCommandRecordSize)) return false;
        if ((mask & kSnapshotScripts) && !Each([&] { return Script(); })) return false;
        if ((mask & kSnapshotStrings) && !Fixed(kMaxListCount, kStringRecordSize)) return false;
        if (mask & kSnapshotLayers) {
            std::int16_t count = 0;
            if (!Short(count) || count < 0 || !Skip(static_cast<std::size_t>(count) * kLayerRecordSize)) return false;
        }
        // Bytes left over mean that the mask and the snapshot do not belong together, so they
        // count as a failure just as missing bytes do.
        return at_ == size_;
    }

private:
    std::int32_t Left() const { return size_ - at_; }

    bool Skip(std::size_t n) {
        // The comparison comes before the addition and is unsigned, so a huge length read from the
        // bytes is refused and cannot wrap at_ round.
        if (n > static_cast<std::size_t>(Left())) return false;
        at_ += static_cast<std::int32_t>(n);
        return true;
    }

    bool Short(std::int16_t& v) {
        if (Left() < 2) return false;
        v = static_cast<std::int16_t>(image_bytes::Load16(data_ + at_));
        at_ += 2;
        return true;
    }

    bool Long(std::int32_t& v) {
        if (Left() < 4) return false;
        v = static_cast<std::int32_t>(image_bytes::Load32(data_ + at_));
        at_ += 4;
        return true;
    }

    // -1 is allowed and means an empty list. The capacity itself is refused, as the largest index
    // of a list of 100 is 99.
    bool Last(std::int32_t capacity, std::int16_t& last) { return Short(last) && last >= -1 && last < capacity; }

    bool Fixed(std::int32_t capacity, std::size_t recordSize) {
        std::int16_t last = -1;
        // Last has already refused anything below -1, so last + 1 is never negative. A last index
        // of 4 with records of 10 bytes skips 50.
        return Last(capacity, last) && Skip(static_cast<std::size_t>(last + 1) * recordSize);
    }

    template <typename Record>
    bool Each(Record record) {
        std::int16_t last = -1;
        if (!Last(kMaxListCount, last)) return false;
        for (std::int32_t i = 0; i <= last; ++i)
            if (!record()) return false;
        return true;
    }

    template <typename Record>
    bool One(Record record) {
        std::int32_t index = 0;
        // The index needs no upper test here, because ReadOne compares it with the list as it then
        // stands and steps over a record that no longer fits.
        if (!Long(index) || index < -1) return false;
        return index == -1 || record();
    }

    bool Object() {
        if (static_cast<std::size_t>(Left()) < kObjectRecordSize) return false;
        // An object record carries its number of children at offset 146, and the child ids follow
        // it with 2 bytes each. The count 3 means 6 more bytes, and a negative count means none.
        // It is read before Skip, which moves at_ past the record.
        const auto count = static_cast<std::int16_t>(image_bytes::Load16(data_ + at_ + 146));
        return Skip(kObjectRecordSize) && Skip(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)) * 2);
    }

    bool Script() {
        if (static_cast<std::size_t>(Left()) < kScriptRecordSize) return false;
        // The text length is at offset 24 of the script record, and the text follows the record
        // directly. Skip refuses a length that runs past the end.
        const std::uint32_t length = image_bytes::Load32(data_ + at_ + 24);
        return Skip(kScriptRecordSize) && Skip(length);
    }

    const std::uint8_t* data_;
    std::int32_t size_;
    std::int32_t at_ = 0;
};

// --- Reading a snapshot back --------------------------------------------------

bool GetShort(MemoryStream& s, std::int16_t& v) {
    std::uint8_t b[2];
    if (ReadMemoryStream(s, 2, b) != 0) return false;
    v = static_cast<std::int16_t>(image_bytes::Load16(b));
    return true;
}

bool GetLong(MemoryStream& s, std::int32_t& v) {
    std::uint8_t b[4];
    if (ReadMemoryStream(s, 4, b) != 0) return false;
    v = static_cast<std::int32_t>(image_bytes::Load32(b));
    return true;
}

// A single record over the one at its index; one whose index the list no
// longer reaches is stepped over.
template <typename ReadAt>
bool ReadOne(MemoryStream& s, std::int32_t count, std::size_t recordSize, bool withChildren, ReadAt readAt) {
    std::int32_t index = -1;
    if (!GetLong(s, index)) return false;
    if (index == -1) return true;
    // The record goes back to the place it had when the snapshot was taken, which is why the index
    // and not the id is stored.
    if (index < count) return readAt(static_cast<std::int16_t>(index)) == 0;
    // The record's bytes have to be passed even though they are not used, or the next block would
    // be read from the wrong position.
    std::int32_t skip = static_cast<std::int32_t>(recordSize);
    if (withChildren) {
        // Looks straight into the stream's buffer at the same offset as SnapshotWalk::Object. This
        // has no bounds test of its own: it relies on the walk RestoreSnapshotBytes makes
        // beforehand.
        const auto children = static_cast<std::int16_t>(image_bytes::Load16(s.data.get() + s.readPosition + 146));
        skip += 2 * std::max<std::int16_t>(children, 0);
    }
    s.readPosition += skip;
    return true;
}

// Reads the blocks in the order WriteBlocks put them. Whole lists are emptied and then refilled in
// place, with nothing to bring the old content back if a read fails halfway, which is why the
// bytes are walked first.
bool ReadBlocks(MemoryStream& s, std::uint32_t mask) {
    Scenario& sc = TheScenario;
    std::int16_t last = -1;
    // Turns the last index just read into a number of records, so 2 gives 3 and -1 gives 0. It
    // looks at last when called, so it has to come after GetShort. Some readers below take this
    // count and others the last index itself.
    const auto count = [&] { return static_cast<std::int32_t>(last) + 1; };
    if ((mask & kSnapshotObject) &&
        !ReadOne(s, sc.Objects.Count(), kObjectRecordSize, true, [&](std::int16_t i) { return ReadObjectRecordAt(s, i); }))
        return false;
    if ((mask & kSnapshotCommand) && !ReadOne(s, sc.Commands.Count(), kCommandRecordSize, false,
                                              [&](std::int16_t i) { return ReadCommandRecordAt(s, i); }))
        return false;
    if ((mask & kSnapshotScreen) &&
        !ReadOne(s, sc.Screens.Allocated() ? sc.LastScreenIndex + 1 : 0, kScreenRecordSize, false,
                 [&](std::int16_t i) { return ReadScreenRecordAt(s, i); }))
        return false;
    if ((mask & kSnapshotSequence) &&
        !ReadOne(s, sc.Sequences.Allocated() ? sc.LastSequenceIndex + 1 : 0, kSequenceRecordSize, false,
                 [&](std::int16_t i) { return ReadSequenceRecordAt(s, i); }))
        return false;
    if (mask & kSnapshotMedia) {
        sc.LastMediaIndex = -1;
        if (!GetShort(s, last) || ReadAllMedia(s, last) != 0) return false;
        sc.MediaFolders.FreeStorage();
        sc.LastMediaFolderIndex = -1;
        if (!GetShort(s, last) || ReadMediaFoldersFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotVariables) {
        DisposeVariableList();
        if (!GetShort(s, last) || ReadVariableRecordsFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotStyles) {
        ClearStyleList();
        if (!GetShort(s, last) || ReadStylesFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotSequences) {
        sc.LastSequenceIndex = -1;
        if (!GetShort(s, last)) return false;
        for (std::int32_t i = 0; i < count(); ++i)
            if (ReadSequenceRecordFromStream(s) != 0) return false;
    }
    if (mask & kSnapshotScreens) {
        sc.LastScreenIndex = -1;
        if (!GetShort(s, last) || ReadScreenTable(s, last) != 0) return false;
    }
    if (mask & kSnapshotObjects) {
        InitObjectList(false);
        if (!GetShort(s, last) || ReadObjectRecordsFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotPaths) {
        InitPathList();
        if (!GetShort(s, last) || ReadPathTable(s, last) != 0) return false;
    }
    if (mask & kSnapshotCommands) {
        InitCommandList();
        if (!GetShort(s, last) || ReadCommandTable(s, last) != 0) return false;
    }
    if (mask & kSnapshotScripts) {
        InitScriptList();
        if (!GetShort(s, last) || ReadScriptRecordsFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotStrings) {
        DisposeStringList();
        if (!GetShort(s, last) || ReadStringRecordsFromStream(s, count()) != 0) return false;
    }
    if (mask & kSnapshotLayers) {
        DisposeLayerList();
        std::int16_t layers = 0;
        if (!GetShort(s, layers) || ReadLayerRecordsFromStream(s, layers) != 0) return false;
    }
    return true;
}

// --- The undo file -------------------------------------------------------------

// Where the next snapshot goes: after the newest one in the file.
std::uint32_t WrittenEnd() {
    // Entries that are still pending have no place in the file and are passed over. With nothing
    // written yet the next snapshot goes to offset 0.
    for (auto it = g_index.rbegin(); it != g_index.rend(); ++it)
        if (it->start != kPending) return it->end;
    return 0;
}

bool ReadFileRange(std::uint32_t start, std::uint32_t end, std::vector<std::uint8_t>& bytes) {
    // An empty range succeeds without touching the file. Otherwise all the bytes have to arrive,
    // and a short read is a failure.
    bytes.assign(end > start ? end - start : 0, 0);
    if (bytes.empty()) return true;
    if (!Ok(tbx::SetFPos(g_undoRef, tbx::fsFromStart, static_cast<std::int32_t>(start)))) return false;
    std::int32_t n = static_cast<std::int32_t>(bytes.size());
    return Ok(tbx::FSRead(g_undoRef, &n, bytes.data())) && n == static_cast<std::int32_t>(bytes.size());
}

bool WriteFileAt(std::uint32_t at, const void* bytes, std::int32_t count) {
    return Ok(tbx::SetFPos(g_undoRef, tbx::fsFromStart, static_cast<std::int32_t>(at))) &&
           WriteRaw(g_undoRef, bytes, count);
}

// Past the cap, the oldest snapshots go until twice the pending size is
// freed; the newest one in the file always stays. The kept ones move to
// the start of the file.
void CompactUndoFile(std::uint32_t pendingSize) {
    // The last entry of g_index is the pending one and is not counted. The index therefore must
    // not be empty, or the subtraction would wrap; WritePendingSnapshot calls this with its entry
    // in place.
    const std::size_t written = g_index.size() - 1;
    // The sizes are added and multiplied in 64 bits, so a large cap or file does not overflow. A
    // cap of 10 is 10,485,760 bytes.
    const std::uint64_t cap = static_cast<std::uint64_t>(PlayerSettings.Get(settings::UndoCapMegabytes)) * 1048576u;
    if (written == 0 || static_cast<std::uint64_t>(WrittenEnd()) + pendingSize < cap) return;
    std::size_t dropped = 0;
    std::uint64_t freed = 0;
    // Five written snapshots of 100 bytes and a pending one of 150 give a target of 300: three are
    // dropped and two stay. Freeing twice the pending size leaves some room, so that the next save
    // need not move the file again at once.
    while (dropped + 1 < written && freed < 2ull * pendingSize) {
        freed += g_index[dropped].end - g_index[dropped].start;
        ++dropped;
    }
    if (dropped == 0) return;
    const std::uint32_t from = g_index[dropped].start;
    std::vector<std::uint8_t> kept;
    // The index still describes the file as it was if this read fails; the offsets are changed
    // only after the kept bytes have been written at the front.
    if (!ReadFileRange(from, g_index[written - 1].end, kept)) return;
    if (!WriteFileAt(0, kept.data(), static_cast<std::int32_t>(kept.size()))) return;
    g_index.erase(g_index.begin(), g_index.begin() + static_cast<std::ptrdiff_t>(dropped));
    // The loop stops before the last entry, whose start has to remain kPending. With 300 bytes
    // dropped, a snapshot at 300 to 400 is now found at 0 to 100.
    for (std::size_t i = 0; i + 1 < g_index.size(); ++i) {
        g_index[i].start -= from;
        g_index[i].end -= from;
    }
}

void WritePendingSnapshot() {
    const auto size = static_cast<std::uint32_t>(g_pending.size);
    // This has to come before the offset and the entry are fetched: it can lower WrittenEnd, and
    // erasing from g_index moves the entries so that an earlier reference would no longer hold.
    CompactUndoFile(size);
    const std::uint32_t at = WrittenEnd();
    UndoEntry& entry = g_index.back();
    if (WriteFileAt(at, g_pending.data.get(), g_pending.size)) {
        entry.start = at;
        entry.end = at + size;
        // Cuts off what lies behind the newest snapshot, such as bytes of steps already undone or
        // the old place of moved ones.
        Ok(tbx::SetEOF(g_undoRef, static_cast<std::int32_t>(entry.end)));
    } else {
        // What could not be written cannot come back.
        g_index.pop_back();
    }
    ResetMemoryStream(g_pending);
}

// Makes the windows, palette, media browser, command editor and menus follow lists that have been
// replaced beneath them, and marks the scenario as changed, since an undo changes it too.
void RefreshAfterRestore() {
    PlayerShell().UpdateSceneWindow(6);
    PlayerShell().InvalidateSceneRect(tbx::Rect{-32767, -32767, 32767, 32767});
    MarkScenarioChanged();
    Authoring().RedrawPaletteRect(tbx::Rect{}, 1);
    Authoring().ResetMediaBrowserScroll();
    Authoring().RefreshCommandEditor();
    PlayerShell().UpdateMenus();
}

// Both settings are needed to take a snapshot. CanUndo and CanRedo look at UndoOption alone, so
// steps already held stay on offer when just the snapshot switch is turned off.
bool UndoOn() {
    return PlayerSettings.Get(settings::UndoOption) != 0 && PlayerSettings.Get(settings::SnapshotSwitch) != 0;
}

// The mask's blocks of the lists as they stand, in a snapshot's layout.
bool TakeBlocks(MemoryStream& out, std::uint32_t mask, std::int16_t id) {
    // The scenario's own version is put back whether or not the writing succeeds, since the result
    // is kept in taken until then.
    const std::int16_t version = ScenarioFormatVersion();
    SetScenarioFormatVersion(kSnapshotVersion);
    // RestoreSnapshotBytes sets the same flag before it reads, so both directions run under one
    // setting.
    TheScenario.ByteOrderFlag = 0;
    const bool taken = WriteBlocks(out, mask, static_cast<std::uint16_t>(id));
    SetScenarioFormatVersion(version);
    return taken;
}

// A snapshot onto the undo stack, the redo steps left as they are.
void PushUndoSnapshot(std::uint32_t mask, std::int16_t id) {
    if (!UndoOn()) return;
    StoreLabel();
    // Without an undo file no step is recorded, and the raw dump is written in its place.
    if (g_undoRef == -1) {
        WriteFastFile();
        PlayerShell().UpdateMenus();
        return;
    }
    // The older snapshot has to leave g_pending before the new entry is added, because
    // WritePendingSnapshot gives its offsets to the last entry of g_index.
    if (!IsMemoryStreamEmpty(g_pending)) WritePendingSnapshot();
    // Added as pending with no offsets. The bytes stay in memory until the next save, so undoing
    // the latest change needs no file.
    g_index.push_back(UndoEntry{kPending, mask, 0, id});
    if (!TakeBlocks(g_pending, mask, id)) {
        // A snapshot the memory could not hold is not kept.
        g_index.pop_back();
        ResetMemoryStream(g_pending);
    }
    PlayerShell().UpdateMenus();
}

}  // namespace
}  // namespace snapshot_files_impl

using namespace snapshot_files_impl;

std::string UndoFilePath() { return FilePathOf(kUndoFileName); }
std::string FastFilePath() { return FilePathOf(kFastFileName); }
int UndoSnapshotCount() { return static_cast<int>(g_index.size()); }

void CreateSnapshotFile() {
    // The preferences folder stands for a system folder that always exists.
    tbx::CreatePreferencesFolder();
    RemoveStaleFiles();
    const tbx::FSSpec spec = SpecOf(FastFilePath());
    // Deleting before creating makes sure that the file starts out empty. It is noted for removal
    // on a forced end only if the creation worked.
    tbx::FSpDelete(spec);
    if (Ok(tbx::FSpCreate(spec, kCreator, kFastType, 0))) g_fastFileKept.Note(FastFilePath());
}

void DeleteSnapshotFile() {
    tbx::FSpDelete(SpecOf(FastFilePath()));
    g_fastFileKept.Forget();
}

// Dumps the lists one after another from memory, each as a last index and its raw records. This is
// not the snapshot layout: the index goes out in the machine's own byte order, and strings of
// children or script text are not included. The first write that fails ends the dump.
void WriteFastFile() {
    if (PlayerRunning) return;
    std::int16_t ref = -1;
    if (!Ok(tbx::FSpOpenDF(SpecOf(FastFilePath()), tbx::fsWrPerm, &ref))) return;
    Scenario& sc = TheScenario;
    const auto list = [&](std::int32_t last, const auto& items, std::size_t size) {
        const std::int16_t word = static_cast<std::int16_t>(last);
        if (!WriteRaw(ref, &word, 2)) return false;
        for (std::int32_t i = 0; i <= last; ++i)
            if (!WriteRaw(ref, items(i), static_cast<std::int32_t>(size))) return false;
        return true;
    };
    const bool media = HasMediaBlock();
    const std::int32_t lastMedia = LastFixed(sc.LastMediaIndex, media, kMediaTableSize);
    bool ok = Ok(tbx::SetFPos(ref, tbx::fsFromStart, 0));
    if (ok && !media) {
        // Without a media block the stored last index is all that is written. Setting ok to false
        // then skips the other lists and the cut at the end.
        const std::int16_t word = static_cast<std::int16_t>(sc.LastMediaIndex);
        WriteRaw(ref, &word, 2);
        ok = false;
    }
    ok = ok && list(lastMedia, [&](std::int32_t i) { return sc.Media.Slot(i).Data(); }, kMediaRecordSize);
    ok = ok && list(LastOf(sc.LastObjectIndex, sc.Objects.Count()),
                    [&](std::int32_t i) { return sc.Objects.At(i).Data(); }, kObjectRecordSize);
    if (ok) {
        // The raw object records do not include the child ids, so those are copied here in memory.
        // The old copies have to give up their storage before assign overwrites them.
        for (IdList& copy : g_childCopies) FreeIdListStorage(copy);
        g_childCopies.assign(static_cast<std::size_t>(sc.Objects.Count()), IdList{});
        for (std::int32_t i = 0; i < sc.Objects.Count(); ++i)
            CopyIdList(g_childCopies[static_cast<std::size_t>(i)], sc.Objects.At(i).children);
    }
    ok = ok && list(LastFixed(sc.LastScreenIndex, sc.Screens.Allocated(), kScreenTableSize),
                    [&](std::int32_t i) { return sc.Screens.Slot(i).Data(); }, kScreenRecordSize);
    ok = ok && list(LastFixed(sc.LastSequenceIndex, sc.Sequences.Allocated(), kSequenceTableSize),
                    [&](std::int32_t i) { return sc.Sequences.Slot(i).Data(); }, kSequenceRecordSize);
    ok = ok && list(LastOf(sc.LastCommandIndex, sc.Commands.Count()),
                    [&](std::int32_t i) { return sc.Commands.At(i).Data(); }, kCommandRecordSize);
    ok = ok && list(LastOf(sc.LastVariableIndex, sc.Variables.Count()),
                    [&](std::int32_t i) { return sc.Variables.At(i).Data(); }, kVariableRecordSize);
    ok = ok && list(LastOf(sc.LastPathIndex, sc.Paths.Count()),
                    [&](std::int32_t i) { return sc.Paths.At(i).Data(); }, kPathRecordSize);
    ok = ok && list(LastOf(sc.LastStringIndex, sc.Strings.Count()),
                    [&](std::int32_t i) { return sc.Strings.At(i).Data(); }, kStringRecordSize);
    if (ok) {
        std::int32_t end = 0;
        // The file is written over from the start, so an earlier, longer dump would leave its tail
        // behind without this cut.
        if (Ok(tbx::GetFPos(ref, &end))) Ok(tbx::SetEOF(ref, end));
    }
    tbx::FSClose(ref);
}

void CreateUndoFile() {
    StoreLabel();
    // The entries hold offsets into the file about to be replaced, so they go first, together with
    // the redo steps and the pending bytes.
    g_index.clear();
    g_redo.clear();
    ResetMemoryStream(g_pending);
    if (g_undoRef != -1) tbx::FSClose(g_undoRef);
    g_undoRef = -1;
    tbx::CreatePreferencesFolder();
    const tbx::FSSpec spec = SpecOf(UndoFilePath());
    tbx::FSpDelete(spec);
    const tbx::OSErr err = tbx::FSpCreate(spec, kCreator, kUndoType, 0);
    // A result of fnfErr does not stop the creation; whether the file can be used is left to the
    // open below.
    if (err != tbx::noErr && err != tbx::fnfErr) {
        LastOSError = err;
        return;
    }
    g_undoFileKept.Note(UndoFilePath());
    std::int16_t ref = -1;
    // If the open fails g_undoRef stays -1, and later saves write the fast file instead of
    // recording a step.
    if (Ok(tbx::FSpOpenDF(spec, tbx::fsRdWrPerm, &ref))) g_undoRef = ref;
}

// The steps are dropped even when no file is open. The file is closed before it is deleted, and
// then no longer needs removing on a forced end.
void DisposeUndoFile() {
    g_index.clear();
    g_redo.clear();
    ResetMemoryStream(g_pending);
    if (g_undoRef == -1) return;
    tbx::FSClose(g_undoRef);
    tbx::FSpDelete(SpecOf(UndoFilePath()));
    g_undoFileKept.Forget();
    g_undoRef = -1;
}

// To be called before the lists are changed, because it records them as they stand and an undo
// brings back exactly that. mask names the blocks, and id the record for single-record blocks.
void SaveUndoSnapshot(std::uint32_t mask, std::int16_t id) {
    // A new change: what was undone before it cannot come back.
    g_redo.clear();
    PushUndoSnapshot(mask, id);
}

void RestoreUndoSnapshot() {
    // A script being edited takes the undo for its own typing.
    if (Authoring().UndoScriptEditor()) return;
    // The edited path is a working copy apart from the lists: its changes
    // have their own stack, and the snapshots wait for the mode to end.
    if (Authoring().IsEditingPath()) {
        Authoring().UndoPathEdit();
        return;
    }
    if (g_index.empty()) return;
    StoreLabel();
    const UndoEntry entry = g_index.back();
    // Nothing in memory means that the newest step was written to the file earlier, as after a
    // previous undo. It is loaded into g_pending, so both cases go on in the same way.
    if (IsMemoryStreamEmpty(g_pending)) {
        std::vector<std::uint8_t> bytes;
        if (g_undoRef == -1 || !ReadFileRange(entry.start, entry.end, bytes) ||
            WriteMemoryStream(g_pending, static_cast<std::int32_t>(bytes.size()), bytes.data()) != 0) {
            // A step that cannot be read is given up, so that the next undo reaches the one before
            // it.
            g_index.pop_back();
            ResetMemoryStream(g_pending);
            return;
        }
    }
    MemoryStream bytes = std::move(g_pending);
    // Puts the stream into a defined empty state after the move, as later saves test it for
    // emptiness.
    ResetMemoryStream(g_pending);
    g_index.pop_back();
    // What the snapshot replaces, for Redo; kept only once it came back.
    RedoEntry redo{entry.mask, entry.id, {}};
    // Has to be taken before the restore, which overwrites these very blocks. Using the same mask
    // and id gives redo the counterpart of the undone snapshot.
    const bool redoTaken = TakeBlocks(redo.bytes, entry.mask, entry.id);
    // The restore comes first in the condition, so the undo is carried out even if the redo bytes
    // could not be taken.
    if (RestoreSnapshotBytes(entry.mask, bytes.data.get(), bytes.size) && redoTaken) {
        g_redo.push_back(std::move(redo));
        // The restore has already updated the menus, but at that time the redo step was not yet on
        // its list.
        PlayerShell().UpdateMenus();
    }
}

void RestoreRedoSnapshot() {
    if (g_redo.empty()) return;
    RedoEntry entry = std::move(g_redo.back());
    g_redo.pop_back();
    // The state it replaces goes on the undo stack: Undo takes the step
    // back again.
    PushUndoSnapshot(entry.mask, entry.id);
    RestoreSnapshotBytes(entry.mask, entry.bytes.data.get(), entry.bytes.size);
}

bool CanRedo() { return PlayerSettings.Get(settings::UndoOption) != 0 && !g_redo.empty(); }

int RedoSnapshotCount() { return static_cast<int>(g_redo.size()); }

bool RestoreSnapshotBytes(std::uint32_t mask, const std::uint8_t* bytes, std::int32_t size) {
    if (size < 0 || (size > 0 && !bytes)) return false;
    // The whole snapshot is checked before anything is changed, so bytes that do not fit the mask
    // leave the lists as they are.
    if (!SnapshotWalk(bytes, size).Whole(mask)) return false;
    MemoryStream stream;
    if (WriteMemoryStream(stream, size, bytes) != 0) return false;
    const std::int16_t version = ScenarioFormatVersion();
    SetScenarioFormatVersion(kSnapshotVersion);
    TheScenario.ByteOrderFlag = 0;
    ReadBlocks(stream, mask);
    SetScenarioFormatVersion(version);
    RefreshAfterRestore();
    return true;
}

bool CanUndo() { return PlayerSettings.Get(settings::UndoOption) != 0 && !g_index.empty(); }

std::string GetUndoLabel() { return g_label; }

// Returns the module to its starting state. Unlike DisposeUndoFile it closes the undo file without
// deleting it, and it also clears the label and frees the child list copies.
void ResetSnapshotFiles() {
    if (g_undoRef != -1) tbx::FSClose(g_undoRef);
    g_undoRef = -1;
    g_index.clear();
    g_redo.clear();
    ResetMemoryStream(g_pending);
    g_label.clear();
    for (IdList& copy : g_childCopies) FreeIdListStorage(copy);
    g_childCopies.clear();
}

}  // namespace lv6
