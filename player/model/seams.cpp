/*
 * Routes the model's calls to the other subsystems through five replaceable service objects. Each
 * has a default instance and a pointer to the one in use; the accessors follow the pointer and the
 * setters change it. The setters take no ownership, so an installed object must outlive its use
 * here or be replaced by null first.
 */
#include "player/model/seams.h"

#include <cstdint>

#include "player/model/define_lines.h"
#include "player/toolbox/mac_files.h"

namespace lv6 {

namespace {

SceneRuntimeServices g_defaultRuntime;
PlayerShellServices g_defaultShell;
ScriptEngineServices g_defaultScript;
AuthoringServices g_defaultAuthoring;
ModelListServices g_defaultLists;

// Never null: they start at the defaults and the setters turn null into the default, so the
// accessors dereference without a check.
SceneRuntimeServices* g_runtime = &g_defaultRuntime;
PlayerShellServices* g_shell = &g_defaultShell;
ScriptEngineServices* g_script = &g_defaultScript;
AuthoringServices* g_authoring = &g_defaultAuthoring;
ModelListServices* g_lists = &g_defaultLists;

tbx::OSErr ReadAll(std::int16_t refNum, void* buffer, std::int32_t count) {
    std::int32_t n = count;
    const tbx::OSErr err = tbx::FSRead(refNum, &n, buffer);
    if (err != tbx::noErr) return err;
    // FSRead puts the number of bytes read into n, so a short read reported without an error still
    // becomes eofErr.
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

// The lv6 qualifier here and below picks the free function; the bare name would find this member
// and call itself.
void ScriptEngineServices::TrimWhiteSpace(std::string& text) { lv6::TrimWhiteSpace(text); }
void ScriptEngineServices::ClearDefineLines() { lv6::ClearDefineLines(); }
void ScriptEngineServices::SplitDefineText(std::string_view text) { lv6::SplitDefineText(text); }
std::int32_t ScriptEngineServices::CountDefineLines() { return lv6::CountDefineLines(); }
std::string ScriptEngineServices::GetDefineLine(std::int32_t n) { return lv6::GetDefineLine(n); }

// Reading the block moves the file on to what follows it. The byte order does not matter, since
// the local buffer is dropped.
tbx::OSErr AuthoringServices::ReadGuides(std::int16_t refNum, std::int16_t /*byteOrderFlag*/) {
    std::uint8_t guides[404];
    return ReadAll(refNum, guides, 404);
}

}  // namespace lv6
