// Feeds outside bytes to the scenario database's reader and its queries.
// The input is a columns text and a query, each behind a length byte, then
// the database file itself:
//   [n][n bytes of columns][m][m bytes of query][file bytes...]
// The file is written to a private temporary file and selected; the query
// then runs through the search (when the file was taken) and through
// EvalQuery on whatever table is in memory. Aborts when a refused file
// changed the table, a file stayed open, or an answer breaks its shape;
// the sanitizers catch the rest.
//
//   build-fuzz/fuzz/fuzz-ldb-reader -max_total_time=300 -max_len=4096 corpus/

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/model/file_paths.h"
#include "player/model/scenario.h"
#include "player/script/engine_services.h"
#include "player/script/ldb_database.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_lists.h"
#include "player/script/script_vocabulary.h"
#include "player/toolbox/mac_files.h"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        char name[] = "/tmp/ldb-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// A length byte and that many bytes (fewer at the end of the input).
std::string TakeCounted(const std::uint8_t*& data, std::size_t& size) {
    if (size == 0) return {};
    std::size_t n = data[0];
    ++data, --size;
    if (n > size) n = size;
    std::string text(reinterpret_cast<const char*>(data), n);
    data += n, size -= n;
    return text;
}

struct TableShape {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::string firstCell;
    std::string lastCell;
};

TableShape ShapeNow() {
    TableShape shape{lv6::LdbColumnCount(), lv6::LdbRowCount(), lv6::LdbCellAt(0, 0), lv6::LdbCellAt(1 << 20, 1 << 20)};
    return shape;
}

bool SameShape(const TableShape& a, const TableShape& b) {
    return a.columns == b.columns && a.rows == b.rows && a.firstCell == b.firstCell && a.lastCell == b.lastCell;
}

// Every element a row of the table, texts within a cell's limit, rows
// whole.
void CheckAnswer(std::int32_t list, std::size_t requested) {
    if (list < 0) return;
    const std::int32_t count = lv6::ScriptListCount(list);
    if (count < 0) std::abort();
    if (requested > 0 && count % static_cast<std::int32_t>(requested) != 0) std::abort();
    for (std::int32_t i = 0; i < count; ++i) {
        const lv6::ListElement* element = lv6::ScriptListElementAt(list, i);
        if (element == nullptr) std::abort();
        if (element->rect.top < 0 || element->rect.top >= lv6::LdbRowCount()) std::abort();
        if (element->text.size() > lv6::kLdbCellLength) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int baseOpen = [] {
        lv6::InstallScriptEngine();
        lv6::InitScriptVocabulary();
        lv6::NewScenario(false);
        return tbx::OpenFileCount();
    }();
    lv6::ResetScriptContext();
    lv6::ClearScriptError();

    const std::string columns = TakeCounted(data, size);
    const std::string query = TakeCounted(data, size);
    WriteFile(data, size);

    const TableShape before = ShapeNow();
    tbx::FSSpec spec;
    lv6::MakeFSSpecFromPath(FilePath(), spec);
    const tbx::OSErr err = lv6::SelectDatabaseFile(spec);
    if (err != 0) {
        if (lv6::DatabaseSelected() || !SameShape(before, ShapeNow())) std::abort();
    } else if (!lv6::DatabaseSelected()) {
        std::abort();
    }
    if (lv6::LdbColumnCount() > lv6::kLdbMaxCount || lv6::LdbRowCount() > lv6::kLdbMaxCount) std::abort();
    if (tbx::OpenFileCount() != baseOpen + (lv6::DatabaseSelected() ? 1 : 0)) std::abort();

    if (lv6::DatabaseSelected()) {
        const std::int32_t list = lv6::SearchDatabase(columns, query);
        CheckAnswer(list, 0);
    }
    std::vector<std::int32_t> requested;
    for (std::int32_t c = 0; c < lv6::LdbColumnCount() && c < 3; ++c) requested.push_back(c);
    CheckAnswer(lv6::EvalQuery(query, requested), requested.size());

    lv6::DeleteScriptLists();
    // Every few inputs start from an empty table again, so a refused
    // file is also tried with nothing to keep.
    if (size % 7 == 0) lv6::ResetLdbDatabase();
    else lv6::CloseDatabaseFile();
    return 0;
}
