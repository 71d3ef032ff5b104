/*
 * Holds the settings of the window skin in one global record and fills them from a file or a
 * memory stream. Both sources go through one block reader, which sees them only as a function that
 * copies the next bytes. The media list has to be loaded first, because a skin id without a
 * matching media record is replaced by kNoId. The shell's service methods at the end pass on to
 * these functions.
 */
#include "player/model/window_skin_settings.h"

#include <functional>

#include "player/model/last_os_error.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"

namespace lv6 {

// The one record that the readers, setters and getters here share.
WindowSkinRecord WindowSkin;

namespace {

std::uint16_t Word(const std::uint8_t* p, std::int16_t byteOrderFlag) {
    // Flags 1 and 2 mean high byte first, any other value low byte first. The bytes 1 and 2 give
    // 258 in the first case and 513 in the second.
    const bool big = byteOrderFlag == 1 || byteOrderFlag == 2;
    return big ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Both readers: `read` copies the next count bytes and answers 0, or the
// failed read's code. Reading stops at the first failure, so nothing is
// taken from bytes that were not there.
bool ReadSkinBlock(const std::function<std::int16_t(std::int32_t, void*)>& read, std::int16_t byteOrderFlag) {
    std::uint8_t titleBar = 0;
    LastOSError = read(1, &titleBar);
    if (LastOSError != 0) return false;
    // Stored at once, so it keeps its new value even if a later read fails.
    WindowSkin.titleBar = titleBar;
    std::uint8_t present = 0;
    LastOSError = read(1, &present);
    if (LastOSError != 0) return false;
    // The block ends after two bytes when no skin follows. Only the enabled flag is cleared; media
    // id and key colour keep what they had.
    if (present == 0) {
        WindowSkin.enabled = 0;
        return true;
    }
    std::uint8_t enabled = 0;
    std::uint8_t colour[6] = {};
    std::uint8_t id[2] = {};
    // The three parts are read into locals in stored order, nine bytes in all, and the record is
    // changed only once all of them have arrived.
    if ((LastOSError = read(1, &enabled)) != 0) return false;
    if ((LastOSError = read(6, colour)) != 0) return false;
    if ((LastOSError = read(2, id)) != 0) return false;
    SetWindowSkinMediaId(Word(id, byteOrderFlag));
    WindowSkin.enabled = enabled;
    WindowSkin.keyColor = RGBColor{Word(colour, byteOrderFlag), Word(colour + 2, byteOrderFlag), Word(colour + 4, byteOrderFlag)};
    return true;
}

}  // namespace

bool ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag) {
    return ReadSkinBlock([refNum](std::int32_t count, void* out) { return ReadFileBlock(refNum, out, count); },
                         byteOrderFlag);
}

bool ReadWindowSkinSettingsPacked(MemoryStream& stream, std::int16_t byteOrderFlag) {
    return ReadSkinBlock(
        [&stream](std::int32_t count, void* out) { return static_cast<std::int16_t>(ReadMemoryStream(stream, count, out)); },
        byteOrderFlag);
}

void SetWindowSkinMediaId(std::uint16_t id) { WindowSkin.mediaId = MediaIndexFromId(id) < 0 ? kNoId : id; }

std::uint16_t GetWindowSkinMediaId() { return WindowSkin.mediaId; }

bool IsWindowSkinEnabled() { return WindowSkin.enabled != 0; }

bool HasWindowTitleBar() { return WindowSkin.titleBar != 0; }

RGBColor GetWindowSkinKeyColor() { return WindowSkin.keyColor; }

Rect GetWindowSkinBounds() { return WindowSkin.bounds; }

// Leaves the title bar setting as it is, unlike InitWindowSkin, which resets the whole record.
void ClearWindowSkinSettings() {
    WindowSkin.bounds = Rect{0, 0, 0, 0};
    WindowSkin.enabled = 0;
    WindowSkin.mediaId = kNoId;
    WindowSkin.keyColor = RGBColor{0, 0, 0};
}

void InitWindowSkin() { WindowSkin = WindowSkinRecord{}; }

// The shell's default skin services are the model's own skin readers.

bool PlayerShellServices::ReadWindowSkinSettingsPacked(MemoryStream& stream, std::int16_t byteOrderFlag) {
    // The lv6:: prefix is needed: without it the name would mean this method, which would call
    // itself.
    return lv6::ReadWindowSkinSettingsPacked(stream, byteOrderFlag);
}

tbx::OSErr PlayerShellServices::ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag) {
    if (lv6::ReadWindowSkinSettings(refNum, byteOrderFlag)) return tbx::noErr;
    // A failure must not be reported as 0, which is noErr, so ioErr stands in if no code was
    // recorded.
    return LastOSError != 0 ? LastOSError : tbx::ioErr;
}

std::uint16_t PlayerShellServices::GetWindowSkinMediaId() { return lv6::GetWindowSkinMediaId(); }

void PlayerShellServices::ClearWindowSkin() { ClearWindowSkinSettings(); }

}  // namespace lv6
