// Panorama movies read from their own atoms; tiles decoded with the
// system's codecs. Every count read from the file is checked against the
// bytes that hold it before anything is allocated from it.
#include "player/toolbox/panorama_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/big_endian.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/pausable_work.h"
#include "player/toolbox/work_steps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tbx {

namespace panorama_file_impl {
namespace {

constexpr std::uint32_t Code(const char (&c)[5]) { return FourCC(c); }

// Bounds of what is read into memory whole: node and panorama samples are
// small atom containers; a tile is compressed.
constexpr std::int64_t kLargestInfoSample = 1 << 20;
constexpr std::int64_t kLargestTileSample = 64 << 20;
constexpr std::int64_t kLargestSampleCount = 1 << 20;
// All tracks' samples together: no more than the file has bytes either.
constexpr std::int64_t kLargestTotalSampleCount = 1 << 21;
constexpr std::size_t kLargestNodeCount = 4096;
// The bytes a link takes in a node's information at the least (a hot spot
// atom, a link atom and its data): the links of all nodes together are no
// more than the file can hold once.
constexpr std::int64_t kSmallestLinkBytes = 20 + 20 + 48;
constexpr int kDeepestAtoms = 16;

// Tiles decoded so far.
int decodedTiles = 0;

constexpr std::size_t kQtAtomHeader = 20;
constexpr std::size_t kSampleDescriptionHeader = 16;
constexpr std::size_t kVideoDescription = 86;

const std::uint8_t* Bytes(const std::string& s, std::size_t at = 0) {
    return reinterpret_cast<const std::uint8_t*>(s.data()) + at;
}

// Why a panorama movie is refused: the first reason found, in the words
// the standard error says it with.
class Refusal {
public:
    // Keeps the reason, and what the movie is taken for, unless one was
    // kept already; answers err.
    OSErr operator()(OSErr err, const std::string& reason, const char* kind = "damaged panorama") {
        if (why_.empty()) {
            why_ = reason;
            kind_ = kind;
        }
        return err;
    }
    std::string Said() const { return kind_ + " (" + (why_.empty() ? "unreadable" : why_) + "): not shown"; }

private:
    std::string why_;
    std::string kind_ = "damaged panorama";
};

// What is wrong with an atom that does not fit where it stands.
constexpr const char* kAtomPastItsContainer = "an atom reaching past the end of ";
constexpr const char* kAtomUnderItsHeader = "an atom smaller than its own header in ";

// The file, read only through bounds-checked calls.
class Source {
public:
    explicit Source(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (file_ && std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
        if (size_ < 0) size_ = 0;
    }
    ~Source() {
        if (file_) std::fclose(file_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    std::int64_t Size() const { return size_; }

    bool Read(std::int64_t at, std::size_t count, void* out) {
        if (!file_ || at < 0 || at > size_ || static_cast<std::int64_t>(count) > size_ - at) return false;
        if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, file_) == count;
    }
    bool ReadString(std::int64_t at, std::int64_t count, std::int64_t largest, std::string* out) {
        if (count < 0 || count > largest || at < 0 || at > size_ || count > size_ - at) return false;
        out->resize(static_cast<std::size_t>(count));
        return Read(at, out->size(), out->data());
    }

private:
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
};

// --- Movie atoms ---------------------------------------------------------------

struct Atom {
    std::uint32_t type = 0;
    std::int64_t body = 0;  // first byte after the header
    std::int64_t end = 0;
    std::int64_t Length() const { return end - body; }
};

// A container of a million atoms (a file may be made of them) takes a
// while to go through: a stop request ends it, false, as damage would.
constexpr const char* kStopHeardIn = "a stop heard in ";

// The atoms filling [from, to); false when one does not fit its parent
// (those before it are kept), with what is wrong with it in `why`. An atom
// cut short by the end of its parent (a file cut short) is kept too, cut
// to that end, so that what it holds can still be told apart.
bool Children(Source& source, std::int64_t from, std::int64_t to, std::vector<Atom>* atoms,
              const char** why = nullptr) {
    atoms->clear();
    const auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::int64_t at = from;
    for (std::size_t n = 0; to - at >= 8; ++n) {
        if (n > 0 && n % kStepsBetweenStopChecks == 0 && WorkShouldEnd()) return refuse(kStopHeardIn);
        std::uint8_t head[16];
        if (!source.Read(at, 8, head)) return refuse(kAtomPastItsContainer);
        Atom atom;
        std::int64_t size = Big32(head);
        atom.type = Big32(head + 4);
        atom.body = at + 8;
        if (size == 1) {
            if (to - at < 16 || !source.Read(at + 8, 8, head + 8)) return refuse(kAtomPastItsContainer);
            const std::uint64_t large = Big64(head + 8);
            if (large > static_cast<std::uint64_t>(to - at)) return refuse(kAtomPastItsContainer);
            size = static_cast<std::int64_t>(large);
            atom.body = at + 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < atom.body - at) return refuse(kAtomUnderItsHeader);
        if (size > to - at) {
            atom.end = to;
            atoms->push_back(atom);
            return refuse(kAtomPastItsContainer);
        }
        atom.end = at + size;
        atoms->push_back(atom);
        at = atom.end;
        CountWorkSteps(1);
    }
    // A few stray bytes at the end of a container are tolerated, as
    // writers pad; a partial atom header is not an atom.
    return true;
}

// The first atom of that type among the movie's or a container's atoms.
template <typename A>
const A* Find(const std::vector<A>& atoms, std::uint32_t type) {
    for (const A& a : atoms)
        if (a.type == type) return &a;
    return nullptr;
}

// --- QT atom containers (the QTVR samples) -------------------------------------

struct QtAtom {
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::size_t body = 0;
    std::size_t end = 0;
    bool leaf = true;
};

// The atoms of [from, to) of a container's bytes; false when damaged, with
// what is wrong in `why`.
bool QtChildren(const std::string& bytes, std::size_t from, std::size_t to, std::vector<QtAtom>* atoms,
                const char** why) {
    atoms->clear();
    std::size_t at = from;
    while (to - at >= kQtAtomHeader) {
        const std::uint8_t* h = Bytes(bytes, at);
        const std::size_t size = Big32(h);
        if (size < kQtAtomHeader || size > to - at) {
            *why = size < kQtAtomHeader ? kAtomUnderItsHeader : kAtomPastItsContainer;
            return false;
        }
        QtAtom atom{Big32(h + 4), Big32(h + 8), at + kQtAtomHeader, at + size, Big16(h + 14) == 0};
        atoms->push_back(atom);
        at += size;
    }
    return true;
}

// A container's own atoms, with or without its header and its root atom;
// false when damaged, refused as `what` ("the VR world", ...).
bool QtTop(const std::string& bytes, std::vector<QtAtom>* atoms, Refusal& refuse, const std::string& what) {
    std::size_t from = 0, to = 0;
    AtomContainerContents(bytes.data(), bytes.size(), &from, &to);
    // A root atom the contents did not open is one that cannot hold them.
    const std::size_t start = StartsWithAtomContainerHeader(bytes.data(), bytes.size()) ? 12 : 0;
    if (from == start && bytes.size() - start >= 8 && Big32(Bytes(bytes, start + 4)) == Code("sean")) {
        const std::size_t size = Big32(Bytes(bytes, start));
        refuse(invalidMovie, size < kQtAtomHeader ? "a root atom of size " + std::to_string(size) + " in " + what
                                                   : "a root atom reaching past the end of " + what);
        return false;
    }
    const char* why = nullptr;
    if (QtChildren(bytes, from, to, atoms, &why)) return true;
    refuse(invalidMovie, why + what);
    return false;
}

bool QtInside(const std::string& bytes, const QtAtom& parent, std::vector<QtAtom>* atoms, Refusal& refuse,
              const std::string& what) {
    if (parent.leaf) {
        atoms->clear();
        return true;
    }
    const char* why = nullptr;
    if (QtChildren(bytes, parent.body, parent.end, atoms, &why)) return true;
    refuse(invalidMovie, why + what);
    return false;
}

// --- Tracks ----------------------------------------------------------------------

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

// Times of two scales compared exactly: a / as < b / bs.
bool Earlier(std::int64_t a, std::int64_t as, std::int64_t b, std::int64_t bs) {
    return static_cast<long double>(a) * bs < static_cast<long double>(b) * as;
}

OSErr ReadIdList(Source& source, const Atom& atom, std::vector<std::uint32_t>* ids, Refusal& refuse) {
    const std::int64_t count = atom.Length() / 4;
    if (count > 4096) return refuse(invalidMovie, "a track reference list of more than 4096 tracks");
    std::string bytes;
    if (!source.ReadString(atom.body, count * 4, count * 4, &bytes))
        return refuse(invalidMovie, "a track reference list past the end of the file");
    for (std::int64_t i = 0; i < count; ++i) ids->push_back(Big32(Bytes(bytes, static_cast<std::size_t>(i) * 4)));
    return noErr;
}

// A table's entries, read from the file a slice at a time as a loop goes
// through them: a table of a million entries is never in memory whole,
// and a stop request is heard before each slice. The entries read are
// steps of the work.
class TableEntries {
public:
    TableEntries() = default;
    TableEntries(Source& source, std::int64_t first, std::int64_t count, std::int64_t entrySize)
        : source_(&source), first_(first), count_(count), size_(entrySize) {}

    std::int64_t Count() const { return count_; }
    // Entry i (below Count()), valid until the next call; null when it
    // cannot be read or a stop request was heard (Stopped()).
    const std::uint8_t* At(std::int64_t i) {
        if (i < from_ || i >= from_ + loaded_) {
            if (WorkShouldEnd()) {
                stopped_ = true;
                return nullptr;
            }
            const std::int64_t n = std::min(count_ - i, kStepsBetweenStopChecks);
            bytes_.resize(static_cast<std::size_t>(n * size_));
            from_ = i;
            loaded_ = source_->Read(first_ + i * size_, bytes_.size(), bytes_.data()) ? n : 0;
            if (loaded_ == 0) return nullptr;
            CountWorkSteps(n);
        }
        return bytes_.data() + (i - from_) * size_;
    }
    bool Stopped() const { return stopped_; }

private:
    Source* source_ = nullptr;
    std::int64_t first_ = 0, count_ = 0, size_ = 1;
    std::int64_t from_ = 0, loaded_ = 0;
    std::vector<std::uint8_t> bytes_;
    bool stopped_ = false;
};

// A table atom's entries after its version, flags and entry count; the
// count checked against the bytes there. False, refused as `what`'s, when
// it is missing, cut short or counts more entries than it holds.
bool ReadTable(Source& source, const Atom* atom, std::int64_t entrySize, TableEntries* entries, Refusal& refuse,
               const char* what) {
    const auto refused = [&](const char* how) {
        refuse(invalidMovie, std::string(what) + how);
        return false;
    };
    if (!atom) return refused(" missing");
    std::uint8_t head[8];
    if (atom->Length() < 8 || !source.Read(atom->body, 8, head)) return refused(" cut short");
    const std::int64_t count = Big32(head + 4);
    if (count > (atom->Length() - 8) / entrySize)
        return refused((" counting " + std::to_string(count) + " entries, more than it holds").c_str());
    *entries = TableEntries(source, atom->body + 8, count, entrySize);
    return true;
}

// Goes through [0, count) a slice at a time: `each(from, to)` does a
// slice's work and answers noErr to go on. A stop request is heard before
// each slice; the steps are counted after it.
template <typename Each>
OSErr InListeningSlices(std::int64_t count, Each each) {
    for (std::int64_t from = 0; from < count; from += kStepsBetweenStopChecks) {
        if (WorkShouldEnd()) return userCanceledErr;
        const std::int64_t to = std::min(count, from + kStepsBetweenStopChecks);
        if (const OSErr err = each(from, to); err != noErr) return err;
        CountWorkSteps(to - from);
    }
    return noErr;
}

// What an entry that did not come means: a stop heard, or the table cut
// short.
OSErr EntryMissing(const TableEntries& table, Refusal& refuse, const char* what) {
    return table.Stopped() ? userCanceledErr : refuse(invalidMovie, std::string(what) + " cut short");
}

// The samples' times, from the time-to-sample table's runs.
OSErr ReadSampleTimes(TableEntries& stts, Track* track, const std::string& samples, Refusal& refuse) {
    std::int64_t e = 0, left = 0, delta = 0, time = 0;
    return InListeningSlices(static_cast<std::int64_t>(track->samples.size()), [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t n = from; n < to; ++n) {
            while (left == 0) {
                if (e == stts.Count())
                    return refuse(invalidMovie,
                                  "a time-to-sample table timing " + std::to_string(n) + " of " + samples);
                const std::uint8_t* entry = stts.At(e++);
                if (!entry) return EntryMissing(stts, refuse, "a time-to-sample table");
                left = Big32(entry);
                delta = Big32(entry + 4);
            }
            track->samples[n].time = time;
            track->samples[n].duration = delta;
            time += delta;
            --left;
        }
        return noErr;
    });
}

// The samples' offsets: chunks of samples laid one after the other, each
// chunk at its offset. The entries' first chunks rise, so each chunk is
// visited once; a run of chunks of no sample is passed at once.
OSErr ReadSampleOffsets(Source& source, TableEntries& stsc, TableEntries& stco, bool wide, Track* track,
                        const std::string& samples, Refusal& refuse) {
    const std::int64_t chunks = stco.Count();
    std::int64_t e = 0, chunk = 0, last = 0, perChunk = 0, placed = 0, offset = 0;
    return InListeningSlices(static_cast<std::int64_t>(track->samples.size()), [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t n = from; n < to; ++n) {
            while (placed == perChunk) {
                if (chunk < last && perChunk > 0) {
                    ++chunk;
                } else {
                    if (e == stsc.Count())
                        return refuse(invalidMovie, "chunks placing " + std::to_string(n) + " of " + samples);
                    const std::uint8_t* entry = stsc.At(e);
                    if (!entry) return EntryMissing(stsc, refuse, "a sample-to-chunk table");
                    const std::int64_t first = Big32(entry);
                    perChunk = Big32(entry + 4);
                    last = chunks;
                    if (++e < stsc.Count()) {
                        const std::uint8_t* next = stsc.At(e);
                        if (!next) return EntryMissing(stsc, refuse, "a sample-to-chunk table");
                        last = std::int64_t{Big32(next)} - 1;
                    }
                    if (first < 1 || last < first || last > chunks)
                        return refuse(invalidMovie, "a sample-to-chunk table going back or past its " +
                                                        std::to_string(chunks) + " chunks");
                    chunk = first;
                }
                placed = 0;
                if (perChunk == 0) continue;
                const std::uint8_t* at = stco.At(chunk - 1);
                if (!at) return EntryMissing(stco, refuse, "a chunk offset table");
                offset = wide ? static_cast<std::int64_t>(Big64(at)) : Big32(at);
            }
            Sample& s = track->samples[n];
            if (offset < 0 || offset > source.Size() || s.size > source.Size() - offset)
                return refuse(invalidMovie, "a sample past the end of the file");
            s.offset = offset;
            offset += s.size;
            ++placed;
        }
        return noErr;
    });
}

// `room`: how many more samples the movie's tracks may have together.
OSErr ReadSampleTable(Source& source, const Atom& stbl, Track* track, std::int64_t* room, Refusal& refuse) {
    std::vector<Atom> atoms;
    const char* why = nullptr;
    if (!Children(source, stbl.body, stbl.end, &atoms, &why))
        return refuse(invalidMovie, std::string(why) + "a sample table");
    TableEntries stts, stsc, stco;
    // The sample descriptions: only the first is read, whole.
    const Atom* sd = Find(atoms, Code("stsd"));
    if (!sd || sd->Length() < 8) return refuse(invalidMovie, "a sample description table missing or cut short");
    {
        std::uint8_t head[12];
        if (!source.Read(sd->body, 8, head)) return refuse(invalidMovie, "a sample description table cut short");
        if (Big32(head + 4) > 0) {
            if (sd->Length() < 12 || !source.Read(sd->body + 8, 4, head + 8))
                return refuse(invalidMovie, "a sample description cut short");
            const std::int64_t size = Big32(head + 8);
            if (size < static_cast<std::int64_t>(kSampleDescriptionHeader) || size > sd->Length() - 8)
                return refuse(invalidMovie, "a sample description of " + std::to_string(size) +
                                                " bytes in a table of " + std::to_string(sd->Length() - 8));
            if (!source.ReadString(sd->body + 8, size, kLargestInfoSample, &track->description))
                return refuse(invalidMovie, "a sample description of " + std::to_string(size) + " bytes, more than the " +
                                                std::to_string(kLargestInfoSample) + " it may have");
        }
    }
    if (!ReadTable(source, Find(atoms, Code("stts")), 8, &stts, refuse, "a time-to-sample table") ||
        !ReadTable(source, Find(atoms, Code("stsc")), 12, &stsc, refuse, "a sample-to-chunk table"))
        return invalidMovie;
    const Atom* co64 = Find(atoms, Code("co64"));
    const bool wide = co64 && !Find(atoms, Code("stco"));
    if (!ReadTable(source, wide ? co64 : Find(atoms, Code("stco")), wide ? 8 : 4, &stco, refuse,
                   "a chunk offset table"))
        return invalidMovie;

    // Sizes: one for all, or a table.
    const Atom* sz = Find(atoms, Code("stsz"));
    if (!sz || sz->Length() < 12) return refuse(invalidMovie, "a sample size table missing or cut short");
    std::uint8_t head[12];
    if (!source.Read(sz->body, 12, head)) return refuse(invalidMovie, "a sample size table cut short");
    const std::int64_t commonSize = Big32(head + 4);
    const std::int64_t count = Big32(head + 8);
    const std::string samples = std::to_string(count) + " samples";
    if (commonSize == 0 && count > (sz->Length() - 12) / 4)
        return refuse(invalidMovie, "a sample size table counting " + samples + ", more than it holds");
    if (commonSize != 0 && count > source.Size() / commonSize)
        return refuse(invalidMovie, samples + " of " + std::to_string(commonSize) + " bytes, more than the file holds");
    if (count > kLargestSampleCount || count > *room)
        return refuse(invalidMovie, "tracks of " + samples + " or more together, more than the file could hold");
    *room -= count;
    TableEntries sizes(source, sz->body + 12, commonSize == 0 ? count : 0, 4);
    // Its memory is handed over as the entries are made, between looks.
    track->samples.reserve(static_cast<std::size_t>(count));
    const OSErr made = InListeningSlices(count, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i) {
            const std::uint8_t* size = commonSize ? nullptr : sizes.At(i);
            if (!commonSize && !size) return EntryMissing(sizes, refuse, "a sample size table");
            track->samples.emplace_back().size = commonSize ? commonSize : Big32(size);
        }
        return noErr;
    });
    if (made != noErr) return made;
    if (const OSErr err = ReadSampleTimes(stts, track, samples, refuse); err != noErr) return err;
    return ReadSampleOffsets(source, stsc, stco, wide, track, samples, refuse);
}

