// Printing a panel: the picture of its client area (child panels included)
// on the default printer, the printer chosen in the print dialog, or a PDF file.

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrinter>

#include <iostream>
#include <map>

#include "bench/rte/paths.h"
#include "bench/rte/whole_files.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/userint.h"

using rte::ui::detail::Engine;

namespace {

std::map<int, int>& PrintAttributes() {
    static std::map<int, int> attributes{{ATTR_PRINT_WIDTH, -1}, {ATTR_PRINT_HEIGHT, -1}, {ATTR_PRINT_GREYSCALE, 0}};
    return attributes;
}

// The PDF file the last print could not write, and why.
std::string g_pdfEnEchec;
int g_erreurPdf = 0;

// The picture on the device's first page, scaled as the print attributes
// and `scaling` say; false when the device takes no painting.
bool Peindre(QPagedPaintDevice& device, int resolution, const QImage& picture, int scaling) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRect page = device.pageLayout().paintRectPixels(resolution);
    const double perScreenPixel = resolution / 96.0;
    QSizeF size = QSizeF(picture.size()) * perScreenPixel;
    int widthMm = -1, heightMm = -1;
    GetPrintAttribute(ATTR_PRINT_WIDTH, &widthMm);
    GetPrintAttribute(ATTR_PRINT_HEIGHT, &heightMm);
    const double perMm = resolution / 25.4;
    if (widthMm > 0 || heightMm > 0) {
        const double w = widthMm > 0 ? widthMm * perMm : size.width() * (heightMm * perMm / size.height());
        const double h = heightMm > 0 ? heightMm * perMm : size.height() * (widthMm * perMm / size.width());
        size = QSizeF(w, h);
    } else if (scaling == PRINT_SCALE_TO_PAGE) {
        size.scale(QSizeF(page.size()), Qt::KeepAspectRatio);
    }
    if (size.width() > page.width() || size.height() > page.height()) size.scale(QSizeF(page.size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    return painter.end();
}

// A PDF file is made in memory and written whole (rte::WriteWholeFile): a
// print that fails leaves the file that was there.
int ImprimerPdf(QPrinter& modele, const std::string& pdf, const QImage& picture, int scaling) {
    modele.setOutputFormat(QPrinter::PdfFormat);
    QBuffer octets;
    octets.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&octets);
        writer.setResolution(modele.resolution());
        writer.setPageLayout(modele.pageLayout());
        if (!Peindre(writer, modele.resolution(), picture, scaling)) return UIE_FILE_ERROR;
    }
    const QByteArray& pdfOctets = octets.data();
    g_erreurPdf = rte::WriteWholeNativeFile(pdf, {pdfOctets.constData(), static_cast<std::size_t>(pdfOctets.size())});
    if (g_erreurPdf == 0) return 0;
    g_pdfEnEchec = rte::WrittenFile({pdf, {}, true});
    return UIE_FILE_ERROR;
}

// With no printer, a PDF file of its own in the home folder: a new name,
// so that two prints in the same second replace nothing.
std::string PdfSansImprimante() {
    const std::string debut = (QDir::homePath() + QStringLiteral("/Kordax-impression-") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                  .toStdString();
    std::string pdf = debut + ".pdf";
    for (int n = 2; !rte::FileReplaced({pdf, {}, true}).empty(); ++n) pdf = debut + "-" + std::to_string(n) + ".pdf";
    return pdf;
}

// The print dialog's answer; false when cancelled. With no printer the
// dialog proposes the bench's own PDF file, where the print would go
// without it. A PDF file the print would replace, found as the writer
// finds it, is asked about unless the dialog asked about that very file;
// "Non" gives the dialog back with the name.
bool Choisir(bool dialogue, rte::ui::PrintChoice* choix) {
    // Without the dialog the print takes its file where it is made.
    std::string propose = dialogue && !Engine::Get().backend().HasPrinter() ? PdfSansImprimante() : "";
    for (;;) {
        {
            const Engine::DialogUp up;
            *choix = Engine::Get().backend().ChoosePrinter(dialogue, propose);
        }
        if (choix->cancelled) return false;
        if (choix->pdfFile.empty()) return true;
        const std::string remplace = rte::FileReplaced({choix->pdfFile, {}, true});
        if (remplace.empty() || (choix->replaceAsked && remplace == choix->pdfFile)) return true;
        if (rte::ui::detail::MayReplace("Imprimer", {remplace})) return true;
        propose = choix->pdfFile;
    }
}

}  // namespace

