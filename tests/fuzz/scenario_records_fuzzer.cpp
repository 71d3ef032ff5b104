// Feeds outside bytes to the packed-block decoder, to every record reader
// of the scenario, from memory streams and from plain files, and to the
// packed scenario reader, then works on what was read (lookups, names,
// writing back, deleting and duplicating screens and commands, alias and
// group preparation, definitions, disposing). The first byte chooses what
// to feed:
//   0  a packed block, decoded and compared with the slot-by-slot reference
//   1  records from a memory stream (a kind byte before each record)
//   2  records from a plain file of a chosen format version
//   3  a packed scenario file as it stands
//   4  the decoded body of a packed scenario: packed here with a code of its
//      bytes and given a header, so the lists and records are reached
// Any difference from the reference aborts; the sanitizers catch the rest.
//
// With LV6_SCENARIO_DIGEST naming a file, each input run appends to it the
// results of the reads, the boxes shown, the seams called and the digest of
// the model after the reads and after the work on them: run over a corpus
// before and after a change of the model, the two files must be equal.
// LV6_SCENARIO_DIGEST_READS_ONLY=1 leaves the work out (it renames every
// object, which takes hours on the largest scenarios).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <span>
#include <vector>

#include "player/model/command_records.h"
#include "player/model/command_types.h"
#include "player/model/layers.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/memory_stream.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/packed_block.h"
#include "player/model/packed_reader.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/scripted_user.h"
#include "support/player/packed_block_encoder.h"
#include "support/player/packed_block_reference.h"
#include "support/player/scenario_digest.h"
#include "support/player/seam_recorder.h"

namespace {

using namespace lv6;

// The results of the reads of one input, for the digest.
std::string g_results;

void Note(const char* what, long result) {
    g_results += what;
    g_results += ' ';
    g_results += std::to_string(result);
    g_results += '\n';
}

void CheckBlock(const std::uint8_t* data, std::size_t size, std::int16_t flag) {
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    const bool ok = UnpackHuffmanBlock(data, size, out, outSize, flag);
    // The reference tries every slot bit by bit: keep it to small blocks.
    if (size > 1500) return;
    const lv6test::ReferenceResult expected = lv6test::ReferenceUnpack(data, size, flag);
    if (ok != expected.ok) {
        std::fprintf(stderr, "decoder says %d, reference says %d\n", ok, expected.ok);
        std::abort();
    }
    if (ok && (static_cast<std::size_t>(outSize) != expected.output.size() ||
               (outSize > 0 && std::memcmp(out.get(), expected.output.data(), expected.output.size()) != 0))) {
        std::fprintf(stderr, "decoder and reference disagree on the bytes\n");
        std::abort();
    }
}

// Works on whatever the readers left in the scenario; `beforeDispose` sees
// what the work left.
void UseScenario(void (*beforeDispose)()) {
    MemoryStream out;
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex && i < ObjectListCount(); ++i) {
        WriteObjectRecord(out, i);
        ObjectRecord& r = ObjectListAt(i);
        std::string name = r.Name();
        MakeUniqueObjectName(i, name);
        ObjectIdFromName(name);
        IsObjectOnScreen(i, r.OwnerId());
        if (!r.children.ids.empty()) ToggleObjectChild(i, r.children.ids[0]);
    }
    WriteScreenTable(out);
    WritePathTable(out);
    WriteAllMedia(out);
    WriteCommandTable(out);
    for (std::int16_t i = 0; i < ScriptListCount(); ++i) WriteScriptRecord(out, i);
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex && i < 8; ++i) {
        std::string file;
        std::string internet;
        SplitMediaLocation(MediaListAt(i).Location(), file, internet);
        ReplaceMediaInternetURL(i, "http://example.org/" + internet);
        GetMediaFileURL(i, file);
        FileURLToPath(file, internet);
        MediaIdFromName(MediaListAt(i).Name());
    }
    SelectedMediaIndex();
    CurrentMediaFolderIndex();
    for (std::int16_t i = 0; i <= TheScenario.LastCommandIndex && i < 64; ++i) {
        const CommandRecord& c = CommandListAt(i);
        CommandOwnerId(i);
        ResolveAliasCommand(i);
        if (c.Type() == kCommandDefineScript) ApplyScriptDefines(c.Id());
    }
    if (TheScenario.LastCommandIndex >= 0) {
        DuplicateCommandRecord(CommandListAt(0).Id());
        CopyObjectCommands(CommandListAt(0).OwnerId(), 999);
        AddCommandRecord(CommandListAt(0).Type(), true);
    }
    ExpandAliasCommands();
    FlattenCommandGroups();
    for (int n = 0; n < 4 && TheScenario.LastCommandIndex >= 0; ++n)
        DeleteCommandRecord(CommandListAt(static_cast<std::int16_t>(TheScenario.LastCommandIndex / 2)).Id());
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) WriteVariableRecord(out, i);
    for (std::int16_t i = 0; i <= TheScenario.StyleListLastIndex; ++i) WriteStyleToStream(out, i);
    FirstSelectedObjectOnScreen(0);
    if (TheScenario.LastScreenIndex >= 0) {
        const std::uint16_t first = ScreenListAt(0).Id();
        std::string name = ScreenListAt(0).Name();
        MakeUniqueScreenName(0, name);
        DuplicateScreenRecord(first, TheScenario.CurrentSequenceId);
        DeleteScreenRecord(first);
    }
    DeleteRuntimeScreens();
    if (TheScenario.LastObjectIndex >= 0) DeleteObjectRecord(ObjectListAt(0).Id(), false);
    // Read back what was written, in host order.
    TheScenario.ByteOrderFlag = 0;
    out.readPosition = 0;
    while (ReadObjectRecordFromStream(out) == 0 && TheScenario.LastObjectIndex < 200) {
    }
    if (beforeDispose) beforeDispose();
    DisposeScenario(true);
}

