/*
 * Prints, releases, cancels and reopens freight bills through the list's buttons, then reads the
 * tables to see what became of them. The tests share one path: store bills with Frete, open the
 * list, select by bill number, queue the dialogs and messages, and click. The titles dialog runs
 * inside the print and release clicks, so its script has to be queued beforehand. The spooler's
 * command is replaced by one that writes to a temporary file, and whether that file exists tells
 * if anything was sent to the printer. One test needs no database and formats an observation from
 * a table in memory.
 */
#include "FretesCTRCFixture.h"

#include "billing/U_Fretes_CTRC_Titulo.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_Erro.h"
#include "platform/db/MemTable.h"
#include "platform/print/TextPage.h"

#include <filesystem>

using namespace platform::ui;
using namespace U_Fretes_CTRC;
using platform::text::Variant;

namespace {

// Printing goes to a file through the spooler's command.
class FretesCTRCImpressaoTest : public FretesCTRCTest {
protected:
    // The fixture's own SetUp goes first because db is used at the end. The spooler's settings are
    // shared by the whole process, so they are copied before being changed.
    void SetUp() override
    {
        FretesCTRCTest::SetUp();
        saida = std::filesystem::temp_directory_path() / "ctrc_impressao.prn";
        // The command appends, and the tests check whether the file exists, so one left by an
        // earlier run would count as printed.
        std::filesystem::remove(saida);
        salvo = platform::print::Spooler();
        // With sh -c, the argument after the script becomes $0. The path thus reaches the shell as
        // an argument of its own and needs no escaping inside the script, and cat copies what the
        // spooler sends to its input.
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat >> \"$0\"", saida.string()};
        // Charge kind 3 is the one the titles dialog is given below, and its description is what
        // the dialog's label must show.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 3}, {"DESCRICAO", "Boleto"}});
    }
    void TearDown() override
    {
        // Put back before the fixture is taken down, so that later tests in the same process do
        // not print to this file.
        platform::print::Spooler() = salvo;
        FretesCTRCTest::TearDown();
    }
    // Gives each bill's number followed by its situation, in order of number and separated by
    // commas, such as "41C,42I,43C".
    std::string Situacoes() { return Lista("SELECT NUMERO_CTRC || SITUACAO FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"); }

    std::filesystem::path saida;
    // A copy by value, since Spooler() hands out the shared settings that SetUp goes on to change.
    platform::print::SpoolerSettings salvo;
};

}

TEST(FretesCTRCObservacao, AnEmptyObservationWithAnInsurerPrintsOnlyTheInsuranceTextsInSlices)
{
    platform::db::MemTable t;
    for (const char* c : {"OBSERVACAO", "NUMERO_RNTRC", "SEGURADORA", "NUMERO_APOLICE", "AVERBACAO"})
        t.AddField(c, platform::db::DataType::String, 400);
    t.AddField("RESPONSAVEL_SEGURO", platform::db::DataType::Integer);
    t.CreateDataSet();
    t.Append();
    t.FieldByName("SEGURADORA").SetAsString("SEGUROS\r\nUNIDOS");
    // A policy number made of blanks counts as empty, so no text about the policy is printed.
    t.FieldByName("NUMERO_APOLICE").SetAsString("  ");
    t.FieldByName("RESPONSAVEL_SEGURO").SetAsInteger(4);
    t.Post();
    auto linhas = ObservacaoImpressa(t);
    // Seven lines come back although just two have text, so the caller can print a fixed block.
    ASSERT_EQ(linhas.size(), 7u);
    // Each line break is a blank of its own.
    EXPECT_EQ(linhas[0], "SEGURADORA SEGUROS  UNIDOS RESPONSAVEL SEGURO EMITENTE");
    // The full text has 58 characters and is cut every 54, whatever stands there: the cut falls
    // after EMITENTE, and the blank that follows it opens the second line.
    EXPECT_EQ(linhas[1], " CTE");
    // The responsible party is still 4 in the row. Its text depends on the insurer, so clearing
    // the insurer alone removes both, and the 60 letters split into 54 and 6.
    t.Edit();
    t.FieldByName("OBSERVACAO").SetAsString(std::string(60, 'A'));
    t.FieldByName("SEGURADORA").Clear();
    t.Post();
    linhas = ObservacaoImpressa(t);
    EXPECT_EQ(linhas[0], std::string(54, 'A'));
    EXPECT_EQ(linhas[1], std::string(6, 'A')) << "no insurer, no responsible text";
}

