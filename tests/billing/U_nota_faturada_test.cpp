/*
 * Tests the window of a manifest's invoices on a seeded database, from its state rules to its side
 * windows. The fixture adds three notes to those of its base, in the states printed, cancelled and
 * denied, and replaces the hook through which the window asks for the current manifest. A test
 * usually changes settings or the manifest first, opens the window, moves to a note and acts, then
 * reads the result by SQL. Settings are read when the window is shown, so changing one calls for a
 * new window, while changed notes need Ativa_Query. User answers are queued in the driver before
 * the action that asks for them.
 */
#include "NotaFaturadaFixture.h"

#include "billing/U_AtualizaObservacaoNota.h"
#include "billing/U_Faturamento_Mensagem.h"
#include "billing/U_Numero_Nota.h"
#include "core/C_DetailGrid2.h"
#include "billing/U_Receituarios.h"
#include "core/U_TALVO.h"
#include "billing/U_nota_faturada.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_nota_faturada;

namespace {

// Adds the operator's rights, notes 503 to 505 and a stand-alone manifest to the base fixture.
// Notes 501 and 502 come from the base and are in state G, so the five notes cover the four
// states.
class NotaFaturadaWindowTest : public NotaFaturadaTest {
protected:
    void SetUp() override
    {
        NotaFaturadaTest::SetUp();
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"},
                                           {"CANCELAR_PEDIDO", 1}, {"ALTERAR_NOTA_SAIDA", 1}});
        // The second argument is the order: 503 belongs to order 61, while 504 and 505 join 502 in
        // order 62. The large amounts 7000 and 9000 would stand out at once if they slipped into a
        // total.
        Nota(503, 61, Variant::Null(), 300);
        Nota(504, 62, Variant::Null(), 7000);
        Nota(505, 62, Variant::Null(), 9000);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 503");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 504");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'R' WHERE SEQUENCIAL_NOTA_SAIDA = 505");
        // The hook reads the member at the time of the call, so a test can still change romaneio
        // before it opens the window.
        RomaneioAtual = [this] { return romaneio; };
    }
    void TearDown() override
    {
        // The window goes first because it still uses the database; then the hook is put back,
        // since the one installed here points into this fixture.
        janela.reset();
        RomaneioAtual = consoleInstalado;
        NotaFaturadaTest::TearDown();
    }
    TF_Nota_Faturada& Abre()
    {
        // Replaces the previous window, so a reference returned by an earlier call is dead
        // afterwards and must not be used again.
        janela.reset(static_cast<TF_Nota_Faturada*>(Cria(nullptr)));
        janela->Show();
        return *janela;
    }
    void VaiPara(int sequencial) { ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(sequencial))); }
    // Moves the window's dataset to the note as a side effect; the result counts from 1 and fits
    // select_row.
    int RecNo(int sequencial)
    {
        VaiPara(sequencial);
        return janela->Q_Nota_Fiscal.RecNo();
    }
    // Reads a single value; a query without rows throws instead of yielding an empty value.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    RomaneioConsole romaneio{40, 1, 0, "", 1, false, false};
    Owned<TF_Nota_Faturada> janela;
    // The binding to the billing console, back after the test.
    std::function<RomaneioConsole()> consoleInstalado = RomaneioAtual.Installed();
    ScriptedDriver driver;
};

}

// Checks the rules as plain functions, with no window or database.
TEST(NotaFaturadaRegras, StatesHaveTheirTextsAndColoursAndTheUndoOnlyTheHighestUnprintedNote)
{
    struct Caso {
        const char* situacao;
        const char* texto;
        TColor cor;
    };
    const Caso casos[] = {{"G", "Gerada", clGreen}, {"I", "Impressa", clBlack}, {"C", "Cancelada", clGray},
                          {"R", "Denegada", 10853917}};
    for (const auto& c : casos) {
        EXPECT_EQ(DescricaoSituacao(c.situacao), c.texto);
        EXPECT_EQ(CorSituacao(c.situacao), c.cor) << c.situacao;
    }
    // The arguments are the state, the note's number and the highest number. Undo needs an
    // unprinted note that is also the highest: 105 of 105 passes, while a printed 105 and an
    // unprinted 104 are refused.
    EXPECT_TRUE(PermiteDesfazer("G", 105, 105));
    EXPECT_FALSE(PermiteDesfazer("I", 105, 105));
    EXPECT_FALSE(PermiteDesfazer("G", 104, 105));
}

