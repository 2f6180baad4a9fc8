/*
 * Runs real forms, grids and dialogs under a WebDriver and plays the page against them, checking
 * both the JSON that comes back and what reached the form model. A test builds its forms, gives a
 * script to Browser and then blocks in driver.Run() or in a modal call, which serves the script's
 * requests from the second thread. The end of the script stops the driver. Anything the script
 * wrote may be read only after Join. Scripts find controls by name with Named and send the ids
 * from the state back in the next action.
 */
#include "platform/web/WebDriver.h"

#include "TF_Distribuicao.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/Application.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace platform::ui;
using namespace platform;
using platform::web::Reply;
using platform::web::WebDriver;
using nlohmann::json;

namespace {

// The page's part, on a thread of its own while the test's thread runs the
// form model; the driver stops when the script ends.
class Browser {
public:
    explicit Browser(WebDriver& driver) : driver_(driver) {}
    // Destroying a thread that is still joinable ends the process, so a test that leaves early
    // still waits here for its script.
    ~Browser() { Join(); }

    // Starts the script and returns at once; the caller must then serve the driver, or the
    // script's first request waits. Use it once per Browser, because assigning over a thread that
    // has not been joined ends the process.
    void Run(std::function<void(Browser&)> script)
    {
        // The script is copied into the thread, since the caller's lambda is a temporary that is
        // gone when Run returns.
        thread_ = std::thread([this, script] {
            try {
                script(*this);
            } catch (const std::exception& e) {
                // A refused action or a missing control arrives here as an exception and becomes a
                // test failure; leaving the thread it would end the whole test program.
                ADD_FAILURE() << "browser: " << e.what();
            }
            // Also reached after a failed script or one left by ASSERT, which merely returns from
            // the script. Otherwise the test's thread would stay in driver.Run().
            driver_.Stop();
        });
    }
    void Join()
    {
        // False once joined, so the destructor may call this again after the test did.
        if (thread_.joinable())
            thread_.join();
    }

    // An empty request carries no action and just asks for the state.
    json State() { return Ok(driver_.Request({})); }
    // Throws when the driver refuses, which ends the script; a test that expects a refusal calls
    // Refused instead.
    json Act(const json& action) { return Ok(driver_.Request(action.dump())); }
    // The reverse of Act: an accepted action is the error, and the driver's message comes back for
    // comparison.
    std::string Refused(const std::string& action)
    {
        Reply reply = driver_.Request(action);
        if (reply.ok)
            throw std::runtime_error("accepted: " + action);
        return json::parse(reply.body)["error"];
    }

private:
    static json Ok(const Reply& reply)
    {
        if (!reply.ok)
            throw std::runtime_error("refused: " + reply.body);
        return json::parse(reply.body);
    }
    WebDriver& driver_;
    std::thread thread_;
};

// A control of the state by name, on any form shown.
json Named(const json& state, const std::string& name)
{
    // A std::function because the lambda calls itself. It passes pointers into the state, with
    // null for not found, so that the subtrees are not copied on the way up.
    std::function<const json*(const json&)> walk = [&](const json& node) -> const json* {
        if (node.value("name", "") == name)
            return &node;
        if (node.contains("children"))
            for (const auto& child : node["children"])
                if (const json* found = walk(child))
                    return found;
        return nullptr;
    };
    for (const auto& form : state["forms"])
        if (const json* found = walk(form))
            return *found;
    throw std::runtime_error("no control " + name + " in the state");
}

// Looks through a menu level and, below each item, its submenu, and returns null when the name is
// nowhere. It reads name and items without a default, so each menu entry has to carry both.
json MenuNamed(const json& items, const std::string& name)
{
    for (const auto& item : items) {
        if (item["name"] == name)
            return item;
        // The null from a submenu means go on with the next item, not stop.
        if (json found = MenuNamed(item["items"], name); !found.is_null())
            return found;
    }
    return nullptr;
}

// An order entry: edits, a memo, buttons, a check box, lists, tabs, a menu,
// a picture, bars, and a grid over 120 rows coloured by parity.
class TF_Pedido : public Form {
public:
    explicit TF_Pedido(Component* owner) : Form(owner, "F_Pedido")
    {
        // Markup and an entity in the caption must reach the state letter for letter; turning them
        // into safe page text is not the state's part.
        Caption = "Pedido <b>&amp;";
        Left = 40;
        Top = 30;
        Width = 640;
        Height = 480;
        // Lets the form's OnKeyDown see a key sent to the focused edit; the F5 step depends on it.
        KeyPreview = true;
        Cliente = new Edit(this, "E_Cliente", this);
        Cliente->Left = 10;
        Cliente->Top = 12;
        Cliente->Width = 200;
        Cliente->Font.Bold = true;
        Cliente->Color = clYellow;
        // Handlers write to one log in the order they run, which lets a test check both that a
        // gesture fired its event and that it fired once.
        Cliente->OnChange = [this](Component*) { log.push_back("change " + Cliente->Text()); };
        Cep = new MaskEdit(this, "E_Cep", this);
        // Five digits, a dash and three digits. The 1 keeps the dash in the stored text and the
        // last part is the character drawn for an empty place.
        Cep->EditMask = "00000-000;1;_";
        Obs = new Memo(this, "M_Obs", this);
        Obs->ReadOnly = true;
        Obs->CharCase = EditCharCase::UpperCase;
        Obs->BorderStyle = BorderStyle::None;
        Obs->SetText("linha 1\r\nlinha 2");
        Ok = new Button(this, "B_Ok", this);
        Ok->Caption = "&OK";
        // A click on this button ends ShowModal with mrOk; the gestures test finishes that way.
        Ok->ModalResult = mrOk;
        Ok->Default = true;
        Off = new Button(this, "B_Off", this);
        Off->Enabled = false;
        Urgente = new CheckBox(this, "C_Urgente", this);
        Urgente->Caption = "Urgente";
        Urgente->OnClick = [this](Component*) { log.push_back(Urgente->Checked() ? "urgente" : "normal"); };
        Tipo = new RadioGroup(this, "R_Tipo", this);
        Tipo->Items = {"Venda", "Troca"};
        Tipo->OnClick = [this](Component*) { log.push_back("tipo " + std::to_string(Tipo->ItemIndex())); };
        Pages = new PageControl(this, "PC", this);
        Geral = new TabSheet(this, "TS_Geral", Pages);
        Geral->Caption = "Geral";
        Itens = new TabSheet(this, "TS_Itens", Pages);
        Itens->Caption = "Itens";
        // The page is chosen before OnChange is assigned, so this first choice cannot appear in
        // the log.
        Pages->SetActivePage(Geral);
        Pages->OnChange = [this](Component*) { log.push_back("page " + Pages->ActivePage()->Name()); };
        Logo = new Image(this, "Logo", this);
        // Six bytes become exactly eight base64 characters without padding, which is the form the
        // state test expects after the image/png prefix.
        Logo->Picture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A};
        Barra = new ProgressBar(this, "Barra", this);
        Barra->Position = 40;
        Status = new StatusBar(this, "Status", this);
        Status->Panels = {"Empresa 1", "OPERADOR"};
        Menu = new MainMenu(this, "MainMenu1");
        Arquivo = new MenuItem(this, "Arquivo1");
        Arquivo->Caption = "&Arquivo";
        Sair = new MenuItem(this, "Sair1");
        Sair->Caption = "Sair";
        Sair->ShortCut = TextToShortCut("F10");
        Sair->OnClick = [this](Component*) { log.push_back("sair"); };
        Arquivo->Add(Sair);
        Menu->Add(Arquivo);
        // Logs which control had the focus when the key came, or an empty name when none had.
        OnKeyDown = [this](Component*, int& key, ShiftState) {
            if (key == VK_F5)
                log.push_back("F5 " + (ActiveControl() ? ActiveControl()->Name() : std::string()));
        };

        linhas.AddField("NOTA", db::DataType::Integer);
        linhas.AddField("VALOR", db::DataType::Float).DisplayFormat = ",0.00";
        linhas.CreateDataSet();
        // NOTA runs from 1001 to 1120 and VALOR from 1.5 to 180. The values add up to 1.5 * 7260 =
        // 10890, the total expected in the footer.
        for (int i = 1; i <= 120; ++i) {
            linhas.Append();
            linhas.FieldByName("NOTA").SetAsInteger(1000 + i);
            linhas.FieldByName("VALOR").SetAsFloat(i * 1.5);
            linhas.Post();
        }
        // The appends leave the cursor on the last row; the tests expect the grid to open on its
        // first page.
        linhas.First();
        Grid = new DBGrid(this, "DBGrid1", Itens);
        Grid->SetDataSource(&fonte);
        Grid->MultiSelect = true;
        Grid->Columns = {{"NOTA", "Nota", 60}, {"VALOR", "Valor", 80, TextAlign::Right}};
        Grid->Footer = {{"VALOR", SummaryKind::Sum, ",0.00", "Total: "}};
        // Odd notes are white and even ones silver; multiples of ten are also red and bold. Note
        // 1010, the tenth row, shows both rules at once.
        Grid->OnRowColor = [](DBGrid&, db::Dataset& row) {
            const int nota = row.FieldByName("NOTA").AsInteger();
            return RowStyle(nota % 2 ? clWhite : clSilver, nota % 10 ? clWindowText : clRed, nota % 10 == 0);
        };
        Grid->OnTitleClick = [this](DBGrid&, Column& column) { log.push_back("title " + column.FieldName); };
    }

