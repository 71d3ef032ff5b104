// The sample tables of a panorama's tracks, read from the file a slice at
// a time; every count is checked against the bytes that hold it before
// anything is allocated from it.
#include "player/toolbox/panorama_samples.h"

#include <algorithm>
#include <iterator>

#include "player/toolbox/work_steps.h"

namespace tbx::panorama_file_impl {
namespace {

// Caps one track's count at 1,048,576, which bounds the memory ReadSampleTable reserves for it.
// The budget passed in as `room` is a separate limit, checked beside this one.
constexpr std::int64_t kLargestSampleCount = 1 << 20;

// Times of two scales compared exactly: a / as < b / bs.
bool Earlier(std::int64_t a, std::int64_t as, std::int64_t b, std::int64_t bs) {
    // Cross-multiplying keeps the order only while both scales are positive, which is why
    // ReadTrack refuses a time scale of 0. For 1/600 against 1/30 it compares 1 x 30 with 1 x 600,
    // so the first is earlier. The casts come before the products because a time near 2^52
    // multiplied by a 32-bit scale would overflow 64-bit integers.
    return static_cast<long double>(a) * bs < static_cast<long double>(b) * as;
}

// Appends in file order, so several atoms of one type make one longer list. The order must be
// kept, since panorama samples refer to these tracks by their place in the list. Bytes after the
// last whole id are ignored.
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
    // Reads nothing yet. Only a pointer to the source is kept, so the source must outlive the
    // table.
    TableEntries(Source& source, std::int64_t first, std::int64_t count, std::int64_t entrySize)
        : source_(&source), first_(first), count_(count), size_(entrySize) {}

