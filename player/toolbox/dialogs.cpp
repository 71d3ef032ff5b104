/*
 * Turns zero-separated filter texts into description and pattern pairs, and routes file dialogs to
 * one current backend. While none is installed, a scripted one built on first use answers, so a
 * caller gets a cancel unless answers were queued on it.
 */
#include "player/toolbox/dialogs.h"

#include <algorithm>

namespace tbx {
namespace {

ScriptedDialogs& HeadlessDialogs() {
    static ScriptedDialogs dialogs;
    return dialogs;
}

DialogBackend* g_dialogBackend = nullptr;

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<FileFilter> ParseFilterList(std::string_view list) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        if (end == at) break;  // the empty text ends the list
        texts.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    std::vector<FileFilter> filters;
    // Texts go in pairs; with an odd count the last description stands with no patterns.
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        FileFilter filter;
        filter.description = texts[i];
        if (i + 1 < texts.size()) {
            const std::string& patterns = texts[i + 1];
            std::size_t p = 0;
            // A trailing ";" leaves one more empty piece at p == size, which is dropped: "*.A;
            // *.B;" gives "*.A" and "*.B".
            while (p <= patterns.size()) {
                const std::size_t end = std::min(patterns.find(';', p), patterns.size());
                const std::string one = Trimmed(patterns.substr(p, end - p));
                if (!one.empty()) filter.patterns.push_back(one);
                p = end + 1;
            }
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::optional<std::string> ScriptedDialogs::Run(const FileDialogRequest& request) {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}

DialogBackend& Dialogs() { return g_dialogBackend ? *g_dialogBackend : HeadlessDialogs(); }

// The pointer is not owned, so the backend must outlive its installation. Null also wipes the
// headless one's queued answers and kept requests.
void SetDialogBackend(DialogBackend* backend) {
    g_dialogBackend = backend;
    if (!backend) HeadlessDialogs() = ScriptedDialogs();
}

}  // namespace tbx
