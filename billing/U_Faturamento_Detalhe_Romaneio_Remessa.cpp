/*
 * Shows the lots attached to one manifest's items and, separately, turns fixed-position lines of a
 * warehouse return file into typed values. The form is assembled in its constructor: a query feeds
 * a data source, which feeds a grouped grid closed to editing. The reading part touches neither
 * form nor database: it takes a layout and a line and returns a record, or raises an error naming
 * the line. Its numbers go through one shared set of separators.
 */
#include "billing/U_Faturamento_Detalhe_Romaneio_Remessa.h"

#include <algorithm>

#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using platform::text::Variant;

// The query is prepared but left closed: SEQUENCIAL_ROMANEIO has to be bound before it is opened.
TF_Faturamento_Detalhe_Romaneio_Remessa::TF_Faturamento_Detalhe_Romaneio_Remessa(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Detalhes Pedidos Remessa Armazenagem";
    // Grouped by order, then product, the grouping columns hidden; each group and the whole list sum the
    // quantity and the weight.
    cxGrid1 = new CxGrid(this, "cxGrid1", this);
    cxGrid1->Align = AlignMode::Client;
    cxGrid1DBTableView1 = cxGrid1->CreateView("cxGrid1DBTableView1");
    cxGrid1DBTableView1->SetDataSource(&DS_Item_Pedido_Lote);
    cxGrid1DBTableView1->Editing = false;
    cxGrid1DBTableView1->ShowFooter = true;
    const std::tuple<const char*, const char*, int, int> colunas[] = {
        {"SEQUENCIAL_PEDIDO", "Pedido", 64, 0},        {"DESC_PRODUTO", "Produto", 200, 1},
        {"QUANTIDADE", "Quantidade", 70, -1},          {"PESO", "Peso", 80, -1},
        {"NUMERO_CAIXA", "Número Caixa", 100, -1},     {"DATA_PRODUCAO", "Data Produção", 90, -1},
        {"ID_LOTE", "Código Barra", 260, -1}};
    for (const auto& [campo, titulo, largura, grupo] : colunas) {
        auto* coluna = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + campo, campo, titulo, largura);
        coluna->Visible = grupo < 0;
        coluna->SetGroupIndex(grupo);
    }
    // The summaries refer to column objects, so they can only be set up after the loop has created
    // the columns.
    auto* quantidade = cxGrid1DBTableView1->GetColumnByFieldName("QUANTIDADE");
    auto* peso = cxGrid1DBTableView1->GetColumnByFieldName("PESO");
    cxGrid1DBTableView1->FooterSummaryItems = {{quantidade, SummaryKind::Sum, "0"}, {peso, SummaryKind::Sum, ",0.000"}};
    cxGrid1DBTableView1->DefaultGroupSummaryItems = cxGrid1DBTableView1->FooterSummaryItems;
    // QUANTIDADE is the constant 1, so its sum in the grid counts lots. PESO_TOTAL and
    // QUANTIDADE_UNIDADE are window sums over the whole result, repeated on each row. Lots of 10
    // and 20 kg holding 2 and 3 units give a mean of 30 / 5 = 6 on both rows; the CASE keeps a
    // total of zero units from dividing by zero.
    Q_Item_Pedido_Lote.SQL().AddStrings({
        "SELECT X.*, CASE WHEN X.QUANTIDADE_UNIDADE = 0 THEN 0 ELSE X.PESO_TOTAL / X.QUANTIDADE_UNIDADE END ",
        "       MEDIA_PESO_UNIDADE ",
        "  FROM (SELECT P.SEQUENCIAL_PEDIDO, L.ID_ITEM_PEDIDO_LOTE, L.ID_LOTE, L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO, ",
        "               L.ID_ITEM_RECEPCAO_PRODUTO, 1 QUANTIDADE, PR.CODIGO_PRODUTO, ",
        "               PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO DESC_PRODUTO, ",
        "               SUM(NVL(L.PESO, 0)) OVER () PESO_TOTAL, SUM(NVL(L.QUANTIDADE, 0)) OVER () QUANTIDADE_UNIDADE ",
        "          FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
        "          JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO ",
        "                                      AND I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO ",
        "          JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        "          JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "         WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) X ",
        " ORDER BY X.SEQUENCIAL_PEDIDO, X.CODIGO_PRODUTO, X.ID_LOTE DESC ",
    });
    Q_Item_Pedido_Lote.AfterOpen = [](platform::db::Dataset& D) {
        D.FieldByName("PESO").DisplayFormat = "0.000";
        D.FieldByName("QUANTIDADE_UNIDADE").DisplayFormat = "0";
        D.FieldByName("PESO_TOTAL").DisplayFormat = ",0.000";
        D.FieldByName("MEDIA_PESO_UNIDADE").DisplayFormat = ",0.000";
    };
}

