/*
 * Answers the names a script reads with values worked out at that moment. Two tables pair a name
 * with a function, one for numbers and one for strings, and both are built at first use and then
 * shared. A numeric name passes a cheap filter on length and first letter before its table is
 * searched; a string name is tried first as an object's .MediaName, then against its table. The
 * functions read the player's live state, so no result is kept between readings. Some of them also
 * set LastOSError, which makes reading such a variable change the error a script sees next.
 */
#include "player/script/system_variables.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

#include "player/model/file_paths.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/text_controls.h"
#include "player/script/script_context.h"
#include "player/script/script_context_parts.h"
#include "player/script/script_text.h"
#include "player/script/variables.h"
#include "player/toolbox/capabilities.h"
#include "player/toolbox/locale_time.h"
#include "player/toolbox/media_support.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {
namespace {

// Folds A to Z alone and compares byte by byte, so accented letters match just when their bytes
// are equal. The length check comes first because the loop indexes both names with the length of
// one.
bool SameNameAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The mouse in the player port's coordinates, the previous port restored.
tbx::Point MouseInPlayerPort() {
    tbx::Point where{};
    const tbx::GrafPtr saved = tbx::GetPort();
    // Without a player port the mouse is measured in whatever port is current.
    if (PlayerPort) tbx::SetPort(PlayerPort);
    tbx::GetMouse(&where);
    tbx::SetPort(saved);
    return where;
}

// MouseInPlayerPort has already put the previous port back, so the player port must be set a
// second time: LocalToGlobal converts from the coordinates of the current port.
tbx::Point GlobalMouse() {
    tbx::Point where = MouseInPlayerPort();
    const tbx::GrafPtr saved = tbx::GetPort();
    if (PlayerPort) tbx::SetPort(PlayerPort);
    tbx::LocalToGlobal(&where);
    tbx::SetPort(saved);
    return where;
}

// The version's hexadecimal digits read as a decimal number, in millionths:
// 0x06008000 is 6.008.
double VersionAsScriptNumber(std::int32_t version) {
    // Eight hexadecimal digits and the closing zero fit easily. %X drops leading zeros, so
    // 0x06008000 becomes "6008000", which is read as 6008000 and divided to 6.008.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(version));
    double value = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') break;
        value = value * 10 + (*p - '0');
    }
    return value / 1000000.0;
}

// Local date and time in seconds since 1970, daylight saving included.
double LocalSecondsNow() {
    // The offset is asked for this very moment, as it changes with the season; two hours ahead of
    // UTC adds 7200.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    return static_cast<double>(now + tbx::UtcOffsetSeconds(now));
}

// The index is the component's slot in ComponentPresent, and the numbers in the table below must
// keep to that order. An index outside the array reads as 0.
double ComponentFlag(int index) {
    return index >= 0 && index < static_cast<int>(ComponentPresent.size()) ? ComponentPresent[index] : 0;
}

// The streaming and panorama engines are asked of the system; one that
// is absent (streaming, here) reads 0 with the toolkit's "unknown selector".
double EngineFlag(bool present) {
    // Written on both paths, so a present engine clears an earlier error just as an absent one
    // replaces it.
    LastOSError = present ? tbx::noErr : tbx::gestaltUndefSelectorErr;
    return present ? 1 : 0;
}

using NumericRule = std::pair<std::string_view, std::function<double()>>;

