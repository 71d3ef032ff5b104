#pragma once
// Reading the start of a web resource in one go, on the player's thread.

#include <cstddef>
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

}  // namespace tbx
