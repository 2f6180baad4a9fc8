/*
 * Exercises queries, update objects, stored procedures and master-detail links, mostly against a
 * small in-memory database that the fixture seeds anew for each test. The fixture hands its
 * session to a Database, and the datasets reach that one by its name. Many checks write through a
 * dataset and read back through the session, so they see what the database holds and not what the
 * dataset buffers. With cached updates a change goes from Post into the buffer, from ApplyUpdates
 * to the database, and CommitUpdates then forgets it as pending.
 */
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSQL.h"
#include "platform/db/engine/Session.h"
#include "platform/text/DateFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform::db;
using platform::text::Variant;

namespace {

// Orders and their items on the shared database "Data_Base".
class HostDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Order 1 has two items and order 2 has one; the row counts expected below rest on this.
        // The primary key (pedido, item) is what a duplicate insert runs into.
        session.ExecuteScript(
            "create table talvo.pedido (pedido number(10) primary key, cliente varchar2(40));\n"
            "create table talvo.item (pedido number(10) not null, item number(10) not null,\n"
            "  produto varchar2(40) not null, qtde number(12,3), primary key (pedido, item));\n"
            "insert into talvo.pedido values (1, 'ACME');\n"
            "insert into talvo.pedido values (2, 'FRIGO');\n"
            "insert into talvo.item values (1, 1, 'PICANHA', 10);\n"
            "insert into talvo.item values (1, 2, 'ALCATRA', 2.5);\n"
            "insert into talvo.item values (2, 1, 'ACEM', 7);\n");
        database.SetHandle(&session);
    }

    // Asks the session directly, past any dataset buffer, and inside a transaction that is still
    // open. The at(0) calls throw when no row comes back, so it suits count(*) statements, which
    // return exactly one.
    int Count(const std::string& sql) { return session.Execute(sql).rows.at(0).at(0).AsInteger(); }

    // Declared before database and therefore destroyed after it, so the handle passed in SetUp
    // outlives the Database that received it.
    engine::Session session{":memory:"};
    Database database{"Data_Base"};
};

// The update object of the item query.
void SetItemUpdates(UpdateSQL& upd)
{
    upd.InsertSQL.Add("insert into talvo.item (pedido, item, produto, qtde)");
    upd.InsertSQL.Add("values (:PEDIDO, :ITEM, :PRODUTO, :QTDE)");
    // Plain names take the row's current values, :OLD_ names those it had before the change. The
    // where clause therefore still finds the stored row when the key itself was edited.
    upd.ModifySQL.Add("update talvo.item set produto = :PRODUTO, qtde = :QTDE");
    upd.ModifySQL.Add("where pedido = :OLD_PEDIDO and item = :OLD_ITEM");
    upd.DeleteSQL.Add("delete from talvo.item where pedido = :OLD_PEDIDO and item = :OLD_ITEM");
}

}

