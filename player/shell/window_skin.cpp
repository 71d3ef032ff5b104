/*
 * Keeps one picture, taken from a media item, in an offscreen, draws it into other graphics worlds
 * and cuts a host window to its shape. LoadWindowSkin turns a media id into an importer, from a
 * packed file or straight from the file, and renders it once into g_skinPicture; drawing and
 * cutting then work from that copy without touching the file. The WindowSkin settings hold the
 * media id and bounds that go with the picture. Drawing and cutting do nothing while the offscreen
 * has no world.
 */
#include "player/shell/window_skin.h"

#include <string>
#include <vector>

#include "player/model/file_paths.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/player_settings.h"
#include "player/model/seams.h"
#include "player/model/window_skin_settings.h"
#include "player/runtime/media_loading.h"
#include "player/shell/load_progress.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/image_compression.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"

namespace lv6 {

namespace window_skin_impl {
namespace {

// A null world means no skin; HasWindowSkin, DrawWindowSkin and CutWindowToSkin all rely on that
// test.
Offscreen g_skinPicture;
// Set by DrawWindowSkinInEditView: the next draw is transparent.
bool g_skinTransparentOnce = false;

// The media's file: the part of its location before "###", whatever
// follows, so a location carrying an Internet address or a short one is
// read as the file it names.
tbx::OSErr SkinFileSpec(std::int16_t mediaIndex, tbx::FSSpec& spec) {
    std::string filePart;
    std::string internetPart;
    SplitMediaLocation(MediaListAt(mediaIndex).Location(), filePart, internetPart);
    std::string path;
    FileURLToPath(filePart, path);
    return PathToFileSpec(path, spec);
}

// The importer of the packed file's picture, or null with the file not
// packed (answer 0) or a failure (its code). keepPrevious: the sizes did
// not hold together, nothing is to change.
tbx::OSErr SkinPackedImporter(const tbx::FSSpec& spec, tbx::GraphicsImportComponent& importer, bool& keepPrevious) {
    std::int16_t refNum = 0;
    const tbx::OSErr opened = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    if (opened != tbx::noErr) return opened;
    bool notPacked = false;
    const std::vector<std::uint8_t> picture = RebuildPackedPicture(refNum, notPacked);
    // Closed before the results are looked at, so none of the returns below leaves the file open.
    tbx::FSClose(refNum);
    if (notPacked) return tbx::noErr;
    if (picture.empty()) {
        // A null importer with noErr would read as "not packed" and send LoadSkinPicture to the
        // plain file import, so this case needs its own flag.
        keepPrevious = true;
        return tbx::noErr;
    }
    const tbx::OSErr found = tbx::GetGraphicsImporterForData(picture.data(), picture.size(), &importer);
    if (found != tbx::noErr || !importer) {
        if (importer) tbx::CloseComponent(importer);
        importer = nullptr;
        return found != tbx::noErr ? found : tbx::cantFindHandler;
    }
    return tbx::noErr;
}

tbx::OSErr LoadSkinPicture(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    const tbx::OSErr located = SkinFileSpec(mediaIndex, spec);
    // A file not found does not end the load here; the spec goes on to the importer calls below,
    // whose own result decides.
    if (located != tbx::noErr && located != tbx::fnfErr) return located;

    tbx::GraphicsImportComponent importer = nullptr;
    if (PlayerSettings.Get(settings::PackedMediaPictures) != 0 && MediaListAt(mediaIndex).KeepExternal() != 0) {
        bool keepPrevious = false;
        const tbx::OSErr packed = SkinPackedImporter(spec, importer, keepPrevious);
        if (packed != tbx::noErr || keepPrevious) return packed;
    }
    // Still null when the packed path was not tried or the file proved not to be packed.
    if (!importer) {
        const tbx::OSErr found = tbx::GetGraphicsImporterForFile(&spec, &importer);
        if (found != tbx::noErr || !importer) {
            if (importer) tbx::CloseComponent(importer);
            return found != tbx::noErr ? found : tbx::cantFindHandler;
        }
    }

    tbx::Rect bounds{};
    const tbx::OSErr measured = tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    if (measured != tbx::noErr) {
        tbx::CloseComponent(importer);
        return measured;
    }
    // The old picture is given up only once the new one has an importer and a size, so the
    // keepPrevious return above leaves it untouched.
    DisposeSkinPicture();
    if (!NewOffscreen(g_skinPicture, bounds, 0)) {
        tbx::CloseComponent(importer);
        return tbx::noErr;
    }
    // Set only once the offscreen exists; DisposeSkinPicture has just emptied them, so without a
    // picture they stay empty.
    WindowSkin.bounds = bounds;

    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::GraphicsImportSetGWorld(importer, g_skinPicture.world, nullptr);
    tbx::GraphicsImportSetBoundsRect(importer, &bounds);
    const tbx::OSErr drawn = tbx::GraphicsImportDraw(importer);
    tbx::CloseComponent(importer);
    // Restored whether or not the draw succeeded, since the caller's current world must not
    // change.
    tbx::SetGWorld(savedWorld, savedDevice);
    return drawn;
}

}  // namespace
}  // namespace window_skin_impl

using namespace window_skin_impl;

// An id with no media answers noErr and leaves the present skin alone. A load that fails with an
// error clears picture and settings together.
tbx::OSErr LoadWindowSkin(std::uint16_t mediaId) {
    const std::int16_t index = MediaIndexFromId(mediaId);
    if (index < 0) return tbx::noErr;
    WindowSkin.mediaId = mediaId;
    const tbx::OSErr result = LoadSkinPicture(index);
    if (result != tbx::noErr) ClearWindowSkin();
    return result;
}

tbx::OSErr ReloadWindowSkin() {
    const std::uint16_t id = GetWindowSkinMediaId();
    if (MediaIndexFromId(id) < 0) return tbx::noErr;
    const tbx::OSErr result = LoadWindowSkin(id);
    // Done after a failed load too, so that a skin just cleared also leaves the screen. The mask
    // is 12: the stage, then stage to window and rulers.
    PlayerShell().UpdateSceneWindow(4 | 8);
    Authoring().RedrawPaletteRect(tbx::Rect{}, 1);
    return result;
}

void DrawWindowSkin(tbx::GWorldPtr world, const tbx::Rect& rect) {
    const bool transparent = g_skinTransparentOnce;
    // Taken back before any early return, so a call that draws nothing still uses up the request
    // and a later ordinary draw stays opaque.
    g_skinTransparentOnce = false;
    if (!g_skinPicture.world || !world) return;
    tbx::ImageDescriptionHandle description = nullptr;
    if (tbx::MakeImageDescriptionForPixMap(g_skinPicture.pixels, &description) != tbx::noErr) return;

    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    // The destination is made current so that its clip and colours apply.
    tbx::SetGWorld(world, nullptr);
    // The background colour belongs to the current port, so it is saved after the switch to the
    // destination and put back before switching away.
    tbx::RGBColor savedBack{};
    tbx::GetBackColor(&savedBack);
    int mode = tbx::srcCopy;
    if (transparent) {
        const tbx::RGBColor key = GetWindowSkinKeyColor();
        tbx::RGBBackColor(&key);
        // In this mode source pixels of the background colour are not copied, so the key colour's
        // areas show what was there before.
        mode = tbx::transparent;
    }
    // With no source rectangle the whole picture is scaled to rect: 200 by 100 drawn into 400 by
    // 200 comes out doubled.
    tbx::DecompressImage(g_skinPicture.pixels, description, tbx::GetGWorldPixMap(world), nullptr, &rect, mode, nullptr);
    tbx::RGBBackColor(&savedBack);
    tbx::SetGWorld(savedWorld, savedDevice);
    tbx::DisposeImageDescription(description);
}

void DrawWindowSkinInEditView(tbx::GWorldPtr world, const tbx::Rect& rect) {
    if (IsWindowSkinEnabled()) g_skinTransparentOnce = true;
    DrawWindowSkin(world, rect);
}

bool HasWindowSkin() { return g_skinPicture.world != nullptr; }

tbx::GWorldPtr GetWindowSkinOffscreen() { return g_skinPicture.world; }

// Frees the picture and its bounds but keeps the media id, which LoadWindowSkin has already set
// when a load comes through here.
void DisposeSkinPicture() {
    DisposeOffscreen(g_skinPicture);
    WindowSkin.bounds = tbx::Rect{};
}

void ClearWindowSkin() {
    DisposeSkinPicture();
    ClearWindowSkinSettings();
}

// False means the window was left as it was: not a host window, skin not enabled, or no picture
// loaded.
bool CutWindowToSkin(tbx::HWND window) {
    if (!tbx::IsHostWindow(window) || !IsWindowSkinEnabled() || !HasWindowSkin()) return false;
    const std::uint32_t style = tbx::HostWindowStyle(window);
    // A window that is already a popup keeps its style. Otherwise the frame bits go and the rest
    // stay: WS_CAPTION | WS_VISIBLE becomes WS_POPUP | WS_VISIBLE.
    if (!(style & tbx::WS_POPUP)) {
        constexpr std::uint32_t kFrame = tbx::WS_CAPTION | tbx::WS_SYSMENU | tbx::WS_THICKFRAME | tbx::WS_MINIMIZEBOX;
        tbx::SetHostWindowStyle(window, (style & ~kFrame) | tbx::WS_POPUP);
    }
    const tbx::RgnHandle shape = tbx::NewRgn();
    const bool cut = BuildRegionFromPicture(g_skinPicture.world, GetWindowSkinKeyColor(), 0, shape);
    // When no region could be built, null takes any earlier cut away and the window is a full
    // rectangle; the answer is still true.
    tbx::SetHostWindowRegion(window, cut ? shape : nullptr, true);
    tbx::DisposeRgn(shape);
    return true;
}

void ResetWindowSkin() {
    DisposeOffscreen(g_skinPicture);
    InitWindowSkin();
    g_skinTransparentOnce = false;
}

}  // namespace lv6
