/*
 * Drives the entry-invoice list form, and the header form it opens, against a test database and
 * checks field values, control states and stored rows. Most tests insert rows first and then build
 * and show the list, whose dataset Q_Nota_Entrada is what both forms work on. The header form is
 * reached through the global F_Nota_Entrada_Detalhe_Novo and edits the list's dataset through its
 * MainTable. A ScriptedDriver must know the expected messages and modal handlers before the action
 * that raises them, and Verify closes the script afterwards. The later tests use the demo data set
 * instead of hand-made rows.
 */
#include "tests/purchasing/NotaEntradaFixture.h"
#include "tests/purchasing/FechaCabecalho.h"

#include "core/C_PesquisaGlobal5Report.h"
#include "core/U_TALVO.h"
#include "hostdb/HostDb.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;
using platform::text::Variant;

TEST_F(NotaEntradaTest, TheConfigurationSwitchedOffRefusesTheList)
{
    // The switch has to be off before the form is built. Verify runs before Show, so the refusal
    // message must already have come up while Lista() was creating the form.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET ATIVA_NOTA_ENTRADA_UNIFICADA = 0");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kTelaDesativada);
    auto lista = Lista();
    driver.Verify();
    EXPECT_FALSE(lista->vAtivaCadNotaEntrada);
    lista->Show();
    EXPECT_FALSE(lista->Visible) << "a refused list closes as it shows";
    // A refused list leaves no session row at all, unlike a list that opens, which writes a row
    // holding 1.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SUPRIMENTO_SESSAO"), "0");
}

TEST_F(NotaEntradaTest, ShowListsTheOpenStatesWithTheScreenCaptionsAndMarksTheConnection)
{
    // Keys are handed out in this order from 8101, so 8104 is the closed invoice, 8107 the
    // cancelled one and 8108 the denied one. Reordering the table changes which keys the expected
    // list below must hold.
    const std::pair<const char*, const char*> estados[] = {{"A", "ABERTA"},       {"D", "DIVERGÊNCIAS"},
                                                           {"V", "ADVERTÊNCIAS"}, {"F", "FECHADA"},
                                                           {"O", "AG. ANÁLISE"},  {"L", "ANALISADO"},
                                                           {"C", "CANCELADA"},    {"R", "DENEGADA"}};
    int chave = 8101;
    for (const auto& [letra, descricao] : estados)
        Nota(chave++, letra);
    // The state letter alone would list this as a divergence. The settlement date is what turns
    // its caption into FECHADA and still keeps it on the list, while the truly closed 8104 is left
    // out.
    Nota(8109, "D", {{"DATA_BAIXA_DIVERGENCIA", platform::text::Today()}});
    Nota(8110, "A", {{"DATA_ENTRADA", platform::text::Today() - 90}});
    // This row, not anything in the invoice itself, makes 8112 a customer return. The invoice is
    // open like 8101 and would otherwise be listed.
    db.Insert("TALVO_VEN.DEVOLUCAO_CLIENTE", {{"ID_DEVOLUCAO_CLIENTE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 8112}});
    Nota(8112, "A");
    {
        // The list lives only inside this block. Its destruction must set the session mark from 1
        // back to 0, which the check after the block reads; the row itself stays.
        auto lista = Lista();
        lista->Show();
        EXPECT_EQ(lista->cbAbertas->Caption, "* Abertas");
        EXPECT_EQ(lista->cbDivergentes->Caption, "* Divergentes");
        EXPECT_EQ(lista->cbAbertas->Font.Color, clGreen);
        EXPECT_EQ(lista->cbDivergentes->Font.Color, clRed);
        EXPECT_FALSE(lista->cbAgAnalise->Visible) << "no divergence console";
        EXPECT_EQ(lista->cbFechadas->Left, 897);
        // Open, divergent, warned, waiting and analysed; a settled divergence is listed as closed;
        // older than 60 days and customer returns stay out.
        EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"8101:ABERTA", "8102:DIVERGÊNCIAS", "8103:ADVERTÊNCIAS",
                                                              "8105:AG. ANÁLISE", "8106:ANALISADO", "8109:FECHADA"}));
        EXPECT_EQ(lista->CorSituacao("D"), clRed);
        EXPECT_EQ(lista->CorSituacao("X"), clBlack) << "a letter of no state";
        // The state's colour is the row's text, over the grid's background.
        auto& notas = lista->Q_Nota_Entrada;
        // Walks every listed row, so each state on show has its style compared with the colour
        // CorSituacao gives for that row's letter.
        for (notas.First(); !notas.Eof(); notas.Next()) {
            EXPECT_EQ(lista->view_NotasEntrada->StyleOf(notas),
                      RowStyle(lista->view_NotasEntrada->Color, lista->CorSituacao(notas.FieldByName("SITUACAO").AsString())));
        }
        EXPECT_EQ(Valor("SELECT NOTA_SUPRIMENTO FROM TALVO_MAT.NOTA_SUPRIMENTO_SESSAO"), "1");

        // Parameters are changed while the query is closed and take effect when it opens again.
        // The three flags set to S let in states that are hidden by default, and CHAVE then
        // narrows the result to 8110, which its age of 90 days had kept out before.
        auto& q = lista->Q_Nota_Entrada;
        q.Close();
        for (const char* todas : {"FECHADA", "CANCELADA", "DENEGADA"})
            q.ParamByName(todas).SetAsString("S");
        q.ParamByName("CHAVE").SetAsFloat(8110);
        q.Open();
        EXPECT_EQ(Listadas(*lista), std::vector<std::string>{"8110:ABERTA"}) << "one invoice, whatever its date";
        EXPECT_EQ(q.FieldByName("WP_CHAVE").AsString(), "8110");
    }
    EXPECT_EQ(Valor("SELECT NOTA_SUPRIMENTO FROM TALVO_MAT.NOTA_SUPRIMENTO_SESSAO"), "0");
}