TEST_F(HostDatabase, QueryReadsRowsThroughNamedAndPositionalParameters)
{
    // The database name is matched without regard to case: "data_base" finds "Data_Base".
    Query q("Q_Item", "data_base");
    q.SQL().Add("select item, produto, qtde from talvo.item");
    q.SQL().Add("where pedido = :pedido and qtde > :1");
    q.SQL().Add("order by item");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_THROW(q.Open(), DatabaseError) << "no value for the parameters";
    q.ParamByName("PEDIDO").SetAsInteger(1);
    // The index is the parameter's zero-based place in the text, so :1 is reached as the second
    // one, after :pedido. The value 0 lets both items of order 1 through, with quantities 10 and
    // 2.5.
    q.Params()[1].SetAsFloat(0);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("Produto").AsString(), "PICANHA");
    EXPECT_EQ(q.FieldByName("ITEM").DataType(), DataType::Integer);
    EXPECT_EQ(q.FieldByName("QTDE").DataType(), DataType::Float);
    // Compares addresses: access by index and by name must give the same Field object, not two
    // equal ones.
    EXPECT_EQ(&q.Fields()[1], &q.FieldByName("PRODUTO"));
    q.Last();
    EXPECT_DOUBLE_EQ(q.FieldByName("QTDE").AsFloat(), 2.5);
    EXPECT_THROW(q.ParamByName("NADA"), DatabaseError);
    EXPECT_THROW(q.Edit(), DatabaseError) << "a query without an update object is read-only";

    // Changing the SQL closes the query and keeps the values of the names that stay.
    q.SQL().Set(1, "where pedido = :PEDIDO");
    // The replaced line was the one holding :1, so only pedido is left, still with the value 1.
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.ParamByName("pedido").AsInteger(), 1);

    Query copy("Q_Copia", "Data_Base");
    copy.SQL().SetText(q.SQL().Text());
    // The text has to be set first, because it is what gives the copy a :PEDIDO parameter to
    // receive the value.
    copy.Params().AssignValues(q.Params());
    copy.Open();
    EXPECT_EQ(copy.RecordCount(), 2);

    // Reopening keeps a bookmark's place.
    q.Open();
    q.Last();
    Bookmark mark = q.GetBookmark();
    q.Close();
    q.Open();
    ASSERT_TRUE(q.BookmarkValid(mark));
    q.GotoBookmark(mark);
    EXPECT_EQ(q.RecNo(), 2);

    Query join("Q_Join", "Data_Base");
    join.SQL().Add("select p.pedido, i.pedido, i.item from talvo.pedido p join talvo.item i on i.pedido = p.pedido");
    join.Open();
    ASSERT_EQ(join.FieldCount(), 3);
    // Two columns are called pedido. The second gets the suffix _1, so that a lookup by name can
    // reach either of them.
    EXPECT_EQ(&join.Fields()[1], &join.FieldByName("PEDIDO_1"));

    Query noDatabase("Q_X", "Outra_Base");
    noDatabase.SQL().Add("select 1 from dual");
    EXPECT_THROW(noDatabase.Open(), DatabaseError);
}

TEST_F(HostDatabase, ExecSqlCountsRowsAndReturnsOutParameters)
{
    Query q("Q_Exec", "Data_Base");
    q.SQL().Add("update talvo.item set qtde = qtde + 1 where pedido = :pedido");
    q.ParamByName("pedido").SetAsInteger(1);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    // Item 2 started at 2.5, and the update added 1.
    EXPECT_DOUBLE_EQ(session.Execute("select qtde from talvo.item where pedido = 1 and item = 2").rows.at(0).at(0).AsFloat(), 3.5);
    EXPECT_THROW(q.Open(), DatabaseError) << "a statement without rows opens no cursor";

    q.SQL().Clear();
    q.SQL().Add("begin");
    q.SQL().Add("  select count(*) into :total from talvo.item where pedido = :pedido;");
    q.SQL().Add("end;");
    q.ParamByName("pedido").SetAsInteger(1);
    // The text alone does not show that :total is written rather than read, nor its type, so both
    // are declared before the block runs.
    q.ParamByName("total").SetDirection(ParamDirection::Output);
    q.ParamByName("total").SetDataType(DataType::Integer);
    q.ExecSQL();
    EXPECT_EQ(q.ParamByName("total").AsInteger(), 2);
    EXPECT_EQ(q.ParamByName("pedido").AsInteger(), 1);
}