TEST_F(FretesCTRCImpressaoTest, PrintingAPendingBillPrintsItsFormAndMarksItPrinted)
{
    Frete(1, 41, "P", Variant(501));
    // These fields are filled so that the printed form has something in the matching places; the
    // whole page is then compared with a stored reference text, so a change in the layout or in
    // one of these values needs a new reference.
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET OBSERVACAO = 'CARGA REFRIGERADA', SEGURADORA = 'SEGUROS UNIDOS',"
                " RESPONSAVEL_SEGURO = 0, MARCA_VEICULO = 'VOLVO', PLACA = 'ABC1234', QTDE_VOLUMES = 30,"
                " ESPECIE = 'CAIXAS', PESO_FATURA = 12500, TOTAL_FATURA = 1001.5");
    auto& w = AbreLista();
    Seleciona({41});
    w.B_Print->click();
    ASSERT_EQ(w.RDprint1.Paginas().size(), 1u);
    ConfereReferencia("ctrc_frete_41.txt", platform::print::DumpPages(w.RDprint1.Paginas()));
    EXPECT_TRUE(std::filesystem::exists(saida)) << "sent to the printer";
    EXPECT_EQ(Situacoes(), "41I");
    EXPECT_EQ(Listados(), "") << "the list is read again and shows pending bills only";
}

TEST_F(FretesCTRCImpressaoTest, APreviewChangesNothingAndAnUnknownExportSaysSoAfterTheBillsAreGenerated)
{
    Frete(1, 41, "P");
    auto& w = AbreLista();
    Seleciona({41});
    // A preview goes through the same bill but must leave its situation at P, since nothing has
    // been issued.
    driver.ExpectPreview();
    w.B_Visualiza->click();
    EXPECT_EQ(Situacoes(), "41P");
    // Names a layout that does not exist, so that the run fails at the last step, when the form is
    // to be printed.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_CTRC = 'ImprimeCTRCInexistente'");
    Seleciona({41});
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não foi possível executar a impressão do(s) Conhecimento(s) de Transportes Rodoviário de Cargas!");
    w.B_Print->click();
    driver.Verify();
    EXPECT_EQ(Situacoes(), "41I") << "the note and titles are generated before the layout is looked up";
    // Nothing was sent to the spooler, yet the bill stays in situation I: the failure at the
    // layout does not undo the steps that came before it.
    EXPECT_FALSE(std::filesystem::exists(saida));
}

TEST_F(FretesCTRCImpressaoTest, CancellingTheTitlesDialogPrintsNothing)
{
    // With this setting on, printing first asks for the titles' data, which is what gives the user
    // the chance to cancel.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET GERAR_TITULO_FRETE_CTRC = 1");
    Frete(1, 41, "P");
    auto& w = AbreLista();
    Seleciona({41});
    driver.OnModal("F_Fretes_CTRC_Titulo", [](Form& f) { dynamic_cast<TF_Fretes_CTRC_Titulo&>(f).B_Cancela->click(); });
    driver.ExpectMessage(MsgDlgType::Information, "Processo Cancelado!\nO frete não será impresso.");
    w.B_Print->click();
    driver.Verify();
    // Cancelling comes before anything is generated, so the bill stays pending and can be printed
    // later.
    EXPECT_EQ(Situacoes(), "41P");
    EXPECT_FALSE(std::filesystem::exists(saida));
}