TEST_F(NotaEntradaTest, ComputedColumnsFollowTheJoinedRows)
{
    // Entity 900 carries the Simples Nacional mark and is tied to the customers by the next
    // statement, which has no WHERE and so touches every customer row. Only the invoice with a
    // customer, 8202, is expected to show it, as ENQUADRAMENTO 2; the supplier's invoice 8201
    // gives 0.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 900}, {"TIPO_ENTIDADE", "J"}, {"SIMPLES_NACIONAL", 1}});
    db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET ID_ENTIDADE = 900");
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 3}, {"SEQUENCIAL_PEDIDO", 4455},
                                                    {"OPERACAO", "P"}});
    // Two events share the key K1. The later one, CO, must win, giving Sim/Confirmado; if the
    // first were taken, the MDE and ULTIMO_EVENTO checks would fail.
    db.Insert("TALVO_NFE.HISTORICO_MANIFESTO", {{"ID_HISTORICO_MANIFESTO", 1}, {"CHAVE_ACESSO", "K1"}, {"EVENTO", "CC"}});
    db.Insert("TALVO_NFE.HISTORICO_MANIFESTO", {{"ID_HISTORICO_MANIFESTO", 2}, {"CHAVE_ACESSO", "K1"}, {"EVENTO", "CO"}});
    db.Insert("TALVO_MAT.ENTRADA_TRANSFERENCIA", {{"ID_ENTRADA_TRANSFERENCIA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 8201}});
    // The integration stores the CT-e's key in CTE_CHAVE_ACESSO.
    db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 1}, {"SEQUENCIAL_ROMANEIO", 1}, {"CTE_CHAVE_ACESSO", "K1"}});
    // K1 is the value that joins this invoice to both manifest events and to the CT-e item. The
    // transfer row is joined by the invoice number 8201 instead.
    Nota(8201, "A", {{"CHAVE_ACESSO_NFE", "K1"}, {"IMPORTADA", 1}});
    // The supplier is set to null explicitly so that customer 77 fills the shared partner columns:
    // name, code and state all come from the customer for this row.
    Nota(8202, "A", {{"CODIGO_FORNECEDOR", Variant::Null()}, {"CODIGO_CLIENTE", 77},
                     {"SEQUENCIAL_CATEGORIA_ENTRADA", 11}, {"ID_BOLETIM_OCORRENCIA_DEV", 3}});
    auto lista = Lista();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8201)));
    EXPECT_EQ(q.FieldByName("NOME_CLIENTE_FORNECEDOR").AsString(), "Fazenda Boa Vista");
    EXPECT_EQ(q.FieldByName("UF_CLIENTE_FORNECEDOR").AsString(), "MT");
    EXPECT_EQ(q.FieldByName("TRANSFERENCIA").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("IMPORTADA_D").AsString(), "Sim");
    EXPECT_EQ(q.FieldByName("MDE").AsString(), "Sim/Confirmado") << "the last event counts";
    EXPECT_EQ(q.FieldByName("ULTIMO_EVENTO").AsString(), "Confirmação da Operação");
    EXPECT_EQ(q.FieldByName("DESC_SITUACAO").AsString(), "Aberta");
    EXPECT_EQ(q.FieldByName("ENQUADRAMENTO").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("FORMA_CALCULO_DIFAL").AsString(), "U");
    EXPECT_EQ(q.FieldByName("MULTICTE").AsString(), "Sim");
    // The reference is bound once and read again after the next Locate. The picture follows the
    // current record, so moving from 8201 to 8202 is enough to hide it, without opening the
    // header.
    const auto& importada = *F_Nota_Entrada_Detalhe_Novo->ImgNotaImportada;
    EXPECT_TRUE(importada.Visible) << "an imported invoice shows the header's picture";
    EXPECT_EQ(importada.Hint, "Nota Importada, válida no SEFAZ");
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8202)));
    EXPECT_FALSE(importada.Visible);
    EXPECT_EQ(q.FieldByName("NOME_CLIENTE_FORNECEDOR").AsString(), "Açougue Bom Corte");
    EXPECT_EQ(q.FieldByName("CODIGO_CLIENTE_FORNECEDOR").AsInteger(), 77);
    EXPECT_EQ(q.FieldByName("UF_CLIENTE_FORNECEDOR").AsString(), "SP");
    // The text is built from the linked report row: order 4455, and the letter P written out as
    // Parcial.
    EXPECT_EQ(q.FieldByName("DESC_BOLETIM").AsString(), "Pedido: 4455 - Parcial");
    EXPECT_EQ(q.FieldByName("ENQUADRAMENTO").AsInteger(), 2) << "a return from a Simples Nacional customer";
    EXPECT_EQ(q.FieldByName("MULTICTE").AsString(), "Não");
}

