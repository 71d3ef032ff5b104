/*
 * Shows how far the reading of a scenario has come, in a plain dialog or in a window shaped by a
 * picture, and gives the model access to both. The dialog is opened with a total, advanced by
 * steps and closed, with its state in g_loadDialog. The picture window needs its class registered
 * before it is shown; DrawProgressWindow then takes the current step from PlayerSettings and
 * composes the image offscreen before copying it to the window. Both pump window system events
 * themselves after drawing. ProgressShellServices passes the model's calls on once
 * InstallPlayerShellServices has run.
 */
#include "player/shell/load_progress.h"

#include <algorithm>
#include <string>

#include "player/model/blit.h"
#include "player/model/data_folder.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/last_os_error.h"
#include "player/model/offscreens.h"
#include "player/model/player_settings.h"
#include "player/model/rects.h"
#include "player/model/seams.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

// --- The load progress dialog -------------------------------------------------

constexpr const char* kDialogClass = "LV6_LoadProgressDialog";
// The outer size includes the shadow, so the framed box is 298 by 93.
constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 95;
// The shadow of the box, under and right of its frame.
constexpr int kDialogShadow = 2;

// The rectangles are in the dialog port's coordinates, as left, top, right, bottom. They leave
// room for the 2 pixels that DrawLoadDialogLine erases around a line: the first line clears rows 3
// to 28 and the bar starts at 35.
const Rect kDialogFirstLine = tbx::MakeRect(10, 5, 290, 27);
const Rect kDialogBar = tbx::MakeRect(10, 35, 290, 51);
const Rect kDialogSecondLine = tbx::MakeRect(10, 65, 290, 87);

constexpr RGBColor kDialogShadowColor{0x4444, 0x4444, 0x4444};
constexpr RGBColor kDialogTrackColor{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGBColor kDialogFillColor{0x2222, 0x4444, 0xAAAA};

// What the dialog's procedure and the three load progress calls share. While open is true the
// window and port may still be null; steps are then ignored, but closing still has a port to put
// back.
struct LoadDialogState {
    // Between OpenLoadProgress and CloseLoadProgress, even when the window
    // could not be made or was closed meanwhile.
    bool open = false;
    tbx::HWND window = nullptr;
    GrafPtr port = nullptr;
    // The port that was current before the dialog opened, made current again by CloseLoadProgress.
    GrafPtr savedPort = nullptr;
    // The number of steps that fills the bar. Zero or less leaves the bar empty.
    std::int32_t total = 0;
    // The running sum of the steps, which may pass total; the drawing limits it.
    std::int32_t done = 0;
    // The control's value: the steps done as 16 bits, pinned to 0..total.
    std::int16_t value = 0;
    std::string firstLine;
    std::string secondLine;
};
LoadDialogState g_loadDialog;

Rect LoadDialogGrown(Rect r, int by) { return tbx::MakeRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }

// Erases the whole port, so it has to come before the lines and the bar.
void DrawLoadDialogBox() {
    const Rect all = g_loadDialog.port->portRect;
    // Framing and painting use the port's pen, so whatever size, mode or pattern was left in it is
    // reset first.
    tbx::PenNormal();
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&all);
    const Rect box = tbx::MakeRect(all.left, all.top, all.right - kDialogShadow, all.bottom - kDialogShadow);
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&box);
    tbx::RGBForeColor(&kDialogShadowColor);
    // The two strips start 2 pixels down and 2 pixels in, which leaves the upper right and lower
    // left corners white and makes the box seem to float. For a 300 by 95 port they are columns
    // 298 to 299 from row 2, and rows 93 to 94 from column 2.
    const Rect right = tbx::MakeRect(box.right, all.top + kDialogShadow, all.right, all.bottom);
    const Rect bottom = tbx::MakeRect(all.left + kDialogShadow, box.bottom, all.right, all.bottom);
    tbx::PaintRect(&right);
    tbx::PaintRect(&bottom);
    tbx::ForeColor(tbx::blackColor);
}

