// The browser panes in Qt: a plain widget, child of the player window's
// widget, with a text browser in it. Pages and pictures of the web come
// through the data handlers, files through the case-insensitive paths.
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "player/toolbox/browser_host.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/qt_host_widget.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/net.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace qt_browser_impl {
namespace {

// Schemes other than these two and file, mailto for one, are refused by FollowLink and give no
// resource.
bool IsWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsFile(const QUrl& url) { return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0; }

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 can have as char.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The charset a page names in its first bytes (a meta element), lower
// case; empty when it names none.
std::string DeclaredCharset(const std::string& bytes) {
    // Only the first 2048 bytes are searched; substr takes a shorter page whole.
    const std::string head = Lower(std::string_view(bytes).substr(0, 2048));
    const std::size_t at = head.find("charset=");
    if (at == std::string::npos) return {};
    // Skips the 8 characters of "charset=", then quotes and blanks, so charset="UTF-8" and
    // charset=utf-8 both give "utf-8".
    std::size_t i = at + 8;
    while (i < head.size() && (head[i] == '"' || head[i] == '\'' || head[i] == ' ')) ++i;
    // The name ends at the first character that cannot belong to one, such as a closing quote or
    // bracket. Nothing there gives an empty name, as if none were declared.
    std::size_t end = i;
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                 head[end] == '_' || head[end] == ':' || head[end] == '.'))
        ++end;
    return head.substr(i, end - i);
}

