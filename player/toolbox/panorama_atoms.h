#pragma once
// The panorama reader's view of a movie file: the file read only through
// bounds-checked calls, the movie's atoms (32-bit size, type) and the atom
// containers of the QTVR samples (20-byte headers, ids), each found
// within its parent or refused with what is wrong with it. Internal to the
// panorama reader (panorama_file.h says how the file is laid out).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/toolbox/big_endian.h"
#include "player/toolbox/movie.h"

namespace tbx::panorama_file_impl {

constexpr std::uint32_t Code(const char (&c)[5]) { return FourCC(c); }

inline const std::uint8_t* Bytes(const std::string& s, std::size_t at = 0) {
    return reinterpret_cast<const std::uint8_t*>(s.data()) + at;
}

inline constexpr std::size_t kQtAtomHeader = 20;
inline constexpr std::size_t kSampleDescriptionHeader = 16;
inline constexpr std::size_t kVideoDescription = 86;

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

// What is wrong with an atom that does not fit where it stands. Arrays,
// one object each for the whole program: the reasons are told apart by
// their address.
inline constexpr char kAtomPastItsContainer[] = "an atom reaching past the end of ";
inline constexpr char kAtomUnderItsHeader[] = "an atom smaller than its own header in ";
// A container of a million atoms (a file may be made of them) takes a
// while to go through: a stop request ends it, false, as damage would.
inline constexpr char kStopHeardIn[] = "a stop heard in ";

// The file, read only through bounds-checked calls.
class Source {
public:
    explicit Source(const std::string& path);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    std::int64_t Size() const { return size_; }

    bool Read(std::int64_t at, std::size_t count, void* out);
    // `count` bytes at `at` into `out`; false when they are more than
    // `largest` or not all in the file.
    bool ReadString(std::int64_t at, std::int64_t count, std::int64_t largest, std::string* out);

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

// The atoms filling [from, to); false when one does not fit its parent
// (those before it are kept), with what is wrong with it in `why`. An atom
// cut short by the end of its parent (a file cut short) is kept too, cut
// to that end, so that what it holds can still be told apart.
bool Children(Source& source, std::int64_t from, std::int64_t to, std::vector<Atom>* atoms,
              const char** why = nullptr);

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
                const char** why);
// A container's own atoms, with or without its header and its root atom;
// false when damaged, refused as `what` ("the VR world", ...).
bool QtTop(const std::string& bytes, std::vector<QtAtom>* atoms, Refusal& refuse, const std::string& what);
// The atoms inside one (none for a leaf); false when damaged, refused as `what`.
bool QtInside(const std::string& bytes, const QtAtom& parent, std::vector<QtAtom>* atoms, Refusal& refuse,
              const std::string& what);

}  // namespace tbx::panorama_file_impl