void ReadFromStream(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    TheScenario.ByteOrderFlag = data[0] & 1;
    MemoryStream stream;
    WriteMemoryStream(stream, static_cast<std::int32_t>(size - 1), data + 1);
    std::uint8_t kind = 0;
    for (int records = 0; records < 400 && ReadMemoryStream(stream, 1, &kind) == 0; ++records) {
        std::uint8_t failed = 0;
        switch (kind % 17) {
        case 0: failed = ReadObjectRecordFromStream(stream); break;
        case 1: failed = ReadScreenRecordFromStream(stream); break;
        case 2: failed = ReadSequenceRecordFromStream(stream); break;
        case 3: failed = ReadVariableRecordFromStream(stream); break;
        case 4: failed = ReadStringRecordFromStream(stream); break;
        case 5: failed = ReadPathRecordFromStream(stream); break;
        case 6: failed = ReadLayerRecordFromStream(stream); break;
        case 7: failed = ReadStyleFromStream(stream); break;
        case 8: failed = ReadObjectRecordAt(stream, static_cast<std::int16_t>(kind / 17)); break;
        case 9: failed = ReadScreenRecordAt(stream, static_cast<std::int16_t>(kind * 9)); break;
        case 10: {
            std::int16_t last = 0;
            if (ReadMemoryStream(stream, 2, &last) != 0) return;
            failed = ReadPathTable(stream, last);
            break;
        }
        case 11: {
            std::int16_t last = 0;
            if (ReadMemoryStream(stream, 2, &last) != 0) return;
            failed = ReadScreenTable(stream, last);
            break;
        }
        case 12: failed = ReadMediaFromStream(stream); break;
        case 13: failed = ReadCommandRecordFromStream(stream) == 0 ? 0 : 1; break;
        case 14: failed = ReadScriptRecordFromStream(stream); break;
        case 15: failed = ReadMediaFolderFromStream(stream); break;
        default: failed = ReadWindowSkinSettingsPacked(stream, TheScenario.ByteOrderFlag) ? 0 : 1; break;
        }
        Note("stream record", failed);
        if (failed) break;
    }
}

void ReadFromFile(const std::uint8_t* data, std::size_t size) {
    static const std::int16_t kVersions[8] = {300, 4004, 4005, 4500, 5000, 5003, 6000, 6005};
    if (size < 9) return;
    SetScenarioFormatVersion(kVersions[data[0] & 7]);
    TheScenario.ByteOrderFlag = (data[0] >> 3) & 1;
    // Eight kind bytes, then the file.
    const std::uint8_t* kinds = data + 1;
    static const std::string path = "/tmp/lv6-fuzz-records-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data + 9, 1, size - 9, f);
    std::fclose(f);
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return;
    std::int16_t ref = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref) != tbx::noErr) return;
    for (int round = 0; round < 8; ++round) {
        for (int k = 0; k < 8; ++k) {
            tbx::OSErr err = tbx::noErr;
            switch (kinds[k] % 13) {
            case 0: err = ReadObjectRecord(ref); break;
            case 1: err = ReadScreenRecord(ref); break;
            case 2: err = ReadSequenceRecord(ref); break;
            case 3: err = ReadVariableRecord(ref); break;
            case 4: err = ReadStringRecord(ref); break;
            case 5: err = ReadPathRecord(ref); break;
            case 6: err = ReadLayerRecord(ref); break;
            case 7: err = ReadStyleFromFile(ref); break;
            case 8: err = ReadMediaFromFile(ref); break;
            case 9: err = ReadCommandRecord(ref); break;
            case 10: err = ReadScriptRecord(ref); break;
            case 11: err = ReadMediaFolderFromFile(ref); break;
            default: err = ReadWindowSkinSettings(ref, TheScenario.ByteOrderFlag) ? tbx::noErr : tbx::eofErr; break;
            }
            Note("file record", err);
            if (err != tbx::noErr) {
                tbx::FSClose(ref);
                std::remove(path.c_str());
                return;
            }
        }
    }
    tbx::FSClose(ref);
    std::remove(path.c_str());
}

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/lv6-fuzz-packed-" + std::to_string(getpid()) + ".lvp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

