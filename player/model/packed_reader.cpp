#include "player/model/packed_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "player/model/command_records.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/memory_stream.h"
#include "player/model/message_boxes.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/packed_block.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_ops.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace {

constexpr std::size_t kMaxFilePathLength = 511;

bool ShowsProgress() { return PlayerMode != 0 && PlayerMode != 2; }

std::uint16_t HeaderWord(std::size_t at) {
    return static_cast<std::uint16_t>(TheScenario.Header[at] | (TheScenario.Header[at + 1] << 8));
}

// The stream readers of the twelve lists, in file order: each reads a
// given number of records, as many calls of the list's one-record reader
// would, and fails with the first record that fails.
using ListReader = std::uint8_t (*)(MemoryStream&, std::int32_t);

template <std::uint8_t (*ReadOne)(MemoryStream&)>
std::uint8_t ReadEach(MemoryStream& stream, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        if (ReadOne(stream) != 0) return 1;
    return 0;
}

const ListReader kListReaders[12] = {
    ReadEach<ReadMediaFromStream>,          ReadVariableRecordsFromStream, ReadStylesFromStream,
    ReadCommandRecordsFromStream,           ReadObjectRecordsFromStream,   ReadScreenRecordsFromStream,
    ReadEach<ReadSequenceRecordFromStream>, ReadPathRecordsFromStream,     ReadStringRecordsFromStream,
    ReadScriptRecordsFromStream,            ReadMediaFoldersFromStream,    ReadLayerRecordsFromStream,
};

bool ReadShort(MemoryStream& stream, std::int16_t& value) {
    std::uint8_t b[2];
    if (ReadMemoryStream(stream, 2, b) != 0) return false;
    value = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    SwapFileShort(&value);
    return true;
}

// What follows the header: the document size, the lists and the skin.
// False when the decoded data ends early, the document is of no sane size,
// a record cannot be read or a text of one has no terminator.
bool ReadBody(MemoryStream& stream) {
    StepReadProgress();
    std::int16_t size[3];
    for (std::int16_t& v : size) {
        if (!ReadShort(stream, v)) return false;
    }
    if (!IsDocumentSizeSane(size[0], size[1])) return false;
    TheScenario.DocumentWidth = size[0];
    TheScenario.DocumentHeight = size[1];
    TheScenario.DocumentDepth = size[2];
    PlayerSettings.Set(settings::DocumentWidth, size[0]);
    PlayerSettings.Set(settings::DocumentHeight, size[1]);
    PlayerSettings.Set(settings::DocumentDepth, size[2]);

    const std::uint32_t unterminatedBefore = UnterminatedTextCount;
    for (const ListReader read : kListReaders) {
        StepReadProgress();
        std::int16_t last = -1;
        if (!ReadShort(stream, last)) return false;
        // A list cannot hold more than a 16-bit last index says; its reader
        // refuses a record past the list's own capacity.
        if (read(stream, static_cast<std::int32_t>(last) + 1) != 0) return false;
    }
    // A name or text that fills its field with no terminator is of no
    // layout: which of its bytes the writer meant is not known.
    if (UnterminatedTextCount != unterminatedBefore) return false;
    StepReadProgress();
    PlayerShell().ReadWindowSkinSettingsPacked(stream, TheScenario.ByteOrderFlag);
    return true;
}

// Entries of list 7003 beyond the file-system codes'.
constexpr std::int16_t kDamagedEntry = 12;
constexpr std::int16_t kNotAScenarioEntry = 13;
constexpr std::int16_t kFolderEntry = 14;
constexpr std::int16_t kPermissionEntry = 15;
// "^0" cannot be opened: the first line of every message naming a file.
constexpr std::int16_t kCannotOpenEntry = 20;

std::int16_t FileErrorEntry(std::int16_t code) {
    switch (code) {
    case tbx::dskFulErr: return 2;
    case tbx::nsvErr: return 3;
    case tbx::bdNamErr: return 4;
    case tbx::fnOpnErr: return 5;
    case tbx::eofErr: return 6;
    case tbx::mFulErr:
    case tbx::memFullErr: return 7;
    case tbx::fnfErr:
    case tbx::dirNFErr: return 8;
    case tbx::fLckdErr: return 9;
    case tbx::vLckdErr: return 10;
    case tbx::fBsyErr: return 11;
    case tbx::permErr: return kPermissionEntry;
    default: return 1;
    }
}

