#pragma once
// The script engine in the runtime's services: running a
// script command, a statement sent by another player, stopping the running
// script, the vocabulary filled at run start, the array table emptied at
// run stop, the script lists deleted at run start and stop.

#include "player/runtime/runtime_services.h"

namespace lv6 {

// Whatever else the program installs as its runtime services derives from
// this one so the engine stays in place.
class ScriptRuntimeServices : public RuntimeServices {
public:
    std::int16_t RunScript(std::uint16_t scriptId, std::int16_t commandIndex, std::int16_t objectIndex,
                           std::int16_t eventKind, std::string_view eventName) override;
    void ExecuteStatement(std::string_view statement) override;
    void StopScriptLines() override;
    void InitScriptVocabulary() override;
    void ClearArrayTable() override;
    void DeleteScriptLists() override;
    void ResetScriptRunState() override;
    void ClearListIdTable() override;
    std::string GetVocabularyString(std::int16_t list, std::int16_t entry) override;
    std::string EvalStringExpr(std::string_view text) override;
    double EvalNumericExpr(std::string_view text) override;
};

// The model's script seam needs nothing of its own: its defaults are the
// definition lines, cut by the runner's cutter.

// Installs the runtime services (and the engine's statements) and lets
// one waiting window message through between statements;
// UninstallScriptEngine puts the defaults back.
void InstallScriptEngine();
void UninstallScriptEngine();

}  // namespace lv6
