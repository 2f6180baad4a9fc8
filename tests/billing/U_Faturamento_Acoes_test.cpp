/*
 * Checks the actions of the billing console: which ticked manifests each accepts, which message
 * refuses the others, and what is handed to the window that opens. A test seeds manifests and
 * orders, loads the console with Mostra, ticks rows and then triggers the action. Other windows
 * are replaced by temporary function hooks or answered by the driver's OnModal, so their state is
 * examined while the console's call is still running. Messages and modal answers are queued before
 * the action and checked with Verify. Data changed in the database reaches the lists only through
 * another Mostra or a search.
 */
#include "AcoesFixture.h"

#include "billing/U_Faturamento_Detalhe.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include <stdexcept>

namespace {

using Gerencia = std::function<void(Component*, const ControleDataEDoc&)>;

}

TEST_F(AcoesTest, EDocHandsTheTickedMastersAndTheirChildrenUnderKey14AndTheTimerReturnsOnlyWithAutomaticSearch)
{
    Autorizado(128, 1);
    // The third argument puts 131 under master 128. Ticking 128 alone must therefore deliver both,
    // while 140, which has no link to it, stays out.
    Autorizado(131, 2, 128);
    Autorizado(140, 3);
    for (int automatica : {0, 1}) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PESQUISA_AUTOMATICA_ROMANEIO = :A", {{"A", Variant(automatica)}});
        Mostra();
        // The timer is stopped by hand so that its state after the click is the button's doing:
        // off with the parameter at 0, on again with 1.
        console->Timer1->SetEnabled(false);
        Marca({128});
        std::set<int> entregues;
        // Starts as true so that a hook that is never called fails the check below.
        bool timerDurante = true;
        // Stands in for the eDoc window. Key 14 and the timer are read inside the call, and the
        // hook then clears the key so that the next pass starts empty.
        const GanchoTemporario<Gerencia> gancho(GerenciarRomaneioEDoc, [&](Component*, const ControleDataEDoc& c) {
            entregues = Chave(14);
            timerDurante = console->Timer1->Enabled();
            EXPECT_EQ(c.vParametroDataFaturamento, 0);
            U_TALVO::LimpaClausulaIn(14);
        });
        // Set to 1 first, so that the 0 read after the click proves a reset and not just an
        // untouched value.
        console->SetexibindoNotasPaineis(1);
        console->b_eDocClick(nullptr);
        EXPECT_EQ(entregues, (std::set<int>{128, 131}));
        EXPECT_FALSE(timerDurante);
        EXPECT_EQ(console->Timer1->Enabled(), automatica == 1);
        EXPECT_EQ(console->exibindoNotasPaineis(), 0);
    }
}

// One open manifest beside an authorized one is enough to refuse the whole selection. The second
// half checks the other way out: an exception from the eDoc window must reach the caller, yet the
// panels are reset all the same.
TEST_F(AcoesTest, EDocRefusesAManifestNotBilledAndReportsAnErrorOfTheConsoleAfterResettingThePanels)
{
    Autorizado(128, 1);
    Manifesto(129);
    Pedido(2, 129, "A", 1, "");
    Mostra();
    Marca({128, 129});
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Para continuar todos os romaneios selecionados devem estar na situação \"Faturado\" ou "
                         "\"Autorizado\".");
    console->b_eDoc->click();
    driver.Verify();

    // Loads the list again to start a new selection with 128 alone.
    Mostra();
    Marca({128});
    const GanchoTemporario<Gerencia> gancho(GerenciarRomaneioEDoc, [](Component*, const ControleDataEDoc&) {
        throw std::runtime_error("falhou");
    });
    console->SetexibindoNotasPaineis(1);
    EXPECT_THROW(console->b_eDocClick(console->b_eDoc), std::runtime_error);
    EXPECT_EQ(console->exibindoNotasPaineis(), 0);
}

TEST_F(AcoesTest, ActionsWithoutTheirWindowRaiseAClearError)
{
    Autorizado(128, 1);
    Mostra();
    Marca({128});
    // An empty function represents an installation without the window. Calling it unchecked would
    // throw std::bad_function_call, which the logic_error handler below does not catch, so the
    // console has to test it and name the window.
    const GanchoTemporario<Gerencia> gancho(GerenciarRomaneioEDoc, nullptr);
    try {
        console->b_eDocClick(console->b_eDoc);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "A janela \"eDoc\" não faz parte desta instalação.");
    }
}