void DrawLoadDialogBar() {
    tbx::PenNormal();
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&kDialogBar);
    Rect inside = kDialogBar;
    tbx::InsetRect(&inside, 1, 1);
    const int width = inside.right - inside.left;
    // A count past the end, say 12 of 10, draws a full bar. The inner max keeps the upper bound
    // from falling below 0, which std::clamp does not allow.
    const int value = std::clamp<int>(g_loadDialog.value, 0, std::max(g_loadDialog.total, 0));
    // Rounded down: the inside is 278 wide, so step 3 of 8 gives 834 / 8 = 104 columns. The
    // product is formed in 64 bits so that a large total cannot overflow it, and a total of 0
    // skips the division.
    const int filled =
        g_loadDialog.total > 0 ? static_cast<int>(static_cast<long long>(width) * value / g_loadDialog.total) : 0;
    const Rect fill = tbx::MakeRect(inside.left, inside.top, inside.left + filled, inside.bottom);
    // The track begins at the column where the fill ends. Every inside pixel is painted once,
    // without an erase between, so the bar can be redrawn at each step without flashing.
    const Rect track = tbx::MakeRect(inside.left + filled, inside.top, inside.right, inside.bottom);
    tbx::RGBForeColor(&kDialogFillColor);
    if (filled > 0) tbx::PaintRect(&fill);
    tbx::RGBForeColor(&kDialogTrackColor);
    if (filled < width) tbx::PaintRect(&track);
    tbx::ForeColor(tbx::blackColor);
}

void DrawLoadDialogLine(const Rect& rect, const std::string& text, bool bold) {
    tbx::BackColor(tbx::whiteColor);
    // Clears 2 pixels more than the text's rectangle on each side, so that parts of the previous
    // text reaching over the edge go too.
    const Rect erase = LoadDialogGrown(rect, 2);
    tbx::EraseRect(&erase);
    DrawTextInRect(8, &rect, 0, text, bold ? 1 : 0, 0, -1);
}

void DrawLoadDialog() {
    DrawLoadDialogBox();
    DrawLoadDialogLine(kDialogFirstLine, g_loadDialog.firstLine, true);
    DrawLoadDialogBar();
    DrawLoadDialogLine(kDialogSecondLine, g_loadDialog.secondLine, false);
}

