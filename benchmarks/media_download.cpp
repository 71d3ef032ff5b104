// A 50 MB media downloaded through the media queue from a loopback web
// server into the cache, its progress drawn into its slot of a 640 × 480
// scene, against a libcurl easy fetch of the same file in the same run.
// Like for like, libcurl's bytes go to a file in the same folder, flushed
// to the disk once at its end, as the queue's copy is before it takes its
// name. Prints both throughputs and their ratio, and the queue's idle turns
// (one DownloadQueueIdle call each): their count, median, 99th percentile
// and worst. Goal: at least half libcurl's throughput, no turn over 20 ms.
// Each goal is printed as "goal: <what> : met" or "... : not met".
//
//   bench-media-download [megabytes]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release) for figures that
// mean anything.

#include <curl/curl.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "benchmarks/bench_scene.h"
#include "player/model/media_files.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_downloads.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/system_folders.h"
#include "support/player/loopback_http_server.h"
#include "goal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double MbPerS(std::size_t bytes, Clock::duration d) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0) / std::chrono::duration<double>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

struct CurlFile {
    int fd = -1;
    std::size_t total = 0;
};

std::size_t WriteBytes(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* file = static_cast<CurlFile*>(user);
    const std::size_t n = size * count;
    for (std::size_t done = 0; done < n;) {
        const ssize_t written = ::write(file->fd, bytes + done, n - done);
        if (written < 0 && errno == EINTR) continue;
        // Short of n: libcurl ends the transfer with an error.
        if (written <= 0) return done;
        done += static_cast<std::size_t>(written);
    }
    file->total += n;
    return n;
}

// The bytes libcurl received and wrote into the file at `path`, flushed to
// the disk; 0 when the fetch or the file failed.
std::size_t CurlFetch(const std::string& url, const std::string& path) {
    CURL* easy = curl_easy_init();
    if (!easy) return 0;
    CurlFile file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) {
        curl_easy_cleanup(easy);
        return 0;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &file);
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    const bool flushed = ::fsync(file.fd) == 0;
    const bool closed = ::close(file.fd) == 0;
    return result == CURLE_OK && flushed && closed ? file.total : 0;
}

// A 320 × 240 picture media fetched from the address, its slot loaded.
std::int16_t AddUrlMedia(const std::string& url) {
    lv6::MediaRecord& m = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
    m.Clear();
    m.SetId(1);
    m.SetKind(lv6::kMediaImage);
    m.SetName("big");
    m.SetVariableId(-1);
    m.SetNaturalBounds(tbx::MakeRect(0, 0, 320, 240));
    const std::int16_t index = lv6::TheScenario.LastMediaIndex;
    lv6::ReplaceMediaInternetURL(index, url);
    lv6::PreloadMediaSlot(1, 1);
    return lv6::FindMediaSlot(1) >= 0 && lv6::LoadedMediaTable[lv6::FindMediaSlot(1)].offscreen ? index : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 50;
    const std::size_t size = static_cast<std::size_t>(megabytes) * 1024 * 1024;

    char folderTemplate[] = "/tmp/bench-media-download-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string folder = folderTemplate;
    tbx::SetPreferencesFolderOverride(folder);

    // Not a picture: the reload that ends the download finds nothing to
    // draw, as it would not for a movie either, and costs no decoding.
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    lv6test::LoopbackHttpServer server;
    server.Serve("/big.bin", lv6test::LoopbackHttpServer::Reply(200, body));
    const std::string url = server.Url("/big.bin");

    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string curlCopy = folder + "/libcurl.bin";
    const Clock::time_point curlStart = Clock::now();
    const std::size_t curlBytes = CurlFetch(url, curlCopy);
    const Clock::duration curlTime = Clock::now() - curlStart;
    std::remove(curlCopy.c_str());
    if (curlBytes != size) {
        std::fprintf(stderr, "libcurl fetched %zu of %zu bytes\n", curlBytes, size);
        return 1;
    }

    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) {
        std::fprintf(stderr, "no scene\n");
        return 1;
    }
    // The first picture read of a process loads the image readers; a player
    // has read one by its first screen, so it is not a download's cost.
    const char noPicture[16] = {};
    tbx::GraphicsImportComponent importer = nullptr;
    if (tbx::GetGraphicsImporterForData(noPicture, sizeof noPicture, &importer) == tbx::noErr)
        tbx::CloseComponent(importer);
    lv6::UrlMediaMode = 1;
    const std::int16_t media = AddUrlMedia(url);
    if (media < 0) {
        std::fprintf(stderr, "no slot for the media\n");
        return 1;
    }
    lv6::StartDownloadQueue();
    lv6::QueueMediaDownload(media);
    std::vector<double> turns;
    turns.reserve(1 << 20);
    const Clock::time_point queueStart = Clock::now();
    while (true) {
        const Clock::time_point before = Clock::now();
        const bool busy = lv6::DownloadQueueIdle();
        turns.push_back(Ms(Clock::now() - before));
        if (!busy) break;
    }
    const Clock::duration queueTime = Clock::now() - queueStart;
    const int state = lv6::MediaDownloadState(media);
    std::error_code error;
    const std::uintmax_t cached = std::filesystem::file_size(folder + "/TQR_Cache/big", error);
    lv6::StopDownloadQueue(1);
    lv6::ResetMediaDownloads();
    curl_global_cleanup();
    std::filesystem::remove_all(folder, error);
    if (state != lv6::kMediaDownloadIdle || cached != size) {
        std::fprintf(stderr, "the queue left state %d and %ju of %zu bytes\n", state, cached, size);
        return 1;
    }

    const double curlRate = MbPerS(size, curlTime);
    const double queueRate = MbPerS(size, queueTime);
    std::printf("%ld MB from 127.0.0.1, progress into a 320 x 240 slot of a %d x %d scene\n", megabytes, kWidth,
                kHeight);
    std::printf("libcurl into a file  %8.1f ms  %8.1f MB/s\n", Ms(curlTime), curlRate);
    std::printf("media queue          %8.1f ms  %8.1f MB/s  (%.2f of libcurl's; goal >= 0.50)\n", Ms(queueTime),
                queueRate, queueRate / curlRate);
    std::printf("idle turns %zu: median %.3f ms, p99 %.3f ms, worst %.3f ms (goal: none over 20 ms)\n",
                turns.size(), Percentile(turns, 0.5), Percentile(turns, 0.99),
                *std::max_element(turns.begin(), turns.end()));
    // Where the worst ones lie: the start waits for the reply's headers, the
    // last turn reloads the slot from the finished copy.
    const std::size_t worst = static_cast<std::size_t>(std::max_element(turns.begin(), turns.end()) - turns.begin());
    std::printf("worst is turn %zu of %zu; first turn %.3f ms, last turn %.3f ms; turns over 20 ms: %td\n", worst + 1,
                turns.size(), turns.front(), turns.back(),
                std::count_if(turns.begin(), turns.end(), [](double t) { return t > 20.0; }));
    for (std::size_t i = 0; i < turns.size(); ++i)
        if (turns[i] > 20.0) std::printf("  turn %zu: %.3f ms\n", i + 1, turns[i]);
    bench_goal::Report(queueRate / curlRate >= 0.5, "media queue at least 0.50 of libcurl's throughput (%.2f)",
                       queueRate / curlRate);
    const double worstTurn = *std::max_element(turns.begin(), turns.end());
    bench_goal::Report(worstTurn <= 20.0, "no idle turn of the queue over 20 ms (worst %.1f ms)", worstTurn);
    return 0;
}
