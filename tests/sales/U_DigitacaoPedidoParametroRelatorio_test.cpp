#include "tests/sales/PedidoFixture.h"
#include "tests/support/TestPaths.h"

#include "core/U_Preview.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "sales/U_DigitacaoPedidoParametroRelatorio.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace platform::ui;
using U_DigitacaoPedidoParametroRelatorio::MascaraUnitario;
using U_DigitacaoPedidoParametroRelatorio::ObservacoesConcatenadas;

TEST(DigitacaoPedidoParametroRelatorio, TheUnitPriceMaskFollowsThePriceDecimalsAndObservationsSkipTheBlankOnes)
{
    for (const auto& [casas, mascara] : std::vector<std::pair<int, const char*>>{{0, "#,0.00"}, {2, "#,0.00"}, {3, "#,0.0000"}})
        EXPECT_EQ(MascaraUnitario(casas), mascara) << casas;
    EXPECT_EQ(ObservacoesConcatenadas("Entregar cedo", " ", "Nota com pedido"),
              "PEDIDO: Entregar cedo\r\n\r\nFATURAMENTO: Nota com pedido");
    EXPECT_EQ(ObservacoesConcatenadas("", "Carga fria", ""), "EXPEDIÇÃO: Carga fria");
}

// Orders 1 to 5 of today, closed, for the client of MS; their products have an ICMS group for
// the category in the client's state, except product 72.
class ImpressaoPedidoTest : public DigitacaoPedidoTest {
protected:
    using Janela = TF_DigitacaoPedidoParametroRelatorio;

    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"CODIGO_REGIAO_UF", 3}});
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                                {"DESTINO", 3},
                                                {"ALIQUOTA", 12}});
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1, CODIGO_UNIDADE_PESO = 'KG'");
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Alcatra"},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"PESO_LIQUIDO", 1}});
        for (int pedido = 1; pedido <= 5; ++pedido) {
            Pedido(pedido, "A", 1);
            Item(pedido, 10 * pedido, 20, 60);
        }
    }
    // "&Imprime" on the list with the orders Marcados ticked in its "Imprime" column and the
    // cursor on Atual; the script runs in the print form.
    void Imprime(const std::vector<int>& Marcados, int Atual, const std::function<void(Janela&)>& Script)
    {
        Lista();
        auto& q = lista->MainTable;
        for (int pedido : Marcados) {
            ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}));
            lista->vSelecao = true;
            q.Edit();
            q.FieldByName("SELECIONA").SetAsInteger(1);
            q.Post();
            lista->vSelecao = false;
        }
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", {Variant(Atual)}));
        driver.OnModal("F_DigitacaoPedidoParametroRelatorio", [Script](Form& form) {
            Script(static_cast<Janela&>(form));
            if (form.ModalResult == 0)
                form.Close();
        });
        lista->B_Print->Click();
    }
    // The pages of the A4 preview that the button shows, as the texts of each page.
    std::vector<std::string> PaginasA4(Janela& w)
    {
        std::vector<std::string> paginas;
        driver.OnModal("TF_Preview", [&paginas](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages()) {
                std::string textos;
                for (const auto* t : pagina.Texts())
                    textos += t->text + "|";
                paginas.push_back(textos);
            }
            f.Close();
        });
        w.B_Visualiza->Click();
        return paginas;
    }
    // The pages of the dot-matrix preview.
    std::vector<std::string> PaginasMatricial(Janela& w)
    {
        driver.ExpectPreview();
        w.B_Visualiza->Click();
        std::vector<std::string> paginas;
        for (const auto& pagina : driver.Previews().back().Pages)
            paginas.push_back(pagina.Text);
        return paginas;
    }
    static std::string Linha(const std::string& Pagina, int N)
    {
        std::istringstream in(Pagina);
        std::string linha;
        for (int i = 1; std::getline(in, linha); ++i)
            if (i == N)
                return linha;
        return {};
    }
    std::string Impressos()
    {
        std::string texto;
        for (const auto& linha :
             db->Execute("SELECT SEQUENCIAL_PEDIDO || ':' || NVL(IMPRESSO, 0) FROM TALVO_VEN.PEDIDO ORDER BY 1").rows)
            texto += (texto.empty() ? "" : ",") + linha.at(0).AsString();
        return texto;
    }
};

