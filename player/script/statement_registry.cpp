/*
 * Keeps the table from command code to the function that runs the statement, and hands a line's
 * argument text to the right one. The table fills itself on first use: the built-in bodies go in
 * before any registration or lookup, so a later registration for the same code replaces them.
 * RegisterEngineStatements discards the table and builds it again, built-ins first and then the
 * statement groups. Codes that do nothing get an explicit empty body, because an unfilled slot
 * raises an error when it is run.
 */
#include "player/script/statement_registry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "player/model/seams.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/script/blocks.h"
#include "player/script/system_statements.h"
#include "player/script/message_statements.h"
#include "player/script/media_statements.h"
#include "player/script/media_file_statements.h"
#include "player/script/media_control_statements.h"
#include "player/script/launch_statements.h"
#include "player/script/file_statements.h"
#include "player/script/database_statements.h"
#include "player/script/capture_statements.h"
#include "player/script/command_args.h"
#include "player/script/expressions.h"
#include "player/script/image_statements.h"
#include "player/script/layer_statements.h"
#include "player/script/move_statements.h"
#include "player/script/object_creation.h"
#include "player/script/object_statements.h"
#include "player/script/object_tests.h"
#include "player/script/pen_statements.h"
#include "player/script/script_errors.h"
#include "player/script/script_lists.h"
#include "player/script/screen_statements.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/sound_statements.h"
#include "player/script/string_statements.h"
#include "player/script/text_statements.h"
#include "player/script/variables.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

constexpr std::int16_t kHighestCode = kCommandKeywordCount;

struct Registry {
    // Indexed by the code itself, hence the extra element: slot 0 exists but is never filled.
    std::array<StatementBody, kHighestCode + 1> bodies;
    bool filled = false;
};

// Built on the first call, so registration does not depend on the order in which sources
// initialise their globals.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Still a callable body: HasStatementBody is true for its codes and running them raises no error.
void NoBody(std::string&) {}

void BeepBody(std::string&) { tbx::User().Beep(); }

void ExitBody(std::string&) { StopScriptLines(); }

// A Case line is only a jump target of its Switch.
void CaseBody(std::string&) { SetScriptError(11); }

// Sets a flag instead of quitting here, so the statement returns normally; the controls and
// windows are destroyed at once.
void ClosePlayerBody(std::string&) {
    QuitRequested = 1;
    Services().DestroyTextControls();
    Services().DestroyHtmlObjectWindows();
}

// The system restart and shutdown are for the player only; while authoring
// their lines do nothing. Their bodies come with the system commands.
void SystemStopBody(std::string&) {
    // Stands in at 201 and 202 only until RegisterSystemStatements puts its own bodies there.
    if (PlayerMode != 0 && PlayerMode != 2) SetScriptError(kStatementNotAvailable);
}

void SetFloatPrecisionBody(std::string& arguments) {
    if (SplitArguments(arguments) != 1) {
        SetScriptError(2);
        return;
    }
    // Truncated towards zero, then clamped before the cast so that the value fits: 3.9 gives 3,
    // -2.5 gives 0 and 40 gives 15.
    const double value = std::trunc(EvalNumericExpr(ArgumentSlot(0)));
    // Not-a-number counts as 0: it has no place in the clamp.
    DecimalCount = std::isnan(value) ? 0 : static_cast<std::int16_t>(std::clamp(value, 0.0, 15.0));
}

// Codes whose lines run nothing of their own: block targets, section lines
// and statements of other platforms.
constexpr std::int16_t kNoBodyCodes[] = {3,   24,  43,  86,  87,  90,  91,  123, 124, 125, 126, 127, 128,
                                         129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
                                         142, 161, 162, 176, 195, 196, 206, 207, 208};

void RegisterBuiltIns(Registry& registry) {
    // Marks the table as built, so that FilledRegistry does not run this again over bodies
    // registered since.
    registry.filled = true;
    for (std::int16_t code : kNoBodyCodes) registry.bodies[code] = NoBody;
    registry.bodies[59] = BeepBody;
    registry.bodies[60] = ExitBody;
    registry.bodies[178] = CaseBody;
    registry.bodies[197] = ClosePlayerBody;
    registry.bodies[201] = SystemStopBody;
    registry.bodies[202] = SystemStopBody;
    registry.bodies[228] = SetFloatPrecisionBody;
    registry.bodies[180] = [](std::string& arguments) { Dim(arguments); };
    registry.bodies[227] = [](std::string& arguments) { GlobalDim(arguments); };
}

// Lookups come through here as well as registrations, so a statement run before anything was
// registered still finds the built-ins.
Registry& FilledRegistry() {
    Registry& registry = TheRegistry();
    if (!registry.filled) RegisterBuiltIns(registry);
    return registry;
}

}  // namespace

void RegisterStatement(std::int16_t code, StatementBody body) {
    if (code < 1 || code > kHighestCode) return;
    FilledRegistry().bodies[code] = std::move(body);
}

void RegisterNoBodyStatement(std::int16_t code) { RegisterStatement(code, NoBody); }

bool HasStatementBody(std::int16_t code) {
    // The range is tested first, as the code indexes the array directly.
    return code >= 1 && code <= kHighestCode && static_cast<bool>(FilledRegistry().bodies[code]);
}

void RunStatementBody(std::int16_t code, std::string& arguments) {
    if (code >= 1 && code <= kHighestCode) {
        // The body runs in place, by reference to its slot, so it must not register a new body for
        // its own code while it runs.
        if (const StatementBody& body = FilledRegistry().bodies[code]) {
            body(arguments);
            return;
        }
    }
    SetScriptError(kStatementNotAvailable);
}

void RegisterEngineStatements() {
    Registry& registry = TheRegistry();
    // Drops every body, including those registered from elsewhere, and the filled mark with them.
    registry = Registry{};
    // Has to come before the groups: codes 201 and 202 are set both here and in
    // RegisterSystemStatements, and the last one set wins.
    RegisterBuiltIns(registry);
    RegisterBlockStatements();
    RegisterCommandStatements();
    RegisterListStatements();
    RegisterSoundStatements();
    RegisterObjectStatements();
    RegisterMoveStatements();
    RegisterObjectTestStatements();
    RegisterScreenStatements();
    RegisterObjectCreationStatements();
    RegisterLayerStatements();
    RegisterTextStatements();
    RegisterStringStatements();
    RegisterPenStatements();
    RegisterImageStatements();
    RegisterCaptureStatements();
    RegisterMediaControlStatements();
    RegisterMediaStatements();
    RegisterMediaFileStatements();
    RegisterMessageStatements();
    RegisterDatabaseStatements();
    RegisterFileStatements();
    RegisterLaunchStatements();
    RegisterSystemStatements();
}

}  // namespace lv6
