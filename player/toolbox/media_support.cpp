#include "player/toolbox/media_support.h"

#include <algorithm>
#include <cctype>

namespace tbx {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

class OwnMediaProvider final : public MediaProvider {
public:
    OSErr Gestalt(OSType selector, std::int32_t* response) override {
        std::int32_t version = 0;
        if (selector == gestaltQuickTimeVersion)
            version = 0x07000000;
        else if (selector == gestaltQTVRMgrVersion)
            version = 0x02000000;
        else
            return gestaltUndefSelectorErr;
        if (response) *response = version;
        return noErr;
    }

    bool HasComponent(std::string_view fileName) override {
        // Capture, streaming and panorama drawing are not done here.
        constexpr std::array<std::string_view, 5> present{"QuickTimeEffects.qtx", "QuickTimeImage.qtx",
                                                          "QuickTimeMPEG4.qtx", "QuickTimeMPEG.qtx",
                                                          "QuickTimeMusic.qtx"};
        return std::any_of(present.begin(), present.end(),
                           [&](std::string_view name) { return SameNameIgnoringCase(name, fileName); });
    }

    OSErr EnterMovies() override { return noErr; }
};

OwnMediaProvider g_ownProvider;
MediaProvider* g_provider = &g_ownProvider;

}  // namespace

MediaProvider& Media() { return *g_provider; }

void SetMediaProvider(MediaProvider* provider) { g_provider = provider ? provider : &g_ownProvider; }

}  // namespace tbx