// Five notes are counted but three are summed. The total of 1551.50 holds the 300 of note 503 and
// 1251.50 from notes 501 and 502; the 7000 and 9000 of the cancelled and denied notes stay out.
TEST_F(NotaFaturadaWindowTest, CancelledAndDeniedNotesCountInQuantityButNotInTheTotals)
{
    auto& w = Abre();
    EXPECT_EQ(w.Caption, "Notas Faturadas  -  Romaneio: 40");
    EXPECT_EQ(w.lbl_Quantidade->Caption, "5");
    EXPECT_EQ(w.lbl_Valor->Caption, "1.551,50");
    EXPECT_EQ(w.lbl_Peso->Caption, "17,000");
    EXPECT_TRUE(w.B_Desfazer->Visible);
    auto textos = [&] {
        std::vector<TColor> cores;
        for (const RowStyle& estilo : w.DBGrid1->RowStyles()) {
            // White text must come with the highlight background; a row in its state's colour
            // keeps the grid's own background.
            EXPECT_EQ(estilo.Color, estilo.TextColor == clWhite ? clHighlight : w.DBGrid1->Color);
            cores.push_back(estilo.TextColor);
        }
        return cores;
    };
    // The window opens with the grid focused on its first row, written in white.
    ASSERT_TRUE(w.DBGrid1->Focused());
    EXPECT_EQ(textos(), (std::vector<TColor>{clWhite, clGreen, clBlack, clGray, 10853917}));
    // Selecting row 4 also makes it current, so the dataset returns to the first row. Row 1 is
    // then white for being current and row 4 for being selected.
    w.DBGrid1->select_row(4, ssCtrl);
    w.Q_Nota_Fiscal.First();
    EXPECT_EQ(textos(), (std::vector<TColor>{clWhite, clGreen, clBlack, clWhite, 10853917})) << "a selected row too";
    w.DBGrid1->ClearSelection();
    // With the selection cleared, white follows the current row alone and row 1 gets its green
    // back.
    w.Q_Nota_Fiscal.Last();
    EXPECT_EQ(textos(), (std::vector<TColor>{clGreen, clGreen, clBlack, clGray, clWhite}));
    // The legend under the grid: each state's word in its rows' colour.
    auto* painel = dynamic_cast<Control*>(w.FindComponent("pLegenda"));
    ASSERT_NE(painel, nullptr);
    EXPECT_GT(painel->Top, w.DBGrid1->Top + w.DBGrid1->Height);
    for (const char* situacao : {"G", "I", "C", "R"}) {
        const auto* rotulo = dynamic_cast<Label*>(w.FindComponent(std::string("lblLegenda") + situacao));
        ASSERT_NE(rotulo, nullptr) << situacao;
        EXPECT_EQ(rotulo->Caption, DescricaoSituacao(situacao));
        EXPECT_EQ(rotulo->Font.Color, CorSituacao(situacao));
    }
}

// The real handlers are replaced by counters, so the test measures whether a menu item reaches its
// button without running the action.
TEST_F(NotaFaturadaWindowTest, TheGridMenuPressesEachButtonWhileEnabledAndTheRecordActionsOnlyWhileShown)
{
    auto& w = Abre();
    struct Caso {
        MenuItem* item;
        Control* botao;
        bool exigeVisivel;
    };
    const Caso casos[] = {{w.Adiciona1, w.b_Adiciona, true},     {w.Modifica1, w.b_modifica, true},
                          {w.Excluir1, w.b_excluir, true},       {w.Cancela1, w.b_Cancelar, false},
                          {w.NotaFiscal1, w.b_imprime_nota, false}, {w.Boleto1, w.b_imprime_boleto, false},
                          {w.Duplicata1, w.b_imprime_duplicata, false}};
    for (const auto& c : casos) {
        int cliques = 0;
        c.botao->OnClick = [&cliques](Component*) { ++cliques; };
        // Three combinations: shown and enabled, shown but disabled, hidden but enabled.
        for (const auto& [visivel, habilitado] : {std::pair{true, true}, {true, false}, {false, true}}) {
            c.botao->Visible = visivel;
            c.botao->Enabled = habilitado;
            c.item->Click();
        }
        // The record actions get through in the first combination only, giving 1. The others
        // ignore visibility and get through in the first and third, giving 2.
        EXPECT_EQ(cliques, c.exigeVisivel ? 1 : 2) << c.item->Caption;
    }
    w.SelecionarTodos1->Click();
    EXPECT_EQ(w.DBGrid1->SelectedRows().size(), static_cast<std::size_t>(w.Q_Nota_Fiscal.RecordCount()));
    // The record actions' items are shown with their buttons, under manual billing only.
    for (int manual : {1, 0}) {
        // The setting is read as the window opens, so each value needs a new window; w is gone
        // from here on.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET FATURAMENTO_MANUAL = :M", {{"M", Variant(manual)}});
        auto& outra = Abre();
        for (MenuItem* item : {outra.Adiciona1, outra.Modifica1, outra.Excluir1})
            EXPECT_EQ(item->Visible, manual == 1) << item->Caption;
    }
}

