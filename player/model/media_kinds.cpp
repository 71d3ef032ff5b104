/*
 * Decides what kind of media a file is, how large a media is by nature and how it is drawn, and
 * finds where a media is used. A file type becomes a kind through a table, and the kind then
 * selects a picture importer, a movie opened from its file, or a fixed picture from the interface
 * folder. DrawPictureFitted and DrawKindPreview take over the importer they are given and close
 * it, so a caller must not close it again. Failures of the file and import calls go to the shared
 * LastOSError, which later calls may overwrite.
 */
#include "player/model/media_kinds.h"

#include <string_view>

#include "player/model/command_records.h"
#include "player/model/file_paths.h"
#include "player/model/interface_drawing.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

struct KindOfType {
    std::uint32_t type;
    std::uint16_t kind;
};

// Each type that FileTypeFromExtension can give has a row here; one added there without a row
// would end as kMediaKindUnknown. GIF files count as movies, so they are measured and drawn
// through the movie functions, not through an importer.
constexpr KindOfType kKindsOfTypes[] = {
    {FourCharCode(".SGI"), kMediaImage}, {FourCharCode("8BPS"), kMediaImage}, {FourCharCode("BMPf"), kMediaImage},
    {FourCharCode("JPEG"), kMediaImage}, {FourCharCode("PICT"), kMediaImage}, {FourCharCode("PNGf"), kMediaImage},
    {FourCharCode("TIFF"), kMediaImage}, {FourCharCode("TPIC"), kMediaImage}, {FourCharCode("qtif"), kMediaImage},
    {FourCharCode("RTF "), kMediaText},  {FourCharCode("TEXT"), kMediaText},  {FourCharCode("AIFF"), kMediaSound},
    {FourCharCode("Midi"), kMediaSound}, {FourCharCode("Mp3 "), kMediaSound}, {FourCharCode("WAVE"), kMediaSound},
    {FourCharCode("mpg4"), kMediaSound}, {FourCharCode("GIFf"), kMediaMovie}, {FourCharCode("MPEG"), kMediaMovie},
    {FourCharCode("MooV"), kMediaMovie}, {FourCharCode("SWFL"), kMediaMovie}, {FourCharCode("VfW "), kMediaMovie},
    {FourCharCode("LSPR"), kMediaSprite}, {FourCharCode("BTON"), kMediaButton}, {FourCharCode("EFFE"), kMediaEffect},
    {FourCharCode("SLID"), kMediaSlider}, {FourCharCode("POTA"), kMediaDial}, {FourCharCode("HTM "), kMediaHtml},
    {FourCharCode("HTML"), kMediaHtml},  {FourCharCode("WEWE"), kMediaDocument}, {FourCharCode("LDBF"), kMediaDatabase},
};

constexpr const char* kTextPicture = "Tesk_Text_Media.pct";
constexpr const char* kDatabasePicture = "Tesk_DBF_Media.pct";
constexpr const char* kSoundPicture = "Tesk_Sound_Media.pct";
constexpr const char* kFilterPicture = "Tesk_Filter_Media.pct";
constexpr const char* kEffectPicture = "Tesk_Effect_Media.pct";
// Ours: the interface folder holds the HTML media's picture beside the others.
constexpr const char* kHtmlPicture = "Tesk_HTML_Media.pct";

constexpr std::int16_t kImagePreviewMinimum = 5;

tbx::Rect SizeRect(int width, int height) { return tbx::MakeRect(0, 0, width, height); }

// The first of six frames side by side.
tbx::Rect FirstSixth(tbx::Rect r) {
    // The division drops the remainder: a strip 620 pixels wide gives a frame of 103, and one
    // narrower than six pixels gives an empty frame.
    r.right = static_cast<std::int16_t>(r.left + (r.right - r.left) / 6);
    return r;
}

// The importer of the media's file, or null (its error is the last file error).
tbx::GraphicsImportComponent ImporterOfMedia(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    tbx::GraphicsImportComponent importer = nullptr;
    LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    // An importer that is returned belongs to the caller, who has to close it or pass it to a
    // function that does.
    return LastOSError == tbx::noErr ? importer : nullptr;
}

