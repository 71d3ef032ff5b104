/*
 * Writes the tools' output so that a failure or a stop before the last step takes the run's work
 * back. DataFiles is called in the order MakeFolders, Put for each data file, WriteScenario; on
 * the way it records the folders and files it made and the names it settled on. Its destructor
 * removes what was recorded, unless the scenario's rename has set kept_. FileSet works the other
 * way round: Add builds unnamed files and Commit names them in a row. Both ask StopHeard between
 * steps and leave their reason in `error`.
 */
#include "player/data/tools/tool_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "player/data/tools/whole_file.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"

namespace lv6tools {

namespace fs = std::filesystem;

namespace {

// The steps counted for kStopAtStepVariable, and where it stops.
long g_steps = 0;

// Nothing when the file cannot be opened or read, while an empty file gives an empty string: Put
// and FileSet::Commit rely on that difference.
std::optional<std::string> BytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// "ecran1~2.png" is a variant of "ecran1.png"; any other name is its own.
std::string BaseName(const std::string& name) {
    // For "ecran1~2.png" the stem is "ecran1~2" and what follows its tilde is all digits, so the
    // result is "ecran1" + ".png". "a~.png" and "a~b.png" come back unchanged; the test for a
    // tilde at the end is needed because a search for non-digits in nothing finds none.
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::size_t tilde = stem.rfind('~');
    if (tilde == std::string::npos || tilde + 1 == stem.size() ||
        stem.find_first_not_of("0123456789", tilde + 1) != std::string::npos)
        return name;
    return stem.substr(0, tilde) + (dot == std::string::npos ? "" : name.substr(dot));
}

// The number goes before the last dot, where BaseName looks for it: ("ecran1.png", 3) gives
// "ecran1~3.png", and a name without a dot gets it at its end.
std::string Variant(const std::string& name, int k) {
    if (k == 1) return name;
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "~" + std::to_string(k);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

// Each step runs only if the one before gave noErr; any other outcome discards the file in making
// and puts the reason in `error`.
bool Write(tbx::FileInMaking& file, const std::string& path, std::string_view bytes, bool replace,
           std::string& error) {
    tbx::OSErr e = file.Begin(path, replace);
    if (e == tbx::noErr) e = file.Append(bytes);
    // The last moment a stop counts: once Commit has run, the file has its name.
    if (e == tbx::noErr && !StopHeard()) e = file.Commit();
    // A stop skips Commit but leaves e at noErr; the file still being in making tells that case
    // from a success.
    if (e == tbx::noErr && file.InMaking()) e = tbx::userCanceledErr;
    if (e == tbx::noErr) return true;
    file.Discard();
    error = e == tbx::userCanceledErr ? "stopped before " + path + " was written"
                                      : "cannot write " + path + ": " + WriteFailure(e);
    return false;
}

}  // namespace

void TakeStops() {
    tbx::WatchStopRequestsForTheProcess();
    const char* at = std::getenv(kStopAtStepVariable);
    long step = 0;
    int signal = 0;
    // Both numbers must parse and the step be 1 or more, else no hook is set. "3,15" sends signal
    // 15 at the third step.
    if (!at || std::sscanf(at, "%ld,%d", &step, &signal) != 2 || step < 1) return;
    tbx::SetWholeFileStepHook([step, signal](tbx::WholeFileStep, const std::string&) {
        // The count passes `step` once, so the signal is raised a single time and the steps after
        // it run on.
        if (++g_steps != step) return 0;
        const std::string note = std::string(kStopAtStepNote) + std::to_string(step) + "\n";
        // Written straight to the descriptor, with no buffer, so the note is out before the
        // signal, which may end the process.
        const ssize_t written = ::write(STDERR_FILENO, note.data(), note.size());
        (void)written;
        ::raise(signal);
        return 0;
    });
}

bool StopHeard() { return tbx::StopRequested(); }

// --- A scenario and its Data folder -------------------------------------------------

struct DataFiles::Made {
    // Device and inode, taken just after the write, let the destructor tell the run's own file
    // from another one put at the same path since.
    fs::path path;
    dev_t device;
    ino_t inode;
};

DataFiles::DataFiles(fs::path folder, std::function<bool(const std::string& name)> ours)
    : folder_(std::move(folder)), data_(folder_ / "Data"), ours_(std::move(ours)) {}

// Files go before folders, as rmdir takes only empty ones, and folders go in reverse order, the
// deepest first.
DataFiles::~DataFiles() {
    if (kept_) return;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        struct stat st {};
        if (::lstat(it->path.c_str(), &st) == 0 && st.st_dev == it->device && st.st_ino == it->inode)
            ::unlink(it->path.c_str());
    }
    // Only when empty: a folder that someone filled meanwhile stays.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) ::rmdir(it->c_str());
}

// The message is true because its callers return before kept_ is set, so the destructor then
// clears what the run made.
bool DataFiles::Stopped(std::string& error) const {
    if (!StopHeard()) return false;
    error = "stopped: " + folder_.string() + " is left as it was";
    return true;
}

bool DataFiles::MakeFolders(std::string& error) {
    if (Stopped(error)) return false;
    std::vector<fs::path> missing;
    std::error_code e;
    // Climbs from Data to the first folder that exists, putting each missing one at the front, so
    // that parents are made before their children.
    for (fs::path p = data_; !p.empty() && !fs::exists(p, e); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        // A root is its own parent: without this the climb would not end there.
        if (p == p.parent_path()) break;
    }
    for (const fs::path& p : missing) {
        if (!fs::create_directory(p, e) && !fs::is_directory(p)) {
            error = "cannot make " + p.string() + ": " + (e ? e.message() : "a file has its name");
            return false;
        }
        madeFolders_.push_back(p);
    }
    // When Data itself is a file, the climb finds nothing missing and the loop above makes
    // nothing; this test is what refuses it.
    if (!fs::is_directory(data_, e)) {
        error = "cannot make " + data_.string() + ": a file has its name";
        return false;
    }
    return true;
}

// Tries the name, then "~2" up to "~1000". With an old "ecran1.png" of other bytes in Data, the
// new picture becomes "ecran1~2.png" and the old scenario keeps its own.
bool DataFiles::Put(const std::string& name, std::string_view bytes, std::string& used, std::string& error) {
    if (Stopped(error)) return false;
    for (int k = 1; k <= 1000; ++k) {
        const std::string candidate = Variant(name, k);
        // A name this run already gave out is passed over even if the bytes match, so each call
        // gets a file of its own.
        if (std::find(used_.begin(), used_.end(), candidate) != used_.end()) continue;
        const fs::path path = data_ / candidate;
        struct stat st {};
        // lstat does not follow links: a symbolic link is no regular file here, and its name
        // counts as taken.
        if (::lstat(path.c_str(), &st) == 0) {
            // Those very bytes serve as they are; anything else is left be.
            if (!S_ISREG(st.st_mode) || BytesOf(path) != std::optional<std::string>(std::string(bytes))) continue;
        } else {
            tbx::FileInMaking file;
            if (!Write(file, path.string(), bytes, false, error)) return false;
            // Only files written here are recorded. One reused for its matching bytes belongs to
            // the old set too, and must survive a run that fails.
            if (::lstat(path.c_str(), &st) == 0) made_.push_back(Made{path, st.st_dev, st.st_ino});
        }
        used_.push_back(candidate);
        used = candidate;
        return true;
    }
    error = "no free name for " + (data_ / name).string();
    return false;
}

bool DataFiles::WriteScenario(const std::string& fileName, std::string_view bytes, std::string& error) {
    if (Stopped(error)) return false;
    tbx::FileInMaking file;
    if (!Write(file, (folder_ / fileName).string(), bytes, true, error)) {
        // Write's own message speaks of one file; after a stop the whole folder goes back, which
        // this says instead.
        if (StopHeard()) error = "stopped: " + folder_.string() + " is left as it was";
        return false;
    }
    // From here the new set stands: no stop takes it back, and what the old
    // one named goes.
    kept_ = true;
    // Errors in the cleaning are not reported: the new scenario is in place, so the call still
    // succeeds.
    std::error_code e;
    for (const fs::directory_entry& entry : fs::directory_iterator(data_, e)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(e)) continue;
        // `ours_` is asked about the name without its variant number, so "ecran1~2.png" is
        // recognised through "ecran1.png". Names in used_ are kept whatever it answers.
        if (std::find(used_.begin(), used_.end(), name) != used_.end() || !ours_(BaseName(name))) continue;
        ::unlink(entry.path().c_str());
    }
    return true;
}

