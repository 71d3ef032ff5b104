#pragma once
// What the media layer provides, asked the way a player asks its media
// toolkit: version selectors (movies 'qtim', panoramas 'qtvr') and the
// optional component files. The answers describe this layer; tests install
// a fake provider to see a player react to a missing or old toolkit.
//
// This layer's answers come from its capability table (capabilities.h).

#include <array>
#include <cstdint>
#include <string_view>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/pixels.h"

namespace tbx {

inline constexpr OSType gestaltQuickTimeVersion = 0x7174696D;  // 'qtim'
inline constexpr OSType gestaltQTVRMgrVersion = 0x71747672;     // 'qtvr'
inline constexpr OSErr gestaltUndefSelectorErr = -5551;

class MediaProvider {
public:
    virtual ~MediaProvider() = default;
    // noErr and the response (version in the high 16 bits), or an error.
    virtual OSErr Gestalt(OSType selector, std::int32_t* response) = 0;
    // Whether the optional component file of that name is present.
    virtual bool HasComponent(std::string_view fileName) = 0;
    // Starts the toolkit's initialisation; its result.
    virtual OSErr EnterMovies() = 0;
};

MediaProvider& CurrentMediaProvider();
// Null puts this layer's own answers back.
void SetMediaProvider(MediaProvider* provider);

// The component files in the order a player notes them.
inline constexpr std::array<std::string_view, 8> kMediaComponentFiles{
    "QuickTimeCapture.qtx", "QuickTimeEffects.qtx", "QuickTimeImage.qtx",     "QuickTimeMPEG4.qtx",
    "QuickTimeMPEG.qtx",    "QuickTimeMusic.qtx",   "QuickTimeStreaming.qtx", "QuickTimeVR.qtx"};

}  // namespace tbx
