/*
 * Checks the form routines: freezing and releasing controls, laying out buttons, moving focus,
 * naming the workstation and keeping users' tick boxes. Three families of freezing are compared:
 * one sets every control it handles, one marks with a tag what it froze so that only those are
 * released, and one works by a numeric flag and also changes colours and tab stops. A lookup
 * fixture goes further and tries a real choice, to show that a frozen box leaves the record alone.
 * The last test saves and loads preferences through the database given by the shared fixture.
 */
#include "CoreFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Application.h"

#include "core/U_TALVO_Controles.h"
#include "platform/os/Files.h"
#include "platform/text/Strings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <cstdlib>
#include <unistd.h>

using namespace U_TALVO;
using namespace platform::ui;

namespace {

// A form with a panel of entry controls inside a panel, as the record forms lay them out.
struct Tela {
    // The form comes first because the other controls are created with it as owner. The entry
    // edits sit two panels deep, so a walk that stopped at the first level would miss them.
    Owned<Form> form{Create<Form>(nullptr, "F_Teste")};
    Panel* painel = Create<Panel>(form.get(), "painel", form.get());
    Panel* interno = Create<Panel>(form.get(), "interno", painel);
    Edit* edit = Create<Edit>(form.get(), "edit", interno);
    Memo* memo = Create<Memo>(form.get(), "memo", interno);
    DBEdit* dbedit = Create<DBEdit>(form.get(), "dbedit", interno);
    MaskEdit* mascara = Create<MaskEdit>(form.get(), "mascara", painel);
    Button* gravar = Create<Button>(form.get(), "gravar", painel);
    Button* excluir = Create<Button>(form.get(), "excluir", painel);
    CheckBox* caixa = Create<CheckBox>(form.get(), "caixa", painel);
    DBGrid* grade = Create<DBGrid>(form.get(), "grade", painel);
    Label* rotulo = Create<Label>(form.get(), "rotulo", painel);
};

}

TEST(Controles, EnablingWalkMakesEditsReadOnlyAndDisablesTheRest)
{
    Tela t;
    // Controls that end up unusable do so in two ways: the plain and data-aware edits become
    // read-only, while the memo and the mask edit are disabled like the buttons.
    HabilitaControles(*t.form, false);
    EXPECT_TRUE(t.edit->ReadOnly);
    EXPECT_TRUE(t.edit->Enabled) << "an entry edit stays enabled";
    EXPECT_TRUE(t.dbedit->ReadOnly);
    EXPECT_FALSE(t.memo->Enabled);
    EXPECT_FALSE(t.mascara->Enabled);
    EXPECT_FALSE(t.gravar->Enabled);
    EXPECT_FALSE(t.caixa->Enabled);
    EXPECT_FALSE(t.grade->Enabled);
    EXPECT_TRUE(t.rotulo->Enabled) << "labels are not touched";
    EXPECT_TRUE(t.painel->Enabled) << "containers are walked, not disabled";

    HabilitaControles(*t.form, true);
    EXPECT_FALSE(t.edit->ReadOnly);
    EXPECT_TRUE(t.memo->Enabled);
    EXPECT_TRUE(t.gravar->Enabled);
}

TEST(Controles, FreezingByTagRestoresOnlyWhatWasUsable)
{
    Tela t;
    // Disabled before the freeze, so its tag stays 0 while the save button gets 7. The release
    // looks for 7 and therefore passes this one by.
    t.excluir->Enabled = false;
    HabilitaControlesPorTag(*t.painel, false, 7);
    EXPECT_FALSE(t.gravar->Enabled);
    EXPECT_FALSE(t.excluir->Enabled);
    EXPECT_TRUE(t.edit->ReadOnly);
    EXPECT_EQ(t.gravar->Tag, 7);
    EXPECT_EQ(t.excluir->Tag, 0);

    HabilitaControlesPorTag(*t.painel, true, 7);
    EXPECT_TRUE(t.gravar->Enabled);
    EXPECT_FALSE(t.excluir->Enabled) << "it was disabled before the freeze";
    EXPECT_FALSE(t.edit->ReadOnly);
    EXPECT_TRUE(t.caixa->Enabled);
    EXPECT_TRUE(t.grade->Enabled);
}

