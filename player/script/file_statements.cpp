/*
 * Gives scripts their file commands: opening, closing, creating, deleting, typed reading and
 * writing, positioning and the choose dialogs. RegisterFileStatements ties statement codes to
 * handlers. A handler parses its arguments with CommandArgs, calls a primitive or a dialog, leaves
 * the outcome in the shared FileError and stores a result in a script variable only on success.
 * Primitives that take a reference number first look it up in the set that OpenPrimitive fills, so
 * a file has to be opened here before it can be read, written, moved in or closed.
 * CloseScriptFiles closes whatever scripts left open.
 */
#include "player/script/file_statements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "player/model/file_dialogs.h"
#include "player/model/variables.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"
#include "player/script/system_variables.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace file_statements_impl {
namespace {

using tbx::OSErr;

// These codes are the keys under which RegisterFileStatements installs the handlers. They are not
// contiguous (117 is skipped, and 122 is followed by 169), so each is spelled out.
constexpr std::int16_t kOpenFileCode = 107;
constexpr std::int16_t kCloseFileCode = 108;
constexpr std::int16_t kCreateFileCode = 109;
constexpr std::int16_t kDeleteFileCode = 110;
constexpr std::int16_t kWriteNumDataCode = 111;
constexpr std::int16_t kReadNumDataCode = 112;
constexpr std::int16_t kWriteStringDataCode = 113;
constexpr std::int16_t kReadStringDataCode = 114;
constexpr std::int16_t kChooseOpenFileCode = 115;
constexpr std::int16_t kChooseCreateFileCode = 116;
constexpr std::int16_t kReadByteDataCode = 118;
constexpr std::int16_t kWriteByteDataCode = 119;
constexpr std::int16_t kGetEndOfFileCode = 120;
constexpr std::int16_t kGetFilePosCode = 121;
constexpr std::int16_t kSetFilePosCode = 122;
constexpr std::int16_t kChooseFolderCode = 169;

// Both sizes are part of the layout of the files scripts write. Changing one would make existing
// files read back out of step.
constexpr std::int32_t kNumberSize = 8;
constexpr std::int32_t kRecordSize = 255;
// Shares FileError with the File Manager's results, so a script sees a cancelled file dialog as a
// nonzero code.
constexpr OSErr kCancelled = -1;

// The files scripts opened, by reference number. Other parts of the player
// open files through the same numbers; a script must not close or write
// theirs by guessing one.
std::set<std::int16_t>& ScriptFiles() {
    // One set serves the whole process and is built on first use. A number is in it from a
    // successful open until ClosePrimitive or CloseScriptFiles takes it out.
    static std::set<std::int16_t> files;
    return files;
}

bool IsScriptFile(std::int16_t ref) { return ScriptFiles().count(ref) != 0; }

// --- The file primitives: one File Manager operation each. ---

OSErr OpenPrimitive(const std::string& path, std::int16_t& ref) {
    tbx::FSSpec spec;
    const OSErr converted = tbx::NativePathNameToFSSpec(path, spec);
    if (converted != tbx::noErr) return converted;
    std::int16_t opened = 0;
    const OSErr err = tbx::FSpOpenDF(spec, tbx::fsCurPerm, &opened);
    if (err != tbx::noErr) return err;
    // Without this entry the other primitives would answer rfNumErr for the number just handed
    // out.
    ScriptFiles().insert(opened);
    ref = opened;
    return tbx::noErr;
}

OSErr ClosePrimitive(std::int16_t ref) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    // The number is forgotten before the close and whatever the close returns. The system may give
    // the same number to another part of the player later, and a stale entry would let a script
    // reach that file.
    ScriptFiles().erase(ref);
    return tbx::FSClose(ref);
}

