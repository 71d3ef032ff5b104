// A 32767-row, 4-column scenario database (about 2 MB) selected and
// searched, against SQLite loading the same rows into an in-memory table
// and running the same selections, in the same run. Every search asks for
// the four columns and both sides gather the answer's texts. The numeric
// inequalities of the database's queries compare the value with the cell,
// so "Score > 900" selects the scores below 900. SQLite runs twice: the
// score as a REAL column (written back as text for each answer), and as a
// TEXT column cast for the comparison; each goal is held against the
// faster of the two.
//
//   bench-ldb-search [rounds]

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "goal.h"
#include "player/model/file_paths.h"
#include "player/model/scenario.h"
#include "player/script/ldb_database.h"
#include "player/script/script_context.h"
#include "player/script/script_lists.h"
#include "player/script/script_vocabulary.h"
#include "support/player/ldb_writer.h"
#include "timing.h"

namespace {

// The largest signed 16-bit value. MakeRows numbers the rows from 0, so ids run from 0 to 32766.
constexpr int kRows = 32767;
// Asks a search for the four columns, each name closed by a semicolon. LdbSelect divides the
// answer's length by 4, so the two must change together.
constexpr const char* kColumns = "Id;Name;Score;City;";

// One row as both sides receive it: MakeFile writes it to the database file and LoadSqlite inserts
// it into the table.
struct Row {
    std::int64_t id;
    std::string name;
    double score;
    std::string city;
};

// The rows depend on k alone, so every run measures the same data and the answers' row counts can
// be compared.
std::vector<Row> MakeRows() {
    std::vector<Row> rows;
    rows.reserve(kRows);
    char text[64];
    for (int k = 0; k < kRows; ++k) {
        Row row;
        row.id = k;
        std::snprintf(text, sizeof text, "name of row %05d", k);
        row.name = text;
        // Spreads the scores over 0.0 to 999.9 without order: row 1 gets 791.9, row 2 gets 583.8
        // (15838 modulo 10000 is 5838). As 7919 shares no factor with 10000, any 10000 consecutive
        // rows take each score once. The largest product, about 259 million, fits in an int.
        row.score = ((k * 7919) % 10000) / 10.0;
        std::snprintf(text, sizeof text, "city number %02d of the map", k % 37);
        row.city = text;
        rows.push_back(std::move(row));
    }
    return rows;
}

// One decimal loses nothing, as the scores are tenths. The database file and SQLite's TEXT column
// both get their score from here, so they hold the same text.
std::string ScoreText(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", score);
    return text;
}

// Each row's cells follow the order of the columns declared here, as text, numbers included.
lv6test::LdbFile MakeFile(const std::vector<Row>& rows) {
    lv6test::LdbFile file;
    file.columns = {{"Id", 1}, {"Name", 2}, {"Score", 3}, {"City", 4}};
    file.rows.reserve(rows.size());
    for (const Row& row : rows)
        file.rows.push_back({std::to_string(row.id), row.name, ScoreText(row.score), row.city});
    return file;
}

// Accepts the three codes that mean success, since a finished insert returns SQLITE_DONE rather
// than SQLITE_OK. Anything else ends the benchmark with SQLite's message.
void Check(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// Returns an open in-memory database, which the caller must close.
sqlite3* LoadSqlite(const std::vector<Row>& rows, bool scoreAsText) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(":memory:", &db), db, "open");
    const char* create = scoreAsText ? "CREATE TABLE t(id INTEGER, name TEXT, score TEXT, city TEXT)"
                                     : "CREATE TABLE t(id INTEGER, name TEXT, score REAL, city TEXT)";
    Check(sqlite3_exec(db, create, nullptr, nullptr, nullptr), db, "create");
    // One transaction around all the inserts; without it SQLite would commit after each row and
    // the load would measure mostly that.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db, "prepare");
    for (const Row& row : rows) {
        sqlite3_bind_int64(insert, 1, row.id);
        // SQLITE_STATIC makes SQLite read the string in place, which holds because `rows` outlives
        // the statement.
        sqlite3_bind_text(insert, 2, row.name.data(), static_cast<int>(row.name.size()), SQLITE_STATIC);
        const std::string score = ScoreText(row.score);
        // The score's text dies at the end of this iteration, so SQLite is told to take its own
        // copy.
        if (scoreAsText) sqlite3_bind_text(insert, 3, score.data(), static_cast<int>(score.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_double(insert, 3, row.score);
        sqlite3_bind_text(insert, 4, row.city.data(), static_cast<int>(row.city.size()), SQLITE_STATIC);
        Check(sqlite3_step(insert), db, "insert");
        // A statement that has run must be reset before its parameters can be bound again for the
        // next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    return db;
}

// The answer's texts, row after row.
std::size_t SqliteSelect(sqlite3* db, const std::string& where) {
    // An empty condition selects the whole table, the counterpart of the "*" query.
    const std::string sql = "SELECT id, name, score, city FROM t" + (where.empty() ? "" : " WHERE " + where);
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db, "select");
    std::vector<std::string> texts;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // SQLite converts the id and a REAL score to text here. Its pointer lasts only until the
        // next step, so each text is copied into the vector.
        for (int c = 0; c < 4; ++c) texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
    }
    sqlite3_finalize(select);
    return texts.size() / 4;
}

// Runs one search and returns its number of rows. The answer is a flat list with one item per
// cell, hence the division by 4; a negative list number means the query was refused.
std::size_t LdbSelect(const std::string& query) {
    const std::int32_t list = lv6::SearchDatabase(kColumns, query);
    if (list < 0) {
        std::fprintf(stderr, "query refused: %s\n", query.c_str());
        std::exit(1);
    }
    const std::size_t rows = static_cast<std::size_t>(lv6::ScriptListCount(list)) / 4;
    // Released inside the timed call, so lists don't pile up from round to round.
    lv6::DestroyScriptList(list);
    return rows;
}

// Times `rounds` calls of f, which must be at least 1, and returns the middle time in
// milliseconds. With an even number it takes the upper of the two middle ones: the third smallest
// of 4. `rows` keeps the last round's count.
double Median(const char* what, int rounds, const std::function<std::size_t()>& f, std::size_t& rows) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = bench_timing::Clock::now();
        rows = f();
        ms.push_back(bench_timing::Ms(t0));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-34s p50 %8.3f ms  min %8.3f ms  (%zu rows)\n", what, ms[ms.size() / 2], ms.front(), rows);
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // At least one round, even when the argument is not a number: Median needs a time to return,
    // and the loads must run once to leave their databases open for the searches.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    lv6::ResetScenarioState();
    lv6::NewScenario(false);
    lv6::InitScriptVocabulary();
    lv6::ResetScriptContext();

