/*
 * Keeps a scenario's media and media folders in two tables held by TheScenario, and moves their
 * records in and out of files and memory streams. Media sit in a fixed block, with LastMediaIndex
 * marking the last one in use; folders sit in a list that grows by appending, with
 * LastMediaFolderIndex following it. InitMediaList has to allocate the block before a reader can
 * add media. The single-record readers first claim a fresh record, copy the stored bytes over it,
 * then end its texts and, where the scenario's byte order asks for it, reverse the numbers.
 * Lookups walk from index 0, so the first match wins.
 */
#include "player/model/media_records.h"

#include <algorithm>
#include <cstring>

#include "player/model/batch_reading.h"
#include "player/model/charsets.h"
#include "player/model/message_boxes.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

MediaTable& CurrentMediaProvider() { return TheScenario.Media; }
RecordList<MediaFolderRecord>& Folders() { return TheScenario.MediaFolders; }

// The last index a walk may reach.
std::int32_t LastWalked() {
    // Without a block the answer is -1, so a loop up to LastWalked() does not run and no slot is
    // touched.
    if (!CurrentMediaProvider().Allocated()) return -1;
    return std::min<std::int32_t>(TheScenario.LastMediaIndex, kMediaTableSize - 1);
}

// Takes the lower of the stored index and the real list length, so an index that is too high
// cannot lead a walk past the end.
std::int32_t LastFolderWalked() {
    return std::min<std::int32_t>(TheScenario.LastMediaFolderIndex, Folders().Count() - 1);
}

// The slot a reader fills next, cleared; null when the block is full or
// absent.
MediaRecord* NextFreeSlot() {
    if (!CurrentMediaProvider().Allocated() || TheScenario.LastMediaIndex >= kMediaTableSize - 1) return nullptr;
    // An index below -1 is raised first, so that the increment lands on slot 0.
    if (TheScenario.LastMediaIndex < -1) TheScenario.LastMediaIndex = -1;
    // The slot counts as used from here on, before a byte is read; a caller whose read then fails
    // leaves it in the list.
    ++TheScenario.LastMediaIndex;
    MediaRecord& r = CurrentMediaProvider().Slot(TheScenario.LastMediaIndex);
    r.Clear();
    return &r;
}

void EndTexts(MediaRecord& r) {
    r.EndText(MediaRecord::kNameOffset, MediaRecord::kNameSize);
    r.EndText(MediaRecord::kLocationOffset, MediaRecord::kLocationSize);
}

// What every scenario-file reader does after the stored bytes.
void TakeStoredMedia(MediaRecord& r, std::int16_t version) {
    // Stored bytes need not hold a terminator, so the texts are ended before the swap converts the
    // name.
    EndTexts(r);
    if (ScenarioSwapsBytes()) SwapMediaRecordBytes(r, true);
    // Tested after the swap, when the index is in host order. Folder 0 is used for formats before
    // 4003 and for a stored 65535.
    if (version < 4003 || r.FolderIndex() == 65535) r.SetFolderIndex(0);
}

// The result has 32 bits so that -1 for no match cannot be confused with a 16-bit id such as
// 65535.
std::int32_t IdOfFirstNamed(std::string_view name, bool effectsOnly) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const MediaRecord& r = CurrentMediaProvider().Slot(i);
        if (effectsOnly && r.Kind() != kMediaEffect) continue;
        if (EqualTextNoCase(r.NameView(), name)) return r.Id();
    }
    return -1;
}

}  // namespace

void InitMediaList() {
    // On failure the function returns before the indexes, the folders and the browser are touched.
    if (!CurrentMediaProvider().Allocate()) {
        ShowMessage(1);
        return;
    }
    TheScenario.LastMediaIndex = -1;
    Folders().FreeStorage();
    TheScenario.LastMediaFolderIndex = -1;
    Authoring().InitMediaBrowser();
}

void DisposeMediaList() {
    // The browser is disposed of first, while the records and folders still exist.
    Authoring().DisposeMediaBrowser();
    CurrentMediaProvider().Free();
    TheScenario.LastMediaIndex = -1;
    Folders().FreeStorage();
    TheScenario.LastMediaFolderIndex = -1;
}

bool HasMediaBlock() { return CurrentMediaProvider().Allocated(); }

MediaRecord& MediaListAt(std::int16_t index) { return CurrentMediaProvider().Slot(index); }

bool IsMediaIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (CurrentMediaProvider().Slot(i).Id() == id) return true;
    return false;
}

// With last index 2 the count passed is 4: three records and the one about to be made.
std::uint16_t FirstFreeMediaId() {
    // Every record counts: the id is taken before the new record exists.
    return LowestFreeId(LastWalked() + 2, [](std::int32_t i) { return CurrentMediaProvider().Slot(i).Id(); });
}