// The track's handler is read first: damage found after it belongs to a
// track whose kind is known.
OSErr ReadTrack(Source& source, const Atom& trak, Track* track, Refusal& refuse) {
    std::vector<Atom> atoms, media;
    const char* why = nullptr;
    const char* mediaWhy = nullptr;
    const bool whole = Children(source, trak.body, trak.end, &atoms, &why);
    const Atom* mdia = Find(atoms, Code("mdia"));
    if (!mdia) return refuse(invalidMovie, whole ? "a track without its media atom" : std::string(why) + "a track");
    const bool wholeMedia = Children(source, mdia->body, mdia->end, &media, &mediaWhy);
    const Atom* hdlr = Find(media, Code("hdlr"));
    std::uint8_t fields[32];
    if (!hdlr || hdlr->Length() < 12 || !source.Read(hdlr->body, 12, fields))
        return refuse(invalidMovie, "a track's handler missing or cut short");
    track->handler = Big32(fields + 8);
    if (!whole) return refuse(invalidMovie, std::string(why) + "a track");
    if (!wholeMedia) return refuse(invalidMovie, std::string(mediaWhy) + "a track's media");

    const Atom* tkhd = Find(atoms, Code("tkhd"));
    if (!tkhd || tkhd->Length() < 84) return refuse(invalidMovie, "a track header missing or cut short");
    std::uint8_t header[96];
    const bool longTimes = tkhd->Length() >= 96 && source.Read(tkhd->body, 1, header) && header[0] == 1;
    if (!source.Read(tkhd->body, longTimes ? 96 : 84, header)) return refuse(invalidMovie, "a track header cut short");
    track->id = Big32(header + (longTimes ? 20 : 12));
    track->width = static_cast<std::int32_t>(Big32(header + (longTimes ? 88 : 76)) >> 16);
    track->height = static_cast<std::int32_t>(Big32(header + (longTimes ? 92 : 80)) >> 16);

    if (const Atom* tref = Find(atoms, Code("tref"))) {
        std::vector<Atom> refs;
        if (!Children(source, tref->body, tref->end, &refs, &why))
            return refuse(invalidMovie, std::string(why) + "a track's references");
        for (const Atom& r : refs) {
            OSErr err = noErr;
            if (r.type == Code("imgt")) err = ReadIdList(source, r, &track->images, refuse);
            if (r.type == Code("hott")) err = ReadIdList(source, r, &track->hotSpots, refuse);
            if (err != noErr) return err;
        }
    }

    const Atom* mdhd = Find(media, Code("mdhd"));
    if (!mdhd || mdhd->Length() < 24) return refuse(invalidMovie, "a media header missing or cut short");
    const bool longMedia = source.Read(mdhd->body, 1, fields) && fields[0] == 1;
    if ((longMedia && mdhd->Length() < 32) || !source.Read(mdhd->body, longMedia ? 32 : 24, fields))
        return refuse(invalidMovie, "a media header cut short");
    track->timeScale = Big32(fields + (longMedia ? 20 : 12));
    if (track->timeScale <= 0) return refuse(invalidMovie, "a media time scale of 0");

    // Only the tracks a panorama is made of need their samples.
    const std::uint32_t kinds[] = {Code("qtvr"), Code("pano"), Code("vide")};
    if (std::find(std::begin(kinds), std::end(kinds), track->handler) == std::end(kinds)) return noErr;
    const Atom* minf = Find(media, Code("minf"));
    if (!minf) return refuse(invalidMovie, "a track without its media information");
    std::vector<Atom> info;
    if (!Children(source, minf->body, minf->end, &info, &why))
        return refuse(invalidMovie, std::string(why) + "a track's media information");
    const Atom* stbl = Find(info, Code("stbl"));
    if (!stbl) return refuse(invalidMovie, "a track without its sample table");
    track->sampleTable = *stbl;
    return noErr;
}

