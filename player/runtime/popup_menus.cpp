/*
 * Reads a text description of a menu into a tree of entries and shows it as a popup. MenuBuilder
 * takes the text byte by byte, prepares each finished line, and lets it add an entry, open a
 * submenu or close one. Items and separators share one running number across all levels.
 * ReadMenuDescription feeds the builder from memory, ShowPopupMenuFromFile from a file in blocks.
 */
#include "player/runtime/popup_menus.h"

#include <array>

#include "player/runtime/player_state.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {
namespace popup_menus_impl {
namespace {

bool IsMenuBlank(char c) { return c == ' ' || c == '\t' || c == '\x03'; }

// Comment cut and trimmed, then every blank outside double quotes removed
// (the quotes themselves stay).
std::string PrepareMenuLine(std::string line) {
    // The comment goes first: with the blanks removed before it, "a / / b" would turn into "a//b"
    // and be cut.
    StripMenuLineComment(line);
    std::string prepared;
    prepared.reserve(line.size());
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (!quoted && IsMenuBlank(c)) continue;
        prepared += c;
    }
    return prepared;
}

// Builds the tree line by line. Only the deepest open menu is ever
// appended to, so the pointers to the open menus stay good.
class MenuBuilder {
public:
    // The first open menu is the builder's own root_, so the builder must stay where it was made.
    MenuBuilder() { open_.push_back(&root_); }

    // CR and LF each end a line. The empty line between the two of a CR LF pair is skipped because
    // no byte was read for it.
    void Byte(char c) {
        if (c == '\r' || c == '\n') {
            EndLine();
            return;
        }
        // Characters past the limit are dropped, while the line still runs to its end mark.
        if (line_.size() < kMenuLineLength) line_ += c;
        lineRead_ = true;
    }

    // The last line may end at the end of the file.
    void EndLine() {
        if (lineRead_ && !tooDeep_) Read(PrepareMenuLine(line_));
        DropLine();
    }

    void DropLine() {
        line_.clear();
        lineRead_ = false;
    }

    // Moves the tree out, so call it once, after the last line. Submenus left open are accepted.
    std::optional<std::vector<tbx::MenuEntry>> Take() {
        if (tooDeep_) return std::nullopt;
        return std::move(root_);
    }

private:
    // Braces count anywhere in the line, even inside quotes, and an opening one wins over a
    // closing one. Text after the opening brace is ignored.
    void Read(const std::string& line) {
        if (const std::size_t brace = line.find('{'); brace != std::string::npos) {
            if (Depth() >= kMenuDepthLimit) {
                // From here on EndLine reads no more lines and Take gives nothing, not a partial
                // menu.
                tooDeep_ = true;
                return;
            }
            std::vector<tbx::MenuEntry>& menu = *open_.back();
            menu.push_back(tbx::MenuEntry{tbx::MenuEntryKind::Submenu, line.substr(0, brace), 0, {}});
            open_.push_back(&menu.back().entries);
            return;
        }
        if (line.find('}') != std::string::npos) {
            // A surplus closing brace is ignored, so the root always stays open.
            if (Depth() > 0) open_.pop_back();
            return;
        }
        // Tested after the braces, so the nesting is still followed once the numbers have run out.
        if (next_ > kMenuLastNumber) return;
        // The longer prefix must come first, since "(-" also starts with "(". The lines "Open",
        // "(-" and "Quit" get the numbers 1, 2 and 3.
        if (line.rfind("(-", 0) == 0) {
            Append(tbx::MenuEntryKind::Separator, {});
        } else if (line.rfind('(', 0) == 0) {
            Append(tbx::MenuEntryKind::Item, "   ");
        } else {
            Append(tbx::MenuEntryKind::Item, line);
        }
    }

    void Append(tbx::MenuEntryKind kind, std::string text) {
        open_.back()->push_back(tbx::MenuEntry{kind, std::move(text), next_++, {}});
    }

    int Depth() const { return static_cast<int>(open_.size()) - 1; }

    std::vector<tbx::MenuEntry> root_;
    std::vector<std::vector<tbx::MenuEntry>*> open_;
    std::string line_;
    bool lineRead_ = false;
    bool tooDeep_ = false;
    int next_ = 1;
};

}  // namespace
}  // namespace popup_menus_impl

// Slashes inside double quotes do not start a comment: from Open "a//b" // x there remains Open
// "a//b", and the result is 11.
std::size_t StripMenuLineComment(std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && line[i] == '/' && line[i + 1] == '/') {
            line.resize(i);
            break;
        }
    }
    while (!line.empty() && (popup_menus_impl::IsMenuBlank(line.back()) || line.back() == '\n')) line.pop_back();
    return line.size();
}

std::optional<std::vector<tbx::MenuEntry>> ReadMenuDescription(std::string_view bytes) {
    popup_menus_impl::MenuBuilder builder;
    for (const char c : bytes) builder.Byte(c);
    builder.EndLine();
    return builder.Take();
}

void ShowPopupMenuFromFile(tbx::Point point, const tbx::FSSpec& file, std::int16_t& item) {
    // Every early return leaves the answer at 0.
    item = 0;
    std::int16_t refNum = 0;
    if (tbx::FSpOpenDF(file, tbx::fsRdPerm, &refNum) != tbx::noErr) return;
    std::int32_t size = 0;
    if (tbx::SetFPos(refNum, tbx::fsFromStart, 0) != tbx::noErr || tbx::GetEOF(refNum, &size) != tbx::noErr) {
        tbx::FSClose(refNum);
        return;
    }
    popup_menus_impl::MenuBuilder builder;
    std::array<char, 4096> block;
    for (;;) {
        std::int32_t count = static_cast<std::int32_t>(block.size());
        const tbx::OSErr err = tbx::FSRead(refNum, &count, block.data());
        // The bytes are used before the error is looked at, because the last block can arrive
        // together with eofErr.
        for (std::int32_t i = 0; i < count; ++i) builder.Byte(block[static_cast<std::size_t>(i)]);
        if (err == tbx::noErr && count > 0) continue;
        // Another read error discards the unfinished line; the lines completed before it still
        // make a menu.
        if (err == tbx::noErr || err == tbx::eofErr)
            builder.EndLine();
        else
            builder.DropLine();
        break;
    }
    tbx::FSClose(refNum);

    std::optional<std::vector<tbx::MenuEntry>> entries = builder.Take();
    // A menu without entries would show as an empty frame waiting for a
    // click: nothing is shown.
    if (!entries || entries->empty()) return;
    tbx::PopupMenuRequest request;
    request.entries = std::move(*entries);
    request.where = point;
    if (PlayerPort) {
        // LocalToGlobal works on the current port, so the player's is made current for the
        // conversion.
        tbx::ScopedPort keep(PlayerPort);
        tbx::LocalToGlobal(&request.where);
    }
    request.owner = ExecWindow ? ExecWindow : PlayerWindow;
    const int chosen = tbx::TrackPopupMenu(request);
    // The menu's own loop may have left the window's queue waiting for a
    // message that never comes.
    if (ExecWindow)
        if (const tbx::HWND window = tbx::GetHostWindowOfPort(ExecWindow)) tbx::PostHostMessage(window, tbx::WM_NULL, 0, 0);
    item = static_cast<std::int16_t>(chosen);
}

}  // namespace lv6
