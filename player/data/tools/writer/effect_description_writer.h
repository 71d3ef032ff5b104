#pragma once
// Writer of effect description files (atom containers), for the tests and
// the tools that make scenarios with effect media: a 12-byte container
// header, then atoms with 20-byte headers (size, type, id, reserved,
// child count, reserved), big-endian, leaf data after its header and
// children after theirs. Standard library only.

#include <cstdint>
#include <string>
#include <vector>

namespace lv6write {

struct TestAtom {
    std::uint32_t type = 0;
    std::uint32_t id = 1;
    std::string data;  // a leaf's bytes; ignored when there are children
    std::vector<TestAtom> children;
};

// The container's bytes, its atoms in the given order.
std::string AtomContainerBytes(const std::vector<TestAtom>& atoms);
// The bytes of one atom alone (header, then its data or its children), for
// containers written without the container header.
std::string AtomBytes(const TestAtom& atom);
// A 32-bit big-endian value as atom data.
std::string BigEndian32(std::uint32_t value);
// A description naming one effect code, with a wipe pattern atom ('wpID')
// and a direction atom ('dire') when not -1: 32-bit big-endian data each.
std::string EffectDescriptionBytes(std::uint32_t effectType, std::int32_t wipeId = -1, std::int32_t direction = -1);

}  // namespace lv6write
