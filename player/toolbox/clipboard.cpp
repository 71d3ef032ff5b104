/*
 * Hands out the clipboard in use and converts between the system clipboard's Unicode text and the
 * Windows-1252 bytes its callers work with. Clipboard() gives the installed backend, or one shared
 * memory clipboard when none is set; the Qt backend takes that place only once it is installed.
 */
#include "player/toolbox/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {
namespace clipboard_impl {

ClipboardBackend* g_clipboard = nullptr;

MemoryClipboard& MemoryInstance() {
    static MemoryClipboard clipboard;
    return clipboard;
}

// The system's clipboard holds Unicode text with LF line ends.
class QtClipboardBackend final : public ClipboardBackend {
public:
    std::string Text() override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return {};
        QString text = clipboard->text();
        // Every line end becomes LF first, so the last step cannot turn an existing CR LF into CR
        // CR LF: a CR LF b CR c ends as a CR LF b CR LF c.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return Utf8ToCp1252(text.toStdString());
    }

    void SetText(std::string_view text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        QString unicode = QString::fromStdString(Cp1252ToUtf8(text));
        // Pairs go before lone CRs; the other way round, one CR LF would become two line ends.
        unicode.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        unicode.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        clipboard->setText(unicode);
    }
};

}  // namespace clipboard_impl
}  // namespace

ClipboardBackend& Clipboard() {
    return clipboard_impl::g_clipboard ? *clipboard_impl::g_clipboard : clipboard_impl::MemoryInstance();
}

// The backend is not owned and must stay alive while installed.
void SetClipboardBackend(ClipboardBackend* backend) {
    clipboard_impl::g_clipboard = backend;
    if (!backend) clipboard_impl::MemoryInstance().SetText({});
}

ClipboardBackend& QtClipboard() {
    static clipboard_impl::QtClipboardBackend clipboard;
    return clipboard;
}

}  // namespace tbx