// Paints the dialog from g_loadDialog, so a paint at any moment shows the last texts and count.
// Messages other than a paint also go to the default procedure.
tbx::LRESULT LoadDialogProcedure(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    switch (message) {
        case tbx::WM_PAINT: {
            tbx::PaintInfo paint;
            tbx::BeginHostPaint(window, &paint);
            // While the window is being created its handle is not stored yet. A paint that early
            // is answered by the begin and end calls but draws nothing.
            if (window == g_loadDialog.window && g_loadDialog.port) {
                tbx::ScopedPort keep(g_loadDialog.port);
                DrawLoadDialog();
            }
            tbx::EndHostPaint(window, paint);
            return 0;
        }
        case tbx::WM_DESTROY:
            // When the window goes by any way other than CloseLoadProgress, clearing both fields
            // makes later steps do nothing. open stays true, so that the closing call still
            // restores the port.
            if (window == g_loadDialog.window) {
                g_loadDialog.window = nullptr;
                g_loadDialog.port = nullptr;
            }
            break;
        default:
            break;
    }
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

void RegisterLoadDialogClass() {
    tbx::WindowClass dialogClass;
    dialogClass.name = kDialogClass;
    dialogClass.procedure = LoadDialogProcedure;
    // Already there after the first dialog; the answer does not matter.
    tbx::RegisterWindowClass(dialogClass);
}

// --- The progress window ------------------------------------------------------

constexpr const char* kProgressClass = "Vantiro_Base_MediaEditor";
constexpr const char* kProgressPicture = "p_rogress_bar.png";
// The window has the size of one look of the picture, 200 rows.
constexpr int kProgressWidth = 300;
constexpr int kProgressHeight = 200;
// Each look of the picture is this many rows; the full look is the bottom one.
constexpr int kProgressLookRows = 200;
// The steps that make the full width: on a 300 pixel window one step is about 17.6 columns.
constexpr int kProgressSteps = 17;
constexpr int kProgressIcon = 203;

// The picture window and its images. The two offscreens have to be disposed through
// ReleaseProgressPictures; destroying the window leaves them in place.
struct ProgressWindowState {
    tbx::HWND window = nullptr;
    GrafPtr port = nullptr;
    // Holds both looks, the empty one above the full one.
    Offscreen picture;
    // The picture's own bounds. Source rectangles are built from its edges, as it need not start
    // at 0.
    Rect pictureBounds;
    // The image is put together here and copied to the window in one go. It is made by the first
    // draw and kept for the later ones.
    Offscreen drawing;
    // True during a draw that WM_PAINT asked for. DrawProgressWindow then leaves out the event
    // pumping, which would otherwise run inside the paint.
    bool painting = false;
};
ProgressWindowState g_progressWindow;

int ProgressRectWidth(const Rect& r) { return r.right - r.left; }
int ProgressRectHeight(const Rect& r) { return r.bottom - r.top; }

tbx::LRESULT ProgressWindowProcedure(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    switch (message) {
        case tbx::WM_PAINT: {
            tbx::PaintInfo paint;
            tbx::BeginHostPaint(window, &paint);
            if (window == g_progressWindow.window) {
                g_progressWindow.painting = true;
                DrawProgressWindow();
                g_progressWindow.painting = false;
            }
            tbx::EndHostPaint(window, paint);
            return 0;
        }
        case tbx::WM_CLOSE:
        case tbx::WM_QUERYENDSESSION:
            if (window == g_progressWindow.window) {
                // Copied first, because ReleaseProgressPictures sets the stored port to null.
                const GrafPtr port = g_progressWindow.port;
                ReleaseProgressPictures();
                tbx::DestroyPortAssociation(port);
                tbx::DestroyHostWindow(window);
            }
            break;
        case tbx::WM_DESTROY:
            // The port association goes with the window.
            if (window == g_progressWindow.window) {
                g_progressWindow.window = nullptr;
                g_progressWindow.port = nullptr;
            }
            break;
        default:
            break;
    }
    return tbx::DefHostWindowProc(window, message, wParam, lParam);
}

// The picture of the data folder into a 32-bit offscreen; false when the
// file, an importer for it or the offscreen cannot be had.
bool LoadProgressPicture() {
    tbx::FSSpec spec;
    // Each step leaves its result in LastOSError, where it remains after the return.
    LastOSError = MakeDataFileSpec(kProgressPicture, spec);
    if (LastOSError != 0) return false;
    tbx::GraphicsImportComponent importer = nullptr;
    LastOSError = tbx::GetGraphicsImporterForFile(&spec, &importer);
    if (LastOSError != 0 || !importer) return false;
    Rect bounds;
    LastOSError = tbx::GraphicsImportGetNaturalBounds(importer, &bounds);
    // The bounds and the offscreen alone decide the answer; an error from the drawing itself is
    // just left in LastOSError.
    bool made = LastOSError == 0 && NewOffscreen(g_progressWindow.picture, bounds, 32);
    if (made) {
        g_progressWindow.pictureBounds = bounds;
        LastOSError = tbx::GraphicsImportSetGWorld(importer, g_progressWindow.picture.world, nullptr);
        if (LastOSError == 0) LastOSError = tbx::GraphicsImportDraw(importer);
    }
    // Reached with and without an offscreen, so the importer is closed on both paths.
    tbx::CloseComponent(importer);
    return made;
}

}  // namespace

// --- The load progress dialog -------------------------------------------------

void OpenLoadProgress(std::int32_t total) {
    // A dialog still open is closed first. That puts its saved port back before the current port
    // is saved again below; otherwise the new dialog would remember the old dialog's port.
    if (g_loadDialog.open) CloseLoadProgress();
    g_loadDialog.open = true;
    g_loadDialog.total = total;
    g_loadDialog.done = 0;
    g_loadDialog.value = 0;
    g_loadDialog.firstLine.clear();
    g_loadDialog.secondLine.clear();
    g_loadDialog.savedPort = tbx::GetPort();

    // The full-screen client area, as the model's screen rectangle gives it.
    Rect screen;
    GetScreenRect(screen);
    Rect frame;
    FitRectInRect(tbx::MakeRect(0, 0, kDialogWidth, kDialogHeight), screen, frame);

    RegisterLoadDialogClass();
    g_loadDialog.window =
        tbx::CreateHostWindow(tbx::WS_EX_TOPMOST, kDialogClass, "", tbx::WS_POPUP | tbx::WS_VISIBLE, frame.left,
                              frame.top, ProgressRectWidth(frame), ProgressRectHeight(frame), nullptr);
    // open stays true here: AdvanceLoadProgress finds no window and does nothing, and
    // CloseLoadProgress works as usual.
    if (!g_loadDialog.window) return;
    g_loadDialog.port = tbx::CreatePortAssociation(g_loadDialog.window, 0);
    if (!g_loadDialog.port) {
        tbx::DestroyHostWindow(g_loadDialog.window);
        g_loadDialog.window = nullptr;
        return;
    }
    // The dialog's port stays current until CloseLoadProgress.
    tbx::SetPort(g_loadDialog.port);
    DrawLoadDialog();
    // Shown before the reading starts.
    tbx::ProcessWindowSystemEvents();
}