TEST_F(NotaFaturadaWindowTest, PrescriptionsAreOfferedOnAgriculturalNotesOfOrdersThatAreNotReturns)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI'");
    // Note 501 is generated, 503 printed; a return order's note is never offered.
    const std::tuple<const char*, int, bool> casos[] = {{"V", 501, true}, {"V", 503, true}, {"R", 501, false},
                                                        {"R", 503, false}};
    for (const auto& [operacao, nota, oferecido] : casos) {
        // Without a WHERE clause the operation applies to the categories of both orders, so the
        // result depends on the operation and not on the note chosen.
        db->Execute(std::string("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET OPERACAO_PEDIDO = '") + operacao + "'");
        auto& w = Abre();
        VaiPara(nota);
        EXPECT_EQ(w.b_receituario->Visible, oferecido) << operacao << " " << nota;
    }
}

// Note 502 is unprinted but not the highest, so undo is off. Note 505 is the highest and, being
// denied rather than printed, may still be undone.
TEST_F(NotaFaturadaWindowTest, UndoIsOfferedOnlyOnTheHighestNoteWhenItIsNotPrinted)
{
    auto& w = Abre();
    VaiPara(502);
    EXPECT_FALSE(w.B_Desfazer->Enabled);
    VaiPara(505);
    EXPECT_TRUE(w.B_Desfazer->Enabled);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 505");
    // The window keeps the rows it has loaded; the new state counts after manifest 40 is read
    // again.
    w.Ativa_Query(40);
    VaiPara(505);
    EXPECT_FALSE(w.B_Desfazer->Enabled);
}

// novo_registro is not set here, and the window takes that as an insert from elsewhere. The append
// is aborted, leaving the dataset in browse state with its five rows.
TEST_F(NotaFaturadaWindowTest, AnInsertThatDoesNotComeFromAdicionaIsRefused)
{
    auto& w = Abre();
    EXPECT_THROW(w.Q_Nota_Fiscal.Append(), platform::db::EAbort);
    EXPECT_EQ(w.Q_Nota_Fiscal.State(), platform::db::DatasetState::Browse);
    EXPECT_EQ(w.Q_Nota_Fiscal.RecordCount(), 5);
}

// Undo starts on one note but works on its order: 502, 504 and 505 belong to order 62 and go
// together.
TEST_F(NotaFaturadaWindowTest, UndoRemovesTheManifestNotesOfTheOrderAndReturnsItToApproved)
{
    auto& w = Abre();
    VaiPara(505);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesfazer, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    w.B_Desfazer->click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 62").AsInteger(), 0);
    // The items must disappear with their notes, also for a note that was not the current one.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 502").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 62").AsString(), "A");
    // The other order stays billed and keeps notes 501 and 503, hence the quantity of 2 below.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61").AsString(), "F");
    EXPECT_EQ(w.lbl_Quantidade->Caption, "2");
    driver.Verify();
}

// The form control setting is switched on before opening because the release button is shown
// according to it.
TEST_F(NotaFaturadaWindowTest, ReleasingAPrintedNoteAddsAThousandAndMakesItGeneratedAgain)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    auto& w = Abre();
    EXPECT_TRUE(w.SpeedButton1->Visible);
    driver.ExpectMessage(MsgDlgType::Information, kSelecioneNotas);
    // The handler is called directly with nothing selected: it must explain what is missing and
    // abort before changing a note.
    EXPECT_THROW(w.SpeedButton1Click(nullptr), platform::db::EAbort);
    w.DBGrid1->select_row(RecNo(503));
    EXPECT_TRUE(w.SpeedButton1->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaLiberar, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processo concluído com sucesso!");
    w.SpeedButton1->click();
    EXPECT_EQ(Valor("SELECT NOTA_SAIDA || SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 503").AsString(),
              "1103G");
    driver.Verify();
}