TEST_F(NotaEntradaTest, ANewInvoiceTakesTheDefaultsAndIsWrittenWithItsNullRules)
{
    auto lista = Lista();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    // The company is chosen before Append because the new record takes its defaults from it.
    // Company 2 gives the series A and the name Filial PY checked below.
    lista->SelecionaEmpresa(2);
    q.Append();
    EXPECT_EQ(q.FieldByName("SERIE").AsString(), "A") << "a company of country 598";
    EXPECT_EQ(q.FieldByName("SITUACAO").AsString(), "A");
    EXPECT_EQ(q.FieldByName("DESCRICAO_SITUACAO").AsString(), "ABERTA");
    EXPECT_EQ(q.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString(), "NE");
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "Filial PY");
    const std::string chave = q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString();
    // Zero stands for no supplier here and must reach the table as null, which the query below
    // makes visible as the word nulo.
    q.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(0);
    q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
    q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(12);
    q.FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
    // These two are cleared on purpose to show that a null is replaced on saving: DESCONTOS is
    // stored as 0 and CONFERIDA as N.
    q.FieldByName("DESCONTOS").Clear();
    q.FieldByName("CONFERIDA").Clear();
    q.Post();
    q.ApplyUpdates();
    // Reads the stored row rather than the dataset, hence the ApplyUpdates just before. ORIGEM M
    // and TIPO_FRETE C are never set by the test, so they come from the defaults of the new
    // record.
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(CODIGO_FORNECEDOR), 'nulo') || '|' || CODIGO_CLIENTE || '|' || CODIGO_EMPRESA || '|' ||"
                    " DESCONTOS || '|' || CONFERIDA || '|' || ORIGEM || '|' || TIPO_FRETE || '|' || SERIE"
                    " FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + chave),
              "nulo|77|2|0|N|M|C|A");
}

// A new invoice opens as a supplier's, with its category and company free whatever the last save locked; a saved
// one keeps both.
TEST_F(NotaEntradaTest, ASavedInvoiceKeepsItsCategoryAndCompanyAndANewOneOpensFree)
{
    auto lista = Lista();
    lista->Show();
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // Reads the four Enabled flags at the moment of the call, so the same lambda serves inside the
    // modal handler and after the save. The order is category edit, category button, company edit,
    // company button.
    const auto livres = [&cabecalho] {
        return std::vector<bool>{cabecalho.DBEdit28->Enabled, cabecalho.b_categoria->Enabled, cabecalho.DBEdit5->Enabled,
                                 cabecalho.b_empresa->Enabled};
    };
    const std::vector<bool> todos(4, true), nenhum(4, false);
    // Puts the shared header in the opposite state first: customer mode with category and company
    // locked. Without this the checks on a new invoice could pass just because the controls had
    // never been locked.
    cabecalho.HabilitaFornecedorOuCliente(1);
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit5, cabecalho.b_empresa, false);
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit28, cabecalho.b_categoria, false);
    ScriptedDriver driver;
    std::vector<bool> naNova;
    std::string parceiro;
    // The handler runs while the header is open, the only time its opening state can be seen. It
    // copies what it needs, then cancels the pending insert before closing, so no record from
    // B_NovoClick is left half edited.
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
        naNova = livres();
        // The partner edit serves both suppliers and customers; the field it is bound to tells
        // which mode the header opened in.
        parceiro = cabecalho.DBEdit1->DataLink.FieldName();
        cabecalho.MainTable->Cancel();
        f.Close();
    });
    lista->B_NovoClick(nullptr);
    driver.Verify();
    EXPECT_EQ(naNova, todos);
    EXPECT_EQ(parceiro, "CODIGO_FORNECEDOR");
    EXPECT_EQ(cabecalho.DBEdit5->Color, clWindow);

    auto& q = lista->Q_Nota_Entrada;
    // This half works on the dataset directly and opens no modal form, so the locking seen
    // afterwards comes from the dataset's own events.
    q.Append();
    q.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(0);
    q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
    q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(12);
    q.FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
    q.FieldByName("NOTA_ENTRADA").SetAsFloat(8501);
    q.FieldByName("SERIE").SetAsString("1");
    q.Post();
    // The controls are locked by Post, before ApplyUpdates has sent anything to the database.
    EXPECT_EQ(livres(), nenhum) << "after the save";
    EXPECT_EQ(cabecalho.DBEdit28->Color, clMenu);
    EXPECT_EQ(cabecalho.DBEdit5->Color, clMenu);
    q.ApplyUpdates();
}

