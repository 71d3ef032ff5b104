// The movie's atoms and the atom containers of its QTVR samples, each
// checked against the bytes that hold it.
#include "player/toolbox/panorama_atoms.h"

#include "player/toolbox/panorama.h"
#include "player/toolbox/work_steps.h"

namespace tbx::panorama_file_impl {

// Splits a range of bytes into the list of atoms that fill it, one level at a time. Children reads
// the headers from the file through Source, while QtChildren reads them from a sample already in
// memory. Neither goes down by itself: an atom's body and end become the range of the next call.
// QtTop settles where a container's atoms begin and QtInside goes one level down, both turning the
// reason from QtChildren into a Refusal naming the container.
Source::Source(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
    // ftell answers -1 when it fails; as an empty file, every read of a byte or more is then
    // refused.
    if (size_ < 0) size_ = 0;
}

Source::~Source() {
    if (file_) std::fclose(file_);
}

bool Source::Read(std::int64_t at, std::size_t count, void* out) {
    // The count is compared with what remains after `at`, since a sum of the two could overflow: 8
    // bytes at 96 of 100 are refused because 8 > 4.
    if (!file_ || at < 0 || at > size_ || static_cast<std::int64_t>(count) > size_ - at) return false;
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, file_) == count;
}

bool Source::ReadString(std::int64_t at, std::int64_t count, std::int64_t largest, std::string* out) {
    // Checked before the resize, so that a damaged count cannot ask for a huge allocation.
    if (count < 0 || count > largest || at < 0 || at > size_ || count > size_ - at) return false;
    out->resize(static_cast<std::size_t>(count));
    return Read(at, out->size(), out->data());
}

bool Children(Source& source, std::int64_t from, std::int64_t to, std::vector<Atom>* atoms, const char** why) {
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
            // Compared while still unsigned: a size with its top bit set would turn negative in
            // the cast.
            if (large > static_cast<std::uint64_t>(to - at)) return refuse(kAtomPastItsContainer);
            size = static_cast<std::int64_t>(large);
            atom.body = at + 16;
        } else if (size == 0) {
            // Size 0 means the atom runs to the end of its container, so it is the last one.
            size = to - at;
        }
        // This also keeps the loop moving, as each atom kept advances `at` by at least 8 bytes.
        if (size < atom.body - at) return refuse(kAtomUnderItsHeader);
        if (size > to - at) {
            // With `at` 100, size 50 and `to` 120, the atom kept ends at 120 and its Length() is
            // 12.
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

bool QtChildren(const std::string& bytes, std::size_t from, std::size_t to, std::vector<QtAtom>* atoms,
                const char** why) {
    atoms->clear();
    std::size_t at = from;
    // The subtraction is unsigned, so `from` must not exceed `to`; the size check below keeps `at`
    // within `to` afterwards.
    while (to - at >= kQtAtomHeader) {
        const std::uint8_t* h = Bytes(bytes, at);
        const std::size_t size = Big32(h);
        if (size < kQtAtomHeader || size > to - at) {
            *why = size < kQtAtomHeader ? kAtomUnderItsHeader : kAtomPastItsContainer;
            return false;
        }
        // An atom is a leaf when the 16 bits at offset 14 of its header are zero.
        QtAtom atom{Big32(h + 4), Big32(h + 8), at + kQtAtomHeader, at + size, Big16(h + 14) == 0};
        atoms->push_back(atom);
        at += size;
    }
    return true;
}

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
    // The reasons end in a space, so `what` completes the sentence.
    refuse(invalidMovie, why + what);
    return false;
}

bool QtInside(const std::string& bytes, const QtAtom& parent, std::vector<QtAtom>* atoms, Refusal& refuse,
              const std::string& what) {
    // A leaf's body is data, which QtChildren would misread as atom headers.
    if (parent.leaf) {
        atoms->clear();
        return true;
    }
    const char* why = nullptr;
    if (QtChildren(bytes, parent.body, parent.end, atoms, &why)) return true;
    refuse(invalidMovie, why + what);
    return false;
}

}  // namespace tbx::panorama_file_impl