TEST_F(FretesCTRCImpressaoTest, AnOutsidePayerShowsOnlyTheReceivableAndGetsOnlyAReceivableTitle)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET GERAR_RECEBER_FRETE_TERCEIRO = 1");
    Frete(1, 41, "P");
    auto& w = AbreLista();
    Seleciona({41});
    driver.OnModal("F_Fretes_CTRC_Titulo", [](Form& f) {
        auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
        // Panel1 holds the payable side and Panel2 the receivable one; with a payer from outside,
        // the first has nothing to ask.
        EXPECT_FALSE(t.Panel1->Visible);
        EXPECT_TRUE(t.Panel2->Visible);
        // The charge kind is required for the receivable. Confirming without it closes the dialog,
        // reports the missing data and leaves the bill pending.
        t.Edit3->SetText("");
        t.B_OK->click();
    });
    driver.ExpectMessage(MsgDlgType::Error, "Dados para o Titulo a Receber não informados!\nO frete não será impresso.");
    w.B_Print->click();
    EXPECT_EQ(Situacoes(), "41P");
    // The second attempt starts again from the selection, with a new script for the new dialog.
    // Setting the text runs no lookup, so the leave is called to fill the label.
    Seleciona({41});
    driver.OnModal("F_Fretes_CTRC_Titulo", [](Form& f) {
        auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
        t.Edit3->SetText("3");
        t.EspecieCobrancaExit();
        EXPECT_EQ(t.lblEdit3->Caption, "Boleto");
        t.B_OK->click();
    });
    w.B_Print->click();
    driver.Verify();
    EXPECT_EQ(Situacoes(), "41I");
    // Exactly one title may come out of the two attempts, which shows that the refused one left
    // nothing behind.
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO || '/' || ID_ESPECIE_COBRANCA || '/' || VALOR FROM TALVO_FIN.TITULO_RECEBER"),
              "CTRC-1/3/1535");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA").AsInteger(), 0) << "no payable side";
}

TEST_F(FretesCTRCImpressaoTest, CancelAndBackToPendingActOnEverySelectedBill)
{
    Frete(1, 41, "I");
    Frete(2, 42, "I");
    Frete(3, 43, "I");
    auto& w = AbreLista();
    // Both boxes are needed: the bills start as printed, and once cancelled they have to stay in
    // the list to be selected again.
    w.cbImpressos->check();
    w.cbCancelados->check();
    Seleciona({41, 43});
    // The question is asked once for the whole selection, not once for each bill.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Realmente Cancelar o CTRC ???", mrYes);
    w.B_Cancela->click();
    EXPECT_EQ(Situacoes(), "41C,42I,43C");
    EXPECT_EQ(Lista("SELECT USUARIO_CANCELAMENTO FROM TALVO_PEC.FRETE_CTRC WHERE SITUACAO = 'C'"), "OPERADOR,OPERADOR");
    // One printed and one cancelled bill: both kinds go back to pending, and both are marked as
    // altered.
    Seleciona({42, 43});
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Voltar o Frete para a Situação Pendente ???", mrYes);
    w.B_Libera->click();
    driver.Verify();
    // Bill 41 was not selected and keeps its C. It was never marked as altered, so NVL turns an
    // empty mark into the 0 that is expected.
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC || SITUACAO || NVL(ALTERADO, 0) FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"),
              "41C0,42P1,43P1");
    // Without a selection the click stops at the message and does not get as far as the
    // confirmation.
    w.DBGrid1->ClearSelection();
    driver.ExpectMessage(MsgDlgType::Information, kSelecioneFretes);
    w.B_Libera->click();
    driver.Verify();
}