// Only makes the file. It is not opened and gets no reference number, so a script has to open it
// before writing.
OSErr CreatePrimitive(const std::string& path) {
    tbx::FSSpec spec;
    const OSErr converted = tbx::NativePathNameToFSSpec(path, spec);
    // An existing file is left for the create to refuse (-48).
    if (converted != tbx::noErr && converted != tbx::fnfErr) return converted;
    // Creator, file type and script tag are all passed as zero.
    return tbx::FSpCreate(spec, 0, 0, 0);
}

// Unlike in CreatePrimitive, a missing file ends here with the conversion's error, as there is
// nothing to delete.
OSErr DeletePrimitive(const std::string& path) {
    tbx::FSSpec spec;
    const OSErr converted = tbx::NativePathNameToFSSpec(path, spec);
    if (converted != tbx::noErr) return converted;
    return tbx::FSpDelete(spec);
}

OSErr ReadBlock(std::int16_t ref, void* buffer, std::int32_t size) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    // FSRead takes the wanted count and overwrites it with the count it read. That count is
    // dropped, so a read cut short by the end of the file shows only as an error, possibly with
    // part of the buffer filled. Callers therefore use the buffer only after noErr.
    std::int32_t count = size;
    return tbx::FSRead(ref, &count, buffer);
}

OSErr WriteBlock(std::int16_t ref, const void* buffer, std::int32_t size) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    std::int32_t count = size;
    return tbx::FSWrite(ref, &count, buffer);
}

// Writes the bits of the double lowest byte first by shifting, so the file layout does not depend
// on the machine's byte order. For example 1.0, with bits 0x3FF0000000000000, is written as six
// zero bytes, then F0, 3F.
OSErr WriteNumber(std::int16_t ref, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[kNumberSize];
    for (int i = 0; i < kNumberSize; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return WriteBlock(ref, bytes, kNumberSize);
}

// Reverses WriteNumber's byte order. `value` is assigned only after all eight bytes were read.
OSErr ReadNumber(std::int16_t ref, double& value) {
    unsigned char bytes[kNumberSize] = {};
    const OSErr err = ReadBlock(ref, bytes, kNumberSize);
    if (err != tbx::noErr) return err;
    std::uint64_t bits = 0;
    for (int i = 0; i < kNumberSize; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof value);
    return tbx::noErr;
}

// Each text takes a fixed 255 bytes: a longer one is cut, a shorter one is padded with zeros.
// Records written in a row from position 0 thus start at 0, 255, 510 and so on, and a script can
// reach one by its number.
OSErr WriteRecord(std::int16_t ref, const std::string& text) {
    // The extra byte stays zero and is never written, so the buffer ends in a zero even when the
    // text fills the record.
    char record[kRecordSize + 1] = {};
    std::memcpy(record, text.data(), std::min<std::size_t>(text.size(), kRecordSize));
    return WriteBlock(ref, record, kRecordSize);
}

OSErr ReadRecord(std::int16_t ref, std::string& text) {
    char record[kRecordSize + 1] = {};
    const OSErr err = ReadBlock(ref, record, kRecordSize);
    if (err != tbx::noErr) return err;
    // The text ends at the first zero byte, which drops the padding. With no zero in the record
    // all 255 bytes are taken, so the length has to be bounded.
    text.assign(record, ::strnlen(record, kRecordSize));
    return tbx::noErr;
}

// Modulo 256 of the whole truncated value, not of its 32-bit clamp.
std::uint8_t ByteOf(double value) {
    const double truncated = std::trunc(value);
    // Infinities and NaN have no remainder to take, and converting them to an integer would be
    // undefined, so they become 0.
    if (!std::isfinite(truncated)) return 0;
    double rest = std::fmod(truncated, 256.0);
    // fmod keeps the sign of its first operand, so negative values are shifted into 0..255. Thus
    // -1 gives 255, while 300.7 is truncated to 300 and gives 44.
    if (rest < 0) rest += 256.0;
    return static_cast<std::uint8_t>(rest);
}

// A single byte also goes through the block functions, which keeps the check for a script's own
// file in one place.
OSErr WriteByte(std::int16_t ref, std::uint8_t byte) { return WriteBlock(ref, &byte, 1); }

OSErr ReadByte(std::int16_t ref, std::uint8_t& byte) { return ReadBlock(ref, &byte, 1); }

OSErr GetPosition(std::int16_t ref, std::int32_t& position) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    return tbx::GetFPos(ref, &position);
}

