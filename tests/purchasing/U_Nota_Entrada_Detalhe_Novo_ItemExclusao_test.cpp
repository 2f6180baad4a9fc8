#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr int kNotaItemExclusao = 98491;
constexpr const char* kConfirma = "Deseja excluir todos os registros selecionados?";
constexpr const char* kEtiquetas =
    "Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as etiquetas deverão ser "
    "substituídas!Deseja continuar?";

// An invoice of three items (98491 to 98493; the last of material 12, the others of 9), each with an import
// addition, and a DIFAL payable of its tax row.
class ItemExclusaoTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "CARNE"}, {"TIPO_MATERIAL", "M"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 12}, {"NOME", "OSSO BOVINO"}, {"TIPO_MATERIAL", "M"}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        Nota(kNotaItemExclusao, "A");
        for (int item = 98491; item <= 98493; ++item) {
            db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaItemExclusao}, {"SEQUENCIAL_ITEM_ENTRADA", item},
                                                 {"SEQUENCIAL_MATERIAL", item - 98490},
                                                 {"CODIGO_MATERIAL", item == 98493 ? 12 : 9},
                                                 {"CODIGO_ALMOXARIFADO", 31}, {"VALOR_MERCADORIA", 100}});
            db.Insert("TALVO_MAT.ITEM_ENTRADA_ADICAO", {{"ID_ITEM_ENTRADA_ADICAO", item},
                                                        {"SEQUENCIAL_ITEM_ENTRADA", item}, {"NUMERO_ADICAO", 1}});
        }
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}, {"GERAR_TITULO_PAGAR_DIFAL", 1}});
        db.Insert("TALVO_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_TRIBUTACAO_ENTRADA", 98491},
                                                   {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemExclusao}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                   {"CODIGO_TIPO_TRIBUTACAO", 4}, {"DIFERENCIAL_ALIQUOTA", 5}});
        db.Session().Execute("INSERT INTO TALVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TRIBUTACAO_ENTRADA)"
                             " VALUES (98491, 98491)");
        lista = Lista();
        lista->Show();
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaItemExclusao)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        Cabecalho().AbreItens();
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }
    void Marca(std::initializer_list<int> Itens_)
    {
        for (int item : Itens_) {
            ASSERT_TRUE(Itens().Locate("SEQUENCIAL_ITEM_ENTRADA", Variant(item)));
            Itens().Edit();
            Itens().FieldByName("SELECIONADO").SetAsInteger(1);
            Itens().Post();
        }
    }
    std::string Restantes(const char* Tabela)
    {
        return Valor(std::string("SELECT LISTAGG(SEQUENCIAL_ITEM_ENTRADA, ',') WITHIN GROUP (ORDER BY "
                                 "SEQUENCIAL_ITEM_ENTRADA) FROM ") + Tabela);
    }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// The checked items go with their additions; the unchecked one stays, and so does the DIFAL payable.
TEST_F(ItemExclusaoTest, TheCheckedItemsGoWithTheirDependentRows)
{
    Marca({98491, 98493});
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrYes);
    Cabecalho().b_exclui_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA"), "98492");
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA_ADICAO"), "98492");
    EXPECT_EQ(Itens().RecordCount(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "1");
}

// A refusal at the third of three items (its printed labels, answered No) deletes none of them.
TEST_F(ItemExclusaoTest, ARefusalAtTheThirdItemDeletesNone)
{
    db.Insert("TALVO_MAT.LOTE_VALIDADE", {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 98493},
                                          {"ETIQUETA_IMPRESSA", 1}});
    Marca({98491, 98492, 98493});
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, kEtiquetas, mrNo);
    EXPECT_THROW(Cabecalho().b_exclui_itemClick(nullptr), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA"), "98491,98492,98493");
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA_ADICAO"), "98491,98492,98493");
    EXPECT_EQ(Itens().RecordCount(), 3);
}

