/*
 * Turns words of the script language into row numbers and back. InitScriptVocabulary copies the
 * literal lists into the two tables and indexes each filled row by its trimmed, lower-cased word;
 * the Find functions trim a word the same way and ask that index. Tables and indexes live in one
 * shared object, and a separate generation counter tells callers when codes they kept must be
 * looked up again. Before the first fill, and after a reset, lookups answer 0 and rows read as
 * empty. The event names, media prefixes and placeholders are constant and need no filling.
 */
#include "player/script/script_vocabulary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace lv6 {

namespace {

// The position is the code: "If" is 1, "Else" 2. A word inserted anywhere but at the end shifts
// the code of every word after it, and the check on the count below does not notice a changed
// order.
const char* const kCommandWords[] = {
    "If", "Else", "End", "IfObject", "Show", "Hide", "Mark", "UnMark", "Active", "Inactive",
    "BringToFront", "SendBehind", "MoveObject", "SizeObject", "SlideObject", "Refresh",
    "SoundVolume", "SoundStart", "SoundStop", "Num2String", "String2Num", "MakeString", "Message",
    "Debug", "PenSize", "PenColor", "PenMode", "MoveTo", "Move", "LineTo", "Line", "FrameRect",
    "PaintRect", "FrameOval", "PaintOval", "RestoreRect", "SaveRect", "DeskTopColor", "StartLoop",
    "ExitLoop", "EndLoop", "GotoLabel", "Extern", "PickPenColor", "ScrollImage", "RotateImage",
    "ZoomImage", "RestoreCurrentState", "SaveCurrentState", "SkewImage", "SetObjectBorder",
    "SetObjectForeColor", "SetObjectBackColor", "IfObjectOverlap", "IfObjectBefore",
    "IfObjectBehind", "SetMasterVolume", "GetObjectNumber", "Beep", "Exit", "SetVRNode",
    "SetVRPanAngle", "SetVRTiltAngle", "SetVRField", "SetAudioTime", "SetSpriteSpeed",
    "SetSpriteImage", "SetSpriteActive", "SetSpriteRuning", "CreateMenu", "AngleFromCenter",
    "SetObjectInk", "LaunchURL", "Reset", "StartMovie", "StopMovie", "GotoMovieStart",
    "GotoMovieEnd", "GotoMovieFrame", "SetMovieActive", "EnableMovieTrack", "DisableMovieTrack",
    "ChangeMovieRate", "SetMovieVolume", "GotoScreen", "LoadExtern", "UnloadExtern", "PreloadMedia",
    "SetMediaMemoryFlags", "SwitchDebugOn", "SwitchDebugOff", "SetRect", "NewCache", "DisposeCache",
    "UpdateCache", "CopyCache", "GetCacheInfo", "OffsetRect", "InsetRect", "FillCache",
    "PulseObject", "StopMessage", "UpdateMediaImageFromURL", "DownloadMediaFile", "RefreshScreen",
    "ShowVR", "OpenFile", "CloseFile", "CreateFile", "DeleteFile", "WriteNumData", "ReadNumData",
    "WriteStringData", "ReadStringData", "ChooseOpenFile", "ChooseCreateFile", "Time2String",
    "ReadByteData", "WriteByteData", "GetEndOfFile", "GetFilePos", "SetFilePos", "OnMouseClic",
    "OnMouseDoubleClic", "OnMouseUp", "OnMouseIn", "OnMouseOut", "OnMouseWithin",
    "OnMouseStillDown", "OnShow", "OnHide", "OnActive", "OnInactive", "OnChecked", "OnUnchecked",
    "OnStarted", "OnStopped", "OnMotionStarted", "OnMotionEnded", "OnCollision", "EndOn",
    "OnMessage", "GetObjectOrigin", "PlayMidiNote", "CopyString", "StringLength", "StringPos",
    "MoveScene", "BeginFullScreen", "EndFullScreen", "MediaToLocalDisk", "DeleteLocalMediaFile",
    "UpdateMedia", "LaunchApp", "LaunchDoc", "PrintDoc", "LoadStringFile", "CopyFile",
    "LoadScenario", "SetAllVolumes", "GetVarelObjectValues", "SetVarelObjectValues",
    "SetObjectText", "SetMediaFileURL", "SetMediaInternetURL", "GetDBFileString", "FindDBFileLine",
    "StopAllAudio", "ChooseFolder", "CreateTextObject", "CreateObject", "For", "EndFor",
    "DeleteObject", "Switch", "EndSwitch", "BreakSwitch", "Case", "DuplicateObject", "Dim",
    "IfExistObject", "SendBehindOf", "SendFrontOf", "BeginDragScene", "EndDragScene",
    "SendScreenTo", "LoadChildScene", "SendPlayerMessage", "SetObjectAlpha", "SetSpritePhase",
    "SpriteStart", "SpriteEnd", "SetScreenRefresh", "SetImageRotPos", "SetFlashVariable",
    "GetFlashVariable", "ClosePlayer", "Var", "Alert", "GlobalVar", "RestartSystem",
    "ShutDownSystem", "ReturnToStack", "SaveScreenToStack", "LoadMedia", "OnSpriteStart",
    "OnActivateApp", "OnDeactivateApp", "CreateNewScreen", "DeleteScreen", "DuplicateScreen",
    "SoundFadeIn", "SoundFadeOut", "SoundFadeTo", "InsertInList", "AddToList", "ClearList",
    "DestroyList", "RemoveFromIndex", "ShowCursor", "SetCursor", "DeleteLayer", "SetObjectLayer",
    "ldb_close_db", "ChangeSkinFromFile", "ChangeSkinFromMedia", "GlobalDim", "SetFloatPrecision",
    "MoveVertex", "SetStyleFont", "SetStyleHeight", "GetLastElement", "SetPlayerTitleVisible",
    "SetPlayerCloseButtonVisible", "SetPlayerMinimizeButtonVisible",
    "SetPlayerMaximizeButtonVisible", "ResetPlayerToDefautSettings", "SetMediaLoop", "GetPixel",
    "SetPixel", "CreateNewImage", "SetMediaDirectToStage", "LockExit", "SortList", "ReplaceText",
    "SetObjectChild", "SetTextSlider", "ChangeMedia", "Sleep", "GetMediaPath", "GetMediaURL",
    "SelectDrawingTarget", "PaintArc", "FrameArc", "ldb_getlineelement", "GetElementAtIndex",
    "MoveLayer", "SetTextStyle", "SetFont", "ScrollTextByLine", "ScrollTextByPage",
    "CreateNewStyle", "CenterScreen", "SetFontStyle", "SetFontColor", "ldb_select_db",
    "ldb_select_mediadb", "CopyImage", "SetBlend",
};
// Positions are row numbers here too. The leading dot is part of the word, so "shown" (row 1) and
// ".shown" are different entries and a lookup has to include the dot.
const char* const kValueWords[] = {
    "shown", "hidden", "marked", "unmarked", "active", "inactive", ".left", ".top", ".right",
    ".bottom", "Macintosh", "Windows", "Player", "Loop", "SceneWidth", "SceneHeight", "MySelf",
    "ScreenName", "FolderName", "MyName", "MouseH", "MouseV", "Button", "Normal", "Invert", "Blend",
    ".width", ".height", "Ticks", "MasterVolume", "ObjectNumber", ".hCenter", ".vCenter",
    "TheMessage", "Cos", "Sin", "Tan", "ACos", "ASin", "ATan", "Exp", "Log", "Abs", "Trunc", "Sqrt",
    ".VRNode", ".VRPanAngle", ".VRTiltAngle", ".VRField", ".audioVolume", ".audioBalance",
    ".audioTime", "True", "False", ".speed", ".imageNumber", ".activeStart", ".activeEnd",
    ".runing", ".lastImage", ".shown", ".marked", ".active", ".scrollH", ".scrollV", ".angle",
    ".zoom", ".skewH", ".skewV", ".QTCurrentFrame", ".QTActiveStart", ".QTActiveEnd", ".QTVolume",
    ".QTCurrentRate", "TheHyperText", "SceneDepth", "MainWindow", "MainCache", "MyCacheName",
    "URLError", "CacheError", "LastUserTime", "StreamingBusy", "FileError", "HasVirtualMemory",
    "CurrentDateTime", "ScreenDepth", "FreeRAM", "SceneLeft", "SceneTop", "ScreenWidth",
    "ScreenHeight", "GlobalMouseH", "GlobalMouseV", "MyMessage", ".inkValue", ".blendValue",
    "SystemRootName", "PlayerRootName", "SystemRootURL", "PlayerRootURL", "InternetConnected",
    "QTVersion", "Rand", "ObjectExist", "QuickTimeCapture", "QuickTimeEffects", "QuickTimeImage",
    "QuickTimeMPEG4", "QuickTimeMPEG", "QuickTimeMusic", "QuickTimeStreaming", "QuickTimeVR",
    ".rposx", ".rposy", ".spritepos", "ObjectOverlap", "ObjectBefore", "ObjectBehind",
    "ObjectInScreen", "Integer", ".size", ".mediasize", "FileExist", "SystemVersion", "CtrlDown",
    "ShiftDown", "AltDown", "EffectExist", "GetFileSize", ".isBusy", "ScreenExist", "LastErrorCode",
    ".isDirectToScreen", ".isLoaded", "CreateList", "", "GetListCount", "GetIndexFromElement",
    "LastEventMouseH", "LastEventMouseV", "FindLayerByName", "LayerExist", "IsPointInObject",
    "real", "string", "", "ldb_search", ".layer", ".layerName", "CreateLayer", ".vertexCount",
    ".type", "ChangeElementAtIndex", ".modified", "ScenarioRootPath", "VarExist", "PlayerRootPath",
    "UserRootPath", "StyleExist", "FindText", "GetMediaWidth", "GetMediaHeight", "ldb_getlinecount",
    ".MediaHeight", ".MediaWidth", "IsObjectScript", ".MediaName",
};

// Read with a 1-based index. The "(-" entries take up positions like the others, which makes "Left
// arrow" 7, so removing one would renumber the names behind it.
const char* const kEventNames[] = {
    "Open scenario", "Close scenario", "Open screen", "Close screen", "(-", "Key-", "Left arrow",
    "Right arrow", "Up arrow", "Down arrow", "Return", "Tab", "Alt", "Ctrl", "Maj", "(-", "Click mouse", "(-",
    "Before screen draw", "(-", "On Idle", "(-", "New message", "HyperText call", "End Streaming",
    "Global mouse move", "Escape",
};
const char* const kMediaEventPrefixes[] = {"Start ", "Stop "};
const char* const kPlaceholders[] = {"#ScreenName", "#SequenceName", "#Date", "#Time", "#LongDate", "#LongTime"};

// Ties the lists to the counts the fill loops run to; a list shorter than its count would be read
// past its end.
static_assert(std::size(kCommandWords) == kCommandKeywordCount);
static_assert(std::size(kValueWords) == kValueKeywordCount);
static_assert(std::size(kEventNames) == 27);

// One bit per word length, with 63 and longer sharing the top bit, since shifting a 64-bit value
// by 64 or more is undefined. Length 2 gives 4.
std::uint64_t LengthBit(std::size_t length) { return std::uint64_t{1} << std::min<std::size_t>(length, 63); }

// Lower-cased words to their first rows. Most assignment lines start with a
// word of no keyword's length: they are told apart without hashing. The
// words last looked up are remembered as written, with what they found, so
// that a script's lines find their keyword without folding and hashing it
// again; the rows change only through Add and Clear, which forget them.
class RowIndex {
public:
    // The word must come in lower case, as FindFolded folds only what is looked up. emplace leaves
    // an existing entry alone, so the lowest row wins when rows are added in ascending order.
    void Add(std::string word, std::int16_t row) {
        // Has to come before the move below, while word still has its length.
        lengths_ |= LengthBit(word.size());
        rows_.emplace(std::move(word), row);
        Forget();
    }
    void Clear() {
        rows_.clear();
        lengths_ = 0;
        Forget();
    }
    // 0 when no row has the word (ASCII case ignored); the word is trimmed.
    std::int16_t Find(std::string_view word) const {
        // The length bit can only rule a word out. A set bit still needs the lookup, as it says no
        // more than that some row has this length (or, for the top bit, 63 or more).
        if (word.empty() || rows_.empty() || (lengths_ & LengthBit(word.size())) == 0) return 0;
        // Longer words do not fit a slot's text and are folded and hashed on every call.
        if (word.size() > kRememberedLength) return FindFolded(word);
        Remembered& slot = remembered_[SlotOf(word)];
        // Compares the bytes as written, case included, so a hit needs no folding. An unused slot
        // has length 0 and cannot match, because empty words have already returned.
        if (slot.length == word.size() && std::memcmp(slot.text.data(), word.data(), word.size()) == 0)
            return slot.row;
        const std::int16_t row = FindFolded(word);
        slot.length = static_cast<std::uint8_t>(word.size());
        std::memcpy(slot.text.data(), word.data(), word.size());
        // A miss is remembered as well, with row 0, so a variable name that happens to have a
        // keyword's length is hashed once and then answered from its slot until another word takes
        // it.
        slot.row = row;
        return row;
    }

private:
    static constexpr std::size_t kRememberedLength = 15;
    struct Remembered {
        std::uint8_t length = 0;  // 0: nothing remembered
        std::array<char, kRememberedLength> text{};
        std::int16_t row = 0;
    };

