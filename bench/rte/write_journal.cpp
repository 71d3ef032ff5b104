/*
 * Turns a save's record into text and back, and measures what a file holds by its size and
 * SHA-256. Encode writes length-prefixed names and decimal numbers, then closes with a digest of
 * all the text before it. Decode walks the same fields in the same order through Reader, stops at
 * the first mismatch, and hands back a record only once that closing digest agrees. A change to
 * the layout therefore has to be made in both. A failed hash shows everywhere as an empty digest,
 * which counts as unknown and matches nothing.
 */
#include "bench/rte/write_journal.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace rte::journal {
namespace {

// The first line of each version's record.
const char* const kEarlierHeading = "journal-kordax 1\n";
const char* const kHeading = "journal-kordax 2\n";
const char* const kEnd = "fin ";
// More files than any save of the bench writes: a record saying more is not one.
constexpr std::uint64_t kMostFiles = 64;

// A failure at any step sticks in `ok_`: later calls to Add do nothing and Hex returns "". Hex
// finalises the context, so it is called once, after the last Add.
class Sha256 {
public:
    Sha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) == 1;
    }
    void Add(const void* data, std::size_t n) { ok_ = ok_ && EVP_DigestUpdate(ctx_.get(), data, n) == 1; }
    // "" when the library failed: it then matches no recorded digest.
    std::string Hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!ok_ || EVP_DigestFinal_ex(ctx_.get(), md, &n) != 1) return "";
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned int i = 0; i < n; ++i) {
            // High half first, so the octet 0xA7 gives "a7".
            hex += digits[md[i] >> 4];
            hex += digits[md[i] & 15];
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
    bool ok_ = false;
};

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    return sha.Hex();
}

// The length comes first so that a name may hold spaces or line ends: "pas1.dyn" becomes "8
// pas1.dyn", and an empty name "0 " before the line end.
void PutText(std::string* out, const std::string& text) {
    *out += std::to_string(text.size()) + " " + text + "\n";
}

// An unknown digest is written "-", because Word refuses an empty field; Held turns it back into
// "".
void PutContents(std::string* out, const Contents& c) {
    *out += std::to_string(c.size) + " " + (c.digest.empty() ? "-" : c.digest);
}

// Reads the fields Encode writes, in order; any mismatch fails the whole.
class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}
    bool Literal(std::string_view word) {
        // A mismatch leaves `at_` where it was, so the caller can try another word at the same
        // place.
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool Number(std::uint64_t* value) {
        const std::size_t from = at_;
        *value = 0;
        // Nineteen digits at most always fit in 64 bits. A twentieth stays unread and fails the
        // literal expected next.
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9' && at_ - from < 19)
            *value = *value * 10 + static_cast<unsigned>(s_[at_++] - '0');
        return at_ > from;
    }
    bool Text(std::string* text) {
        std::uint64_t n = 0;
        // Compared with what remains, not by adding to `at_`, since a huge length could wrap the
        // sum. `at_` never passes the end, so the subtraction cannot wrap.
        if (!Number(&n) || !Literal(" ") || n > s_.size() - at_) return false;
        text->assign(s_.substr(at_, n));
        at_ += n;
        return Literal("\n");
    }
    bool Word(std::string* word) {
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] != ' ' && s_[at_] != '\n') ++at_;
        word->assign(s_.substr(from, at_ - from));
        return at_ > from;
    }
    bool Held(Contents* c) {
        if (!Number(&c->size) || !Literal(" ") || !Word(&c->digest)) return false;
        if (c->digest == "-") c->digest.clear();
        return true;
    }
    std::size_t At() const { return at_; }
    bool AtEnd() const { return at_ == s_.size(); }

private:
    std::string_view s_;
    std::size_t at_ = 0;
};

}  // namespace

Contents ContentsOf(std::string_view bytes) { return {bytes.size(), Sha256Hex(bytes)}; }

std::optional<Contents> FileContents(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the type is then
    // checked on the open descriptor, so it is that of the file actually read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<Contents> c;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        Sha256 sha;
        char buffer[65536];
        std::uint64_t size = 0;
        ssize_t n = 0;
        // An interrupted read is retried. Any other error leaves `n` negative, and a file read
        // only in part gives nothing.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n < 0) continue;
            sha.Add(buffer, static_cast<std::size_t>(n));
            size += static_cast<std::uint64_t>(n);
        }
        if (n == 0) c = Contents{size, sha.Hex()};
    }
    ::close(fd);
    return c;
}

bool Holds(const std::string& path, const Contents& c) {
    // Without this, two failed hashes of files of equal size would compare equal.
    if (c.digest.empty()) return false;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != c.size)
        return false;
    return FileContents(path) == c;
}

std::string Encode(const Record& record) {
    std::string out = kHeading;
    for (const std::uint64_t n : {record.pid, record.first, record.began, record.sequence})
        out += std::to_string(n) + " ";
    out += std::to_string(record.files) + "\n" + std::to_string(record.entries.size()) + "\n";
    for (const Entry& e : record.entries) {
        out += std::to_string(e.rank) + " ";
        PutText(&out, e.name);
        PutText(&out, e.temp);
        PutText(&out, e.kept);
        out += e.existed ? "1 " : "0 ";
        PutContents(&out, e.written);
        out += " ";
        PutContents(&out, e.old);
        out += "\n";
    }
    // `out` itself is not changed here, so the digest covers everything before "fin ", the same
    // span Decode measures as `body`.
    return out + kEnd + Sha256Hex(out) + "\n";
}

std::optional<Record> Decode(std::string_view bytes) {
    Reader r(bytes);
    Record record;
    if (r.Literal(kEarlierHeading)) {
        record.version = 1;
    } else if (!r.Literal(kHeading) || !r.Number(&record.pid) || !r.Literal(" ") || !r.Number(&record.first) ||
               !r.Literal(" ") || !r.Number(&record.began) || !r.Literal(" ") || !r.Number(&record.sequence) ||
               !r.Literal(" ") || !r.Number(&record.files) || !r.Literal("\n") || record.files > kMostFiles) {
        return std::nullopt;
    }
    std::uint64_t count = 0;
    // Bounded before the resize, because the digest that would expose a damaged count is checked
    // only at the end.
    if (!r.Number(&count) || !r.Literal("\n") || count > kMostFiles) return std::nullopt;
    record.entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = record.entries[i];
        // The earlier version writes no rank, so the entry's position stands for it; a later
        // record overwrites it with its own.
        e.rank = i;
        std::uint64_t existed = 0;
        if (record.version > 1 && (!r.Number(&e.rank) || !r.Literal(" "))) return std::nullopt;
        if (!r.Text(&e.name) || !r.Text(&e.temp) || !r.Text(&e.kept) || !r.Number(&existed) || existed > 1 ||
            !r.Literal(" ") || !r.Held(&e.written) || !r.Literal(" ") || !r.Held(&e.old) || !r.Literal("\n"))
            return std::nullopt;
        e.existed = existed == 1;
    }
    // An earlier version's record names every file of its save.
    if (record.version == 1) record.files = count;
    const std::size_t body = r.At();
    std::string digest;
    if (!r.Literal(kEnd) || !r.Word(&digest) || !r.Literal("\n") || !r.AtEnd()) return std::nullopt;
    // Word has refused an empty digest by now, so a hash that fails here cannot match.
    if (digest != Sha256Hex(bytes.substr(0, body))) return std::nullopt;
    return record;
}

}  // namespace rte::journal
