#include "platform/db/engine/Routines.h"
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace platform::db::engine {
namespace {

using text::Variant;

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : clock(text::EncodeDateTime(2024, 1, 31, 10, 30, 0)) { session.SetServerClock(&clock); }

    Variant One(const std::string& sql, const Binds& binds = {})
    {
        const Result result = session.Execute(sql, binds);
        EXPECT_EQ(result.rows.size(), 1u) << sql;
        EXPECT_FALSE(result.columns.empty()) << sql;
        return result.rows.empty() ? Variant() : result.rows[0][0];
    }

    text::SettableClock clock;
    Session session{":memory:", "ana"};
};

TEST_F(SessionTest, SchemaTablesKeepTheirBareNameAsAlias)
{
    session.Execute("CREATE TABLE TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, CLIENTE VARCHAR2(40))");
    session.Execute("INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CLIENTE) VALUES (:1, :2)", {{"", 7}, {"", "Ana"}});
    EXPECT_EQ(One("SELECT PEDIDO.CLIENTE FROM TALVO_VEN.PEDIDO WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQ",
                  {{"seq", 7}}).AsString(),
              "Ana");
    EXPECT_EQ(One("select p.cliente from talvo_ven.pedido p").AsString(), "Ana");
    const Result result = session.Execute("SELECT * FROM TALVO_VEN.PEDIDO");
    ASSERT_EQ(result.columns.size(), 2u);
    EXPECT_EQ(result.columns[0].type, FieldType::Integer);
    EXPECT_EQ(result.columns[1].type, FieldType::Text);
    EXPECT_EQ(result.columns[1].size, 40);
}

TEST_F(SessionTest, PseudoColumnsReadTheSession)
{
    EXPECT_EQ(One("SELECT USER FROM DUAL").AsString(), "ANA");
    EXPECT_EQ(One("SELECT SYSDATE Data FROM TALVO.DUAL").AsFloat(), clock.Now().Value());
    EXPECT_EQ(One("SELECT UID CODIGO_USER FROM DUAL").AsInteger(), 1);
    EXPECT_EQ(One("SELECT USER USER FROM DUAL").AsString(), "ANA");
}

// The zone set for the deployment, else the machine's offset written as Oracle writes it.
TEST_F(SessionTest, SessionTimeZoneIsTheSetZoneOrTheMachines)
{
    const std::string machine = One("SELECT SESSIONTIMEZONE FROM DUAL").AsString();
    ASSERT_EQ(machine.size(), 6u) << machine;
    EXPECT_TRUE(machine[0] == '+' || machine[0] == '-') << machine;
    EXPECT_EQ(machine[3], ':') << machine;
    session.SetTimeZone("-03:00");
    EXPECT_EQ(One("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') || 'T' || SESSIONTIMEZONE Z FROM DUAL").AsString(),
              "2024-01-31T-03:00");
}

// The machine's zone at run time, east and west of UTC and off the hour.
TEST_F(SessionTest, SessionTimeZoneWritesTheMachinesOffset)
{
    const char* before = std::getenv("TZ");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    const struct { const char* zone; const char* text; } cases[] = {
        {"<-03>3", "-03:00"}, {"<+0530>-5:30", "+05:30"}, {"<-0930>9:30", "-09:30"}, {"UTC0", "+00:00"}};
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(One("SELECT SESSIONTIMEZONE FROM DUAL").AsString(), c.text) << c.zone;
    }
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A name without schema is the session user's object, in every statement that names a table; a
// sub-query of the statement and the engine's own names keep theirs.
TEST(SessionNames, ANameWithoutSchemaIsTheUsersOwn)
{
    Session session(":memory:", "talvo_ven");
    session.Execute("CREATE TABLE T2 (ID NUMBER(10), NOME VARCHAR2(5))");
    session.Execute("INSERT INTO T2 (ID, NOME) VALUES (1, 'um')");
    session.Execute("INSERT INTO t2 VALUES (2, 'dois')");
    session.Execute("UPDATE T2 SET NOME = 'UM' WHERE ID = 1");
    session.Execute("CREATE VIEW V2 AS SELECT ID, NOME FROM T2");
    const struct {
        const char* sql;
        const char* answer;
    } cases[] = {
        {"SELECT NOME FROM TALVO_VEN.T2 WHERE ID = 1", "UM"},
        {"SELECT COUNT(*) FROM T2", "2"},
        {"SELECT MAX(B.NOME) FROM T2 A, T2 B WHERE A.ID = B.ID AND A.ID = 2", "dois"},
        {"SELECT A.NOME FROM DUAL JOIN T2 A ON A.ID = 1", "UM"},
        {"SELECT NOME FROM V2 WHERE ID = 2", "dois"},
        {"SELECT NOME FROM TALVO_VEN.V2 WHERE ID = 1", "UM"},
        {"WITH T2 AS (SELECT 'sub' NOME FROM DUAL) SELECT NOME FROM T2", "sub"},
        {"SELECT (SELECT COUNT(*) FROM T2) FROM DUAL", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session.Execute(c.sql).rows.at(0).at(0).AsString(), c.answer) << c.sql;
    EXPECT_THROW(session.Execute("INSERT INTO T2 (ID, NOME) VALUES (3, 'longo demais')"), OracleError);
    session.Execute("DELETE FROM T2 WHERE ID = 2");
    session.Execute("DELETE T2 WHERE ID = 1");
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.T2").rows[0][0].AsInteger(), 0);
}

// Rows handed over as they are read are the rows Execute returns, for a statement new to the session
// and for one it has run before; a query without rows still tells its columns, and every other
// statement runs as Execute runs it.
TEST_F(SessionTest, RowsReadOnceAreTheRowsExecuteReturns)
{
    session.ExecuteScript("CREATE TABLE TALVO.ITEM (ID NUMBER(4), NOME VARCHAR2(10), EM DATE);\n"
                          "INSERT INTO TALVO.ITEM VALUES (1, 'um', DATE '2024-01-02');\n"
                          "INSERT INTO TALVO.ITEM VALUES (2, NULL, NULL);\n");
    auto read = [&](const std::string& sql, const Binds& binds) {
        Result result;
        result.rowsAffected = session.ForEachRow(sql, binds, [&](const std::vector<Column>& columns, std::vector<Variant>& row) {
            if (result.columns.empty())
                result.columns = columns;
            if (!row.empty())
                result.rows.push_back(std::move(row));
        });
        return result;
    };
    auto same = [](const Result& a, const Result& b) {
        if (a.columns.size() != b.columns.size() || a.rows != b.rows || a.rowsAffected != b.rowsAffected)
            return false;
        for (std::size_t c = 0; c < a.columns.size(); ++c)
            if (a.columns[c].name != b.columns[c].name || a.columns[c].type != b.columns[c].type)
                return false;
        return true;
    };
    const char* query = "SELECT ID, NVL(NOME, '-') NOME, EM + 1 DEPOIS FROM TALVO.ITEM WHERE ID >= :ID ORDER BY ID";
    const Result first = read(query, {{"ID", 1}});
    ASSERT_EQ(first.rows.size(), 2u);
    EXPECT_EQ(first.columns.at(2).type, FieldType::Date);
    EXPECT_TRUE(same(first, session.Execute(query, {{"ID", 1}})));
    EXPECT_TRUE(same(read(query, {{"ID", 2}}), session.Execute(query, {{"ID", 2}})));
    const Result none = read(query, {{"ID", 9}});
    EXPECT_TRUE(none.rows.empty());
    ASSERT_EQ(none.columns.size(), 3u);
    EXPECT_EQ(none.columns[1].name, "NOME");

    EXPECT_EQ(read("UPDATE TALVO.ITEM SET NOME = 'dois' WHERE ID = 2", {}).rowsAffected, 1);
    EXPECT_EQ(read("BEGIN DELETE FROM TALVO.ITEM WHERE ID = 1; END;", {}).rowsAffected, 1);
    EXPECT_EQ(One("SELECT NOME FROM TALVO.ITEM").AsString(), "dois");
    try {
        read("SELECT '" + std::string(4001, 'x') + "' FROM DUAL", {});
        ADD_FAILURE() << "a literal past the limit was read";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-01704");
    }
}

// A bind meets its parameter by name, in any case and with or without the colon, wherever it stands
// in the list, the first of a name counting; binds without names go by position. Run after run of one
// statement, whichever way the run before was bound.
TEST_F(SessionTest, BindsMeetTheirParametersByNameInAnyCaseOrByPosition)
{
    struct Case {
        Binds binds;
        const char* expected;  // the result, or the error's code
    };
    const Case cases[] = {
        {{{"A_1", "x"}, {"BZ", "y"}}, "x-y"},
        {{{"a_1", "x"}, {":bz", "y"}}, "x-y"},
        {{{":A_1", "x"}, {"Bz", "y"}}, "x-y"},
        {{{"BZ", "y"}, {"A_1", "x"}}, "x-y"},
        {{{"", "x"}, {"", "y"}}, "x-y"},
        {{{"A_1", "x"}, {"BZ", "y"}, {"a_1", "z"}}, "x-y"},
        {{{"BZ", "y"}, {"bz", "w"}, {"A_1", "x"}}, "x-y"},
        {{{"A_1", "x"}, {"B", "y"}}, "ORA-01008"},
        {{{"A_1", "x"}, {"BZZ", "y"}}, "ORA-01008"},
        {{{"A_2", "x"}, {"BZ", "y"}}, "ORA-01008"},
        {{{"A\x7f" "1", "x"}, {"BZ", "y"}}, "ORA-01008"},
        {{{"", "x"}}, "ORA-01008"},
    };
    for (const Case& c : cases) {
        std::string got;
        try {
            got = One("SELECT :A_1 || '-' || :BZ FROM DUAL", c.binds).AsString();
        } catch (const OracleError& e) {
            got = e.Code();
        }
        EXPECT_EQ(got, c.expected) << c.binds.front().name << " " << c.binds.size();
    }
}

// Names longer than eight letters, and longer than thirty-one, meet their parameters only when every
// letter matches, whether the caller made them from literals or from strings.
TEST_F(SessionTest, LongBindNamesMeetOnlyTheirOwnParameter)
{
    const std::string longName = "NOME_DE_PARAMETRO_COM_MAIS_DE_TRINTA_E_UM";
    const std::string sql = "SELECT :CODIGO_EMPRESA || '-' || :" + longName + " FROM DUAL";
    struct Case {
        std::string first;
        std::string second;
        const char* expected;
    };
    const Case cases[] = {
        {"CODIGO_EMPRESA", longName, "x-y"},
        {"codigo_empresa", ":nome_de_parametro_com_mais_de_trinta_e_um", "x-y"},
        {"CODIGO_EMPRESB", longName, "ORA-01008"},
        {"CODIGO_EMPRES", longName, "ORA-01008"},
        {"CODIGO_EMPRESA", longName.substr(0, longName.size() - 1) + "X", "ORA-01008"},
        {"CODIGO_EMPRESA", longName + "S", "ORA-01008"},
    };
    for (const Case& c : cases) {
        std::string got;
        try {
            got = One(sql, {{c.first, "x"}, {c.second, "y"}}).AsString();
        } catch (const OracleError& e) {
            got = e.Code();
        }
        EXPECT_EQ(got, c.expected) << c.first << " " << c.second;
    }
}

// Each run binds its own texts: a statement run again with shorter, longer, empty or accented text
// writes exactly what that run was given.
TEST_F(SessionTest, TextsBoundRunAfterRunAreThoseOfEachRun)
{
    session.Execute("CREATE TABLE TALVO.NOTA (ID NUMBER(4), TEXTO VARCHAR2(60), LIVRE VARCHAR2(60))");
    const std::string texts[] = {"um texto bem mais longo que quinze letras", "curto", "", "ação à vista"};
    for (int i = 0; i < 4; ++i)
        session.Execute("INSERT INTO TALVO.NOTA (ID, TEXTO, LIVRE) VALUES (:ID, :TEXTO, :ID || :TEXTO)",
                        {{"ID", i}, {"TEXTO", texts[i]}});
    const Result result = session.Execute("SELECT TEXTO, LIVRE FROM TALVO.NOTA ORDER BY ID");
    ASSERT_EQ(result.rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const auto& row = result.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row[0].IsNull() ? "<null>" : row[0].AsString(), texts[i].empty() ? "<null>" : texts[i]) << i;
        EXPECT_EQ(row[1].AsString(), std::to_string(i) + texts[i]) << i;
    }
    try {
        session.Execute("INSERT INTO TALVO.NOTA (ID, TEXTO) VALUES (:ID, :TEXTO)", {{"ID", 9}, {"TEXTO", std::string(61, 'x')}});
        ADD_FAILURE() << "a text longer than its column was written";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-12899");
    }
}

// A parameter compared with a NUMBER or DATE column converts text as Oracle does, run after run of
// one statement, whatever kind of value the run before was given.
TEST_F(SessionTest, ParametersComparedWithTypedColumnsConvertTextRunAfterRun)
{
    session.ExecuteScript("CREATE TABLE TALVO.ITEM (ID NUMBER(10), EM DATE, NOME VARCHAR2(10));\n"
                          "INSERT INTO TALVO.ITEM VALUES (7, DATE '2024-01-02', 'sete');\n");
    const char* byKey = "SELECT NOME FROM TALVO.ITEM WHERE ID = :ID";
    const char* byDay = "SELECT NOME FROM TALVO.ITEM WHERE EM = :EM";
    struct Case {
        const char* sql;
        Variant value;
        const char* name;  // nullptr: no row
    };
    const Case cases[] = {
        {byKey, Variant(7), "sete"},          {byKey, Variant(" 7 "), "sete"},  {byKey, Variant(7.0), "sete"},
        {byKey, Variant("8"), nullptr},       {byKey, Variant::Null(), nullptr}, {byKey, Variant("7"), "sete"},
        {byKey, Variant(std::int64_t{7}), "sete"},
        {byDay, Variant(text::DateTime(text::EncodeDateTime(2024, 1, 2, 0, 0, 0))), "sete"},
        {byDay, Variant("02/01/2024"), "sete"}, {byDay, Variant("03/01/2024"), nullptr},
        {byDay, Variant(text::DateTime(text::EncodeDateTime(2024, 1, 2, 0, 0, 0))), "sete"},
    };
    for (const Case& c : cases) {
        const std::string given = c.value.IsNull() ? "<null>" : c.value.AsString();
        const Result result = session.Execute(c.sql, {{"", c.value}});
        ASSERT_EQ(result.rows.size(), c.name ? 1u : 0u) << c.sql << " " << given;
        if (c.name) {
            EXPECT_EQ(result.rows[0][0].AsString(), c.name) << c.sql << " " << given;
        }
    }
    for (const char* text : {"x7", "7,5,1"}) {
        try {
            session.Execute(byKey, {{"", text}});
            ADD_FAILURE() << "a text that is no number was compared with a number: " << text;
        } catch (const OracleError& e) {
            EXPECT_EQ(e.Code(), "ORA-01722") << text;
        }
    }
    EXPECT_EQ(session.Execute(byKey, {{"", 7}}).rows.size(), 1u);
}

// The columns of a result are those of its own run: an expression typed by its first value keeps
// that type after the statement runs again with a value of another kind.
TEST_F(SessionTest, AResultKeepsTheColumnTypesOfItsRun)
{
    const char* sql = "SELECT :V VALOR FROM DUAL";
    const Result text = session.Execute(sql, {{"V", "abc"}});
    const Result number = session.Execute(sql, {{"V", 5}});
    const Result textAgain = session.Execute(sql, {{"V", "de"}});
    ASSERT_EQ(text.columns.size(), 1u);
    EXPECT_EQ(text.columns[0].type, FieldType::Text);
    EXPECT_EQ(number.columns[0].type, FieldType::Float);
    EXPECT_EQ(textAgain.columns[0].type, FieldType::Text);
    EXPECT_EQ(number.columns[0].name, "VALOR");
    EXPECT_EQ(text.rows[0][0].AsString(), "abc");
    EXPECT_EQ(number.rows[0][0].AsInt64(), 5);
}

TEST_F(SessionTest, MissingTableIsOra942)
{
    try {
        session.Execute("SELECT * FROM TALVO.NOPE");
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_EQ(e.Code(), "ORA-00942");
        EXPECT_STREQ(e.what(), "ORA-00942: table or view \"TALVO\".\"NOPE\" does not exist");
    }
}

TEST_F(SessionTest, AStatementKeepsRunningWhileItsRoutineFillsTheStatementCache)
{
    session.Execute("CREATE TABLE TALVO_VEN.NUMERO (N NUMBER(6) PRIMARY KEY)");
    for (int n = 1; n <= 3; ++n) session.Execute("INSERT INTO TALVO_VEN.NUMERO (N) VALUES (:1)", {{"", n}});
    // More distinct statements than the cache holds, run from inside the calling statement.
    session.Routines().Register(Routine{"TALVO.MUITAS_CONSULTAS", true, {ParamMode::In}, 1,
                                        [](Session& s, std::vector<Variant>& args) {
                                            for (int i = 0; i < 600; ++i)
                                                s.Execute("SELECT " + std::to_string(i) + " FROM DUAL");
                                            return Variant(args[0].AsInt64() * 10);
                                        }});
    const Result result = session.Execute("SELECT TALVO.MUITAS_CONSULTAS(N) FROM TALVO_VEN.NUMERO ORDER BY N");
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[2][0].AsInt64(), 30);
}

}
}
