/*
 * Links orders to an entry invoice through the forms' own datasets and button handlers, then reads
 * back with SQL what was stored. The fixture seeds suppliers and orders, Abre opens the invoice
 * list on note 950 and hands its dataset to the header form, and a link is then posted either as
 * the grid does it or through a dialog. A second fixture builds on the first for livestock orders
 * and fuel supplies, which are picked in a search window. Message boxes and modal windows are
 * scripted, so an expectation has to be registered before the action that raises it, with Verify
 * after. Two plain tests cover the supplier key and the rule for discounts and additions without a
 * form.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// The SQL strings below write the same number out as 950, so changing it here alone would leave
// them reading another invoice.
constexpr int kNotaOrdem = 950;

// The invoice's supplier 501 is a branch of the head office 500; 502 is a sibling branch, 600 a stranger.
// Orders: 7001 of the sibling, 7002 of the head office, 7003 of the stranger, 7004 closed, each with
// its pending item.
class OrdemCompraNotaEntradaTest : public NotaEntradaTest {
protected:
    // The base fixture runs first because the inserts go through the connection it provides.
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // 501 and 502 carry the same CGC_MATRIZ, so the key tested in ChaveFornecedorTest is
        // 12345678000195 for both, while 600 shares neither number with them.
        const struct {
            int codigo;
            const char* cgc;
            const char* matriz;
        } fornecedores[] = {{501, "12345678000276", "12345678000195"},
                            {502, "12345678000357", "12345678000195"},
                            {600, "99888777000100", ""}};
        for (const auto& f : fornecedores)
            db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", f.codigo}, {"RAZAO_SOCIAL", "Fornecedor"},
                                               {"CGC", f.cgc}, {"CGC_MATRIZ", Variant(f.matriz)}, {"UF", "MT"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 10}, {"NOME", "Sal grosso"}, {"TIPO_MATERIAL", "M"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 11}, {"NOME", "Manutenção"}, {"TIPO_MATERIAL", "S"}});
        Ordem(7001, "OC-1", 502, 300);
        Ordem(7002, "OC-2", 500, 200);
        Ordem(7003, "OC-3", 600, 100);
        // DATA_BAIXA is what closes this order; otherwise it resembles 7001, of the same supplier
        // 502, so a refusal of it can be put down to the closing.
        Ordem(7004, "OC-4", 502, 100, {{"DATA_BAIXA", Variant(platform::text::Today())}});
        // The starting rule is one order per invoice; a test that links two calls PermiteVarias.
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"PERMITE_VARIAS_ORDENS_COMPRA", 0}});
    }
    // The list is released ahead of the base tear-down. Left to the member's destructor it would
    // go only after TearDown had finished.
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Stores an approved, sent order issued five days ago, with one item that takes the order's
    // number as its own key. Of the 10 units ordered 4 are already received, so 6 are pending, and
    // the unit price is a tenth of the order's value: 200 gives 20,00.
    void Ordem(int Numero, const char* Documento, int Fornecedor, double Valor,
               std::map<std::string, Variant> Extra = {})
    {
        db.Insert("TALVO_MAT.ORDEM_COMPRA",
                  {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", Numero}, {"NUMERO_ORDEM", Documento},
                   {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", Fornecedor}, {"ENVIADA", 1}, {"APROVADO", "S"},
                   {"VALOR_TOTAL", Valor}, {"CODIGO_EMPENHO", 44}, {"DATA_EMISSAO", platform::text::Today() - 5}});
        // Extra columns come in by an update after the insert, so they can also replace a value
        // given above. The column name is joined into the SQL because only values can be bound; it
        // must therefore be a literal of the test.
        for (auto& [coluna, valor] : Extra)
            db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET " + coluna + " = :V WHERE NUMERO_ORDEM_COMPRA = :K",
                                 {{"V", valor}, {"K", Variant(Numero)}});
        db.Insert("TALVO_MAT.ITEM_COMPRA",
                  {{"ID_ITEM_COMPRA", Numero}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", Numero},
                   {"CODIGO_MATERIAL", 10}, {"QUANTIDADE", 10}, {"QUANTIDADE_RECEBIDA", 4}, {"APROVADO", 1},
                   {"VALOR_UNITARIO", Valor / 10}, {"VALOR_TOTAL", Valor}, {"CODIGO_UNIDADE_MEDIDA", "KG"}});
    }
    // Creates the open note with a total of zero and brings the forms to the state in which orders
    // can be linked. The steps depend on each other: the list must stand on the note's row before
    // the header takes its dataset, and the orders are opened last. A failed ASSERT leaves only
    // this method, and the calling test goes on.
    void Abre()
    {
        Nota(kNotaOrdem, "A", {{"CODIGO_FORNECEDOR", Variant(501)}, {"VALOR_TOTAL", Variant(0)}});
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaOrdem)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        Ordens().AbreOrdens();
    }
    // Posts a link of the typed document number.
    void Vincula(const std::string& Documento)
    {
        auto& q = Ordens().Q_Ordem_Compra_Entregue;
        q.Insert();
        q.FieldByName("NUMERO_ORDEM").SetAsString(Documento);
        // Posts the row as the detail grid would. A refusal reaches the caller as EAbort, and the
        // tests then call CancelUpdates before they use the dataset again.
        C_DetailGrid2::GravaRegistro(q, nullptr);
    }
    // Gives the linked order numbers in ascending order whatever the order of linking, such as
    // "7001,7002". LISTAGG over no rows yields null, which NVL turns into "-" so that an empty
    // result is visible in the comparison.
    std::string Vinculadas()
    {
        return Valor("SELECT NVL(LISTAGG(NUMERO_ORDEM_COMPRA, ',') WITHIN GROUP (ORDER BY NUMERO_ORDEM_COMPRA), '-') "
                     "FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    }
    // Lifts the limit in each parameter row at once. The tests call it ahead of Abre.
    void PermiteVarias() { db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_PARAMETROS SET PERMITE_VARIAS_ORDENS_COMPRA = 1"); }

    // Dereferences the form's global pointer without a check, so it may be used only once the list
    // has been shown; the same goes for Ordens, which passes through it.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    OrdensCompra& Ordens() { return *Cabecalho().Financeiro->Ordens; }

    // The header keeps the address of this form's Q_Nota_Entrada as its MainTable, so the list has
    // to outlive any use of the header.
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// The first argument is the root number and the second the supplier's own. Branches with one root
// get one key, which is how an order of 502 can belong on an invoice of 501.
TEST(ChaveFornecedorTest, TheRootCnpjWhenThereIsOneElseTheCnpj)
{
    EXPECT_EQ(U_Nota_Entrada_Detalhe_Ordem_Novo::ChaveFornecedor("12345678000195", "12345678000276"), "12345678000195");
    EXPECT_EQ(U_Nota_Entrada_Detalhe_Ordem_Novo::ChaveFornecedor("", "12345678000276"), "12345678000276");
}

TEST_F(OrdemCompraNotaEntradaTest, AnOrderOfARelatedSupplierIsLinkedWithItsCommitmentAndTerm)
{
    PermiteVarias();
    Abre();
    db.Insert("TALVO_MAT.FORMA_PAGAMENTO", {{"SEQUENCIAL_FORMA_PAGAMENTO", 1}, {"DESCRICAO", "30 dias"}, {"DIAS", 30}});
    // Puts each order in process 2026/5, but the payment row below names supplier 502 only, the
    // one OC-1 belongs to.
    db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET ANO_PROCESSO = 2026, NUMERO_PROCESSO = 5");
    db.Insert("TALVO_MAT.PAGAMENTO_COMPRA", {{"ID_PAGAMENTO_COMPRA", 1}, {"ANO_PROCESSO", 2026}, {"NUMERO_PROCESSO", 5},
                                             {"CODIGO_FORNECEDOR", 502}, {"SEQUENCIAL_FORMA_PAGAMENTO", 1}});
    // Nothing is scripted, since both links are expected to go through without a message.
    ScriptedDriver driver;
    // A sibling branch's order typed with blanks, and the head office's own.
    Vincula("  OC-1 ");
    Vincula("OC-2");
    driver.Verify();
    EXPECT_EQ(Vinculadas(), "7001,7002");
    // The commitment and the term are not typed by the test. They are read after reopening, from
    // the row the query then stands on.
    Ordens().AbreOrdens();
    auto& q = Ordens().Q_Ordem_Compra_Entregue;
    EXPECT_EQ(q.FieldByName("CODIGO_EMPENHO").AsString(), "44");
    EXPECT_EQ(q.FieldByName("PRAZO_PAGAMENTO").AsString(), "30 dias");
}

TEST_F(OrdemCompraNotaEntradaTest, AnOrderOfAnotherSupplierOrUnknownIsRefusedAndNothingStored)
{
    // With several orders allowed, the one-order rule plays no part in the refusals.
    PermiteVarias();
    Abre();
    // OC-3 exists but belongs to supplier 600, and OC-99 is seeded nowhere. The user gets the same
    // message for both.
    for (const char* documento : {"OC-3", "OC-99"}) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, kOrdemInexistente);
        EXPECT_THROW(Vincula(documento), platform::db::EAbort) << documento;
        driver.Verify();
        // Drops the refused row, so the next document starts from a dataset without it.
        Ordens().Q_Ordem_Compra_Entregue.CancelUpdates();
    }
    EXPECT_EQ(Vinculadas(), "-");
}

// The stored order counts also when it is the row being changed: a wrong one is removed and linked again.
TEST_F(OrdemCompraNotaEntradaTest, OneOrderPerInvoiceRefusesASecondAndAChangeOfTheOnlyOne)
{
    Abre();
    ScriptedDriver driver;
    Vincula("OC-1");
    // 7001 is already stored at this point, so a second row would make two.
    driver.ExpectMessage(MsgDlgType::Error, kVariasOrdensNaoPermitidas);
    EXPECT_THROW(Vincula("OC-2"), platform::db::EAbort);
    driver.Verify();
    auto& q = Ordens().Q_Ordem_Compra_Entregue;
    q.CancelUpdates();
    // Reopened so that Edit lands on the stored link of 7001 and not on a remnant of the refused
    // insert.
    Ordens().AbreOrdens();
    q.Edit();
    // The change would still leave one row, yet it is refused: the rule looks at what is stored
    // and does not leave out the row being edited.
    q.FieldByName("NUMERO_ORDEM").SetAsString("OC-2");
    driver.ExpectMessage(MsgDlgType::Error, kVariasOrdensNaoPermitidas);
    EXPECT_THROW(C_DetailGrid2::GravaRegistro(q, nullptr), platform::db::EAbort);
    driver.Verify();
    q.CancelUpdates();
    EXPECT_EQ(Vinculadas(), "7001");
}

TEST_F(OrdemCompraNotaEntradaTest, AnOrderIssuedAfterTheInvoiceIsRefusedWhereTheCategoryDemandsIt)
{
    PermiteVarias();
    // The date check depends on this flag of the invoice's category. It is set on all categories,
    // so the test need not know which one the note has.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDAR_EMISSAO_ORDEM_COMPRA = 1");
    // Only OC-1 is moved to today; OC-2 keeps its date of five days ago.
    db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET DATA_EMISSAO = :D WHERE NUMERO_ORDEM_COMPRA = 7001",
                         {{"D", Variant(platform::text::Today())}});
    Abre();
    const std::string hoje = platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today());
    const std::string ontem = platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today() - 1);
    ScriptedDriver driver;
    // The message carries the order's issue date, today, and then yesterday, the date it is held
    // against. OC-1 is later than that and refused; OC-2, five days old, is earlier and accepted
    // below.
    driver.ExpectMessage(MsgDlgType::Error, MensagemEmissaoOrdem(hoje, ontem));
    EXPECT_THROW(Vincula("OC-1"), platform::db::EAbort);
    driver.Verify();
    Ordens().Q_Ordem_Compra_Entregue.CancelUpdates();
    Vincula("OC-2");
    EXPECT_EQ(Vinculadas(), "7002");
}

TEST_F(OrdemCompraNotaEntradaTest, TheDialogsCheckTakesOnlyAnEligibleOrderAndClearsAnyOther)
{
    // The one-order limit stays in force here without getting in the way, because no row is
    // posted: each is cancelled at the end of its case.
    Abre();
    auto& dialogo = *Ordens().F_Ordem;
    auto& q = Ordens().Q_Ordem_Compra_Entregue;
    // The dialog works on the row of its MainTable, which is set by hand because the test calls
    // its handlers without opening it from the grid.
    dialogo.MainTable = &q;
    struct Case {
        const char* documento;
        bool aceita;
        const char* numero;
    };
    // An order of another company or linked elsewhere is taken when typed; a closed one is not.
    db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET CODIGO_EMPRESA = 2 WHERE NUMERO_ORDEM_COMPRA = 7002");
    // The blank before OC-1 must not prevent the match. OC-4 is closed and OC-3 belongs to a
    // stranger, so neither leaves a number in the row.
    const Case cases[] = {{" OC-1", true, "7001"}, {"OC-2", true, "7002"}, {"OC-4", false, ""}, {"OC-3", false, ""}};
    for (const auto& c : cases) {
        q.Insert();
        dialogo.DBEdit1->SetText(c.documento);
        ScriptedDriver driver;
        if (!c.aceita)
            driver.ExpectMessage(MsgDlgType::Warning, kOrdemNaoCadastrada);
        // Calls the handler that runs on leaving the field. Unlike posting, a refusal raises no
        // exception here: it warns, and the checks below find the order fields and the value label
        // empty.
        dialogo.DBEdit1Exit(dialogo.DBEdit1);
        driver.Verify();
        EXPECT_EQ(q.FieldByName("NUMERO_ORDEM_COMPRA").AsString(), c.numero) << c.documento;
        EXPECT_EQ(q.FieldByName("NUMERO_ORDEM").IsNull(), !c.aceita) << c.documento;
        EXPECT_EQ(dialogo.lblValor->Caption.empty(), !c.aceita) << c.documento;
        q.Cancel();
        // The caption is emptied by hand so that the value shown for one order cannot count for
        // the next, as OC-1's would for OC-2.
        dialogo.lblValor->Caption = "";
    }
}

TEST_F(OrdemCompraNotaEntradaTest, SavingTheLinkGeneratesThePendingItemsAndTheTotalsOfEveryOrder)
{
    PermiteVarias();
    // Switches on the generation of items when a link is saved; the number of rows and their
    // quantities are checked further down.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET GERAR_ITEM_ENTRADA = 1");
    // A second item for OC-2, a service. No received quantity is given, and its whole quantity of
    // 1 is expected as pending.
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 9001}, {"ANO_ORDEM_COMPRA", 2026},
                                        {"NUMERO_ORDEM_COMPRA", 7002}, {"CODIGO_MATERIAL", 11}, {"QUANTIDADE", 1},
                                        {"APROVADO", 1}, {"VALOR_UNITARIO", 50}, {"VALOR_TOTAL", 50}});
    // The goods go to the material's warehouse, the service to the one its purchase request names.
    for (int almoxarifado : {31, 32})
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", almoxarifado}, {"CODIGO_EMPRESA", 1},
                                             {"NOME", "Almoxarifado"}});
    // The service gets warehouse 31 as well, so the 32 expected for it shows that the purchase
    // request wins over the material.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 31");
    db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", 1}, {"ID_ITEM_COMPRA", 9001},
                                               {"CODIGO_ALMOXARIFADO", 32}});
    Abre();
    // Linked by the grid's posting, which generates no items: the two rows expected below are both
    // OC-2's. The order still counts in the invoice's totals.
    Vincula("OC-1");
    auto& dialogo = *Ordens().F_Ordem;
    auto& q = Ordens().Q_Ordem_Compra_Entregue;
    dialogo.MainTable = &q;
    q.Insert();
    q.FieldByName("NUMERO_ORDEM").SetAsString("OC-2");
    ScriptedDriver driver;
    // The save handler posts the row begun above and then does the work the grid's posting leaves
    // out, namely the items, the refreshed grid and the totals.
    dialogo.B_GravaClick(dialogo.B_Grava);
    driver.Verify();
    EXPECT_EQ(Vinculadas(), "7001,7002");
    // OC-2's pending six kilos at 20,00 and its service.
    EXPECT_EQ(Valor("SELECT LISTAGG(L, ',') WITHIN GROUP (ORDER BY L) FROM (SELECT CODIGO_MATERIAL || ':' || "
                    "QUANTIDADE || ':' || VALOR_TOTAL || ':' || CODIGO_ALMOXARIFADO L FROM TALVO_MAT.ITEM_ENTRADA "
                    "WHERE SEQUENCIAL_NOTA_ENTRADA = 950)"),
              "10:6:120:31,11:1:50:32");
    // The header's items grid lists what was generated.
    auto& itens = Cabecalho().Q_Item_Entrada;
    // The test does not reopen this query, so the two rows show that the save refreshed it.
    EXPECT_EQ(itens.RecordCount(), 2);
    EXPECT_TRUE(itens.Locate("CODIGO_MATERIAL", Variant(11)));
    // The warehouse code is padded to four digits in front of the name.
    EXPECT_EQ(itens.FieldByName("ALMOXARIFADO").AsString(), "0032 - Almoxarifado");
    auto& nota = lista->Q_Nota_Entrada;
    // Products add up to 300 of OC-1 plus 200 of OC-2. The orders' full values count, not the 120
    // generated for the pending six kilos. The service's 50 goes to its own total.
    EXPECT_DOUBLE_EQ(nota.FieldByName("TOTAL_PRODUTOS").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(nota.FieldByName("VALOR_SERVICO").AsFloat(), 50);
}

TEST_F(OrdemCompraNotaEntradaTest, SavingWithoutAnOrderIsRefusedAndTheDialogStays)
{
    Abre();
    auto& dialogo = *Ordens().F_Ordem;
    auto& q = Ordens().Q_Ordem_Compra_Entregue;
    dialogo.MainTable = &q;
    q.Insert();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, kOrdemInvalida);
    // The refusal is a message without an exception, so the handler returns normally and the
    // checks can follow directly.
    dialogo.B_GravaClick(dialogo.B_Grava);
    driver.Verify();
    // The row is still being inserted, so the user can go on and type an order.
    EXPECT_EQ(q.State(), platform::db::DatasetState::Insert);
    EXPECT_EQ(Vinculadas(), "-");
}

// What an invoice delivered counts as received once it is closed: the next generation brings only what is still
// pending, nothing once all is received.
TEST_F(OrdemCompraNotaEntradaTest, ClosingTheInvoiceReducesWhatItsOrdersHavePending)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET GERAR_ITEM_ENTRADA = 1");
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 31");
    // Clears the seeded 4 received, so all 10 units of each order are pending at the start.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_COMPRA SET QUANTIDADE_RECEBIDA = 0");
    Abre();
    Vincula("OC-2");
    // Calls the database package directly with invoice, year and order number, the work being
    // tested here having no form in it.
    db.Session().Execute("BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(950, 2026, 7002); END;");
    // Lowers the generated 10 to 4, a partial delivery.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE = 4 WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    const std::string recebida = "SELECT QUANTIDADE_RECEBIDA FROM TALVO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 7002";
    // An open invoice does not count as received yet.
    EXPECT_EQ(Valor(recebida), "0");
    // This plain update is enough to move the received quantity, so the counting happens in the
    // database and not in a form.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    EXPECT_EQ(Valor(recebida), "4");
    db.Session().Execute("BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(951, 2026, 7002); END;");
    // 10 ordered less 4 received leaves 6 for the next invoice.
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 951"), "6");
    // The invoice is already closed. Its quantity is raised and the status set to the same value
    // again, and the order then has 10 received, not 4 + 10 = 14: what the invoice counted before
    // is replaced, not added to.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET QUANTIDADE = 10 WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    EXPECT_EQ(Valor(recebida), "10");
    db.Session().Execute("BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(952, 2026, 7002); END;");
    // With 10 of 10 received no row is generated at all, rather than one with a quantity of zero.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 952"), "0");
}

TEST(TotaisOrdensTest, DiscountAndAdditionsGoIntoTheInvoiceWithProductsOrServices)
{
    using U_Nota_Entrada_Detalhe_Ordem_Novo::TotaisOrdens;
    struct Case {
        TotaisOrdens totais;
        bool descontos, acrescimos;
    };
    // The five totals are filled by position. With 10 and 5 in the first and third, both answers
    // are yes when the fourth is 100 and no when it is 0. A value in the fifth alone is enough for
    // both, whereas one in the fourth alone is not, so the two must not be swapped.
    const Case cases[] = {{{10, 0, 5, 100, 0}, true, true},
                          {{10, 0, 5, 0, 0}, false, false},
                          {{0, 0, 0, 0, 20}, true, true},
                          {{0, 0, 0, 100, 0}, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(U_Nota_Entrada_Detalhe_Ordem_Novo::LevaDescontos(c.totais), c.descontos);
        EXPECT_EQ(U_Nota_Entrada_Detalhe_Ordem_Novo::LevaAcrescimos(c.totais), c.acrescimos);
    }
}

namespace {

// Livestock orders 81 (48.000,00, of rancher 91 on his farm) and 82 (no value); fuel supplies 71 and 72 of the
// invoice's supplier on trip 61, 73 cancelled, 74 another supplier's, 75 already paid by invoice 951.
class OrdensVinculadasTest : public OrdemCompraNotaEntradaTest {
protected:
    void SetUp() override
    {
        // Has to come first: supplier 501, updated below, is inserted there.
        OrdemCompraNotaEntradaTest::SetUp();
        // The header is saved before each search: its supplier is an active entity.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 501}, {"NOME", "Fornecedor"}, {"ATIVA", 1}});
        db.Session().Execute("UPDATE TALVO_MAT.FORNECEDOR SET ID_ENTIDADE = 501 WHERE CODIGO_FORNECEDOR = 501");
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "João Pecuarista"}});
        db.Insert("TALVO_PEC.PECUARISTA", {{"ID_PECUARISTA", 191}, {"ID_ENTIDADE", 91}});
        db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 291}, {"DESCRICAO", "Fazenda Boa Vista"}});
        // Both orders have the same rancher and farm and differ in value alone, so nothing else
        // can explain why 82 is not offered.
        for (const auto& [id, valor] : {std::pair{81, 48000}, std::pair{82, 0}})
            db.Insert("TALVO_PEC.ORDEM_COMPRA_GADO", {{"ID_ORDEM_COMPRA_GADO", id}, {"ID_ENTIDADE", 91},
                                                      {"ID_PROPRIEDADE_RURAL", 291}, {"VALOR_TOTAL", valor}});
        db.Insert("TALVO_FIS.CTE_VIAGEM", {{"ID_CTE_VIAGEM", 61}});
        // 73, 74 and 75 each fail exactly one condition of the search. If one condition were
        // dropped, the two supplies offered would become three.
        const struct {
            int id;
            int fornecedor;
            bool cancelado;
            Variant nota;
        } abastecimentos[] = {{71, 501, false, Variant::Null()}, {72, 501, false, Variant::Null()},
                              {73, 501, true, Variant::Null()},  {74, 600, false, Variant::Null()},
                              {75, 501, false, Variant(951)}};
        for (const auto& a : abastecimentos)
            db.Insert("TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO",
                      {{"ID_CTE_VIAGEM_ABASTECIMENTO", a.id}, {"ID_CTE_VIAGEM", 61}, {"CODIGO_ORDEM_ABASTECIMENTO", a.id + 1000},
                       {"CODIGO_FORNECEDOR", a.fornecedor},
                       {"DATA_CANCELAMENTO", a.cancelado ? Variant(platform::text::Today()) : Variant::Null()},
                       {"SEQUENCIAL_NOTA_ENTRADA", a.nota}});
    }
    // The word search answered with its first row; the rows it offered are counted.
    static void EscolhePrimeira(ScriptedDriver& driver, int& Oferecidas)
    {
        // The handler runs later, when the search window opens, and writes through the reference
        // it holds; the caller's counter must still exist then. B_OKClick accepts the row on which
        // the query stands after opening.
        driver.OnModal("F_PesquisaGlobal5", [&Oferecidas](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            EXPECT_TRUE(pesquisa.Panel1->Visible) << "a word search";
            Oferecidas = pesquisa.Query.RecordCount();
            pesquisa.B_OKClick(nullptr);
        });
    }
    // Links the first order the group's search offers; how many it offered.
    template <typename Grupo>
    static int VinculaPrimeira(Grupo& Ordens, void (Grupo::*Adiciona)(Component*))
    {
        // Serves both groups, as the add handler is passed as a member pointer. The group is
        // opened, the search is scripted, and only then is the handler called with the group's own
        // button as sender, because the window opens inside that call. The result is the number
        // offered; at most one is linked.
        Ordens.Abre(true);
        ScriptedDriver driver;
        int oferecidas = 0;
        EscolhePrimeira(driver, oferecidas);
        (Ordens.*Adiciona)(Ordens.Controles.Adiciona);
        driver.Verify();
        return oferecidas;
    }
    // A supply has no link table: the invoice number stands in the supply's own row, so this reads
    // which rows carry 950, with "-" for none.
    std::string Abastecimentos()
    {
        return Valor("SELECT NVL(LISTAGG(ID_CTE_VIAGEM_ABASTECIMENTO, ',') WITHIN GROUP (ORDER BY "
                     "ID_CTE_VIAGEM_ABASTECIMENTO), '-') FROM TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO "
                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 950");
    }
};

}

// Only an order with a value is offered; once linked it is listed with its rancher and farm and offered no more;
// the removal asks first.
TEST_F(OrdensVinculadasTest, ALivestockOrderIsLinkedOnceAndRemovedAfterTheQuestion)
{
    Abre();
    auto& gado = *Ordens().Gado;
    int oferecidas = VinculaPrimeira(gado, &OrdensGado::btnAdicionaOcClick);
    // Of the two seeded orders 82 has a value of zero, which leaves 81.
    EXPECT_EQ(oferecidas, 1);
    ASSERT_EQ(gado.qryOrdCompAnimais.RecordCount(), 1);
    EXPECT_EQ(gado.qryOrdCompAnimais.FieldByName("ID_ORDEM_COMPRA_GADO").AsInteger(), 81);
    EXPECT_EQ(gado.qryOrdCompAnimais.FieldByName("PECUARISTA").AsString(), "João Pecuarista");
    EXPECT_EQ(gado.qryOrdCompAnimais.FieldByName("PROPRIEDADE").AsString(), "Fazenda Boa Vista");
    EXPECT_EQ(gado.qryOrdCompAnimais.FieldByName("VALOR_TOTAL").DisplayText(), "48.000,00");

    ScriptedDriver segunda;
    // This time the window is cancelled, since there is no row to take and only the count matters.
    segunda.OnModal("F_PesquisaGlobal5", [&oferecidas](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
        oferecidas = pesquisa.Query.RecordCount();
        pesquisa.B_CancelaClick(nullptr);
    });
    gado.btnAdicionaOcClick(gado.Controles.Adiciona);
    segunda.Verify();
    EXPECT_EQ(oferecidas, 0) << "the linked order is not offered again";

    const std::string links = "SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO WHERE SEQUENCIAL_NOTA_ENTRADA = 950";
    // No is answered first, so that the link it leaves behind is there for Yes to remove. The
    // count goes from 1 to 0.
    for (const auto& [resposta, restantes] : {std::pair{mrNo, "1"}, std::pair{mrYes, "0"}}) {
        ScriptedDriver exclusao;
        exclusao.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", resposta);
        gado.btnExcluiOcClick(gado.Controles.Exclui);
        exclusao.Verify();
        EXPECT_EQ(Valor(links), restantes);
    }
}

// A category that demands livestock orders saves the invoice once an order is linked in the header's list.
TEST_F(OrdensVinculadasTest, ALivestockCategorySavesOnceAnOrderIsLinkedInTheHeadersList)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_COMPRA_ANIMAIS = 1");
    Abre();
    // The header's flag is set along with the category column. It is checked again after linking,
    // so that the later save is known to pass because of the order and not because the demand was
    // switched off.
    Cabecalho().valida_ordem_compra_animais = true;
    auto& nota = lista->Q_Nota_Entrada;
    nota.Edit();
    {
        ScriptedDriver recusa;
        recusa.ExpectMessage(MsgDlgType::Error,
                             "A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!");
        EXPECT_THROW(nota.Post(), platform::db::EAbort);
        recusa.Verify();
    }
    // Ends the edit that the refused Post left open, before the search is run.
    nota.Cancel();
    VinculaPrimeira(*Ordens().Gado, &OrdensGado::btnAdicionaOcClick);
    ASSERT_EQ(Ordens().Gado->qryOrdCompAnimais.RecordCount(), 1);
    EXPECT_TRUE(Cabecalho().valida_ordem_compra_animais);
    // The test has not called Edit again, so linking has itself put the invoice in edit, and the
    // Post below has something to save.
    ASSERT_EQ(nota.State(), platform::db::DatasetState::Edit);
    EXPECT_NO_THROW(nota.Post()) << "the linked order satisfies the category";
}

// The search offers the supplier's open, uncancelled supplies; the chosen one is linked at once; the removal asks
// and unlinks only the current row.
TEST_F(OrdensVinculadasTest, AFuelSupplyOfTheSupplierIsLinkedAtOnceAndUnlinkedAfterTheQuestion)
{
    Abre();
    auto& abastecimento = *Ordens().Abastecimento;
    // 71 and 72 are offered, and the first of them is taken.
    EXPECT_EQ(VinculaPrimeira(abastecimento, &OrdensAbastecimento::btnAdicionaOrdemAbastecimentoClick), 2);
    // Read from the table before the test posts anything, which shows that choosing the supply
    // stores the link at once.
    EXPECT_EQ(Abastecimentos(), "71");
    ASSERT_EQ(abastecimento.Q_OrdemAbastecimento.RecordCount(), 1);
    // The order code is the supply's id plus 1000, so 71 gives 1071, displayed with five digits.
    EXPECT_EQ(abastecimento.Q_OrdemAbastecimento.FieldByName("CODIGO_ORDEM_ABASTECIMENTO").DisplayText(), "01071");

    for (const auto& [resposta, restantes] : {std::pair{mrNo, "71"}, std::pair{mrYes, "-"}}) {
        ScriptedDriver remocao;
        remocao.ExpectMessage(MsgDlgType::Confirmation, "Deseja remover a Ordem de Abastecimento selecionada?", resposta);
        abastecimento.btnExcluiOrdemAbastecimentoClick(abastecimento.Controles.Exclui);
        remocao.Verify();
        EXPECT_EQ(Abastecimentos(), restantes);
    }
    // 75 belongs to invoice 951 and must keep its link; a removal that reached beyond the current
    // row could clear it.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO WHERE "
                    "ID_CTE_VIAGEM_ABASTECIMENTO = 75"),
              "951");
}

// "Histórico OC" shows only on an item whose material the delivered order buys; it lists the order item with its
// balance and every invoice that delivered that material of the order.
TEST_F(OrdemCompraNotaEntradaTest, TheOrderHistoryShowsTheOrderItemAndTheInvoicesThatDeliveredItsMaterial)
{
    PermiteVarias();
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
    Nota(951, "F", {{"CODIGO_FORNECEDOR", Variant(501)}});
    // The link of the closed invoice is inserted directly, without the form and its checks, as the
    // form stands on 950 only.
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 951},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 7002}});
    // Material 10 is on both invoices and 11 on 950 alone. Order 7002 buys only material 10 in
    // this test, so 11 is the item without a history.
    for (const auto& [nota, item, material] : {std::tuple{951, 1, 10}, std::tuple{950, 2, 10}, std::tuple{950, 3, 11}})
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"SEQUENCIAL_ITEM_ENTRADA", item},
                                             {"CODIGO_MATERIAL", material}, {"CODIGO_ALMOXARIFADO", 31},
                                             {"QUANTIDADE", 2}, {"VALOR_TOTAL", 40}});
    Abre();
    auto& itens = Cabecalho().Q_Item_Entrada;
    Cabecalho().AbreItens();
    ASSERT_TRUE(itens.Locate("CODIGO_MATERIAL", Variant(10)));
    EXPECT_FALSE(Ordens().b_Historico_OC->Visible) << "no delivered order yet";
    Vincula("OC-2");
    // Called explicitly because linking an order does not move the items' current row. When Locate
    // moves it below, the button follows without such a call.
    Ordens().AtualizaHistorico();
    EXPECT_TRUE(Ordens().b_Historico_OC->Visible);
    ASSERT_TRUE(itens.Locate("CODIGO_MATERIAL", Variant(11)));
    EXPECT_FALSE(Ordens().b_Historico_OC->Visible) << "the order buys no such material";
    // Back to the material the order buys, as the window shows the history of the current item.
    ASSERT_TRUE(itens.Locate("CODIGO_MATERIAL", Variant(10)));
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_OC_Novo", [](Form& form) {
        auto& janela = dynamic_cast<TF_Nota_Entrada_Detalhe_OC_Novo&>(form);
        ASSERT_NE(janela.DBText3->DataLink.Field(), nullptr);
        EXPECT_EQ(janela.DBText3->DataLink.Field()->AsString(), "10 - Sal grosso");
        std::string notas;
        for (janela.Q_Notas.First(); !janela.Q_Notas.Eof(); janela.Q_Notas.Next())
            notas += janela.Q_Notas.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsString() + ":" +
                     janela.Q_Notas.FieldByName("DESCRICAO_SITUACAO").AsString() + ";";
        // Invoice 950 is listed although still open, next to the closed 951: the history covers
        // deliveries in either state.
        EXPECT_EQ(notas, "950:ABERTA;951:FECHADA;");
        form.Close();
    });
    Ordens().b_Historico_OCClick(Ordens().b_Historico_OC);
    driver.Verify();
    // 10 ordered less the 4 seeded as received. The 2 units on each invoice were inserted directly
    // and leave this balance as it is.
    EXPECT_EQ(Ordens().Q_ItensOrdemCompra.FieldByName("QUANTIDADE_SALDO").DisplayText(), "6,0000 UN");
    EXPECT_EQ(Ordens().Q_ItensOrdemCompra.FieldByName("ANO_NUMERO_ORDEM_COMPRA").AsString(), "2026/7002");
}
