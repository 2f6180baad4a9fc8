/*
 * Drives masked, plain and data-bound edits through a scripted driver and checks what they show,
 * what they store and when they let the focus go. The calls set_text, key_press and key_down stand
 * for the user, while SetText is the program's own write. Errors raised by a control arrive at the
 * application's OnException handler, which both fixtures collect in a list. The second fixture
 * adds an in-memory table, so an entry can be followed from the edit into its field once the focus
 * moves away.
 */
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

// Asks the control to describe itself and picks one entry from the list. A name that isn't there
// comes back as a marker containing it, so a failed comparison tells which property was absent.
std::string Property(const Component& c, const std::string& name)
{
    PropertyList props;
    c.Describe(props);
    for (const auto& [key, value] : props)
        if (key == name)
            return value;
    return "<missing " + name + ">";
}

class MaskEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
        form.reset(Create<Form>(nullptr, "F_Cliente"));
        Mask = new MaskEdit(form.get(), "me_cep", form.get());
        Other = new Edit(form.get(), "Edit1", form.get());
        Cancel = new Button(form.get(), "b_cancelar", form.get());
        // Lets the form's Esc click this button; cancel_clicks then tells whether the edit or the
        // form took the key.
        Cancel->Cancel = true;
        Cancel->OnClick = [this](Component*) { ++cancel_clicks; };
        form->Show();
    }
    // The handler captures this fixture, so it must be removed before the fixture's members go
    // away.
    void TearDown() override { App().OnException = nullptr; }

    // Members are destroyed in reverse order, so the form goes first, while the driver still
    // exists.
    ScriptedDriver driver;
    std::vector<std::string> errors;
    Owned<Form> form;
    MaskEdit* Mask = nullptr;
    Edit* Other = nullptr;
    Button* Cancel = nullptr;
    int cancel_clicks = 0;
};

}

TEST_F(MaskEditTest, TypingGoesThroughTheMaskAndTextIsTheValueToStore)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;
        const char* text;
    };
    // The mask's middle part decides what Text returns: with 0 the literals are dropped, with 1
    // they stay. So "01022024" gives 01/02/2024 both ways in the date mask, while the CPF loses
    // its points and dash. An empty date still has its slashes in Text, with spaces in place of
    // the underscores.
    const Case cases[] = {
        {"99.999.999/9999-99;0;_", "12345678000195", "12.345.678/0001-95", "12345678000195"},
        {"999.999.999-99;0;_", "123.456.789-01", "123.456.789-01", "12345678901"},
        {"99/99/9999;1;_", "01022024", "01/02/2024", "01/02/2024"},
        {"99/99/9999;1;_", "", "__/__/____", "  /  /    "},
        {"00000-000;0;_", "01310100", "01310-100", "01310100"},
    };
    int changes = 0;
    Mask->OnChange = [&](Component*) { ++changes; };
    for (const auto& c : cases) {
        Mask->EditMask = c.mask;
        Mask->set_text(c.typed);
        EXPECT_EQ(Mask->EditText(), c.shown) << c.mask;
        EXPECT_EQ(Mask->Text(), c.text) << c.mask;
        EXPECT_EQ(Property(*Mask, "Text"), c.shown) << c.mask;
    }
    // Five entries make five changes: neither assigning a mask nor the literals it inserts add to
    // the count.
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(errors.empty());

    Mask->EditMask = "999.999.999-99;0;_";
    Mask->SetText("98765432100");
    EXPECT_EQ(Mask->EditText(), "987.654.321-00");

    // A refused entry is dropped whole: the digits 123 before the letter don't replace the
    // previous value either.
    Mask->set_text("123a");
    EXPECT_EQ(errors, std::vector<std::string>{"O controle me_cep não aceita \"123a\""});
    EXPECT_EQ(Mask->Text(), "98765432100");
}