// A stored invoice keeps its category and currency, and with them its number; it starts at its items, never at a
// field further on whose exit would change it.
TEST_F(NotaEntradaTest, AStoredInvoiceOpensWithItsCategoryAndCurrencyLockedAtItsItems)
{
    Nota(8601, "A");
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8601)));
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // Both lookups are freed beforehand, so that the locks found in the handler can only come from
    // opening the stored invoice.
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit28, cabecalho.b_categoria, true);
    cabecalho.HabilitaPesquisa(cabecalho.DBEdit31, cabecalho.b_moeda, true);
    ScriptedDriver driver;
    std::vector<bool> livres;
    std::vector<TColor> cores;
    std::string foco;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
        livres = {cabecalho.DBEdit28->Enabled, cabecalho.b_categoria->Enabled, cabecalho.DBEdit31->Enabled,
                  cabecalho.b_moeda->Enabled, cabecalho.DBEdit4->Enabled};
        cores = {cabecalho.DBEdit28->Color, cabecalho.DBEdit31->Color};
        // With no active control the name stays empty, so a missing focus shows up as a failed
        // comparison and not as a null dereference.
        foco = f.ActiveControl() ? f.ActiveControl()->Name() : "";
        cabecalho.MainTable->Cancel();
        f.Close();
    });
    lista->B_AlteraClick(lista->B_Altera);
    driver.Verify();
    // Only the third flag, DBEdit31, is true, while its button stays disabled. The next check
    // expects clMenu for both edits, so here an edit's colour does not tell whether it is enabled.
    EXPECT_EQ(livres, (std::vector<bool>{false, false, true, false, false}))
        << "the currency edit is free again while the invoice has no item or payable";
    EXPECT_EQ(cores, std::vector<TColor>(2, clMenu));
    EXPECT_EQ(foco, "TabSheetItens");
}

// The item buttons act only while enabled, whoever presses them.
TEST_F(NotaEntradaTest, DisabledItemButtonsOpenNoItem)
{
    Nota(8701, "A");
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_ITEM_ENTRADA", 8701}, {"SEQUENCIAL_NOTA_ENTRADA", 8701}});
    auto lista = Lista();
    lista->Show();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // The header is not opened through the list in this test, so its table is attached by hand and
    // the items are loaded explicitly. Both handlers would otherwise have no invoice to work on.
    cabecalho.MainTable = &lista->Q_Nota_Entrada;
    cabecalho.AbreItens();
    cabecalho.b_add_item->Enabled = false;
    cabecalho.b_modifica_item->Enabled = false;
    ScriptedDriver driver;
    ModoImportacaoXML = true;
    // The handlers are called directly, past the buttons, since a click on a disabled control
    // would not prove that the handler itself checks Enabled.
    cabecalho.b_add_itemClick(nullptr);
    cabecalho.b_modifica_itemClick(nullptr);
    // The flag is global, so its value is copied and the flag put back to false before any check.
    // If it is still true here, the modify handler returned without doing its work.
    const bool importacao = ModoImportacaoXML;
    ModoImportacaoXML = false;
    driver.Verify();
    // The text after << is printed only on failure. It names what went wrong, an add that saved
    // the header, and not what is expected; the next check reads the same way.
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), platform::db::DatasetState::Browse) << "the add saved the header";
    EXPECT_TRUE(importacao) << "the modify ran";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA"), "1");
}