TEST_F(HostDatabase, ParametersOfEveryTypeReachTheDatabase)
{
    session.Execute("create table talvo.tipos (s varchar2(20), i number(10), f number(12,4), c number(14,4),"
                    " d date, b blob, n number(10), l number(1))");
    Query ins("Q_Tipos", "Data_Base");
    ins.SQL().Add("insert into talvo.tipos (s, i, f, c, d, b, n, l)");
    ins.SQL().Add("values (:s, :i, :f, :c, :d, :b, :n, :l)");
    ins.ParamByName("s").SetAsString("Açúcar");
    ins.ParamByName("i").SetAsInteger(42);
    ins.ParamByName("f").SetAsFloat(1.25);
    // The scaled integer carries four decimals: 123456 stands for 12.3456, which the number(14,4)
    // column keeps in full.
    ins.ParamByName("c").SetAsCurrency(platform::text::Currency::FromScaled(123456));
    ins.ParamByName("d").SetAsDateTime(platform::text::EncodeDateTime(2024, 2, 29, 13, 30, 0));
    // The explicit length is needed because of the zero byte in the middle; built from the bare
    // literal, the string would end after its first byte.
    ins.ParamByName("b").SetAsBlob(std::string("\x01\x00\x02", 3));
    ins.ParamByName("n").Clear();
    ins.ParamByName("l").SetAsBoolean(true);
    ins.ExecSQL();

    Query sel("Q_Le", "Data_Base");
    sel.SQL().Add("select s, i, f, c, d, b, n, l from talvo.tipos");
    sel.Open();
    EXPECT_EQ(sel.FieldByName("S").AsString(), "Açúcar");
    EXPECT_EQ(sel.FieldByName("I").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(sel.FieldByName("F").AsFloat(), 1.25);
    EXPECT_DOUBLE_EQ(sel.FieldByName("C").AsFloat(), 12.3456);
    EXPECT_EQ(sel.FieldByName("D").DataType(), DataType::DateTime);
    EXPECT_EQ(platform::text::FormatDateTime("dd/mm/yyyy hh:nn", sel.FieldByName("D").AsDateTime()), "29/02/2024 13:30");
    EXPECT_EQ(sel.FieldByName("B").AsString(), std::string("\x01\x00\x02", 3));
    // Stored as bytes, not as text.
    EXPECT_EQ(session.Execute("select typeof(b) from talvo.tipos").rows.at(0).at(0).AsString(), "blob");
    EXPECT_TRUE(sel.FieldByName("N").IsNull());
    // The boolean went into a number(1) column, so true comes back as 1.
    EXPECT_EQ(sel.FieldByName("L").AsInteger(), 1);
}

TEST_F(HostDatabase, ExplicitTransactionRolledBackAfterTwoStatementsLeavesNothing)
{
    Query q("Q_Insere", "Data_Base");
    q.SQL().Add("insert into talvo.pedido (pedido, cliente) values (:p, :c)");
    database.StartTransaction();
    EXPECT_TRUE(database.InTransaction());
    for (int pedido : {10, 11}) {
        q.ParamByName("p").SetAsInteger(pedido);
        q.ParamByName("c").SetAsString("NOVO");
        q.ExecSQL();
    }
    // The two seeded orders plus the two new ones. The count runs on the same session, so it sees
    // rows that are not committed yet.
    EXPECT_EQ(Count("select count(*) from talvo.pedido"), 4);
    database.Rollback();
    EXPECT_FALSE(database.InTransaction());
    EXPECT_EQ(Count("select count(*) from talvo.pedido"), 2);

    {
        // The inner block ends the guard's life before the next count. The parameter c still holds
        // "NOVO" from the loop, so only the key is set again.
        Transaction transaction(database);
        q.ParamByName("p").SetAsInteger(12);
        q.ExecSQL();
    }
    EXPECT_EQ(Count("select count(*) from talvo.pedido"), 2) << "a guard left without Commit rolls back";
}

TEST_F(HostDatabase, CachedUpdatesFailingOnceSucceedOnTheSecondSave)
{
    Query q("MainTable", "Data_Base");
    UpdateSQL upd("UPD_MainTable");
    SetItemUpdates(upd);
    q.SQL().Add("select pedido, item, produto, qtde from talvo.item where pedido = 1 order by item");
    q.SetCachedUpdates(true);
    q.UpdateObject = &upd;
    q.Open();

    q.Edit();
    // Raises item 1 from 10 to 11. Once posted, this change waits in the cache together with the
    // row appended next, so the save has two changes to write.
    q.FieldByName("QTDE").SetAsFloat(11);
    q.Post();
    q.Append();
    q.FieldByName("PEDIDO").SetAsInteger(1);
    q.FieldByName("ITEM").SetAsInteger(2);  // the key of an existing item
    q.FieldByName("PRODUTO").SetAsString("FRALDINHA");

    // The save of a record-edit form: post, apply, commit, and on failure roll back
    // and return to editing.
    auto save = [&] {
        // Declared outside the try block, so the guard is still alive in the catch handler; the
        // rollback happens when the rethrown exception leaves the lambda, after the row is back in
        // Edit.
        Transaction transaction(database);
        try {
            // Post only moves the typed row into the cache. The database hears of it in
            // ApplyUpdates, and that is where the duplicate key fails.
            q.Post();
            q.ApplyUpdates();
            transaction.Commit();
        } catch (...) {
            q.Edit();
            throw;
        }
        // Reached only after a successful Commit. Done earlier, it would drop the pending changes,
        // and a save that failed would have nothing left to send again.
        q.CommitUpdates();
    };
    // The insert with key (1, 2) collides with the seeded ALCATRA row.
    EXPECT_THROW(save(), OracleError);
    EXPECT_EQ(Count("select count(*) from talvo.item where pedido = 1 and qtde = 11"), 0) << "the modify is rolled back";
    EXPECT_EQ(q.State(), DatasetState::Edit);
    // The rollback undoes the database's side only; the cache still holds both changes for the
    // next attempt.
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(q.FieldByName("PRODUTO").AsString(), "FRALDINHA");

    // Moving the new row to the free key 3 is the only correction made. The second save must send
    // the change to item 1 again as well, which the two counts below confirm.
    q.FieldByName("ITEM").SetAsInteger(3);
    save();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Count("select count(*) from talvo.item where pedido = 1 and qtde = 11"), 1);
    EXPECT_EQ(Count("select count(*) from talvo.item where pedido = 1 and item = 3 and produto = 'FRALDINHA'"), 1);

    // Statements swapped at run time; a delete through :OLD_ values.
    upd.DeleteSQL.Clear();
    upd.DeleteSQL.Add("delete from talvo.item where pedido = :OLD_PEDIDO and item = :OLD_ITEM and produto = :OLD_PRODUTO");
    q.First();
    q.Delete();
    // The row leaves the dataset at once, three rows becoming two, while the database keeps it
    // until ApplyUpdates.
    EXPECT_EQ(q.RecordCount(), 2);
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Count("select count(*) from talvo.item where pedido = 1"), 2);
}

