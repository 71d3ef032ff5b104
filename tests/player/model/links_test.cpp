/*
 * Checks how link texts reach the desktop and how a web page is read into a fixed buffer. The link
 * tests put a recording shell in place of the real one and compare the requests it collected, in
 * call order. The download tests talk to a loopback server, whose pages must be registered before
 * they are asked for.
 */
#include "player/model/links.h"

#include <cstring>

#include <gtest/gtest.h>

#include "player/toolbox/shell.h"
#include "support/player/loopback_http_server.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace links_test {

namespace {

using namespace lv6;
using tbx::ShellTarget;

TEST(OpenLinkAddress, OnlyATextStartingWithMailtoGoesToTheMailProgram) {
    tbx::RecordingShell shell;
    tbx::ScopedShellBackend use(shell);
    // The blanks and the line end around the address are dropped, while the spelling MailTo is
    // kept.
    OpenLinkAddress("  MailTo:someone@example.org \r\n");
    OpenLinkAddress("Contact: mailto:someone@example.org");  // not an address at all
    OpenLinkAddress("http://example.org/?q=mailto:x");
    OpenLinkAddress("www.example.org/page");
    OpenLinkAddress("HTTPS://example.org/a b");
    OpenLinkAddress("ftp://files.example.org/");
    OpenLinkAddress("file:///etc/passwd");
    OpenLinkAddress("javascript:alert(1)");
    OpenLinkAddress("/usr/bin/xterm");
    OpenLinkAddress("");
    OpenLinkAddress("caf\xE9.example.org/menu");
    OpenLinkAddress("http://caf\xE9.example.org/");
    // Twelve calls leave six requests: the text with mailto in its middle, the file and javascript
    // addresses, the bare path, the empty text and the non-ASCII address without a scheme open
    // nothing.
    ASSERT_EQ(shell.requests.size(), 6u);
    EXPECT_EQ(shell.requests[0].kind, ShellTarget::MailAddress);
    EXPECT_EQ(shell.requests[0].target, "MailTo:someone@example.org");
    EXPECT_EQ(shell.requests[1].kind, ShellTarget::WebAddress);
    EXPECT_EQ(shell.requests[1].target, "http://example.org/?q=mailto:x");
    EXPECT_EQ(shell.requests[2].target, "http://www.example.org/page");
    EXPECT_EQ(shell.requests[3].target, "HTTPS://example.org/a b");
    EXPECT_EQ(shell.requests[4].target, "ftp://files.example.org/");
    EXPECT_EQ(shell.requests[5].target, "http://caf\xC3\xA9.example.org/");  // UTF-8 at the edge
}

TEST(OpenLinkAddress, AMailAddressTheDesktopCannotTakeIsNotOpenedElsewhere) {
    tbx::RecordingShell shell;
    // The shell refuses the request, and a count of one shows that no web address is tried
    // afterwards.
    shell.succeed = false;
    tbx::ScopedShellBackend use(shell);
    OpenLinkAddress("mailto:someone@example.org");
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].kind, ShellTarget::MailAddress);
}

// Repeats the alphabet by position, so a shifted or repeated block would show; the character at
// 1023 is J, since 1023 % 26 is 9.
std::string Pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

TEST(ReadUrlToBuffer, ReadsTheFirst1024BytesFromALoopbackServer) {
    lv6test::LoopbackHttpServer server;
    server.Serve("/page.txt", {200, Pattern(5000)});
    server.Serve("/short", {200, "short"});
    // Room for 1024 characters and the terminator.
    char buffer[1025];
    ASSERT_TRUE(ReadUrlToBuffer(server.Url("/page.txt").c_str(), buffer, sizeof buffer));
    EXPECT_EQ(std::strlen(buffer), 1024u);
    EXPECT_EQ(std::string(buffer), Pattern(1024));
    ASSERT_TRUE(ReadUrlToBuffer(server.Url("/short").c_str(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "short");
    // A smaller buffer takes what fits.
    char small[11];
    ASSERT_TRUE(ReadUrlToBuffer(server.Url("/page.txt").c_str(), small, sizeof small));
    EXPECT_STREQ(small, "ABCDEFGHIJ");
    EXPECT_NE(server.Requests().back().find("User-Agent: Vantiro\r\n"), std::string::npos);
}

TEST(ReadUrlToBuffer, FailuresLeaveTheBufferOrWhatArrived) {
    lv6test::LoopbackHttpServer server;
    server.Serve("/cut", {200, "cut here", 4000});
    // The same buffer serves all three failures, so the cut transfer has to come last: it is the
    // one that overwrites the text.
    char buffer[1025] = "untouched";
    EXPECT_FALSE(ReadUrlToBuffer(server.Url("/missing").c_str(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_FALSE(ReadUrlToBuffer("file:///etc/hostname", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_FALSE(ReadUrlToBuffer(server.Url("/cut").c_str(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "cut here");
}

}  // namespace

}  // namespace links_test
