/*
 * Checks the page layout of the dot-matrix order print: where each order, header field, item and
 * closing line falls, by line and column. Each test builds orders in memory, prints them through a
 * scripted print UI and reads the captured preview pages back as plain text. Line numbers count
 * from 1, while substr offsets count from 0. The expectations hang on a start line S, 1 for the
 * first order of a page and 35 for the second, with the order number on S + 1 and the first item
 * on S + 10.
 */
#include "sales/U_DigitacaoPedidoParametroRelatorio_Matricial.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/print/ScriptedPrintUi.h"

namespace {

using platform::print::TextPage;
using platform::print::testing::ScriptedPrintUi;

// Item i gets code 100 + i and quantity 10 * i, so item 2 is code 102 with quantity 20. The price
// decimals stay at the struct's own default, and zero items gives an order with a header only.
PedidoMatricial Pedido(const std::string& numero, int itens) {
    PedidoMatricial p;
    p.NUMERO_PEDIDO = numero;
    p.DATA_EMISSAO = "10/12/2026";
    p.CODIGO_CLIENTE = "1203";
    p.NOME_CLIENTE = "MERCADO SAO JORGE LTDA";
    p.NOME_FANTASIA_REPRESENTANTE = "AGENTE NORTE";
    p.CLIENTE_ENDERECO_NUMERO = "RUA DAS FLORES, 120";
    p.CLIENTE_BAIRRO = "CENTRO";
    p.CLIENTE_CIDADE = "LONDRINA";
    p.CLIENTE_UF = "PR";
    p.FONE_CLIENTE = "4333221100";
    p.DESCRICAO_CONDICAO_PAGAMENTO = "28 DIAS";
    p.ESPECIE_COBRANCA = "BOL";
    for (int i = 1; i <= itens; ++i)
        p.Itens.push_back({std::to_string(100 + i), "ITEM " + std::to_string(i), "KG", 10.0 * i, 21.5});
    return p;
}

// Line `n` (from 1) of a page, trailing blanks removed; empty past its end.
std::string Linha(const TextPage& page, int n) {
    std::istringstream in(page.Text());
    std::string linha;
    for (int i = 1; std::getline(in, linha); ++i)
        if (i == n) return linha;
    return {};
}

// The lines of a page that hold `texto`.
std::vector<int> LinhasCom(const TextPage& page, const std::string& texto) {
    // The match is by substring, so a search text must be narrow enough: "ITEM 1" would also find
    // "ITEM 10" to "ITEM 19".
    std::vector<int> linhas;
    for (int n = 1; n <= page.LastLine(); ++n)
        if (Linha(page, n).find(texto) != std::string::npos) linhas.push_back(n);
    return linhas;
}

class PedidoMatricialTest : public ::testing::Test {
protected:
    // The result refers into ui_.previews, which the next call clears. Finish with the pages of
    // one call, and with references to them, before making another.
    const std::vector<TextPage>& Visualiza(const std::vector<PedidoMatricial>& pedidos, FormatoPaginaMatricial formato) {
        ui_.previews.clear();
        ImprimePedidosMatricial(printer_, pedidos, formato, true);
        EXPECT_EQ(ui_.previews.size(), 1u);
        return ui_.previews.back();
    }

