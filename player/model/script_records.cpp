/*
 * Keeps the scenario's scripts in one list held by TheScenario: fixed 32-byte record images, each
 * with an optional text beside it, found by a linear search on the id. Setting or duplicating a
 * script updates the stored length and the text together. Both readers append a record, read its
 * image, take as many text bytes as its length says, and only then convert byte order and
 * characters. The writer fills a separate image, so applied definitions reach the stream while the
 * list keeps its own text.
 */
#include "player/model/script_records.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "player/model/batch_reading.h"
#include "player/model/charsets.h"
#include "player/model/command_records.h"
#include "player/model/packed_block.h"
#include "player/model/scenario.h"

namespace lv6 {

namespace {

RecordList<ScriptRecord>& Scripts() { return TheScenario.Scripts; }

std::uint32_t Reversed32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::uint16_t Reversed16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }

// A reader's new record: every byte it needs is read over it, so the id
// search of AddScriptRecord is left out.
ScriptRecord* AppendForReading() { return Scripts().Append(ScriptRecord{}, 10); }

std::string CutAtZero(std::string_view text) {
    const std::size_t zero = text.find('\0');
    return std::string(zero == std::string_view::npos ? text : text.substr(0, zero));
}

// A zero byte inside a stored text reads as a blank.
void ZerosToBlanks(ScriptRecord& r) {
    if (!r.text) return;
    std::replace(r.text->begin(), r.text->end(), '\0', ' ');
}

}  // namespace

ScriptRecord& ScriptListAt(std::int16_t index) { return Scripts().At(index); }
ScriptRecord& LastScriptRecord() { return Scripts().Last(); }
std::int16_t ScriptListCount() { return Scripts().Count(); }

std::int16_t FindScriptIndex(std::uint16_t id) {
    for (std::int32_t i = 0; i < Scripts().Count(); ++i)
        if (Scripts().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

bool IsScriptIdUsed(std::uint16_t id) {
    // The last record is left out, so one just appended is not compared with itself; with one
    // record or none the answer is false.
    for (std::int32_t i = 0; i + 1 < Scripts().Count(); ++i)
        if (Scripts().At(i).Id() == id) return true;
    return false;
}

std::uint16_t FindFreeScriptId() {
    return LowestFreeId(Scripts().Count(), [](std::int32_t i) { return Scripts().At(i).Id(); });
}

ScriptRecord* AddScriptRecord() {
    ScriptRecord* r = Scripts().Append(ScriptRecord{}, 10);
    if (!r) return nullptr;
    r->SetId(FindFreeScriptId());
    return r;
}

ScriptRecord* AppendScriptRecord(const ScriptRecord& record, std::int16_t step) { return Scripts().Append(record, step); }

void CopyScriptRecord(ScriptRecord& destination, const ScriptRecord& source) { destination = source; }

void SetScriptListCapacity(std::int16_t capacity) { Scripts().SetCapacity(capacity); }

void RemoveScriptRecordAt(std::int16_t index) { Scripts().RemoveAt(index); }

std::optional<std::string> GetScriptText(std::uint16_t id) {
    const std::int16_t index = FindScriptIndex(id);
    if (index < 0) return std::nullopt;
    const ScriptRecord& r = Scripts().At(index);
    if (!r.text) return std::nullopt;
    // The smaller of the two counts wins: a stored length of 10 over a text of 6 characters gives
    // 6.
    const std::size_t length = std::min<std::size_t>(r.Length(), r.text->size());
    return CutAtZero(std::string_view(*r.text).substr(0, length));
}

bool SetScriptText(std::uint16_t id, std::string_view text) {
    const std::int16_t index = FindScriptIndex(id);
    if (index < 0) return false;
    std::string copy = CutAtZero(text);
    // Measured after the cut, so a longer input passes when its first zero byte comes early
    // enough. Both refusals come before the record is touched.
    if (copy.size() > static_cast<std::size_t>(kMaxScriptTextLength)) return false;
    ScriptRecord& r = Scripts().At(index);
    // Set before the move below, after which the size of copy can no longer be relied on.
    r.SetLength(static_cast<std::uint32_t>(copy.size()));
    r.text = std::move(copy);
    return true;
}

// The 32-bit result keeps -1 apart from every 16-bit id, 65535 included.
std::int32_t DuplicateScript(std::uint16_t id) {
    const std::int16_t index = FindScriptIndex(id);
    if (index < 0) return -1;
    // Held by value, so the source does not depend on where the list keeps its records once
    // AddScriptRecord has appended to it. Only the text and its length are carried over.
    const ScriptRecord source = Scripts().At(index);
    ScriptRecord* r = AddScriptRecord();
    if (!r) return -1;
    r->text = source.text;
    r->SetLength(source.Length());
    return r->Id();
}

void DeleteScript(std::uint16_t id) {
    const std::int16_t index = FindScriptIndex(id);
    if (index < 0) return;
    Scripts().RemoveAt(index);
}

// To be run once per record read: a second call would turn the fields back but convert the text
// again. The word at 4 stays as read, and the text is converted only up to its first zero byte.
void SwapScriptRecordBytes(ScriptRecord& r) {
    r.Reverse(0, 2);
    r.Reverse(24, 4);
    r.Reverse(8, 2);
    r.Reverse(10, 2, 7);
    if (r.text) MacToAnsiText(*r.text, static_cast<int>(strnlen(r.text->c_str(), r.text->size())));
}

void SwapScriptRecord(std::int16_t index) {
    // The check matters because At answers the last record for an index past the end, which would
    // then be converted by mistake.
    if (index >= 0 && index < Scripts().Count()) SwapScriptRecordBytes(Scripts().At(index));
}

std::uint8_t WriteScriptRecord(MemoryStream& stream, std::int16_t index) {
    if (Scripts().Empty()) return 1;
    const ScriptRecord& r = Scripts().At(index);
    ScriptRecord written;
    written.bytes = r.bytes;
    std::string text = r.text.value_or(std::string());
    std::int32_t commandId = -1;
    // A definitions command's script goes out with its definitions applied: 3 resulting characters
    // are written as 4 bytes with length 4. When applying gives nothing, the record is written
    // with length 0 and no text after it.
    if (FindDefineScriptCommand(r.Id(), commandId)) {
        const std::optional<std::string> applied = ApplyScriptDefines(static_cast<std::uint16_t>(commandId));
        // With its terminating zero.
        text = applied ? CutAtZero(*applied) + '\0' : std::string();
    }
    // Taken from the bytes about to be written, not from the list's record, because the reader
    // uses it to find where the next record starts.
    written.SetLength(static_cast<std::uint32_t>(text.size()));
    if (WriteMemoryStream(stream, static_cast<std::int32_t>(kScriptRecordSize), written.Data()) != 0) return 1;
    if (text.empty()) return 0;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(text.size()), text.data());
}

std::uint8_t ReadScriptRecordFromStream(MemoryStream& stream) {
    ScriptRecord* r = AppendForReading();
    if (!r) return 1;
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kScriptRecordSize), r->Data()) != 0) return 1;
    const bool swap = ScenarioSwapsBytes();
    // The record itself is still in the file's byte order here and stays so until the text is in
    // place, since one call below converts both.
    const std::uint32_t length = swap ? Reversed32(r->Length()) : r->Length();
    r->text.reset();
    if (length > 0) {
        // The length comes from the file: a text longer than what is left
        // is refused before anything is allocated for it.
        if (length > static_cast<std::uint32_t>(MemoryStreamRemaining(stream))) return 1;
        std::string text(length, '\0');
        if (ReadMemoryStream(stream, static_cast<std::int32_t>(length), text.data()) != 0) return 1;
        r->text = std::move(text);
    }
    // An empty script's id is converted too.
    if (swap) SwapScriptRecordBytes(*r);
    // After the conversion, which measures the text by its first zero byte; blanks put in earlier
    // would let it run on past that point.
    ZerosToBlanks(*r);
    return 0;
}

