#pragma once
// What this system can do, stated once: the version the media layer
// reports, which optional media components it has, whether it streams or
// draws panoramas, the free memory and the network. The start gate, the
// component flags a player notes and the values scripts read all come from
// here. Tests install a fixed table.

#include <cstdint>
#include <optional>

namespace tbx {

struct Capabilities {
    // The movie layer's version ('qtim'): 6.0.8, read by scripts as 6.008.
    std::int32_t movieVersion = 0x06008000;
    // The panorama layer's version ('qtvr') that the start gate asks for.
    std::int32_t panoramaEventsVersion = 0x02000000;
    // The optional components, in the order a player notes them: capture,
    // effects, image, MPEG-4, MPEG, music, streaming, panorama drawing.
    bool capture = false;
    bool effects = true;
    bool image = true;
    bool mpeg4 = false;
    bool mpeg = false;
    bool music = false;
    bool streaming = false;
    bool panorama = true;
};

// The table of this system, probed once (decoders, the sound font).
const Capabilities& SystemCapabilities();
// Null puts the probed table back.
void SetSystemCapabilities(const Capabilities* table);

// Free memory in bytes (the kernel's estimate of what can be had without
// swapping); 0 when it cannot be read.
std::int64_t FreeMemoryBytes();

}  // namespace tbx
