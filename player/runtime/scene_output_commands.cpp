/*
 * Carries out commands that change or duplicate an object, open a link or download a media file,
 * print, save a screenshot, or open the movies of loaded media. Handlers take a command's index,
 * read its numbered parameters, and turn ids into list indices; an id that finds nothing ends the
 * command without effect. Record changes come before the display call that shows them. Movies pass
 * from ActOpenMovie through OpenSlotMovie, which prepares the slot's picture, to OpenMovieOfSlot,
 * which picks the port and the source. Screenshots end in ExportScreenPicture, which clips,
 * captures and writes.
 */
#include "player/runtime/scene_output_commands.h"

#include <cmath>
#include <string>

#include "player/model/command_records.h"
#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/links.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/string_records.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/input_events.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/media_url_movies.h"
#include "player/runtime/object_copies.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_printing.h"
#include "player/runtime/window_capture.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/shapes.h"

namespace lv6 {
// Named apart: the runtime is compiled in batches of sources.
namespace scene_output_commands_impl {
namespace {

constexpr std::uint16_t kNoTransition = 0xFFFF;
constexpr std::uint16_t kMadeTransitionSetting = 100;
// Counted in bytes, as std::string counts; ActDuplicateObject cuts longer names to this.
constexpr std::size_t kCopyNameLength = 30;

// The downloader's answer while another transfer runs.
constexpr std::int16_t kDownloaderBusy = -1;

// One row ties together the format given to the image writer, the extension of the proposed file
// name and the filter of the save dialog.
struct PictureFormat {
    tbx::ImageFileFormat format;
    const char* extension;
    // A view with its own length, because the text has zero characters inside, where a plain C
    // string would end.
    std::string_view filter;
};

// The row number is the command's Param8: 0 Jpeg, 1 Tiff, 2 Bmp, 3 Pict. Reordering the rows would
// change the format existing commands write.
constexpr PictureFormat kPictureFormats[] = {
    {tbx::ImageFileFormat::Jpeg, "jpg", tbx::FilterList("Jpeg file (.jpg)\0*.jpg\0")},
    {tbx::ImageFileFormat::Tiff, "tiff", tbx::FilterList("Tiff file (.tiff)\0*.tiff\0")},
    {tbx::ImageFileFormat::Bmp, "bmp", tbx::FilterList("Bmp file (.bmp)\0*.bmp\0")},
    {tbx::ImageFileFormat::Pict, "pct", tbx::FilterList("Pct file (.pct)\0*.pct\0")},
};

const PictureFormat* PictureFormatOf(std::int32_t value) {
    // The upper bound is the table's last row and must grow with it. Callers take null as an
    // unknown format and stop.
    if (value < 0 || value > 3) return nullptr;
    return &kPictureFormats[value];
}

// Keeps the low 16 bits without clamping, so 70000 becomes 4464.
std::int16_t Low16(std::int32_t value) { return static_cast<std::int16_t>(value); }

std::int16_t TruncatedLow16(double value) {
    // Converting a NaN, an infinity or a value beyond 32 bits to an integer is undefined, so these
    // are caught before the cast. 480.9 gives 480; 3e9 is first held at 2147483647, whose low 16
    // bits are -1.
    if (!std::isfinite(value)) return 0;
    const double cut = std::trunc(value);
    if (cut >= 2147483647.0) return Low16(2147483647);
    if (cut <= -2147483648.0) return Low16(-2147483647 - 1);
    return Low16(static_cast<std::int32_t>(cut));
}

// The rectangle of printing and screenshots: the command's own when
// param4 is 1, else the whole document.
tbx::Rect OutputArea(const CommandRecord& command) {
    if (command.Param4() == 1) {
        tbx::Rect r;
        // The parameters are edges, not sizes: 10, 20, 110 and a real of 70.5 make an area 100
        // wide and 50 high. The bottom comes from the real parameter because ActScreenshot reads
        // its format from Param8.
        r.left = Low16(command.Param5());
        r.top = Low16(command.Param6());
        r.right = Low16(command.Param7());
        r.bottom = TruncatedLow16(command.RealParam());
        return r;
    }
    return tbx::MakeRect(0, 0, TheScenario.DocumentWidth, TheScenario.DocumentHeight);
}

tbx::RGBColor ColorOf(std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Each channel keeps its low 16 bits, so 65535 and -1 both mean full intensity.
    return tbx::RGBColor{static_cast<std::uint16_t>(red), static_cast<std::uint16_t>(green),
                         static_cast<std::uint16_t>(blue)};
}

// The placeholder until the movie's first frame: the crossed box of a
// media still to come, else its picture.
void DrawMoviePlaceholder(const LoadedMediaSlot& slot, std::int16_t mediaIndex, const tbx::Rect& bounds) {
    tbx::ScopedPort keep;
    tbx::SetGWorld(slot.offscreen.world, nullptr);
    // A streaming media in URL mode counts as awaited if it plays straight into the window, even
    // without an address; one played into the slot's picture needs an address.
    const bool awaited =
        StreamingInUrlMode(mediaIndex) && (slot.directToScreen || HasInternetAddress(mediaIndex));
    if (awaited) {
        tbx::EraseRect(&bounds);
        DrawCrossedBox(bounds);
    } else {
        LoadMediaContent(mediaIndex, bounds, slot.offscreen.world, nullptr);
    }
}

void OpenSlotMovie(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    const MediaRecord& media = MediaListAt(mediaIndex);
    const tbx::Rect bounds = media.NaturalBounds();
    // The picture the slot held until now gives way to the movie's.
    DisposeOffscreen(slot.offscreen);
    // Media with alpha gets 32 bits a pixel, which leaves room for an alpha channel; the rest take
    // the scene's depth.
    if (NewMediaOffscreen(slot.offscreen, bounds, media.UseAlpha() ? std::int16_t{32} : SceneDepth)) {
        slot.contentKind = static_cast<std::int16_t>(media.Kind());
        // Drawn before the movie is opened, so the slot already has something to show.
        DrawMoviePlaceholder(slot, mediaIndex, bounds);
    } else if (!slot.directToScreen) {
        // Its movie would have no picture to play into.
        return;
    }

    OpenMovieOfSlot(slot, mediaIndex);
}

}  // namespace
}  // namespace scene_output_commands_impl

using namespace scene_output_commands_impl;

bool StreamingInUrlMode(std::int16_t mediaIndex) {
    return UrlMediaMode && MediaListAt(mediaIndex).Streaming() == 1;
}

bool HasInternetAddress(std::int16_t mediaIndex) {
    std::string url;
    GetMediaInternetURL(mediaIndex, url);
    return !url.empty();
}

// For a slot that is not directToScreen, the offscreen world must exist, as its portRect is read
// here; OpenSlotMovie returns early when it could not be made.
void OpenMovieOfSlot(LoadedMediaSlot& slot, std::int16_t mediaIndex) {
    // A movie in the window is bound to the window's port, one in the
    // slot's picture to that picture.
    tbx::ScopedPort keep;
    tbx::Rect box = slot.movieBox;
    if (slot.directToScreen) {
        tbx::SetPort(PlayerPort);
    } else {
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        // A movie in the slot's picture fills that picture; one in the window keeps the slot's
        // movieBox.
        box = slot.offscreen.world->portRect;
    }
    if (StreamingInUrlMode(mediaIndex) && HasInternetAddress(mediaIndex)) {
        OpenMovieOfMediaURL(slot, mediaIndex, box);
    } else {
        OpenMovieOfFile(slot, mediaIndex, box);
    }
    // Tested after the opening call, because that is what may set slot.movie. A movie played into
    // the slot's picture gets no controller from here.
    if (slot.movie && slot.directToScreen) GiveMovieController(slot, mediaIndex);
}

void ActObjectParameter(std::int16_t commandIndex) {
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target) return;
    const CommandRecord command = CommandListAt(commandIndex);
    ObjectRecord& object = ObjectListAt(target.object);
    object.SetInk(static_cast<std::uint16_t>(command.Param9()));
    object.SetBlend(command.Blend());
    // Only whether the text parameter is empty counts; its content is not used.
    object.SetTransparent(command.TextParam().empty() ? 0 : 1);
    object.SetFrame(static_cast<std::uint16_t>(ResolveNumericParameter(command.Param8())));
    object.SetBackColor(ColorOf(command.Param3(), command.Param4(), command.Param5()));
    // The real parameter carries the sixth colour channel, since Param3 to Param7 hold the other
    // five and Param8 and Param9 are taken by frame and ink.
    object.SetForeColor(ColorOf(command.Param6(), command.Param7(), RoundToLong(command.RealParam())));
    object.SetShowTransition(kNoTransition);
    object.SetShowTransitionSetting(kNoTransition);
    // The redraw comes last so that it finds all the new values in the record. Text objects have
    // their own refresh.
    if (object.HasText()) {
        RefreshTextObject(target.instance);
    } else {
        ShowObjectInstance(target.instance, 0, 0, 1);
    }
}