// Does for a path what ImporterOfMedia does for a record, with the same ownership. Null can mean
// that the path did not convert or that no importer was found; LastOSError holds the error of the
// step that failed.
tbx::GraphicsImportComponent ImporterOfPath(const std::string& nativePath) {
    tbx::FSSpec spec;
    LastOSError = tbx::NativePathNameToFSSpec(nativePath, spec);
    if (LastOSError != tbx::noErr) return nullptr;
    tbx::GraphicsImportComponent importer = nullptr;
    LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    return LastOSError == tbx::noErr ? importer : nullptr;
}

void Close(tbx::GraphicsImportComponent importer) {
    const tbx::OSErr err = tbx::CloseComponent(importer);
    // The error is stored only on failure, so a clean close does not wipe out an error from an
    // earlier step. NaturalBoundsOf and Draw do the same.
    if (err != tbx::noErr) LastOSError = err;
}

tbx::Rect NaturalBoundsOf(tbx::GraphicsImportComponent importer) {
    // The rectangle starts out empty, so a failed call does not hand back random numbers.
    tbx::Rect bounds{};
    const tbx::OSErr err = tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    if (err != tbx::noErr) LastOSError = err;
    return bounds;
}

void Draw(tbx::GraphicsImportComponent importer) {
    // Null for the port and the device makes the importer draw into the current port.
    tbx::GraphicsImportSetGWorld(importer, nullptr, nullptr);
    const tbx::OSErr err = tbx::GraphicsImportDraw(importer);
    if (err != tbx::noErr) LastOSError = err;
}

// The picture's natural size (cut to a sixth for strips); 100 x 100 when
// nothing reads the file.
void PictureNaturalBounds(std::int16_t mediaIndex, bool strip, tbx::Rect& bounds) {
    // The default is set first and is not cut for strips, so a button whose file cannot be read
    // also measures 100 x 100.
    bounds = SizeRect(100, 100);
    tbx::GraphicsImportComponent importer = ImporterOfMedia(mediaIndex);
    if (!importer) return;
    bounds = NaturalBoundsOf(importer);
    if (strip) bounds = FirstSixth(bounds);
    Close(importer);
}

// The natural bounds fitted into the cell, never enlarged; image previews
// keep at least 5 pixels each way.
tbx::Rect FittedInto(const tbx::Rect& natural, const tbx::Rect& cell, bool minimum) {
    tbx::Rect fitted{};
    FitRectInRect(natural, cell, fitted);
    if (minimum) {
        // The rectangle grows right and down from its top left corner: a fitted 100 x 1 becomes
        // 100 x 5. In a cell smaller than 5 pixels the result reaches past the cell's edge.
        if (fitted.right - fitted.left < kImagePreviewMinimum)
            fitted.right = static_cast<std::int16_t>(fitted.left + kImagePreviewMinimum);
        if (fitted.bottom - fitted.top < kImagePreviewMinimum)
            fitted.bottom = static_cast<std::int16_t>(fitted.top + kImagePreviewMinimum);
    }
    return fitted;
}

// Preview kinds of picture drawing.
enum class Fit { Whole, WholeAtLeast5, FirstSixth };

// Leaves the importer open; closing it is up to DrawPictureFitted.
void DrawImporterFitted(tbx::GraphicsImportComponent importer, const tbx::Rect& cell, Fit fit) {
    tbx::Rect natural = NaturalBoundsOf(importer);
    if (fit == Fit::FirstSixth) {
        natural = FirstSixth(natural);
        const tbx::Rect fitted = FittedInto(natural, cell, false);
        // A strip needs two rectangles: the source picks the first frame and the destination
        // places it. A bounds rectangle alone, as in the other branch, would squeeze all six
        // frames into the cell.
        tbx::GraphicsImportSetSourceRect(importer, &natural);
        tbx::GraphicsImportSetDestRect(importer, &fitted);
    } else {
        const tbx::Rect fitted = FittedInto(natural, cell, fit == Fit::WholeAtLeast5);
        tbx::GraphicsImportSetBoundsRect(importer, &fitted);
    }
    Draw(importer);
}