    // The grid goes before the data it shows.
    ~TF_Pedido() override { DestroyComponents(); }

    Edit* Cliente;
    MaskEdit* Cep;
    Memo* Obs;
    Button* Ok;
    Button* Off;
    CheckBox* Urgente;
    RadioGroup* Tipo;
    PageControl* Pages;
    TabSheet* Geral;
    TabSheet* Itens;
    Image* Logo;
    ProgressBar* Barra;
    StatusBar* Status;
    MenuItem* Arquivo;
    MenuItem* Sair;
    DBGrid* Grid;
    db::MemTable linhas;
    // Needs the table's address, so the table is declared first.
    db::DataSource fonte{&linhas};
    std::vector<std::string> log;
};

// Gives each test its own driver and page, and routes exceptions from handlers the way an
// application would: recorded for the test and shown to the user.
class WebDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message opens as a box in the state, and the driver refuses other actions until the
        // page answers it. A test that provokes an error therefore has to answer that box before
        // it goes on.
        App().OnException = [this](Component*, const std::exception& e) {
            errors.push_back(e.what());
            ShowMessage(e.what());
        };
    }
    // The handler refers to this fixture, so it is removed before the fixture goes.
    void TearDown() override { App().OnException = nullptr; }

    WebDriver driver{App()};
    // Declared after the driver, so it is destroyed first and its thread is joined while the
    // driver still exists.
    Browser browser{driver};
    std::vector<std::string> errors;
};

// One state is fetched and then compared property by property on the test's thread, so a failed
// comparison cannot leave the script half done.
TEST_F(WebDriverTest, StateCarriesEveryControlOfTheShownForms)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    // Created but not shown, so it must not count among the forms of the state.
    Owned<Form> hidden(Create<Form>(nullptr, "F_Oculto"));
    f->Show();
    json state;
    browser.Run([&](Browser& b) { state = b.State(); });
    driver.Run();
    browser.Join();

    ASSERT_EQ(state["forms"].size(), 1u);
    const json& form = state["forms"][0];
    EXPECT_EQ(form["caption"], "Pedido <b>&amp;");
    EXPECT_EQ(form["kind"], "form");
    EXPECT_EQ(form["class"], "TF_Pedido");
    EXPECT_EQ(form["left"], 40);
    EXPECT_EQ(form["width"], 640);
    EXPECT_EQ(form["modal"], false);
    EXPECT_EQ(form["menu"][0]["caption"], "&Arquivo");
    EXPECT_EQ(form["menu"][0]["items"][0]["shortcut"], "F10");

    const json cliente = Named(state, "E_Cliente");
    EXPECT_EQ(cliente["kind"], "edit");
    EXPECT_EQ(cliente["width"], 200);
    // The page gets colours as #rrggbb, whatever the form model stores.
    EXPECT_EQ(cliente["color"], "#ffff00");
    EXPECT_EQ(cliente["font"]["bold"], true);
    EXPECT_EQ(Named(state, "E_Cep")["mask"], "00000-000;1;_");
    EXPECT_EQ(Named(state, "M_Obs")["text"], "linha 1\r\nlinha 2");
    EXPECT_EQ(Named(state, "M_Obs")["readOnly"], true);
    EXPECT_EQ(Named(state, "M_Obs")["borderless"], true);
    EXPECT_EQ(Named(state, "E_Cliente")["borderless"], false);
    EXPECT_EQ(Named(state, "M_Obs")["charCase"], "upper");
    EXPECT_EQ(Named(state, "E_Cliente")["charCase"], "normal");
    EXPECT_EQ(Named(state, "B_Ok")["default"], true);
    EXPECT_EQ(Named(state, "B_Off")["enabled"], false);
    EXPECT_EQ(Named(state, "R_Tipo")["items"], json({"Venda", "Troca"}));
    EXPECT_EQ(Named(state, "Logo")["src"], "data:image/png;base64,iVBORw0K");
    EXPECT_EQ(Named(state, "Barra")["position"], 40);
    EXPECT_EQ(Named(state, "Status")["panels"], json({"Empresa 1", "OPERADOR"}));
    const json pages = Named(state, "PC");
    ASSERT_EQ(pages["tabs"].size(), 2u);
    EXPECT_EQ(pages["tabs"][1]["caption"], "Itens");
    // The active page is named by the id of its tab and not by its index; the same id goes back in
    // a tab action.
    EXPECT_EQ(pages["activePage"], pages["tabs"][0]["id"]);

    const json grid = Named(state, "DBGrid1");
    EXPECT_EQ(grid["columns"][1]["title"], "Valor");
    EXPECT_EQ(grid["columns"][1]["align"], "right");
    EXPECT_EQ(grid["recordCount"], 120);
    // 120 rows at 50 a page: two full pages and one of 20.
    EXPECT_EQ(grid["pages"], 3);
    ASSERT_EQ(grid["rows"].size(), static_cast<size_t>(WebDriver::kGridPageRows));
    // The display format applies to the cell's text: 1.5 is shown as 1,50, with a comma for the
    // decimals.
    EXPECT_EQ(grid["rows"][0]["cells"], json({"1001", "1,50"}));
    EXPECT_EQ(grid["rows"][0]["color"], "#ffffff");
    EXPECT_EQ(grid["rows"][1]["color"], "#c0c0c0");
    // Index 8 is note 1009, a plain row; index 9 is note 1010, the first multiple of ten.
    EXPECT_EQ(grid["rows"][8]["textColor"], "#000000");
    EXPECT_EQ(grid["rows"][8]["bold"], false);
    EXPECT_EQ(grid["rows"][9]["textColor"], "#ff0000");
    EXPECT_EQ(grid["rows"][9]["bold"], true);
    // The footer has an entry for each column, empty where the column has no summary.
    EXPECT_EQ(grid["footer"], json({"", "Total: 10.890,00"}));
    // True because the form assigns OnTitleClick.
    EXPECT_EQ(grid["titleClick"], true);
}

// Plays one user's session on the order form step by step, checking each reply, and at the end
// compares the form's log with the order of the gestures.
TEST_F(WebDriverTest, ActionsRunAsTheUsersGesturesAndReturnTheNewState)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    f->Show();
    int result = 0;
    browser.Run([&](Browser& b) {
        json s = b.State();
        // Captures s by reference, so ids come from the latest reply and not from the first one.
        auto id = [&](const std::string& name) { return Named(s, name)["id"]; };
        s = b.Act({{"type", "set_text"}, {"id", id("E_Cliente")}, {"text", "Frigo"}});
        EXPECT_EQ(Named(s, "E_Cliente")["text"], "Frigo");
        EXPECT_EQ(Named(s, "E_Cliente")["focused"], true);
        s = b.Act({{"type", "key"}, {"id", id("E_Cliente")}, {"key", VK_F5}});
        // The box holds the mask text; what the user leaves in it is typed through the mask.
        EXPECT_EQ(Named(s, "E_Cep")["text"], "_____-___");
        // The typed characters are put through the mask in order, so the trailing 0 fills the
        // fifth place: 8801 and 0 become 88010-___.
        s = b.Act({{"type", "set_text"}, {"id", id("E_Cep")}, {"text", "8801_-___0"}});
        EXPECT_EQ(Named(s, "E_Cep")["text"], "88010-___");
        // The page sees underscores in the empty places while the control's own text holds spaces
        // there.
        EXPECT_EQ(f->Cep->Text(), "88010-   ");
        s = b.Act({{"type", "set_text"}, {"id", id("E_Cep")}, {"text", "88010-12_3"}});
        EXPECT_EQ(Named(s, "E_Cep")["text"], "88010-123");
        EXPECT_EQ(f->Cep->Text(), "88010-123");
        s = b.Act({{"type", "check"}, {"id", id("C_Urgente")}, {"checked", true}});
        EXPECT_EQ(Named(s, "C_Urgente")["checked"], true);
        s = b.Act({{"type", "select_item"}, {"id", id("R_Tipo")}, {"index", 1}});
        EXPECT_EQ(Named(s, "R_Tipo")["itemIndex"], 1);
        s = b.Act({{"type", "tab"}, {"id", Named(s, "PC")["tabs"][1]["id"]}});
        EXPECT_EQ(Named(s, "PC")["activePage"], Named(s, "PC")["tabs"][1]["id"]);
        // A plain click selects row 75 alone; the click with ctrl on row 77 keeps it and adds the
        // second. The column in that click becomes the grid's selected column.
        s = b.Act({{"type", "select_row"}, {"id", id("DBGrid1")}, {"row", 75}});
        s = b.Act({{"type", "select_row"}, {"id", id("DBGrid1")}, {"row", 77}, {"ctrl", true}, {"column", 1}});
        json grid = Named(s, "DBGrid1");
        EXPECT_EQ(grid["recNo"], 77);
        // Pages count from 0, so page 1 holds rows 51 to 100 and row 75 sits at index 24.
        EXPECT_EQ(grid["page"], 1);
        EXPECT_EQ(grid["rows"][24]["recNo"], 75);
        EXPECT_EQ(grid["rows"][24]["selected"], true);
        EXPECT_EQ(grid["rows"][25]["selected"], false);
        EXPECT_EQ(grid["rows"][26]["selected"], true);
        // Turning the page only moves the view: the cursor is still on row 77 when the test ends.
        // Page 2 starts at row 101, whose note is 1101.
        s = b.Act({{"type", "page"}, {"id", id("DBGrid1")}, {"page", 2}});
        EXPECT_EQ(Named(s, "DBGrid1")["rows"].size(), 20u);
        EXPECT_EQ(Named(s, "DBGrid1")["rows"][0]["cells"][0], "1101");
        s = b.Act({{"type", "title"}, {"id", id("DBGrid1")}, {"column", 1}});
        // Menu items have ids like controls, and the same click action runs them.
        s = b.Act({{"type", "click"}, {"id", MenuNamed(s["forms"][0]["menu"], "Sair1")["id"]}});
        b.Act({{"type", "click"}, {"id", id("B_Ok")}});
    });
    // The form is opened again as a modal one, so that the OK button has a modal loop to end.
    // Requests the script makes meanwhile wait until a loop on this thread serves them.
    f->Hide();
    result = f->ShowModal();
    // ShowModal returned at the OK click; this serves whatever is left until the script stops the
    // driver.
    driver.Run();
    browser.Join();
    EXPECT_EQ(result, mrOk);
    // One entry for each gesture that has a handler. Setting the edit's text fired OnChange once,
    // and the masked edit, the rows and the page turn log nothing.
    EXPECT_EQ(f->log, (std::vector<std::string>{"change Frigo", "F5 E_Cliente", "urgente", "tipo 1", "page TS_Itens",
                                                "title VALOR", "sair"}));
    EXPECT_EQ(f->linhas.RecNo(), 77);
    EXPECT_EQ(f->Grid->SelectedRows().size(), 2u);
    EXPECT_EQ(f->Grid->SelectedIndex(), 1);
    EXPECT_TRUE(errors.empty());
}

