/*
 * Prints the orders of the list's query, as one of three graphic reports or as a matrix printout.
 * B_ImprimeClick copies the list's parameters into Q_Pedidos, opens it and hands the rows to
 * ImprimeMatricial or to the report Relatorio picks. Monta builds the three reports from Modelo
 * tables over the same two pipelines, so one set of callbacks serves them. When an order's header
 * prints, its callback opens that order's items, marks it as printed and keeps in the form's
 * members what later bands show. RegrasPagina and ContaPedidoPagina decide the page breaks.
 */
#include "sales/U_DigitacaoPedidoParametroRelatorio.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <memory>
#include <vector>

namespace r = platform::report;
using namespace platform::ui;
using platform::text::Variant;
using U_DigitacaoPedidoTelas::Cria;

namespace {

constexpr const char* kMatricial = "Venda (Matricial)";
// Three decimals for quantities and weights; the section after the semicolon puts negatives in
// parentheses, so -1.5 shows as (1.500) where the decimal separator is a point.
constexpr const char* kQuantidade = "#,0.000;(#,0.000)";
constexpr const char* kValor = "#,0.00;(#,0.00)";
// Shown in the footer when an item finds no ICMS row for its group, the order's category and the
// client's region. Such items carry "*" in the Div column and get ICMS and IPI rates of zero.
constexpr const char* kDivergencia = "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)";

// The values are the item positions of RadioGroup1 and, for Formato, of RadioGroup2; reordering
// either list without its enum would select the wrong layout or page rule.
enum Layout { Venda = 0, VendaMatricial = 1, Distribuicao = 2 };
enum Formato { Continuo = 0, UmPorPagina = 1, DoisPorPagina = 2 };

// The order rows of the list's header query, with what the printouts add of the company and the
// client. The list's own search marker is dropped: the chosen orders are filtered here, where
// the list's row carries the name PEDIDO.
std::vector<std::string> SQL_Pedidos(std::string ConsultaLista)
{
    // Erasing the marker from the inner query leaves a single one, after WHERE 1 = 1, so a filter
    // put there acts on the columns of PEDIDO and can begin with AND. The search resumes at the
    // erased position, where the next marker may now stand.
    const std::string marcador = "/*FILTRO*/";
    for (auto p = ConsultaLista.find(marcador); p != std::string::npos; p = ConsultaLista.find(marcador, p))
        ConsultaLista.erase(p, marcador.size());
    return {
        "SELECT /*PRG# 0263*/ PEDIDO.*, ",
        "       (SELECT EMP.CGC FROM TALVO_FIS.EMPRESA EMP WHERE EMP.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA) CNPJ_EMPRESA, ",
        "       (SELECT CLI.ENDERECO || ', ' || CLI.NUMERO FROM TALVO_FIN.CLIENTE CLI ",
        "         WHERE CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) CLIENTE_ENDERECO_NUMERO, ",
        "       (SELECT CLI.BAIRRO FROM TALVO_FIN.CLIENTE CLI WHERE CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) CLIENTE_BAIRRO, ",
        "       (SELECT CLI.FONE FROM TALVO_FIN.CLIENTE CLI WHERE CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) FONE_CLIENTE, ",
        "       PEDIDO.ID_ESPECIE_COBRANCA ESPECIE_COBRANCA, ",
        "       (SELECT P.OBSERVACAO_PEDIDO FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) OBS_PEDIDO, ",
        "       (SELECT P.OBSERVACAO FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) OBS_EXPEDICAO, ",
        "       (SELECT P.OBSERVACAO_NOTA FROM TALVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) OBS_FATURAMENTO ",
        "  FROM ( ",
        ConsultaLista,
        "       ) PEDIDO ",
        " WHERE 1 = 1 ",
        marcador,
    };
}

// The product's weight unit.
const char* const kUnidadePeso = "PR.CODIGO_UNIDADE_PESO";

// The items of one order with their value, ICMS and IPI rates through the product's ICMS group
// for the order's category and the client's state, the freight share, IPI and item total.
std::vector<std::string> SQL_ItemPedido()
{
    const std::string un = kUnidadePeso;
    // Weight of one unit when the item is counted in units but the product is weighed in KG: the
    // item's average stock weight, or the product's net weight where that is null.
    const std::string peso = "NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)";
    // Each nested level uses columns named one level further in: T has the item's value and rates,
    // U adds VALOR_TOTAL, V the freight share, W the IPI. Take items worth 100 and 300,
    // VALOR_TOTAL equal to VALOR_ITEM, TIPO_FRETE 'C', freight 40 and IPI 5%: the first gets 100 /
    // 400 * 40 = 10 of freight, 5 + 0.50 = 5.50 of IPI and a total of 115.50. The configuration is
    // read with MAX, which yields exactly one row, so the CROSS JOIN neither drops nor repeats
    // items.
    return {
        "SELECT /*PRG# 0263*/ W.*, ROUND(W.VALOR_ITEM + W.VALOR_IPI + W.FRETE_ITEM, 2) TOTAL_ITEM ",
        "  FROM (SELECT V.*, ROUND(V.VALOR_ITEM * V.ALIQ_IPI / 100 ",
        "                          + DECODE(V.ALIQ_IPI, 0, 0, V.FRETE_ITEM) * V.ALIQ_IPI / 100, 2) VALOR_IPI ",
        // An order whose items are all worth nothing shares no freight (no division by zero).
        "          FROM (SELECT U.*, CASE WHEN U.TIPO_FRETE = 'C' AND SUM(U.VALOR_ITEM) OVER () <> 0 ",
        "                                 THEN U.VALOR_TOTAL / SUM(U.VALOR_ITEM) OVER () * NVL(U.VALOR_FRETE, 0) ",
        "                                 ELSE 0 END FRETE_ITEM ",
        "                  FROM (SELECT T.*, ",
        "                               CASE WHEN T.EXPEDIDO = 0 AND T.UNIDADE_PESO = 'KG' ",
        "                                    THEN ROUND(T.PESO_LIQUIDO * T.VALOR_UNITARIO, 2) ",
        "                                    ELSE T.VALOR_ITEM END VALOR_TOTAL ",
        "                          FROM (SELECT I.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, ",
        "                               PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO, ",
        "                               LPAD(ROW_NUMBER() OVER (ORDER BY I.SEQUENCIAL_ITEM_PEDIDO), 2, '0') ITEM, ",
        "                               DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE, ",
        "                               CASE WHEN I.TIPO_UNIDADE_MEDIDA <> 'U' THEN " + un,
        "                                    WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 'PC' ELSE 'CX' END TIPO_UNIDADE_MEDIDA_PRODUTO, ",
        "                               NVL(I.QUANTIDADE, 0) QUANTIDADE, ",
        "                               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(PR.PESO_LIQUIDO, 0) * NVL(I.QUANTIDADE, 0) ",
        "                                    ELSE NVL(I.QUANTIDADE, 0) END PESO_LIQUIDO, ",
        "                               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(PR.PESO_BRUTO, 0) * NVL(I.QUANTIDADE, 0) ",
        "                                    ELSE I.QUANTIDADE_PESO_BRUTO END PESO_BRUTO, ",
        "                               I.VALOR_UNITARIO, P.TIPO_FRETE, P.VALOR_FRETE, ",
        // The decimal digits of the fraction of a price: ",345" has three, "0" none.
        "                               NVL(MAX(LENGTH(TO_CHAR(ABS(I.VALOR_UNITARIO) - TRUNC(ABS(I.VALOR_UNITARIO)))) - 1) ",
        "                                   OVER (), 0) QTDE_DECIMAL, ",
        "                               NVL(I.EXPEDIDO, 0) EXPEDIDO, " + un + " UNIDADE_PESO, ",
        "                               ROUND(CASE WHEN NVL(I.EXPEDIDO, 0) <> 0 THEN ",
        "                                       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND " + un + " = 'KG' ",
        "                                            THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * " + peso + ") ",
        "                                            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) ",
        "                                            ELSE NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) END ",
        "                                     ELSE CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND " + un + " = 'KG' ",
        "                                               THEN I.QUANTIDADE * " + peso + " ELSE I.QUANTIDADE END ",
        "                                     END * I.VALOR_UNITARIO, 2) VALOR_ITEM, ",
        "                               NVL(IG.ALIQUOTA, 0) ALIQ_ICMS, ",
        "                               CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NOT NULL AND NVL(CFG.RECUPERA_IPI, 0) = 1 ",
        "                                         AND NVL(EMP.INCIDE_IPI, 0) = 1 THEN NVL(CF.ALIQUOTA_IPI, 0) ELSE 0 END ALIQ_IPI, ",
        "                               CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NULL THEN '*' END PROBLEMA_CADASTRAL ",
        "                          FROM TALVO_VEN.ITEM_PEDIDO I ",
        "                          JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        "                          JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "                          LEFT JOIN TALVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
        "                          LEFT JOIN TALVO_MAT.ESTADO EST ON EST.UF = CLI.UF ",
        "                          LEFT JOIN TALVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS ",
        "                                                             AND IG.DESTINO = EST.CODIGO_REGIAO_UF ",
        "                                                             AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
        "                          LEFT JOIN TALVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL ",
        "                          LEFT JOIN TALVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
        "                          CROSS JOIN (SELECT MAX(RECUPERA_IPI) RECUPERA_IPI FROM TALVO.CONFIG_TALVO) CFG ",
        "                         WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido) T) U) V) W ",
        " ORDER BY W.SEQUENCIAL_ITEM_PEDIDO",
    };
}

// One line of an order's group header: a caption and the field beside it.
struct Campo {
    // Position of the caption; Monta puts the field 28 further right, and largura is the width of
    // the field alone.
    double esquerda, topo, largura;
    const char* rotulo;
    const char* campo;
    const char* formato;
};

// One item column: its title, field, mask and width; Total: summed in the "TOTAL" line.
struct Coluna {
    const char* titulo;
    const char* campo;
    // Never null, as Monta reads its first character: a column with a mask is aligned right, one
    // with an empty mask is not.
    const char* formato;
    double largura;
    bool total;
};

// What Monta needs to draw one layout. The texts are plain pointers, so they must outlive the
// reports, as string literals do. Columns are placed side by side in the order of the vector.
struct Modelo {
    std::vector<Campo> cabecalho;
    double alturaCabecalho;
    std::vector<Coluna> colunas;
    // Governs only the note in the order's footer; the Div column is present or not through
    // colunas.
    bool divergencia;
    bool usuario;
    const char* observacoes;
};

// Built on first use and shared by reference. ModeloB copies it and looks for three of its
// captions by their exact text, so changing one here also affects that layout. The column widths
// add up to 195, within the 197 of the page's lines.
const Modelo& ModeloVenda()
{
    // The last header line starts at 35 and is 4.5 high, so it ends at 39.5, inside the height of
    // 42.
    static const Modelo m{{{0, 0, 45, "Número Pedido:", "NUMERO_PEDIDO", ""},
                           {50, 0, 30, "Romaneio:", "SEQUENCIAL_ROMANEIO", ""},
                           {100, 0, 20, "Ordem de Entrega:", "ORDEM_CARREGAMENTO", ""},
                           {150, 0, 45, "Situação:", "SITUACAO_PED", ""},
                           {0, 5, 110, "Empresa:", "RAZAO_SOCIAL_EMPRESA", ""},
                           {140, 5, 55, "CNPJ:", "CNPJ_EMPRESA", ""},
                           {0, 10, 110, "Agente:", "RAZAO_SOCIAL_REPRESENTANTE", ""},
                           {120, 10, 25, "Data Emissão:", "DATA_EMISSAO", "dd/mm/yyyy"},
                           {160, 10, 25, "Data Entrega:", "DATA_ENTREGA", "dd/mm/yyyy"},
                           {0, 15, 110, "Cliente:", "NOME_CLIENTE", ""},
                           {140, 15, 55, "CNPJ:", "CGC_CLIENTE", ""},
                           {0, 20, 110, "Endereço:", "ENDERECO_CLIENTE", ""},
                           {0, 25, 60, "Cidade:", "CLIENTE_CIDADE", ""},
                           {90, 25, 10, "UF:", "CLIENTE_UF", ""},
                           {120, 25, 30, "CEP:", "CLIENTE_CEP", ""},
                           {0, 30, 70, "Categoria:", "DESCRICAO_CATEGORIA", ""},
                           {100, 30, 70, "Tabela Preço:", "DESCRICAO_TABELA_PRECO", ""},
                           {0, 35, 70, "Condição Pgto:", "DESCRICAO_CONDICAO_PAGAMENTO", ""},
                           {100, 35, 70, "Espécie Pgto:", "DESCRICAO_ESPECIE_COBRANCA", ""}},
                          42,
                          {{"Produto", "CODIGO_PRODUTO", "", 18, false},
                           {"Descrição", "NOME", "", 62, false},
                           {"Quantidade", "QUANTIDADE", kQuantidade, 22, true},
                           {"Peso", "PESO_LIQUIDO", kQuantidade, 22, true},
                           {"Un.", "TIPO_UNIDADE", "", 10, false},
                           {"Val.Unitário", "VALOR_UNITARIO", "#,0.00", 24, false},
                           {"Valor Total", "VALOR_TOTAL", kValor, 30, true},
                           {"Div", "PROBLEMA_CADASTRAL", "", 7, false}},
                          true,
                          false,
                          "Observações"};
    return m;
}

// Leaves out prices, weights and the divergence note. The column widths add up to 190, and the
// last header line ends at 19.5, inside the height of 22.
const Modelo& ModeloDistribuicao()
{
    static const Modelo m{{{0, 0, 45, "Número Pedido:", "NUMERO_PEDIDO", ""},
                           {0, 5, 110, "Cliente:", "NOME_CLIENTE", ""},
                           {0, 10, 60, "Cidade:", "CLIENTE_CIDADE", ""},
                           {90, 10, 10, "UF:", "CLIENTE_UF", ""},
                           {120, 10, 30, "CEP:", "CLIENTE_CEP", ""},
                           {0, 15, 25, "Data Emissão:", "DATA_EMISSAO", "dd/mm/yyyy"},
                           {65, 15, 25, "Data Entrega:", "DATA_ENTREGA", "dd/mm/yyyy"},
                           {130, 15, 25, "Data Embarque:", "DATA_FATURAMENTO", "dd/mm/yyyy"}},
                          22,
                          {{"Produto", "CODIGO_PRODUTO", "", 20, false},
                           {"Descrição", "NOME", "", 110, false},
                           {"Qtde. Solicitada", "QUANTIDADE", kQuantidade, 40, true},
                           {"Unid.", "TIPO_UNIDADE", "", 20, false}},
                          false,
                          false,
                          "Observações:"};
    return m;
}

// Starts from a copy of ModeloVenda, so header fields added there appear here too; it changes
// three captions and replaces the columns, whose widths add up to 196.
const Modelo& ModeloB()
{
    static const Modelo m = [] {
        Modelo b = ModeloVenda();
        for (Campo& c : b.cabecalho) {
            // Held as a std::string so that == compares text; between two char pointers it would
            // compare addresses.
            const std::string rotulo = c.rotulo;
            if (rotulo == "Ordem de Entrega:")
                c.rotulo = "Ordem Entrega:";
            else if (rotulo == "Data Emissão:")
                c.rotulo = "Emissão:";
            else if (rotulo == "Tabela Preço:")
                c.rotulo = "Tabela de Preço:";
        }
        b.colunas = {{"Item", "ITEM", "", 8, false},
                     {"Produto", "COD_NOME_PRODUTO", "", 44, false},
                     {"Quantidade", "QUANTIDADE", "#,0.00;(#,0.00)", 16, false},
                     {"", "TIPO_UNIDADE", "", 8, false},
                     {"Valor Un.", "VALOR_UNITARIO", "#,0.00", 15, false},
                     {"Total Produto", "VALOR_TOTAL", kValor, 17, true},
                     {"ICMS (%)", "ALIQ_ICMS", "#,0.00", 10, false},
                     {"IPI (%)", "ALIQ_IPI", "#,0.00", 10, false},
                     {"Valor IPI", "VALOR_IPI", kValor, 13, true},
                     {"Total Item", "TOTAL_ITEM", kValor, 16, true},
                     {"Peso Bruto", "PESO_BRUTO", kQuantidade, 16, true},
                     {"Peso Líquido", "PESO_LIQUIDO", kQuantidade, 16, true},
                     {"Div", "PROBLEMA_CADASTRAL", "", 7, false}};
        // The divergence note stays on from the copied model.
        b.usuario = true;
        return b;
    }();
    return m;
}

std::string Texto(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? std::string() : Campo.AsString();
}

// Null counts as zero, which MarcaImpresso relies on, since its update takes zero as no
// restriction.
double Numero(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? 0 : Campo.AsFloat();
}

}