TEST_F(HostDatabase, UpdateOfVanishedRowFails)
{
    Query q("MainTable", "Data_Base");
    UpdateSQL upd;
    SetItemUpdates(upd);
    q.SQL().Add("select pedido, item, produto, qtde from talvo.item where pedido = 2");
    q.UpdateObject = &upd;
    q.Open();
    // Removes the row behind the query's back, so the update that follows matches nothing, and
    // that counts as an error.
    session.Execute("delete from talvo.item where pedido = 2");
    q.Edit();
    q.FieldByName("QTDE").SetAsFloat(1);
    // Cached updates are off here, so Post itself writes to the database and fails. The row stays
    // in Edit, so what was typed is not lost.
    EXPECT_THROW(q.Post(), DatabaseError);
    EXPECT_EQ(q.State(), DatasetState::Edit);
}

TEST_F(HostDatabase, CommentOnlyUpdateObjectAcceptsChangesAndWritesNothing)
{
    Query criterios("Q_Criterio_Filtro2", "Data_Base");
    UpdateSQL upd("Upd_Criterio");
    upd.ModifySQL.Add("/* inserido para permitir alterar */");
    upd.InsertSQL.Add("/* inserido para permitir inserir */");
    upd.DeleteSQL.Add("/* inserido para permitir excluir */");
    // The condition 1 = 0 yields no rows but still describes the columns, so the query serves as
    // an empty form to fill in; the rpad calls make them text columns.
    for (const char* line : {"select  rpad(' ',2) conector, ", "  rpad(' ',30) campo,", "  rpad(' ',15) operador,",
                             "  rpad(' ',40) valor1,", "  rpad(' ',40) valor2", "from dual", "where 1 = 0"})
        criterios.SQL().Add(line);
    criterios.SetCachedUpdates(true);
    criterios.UpdateObject = &upd;
    criterios.Open();
    EXPECT_TRUE(criterios.IsEmpty());
    criterios.Append();
    criterios.FieldByName("CAMPO").SetAsString("NOME");
    criterios.FieldByName("OPERADOR").SetAsString("Contendo");
    criterios.Post();
    criterios.ApplyUpdates();
    criterios.CommitUpdates();
    // The applied row stays in the dataset although no statement wrote it anywhere.
    EXPECT_EQ(criterios.RecordCount(), 1);
    EXPECT_EQ(criterios.FieldByName("campo").AsString(), "NOME");

    // CommitUpdates made the appended row an unchanged one, so editing it now calls for ModifySQL.
    // Edit and Post still pass with that text empty; the error comes when the change is applied.
    upd.ModifySQL.Clear();
    criterios.Edit();
    criterios.FieldByName("VALOR1").SetAsString("X");
    criterios.Post();
    EXPECT_THROW(criterios.ApplyUpdates(), DatabaseError) << "an empty statement is not a comment";
}

