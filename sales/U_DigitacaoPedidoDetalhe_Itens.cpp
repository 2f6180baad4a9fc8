// The items of the order record: the item query and its events, the item buttons, the grid,
// the price pipeline, the negotiated quantity of a mix order and the discount page.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_DetailGrid2.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoControles.h"

#include <cmath>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

// True for a dataset in Edit or Insert, and false for a null pointer.
bool EmEdicao(const Dataset* d)
{
    return d && (d->State() == DatasetState::Edit || d->State() == DatasetState::Insert);
}

// Reads null as 0, so sums and comparisons of fields need no null test.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// Reads null as an empty string, so a missing setting simply fails the comparisons below.
std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

// A unit item's quantity of products in kilos, taken through the product's weight per unit.
const char* const kPesoMedio = "NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";

}

// Builds the item page: the mix quantity box, the grid, the weight line, the item buttons and the
// popup menu. The order counts, since the footer looks up columns by field name and the menu
// entries capture button pointers, so both need those objects to exist already.
void TF_DigitacaoPedidoDetalhe::CriaItens()
{
    gbQtdeNegociadaMixProduto = Cria<GroupBox>(this, "gbQtdeNegociadaMixProduto", Tab_Produto, 4, 4, 560, 44,
                                               "Quantidade Negociada Por Pedido (Mix de Produtos)");
    gbQtdeNegociadaMixProduto->Visible = false;
    Cria<Label>(this, "lblQuantidadePrevista", gbQtdeNegociadaMixProduto, 8, 20, 110, 14, "Quantidade Prevista");
    edtQuantidadePrevista = Cria<DBEdit>(this, "edtQuantidadePrevista", gbQtdeNegociadaMixProduto, 120, 16, 80, 21);
    edtQuantidadePrevista->SetDataSource(&DS_Pedido);
    edtQuantidadePrevista->SetDataField("QUANTIDADE_PREVISTA");
    edtQuantidadePrevista->OnExit = [this](Component*) { edtQuantidadePrevistaExit(); };
    Cria<Label>(this, "lblRestante", gbQtdeNegociadaMixProduto, 210, 20, 50, 14, "Restante");
    txtRestante = Cria<DBText>(this, "txtRestante", gbQtdeNegociadaMixProduto, 264, 20, 80, 14);
    txtRestante->SetDataSource(&DS_Pedido);
    txtRestante->SetDataField("RESTANTE_MIX_PRODUTO");
    btnCalcular = Cria<Button>(this, "btnCalcular", gbQtdeNegociadaMixProduto, 360, 14, 90, 25, "&Calcular");
    btnCalcular->Hint = "Calcula Preço Mínimo para os itens do pedido";
    btnCalcular->OnClick = [this](Component* Sender) { btnCalcularClick(Sender); };

    ckbDistribuicaoRede = Cria<CheckBox>(this, "ckbDistribuicaoRede", Tab_Produto, 590, 20, 150, 17, "Distribuição Rede");
    ckbDistribuicaoRede->Enabled = false;
    ckbDistribuicaoRede->OnClick = [this](Component*) { ckbDistribuicaoRedeClick(); };
    cxGridItens = Cria<CxGrid>(this, "cxGridItens", Tab_Produto, 4, 52, 580, 270);
    cxGridItensDBTV = cxGridItens->CreateView("cxGridItensDBTV");
    cxGridItensDBTV->SetDataSource(&DSQ_Item_Pedido);
    cxGridItensDBTV->Editing = false;
    cxGridItensDBTV->ShowFooter = true;
    // Hidden columns are not spare. The cell drawing reads ROTULO, QUANTIDADE, QUANTIDADE_CORTE
    // and PRECO_MINIMO through them by field name, so removing one breaks that lookup even though
    // the user does not see it.
    const struct {
        const char* campo;
        const char* titulo;
        bool visivel;
        int largura;
    } colunas[] = {
        {"CODIGO_PRODUTO", "Produto", true, 60},
        {"NOME", "Descrição", true, 180},
        {"DATA_VALIDADE", "Validade", true, 70},
        {"QUANTIDADE_ITEM_FATOR", "Nº Itens", false, 60},
        {"QUANTIDADE_ITEM", "Quantidade", true, 70},
        {"PESO_ITEM", "Peso", true, 70},
        {"TIPO_UNIDADE_MEDIDA", "Und", true, 36},
        {"VALOR_UNITARIO", "Unitário", true, 80},
        {"PRECO_MINIMO", "Preço Mínimo", false, 80},
        {"VALOR_TOTAL", "Total", true, 90},
        {"QUANTIDADE_ORIGINAL", "Qtde Original", true, 80},
        {"QUANTIDADE_EXPEDIDO", "Unidade", true, 60},
        {"SEQUENCIAL_ITEM_PEDIDO", "", false, 60},
        {"SEQUENCIAL_PRODUTO", "", false, 60},
        {"TOTAL_QUANTIDADE_ITEM", "", false, 60},
        {"SEQUENCIAL_LINHA", "", false, 60},
        {"ID_CAMPANHA_FIFO", "", false, 60},
        {"SEQUENCIAL_TABELA_PRECO", "", false, 60},
        {"NUMERO_TABELA", "Código", true, 50},
        {"DESCRICAO_TABELA", "Tabela de Preço", true, 120},
        {"ROTULO", "", false, 60},
        {"QUANTIDADE", "", false, 60},
        {"QUANTIDADE_CORTE", "", false, 60},
    };
    for (const auto& c : colunas) {
        auto* coluna =
            cxGridItensDBTV->CreateColumn(std::string("cxGridItensDBTV") + c.campo, c.campo, c.titulo, c.largura);
        coluna->Visible = c.visivel;
        // Cells are closed to typing; items are changed through the product form that the buttons
        // open.
        coluna->Editing = false;
    }
    auto coluna = [this](const char* campo) { return cxGridItensDBTV->GetColumnByFieldName(campo); };
    // Each footer names a column of the table above by its field, so renaming a field there means
    // renaming it here.
    cxGridItensDBTV->FooterSummaryItems = {
        SummaryItem(coluna("PESO_ITEM"), SummaryKind::Sum, "###,##0.000"),
        SummaryItem(coluna("VALOR_TOTAL"), SummaryKind::Sum, "###,##0.00"),
        SummaryItem(coluna("QUANTIDADE_ORIGINAL"), SummaryKind::Sum, "###,##0.000"),
        SummaryItem(coluna("QUANTIDADE_ITEM_FATOR"), SummaryKind::Sum, ",##0"),
        SummaryItem(coluna("QUANTIDADE_ITEM"), SummaryKind::Sum, "###,##0"),
    };
    // Chooses the colours in layers, the later ones winning: first the colour for the item's label
    // and cut, then white on dark for the selected row, then red text for a price below the
    // minimum. The selected row therefore also turns red when its price is too low.
    cxGridItensDBTV->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                               bool&) {
        auto valor = [&](const char* campo) -> const Variant& {
            return AViewInfo.GridRecord.Values[static_cast<std::size_t>(
                cxGridItensDBTV->GetColumnByFieldName(campo)->Index())];
        };
        auto texto = [&](const char* campo) -> const std::string& {
            return AViewInfo.GridRecord.Texts[static_cast<std::size_t>(
                cxGridItensDBTV->GetColumnByFieldName(campo)->Index())];
        };
        ACanvas.TextColor = U_DigitacaoPedidoDetalhe::CorItem(texto("ROTULO"), Numero(valor("QUANTIDADE")),
                                                              Numero(valor("QUANTIDADE_CORTE")));
        if (AViewInfo.Selected) {
            ACanvas.TextColor = clWhite;
            ACanvas.Color = 0x6A240A;
        }
        // The price warning is left out for users who may not release prices, and while an item is
        // being edited.
        if (!vPERMITE_LIBERAR_PRECO_VENDA || EmEdicao(&Q_Item_Pedido))
            return;
        double minimo = 0, unitario = 0;
        // The texts are compared because the minimum price exists only as display text, produced
        // by the OnGetText set in Q_Item_PedidoAfterOpen. With a minimum of 12.50 and a unit price
        // of 11.90 the row turns red; equal prices do not. A text that is no number leaves the
        // colour unchanged.
        if (platform::text::TryStrToFloat(texto("PRECO_MINIMO"), minimo) &&
            platform::text::TryStrToFloat(texto("VALOR_UNITARIO"), unitario) && unitario < minimo) {
            ACanvas.TextColor = clRed;
            // Drawing a row is what brings up the note under the grid. AtualizaPrecoMinimoGrid
            // takes it down again.
            pnlMensagemGrid->Visible = true;
        }
    };
    cxGridItensDBTV->OnDblClick = [this](Component* Sender) { B_AlteraClick(Sender); };
    // Left of the order's gross weight, which it must not cover when it shows.
    pnlMensagemGrid = Cria<Panel>(this, "pnlMensagemGrid", Tab_Produto, 4, 324, 390, 20);
    pnlMensagemGrid->Visible = false;
    auto* mensagem = Cria<Label>(this, "lblMensagemGrid", pnlMensagemGrid, 4, 2, 382, 14,
                                 "* Preço unitário venda menor que o preço mínimo permitido");
    mensagem->Font.Color = clRed;
    Cria<Label>(this, "lblPesoBruto", Tab_Produto, 400, 326, 70, 14, "Peso Bruto");
    txtPesoBruto = Cria<DBText>(this, "txtPesoBruto", Tab_Produto, 474, 326, 100, 14);
    txtPesoBruto->SetDataSource(&DS_Peso);
    txtPesoBruto->SetDataField("PESO_BRUTO");

    Panel2 = Cria<Panel>(this, "Panel2", Tab_Produto, 590, 52, 160, 270);
    // Each entry holds the address of the form's button pointer, so the loop below fills the
    // members themselves. The handlers and menu entries further down need them set.
    const std::pair<Button**, std::pair<const char*, const char*>> botoes[] = {
        {&B_Adiciona, {"B_Adiciona", "Inclui Itens Pedido"}},
        {&B_Altera, {"B_Altera", "Altera Itens Pedido"}},
        {&B_Exclui, {"B_Exclui", "Exclui Itens Pedido"}},
        {&btnListaCortesProdutos, {"btnListaCortesProdutos", "Lista de Cortes de Produtos"}},
        {&btnCortarProdutoPedido, {"btnCortarProdutoPedido", "Cortar Produto do Pedido"}},
        {&btnLiberarPrecoVenda, {"btnLiberarPrecoVenda", "Liberar Preço de Venda"}},
    };
    int topo = 4;
    for (const auto& [botao, nome] : botoes) {
        *botao = Cria<Button>(this, nome.first, Panel2, 4, topo, 152, 25, nome.second);
        // Buttons are 25 high and 30 apart, so the six start at 4, 34, 64, 94, 124 and 154.
        topo += 30;
    }
    B_Adiciona->OnClick = [this](Component* Sender) { B_AdicionaClick(Sender); };
    B_Altera->OnClick = [this](Component* Sender) { B_AlteraClick(Sender); };
    B_Exclui->OnClick = [this](Component* Sender) { B_ExcluiClick(Sender); };
    btnCortarProdutoPedido->OnClick = [this](Component*) { btnCortarProdutoPedidoClick(); };
    btnListaCortesProdutos->OnClick = [this](Component*) { btnListaCortesProdutosClick(); };
    // The menu entries click the button instead of calling its method, so they also follow
    // OperacaoItem, which takes the handler off the button while its dialog is open.
    Adiciona1->OnClick = [this](Component*) { B_Adiciona->Click(); };
    Exclui1->OnClick = [this](Component*) { B_Exclui->Click(); };
    PopupMenu5 = new PopupMenu(this, "PopupMenu5");
    // "&Modifica" carries its short cut but no handler of its own.
    const struct {
        const char* titulo;
        const char* atalho;
        Button* botao;
    } entradas[] = {{"&Adiciona", "Ins", B_Adiciona},
                    {"&Modifica", "Ctrl+Enter", nullptr},
                    {"Exclui", "Ctrl+Del", B_Exclui},
                    {"-", "", nullptr},
                    {"Lista de Cortes de Produtos", "", btnListaCortesProdutos},
                    {"Cortar Produto", "", btnCortarProdutoPedido},
                    {"-", "", nullptr}};
    int posicao = 0;
    for (const auto& [titulo, atalho, botao] : entradas) {
        // The running number gives every entry its own name, PopupMenu5Item0 to PopupMenu5Item6,
        // which the two separators could not get from their titles.
        MenuItem* entrada = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu5, "PopupMenu5Item" + std::to_string(posicao++),
                                                        titulo, atalho);
        if (botao)
            entrada->OnClick = [botao](Component*) {
                // Tested when the entry is chosen, not when the menu is built, so the menu obeys
                // whatever Q_Item_PedidoAfterScroll last decided for the button.
                if (botao->Enabled && botao->Visible)
                    botao->Click();
            };
    }
    cxGridItens->Popup = PopupMenu5;
}