// The page names a clicked row by its number and its key as it drew them; the host may have changed the list
// before the click arrives (here the clerk's click on "Urgente" removes the first ten rows).
TEST_F(WebDriverTest, AClickOnARowOfAListChangedSinceItWasDrawnReachesThatRowOrIsDropped)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    // Replaces the form's own handler. Deleting ten times from the first row removes notes 1001 to
    // 1010, so note 1013 moves from row 13 to row 3 and note 1005 is gone.
    f->Urgente->OnClick = [&](Component*) {
        f->linhas.First();
        for (int i = 0; i < 10; ++i)
            f->linhas.Delete();
    };
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        s = b.Act({{"type", "tab"}, {"id", Named(s, "PC")["tabs"][1]["id"]}});
        // Kept as the outdated drawing; the actions below take their row numbers and keys from it,
        // as a page that has not redrawn would.
        const json drawn = Named(s, "DBGrid1");
        const json grid = drawn["id"];
        const json nota1013 = drawn["rows"][12];
        const json nota1005 = drawn["rows"][4];
        ASSERT_EQ(nota1013["cells"][0], "1013");
        b.Act({{"type", "check"}, {"id", Named(s, "C_Urgente")["id"]}, {"checked", true}});

        // The number 13 now belongs to another note. The key finds the row again, so the cursor
        // lands on row 3.
        s = b.Act({{"type", "select_row"}, {"id", grid}, {"row", 13}, {"key", nota1013["key"]}});
        EXPECT_EQ(Named(s, "DBGrid1")["recNo"], 3);
        const std::string gone = "A lista mudou antes do clique: a linha clicada não existe mais. Clique de novo na lista atual.";
        // Row 5 exists in the shortened list too, but under another key, so going by the number
        // alone would act on the wrong note.
        for (const char* type : {"select_row", "dblclick", "grid_button"})
            EXPECT_EQ(b.Refused(json{{"type", type}, {"id", grid}, {"row", 5}, {"key", nota1005["key"]}, {"column", 0}}.dump()), gone)
                << type;
        // The double click of the row drawn current, once another row has the focus, is dropped too.
        EXPECT_EQ(b.Refused(json{{"type", "dblclick"}, {"id", grid}, {"row", 4}, {"key", drawn["rows"][13]["key"]}}.dump()), gone);
        // A dropped click leaves no trace: no box opens and the cursor stays where the last
        // accepted click put it.
        s = b.State();
        EXPECT_TRUE(s["boxes"].empty());
        EXPECT_EQ(Named(s, "DBGrid1")["recNo"], 3);
    });
    driver.Run();
    browser.Join();
    EXPECT_EQ(f->linhas.FieldByName("NOTA").AsInteger(), 1013);
    EXPECT_TRUE(errors.empty());
}

// The grid component's rows are named the same way: item 1 is removed as the freight changes.
TEST_F(WebDriverTest, AClickOnARowOfTheGridComponentRemovedSinceItWasDrawnIsDropped)
{
    Owned<TF_Distribuicao> f(Create<TF_Distribuicao>(nullptr));
    // Changing the freight removes item 1, if it is still there, while the page holds the old
    // drawing.
    f->Frete->OnChange = [&](Component*) {
        if (f->itens.Locate("ITEM", 1))
            f->itens.Delete();
    };
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        const json grid = Named(s, "cxGridRedes")["id"];
        // Finds a data row by the text of its first cell. Group rows have no cells and are passed
        // over.
        auto item = [&](const json& view, const std::string& n) {
            for (const json& row : view["rows"])
                if (row.contains("cells") && row["cells"][0]["text"] == n)
                    return row;
            throw std::runtime_error("no item " + n + " drawn");
        };
        const json drawn = Named(s, "cxGridRedes")["view"];
        const json item1 = item(drawn, "1"), item7 = item(drawn, "7");
        s = b.Act({{"type", "set_text"}, {"id", Named(s, "cbFrete")["id"]}, {"text", "FOB"}});
        // Item 1's row is gone, so its key leads nowhere and the click is refused whatever row now
        // has that number.
        EXPECT_EQ(b.Refused(json{{"type", "cell_click"}, {"id", grid}, {"row", item1["recNo"]}, {"key", item1["key"]}, {"column", 0}}.dump()),
                  "A lista mudou antes do clique: a linha clicada não existe mais. Clique de novo na lista atual.");
        // Item 7 survived, so its old number and key must still lead to it. The new drawing tells
        // what its number is now.
        s = b.Act({{"type", "cell_click"}, {"id", grid}, {"row", item7["recNo"]}, {"key", item7["key"]}, {"column", 0}});
        const json view = Named(s, "cxGridRedes")["view"];
        EXPECT_EQ(view["recNo"], item(view, "7")["recNo"]);
        EXPECT_TRUE(s["boxes"].empty());
    });
    driver.Run();
    browser.Join();
    EXPECT_EQ(f->itens.FieldByName("ITEM").AsInteger(), 7);
    EXPECT_TRUE(errors.empty());
}

// Sends malformed, unknown and out-of-reach actions while a modal form lies over the order form,
// and expects a specific message for each one.
TEST_F(WebDriverTest, RefusesWhatTheUserCouldNotReach)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    Owned<Form> modal(Create<Form>(nullptr, "F_Modal"));
    Button* fechar = new Button(modal.get(), "B_Fechar", modal.get());
    // Gives the script a way to end ShowModal after the refusals.
    fechar->ModalResult = mrCancel;
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        ASSERT_EQ(s["forms"].size(), 2u);
        // The modal form was shown last, so it is last in the list and is also the one named as
        // top.
        EXPECT_EQ(s["top"], s["forms"][1]["id"]);
        const std::string cliente = Named(s, "E_Cliente")["id"];
        const struct {
            std::string action;
            std::string error;
        } cases[] = {
            {"{", "Ação ilegível: o texto não é JSON válido"},
            {"[]", "Ação sem tipo: falta o campo type"},
            {R"({"type":"fly","id":")" + std::string(Named(s, "B_Fechar")["id"]) + "\"}", "Ação desconhecida: fly"},
            {R"({"type":"click","id":"c0"})", "Nenhum controle c0 nas janelas abertas"},
            {R"({"type":"click","id":")" + cliente + "\"}", "A janela F_Pedido está atrás de uma janela modal"},
            {R"({"type":"set_text","id":")" + std::string(Named(s, "B_Fechar")["id"]) + R"(","text":"x"})",
             "O componente B_Fechar (Button) não é uma caixa de texto"},
            {R"({"type":"answer","box":1,"result":1})", "A caixa respondida não é a que está aberta"},
        };
        // rfind from position 0 finds the text only at the very start, so this checks the
        // beginning of the message and lets it go on with details.
        for (const auto& c : cases)
            EXPECT_EQ(b.Refused(c.action).rfind(c.error, 0), 0u) << c.action;
        b.Act({{"type", "click"}, {"id", Named(s, "B_Fechar")["id"]}});
    });
    EXPECT_EQ(modal->ShowModal(), mrCancel);
    driver.Run();
    browser.Join();
    // No refused action may have run a handler of the form behind.
    EXPECT_TRUE(f->log.empty());
}

