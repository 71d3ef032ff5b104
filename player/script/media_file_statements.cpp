#include "player/script/media_file_statements.h"

#include <cstdint>
#include <string>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/screen_instances.h"
#include "player/script/command_args.h"
#include "player/script/statement_registry.h"
#include "player/script/system_variables.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace media_file_statements_impl {
namespace {

constexpr std::int16_t kNewCacheCode = 93;
constexpr std::int16_t kDisposeCacheCode = 94;
constexpr std::int16_t kUpdateCacheCode = 95;
constexpr std::int16_t kCopyCacheCode = 96;
constexpr std::int16_t kGetCacheInfoCode = 97;
constexpr std::int16_t kFillCacheCode = 100;
constexpr std::int16_t kUpdateMediaImageFromUrlCode = 103;
constexpr std::int16_t kDownloadMediaFileCode = 104;
constexpr std::int16_t kMediaToLocalDiskCode = 151;
constexpr std::int16_t kDeleteLocalMediaFileCode = 152;
constexpr std::int16_t kCopyFileCode = 158;

constexpr std::uint16_t kNoId = 65535;
// The downloader's answer while the script's transfer runs, and what the
// script reads then.
constexpr std::int16_t kDownloaderBusy = -1;
constexpr std::int16_t kUrlErrorBusy = 1;
constexpr std::size_t kLocalCopyNameLength = 40;
constexpr std::uint32_t kUnknownFileType = FourCharCode("????");

std::int16_t MediaIndexOfName(std::string_view name) {
    const std::int32_t id = LookupMediaIdByName(name);
    if (id < 0 || id >= kNoId) return -1;
    return LookupMediaIndex(static_cast<std::uint16_t>(id));
}

// The media of the name's string value; -1 when none, or when the value's
// evaluation failed (its error pending).
std::int16_t MediaIndexOfValue(const CommandArgs& args, std::int32_t k) {
    std::string name;
    if (!args.String(k, name)) return -1;
    return MediaIndexOfName(name);
}

void DownloadMediaFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string url;
    if (!args.String(2, url)) return;
    const std::int16_t mediaIndex = MediaIndexOfName(args.Text(1));
    if (mediaIndex < 0) return;
    // A server that refuses, or a reply cut short, is known only from a
    // later idle turn; the media's file keeps its bytes then.
    const std::int16_t result =
        DownloadUrlToFile(url, ResolvedMediaFile(mediaIndex), MediaListAt(mediaIndex).FileType(),
                          [](tbx::OSErr code) { URLError = code; });
    URLError = result == kDownloaderBusy ? kUrlErrorBusy : result;
}

void MediaToLocalDisk(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::string name;
    std::string folder;
    if (!args.String(1, name) || !args.String(2, folder)) return;
    const std::int16_t mediaIndex = MediaIndexOfName(name);
    if (mediaIndex < 0) return;

    // A folder already there is fine, and one that cannot be made shows
    // in the copy's result.
    tbx::FSSpec folderSpec;
    if (tbx::NativePathNameToFSSpec(folder, folderSpec) == tbx::fnfErr) tbx::FSpDirCreate(folderSpec);
    folder += '\\';

    tbx::FSSpec mediaFile;
    GetMediaFileSpec(mediaIndex, mediaFile);
    std::string fileName = tbx::SpecName(mediaFile);
    if (fileName.size() > kLocalCopyNameLength) fileName.resize(kLocalCopyNameLength);
    tbx::FSSpec destination;
    FileError = tbx::NativePathNameToFSSpec(folder + fileName, destination);

    MediaRecord& media = MediaListAt(mediaIndex);
    std::int16_t ref = 0;
    FileError = tbx::FSpOpenDF(destination, tbx::fsRdPerm, &ref);
    if (FileError == tbx::noErr) {
        // Copied before: the media only moves to the copy.
        FileError = tbx::FSClose(ref);
    } else {
        FileError = CopyLocalFile(ResolvedMediaFile(mediaIndex), destination, media.FileType());
        if (FileError != tbx::noErr) return;
    }
    SetMediaFileSpec(mediaIndex, destination);
    media.SetOwnsFileCopy(1);
}

void DeleteLocalMediaFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    const std::int16_t mediaIndex = MediaIndexOfValue(args, 1);
    if (mediaIndex < 0) return;
    MediaRecord& media = MediaListAt(mediaIndex);
    if (!media.OwnsFileCopy()) return;
    tbx::FSSpec file;
    GetMediaFileSpec(mediaIndex, file);
    FileError = tbx::FSpDelete(file);
    media.SetOwnsFileCopy(0);
}

std::uint32_t FileTypeOfText(const std::string& text) {
    // A shorter text is filled with blanks, as four-character codes are.
    char code[5] = "    ";
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) code[i] = text[i];
    return FourCharCode(code);
}

void CopyFile(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({2, 3})) return;
    std::string sourcePath;
    std::string destinationPath;
    if (!args.String(1, sourcePath) || !args.String(2, destinationPath)) return;
    std::uint32_t fileType = kUnknownFileType;
    if (args.Count() == 3 && !args.Text(3).empty()) {
        std::string type;
        if (!args.String(3, type)) return;
        fileType = FileTypeOfText(type);
    }
    tbx::FSSpec source;
    tbx::FSSpec destination;
    tbx::NativePathNameToFSSpec(sourcePath, source);
    tbx::NativePathNameToFSSpec(destinationPath, destination);
    FileError = CopyLocalFile(source, destination, fileType);
}

}  // namespace
}  // namespace media_file_statements_impl

void RegisterMediaFileStatements() {
    namespace impl = media_file_statements_impl;
    // The media cache of these keywords is not kept by this player: any
    // line of them, whatever its arguments, does nothing.
    for (const std::int16_t code : {impl::kNewCacheCode, impl::kDisposeCacheCode, impl::kUpdateCacheCode,
                                    impl::kCopyCacheCode, impl::kGetCacheInfoCode, impl::kFillCacheCode,
                                    impl::kUpdateMediaImageFromUrlCode}) {
        RegisterNoBodyStatement(code);
    }
    RegisterStatement(impl::kDownloadMediaFileCode, impl::DownloadMediaFile);
    RegisterStatement(impl::kMediaToLocalDiskCode, impl::MediaToLocalDisk);
    RegisterStatement(impl::kDeleteLocalMediaFileCode, impl::DeleteLocalMediaFile);
    RegisterStatement(impl::kCopyFileCode, impl::CopyFile);
}

}  // namespace lv6
