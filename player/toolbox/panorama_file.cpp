// Panorama movies read from their own atoms: the movie and its tracks
// (panorama_samples.h), the VR world, each node's information and
// panorama sample, and the node's tiles (panorama_tiles.h). Every count
// read from the file is checked against the bytes that hold it before
// anything is allocated from it.
#include "player/toolbox/panorama_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "player/toolbox/panorama_atoms.h"
#include "player/toolbox/panorama_codecs.h"
#include "player/toolbox/panorama_samples.h"
#include "player/toolbox/panorama_tiles.h"
#include "player/toolbox/pausable_work.h"
#include "player/toolbox/work_steps.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tbx {

namespace panorama_file_impl {
namespace {

constexpr std::size_t kLargestNodeCount = 4096;
// The bytes a link takes in a node's information at the least (a hot spot
// atom, a link atom and its data): the links of all nodes together are no
// more than the file can hold once.
constexpr std::int64_t kSmallestLinkBytes = 20 + 20 + 48;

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
    // Why a node loaded was shown without its hot spots; empty while none was.
    std::string withoutHotSpots;
    // Its default node loaded: Open has said what it had to.
    bool opened = false;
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
    file->reading_.reset(new PanoramaMovieFile::Reading{path, std::move(reader.movie), std::move(reader.plans), {}});
    err = file->Load(file->defaultNode);
    file->reading_->opened = true;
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
        if (refused && *file) *refused = (*file)->reading_->withoutHotSpots;
        return noErr;
    }
    if (reading->file) reader.refuse(err, panorama_file_impl::TileTrouble(err, reading->file->defaultNode));
    // A stop asked for is no fault of the file's.
    if (err != userCanceledErr && refused) *refused = reader.refuse.Said();
    return err;
}

int PanoramaTileDecodeCount() { return panorama_file_impl::decodedTiles; }

std::vector<std::uint32_t> PanoramaTileFormats() { return panorama_file_impl::TileFormatsRead(); }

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
        bool noIds = false;
        if (const OSErr err = panorama_file_impl::DecodeHotSpots(source, plan, &node->hotSpots, &noIds); err != noErr) {
            node->picture = PanoramaPicture{};
            return err;
        }
        if (noIds && reading_->withoutHotSpots.empty()) {
            reading_->withoutHotSpots = "hot spots of node " + std::to_string(id) +
                                        " in colours that name no hot spot: shown without its hot spots";
            // A node gone to later says so itself, once for the movie.
            if (reading_->opened)
                std::fprintf(stderr, "%s: %s\n", reading_->path.c_str(), reading_->withoutHotSpots.c_str());
        }
    }
    node->loaded = true;
    return noErr;
}

}  // namespace tbx