TEST_F(FretesCTRCImpressaoTest, TheReleaseForEmissionChecksGeneratesAndMarksEachSelectedBill)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2,"
                " GERAR_RECEBER_FRETE_TERCEIRO = 1");
    Frete(1, 41, "P");
    Frete(2, 42, "P");
    Frete(3, 43, "P");
    // Bills 1 and 2 get a carried note, numbered 101 and 102. Bill 3 is left without one, for the
    // refusal at the end.
    for (int frete : {1, 2})
        db.Insert("TALVO_PEC.FRETE_CTRC_NOTA", {{"ID_FRETE_CTRC_NOTA", frete}, {"ID_FRETE_CTRC", frete},
                                                 {"MODELO_NF", "55"}, {"NUMERO_DOCUMENTO", 100 + frete}});
    auto& w = AbreLista();
    Seleciona({41, 42});
    int dialogos = 0;
    auto titulo = [&dialogos](Form& f) {
        auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
        t.Edit3->SetText("3");
        t.B_OK->click();
        ++dialogos;
    };
    // One queued script serves one dialog, so the same lambda is queued twice, once for each
    // selected bill.
    driver.OnModal("F_Fretes_CTRC_Titulo", titulo);
    driver.OnModal("F_Fretes_CTRC_Titulo", titulo);
    w.b_liberar_emissao->click();
    EXPECT_EQ(dialogos, 2) << "the titles of each bill";
    // Releasing sets LIBERADO but leaves the situation at P, unlike printing, which moves it to I.
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC || ':' || LIBERADO || SITUACAO FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"),
              "41:1P,42:1P,43:0P");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER").AsInteger(), 2);
    // The check on carried notes comes before the titles: no dialog is queued for this bill, and
    // it stays unreleased.
    Seleciona({43});
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não é possível liberar o CTRC para emissão, pois não há notas transportadas cadastradas!");
    w.b_liberar_emissao->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT LIBERADO FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = 3").AsInteger(), 0);
}

// The payable account is sent as a number: an empty one stops the generation as a conversion error, and a
// bill generated before it in the same run stays generated.
TEST_F(FretesCTRCImpressaoTest, AnEmptyPayableAccountStopsTheReleaseAfterTheBillsBeforeIt)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET GERAR_TITULO_FRETE_CTRC = 1");
    Frete(1, 41, "P");
    Frete(2, 42, "P");
    for (int frete : {1, 2})
        db.Insert("TALVO_PEC.FRETE_CTRC_NOTA", {{"ID_FRETE_CTRC_NOTA", frete}, {"ID_FRETE_CTRC", frete},
                                                 {"MODELO_NF", "55"}, {"NUMERO_DOCUMENTO", 100 + frete}});
    auto& w = AbreLista();
    Seleciona({41, 42});
    // The accounts are queued in the order in which the bills are handled: 41 gets 4101 and 42 the
    // empty one. The pointer is captured by value and stays valid, since it points to a string
    // literal.
    for (const char* conta : {"4101", ""})
        driver.OnModal("F_Fretes_CTRC_Titulo", [conta](Form& f) {
            auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
            t.Edit3->SetText("3");
            t.Edit5->SetText(conta);
            t.B_OK->click();
        });
    std::string erro;
    // The conversion error ends up in the error window. The script collects its text and closes
    // it, as the click would otherwise not return.
    driver.OnModal("TF_Erro", [&erro](Form& janela) {
        for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines())
            erro += linha;
        janela.Close();
    });
    w.b_liberar_emissao->click();
    driver.Verify();
    EXPECT_NE(erro.find("'' não é um valor válido para a conta a pagar."), std::string::npos) << erro;
    // Bill 41 was finished before 42 failed and is not rolled back with it.
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC || ':' || LIBERADO FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"), "41:1,42:0");
}

