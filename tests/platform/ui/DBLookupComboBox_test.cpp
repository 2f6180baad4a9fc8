/*
 * Tests a combo box bound to a key field of one dataset that shows the matching row of another.
 * The field's key picks the shown text, and a choice made in the combo writes its key back to the
 * field. The fixture fills two in-memory tables, links both to the combo through data sources and
 * shows the form. The tests then move, edit or close a table, or drive the control, and read back
 * text, index and key. Errors and changes of the key field are gathered in vectors, so a test must
 * clear them before the step it measures.
 */
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// Orders whose CLIENTE points into a list of clients; a lookup combo box on
// the order's CLIENTE lists the clients by name.
class LookupComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An error raised while a choice is simulated ends here instead of in the test body, so a
        // refused choice is seen as one entry in errors.
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
        clientes.AddField("CODIGO", db::DataType::Integer);
        clientes.AddField("NOME", db::DataType::String, 40);
        clientes.AddField("CIDADE", db::DataType::String, 40);
        clientes.CreateDataSet();
        const struct {
            int codigo;
            const char* nome;
            const char* cidade;
        } rows[] = {{10, "Frigorífico Sul", "Pelotas"}, {20, "Açougue Central", "Bagé"}, {30, "Casa de Carnes", "Rio Grande"}};
        for (const auto& r : rows) {
            clientes.Append();
            clientes.FieldByName("CODIGO").SetAsInteger(r.codigo);
            clientes.FieldByName("NOME").SetAsString(r.nome);
            clientes.FieldByName("CIDADE").SetAsString(r.cidade);
            clientes.Post();
        }
        // Post leaves the cursor on the row just added, so it has to be put back on row 1, where
        // the first test expects to find it.
        clientes.First();
        pedidos.AddField("PEDIDO", db::DataType::Integer);
        pedidos.AddField("CLIENTE", db::DataType::Integer);
        pedidos.CreateDataSet();
        // Order 3 points to client 99, a key with no row in clientes; it supplies the case of a
        // key without a match.
        const int orders[][2] = {{1, 20}, {2, 30}, {3, 99}};
        for (const auto& o : orders) {
            pedidos.Append();
            pedidos.FieldByName("PEDIDO").SetAsInteger(o[0]);
            pedidos.FieldByName("CLIENTE").SetAsInteger(o[1]);
            pedidos.Post();
        }
        pedidos.First();
        // Hooked up only after the orders are filled, so the keys 20, 30 and 99 written above do
        // not count as changes.
        pedidos.FieldByName("CLIENTE").OnChange = [this](db::Field& f) { changes.push_back(f.AsInteger()); };
        form.reset(Create<Form>(nullptr, "F_Pedido"));
        Cliente = new DBLookupComboBox(form.get(), "DBLookupComboBox1", form.get());
        Cliente->SetDataSource(&DS_Pedidos);
        Cliente->SetDataField("CLIENTE");
        Cliente->SetListSource(&DS_Clientes);
        Cliente->SetKeyField("CODIGO");
        // Names are separated by semicolons. Only the first, NOME, makes up Items and the shown
        // text.
        Cliente->SetListField("NOME;CIDADE");
        form->Show();
    }
    // The handler captures the fixture, while the application object lives on after it, so it must
    // not stay installed.
    void TearDown() override { App().OnException = nullptr; }

    db::MemTable clientes;
    db::DataSource DS_Clientes{&clientes};
    db::MemTable pedidos;
    db::DataSource DS_Pedidos{&pedidos};
    ScriptedDriver driver;
    std::vector<std::string> errors;
    std::vector<int> changes;
    // Declared after the tables and data sources, so it is destroyed before them and the combo it
    // owns never outlives what it is bound to.
    Owned<Form> form;
    DBLookupComboBox* Cliente = nullptr;
};

// Searches the pairs the control describes itself with. A missing name throws, so a test that
// expects an empty value cannot pass on a property that does not exist.
std::string Property(const Control& control, const std::string& name)
{
    PropertyList props;
    control.Describe(props);
    for (const auto& [key, value] : props)
        if (key == name)
            return value;
    throw std::runtime_error("no property " + name);
}

}

