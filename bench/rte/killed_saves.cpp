// The start's side of whole files: the saves that a killed run left between
// their renames, finished or put back from their records, the latest first.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "bench/rte/hidden_files.h"
#include "bench/rte/paths.h"
#include "bench/rte/termination.h"
#include "bench/rte/whole_files.h"
#include "bench/rte/write_journal.h"

namespace rte {
namespace hidden {
namespace {

// Far larger than any record: a file in a record's name that is larger
// cannot be judged, and is not read.
constexpr off_t kLargestRecord = 1 << 20;

}  // namespace

std::optional<Hidden> ReadHidden(const std::string& name) {
    auto number = [&](std::size_t from, std::size_t to, unsigned long long* value) {
        if (to <= from || to - from > 10 || name[from] == '0') return false;
        *value = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (name[i] < '0' || name[i] > '9') return false;
            *value = *value * 10 + static_cast<unsigned>(name[i] - '0');
        }
        return true;
    };
    if (name.size() < 2 || name[0] != '.' || name.find('/') != std::string::npos) return std::nullopt;
    const std::size_t second = name.rfind('-');
    if (second == std::string::npos || second == 0) return std::nullopt;
    const std::size_t first = name.rfind('-', second - 1);
    Hidden h;
    unsigned long long pid = 0;
    if (first == std::string::npos || !number(first + 1, second, &pid) || !number(second + 1, name.size(), &h.n))
        return std::nullopt;
    const std::size_t dot = name.rfind('.', first);
    // ".<word>-" alone, or ".<name>.<word>-" with a name of at least one character.
    if (dot == 1) return std::nullopt;
    const std::string word = name.substr(dot + 1, first - dot - 1);
    for (const char* known : {kNewBytes, kOldBytes, kNoBytes, kRecord, kDraft})
        if (word == known) h.word = known;
    if (!h.word) return std::nullopt;
    if (pid == 0 || pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())) return std::nullopt;
    h.name = name;
    h.pid = static_cast<pid_t>(pid);
    if (dot > 0) h.file = name.substr(1, dot - 1);
    return h;
}

namespace {

// The record in the file at `path`: nothing when it is not a regular file,
// is larger than any record, cannot be read or does not read as one.
std::optional<journal::Record> ReadRecord(const std::string& path, struct stat* st) {
    std::string bytes;
    if (::lstat(path.c_str(), st) != 0 || !S_ISREG(st->st_mode) || st->st_size > kLargestRecord ||
        ReadWhole(path, &bytes) != 0)
        return std::nullopt;
    return journal::Decode(bytes);
}

}  // namespace

std::uint64_t LastSequence(const std::string& folder) {
    std::uint64_t last = 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return last;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<Hidden> h = ReadHidden(entry->d_name);
        if (!h || h->word != kRecord) continue;
        struct stat st;
        if (const auto r = ReadRecord((folder.empty() ? "" : folder + "/") + h->name, &st))
            last = std::max(last, r->sequence);
    }
    ::closedir(dir);
    return last;
}

}  // namespace hidden

