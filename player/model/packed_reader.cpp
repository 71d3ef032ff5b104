#include "player/model/packed_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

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
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/user.h"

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

// What follows the header: the document size, the lists and the skin. A
// failure is reported here (the decoded data ended too early).
bool ReadBody(MemoryStream& stream) {
    StepReadProgress();
    std::int16_t size[3];
    for (std::int16_t& v : size) {
        if (!ReadShort(stream, v)) {
            ReportFileError(1);
            return false;
        }
    }
    TheScenario.DocumentWidth = size[0];
    TheScenario.DocumentHeight = size[1];
    TheScenario.DocumentDepth = size[2];
    PlayerSettings.Set(settings::DocumentWidth, size[0]);
    PlayerSettings.Set(settings::DocumentHeight, size[1]);
    PlayerSettings.Set(settings::DocumentDepth, size[2]);

    for (const ListReader read : kListReaders) {
        StepReadProgress();
        std::int16_t last = -1;
        if (!ReadShort(stream, last)) {
            ReportFileError(1);
            return false;
        }
        // A list cannot hold more than a 16-bit last index says; its reader
        // refuses a record past the list's own capacity.
        if (read(stream, static_cast<std::int32_t>(last) + 1) != 0) {
            ReportFileError(1);
            return false;
        }
    }
    StepReadProgress();
    PlayerShell().ReadWindowSkinSettingsPacked(stream, TheScenario.ByteOrderFlag);
    return true;
}

}  // namespace

void SwapFileShort(std::int16_t* value) {
    if (TheScenario.ByteOrderFlag != 1 && TheScenario.ByteOrderFlag != 2) return;
    const auto u = static_cast<std::uint16_t>(*value);
    *value = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
}

void ReportFileError(std::int16_t code) {
    std::int16_t entry;
    switch (code) {
    case tbx::dskFulErr: entry = 2; break;
    case tbx::nsvErr: entry = 3; break;
    case tbx::bdNamErr: entry = 4; break;
    case tbx::fnOpnErr: entry = 5; break;
    case tbx::eofErr: entry = 6; break;
    case tbx::mFulErr: entry = 7; break;
    case tbx::fnfErr: entry = 8; break;
    case tbx::fLckdErr: entry = 9; break;
    case tbx::vLckdErr: entry = 10; break;
    case tbx::fBsyErr: entry = 11; break;
    default: entry = 1; break;
    }
    tbx::MessageBoxRequest box;
    box.text = GetMessageText(entry, 7003);
    if (entry == 1) box.text += std::to_string(code);
    box.caption = "Error";
    box.buttons = tbx::MessageButtons::Ok;
    box.icon = tbx::MessageIcon::Warning;
    tbx::User().ShowMessageBox(box);
}

bool ApplyPackedHeader() {
    const auto& h = TheScenario.Header;
    PlayerSettings.Set(settings::FramedWindow, h[9]);
    PlayerSettings.Set(settings::WindowColor, RGBColor{HeaderWord(14), HeaderWord(16), HeaderWord(18)});
    PlayerSettings.Set(settings::EscapeQuits, h[31]);
    PlayerSettings.Set(settings::ProgressStyle, static_cast<std::int16_t>(static_cast<std::int8_t>(h[33])));
    PlayerSettings.Set(settings::PackedMediaPictures, h[34]);
    if (h[32] != 0) BeginReadProgress();
    const std::int16_t version = ScenarioFormatVersion();
    if (version > kLastPackedVersion) {
        ShowMessage(17);
        return false;
    }
    if (version < kFirstPackedVersion) {
        ShowMessage(16);
        return false;
    }
    TheScenario.ByteOrderFlag = HeaderWord(0) == 2 ? 1 : 0;
    return true;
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

    std::int16_t ref = 0;
    tbx::OSErr err = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
    if (err != tbx::noErr) {
        ReportFileError(err);
        return false;
    }
    std::uint8_t header[kScenarioHeaderSize];
    err = ReadFileBlock(ref, header, static_cast<std::int32_t>(kScenarioHeaderSize));
    if (err != tbx::noErr) {
        ReportFileError(err);
        tbx::FSClose(ref);
        return false;
    }
    std::memcpy(TheScenario.Header.data(), header, kScenarioHeaderSize);
    if (!ApplyPackedHeader()) {
        tbx::FSClose(ref);
        EndReadProgress();
        return false;
    }

    StepReadProgress();
    const std::int16_t headerStart = static_cast<std::int16_t>(HeaderWord(12));
    TheScenario.StartScreenId =
        static_cast<std::uint16_t>(StartScreenOverride != -1 ? StartScreenOverride & 0xFFFF : headerStart);

    bool decoded = false;
    MemoryStream stream;
    {
        // Freed once decoded, before the lists take their memory.
        const auto size = static_cast<std::size_t>(FileBytesLeft(ref));
        const auto body = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        err = ReadFileBlock(ref, body.get(), static_cast<std::int32_t>(size));
        if (err != tbx::noErr) {
            ReportFileError(err);
        } else {
            StepReadProgress();
            // A body that does not decode (one shorter than the block
            // header included) ends the reading without a message.
            decoded = UnpackHuffmanBlockToStream(body.get(), size, stream, TheScenario.ByteOrderFlag);
        }
    }
    const bool ok = decoded && ReadBody(stream);
    tbx::FSClose(ref);
    SetArrowCursor();
    StepReadProgress();
    EndReadProgress();
    ResetMemoryStream(stream);
    return ok;
}

}  // namespace lv6