// A form freed while the page still shows it leaves ids that the next form,
// perhaps built in the same memory, does not take.
// The page draws a state only once it names the page's last action: the number goes with the state
// that action produced, a refused action counts as taken, and a state asked for alone keeps the number.
TEST_F(WebDriverTest, EveryStateNamesTheLastActionTheHostHadTaken)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        // Zero stands for no numbered action taken yet.
        EXPECT_EQ(s["seen"], 0);
        const std::string cliente = Named(s, "E_Cliente")["id"];
        s = b.Act({{"type", "set_text"}, {"id", cliente}, {"text", "Frigo"}, {"seq", 41}});
        EXPECT_EQ(s["seen"], 41);
        EXPECT_EQ(Named(s, "E_Cliente")["text"], "Frigo");
        // Asking for the state again does not reset or raise the number.
        EXPECT_EQ(b.State()["seen"], 41);
        // The refusal itself carries no state, so the page learns that action 42 was dealt with
        // from the next state it asks for.
        b.Refused(json{{"type", "click"}, {"id", "c0"}, {"seq", 42}}.dump());
        EXPECT_EQ(b.State()["seen"], 42);
        // An action without a number is carried out and leaves the last number in place.
        s = b.Act({{"type", "set_text"}, {"id", cliente}, {"text", "Frigo Sul"}});
        EXPECT_EQ(s["seen"], 42);
        EXPECT_EQ(Named(s, "E_Cliente")["text"], "Frigo Sul");
    });
    driver.Run();
    browser.Join();
}

// A data-aware group's disabled item is drawn disabled, and a click that reaches it is refused.
TEST_F(WebDriverTest, ADisabledItemOfADataAwareGroupIsShownAndRefused)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Grupo"));
    auto* grupo = new DBRadioGroup(f.get(), "RG_Origem", f.get());
    grupo->Items = {"Diversos", "Previsões", "Faturamento"};
    // Items count from 0, so 2 is the third one; the same index appears in disabledItems and in
    // the refused action.
    grupo->SetItemEnabled(2, false);
    f->Show();
    browser.Run([&](Browser& b) {
        const json shown = Named(b.State(), "RG_Origem");
        EXPECT_EQ(shown["disabledItems"], json({2}));
        const std::string id = shown["id"];
        EXPECT_EQ(b.Refused(json{{"type", "select_item"}, {"id", id}, {"index", 2}}.dump())
                      .rfind("O item 2 de RG_Origem está desabilitado", 0),
                  0u);
    });
    driver.Run();
    browser.Join();
    // Still no item chosen: the refused click did not reach the group.
    EXPECT_EQ(grupo->ItemIndex(), -1);
}

// Between two keys a redraw puts the caret anywhere in the box; what the page then sends is read in
// the order typed, each literal once, and the caret goes where the edit types the next key.
TEST_F(WebDriverTest, AMaskedEntryTakesItsKeysInOrderWhereverTheCaretLeftThem)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Data"));
    auto* data = new MaskEdit(f.get(), "E_Data", f.get());
    // Two digits, two digits and four digits with slashes between them; empty places are drawn as
    // underscores.
    data->EditMask = "!99/99/9999;1;_";
    f->Show();
    // What the page sends, what the box must show afterwards, and where the caret must stand,
    // counted from 0.
    struct Case {
        const char* sent;
        const char* shown;
        int caret;
    };
    // The cases build on each other, each starting from the text the one before left. A 1 typed
    // far to the right goes to the first place; the 5 after it completes the day, so the caret
    // skips the slash from 2 to 3. A 0 typed before the slash moves on into the month. The last
    // case deletes a digit, leaving 15/08/203_ with the caret at 9.
    const Case cases[] = {
        {"__/__/____", "__/__/____", 0},  {"__/__/___1_", "1_/__/____", 1}, {"1_/__/____5", "15/__/____", 3},
        {"15/__/____0", "15/0_/____", 4}, {"150/__/____", "15/0_/____", 4}, {"15082030", "15/08/2030", 10},
        {"15/08/2030", "15/08/2030", 10}, {"15/08/203", "15/08/203_", 9},
    };
    browser.Run([&](Browser& b) {
        const std::string id = Named(b.State(), "E_Data")["id"];
        for (const Case& c : cases) {
            const json shown = Named(b.Act({{"type", "set_text"}, {"id", id}, {"text", c.sent}}), "E_Data");
            EXPECT_EQ(shown["text"], c.shown) << c.sent;
            EXPECT_EQ(shown["caret"], c.caret) << c.sent;
        }
    });
    driver.Run();
    browser.Join();
    // The place deleted last is a space in the control's text.
    EXPECT_EQ(data->Text(), "15/08/203 ");
}

// The error box the library made at its start, raised over a dialog opened later, lies on top: the page
// stacks the forms in the order the state lists them.
TEST_F(WebDriverTest, FormsAreListedInTheOrderTheyWereLastShown)
{
    // Created first but shown last, so listing the forms in the order of their creation would put
    // it at the bottom.
    Owned<Form> erro(Create<Form>(nullptr, "F_Erro"));
    Owned<Form> console(Create<Form>(nullptr, "F_Console"));
    Owned<Form> dialogo(Create<Form>(nullptr, "F_Dialogo"));
    console->Show();
    // Reduces a state to the names of its forms in the order listed.
    auto names = [](const json& state) {
        std::vector<std::string> out;
        for (const auto& form : state["forms"])
            out.push_back(form["name"]);
        return out;
    };
    std::vector<std::vector<std::string>> seen;
    auto* abre = new Button(console.get(), "B_Abre", console.get());
    auto* falha = new Button(dialogo.get(), "B_Falha", dialogo.get());
    auto* ok = new Button(erro.get(), "B_Ok", erro.get());
    ok->ModalResult = mrOk;
    // This handler does not return until the dialog closes, yet the page's click is answered with
    // a state that already shows the dialog. The second handler nests another modal loop inside
    // the first.
    abre->OnClick = [&](Component*) { dialogo->ShowModal(); };
    falha->OnClick = [&](Component*) { erro->ShowModal(); };
    browser.Run([&](Browser& b) {
        json s = b.Act({{"type", "click"}, {"id", Named(b.State(), "B_Abre")["id"]}});
        seen.push_back(names(s));
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Falha")["id"]}});
        seen.push_back(names(s));
        EXPECT_EQ(s["top"], Named(s, "F_Erro")["id"]);
        // OK ends the inner loop; the next state has the dialog on top again.
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Ok")["id"]}});
        seen.push_back(names(s));
        // Ends the outer loop as well, so both handlers have returned before the script stops the
        // driver.
        b.Act({{"type", "close"}, {"id", Named(s, "F_Dialogo")["id"]}});
    });
    driver.Run();
    browser.Join();
    using Names = std::vector<std::string>;
    EXPECT_EQ(seen, (std::vector<Names>{{"F_Console", "F_Dialogo"},
                                        {"F_Console", "F_Dialogo", "F_Erro"},
                                        {"F_Console", "F_Dialogo"}}));
}

// A file the library opens goes to the page once, with what it held when opened (the library may
// remove it at once); a tab shows only what cannot run script, and nothing else of the disk is served.
// Links and printing stay with the machine's shell.
TEST_F(WebDriverTest, AFileTheLibraryOpensIsOfferedToThePageWithWhatItHeld)
{
    // The process number keeps two runs at the same time from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("talvo-offer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    const std::string danfe = write("Danfe1.PDF", "%PDF-1.4 x");
    const std::string pagina = write("relatorio.html", "<script>alert(1)</script>");
    // Stands in for the machine's shell and records what is passed on to it instead of running it.
    platform::os::testing::RecordingShell system;
    platform::web::PageShell shell(driver, system);
    Owned<Form> f(Create<Form>(nullptr, "F_Arquivos"));
    auto* abre = new Button(f.get(), "B_Abre", f.get());
    abre->OnClick = [&](Component*) {
        shell.Open(danfe);
        // Removed right after opening, so the content the page fetches later can only come from a
        // copy taken during Open.
        std::filesystem::remove(danfe);
        shell.Open(pagina);
        // A link is no file to offer, so it must appear among the recorded calls of the machine's
        // shell.
        shell.Open("http://127.0.0.1:8080/talvo-nfe/");
        shell.Print(pagina, "Laser");
    };
    f->Show();
    browser.Run([&](Browser& b) {
        const json s = b.Act({{"type", "click"}, {"id", Named(b.State(), "B_Abre")["id"]}});
        ASSERT_EQ(s["files"].size(), 2u);
        // The PDF keeps its own type. The HTML page gets the generic binary type below, so that a
        // browser saves it instead of running its script.
        EXPECT_EQ(s["files"][0], (json{{"id", 1}, {"name", "Danfe1.PDF"}, {"type", "application/pdf"}}));
        EXPECT_EQ(s["files"][1], (json{{"id", 2}, {"name", "relatorio.html"}, {"type", "application/octet-stream"}}));
        // The list of offers goes out with one state; the next one has it empty.
        EXPECT_EQ(b.State()["files"], json::array());
        // The content is still to be had by id after the announcement has gone, and arrives as
        // base64.
        EXPECT_EQ(b.Act({{"type", "file"}, {"id", 1}}),
                  (json{{"name", "Danfe1.PDF"}, {"type", "application/pdf"}, {"data", "JVBERi0xLjQgeA=="}}));
        // An id that was not given out, a path and a null: the message is the same for all three,
        // so a path is not treated as a file to read.
        for (const json& id : {json(3), json("/etc/passwd"), json()})
            EXPECT_EQ(b.Refused(json{{"type", "file"}, {"id", id}}.dump()),
                      "Este arquivo não foi oferecido a esta página, ou já foi descartado.")
                << id;
    });
    driver.Run();
    browser.Join();
    using Kind = platform::os::testing::RecordingShell::Call::Kind;
    // Two calls, the link and the print; neither of the opened files was handed on.
    ASSERT_EQ(system.calls().size(), 2u);
    EXPECT_EQ(system.calls()[0].kind, Kind::Open);
    EXPECT_EQ(system.calls()[0].arguments, std::vector<std::string>{"http://127.0.0.1:8080/talvo-nfe/"});
    EXPECT_EQ(system.calls()[1].kind, Kind::Print);
    EXPECT_EQ(system.calls()[1].arguments, (std::vector<std::string>{pagina, "Laser"}));
    std::filesystem::remove_all(folder);
}

