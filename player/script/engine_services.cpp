/*
 * Connects the runtime's service interface to the script engine by forwarding its calls to the
 * engine's free functions. Installing registers the statements, publishes one shared service
 * object and sets the hook that lets window messages through. Uninstalling withdraws the object
 * and the hook.
 */
#include "player/script/engine_services.h"

#include "player/script/expressions.h"
#include "player/script/file_statements.h"
#include "player/script/ldb_database.h"
#include "player/script/message_statements.h"
#include "player/script/system_statements.h"
#include "player/script/text_tables.h"
#include "player/script/script_lists.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

namespace {

// The runtime is handed this object's address, so it has static storage and outlives every install
// and uninstall.
ScriptRuntimeServices g_scriptRuntimeServices;

}  // namespace

std::int16_t ScriptRuntimeServices::RunScript(std::uint16_t scriptId, std::int16_t commandIndex,
                                              std::int16_t objectIndex, std::int16_t eventKind,
                                              std::string_view eventName) {
    // The lv6:: prefix is required here and in the methods of the same name below: unqualified,
    // the name would find the member itself and recurse without end.
    return lv6::RunScript(scriptId, commandIndex, objectIndex, eventKind, eventName);
}

void ScriptRuntimeServices::ExecuteStatement(std::string_view statement) { ExecuteReceivedStatement(statement); }

void ScriptRuntimeServices::StopScriptLines() { lv6::StopScriptLines(); }

void ScriptRuntimeServices::InitScriptVocabulary() { lv6::InitScriptVocabulary(); }

void ScriptRuntimeServices::ClearArrayTable() { lv6::ClearArrayTable(); }

void ScriptRuntimeServices::DeleteScriptLists() { lv6::DeleteScriptLists(); }
void ScriptRuntimeServices::ResetScriptRunState() {
    lv6::CloseScriptFiles();
    lv6::ResetTextTables();
    lv6::ResetSystemStatements();
    lv6::ResetMessageStatements();
    lv6::ResetLdbDatabase();
}

void ScriptRuntimeServices::ClearListIdTable() { lv6::ClearListIdTable(); }

std::string ScriptRuntimeServices::GetVocabularyString(std::int16_t list, std::int16_t entry) {
    std::string text;
    // The free function takes the entry before the list, the reverse of this method. Both are
    // 16-bit integers, so the compiler would not notice a swap.
    return lv6::GetVocabularyString(entry, list, text);
}

std::string ScriptRuntimeServices::EvalStringExpr(std::string_view text) { return lv6::EvalStringExpr(text); }

double ScriptRuntimeServices::EvalNumericExpr(std::string_view text) {
    // The evaluator rewrites its argument while preparing it, so it gets a private copy of the
    // read-only view.
    std::string expression(text);
    return lv6::EvalNumericExpr(expression);
}

void InstallScriptEngine() {
    RegisterEngineStatements();
    SetRuntimeServices(&g_scriptRuntimeServices);
    // Between two statements the host's windows get one waiting message,
    // so a long script leaves the player answering.
    LetOneMessageThroughHook() = [] {
        tbx::MSG message;
        // A single test rather than a loop, so a steady stream of messages cannot hold up the
        // script.
        if (tbx::PeekHostMessage(&message, true)) tbx::DispatchHostMessage(message);
    };
}

// The statements registered at install are not removed here.
void UninstallScriptEngine() {
    SetRuntimeServices(nullptr);
    LetOneMessageThroughHook() = nullptr;
}

}  // namespace lv6
