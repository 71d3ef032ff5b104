// Streamed movie media in URL media mode: their slots open the movie from
// the media's Internet address.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "display_fixture.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/player_state.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/ports.h"
#include "support/player/loopback_http_server.h"
#include "support/player/movie_encoder.h"

namespace url_movie_slots_test {
namespace {

using lv6test::LoopbackHttpServer;
using tbx::MakeRect;

// Serves a small encoded movie over a loopback HTTP server and checks that building a screen's
// media slots in URL mode opens it from there. The one test goes round twice, first with the movie
// drawn into the slot's offscreen picture, then directly in the window. Each pass adds a media and
// an object instance that shows it, builds the slots and inspects the one found by the media's id.
// The fixture turns URL mode on for the test and off again after the slots are released.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy each byte unchanged, where formatted reading would skip
    // whitespace. A file that cannot be opened gives an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class UrlMovieSlotsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        lv6::UrlMediaMode = 1;
    }
    void TearDown() override {
        // Releases the slots' movies first, as the count below must then be zero.
        lv6::ResetLoadedMedia();
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        tbx::ResetDataHandlers();
        lv6::UrlMediaMode = 0;
        DisplayTest::TearDown();
    }

    LoopbackHttpServer server;
};

TEST_F(UrlMovieSlotsTest, AStreamedMovieOpensFromItsAddressInItsPictureOrInTheWindow) {
    lv6test::TestMovieOptions spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 10;
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "clip.avi", spec, &error)) << error;
    server.Serve("/clip.avi", LoopbackHttpServer::Reply(200, ReadWhole(dir / "clip.avi")));

    for (const std::uint8_t direct : {0, 1}) {
        SCOPED_TRACE(direct ? "direct to the window" : "in its picture");
        lv6::ResetLoadedMedia();
        // Ids 10 and 11, so the second pass cannot find the first pass's media.
        const std::uint16_t id = static_cast<std::uint16_t>(10 + direct);
        lv6::MediaRecord& media = AddMedia(id, lv6::kMediaMovie);
        media.SetStreaming(1);
        media.SetDirectToScreen(direct);
        // Asked for in both passes, yet the checks below expect a controller just for the movie
        // shown directly in the window.
        media.SetController(1);
        media.SetNaturalBounds(MakeRect(0, 0, 64, 48));
        lv6::ReplaceMediaInternetURL(lv6::TheScenario.LastMediaIndex, server.Url("/clip.avi"));
        const std::int16_t object = AddObject(MakeRect(10, 10, 74, 58), id);
        lv6::ResetInstanceLists();
        AddInstance(object);
        lv6::ObjectInstanceAt(lv6::LastInstanceIndex).rect = lv6::ObjectListAt(object).Bounds();

        // A value other than 0 beforehand, so the check for 0 below shows that building the slots
        // set it.
        lv6::LastOSError = -1;
        lv6::BuildScreenMediaSlots(1);
        const std::int16_t k = lv6::FindMediaSlot(id);
        ASSERT_GE(k, 0);
        const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
        ASSERT_NE(slot.movie, nullptr);
        EXPECT_EQ(lv6::LastOSError, 0);
        // Ten frames of 36 time units each, 360 in all.
        EXPECT_EQ(tbx::GetMovieDuration(slot.movie), 10 * 36);
        EXPECT_EQ(slot.controller != nullptr, direct == 1);
        tbx::Rect box;
        tbx::GetMovieBox(slot.movie, &box);
        if (direct) {
            EXPECT_EQ(box, slot.movieBox);
        } else {
            ASSERT_TRUE(slot.offscreen);
            EXPECT_EQ(box, slot.offscreen.world->portRect);
            // The movie plays into the slot's picture: frame 4 shows there.
            tbx::SetMovieTimeValue(slot.movie, 4 * 36);
            tbx::MoviesTask(slot.movie, 0);
            // The centre of the 64 by 48 picture, compared with a tolerance because encoding may
            // shift the colours a little.
            const std::uint32_t pixel = tbx::ReadPixel(slot.offscreen.pixMap(), 32, 24);
            EXPECT_LE(lv6test::ColourDistance(pixel, lv6test::TestMovieFrameColour(4)), 20) << std::hex << pixel;
        }
    }
    // One request for each pass, so a slot fetches its movie in a single request.
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace url_movie_slots_test
