/*
 * Builds a scenario from XML text while the reader walks through it. ImportXmlScenario opens the
 * file, starts a new scenario and hands the reader two callbacks: OnXmlElement adds a record for
 * an element it knows, and OnXmlField writes a field's text into the record that State remembers
 * for the current kind. So the order of elements in the file decides which record a field or an
 * owner refers to. References are written as names and turned into ids at once through the name
 * indexes, so a named record has to come before the one that refers to it. Command fields go
 * through tables of rules keyed by command type.
 */
#include "player/model/xml_import.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/define_lines.h"
#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/number_text.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/xml_reader.h"
#include "player/toolbox/dialogs.h"

namespace lv6 {

namespace xml_import_impl {
namespace {

// The numbers index State.last and the name list in KindOfElement, and kKindCount sizes both. A
// new kind needs its place in that list, a case in OnXmlElement, OnXmlField and HasListRecord, and
// a larger count.
enum Kind : int {
    kNoKind = 0,
    kGlobals = 1,
    kMediaKind = 2,
    kVariableKind = 3,
    kStyleKind = 4,
    kSequenceKind = 5,
    kScreenKind = 6,
    kObjectKind = 7,
    kCommandKind = 8,
    kKindCount = 9,
};

// Means "no record" where an id has 16 bits. Command parameters are wider and hold -1 for the same
// thing, so ApplyRule converts between the two.
constexpr std::uint16_t kNone16 = 0xFFFF;

// What one reader callback leaves for the next. A field arrives without its element, so kind tells
// which list it belongs to and last tells which record in that list.
struct ImportState {
    int kind = kNoKind;
    // The list position of the record each kind made last; -1 none.
    std::array<std::int32_t, kKindCount> last{};
    // The XML file being imported; media file names are resolved against its folder.
    tbx::FSSpec source;
    ImportState() { last.fill(-1); }
};
ImportState State;

// --- Name lookups ------------------------------------------------------------

// The lists' own lookups walk from the first record and answer the first
// name that matches. Those walks make an import of n records O(n^2); this
// index answers the same first match. Each list's positions are filed under
// the folded name they carried when filed; a filed position is checked
// against the record's current name, so a renamed record only leaves a stale
// entry behind.
std::string NameKey(std::string_view name) {
    // A name ends at its first NUL or after 255 characters, whichever comes first. Without a NUL,
    // find answers npos, the largest size, so the minimum is 255, and substr stops by itself at
    // the end of a shorter name.
    const std::size_t end = name.find('\0');
    std::string key(name.substr(0, std::min<std::size_t>(end, 255)));
    FoldUpperCase(key);
    return key;
}

// Positions 0 to filed_ - 1 have been filed, and after renames one position can stand under
// several keys. With records 0 "Door" and 1 "Key", renaming 1 to "Door" and filing it leaves {0,
// 1} under the first name and {1} under the second. Find("Key") then rejects 1 because its record
// now says "Door", and Find("Door") answers 0.
class NameIndex {
public:
    // Just keeps the two callbacks. The list is first asked when a lookup or a filing is made, so
    // the indexes at file level can be constructed before any scenario exists.
    NameIndex(std::function<std::int32_t()> last, std::function<std::string(std::int32_t)> nameAt)
        : last_(std::move(last)), nameAt_(std::move(nameAt)) {}

    // The next use files the whole list again from position 0, under the names the records have by
    // then.
    void Clear() {
        map_.clear();
        filed_ = 0;
    }
    // Files a position under its record's current name.
    void File(std::int32_t position) {
        // For a record just appended, Catch has usually filed it already and Insert then adds
        // nothing. For a renamed record the Insert is what makes the new name known: a SetName
        // without a File after it leaves Find unable to see the record under that name.
        Catch();
        if (position >= 0 && position < filed_) Insert(position);
    }
    // The position of the first record named so; -1 when none.
    std::int32_t Find(std::string_view name) {
        Catch();
        const auto it = map_.find(NameKey(name));
        if (it == map_.end()) return -1;
        const std::int32_t last = last_();
        // The positions are in ascending order, so the first one that passes both tests is the
        // lowest, the same record a walk from the start of the list would meet. The test against
        // last comes first, so nameAt_ is not asked for a position beyond the end.
        for (const std::int32_t p : it->second)
            if (p <= last && EqualTextNoCase(nameAt_(p), name)) return p;
        return -1;
    }
    // A record other than the one at position has the name: the list's own
    // test, answered from the index.
    bool UsedBesides(std::int32_t position, std::string_view name) {
        // The record's own position is skipped below, so a record that keeps its name does not
        // clash with itself.
        Catch();
        const auto it = map_.find(NameKey(name));
        if (it == map_.end()) return false;
        const std::int32_t last = last_();
        for (const std::int32_t p : it->second)
            if (p != position && p <= last && EqualTextNoCase(nameAt_(p), name)) return true;
        return false;
    }

private:
    // Records appended since the index last looked; a list that shrank was
    // made anew.
    void Catch() {
        const std::int32_t count = last_() + 1;
        // Only the count is compared. A list emptied and refilled to its former length between two
        // looks would pass as the old one, so the indexes have to be cleared when a new scenario
        // is begun, as ResetXmlImportState does.
        if (count < filed_) Clear();
        // Each appended record is filed once, so a run of n additions with lookups in between does
        // not walk the list again for every lookup.
        for (; filed_ < count; ++filed_) Insert(filed_);
    }
    void Insert(std::int32_t position) {
        std::vector<std::int32_t>& positions = map_[NameKey(nameAt_(position))];
        // Keeps the positions sorted and free of duplicates; the first-match rule of Find depends
        // on the order.
        const auto at = std::lower_bound(positions.begin(), positions.end(), position);
        if (at == positions.end() || *at != position) positions.insert(at, position);
    }