void ActInternet(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    // Both actions need the address, so a missing string ends the command before Param1 is looked
    // at.
    const std::int16_t string = StringIndexFromId(CommandIdParameter(command.Param2()));
    if (string < 0) return;
    const std::string address = StringListAt(string).Text();
    switch (command.Param1()) {
        case 1: OpenLinkAddress(address); break;
        case 2: {
            const std::int16_t media = LookupMediaIndex(CommandIdParameter(command.Param3()));
            if (media < 0) return;
            tbx::FSSpec file;
            GetMediaFileSpec(media, file);
            // Only the busy answer stops here; after any other result the slots are rebuilt and
            // the scene redrawn.
            if (DownloadUrlToFile(address, file, MediaListAt(media).FileType()) == kDownloaderBusy) return;
            // The slots are rebuilt before the redraw, so that it does not draw from the old ones.
            BuildScreenMediaSlots(0);
            RedrawScreenRect(SceneRect);
            break;
        }
        default: break;
    }
}

void ActPrint(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const tbx::Rect area = OutputArea(command);
    if (command.Param3() == 1) {
        PrintScreenWithDialog(area);
    } else {
        PrintScreenToDefaultPrinter(area);
    }
}

void ActScreenshot(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    // Only four formats have a name, a filter and a writer.
    const PictureFormat* format = PictureFormatOf(command.Param8());
    if (!format) return;
    const tbx::Rect area = OutputArea(command);
    const std::string path = command.TextParam();

    tbx::FSSpec file;
    // The dialog also opens when the command asks for none but gives no path.
    if (command.Param3() == 1 || path.empty()) {
        const std::string proposed = std::string("screeenshot.") + format->extension;
        const bool chosen = ChooseSaveFile(format->filter, file, proposed.c_str());
        // Cleared whether a file was chosen or not, so a cancelled dialog leaves no error behind.
        LastOSError = 0;
        if (!chosen) return;
    } else {
        LastOSError = MakeFSSpecFromPath(path, file);
        // File not found is the normal answer for a picture not written yet, so it is let through
        // with noErr.
        if (LastOSError != tbx::noErr && LastOSError != tbx::fnfErr) return;
    }

    // The capture reads the window, so pending drawing is finished and the cursor hidden first.
    // Any return added between hiding and showing would leave the cursor hidden.
    BringWindowUpToDate();
    ForceHideCursor();
    {
        tbx::ScopedPort keep(PlayerPort);
        ExportScreenPicture(area, file, static_cast<std::int16_t>(command.Param8()));
    }
    ForceShowCursor();
}

