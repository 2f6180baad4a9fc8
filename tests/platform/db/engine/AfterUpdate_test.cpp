/*
 * Checks the rules a Session runs around writes to a table: before and after each inserted row,
 * after each updated row, and once after each write statement. A rule gets the session to write
 * through, and the row rules also get the row's values. What a rule writes belongs to the
 * statement that set it off, so a rollback or a throwing rule undoes both together. The tests read
 * the tables back to see what stayed, and record calls in plain C++ variables, which no rollback
 * touches.
 */
#include "platform/db/engine/Session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform::db::engine {
namespace {

using text::Variant;

// An order is shipped once all its items are: the kind of rule the host keeps in its database.
class AfterUpdateTest : public ::testing::Test {
protected:
    // Order 1 has items 1 and 2 and order 2 has item 1, so one update can complete order 2 while
    // order 1 needs both items. The rule is registered in lower case for a table created in upper
    // case, so table names must match without regard to case.
    AfterUpdateTest()
    {
        session.ExecuteScript("CREATE TABLE TALVO_VEN.PEDIDO (ID NUMBER(10) PRIMARY KEY, EXPEDIDO NUMBER(1));\n"
                              "CREATE TABLE TALVO_VEN.ITEM (ID NUMBER(10), ITEM NUMBER(3), EXPEDIDO NUMBER(1));\n"
                              "INSERT INTO TALVO_VEN.PEDIDO VALUES (1, 0);\n"
                              "INSERT INTO TALVO_VEN.PEDIDO VALUES (2, 0);\n"
                              "INSERT INTO TALVO_VEN.ITEM VALUES (1, 1, 0);\n"
                              "INSERT INTO TALVO_VEN.ITEM VALUES (1, 2, 0);\n"
                              "INSERT INTO TALVO_VEN.ITEM VALUES (2, 1, 0);\n");
        session.RegisterAfterUpdate("talvo_ven.item", [this](Session& s, const Session::RowValues& row) {
            // Packs order and item into one number: order 1, item 2 is recorded as 12.
            seen.push_back(row.at("ID").AsInteger() * 10 + row.at("ITEM").AsInteger());
            // The order is marked when no item of it is left unshipped; NVL makes an item with a
            // null flag count as unshipped. The rule relies on the item table already holding the
            // new value when it runs.
            s.Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 1 WHERE ID = :ID AND NOT EXISTS "
                      "(SELECT 1 FROM TALVO_VEN.ITEM WHERE ID = :ID AND NVL(EXPEDIDO, 0) <> 1)",
                      {{"ID", row.at("ID")}});
        });
    }

    Variant Expedido(int pedido)
    {
        return session.Execute("SELECT EXPEDIDO FROM TALVO_VEN.PEDIDO WHERE ID = :1", {{"", pedido}}).rows.at(0).at(0);
    }

    Session session{":memory:"};
    std::vector<long long> seen;
};

TEST_F(AfterUpdateTest, RunsOncePerUpdatedRowWithTheRowAsWritten)
{
    const Result result = session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 1 AND ITEM = 1");
    EXPECT_EQ(result.rowsAffected, 1);
    // Item 2 of order 1 is still 0 here, so the rule ran for 11 but left the order unmarked.
    EXPECT_EQ(seen, (std::vector<long long>{11}));
    EXPECT_EQ(Expedido(1).AsInteger(), 0);

    session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 1");
    // Both items match, also the one already set to 1. The count must be that of the caller's
    // statement, not of the order update the rule ran last.
    EXPECT_EQ(session.RowsAffected(), 2);
    EXPECT_EQ(Expedido(1).AsInteger(), 1);
    EXPECT_EQ(Expedido(2).AsInteger(), 0);
}

TEST_F(AfterUpdateTest, InsertsDeletesAndOtherTablesRunNoHook)
{
    session.Execute("INSERT INTO TALVO_VEN.ITEM VALUES (2, 2, 1)");
    session.Execute("DELETE FROM TALVO_VEN.ITEM WHERE ID = 2 AND ITEM = 2");
    session.Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 0");
    EXPECT_TRUE(seen.empty());
}

TEST_F(AfterUpdateTest, HooksRunForUpdatesInsideBlocksAndTransactionsAndRollBackWithThem)
{
    session.StartTransaction();
    session.Execute("BEGIN UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 2; END;");
    EXPECT_EQ(Expedido(2).AsInteger(), 1);
    session.Rollback();
    EXPECT_EQ(Expedido(2).AsInteger(), 0);
}