TEST_F(ImpressaoPedidoTest, TheDotMatrixLayoutPutsTwoOrdersAPageAndRefusesContinuousPaper)
{
    Imprime({1, 2, 3, 4, 5}, 1, [this](Janela& w) {
        EXPECT_EQ(w.Label2->Caption, lista->ComboEmpresa->Text());
        w.RadioGroup1->select_item(1);
        EXPECT_EQ(w.RadioGroup2->ItemIndex(), 2);
        driver.ExpectMessage(MsgDlgType::Information, "Opção não permitida para \"Venda (Matricial)\"");
        w.RadioGroup2->select_item(0);
        EXPECT_EQ(w.RadioGroup2->ItemIndex(), 2);
        const auto paginas = PaginasMatricial(w);
        ASSERT_EQ(paginas.size(), 3u);
        // In the list's order, the highest number first.
        for (const auto& [pagina, linha, pedido] : std::vector<std::tuple<int, int, const char*>>{
                 {0, 2, "PEDIDO 5"}, {0, 36, "PEDIDO 4"}, {1, 2, "PEDIDO 3"}, {1, 36, "PEDIDO 2"}, {2, 2, "PEDIDO 1"}})
            EXPECT_EQ(Linha(paginas[pagina], linha).substr(0, 9), std::string(" ") + pedido) << pedido;
        EXPECT_NE(Linha(paginas[0], 4).find("CLIENTE    21 - "), std::string::npos) << paginas[0];
    });
    // The dot-matrix layout marks nothing printed.
    EXPECT_EQ(Impressos(), "1:0,2:0,3:0,4:0,5:0");
}