TEST_F(LookupComboTest, ListsTheFirstListFieldAndShowsTheRowOfTheFieldsKey)
{
    const std::vector<std::string> names = {"Frigorífico Sul", "Açougue Central", "Casa de Carnes"};
    EXPECT_EQ(Cliente->Items, names);
    EXPECT_EQ(Cliente->Style, ComboStyle::DropDownList);
    EXPECT_EQ(clientes.RecNo(), 1);  // reading the list leaves its cursor
    struct Case {
        int recno;
        const char* text;
        int index;
    };
    // Order 1 holds key 20, the second client row, hence index 1. Order 3 holds 99: no text and
    // index -1, yet KeyValue still gives the field's 99.
    const Case cases[] = {{1, "Açougue Central", 1}, {2, "Casa de Carnes", 2}, {3, "", -1}};
    for (const auto& c : cases) {
        pedidos.SetRecNo(c.recno);
        EXPECT_EQ(Cliente->Text(), c.text) << c.recno;
        EXPECT_EQ(Cliente->ItemIndex(), c.index) << c.recno;
        EXPECT_EQ(Cliente->KeyValue(), pedidos.FieldByName("CLIENTE").AsVariant()) << c.recno;
    }
    // Items come out as one string with a line break after every entry, the last included. The
    // cursor still stands on order 3, hence the empty Text and the key 99.
    EXPECT_EQ(Property(*Cliente, "Items"), "Frigorífico Sul\nAçougue Central\nCasa de Carnes\n");
    EXPECT_EQ(Property(*Cliente, "Text"), "");
    EXPECT_EQ(Property(*Cliente, "KeyValue"), "99");
}

TEST_F(LookupComboTest, ShownTextFollowsTheFieldWrittenByTheProgram)
{
    pedidos.Edit();
    // Nothing is posted here: the combo follows the value while the row is still being edited.
    pedidos.FieldByName("CLIENTE").SetAsInteger(10);
    EXPECT_EQ(Cliente->Text(), "Frigorífico Sul");
    // A null key is treated like an unknown one: no text, no selected item.
    pedidos.FieldByName("CLIENTE").Clear();
    EXPECT_EQ(Cliente->Text(), "");
    EXPECT_EQ(Cliente->ItemIndex(), -1);
}

TEST_F(LookupComboTest, ChoosingAnItemEditsTheDatasetAndWritesTheKey)
{
    struct Case {
        const char* how;
        int index;
        const char* text;
        int key;
    };
    // Index 0 is the first client, key 10, and the name in the second case is the third client,
    // key 30. The -1 is not used, because a case with a text goes through set_text.
    const Case cases[] = {{"index", 0, nullptr, 10}, {"text", -1, "Casa de Carnes", 30}};
    for (const auto& c : cases) {
        // Drops the edit the previous case left open, so each case starts from the stored key 20
        // in Browse state. The changes are cleared last, so only the choice itself is counted.
        pedidos.Cancel();
        pedidos.First();
        changes.clear();
        if (c.text)
            Cliente->set_text(c.text);
        else
            Cliente->select_item(c.index);
        EXPECT_TRUE(errors.empty()) << c.how;
        // The choice opened the edit on its own and left it unposted; the key is written exactly
        // once.
        EXPECT_EQ(pedidos.State(), db::DatasetState::Edit) << c.how;
        EXPECT_EQ(pedidos.FieldByName("CLIENTE").AsInteger(), c.key) << c.how;
        EXPECT_EQ(changes, std::vector<int>{c.key}) << c.how;
        EXPECT_EQ(Cliente->KeyValue().AsInteger(), c.key) << c.how;
    }
    // Key 30 from the last case is still pending. After the post it must be found again when order
    // 1 is read back.
    pedidos.Post();
    pedidos.First();
    EXPECT_EQ(Cliente->Text(), "Casa de Carnes");
}

TEST_F(LookupComboTest, RefusedChoiceLeavesFieldAndShownText)
{
    struct Case {
        const char* what;
        std::function<void()> refuse;
        std::function<void()> choose;
    };
    // Three ways to be refused with one expected outcome. The last needs no preparation, since the
    // text itself matches no item.
    const Case cases[] = {
        {"read-only field", [this] { pedidos.FieldByName("CLIENTE").ReadOnly = true; }, [this] { Cliente->select_item(0); }},
        {"read-only control", [this] { Cliente->ReadOnly = true; }, [this] { Cliente->select_item(0); }},
        {"unknown text", [] {}, [this] { Cliente->set_text("Ninguém"); }},
    };
    for (const auto& c : cases) {
        // Undo the previous case. With the field still read-only, the second case would be refused
        // for that reason and say nothing about the control's own flag.
        pedidos.FieldByName("CLIENTE").ReadOnly = false;
        Cliente->ReadOnly = false;
        errors.clear();
        c.refuse();
        c.choose();
        EXPECT_EQ(errors.size(), 1u) << c.what;
        // A refused choice must not leave the dataset in Edit, and the combo goes back to the text
        // of key 20 even after an unknown text was entered.
        EXPECT_EQ(pedidos.State(), db::DatasetState::Browse) << c.what;
        EXPECT_EQ(pedidos.FieldByName("CLIENTE").AsInteger(), 20) << c.what;
        EXPECT_EQ(Cliente->Text(), "Açougue Central") << c.what;
        EXPECT_EQ(Cliente->ItemIndex(), 1) << c.what;
    }
}