// Deletion touches several tables before it reaches the note itself. A failure in that last step
// has to bring the earlier ones back, and the same deletion must then work once the cause is
// removed.
TEST_F(NotaFaturadaWindowTest, AMeatDeleteThatFailsAtItsEndLeavesTitlesItemsAndLotsAsBefore)
{
    // Set before the window opens, as the manifest is obtained through the hook.
    romaneio.distribuir = "C";
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 900}, {"VALOR", 1001.5}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 900}, {"SEQUENCIAL_NOTA_SAIDA", 501}});
    db.Insert("TALVO_VEN.ITEM_ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 40}, {"SEQUENCIAL_NOTA_SAIDA", 501}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 61},
                                             {"ID_ITEM_SAIDA_PRODUTO", 1}, {"DISTRIBUIDO", 1}});
    // Condenses the three side tables into one text: titles, manifest items and distributed lots,
    // so 1/1/1 means untouched.
    const char* estado =
        "SELECT (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER) || '/' || (SELECT COUNT(*) FROM TALVO_VEN.ITEM_ROMANEIO)"
        " || '/' || (SELECT SUM(DISTRIBUIDO) FROM TALVO_VEN.ITEM_PEDIDO_LOTE) FROM DUAL";
    auto& w = Abre();
    VaiPara(501);
    // The note's row goes from under the window, so the delete statement writes no row.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 601 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    // A delete that hits no row counts as an error here, and the unchanged text below shows that
    // the earlier steps were rolled back.
    EXPECT_ANY_THROW(w.b_excluirClick(nullptr));
    EXPECT_EQ(Valor(estado).AsString(), "1/1/1");

    // Gives the note its old key and reloads the window, so the second attempt differs from the
    // first in this point alone.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 501 WHERE SEQUENCIAL_NOTA_SAIDA = 601");
    w.Ativa_Query(40);
    VaiPara(501);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    w.b_excluirClick(nullptr);
    // The last 0 also shows that the lot row is kept and merely reset: without a row the sum would
    // be null and not 0.
    EXPECT_EQ(Valor(estado).AsString(), "0/0/0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsInteger(), 0);
    driver.Verify();
}

// With environment 1 and emitter 1 the cancel handler stops at a notice; no confirmation is queued
// because none is expected.
TEST_F(NotaFaturadaWindowTest, ProductionNotesOfTheOutsideEmitterAreNotCancelledHere)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1, TIPO_EMISSOR = 1");
    auto& w = Abre();
    driver.ExpectMessage(MsgDlgType::Information, kUtilizeEmissor);
    w.b_CancelarClick(nullptr);
    driver.Verify();
}

// The show reads the company's NF-e use, environment and emitter as they stand: an empty one is 0.
TEST_F(NotaFaturadaWindowTest, TheNfeParametersAreReadAsTheyStandAndAnEmptyOneIsZero)
{
    struct Caso {
        const char* atualizacao;
        int utiliza, ambiente, emissor;
    };
    const Caso casos[] = {
        {"UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = 1, TIPO_EMISSOR = 2", 1, 1, 2},
        {"UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = NULL, TIPO_EMISSOR = NULL", 1, 0, 0},
    };
    for (const auto& c : casos) {
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET ") + c.atualizacao);
        // A new window for each case, since the parameters are read on show.
        auto& w = Abre();
        EXPECT_EQ(w.utiliza_nfe, c.utiliza) << c.atualizacao;
        EXPECT_EQ(w.tipo_ambiente, c.ambiente) << c.atualizacao;
        EXPECT_EQ(w.tipo_emissor, c.emissor) << c.atualizacao;
    }
}

TEST_F(NotaFaturadaWindowTest, PrintButtonsRefuseUntilTheirWindowsAreInstalled)
{
    auto& w = Abre();
    // The text of the exception is part of the check, which is why it is caught by hand instead of
    // with EXPECT_THROW.
    try {
        w.b_imprime_nota->Click();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), kNaoDisponivel);
    }
}

