#pragma once
// PlayerSettings: the 2192-byte settings block of the player and its
// authoring windows, held exactly as the preferences file stores it
// (little-endian). Fields are read and written through the named field
// descriptors below, each with its offset and type; bytes that no field
// names round-trip unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/geometry.h"

namespace lv6 {

using tbx::Rect;
using tbx::RGBColor;

inline constexpr std::size_t kPlayerSettingsSize = 2192;

template <typename T, std::size_t Offset, std::size_t Count = 1>
struct SettingsField {
    using Type = T;
    static constexpr std::size_t offset = Offset;
    static constexpr std::size_t count = Count;
};

// A zero-terminated text of `Size` bytes.
template <std::size_t Offset, std::size_t Size>
struct SettingsText {
    static constexpr std::size_t offset = Offset;
    static constexpr std::size_t size = Size;
};

class PlayerSettingsBlock {
public:
    template <typename T, std::size_t O, std::size_t N>
    T Get(SettingsField<T, O, N>, std::size_t index = 0) const {
        return Read<T>(At<T, O, N>(index));
    }
    template <typename T, std::size_t O, std::size_t N>
    void Set(SettingsField<T, O, N>, T value, std::size_t index = 0) {
        Write<T>(At<T, O, N>(index), value);
    }
    template <std::size_t O, std::size_t S>
    std::string Get(SettingsText<O, S>, std::size_t index = 0) const {
        return ReadText(O + index * S, S);
    }
    template <std::size_t O, std::size_t S>
    void Set(SettingsText<O, S>, std::string_view text, std::size_t index = 0) {
        WriteText(O + index * S, S, text);
    }

