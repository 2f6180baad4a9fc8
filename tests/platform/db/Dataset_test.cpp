/*
 * Checks the behaviour that datasets share, using in-memory tables that need no database. The
 * tests walk a table through its states, from browse to insert or edit and back by Post or Cancel,
 * and look at the events, field values and cursor on the way. Most use the Products table of four
 * rows; the others build a table to attach handlers, calculated fields or lookups. The cursor is
 * shared state: reading the codes moves it, so checks on the current row depend on the order of
 * the steps.
 */
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/MemTable.h"
#include "platform/text/ConvertError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::db;
using platform::text::ConvertError;
using platform::text::Variant;
using platform::text::VarType;

namespace {

// A small table of products: code, name, price.
struct Products {
    // Must stay the first member: the field references below are initialised by calls on it, in
    // order of declaration.
    MemTable table{"Q_Produto"};
    Field& codigo = table.AddField("CODIGO", DataType::Integer);
    Field& nome = table.AddField("NOME", DataType::String, 40);
    Field& preco = table.AddField("PRECO", DataType::Float);

    // The fields already exist when the body opens the table. The final First puts the cursor on
    // Picanha, where the tests start.
    Products()
    {
        table.Open();
        Add(1, "Picanha", 59.9);
        Add(2, "Alcatra", 39.5);
        Add(3, "Acém", 24.0);
        Add(4, "Patinho", 32.0);
        table.First();
    }
    // Appends and posts one row, which stays the current one.
    void Add(int code, const char* name, double price)
    {
        table.Append();
        codigo.SetAsInteger(code);
        nome.SetAsString(name);
        preco.SetAsFloat(price);
        table.Post();
    }
    // Walks the visible rows in their current order, so filters and sorting show in the result.
    // The cursor ends on the last visible row.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (table.First(); !table.Eof(); table.Next()) codes.push_back(codigo.AsInteger());
        return codes;
    }
};

}

TEST(Dataset, EventOrderOfInsertEditPostDeleteWithBeforePostAbort)
{
    MemTable table("M");
    Field& code = table.AddField("CODE", DataType::Integer);
    std::vector<std::string> log;
    // Builds a handler that logs its own name. The name is captured by value because record's
    // parameter is gone by the time the event fires.
    auto record = [&](const char* name) { return [&log, name](Dataset&) { log.push_back(name); }; };
    table.BeforeOpen = record("BeforeOpen");
    table.AfterOpen = record("AfterOpen");
    table.BeforeInsert = record("BeforeInsert");
    table.OnNewRecord = [&](Dataset&) {
        log.push_back("OnNewRecord");
        code.SetAsInteger(7);
    };
    table.AfterInsert = record("AfterInsert");
    table.BeforeEdit = record("BeforeEdit");
    table.AfterEdit = record("AfterEdit");
    table.AfterPost = record("AfterPost");
    table.BeforeDelete = record("BeforeDelete");
    table.AfterDelete = record("AfterDelete");
    table.BeforeScroll = record("BeforeScroll");
    table.AfterScroll = record("AfterScroll");
    table.BeforeClose = record("BeforeClose");
    table.AfterClose = record("AfterClose");
    // Read by BeforePost at each call, so the test can switch between refusing and accepting
    // without replacing the handler.
    bool refuse = true;
    table.BeforePost = [&](Dataset&) {
        log.push_back("BeforePost");
        if (refuse) Abort();
    };

    table.Open();
    table.Append();
    EXPECT_FALSE(table.Modified()) << "values set by OnNewRecord are not a change";
    EXPECT_EQ(code.AsInteger(), 7);
    // An abort in BeforePost leaves the row in insert state and not yet counted, so the same row
    // can be posted again afterwards.
    EXPECT_THROW(table.Post(), EAbort);
    EXPECT_EQ(table.State(), DatasetState::Insert);
    EXPECT_EQ(table.RecordCount(), 0);
    refuse = false;
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1);

    // A handler detached at run time stays silent until re-attached.
    auto beforePost = std::exchange(table.BeforePost, nullptr);
    table.Edit();
    code.SetAsInteger(8);
    table.Post();
    table.BeforePost = beforePost;
    // With the handler back and refusing, the second edit cannot be posted. Its value 9 stays in
    // the field until Cancel brings back 8.
    refuse = true;
    table.Edit();
    code.SetAsInteger(9);
    EXPECT_THROW(table.Post(), EAbort);
    EXPECT_EQ(table.State(), DatasetState::Edit);
    EXPECT_EQ(code.AsInteger(), 9);
    table.Cancel();
    EXPECT_EQ(code.AsInteger(), 8);
    table.Delete();
    table.Close();

    // The full sequence also shows what stays silent: Cancel adds no entry, and opening or closing
    // the table brings no scroll events. Deleting the only row still scrolls.
    const std::vector<std::string> expected = {
        "BeforeOpen", "AfterOpen",                                                     // empty: no scroll
        "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",  // Append
        "BeforePost",                                                                  // aborted
        "BeforePost", "AfterPost",                                                     // posted
        "BeforeEdit", "AfterEdit", "AfterPost",                                        // detached BeforePost
        "BeforeEdit", "AfterEdit", "BeforePost",                                       // aborted again
        "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll",
        "BeforeClose", "AfterClose"};
    EXPECT_EQ(log, expected);
}

