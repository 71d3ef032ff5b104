#pragma once
// The statement that sends the window to a file or a printer.

namespace lv6 {

void RegisterCaptureStatements();

}  // namespace lv6