namespace {

using namespace hidden;

using FolderId = std::pair<dev_t, ino_t>;

struct Folder {
    std::string path;  // native
    FolderId id{};
    bool changed = false;  // a file renamed or removed: the folder is flushed
    std::string Of(const std::string& name) const { return path + "/" + name; }
    std::string Shown(const std::string& name) const { return path == "." ? name : path + "/" + name; }
};

std::optional<FolderId> FolderIdOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// Signalling a process of another user is refused (EPERM): it runs all the
// same.
bool Ended(pid_t pid) {
    if (pid == ::getpid()) return true;
    errno = 0;
    return Calls().kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether a name is there (not followed): nothing when that cannot be told.
std::optional<bool> There(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (errno == ENOENT) return false;
    return std::nullopt;
}

bool IsRegular(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name of a file in a record's own folder: no folder part, and not one of
// the writer's hidden names.
bool OwnFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !ReadHidden(name);
}

// A hidden name of writer `pid` with this word, read from a record: "" is
// none.
bool OfWriter(const std::string& name, pid_t pid, const char* word, bool none) {
    if (name.empty()) return none;
    const std::optional<Hidden> h = ReadHidden(name);
    return h && h->pid == pid && h->word == word;
}

// What a record says holds for its own folder only, from its own writer.
bool Usable(const journal::Record& r, pid_t pid) {
    if (r.entries.empty() || (r.version > 1 && r.pid != static_cast<std::uint64_t>(pid))) return false;
    std::set<std::uint64_t> ranks;
    for (const journal::Entry& e : r.entries) {
        if (!OwnFileName(e.name) || !OfWriter(e.temp, pid, kNewBytes, false) || !OfWriter(e.kept, pid, kOldBytes, true) ||
            e.rank >= r.files || !ranks.insert(e.rank).second)
            return false;
    }
    return true;
}

// One record of a save, in its folder.
struct Part {
    std::size_t folder = 0;
    std::string name;
    journal::Record record;
};

// A save: its records, and where it comes among the saves (the latest has
// the greatest).
struct Save {
    std::vector<Part> parts;
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t> order{};
};

using FileKey = std::pair<std::size_t, std::string>;
enum class State { kFree, kSettled, kBlocked };

class Settler {
public:
    explicit Settler(std::vector<Folder> folders) : folders_(std::move(folders)) {}

    SettledSaves Run() {
        for (std::size_t f = 0; f < folders_.size(); ++f) Scan(f);
        std::vector<Save*> order;
        for (auto& [key, save] : saves_) {
            if (Complete(save)) {
                order.push_back(&save);
            } else {
                Block(save);
            }
        }
        std::sort(order.begin(), order.end(), [](const Save* a, const Save* b) { return a->order > b->order; });
        std::vector<const Save*> settled;
        for (const Save* save : order)
            if (Judge(*save)) settled.push_back(save);
        for (const Folder& f : folders_)
            if (f.changed) (void)FlushFolder(f.path);
        for (const Save* save : settled) RemoveLeftovers(*save);
        for (const auto& [folder, name] : loose_) Take(folder, name);
        return std::move(out_);
    }

private:
    // The leftovers of the ended writers of one folder, each record with
    // the hidden names made after it (up to the next one) in that folder.
    void Scan(std::size_t f) {
        std::map<pid_t, std::vector<Hidden>> byWriter;
        if (DIR* dir = ::opendir(folders_[f].path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                std::optional<Hidden> h = ReadHidden(entry->d_name);
                if (h && IsRegular(folders_[f].Of(h->name))) byWriter[h->pid].push_back(std::move(*h));
            }
            ::closedir(dir);
        }
        for (auto& [pid, left] : byWriter) {
            if (!Ended(pid)) continue;
            std::sort(left.begin(), left.end(), [](const Hidden& a, const Hidden& b) { return a.n < b.n; });
            std::size_t k = 0;
            for (; k < left.size() && !IsRecord(left[k]); ++k) Loose(f, left[k]);
            while (k < left.size()) {
                std::size_t end = k + 1;
                while (end < left.size() && !IsRecord(left[end])) ++end;
                Group(f, pid, std::vector<Hidden>(left.begin() + static_cast<std::ptrdiff_t>(k),
                                                  left.begin() + static_cast<std::ptrdiff_t>(end)));
                k = end;
            }
        }
    }

    static bool IsRecord(const Hidden& h) { return h.word == kRecord || h.word == kDraft; }

    // A hidden name no record tells of: new bytes never were a file's and
    // go, as do the marks of earlier versions; old bytes stay, since no one
    // can tell whether they are wanted.
    void Loose(std::size_t f, const Hidden& h) {
        if (h.word != kOldBytes) loose_.push_back({f, h.name});
    }

    // A record (the first) and the names made after it.
    void Group(std::size_t f, pid_t pid, const std::vector<Hidden>& group) {
        const Hidden& head = group.front();
        if (head.word == kDraft) {
            // Being written when its save stopped: nothing was renamed yet.
            for (std::size_t i = group.size(); i-- > 0;) loose_.push_back({f, group[i].name});
            return;
        }
        struct stat st;
        const std::optional<journal::Record> r = ReadRecord(folders_[f].Of(head.name), &st);
        if (!r || !Usable(*r, pid)) {
            // Cannot be judged: its save's files stay as they are, and so
            // does everything it may need.
            for (const Hidden& h : group) Block(f, h.file);
            if (r)
                for (const journal::Entry& e : r->entries) Block(f, e.name);
            return;
        }
        std::set<std::string> listed = {head.name};
        for (const journal::Entry& e : r->entries) listed.insert({e.temp, e.kept});
        for (std::size_t i = 1; i < group.size(); ++i)
            if (!listed.count(group[i].name)) Loose(f, group[i]);
        Part part{f, head.name, *r};
        if (r->version == 1) {
            // No sequence: older than any save that has one, in the order
            // its record was written.
            const auto written = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                                 static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
            Save& save = saves_[{1, static_cast<std::uint64_t>(pid), head.n, f}];
            save.parts.push_back(part);
            save.order = {0, written, static_cast<std::uint64_t>(pid), head.n};
            return;
        }
        Save& save = saves_[{2, r->pid, r->first, r->began}];
        save.parts.push_back(part);
        save.order = {r->sequence, r->began, r->pid, r->first};
    }

    // Every file of the save has its record here, each once.
    static bool Complete(const Save& save) {
        std::set<std::uint64_t> ranks;
        const std::uint64_t files = save.parts.front().record.files;
        for (const Part& p : save.parts) {
            if (p.record.files != files) return false;
            for (const journal::Entry& e : p.record.entries)
                if (!ranks.insert(e.rank).second) return false;
        }
        return ranks.size() == files;
    }

    void Block(std::size_t f, const std::string& name) {
        if (!name.empty()) states_[{f, name}] = State::kBlocked;
    }
    void Block(const Save& save) {
        for (const Part& p : save.parts)
            for (const journal::Entry& e : p.record.entries) Block(p.folder, e.name);
    }

    // What a start does to one file of a save.
    struct Step {
        const Part* part = nullptr;
        const journal::Entry* entry = nullptr;
        SettledFile::Kind kind = SettledFile::Kind::kPutBack;
        bool acts = false;
        State after = State::kFree;
    };

    // Settles one save, on the files as the later saves left them: false
    // when it cannot be, its files then blocked for the earlier saves.
    bool Judge(const Save& save) {
        const journal::Entry* last = nullptr;
        const Part* lastPart = nullptr;
        for (const Part& p : save.parts)
            for (const journal::Entry& e : p.record.entries)
                if (e.rank + 1 == p.record.files) last = &e, lastPart = &p;
        const std::optional<bool> lastWaits = There(folders_[lastPart->folder].Of(last->temp));
        if (!lastWaits) return Fail(save);
        const bool done = !*lastWaits;
        // A file is finished only while the last one holds what the save
        // wrote: its rename is then shown by the bytes, not only by its new
        // bytes being gone.
        const bool shown = done && journal::Holds(folders_[lastPart->folder].Of(last->name), last->written);
        std::vector<Step> steps;
        for (const Part& p : save.parts) {
            for (const journal::Entry& e : p.record.entries) {
                Step s{&p, &e};
                const State state = StateOf(p.folder, e.name);
                if (state == State::kBlocked) return Fail(save);
                if (state == State::kSettled) {
                    s.after = State::kSettled;
                } else if (!Plan(p.folder, e, done, shown, &s)) {
                    return Fail(save);
                }
                steps.push_back(s);
            }
        }
        bool all = true;
        for (Step& s : steps) {
            if (s.acts && !Act(save, s)) {
                all = false;
                s.after = State::kBlocked;
            }
            states_[{s.part->folder, s.entry->name}] = s.after;
        }
        if (!all) Block(save);
        return all;
    }

    bool Fail(const Save& save) {
        Block(save);
        return false;
    }

    State StateOf(std::size_t f, const std::string& name) const {
        const auto it = states_.find({f, name});
        return it == states_.end() ? State::kFree : it->second;
    }

    // What to do with a file no later save settled: false when it should go
    // back but cannot be (its kept bytes not whole) or cannot be looked at.
    bool Plan(std::size_t f, const journal::Entry& e, bool done, bool finishable, Step* s) const {
        const Folder& folder = folders_[f];
        const std::string file = folder.Of(e.name);
        const std::optional<bool> waits = There(folder.Of(e.temp));
        if (!waits) return false;
        if (done) {
            // Renamed, or lost by a power cut: then finished while its new
            // bytes wait whole and the file is as the save found it.
            s->after = State::kSettled;
            const bool asFound = e.existed ? journal::Holds(file, e.old) : There(file) == std::optional(false);
            if (finishable && *waits && asFound && journal::Holds(folder.Of(e.temp), e.written)) {
                s->acts = true;
                s->kind = SettledFile::Kind::kFinished;
            }
            return true;
        }
        if (*waits) return true;  // never renamed over: as the save found it, for an earlier one to judge
        if (!journal::Holds(file, e.written)) {
            s->after = State::kSettled;  // someone's since
            return true;
        }
        s->acts = true;
        if (!e.existed) {
            s->kind = SettledFile::Kind::kRemoved;
            return true;
        }
        s->kind = SettledFile::Kind::kPutBack;
        return !e.kept.empty() && journal::Holds(folder.Of(e.kept), e.old);
    }

    bool Act(const Save& save, const Step& s) {
        Folder& folder = folders_[s.part->folder];
        const std::string file = folder.Of(s.entry->name);
        const std::string from = s.kind == SettledFile::Kind::kFinished ? s.entry->temp : s.entry->kept;
        folder.changed = true;
        if (s.kind == SettledFile::Kind::kRemoved) {
            if (Remove(file) != 0) return false;
        } else {
            if (Calls().rename(folder.Of(from).c_str(), file.c_str()) != 0) return false;
            out_.taken.push_back(from);
        }
        // A file that an earlier save changes again is said once, as it ends.
        const std::string shown = folder.Shown(s.entry->name);
        auto it = std::find_if(out_.files.begin(), out_.files.end(),
                               [&](const SettledFile& f) { return f.file == shown; });
        if (it == out_.files.end()) it = out_.files.insert(out_.files.end(), SettledFile{s.kind, shown, {}});
        it->kind = s.kind;
        it->others.clear();
        for (const Part& p : save.parts)
            for (const journal::Entry& e : p.record.entries)
                if (&e != s.entry) it->others.push_back(folders_[p.folder].Shown(e.name));
        return true;
    }

    // A save settled: its hidden files go, each record last and only once
    // every other name of its folder is gone.
    void RemoveLeftovers(const Save& save) {
        for (const Part& p : save.parts) {
            bool all = true;
            for (const journal::Entry& e : p.record.entries)
                for (const std::string* name : {&e.temp, &e.kept})
                    if (!name->empty()) all = Take(p.folder, *name) && all;
            if (all) Take(p.folder, p.name);
        }
    }

    bool Take(std::size_t f, const std::string& name) {
        const std::string path = folders_[f].Of(name);
        if (!IsRegular(path)) return true;
        if (Remove(path) != 0) return false;
        out_.taken.push_back(name);
        return true;
    }

    std::vector<Folder> folders_;
    std::map<std::tuple<int, std::uint64_t, std::uint64_t, std::uint64_t>, Save> saves_;
    std::map<FileKey, State> states_;
    std::vector<std::pair<std::size_t, std::string>> loose_;
    SettledSaves out_;
};

// The folders, and those that the symbolic links in them to regular files
// lead to (a curve kept on a key): a record lies beside the real file it
// is for.
std::vector<Folder> FoldersOf(const std::vector<std::string>& names) {
    std::vector<Folder> folders;
    auto add = [&](const std::string& path) {
        const std::optional<FolderId> id = FolderIdOf(path);
        if (!id || std::any_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.id == *id; })) return;
        folders.push_back({path, *id});
    };
    for (const std::string& name : names) add(name.empty() ? "." : NativePath(name));
    const std::size_t given = folders.size();
    for (std::size_t i = 0; i < given; ++i) {
        std::vector<std::string> targets;
        if (DIR* dir = ::opendir(folders[i].path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string path = folders[i].Of(entry->d_name);
                struct stat st;
                if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) != 0 ||
                    !S_ISREG(st.st_mode))
                    continue;
                if (char* real = ::realpath(path.c_str(), nullptr)) {
                    const std::string target = real;
                    std::free(real);
                    targets.push_back(target.substr(0, std::max<std::size_t>(target.rfind('/'), 1)));
                }
            }
            ::closedir(dir);
        }
        for (const std::string& t : targets) add(t);
    }
    return folders;
}

}  // namespace

SettledSaves SettleKilledSaves(const std::vector<std::string>& folders) {
    // It puts files back: a stop that has come goes first.
    ServeTermination();
    return Settler(FoldersOf(folders)).Run();
}

std::vector<std::string> RemoveWriteLeftovers(const std::string& folder) {
    return SettleKilledSaves({folder}).taken;
}

}  // namespace rte