    std::function<std::int32_t()> last_;
    std::function<std::string(std::int32_t)> nameAt_;
    std::unordered_map<std::string, std::vector<std::int32_t>> map_;
    std::int32_t filed_ = 0;
};

// The smaller of the two bounds, so that neither a last index ahead of the stored records nor
// spare records behind it can lead a lookup astray. An empty list gives -1.
std::int32_t LastVariable() {
    return std::min<std::int32_t>(TheScenario.LastVariableIndex, TheScenario.Variables.Count() - 1);
}
std::int32_t LastStyle() { return std::min<std::int32_t>(TheScenario.StyleListLastIndex, TheScenario.Styles.Count() - 1); }
// Without a media block the answer is -1, which makes Find report no match and HasListRecord
// refuse media fields.
std::int32_t LastMedia() { return HasMediaBlock() ? TheScenario.LastMediaIndex : -1; }

// Each index is given one callback for the last position and one that reads the name at a position
// from the record itself. Reading it fresh is what lets a lookup tell a current entry from a stale
// one.
NameIndex ObjectNames([] { return std::int32_t{LastWalkedObjectIndex()}; }, [](std::int32_t i) {
    return ObjectListAt(static_cast<std::int16_t>(i)).TextField(ObjectRecord::kNameOffset);
});
NameIndex ScreenNames([] { return std::int32_t{TheScenario.LastScreenIndex}; },
                      [](std::int32_t i) { return ScreenListAt(static_cast<std::int16_t>(i)).TextField(ScreenRecord::kNameOffset); });
NameIndex SequenceNames([] { return std::int32_t{TheScenario.LastSequenceIndex}; }, [](std::int32_t i) {
    return SequenceListAt(static_cast<std::int16_t>(i)).TextField(SequenceRecord::kNameOffset);
});
NameIndex VariableNames(LastVariable, [](std::int32_t i) {
    return VariableListAt(static_cast<std::int16_t>(i)).TextField(VariableRecord::kNameOffset);
});
NameIndex StyleNames(LastStyle, [](std::int32_t i) {
    return StyleListAt(static_cast<std::int16_t>(i)).TextField(StyleRecord::kNameOffset);
});
NameIndex MediaNames(LastMedia, [](std::int32_t i) { return MediaListAt(static_cast<std::int16_t>(i)).Name(); });

// A new index has to be added to this list too, or it would carry positions of one import into the
// next.
void ClearNameIndexes() {
    for (NameIndex* index : {&ObjectNames, &ScreenNames, &SequenceNames, &VariableNames, &StyleNames, &MediaNames})
        index->Clear();
}

// The import adds objects and commands one after another and changes no id
// or selection in between.
bool ObjectNameUsed(std::int16_t index, std::string_view name) { return ObjectNames.UsedBesides(index, name); }
// Lives across callbacks, since objects arrive one element at a time. It is given ObjectNameUsed
// so that its test for a taken name is answered by the index and not by a walk through the
// objects.
ObjectRecordBatch NewObjects(ObjectNameUsed);
CommandRecordBatch NewCommands;

// Find answers a list position, which is not what other records store: references hold the
// record's id, so it is read from the record here. The functions below for the other lists do the
// same.
std::uint16_t ObjectIdNamed(std::string_view name) {
    const std::int32_t p = ObjectNames.Find(name);
    return p < 0 ? kNone16 : ObjectListAt(static_cast<std::int16_t>(p)).Id();
}
std::uint16_t ScreenIdNamed(std::string_view name) {
    const std::int32_t p = ScreenNames.Find(name);
    return p < 0 ? kNone16 : ScreenListAt(static_cast<std::int16_t>(p)).Id();
}
std::uint16_t SequenceIdNamed(std::string_view name) {
    const std::int32_t p = SequenceNames.Find(name);
    return p < 0 ? kNone16 : SequenceListAt(static_cast<std::int16_t>(p)).Id();
}
std::uint16_t VariableIdNamed(std::string_view name) {
    const std::int32_t p = VariableNames.Find(name);
    return p < 0 ? kNone16 : VariableListAt(static_cast<std::int16_t>(p)).Id();
}
std::uint16_t StyleIdNamed(std::string_view name) {
    const std::int32_t p = StyleNames.Find(name);
    return p < 0 ? kNone16 : StyleListAt(static_cast<std::int16_t>(p)).Id();
}
// Unlike its neighbours this one answers -1 for an unknown name, in 32 bits, so a command
// parameter can take the result as it is. Cast to 16 bits, as for an object's media id, -1 becomes
// 65535.
std::int32_t MediaIdNamed(std::string_view name) {
    const std::int32_t p = MediaNames.Find(name);
    return p < 0 ? -1 : MediaListAt(static_cast<std::int16_t>(p)).Id();
}

// --- Values ----------------------------------------------------------------------


std::string Cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

// Element names, field names and keywords all go through this test, so upper and lower case do not
// matter in the file.
bool Is(std::string_view a, std::string_view b) { return EqualTextNoCase(a, b); }

std::int32_t Number(std::string_view text) { return TextToInteger(text); }

// Only the word "true", in any case, sets a flag. "1" and "yes" read as 0.
std::int32_t Flag(std::string_view text) { return Is(text, "true") ? 1 : 0; }

// An unknown variable's name reads as 0.
std::int32_t ValueOrVariable(std::string_view text) { return lv6::ValueOrVariable(text, VariableIdNamed).value_or(0); }

// There is always at least one part: empty text gives one empty part, and "a,,b" gives three with
// the middle one empty. Spaces around a comma stay in the parts. The parts are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return parts;
}

// The file gives 8-bit components and RGBColor holds 16-bit ones, so the number moves to the high
// byte: 255 becomes 65280. The cast keeps 16 bits, so 256 becomes 0.
std::uint16_t ColourComponent(std::string_view text) { return static_cast<std::uint16_t>(Number(text) << 8); }

// With fewer than three parts the colour is left untouched and the answer is false; parts after
// the third are ignored.
bool Colour(std::string_view text, RGBColor& colour) {
    const std::vector<std::string_view> parts = SplitCommas(text);
    if (parts.size() < 3) return false;
    colour = RGBColor{ColourComponent(parts[0]), ColourComponent(parts[1]), ColourComponent(parts[2])};
    return true;
}

// The text order is left, top, right, bottom, and the sides are assigned by name so that the
// member order of Rect does not matter. "10,20,110,70" gives left 10, top 20, right 110 and bottom
// 70. With fewer than four parts nothing is changed.
bool Rectangle(std::string_view text, Rect& rect) {
    const std::vector<std::string_view> parts = SplitCommas(text);
    if (parts.size() < 4) return false;
    rect.left = static_cast<std::int16_t>(Number(parts[0]));
    rect.top = static_cast<std::int16_t>(Number(parts[1]));
    rect.right = static_cast<std::int16_t>(Number(parts[2]));
    rect.bottom = static_cast<std::int16_t>(Number(parts[3]));
    return true;
}

struct Effect {
    std::int32_t media = 65535;
    std::int32_t duration = 80;
    std::int32_t flag = 0;
};

// Reads media name, duration and flag, in that order. Parts left off the end keep the defaults: a
// text with just a name gives duration 80 and flag 0.
Effect ParseEffect(std::string_view text) {
    const std::vector<std::string_view> parts = SplitCommas(text);
    Effect effect;
    if (parts.size() > 0) effect.media = MediaIdNamed(parts[0]);
    if (parts.size() > 1) effect.duration = Number(parts[1]);
    if (parts.size() > 2) effect.flag = Flag(parts[2]);
    return effect;
}

// The word's value, the table's "other" value for any other word, or
// nothing when the table has none.
struct Word {
    std::string_view word;
    std::int32_t value;
};

// Passing nullopt as other lets the caller see that the word is unknown and leave the field as it
// was; passing a number turns an unknown word into that number.
std::optional<std::int32_t> Keyword(std::string_view text, std::span<const Word> words, std::optional<std::int32_t> other) {
    for (const Word& w : words)
        if (Is(text, w.word)) return w.value;
    return other;
}

// --- Record elements -------------------------------------------------------------

std::string TypeWord(std::string_view attributes) {
    // Expects type to be the sole attribute: it drops the six characters in front of the value and
    // the closing quote. For type="text", 11 characters long, that is substr(6, 4), which gives
    // "text". Attributes without a quoted type are handed back whole and matched as a word by the
    // callers.
    if (attributes.find("type=\"") == std::string_view::npos) return std::string(attributes);
    if (attributes.size() < 7) return {};
    return std::string(attributes.substr(6, attributes.size() - 7));
}

int KindOfElement(std::string_view name) {
    static constexpr std::array<std::string_view, kKindCount> names = {
        "", "scenarioGlobals", "media", "variable", "style", "sequence", "screen", "object", "command",
    };
    // Starts at kGlobals so that the empty name in slot 0, which stands for no kind, is not
    // compared. The order of the names must follow the Kind numbers.
    for (int k = kGlobals; k < kKindCount; ++k)
        if (Is(name, names[static_cast<std::size_t>(k)])) return k;
    return kNoKind;
}

constexpr Rect kNewRecordRect{0, 0, 32, 32};

void MakeMedia() {
    const std::int16_t index = AddMediaFromFile(tbx::FSSpec{}, kMediaKindUnknown, FourCharCode("xxxx"), 1);
    if (index >= 0) {
        // MediaField later replaces right and bottom one at a time, so the bounds have to start at
        // 0, 0 for those two values to be the width and the height.
        MediaListAt(index).SetNaturalBounds(Rect{0, 0, 100, 100});
        MediaNames.File(index);
    }
    State.last[kMediaKind] = LastMedia();
}

// An element without a type makes a plain object, and the type "text" makes one with a string
// record behind it.
void MakeObject(std::string_view word) {
    if (word.empty() || Is(word, "text")) {
        ObjectRecord* object = NewObjects.Add(kNone16, kNewRecordRect, true, true);
        if (object && !word.empty()) {
            object->SetHasText(1);
            // The text itself lives in a string record, and the object holds the id of that
            // string. ObjectField reaches it by this id, so the link has to be in place before the
            // first text or style field arrives.
            StringRecord* text = AddStringRecord();
            if (text) ObjectListAt(TheScenario.LastObjectIndex).SetTextId(text->Id());
        }
        if (object) ObjectNames.File(TheScenario.LastObjectIndex);
    }
    State.last[kObjectKind] = LastWalkedObjectIndex();
}

// The type decides which field rules apply later, so it has to be known when the record is made.
// The remembered position moves on only when a command was really added.
void MakeCommand(std::string_view word) {
    const std::optional<std::uint16_t> type = CommandTypeFromXmlWord(word);
    if (!type) return;
    if (NewCommands.Add(*type, true)) State.last[kCommandKind] = TheScenario.LastCommandIndex;
}

// --- Fields of each kind ---------------------------------------------------------

// A side beyond a sane document leaves the one there.
void SetDocumentSide(std::int16_t& side, std::int32_t value) {
    // The check is made on the full 32-bit number, before the cast to 16 bits could wrap a large
    // value round into the permitted range.
    if (value >= 0 && value <= kMaxDocumentSide) side = static_cast<std::int16_t>(value);
}

void GlobalsField(std::string_view name, std::string_view value) {
    // The text is filtered before it is turned into a number. Fields missing from the document
    // leave the values that ImportXmlScenario set beforehand.
    std::string text(value);
    KeepNameCharacters(text);
    if (Is(name, "hSize")) SetDocumentSide(TheScenario.DocumentWidth, Number(text));
    else if (Is(name, "vSize")) SetDocumentSide(TheScenario.DocumentHeight, Number(text));
    else if (Is(name, "colors")) TheScenario.DocumentDepth = static_cast<std::int16_t>(Number(text));
}

// Media files are looked for in the Data folder beside the XML file, so State.source must be set
// before the parse begins.
void SetMediaFile(std::int16_t index, std::string_view fileName) {
    std::string folder;
    GetScenarioFolderPath(State.source, folder);
    if (folder.size() > 255) folder.resize(255);
    tbx::FSSpec spec;
    const tbx::OSErr made = PathToFileSpec(folder + "Data\\" + std::string(fileName), spec);
    // fnfErr still comes with a usable file spec, so a media whose file is missing keeps its
    // reference to it. After any other error the media's file stays as it was.
    if (made == tbx::noErr || made == tbx::fnfErr) SetMediaFileSpec(index, spec);
}

void MediaField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kMediaKind]);
    MediaRecord& m = MediaListAt(index);
    // The numbers are stored in the record as its kind, so they must not be renumbered to close
    // the gaps. A word not listed leaves the kind unknown, as MakeMedia set it.
    static constexpr Word kinds[] = {{"image", 1},  {"text", 2},   {"audio", 3}, {"movie", 4}, {"button", 6},
                                     {"effect", 7}, {"slider", 8}, {"dial", 9},  {"html", 12}};
    if (Is(name, "name")) {
        m.SetName(Cut(text, 30));
        // The record was filed under the name it had when it was made, so it is filed again here;
        // useMedia and the other references find it by this name.
        MediaNames.File(index);
    } else if (Is(name, "type")) {
        if (const auto kind = Keyword(text, kinds, std::nullopt)) m.SetKind(static_cast<std::uint16_t>(*kind));
    } else if (Is(name, "fileName")) {
        SetMediaFile(index, text);
    } else if (Is(name, "hSize") || Is(name, "vSize")) {
        // hSize sets right and vSize sets bottom, the other side being kept from the present
        // bounds. On a fresh record, hSize 320 gives 320 by 100 until vSize arrives.
        Rect bounds = m.NaturalBounds();
        (Is(name, "hSize") ? bounds.right : bounds.bottom) = static_cast<std::int16_t>(Number(text));
        m.SetNaturalBounds(bounds);
    } else if (Is(name, "internetUrl")) {
        ReplaceMediaInternetURL(index, text);
    } else if (Is(name, "useAlpha")) {
        m.SetUseAlpha(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "checkBox")) {
        m.SetCheckMode(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "directToScreen")) {
        m.SetDirectToScreen(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "controller")) {
        m.SetController(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "startupDownload")) {
        m.SetStartupDownload(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "streaming")) {
        m.SetStreaming(static_cast<std::uint32_t>(Flag(text)));
    } else if (Is(name, "forceReload")) {
        m.SetForceReload(static_cast<std::uint32_t>(Flag(text)));
    } else if (Is(name, "imageFrame")) {
        m.SetImageFrame(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "cacheDelay")) {
        m.SetCacheDelay(static_cast<std::uint32_t>(Number(text)));
    }
}