// Asked to show prints, the session offers the page each printed document and hands the spooler none.
TEST_F(WebDriverTest, APrintShownInTheBrowserIsOfferedToThePageInsteadOfTheSpooler)
{
    const auto pdf = std::filesystem::temp_directory_path() / ("talvo-print-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 y";
    platform::os::testing::RecordingShell system;
    // The last argument asks for prints to be shown in the browser; the test above leaves it out
    // and its print goes to the machine's shell.
    platform::web::PageShell shell(driver, system, true);
    Owned<Form> f(Create<Form>(nullptr, "F_Impressao"));
    auto* imprime = new Button(f.get(), "B_Imprime", f.get());
    imprime->OnClick = [&](Component*) { shell.Print(pdf, "Laser"); };
    f->Show();
    browser.Run([&](Browser& b) {
        const json s = b.Act({{"type", "click"}, {"id", Named(b.State(), "B_Imprime")["id"]}});
        ASSERT_EQ(s["files"].size(), 1u);
        EXPECT_EQ(s["files"][0]["type"], "application/pdf");
        EXPECT_EQ(b.Act({{"type", "file"}, {"id", s["files"][0]["id"]}})["data"], "JVBERi0xLjQgeQ==");
    });
    driver.Run();
    browser.Join();
    // Nothing was passed on, neither as a print nor as an opened file.
    EXPECT_TRUE(system.calls().empty());
    std::filesystem::remove(pdf);
}

// Shows two forms with equal names and equal buttons one after the other, freeing the first before
// the second is made, and checks that the ids differ.
TEST_F(WebDriverTest, AFormOpenedAfterAFreedOneGetsIdsOfItsOwn)
{
    browser.Run([&](Browser& b) {
        const json primeira = b.State();
        const std::string form = primeira["top"];
        const std::string sair = Named(primeira, "B_Sair")["id"];
        // The click closes the first form, and its reply is a state that already shows the second
        // one.
        const json segunda = b.Act({{"type", "click"}, {"id", sair}});
        EXPECT_NE(segunda["top"], form);
        EXPECT_NE(Named(segunda, "B_Sair")["id"], sair);
        // The old id must be unknown now; pointing at the new form's button would let a late click
        // close the wrong form.
        EXPECT_EQ(b.Refused(json{{"type", "click"}, {"id", sair}}.dump()), "Nenhum controle " + sair + " nas janelas abertas");
        b.Act({{"type", "click"}, {"id", Named(segunda, "B_Sair")["id"]}});
    });
    // Each form is freed at the end of its turn, before the next is created, which makes it
    // possible for the memory to be used again.
    for (int i = 0; i < 2; ++i) {
        Owned<Form> preview(Create<Form>(nullptr, "F_Preview"));
        (new Button(preview.get(), "B_Sair", preview.get()))->ModalResult = mrCancel;
        EXPECT_EQ(preview->ShowModal(), mrCancel);
    }
    driver.Run();
    browser.Join();
}

// Raises a message, an input box and a file dialog one after the other on the test's thread, while
// the script answers them in that order.
TEST_F(WebDriverTest, DialogsArePageBoxesAnsweredWithTheirOwnButtons)
{
    std::vector<int> answers;
    std::string typed;
    std::string file;
    browser.Run([&](Browser& b) {
        json s = b.State();
        ASSERT_EQ(s["boxes"].size(), 1u);
        const json box = s["boxes"][0];
        EXPECT_EQ(box["kind"], "Message");
        EXPECT_EQ(box["type"], "Confirmation");
        EXPECT_EQ(box["text"], "Deseja excluir registro?");
        // Each button carries the result it stands for, and an answer has to name one of them.
        EXPECT_EQ(box["buttons"], json::parse(R"([{"caption":"Yes","result":6},{"caption":"No","result":7}])"));
        // The refused answer leaves the box open, so the next line can answer the same one.
        EXPECT_EQ(b.Refused(json{{"type", "answer"}, {"box", box["id"]}, {"result", mrOk}}.dump()),
                  "A mensagem não tem botão para o resultado 1");
        // The answer releases MessageDlg and the test goes on to InputBox; the state returned
        // already holds that next box.
        s = b.Act({{"type", "answer"}, {"box", box["id"]}, {"result", mrNo}});
        ASSERT_EQ(s["boxes"].size(), 1u);
        EXPECT_EQ(s["boxes"][0]["kind"], "Input");
        EXPECT_EQ(s["boxes"][0]["value"], "1");
        // The value takes the place of the default "1" and becomes what InputBox returns.
        s = b.Act({{"type", "answer"}, {"box", s["boxes"][0]["id"]}, {"result", mrOk}, {"value", "3"}});
        EXPECT_EQ(s["boxes"][0]["kind"], "OpenFile");
        EXPECT_EQ(s["boxes"][0]["text"], "Arquivo de retorno");
        // The path is just text to the dialog here; it comes back as FileName without a file of
        // that name being made.
        s = b.Act({{"type", "answer"}, {"box", s["boxes"][0]["id"]}, {"result", mrOk}, {"value", "/tmp/r.ret"}});
        EXPECT_TRUE(s["boxes"].empty());
    });
    // Blocks here until the script answers, as do the two dialogs below.
    answers.push_back(MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo));
    typed = InputBox("Cópias", "Quantas cópias?", "1");
    OpenDialog chooser(nullptr, "OpenDialog1");
    chooser.Title = "Arquivo de retorno";
    if (chooser.Execute())
        file = chooser.FileName;
    driver.Run();
    browser.Join();
    EXPECT_EQ(answers, std::vector<int>{mrNo});
    EXPECT_EQ(typed, "3");
    EXPECT_EQ(file, "/tmp/r.ret");
}

// Covers one page with text alone and one with a picture alone, and both a refused outcome and an
// accepted one.
TEST_F(WebDriverTest, PreviewShowsTextAndPicturePagesAndMayPrint)
{
    PreviewDocument document{"Romaneio", {{"ROMANEIO 1\n", {}}, {"", {0x89, 'P', 'N', 'G'}}}};
    browser.Run([&](Browser& b) {
        json s = b.State();
        ASSERT_EQ(s["boxes"].size(), 1u);
        const json box = s["boxes"][0];
        EXPECT_EQ(box["kind"], "preview");
        EXPECT_EQ(box["title"], "Romaneio");
        EXPECT_EQ(box["pages"][0]["text"], "ROMANEIO 1\n");
        EXPECT_EQ(box["pages"][1]["src"], "data:image/png;base64,iVBORw==");
        // An unknown outcome is refused and the preview stays open, so that it can still be
        // printed.
        EXPECT_EQ(b.Refused(json{{"type", "preview"}, {"box", box["id"]}, {"outcome", "fax"}}.dump()),
                  "Uma visualização só pode ser fechada ou impressa");
        b.Act({{"type", "preview"}, {"box", box["id"]}, {"outcome", "print"}});
    });
    // Blocks until the page names an outcome, then returns it to the caller, who does the
    // printing.
    const PreviewOutcome outcome = ShowPreview(document);
    driver.Run();
    browser.Join();
    EXPECT_EQ(outcome, PreviewOutcome::Print);
}

// A failing click goes to the application's handler, which shows a box; a
// silent abort shows nothing and the form goes on.
TEST_F(WebDriverTest, ErrorsOfActionsFollowTheApplicationsRouting)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Erros"));
    Button* falha = new Button(f.get(), "B_Falha", f.get());
    // Not caught here, so it goes to the fixture's handler, which records it and opens the box.
    falha->OnClick = [](Component*) { throw std::runtime_error("ORA-00001: unique constraint violated"); };
    Button* aborta = new Button(f.get(), "B_Aborta", f.get());
    aborta->OnClick = [](Component*) { Abort(); };
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        // The abort ends its handler without a box, and the reply is still a normal state.
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Aborta")["id"]}});
        EXPECT_TRUE(s["boxes"].empty());
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Falha")["id"]}});
        ASSERT_EQ(s["boxes"].size(), 1u);
        EXPECT_EQ(s["boxes"][0]["text"], "ORA-00001: unique constraint violated");
        // While the box is open the form behind it takes no clicks.
        EXPECT_EQ(b.Refused(json{{"type", "click"}, {"id", Named(s, "B_Falha")["id"]}}.dump()), "Uma caixa de diálogo está aberta: responda a ela primeiro");
        s = b.Act({{"type", "answer"}, {"box", s["boxes"][0]["id"]}, {"result", mrOk}});
        EXPECT_TRUE(s["boxes"].empty());
    });
    driver.Run();
    browser.Join();
    // A single entry: the abort did not reach the application's handler.
    EXPECT_EQ(errors, std::vector<std::string>{"ORA-00001: unique constraint violated"});
}