// Three notes are selected: 501 without an observation, 502 with one and 503 printed. The first
// two are changed and the printed one is passed over despite being selected.
TEST_F(NotaFaturadaWindowTest, ObservationChangesOnlyTheSelectedGeneratedNotes)
{
    auto& w = Abre();
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Antes' WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    w.Ativa_Query(40);
    // The Ctrl state adds to the selection; without it a later row would replace the earlier ones.
    for (int nota : {501, 502, 503})
        w.DBGrid1->select_row(RecNo(nota), ssCtrl);
    driver.OnModal("F_AtualizaObservacaoNota", [](Form& f) {
        auto& dialogo = dynamic_cast<TF_AtualizaObservacaoNota&>(f);
        // Overwriting is preset, so the script has to choose appending to keep the old text.
        EXPECT_TRUE(dialogo.rbSobrepor->Checked());
        dialogo.rbAcrescentar->SetChecked(true);
        dialogo.Memo1->SetLines({"Entregar cedo"});
        dialogo.B_OK->click();
    });
    w.SpeedButton2Click(nullptr);
    const auto obs = db->Execute("SELECT SEQUENCIAL_NOTA_SAIDA, OBSERVACOES_CORPO FROM TALVO_MAT.NOTA_SAIDA"
                                 " WHERE SEQUENCIAL_NOTA_SAIDA IN (501, 502, 503) ORDER BY 1");
    // Appending puts a space between old and new text, even when there is no old text, and the
    // memo's line ends with a line break. Hence the leading blank here and \"Antes Entregar cedo\"
    // on note 502.
    EXPECT_EQ(obs.rows[0][1].AsString(), " Entregar cedo\r\n");
    EXPECT_EQ(obs.rows[1][1].AsString(), "Antes Entregar cedo\r\n");
    EXPECT_TRUE(obs.rows[2][1].IsNull());
    driver.Verify();
}

// The dialog writes the typed number back to the window on cancel too, so a caller must look at
// ok, and not at v_aux, to know whether it was accepted.
TEST_F(NotaFaturadaWindowTest, FirstFormNumberIsHandedBackAsTextAlsoOnCancel)
{
    auto& w = Abre();
    // The start value travels from the window into the edit as a number and comes back through
    // v_aux as text.
    w.v_numero_aux = 77;
    Owned<TF_Numero_Nota> numero(Create<TF_Numero_Nota>(nullptr, w));
    driver.OnModal("F_Numero_Nota", [](Form& f) {
        auto& dialogo = dynamic_cast<TF_Numero_Nota&>(f);
        EXPECT_EQ(dialogo.CurrencyEdit1->Value(), 77);
        dialogo.CurrencyEdit1->set_text("1234");
        dialogo.B_Cancela->click();
    });
    numero->ShowModal();
    EXPECT_EQ(w.v_aux, "1234");
    EXPECT_EQ(numero->ok, 0);
    driver.Verify();
}

// While the yes button is visible, Enter must not answer the question; without it the panel is a
// plain message that Enter closes.
TEST_F(NotaFaturadaWindowTest, TheMessagePanelClosesOnEnterOnlyWithoutItsYesButton)
{
    for (const bool sim : {true, false}) {
        Owned<TF_Faturamento_Mensagem> painel(Create<TF_Faturamento_Mensagem>(nullptr));
        painel->BitBtn3->Visible = sim;
        // The value 7 is neither of the two answers, so it shows whether a key press wrote
        // anything.
        painel->confirma = 7;
        driver.OnModal("F_Faturamento_Mensagem", [sim](Form& f) {
            auto& p = dynamic_cast<TF_Faturamento_Mensagem&>(f);
            p.key_down(VK_RETURN);
            // With the button, Enter leaves the 7 alone and the click then sets 1. Without it,
            // Enter sets 0 and closes the panel, so the script needs no click.
            EXPECT_EQ(p.confirma, sim ? 7 : 0);
            if (sim)
                p.BitBtn3->click();
        });
        painel->ShowModal();
        EXPECT_EQ(painel->confirma, sim ? 1 : 0);
    }
}

// The button depends on a setting, its caption on the bills of the whole manifest and its
// availability on the current note.
TEST_F(NotaFaturadaWindowTest, FreightBillButtonSaysGerarCtrcUntilEveryLiveNoteHasItsBill)
{
    auto& w = Abre();
    EXPECT_FALSE(w.b_Exportacao_Frete->Visible);
    w.Close();
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET EXPORTACAO_FRETE = 1");
    auto& outra = Abre();
    EXPECT_TRUE(outra.b_Exportacao_Frete->Visible);
    EXPECT_EQ(outra.b_Exportacao_Frete->Caption, "Gerar CTRC");
    // The bills go to the generated and printed notes; 504 and 505 are left without one on
    // purpose.
    int id = 1;
    for (int nota : {501, 502, 503})
        db.Insert("TALVO_PEC.FRETE_CTRC", {{"ID_FRETE_CTRC", id++}, {"SEQUENCIAL_NOTA_SAIDA", nota}});
    outra.Ativa_Query(40);
    VaiPara(502);
    EXPECT_EQ(outra.b_Exportacao_Frete->Caption, "CTRC") << "cancelled and denied notes need no bill";
    // A cancelled note gets no freight bill, so the button is disabled there although the caption
    // is about the whole manifest.
    VaiPara(504);
    EXPECT_FALSE(outra.b_Exportacao_Frete->Enabled);
}