TEST_F(NotaEntradaTest, AnEditKeepsTheKeyOfAnImportedOrSelfPrintedInvoice)
{
    // The three invoices differ in one point each: 8301 is plain, 8302 is imported and 8303 has
    // category 11, the self-printed case. Only the first may take a new key.
    Nota(8301, "A", {{"CHAVE_ACESSO_NFE", "ANTIGA1"}, {"ID_MODELO_DOCUMENTO_EFD", 1}});
    Nota(8302, "A", {{"CHAVE_ACESSO_NFE", "ANTIGA2"}, {"IMPORTADA", 1}, {"ID_MODELO_DOCUMENTO_EFD", 1}});
    Nota(8303, "A", {{"CHAVE_ACESSO_NFE", "ANTIGA3"}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 11}, {"ID_MODELO_DOCUMENTO_EFD", 1}});
    auto lista = Lista();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    // A key of the wrong length is a warning only while no header is showing.
    ScriptedDriver driver;
    // Each of the three posts warns once, whichever key ends up in the record: NOVA has 4
    // characters and the ANTIGA keys have 7, none of them 44.
    for (int i = 0; i < 3; ++i)
        driver.ExpectMessage(MsgDlgType::Warning, "Chave de Acesso deve possuir 44 dígitos\n");
    for (const int chave : {8301, 8302, 8303}) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(chave)));
        q.Edit();
        q.FieldByName("CHAVE_ACESSO_NFE").SetAsString("NOVA");
        // A cleared total is written as 0, which is the part after the slash in each expected
        // value.
        q.FieldByName("VALOR_TOTAL").Clear();
        q.Post();
    }
    q.ApplyUpdates();
    driver.Verify();
    const std::pair<int, const char*> esperadas[] = {{8301, "NOVA/0"}, {8302, "ANTIGA2/0"}, {8303, "ANTIGA3/0"}};
    for (const auto& [chave, esperada] : esperadas)
        EXPECT_EQ(Valor("SELECT CHAVE_ACESSO_NFE || '/' || VALOR_TOTAL FROM TALVO_MAT.NOTA_ENTRADA "
                        "WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(chave)),
                  esperada);
}

TEST_F(NotaEntradaTest, RefusesAnInvoiceForAllCompaniesAndDeletingOneWithPurchaseOrders)
{
    Nota(8401, "A");
    Nota(8402, "A");
    // Only 8401 gets a purchase order row, so 8402 serves as the counter-example whose deletion
    // must go through.
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 8401}});
    auto lista = Lista();
    lista->Show();
    ScriptedDriver driver;
    // Index 0 is the entry for all companies. An invoice needs one company, so Novo must stop with
    // a message and open no header.
    lista->SelecionaEmpresa(0);
    driver.ExpectMessage(MsgDlgType::Information, kEmpresaNaoSelecionada);
    lista->B_NovoClick(nullptr);
    EXPECT_EQ(lista->EmpresaCombo(), 1) << "back on the current company";
    EXPECT_EQ(lista->ActiveControl(), lista->Combo_Empresa);

    auto& q = lista->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8401)));
    driver.ExpectMessage(MsgDlgType::Error, kPossuiOrdemCompra);
    // The message comes first and then EAbort leaves Delete, so the row stays in the dataset and
    // the later ApplyUpdates has only 8402 to remove.
    EXPECT_THROW(q.Delete(), platform::db::EAbort);
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8402)));
    q.Delete();
    q.ApplyUpdates();
    driver.Verify();
    // Count and lowest key together prove that one row is left and that it is the refused one,
    // 8401.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ':' || MIN(SEQUENCIAL_NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA"), "1:8401");
}

TEST_F(NotaEntradaTest, TheSearchConditionComparesTheFieldsColumnWithItsOperator)
{
    struct Case {
        int campo;
        int operador;
        const char* texto;
        const char* sql;
        const char* valor;
    };
    // Operator 3 is equality and 6 is greater than; 0, 1 and 2 are LIKE with the percent sign on
    // both sides, at the end and at the start. Text is trimmed, so " 123 " becomes 123, and keys
    // and CNPJs lose their punctuation, so 50-2312.0001/99 becomes 502312000199. Blank text gives
    // no condition and an empty value.
    const Case cases[] = {
        {cpDocumento, 3, " 123 ", " AND N.NOTA_ENTRADA = :PESQUISA", "123"},
        {cpDocumento, 0, "12", " AND N.NOTA_ENTRADA LIKE :PESQUISA", "%12%"},
        {cpChaveAcesso, 3, "50-2312.0001/99", " AND N.CHAVE_ACESSO_NFE = :PESQUISA", "502312000199"},
        {cpCNPJEmitente, 1, "12.345.678/0001-95", " AND NVL(F.CGC,C.CGC) LIKE :PESQUISA", "12345678000195%"},
        {cpNomeEmitente, 2, "LTDA", " AND DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) LIKE :PESQUISA", "%LTDA"},
        {cpCodigoEmitente, 6, "500", " AND DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) > :PESQUISA",
         "500"},
        {cpDocumento, 3, "   ", "", ""}};
    for (const Case& c : cases) {
        const CondicaoPesquisa condicao = MontaCondicao(c.campo, c.operador, c.texto);
        EXPECT_EQ(condicao.sql, c.sql) << c.texto;
        EXPECT_EQ(condicao.valor.AsString(), c.valor) << c.texto;
    }
    // The comparison of the value as text above would pass for a string too, so its type is
    // checked separately.
    EXPECT_TRUE(MontaCondicao(cpDocumento, 3, "123").valor.IsNumeric()) << "a number for a numeric comparison";
    EXPECT_FALSE(ConteudoValido(cpDocumento, "12A"));
    EXPECT_FALSE(ConteudoValido(cpCodigoEmitente, "X"));
    EXPECT_TRUE(ConteudoValido(cpNomeEmitente, "X"));
}

