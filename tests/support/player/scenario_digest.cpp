/*
 * Turns the program-wide scenario into lines of text, with bulk data folded into 64-bit hashes.
 * ScenarioDigest goes through the model in a fixed order and hands each list to AddList or
 * AddTable. Those hash the records one at a time with HashRecord and chain the results into one
 * hash for the list. HashRecord takes a record's byte block first, then whatever the HashExtras
 * overload for its type adds. Numbers are hashed as they lie in memory and the labels are part of
 * the text, so digests compare only between runs with the same byte order and the same layout of
 * lines.
 */
#include "support/player/scenario_digest.h"

#include <cinttypes>
#include <cstdio>

#include "player/model/command_records.h"
#include "player/model/last_os_error.h"
#include "player/model/layers.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"
#include "player/model/window_skin_settings.h"

namespace lv6test {

namespace {

using namespace lv6;

// Sixteen digits and the terminating zero fill the 17 characters exactly. The zero padding gives
// all hashes the same width: 255 becomes 00000000000000ff.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// Chains onto h the four header numbers, the number of ids stored, then the first `count` ids. The
// stored size goes in separately because it can differ from count. The vector must hold at least
// count ids.
std::uint64_t HashIdList(const IdList& list, std::uint64_t h) {
    const std::int16_t head[4] = {list.capacity, list.snapshotMark, list.savedCount, list.count};
    h = DigestBytes(head, sizeof head, h);
    const std::uint64_t stored = list.ids.size();
    h = DigestBytes(&stored, sizeof stored, h);
    // Without the test a negative count would turn into a huge length in the cast to size_t.
    if (list.count > 0) h = DigestBytes(list.ids.data(), sizeof(std::uint16_t) * static_cast<std::size_t>(list.count), h);
    return h;
}

// What a record holds beside its bytes.
template <typename Record>
std::uint64_t HashExtras(const Record&, std::uint64_t h) {
    // Record types with no overload of their own land here and keep their hash as it is. An
    // overload for another type has to stand above HashRecord, otherwise this template is silently
    // chosen for it.
    return h;
}

std::uint64_t HashExtras(const ObjectRecord& r, std::uint64_t h) {
    h = HashIdList(r.children, h);
    // Only whether there is a region is hashed, not its shape, so two objects with different
    // regions can hash alike.
    const std::uint8_t hasRegion = r.shapeRegion.Get() != nullptr;
    return DigestBytes(&hasRegion, 1, h);
}

std::uint64_t HashExtras(const ScriptRecord& r, std::uint64_t h) {
    // The flag tells a missing text from an empty one: a missing text adds a single 0 byte, an
    // empty one adds a 1 and then eight zero bytes of size.
    const std::uint8_t hasText = r.text.has_value();
    h = DigestBytes(&hasText, 1, h);
    if (r.text) {
        const std::uint64_t size = r.text->size();
        h = DigestBytes(&size, sizeof size, h);
        h = DigestBytes(r.text->data(), r.text->size(), h);
    }
    return h;
}

template <typename Record>
std::uint64_t HashRecord(const Record& r) {
    // Each record starts from the default seed, so its hash does not depend on its place in the
    // list and can be compared between positions.
    return HashExtras(r, DigestBytes(r.bytes.data(), r.bytes.size()));
}

template <typename Record>
void AddList(std::string& out, const char* name, const RecordList<Record>& list, std::int32_t last, bool perRecord) {
    // Hashing no bytes gives back the seed, so an empty list prints cbf29ce484222325.
    std::uint64_t h = DigestBytes(nullptr, 0);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const std::uint64_t r = HashRecord(list.Items()[i]);
        // Chaining the record hashes makes order count: swapping two differing records changes the
        // list's hash.
        h = DigestBytes(&r, sizeof r, h);
        if (perRecord) out += std::string(name) + "[" + std::to_string(i) + "] " + Hex(r) + "\n";
    }
    out += std::string(name) + " capacity " + std::to_string(list.Capacity()) + " count " + std::to_string(list.Count()) +
           " marks " + std::to_string(list.snapshotMark) + "/" + std::to_string(list.savedCount) + " last " +
           std::to_string(last) + " records " + Hex(h) + "\n";
}

template <typename Record, std::int16_t Slots>
void AddTable(std::string& out, const char* name, const FixedTable<Record, Slots>& table, std::int32_t last,
              bool perRecord) {
    std::uint64_t h = DigestBytes(nullptr, 0);
    // The slots of a table that is not allocated are not touched, and its hash stays at the seed.
    if (table.Allocated()) {
        // All slots go into the hash, but only those up to `last` get a line. With last 2, a
        // change in slot 5 shows in the table's hash and in no record line.
        for (std::int32_t i = 0; i < Slots; ++i) {
            const std::uint64_t r = HashRecord(table.Slot(i));
            h = DigestBytes(&r, sizeof r, h);
            if (perRecord && i <= last) out += std::string(name) + "[" + std::to_string(i) + "] " + Hex(r) + "\n";
        }
    }
    out += std::string(name) + (table.Allocated() ? " allocated" : " absent") + " marks " +
           std::to_string(table.snapshotMark) + "/" + std::to_string(table.savedCount) + " last " + std::to_string(last) +
           " slots " + Hex(h) + "\n";
}

}  // namespace