// Items 1 to 19 on lines S+10 to S+28, "**Continua**", the rest from line S+11 of the next page
// with the closing lines; the prices in four decimals for a price of three.
TEST_F(ImpressaoPedidoTest, ALongOrderGoesOnOnANewPageOfTheDotMatrixLayout)
{
    for (int item = 2; item <= 25; ++item)
        Item(3, 30 + item, item, 10.125);
    Imprime({}, 3, [this](Janela& w) {
        w.RadioGroup1->select_item(1);
        w.RadioGroup2->select_item(1);
        std::string paginas;
        for (const std::string& pagina : PaginasMatricial(w))
            paginas += pagina + "\f\n";
        // The order is of today: the golden page holds a placeholder for its date.
        const std::string hoje = platform::text::FormatDateTime("dd/mm/yyyy", Hoje());
        paginas.replace(paginas.find(hoje), hoje.size(), "dd/mm/aaaa");
        std::ifstream arquivo(std::filesystem::path(talvo::test::SourcePath("tests/sales")) / "golden" / "pedido_matricial_25_itens.txt");
        const std::string esperado((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
        EXPECT_EQ(paginas, esperado);
    });
}

// "Venda" two orders a page; a product without an ICMS group for the client's state shows "*"
// and the order's divergence note; the printed orders are marked by their own keys.
TEST_F(ImpressaoPedidoTest, TheSaleLayoutPutsTwoOrdersAPageNotesDivergencesAndMarksThePrinted)
{
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 2}, {"SEQUENCIAL_ITEM_PEDIDO", 21}, {"SEQUENCIAL_PRODUTO", 72},
                                        {"QUANTIDADE", 5}, {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO", 12.345},
                                        {"EXPEDIDO", 0}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_PEDIDO = 'Entregar cedo' WHERE SEQUENCIAL_PEDIDO = 1");
    Pedido(6, "A", 1);
    Item(6, 60, 1, 10);
    Imprime({1, 2, 3, 4, 5}, 1, [this](Janela& w) {
        w.RadioGroup2->select_item(2);
        const auto paginas = PaginasA4(w);
        // In the list's order, the highest number first: 5 and 4, 3 and 2, then 1 alone.
        ASSERT_EQ(paginas.size(), 3u);
        for (const auto& [pagina, pedido] : std::vector<std::pair<int, const char*>>{
                 {0, "5"}, {0, "4"}, {1, "3"}, {1, "2"}, {2, "1"}})
            EXPECT_NE(paginas[pagina].find(std::string("Número Pedido:|") + pedido + "|"), std::string::npos)
                << pedido << " in " << paginas[pagina];
        EXPECT_EQ(paginas[1].find("Número Pedido:|5|"), std::string::npos) << paginas[1];
        EXPECT_NE(paginas[2].find("PEDIDO: Entregar cedo"), std::string::npos) << paginas[2];
        EXPECT_NE(paginas[2].find("|Observações|"), std::string::npos) << paginas[2];
        // Order 1: two-decimal prices; order 2: one of three decimals turns the whole order to four.
        EXPECT_NE(paginas[2].find("|60,00|1.200,00|"), std::string::npos) << paginas[2];
        EXPECT_NE(paginas[1].find("|60,0000|1.200,00|"), std::string::npos) << paginas[1];
        EXPECT_NE(paginas[1].find("|12,3450|61,73|*|"), std::string::npos) << paginas[1];
        EXPECT_EQ(paginas[0].find("Usuário: "), std::string::npos) << paginas[0];
        const auto nota = std::string("* Divergência: Favor Verificar !");
        EXPECT_NE(paginas[1].find(nota), std::string::npos) << paginas[1];
        EXPECT_EQ(paginas[1].find(nota), paginas[1].rfind(nota));
        EXPECT_EQ(paginas[0].find(nota), std::string::npos);
    });
    EXPECT_EQ(Impressos(), "1:1,2:1,3:1,4:1,5:1,6:0");
}

TEST_F(ImpressaoPedidoTest, AnOrdersPriceDecimalsAreTheMostThatAnyOfItsUnitPricesHas)
{
    Item(1, 11, 1, 21.5);
    Item(1, 12, 1, 10.25);
    Item(3, 31, 1, 7.1);
    Item(3, 32, 1, 3.1416);
    Item(4, 41, 1, 0.1 + 0.2);
    Item(5, 51, 1, -2.125);
    Imprime({}, 1, [](Janela& w) {
        for (const auto& [pedido, casas] : std::vector<std::pair<int, int>>{{1, 2}, {2, 0}, {3, 4}, {4, 1}, {5, 3}}) {
            w.Q_ItemPedido.Close();
            w.Q_ItemPedido.ParamByName("sequencial_pedido").SetAsInteger(pedido);
            w.Q_ItemPedido.Open();
            for (; !w.Q_ItemPedido.Eof(); w.Q_ItemPedido.Next())
                EXPECT_EQ(w.Q_ItemPedido.FieldByName("QTDE_DECIMAL").AsInteger(), casas) << pedido;
        }
    });
}

// A unit item in kilos not yet shipped: its value counts the stock average weight, its total the
// product's net weight; the freight share, IPI and item total go by the value.
TEST_F(ImpressaoPedidoTest, FreightIpiAndItemTotalGoByTheItemValue)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET RECUPERA_IPI = 1");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET INCIDE_IPI = 1");
    db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 5}, {"ALIQUOTA_IPI", 10}});
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1, CODIGO_UNIDADE_PESO = 'KG', "
                "       ID_CLASSIFICACAO_FISCAL = 5 WHERE SEQUENCIAL_PRODUTO = 72");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET TIPO_FRETE = 'C', VALOR_FRETE = 123 WHERE SEQUENCIAL_PEDIDO = 1");
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 1}, {"SEQUENCIAL_ITEM_PEDIDO", 11}, {"SEQUENCIAL_PRODUTO", 72},
                                        {"QUANTIDADE", 2}, {"TIPO_UNIDADE_MEDIDA", "U"}, {"VALOR_UNITARIO", 10},
                                        {"PESO_MEDIO_ESTOQUE", 1.5}, {"EXPEDIDO", 0}});
    Imprime({}, 1, [](Janela& w) {
        w.Q_ItemPedido.Close();
        w.Q_ItemPedido.ParamByName("sequencial_pedido").SetAsInteger(1);
        w.Q_ItemPedido.Open();
        ASSERT_TRUE(w.Q_ItemPedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(11)}));
        auto valor = [&w](const char* campo) {
            return platform::text::FormatFloat("0.00", w.Q_ItemPedido.FieldByName(campo).AsFloat());
        };
        // Value 2 x 1,5 x 10 = 30; total 2 x 1 x 10 = 20; share 20 / (1.200 + 30) x 123 = 2;
        // IPI 30 x 10% + 2 x 10% = 3,20; item total 30 + 3,20 + 2.
        EXPECT_EQ(valor("VALOR_TOTAL"), "20,00");
        EXPECT_EQ(valor("VALOR_IPI"), "3,20");
        EXPECT_EQ(valor("TOTAL_ITEM"), "35,20");
    });
}