TF_Faturamento_Detalhe_Romaneio_Remessa::~TF_Faturamento_Detalhe_Romaneio_Remessa() { DestroyComponents(); }

namespace U_Faturamento_Detalhe_Romaneio_Remessa {

namespace {

// Built once, on first use, from the Brazilian settings with the two separators exchanged, so
// "12.5" reads as twelve and a half.
const platform::text::FormatSettings& Ponto()
{
    static const platform::text::FormatSettings ponto = [] {
        platform::text::FormatSettings s = platform::text::BrazilianFormatSettings();
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        return s;
    }();
    return ponto;
}

[[noreturn]] void Falha(int Numero, const std::string& Motivo)
{
    throw std::runtime_error("Arquivo de retorno, linha " + std::to_string(Numero) + ": " + Motivo);
}

// For the fields a line cannot do without: text that does not convert ends the reading through
// Falha, which does not return.
double LeNumero(const std::string& Texto, int Linha, const char* Campo)
{
    double valor = 0;
    if (!platform::text::TryStrToFloat(Texto, valor, Ponto()))
        Falha(Linha, std::string(Campo) + " \"" + Texto + "\" não é um número");
    return valor;
}

// A product code as the host keeps it: the number's text, without leading or decimal zeros.
std::string TextoNumero(double Valor)
{
    // "000123" is read as 123 and becomes "123"; a value with a fraction, such as 12.5, takes the
    // format below and keeps its point.
    if (Valor == std::floor(Valor))
        return std::to_string(static_cast<long long>(Valor));
    return platform::text::FormatFloat("0.##########", Valor, Ponto());
}

}

// Fields may come in any order, and names not tested here are ignored. What the layout lacks keeps
// its default, so a missing QUANTIDADE stays 1, while one present but unreadable becomes 0.
LinhaRetorno LeLinhaRetorno(const std::vector<CampoLayout>& Layout, const std::string& Linha, int NumeroLinha)
{
    LinhaRetorno lido;
    for (const auto& campo : Layout) {
        // A field past the end of a short line holds what the line has there.
        const std::size_t inicio = static_cast<std::size_t>(std::max(campo.PosicaoInicial, 1) - 1);
        // The test comes first because substr throws when it starts past the end; a length past
        // the end is merely cut. Position 5 with length 6 on an 8-character line yields its last 4
        // characters.
        const std::string texto = inicio < Linha.size()
                                      ? platform::text::Trim(Linha.substr(inicio, static_cast<std::size_t>(campo.Tamanho)))
                                      : std::string();
        const auto numeroOuZero = [&texto] {
            double valor = 0;
            return platform::text::TryStrToFloat(texto, valor, Ponto()) ? valor : 0.0;
        };
        if (campo.Nome == "SEQUENCIAL_PEDIDO") {
            lido.SequencialPedido = LeNumero(texto, NumeroLinha, "o pedido");
            lido.PedidoTexto = TextoNumero(lido.SequencialPedido);
        }
        else if (campo.Nome == "CODIGO_PRODUTO")
            lido.CodigoProduto = TextoNumero(LeNumero(texto, NumeroLinha, "o produto"));
        else if (campo.Nome == "QUANTIDADE")
            lido.Quantidade = numeroOuZero();
        else if (campo.Nome == "PESO")
            lido.Peso = Variant(numeroOuZero());
        else if (campo.Nome == "CODIGO_BARRA")
            lido.CodigoBarras = Variant(texto);
        else if (campo.Nome == "UNIDADE")
            lido.Unidade = Variant(texto);
        else if (campo.Nome == "CARGA")
            lido.Carga = Variant(texto);
        else if (campo.Nome == "LINHA_ENTREGA")
            lido.LinhaEntrega = Variant(texto);
    }
    return lido;
}

}
