// The Oracle layer against plain SQLite on the same work; prints the ratio of
// each pair at the end (target: at most 1.3).

#include "platform/db/engine/Session.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <iostream>
#include <map>

namespace {

using platform::db::Binds;
using platform::db::Session;
using platform::text::Variant;

constexpr int kRows = 1000;

void Fill(Session& session)
{
    session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2))");
    session.StartTransaction();
    for (int i = 1; i <= kRows; ++i)
        session.Execute("INSERT INTO TALVO.ITEM (ID, NOME, VALOR) VALUES (:1, :2, :3)",
                        {{"", i}, {"", i % 7 ? Variant("item " + std::to_string(i)) : Variant::Null()}, {"", i * 1.25}});
    session.Commit();
}

// Plain SQLite on the same connection: the rewritten table, built-in functions.
class Plain {
public:
    explicit Plain(sqlite3* db) : db_(db) {}
    ~Plain()
    {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
    }
    sqlite3_stmt* Statement(const char* sql)
    {
        auto& statement = statements_[sql];
        if (!statement)
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        return statement;
    }
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// Reads every row into values, as the layer does.
void ReadRows(sqlite3_stmt* statement)
{
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(Variant(static_cast<std::int64_t>(sqlite3_column_int64(statement, c))));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(Variant(sqlite3_column_double(statement, c)));
                break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(Variant(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_reset(statement);
}

void PointSelectLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    int key = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            session.Execute("SELECT NOME FROM TALVO.ITEM WHERE ID = :ID", {{"ID", key++ % kRows + 1}}));
}

void PointSelectPlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    Plain plain(session.Handle());
    int key = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = plain.Statement("SELECT NOME FROM \"TALVO.ITEM\" WHERE ID = ?1");
        sqlite3_bind_int(s, 1, key++ % kRows + 1);
        ReadRows(s);
    }
}

void ScanLayer(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Execute(
            "SELECT ID, NVL(NOME, '-') NOME, ROUND(VALOR * 1.1, 2) VALOR, SUBSTR(NOME, 1, 4) PREFIXO FROM TALVO.ITEM"));
}

void ScanPlain(benchmark::State& state)
{
    Session session(":memory:");
    Fill(session);
    Plain plain(session.Handle());
    for (auto _ : state)
        ReadRows(plain.Statement("SELECT ID, IFNULL(NOME, '-') NOME, round(VALOR * 1.1, 2) VALOR, substr(NOME, 1, 4) "
                                 "PREFIXO FROM \"TALVO.ITEM\""));
}

void InsertLayer(benchmark::State& state)
{
    for (auto _ : state) {
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(12,2))");
        session.StartTransaction();
        for (int i = 0; i < 10000; ++i)
            session.Execute("INSERT INTO TALVO.ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)",
                            {{"ID", i}, {"NOME", "nome"}, {"VALOR", i * 0.5}});
        session.Commit();
    }
}

void InsertPlain(benchmark::State& state)
{
    for (auto _ : state) {
        Session session(":memory:");
        session.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(12,2))");
        Plain plain(session.Handle());
        plain.Exec("BEGIN");
        for (int i = 0; i < 10000; ++i) {
            sqlite3_stmt* s = plain.Statement("INSERT INTO \"TALVO.ITEM\" (ID, NOME, VALOR) VALUES (?1, ?2, ?3)");
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_text(s, 2, "nome", 4, SQLITE_STATIC);
            sqlite3_bind_double(s, 3, i * 0.5);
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
    Plain plain(session.Handle());
    for (auto _ : state) {
        plain.Exec("BEGIN");
        for (int i = 1; i <= 1000; ++i) {
            sqlite3_stmt* s = plain.Statement("UPDATE \"TALVO.ITEM\" SET VALOR = VALOR + 1 WHERE ID = ?1");
            sqlite3_bind_int(s, 1, i);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        plain.Exec("COMMIT");
    }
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
    for (auto _ : state)
        Stream(session, "SELECT P.ID, C.NOME, T.DESCRICAO FROM TALVO.PED P, TALVO.CLI C, TALVO.TIPO T "
                        "WHERE P.ID_CLI = C.ID(+) AND C.ID_TIPO = T.ID(+)");
}

void OuterJoinPlain(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    Plain plain(session.Handle());
    for (auto _ : state)
        ReadRows(plain.Statement("SELECT P.ID, C.NOME, T.DESCRICAO FROM \"TALVO.PED\" AS P LEFT JOIN \"TALVO.CLI\" AS C "
                                 "ON P.ID_CLI = C.ID LEFT JOIN \"TALVO.TIPO\" AS T ON C.ID_TIPO = T.ID"));
}

// Analytic totals over the 10,000 rows.
void AnalyticLayer(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    for (auto _ : state)
        Stream(session, "SELECT ID, VALOR, SUM(VALOR) OVER (PARTITION BY G) TOTAL_G, COUNT(*) OVER () TOTAL FROM TALVO.PED");
}

void AnalyticPlain(benchmark::State& state)
{
    Session session(":memory:");
    FillJoin(session);
    Plain plain(session.Handle());
    for (auto _ : state)
        ReadRows(plain.Statement("SELECT ID, VALOR, SUM(VALOR) OVER (PARTITION BY G) TOTAL_G, COUNT(*) OVER () TOTAL "
                                 "FROM \"TALVO.PED\""));
}

BENCHMARK(PointSelectLayer);
BENCHMARK(PointSelectPlain);
BENCHMARK(ScanLayer);
BENCHMARK(ScanPlain);
BENCHMARK(InsertLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(OuterJoinLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(OuterJoinPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyticLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyticPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockPlain)->Unit(benchmark::kMillisecond);

// Keeps the time of each run to print the Layer / Plain ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        for (const auto& [name, time] : times_) {
            const auto at = name.rfind("Layer");
            if (at == std::string::npos)
                continue;
            const std::string plain = name.substr(0, at) + "Plain" + name.substr(at + 5);
            auto found = times_.find(plain);
            if (found != times_.end() && found->second > 0)
                std::cout << name.substr(0, at) << ": layer / plain = " << time / found->second << '\n';
        }
    }

private:
    std::map<std::string, double> times_;
};

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
