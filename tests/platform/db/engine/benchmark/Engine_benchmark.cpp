// The Oracle layer against plain SQLite on the same work; prints the ratio of
// each pair at the end (target: at most 1.15; opening a database file at most 2), by CPU time, which a busy machine
// disturbs less than the wall clock. On a shared machine run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and read the
// "_min" ratios.

#include "platform/db/engine/Session.h"
#include "platform/os/Memory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

using platform::db::Binds;
using platform::db::Session;
using platform::text::Variant;

constexpr int kRows = 1000;

// Writes IDs 1 to rows in one transaction. Every seventh NOME is NULL, which gives the NVL of the
// scans something to replace, and i * 1.25 has at most two decimals (1.25, 2.5, 3.75), so VALOR
// needs no rounding here.
void Fill(Session& session, int rows = kRows)
{
    session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2))");
    session.StartTransaction();
    for (int i = 1; i <= rows; ++i)
        session.Execute("INSERT INTO TALVO.ITEM (ID, NOME, VALOR) VALUES (:1, :2, :3)",
                        {{"", i}, {"", i % 7 ? Variant("item " + std::to_string(i)) : Variant::Null()}, {"", i * 1.25}});
    session.Commit();
}

// Plain SQLite on the same connection: the rewritten table, built-in functions, the
// statement prepared once and held (no lookup of its own).
class Plain {
public:
    // The connection is borrowed from a Session, so a Plain is declared after its Session and is
    // destroyed first, finalizing the statement while the connection is still open. The table must
    // exist by now, since preparing resolves its name. SQLite keeps its own copy of the SQL text.
    Plain(sqlite3* db, const char* sql) : db_(db)
    {
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    }
    ~Plain() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement a second time.
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    sqlite3_stmt* Statement() const { return statement_; }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Reads every row into values, as the layer does.
void ReadRows(sqlite3_stmt* statement)
{
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // The type is asked before the value is read, because a conversion by one of the
            // column functions can make a later answer about the type undefined.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(Variant(static_cast<std::int64_t>(sqlite3_column_int64(statement, c))));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(Variant(sqlite3_column_double(statement, c)));
                break;
            case SQLITE_TEXT:
                // SQLite's text pointer lasts only until the next step or reset; the Variant is
                // used up within this statement.
                benchmark::DoNotOptimize(Variant(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
                break;
            default:
                break;
            }
        }
    }
    // Rewinds the held statement so that the next iteration can bind and run it again; SQLite
    // refuses new bindings on a statement that is still part way through.
    sqlite3_reset(statement);
}

void PointSelectLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    int key = 0;
    // The keys cycle through the rows Fill wrote: key 0 asks for ID 1, key 999 for ID 1000 and key
    // 1000 for ID 1 again, so each lookup finds a row. The SQL text and the binds are handed over
    // anew each time, and that cost is part of the measure.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            session.Execute("SELECT NOME FROM TALVO.ITEM WHERE ID = :ID", {{"ID", key++ % kRows + 1}}));
}

void PointSelectPlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    // The layer keeps TALVO.ITEM as one SQLite table whose name contains the dot, hence the double
    // quotes. Filling it through the layer gives both sides the same rows.
    Plain plain(session.Handle(), "SELECT NOME FROM \"TALVO.ITEM\" WHERE ID = ?1");
    int key = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = plain.Statement();
        sqlite3_bind_int(s, 1, key++ % kRows + 1);
        ReadRows(s);
    }
}

// The scan reads state.range(0) rows; its time per row stays the same from 1,000 to 100,000.
void ScanLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session, static_cast<int>(state.range(0)));
    // Execute returns a Result holding all the rows at once, so this time includes building the
    // whole set, unlike the streaming form below.
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Execute(
            "SELECT ID, NVL(NOME, '-') NOME, ROUND(VALOR * 1.1, 2) VALOR, SUBSTR(NOME, 1, 4) PREFIXO FROM TALVO.ITEM"));
    // Counting rows as items makes the report show rows per second, which can be compared between
    // the two table sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same scan handing each row over as it is read, as the plain loop does.
void ScanRowsLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session, static_cast<int>(state.range(0)));
    for (auto _ : state)
        session.ForEachRow(
            "SELECT ID, NVL(NOME, '-') NOME, ROUND(VALOR * 1.1, 2) VALOR, SUBSTR(NOME, 1, 4) PREFIXO FROM TALVO.ITEM", {},
            [](const std::vector<platform::db::Column>&, const std::vector<Variant>& row) {
                benchmark::DoNotOptimize(row.data());
            });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ScanPlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session, static_cast<int>(state.range(0)));
    // IFNULL, round and substr are SQLite's own counterparts of the Oracle functions in the
    // layer's query, so both sides compute the same four columns.
    Plain plain(session.Handle(), "SELECT ID, IFNULL(NOME, '-') NOME, round(VALOR * 1.1, 2) VALOR, "
                                  "substr(NOME, 1, 4) PREFIXO FROM \"TALVO.ITEM\"");
    for (auto _ : state)
        ReadRows(plain.Statement());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10,000 rows into typed columns; the values of VALOR need rounding to the column's scale
// when range(0) is 1 (the plain statement rounds them itself).
void InsertLayer(benchmark::State& state)
{
    // With 0.125 every odd i has a third decimal (1 gives 0.125, 3 gives 0.375) and must be
    // rounded, while even ones fit. With 0.5 no value needs rounding.
    const double step = state.range(0) ? 0.125 : 0.5;
    for (auto _ : state) {
        // A new database for each iteration keeps the table from growing between them. Opening it
        // and creating the table are timed, as they are on the plain side.
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(12,2))");
        session.StartTransaction();
        for (int i = 0; i < 10000; ++i)
            session.Execute("INSERT INTO TALVO.ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)",
                            {{"ID", i}, {"NOME", "nome"}, {"VALOR", i * step}});
        session.Commit();
    }
}

void InsertPlain(benchmark::State& state)
{
    const double step = state.range(0) ? 0.125 : 0.5;
    for (auto _ : state) {
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(12,2))");
        // Prepared inside the loop because each iteration has its own connection, and only after
        // the CREATE TABLE, without which the name would not resolve.
        Plain plain(session.Handle(), state.range(0)
                                          ? "INSERT INTO \"TALVO.ITEM\" (ID, NOME, VALOR) VALUES (?1, ?2, round(?3, 2))"
                                          : "INSERT INTO \"TALVO.ITEM\" (ID, NOME, VALOR) VALUES (?1, ?2, ?3)");
        plain.Exec("BEGIN");
        for (int i = 0; i < 10000; ++i) {
            sqlite3_stmt* s = plain.Statement();
            sqlite3_bind_int(s, 1, i);
            // SQLITE_STATIC tells SQLite not to copy the text, which holds because a string
            // literal outlives the statement.
            sqlite3_bind_text(s, 2, "nome", 4, SQLITE_STATIC);
            sqlite3_bind_double(s, 3, i * step);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plain.Exec("COMMIT");
    }
}

void BlockLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    // The loop bound 1000 is written out in the block and matches the default kRows of Fill, so
    // each update finds its row; the two must change together. VALOR grows by 1 per iteration,
    // which adds no decimals.
    for (auto _ : state)
        session.Execute("BEGIN\n"
                        "  FOR i IN 1 .. 1000 LOOP\n"
                        "    UPDATE TALVO.ITEM SET VALOR = VALOR + 1 WHERE ID = i;\n"
                        "  END LOOP;\n"
                        "END;");
}

void BlockPlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    Plain plain(session.Handle(), "UPDATE \"TALVO.ITEM\" SET VALOR = VALOR + 1 WHERE ID = ?1");
    for (auto _ : state) {
        // One transaction around the thousand updates, so that the plain side does not pay for a
        // commit per row.
        plain.Exec("BEGIN");
        for (int i = 1; i <= 1000; ++i) {
            sqlite3_stmt* s = plain.Statement();
            sqlite3_bind_int(s, 1, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plain.Exec("COMMIT");
    }
}

// 10,000 updates by key in one transaction, the values bound (range(0) 0) or computed from the
// row (range(0) 1), both needing the column's rounding.
void KeyedUpdateLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session, 10000);
    // In the computed form VALOR carries over from one iteration to the next: row 1 starts at
    // 1.25, adds 0.125 and is rounded from 1.375 to 1.38. The number of rows stays the same, so
    // later iterations do the same amount of work.
    const char* sql = state.range(0) ? "UPDATE TALVO.ITEM SET VALOR = VALOR + :V, NOME = :NOME WHERE ID = :ID"
                                     : "UPDATE TALVO.ITEM SET VALOR = :V, NOME = :NOME WHERE ID = :ID";
    for (auto _ : state) {
        session.StartTransaction();
        for (int i = 1; i <= 10000; ++i)
            session.Execute(sql, {{"V", i * 0.125}, {"NOME", "nome"}, {"ID", i}});
        session.Commit();
    }
}

void KeyedUpdatePlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session, 10000);
    // Here the rounding that the layer does for the column is spelled out in the SQL. The
    // parameters are numbered in the order V, NOME, ID, which the binds below follow.
    Plain plain(session.Handle(), state.range(0)
                                      ? "UPDATE \"TALVO.ITEM\" SET VALOR = round(VALOR + ?1, 2), NOME = ?2 WHERE ID = ?3"
                                      : "UPDATE \"TALVO.ITEM\" SET VALOR = round(?1, 2), NOME = ?2 WHERE ID = ?3");
    for (auto _ : state) {
        plain.Exec("BEGIN");
        for (int i = 1; i <= 10000; ++i) {
            sqlite3_stmt* s = plain.Statement();
            sqlite3_bind_double(s, 1, i * 0.125);
            sqlite3_bind_text(s, 2, "nome", 4, SQLITE_STATIC);
            sqlite3_bind_int(s, 3, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plain.Exec("COMMIT");
    }
}

// 1,000 rows into a table of range(0) typed columns, every column written: the cost of a row
// grows with its columns, not with their square.
std::string WideColumns(int columns, bool declared)
{
    std::string list;
    // Even columns are numbers and odd ones text: three declared columns give "C0 NUMBER(12,2), C1
    // VARCHAR2(20), C2 NUMBER(12,2)", and without types "C0, C1, C2". The binds of both wide
    // inserts rely on this alternation.
    for (int c = 0; c < columns; ++c)
        list += (c ? ", C" : "C") + std::to_string(c) + (declared ? c % 2 ? " VARCHAR2(20)" : " NUMBER(12,2)" : "");
    return list;
}

// Placeholders count from 1 while columns count from 0: three columns give ":1, :2, :3" for the
// layer and "?1, ?2, ?3" for SQLite.
std::string WideValues(int columns, bool layer)
{
    std::string list;
    for (int c = 0; c < columns; ++c)
        list += (c ? ", " : "") + (layer ? ":" + std::to_string(c + 1) : "?" + std::to_string(c + 1));
    return list;
}

void WideInsertLayer(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const std::string sql = "INSERT INTO TALVO.LARGA (" + WideColumns(columns, false) + ") VALUES (" +
                            WideValues(columns, true) + ")";
    Binds binds;
    // Nameless binds are matched by position, so they are pushed in column order. The numbers fall
    // on even columns only, where c * 1.5 is whole (0, 3, 6), so none needs rounding.
    for (int c = 0; c < columns; ++c)
        binds.push_back({"", c % 2 ? Variant("texto") : Variant(c * 1.5)});
    for (auto _ : state) {
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.LARGA (" + WideColumns(columns, true) + ")");
        session.StartTransaction();
        for (int i = 0; i < 1000; ++i)
            session.Execute(sql, binds);
        session.Commit();
    }
    // An item is one column value, not one row, so a cost that grows in line with the columns
    // shows as a steady rate from 10 to 400 columns.
    state.SetItemsProcessed(state.iterations() * 1000 * columns);
}

void WideInsertPlain(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const std::string sql = "INSERT INTO \"TALVO.LARGA\" (" + WideColumns(columns, false) + ") VALUES (" +
                            WideValues(columns, false) + ")";
    for (auto _ : state) {
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.LARGA (" + WideColumns(columns, true) + ")");
        Plain plain(session.Handle(), sql.c_str());
        plain.Exec("BEGIN");
        for (int i = 0; i < 1000; ++i) {
            sqlite3_stmt* s = plain.Statement();
            // Binds anew for each row, although SQLite keeps bindings across a reset, since the
            // layer is also handed its binds on each call.
            for (int c = 0; c < columns; ++c)
                if (c % 2)
                    sqlite3_bind_text(s, c + 1, "texto", 5, SQLITE_STATIC);
                else
                    sqlite3_bind_double(s, c + 1, c * 1.5);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plain.Exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * 1000 * columns);
}

// A database file of the demo's size (614 tables of 20 typed columns) opened and asked one
// question: the layer's file written by its DDL, the plain one by the same tables' SQLite DDL.
constexpr int kDemoTables = 614;

std::string DemoTable(int table, bool layer)
{
    static const char* const types[] = {"NUMBER(10)", "VARCHAR2(40)", "NUMBER(12,2)", "DATE", "CHAR(1)"};
    // The plain name needs its quotes opened before TALVO and closed after the number, giving
    // "TALVO.T0" where the layer gets TALVO.T0.
    std::string ddl = std::string("CREATE TABLE ") + (layer ? "TALVO.T" : "\"TALVO.T") + std::to_string(table) +
                      (layer ? "" : "\"") + " (ID NUMBER(10) PRIMARY KEY";
    // ID is the first of the 20 columns, so the loop adds 19. The types repeat every five:
    // COLUNA_1 is VARCHAR2(40) and COLUNA_5 is NUMBER(10).
    for (int c = 1; c < 20; ++c)
        ddl += ", COLUNA_" + std::to_string(c) + " " + types[c % 5];
    return ddl + ")";
}

// Returns the path of a closed file, because the Session ends with this function; the caller
// removes the file. The side and the process id in the name keep the two benchmarks and parallel
// runs apart.
std::string DemoFile(bool layer)
{
    const std::string file = (std::filesystem::temp_directory_path() / ("engine_benchmark_demo_" +
                                                                         std::string(layer ? "layer" : "plain") + "_" +
                                                                         std::to_string(::getpid()) + ".db"))
                                 .string();
    // A file left over under the same name would already hold the tables, and creating them again
    // would fail.
    std::remove(file.c_str());
    Session session(file);
    for (int t = 0; t < kDemoTables; ++t) {
        if (layer)
            session.Execute(DemoTable(t, true));
        else
            sqlite3_exec(session.Handle(), DemoTable(t, false).c_str(), nullptr, nullptr, nullptr);
    }
    return file;
}

void OpenLayer(benchmark::State& state)
{
    const std::string file = DemoFile(true);
    // The file is built before the loop and is not timed. Each iteration opens it, asks one
    // question and closes it again as the Session goes out of scope.
    for (auto _ : state) {
        Session session(file);
        benchmark::DoNotOptimize(session.Execute("SELECT 1 FROM DUAL"));
    }
    std::remove(file.c_str());
}

void OpenPlain(benchmark::State& state)
{
    const std::string file = DemoFile(false);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Without the create flag a missing file is an error instead of a new, empty database.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // the first statement reads the whole schema
        sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::remove(file.c_str());
}

// Three tables of 10,000 rows outer-joined: the old-style (+) form against SQLite's LEFT JOINs.
constexpr int kJoinRows = 10000;

void FillJoin(Session& session)
{
    session.ExecuteScript("CREATE TABLE TALVO.TIPO (ID NUMBER(4) PRIMARY KEY, DESCRICAO VARCHAR2(20));\n"
                          "CREATE TABLE TALVO.CLI (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), ID_TIPO NUMBER(4));\n"
                          "CREATE TABLE TALVO.PED (ID NUMBER(10) PRIMARY KEY, ID_CLI NUMBER(10), G NUMBER(4), "
                          "VALOR NUMBER(12,2));\n");
    session.StartTransaction();
    for (int i = 1; i <= 10; ++i)
        session.Execute("INSERT INTO TALVO.TIPO VALUES (:1, :2)", {{"", i}, {"", "tipo " + std::to_string(i)}});
    // Some rows are meant to find no partner. ID_TIPO runs from 0 to 12 while the types run from 1
    // to 10, so 0, 11 and 12 match nothing. Each eleventh order points past the last client: order
    // 11 asks for client 10011. G splits the orders into 17 groups, 0 to 16.
    for (int i = 1; i <= kJoinRows; ++i) {
        session.Execute("INSERT INTO TALVO.CLI VALUES (:1, :2, :3)",
                        {{"", i}, {"", "cliente " + std::to_string(i)}, {"", i % 13}});
        session.Execute("INSERT INTO TALVO.PED VALUES (:1, :2, :3, :4)",
                        {{"", i}, {"", i % 11 ? i : kJoinRows + i}, {"", i % 17}, {"", i * 0.75}});
    }
    session.Commit();
}

// Rows handed over one at a time, as the plain side reads them.
void Stream(Session& session, const char* sql)
{
    session.ForEachRow(sql, {}, [](const std::vector<platform::db::Column>&, const std::vector<Variant>& row) {
        benchmark::DoNotOptimize(row.data());
    });
}

void OuterJoinLayer(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    // The (+) marks the side that may be missing. An order without a client has no ID_TIPO either,
    // so order 11 comes out with both NOME and DESCRICAO NULL. Both joins go to a primary key, so
    // the result has exactly one row per order.
    for (auto _ : state)
        Stream(session, "SELECT P.ID, C.NOME, T.DESCRICAO FROM TALVO.PED P, TALVO.CLI C, TALVO.TIPO T "
                        "WHERE P.ID_CLI = C.ID(+) AND C.ID_TIPO = T.ID(+)");
}

void OuterJoinPlain(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    // CLI must be joined before TIPO, whose condition reads C.ID_TIPO. Each ON holds what the
    // layer's query says in its WHERE clause; a filter there would drop the orders without a
    // partner.
    Plain plain(session.Handle(), "SELECT P.ID, C.NOME, T.DESCRICAO FROM \"TALVO.PED\" AS P LEFT JOIN \"TALVO.CLI\" AS C "
                                  "ON P.ID_CLI = C.ID LEFT JOIN \"TALVO.TIPO\" AS T ON C.ID_TIPO = T.ID");
    for (auto _ : state)
        ReadRows(plain.Statement());
}

// Analytic totals over the 10,000 rows.
void AnalyticLayer(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    // Window functions keep all 10,000 rows: each carries the sum of its own G group and the same
    // overall count.
    for (auto _ : state)
        Stream(session, "SELECT ID, VALOR, SUM(VALOR) OVER (PARTITION BY G) TOTAL_G, COUNT(*) OVER () TOTAL FROM TALVO.PED");
}

void AnalyticPlain(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    Plain plain(session.Handle(), "SELECT ID, VALOR, SUM(VALOR) OVER (PARTITION BY G) TOTAL_G, COUNT(*) OVER () TOTAL "
                                  "FROM \"TALVO.PED\"");
    for (auto _ : state)
        ReadRows(plain.Statement());
}

// The least time of the repetitions: what the work costs when the machine lets it run.
double Least(const std::vector<double>& times)
{
    // Needs at least one time, since the least element of an empty range cannot be read.
    return *std::min_element(times.begin(), times.end());
}

// The reporter pairs benchmarks by name, so each Layer needs a Plain with the same stem and the
// same arguments. The library computes statistics from repeated runs only, so a single pass gives
// no "_min" entry.
BENCHMARK(PointSelectLayer)->ComputeStatistics("min", Least);
BENCHMARK(PointSelectPlain)->ComputeStatistics("min", Least);
// Both halves of a pair need the same Unit: the reporter divides times already scaled to it, and
// microseconds against milliseconds would put the ratio off by a thousand.
BENCHMARK(ScanLayer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(ScanPlain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
// Has no plain partner of its own; its ratio is taken against ScanPlain with the same argument.
BENCHMARK(ScanRowsLayer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
BENCHMARK(InsertLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(InsertPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(OuterJoinLayer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(OuterJoinPlain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(AnalyticLayer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(AnalyticPlain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(KeyedUpdateLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(KeyedUpdatePlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(WideInsertLayer)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(WideInsertPlain)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(OpenLayer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(OpenPlain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BlockLayer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);
BENCHMARK(BlockPlain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

// Keeps the time of each run to print the Layer / Plain ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repetitions of a benchmark share one name, so the last one replaces those before it.
        // Aggregates carry a suffix such as "_min" and keep entries of their own.
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        // The base class still prints the usual table; without this call the console would show
        // only the ratios.
        ConsoleReporter::ReportRuns(runs);
    }
    // To be called after all runs, because the two halves of a pair may arrive in separate
    // reports, in either order when they are interleaved.
    void PrintRatios() const
    {
        for (const auto& [name, time] : times_) {
            const auto at = name.rfind("Layer");
            if (at == std::string::npos)
                continue;
            std::string base = name.substr(0, at);
            if (base.size() > 4 && base.compare(base.size() - 4, 4, "Rows") == 0)
                base.resize(base.size() - 4);  // the streaming form against the same plain loop
            // Whatever follows "Layer" is kept, so arguments and suffixes must agree:
            // "ScanRowsLayer/1000_min" has the stem "ScanRows", cut to "Scan", and looks for
            // "ScanPlain/1000_min". The 5 is the length of "Layer".
            const std::string plain = base + "Plain" + name.substr(at + 5);
            auto found = times_.find(plain);
            // A partner left out by a filter, or one with a time of zero, gives no line instead of
            // a division by zero.
            if (found != times_.end() && found->second > 0)
                std::cout << name.substr(0, at) << name.substr(at + 5) << ": layer / plain = " << time / found->second
                          << '\n';
        }
    }

private:
    std::map<std::string, double> times_;
};

}

int main(int argc, char** argv)
{
    // Called before the first benchmark, so that whatever it changes applies to both halves of
    // each pair.
    platform::os::KeepFreedMemory();
    // Reads the benchmark flags from the command line, so it has to come before the runs they
    // control.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