// The table is made once, but each function runs again at every reading. A name added here must be
// shorter than 64 characters, because the filter below uses its length as an array index.
const std::vector<NumericRule>& NumericRules() {
    static const std::vector<NumericRule> rules = {
        {"SceneHeight", [] { return static_cast<double>(SceneHeight); }},
        {"SceneWidth", [] { return static_cast<double>(SceneWidth); }},
        {"SceneDepth", [] { return static_cast<double>(SceneDepth); }},
        {"SceneLeft", [] { return static_cast<double>(GetWindowPortBounds(PlayerPort).left); }},
        {"SceneTop", [] { return static_cast<double>(GetWindowPortBounds(PlayerPort).top); }},
        {"ScreenDepth", [] { return static_cast<double>(tbx::User().Screen().depth); }},
        {"ScreenWidth", [] { return static_cast<double>(tbx::User().Screen().width); }},
        {"ScreenHeight", [] { return static_cast<double>(tbx::User().Screen().height); }},
        {"FreeRAM", [] { return static_cast<double>(tbx::FreeMemoryBytes()); }},
        {"QuickTimeCapture", [] { return ComponentFlag(0); }},
        {"QuickTimeEffects", [] { return ComponentFlag(1); }},
        {"QuickTimeImage", [] { return ComponentFlag(2); }},
        {"QuickTimeMPEG4", [] { return ComponentFlag(3); }},
        {"QuickTimeMPEG", [] { return ComponentFlag(4); }},
        {"QuickTimeMusic", [] { return ComponentFlag(5); }},
        {"QuickTimeStreaming", [] { return EngineFlag(tbx::SystemCapabilities().streaming); }},
        {"QuickTimeVR", [] { return EngineFlag(tbx::SystemCapabilities().panorama); }},
        {"MouseH", [] { return static_cast<double>(MouseInPlayerPort().h); }},
        {"MouseV", [] { return static_cast<double>(MouseInPlayerPort().v); }},
        {"GlobalMouseH", [] { return static_cast<double>(GlobalMouse().h); }},
        {"GlobalMouseV", [] { return static_cast<double>(GlobalMouse().v); }},
        {"URLError", [] { return static_cast<double>(URLError); }},
        {"CacheError", [] { return 0.0; }},
        {"FileError", [] { return static_cast<double>(FileError); }},
        {"Ticks", [] { return static_cast<double>(TickCount()); }},
        {"CurrentDateTime", [] { return LocalSecondsNow(); }},
        {"LastUserTime",
         [] {
             // A span in ticks since the last activity, not a time of day.
             return static_cast<double>(static_cast<std::uint32_t>(TickCount()) - ThePlayerState.lastActivityTick);
         }},
        {"QTVersion",
         [] {
             // Starts at 0 so that a query that leaves it untouched gives version 0; the outcome
             // of the query goes to LastOSError.
             std::int32_t response = 0;
             LastOSError = tbx::CurrentMediaProvider().Gestalt(tbx::gestaltQuickTimeVersion, &response);
             return VersionAsScriptNumber(response);
         }},
        {"True", [] { return 1.0; }},
        {"False", [] { return 0.0; }},
        {"MasterVolume", [] { return 0.0; }},
    };
    return rules;
}

// Goes from the object's record to its media id, from there to the index in the media list, and so
// to the name. The found flag tells an object without media from a media whose name is empty.
std::string MediaNameOfObject(std::int32_t objectIndex, bool& found) {
    found = false;
    if (objectIndex < 0 || objectIndex > TheScenario.LastObjectIndex) return {};
    const std::int16_t media = LookupMediaIndex(ObjectListAt(static_cast<std::int16_t>(objectIndex)).MediaId());
    if (media < 0) return {};
    found = true;
    return MediaListAt(media).Name();
}

std::string ScenarioFolder() {
    tbx::FSSpec scenario;
    const tbx::OSErr err = MakeFSSpecFromPath(TheScenario.FilePath, scenario);
    std::string folder;
    // A scenario file that is not there still has a folder, so fnfErr is let through. Other errors
    // give an empty string.
    if (err == tbx::noErr || err == tbx::fnfErr) GetScenarioFolderPath(scenario, folder);
    return folder;
}

std::string CurrentObjectName() {
    const std::uint16_t object = CurrentScriptObject();
    // 65535 stands for no running object. It is tested before the cast to sixteen signed bits,
    // which would turn it into -1.
    if (object == 65535 || static_cast<std::int32_t>(object) > TheScenario.LastObjectIndex) return {};
    return ObjectListAt(static_cast<std::int16_t>(object)).Name();
}

using StringRule = std::pair<std::string_view, std::function<std::string(const std::string&)>>;