TEST(Dataset, OneWrittenOverOnePointZeroInFloatFieldIsNoChange)
{
    MemTable table;
    Field& peso = table.AddField("PESO", DataType::Float);
    table.Open();
    table.Append();
    peso.SetAsFloat(1.0);
    table.Post();

    table.Edit();
    // The field converts the text to its own type before storing it. "1" becomes the double 1.0,
    // whose text equals that of the old value, so comparing texts finds no change.
    peso.SetAsString("1");
    EXPECT_EQ(peso.AsVariant().Type(), VarType::Double);
    EXPECT_EQ(peso.AsString(), platform::text::VarToStr(peso.OldValue()));
    // Text uses the decimal comma: "1,5" is read as 1.5.
    peso.SetAsString("1,5");
    EXPECT_NE(peso.AsString(), platform::text::VarToStr(peso.OldValue()));
    EXPECT_DOUBLE_EQ(peso.AsFloat(), 1.5);
}

TEST(Dataset, BadInputRaisesClearErrors)
{
    Products p;
    try {
        // The message names the dataset and the field asked for, which is what makes such an error
        // traceable.
        p.table.FieldByName("MISSING");
        FAIL() << "no error for a missing field";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Q_Produto: Campo 'MISSING' não encontrado");
    }
    EXPECT_THROW(p.nome.SetAsString("x"), DatabaseError) << "write in browse state";
    EXPECT_THROW(p.table.Post(), DatabaseError) << "post in browse state";
    EXPECT_THROW(p.table.SetRecNo(5), DatabaseError) << "past the end";

    // The edit state is needed here: in browse state the write would be refused before the text
    // was converted.
    p.table.Edit();
    try {
        p.preco.SetAsString("abc");
        FAIL() << "no error for a bad float";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' não é um número válido no campo PRECO");
    }
    EXPECT_DOUBLE_EQ(p.preco.AsFloat(), 59.9) << "a failed conversion keeps the value";
    p.table.Cancel();

    p.table.Close();
    // The field object outlives the closing of its table, but reading it without an open dataset
    // raises an error.
    EXPECT_THROW(p.codigo.AsInteger(), DatabaseError) << "closed dataset";
}

