#pragma once
// Printing pictures on paper: the print dialog, the system's default
// printer, and a printer's device that draws pixels scaled into a rectangle
// of its page. The Qt backend (the system's print dialog and printers) is
// the default once the Qt backends are installed (qt_backends.h); tests
// install PdfPrinters, which prints into PDF files and keeps each page's
// picture. Otherwise the dialog is cancelled and there is no printer.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/pixels.h"

namespace tbx {

// A job on one printer. Coordinates are device pixels from the top-left
// corner of the printable area.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // The printable area in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // False when the job could not start; nothing else is then drawn.
    virtual bool StartDocument(const std::string& jobName) = 0;
    virtual bool StartPage() = 0;
    // The pixels of `source` inside `sourceRect` (its own coordinates),
    // scaled into `pageRect`; opaque whatever their alpha.
    virtual void DrawPicture(const PixMap* source, const Rect& sourceRect, const Rect& pageRect) = 0;
    virtual bool EndPage() = 0;
    // Hands the job to the printer; a document left open is dropped when
    // the device goes.
    virtual bool EndDocument() = 0;
};

// What the print dialog offers.
struct PrintDialogRequest {
    int fromPage = 0;
    int toPage = 9999;
    int minPage = 1;
    int maxPage = 1000;
    int copies = 1;
    bool collate = true;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // The chosen printer's device, or null when the dialog was cancelled.
    virtual std::unique_ptr<PrinterDevice> RunPrintDialog(const PrintDialogRequest& request) = 0;
    // The default printer as "printer,driver,port"; nothing when there is
    // none.
    virtual std::optional<std::string> DefaultPrinterEntry() = 0;
    // A device of the printer through the driver on the port; null when
    // there is no such printer.
    virtual std::unique_ptr<PrinterDevice> OpenPrinter(const std::string& printer, const std::string& driver,
                                                       const std::string& port) = 0;
};

PrinterBackend& Printers();
// Null puts the default back.
void SetPrinterBackend(PrinterBackend* backend);
// The system's printers through Qt; the application object must exist.
PrinterBackend& QtPrinters();
// Qt's printing into a PDF file, as the print dialog's printing to a file
// does. A printer's output file is written whole (whole_files.h): one there
// keeps its bytes until the document ends, and for good when it does not.
std::unique_ptr<PrinterDevice> QtPrinterToFile(const std::string& hostPath);

// A page as printed: 0xAARRGGBB pixels, white where nothing was drawn.
struct PagePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t Pixel(int h, int v) const;
};

// Every printer prints into a PDF file of the folder ("job<n>.pdf"), pages
// of `pageWidth` by `pageHeight` points at 72 device pixels an inch,
// without margins. The dialog answers from a script, then Cancel.
class PdfPrinters final : public PrinterBackend {
public:
    struct Drawing {
        int sourceWidth = 0;
        int sourceHeight = 0;
        Rect pageRect;
    };
    struct Job {
        std::string printer;  // the dialog's choice, or the printer opened
        std::string driver;
        std::string port;
        std::string name;  // the document's, as given to StartDocument
        std::string pdfPath;
        std::vector<PagePicture> pages;  // one for each page started
        std::vector<Drawing> drawings;
        int pagesEnded = 0;
        bool started = false;
        bool ended = false;
    };

    explicit PdfPrinters(std::string folder, int pageWidth = 595, int pageHeight = 842);
    ~PdfPrinters() override;

    std::unique_ptr<PrinterDevice> RunPrintDialog(const PrintDialogRequest& request) override;
    std::optional<std::string> DefaultPrinterEntry() override { return defaultEntry; }
    std::unique_ptr<PrinterDevice> OpenPrinter(const std::string& printer, const std::string& driver,
                                               const std::string& port) override;

    void QueueChoice(const std::string& printer) { answers.push_back(printer); }
    void QueueCancel() { answers.push_back(std::nullopt); }

    std::optional<std::string> defaultEntry;
    std::deque<std::optional<std::string>> answers;
    std::vector<PrintDialogRequest> dialogs;
    std::vector<Job> jobs;

private:
    std::unique_ptr<PrinterDevice> NewJob(const std::string& printer, const std::string& driver,
                                          const std::string& port);
    std::string folder_;
    int pageWidth_;
    int pageHeight_;
};

class ScopedPrinterBackend {
public:
    explicit ScopedPrinterBackend(PrinterBackend& backend) { SetPrinterBackend(&backend); }
    ~ScopedPrinterBackend() { SetPrinterBackend(nullptr); }
    ScopedPrinterBackend(const ScopedPrinterBackend&) = delete;
    ScopedPrinterBackend& operator=(const ScopedPrinterBackend&) = delete;
};

}  // namespace tbx