// The page's text: by its byte-order mark, else the charset it declares,
// else Windows-1252 (which also reads ISO 8859-1 and ASCII pages).
QString DecodePage(const std::string& bytes) {
    // A page shorter than the mark simply compares unequal.
    const auto starts = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
    if (starts("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        // The mark itself is cut off, so the decoder must be told the byte order it stood for.
        QStringDecoder decoder(starts("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(QByteArray(bytes.data() + 2, static_cast<qsizetype>(bytes.size() - 2)));
    }
    const std::string charset = DeclaredCharset(bytes);
    if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const bool western = charset.empty() || charset == "windows-1252" || charset == "cp1252" ||
                         charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" ||
                         charset == "ascii";
    // A charset that Qt has no decoder for falls through to Windows-1252 below, so the page still
    // shows.
    if (!western) {
        QStringDecoder decoder(charset.c_str());
        if (decoder.isValid()) return decoder(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// A file named by a file URL, found ignoring case; its bytes, at most the
// resource limit. False when it cannot be read or is larger.
bool ReadLocalFile(const QUrl& url, std::string& out) {
    // HostPathFromNative is given toolbox text, so the URL's UTF-8 path is turned into
    // Windows-1252 first.
    const std::string path = HostPathFromNative(Utf8ToCp1252(url.toLocalFile().toStdString()));
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    // Opened at the end, the position is the size; a failed seek gives -1, which the next line
    // rejects before the cast could make it huge.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kBrowserResourceLimit) return false;
    in.seekg(0);
    out.assign(static_cast<std::size_t>(size), '\0');
    // An empty file counts as read.
    return static_cast<bool>(in.read(out.data(), size)) || size == 0;
}

// One resource read from the web: asked for in order, in blocks of what
// has arrived (one byte when nothing has), until the source ends.
struct WebRead {
    QUrl url;
    // True for the page itself, false for what it refers to, such as pictures; Collect treats the
    // two differently.
    bool page = false;
    std::unique_ptr<DataHandler> handler;
    std::string bytes;
    // ReadAsync writes here until its callback runs, so it may be resized only while reading is
    // false.
    std::vector<char> block;
    bool reading = false;
    // Set at the end of the data and on failure alike: failed implies done.
    bool done = false;
    bool failed = false;

    // Opens the source without asking for data; that is Step's part. A source that will not open
    // is marked failed for Collect to find.
    void Start() {
        handler = OpenDataHandler(DataRef::Url(url.toString(QUrl::FullyEncoded).toStdString()), kDataHCanRead);
        if (!handler || handler->OpenForRead() != noErr) Fail();
    }

    // Drops what had arrived, so half a resource is never used.
    void Fail() {
        failed = done = true;
        bytes.clear();
    }

    // The next block asked for, when none is.
    void Step() {
        if (done || reading || !handler) return;
        // With 700 bytes buffered 700 are asked for. With none, the request for one byte stays
        // open until something arrives or the source ends.
        const std::size_t want = std::max<std::size_t>(1, handler->BufferedBytes());
        // Checked before asking, so bytes never grows past the limit; reaching it exactly is
        // allowed.
        if (bytes.size() + want > kBrowserResourceLimit) {
            Fail();
            return;
        }
        block.resize(want);
        // Set before the call: if the callback runs inside ReadAsync, its clearing of the flag
        // must not be overwritten afterwards.
        reading = true;
        // The offset is what has been gathered so far, so blocks join without gaps. The callback
        // keeps this object's address, which must therefore not change while a read is open.
        const OSErr err = handler->ReadAsync(
            block.data(), static_cast<std::int32_t>(want), static_cast<std::int64_t>(bytes.size()),
            [this, want](char*, std::int32_t, OSErr result) {
                // Cleared first, or the Step below would return at once and the transfer would
                // stall.
                reading = false;
                if (result == noErr) {
                    bytes.append(block.data(), want);
                    Step();
                } else if (result == endOfDataReached) {
                    // What was asked for had all arrived: nothing is lost.
                    done = true;
                } else {
                    // Any other result ends the transfer as failed, including one that comes after
                    // good blocks.
                    Fail();
                }
            },
            0);
        // A request refused outright ends the read as well, so it cannot wait for a block that was
        // never asked for.
        if (err != noErr) {
            reading = false;
            Fail();
        }
    }
};

class Pane;

// A text browser that leaves each resource request to its pane, which decides whether a file or
// web address may be read.
class PaneBrowser final : public QTextBrowser {
public:
    PaneBrowser(Pane* pane, QWidget* parent) : QTextBrowser(parent), pane_(pane) {}
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // Not owned; the pane deletes this browser in Detach and so outlives it.
    Pane* pane_;
};

// The plain window, its browser and what the browser shows.
class Pane {
public:
    // The widget becomes a child of the host window's widget, placed at the bounds within it. Qt
    // deletes it with that parent, which is why other methods check widget_ for null.
    Pane(WindowRef parent, const Rect& bounds) : bounds_(bounds) {
        QWidget* over = detail::HostWidgetOfWindow(parent ? GetHostWindowOfPort(parent) : nullptr);
        widget_ = new QWidget(over);
        widget_->setAutoFillBackground(true);
        widget_->setGeometry(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        // Without a window on the screen (a model window) the pane is drawn
        // only into ports.
        if (!over) widget_->setAttribute(Qt::WA_DontShowOnScreen);
        widget_->show();
    }

    // The browser and its transfers go before the widget that holds them. If the host window has
    // already taken the widget along, the pointer is null and the delete does nothing.
    ~Pane() {
        Detach();
        delete widget_.data();
    }

    Rect Bounds() const { return bounds_; }
    QWidget* Widget() const { return widget_.data(); }
    PaneBrowser* Browser() const { return browser_.data(); }

    // Puts the browser into the pane; a second call finds it there and answers 0. Navigate needs
    // this done first.
    int Attach() {
        if (!widget_) return kBrowserNotActivated;
        if (browser_) return 0;
        browser_ = new PaneBrowser(this, widget_);
        // Clicks then only raise anchorClicked, and FollowLink decides. Otherwise the text browser
        // would follow links itself, past the rules for files.
        browser_->setOpenLinks(false);
        browser_->setOpenExternalLinks(false);
        browser_->setFrameShape(QFrame::NoFrame);
        // The browser is also the context object, so the connection ends with it.
        QObject::connect(browser_.data(), &QTextBrowser::anchorClicked, browser_.data(),
                         [this](const QUrl& link) { FollowLink(link); });
        // Once, to the client area; never moved again.
        const QRect client = widget_->rect();
        browser_->setGeometry(client);
        browser_->show();
        // Asks about visibility up to the pane's widget only, so a pane hidden for now can still
        // be attached to.
        if (!browser_->isVisibleTo(widget_)) {
            Detach();
            return kBrowserNotActivated;
        }
        return 0;
    }

    // Ends the transfers and forgets the page, but keeps cache_ and failed_, which a later Attach
    // uses again.
    void Detach() {
        reads_.clear();
        delete browser_.data();
        page_ = QUrl();
        html_.clear();
    }

    // The player's own address: files always open.
    int Navigate(std::string_view address) {
        if (!browser_) return kBrowserNotAttached;
        const std::string text(address);
        if (text.empty()) return kBrowserNoAddress;
        QUrl url;
        // Text without a scheme is taken as a native file path and mapped to a host path.
        if (HasReadableUrlScheme(text)) {
            url = QUrl(QString::fromStdString(Cp1252ToUtf8(text)));
        } else {
            url = QUrl::fromLocalFile(QString::fromStdString(HostPathFromNative(text)));
        }
        if (!url.isValid()) return kBrowserNoAddress;
        Go(url);
        return 0;
    }

    // A link of the page: a web page reaches no file.
    bool FollowLink(const QUrl& link) {
        if (!browser_) return false;
        // Resolved before the checks: on a web page the relative link "b.htm" becomes a web
        // address and passes, whereas a full file URL is refused.
        const QUrl target = page_.resolved(link);
        if (IsFile(target) && IsWeb(page_)) return false;
        if (!IsFile(target) && !IsWeb(target)) return false;
        Go(target);
        return true;
    }

    // Already the new address while a web page is still loading, since Go sets page_ before any
    // data comes.
    std::string Address() const {
        if (!browser_ || page_.isEmpty()) return {};
        return Utf8ToCp1252(page_.toString().toStdString());
    }

    // Called by the browser during layout, so it never waits. A web resource not yet cached starts
    // a transfer and gives nothing; Collect lays the page out again once it is there.
    QVariant Resource(int type, const QUrl& name) {
        const QUrl url = page_.resolved(name);
        std::string bytes;
        if (IsFile(url)) {
            // Something, not nothing: the document would read the file
            // itself.
            if (IsWeb(page_)) return Refused(type);
            if (!ReadLocalFile(url, bytes)) return {};
        } else if (IsWeb(url)) {
            // The fragment names a place within a resource, not another one, so it is left out of
            // the key. Collect must build the key the same way.
            const QString key = url.toString(QUrl::RemoveFragment);
            if (auto found = cache_.find(key); found != cache_.end()) {
                bytes = found->second;
            } else {
                // A resource that failed is not asked for again, or every new layout would start
                // the same doomed transfer.
                if (!failed_.count(key)) StartRead(url, false);
                return {};
            }
        } else {
            return {};
        }
        const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (type == QTextDocument::ImageResource) return QImage::fromData(data);
        // Style sheets and nested pages go through the same choice of charset as the page.
        if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource) return DecodePage(bytes);
        return data;
    }

    // Transfers that ended: the page shown, or the page shown again with
    // the pictures that came.
    void Collect() {
        bool again = false;
        for (auto it = reads_.begin(); it != reads_.end();) {
            WebRead& read = **it;
            // Does nothing for a read that is waiting for its block or has ended.
            read.Step();
            if (!read.done) {
                ++it;
                continue;
            }
            const QString key = read.url.toString(QUrl::RemoveFragment);
            if (read.page) {
                // Copied because read refers to the element that the erase destroys.
                const QUrl url = read.url;
                // A page that failed is shown as an empty one.
                const std::string bytes = read.failed ? std::string() : read.bytes;
                it = reads_.erase(it);
                Show(url, DecodePage(bytes));
                // Showing the page can start transfers for its pictures, which changes reads_ and
                // makes the iterator invalid. The other reads are looked at next time.
                return;
            }
            if (read.failed) {
                failed_.insert(key);
            } else {
                cache_[key] = read.bytes;
                // Only noted here, for the same reason. If three pictures came and one failed, the
                // page is laid out once after the loop, not three times.
                again = true;
            }
            it = reads_.erase(it);
        }
        if (again && browser_) Render();
    }

    int Pending() const { return static_cast<int>(reads_.size()); }

    void Step() {
        for (auto& read : reads_) read->Step();
    }

    // The handler belongs to its read, so the pointer is good only until that read is erased; Idle
    // uses it before Collect.
    DataHandler* AnyHandler() const {
        for (const auto& read : reads_)
            if (read->handler && !read->done) return read->handler.get();
        return nullptr;
    }

private:
    void Go(const QUrl& url) {
        if (!browser_) return;
        // A link to another place in the page shown only scrolls. It needs text already there, and
        // a fragment: the same address without one loads the page again.
        if (!page_.isEmpty() && url.matches(page_, QUrl::RemoveFragment) && url.hasFragment() && !html_.isEmpty()) {
            page_ = url;
            browser_->scrollToAnchor(url.fragment());
            return;
        }
        // Dropping the old page's transfers keeps a late picture or page from replacing what is
        // loaded now.
        reads_.clear();
        if (IsFile(url)) {
            std::string bytes;
            // The result is not looked at: a file that will not open or is too large leaves bytes
            // empty and shows a blank page.
            ReadLocalFile(url, bytes);
            Show(url, DecodePage(bytes));
            return;
        }
        // Set before the transfer begins, so relative names resolve against the new page. With
        // html_ empty, a link into this page loads it instead of scrolling in nothing.
        page_ = url;
        html_.clear();
        browser_->clear();
        StartRead(url, true);
    }

    void StartRead(const QUrl& url, bool page) {
        // A picture used five times on a page is fetched once while its transfer is open.
        for (const auto& read : reads_)
            if (read->url == url) return;
        auto read = std::make_unique<WebRead>();
        read->url = url;
        read->page = page;
        // A read that fails here is still put in the list, so Collect can show the empty page or
        // remember the failure.
        read->Start();
        read->Step();
        reads_.push_back(std::move(read));
        // Begun from a click or a layout: the player's loop may be asleep.
        WakeHostWait();
    }

    void Show(const QUrl& url, const QString& html) {
        page_ = url;
        html_ = html;
        Render();
        // After Render, which puts back the old scroll position and would undo the jump.
        if (url.hasFragment()) browser_->scrollToAnchor(url.fragment());
    }

    // Laid out again from the text: pictures come from the cache this time.
    void Render() {
        if (!browser_) return;
        QScrollBar* bar = browser_->verticalScrollBar();
        // setHtml goes back to the top, so the position is kept for someone already reading when
        // pictures arrive.
        const int kept = bar ? bar->value() : 0;
        browser_->document()->setBaseUrl(page_);
        browser_->setHtml(html_);
        if (bar) bar->setValue(kept);
    }

    // Both answers are valid variants, a single transparent pixel or empty bytes, since an invalid
    // one would read as not found.
    static QVariant Refused(int type) {
        if (type == QTextDocument::ImageResource) {
            QImage nothing(1, 1, QImage::Format_ARGB32);
            nothing.fill(Qt::transparent);
            return nothing;
        }
        return QByteArray("");
    }

    Rect bounds_;
    QPointer<QWidget> widget_;
    QPointer<PaneBrowser> browser_;
    QUrl page_;
    QString html_;
    // Held by pointer so that each WebRead keeps its address, which its callback uses, when the
    // vector grows.
    std::vector<std::unique_ptr<WebRead>> reads_;
    // Web resources by address without fragment, kept as long as the pane and across its pages.
    // Pages themselves are not stored.
    std::map<QString, std::string> cache_;
    std::set<QString> failed_;
};

QVariant PaneBrowser::loadResource(int type, const QUrl& name) { return pane_->Resource(type, name); }

// Maps window numbers to panes and passes each call on. An unknown number is answered with an
// error code, false or an empty value.
class QtBrowser final : public BrowserHost {
public:
    BrowserWindow CreateWindow(WindowRef parent, const Rect& bounds) override {
        if (!parent || EmptyRect(bounds)) return 0;
        EnsureGuiApplication();
        // Widgets need a QApplication; another kind of application object gives no window.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
        // Numbers start at 1, leaving 0 to mean that no window was made.
        const BrowserWindow id = ++last_;
        panes_[id] = std::make_unique<Pane>(parent, bounds);
        return id;
    }

    void DestroyWindow(BrowserWindow window) override { panes_.erase(window); }

    int Attach(BrowserWindow window) override {
        Pane* pane = Find(window);
        if (!pane) return kBrowserNoHostBlock;
        return pane->Attach();
    }

    int Navigate(BrowserWindow window, std::string_view address) override {
        Pane* pane = Find(window);
        return pane ? pane->Navigate(address) : kBrowserNotAttached;
    }

    void Detach(BrowserWindow window) override {
        if (Pane* pane = Find(window)) pane->Detach();
    }

    void Show(BrowserWindow window, bool show) override {
        if (Pane* pane = Find(window); pane && pane->Widget()) pane->Widget()->setVisible(show);
    }

    bool IsShown(BrowserWindow window) const override {
        const Pane* pane = Find(window);
        return pane && pane->Widget() && pane->Widget()->isVisible();
    }

    void Update(BrowserWindow window) override {
        Pane* pane = Find(window);
        // Paints at once instead of queuing an update for the event loop.
        if (pane && pane->Widget() && pane->Widget()->isVisible()) pane->Widget()->repaint();
    }

    Rect Bounds(BrowserWindow window) const override {
        const Pane* pane = Find(window);
        return pane ? pane->Bounds() : Rect{};
    }

    Rect BrowserBounds(BrowserWindow window) const override {
        const Pane* pane = Find(window);
        if (!pane || !pane->Browser()) return Rect{};
        const QRect r = pane->Browser()->geometry();
        // Built from width and height because QRect::right is one less than the edge wanted: left
        // 0 and width 300 give 299 there, 300 here.
        return MakeRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }

    std::string Address(BrowserWindow window) const override {
        const Pane* pane = Find(window);
        return pane ? pane->Address() : std::string();
    }

    bool OpenLink(BrowserWindow window, std::string_view link) override {
        Pane* pane = Find(window);
        return pane && pane->FollowLink(QUrl(QString::fromStdString(Cp1252ToUtf8(link))));
    }

    // Draws the pane as it looks now into the port's pixels, for 32-bit ports only; others give
    // false and stay untouched.
    bool DrawInto(BrowserWindow window, GrafPtr port) override {
        const Pane* pane = Find(window);
        if (!pane || !pane->Widget() || !port || !port->pixMap) return false;
        const PixMap* pm = port->pixMap;
        if (pm->pixelSize != 32 || !pm->baseAddr) return false;
        const QImage shown = pane->Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Over the port's own pixels, not a copy of them.
        QImage target(pm->baseAddr, pm->width, pm->height, pm->rowBytes, QImage::Format_ARGB32);
        QPainter painter(&target);
        // Replaces the port's pixels, alpha included, instead of blending over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const Rect b = pane->Bounds();
        // From the parent's coordinates to the pixel map's: a pane at left 110 in a map whose
        // bounds begin at 100 is drawn at column 10.
        painter.drawImage(QRect(b.left - pm->bounds.left, b.top - pm->bounds.top, b.right - b.left, b.bottom - b.top),
                          shown);
        return true;
    }

    // Moves the transfers of all panes on. Requests go out first, then one Task call completes
    // what it can, and Collect shows the results. Collect comes last because it erases reads, and
    // the handler in use belongs to one.
    void Idle() override {
        if (panes_.empty()) return;
        DataHandler* any = nullptr;
        for (auto& [id, pane] : panes_) {
            pane->Step();
            if (!any) any = pane->AnyHandler();
        }
        // One call moves every transfer and runs what completed.
        if (any) any->Task();
        for (auto& [id, pane] : panes_) pane->Collect();
    }

    int PendingTransfers() const override {
        int n = 0;
        for (const auto& [id, pane] : panes_) n += pane->Pending();
        return n;
    }

private:
    Pane* Find(BrowserWindow window) const {
        const auto found = panes_.find(window);
        return found == panes_.end() ? nullptr : found->second.get();
    }

    // Panes are held by pointer because their browsers keep the pane's address.
    std::map<BrowserWindow, std::unique_ptr<Pane>> panes_;
    BrowserWindow last_ = 0;
};

}  // namespace
}  // namespace qt_browser_impl

// The one host, made at the first call and shared by all callers.
BrowserHost& QtBrowserHost() {
    static qt_browser_impl::QtBrowser host;
    return host;
}

}  // namespace tbx
