/*
 * Picks the printer backend and implements one that prints into PDF files and records what it
 * printed. PdfPrinters adds a Job for each device it makes, and the device writes its progress
 * into that job. Each drawing is painted twice, on the PDF page and on an image that becomes the
 * page's picture. The order is StartDocument, then StartPage, DrawPicture and EndPage for each
 * page, then EndDocument; a call out of turn answers false or draws nothing.
 */
#include "player/toolbox/printing.h"

#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "player/toolbox/qt_backends.h"
#include "player/toolbox/qt_printing.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/user.h"

namespace tbx {
namespace printing {

// No dialog, no printer: a program without a window system prints nothing.
class HeadlessPrinters final : public PrinterBackend {
public:
    std::unique_ptr<PrinterDevice> RunPrintDialog(const PrintDialogRequest&) override { return nullptr; }
    std::optional<std::string> DefaultPrinterEntry() override { return std::nullopt; }
    std::unique_ptr<PrinterDevice> OpenPrinter(const std::string&, const std::string&, const std::string&) override {
        return nullptr;
    }
};

PrinterBackend* g_backend = nullptr;

// Needs an image of 32-bit pixels, since each row is read as QRgb. Rows are copied one at a time
// because the image's lines need not follow each other without gaps, while the picture's do.
PagePicture PictureOf(const QImage& image) {
    PagePicture page;
    page.width = image.width();
    page.height = image.height();
    page.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    for (int v = 0; v < page.height; ++v) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(v));
        std::copy(row, row + page.width, page.pixels.begin() + static_cast<std::ptrdiff_t>(v) * page.width);
    }
    return page;
}

// Finds its job by index in the shared vector, because adding a later job may move the earlier
// ones in memory and leave a kept Job pointer dangling. The PdfPrinters that owns the vector must
// outlive the device.
class PdfDevice final : public PrinterDevice {
public:
    PdfDevice(std::vector<PdfPrinters::Job>& jobs, std::size_t job, int width, int height)
        : jobs_(jobs), job_(job), width_(width), height_(height) {}
    ~PdfDevice() override {
        // A document never ended is dropped with its file.
        if (painter_.isActive()) painter_.end();
        // Without a writer this device never opened the path, so whatever file is there stays.
        if (writer_ && !Job().ended) QFile::remove(QString::fromStdString(Job().pdfPath));
    }
    int PageWidth() const override { return width_; }
    int PageHeight() const override { return height_; }
    bool StartDocument(const std::string& jobName) override {
        // The writer stays set even when painting could not begin, so a device gets a single
        // attempt.
        if (writer_) return false;
        EnsureGuiApplication();
        writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(Job().pdfPath));
        // At 72 dots an inch a device pixel is one point, so 595 by 842 serves both as the page
        // size in points and as the drawing area in pixels.
        writer_->setResolution(72);
        writer_->setPageLayout(QPageLayout(
            QPageSize(QSizeF(width_, height_), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer_->setTitle(QString::fromStdString(jobName));
        Job().name = jobName;
        if (!painter_.begin(writer_.get())) return false;
        Job().started = true;
        return true;
    }
    bool StartPage() override {
        if (!painter_.isActive() || pageOpen_) return false;
        // The PDF writer begins with its first page already open, so a new page is asked for from
        // the second one on.
        if (pagesStarted_ > 0 && !writer_->newPage()) return false;
        ++pagesStarted_;
        pageOpen_ = true;
        page_ = QImage(width_, height_, QImage::Format_RGB32);
        page_.fill(Qt::white);
        // Stored while still blank, so a page with no drawings has a picture too and DrawPicture
        // has an entry to replace.
        Job().pages.push_back(PictureOf(page_));
        return true;
    }
    void DrawPicture(const PixMap* source, const Rect& sourceRect, const Rect& pageRect) override {
        if (!pageOpen_) return;
        PaintPicture(painter_, source, sourceRect, pageRect);
        QPainter onPage(&page_);
        PaintPicture(onPage, source, sourceRect, pageRect);
        onPage.end();
        // The whole page is copied again after each drawing, so the record is current even before
        // EndPage.
        Job().pages.back() = PictureOf(page_);
        Job().drawings.push_back({sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top, pageRect});
    }
    bool EndPage() override {
        if (!pageOpen_) return false;
        pageOpen_ = false;
        ++Job().pagesEnded;
        return true;
    }
    bool EndDocument() override {
        if (!painter_.isActive() || pageOpen_) return false;
        if (!painter_.end()) return false;
        Job().ended = true;
        return true;
    }

private:
    PdfPrinters::Job& Job() { return jobs_[job_]; }

    std::vector<PdfPrinters::Job>& jobs_;
    std::size_t job_;
    int width_;
    int height_;
    std::unique_ptr<QPdfWriter> writer_;
    // Declared after writer_ and so destroyed before it: a painter must not outlive the device it
    // paints on.
    QPainter painter_;
    QImage page_;
    int pagesStarted_ = 0;
    bool pageOpen_ = false;
};

HeadlessPrinters& Headless() {
    static HeadlessPrinters printers;
    return printers;
}

}  // namespace printing

std::uint32_t PagePicture::Pixel(int h, int v) const {
    if (h < 0 || v < 0 || h >= width || v >= height) return 0xFF000000u;
    // Rows lie one after another: on a page 595 wide, h 10 and v 2 give index 2 × 595 + 10 = 1200.
    return pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(h)];
}

PdfPrinters::PdfPrinters(std::string folder, int pageWidth, int pageHeight)
    : folder_(std::move(folder)), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

PdfPrinters::~PdfPrinters() = default;

std::unique_ptr<PrinterDevice> PdfPrinters::NewJob(const std::string& printer, const std::string& driver,
                                                   const std::string& port) {
    Job job;
    job.printer = printer;
    job.driver = driver;
    job.port = port;
    // Counted before the job is added: with two jobs kept, the new file is job3.pdf and its index
    // becomes 2.
    job.pdfPath = folder_ + "/job" + std::to_string(jobs.size() + 1) + ".pdf";
    jobs.push_back(std::move(job));
    return std::make_unique<printing::PdfDevice>(jobs, jobs.size() - 1, pageWidth_, pageHeight_);
}

std::unique_ptr<PrinterDevice> PdfPrinters::RunPrintDialog(const PrintDialogRequest& request) {
    dialogs.push_back(request);
    // An empty script and a queued cancel both answer null; only a queued name makes a job, with
    // driver and port left empty.
    if (answers.empty()) return nullptr;
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) return nullptr;
    return NewJob(*answer, "", "");
}

std::unique_ptr<PrinterDevice> PdfPrinters::OpenPrinter(const std::string& printer, const std::string& driver,
                                                        const std::string& port) {
    if (printer.empty() || driver.empty() || port.empty()) return nullptr;
    return NewJob(printer, driver, port);
}

PrinterBackend& Printers() {
    // An installed backend comes first, then Qt's printers when the user layer is the Qt one,
    // compared by address, and the headless one last.
    if (printing::g_backend) return *printing::g_backend;
    // The program's user is the Qt one: so are its printers.
    if (&User() == &QtUser()) return QtPrinters();
    return printing::Headless();
}

void SetPrinterBackend(PrinterBackend* backend) { printing::g_backend = backend; }

}  // namespace tbx
