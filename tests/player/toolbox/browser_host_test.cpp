// Browser panes: the backend without browsers, the recording fake's
// failing steps, and the text browser in the offscreen platform showing a
// local page and a page from a loopback server, read back as pixels; and
// panes over real host windows, made where another window was just gone.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "player/toolbox/browser_host.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "support/player/loopback_http_server.h"
#include "support/player/temp_dir.h"

namespace browser_host_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

TEST(BrowserHostNone, WindowsAreMadeButTakeNoBrowser) {
    tbx::SetBrowserHost(nullptr);
    tbx::GrafPort parent(MakeRect(0, 0, 200, 150), true);
    // With null installed, InstalledBrowserHost still gives a host to call: one that makes windows
    // and keeps their bounds, but answers Attach with kBrowserNotCreated.
    tbx::BrowserHost& host = tbx::InstalledBrowserHost();
    const tbx::BrowserWindow window = host.CreateWindow(&parent, MakeRect(10, 20, 110, 70));
    ASSERT_NE(window, 0u);
    EXPECT_EQ(host.Bounds(window), MakeRect(10, 20, 110, 70));
    EXPECT_EQ(tbx::AttachBrowser(window), tbx::kBrowserNotCreated);
    EXPECT_EQ(tbx::NavigateBrowser(window, "file:///a.htm"), tbx::kBrowserNotAttached);
    host.DestroyWindow(window);
    // A destroyed window's handle can still be asked about; it answers with the empty rectangle.
    EXPECT_EQ(host.Bounds(window), Rect{});
    // No parent window, no child.
    EXPECT_EQ(host.CreateWindow(nullptr, MakeRect(0, 0, 10, 10)), 0u);
}

TEST(BrowserHostFake, EachStepFailsWithItsCode) {
    using Step = tbx::FakeBrowserHost::Step;
    // One row per failing step, with the codes that Attach and then Navigate must give. A failed
    // Attach makes the later Navigate answer kBrowserNotAttached, while the two Navigate steps
    // leave Attach at 0 and differ in their own codes.
    const struct {
        Step step;
        bool window;
        int attach;
        int navigate;
        // Whether the fake must have logged a detach by the end. Contain, ShowInPlace and
        // Interface fail once a browser exists, so Attach has to undo it; HostBlock and Create
        // fail with nothing to undo.
        bool detachedAgain;
    } cases[] = {
        {Step::None, true, 0, 0, false},
        {Step::Window, false, 0, 0, false},
        {Step::HostBlock, true, tbx::kBrowserNoHostBlock, tbx::kBrowserNotAttached, false},
        {Step::Create, true, tbx::kBrowserNotCreated, tbx::kBrowserNotAttached, false},
        {Step::Contain, true, tbx::kBrowserNotActivated, tbx::kBrowserNotAttached, true},
        {Step::ShowInPlace, true, tbx::kBrowserNotActivated, tbx::kBrowserNotAttached, true},
        {Step::Interface, true, tbx::kBrowserNotActivated, tbx::kBrowserNotAttached, true},
        {Step::NavigateBrowser, true, 0, tbx::kBrowserNotAttached, false},
        {Step::NavigateAddress, true, 0, tbx::kBrowserNoAddress, false},
    };
    tbx::GrafPort parent(MakeRect(0, 0, 200, 150), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // A new fake for each row, so that its call log and window handles hold nothing from the
        // row before.
        tbx::FakeBrowserHost fake;
        fake.failAt = c.step;
        const tbx::BrowserWindow window = fake.CreateWindow(&parent, MakeRect(10, 20, 110, 70));
        ASSERT_EQ(window != 0, c.window);
        // The Step::Window row ends here, so its attach, navigate and detachedAgain values are not
        // looked at.
        if (!window) continue;
        EXPECT_EQ(fake.Attach(window), c.attach);
        EXPECT_EQ(fake.Navigate(window, "file:///a.htm"), c.navigate);
        const bool detached = std::find(fake.calls.begin(), fake.calls.end(), "detach " + std::to_string(window)) !=
                              fake.calls.end();
        EXPECT_EQ(detached, c.detachedAgain);
        // Sized once, to the client area, only when attached.
        EXPECT_EQ(fake.BrowserBounds(window), c.attach == 0 ? MakeRect(0, 0, 100, 50) : Rect{});
    }
}

