/*
 * Checks the shared base forms through a small descendant that is instantiated over both base
 * families. The typed tests send Enter and Esc to its controls and look at the focus, the grid
 * column and the exit handler, so a difference between the families shows in the same test body.
 * Separate tests cover captions and TCF_DetailGrid7, whose menu keys click its buttons. Message
 * answers are queued in the driver before the key that needs them.
 */
#include "core/C_DetailGrid7.h"
#include "core/C_Form.h"
#include "core/C_Form5.h"
#include "core/U_TALVO.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A descendant as the Parts' windows are: an edit, a memo and a grid below the toolbar,
// and an exit button whose handler asks first.
template <class Base> class TF_Teste : public Base {
public:
    explicit TF_Teste(Component* AOwner) : Base(AOwner, "F_Teste")
    {
        Edit1 = new Edit(this, "Edit1", this);
        Edit1->TabOrder = 0;
        Memo1 = new Memo(this, "Memo1", this);
        Memo1->TabOrder = 1;
        Edit2 = new Edit(this, "Edit2", this);
        Edit2->TabOrder = 2;
        Grid = new DBGrid(this, "Grid", this);
        Grid->TabOrder = 3;
        tabela.AddField("A", platform::db::DataType::Integer);
        tabela.AddField("B", platform::db::DataType::Integer);
        tabela.AddField("C", platform::db::DataType::Integer);
        tabela.CreateDataSet();
        fonte.SetDataSet(&tabela);
        Grid->SetDataSource(&fonte);
    }

    // Members are destroyed before the base class, so the child controls have to go here, while
    // the table and data source that Grid uses still exist.
    ~TF_Teste() override { this->DestroyComponents(); }

    void B_SairClick(Component* Sender) override
    {
        // Counted before the question, so an exit answered with No counts too.
        ++saidas;
        if (MessageDlg("Deseja sair?", MsgDlgType::Confirmation, mbYesNo) == mrYes)
            Base::B_SairClick(Sender);
    }

    Edit* Edit1;
    Memo* Memo1;
    Edit* Edit2;
    DBGrid* Grid;
    int saidas = 0;
    platform::db::MemTable tabela;
    platform::db::DataSource fonte;
};

template <class Base> class BaseFormTest : public ::testing::Test {
protected:
    // Declared before the form, so the driver outlives it.
    ScriptedDriver driver;
    Owned<TF_Teste<Base>> form{Create<TF_Teste<Base>>(nullptr)};
};

using Families = ::testing::Types<TF_Single_Form, TF_Single_Form5>;
TYPED_TEST_SUITE(BaseFormTest, Families);

}

TYPED_TEST(BaseFormTest, EnterInAGridMovesToTheNextColumnAndWrapsToTheFirst)
{
    auto& f = *this->form;
    f.Show();
    f.Grid->focus();
    // The table has three columns, so Enter goes from index 1 to 2 and then wraps to 0, with the
    // focus staying in the grid.
    f.Grid->SetSelectedIndex(1);
    f.Grid->key_down(VK_RETURN);
    EXPECT_EQ(f.Grid->SelectedIndex(), 2);
    f.Grid->key_down(VK_RETURN);
    EXPECT_EQ(f.Grid->SelectedIndex(), 0);
    EXPECT_EQ(f.ActiveControl(), f.Grid);
}

TYPED_TEST(BaseFormTest, EnterMovesToTheNextControlAndOnlyTheFifthFamilyLetsAMemoKeepIt)
{
    auto& f = *this->form;
    f.Show();
    f.Edit1->focus();
    f.Edit1->key_down(VK_RETURN);
    EXPECT_EQ(f.ActiveControl(), f.Memo1);
    f.Memo1->set_text("linha");
    f.Memo1->key_down(VK_RETURN);
    // TF_Single_Form5 leaves Enter to the memo, which adds a line break; the other family takes
    // the key and moves the focus on.
    if constexpr (std::is_same_v<TypeParam, TF_Single_Form5>) {
        EXPECT_EQ(f.ActiveControl(), f.Memo1);
        EXPECT_EQ(f.Memo1->Text(), "linha\r\n");
    } else {
        EXPECT_EQ(f.ActiveControl(), f.Edit2);
        EXPECT_EQ(f.Memo1->Text(), "linha");
    }
}

TYPED_TEST(BaseFormTest, EscRunsWhatTheDescendantPutBehindTheExitButton)
{
    auto& f = *this->form;
    f.Show();
    f.Edit1->focus();
    // Esc goes through the overridden handler: No leaves the form visible, while Yes reaches the
    // base handler, which closes it.
    this->driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja sair?", mrNo);
    f.Edit1->key_down(VK_ESCAPE);
    EXPECT_EQ(f.saidas, 1);
    EXPECT_TRUE(f.Visible);
    this->driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja sair?", mrYes);
    f.Edit1->key_down(VK_ESCAPE);
    EXPECT_EQ(f.saidas, 2);
    EXPECT_FALSE(f.Visible);
    this->driver.Verify();
}

TYPED_TEST(BaseFormTest, ShownFormNameIsSharedUntilTheFormGoes)
{
    this->form->Show();
    EXPECT_EQ(U_TALVO::FormularioAtual, "F_Teste");
    // Destroying the form clears the shared name, so it does not go on naming a window that is
    // gone.
    this->form.reset();
    EXPECT_EQ(U_TALVO::FormularioAtual, "");
}

TEST(BaseFormCaptions, ExitButtonsAndItemsOfEachFamily)
{
    Owned<TF_Single_Form> single(Create<TF_Single_Form>(nullptr));
    Owned<TF_Single_Form5> single5(Create<TF_Single_Form5>(nullptr));
    EXPECT_EQ(single->B_Sair->Hint, "Cerra la pantalla");
    EXPECT_EQ(single->Sair1->Caption, "&Salir");
    EXPECT_EQ(single5->B_Sair->Hint, "Fechar a tela");
    EXPECT_EQ(single5->Sair1->Caption, "&Sair");
    EXPECT_EQ(single5->Sair1->ShortCut, TextToShortCut("Esc"));
    EXPECT_EQ(single5->Panel_Separator_1->Parent(), single5->ToolBar1);
}

TEST(TCF_DetailGrid7, NewRunsTheShowHandlerAgainAndTheMenuKeysClickTheButtons)
{
    ScriptedDriver driver;
    Owned<TCF_DetailGrid7> f(Create<TCF_DetailGrid7>(nullptr));
    auto* edit = new Edit(f.get(), "Edit1", f.get());
    int shows = 0;
    int gravacoes = 0;
    f->OnShow = [&](Component*) { ++shows; };
    f->B_Grava->OnClick = [&](Component*) { ++gravacoes; };
    f->Show();
    EXPECT_EQ(shows, 1);
    edit->focus();
    // Insert runs OnShow a second time although the form is already visible, so a show handler
    // must bear being repeated.
    edit->key_down(VK_INSERT);
    EXPECT_EQ(shows, 2);
    edit->key_down('S', ssCtrl);
    EXPECT_EQ(gravacoes, 1);
    f->B_Sair->click();
    EXPECT_FALSE(f->Visible);
}