// False when no importer reads the picture.
bool DrawPictureFitted(tbx::GraphicsImportComponent importer, const tbx::Rect& cell, Fit fit) {
    // Null is accepted so that the result of an importer lookup can be passed in unchecked.
    if (!importer) return false;
    DrawImporterFitted(importer, cell, fit);
    Close(importer);
    return true;
}

void DrawInterfacePicture(const char* name, const tbx::Rect& cell) {
    FSSpec folder;
    std::string path;
    GetProgramFolder(folder, path);
    path += "\\Modules\\Interface\\";
    path += name;
    // When the picture file is missing, the importer is null and the cell stays as it was; nothing
    // is reported beyond LastOSError.
    DrawPictureFitted(ImporterOfPath(path), cell, Fit::Whole);
}

// The first frame of the movie file, drawn by a hidden controller over the
// rectangle into the current port.
void DrawMovieFirstFrame(const tbx::FSSpec& spec, const tbx::Rect& rect, std::int16_t flags) {
    std::int16_t refNum = 0;
    LastOSError = tbx::OpenMovieFile(&spec, &refNum, tbx::fsRdPerm);
    if (LastOSError != tbx::noErr) return;
    tbx::Movie movie = nullptr;
    LastOSError = tbx::NewMovieFromFile(&movie, refNum, flags);
    // The call can report no error and still give no movie, so both are tested; the file is open
    // by now and has to be closed on this way out as well.
    if (LastOSError != tbx::noErr || !movie) {
        tbx::CloseMovieFile(refNum);
        return;
    }
    // The controller's draw result ends here and does not reach LastOSError.
    tbx::OSErr drawResult = tbx::noErr;
    DrawMovieFirstFrameThroughController(movie, rect, tbx::mcNotVisible, nullptr, drawResult);
    // The movie is disposed of first and its file closed after it; the controller is already gone
    // by then.
    tbx::DisposeMovie(movie);
    tbx::CloseMovieFile(refNum);
}

void MovieNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds) {
    // The empty rectangle doubles as the mark of failure: whichever step goes wrong, the test at
    // the end finds it empty and puts in the default size.
    bounds = tbx::Rect{};
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    std::int16_t refNum = 0;
    LastOSError = tbx::OpenMovieFile(&spec, &refNum, tbx::fsRdPerm);
    if (LastOSError == tbx::noErr) {
        tbx::Movie movie = nullptr;
        LastOSError = tbx::NewMovieFromFile(&movie, refNum, tbx::newMovieActive);
        // The file can be closed as soon as the movie has been made; measuring needs the movie
        // alone.
        tbx::CloseMovieFile(refNum);
        if (movie) {
            tbx::GetMovieBox(movie, &bounds);
            // Measuring has a side effect: a movie with a QuickTime VR track marks its media
            // record to be drawn direct to screen.
            if (tbx::QTVRGetQTVRTrack(movie, 1)) MediaListAt(mediaIndex).SetDirectToScreen(1);
            tbx::DisposeMovie(movie);
        }
    }
    // A sound-only movie, or one that did not open.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
        // The default is 160 x 120, counted from the left and top the movie gave, or from 0, 0
        // when it did not open.
        bounds.right = static_cast<std::int16_t>(bounds.left + 160);
        bounds.bottom = static_cast<std::int16_t>(bounds.top + 120);
    }
}

// The preview of a kind from a picture importer (null: no importer), a
// movie file, or an interface picture. Kinds without a preview draw nothing.
void DrawKindPreview(std::uint16_t kind, tbx::GraphicsImportComponent importer, const tbx::FSSpec& movieFile,
                     const tbx::Rect& cell, std::int16_t movieFlags) {
    // The picture kinds return from inside the switch because DrawPictureFitted has already closed
    // the importer. With a break they would reach the close at the end and close it twice. The
    // other kinds break, so that an importer passed in with them is still closed.
    switch (kind) {
        case kMediaImage:
        case kMediaAnimatedImage: DrawPictureFitted(importer, cell, Fit::WholeAtLeast5); return;
        case kMediaSlider:
        // A dial is shown whole here, although PictureNaturalBounds measures it as one sixth of
        // its picture.
        case kMediaDial: DrawPictureFitted(importer, cell, Fit::Whole); return;
        case kMediaButton: DrawPictureFitted(importer, cell, Fit::FirstSixth); return;
        case kMediaMovie: DrawMovieFirstFrame(movieFile, cell, movieFlags); break;
        case kMediaText:
        case kMediaDocument: DrawInterfacePicture(kTextPicture, cell); break;
        case kMediaSound: DrawInterfacePicture(kSoundPicture, cell); break;
        case kMediaEffect: DrawInterfacePicture(kEffectPicture, cell); break;
        case kMediaFilter: DrawInterfacePicture(kFilterPicture, cell); break;
        case kMediaHtml: DrawInterfacePicture(kHtmlPicture, cell); break;
        case kMediaDatabase: DrawInterfacePicture(kDatabasePicture, cell); break;
        default: break;
    }
    if (importer) Close(importer);
}