void ReadPackedFile(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteScratchFile(data, size);
    if (path.empty()) return;
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) == tbx::noErr) Note("packed scenario", ReadPackedScenario(spec));
    std::remove(path.c_str());
}

// A header (byte order and version from the first byte), then the body
// packed with a code of its own bytes.
void ReadPackedBody(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const bool big = data[0] & 1;
    const std::int16_t version = static_cast<std::int16_t>(5999 + (data[0] >> 1) % 8);
    std::vector<std::uint8_t> file(36, 0);
    file[0] = big ? 2 : 1;
    file[2] = static_cast<std::uint8_t>(version);
    file[3] = static_cast<std::uint8_t>(version >> 8);
    file[32] = data[0] & 0x80 ? 1 : 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const std::vector<std::uint8_t> block = lv6test::EncodeBlock(lv6test::HuffmanTableFor(body), body, big);
    file.insert(file.end(), block.begin(), block.end());
    ReadPackedFile(file.data(), file.size());
}

FILE* DigestFile() {
    static FILE* file = [] {
        const char* path = std::getenv("LV6_SCENARIO_DIGEST");
        return path ? std::fopen(path, "ab") : nullptr;
    }();
    return file;
}

struct Digesting {
    lv6test::SeamRecorder seams;
};
Digesting* g_digesting = nullptr;
tbx::ScriptedUser* g_user = nullptr;

void WriteDigest(const char* when) {
    FILE* f = DigestFile();
    std::string text = std::string("-- ") + when + "\n" + g_results;
    g_results.clear();
    for (const tbx::MessageBoxRequest& box : g_user->boxes) text += "box " + box.text + "\n";
    g_user->boxes.clear();
    std::uint64_t h = lv6test::DigestBytes(nullptr, 0);
    for (const std::string& call : g_digesting->seams.calls) h = lv6test::DigestBytes(call.data(), call.size() + 1, h);
    text += "seam calls " + std::to_string(g_digesting->seams.calls.size()) + " " + std::to_string(h) + "\n";
    g_digesting->seams.Clear();
    text += lv6test::ScenarioDigest();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
}

void DigestAfterWork() { WriteDigest("after the work"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Boxes go to a user of this input alone (the default one keeps them
    // all).
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend userScope(user);
    g_user = &user;
    g_results.clear();
    std::unique_ptr<Digesting> digesting;
    if (DigestFile()) {
        digesting = std::make_unique<Digesting>();
        g_digesting = digesting.get();
        const std::uint64_t input = lv6test::DigestBytes(data, size);
        const std::string line = "== input " + std::to_string(size) + " " + std::to_string(input) + "\n";
        std::fwrite(line.data(), 1, line.size(), DigestFile());
    }
    const std::uint8_t mode = data[0] % 5;
    ++data;
    --size;
    if (mode == 0) {
        CheckBlock(data, size, size > 0 ? static_cast<std::int16_t>(data[size - 1] % 3) : 0);
        g_digesting = nullptr;
        return 0;
    }
    ResetScenarioState();
    PlayerMode = 1;
    NewScenario(false);
    switch (mode) {
    case 1: ReadFromStream(data, size); break;
    case 2: ReadFromFile(data, size); break;
    case 3: ReadPackedFile(data, size); break;
    default: ReadPackedBody(data, size); break;
    }
    if (digesting) WriteDigest("after the reads");
    static const bool readsOnly = std::getenv("LV6_SCENARIO_DIGEST_READS_ONLY") != nullptr;
    if (digesting && readsOnly) {
        DisposeScenario(true);
        g_digesting = nullptr;
        return 0;
    }
    UseScenario(digesting ? DigestAfterWork : nullptr);
    g_digesting = nullptr;
    return 0;
}