TEST_F(HostDatabase, MemTableMirrorsQuery)
{
    Query q("Q_Item", "Data_Base");
    q.SQL().Add("select pedido, item, produto, qtde from talvo.item order by pedido, item");
    q.Open();
    MemTable mirror("Q_ItemTMP");
    // The mirror declares no fields of its own; the copy brings both the field definitions and the
    // rows.
    mirror.CopyFromDataSet(q);
    ASSERT_EQ(mirror.FieldCount(), q.FieldCount());
    ASSERT_EQ(mirror.RecordCount(), q.RecordCount());
    // Both sets are walked in step but only q is tested for its end, which is sound because the
    // row counts were asserted equal above.
    for (q.First(), mirror.First(); !q.Eof(); q.Next(), mirror.Next())
        for (int i = 0; i < q.FieldCount(); ++i) {
            EXPECT_EQ(mirror.Fields()[i].FieldName(), q.Fields()[i].FieldName());
            EXPECT_EQ(mirror.Fields()[i].DataType(), q.Fields()[i].DataType());
            EXPECT_EQ(mirror.Fields()[i].AsString(), q.Fields()[i].AsString());
        }
    mirror.Locate("PRODUTO", Variant("ACEM"));
    EXPECT_EQ(mirror.FieldByName("PEDIDO").AsInteger(), 2);
}

TEST_F(HostDatabase, DetailFollowsItsMasterRow)
{
    Query master("Q_Pedido", "Data_Base");
    master.SQL().Add("select pedido, cliente from talvo.pedido order by pedido");
    DataSource ds(&master);
    Query detail("Q_Item", "Data_Base");
    detail.SQL().Add("select item, produto from talvo.item where pedido = :PEDIDO order by item");
    // The detail's :PEDIDO takes its value from the master's field of the same name.
    detail.SetDataSource(&ds);
    int detailOpens = 0;
    detail.AfterOpen = [&](Dataset&) { ++detailOpens; };

    master.Open();
    // Nothing here opens the detail; opening the master did.
    ASSERT_TRUE(detail.Active());
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("PRODUTO").AsString(), "ACEM");
    master.Prior();
    EXPECT_EQ(detail.RecordCount(), 2);
    // One opening with the master and one for each of its two moves: the detail is run again
    // whenever the master's row changes.
    EXPECT_EQ(detailOpens, 3);

    master.DisableControls();
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 2) << "a detail waits while the master's controls are disabled";
    // Enabling the controls makes the detail catch up with the row reached in the meantime, order
    // 2 with its single item.
    master.EnableControls();
    EXPECT_EQ(detail.RecordCount(), 1);
}