std::int16_t MediaIndexFromId(std::uint16_t id) {
    // Refused before the walk, so a record that itself holds kNoId is not found by it.
    if (id == kNoId) return -1;
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (CurrentMediaProvider().Slot(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

std::int32_t MediaIdFromName(std::string_view name) { return IdOfFirstNamed(name, false); }

std::int32_t EffectMediaIdFromName(std::string_view name) { return IdOfFirstNamed(name, true); }

// A closed browser gives -1 even if records still carry a selection mark; with several marked, the
// lowest index wins.
std::int16_t SelectedMediaIndex() {
    if (!Authoring().IsMediaBrowserOpen()) return -1;
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (CurrentMediaProvider().Slot(i).BrowserSelected() == 1) return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t SelectedMediaKind() {
    const std::int16_t index = SelectedMediaIndex();
    return index < 0 ? -1 : static_cast<std::int16_t>(CurrentMediaProvider().Slot(index).Kind());
}

bool IsPictureMediaKind(std::int32_t kind) { return kind == kMediaImage || kind == kMediaAnimatedImage; }

void CopyMediaRecord(MediaRecord& destination, const MediaRecord& source) { destination = source; }

// Reversing is its own inverse, so the numbers are treated alike in both directions and only the
// name conversion depends on fromMac. A new multi-byte field has to be added to the offsets here,
// under its width.
void SwapMediaRecordBytes(MediaRecord& r, bool fromMac) {
    for (const std::size_t at : {288, 296, 298, 302, 304, 306, 308, 310, 334, 336, 338, 340, 344}) r.Reverse(at, 2);
    // Eight words from 348 reach byte 363: the seven frame grid words, then KeepExternal at 362.
    r.Reverse(MediaRecord::kFrameGrid, 2, 8);
    for (const std::size_t at : {292, 312, 316, 320, 324}) r.Reverse(at, 4);
    if (fromMac) {
        r.MacToAnsiField(MediaRecord::kNameOffset, MediaRecord::kNameSize);
    } else {
        // strnlen stops at the field size, should the name fill the field without a terminator.
        AnsiToMacText(r.TextField(MediaRecord::kNameOffset), MediaRecord::kNameSize,
                      static_cast<int>(strnlen(r.TextField(MediaRecord::kNameOffset), MediaRecord::kNameSize)));
    }
}

void SwapMediaFolderRecordBytes(MediaFolderRecord& r, bool fromMac) {
    // The id and the two reserved words; IsCurrent at 34 is a single byte and has no order to
    // reverse.
    r.Reverse(0, 2);
    r.Reverse(36, 2);
    r.Reverse(38, 2);
    if (fromMac) {
        r.MacToAnsiField(MediaFolderRecord::kNameOffset, MediaFolderRecord::kNameSize);
    } else {
        AnsiToMacText(r.TextField(MediaFolderRecord::kNameOffset), MediaFolderRecord::kNameSize,
                      static_cast<int>(strnlen(r.TextField(MediaFolderRecord::kNameOffset), MediaFolderRecord::kNameSize)));
    }
}

tbx::OSErr ReadMediaFromFile(std::int16_t refNum) {
    const std::int16_t v = ScenarioFormatVersion();
    // Older formats store a shorter front part of the same layout, so the fields beyond it keep
    // what Clear left. A 4003 file gives 348 bytes, which end just before the frame grid; a 5000
    // file gives 364, which end after KeepExternal.
    const std::size_t size = v < 4005 ? kMediaRecordSizeBefore4005 : (v < 6000 ? kMediaRecordSizeBefore6000 : kMediaRecordSize);
    MediaRecord* r = NextFreeSlot();
    if (!r) return kRecordRefusedErr;
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(size));
    TakeStoredMedia(*r, v);
    // These two fields lie inside the shorter sizes (346 within 348, 362 within 364), so bytes
    // were read into them and are overwritten with 0 here.
    if (v < 4005) r->SetPosterOnly(0);
    if (v < 6000) r->SetKeepExternal(0);
    return err;
}

std::uint8_t ReadMediaFromStream(MemoryStream& stream) {
    MediaRecord* r = NextFreeSlot();
    if (!r) return 1;
    // The full 372 bytes are read whatever the format version. A short stream copies nothing, so
    // the slot stays cleared but counted.
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kMediaRecordSize), r->Data()) != 0) {
        EndTexts(*r);
        return 1;
    }
    TakeStoredMedia(*r, ScenarioFormatVersion());
    return 0;
}

std::uint8_t WriteAllMedia(MemoryStream& stream) {
    // An empty list or an absent block writes nothing and still reports success.
    const std::int32_t count = LastWalked() + 1;
    if (count <= 0) return 0;
    return WriteMemoryStream(stream, count * static_cast<std::int32_t>(kMediaRecordSize), CurrentMediaProvider().Items());
}