void VariableField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kVariableKind]);
    VariableRecord& v = VariableListAt(index);
    if (Is(name, "name")) {
        v.SetName(Cut(text, 40));
        VariableNames.File(index);
    } else if (Is(name, "initialValue")) {
        // Number and text share one value type, and the field that comes later in the file decides
        // it. An empty textValue is passed over, so initialValue 5 followed by an empty textValue
        // leaves the variable a number.
        v.SetInitialValue(TextToDouble(text));
        v.SetValueType(0);
    } else if (Is(name, "textValue") && !text.empty()) {
        v.SetTextValue(Cut(text, 999));
        v.SetValueType(1);
    }
}

void StyleField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kStyleKind]);
    StyleRecord& s = StyleListAt(index);
    // The values are those of the classic TextEdit justification, where right is -1, which is why
    // the field is cast to a signed type.
    static constexpr Word aligns[] = {{"left", 0}, {"center", 1}, {"right", -1}};
    if (Is(name, "name")) {
        s.SetName(Cut(text, 40));
        StyleNames.File(index);
    } else if (Is(name, "fontName")) {
        s.SetFontName(Cut(text, 30));
    } else if (Is(name, "fontSize")) {
        s.SetSize(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "align")) {
        if (const auto align = Keyword(text, aligns, std::nullopt)) s.SetAlignment(static_cast<std::int16_t>(*align));
    } else if (Is(name, "antiAliasing")) {
        s.SetAntiAliased(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "bold")) {
        s.SetBold(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "italic")) {
        s.SetItalic(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "underline")) {
        s.SetUnderline(static_cast<std::uint8_t>(Flag(text)));
    }
}