int SetPrintAttribute(int attribute, int value) {
    auto it = PrintAttributes().find(attribute);
    if (it == PrintAttributes().end()) return UIE_BAD_ATTRIBUTE;
    if ((attribute == ATTR_PRINT_WIDTH || attribute == ATTR_PRINT_HEIGHT) && value < -1) return UIE_BAD_ATTRIBUTE_VALUE;
    it->second = value;
    return 0;
}

int SetPrintAttributeEx(int attribute, int value) { return SetPrintAttribute(attribute, value); }

int GetPrintAttribute(int attribute, int* value) {
    auto it = PrintAttributes().find(attribute);
    if (it == PrintAttributes().end()) return UIE_BAD_ATTRIBUTE;
    if (!value) return UIE_BAD_ARGUMENT;
    *value = it->second;
    return 0;
}

int PrintPanel(int panel, const std::string& fileName, int scaling, int /*scope*/, int askDialog) {
    Engine& e = Engine::Get();
    auto* p = e.FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    // A file name given by the program prints there without asking anyone.
    rte::ui::PrintChoice choice;
    if (fileName.empty() && !Choisir(askDialog != 0, &choice)) return UIE_CANCELLED;

    QPrinter printer(QPrinter::HighResolution);
    std::string pdf;
    if (!fileName.empty()) {
        pdf = rte::NativePath(fileName);
    } else if (!choice.pdfFile.empty()) {
        pdf = choice.pdfFile;
    } else if (!choice.printerName.empty()) {
        printer.setPrinterName(QString::fromStdString(choice.printerName));
    } else if (!e.backend().HasPrinter()) {
        // No printer on this computer: the print goes to a PDF file in the
        // home folder rather than nowhere.
        pdf = PdfSansImprimante();
        std::cerr << "No printer: the panel is printed into " << pdf << "\n";
    }
    g_pdfEnEchec.clear();
    g_erreurPdf = 0;
    e.ProcessWindowEvents();
    const QRect client(p->host->ClientOffset(), p->root->size());
    QImage picture = p->host->grab(client).toImage();
    int grey = 0;
    GetPrintAttribute(ATTR_PRINT_GREYSCALE, &grey);
    if (grey) picture = picture.convertToFormat(QImage::Format_Grayscale8);
    if (!pdf.empty()) return ImprimerPdf(printer, pdf, picture, scaling);
    return Peindre(printer, printer.resolution(), picture, scaling) ? 0 : UIE_FILE_ERROR;
}

int GetPrintFileError(std::string* fileName) {
    if (fileName) *fileName = g_pdfEnEchec;
    return g_erreurPdf;
}

int SavePanelPicture(int panel, const std::string& fileName) {
    Engine& e = Engine::Get();
    auto* p = e.FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    e.ProcessWindowEvents();
    const QRect client(p->host->ClientOffset(), p->root->size());
    QPixmap picture;
    QScreen* screen = p->host->screen();
    if (screen && p->host->isWindow() && p->host->isVisible() &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        picture = screen->grabWindow(p->host->winId(), client.x(), client.y(), client.width(), client.height());
    }
    if (picture.isNull()) picture = p->host->grab(client);
    return picture.save(QString::fromStdString(rte::NativePath(fileName))) ? 0 : UIE_FILE_ERROR;
}
