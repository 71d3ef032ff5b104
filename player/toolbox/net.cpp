/*
 * Reads the start of a web resource through libcurl's blocking easy interface, and judges from the
 * kernel's routing table whether the machine has a way out. A read passes a scheme check and
 * address encoding, then curl hands the body piece by piece to a callback that ends the transfer
 * at the caller's limit. State kept between calls is curl's one-time initialization and an
 * optional fixed answer that replaces the routing check.
 */
#include "player/toolbox/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string_view>

#include "player/toolbox/text_encoding.h"

namespace tbx {
namespace {

struct Sink {
    std::string* bytes;
    std::size_t limit;
    bool full = false;
};

// Returning less than n makes curl abort with CURLE_WRITE_ERROR. With a limit of 10, 6 bytes held
// and 8 arriving, room is 4: four are appended, full is set and 0 is returned.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Cannot wrap below zero, since each append takes at most the room left.
    const std::size_t room = sink->limit - sink->bytes->size();
    sink->bytes->append(data, std::min(n, room));
    if (sink->bytes->size() >= sink->limit) {
        // Enough read: ending the transfer here is not a failure.
        sink->full = true;
        // An exact fit is accepted, so a resource ending right at the limit completes normally; if
        // more follows, the next call finds no room and aborts.
        return n == room ? n : 0;
    }
    return n;
}

}  // namespace

std::string EncodeUrlForTransfer(const std::string& url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : Cp1252ToUtf8(url)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b == ' ') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            // A '%' passes through unchanged, so an address already escaped is not escaped twice.
            out += c;
        }
    }
    return out;
}

// Only these schemes are read; without one the text is no address (no
// guess, so no name lookup for a stray word).
bool HasReadableUrlScheme(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://", "ftp://"})
        if (url.size() >= scheme.size() && EqualIgnoringCaseCp1252(std::string_view(url).substr(0, scheme.size()), scheme))
            return true;
    return false;
}

UrlReadResult ReadUrl(const std::string& url, std::size_t maxBytes, const std::string& userAgent) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    UrlReadResult result;
    if (!HasReadableUrlScheme(url)) return result;
    CURL* curl = curl_easy_init();
    if (!curl) return result;
    const std::string address = EncodeUrlForTransfer(url);
    std::string bytes;
    Sink sink{&bytes, maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // HTTP statuses of 400 and above fail the transfer, so an error page is not taken for content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // A limit of zero skips the transfer and yields Ok with no bytes.
    const CURLcode code = maxBytes == 0 ? CURLE_OK : curl_easy_perform(curl);
    curl_easy_cleanup(curl);

    // A write error counts as success only when the sink itself stopped at its limit.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.full)) {
        result.status = UrlReadResult::Status::Ok;
        result.bytes = std::move(bytes);
        return result;
    }
    // Whatever came before the failure counts as a broken read; nothing at
    // all means the address could not be opened.
    if (!bytes.empty()) {
        result.status = UrlReadResult::Status::ReadFailed;
        result.bytes = std::move(bytes);
    }
    return result;
}

namespace {
std::optional<bool> g_internetAnswer;
}  // namespace

bool RouteTableHasDefaultRoute(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        // The flags column is hexadecimal: "0003" has the up bit set, "0002" does not.
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        constexpr unsigned long kRouteUp = 0x1;
        if (destination == "00000000" && iface != "lo" && (flagBits & kRouteUp) != 0) return true;
    }
    return false;
}

bool InternetConnected() {
    if (g_internetAnswer) return *g_internetAnswer;
    std::ifstream file("/proc/net/route");
    // If the table cannot be opened the string is empty, which gives false.
    const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return RouteTableHasDefaultRoute(table);
}

void SetInternetConnectedAnswer(std::optional<bool> answer) { g_internetAnswer = answer; }

}  // namespace tbx