OSErr GetEndOfFile(std::int16_t ref, std::int32_t& size) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    return tbx::GetEOF(ref, &size);
}

// The position counts from the start of the file, so a value from GetPosition can be passed back
// to return to the same place.
OSErr SetPosition(std::int16_t ref, std::int32_t position) {
    if (!IsScriptFile(ref)) return tbx::rfNumErr;
    return tbx::SetFPos(ref, tbx::fsFromStart, position);
}

// --- The commands. ---

// A reference number: truncated toward zero, its low 16 bits.
bool RefArgument(const CommandArgs& args, std::int16_t& ref) {
    std::int32_t value = 0;
    if (!args.Truncated(1, value)) return false;
    // Keeping 16 bits means that 65537 comes out as 1. Whether the result is a script's file is
    // decided later, in the primitives.
    ref = Low16(value);
    return true;
}

void StoreNumber(std::int16_t variable, double value) { VariableListAt(variable).SetCurrentValue(value); }
void StoreText(std::int16_t variable, const std::string& text) { VariableListAt(variable).SetTextValue(text); }

void OpenFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string path;
    if (!args.String(1, path)) return;
    std::int16_t variable = -1;
    // The variable is resolved before the file is opened. In the other order a bad second argument
    // would leave a file open whose number the script never received.
    if (!args.Variable(2, variable)) return;
    std::int16_t ref = 0;
    FileError = OpenPrimitive(path, ref);
    if (FileError == tbx::noErr) StoreNumber(variable, ref);
}

void CloseFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t ref = 0;
    if (!RefArgument(args, ref)) return;
    FileError = ClosePrimitive(ref);
}

void CreateFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string path;
    if (!args.String(1, path)) return;
    FileError = CreatePrimitive(path);
}

void DeleteFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::string path;
    if (!args.String(1, path)) return;
    FileError = DeletePrimitive(path);
}

void WriteNumData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    double value = 0;
    if (!RefArgument(args, ref) || !args.Number(2, value)) return;
    FileError = WriteNumber(ref, value);
}

void ReadNumData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int16_t variable = -1;
    // Both arguments are checked before the read, because a read moves the file position. A bad
    // variable then costs the script no data.
    if (!RefArgument(args, ref) || !args.Variable(2, variable)) return;
    double value = 0;
    FileError = ReadNumber(ref, value);
    if (FileError == tbx::noErr) StoreNumber(variable, value);
}

void WriteStringData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::string text;
    if (!RefArgument(args, ref) || !args.String(2, text)) return;
    FileError = WriteRecord(ref, text);
}

void ReadStringData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int16_t variable = -1;
    if (!RefArgument(args, ref) || !args.Variable(2, variable)) return;
    std::string text;
    FileError = ReadRecord(ref, text);
    if (FileError == tbx::noErr) StoreText(variable, text);
}

void WriteByteData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    double value = 0;
    if (!RefArgument(args, ref) || !args.Number(2, value)) return;
    // Values outside 0..255 are not refused: ByteOf wraps them.
    FileError = WriteByte(ref, ByteOf(value));
}

void ReadByteData(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int16_t variable = -1;
    if (!RefArgument(args, ref) || !args.Variable(2, variable)) return;
    std::uint8_t byte = 0;
    FileError = ReadByte(ref, byte);
    if (FileError == tbx::noErr) StoreNumber(variable, byte);
}

void GetEndOfFileStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int16_t variable = -1;
    if (!RefArgument(args, ref) || !args.Variable(2, variable)) return;
    std::int32_t size = 0;
    FileError = GetEndOfFile(ref, size);
    if (FileError == tbx::noErr) StoreNumber(variable, size);
}

void GetFilePos(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int16_t variable = -1;
    if (!RefArgument(args, ref) || !args.Variable(2, variable)) return;
    std::int32_t position = 0;
    FileError = GetPosition(ref, position);
    if (FileError == tbx::noErr) StoreNumber(variable, position);
}

void SetFilePos(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t ref = 0;
    std::int32_t position = 0;
    if (!RefArgument(args, ref) || !args.Truncated(2, position)) return;
    FileError = SetPosition(ref, position);
}

// The chosen file's full path into the variable; a cancel keeps its text.
void StoreChosenFile(bool chosen, const tbx::FSSpec& spec, std::int16_t variable) {
    if (!chosen) {
        FileError = kCancelled;
        return;
    }
    std::string path;
    FileError = tbx::FSSpecToNativePathName(spec, path);
    if (FileError == tbx::noErr) StoreText(variable, path);
}

void ChooseOpenFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    tbx::FSSpec spec;
    const bool chosen = ChooseTextFile({}, spec);
    StoreChosenFile(chosen, spec, variable);
}

void ChooseCreateFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    tbx::FSSpec spec;
    const bool chosen = ChooseSaveFile({}, spec, "");
    StoreChosenFile(chosen, spec, variable);
}

void ChooseFolderStatement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int16_t variable = -1;
    if (!args.Variable(1, variable)) return;
    std::string path;
    const bool chosen = ChooseFolder(path);
    // The folder dialog answers whether one was chosen, not a result code.
    FileError = chosen ? 1 : 0;
    if (chosen) StoreText(variable, path);
}

}  // namespace
}  // namespace file_statements_impl

void CloseScriptFiles() {
    namespace impl = file_statements_impl;
    // Closes directly, as ClosePrimitive would erase from the set while this loop walks it.
    // Results are ignored and FileError keeps its value.
    for (const std::int16_t ref : impl::ScriptFiles()) tbx::FSClose(ref);
    // Emptying the set makes numbers still held in script variables invalid, so they are answered
    // with rfNumErr until an open hands them out again.
    impl::ScriptFiles().clear();
}

// A new command needs a code above, a handler taking the argument text and a line here; without
// that line its handler is never registered.
void RegisterFileStatements() {
    namespace impl = file_statements_impl;
    RegisterStatement(impl::kOpenFileCode, impl::OpenFile);
    RegisterStatement(impl::kCloseFileCode, impl::CloseFile);
    RegisterStatement(impl::kCreateFileCode, impl::CreateFile);
    RegisterStatement(impl::kDeleteFileCode, impl::DeleteFile);
    RegisterStatement(impl::kWriteNumDataCode, impl::WriteNumData);
    RegisterStatement(impl::kReadNumDataCode, impl::ReadNumData);
    RegisterStatement(impl::kWriteStringDataCode, impl::WriteStringData);
    RegisterStatement(impl::kReadStringDataCode, impl::ReadStringData);
    RegisterStatement(impl::kChooseOpenFileCode, impl::ChooseOpenFile);
    RegisterStatement(impl::kChooseCreateFileCode, impl::ChooseCreateFile);
    RegisterStatement(impl::kReadByteDataCode, impl::ReadByteData);
    RegisterStatement(impl::kWriteByteDataCode, impl::WriteByteData);
    RegisterStatement(impl::kGetEndOfFileCode, impl::GetEndOfFileStatement);
    RegisterStatement(impl::kGetFilePosCode, impl::GetFilePos);
    RegisterStatement(impl::kSetFilePosCode, impl::SetFilePos);
    RegisterStatement(impl::kChooseFolderCode, impl::ChooseFolderStatement);
}

}  // namespace lv6
