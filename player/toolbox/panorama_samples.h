#pragma once
// The tracks of a panorama movie and their samples: each track's header,
// references and first sample description, and the sample tables of the
// tracks a panorama is made of, read a slice at a time (a table of a
// million entries is never in memory whole, and a stop request is heard
// before each slice). Internal to the panorama reader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/toolbox/panorama_atoms.h"

namespace tbx::panorama_file_impl {

// Bounds of what is read into memory whole: node and panorama samples,
// and sample descriptions, are small atom containers.
inline constexpr std::int64_t kLargestInfoSample = 1 << 20;
// All tracks' samples together: no more than the file has bytes either.
inline constexpr std::int64_t kLargestTotalSampleCount = 1 << 21;

struct Sample {
    std::int64_t offset = 0;
    std::int64_t size = 0;
    std::int64_t time = 0;
    std::int64_t duration = 0;
};

struct Track {
    std::uint32_t id = 0;
    std::uint32_t handler = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t timeScale = 0;
    std::vector<std::uint32_t> images;    // 'imgt'
    std::vector<std::uint32_t> hotSpots;  // 'hott'
    std::string description;              // the first sample description, whole
    // The tracks a panorama is made of: where their samples are told, read
    // once the movie is known to hold a panorama.
    std::optional<Atom> sampleTable;
    std::vector<Sample> samples;
};

struct Movie {
    std::vector<Track> tracks;
    const Track* Find(std::uint32_t id) const {
        for (const Track& t : tracks)
            if (t.id == id) return &t;
        return nullptr;
    }
    const Track* OfHandler(std::uint32_t handler) const {
        for (const Track& t : tracks)
            if (t.handler == handler) return &t;
        return nullptr;
    }
};

// The track's header, references, media header and handler, and where its
// sample table is for the tracks a panorama is made of. The handler is
// read first: damage found after it belongs to a track whose kind is known.
OSErr ReadTrack(Source& source, const Atom& trak, Track* track, Refusal& refuse);
// The samples of the table: sizes, times and offsets, with the first
// sample description. `room`: how many more samples the movie's tracks
// may have together. userCanceledErr when a stop request is heard.
OSErr ReadSampleTable(Source& source, const Atom& stbl, Track* track, std::int64_t* room, Refusal& refuse);

// The first of the track's samples (their times rise) starting at or
// after time / scale.
std::size_t FirstFrom(const Track& track, std::int64_t time, std::int64_t scale);
// The index of the track's sample playing at time / scale; -1 when none.
int SampleAt(const Track& track, std::int64_t time, std::int64_t scale);

}  // namespace tbx::panorama_file_impl
