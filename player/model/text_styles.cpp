/*
 * Keeps the scenario's list of text styles: it appends them, looks them up by id or name, and
 * moves them to and from files and memory streams. The records and the last index both live in
 * TheScenario, and lookups go no further than the smaller of that index and the real end of the
 * list. Each reader first appends a default style, then lays the stored image over it and converts
 * it if the scenario's byte order asks for that.
 */
#include "player/model/text_styles.h"

#include <algorithm>

#include "player/model/batch_reading.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/text_ops.h"

namespace lv6 {

namespace {

RecordList<StyleRecord>& Styles() { return TheScenario.Styles; }

// Taking the smaller bound keeps walks inside the list when the stored index is ahead of it. An
// empty list gives -1, so loops up to and including this value do not run.
std::int32_t LastWalked() { return std::min<std::int32_t>(TheScenario.StyleListLastIndex, Styles().Count() - 1); }

// Entry 8 of the interface theme colours; nothing fills that table, so
// new styles are black.
constexpr RGBColor kDefaultTextColor{0, 0, 0};

void EndTexts(StyleRecord& r) {
    r.EndText(StyleRecord::kNameOffset, StyleRecord::kNameSize);
    r.EndText(StyleRecord::kFontNameOffset, StyleRecord::kFontNameSize);
}

void ConvertStored(StyleRecord& r) {
    EndTexts(r);
    // Must run once per record read: reversing the same bytes twice would undo the conversion.
    if (ScenarioSwapsBytes()) SwapStyleMacToAnsi(r);
}

std::uint16_t StyleIdAt(std::int32_t i) { return Styles().At(i).Id(); }

template <typename NewId>
StyleRecord* AppendNewStyle(std::string& name, NewId newId) {
    StyleRecord* r = Styles().Append(StyleRecord{}, 10);
    if (!r) return nullptr;
    // Raised before newId runs, because the id search takes its range from this index through
    // LastWalked.
    TheScenario.StyleListLastIndex = static_cast<std::int16_t>(Styles().Count() - 1);
    r->SetId(newId());
    CleanStyleName(name);
    r->SetName(name);
    r->SetFontName("Arial");
    r->SetSize(14);
    r->SetAlignment(0);
    r->SetColor(kDefaultTextColor);
    r->SetObjectColor(1);
    r->SetAntiAliased(1);
    r->SetBold(0);
    r->SetItalic(0);
    r->SetUnderline(0);
    return r;
}

template <typename NewId>
std::uint8_t ReadNewStyle(MemoryStream& stream, NewId newId) {
    std::string empty;
    StyleRecord* r = AppendNewStyle(empty, newId);
    if (!r) return 1;
    // The image covers the whole record, including the defaults and the id just given. When the
    // read fails, the appended record stays in the list.
    if (ReadMemoryStream(stream, static_cast<std::int32_t>(kStyleRecordSize), r->Data()) != 0) return 1;
    ConvertStored(*r);
    return 0;
}

}  // namespace

StyleRecord& StyleListAt(std::int16_t index) { return Styles().At(index); }

bool StyleIdInUse(std::uint16_t id) {
    for (std::int32_t i = 0; i < LastWalked(); ++i)
        if (Styles().At(i).Id() == id) return true;
    return false;
}

std::uint16_t NewStyleId() { return LowestFreeId(LastWalked() + 1, StyleIdAt); }

void CleanStyleName(std::string& name) { KeepNameCharacters(name); }

StyleRecord* NewStyle(std::string& name) { return AppendNewStyle(name, NewStyleId); }

std::int16_t StyleIndexFromId(std::uint16_t id) {
    // With duplicate ids the lowest index wins.
    for (std::int32_t i = 0; i <= LastWalked(); ++i)
        if (Styles().At(i).Id() == id) return static_cast<std::int16_t>(i);
    return -1;
}

std::uint16_t StyleIdFromName(std::string_view name) {
    // A view need not end in a zero byte; the copy supplies one for the comparison by pointer.
    const std::string wanted(name);
    for (std::int32_t i = 0; i <= LastWalked(); ++i) {
        const StyleRecord& r = Styles().At(i);
        if (EqualTextNoCase(r.TextField(StyleRecord::kNameOffset), wanted.c_str())) return r.Id();
    }
    return kNoId;
}

// Leaves StyleListLastIndex as it is, so lookups pass over the new record until the caller raises
// that index.
StyleRecord* AppendStyleRecord(const StyleRecord& record, std::int16_t step) { return Styles().Append(record, step); }

void SetStyleListCapacity(std::int16_t capacity) { Styles().SetCapacity(capacity); }

void ClearStyleList() {
    Styles().FreeStorage();
    // The index goes down with the storage, so the next style appended starts again at index 0.
    TheScenario.StyleListLastIndex = -1;
}

void InitStyleList(bool addDefault) {
    ClearStyleList();
    if (addDefault) {
        // Needs a named string, since NewStyle cleans it in place.
        std::string name = GetMessageText(5, 999);
        NewStyle(name);
    }
}

void DisposeStyleList() { ClearStyleList(); }

void SwapStyleMacToAnsi(StyleRecord& r) {
    r.MacToAnsiField(StyleRecord::kNameOffset, StyleRecord::kNameSize);
    r.MacToAnsiField(StyleRecord::kFontNameOffset, StyleRecord::kFontNameSize);
    // Id, size and alignment are two-byte values. The colour at 80 is three two-byte parts, each
    // reversed on its own; the flags from 86 on are single bytes and need nothing.
    r.Reverse(74, 2);
    r.Reverse(76, 2);
    r.Reverse(78, 2);
    r.Reverse(80, 2, 3);
}

std::uint8_t WriteStyleToStream(MemoryStream& stream, std::int16_t index) {
    // An empty list has no record to write, so it is refused before At is asked for one.
    if (Styles().Empty()) return 1;
    return WriteMemoryStream(stream, static_cast<std::int32_t>(kStyleRecordSize), Styles().At(index).Data());
}

tbx::OSErr ReadStyleFromFile(std::int16_t refNum) {
    std::string empty;
    StyleRecord* r = NewStyle(empty);
    if (!r) return kRecordRefusedErr;
    const tbx::OSErr err = ReadFileBlock(refNum, r->Data(), static_cast<std::int32_t>(kStyleRecordSize));
    // Runs whatever the read answered; the caller learns of a failure from err, and the record
    // remains in the list.
    ConvertStored(*r);
    return err;
}

std::uint8_t ReadStyleFromStream(MemoryStream& stream) { return ReadNewStyle(stream, NewStyleId); }

std::uint8_t ReadStylesFromStream(MemoryStream& stream, std::int32_t count) {
    return ReadRecordsWithNewIds(Styles(), stream, count, kStyleRecordSize, LastWalked, StyleIdAt,
                                 [](MemoryStream& s, auto newId) { return ReadNewStyle(s, newId); });
}

}  // namespace lv6
