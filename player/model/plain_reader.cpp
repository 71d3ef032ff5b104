/*
 * Reads a scenario straight from an open file, piece by piece in file order: header, document
 * size, record lists, skin settings and, outside modes 1 and 3, the guides and editing state. The
 * results go into TheScenario and PlayerSettings. The header comes first because it gives the
 * format version, which decides what else the file holds, and the byte order by which later 16-bit
 * values are swapped. A step that fails notes its reason in g_refusal and returns false up the
 * chain, and the message is shown once, after the progress window has closed.
 */
#include "player/model/plain_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "player/model/command_records.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace plain_reader_impl {
namespace {

constexpr std::size_t kMaxFilePathLength = 511;
constexpr std::size_t kWindowBlockSize = 128;
constexpr std::string_view kProgressTitle = "Opening file ...";
// The editing windows whose rectangles a file may not spoil.
constexpr std::size_t kTestedWindowRects[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 12};

bool InEditingMode() { return PlayerMode == 0 || PlayerMode == 2; }

// What stopped the last read. The message waits until the progress
// window is gone, so that nothing covers it.
struct Refusal {
    // The code counts only for FileError and Unopenable. WrongMode gets no message; the caller
    // learns of it through PlainReadRefusedForTheMode.
    enum class Kind { None, FileError, Unopenable, Damaged, NewerVersion, WrongMode } kind = Kind::None;
    tbx::OSErr code = tbx::noErr;
};
// Outlives the read so that the caller can ask about it afterwards. Both ReadScenarioFile and
// CheckHeader must clear it first, since Refuse does not replace a reason already there.
Refusal g_refusal;

// Keeps the first reason and ignores later ones. The result is false in either case, so a failing
// step can return this call directly.
bool Refuse(Refusal::Kind kind, tbx::OSErr code = tbx::noErr) {
    if (g_refusal.kind == Refusal::Kind::None) g_refusal = Refusal{kind, code};
    return false;
}
bool RefuseFileError(tbx::OSErr code) { return Refuse(Refusal::Kind::FileError, code); }

void ReportRefusal(const tbx::FSSpec& spec) {
    const std::string name = tbx::SpecName(spec);
    switch (g_refusal.kind) {
        case Refusal::Kind::FileError: ReportFileError(g_refusal.code, name); break;
        case Refusal::Kind::Unopenable: ReportUnopenableFile(spec, g_refusal.code); break;
        case Refusal::Kind::Damaged: ReportDamagedScenario(name); break;
        case Refusal::Kind::NewerVersion: ReportOtherVersion(name, 17); break;
        case Refusal::Kind::None:
        case Refusal::Kind::WrongMode: break;
    }
}

// Low byte first, whatever the byte-order flag says: the bytes 0x70 0x17 give 0x1770, which is
// 6000.
std::uint16_t HeaderWord(std::size_t at) {
    return static_cast<std::uint16_t>(TheScenario.Header[at] | (TheScenario.Header[at + 1] << 8));
}

// A successful read makes 16 of these steps for every version, because the folder and layer steps
// are announced even when the file has no such list.
void Step(std::string_view text) { PlayerShell().AdvanceLoadProgress(1, text, kProgressTitle); }

// Needs the byte-order flag to be set already. With the flag at 1 the bytes 0x00 0x05 are first
// put together as 0x0500 and then swapped to 5. On an error the value is left as it was.
tbx::OSErr ReadShort(std::int16_t ref, std::int16_t& value) {
    std::uint8_t b[2];
    const tbx::OSErr err = ReadFileBlock(ref, b, 2);
    if (err != tbx::noErr) return err;
    value = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    SwapFileShort(&value);
    return tbx::noErr;
}

// Room left in a list: the fixed tables hold their size, the others what
// a 16-bit count allows beside what NewScenario put there.
std::int32_t MediaRoom() { return kMediaTableSize - (TheScenario.LastMediaIndex + 1); }
// A last index of -1 leaves the whole table as room.
std::int32_t ScreenRoom() { return kScreenTableSize - (TheScenario.LastScreenIndex + 1); }
std::int32_t SequenceRoom() { return kSequenceTableSize - (TheScenario.LastSequenceIndex + 1); }
template <typename List>
std::int32_t RoomIn(const List& list) {
    return kMaxListCount - list.Count();
}

using RecordReader = tbx::OSErr (*)(std::int16_t);
using RoomOf = std::int32_t (*)();

// One list of the file: its progress text, the reader of a single record, and its room. The room
// is a function because it has to be worked out when the list is reached, not when these tables
// are set up.
struct ListStep {
    std::string_view text;
    RecordReader read;
    RoomOf room;
};

// The lists before the unused word, then those after it.
const ListStep kFirstLists[] = {
    {"Reading media list.", ReadMediaFromFile, MediaRoom},
    {"Reading variable list.", ReadVariableRecord, [] { return RoomIn(TheScenario.Variables); }},
    {"Reading style list.", ReadStyleFromFile, [] { return RoomIn(TheScenario.Styles); }},
    {"Reading command list.", ReadCommandRecord, [] { return RoomIn(TheScenario.Commands); }},
    {"Reading object list.", ReadObjectRecord, [] { return RoomIn(TheScenario.Objects); }},
    {"Reading screen list.", ReadScreenRecord, ScreenRoom},
    {"Reading sequence list.", ReadSequenceRecord, SequenceRoom},
};
// The rows of both tables stand in file order. Nothing in the file names a list, so a row out of
// place would read another list's records.
const ListStep kLaterLists[] = {
    {"Reading path list.", ReadPathRecord, [] { return RoomIn(TheScenario.Paths); }},
    {"Reading string list.", ReadStringRecord, [] { return RoomIn(TheScenario.Strings); }},
    {"Reading scripts.", ReadScriptRecord, [] { return RoomIn(TheScenario.Scripts); }},
};
const ListStep kFolderList = {"Reading media folder list.", ReadMediaFolderFromFile,
                              [] { return RoomIn(TheScenario.MediaFolders); }};
const ListStep kLayerList = {"Reading layer data.", ReadLayerRecord, [] { return RoomIn(TheScenario.Layers); }};

// The last index, then its records. A failure is reported here.
bool ReadList(std::int16_t ref, const ListStep& list) {
    std::int16_t last = -1;
    if (const tbx::OSErr err = ReadShort(ref, last); err != tbx::noErr) return RefuseFileError(err);
    // The sum is made in int, so a last index of 32767 gives 32768 without overflow. An index of
    // -1 means an empty list, and lower ones are also taken as 0 records.
    const std::int32_t count = std::max<std::int32_t>(last + 1, 0);
    // A count the list cannot take is refused before any record is read.
    if (count > list.room()) return Refuse(Refusal::Kind::Damaged);
    // Records read before a failing one are not taken back here.
    for (std::int32_t i = 0; i < count; ++i) {
        if (const tbx::OSErr err = list.read(ref); err != tbx::noErr) return RefuseFileError(err);
    }
    return true;
}

// The version decides the layout: below 6000 an unused word follows the sequences, from 4003 there
// is a media folder list, and from 6000 a layer list.
bool ReadAllLists(std::int16_t ref, std::int16_t version) {
    for (const ListStep& list : kFirstLists) {
        Step(list.text);
        if (!ReadList(ref, list)) return false;
    }
    // The value is dropped, but the two bytes must be consumed, or the path list would take them
    // for its last index.
    if (version < 6000) {
        std::int16_t unused = 0;
        if (const tbx::OSErr err = ReadShort(ref, unused); err != tbx::noErr) return RefuseFileError(err);
    }
    for (const ListStep& list : kLaterLists) {
        Step(list.text);
        if (!ReadList(ref, list)) return false;
    }
    Step(kFolderList.text);
    if (version >= 4003 && !ReadList(ref, kFolderList)) return false;

    InitLayerList();
    Step(kLayerList.text);
    if (version >= 6000) return ReadList(ref, kLayerList);
    // Older files store no layers, so they are made from the layer numbers of the objects, which
    // must be read by now. Objects on layers 0, 3 and 1 give a highest of 3 and so three calls of
    // AddLayer; a negative result ends the loop early.
    std::uint16_t highest = 0;
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i) highest = std::max(highest, ObjectListAt(i).Layer());
    for (std::uint16_t i = 0; i < highest; ++i)
        if (AddLayer() < 0) break;
    return true;
}