// These have to be the kinds that DrawKindPreview draws from an importer. A kind missing here
// would get a null importer and an empty preview.
bool UsesPictureImporter(std::uint16_t kind) {
    return kind == kMediaImage || kind == kMediaAnimatedImage || kind == kMediaSlider || kind == kMediaDial ||
           kind == kMediaButton;
}

}  // namespace

void FileTypeToMediaKind(std::uint32_t fileType, std::uint16_t& kind) {
    kind = kMediaKindUnknown;
    for (const KindOfType& entry : kKindsOfTypes) {
        if (entry.type == fileType) {
            kind = entry.kind;
            return;
        }
    }
}

void GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds) {
    // The bounds stay untouched here, and also for kinds the switch does not name, so a caller
    // should put a usable rectangle in beforehand, as AddMediaFromFile does with the record's own
    // bounds.
    if (!HasMediaBlock() || mediaIndex < 0) return;
    switch (MediaListAt(mediaIndex).Kind()) {
        case kMediaImage:
        case kMediaAnimatedImage:
        case kMediaSlider: PictureNaturalBounds(mediaIndex, false, bounds); break;
        case kMediaButton:
        // Buttons and dials are strips of six frames, so a picture of 600 x 80 measures 100 x 80.
        case kMediaDial: PictureNaturalBounds(mediaIndex, true, bounds); break;
        case kMediaText:
        case kMediaDocument:
        case kMediaDatabase: bounds = SizeRect(128, 128); break;
        case kMediaHtml: bounds = SceneRuntime().GetHtmlMediaBounds(mediaIndex); break;
        case kMediaSound:
        case kMediaEffect:
        case kMediaFilter: bounds = SizeRect(64, 64); break;
        case kMediaMovie: MovieNaturalBounds(mediaIndex, bounds); break;
        default: break;
    }
}

void DrawMediaInRect(std::int16_t mediaIndex, tbx::Rect rect) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const std::uint16_t kind = MediaListAt(mediaIndex).Kind();
    if (kind == kMediaMovie) {
        tbx::FSSpec spec;
        GetMediaFileSpec(mediaIndex, spec);
        DrawMovieFirstFrame(spec, rect, tbx::newMovieActive);
        return;
    }
    // Kinds without a picture or a movie draw nothing here; the interface pictures appear in
    // previews only.
    if (!UsesPictureImporter(kind)) return;
    tbx::GraphicsImportComponent importer = ImporterOfMedia(mediaIndex);
    if (!importer) return;
    // Images are stretched to fill the whole rectangle, without the fitting that previews do.
    // Sliders, dials and buttons get no bounds and are drawn where the importer puts them by
    // default, whatever the rectangle says.
    if (kind == kMediaImage || kind == kMediaAnimatedImage) {
        tbx::GraphicsImportSetQuality(importer, 1023);
        tbx::GraphicsImportSetBoundsRect(importer, &rect);
    }
    Draw(importer);
    Close(importer);
}

void DrawMediaPreview(std::int16_t mediaIndex, tbx::Rect cell) {
    if (!HasMediaBlock() || mediaIndex < 0) return;
    const std::uint16_t kind = MediaListAt(mediaIndex).Kind();
    tbx::FSSpec spec;
    // The spec matters for movies alone, since ImporterOfMedia fetches its own for the picture
    // kinds.
    if (kind == kMediaMovie) GetMediaFileSpec(mediaIndex, spec);
    tbx::GraphicsImportComponent importer = UsesPictureImporter(kind) ? ImporterOfMedia(mediaIndex) : nullptr;
    // From here on the importer belongs to DrawKindPreview, which closes it.
    DrawKindPreview(kind, importer, spec, cell, tbx::newMovieActive);
}