TEST_F(NotaEntradaTest, TheLocateFiltersByCompanyStatesAndPeriodAndAKeySearchTakesThemAll)
{
    // Each invoice is kept off the first list for its own reason, except 8501: 8502 is closed and
    // 400 days old, and 8503 belongs to company 2.
    Nota(8501, "A", {{"CHAVE_ACESSO_NFE", "50231212345678000195550010000085011000085011"}});
    Nota(8502, "F", {{"CHAVE_ACESSO_NFE", "50231212345678000195550010000085021000085021"},
                     {"DATA_ENTRADA", platform::text::Today() - 400}});
    Nota(8503, "A", {{"CODIGO_EMPRESA", 2}});
    auto lista = Lista();
    lista->Show();
    EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"8501:ABERTA"})) << "the current company on show";

    lista->SelecionaEmpresa(0);
    // The close-up handler is called by hand after the choice, as a user closing the combo would
    // trigger it; it is what reloads the list.
    lista->Combo_EmpresaCloseUp(lista->Combo_Empresa);
    EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"8501:ABERTA", "8503:ABERTA"})) << "<Todas>";

    // The boxes of the open states are all cleared and cbFechadas is not ticked until later, so
    // 8502 can only be found if a key search ignores the state boxes.
    for (CheckBox* caixa : {lista->cbAbertas, lista->cbDivergentes, lista->cbAdvertencias, lista->cbAgAnalise,
                            lista->cbAnalisado})
        caixa->SetChecked(false);
    lista->ComboCampo->select_item(cpChaveAcesso);
    // The key is typed in eleven groups of four. Without the blanks it is the 44 digits stored for
    // 8502, so the search has to strip them before comparing.
    lista->Word_Search->set_text("5023 1212 3456 7800 0195 5500 1000 0085 0210 0008 5021");
    EXPECT_FALSE(lista->DataInicialEd->Enabled) << "a key search ignores the period";
    lista->btnLocaliza->Click();
    EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"8502:FECHADA"})) << "closed and a year old";

    // Emptying the search text ends the key search and brings the period back into force at once,
    // without pressing Localiza.
    lista->Word_Search->set_text("");
    EXPECT_TRUE(lista->DataInicialEd->Enabled);
    lista->cbFechadas->SetChecked(true);
    // 500 days back takes in 8502, which is 400 days old. 8501 and 8503 are in the period as well
    // and stay out only because the box for open invoices is clear.
    lista->DataInicialEd->SetDate(platform::text::Today() - 500);
    lista->btnLocaliza->Click();
    EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"8502:FECHADA"})) << "only the ticked state";
}

TEST_F(NotaEntradaTest, ANonNumericDocumentIsRefusedAndTheFieldChoiceSetsTheOperator)
{
    Nota(8601, "A");
    auto lista = Lista();
    lista->Show();
    EXPECT_EQ(lista->ComboCampo->Text(), "Documento");
    EXPECT_FALSE(lista->btnPesquisaEmitente->Visible);
    // Choosing a field also resets the operator: a name is searched by content and a code by
    // equality. The emitter button appears only with the code field, whose edit is also given its
    // own width.
    lista->ComboCampo->select_item(cpNomeEmitente);
    EXPECT_EQ(lista->ComboOperador->Text(), "Contendo");
    lista->ComboCampo->select_item(cpCodigoEmitente);
    EXPECT_EQ(lista->ComboOperador->Text(), "=");
    EXPECT_TRUE(lista->btnPesquisaEmitente->Visible);
    EXPECT_EQ(lista->Word_Search->Width, 50);
    lista->Word_Search->set_text("500");
    // Setting the text does not name the supplier by itself; the exit handler looks the code up,
    // so the test calls it directly. It also clears the caption when the text is empty.
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbEmitente->Caption, "Fazenda Boa Vista");
    // The emitter search writes the chosen supplier's code and names it.
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Frigorífico Serra"}});
    lista->Word_Search->set_text("");
    lista->Word_SearchExit(lista->Word_Search);
    EXPECT_EQ(lista->lbEmitente->Caption, "");
    {
        // This driver has its own block, so the search dialog's script is finished before the
        // second driver below is set up.
        ScriptedDriver pesquisa;
        pesquisa.OnModal("F_PesquisaGlobal5Report", [&](Form&) {
            auto& f = *F_PesquisaGlobal5Report;
            // Both suppliers are offered: 500, which was found above, and the 501 just inserted.
            // The lower-case text then picks Fazenda Boa Vista, and Return takes it and ends the
            // dialog.
            EXPECT_EQ(f.Query.RecordCount(), 2);
            f.Word_Search->set_text("boa vista");
            f.Word_Search->key_down(VK_RETURN);
        });
        lista->btnPesquisaEmitente->Click();
        pesquisa.Verify();
    }
    EXPECT_EQ(lista->Word_Search->Text(), "500");
    EXPECT_EQ(lista->lbEmitente->Caption, "Fazenda Boa Vista");

    lista->ComboCampo->select_item(cpDocumento);
    EXPECT_EQ(lista->lbEmitente->Caption, "") << "a new field clears the emitter";
    lista->Word_Search->set_text("12A");
    ScriptedDriver driver;
    // The message is the fixed text followed by the caption of the chosen field in quotes, so it
    // changes with ComboCampo.
    driver.ExpectMessage(MsgDlgType::Information, std::string(kConteudoInvalido) + "\"Documento\".");
    lista->btnLocaliza->Click();
    driver.Verify();
    EXPECT_FALSE(lista->Q_Nota_Entrada.Active()) << "the list is closed first and not reopened";
    EXPECT_EQ(lista->ActiveControl(), lista->Word_Search);
}