// Both wrong counts, none and two, are refused before any window opens; exactly one opens the
// order list.
TEST_F(AcoesTest, OneTickedManifestOpensItsOrdersAndTheCountsAreRefused)
{
    Autorizado(128, 1);
    Autorizado(129, 2);
    Mostra();
    driver.ExpectMessage(MsgDlgType::Warning, "Não foi selecionado um romaneio para exibir os pedidos.");
    console->b_Pedidos->click();
    Marca({128, 129});
    driver.ExpectMessage(MsgDlgType::Warning, "É permitido selecionar apenas 1 romaneio para exibir os pedidos .");
    console->b_Pedidos->click();
    driver.Verify();

    Mostra();
    Marca({129});
    int pedidos = 0;
    // The count is taken while the window is open, as the form need not outlive the click. If it
    // never opened, the count would stay 0 and fail the check.
    driver.OnModal("TF_Faturamento_Detalhe", [&pedidos](Form& form) {
        pedidos = dynamic_cast<TF_Faturamento_Detalhe&>(form).Q_Pedidos.RecordCount();
        form.Close();
    });
    console->b_Pedidos->click();
    driver.Verify();
    EXPECT_EQ(pedidos, 1);
}

TEST_F(AcoesTest, MonitoringOfThreeTickedManifestsOpensTheLastAndLayoutXHidesCorrection)
{
    for (int romaneio : {128, 129, 130})
        Autorizado(romaneio, romaneio);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', UTILIZA_MONITORAMENTO_VIAGEM = 1");
    Mostra();
    // The ticks are given in a different order from the list to tell the two apart: the last one
    // named is 129, but the last row in the list is 128, and that one must open.
    Marca({130, 128, 129});
    double aberto = 0;
    driver.OnModal("TF_IntegracaoMonitoramentoViagens", [&aberto](Form& form) {
        auto& janela = dynamic_cast<TF_IntegracaoMonitoramentoViagens&>(form);
        aberto = janela.vSequencialRomaneio;
        EXPECT_EQ(janela.vForm, "Faturamento");
        EXPECT_FALSE(janela.btnCorrige->Visible);
        EXPECT_EQ(janela.btnCancela->Left, 81);
        janela.Close();
    });
    console->b_Monitoramento->click();
    driver.Verify();
    // The list goes newest first, by number downwards: 128 is the last row.
    EXPECT_EQ(aberto, 128);
}

// The same pair of ticks meets two different rules: monitoring objects to 129, whose invoice is
// not authorized, while Multi CTe objects to the number of manifests.
TEST_F(AcoesTest, MonitoringAndMultiCTeNeedAuthorizedManifests)
{
    Autorizado(128, 1);
    Manifesto(129);
    Pedido(2, 129, "F", 1, "G");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T', ATIVAR_INTEGRACAO_MULTI_CTE = 1, "
                "UTILIZA_MONITORAMENTO_VIAGEM = 1");
    // Gives every manifest a status other than the "0" expected later, so that the change can be
    // put down to opening the monitoring window.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'P'");
    Mostra();
    Marca({128, 129});
    driver.ExpectMessage(MsgDlgType::Warning, "Para continuar todas as NFes devem estar na situação \"Autorizado\".");
    console->b_Monitoramento->click();
    driver.ExpectMessage(MsgDlgType::Warning,
                         "É permitido selecionar apenas 1 romaneio para realizar a integração Multi CTe.");
    console->b_MultiCTe->click();
    driver.Verify();

    Mostra();
    Marca({128});
    driver.OnModal("TF_IntegracaoMonitoramentoViagens", [](Form& form) { form.Close(); });
    console->b_Monitoramento->click();
    // Read from the database, not from the console's list, to show that the new status was stored.
    EXPECT_EQ(db->Execute("SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 128")
                  .rows[0][0].AsString(),
              "0");
    Mostra();
    Marca({128});
    double aberto = 0;
    const GanchoTemporario<std::function<void(Component*, double)>> gancho(
        AbreJanelaMultiCTe, [&aberto](Component*, double romaneio) { aberto = romaneio; });
    console->b_MultiCTe->click();
    driver.Verify();
    EXPECT_EQ(aberto, 128);
}