TEST(Controles, ReadOnlyFormKeepsMemosInTheTabOrder)
{
    Tela t;
    // A container with a single child is not walked into.
    Panel* sozinho = Create<Panel>(t.form.get(), "sozinho", t.painel);
    Edit* escondido = Create<Edit>(t.form.get(), "escondido", sozinho);
    // Set explicitly so that the later checks start from a known value.
    t.memo->TabStop = t.edit->TabStop = escondido->TabStop = true;

    // Flag 0 makes the form read-only. The memo keeps its tab stop while the edit loses it.
    LiberaEdicaoFormulario(*t.painel, 0);
    EXPECT_TRUE(t.memo->ReadOnly);
    EXPECT_EQ(t.memo->Color, clMenu);
    EXPECT_TRUE(t.memo->TabStop);
    EXPECT_TRUE(t.edit->ReadOnly);
    EXPECT_FALSE(t.edit->TabStop);
    EXPECT_EQ(t.edit->Color, clMenu);
    EXPECT_FALSE(t.gravar->Enabled);
    // The lone edit in its own panel is untouched, in contrast with the edit two panels deep,
    // whose panel has several children.
    EXPECT_FALSE(escondido->ReadOnly);
    EXPECT_TRUE(escondido->TabStop);
    EXPECT_TRUE(t.mascara->Enabled) << "a mask edit is not one of the exact classes";
    EXPECT_FALSE(t.mascara->ReadOnly);

    LiberaEdicaoFormulario(*t.painel, 1);
    EXPECT_FALSE(t.edit->ReadOnly);
    EXPECT_TRUE(t.edit->TabStop);
    EXPECT_EQ(t.edit->Color, clWhite);
    EXPECT_TRUE(t.gravar->Enabled);

    t.edit->Enabled = false;
    // Flag 2 enables the control again; here it is applied to a single control, without a walk.
    LiberaEdicaoControle(*t.edit, 2);
    EXPECT_TRUE(t.edit->Enabled);
}

// A data-aware radio group is made read-only, not disabled; a plain radio group follows flag 1 alone.
TEST(Controles, ReadOnlyFormLocksADataAwareRadioGroupByItsReadOnlyFlag)
{
    struct Caso {
        int flag;
        bool somenteLeitura, grupoHabilitado;
    };
    // Flag 2 separates the two kinds: the data-aware group can be edited, yet the plain one is
    // disabled, as with flag 0.
    for (const Caso c : {Caso{0, true, false}, Caso{1, false, true}, Caso{2, false, false}}) {
        Tela t;
        auto* dados = Create<DBRadioGroup>(t.form.get(), "dados", t.painel);
        auto* grupo = Create<RadioGroup>(t.form.get(), "grupo", t.painel);
        LiberaEdicaoFormulario(*t.painel, c.flag);
        EXPECT_EQ(dados->ReadOnly, c.somenteLeitura) << c.flag;
        EXPECT_TRUE(dados->Enabled) << c.flag;
        EXPECT_EQ(grupo->Enabled, c.grupoHabilitado) << c.flag;
    }
}

namespace {

// An order whose client is chosen in a lookup box over the client list.
class LookupCongelado : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A refused choice raises an exception that ends in this handler, so erros counts the
        // refusals. The handler captures the fixture and must be cleared in TearDown, or it would
        // outlive the object it points to.
        App().OnException = [this](Component*, const std::exception& e) { erros.push_back(e.what()); };
        clientes.AddField("CODIGO", platform::db::DataType::Integer);
        clientes.AddField("NOME", platform::db::DataType::String, 40);
        clientes.CreateDataSet();
        for (const auto& [codigo, nome] : {std::pair{10, "Frigorífico Sul"}, std::pair{20, "Açougue Central"}}) {
            clientes.Append();
            clientes.FieldByName("CODIGO").SetAsInteger(codigo);
            clientes.FieldByName("NOME").SetAsString(nome);
            clientes.Post();
        }
        pedidos.AddField("CLIENTE", platform::db::DataType::Integer);
        pedidos.CreateDataSet();
        pedidos.Append();
        pedidos.FieldByName("CLIENTE").SetAsInteger(10);
        pedidos.Post();
        // The order's CLIENTE holds a client's CODIGO, and the list shows the matching NOME.
        cliente->SetDataSource(&DS_Pedidos);
        cliente->SetDataField("CLIENTE");
        cliente->SetListSource(&DS_Clientes);
        cliente->SetKeyField("CODIGO");
        cliente->SetListField("NOME");
        cliente->TabStop = true;
        form->Show();
    }
    void TearDown() override { App().OnException = nullptr; }

    // Chooses the second client; true when the order took it.
    bool EscolheSegundo()
    {
        // The order goes back to client 10 first, so a 20 left by an earlier successful choice
        // cannot pass for a new one.
        pedidos.Edit();
        pedidos.FieldByName("CLIENTE").SetAsInteger(10);
        pedidos.Post();
        // Index 1 is the second client appended, whose code is 20.
        cliente->select_item(1);
        return pedidos.FieldByName("CLIENTE").AsInteger() == 20;
    }

    platform::db::MemTable clientes;
    platform::db::DataSource DS_Clientes{&clientes};
    platform::db::MemTable pedidos;
    platform::db::DataSource DS_Pedidos{&pedidos};
    std::vector<std::string> erros;
    Owned<Form> form{Create<Form>(nullptr, "F_Pedido")};
    Panel* painel = Create<Panel>(form.get(), "painel", form.get());
    DBLookupComboBox* cliente = Create<DBLookupComboBox>(form.get(), "cliente", painel);
    Button* gravar = Create<Button>(form.get(), "gravar", painel);
};

}

