#include "player/model/seams.h"

#include <cstdint>

#include "player/model/memory_stream.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace {

SceneRuntimeServices g_defaultRuntime;
PlayerShellServices g_defaultShell;
ScriptEngineServices g_defaultScript;
AuthoringServices g_defaultAuthoring;
ModelListServices g_defaultLists;

SceneRuntimeServices* g_runtime = &g_defaultRuntime;
PlayerShellServices* g_shell = &g_defaultShell;
ScriptEngineServices* g_script = &g_defaultScript;
AuthoringServices* g_authoring = &g_defaultAuthoring;
ModelListServices* g_lists = &g_defaultLists;

tbx::OSErr ReadAll(std::int16_t refNum, void* buffer, std::int32_t count) {
    std::int32_t n = count;
    const tbx::OSErr err = tbx::FSRead(refNum, &n, buffer);
    if (err != tbx::noErr) return err;
    return n == count ? tbx::noErr : tbx::eofErr;
}

}  // namespace

SceneRuntimeServices& SceneRuntime() { return *g_runtime; }
PlayerShellServices& PlayerShell() { return *g_shell; }
ScriptEngineServices& ScriptEngine() { return *g_script; }
AuthoringServices& Authoring() { return *g_authoring; }
ModelListServices& ModelLists() { return *g_lists; }

void SetSceneRuntime(SceneRuntimeServices* services) { g_runtime = services ? services : &g_defaultRuntime; }
void SetPlayerShell(PlayerShellServices* services) { g_shell = services ? services : &g_defaultShell; }
void SetScriptEngine(ScriptEngineServices* services) { g_script = services ? services : &g_defaultScript; }
void SetAuthoring(AuthoringServices* services) { g_authoring = services ? services : &g_defaultAuthoring; }
void SetModelLists(ModelListServices* services) { g_lists = services ? services : &g_defaultLists; }

bool PlayerShellServices::ReadWindowSkinFromStream(MemoryStream& stream, std::int16_t /*byteOrderFlag*/) {
    std::uint8_t flags[2];
    if (ReadMemoryStream(stream, 2, flags) != 0) return false;
    if (flags[1] == 0) return true;
    std::uint8_t skin[9];
    return ReadMemoryStream(stream, 9, skin) == 0;
}

tbx::OSErr PlayerShellServices::ReadWindowSkinSettings(std::int16_t refNum, std::int16_t /*byteOrderFlag*/) {
    std::uint8_t flags[2];
    const tbx::OSErr err = ReadAll(refNum, flags, 2);
    if (err != tbx::noErr || flags[1] == 0) return err;
    std::uint8_t skin[9];
    return ReadAll(refNum, skin, 9);
}

void ScriptEngineServices::TrimWhiteSpace(std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; };
    std::size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && blank(text[last - 1])) --last;
    text = text.substr(first, last - first);
}

tbx::OSErr AuthoringServices::ReadGuides(std::int16_t refNum, std::int16_t /*byteOrderFlag*/) {
    std::uint8_t guides[404];
    return ReadAll(refNum, guides, 404);
}

}  // namespace lv6