// The script ends with the modal form still open, so the stop has to break its loop from outside.
TEST_F(WebDriverTest, StoppingUnwindsAModalLoopAndRefusesLaterRequests)
{
    Owned<Form> modal(Create<Form>(nullptr, "F_Modal"));
    browser.Run([&](Browser& b) {
        EXPECT_EQ(b.State()["forms"][0]["modal"], true);
    });
    // There is no answer to return, so ShowModal leaves by an exception that the caller can tell
    // from a closed form.
    EXPECT_THROW(modal->ShowModal(), DriverError);
    browser.Join();
    // Leaving by the exception still hides the form.
    EXPECT_FALSE(modal->Visible);
    // Made from the test's own thread with nothing left to serve it, so it has to be refused at
    // once instead of waiting.
    const Reply late = driver.Request({});
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(json::parse(late.body)["error"], "O talvo-host encerrou esta interface.");
}

// A table of the form's with the notes 1, 2 and 3, on its first row.
db::MemTable* TresNotas(Form& owner, const std::string& name)
{
    // Owned by the form, which frees it; callers do not delete it.
    auto* table = new db::MemTable(&owner, name);
    table->AddField("NOTA", db::DataType::Integer);
    table->CreateDataSet();
    for (int nota : {1, 2, 3}) {
        table->Append();
        table->FieldByName("NOTA").SetAsInteger(nota);
        table->Post();
    }
    // Back from the last appended row, since the callers count on row 1 being current.
    table->First();
    return table;
}

// Two grids of one form: the button frees the first grid's data source and
// the second grid's dataset; the state then shows both without rows.
TEST_F(WebDriverTest, AGridWhoseDataSourceOrDatasetIsFreedShowsNoRows)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Grades"));
    // Builds a table, a data source and a grid that all belong to the form, and returns the first
    // two so that the test can free them while the grid stays.
    auto grade = [&](const char* name) {
        auto* table = TresNotas(*f, std::string("M_") + name);
        auto* source = new db::DataSource(f.get(), std::string("DS_") + name, table);
        (new DBGrid(f.get(), name, f.get()))->SetDataSource(source);
        return std::pair{table, source};
    };
    auto [tabela1, fonte1] = grade("DBGrid1");
    auto [tabela2, fonte2] = grade("DBGrid2");
    auto* libera = new Button(f.get(), "B_Libera", f.get());
    // The bound names are captured through new variables, because C++17 does not let a lambda
    // capture a structured binding directly.
    libera->OnClick = [fonte1 = fonte1, tabela2 = tabela2](Component*) {
        // The two grids lose different links in the chain: the first its source, the second the
        // dataset behind a source that remains.
        fonte1->Free();
        tabela2->Free();
    };
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        EXPECT_EQ(Named(s, "DBGrid1")["rows"].size(), 3u);
        EXPECT_EQ(Named(s, "DBGrid2")["recordCount"], 3);
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Libera")["id"]}});
        // Both grids also lose their columns, since none were set and there are no fields left to
        // derive them from.
        for (const char* name : {"DBGrid1", "DBGrid2"}) {
            EXPECT_TRUE(Named(s, name)["rows"].empty()) << name;
            EXPECT_EQ(Named(s, name)["recordCount"], 0) << name;
            EXPECT_TRUE(Named(s, name)["columns"].empty()) << name;
        }
    });
    driver.Run();
    browser.Join();
    EXPECT_TRUE(errors.empty());
    // The second source outlived its dataset and is still found by name in the form.
    EXPECT_EQ(f->FindComponent("DS_DBGrid2"), fonte2);
}

// A column's button shows on the rows its test accepts, with its hint; a click runs the event on that row and a
// row without the button refuses it.
TEST_F(WebDriverTest, AGridColumnsButtonShowsAndRunsOnlyOnTheRowsItAccepts)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Botoes"));
    auto* table = TresNotas(*f, "M_Notas");
    auto* grid = new DBGrid(f.get(), "DBGrid1", f.get());
    grid->SetDataSource(new db::DataSource(f.get(), "DS_Notas", table));
    Column nota{"NOTA", "Nota"};
    nota.ShowButton = true;
    nota.ButtonHint = "Histórico";
    // Accepts notes 1 and 3, so the middle row has no button.
    nota.ButtonShown = [](db::Dataset& row) { return row.FieldByName("NOTA").AsInteger() != 2; };
    std::vector<int> clicadas;
    // Reads the table's current row, so logging 3 shows that the click moved the cursor before the
    // event ran.
    nota.OnButtonClick = [&](Component*) { clicadas.push_back(table->FieldByName("NOTA").AsInteger()); };
    // The list takes a copy of the column, so its button settings have to be complete before this
    // line.
    grid->Columns = {Column{"NOTA", "Número"}, nota};
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        const json g = Named(s, "DBGrid1");
        EXPECT_EQ(g["columns"][1]["buttonHint"], "Histórico");
        std::vector<json> botoes;
        for (const json& row : g["rows"])
            botoes.push_back(row["buttons"]);
        // Each row lists the indexes of the columns with a button on it: column 1 on the outer
        // rows and nothing on the middle one.
        EXPECT_EQ(botoes, (std::vector<json>{json::array({1}), json::array(), json::array({1})}));
        b.Act({{"type", "grid_button"}, {"id", g["id"]}, {"row", 3}, {"column", 1}});
        const std::string id = g["id"];
        // The same test is applied again when the click comes, so the page cannot press a button
        // that was not drawn.
        EXPECT_EQ(b.Refused(R"({"type":"grid_button","id":")" + id + R"(","row":2,"column":1})"),
                  "A grade DBGrid1 não mostra botão na linha 2 da coluna 1");
        // Row 1 does have a button, but in the other column.
        EXPECT_EQ(b.Refused(R"({"type":"grid_button","id":")" + id + R"(","row":1,"column":0})"),
                  "A grade DBGrid1 não mostra botão na linha 1 da coluna 0");
    });
    driver.Run();
    browser.Join();
    EXPECT_EQ(clicadas, std::vector<int>{3});
}

// Only the focused grid draws its current row in the selection colours, and a text colour the
// row style gives stays on the selected row.
TEST_F(WebDriverTest, TheFocusedGridsCurrentRowIsDrawnInTheSelectionColours)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Selecao"));
    auto* table = TresNotas(*f, "M_Notas");
    auto* grid = new DBGrid(f.get(), "DBGrid1", f.get());
    grid->SetDataSource(new db::DataSource(f.get(), "DS_Notas", table));
    // Row 2 gets a text colour of its own; the others name the default one, which the selection
    // may replace.
    grid->OnRowColor = [](DBGrid&, db::Dataset& row) {
        return RowStyle(clWindow, row.FieldByName("NOTA").AsInteger() == 2 ? clRed : clWindowText);
    };
    new Edit(f.get(), "E_Outro", f.get());
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        // Reduces the grid to pairs of background and text colour, one for each row.
        auto colours = [&](const json& state) {
            std::vector<std::pair<std::string, std::string>> out;
            const json grid = Named(state, "DBGrid1");
            for (const json& row : grid["rows"])
                out.emplace_back(row["color"], row["textColor"]);
            return out;
        };
        using Colours = std::vector<std::pair<std::string, std::string>>;
        const std::pair<std::string, std::string> plain{"#ffffff", "#000000"}, red{"#ffffff", "#ff0000"};
        // The first grid would otherwise have the focus, so the edit is focused to see the rows
        // without a selection.
        s = b.Act({{"type", "focus"}, {"id", Named(s, "E_Outro")["id"]}});
        EXPECT_EQ(colours(s), (Colours{plain, red, plain})) << "an unfocused grid draws no selection";
        s = b.Act({{"type", "focus"}, {"id", Named(s, "DBGrid1")["id"]}});
        // Row 1 is current and its text turns white on the selection colour.
        EXPECT_EQ(colours(s), (Colours{{"#0a246a", "#ffffff"}, red, plain}));
        s = b.Act({{"type", "select_row"}, {"id", Named(s, "DBGrid1")["id"]}, {"row", 2}});
        // Row 2 takes the selection's background but keeps its red text, while row 1 goes back to
        // plain.
        EXPECT_EQ(colours(s), (Colours{plain, {"#0a246a", "#ff0000"}, plain}));
        s = b.Act({{"type", "focus"}, {"id", Named(s, "E_Outro")["id"]}});
        EXPECT_EQ(colours(s), (Colours{plain, red, plain}));
    });
    driver.Run();
    browser.Join();
    EXPECT_TRUE(errors.empty());
}

}