void ActOpenMovie(std::int16_t commandIndex) {
    const ObjectTarget target = CommandTarget(commandIndex);
    if (!target || !ObjectInstanceAt(target.instance).movie) return;
    const std::uint16_t mediaId = ObjectListAt(target.object).MediaId();
    const std::int16_t mediaIndex = LookupMediaIndex(mediaId);
    if (mediaIndex < 0) return;
    // LastLoadedMediaIndex is the last used slot, hence the inclusive test; the second bound keeps
    // k inside the table.
    for (std::int16_t k = 0; k <= LastLoadedMediaIndex && k < kLoadedMediaSize; ++k) {
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        // Slots that already have a movie are passed over, so repeating the command does not open
        // it again. Several slots of one media each get their own.
        if (slot.mediaId != mediaId || slot.movie) continue;
        OpenSlotMovie(slot, mediaIndex);
    }
}

void ActDuplicateObject(std::int16_t commandIndex) {
    const CommandRecord command = CommandListAt(commandIndex);
    const std::int16_t source = ObjectIndexFromId(CommandIdParameter(command.Param2()));
    if (source < 0) return;
    // Checked as the copy will keep it, so that no two objects end up with
    // one name.
    std::string name = command.TextParam();
    if (name.size() > kCopyNameLength) name.resize(kCopyNameLength);
    if (ObjectIdFromName(name) != kNoId) return;

    tbx::Rect bounds = ObjectListAt(source).Bounds();
    // The offset is the distance from the source's corner to the wanted one, so the size stays:
    // with left at 10 and Param4 at 200, the copy moves by 190.
    tbx::OffsetRect(&bounds, Low16(command.Param4()) - bounds.left, Low16(command.Param5()) - bounds.top);
    const std::int16_t made = CopyObjectWhilePlaying(source, bounds, name);
    if (made < 0) return;
    const std::int16_t instance = AddObjectInstance(made);
    if (instance < 0) return;
    // The new instance gets its media before it is shown below, and the transition fields are set
    // in between for the same reason.
    AttachObjectMedia(instance);
    ObjectRecord& copy = ObjectListAt(made);
    copy.SetShowTransition(kNoTransition);
    copy.SetShowTransitionSetting(kMadeTransitionSetting);
    ShowObjectInstance(instance, 0, 1, 1);
}

tbx::OSErr ExportScreenPicture(const tbx::Rect& area, const tbx::FSSpec& file, std::int16_t format) {
    const PictureFormat* picture = PictureFormatOf(format);
    // The checks that need no pixels come first, so these early returns have no world to dispose
    // of.
    if (!picture) return tbx::paramErr;
    if (file.hostPath.empty()) return tbx::bdNamErr;
    tbx::Rect captured;
    // An area that ClipToPlayerWindow rejects is reported as a bad parameter; otherwise captured
    // receives the clipped rectangle, and the capture uses both.
    if (!ClipToPlayerWindow(area, captured)) return tbx::paramErr;
    tbx::GWorldPtr world = CaptureWindowArea(area, captured);
    if (!world) return tbx::memFullErr;
    // The result is held so that the captured world, owned by this function, is disposed of
    // whether or not the writing succeeded.
    const tbx::OSErr written = tbx::WriteImageFile(world->pixMap, world->portRect, file.hostPath, picture->format);
    tbx::DisposeGWorld(world);
    return written;
}

}  // namespace lv6