// Adds the steps to the count and replaces both texts; note that the second line comes before the
// first in the arguments. The result is false on either path. Without a window the steps are not
// counted.
bool AdvanceLoadProgress(std::int32_t steps, std::string_view secondLine, std::string_view firstLine) {
    if (!g_loadDialog.window || !g_loadDialog.port) return false;
    tbx::ScopedPort keep(g_loadDialog.port);
    g_loadDialog.firstLine = std::string(firstLine);
    g_loadDialog.secondLine = std::string(secondLine);
    DrawLoadDialogLine(kDialogFirstLine, g_loadDialog.firstLine, true);
    g_loadDialog.done += steps;
    g_loadDialog.value = static_cast<std::int16_t>(g_loadDialog.done);
    // The box does not change between steps, so just the bar and the two lines are redrawn.
    DrawLoadDialogBar();
    DrawLoadDialogLine(kDialogSecondLine, g_loadDialog.secondLine, false);
    // Drawn outside a paint: shown now, or the window would show the step
    // only when the window system next asks it to paint.
    tbx::ShowPortPixelsNow(g_loadDialog.port, g_loadDialog.port->portRect);
    // Paint gets through while the file is read; input waits for the loop.
    tbx::ProcessWindowSystemEvents();
    return false;
}

void CloseLoadProgress() {
    // Makes a second close harmless: by then the saved port is null and must not be set.
    if (!g_loadDialog.open) return;
    g_loadDialog.open = false;
    // Destroyed while the handle is still stored, so that the procedure's WM_DESTROY case
    // recognises the window.
    if (g_loadDialog.window) tbx::DestroyHostWindow(g_loadDialog.window);
    g_loadDialog.window = nullptr;
    g_loadDialog.port = nullptr;
    tbx::SetPort(g_loadDialog.savedPort);
    g_loadDialog.savedPort = nullptr;
}

tbx::HWND LoadProgressWindow() { return g_loadDialog.window; }
std::int32_t LoadProgressDone() { return g_loadDialog.done; }

// --- The progress window ------------------------------------------------------

int RegisterProgressWindowClass() {
    tbx::WindowClass progressClass;
    progressClass.name = kProgressClass;
    progressClass.procedure = ProgressWindowProcedure;
    progressClass.background = RGBColor{65535, 65535, 65535};
    progressClass.iconResource = kProgressIcon;
    progressClass.arrowCursor = true;
    progressClass.saveBits = true;
    return tbx::RegisterWindowClass(progressClass) ? 0 : -1;
}

void ShowProgressWindow() {
    if (g_progressWindow.window) return;
    // Centred: on a screen 1920 wide the left edge is (1920 - 300) / 2 = 810.
    const int x = (tbx::GetSystemMetrics(tbx::SM_CXSCREEN) - kProgressWidth) / 2;
    const int y = (tbx::GetSystemMetrics(tbx::SM_CYSCREEN) - kProgressHeight) / 2;
    g_progressWindow.window = tbx::CreateHostWindow(0, kProgressClass, "", tbx::WS_POPUP | tbx::WS_VISIBLE, x, y,
                                                    kProgressWidth, kProgressHeight, nullptr);
    if (!g_progressWindow.window) return;
    tbx::CreatePortAssociation(g_progressWindow.window, 0);
    // The association's own result is not looked at; a failure shows as a null port in the check
    // below.
    g_progressWindow.port = tbx::GetNativeWindowPort(g_progressWindow.window);

    // The window is no use without its port or picture. Both are given up, so that a later call
    // starts from nothing and does not stop at the check for an existing window.
    if (!g_progressWindow.port || !LoadProgressPicture()) {
        ReleaseProgressPictures();
        DestroyProgressWindow();
        return;
    }
    {
        tbx::ScopedPort keep(g_progressWindow.port);
        tbx::BackColor(tbx::whiteColor);
        tbx::EraseRect(&g_progressWindow.port->portRect);
    }

    const tbx::RgnHandle shape = tbx::NewRgn();
    // The full look's 200 rows at the bottom are left out, so the outline comes from the empty
    // look. Pixels of the theme's colour 8 are cut away. When nothing is left, null is set and the
    // window stays a rectangle.
    const bool cut = BuildRegionFromPicture(g_progressWindow.picture.world, ThemeColor(8), kProgressLookRows, shape);
    tbx::SetHostWindowRegion(g_progressWindow.window, cut ? shape : nullptr, true);
    tbx::DisposeRgn(shape);

    tbx::ShowHostWindow(g_progressWindow.window, tbx::SW_SHOWNORMAL);
    tbx::UpdateHostWindow(g_progressWindow.window);
    // Paint gets through while the file is read; input waits for the loop.
    tbx::ProcessWindowSystemEvents();
}

