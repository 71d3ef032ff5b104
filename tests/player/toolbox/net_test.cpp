/*
 * Runs ReadUrl against a small HTTP server on the loopback address and checks the status and bytes
 * it returns. Each test registers its replies with Serve before asking for them, and the outcomes
 * covered are a full or cut read, a redirect, a broken body and an address that can't be opened.
 */
#include "player/toolbox/net.h"

#include <gtest/gtest.h>

#include "support/player/loopback_http_server.h"

namespace {

using Status = tbx::UrlReadResult::Status;
using lv6test::LoopbackHttpServer;

// The letters repeat after 26, and a shorter pattern is the start of a longer one, so comparing
// with Pattern(1024) shows that the first 1024 bytes were kept.
std::string Pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

TEST(ReadUrl, ReadsAtMostTheLimitFromTheLoopbackServer) {
    LoopbackHttpServer server;
    server.Serve("/big", {200, Pattern(5000)});
    server.Serve("/small", {200, "hello"});
    const tbx::UrlReadResult big = tbx::ReadUrl(server.Url("/big"), 1024, "Vantiro");
    // Stopping at the limit counts as success, not as a failed read.
    EXPECT_EQ(big.status, Status::Ok);
    EXPECT_EQ(big.bytes, Pattern(1024));
    const tbx::UrlReadResult small = tbx::ReadUrl(server.Url("/small"), 1024, "Vantiro");
    EXPECT_EQ(small.status, Status::Ok);
    EXPECT_EQ(small.bytes, "hello");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("User-Agent: Vantiro\r\n"), std::string::npos);
}

TEST(ReadUrl, FollowsRedirectsAndReportsFailures) {
    LoopbackHttpServer server;
    server.Serve("/moved", {302, "", -1, "/target"});
    server.Serve("/target", {200, "arrived"});
    // Announces 5000 bytes but holds seven, so the read fails midway; the bytes that did arrive
    // are still returned.
    server.Serve("/broken", {200, "partial", 5000, ""});
    const tbx::UrlReadResult moved = tbx::ReadUrl(server.Url("/moved"), 1024, "Vantiro");
    EXPECT_EQ(moved.status, Status::Ok);
    EXPECT_EQ(moved.bytes, "arrived");

    EXPECT_EQ(tbx::ReadUrl(server.Url("/absent"), 1024, "Vantiro").status, Status::OpenFailed);
    const tbx::UrlReadResult broken = tbx::ReadUrl(server.Url("/broken"), 1024, "Vantiro");
    EXPECT_EQ(broken.status, Status::ReadFailed);
    EXPECT_EQ(broken.bytes, "partial");
}

TEST(ReadUrl, RefusesOtherSchemesAndUnreachableAddresses) {
    EXPECT_EQ(tbx::ReadUrl("file:///etc/hostname", 1024, "Vantiro").status, Status::OpenFailed);
    EXPECT_EQ(tbx::ReadUrl("not an address", 1024, "Vantiro").status, Status::OpenFailed);
    EXPECT_EQ(tbx::ReadUrl("http://[::1", 1024, "Vantiro").status, Status::OpenFailed);
    int port = 0;
    {
        // The server is gone when the block ends, leaving a port number where it no longer
        // listens.
        LoopbackHttpServer closed;
        port = closed.port();
    }
    EXPECT_EQ(tbx::ReadUrl("http://127.0.0.1:" + std::to_string(port) + "/", 1024, "Vantiro").status,
              Status::OpenFailed);
}

}  // namespace