// The first of the track's samples (their times rise) starting at or
// after time / scale.
std::size_t FirstFrom(const Track& track, std::int64_t time, std::int64_t scale) {
    const auto at = std::partition_point(track.samples.begin(), track.samples.end(), [&](const Sample& s) {
        return Earlier(s.time, track.timeScale, time, scale);
    });
    return static_cast<std::size_t>(at - track.samples.begin());
}

// The index of the track's sample playing at time / scale; -1 when none.
int SampleAt(const Track& track, std::int64_t time, std::int64_t scale) {
    const auto after = std::partition_point(track.samples.begin(), track.samples.end(), [&](const Sample& s) {
        return !Earlier(time, scale, s.time, track.timeScale);
    });
    if (after == track.samples.begin()) return -1;
    const Sample& s = *(after - 1);
    if (!Earlier(time, scale, s.time + std::max<std::int64_t>(s.duration, 1), track.timeScale)) return -1;
    return static_cast<int>(after - 1 - track.samples.begin());
}

// --- Tiles -------------------------------------------------------------------------

// How a node's picture or hot-spot image is stored in its track.
struct TileLayout {
    const Track* track = nullptr;
    // The node's tiles, in order: samples first to first + count - 1.
    std::size_t first = 0;
    std::size_t count = 0;
    std::int32_t sizeX = 0, sizeY = 0;
    std::int32_t framesX = 0, framesY = 0;
    bool cube = false;
    bool turned = false;
    std::int32_t TileWidth() const { return sizeX / framesX; }
    std::int32_t TileHeight() const { return sizeY / framesY; }
    // The picture as seen: a cube's faces side by side whatever their
    // stored layout; a turned cylinder the other way round.
    std::int32_t SeenWidth() const { return cube ? 6 * TileWidth() : turned ? sizeY : sizeX; }
    std::int32_t SeenHeight() const { return cube ? TileHeight() : turned ? sizeX : sizeY; }
    // Where pixel (x, y) of tile n goes in the picture as seen. A turned
    // cylinder's stored column c, row r is the seen column W-1-r, row c.
    void Place(int n, std::int32_t x, std::int32_t y, std::int32_t* sx, std::int32_t* sy) const {
        if (cube) {
            *sx = n * TileWidth() + x;
            *sy = y;
            return;
        }
        const std::int32_t c = (n % framesX) * TileWidth() + x, r = (n / framesX) * TileHeight() + y;
        *sx = turned ? sizeY - 1 - r : c;
        *sy = turned ? c : r;
    }
};

struct NodePlan {
    TileLayout image;
    TileLayout hotSpots;  // track null: none
};

using DecoderPtr = av::CodecContextPtr;
using av::FramePtr;
using av::PacketPtr;

// The palette of an 8-bit (or less) sample description: its own colour
// table when it has one, else a grey ramp.
bool DescriptionPalette(const std::string& d, std::uint32_t palette[256]) {
    const int depth = Big16(Bytes(d, 82));
    const std::int16_t table = static_cast<std::int16_t>(Big16(Bytes(d, 84)));
    const int bits = depth > 32 ? depth - 32 : depth;
    if (bits > 8 || bits < 1) return false;
    const int levels = 1 << bits;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t g = static_cast<std::uint32_t>(255 - std::min(i, levels - 1) * 255 / (levels - 1));
        palette[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
    if (depth > 32 || table != 0 || d.size() < kVideoDescription + 8) return true;
    const std::uint8_t* ct = Bytes(d, kVideoDescription);
    const std::size_t entries = std::size_t{Big16(ct + 6)} + 1;
    if (entries > 256 || d.size() < kVideoDescription + 8 + entries * 8) return true;
    // Entries by their place: writers leave the index field 0.
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = ct + 8 + i * 8;
        palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[4]} << 8) | e[6];
    }
    return true;
}

// The description's format, as the demuxer's tags name it.
std::uint32_t TileTag(const std::string& d) {
    const std::uint8_t* f = Bytes(d, 4);
    return MKTAG(f[0], f[1], f[2], f[3]);
}