std::uint8_t ReadAllMedia(MemoryStream& stream, std::int16_t last) {
    // Range and length are checked before the block is touched. A last of -1 is valid and leaves
    // an empty list; a last of 9 needs 10 x 372 = 3720 bytes.
    if (!CurrentMediaProvider().Allocated() || last < -1 || last >= kMediaTableSize) return 1;
    const std::int32_t bytes = (last + 1) * static_cast<std::int32_t>(kMediaRecordSize);
    if (bytes > MemoryStreamRemaining(stream)) return 1;
    if (bytes > 0 && ReadMemoryStream(stream, bytes, CurrentMediaProvider().Items()) != 0) return 1;
    // Set only once the bytes are in. Slots past last keep their old contents until NextFreeSlot
    // clears them, and no bytes are reversed because the block was written in host order.
    TheScenario.LastMediaIndex = last;
    for (std::int32_t i = 0; i <= last; ++i) EndTexts(CurrentMediaProvider().Slot(i));
    return 0;
}

// --- Folders ------------------------------------------------------------------

MediaFolderRecord& MediaFolderListAt(std::int16_t index) { return Folders().At(index); }

std::int16_t MediaFolderListCount() { return Folders().Count(); }

std::int16_t CurrentMediaFolderIndex() {
    for (std::int32_t i = 0; i <= LastFolderWalked(); ++i)
        if (Folders().At(i).IsCurrent() != 0) return static_cast<std::int16_t>(i);
    return 0;
}

bool IsMediaFolderIdUsed(std::uint16_t id) {
    for (std::int32_t i = 0; i <= LastFolderWalked(); ++i)
        if (Folders().At(i).Id() == id) return true;
    return false;
}

namespace {

std::uint16_t FolderIdAt(std::int32_t i) { return Folders().At(i).Id(); }

// The new folder is the current one: the marks from `clearFrom` on are
// cleared (those before it are known to be clear).
template <typename NewId>
MediaFolderRecord* AppendNewFolder(NewId newId, std::int32_t clearFrom, const std::string& name) {
    // Chosen before Append, so the blank record's own id plays no part in the choice.
    const std::uint16_t id = newId();
    MediaFolderRecord* r = Folders().Append(MediaFolderRecord{}, 10);
    if (!r) return nullptr;
    TheScenario.LastMediaFolderIndex = static_cast<std::int16_t>(Folders().Count() - 1);
    for (std::int32_t i = std::max(clearFrom, 0); i < Folders().Count(); ++i) Folders().At(i).SetIsCurrent(0);
    r->SetId(id);
    r->SetIsCurrent(1);
    r->SetName(name);
    return r;
}

template <typename NewId>
std::uint8_t ReadNewFolder(MemoryStream& stream, NewId newId, std::int32_t clearFrom, const std::string& name) {
    MediaFolderRecord* r = AppendNewFolder(newId, clearFrom, name);
    if (!r) return 1;
    // The stored bytes replace the id, mark and name just set. When the stream runs short nothing
    // is copied, so the folder stays in the list with those defaults, already in host order and
    // therefore not swapped.
    const std::uint8_t result = ReadMemoryStream(stream, static_cast<std::int32_t>(kMediaFolderRecordSize), r->Data());
    r->EndText(MediaFolderRecord::kNameOffset, MediaFolderRecord::kNameSize);
    if (result == 0 && ScenarioSwapsBytes()) SwapMediaFolderRecordBytes(*r, true);
    return result;
}

}  // namespace

std::uint16_t FirstFreeMediaFolderId() { return LowestFreeId(LastFolderWalked() + 2, FolderIdAt); }

MediaFolderRecord* AddMediaFolder() { return AppendNewFolder(FirstFreeMediaFolderId, 0, GetMessageText(1, 23)); }

tbx::OSErr ReadMediaFolderFromFile(std::int16_t refNum) {
    MediaFolderRecord* r = AddMediaFolder();
    if (!r) return kRecordRefusedErr;
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kMediaFolderRecordSize));
    r->EndText(MediaFolderRecord::kNameOffset, MediaFolderRecord::kNameSize);
    if (ScenarioSwapsBytes()) SwapMediaFolderRecordBytes(*r, true);
    return err;
}

std::uint8_t ReadMediaFolderFromStream(MemoryStream& stream) {
    return ReadNewFolder(stream, FirstFreeMediaFolderId, 0, GetMessageText(1, 23));
}

std::uint8_t ReadMediaFoldersFromStream(MemoryStream& stream, std::int32_t count) {
    const std::string name = GetMessageText(1, 23);
    // Each new folder clears every current mark; after the first, only the
    // folder read last can hold one.
    std::int32_t clearFrom = 0;
    // A folder takes its id before it is appended: the record being made
    // stands one past the last.
    return ReadRecordsWithNewIds(
        Folders(), stream, count, kMediaFolderRecordSize, [] { return LastFolderWalked() + 1; }, FolderIdAt,
        [&](MemoryStream& s, auto newId) {
            const std::uint8_t result = ReadNewFolder(s, newId, clearFrom, name);
            // With folders 0 to 2 present, the first read clears marks 0 to 3 and leaves 3 here,
            // so the second clears just 3 and 4.
            clearFrom = Folders().Count() - 1;
            return result;
        });
}

std::uint8_t WriteMediaFolder(MemoryStream& stream, std::int16_t index) {
    // With no folders there is no record to write, which counts as failure.
    if (Folders().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kMediaFolderRecordSize), Folders().At(index).Data());
}

}  // namespace lv6