// The last item takes the DIFAL payables of the invoice along; printed labels answered Yes let it go.
TEST_F(ItemExclusaoTest, TheLastItemRemovesTheDifalPayables)
{
    db.Insert("TALVO_MAT.LOTE_VALIDADE", {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 98492},
                                          {"ETIQUETA_IMPRESSA", 1}});
    Cabecalho().MarcaItens(1);
    EXPECT_EQ(Cabecalho().QuantidadeItensSelecionados(), 3);
    EXPECT_FALSE(Cabecalho().vSelecao);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, kEtiquetas, mrYes);
    Cabecalho().b_exclui_itemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ITEM_ENTRADA_ADICAO"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR"), "0");
}

// Nothing checked, an imported invoice with one row unchecked, or No to the question: nothing deleted.
TEST_F(ItemExclusaoTest, ADeleteThatIsRefusedOrNotConfirmedLeavesTheItems)
{
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, "Não há ítens selecionados!");
        Cabecalho().b_exclui_itemClick(nullptr);
        driver.Verify();
    }
    Marca({98491, 98492});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrNo);
        Cabecalho().b_exclui_itemClick(nullptr);
        driver.Verify();
    }
    lista->Q_Nota_Entrada.Edit();
    lista->Q_Nota_Entrada.FieldByName("IMPORTADA").SetAsInteger(1);
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido "
                             "excluir itens individuais quando a Nota Fiscal for importada por XML");
        Cabecalho().b_exclui_itemClick(nullptr);
        driver.Verify();
    }
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA"), "98491,98492,98493");
}

// Unchecking all clears every mark, with no rule run even for a row the rules would refuse, and none of the
// after-post work (the priced items are not written again nor their tax rows generated).
TEST_F(ItemExclusaoTest, TheMassMarkingRunsNoRule)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 10");
    Cabecalho().AbreItens();
    const std::string tributacao = Valor("SELECT COUNT(*) FROM TALVO_MAT.TRIBUTACAO_ENTRADA");
    Cabecalho().MarcaItens(1);
    Cabecalho().MarcaItens(0);
    EXPECT_EQ(Cabecalho().QuantidadeItensSelecionados(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.TRIBUTACAO_ENTRADA"), tributacao);
    EXPECT_FALSE(Cabecalho().vSelecao);
}

// The check column is closed while a row is in edit; a scroll shows the row's supplier code in the item window,
// except while marks are being set, and an edit clears the marking flag.
TEST_F(ItemExclusaoTest, TheCheckColumnIsClosedWhileEditingAndAScrollShowsTheSuppliersCode)
{
    const auto marcaFechada = [&] {
        for (const auto& coluna : Cabecalho().view_ItensEntrada->Columns)
            if (coluna.FieldName == "SELECIONADO")
                return coluna.ReadOnly;
        ADD_FAILURE() << "no check column";
        return false;
    };
    auto& codigo = *F_Nota_Entrada_Detalhe_Item_Novo->Edit1;
    codigo.SetText("ANTIGO");
    Itens().Last();
    EXPECT_EQ(codigo.Text(), "") << "the listed rows carry no supplier code";
    Cabecalho().vSelecao = true;
    Itens().Edit();
    EXPECT_FALSE(Cabecalho().vSelecao);
    EXPECT_TRUE(marcaFechada());
    Itens().Cancel();
    EXPECT_FALSE(marcaFechada());
    Itens().Edit();
    Itens().FieldByName("CODIGO_MATERIAL_FORNECEDOR").SetAsString("FORN-12");
    Cabecalho().vSelecao = true;
    Itens().Post();
    codigo.SetText("ANTIGO");
    Itens().First();
    EXPECT_EQ(codigo.Text(), "ANTIGO") << "no refresh while marks are set";
    Cabecalho().vSelecao = false;
    Itens().Last();
    EXPECT_EQ(codigo.Text(), "FORN-12");
}

// A click in the check column holds the scroll's refresh (supplier code and order history) until the next edit.
TEST_F(ItemExclusaoTest, ACheckClickHoldsTheScrollRefreshUntilTheNextEdit)
{
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 98491},
                                                  {"SEQUENCIAL_NOTA_ENTRADA", kNotaItemExclusao},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 98491}});
    db.Insert("TALVO_MAT.ITEM_COMPRA", {{"ID_ITEM_COMPRA", 98491}, {"ANO_ORDEM_COMPRA", 2026},
                                        {"NUMERO_ORDEM_COMPRA", 98491}, {"CODIGO_MATERIAL", 12}});
    auto& historico = *Cabecalho().Financeiro->Ordens->b_Historico_OC;
    auto& codigo = *F_Nota_Entrada_Detalhe_Item_Novo->Edit1;
    Itens().Last();
    EXPECT_TRUE(historico.Visible) << "the order buys material 12";
    Marca({98491});
    EXPECT_FALSE(historico.Visible);
    EXPECT_TRUE(Cabecalho().vSelecao);
    codigo.SetText("ANTIGO");
    Itens().Last();
    EXPECT_FALSE(historico.Visible) << "no history refresh after a click";
    EXPECT_EQ(codigo.Text(), "ANTIGO") << "no supplier-code refresh after a click";
    Itens().Edit();
    Itens().Cancel();
    Itens().First();
    Itens().Last();
    EXPECT_TRUE(historico.Visible);
    EXPECT_EQ(codigo.Text(), "");
}