// Draws the empty look over the whole window, then the part of the full look that the step has
// reached. It serves paints as well as direct calls from the reader.
void DrawProgressWindow() {
    if (!g_progressWindow.port) return;
    const Rect w = g_progressWindow.port->portRect;
    // Made to the size of the port on first use. When it cannot be made, nothing is drawn, and the
    // next call tries again.
    if (!g_progressWindow.drawing && !NewOffscreen(g_progressWindow.drawing, w, 0)) return;

    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(g_progressWindow.drawing.world, nullptr);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&w);

    const Rect pic = g_progressWindow.pictureBounds;
    // All rows but the last 200; for a picture 400 rows high, rows 0 to 199.
    const Rect emptyLook = tbx::MakeRect(pic.left, pic.top, pic.right, pic.bottom - kProgressLookRows);
    BlitImage(g_progressWindow.picture.world, g_progressWindow.drawing.world, &emptyLook, &w, kBlitCopy, 0, nullptr);

    const int step = PlayerSettings.Get(settings::ProgressCounter);
    Rect to;
    Rect from;
    // Style 0 grows from the left, any other value from the bottom.
    if (PlayerSettings.Get(settings::ProgressStyle) == 0) {
        to = tbx::MakeRect(w.left, w.bottom - kProgressLookRows, w.left + ProgressColumns(ProgressRectWidth(w), step),
                           w.bottom);
        // The columns are worked out from the picture's width and, above, from the window's. Both
        // show the same fraction even when the widths differ.
        from = tbx::MakeRect(pic.left, pic.bottom - kProgressLookRows,
                             pic.left + ProgressColumns(ProgressRectWidth(pic), step), pic.bottom);
    } else {
        // Limited here because ProgressRows has no upper bound: step 18 gives 211 rows, and the
        // full look has 200.
        const int rows = std::min(ProgressRows(step), kProgressLookRows);
        to = tbx::MakeRect(w.left, w.bottom - rows, w.right, w.bottom);
        from = tbx::MakeRect(pic.left, pic.bottom - rows, pic.right, pic.bottom);
    }
    // Nothing of the full look shows before the first step.
    if (!tbx::EmptyRect(to) && !tbx::EmptyRect(from))
        BlitImage(g_progressWindow.picture.world, g_progressWindow.drawing.world, &from, &to, kBlitAlpha, 0, nullptr);

    BlitImage(g_progressWindow.drawing.world, g_progressWindow.port, &w, &w, kBlitCopy, 0, nullptr);
    // Put back after the copy, so the caller goes on drawing where it was before.
    tbx::SetGWorld(savedWorld, savedDevice);

    // A step drawn while the file is read reaches the screen now; input
    // waits for the loop.
    if (!g_progressWindow.painting) tbx::ProcessWindowSystemEvents();
}

// Leaves the pictures alone; they need ReleaseProgressPictures. Without a window it just clears
// the two fields.
void DestroyProgressWindow() {
    if (g_progressWindow.window) tbx::DestroyHostWindow(g_progressWindow.window);
    g_progressWindow.window = nullptr;
    g_progressWindow.port = nullptr;
}

// Clears the port too, so a paint that comes after this draws nothing, although the window may
// still be there.
void ReleaseProgressPictures() {
    DisposeOffscreen(g_progressWindow.picture);
    DisposeOffscreen(g_progressWindow.drawing);
    g_progressWindow.pictureBounds = Rect{};
    g_progressWindow.port = nullptr;
}

tbx::HWND ProgressWindow() { return g_progressWindow.window; }

int ProgressColumns(int width, int step) {
    // Divided as floating point and cut off afterwards, so the fractions do not add up over the
    // steps: at width 300, step 5 gives 88 columns, where whole columns of 17 would give 85.
    const int columns = static_cast<int>(width / static_cast<double>(kProgressSteps) * step);
    return std::clamp(columns, 0, std::max(width, 0));
}

// The factor is 200 rows over 17 steps: step 5 gives 58 rows and step 17 gives 200. A negative
// step gives 0.
int ProgressRows(int step) { return std::max(static_cast<int>(step * 11.764706), 0); }