// The sales parameter is a one-digit number here: 'A' and 'M' cannot be stored, so only the
// manual invoice generation opens.
TEST_F(AcoesTest, DistributionWithoutDealerKindOpensTheManualInvoiceGeneration)
{
    using Fabrica = std::function<Form*(Component*)>;
    Component* dono = nullptr;
    // The factory is replaced but still returns a real form under the expected name, so the driver
    // can answer it as a modal window. The owner it receives is kept for the check below.
    const GanchoTemporario<Fabrica> g(CriaGeraNotaSaida, [&dono](Component* Owner) -> Form* {
        dono = Owner;
        return Create<Form>(Owner, "F_Gera_Nota_Saida");
    });
    Autorizado(128, 1);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET DISTRIBUICAO_ZIDOVUVE = 0");
    Mostra();
    driver.OnModal("F_Gera_Nota_Saida", [](Form& form) { form.Close(); });
    console->b_distribuirClick(console->b_distribuir);
    driver.Verify();
    EXPECT_EQ(dono, console.get());
    // The form was created with the console as its owner, so finding none by that name shows that
    // it was released after closing. Otherwise each click would leave one more behind.
    EXPECT_EQ(console->FindComponent("F_Gera_Nota_Saida"), nullptr);
}

TEST_F(AcoesTest, ObservationsGroupShowsOnlyWithObservations)
{
    Autorizado(128, 1);
    Mostra();
    EXPECT_FALSE(console->gbObservacoes->Visible);
    // Without a WHERE clause this reaches every order. The group appears only after the search
    // below has read the orders again.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_NOTA = 'Entregar cedo'");
    console->B_Localiza->click();
    EXPECT_TRUE(console->gbObservacoes->Visible);
    // Its headings are the clerk's words, over the order and its observation.
    const auto colunas = console->grdObservacaoFaturamento->VisibleColumns();
    // Fatal on purpose, because the next lines index both columns.
    ASSERT_EQ(colunas.size(), 2u);
    EXPECT_EQ(colunas[0].Title + "|" + colunas[1].Title, "Pedido|Observação");
    // Reads through the column's own field name, which ties the heading "Observação" to the data
    // shown under it.
    EXPECT_EQ(console->Q_ObservacaoFaturamento.FieldByName(colunas[1].FieldName).AsString(), "Entregar cedo");
}

// Starts from two authorized manifests without an MDFe, so a test that needs one inserts it
// itself.
class MDFeTest : public AcoesTest {
protected:
    void SetUp() override
    {
        AcoesTest::SetUp();
        Autorizado(128, 1);
        Autorizado(129, 2);
    }
    // Lists the MDFe page and ticks the given manifests. The filter and the page are set before
    // the search, which fills Q_MDFe from them. The ASSERT leaves only this helper when a manifest
    // is missing; the calling test goes on.
    void MostraMDFe(std::initializer_list<int> marcados)
    {
        Mostra();
        console->cbMDFeAbertos->SetChecked(true);
        console->pgcPrincipal->SetActivePage(console->tbsMDFe);
        console->B_Localiza->click();
        for (int romaneio : marcados) {
            ASSERT_TRUE(console->Q_MDFe.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio))) << romaneio;
            console->Q_MDFe.Edit();
            console->Q_MDFe.FieldByName("SELECAO").SetAsInteger(1);
            console->Q_MDFe.Post();
        }
    }
    std::int64_t MDFes() { return db->Execute("SELECT COUNT(*) FROM TALVO_FIS.MDFE").rows[0][0].AsInt64(); }
};

