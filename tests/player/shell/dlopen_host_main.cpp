// A host of the player interface from outside the program: it links the
// toolbox alone, loads liblv6player at run time, checks that the library
// exports the 22 entry points and nothing else (and that the export list
// keeps their table order) and that loading it started the player as the
// program starts, leaving the host's handler of the stop signal alone,
// then drives a whole run in a window port of its own, and
// plays a plain scenario with a window skin and the debug window, reading
// the pixels of the load dialog, the scene and the debug window back.
// Exits 0 when every check holds.

#include <dlfcn.h>
#include <elf.h>
#include <signal.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "player/shell/player_interface.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/qt_backends.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"

namespace {

// The table order, which is the order of the export ordinals.
const std::vector<std::string> kEntryPoints = {
    "C_Event_DebugKeyboard",      "C_Event_DebugMouseDown",   "C_Event_DebugUpdate",    "C_Event_Keyboard",
    "C_Event_MouseDown",          "C_Event_MouseDownRight",   "C_Event_MouseMove",      "C_Event_MouseUp",
    "C_Event_MouseUpRight",       "C_Event_Update",           "C_Player_EasyFileLoading", "C_Player_EasyInitialise",
    "C_Player_EasyPrepare",       "C_Player_EasyTerminate",   "C_Player_Idle",          "C_Player_Initialize",
    "C_Player_MCEvent",           "C_Player_Prepare",         "C_Player_SendMessage",   "C_Player_Terminate",
    "C_Player_TextHideSelection", "C_Player_TextMouseDown",
};

int g_failures = 0;

void Check(bool holds, const std::string& what) {
    if (holds) return;
    ++g_failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}

// The names between "global:" and "local:" of a version script, in order.
std::vector<std::string> VersionScriptGlobals(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> names;
    bool inGlobal = false;
    std::string word;
    while (in >> word) {
        if (word == "global:") {
            inGlobal = true;
        } else if (word == "local:") {
            inGlobal = false;
        } else if (inGlobal) {
            word.erase(std::remove(word.begin(), word.end(), ';'), word.end());
            if (!word.empty()) names.push_back(word);
        }
    }
    return names;
}

// The names a 64-bit ELF shared object defines in its dynamic symbol table.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return names;
    const auto section = [&](std::size_t i) {
        Elf64_Shdr s{};
        const std::size_t at = header.e_shoff + i * header.e_shentsize;
        if (at + sizeof s <= file.size()) std::memcpy(&s, file.data() + at, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym)) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (std::size_t n = 1; n < symbols.sh_size / sizeof(Elf64_Sym); ++n) {
            Elf64_Sym symbol;
            const std::size_t at = symbols.sh_offset + n * sizeof symbol;
            if (at + sizeof symbol > file.size()) break;
            std::memcpy(&symbol, file.data() + at, sizeof symbol);
            const unsigned bind = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            const std::size_t name = strings.sh_offset + symbol.st_name;
            if (name < file.size()) names.emplace_back(file.c_str() + name);
        }
    }
    return names;
}

// Model windows whose pixels are looked at whenever the layer shows them:
// the load dialog of the plain reader is open only while the file is read.
class WatchingHost : public tbx::HostBackend {
public:
    std::function<void(tbx::HWND)> onShow;
    void WindowCreated(tbx::HWND) override {}
    void WindowDestroyed(tbx::HWND) override {}
    void WindowChanged(tbx::HWND) override {}
    void ShowPixels(tbx::HWND window, const tbx::Rect&) override {
        if (onShow) onShow(window);
    }
    void PumpEvents(int) override {}
};

// Pixels within `near` of the colour in the rectangle.
int CountNear(const tbx::PixMap* pixels, const tbx::Rect& r, std::uint32_t rgb, int near = 24) {
    int count = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (lv6test::ColourDistance(tbx::ReadPixel(pixels, h, v), rgb) <= near) ++count;
    return count;
}

// Pixels darker than mid-grey in the rectangle: drawn text on white.
int CountDark(const tbx::PixMap* pixels, const tbx::Rect& r) {
    int count = 0;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) {
            const std::uint32_t p = tbx::ReadPixel(pixels, h, v);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++count;
        }
    return count;
}

