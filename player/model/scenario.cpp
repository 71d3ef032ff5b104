/*
 * Small helpers around the loaded scenario: the change notice, the version and byte-order checks
 * that steer the record readers, and the exact-length reads those readers use on an open file.
 */
#include "player/model/scenario.h"

#include "player/model/record_image.h"
#include "player/model/seams.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

void MarkScenarioChanged() {
    TheScenario.ScenarioChanged = 1;
    Authoring().RefreshOutline(OutlineKeepsItems != 0);
    PlayerShell().UpdateMenus();
}

std::int16_t ScenarioFormatVersion() {
    return static_cast<std::int16_t>(image_bytes::Load16(TheScenario.Header.data() + 2));
}

void SetScenarioFormatVersion(std::int16_t version) {
    image_bytes::Store16(TheScenario.Header.data() + 2, static_cast<std::uint16_t>(version));
}

bool IsDocumentSizeSane(std::int16_t width, std::int16_t height) {
    return width >= 0 && height >= 0 && width <= kMaxDocumentSide && height <= kMaxDocumentSide;
}

bool ScenarioSwapsBytes() { return TheScenario.ByteOrderFlag == 1; }

tbx::OSErr ReadFileBlock(std::int16_t refNum, void* buffer, std::int32_t count) {
    if (count <= 0) return tbx::noErr;
    // FSRead takes the wanted count and hands back the bytes it read, so a short read is caught
    // even when no error comes with it.
    std::int32_t n = count;
    const tbx::OSErr err = tbx::FSRead(refNum, &n, buffer);
    if (err != tbx::noErr) return err;
    return n == count ? tbx::noErr : tbx::eofErr;
}

std::int32_t FileBytesLeft(std::int16_t refNum) {
    std::int32_t position = 0;
    std::int32_t size = 0;
    // A position at or past the end answers 0, just as a failed query does.
    if (tbx::GetFPos(refNum, &position) != tbx::noErr || tbx::GetEOF(refNum, &size) != tbx::noErr) return 0;
    return size > position ? size - position : 0;
}

}  // namespace lv6