TEST_F(NotaEntradaTest, TheToolbarTabsAndEDocFollowTheActiveTab)
{
    // The parameters must exist before the list is built and shown: they turn on the CT-e tab and
    // set utiliza_nfe.
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ATIVAR_INTEGRACAO_MULTI_CTE", 1}, {"UTILIZA_NFE", 1}});
    Nota(8701, "A");
    Nota(8702, "A", {{"ID_NOTA_FISCAL", 99001}, {"DATA_ENTRADA", platform::text::Today()}});
    auto lista = Lista();
    lista->Show();
    EXPECT_TRUE(lista->tsMultiCte->TabVisible);
    EXPECT_EQ(lista->utiliza_nfe, 1);
    std::vector<std::string> ordem;
    // The controls are copied and sorted by Left because the test is about the order on the
    // screen, which need not be the order in which the toolbar holds them.
    std::vector<Control*> botoes(lista->ToolBar1->Controls().begin(), lista->ToolBar1->Controls().end());
    std::sort(botoes.begin(), botoes.end(), [](Control* a, Control* b) { return a->Left < b->Left; });
    // Hidden controls and those no wider than 4 are passed over, so only the real buttons give
    // their captions.
    for (Control* c : botoes)
        if (c->Visible && c->Width > 4)
            ordem.push_back(c->Caption);
    EXPECT_EQ(ordem, (std::vector<std::string>{"&Novo", "&Altera", "&Exclui", "&Localiza", "&Filtro", "&Sair", "e&Doc"}));
    EXPECT_TRUE(lista->btnIgnorarImportacao->Visible);
    EXPECT_FALSE(lista->btnDesfazerIgnorarImportacao->Visible);

    ScriptedDriver driver;
    int aberturas = 0;
    // The handler counts how often the header opens. A double click that is ignored leaves the
    // counter at 0, and the one after the tab change brings it to 1.
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& f) {
        ++aberturas;
        FechaCabecalho(driver, f);
    });
    lista->pgPrincipal->select_page(lista->tsImportacaoXML);
    for (SpeedButton* b : {lista->B_Novo, lista->B_Altera, lista->B_Exclui, lista->B_Filtro, lista->BtneDoc})
        EXPECT_FALSE(b->Enabled) << b->Name();
    // The handler is called while B_Altera is disabled by the import tab, to show that it checks
    // the button and not just the grid's own state.
    lista->view_NotasEntradaDblClick(lista->view_NotasEntrada);
    EXPECT_EQ(aberturas, 0) << "a double click acts only as an enabled Altera";
    lista->pgPrincipal->select_page(lista->tsNotasEntrada);
    EXPECT_TRUE(lista->BtneDoc->Enabled);
    lista->view_NotasEntradaDblClick(lista->view_NotasEntrada);
    EXPECT_EQ(aberturas, 1);

    auto& q = lista->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    // 8701 has no ID_NOTA_FISCAL, so the button stops at this message. 8702 has one, 99001, and
    // gets as far as the console, which then gives its own warning.
    driver.ExpectMessage(MsgDlgType::Information, kSemNFe);
    lista->BtneDoc->Click();
    // The console of an invoice whose NF-e is not the firm's own says so; the list comes back.
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8702)));
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
    lista->eDoc1->Click();
    driver.Verify();
    // The dataset has to be open again after the console, with both invoices still listed.
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(Listadas(*lista).size(), 2u);
}

namespace {

// Loads the demo data on top of the bare CoreTest, without the hand-made rows of the other
// fixture. The base SetUp comes first because it prepares the session that the load and the
// company choice use.
class DemoNotaEntradaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db.Session().SetCompany(Variant(1));
    }
};

}