namespace U_DigitacaoPedidoParametroRelatorio {

// Prices with up to two decimals print with two, longer ones with four: 1.345 has a count of 3 and
// shows as 1.3450.
std::string MascaraUnitario(int QtdeDecimal)
{
    return QtdeDecimal < 3 ? "#,0.00" : "#,0.0000";
}

// Blank parts are skipped together with their prefix, and an empty line separates those kept.
// "Ligar" for the order, nothing for the expedition and "Reter" for the invoicing give "PEDIDO:
// Ligar", an empty line and "FATURAMENTO: Reter". Trim only decides whether a part is blank; the
// text goes in as typed.
std::string ObservacoesConcatenadas(const std::string& Pedido, const std::string& Expedicao, const std::string& Faturamento)
{
    std::string texto;
    const std::pair<const char*, const std::string*> partes[] = {
        {"PEDIDO: ", &Pedido}, {"EXPEDIÇÃO: ", &Expedicao}, {"FATURAMENTO: ", &Faturamento}};
    for (const auto& [prefixo, parte] : partes) {
        if (platform::text::Trim(*parte).empty())
            continue;
        texto += (texto.empty() ? "" : "\r\n\r\n") + std::string(prefixo) + *parte;
    }
    return texto;
}

}

namespace {

// One A4 layout: the page header and footer, a page group (one, two or all orders a page), the
// order group with its header, items and observations.
void Monta(r::Report& R, r::DataPipeline& Pedidos, r::DataPipeline& Itens, const Modelo& M,
           const std::function<void(r::Group&)>& AoImprimirPedido, const std::function<void(r::Band&)>& AoImprimirRodape,
           const std::function<void(r::Band&)>& AoImprimirItem, const std::function<std::string()>& Usuario)
{
    R.page = r::PageSetup::A4();
    // A4 is 210 wide; less two margins of 6.35 that leaves 197.3, hence the width of 197 for lines
    // and memos.
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &Pedidos;
    R.page_header.height = 20;
    auto& logo = R.page_header.Add(r::Image(0, 0, 48, 16));
    // CarregaLogo finds the image by this name and makes it visible once there is data.
    logo.name = "ppImageLogo";
    logo.stretch = true;
    logo.visible = false;
    auto& titulo = R.page_header.Add(r::Label(100, 4, 97, 10, "Pedidos de Venda"));
    titulo.font.size = 18;
    titulo.font.bold = true;
    titulo.align = r::Align::Right;
    R.page_header.Add(r::Line(0, 18, 197, 0));

    R.groups.resize(1);
    R.groups[0].field = "NUMERO_PEDIDO";
    R.groups[0].keep_together = true;
    r::Band& cabecalho = R.groups[0].header;
    cabecalho.height = M.alturaCabecalho;
    for (const Campo& c : M.cabecalho) {
        const double largura = 28;
        cabecalho.Add(r::Label(c.esquerda, c.topo, largura, 4.5, c.rotulo)).font.bold = true;
        cabecalho.Add(r::DBText(c.esquerda + largura, c.topo, c.largura, 4.5, c.campo, c.formato));
    }
    // R is held by reference and groups[0] is looked up at print time, so the report must stay at
    // the same address after Monta. The callback receives the group so that it can set new_page.
    cabecalho.BeforePrint = [AoImprimirPedido, &R](r::Band&) { AoImprimirPedido(R.groups[0]); };

    // The items form a report of their own over Itens, which gives each order its own column
    // titles and totals. The header band shares ownership, so it lives on after Monta returns.
    auto itens = std::make_shared<r::Report>();
    itens->data = &Itens;
    itens->title.height = 6;
    itens->detail.height = 4.5;
    itens->summary.height = 6;
    // The word takes 0 to 20, so a summed column must begin further right; the first ones begin at
    // 80 in ModeloVenda, 130 in ModeloDistribuicao and 91 in ModeloB.
    itens->summary.Add(r::Label(0, 1, 20, 4.5, "TOTAL")).font.bold = true;
    double esquerda = 0;
    for (const Coluna& c : M.colunas) {
        const bool direita = c.formato[0] != '\0';
        auto& t = itens->title.Add(r::Label(esquerda, 1, c.largura, 4.5, c.titulo));
        t.font.bold = true;
        if (direita)
            t.align = r::Align::Right;
        auto& d = itens->detail.Add(r::DBText(esquerda, 0, c.largura, 4.5, c.campo, c.formato));
        // The field's name doubles as the element's name: the item callback looks for
        // VALOR_UNITARIO to change its mask.
        d.name = c.campo;
        d.font.size = 8;
        if (direita)
            d.align = r::Align::Right;
        if (c.total) {
            auto& soma = itens->summary.Add(r::Calc(esquerda, 1, c.largura, 4.5, r::CalcKind::Sum, c.campo, c.formato));
            soma.align = r::Align::Right;
            soma.font.bold = true;
        }
        // Each column starts where the one before ends, in ModeloVenda at 0, 18, 80, 102, 124,
        // 134, 158 and 188.
        esquerda += c.largura;
    }
    itens->detail.BeforePrint = AoImprimirItem;
    // The header's BeforePrint reopens the items query, so the sub-report finds the rows of the
    // order being printed.
    cabecalho.sub_reports.push_back(itens);

    r::Band& rodape = R.groups[0].footer;
    rodape.height = 30;
    rodape.Add(r::Label(0, 1, 30, 4.5, M.observacoes)).font.bold = true;
    auto& observacoes = rodape.Add(r::Memo(0, 6, 197, 14, ""));
    // The footer callback fills the memo through this name for each order.
    observacoes.name = "observacoes_concatenadas";
    observacoes.word_wrap = true;
    observacoes.stretch = true;
    auto& nota = rodape.Add(r::Label(0, 21, 197, 4.5, kDivergencia));
    nota.name = "ppDivergencia";
    nota.visible = false;
    // Only the sale layouts note a divergence.
    rodape.BeforePrint = [AoImprimirRodape, nota = M.divergencia](r::Band& Rodape) {
        // The callback comes first and sets the note from the order's items; the model can then
        // only hide it, not turn it on.
        AoImprimirRodape(Rodape);
        Rodape.Find("ppDivergencia").visible = nota && Rodape.Find("ppDivergencia").visible;
    };

    R.page_footer.height = 8;
    R.page_footer.Add(r::Line(0, 0, 197, 0));
    R.page_footer.Add(r::Label(0, 1, 60, 5, "CORVINEL Software"));
    R.page_footer.Add(r::SystemData(80, 1, 40, 5, r::SystemKind::DateTime)).display_format = "dd/mm/yyyy hh:nn";
    R.page_footer.Add(r::SystemData(160, 1, 15, 5, r::SystemKind::PageNumber)).align = r::Align::Right;
    R.page_footer.Add(r::Label(176, 1, 6, 5, "/"));
    R.page_footer.Add(r::SystemData(182, 1, 15, 5, r::SystemKind::PageCount));
    if (!M.usuario)
        return;
    // The user who typed the order of the page.
    R.page_footer.Add(r::Label(122, 1, 36, 5, "")).name = "ppUsuario";
    // Usuario is called when the footer prints, so it gives the name kept by the latest order
    // header and not the value at the time of building.
    R.page_footer.BeforePrint = [Usuario](r::Band& Rodape) { Rodape.Find("ppUsuario").text = "Usuário: " + Usuario(); };
}

}

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(Component* AOwner, std::string AName)
    : TF_Print_Form5(AOwner, std::move(AName)), RDprint1(U_Preview::PrintUiPadrao())
{
    Caption = "Impressão de Pedidos";
    Width = 420;
    Height = 260;
    Label1 = Cria<Label>(this, "Label1", this, 8, 40, 60, 14, "Empresa");
    Label2 = Cria<Label>(this, "Label2", this, 70, 40, 330, 14);
    RadioGroup1 = Cria<RadioGroup>(this, "RadioGroup1", this, 8, 62, 190, 90, "Layout");
    RadioGroup1->Items = {"Venda", kMatricial, "Distribuição"};
    RadioGroup1->SetItemIndex(Venda);
    RadioGroup2 = Cria<RadioGroup>(this, "RadioGroup2", this, 206, 62, 190, 90, "Formato Página");
    RadioGroup2->Items = {"Contínuo", "Um por Página", "Dois por Página"};
    RadioGroup2->SetItemIndex(Continuo);
    CheckBox2 = Cria<CheckBox>(this, "CheckBox2", this, 8, 160, 250, 17, "Somente Pedidos não Impressos");
    RadioGroup1->OnClick = [this](Component* Sender) { RadioGroup1Click(Sender); };
    RadioGroup2->OnClick = [this](Component* Sender) { RadioGroup2Click(Sender); };
    // Both buttons share one handler, which tells them apart by Sender.
    B_Visualiza->OnClick = [this](Component* Sender) { B_ImprimeClick(Sender); };
    B_Imprime->OnClick = [this](Component* Sender) { B_ImprimeClick(Sender); };

    RDprint1.TamanhoQteColunas = 80;
    RDprint1.TamanhoQteLinhas = 33;
    RDprint1.TamanhoQteLPP = platform::print::Seis;
    RDprint1.FonteTamanhoPadrao = platform::print::S10cpp;
    RDprint1.PortaComunicacao = "LPT1";

    // The list form must exist before this one, since its query text is taken here; its parameter
    // values are copied later, at each print.
    Q_Pedidos.SQL().SetStrings(SQL_Pedidos(F_DigitacaoPedido->MainTableOriginal));
    Q_ItemPedido.SQL().SetStrings(SQL_ItemPedido());
    // A parameter of zero switches its condition off, and TRUNC leaves the time of DATA_EMISSAO
    // out of the comparison. The block commits by itself.
    Q_Pedido_Impresso.SQL().SetStrings(
        {"BEGIN",
         "  UPDATE /*PRG# 0263*/ TALVO_VEN.PEDIDO SET IMPRESSO = 1 ",
         "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND TRUNC(DATA_EMISSAO) = TRUNC(:DATA_EMISSAO) ",
         "     AND (:CODIGO_REPRESENTANTE = 0 OR CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE) ",
         "     AND (:SEQUENCIAL_ROMANEIO = 0 OR SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) ",
         "     AND (:SEQUENCIAL_PEDIDO = 0 OR SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) ",
         "     AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA);",
         "  COMMIT;",
         "END;"});
    // The group footer prints once the next order is current: what it shows is kept at the header.
    const auto aoImprimirPedido = [this](r::Group& Pedido) {
        ContaPedidoPagina(Pedido);
        // Has to come before the items and the footer print, as they use the rows, the price
        // decimals and the divergence flag it sets.
        AbreItens();
        MarcaImpresso();
        observacoes_ = U_DigitacaoPedidoParametroRelatorio::ObservacoesConcatenadas(
            Texto(Q_Pedidos.FieldByName("OBS_PEDIDO")), Texto(Q_Pedidos.FieldByName("OBS_EXPEDICAO")),
            Texto(Q_Pedidos.FieldByName("OBS_FATURAMENTO")));
        usuario_ = Texto(Q_Pedidos.FieldByName("USUARIO_DIGITACAO"));
    };
    const auto aoImprimirRodape = [this](r::Band& Rodape) {
        Rodape.Find("observacoes_concatenadas").text = observacoes_;
        Rodape.Find("ppDivergencia").visible = divergencia_;
    };
    const auto aoImprimirItem = [this](r::Band& Item) {
        // The mask is set again at each item line, because qtdeDecimal_ changes from order to
        // order while the element is the same.
        for (r::Element& elemento : Item.elements)
            if (elemento.name == "VALOR_UNITARIO")
                elemento.display_format = U_DigitacaoPedidoParametroRelatorio::MascaraUnitario(qtdeDecimal_);
    };
    const auto usuario = [this] { return usuario_; };
    Monta(Report1, ppPedidos, ppItemPedido, ModeloVenda(), aoImprimirPedido, aoImprimirRodape, aoImprimirItem, usuario);
    Monta(Report2, ppPedidos, ppItemPedido, ModeloDistribuicao(), aoImprimirPedido, aoImprimirRodape, aoImprimirItem,
          usuario);
    Monta(RepModeloB, ppPedidos, ppItemPedido, ModeloB(), aoImprimirPedido, aoImprimirRodape, aoImprimirItem, usuario);
    // The page rule is read from the radio group when a report starts, so a choice made after
    // construction counts.
    for (r::Report* relatorio : {&Report1, &Report2, &RepModeloB})
        relatorio->BeforePrint = [this](r::Report& Relatorio) {
            RegrasPagina(Relatorio);
            CarregaLogo();
        };
}