TEST_F(AfterUpdateTest, AFailingHookUndoesTheStatementAndWhatTheHooksWrote)
{
    // Added to the fixture's rule on the same table, not in place of it: order 2 is still marked
    // below. Order 2 has no item 2, so its update passes, while that of order 1 is refused.
    session.RegisterAfterUpdate("TALVO_VEN.ITEM", [](Session&, const Session::RowValues& row) {
        if (row.at("ITEM").AsInteger() == 2)
            throw OracleError(20001, "item 2 refused");
    });
    session.StartTransaction();
    session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 2");
    EXPECT_THROW(session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 1"), OracleError);
    // The earlier statement of the transaction stays; the failed one is undone whole.
    EXPECT_EQ(Expedido(2).AsInteger(), 1);
    EXPECT_EQ(Expedido(1).AsInteger(), 0);
    // The one shipped item left is that of order 2; both item changes of the failed statement are
    // gone.
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM WHERE EXPEDIDO = 1").rows[0][0].AsInteger(), 1);
    session.Commit();

    // Outside a transaction the failed statement must also leave none open behind it.
    EXPECT_THROW(session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = 1"), OracleError);
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(Expedido(1).AsInteger(), 0);
}

}
}

namespace platform::db::engine {
namespace {

// A second connection of the process updates a hooked table while the first holds the writer.
TEST(AfterUpdateSecondSession, AnUpdateRoutedToTheWriterRunsItsHookThere)
{
    // Two sessions can share data here because the database is a file. The -wal and -shm side
    // files go with it, so that leftovers of an interrupted run cannot mix with the new database.
    const auto file = std::filesystem::temp_directory_path() / "engine_after_update.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
    {
        const auto marca = [](Session& s) {
            // Rules belong to the session they are registered on, so each session gets its own
            // copy. The rule writes through h, the session it is handed, and not through s, since
            // the update may be carried out on another connection than the one that asked for it.
            s.RegisterAfterUpdate("TALVO.ITEM", [](Session& h, const Session::RowValues& row) {
                h.Execute("UPDATE TALVO.PEDIDO SET EXPEDIDO = 1 WHERE ID = :ID", {{"ID", row.at("ID")}});
            });
        };
        Session billing(file.string(), "ANA");
        billing.ExecuteScript("CREATE TABLE TALVO.PEDIDO (ID NUMBER(4), EXPEDIDO NUMBER(1));\n"
                              "CREATE TABLE TALVO.ITEM (ID NUMBER(4), EXPEDIDO NUMBER(1));\n"
                              "INSERT INTO TALVO.PEDIDO VALUES (1, 0);\n"
                              "INSERT INTO TALVO.ITEM VALUES (1, 0);\n");
        Session other(file.string(), "REST");
        marca(billing);
        marca(other);
        billing.StartTransaction();
        // This uncommitted write makes billing hold the writer, so the next update from other has
        // to go through it.
        billing.Execute("UPDATE TALVO.PEDIDO SET EXPEDIDO = 0");
        other.Execute("UPDATE TALVO.ITEM SET EXPEDIDO = 1");
        // Read before the commit: the rule's write is already visible inside billing's open
        // transaction.
        EXPECT_EQ(billing.Execute("SELECT EXPEDIDO FROM TALVO.PEDIDO").rows[0][0].AsInteger(), 1);
        billing.Commit();
    }
    // The sessions ended with the scope above, so the files are removed after them.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
}

// A statement rule: the count of items kept on the order after every insert, update and delete.
TEST_F(AfterUpdateTest, AWriteHookRunsOnceAfterEachWriteStatementOfItsTable)
{
    int runs = 0;
    session.ExecuteScript("ALTER TABLE TALVO_VEN.PEDIDO ADD (ITENS NUMBER(3));\n");
    // A write rule is given no row, so it recounts the items of every order, whichever ones the
    // statement touched.
    session.RegisterAfterWrite("TALVO_VEN.ITEM", [&runs](Session& s) {
        ++runs;
        s.Execute("UPDATE TALVO_VEN.PEDIDO P SET ITENS = (SELECT COUNT(*) FROM TALVO_VEN.ITEM I WHERE I.ID = P.ID)");
    });
    const auto itens = [this](int pedido) {
        return session.Execute("SELECT ITENS FROM TALVO_VEN.PEDIDO WHERE ID = :1", {{"", pedido}}).rows.at(0).at(0).AsInteger();
    };
    session.Execute("INSERT INTO TALVO_VEN.ITEM VALUES (2, 2, 0)");
    EXPECT_EQ(itens(2), 2);
    session.Execute("DELETE FROM TALVO_VEN.ITEM WHERE ID = 1");
    EXPECT_EQ(itens(1), 0);
    // Order 1 lost all its items just above, so the selected row (1, 3, 0) brings its count to 1.
    session.Execute("INSERT INTO TALVO_VEN.ITEM SELECT ID, 3, 0 FROM TALVO_VEN.PEDIDO WHERE ID = 1");
    EXPECT_EQ(itens(1), 1) << "an insert of selected rows runs the rule too";
    session.Execute("DELETE TALVO_VEN.ITEM WHERE ID = 2 AND ITEM = 1");
    EXPECT_EQ(itens(2), 1);
    session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1");
    session.Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 0");
    session.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM");
    // Five statements wrote to the item table: two inserts, two deletes and one update. The update
    // changed two rows but counts once.
    EXPECT_EQ(runs, 5) << "the order's own writes and the query run no item rule";
    // The items left are order 2 item 2 and order 1 item 3, recorded as 22 and 13.
    EXPECT_EQ(seen, (std::vector<long long>{22, 13})) << "the row rule still runs on the update alone";
}

TEST_F(AfterUpdateTest, AFailingWriteHookUndoesItsStatement)
{
    // The rule throws after the rows are deleted, so all three items must come back. The exception
    // reaches the caller as a std::runtime_error, so a rule may throw something other than
    // OracleError.
    session.RegisterAfterWrite("TALVO_VEN.ITEM", [](Session&) { throw std::runtime_error("regra"); });
    EXPECT_THROW(session.Execute("DELETE FROM TALVO_VEN.ITEM"), std::runtime_error);
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM").rows[0][0].AsInteger(), 3);
}

}
}