AVCodecID TileCodec(const std::string& d) {
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    return av_codec_get_id(tables, TileTag(d));
}

DecoderPtr OpenTileDecoder(const std::string& d, std::int32_t width, std::int32_t height) {
    const std::uint32_t tag = TileTag(d);
    const AVCodec* codec = avcodec_find_decoder(TileCodec(d));
    if (!codec) return nullptr;
    DecoderPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return nullptr;
    decoder->width = width;
    decoder->height = height;
    decoder->codec_tag = tag;
    // Depths over 32 are greys of depth - 32 bits.
    const int depth = Big16(Bytes(d, 82));
    decoder->bits_per_coded_sample = depth > 32 && depth <= 40 ? depth - 32 : depth;
    decoder->thread_count = 1;
    // Codecs that need their configuration find it in an extension atom.
    for (std::size_t at = kVideoDescription; d.size() - at >= 8;) {
        const std::size_t size = Big32(Bytes(d, at));
        if (size < 8 || size > d.size() - at) break;
        const std::uint32_t type = Big32(Bytes(d, at + 4));
        if (type == Code("avcC") || type == Code("hvcC") || type == Code("glbl")) {
            decoder->extradata = static_cast<std::uint8_t*>(av_mallocz(size - 8 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!decoder->extradata) return nullptr;
            std::memcpy(decoder->extradata, Bytes(d, at + 8), size - 8);
            decoder->extradata_size = static_cast<int>(size - 8);
            break;
        }
        at += size;
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

// Receives what tiles the decoder has ready and hands each to `take`.
template <typename Take>
OSErr Drain(AVCodecContext* decoder, AVFrame* frame, int* done, int total, Take& take) {
    for (;;) {
        const int rc = avcodec_receive_frame(decoder, frame);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return noErr;
        if (rc < 0) return codecErr;
        if (*done >= total) return codecErr;
        ++decodedTiles;
        const OSErr err = take(*frame, *done);
        av_frame_unref(frame);
        if (err != noErr) return err;
        ++*done;
        CountWorkSteps(1);
    }
}

// Decodes the layout's tiles in order, each handed to `take(frame, n)`.
template <typename Take>
OSErr DecodeTiles(Source& source, const TileLayout& layout, Take take) {
    const std::string& d = layout.track->description;
    DecoderPtr decoder = OpenTileDecoder(d, layout.TileWidth(), layout.TileHeight());
    if (!decoder) return codecErr;
    std::uint32_t palette[256];
    const bool paletted = DescriptionPalette(d, palette);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) return memFullErr;
    const int total = static_cast<int>(layout.count);
    int done = 0;
    std::string bytes;
    for (std::size_t index = layout.first; index < layout.first + layout.count; ++index) {
        // A large node takes a while: the program may be asked to end meanwhile.
        if (WorkShouldEnd()) return userCanceledErr;
        const Sample& s = layout.track->samples[index];
        if (!source.ReadString(s.offset, s.size, kLargestTileSample, &bytes)) return invalidMovie;
        if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) return memFullErr;
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->flags |= AV_PKT_FLAG_KEY;
        if (paletted) {
            std::uint8_t* side = av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
            if (side) std::memcpy(side, palette, AVPALETTE_SIZE);
        }
        const int rc = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN)) return codecErr;
        if (const OSErr err = Drain(decoder.get(), frame.get(), &done, total, take); err != noErr) return err;
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (const OSErr err = Drain(decoder.get(), frame.get(), &done, total, take); err != noErr) return err;
    return done == total ? noErr : codecErr;
}

// A picture's pixels made `count` long, each `value`, a slice at a time: a
// node's picture takes up to 256 MB, which the system is slow to hand over,
// and a stop request is heard between slices.
template <typename T>
OSErr MakePixels(std::vector<T>* pixels, std::size_t count, T value) {
    constexpr std::size_t kSlice = (8 << 20) / sizeof(T);
    pixels->reserve(count);
    while (pixels->size() < count) {
        if (WorkShouldEnd()) return userCanceledErr;
        pixels->resize(std::min(count, pixels->size() + kSlice), value);
        CountWorkSteps(1);
    }
    return noErr;
}

OSErr DecodePicture(Source& source, const NodePlan& plan, PanoramaPicture* picture) {
    const TileLayout& l = plan.image;
    const std::int32_t tw = l.TileWidth(), th = l.TileHeight();
    picture->width = l.SeenWidth();
    picture->height = l.SeenHeight();
    // Set up once for the node's tiles, which share a format.
    av::Conversion conversion;
    // The scaler writes whole vectors: rows with room to spare, one more row.
    const int stride = (tw * 4 + 63) & ~63;
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(stride) * (th + 1) + 64);
    std::uint8_t* base = converted.data();
    base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
    const OSErr err = DecodeTiles(source, l, [&](const AVFrame& f, int n) -> OSErr {
        if (f.width != tw || f.height != th) return badImageDescription;
        // Made once a tile has its declared size: no size is taken on trust.
        if (picture->pixels.empty()) {
            const std::size_t count = static_cast<std::size_t>(picture->width) * picture->height;
            if (const OSErr made = MakePixels(&picture->pixels, count, 0xFF000000u); made != noErr) return made;
        }
        SwsContext* scaler = conversion.For(tw, th, static_cast<AVPixelFormat>(f.format), tw, th, AV_PIX_FMT_BGRA,
                                            SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
        if (!scaler) return codecErr;
        std::uint8_t* dst[4] = {base, nullptr, nullptr, nullptr};
        const int dstStride[4] = {stride, 0, 0, 0};
        if (sws_scale(scaler, f.data, f.linesize, 0, th, dst, dstStride) != th) return codecErr;
        for (std::int32_t y = 0; y < th; ++y) {
            const std::uint8_t* row = base + static_cast<std::size_t>(y) * stride;
            for (std::int32_t x = 0; x < tw; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);  // BGRA bytes: 0xAARRGGBB
                std::int32_t sx, sy;
                l.Place(n, x, y, &sx, &sy);
                picture->pixels[static_cast<std::size_t>(sy) * picture->width + sx] = p | 0xFF000000u;
            }
        }
        return noErr;
    });
    if (err != noErr) *picture = PanoramaPicture{};
    return err;
}

OSErr DecodeHotSpots(Source& source, const NodePlan& plan, PanoramaHotSpotPicture* hotSpots) {
    const TileLayout& l = plan.hotSpots;
    const std::int32_t tw = l.TileWidth(), th = l.TileHeight();
    hotSpots->width = l.SeenWidth();
    hotSpots->height = l.SeenHeight();
    bool indexed = true;
    const OSErr err = DecodeTiles(source, l, [&](const AVFrame& f, int n) -> OSErr {
        if (f.width != tw || f.height != th) return badImageDescription;
        // Only index bytes are ids: colours decoded from another format are not.
        if (f.format != AV_PIX_FMT_PAL8 && f.format != AV_PIX_FMT_GRAY8) indexed = false;
        if (!indexed) return noErr;
        // Made once a tile has its declared size, as the node's picture is.
        if (hotSpots->ids.empty()) {
            const std::size_t count = static_cast<std::size_t>(hotSpots->width) * hotSpots->height;
            if (const OSErr made = MakePixels(&hotSpots->ids, count, std::uint8_t{0}); made != noErr) return made;
        }
        for (std::int32_t y = 0; y < th; ++y) {
            const std::uint8_t* row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
            for (std::int32_t x = 0; x < tw; ++x) {
                std::int32_t sx, sy;
                l.Place(n, x, y, &sx, &sy);
                hotSpots->ids[static_cast<std::size_t>(sy) * hotSpots->width + sx] = row[x];
            }
        }
        return noErr;
    });
    if (err != noErr || !indexed) *hotSpots = PanoramaHotSpotPicture{};
    return err;
}

// The panorama sample's numbers.
struct PanoramaSample {
    std::uint32_t imageIndex = 0, hotSpotIndex = 0;
    float minPan = 0, maxPan = 0, minTilt = 0, maxTilt = 0, minFov = 0, maxFov = 0;
    float defaultPan = 0, defaultTilt = 0, defaultFov = 0;
    std::uint32_t imageX = 0, imageY = 0, hotSpotX = 0, hotSpotY = 0;
    std::uint16_t imageFramesX = 0, imageFramesY = 0, hotSpotFramesX = 0, hotSpotFramesY = 0;
    std::uint32_t flags = 0, type = 0;
    bool ownFaces = false;
    // A cube's own limits and defaults, in the order of the nine above.
    std::optional<std::array<float, 9>> cubeView;
};