// The body runs while this class's own members still exist; they are destroyed only after it ends.
TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() { DestroyComponents(); }

// Read from the list's current row at each call. Null gives an empty string and so the layouts of
// the radio group; only "B" is treated apart.
std::string TF_DigitacaoPedidoParametroRelatorio::ModeloImpressao() const
{
    return Texto(F_DigitacaoPedido->MainTable.FieldByName("MODELO_IMPRESSAO_PEDIDO"));
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(Component* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // Model B has a fixed layout with one order a page, so both groups are set and locked.
    // RadioGroup2 still matters, because RegrasPagina takes the page rule from it.
    if (ModeloImpressao() == "B") {
        RadioGroup1->SetItemIndex(Venda);
        RadioGroup2->SetItemIndex(UmPorPagina);
        RadioGroup1->Enabled = false;
        RadioGroup2->Enabled = false;
    }
    Label2->Caption = F_DigitacaoPedido->ComboEmpresa->Text();
    CheckBox2->Enabled = false;
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(Component*)
{
    // Only the distribution layout offers the filter of unprinted orders. Disabling the box does
    // not untick it, so B_ImprimeClick tests the layout as well.
    CheckBox2->Enabled = RadioGroup1->ItemIndex() == Distribuicao;
    // Two a page is the preset for the matrix layout; one a page may still be chosen, while
    // RadioGroup2Click refuses the continuous form.
    if (RadioGroup1->ItemIndex() == VendaMatricial)
        RadioGroup2->SetItemIndex(DoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(Component*)
{
    if (RadioGroup1->ItemIndex() != VendaMatricial || RadioGroup2->ItemIndex() != Continuo)
        return;
    MessageDlg("Opção não permitida para \"" + std::string(kMatricial) + "\"", MsgDlgType::Information, mbOK);
    RadioGroup2->SetItemIndex(DoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(Component* Sender)
{
    const bool visualiza = Sender == B_Visualiza;
    Q_Pedidos.Close();
    // Parameters are matched by name: those the list also has take its current values. This has to
    // happen before Open, so that the query runs with them.
    for (int i = 0; i < Q_Pedidos.ParamCount(); ++i) {
        auto& parametro = Q_Pedidos.Params()[i];
        if (auto* daLista = F_DigitacaoPedido->MainTable.Params().FindParam(parametro.Name()))
            parametro.SetValue(daLista->Value());
    }
    Q_Pedidos.Open();
    AbreItens();
    // The matrix printout ends here, before the filter and the graphic reports; model B never
    // takes this way, whatever the radio group says.
    if (ModeloImpressao() != "B" && RadioGroup1->ItemIndex() == VendaMatricial) {
        ImprimeMatricial(visualiza);
        return;
    }
    if (ModeloImpressao() != "B" && RadioGroup1->ItemIndex() == Distribuicao && CheckBox2->Checked()) {
        Q_Pedidos.SetFilter(Q_Pedidos.Filter().empty() ? "IMPRESSO = 0" : Q_Pedidos.Filter() + " AND IMPRESSO = 0");
        Q_Pedidos.SetFiltered(true);
    }
    r::Report& relatorio = Relatorio();
    if (visualiza)
        Preview(Sender, relatorio);
    else
        relatorio.Print();
}

r::Report& TF_DigitacaoPedidoParametroRelatorio::Relatorio()
{
    // Model B wins over the radio group. The matrix choice does not reach this method from
    // B_ImprimeClick, so what is left besides distribution is the sale layout.
    if (ModeloImpressao() == "B")
        return RepModeloB;
    return RadioGroup1->ItemIndex() == Distribuicao ? Report2 : Report1;
}

// Every order on a page of its own, or all of them running on; two a page are counted as the
// orders print.
void TF_DigitacaoPedidoParametroRelatorio::RegrasPagina(r::Report& Relatorio)
{
    Relatorio.groups[0].new_page = RadioGroup2->ItemIndex() == UmPorPagina;
    // The counter runs one ahead of the orders on the page, so 1 means none yet. Resetting it at
    // each run keeps an odd count from an earlier printout from shifting the breaks.
    vQtdePedidos = 1;
}

// After each order's header with two orders a page: the third starts a new page.
void TF_DigitacaoPedidoParametroRelatorio::ContaPedidoPagina(r::Group& Pedido)
{
    if (RadioGroup2->ItemIndex() != DoisPorPagina)
        return;
    // The first header takes the counter from 1 to 2, with no break. The second takes it to 3,
    // which sets new_page for the order that follows and puts the counter back to 1. The third
    // order opens the new page, and its header, going from 1 to 2, clears new_page again.
    ++vQtdePedidos;
    Pedido.new_page = vQtdePedidos == 3;
    if (vQtdePedidos == 3)
        vQtdePedidos = 1;
}

void TF_DigitacaoPedidoParametroRelatorio::CarregaLogo()
{
    if (logoCarregado_)
        return;
    // Set before loading, so a failed load is not tried again. As the method does its work only
    // once, the loop below has to serve all three reports, whichever is printing; with no image
    // the logo stays hidden.
    logoCarregado_ = true;
    std::string imagem;
    try {
        if (const auto logotipo = U_TALVO::LogotipoEmpresa())
            imagem.assign(logotipo->begin(), logotipo->end());
    } catch (const std::exception&) {
        // the reports go without the logo
    }
    for (r::Report* relatorio : {&Report1, &Report2, &RepModeloB}) {
        auto& logo = relatorio->page_header.Find("ppImageLogo");
        logo.image_data = imagem;
        logo.visible = !imagem.empty();
    }
}

// The items of the order Q_Pedidos stands on, with its price decimals and divergence.
void TF_DigitacaoPedidoParametroRelatorio::AbreItens()
{
    // Closed first so that the query runs again with the key of the current order.
    Q_ItemPedido.Close();
    Q_ItemPedido.ParamByName("sequencial_pedido").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    Q_ItemPedido.Open();
    divergencia_ = false;
    // One marked item is enough to flag the whole order. The walk ends past the last row, hence
    // the return to the first one before the items are printed.
    for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next())
        divergencia_ = divergencia_ || Texto(Q_ItemPedido.FieldByName("PROBLEMA_CADASTRAL")) == "*";
    Q_ItemPedido.First();
    // QTDE_DECIMAL is a maximum over the whole query and the same in each row, so the first row is
    // enough: prices 2.5 and 1.345 give 3 in both rows. An order without items counts as 0
    // decimals.
    qtdeDecimal_ = Q_ItemPedido.IsEmpty() ? 0 : Q_ItemPedido.FieldByName("QTDE_DECIMAL").AsInteger();
}

// The order being printed is marked printed by its own keys.
void TF_DigitacaoPedidoParametroRelatorio::MarcaImpresso()
{
    // The current row's SEQUENCIAL_PEDIDO narrows the update to that order. A null key, such as an
    // order without SEQUENCIAL_ROMANEIO, becomes 0 through Numero and lifts its condition; bound
    // as null it would match no row, and the order would stay unmarked.
    for (const char* campo : {"CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_PEDIDO",
                              "SEQUENCIAL_REGIAO_VENDA"})
        Q_Pedido_Impresso.ParamByName(campo).SetAsFloat(Numero(Q_Pedidos.FieldByName(campo)));
    Q_Pedido_Impresso.ParamByName("DATA_EMISSAO").SetValue(Q_Pedidos.FieldByName("DATA_EMISSAO").AsVariant());
    Q_Pedido_Impresso.ExecSQL();
}

// Copies the current order and its items into plain values, so the matrix printout does not depend
// on the open queries. It moves Q_ItemPedido but not Q_Pedidos, whose cursor ImprimeMatricial is
// walking.
PedidoMatricial TF_DigitacaoPedidoParametroRelatorio::PedidoAtual()
{
    const auto campo = [this](const char* Nome) { return Texto(Q_Pedidos.FieldByName(Nome)); };
    PedidoMatricial pedido;
    pedido.NUMERO_PEDIDO = campo("NUMERO_PEDIDO");
    pedido.DATA_EMISSAO = platform::text::FormatDateTime("dd/mm/yyyy", Q_Pedidos.FieldByName("DATA_EMISSAO").AsDateTime());
    pedido.CODIGO_CLIENTE = campo("CODIGO_CLIENTE");
    pedido.NOME_CLIENTE = campo("NOME_CLIENTE");
    pedido.NOME_FANTASIA_REPRESENTANTE = campo("NOME_FANTASIA_REPRESENTANTE");
    pedido.CLIENTE_ENDERECO_NUMERO = campo("CLIENTE_ENDERECO_NUMERO");
    pedido.CLIENTE_BAIRRO = campo("CLIENTE_BAIRRO");
    pedido.CLIENTE_CIDADE = campo("CLIENTE_CIDADE");
    pedido.CLIENTE_UF = campo("CLIENTE_UF");
    pedido.FONE_CLIENTE = campo("FONE_CLIENTE");
    pedido.DESCRICAO_CONDICAO_PAGAMENTO = campo("DESCRICAO_CONDICAO_PAGAMENTO");
    pedido.ESPECIE_COBRANCA = campo("ESPECIE_COBRANCA");
    AbreItens();
    pedido.QTDE_DECIMAL = qtdeDecimal_;
    for (Q_ItemPedido.First(); !Q_ItemPedido.Eof(); Q_ItemPedido.Next())
        pedido.Itens.push_back({Texto(Q_ItemPedido.FieldByName("CODIGO_PRODUTO")), Texto(Q_ItemPedido.FieldByName("NOME")),
                                Texto(Q_ItemPedido.FieldByName("TIPO_UNIDADE_MEDIDA_PRODUTO")),
                                Numero(Q_ItemPedido.FieldByName("QUANTIDADE")),
                                Numero(Q_ItemPedido.FieldByName("VALOR_UNITARIO"))});
    return pedido;
}

void TF_DigitacaoPedidoParametroRelatorio::ImprimeMatricial(bool Visualiza)
{
    // The orders are gathered first because ImprimePedidosMatricial takes them as one list. Any
    // page choice other than one a page is passed on as two a page.
    std::vector<PedidoMatricial> pedidos;
    for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next())
        pedidos.push_back(PedidoAtual());
    ImprimePedidosMatricial(RDprint1, pedidos,
                            RadioGroup2->ItemIndex() == UmPorPagina ? FormatoPaginaMatricial::UmPorPagina
                                                                    : FormatoPaginaMatricial::DoisPorPagina,
                            Visualiza);
}