    // Needs a non-empty word, which Find has made sure of. Upper and lower case of a letter differ
    // by 32, the number of slots, so spellings of one word share a slot: "IF" gives 14 + 73 + 70 =
    // 157 and "if" 14 + 105 + 102 = 221, both slot 29. Alternating between spellings therefore
    // replaces the slot each time.
    static std::size_t SlotOf(std::string_view word) {
        return (word.size() * 7 + static_cast<unsigned char>(word.front()) + static_cast<unsigned char>(word.back())) %
               kSlots;
    }
    std::int16_t FindFolded(std::string_view word) const {
        // No allocation once warm.
        static std::string key;
        // The key is shared by both indexes and keeps its capacity from call to call; its content
        // matters only until the find below.
        key.assign(word);
        // Must fold exactly as LowerAsciiWord does for the stored keys, A to Z only, or words
        // would stop matching. Other bytes, accented letters among them, are compared unchanged.
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const auto found = rows_.find(key);
        return found == rows_.end() ? 0 : found->second;
    }
    // Without this a word missed before an Add would go on answering 0 after its row exists, and a
    // word found before a Clear would keep its old row.
    void Forget() { remembered_.fill(Remembered{}); }

    static constexpr std::size_t kSlots = 32;
    std::unordered_map<std::string, std::int16_t> rows_;
    std::uint64_t lengths_ = 0;
    // Written by the const Find, as is the static key in FindFolded, so lookups must not run on
    // two threads at once.
    mutable std::array<Remembered, kSlots> remembered_{};
};

// Row 0 stays empty so that 0 can mean "not found". The arrays have more rows than there are
// keywords; the counts, not the array sizes, bound what may be read.
struct Vocabulary {
    std::array<std::string, kCommandTableRows> commands;
    std::array<std::string, kValueTableRows> values;
    // -1 marks a table not filled yet. No row from 1 up is within it, so CommandKeyword answers
    // the empty word.
    std::int16_t commandCount = -1;
    std::int16_t valueCount = 0;
    // Lower-cased word to its first row, so a lookup is one probe.
    RowIndex commandRows;
    RowIndex valueRows;
};

// Built on the first call, so it can be used whatever the order in which other statics are set up.
Vocabulary& Words() {
    static Vocabulary vocabulary;
    return vocabulary;
}

// Never reset: a reset table must not pass for one filled before.
std::uint32_t& Generation() {
    // Kept outside Vocabulary because ResetScriptVocabulary replaces that whole object, which
    // would set the counter back to a value already handed out.
    static std::uint32_t generation = 0;
    return generation;
}

// CommandKeyword and ValueKeyword return references, so the answer for a row outside the table has
// to be an object that outlives the call.
const std::string kNoWord;

// Used for the stored words and the looked-up ones alike. A carriage return is not among these
// blanks and would keep a word from matching.
bool IsVocabularyBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; }

