/*
 * Keeps a media's file URL and Internet URL in one location text and converts between that text,
 * paths and file specs. Reading splits the record's location, turns the file part into a path and
 * the path into a file spec; storing goes the other way and writes both parts again, so that
 * changing one keeps the other. Adding a media builds on this: it first looks for an entry with
 * the same file name and kind, and otherwise fills a new record at the end of the table. Two
 * separate lookups translate between file types and extensions.
 */
#include "player/model/media_files.h"

#include <algorithm>
#include <array>
#include <utility>

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace {

void GetParts(std::int16_t index, std::string& filePart, std::string& internetPart) {
    SplitMediaLocation(MediaListAt(index).Location(), filePart, internetPart);
}

// The separator is written even when a part is empty: file part "a" without an Internet part is
// stored as "a###", which splits back into the same two parts.
void StoreParts(std::int16_t index, std::string_view filePart, std::string_view internetPart) {
    std::string joined;
    JoinMediaLocation(joined, filePart, internetPart);
    MediaListAt(index).SetLocation(joined);
}

// This is no exact mirror of FileTypeFromExtension: WEWE gives ".txt" here, while ".txt" is read
// there as TEXT.
const std::array<std::pair<std::uint32_t, const char*>, 16> kExtensions = {{
    {FourCharCode("AIFF"), ".aif"},
    {FourCharCode("BTON"), ".tsn"},
    {FourCharCode("EFFE"), ".tse"},
    {FourCharCode("GIFf"), ".gif"},
    {FourCharCode("HTML"), ".htm"},
    {FourCharCode("Midi"), ".mid"},
    {FourCharCode("MooV"), ".mov"},
    {FourCharCode("Mp3 "), ".mp3"},
    {FourCharCode("PNGf"), ".png"},
    {FourCharCode("POTA"), ".tpo"},
    {FourCharCode("LSPR"), ".tsp"},
    {FourCharCode("SLID"), ".tsl"},
    {FourCharCode("TEXT"), ".rtf"},
    {FourCharCode("WAVE"), ".wav"},
    {FourCharCode("WEWE"), ".txt"},
    {FourCharCode("PICT"), ".img"},
}};

bool IsAny(std::string_view extension, std::initializer_list<const char*> choices) {
    for (const char* c : choices)
        if (EqualTextNoCase(extension, c)) return true;
    return false;
}

// The name a new media takes from its file's full path.
std::string MediaNameOfPath(std::string_view path, std::uint16_t kind) {
    const std::size_t at = path.find_last_of(":\\/");
    std::string name(at == std::string_view::npos ? path : path.substr(at + 1));
    // Documents skip this cut, so their extension stays in the name and its point is replaced
    // further down: "plan.doc" becomes "plan_doc".
    if (kind != kMediaDocument) CutAtFirstPoint(name);
    // Sanitizing swaps characters one for one, so the name still has at most 31 characters
    // afterwards.
    if (name.size() > 31) name.resize(31);
    SanitizeMediaName(name);
    return name;
}

}  // namespace

void SplitMediaLocation(std::string_view text, std::string& filePart, std::string& internetPart) {
    // Both outputs are cleared before the text is read, so the text must not be a view into either
    // of them.
    filePart.clear();
    internetPart.clear();
    if (text.empty()) return;
    // Later separators stay in the Internet part: "a###b###c" gives "a" and "b###c".
    const std::size_t at = text.find(kLocationSeparator);
    if (at == std::string_view::npos) {
        filePart = std::string(text);
        return;
    }
    filePart = std::string(text.substr(0, at));
    internetPart = std::string(text.substr(at + kLocationSeparator.size()));
}

void JoinMediaLocation(std::string& out, std::string_view filePart, std::string_view internetPart) {
    // The output is overwritten before the Internet part is added, so that part must not be a view
    // into it.
    out = std::string(filePart);
    out += kLocationSeparator;
    out += internetPart;
}

void PathToFileURL(std::string_view path, std::string& out) {
    out = "file:///";
    out += path;
    std::replace(out.begin() + 8, out.end(), '\\', '/');
}

void FileURLToPath(std::string_view url, std::string& out) {
    // The scheme is taken on trust, but a text too short to hold it gives
    // no path rather than a cut past its end.
    if (url.size() < 8) {
        out.clear();
        return;
    }
    out = std::string(url.substr(8));
    std::replace(out.begin(), out.end(), '/', '\\');
}

void GetMediaFilePath(std::int16_t index, std::string& path) {
    std::string filePart;
    std::string internetPart;
    GetParts(index, filePart, internetPart);
    FileURLToPath(filePart, path);
}