std::int16_t DrawFilePreview(const std::string& nativePath, tbx::Rect cell, std::uint8_t quick) {
    // FileTypeFromExtension compares four characters, so the last four are cut out, with the point
    // when the extension has three letters. A shorter path is passed whole.
    const std::string_view extension =
        nativePath.size() >= 4 ? std::string_view(nativePath).substr(nativePath.size() - 4) : std::string_view(nativePath);
    tbx::FSSpec spec;
    LastOSError = tbx::NativePathNameToFSSpec(nativePath, spec);
    // The result is 1 when the preview is finished, including this case where the path does not
    // convert and nothing is drawn, 0 for a sprite, and 2 when a quick call declines a file that
    // would have to be opened as a movie.
    if (LastOSError != tbx::noErr) return 1;
    // EraseRect paints in the background colour and FrameRect in the foreground colour, so both
    // are set before the cell is touched.
    tbx::BackColor(tbx::whiteColor);
    tbx::ForeColor(tbx::blackColor);
    const std::int16_t fileFlags = tbx::newMovieActive | tbx::newMovieAsyncOK;

    std::uint32_t fileType = 0;
    // The type is looked up by extension only, whatever the caller's quick says; for an unknown
    // extension the importer is tried here directly, as it is needed for the drawing anyway.
    if (!FileTypeFromExtension(spec, extension, fileType, 1)) {
        tbx::EraseRect(&cell);
        tbx::GraphicsImportComponent importer = nullptr;
        LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
        if (importer) {
            DrawPictureFitted(importer, cell, Fit::WholeAtLeast5);
        } else {
            // On this path the cell has been erased but has no frame; the quick return for a known
            // movie type comes before the erasing and leaves the cell alone.
            if (quick) return 2;
            DrawMovieFirstFrame(spec, cell, fileFlags);
        }
        tbx::FrameRect(&cell);
        return 1;
    }
    std::uint16_t kind = kMediaKindUnknown;
    FileTypeToMediaKind(fileType, kind);
    if (kind == kMediaSprite) return 0;
    if (kind == kMediaMovie && quick) return 2;
    tbx::EraseRect(&cell);
    tbx::GraphicsImportComponent importer = nullptr;
    // If no importer opens the file, the preview is an empty framed cell and the result is still
    // 1.
    if (UsesPictureImporter(kind)) LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    DrawKindPreview(kind, importer, spec, cell, fileFlags);
    tbx::FrameRect(&cell);
    return 1;
}

void DrawMediaPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect* rect) {
    if (!rect) return;
    // This comes before the index test, so with the setting on the rectangle is erased even when
    // there is no media or object.
    if (PlayerSettings.Get(settings::PlainPlaceholders) != 0) {
        tbx::EraseRect(rect);
        return;
    }
    if (mediaIndex == -1 || objectIndex == -1) return;
    const tbx::Rect box = DrawPlaceholderBox(*rect, objectIndex);
    // The name goes into the box that DrawPlaceholderBox returns, not into the full rectangle, so
    // it stays inside the drawn outline.
    DrawTextInRect(0, &box, 0, MediaListAt(mediaIndex).Name(), 1, 1, -1);
}

tbx::Rect DrawPlaceholderBox(const tbx::Rect& rect, std::int16_t objectIndex) {
    tbx::Rect box = rect;
    // The object's Frame value is taken off on all four sides: 100 x 60 with a Frame of 4 leaves a
    // box of 92 x 52. The outline, the crossed diagonals and the returned rectangle all use the
    // smaller box.
    const int inset = ObjectListAt(objectIndex).Frame();
    tbx::InsetRect(&box, inset, inset);
    tbx::FrameRect(&box);
    tbx::MoveTo(box.left, box.top);
    tbx::LineTo(box.right, box.bottom);
    tbx::MoveTo(box.right, box.top);
    tbx::LineTo(box.left, box.bottom);
    return box;
}