OSErr ParsePanoramaSample(const std::string& bytes, PanoramaSample* p, Refusal& refuse) {
    std::vector<QtAtom> atoms;
    if (!QtTop(bytes, &atoms, refuse, "a panorama sample")) return invalidMovie;
    const QtAtom* pdat = Find(atoms, Code("pdat"));
    if (!pdat || !pdat->leaf || pdat->end - pdat->body < 76)
        return refuse(invalidMovie, "a panorama sample's data missing or cut short");
    const std::uint8_t* d = Bytes(bytes, pdat->body);
    p->imageIndex = Big32(d + 4);
    p->hotSpotIndex = Big32(d + 8);
    float* angles[] = {&p->minPan, &p->maxPan,     &p->minTilt,     &p->maxTilt,    &p->minFov,
                       &p->maxFov, &p->defaultPan, &p->defaultTilt, &p->defaultFov};
    for (std::size_t i = 0; i < std::size(angles); ++i) *angles[i] = BigFloat(d + 12 + 4 * i);
    p->imageX = Big32(d + 48);
    p->imageY = Big32(d + 52);
    p->imageFramesX = Big16(d + 56);
    p->imageFramesY = Big16(d + 58);
    p->hotSpotX = Big32(d + 60);
    p->hotSpotY = Big32(d + 64);
    p->hotSpotFramesX = Big16(d + 68);
    p->hotSpotFramesY = Big16(d + 70);
    p->flags = Big32(d + 72);
    p->type = pdat->end - pdat->body >= 84 ? Big32(d + 76) : 0;
    p->ownFaces = Find(atoms, Code("cufa")) != nullptr;
    if (const QtAtom* cuvw = Find(atoms, Code("cuvw"))) {
        if (!cuvw->leaf || cuvw->end - cuvw->body < 36) return refuse(invalidMovie, "a cube view cut short");
        p->cubeView.emplace();
        for (std::size_t i = 0; i < 9; ++i) (*p->cubeView)[i] = BigFloat(Bytes(bytes, cuvw->body + 4 * i));
    }
    return noErr;
}

// The links among a node's hot spots, kept by hot spot; the nodes they go
// to are checked once every node is known.
OSErr ReadLinks(const std::string& info, const std::vector<QtAtom>& atoms, std::vector<PanoramaLink>* links,
                Refusal& refuse) {
    const QtAtom* hspa = Find(atoms, Code("hspa"));
    if (!hspa) return noErr;
    std::vector<QtAtom> spots, parts;
    if (!QtInside(info, *hspa, &spots, refuse, "a node's hot spot list")) return invalidMovie;
    for (const QtAtom& hots : spots) {
        if (hots.type != Code("hots")) continue;
        if (!QtInside(info, hots, &parts, refuse, "a hot spot")) return invalidMovie;
        const QtAtom* link = Find(parts, Code("link"));
        if (!link) continue;
        if (link->end - link->body < 48)
            return refuse(invalidMovie, "hot spot " + std::to_string(hots.id) + "'s link atom cut short");
        const std::uint8_t* d = Bytes(info, link->body);
        PanoramaLink l;
        l.hotSpotId = hots.id;
        l.toNode = Big32(d + 4);
        const std::uint32_t valid = Big32(d + 32);
        l.hasPan = valid & 1;
        l.hasTilt = valid & 2;
        l.hasFieldOfView = valid & 4;
        l.pan = BigFloat(d + 36);
        l.tilt = BigFloat(d + 40);
        l.fieldOfView = BigFloat(d + 44);
        links->push_back(l);
    }
    return noErr;
}

// The shape and how the picture is stored: by the panorama type, or by
// the flags (bit 0: as seen) where an older writer left the type 0.
bool ReadShape(const PanoramaSample& p, PanoramaShape* shape, bool* turned) {
    *shape = p.type == Code("cube") ? PanoramaShape::cube : PanoramaShape::cylinder;
    *turned = p.type == Code("vcyl") || (p.type == 0 && !(p.flags & 1));
    return p.type == 0 || p.type == Code("vcyl") || p.type == Code("hcyl") || p.type == Code("cube");
}

// A node's limits and default view, from the cube view when a cube has one;
// false when one is not a number or a limit is above its other end.
bool ReadAngles(const PanoramaSample& p, PanoramaShape shape, PanoramaNode* node) {
    std::array<float, 9> a{p.minPan, p.maxPan, p.minTilt, p.maxTilt, p.minFov, p.maxFov,
                           p.defaultPan, p.defaultTilt, p.defaultFov};
    if (shape == PanoramaShape::cube && p.cubeView) a = *p.cubeView;
    if (!std::all_of(a.begin(), a.end(), [](float f) { return std::isfinite(f); })) return false;
    if (a[0] > a[1] || a[2] > a[3] || a[4] > a[5]) return false;
    float* fields[] = {&node->minPan,          &node->maxPan,     &node->minTilt,
                       &node->maxTilt,         &node->minFieldOfView, &node->maxFieldOfView,
                       &node->defaultPan,      &node->defaultTilt,    &node->defaultFieldOfView};
    for (std::size_t i = 0; i < a.size(); ++i) *fields[i] = a[i];
    return true;
}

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

// A tile layout checked against the caps and the track's own description,
// with the node's tiles found by time. A cube's faces are its six samples
// whatever its sizes and frame counts say: tools write there what older
// readers of cylinders expect (4 x 1 frames).
OSErr PlanTiles(const Movie& movie, const std::vector<std::uint32_t>& refs, std::uint32_t index, std::uint32_t sizeX,
                std::uint32_t sizeY, std::uint16_t framesX, std::uint16_t framesY, bool turned, bool cube,
                const Track& qtvr, const Sample& node, TileLayout* layout, Refusal& refuse, const std::string& what) {
    if (index < 1 || index > refs.size())
        return refuse(invalidMovie, "a panorama sample naming " + what + " track " + std::to_string(index) + " of " +
                                        std::to_string(refs.size()));
    const Track* track = movie.Find(refs[index - 1]);
    if (!track || track->handler != Code("vide"))
        return refuse(invalidMovie, "a " + what + " track that is no video track");
    const std::string& d = track->description;
    if (d.size() < kVideoDescription) return refuse(invalidMovie, "a " + what + " track's description cut short");
    if (cube) {
        const std::uint32_t face = Big16(Bytes(d, 32));
        if (face != Big16(Bytes(d, 34)))
            return refuse(badImageDescription, "a cube whose " + what + " faces are not square");
        sizeX = 6 * face;
        sizeY = face;
        framesX = 6;
        framesY = 1;
    }
    const std::string size = std::to_string(sizeX) + " x " + std::to_string(sizeY);
    const std::string frames = std::to_string(framesX) + " x " + std::to_string(framesY);
    if (sizeX == 0 || sizeY == 0 || framesX == 0 || framesY == 0)
        return refuse(badImageDescription, "a " + what + " of " + size + " pixels in " + frames + " tiles");
    if (std::uint32_t{framesX} * framesY > kLargestPanoramaTileCount)
        return refuse(badImageDescription, "a " + what + " in " + frames + " tiles, more than the " +
                                               std::to_string(kLargestPanoramaTileCount) + " a node may have");
    if (sizeX % framesX != 0 || sizeY % framesY != 0)
        return refuse(badImageDescription, "a " + what + " of " + size + " pixels, not a whole number of its " + frames +
                                               " tiles");
    const std::uint64_t seenX = cube || !turned ? sizeX : sizeY;
    const std::uint64_t seenY = cube || !turned ? sizeY : sizeX;
    if (seenX > static_cast<std::uint64_t>(kLargestPanoramaWidth) ||
        seenY > static_cast<std::uint64_t>(kLargestPanoramaHeight))
        return refuse(badImageDescription, "a " + what + " of " + std::to_string(seenX) + " x " + std::to_string(seenY) +
                                               " pixels, larger than " + std::to_string(kLargestPanoramaWidth) +
                                               " x " + std::to_string(kLargestPanoramaHeight));
    layout->track = track;
    layout->sizeX = static_cast<std::int32_t>(sizeX);
    layout->sizeY = static_cast<std::int32_t>(sizeY);
    layout->framesX = framesX;
    layout->framesY = framesY;
    layout->cube = cube;
    layout->turned = turned;
    if (Big16(Bytes(d, 32)) != layout->TileWidth() || Big16(Bytes(d, 34)) != layout->TileHeight())
        return refuse(badImageDescription, "tiles of " + std::to_string(Big16(Bytes(d, 32))) + " x " +
                                               std::to_string(Big16(Bytes(d, 34))) + " pixels where the " + what +
                                               " declares " + std::to_string(layout->TileWidth()) + " x " +
                                               std::to_string(layout->TileHeight()));
    layout->first = FirstFrom(*track, node.time, qtvr.timeScale);
    layout->count = FirstFrom(*track, node.time + node.duration, qtvr.timeScale) - layout->first;
    if (layout->count != static_cast<std::size_t>(framesX) * framesY)
        return refuse(badImageDescription, std::to_string(layout->count) + " " + what + " tiles where " + frames +
                                               " are declared");
    return noErr;
}