TEST_F(DemoNotaEntradaTest, TheListShowsTheDemosInvoicesInTheirStates)
{
    // The form is created directly and held by an owning handle, so it is destroyed when the test
    // ends.
    const Owned<TF_Nota_Entrada_Novo> lista(Create<TF_Nota_Entrada_Novo>(nullptr));
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    q.Close();
    // Closed, cancelled and denied invoices are hidden by default. Without these flags the Locate
    // calls for 63004, 63007 and 63008 would find no row.
    for (const char* todas : {"FECHADA", "CANCELADA", "DENEGADA"})
        q.ParamByName(todas).SetAsString("S");
    q.Open();
    const std::pair<int, const char*> esperadas[] = {
        {63001, "ABERTA"},      {63002, "DIVERGÊNCIAS"}, {63003, "ADVERTÊNCIAS"}, {63004, "FECHADA"},
        {63005, "AG. ANÁLISE"}, {63006, "ANALISADO"},    {63007, "CANCELADA"},    {63008, "DENEGADA"},
        {63009, "FECHADA"}};
    for (const auto& [chave, descricao] : esperadas) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(chave))) << chave;
        EXPECT_EQ(q.FieldByName("DESCRICAO_SITUACAO").AsString(), descricao) << chave;
    }
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(63008)));
    EXPECT_EQ(q.FieldByName("NOME_CLIENTE_FORNECEDOR").AsString(), "Mercado Bom Preço Ltda");
}

TEST_F(DemoNotaEntradaTest, TheDemosInvoicesSaveThroughTheRulesAndTheInactiveSupplierIsRefused)
{
    const Owned<TF_Nota_Entrada_Novo> lista(Create<TF_Nota_Entrada_Novo>(nullptr));
    // The test creates the form itself, so it also sets the global, before any save rule or header
    // handler that may look for the list there runs.
    F_Nota_Entrada_Novo = lista.get();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(63003)));
    EXPECT_EQ(q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString(), "01") << "the category's model";
    q.Edit();
    q.FieldByName("OBSERVACOES").SetAsString("conferida");
    q.Post();
    q.Append();
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, Variant>>{
             {"CODIGO_FORNECEDOR", 63005}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 63001}, {"CODIGO_MODELO_DOCUMENTO", "01"},
             {"NOTA_ENTRADA", 777}, {"SERIE", "1"}, {"VALOR_TOTAL", 10}})
        q.FieldByName(campo).SetValue(valor);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Fornecedor inexistente ou inativo!");
    // The refused Post leaves the record in insert mode with its values intact. That is why only
    // the supplier is replaced below and the same record is posted again.
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    q.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(63004);
    q.Post();
    q.ApplyUpdates();
    // One row for supplier 63004 proves that the corrected record was stored, and stored once.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA WHERE CODIGO_FORNECEDOR = 63004"})
                  .AsInteger(),
              1);
}

TEST_F(DemoNotaEntradaTest, TheDemosFreightCategoryBringsItsModelSpeciesAndFormattedSeries)
{
    const Owned<TF_Nota_Entrada_Novo> lista(Create<TF_Nota_Entrada_Novo>(nullptr));
    F_Nota_Entrada_Novo = lista.get();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    q.Append();
    // Assigning a field does not fire the edit's exit event, so the header is given the table and
    // its handler is called by hand. The handler then fills the model, species, series and freight
    // flag from category 63002.
    F_Nota_Entrada_Detalhe_Novo->MainTable = &q;
    q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(63002);
    F_Nota_Entrada_Detalhe_Novo->DBEdit28Exit(nullptr);
    EXPECT_EQ(q.FieldByName("NOME_CATEGORIA").AsString(), "Conhecimento de frete");
    EXPECT_EQ(q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString(), "57");
    EXPECT_EQ(q.FieldByName("ESPECIE").AsString(), "CTe");
    EXPECT_EQ(q.FieldByName("SERIE").AsString(), "001");
    EXPECT_EQ(q.FieldByName("EH_FRETE").AsString(), "1");
}

// Declared here with C linkage so that the name matches the host's entry point at link time.
extern "C" void NotasEntrada();

TEST_F(DemoNotaEntradaTest, TheHostsButtonShowsTheListAndReleasesIt)
{
    ScriptedDriver driver;
    std::string legenda;
    bool listada = false;
    driver.OnModal("F_Nota_Entrada_Novo", [&](Form& form) {
        // The cast is to a reference, so a different form under this name would throw instead of
        // giving a null pointer.
        auto& lista = dynamic_cast<TF_Nota_Entrada_Novo&>(form);
        legenda = lista.Caption;
        listada = lista.Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(63001));
        lista.Close();
    });
    // Returns only after the handler has closed the list, since the form is shown modally. Text
    // and flag were copied out because the form may be gone by the time they are checked.
    NotasEntrada();
    driver.Verify();
    EXPECT_EQ(legenda, "Notas Entrada");
    EXPECT_TRUE(listada);
    // The form is released through the message queue, not inside the call, so the pending messages
    // must run before the global is expected to be empty.
    App().ProcessMessages();
    EXPECT_FALSE(F_Nota_Entrada_Novo) << "released";
}