TEST_F(FretesCTRCImpressaoTest, UnderTheUnifiedChartTheAccountFillsItsOnlyCostObjectAndAParentAccountIsRefused)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET GERAR_RECEBER_FRETE_TERCEIRO = 1");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 77}, {"DESCRICAO", "FRETES"}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 4100}, {"DESCRICAO", "RECEITAS"}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 4101}, {"DESCRICAO", "RECEITA DE FRETES"}});
    // The parent is stored before the account that refers to it. Ledger row 2 is account 4100, and
    // row 1 is 4101, its child, which takes cost objects.
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 2}, {"CODIGO_EMPRESA", 1}, {"CONTA", 4100}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 1}, {"CODIGO_EMPRESA", 1}, {"CONTA", 4101},
                                           {"POSSUI_CENTRO_CUSTO", 1}, {"CODIGO_CONTA_CONTABIL_PAI", 2}});
    // A single link, which is what lets the leave choose the cost object without asking.
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 1}, {"CODIGO_OBJETO_CUSTO", 77}});
    Frete(1, 41, "P");
    auto& w = AbreLista();
    Seleciona({41});
    driver.OnModal("F_Fretes_CTRC_Titulo", [this](Form& f) {
        auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
        EXPECT_EQ(t.lblContaReceber->Caption, "Conta Contábil");
        t.Edit4->SetText("4101");
        // The same handler serves the dialog's account edits, so it is told which edit was left
        // and which label to fill.
        t.ContaExit(t.Edit4, t.lblEdit4);
        EXPECT_EQ(t.Edit2->Text(), "77");
        EXPECT_EQ(t.lblEdit2->Caption, "FRETES");
        // With one possible cost object there is nothing to choose, so both the edit and its
        // search button are locked.
        EXPECT_TRUE(t.Edit2->ReadOnly);
        EXPECT_FALSE(t.SpeedButton1->Enabled);
        // Account 4100 exists but has a child account, and titles may be booked on leaf accounts
        // alone. The warning is all that happens; the leave neither clears the edit nor throws.
        t.Edit4->SetText("4100");
        driver.ExpectMessage(MsgDlgType::Warning, "Conta Contábil Desativada!!");
        t.ContaExit(t.Edit4, t.lblEdit4);
        EXPECT_EQ(t.Edit4->Text(), "4100") << "the warning keeps the value";
        t.Edit4->SetText("4101");
        driver.ExpectMessage(MsgDlgType::Information, "Processo Cancelado!\nO frete não será impresso.");
        t.B_Cancela->click();
    });
    w.B_Print->click();
    driver.Verify();
}