TEST_F(ImpressaoPedidoTest, ModelBLocksTheChoicesAndTheDistributionLayoutSkipsPrintedOrders)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = 'B'");
    Imprime({1, 2}, 1, [this](Janela& w) {
        EXPECT_FALSE(w.RadioGroup1->Enabled);
        EXPECT_FALSE(w.RadioGroup2->Enabled);
        EXPECT_EQ(w.RadioGroup2->ItemIndex(), 1);
        const auto paginas = PaginasA4(w);
        ASSERT_EQ(paginas.size(), 2u);
        EXPECT_NE(paginas[0].find("Total Item|"), std::string::npos) << paginas[0];
        EXPECT_NE(paginas[0].find("Usuário: "), std::string::npos) << paginas[0];
        // The typing user stands in the page footer, under the last order's band.
        double usuario = 0, pedido = 0;
        driver.OnModal("TF_Preview", [&](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            p.ppViewer1->Render();
            const auto& pagina = p.ppViewer1->Pages().Pages().at(0);
            if (const auto* t = pagina.FindText("Usuário: "))
                usuario = t->y;
            if (const auto* t = pagina.FindText("Total Item"))
                pedido = t->y;
            f.Close();
        });
        w.B_Visualiza->Click();
        EXPECT_GT(usuario, 280);
        EXPECT_GT(pedido, 0);
    });
    EXPECT_EQ(Impressos(), "1:1,2:1,3:0,4:0,5:0");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MODELO_IMPRESSAO_PEDIDO = NULL");
    // A product without an ICMS group: the distribution layout shows no divergence note.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 3}, {"SEQUENCIAL_ITEM_PEDIDO", 31}, {"SEQUENCIAL_PRODUTO", 72},
                                        {"QUANTIDADE", 5}, {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO", 10},
                                        {"EXPEDIDO", 0}});
    Imprime({1, 2, 3}, 1, [this](Janela& w) {
        EXPECT_FALSE(w.CheckBox2->Enabled);
        w.RadioGroup1->select_item(2);
        EXPECT_TRUE(w.CheckBox2->Enabled);
        w.CheckBox2->check();
        EXPECT_TRUE(w.CheckBox2->Checked());
        const auto paginas = PaginasA4(w);
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_EQ(paginas[0].find("Número Pedido:|1|"), std::string::npos) << paginas[0];
        EXPECT_NE(paginas[0].find("Número Pedido:|3|"), std::string::npos) << paginas[0];
        EXPECT_NE(paginas[0].find("Qtde. Solicitada|"), std::string::npos) << paginas[0];
        EXPECT_NE(paginas[0].find("|Observações:|"), std::string::npos) << paginas[0];
        EXPECT_EQ(paginas[0].find("* Divergência"), std::string::npos) << paginas[0];
    });
}