// --- The text browser ----------------------------------------------------------

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
// Not blue: links are drawn in blue.
constexpr std::uint32_t kMagenta = 0xFF00FF;

// A PNG of one colour.
std::string PngBytes(int width, int height, std::uint32_t rgb, const std::string& path) {
    tbx::ScopedGWorld picture(MakeRect(0, 0, width, height), 32);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) tbx::WritePixel(picture.pixels(), h, v, 0xFF000000u | rgb);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. The picture also stays on disk at the path, so callers can use either the file or
    // the returned bytes.
    EXPECT_EQ(tbx::WriteImageFile(picture.pixels(), MakeRect(0, 0, width, height), path, tbx::ImageFileFormat::Png),
              tbx::noErr);
    return lv6test::ReadFileText(path);
}

// The bounds of the pixels of a colour (each component within 8), empty
// when there are none.
Rect BoundsOf(const tbx::PixMap* pixels, std::uint32_t rgb) {
    Rect found{};
    // Tells "nothing found yet" from a real rectangle. Without it the minimum would be taken
    // against the empty rectangle's zeros, and left and top would stay 0 wherever the colour was.
    bool any = false;
    for (int v = 0; v < pixels->height; ++v) {
        for (int h = 0; h < pixels->width; ++h) {
            const std::uint32_t p = tbx::ReadPixel(pixels, h, v) & 0xFFFFFF;
            bool near = true;
            // Compares red, green and blue in turn. Against 0xFF0000 the pixel 0xF80808 is near,
            // with differences of 7, 8 and 8, while 0xF60000 is not, as its red is 9 away.
            for (int shift : {16, 8, 0}) {
                const int a = static_cast<int>((p >> shift) & 0xFF);
                const int e = static_cast<int>((rgb >> shift) & 0xFF);
                if (a - e > 8 || e - a > 8) near = false;
            }
            if (!near) continue;
            // Right and bottom are one past the pixel, so a single match at 30,40 gives
            // 30,40,31,41 and right minus left is the width in pixels.
            if (!any) found = MakeRect(h, v, h + 1, v + 1);
            found.left = static_cast<std::int16_t>(std::min<int>(found.left, h));
            found.top = static_cast<std::int16_t>(std::min<int>(found.top, v));
            found.right = static_cast<std::int16_t>(std::max<int>(found.right, h + 1));
            found.bottom = static_cast<std::int16_t>(std::max<int>(found.bottom, v + 1));
            any = true;
        }
    }
    // One box around all matches, however scattered: a stray pixel of the same colour elsewhere on
    // the page would widen it and upset the size checks.
    return found;
}

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

class QtBrowserTest : public ::testing::Test {
protected:
    // The host is installed first because host() looks up the installed one at each call. A failed
    // ASSERT here skips the test's body, but TearDown still runs.
    void SetUp() override {
        tbx::SetBrowserHost(&tbx::QtBrowserHost());
        window = host().CreateWindow(&parent, kPane);
        ASSERT_NE(window, 0u);
        ASSERT_EQ(host().Attach(window), 0);
    }
    void TearDown() override {
        // The window is detached and destroyed while its own host is still installed; after
        // SetBrowserHost(nullptr), host() would hand the handle to a different host. A test may
        // have detached already, so this can be a second Detach.
        host().Detach(window);
        host().DestroyWindow(window);
        tbx::SetBrowserHost(nullptr);
        tbx::ResetDataHandlers();
    }
    static tbx::BrowserHost& host() { return tbx::InstalledBrowserHost(); }

    // Idle turns until nothing is read any more (generous: a loaded
    // machine may take a while).
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Takes at least one idle turn even when nothing is pending. The deadline turns a transfer
        // that never ends into a failed expectation below instead of a hang.
        do {
            tbx::BrowserIdle();
        } while (host().PendingTransfers() > 0 && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(host().PendingTransfers(), 0);
    }
    // What the pane shows, drawn into a white port of the parent's size;
    // its rectangle in the port.
    const tbx::PixMap* Shown() {
        // Wiped at each call, so that nothing from an earlier drawing is taken for the page and a
        // test can tell that the port outside the pane was not touched. The limits must match the
        // size of port.
        for (int v = 0; v < 240; ++v)
            for (int h = 0; h < 320; ++h) tbx::WritePixel(port.pixels(), h, v, 0xFFFFFFFFu);
        EXPECT_TRUE(host().DrawInto(window, port.get()));
        // The fixture's own pixels, not a copy: the next call to Shown overwrites what an earlier
        // result points to.
        return port.pixels();
    }