void SequenceField(std::string_view name, std::string_view text) {
    if (!Is(name, "name")) return;
    const auto index = static_cast<std::int16_t>(State.last[kSequenceKind]);
    // The name is cut to 40 characters, while a reference elsewhere in the file is looked up
    // uncut, so a longer name is not found by its full form.
    SequenceListAt(index).SetName(Cut(text, 40));
    SequenceNames.File(index);
}

void ScreenField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kScreenKind]);
    ScreenRecord& s = ScreenListAt(index);
    if (Is(name, "name")) {
        s.SetName(Cut(text, 20));
        ScreenNames.File(index);
    } else if (Is(name, "backColor")) {
        // Colour writes nothing when the text has too few parts, so the background is replaced
        // only by a complete colour.
        RGBColor colour = s.Background();
        if (Colour(text, colour)) s.SetBackground(colour);
    }
}

void ObjectField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kObjectKind]);
    ObjectRecord& o = ObjectListAt(index);
    // Finds the string behind a text object. A plain object, or an id that is not in the string
    // list, gives null, and the text and style fields then do nothing.
    const auto objectString = [&o]() -> StringRecord* {
        if (!o.HasText()) return nullptr;
        const std::int16_t s = StringIndexFromId(o.TextId());
        return s < 0 ? nullptr : &StringListAt(s);
    };
    if (Is(name, "text")) {
        if (StringRecord* s = objectString()) s->SetText(Cut(text, 255));
    } else if (Is(name, "style")) {
        if (StringRecord* s = objectString()) {
            const std::uint16_t id = StyleIdNamed(text);
            // An unknown style name falls back to style id 0, not to the 65535 that marks a
            // missing record elsewhere.
            s->SetStyleId(id == kNone16 ? 0 : id);
        }
    } else if (Is(name, "name")) {
        o.SetName(Cut(text, 30));
        ObjectNames.File(index);
    } else if (Is(name, "where")) {
        // An object belongs to the screen or sequence element made last. When the document has
        // made none so far, the scenario's current one is taken.
        if (Is(text, "inScreen")) {
            o.SetOwnerIsSequence(0);
            const std::int32_t screen = State.last[kScreenKind];
            o.SetOwnerId(screen < 0 ? TheScenario.CurrentScreenId : static_cast<std::uint16_t>(screen));
        } else if (Is(text, "inSequence")) {
            o.SetOwnerIsSequence(1);
            const std::int32_t sequence = State.last[kSequenceKind];
            o.SetOwnerId(sequence < 0 ? TheScenario.CurrentSequenceId : static_cast<std::uint16_t>(sequence));
        }
    } else if (Is(name, "rectangle")) {
        Rect bounds = o.Bounds();
        if (Rectangle(text, bounds)) o.SetBounds(bounds);
    } else if (Is(name, "useMedia")) {
        // An unknown media name comes back as -1, which the cast turns into 65535, the id for no
        // media.
        o.SetMediaId(static_cast<std::uint16_t>(MediaIdNamed(text)));
    } else if (Is(name, "backColor") || Is(name, "foreColor")) {
        const bool back = Is(name, "backColor");
        RGBColor colour = back ? o.BackColor() : o.ForeColor();
        if (Colour(text, colour)) back ? o.SetBackColor(colour) : o.SetForeColor(colour);
    } else if (Is(name, "frame")) {
        o.SetFrame(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "cursor")) {
        o.SetCursor(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "ink")) {
        o.SetInk(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "blendValue")) {
        o.SetBlend(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "layer")) {
        o.SetLayer(static_cast<std::uint16_t>(Number(text)));
    } else if (Is(name, "linkTo")) {
        // Only objects already read can be found, so the link has to point backwards in the
        // document; any other name gives 65535.
        o.SetLinkedObjectId(ObjectIdNamed(text));
    } else if (Is(name, "transparent")) {
        o.SetTransparent(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "active")) {
        o.SetActive(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "autoReset")) {
        o.SetAutoReset(static_cast<std::uint8_t>(Flag(text)));
    } else if (Is(name, "shown")) {
        // The file says whether the object is shown and the record says whether it is hidden, so
        // the flag is turned round.
        o.SetHidden(static_cast<std::uint8_t>(Flag(text) ? 0 : 1));
    }
}

// --- Commands --------------------------------------------------------------------

struct TriggerWord {
    std::string_view text;
    std::uint16_t trigger;
};

// Event texts without a comma that have a trigger number of their own. The spellings are compared
// as they stand, so changing one stops documents that carry it from matching.
constexpr TriggerWord kTriggers[] = {
    {"Object shown", 1},  {"Object hidden", 2},      {"Mouse down", 4},         {"Double clic", 5},
    {"Mouse up", 6},      {"Mouse in", 8},           {"Mouse out", 9},          {"Mouse moved inside", 10},
    {"Mouse still down", 12}, {"Activation", 14},    {"Desactivation", 15},     {"Checked", 17},
    {"Unchecked", 18},    {"Media started", 20},     {"Media stopped", 21},     {"Motion started", 23},
    {"Motion ended", 24}, {"Received collision", 28}, {"End of input", 30},     {"None", 34},
    {"Right mouse down", 36}, {"Right mouse up", 37},
};

