// A host of the player interface from outside the program: it links the
// toolbox alone, loads liblv6player at run time, checks that the library
// exports the 22 entry points and nothing else (and that the export list
// keeps their table order), then drives a whole run in a window port of
// its own. Exits 0 when every check holds.

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "player/shell/player_interface.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"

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

template <typename Function>
Function Entry(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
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

    void* library = dlopen(LV6_PLAYER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "FAILED: dlopen %s: %s\n", LV6_PLAYER_LIBRARY, dlerror());
        return 1;
    }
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

    tbx::ScriptedUser user;
    tbx::ScopedUserBackend installedUser(user);
    constexpr std::uint32_t kBlue = 0xFF0000FFu;
    tbx::GrafPort window(tbx::MakeRect(0, 0, 160, 120), true);
    Check(tbx::AttachPortPixels(&window, 32), "the window port has pixels");
    tbx::FillPixMap(window.pixMap, kBlue);
    tbx::GrafPort caller(tbx::MakeRect(0, 0, 8, 8), true);
    tbx::SetPort(&caller);

    // No scenario reader yet: nothing is loaded, and the run plays the
    // engine's empty scenario.
    Check(easyFileLoading(nullptr, 0, 0) == 0, "EasyFileLoading answers 0");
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
    Check(prepare(nullptr, ".", "Host", "", 0, 0, 0, &size, 0) == 1, "Prepare again answers 1");
    Check(size == tbx::MakeRect(0, 0, 160, 120), "Prepare reports the previous scene size: " + RectText(size));
    Check(tbx::GetPort() == &caller, "the caller's port is current at the end");

    if (g_failures) return 1;
    std::puts("liblv6player: 22 entry points, a whole run");
    return 0;
}