// A result passed as the next seed carries the hash on: "a" and then "b" give the same as "ab" at
// once. Pieces of varying length therefore need their size hashed before them to stay apart.
std::uint64_t DigestBytes(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t h = seed;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        // The product wraps modulo 2^64, which is well defined for an unsigned type and part of
        // the hash.
        h *= 1099511628211ull;
    }
    return h;
}

std::string ScenarioDigest(bool perRecord) {
    const Scenario& s = TheScenario;
    std::string out;
    out += "byte order " + std::to_string(s.ByteOrderFlag) + " header " + Hex(DigestBytes(s.Header.data(), s.Header.size())) +
           "\n";
    out += "document " + std::to_string(s.DocumentWidth) + "x" + std::to_string(s.DocumentHeight) + "x" +
           std::to_string(s.DocumentDepth) + " screen " + std::to_string(s.CurrentScreenId) + " sequence " +
           std::to_string(s.CurrentSequenceId) + " start " + std::to_string(s.StartScreenId) + " changed " +
           std::to_string(s.ScenarioChanged) + " layer counter " + std::to_string(s.LayerNameCounter) + "\n";
    out += "runtime objects " + Hex(HashIdList(s.RuntimeObjectIds, DigestBytes(nullptr, 0))) + "\n";
    AddTable(out, "media", s.Media, s.LastMediaIndex, perRecord);
    AddList(out, "media folders", s.MediaFolders, s.LastMediaFolderIndex, perRecord);
    AddList(out, "variables", s.Variables, s.LastVariableIndex, perRecord);
    AddList(out, "styles", s.Styles, s.StyleListLastIndex, perRecord);
    AddList(out, "commands", s.Commands, s.LastCommandIndex, perRecord);
    AddList(out, "objects", s.Objects, s.LastObjectIndex, perRecord);
    AddTable(out, "screens", s.Screens, s.LastScreenIndex, perRecord);
    AddTable(out, "sequences", s.Sequences, s.LastSequenceIndex, perRecord);
    AddList(out, "paths", s.Paths, s.LastPathIndex, perRecord);
    AddList(out, "strings", s.Strings, s.LastStringIndex, perRecord);
    // No last index is given for scripts and layers. The -1 is only printed, since AddList takes
    // its range from Count().
    AddList(out, "scripts", s.Scripts, -1, perRecord);
    AddList(out, "layers", s.Layers, -1, perRecord);
    out += "settings " + Hex(DigestBytes(PlayerSettings.bytes.data(), PlayerSettings.bytes.size())) + "\n";
    const WindowSkinRecord& k = WindowSkin;
    out += "skin " + std::to_string(k.enabled) + " " + std::to_string(k.titleBar) + " " + std::to_string(k.mediaId) + " " +
           std::to_string(k.keyColor.red) + "," + std::to_string(k.keyColor.green) + "," + std::to_string(k.keyColor.blue) +
           " " + std::to_string(k.bounds.top) + "," + std::to_string(k.bounds.left) + "," + std::to_string(k.bounds.bottom) +
           "," + std::to_string(k.bounds.right) + "\n";
    out += "globals palette row " + std::to_string(VariablePaletteRow) + " zoom " + std::to_string(EditZoom) +
           " os error " + std::to_string(LastOSError) + "\n";
    return out;
}

}  // namespace lv6test
