/*
 * Checks the release of a price below the table price, from the band and price calculations alone
 * up to the forms that save it. In the form tests ListaLiberacao comes first, since NovaLiberacao
 * clicks that list's button and runs the test's script while the modal record form is open. The
 * later fixture reaches the same record form from an order, through Abre. Expected messages are
 * queued on the driver just before the step that raises them. Stored rows are then read back as
 * text through Liberacoes or Valor, which also shows that a refused save wrote nothing.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "sales/U_LiberacaoPreco.h"
#include "sales/U_LiberacaoPrecoDetalhe.h"

#include <functional>

using namespace platform::ui;
using U_LiberacaoPreco::FaixaLiberacao;
using U_LiberacaoPreco::SituacaoFaixa;

namespace {

// The order matters: the amount band stands last, so a refusal against this list is worded with
// the price and not with the percentage.
const std::vector<FaixaLiberacao> kPercentualEValor = {{0, 5, "P"}, {1, 2, "V"}};

}

TEST(LiberacaoPrecoFaixas, ADiscountPassesWhenAnyBandHoldsItsOwnMeasureAndTheLastBandNamesTheRefusal)
{
    struct Caso {
        std::vector<FaixaLiberacao> faixas;
        double anterior, liberado;
        bool permite;
        SituacaoFaixa situacao;
        const char* mensagem;
    };
    // 95 is exactly 5 % off and still passes, so the upper limit belongs to the band. 90 is 10 %
    // and 10,00 off, outside both bands. With a percentage band last, 87.5 is refused as 12,5%;
    // with no bands, or with no table price to measure against, the message names no figure.
    const Caso casos[] = {
        {kPercentualEValor, 100, 96, false, SituacaoFaixa::DentroFaixa, ""},
        {kPercentualEValor, 100, 95, false, SituacaoFaixa::DentroFaixa, ""},
        {kPercentualEValor, 100, 90, false, SituacaoFaixa::Recusada,
         "Usuário não tem permissão de liberação de preço de R$ 90,0000"},
        {kPercentualEValor, 100, 90, true, SituacaoFaixa::ForaFaixa, ""},
        // Only the amount band holds 1,50 here: the percentage band ends at 1 %.
        {{{0, 1, "P"}, {1, 2, "V"}}, 100, 98.5, false, SituacaoFaixa::DentroFaixa, ""},
        {{{0, 1, "V"}, {2, 3, "P"}}, 100, 87.5, false, SituacaoFaixa::Recusada,
         "Usuário não tem permissão de liberação de preço de 12,5%"},
        {{}, 100, 99, false, SituacaoFaixa::Recusada, "Usuário não tem permissão para liberação de preço."},
        {{}, 100, 50, true, SituacaoFaixa::ForaFaixa, ""},
        // No table price: the bands cannot measure the discount, only the permission lets it pass.
        {kPercentualEValor, 0, 96, false, SituacaoFaixa::Recusada, "Usuário não tem permissão para liberação de preço."},
        {kPercentualEValor, 0, 96, true, SituacaoFaixa::ForaFaixa, ""},
    };
    for (const auto& c : casos) {
        const auto r = U_LiberacaoPreco::VerificaFaixas(c.anterior, c.liberado, c.faixas, c.permite);
        EXPECT_EQ(r.Situacao, c.situacao) << c.anterior << " -> " << c.liberado;
        EXPECT_EQ(r.Mensagem, c.mensagem) << c.anterior << " -> " << c.liberado;
    }
    // An equal or higher released price is no discount and skips the bands. A previous price of 0
    // is the exception: the check is required although 10 lies above it.
    EXPECT_FALSE(U_LiberacaoPreco::ExigeVerificacaoFaixas(100, 100));
    EXPECT_FALSE(U_LiberacaoPreco::ExigeVerificacaoFaixas(100, 120));
    EXPECT_TRUE(U_LiberacaoPreco::ExigeVerificacaoFaixas(0, 10));
}

TEST(LiberacaoPrecoTabela, TheTablePriceFollowsTheQuantityBandsAndTheConditionsAdjustments)
{
    using platform::text::Variant;
    // This line varies by quantity and allows a discount, so it starts from 100 less 10 %, which
    // is 90. Only two limits are set, 10 and 20; the other four stay empty.
    U_LiberacaoPreco::LinhaPrecoTabela varia;
    varia.PRECO = 100;
    varia.PERMITE_DESCONTO = 1;
    varia.DESCONTO = 10;
    varia.VARIACAO_UNIDADE_VENDIDA = 1;
    varia.FAIXA[0] = 10;
    varia.FAIXA[1] = 20;
    // The amounts run 6, 5, 4, 3, 2, 1, so each result names the band it came from: 96 is the
    // first band, 95 the second, 91 the sixth.
    for (int n = 0; n < 6; ++n) varia.VLR_DESCONTO_FAIXA[n] = 6 - n;
    U_LiberacaoPreco::LinhaPrecoTabela todas = varia;
    // The limits are now 10 to 60 in steps of 10. Quantity 41 lies above 40 and within 50, so the
    // fifth amount applies: 90 + 2 = 92.
    for (int n = 0; n < 6; ++n) todas.FAIXA[n] = 10 * (n + 1);
    // Without variation by quantity the 50 % discount is ignored. Ten percent of 33.333 is 3.3333,
    // rounded to 3.33 before it is added, while the price itself keeps its three decimals.
    U_LiberacaoPreco::LinhaPrecoTabela fixa;
    fixa.PRECO = 33.333;
    fixa.PERMITE_DESCONTO = 1;
    fixa.DESCONTO = 50;
    fixa.ACRESCIMO = 10;
    fixa.PRECISAO = 2;
    U_LiberacaoPreco::LinhaPrecoTabela reduzida = fixa;
    // The increase is emptied so that the reduction applies: 5 % of 33.333 is 1.66665, rounded to
    // 1.7 at one decimal and subtracted.
    reduzida.ACRESCIMO = Variant();
    reduzida.LIMITE_DESCONTO = 5;
    reduzida.PRECISAO = 1;
    struct Caso {
        const U_LiberacaoPreco::LinhaPrecoTabela* linha;
        double quantidade, preco;
    };
    const Caso casos[] = {
        {&varia, 10, 96},  // within the first limit: 90 discounted + 6
        {&varia, 15, 95},  // second band
        {&varia, 25, 95},  // the third limit is empty: the second band still
        {&todas, 60, 91},  // beyond the fifth limit: the sixth amount, whose limit is never compared
        {&todas, 61, 91},
        {&todas, 41, 92},  // fifth band
        {&fixa, 0, 33.333 + 3.33},        // no variation: undiscounted, plus 10 % at 2 decimals
        {&reduzida, 0, 33.333 - 1.7},     // less 5 % at 1 decimal
    };
    for (const auto& c : casos)
        EXPECT_NEAR(U_LiberacaoPreco::CalculaPrecoTabela(*c.linha, c.quantidade), c.preco, 1e-9) << c.quantidade;
    // The first argument switches the agreement's discount on: 10 % off 50 gives 45, and with 0
    // the table value stays at 50.
    EXPECT_DOUBLE_EQ(U_LiberacaoPreco::ValorTabelaAcordo(1, 10, 50), 45);
    EXPECT_DOUBLE_EQ(U_LiberacaoPreco::ValorTabelaAcordo(0, 10, 50), 50);
}

// The order fixture's client 21, agent 11, table 31 ('UN', number 31) and product 71, now at 100
// in the table; OPERADOR holds a percentage band of 0–5 % and an amount band of 1–2.
class LiberacaoPrecoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // The cost of 70 is copied into each new release and shows up as the last field of
        // Liberacoes.
        db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO = 100, PRECO_CUSTO = 70, VENDA_LIBERADA = 1");
        db.Insert("TALVO_VEN.FAIXA_LIBERACAO_PRECO",
                  {{"ID_FAIXA_LIBERACAO_PRECO", 1}, {"PERCENTUAL_MINIMO", 0}, {"PERCENTUAL_MAXIMO", 5}, {"TIPO_FAIXA", "P"}});
        db.Insert("TALVO_VEN.FAIXA_LIBERACAO_PRECO",
                  {{"ID_FAIXA_LIBERACAO_PRECO", 2}, {"PERCENTUAL_MINIMO", 1}, {"PERCENTUAL_MAXIMO", 2}, {"TIPO_FAIXA", "V"}});
        // The user name is stored with a trailing blank, and the bands must still be found for
        // OPERADOR; otherwise the 96 saved in the first form test would be refused.
        for (int faixa : {1, 2})
            db.Insert("TALVO_VEN.FAIXA_LIBERACAO_PRECO_USER", {{"ID_FAIXA_LIBERACAO_PRECO", faixa}, {"USUARIO", "OPERADOR "}});
    }
    void TearDown() override
    {
        // The list goes before the base teardown, and both globals are cleared after it so that
        // the next test does not start with pointers to destroyed forms.
        liberacao.reset();
        F_LiberacaoPreco = nullptr;
        F_LiberacaoPrecoDetalhe = nullptr;
        DigitacaoPedidoTest::TearDown();
    }

    // The list made as the order record makes it: created, never shown, searched.
    TF_LiberacaoPreco& ListaLiberacao()
    {
        // The fixture owns the list and F_LiberacaoPreco merely points to it. The search handler
        // is called directly because the form is not shown here.
        liberacao.reset(Create<TF_LiberacaoPreco>(nullptr));
        F_LiberacaoPreco = liberacao.get();
        liberacao->B_LocalizaClick(liberacao->B_Localiza);
        return *liberacao;
    }
    // A new release on the record form, with what the script types, saved with "&Grava".
    void NovaLiberacao(const std::function<void(TF_LiberacaoPrecoDetalhe&)>& Script)
    {
        // The script is copied into the handler and runs during the click below. A successful save
        // closes the form itself, so it is closed here only while still visible. Scripts that end
        // without saving cancel the row first, so that nothing is pending at the close.
        driver.OnModal("F_LiberacaoPrecoDetalhe", [Script](Form& form) {
            Script(static_cast<TF_LiberacaoPrecoDetalhe&>(form));
            if (form.Visible)
                form.Close();
        });
        liberacao->B_Novo->Click();
    }
    static void Digita(DBEdit* Edit, const char* Texto)
    {
        // Taking the focus runs the exit of the edit typed before. The exit of this edit runs only
        // when the focus moves on, so a check that depends on it needs another focus change.
        Edit->focus();
        Edit->set_text(Texto);
    }
    // Agent, client, table and product typed; the table and its price come from them.
    static void DigitaChaves(TF_LiberacaoPrecoDetalhe& f)
    {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        Digita(f.DBEdit5, "31");
        Digita(f.DBEdit2, "71");
        // Leaving the product edit is what looks up the table price. Without this last move the
        // price would not be there when the script goes on.
        f.DBEdit4->focus();
    }
    std::string Liberacoes()
    {
        std::string linhas;
        // The fields are previous price, released price, outside the bands, condition, user,
        // previous cost. A null flag reads -1 and a null condition 0: "100|96|0|0|OPERADOR|70" is
        // a release inside the bands without a condition.
        for (const auto& r :
             db->Execute("SELECT PRECO_ANTERIOR || '|' || PRECO_LIBERADO || '|' || NVL(LIBERADO_PRECO_FORA_ALCADA, -1) || '|' || "
                         "       NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, 0) || '|' || USUARIO || '|' || PRECO_CUSTO_ANTERIOR "
                         "  FROM TALVO_VEN.LIBERACAO_PRECO ORDER BY ID_LIBERACAO_PRECO")
                 .rows)
            linhas += r[0].AsString() + ";";
        return linhas;
    }

    // ListaLiberacao fills this owner, so it has to run before NovaLiberacao or any direct use of
    // the list.
    Owned<TF_LiberacaoPreco> liberacao;
};

TEST_F(LiberacaoPrecoTest, ADiscountIsSavedWithinTheBandsRefusedOutsideThemAndSavedOutsideWithThePermission)
{
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        DigitaChaves(f);
        EXPECT_EQ(f.DBText4->Caption, "100,0000") << "the table price is shown as the previous price";
        // 96 is 4 % off 100, inside the percentage band. Its amount of 4 lies outside the band of
        // 1–2, so one matching band is enough.
        Digita(f.DBEdit4, "96");
        f.B_Grava->click();
    });
    EXPECT_EQ(Liberacoes(), "100|96|0|0|OPERADOR|70;");
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        DigitaChaves(f);
        // The released price's exit warns, the save refuses.
        Digita(f.DBEdit4, "90");
        driver.ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão de liberação de preço de R$ 90,0000");
        driver.ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão de liberação de preço de R$ 90,0000");
        f.B_Grava->click();
        EXPECT_TRUE(f.Visible);
        EXPECT_EQ(f.MainTable->State(), platform::db::DatasetState::Insert) << "the row stays for correction";
        // The permission is granted while the form is open, and the next click saves the same row.
        // It is therefore read at the save, not when the form opens.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1");
        f.B_Grava->click();
    });
    // The third field tells the two saves apart: 0 for the one inside the bands, 1 for the one
    // that needed the permission. The refused click in between left no row.
    EXPECT_EQ(Liberacoes(), "100|96|0|0|OPERADOR|70;100|90|1|0|OPERADOR|70;");
}

TEST_F(LiberacaoPrecoTest, WithoutATablePriceOnlyThePermissionToReleaseOutsideTheBandsSavesTheRelease)
{
    // Without an item price there is no previous price, the form's counterpart of the cases above
    // that measure against 0.
    db->Execute("DELETE FROM TALVO_VEN.ITEM_PRECO");
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        DigitaChaves(f);
        // No previous price lies above the released one: the exit warns of nothing, the save refuses.
        Digita(f.DBEdit4, "150");
        driver.ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão para liberação de preço.");
        f.B_Grava->click();
        // The row was refused and is still in Insert, so it is dropped before the form closes.
        f.MainTable->Cancel();
    });
    EXPECT_EQ(Liberacoes(), "");
}

TEST_F(LiberacaoPrecoTest, TheSaveRulesRefuseWhatTheyMustAndEmptyTheConditionOfAUnitTable)
{
    // Table 32 needs both a condition, through type 'CA', and an expected quantity, through its
    // variation by quantity. No condition is linked to it yet, so both rules can be broken one
    // after the other.
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 32}, {"SEQUENCIAL_TABELA_PRECO", 32}, {"NUMERO_TABELA", 32},
                                         {"DESCRICAO", "Atacado"}, {"VARIACAO_UNIDADE_VENDIDA", 1}, {"TIPO_PRECO", "CA"}});
    db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 32}, {"CODIGO_PRODUTO", 71}, {"SEQUENCIAL_TABELA_PRECO", 32},
                                       {"SEQUENCIAL_PRODUTO", 71}, {"PRECO", 100}});
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        Digita(f.DBEdit5, "31");
        // A save reports one problem at a time, so the script repairs what was named and clicks
        // again to reach the next rule.
        driver.ExpectMessage(MsgDlgType::Error, "Não foi informado o produto. Por favor, verifique!");
        f.B_Grava->click();
        Digita(f.DBEdit2, "71");
        driver.ExpectMessage(MsgDlgType::Error, "Não foi informado o Preço Liberado. Por favor, verifique!");
        f.B_Grava->click();
        // After the refusal the focus stands on the edit that has to be filled.
        EXPECT_TRUE(f.DBEdit4->Focused());
        // A condition left on the row by hand goes on a unit table.
        f.MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsInteger(41);
        // 100 equals the table price, so the bands are not consulted and the save depends on the
        // other rules alone.
        Digita(f.DBEdit4, "100");
        f.B_Grava->click();
    });
    // The fourth field is 0: the 41 put on the row by hand was emptied before the write.
    EXPECT_EQ(Liberacoes(), "100|100|0|0|OPERADOR|70;");
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        Digita(f.DBEdit5, "32");
        Digita(f.DBEdit2, "71");
        Digita(f.DBEdit4, "100");
        // The condition proposed for the agent's unit table does not belong to this one.
        EXPECT_EQ(f.MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 41);
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
        f.B_Grava->click();
        // Linking condition 41 to table 32 clears the first refusal, and the missing quantity is
        // reported next.
        db.Insert("TALVO_VEN.TABELA_PRECO_CONDICAO", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}});
        driver.ExpectMessage(MsgDlgType::Error, "A Tabela de Preço informada exige que seja informado a Quantidade "
                                                "Prevista. Por favor verifique.");
        f.B_Grava->click();
        // The quantity is still missing, yet the inactive client is what the next save reports, so
        // the client is checked before the quantity.
        db->Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 21");
        driver.ExpectMessage(MsgDlgType::Error,
                             "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        f.B_Grava->click();
        f.MainTable->Cancel();
    });
    // Still the single row of the first release: none of the refused saves on table 32 wrote
    // anything.
    EXPECT_EQ(Liberacoes(), "100|100|0|0|OPERADOR|70;");
}

TEST_F(LiberacaoPrecoTest, ChangingASavedReleaseWritesOnlyItsPricesFlagsAndUser)
{
    // The stored previous price is 80 while the table now says 100, and the user is another one.
    // The gap shows which price the band check uses and which fields a change rewrites.
    db.Insert("TALVO_VEN.LIBERACAO_PRECO",
              {{"ID_LIBERACAO_PRECO", 5}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 11},
               {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", 71}, {"PRECO_ANTERIOR", 80},
               {"PRECO_LIBERADO", 99}, {"DATA_VENCIMENTO", Variant(Hoje())}, {"USUARIO", "OUTRO"}, {"REDE", 0}});
    ListaLiberacao();
    ASSERT_EQ(liberacao->MainTable.RecordCount(), 1);
    EXPECT_EQ(liberacao->MainTable.FieldByName("VENDA_LIBERADA").AsInteger(), 1) << "an empty forced sale reads as 1";
    driver.OnModal("F_LiberacaoPrecoDetalhe", [this](Form& form) {
        auto& f = static_cast<TF_LiberacaoPrecoDetalhe&>(form);
        // On a saved release the agent cannot be changed by typing or through the search button.
        EXPECT_TRUE(f.DBEdit3->ReadOnly);
        EXPECT_FALSE(f.SpeedButton2->Enabled);
        // The date is moved three days ahead on the row itself to show that a change does not
        // write it: the result below still has it at 0 days from today.
        f.MainTable->FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::DateTime(Hoje().Value() + 3));
        f.ckhLiberarRede->check();
        // Measured against the table's 100, a price of 78 would be 22 % off and refused; the save
        // passes because the discount is taken from the release's own 80.
        Digita(f.DBEdit4, "78");
        f.B_Grava->click();
    });
    liberacao->B_Altera->Click();
    EXPECT_EQ(Valor("SELECT PRECO_ANTERIOR || '|' || PRECO_LIBERADO || '|' || REDE || '|' || USUARIO || '|' || "
                    "       LIBERADO_PRECO_FORA_ALCADA || '|' || (DATA_VENCIMENTO - TRUNC(SYSDATE)) "
                    "  FROM TALVO_VEN.LIBERACAO_PRECO")
                  .AsString(),
              "80|78|1|OPERADOR|0|0")
        << "2,5 % off the stored 80 lies in the band; keys, date and previous price stay";
}

TEST_F(LiberacaoPrecoTest, ANewReleaseUnderMethodCStartsFromTheCompanysLatestRelease)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    // This is the single release of company 1, hence its latest, and the new row has to take its
    // keys from it.
    db.Insert("TALVO_VEN.LIBERACAO_PRECO",
              {{"ID_LIBERACAO_PRECO", 5}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 11},
               {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}, {"SEQUENCIAL_PRODUTO", 71},
               {"PRECO_LIBERADO", 99}, {"DATA_VENCIMENTO", Variant(Hoje())}});
    ListaLiberacao();
    NovaLiberacao([](TF_LiberacaoPrecoDetalhe& f) {
        auto campo = [&f](const char* nome) { return f.MainTable->FieldByName(nome).AsString(); };
        // Agent, client, table and condition are copied. The product after the last bar stays
        // empty, so it has to be chosen for the new release.
        EXPECT_EQ(campo("CODIGO_ENTIDADE_REPRESENTANTE") + "|" + campo("FANTASIA_CLIENTE") + "|" +
                      campo("NUMERO_TABELA") + "|" + campo("DESCRICAO_CONDICAO") + "|" + campo("SEQUENCIAL_PRODUTO"),
                  "11|Açougue|31|28 dias|");
        f.MainTable->Cancel();
    });
}

TEST_F(LiberacaoPrecoTest, TheRecordFormChecksTheAgentProposesTablesAndShowsTheAgreement)
{
    // Table 32 exists but is not linked to agent 11 yet, so the first part still finds one table
    // for that agent.
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 32}, {"SEQUENCIAL_TABELA_PRECO", 32}, {"NUMERO_TABELA", 32},
                                         {"DESCRICAO", "Atacado"}, {"TIPO_PRECO", "CA"}});
    db.Insert("TALVO_VEN.CONDICAO_DESCONTO", {{"CODIGO_CLIENTE", 21}, {"DESCONTO_INSTRUCAO", 10},
                                              {"DESCONTO_INSTRUCAO_ACRESCIDO", 1}});
    // With the agreement's 10 % and its flag set to 1, a price of 50 gives the table value 45,0000
    // expected further down.
    db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO = 50");
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        driver.ExpectMessage(MsgDlgType::Warning, "Representante não cadastrado!");
        Digita(f.DBEdit3, "99");
        // Leaving the agent edit raises the warning and sends the focus back, so the client edit
        // does not keep it.
        f.DBEdit1->focus();
        EXPECT_TRUE(f.DBEdit3->Focused());
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        // Leaving the client edit proposes the table and the condition, which is why the row is
        // read only after this move.
        f.DBEdit5->focus();
        EXPECT_EQ(f.MainTable->FieldByName("NUMERO_TABELA").AsString(), "31") << "the agent's only table";
        EXPECT_EQ(f.MainTable->FieldByName("DESCRICAO_CONDICAO").AsString(), "28 dias") << "the only condition";
        Digita(f.DBEdit2, "71");
        f.DBEdit4->focus();
        EXPECT_TRUE(f.DBEdit6->ReadOnly) << "a unit table takes no condition";
        EXPECT_FALSE(f.SpeedButton4->Enabled);
        // The condition had been proposed with the client. Once the product's exit has run, the
        // unit table has emptied it again, not merely locked the edit.
        EXPECT_TRUE(f.MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
        EXPECT_TRUE(f.gbAcordoComercial->Visible);
        EXPECT_EQ(f.dblblDescontoFixo->Caption, "10,00");
        EXPECT_TRUE(f.chkDescontoAcrescido->Checked());
        EXPECT_EQ(f.lblVlrValorTabela->Caption, "45,0000");
        f.MainTable->Cancel();
    });
    // With a second table for the agent the choice is no longer clear, so the form proposes
    // nothing instead of taking one of them.
    db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"CODIGO_REPRESENTANTE", 11}});
    NovaLiberacao([](TF_LiberacaoPrecoDetalhe& f) {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        f.DBEdit5->focus();
        EXPECT_TRUE(f.MainTable->FieldByName("NUMERO_TABELA").IsNull()) << "two agent tables: none proposed";
        f.MainTable->Cancel();
    });
    // Client tables settle what the agent's two tables could not. 31 comes first but is not the
    // default, so 32 shows that PADRAO decides and not the order of the rows.
    db.Insert("TALVO_FIN.CLIENTE_TABELA_PRECO", {{"CODIGO_CLIENTE", 21}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"PADRAO", 0}});
    db.Insert("TALVO_FIN.CLIENTE_TABELA_PRECO", {{"CODIGO_CLIENTE", 21}, {"SEQUENCIAL_TABELA_PRECO", 32}, {"PADRAO", 1}});
    NovaLiberacao([](TF_LiberacaoPrecoDetalhe& f) {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        f.DBEdit5->focus();
        EXPECT_EQ(f.MainTable->FieldByName("NUMERO_TABELA").AsString(), "32") << "the client's default table";
        f.MainTable->Cancel();
    });
}

TEST_F(LiberacaoPrecoTest, OnATableVaryingByQuantityTheExpectedQuantityPricesANewRelease)
{
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET VARIACAO_UNIDADE_VENDIDA = 1");
    // Up to 10 the adjustment is 0, so the price starts at 100. Quantity 15 lies above 10 and
    // within 20, so the second amount applies: 100 - 4 = 96.
    db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET FAIXA1 = 10, FAIXA2 = 20, VLR_DESCONTO_FAIXA = 0, VLR_DESCONTO_FAIXA2 = -4");
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        DigitaChaves(f);
        EXPECT_EQ(f.DBText4->Caption, "100,0000");
        // The released price left empty is a discount of the whole price: the band warning, nothing stopped.
        driver.ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão de liberação de preço de R$ 0,0000");
        Digita(f.DBEdit9, "15");
        // Verifying here ties the warning to the move into the quantity edit. Later steps could
        // otherwise hide that it came too late.
        driver.Verify();
        f.DBEdit4->focus();
        EXPECT_EQ(f.DBText4->Caption, "96,0000") << "the second quantity band";
        // The released price now equals the repriced previous one, so it is no discount and is
        // saved with the outside flag at 0. Against the old 100 it would have been 4 % off.
        Digita(f.DBEdit4, "96");
        f.B_Grava->click();
    });
    EXPECT_EQ(Liberacoes(), "96|96|0|0|OPERADOR|70;");
}

// Order 1 of today with item 11 of product 71 at 96; the order record's button opens the release.
class LiberacaoPrecoPedidoTest : public LiberacaoPrecoTest {
protected:
    void SetUp() override
    {
        LiberacaoPrecoTest::SetUp();
        // The user's permission to release a sale price and a minimum order of 0 are set so that
        // the order record's button can be tested by its own rules.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_LIBERAR_PRECO_VENDA = 1");
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        Pedido(1, "A", 0);
        // The item's 96 is 4 % below the table's 100, so the release made from it lies inside the
        // percentage band.
        Item(1, 11, 10, 96);
    }
    // The order record over order 1; the script runs with the record shown.
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        Lista();
        // A failed ASSERT leaves this helper alone, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            d.exibeMensagem = false;
            d.permiteFechar = true;
            // The order's pending edit is dropped before the close, so a test changes releases
            // without saving the order.
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
};

TEST_F(LiberacaoPrecoPedidoTest, FromAnOrderItemANewReleaseArrivesFilledLockedAndTiedToTheItem)
{
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        // The order record creates the release list itself and keeps it hidden; the button works
        // through that list, so the test does not call ListaLiberacao.
        ASSERT_TRUE(F_LiberacaoPreco);
        EXPECT_FALSE(F_LiberacaoPreco->Visible);
        // This handler is set inside the order's script, before the button is clicked, because the
        // release form opens on top of the order record.
        driver.OnModal("F_LiberacaoPrecoDetalhe", [](Form& form) {
            auto& f = static_cast<TF_LiberacaoPrecoDetalhe&>(form);
            auto campo = [&f](const char* nome) { return f.MainTable->FieldByName(nome).AsString(); };
            EXPECT_EQ(campo("FANTASIA_REPRESENTANTE") + "|" + campo("FANTASIA_CLIENTE") + "|" + campo("NUMERO_TABELA") +
                          "|" + campo("DESCRICAO_PRODUTO") + "|" + campo("PRECO_ANTERIOR") + "|" + campo("PRECO_LIBERADO") +
                          "|" + campo("SEQUENCIAL_ITEM_PEDIDO"),
                      "Agente|Açougue|31|Picanha|100|96|11");
            // The order decides the keys, the quantity and the date, so these edits are locked and
            // the released price stays open.
            for (Control* c : std::initializer_list<Control*>{f.DBEdit3, f.DBEdit1, f.DBEdit5, f.DBEdit2, f.DBEdit9,
                                                              f.DBDateEdit1})
                EXPECT_FALSE(c->Enabled) << c->Name();
            EXPECT_TRUE(f.DBEdit4->Enabled);
            EXPECT_FALSE(f.SpeedButton1->Enabled);
            EXPECT_FALSE(f.B_Novo->Enabled);
            f.B_Grava->click();
        });
        d.btnLiberarPrecoVenda->Click();
        // What the order handed over must be gone once the release form has closed, so that it
        // does not carry over into the next release.
        EXPECT_TRUE(F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
    });
    // The save keeps the link to item 11 and takes the order's date, which is today and so reads
    // 0.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_ITEM_PEDIDO || '|' || PRECO_LIBERADO || '|' || (DATA_VENCIMENTO - TRUNC(SYSDATE)) "
                    "       || '|' || USUARIO FROM TALVO_VEN.LIBERACAO_PRECO")
                  .AsString(),
              "11|96|0|OPERADOR");
    EXPECT_EQ(F_LiberacaoPreco, nullptr) << "the list goes with the order record";
}

TEST_F(LiberacaoPrecoPedidoTest, FromAnOrderItemTheReleaseAlreadyMadeIsOpenedWithTheItemsPrice)
{
    // The two releases differ in price and date, while their keys are the same. Release 5 is of
    // today like the order, and release 6 ended yesterday, so the date has to pick the right one.
    db.Insert("TALVO_VEN.LIBERACAO_PRECO",
              {{"ID_LIBERACAO_PRECO", 5}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 11},
               {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", 71}, {"PRECO_ANTERIOR", 100},
               {"PRECO_LIBERADO", 99}, {"DATA_VENCIMENTO", Variant(Hoje())}, {"PESO_MINIMO_LIBERACAO", 0}});
    db.Insert("TALVO_VEN.LIBERACAO_PRECO",
              {{"ID_LIBERACAO_PRECO", 6}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 11},
               {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", 71}, {"PRECO_ANTERIOR", 100},
               {"PRECO_LIBERADO", 98}, {"DATA_VENCIMENTO", Variant(platform::text::DateTime(Hoje().Value() - 1))},
               {"PESO_MINIMO_LIBERACAO", 0}});
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_LiberacaoPrecoDetalhe", [](Form& form) {
            auto& f = static_cast<TF_LiberacaoPrecoDetalhe&>(form);
            EXPECT_EQ(f.MainTable->State(), platform::db::DatasetState::Edit);
            EXPECT_EQ(f.MainTable->FieldByName("ID_LIBERACAO_PRECO").AsInteger(), 5) << "the release of the order's date";
            // The stored 99 has already been replaced by the item's 96 in the edited row, before
            // anyone types.
            EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("PRECO_LIBERADO").AsFloat(), 96);
            EXPECT_FALSE(f.DBEdit2->Enabled);
            f.B_Grava->click();
        });
        d.btnLiberarPrecoVenda->Click();
    });
    EXPECT_EQ(Valor("SELECT PRECO_LIBERADO FROM TALVO_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 5").AsFloat(), 96);
    // The other release keeps its 98, so the save touched the opened row alone.
    EXPECT_EQ(Valor("SELECT PRECO_LIBERADO FROM TALVO_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = 6").AsFloat(), 98);
}

TEST_F(LiberacaoPrecoPedidoTest, AnOrderWithQuantityLeftToTypeOrWithoutItemsOpensNoRelease)
{
    // An expected quantity of 50 leaves some still to be typed, so the button stops at the message
    // and opens no form.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 50");
    Abre([this](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Error,
                             "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
        d.btnLiberarPrecoVenda->Click();
    });
    db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO");
    // No message and no release form are scripted here: for an order without items the button is
    // expected to do nothing visible.
    Abre([](TF_DigitacaoPedidoDetalhe& d) { d.btnLiberarPrecoVenda->Click(); });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.LIBERACAO_PRECO").AsInteger(), 0);
}

TEST_F(LiberacaoPrecoTest, F3InTheProductEditSearchesByDescriptionFromTheStartAndFillsTheProduct)
{
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        Digita(f.DBEdit3, "11");
        Digita(f.DBEdit1, "21");
        Digita(f.DBEdit5, "31");
        // The edit needs the focus before the key, and the move also completes the table number,
        // which limits the products the search lists.
        f.DBEdit2->focus();
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            EXPECT_EQ(F_PesquisaGlobal5->ComboBox1->Text(), "Descrição");
            EXPECT_EQ(F_PesquisaGlobal5->ComboBox2->Text(), "Iniciado");
            EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1) << "the products of the table";
            F_PesquisaGlobal5->B_OK->click();
        });
        f.DBEdit2->key_down(VK_F3);
        EXPECT_EQ(f.MainTable->FieldByName("DESCRICAO_PRODUTO").AsString(), "Picanha");
        // Choosing in the search also has to run the product's exit, since that is where the
        // previous price comes from.
        EXPECT_EQ(f.DBText4->Caption, "100,0000") << "the product's exit ran";
        f.MainTable->Cancel();
    });
}

TEST_F(LiberacaoPrecoTest, TheAgentSearchShowsTheAgentsTradeNameAndFillsTheAgent)
{
    // The legal name is made to differ from the trade name 'Agente', so the search column shows
    // which of the two it holds.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET NOME = 'Agente Representações Ltda' WHERE ID_ENTIDADE = 11");
    ListaLiberacao();
    NovaLiberacao([this](TF_LiberacaoPrecoDetalhe& f) {
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            EXPECT_EQ(F_PesquisaGlobal5->ComboBox1->Text(), "Nome Fantasia");
            EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1) << "every agent";
            EXPECT_EQ(F_PesquisaGlobal5->Query.FieldByName("Nome Fantasia").AsString(), "Agente");
            F_PesquisaGlobal5->B_OK->click();
        });
        f.SpeedButton2->Click();
        // The search has to store the agent's key as well as the name; an agent filled in by
        // display alone would leave this field empty.
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 11) << "the agent's exit ran";
        f.MainTable->Cancel();
    });
}

TEST_F(LiberacaoPrecoTest, TheRecordFormsFieldsLabelsAndAgreementBoxDoNotOverlap)
{
    ListaLiberacao();
    NovaLiberacao([](TF_LiberacaoPrecoDetalhe& f) {
        // Every control of each panel, the agreement box too, which shows only when an agreement applies.
        for (Control* area : std::initializer_list<Control*>{f.Panel1, f.gbAcordoComercial, f.Panel2, f.Panel3}) {
            // Positions count from the parent's corner, so controls are compared with those of the
            // same area and not across panels.
            const std::vector<Control*> controles = area->Controls();
            for (size_t i = 0; i < controles.size(); ++i)
                for (size_t j = i + 1; j < controles.size(); ++j) {
                    const Control& a = *controles[i];
                    const Control& b = *controles[j];
                    // Two controls overlap when their ranges cross both sideways and downwards.
                    // The comparisons are strict, so touching edges are allowed: one from 0 with
                    // width 10 and its neighbour starting at 10 do not overlap.
                    EXPECT_FALSE(a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                                 b.Top < a.Top + a.Height)
                        << area->Name() << ": " << a.Name() << " and " << b.Name();
                }
        }
        f.MainTable->Cancel();
    });
}

TEST_F(LiberacaoPrecoTest, TheShownListListsItsCompanysReleasesAndOnlyShowsOneTiedToAnOrderItem)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}});
    // The loop's value serves as both id and company, so the two releases differ in nothing else
    // and the company is what keeps the second one out.
    for (int empresa : {1, 2})
        db.Insert("TALVO_VEN.LIBERACAO_PRECO",
                  {{"ID_LIBERACAO_PRECO", empresa}, {"CODIGO_EMPRESA", empresa}, {"CODIGO_CLIENTE", 21},
                   {"CODIGO_REPRESENTANTE", 11}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", 71},
                   {"PRECO_ANTERIOR", 100}, {"PRECO_LIBERADO", 97}, {"DATA_VENCIMENTO", Variant(Hoje())},
                   {"SEQUENCIAL_ITEM_PEDIDO", 11}, {"COMISSAO", 0}, {"PRECO_CUSTO_LIBERADO", 0}});
    liberacao.reset(Create<TF_LiberacaoPreco>(nullptr));
    // Here showing the form fills the list by itself, without the direct call to the search that
    // ListaLiberacao makes.
    liberacao->Show();
    ASSERT_EQ(liberacao->MainTable.RecordCount(), 1);
    EXPECT_EQ(liberacao->MainTable.FieldByName("CODIGO_EMPRESA").AsInteger(), 1) << "the connection's company";
    EXPECT_EQ(liberacao->DBLookupComboBox1->Text(), "( 01) Frigorífico");
    driver.OnModal("F_LiberacaoPrecoDetalhe", [](Form& form) {
        auto& f = static_cast<TF_LiberacaoPrecoDetalhe&>(form);
        // The release is tied to order item 11, so from this list it opens with its panels
        // disabled and can be read but not changed.
        for (Panel* p : {f.Panel1, f.Panel2, f.Panel3})
            EXPECT_FALSE(p->Enabled) << p->Name();
        form.Close();
    });
    liberacao->B_Altera->Click();
}