TEST_F(MDFeTest, CreationRefusalsComeBeforeAnyCallOfThePackage)
{
    const std::string semTransportadora =
        "Não é possível gerar o MDFe porque a transportadora \"801 - Transportes Sul\" está configurada para gerar o "
        "MDFe em nome da Empresa do Romaneio e não foi encontrada uma transportadora com o mesmo CNPJ cadastrado.";
    struct Caso {
        std::initializer_list<int> marcados;
        const char* preparo;
        std::string mensagem;
    };
    // Each case gets past a different check: no tick and two ticks fail on the count, 128 has no
    // MDFe and gets as far as the carrier, and 129 is given an MDFe just before its turn and fails
    // on the status.
    const Caso casos[] = {
        {{}, "", "Não foi selecionado um Romaneio para gerar o MDFe."},
        {{128, 129}, "", "É permitido selecionar apenas 1 romaneio para gerar o MDFe."},
        {{128}, "", semTransportadora},
        {{129},
         "INSERT INTO TALVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, NUMERO_MDFE, SITUACAO_MDFE) "
         "VALUES (7, 1, 129, 77, 'D')",
         "Para gerar o MDFe o Romaneio deve estar com a situação \"Sem MDFe\"."},
    };
    for (const Caso& c : casos) {
        if (*c.preparo)
            db->Execute(c.preparo);
        // Counted after the preparation, so the row inserted for 129 is not mistaken for one the
        // button created.
        const auto antes = MDFes();
        MostraMDFe(c.marcados);
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        console->btnGerarMDFe->click();
        driver.Verify();
        EXPECT_EQ(MDFes(), antes) << c.mensagem;
    }
}

TEST_F(MDFeTest, TheListCarriesTheManifestsCarrierAndWhetherItIssuesItsOwnCTe)
{
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 1");
    MostraMDFe({});
    ASSERT_TRUE(console->Q_MDFe.Locate("SEQUENCIAL_ROMANEIO", Variant(128)));
    EXPECT_EQ(console->Q_MDFe.FieldByName("CODIGO_TRANSPORTADORA").AsInteger(), 801);
    EXPECT_EQ(console->Q_MDFe.FieldByName("NOME_TRANSPORTADORA").AsString(), "Transportes Sul");
    EXPECT_EQ(console->Q_MDFe.FieldByName("GERAR_CONHECIMENTO_TRANSPORTE").AsInteger(), 1);
    // Stays empty if no visible column has that caption, and the comparison then fails.
    std::string transportadora;
    for (const auto& coluna : console->grdMDFeDBTableView1->VisibleColumns())
        if (coluna->Caption == "Transportadora")
            transportadora = coluna->FieldName;
    EXPECT_EQ(transportadora, "NOME_TRANSPORTADORA");
}

TEST_F(MDFeTest, ACarrierOfItsOwnCTeOrOneWithTheCompanysCNPJLetsTheMDFeBeCreated)
{
    // Each statement removes the carrier refusal in its own way: the manifest's carrier issues its
    // own CTe, or a second carrier with the company's CNPJ exists.
    for (const char* preparo : {"UPDATE TALVO_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 1",
                                "INSERT INTO TALVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, CGC) "
                                "VALUES (802, '11.222.333/0001-81')"}) {
        // Both passes need a clean start. The MDFe created in the first would get 128 refused for
        // its status, and a CTe flag still at 1 would let the second pass without the new carrier.
        db->Execute("DELETE FROM TALVO_FIS.MDFE");
        db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 0");
        db->Execute(preparo);
        MostraMDFe({128});
        driver.ExpectMessage(MsgDlgType::Information, "Operação concluída.");
        console->btnGerarMDFe->click();
        driver.Verify();
        EXPECT_EQ(db->Execute("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_FIS.MDFE").rows.at(0)[0].AsInt64(), 128) << preparo;
    }
}

TEST_F(MDFeTest, SendingPutsTheTickedMDFeUnderKey16AndRefusesAManifestWithout)
{
    using Gerencia = std::function<void(Component*)>;
    // Only 129 gets an MDFe. Its id 7 differs from the manifest number, so the set under key 16
    // shows which of the two is handed over.
    db->Execute("INSERT INTO TALVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, NUMERO_MDFE, SITUACAO_MDFE) "
                "VALUES (7, 1, 129, 77, 'D')");
    std::set<int> entregues;
    // This hook is only there to catch a call that should not happen: after both refusals the set
    // must still be empty.
    const GanchoTemporario<Gerencia> gancho(GerenciarMDFeEDoc, [&](Component*) { entregues = Chave(16); });
    MostraMDFe({});
    driver.ExpectMessage(MsgDlgType::Warning, "Selecione um romaneio para continuar!");
    console->b_eDocMDFe->click();
    // 129 alone would be accepted; 128, which has no MDFe, gets the pair refused.
    MostraMDFe({128, 129});
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Para continuar todos os romaneios selecionados devem estar com situação diferente de \"Sem "
                         "MDFe\".");
    console->b_eDocMDFe->click();
    driver.Verify();
    EXPECT_TRUE(entregues.empty());

    // The search timer is left as it stands, during the send and after it.
    for (const bool ligado : {true, false}) {
        MostraMDFe({129});
        console->Timer1->SetEnabled(ligado);
        console->SetexibindoNotasPaineis(1);
        // Starts as the opposite of the expected state, so a hook that never runs cannot pass.
        bool durante = !ligado;
        const GanchoTemporario<Gerencia> espia(GerenciarMDFeEDoc, [&](Component*) {
            entregues = Chave(16);
            durante = console->Timer1->Enabled();
        });
        console->b_eDocMDFe->click();
        EXPECT_EQ(entregues, (std::set<int>{7}));
        EXPECT_EQ(console->exibindoNotasPaineis(), 0);
        EXPECT_EQ(durante, ligado);
        EXPECT_EQ(console->Timer1->Enabled(), ligado);
    }
}

