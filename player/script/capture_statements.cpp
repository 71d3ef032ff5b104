#include "player/script/capture_statements.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/scenario.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_output_commands.h"
#include "player/runtime/screen_printing.h"
#include "player/runtime/window_capture.h"
#include "player/script/command_args.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/system_variables.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gworld.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace capture_statements_impl {
namespace {

constexpr std::int16_t kSendScreenToCode = 186;
constexpr std::int16_t kBadArgument = 3;
constexpr std::int16_t kUserCancelled = -128;

// Only A to Z are folded: these words never carry accents, and a word
// with one must not match.
bool SameAsciiWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

enum class Destination { None, File, Printer };

Destination DestinationOf(std::string_view word) {
    if (SameAsciiWord(word, "file")) return Destination::File;
    if (SameAsciiWord(word, "printer")) return Destination::Printer;
    return Destination::None;
}

// The format is never evaluated: a variable's name is just another word.
std::int16_t FormatIndexOf(std::string_view word) {
    constexpr std::string_view kWords[] = {"jpg", "tiff", "bmp", "pct"};
    for (std::int16_t i = 0; i < 4; ++i) {
        if (SameAsciiWord(word, kWords[i])) return i;
    }
    return 0;
}

// The four sides from left, top, width and height; the sums are formed
// from the already truncated corner.
bool ReadArea(const CommandArgs& args, tbx::Rect& area) {
    double value = 0;
    if (!args.Number(3, value)) return false;
    const std::int32_t left = TruncatedValue(value);
    area.left = Low16(left);
    if (!args.Number(4, value)) return false;
    const std::int32_t top = TruncatedValue(value);
    area.top = Low16(top);
    if (!args.Number(5, value)) return false;
    area.right = Low16(TruncatedValue(value + static_cast<double>(left)));
    if (!args.Number(6, value)) return false;
    area.bottom = Low16(TruncatedValue(value + static_cast<double>(top)));
    return true;
}

// The file to write, by the dialog or the path: noErr or fnfErr (a file
// to make) when the command goes on; the path's code, or kUserCancelled
// for a dialog cancelled, when it ends here.
tbx::OSErr ChooseFile(bool dialog, const std::string& path, std::int16_t format, tbx::FSSpec& file) {
    if (dialog) {
        // BMP and PICT are offered under the TIFF filter and name.
        const bool jpeg = format == 0;
        const std::string_view filter =
            jpeg ? tbx::FilterList("Jpeg file (.jpg)\0*.jpg\0") : tbx::FilterList("Tiff file (.tiff)\0*.tiff\0");
        // The chosen file's own code is left in LastOSError.
        if (!ChooseSaveFile(filter, file, jpeg ? "screeenshot.jpg" : "screeenshot.tiff")) return kUserCancelled;
    } else {
        LastOSError = PathToFileSpec(path, file);
    }
    return LastOSError;
}

// The result of the write, or paramErr when no part of the area lies in
// the window.
tbx::OSErr SaveWindowArea(const tbx::Rect& area, const tbx::FSSpec& file, std::int16_t format) {
    BringWindowUpToDate();
    ForceHideCursor();
    tbx::OSErr result = tbx::paramErr;
    {
        tbx::ScopedPort keep(PlayerPort);
        // The picture is taken from our own window, so its port's
        // coordinates stand for the screen's; nothing left, nothing written.
        tbx::Rect clipped;
        if (ClipToPlayerWindow(area, clipped)) result = ExportScreenPicture(clipped, file, format);
    }
    ForceShowCursor();
    return result;
}

void SendScreenTo(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept({1, 2, 3, 6, 7})) return;
    const std::int32_t count = args.Count();

    Destination destination = DestinationOf(args.Text(1));
    if (destination == Destination::None) {
        std::string value;
        if (!args.String(1, value)) return;
        destination = DestinationOf(value);
    }
    if (destination == Destination::None) {
        RaiseScriptError(kBadArgument);
        return;
    }

    std::int16_t format = 0;
    if (count == 3) format = FormatIndexOf(args.Text(3));
    if (count == 7) format = FormatIndexOf(args.Text(7));

    bool dialog = count == 1;
    std::string path;
    if (count >= 2) {
        if (SameAsciiWord(args.Text(2), "dialog")) {
            dialog = true;
        } else {
            if (!args.String(2, path)) return;
            if (SameAsciiWord(path, "dialog")) {
                dialog = true;
            } else if (path.empty()) {
                RaiseScriptError(kBadArgument);
                return;
            }
        }
    }

    tbx::Rect area = tbx::MakeRect(0, 0, TheScenario.DocumentWidth, TheScenario.DocumentHeight);
    if (count >= 6 && !ReadArea(args, area)) return;

    if (destination == Destination::Printer) {
        if (dialog) {
            PrintScreenWithDialog(area);
        } else {
            PrintScreenToDefaultPrinter(area);
        }
        return;
    }

    // A script can tell a picture written (FileError 0) from one that was
    // not, and why: a path refused, a dialog cancelled, a write that failed.
    tbx::FSSpec file;
    const tbx::OSErr chosen = ChooseFile(dialog, path, format, file);
    if (chosen != tbx::noErr && chosen != tbx::fnfErr) {
        FileError = chosen;
        return;
    }
    FileError = SaveWindowArea(area, file, format);
}

}  // namespace
}  // namespace capture_statements_impl

void RegisterCaptureStatements() {
    namespace impl = capture_statements_impl;
    RegisterStatement(impl::kSendScreenToCode, impl::SendScreenTo);
}

}  // namespace lv6