TEST_F(LookupCongelado, FrozenWindowRefusesALookupChoiceUntilReleased)
{
    HabilitaControles(*form, false);
    EXPECT_FALSE(cliente->Enabled);
    EXPECT_FALSE(EscolheSegundo());
    // Refusals add one error each and accepted choices none, so the count is 1 here and 2 at the
    // end of the test.
    EXPECT_EQ(erros.size(), 1u);
    HabilitaControles(*form, true);
    EXPECT_TRUE(EscolheSegundo());

    HabilitaControlesPorTag(*form, false, 7);
    EXPECT_EQ(cliente->Tag, 7);
    EXPECT_FALSE(EscolheSegundo());
    HabilitaControlesPorTag(*form, true, 7);
    EXPECT_TRUE(EscolheSegundo());
    EXPECT_EQ(erros.size(), 2u);
}

TEST_F(LookupCongelado, ReadOnlyWindowShowsTheLookupAsReadOnlyAndRefusesAChoice)
{
    // This routine locks the box by its read-only flag and colour, unlike the walk in the previous
    // test, which disables it.
    LiberaEdicaoFormulario(*painel, 0);
    EXPECT_TRUE(cliente->ReadOnly);
    EXPECT_EQ(cliente->Color, clMenu);
    EXPECT_FALSE(cliente->TabStop);
    EXPECT_FALSE(gravar->Enabled);
    EXPECT_FALSE(EscolheSegundo());
    EXPECT_EQ(erros.size(), 1u);

    LiberaEdicaoFormulario(*painel, 1);
    EXPECT_FALSE(cliente->ReadOnly);
    EXPECT_EQ(cliente->Color, clWhite);
    EXPECT_TRUE(cliente->TabStop);
    EXPECT_TRUE(EscolheSegundo());

    // The routine for a single control must block the choice by itself, without the walk over the
    // panel.
    LiberaEdicaoCampo(*cliente, 0);
    EXPECT_FALSE(EscolheSegundo());
}

TEST(Controles, ButtonsLaidOutByTag)
{
    Owned<Form> form{Create<Form>(nullptr)};
    ToolBar* barra = Create<ToolBar>(form.get(), "barra", form.get());
    struct Botao {
        int tag, largura;
        bool visivel;
        int esquerda;
    };
    // Created out of tag order on purpose. Sorted by tag the widths are 70, 80 and 60, so the left
    // edges are 0, 70 and 70 + 80 = 150.
    const Botao botoes[] = {{2, 60, true, 150}, {0, 70, true, 0}, {1, 80, true, 70}};
    std::vector<Button*> criados;
    for (const auto& b : botoes) {
        Button* botao = Create<Button>(form.get(), "", barra);
        botao->Tag = b.tag;
        botao->Width = b.largura;
        // A position no layout would give, so a button the routine failed to move would show up.
        botao->Left = 999;
        criados.push_back(botao);
    }
    ReorganizaBotoes(*barra);
    for (std::size_t i = 0; i < criados.size(); ++i)
        EXPECT_EQ(criados[i]->Left, botoes[i].esquerda) << "tag " << botoes[i].tag;

    // With tag 1 hidden, tag 2 moves up to 70, right after the 70 wide button of tag 0.
    criados[2]->Visible = false;
    ReorganizaBotoes(*barra);
    EXPECT_EQ(criados[2]->Left, 70) << "an invisible button keeps its place";
    EXPECT_EQ(criados[0]->Left, 70) << "and takes no width";

    // A button added later with a tag already taken goes after the other one of that tag.
    Button* tardio = Create<Button>(form.get(), "", barra);
    // Equal tags keep the order of creation: the first button stays at 0, this one starts at 70,
    // and tag 2 follows at 70 + 50 = 120.
    tardio->Tag = 0;
    tardio->Width = 50;
    ReorganizaBotoes(*barra);
    EXPECT_EQ(criados[1]->Left, 0);
    EXPECT_EQ(tardio->Left, 70) << "no longer over the first button of its tag";
    EXPECT_EQ(criados[0]->Left, 120);
}