void GetMediaFileSpec(std::int16_t index, tbx::FSSpec& spec) {
    // Without a media block the caller's spec and LastOSError both stay as they were.
    if (!HasMediaBlock()) return;
    spec = tbx::FSSpec();
    LastOSError = 0;
    std::string path;
    GetMediaFilePath(index, path);
    // A location with no file part, or with the bare scheme, gives an empty path, and the spec
    // stays empty.
    if (!path.empty()) PathToFileSpec(path, spec);
}

void SetMediaFileSpec(std::int16_t index, const tbx::FSSpec& spec) {
    std::string path;
    LastOSError = FileSpecToPath(path, spec);
    std::string url;
    PathToFileURL(path, url);
    std::string filePart;
    std::string internetPart;
    // The old parts are read just to carry the Internet part over; the old file part is dropped.
    GetParts(index, filePart, internetPart);
    StoreParts(index, url, internetPart);
}

void GetMediaFileName(std::int16_t index, std::string& out) {
    tbx::FSSpec spec;
    GetMediaFileSpec(index, spec);
    out = tbx::SpecName(spec);
    if (out.size() > kMediaFileNameLength) out.resize(kMediaFileNameLength);
}

void GetMediaFileURL(std::int16_t index, std::string& out) {
    if (PlayerSettings.Get(settings::ShortMediaNames) != 0) {
        std::string name;
        GetMediaFileName(index, name);
        out = "..." + name;
        return;
    }
    std::string internetPart;
    GetParts(index, out, internetPart);
}

void ReplaceMediaFileURL(std::int16_t index, std::string_view text) {
    std::string filePart;
    std::string internetPart;
    GetParts(index, filePart, internetPart);
    StoreParts(index, text, internetPart);
}

void GetMediaInternetURL(std::int16_t index, std::string& out) {
    std::string filePart;
    GetParts(index, filePart, out);
}

void ReplaceMediaInternetURL(std::int16_t index, std::string_view text) {
    std::string filePart;
    std::string internetPart;
    GetParts(index, filePart, internetPart);
    StoreParts(index, filePart, text);
}

std::int16_t AddMediaFromFile(tbx::FSSpec spec, std::uint16_t kind, std::uint32_t fileType, std::uint8_t quick) {
    // LastMediaIndex is the last entry in use, negative when there is none, so the table is full
    // once it reaches kMediaTableSize - 1.
    if (!HasMediaBlock() || TheScenario.LastMediaIndex >= kMediaTableSize - 1) return -1;

    std::string wanted = tbx::SpecName(spec);
    // The name is cut to the length GetMediaFileName uses, or a longer name would never match its
    // own entry. Two names that agree in their first 39 characters count as the same.
    if (wanted.size() > kMediaFileNameLength) wanted.resize(kMediaFileNameLength);
    for (std::int32_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        std::string name;
        GetMediaFileName(index, name);
        if (name.empty()) {
            std::string url;
            GetMediaFileURL(index, url);
            const std::size_t at = url.find(wanted);
            if (at != std::string::npos) name = url.substr(at);
        }
        if (EqualTextNoCase(name, wanted) && MediaListAt(index).Kind() == kind) {
            // The entry found keeps its id, name and settings; the file type passed in is not used
            // for it.
            SetMediaFileSpec(index, spec);
            return index;
        }
    }

    const std::uint16_t id = FirstFreeMediaId();
    const auto index = static_cast<std::int16_t>(TheScenario.LastMediaIndex < 0 ? 0 : TheScenario.LastMediaIndex + 1);
    TheScenario.LastMediaIndex = index;
    MediaRecord& r = MediaListAt(index);
    r.Clear();
    r.SetId(id);
    r.SetEditorFlag(0);
    r.SetKeepExternal(0);
    // These stay at -1 unless the kind gives the media a value or a range further down.
    r.SetMinValue(-1);
    r.SetValue(-1);
    r.SetMaxValue(-1);
    r.SetVariableId(-1);
    // This comes after Clear because it keeps whatever Internet part the record holds, and a slot
    // used before could still have one.
    SetMediaFileSpec(index, spec);

    std::string path;
    FileSpecToPath(path, spec);
    r.SetName(MediaNameOfPath(path, kind));
    r.SetKind(kind);
    r.SetFileType(fileType);
    if (!quick) {
        std::int16_t ref = 0;
        std::int32_t length = 0;
        LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &ref);
        if (LastOSError == tbx::noErr) {
            LastOSError = tbx::GetEOF(ref, &length);
            const tbx::OSErr closed = tbx::FSClose(ref);
            // A close error counts only when reading the length went well, so the first failure is
            // the one kept.
            if (LastOSError == tbx::noErr) LastOSError = closed;
        }
        // Whole kilobytes, rounded down and held to what 16 bits can take: 1500000 bytes give
        // 1464, 1023 bytes give 0, and 64 MB or more give 65535. A file that did not open counts
        // as 0.
        r.SetFileSizeK(static_cast<std::uint16_t>(std::min<std::int32_t>(std::max(length, 0) / 1024, 65535)));
    }
    r.SetCheckMode(0);
    r.SetDirectToScreen(0);
    r.SetController(0);
    if (kind == kMediaText || kind == kMediaHtml) {
        r.SetController(1);
        r.SetValue(1);
    }
    if (!quick) {
        Rect bounds = r.NaturalBounds();
        // GetMediaNaturalBounds in media_kinds.cpp goes by the record's kind and file and may set
        // DirectToScreen for a movie, so a call that ends there needs both stored and that flag
        // reset beforehand.
        ModelLists().GetMediaNaturalBounds(index, bounds);
        r.SetNaturalBounds(bounds);
    }
    r.SetOwnsFileCopy(0);
    r.SetStreaming(0);
    r.SetForceReload(0);
    r.SetCacheDelay(0);
    r.SetStartupDownload(0);
    if (kind == kMediaSlider) {
        r.SetMinValue(0);
        r.SetValue(50);
        r.SetMaxValue(100);
        r.SetVariableId(-1);
        r.SetCheckMode(1);
    } else if (kind == kMediaDial) {
        r.SetMinValue(0);
        r.SetValue(90);
        r.SetMaxValue(360);
        r.SetVariableId(-1);
    }
    if (kind == kMediaEffect || kind == kMediaText || kind == kMediaHtml || kind == kMediaDocument) r.SetStartupDownload(1);
    if (kind == kMediaMovie) r.SetStreaming(1);
    r.SetUseAlpha(0);
    if (!quick) r.SetFolderIndex(static_cast<std::uint16_t>(CurrentMediaFolderIndex()));
    r.SetByte330(0);
    r.SetImageFrame(1);
    // The thumbnail is asked for last, by id, when the record has all its values.
    if (!quick && kind != 0) Authoring().MakeMediaThumbnail(id);
    return index;
}

