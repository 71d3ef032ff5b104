#pragma once
// Printing a rectangle of the player window on paper, through the print
// dialog or on the default printer. What is printed is what the window
// shows, taken from its own pixels, scaled into the page at its top-left
// corner with its proportions kept.

#include <string>

#include "player/toolbox/geometry.h"

namespace tbx {
class PrinterDevice;
}

namespace lv6 {

void PrintScreenWithDialog(const tbx::Rect& rect);
void PrintScreenToDefaultPrinter(const tbx::Rect& rect);
// The rectangle (the player window's coordinates) printed on one page of
// the device, as the job "screensh"; nothing when no part of it is in the
// window.
void PrintScreenToDC(tbx::PrinterDevice& printer, const tbx::Rect& rect);

// The default printer entry "printer,driver,port" split as the profile
// reader splits it: the name up to the first ",", driver and port each up
// to the next "," or space, leading separators skipped. False when a part
// is missing.
bool SplitPrinterEntry(const std::string& entry, std::string& printer, std::string& driver, std::string& port);

}  // namespace lv6