// These share trigger 26 and are told apart by the event name stored with the command.
constexpr std::string_view kNamedEvents[] = {
    "Open scenario", "Close scenario", "Open screen", "Close screen", "Left arrow",   "Right arrow",
    "Up arrow",      "Down arrow",     "Return",      "Tab",          "Alt",          "Control",
    "Uppercase",     "Global click",   "Before screen draw", "On idle", "HyperText call", "End streaming",
    "Global mouse move",
};

constexpr std::uint16_t kNamedEvent = 26;
constexpr std::uint16_t kScreenTimer = 32;

// Turns the event text into a trigger. "message,Start" gives trigger 26 with the event name
// "Start", "screenTime,90" gives trigger 32 with timer value 90, and "Key,A" gives trigger 26 with
// "Key-A". A text that fits nothing leaves the trigger as it was.
void ApplyEvent(CommandRecord& c, std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view head = text.substr(0, comma);
        // Only the first comma divides the text, so a message name may itself contain commas.
        const std::string_view rest = text.substr(comma + 1);
        if (Is(head, "message")) {
            c.SetTrigger(kNamedEvent);
            c.SetEventName(Cut(rest, 30));
        } else if (Is(head, "screenTime")) {
            c.SetTrigger(kScreenTimer);
            c.SetTimerValue(static_cast<std::uint16_t>(Number(Cut(rest, 30))));
        } else if (Is(head, "Key")) {
            c.SetTrigger(kNamedEvent);
            c.SetEventName(Cut("Key-" + std::string(rest), 31));
        }
        // No entry in the two tables has a comma, so there is nothing left to compare, even when
        // the head was not recognised.
        return;
    }
    for (const TriggerWord& t : kTriggers) {
        if (Is(text, t.text)) {
            c.SetTrigger(t.trigger);
            return;
        }
    }
    // Tried after kTriggers; a match stores the file's own text, cut to 31 characters, so its
    // upper and lower case are those of the document.
    for (const std::string_view named : kNamedEvents) {
        if (Is(text, named)) {
            c.SetTrigger(kNamedEvent);
            c.SetEventName(Cut(text, 31));
            return;
        }
    }
}

// Where a command field's value goes: param1 to param9, or one of these.
enum Slot : int { kReal = 10, kBlend = 11, kText = 12 };

// Slots 1 to 9 are the numbered parameters. kText must not be passed in: the rules that carry it
// write the text parameter directly in ApplyRule, and here it would be taken for parameter 12.
void SetSlot(CommandRecord& c, int slot, std::int32_t value) {
    if (slot == kReal) c.SetRealParam(value);
    else if (slot == kBlend) c.SetBlend(static_cast<std::uint16_t>(value));
    else c.SetParam(slot, value);
}

// How ApplyRule turns a field's text into parameters. Several of these write to fixed places
// whatever slots the table gives: Text30, ToScreen, ToSequence, VerticalConstraint, LimitInObject,
// TransparentText, CollisionAngle and ScriptText. To move one of those, ApplyRule has to change
// and not just the table.
enum class How {
    Object,         // object reference ("mySelf" in targetObject)
    Flag,
    Number,
    Value,          // value or variable
    Words,          // keyword table
    Effect,         // three slots
    Colour,         // three slots
    Text30,         // textParam cut to 30
    MediaId,
    VariableId,
    ToScreen,
    ToSequence,
    VerticalConstraint,
    LimitInObject,
    TransparentText,
    CollisionAngle,
    ScriptText,
    StringOf,       // the text of the string the slot names, 999
    Spacing,
    BezierHandle,
};

// slots[0] serves the single-value rules, and Effect and Colour use all three. words is a view, so
// it must point at a table that lives as long as the program, as the constants below do. other is
// the value for an unlisted word.
struct FieldRule {
    std::string_view field;
    How how;
    std::array<int, 3> slots{};
    std::span<const Word> words{};
    std::optional<std::int32_t> other{};
};

struct TypeRules {
    std::uint16_t type;
    std::vector<FieldRule> rules;
};

// In these tables the numbers are stored in the command as they stand, gaps included, so
// renumbering an entry changes what an imported command does.
constexpr Word kBasicActions[] = {{"show", 1},     {"hide", 2},   {"show/hide", 3},     {"activate", 5},
                                  {"inactivate", 6}, {"activate/inactivate", 7}, {"check", 9}, {"uncheck", 10},
                                  {"check/uncheck", 11}, {"refresh", 13}};
constexpr Word kLayerActions[] = {{"sendToBack", 1}, {"bringToFront", 2}, {"sendBefore", 4}, {"sendBehind", 5}};
constexpr Word kSoundActions[] = {{"start", 1}, {"loop", 2}, {"preload", 3}};
constexpr Word kSoundStopActions[] = {{"stop", 1}, {"stoplLooping", 2}, {"stopAll", 3}};
constexpr Word kVolumeActions[] = {{"set", 1}, {"raise", 2}, {"reduce", 3}, {"transition", 4}, {"setAll", 5}};
constexpr Word kMotionActions[] = {{"to", 1}, {"from", 2}, {"toOriginal", 3}, {"relative", 4}, {"random", 5}};
constexpr Word kConstraints[] = {{"no", 1}, {"horizontal", 2}, {"vertical", 3}};
constexpr Word kMotionStopActions[] = {{"stop", 1}, {"stopAll", 2}};
constexpr Word kLaunchActions[] = {{"launchAndQuit", 1}, {"launch", 2}, {"open", 4}, {"print", 5}};
constexpr Word kCursorActions[] = {{"show", 1}, {"hide", 2}, {"show/hide", 3}, {"setCursor", 5}};
constexpr Word kScreenActions[] = {{"gotoTime", 1},      {"goBack", 2},    {"advance", 3},  {"beginFullScreen", 5},
                                   {"endFullScreen", 6}, {"showLayer", 8}, {"hideLayer", 9}};
constexpr Word kMessageActions[] = {{"sendGlobal", 1}, {"sendToObject", 2}, {"stopRepeating", 4}};
constexpr Word kDirections[] = {{"left", 1},    {"top", 2},      {"right", 3},       {"bottom", 4},
                                {"topleft", 6}, {"topright", 7}, {"bottomright", 8}, {"bottomleft", 9}};
constexpr Word kWays[] = {{"in", 1}, {"out", 2}};
constexpr Word kMovieAdjustActions[] = {{"gotoStart", 1},  {"gotoEnd", 2},  {"gotoFrame", 3},
                                        {"setActive", 5},  {"setVolume", 6}, {"activateAllTracks", 8},
                                        {"desactivateAllTracks", 9}, {"activateTrack", 10}, {"desactivateTrack", 11}};