// --- Window shapes ----------------------------------------------------------------

bool BuildRegionFromPicture(tbx::GWorldPtr picture, tbx::RGBColor key, int leaveOutRows, tbx::RgnHandle out) {
    tbx::SetEmptyRgn(out);
    if (!picture || !picture->pixMap || !out) return false;
    const tbx::PixMap* pixels = picture->pixMap;
    const int width = pixels->bounds.right - pixels->bounds.left;
    // Zero or less when the picture has no more rows than are left out. The loop then does not run
    // and the result is false.
    const int rows = pixels->bounds.bottom - pixels->bounds.top - leaveOutRows;
    // Compares the three colour components; alpha takes no part.
    const auto isKey = [&](int x, int y) {
        const RGBColor c = tbx::ColorOfArgb(tbx::ReadPixel(pixels, pixels->bounds.left + x, pixels->bounds.top + y));
        return c.red == key.red && c.green == key.green && c.blue == key.blue;
    };
    // One scratch region, set anew for each run and disposed once at the end.
    const tbx::RgnHandle run = tbx::NewRgn();
    bool any = false;
    for (int y = 0; y < rows; ++y) {
        int x = 0;
        while (x < width) {
            const int start = x;
            while (x < width && !isKey(x, y)) ++x;
            if (x > start) {
                // A run covers start up to, but not including, x. In a row of two key pixels,
                // three others and a key pixel, the run is columns 2 to 5. Coordinates count from
                // 0 whatever the origin of the picture's bounds.
                tbx::SetRectRgn(run, start, y, x, y + 1);
                tbx::UnionRgn(out, run, out);
                any = true;
            }
            ++x;  // past the key pixel
        }
    }
    tbx::DisposeRgn(run);
    return any;
}

// --- The shell's side of the model's seams ---------------------------------------

namespace {

// Passes each call to the free function of the same name. The lv6:: in front is needed: without it
// the name would find the member itself, and the call would recurse without end.
class ProgressShellServices final : public PlayerShellServices {
public:
    void OpenLoadProgress(std::int16_t steps) override { lv6::OpenLoadProgress(steps); }
    // The model's step text becomes the dialog's second line and its title the bold first line.
    void AdvanceLoadProgress(std::int16_t steps, std::string_view stepText, std::string_view title) override {
        lv6::AdvanceLoadProgress(steps, stepText, title);
    }
    void CloseLoadProgress() override { lv6::CloseLoadProgress(); }
    void ShowProgressWindow() override { lv6::ShowProgressWindow(); }
    void DrawProgressWindow() override { lv6::DrawProgressWindow(); }
    void DestroyProgressWindow() override { lv6::DestroyProgressWindow(); }
    void ReleaseProgressPictures() override { lv6::ReleaseProgressPictures(); }

    // The window skin; its two block readers stay the model's.
    bool HasWindowSkin() override { return lv6::HasWindowSkin(); }
    void ReloadWindowSkin() override { lv6::ReloadWindowSkin(); }
    void ClearWindowSkin() override { lv6::ClearWindowSkin(); }

    // The editing window layer (null windows in the player).
    void UpdateMenus() override { lv6::UpdateMenus(); }
    void CloseSceneWindow() override { lv6::CloseSceneWindow(); }
    void ClearSceneAuxList() override { lv6::ClearSceneAuxList(); }
    void InvalidateSceneRect(const tbx::Rect& rect) override { lv6::InvalidateSceneRect(rect); }
    void InvalidateOutlineRect(const tbx::Rect& rect) override { lv6::InvalidateOutlineRect(rect); }
    void UpdateSceneWindow(std::int16_t mask) override { lv6::UpdateSceneWindow(mask); }
};

// A file-level object, so the address handed to SetPlayerShell stays valid after the installing
// call returns.
ProgressShellServices g_progressShellServices;

}  // namespace

void InstallPlayerShellServices() { SetPlayerShell(&g_progressShellServices); }

void ResetLoadProgress() {
    // Destroyed before the state is replaced, while the handle can still be matched. Unlike
    // CloseLoadProgress, this does not put the saved port back.
    if (g_loadDialog.window) tbx::DestroyHostWindow(g_loadDialog.window);
    g_loadDialog = LoadDialogState{};
    DestroyProgressWindow();
    // The offscreens are disposed before the whole state is overwritten, as the assignment below
    // would lose them.
    ReleaseProgressPictures();
    g_progressWindow = ProgressWindowState{};
}

}  // namespace lv6