namespace platform::db::engine {
namespace {

// A row rule on inserts: each new item, also of an INSERT ... SELECT, marks its order; a failing
// one undoes its statement; updates and deletes run none.
TEST_F(AfterUpdateTest, AnInsertHookRunsOncePerInsertedRowWithTheRowAsWritten)
{
    std::vector<long long> inseridos;
    session.RegisterAfterInsert("talvo_ven.item", [&inseridos](Session& s, const Session::RowValues& row) {
        inseridos.push_back(row.at("ID").AsInteger() * 10 + row.at("ITEM").AsInteger());
        if (row.at("ITEM").AsInteger() == 9)
            throw OracleError(20001, "item 9 refused");
        // Writes 2 where the fixture's update rule writes 1, so the value tells which rule marked
        // the order.
        s.Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 2 WHERE ID = :ID", {{"ID", row.at("ID")}});
    });
    session.Execute("INSERT INTO TALVO_VEN.ITEM VALUES (2, 2, 0)");
    EXPECT_EQ(Expedido(2).AsInteger(), 2);
    EXPECT_EQ(Expedido(1).AsInteger(), 0);
    // Selects from the table it inserts into: items 1 and 2 of order 1 give new items 11 and 12.
    session.Execute("INSERT INTO TALVO_VEN.ITEM SELECT ID, ITEM + 10, 0 FROM TALVO_VEN.ITEM WHERE ID = 1");
    EXPECT_EQ(Expedido(1).AsInteger(), 2);
    session.Execute("UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 0");
    session.Execute("DELETE FROM TALVO_VEN.ITEM WHERE ITEM > 10");
    // The first 22 is order 2 item 2; the 21 and the second 22 are order 1 with items 11 and 12,
    // as 10 + 11 and 10 + 12.
    EXPECT_EQ(inseridos, (std::vector<long long>{22, 21, 22}));
    EXPECT_THROW(session.Execute("INSERT INTO TALVO_VEN.ITEM VALUES (1, 9, 0)"), OracleError);
    // Three items from the fixture plus (2, 2); items 11 and 12 were deleted and item 9 was
    // refused.
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.ITEM").rows[0][0].AsInteger(), 4);
    // The update came before the delete, so it touched six rows: three from the fixture and three
    // inserted here.
    EXPECT_EQ(seen.size(), 6u) << "the update's own rule runs on the update alone";
}

}
}