std::uint8_t ReadScriptRecordsFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecords(Scripts(), stream, count, kScriptRecordSize, ReadScriptRecordFromStream);
}

tbx::OSErr ReadScriptRecord(std::int16_t refNum) {
    const std::int16_t v = ScenarioFormatVersion();
    ScriptRecord* r = AppendForReading();
    if (!r) return kRecordRefusedErr;
    // The short record ends just before the 32-bit length at 24, which is why older versions take
    // the length from the 16-bit field at 8.
    const std::size_t size = v < 6000 ? kOldScriptRecordSize : kScriptRecordSize;
    tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(size));
    if (err != tbx::noErr) return err;
    const bool swap = ScenarioSwapsBytes();
    std::uint32_t length;
    if (v < 6005) {
        // With swapped bytes, a length of 300 (0x012C) is read as 0x2C01 and turned back here. It
        // is then stored as 0x2C010000, which the conversion makes 300 again.
        length = swap ? Reversed16(r->OldLength()) : r->OldLength();
        // Stored so that the conversion below leaves the length there.
        r->SetLength(swap ? Reversed32(length) : length);
    } else {
        length = swap ? Reversed32(r->Length()) : r->Length();
    }
    r->text.reset();
    // -1 means no packed text was met and the record's length stands; 0 or more replaces the
    // packed length at the end.
    std::int32_t unpacked = -1;
    if (length > 0) {
        if (length > static_cast<std::uint32_t>(FileBytesLeft(refNum))) return tbx::eofErr;
        std::string block(length, '\0');
        err = ReadFileBlock(refNum, block.data(), static_cast<std::int32_t>(length));
        if (err != tbx::noErr) return err;
        if (v >= 6005) {
            std::unique_ptr<std::uint8_t[]> out;
            std::int32_t outSize = 0;
            if (UnpackHuffmanBlock(reinterpret_cast<const std::uint8_t*>(block.data()), block.size(), out, outSize,
                                   TheScenario.ByteOrderFlag)) {
                r->text = std::string(reinterpret_cast<const char*>(out.get()), static_cast<std::size_t>(outSize));
                unpacked = outSize;
            } else {
                // A block that does not unpack leaves the script without text and with length 0,
                // yet the read succeeds: its bytes are consumed, so the file stands at the next
                // record.
                unpacked = 0;
            }
        } else {
            r->text = std::move(block);
        }
    }
    if (swap) SwapScriptRecordBytes(*r);
    // Must follow the conversion, which would otherwise reverse this count, already in native
    // order.
    if (unpacked >= 0) r->SetLength(static_cast<std::uint32_t>(unpacked));
    ZerosToBlanks(*r);
    return err;
}

// Starting, disposing and clearing all come down to freeing the storage, so references to records
// must not be kept across them.
void InitScriptList() { Scripts().FreeStorage(); }

void DisposeScriptList() { Scripts().FreeStorage(); }

void ClearScriptList() { Scripts().FreeStorage(); }

}  // namespace lv6
