/*
 * Puts pages into a scene by laying a browser window over an object's rectangle.
 * CreateHtmlObjectWindow adds an entry to HtmlWindowList, makes the window through the installed
 * browser host and sends it to the address built from the media's location. The show, update,
 * invalidate and draw functions walk that list, for all entries or for those of one object or
 * area, until DestroyHtmlObjectWindows takes the windows down and frees it. The icon drawn for a
 * media comes from a picture file and involves no browser.
 */
#include "player/runtime/html_objects.h"

#include <string>

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/rects.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

RecordList<HtmlWindowEntry> HtmlWindowList;

namespace html_objects_impl {
namespace {

constexpr const char* kHtmlMediaPicture = "\\Modules\\Interface\\Tesk_Html_Media.pct";

tbx::BrowserHost& Browsers() { return tbx::InstalledBrowserHost(); }

// The entry's rectangle in the player window: invalid there without
// erasing, and in the player port.
void InvalidateEntry(const HtmlWindowEntry& entry) {
    // The two invalidations are independent: either goes ahead when the port or window of the
    // other is absent.
    if (PlayerPort) tbx::InvalRect(PlayerPort, entry.rect);
    if (const tbx::HWND window = PlayerWindow ? tbx::GetHostWindowOfPort(PlayerWindow) : nullptr)
        tbx::InvalidateHostRect(window, &entry.rect, false);
}

void NoteResult(tbx::OSErr err) { LastOSError = err; }

}  // namespace
}  // namespace html_objects_impl

// The internet part is used only in UrlMediaMode and when it is not empty. Otherwise the file part
// is turned into a path and back into a file URL, so the browser is handed a URL built from the
// resolved path.
std::string HtmlObjectAddress(std::int16_t mediaIndex) {
    std::string filePart;
    std::string internetPart;
    SplitMediaLocation(MediaListAt(mediaIndex).Location(), filePart, internetPart);
    if (UrlMediaMode && !internetPart.empty()) return internetPart;
    std::string path;
    FileURLToPath(filePart, path);
    std::string address;
    PathToFileURL(path, address);
    return address;
}

bool CreateHtmlObjectWindow(std::int16_t mediaIndex, std::int16_t objectIndex, std::uint8_t controller) {
    if (mediaIndex == -1 || objectIndex == -1) return false;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    HtmlWindowEntry entry;
    entry.mediaIndex = mediaIndex;
    entry.objectIndex = objectIndex;
    entry.controller = controller;
    entry.rect = object.Bounds();
    // The browser lies inside the frame: an object from 10 to 110 across with a frame of 2 gets a
    // window from 12 to 108.
    tbx::InsetRect(&entry.rect, object.Frame(), object.Frame());
    // Listed before the window exists, so a failed Append leaves no window to destroy. Each
    // failure after this point has to take the entry off again, or later walks would meet an entry
    // without a usable window.
    if (!HtmlWindowList.Append(entry, kHtmlWindowGrowth)) return false;

    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    const tbx::BrowserWindow window = browsers.CreateWindow(PlayerWindow, entry.rect);
    HtmlWindowList.Last().window = window;
    // Attach answers 0 for success. A window that was made but not attached is destroyed without a
    // Detach.
    if (!window || browsers.Attach(window) != 0) {
        if (window) browsers.DestroyWindow(window);
        HtmlWindowList.RemoveAt(HtmlWindowList.Count() - 1);
        return false;
    }
    // A page that cannot be opened leaves an empty browser: nothing to tell.
    browsers.Navigate(window, HtmlObjectAddress(mediaIndex));
    return true;
}

void DestroyHtmlObjectWindows() {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const tbx::BrowserWindow window = HtmlWindowList.Items()[i].window;
        if (!window) continue;
        // Undoes the creation in reverse order: detached first, while the window still exists.
        browsers.Detach(window);
        browsers.DestroyWindow(window);
    }
    HtmlWindowList.FreeStorage();
}

void ShowHtmlObjectWindows() {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const tbx::BrowserWindow window = HtmlWindowList.Items()[i].window;
        browsers.Show(window, true);
        browsers.Update(window);
    }
}

