// The RTF reader on any bytes, its document then laid out: no read out of
// bounds, no endless loop, no format the layout cannot take.

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/toolbox/qt_storage.h"
#include "player/toolbox/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tbx::EnsureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument document;
    document.setTextWidth(300);
    tbx::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size), document);
    const QSizeF laidOut = document.documentLayout()->documentSize();
    // Whatever was read is a document the control can show and count.
    if (laidOut.height() < 0 || document.characterCount() < 1) __builtin_trap();
    return 0;
}