// As in a packed file, a text of a record with no terminator in its field
// makes the file damaged.
bool ReadLists(std::int16_t ref, std::int16_t version) {
    // The count is not reset here, so only its change during this read tells anything.
    const std::uint32_t unterminatedBefore = UnterminatedTextCount;
    if (!ReadAllLists(ref, version)) return false;
    return UnterminatedTextCount == unterminatedBefore || Refuse(Refusal::Kind::Damaged);
}

// Accepts sides of 11 to 2999. Left 100 and right 110 is 10 wide and refused, right 111 just
// passes. A rectangle with its edges reversed has a negative side and is refused too.
bool Unusable(const Rect& r) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    return width < 11 || width > 2999 || height < 11 || height > 2999;
}

// Each rectangle is judged alone, so one bad one does not cost the others. Indices 4, 5 and 11 are
// not tested and stay as they are.
void PutBackUnusableRects(const std::array<Rect, kWindowRectCount>& before) {
    for (const std::size_t i : kTestedWindowRects)
        if (Unusable(PlayerSettings.Get(settings::WindowRects, i))) PlayerSettings.Set(settings::WindowRects, before[i], i);
}

// The editing state after the lists; a block cut short keeps what was
// there and ends the step.
bool ReadEditingState(std::int16_t ref) {
    std::array<Rect, kWindowRectCount> before;
    // Must be copied before the block below is laid over the settings, or there would be nothing
    // to put back.
    for (std::size_t i = 0; i < kWindowRectCount; ++i) before[i] = PlayerSettings.Get(settings::WindowRects, i);
    std::uint8_t block[kWindowBlockSize];
    if (ReadFileBlock(ref, block, static_cast<std::int32_t>(kWindowBlockSize)) != tbx::noErr) return false;
    // The bytes go in as they are, with no swapping, so the caller comes here only when the
    // byte-order flag is 0. Reading into a local block first keeps a short read from changing the
    // settings.
    std::memcpy(PlayerSettings.bytes.data(), block, kWindowBlockSize);
    PutBackUnusableRects(before);
    std::uint8_t zoom[4];
    if (ReadFileBlock(ref, zoom, 4) != tbx::noErr) return false;
    std::memcpy(&EditZoom, zoom, 4);
    std::uint8_t scroll[4];
    // The scroll position may be missing: the old one then stays and the step still succeeds.
    if (ReadFileBlock(ref, scroll, 4) == tbx::noErr)
        std::memcpy(PlayerSettings.bytes.data() + settings::SceneScrollVertical.offset, scroll, 4);
    return true;
}

