#pragma once
// How the tools end and write their sets of files. A stop (SIGTERM, SIGINT,
// SIGHUP) is heard between two steps of the work, and the tool ends by its
// own way out: the files it had in making go (whole_files.h), and a set
// left half written is taken back, so that its folder holds the old set or
// the new one.
//
// A scenario and its Data folder (DataFiles): each data file is written
// whole under a name that no file holds, or that holds those very bytes:
// its own ("ecran1.png") when it can, else the first such of
// "ecran1~2.png", "ecran1~3.png"...; no file of the old set is replaced.
// The scenario, written whole, comes last: its rename is the change from
// the old set to the new one. Then the files of the tool's names that the
// new scenario does not name go (the old set's, and those a tool killed
// outright made before it got to its scenario). Until the scenario has
// its name, a failure or a stop removes the files the run made and the
// folders it made for them.
//
// Files that are a set of their own (Interface pictures: names the player
// loads, no scenario naming them): every file is made in full before any
// takes its name, and they take their names in one go that no stop cuts;
// a failure there puts back those already renamed.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/data/tools/writer/scenario_writer.h"
#include "player/toolbox/whole_files.h"

namespace lv6tools {

// The tool's main, first thing: stops are heard from then on. With
// kStopAtStepVariable set to "N,SIGNAL" (numbers), the tool sends itself
// that signal at the N-th step of its whole-file writes (counted from 1:
// a file's creation, each write, its flush, its close, its naming), having
// said so on standard error (kStopAtStepNote and the step), which is how
// its tests stop it at each of its writes.
void TakeStops();
inline constexpr const char* kStopAtStepVariable = "LV6_TOOL_STOP_AT_STEP";
inline constexpr std::string_view kStopAtStepNote = "stop sent at write step ";
// A stop was asked for.
bool StopHeard();

class DataFiles {
public:
    // `folder`: the scenario's folder, which gets Data/ in it. `ours`: the
    // file names (without the "~2" of a variant) that the tool gives its
    // data files, old and new.
    DataFiles(std::filesystem::path folder, std::function<bool(const std::string& name)> ours);
    // Not written through: what the run made goes.
    ~DataFiles();
    DataFiles(const DataFiles&) = delete;
    DataFiles& operator=(const DataFiles&) = delete;

    // Makes the folders: false with the reason.
    bool MakeFolders(std::string& error);
    // The bytes as a file of Data under `name` or a variant of it, whose
    // name goes in `used`; false with the reason, or after a stop.
    bool Put(const std::string& name, std::string_view bytes, std::string& used, std::string& error);
    // The scenario file in the folder, written whole last, then the unused
    // files of the tool's names removed. False with the reason, the old
    // set as it was.
    bool WriteScenario(const std::string& fileName, std::string_view bytes, std::string& error);

private:
    struct Made;
    bool Stopped(std::string& error) const;

    std::filesystem::path folder_;
    std::filesystem::path data_;
    std::function<bool(const std::string&)> ours_;
    std::vector<std::filesystem::path> madeFolders_;
    std::vector<Made> made_;
    std::vector<std::string> used_;
    bool kept_ = false;
};

// Puts the bytes in Data as the media's file (under `name` or its variant)
// and points the media at it, with its size.
bool PutMediaFile(DataFiles& files, lv6write::TestMedia& media, const std::string& name, std::string_view bytes,
                  std::string& error);

// A set of files written whole together (the Interface pictures).
class FileSet {
public:
    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    // Each file is made in full, not named yet: false with the reason, or
    // after a stop.
    bool Add(const std::string& path, std::string_view bytes, std::string& error);
    // Every file takes its name; false with the reason, each file as it was.
    bool Commit(std::string& error);

private:
    std::vector<std::unique_ptr<tbx::FileInMaking>> files_;
};

}  // namespace lv6tools