    std::array<std::uint8_t, kPlayerSettingsSize> bytes{};

private:
    template <typename T, std::size_t O, std::size_t N>
    static std::size_t At(std::size_t index) {
        static_assert(O + N * sizeof(T) <= kPlayerSettingsSize, "field past the end of the block");
        return O + (index < N ? index : N - 1) * sizeof(T);
    }
    template <typename T>
    T Read(std::size_t at) const;
    template <typename T>
    void Write(std::size_t at, T value);
    std::string ReadText(std::size_t at, std::size_t size) const;
    void WriteText(std::size_t at, std::size_t size, std::string_view text);
};

static_assert(sizeof(PlayerSettingsBlock) == kPlayerSettingsSize);

// The field types the block holds.
template <>
std::uint8_t PlayerSettingsBlock::Read<std::uint8_t>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<std::uint8_t>(std::size_t at, std::uint8_t value);
template <>
std::int16_t PlayerSettingsBlock::Read<std::int16_t>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<std::int16_t>(std::size_t at, std::int16_t value);
template <>
std::uint32_t PlayerSettingsBlock::Read<std::uint32_t>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<std::uint32_t>(std::size_t at, std::uint32_t value);
template <>
float PlayerSettingsBlock::Read<float>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<float>(std::size_t at, float value);
template <>
Rect PlayerSettingsBlock::Read<Rect>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<Rect>(std::size_t at, Rect value);
template <>
RGBColor PlayerSettingsBlock::Read<RGBColor>(std::size_t at) const;
template <>
void PlayerSettingsBlock::Write<RGBColor>(std::size_t at, RGBColor value);

// The program-wide block.
extern PlayerSettingsBlock PlayerSettings;

// The fields. Where other windows know a field by another name, the
// comment says so.
namespace settings {
// Window rectangles: slot 1 the scene window, slot 6 the tools window.
inline constexpr SettingsField<Rect, 0, 14> WindowRects{};
inline constexpr SettingsField<std::uint8_t, 112, 4> EditWindowsShown{};
inline constexpr SettingsField<std::uint8_t, 118> Option118{};
inline constexpr SettingsField<std::uint8_t, 119> Option119{};
inline constexpr SettingsField<std::uint8_t, 120> EditWindowShown120{};
inline constexpr SettingsField<std::uint8_t, 121> Option121{};
inline constexpr SettingsField<std::uint8_t, 122> EditWindowShown122{};
inline constexpr SettingsField<std::uint8_t, 123> Option123{};
// Scene window scroll values; -1000: not yet placed.
inline constexpr SettingsField<std::int16_t, 124> SceneScrollVertical{};
inline constexpr SettingsField<std::int16_t, 126> SceneScrollHorizontal{};
inline constexpr SettingsField<std::int16_t, 172> DocumentWidth{};
inline constexpr SettingsField<std::int16_t, 174> DocumentHeight{};
inline constexpr SettingsField<std::int16_t, 176> DocumentDepth{};
inline constexpr SettingsField<std::int16_t, 178> Option178{};
inline constexpr SettingsField<std::uint8_t, 180> OutlineShowsScreenCommands{};
inline constexpr SettingsField<std::uint8_t, 181> OutlineShowsSequenceCommands{};
inline constexpr SettingsField<std::uint8_t, 182> OutlineShowsSequenceObjects{};
inline constexpr SettingsField<std::uint8_t, 183> SmoothText{};
inline constexpr SettingsField<std::uint8_t, 184> PlainPlaceholders{};
inline constexpr SettingsField<RGBColor, 186> NewScreenColor{};
inline constexpr SettingsField<std::uint8_t, 192> ShowGuides{};
inline constexpr SettingsField<std::uint8_t, 194> ShowGrid{};
inline constexpr SettingsField<std::uint8_t, 195> ShowRulers{};
inline constexpr SettingsField<RGBColor, 196> GuideColor{};
// Stage display flags, indexed by StageOption.
inline constexpr SettingsField<std::uint8_t, 202, 6> StageOptions{};
// ShowMediaContent is read by the rendering too.
enum StageOption : std::size_t {
    ShowCommandIcons = 0,
    ShowLayerLabels = 1,
    ShowMarkers = 2,
    ShowAllFrames = 3,
    ShowMediaContent = 4,
    ShowLinks = 5,
};
inline constexpr SettingsField<RGBColor, 208> NewObjectBackColor{};
inline constexpr SettingsField<std::uint8_t, 214> Option214{};
inline constexpr SettingsField<std::uint8_t, 215> Option215{};
// 0 English, 1 French, 2 Italian, 3 German.
inline constexpr SettingsField<std::int16_t, 216> LanguageIndex{};
inline constexpr SettingsText<218, 256> DefaultName{};
inline constexpr SettingsField<std::uint8_t, 474> InterfaceSounds{};
inline constexpr SettingsField<std::uint8_t, 475> SkinnedControls{};
inline constexpr SettingsField<std::uint8_t, 476> AlphaOption{};
inline constexpr SettingsField<std::uint8_t, 477> ScriptsGroupFlag{};
// Media browser kind filters: images, texts, sounds, movies, sprites,
// buttons, effects, controls.
inline constexpr SettingsField<std::uint8_t, 478, 8> BrowseKinds{};
inline constexpr SettingsField<std::uint8_t, 486> BrowsePlainTexts{};
inline constexpr SettingsField<std::int16_t, 488> MediaBrowserMode{};
// Also read as scrolling steps and as the folder list's size.
inline constexpr SettingsField<std::int16_t, 490> MediaPreviewWidth{};
inline constexpr SettingsField<std::int16_t, 492> MediaPreviewHeight{};
inline constexpr SettingsField<std::int16_t, 494> MediaCellSize{};
inline constexpr SettingsField<std::uint8_t, 496> MediaShowFileLocation{};
inline constexpr SettingsField<std::uint8_t, 497> TallConditionsBox{};
// 0 disables the snapshot files.
inline constexpr SettingsField<std::int16_t, 498> SnapshotSwitch{};
inline constexpr SettingsField<std::uint8_t, 500> ShortMediaNames{};
inline constexpr SettingsField<std::int16_t, 502, 4> Values502{};
inline constexpr SettingsField<std::int16_t, 510> GridStep{};
inline constexpr SettingsField<std::uint8_t, 512> ToolsOwnWindow{};
// Scene window tab-strip values (also read as its scroll values).
inline constexpr SettingsField<std::int16_t, 514> SceneStripValue1{};
inline constexpr SettingsField<std::int16_t, 516> SceneStripValue2{};
inline constexpr SettingsText<518, 256> MediaBrowserFilter{};
inline constexpr SettingsField<std::uint8_t, 774> ScriptColouring{};
inline constexpr SettingsField<std::uint8_t, 775, 4> Options775{};
inline constexpr SettingsField<std::uint8_t, 779> FramedWindow{};
inline constexpr SettingsField<RGBColor, 780> WindowColor{};
inline constexpr SettingsField<RGBColor, 788, 8> ScriptColours{};
inline constexpr SettingsText<837, 256> RecentTexts{};  // five of them
inline constexpr SettingsText<2117, 41> ScriptFontName{};
inline constexpr SettingsField<std::int16_t, 2158> ScriptFontSize{};
// Escape ends the run in the playing modes.
inline constexpr SettingsField<std::uint8_t, 2160> EscapeQuits{};
inline constexpr SettingsField<std::uint8_t, 2161> Value2161{};
inline constexpr SettingsField<std::int16_t, 2162> Value2162{};
inline constexpr SettingsField<std::int16_t, 2164> ProgressStyle{};
inline constexpr SettingsField<std::int16_t, 2166> ProgressCounter{};
inline constexpr SettingsField<std::uint32_t, 2168> UndoCapMegabytes{};
inline constexpr SettingsField<float, 2176> ListPaneShare{};
inline constexpr SettingsField<float, 2180> HelpPaneShare{};
inline constexpr SettingsField<std::uint8_t, 2184> ListPaneShown{};
inline constexpr SettingsField<std::uint8_t, 2185> HelpPanesShown{};
// The media's picture files are packed picture files.
inline constexpr SettingsField<std::uint8_t, 2186> PackedMediaPictures{};
// Snapshots are taken only when this is on.
inline constexpr SettingsField<std::uint8_t, 2189> UndoOption{};
}  // namespace settings

}  // namespace lv6
