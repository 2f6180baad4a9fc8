// Open-and-scan of 10,000 rows: the engine alone against a query over it.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Session.h"

#include <chrono>
#include <cstdio>

using namespace platform::db;

namespace {

constexpr int kRows = 10000;
// The measured time is divided by this count, so the printed figures are averages for one full
// open and scan.
constexpr int kRounds = 20;
const char* const kSelect = "select id, nome, valor, data from talvo.bench order by id";

// One round first, so that neither side pays for preparing the statement.
template <class F>
double Milliseconds(F&& body)
{
    body();
    auto start = std::chrono::steady_clock::now();
    // Each body runs 21 times in all, one untimed and 20 timed, so both sums cover the same number
    // of scans.
    for (int i = 0; i < kRounds; ++i) body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

}

int main()
{
    engine::Session session(":memory:");
    session.Execute("create table talvo.bench (id number(10) primary key, nome varchar2(40), valor number(12,2), data date)");
    // Loads all rows in one transaction, which avoids a commit for each insert.
    session.StartTransaction();
    for (int i = 0; i < kRows; ++i)
        session.Execute("insert into talvo.bench values (:1, :2, :3, sysdate)",
                        {{"", i}, {"", "NOME " + std::to_string(i)}, {"", i * 1.5}});
    session.Commit();
    Database database("Data_Base");
    database.SetHandle(&session);

    double engineSum = 0;
    double engine = Milliseconds([&] {
        engine::Result result = session.Execute(kSelect);
        // Reads the price and the name of each row, the same two values as the dataset side, so
        // that both sides pay for the conversions.
        for (const auto& row : result.rows) engineSum += row[2].AsFloat() + static_cast<double>(row[1].AsString().size());
    });

    double datasetSum = 0;
    Query q("Q_Bench", "Data_Base");
    q.SQL().Add(kSelect);
    double dataset = Milliseconds([&] {
        q.Open();
        // The fields are looked up once per open, outside the row loop, so the lookup by name is
        // not charged to each row.
        Field& nome = q.FieldByName("NOME");
        Field& valor = q.FieldByName("VALOR");
        for (q.First(); !q.Eof(); q.Next()) datasetSum += valor.AsFloat() + static_cast<double>(nome.AsString().size());
        q.Close();
    });

    std::printf("engine  %.2f ms\ndataset %.2f ms\nratio   %.2f (sums %s)\n", engine, dataset, dataset / engine,
                engineSum == datasetSum ? "equal" : "DIFFER");
    // Both sums add the same terms in the same order, so exact equality of doubles is a fair
    // check. A difference makes the program exit with 1.
    return engineSum == datasetSum ? 0 : 1;
}