TEST_F(FretesCTRCImpressaoTest, UnderTheUnifiedChartTheSearchesOfferTheCompanysLeafAccountsAndTheAccountsCostObjects)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET GERAR_RECEBER_FRETE_TERCEIRO = 1");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}});
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"TIPO", "R"}});
    for (int objeto : {77, 78, 79})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "OBJETO " + std::to_string(objeto)}});
    // 4100 is a parent, 4101 a leaf of company 1 with two cost objects, 4102 a leaf of company 2
    const struct { int conta; int empresa; int pai; } contas[] = {{4100, 1, 0}, {4101, 1, 4100}, {4102, 2, 0}};
    // One number serves as the account, its description's key and its ledger row's key, so 4101
    // can be used in all the links below.
    for (const auto& c : contas) {
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", c.conta}, {"DESCRICAO", "CONTA " + std::to_string(c.conta)},
                                        {"CODIGO_GRUPO_EMPENHO", 1}});
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", c.conta}, {"CODIGO_EMPRESA", c.empresa},
                                               {"CONTA", c.conta}, {"POSSUI_CENTRO_CUSTO", 1}});
        // A pai of 0 means no parent, and the column is then left empty instead of being set to 0.
        // Account 4100 comes first in the list, so it is already stored when 4101 refers to it.
        if (c.pai)
            db->Execute("UPDATE TALVO_FIS.CONTA_CONTABIL SET CODIGO_CONTA_CONTABIL_PAI = :PAI WHERE CONTA = :CONTA",
                        {{"PAI", Variant(c.pai)}, {"CONTA", Variant(c.conta)}});
    }
    // Object 79 is linked to no account, so it tells the full list of cost objects from the one
    // narrowed by account.
    for (int objeto : {77, 78})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 4101}, {"CODIGO_OBJETO_CUSTO", objeto}});
    Frete(1, 41, "P");
    auto& w = AbreLista();
    Seleciona({41});
    // Opens a search by its button and returns one column of what it offers, each value followed
    // by a blank. The search is cancelled, so the dialog's edits are not filled by a choice. The
    // script writes to a local that hides the fixture's lista and lives until Click has returned.
    const auto listados = [this](SpeedButton* pesquisa, int coluna) {
        std::string lista;
        driver.OnModal("TF_PesquisaGlobal2", [&lista, coluna](Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                lista += p.Query.Fields()[coluna].AsString() + " ";
            p.B_Cancela->click();
        });
        pesquisa->Click();
        return lista;
    };
    driver.OnModal("F_Fretes_CTRC_Titulo", [&](Form& f) {
        auto& t = dynamic_cast<TF_Fretes_CTRC_Titulo&>(f);
        // Account 4100 is left out as a parent and 4102 as belonging to company 2.
        EXPECT_EQ(listados(t.SpeedButton3, 1), "4101 ") << "a leaf account of the company";
        // Without a receivable account the search first finds no account: the cost object goes and is locked.
        t.Edit4->SetText("");
        t.Edit2->SetText("79");
        // With no account there is nothing to narrow by, so all three objects are offered. The 79
        // typed before has been removed by then, although the search was cancelled.
        EXPECT_EQ(listados(t.SpeedButton1, 0), "77 78 79 ");
        EXPECT_EQ(t.Edit2->Text(), "");
        EXPECT_TRUE(t.Edit2->ReadOnly);
        t.Edit4->SetText("4101");
        EXPECT_EQ(listados(t.SpeedButton1, 0), "77 78 ") << "the cost objects of the receivable account";
        driver.ExpectMessage(MsgDlgType::Information, "Processo Cancelado!\nO frete não será impresso.");
        t.B_Cancela->click();
    });
    w.B_Print->click();
    driver.Verify();
}

TEST_F(FretesCTRCImpressaoTest, TheReleaseForAlterationReturnsBillsToPendingAndStopsAtAnAuthorisedCte)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_CTE = 1, IDENTIFICACAO_AMBIENTE_CTE = 2");
    Frete(1, 41, "I");
    Frete(2, 42, "I");
    Frete(3, 43, "I");
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET LIBERADO = 1");
    // Bill 42 stands in the middle of the selection, so the test can see what happens both before
    // and after the refusal.
    db->Execute("UPDATE TALVO_PEC.FRETE_CTRC SET SITUACAO_CTE = 'A' WHERE ID_FRETE_CTRC = 2");
    auto& w = AbreLista();
    w.cbImpressos->check();
    Seleciona({41, 42, 43});
    // The button that releases for emission serves for this too; with released bills selected, its
    // caption changes.
    EXPECT_EQ(w.b_liberar_emissao->Caption, kLiberarAlteracao);
    // The confirmation covers the whole selection; the error comes later, when the run reaches
    // bill 42.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Liberar o Frete para alteração ???", mrYes);
    driver.ExpectMessage(MsgDlgType::Error, "Não é possível Alterar o CTRC, pois o CTRC já está autorizado!");
    w.b_liberar_emissao->click();
    driver.Verify();
    // The digits after the situation are LIBERADO and ALTERADO: 41P01 is pending, no longer
    // released and marked as altered. Bill 43 is not authorised but keeps I10, because the run
    // ends at 42 and does not skip over it.
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC || SITUACAO || LIBERADO || NVL(ALTERADO, 0) FROM TALVO_PEC.FRETE_CTRC ORDER BY 1"),
              "41P01,42I10,43I10")
        << "bills before the authorised one are released, the rest stay";
}