    // A braced Rect starts with top, while MakeRect takes left, top, right, bottom. This pane is
    // 270 - 10 = 260 wide and 220 - 20 = 200 high.
    static constexpr Rect kPane{20, 10, 220, 270};  // top, left, bottom, right
    tbx::GrafPort parent{MakeRect(0, 0, 320, 240), true};
    tbx::ScopedGWorld port{MakeRect(0, 0, 320, 240), 32};
    tbx::BrowserWindow window = 0;
    lv6test::TempDir dir;
};

TEST_F(QtBrowserTest, SizedOnceToTheWindowAndDetachedOnRequest) {
    EXPECT_EQ(host().Bounds(window), kPane);
    EXPECT_EQ(host().BrowserBounds(window), MakeRect(0, 0, 260, 200));
    host().Detach(window);
    EXPECT_EQ(host().BrowserBounds(window), Rect{});
    EXPECT_EQ(host().Navigate(window, "file:///nowhere.htm"), tbx::kBrowserNotAttached);
}

TEST_F(QtBrowserTest, LocalPageWithATableAndAPictureFoundIgnoringCase) {
    PngBytes(20, 20, kMagenta, dir.MakeFolder("Pages/Images") + "/Dot.png");
    dir.Write("Pages/Index.htm",
              "<html><body style='background:#ffffff'>"
              "<table cellspacing=0 cellpadding=0><tr><td bgcolor='#ff0000' style='font-size:30px'>"
              "&nbsp;&nbsp;&nbsp;&nbsp;</td></tr></table>"
              "<p><img src='images/DOT.PNG' width=20 height=20></p></body></html>");
    // Folder, page and picture are all spelled in another case than on disk (Pages/Index.htm,
    // Images/Dot.png), so on a case-sensitive file system the page and its picture turn up only
    // through a search that ignores case.
    ASSERT_EQ(host().Navigate(window, "file://" + dir.path() + "/pages/INDEX.HTM"), 0);
    Settle();
    const tbx::PixMap* shown = Shown();
    const Rect red = BoundsOf(shown, kRed);
    const Rect picture = BoundsOf(shown, kMagenta);
    ASSERT_FALSE(Empty(red));
    ASSERT_FALSE(Empty(picture));
    // Inside the pane, the picture at its size below the table.
    EXPECT_GE(red.left, kPane.left);
    EXPECT_GE(red.top, kPane.top);
    EXPECT_EQ(picture.right - picture.left, 20);
    EXPECT_EQ(picture.bottom - picture.top, 20);
    // Bottom is exclusive, so equal values mean that the picture starts on the row right after the
    // table.
    EXPECT_GE(picture.top, red.bottom);
    // Outside the pane the port was left alone.
    EXPECT_EQ(tbx::ReadPixel(shown, 5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(QtBrowserTest, PageAndPictureFromTheWebComeInTheIdleTurns) {
    lv6test::LoopbackHttpServer server;
    server.Serve("/pic.png", lv6test::LoopbackHttpServer::Reply(200, PngBytes(16, 16, kMagenta, dir / "pic.png")));
    server.Serve("/page.htm",
                 lv6test::LoopbackHttpServer::Reply(
                     200, "<html><head><meta charset='utf-8'></head><body>"
                          "<table cellspacing=0><tr><td bgcolor='#00ff00' style='font-size:30px'>"
                          "&nbsp;&nbsp;&nbsp;</td></tr></table><img src='pic.png'></body></html>"));
    // A result of 0 means that the address was taken, not that the page has arrived; that is left
    // to the idle turns.
    ASSERT_EQ(host().Navigate(window, server.Url("/page.htm")), 0);
    // Nothing is waited for in the call itself.
    EXPECT_GT(host().PendingTransfers(), 0);
    // Settle stops at the first count of 0. The picture is named in the page and can be asked for
    // only once the page is read, so the count must not drop to 0 between the two.
    Settle();
    const tbx::PixMap* shown = Shown();
    ASSERT_FALSE(Empty(BoundsOf(shown, kGreen)));
    const Rect picture = BoundsOf(shown, kMagenta);
    ASSERT_FALSE(Empty(picture));
    EXPECT_EQ(picture.right - picture.left, 16);
    EXPECT_EQ(host().Address(window), server.Url("/page.htm"));
}

TEST_F(QtBrowserTest, AWebPageNeitherLoadsNorLinksToFiles) {
    const std::string picture = dir / "dot.png";
    PngBytes(16, 16, kMagenta, picture);
    const std::string local = dir.Write("local.htm", "<html><body bgcolor='#ff0000'>local</body></html>");
    lv6test::LoopbackHttpServer server;
    server.Serve("/remote.htm", lv6test::LoopbackHttpServer::Reply(
                                    200, "<html><body><img src='file://" + picture + "'>"
                                         "<a href='file://" + local + "'>local</a><a href='next.htm'>next</a>"
                                         "</body></html>"));
    server.Serve("/next.htm", lv6test::LoopbackHttpServer::Reply(200, "<html><body>next</body></html>"));
    ASSERT_EQ(host().Navigate(window, server.Url("/remote.htm")), 0);
    Settle();
    // The picture file does exist and would show in magenta if it were loaded, so an empty result
    // means that the page did not get it.
    EXPECT_TRUE(Empty(BoundsOf(Shown(), kMagenta)));
    // A refused link returns false and leaves the pane's address as it was.
    EXPECT_FALSE(host().OpenLink(window, "file://" + local));
    EXPECT_EQ(host().Address(window), server.Url("/remote.htm"));
    // A web link navigates in the same pane.
    EXPECT_TRUE(host().OpenLink(window, "next.htm"));
    Settle();
    EXPECT_EQ(host().Address(window), server.Url("/next.htm"));
}

TEST_F(QtBrowserTest, AFilePageLinksToFilesAndToTheWeb) {
    dir.Write("second.htm", "<html><body bgcolor='#00ff00'>&nbsp;</body></html>");
    dir.Write("first.htm", "<html><body><a href='SECOND.htm'>second</a></body></html>");
    ASSERT_EQ(host().Navigate(window, "file://" + dir.path() + "/first.htm"), 0);
    // No idle turn comes between Navigate and this relative link, so the address of first.htm must
    // be known as soon as Navigate returns.
    EXPECT_TRUE(host().OpenLink(window, "SECOND.htm"));
    Settle();
    EXPECT_FALSE(Empty(BoundsOf(Shown(), kGreen)));
    lv6test::LoopbackHttpServer server;
    server.Serve("/web.htm", lv6test::LoopbackHttpServer::Reply(200, "<html><body>web</body></html>"));
    // From a file page to the web is allowed, though the other direction is refused.
    EXPECT_TRUE(host().OpenLink(window, server.Url("/web.htm")));
    Settle();
    EXPECT_EQ(host().Address(window), server.Url("/web.htm"));
    // Nothing but pages: no mail, no scripts.
    EXPECT_FALSE(host().OpenLink(window, "mailto:someone@example.org"));
}

TEST_F(QtBrowserTest, TheCharsetComesFromThePageElseWindows1252) {
    // The same words drawn alike whichever way the page spells them.
    const auto shown = [&](const std::string& head, const std::string& word, const std::string& mark = "") {
        // Each call overwrites the same page.htm. The mark goes before the first tag, where a byte
        // order mark has to stand.
        dir.Write("page.htm", mark + "<html><head>" + head + "</head><body><p style='font-size:30px'>" + word +
                                  "</p></body></html>");
        EXPECT_EQ(host().Navigate(window, "file://" + dir.path() + "/page.htm"), 0);
        const tbx::PixMap* pixels = Shown();
        std::vector<std::uint32_t> out;
        // Copies the pane's pixels out, because the next call draws into the same port and the
        // results are compared afterwards.
        for (int v = kPane.top; v < kPane.bottom; ++v)
            for (int h = kPane.left; h < kPane.right; ++h) out.push_back(tbx::ReadPixel(pixels, h, v));
        return out;
    };
    // In Windows-1252 E9 is e acute and 80 is the euro sign. This drawing, from a page that names
    // no charset, is what the others are compared with.
    const auto western = shown("", "\xE9t\xE9 \x80");
    EXPECT_EQ(shown("<meta charset='utf-8'>", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"), western);
    // In ISO-8859-1 proper, 80 is a control character and not the euro sign, so the drawings match
    // only if that label is read as Windows-1252.
    EXPECT_EQ(shown("<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>", "\xE9t\xE9 \x80"),
              western);
    EXPECT_EQ(shown("", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xEF\xBB\xBF"), western);
    // UTF-8 bytes read as Windows-1252 are other letters.
    EXPECT_NE(shown("", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"), western);
}

TEST_F(QtBrowserTest, APageOverTheLimitIsNotShown) {
    lv6test::LoopbackHttpServer server;
    std::string big = "<html><body bgcolor='#ff0000'>";
    // The spaces alone reach the limit and the tags push the page past it. Spaces collapse in
    // HTML, so if the page were shown it would be plain red.
    big.append(tbx::kBrowserResourceLimit, ' ');
    server.Serve("/big.htm", lv6test::LoopbackHttpServer::Reply(200, big + "</body></html>"));
    ASSERT_EQ(host().Navigate(window, server.Url("/big.htm")), 0);
    Settle();
    EXPECT_TRUE(Empty(BoundsOf(Shown(), kRed)));
}

// A pane over a window made right after another was destroyed, as the
// player window follows the load progress window: the gone window's
// widget waits to be deleted, and the new window mostly has its handle.
// The pane is over the new window and shown, round after round.
TEST(QtBrowserOverHostWindows, APaneShowsOverTheWindowMadeWhereAnotherWasJustGone) {
    tbx::SetHostBackend(&tbx::QtHostBackend());
    tbx::SetBrowserHost(&tbx::QtBrowserHost());
    tbx::WindowClass c;
    c.name = "PaneOverHost";
    c.procedure = tbx::DefHostWindowProc;
    // Components have 16 bits; their high bytes give the 0x336699 looked for in the grabbed
    // picture.
    c.background = tbx::RGBColor{0x3333, 0x6666, 0x9999};
    ASSERT_TRUE(tbx::RegisterWindowClass(c));
    const auto make = [] {
        return tbx::CreateHostWindow(0, "PaneOverHost", "", tbx::WS_POPUP | tbx::WS_VISIBLE, 0, 0, 320, 240, nullptr);
    };
    constexpr Rect kPane{40, 60, 200, 260};  // top, left, bottom, right
    // Getting the old handle again is likely but not certain in a single round, hence the repeats.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const tbx::HWND gone = make();
        ASSERT_NE(gone, nullptr);
        tbx::CreatePortAssociation(gone, 0);
        // No events are delivered between this and the next make(), so the old widget is still
        // waiting to be deleted when the new window is created.
        tbx::DestroyHostWindow(gone);
        const tbx::HWND window = make();
        ASSERT_NE(window, nullptr);
        tbx::BrowserHost& browsers = tbx::InstalledBrowserHost();
        const tbx::BrowserWindow pane = browsers.CreateWindow(tbx::CreatePortAssociation(window, 0), kPane);
        ASSERT_NE(pane, 0u);
        ASSERT_EQ(browsers.Attach(pane), 0);
        // The file does not exist and the result is ignored on purpose: the pane has to be shown
        // with its empty white page all the same.
        browsers.Navigate(pane, "file:///nowhere/missing.html");
        EXPECT_TRUE(browsers.IsShown(pane));

        // The window on the screen: the pane's empty page over the class
        // brush.
        const auto key = static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(window));
        QWidget* shown = nullptr;
        // Looks for the widget by the handle kept in its property. The visibility test matters
        // because a widget waiting for deletion may carry the same handle.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->property("lv6HostWindow").toULongLong() == key) shown = w;
        ASSERT_NE(shown, nullptr);
        const QImage picture = shown->grab().toImage();
        // The point 160,120 lies inside the pane, which spans 60 to 260 across and 40 to 200 down;
        // 30,20 lies outside it.
        EXPECT_EQ(picture.pixel(160, 120) & 0xFFFFFF, 0xFFFFFFu) << "the pane's page";
        EXPECT_EQ(picture.pixel(30, 20) & 0xFFFFFF, 0x336699u) << "the window around it";

        browsers.Detach(pane);
        browsers.DestroyWindow(pane);
        tbx::DestroyHostWindow(window);
        // No event loop runs here, so deferred deletions are delivered by hand. This way widgets
        // do not pile up from one round to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    tbx::SetBrowserHost(nullptr);
    tbx::SetHostBackend(nullptr);
    tbx::UnregisterWindowClass("PaneOverHost");
}

}  // namespace
}  // namespace browser_host_test