// Each function gets the text as the script wrote it. Only myself uses it, handing it back with
// its own letter case; the others ignore it.
const std::vector<StringRule>& StringRules() {
    static const std::vector<StringRule> rules = {
        {"ScreenName",
         [](const std::string&) {
             const std::int16_t screen = ThePlayerState.currentScreen;
             // With no valid current screen the value is empty, yet the name still counts as
             // recognised and the caller gets true.
             return screen >= 0 && screen <= TheScenario.LastScreenIndex ? ScreenListAt(screen).Name() : std::string();
         }},
        {"myself", [](const std::string& text) { return text; }},
        {"SystemVersion", [](const std::string&) { return std::string("Windows"); }},
        {"FolderName",
         [](const std::string&) {
             // The folder a script sees is the current sequence, not a folder on disk.
             const std::int16_t sequence = ThePlayerState.currentSequence;
             return sequence >= 0 && sequence <= TheScenario.LastSequenceIndex ? SequenceListAt(sequence).Name()
                                                                               : std::string();
         }},
        {"TheHyperText", [](const std::string&) { return CurrentHyperText; }},
        {"TheMessage", [](const std::string&) { return LastEventName; }},
        {"MyMessage", [](const std::string&) { return CurrentScriptContext().runner.eventName; }},
        {"SystemRootName",
         [](const std::string&) {
             std::string path;
             GetSystemFolderPath(path);
             return path;
         }},
        {"PlayerRootName", [](const std::string&) { return ScenarioFolder(); }},
        {"ScenarioRootPath", [](const std::string&) { return ScenarioFolder(); }},
        {"PlayerRootPath",
         [](const std::string&) {
             tbx::FSSpec spec;
             std::string path;
             GetProgramFolder(spec, path);
             return path;
         }},
        {"UserRootPath",
         [](const std::string&) {
             std::string path;
             GetUserDocumentsPath(path);
             return path;
         }},
        {"SystemRootURL",
         [](const std::string&) {
             std::string path, url;
             GetSystemFolderPath(path);
             PathToFileURL(path, url);
             return url;
         }},
        {"PlayerRootURL",
         [](const std::string&) {
             std::string url;
             PathToFileURL(ScenarioFolder(), url);
             return url;
         }},
        {"MyCacheName",
         [](const std::string&) {
             const std::uint16_t object = CurrentScriptObject();
             bool found = false;
             // The found flag is not passed on: an object without media gives an empty string, the
             // same as no object at all.
             std::string name = object == 65535 ? std::string() : MediaNameOfObject(object, found);
             return name;
         }},
        {"MyName", [](const std::string&) { return CurrentObjectName(); }},
    };
    return rules;
}

}  // namespace

namespace {

// The lengths and folded first characters of the numeric names: most texts
// tried as a name (a whole expression first) match neither, and
// SameNameAsciiCase needs both to be equal.
struct NumericNameFilter {
    // The first array is indexed by name length, 0 to 63, the second by any byte value.
    std::array<bool, 64> length{};
    std::array<bool, 256> first{};
};

// The name must not be empty; the caller checks that first. The unsigned cast keeps bytes above
// 127 from becoming negative indexes.
unsigned char FoldedFirst(std::string_view name) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool MayBeNumericName(std::string_view name) {
    static const NumericNameFilter filter = [] {
        NumericNameFilter f;
        for (const NumericRule& rule : NumericRules()) {
            f.length[rule.first.size()] = true;
            f.first[FoldedFirst(rule.first)] = true;
        }
        return f;
    }();
    // The order matters: emptiness is ruled out before the first character is read, and the size
    // is bounded before it serves as an index. Length and letter are tested apart, so "Tomato"
    // passes, having the length of MouseH and the first letter of Ticks, and is turned down later
    // by the full comparison.
    return !name.empty() && name.size() < filter.length.size() && filter.length[name.size()] &&
           filter.first[FoldedFirst(name)];
}

}  // namespace

bool MayBeNumericSystemVariable(std::string_view name) { return MayBeNumericName(name); }

// The value is cleared before any test, so a failed call leaves 0 and not an old number. Only the
// rule that matches is run, so names that fail have no effect on LastOSError.
bool NumericSystemVariable(std::string_view name, double& value) {
    value = 0;
    if (!MayBeNumericName(name)) return false;
    for (const NumericRule& rule : NumericRules()) {
        if (!SameNameAsciiCase(rule.first, name)) continue;
        value = rule.second();
        return true;
    }
    return false;
}

// The .MediaName form is tried first. If the object has no media, the text goes on unchanged to
// the table and may still match there.
bool StringSystemVariable(std::string& text) {
    const std::int16_t object = ObjectOfProperty(text);
    if (object >= 0 && EndsWithNoCase(".MediaName", text)) {
        bool found = false;
        std::string name = MediaNameOfObject(object, found);
        if (found) {
            text = std::move(name);
            return true;
        }
    }
    for (const StringRule& rule : StringRules()) {
        if (!SameNameAsciiCase(rule.first, text)) continue;
        text = rule.second(text);
        return true;
    }
    return false;
}

}  // namespace lv6
