/*
 * Fills the program-wide settings block from the preferences file or from built-in defaults, and
 * turns the edit zoom into the scale between scenario and stage. LoadPreferences takes the file
 * whole or not at all; both outcomes end with default window rectangles and cleared guides. The
 * scaling functions that are given no factor ask ZoomFactor on each call, so their results depend
 * on EditZoom and on the document size in TheScenario.
 */
#include "player/model/preferences.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "player/model/number_utils.h"
#include "player/model/player_settings.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/system_folders.h"

namespace lv6 {
namespace {

std::function<void()> g_clearGuides;

// Calling an empty std::function throws, so without a handler this does nothing.
void ClearGuides() {
    if (g_clearGuides) g_clearGuides();
}

// Overrides the parts of a loaded block that must not come from the file. It has to run after the
// block is copied in, both because the copy would undo it and because the window layout depends on
// the document size.
void ResetLoadedFields() {
    SetDefaultWindowRects();
    ClearGuides();
    PlayerSettings.Set(settings::SceneScrollVertical, std::int16_t{-1000});
    PlayerSettings.Set(settings::SceneScrollHorizontal, std::int16_t{0});
    PlayerSettings.Set(settings::Value2161, std::uint8_t{0});
    PlayerSettings.Set(settings::Value2162, std::int16_t{0});
    PlayerSettings.Set(settings::ProgressCounter, std::int16_t{0});
}

}  // namespace

// 2 gives 2.0 and -2 gives 0.5. Zero, NaN and infinity are not caught here; ZoomFactor filters
// them through StageZoomFits.
double ZoomFactorOf(float zoom) { return zoom < 0.0f ? 1.0 / -static_cast<double>(zoom) : zoom; }

bool StageZoomFits(double f) {
    // Written as a negated comparison, so that zero and negative factors are refused together.
    if (!std::isfinite(f) || !(f > 0.0)) return false;
    // The stage a document opens at, and any smaller one.
    if (f <= 1.0) return true;
    constexpr double kMargin = 200.0;
    constexpr double kMostPixels = 64.0 * 1024 * 1024;
    const double width = TheScenario.DocumentWidth * f;
    const double height = TheScenario.DocumentHeight * f;
    // 32767 is the largest 16-bit coordinate; one margin counts towards it, while the pixel count
    // below takes the margin on both sides.
    if (std::max(width, height) + kMargin > 32767.0) return false;
    // A 640 × 480 document at 4.0 needs 2960 × 2320 pixels, about 6.9 million, and fits. One of
    // 4000 × 3000 passes the coordinate test but needs 16400 × 12400, about 203 million, and is
    // refused.
    return (width + 2 * kMargin) * (height + 2 * kMargin) <= kMostPixels;
}

// EditZoom itself is left as it is, so the same stored zoom can give another factor once the
// document size changes.
double ZoomFactor() {
    const double f = ZoomFactorOf(EditZoom);
    return StageZoomFits(f) ? f : 1.0;
}

std::int16_t StageScale(int c) { return TruncToInt16(c * ZoomFactor()); }

tbx::Rect StageScaleRect(const tbx::Rect& r) { return StageScaleRect(r, ZoomFactor()); }

tbx::Rect StageScaleRect(const tbx::Rect& r, double f) {
    // Each edge is cut separately, so a width may differ from the scaled width: edges 1 and 4 at
    // 0.5 become 0 and 2, a width of 2, though 3 × 0.5 cuts to 1.
    return tbx::Rect{TruncToInt16(r.top * f), TruncToInt16(r.left * f), TruncToInt16(r.bottom * f), TruncToInt16(r.right * f)};
}

// Not an exact inverse, since both ways cut the fraction: at 0.5, 3 goes to 1 on the stage and
// comes back as 2.
std::int16_t StageUnscale(int s) { return TruncToInt16(s * (1.0 / ZoomFactor())); }

// Replaces the handler set before; an empty function turns the call off.
void SetClearGuidesHandler(std::function<void()> handler) { g_clearGuides = std::move(handler); }

std::int16_t LanguageIndexOfSystem() {
    // The low ten bits of a Windows language id are the primary language, the rest the regional
    // variant: Canadian French, 0x0C0C, is reduced to 12 and gives 1.
    switch (tbx::SystemLanguageId() & 0x3FF) {
        case 9: return 0;
        case 12: return 1;
        case 16: return 2;
        case 7: return 3;
        default: return 0;
    }
}

void SetDefaultPreferences() {
    using namespace settings;
    // Must come first: fields not set below, such as the horizontal scroll, get their 0 from here.
    PlayerSettings.bytes.fill(0);
    PlayerSettings.Set(DocumentWidth, std::int16_t{640});
    PlayerSettings.Set(DocumentHeight, std::int16_t{480});
    PlayerSettings.Set(DocumentDepth, std::int16_t{32});
    for (std::size_t i = 0; i < 4; ++i) PlayerSettings.Set(EditWindowsShown, std::uint8_t{1}, i);
    PlayerSettings.Set(Option118, std::uint8_t{1});
    PlayerSettings.Set(EditWindowShown120, std::uint8_t{1});
    PlayerSettings.Set(EditWindowShown122, std::uint8_t{1});
    PlayerSettings.Set(SceneScrollVertical, std::int16_t{-1000});
    PlayerSettings.Set(Option178, std::int16_t{1});
    PlayerSettings.Set(OutlineShowsScreenCommands, std::uint8_t{1});
    PlayerSettings.Set(OutlineShowsSequenceCommands, std::uint8_t{1});
    PlayerSettings.Set(OutlineShowsSequenceObjects, std::uint8_t{1});
    PlayerSettings.Set(SmoothText, std::uint8_t{1});
    PlayerSettings.Set(NewScreenColor, RGBColor{0xFF00, 0xFF00, 0xFF00});
    PlayerSettings.Set(GuideColor, RGBColor{0, 0x07F7, 0});
    for (std::size_t i = 0; i < 6; ++i) PlayerSettings.Set(StageOptions, std::uint8_t{1}, i);
    PlayerSettings.Set(NewObjectBackColor, RGBColor{0xFF00, 0xFF00, 0xFF00});
    PlayerSettings.Set(Option214, std::uint8_t{1});
    PlayerSettings.Set(Option215, std::uint8_t{1});
    PlayerSettings.Set(LanguageIndex, LanguageIndexOfSystem());
    PlayerSettings.Set(DefaultName, "Lumivo6");
    for (std::size_t i = 0; i < 8; ++i) PlayerSettings.Set(BrowseKinds, std::uint8_t{1}, i);
    PlayerSettings.Set(MediaBrowserMode, std::int16_t{2});
    PlayerSettings.Set(MediaPreviewWidth, std::int16_t{100});
    PlayerSettings.Set(MediaPreviewHeight, std::int16_t{50});
    PlayerSettings.Set(MediaCellSize, std::int16_t{40});
    PlayerSettings.Set(MediaShowFileLocation, std::uint8_t{1});
    PlayerSettings.Set(SnapshotSwitch, std::int16_t{1});
    constexpr std::array<std::int16_t, 4> kValues502{338, 395, 420, 600};
    for (std::size_t i = 0; i < kValues502.size(); ++i) PlayerSettings.Set(Values502, kValues502[i], i);
    PlayerSettings.Set(GridStep, std::int16_t{10});
    PlayerSettings.Set(ToolsOwnWindow, std::uint8_t{1});
    PlayerSettings.Set(ScriptColouring, std::uint8_t{1});
    // Only the first two of the four are switched on; the others keep the 0 of the fill.
    PlayerSettings.Set(Options775, std::uint8_t{1}, 0);
    PlayerSettings.Set(Options775, std::uint8_t{1}, 1);
    PlayerSettings.Set(FramedWindow, std::uint8_t{1});
    constexpr std::array<RGBColor, 8> kScriptColours{RGBColor{0, 0, 0x9600}, RGBColor{0, 0x6400, 0xC800},
                                                     RGBColor{0, 0, 0xFA00}, RGBColor{0, 0x9600, 0},
                                                     RGBColor{0, 0x6400, 0},  RGBColor{0, 0xC800, 0},
                                                     RGBColor{0, 0, 0},       RGBColor{0, 0, 0}};
    for (std::size_t i = 0; i < kScriptColours.size(); ++i) PlayerSettings.Set(ScriptColours, kScriptColours[i], i);
    PlayerSettings.Set(ScriptFontName, "Arial");
    PlayerSettings.Set(ScriptFontSize, std::int16_t{8});
    PlayerSettings.Set(EscapeQuits, std::uint8_t{1});
    PlayerSettings.Set(UndoCapMegabytes, std::uint32_t{10});
    PlayerSettings.Set(ListPaneShare, 0.1f);
    PlayerSettings.Set(HelpPaneShare, 0.4f);
    // The layout depends on the document size set above.
    SetDefaultWindowRects();
    // The zoom lies outside the block, so the fill does not reach it. A successful LoadPreferences
    // leaves it unchanged.
    EditZoom = 1.0f;
    ClearGuides();
}

tbx::FSSpec MakePreferencesFileSpec() {
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(tbx::PreferencesFolderPath() + "/LV6Preferences.prf", spec);
    return spec;
}

// Each failure ends in SetDefaultPreferences, so the caller gets a complete block either way and
// is not told which it was.
void LoadPreferences() {
    const tbx::FSSpec spec = MakePreferencesFileSpec();
    std::int16_t ref = 0;
    if (tbx::FSpOpenDF(spec, tbx::fsCurPerm, &ref) != tbx::noErr) {
        SetDefaultPreferences();
        return;
    }
    std::uint8_t version[2] = {0, 0};
    // The count goes in as the bytes wanted and comes back as the bytes read, so it is tested
    // after each read and set again before the next.
    std::int32_t count = 2;
    const bool versionRead = tbx::FSRead(ref, &count, version) == tbx::noErr && count == 2;
    // The version is put together low byte first, whatever the host's byte order.
    if (!versionRead || (version[0] | (version[1] << 8)) != kPreferencesVersion) {
        tbx::FSClose(ref);
        SetDefaultPreferences();
        return;
    }
    // A short file would leave the block half read (a 0 × 0 document, no
    // undo space): it counts as no file at all.
    std::array<std::uint8_t, kPlayerSettingsSize> block{};
    count = static_cast<std::int32_t>(block.size());
    const bool blockRead = tbx::FSRead(ref, &count, block.data()) == tbx::noErr && count == static_cast<std::int32_t>(block.size());
    // Closed before the result is looked at, so that a short read does not leave the file open.
    tbx::FSClose(ref);
    if (!blockRead) {
        SetDefaultPreferences();
        return;
    }
    // The read went into a local block, so PlayerSettings changes only once all 2192 bytes have
    // arrived.
    PlayerSettings.bytes = block;
    ResetLoadedFields();
}

}  // namespace lv6