TEST_F(MaskEditTest, KeysFillThePositionsAndBackspaceEmptiesTheLast)
{
    Mask->EditMask = "00000-000;0;_";
    // The x arrives after 0131 and takes no position, so the last 0 still lands in the fifth one.
    for (char key : std::string("0131x0"))
        Mask->key_press(key);
    EXPECT_EQ(Mask->EditText(), "01310-___");  // the letter is refused
    Mask->key_down(VK_BACK);
    EXPECT_EQ(Mask->EditText(), "0131_-___");
    EXPECT_EQ(Mask->Text(), "0131");
}

TEST_F(MaskEditTest, IncompleteEntryKeepsTheFocusUntilEscAbandonsIt)
{
    Mask->EditMask = "00000-000;0;_";
    // The program's write sets the value Esc goes back to; the short entry after it counts as the
    // user's change.
    Mask->SetText("01310100");
    Mask->set_text("0131");
    // The refusal doesn't throw out of focus(): the handler gets the message and the mask edit
    // stays active.
    Other->focus();
    EXPECT_EQ(form->ActiveControl(), Mask);
    EXPECT_EQ(errors, std::vector<std::string>{platform::text::kInvalidMaskedInput});

    // Esc belongs to the changed entry, not to the cancel button.
    Mask->key_down(VK_ESCAPE);
    EXPECT_EQ(cancel_clicks, 0);
    EXPECT_EQ(Mask->EditText(), "01310-100");
    EXPECT_FALSE(Mask->Modified);
    Other->focus();
    EXPECT_EQ(form->ActiveControl(), Other);

    Mask->key_down(VK_ESCAPE);  // unchanged: the form's Esc
    EXPECT_EQ(cancel_clicks, 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MaskEditTest, EditsAndMemosDescribeTheirBorder)
{
    auto* memo = new Memo(form.get(), "Memo1", form.get());
    memo->BorderStyle = BorderStyle::None;
    EXPECT_EQ(Property(*memo, "BorderStyle"), "bsNone");
    // Nothing sets this edit's border, so bsSingle is the default.
    EXPECT_EQ(Property(*Other, "BorderStyle"), "bsSingle");
}

TEST_F(MaskEditTest, CharCaseForcesTheLetterCaseOfWhatIsTyped)
{
    const struct {
        EditCharCase char_case;
        const char* typed;
        const char* keys;
        const char* text;
    } cases[] = {
        {EditCharCase::UpperCase, "São Paulo", "çx", "SÃO PAULOÇX"},
        {EditCharCase::LowerCase, "AÇÃO Ltda", "Z", "ação ltdaz"},
        {EditCharCase::Normal, "Ação", "Z", "AçãoZ"},
    };
    for (const auto& c : cases) {
        Other->CharCase = c.char_case;
        Other->set_text(c.typed);
        // Keys are sent byte by byte. In UTF-8 ç takes two bytes, so the edit has to join them
        // before it can change the case to Ç.
        for (const char* k = c.keys; *k; ++k)
            Other->key_press(*k);
        EXPECT_EQ(Other->Text(), c.text) << c.typed;
    }
    Other->CharCase = EditCharCase::UpperCase;
    EXPECT_EQ(Property(*Other, "CharCase"), "ecUpperCase");
    Other->SetText("programa");  // the program's own write keeps its case
    EXPECT_EQ(Other->Text(), "programa");
}

namespace {

// A customer with a CPF kept without literals and a birth date.
class MaskedFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
        // The masks are set on the fields, not on the edits: the bound edits must pick them up
        // from there.
        clientes.AddField("CPF", db::DataType::String, 11).EditMask = "999.999.999-99;0;_";
        clientes.AddField("NASCIMENTO", db::DataType::DateTime).EditMask = "99/99/9999;1;_";
        clientes.AddField("CEP", db::DataType::String, 8).EditMask = "00000-000;0;_";
        clientes.AddField("NOME", db::DataType::String, 40);
        clientes.CreateDataSet();
        // CEP and NOME are left unset, so the tests also have a null masked field to start from.
        clientes.Append();
        clientes.FieldByName("CPF").SetAsString("12345678901");
        clientes.FieldByName("NASCIMENTO").SetAsDateTime(text::EncodeDate(1980, 5, 17));
        clientes.Post();
        form.reset(Create<Form>(nullptr, "F_Cliente"));
        Cpf = Bound("DBEdit1", "CPF");
        Nascimento = Bound("DBEdit2", "NASCIMENTO");
        Cep = Bound("DBEdit3", "CEP");
        Other = new Edit(form.get(), "Edit1", form.get());
        form->Show();
    }
    void TearDown() override { App().OnException = nullptr; }

    DBEdit* Bound(const char* name, const char* field)
    {
        auto* edit = new DBEdit(form.get(), name, form.get());
        edit->SetDataSource(&DS_Clientes);
        edit->SetDataField(field);
        return edit;
    }

    // The table and its data source are declared before the form, so the edits bound to them are
    // destroyed first.
    db::MemTable clientes;
    db::DataSource DS_Clientes{&clientes};
    ScriptedDriver driver;
    std::vector<std::string> errors;
    Owned<Form> form;
    DBEdit *Cpf = nullptr, *Nascimento = nullptr, *Cep = nullptr;
    Edit* Other = nullptr;
};

}

