/*
 * Serialises a tree of atoms into big-endian bytes. EffectDescriptionBytes builds a flat list of
 * leaves, AtomContainerBytes puts the container header before them, and AtomBytes writes each
 * atom, calling itself for children. Sizes are worked out from the finished body, so nothing has
 * to be patched afterwards.
 */
#include "player/data/tools/writer/effect_description_writer.h"

namespace lv6write {
// Named apart, as the writer library is compiled in batches of sources.
namespace effect_atoms {
namespace {

// Packs four characters, the first one highest: "what" gives 0x77686174. The array of five counts
// the closing null, so a literal of another length does not compile.
constexpr std::uint32_t Code(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
}

}  // namespace
}  // namespace effect_atoms

std::string BigEndian32(std::uint32_t value) {
    std::string out;
    effect_atoms::Put32(out, value);
    return out;
}

// The body is built first because the size field covers the 20-byte header and everything below
// it: a leaf with 4 bytes of data stores 24.
std::string AtomBytes(const TestAtom& atom) {
    std::string body;
    if (atom.children.empty()) {
        body = atom.data;
    } else {
        for (const TestAtom& child : atom.children) body += AtomBytes(child);
    }
    std::string out;
    effect_atoms::Put32(out, static_cast<std::uint32_t>(20 + body.size()));
    effect_atoms::Put32(out, atom.type);
    effect_atoms::Put32(out, atom.id);
    effect_atoms::Put16(out, 0);
    effect_atoms::Put16(out, static_cast<std::uint16_t>(atom.children.size()));
    effect_atoms::Put32(out, 0);
    return out + body;
}

std::string AtomContainerBytes(const std::vector<TestAtom>& atoms) {
    // Ten reserved bytes and a lock count of zero.
    std::string out(12, '\0');
    for (const TestAtom& atom : atoms) out += AtomBytes(atom);
    return out;
}

// Each atom takes 24 bytes: 36 in all with the effect alone, 84 with both options. A value of -1
// cannot be written, as it means the atom is left out.
std::string EffectDescriptionBytes(std::uint32_t effectType, std::int32_t wipeId, std::int32_t direction) {
    using effect_atoms::Code;
    std::vector<TestAtom> atoms;
    atoms.push_back(TestAtom{Code("what"), 1, BigEndian32(effectType), {}});
    if (wipeId != -1) atoms.push_back(TestAtom{Code("wpID"), 1, BigEndian32(static_cast<std::uint32_t>(wipeId)), {}});
    if (direction != -1)
        atoms.push_back(TestAtom{Code("dire"), 1, BigEndian32(static_cast<std::uint32_t>(direction)), {}});
    return AtomContainerBytes(atoms);
}

}  // namespace lv6write