bool PutMediaFile(DataFiles& files, lv6write::TestMedia& media, const std::string& name, std::string_view bytes,
                  std::string& error) {
    std::string used;
    if (!files.Put(name, bytes, used, error)) return false;
    // Built from `used`, not `name`: the file may have ended up under a variant.
    media.location = std::string(lv6write::kDataFolderUrl) + used + std::string(lv6write::kNoInternetPart);
    // Kilobytes rounded up: 1024 bytes give 1, 1025 give 2, and an empty file 0.
    media.fileSizeK = static_cast<std::uint16_t>((bytes.size() + 1023) / 1024);
    return true;
}

// --- A set of files of its own ------------------------------------------------------

bool FileSet::Add(const std::string& path, std::string_view bytes, std::string& error) {
    if (StopHeard()) {
        error = "stopped before " + path + " was written";
        return false;
    }
    // Joins files_ once its bytes are all in, so Commit meets no half-made file; on a failure the
    // pointer drops it here.
    auto file = std::make_unique<tbx::FileInMaking>();
    tbx::OSErr e = file->Begin(path);
    if (e == tbx::noErr) e = file->Append(bytes);
    if (e != tbx::noErr) {
        error = "cannot write " + path + ": " + WriteFailure(e);
        return false;
    }
    files_.push_back(std::move(file));
    return true;
}

// A stop is looked for once, before the first rename, and not again in the loop, so it cannot
// split the set.
bool FileSet::Commit(std::string& error) {
    if (StopHeard()) {
        error = "stopped: no file was replaced";
        return false;
    }
    // What each file holds now, to put it back if a later one fails.
    std::vector<std::optional<std::string>> before;
    // Read before any rename, since a Commit replaces the very bytes to be kept.
    for (const auto& file : files_) before.push_back(BytesOf(file->target()));
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const tbx::OSErr e = files_[i]->Commit();
        if (e == tbx::noErr) continue;
        error = "cannot write " + files_[i]->target() + ": " + WriteFailure(e) + "; no file was replaced";
        // If the third file fails, the first two are undone: old bytes are written back, and a
        // file that had none is removed.
        for (std::size_t j = 0; j < i; ++j) {
            if (before[j])
                tbx::WriteWholeFile(files_[j]->target(), *before[j]);
            else
                ::unlink(files_[j]->target().c_str());
        }
        return false;
    }
    return true;
}

}  // namespace lv6tools