// The search locates by material code or by the start of the name in any case; a code that is not a number
// empties the search, and a text that matches nothing leaves the current item.
TEST_F(ItemExclusaoTest, TheSearchLocatesAnItemByCodeOrName)
{
    const struct {
        int campo;
        const char* texto;
        int item;
        const char* sobra;
    } casos[] = {
        {0, "12", 98493, "12"}, {0, "9", 98491, "9"}, {0, "abc", 98491, ""},
        {1, "osso", 98493, "osso"}, {1, "car", 98491, "car"}, {1, "pele", 98491, "pele"},
    };
    for (const auto& caso : casos) {
        Cabecalho().cbCampoPesq->SetItemIndex(caso.campo);
        Cabecalho().edtPesq->SetText(caso.texto);
        EXPECT_EQ(Itens().FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsInteger(), caso.item) << caso.texto;
        EXPECT_EQ(Cabecalho().edtPesq->Text(), caso.sobra) << caso.texto;
    }
}

// While the items carry the discounts, the header's discount keeps the discounts of the items left: both
// checked items' discounts go, not only the last one's; a failed delete leaves the header's discount alone.
TEST_F(ItemExclusaoTest, TheHeaderDiscountLosesTheDeletedItemsDiscounts)
{
    for (auto [item, desconto] : {std::pair{98491, 10}, std::pair{98492, 5}, std::pair{98493, 2}})
        db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = " + std::to_string(desconto) +
                             " WHERE SEQUENCIAL_ITEM_ENTRADA = " + std::to_string(item));
    Cabecalho().AbreItens();
    lista->Q_Nota_Entrada.Edit();
    lista->Q_Nota_Entrada.FieldByName("DESCONTOS").SetAsFloat(17);
    Cabecalho().DBEdit8->Enabled = false;
    const auto descontos = [&] { return lista->Q_Nota_Entrada.FieldByName("DESCONTOS").AsFloat(); };
    db.Insert("TALVO_MAT.LOTE_VALIDADE", {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 98493},
                                          {"ETIQUETA_IMPRESSA", 1}});
    Marca({98491, 98492, 98493});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrYes);
        driver.ExpectMessage(MsgDlgType::Confirmation, kEtiquetas, mrNo);
        EXPECT_THROW(Cabecalho().b_exclui_itemClick(nullptr), platform::db::EAbort);
        driver.Verify();
    }
    EXPECT_DOUBLE_EQ(descontos(), 17);
    Cabecalho().AbreItens();
    Marca({98491, 98492});
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirma, mrYes);
        Cabecalho().b_exclui_itemClick(nullptr);
        driver.Verify();
    }
    EXPECT_EQ(Restantes("TALVO_MAT.ITEM_ENTRADA"), "98493");
    EXPECT_DOUBLE_EQ(descontos(), 2);
    EXPECT_FALSE(Cabecalho().DBEdit8->Enabled);
}
