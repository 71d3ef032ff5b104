/*
 * Checks what the toolbox reports about the system it runs on. One test installs a hand-made
 * capabilities table and queries the media provider, which has to answer from that table. Others
 * look at the table the program finds by itself and at the free memory figure. The last feeds
 * routing table text to the parser, then forces the connection answer both ways and clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "player/toolbox/capabilities.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/movie_source.h"
#include "player/toolbox/net.h"

namespace capabilities_test {
namespace {

TEST(Capabilities, TheMediaLayerAnswersFromTheTable) {
    tbx::Capabilities table;
    table.movieVersion = 0x05008000;
    table.capture = true;
    table.effects = false;
    table.music = true;
    tbx::SetSystemCapabilities(&table);
    std::int32_t response = 0;
    EXPECT_EQ(tbx::CurrentMediaProvider().Gestalt(tbx::gestaltQuickTimeVersion, &response), tbx::noErr);
    EXPECT_EQ(response, 0x05008000);
    EXPECT_EQ(tbx::CurrentMediaProvider().Gestalt(0x71747374 /* 'qtst' */, &response), tbx::gestaltUndefSelectorErr);
    // One entry for each name in kMediaComponentFiles, in the same order; the two must keep the
    // same length because the loop runs to the size of the list.
    const bool expected[8] = {true, false, true, false, false, true, false, true};
    for (std::size_t i = 0; i < tbx::kMediaComponentFiles.size(); ++i) {
        EXPECT_EQ(tbx::CurrentMediaProvider().HasComponent(tbx::kMediaComponentFiles[i]), expected[i]) << tbx::kMediaComponentFiles[i];
    }
    // Known files are found whatever the case of their names.
    EXPECT_TRUE(tbx::CurrentMediaProvider().HasComponent("quicktimecapture.QTX"));
    EXPECT_FALSE(tbx::CurrentMediaProvider().HasComponent("QuickTimeSomething.qtx"));
    // The setter was handed the address of a local, so the table is withdrawn before it leaves
    // scope.
    tbx::SetSystemCapabilities(nullptr);
}

TEST(Capabilities, TheProbedTableKeepsTheStartGateOpen) {
    const tbx::Capabilities& table = tbx::SystemCapabilities();
    // The start gate asks for movies 5.0 and panorama events 2.0 at least.
    EXPECT_GE(table.movieVersion >> 16, 0x0500);
    // The major version sits in the upper 16 bits: 0x05008000 >> 16 gives 0x0500.
    EXPECT_GE(table.panoramaEventsVersion >> 16, 0x0200);
    EXPECT_FALSE(table.streaming);
    EXPECT_TRUE(table.panorama);
    EXPECT_TRUE(table.image);
    EXPECT_EQ(table.mpeg4, tbx::DecoderAvailable("mpeg4") || tbx::DecoderAvailable("h264"));
}

TEST(Capabilities, FreeMemoryIsReadFromTheKernel) { EXPECT_GT(tbx::FreeMemoryBytes(), 0); }

TEST(InternetConnected, ADefaultRouteOutsideTheLoopback) {
    // The parser gets a heading line before the rows, as the kernel prints it.
    const std::string heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    struct Case {
        const char* rows;
        bool connected;
    } cases[] = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", true},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", false},  // a local network only
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", false},    // through the loopback
        {"wlan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n", false}, // the route is down
        {"", false},
        {"garbage\n", false},
    };
    // A row counts with destination 0, an interface other than lo and the lowest flag bit set:
    // 0003 passes, 0002 does not.
    for (const Case& k : cases) {
        EXPECT_EQ(tbx::RouteTableHasDefaultRoute(heading + k.rows), k.connected) << k.rows;
    }
    tbx::SetInternetConnectedAnswer(true);
    EXPECT_TRUE(tbx::InternetConnected());
    tbx::SetInternetConnectedAnswer(false);
    EXPECT_FALSE(tbx::InternetConnected());
    tbx::SetInternetConnectedAnswer(std::nullopt);
}

}  // namespace
}  // namespace capabilities_test