constexpr Word kInputActions[] = {{"inputAlpha", 1}, {"inputNumeric", 2}};
constexpr Word kMovieActions[] = {{"start", 1}, {"stop", 2}, {"start/stop", 3}};

FieldRule Target() { return {"targetObject", How::Object, {2}}; }
// An unlisted action word becomes 1, the first entry of the table, so the command does not stay
// without an action.
FieldRule Action(std::span<const Word> words) { return {"action", How::Words, {1}, words, 1}; }
FieldRule Rule(std::string_view field, How how, int slot) { return {field, how, {slot}}; }
FieldRule Triple(std::string_view field, How how, int a, int b, int c) { return {field, how, {a, b, c}}; }

// Built on the first call and kept for the life of the program, so RulesOf can hand out pointers
// into it. Two fields of a type may share a slot: in type 13 both constraint and
// verticalConstraint set parameter 1, and the one later in the file stands. In type 23 spacing and
// bezierHandle share slot 7 because it holds the id of the path that both of them change.
const std::vector<TypeRules>& CommandFieldTables() {
    static const std::vector<TypeRules> tables = {
        {0, {{"toScreen", How::ToScreen}, Triple("effect", How::Effect, 4, 5, 6)}},
        {1, {{"toSequence", How::ToSequence}, Triple("effect", How::Effect, 4, 5, 6)}},
        {2, {Triple("effect", How::Effect, 4, 5, 6)}},
        {4, {Target(), Action(kBasicActions), Triple("effect", How::Effect, 3, 4, 5)}},
        {6,
         {Target(), Rule("activateLeft", How::Flag, 3), Rule("activateTop", How::Flag, 4),
          Rule("activateWidth", How::Flag, 5), Rule("activateHeight", How::Flag, 6), Rule("left", How::Value, 7),
          Rule("top", How::Value, kReal), Rule("width", How::Value, 8), Rule("height", How::Value, 9)}},
        {7,
         {Target(), Triple("backColor", How::Colour, 3, 4, 5), Triple("foreColor", How::Colour, 6, 7, kReal),
          Rule("frame", How::Number, 8), Rule("ink", How::Number, 9), Rule("blend", How::Number, kBlend),
          Rule("transparent", How::TransparentText, kText)}},
        {8, {Target(), Action(kLayerActions)}},
        {9,
         {Rule("audioMedia", How::MediaId, 2), Action(kSoundActions), Rule("synchronise", How::Flag, 3),
          Rule("flush", How::Flag, 4)}},
        {10, {Rule("audioMedia", How::MediaId, 2), Action(kSoundStopActions)}},
        {11,
         {Rule("audioMedia", How::MediaId, 2), Action(kVolumeActions), Rule("volume", How::Value, 3),
          Rule("balance", How::Value, 4)}},
        {12,
         {Target(), Action(kMotionActions), Rule("steps", How::Value, 3), Rule("hValue", How::Value, 4),
          Rule("vValue", How::Value, 5), Rule("collisionMsg", How::Flag, 7), Rule("message", How::Text30, kText)}},
        {13,
         {Target(), {"constraint", How::Words, {1}, kConstraints, 1}, Rule("verticalConstraint", How::VerticalConstraint, 1),
          Triple("limitInObject", How::LimitInObject, 3, 4, 0), Rule("margin", How::Value, 5),
          Rule("moveIncluded", How::Flag, 6), Rule("moveLayer", How::Flag, 7)}},
        {14, {Target(), Action(kMotionStopActions)}},
        {15, {Action(kLaunchActions), Rule("target", How::Text30, kText)}},
        {16, {Rule("scriptText", How::ScriptText, 1)}},
        {26, {Rule("scriptText", How::ScriptText, 1)}},
        {17,
         {Target(), Rule("activateNode", How::Flag, 3), Rule("activateAngle", How::Flag, 4),
          Rule("activateTilt", How::Flag, 5), Rule("activateZoom", How::Flag, 6), Rule("node", How::Value, 7),
          Rule("angle", How::Value, kReal), Rule("tilt", How::Value, 8), Rule("zoom", How::Value, 9),
          Rule("relativeValues", How::Flag, 1)}},
        {18, {Target(), Action(kCursorActions), Rule("cursorNumber", How::Value, 3)}},
        {19, {Rule("launchUrl", How::StringOf, 2)}},
        {182, {Rule("launchUrl", How::StringOf, 2)}},
        {20, {Action(kScreenActions), Rule("time", How::Value, 2), Rule("layer", How::Value, 4)}},
        {21,
         {Target(), Action(kMessageActions), Rule("message", How::Text30, kText), Rule("delay", How::Value, 3),
          Rule("repeat", How::Flag, 4)}},
        {22,
         {Target(), {"direction", How::Words, {1}, kDirections, 1}, {"way", How::Words, {5}, kWays, 1},
          Rule("steps", How::Value, 3), Rule("collisionMsg", How::Flag, 4), Rule("message", How::Text30, kText)}},
        {23,
         {Target(), Rule("fps", How::Value, 3), Rule("anchor", How::Value, kReal), Rule("loop", How::Flag, 4),
          Rule("backForth", How::Flag, 5), Rule("syncMsg", How::Flag, 6), Rule("collisionMsg", How::Flag, 8),
          Rule("prefix", How::Text30, kText), Rule("spacing", How::Spacing, 7), Rule("bezierHandle", How::BezierHandle, 7)}},
        {24,
         {Target(), Rule("angle", How::Value, 3), Rule("power", How::Value, 4), Rule("collisionMsg", How::Flag, 5),
          Rule("limitInScreen", How::Flag, 6), Rule("randomAngle", How::Flag, 7),
          Rule("collisionAngle", How::CollisionAngle, kReal), Rule("message", How::Text30, kText)}},
        {25,
         {Target(), Action(kMovieAdjustActions), Rule("valueA", How::Value, 3), Rule("valueB", How::Value, 4),
          Rule("onlyThisTrack", How::Flag, 5)}},
        {27, {Target(), Action(kInputActions), Rule("inVariable", How::VariableId, 3)}},
        {28,
         {Target(), Action(kMovieActions), Rule("speed", How::Value, 3), Rule("syncMsg", How::Flag, 4),
          Rule("startAtBeginning", How::Flag, 5), Rule("loop", How::Flag, 6)}},
        {29, {Rule("formula", How::StringOf, 3), Rule("inVariable", How::VariableId, 2)}},
    };
    return tables;
}

