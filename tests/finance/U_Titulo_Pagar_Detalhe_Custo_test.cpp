/*
 * Checks how the value of a payable title is distributed over cost rows, each pairing a commitment
 * with a cost object. The tests open title 40, worth 300, and add rows through Linha, through the
 * cost dialog, from an invoice or from an apportionment table. A refusal shows a message and
 * raises EAbort, so the expected messages are given to a ScriptedDriver before the action and
 * confirmed with Verify after it. Results are read both from the form's dataset and labels and,
 * through Texto, from the table itself.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_GerarParcelasContasPagar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Commitment 11 is linked to objects 21 and 22, 12 only to 23, and 13 only to 21. The user holds
// 21 and 22 but not 23, and 13 sits in the income group. So only 11 with 21 or 22 passes every
// check; each other pair breaks a particular rule, and changing a link here changes which message
// a test gets.
class CustoPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // Only the date part is kept. The invoice tests use it as entry date, ten days after the
        // cost date they set with TRUNC(SYSDATE) - 10.
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ALTERA_TITULO_PAGAR", 1}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}});
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"DESCRICAO", "Despesas"}, {"TIPO", "D"}});
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 2}, {"DESCRICAO", "Receitas"}, {"TIPO", "R"}});
        for (const auto& [empenho, grupo] : {std::pair{11, 1}, {12, 1}, {13, 2}})
            db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", empenho}, {"DESCRICAO", "Empenho " + std::to_string(empenho)},
                                            {"CODIGO_GRUPO_EMPENHO", grupo}});
        for (int objeto : {21, 22, 23})
            db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "Objeto " + std::to_string(objeto)}});
        for (int objeto : {21, 22})
            db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"CODIGO_FUNCIONARIO", 1}});
        for (const auto& [empenho, objeto] : {std::pair{11, 21}, {11, 22}, {13, 21}, {12, 23}})
            db.Insert("TALVO_GER.EMPENHO_CONTA", {{"CODIGO_EMPENHO", empenho}, {"CODIGO_EMPRESA", 1}, {"CODIGO_OBJETO_CUSTO", objeto}});
        // There is no WHERE clause, so the distribution is mandatory whatever species title 40
        // carries.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 1");
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 40}, {"CODIGO_FORNECEDOR", 501}, {"VALOR", 300}});
        titulo_pagar_testing::Completa(db, 40);
    }
    void TearDown() override
    {
        titulo.reset();
        CoreTest::TearDown();
    }

    // A cost row posted and applied as the cost dialog's "&Grava" does.
    void Linha(const Variant& empenho, const Variant& objeto, double valor)
    {
        auto& q = titulo->Q_Custo_Titulo_Pagar;
        q.Insert();
        q.FieldByName("CODIGO_EMPENHO").SetValue(empenho);
        q.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto);
        q.FieldByName("VALOR").SetAsFloat(valor);
        // A refused row would stay in insert state and disturb the next use of the dataset, so it
        // is cancelled first. The exception is then passed on, because the callers check for it.
        try {
            q.Post();
        } catch (...) {
            q.Cancel();
            throw;
        }
        // Post alone leaves the row in the dataset's cache. ApplyUpdates writes it to the table,
        // where Texto and the sum checks find it, and CommitUpdates clears the pending change so
        // that it is not written twice.
        q.ApplyUpdates();
        q.CommitUpdates();
    }
    // Reads the database and not the form's dataset, so rows still in the cache do not count. The
    // value comes back as text, hence comparisons with "0" or "1".
    std::string Texto(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }

    platform::text::DateTime hoje{};
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

// The proposal is the title's value less the rows already there: 300 at first, then 300 - 120 =
// 180. Each Insert is cancelled after reading, so the proposals themselves never become rows.
TEST_F(CustoPagarTest, ANewRowProposesWhatIsLeftToDistribute)
{
    titulo.Abre(40);
    auto& q = titulo->Q_Custo_Titulo_Pagar;
    q.Insert();
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 300) << "the first row takes the whole value";
    q.Cancel();
    Linha(Variant(11.0), Variant(21.0), 120);
    q.Insert();
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 180);
    q.Cancel();
    EXPECT_EQ(titulo->lblADistribuir->Caption, "A Distribuir: 180,00");
    // After a reopen both descriptions carry their code in front. The dialog's own lookups fill
    // the object's description without it, as in "Objeto 22".
    titulo->ReabreCusto();
    EXPECT_EQ(q.FieldByName("DESCRICAO_EMPENHO").AsString(), "(11) Empenho 11");
    EXPECT_EQ(q.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "(21) Objeto 21");
}

TEST_F(CustoPagarTest, ARowNeedsACommitmentAndObjectOfTheUserAndAnExpenseGroup)
{
    titulo.Abre(40);
    struct Caso {
        Variant empenho, objeto;
        MsgDlgType tipo;
        const char* mensagem;
    };
    // The cases follow the fixture's links. 12 is reachable only through object 23, which the user
    // lacks, so the commitment fails first. 11 is allowed, so with 23 the object fails. With no
    // object, the pair itself fails. 13 with 21 is linked and permitted, and fails only because
    // its group is of type R.
    const Caso casos[] = {
        {Variant(12.0), Variant(23.0), MsgDlgType::Warning, "Empenho Inexistente ou não permitido para o usuário!"},
        {Variant(11.0), Variant(23.0), MsgDlgType::Warning, "Objeto Custo Inexistente ou não permitido para o usuário!"},
        {Variant(11.0), Variant::Null(), MsgDlgType::Warning,
         "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {Variant(13.0), Variant(21.0), MsgDlgType::Error,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
    };
    for (const Caso& c : casos) {
        // A new driver for each case ties the message to the pair that caused it.
        ScriptedDriver driver;
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(Linha(c.empenho, c.objeto, 10), platform::db::EAbort) << c.mensagem;
        driver.Verify();
    }
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TALVO_FIN.CUSTO_TITULO_PAGAR"), "0");
    // The pair 12 and 23 was refused for its commitment above. Under METODO_C it gets past that
    // check and stops at the object, with a different wording.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Objeto Custo não cadastrado ou não permitido para o usuário!");
    EXPECT_THROW(Linha(Variant(12.0), Variant(23.0), 10), platform::db::EAbort)
        << "METODO_C skips the user's permissions, not the object's";
    driver.Verify();
}

// The rows add up to 299.99 against 300.00, so a single missing cent is enough for a refusal.
TEST_F(CustoPagarTest, TheDistributionMustAddUpToTheTitleValueToTheCent)
{
    auto& d = titulo.Abre(40);
    Linha(Variant(11.0), Variant(21.0), 100);
    Linha(Variant(11.0), Variant(22.0), 199.99);
    // Any value other than zero will do: the failed check must set the field back to 0.
    d.GerarParcelas->v_new_sequencial = 77;
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "O total do rateio custo ( 299,99 ) não confere com o \nvalor do título ( 300,00 ) !");
    EXPECT_THROW(d.Verifica_Rateio(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(d.GerarParcelas->v_new_sequencial, 0);
    // The row is changed straight in the table and the form is not reopened by the test, so the
    // check passes only if it works from the stored rows: 100 + 200 = 300.
    db->Execute("UPDATE TALVO_FIN.CUSTO_TITULO_PAGAR SET VALOR = 200 WHERE CODIGO_OBJETO_CUSTO = 22");
    EXPECT_NO_THROW(d.Verifica_Rateio());
}

TEST_F(CustoPagarTest, ClosingAsksToSaveBeforeTheDistributionIsCheckedAndStaysOpenWhenItDoesNotAddUp)
{
    auto& d = titulo.Abre(40);
    Linha(Variant(11.0), Variant(21.0), 100);
    Linha(Variant(11.0), Variant(22.0), 199.99);
    // This leaves the title with an unsaved change, which makes Close ask whether to save.
    d.Lista.Q_TituloPagar.FieldByName("OBSERVACAO").SetAsString("conferir rateio");
    ScriptedDriver driver;
    // Answering no to saving does not skip the distribution check. The second message still comes
    // and the form stays open.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.ExpectMessage(MsgDlgType::Error, "O total do rateio custo ( 299,99 ) não confere com o \nvalor do título ( 300,00 ) !");
    d.Close();
    driver.Verify();
    EXPECT_TRUE(d.Visible);
}

// With a limit of 30, emission plus 31 days is refused and plus 30 is accepted, so the limit
// itself is allowed. The same 31 days pass while the title has no cost row.
TEST_F(CustoPagarTest, ATitleWithCostRowsFallsDueWithinTheFutureDueDays)
{
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 30");
    auto& d = titulo.Abre(40);
    auto& q = *d.MainTable;
    const auto emissao = q.FieldByName("DATA_EMISSAO").AsDateTime();
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(emissao + 31);
    EXPECT_NO_THROW(q.Post()) << "no cost row yet";
    Linha(Variant(11.0), Variant(21.0), 300);
    q.Edit();
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(emissao + 31);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, "Data vencimento maior que 30 dias!");
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    // The refused Post leaves the record in edit state, so the date can be corrected and posted
    // without another Edit.
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(emissao + 30);
    EXPECT_NO_THROW(q.Post());
    q.Edit();
    // The parameter changes while the form is open and the next Post already follows it. Zero
    // switches the limit off, so even 400 days pass.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 0");
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(emissao + 400);
    EXPECT_NO_THROW(q.Post()) << "no limit set";
}

TEST_F(CustoPagarTest, UnderTheUnifiedChartTheAccountDecidesTheCostObject)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    // Under this setting the row's CODIGO_EMPENHO holds the account's CONTA (11 or 12), not its
    // key (711 or 712). Account 11 has a cost centre and one linked object, 23; account 12 has
    // none.
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 711}, {"CODIGO_EMPRESA", 1}, {"CONTA", 11},
                                           {"POSSUI_CENTRO_CUSTO", 1}, {"DESCRICAO", "Embalagens"}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 712}, {"CODIGO_EMPRESA", 1}, {"CONTA", 12},
                                           {"POSSUI_CENTRO_CUSTO", 0}, {"DESCRICAO", "Fretes"}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 711}, {"CODIGO_OBJETO_CUSTO", 23}});
    auto& d = titulo.Abre(40);
    // The dialog has its own flag besides the CONFIG_TALVO column. The test sets it directly and
    // calls the dialog's method without showing the dialog.
    d.F_Custo->plano_contas_unificado = 1;
    auto& q = d.Q_Custo_Titulo_Pagar;
    q.Insert();
    q.FieldByName("CODIGO_EMPENHO").SetAsFloat(11);
    d.F_Custo->verifica_conta_contabil(Variant(11.0));
    EXPECT_EQ(q.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 23) << "the account's only object";
    EXPECT_EQ(q.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Objeto 23");
    EXPECT_FALSE(d.F_Custo->b_objeto->Enabled);
    q.Cancel();
    // Object 23 is not among the user's objects, yet the row is accepted here because the account
    // is linked to it.
    Linha(Variant(11.0), Variant(23.0), 100);
    // Object 21 is given on purpose: account 12 has no cost centre, so the row must be stored with
    // a null object, which NVL below turns into 'sem'.
    Linha(Variant(12.0), Variant(21.0), 50);
    EXPECT_EQ(Texto("SELECT NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), 'sem') FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE CODIGO_EMPENHO = 12"),
              "sem")
        << "an account without cost centre clears the object";

    // With objects 22 and 23 both linked there is no longer a single object to fill in. Once the
    // user's objects are deleted as well, the account is refused even though 22 is linked to it.
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 711}, {"CODIGO_OBJETO_CUSTO", 22}});
    db->Execute("DELETE FROM TALVO_GER.OBJETO_CUSTO_FUNCIONARIO");
    q.Insert();
    q.FieldByName("CODIGO_EMPENHO").SetAsFloat(11);
    d.F_Custo->verifica_conta_contabil(Variant(11.0));
    q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsFloat(22);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Conta Contábil Inexistente ou não permitida para o usuário!");
    EXPECT_THROW(q.Post(), platform::db::EAbort) << "two linked objects, none of the user's";
    driver.Verify();
    // The refused Post leaves the row in insert state, so its origin can still be changed.
    // ReadOnly is put to a known false first, so the check shows that the call did not touch it.
    q.FieldByName("ORIGEM").SetAsString("A");
    d.F_Custo->DBEdit2->ReadOnly = false;
    d.F_Custo->verifica_conta_contabil(Variant(11.0));
    EXPECT_FALSE(d.F_Custo->DBEdit2->ReadOnly) << "cost centres leave a row of origin A as it was";
    q.Cancel();
}

TEST_F(CustoPagarTest, LeavingTheValueForTheDistributionMovesOnToTheFineEvenWithoutAnInvoice)
{
    auto& d = titulo.Abre(40);
    // The page is made active first, since a control on a hidden page cannot take the focus.
    d.PageControl1->SetActivePage(d.TabSheet1);
    d.DBEdit7->SetFocus();
    d.GeraCustoTituloPagar();
    EXPECT_EQ(d.ActiveControl(), d.dbMultaPerc);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TALVO_FIN.CUSTO_TITULO_PAGAR"), "0") << "no invoice, no rows drawn";
}

// The invoice of 300 is split 200 and 100. The title is worth 150, half of it, so its rows must be
// 100 and 50. They are listed by ascending value, hence "50 100".
TEST_F(CustoPagarTest, AnInvoiceTitleAfterTheCostDateKeepsItsCommitmentsAndRows)
{
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 50}, {"CODIGO_EMPRESA", 1}, {"ORIGEM", "M"},
                                         {"DATA_ENTRADA", Variant(hoje)}, {"VALOR_TOTAL", 300}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 50},
                                               {"CODIGO_EMPENHO", 11}, {"CODIGO_OBJETO_CUSTO", 21}, {"VALOR", 200}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 50},
                                               {"CODIGO_EMPENHO", 11}, {"CODIGO_OBJETO_CUSTO", 22}, {"VALOR", 100}});
    // The cost date lies ten days before the invoice's entry date, which puts the invoice under
    // the newer rule. Both updates come before Abre, so the form loads the title with its invoice.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 10");
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 50, VALOR = 150");
    auto& d = titulo.Abre(40);
    d.GeraCustoTituloPagar();
    EXPECT_EQ(Texto("SELECT LISTAGG(VALOR, ' ') WITHIN GROUP (ORDER BY VALOR) FROM TALVO_FIN.CUSTO_TITULO_PAGAR"), "50 100")
        << "the invoice's rows in proportion to the title";
    auto& q = d.Q_Custo_Titulo_Pagar;
    q.First();
    q.Edit();
    q.FieldByName("VALOR").SetAsFloat(60);
    EXPECT_NO_THROW(q.Post()) << "a new amount passes";
    // The amount of 60 was only posted to the cache; dropping it brings back the generated rows
    // for the refusals below.
    q.CancelUpdates();
    const char* recusa = "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de "
                         "Entrada, é necessário ajustar a Distribuição Financeira da Nota!";
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    // The same text is expected twice, once for the changed object and once for the deletion.
    driver.ExpectMessage(MsgDlgType::Error, recusa);
    q.First();
    q.Edit();
    // Swaps 21 and 22 so that the value really changes whichever row comes first. Both objects are
    // the user's and linked to 11, so only the invoice origin can cause the refusal.
    q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsFloat(q.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger() == 21 ? 22 : 21);
    EXPECT_THROW(q.Post(), platform::db::EAbort) << "a new cost object";
    q.Cancel();
    EXPECT_THROW(q.Delete(), platform::db::EAbort);
    driver.Verify();
}

// The mask has four decimals, so 300 - 120.5 is shown as 179,5000. Only the mask is used; the
// symbol US$ does not appear in the captions.
TEST_F(CustoPagarTest, TheTotalsTakeTheTitlesCurrencyMask)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 66}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}, {"MASCARA", ",0.0000"}});
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_INDICE = 66");
    auto& d = titulo.Abre(40);
    EXPECT_EQ(d.lblADistribuir->Caption, "A Distribuir: 300,0000") << "no row: the title's value";
    Linha(Variant(11.0), Variant(21.0), 120.5);
    // One call refreshes the totals on the title's form and the label in the cost dialog.
    d.ReabreTotalCusto();
    EXPECT_EQ(d.lblDistribuido->Caption, "Distribuído: 120,5000");
    EXPECT_EQ(d.lblADistribuir->Caption, "A Distribuir: 179,5000");
    EXPECT_EQ(d.F_Custo->lblADistribuir->Caption, "A Distribuir: 179,5000");
}

TEST_F(CustoPagarTest, OnlyTheDistributionTabRegeneratesAnInvoiceTitlesRows)
{
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 50}, {"CODIGO_EMPRESA", 1}, {"ORIGEM", "M"},
                                         {"DATA_ENTRADA", Variant(hoje)}, {"VALOR_TOTAL", 300}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 50},
                                               {"CODIGO_EMPENHO", 11}, {"CODIGO_OBJETO_CUSTO", 21}, {"VALOR", 300}});
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 10");
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 50, VALOR = 150");
    auto& d = titulo.Abre(40);
    // Counts the stored rows anew at each call, so the same lambda serves before and after the
    // distribution tab is opened.
    const auto linhas = [&] { return Texto("SELECT COUNT(*) FROM TALVO_FIN.CUSTO_TITULO_PAGAR"); };
    for (TabSheet* aba : {d.TabSheet5, d.tabAnexos, d.TabSheet1})
        d.PageControl1->select_page(aba);
    EXPECT_EQ(linhas(), "0") << "other tabs leave the distribution alone";
    d.PageControl1->select_page(d.TabSheet2);
    EXPECT_EQ(linhas(), "1");
}

// The argument tells the action: 0 adds, 1 changes and 2 deletes. The deletion right is tested
// alone; the right to alter matters here together with approval control and an approved title.
TEST_F(CustoPagarTest, TheUsersRightsGovernAddingChangingAndDeleting)
{
    auto& d = titulo.Abre(40);
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, "Usuário não possui permissão para excluir a Distribuição Financeira !");
        EXPECT_THROW(d.PermiteAlterarDistribuicao(2), platform::db::EAbort);
        driver.Verify();
    }
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 0");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    // The status is set on the list's current record and not in the table, and the check takes it
    // from there. The same holds for ORIGEM below.
    titulo.lista->Q_TituloPagar.FieldByName("SITUACAO_APROVACAO").SetAsString("A");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, "Usuário não possui permissão para adicionar a Distribuição Financeira "
                                                      "de Títulos Aprovados ou Vistados !");
        EXPECT_THROW(d.PermiteAlterarDistribuicao(0), platform::db::EAbort);
        driver.Verify();
    }
    // The title is still approved and the user still lacks the right, so origin P alone opens the
    // distribution.
    titulo.lista->Q_TituloPagar.FieldByName("ORIGEM").SetAsString("P");
    EXPECT_TRUE(d.PermiteAlterarDistribuicao(1)) << "a forecast stays open to change";
}

// 33.3333% of 300 is 99.9999 and 66.6667% is 200.0001. Rounded to cents they give 100 and 200,
// which add up to the title's value, so Verifica_Rateio passes.
TEST_F(CustoPagarTest, AnApportionmentTableSplitsTheValueByItsPercentages)
{
    db.Insert("TALVO_GER.TABELA_RATEIO", {{"ID_TABELA_RATEIO", 5}, {"DESCRICAO", "Rateio fábrica"}});
    db.Insert("TALVO_GER.TABELA_RATEIO_ITEM", {{"ID_TABELA_RATEIO_ITEM", 1}, {"ID_TABELA_RATEIO", 5}, {"CODIGO_EMPENHO", 11},
                                               {"CODIGO_OBJETO_CUSTO", 21}, {"PERCENTUAL", 33.3333}});
    db.Insert("TALVO_GER.TABELA_RATEIO_ITEM", {{"ID_TABELA_RATEIO_ITEM", 2}, {"ID_TABELA_RATEIO", 5}, {"CODIGO_EMPENHO", 11},
                                               {"CODIGO_OBJETO_CUSTO", 22}, {"PERCENTUAL", 66.6667}});
    auto& d = titulo.Abre(40);
    d.Edit2->SetText("5");
    // Leaving the field looks up the typed code and puts the table's description in the label; the
    // question asked by the button names the same table.
    d.Edit2Exit(d.Edit2);
    EXPECT_EQ(d.Label44->Caption, "Rateio fábrica");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir a Distribuição Financeira com base na Tabela Rateio fábrica?",
                         mrYes);
    d.SpeedButton5Click(d.SpeedButton5);
    driver.Verify();
    EXPECT_EQ(Texto("SELECT LISTAGG(VALOR, ' ') WITHIN GROUP (ORDER BY VALOR) FROM TALVO_FIN.CUSTO_TITULO_PAGAR"), "100 200");
    EXPECT_EQ(d.Q_Custo_Titulo_Pagar.RecordCount(), 2);
    EXPECT_NO_THROW(d.Verifica_Rateio());
}

TEST_F(CustoPagarTest, TheDialogChecksTypedCodesAndSavesTheRow)
{
    auto& d = titulo.Abre(40);
    d.PageControl1->SetActivePage(d.TabSheet2);
    ScriptedDriver driver;
    // The three messages match the three refusals inside the dialog in this order: saving an empty
    // row, commitment 12, then object 23.
    driver.ExpectMessage(MsgDlgType::Information, U_Titulo_Pagar_Detalhe_Custo::kEmpenhoVazio);
    driver.ExpectMessage(MsgDlgType::Warning, "Este empenho pode não estar cadastrado ou então não permitido para o usuário, "
                                              "pode não estar ativo ou não ser um empenho financeiro! Verifique no cadastro "
                                              "de empenho!");
    driver.ExpectMessage(MsgDlgType::Warning, "Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                              "usuário, pode não estar ativo ou não pertencer a este empenho! Verifique no "
                                              "cadastro de empenho!");
    // The lambda plays the user while the dialog is open, so it has to be registered before the
    // click that shows it. Setting a field from code does not leave its control, so the exit
    // handlers are called by hand.
    driver.OnModal("F_Titulo_Pagar_Detalhe_Custo", [&](Form& form) {
        auto& c = dynamic_cast<TF_Titulo_Pagar_Detalhe_Custo&>(form);
        auto& linha = d.Q_Custo_Titulo_Pagar;
        EXPECT_EQ(c.Label3->Caption, "Empenho");
        EXPECT_EQ(c.lblADistribuir->Caption, "A Distribuir: 300,00");
        EXPECT_THROW(c.B_GravaClick(c.B_Grava), platform::db::EAbort);
        linha.FieldByName("CODIGO_EMPENHO").SetAsFloat(12);
        EXPECT_THROW(c.DBEdit3Exit(c.DBEdit3), platform::db::EAbort) << "no cost object of the user";
        linha.FieldByName("CODIGO_EMPENHO").SetAsFloat(11);
        c.DBEdit3Exit(c.DBEdit3);
        EXPECT_EQ(linha.FieldByName("DESCRICAO_EMPENHO").AsString(), "(11) Empenho 11");
        linha.FieldByName("CODIGO_OBJETO_CUSTO").SetAsFloat(23);
        EXPECT_THROW(c.DBEdit2Exit(c.DBEdit2), platform::db::EAbort);
        linha.FieldByName("CODIGO_OBJETO_CUSTO").SetAsFloat(22);
        c.DBEdit2Exit(c.DBEdit2);
        EXPECT_EQ(linha.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Objeto 22");
        c.B_GravaClick(c.B_Grava);
    });
    // Opens the dialog and so runs the steps above. The 300 stored below was never typed: it is
    // the amount proposed for the first row.
    d.b_adicionaClick(d.b_adiciona);
    driver.Verify();
    EXPECT_EQ(Texto("SELECT CODIGO_EMPENHO || '/' || CODIGO_OBJETO_CUSTO || '/' || VALOR FROM TALVO_FIN.CUSTO_TITULO_PAGAR"),
              "11/22/300");
    EXPECT_EQ(d.lblDistribuido->Caption, "Distribuído: 300,00");
}

TEST_F(CustoPagarTest, ThePopUpEntriesActAsTheButtonsAndDeletingTheLastRowWarnsOfTheWholeValue)
{
    auto& d = titulo.Abre(40);
    titulo.lista->utiliza_devolucao = 1;
    Linha(Variant(11.0), Variant(21.0), 120);
    d.ReabreCusto();
    ASSERT_EQ(d.DBGrid_Custo->Popup, d.PopupMenu2);
    d.Exclui1->Enabled = false;
    d.Exclui1->Click();
    EXPECT_FALSE(d.Q_Custo_Titulo_Pagar.IsEmpty()) << "a disabled entry does nothing";
    d.Exclui1->Enabled = true;
    ScriptedDriver driver;
    // The only row, of 120, is deleted, so the amount left is the full 300 and not 180. This text
    // shows the number without the two decimals used in the labels.
    driver.ExpectMessage(MsgDlgType::Warning, "Atenção! Faltam 300 a serem distribuídos na apuração dos custos!!!");
    d.Exclui1->Click();
    driver.Verify();
    EXPECT_TRUE(d.Q_Custo_Titulo_Pagar.IsEmpty());
}