TEST_F(MaskedFieldTest, UpperCaseEditStoresCapitalsInItsField)
{
    auto* nome = new DBEdit(form.get(), "DBEdit4", form.get());
    nome->CharCase = EditCharCase::UpperCase;
    nome->SetDataSource(&DS_Clientes);
    nome->SetDataField("NOME");
    nome->set_text("josé da silva");
    // Leaving the edit writes the field; the test reads it back without a Post.
    Other->focus();
    EXPECT_EQ(clientes.FieldByName("NOME").AsString(), "JOSÉ DA SILVA");
}

TEST_F(MaskedFieldTest, FieldMaskShowsTheValueAndWritesItBack)
{
    EXPECT_EQ(Cpf->EditText(), "123.456.789-01");
    EXPECT_EQ(Nascimento->EditText(), "17/05/1980");
    // A null field shows the bare mask.
    EXPECT_EQ(Cep->EditText(), "_____-___");

    // Typing makes an edit active, so starting on the date already leaves the CPF edit; Other then
    // takes the focus from the date.
    Cpf->set_text("98765432100");
    Nascimento->set_text("01022024");
    Other->focus();
    EXPECT_EQ(clientes.FieldByName("CPF").AsString(), "98765432100");
    // The mask is read day first: 01022024 is 1 February 2024.
    EXPECT_EQ(clientes.FieldByName("NASCIMENTO").AsDateTime(), text::EncodeDate(2024, 2, 1));
    EXPECT_TRUE(errors.empty());

    // An emptied date clears the field instead of posting the bare mask.
    Nascimento->set_text("");
    Other->focus();
    EXPECT_TRUE(clientes.FieldByName("NASCIMENTO").IsNull());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MaskedFieldTest, IncompleteEntryIsNotWrittenAndEscRestoresTheField)
{
    Cep->set_text("0131");
    Other->focus();
    EXPECT_EQ(form->ActiveControl(), Cep);
    EXPECT_EQ(errors, std::vector<std::string>{platform::text::kInvalidMaskedInput});
    EXPECT_TRUE(clientes.FieldByName("CEP").IsNull());

    Cep->key_down(VK_ESCAPE);
    // The field is still null, so Esc brings back the bare mask. That counts as empty rather than
    // incomplete, and the focus may leave.
    EXPECT_EQ(Cep->EditText(), "_____-___");
    Other->focus();
    EXPECT_EQ(form->ActiveControl(), Other);

    Cep->set_text("01310100");
    Other->focus();
    EXPECT_EQ(clientes.FieldByName("CEP").AsString(), "01310100");
}