// The result points into the caller's text and is good only as long as that text is. A text of
// blanks alone comes out empty, which Find answers with 0.
std::string_view TrimmedWord(std::string_view text) {
    while (!text.empty() && IsVocabularyBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsVocabularyBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string LowerAsciiWord(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::int16_t LookupRow(const RowIndex& rows, std::string_view word) { return rows.Find(TrimmedWord(word)); }

// Cuts the text at 101 characters to leave room for the zero byte, which is written in every case:
// a row outside the table gives an empty string, not an untouched buffer.
void CopyRow(const std::string& text, char* buffer) {
    const std::size_t length = std::min(text.size(), kKeywordRowSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

}  // namespace

// Returned by reference so that the owner of the pen can assign its function; while none is
// assigned, the call is skipped.
std::function<void()>& PenResetHook() {
    static std::function<void()> hook;
    return hook;
}

void InitScriptVocabulary() {
    Vocabulary& words = Words();
    // Emptied first because Add does not replace an entry that is already there. That lets the
    // function run again on filled tables.
    words.commandRows.Clear();
    words.valueRows.Clear();
    for (std::int16_t row = 1; row <= kCommandKeywordCount; ++row) {
        words.commands[row] = kCommandWords[row - 1];
        words.commandRows.Add(LowerAsciiWord(TrimmedWord(words.commands[row])), row);
    }
    for (std::int16_t row = 1; row <= kValueKeywordCount; ++row) {
        words.values[row] = kValueWords[row - 1];
        // An empty row keeps its number but gets no index entry, so the rows after it stay where
        // the list puts them.
        if (!words.values[row].empty()) words.valueRows.Add(LowerAsciiWord(TrimmedWord(words.values[row])), row);
    }
    words.commandCount = kCommandKeywordCount;
    words.valueCount = kValueKeywordCount;
    // Counted up on a refill too, even though the rows come out the same, so codes kept from
    // before are looked up once more.
    ++Generation();
    // Comes last, so the hook already finds both tables, their counts and the new generation in
    // place.
    if (PenResetHook()) PenResetHook()();
}

void ResetScriptVocabulary() {
    // Assigns over the same object: a reference obtained earlier from CommandKeyword or
    // ValueKeyword stays valid but then reads an empty text. The pen hook is neither called nor
    // removed.
    Words() = Vocabulary{};
    ++Generation();
}

std::uint32_t CommandTableGeneration() { return Generation(); }

std::int16_t CountCommandKeywords() { return Words().commandCount; }

// The reference leads into the table itself, so a caller that needs the text beyond a reset must
// copy it.
const std::string& CommandKeyword(std::int16_t row) {
    const Vocabulary& words = Words();
    return row >= 1 && row <= words.commandCount ? words.commands[row] : kNoWord;
}

void GetCommandKeyword(std::int16_t row, char* buffer) { CopyRow(CommandKeyword(row), buffer); }

std::int16_t CountValueKeywords() { return Words().valueCount; }

// An empty answer does not tell a row outside the table from one inside it that has no word;
// compare with CountValueKeywords for that.
const std::string& ValueKeyword(std::int16_t row) {
    const Vocabulary& words = Words();
    return row >= 1 && row <= words.valueCount ? words.values[row] : kNoWord;
}

void GetValueKeyword(std::int16_t row, char* buffer) { CopyRow(ValueKeyword(row), buffer); }

namespace {

// nullptr stands for "no such entry" and makes both callers leave their buffer alone. The bounds
// are written out and must follow the list lengths; only the 27 is also checked by a
// static_assert.
const char* VocabularyEntry(std::int16_t index, std::int16_t list) {
    switch (list) {
    case kEventNameList:
        return index >= 1 && index <= 27 ? kEventNames[index - 1] : nullptr;
    case kMediaEventList:
        return index >= 1 && index <= 2 ? kMediaEventPrefixes[index - 1] : nullptr;
    case kPlaceholderList:
        return index >= 1 && index <= 6 ? kPlaceholders[index - 1] : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

char* GetVocabularyString(std::int16_t index, std::int16_t list, char* buffer) {
    // strcpy does not know the buffer's size. The longest entry, "Before screen draw", needs 19
    // bytes with its zero. As a miss writes nothing, the caller should set the buffer beforehand
    // if it reads it afterwards.
    if (const char* entry = VocabularyEntry(index, list)) std::strcpy(buffer, entry);
    return buffer;
}

std::string& GetVocabularyString(std::int16_t index, std::int16_t list, std::string& buffer) {
    if (const char* entry = VocabularyEntry(index, list)) buffer = entry;
    return buffer;
}

// " ELSE " is trimmed, folded to "else" and answered with 2. Because 0 means no command, a caller
// can test the result directly.
std::int16_t FindCommandCode(std::string_view word) { return LookupRow(Words().commandRows, word); }

// Uses an index of its own, so a word may have a command code and a value row that have nothing to
// do with each other. ".Left" gives 7.
std::int16_t FindValueKeyword(std::string_view word) { return LookupRow(Words().valueRows, word); }

}  // namespace lv6