// The skinned scene: a disc on the key colour for the skin, a square
// picture object over the disc.
constexpr int kSceneWidth = 240;
constexpr int kSceneHeight = 200;
constexpr std::uint32_t kKeyRgb = 0xFF00FF;
constexpr std::uint32_t kDiscRgb = 0xF08020;
constexpr std::uint32_t kScreenRgb = 0x808080;
constexpr std::uint32_t kSquareRgb = 0x2040D0;
constexpr int kDiscH = 100, kDiscV = 100, kDiscRadius = 90;
constexpr lv6write::TestRect kSquare{80, 40, 120, 80};  // top, left, bottom, right

bool SavePicture(const std::string& path, int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) picture.setPixel(h, v, 0xFF000000u | rgb(h, v));
    return picture.save(QString::fromStdString(path));
}

lv6write::TestMedia PictureMedia(std::uint16_t id, const char* name, const std::string& path, int width, int height) {
    lv6write::TestMedia m;
    m.id = id;
    m.name = name;
    m.kind = 1;
    m.location = "file:///C:" + path + "###";
    m.bounds = {0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    return m;
}

// A plain (unpacked) file as the authoring tool writes it: one screen, the
// skin and the square; its path, empty when the pictures could not be made.
std::string WriteSkinnedPlainScenario(const lv6test::TempDir& dir) {
    const std::string skin = dir / "skin.png";
    const std::string square = dir / "square.png";
    if (!SavePicture(skin, kSceneWidth, kSceneHeight, [](int h, int v) {
            const int dh = h - kDiscH, dv = v - kDiscV;
            return dh * dh + dv * dv <= kDiscRadius * kDiscRadius ? kDiscRgb : kKeyRgb;
        }) ||
        !SavePicture(square, 40, 40, [](int, int) { return kSquareRgb; }))
        return {};
    lv6write::TestScenario s;
    s.header.version = 6005;
    s.header.playerDocument = 1;
    s.header.startScreen = 1;
    s.width = kSceneWidth;
    s.height = kSceneHeight;
    s.depth = 32;
    s.media = {PictureMedia(1, "Skin", skin, kSceneWidth, kSceneHeight), PictureMedia(2, "Square", square, 40, 40)};
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    lv6write::TestObject object;
    object.id = 1;
    object.name = "Carre";
    object.ownerId = 1;
    object.mediaId = 2;
    object.bounds = kSquare;
    object.blend = 0;
    s.objects = {object};
    s.skin.present = true;
    s.skin.enabled = 1;
    s.skin.keyColor = lv6write::WideColor(kKeyRgb);
    s.skin.mediaId = 1;
    const std::string path = dir / "skinned.lv6";
    std::ofstream(path, std::ios::binary) << lv6write::PlainScenarioBytes(s);
    return path;
}

template <typename Function>
Function Entry(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

// The host's own handler of SIGTERM, which the library leaves alone: it
// takes no signal of the process it is loaded in.
void HostStopHandler(int) {}

bool HostStillTakesStops() {
    struct sigaction now {};
    return ::sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler == HostStopHandler;
}

std::string RectText(const tbx::Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

}  // namespace

int main() {
    Check(VersionScriptGlobals(LV6_PLAYER_INTERFACE_MAP) == kEntryPoints,
          "the export list names the entry points in table order: " +
              Join(VersionScriptGlobals(LV6_PLAYER_INTERFACE_MAP)));

    std::vector<std::string> exported = DefinedDynamicSymbols(LV6_PLAYER_LIBRARY);
    std::sort(exported.begin(), exported.end());
    std::vector<std::string> wanted = kEntryPoints;
    std::sort(wanted.begin(), wanted.end());
    Check(exported == wanted, "the library exports exactly the 22 entry points: " + Join(exported));

    struct sigaction hostStop {};
    hostStop.sa_handler = HostStopHandler;
    sigemptyset(&hostStop.sa_mask);
    ::sigaction(SIGTERM, &hostStop, nullptr);
    void* library = dlopen(LV6_PLAYER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "FAILED: dlopen %s: %s\n", LV6_PLAYER_LIBRARY, dlerror());
        return 1;
    }
    Check(HostStillTakesStops(), "loading the library leaves the host's SIGTERM handler");
    for (const std::string& name : kEntryPoints) Check(dlsym(library, name.c_str()) != nullptr, "dlsym " + name);
    // The engine's own functions and values stay inside.
    for (const char* internal : {"_ZN3lv610PlayerIdleEv", "_ZN3lv610PlayerPortE", "_ZN3lv613StartScenarioEsjh"})
        Check(dlsym(library, internal) == nullptr, std::string("not exported: ") + internal);

    const auto easyFileLoading = Entry<decltype(&C_Player_EasyFileLoading)>(library, "C_Player_EasyFileLoading");
    const auto prepare = Entry<decltype(&C_Player_Prepare)>(library, "C_Player_Prepare");
    const auto initialize = Entry<decltype(&C_Player_Initialize)>(library, "C_Player_Initialize");
    const auto idle = Entry<decltype(&C_Player_Idle)>(library, "C_Player_Idle");
    const auto mouseMove = Entry<decltype(&C_Event_MouseMove)>(library, "C_Event_MouseMove");
    const auto sendMessage = Entry<decltype(&C_Player_SendMessage)>(library, "C_Player_SendMessage");
    const auto update = Entry<decltype(&C_Event_Update)>(library, "C_Event_Update");
    const auto terminate = Entry<decltype(&C_Player_Terminate)>(library, "C_Player_Terminate");
    if (g_failures) return 1;

    // Loading the library started the player as the program starts: the
    // real user and dialogs (on the offscreen platform here). The host then
    // puts in what it wants: a scripted user, dialogs that cancel, and
    // model windows it watches.
    Check(&tbx::User() == &tbx::QtUser(), "loading the library installed the real user");
    Check(&tbx::Dialogs() == &tbx::QtDialogs(), "loading the library installed the real dialogs");
    // Left installed until the process ends, so never destroyed.
    WatchingHost& host = *new WatchingHost;
    tbx::SetHostBackend(&host);
    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser(user);
    tbx::ScriptedDialogs dialogs;
    tbx::ScopedDialogBackend installedDialogs(dialogs);
    constexpr std::uint32_t kBlue = 0xFF0000FFu;
    tbx::GrafPort window(tbx::MakeRect(0, 0, 160, 120), true);
    Check(tbx::AttachPortPixels(&window, 32), "the window port has pixels");
    tbx::FillPixMap(window.pixMap, kBlue);
    tbx::GrafPort caller(tbx::MakeRect(0, 0, 8, 8), true);
    tbx::SetPort(&caller);

    // The open dialog cancelled: nothing is loaded, and the run plays the
    // engine's empty scenario.
    Check(easyFileLoading(nullptr, 0, 0) == 0, "EasyFileLoading answers 0");
    Check(dialogs.requests.size() == 1, "EasyFileLoading without a document asks for one");
    tbx::Rect size = tbx::MakeRect(1, 1, 2, 2);
    Check(prepare(nullptr, ".", "Host", "", 0, 0, 0, &size, 0) == 1, "Prepare answers 1");
    Check(size == tbx::Rect{}, "Prepare before a run reports an empty scene: " + RectText(size));
    Check(tbx::GetPort() == &caller, "Prepare puts the caller's port back");

    int nativeWindow = 0;
    const tbx::Rect scene = tbx::MakeRect(0, 0, 160, 120);
    Check(initialize(&window, tbx::GetPortHDC(&window), &nativeWindow, nullptr, nullptr, 0, &scene, 32, nullptr) == 1,
          "Initialize answers 1");
    Check(tbx::GetPort() == &window, "Initialize leaves the player port current");

    tbx::SetPort(&caller);
    lv6::EventRecord nullEvent;
    for (int turn = 0; turn < 5; ++turn) Check(idle(&nullEvent, nullptr) == 1, "Idle goes on");
    user.pointer = tbx::Point{40, 60};
    Check(mouseMove() == 1, "MouseMove answers 1");
    Check(sendMessage("A message from the host") == 1, "SendMessage answers 1");
    Check(idle(&nullEvent, nullptr) == 1, "Idle after the message goes on");

    tbx::FillPixMap(window.pixMap, kBlue);
    const tbx::Rect pixel = tbx::MakeRect(0, 0, 1, 1);
    Check(update(&pixel) == 1, "Update answers 1");
    Check(tbx::ReadPixel(window.pixMap, 150, 110) != kBlue, "Update shows the scene far from its rectangle");
    Check(tbx::GetPort() == &caller, "the entry points put the caller's port back");

    Check(terminate(1, 1) == 1, "Terminate answers 1");
    Check(HostStillTakesStops(), "a run leaves the host's SIGTERM handler");
    Check(prepare(nullptr, ".", "Host", "", 0, 0, 0, &size, 0) == 1, "Prepare again answers 1");
    Check(size == tbx::MakeRect(0, 0, 160, 120), "Prepare reports the previous scene size: " + RectText(size));
    Check(tbx::GetPort() == &caller, "the caller's port is current at the end");

    // A plain scenario with a window skin, played with the debug window.
    lv6test::TempDir dir;
    const std::string plain = WriteSkinnedPlainScenario(dir);
    Check(!plain.empty(), "the scenario's pictures are written");
    tbx::FSSpec spec;
    Check(tbx::FSSpecFromHostPath(plain, spec) == tbx::noErr, "the scenario file is there");

    // The reader's load dialog, looked at each time it is shown: its bar
    // filled and its two lines written.
    int dialogShows = 0, barFill = 0, firstLineInk = 0;
    host.onShow = [&](tbx::HWND shown) {
        if (tbx::HostWindowClassName(shown) != "LV6_LoadProgressDialog") return;
        const tbx::GrafPtr port = tbx::GetNativeWindowPort(shown);
        if (!port || !port->pixMap) return;
        ++dialogShows;
        barFill = std::max(barFill, CountNear(port->pixMap, tbx::MakeRect(11, 36, 289, 50), 0x2244AA, 8));
        firstLineInk = std::max(firstLineInk, CountDark(port->pixMap, tbx::MakeRect(10, 5, 290, 27)));
    };
    Check(easyFileLoading(&spec, 0, 0) == 1, "EasyFileLoading reads the plain scenario");
    host.onShow = nullptr;
    Check(dialogShows > 0, "the load dialog showed while the file was read");
    Check(barFill > 0, "the load dialog's bar filled: " + std::to_string(barFill) + " pixels");
    Check(firstLineInk > 0, "the load dialog named what it read");

    const tbx::Rect document = tbx::MakeRect(0, 0, kSceneWidth, kSceneHeight);
    Check(prepare(nullptr, ".", "Host", "", 0, 1, 1, &size, 0) == 1, "Prepare with the debug window answers 1");
    tbx::GrafPort skinned(document, true);
    tbx::GrafPort debug(tbx::MakeRect(0, 0, 220, 260), true);
    Check(tbx::AttachPortPixels(&skinned, 32) && tbx::AttachPortPixels(&debug, 32), "the host's ports have pixels");
    tbx::FillPixMap(skinned.pixMap, kBlue);
    Check(initialize(&skinned, tbx::GetPortHDC(&skinned), &nativeWindow, nullptr, nullptr, 0, &document, 32, &debug) == 1,
          "Initialize with a debug port answers 1");

    // The skin under the screen where the disc is, the square over it, and
    // the debug window's labels; polled for with a generous deadline.
    struct Look {
        int h, v;
        std::uint32_t rgb;
        const char* what;
    };
    const Look looks[] = {
        {kDiscH + 40, kDiscV + 30, kDiscRgb, "the skin's disc is under the screen"},
        {kDiscH + 20, kDiscV - 60, kDiscRgb, "the skin's disc beside the square"},
        {60, 100, kSquareRgb, "the square is over the skin"},
    };
    const int labelRows[] = {16, 30, 44, 58, 72, 100};
    const auto looksRight = [&](const Look& l) {
        return lv6test::ColourDistance(tbx::ReadPixel(skinned.pixMap, l.h, l.v), l.rgb) <= 8;
    };
    const auto labelWritten = [&](int v) { return CountDark(debug.pixMap, tbx::MakeRect(4, v - 9, 70, v + 2)) > 0; };
    const auto shown = [&] {
        return std::all_of(std::begin(looks), std::end(looks), looksRight) &&
               std::all_of(std::begin(labelRows), std::end(labelRows), labelWritten);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!shown() && std::chrono::steady_clock::now() < deadline) {
        tbx::SetPort(&caller);
        idle(&nullEvent, nullptr);
        update(&document);
    }
    for (const Look& l : looks) {
        char found[16];
        std::snprintf(found, sizeof found, "%06X",
                      static_cast<unsigned>(tbx::ReadPixel(skinned.pixMap, l.h, l.v) & 0xFFFFFF));
        Check(looksRight(l), std::string(l.what) + ": " + found);
    }
    for (const int v : labelRows)
        Check(labelWritten(v), "the debug window's label on the row at " + std::to_string(v) + " is written");
    Check(terminate(1, 1) == 1, "Terminate after the skinned run answers 1");

    if (g_failures) return 1;
    std::puts("liblv6player: 22 entry points, a whole run, a skinned plain scenario with the debug window");
    return 0;
}