TEST(Dataset, NavigationAndBookmarks)
{
    Products p;
    EXPECT_TRUE(p.table.Bof());
    EXPECT_EQ(p.table.RecNo(), 1);
    p.table.Last();
    EXPECT_TRUE(p.table.Eof());
    // Moving on from the last row keeps the cursor there, so the code is still 4 and one step back
    // gives 3.
    p.table.Next();
    EXPECT_EQ(p.codigo.AsInteger(), 4);
    p.table.Prior();
    EXPECT_EQ(p.codigo.AsInteger(), 3);
    // The bookmark follows its row and not a position: it finds row 3 again after First, and
    // becomes invalid once that row is deleted.
    Bookmark mark = p.table.GetBookmark();
    p.table.First();
    p.table.GotoBookmark(mark);
    EXPECT_EQ(p.codigo.AsInteger(), 3);
    p.table.Delete();
    EXPECT_FALSE(p.table.BookmarkValid(mark));
    EXPECT_THROW(p.table.GotoBookmark(mark), DatabaseError);
    EXPECT_EQ(p.Codes(), (std::vector<int>{1, 2, 4}));

    // Insert goes before the current row, Append after the last.
    p.table.SetRecNo(2);
    // The current row is code 2, so the new row 9 takes its place and pushes it down: 1, 9, 2, 4.
    p.table.Insert();
    p.codigo.SetAsInteger(9);
    p.table.Post();
    EXPECT_EQ(p.Codes(), (std::vector<int>{1, 9, 2, 4}));
}