TEST_F(HostDatabase, DatasetsAreComponentsTheirOwnerFindsAndFrees)
{
    platform::component::Component form(nullptr, "F_Pedidos");
    // The form owns what is created with it as first argument and frees what is left when it goes
    // out of scope, so no delete is needed here.
    auto* master = new Query(&form, "Q_Pedido", "Data_Base");
    auto* ds = new DataSource(&form, "DS_Pedido", master);
    auto* detail = new Query(&form, "Q_Item", "Data_Base");
    auto* upd = new UpdateSQL(&form, "UPD_Item");
    auto* proc = new StoredProc(&form, "SP_Item", "Data_Base");
    auto* itens = new MemTable(&form, "M_Itens");
    EXPECT_EQ(form.FindComponent("q_item"), detail);
    EXPECT_EQ(form.FindComponent("ds_pedido"), ds);
    EXPECT_EQ(form.FindComponent("Upd_Item"), upd);
    EXPECT_EQ(form.FindComponent("sp_item"), proc);
    EXPECT_EQ(form.FindComponent("m_itens"), itens);
    // Names are unique within an owner regardless of case, so "q_pedido" clashes with "Q_Pedido".
    // The constructor throws, and the rejected table does not count among the form's components.
    EXPECT_THROW(new MemTable(&form, "q_pedido"), platform::component::EInvalidOperation);
    // Errors name the component by the name it has now.
    detail->SetName("Q_Itens");
    try {
        detail->FieldByName("X");
        ADD_FAILURE() << "no field X";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Q_Itens: Campo 'X' não encontrado");
    }

    master->SQL().Add("select pedido, cliente from talvo.pedido order by pedido");
    detail->SQL().Add("select item, produto from talvo.item where pedido = :PEDIDO order by item");
    detail->SetDataSource(ds);
    detail->UpdateObject = upd;
    master->Open();
    ASSERT_EQ(detail->RecordCount(), 2);

    // A freed master source leaves the detail without a master, a freed update object without one.
    ds->Free();
    EXPECT_EQ(detail->GetDataSource(), nullptr);
    master->Next();
    // The master is now on order 2, yet the detail still shows the first item of order 1.
    EXPECT_EQ(detail->FieldByName("PRODUTO").AsString(), "PICANHA") << "the detail no longer follows";
    upd->Free();
    EXPECT_FALSE(detail->UpdateObject);
    // Without its update object the query is read-only again, just as if it had never had one.
    EXPECT_THROW(detail->Edit(), DatabaseError);
    // Six components were created and two freed, which leaves the two queries, the stored
    // procedure and the memory table.
    EXPECT_EQ(form.ComponentCount(), 4);
}

TEST(DataSourceOfAFreedDataset, IsLeftWithoutOneAndItsListenersHearIt)
{
    platform::component::Component form(nullptr, "F_Notas");
    auto* notas = new MemTable(&form, "M_Notas");
    notas->AddField("NOTA", DataType::Integer);
    // Makes the table active, so that freeing it is a real change of state for the source to
    // report.
    notas->CreateDataSet();
    // Lives on the stack although the form owns it. Being declared after the form it is destroyed
    // first, which it must be, since the form frees the components it still has.
    DataSource source(&form, "DS_Notas", notas);
    std::vector<DataEvent> heard;
    source.AddListener([&](DataEvent e, Field*) { heard.push_back(e); });
    int ownEvents = 0;
    source.OnStateChange = [&](DataSource&) { ++ownEvents; };
    source.OnDataChange = [&](DataSource&, Field*) { ++ownEvents; };
    notas->Free();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), DatasetState::Inactive);
    EXPECT_EQ(heard, std::vector<DataEvent>{DataEvent::ActiveChanged});
    EXPECT_EQ(ownEvents, 0) << "the source's own events belong to an owner that may be going";
}

