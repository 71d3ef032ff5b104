/*
 * Answers what the system can do from a table that is either installed by a caller or probed on
 * first need, and reads free memory afresh on each call.
 */
#include "player/toolbox/capabilities.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "player/toolbox/movie_source.h"

namespace tbx {
namespace {

// Where Debian puts the General MIDI sound font the note synthesizer loads.
constexpr const char* kGeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

Capabilities Probe() {
    Capabilities table;
    table.mpeg4 = DecoderAvailable("mpeg4") || DecoderAvailable("h264");
    table.mpeg = DecoderAvailable("mpeg1video") || DecoderAvailable("mpeg2video");
    table.music = access(kGeneralMidiSoundFont, R_OK) == 0;
    return table;
}

const Capabilities* g_installed = nullptr;

}  // namespace

const Capabilities& SystemCapabilities() {
    if (g_installed) return *g_installed;
    // Reached only while no table is installed, so one set before the first call holds off the
    // probe for as long as it stays.
    static const Capabilities probed = Probe();
    return probed;
}

// Only the pointer is kept, so the table must outlive its installation.
void SetSystemCapabilities(const Capabilities* table) { g_installed = table; }

std::int64_t FreeMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // Skips the 13 characters of the label; a line giving 2048 kB returns 2097152.
        std::istringstream fields(line.substr(13));
        std::int64_t kilobytes = 0;
        if (fields >> kilobytes) return kilobytes * 1024;
        return 0;
    }
    return 0;
}

}  // namespace tbx