// A grid's rows read again and put straight into edit by one click: the page shows every row
// read now, the edited one live, and reading them leaves the edit pending on its row.
TEST_F(WebDriverTest, AGridReopenedStraightIntoEditShowsAllItsRows)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Itens"));
    auto* itens = new db::MemTable(f.get(), "M_Itens");
    itens->AddField("NOTA", db::DataType::Integer);
    // Closing and creating the dataset again drops the old rows, so each call leaves exactly the
    // given notes with the cursor on the first.
    auto preenche = [itens](std::initializer_list<int> notas) {
        itens->Close();
        itens->CreateDataSet();
        for (int nota : notas) {
            itens->Append();
            itens->FieldByName("NOTA").SetAsInteger(nota);
            itens->Post();
        }
        itens->First();
    };
    preenche({1});
    (new DBGrid(f.get(), "DBGrid1", f.get()))->SetDataSource(new db::DataSource(f.get(), "DS_Itens", itens));
    auto* adiciona = new Button(f.get(), "B_Adiciona", f.get());
    // Reloads three rows, moves to the second and changes 2 to 20 without posting, all before the
    // page gets a state.
    adiciona->OnClick = [&](Component*) {
        preenche({1, 2, 3});
        itens->Next();
        itens->Edit();
        itens->FieldByName("NOTA").SetAsInteger(20);
    };
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        EXPECT_EQ(Named(s, "DBGrid1")["rows"].size(), 1u);
        s = b.Act({{"type", "click"}, {"id", Named(s, "B_Adiciona")["id"]}});
        const json grid = Named(s, "DBGrid1");
        ASSERT_EQ(grid["rows"].size(), 3u);
        for (int linha = 0; linha < 3; ++linha) {
            EXPECT_EQ(grid["rows"][linha]["recNo"], linha + 1);
            // Row 2 must show the pending 20 and not the 2 that was posted; the rows beside it
            // show their own number.
            EXPECT_EQ(grid["rows"][linha]["cells"][0], linha == 1 ? "20" : std::to_string(linha + 1));
            // Rows without the editing key count as not in edit.
            EXPECT_EQ(grid["rows"][linha].value("editing", false), linha == 1);
        }
    });
    driver.Run();
    browser.Join();
    EXPECT_TRUE(errors.empty());
    // Building the state has to read the other rows, and must neither post nor cancel the edit nor
    // leave the cursor elsewhere.
    EXPECT_EQ(itens->State(), db::DatasetState::Edit);
    EXPECT_EQ(itens->RecNo(), 2);
    EXPECT_EQ(itens->FieldByName("NOTA").AsInteger(), 20);
}

// Checks a grouped view, a banded view and the data-aware combos of one form in a single state.
TEST_F(WebDriverTest, GridComponentViewsShowGroupsFootersStylesAndBands)
{
    Owned<TF_Distribuicao> f(Create<TF_Distribuicao>(nullptr));
    f->Show();
    json state;
    browser.Run([&](Browser& b) { state = b.State(); });
    driver.Run();
    browser.Join();

    const json grid = Named(state, "cxGridRedes");
    EXPECT_EQ(grid["kind"], "cxgrid");
    const json& view = grid["view"];
    EXPECT_EQ(view["name"], "cxGridRedesDBTV");
    ASSERT_EQ(view["columns"].size(), 6u);
    EXPECT_EQ(view["columns"][3]["title"], "Qtde");
    EXPECT_EQ(view["columns"][3]["align"], "right");
    EXPECT_EQ(view["columns"][3]["editor"], "currency");
    EXPECT_EQ(view["columns"][4]["editor"], "check");
    EXPECT_EQ(view["columns"][5]["editor"], "button");
    EXPECT_EQ(view["columns"][5]["buttons"], json({"..."}));
    EXPECT_EQ(view["columns"][5]["editable"], true);
    EXPECT_EQ(view["recordCount"], 9);
    EXPECT_EQ(view["pages"], 1);
    // Nine records and three group rows, which stand at indexes 0, 4 and 8 with three records
    // under each.
    ASSERT_EQ(view["rows"].size(), 12u);
    const json& leste = view["rows"][0];
    EXPECT_EQ(leste["group"], true);
    EXPECT_EQ(leste["text"], "Região : LESTE");
    // A group row carries one summary for each column, empty where there is none. The total in the
    // footer is 472,500, which leaves 189,000 for NORTE beside 157,500 and 126,000.
    EXPECT_EQ(leste["summaries"], json({"", "", "", "157,500", "", ""}));
    EXPECT_EQ(view["rows"][4]["text"], "Região : NORTE");
    EXPECT_EQ(view["rows"][8]["summaries"][3], "126,000");
    const json& loja4 = view["rows"][10];
    // recNo is the record's number in the dataset and not its place on the page: record 4 is drawn
    // at index 10, in the third group.
    EXPECT_EQ(loja4["recNo"], 4);
    EXPECT_EQ(loja4["cells"][2]["text"], "LOJA 4");
    EXPECT_EQ(loja4["cells"][2]["color"], "#ff0000");
    EXPECT_EQ(loja4["cells"][3]["text"], "42,000");
    EXPECT_EQ(loja4["cells"][4]["text"], "False");
    // The neighbour in the same group stays black, so the red belongs to that one row's style.
    EXPECT_EQ(view["rows"][9]["cells"][2]["color"], "#000000");
    EXPECT_EQ(view["footer"], json({"", "", "", "472,500", "", ""}));
    // Null while no cell editor is open.
    EXPECT_TRUE(view["editing"].is_null());

    const json bandas = Named(state, "cxGridBandas")["view"];
    ASSERT_EQ(bandas["bands"].size(), 2u);
    EXPECT_EQ(bandas["bands"][0]["caption"], "Itens");
    EXPECT_EQ(bandas["bands"][0]["span"], 2);
    EXPECT_EQ(bandas["bands"][1]["caption"], "Distribuição");
    EXPECT_EQ(bandas["columns"][2]["title"], "Qtde");

    const json lookup = Named(state, "combo_clientes");
    EXPECT_EQ(lookup["kind"], "combo");
    EXPECT_EQ(lookup["lookup"], true);
    EXPECT_EQ(lookup["items"], json({"Frigorífico Sul", "Açougue Central", "Casa de Carnes"}));
    // The index is the place in the list and the key is the value stored in the field; the page
    // gets both, the key as text.
    EXPECT_EQ(lookup["itemIndex"], 1);
    EXPECT_EQ(lookup["keyValue"], "20");
    EXPECT_EQ(lookup["dataField"], "CLIENTE");
    EXPECT_EQ(Named(state, "cbFrete")["dataField"], "FRETE");
    EXPECT_EQ(Named(state, "cbFrete")["text"], "CIF");
}

// Works on one grid through a button, a check, a rejected text, an accepted text, a selection, a
// sort and a page turn, then on the lookups, and compares the datasets at the end.
TEST_F(WebDriverTest, GridComponentCellsAndLookupsTakeTheUsersGestures)
{
    Owned<TF_Distribuicao> f(Create<TF_Distribuicao>(nullptr));
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        const json grid = Named(s, "cxGridRedes")["id"];
        // Takes the action by value because it adds the grid's id, stores the whole reply in s and
        // returns just the view.
        auto act = [&](json action) {
            action["id"] = grid;
            s = b.Act(action);
            return Named(s, "cxGridRedes")["view"];
        };
        json view = act({{"type", "cell_button"}, {"row", 2}, {"column", 5}});
        // Record 2 is drawn at index 1, right under the group row of LESTE.
        EXPECT_EQ(view["recNo"], 2);
        EXPECT_EQ(view["rows"][1]["cells"][5]["text"], "F100");
        view = act({{"type", "cell_check"}, {"row", 2}, {"column", 4}, {"checked", true}});
        EXPECT_EQ(view["rows"][1]["cells"][4]["text"], "True");
        // The quantity goes past what the order allows, so the typed text stays in the open editor
        // with its error instead of being written.
        view = act({{"type", "cell_text"}, {"row", 2}, {"column", 3}, {"text", "250"}});
        EXPECT_EQ(view["editing"]["recNo"], 2);
        EXPECT_EQ(view["editing"]["column"], 3);
        EXPECT_EQ(view["editing"]["text"], "250");
        EXPECT_EQ(view["editing"]["error"], "Operação não permitida! A quantidade total distribuída não pode ultrapassar a "
                                            "quantidade do pedido. Por favor verifique.");
        ASSERT_EQ(s["boxes"].size(), 1u);
        EXPECT_EQ(s["boxes"][0]["text"], view["editing"]["error"]);
        // The box has to be answered first, because other actions are refused while it is open.
        s = b.Act({{"type", "answer"}, {"box", s["boxes"][0]["id"]}, {"result", mrOk}});
        // Accepted, so the editor closes. The group's sum goes from 157,500 to 192,000, a rise of
        // 34,5, because 55,5 took the place of 21.
        view = act({{"type", "cell_text"}, {"row", 2}, {"column", 3}, {"text", "55,5"}});
        EXPECT_TRUE(view["editing"].is_null());
        EXPECT_EQ(view["rows"][1]["cells"][3]["text"], "55,500");
        EXPECT_EQ(view["rows"][0]["summaries"][3], "192,000");
        view = act({{"type", "select_row"}, {"row", 9}, {"ctrl", true}});
        // Record 9 is the last of the second group, so it is at index 7, behind two group rows.
        EXPECT_EQ(view["rows"][7]["selected"], true);
        view = act({{"type", "title"}, {"column", 2}});
        EXPECT_EQ(view["columns"][2]["sort"], "asc");
        // The view has a single page, so asking for page 3 gives page 0 and is not refused.
        view = act({{"type", "page"}, {"page", 3}});
        EXPECT_EQ(view["page"], 0);

        const json lookup = Named(s, "combo_clientes")["id"];
        s = b.Act({{"type", "select_item"}, {"id", lookup}, {"index", 2}});
        EXPECT_EQ(Named(s, "combo_clientes")["keyValue"], "30");
        // The edit is bound to the same field as the combo, so it shows the chosen key.
        EXPECT_EQ(Named(s, "edtCliente")["text"], "30");
        s = b.Act({{"type", "set_text"}, {"id", Named(s, "cbFrete")["id"]}, {"text", "FOB"}});
        EXPECT_EQ(Named(s, "cbFrete")["text"], "FOB");
        EXPECT_NE(b.Refused(json{{"type", "cell_text"}, {"id", grid}, {"row", 1}}.dump()).find("precisa do campo column"), std::string::npos);
    });
    driver.Run();
    browser.Join();
    // The choices are in the dataset and not just in the controls the page drew.
    EXPECT_EQ(f->pedido.FieldByName("CLIENTE").AsInteger(), 30);
    EXPECT_EQ(f->pedido.FieldByName("FRETE").AsString(), "FOB");
    f->itens.Locate("ITEM", 2);
    EXPECT_EQ(f->itens.FieldByName("FORNECEDOR").AsString(), "F100");
    EXPECT_EQ(f->itens.FieldByName("SELECIONADO").AsInteger(), 1);
    EXPECT_EQ(f->itens.FieldByName("QUANTIDADE").AsFloat(), 55.5);
    // Just the quantity that was rejected; the other gestures raised nothing.
    EXPECT_EQ(errors.size(), 1u);
}

