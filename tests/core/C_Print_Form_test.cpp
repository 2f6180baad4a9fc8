/*
 * Runs the same tests on both print form classes, through a template that puts one handler on
 * their print and preview buttons. The handler clicks both buttons again from inside, which shows
 * whether the base form admits one run at a time and whether it accepts clicks again after an
 * exception.
 */
#include "CoreFixture.h"

#include "core/C_Print_Form.h"
#include "core/C_Print_Form5.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace platform::ui;

namespace {

// A print dialog whose report handlers count their runs, click again while running,
// and fail when told.
template <class Base> class TF_Relatorio_Teste : public Base {
public:
    explicit TF_Relatorio_Teste(Component* AOwner) : Base(AOwner, "F_Relatorio_Teste")
    {
        this->B_Imprime->OnClick = [this](Component* Sender) { Roda(Sender); };
        this->B_Visualiza->OnClick = [this](Component* Sender) { Roda(Sender); };
    }
    int execucoes = 0;
    bool falha = false;
    Component* remetente = nullptr;

private:
    // The base form must swallow the two inner clicks: one let through would enter this method
    // again and recurse without end. The count rises before the throw, so a failing run is counted
    // too.
    void Roda(Component* Sender)
    {
        ++execucoes;
        remetente = Sender;
        EXPECT_TRUE(this->BotaoClicado());
        this->B_Imprime->Click();
        this->B_Visualiza->Click();
        if (falha)
            throw std::runtime_error("falha no relatório");
    }
};

template <class Base> class PrintFormTest : public CoreTest {};
using Bases = ::testing::Types<TF_Print_Form, TF_Print_Form5>;
TYPED_TEST_SUITE(PrintFormTest, Bases);

}

TYPED_TEST(PrintFormTest, SecondClickWhileRunningIsIgnoredAndAFailureClearsTheFlag)
{
    Owned<TF_Relatorio_Teste<TypeParam>> form(Create<TF_Relatorio_Teste<TypeParam>>(nullptr));
    form->Show();
    form->B_Imprime->Click();
    EXPECT_EQ(form->execucoes, 1);
    EXPECT_EQ(form->remetente, form->B_Imprime);
    EXPECT_FALSE(form->BotaoClicado());

    form->falha = true;
    EXPECT_THROW(form->B_Visualiza->Click(), std::runtime_error);
    EXPECT_EQ(form->execucoes, 2);
    EXPECT_FALSE(form->BotaoClicado());

    // A third run shows that the buttons really work again after the exception, not just that the
    // flag reads false.
    form->falha = false;
    form->B_Imprime->Click();
    EXPECT_EQ(form->execucoes, 3);
}

TYPED_TEST(PrintFormTest, TheRunnerLeavesTheFocusedEditSoItsValueReachesItsField)
{
    Owned<TF_Relatorio_Teste<TypeParam>> form(Create<TF_Relatorio_Teste<TypeParam>>(nullptr));
    auto* edit = new Edit(form.get(), "E_Parametro", form.get());
    int saidas = 0;
    edit->OnExit = [&](Component*) { ++saidas; };
    form->Show();
    edit->focus();
    form->B_Imprime->click();
    // One exit is expected, although the handler clicks both buttons again while it runs.
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(form->ActiveControl(), nullptr);
}
