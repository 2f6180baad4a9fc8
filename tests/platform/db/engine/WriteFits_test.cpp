#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace platform::db::engine {
namespace {

using text::Variant;

class WriteFits : public ::testing::Test {
protected:
    WriteFits()
    {
        session.Execute("CREATE TABLE TALVO_VEN.NOTA (ID NUMBER(10), VALOR NUMBER(12,2), TAXA NUMBER, "
                        "UF VARCHAR2(2), EMISSAO DATE, OBS VARCHAR2(40))");
    }

    std::string Code(const std::string& sql, const Binds& binds = {})
    {
        try {
            session.Execute(sql, binds);
        } catch (const OracleError& e) {
            return e.Code();
        }
        return "none";
    }

    Variant Value(const std::string& column, int id)
    {
        return session.Execute("SELECT " + column + " FROM TALVO_VEN.NOTA WHERE ID = :1", {{"", id}}).rows.at(0).at(0);
    }

    Session session{":memory:"};
};

// A tie of the decimal written is rounded away from zero, whether the value comes as a literal,
// an expression or a bound double (whose binary value lies just below the tie).
TEST_F(WriteFits, ADecimalTieIsRoundedAsADecimalTie)
{
    struct Case {
        const char* value;
        double bound;
        const char* oracle;
    };
    const Case cases[] = {
        {"2.675", 2.675, "2.68"}, {"336.105", 336.105, "336.11"}, {"40.755", 40.755, "40.76"},
        {"1.9 * 21.45", 1.9 * 21.45, "40.76"}, {"-2.675", -2.675, "-2.68"}, {"1.005", 1.005, "1.01"},
    };
    int id = 0;
    for (const Case& c : cases) {
        session.Execute(std::string("INSERT INTO TALVO_VEN.NOTA (ID, VALOR) VALUES (") + std::to_string(++id) + ", " +
                        c.value + ")");
        session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, VALOR) VALUES (:1, :2)", {{"", ++id}, {"", c.bound}});
        session.Execute("UPDATE TALVO_VEN.NOTA SET VALOR = :V WHERE ID = :ID", {{"ID", id - 1}, {"V", c.bound}});
        for (int written : {id - 1, id})
            EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.NOTA WHERE ID = :1 AND VALOR = " +
                                          std::string(c.oracle),
                                      {{"", written}})
                          .rows[0][0]
                          .AsInteger(),
                      1)
                << c.value << " written as " << (written == id ? "a parameter" : "text and updated by a parameter");
    }
}

// A parameter written into two columns is fitted to each; one that the statement also compares is
// compared as given.
TEST_F(WriteFits, AParameterIsFittedWhereItIsWrittenOnly)
{
    session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, VALOR, TAXA) VALUES (1, :V, :V)", {{"V", 10.555}});
    EXPECT_DOUBLE_EQ(Value("VALOR", 1).AsFloat(), 10.56);
    EXPECT_DOUBLE_EQ(Value("TAXA", 1).AsFloat(), 10.555);
    session.Execute("UPDATE TALVO_VEN.NOTA SET VALOR = :V WHERE TAXA = :V", {{"V", 10.555}});
    EXPECT_DOUBLE_EQ(Value("VALOR", 1).AsFloat(), 10.56);
    EXPECT_EQ(Code("UPDATE TALVO_VEN.NOTA SET UF = :U WHERE UF IS NULL OR UF <> :U", {{"U", "SPX"}}), "ORA-12899");
}