// Follows a manual insert in a company of another line of business: first a note saved without a
// number, then one with a wrong order that is corrected and saved.
TEST_F(NotaFaturadaWindowTest, AddedNoteWithoutANumberDisappearsAndANumberedOneIsWrittenOnce)
{
    romaneio.codigo_empresa = 2;
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Distribuidora"}, {"RAMO_ATIVIDADE", "DIST"}});
    auto& w = Abre();
    // Marks the insert as coming from the window's own add action; without it Append is aborted.
    // It is set once and still holds for the second insert below.
    w.novo_registro = 1;
    w.Q_Nota_Fiscal.Append();
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("SITUACAO").AsString(), "G");
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsInteger(), 2);
    w.Q_Nota_Fiscal.FieldByName("CODIGO_CLIENTE").SetAsInteger(77);
    // No number was entered, so the post drops the row: the window and the table both stay at five
    // notes.
    w.Q_Nota_Fiscal.Post();
    EXPECT_EQ(w.Q_Nota_Fiscal.RecordCount(), 5);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 5);

    w.Q_Nota_Fiscal.Append();
    w.Q_Nota_Fiscal.FieldByName("CODIGO_CLIENTE").SetAsInteger(77);
    w.Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").SetAsInteger(106);
    // Order 99 is not in manifest 40. The aborted post leaves the row open for editing, so the
    // next assignment corrects it without typing the rest again.
    w.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").SetAsInteger(99);
    driver.ExpectMessage(MsgDlgType::Information, kPedidoForaRomaneio);
    EXPECT_THROW(w.Q_Nota_Fiscal.Post(), platform::db::EAbort);
    w.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").SetAsInteger(61);
    w.Q_Nota_Fiscal.Post();
    // Nothing is left pending, so the post itself has written the note, and the count below proves
    // a single copy.
    EXPECT_FALSE(w.Q_Nota_Fiscal.UpdatesPending());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = 106 AND SITUACAO = 'G'").AsInteger(), 1);
    driver.Verify();
}

// The carrier is the default of the manifest's company, whatever company the console's box shows.
TEST_F(NotaFaturadaWindowTest, AMeatNoteIsNumberedAfterTheHighestOfItsSeries)
{
    // Sets the console's box to company 2 while the manifest stays with company 1. Their carriers
    // are 5 and 9, so the 9 expected below tells which company was used.
    romaneio.empresa = 2;
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SEQUENCIAL_TRANSPORTADORA = 9 WHERE CODIGO_EMPRESA = 1");
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 2}, {"SEQUENCIAL_TRANSPORTADORA", 5},
                                       {"SERIE", "1"}});
    auto& w = Abre();
    w.novo_registro = 1;
    w.Q_Nota_Fiscal.Append();
    // The highest number so far is the 105 of note 505, so the proposal is 106.
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").AsInteger(), 106);
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("ESPECIE_VOLUMES").AsString(), "CARNE BOVINA");
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 9);
    w.Q_Nota_Fiscal.FieldByName("CODIGO_CLIENTE").SetAsInteger(77);
    w.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").Clear();
    // Simulates another user taking number 200 between the insert and the save. The proposed 106
    // is dropped and the post takes 200 + 1 = 201.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 200 WHERE SEQUENCIAL_NOTA_SAIDA = 505");
    w.Q_Nota_Fiscal.Post();
    EXPECT_EQ(Valor("SELECT MAX(NOTA_SAIDA) FROM TALVO_MAT.NOTA_SAIDA").AsInteger(), 201)
        << "drawn again when saved, after a number taken meanwhile";
}