// Null for a type that takes no fields of its own; such a command still accepts name, where and
// event.
const std::vector<FieldRule>* RulesOf(std::uint16_t type) {
    for (const TypeRules& t : CommandFieldTables())
        if (t.type == type) return &t.rules;
    return nullptr;
}

// Reads back what SetSlot stores, for the numbered parameters and the real one; the real value
// loses its fraction.
std::int32_t ParamSlot(const CommandRecord& c, int slot) { return slot == kReal ? static_cast<std::int32_t>(c.RealParam()) : c.Param(slot); }

// The motion path the command owns; null when it has none.
PathRecord* CommandPath(const CommandRecord& c, int slot) {
    const std::int32_t id = ParamSlot(c, slot);
    // Tested before the cast, since -1 would otherwise become 65535 and be looked up as a real id.
    if (id < 0 || id > 0xFFFF) return nullptr;
    const std::int16_t index = PathIndexFromId(static_cast<std::uint16_t>(id));
    return index < 0 ? nullptr : &PathListAt(index);
}

// Appends one point with its two handles from six numbers. Each handle is written horizontal
// first, while Point is built vertical first, so the pairs are swapped: "10,20,30,40,50,60" gives
// the point 10, 20 and the handles Point{40, 30} and Point{60, 50}. Fewer than six parts add
// nothing.
void AddBezierHandle(PathRecord& path, std::string_view text) {
    const std::vector<std::string_view> parts = SplitCommas(text);
    if (parts.size() < 6) return;
    const int point = path.LastPoint() + 1;
    // A full path drops further points, before its last point index is moved.
    if (point > kMaxPathLastPoint) return;
    path.SetLastPoint(static_cast<std::int16_t>(point));
    path.SetPoint(point, static_cast<float>(Number(parts[0])), static_cast<float>(Number(parts[1])));
    // There is room for fewer handles than the code would otherwise write, so points from
    // kPathHandleCount on are stored without them.
    if (point < kPathHandleCount) {
        path.SetFirstHandle(point, Point{static_cast<std::int16_t>(Number(parts[3])), static_cast<std::int16_t>(Number(parts[2]))});
        path.SetSecondHandle(point, Point{static_cast<std::int16_t>(Number(parts[5])), static_cast<std::int16_t>(Number(parts[4]))});
    }
}

// The slot holds the id of a string that was there before the field arrived, and only its text is
// replaced. When the id is out of range or not in the list, the text is dropped and no string is
// made.
void SetOwnedString(const CommandRecord& c, int slot, std::string_view text) {
    const std::int32_t id = c.Param(slot);
    if (id < 0 || id > 0xFFFF) return;
    const std::int16_t index = StringIndexFromId(static_cast<std::uint16_t>(id));
    if (index >= 0) StringListAt(index).SetText(Cut(text, 999));
}

void ApplyRule(CommandRecord& c, const FieldRule& r, std::string_view text) {
    const int slot = r.slots[0];
    switch (r.how) {
    case How::Object: {
        // "mySelf" is resolved at once to the command's owner, so the where field has to come
        // before targetObject in the file. A missing object is stored as -1.
        const std::uint16_t id = Is(text, "mySelf") ? c.OwnerId() : ObjectIdNamed(text);
        SetSlot(c, slot, id == kNone16 ? -1 : id);
        break;
    }
    case How::Flag: SetSlot(c, slot, Flag(text)); break;
    case How::Number: SetSlot(c, slot, Number(text)); break;
    case How::Value: SetSlot(c, slot, ValueOrVariable(text)); break;
    case How::Words:
        // With no value for an unlisted word the parameter would stay as it was; the rules in the
        // tables all give 1.
        if (const auto v = Keyword(text, r.words, r.other)) SetSlot(c, slot, *v);
        break;
    case How::Effect: {
        // In type 4 the slots are 3, 4 and 5, so "Fade,40,true" puts the id of the media Fade in
        // parameter 3, 40 in parameter 4 and 1 in parameter 5.
        const Effect e = ParseEffect(text);
        SetSlot(c, r.slots[0], e.media);
        SetSlot(c, r.slots[1], e.duration);
        SetSlot(c, r.slots[2], e.flag);
        break;
    }
    case How::Colour: {
        RGBColor colour;
        // An incomplete colour stops here, so three parameters are written or none.
        if (!Colour(text, colour)) break;
        SetSlot(c, r.slots[0], colour.red);
        SetSlot(c, r.slots[1], colour.green);
        SetSlot(c, r.slots[2], colour.blue);
        break;
    }
    case How::Text30: c.SetTextParam(Cut(text, 30)); break;
    case How::MediaId: SetSlot(c, slot, MediaIdNamed(text)); break;
    case How::VariableId: {
        const std::uint16_t id = VariableIdNamed(text);
        SetSlot(c, slot, id == kNone16 ? -1 : id);
        break;
    }
    case How::ToScreen:
    case How::ToSequence:
        // Parameter 1 tells the kind of jump: 1 next, 2 previous, 3 by name with the id in
        // parameter 2. The two words are tested first, so a screen or sequence called "next"
        // cannot be reached by its name.
        if (Is(text, "next")) {
            c.SetParam1(1);
        } else if (Is(text, "previous")) {
            c.SetParam1(2);
        } else {
            c.SetParam1(3);
            const std::uint16_t id = r.how == How::ToScreen ? ScreenIdNamed(text) : SequenceIdNamed(text);
            // The target is looked up among the records made so far; a name not among them is
            // stored as -1.
            c.SetParam2(id == kNone16 ? -1 : id);
        }
        break;
    // The presence of the field is enough, as its text is not read. 3 is the number kConstraints
    // gives to "vertical".
    case How::VerticalConstraint: c.SetParam1(3); break;
    case How::LimitInObject: {
        // Parameter 3 switches the limit on and parameter 4 names the object. The switch is set
        // even when the name is unknown and parameter 4 becomes -1.
        c.SetParam3(1);
        const std::uint16_t id = ObjectIdNamed(text);
        c.SetParam4(id == kNone16 ? -1 : id);
        break;
    }
    // This flag is kept in the text parameter, so it is stored as a word and not as 0 or 1.
    case How::TransparentText: c.SetTextParam(Flag(text) ? "true" : ""); break;
    case How::CollisionAngle: c.SetRealParam(Flag(text) ? 1.0 : 0.0); break;
    case How::ScriptText: {
        // Parameter 1 already holds the id of the command's script, and the range test keeps a
        // negative value from being cast into a valid-looking id.
        const std::int32_t id = c.Param1();
        if (id >= 0 && id <= 0xFFFF) SetScriptText(static_cast<std::uint16_t>(id), text);
        break;
    }
    case How::StringOf: SetOwnedString(c, slot, text); break;
    case How::Spacing:
        // The slot gives the path's id and is not itself changed. The spacing may be a number or
        // the name of a variable.
        if (PathRecord* path = CommandPath(c, slot)) path->SetSegmentSteps(static_cast<std::uint16_t>(ValueOrVariable(text)));
        break;
    case How::BezierHandle:
        if (PathRecord* path = CommandPath(c, slot)) AddBezierHandle(*path, text);
        break;
    }
}