    // ui_ must stay declared before printer_, which is constructed from it.
    ScriptedPrintUi ui_;
    platform::print::TRDprint printer_{ui_};
};

TEST_F(PedidoMatricialTest, PageFormatsPlaceOneOrTwoOrdersOnAPage) {
    std::vector<PedidoMatricial> cinco;
    for (int i = 1; i <= 5; ++i) cinco.push_back(Pedido(std::to_string(5000 + i), 2));

    const auto& dois = Visualiza(cinco, FormatoPaginaMatricial::DoisPorPagina);
    ASSERT_EQ(dois.size(), 3u);
    EXPECT_EQ(dois[0].Settings().lines, 66);
    // Both orders share the prefix "PEDIDO 50", so this also proves that no third order is on the
    // page. The second starts 34 lines below the first.
    EXPECT_EQ(LinhasCom(dois[0], "PEDIDO 50"), (std::vector<int>{2, 36}));
    EXPECT_NE(Linha(dois[0], 36).find("PEDIDO 5002"), std::string::npos);
    EXPECT_NE(Linha(dois[1], 2).find("PEDIDO 5003"), std::string::npos);
    EXPECT_NE(Linha(dois[1], 36).find("PEDIDO 5004"), std::string::npos);
    // An odd count leaves the second half of the last page empty.
    EXPECT_EQ(LinhasCom(dois[2], "PEDIDO 50"), (std::vector<int>{2}));
    EXPECT_NE(Linha(dois[2], 2).find("PEDIDO 5005"), std::string::npos);

    const auto& um = Visualiza({cinco[0], cinco[1]}, FormatoPaginaMatricial::UmPorPagina);
    ASSERT_EQ(um.size(), 2u);
    EXPECT_EQ(um[0].Settings().lines, 33);
    EXPECT_NE(Linha(um[1], 2).find("PEDIDO 5002"), std::string::npos);
}

TEST_F(PedidoMatricialTest, HeaderLinesOfAnOrder) {
    PedidoMatricial p = Pedido("7001", 1);
    p.NOME_CLIENTE = "DISTRIBUIDORA DE CARNES DO NORTE DO PARANA LIMITADA";
    const auto& paginas = Visualiza({p}, FormatoPaginaMatricial::UmPorPagina);
    const TextPage& pg = paginas.at(0);
    // The 12 characters on the left, 53 blanks and 15 of the date fill the 80 columns exactly.
    EXPECT_EQ(Linha(pg, 2), " PEDIDO 7001" + std::string(53, ' ') + "DATA 10/12/2026");
    EXPECT_EQ(Linha(pg, 3), std::string(80, '-'));
    // The prefix takes 19 columns and the name is cut to 30, so the seller starts at column 49
    // with no blank between them.
    EXPECT_EQ(Linha(pg, 4).substr(0, 49), " CLIENTE    1203 - DISTRIBUIDORA DE CARNES DO NOR");
    EXPECT_EQ(Linha(pg, 4).substr(49), "VENDEDOR AGENTE NORTE");
    EXPECT_EQ(Linha(pg, 6).substr(0, 20), " CIDADE     LONDRINA");
    EXPECT_EQ(Linha(pg, 7), " COND PAGTO 28 DIAS - BOL");
    EXPECT_EQ(Linha(pg, 11).substr(0, 16), " 101     ITEM 1 ");
    EXPECT_EQ(Linha(pg, 29), "  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
    EXPECT_EQ(Linha(pg, 30), "  NAO ACEITAREMOS RECLAMACOES POSTERIORES");
    // An accented name is cut by its characters.
    p.NOME_CLIENTE = "AÇOUGUE SÃO JOÃO DISTRIBUIDORA DE CARNES LTDA";
    // The whole line is compared because substr counts bytes, and an accented letter can take more
    // than one. The name keeps 30 characters, as in the plain case above.
    EXPECT_EQ(Linha(Visualiza({p}, FormatoPaginaMatricial::UmPorPagina).at(0), 4),
              " CLIENTE    1203 - AÇOUGUE SÃO JOÃO DISTRIBUIDORAVENDEDOR AGENTE NORTE");
}

// Items beyond line S + 28 go on at line S + 11 of a new page, with the note on the
// continued order's own area, for the first and the second order of a page.
TEST_F(PedidoMatricialTest, LongOrderContinuesOnANewPage) {
    const auto& paginas = Visualiza({Pedido("1", 2), Pedido("2", 25)}, FormatoPaginaMatricial::DoisPorPagina);
    ASSERT_EQ(paginas.size(), 2u);
    const int S = 35;
    // The blank after the 1 keeps items 10 to 19 out of the result.
    EXPECT_EQ(LinhasCom(paginas[0], "ITEM 1 "), (std::vector<int>{11, S + 10}));
    // Items fill S + 10 to S + 28, which is 19 lines, so item 19 is the last to fit.
    EXPECT_NE(Linha(paginas[0], S + 28).find("ITEM 19"), std::string::npos);
    EXPECT_EQ(LinhasCom(paginas[0], "**Continua**"), (std::vector<int>{S + 29}));
    EXPECT_EQ(Linha(paginas[0], S + 29), std::string(68, ' ') + "**Continua**");
    // Only the finished first order has closing lines here; the continued one gets them on its
    // last page.
    EXPECT_EQ(LinhasCom(paginas[0], "FAVOR CONFERIR"), (std::vector<int>{29}));
    // The continued order keeps its lower half on the new page, leaving the upper half unused by
    // it.
    EXPECT_NE(Linha(paginas[1], S + 11).find("ITEM 20"), std::string::npos);
    EXPECT_NE(Linha(paginas[1], S + 16).find("ITEM 25"), std::string::npos);
    EXPECT_EQ(LinhasCom(paginas[1], "FAVOR CONFERIR"), (std::vector<int>{S + 28}));
    EXPECT_TRUE(LinhasCom(paginas[1], "**Continua**").empty());
}

TEST_F(PedidoMatricialTest, ClosingLinesNeverCoverTheLastItem) {
    const auto& paginas = Visualiza({Pedido("1", 19)}, FormatoPaginaMatricial::UmPorPagina);
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_NE(Linha(paginas[0], 29).find("ITEM 19"), std::string::npos);
    EXPECT_EQ(LinhasCom(paginas[0], "FAVOR CONFERIR"), (std::vector<int>{30}));
    EXPECT_EQ(LinhasCom(paginas[0], "NAO ACEITAREMOS"), (std::vector<int>{31}));
}

TEST_F(PedidoMatricialTest, PriceDecimalsFollowTheOrder) {
    struct Caso {
        int qtdeDecimal;
        double quantidade;
        double preco;
        std::string quantidadeTexto;
        std::string precoTexto;
    };
    // Two decimals is a minimum, so 21.375 keeps its third digit, while a setting of 3 or 4 gives
    // four. The quantity ignores the setting: 3 prints as "3,00" under both.
    for (const Caso& c : std::vector<Caso>{{2, 1234.5, 1234.5, "1.234,50", "1.234,50"},
                                           {2, 10.125, 21.375, "10,125", "21,375"},
                                           {4, 3, 12.3456, "3,00", "12,3456"},
                                           {3, 3, 7.1, "3,00", "7,1000"}}) {
        PedidoMatricial p = Pedido("9", 0);
        p.QTDE_DECIMAL = c.qtdeDecimal;
        p.Itens.push_back({"55", "PICANHA", "KG", c.quantidade, c.preco});
        const std::string linha = Linha(Visualiza({p}, FormatoPaginaMatricial::UmPorPagina).at(0), 11);
        SCOPED_TRACE(linha);
        EXPECT_EQ(linha.substr(51, 2), "KG");
        // The quantity starts at column 59 whatever its length, while the price is aligned to end
        // at column 80.
        EXPECT_EQ(linha.substr(59, c.quantidadeTexto.size()), c.quantidadeTexto);
        EXPECT_EQ(linha.size(), 80u);
        EXPECT_EQ(linha.substr(80 - c.precoTexto.size()), c.precoTexto);
    }
}

}  // namespace
