#include "player/script/engine_services.h"

#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"

namespace lv6 {

namespace {

ScriptRuntimeServices g_scriptRuntimeServices;

}  // namespace

std::int16_t ScriptRuntimeServices::RunScript(std::uint16_t scriptId, std::int16_t commandIndex,
                                              std::int16_t objectIndex, std::int16_t eventKind,
                                              std::string_view eventName) {
    return lv6::RunScript(scriptId, commandIndex, objectIndex, eventKind, eventName);
}

void ScriptRuntimeServices::ExecuteStatement(std::string_view statement) { ExecuteReceivedStatement(statement); }

void ScriptRuntimeServices::StopScriptLines() { lv6::StopScriptLines(); }

void ScriptRuntimeServices::InitScriptVocabulary() { lv6::InitScriptVocabulary(); }

void ScriptRuntimeServices::ClearArrayTable() { lv6::ClearArrayTable(); }

void InstallScriptEngine() {
    RegisterEngineStatements();
    SetRuntimeServices(&g_scriptRuntimeServices);
}

void UninstallScriptEngine() {
    SetRuntimeServices(nullptr);
}

}  // namespace lv6