void SanitizeMediaName(std::string& name) {
    for (char& c : name) {
        switch (c) {
        // Of the control characters, just 3, tab, line feed and carriage return are replaced.
        case 3: case '\t': case '\n': case '\r': case ' ': case '!': case '(': case ')': case '*': case '+':
        case ',': case '-': case '.': case '/': case ':': case '=':
            c = '_';
            break;
        default:
            break;
        }
    }
}

bool ExtensionFromFileType(std::uint32_t fileType, std::string& out) {
    for (const auto& [type, extension] : kExtensions) {
        if (type == fileType) {
            out = extension;
            return true;
        }
    }
    // The output keeps its old text when no row matches.
    return false;
}

bool FileTypeFromExtension(const tbx::FSSpec& spec, std::string_view extension, std::uint32_t& fileType,
                           std::uint8_t quick) {
    // A reference to five characters admits just a four-letter literal with its terminator, so a
    // code of the wrong length does not compile.
    auto found = [&fileType](const char (&code)[5]) {
        fileType = FourCharCode(code);
        return true;
    };
    if (IsAny(extension, {".ldb"})) return found("LDBF");
    if (IsAny(extension, {".png"})) return found("PNGf");
    if (IsAny(extension, {".tsn"})) return found("BTON");
    if (IsAny(extension, {".tse"})) return found("EFFE");
    if (IsAny(extension, {".tsl"})) return found("SLID");
    if (IsAny(extension, {".tpo"})) return found("POTA");
    if (IsAny(extension, {".tsp"})) return found("LSPR");
    // The extension is the last four characters of the name, so "page.html" arrives as "html"
    // without its point.
    if (IsAny(extension, {".htm", "html"})) return found("HTML");
    if (IsAny(extension, {".doc", ".pdf", ".xls", ".sdw", ".sxw", ".dot", ".vor", ".stw"})) return found("WEWE");
    if (IsAny(extension, {".gif"})) return found("GIFf");
    if (IsAny(extension, {".tif", ".tga", ".jpg", ".bmp"})) return found("PICT");
    // The order counts: the picture importers are asked before the sound and text extensions are
    // compared, so a file they accept becomes PICT whatever those lines say.
    if (!quick && SceneRuntime().CanImportAsPicture(spec)) return found("PICT");
    if (IsAny(extension, {".aif"})) return found("AIFF");
    if (IsAny(extension, {".mid"})) return found("Midi");
    if (IsAny(extension, {".wav"})) return found("WAVE");
    if (IsAny(extension, {".m4a"})) return found("mpg4");
    if (IsAny(extension, {".mp3", ".amc"})) return found("Mp3 ");
    if (IsAny(extension, {".txt", ".rtf"})) return found("TEXT");
    // Movies such as ".mov" have no line of their own and are recognized just here; a quick call
    // returns false for them and leaves fileType unchanged.
    if (!quick && SceneRuntime().CanImportAsMovie(spec)) return found("MooV");
    return false;
}

}  // namespace lv6