// Other rows are read where they stand while an edit is pending: the edit stays, on its row,
// with its value; a row past the visible ones is refused.
TEST(Dataset, RowsReadInPlaceDuringAnEdit)
{
    Products p;
    p.table.SetRecNo(2);
    p.table.Edit();
    // This price stays pending while the other rows are read, including the stored version of this
    // same row.
    p.preco.SetAsFloat(41);
    std::vector<std::string> read;
    for (int recNo : {1, 2, 4})
        p.table.ReadRow(recNo, [&](Bookmark row) {
            // Inside the callback the fields show the row being read, while GetBookmark still
            // gives the row under edit. The star therefore marks the edited row.
            read.push_back(p.nome.AsString() + ":" + p.preco.AsString() + (row == p.table.GetBookmark() ? "*" : ""));
        });
    // The edited row reads as 39,5, its stored price, and not as the pending 41.
    EXPECT_EQ(read, (std::vector<std::string>{"Picanha:59,9", "Alcatra:39,5*", "Patinho:32"}));
    EXPECT_EQ(p.table.State(), DatasetState::Edit);
    EXPECT_EQ(p.table.RecNo(), 2);
    // After the reads the field shows the pending value again, still unposted.
    EXPECT_DOUBLE_EQ(p.preco.AsFloat(), 41);
    EXPECT_THROW(p.table.ReadRow(5, [](Bookmark) {}), DatabaseError);
    p.table.Post();
    EXPECT_EQ(p.Codes(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(Dataset, LocateLookupFilterAndSort)
{
    Products p;
    // Locate compares exactly unless told otherwise: the same lower-case text fails two lines
    // below without the option, and "Pat" finds Patinho because partialKey accepts a beginning.
    EXPECT_TRUE(p.table.Locate("NOME", Variant("alcatra"), {.caseInsensitive = true}));
    EXPECT_EQ(p.codigo.AsInteger(), 2);
    EXPECT_FALSE(p.table.Locate("NOME", Variant("alcatra")));
    EXPECT_TRUE(p.table.Locate("NOME", Variant("Pat"), {.partialKey = true}));
    EXPECT_EQ(p.codigo.AsInteger(), 4);
    // Several key fields are separated by semicolons and matched with the values in order. The
    // text "1" matches the integer code 1.
    EXPECT_TRUE(p.table.Locate("CODIGO;NOME", {Variant("1"), Variant("Picanha")}));
    EXPECT_EQ(p.table.RecNo(), 1);
    EXPECT_EQ(p.table.Lookup("CODIGO", {Variant(3)}, "NOME").AsString(), "Acém");
    // A lookup without a match gives Null instead of an error.
    EXPECT_TRUE(p.table.Lookup("CODIGO", {Variant(99)}, "NOME").IsNull());
    EXPECT_EQ(p.table.RecNo(), 1) << "Lookup leaves the cursor";

    // A trailing star matches a beginning. Prices of at least 30 leave codes 1, 2 and 4, and the
    // NOT removes Picanha, so 2 and 4 remain.
    p.table.SetFilter("PRECO >= 30 AND NOT (NOME = 'Pic*')");
    p.table.SetFiltered(true);
    EXPECT_EQ(p.Codes(), (std::vector<int>{2, 4}));
    // The handler is applied on top of the filter text: a row must pass both, so code 4 drops out
    // and 2 is left.
    p.table.SetOnFilterRecord([&](Dataset&) { return p.codigo.AsInteger() != 4; });
    EXPECT_EQ(p.Codes(), (std::vector<int>{2}));
    p.table.SetFiltered(false);
    EXPECT_EQ(p.table.RecordCount(), 4);
    // The expression is parsed when it is set, so a malformed one fails even while filtering is
    // off.
    EXPECT_THROW(p.table.SetFilter("PRECO >"), DatabaseError);

    // Sorts by price: 24, 32, 39.5 and 59.9 give the codes 3, 4, 2, 1.
    p.table.SetIndexFieldNames("PRECO");
    EXPECT_EQ(p.Codes(), (std::vector<int>{3, 4, 2, 1}));
    // A row added while an order is active is put in its sorted place and not at the end: 28 falls
    // between 24 and 32.
    p.Add(5, "Cupim", 28.0);
    EXPECT_EQ(p.Codes(), (std::vector<int>{3, 5, 4, 2, 1}));
    p.Add(6, "Fraldinha", 28.0);
    EXPECT_EQ(p.Codes(), (std::vector<int>{3, 5, 6, 4, 2, 1})) << "after the rows of its key";
    EXPECT_EQ(p.codigo.AsInteger(), 1) << "Codes left the cursor last";
    ASSERT_TRUE(p.table.Locate("CODIGO", Variant(6)));
    EXPECT_EQ(p.table.RecNo(), 3);
    p.table.Edit();
    p.nome.SetAsString("Fraldinha fina");
    p.table.Post();
    EXPECT_EQ(p.table.RecNo(), 3) << "a row whose key stays keeps its place";
    p.table.Edit();
    // The price 20 is below the lowest key, 24, so the row moves from third to first and the
    // cursor goes with it.
    p.preco.SetAsFloat(20);
    p.table.Post();
    EXPECT_EQ(p.table.RecNo(), 1) << "a new key moves the row";
    EXPECT_EQ(p.Codes(), (std::vector<int>{6, 3, 5, 4, 2, 1}));
}

TEST(Dataset, FilterExpressions)
{
    Products p;
    p.Add(5, "", 10);  // a Null name
    struct Case {
        const char* filter;
        bool caseInsensitive;
        std::vector<int> codes;
    };
    // Unlike SQL, "= NULL" finds the Null name of code 5, while "<> 'A*'" leaves that row out.
    // Field names may be bracketed or in another case, and two quotes inside a text stand for one.
    // In the longest case, prices from 32 give 1, 2 and 4; code 1 fails both sides of the OR,
    // which leaves 2 and 4.
    const Case cases[] = {
        {"CODIGO = 2", false, {2}},
        {"CODIGO <> 2 AND CODIGO < 4", false, {1, 3}},
        {"NOME = 'picanha'", false, {}},
        {"NOME = 'picanha'", true, {1}},
        {"NOME = 'A*'", false, {2, 3}},
        {"NOME <> 'A*'", false, {1, 4}},
        {"NOME IS NULL", false, {5}},
        {"NOME = NULL OR PRECO > 50", false, {1, 5}},
        {"[PRECO] >= 32.0 and (nome = 'Patinho' or not codigo = 1)", false, {2, 4}},
        {"NOME = 'O''Brien'", false, {}},
    };
    for (const auto& c : cases) {
        p.table.SetFilterCaseInsensitive(c.caseInsensitive);
        p.table.SetFilter(c.filter);
        p.table.SetFiltered(true);
        EXPECT_EQ(p.Codes(), c.codes) << c.filter;
        p.table.SetFiltered(false);
    }
    // Each text breaks the grammar in its own way: a missing operator, value, parenthesis, closing
    // quote or field name, or an unknown operator.
    for (const char* bad : {"CODIGO", "CODIGO = ", "(CODIGO = 1", "CODIGO = 'x", "CODIGO ! 1", "= 1"})
        EXPECT_THROW(p.table.SetFilter(bad), DatabaseError) << bad;

    // A filter that fails on a row leaves the dataset unfiltered.
    p.table.SetFilter("NOME > 5");
    EXPECT_THROW(p.table.SetFiltered(true), ConvertError);
    EXPECT_FALSE(p.table.Filtered());
    EXPECT_EQ(p.table.RecordCount(), 5);
}

TEST(Dataset, FieldEventsCalculatedAndLookupFields)
{
    MemTable grupos("Q_Grupo");
    grupos.AddField("ID", DataType::Integer);
    grupos.AddField("DESCRICAO", DataType::String);
    grupos.Open();
    for (auto [id, name] : {std::pair{1, "Bovinos"}, std::pair{2, "Suínos"}}) {
        grupos.Append();
        grupos.FieldByName("ID").SetAsInteger(id);
        grupos.FieldByName("DESCRICAO").SetAsString(name);
        grupos.Post();
    }

    MemTable itens("Q_Item");
    Field& grupo = itens.AddField("GRUPO", DataType::Integer);
    Field& qtde = itens.AddField("QTDE", DataType::Float);
    Field& preco = itens.AddField("PRECO", DataType::Float);
    preco.DisplayFormat = "###,##0.00";
    preco.Required = true;
    Field& total = itens.AddField("TOTAL", DataType::Float, 0, FieldKind::Calculated);
    Field& nomeGrupo = itens.AddField("NOME_GRUPO", DataType::String, 0, FieldKind::Lookup);
    // The value of GRUPO in the item row is searched for in ID of the group table, and DESCRICAO
    // of the row found becomes the value of this field. Group 2 thus gives "Suínos".
    nomeGrupo.LookupDataSet = &grupos;
    nomeGrupo.KeyFields = "GRUPO";
    nomeGrupo.LookupKeyFields = "ID";
    nomeGrupo.LookupResultField = "DESCRICAO";
    // Writing to a calculated field is allowed from inside this handler. It runs again when an
    // input changes, so the total can be read before the row is posted.
    itens.OnCalcFields = [&](Dataset&) { total.SetAsFloat(qtde.AsFloat() * preco.AsFloat()); };
    std::vector<std::string> changes;
    // The field already shows the new value when this runs; throwing puts the former one back.
    qtde.OnValidate = [](Field& f) {
        if (f.AsFloat() < 0) throw DatabaseError("Quantidade negativa");
    };
    qtde.OnChange = [&](Field& f) { changes.push_back(f.AsString()); };
    // The flag tells text meant for display from text meant for editing, and the handler takes
    // precedence over DisplayFormat while it is attached.
    preco.OnGetText = [](Field& f, bool display) { return display ? "R$ " + f.AsString() : f.AsString(); };

    itens.Open();
    itens.Append();
    grupo.SetAsInteger(2);
    qtde.SetAsFloat(2);
    EXPECT_THROW(qtde.SetAsFloat(-1), DatabaseError);
    EXPECT_DOUBLE_EQ(qtde.AsFloat(), 2) << "a refused value is not kept";
    // The refused post leaves the row in insert state, so the missing price can still be filled in
    // and the row posted.
    EXPECT_THROW(itens.Post(), DatabaseError) << "required PRECO";
    preco.SetAsString("1234,5");
    // The total is 2 times 1234.5, already calculated while the row is still being inserted.
    EXPECT_DOUBLE_EQ(total.AsFloat(), 2469);
    itens.Post();
    EXPECT_EQ(nomeGrupo.AsString(), "Suínos");
    EXPECT_EQ(preco.DisplayText(), "R$ 1234,5");
    preco.OnGetText = nullptr;
    // The format mask is written with a comma for thousands and a point for decimals, but the text
    // comes out with the local separators, 1.234,50.
    EXPECT_EQ(preco.DisplayText(), "1.234,50");
    // The refused -1 never reached OnChange, so 2 is the single change reported.
    EXPECT_EQ(changes, (std::vector<std::string>{"2"}));
    EXPECT_THROW(total.SetAsFloat(1), DatabaseError) << "calculated fields are written only by OnCalcFields";
}

TEST(Dataset, CachedChangesAreCancelledTogether)
{
    Products p;
    // The table is closed while the mode changes and is empty when reopened, so two rows are added
    // again.
    p.table.Close();
    p.table.SetCachedUpdates(true);
    p.table.Open();
    p.Add(1, "Picanha", 59.9);
    p.Add(2, "Alcatra", 39.5);
    // Makes the two rows the state that CancelUpdates later returns to; without this they would
    // still be pending inserts.
    p.table.CommitUpdates();
    EXPECT_FALSE(p.table.UpdatesPending());

    p.table.First();
    p.table.Edit();
    p.preco.SetAsFloat(61);
    p.table.Post();
    EXPECT_EQ(p.table.GetUpdateStatus(), UpdateStatus::Modified);
    // After Post the old value is still the committed 59.9, because the change is pending until
    // the updates are committed or cancelled.
    EXPECT_DOUBLE_EQ(p.preco.OldValue().AsFloat(), 59.9);
    p.table.Next();
    p.table.Delete();
    p.Add(3, "Acém", 24);
    EXPECT_EQ(p.table.GetUpdateStatus(), UpdateStatus::Inserted);
    EXPECT_TRUE(p.table.UpdatesPending());

    // Undoes one change, one deletion and one insertion together: the price is 59.9 again, code 2
    // is back and code 3 is gone.
    p.table.CancelUpdates();
    EXPECT_FALSE(p.table.UpdatesPending());
    EXPECT_EQ(p.Codes(), (std::vector<int>{1, 2}));
    p.table.First();
    EXPECT_DOUBLE_EQ(p.preco.AsFloat(), 59.9);
}

TEST(Dataset, DataSourceListenersAndDisabledControls)
{
    Products p;
    DataSource source(&p.table);
    std::vector<DataEvent> events;
    // The id returned here is what RemoveListener needs later.
    int id = source.AddListener([&](DataEvent e, Field*) { events.push_back(e); });
    DataSource second(&p.table);
    int secondCount = 0;
    second.AddListener([&](DataEvent, Field*) { ++secondCount; });

    p.table.Next();
    EXPECT_EQ(events, (std::vector<DataEvent>{DataEvent::RecordChanged}));
    events.clear();
    // Disabling is counted, so two calls need two EnableControls before listeners hear anything.
    // The move made meanwhile is not replayed as RecordChanged; the last enable sends StateChanged
    // and DataSetChanged instead.
    p.table.DisableControls();
    p.table.DisableControls();
    p.table.Next();
    p.table.EnableControls();
    EXPECT_TRUE(events.empty());
    p.table.EnableControls();
    EXPECT_EQ(events, (std::vector<DataEvent>{DataEvent::StateChanged, DataEvent::DataSetChanged}));
    events.clear();
    // Removes the listener of this source; the one on the second source keeps counting.
    source.RemoveListener(id);
    p.table.Edit();
    p.nome.SetAsString("Maminha");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(secondCount, 5) << "RecordChanged, StateChanged, DataSetChanged, StateChanged, FieldChanged";
    EXPECT_EQ(source.State(), DatasetState::Edit);
}

TEST(Dataset, MemTableCopiesRowsByNameOrPosition)
{
    Products p;
    p.table.SetRecNo(3);
    MemTable copy("M_Copia");
    // The copy has no fields of its own, so it takes over the three fields of the source along
    // with the rows.
    copy.CopyFromDataSet(p.table);
    EXPECT_EQ(copy.FieldCount(), 3);
    EXPECT_EQ(copy.RecordCount(), 4);
    EXPECT_EQ(p.table.RecNo(), 3) << "the source keeps its row";
    copy.Last();
    EXPECT_EQ(copy.FieldByName("NOME").AsString(), "Patinho");

    MemTable byPosition;
    byPosition.AddField("A", DataType::Integer);
    byPosition.AddField("B", DataType::String);
    // Matching by position fills A from CODIGO and B from NOME. The third column, PRECO, has no
    // counterpart and is left out.
    byPosition.CopyFromDataSet(p.table, true);
    byPosition.First();
    EXPECT_EQ(byPosition.FieldByName("B").AsString(), "Picanha");
    // Removes the rows but keeps the table open and its fields in place.
    byPosition.EmptyTable();
    EXPECT_TRUE(byPosition.Active());
    EXPECT_TRUE(byPosition.IsEmpty());
}

TEST(Dataset, HandlerThatEndsTheEditLeavesTheDatasetBrowsingTheRowItChose)
{
    // Each case ends the edit from inside one event; the calculated field makes a dangling row visible.
    enum class Where { OnChangePost, OnChangeCancel, OnValidateCancel, OnValidateCancelAndRefuse, BeforePostCancel,
                       OnNewRecordPost };
    // rowsAfter is 2 when the handler posts the second row and 1 when it cancels it.
    struct Case { Where where; int rowsAfter; const char* name; };
    const Case cases[] = {{Where::OnChangePost, 2, "OnChange posts"},
                          {Where::OnChangeCancel, 1, "OnChange cancels"},
                          {Where::OnValidateCancel, 1, "OnValidate cancels"},
                          {Where::OnValidateCancelAndRefuse, 1, "OnValidate cancels, then refuses the value"},
                          {Where::BeforePostCancel, 1, "BeforePost cancels"},
                          {Where::OnNewRecordPost, 2, "OnNewRecord posts"}};
    for (const auto& c : cases) {
        MemTable table("M");
        Field& code = table.AddField("CODE", DataType::Integer);
        Field& twice = table.AddField("TWICE", DataType::Integer, 0, FieldKind::Calculated);
        // Makes TWICE depend on the current row, so a cursor left on a discarded row would show a
        // value that does not match CODE.
        table.OnCalcFields = [&](Dataset&) { twice.SetAsInteger(code.AsInteger() * 2); };
        table.Open();
        table.Append();
        code.SetAsInteger(1);
        table.Post();
        // The post happens inside SetAsInteger, before it returns, so the rest of that call must
        // cope with an edit that is already over.
        if (c.where == Where::OnChangePost) code.OnChange = [&](Field&) { table.Post(); };
        if (c.where == Where::OnChangeCancel) code.OnChange = [&](Field&) { table.Cancel(); };
        if (c.where == Where::OnValidateCancel) code.OnValidate = [&](Field&) { table.Cancel(); };
        // Combines both endings: the row is already cancelled when the exception leaves the
        // handler, so there must be no attempt to restore the field in a row that no longer
        // exists.
        if (c.where == Where::OnValidateCancelAndRefuse) code.OnValidate = [&](Field&) {
            table.Cancel();
            throw DatabaseError("Código recusado");
        };
        if (c.where == Where::BeforePostCancel) table.BeforePost = [&](Dataset& d) { d.Cancel(); };
        // Fills and posts the row while Append is still running, so Append returns with the table
        // already browsing.
        if (c.where == Where::OnNewRecordPost) table.OnNewRecord = [&](Dataset& d) {
            code.SetAsInteger(4);
            d.Post();
        };
        table.Append();
        // The value is written just when an insert is still open. In the OnNewRecord case the
        // handler has already posted code 4, and a write in browse state would raise an error.
        if (c.where == Where::OnValidateCancelAndRefuse)
            EXPECT_THROW(code.SetAsInteger(4), DatabaseError);
        else if (table.State() != DatasetState::Browse)
            code.SetAsInteger(4);
        // Posts what is still open. This applies to the BeforePost case, where the handler cancels
        // and Post must then stop without storing the row.
        if (table.State() != DatasetState::Browse) table.Post();
        EXPECT_EQ(table.State(), DatasetState::Browse) << c.name;
        EXPECT_EQ(table.RecordCount(), c.rowsAfter) << c.name;
        EXPECT_EQ(twice.AsInteger(), code.AsInteger() * 2) << c.name << ": the current row is calculated";
        table.Last();
        // With two rows the last one is the posted 4; with one row it is the original 1, untouched
        // by the cancelled insert.
        EXPECT_EQ(code.AsInteger(), c.rowsAfter == 2 ? 4 : 1) << c.name;
    }
}
