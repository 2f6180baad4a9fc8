/*
 * Tests the header form of an entry invoice: what its tabs generate, show and lock, depending on
 * the category, the configuration and the invoice's state. The fixture stores an invoice, finds it
 * in the list form and hands the list's query to the header as its MainTable, so both forms work
 * on one dataset. The tests then change flags directly in the database and call the form's own
 * handlers, such as the tab change or the exit of the category field. Results are read from the
 * controls or, for generated rows, from the tables.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo_Historico.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Frete.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"

#include <functional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Some SQL texts below spell this number out as 930, so both have to change together.
constexpr int kNotaAbas = 930;

// Holds the list form for each test, and the helpers that open the header on an invoice and switch
// its tabs.
class AbasCabecalhoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // Company 1 gets a bare parameter row in three tables; the other columns are left unset.
        // Materials 501 and 502 and warehouse 7 are there for the item rows that the tests insert
        // or have generated.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        for (const int material : {501, 502})
            db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", material}, {"NOME", "Material " + std::to_string(material)}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 7}, {"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The list form goes first, while everything the base fixture set up still stands.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Stores invoice 930 with state A, finds it through the list's search and shows the header on
    // it in edit state. Extra adds or replaces columns of the stored row. AntesDeMostrar gets the
    // list's query once it stands on the invoice but before the header sees it. Calling this twice
    // in one test needs the earlier invoice deleted first, as the number is fixed.
    void Abre(std::map<std::string, Variant> Extra = {}, const std::function<void(Query&)>& AntesDeMostrar = {})
    {
        Nota(kNotaAbas, "A", Extra);
        lista = Lista();
        lista->Show();
        lista->btnLocalizaClick(nullptr);
        // A failed fatal assertion leaves only this helper, not the test that called it, so later
        // failures in the same test may just follow from this one.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaAbas)));
        if (AntesDeMostrar)
            AntesDeMostrar(lista->Q_Nota_Entrada);
        // The header needs its dataset before it is shown, and the dataset is put in edit first,
        // so the form opens on an invoice that can be changed.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().Show();
    }
    // The tab change handler is called by hand after the page is set, so the work that hangs on
    // it, such as generating items or costs, runs at this point of the test. Showing the same tab
    // again runs it again.
    void MostraAba(TabSheet* Aba)
    {
        Cabecalho().PageControl1->SetActivePage(Aba);
        Cabecalho().PageControl1Change(Cabecalho().PageControl1);
    }
    // Dereferences the form's global pointer, so the header has to exist; each test calls Lista()
    // first, directly or through Abre.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    // The rows of a query, their columns joined by Separador, the rows by blanks.
    std::string Linhas(const std::string& Sql, const std::string& Separador)
    {
        // A query of its own reads the stored rows, apart from whatever the form's datasets have
        // loaded.
        platform::db::Query q(nullptr, "", "Data_Base");
        q.SQL().Add(Sql);
        std::string texto;
        for (q.Open(); !q.Eof(); q.Next()) {
            std::string linha;
            // Two item rows of four columns read as "501:10:5:50 502:3:10:30". Decimals come with
            // a comma, as in 69,23.
            for (int i = 0; i < q.Fields().Count(); ++i)
                linha += (i == 0 ? "" : Separador) + q.Fields()[i].AsString();
            texto += (texto.empty() ? "" : " ") + linha;
        }
        // A query without rows gives an empty text, which the tests compare with "" to show that
        // nothing was generated.
        return texto;
    }
    // Tests that loop reset this at the end of each pass, so the next pass starts with new forms.
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// Order 2026/31 of two items, 10 of 12 left to deliver of the first; the invoice delivers it.
TEST_F(AbasCabecalhoTest, TheItemsTabGeneratesTheDeliveredOrdersItemsOnceAndOnlyWhenConfigured)
{
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 31}});
    // The stored total of 60 is for all 12 units. The generated item must carry the 10 still open,
    // so its total is 10 x 5 = 50 and not 60.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 31},
                                        {"CODIGO_MATERIAL", 501}, {"QUANTIDADE", 12}, {"QUANTIDADE_RECEBIDA", 2},
                                        {"APROVADO", 1}, {"VALOR_UNITARIO", 5}, {"VALOR_TOTAL", 60}});
    // No received quantity is given here, so the whole 3 count as open and the total is 3 x 10 =
    // 30.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 2}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 31},
                                        {"CODIGO_MATERIAL", 502}, {"QUANTIDADE", 3}, {"APROVADO", 1},
                                        {"VALOR_UNITARIO", 10}, {"VALOR_TOTAL", 30}});
    const auto itens = [&] {
        return Linhas("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL FROM TALVO_MAT.ITEM_ENTRADA"
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = 930 ORDER BY CODIGO_MATERIAL",
                      ":");
    };
    // The first pass runs before the flag is set: the delivered order is there, but the items tab
    // must leave the invoice empty.
    Abre();
    MostraAba(Cabecalho().TabSheetItens);
    EXPECT_EQ(itens(), "") << "without GERAR_ITEM_ENTRADA nothing is generated";
    EXPECT_EQ(Cabecalho().Q_VerificaNotasReferenciadas.FieldByName("referenciada").AsInteger(), 0);

    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET GERAR_ITEM_ENTRADA = 1");
    // The header is closed and shown again after the flag changes, so the second pass starts as a
    // user's fresh opening would. Closing leaves the query in the list form, which has to be put
    // back in edit.
    Cabecalho().Close();
    lista->Q_Nota_Entrada.Edit();
    Cabecalho().Show();
    MostraAba(Cabecalho().TabSheetItens);
    EXPECT_EQ(itens(), "501:10:5:50 502:3:10:30");
    EXPECT_EQ(Cabecalho().Q_Item_Entrada.RecordCount(), 2) << "the grid shows the generated items";
    // A second visit to the tab finds the two items and must not double them.
    MostraAba(Cabecalho().TabSheetItens);
    EXPECT_EQ(itens(), "501:10:5:50 502:3:10:30") << "an invoice with items gets none again";
    EXPECT_EQ(Cabecalho().Q_VerificaNotasReferenciadas.FieldByName("referenciada").AsInteger(), 0)
        << "items alone relate no invoice";
    // The related document is stored behind the form's back; the next tab change has to run the
    // check again and bring the count from 0 to 1.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                                    {"TIPO", "E"}, {"NOTA_ENTRADA_RELACIONADA", 931}});
    MostraAba(Cabecalho().Financeiro->TabSheetCusto);
    EXPECT_EQ(Cabecalho().Q_VerificaNotasReferenciadas.FieldByName("referenciada").AsInteger(), 1);
}

// The items grid shows the remittance note only while the category points the invoice's items at one.
TEST_F(AbasCabecalhoTest, TheItemsGridShowsTheRemittanceNoteOnlyForACategoryThatAsksForIt)
{
    // Without a WHERE the flag is set for each category, so the test does not depend on which one
    // the invoice has.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1");
    Abre();
    MostraAba(Cabecalho().TabSheetItens);
    EXPECT_TRUE(Coluna(*Cabecalho().view_ItensEntrada, "NOTA_REMESSA").Visible);
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 0");
    // The column is decided again on a new opening, so the header is closed and shown anew after
    // the flag is turned off.
    Cabecalho().Close();
    lista->Q_Nota_Entrada.Edit();
    Cabecalho().Show();
    MostraAba(Cabecalho().TabSheetItens);
    EXPECT_FALSE(Coluna(*Cabecalho().view_ItensEntrada, "NOTA_REMESSA").Visible);
}

// A freight invoice of 100 relates two invoices distributed 600/400 and 300 over commitments 1 and 2; a typed row stays.
TEST_F(AbasCabecalhoTest, TheFinancialTabGeneratesTheFreightCostsOnlyWhileTheDistributionIsInForce)
{
    // Only category 10 becomes freight. The related invoices below are given category 12, so they
    // do not count as freight invoices themselves.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    for (const int nota : {931, 932})
        db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"CODIGO_EMPRESA", 1},
                                             {"SEQUENCIAL_CATEGORIA_ENTRADA", 12}, {"SITUACAO", "F"}});
    // Commitment 1 gets 600 + 300 = 900 and commitment 2 gets 400, out of 1300. The freight of 100
    // is split in that proportion: 100 x 900 / 1300 = 69,23 and 100 x 400 / 1300 = 30,77, which
    // together make 100 again.
    const struct {
        int id, nota, empenho;
        double valor;
    } custos[] = {{101, 931, 1, 600}, {102, 931, 2, 400}, {103, 932, 1, 300}};
    for (const auto& c : custos)
        db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", c.id}, {"SEQUENCIAL_NOTA_ENTRADA", c.nota},
                                                   {"CODIGO_EMPENHO", c.empenho}, {"VALOR", c.valor}, {"ORIGEM", "M"}});
    for (const int nota : {931, 932})
        db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", nota}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                                        {"TIPO", "E"}, {"NOTA_ENTRADA_RELACIONADA", nota}});
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE)");
    // The typed row has no commitment, so NVL shows it as 0. Sorting by ORIGEM in descending order
    // puts typed rows (M) before generated ones (A).
    const auto distribuicao = [&] {
        return Linhas("SELECT NVL(CODIGO_EMPENHO, 0), VALOR, ORIGEM FROM TALVO_MAT.NOTA_ENTRADA_CUSTO"
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = 930 ORDER BY ORIGEM DESC, CODIGO_EMPENHO",
                      ":");
    };
    Abre();
    // This typed row of 5 has to come through each generation below untouched, since only rows of
    // origin A are the form's to replace.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_CUSTO", {{"ID_NOTA_ENTRADA_CUSTO", 100}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                               {"VALOR", 5}, {"ORIGEM", "M"}});
    MostraAba(Cabecalho().Financeiro->TabSheetCusto);
    EXPECT_EQ(distribuicao(), "0:5:M") << "entered yesterday, before the distribution's start";

    // Moving the start back one day puts yesterday's invoice inside the period, and the same tab
    // change that did nothing before now generates the rows.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 1");
    MostraAba(Cabecalho().Financeiro->TabSheetCusto);
    EXPECT_EQ(distribuicao(), "0:5:M 1:69,23:A 2:30,77:A");
    // One typed and two generated rows: the grid must load after the generation, or it would still
    // show only the typed one.
    EXPECT_EQ(Cabecalho().Financeiro->Distribuicao->Q_DistribuicaoCusto.RecordCount(), 3)
        << "the grid is reopened after the generation";
    MostraAba(Cabecalho().Financeiro->TabSheetCusto);
    EXPECT_EQ(distribuicao(), "0:5:M 1:69,23:A 2:30,77:A") << "generated again, not added";

    // The generated rows are deleted by hand as well, so the single row left shows that the tab
    // makes no new ones once the category is not freight.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE ORIGEM = 'A'");
    MostraAba(Cabecalho().Financeiro->TabSheetCusto);
    EXPECT_EQ(distribuicao(), "0:5:M") << "only a freight invoice follows the invoices it relates";
}

// The identifying fields lock with the first item or payable and unlock when both lists are empty again.
TEST_F(AbasCabecalhoTest, TheIdentifyingFieldsLockWhileTheInvoiceHasAnItemOrAPayable)
{
    Abre();
    auto& c = Cabecalho();
    // Gives one letter for each field, e for enabled and - for locked, in the order of the list,
    // then R or W for whether each of the two dates is read-only. The first letter is DBEdit4, the
    // invoice number.
    const auto travados = [&] {
        std::string estado;
        for (DBEdit* campo : {c.DBEdit4, c.DBEdit25, c.DBEdit30, c.DBEdit1, c.DBEdtCNPJPessoa, c.DBEdit31,
                              c.DBEdit2, c.DBEdit3, c.DBDateEdit1, c.dbDataEmissao})
            estado += campo->Enabled ? "e" : "-";
        return estado + (c.DBDateEdit1->ReadOnly ? "R" : "W") + (c.dbDataEmissao->ReadOnly ? "R" : "W");
    };
    // The number's lock depends on the category field DBEdit28 too, so the test sets that field's
    // state itself before looking at the effect of items and payables.
    c.DBEdit28->Enabled = true;
    MostraAba(c.TabSheetItens);
    EXPECT_EQ(travados(), "eeeeeeeeeeWW");
    c.DBEdit28->Enabled = false;
    c.habilitaDesabilitaCampos();
    EXPECT_EQ(travados(), "-eeeeeeeeeWW") << "only the number follows the category field";
    // The category field is enabled again, so the locked number below can only come from the
    // payable.
    c.DBEdit28->Enabled = true;

    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 1}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                         {"VALOR", 100}, {"CODIGO_INDICE", 1}});
    // The payable was stored directly in the table, so the form's list of payables is opened again
    // before the tab change judges whether it is empty.
    c.Financeiro->AbreTitulos();
    MostraAba(c.TabSheetItens);
    EXPECT_EQ(travados(), "----------RR") << "a new invoice's number too";
    // The payable goes and an item comes, to show that either one is enough to lock the fields.
    // Reopening the payables makes sure that the old one no longer counts.
    db.Session().Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR");
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                         {"CODIGO_MATERIAL", 501}, {"CODIGO_ALMOXARIFADO", 7}, {"VALOR_TOTAL", 1}});
    c.Financeiro->AbreTitulos();
    MostraAba(c.TabSheetItens);
    EXPECT_EQ(travados(), "----------RR");
}

// Under the cost system a new invoice opens with its distribution shown and its payables locked; without it the
// distribution is hidden.
TEST_F(AbasCabecalhoTest, ANewInvoiceUnderTheCostSystemOpensWithItsPayablesLocked)
{
    for (const bool custo : {true, false}) {
        SCOPED_TRACE(custo);
        // A start 30 days back puts a new invoice under the cost system; NULL means that there is
        // no cost system at all.
        db.Session().Execute(custo ? "UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 30"
                                   : "UPDATE TALVO.CONFIG_TALVO SET DATA_SISTEMA_CUSTO_NE = NULL");
        lista = Lista();
        lista->Show();
        auto& f = *Cabecalho().Financeiro;
        ScriptedDriver driver;
        std::string estado;
        // The header opens modally from the list's new button, so its state is read inside the
        // handler. The five digits stand for the distribution group, the payables grid and three
        // ways to add or delete a payable.
        driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& form) {
            for (const bool ligado : {f.Distribuicao->GrCusto->Visible, f.view_Titulo_Pagar->Enabled,
                                      f.b_add_vencimento->Enabled, f.Adiciona2->Enabled, f.b_exclui_vencimento->Enabled})
                estado += ligado ? "1" : "0";
            // The new invoice is cancelled before the form closes, so no half-filled record is
            // left pending in the dataset.
            Cabecalho().MainTable->Cancel();
            form.Close();
        });
        lista->B_NovoClick(nullptr);
        driver.Verify();
        // With the cost system all five digits count: 11000 means distribution shown, payables
        // listed, and nothing to add or delete. Without it only the first digit is compared. If
        // the handler had not run, the text would be empty and both comparisons would fail.
        EXPECT_EQ(estado.substr(0, custo ? 5 : 1), custo ? "11000" : "0");
        lista.reset();
    }
}

// The tax group is captioned IVA for a company of country 5860.
TEST_F(AbasCabecalhoTest, TheTaxGroupOfACompanyOfCountry5860IsIva)
{
    // The second caption includes its leading and trailing blanks, and the comparison is exact.
    for (const auto& [pais, legenda] : {std::pair{5860, "IVA"}, std::pair{1058, " ICMS/IPI/PIS/COFINS/ISS "}}) {
        SCOPED_TRACE(pais);
        // Abre stores invoice 930 anew in each pass, so the one from the pass before has to go
        // first. The loops over states and partners below do the same.
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = :P", {{"P", Variant(pais)}});
        Abre();
        EXPECT_EQ(Cabecalho().Tributacao->GrIcmsIpi->Caption, legenda);
        lista.reset();
    }
}

// Shown, an invoice offers the clearance only for its warnings.
TEST_F(AbasCabecalhoTest, TheShownInvoiceOffersTheClearanceOnlyWithWarnings)
{
    // Only state V enables the button and its menu item; D and A stand for invoices where both
    // must stay off.
    for (const auto& [situacao, baixa] : {std::pair{"D", false}, std::pair{"V", true}, std::pair{"A", false}}) {
        SCOPED_TRACE(situacao);
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        // The state goes in through Extra, because Abre by itself stores state A.
        Abre({{"SITUACAO", Variant(situacao)}});
        EXPECT_EQ(Cabecalho().Divergencias->b_baixar->Enabled, baixa);
        EXPECT_EQ(Cabecalho().Divergencias->BaixarDivergncias1->Enabled, baixa);
        lista.reset();
    }
}

// The list masks the number for a company that numbers its documents so; a foreign partner's invoice drops it.
TEST_F(AbasCabecalhoTest, AForeignPartnersInvoiceShowsItsNumberWithoutTheListsMask)
{
    // Type J keeps both masks as the list set them; type E must end with both empty.
    const struct {
        const char* tipo;
        const char* mascara;
    } cases[] = {{"J", "000.000"}, {"E", ""}};
    for (const auto& c : cases) {
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = :T WHERE ID_ENTIDADE = 500",
                             {{"T", Variant(c.tipo)}});
        // The masks are set once the row is found and before the header opens, so a change seen
        // afterwards is the header's doing.
        Abre({}, [](Query& Q) {
            Q.FieldByName("NOTA_ENTRADA").DisplayFormat = "000.000";
            Q.FieldByName("NOTA_ENTRADA").EditMask = "000.000";
        });
        // The field is read from the list's query: the header shares that dataset, so dropping the
        // mask there changes the list as well.
        const auto& numero = lista->Q_Nota_Entrada.FieldByName("NOTA_ENTRADA");
        EXPECT_EQ(numero.DisplayFormat, c.mascara) << c.tipo;
        EXPECT_EQ(numero.EditMask, c.mascara) << c.tipo;
        lista.reset();
    }
}

// The first rule that matches shows its group; the requester panel needs the workflow, no required order and no
// expense contract.
TEST_F(AbasCabecalhoTest, TheCategoryDecidesTheOrderGroupAndTheWorkflowTheRequesterPanel)
{
    const struct {
        const char* caso;
        // These are the category's flags and the workflow's state that go in; the members after
        // them are what the form must show or hold.
        int boletim, abastecimento, contrato, animais, obrigatorio, workflow;
        bool ordemCompra, solicitante;
        // Rules are tried in order and the first match wins. The bulletin case also asks for a
        // supply order, yet exigeAbastecimento stays 0; the supply order case also has the
        // contract flag, yet contratoDespesa stays 0.
        int solicitaBoletim, exigeAbastecimento, contratoDespesa;
        bool grupoBoletim, grupoContrato;
    } casos[] = {
        {"purchase order", 0, 0, 0, 0, 0, 1, true, true, 0, 0, 0, false, false},
        {"workflow off", 0, 0, 0, 0, 0, 0, true, false, 0, 0, 0, false, false},
        {"order required", 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, false, false},
        {"bulletin before supply order", 1, 1, 0, 0, 0, 1, false, true, 1, 0, 0, true, false},
        {"supply order", 0, 1, 1, 0, 0, 1, false, true, 0, 1, 0, false, false},
        {"expense contract", 0, 0, 1, 0, 0, 1, false, false, 0, 0, 1, false, true},
        // The bulletin and supply-order rules leave the contract group as the last category left it.
        {"livestock hides the bulletin", 1, 0, 0, 1, 0, 1, false, true, 0, 0, 0, false, true},
        {"a plain category after a contract", 0, 0, 0, 0, 0, 1, true, true, 0, 0, 0, false, false},
    };
    // The header is opened once and the cases share it, so their order matters: the livestock case
    // expects the contract group to be visible only because the expense contract case ran just
    // before it.
    Abre();
    // The group is stored without ATIVO, which the loop sets for each case.
    db.Insert("TALVO_GER.GRUPO_WORKFLOW", {{"ID_GRUPO_WORKFLOW", 1}, {"ID_TABELA_BASE", 1}});
    auto& c = Cabecalho();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        db.Session().Execute("UPDATE TALVO_GER.GRUPO_WORKFLOW SET ATIVO = :A", {{"A", Variant(k.workflow)}});
        db.Session().Execute(
            "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = :B, EXIGE_ORDEM_ABASTECIMENTO = :A,"
            " CONTRATO_DESPESA = :C, EXIGE_ORDEM_COMPRA_ANIMAIS = :G, OBRIGATORIO_ORDEM_COMPRA = :O"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10",
            {{"B", Variant(k.boletim)}, {"A", Variant(k.abastecimento)}, {"C", Variant(k.contrato)},
             {"G", Variant(k.animais)}, {"O", Variant(k.obrigatorio)}});
        // Cleared so that the value compared below comes from this exit. The livestock case
        // follows one that leaves 1 here and expects 0.
        c.contrato_despesa = 0;
        // Leaving the category field is what makes the form read the category again, so each
        // change made in the database is followed by this call.
        c.DBEdit28Exit(nullptr);
        EXPECT_EQ(c.GroupBox1->Visible, k.ordemCompra);
        EXPECT_EQ(c.panel_Solicitante->Visible, k.solicitante);
        EXPECT_EQ(c.solicita_boletim_ocorrencia, k.solicitaBoletim);
        EXPECT_EQ(c.exige_ordem_abastecimento, k.exigeAbastecimento);
        EXPECT_EQ(c.contrato_despesa, k.contratoDespesa);
        EXPECT_EQ(c.obriga_ordem_compra, k.obrigatorio);
        EXPECT_EQ(c.Documentos->Complemento->GroupBox6->Visible, k.grupoBoletim);
        EXPECT_EQ(c.Financeiro->grbContratoDespesas->Visible, k.grupoContrato);
        // The contract's band is 100 high: 440 without it, 540 with it. The height has to follow
        // the group's visibility even when a case only inherits it from the one before.
        EXPECT_EQ(c.pnTopoEsquerdo->Height, k.grupoContrato ? 540 : 440) << "the header grows by the contract's band";
    }
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_ORDEM_COMPRA = NULL");
    // The member is set to 1 by hand, because the last case left it at 0 and a kept 0 could not be
    // told from a Null read as 0.
    c.obriga_ordem_compra = 1;
    c.DBEdit28Exit(nullptr);
    EXPECT_EQ(c.obriga_ordem_compra, 1) << "a Null flag keeps the earlier requirement";
}

// The category's flags, the invoice's model and the configuration decide the header's panels and the lower tabs;
// the lower panel shows while one of its tabs does.
TEST_F(AbasCabecalhoTest, TheCategoryDecidesTheHeadersPanelsAndTheLowerTabs)
{
    const struct {
        const char* caso;
        int transferencia, recepcao, frete, grf, importacao, estorno, documentos, objetoCusto;
        const char* modelo;
        // In each case painelInferior is true exactly when transporte or contabil is, since those
        // are the two tabs the lower panel holds. The freight bill shows the transport panel but
        // not the tab, so its lower panel stays hidden.
        bool fisco, painelRecepcao, ufDestino, transporte, volumes, painelTransporte, contabil, painelInferior,
            abaDocumentos;
    } casos[] = {
        {"plain purchase", 0, 0, 0, 0, 0, 0, 0, 0, "55", false, false, false, false, false, false, false, false, false},
        {"ICMS transfer asking the reception", 1, 1, 0, 0, 0, 0, 0, 0, "55", true, true, false, false, false, false,
         false, false, false},
        {"transport document", 0, 0, 0, 0, 0, 0, 0, 0, "57", false, false, false, true, false, true, false, true, false},
        {"freight bill on an NF-e", 0, 0, 1, 0, 0, 0, 0, 0, "55", false, false, true, false, false, true, false, false,
         false},
        {"import", 0, 0, 0, 0, 1, 0, 0, 0, "55", false, false, false, true, true, true, false, true, false},
        {"reversal NF-e", 0, 0, 0, 0, 0, 1, 0, 0, "55", false, false, false, true, true, true, false, true, false},
        {"register 88", 0, 0, 0, 1, 0, 0, 0, 0, "01", false, false, false, true, false, true, false, true, false},
        {"accounting tab alone", 0, 0, 0, 0, 0, 0, 0, 1, "55", false, false, false, false, false, false, true, true,
         false},
        {"related documents", 0, 0, 0, 0, 0, 0, 1, 0, "55", false, false, false, false, false, false, false, false, true},
    };
    Abre();
    auto& c = Cabecalho();
    // The model and the destination state are set through the header's own dataset, which Abre
    // left in edit state.
    auto& nota = *c.MainTable;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // Each case writes all seven flags, so none is carried over from the case before.
        db.Session().Execute(
            "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = :T, SOLICITA_NUMERO_RECEPCAO = :R,"
            " FRETE = :F, REGISTRO_88_GRF = :G, IMPORTACAO = :I, NFE_ESTORNO = :E, RELACIONAR_DOCUMENTOS = :D"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10",
            {{"T", Variant(k.transferencia)}, {"R", Variant(k.recepcao)}, {"F", Variant(k.frete)}, {"G", Variant(k.grf)},
             {"I", Variant(k.importacao)}, {"E", Variant(k.estorno)}, {"D", Variant(k.documentos)}});
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_OBJETO_CUSTO_ENTRADA = :O", {{"O", Variant(k.objetoCusto)}});
        nota.FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString(k.modelo);
        // The state is filled in again for each case, so an empty value afterwards means that the
        // exit cleared it and not that it was never set.
        nota.FieldByName("UF_DESTINO").SetAsString("MS");
        c.DBEdit28Exit(nullptr);
        EXPECT_EQ(c.grpInformacoesfisco->Visible, k.fisco);
        // The group's width is checked in each case, also when the group is hidden.
        EXPECT_EQ(c.grpInformacoesfisco->Width, c.GroupBox4->Width / 2);
        EXPECT_EQ(c.NFE_transferenciaICMS, k.transferencia);
        EXPECT_EQ(c.NFeEstorno, k.estorno);
        EXPECT_EQ(c.PnRecepcao->Visible, k.painelRecepcao);
        EXPECT_EQ(c.DBLookupComboBox1->Visible, k.ufDestino);
        EXPECT_EQ(c.Financeiro->Distribuicao->pnDistribuicaoFinanceiraTopo->Visible, k.ufDestino);
        EXPECT_EQ(nota.FieldByName("UF_DESTINO").AsString(), k.ufDestino ? "MS" : "") << "kept only for freight";
        EXPECT_EQ(c.tbsTransporte->TabVisible, k.transporte);
        // The mask comes and goes with the transport tab: a case without the tab must empty the
        // mask that an earlier case set.
        EXPECT_EQ(c.DBEdit14->EditMask, k.transporte ? "LLL 0A00" : "");
        EXPECT_EQ(c.PnlQuantVol->Visible, k.volumes);
        EXPECT_EQ(c.PnlTransporte->Visible, k.painelTransporte);
        EXPECT_EQ(c.DBEdit13->Visible, k.transporte) << "the carrier goes with the tab";
        EXPECT_EQ(c.Financeiro->Distribuicao->tbsContabil->TabVisible, k.contabil);
        EXPECT_EQ(c.pnlPageControl2->Visible, k.painelInferior);
        // The active page is looked at only when the panel is shown; otherwise no tab has to be
        // visible.
        if (k.painelInferior) {
            EXPECT_TRUE(c.PageControl2->ActivePage()->TabVisible) << "a shown tab is the active one";
        }
        EXPECT_EQ(c.Documentos->tsDocumentosRelacionados->TabVisible, k.abaDocumentos);
    }

    // Outside edit the exit changes no layout, but still takes the flags the other handlers read.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = 1, NFE_ESTORNO = 1,"
                         " IMPRIME_NOTA_DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // Cancelling takes the dataset from edit to browse, the state in which the exit must leave the
    // layout alone.
    nota.Cancel();
    ASSERT_EQ(nota.State(), platform::db::DatasetState::Browse);
    // The last case left this group hidden, while the transfer flag just stored would show it
    // during an edit. If the group is unchanged after the exit, the layout was really skipped.
    const bool fisco = c.grpInformacoesfisco->Visible;
    c.DBEdit28Exit(nullptr);
    EXPECT_EQ(c.NFE_transferenciaICMS, 1);
    EXPECT_EQ(c.NFeEstorno, 1);
    EXPECT_FALSE(c.v_atualiza_boletim);
    EXPECT_EQ(c.grpInformacoesfisco->Visible, fisco);
}

// The taxes tab needs the fiscal book or the debit account; its ICMS group goes with the book or PIS/COFINS, its other
// taxes with the account. The equipment tab follows its own flag.
TEST_F(AbasCabecalhoTest, TheTaxesTabFollowsTheFiscalBookAndTheDebitAccount)
{
    // The first case has PIS/COFINS on but neither book nor account, so the whole tab stays
    // hidden. In the last one the ICMS group shows without the book, through PIS/COFINS alone.
    const struct {
        int livro, debito, pisCofins, equipamento;
        bool aba, icms, outros;
    } casos[] = {{0, 0, 1, 1, false, false, false},
                 {1, 0, 0, 0, true, true, false},
                 {0, 1, 0, 0, true, false, true},
                 {0, 1, 1, 1, true, true, true}};
    Abre();
    auto& c = Cabecalho();
    for (const auto& k : casos) {
        SCOPED_TRACE(std::to_string(k.livro) + std::to_string(k.debito) + std::to_string(k.pisCofins));
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = :L, CONTA_DEBITO = :D,"
                             " INCLUIR_ESC_PIS_COFINS = :P, INFORMAR_EQUIPAMENTO_ITEM = :E"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10",
                             {{"L", Variant(k.livro)}, {"D", Variant(k.debito)}, {"P", Variant(k.pisCofins)},
                              {"E", Variant(k.equipamento)}});
        c.DBEdit28Exit(nullptr);
        const auto& tributacao = *c.Tributacao;
        EXPECT_EQ(tributacao.TabImpostos->TabVisible, k.aba);
        // The equipment tab is checked in each case; the first shows it while the taxes tab is
        // hidden, so the two do not depend on each other.
        EXPECT_EQ(c.Financeiro->Historico->TabSheetEquipamento->TabVisible, k.equipamento == 1);
        // With the tab hidden its groups cannot be seen, so their own flags are not checked.
        if (k.aba) {
            EXPECT_EQ(tributacao.GrIcmsIpi->Visible, k.icms);
            EXPECT_EQ(tributacao.GrOutrosImpostos->Visible, k.outros);
        }
    }
}

// With the purchase-order group and the requester panel shown, a new purchase without order or requester is
// refused before anything is saved.
TEST_F(AbasCabecalhoTest, SavingAPurchaseWithoutOrderAsksItsRequester)
{
    db.Insert("TALVO_GER.GRUPO_WORKFLOW", {{"ID_GRUPO_WORKFLOW", 1}, {"ID_TABELA_BASE", 1}, {"ATIVO", 1}});
    // The employee's name is needed further down, where typing code 7 has to bring it into the
    // invoice.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 810}, {"ATIVA", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 7}, {"NOME", "Ana Lima"}, {"ID_ENTIDADE", 810}});
    lista = Lista();
    lista->Show();
    auto& q = lista->Q_Nota_Entrada;
    // The invoice exists only as an appended record in the list's query. Abre is not used, because
    // it would store a row and the count of 0 below would mean nothing.
    q.Append();
    auto& c = Cabecalho();
    c.MainTable = &q;
    q.FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
    q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(10);
    // The exit of the category field shows the order group and the requester panel, which the
    // check on saving depends on; the next assertion makes sure that both are there.
    c.DBEdit28Exit(nullptr);
    ASSERT_TRUE(c.GroupBox1->Visible && c.panel_Solicitante->Visible);
    // Another page is made active first, so that finding the first page active after the refusal
    // shows that the form moved there.
    c.PageControl1->SetActivePage(c.Financeiro->TabSheetCusto);
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, kInformeSolicitante);
        // The refusal is an EAbort raised after the message, which stops the save before the
        // record reaches the table.
        EXPECT_THROW(c.B_GravaClick(c.B_Grava), platform::db::EAbort);
        driver.Verify();
    }
    EXPECT_EQ(c.PageControl1->ActivePageIndex(), 0) << "the first page is shown";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), "0");

    q.FieldByName("CODIGO_FUNCIONARIO").SetAsInteger(7);
    // Leaving the requester's field looks up the employee and fills NOME, which is compared below.
    c.DBEdit11Exit(c.DBEdit11);
    EXPECT_NO_THROW(c.VerificaSolicitante()) << "a named requester is enough";
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Ana Lima");
    // The requester is empty again, so the check can pass only because the panel is hidden.
    q.FieldByName("CODIGO_FUNCIONARIO").Clear();
    c.panel_Solicitante->Visible = false;
    EXPECT_NO_THROW(c.VerificaSolicitante()) << "without the panel no requester is asked";
}

// A delivered order takes the requester's place.
TEST_F(AbasCabecalhoTest, ADeliveredOrderNeedsNoRequester)
{
    db.Insert("TALVO_GER.GRUPO_WORKFLOW", {{"ID_GRUPO_WORKFLOW", 1}, {"ID_TABELA_BASE", 1}, {"ATIVO", 1}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaAbas},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 31}});
    Abre();
    auto& c = Cabecalho();
    // Both have to be visible, or the check would pass for want of a panel and tell nothing about
    // the delivered order.
    ASSERT_TRUE(c.GroupBox1->Visible && c.panel_Solicitante->Visible);
    EXPECT_EQ(c.grdOrdemCompra->DataSet()->RecordCount(), 1) << "the group lists the invoice's order";
    EXPECT_NO_THROW(c.VerificaSolicitante());
    // The order is deleted only in the table and the grid is not reopened by the test. The check
    // has to notice by itself that no order is left.
    db.Session().Execute("DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kInformeSolicitante);
    EXPECT_THROW(c.VerificaSolicitante(), platform::db::EAbort);
    driver.Verify();
}

// A closed invoice shows read-only with its rows still viewable; reopening gives each tab back what it had.
TEST_F(AbasCabecalhoTest, TheStateLocksEveryTabAndReopeningGivesBackWhatTheTabsHad)
{
    // Abre would store state A and search without the box for closed invoices, so the steps are
    // written out here.
    Nota(kNotaAbas, "F");
    lista = Lista();
    lista->Show();
    // The box has to be checked before the search, or the closed invoice would not be among the
    // rows to locate.
    lista->cbFechadas->SetChecked(true);
    lista->btnLocalizaClick(nullptr);
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaAbas)));
    Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    // The query is not put in edit, so the header opens on a closed invoice that is only being
    // browsed.
    Cabecalho().Show();
    auto& c = Cabecalho();
    // One add button for each tab or panel. The same list is checked twice, locked while the
    // invoice is closed and enabled once it is open, so a control left behind in either direction
    // is found.
    const std::pair<const char*, Control*> travados[] = {
        {"tax row", c.Tributacao->b_add_tributacao},      {"freight invoice", c.RateioFrete->B_Adiciona_Nota},
        {"payable", c.Financeiro->b_add_vencimento},      {"cost row", c.Financeiro->Distribuicao->b_AdicionaCusto},
        {"related document", c.Documentos->b_addDocumentosRelacionados}, {"attachment", c.Anexos->B_AdicionaAnexos}};
    for (const auto& [nome, controle] : travados)
        EXPECT_FALSE(controle->Enabled) << "adding a " << nome << " to a closed invoice";
    // These buttons stay enabled although nothing can be added, because they are also the way to
    // look at a row's details.
    for (Control* consulta : std::initializer_list<Control*>{c.b_modifica_item, c.Financeiro->b_modifica_vencimento,
                                                              c.Financeiro->Distribuicao->b_ModificaCusto})
        EXPECT_TRUE(consulta->Enabled) << consulta->Name() << " opens the rows for viewing";
    EXPECT_TRUE(c.Divergencias->Recepcao->btnProtocolo->Enabled) << "a closed invoice has its reception protocol";
    EXPECT_FALSE(c.Divergencias->b_baixar->Enabled);

    // Reopening takes three steps: the query goes to edit, the state becomes A, and
    // ativaDesativaTela sets the controls again. Changing the field alone is not expected to
    // unlock anything.
    lista->Q_Nota_Entrada.Edit();
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("A");
    c.ativaDesativaTela(true);
    for (const auto& [nome, controle] : travados)
        EXPECT_TRUE(controle->Enabled) << "adding a " << nome << " once reopened";
    // The protocol button works the other way round from the add buttons: enabled while closed,
    // off once reopened.
    EXPECT_FALSE(c.Divergencias->Recepcao->btnProtocolo->Enabled);
}

// The related documents are typed only under a category that allows it; a fixed-asset credit category never adds
// payables; an imported invoice keeps its IPI open while its reception and transport are locked.
TEST_F(AbasCabecalhoTest, TheCategoryAndTheImportDecideWhatAnOpenInvoiceLetsBeTyped)
{
    // The invoice is imported and in state D, so what is locked below is locked by the import or
    // the category and not by a closed state.
    Abre({{"IMPORTADA", Variant(1)}, {"SITUACAO", Variant("D")}});
    auto& c = Cabecalho();
    // The flag is set on the form itself and not in the category, so ativaDesativaTela must be
    // called after it for the payables button to follow.
    c.v_credito_icms_ativo_permanente = 1;
    c.ativaDesativaTela(true);
    EXPECT_FALSE(c.Documentos->dbcomboTipo->Enabled) << "the category does not allow manual typing";
    EXPECT_FALSE(c.Financeiro->b_add_vencimento->Enabled) << "the category credits ICMS on fixed assets";
    // Typing needs a field that is both enabled and not read-only, so the two are checked apart.
    EXPECT_TRUE(c.DBEdit27->Enabled);
    EXPECT_FALSE(c.DBEdit27->ReadOnly) << "an imported open invoice's IPI stays editable";
    EXPECT_FALSE(c.b_add_item->Enabled) << "an imported invoice takes its items from the XML";
    EXPECT_FALSE(c.Financeiro->Ordens->b_add_ordem->Enabled);
    EXPECT_TRUE(c.Financeiro->Ordens->Gado->Controles.Grupo->Enabled) << "the livestock orders stay open";
    // Four controls are joined in one assertion: the two fields must be read-only and their two
    // buttons disabled, and a failure does not tell which one broke.
    const auto& fechamentos = *c.Financeiro->Fechamentos;
    EXPECT_TRUE(fechamentos.DBContaCorrente->ReadOnly && fechamentos.DBE_ComissaoEntidade->ReadOnly &&
                !fechamentos.SbtContaCorrente->Enabled && !fechamentos.b_comissaoentidade->Enabled)
        << "an imported invoice's closings are locked";

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET PERMITIR_DIGITACAO_MANUAL = 1");
    // The header stays open here: a new call alone must pick up the category's changed flag from
    // the database.
    c.ativaDesativaTela(true);
    EXPECT_TRUE(c.Documentos->dbcomboTipo->Enabled) << "manual typing allowed";
}