// A number bound into a NUMBER column is stored as the decimal the column holds: a whole one as an
// integer, whether it came as an integer or as a double, a fraction rounded to the column's scale.
TEST_F(WriteFits, BoundNumbersAreStoredAsTheDecimalsOfTheirColumns)
{
    struct Case {
        const char* column;
        Variant bound;
        const char* stored;  // storage class and value as Oracle shows the text of a number
    };
    const Case cases[] = {
        {"ID", Variant(12), "integer 12"},          {"ID", Variant(12.0), "integer 12"},
        {"ID", Variant(12.5), "integer 13"},        {"ID", Variant(-12.5), "integer -13"},
        {"VALOR", Variant(7), "integer 7"},         {"VALOR", Variant(10.555), "real 10,56"},
        {"VALOR", Variant(0.125), "real ,13"},     {"VALOR", Variant(3.0), "integer 3"},
        {"TAXA", Variant(0.1 + 0.2), "real ,3"},   {"TAXA", Variant(std::int64_t{1} << 40), "integer 1099511627776"},
        {"ID", Variant(std::int64_t{-9999999999}), "integer -9999999999"},
        {"VALOR", Variant(9999999999.99), "real 9999999999,99"}, {"VALOR", Variant(-0.005), "real -,01"},
        {"VALOR", Variant(1.1 * 1.1), "real 1,21"},
    };
    int row = 100;
    for (const Case& c : cases) {
        const std::string column = c.column;
        session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, " + column + ") VALUES (:1, :2)",
                        {{"", ++row}, {"", c.bound}});
        if (column == "ID")
            session.Execute("UPDATE TALVO_VEN.NOTA SET ID = :1 WHERE ID = :2", {{"", c.bound}, {"", row}});
        const std::string where = column == "ID" ? "ROWID = (SELECT MAX(ROWID) FROM TALVO_VEN.NOTA)" : "ID = :1";
        const Result r = session.Execute("SELECT TYPEOF(" + column + ") || ' ' || " + column +
                                             " FROM TALVO_VEN.NOTA WHERE " + where,
                                         column == "ID" ? Binds{} : Binds{{"", row}});
        EXPECT_EQ(r.rows.at(0).at(0).AsString(), c.stored) << column << " " << VarToStr(c.bound);
    }
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, VALOR) VALUES (1, :1)", {{"", 1e10}}), "ORA-01438");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID) VALUES (:1)", {{"", std::int64_t{100000000000}}}), "ORA-01438");
    // at the precision's edge: what rounds past it, or is past it on either side, is refused
    for (const Variant& refused : {Variant(9999999999.995), Variant(-1e10), Variant(std::int64_t{-10000000000})})
        EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, VALOR) VALUES (1, :1)", {{"", refused}}), "ORA-01438")
            << VarToStr(refused);
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID) VALUES (:1)", {{"", std::int64_t{-10000000000}}}), "ORA-01438");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID) VALUES (:1)", {{"", 9999999999.5}}), "ORA-01438");
}

// Every text bound into a row is written as given, run after run of the same statement.
TEST_F(WriteFits, EachBoundTextIsWrittenAsGiven)
{
    const std::pair<const char*, const char*> rows[] = {
        {"SP", "uma observação mais longa que dezesseis"}, {"RJ", "curta"}, {"MG", ""}};
    int id = 0;
    for (const auto& [uf, obs] : rows)
        session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, UF, OBS) VALUES (:ID, :UF, :OBS)",
                        {{"ID", ++id}, {"UF", uf}, {"OBS", obs}});
    id = 0;
    for (const auto& [uf, obs] : rows) {
        EXPECT_EQ(Value("UF", ++id).AsString(), uf);
        EXPECT_EQ(Value("OBS", id).IsNull() ? "" : Value("OBS", id).AsString(), obs);
    }
}

// Text bound into NUMBER and DATE columns is converted with the session's settings; a number bound
// into a text column is counted as the text it is stored as.
TEST_F(WriteFits, BoundValuesOfAnotherKindAreConvertedOrRefused)
{
    session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, VALOR, EMISSAO, UF) VALUES (:1, :2, :3, :4)",
                    {{"", 1}, {"", "1234,565"}, {"", "31/01/2024"}, {"", 12}});
    EXPECT_DOUBLE_EQ(Value("VALOR", 1).AsFloat(), 1234.57);
    EXPECT_EQ(Value("EMISSAO", 1).Type(), text::VarType::DateTime);
    EXPECT_EQ(Value("TO_CHAR(EMISSAO, 'DD/MM/YYYY')", 1).AsString(), "31/01/2024");
    EXPECT_EQ(Value("UF", 1).AsString(), "12");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, UF) VALUES (2, :1)", {{"", 123}}), "ORA-12899");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, UF) VALUES (2, :1)", {{"", 1.5}}), "ORA-12899");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, VALOR) VALUES (2, :1)", {{"", "doze"}}), "ORA-01722");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, EMISSAO) VALUES (2, :1)", {{"", "31/02/2024"}}), "ORA-01839");
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.NOTA").rows[0][0].AsInteger(), 1);
}

// A default that the column would change or refuse is fitted when the insert leaves its column out.
TEST_F(WriteFits, ADefaultIsFittedLikeAValueWritten)
{
    session.Execute("CREATE TABLE TALVO_VEN.PARAMETRO (ID NUMBER(10), FATOR NUMBER(5,1) DEFAULT 1.26, "
                    "SIGLA VARCHAR2(2) DEFAULT 'ABC', CRIADO DATE DEFAULT SYSDATE)");
    session.Execute("INSERT INTO TALVO_VEN.PARAMETRO (ID, SIGLA) VALUES (1, 'AB')");
    EXPECT_DOUBLE_EQ(session.Execute("SELECT FATOR FROM TALVO_VEN.PARAMETRO").rows.at(0).at(0).AsFloat(), 1.3);
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.PARAMETRO (ID, FATOR) VALUES (2, 1)"), "ORA-12899");
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.PARAMETRO WHERE CRIADO IS NOT NULL").rows[0][0].AsInteger(),
              1);
}

