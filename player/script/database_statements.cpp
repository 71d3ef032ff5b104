/*
 * Gives a script four statements for working with a database: two that select one, one that closes
 * it and one that reads a cell from a list of results. Registration ties each numeric code to a
 * handler that receives the statement's argument text. Both select statements share one routine,
 * which turns a path or a media into a file spec before handing it on. The cell reader treats a
 * flat script list as rows of equal width and copies one element into a variable.
 */
#include "player/script/database_statements.h"

#include <cstdint>
#include <string>

#include "player/model/file_paths.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/runtime/media_loading.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/ldb_database.h"
#include "player/script/script_lists.h"
#include "player/script/statement_registry.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace database_statements_impl {
namespace {

constexpr std::int16_t kCloseDbCode = 224;
constexpr std::int16_t kGetLineElementCode = 255;
constexpr std::int16_t kSelectDbCode = 266;
constexpr std::int16_t kSelectMediaDbCode = 267;

constexpr std::uint16_t kNoSuchMedia = 1;
constexpr std::uint16_t kNoSuchVariable = 4;

// The media named as written, else by its string value; false when the
// evaluation failed or none was found (LastErrorCode 1).
bool DatabaseMediaSpec(const CommandArgs& args, tbx::FSSpec& spec) {
    // The raw text is tried first, so a media name written without quotes is found before any
    // expression is evaluated.
    std::int32_t id = LookupMediaIdByName(args.Text(1));
    if (id < 0) {
        std::string name;
        if (!args.String(1, name)) return false;
        id = LookupMediaIdByName(name);
    }
    // The id is narrowed to 16 bits below, so 65535 and anything larger is turned into -1 here
    // instead of wrapping onto another media's id.
    const std::int16_t index = id >= 0 && id < 65535 ? MediaIndexFromId(static_cast<std::uint16_t>(id)) : -1;
    if (index < 0) {
        SetLastErrorCode(kNoSuchMedia);
        return false;
    }
    GetMediaFileSpec(index, spec);
    return true;
}

// Both select statements: a path, or a database media.
void SelectDatabase(std::string& arguments, bool fromMedia) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    tbx::FSSpec spec;
    if (fromMedia) {
        if (!DatabaseMediaSpec(args, spec)) return;
    } else {
        std::string path;
        if (!args.String(1, path)) return;
        MakeFSSpecFromPath(path, spec);
    }
    SelectDatabaseFile(spec);
}

void CloseDb(std::string& arguments) {
    (void)arguments;
    CloseDatabaseFile();
}

void GetLineElement(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(4)) return;
    std::int32_t listId = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;
    if (!args.Truncated(1, listId) || !args.Truncated(2, line) || !args.Truncated(3, column)) return;
    const std::int32_t variable = args.FindVariableArgument(4);
    if (variable < 0) {
        SetLastErrorCode(kNoSuchVariable);
        return;
    }
    // A width of zero or less ends the statement before it is used as a divisor.
    const std::int32_t perRow = LdbElementsPerRow(listId);
    if (perRow <= 0) return;
    const std::int32_t rows = ScriptListCount(listId) / perRow;
    if (line < 0 || line >= rows) return;
    const std::int64_t index = static_cast<std::int64_t>(perRow) * line + column;
    if (index < 0 || index >= ScriptListCount(listId)) return;
    CopyListElement(listId, static_cast<std::int32_t>(index), static_cast<std::int16_t>(variable));
}

}  // namespace
}  // namespace database_statements_impl

using namespace database_statements_impl;

void RegisterDatabaseStatements() {
    RegisterStatement(kSelectDbCode, [](std::string& a) { SelectDatabase(a, false); });
    RegisterStatement(kSelectMediaDbCode, [](std::string& a) { SelectDatabase(a, true); });
    RegisterStatement(kCloseDbCode, CloseDb);
    RegisterStatement(kGetLineElementCode, GetLineElement);
}

}  // namespace lv6