    const std::vector<Row> rows = MakeRows();
    char path[] = "/tmp/bench-ldb-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    // Only the unique name is needed; the file is written again through its path.
    close(fd);
    const lv6test::LdbFile file = MakeFile(rows);
    if (!file.WriteTo(path)) return 1;
    const std::size_t bytes = file.Bytes().size();
    std::printf("database: %d rows, 4 columns, %zu bytes; %d rounds\n", kRows, bytes, rounds);

    tbx::FSSpec spec;
    lv6::MakeFSSpecFromPath(path, spec);
    std::size_t count = 0;
    const double select = Median("select (open and read)", rounds, [&] {
        // Each round selects the same file again, and the last selection is the one the searches
        // below run on.
        if (lv6::SelectDatabaseFile(spec) != 0) std::exit(1);
        return static_cast<std::size_t>(lv6::LdbRowCount());
    }, count);
    sqlite3* kept = nullptr;
    const double loadReal = Median("SQLite load, score REAL", rounds, [&] {
        // Closes the previous round's database, so that only the last one stays open, for the
        // searches.
        if (kept != nullptr) sqlite3_close(kept);
        kept = LoadSqlite(rows, false);
        return rows.size();
    }, count);
    sqlite3* keptText = nullptr;
    const double loadText = Median("SQLite load, score TEXT", rounds, [&] {
        if (keptText != nullptr) sqlite3_close(keptText);
        keptText = LoadSqlite(rows, true);
        return rows.size();
    }, count);
    const double load = std::min(loadReal, loadText);

    // One selection written three ways: for the database, for the REAL table and for the TEXT
    // table. The inequalities turn round between the first and the others. Row 4000 (score 600.0)
    // meets both conditions, while row 1 (score 791.9) meets only the score's, so OR takes it and
    // AND does not.
    struct Search {
        const char* label;
        const char* query;
        const char* where;
        // Without the cast SQLite would compare the scores as text, where "99.5" comes after "900"
        // and would be left out.
        const char* whereText;
    } searches[] = {
        {"*", "*", "", ""},
        {"one comparison", "Score > 900", "score < 900", "CAST(score AS REAL) < 900"},
        {"AND of two", "Score > 900 && Id < 3000", "score < 900 AND id > 3000",
         "CAST(score AS REAL) < 900 AND id > 3000"},
        {"OR of two", "Score > 900 || Id < 3000", "score < 900 OR id > 3000",
         "CAST(score AS REAL) < 900 OR id > 3000"},
    };
    std::printf("select / load: %.2f\n", select / load);
    bench_goal::Report(select <= 2 * load, "select at most 2 times SQLite's load (%.2f)", select / load);
    for (const Search& s : searches) {
        std::printf("search %s\n", s.label);
        std::size_t ours = 0;
        std::size_t theirs = 0;
        std::size_t theirsText = 0;
        const double a = Median("ldb_search", rounds, [&] { return LdbSelect(s.query); }, ours);
        const double real = Median("SQLite, score REAL", rounds, [&] { return SqliteSelect(kept, s.where); }, theirs);
        const double text =
            Median("SQLite, score TEXT", rounds, [&] { return SqliteSelect(keptText, s.whereText); }, theirsText);
        // Times are compared only if the three sides found the same number of rows; the texts
        // themselves are not compared.
        if (ours != theirs || ours != theirsText) {
            std::fprintf(stderr, "the answers differ: %zu, %zu and %zu rows\n", ours, theirs, theirsText);
            return 1;
        }
        const double b = std::min(real, text);
        std::printf("  ratio %.2f\n", a / b);
        bench_goal::Report(a <= 3 * b, "search %s at most 3 times SQLite's (%.2f)", s.label, a / b);
    }
    sqlite3_close(kept);
    sqlite3_close(keptText);
    lv6::ResetLdbDatabase();
    unlink(path);
    return 0;
}