// A seal may be typed on a generated note, yet one already used on a printed note is refused at
// the post.
TEST_F(NotaFaturadaWindowTest, AGridEditOfTheSealIsSavedOnPostUnlessThatSealWasPrintedOnAnotherNote)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = 1");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SELO_FISCAL = '12345678' WHERE SEQUENCIAL_NOTA_SAIDA = 503");
    auto& w = Abre();
    VaiPara(501);
    EXPECT_FALSE(w.DBGrid1->ReadOnly);
    // The mask shows eight digits with the last one set apart by a blank.
    EXPECT_EQ(w.Q_Nota_Fiscal.FieldByName("SELO_FISCAL_NUMERO").EditMask, "0000000 0");
    w.Q_Nota_Fiscal.Edit();
    w.Q_Nota_Fiscal.FieldByName("SELO_FISCAL").SetAsString("12345678");
    driver.ExpectMessage(MsgDlgType::Information, kSeloImpresso);
    EXPECT_THROW(w.Q_Nota_Fiscal.Post(), platform::db::EAbort);
    // The refusal keeps the edit open, so the seal can be replaced and posted again without a new
    // Edit.
    EXPECT_EQ(w.Q_Nota_Fiscal.State(), platform::db::DatasetState::Edit);
    w.Q_Nota_Fiscal.FieldByName("SELO_FISCAL").SetAsString("87654321");
    w.Q_Nota_Fiscal.Post();
    EXPECT_EQ(Valor("SELECT SELO_FISCAL FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsString(), "87654321");
    VaiPara(503);
    // Whether the grid can be edited follows the current note, so it changes as the dataset moves.
    EXPECT_TRUE(w.DBGrid1->ReadOnly) << "a printed note's seal is not typed again";
    driver.Verify();
}

// Prescription 1 treats soy, the culture of order 61's item; prescription 2 treats a culture the order lacks.
// Both are of product 390, the unit product of the notes' product 300 (material 30, a box of one).
void Receitas(hostdb::Fixture& db)
{
    // The shared material 30 is the link between the product on the note and the product 390 named
    // in the prescriptions.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 30 WHERE SEQUENCIAL_PRODUTO = 3000");
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3900}, {"CODIGO_PRODUTO", 390}, {"CODIGO_MATERIAL", 30},
                                    {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_CAIXA", 1}});
    db.Insert("TALVO_AGR.CULTURA", {{"ID_CULTURA", 5}, {"DESCRICAO", "Soja"}});
    db.Insert("TALVO_AGR.CULTURA", {{"ID_CULTURA", 6}, {"DESCRICAO", "Milho"}});
    // Order 61 asks for culture 5 alone, which is what separates the two prescriptions.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 61}, {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"ID_CULTURA", 5}});
    db.Insert("TALVO_AGR.RECEITUARIO", {{"ID_RECEITUARIO", 1}, {"ID_CULTURA", 5}, {"CODIGO_PRODUTO", 390}, {"DOSE", 2},
                                        {"UNIDADE", "L"}, {"UNIDADE_AREA", "ha"}});
    db.Insert("TALVO_AGR.RECEITUARIO", {{"ID_RECEITUARIO", 2}, {"ID_CULTURA", 6}, {"CODIGO_PRODUTO", 390}, {"DOSE", 2},
                                        {"UNIDADE", "L"}, {"UNIDADE_AREA", "ha"}});
}

// Both prescriptions are issued for the same note item, so the culture alone decides that 81 is
// listed and 82 is not. The test then works through the two ways of converting the quantity.
TEST_F(NotaFaturadaWindowTest, PrescriptionsListTheNotesPropertyAndOnlyCulturesOfTheOrder)
{
    Receitas(db);
    db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 8}, {"NOME_PROPRIEDADE", "Fazenda Boa Vista"},
                                              {"ENDERECO", "Estrada MS-040 km 12"}, {"CIDADE", "Sidrolândia"}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 8 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET METODO_CONVERSAO = 'E', QUANTIDADE_CAIXA = 4 WHERE SEQUENCIAL_PRODUTO = 3000");
    for (int receita : {1, 2})
        db.Insert("TALVO_AGR.EMISSAO_RECEITUARIO", {{"ID_EMISSAO_RECEITUARIO", 80 + receita},
                                                    {"ID_ITEM_SAIDA_PRODUTO", 1}, {"ID_RECEITUARIO", receita}});
    Abre();
    ASSERT_TRUE(F_Receituarios);
    // List 1 carries the notes to the prescription query; it is emptied first so that leftover
    // entries cannot widen the result.
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::InsereClausulaIn(1, Variant(501.0));
    auto& q = F_Receituarios->Q_ReceituarioB;
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << "a prescription for a culture the order does not carry is not listed";
    EXPECT_EQ(q.FieldByName("ID_EMISSAO_RECEITUARIO").AsInteger(), 81);
    EXPECT_EQ(q.FieldByName("NOME_PROPRIEDADE").AsString(), "Fazenda Boa Vista / Estrada MS-040 km 12 - Sidrolândia");
    EXPECT_EQ(q.FieldByName("DESCRICAO_CULTURA").AsString(), "Soja");
    EXPECT_EQ(q.FieldByName("NOME_COMERCIAL").AsString(), "Picanha resfriada");
    // Method E divides the quantity by the box: 10 / 4 = 2.5. The area is that amount over the
    // dose: 2.5 / 2 = 1.25.
    EXPECT_EQ(q.FieldByName("TOTAL_ADQUIRIR").AsString(), "2,5") << "10 kg in boxes of 4";
    EXPECT_EQ(q.FieldByName("AREA").AsString(), "1,25") << "what is bought over the dose of 2";
    // Method M multiplies instead: 10 * 4 = 40, and 40 / 2 = 20 for the area. The query is closed
    // and opened again to compute with the new method.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET METODO_CONVERSAO = 'M'");
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("TOTAL_ADQUIRIR").AsString(), "40");
    EXPECT_EQ(q.FieldByName("AREA").AsString(), "20");
}