// Pages are counted from the rows fetched so far, so the count grows while the user moves forward.
TEST_F(WebDriverTest, AGridHoldingARowWindowFetchesThePagesAskedAndTheNextOne)
{
    db::MemTable linhas;
    linhas.AddField("N", db::DataType::Integer);
    linhas.CreateDataSet();
    for (int n = 1; n <= 300; ++n) {
        linhas.Append();
        linhas.FieldByName("N").SetAsInteger(n);
        linhas.Post();
    }
    linhas.First();
    // Table and source are declared before the form, so the form and its grid are destroyed first.
    db::DataSource ds{&linhas};
    Owned<Form> f(Create<Form>(nullptr, "F_Janela"));
    auto* grid = new CxGrid(f.get(), "cxJanela", f.get());
    CxGridDBTableView* view = grid->CreateView("cxJanelaView");
    view->SetDataSource(&ds);
    view->CreateColumn("N", "N", "N");
    // Rows are fetched 100 at a time, which is two pages.
    view->SetRowWindow(100);
    f->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        const json id = Named(s, "cxJanela")["id"];
        EXPECT_EQ(Named(s, "cxJanela")["view"]["pages"], 2) << "the first window, 50 rows a page";
        struct Step {
            int page;
            int pages;
        };
        // Page 1 is the last one of the first window, so the next window is fetched and there are
        // 4 pages. Page 3 brings the third window and makes 6. Page 5 finds no further rows, so 6
        // remains.
        const Step steps[] = {{1, 4}, {3, 6}, {5, 6}};
        for (const Step& st : steps) {
            s = b.Act({{"type", "page"}, {"id", id}, {"page", st.page}});
            const json shown = Named(s, "cxJanela")["view"];
            EXPECT_EQ(shown["page"], st.page);
            EXPECT_EQ(shown["pages"], st.pages) << "after page " << st.page;
        }
        // Five pages of 50 come before it, so page 5 begins with row 251.
        EXPECT_EQ(Named(s, "cxJanela")["view"]["rows"][0]["cells"][0]["text"], "251");
    });
    driver.Run();
    browser.Join();
}

TEST_F(WebDriverTest, DraggingASizeableBorderResizesTheFormAndLaysItOutAgain)
{
    Owned<TF_Pedido> f(Create<TF_Pedido>(nullptr));
    f->Width = 600;
    f->Height = 400;
    // Makes the page control fill the client area, so its width shows whether the layout was done
    // again.
    f->Pages->Align = AlignMode::Client;
    std::vector<int> larguras;
    // Runs after the layout, so it records the width the control has already been given.
    f->OnResize = [&](Component*) { larguras.push_back(f->Pages->Width); };
    Owned<Form> dialogo(Create<Form>(nullptr, "F_Dialogo"));
    // A dialog border cannot be dragged, so a resize of this form has to be refused.
    dialogo->BorderStyle = BorderStyle::Dialog;
    f->Show();
    dialogo->Show();
    browser.Run([&](Browser& b) {
        json s = b.State();
        const std::string pedido = s["forms"][0]["id"];
        s = b.Act({{"type", "resize"}, {"id", pedido}, {"width", 900}, {"height", 500}});
        EXPECT_EQ(s["forms"][0]["width"], 900);
        EXPECT_EQ(s["forms"][0]["height"], 500);
        const std::string fixo = s["forms"][1]["id"];
        EXPECT_EQ(b.Refused(R"({"type":"resize","id":")" + fixo + R"(","width":700,"height":300})")
                      .rfind("A janela F_Dialogo não tem borda redimensionável", 0),
                  0u);
        // The width is sent as a string here; the driver names the field at fault and does not
        // convert it.
        EXPECT_EQ(b.Refused(R"({"type":"resize","id":")" + pedido + R"(","width":"900","height":500})")
                      .rfind("Ação resize: o campo width não é um número inteiro", 0),
                  0u);
    });
    driver.Run();
    browser.Join();
    // Shown at 600, dragged to 900: the page control follows the client area each time.
    EXPECT_EQ(larguras, (std::vector<int>{598, 898}));
    // The dialog's width was not set and the refused action did not change it.
    EXPECT_EQ(dialogo->Width, 0);
    EXPECT_TRUE(errors.empty());
}

// Two edits at one place: the page draws its children back to front, so the one brought to the front comes last
// and takes the click; the tab order does not move.
TEST_F(WebDriverTest, TheControlBroughtToTheFrontIsDrawnLastAndKeepsItsTabOrder)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Camadas"));
    f->Width = 300;
    f->Height = 200;
    auto* real = new Edit(f.get(), "E_Real", f.get());
    auto* marcador = new Edit(f.get(), "E_Marcador", f.get());
    auto* outro = new Edit(f.get(), "E_Outro", f.get());
    // All three get the same place and size; the third is then moved down, leaving two that
    // overlap.
    for (Edit* e : {real, marcador, outro}) {
        e->Left = 10;
        e->Top = 10;
        e->Width = 100;
        e->Height = 21;
    }
    outro->Top = 40;
    f->Show();
    const auto nomes = [](const std::vector<Control*>& controles) {
        std::vector<std::string> n;
        for (const Control* c : controles)
            n.push_back(c->Name());
        return n;
    };
    // The list starts in the order of creation, with the front control last.
    EXPECT_EQ(nomes(f->Controls()), (std::vector<std::string>{"E_Real", "E_Marcador", "E_Outro"}));
    real->BringToFront();
    EXPECT_EQ(nomes(f->Controls()), (std::vector<std::string>{"E_Marcador", "E_Outro", "E_Real"}));
    // Moves the third edit from the middle to the start of the list: E_Outro, E_Marcador, E_Real.
    outro->SendToBack();
    json state;
    browser.Run([&](Browser& b) { state = b.State(); });
    driver.Run();
    browser.Join();
    std::vector<std::string> desenhados;
    for (const auto& c : state["forms"][0]["children"])
        desenhados.push_back(c["name"]);
    EXPECT_EQ(desenhados, (std::vector<std::string>{"E_Outro", "E_Marcador", "E_Real"}));
    // The tab order still follows the creation of the edits and not their new places in the list.
    EXPECT_EQ(real->TabOrder, 0);
    EXPECT_EQ(marcador->TabOrder, 1);
    EXPECT_EQ(outro->TabOrder, 2);
}

// Texts reach the page as JSON: escaped where JSON asks, and a byte that is not UTF-8 shown as U+FFFD,
// the bytes read up to the one out of place counted as one character and that one read again.
TEST_F(WebDriverTest, TextsReachThePageEscapedAndMalformedUtf8Replaced)
{
    // The three UTF-8 bytes of U+FFFD, the character expected for each malformed piece.
    const std::string r = "\xEF\xBF\xBD";
    // Pairs of the caption set and the caption the page must read. F0 9F 98 followed by x is an
    // unfinished sequence: its three bytes give one replacement and x is kept. ED cannot be
    // followed by A0, so ED A0 80 gives three. The literal "a\x80" is split from "b" because b is
    // a hex digit and would join the escape, and the null is added as a character because a
    // literal would end there.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"aspas \" barra \\ barra /", "aspas \" barra \\ barra /"},
        {std::string("\b\f\n\r\t\x01\x1f\x7f") + '\0' + "fim", std::string("\b\f\n\r\t\x01\x1f\x7f") + '\0' + "fim"},
        {"ação € \xF0\x9D\x84\x9E", "ação € \xF0\x9D\x84\x9E"},
        {"a\x80" "b", "a" + r + "b"},
        {"\xC3(", r + "("},
        {"fim \xE2\x82", "fim " + r},
        {"\xC0\x80", r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xF0\x9F\x98x\xFF", r + "x" + r},
    };
    Owned<Form> f(Create<Form>(nullptr, "F_Textos"));
    for (size_t i = 0; i < cases.size(); ++i)
        (new Label(f.get(), "L" + std::to_string(i), f.get()))->Caption = cases[i].first;
    f->Show();
    std::string body;
    // Takes the raw body, since parsing would already undo the escapes checked below.
    browser.Run([&](Browser&) { body = driver.Request({}).body; });
    driver.Run();
    browser.Join();

    // Control characters without a short escape are written as four hex digits.
    EXPECT_NE(body.find("\\u0001\\u001f"), std::string::npos);
    const json state = json::parse(body);
    // After parsing, well-formed texts must equal the original, the null included, and malformed
    // ones their replacement.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Named(state, "L" + std::to_string(i))["caption"], cases[i].second) << "case " << i;
}
