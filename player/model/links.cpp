/*
 * Fetches the start of a web resource into a caller's buffer and hands link texts to the desktop
 * shell, through two functions that share no state.
 */
#include "player/model/links.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "player/toolbox/net.h"
#include "player/toolbox/shell.h"
#include "player/toolbox/text_encoding.h"

namespace lv6 {
namespace {

constexpr std::size_t kReadLimit = 1024;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && tbx::EqualIgnoringCaseCp1252(text.substr(0, prefix.size()), prefix);
}

std::string_view Trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool ReadUrlToBuffer(const char* url, char* buffer, std::size_t capacity) {
    if (!url || !buffer || capacity == 0) return false;
    // One byte of the buffer stays free for the terminator: capacity 1025 reads up to 1024 bytes,
    // capacity 1 reads none.
    const tbx::UrlReadResult read = tbx::ReadUrl(url, std::min(kReadLimit, capacity - 1), "Vantiro");
    if (read.status == tbx::UrlReadResult::Status::OpenFailed) return false;
    // The copy relies on ReadUrl returning no more bytes than the limit it was given.
    std::memcpy(buffer, read.bytes.data(), read.bytes.size());
    buffer[read.bytes.size()] = '\0';
    return read.status == tbx::UrlReadResult::Status::Ok;
}

void OpenLinkAddress(std::string_view address) {
    // The cut at the first zero comes before the trimming, so blanks just before the zero go too.
    const std::size_t zero = address.find('\0');
    if (zero != std::string_view::npos) address = address.substr(0, zero);
    const std::string_view text = Trimmed(address);
    if (text.empty()) return;
    // When the shell refuses a mail address, control goes on to the web prefixes, which no mailto
    // text matches, so nothing opens.
    if (StartsWithNoCase(text, "mailto:") &&
        tbx::Shell().Open(tbx::ShellTarget::MailAddress, tbx::Cp1252ToUtf8(text)))
        return;
    std::string web;
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "ftp://"))
        web = std::string(text);
    else if (StartsWithNoCase(text, "www."))
        web = "http://" + std::string(text);
    else
        return;
    tbx::Shell().Open(tbx::ShellTarget::WebAddress, tbx::Cp1252ToUtf8(web));
}

}  // namespace lv6