TEST_F(AcoesTest, FreightOpensTheClosingDialogInFreightModeAndTheBillingButtonFollowsTheWeighedItems)
{
    Manifesto(128);
    Pedido(1, 128, "A", 1, "");
    for (const auto& [peso, habilitado] : {std::pair{0.0, false}, std::pair{500.0, true}}) {
        // Puts the items back to 10 before each pass, so the second does not start from the
        // weights written by the first.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_FATURAR = 10");
        Mostra();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(128)));
        // The closing dialog's weighing, as the check reads the items after it.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = :P, QUANTIDADE_EXPEDIDO = :P, QUANTIDADE_FATURAR = :P",
                    {{"P", Variant(peso)}});
        bool freteDurante = false;
        // The flags are sampled inside the dialog because the freight mode lasts only that long;
        // after the click it must be off again.
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [&](Form& form) {
            freteDurante = console->frete && !console->grava_romaneio;
            // The freight set-up writes the manifest's freight (no table value: 0), a change left unsaved.
            driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
            // The dialog is cancelled, yet the buttons are still evaluated from the stored items:
            // a weight of 0 leaves billing disabled and 500 enables it.
            form.ModalResult = mrCancel;
        });
        console->b_freteClick(console->b_frete);
        driver.Verify();
        EXPECT_TRUE(freteDurante);
        EXPECT_FALSE(console->frete);
        EXPECT_EQ(console->b_faturar->Enabled, habilitado) << peso;
        EXPECT_EQ(console->Faturar1->Enabled, habilitado) << peso;
    }
}

TEST_F(AcoesTest, TheClerksTickMarksTheManifestUnsavedAndARowChangeRefreshesTheButtons)
{
    Autorizado(128, 1);
    Autorizado(129, 2);
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"CODIGO_CLIENTE", 10}});
    Mostra();
    // Set to true beforehand, so that only the tick can account for the false checked below.
    console->grava_romaneio = true;
    auto* view = console->cxGrid1DBTableView1;
    // An exception raised in an event handler goes to the application's handler and would not
    // reach the test by itself, so it is recorded as a failure. The handler is removed right after
    // the tick.
    App().OnException = [](Component*, const std::exception& e) { ADD_FAILURE() << e.what(); };
    // Ticks through the grid, as the clerk does, instead of writing SELECAO_EDOC in the dataset,
    // so the grid's own events run.
    view->check_cell(1, 0, true);
    App().OnException = nullptr;
    EXPECT_FALSE(console->grava_romaneio);
    EXPECT_EQ(console->Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger(), 1);

    // A dealer order (its agent the customer's own entity, under a commission type composed 'R') shows
    // "Dis&tribuir" on its manifest only while that row is current.
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 2}, {"DESCRICAO", "Repasse"}, {"COMPOSICAO", "R"}});
    // Customer 10 and representative 9002 share entity 10, which is what makes order 2 a dealer
    // order once it names that representative.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 10}, {"ID_ENTIDADE", 10}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 9002}, {"ID_ENTIDADE", 10}, {"ID_TIPO_COMISSAO", 2}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 9002, SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 2");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_PEDIDO = 2");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = 129");
    console->B_Localiza->click();
    // 129 comes first so that moving to 128 has to hide a button already on show. Locate is the
    // only trigger here; no handler is called by hand.
    for (const auto& [romaneio, visivel] : {std::pair{129, true}, std::pair{128, false}}) {
        console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio));
        EXPECT_EQ(console->b_distribuir->Visible, visivel) << romaneio;
    }
}
