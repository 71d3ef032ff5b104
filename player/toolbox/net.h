#pragma once
// Reading the start of a web resource in one go, on the player's thread.

#include <cstddef>
#include <optional>
#include <string>

namespace tbx {

struct UrlReadResult {
    enum class Status {
        Ok,          // bytes holds what was read (at most the limit)
        OpenFailed,  // bad address, refused, unknown host, HTTP error status
        ReadFailed,  // the transfer broke off; bytes holds what arrived
    };
    Status status = Status::OpenFailed;
    std::string bytes;
};

// Reads at most `maxBytes` bytes of an http, https or ftp address (other
// schemes are refused), following redirects among those schemes, with the
// given user agent. Gives up after 10 s without a connection or 30 s in all.
// `url` is Windows-1252; characters outside ASCII are sent percent-encoded.
UrlReadResult ReadUrl(const std::string& url, std::size_t maxBytes, const std::string& userAgent);

// The address as the transfers send it: UTF-8, with blanks and characters
// outside ASCII percent-encoded.
std::string EncodeUrlForTransfer(const std::string& url);
// Whether the address has a scheme the transfers read (http, https, ftp),
// in any case.
bool HasReadableUrlScheme(const std::string& url);

// Whether the machine has a way out: a default route through an interface
// other than the loopback. Nothing is sent. Tests fix the answer.
bool InternetConnected();
// A fixed answer (tests); nullopt asks the system again.
void SetInternetConnectedAnswer(std::optional<bool> answer);
// The default-route test on a routing table in the kernel's text form.
bool RouteTableHasDefaultRoute(const std::string& table);

}  // namespace tbx