// Sets the texts of the item, weight and price queries, the statements that write items, and the
// item events. It must run before AbreItens or AbrePPLTabelaPreco is used. The joined item query
// cannot be written back by itself, so UpdQ_Item_Pedido supplies the INSERT, UPDATE and DELETE for
// ITEM_PEDIDO alone.
void TF_DigitacaoPedidoDetalhe::CriaSQLItens()
{
    // Average weight of one unit, spliced into the query wherever kilos are turned into units or
    // back. It can be 0, which is why the divisions wrap it in NULLIF.
    const std::string peso = kPesoMedio;
    // QUANTIDADE_ITEM counts units: with a unit weight of 10, 24 kilos give ROUND(2.4) = 2 and 4
    // kilos give 1, the least it returns for kilos. PESO_ITEM goes the other way, so 3 units weigh
    // 30. The two sums with OVER () repeat the order's total on each row and leave out items
    // labelled CANCELADO, so the code can read TOTAL_QUANTIDADE_ITEM from whichever row is
    // current. PRECO_MINIMO is a constant here and gets its real figure on display.
    Q_Item_Pedido.SQL().SetStrings({
        "SELECT /*PRG#270*/ IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.SEQUENCIAL_PEDIDO, ",
        "       ROUND(IT.QUANTIDADE, 3) QUANTIDADE, ROUND(IT.QUANTIDADE_ORIGINAL, 3) QUANTIDADE_ORIGINAL, ",
        "       IT.VALOR_UNITARIO, IT.VALOR_UNITARIO_TABELA, IT.ACRESCIMO_FINANCEIRO, IT.DESCONTO, IT.DATA_VALIDADE, ",
        "       IT.MODO_EMBARQUE, IT.PRECO_CUSTO, IT.EXPEDIDO EXPEDIDO_ITEM, IT.ROTULO, IT.PESO_MINIMO_EXPEDICAO, ",
        "       IT.ID_CONTRATO, IT.ID_TABELA_PCP, IT.COMISSAO, IT.SEQUENCIAL_PRODUTO_FATURAMENTO, ",
        "       IT.UNIDADE_MEDIDA_FATURAMENTO, IT.PERMITE_CARREGAR_PRODUCAO_DIA, IT.QUANTIDADE_EXPEDIDO, ",
        "       IT.QUANTIDADE_PESO, IT.QUANTIDADE_PESO_BRUTO, NVL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE, ",
        "       DECODE(IT.PERMITE_CARREGAR_PRODUCAO_DIA, 1, 'Sim', 'Não') situacao_permite_carregar, ",
        "       NVL(IT.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO, IT.QUANTIDADE_FATURAMENTO, ",
        "       IT.VALOR_UNITARIO_FATURAMENTO, IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO ",
        "       VALOR_TOTAL_FATURAMENTO, IT.ID_ORDEM_VENDA, IT.ID_DESTINO_ABATE, ",
        "       DA.DESCRICAO descricao_destino_abate, OV.DESCRICAO DESC_ORDEM_VENDA, ",
        "       UMF.DESCRICAO DESC_UNIDADE_MEDIDA_FAT, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, ",
        "       PF.DESCRICAO NOME_PRODUTO_FATURAMENTO, ",
        "       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', IT.TIPO_UNIDADE_MEDIDA) TIPO_UNIDADE_MEDIDA, ",
        "       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE, ",
        "       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.SEQUENCIAL_LINHA, ",
        "       CASE WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO ",
        "            ELSE PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END PESO_BRUTO, ",
        "       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, PR.TIPO_CLASSIFICACAO, ",
        "       TALVO_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, ",
        "           IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, ",
        "           PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, ",
        "           :V_INDICE_DOLAR, CFG.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL, ",
        "       IT.VALOR_UNITARIO_US - NVL(IT.ACRESCIMO_FINANCEIRO, 0) * IT.QUANTIDADE VALOR_TOTAL_US, ",
        "       (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
        "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO, ",
        "       IT.LIMITE_CREDITO_CLIENTE, PR.QUANTIDADE_EMBALAGEM, IT.PESO_MINIMO_NEGOCIADO, IT.VALOR_UNITARIO_MINIMO, ",
        "       NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) TRAVA_QTDE_ITEM_REFATURADO, IT.CODIGO_ITEM_PEDIDO_CLIENTE, ",
        "       IT.CODIGO_PRODUTO_CLIENTE, IT.QUANTIDADE_AUXILIAR, UMP.DESCRICAO DESC_UNIDADE_PRODUTO, ",
        "       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO ",
        "            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * " + peso + " ",
        "            ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM, ",
        "       CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, ",
        "                                           IT.QUANTIDADE_EXPEDIDO) ",
        "            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1) ",
        "            WHEN IT.QUANTIDADE / NULLIF(" + peso + ", 0) >= 1 THEN ROUND(IT.QUANTIDADE / " + peso + ") ",
        "            ELSE 1 END QUANTIDADE_ITEM, ",
        "       TALVO_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO), ",
        "           IT.SEQUENCIAL_PRODUTO, ",
        "           CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, ",
        "                                                 IT.QUANTIDADE_EXPEDIDO) ",
        "                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0) ",
        "                ELSE IT.QUANTIDADE / NULLIF(" + peso + ", 0) END) QUANTIDADE_ITEM_FATOR, ",
        "       IT.OBSERVACAO, IT.PESO_MEDIO_ESTOQUE, TO_CHAR(0, 'FM0D0000') PRECO_MINIMO, ",
        "       NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) peso_medio, IT.NUMERO_DRAWNBACK numero_drawnback, ",
        "       NVL(IT.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO, CF.DESCRICAO DESCRICAO_CAMPANHA, ",
        "       NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO) SEQUENCIAL_TABELA_PRECO, ",
        "       TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA, ",
        "       SUM(CASE WHEN IT.ROTULO = 'CANCELADO' THEN 0 ELSE ",
        "           TALVO_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, ",
        "           IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, ",
        "           PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, ",
        "           :V_INDICE_DOLAR, CFG.MOEDA_ESTRANGEIRA1, 2) END) OVER () VALOR_TOTAL_GERAL_PEDIDO, ",
        "       SUM(CASE WHEN IT.ROTULO = 'CANCELADO' THEN 0 ELSE ",
        "           TALVO_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO), ",
        "           IT.SEQUENCIAL_PRODUTO, ",
        "           CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, ",
        "                                                 IT.QUANTIDADE_EXPEDIDO) ",
        "                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0) ",
        "                ELSE IT.QUANTIDADE / NULLIF(" + peso + ", 0) END) END) OVER () TOTAL_QUANTIDADE_ITEM, ",
        "       ROW_NUMBER() OVER (ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO) - 1 num_linha ",
        "  FROM TALVO_VEN.ITEM_PEDIDO IT ",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO ",
        "  JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1 ",
        "  LEFT JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO ",
        "  LEFT JOIN TALVO_VEN.CAMPANHA_FIFO CF ON CF.ID_CAMPANHA_FIFO = IT.ID_CAMPANHA_FIFO ",
        "  LEFT JOIN TALVO_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE ",
        "  LEFT JOIN TALVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA ",
        "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA UMF ON UMF.CODIGO_UNIDADE_MEDIDA = IT.UNIDADE_MEDIDA_FATURAMENTO ",
        "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA UMP ON UMP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA ",
        "  LEFT JOIN TALVO_VEN.TABELA_PRECO TP ",
        "         ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO) ",
        " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND IT.SEQUENCIAL_ITEM_PEDIDO > 0 ",
        " ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO ",
    });
    // QUANTIDADE_ORIGINAL is filled from :QUANTIDADE, so a new item starts with both equal. An
    // unset surcharge or contract flag is stored as 0.
    UpdQ_Item_Pedido.InsertSQL.SetStrings({
        "INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE, ",
        "  VALOR_UNITARIO, VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO, DESCONTO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, ",
        "  PRECO_CUSTO, EXPEDIDO, PESO_MINIMO_EXPEDICAO, COMISSAO, QUANTIDADE_ORIGINAL, PERMITE_CARREGAR_PRODUCAO_DIA, ",
        "  PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO, ",
        "  VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO, ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE, ",
        "  PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO, CODIGO_ITEM_PEDIDO_CLIENTE, CODIGO_PRODUTO_CLIENTE, ",
        "  QUANTIDADE_AUXILIAR, OBSERVACAO, PESO_MEDIO_ESTOQUE, NUMERO_DRAWNBACK, ID_CAMPANHA_FIFO, ",
        "  SEQUENCIAL_TABELA_PRECO) ",
        "VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE, :VALOR_UNITARIO, ",
        "  :VALOR_UNITARIO_TABELA, NVL(:ACRESCIMO_FINANCEIRO, 0), :DESCONTO, :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE, ",
        "  :PRECO_CUSTO, :EXPEDIDO_ITEM, :PESO_MINIMO_EXPEDICAO, :COMISSAO, :QUANTIDADE, ",
        "  :PERMITE_CARREGAR_PRODUCAO_DIA, :PESO_BRUTO, :SEQUENCIAL_PRODUTO_FATURAMENTO, :UNIDADE_MEDIDA_FATURAMENTO, ",
        "  :QUANTIDADE_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO, NVL(:DESATIVAR_CONTRATO, 0), :ID_ORDEM_VENDA, ",
        "  :LIMITE_CREDITO_CLIENTE, :ID_DESTINO_ABATE, :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, ",
        "  :CODIGO_ITEM_PEDIDO_CLIENTE, :CODIGO_PRODUTO_CLIENTE, :QUANTIDADE_AUXILIAR, :OBSERVACAO, ",
        "  :PESO_MEDIO_ESTOQUE, :NUMERO_DRAWNBACK, :ID_CAMPANHA_FIFO, :SEQUENCIAL_TABELA_PRECO) ",
    });
    // Leaves QUANTIDADE_ORIGINAL and COMISSAO out, so a change posted through the dataset keeps
    // the quantity first ordered. The row is found by the OLD_ key, the number the item had when
    // it was read.
    UpdQ_Item_Pedido.ModifySQL.SetStrings({
        "UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE, ",
        "  VALOR_UNITARIO = :VALOR_UNITARIO, VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, ",
        "  ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0), DESCONTO = :DESCONTO, ",
        "  TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, DATA_VALIDADE = :DATA_VALIDADE, MODO_EMBARQUE = :MODO_EMBARQUE, ",
        "  PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM, PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO, ",
        "  PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO = :PESO_BRUTO, ",
        "  SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO, ",
        "  UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO, ",
        "  VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0), ",
        "  ID_ORDEM_VENDA = :ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE, ",
        "  ID_DESTINO_ABATE = :ID_DESTINO_ABATE, QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO, ",
        "  QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO = :QUANTIDADE_PESO, ",
        "  PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO, ",
        "  CODIGO_ITEM_PEDIDO_CLIENTE = :CODIGO_ITEM_PEDIDO_CLIENTE, CODIGO_PRODUTO_CLIENTE = :CODIGO_PRODUTO_CLIENTE, ",
        "  QUANTIDADE_AUXILIAR = :QUANTIDADE_AUXILIAR, OBSERVACAO = :OBSERVACAO, PESO_MEDIO_ESTOQUE = :PESO_MEDIO_ESTOQUE, ",
        "  NUMERO_DRAWNBACK = :NUMERO_DRAWNBACK, SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO ",
        " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO ",
    });
    UpdQ_Item_Pedido.DeleteSQL.SetStrings(
        {"DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO"});
    // Unlike ModifySQL, this update also resets QUANTIDADE_ORIGINAL to the new quantity and writes
    // COMISSAO, but leaves the shipped quantities alone. Choose between the two by whether the
    // original quantity should move.
    Q_UpdateItemPedido.SQL().SetStrings({
        "UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE, ",
        "  QUANTIDADE_ORIGINAL = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, ",
        "  VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0), ",
        "  DESCONTO = :DESCONTO, TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, DATA_VALIDADE = :DATA_VALIDADE, ",
        "  MODO_EMBARQUE = :MODO_EMBARQUE, PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM, ",
        "  PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO, COMISSAO = :COMISSAO, ",
        "  PERMITE_CARREGAR_PRODUCAO_DIA = :PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO = :PESO_BRUTO, ",
        "  SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO, ",
        "  UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO, ",
        "  VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO = NVL(:DESATIVAR_CONTRATO, 0), ",
        "  ID_ORDEM_VENDA = :ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE, ",
        "  ID_DESTINO_ABATE = :ID_DESTINO_ABATE, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, ",
        "  VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO ",
        " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO ",
    });
    // With cached updates a Post or Delete stays in memory until ApplyUpdates, which the AfterPost
    // and AfterDelete handlers call. CancelUpdates drops what is still waiting.
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.UpdateObject = &UpdQ_Item_Pedido;
    // Weight of the items that are not cancelled. Kilos count as they are; units are multiplied by
    // the net weight, which is first divided by the packing quantity when the product's unit is
    // not KG. Four units of weight 12 with packing 6 give 4 * 12 / 6 = 8. A packing of 0 yields
    // NULL, which SUM skips, and an order without items shows 0.
    Q_Peso.SQL().SetStrings({
        "SELECT /*PRG#270*/ NVL(SUM(CASE WHEN I.ROTULO = 'CANCELADO' THEN 0 ",
        "                                WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ",
        "                                WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' ",
        "                                THEN I.QUANTIDADE * PR.PESO_LIQUIDO ",
        "                                ELSE I.QUANTIDADE * PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END), 0) ",
        "       PESO_BRUTO ",
        "  FROM TALVO_VEN.ITEM_PEDIDO I ",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
    });
    Q_Peso.AfterOpen = [](Dataset& d) { d.FieldByName("PESO_BRUTO").DisplayFormat = "#,###,###,##0.000"; };
    // All fifteen parameters are filled by AbrePPLTabelaPreco, so a parameter added here needs a
    // value there as well.
    Q_PPL_TABELA_PRECO.SQL().SetStrings({
        "SELECT PPL.* FROM TABLE(TALVO_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, ",
        "  :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, ",
        "  :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, ",
        "  :QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL ",
    });
    // From here on, opening, inserting, posting, deleting and moving in Q_Item_Pedido run the
    // form's own rules. Code that only walks through the rows sets these handlers off too.
    Q_Item_Pedido.BeforeOpen = [this](Dataset&) { Q_Item_PedidoBeforeOpen(); };
    Q_Item_Pedido.AfterOpen = [this](Dataset&) { Q_Item_PedidoAfterOpen(); };
    Q_Item_Pedido.BeforeInsert = [this](Dataset&) { Q_Item_PedidoBeforeInsert(); };
    Q_Item_Pedido.AfterInsert = [this](Dataset&) { Q_Item_PedidoAfterInsert(); };
    Q_Item_Pedido.BeforePost = [this](Dataset&) { Q_Item_PedidoBeforePost(); };
    Q_Item_Pedido.AfterPost = [this](Dataset&) { Q_Item_PedidoAfterPost(); };
    Q_Item_Pedido.BeforeDelete = [this](Dataset&) { Q_Item_PedidoBeforeDelete(); };
    Q_Item_Pedido.AfterDelete = [this](Dataset&) { Q_Item_PedidoAfterDelete(); };
    Q_Item_Pedido.AfterScroll = [this](Dataset&) { Q_Item_PedidoAfterScroll(); };
}