// The bits a pixel of the layout's tiles takes in the file when they are
// uncompressed: their size is the description's, whatever bytes they hold
// (the decoder reads a short one as a tile of narrow rows). 0 for a codec
// whose data says its size.
int UncompressedBits(const TileLayout& l) {
    if (TileCodec(l.track->description) != AV_CODEC_ID_RAWVIDEO) return 0;
    const DecoderPtr decoder = OpenTileDecoder(l.track->description, l.TileWidth(), l.TileHeight());
    if (!decoder) return 0;
    // Depths up to 8 are stored packed, whatever format they decode to.
    const int coded = decoder->bits_per_coded_sample;
    if (coded >= 1 && coded <= 8) return coded;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(decoder->pix_fmt);
    return format ? av_get_padded_bits_per_pixel(format) : 0;
}

// The bytes of the file the layout's tiles are read from (`tile` bytes at
// each sample's offset), each counted once however many samples share it.
std::int64_t StoredTileBytes(const TileLayout& l, std::int64_t tile) {
    std::vector<std::int64_t> starts;
    starts.reserve(l.count);
    for (std::size_t i = l.first; i < l.first + l.count; ++i) starts.push_back(l.track->samples[i].offset);
    std::sort(starts.begin(), starts.end());
    std::int64_t stored = 0, covered = 0;
    for (const std::int64_t at : starts) {
        const std::int64_t from = std::max(at, covered);
        if (at + tile > from) stored += at + tile - from;
        covered = std::max(covered, at + tile);
    }
    return stored;
}

// Uncompressed tiles are no larger than their data: each sample holds its
// tile's pixels. A node's picture of them holds no more bytes than the
// file. Its hot-spot picture, whose equal tiles (the ground between the
// spots) writers store once for many samples, holds no more than the bytes
// its tiles are stored in, each counted once, and the node's picture
// (`besides`, 0 for the picture itself), whose own rule bounds what the
// node takes in memory. Checked before a tile decodes.
OSErr CheckUncompressedTiles(const TileLayout& l, std::int64_t fileBytes, std::int64_t besides, Refusal& refuse,
                             const std::string& what) {
    const int bits = UncompressedBits(l);
    if (bits == 0) return noErr;
    const std::int64_t tile = (std::int64_t{l.TileWidth()} * bits + 7) / 8 * l.TileHeight();
    const std::string pixels = std::to_string(l.TileWidth()) + " x " + std::to_string(l.TileHeight()) +
                               " pixels of " + std::to_string(bits) + " bits";
    for (std::size_t i = l.first; i < l.first + l.count; ++i) {
        const std::int64_t held = l.track->samples[i].size;
        if (held < tile)
            return refuse(badImageDescription, "uncompressed " + what + " tiles of " + std::to_string(held) +
                                                   " bytes where one of " + pixels + " takes " + std::to_string(tile));
    }
    const std::int64_t all = tile * static_cast<std::int64_t>(l.count);
    if (besides == 0) {
        if (all > fileBytes)
            return refuse(badImageDescription, "an uncompressed " + what + " of " + std::to_string(all) +
                                                   " bytes in a file of " + std::to_string(fileBytes));
        return noErr;
    }
    const std::int64_t stored = StoredTileBytes(l, tile);
    if (all > stored + besides)
        return refuse(badImageDescription, "an uncompressed " + what + " of " + std::to_string(all) +
                                               " bytes stored in " + std::to_string(stored) +
                                               ", more than those and the node's picture of " +
                                               std::to_string(besides) + " bytes");
    return noErr;
}

// What went wrong with a node's tiles, by the error their decoding gave.
std::string TileTrouble(OSErr err, std::uint32_t node) {
    const std::string tiles = "tiles of node " + std::to_string(node);
    switch (err) {
        case codecErr: return tiles + " that do not decode";
        case badImageDescription: return tiles + " of another size than declared";
        case memFullErr: return tiles + " too large for the memory";
        default: return tiles + " that cannot be read";
    }
}

// What is shown in place of a panorama that is not turned: a cube's front
// face, or the middle of a cylinder's picture, as much of it as the view's
// proportions take, at the view's size. Its picture is scaled to that size
// when it is no larger than that part, else it is the part as it is: the
// movie's drawing scales it, and no picture is made larger than the node's.
PanoramaStill StillOf(const PanoramaPicture& picture, bool cube, std::int32_t viewWidth, std::int32_t viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) {
        viewWidth = kDefaultPanoramaViewWidth;
        viewHeight = kDefaultPanoramaViewHeight;
    }
    PanoramaStill shown;
    shown.width = viewWidth;
    shown.height = viewHeight;
    PanoramaPicture& still = shown.picture;
    const std::int32_t width = cube ? picture.height : picture.width;
    const std::int32_t height = picture.height;
    if (width <= 0 || height <= 0) return shown;
    // The part of the view's proportions, centred.
    std::int64_t partWidth = std::min<std::int64_t>(width, std::int64_t{height} * viewWidth / viewHeight);
    std::int64_t partHeight = std::min<std::int64_t>(height, std::int64_t{width} * viewHeight / viewWidth);
    partWidth = std::max<std::int64_t>(partWidth, 1);
    partHeight = std::max<std::int64_t>(partHeight, 1);
    const std::int64_t left = (width - partWidth) / 2;
    const std::int64_t top = (height - partHeight) / 2;
    if (viewWidth > partWidth || viewHeight > partHeight) {
        viewWidth = static_cast<std::int32_t>(partWidth);
        viewHeight = static_cast<std::int32_t>(partHeight);
    }
    still.width = viewWidth;
    still.height = viewHeight;
    still.pixels.resize(static_cast<std::size_t>(viewWidth) * viewHeight);
    for (std::int32_t y = 0; y < viewHeight; ++y) {
        const std::int64_t sy = top + (2 * y + 1) * partHeight / (2 * std::int64_t{viewHeight});
        for (std::int32_t x = 0; x < viewWidth; ++x) {
            const std::int64_t sx = left + (2 * x + 1) * partWidth / (2 * std::int64_t{viewWidth});
            still.pixels[static_cast<std::size_t>(y) * viewWidth + x] =
                picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)];
        }
    }
    return shown;
}

// --- The movie, atom by atom ------------------------------------------------------

// A node as the world lists it; 0 where its own header tells.
struct NodeEntry {
    std::uint32_t id = 0;
    std::uint32_t type = 0;
    int sample = -1;  // in the QTVR track
};

// A panorama movie read in the order its atoms are found: the movie atom
// and its tracks, their sample tables, the VR world, then each node's
// information, panorama sample and tiles. Each step answers noErr to go
// on; a refusal keeps its reason in `refuse`.
class PanoramaReader {
public:
    explicit PanoramaReader(Source& source) : source_(source) {}

    OSErr Read();

    Refusal refuse;
    Movie movie;
    const Track* qtvr = nullptr;
    const Track* pano = nullptr;
    // 0: the world names no default node.
    std::uint32_t worldDefault = 0;
    std::vector<PanoramaNode> nodes;
    std::vector<NodePlan> plans;  // one a node, in the nodes' order
    // A panorama not shown as one: why, and the still shown in its place.
    std::string stillReason;
    PanoramaStill still;

private:
    OSErr ReadMovieAtom();
    OSErr CheckViewSize();
    OSErr ReadSampleTables();
    OSErr ReadVrWorld();
    OSErr ReadNodeList(const std::string& world, const QtAtom& vrnp);
    OSErr ReadNodes();
    OSErr ReadNode(NodeEntry* entry, PanoramaNode* node, NodePlan* plan);
    OSErr ReadNodeInformation(const Sample& sample, NodeEntry* entry, PanoramaNode* node);
    OSErr ReadPanoramaSample(const Sample& nodeSample, std::uint32_t id, PanoramaSample* p);
    OSErr ReadTiles(const Sample& nodeSample, const PanoramaSample& p, PanoramaNode* node, NodePlan* plan);

    Source& source_;
    std::vector<NodeEntry> entries_;
};

OSErr PanoramaReader::Read() {
    // A step that failed having heard a stop request was cut short by it,
    // whatever it made of what it had read by then.
    const auto heard = [](OSErr err) { return err != noErr && WorkEndedEarly() ? userCanceledErr : err; };
    if (const OSErr err = heard(ReadMovieAtom()); err != noErr || !qtvr) return err;
    if (const OSErr err = CheckViewSize(); err != noErr) return err;
    if (const OSErr err = heard(ReadSampleTables()); err != noErr) return err;
    if (const OSErr err = heard(ReadVrWorld()); err != noErr) return err;
    return heard(ReadNodes());
}

// The movie atom ('moov') and its tracks ('trak'). Damage counts only once
// the movie is known to hold a QTVR track: any other file is left to the
// movie's own demuxer. A scan cut short (by a stop, or by input: it is read
// again) cannot tell a plain movie either.
OSErr PanoramaReader::ReadMovieAtom() {
    std::vector<Atom> top, moovAtoms;
    const char* why = nullptr;
    OSErr damage = noErr;
    if (!Children(source_, 0, source_.Size(), &top, &why)) {
        if (why == kStopHeardIn) return userCanceledErr;
        damage = refuse(invalidMovie, std::string(why) + "the file");
    }
    const Atom* moov = Find(top, Code("moov"));
    if (!moov) return noErr;
    if (!Children(source_, moov->body, moov->end, &moovAtoms, &why)) {
        if (why == kStopHeardIn) return userCanceledErr;
        if (damage == noErr) damage = refuse(invalidMovie, std::string(why) + "the movie atom");
    }
    for (const Atom& a : moovAtoms) {
        if (a.type != Code("trak") || movie.tracks.size() >= 1024) continue;
        Track track;
        if (const OSErr err = ReadTrack(source_, a, &track, refuse); err != noErr && damage == noErr) damage = err;
        movie.tracks.push_back(std::move(track));
    }
    qtvr = movie.OfHandler(Code("qtvr"));
    pano = movie.OfHandler(Code("pano"));
    return qtvr ? damage : noErr;
}