// The message of a newer version is left to the caller.
bool CheckHeaderQuietly() {
    const auto& h = TheScenario.Header;
    // A nonzero byte 8 is refused in modes 0 and 2, a zero one in the other modes. This comes
    // before any setting is changed, while a version that is too new is refused only after the
    // frame and colour are set.
    if ((h[8] != 0) == InEditingMode()) return Refuse(Refusal::Kind::WrongMode);
    PlayerSettings.Set(settings::FramedWindow, h[9]);
    PlayerSettings.Set(settings::WindowColor, RGBColor{HeaderWord(14), HeaderWord(16), HeaderWord(18)});
    if (ScenarioFormatVersion() > kLastPlainVersion) return Refuse(Refusal::Kind::NewerVersion);
    TheScenario.ByteOrderFlag = HeaderWord(0) == 2 ? 1 : 0;
    return true;
}

// Checks the header already in TheScenario, without a file. Only a newer version gives a message,
// and with no name to show it holds just the reason.
bool CheckHeader() {
    g_refusal = Refusal{};
    if (CheckHeaderQuietly()) return true;
    if (g_refusal.kind == Refusal::Kind::NewerVersion) ReportOtherVersion({}, 17);
    return false;
}

bool ReadScenarioFile(const tbx::FSSpec& spec) {
    SetWaitCursor();
    EditZoom = 1.0f;
    std::string path;
    FileSpecToPath(path, spec);
    if (path.size() > kMaxFilePathLength) path.resize(kMaxFilePathLength);
    TheScenario.FilePath = path;
    g_refusal = Refusal{};
    PlayerShell().OpenLoadProgress(kPlainReadSteps);

    std::int16_t ref = 0;
    bool opened = false;
    // The way out for every failure. The progress window closes before the message appears, and
    // the file is closed only if the open succeeded.
    const auto fail = [&] {
        PlayerShell().CloseLoadProgress();
        if (opened) tbx::FSClose(ref);
        SetArrowCursor();
        ReportRefusal(spec);
        return false;
    };

    // The editing modes ask for write access first and fall back to reading only, so a locked file
    // can still be opened. The error reported is that of the second try.
    tbx::OSErr err = tbx::FSpOpenDF(spec, InEditingMode() ? tbx::fsRdWrPerm : tbx::fsRdPerm, &ref);
    if (err != tbx::noErr) err = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (err != tbx::noErr) {
        Refuse(Refusal::Kind::Unopenable, err);
        return fail();
    }
    opened = true;

    Step("Reading the file header.");
    err = ReadFileBlock(ref, TheScenario.Header.data(), static_cast<std::int32_t>(kPlainScenarioHeaderSize));
    if (err != tbx::noErr) {
        RefuseFileError(err);
        return fail();
    }
    if (!CheckHeaderQuietly()) return fail();
    const std::int16_t version = ScenarioFormatVersion();

    Step("Reading screen parameters.");
    // An override of -1 means none, and the header's screen is used. Others keep their low 16
    // bits, so -2 would become 65534.
    TheScenario.StartScreenId = static_cast<std::uint16_t>(StartScreenOverride != -1 ? StartScreenOverride & 0xFFFF
                                                                                     : HeaderWord(12));
    std::int16_t size[3];
    for (std::int16_t& v : size) {
        if ((err = ReadShort(ref, v)) != tbx::noErr) {
            RefuseFileError(err);
            return fail();
        }
    }
    // Width and height are checked before anything is stored, so a refused size does not reach the
    // scenario or the settings. The depth is not checked.
    if (!IsDocumentSizeSane(size[0], size[1])) {
        Refuse(Refusal::Kind::Damaged);
        return fail();
    }
    TheScenario.DocumentWidth = size[0];
    TheScenario.DocumentHeight = size[1];
    TheScenario.DocumentDepth = size[2];
    PlayerSettings.Set(settings::DocumentWidth, size[0]);
    PlayerSettings.Set(settings::DocumentHeight, size[1]);
    PlayerSettings.Set(settings::DocumentDepth, size[2]);

    if (!ReadLists(ref, version)) return fail();

    Step("Organize readed data.");
    // These versions have no folder list, so one folder is added and named from entry 4 of list
    // 23. With an empty list the index would be -1, and naming is skipped.
    if (version < 4003) {
        AddMediaFolder();
        const std::int16_t last = static_cast<std::int16_t>(MediaFolderListCount() - 1);
        if (last >= 0) MediaFolderListAt(last).SetName(GetMessageText(4, 23));
    }
    if (version >= 4005) PlayerShell().ReadWindowSkinSettings(ref, TheScenario.ByteOrderFlag);

    Step("Terminate .");
    bool editingStateRead = true;
    // The guides come before the editing state in the file, so this order must stay.
    if (PlayerMode != 1 && PlayerMode != 3) {
        if (version >= 5001) Authoring().ReadGuides(ref, TheScenario.ByteOrderFlag);
        if (version >= 6000 && TheScenario.ByteOrderFlag == 0) editingStateRead = ReadEditingState(ref);
    }
    // Stays true when the file holds no editing state, and the zoom is then the 1.0 set at the
    // start. If that state is cut short, this part is skipped but the read still counts as
    // successful.
    if (editingStateRead) {
        if (EditZoom == 0.0f) EditZoom = 1.0f;
        Authoring().ApplySceneDepth(0);
        PlayerShell().InvalidateSceneRect(tbx::Rect{-32768, -32768, 32767, 32767});
    }

    PlayerShell().CloseLoadProgress();
    tbx::FSClose(ref);
    SetArrowCursor();
    return true;
}

}  // namespace
}  // namespace plain_reader_impl

bool CheckScenarioHeader() { return plain_reader_impl::CheckHeader(); }

// Answers for the latest read or header check, until the next one clears the reason.
bool PlainReadRefusedForTheMode() {
    return plain_reader_impl::g_refusal.kind == plain_reader_impl::Refusal::Kind::WrongMode;
}

// Gives other callers the same test; they must have saved the rectangles before changing them.
void ValidateWindowRects(const std::array<Rect, kWindowRectCount>& before) {
    plain_reader_impl::PutBackUnusableRects(before);
}

bool ReadPlainScenario(tbx::FSSpec spec) { return plain_reader_impl::ReadScenarioFile(spec); }

}  // namespace lv6