// Reads the items and the weight again for the current order. Both are closed first so that the
// new parameter takes effect, and the two always show the same order. Opening the items also
// refreshes the minimum prices through Q_Item_PedidoAfterOpen.
void TF_DigitacaoPedidoDetalhe::AbreItens()
{
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_Item_Pedido.Open();
    Q_Peso.Close();
    Q_Peso.ParamByName("sequencial_pedido").SetValue(pedido);
    Q_Peso.Open();
}

// Completes the parameters just before each opening, so callers of Open need not know about the
// currency index. For country code 5860 the index found by ValidaIndiceDolar is passed; elsewhere
// it is reset to 0 and the query receives null.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen()
{
    if (Texto(U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA")) == "5860") {
        Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetAsFloat(IndicePedidoAtual);
    } else {
        IndicePedidoAtual = 0;
        Q_Item_Pedido.ParamByName("V_INDICE_DOLAR").SetValue(Variant::Null());
    }
}

// Prepares the freshly opened items: display masks, the minimum price column, the remaining
// quantity of a mix order and, last, the minimum prices themselves. The masks are set on each
// opening.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen()
{
    auto formato = [this](const char* campo, const char* mascara) {
        Q_Item_Pedido.FieldByName(campo).DisplayFormat = mascara;
    };
    formato("DESCONTO", "#,###,###,##0.00");
    for (const char* campo : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"})
        formato(campo, "###,##0.0000");
    for (const char* campo : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"})
        formato(campo, "###,##0.00");
    for (const char* campo : {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
        formato(campo, "###,###0.000");
    formato("QUANTIDADE_ITEM", "###,##0.#");
    // The minimum price is shown from the pipeline's figures kept per item, never from the row.
    vPrecoMinimoItem.clear();
    // Looks up the current row's item number in vPrecoMinimoItem. An item for which no price has
    // been worked out yet shows as 0.
    Q_Item_Pedido.FieldByName("PRECO_MINIMO").OnGetText = [this](platform::db::Field&, bool) {
        const auto achado = vPrecoMinimoItem.find(Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat());
        return platform::text::FormatFloat("###,##0.0000", achado == vPrecoMinimoItem.end() ? 0.0 : achado->second);
    };
    const Variant moeda = U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1");
    // True when the order's index is the configured foreign currency; totals are then shown with
    // three decimals instead of two. A currency that is not configured counts as no match.
    const bool estrangeira = Texto(U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA")) == "5860" && !moeda.IsNull() &&
                             moeda.AsFloat() == IndicePedidoAtual;
    formato("VALOR_TOTAL", estrangeira ? "###,###0.000" : "#,###,###,##0.00");
    formato("VALOR_TOTAL_GERAL_PEDIDO", estrangeira ? "###,##0.000" : "###,##0.00");
    // Without items nothing of the expected quantity is taken.
    if (ModoMix()) {
        // An empty item list has no row to read the total from, so it is taken as 0 and the whole
        // expected quantity remains.
        const double itens = Q_Item_Pedido.IsEmpty() ? 0 : Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat();
        // The items are rounded to whole units first. With 100 expected and 79.6 in items, 100 -
        // 80 leaves 20; with 130 in items the result is negative and is stored as 0.
        const double restante = MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() - std::nearbyint(itens);
        // The remaining quantity is a field of the header, so opening the items of a mix order
        // leaves MainTable in edit.
        if (!EmEdicao(MainTable))
            MainTable->Edit();
        MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(std::max(restante, 0.0));
    }
    // Must come after the map is cleared above, as it fills the map again for the rows just read.
    AtualizaPrecoMinimoGrid();
}

// Refuses a new item before its row exists, so Abort leaves nothing to undo. The two reasons are a
// client with SITUACAO_SINTEGRA "B" and a mix order without a positive expected quantity.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert()
{
    if (MainTable->FieldByName("SITUACAO_SINTEGRA").AsString() == "B") {
        MessageDlg("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (ModoMix() && MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() <= 0) {
        MessageDlg("Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido "
                   "(Mix de Produtos) e não foi informado a Quantidade Prevista!",
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// Gives the new item its number, its order and its starting values. The number comes from a
// database sequence at once, so giving up the insert leaves a gap in the numbering.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert()
{
    auto f = [this](const char* campo) -> platform::db::Field& { return Q_Item_Pedido.FieldByName(campo); };
    f("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_PEDIDO"));
    f("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    // New items start in units. Rows read back from the query carry "UN" for the same thing, so
    // later tests must accept both.
    f("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    f("DESCONTO").SetAsFloat(0);
    // "B" is used with the simplified process or while the return note panel is shown, otherwise
    // "L". The value matters later: Q_Item_PedidoAfterPost warns about stock only for "L", and
    // MarcaBoletimPendenteRefaturamento looks for "B".
    f("MODO_EMBARQUE")
        .SetAsString(Lista_ProcessoSimplificado() || pnlNotaDevolucao->Visible ? "B" : "L");
    f("PRECO_CUSTO").SetAsFloat(0);
    f("DESATIVAR_CONTRATO").SetAsFloat(0);
    f("PERMITE_CARREGAR_PRODUCAO_DIA")
        .SetAsFloat(Texto(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_J" ? 1 : 0);
    // Closing and opening rereads the client's credit. A query that was not open is left closed.
    if (Q_Credito_Cliente.Active()) {
        Q_Credito_Cliente.Close();
        Q_Credito_Cliente.Open();
    }
}

// False while there is no list form, so callers need not test the pointer.
bool TF_DigitacaoPedidoDetalhe::Lista_ProcessoSimplificado() const
{
    return F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual;
}

// Carries a posted item through to the database and then to everything that depends on it: the
// header total, the weight, the client's situation, the stock message and the distribution row.
// Writing comes first because the weight query and the distribution block read stored rows.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost()
{
    // ApplyUpdates writes the cached rows and CommitUpdates empties the cache; without the second
    // the next post would find the same changes still pending.
    if (Q_Item_Pedido.UpdatesPending()) {
        Q_Item_Pedido.ApplyUpdates();
        Q_Item_Pedido.CommitUpdates();
    }
    // Adds the value waiting from the item to the header total: 500.00 with 25.50 pending becomes
    // 525.50. It is then set to 0 so that the next post does not add it twice.
    if (vValorItemPendente != 0) {
        // Only a browsing header needs Edit; one being inserted or edited already takes the new
        // value.
        if (MainTable->State() == DatasetState::Browse)
            MainTable->Edit();
        MainTable->FieldByName("VALOR_TOTAL")
            .SetAsFloat(platform::db::engine::DecimalSum(Numero(MainTable->FieldByName("VALOR_TOTAL").AsVariant()),
                                                          vValorItemPendente));
        vValorItemPendente = 0;
    }
    // The weight is summed in the database, so it has to be read again after the item was applied.
    Q_Peso.Close();
    Q_Peso.Open();
    // Cleared before AtualizaSituacaoCliente, in the same order as in Q_Item_PedidoAfterDelete.
    vExecutouAtualizacaoLimiteCredCliente = false;
    HabilitaCondicaoPagamento();
    AtualizaSituacaoCliente();
    auto* produto = F_DigitacaoPedidoDetalheProduto.get();
    // The stock figures belong to the product form, which exists only while an item operation is
    // running. Without it, without the automatic cut parameter or for another MODO_EMBARQUE there
    // is no message.
    if (F_DigitacaoPedido && produto &&
        F_DigitacaoPedido->Q_Parametros.FieldByName("corte_automatico_pedido").AsInteger() == 1 &&
        Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString() == "L") {
        Query& estoque = produto->Q_Estoque_venda;
        // "U" is what Q_Item_PedidoAfterInsert writes and "UN" is what the item query returns, so
        // both mean units. Anything else is compared with the stock in weight.
        const bool unidade = Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ||
                             Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
        double disponivel = estoque.Active() && !estoque.IsEmpty()
                                ? estoque.FieldByName(unidade ? "DISPONIVEL_CAIXA" : "DISPONIVEL_PESO").AsFloat()
                                : 0.0;
        // On a change the product form's Quantidade is added to what is available. With 10
        // available and a Quantidade of 5, posting 12 gives no message and posting 16 does.
        if (modifica_item)
            disponivel += produto->Quantidade;
        // This only informs: the item has already been written and stays as entered.
        if (Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat() > disponivel)
            MessageDlg("Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
                       MsgDlgType::Information, mbOK);
    }
    if (MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1)
        DistribuicaoRedeItem();
}

// Makes sure the item has a row in PEDIDO_DISTRIBUICAO_REDE and leaves an existing one as it is.
// The UPDATE sets the key to itself merely to learn through SQL%NOTFOUND whether a row exists. A
// new row takes the store codes from one other item of the order, so the columns of the items line
// up.
void TF_DigitacaoPedidoDetalhe::DistribuicaoRedeItem()
{
    std::string lojas, copia;
    // Builds two lists of the 50 store columns in the same order, as the INSERT matches them by
    // position. Each name in lojas starts with a comma because key columns precede it. In copia
    // the first has none: "D.CODIGO_CLIENTE_1, D.CODIGO_CLIENTE_2" and so on.
    for (int i = 1; i <= 50; ++i) {
        const std::string n = std::to_string(i);
        lojas += ", CODIGO_CLIENTE_" + n;
        copia += std::string(i > 1 ? ", " : "") + "D.CODIGO_CLIENTE_" + n;
    }
    // The LEFT JOIN from DUAL yields one row even when no other item has a distribution, so the
    // first item of an order gets a row with empty store codes. ROWNUM = 1 keeps several sibling
    // items from producing several rows.
    U_DigitacaoPedidoSQL::Executa(
        {"begin ",
         "  update TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE set SEQUENCIAL_ITEM_PEDIDO = SEQUENCIAL_ITEM_PEDIDO ",
         "   where SEQUENCIAL_ITEM_PEDIDO = :ITEM; ",
         "  if SQL%NOTFOUND then ",
         "    insert into TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO" + lojas +
             ") ",
         "    select TALVO_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :ITEM, " + copia,
         "      from DUAL LEFT JOIN (select R.* from TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE R ",
         "                             join TALVO_VEN.ITEM_PEDIDO I on I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO ",
         "                            where I.SEQUENCIAL_PEDIDO = :PEDIDO and R.SEQUENCIAL_ITEM_PEDIDO <> :ITEM ",
         "                              and ROWNUM = 1) D on 1 = 1; ",
         "  end if; ",
         "end; "},
        {{"ITEM", Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()},
         {"PEDIDO", Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
}

// Prepares the deletion while the item can still be read: it remembers the product, takes the
// item's value off the header total and removes the rows that hang on the item. The item itself
// goes when Q_Item_PedidoAfterDelete applies the cached delete.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete()
{
    old_sequencial_produto = Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    // The header's total leaves the deleted item's value behind, as the limit checks read it.
    const bool editando = EmEdicao(MainTable);
    // editando keeps the state from before this Edit. A header that was already being edited is
    // saved below and put back into edit; one that was only browsing is left in edit with the new
    // total unsaved.
    if (!editando)
        MainTable->Edit();
    // The subtraction is done in whole cents, so no binary remainder builds up: 100.10 - 30.05 is
    // 10010 - 3005 = 7005, or 70.05.
    MainTable->FieldByName("VALOR_TOTAL")
        .SetAsFloat(platform::text::FromCents(platform::text::ToCents(Numero(MainTable->FieldByName("VALOR_TOTAL").AsVariant())) -
                                              platform::text::ToCents(Numero(Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsVariant()))));
    if (editando) {
        Grava();
        Altera();
    }
    const Variant item = Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    // Both deletes use the item number read just above, as the row is still current here, and go
    // straight to the database without passing through the cache.
    U_DigitacaoPedidoSQL::Executa({"DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"},
                           {{"ITEM", item}});
    U_DigitacaoPedidoSQL::Executa(
        {"begin delete from TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE where SEQUENCIAL_ITEM_PEDIDO = :ITEM; end;"},
        {{"ITEM", item}});
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete()
{
    // Applied here once: the delete's own transaction then finds nothing left to apply.
    if (Q_Item_Pedido.UpdatesPending()) {
        Q_Item_Pedido.ApplyUpdates();
        Q_Item_Pedido.CommitUpdates();
    }
    // Runs once the item is gone, so the payment condition and the client's situation are judged
    // by the items that remain. The weight is not reread here; B_ExcluiClick does that.
    HabilitaCondicaoPagamento();
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaSituacaoCliente();
}

// Decides which item buttons and whether the grid may be used, from the state of the order and the
// current item. The cases are tried from the most restrictive on and the first that fits wins, so
// their order matters. Besides answering the scroll event it is called by B_FecharPedidoClick, as
// closing and reopening change the answer without moving the cursor.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll()
{
    // The event can arrive when there is no header or list form to judge by; the buttons then stay
    // as they are.
    if (!MainTable || !F_DigitacaoPedido)
        return;
    const std::string origem = F_DigitacaoPedido->origem;
    // EXPEDIDO is the number of lots recorded for the item. An item with lots may still be changed
    // but not deleted.
    const bool lotes = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() &&
                       Q_Item_Pedido.FieldByName("EXPEDIDO").AsFloat() > 0;
    auto cortes = [this](bool ligados) {
        btnListaCortesProdutos->Enabled = ligados;
        btnCortarProdutoPedido->Enabled = ligados;
    };
    auto grade = [this](bool ligada) { U_TALVO::HabilitaControles(*cxGridItens, ligada); };
    // A closed order, or one derived from another, takes no new items, deletions or cuts. B_Altera
    // stays enabled, so the item can still be opened.
    if (MainTable->FieldByName("FECHADO").AsInteger() == 1 || !MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) {
        B_Adiciona->Enabled = B_Exclui->Enabled = false;
        B_Altera->Enabled = true;
        cortes(false);
        grade(false);
        return;
    }
    // With this setting the buttons keep the state they had.
    if (Texto(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_C")
        return;
    const std::string situacao = MainTable->FieldByName("SITUACAO_PED").AsString();
    const bool refaturado = MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() == 1;
    if (Texto(U_TALVO::LeConfiguracao("forma_faturamento")) != "R") {
        // An invoiced order, or one invoiced again and not opened from "BO", is closed to adding,
        // deleting and cutting. B_Altera is not touched.
        if (MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "FATURADO" || (refaturado && origem != "BO")) {
            B_Adiciona->Enabled = B_Exclui->Enabled = false;
            cortes(false);
            grade(false);
        } else if (origem == "BO") {
            // From "BO" the existing items may be changed or deleted, but none added.
            B_Adiciona->Enabled = false;
            B_Altera->Enabled = B_Exclui->Enabled = true;
            cortes(false);
            grade(true);
        } else if (lotes) {
            B_Altera->Enabled = true;
            B_Exclui->Enabled = false;
            cortes(false);
        } else {
            // Hands over the whole panel, btnLiberarPrecoVenda included, which is why
            // B_FecharPedidoClick sets that button after calling this method.
            U_TALVO::HabilitaControles(*Panel2, true);
            grade(true);
        }
    } else if ((MainTable->FieldByName("NUMERO_LACRE").AsString().empty() && origem == "CA") ||
               (MainTable->FieldByName("MODO_EMBARQUE").AsFloat() > 0 && situacao != "Faturado" && !refaturado)) {
        // With forma_faturamento "R" items are open in two cases: the order was opened from "CA"
        // and has no seal number yet, or its MODO_EMBARQUE is positive and it is neither invoiced
        // nor invoiced again. Lots on the current item still block deletion, cuts and the grid.
        B_Adiciona->Enabled = true;
        if (lotes) {
            B_Altera->Enabled = true;
            B_Exclui->Enabled = false;
            grade(false);
            cortes(false);
        } else {
            U_TALVO::HabilitaControles(*Panel2, true);
            grade(true);
        }
    } else if (origem == "BO" && situacao != "Faturado") {
        // Same rights as for "BO" above, as long as the order is not invoiced.
        B_Adiciona->Enabled = false;
        B_Altera->Enabled = B_Exclui->Enabled = true;
        cortes(false);
        grade(true);
    } else {
        // What is left may change and cut items; B_Adiciona, B_Exclui and the grid keep their last
        // state.
        B_Altera->Enabled = true;
        cortes(true);
    }
    // The returns above skip this, so on a closed order the button stays disabled as FechaPedido
    // left it.
    if (ModoMix())
        btnCalcular->Enabled = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty();
}

// Asks the database for the prices of one product under the given conditions. The result stays
// open in Q_PPL_TABELA_PRECO for the caller to read, and the next call replaces it, so a caller
// must take what it needs before calling again. An empty result is possible and has to be tested.
void TF_DigitacaoPedidoDetalhe::AbrePPLTabelaPreco(double Tabela, double Produto, double Empresa, double Cliente,
                                                   double Condicao, DateTime Data, double Linha, double Regiao,
                                                   double Agente, double Especie, double Secao, double Peso,
                                                   double QuantidadePrevista, double Item, double Campanha)
{
    Q_PPL_TABELA_PRECO.Close();
    // Pairing each name with its value keeps the many arguments of type double from being mixed up
    // by position. DATA is set apart because it is a date.
    const std::pair<const char*, double> valores[] = {
        {"SEQ_TABELA_PRECO", Tabela},      {"SEQ_PRODUTO", Produto},
        {"CODIGO_EMPRESA", Empresa},       {"CODIGO_CLIENTE", Cliente},
        {"SEQ_CONDICAO_PAGAMENTO", Condicao}, {"SEQUENCIAL_LINHA", Linha},
        {"SEQUENCIAL_REGIAO_VENDA", Regiao}, {"CODIGO_REPRESENTANTE", Agente},
        {"SEQ_ESPECIE_COBRANCA", Especie}, {"ID_SECAO_COMERCIAL", Secao},
        {"PESO", Peso},                    {"QUANTIDADE_PREVISTA", QuantidadePrevista},
        {"SEQUENCIAL_ITEM_PEDIDO", Item},  {"ID_CAMPANHA_FIFO", Campanha},
    };
    for (const auto& [nome, valor] : valores)
        Q_PPL_TABELA_PRECO.ParamByName(nome).SetAsFloat(valor);
    Q_PPL_TABELA_PRECO.ParamByName("DATA").SetAsDateTime(Data);
    Q_PPL_TABELA_PRECO.Open();
}

// Works out the minimum price of each item and keeps it in vPrecoMinimoItem, from which the grid
// shows it. Nothing is written to the items. It costs one database query per item, and a closed
// order is skipped.
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoGrid()
{
    if (MainTable->FieldByName("FECHADO").AsFloat() > 0)
        return;
    // Takes the note down before the prices are worked out; drawing brings it back if a price is
    // still too low.
    if (MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() > 0)
        pnlMensagemGrid->Visible = false;
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    // The loop moves the cursor through all items, so the user's row is remembered here and
    // restored at the end.
    const platform::db::Bookmark atual = Q_Item_Pedido.GetBookmark();
    auto h = [this](const char* campo) { return Numero(MainTable->FieldByName(campo).AsVariant()); };
    // Keeps the grid from following the cursor while the loop runs.
    Q_Item_Pedido.DisableControls();
    for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
        auto i = [this](const char* campo) { return Numero(Q_Item_Pedido.FieldByName(campo).AsVariant()); };
        // A mix order is priced by the quantity of the whole order, the larger of expected and
        // ordered: 100 expected with 120 in items asks for 120, and with 80 in items still for
        // 100. Otherwise each item is priced by its own quantity.
        const double prevista = ModoMix() ? std::max(h("QUANTIDADE_PREVISTA"), i("TOTAL_QUANTIDADE_ITEM"))
                                          : i("QUANTIDADE_ITEM_FATOR");
        // The item's own price table comes first; the header's serves items without one.
        const double tabela = i("SEQUENCIAL_TABELA_PRECO") > 0 ? i("SEQUENCIAL_TABELA_PRECO") : h("SEQUENCIAL_TABELA_PRECO");
        AbrePPLTabelaPreco(tabela, i("SEQUENCIAL_PRODUTO"), h("CODIGO_EMPRESA"), h("CODIGO_CLIENTE"),
                           h("SEQUENCIAL_CONDICAO_PAGAMENTO"), MainTable->FieldByName("DATA_EMISSAO").AsDateTime(),
                           i("SEQUENCIAL_LINHA"), h("SEQUENCIAL_REGIAO_VENDA"), h("CODIGO_REPRESENTANTE"),
                           h("ID_ESPECIE_COBRANCA"), h("ID_SECAO_COMERCIAL"), 0, prevista, i("SEQUENCIAL_ITEM_PEDIDO"),
                           i("ID_CAMPANHA_FIFO"));
        // No price row, or a null price, is kept as 0, below which no positive unit price can
        // fall, so the item gets no warning.
        vPrecoMinimoItem[i("SEQUENCIAL_ITEM_PEDIDO")] =
            Q_PPL_TABELA_PRECO.IsEmpty() ? 0 : Numero(Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO").AsVariant());
    }
    Q_Item_Pedido.GotoBookmark(atual);
    Q_Item_Pedido.EnableControls();
}

// Frame shared by the add, change and delete buttons. The button loses its handler while Operacao
// runs, so a second click during the dialog does not start the operation again. Fim puts the
// handler back and frees the product form however Operacao ends, also when an Abort passes
// through.
void TF_DigitacaoPedidoDetalhe::OperacaoItem(Button* Botao, const std::function<void()>& Operacao)
{
    NotifyEvent evento = std::move(Botao->OnClick);
    Botao->OnClick = nullptr;
    // It refers to evento, which is declared before it and therefore still exists when the
    // destructor runs.
    struct Fim {
        Button* botao;
        NotifyEvent& evento;
        ~Fim()
        {
            botao->OnClick = std::move(evento);
            // B_AdicionaClick frees the product form itself and clears the pointer; this test
            // keeps it from being freed twice.
            if (F_DigitacaoPedidoDetalheProduto) {
                F_DigitacaoPedidoDetalheProduto->Free();
                F_DigitacaoPedidoDetalheProduto = nullptr;
            }
        }
    } fim{Botao, evento};
    Operacao();
}

// Settles a header being edited before an item is changed, and takes it back into edit. For a
// change alterarPedido decides between saving and cancelling; otherwise the header is saved
// without calling it. Outside Edit and Insert nothing happens, and modifica_item keeps its old
// value too.
void TF_DigitacaoPedidoDetalhe::GravaCabecalhoAntesItem(bool Alteracao)
{
    if (!EmEdicao(MainTable))
        return;
    modifica_item = Alteracao;
    if (!Alteracao || alterarPedido())
        Grava();
    else
        MainTable->Cancel();
    Altera();
}

// Once the order has items, the client and representative edits and their buttons are locked, so
// the parties the items were priced for cannot be swapped. It reads the open item list and thus
// belongs after AbreItens.
void TF_DigitacaoPedidoDetalhe::ClienteTemItens()
{
    const bool temItens = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty();
    for (DBEdit* edit : {DBEdit1, DBEdit4}) {
        edit->Enabled = !temItens;
        edit->Color = temItens ? clMenu : clWindow;
    }
    B_Cliente->Enabled = !temItens;
    // Without items the button is still held back in one case: the filter is "E", a representative
    // is entering the order and the type is neither "S" nor "G".
    b_representante->Enabled = !temItens && (vFiltro_digitacao_pedido != "E" || !vRepresentanteDigitando ||
                                      vTipoRepresentante == "S" || vTipoRepresentante == "G");
    if (temItens)
        realiza_consulta = 0;
}

// Adds items through the product form. The header is saved first so that the new items have a
// stored order to belong to, and the list is read again afterwards because its calculated columns
// come from the database.
void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(Component*)
{
    if (ModoMix()) {
        const std::string prevista = edtQuantidadePrevista->Text();
        // Catches the missing quantity early, by its text and before the dialog opens.
        // Q_Item_PedidoBeforeInsert tests the number itself again.
        if (prevista.empty() || prevista == "0") {
            MessageDlg("Por favor Informe a Quantidade Prevista, não pode ser 0", MsgDlgType::Information, mbOK);
            return;
        }
    }
    OperacaoItem(B_Adiciona, [this] {
        // Brings the discounts and their limits up to date before the header is saved, so the save
        // includes the percentages it writes.
        Visualiza_Descontos();
        F_DigitacaoPedidoDetalheProduto = Create<TF_DigitacaoPedidoDetalheProduto>(this);
        if (B_Adiciona->Enabled) {
            if (EmEdicao(MainTable)) {
                modifica_item = false;
                Grava();
                Altera();
            }
            // Drops item changes still in the cache, which would otherwise be applied together
            // with the new item.
            Q_Item_Pedido.CancelUpdates();
            F_DigitacaoPedidoDetalheProduto->NovoRegistro(Q_Item_Pedido);
        }
        Q_Peso.Close();
        Q_Peso.Open();
        // Freed before the list is reopened. With the pointer cleared, the cleanup in OperacaoItem
        // finds nothing left to free.
        F_DigitacaoPedidoDetalheProduto->Free();
        F_DigitacaoPedidoDetalheProduto = nullptr;
        AbreItens();
        ClienteTemItens();
    });
}

// Opens the current item for change. Without items it only sets realiza_consulta to 1, and this is
// also what a double click on an empty grid does.
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(Component*)
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) {
        realiza_consulta = 1;
        return;
    }
    realiza_consulta = 0;
    OperacaoItem(B_Altera, [this] {
        F_DigitacaoPedidoDetalheProduto = Create<TF_DigitacaoPedidoDetalheProduto>(this);
        if (B_Altera->Enabled) {
            GravaCabecalhoAntesItem(true);
            // GravaCabecalhoAntesItem does nothing for a header that was only browsing, so it is
            // put into edit here. From this point on the header is being edited either way.
            if (!EmEdicao(MainTable))
                Altera();
            F_DigitacaoPedidoDetalheProduto->AlteraRegistro(Q_Item_Pedido);
            // Rereads the list so that totals, weights and minimum prices match the changed item.
            AbreItens();
        }
        Q_Peso.Close();
        Q_Peso.Open();
    });
}

// Deletes the current item through the product form. A header being edited is saved first without
// asking alterarPedido, and is back in edit when Q_Item_PedidoBeforeDelete takes the item's value
// off the total; that method then saves the new total as well.
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(Component*)
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty()) {
        realiza_consulta = 1;
        return;
    }
    realiza_consulta = 0;
    OperacaoItem(B_Exclui, [this] {
        F_DigitacaoPedidoDetalheProduto = Create<TF_DigitacaoPedidoDetalheProduto>(this);
        if (B_Exclui->Enabled) {
            if (EmEdicao(MainTable)) {
                Grava();
                Altera();
            }
            int resposta = 0;
            F_DigitacaoPedidoDetalheProduto->ExcluiRegistro(Q_Item_Pedido, true, resposta);
            AbreItens();
        }
        // The weight is read again even when the button turned out to be disabled.
        Q_Peso.Close();
        Q_Peso.Open();
    });
}

// Recalculates what is left of the expected quantity after the user leaves the field; FechaPedido
// calls it too, so that the figure is current before its check. With 100 expected and 79.6 in
// items, 80 is taken off and 20 remain; an excess is shown as 0.
void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit()
{
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
    const double prevista = MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat();
    const double total = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()
                             ? std::nearbyint(Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat())
                             : 0.0;
    MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(std::max(prevista - total, 0.0));
    QuantidadePrevista_OK = prevista > 0;
    // On a new order this may be the last required entry. When all the others are already
    // accepted, the item dialog opens by itself.
    if (MainTable->State() == DatasetState::Insert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK &&
        TabelaPreco_OK && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && prevista > 0)
        B_Adiciona->Click();
    // The expected quantity can change the price range of a mix order, so the minimum prices are
    // worked out again.
    AtualizaPrecoMinimoGrid();
}

// Sets the items of the order to their minimum price. It first settles the expected quantity with
// the user, then the header, and only then reprices item by item, so that the prices are based on
// stored conditions.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(Component*)
{
    if (!btnCalcular->Enabled)
        return;
    // Keeps or drops the header changes as alterarPedido decides, and goes back into edit in both
    // cases.
    auto salvaOuDescarta = [this] {
        if (alterarPedido())
            Grava();
        else
            MainTable->Cancel();
        Altera();
    };
    // The items have not reached the expected quantity. If the user answers anything but yes, the
    // method ends with nothing changed.
    if (MainTable->FieldByName("RESTANTE_MIX_PRODUTO").AsFloat() > 0) {
        if (MessageDlg("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade "
                       "prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova "
                       "quantidade prevista).",
                       MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return;
        if (EmEdicao(MainTable)) {
            modifica_item = true;
            salvaOuDescarta();
            // Lowers the expected quantity to what was ordered: with 100 expected and 80 in items
            // it becomes 80 and nothing remains. The header is back in edit after the first pass,
            // and the second pass below deals with these two values.
            MainTable->FieldByName("QUANTIDADE_PREVISTA")
                .SetAsFloat(std::nearbyint(Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat()));
            MainTable->FieldByName("RESTANTE_MIX_PRODUTO").SetAsFloat(0);
        }
    }
    if (EmEdicao(MainTable)) {
        modifica_item = false;
        salvaOuDescarta();
    }
    if (cxGridItens->CanFocus())
        cxGridItens->SetFocus();
    // Pending item changes are dropped, as the prices are written straight to the table and the
    // list is read again at the end.
    Q_Item_Pedido.CancelUpdates();
    auto h = [this](const char* campo) { return Numero(MainTable->FieldByName(campo).AsVariant()); };
    Q_Item_Pedido.DisableControls();
    {
        // Switches the grid back on even if a query or an update in the loop fails.
        struct Reativa {
            Query& q;
            ~Reativa() { q.EnableControls(); }
        } reativa{Q_Item_Pedido};
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            auto i = [this](const char* campo) { return Numero(Q_Item_Pedido.FieldByName(campo).AsVariant()); };
            // Each item is priced under the header's price table and by the quantity of the whole
            // order, not by its own.
            AbrePPLTabelaPreco(h("SEQUENCIAL_TABELA_PRECO"), i("SEQUENCIAL_PRODUTO"),
                               Numero(F_DigitacaoPedido->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()),
                               h("CODIGO_CLIENTE"), h("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                               MainTable->FieldByName("DATA_EMISSAO").AsDateTime(), sequencial_linha,
                               h("SEQUENCIAL_REGIAO_VENDA"), h("CODIGO_REPRESENTANTE"), h("ID_ESPECIE_COBRANCA"),
                               h("ID_SECAO_COMERCIAL"), 0, i("TOTAL_QUANTIDADE_ITEM"), i("SEQUENCIAL_ITEM_PEDIDO"),
                               i("ID_CAMPANHA_FIFO"));
            // Without a positive minimum the item keeps the price it has, so a gap in the price
            // table does not turn prices into 0.
            if (Q_PPL_TABELA_PRECO.IsEmpty() || Numero(Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO").AsVariant()) <= 0)
                continue;
            // Replaces the selling price, not just the recorded minimum: VALOR_UNITARIO and
            // VALOR_UNITARIO_MINIMO get the same figure, and a price agreed higher is overwritten.
            // The update goes around the dataset, so the grid shows it only after AbreItens.
            U_DigitacaoPedidoSQL::Executa(
                {"UPDATE TALVO_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = :MINIMO, PESO_MINIMO_NEGOCIADO = :PESO, ",
                 "       VALOR_UNITARIO_TABELA = :MINIMO_TABELA, VALOR_UNITARIO_MINIMO = :MINIMO ",
                 " WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"},
                {{"MINIMO", Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO").AsVariant()},
                 {"PESO", Q_PPL_TABELA_PRECO.FieldByName("PESO_MINIMO_NEGOCIADO").AsVariant()},
                 {"MINIMO_TABELA", Q_PPL_TABELA_PRECO.FieldByName("PRECO_MINIMO_TABELA").AsVariant()},
                 {"ITEM", Q_Item_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}});
            Q_Item_Pedido.CancelUpdates();
        }
    }
    AbreItens();
}

// Reads the discount conditions for the order's client, company, representative, category and
// payment terms, and sets up the discount page from them. It also writes to the order: a discount
// that is not granted is set to 0 and a fixed one to its value. Within each discount the fixed
// value is handled last and wins.
void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos()
{
    auto h = [this](const char* campo) { return MainTable->FieldByName(campo).AsVariant(); };
    const std::pair<const char*, Variant> parametros[] = {
        {"agente", h("CODIGO_REPRESENTANTE")}, {"cliente", h("CODIGO_CLIENTE")},
        {"empresa", h("CODIGO_EMPRESA")},      {"especie_cobranca", h("ID_ESPECIE_COBRANCA")},
        {"condicao_pagamento", h("SEQUENCIAL_CONDICAO_PAGAMENTO")}, {"categoria", h("SEQUENCIAL_CATEGORIA_PEDIDO")},
    };
    Q_CondicaoDesconto.Close();
    for (const auto& [nome, valor] : parametros)
        Q_CondicaoDesconto.ParamByName(nome).SetValue(valor);
    Q_CondicaoDesconto.Open();
    auto d = [this](const char* campo) { return Numero(Q_CondicaoDesconto.FieldByName(campo).AsVariant()); };
    // The upper limits are kept in the form even when the page is hidden below.
    promocional_ate = d("desconto_promocional_ate");
    especial_ate = d("desconto_especial_ate");
    financeiro_ate = d("desconto_financeiro_ate");
    // Applies only if the client has a suframa entry whose validity date is filled and is not
    // earlier than the order's issue date.
    const bool suframa = !Q_CondicaoDesconto.FieldByName("suframa").IsNull() &&
                         !Q_CondicaoDesconto.FieldByName("data_validade_suframa").IsNull() &&
                         MainTable->FieldByName("DATA_EMISSAO").AsFloat() <=
                             Q_CondicaoDesconto.FieldByName("data_validade_suframa").AsFloat();
    const bool especialPermitido = d("cliente_permite_especial") == 1 && d("desconto_especial") == 1;
    // Nothing to grant: the page is hidden and the method ends before any percentage of the order
    // is written.
    if (d("desconto_promocional") != 1 && d("valor_desconto_promocional") <= 0 && d("desconto_concedido") != 1 &&
        d("desconto_financeiro") <= 0 && !suframa && !especialPermitido) {
        TabSheet1->TabVisible = false;
        return;
    }
    TabSheet1->TabVisible = true;
    // Writes one percentage to the header, putting it into edit if needed. An order with SITUACAO
    // "F" is left as it is, so opening its discounts does not alter it.
    auto escreve = [this](const char* campo, double valor) {
        if (MainTable->FieldByName("SITUACAO").AsString() == "F")
            return;
        if (!EmEdicao(MainTable))
            MainTable->Edit();
        MainTable->FieldByName(campo).SetAsFloat(valor);
    };
    // Each percentage shows and hides with its label and its "%".
    auto mostra = [](Label* rotulo, DBEdit* edit, Label* percentual, bool visivel) {
        rotulo->Visible = edit->Visible = percentual->Visible = visivel;
    };
    // The suframa rate comes before the promotional discount and cannot be typed over. Otherwise
    // the condition decides whether the user may enter a percentage.
    if (suframa) {
        mostra(lblDescontoPromocional, DBEdit2, lblPctDescontoPromocional, true);
        DBEdit2->Enabled = false;
        Label34->Visible = true;
        escreve("DESCONTO_PROMOCIONAL", d("aliquota_suframa"));
    } else if (d("desconto_promocional") != 1) {
        // Hiding the edit is not enough, since a percentage entered under earlier conditions would
        // still count; it is set to 0 as well.
        mostra(lblDescontoPromocional, DBEdit2, lblPctDescontoPromocional, false);
        escreve("DESCONTO_PROMOCIONAL", 0);
    } else {
        mostra(lblDescontoPromocional, DBEdit2, lblPctDescontoPromocional, true);
        DBEdit2->Enabled = true;
    }
    // A fixed promotional value replaces whatever was chosen above. With a suframa rate of 7 and a
    // fixed value of 5, the field ends up as 5 and locked.
    if (d("valor_desconto_promocional") > 0) {
        escreve("DESCONTO_PROMOCIONAL", d("valor_desconto_promocional"));
        mostra(lblDescontoPromocional, DBEdit2, lblPctDescontoPromocional, true);
        DBEdit2->Enabled = false;
    }
    if (d("desconto_concedido") != 1) {
        mostra(lblDescontoFinanceiro, DBEdit8, lblPctDescontoFinanceiro, false);
        escreve("DESCONTO_DUPLICATA", 0);
    } else {
        mostra(lblDescontoFinanceiro, DBEdit8, lblPctDescontoFinanceiro, true);
    }
    // Overrides the step above. If the discount is not granted but a fixed 3 exists, the field is
    // first hidden and set to 0, then shown again with 3 and locked.
    if (d("desconto_financeiro") > 0) {
        escreve("DESCONTO_DUPLICATA", d("desconto_financeiro"));
        mostra(lblDescontoFinanceiro, DBEdit8, lblPctDescontoFinanceiro, true);
        DBEdit8->Enabled = false;
    }
    // The special discount needs the consent of both the client and the condition; if either is
    // missing it is hidden and set to 0.
    if (!especialPermitido) {
        mostra(lblDescontoEspecial, DBEdit7, lblPctDescontoEspecial, false);
        escreve("DESCONTO_ESPECIAL", 0);
    } else {
        mostra(lblDescontoEspecial, DBEdit7, lblPctDescontoEspecial, true);
    }
    // As with the other two discounts, a fixed value has the last word: it is written, shown and
    // closed to typing.
    if (d("valor_desconto_especial") > 0) {
        escreve("DESCONTO_ESPECIAL", d("valor_desconto_especial"));
        mostra(lblDescontoEspecial, DBEdit7, lblPctDescontoEspecial, true);
        DBEdit7->Enabled = false;
    }
}
