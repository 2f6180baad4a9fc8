/*
 * Runs queries and cached updates against an in-memory session to check that column types survive
 * the whole path from SQL expression to field and back to the table. Each test opens a Query on
 * the database name the fixture has tied to its session. Edits are posted into the query first and
 * reach the table when ApplyUpdates runs, so the checks of stored values go through the session
 * directly.
 */
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

using namespace platform::db;
using platform::text::Variant;

namespace {

// Notes with a date and typed amounts on the shared database "Data_Base".
class TypedColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.ExecuteScript(
            "create table talvo.nota (nota number(10) primary key, emissao date, valor number(12,2), "
            "obs varchar2(10));\n"
            "insert into talvo.nota values (1, to_date('15/08/2024 10:00', 'DD/MM/YYYY HH24:MI'), 10, 'a');\n");
        database.SetHandle(&session);
    }

    // Using at() makes an empty result throw, so the test fails instead of reading past the end.
    Variant One(const std::string& sql) { return session.Execute(sql).rows.at(0).at(0); }

    // Declared before database, so it is destroyed after it and the handle given in SetUp outlives
    // its user.
    engine::Session session{":memory:"};
    Database database{"Data_Base"};
};

}

TEST_F(TypedColumns, DateExpressionsAreDateFields)
{
    Query q("Q_Nota", "Data_Base");
    q.SQL().Add("select trunc(emissao) dia, emissao + 30 vencimento, greatest(emissao, sysdate - 36500) maior,");
    q.SQL().Add("  x.dia_sub from talvo.nota, (select trunc(emissao, 'MM') dia_sub from talvo.nota) x");
    q.Open();
    for (const char* name : {"DIA", "VENCIMENTO", "MAIOR", "DIA_SUB"})
        EXPECT_EQ(q.FieldByName(name).DataType(), DataType::DateTime) << name;
    // Adding 30 counts days and keeps the time: 15 August 10:00 becomes 14 September 10:00.
    EXPECT_EQ(q.FieldByName("VENCIMENTO").AsDateTime(), platform::text::EncodeDateTime(2024, 9, 14, 10, 0, 0));
    EXPECT_EQ(q.FieldByName("DIA_SUB").AsDateTime(), platform::text::EncodeDate(2024, 8, 1));
}

TEST_F(TypedColumns, CachedUpdatesFitTheValuesOrRefuseThem)
{
    Query q("Q_Nota", "Data_Base");
    UpdateSQL upd("UPD_Nota");
    upd.ModifySQL.Add("update talvo.nota set valor = :VALOR, obs = :OBS where nota = :OLD_NOTA");
    q.SQL().Add("select nota, valor, obs from talvo.nota");
    q.SetCachedUpdates(true);
    q.UpdateObject = &upd;
    q.Open();
    q.Edit();
    // The column is number(12,2), so 10.555 is stored as 10.56.
    q.FieldByName("VALOR").SetAsFloat(10.555);
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(One("select valor from talvo.nota").AsFloat(), 10.56);

    q.Edit();
    // Eleven characters for a varchar2(10): the update must be refused with an error, not cut to
    // fit, and the stored 'a' must remain.
    q.FieldByName("OBS").SetAsString("texto longo");
    q.Post();
    try {
        q.ApplyUpdates();
        FAIL() << "a text longer than the column was written";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-12899") << e.what();
    }
    EXPECT_EQ(One("select obs from talvo.nota").AsString(), "a");
}

// An untyped number is a NUMBER whatever the first row holds: a total selected as 0 takes the
// cents written into it, and a count still reads and shows as the whole number it is.
TEST_F(TypedColumns, ANumberExpressionIsADecimalWhateverItsFirstRow)
{
    // The rows are (1, 0), (2, 0.1) and (3, 1), the last because SetUp inserts a single note. An
    // integer type guessed from the first row's 0 would lose the 0.1 written below.
    Query q("Q_Totais", "Data_Base");
    q.SQL().Add("select 1 linha, 0 retencao from dual union all select 2, 0.1 from dual");
    q.SQL().Add("union all select 3, count(*) from talvo.nota");
    q.SetCachedUpdates(true);
    q.Open();
    EXPECT_EQ(q.FieldByName("RETENCAO").DataType(), DataType::Float);
    q.Edit();
    q.FieldByName("RETENCAO").SetAsFloat(0.1);
    q.Post();
    EXPECT_EQ(q.FieldByName("RETENCAO").AsFloat(), 0.1) << "a decimal written into the first row is kept";
    q.Next();
    EXPECT_EQ(q.FieldByName("RETENCAO").AsFloat(), 0.1);
    q.Next();
    EXPECT_EQ(q.FieldByName("RETENCAO").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("RETENCAO").DisplayText(), "1");
    EXPECT_EQ(q.FieldByName("LINHA").AsString(), "3");
}