namespace media_kinds_uses {
namespace {

// Calls found(use) for each use in order until it answers true; true then.
template <typename Found>
bool WalkMediaUses(std::int16_t mediaIndex, Found&& found) {
    if (!HasMediaBlock() || mediaIndex < 0) return false;
    const MediaRecord& media = MediaListAt(mediaIndex);
    // Objects, commands and the window skin refer to a media by its id, not by its index in the
    // list, so the comparisons below use the id.
    const std::uint16_t id = media.Id();
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
        if (ObjectListAt(i).MediaId() == id && found(MediaUse{MediaUse::Object, i})) return true;
    const std::uint16_t kind = media.Kind();
    // Commands are searched for sounds and effects alone; a media of another kind named in a
    // command is not counted as used.
    if (kind == kMediaSound || kind == kMediaEffect) {
        const std::int32_t wanted = id;
        for (std::int16_t i = 0; i <= TheScenario.LastCommandIndex; ++i) {
            const CommandRecord& c = CommandListAt(i);
            const std::uint16_t type = c.Type();
            bool plays = false;
            // The command type decides which parameter holds the media id: the first for sounds,
            // the third or the second for effects. A further command type that takes a media id
            // has to be added here, or its media would look unused.
            if (kind == kMediaSound) plays = (type == 9 || type == 10 || type == 11) && c.P(1) == wanted;
            else plays = ((type == 0 || type == 1 || type == 2) && c.P(3) == wanted) ||
                         ((type == 4 || type == 186) && c.P(2) == wanted);
            if (plays && found(MediaUse{MediaUse::Command, i})) return true;
        }
    }
    // The window skin is tested last and is no list entry, hence the index -1.
    return PlayerShell().GetWindowSkinMediaId() == id && found(MediaUse{MediaUse::WindowSkin, -1});
}

}  // namespace
}  // namespace media_kinds_uses

bool IsMediaInUse(std::int16_t mediaIndex) {
    // Answering true at once ends the walk at the first use.
    return media_kinds_uses::WalkMediaUses(mediaIndex, [](const MediaUse&) { return true; });
}

std::vector<MediaUse> MediaUses(std::int16_t mediaIndex) {
    std::vector<MediaUse> uses;
    media_kinds_uses::WalkMediaUses(mediaIndex, [&uses](const MediaUse& use) {
        uses.push_back(use);
        // Answering false keeps the walk going, so the list holds every use found: objects first,
        // then commands, then the window skin.
        return false;
    });
    return uses;
}

tbx::OSErr GetMediaFileSize(std::int16_t mediaIndex, std::int32_t& size) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    std::int16_t refNum = 0;
    LastOSError = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    // When the file does not open, the caller's size is left unchanged.
    if (LastOSError != tbx::noErr) return LastOSError;
    LastOSError = tbx::GetEOF(refNum, &size);
    // The file is closed even when its length could not be read, and that earlier error is kept
    // over the one from closing.
    const tbx::OSErr closed = tbx::FSClose(refNum);
    if (LastOSError == tbx::noErr) LastOSError = closed;
    return LastOSError;
}

bool DrawMovieFirstFrameThroughController(tbx::Movie movie, tbx::Rect rect, std::uint32_t flags, tbx::GrafPtr port,
                                          tbx::OSErr& drawResult) {
    tbx::GoToBeginningOfMovie(movie);
    // The rectangle is made taller by the height of the controller, so that the movie keeps the
    // full height the caller asked for. It is a copy, so the caller's own rectangle does not
    // change.
    rect.bottom = static_cast<std::int16_t>(rect.bottom + tbx::kMovieControllerHeight);
    tbx::MovieController controller = tbx::NewMovieController(movie, &rect, flags);
    // False means that no controller was made, and drawResult is then not written, so callers
    // should set it beforehand. True means only that drawing was tried; drawResult tells how it
    // went.
    if (!controller) return false;
    drawResult = tbx::MCDraw(controller, port);
    // The controller goes before the function returns because the movie stays with the caller, who
    // disposes of it afterwards.
    tbx::DisposeMovieController(controller);
    return true;
}

}  // namespace lv6
