/*
 * Drives the purchase import form's pickers and grids against a seeded test database: purchase
 * orders, occurrence reports, livestock orders, cost distribution and the documents a CT-e refers
 * to. Each test inserts rows, opens the form on a sample XML and fires a button's handler or types
 * into a grid. It then reads the form's in-memory tables, memo and panels to see what arrived.
 * Modal windows open inside those calls, so a ScriptedDriver is given its answers before the click
 * and verified after it.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Erro.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"

#include <set>
#include <vector>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::text::Variant;

namespace {

// One purchase order and its single item, with what keeps it out of the search.
struct OrdemDaNota {
    // The one field without a default. InsereOrdem also derives the item's id, the "2026/n"
    // document and the commitment code 500 + n from it, so it must be unique within a test.
    int numero;
    // The defaults from here down describe an order the search offers, so a case that should be
    // left out overrides just the field that excludes it.
    int empresa = 1;
    int fornecedor = 97800;
    int enviada = 1;
    const char* aprovada = "S";
    bool baixada = false;
    int itemAprovado = 1;
    // The default order has 10 - 4 = 6 units still to come at 10 each, so 60 is pending out of a
    // total of 100. The total is stored on its own and need not equal quantity times price.
    double quantidade = 10, recebida = 4, unitario = 10, total = 100;
    // Index 1 leaves amounts as they are; index 2 multiplies them by the rate that SetUp stores.
    int indice = 1;
};

// Adds to the base fixture the indexes, material group and supplier branch that the order searches
// join to, plus helpers that open the form and answer its two kinds of search window.
class ImportacaoOrdensTest : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first: the material update below changes rows that this class
        // never inserts itself.
        ImportacaoXmlTest::SetUp();
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "Dólar"}});
        // The single rate, 5 from 01/12/2026, is the one in force on the entry date 15/12/2026
        // that the tests enter. Moving it past that date would change the dollar amounts expected
        // of order 2.
        db.Session().Execute("INSERT INTO TALVO_FIN.INDICE_VALOR (CODIGO_INDICE, DATA, VALOR) "
                             "VALUES (2, TO_DATE('01/12/2026','DD/MM/YYYY'), 5)");
        db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 1}});
        // There is no WHERE, so it reaches each material present at this point; one inserted later
        // by a test would need its own family and group.
        db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1");
        // A branch of the supplier: its orders are the group's.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 97803}, {"RAZAO_SOCIAL", "Charqueada filial"},
                                           {"CGC", "97800000000278"}, {"CGC_MATRIZ", "97800000000108"}});
    }

    // Writes the order and its only item. The order needs to exist before the settlement update,
    // which finds it by number.
    void InsereOrdem(const OrdemDaNota& o)
    {
        db.Insert("TALVO_MAT.ORDEM_COMPRA",
                  {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.numero}, {"CODIGO_EMPRESA", o.empresa},
                   {"CODIGO_FORNECEDOR", o.fornecedor}, {"NUMERO_ORDEM", "2026/" + std::to_string(o.numero)},
                   {"ENVIADA", o.enviada}, {"APROVADO", o.aprovada}, {"VALOR_TOTAL", o.total},
                   {"CODIGO_INDICE", o.indice}, {"CODIGO_EMPENHO", 500 + o.numero}});
        // Settlement is a date on the order rather than a flag, so it is set in SQL with the
        // database's own clock.
        if (o.baixada)
            db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET DATA_BAIXA = SYSDATE WHERE NUMERO_ORDEM_COMPRA = " +
                                 std::to_string(o.numero));
        // The order number doubles as the item's key, which stays unique as long as an order has
        // one item.
        db.Insert("TALVO_MAT.ITEM_COMPRA",
                  {{"ID_ITEM_COMPRA", o.numero}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.numero},
                   {"CODIGO_MATERIAL", 97800}, {"QUANTIDADE", o.quantidade}, {"QUANTIDADE_RECEBIDA", o.recebida},
                   {"VALOR_UNITARIO", o.unitario}, {"APROVADO", o.itemAprovado}});
    }

    // Loads the note and then enters date and category "10", leaving the form ready for the order
    // buttons. Rows the searches should find may still be inserted afterwards, because the
    // searches query on click.
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> Form(const std::string& Arquivo = "nfe400_compra.xml",
                                                                       const std::string& Especie = "NFE")
    {
        auto form = Importacao(Arquivo, Especie);
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        return form;
    }

    // The order search's rows by their "Documento", each with its value and pending value.
    struct Oferta {
        // Both amounts are kept as the formatted text the clerk sees, such as "100,00", so the
        // comparison covers the decimal comma too.
        std::string valor, pendente;
        bool operator==(const Oferta&) const = default;
    };
    using Ofertas = std::map<std::string, Oferta>;

    // Opens the order search and picks the row of this document; an empty one cancels.
    static Ofertas PesquisaOrdem(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const std::string& Documento)
    {
        // Filled inside the modal handler, which runs during the click below; the reference
        // capture is valid because both live in this call.
        Ofertas ofertas;
        ScriptedDriver driver;
        driver.OnModal("F_PesquisaGlobal", [&](platform::ui::Form& f) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(f);
            EXPECT_EQ(pesquisa.Width, 750);
            EXPECT_EQ(pesquisa.ResultField, 2);
            auto& q = pesquisa.Query;
            // The full result is collected before choosing or cancelling, so a caller gets the
            // whole offer either way.
            for (q.First(); !q.Eof(); q.Next())
                ofertas[q.FieldByName("Documento").AsString()] = {
                    platform::text::Trim(q.FieldByName("Valor").AsString()),
                    platform::text::Trim(q.FieldByName("Vr.Pendente").AsString())};
            // Returning here matters: after a cancel the handler must not go on to look for a row
            // and confirm it.
            if (Documento.empty()) {
                pesquisa.B_CancelaClick(nullptr);
                return;
            }
            // The empty loop leaves the cursor on the wanted row, and OK takes the row the cursor
            // is on. Reaching the end means the document was not offered.
            for (q.First(); !q.Eof() && q.FieldByName("Documento").AsString() != Documento; q.Next()) {
            }
            ASSERT_FALSE(q.Eof()) << Documento << " offered";
            pesquisa.B_OKClick(nullptr);
        });
        Form.b_add_ordemClick(Form.b_add_ordem);
        driver.Verify();
        return ofertas;
    }

    // Queues the answer to one search window, matching on the first column. The handler runs after
    // this function has returned, so the code is captured by value, while the set behind the
    // pointer has to outlive the click.
    static void Escolhe5(ScriptedDriver& Driver, const std::string& Codigo, std::set<std::string>* Oferecidos = nullptr)
    {
        // The form passed in is ignored; the query and the OK button are reached through the
        // global F_PesquisaGlobal5.
        Driver.OnModal("F_PesquisaGlobal5", [Codigo, Oferecidos](platform::ui::Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            if (Oferecidos)
                for (q.First(); !q.Eof(); q.Next())
                    Oferecidos->insert(q.Fields()[0].AsString());
            for (q.First(); !q.Eof() && q.Fields()[0].AsString() != Codigo; q.Next()) {
            }
            ASSERT_FALSE(q.Eof()) << Codigo << " offered";
            F_PesquisaGlobal5->B_OK->click();
        });
    }
};

// Follows the order search from offer to pick, then the removal of a picked order and the reset by
// a new category.
TEST_F(ImportacaoOrdensTest, TheOrderSearchOffersTheGroupsOpenOrdersAndThePickFillsTableAndMemo)
{
    // Orders 3 to 9 each differ from the default in one field besides the number, so if one of
    // them turns up in the offer, the condition that failed is plain.
    const OrdemDaNota ordens[] = {
        {.numero = 1},                                                                      // offered
        {.numero = 2, .fornecedor = 97803, .recebida = 0, .unitario = 10, .total = 50, .indice = 2},  // a branch's, in dollars
        {.numero = 3, .enviada = 0},                                                        // not sent
        {.numero = 4, .aprovada = "N"},                                                     // not approved
        {.numero = 5, .baixada = true},                                                     // settled by hand
        {.numero = 6, .itemAprovado = 0},                                                   // item not approved
        {.numero = 7, .recebida = 10},                                                      // all received
        {.numero = 8, .empresa = 2},                                                        // another company's
        {.numero = 9, .fornecedor = 97801},                                                 // another supplier's
    };
    for (const OrdemDaNota& o : ordens)
        InsereOrdem(o);
    // Order 1 pays as its quotation's condition says; order 2 by its own instalments.
    db.Insert("TALVO_MAT.CONDICAO_PAGAMENTO_COMPRA", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}, {"DESCRICAO", "28 DDL"}});
    // The payment condition is reached through the quotation and its supplier row, and supplier
    // 97800 there matches order 1's supplier.
    db.Insert("TALVO_MAT.COTACAO_COMPRA", {{"ID_COTACAO_COMPRA", 1}, {"ANO_PROCESSO", 2026}, {"NUMERO_PROCESSO", 1}});
    db.Insert("TALVO_MAT.COTACAO_COMPRA_FORNECEDOR",
              {{"ID_COTACAO_COMPRA_FORNECEDOR", 1}, {"ID_COTACAO_COMPRA", 1}, {"CODIGO_FORNECEDOR", 97800},
               {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1}});
    // InsereOrdem leaves the quotation columns out, so order 1 is linked to its quotation here;
    // order 2 stays unlinked and uses its instalments.
    db.Session().Execute("UPDATE TALVO_MAT.ORDEM_COMPRA SET ID_COTACAO_COMPRA = 1, ANO_PROCESSO = 2026, "
                         "NUMERO_PROCESSO = 1 WHERE NUMERO_ORDEM_COMPRA = 1");
    // Two instalments at 30 and 60 days are what the form joins into "30/60 DIAS".
    for (const auto& [numero, dias] : {std::pair{1, 30}, std::pair{2, 60}})
        db.Insert("TALVO_MAT.PARCELA_ORDEM_COMPRA",
                  {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 2}, {"NUMERO", numero}, {"DIAS", dias}});

    auto form = Form();
    // Order 1 shows 100 and (10 - 4) x 10 = 60. Order 2 is converted at 5: its total of 50 becomes
    // 250, and 10 x 10 pending becomes 500.
    EXPECT_EQ(PesquisaOrdem(*form, ""), (Ofertas{{"2026/1", {"100,00", "60,00"}}, {"2026/2", {"250,00", "500,00"}}}))
        << "values by the index of the entry date; pending is what is still to be received";
    EXPECT_TRUE(form->RxMemoryOrdemCompra.IsEmpty()) << "a cancelled search adds nothing";

    // Picked in the reverse of numeric order, so the checks below prove that table and memo keep
    // the order of picking.
    PesquisaOrdem(*form, "2026/2");
    PesquisaOrdem(*form, "2026/1");
    auto& o = form->RxMemoryOrdemCompra;
    std::vector<std::vector<std::string>> linhas;
    for (o.First(); !o.Eof(); o.Next())
        linhas.push_back({o.FieldByName("ANO_ORDEM_COMPRA").AsString(), o.FieldByName("NUMERO_ORDEM_COMPRA").AsString(),
                          o.FieldByName("CODIGO_EMPENHO").AsString(), o.FieldByName("PRAZO_PAGAMENTO").AsString()});
    EXPECT_EQ(linhas, (std::vector<std::vector<std::string>>{{"2026", "2", "502", "30/60 DIAS"},
                                                             {"2026", "1", "501", "28 DDL"}}));
    EXPECT_EQ(form->Memo_OrdemCompra->Lines(), (std::vector<std::string>{"2026/2", "2026/1"}));
    // Each memo line is quoted, joined by commas and wrapped in parentheses, ready for an IN list.
    EXPECT_EQ(ListaOrdens(form->Memo_OrdemCompra->Lines()), "('2026/2','2026/1')") << "what the statements take";

    // The delete button works on the current row, so the cursor goes to 2026/2 first; that is why
    // 2026/1 is the one left after Yes.
    o.First();
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaExclusao, mrNo);
        form->b_exclui_ordemClick(form->b_exclui_ordem);
        driver.Verify();
    }
    EXPECT_EQ(o.RecordCount(), 2) << "No keeps the order";
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaExclusao, mrYes);
        form->b_exclui_ordemClick(form->b_exclui_ordem);
        driver.Verify();
    }
    EXPECT_EQ(form->Memo_OrdemCompra->Lines(), (std::vector<std::string>{"2026/1"}));

    // The date stays the same and only the category moves from "10" to "20", so the emptying is
    // due to the category.
    InformaCategoria(*form, "15/12/2026", "20");
    EXPECT_TRUE(o.IsEmpty());
    EXPECT_TRUE(form->Memo_OrdemCompra->Lines().empty()) << "another category empties the orders and their memo";
}

// Covers who counts as the partner's client, which reports are open to them, and the two refusals
// that end in EAbort.
TEST_F(ImportacaoOrdensTest, OccurrenceReportsOfThePartnersClientOrHeadOffice)
{
    auto form = Form();
    {
        // No client exists yet, so the button must warn and abort before any search window opens;
        // the client rows are inserted only after this block.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, kClienteNaoEncontrado);
        EXPECT_THROW(form->btnAdicionaBOClick(form->btnAdicionaBO), platform::db::EAbort);
        driver.Verify();
    }
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 50}, {"ID_ENTIDADE", 97800}, {"CGC", "97800000000108"},
                                    {"RAZAO_SOCIAL", "Charqueada"}});
    // Client 51 has no entity and another CGC; what ties it to the partner is CGC_MATRIZ, equal to
    // client 50's CGC.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 51}, {"CGC", "97800000000278"}, {"CGC_MATRIZ", "97800000000108"},
                                    {"RAZAO_SOCIAL", "Charqueada filial"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 52}, {"CGC", "11111111000111"}, {"RAZAO_SOCIAL", "Outro"}});
    // Report: client, company, already in a note, operation.
    const std::tuple<int, int, int, int, const char*> boletins[] = {
        {700, 50, 1, 0, "I"}, {701, 51, 1, 0, "P"}, {702, 52, 1, 0, "I"},
        {703, 50, 2, 0, "I"}, {704, 50, 1, 1, "I"}, {705, 50, 1, 0, "R"}, {706, 50, 1, 0, "P"}};
    // 702 fails on the client, 703 on the company, 704 on already being in a note and 705 on
    // operation "R". That leaves 700, 701 and 706.
    for (const auto& [id, cliente, empresa, nota, operacao] : boletins) {
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV",
                  {{"ID_BOLETIM_OCORRENCIA_DEV", id}, {"SEQUENCIAL_PEDIDO", id + 100}, {"CODIGO_CLIENTE", cliente},
                   {"CODIGO_EMPRESA", empresa}, {"NOTA_ENTRADA", nota}, {"OPERACAO", operacao},
                   {"GERA_RECEPCAO_FISICA", 1}});
        // 706 is left without items on purpose: the search still offers it, and the refusal comes
        // only when it is picked.
        if (id != 706)
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                      {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", id}, {"ID_BOLETIM_OCORRENCIA_DEV", id},
                       {"SEQUENCIAL_PEDIDO", id + 100}, {"SEQUENCIAL_PRODUTO", 1}});
    }
    // Sale order 801 is report 701's (701 + 100), so this row is where the expected outgoing note
    // number 4455 comes from.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 9001}, {"SEQUENCIAL_PEDIDO", 801}, {"NOTA_SAIDA", 4455}});

    std::set<std::string> oferecidos;
    {
        ScriptedDriver driver;
        Escolhe5(driver, "701", &oferecidos);
        form->btnAdicionaBOClick(form->btnAdicionaBO);
        driver.Verify();
    }
    EXPECT_EQ(oferecidos, (std::set<std::string>{"700", "701", "706"}))
        << "the client's and its branches' open reports of the company, returns to the stock left out";
    auto& b = form->RxMemoryBO;
    // The fields below are read from the current row, so the count is asserted first; "Sim" comes
    // from the reception flag 1 and "Parcial" from operation "P".
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 801);
    EXPECT_EQ(b.FieldByName("NF").AsInteger(), 4455);
    EXPECT_EQ(b.FieldByName("DESC_RECEPCAO_FISICA").AsString(), "Sim");
    EXPECT_EQ(b.FieldByName("TIPO_DEVOLUCAO").AsString(), "Parcial");
    {
        ScriptedDriver driver;
        Escolhe5(driver, "706");
        driver.ExpectMessage(MsgDlgType::Warning, kBOSemItens);
        EXPECT_THROW(form->btnAdicionaBOClick(form->btnAdicionaBO), platform::db::EAbort);
        driver.Verify();
    }
    EXPECT_EQ(b.RecordCount(), 1) << "a report without items is not added";
}

// An order worth 0 stays out of the offer, and the picked one brings names from the tables it
// points to.
TEST_F(ImportacaoOrdensTest, LivestockOrdersWithAValueAreOfferedAndPickedWithTheirProducer)
{
    // Producer and farm share entity 600. The order stores only the farm's id, so the producer's
    // name has to be found through that entity.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 600}, {"NOME", "João Pecuarista"}});
    db.Insert("TALVO_PEC.PECUARISTA", {{"ID_PECUARISTA", 60}, {"ID_ENTIDADE", 600}});
    db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 61}, {"ID_ENTIDADE", 600},
                                              {"DESCRICAO", "Fazenda Boa Vista"}});
    // Written 0.0 and not 0 because both pairs in the braced list must have the same type.
    for (const auto& [id, valor] : {std::pair{900, 15000.5}, std::pair{901, 0.0}})
        db.Insert("TALVO_PEC.ORDEM_COMPRA_GADO",
                  {{"ID_ORDEM_COMPRA_GADO", id}, {"ID_PROPRIEDADE_RURAL", 61}, {"VALOR_TOTAL", valor}});
    auto form = Form();
    std::set<std::string> oferecidos;
    ScriptedDriver driver;
    Escolhe5(driver, "900", &oferecidos);
    form->btnAdicionaOcAnimaisClick(form->btnAdicionaOcAnimais);
    driver.Verify();
    EXPECT_EQ(oferecidos, (std::set<std::string>{"900"}));
    auto& o = form->RxMemoryOcAnimais;
    ASSERT_EQ(o.RecordCount(), 1);
    EXPECT_EQ(o.FieldByName("PECUARISTA").AsString(), "João Pecuarista");
    EXPECT_EQ(o.FieldByName("PROPRIEDADE").AsString(), "Fazenda Boa Vista");
    EXPECT_DOUBLE_EQ(o.FieldByName("VALOR_TOTAL").AsFloat(), 15000.5);
}

// Walks one distribution row through refused and accepted edits, in an order where each step
// relies on what the previous one left in the row.
TEST_F(ImportacaoOrdensTest, TheDistributionsEditsCheckAccountObjectAndValue)
{
    // Makes company 3 part of the group. Account 401 belongs to it and is accepted, while 402
    // belongs to company 4, which has no such row.
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 3}, {"CODIGO_EMPRESA_FILIAL", 1}});
    for (const auto& [codigo, empresa, conta, descricao] :
         {std::tuple{40, 3, 401, "Manutenção"}, std::tuple{41, 4, 402, "Outra empresa"}})
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", codigo}, {"CODIGO_EMPRESA", empresa},
                                               {"CONTA", conta}, {"DESCRICAO", descricao}});
    db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 21}, {"DESCRICAO", "Abate"}, {"ATIVO", 1}});
    // Set before the import so that the loaded items carry the direct-application flag the loop
    // below looks for.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET APLICACAO_DIRETA = 1");
    auto form = Importacao("nfe400_compra.xml", "NFE");
    form->Show();
    InformaCategoria(*form, "15/12/2026", "10");
    auto& d = form->RxMemoryData;
    // Stops on the first direct item and leaves the cursor there: the distribution box and the new
    // row both follow the current item.
    for (d.First(); !d.Eof() && d.FieldByName("AplicacaoDireta").AsInteger() != 1; d.Next()) {
    }
    ASSERT_FALSE(d.Eof());
    ASSERT_TRUE(form->GBDistribuicao->Visible) << "a direct item shows its distribution";
    auto& c = form->RxMDistribuicaoCusto;
    // The new row takes its product and item id from the current item, which is how it stays tied
    // to that item.
    form->BIncluirDistribuicaoClick(form->BIncluirDistribuicao);
    ASSERT_EQ(c.RecordCount(), 1) << "a fresh row without account posts with value 0";
    EXPECT_EQ(c.FieldByName("ProdutoPara").AsString(), form->RxMemoryData.FieldByName("ProdutoPara").AsString());
    EXPECT_EQ(c.FieldByName("id_item").AsInteger(), form->RxMemoryData.FieldByName("id_item").AsInteger());

    auto* view = form->cxGrid5DBTableView1;
    // Gives the position among the visible columns, as set_cell_text expects, and looks it up
    // again on each call. An unknown field would give the column count, one past the last.
    const auto coluna = [&](const char* Campo) {
        const auto colunas = view->VisibleColumns();
        return static_cast<int>(std::find(colunas.begin(), colunas.end(), view->GetColumnByFieldName(Campo)) -
                                colunas.begin());
    };
    // Taken once and reused for all the typing, which holds because no row is added or removed
    // until the deletion at the end.
    const int linha = c.RecNo();
    // Typed into the grid; a refusal reaches the clerk through the error window and the row keeps what it had.
    const auto digita = [&](const char* Campo, const std::string& Texto, const std::string& Recusa) {
        ScriptedDriver driver;
        std::string mostrado;
        // The error window is scripted only when a refusal is expected. For an accepted value the
        // text stays empty and so equals the empty Recusa.
        if (!Recusa.empty())
            driver.OnModal("F_Erro", [&](platform::ui::Form& e) {
                mostrado = dynamic_cast<TF_Erro&>(e).Memo1->Text();
                e.Close();
            });
        view->set_cell_text(linha, coluna(Campo), Texto);
        // Closes the cell editor so the next entry starts clean, whether or not the value was
        // accepted.
        view->CancelEdit();
        driver.Verify();
        EXPECT_EQ(mostrado, Recusa) << Campo << " " << Texto;
    };
    digita("CodigoContaContabil", "402", kContaContabilNaoExiste);  // an account of a company not in the group
    EXPECT_TRUE(c.FieldByName("CodigoContaContabil").IsNull());
    digita("CodigoObjetoCusto", "99", kObjetoCustoNaoExiste);
    EXPECT_TRUE(c.FieldByName("CodigoObjetoCusto").AsString().empty());
    // A valid code also fills in its description, here "Abate" for 21.
    digita("CodigoObjetoCusto", "21", "");
    EXPECT_EQ(c.FieldByName("ObjetoCusto").AsString(), "Abate");
    // The account itself is valid this time; it is refused because the row's value is still 0.
    digita("CodigoContaContabil", "401", kInformarValor);
    // Drops the pending edit, so the check below sees the row as it was last posted.
    c.Cancel();
    EXPECT_TRUE(c.FieldByName("CodigoContaContabil").IsNull()) << "an account with value 0 is not posted";
    // The value has to be posted before the account is typed again: the same 401 that was refused
    // at 0 passes at 12.5.
    c.Edit();
    c.FieldByName("Valor").SetAsFloat(12.5);
    c.Post();
    digita("CodigoContaContabil", "401", "");
    EXPECT_EQ(c.FieldByName("ContaContabil").AsString(), "Manutenção") << "an account of a company of the group";
    EXPECT_DOUBLE_EQ(c.FieldByName("CodigoContaContabil").AsFloat(), 401);

    form->BExcluirDistribuicaoClick(form->BExcluirDistribuicao);
    EXPECT_TRUE(c.IsEmpty());
    form->BExcluirDistribuicaoClick(form->BExcluirDistribuicao);
    EXPECT_TRUE(c.IsEmpty()) << "nothing to delete is no error";
}

// Asking for a cell's style also sets the warning panels, so the test checks colours first and
// then the captions that the same call leaves behind.
TEST_F(ImportacaoOrdensTest, ACTesReferencedDocumentsAreColouredByWhatTheFirmHasOfThem)
{
    auto form = Importacao("cte300_frete.xml", "CTE");
    form->CarregaDadosNotaFiscal();
    auto& r = form->RxMemoryDocRelacionados;
    // Reopening leaves the table with just the rows appended below; the checks pair records with
    // casos by position, and the size assertion guards that.
    r.Close();
    r.Open();
    // Not found; an open incoming note; a closed one; an unauthorised outgoing one; an authorised one.
    const std::tuple<int, const char*, const char*, TColor> casos[] = {
        {1, "Não Encon.", "", clRed}, {0, "Entrada", "A", clRed}, {0, "Entrada", "F", clWindowText},
        {0, "Saida", "C", clBlue},     {0, "Saida", "I", clWindowText}};
    for (const auto& [naoEncontrada, tipo, situacao, cor] : casos) {
        r.Append();
        r.FieldByName("NotaNaoEncontrada").SetAsInteger(naoEncontrada);
        r.FieldByName("tipo_doc").SetAsString(tipo);
        r.FieldByName("situacao").SetAsString(situacao);
        r.Post();
    }
    auto* view = form->grdDocReferenciados->ActiveView();
    auto* coluna = view->GetColumnByFieldName("tipo_doc");
    const auto& registros = view->Records();
    ASSERT_EQ(registros.size(), std::size(casos));
    // The column is the same throughout, so the colour depends on the row's values alone.
    for (std::size_t i = 0; i < registros.size(); ++i)
        EXPECT_EQ(view->CellStyleOf(registros[i], *coluna).TextColor, std::get<3>(casos[i])) << i;
    EXPECT_TRUE(form->pnlDocRefNaoEncontrado->Visible);
    // The result is dropped on purpose: styling record 0 again is what puts its message in the
    // panel, since the loop ended on another record.
    view->CellStyleOf(registros[0], *coluna);
    EXPECT_EQ(form->pnlDocRefNaoEncontrado->Caption, "Documento Referenciado não encontrado");
    view->CellStyleOf(registros[1], *coluna);
    EXPECT_EQ(form->pnlDocRefNaoEncontrado->Caption,
              "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada");
    // Its trigger is the outgoing row with situation "C", styled in the loop above.
    EXPECT_TRUE(form->pnlDocRefNaoEncontradoSaida->Visible);

    // The document type is kept outside the form and read each time a cell is styled. It is
    // changed last because the checks above need the CT-e's value; record 0, red before, now gets
    // the normal colour.
    U_ImportacaoXML::TipoDocumentoXML = "NFe";
    EXPECT_EQ(view->CellStyleOf(registros[0], *coluna).TextColor, clWindowText) << "an NF-e's grid draws as usual";
}

}