    std::int64_t Count() const { return count_; }
    // Entry i (below Count()), valid until the next call; null when it
    // cannot be read or a stop request was heard (Stopped()).
    const std::uint8_t* At(std::int64_t i) {
        // The loaded window is [from_, from_ + loaded_). It starts empty, so the first call always
        // reads, and an index outside it starts a new window at that index. Loops that go forward
        // therefore read each slice once.
        if (i < from_ || i >= from_ + loaded_) {
            if (WorkShouldEnd()) {
                stopped_ = true;
                return nullptr;
            }
            // The last slice is shorter. With i below Count() this is at least 1, which the resize
            // and read below depend on.
            const std::int64_t n = std::min(count_ - i, kStepsBetweenStopChecks);
            bytes_.resize(static_cast<std::size_t>(n * size_));
            from_ = i;
            // A failed read leaves the window empty, so bytes of an earlier slice can't be handed
            // out as the entries asked for.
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
    // Records the refusal's text and answers false. The error code is dropped here, so callers
    // return invalidMovie themselves without refusing a second time.
    const auto refused = [&](const char* how) {
        refuse(invalidMovie, std::string(what) + how);
        return false;
    };
    if (!atom) return refused(" missing");
    std::uint8_t head[8];
    if (atom->Length() < 8 || !source.Read(atom->body, 8, head)) return refused(" cut short");
    const std::int64_t count = Big32(head + 4);
    // Divides the bytes there instead of multiplying the count. A time-to-sample atom with a
    // 32-byte body has (32 - 8) / 8 = 3 entries at most, so a count of 4 is refused.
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
    // A count of 0 answers noErr without calling `each` or looking for a stop. Since `each` is
    // called once a slice, whatever must carry over from one slice to the next has to live outside
    // it.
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
    // A stop is told apart from damage first: it must end as userCanceledErr with no refusal
    // recorded, or an interrupted read would be reported as a damaged file.
    return table.Stopped() ? userCanceledErr : refuse(invalidMovie, std::string(what) + " cut short");
}

// The samples' times, from the time-to-sample table's runs.
OSErr ReadSampleTimes(TableEntries& stts, Track* track, const std::string& samples, Refusal& refuse) {
    // Kept outside the slice function because a run may span several slices. Runs of (2 samples,
    // 10 ticks) and (1 sample, 5 ticks) give times 0, 10, 20 and durations 10, 10, 5. Durations
    // are unsigned in the file, so times never go back, which the searches in FirstFrom and
    // SampleAt require.
    std::int64_t e = 0, left = 0, delta = 0, time = 0;
    return InListeningSlices(static_cast<std::int64_t>(track->samples.size()), [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t n = from; n < to; ++n) {
            // A loop and not a single test, since a run may count 0 samples and must be passed
            // over. Runs left over after the last sample are ignored.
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
    // Chunk numbers count from 1. With entries (first chunk 1, 3 samples each) and (first chunk 3,
    // 1 sample each) over 4 chunks, the first run covers chunks 1 to 2 and the second 3 to 4,
    // placing 3 + 3 + 1 + 1 = 8 samples.
    std::int64_t e = 0, chunk = 0, last = 0, perChunk = 0, placed = 0, offset = 0;
    return InListeningSlices(static_cast<std::int64_t>(track->samples.size()), [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t n = from; n < to; ++n) {
            // Both are 0 at the start, so the first sample goes straight to reading the first
            // entry.
            while (placed == perChunk) {
                // Moves to the next chunk of the same run. A run of 0 samples a chunk takes the
                // other branch instead, or a long one would be walked chunk by chunk to no effect.
                if (chunk < last && perChunk > 0) {
                    ++chunk;
                } else {
                    if (e == stsc.Count())
                        return refuse(invalidMovie, "chunks placing " + std::to_string(n) + " of " + samples);
                    const std::uint8_t* entry = stsc.At(e);
                    if (!entry) return EntryMissing(stsc, refuse, "a sample-to-chunk table");
                    const std::int64_t first = Big32(entry);
                    // Must be taken before the next entry is asked for, because that call may
                    // reload the slice and overwrite the bytes `entry` points to.
                    perChunk = Big32(entry + 4);
                    // The last entry's run goes on to the last chunk; any other ends just before
                    // the next entry's first chunk.
                    last = chunks;
                    if (++e < stsc.Count()) {
                        const std::uint8_t* next = stsc.At(e);
                        if (!next) return EntryMissing(stsc, refuse, "a sample-to-chunk table");
                        last = std::int64_t{Big32(next)} - 1;
                    }
                    // Keeps chunk - 1 a valid index into the offset table: a first chunk of 0
                    // would give -1, and a run past the end would go beyond the table. Requiring
                    // last >= first also makes the entries rise strictly, and refuses any run when
                    // there are no chunks.
                    if (first < 1 || last < first || last > chunks)
                        return refuse(invalidMovie, "a sample-to-chunk table going back or past its " +
                                                        std::to_string(chunks) + " chunks");
                    chunk = first;
                }
                placed = 0;
                // `placed` equals `perChunk` again, so the loop goes on to the next entry without
                // reading an offset for a chunk that holds nothing.
                if (perChunk == 0) continue;
                const std::uint8_t* at = stco.At(chunk - 1);
                if (!at) return EntryMissing(stco, refuse, "a chunk offset table");
                // A 64-bit offset with its top bit set turns negative here, and is refused by the
                // check below.
                offset = wide ? static_cast<std::int64_t>(Big64(at)) : Big32(at);
            }
            Sample& s = track->samples[n];
            // The size is compared with the bytes left after the offset, so no sum can overflow.
            // The earlier tests make that difference zero or more.
            if (offset < 0 || offset > source.Size() || s.size > source.Size() - offset)
                return refuse(invalidMovie, "a sample past the end of the file");
            s.offset = offset;
            offset += s.size;
            ++placed;
        }
        return noErr;
    });
}

}  // namespace

// Expects a track whose samples are still empty: sizes are appended, while times and offsets are
// then written from index 0. On failure the track may be left partly filled, and `room` may
// already have been reduced.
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
        // A table of no descriptions is accepted here and leaves the track's description as it
        // was.
        if (Big32(head + 4) > 0) {
            if (sd->Length() < 12 || !source.Read(sd->body + 8, 4, head + 8))
                return refuse(invalidMovie, "a sample description cut short");
            // The size counts its own four bytes, so the description is read from the size field
            // on, and its limit is everything after the table's 8-byte head.
            const std::int64_t size = Big32(head + 8);
            if (size < static_cast<std::int64_t>(kSampleDescriptionHeader) || size > sd->Length() - 8)
                return refuse(invalidMovie, "a sample description of " + std::to_string(size) +
                                                " bytes in a table of " + std::to_string(sd->Length() - 8));
            if (!source.ReadString(sd->body + 8, size, kLargestInfoSample, &track->description))
                return refuse(invalidMovie, "a sample description of " + std::to_string(size) + " bytes, more than the " +
                                                std::to_string(kLargestInfoSample) + " it may have");
        }
    }
    // ReadTable has already recorded why, so only the code is returned.
    if (!ReadTable(source, Find(atoms, Code("stts")), 8, &stts, refuse, "a time-to-sample table") ||
        !ReadTable(source, Find(atoms, Code("stsc")), 12, &stsc, refuse, "a sample-to-chunk table"))
        return invalidMovie;
    const Atom* co64 = Find(atoms, Code("co64"));
    // The 32-bit table is taken when both are there; the 64-bit one only when it stands alone.
    // This also sets the entry size and how ReadSampleOffsets decodes an entry.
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
    // One size for all samples leaves no table to check the count against, so the file's own
    // length bounds it: samples of 100 bytes in a 1000-byte file can be 10 at most.
    if (commonSize != 0 && count > source.Size() / commonSize)
        return refuse(invalidMovie, samples + " of " + std::to_string(commonSize) + " bytes, more than the file holds");
    // Checked before the reserve below, so a false count can't cause a huge allocation. `room` is
    // what remains for several tracks together, and this track's count is then taken from it.
    if (count > kLargestSampleCount || count > *room)
        return refuse(invalidMovie, "tracks of " + samples + " or more together, more than the file could hold");
    *room -= count;
    // Given no entries when one size serves all, as the loop then never asks for one.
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
    // The sizes come first because they create the samples. The offsets need them too, since each
    // sample starts where the one before it in the chunk ends.
    if (const OSErr err = ReadSampleTimes(stts, track, samples, refuse); err != noErr) return err;
    return ReadSampleOffsets(source, stsc, stco, wide, track, samples, refuse);
}

OSErr ReadTrack(Source& source, const Atom& trak, Track* track, Refusal& refuse) {
    std::vector<Atom> atoms, media;
    const char* why = nullptr;
    const char* mediaWhy = nullptr;
    // A failure here is held back until the handler has been read, so that even a damaged track
    // has its kind set in `track->handler` when it is refused.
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
    // Version 1 headers hold 64-bit times, which moves the track id by 8 bytes (12 to 20) and the
    // width and height by 12 (76 to 88, 80 to 92).
    const bool longTimes = tkhd->Length() >= 96 && source.Read(tkhd->body, 1, header) && header[0] == 1;
    if (!source.Read(tkhd->body, longTimes ? 96 : 84, header)) return refuse(invalidMovie, "a track header cut short");
    track->id = Big32(header + (longTimes ? 20 : 12));
    // Drops the fraction of a 16.16 number: 0x01400000 becomes 320.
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
    // The time comparisons multiply by this scale, so a 0 would make every one of them
    // meaningless.
    if (track->timeScale <= 0) return refuse(invalidMovie, "a media time scale of 0");

    // Only the tracks a panorama is made of need their samples.
    const std::uint32_t kinds[] = {Code("qtvr"), Code("pano"), Code("vide")};
    // Other kinds of track succeed here with no sample table set, so damage in their media
    // information can't refuse the movie.
    if (std::find(std::begin(kinds), std::end(kinds), track->handler) == std::end(kinds)) return noErr;
    const Atom* minf = Find(media, Code("minf"));
    if (!minf) return refuse(invalidMovie, "a track without its media information");
    std::vector<Atom> info;
    if (!Children(source, minf->body, minf->end, &info, &why))
        return refuse(invalidMovie, std::string(why) + "a track's media information");
    const Atom* stbl = Find(info, Code("stbl"));
    if (!stbl) return refuse(invalidMovie, "a track without its sample table");
    // Only the atom's place is noted. Its samples are read by a separate call to ReadSampleTable,
    // which is where they count against `room`.
    track->sampleTable = *stbl;
    return noErr;
}

// The first sample starting at or after the time, or the number of samples when there is none.
// With samples at 0, 10 and 20 in a scale of 10, a time of 1 in a scale of 1 gives index 1.
std::size_t FirstFrom(const Track& track, std::int64_t time, std::int64_t scale) {
    const auto at = std::partition_point(track.samples.begin(), track.samples.end(), [&](const Sample& s) {
        return Earlier(s.time, track.timeScale, time, scale);
    });
    return static_cast<std::size_t>(at - track.samples.begin());
}

int SampleAt(const Track& track, std::int64_t time, std::int64_t scale) {
    // Finds the first sample starting after the time, so the one before it is the last that starts
    // at or before it. Of several samples starting together, the last is taken.
    const auto after = std::partition_point(track.samples.begin(), track.samples.end(), [&](const Sample& s) {
        return !Earlier(time, scale, s.time, track.timeScale);
    });
    // Nothing starts by then: the track has no samples, or the time is negative.
    if (after == track.samples.begin()) return -1;
    const Sample& s = *(after - 1);
    // The end is exclusive, and a sample of no duration counts as one tick long so that its own
    // start time still finds it. A last sample at 20 lasting 10 covers ticks 20 to 29; 30 answers
    // -1.
    if (!Earlier(time, scale, s.time + std::max<std::int64_t>(s.duration, 1), track.timeScale)) return -1;
    return static_cast<int>(after - 1 - track.samples.begin());
}

}  // namespace tbx::panorama_file_impl