namespace platform::db::engine {
namespace {

// A before-insert rule fills the key an insert leaves empty from its sequence, row by row also
// for an INSERT ... SELECT, before the after-insert rules see the row; a key given stays.
TEST_F(AfterUpdateTest, ABeforeInsertHookFillsTheKeyTheInsertLeftEmpty)
{
    session.ExecuteScript("CREATE TABLE TALVO_VEN.RESERVA (ID NUMBER(10) PRIMARY KEY, ITEM NUMBER(3));\n"
                          "CREATE SEQUENCE TALVO_VEN.SEQ_RESERVA START WITH 500;\n");
    // The row comes by non-const reference, and what the rule puts in it is what gets stored. The
    // null test keeps a key the statement gave, such as the 7 below.
    session.RegisterBeforeInsert("talvo_ven.reserva", [](Session& s, Session::RowValues& row) {
        if (row.at("ID").IsNull())
            row["ID"] = s.NextValue("TALVO_VEN.SEQ_RESERVA");
    });
    int atualizados = 0;
    session.RegisterAfterUpdate("TALVO_VEN.RESERVA", [&atualizados](Session&, const Session::RowValues&) { ++atualizados; });
    std::vector<Variant> vistos;
    session.RegisterAfterInsert("TALVO_VEN.RESERVA", [&vistos](Session&, const Session::RowValues& row) {
        vistos.push_back(row.at("ID"));
        if (row.at("ITEM").AsInteger() == 9)
            throw OracleError(20001, "item 9 refused");
    });
    session.Execute("INSERT INTO TALVO_VEN.RESERVA (ITEM) VALUES (1)");
    // Items 1 and 2 of order 1 become 2 and 3, and each row draws its own key, 501 and 502.
    session.Execute("INSERT INTO TALVO_VEN.RESERVA (ITEM) SELECT ITEM + 1 FROM TALVO_VEN.ITEM WHERE ID = 1");
    session.Execute("INSERT INTO TALVO_VEN.RESERVA (ID, ITEM) VALUES (7, 4)");
    EXPECT_THROW(session.Execute("INSERT INTO TALVO_VEN.RESERVA (ITEM) VALUES (9)"), OracleError);
    // Sorting by ITEM puts key 7 last, in the order the rows were inserted.
    const Result rows = session.Execute("SELECT ID, ITEM FROM TALVO_VEN.RESERVA ORDER BY ITEM");
    ASSERT_EQ(rows.rows.size(), 4u);
    const std::vector<std::pair<long long, long long>> expected = {{500, 1}, {501, 2}, {502, 3}, {7, 4}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows.rows[i][0].AsInteger(), expected[i].first);
        EXPECT_EQ(rows.rows[i][1].AsInteger(), expected[i].second);
    }
    // Four rows are stored but five were seen: the rule recorded the refused item 9 before it
    // threw, and undoing the statement does not shorten the vector.
    ASSERT_EQ(vistos.size(), 5u);
    EXPECT_EQ(vistos[0].AsInteger(), 500) << "the after-insert rule sees the key filled";
    EXPECT_EQ(vistos[3].AsInteger(), 7);
    EXPECT_EQ(session.Execute("SELECT COUNT(*) FROM TALVO_VEN.RESERVA WHERE ID IS NULL").rows[0][0].AsInteger(), 0);
    EXPECT_EQ(atualizados, 0) << "filling the row is no update of it";
}

}
}

namespace platform::db::engine {
namespace {

// The first rule of a session, of each kind, also runs for a statement the session already ran
// (and holds prepared) before the rule was registered.
TEST(AfterUpdateFirstRule, RunsForAStatementPreparedBeforeIt)
{
    // One kind of rule with a statement that sets it off. The lambdas in add capture nothing,
    // which lets them convert to a plain function pointer; the counter is passed in for that
    // reason.
    struct FirstRule {
        const char* kind;
        const char* sql;
        void (*add)(Session& session, int& runs);
    };
    const FirstRule rules[] = {
        {"after update", "UPDATE TALVO_VEN.ITEM SET EXPEDIDO = 1 WHERE ID = :ID",
         [](Session& s, int& runs) {
             s.RegisterAfterUpdate("TALVO_VEN.ITEM", [&runs](Session&, const Session::RowValues&) { ++runs; });
         }},
        {"after insert", "INSERT INTO TALVO_VEN.ITEM VALUES (:ID, 2, 0)",
         [](Session& s, int& runs) {
             s.RegisterAfterInsert("TALVO_VEN.ITEM", [&runs](Session&, const Session::RowValues&) { ++runs; });
         }},
        {"before insert", "INSERT INTO TALVO_VEN.ITEM VALUES (:ID, 2, 0)",
         [](Session& s, int& runs) {
             s.RegisterBeforeInsert("TALVO_VEN.ITEM", [&runs](Session&, Session::RowValues&) { ++runs; });
         }},
        {"after write", "DELETE FROM TALVO_VEN.ITEM WHERE ID = :ID",
         [](Session& s, int& runs) { s.RegisterAfterWrite("TALVO_VEN.ITEM", [&runs](Session&) { ++runs; }); }},
    };
    // Each kind needs a fresh session, or its rule would not be the first one registered there.
    for (const FirstRule& c : rules) {
        Session session(":memory:");
        session.ExecuteScript("CREATE TABLE TALVO_VEN.ITEM (ID NUMBER(10), ITEM NUMBER(3), EXPEDIDO NUMBER(1));\n"
                              "INSERT INTO TALVO_VEN.ITEM VALUES (1, 1, 0);\n");
        int runs = 0;
        session.Execute(c.sql, {{"ID", 1}});
        c.add(session, runs);
        // The same text as before the rule was added, so a statement kept from the first run must
        // be refitted to call it. For the delete, the first run already removed the only row: a
        // write rule still runs when no row is affected.
        session.Execute(c.sql, {{"ID", 1}});
        EXPECT_EQ(runs, 1) << c.kind;
    }
}

}
}