// The QTVR track's header ('tkhd', read with the track) sizes the view, the
// movie's natural size: within the toolbox's largest picture.
OSErr PanoramaReader::CheckViewSize() {
    if (qtvr->width <= kLargestMovieSide && qtvr->height <= kLargestMovieSide) return noErr;
    return refuse(badImageDescription, "a view of " + std::to_string(qtvr->width) + " x " +
                                           std::to_string(qtvr->height) + " pixels, larger than " +
                                           std::to_string(kLargestMovieSide) + " x " +
                                           std::to_string(kLargestMovieSide));
}

// The sample tables ('stbl') of the tracks a panorama is made of. A plain
// movie's, often long, are its demuxer's to read; so are those of the
// panorama's tracks that it never shows.
OSErr PanoramaReader::ReadSampleTables() {
    const auto named = [](const Track& t, const std::vector<std::uint32_t>& ids) {
        return std::find(ids.begin(), ids.end(), t.id) != ids.end();
    };
    const auto used = [&](const Track& t) {
        return &t == qtvr || &t == pano ||
               (pano && t.handler == Code("vide") && (named(t, pano->images) || named(t, pano->hotSpots)));
    };
    std::int64_t room = std::min(source_.Size(), kLargestTotalSampleCount);
    for (Track& track : movie.tracks) {
        if (!track.sampleTable || !used(track)) continue;
        if (const OSErr err = ReadSampleTable(source_, *track.sampleTable, &track, &room, refuse); err != noErr)
            return err;
    }
    return noErr;
}

std::string MoreNodesThanAllowed() { return "more than " + std::to_string(kLargestNodeCount) + " nodes"; }

// The VR world, the QTVR track's sample description: its header ('vrsc')
// names the default node, its node list ('vrnp') where each node's sample
// is. Without a list, the track's samples are the nodes in order.
OSErr PanoramaReader::ReadVrWorld() {
    const std::string& description = qtvr->description;
    if (description.size() < kSampleDescriptionHeader) return refuse(invalidMovie, "a QTVR track without its VR world");
    const std::string world = description.substr(kSampleDescriptionHeader);
    std::vector<QtAtom> atoms;
    if (!QtTop(world, &atoms, refuse, "the VR world")) return invalidMovie;
    if (const QtAtom* vrsc = Find(atoms, Code("vrsc"))) {
        if (vrsc->end - vrsc->body < 12) return refuse(invalidMovie, "the VR world's header cut short");
        worldDefault = Big32(Bytes(world, vrsc->body + 8));
    }
    if (const QtAtom* vrnp = Find(atoms, Code("vrnp"))) {
        if (const OSErr err = ReadNodeList(world, *vrnp); err != noErr) return err;
    } else {
        // Each of the track's samples a node: no more of them than a list may have.
        if (qtvr->samples.size() > kLargestNodeCount) return refuse(invalidMovie, MoreNodesThanAllowed());
        for (std::size_t i = 0; i < qtvr->samples.size(); ++i) entries_.push_back({0, 0, static_cast<int>(i)});
    }
    if (entries_.size() > kLargestNodeCount) return refuse(invalidMovie, MoreNodesThanAllowed());
    if (entries_.empty()) return refuse(invalidMovie, "a VR world listing no node");
    return noErr;
}

// The node list ('vrnp'): an entry ('vrni', its id the node's) a node,
// whose location ('nloc') gives the node's type and sample.
OSErr PanoramaReader::ReadNodeList(const std::string& world, const QtAtom& vrnp) {
    std::vector<QtAtom> list, inside;
    if (!QtInside(world, vrnp, &list, refuse, "the node list")) return invalidMovie;
    for (const QtAtom& vrni : list) {
        if (vrni.type != Code("vrni")) continue;
        const std::string node = "node " + std::to_string(vrni.id);
        if (!QtInside(world, vrni, &inside, refuse, node + "'s entry")) return invalidMovie;
        const QtAtom* nloc = Find(inside, Code("nloc"));
        if (!nloc || nloc->end - nloc->body < 16) return refuse(invalidMovie, node + "'s location missing or cut short");
        const std::uint8_t* d = Bytes(world, nloc->body);
        // Location data 0: the nodes are in the track in the list's order.
        // Another value is the node's time, as older files have.
        const std::uint32_t time = Big32(d + 12);
        const int sample = time == 0 ? static_cast<int>(entries_.size()) : SampleAt(*qtvr, time, qtvr->timeScale);
        if (sample < 0 || static_cast<std::size_t>(sample) >= qtvr->samples.size())
            return refuse(invalidMovie, node + " at no sample of the QTVR track");
        entries_.push_back({vrni.id, Big32(d + 4), sample});
        if (entries_.size() > kLargestNodeCount) return refuse(invalidMovie, MoreNodesThanAllowed());
    }
    return noErr;
}

// Every node listed but object nodes (turned, not panned: not ours to
// show). Nodes naming one sample share what was read of it. Stops at a
// panorama shown as a still.
OSErr PanoramaReader::ReadNodes() {
    std::unordered_map<int, std::size_t> readFrom;  // a QTVR sample: the first node read from it
    std::unordered_set<std::uint32_t> ids;
    std::int64_t linkRoom = source_.Size() / kSmallestLinkBytes;
    for (NodeEntry& entry : entries_) {
        if (entry.type == Code("obje")) continue;
        PanoramaNode node;
        NodePlan plan;
        if (const auto found = readFrom.find(entry.sample); found != readFrom.end()) {
            node = nodes[found->second];
            plan = plans[found->second];
            if (entry.id != 0) node.id = entry.id;
        } else {
            if (const OSErr err = ReadNode(&entry, &node, &plan); err != noErr || !stillReason.empty()) return err;
            if (entry.type == Code("obje")) continue;
            readFrom.emplace(entry.sample, nodes.size());
        }
        if (!ids.insert(node.id).second) return refuse(invalidMovie, "two nodes of id " + std::to_string(node.id));
        linkRoom -= static_cast<std::int64_t>(node.links.size());
        if (linkRoom < 0) return refuse(invalidMovie, "more hot-spot links than the file could hold");
        nodes.push_back(std::move(node));
        plans.push_back(std::move(plan));
    }
    if (nodes.empty()) return refuse(invalidMovie, "no node is a panorama", "object movie");
    for (PanoramaNode& node : nodes)
        std::erase_if(node.links, [&](const PanoramaLink& l) { return !ids.count(l.toNode); });
    // A default naming no node of the movie is a damaged world.
    if (worldDefault != 0 && !ids.count(worldDefault))
        return refuse(invalidMovie, "a default node " + std::to_string(worldDefault) + " that is no node of the movie");
    return noErr;
}

// A node's sample of the QTVR track, then its panorama sample and tiles.
OSErr PanoramaReader::ReadNode(NodeEntry* entry, PanoramaNode* node, NodePlan* plan) {
    const Sample& sample = qtvr->samples[static_cast<std::size_t>(entry->sample)];
    if (const OSErr err = ReadNodeInformation(sample, entry, node); err != noErr || entry->type == Code("obje"))
        return err;
    if (!pano) return refuse(invalidMovie, "a QTVR track without its panorama track");
    PanoramaSample p;
    if (const OSErr err = ReadPanoramaSample(sample, node->id, &p); err != noErr) return err;
    return ReadTiles(sample, p, node, plan);
}

// A node's information ('ndhd' its header, which gives its type and id
// where the list does not; 'hspa' its hot spots and their links).
OSErr PanoramaReader::ReadNodeInformation(const Sample& sample, NodeEntry* entry, PanoramaNode* node) {
    auto info = std::make_shared<std::string>();
    if (!source_.ReadString(sample.offset, sample.size, kLargestInfoSample, info.get()))
        return refuse(invalidMovie, "a node's information of " + std::to_string(sample.size) + " bytes, more than the " +
                                        std::to_string(kLargestInfoSample) + " a node may have");
    std::vector<QtAtom> atoms;
    if (!QtTop(*info, &atoms, refuse, "a node's information")) return invalidMovie;
    const QtAtom* ndhd = Find(atoms, Code("ndhd"));
    if (!ndhd || ndhd->end - ndhd->body < 12) return refuse(invalidMovie, "a node header missing or cut short");
    if (entry->type == 0) entry->type = Big32(Bytes(*info, ndhd->body + 4));
    if (entry->id == 0) entry->id = Big32(Bytes(*info, ndhd->body + 8));
    if (entry->type == Code("obje")) return noErr;
    node->id = entry->id;
    if (const OSErr err = ReadLinks(*info, atoms, &node->links, refuse); err != noErr) return err;
    node->info = std::move(info);
    return noErr;
}

