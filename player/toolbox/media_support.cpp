/*
 * Answers version and component queries from the capability table, through a provider that can be
 * swapped at run time. One file-wide pointer holds the current provider and is never null, so a
 * swap shows at the next CurrentMediaProvider call.
 */
#include "player/toolbox/media_support.h"

#include <algorithm>
#include <cctype>

#include "player/toolbox/capabilities.h"

namespace tbx {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

class OwnMediaProvider final : public MediaProvider {
public:
    OSErr Gestalt(OSType selector, std::int32_t* response) override {
        const Capabilities& table = SystemCapabilities();
        std::int32_t version = 0;
        if (selector == gestaltQuickTimeVersion)
            version = table.movieVersion;
        else if (selector == gestaltQTVRMgrVersion)
            version = table.panoramaEventsVersion;
        else
            return gestaltUndefSelectorErr;
        // With a null response, the result alone tells whether the selector is known.
        if (response) *response = version;
        return noErr;
    }

    bool HasComponent(std::string_view fileName) override {
        const Capabilities& table = SystemCapabilities();
        // Paired by index with kMediaComponentFiles, so both must keep one order:
        // "quicktimempeg.QTX" matches entry 4 and answers table.mpeg.
        const std::array<bool, 8> present{table.capture, table.effects,   table.image,     table.mpeg4,
                                          table.mpeg,    table.music,     table.streaming, table.panorama};
        for (std::size_t i = 0; i < kMediaComponentFiles.size(); ++i) {
            if (SameNameIgnoringCase(kMediaComponentFiles[i], fileName)) return present[i];
        }
        return false;
    }

    OSErr EnterMovies() override { return noErr; }
};

OwnMediaProvider g_ownProvider;
MediaProvider* g_provider = &g_ownProvider;

}  // namespace

MediaProvider& CurrentMediaProvider() { return *g_provider; }

// The provider is borrowed, not owned: it must outlive its time installed.
void SetMediaProvider(MediaProvider* provider) { g_provider = provider ? provider : &g_ownProvider; }

}  // namespace tbx