std::string FileErrorText(std::int16_t code) {
    const std::int16_t entry = FileErrorEntry(code);
    std::string text = GetMessageText(entry, 7003);
    // A table without the entry still says something.
    if (entry == 1 || text.empty()) text = GetMessageText(1, 7003) + std::to_string(code);
    return text;
}

// The failures of a read before the body decodes: where it stopped.
enum class Refusal { None, Reported, NotAScenario, Damaged };

}  // namespace

std::string CannotOpenLine(std::string_view fileName) {
    std::string line = GetMessageText(kCannotOpenEntry, 7003);
    if (line.empty()) return "\"" + std::string(fileName) + "\"";
    ReplaceAllSubstrings(line, "^0", fileName);
    return line;
}

void ReportScenarioProblem(std::string_view fileName, std::string_view reason) {
    ShowErrorBox(CannotOpenLine(fileName) + "\n" + std::string(reason));
}

void ReportFileError(std::int16_t code, std::string_view fileName) {
    ReportScenarioProblem(fileName, FileErrorText(code));
}

void ReportOtherVersion(std::string_view fileName, std::int16_t entry) {
    const std::string reason = GetMessageText(entry, 7000);
    if (fileName.empty()) {
        ShowErrorBox(reason);
    } else {
        ReportScenarioProblem(fileName, reason);
    }
}

void ReportDamagedScenario(std::string_view fileName) {
    ReportScenarioProblem(fileName, GetMessageText(kDamagedEntry, 7003));
}

void ReportNotAScenario(std::string_view fileName) {
    ReportScenarioProblem(fileName, GetMessageText(kNotAScenarioEntry, 7003));
}

void ReportUnopenableFile(const tbx::FSSpec& spec, std::int16_t code) {
    if (code == tbx::permErr && tbx::FSpIsFolder(spec)) {
        ReportScenarioProblem(SpecName(spec), GetMessageText(kFolderEntry, 7003));
        return;
    }
    ReportFileError(code, SpecName(spec));
}