// Handles the fields common to commands first, then those in the table for the command's type. A
// common field also runs through the table, where none of the present rules has its name.
void CommandField(std::string_view name, std::string_view text) {
    const auto index = static_cast<std::int16_t>(State.last[kCommandKind]);
    CommandRecord& c = CommandListAt(index);
    if (Is(name, "name")) {
        c.SetName(Cut(text, 30));
    } else if (Is(name, "where")) {
        // When no such element has been made the owner is 65535; there is no fallback to the
        // current screen or sequence as there is for objects.
        const auto owner = [](int kind) {
            const std::int32_t p = State.last[kind];
            return p < 0 ? kNone16 : static_cast<std::uint16_t>(p);
        };
        if (Is(text, "onObject")) {
            c.SetScope(1);
            c.SetOwnerId(owner(kObjectKind));
        } else if (Is(text, "onScreen")) {
            c.SetScope(3);
            c.SetOwnerId(owner(kScreenKind));
        } else if (Is(text, "onSequence")) {
            c.SetScope(4);
            c.SetOwnerId(owner(kSequenceKind));
        }
    } else if (Is(name, "event")) {
        ApplyEvent(c, text);
    }
    // Looked up by the type given when the command was made, so the same field name can land in
    // different parameters: steps is parameter 3 in types 12 and 22, while loop is 4 in type 23
    // and 6 in type 28.
    const std::vector<FieldRule>* rules = RulesOf(c.Type());
    if (!rules) return;
    for (const FieldRule& r : *rules) {
        if (Is(name, r.field)) {
            ApplyRule(c, r, text);
            return;
        }
    }
}

// True when the remembered position still lies inside its list. The field functions index their
// lists without a test of their own, so this has to be asked before them. Kinds without a list
// answer false.
bool HasListRecord(int kind) {
    const std::int32_t p = State.last[static_cast<std::size_t>(kind)];
    if (p < 0) return false;
    switch (kind) {
    case kMediaKind: return p <= LastMedia();
    case kVariableKind: return p <= LastVariable();
    case kStyleKind: return p <= LastStyle();
    case kSequenceKind: return p <= TheScenario.LastSequenceIndex;
    case kScreenKind: return p <= TheScenario.LastScreenIndex;
    case kObjectKind: return p <= LastWalkedObjectIndex();
    case kCommandKind: return p < CommandListCount();
    default: return false;
    }
}

}  // namespace
}  // namespace xml_import_impl

using namespace xml_import_impl;

void OnXmlElement(std::string_view name, std::string_view attributes) {
    const std::string word = TypeWord(attributes);
    const int kind = KindOfElement(name);
    switch (kind) {
    // Leaves before State.kind is changed, so an element with an unknown name, such as one that
    // merely groups others, does not alter where the following fields go.
    case kNoKind: return;
    case kGlobals: break;
    case kMediaKind: MakeMedia(); break;
    case kVariableKind:
        // The placeholder name stands until the name field arrives, and VariableField then files
        // the record again under the real one.
        if (AddVariableRecord("dummyName")) VariableNames.File(LastVariable());
        State.last[kVariableKind] = LastVariable();
        break;
    case kStyleKind: {
        std::string styleName = "dummyName";
        if (NewStyle(styleName)) StyleNames.File(LastStyle());
        State.last[kStyleKind] = LastStyle();
        break;
    }
    case kSequenceKind:
        if (AddSequenceRecord("")) SequenceNames.File(TheScenario.LastSequenceIndex);
        State.last[kSequenceKind] = TheScenario.LastSequenceIndex;
        break;
    case kScreenKind:
        if (AddScreenRecord(kNewRecordRect, true)) ScreenNames.File(TheScenario.LastScreenIndex);
        State.last[kScreenKind] = TheScenario.LastScreenIndex;
        break;
    case kObjectKind: MakeObject(word); break;
    case kCommandKind: MakeCommand(word); break;
    }
    // Set once the record has been made, so the fields that follow go to the new record's kind.
    State.kind = kind;
}

void OnXmlField(std::string_view name, std::string_view rawText) {
    std::string trimmed(rawText);
    // The text between tags often carries line breaks and indentation, which would spoil the
    // comparisons with keywords and names. text is a view into trimmed, which lives until the
    // field has been handled.
    TrimWhiteSpace(trimmed);
    const std::string_view text = trimmed;
    // Globals go first because they have no list record, and HasListRecord would turn them away.
    // Fields that come before the first known element are dropped by that same test.
    if (State.kind == kGlobals) {
        GlobalsField(name, text);
        return;
    }
    // The lists are checked too: a field must never reach past a list that
    // something else emptied under the import.
    if (!HasListRecord(State.kind)) return;
    switch (State.kind) {
    case kMediaKind: MediaField(name, text); break;
    case kVariableKind: VariableField(name, text); break;
    case kStyleKind: StyleField(name, text); break;
    case kSequenceKind: SequenceField(name, text); break;
    case kScreenKind: ScreenField(name, text); break;
    case kObjectKind: ObjectField(name, text); break;
    case kCommandKind: CommandField(name, text); break;
    default: break;
    }
}

// The state, the indexes and the batches live at file level and survive an import. Left over, they
// would point into the lists of the scenario before.
void ResetXmlImportState() {
    State = ImportState{};
    ClearNameIndexes();
    NewObjects = ObjectRecordBatch(ObjectNameUsed);
    NewCommands = CommandRecordBatch{};
}

bool ImportXmlScenario(tbx::FSSpec& spec, bool ask) {
    // An import replaces the scenario in memory, so it is refused while a document is open.
    if (DocumentOpen) return false;
    if (ask && !ChooseTextFile(tbx::FilterList("XML file (*.xml)\0*.XML\0"), spec)) return false;
    // The file is opened before anything is reset, so a cancelled dialog or a file that does not
    // open leaves the present scenario as it was.
    if (!OpenXmlFile(spec)) return false;
    ResetXmlImportState();
    NewScenario(true);
    // Size and depth for a document that gives none. They must follow NewScenario and precede the
    // parse, where a scenarioGlobals element may replace them.
    TheScenario.DocumentWidth = 640;
    TheScenario.DocumentHeight = 480;
    TheScenario.DocumentDepth = 32;
    // Has to follow ResetXmlImportState, which replaces the whole State, and to precede the parse,
    // where the fileName fields need it.
    State.source = spec;
    ParseXmlFile(XmlCallbacks{OnXmlElement, OnXmlField});
    return CloseXmlFile();
}

}  // namespace lv6