TEST_F(LookupComboTest, ItemsFollowTheListRows)
{
    clientes.Append();
    clientes.FieldByName("CODIGO").SetAsInteger(40);
    clientes.FieldByName("NOME").SetAsString("Mercado Norte");
    // The post alone brings the new row into Items; the combo is not told to reload.
    clientes.Post();
    ASSERT_EQ(Cliente->Items.size(), 4u);
    EXPECT_EQ(Cliente->Items[3], "Mercado Norte");
    // Closing the list empties the combo although the order still holds key 20.
    clientes.Close();
    EXPECT_TRUE(Cliente->Items.empty());
    EXPECT_EQ(Cliente->Text(), "");
    clientes.Open();
    clientes.Append();
    // The reopened table starts empty, so this becomes the only item. It reuses key 20, which the
    // order never lost, so the text returns without the order being touched.
    clientes.FieldByName("CODIGO").SetAsInteger(20);
    clientes.FieldByName("NOME").SetAsString("Açougue Novo");
    clientes.Post();
    EXPECT_EQ(Cliente->Items, std::vector<std::string>{"Açougue Novo"});
    EXPECT_EQ(Cliente->Text(), "Açougue Novo");
}

TEST_F(LookupComboTest, WithoutADataSourceTheChoiceSetsKeyValue)
{
    Cliente->SetDataSource(nullptr);
    EXPECT_EQ(Cliente->Text(), "Açougue Central");  // the last key stays
    // With no field behind it, the combo keeps the key itself: 30 is looked up in the list just as
    // a field's key would be.
    Cliente->SetKeyValue(30);
    EXPECT_EQ(Cliente->Text(), "Casa de Carnes");
    Cliente->select_item(0);
    EXPECT_EQ(Cliente->KeyValue().AsInteger(), 10);
    EXPECT_EQ(Cliente->Text(), "Frigorífico Sul");
    // The orders were not put into Edit by either change of key.
    EXPECT_EQ(pedidos.State(), db::DatasetState::Browse);
}

// Several lookups share one list, as the tabs of a form share one query of choices: each reads the
// list where it stands, so the list's other listeners hear only the list's own change, whatever the
// number of lookups, and its cursor stays on the row it was on.
TEST_F(LookupComboTest, LookupsSharingAListReadItWithoutTellingItsListeners)
{
    std::vector<db::DataEvent> heard;
    db::DataLink observer([&](db::DataEvent event, db::Field*) { heard.push_back(event); });
    observer.SetSource(&DS_Clientes);
    // A row of the list written and posted, and what the list's listeners heard of it.
    auto posted = [&](const char* cidade) {
        // Row 2 is the client with key 20. What moving the cursor causes is cleared away, so only
        // the events from Edit to Post are returned.
        clientes.SetRecNo(2);
        heard.clear();
        clientes.Edit();
        clientes.FieldByName("CIDADE").SetAsString(cidade);
        clientes.Post();
        return heard;
    };
    // The measure to compare with: the events heard while the fixture's combo is the only lookup.
    const std::vector<db::DataEvent> alone = posted("Dom Pedrito");
    std::vector<DBLookupComboBox*> lookups{Cliente};
    // Eight more lookups, nine in all, bound to the same field and the same list.
    for (int i = 2; i <= 9; ++i) {
        auto* lookup = new DBLookupComboBox(form.get(), "DBLookupComboBox" + std::to_string(i), form.get());
        lookup->SetDataSource(&DS_Pedidos);
        lookup->SetDataField("CLIENTE");
        lookup->SetListSource(&DS_Clientes);
        lookup->SetKeyField("CODIGO");
        lookup->SetListField("NOME");
        lookups.push_back(lookup);
    }
    // The same kind of write must give the same events in the same order as with one lookup. It
    // also restores the city the fixture gave this row.
    EXPECT_EQ(posted("Bagé"), alone);
    EXPECT_EQ(clientes.RecNo(), 2);
    clientes.Append();
    clientes.FieldByName("CODIGO").SetAsInteger(40);
    clientes.FieldByName("NOME").SetAsString("Mercado Norte");
    clientes.Post();
    // All nine lookups have read the list again, and the cursor is still on the row just posted.
    EXPECT_EQ(clientes.FieldByName("CODIGO").AsInteger(), 40);
    const std::vector<std::string> names = {"Frigorífico Sul", "Açougue Central", "Casa de Carnes", "Mercado Norte"};
    for (const DBLookupComboBox* lookup : lookups) {
        EXPECT_EQ(lookup->Items, names) << lookup->Name();
        EXPECT_EQ(lookup->Text(), "Açougue Central") << lookup->Name();
    }
}