// The panorama track's sample at the node's time ('pdat', and a cube's
// 'cuvw' and 'cufa').
OSErr PanoramaReader::ReadPanoramaSample(const Sample& nodeSample, std::uint32_t id, PanoramaSample* p) {
    const int at = SampleAt(*pano, nodeSample.time, qtvr->timeScale);
    if (at < 0) return refuse(invalidMovie, "no panorama sample at the time of node " + std::to_string(id));
    const Sample& ps = pano->samples[static_cast<std::size_t>(at)];
    std::string bytes;
    if (!source_.ReadString(ps.offset, ps.size, kLargestInfoSample, &bytes))
        return refuse(invalidMovie, "a panorama sample of " + std::to_string(ps.size) + " bytes, more than the " +
                                        std::to_string(kLargestInfoSample) + " it may have");
    return ParsePanoramaSample(bytes, p, refuse);
}

// The node's tiles in the image track ('imgt') and the hot-spot track
// ('hott') its panorama sample names. A panorama of a kind not turned is
// decoded at once: its still is shown in its place.
OSErr PanoramaReader::ReadTiles(const Sample& nodeSample, const PanoramaSample& p, PanoramaNode* node,
                                NodePlan* plan) {
    const std::string of = " of node " + std::to_string(node->id);
    bool turned = false;
    if (!ReadShape(p, &node->shape, &turned)) return refuse(badImageDescription, "a panorama type of its own" + of);
    const bool cube = node->shape == PanoramaShape::cube;
    if (const OSErr err = PlanTiles(movie, pano->images, p.imageIndex, p.imageX, p.imageY, p.imageFramesX,
                                    p.imageFramesY, turned, cube, *qtvr, nodeSample, &plan->image, refuse, "picture");
        err != noErr)
        return err;
    if (const OSErr err = CheckUncompressedTiles(plan->image, source_.Size(), 0, refuse, "picture"); err != noErr)
        return err;
    if (cube && p.ownFaces) stillReason = "cubic panorama with faces of its own orientation";
    else if (!ReadAngles(p, node->shape, node))
        stillReason = "damaged panorama (angles not numbers or limits out of order)";
    if (!stillReason.empty()) {
        if (const OSErr err = DecodePicture(source_, *plan, &node->picture); err != noErr)
            return refuse(err, TileTrouble(err, node->id));
        still = StillOf(node->picture, cube, qtvr->width, qtvr->height);
        return noErr;
    }
    if (p.hotSpotIndex == 0) return noErr;
    if (const OSErr err = PlanTiles(movie, pano->hotSpots, p.hotSpotIndex, p.hotSpotX, p.hotSpotY, p.hotSpotFramesX,
                                    p.hotSpotFramesY, turned, cube, *qtvr, nodeSample, &plan->hotSpots, refuse,
                                    "hot-spot picture");
        err != noErr)
        return err;
    const std::int64_t nodePicture = std::int64_t{plan->image.SeenWidth()} * plan->image.SeenHeight() *
                                     static_cast<std::int64_t>(sizeof(std::uint32_t));
    return CheckUncompressedTiles(plan->hotSpots, source_.Size(), nodePicture, refuse, "hot-spot picture");
}

}  // namespace
}  // namespace panorama_file_impl

struct PanoramaMovieFile::Reading {
    std::string path;
    panorama_file_impl::Movie movie;
    std::vector<panorama_file_impl::NodePlan> plans;  // one a node, in the nodes' order
};

PanoramaMovieFile::PanoramaMovieFile() = default;
PanoramaMovieFile::~PanoramaMovieFile() = default;

// The reading of one file, from its atoms to its default node's tiles,
// done at once or as a pausable work.
class PanoramaReading {
public:
    explicit PanoramaReading(const std::string& hostPath) : path(hostPath), source(hostPath), reader(source) {}
    // What Open answers is in `err`: noErr with a null `file` for a plain
    // movie or a still (the reader tells which).
    void Read();

    const std::string path;
    panorama_file_impl::Source source;
    panorama_file_impl::PanoramaReader reader;
    OSErr err = noErr;
    std::unique_ptr<PanoramaMovieFile> file;
    // Last, so that it goes first: a reading given up unwinds while what
    // it reads into is still there.
    PausableWork work{[this] { Read(); }};
};

void PanoramaReading::Read() {
    err = reader.Read();
    if (err != noErr || !reader.stillReason.empty() || reader.nodes.empty()) return;
    file.reset(new PanoramaMovieFile);
    file->viewWidth = reader.qtvr->width;
    file->viewHeight = reader.qtvr->height;
    file->defaultNode = reader.worldDefault != 0 ? reader.worldDefault : reader.nodes.front().id;
    file->nodes = std::move(reader.nodes);
    // The tracks move with their vector's storage: the plans still point at them.
    file->reading_.reset(new PanoramaMovieFile::Reading{path, std::move(reader.movie), std::move(reader.plans)});
    err = file->Load(file->defaultNode);
}

void PanoramaReadingEnd::operator()(PanoramaReading* reading) const { delete reading; }

OSErr PanoramaMovieFile::Open(const std::string& hostPath, std::unique_ptr<PanoramaMovieFile>* file,
                              std::string* refused, PanoramaStill* still, PausedPanoramaReading* paused) {
    if (!file) return paramErr;
    file->reset();
    if (refused) refused->clear();
    if (still) *still = PanoramaStill{};
    // Damaged tiles are answered with an error, not written to the console.
    av_log_set_level(AV_LOG_QUIET);
    PausedPanoramaReading reading;
    if (paused) {
        if (*paused && (*paused)->path == hostPath) reading = std::move(*paused);
        paused->reset();
    }
    if (!reading) {
        reading.reset(new PanoramaReading(hostPath));
        if (!reading->source.IsOpen()) return fnfErr;
    }
    if (!paused) {
        reading->Read();
    } else if (!reading->work.Run()) {
        *paused = std::move(reading);
        return userCanceledErr;
    }
    panorama_file_impl::PanoramaReader& reader = reading->reader;
    const OSErr err = reading->err;
    if (err == noErr && !reader.stillReason.empty()) {
        if (refused) *refused = reader.stillReason + ": shown as a still";
        if (still) *still = std::move(reader.still);
        return noErr;
    }
    if (err == noErr) {
        *file = std::move(reading->file);
        return noErr;
    }
    if (reading->file) reader.refuse(err, panorama_file_impl::TileTrouble(err, reading->file->defaultNode));
    // A stop asked for is no fault of the file's.
    if (err != userCanceledErr && refused) *refused = reader.refuse.Said();
    return err;
}

int PanoramaTileDecodeCount() { return panorama_file_impl::decodedTiles; }

std::unique_ptr<PanoramaMovieFile> PanoramaMovieFile::FromNodes(std::vector<PanoramaNode> nodes,
                                                                std::uint32_t defaultNode, std::int32_t viewWidth,
                                                                std::int32_t viewHeight) {
    std::unique_ptr<PanoramaMovieFile> file(new PanoramaMovieFile);
    file->viewWidth = viewWidth;
    file->viewHeight = viewHeight;
    file->nodes = std::move(nodes);
    for (PanoramaNode& node : file->nodes) node.loaded = true;
    file->defaultNode = file->Node(defaultNode) ? defaultNode : (file->nodes.empty() ? 0 : file->nodes.front().id);
    return file;
}

PanoramaNode* PanoramaMovieFile::Node(std::uint32_t id) {
    for (PanoramaNode& node : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

OSErr PanoramaMovieFile::Load(std::uint32_t id, std::uint32_t keep) {
    PanoramaNode* node = Node(id);
    if (!node) return paramErr;
    // Nodes given whole have nothing to read them again from.
    if (!reading_) return node->loaded ? noErr : paramErr;
    for (PanoramaNode& other : nodes) {
        if (other.id == id || other.id == keep || !other.loaded) continue;
        other.picture = PanoramaPicture{};
        other.hotSpots = PanoramaHotSpotPicture{};
        other.loaded = false;
    }
    if (node->loaded) return noErr;
    const panorama_file_impl::NodePlan& plan = reading_->plans[static_cast<std::size_t>(node - nodes.data())];
    panorama_file_impl::Source source(reading_->path);
    if (!source.IsOpen()) return fnfErr;
    if (const OSErr err = panorama_file_impl::DecodePicture(source, plan, &node->picture); err != noErr) return err;
    if (plan.hotSpots.track) {
        if (const OSErr err = panorama_file_impl::DecodeHotSpots(source, plan, &node->hotSpots); err != noErr) {
            node->picture = PanoramaPicture{};
            return err;
        }
    }
    node->loaded = true;
    return noErr;
}

}  // namespace tbx