TEST(Controles, FocusingAControlShowsItsTabSheets)
{
    Owned<Form> form{Create<Form>(nullptr)};
    PageControl* paginas = Create<PageControl>(form.get(), "paginas", form.get());
    TabSheet* primeira = Create<TabSheet>(form.get(), "primeira", paginas);
    TabSheet* segunda = Create<TabSheet>(form.get(), "segunda", paginas);
    Create<Edit>(form.get(), "um", primeira);
    Edit* dois = Create<Edit>(form.get(), "dois", segunda);
    // The first page is made active so that the target edit starts on a hidden page, where it
    // could not take the focus until its page is shown.
    paginas->SetActivePage(primeira);
    form->Show();

    FocaControle(*dois);
    EXPECT_EQ(paginas->ActivePage(), segunda);
    EXPECT_TRUE(dois->Focused());
}

TEST(Controles, WorkstationNameFromTheTerminalClientElseTheComputer)
{
    char computador[256] = {};
    // One byte less than the buffer is offered, so the zero fill always leaves a terminator, even
    // for a name that is cut.
    gethostname(computador, sizeof computador - 1);
    const std::string maquina = platform::text::UpperCase(std::string(computador).substr(0, 15));
    // Cleared so that the computer name is the only fallback in the cases below.
    unsetenv("SSH_CLIENT");
    struct Case {
        const char* cliente;
        std::string esperado;
    };
    // One accepted name, returned in upper case, then five values that are passed over for the
    // computer's name.
    const Case cases[] = {{"estacao07", "ESTACAO07"}, {"Console", maquina},  {"ABC", maquina},
                          {"   ", maquina},           {"est?cao", maquina}, {"MS Sans Serif", maquina}};
    for (const auto& c : cases) {
        setenv("ClientName", c.cliente, 1);
        EXPECT_EQ(NomeEstacao(), c.esperado) << c.cliente;
    }
    unsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), maquina);
    // The variable holds the address, the remote port and the local port; just the first word is
    // used.
    setenv("SSH_CLIENT", "10.0.0.15 50122 22", 1);
    EXPECT_EQ(NomeEstacao(), "10.0.0.15");
    unsetenv("SSH_CLIENT");
}

using Preferencias = CoreTest;

TEST_F(Preferencias, TickedBoxesAtAnyDepthAreStoredPerUserAndRestored)
{
    Owned<Form> form{Create<Form>(nullptr)};
    GroupBox* grupo = Create<GroupBox>(form.get(), "grupo", form.get());
    Panel* painel = Create<Panel>(form.get(), "painel", grupo);
    CheckBox* a = Create<CheckBox>(form.get(), "cbA", grupo);
    CheckBox* b = Create<CheckBox>(form.get(), "cbB", painel);
    a->SetChecked(true);
    b->SetChecked(false);
    // The two saves store opposite states, so the restored values show which save is in the row:
    // the second one, with cbA clear and cbB ticked.
    GravaPreferenciaUsuario("F_TESTE_PREF", *grupo);
    a->SetChecked(false);
    b->SetChecked(true);
    GravaPreferenciaUsuario("F_TESTE_PREF", *grupo);

    const auto linhas = db->Execute("SELECT USERNAME, FORM FROM TALVO.PREFERENCIA_USUARIO");
    ASSERT_EQ(linhas.rows.size(), 1u) << "the second save updates the row";
    EXPECT_EQ(linhas.rows[0][0].AsString(), "OPERADOR");

    // Both boxes are set against the stored state, so a load that did nothing would fail the
    // checks. The new box has no stored entry.
    a->SetChecked(true);
    b->SetChecked(false);
    CheckBox* nova = Create<CheckBox>(form.get(), "cbNova", grupo);
    nova->SetChecked(true);
    CarregaPreferenciaUsuario("F_TESTE_PREF", *grupo);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(nova->Checked()) << "a box added later keeps its design state";
    const auto pasta = platform::os::ConfigFolder() / "preferencias";
    EXPECT_TRUE(std::filesystem::exists(pasta / "F_TESTE_PREF.INI"));
    EXPECT_FALSE(std::filesystem::exists(platform::os::TempFolder() / "F_TESTE_PREF.INI"));
    // The folder holds users' preferences, so its owner alone has access.
    EXPECT_EQ(std::filesystem::status(pasta).permissions(), std::filesystem::perms::owner_all);

    // Text that cannot be read as preferences, like the form without a row further down, leaves
    // the boxes as they are and raises nothing.
    db->Execute("UPDATE TALVO.PREFERENCIA_USUARIO SET PREFERENCIA = 'nao e ini'");
    CarregaPreferenciaUsuario("F_TESTE_PREF", *grupo);
    EXPECT_TRUE(b->Checked());
    CarregaPreferenciaUsuario("F_SEM_PREF", *grupo);
    EXPECT_TRUE(b->Checked());
    std::filesystem::remove_all(pasta);
}