TEST_F(HostDatabase, StoredProcCallsRegisteredRoutineWithOutParameters)
{
    engine::Routine routine;
    routine.name = "TALVO.PKG_TESTE.DOBRA";
    routine.isFunction = false;
    routine.params = {engine::ParamMode::In, engine::ParamMode::Out};
    routine.requiredArgs = 2;
    // Arguments arrive by position: args[0] is the In value, and writing to args[1] hands back the
    // Out value. The routine is registered as a procedure, so it returns Null.
    routine.body = [](engine::Session&, std::vector<Variant>& args) {
        args[1] = Variant(args[0].AsFloat() * 2);
        return Variant::Null();
    };
    session.Routines().Register(routine);

    StoredProc proc("SP_Dobra", "Data_Base");
    proc.StoredProcName = "TALVO.PKG_TESTE.DOBRA";
    // The routine lists modes but no names, so the parameters are created in its order: VALOR
    // feeds args[0] and RESULTADO receives args[1], 21 * 2 = 42.
    proc.Params().CreateParam(DataType::Float, "VALOR").SetAsFloat(21);
    proc.Params().CreateParam(DataType::Float, "RESULTADO", ParamDirection::Output);
    proc.ExecProc();
    EXPECT_DOUBLE_EQ(proc.ParamByName("RESULTADO").AsFloat(), 42);
}

TEST_F(HostDatabase, TakeStoredRowMakesTheRereadRowTheUnchangedStateWritingNothing)
{
    Query q("MainTable", "Data_Base");
    UpdateSQL upd;
    SetItemUpdates(upd);
    q.SQL().Add("select pedido, item, produto, qtde from talvo.item where pedido = 1 order by item");
    q.SetCachedUpdates(true);
    q.UpdateObject = &upd;
    q.Open();
    Query relido("Relido", "Data_Base");
    // The columns differ from the query's on purpose: another order, no keys and one extra, so
    // values must be matched by field name.
    relido.SQL().Add("select qtde, produto, 'extra' nota from talvo.item where pedido = 1 and item = 1");
    // The first pass takes the stored row over a posted change that is still pending, the second
    // over an edit not yet posted.
    for (bool emEdicao : {false, true}) {
        q.First();
        q.Edit();
        q.FieldByName("QTDE").SetAsFloat(11);
        if (!emEdicao) q.Post();
        session.Execute(std::string("update talvo.item set qtde = 20, produto = '") + (emEdicao ? "MAMINHA" : "COXAO") +
                        "' where pedido = 1 and item = 1");
        // An open result shows the data as it was when opened, so it is run again to pick up the
        // update just made.
        relido.Close();
        relido.Open();
        q.TakeStoredRow(relido);
        EXPECT_EQ(q.State(), DatasetState::Browse);
        EXPECT_FALSE(q.UpdatesPending());
        EXPECT_DOUBLE_EQ(q.FieldByName("QTDE").AsFloat(), 20);
        EXPECT_EQ(q.FieldByName("PRODUTO").AsString(), emEdicao ? "MAMINHA" : "COXAO");
        EXPECT_EQ(q.FieldByName("ITEM").AsInteger(), 1) << "columns the source lacks keep their value";
        // Another write behind the query's back, used as a probe: if ApplyUpdates still had a
        // change to send, it would overwrite the 30.
        session.Execute("update talvo.item set qtde = 30 where pedido = 1 and item = 1");
        q.ApplyUpdates();
        EXPECT_EQ(Count("select count(*) from talvo.item where pedido = 1 and item = 1 and qtde = 30"), 1);
    }
    q.Append();
    // A row being inserted has no stored counterpart to be replaced by, so the call is refused.
    EXPECT_THROW(q.TakeStoredRow(relido), DatabaseError);
}
