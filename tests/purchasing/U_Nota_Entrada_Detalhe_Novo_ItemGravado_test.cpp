/*
 * Posts items of an entry invoice and checks what follows the post: the stored item row, the
 * header amounts taken from it and the rebuilt tax rows. The fixture stores its rows first, opens
 * the list on the invoice, hands the list's query to the header window as MainTable and then loads
 * the items. GravaItem edits and posts the current item directly, while two tests go through the
 * modal item window. Results are read back from the tables by SQL where storage matters, and from
 * the open datasets for defaults, formats and unsaved header values.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr int kNotaItemGravado = 98471;
constexpr int kItemGravado = 98472;

// An invoice with one priced item of material 9 in warehouse 31, a stale generated tax row and a typed one.
class ItemGravadoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_ALMOXARIFADO", 31}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        // Freight and ST start at a stored 0, so a later 30, 12 or 5 can only come from the item,
        // and a skipped update still reads "0".
        Nota(kNotaItemGravado, "A", {{"FRETE", Variant(0)}, {"SUBSTITUICAO_ICMS", Variant(0)}});
        // The figures agree with each other: 10 KG at 100 make 1000, and 12 % of 1000 is the 120
        // that the rebuilt tax row has to show.
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", kNotaItemGravado}, {"SEQUENCIAL_ITEM_ENTRADA", kItemGravado}, {"SEQUENCIAL_MATERIAL", 1},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_CONVERSAO", 10},
                   {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_UND", 10}, {"UNIDADE_ENTRADA", "KG"},
                   {"VALOR_UNITARIO_ITEM", 100}, {"VALOR_MERCADORIA", 1000}, {"CODIGO_NATUREZA_OPERACAO", 1102},
                   {"BASE_CALCULO_ICMS", 1000}, {"ICMS", 12}, {"ALIQUOTA_ICMS_NFE", 12}, {"VALOR_ICMS_NFE", 120},
                   {"UTILIZACAO", "C"}});
        // The credit of 999 cannot result from the item (1000 at 12 % gives 120), so finding it
        // later means that no rebuild took place.
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaItemGravado}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                   {"IMPOSTO_CREDITADO", 999}, {"ORIGEM", "A"}});
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaItemGravado}, {"CODIGO_TIPO_IMPOSTO", 2},
                                                   {"IMPOSTO_CREDITADO", 7}, {"ORIGEM", "M"}});
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaItemGravado)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // The header is put in edit here because tests set its fields without calling Edit
        // themselves.
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().AbreItens();
    }
    void TearDown() override
    {
        // The header's MainTable points into this list, so no item work may run once it is
        // released.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }
    // Gives the stored tax rows as "type:origin:credit" joined by spaces, for example "1:A:999
    // 2:M:7" after SetUp. Ordering by type and then origin keeps the text stable when a type has
    // both an "A" and an "M" row. A row without origin shows "-", and an invoice without rows
    // gives an empty text.
    std::string Tributacao()
    {
        Query q(nullptr, "", "Data_Base");
        q.SQL().Add("SELECT CODIGO_TIPO_IMPOSTO || ':' || NVL(ORIGEM, '-') || ':' || IMPOSTO_CREDITADO LINHA"
                    "  FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"
                    " ORDER BY CODIGO_TIPO_IMPOSTO, ORIGEM");
        q.ParamByName("NOTA").SetAsInteger(kNotaItemGravado);
        q.Open();
        std::string linhas;
        for (; !q.Eof(); q.Next())
            linhas += (linhas.empty() ? "" : " ") + q.FieldByName("LINHA").AsString();
        return linhas;
    }
    // Reads the table rather than the open dataset, so a header amount that was set but not posted
    // does not show. Coluna goes into the SQL text as it stands and must be a column name or
    // expression.
    std::string Gravado(const std::string& Coluna)
    {
        return Valor("SELECT " + Coluna + " FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(kNotaItemGravado));
    }
    // Works on the current item. The map hands over its columns in alphabetical order, not in the
    // order written at the call, and an exception from the post reaches the test.
    void GravaItem(const std::map<std::string, Variant>& Colunas)
    {
        Itens().Edit();
        for (const auto& [coluna, valor] : Colunas)
            Itens().FieldByName(coluna).SetValue(valor);
        Itens().Post();
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// The row is written, the header takes the items' ST and freight, and the generated tax rows are rebuilt from
// the item while the typed one stays.
TEST_F(ItemGravadoTest, AnItemPostWritesTheRowTheHeaderAmountsAndTheGeneratedTaxRows)
{
    // The ST value of 5 comes with a format and a retained value, because the item rules refuse an
    // ST value that has no format.
    GravaItem({{"VALOR_FRETE", Variant(30)}, {"VALOR_ICMS_ST", Variant(5)}, {"FORMATO_ICMS_ST_RETIDO", Variant("1")},
               {"VALOR_ICMS_ST_RETIDO", Variant(5)}});
    EXPECT_EQ(Valor("SELECT VALOR_FRETE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = " +
                    std::to_string(kItemGravado)),
              "30");
    EXPECT_EQ(Gravado("FRETE"), "30");
    EXPECT_EQ(Gravado("SUBSTITUICAO_ICMS"), "5");
    // The stale 999 becomes 120, and type 2 now has a generated row of 0 beside the typed 7: the
    // rebuild replaces rows of origin "A" and does not merge them with those of origin "M".
    EXPECT_EQ(Tributacao(), "1:A:120 2:A:0 2:M:7");
    EXPECT_EQ(Valor("SELECT BASE_CALCULO || '/' || ALIQUOTA || '/' || CODIGO_NATUREZA_OPERACAO"
                    "  FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1"),
              "1000/12/1102");
}

// A mark, an item without a material, price or merchandise value: nothing written, the tax rows untouched.
TEST_F(ItemGravadoTest, SelectionMarksAndUnpricedItemsRunNoAfterPostWork)
{
    // Each case also types a freight of 30, so after-post work that ran by mistake would move the
    // header's FRETE from 0 to 30.
    const std::vector<std::map<std::string, Variant>> casos = {
        {{"SELECIONADO", Variant(1)}, {"VALOR_FRETE", Variant(30)}},
        {{"CODIGO_MATERIAL", Variant()}, {"VALOR_FRETE", Variant(30)}},
        {{"VALOR_UNITARIO_ITEM", Variant(0)}, {"VALOR_FRETE", Variant(30)}},
        {{"VALOR_MERCADORIA", Variant(0)}, {"VALOR_FRETE", Variant(30)}},
    };
    for (const auto& caso : casos) {
        GravaItem(caso);
        EXPECT_EQ(Tributacao(), "1:A:999 2:M:7") << caso.begin()->first;
        EXPECT_EQ(Gravado("FRETE"), "0") << caso.begin()->first;
        // The post is still a cached change here; dropping it makes the next case start from the
        // stored row instead of piling up on this one.
        Itens().CancelUpdates();
    }
}

// Through the item window: its save runs the header's after-post work.
TEST_F(ItemGravadoTest, TheItemWindowsSaveBringsTheTaxRowsUpToDate)
{
    ScriptedDriver driver;
    // The handler is registered before the click below, since it has to act while the modal window
    // is open.
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Itens().FieldByName("VALOR_FRETE").SetAsFloat(12);
        F_Nota_Entrada_Detalhe_Item_Novo->B_Grava->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Gravado("FRETE"), "12");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'A' AND IMPOSTO_CREDITADO = 999"),
              "0");
    EXPECT_EQ(Valor("SELECT IMPOSTO_CREDITADO FROM TALVO_MAT.TRIBUTACAO_ENTRADA WHERE ORIGEM = 'M'"), "7");
}

// A header refused while it takes the items' amounts leaves the item written, as the after-post stores it first.
TEST_F(ItemGravadoTest, AHeaderRefusedAfterTheItemPostLeavesTheItemWritten)
{
    ScriptedDriver driver;
    // The window's question is answered No, yet the item's freight still reads 12 at the end: the
    // answer does not take back what the post already stored.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
        Itens().FieldByName("VALOR_FRETE").SetAsFloat(12);
        // Failing in the header's BeforePost places the error after the item row was stored and
        // before the header is. The handler goes away with the list, which SetUp creates anew.
        lista->Q_Nota_Entrada.BeforePost = [](platform::db::Dataset&) { throw std::runtime_error("cabeçalho recusado"); };
        EXPECT_THROW(F_Nota_Entrada_Detalhe_Item_Novo->B_GravaClick(nullptr), std::runtime_error);
        F_Nota_Entrada_Detalhe_Item_Novo->B_Sair->Click();
    });
    Cabecalho().b_modifica_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT VALOR_FRETE FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = " +
                    std::to_string(kItemGravado)),
              "12");
    EXPECT_EQ(Gravado("FRETE"), "0");
}

// With the header's discount locked, a posted item's discount becomes the header's; an open discount edit keeps
// the typed header discount.
TEST_F(ItemGravadoTest, AnItemPostGivesTheHeaderTheItemsDiscountWhileTheDiscountEditIsLocked)
{
    const auto descontos = [&] { return lista->Q_Nota_Entrada.FieldByName("DESCONTOS").AsFloat(); };
    ScriptedDriver driver;
    // The discounts used here stay far below these products of 1000; a discount above them would
    // turn the average cost negative and have the post refused.
    lista->Q_Nota_Entrada.FieldByName("TOTAL_PRODUTOS").SetAsFloat(1000);
    lista->Q_Nota_Entrada.FieldByName("DESCONTOS").SetAsFloat(3);
    GravaItem({{"VALOR_DESCONTO_ITEM", Variant(40)}});
    EXPECT_DOUBLE_EQ(descontos(), 3);
    // The enabled state of this edit is the switch. Enabled, the item's 40 left the header at 3;
    // disabled, the item's 25 replaces the 3 and is not added to it.
    Cabecalho().DBEdit8->Enabled = false;
    GravaItem({{"VALOR_DESCONTO_ITEM", Variant(25)}});
    EXPECT_DOUBLE_EQ(descontos(), 25);
    EXPECT_EQ(Gravado("DESCONTOS"), "25");
}

// A new item: the category's credits, the zeroed amounts, the flags at 1, the PIS/COFINS situations, and the
// last stored item's CFOP and ICMS situation; a foreign invoice's item takes IPI situation "003".
TEST_F(ItemGravadoTest, ANewItemTakesItsDefaultsAndTheLastItemsCfopAndSituation)
{
    // The item rows are already loaded and are not read again, so the "000" expected in the new
    // item cannot come from the open dataset.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000'");
    // Unequal credits (0, 1, 1) reveal a value copied into the wrong field, which equal ones would
    // hide.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITA_ICMS = 0, CREDITA_IPI = 1,"
                         " CREDITA_DIFERENCIAL_ALIQUOTA = 1");
    // Country 55 must leave the IPI situation empty, while 1058 must give "003".
    for (double pais : {55.0, 1058.0}) {
        lista->Q_Nota_Entrada.FieldByName("CODIGO_PAIS").SetAsFloat(pais);
        Itens().Insert();
        const auto campo = [&](const char* c) { return Itens().FieldByName(c).AsString(); };
        EXPECT_EQ(campo("CREDITA_ICMS") + "/" + campo("CREDITA_IPI") + "/" + campo("CREDITA_DIFERENCIAL_ALIQUOTA") +
                      "/" + campo("CREDITA_PIS"),
                  "0/1/1/0");
        for (const char* zero : {"VALOR_MERCADORIA", "VALOR_ICMS_ST", "DESCONTO_NOTA", "LIBERADO_VALOR_ICMS_NFE1",
                                 "ICMS_DIFERIDO", "VALOR_DIFERENCIAL_ALIQUOTA"})
            EXPECT_EQ(campo(zero), "0") << zero;
        EXPECT_EQ(campo("CALCULAR_DEPRECIACAO") + "/" + campo("TPVIA_TRANSPORTE_INTERMEDIARIO") + "/" +
                      campo("IMPORT_TIPO_INTERMEDIADOR"),
                  "1/1/1");
        EXPECT_EQ(campo("SITUACAO_TRIBUTARIA_PIS") + "/" + campo("SITUACAO_TRIBUTARIA_COFINS"), "70/70");
        EXPECT_EQ(campo("CODIGO_NATUREZA_OPERACAO") + "/" + campo("CODIGO_SITUACAO_TRIBUTARIA"), "1102/000");
        EXPECT_EQ(campo("SITUACAO_TRIBUTARIA_IPI"), pais == 55 ? "" : "003") << pais;
        // Discards the inserted row, so the second country starts from a fresh insert and no new
        // item becomes the last stored one.
        Itens().Cancel();
    }
}

// The items show money with two places, unit prices with seven and quantities with four.
TEST_F(ItemGravadoTest, TheItemAmountsShowInTheirFormats)
{
    // The stored values are whole numbers, so the decimals come from the field formats: 100 shows
    // as "100,0000000" for a unit price.
    const std::pair<const char*, const char*> casos[] = {
        {"VALOR_MERCADORIA", "1.000,00"}, {"VALOR_UNITARIO_ITEM", "100,0000000"}, {"QUANTIDADE_CONVERSAO", "10,0000"},
        {"QUANTIDADE_UND", "10,0000"},    {"BASE_CALCULO_ICMS", "1.000,00"},
    };
    for (const auto& [campo, texto] : casos)
        EXPECT_EQ(Itens().FieldByName(campo).DisplayText(), texto) << campo;
}
