#include "sales/U_DigitacaoPedidoParametroRelatorio_Matricial.h"

#include <algorithm>
#include <string_view>

#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

using platform::print::TRDprint;
using platform::text::FormatFloat;

namespace {

constexpr int kColunas = 80;
constexpr int kSegundoPedido = 35;
// Item lines run from S + 10 to S + 28; a continued page starts its items at S + 11.
constexpr int kPrimeiroItem = 10;
constexpr int kUltimoItem = 28;
constexpr int kItemContinuacao = 11;

// Texts are cut and right-aligned by their characters, not their bytes.
std::string Corta(std::string_view texto, std::size_t tamanho) {
    return platform::text::Copy(texto, 1, static_cast<int>(tamanho));
}

void ImpDireita(TRDprint& p, int linha, std::string_view texto) {
    p.Imp(linha, std::max(1, kColunas - platform::text::Utf8Length(texto) + 1), texto);
}

void Traco(TRDprint& p, int linha) { p.Imp(linha, 1, std::string(kColunas, '-')); }

void Cabecalho(TRDprint& p, const PedidoMatricial& pedido, int S) {
    p.Imp(S + 1, 2, "PEDIDO " + pedido.NUMERO_PEDIDO);
    ImpDireita(p, S + 1, "DATA " + pedido.DATA_EMISSAO);
    Traco(p, S + 2);
    p.Imp(S + 3, 2, Corta("CLIENTE    " + pedido.CODIGO_CLIENTE + " - " + pedido.NOME_CLIENTE, 49));
    p.Imp(S + 3, 50, Corta("VENDEDOR " + pedido.NOME_FANTASIA_REPRESENTANTE, 40));
    p.Imp(S + 4, 2, "ENDERECO   " + pedido.CLIENTE_ENDERECO_NUMERO);
    p.Imp(S + 4, 50, "BAIRRO   " + pedido.CLIENTE_BAIRRO);
    p.Imp(S + 5, 2, "CIDADE     " + pedido.CLIENTE_CIDADE + "-" + pedido.CLIENTE_UF);
    p.Imp(S + 5, 50, "FONE     " + pedido.FONE_CLIENTE);
    p.Imp(S + 6, 2, "COND PAGTO " + pedido.DESCRICAO_CONDICAO_PAGAMENTO + " - " + pedido.ESPECIE_COBRANCA);
    Traco(p, S + 7);
    p.Imp(S + 8, 2, "PRODUTO");
    p.Imp(S + 8, 10, "DESCRIÇÃO");
    p.Imp(S + 8, 52, "UNID.");
    p.Imp(S + 8, 60, "QTDE");
    ImpDireita(p, S + 8, "UNITÁRIO");
    Traco(p, S + 9);
}

void Item(TRDprint& p, const ItemPedidoMatricial& item, int linha, int qtdeDecimal) {
    p.Imp(linha, 2, item.CODIGO_PRODUTO);
    p.Imp(linha, 10, Corta(item.NOME, 40));
    p.Imp(linha, 52, item.TIPO_UNIDADE_MEDIDA_PRODUTO);
    p.Imp(linha, 60, FormatFloat(",0.00#", item.QUANTIDADE));
    ImpDireita(p, linha, FormatFloat(qtdeDecimal < 3 ? ",0.00#" : ",0.0000#", item.VALOR_UNITARIO));
}

}  // namespace

void ImprimePedidoMatricial(TRDprint& RDprint1, const PedidoMatricial& pedido, int S) {
    Cabecalho(RDprint1, pedido, S);
    int linha = S + kPrimeiroItem;
    for (const ItemPedidoMatricial& item : pedido.Itens) {
        if (linha > S + kUltimoItem) {
            // The closing lines are not written on a continued page, so the note takes their place.
            ImpDireita(RDprint1, S + kUltimoItem + 1, "**Continua**");
            RDprint1.Novapagina();
            linha = S + kItemContinuacao;
        }
        Item(RDprint1, item, linha++, pedido.QTDE_DECIMAL);
    }
    // An item on the last item line pushes the closing lines one down instead of under it.
    const int fechamento = std::max(S + kUltimoItem, linha);
    RDprint1.Imp(fechamento, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
    RDprint1.Imp(fechamento + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

void ImprimePedidosMatricial(TRDprint& RDprint1, const std::vector<PedidoMatricial>& pedidos,
                             FormatoPaginaMatricial formato, bool visualiza) {
    const bool umPorPagina = formato == FormatoPaginaMatricial::UmPorPagina;
    RDprint1.TamanhoQteLinhas = umPorPagina ? 33 : 66;
    RDprint1.TamanhoQteColunas = kColunas;
    RDprint1.OpcoesPreview.Preview = visualiza;
    platform::print::JobGuard guarda(RDprint1);
    RDprint1.Abrir();
    int S = 1;
    int vQtdePedidos = 1;
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        ImprimePedidoMatricial(RDprint1, pedidos[i], S);
        // No page is started after the last order: the job never ends on a blank page.
        const bool ultimo = i + 1 == pedidos.size();
        if (!umPorPagina && vQtdePedidos < 2) {
            S = kSegundoPedido;
        } else {
            if (!ultimo) RDprint1.Novapagina();
            S = 1;
            vQtdePedidos = 0;
        }
        ++vQtdePedidos;
    }
    RDprint1.Fechar();
}
