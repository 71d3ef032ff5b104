/*
 * Prints PixMaps through Qt, on a system printer or into a PDF file. The backend makes a device
 * from the print dialog or from a printer's name, and QtPrinterToFile makes one from a path; each
 * device owns its QPrinter. A document runs from StartDocument through its pages to EndDocument,
 * with the painter active for exactly that time, and the device's methods check the painter to
 * know whether a document is open.
 */
#include "player/toolbox/qt_printing.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/printing.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/whole_files.h"

namespace tbx {

void PaintPicture(QPainter& painter, const PixMap* source, const Rect& sourceRect, const Rect& pageRect) {
    const QImage view = ImageView(source);
    if (view.isNull() || EmptyRect(sourceRect) || EmptyRect(pageRect)) return;
    // From the source's own coordinates to the image's, which start at 0: with bounds.left 100, a
    // sourceRect from 120 to 180 becomes x 20, width 60.
    const QRect wanted(sourceRect.left - source->bounds.left, sourceRect.top - source->bounds.top,
                       sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top);
    // Only the part inside the image is kept, and that part is then stretched over the whole of
    // pageRect.
    const QRect area = wanted.intersected(view.rect());
    if (area.isEmpty()) return;
    // The view shares the PixMap's memory; the copy has its own, so changing its format leaves the
    // PixMap alone.
    QImage picture = view.copy(area);
    // Paper has no transparency: the window's alpha byte means nothing there.
    if (picture.format() == QImage::Format_ARGB32)
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    else
        picture = picture.convertToFormat(QImage::Format_RGB32);
    // Saved and restored so that the smoothing hint does not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(pageRect.left, pageRect.top, pageRect.right - pageRect.left, pageRect.bottom - pageRect.top),
                      picture, QRectF(picture.rect()));
    painter.restore();
}

namespace qt_printing {

class QtPrinterDevice final : public PrinterDevice {
public:
    // Printed to a file (the dialog's choice): each document is written
    // whole, beside that name.
    explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer)
        : printer_(std::move(printer)), chosen_(printer_->outputFileName().toStdString()) {}
    // A document still open here was never finished: the job is aborted, and the painter ended
    // while its printer still exists.
    ~QtPrinterDevice() override {
        if (painter_.isActive()) {
            printer_->abort();
            painter_.end();
        }
    }
    int PageWidth() const override { return printer_->width(); }
    int PageHeight() const override { return printer_->height(); }
    bool StartDocument(const std::string& jobName) override {
        if (painter_.isActive()) return false;
        // Begins from chosen_ each time, not from the printer's current file name, which after one
        // document is that document's hidden path.
        if (!chosen_.empty()) {
            if (file_.Begin(chosen_) != noErr) return false;
            printer_->setOutputFileName(QString::fromStdString(file_.hiddenPath()));
        }
        printer_->setDocName(QString::fromStdString(jobName));
        firstPage_ = true;
        return painter_.begin(printer_.get());
    }
    bool StartPage() override {
        if (!painter_.isActive()) return false;
        // The document's start opened the first page.
        if (firstPage_) {
            firstPage_ = false;
            return true;
        }
        // Later pages are opened here and not in EndPage, so no blank page follows the last one.
        return printer_->newPage();
    }
    void DrawPicture(const PixMap* source, const Rect& sourceRect, const Rect& pageRect) override {
        if (painter_.isActive()) PaintPicture(painter_, source, sourceRect, pageRect);
    }
    bool EndPage() override { return painter_.isActive(); }
    bool EndDocument() override {
        // The painter has to end first, since that finishes the output; only then can the file be
        // committed. Without an output file nothing is in the making and the ended painter is
        // enough.
        if (!painter_.isActive() || !painter_.end()) return false;
        return !file_.InMaking() || file_.Commit() == noErr;
    }

private:
    // The order of these members matters: chosen_ is initialized from printer_, and painter_ is
    // destroyed before the printer it paints on.
    std::unique_ptr<QPrinter> printer_;
    const std::string chosen_;
    QPainter painter_;
    bool firstPage_ = true;
    // Discarded unless the document ended (the destructor has ended the
    // printer by then).
    FileInMaking file_;
};

// The only driver of this system's printers.
constexpr const char* kDriver = "cups";

class QtPrinterBackend final : public PrinterBackend {
public:
    // Null when the player is stopping or the dialog is not accepted. Otherwise the device takes
    // over the printer with the settings made in the dialog.
    std::unique_ptr<PrinterDevice> RunPrintDialog(const PrintDialogRequest& request) override {
        if (StopRequested()) return nullptr;
        EnsureGuiApplication();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setCopyCount(request.copies);
        printer->setCollateCopies(request.collate);
        QPrintDialog dialog(printer.get());
        dialog.setObjectName(QStringLiteral("printDialog"));
        dialog.setMinMax(request.minPage, request.maxPage);
        // The range is preset only when it lies within the limits: with pages 1 to 10, 2 to 5 is
        // set, while 2 to 12 is left out.
        if (request.fromPage >= request.minPage && request.toPage <= request.maxPage)
            printer->setFromTo(request.fromPage, request.toPage);
        // The cursor may be hidden or busy while the player runs.
        const bool overridden = QGuiApplication::overrideCursor() != nullptr;
        // Override cursors stack, so the arrow goes on top and the restore after the dialog brings
        // back the earlier one.
        if (overridden) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        const int answer = dialog.exec();
        if (overridden) QGuiApplication::restoreOverrideCursor();
        if (answer != QDialog::Accepted) return nullptr;
        return std::make_unique<QtPrinterDevice>(std::move(printer));
    }

    // The port is the printer's own name: the printing system hides its
    // device behind it.
    std::optional<std::string> DefaultPrinterEntry() override {
        EnsureGuiApplication();
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() || info.printerName().isEmpty()) return std::nullopt;
        const std::string name = info.printerName().toStdString();
        // A printer called Office gives "Office,cups,Office". The middle field is the driver name
        // that OpenPrinter compares.
        return name + "," + kDriver + "," + name;
    }

    std::unique_ptr<PrinterDevice> OpenPrinter(const std::string& printer, const std::string& driver,
                                               const std::string& /*port*/) override {
        if (driver != kDriver) return nullptr;
        EnsureGuiApplication();
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
        if (info.isNull()) return nullptr;
        return std::make_unique<QtPrinterDevice>(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
    }
};

}  // namespace qt_printing

// The file name must be set before the device is made, because its constructor reads the name to
// decide whether it writes through a hidden file.
std::unique_ptr<PrinterDevice> QtPrinterToFile(const std::string& hostPath) {
    EnsureGuiApplication();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(hostPath));
    return std::make_unique<qt_printing::QtPrinterDevice>(std::move(printer));
}

PrinterBackend& QtPrinters() {
    static qt_printing::QtPrinterBackend backend;
    return backend;
}

}  // namespace tbx
