#include "player/runtime/screen_printing.h"

#include <memory>

#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/window_capture.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/printing.h"

namespace lv6 {
namespace screen_printing {

// The printer's margin left unused, each way, in device pixels.
constexpr int kPageMargin = 30;
// "screenshoot" given with a name length of 8.
constexpr const char* kJobName = "screensh";
// The profile reader's buffer: 120 characters, its end included.
constexpr std::size_t kEntryBuffer = 120;

// The next token after skipping separators, as strtok takes it.
bool NextToken(const std::string& text, std::size_t& at, const char* separators, std::string& token) {
    const std::size_t start = text.find_first_not_of(separators, at);
    if (start == std::string::npos) return false;
    const std::size_t end = text.find_first_of(separators, start);
    token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    at = end == std::string::npos ? text.size() : end + 1;
    return true;
}

// The largest rectangle of the picture's proportions in the page, at its
// top-left corner.
tbx::Rect FitAtTopLeft(int width, int height, int pageWidth, int pageHeight) {
    long w = pageWidth;
    long h = static_cast<long>(height) * pageWidth / width;
    if (h > pageHeight) {
        h = pageHeight;
        w = static_cast<long>(width) * pageHeight / height;
    }
    return tbx::MakeRect(0, 0, static_cast<int>(w), static_cast<int>(h));
}

}  // namespace screen_printing

bool SplitPrinterEntry(const std::string& entry, std::string& printer, std::string& driver, std::string& port) {
    using screen_printing::NextToken;
    std::size_t at = 0;
    return NextToken(entry, at, ",", printer) && NextToken(entry, at, ", ", driver) && NextToken(entry, at, ", ", port);
}

void PrintScreenToDC(tbx::PrinterDevice& printer, const tbx::Rect& rect) {
    namespace here = screen_printing;
    const int pageWidth = printer.PageWidth() - here::kPageMargin;
    const int pageHeight = printer.PageHeight() - here::kPageMargin;
    tbx::Rect inside;
    if (pageWidth <= 0 || pageHeight <= 0 || !ClipToPlayerWindow(rect, inside)) return;
    BringWindowUpToDate();
    // The window's own pixels: the pointer is never in them and a minimised
    // window keeps them, so neither is hidden nor restored first.
    tbx::Rect captured;
    tbx::GWorldPtr picture = CaptureWindowArea(inside, captured);
    if (!picture) return;
    const int width = captured.right - captured.left;
    const int height = captured.bottom - captured.top;
    if (printer.StartDocument(here::kJobName) && printer.StartPage()) {
        const tbx::Rect source = tbx::MakeRect(0, 0, width, height);
        printer.DrawPicture(picture->pixMap, source, here::FitAtTopLeft(width, height, pageWidth, pageHeight));
        if (printer.EndPage()) printer.EndDocument();
    }
    tbx::DisposeGWorld(picture);
}

void PrintScreenWithDialog(const tbx::Rect& rect) {
    tbx::PrintDialogRequest request;  // pages 0 to 9999 of 1 to 1000, one copy, collated
    std::unique_ptr<tbx::PrinterDevice> printer = tbx::Printers().RunPrintDialog(request);
    if (printer) PrintScreenToDC(*printer, rect);
}

void PrintScreenToDefaultPrinter(const tbx::Rect& rect) {
    std::string entry = tbx::Printers().DefaultPrinterEntry().value_or(",,,");
    if (entry.size() > screen_printing::kEntryBuffer - 1) entry.resize(screen_printing::kEntryBuffer - 1);
    std::string name, driver, port;
    if (!SplitPrinterEntry(entry, name, driver, port)) return;
    std::unique_ptr<tbx::PrinterDevice> printer = tbx::Printers().OpenPrinter(name, driver, port);
    if (printer) PrintScreenToDC(*printer, rect);
}

}  // namespace lv6