void ShowHtmlObjectWindowsOf(std::int16_t objectIndex) {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const HtmlWindowEntry& entry = HtmlWindowList.Items()[i];
        // The walk does not stop at the first match, since nothing keeps an object from having
        // several entries.
        if (entry.objectIndex != objectIndex) continue;
        browsers.Show(entry.window, true);
        browsers.Update(entry.window);
    }
}

void UpdateHtmlObjectWindows() {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) browsers.Update(HtmlWindowList.Items()[i].window);
}

void UpdateHtmlObjectWindow(std::int16_t objectIndex) {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const HtmlWindowEntry& entry = HtmlWindowList.Items()[i];
        if (entry.objectIndex == objectIndex) browsers.Update(entry.window);
    }
}

void InvalidateHtmlObjectWindows() {
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i)
        html_objects_impl::InvalidateEntry(HtmlWindowList.Items()[i]);
}

void InvalidateHtmlObjectWindowsInRect(const tbx::Rect& rect) {
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const HtmlWindowEntry& entry = HtmlWindowList.Items()[i];
        tbx::Rect common;
        // The common part serves only as the test. The entry's whole rectangle is invalidated,
        // even when the area touches just a corner of it.
        if (tbx::SectRect(entry.rect, rect, &common)) html_objects_impl::InvalidateEntry(entry);
    }
}

void DrawHtmlObjectWindowsInto(tbx::GrafPtr port) {
    tbx::BrowserHost& browsers = html_objects_impl::Browsers();
    for (std::int16_t i = 0; i < HtmlWindowList.Count(); ++i) {
        const tbx::BrowserWindow window = HtmlWindowList.Items()[i].window;
        // Hidden browsers are left out, so the port does not gain a page that is not on show.
        if (browsers.IsShown(window)) browsers.DrawInto(window, port);
    }
}

void HtmlObjectsMouseDown() {
    // The browser takes its own clicks: the press is read and left alone.
    tbx::Point mouse;
    tbx::ScopedPort keep(PlayerPort);
    tbx::GetMouse(&mouse);
}

void HtmlObjectsIdle() { html_objects_impl::Browsers().Idle(); }

void DrawHtmlMediaIcon(std::int16_t /*mediaIndex*/, const tbx::Rect& target) {
    FSSpec folder;
    std::string path;
    GetProgramFolder(folder, path);
    path += html_objects_impl::kHtmlMediaPicture;
    FSSpec spec;
    tbx::OSErr err = tbx::NativePathNameToFSSpec(path, spec);
    tbx::GraphicsImportComponent importer = nullptr;
    // Tried only once the path has resolved, so the error noted next is that of the first step to
    // fail.
    if (err == tbx::noErr) err = tbx::GetGraphicsImporterForFile(&spec, &importer);
    html_objects_impl::NoteResult(err);
    if (err != tbx::noErr || !importer) return;
    tbx::Rect natural{};
    // From here on results are noted but not acted on: the later steps run even after a failure,
    // so the importer gets closed, and LastOSError ends up with the result of the close.
    html_objects_impl::NoteResult(tbx::GraphicsImportGetNaturalBounds(importer, &natural));
    tbx::Rect fitted{};
    FitRectInRect(natural, target, fitted);
    html_objects_impl::NoteResult(tbx::GraphicsImportSetBoundsRect(importer, &fitted));
    html_objects_impl::NoteResult(tbx::GraphicsImportSetGWorld(importer, nullptr, nullptr));
    html_objects_impl::NoteResult(tbx::GraphicsImportDraw(importer));
    html_objects_impl::NoteResult(tbx::CloseComponent(importer));
}

// Every media gets the same size, because neither its record nor its page is consulted.
void GetHtmlMediaBounds(std::int16_t /*mediaIndex*/, tbx::Rect& bounds) { bounds = tbx::MakeRect(0, 0, 128, 128); }

void ResetHtmlObjects() { DestroyHtmlObjectWindows(); }

}  // namespace lv6
