#pragma once
// The clipboard's plain text, as the text controls cut, copy and paste it:
// Windows-1252 bytes, lines ended by CR LF.
//
// A backend holds it: the system's clipboard through Qt (installed with the
// other Qt backends, qt_backends.h), else one in memory, so that tests and
// headless hosts never touch the person's clipboard.

#include <string>
#include <string_view>

namespace tbx {

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual std::string Text() = 0;
    virtual void SetText(std::string_view text) = 0;
};

// A clipboard of this process alone.
class MemoryClipboard final : public ClipboardBackend {
public:
    std::string Text() override { return text_; }
    void SetText(std::string_view text) override { text_ = std::string(text); }

private:
    std::string text_;
};

ClipboardBackend& Clipboard();
// Installs a backend; nullptr puts the memory one back, emptied.
void SetClipboardBackend(ClipboardBackend* backend);
// The system's clipboard; needs the application object.
ClipboardBackend& QtClipboard();

}  // namespace tbx