// Rows a query writes are fitted one by one after it: those that need it rewritten, the others left as
// they are, and a value a column refuses undoes the whole statement.
TEST_F(WriteFits, RowsWrittenFromAQueryAreFittedRowByRow)
{
    session.Execute("CREATE TABLE TALVO_VEN.ORIGEM (ID NUMBER, VALOR NUMBER, UF VARCHAR2(10), EMISSAO VARCHAR2(10))");
    const char* rows[] = {"1, 1.25, 'MS', '31/01/2024'", "2, 0.125, 'SP', NULL", "3, 7, NULL, '01/02/2024'",
                          "4, -2.675, 'PR', NULL"};
    for (const char* row : rows)
        session.Execute(std::string("INSERT INTO TALVO_VEN.ORIGEM VALUES (") + row + ")");
    session.Execute("INSERT INTO TALVO_VEN.NOTA (ID, VALOR, UF, EMISSAO) SELECT ID, VALOR, UF, EMISSAO FROM TALVO_VEN.ORIGEM");
    const std::pair<int, double> valores[] = {{1, 1.25}, {2, 0.13}, {3, 7}, {4, -2.68}};
    for (const auto& [id, valor] : valores)
        EXPECT_EQ(Value("VALOR", id).AsFloat(), valor) << id;
    EXPECT_EQ(Value("EMISSAO", 1).AsDateTime().Value(), text::EncodeDate(2024, 1, 31).Value());
    EXPECT_EQ(Value("EMISSAO", 3).AsDateTime().Value(), text::EncodeDate(2024, 2, 1).Value());
    EXPECT_TRUE(Value("EMISSAO", 2).IsNull());

    session.Execute("INSERT INTO TALVO_VEN.ORIGEM VALUES (5, 1, 'MSX', NULL)");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.NOTA (ID, VALOR, UF) SELECT ID + 10, VALOR, UF FROM TALVO_VEN.ORIGEM"),
              "ORA-12899");
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.NOTA").rows[0][0].AsInteger(), 4);
}

// Temporary tables and the values a before-insert rule sets are fitted as the table's other writes.
TEST_F(WriteFits, TemporaryTablesAndRowRulesAreFittedToo)
{
    session.Execute("CREATE GLOBAL TEMPORARY TABLE TALVO_VEN.MARCA (VALOR NUMBER(4,1), SIGLA CHAR(2)) "
                    "ON COMMIT PRESERVE ROWS");
    session.Execute("INSERT INTO TALVO_VEN.MARCA (VALOR, SIGLA) VALUES (1.25, 'SP')");
    EXPECT_DOUBLE_EQ(session.Execute("SELECT VALOR FROM TALVO_VEN.MARCA").rows.at(0).at(0).AsFloat(), 1.3);
    EXPECT_EQ(Code("UPDATE TALVO_VEN.MARCA SET SIGLA = SIGLA || 'X'"), "ORA-12899");
    EXPECT_EQ(Code("INSERT INTO TALVO_VEN.MARCA (VALOR) SELECT 1000 FROM DUAL"), "ORA-01438");

    session.RegisterBeforeInsert("TALVO_VEN.NOTA", [](Session&, Session::RowValues& row) {
        if (row.at("VALOR").IsNull())
            row["VALOR"] = 0.125;
    });
    session.Execute("INSERT INTO TALVO_VEN.NOTA (ID) VALUES (1)");
    EXPECT_DOUBLE_EQ(Value("VALOR", 1).AsFloat(), 0.13);
}

// A database file written by an earlier build fitted its values through triggers of each table:
// opening it drops them, and its writes are fitted by the engine.
TEST(WriteFitsOfAnEarlierFile, OpeningItDropsItsFittingTriggers)
{
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / ("write_fits_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(file);
    {
        Session earlier(file);
        earlier.Execute("CREATE TABLE TALVO.ITEM (ID NUMBER(10), VALOR NUMBER(12,2))");
        for (const char* event : {"INSERT", "UPDATE OF ID, VALOR"})
            ASSERT_EQ(sqlite3_exec(earlier.Handle(),
                                   (std::string("CREATE TRIGGER \"TALVO.ITEM$") + std::string(event).substr(0, 6) +
                                    "\" AFTER " + event + " ON \"TALVO.ITEM\" FOR EACH ROW WHEN ora_misfit('TALVO.ITEM|N10,0 "
                                    "ID|N12,2 VALOR', 0, NEW.ID, NEW.VALOR) BEGIN UPDATE \"TALVO.ITEM\" SET VALOR = "
                                    "ora_fit('TALVO.ITEM|N10,0 ID|N12,2 VALOR', 1, VALOR) WHERE rowid = NEW.rowid; END")
                                       .c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
    }
    Session session(file);
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger'").rows[0][0].AsInteger(), 0);
    session.Execute("INSERT INTO TALVO.ITEM (ID, VALOR) VALUES (1, 2.675)");
    session.Execute("UPDATE TALVO.ITEM SET VALOR = VALOR * 2");
    EXPECT_DOUBLE_EQ(session.Execute("SELECT VALOR FROM TALVO.ITEM").rows.at(0).at(0).AsFloat(), 5.36);
    std::filesystem::remove(file);
}

}
}