void SwapFileShort(std::int16_t* value) {
    if (TheScenario.ByteOrderFlag != 1 && TheScenario.ByteOrderFlag != 2) return;
    const auto u = static_cast<std::uint16_t>(*value);
    *value = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

void ReportFileError(std::int16_t code) { ShowErrorBox(FileErrorText(code)); }

bool ApplyPackedHeader(std::string_view fileName, bool bodyLooksPacked) {
    const auto& h = TheScenario.Header;
    PlayerSettings.Set(settings::FramedWindow, h[9]);
    PlayerSettings.Set(settings::WindowColor, RGBColor{HeaderWord(14), HeaderWord(16), HeaderWord(18)});
    PlayerSettings.Set(settings::EscapeQuits, h[31]);
    PlayerSettings.Set(settings::ProgressStyle, static_cast<std::int16_t>(static_cast<std::int8_t>(h[33])));
    PlayerSettings.Set(settings::PackedMediaPictures, h[34]);
    if (h[32] != 0) BeginReadProgress();
    const std::int16_t version = ScenarioFormatVersion();
    if (version >= kFirstPackedVersion && version <= kLastPackedVersion) {
        TheScenario.ByteOrderFlag = HeaderWord(0) == 2 ? 1 : 0;
        return true;
    }
    // Any bytes have a "version": only one followed by a packed body is a
    // scenario of another version.
    if (!fileName.empty() && !bodyLooksPacked) {
        ReportNotAScenario(fileName);
    } else {
        ReportOtherVersion(fileName, version > kLastPackedVersion ? 17 : 16);
    }
    return false;
}

void BeginReadProgress() {
    if (!ShowsProgress()) return;
    PlayerSettings.Set(settings::ProgressCounter, std::int16_t{0});
    PlayerShell().ShowProgressWindow();
}

void StepReadProgress() {
    if (!ShowsProgress()) return;
    PlayerSettings.Set(settings::ProgressCounter,
                       static_cast<std::int16_t>(PlayerSettings.Get(settings::ProgressCounter) + 1));
    PlayerShell().DrawProgressWindow();
}

void EndReadProgress() {
    if (!ShowsProgress()) return;
    PlayerSettings.Set(settings::ProgressCounter, std::int16_t{0});
    PlayerShell().DestroyProgressWindow();
    PlayerShell().ReleaseProgressPictures();
}

bool ReadPackedScenario(tbx::FSSpec spec) {
    SetWaitCursor();
    EditZoom = 1.0f;
    std::string path;
    FileSpecToPath(path, spec);
    if (path.size() > kMaxFilePathLength) path.resize(kMaxFilePathLength);
    TheScenario.FilePath = path;
    const std::string name = SpecName(spec);

    std::int16_t ref = 0;
    tbx::OSErr err = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (err != tbx::noErr) {
        ReportUnopenableFile(spec, err);
        return false;
    }
    std::uint8_t header[kScenarioHeaderSize];
    err = ReadFileBlock(ref, header, static_cast<std::int32_t>(kScenarioHeaderSize));
    if (err != tbx::noErr) {
        ReportFileError(err, name);
        tbx::FSClose(ref);
        return false;
    }
    std::memcpy(TheScenario.Header.data(), header, kScenarioHeaderSize);

    // The block header is read and checked before the block: a size field
    // that no block of this file can hold is refused before anything is
    // taken for it, and it tells a scenario of another version from bytes
    // that are no scenario at all.
    const std::int32_t bodySize = FileBytesLeft(ref);
    std::uint8_t blockHeader[kPackedBlockHeaderSize] = {};
    PackedBlockHeader block;
    bool blockFits = false;
    if (bodySize >= static_cast<std::int32_t>(kPackedBlockHeaderSize)) {
        err = ReadFileBlock(ref, blockHeader, static_cast<std::int32_t>(kPackedBlockHeaderSize));
        if (err != tbx::noErr) {
            ReportFileError(err, name);
            tbx::FSClose(ref);
            return false;
        }
        const std::int16_t flag = HeaderWord(0) == 2 ? 1 : 0;
        blockFits = ReadPackedBlockHeader(blockHeader, static_cast<std::uint64_t>(bodySize), flag, block);
    }
    if (!ApplyPackedHeader(name, blockFits)) {
        tbx::FSClose(ref);
        EndReadProgress();
        return false;
    }

    StepReadProgress();
    const std::int16_t headerStart = static_cast<std::int16_t>(HeaderWord(12));
    TheScenario.StartScreenId =
        static_cast<std::uint16_t>(StartScreenOverride != -1 ? StartScreenOverride & 0xFFFF : headerStart);

    bool decoded = false;
    bool reported = false;
    MemoryStream stream;
    if (blockFits) {
        // Freed once decoded, before the lists take their memory.
        const auto used = static_cast<std::size_t>(PackedBlockBytesUsed(block, static_cast<std::uint64_t>(bodySize)));
        std::unique_ptr<std::uint8_t[]> body(new (std::nothrow) std::uint8_t[used]);
        if (!body) {
            err = tbx::mFulErr;
        } else {
            std::memcpy(body.get(), blockHeader, kPackedBlockHeaderSize);
            err = ReadFileBlock(ref, body.get() + kPackedBlockHeaderSize,
                                static_cast<std::int32_t>(used - kPackedBlockHeaderSize));
        }
        if (err != tbx::noErr) {
            ReportFileError(err, name);
            reported = true;
        } else {
            StepReadProgress();
            decoded = UnpackHuffmanBlockToStream(body.get(), used, stream, TheScenario.ByteOrderFlag);
        }
    }
    const bool ok = decoded && ReadBody(stream);
    tbx::FSClose(ref);
    SetArrowCursor();
    StepReadProgress();
    EndReadProgress();
    ResetMemoryStream(stream);
    // A body that does not decode, or decodes to lists that cannot be read.
    if (!ok && !reported) ReportDamagedScenario(name);
    return ok;
}

}  // namespace lv6
