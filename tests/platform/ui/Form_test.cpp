/*
 * Drives forms as a user would, with keys, clicks and typed text, and checks focus, key handling,
 * modal shows, layout and tab pages. Handlers write to logs that are compared as whole sequences,
 * because the order of the events is what matters. Modal forms are answered by callbacks that must
 * be queued on the driver before ShowModal() runs. An exception raised during simulated input goes
 * to the application's handler, while one from a direct call such as SetFocus() reaches the
 * caller.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A small entry form: a panel with two edits and a memo, a button, an
// Esc menu item that clicks the exit button, Enter as Tab.
class TF_Entrada : public Form {
public:
    // The order of creation gives the tab order Edit1, Edit2, Memo1; the speed button takes no
    // focus. By default Enter moves on from the memo too; with memo_keeps_enter the memo gets it
    // as a line break.
    explicit TF_Entrada(Component* owner, bool memo_keeps_enter = false) : Form(owner, "F_Entrada")
    {
        Caption = "Entrada";
        // Lets the form's key handlers run before those of the focused control. Enter as Tab
        // depends on it.
        KeyPreview = true;
        Panel1 = new Panel(this, "Panel1", this);
        Edit1 = new Edit(this, "Edit1", Panel1);
        Edit2 = new Edit(this, "Edit2", Panel1);
        Memo1 = new Memo(this, "Memo1", Panel1);
        B_Sair = new SpeedButton(this, "B_Sair", this);
        PopupMenu3 = new PopupMenu(this, "PopupMenu3");
        Sair1 = new MenuItem(this, "Sair1");
        Sair1->ShortCut = TextToShortCut("Esc");
        PopupMenu3->Add(Sair1);
        // Attaching the menu to the form is what makes the item's Esc work while one of the edits
        // has the focus.
        Popup = PopupMenu3;

        // The panel is logged along with its children, to show when a container counts as entered
        // or left. The casts give the list a single element type.
        for (Control* c : {static_cast<Control*>(Panel1), static_cast<Control*>(Edit1),
                           static_cast<Control*>(Edit2), static_cast<Control*>(Memo1)}) {
            c->OnEnter = [this](Component* s) { log.push_back("enter " + s->Name()); };
            c->OnExit = [this](Component* s) { log.push_back("exit " + s->Name()); };
        }
        B_Sair->OnClick = [this](Component*) { log.push_back("sair"); Close(); };
        // Goes through the button, so Esc and a click share one way out of the form.
        Sair1->OnClick = [this](Component*) { B_Sair->Click(); };
        // The flag is captured by value, since the parameter is gone when a key arrives. The key
        // is passed by reference so that it can be swallowed.
        OnKeyPress = [this, memo_keeps_enter](Component*, char& key) { EnterAsTab(key, memo_keeps_enter); };
    }
    Panel* Panel1;
    Edit* Edit1;
    Edit* Edit2;
    Memo* Memo1;
    SpeedButton* B_Sair;
    PopupMenu* PopupMenu3;
    MenuItem* Sair1;
    std::vector<std::string> log;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().OnException = [this](Component*, const std::exception& e) { errors.push_back(e.what()); };
    }
    // The handler refers to this fixture and must not outlive it.
    void TearDown() override { App().OnException = nullptr; }
    ScriptedDriver driver;
    std::vector<std::string> errors;
};

}

TEST_F(FormTest, FocusMovesWithExitBeforeEnterAndContainersLeftLast)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    // Placed on the form itself, beside Panel1, so that moving to it means leaving the panel.
    auto* other = new Edit(f.get(), "Outside", f.get());
    other->OnEnter = [&](Component*) { f->log.push_back("enter Outside"); };
    f->Show();
    // The first control in tab order got the focus, entering its panel first.
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
    f->Edit2->focus();
    other->focus();
    // Going from Edit1 to Edit2 stays inside Panel1 and does not touch the panel's events. Going
    // Outside runs the exits from the inside out: Edit2, then Panel1.
    EXPECT_EQ(f->log, (std::vector<std::string>{"enter Panel1", "enter Edit1", "exit Edit1", "enter Edit2",
                                                 "exit Edit2", "exit Panel1", "enter Outside"}));
}

TEST_F(FormTest, FocusingDisabledOrHiddenControlRaisesThePlatformError)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    f->Show();
    f->Edit2->Enabled = false;
    f->Memo1->Visible = false;
    // One is disabled and the other hidden; both must give the same message.
    for (Control* c : {static_cast<Control*>(f->Edit2), static_cast<Control*>(f->Memo1)}) {
        try {
            c->SetFocus();
            ADD_FAILURE() << c->Name() << " took the focus";
        } catch (const EInvalidOperation& e) {
            EXPECT_STREQ(e.what(), "Não é possível dar o foco a uma janela desabilitada ou invisível");
        }
    }
    // A disabled parent makes its children unreachable too.
    f->Edit2->Enabled = true;
    f->Panel1->Enabled = false;
    EXPECT_THROW(f->Edit2->SetFocus(), EInvalidOperation);
    // None of the refused attempts moved the focus.
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
}

TEST_F(FormTest, ActiveControlSetToNothingRunsTheExitOfTheFocusedControl)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    f->Show();
    // Forget the enter events that Show() caused.
    f->log.clear();
    f->SetActiveControl(nullptr);
    EXPECT_EQ(f->ActiveControl(), nullptr);
    EXPECT_EQ(f->log, (std::vector<std::string>{"exit Edit1", "exit Panel1"}));
}

TEST_F(FormTest, FailingExitKeepsTheFocusAndStopsTheClick)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    auto* ok = new Button(f.get(), "B_OK", f.get());
    bool clicked = false;
    ok->OnClick = [&](Component*) { clicked = true; };
    // Replaces the logging handler from the constructor. A normal button takes the focus when
    // clicked, so this exit runs before the button's OnClick.
    f->Edit1->OnExit = [](Component*) { throw std::runtime_error("Valor inválido"); };
    f->Show();
    // The exception does not escape from here: it goes to errors, and the click is dropped.
    ok->click();
    EXPECT_FALSE(clicked);
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
    EXPECT_EQ(errors, std::vector<std::string>{"Valor inválido"});
    // A speed button takes no focus, so the same exit does not run.
    f->B_Sair->click();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(FormTest, ExitHandlerThatRefocusesItsEditKeepsTheFocus)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    // Asks for the focus back while the move to Edit2 is already under way; that move is then
    // given up.
    f->Edit1->OnExit = [&](Component*) { f->Edit1->SetFocus(); };
    f->Show();
    f->Edit2->focus();
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
}

TEST_F(FormTest, ExitHandlerThatMovesTheFocusElsewhereRunsOnceAndTheFocusGoesThere)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    f->Edit1->OnExit = [&](Component*) {
        f->log.push_back("exit Edit1");
        f->Memo1->SetFocus();
    };
    f->Show();
    f->log.clear();
    // Tab would lead to Edit2, but the log shows it was never entered. The exit runs once although
    // both the key and the handler move the focus, and the panel stays silent because Memo1 is
    // inside it too.
    f->Edit1->key_down(VK_TAB);
    EXPECT_EQ(f->ActiveControl(), f->Memo1);
    EXPECT_EQ(f->log, (std::vector<std::string>{"exit Edit1", "enter Memo1"}));
}

TEST_F(FormTest, EnterMovesToTheNextControlThroughKeyPreview)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    std::vector<char> edit_keys;
    // Records only the keys that get past the form.
    f->Edit1->OnKeyPress = [&](Component*, char& key) { edit_keys.push_back(key); };
    f->Show();
    // A simulated key down goes on to the key press, which is where the form turns Enter into a
    // move.
    f->Edit1->key_down(VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Edit2);
    EXPECT_TRUE(edit_keys.empty());  // the form swallowed the Enter first
    f->Edit2->key_down(VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Memo1);
    // Without the memo exception the memo loses Enter too and the focus wraps.
    f->Memo1->key_down(VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Edit1);
    // The Enter was swallowed, so it left no line break in the memo.
    EXPECT_EQ(f->Memo1->Text(), "");
    // Typed characters pass the preview and reach the edit.
    f->Edit1->key_press('4');
    f->Edit1->key_press('2');
    EXPECT_EQ(f->Edit1->Text(), "42");
    EXPECT_EQ(edit_keys, (std::vector<char>{'4', '2'}));
}

TEST_F(FormTest, MemoKeepsEnterWhenTheFormAsks)
{
    // The second argument is memo_keeps_enter.
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr, true));
    f->Show();
    f->Memo1->set_text("linha 1");
    f->Memo1->key_down(VK_RETURN);
    EXPECT_EQ(f->ActiveControl(), f->Memo1);
    EXPECT_EQ(f->Memo1->Text(), "linha 1\r\n");
}

TEST_F(FormTest, KeyPreviewSeesKeysFirstAndCanSwallowThem)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    std::vector<std::string> order;
    // Sees each key before the edit does; setting it to 0 stops it there.
    f->OnKeyDown = [&](Component*, int& key, ShiftState) {
        order.push_back("form");
        if (key == VK_F2)
            key = 0;
    };
    f->Edit1->OnKeyDown = [&](Component*, int& key, ShiftState) {
        order.push_back(key == VK_F3 ? "edit F3" : "edit");
    };
    f->Show();
    f->Edit1->key_down(VK_F3);
    f->Edit1->key_down(VK_F2);
    // F3 passes the form and reaches the edit, giving two entries. F2 is zeroed by the form,
    // giving only one.
    EXPECT_EQ(order, (std::vector<std::string>{"form", "edit F3", "form"}));
}

TEST_F(FormTest, EscRunsTheExitItemWhichClicksTheExitButton)
{
    Owned<TF_Entrada> f(Create<TF_Entrada>(nullptr));
    f->Show();
    // Esc finds Sair1, whose handler clicks B_Sair, which logs "sair" and closes the form.
    f->Edit2->key_down(VK_ESCAPE);
    EXPECT_EQ(f->log.back(), "sair");
    // Closing only hides the form; the object lives on and is shown again below.
    EXPECT_FALSE(f->Visible);
    // A disabled item takes its short cut without clicking.
    f->Show();
    f->Sair1->Enabled = false;
    // Cleared after Show(), so that entering the first control does not count.
    f->log.clear();
    f->Edit2->key_down(VK_ESCAPE);
    EXPECT_TRUE(f->log.empty());
    EXPECT_TRUE(f->Visible);
}

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscTheCancelButton)
{
    auto* f = Create<Form>(nullptr, "F");
    // Frees the form at the end of the test; the plain pointer is there for the lambdas and the
    // controls.
    Owned<Form> guard(f);
    auto* edit = new Edit(f, "Edit1", f);
    auto* ok = new Button(f, "B_OK", f);
    auto* cancel = new Button(f, "B_Cancel", f);
    // Enter clicks this button although the focus is in the edit. Its ModalResult then ends the
    // modal show and becomes the value ShowModal() returns.
    ok->Default = true;
    ok->ModalResult = mrOk;
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    // Two callbacks under the same name are used up in order: the first show gets Enter, the
    // second Esc.
    driver.OnModal("F", [&](Form&) { edit->key_down(VK_RETURN); })
        .OnModal("F", [&](Form&) { edit->key_down(VK_ESCAPE); });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->ShowModal(), mrCancel);
    driver.Verify();
}

namespace {

// The inner of two nested modal forms. Only B_OK ends it with mrOk; the opener ignores the
// quantity after any other result.
class TF_Item : public Form {
public:
    explicit TF_Item(Component* owner) : Form(owner, "F_Item")
    {
        Quantidade = new Edit(this, "Quantidade", this);
        B_OK = new Button(this, "B_OK", this);
        B_OK->ModalResult = mrOk;
    }
    Edit* Quantidade;
    Button* B_OK;
};

class TF_Pedido : public Form {
public:
    explicit TF_Pedido(Component* owner) : Form(owner, "F_Pedido")
    {
        B_Item = new Button(this, "B_Item", this);
        B_Grava = new Button(this, "B_Grava", this);
        B_Grava->ModalResult = mrOk;
        B_Item->OnClick = [this](Component*) {
            // Each click makes a new item form, freed when the handler ends. Its edit can still be
            // read after ShowModal(), because closing has only hidden the form.
            Owned<TF_Item> item(Create<TF_Item>(this));
            if (item->ShowModal() == mrOk)
                quantidades.push_back(item->Quantidade->Text());
        };
    }
    Button* B_Item;
    Button* B_Grava;
    std::vector<std::string> quantidades;
};

}

TEST_F(FormTest, ModalShowsNestTwoDeepAnsweredByScript)
{
    Owned<TF_Pedido> pedido(Create<TF_Pedido>(nullptr));
    // A script is found by class name, as here, or by the form's own name, as in the next one.
    // This one stays on the stack while the item scripts run: each click of B_Item returns only
    // after an item form has closed.
    driver.OnModal("TF_Pedido", [](Form& f) {
        auto& p = static_cast<TF_Pedido&>(f);
        p.B_Item->click();
        // The first item form is gone, so the order form is active again.
        EXPECT_TRUE(p.Active());
        p.B_Item->click();
        p.B_Grava->click();
    });
    // The item script receives only its own form, so it needs this pointer to look at the one
    // beneath.
    TF_Pedido* outer = pedido.get();
    driver.OnModal("F_Item", [outer](Form& f) {
        EXPECT_TRUE(outer->Visible);
        EXPECT_FALSE(outer->Active());  // the item form is on top
        EXPECT_EQ(App().ActiveForm(), &f);
        auto& item = static_cast<TF_Item&>(f);
        item.Quantidade->set_text("12");
        item.B_OK->click();
    });
    // Answers the second click. The form is closed without B_OK, so the 7 is not kept and only
    // "12" remains.
    driver.OnModal("TF_Item", [](Form& f) {
        static_cast<TF_Item&>(f).Quantidade->set_text("7");
        f.Close();
    });
    EXPECT_EQ(pedido->ShowModal(), mrOk);
    EXPECT_EQ(pedido->quantidades, std::vector<std::string>{"12"});
    EXPECT_FALSE(pedido->Visible);
    driver.Verify();
}

TEST_F(FormTest, CloseQueryRefusalKeepsTheModalFormOpen)
{
    Owned<Form> f(Create<Form>(nullptr, "F"));
    int asked = 0;
    // The first request makes asked 1 and is refused; the second makes it 2 and is allowed.
    f->OnCloseQuery = [&](Component*, bool& can_close) { can_close = ++asked > 1; };
    std::vector<std::string> closes;
    f->OnClose = [&](Component*, CloseAction& action) { closes.push_back("close"); action = CloseAction::Hide; };
    // The first Close() is refused, so the form is still open when its script ends and the driver
    // takes the next one. With a single script the show would not be finished.
    driver.OnModal("F", [](Form& form) { form.Close(); }).OnModal("F", [](Form& form) { form.Close(); });
    // A modal form ended by Close() gives mrCancel. OnClose ran only for the accepted request.
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closes.size(), 1u);
    driver.Verify();
}

TEST_F(FormTest, UnscriptedModalFormFailsTheDriver)
{
    Owned<Form> f(Create<Form>(nullptr, "F_Solta"));
    // With no script there is nobody to close the form, so the show fails instead of waiting. The
    // form is hidden again, and Verify() still reports the failure after the exception was caught.
    EXPECT_THROW(f->ShowModal(), DriverError);
    EXPECT_FALSE(f->Visible);
    EXPECT_THROW(driver.Verify(), DriverError);
}

TEST_F(FormTest, ScreenCentredFormTakesItsPlaceOnShow)
{
    App().Screen.Width = 1280;
    App().Screen.Height = 1024;
    Owned<Form> f(Create<Form>(nullptr, "F"));
    f->Position = FormPosition::ScreenCenter;
    f->Width = 480;
    f->Height = 200;
    f->Show();
    // Half of the space left over: (1280 - 480) / 2 = 400 and (1024 - 200) / 2 = 412.
    EXPECT_EQ(f->Left, 400);
    EXPECT_EQ(f->Top, 412);
}

namespace {

// A form laid out by alignment: a top bar, a page control filling the rest whose page
// holds a left panel beside a client grid, and a status bar at the bottom.
struct FormaAlinhada {
    // The client-aligned page control is created before the status bar on purpose or not, the
    // result is the same: aligned sides take their space first, and the Client control gets what
    // remains.
    FormaAlinhada()
    {
        f->Width = 800;
        f->Height = 600;
        barra = new Panel(f.get(), "barra", f.get());
        barra->Align = AlignMode::Top;
        barra->Height = 40;
        paginas = new PageControl(f.get(), "paginas", f.get());
        paginas->Align = AlignMode::Client;
        status = new Panel(f.get(), "status", f.get());
        status->Align = AlignMode::Bottom;
        status->Height = 20;
        pagina = new TabSheet(f.get(), "pagina", paginas);
        esquerda = new Panel(f.get(), "esquerda", pagina);
        esquerda->Align = AlignMode::Left;
        esquerda->Width = 100;
        direita = new Panel(f.get(), "direita", pagina);
        direita->Align = AlignMode::Client;
        // Has no alignment, so a layout must leave its position and width alone.
        solto = new Panel(f.get(), "solto", pagina);
        solto->Left = 5;
        solto->Width = 50;
        // Runs after the layout, so the page's width is already the new one. The width set here is
        // used by the next layout.
        f->OnResize = [this](Component*) {
            larguras.push_back(f->Width);
            esquerda->Width = pagina->Width / 2;
        };
    }
    // Initialised before the constructor body, which needs the form to create the controls.
    Owned<Form> f{Create<Form>(nullptr, "F_Alinhada")};
    Panel* barra;
    PageControl* paginas;
    Panel* status;
    TabSheet* pagina;
    Panel* esquerda;
    Panel* direita;
    Panel* solto;
    std::vector<int> larguras;
};

}

TEST_F(FormTest, ShowAndResizeLayAlignedChildrenOutAndRunOnResize)
{
    FormaAlinhada a;
    a.f->Show();
    // Client area 798 x 576; the page below its tab strip.
    EXPECT_EQ(a.larguras, std::vector<int>{800});
    EXPECT_EQ(a.barra->Width, 798);
    // The status bar ends at the bottom of the client area: 576 - 20 = 556. The page control gets
    // 576 - 40 - 20 = 516.
    EXPECT_EQ(a.status->Top, 556);
    EXPECT_EQ(a.status->Width, 798);
    EXPECT_EQ(a.paginas->Top, 40);
    EXPECT_EQ(a.paginas->Height, 516);
    EXPECT_EQ(a.pagina->Width, 798);
    EXPECT_EQ(a.pagina->Height, 516 - PageControl::kTabHeight);
    EXPECT_EQ(a.esquerda->Height, a.pagina->Height);
    // The handler halved the left panel after the layout; the next layout follows it.
    EXPECT_EQ(a.esquerda->Width, 399);
    a.f->resize(1000, 700);
    EXPECT_EQ(a.larguras, (std::vector<int>{800, 1000}));
    EXPECT_EQ(a.esquerda->Width, 499);
    // The layout placed this panel beside the left one while that was still 399 wide; only
    // afterwards did the handler widen the left panel to 998 / 2 = 499.
    EXPECT_EQ(a.direita->Left, 399);
    EXPECT_EQ(a.direita->Width, 998 - 399);
    EXPECT_EQ(a.solto->Left, 5);
    EXPECT_EQ(a.solto->Width, 50);
    // The same size again is no resize; a form without a sizeable border cannot be dragged.
    a.f->SetBounds(10, 10, 1000, 700);
    // Only the position changed, so the handler did not run.
    EXPECT_EQ(a.larguras.size(), 2u);
    EXPECT_EQ(a.f->Left, 10);
    a.f->BorderStyle = BorderStyle::Dialog;
    EXPECT_THROW(a.f->resize(900, 700), std::logic_error);
    EXPECT_EQ(a.f->Width, 1000);
}

TEST_F(FormTest, HiddenChildrenTakeNoSideAndAMenuBarLowersTheClientArea)
{
    FormaAlinhada a;
    // A hidden bar gives up its 40 pixels, so the pages start at the top.
    a.barra->Visible = false;
    a.f->Menu = new MainMenu(a.f.get(), "menu");
    a.f->Show();
    // Positions count from the client area, which begins below the menu bar, so the menu reduces
    // the height but does not move the top.
    EXPECT_EQ(a.paginas->Top, 0);
    EXPECT_EQ(a.paginas->Height, 600 - Form::kCaptionHeight - Form::kMenuHeight - 20);
}

TEST(TabSheetShow, RunsWhenThePageBecomesActiveByProgramOrByTheUser)
{
    Owned<Form> f{Create<Form>(nullptr, "F_Paginas")};
    auto* paginas = new PageControl(f.get(), "paginas", f.get());
    auto* primeira = new TabSheet(f.get(), "primeira", paginas);
    auto* segunda = new TabSheet(f.get(), "segunda", paginas);
    std::vector<std::string> mostradas;
    for (TabSheet* p : {primeira, segunda})
        p->OnShow = [&mostradas](Component* Sender) { mostradas.push_back(Sender->Name()); };
    // Showing the form already runs OnShow of the first page, which is active from the start.
    // Picking it again below adds nothing.
    f->Show();
    paginas->SetActivePage(primeira);
    paginas->SetActivePage(primeira);  // already active: not shown again
    // Stands for the user choosing a tab; it raises the same event as the program's call.
    paginas->select_page(segunda);
    // Leaves no page active, so there is no page to run OnShow for.
    paginas->SetActivePageIndex(-1);
    EXPECT_EQ(mostradas, (std::vector<std::string>{"primeira", "segunda"}));
}

TEST(TabSheetShow, APageControlShowsItsFirstPageUntilTheProgramPicksAnother)
{
    struct Caso {
        const char* nome;
        bool escolhe_segunda_antes;
        bool primeira_oculta;
        std::vector<std::string> mostradas;
        const char* ativa;
    };
    // In the last case the first page stays the active one although its tab is hidden, but its
    // OnShow must not run.
    for (const Caso& caso : {Caso{"sem escolha", false, false, {"primeira"}, "primeira"},
                             Caso{"segunda escolhida antes de abrir", true, false, {"segunda"}, "segunda"},
                             Caso{"aba da primeira oculta", false, true, {}, "primeira"}}) {
        SCOPED_TRACE(caso.nome);
        Owned<Form> f{Create<Form>(nullptr, "F_Paginas")};
        auto* paginas = new PageControl(f.get(), "paginas", f.get());
        auto* primeira = new TabSheet(f.get(), "primeira", paginas);
        auto* segunda = new TabSheet(f.get(), "segunda", paginas);
        // The first page added becomes active at once, before the form is shown, and the second
        // one starts hidden.
        EXPECT_EQ(paginas->ActivePage(), primeira);
        EXPECT_TRUE(primeira->Visible);
        EXPECT_FALSE(segunda->Visible);
        std::vector<std::string> mostradas;
        for (TabSheet* p : {primeira, segunda})
            p->OnShow = [&mostradas](Component* Sender) { mostradas.push_back(Sender->Name()); };
        // A page picked before the form shows runs its OnShow then, not again when the form shows.
        if (caso.escolhe_segunda_antes)
            paginas->SetActivePage(segunda);
        // Set before Show(), since it decides whether showing the form runs the page's OnShow.
        primeira->TabVisible = !caso.primeira_oculta;
        f->Show();
        EXPECT_EQ(mostradas, caso.mostradas);
        EXPECT_EQ(paginas->ActivePage()->Name(), caso.ativa);
        // Shown once: picking the shown page again runs nothing.
        if (!caso.primeira_oculta) {
            paginas->SetActivePage(paginas->ActivePage());
            EXPECT_EQ(mostradas, caso.mostradas);
        }
    }
}

TEST(TabSheetShow, FreeingTheActivePageLeavesNoActivePage)
{
    Owned<Form> f{Create<Form>(nullptr, "F_Paginas")};
    auto* paginas = new PageControl(f.get(), "paginas", f.get());
    auto* primeira = new TabSheet(f.get(), "primeira", paginas);
    // Owned by the form, so no pointer is kept. It is there to show that a remaining page does not
    // take over when the active one is freed.
    new TabSheet(f.get(), "segunda", paginas);
    primeira->Free();
    EXPECT_EQ(paginas->ActivePage(), nullptr);
    EXPECT_EQ(paginas->ActivePageIndex(), -1);
}