// Printing looks at the current row as well as the selection: a selection that leaves out the
// current row is answered with the request to select.
TEST_F(NotaFaturadaWindowTest, PrescriptionsPrintOnlyWhenTheCurrentRowIsAmongTheSelected)
{
    Receitas(db);
    for (int id : {71, 72})
        db.Insert("TALVO_AGR.EMISSAO_RECEITUARIO", {{"ID_EMISSAO_RECEITUARIO", id}, {"ID_ITEM_SAIDA_PRODUTO", 1},
                                                    {"ID_RECEITUARIO", 1}, {"NUMERO_RECEITA", id - 70}});
    auto& w = Abre();
    ASSERT_TRUE(F_Receituarios);
    std::vector<int> impressos;
    // Stands in for the print window and notes what it would print. The chosen prescriptions are
    // handed over in list 0, apart from list 1, which holds the notes.
    JanelasNotaFaturada().ImprimeReceituario = [&](TF_Nota_Faturada&) {
        for (const auto& linha : db->Execute("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY 1").rows)
            impressos.push_back(linha[0].AsInteger());
    };
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::InsereClausulaIn(1, Variant(501.0));
    auto& receitas = *F_Receituarios;
    receitas.Q_ReceituarioB.Open();
    ASSERT_EQ(receitas.Q_ReceituarioB.RecordCount(), 2);
    EXPECT_EQ(receitas.Q_ReceituarioB.FieldByName("NOTA_SAIDA").AsString(), "Nota Fiscal Nr. 101");
    driver.ExpectMessage(MsgDlgType::Information, "ATENÇÃO: É necessário selecionar o(s) receituario(s) !");
    driver.OnModal("F_Receituarios", [&](Form&) {
        // Row 1 is selected, then the dataset moves to row 2, so the current row lies outside the
        // selection and nothing may be printed.
        receitas.DBGrid1->select_row(1);
        receitas.Q_ReceituarioB.Last();
        receitas.b_imprimir->click();
        EXPECT_TRUE(impressos.empty());
        // Selecting both rows brings the current one into the selection, and the same button now
        // prints 71 and 72.
        receitas.btSelecionaTodos->click();
        receitas.b_imprimir->click();
        receitas.Close();
    });
    receitas.ShowModal();
    EXPECT_EQ(impressos, (std::vector<int>{71, 72}));
    // The hook is shared beyond this test and holds references to its locals, so it is cleared
    // before they go out of scope.
    JanelasNotaFaturada().ImprimeReceituario = nullptr;
    (void)w;
    driver.Verify();
}

// The branch of business is changed before opening because the volumes button is shown according
// to it.
TEST_F(NotaFaturadaWindowTest, VolumesTypedInTheirWindowAreWrittenToTheNotes)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    auto& w = Abre();
    EXPECT_TRUE(w.b_volumes->Visible);
    // The volumes window opens on the note that is current here, so the script can type into the
    // record it finds without searching for it.
    VaiPara(502);
    driver.OnModal("F_Nota_Faturada_Volumes", [](Form& f) {
        auto& volumes = dynamic_cast<TF_DetailGrid2&>(f);
        volumes.MainTable->FieldByName("QUANTIDADE_VOLUMES").SetAsInteger(9);
        volumes.B_Grava->click();
        volumes.Close();
    });
    w.b_volumes->click();
    // Read from the table rather than the window, to prove that the save button wrote the value to
    // note 502.
    EXPECT_EQ(Valor("SELECT QUANTIDADE_VOLUMES FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 502").AsInteger(), 9);
    driver.Verify();
}
