/*
 * Checks how an invoice header's discount and expenses are spread over its items, and how the
 * header's amount and currency fields react when entered or left. The first fixture starts from
 * three stored items, writes a header amount into the dataset, fires the edit's handler and reads
 * the rows back. The second starts from the header amounts and computes, inserts and settles the
 * items one by one. In both, the header window's MainTable points at the list window's
 * Q_Nota_Entrada, placed on the invoice and in edit, so typed values and handler results meet in
 * that one dataset.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "core/C_PesquisaGlobal.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "core/U_TALVO_Validacoes.h"

#include <map>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The first item of ReprocessamentoTest carries this same number as its own key; the two live in
// different columns, so a query must name the one it means.
constexpr int kNotaReprocessamento = 98495;
// Expected when at least one item has TRIBUTACAO_ALTERADA_MANUAL = 1.
constexpr const char* kManual =
    "Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações serão reprocessadas "
    "e as alterações manuais serão perdidas, deseja continuar?";

// Products 900.00 in three equal items of 300.00 (98495 to 98497), each distributed in full.
class ReprocessamentoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"}});
        Nota(kNotaReprocessamento, "A", {{"TOTAL_PRODUTOS", Variant(900)}, {"VALOR_TOTAL", Variant(900)}});
        // Subtracting 98494 numbers the items 1, 2 and 3 and gives them warehouses 41, 42 and 43,
        // so item 98496 is number 2 in warehouse 42.
        for (int item = 98495; item <= 98497; ++item) {
            db.Insert("TALVO_MAT.ITEM_ENTRADA",
                      {{"SEQUENCIAL_NOTA_ENTRADA", kNotaReprocessamento}, {"SEQUENCIAL_ITEM_ENTRADA", item},
                       {"SEQUENCIAL_MATERIAL", item - 98494}, {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 40 + item - 98494},
                       {"QUANTIDADE_UND", 10}, {"VALOR_MERCADORIA", 300}, {"VALOR_TOTAL", 300},
                       {"TRIBUTACAO_ALTERADA_MANUAL", 0}});
            db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 40 + item - 98494}, {"CODIGO_EMPRESA", 1}});
            // The distribution row has no item key here. As each item has its own warehouse,
            // invoice, material and warehouse together still point to one item, and giving the row
            // the item's number makes Distribuicao() list the amounts in the same order as
            // Itens().
            db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                      {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", item}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaReprocessamento}, {"CODIGO_MATERIAL", 9},
                       {"CODIGO_ALMOXARIFADO", 40 + item - 98494}, {"VALOR", 300}});
        }
        lista = Lista();
        lista->Show();
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaReprocessamento)));
        // The header works on the list's dataset, so this must follow the Locate; otherwise it
        // would be bound to whatever row is current.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // Called before anything is typed, so the amounts remembered are the stored ones.
        Cabecalho().LembraValoresRateados();
        // Digita writes straight into fields, which needs the dataset in edit state.
        lista->Q_Nota_Entrada.Edit();
    }
    void TearDown() override
    {
        // The list window owns the dataset that MainTable points to, so the header must not be
        // used after this; the base fixture is torn down last, in reverse of the set-up.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    // Only sets the field. No edit loses focus, so a test has to call the matching exit handler
    // itself to get any reaction.
    void Digita(const char* Campo, double Valor)
    {
        lista->Q_Nota_Entrada.FieldByName(Campo).SetAsFloat(Valor);
    }
    // The column of every row in the key's order, each as a plain number.
    static std::string Linhas(const std::string& Sql)
    {
        platform::db::Query q(nullptr, "", "Data_Base");
        q.SQL().Add(Sql);
        q.Open();
        std::string linhas;
        // The format drops trailing zeros and the results use a decimal comma: 266.66 gives
        // "266,66" and 300 gives "300".
        for (; !q.Eof(); q.Next())
            linhas += (linhas.empty() ? "" : " ") + platform::text::FormatFloat("0.##", q.Fields()[0].AsFloat());
        return linhas;
    }
    // The text is placed in the SELECT as it is, so it may be an expression such as
    // NVL(DESCONTO_NOTA, 0) as well as a column name.
    std::string Itens(const char* Coluna)
    {
        // There is no filter by invoice: the expected strings hold only while the three items of
        // the fixture are the only ones stored.
        return Linhas(std::string("SELECT ") + Coluna + " FROM TALVO_MAT.ITEM_ENTRADA ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    }
    std::string Distribuicao()
    {
        return Linhas("SELECT VALOR FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA");
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// A discount of 100.00 over three equal items: 33.34 to the first, 33.33 to the others, the first's distribution
// corrected by the cent; the amounts reprocessed are remembered.
TEST_F(ReprocessamentoTest, ADiscountIsApportionedWithTheRemainderOnTheFirstLargestItem)
{
    Digita("DESCONTOS", 100);
    Cabecalho().DBEdit8Exit(nullptr);
    // 100 / 3 rounds to 33.33, and three of those make 99.99; the missing 0.01 goes to the first
    // item, as all three are equally large.
    EXPECT_EQ(Itens("DESCONTO_NOTA"), "33,34 33,33 33,33");
    // Each distribution follows its item's net value: 300 - 33.34 = 266.66 and 300 - 33.33 =
    // 266.67, adding up to the 800 expected as the header total below.
    EXPECT_EQ(Distribuicao(), "266,66 266,67 266,67");
    EXPECT_EQ(Itens("TRIBUTACAO_ALTERADA_MANUAL"), "0 0 0");
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("VALOR_TOTAL").AsFloat(), 800);
    EXPECT_EQ(Cabecalho().old_descontos, 100);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'A'"), "2");
}

// Expenses are apportioned the same way, into the items' expenses and surcharge.
TEST_F(ReprocessamentoTest, ExpensesAreApportionedIntoTheItemsExpensesAndSurcharge)
{
    Digita("DESPESAS_ACESSORIAS", 10);
    Cabecalho().DBEdit9Exit(nullptr);
    EXPECT_EQ(Itens("DESPESAS_ACESSORIAS"), "3,34 3,33 3,33");
    EXPECT_EQ(Itens("ACRESCIMO_NOTA"), "3,34 3,33 3,33");
    // Expenses raise the distribution where a discount lowers it: 300 + 3.34 = 303.34, and the
    // three rows add up to 910.
    EXPECT_EQ(Distribuicao(), "303,34 303,33 303,33");
}

// No to the hand-edited taxes question puts the three amounts back and reprocesses nothing.
TEST_F(ReprocessamentoTest, NoToTheManualTaxesQuestionRestoresTheAmounts)
{
    // Only the middle item is marked, which shows that one marked item is enough to raise the
    // question for the whole invoice.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET TRIBUTACAO_ALTERADA_MANUAL = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = 98496");
    Digita("DESCONTOS", 100);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kManual, mrNo);
    Cabecalho().DBEdit8Exit(nullptr);
    driver.Verify();
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("DESCONTOS").AsFloat(), 0);
    // The header keeps its own copy of the amount besides the dataset field, and both have to go
    // back, or the two would disagree at the next exit.
    EXPECT_EQ(Cabecalho().new_descontos, 0);
    EXPECT_EQ(Itens("NVL(DESCONTO_NOTA, 0)"), "0 0 0");
    EXPECT_EQ(Itens("TRIBUTACAO_ALTERADA_MANUAL"), "0 1 0");
}

// What reprocesses nothing: a products change alone, items never taxed (all marks Null).
TEST_F(ReprocessamentoTest, AProductsChangeAloneOrItemsWithoutTaxMarksReprocessNothing)
{
    // The marks are still 0 here, so the items could be reprocessed; it is the kind of change that
    // keeps them untouched.
    Digita("TOTAL_PRODUTOS", 950);
    Cabecalho().DBEdit7Exit(nullptr);
    // Replacing Null by -1 tells a share that was never written from a share of zero.
    EXPECT_EQ(Itens("NVL(DESCONTO_NOTA, -1)"), "-1 -1 -1");
    // The same discount is apportioned in the first test, where the marks are 0; Null in all three
    // is the only difference that matters here.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET TRIBUTACAO_ALTERADA_MANUAL = NULL");
    Digita("DESCONTOS", 100);
    Cabecalho().DBEdit8Exit(nullptr);
    EXPECT_EQ(Itens("NVL(DESCONTO_NOTA, -1)"), "-1 -1 -1");
    EXPECT_EQ(Distribuicao(), "300 300 300");
}

// Expenses while products and services are 0 are refused.
TEST_F(ReprocessamentoTest, ExpensesWithoutProductsAreRefused)
{
    Digita("TOTAL_PRODUTOS", 0);
    // Leaving the products field first lets the header react to the zero before the expenses are
    // typed.
    Cabecalho().DBEdit7Exit(nullptr);
    Digita("DESPESAS_ACESSORIAS", 20);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!");
    // The refusal is a message followed by an abort, so both the exception and the scripted dialog
    // are checked.
    EXPECT_THROW(Cabecalho().DBEdit9Exit(nullptr), platform::db::EAbort);
    driver.Verify();
}

// Entering "Valor Produtos" remembers it; an invoice asking for occurrence reports has it typed anew, and refuses
// the entry while a report is linked.
TEST_F(ReprocessamentoTest, EnteringTheProductsValueOfAReportInvoiceClearsItUnlessAReportIsLinked)
{
    auto& nota = lista->Q_Nota_Entrada;
    Cabecalho().FsolicitarBoletimOcorrencia = 0;
    Cabecalho().DBEdit7Enter(Cabecalho().DBEdit7);
    EXPECT_EQ(nota.FieldByName("TOTAL_PRODUTOS").AsFloat(), 900) << "an invoice asking for no report";
    Cabecalho().FsolicitarBoletimOcorrencia = 1;
    Cabecalho().DBEdit7Enter(Cabecalho().DBEdit7);
    // The old value is remembered before the field is cleared, so 900 is kept although the dataset
    // now shows 0.
    EXPECT_EQ(Cabecalho().old_total_produtos, 900);
    EXPECT_EQ(nota.FieldByName("TOTAL_PRODUTOS").AsFloat(), 0) << "no report linked yet";
    // A non-zero value is typed again so that the last check can tell a refused entry, which
    // leaves 850, from one that cleared the field.
    Digita("TOTAL_PRODUTOS", 850);
    db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", 1}, {"SEQUENCIAL_PEDIDO", 5},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaReprocessamento}, {"OPERACAO", "I"}});
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Não é possível alterar o \"Valor Produtos\", pois existe Boletim de "
                                              "Ocorrencia vinculado na Nota de Entrada ");
    EXPECT_THROW(Cabecalho().DBEdit7Enter(Cabecalho().DBEdit7), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(nota.FieldByName("TOTAL_PRODUTOS").AsFloat(), 850);
}

// "Moeda": leaving it names the typed currency (none for an unknown code); its search writes the chosen code.
TEST_F(ReprocessamentoTest, TheCurrencyFieldNamesTheTypedOrChosenCurrency)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "Dólar"}});
    auto& nota = lista->Q_Nota_Entrada;
    // The order matters: code 2 fills in "Dólar" first, so the unknown code 9 passes only if the
    // exit really clears the previous name.
    for (const auto& [codigo, descricao] : {std::pair{2, "Dólar"}, std::pair{9, ""}}) {
        nota.FieldByName("CODIGO_INDICE").SetAsInteger(codigo);
        Cabecalho().DBEdit31Exit(Cabecalho().DBEdit31);
        EXPECT_EQ(nota.FieldByName("DESCRICAO_INDICE").AsString(), descricao) << codigo;
    }
    ScriptedDriver driver;
    int oferecidas = 0;
    // The callback runs while the search is open, inside the click below. If the Locate fails, the
    // ASSERT leaves only the callback, before OK is pressed.
    driver.OnModal("F_PesquisaGlobal", [&oferecidas](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        oferecidas = pesquisa.Query.RecordCount();
        ASSERT_TRUE(pesquisa.Query.Locate("Código", Variant(2)));
        pesquisa.B_OKClick(nullptr);
    });
    Cabecalho().b_moedaClick(Cabecalho().b_moeda);
    driver.Verify();
    EXPECT_EQ(oferecidas, 2);
    // The loop above left the code at 9, so 2 can only come from the search.
    EXPECT_EQ(nota.FieldByName("CODIGO_INDICE").AsInteger(), 2);
    EXPECT_EQ(nota.FieldByName("DESCRICAO_INDICE").AsString(), "Dólar");
}

namespace {

// A header of 1.000,00 in products with a discount of 100,00 and expenses of 10,00, typed before its items:
// 333,33 (key 1), 333,33 (key 2) and 333,34 (key 3), taxed at 12 % ICMS and 1,65 % PIS.
class ItensAposDescontoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        // Tax type 1 here agrees with the TipoTributacao that Entra passes to the calculation.
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"DESCRICAO", "Tributada"},
                                                    {"CODIGO_TIPO_TRIBUTACAO", 1}});
        // The total agrees with the parts: 1000 - 100 + 10 = 910.
        Nota(kNotaReprocessamento, "A", {{"TOTAL_PRODUTOS", Variant(1000)}, {"VALOR_TOTAL", Variant(910)},
                          {"DESCONTOS", Variant(100)}, {"DESPESAS_ACESSORIAS", Variant(10)}});
        lista = Lista();
        lista->Show();
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaReprocessamento)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        // Opened once the header stands on the invoice, while no item is stored yet.
        Cabecalho().AbreItens();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }

    // The item as its window saves it: its shares and ICMS from the stored items, its other bases from its
    // shares; then the header settles the stored items, as after every item post.
    void Entra(int Chave, double Valor)
    {
        // The rate goes in as 12. The base comes back through its argument, and the item's shares
        // and ICMS value through the structure.
        double aliquota = 12, reducao = 0, base = 0;
        U_TALVO::ItemEntradaICMS item;
        item.DescontoNota = 100;
        item.DespesasNota = 10;
        item.ValorMercadoria = Valor;
        item.TotalProdutosServicos = 1000;
        item.TipoTributacao = 1;
        item.AjustaRateio = 1;
        item.CalculaValor = 1;
        item.SequencialNotaEntrada = kNotaReprocessamento;
        item.SequencialItemEntrada = Chave;
        // Runs before the insert, so the stored items it can see are those entered earlier, not
        // this one.
        U_TALVO::CalculaICMSItemEntrada(aliquota, reducao, base, item);
        // With the final shares of item 1 this is 333.33 + 3.33 - 33.33 = 303.33.
        const double outras = Valor + item.DespesasRateadas - item.DescontoRateado;
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNotaReprocessamento}, {"SEQUENCIAL_ITEM_ENTRADA", Chave}, {"SEQUENCIAL_MATERIAL", Chave},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_UND", 1},
                   {"VALOR_UNITARIO_ITEM", Valor}, {"VALOR_MERCADORIA", Valor}, {"VALOR_TOTAL", Valor},
                   {"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"ICMS", aliquota}, {"BASE_CALCULO_ICMS", base},
                   {"VALOR_ICMS_NFE", item.ValorICMS}, {"DESCONTO_NOTA", item.DescontoRateado},
                   {"DESPESAS_ACESSORIAS", item.DespesasRateadas}, {"BASE_CALCULO_IPI", outras},
                   {"ALIQUOTA_PERCENTUAL_PIS", 1.65}, {"BASE_CALCULO_PIS", outras}, {"VALOR_PIS_NFE", outras * 1.65 / 100},
                   {"BASE_CALCULO_COFINS", outras}, {"BASE_CALCULO_ISS", outras}, {"TRIBUTACAO_ALTERADA_MANUAL", 0}});
        // The shares just inserted may not be the final ones, because a later and larger item can
        // claim the cent; this call settles all stored items again.
        Cabecalho().AcertaRateioItens();
    }

    // Each stored item's shares, bases and values, by key.
    static std::string Itens()
    {
        platform::db::Query q(nullptr, "", "Data_Base");
        q.SQL().Add("SELECT DESCONTO_NOTA, DESPESAS_ACESSORIAS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, BASE_CALCULO_IPI,"
                    "       BASE_CALCULO_PIS, BASE_CALCULO_COFINS, BASE_CALCULO_ISS, VALOR_PIS_NFE"
                    "  FROM TALVO_MAT.ITEM_ENTRADA ORDER BY SEQUENCIAL_ITEM_ENTRADA");
        q.Open();
        std::string linhas;
        for (; !q.Eof(); q.Next()) {
            linhas += linhas.empty() ? "" : " ";
            // Columns are joined by slashes in the order of the SELECT and items by spaces, so a
            // changed column order would break the expected text.
            for (int i = 0; i < q.FieldCount(); ++i)
                linhas += (i ? "/" : "") + platform::text::FormatFloat("0.##", q.Fields()[i].AsFloat());
        }
        return linhas;
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// Whatever order the items come in after the header's discount, each ends with the same shares and bases, the
// largest taking the cent, and the shares add up to the header's discount and expenses.
TEST_F(ItensAposDescontoTest, SharesAndBasesDoNotDependOnTheOrderOfEntry)
{
    ScriptedDriver driver;
    const std::map<int, double> valores = {{1, 333.33}, {2, 333.33}, {3, 333.34}};
    // The largest item, key 3, comes last, first and in the middle.
    const std::vector<int> ordens[] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const auto& ordem : ordens) {
        for (const int chave : ordem)
            Entra(chave, valores.at(chave));
        const std::string ordemTexto = std::to_string(ordem[0]) + std::to_string(ordem[1]) + std::to_string(ordem[2]);
        // The extra cent shows in the PIS but not in the ICMS: 303.33 * 1.65 % = 5.0049 gives 5
        // and 303.34 * 1.65 % = 5.0051 gives 5,01, while 12 % gives 36.3996 and 36.4008, both
        // 36,4.
        EXPECT_EQ(Itens(), "33,33/3,33/303,33/36,4/303,33/303,33/303,33/303,33/5"
                           " 33,33/3,33/303,33/36,4/303,33/303,33/303,33/303,33/5"
                           " 33,34/3,34/303,34/36,4/303,34/303,34/303,34/303,34/5,01")
            << ordemTexto;
        EXPECT_EQ(Valor("SELECT SUM(DESCONTO_NOTA) || '/' || SUM(DESPESAS_ACESSORIAS) FROM TALVO_MAT.ITEM_ENTRADA"),
                  "100/10")
            << ordemTexto;
        // Clears the items so that the next order starts from none and can use the same keys; the
        // header stays as it is.
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA");
    }
}
