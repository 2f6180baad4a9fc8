/*
 * Builds and runs the entry window for one item of a sales order, from the product code through
 * quantity and price to the saved record. The item's values live in MainTable, while the order's
 * header is read through Detalhe(), so the order's detail form must be open first. FormShow
 * prepares the window for each item, and the exit handlers then do the work in sequence: the
 * product exit validates the code and fills defaults, the quantity exit reprices, and the price
 * exit totals the item and may save it. Prices and totals depend on the average weight that
 * CalculaMedias leaves in xPeso and in the average label. The free functions at the top hold the
 * pure arithmetic of prices, averages, totals and rounding. Old_produto, Old_quantidade, Gravou
 * and SaindoPreco carry state between events, so that unchanged values are not reprocessed and an
 * item is not saved twice.
 */
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoControles.h"

#include <cmath>
#include <memory>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_DigitacaoPedidoDetalheProduto> F_DigitacaoPedidoDetalheProduto;

namespace U_DigitacaoPedidoDetalheProduto {

// Takes the first positive price in a fixed order: released, agreement, promotion, then table. A
// price earlier in the order wins even when it is higher than a later one. With Liberado 0, Acordo
// 0, Promocao 9.5 and Tabela 10 the result is 9.5, and the description quotes 10 as the table
// value.
PrecoItem EscolhePreco(double Liberado, double Acordo, double Promocao, double Minimo, double Tabela)
{
    using U_DigitacaoPedidoDetalhe::ArredondaCasas;
    // A positive minimum price takes the place of the table price, both as the fallback and in the
    // text shown. The test is made on the value rounded to four decimals, so a minimum of 0.00004
    // counts as absent.
    const double tabela = ArredondaCasas(4, Minimo) > 0 ? ArredondaCasas(4, Minimo) : ArredondaCasas(4, Tabela);
    const std::string valorTabela = platform::text::FormatFloat("###,###,##0.0000", tabela);
    if (ArredondaCasas(4, Liberado) > 0)
        return {ArredondaCasas(4, Liberado), "(*Preço Liberado*) - Valor Tabela: " + valorTabela};
    if (ArredondaCasas(4, Acordo) > 0)
        return {ArredondaCasas(4, Acordo), "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: " + valorTabela};
    if (ArredondaCasas(4, Promocao) > 0)
        return {ArredondaCasas(4, Promocao), "(*Preço Promocional*) - Valor Tabela: " + valorTabela};
    // An empty description tells the caller that the plain table price applies. The price is 0
    // when neither a minimum nor a table price exists.
    return {tabela, ""};
}

// Estimates how many units a weight stands for. 25 kilos at 10 per unit give 2.5, which becomes 3,
// and 0.3 kilos at 10 per unit give 0.03, which rounds to 0 and is raised to 1.
int MediaQuantidade(double Quantidade, double PesoUnidade)
{
    // Also keeps the division below from meeting a zero weight, which happens for products without
    // a weight on record.
    if (PesoUnidade <= 0 || Quantidade <= 0)
        return 0;
    // The quotient is taken to four decimals first, then rounded half up.
    const double quociente = std::round(Quantidade / PesoUnidade * 10000) / 10000;
    // The earlier rounding matters near one half: 2.49996 has already become 2.5 and so gives 3,
    // where rounding the raw quotient would give 2.
    const int media = static_cast<int>(std::floor(quociente + 0.5));
    // A positive quantity counts as at least one unit, so 0 is left to mean that there was nothing
    // to compute from.
    return media == 0 ? 1 : media;
}

// Desconto is a percentage of the gross value. Three units at 10 per kilo, weighing 2.5 each, give
// 75 gross, and a discount of 10 leaves 67.5.
double ValorTotal(double Unitario, double Quantidade, double Desconto, bool Unidade, bool UnidadeKG,
                  double PesoUnidade, bool SemArredondar)
{
    // The weight enters only when the item is counted in units and the product is measured in KG,
    // because the price then applies to the kilo. An item entered in kilos already has its weight
    // as the quantity.
    const double bruto = Unidade && UnidadeKG ? Unitario * Quantidade * PesoUnidade : Unitario * Quantidade;
    const double total = bruto - Desconto / 100 * bruto;
    // The rounding to cents is skipped on request. Valor_Total asks for that when the order is in
    // the configured foreign currency.
    return SemArredondar ? total : U_DigitacaoPedidoDetalhe::ArredondaCasas(2, total);
}

// Cuts to cents and adds one cent when the third decimal is 5 or more. For 12.345 the cents part
// is 34.5001, so d is 34, e is 5 and the result is 12.35, while 12.344 gives e = 4 and stays at
// 12.34. For a negative value e never reaches 5, so it is cut towards zero.
double Truncar(double Valor)
{
    const double inteiro = std::trunc(Valor);
    // The small addition makes up for binary fractions that fall just short of their decimal
    // value: 0.29 * 100 comes out slightly under 29 and would otherwise be cut to 28.
    const double c = (Valor - inteiro) * 100 + 0.0001;
    const double d = std::trunc(c);
    const int e = static_cast<int>(std::trunc((c - d) * 10));
    return inteiro + d / 100 + (e >= 5 ? 0.01 : 0);
}

// Cuts to three decimals towards zero without rounding: 1.2349 becomes 1.234 and -1.2349 becomes
// -1.234.
double Trunca(double Valor)
{
    return std::trunc(Valor * 1000) / 1000;
}

}

namespace {

// Gives access to the order's detail form, whose MainTable is the order header here. It throws
// when that form is not open, so callers use the reference without testing it.
TF_DigitacaoPedidoDetalhe& Detalhe()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A ficha do item só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe;
}

// Reads an empty column as 0, so a caller that must tell empty from zero has to test IsNull
// itself.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// A statement of the item form opened with its values bound.
std::unique_ptr<Query> Abre(const std::vector<std::string>& Linhas,
                            const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    auto query = std::make_unique<Query>("Q_Item", "Data_Base");
    query->SQL().SetStrings(Linhas);
    // The values are bound before Open, and each name must match a parameter of the statement.
    for (const auto& [nome, valor] : Parametros)
        query->ParamByName(nome).SetValue(valor);
    query->Open();
    // The caller owns the query, and its fields can be read only while that pointer lives.
    // Codigo_ProdutoExit uses one as a temporary, which lasts just to the end of its condition.
    return query;
}

// The pipeline's price, 0 when the column is empty.
double Preco(Query& Q, const char* Coluna)
{
    // A result without rows counts as 0 too, and EscolhePreco treats 0 as a price that does not
    // exist.
    return Q.IsEmpty() ? 0.0 : Numero(Q.FieldByName(Coluna).AsVariant());
}

}

// CriaControles has to come first among these calls, because it creates TabSheet1, on which
// CriaProdutoCliente places its panels.
TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(Component* AOwner, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhe Itens";
    Width = 620;
    Height = 570;
    CriaControles();
    CriaAbaExportacao();
    CriaTabelaPreco();
    CriaCampanha();
    CriaProdutoCliente();
    CriaSQL();
}

// Adds the auxiliary quantity and the customer's own item and product codes. Whether either panel
// is seen is decided later by MostraPaineisCliente, from the settings of the order form.
void TF_DigitacaoPedidoDetalheProduto::CriaProdutoCliente()
{
    pnlItemPedidoQtdeAuxiliar = Cria<Panel>(this, "pnlItemPedidoQtdeAuxiliar", TabSheet1, 8, 358, 300, 44);
    Cria<Label>(this, "lblQuantidadeAuxiliar", pnlItemPedidoQtdeAuxiliar, 2, 2, 120, 14, "Quantidade Auxiliar");
    DBEdit10 = Cria<DBEdit>(this, "DBEdit10", pnlItemPedidoQtdeAuxiliar, 2, 18, 90, 21);
    // Only the field name is given here. The edit gets its data source in FormShow, together with
    // the other item controls.
    DBEdit10->SetDataField("QUANTIDADE_AUXILIAR");
    // The auxiliary quantity shares the quantity edits' enter and exit.
    DBEdit10->OnEnter = [this](Component*) { DBEdit2Enter(); };
    DBEdit10->OnExit = [this](Component*) { DBEdit2Exit(); };
    DBText12 = Cria<DBText>(this, "DBText12", pnlItemPedidoQtdeAuxiliar, 96, 22, 200, 14);
    DBText12->SetDataField("DESC_UNIDADE_PRODUTO");
    pnlProdutoCliente = Cria<Panel>(this, "pnlProdutoCliente", TabSheet1, 8, 406, 590, 44);
    Cria<Label>(this, "lblItemPedidoCliente", pnlProdutoCliente, 2, 2, 120, 14, "Item Pedido Cliente");
    edtItemPedidoCliente = Cria<DBEdit>(this, "edtItemPedidoCliente", pnlProdutoCliente, 2, 18, 120, 21);
    edtItemPedidoCliente->SetDataField("CODIGO_ITEM_PEDIDO_CLIENTE");
    Cria<Label>(this, "lblCodigoProdutoCliente", pnlProdutoCliente, 140, 2, 140, 14, "Código Produto Cliente");
    edtCodigoProdutoCliente = Cria<DBEdit>(this, "edtCodigoProdutoCliente", pnlProdutoCliente, 140, 18, 240, 21);
    edtCodigoProdutoCliente->SetDataField("CODIGO_PRODUTO_CLIENTE");
}

// Lays out the main tab and connects the events. Most data controls receive just a field name,
// since the item's data source belongs to the order's detail form and is attached in FormShow. The
// two stock groups are the exception: their sources are this form's own and are attached at once.
void TF_DigitacaoPedidoDetalheProduto::CriaControles()
{
    PageControl1 = Cria<PageControl>(this, "PageControl1", this, 0, 37, 620, 500);
    TabSheet1 = new TabSheet(this, "TabSheet1", PageControl1);
    TabSheet1->Caption = "Geral";
    CriaAbaReservas();
    CriaCriterioExpedicao();
    CriaAbaCriterioFaturamento();
    tabObs = new TabSheet(this, "tabObs", PageControl1);
    tabObs->Caption = "Observação";
    PageControl1->SetActivePage(TabSheet1);
    DBMemo1 = Cria<DBMemo>(this, "DBMemo1", tabObs, 4, 4, 590, 300);
    DBMemo1->SetDataField("OBSERVACAO");
    pnlProduto = Cria<Panel>(this, "pnlProduto", TabSheet1, 0, 0, 610, 48);
    Cria<Label>(this, "lblProduto", pnlProduto, 8, 8, 60, 14, "Produto");
    Codigo_Produto = Cria<DBEdit>(this, "Codigo_Produto", pnlProduto, 8, 24, 80, 21);
    Codigo_Produto->SetDataField("CODIGO_PRODUTO");
    B_Produto = Cria<SpeedButton>(this, "B_Produto", pnlProduto, 90, 24, 22, 21, "...");
    DBText1 = Cria<DBText>(this, "DBText1", pnlProduto, 118, 28, 400, 16);
    DBText1->SetDataField("NOME");
    DBText1->Font.Bold = true;
    pnlItemPedidoUnidade = Cria<Panel>(this, "pnlItemPedidoUnidade", TabSheet1, 0, 48, 610, 132);
    dbRgTipoUnidadeMedida = Cria<RadioGroup>(this, "dbRgTipoUnidadeMedida", pnlItemPedidoUnidade, 8, 4, 150, 44, "Tipo de Medida");
    // The position of the captions carries meaning: index 0 is stored as "U" and index 1 as "P",
    // and both the click handler and SincronizaUnidades depend on it.
    dbRgTipoUnidadeMedida->Items = {"Unidade", "Quilos"};
    dbRgTipoUnidadeMedida->Columns = 2;
    dbRgFormaExpedicao =
        Cria<RadioGroup>(this, "dbRgFormaExpedicao", pnlItemPedidoUnidade, 166, 4, 150, 44, "Forma de Expedição");
    // Here too the order counts: index 0 is stored in MODO_EMBARQUE as "L" and index 1 as "B".
    dbRgFormaExpedicao->Items = {"Leitor", "Manual"};
    dbRgFormaExpedicao->Columns = 2;
    Cria<Label>(this, "lblQuantidade", pnlItemPedidoUnidade, 8, 54, 70, 14, "Quantidade");
    DBEdit2 = Cria<DBEdit>(this, "DBEdit2", pnlItemPedidoUnidade, 8, 70, 90, 21);
    DBEdit2->SetDataField("QUANTIDADE");
    DBText5 = Cria<DBText>(this, "DBText5", pnlItemPedidoUnidade, 102, 74, 60, 14);
    DBText5->SetDataField("DESC_UNIDADE");
    pnlRefaturamento = Cria<Panel>(this, "pnlRefaturamento", pnlItemPedidoUnidade, 166, 52, 150, 44);
    // Stays hidden until FormShow finds a re-billed order whose item is kept in kilos.
    pnlRefaturamento->Visible = false;
    Cria<Label>(this, "lblUnidadeRefaturamento", pnlRefaturamento, 2, 2, 60, 14, "Unidade");
    edtQtdeExpedido = Cria<DBEdit>(this, "edtQtdeExpedido", pnlRefaturamento, 2, 18, 90, 21);
    edtQtdeExpedido->SetDataField("QUANTIDADE_EXPEDIDO");
    // Each stock group: "Volumes", "Quantidade" and the product's weight unit, with its refresh.
    const struct {
        // These members are references to the form's own pointers, so the loop below fills
        // gbEstoqueVirtual, txtDisponivelCaixa and the rest by assigning through the table. With
        // plain pointers only the table's copies would be set and the form's fields would stay
        // unassigned.
        GroupBox*& grupo;
        DBText*& volumes;
        DBText*& peso;
        Button*& atualiza;
        platform::db::DataSource* fonte;
        const char *nome, *titulo, *nomeVolumes, *campoVolumes, *nomePeso, *nomeUnidade, *nomeBotao;
        int topo;
    } estoques[] = {
        {gbEstoqueVirtual, txtDisponivelCaixa, txtDisponivelPeso, btnAtualizaEstoque, &DS_Estoque_venda,
         "gbEstoqueVirtual", "Estoque Comercial", "txtDisponivelCaixa", "DISPONIVEL_CAIXA", "txtDisponivelPeso",
         "txtUnidadeMedida", "btnAtualizaEstoque", 4},
        {gbEstoqueDisponibilidade, txtDisponivelCota, txtDisponivelPesoCota, SpeedButton1, &DS_Disponibilidade,
         "gbEstoqueDisponibilidade", "Estoque Vendas (Cota)", "txtDisponivelCota", "DISPONIVEL", "txtDisponivelPesoCota",
         "txtUnidadeMedidaCota", "SpeedButton1", 68},
    };
    for (const auto& e : estoques) {
        e.grupo = Cria<GroupBox>(this, e.nome, pnlItemPedidoUnidade, 330, e.topo, 270, 60, e.titulo);
        Cria<Label>(this, std::string("lblVolumes_") + e.nome, e.grupo, 8, 18, 60, 14, "Volumes");
        Cria<Label>(this, std::string("lblQuantidade_") + e.nome, e.grupo, 8, 36, 60, 14, "Quantidade");
        const std::pair<DBText*&, std::pair<const char*, const char*>> textos[] = {
            {e.volumes, {e.nomeVolumes, e.campoVolumes}}, {e.peso, {e.nomePeso, "DISPONIVEL_PESO"}}};
        // Starts level with the "Volumes" label at 18, and the step of 18 puts the second text at
        // 36, beside "Quantidade".
        int topo = 18;
        for (const auto& [texto, nome] : textos) {
            texto = Cria<DBText>(this, nome.first, e.grupo, 70, topo, 80, 14);
            // Bound directly to the group's own query source, which is why these texts do not
            // appear in FormShow's list of links.
            texto->SetDataSource(e.fonte);
            texto->SetDataField(nome.second);
            topo += 18;
        }
        auto* unidade = Cria<DBText>(this, e.nomeUnidade, e.grupo, 152, 36, 40, 14);
        unidade->SetDataSource(e.fonte);
        unidade->SetDataField("UNIDADE_MEDIDA");
        e.atualiza = Cria<Button>(this, e.nomeBotao, e.grupo, 200, 18, 60, 25, "Atualizar");
        e.atualiza->Hint = "Atualizar Situação do Cliente";
    }
    pnlItemPedidoValores = Cria<Panel>(this, "pnlItemPedidoValores", TabSheet1, 0, 180, 610, 126);
    Cria<Label>(this, "lblUnitario", pnlItemPedidoValores, 8, 4, 60, 14, "Unitário");
    DBEdit3 = Cria<DBEdit>(this, "DBEdit3", pnlItemPedidoValores, 8, 20, 90, 21);
    DBEdit3->SetDataField("VALOR_UNITARIO");
    lblDesconto = Cria<Label>(this, "lblDesconto", pnlItemPedidoValores, 110, 4, 60, 14, "Desconto");
    DBEdit5 = Cria<DBEdit>(this, "DBEdit5", pnlItemPedidoValores, 110, 20, 60, 21);
    DBEdit5->SetDataField("DESCONTO");
    lblPercentualDesconto = Cria<Label>(this, "lblPercentualDesconto", pnlItemPedidoValores, 174, 24, 10, 14, "%");
    // The discount starts hidden, and the commission below is created in the same spot.
    // MostraComissao moves the commission aside when the discount is visible.
    lblDesconto->Visible = DBEdit5->Visible = lblPercentualDesconto->Visible = false;
    Label9 = Cria<Label>(this, "Label9", pnlItemPedidoValores, 110, 4, 60, 14, "Comissão");
    DBEdit1 = Cria<DBEdit>(this, "DBEdit1", pnlItemPedidoValores, 110, 20, 60, 21);
    DBEdit1->SetDataField("COMISSAO");
    Label12 = Cria<Label>(this, "Label12", pnlItemPedidoValores, 174, 24, 10, 14, "%");
    Label9->Visible = DBEdit1->Visible = Label12->Visible = false;
    Cria<Label>(this, "lblTotalItem", pnlItemPedidoValores, 8, 64, 90, 14, "Total do Item");
    DBText3 = Cria<DBText>(this, "DBText3", pnlItemPedidoValores, 100, 64, 100, 14);
    DBText3->SetDataField("VALOR_TOTAL");
    Cria<Label>(this, "lblTotalPedido", pnlItemPedidoValores, 210, 64, 90, 14, "Total do Pedido");
    DBText4 = Cria<DBText>(this, "DBText4", pnlItemPedidoValores, 304, 64, 100, 14);
    DBText4->SetDataField("VALOR_TOTAL_GERAL_PEDIDO");
    lbDescMedia = Cria<Label>(this, "lbDescMedia", pnlItemPedidoValores, 8, 86, 90, 14);
    lbMedia = Cria<Label>(this, "lbMedia", pnlItemPedidoValores, 100, 86, 100, 14);
    lb_descricao_preco = Cria<Label>(this, "lb_descricao_preco", pnlItemPedidoValores, 8, 108, 500, 14);
    FirstTabField = Codigo_Produto;

    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3;
    Codigo_Produto->OnEnter = [this](Component*) { Codigo_ProdutoEnter(); };
    Codigo_Produto->OnExit = [this](Component*) { Codigo_ProdutoExit(); };
    B_Produto->OnClick = [this](Component*) { B_ProdutoClick(); };
    Codigo_Produto->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown, this, _1, _2, _3);
    dbRgTipoUnidadeMedida->OnClick = [this](Component*) { dbRgTipoUnidadeMedidaClick(); };
    dbRgTipoUnidadeMedida->OnExit = [this](Component*) { dbRgTipoUnidadeMedidaExit(); };
    dbRgFormaExpedicao->OnClick = [this](Component*) { dbRgFormaExpedicaoClick(); };
    // Both edits change what the item costs, so they share the handlers that remember the old
    // quantity and reprice on a change.
    for (DBEdit* quantidade : {DBEdit2, edtQtdeExpedido}) {
        quantidade->OnEnter = [this](Component*) { DBEdit2Enter(); };
        quantidade->OnExit = [this](Component*) { DBEdit2Exit(); };
    }
    DBEdit3->OnExit = [this](Component*) { DBEdit3Exit(); };
    DBEdit3->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalheProduto::DBEdit3KeyDown, this, _1, _2, _3);
    DBEdit5->OnExit = [this](Component*) { DBEdit5Exit(); };
    DBEdit5->OnKeyDown = std::bind(&TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyDown, this, _1, _2, _3);
    DBEdit1->OnExit = [this](Component*) { DBEdit1Exit(); };
    btnAtualizaEstoque->OnClick = [this](Component*) { btnAtualizaEstoqueClick(); };
    SpeedButton1->OnClick = [this](Component*) { SpeedButton1Click(); };
}

// Remembers the code held on entry. Codigo_ProdutoExit compares it with the code on leaving, so
// that product defaults are applied only when the product has really changed.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter()
{
    Old_produto = MainTable ? MainTable->FieldByName("CODIGO_PRODUTO").AsString() : "";
    DBEdit3->Enabled = true;
}

// F3 stands for the search button. Enter on a blank code leaves the form, which is how a user ends
// a run of quick entries.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        B_Produto->Click();
    if (Key == VK_RETURN && platform::text::Trim(Codigo_Produto->Text()).empty()) {
        KeyPreview = false;
        B_Sair->Click();
    }
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick()
{
    // The item can be written only while it is being inserted or edited. In other states a click
    // changes just the picture.
    if (!MainTable || !(Inserindo() || Editando()))
        return;
    // Showing the item's own unit is no change of unit: its quantity stays.
    const std::string unidade = dbRgTipoUnidadeMedida->ItemIndex() == 0 ? "U" : "P";
    if (MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == unidade)
        return;
    MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(unidade);
    // A quantity in units means nothing in kilos, and the reverse, so it must be typed again after
    // a change of unit.
    MainTable->FieldByName("QUANTIDADE").Clear();
}

// Brings everything that depends on the unit up to date once the choice is final: the unit's
// description, the averages and the product name.
void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit()
{
    if (Inserindo() || Editando()) {
        MainTable->FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
        MainTable->FieldByName("DESC_UNIDADE")
            .SetAsString(MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UNIDADE" : "QUILOS");
        CalculaMedias();
        const auto produto = Abre({"SELECT P.SEQUENCIAL_PRODUTO CHAVE, P.CODIGO_PRODUTO CODIGO, P.DESCRICAO DESCRICAO ",
                                   "  FROM TALVO_VEN.PRODUTO P WHERE CODIGO_PRODUTO = :codigo_produto"},
                                  {{"codigo_produto", Variant(platform::text::Trim(Codigo_Produto->Text()))}});
        // A code without a product clears the name, so the name of an earlier product does not
        // stay on the item.
        MainTable->FieldByName("NOME").SetValue(produto->IsEmpty() ? Variant::Null()
                                                                   : produto->FieldByName("DESCRICAO").AsVariant());
    }
}

// Rereads the commercial stock. Estoque_Vendas binds the current product and opens the query
// itself, but does nothing while the stock group is hidden.
void TF_DigitacaoPedidoDetalheProduto::btnAtualizaEstoqueClick()
{
    Q_Estoque_venda.Close();
    if (!Codigo_Produto->Text().empty())
        Estoque_Vendas(Codigo_Produto->Text());
    // Covers the cases in which Estoque_Vendas was not called or returned early: the query is
    // reopened with the parameters it was last given.
    if (!Q_Estoque_venda.Active())
        Q_Estoque_venda.Open();
}

void TF_DigitacaoPedidoDetalheProduto::SpeedButton1Click()
{
    AbreDisponibilidade();
}

// Hooked to the opening of the query, so the three decimals are set whichever method reopens it.
void TF_DigitacaoPedidoDetalheProduto::Q_Estoque_vendaAfterOpen()
{
    for (const char* campo : {"DISPONIVEL_CAIXA", "DISPONIVEL_PESO"})
        Q_Estoque_venda.FieldByName(campo).DisplayFormat = ",0.000";
}

void TF_DigitacaoPedidoDetalheProduto::Q_DisponibilidadeAfterOpen()
{
    for (const char* campo : {"DISPONIVEL", "DISPONIVEL_PESO"})
        Q_Disponibilidade.FieldByName(campo).DisplayFormat = ",0.000";
}

// Stores the fixed statements once. The methods that use them only close the query, bind the
// parameters and open it again.
void TF_DigitacaoPedidoDetalheProduto::CriaSQL()
{
    // The two halves of the union exclude each other through VERSAO_ESTOQUE_COMERCIAL: 1 or empty
    // selects the first, 2 the second, and another value returns no row. Both must deliver the
    // same three columns in the same order, because the display fields take their names from the
    // first half.
    Q_Estoque_venda.SQL().SetStrings({
        "SELECT S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO, ",
        "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA ",
        "  FROM TALVO_VEN.PRODUTO P, ",
        "       TABLE(TALVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO, ",
        "             (SELECT X.CODIGO_MATERIAL FROM TALVO_VEN.PRODUTO X WHERE X.CODIGO_PRODUTO = :CODIGO_PRODUTO), ",
        "             TRUNC(SYSDATE), :DATA_EMBARQUE)) S ",
        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO ",
        "   AND NVL((SELECT MAX(C.VERSAO_ESTOQUE_COMERCIAL) FROM TALVO.CONFIG_TALVO C), 1) = 1 ",
        " UNION ALL ",
        "SELECT S.QUANTIDADE_DISPONIVEL, S.PESO_DISPONIVEL, NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) ",
        "  FROM TALVO_VEN.PRODUTO P, ",
        "       TABLE(talvo_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(:CODIGO_ALMOXARIFADO, ",
        "             (SELECT X.CODIGO_MATERIAL FROM TALVO_VEN.PRODUTO X WHERE X.CODIGO_PRODUTO = :CODIGO_PRODUTO), ",
        "             TRUNC(SYSDATE), :DATA_EMBARQUE)) S ",
        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO ",
        "   AND (SELECT MAX(C.VERSAO_ESTOQUE_COMERCIAL) FROM TALVO.CONFIG_TALVO C) = 2 ",
    });
    Q_Estoque_venda.AfterOpen = [this](platform::db::Dataset&) { Q_Estoque_vendaAfterOpen(); };
    // The quota function returns volumes, and the second call multiplies the same quota by the net
    // weight: 12 volumes of 2.5 show as 30. A product without a net weight shows 0. Both calls use
    // the same parameter names, so AbreDisponibilidade binds each name once.
    Q_Disponibilidade.SQL().SetStrings({
        "SELECT talvo_ven.pkg_disponibilidade_produto.estoque_disponivel_cota(:p_codigo_empresa, :p_sequencial_produto, ",
        "         :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data, :p_id_campanha_fifo) DISPONIVEL, ",
        "       talvo_ven.pkg_disponibilidade_produto.estoque_disponivel_cota(:p_codigo_empresa, :p_sequencial_produto, ",
        "         :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data, :p_id_campanha_fifo) ",
        "         * NVL(P.PESO_LIQUIDO, 0) DISPONIVEL_PESO, ",
        "       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA ",
        "  FROM TALVO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = :p_sequencial_produto ",
    });
    Q_Disponibilidade.AfterOpen = [this](platform::db::Dataset&) { Q_DisponibilidadeAfterOpen(); };
    // Reads the most recent entry of the material's blocking history. Codigo_ProdutoExit refuses
    // the product when that entry is of type "B", and a material without history gives no row and
    // passes.
    Q_Verifica.SQL().SetStrings({
        "SELECT H.TIPO FROM TALVO_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL = :codigo_material ",
        "   AND H.DATA = (SELECT MAX(X.DATA) FROM TALVO_MAT.HISTORICO_BLOQUEIO_MATERIAL X ",
        "                  WHERE X.CODIGO_MATERIAL = H.CODIGO_MATERIAL) ",
    });
    Q_Linha.SQL().SetStrings({"SELECT SEQUENCIAL_LINHA FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :codigo_produto"});
    // The outer joins keep the row when the agent has no commission type or the company no
    // parameters, and ComissaoItem relies on seeing that as a null. The inner joins drop the row
    // when the order lacks its category or agent, and the commission then stays hidden.
    Q_Comissao.SQL().SetStrings({
        "SELECT CFG.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, TC.COMPOSICAO, PAR.ALTERA_COMISSAO_ITEM_PEDIDO ",
        "  FROM TALVO_VEN.PEDIDO P ",
        "  JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
        "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE ",
        "  LEFT JOIN TALVO_FIN.TIPO_COMISSAO TC ON TC.CODIGO_TIPO_COMISSAO = R.ID_TIPO_COMISSAO ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
        "  JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1 ",
        " WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
    });
    // USER is the database login of the session, so the rights are those of the employee whose
    // USERNAME matches it. Without a match the query is empty, which ComissaoVisivel treats as no
    // right to see the commission.
    Q_Parametro_Funcionario.SQL().SetStrings({
        "SELECT PERMITE_VISUALIZAR_COMISSAO, MODO_ALTERACAO_COMISSAO, PERMITE_DESATIVAR_VALIDACAO ",
        "  FROM TALVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = USER ",
    });
    // Finds the codes this customer used for the product in other orders of the same company. The
    // descending order puts the latest item first, and only that first row is read.
    Q_CodigoProdutoClienteAnterior.SQL().SetStrings({
        "SELECT I.CODIGO_PRODUTO_CLIENTE ",
        "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR, TALVO_VEN.PEDIDO P ",
        " WHERE I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO ",
        "   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO ",
        "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE ",
        "   AND I.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO ",
        "   AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL ",
        " ORDER BY P.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC",
    });
}

void TF_DigitacaoPedidoDetalheProduto::MostraPaineisCliente()
{
    const TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    pnlProdutoCliente->Visible = detalhe.vExigeInfPedidoCompraXML == 1;
    // The auxiliary quantity belongs to manual shipping, which is index 1 of the radio group, so
    // the radios must show the item's mode before this runs. FormShow calls SincronizaUnidades
    // earlier for that reason.
    pnlItemPedidoQtdeAuxiliar->Visible = detalhe.vExigeInfQtdeAuxiliar == 1 && dbRgFormaExpedicao->ItemIndex() == 1;
}

void TF_DigitacaoPedidoDetalheProduto::dbRgFormaExpedicaoClick()
{
    // Written only while the item can be changed, since the group is also set from code when a
    // stored item is merely shown.
    if (MainTable && (Inserindo() || Editando()))
        MainTable->FieldByName("MODO_EMBARQUE").SetAsString(dbRgFormaExpedicao->ItemIndex() == 0 ? "L" : "B");
    // Reader shipping has no auxiliary quantity. In manual shipping the simplified process locks
    // the choice so that it cannot be switched back, and otherwise the extra edit appears if the
    // order asks for it.
    if (dbRgFormaExpedicao->ItemIndex() == 0)
        pnlItemPedidoQtdeAuxiliar->Visible = false;
    else if (F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual)
        dbRgFormaExpedicao->Enabled = false;
    else if (Detalhe().vExigeInfQtdeAuxiliar == 1)
        pnlItemPedidoQtdeAuxiliar->Visible = true;
}

// Proposes the customer's product code from the latest earlier order. It does so only when the
// order requires purchase order data and the edit is still blank, so a typed code is never
// replaced. The item must already be in insert or edit state, which Codigo_ProdutoExit has
// checked.
void TF_DigitacaoPedidoDetalheProduto::CodigoProdutoClienteAnterior(const std::string& CodigoProduto)
{
    if (Detalhe().vExigeInfPedidoCompraXML != 1 || CodigoProduto.empty() ||
        !platform::text::Trim(edtCodigoProdutoCliente->Text()).empty())
        return;
    const Query& cabecalho = *Detalhe().MainTable;
    Q_CodigoProdutoClienteAnterior.Close();
    Q_CodigoProdutoClienteAnterior.ParamByName("CODIGO_PRODUTO").SetAsString(CodigoProduto);
    for (const char* campo : {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE"})
        Q_CodigoProdutoClienteAnterior.ParamByName(campo).SetValue(cabecalho.FieldByName(campo).AsVariant());
    Q_CodigoProdutoClienteAnterior.Open();
    // Without an earlier order the field is left as it is, for the user to fill.
    if (!Q_CodigoProdutoClienteAnterior.IsEmpty())
        MainTable->FieldByName("CODIGO_PRODUTO_CLIENTE")
            .SetValue(Q_CodigoProdutoClienteAnterior.FieldByName("CODIGO_PRODUTO_CLIENTE").AsVariant());
}

// False when there is no MainTable, so a caller that gets true may use the table without a further
// test.
bool TF_DigitacaoPedidoDetalheProduto::Inserindo() const
{
    return MainTable && MainTable->State() == DatasetState::Insert;
}

// Like Inserindo, this includes the test for a missing table.
bool TF_DigitacaoPedidoDetalheProduto::Editando() const
{
    return MainTable && MainTable->State() == DatasetState::Edit;
}

// Carries the record's codes to the radio groups. Just "P" and "B" select the second button, and
// everything else, including an empty field, shows as the first.
void TF_DigitacaoPedidoDetalheProduto::SincronizaUnidades()
{
    dbRgTipoUnidadeMedida->SetItemIndex(MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P" ? 1 : 0);
    dbRgFormaExpedicao->SetItemIndex(MainTable->FieldByName("MODO_EMBARQUE").AsString() == "B" ? 1 : 0);
}

// Reopens the quota for the product in sequencial_produto, which must be set before the call.
// Company, sales region, sector and issue date come from the header, and the campaign comes from
// the item.
void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade()
{
    Query& cabecalho = *Detalhe().MainTable;
    Q_Disponibilidade.Close();
    Q_Disponibilidade.ParamByName("p_codigo_empresa").SetValue(cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Disponibilidade.ParamByName("p_sequencial_produto").SetAsFloat(sequencial_produto);
    Q_Disponibilidade.ParamByName("p_sequencial_regiao_venda")
        .SetValue(cabecalho.FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant());
    Q_Disponibilidade.ParamByName("p_sequencial_setor_venda")
        .SetValue(cabecalho.FieldByName("SEQUENCIAL_SETOR_VENDA").AsVariant());
    Q_Disponibilidade.ParamByName("p_data").SetAsDateTime(cabecalho.FieldByName("DATA_EMISSAO").AsDateTime());
    Q_Disponibilidade.ParamByName("p_id_campanha_fifo").SetValue(MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant());
    Q_Disponibilidade.Open();
}

// Sets the window up from scratch for the current item. It runs when the form appears and again
// from B_NovoClick for each new item, so whatever an earlier item hid, locked or remembered has to
// be set again here. The later steps override the earlier ones on the same controls, so their
// order matters.
void TF_DigitacaoPedidoDetalheProduto::FormShow(Component* Sender)
{
    TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    Query& cabecalho = *detalhe.MainTable;
    // The controls are linked here and not at creation because the item's data source is a member
    // of the order's detail form.
    for (auto* controle : std::initializer_list<FieldDataLink*>{
             &Codigo_Produto->DataLink, &DBText1->DataLink, &DBEdit2->DataLink, &DBText5->DataLink,
             &edtQtdeExpedido->DataLink, &DBEdit3->DataLink, &DBEdit5->DataLink, &DBEdit1->DataLink,
             &DBText3->DataLink, &DBText4->DataLink, &DBMemo1->DataLink, &DBTextProdExpo->DataLink,
             &DBEditdrAWN->DataLink, &DBEdit10->DataLink, &DBText12->DataLink, &edtItemPedidoCliente->DataLink,
             &edtCodigoProdutoCliente->DataLink})
        controle->SetDataSource(&detalhe.DSQ_Item_Pedido);
    for (auto* controle : LigacoesCampanhaFaturamento())
        controle->SetDataSource(&detalhe.DSQ_Item_Pedido);
    LigaCriterioExpedicao(detalhe.DSQ_Item_Pedido);
    TF_DetailGrid5::FormShow(Sender);
    vMultiTabelaAppPedido = Numero(U_TALVO::LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    // The item's own price table goes before the header's, so an item priced from another table
    // keeps that table when it is reopened.
    vSequencialTabelaPreco = MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").IsNull()
                                 ? cabecalho.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat()
                                 : MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
    MostraTabelaPreco();
    // The default warehouse counts only if it exists for the order's company. Otherwise no value
    // comes back and the code becomes 0.
    Codigo_Almoxarifado = Numero(U_TALVO::PrimeiroValor(
        {"SELECT P.ALMOXARIFADO_PADRAO FROM TALVO_VEN.PARAMETROS P WHERE EXISTS (SELECT 1 FROM TALVO_MAT.V_ALMOXARIFADO A ",
         " WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA)"},
        {{"CODIGO_EMPRESA", cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant()}}));
    Old_produto = MainTable->FieldByName("CODIGO_PRODUTO").AsString();
    Q_Disponibilidade.Close();
    sequencial_produto = MainTable->FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    detalhe.old_sequencial_produto = sequencial_produto;
    // A new item has no product yet. Its quota is opened by Codigo_ProdutoExit once a code has
    // been accepted.
    if (!Inserindo())
        AbreDisponibilidade();
    PageControl1->SetActivePage(TabSheet1);
    const Variant permissao = U_TALVO::PrimeiroValor(
        {"select nvl(tp.permitir_alterar_preco,1)Permissao from talvo_ven.tabela_preco tab, talvo_ven.tipo_tabela tp ",
         " where tab.Id_Tipo_Tabela = tp.Id_Tipo_Tabela(+) and tab.sequencial_tabela_preco = :sequencial"},
        {{"sequencial", Variant(vSequencialTabelaPreco)}});
    // Prices may be altered unless the table's type says otherwise. The outer join and the null
    // test together make a table without a type, or no table at all, count as permission. When
    // this is false, the exits fetch the price from the table by themselves.
    AlteraPreco = permissao.IsNull() || permissao.AsInteger() == 1;
    if (Codigo_Produto->Enabled && Codigo_Produto->CanFocus())
        Codigo_Produto->SetFocus();
    // Must come before SincronizaUnidades. The radios know only "U" and "P": "KG" would show as
    // units, and "UN" would look like a change of unit to dbRgTipoUnidadeMedidaClick, which then
    // clears the quantity.
    if (Editando()) {
        const std::string unidade = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
        if (unidade == "UN")
            MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
        else if (unidade == "KG")
            MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("P");
    }
    SincronizaUnidades();
    CalculaMedias();
    // An order that is closed, or that was derived from another order, has its product, unit,
    // quantity and price locked.
    const bool travado =
        cabecalho.FieldByName("FECHADO").AsInteger() == 1 || !cabecalho.FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
    const bool simplificado = F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual;
    if (travado) {
        for (Control* c : std::initializer_list<Control*>{Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida,
                                                          dbRgFormaExpedicao, DBEdit2, DBEdit3})
            c->Enabled = false;
        pnlRefaturamento->Visible = false;
        Panel5expindireta->Enabled = false;
    } else {
        // An order counts as re-billed when it is listed as the result of a return, or when the
        // order form was opened with origin "BO". Product and unit are then fixed, and at most the
        // quantities can change.
        const bool refaturamento =
            !U_TALVO::PrimeiroValor({"SELECT dpr.sequencial_pedido FROM talvo_ven.devolucao_pedido dp, ",
                                     "       talvo_ven.devolucao_pedido_refaturado dpr ",
                                     " WHERE dp.id_devolucao_pedido = dpr.id_devolucao_pedido ",
                                     "   AND dpr.sequencial_pedido = :sequencial_pedido"},
                                    {{"sequencial_pedido", cabecalho.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}})
                 .IsNull() ||
            (F_DigitacaoPedido && F_DigitacaoPedido->origem == "BO");
        if (refaturamento) {
            for (Control* c :
                 std::initializer_list<Control*>{Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida, dbRgFormaExpedicao})
                c->Enabled = false;
            // The second quantity is needed only for items in kilos, where it records the shipped
            // units beside the weight.
            pnlRefaturamento->Visible = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P";
            const bool trava = MainTable->FieldByName("TRAVA_QTDE_ITEM_REFATURADO").AsInteger() == 1;
            DBEdit2->Enabled = edtQtdeExpedido->Enabled = !trava;
        } else {
            for (Control* c : std::initializer_list<Control*>{Codigo_Produto, dbRgTipoUnidadeMedida, B_Produto, DBEdit2})
                c->Enabled = true;
            dbRgFormaExpedicao->Enabled = !simplificado;
            pnlRefaturamento->Visible = false;
            Panel5expindireta->Enabled = true;
        }
    }
    if (Editando())
        Quantidade = MainTable->FieldByName("QUANTIDADE").AsFloat();
    Label9->Visible = DBEdit1->Visible = Label12->Visible = false;
    // Opened before ComissaoVisivel and MostraCriterioExpedicao, which both depend on the
    // employee's rights.
    Q_Parametro_Funcionario.Close();
    Q_Parametro_Funcionario.Open();
    // Only a stored item can show its commission at this point. For a new one the product is still
    // unknown, and ComissaoItem does this work after the code is entered.
    if (Editando()) {
        Q_Comissao.Close();
        Q_Comissao.ParamByName("sequencial_pedido").SetValue(cabecalho.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        Q_Comissao.Open();
        MostraComissao(ComissaoVisivel());
    }
    MostraCriterioExpedicao(Q_Parametro_Funcionario.FieldByName("PERMITE_DESATIVAR_VALIDACAO").AsInteger() == 1);
    MostraCriterioFaturamento();
    lb_descricao_preco->Caption.clear();
    // A new item starts out as units shipped by reader, whatever its still empty fields hold.
    vUnidadeMedida = Inserindo() || MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UN" : "KG";
    const bool leitor = Inserindo() || MainTable->FieldByName("MODO_EMBARQUE").AsString() == "L";
    // At most one stock group is shown: the quota if the order validates it, else the commercial
    // stock, and neither for manual shipping. This must be settled before Estoque_Vendas below,
    // which does nothing while gbEstoqueVirtual is hidden.
    gbEstoqueDisponibilidade->Visible = leitor && detalhe.vValidarCotaEstoqueComercial;
    gbEstoqueVirtual->Visible = leitor && !detalhe.vValidarCotaEstoqueComercial;
    if (Inserindo()) {
        Q_Estoque_venda.Close();
    } else {
        Estoque_Vendas(MainTable->FieldByName("CODIGO_PRODUTO").AsString());
        MainTable->FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
    }
    MostraDestinoAbate(MainTable->FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO");
    // An item under edit keeps its product, unit and shipping form, so these controls are locked
    // whatever the branches above decided. The quantity and price edits keep the state set there.
    if (Editando()) {
        for (Control* c :
             std::initializer_list<Control*>{dbRgFormaExpedicao, dbRgTipoUnidadeMedida, Codigo_Produto, B_Produto})
            c->Enabled = false;
    } else {
        for (Control* c : std::initializer_list<Control*>{dbRgTipoUnidadeMedida, Codigo_Produto, B_Produto})
            c->Enabled = true;
        dbRgFormaExpedicao->Enabled = !simplificado;
    }
    // Opens saving for this item. While Gravou is true, B_GravaClick returns without doing
    // anything.
    Gravou = false;
    MostraPaineisCliente();
    HabilitaEdicaoItem();
    // After the toolbar's rights, so that a shipped item's criteria stay locked.
    HabilitaCriterioExpedicao();
    AtualizaCriterioFIFO();
    ConfiguraAbaExportacao();
    MostraCampanha();
    ChkFormaExpedicaoOLD = dbRgFormaExpedicao;
    // Comes after ConfiguraAbaExportacao and the general rights because it makes the final
    // decision on the shipping radios, and an indirect export locks them.
    HabilitaFormaExpedicao();
    // The product is locked while editing, so the quantity is the first thing the user can change.
    if (Editando() && DBEdit2->Enabled && DBEdit2->CanFocus())
        DBEdit2->SetFocus();
}

// The item's tabs and toolbar follow whether the order's items may still be altered; a
// re-billing order keeps saving open and adds nothing.
void TF_DigitacaoPedidoDetalheProduto::HabilitaEdicaoItem()
{
    TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    // The exception ends once the order is "Faturado": from then on it follows the ordinary rule
    // below.
    if (F_DigitacaoPedido && F_DigitacaoPedido->origem == "BO" &&
        detalhe.MainTable->FieldByName("SITUACAO_PED").AsString() != "Faturado") {
        B_Novo->Enabled = false;
        B_Grava->Enabled = true;
    } else {
        const bool altera = detalhe.alterarPedido();
        for (Control* grupo : std::initializer_list<Control*>{TabSheet2, TabSheet3, ToolBar1, tabObs})
            U_TALVO::HabilitaControles(*grupo, altera);
    }
    // Set after the rights have been applied to the toolbar, so that a user can leave an item that
    // may not be altered.
    B_Sair->Enabled = true;
    if (detalhe.pnlNotaDevolucao->Visible)
        dbRgFormaExpedicao->Enabled = false;
}

// Enter passes over radio groups and over a grid whose rows are all read.
void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(Component* Sender, char& Key)
{
    // Noted before the base handler runs, because Key is passed by reference and may come back
    // changed.
    const bool enter = Key == '\r';
    TF_DetailGrid5::FormKeyPress(Sender, Key);
    if (enter) {
        Control* ativo = ActiveControl();
        auto* grade = dynamic_cast<DBGrid*>(ativo);
        // A grid without a source or dataset does not count as finished, and the chain of tests
        // also keeps null pointers from being followed.
        const bool gradeNoFim = grade && grade->DataSource() && grade->DataSource()->DataSet() &&
                                grade->DataSource()->DataSet()->Eof();
        if (gradeNoFim || dynamic_cast<CustomRadioGroup*>(ativo))
            SelectNext(ativo, true, true);
    }
    platform::ui::App().ProcessMessages();
}

void TF_DigitacaoPedidoDetalheProduto::FormActivate(Component* Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    // Without an open table there is no item from which the export tab could be set up.
    if (MainTable && MainTable->Active())
        ConfiguraAbaExportacao();
}

// Decides who may choose the shipping form. The simplified process and indirect exports lock it,
// an item under edit keeps the state FormShow gave it, and for the rest the company's parameters
// decide.
void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao()
{
    // An item of an indirect export keeps the manual shipping its export group set.
    if ((F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) || ExportacaoIndireta()) {
        dbRgFormaExpedicao->Enabled = false;
        return;
    }
    if (Editando())
        return;
    const Variant empresa = Detalhe().MainTable->FieldByName("CODIGO_EMPRESA").AsVariant();
    const bool bloqueio = Numero(U_TALVO::PrimeiroValor(
                              {"SELECT BLOQUEIA_FORMA_EXPEDICAO FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                              {{"CODIGO_EMPRESA", empresa}})) == 1;
    // With the company's block on, only users listed for that company may choose. With it off, the
    // order header has the say, and an empty flag there counts as not blocked.
    dbRgFormaExpedicao->Enabled =
        bloqueio ? !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.USUARIO_FORMA_EXPEDICAO WHERE UPPER(USUARIO) = ",
                                            "       UPPER(USER) AND CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                           {{"CODIGO_EMPRESA", empresa}})
                        .IsNull()
                 : Numero(Detalhe().MainTable->FieldByName("BLOQUEIA_FORMA_EXPEDICAO").AsVariant()) == 0;
}

// Binds the product, the warehouse and a shipping date, then reopens the commercial stock. The
// warehouse must already have been read by FormShow.
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(const std::string& CodigoProduto)
{
    // Avoids a costly stock calculation that nobody would see, so callers may call this method
    // without checking which group is shown.
    if (!gbEstoqueVirtual->Visible)
        return;
    Query& cabecalho = *Detalhe().MainTable;
    Q_Estoque_venda.Close();
    Q_Estoque_venda.ParamByName("CODIGO_EMPRESA").SetAsString(cabecalho.FieldByName("CODIGO_EMPRESA").AsString());
    Q_Estoque_venda.ParamByName("CODIGO_ALMOXARIFADO").SetAsString(platform::text::FormatFloat("0", Codigo_Almoxarifado));
    Q_Estoque_venda.ParamByName("CODIGO_PRODUTO").SetAsString(CodigoProduto);
    const auto& embarque = cabecalho.FieldByName("DATA_EMBARQUE");
    const auto& entrega = cabecalho.FieldByName("DATA_ENTREGA");
    // Uses the shipping date, then the delivery date, then today according to the server. Rounding
    // down drops the time of day: a value of 45000.75 becomes 45000.
    Q_Estoque_venda.ParamByName("DATA_EMBARQUE")
        .SetAsDateTime(!embarque.IsNull()  ? embarque.AsDateTime()
                       : !entrega.IsNull() ? entrega.AsDateTime()
                                           : platform::text::DateTime(std::floor(U_TALVO::DataHoraServidor().Value())));
    Q_Estoque_venda.Open();
}

// Accepts or refuses the product code and prepares the rest of the item from it. The checks run
// first (price table, agent's line, blocked material), followed by the product's key, the price,
// the commission and the stock. B_ProdutoClick also calls it directly after a search.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit()
{
    // Closed before the first return, so the quota of the previous product does not stay on screen
    // when the new code is blank or refused.
    Q_Disponibilidade.Close();
    if (!MainTable || !(Inserindo() || Editando()))
        return;
    TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    Query& cabecalho = *detalhe.MainTable;
    const std::string codigo = platform::text::Trim(Codigo_Produto->Text());
    // A blank code is not refused: the campaign panel is hidden and the user can move on, for
    // example to leave the form.
    if (codigo.empty()) {
        ComissaoItem(codigo);
        PnlItemPedidoCampanhaFIFO->Visible = false;
        HabilitaFormaExpedicao();
        platform::ui::App().ProcessMessages();
        return;
    }
    // New_produto is the code held by the record, while codigo is the trimmed text of the edit.
    // Both are compared with Old_produto further down.
    New_produto = MainTable->FieldByName("CODIGO_PRODUTO").AsString();
    const bool porCondicao = cabecalho.FieldByName("TIPO_PRECO").AsString() == "CO";
    const bool devolucao = Numero(cabecalho.FieldByName("NOTA_DEVOLUCAO").AsVariant()) > 0;
    std::vector<std::string> tabela = {
        " select i.* from talvo_ven.item_preco i, talvo_ven.produto p where sequencial_tabela_preco = "
        ":sequencial_tabela_preco and i.sequencial_produto = p.sequencial_produto and p.codigo_produto = :codigo_produto"};
    // Each optional clause adds its parameter in the same branch as its text, so the statement and
    // the bound values always match.
    std::vector<std::pair<std::string, Variant>> parametros = {{"sequencial_tabela_preco", Variant(vSequencialTabelaPreco)},
                                                               {"codigo_produto", Variant(codigo)}};
    // Where prices depend on the payment condition, the product must have a price for the
    // condition of this order, not just be in the table.
    if (porCondicao) {
        tabela.push_back(" AND i.sequencial_condicao_pagamento = :sequencial_condicao_pagamento");
        parametros.emplace_back("sequencial_condicao_pagamento", cabecalho.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
    }
    // An order tied to a return note accepts only products whose material appears in that entry
    // note.
    if (devolucao) {
        tabela.push_back(" AND P.CODIGO_PRODUTO IN ( SELECT pr.codigo_produto from talvo_ven.produto pr, talvo_mat.material m, "
                         "talvo_mat.item_entrada i WHERE i.codigo_material = m.codigo_material AND m.codigo_material = "
                         "pr.codigo_material AND i.sequencial_nota_entrada = :NOTA_DEVOLUCAO)");
        parametros.emplace_back("NOTA_DEVOLUCAO", cabecalho.FieldByName("NOTA_DEVOLUCAO").AsVariant());
    }
    if (U_TALVO::PrimeiroValor(tabela, parametros).IsNull()) {
        // Cleared before the message, so the refused code is no longer in the record when the user
        // returns to the edit. Abort then keeps the rest of the method from running.
        MainTable->FieldByName("CODIGO_PRODUTO").Clear();
        MainTable->FieldByName("NOME").Clear();
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
        MessageDlg("Este produto não pertence à tabela de preço selecionada ! ", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // Product defaults are taken only for a new item whose code has changed. Passing through the
    // edit again therefore keeps the unit and shipping form the user has chosen, and return orders
    // do not take the defaults at all.
    if (Inserindo() && New_produto != Old_produto && cabecalho.FieldByName("NOTA_DEVOLUCAO").IsNull()) {
        const auto padrao = Abre(
            {"SELECT p.tipo_unidade_expedicao, un.descricao desc_unidade_produto, forma_expedicao_padrao, ",
             "       nvl(p.codigo_unidade_peso, p.codigo_unidade_medida) codigo_unidade_medida, m.tipo_material ",
             "  FROM talvo_ven.produto p, talvo_mat.unidade_medida un, talvo_mat.material m ",
             " WHERE p.codigo_produto = :codigo_produto AND m.codigo_material = p.codigo_material ",
             "   AND p.codigo_unidade_medida = un.codigo_unidade_medida"},
            {{"codigo_produto", Variant(codigo)}});
        // The joins need a material and a unit of measure. A product lacking either gives no row,
        // and the item keeps the values it has.
        if (!padrao->IsEmpty()) {
            // Material of type "S" ships manually and leaves no choice, like the simplified
            // process.
            const bool servico = padrao->FieldByName("tipo_material").AsString() == "S";
            const bool simplificado = F_DigitacaoPedido && F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual;
            if (servico || simplificado)
                dbRgFormaExpedicao->Enabled = false;
            else if (ChkFormaExpedicaoOLD)
                dbRgFormaExpedicao->Enabled = ChkFormaExpedicaoOLD->Enabled;
            // An item of an indirect export ships by hand, as its export group shows.
            const bool manual = servico || simplificado || ExportacaoIndireta() ||
                                padrao->FieldByName("forma_expedicao_padrao").AsString() != "L";
            MainTable->FieldByName("MODO_EMBARQUE").SetAsString(manual ? "B" : "L");
            MainTable->FieldByName("DESC_UNIDADE_PRODUTO")
                .SetValue(padrao->FieldByName("desc_unidade_produto").AsVariant());
            // A product without a shipping unit leaves the item's unit as it was.
            if (!padrao->FieldByName("tipo_unidade_expedicao").IsNull())
                MainTable->FieldByName("TIPO_UNIDADE_MEDIDA")
                    .SetValue(padrao->FieldByName("tipo_unidade_expedicao").AsVariant());
            MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA")
                .SetValue(padrao->FieldByName("codigo_unidade_medida").AsVariant());
            // The record has just been changed directly, so the radio groups are brought into line
            // with it.
            SincronizaUnidades();
        }
    }
    // The agent may sell only from product lines assigned to him. A missing assignment clears the
    // code and ends the method with a plain return, without the abort used by the other refusals.
    if (Abre({" select l.* from talvo_ven.produto p, talvo_ven.linha_representante l where ",
              "p.sequencial_linha = l.sequencial_linha and l.codigo_representante = :codigo_representante and ",
              "p.codigo_produto = :codigo_produto"},
             {{"codigo_representante", cabecalho.FieldByName("CODIGO_REPRESENTANTE").AsVariant()},
              {"codigo_produto", Variant(codigo)}})
            ->IsEmpty()) {
        MessageDlg("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências "
                   "do cadastro do agente.",
                   MsgDlgType::Warning, mbOK);
        MainTable->FieldByName("CODIGO_PRODUTO").Clear();
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
        return;
    }
    // Depends on the product alone, so it is read again only when the code differs from the one on
    // entry.
    if (Old_produto != codigo) {
        const auto produto = Abre(
            {" Select permite_carregar_producao_dia, tipo_classificacao from talvo_ven.produto Where codigo_produto = ",
             ":codigo_produto"},
            {{"codigo_produto", Variant(codigo)}});
        MainTable->FieldByName("permite_carregar_producao_dia")
            .SetValue(produto->IsEmpty() ? Variant() : produto->FieldByName("permite_carregar_producao_dia").AsVariant());
        const bool abate = !produto->IsEmpty() && produto->FieldByName("tipo_classificacao").AsString() == "CCO";
        MostraDestinoAbate(abate);
        // A destination chosen for an earlier product must not remain on one that does not use it.
        if (!abate) {
            MainTable->FieldByName("Id_Destino_Abate").Clear();
            MainTable->FieldByName("Descricao_Destino_Abate").Clear();
        }
    }
    MainTable->FieldByName("Nome").SetValue(
        U_TALVO::RetornaCampo("TALVO_VEN.Produto", "Descricao", "Codigo_Produto", "", Variant(codigo)));
    Q_Verifica.Close();
    Q_Verifica.ParamByName("codigo_material")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT codigo_material FROM talvo_ven.produto WHERE codigo_produto = :codigo_produto"},
                                         {{"codigo_produto", Variant(codigo)}}));
    Q_Verifica.Open();
    // Only the latest history entry counts: a block followed by a later entry of another type no
    // longer stops the product.
    if (!Q_Verifica.IsEmpty() && Q_Verifica.FieldByName("TIPO").AsString() == "B") {
        MessageBox("Não é possível realizar esta operação com um material bloqueado", "Material bloqueado",
                   MB_ICONWARNING | MB_OK);
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
        platform::db::Abort();
    }
    const bool desconto = !U_TALVO::PrimeiroValor(
                               {"Select P.Sequencial_linha From Talvo_ven.Produto P, Talvo_ven.Linha_Representante L ",
                                "Where P.Codigo_produto = :codigo_produto and P.Sequencial_Linha = L.Sequencial_linha ",
                                "and L.Desconto <> 0 and L.Codigo_Representante = :Codigo_Representante"},
                               {{"codigo_produto", Variant(codigo)},
                                {"Codigo_Representante", cabecalho.FieldByName("CODIGO_REPRESENTANTE").AsVariant()}})
                               .IsNull();
    // The discount can be typed only if the agent's assignment to this product line carries a
    // non-zero discount, and the grey background shows that it is locked.
    DBEdit5->Enabled = desconto;
    DBEdit5->Color = desconto ? clWhite : clSilver;
    Q_Linha.Close();
    Q_Linha.ParamByName("codigo_produto").SetAsString(codigo);
    Q_Linha.Open();
    // Stored on the order form because PrecoTabelaItem passes it to the price query, so it has to
    // be set before the price is fetched below.
    if (!Q_Linha.IsEmpty())
        detalhe.sequencial_linha = Numero(Q_Linha.FieldByName("sequencial_linha").AsVariant());
    const auto unidade = Abre({"select sequencial_produto, nvl(codigo_unidade_peso, codigo_unidade_medida) codigo_unidade_medida ",
                               "  from talvo_ven.produto where codigo_produto = :codigo_produto"},
                              {{"codigo_produto", Variant(codigo)}});
    const Variant produto = unidade->IsEmpty() ? Variant() : unidade->FieldByName("sequencial_produto").AsVariant();
    // AbreDisponibilidade and PrecoTabelaItem both read this member, so it must hold the new key
    // before either runs. An unknown product gives 0, and its quota stays closed.
    sequencial_produto = Numero(produto);
    // The item refers to its product by key: it takes the key of the code typed.
    MainTable->FieldByName("SEQUENCIAL_PRODUTO").SetValue(produto);
    if (!produto.IsNull())
        AbreDisponibilidade();
    // The value stored before this edit tells whether the product was exchanged on an existing
    // item, in which case the old price no longer applies.
    const Variant anterior = MainTable->FieldByName("CODIGO_PRODUTO").OldValue();
    const bool mudouProduto = Editando() && New_produto != (anterior.IsNull() ? "" : anterior.AsString());
    // The price comes from the table by itself when the user may not alter it, or when the order's
    // payment condition adjusts prices.
    const bool automatico = !AlteraPreco || cabecalho.FieldByName("CONDICAO_DESCONTO_ACRESCER").AsInteger() == 1;
    // With quantities negotiated per item the price is always fetched. Otherwise a new item gets
    // it only in automatic mode, and a stored item only if its price is empty in automatic mode or
    // its product has changed, so a price typed by hand survives a second pass.
    if (F_DigitacaoPedido && F_DigitacaoPedido->vQtdeNegociadaPorItem) {
        MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    } else if (Inserindo()) {
        if (detalhe.vExigeInfQtdeAuxiliar == 1 && !unidade->IsEmpty())
            MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA")
                .SetValue(unidade->FieldByName("codigo_unidade_medida").AsVariant());
        if (automatico)
            MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    } else if ((MainTable->FieldByName("VALOR_UNITARIO").IsNull() && automatico) || mudouProduto) {
        MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    }
    ComissaoItem(codigo);
    Estoque_Vendas(codigo);
    CodigoProdutoClienteAnterior(codigo);
    DisponibilidadeCampanha(codigo);
    HabilitaFormaExpedicao();
    platform::ui::App().ProcessMessages();
}

// Needs both the company's permission to alter an item's commission and the employee's right to
// see it. Q_Comissao and Q_Parametro_Funcionario must have been opened before, and an empty result
// in either hides the commission.
bool TF_DigitacaoPedidoDetalheProduto::ComissaoVisivel()
{
    return !Q_Comissao.IsEmpty() && Numero(Q_Comissao.FieldByName("altera_comissao_item_pedido").AsVariant()) == 1 &&
           !Q_Parametro_Funcionario.IsEmpty() &&
           Numero(Q_Parametro_Funcionario.FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsVariant()) == 1;
}

void TF_DigitacaoPedidoDetalheProduto::MostraComissao(bool Mostra)
{
    // In the discount's place when that is hidden, else beside it.
    Label9->Left = DBEdit1->Left = DBEdit5->Visible ? 200 : 110;
    // The percent sign follows the edit with a gap of 4. With a width of 60 it stands at 174 when
    // the discount is hidden (110 + 60 + 4) and at 264 when it is visible (200 + 60 + 4).
    Label12->Left = DBEdit1->Left + DBEdit1->Width + 4;
    Label9->Visible = DBEdit1->Visible = Label12->Visible = Mostra;
}

// Looks up the commission for the product, proposes it on the item and keeps it in OldComissao as
// the base for ValidaPermissaoUsuario. Nothing is looked up when the commission is not visible to
// this user.
void TF_DigitacaoPedidoDetalheProduto::ComissaoItem(const std::string& CodigoProduto)
{
    Query& cabecalho = *Detalhe().MainTable;
    Q_Comissao.Close();
    Q_Comissao.ParamByName("sequencial_pedido").SetValue(cabecalho.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    Q_Comissao.Open();
    if (!ComissaoVisivel())
        return;
    const Variant comissao = U_TALVO::PrimeiroValor(
        {"Select talvo_ven.pkg_pedido.comissao(:sequencial_pedido, p.sequencial_produto, :sequencial_tabela_preco) ",
         "Comissao from talvo_ven.produto p where p.codigo_produto = :codigo_produto"},
        {{"sequencial_pedido", cabecalho.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()},
         {"sequencial_tabela_preco", MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant()},
         {"codigo_produto", Variant(CodigoProduto)}});
    // True when the rate has to come from the agent's commission type: the order does not use its
    // own commission, the agent has a type, and the composition of that type is not "R".
    const bool tipoAgente = Numero(Q_Comissao.FieldByName("UTILIZA_COMISSAO_PEDIDO").AsVariant()) == 0 &&
                            !Q_Comissao.FieldByName("ID_TIPO_COMISSAO").IsNull() &&
                            Q_Comissao.FieldByName("COMPOSICAO").AsString() != "R";
    // In that case a missing rate means that the type is not fully configured, and the item is
    // stopped rather than given an empty commission.
    if (tipoAgente && comissao.IsNull()) {
        MessageDlg("Verifique a configuração do Tipo de Comissão do Agente: !", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    if (!Inserindo() && !Editando())
        MainTable->Edit();
    // A commission already stored on an existing item is kept. The looked-up rate fills only new
    // items and empty fields.
    if (Inserindo() || MainTable->FieldByName("COMISSAO").IsNull())
        MainTable->FieldByName("COMISSAO").SetValue(comissao);
    OldComissao = Numero(comissao);
    MostraComissao(true);
}

// Offers the products this order may contain and feeds the chosen one through the same checks as a
// typed code.
void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick()
{
    if (!B_Produto->Enabled || !MainTable)
        return;
    if (Codigo_Produto->CanFocus())
        Codigo_Produto->SetFocus();
    Query& cabecalho = *Detalhe().MainTable;
    // The search dialog takes its statement whole: the header's codes go in as the numbers they are.
    auto codigo = [](const Variant& valor) { return platform::text::FormatFloat("0", Numero(valor)); };
    // The product's own code: the stand-in price items also carry one.
    std::string sql = "SELECT substr(descricao, 0, 70) \"Descrição\", P.Codigo_Produto \"Código\" FROM TALVO_VEN.Produto P, "
                      "TALVO_VEN.LINHA_REPRESENTANTE L, TALVO_VEN.ITEM_PRECO I WHERE P.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA "
                      "AND L.CODIGO_REPRESENTANTE = " +
                      codigo(cabecalho.FieldByName("CODIGO_REPRESENTANTE").AsVariant()) +
                      " AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_TABELA_PRECO = " +
                      codigo(Variant(vSequencialTabelaPreco));
    // These filters repeat those of Codigo_ProdutoExit, so the list does not offer codes which
    // that method would refuse for the price table or the return note.
    if (cabecalho.FieldByName("TIPO_PRECO").AsString() == "CO")
        sql += " AND i.sequencial_condicao_pagamento = " +
               codigo(cabecalho.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
    if (Numero(cabecalho.FieldByName("NOTA_DEVOLUCAO").AsVariant()) > 0)
        sql += " AND P.CODIGO_PRODUTO IN ( SELECT pr.codigo_produto from talvo_ven.produto pr, talvo_mat.material m, "
               "talvo_mat.item_entrada i WHERE i.codigo_material = m.codigo_material AND m.codigo_material = "
               "pr.codigo_material AND i.sequencial_nota_entrada = " +
               codigo(cabecalho.FieldByName("NOTA_DEVOLUCAO").AsVariant()) + ")";
    // The grouping folds the repeated rows of the price table join, for instance one per payment
    // condition, into one line per product.
    sql += " Group by Descricao, P.Codigo_Produto  ORDER BY P.DESCRICAO";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, "");
    // A search closed without a choice leaves the item as it was.
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_PRODUTO").SetValue(escolhido);
    // Called by hand because the code was set by the program, without the user leaving the edit.
    Codigo_ProdutoExit();
}

// Asks the price query for the prices that apply to this item and returns the one EscolhePreco
// selects. The product comes from sequencial_produto and its line from the order form, both set
// earlier by Codigo_ProdutoExit. The argument plays no part.
double TF_DigitacaoPedidoDetalheProduto::PrecoTabelaItem(const std::string& CodigoProduto)
{
    (void)CodigoProduto;
    TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    Query& cabecalho = *detalhe.MainTable;
    lb_descricao_preco->Caption.clear();
    // The unit weight is the average the label shows; one that cannot be read counts as 1.
    if (platform::text::StrToFloatDef(lbMedia->Caption, 0) <= 0)
        CalculaMedias();
    const double media = platform::text::StrToFloatDef(lbMedia->Caption, 0);
    const double a = media > 0 ? media : 1;
    auto h = [&](const char* campo) { return Numero(cabecalho.FieldByName(campo).AsVariant()); };
    auto i = [this](const char* campo) { return Numero(MainTable->FieldByName(campo).AsVariant()); };
    double peso = 0, prevista = 0;
    // The query is given either a planned quantity or a weight, and the other stays 0. The planned
    // quantity is the larger of the item total and the header's forecast. The weight of 10 units
    // averaging 2.5 is 25, while a quantity in kilos is passed unchanged.
    if (F_DigitacaoPedido && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto) {
        prevista = std::max(i("TOTAL_QUANTIDADE_ITEM"), h("QUANTIDADE_PREVISTA"));
    } else {
        peso = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? i("QUANTIDADE") * a : i("QUANTIDADE");
    }
    const double empresa = F_DigitacaoPedido ? Numero(F_DigitacaoPedido->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant())
                                             : h("CODIGO_EMPRESA");
    detalhe.AbrePPLTabelaPreco(vSequencialTabelaPreco, sequencial_produto, empresa, h("CODIGO_CLIENTE"),
                               h("SEQUENCIAL_CONDICAO_PAGAMENTO"), cabecalho.FieldByName("DATA_EMISSAO").AsDateTime(),
                               detalhe.sequencial_linha, h("SEQUENCIAL_REGIAO_VENDA"), h("CODIGO_REPRESENTANTE"),
                               h("ID_ESPECIE_COBRANCA"), h("ID_SECAO_COMERCIAL"), peso, prevista,
                               i("SEQUENCIAL_ITEM_PEDIDO"), i("ID_CAMPANHA_FIFO"));
    Query& ppl = detalhe.Q_PPL_TABELA_PRECO;
    const auto escolha = U_DigitacaoPedidoDetalheProduto::EscolhePreco(
        Preco(ppl, "PRECO_LIBERADO"), Preco(ppl, "PRECO_ACORDO"), Preco(ppl, "PRECO_PROMOCAO"), Preco(ppl, "PRECO_MINIMO"),
        Preco(ppl, "PRECO_TABELA"));
    const double minimo = U_DigitacaoPedidoDetalhe::ArredondaCasas(4, Preco(ppl, "PRECO_MINIMO"));
    // Keeps the reference table price even when a released, agreed or promotional price wins. It
    // follows the same rule as EscolhePreco, where a positive minimum replaces the table price.
    v_preco_tabela = minimo > 0 ? minimo : U_DigitacaoPedidoDetalhe::ArredondaCasas(4, Preco(ppl, "PRECO_TABELA"));
    lb_descricao_preco->Caption = escolha.Descricao;
    return escolha.Preco;
}

// Computes the average weight per unit, or the average number of units for an item in kilos, and
// shows it in lbMedia. Other methods use what it leaves behind: Valor_Total reads xPeso, and
// PrecoTabelaItem reads the label's text.
void TF_DigitacaoPedidoDetalheProduto::CalculaMedias()
{
    xPeso = 0;
    MediaQuantidade = 0;
    MediaPeso = 0;
    if (!MainTable || !MainTable->Active())
        return;
    // A SUM without grouping returns one row even when nothing matches, so the fields can be read
    // without an IsEmpty test. For an item not yet stored the sums are null and count as 0.
    const auto expedido = Abre({"SELECT SUM(NVL(IP.QUANTIDADE_PESO,0)) PESO_LIQUIDO, SUM(NVL(IP.QUANTIDADE_EXPEDIDO,0)) ",
                                "       QUANTIDADE FROM TALVO_VEN.ITEM_PEDIDO IP ",
                                " WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido"},
                               {{"sequencial_item_pedido", MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}});
    xPeso = MediaPeso = Numero(expedido->FieldByName("PESO_LIQUIDO").AsVariant());
    double q = Numero(expedido->FieldByName("QUANTIDADE").AsVariant());
    const bool unidade = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ||
                         MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
    const bool kg = MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == "KG";
    // A shipped item uses its real figures instead of the product's standard weight: 250 kilos
    // over 100 units average 2.5. Requiring both sums to be non-zero also keeps the division below
    // from having a zero divisor.
    if (MainTable->FieldByName("EXPEDIDO_ITEM").AsInteger() == 1 && xPeso != 0 && q != 0) {
        if (!unidade) {
            lbDescMedia->Caption = "Unidade Média :";
            MediaQuantidade = static_cast<int>(q);
            lbMedia->Caption = platform::text::FormatFloat(",0", MediaQuantidade);
        } else {
            lbDescMedia->Caption = "Peso Médio :";
            if (kg) {
                xPeso = xPeso / q;
                lbMedia->Caption = platform::text::FormatFloat(",0.000", xPeso);
            } else {
                // A product not measured in KG shows no average weight. PrecoTabelaItem reads this
                // text as 0 and then counts each unit as weight 1.
                lbMedia->Caption = "0,000";
            }
        }
        return;
    }
    const Variant codigo = MainTable->FieldByName("CODIGO_PRODUTO").AsVariant();
    // With reserved stock in use, the weight is the average calculated by the database for the
    // company and warehouse. Otherwise it is the product's net weight.
    const bool reservado = F_DigitacaoPedido && Numero(F_DigitacaoPedido->Q_Parametros.FieldByName(
                                                            "utiliza_estoque_reservado").AsVariant()) == 1;
    const Variant liquido = U_TALVO::PrimeiroValor(
        {"SELECT peso_liquido \"peso\" FROM talvo_ven.produto WHERE Codigo_Produto = :cod"}, {{"cod", codigo}});
    const Variant peso =
        reservado ? U_TALVO::PrimeiroValor(
                        {"SELECT talvo_ven.pkg_item_pedido.peso_medio(p.sequencial_produto, :codigo_empresa, ",
                         "       :data_emissao, :codigo_almoxarifado) peso FROM talvo_ven.produto p ",
                         " WHERE p.codigo_produto = :codigo_produto"},
                        {{"codigo_empresa", Detalhe().MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()},
                         {"data_emissao", Variant(U_TALVO::DataHoraServidor())},
                         {"codigo_almoxarifado", Variant(Codigo_Almoxarifado)},
                         {"codigo_produto", codigo}})
                  : liquido;
    const double quantidade = Numero(MainTable->FieldByName("QUANTIDADE").AsVariant());
    // A null weight leaves xPeso and MediaPeso at the shipped sums read above.
    if (!peso.IsNull()) {
        xPeso = MediaPeso = peso.AsFloat();
        q = quantidade;
    }
    // Falls back to the net weight when the reserved stock gives no average. MediaPeso then holds
    // the weight of the whole quantity: 2.5 for 4 units gives 10.
    if (reservado && (peso.IsNull() || peso.AsFloat() == 0) && !liquido.IsNull()) {
        xPeso = liquido.AsFloat();
        MediaPeso = xPeso * quantidade;
    }
    if (!unidade) {
        lbDescMedia->Caption = "Unidade Média :";
        // The namespace is spelled out because the member MediaQuantidade has the same name as the
        // function.
        MediaQuantidade = U_DigitacaoPedidoDetalheProduto::MediaQuantidade(quantidade, xPeso);
        lbMedia->Caption = platform::text::FormatFloat(",0", MediaQuantidade);
    } else {
        lbDescMedia->Caption = "Peso Médio :";
        lbMedia->Caption = kg ? platform::text::FormatFloat(",0.000", xPeso) : "0,000";
    }
}

// Recomputes the item's total from the record. Empty price, quantity or discount count as 0, so an
// unfinished item totals 0 instead of failing.
void TF_DigitacaoPedidoDetalheProduto::Valor_Total()
{
    // Must run first: it refreshes xPeso, which turns units into weight in the total below.
    CalculaMedias();
    const Variant moeda = U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1");
    // The total stays unrounded only if the company's country code matches and the order's
    // currency index equals the configured foreign currency. Without a configured currency the
    // total is rounded to cents.
    const bool semArredondar = Numero(U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 && !moeda.IsNull() &&
                               moeda.AsFloat() == IndicePedidoAtual;
    const std::string tipo = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
    const double total = U_DigitacaoPedidoDetalheProduto::ValorTotal(
        Numero(MainTable->FieldByName("VALOR_UNITARIO").AsVariant()), Numero(MainTable->FieldByName("QUANTIDADE").AsVariant()),
        Numero(MainTable->FieldByName("DESCONTO").AsVariant()), tipo == "U" || tipo == "UN",
        MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == "KG", xPeso, semArredondar);
    // The total can be written only in insert or edit state, so a record that is merely being
    // shown is put into edit first.
    if (!(Inserindo() || Editando()))
        MainTable->Edit();
    MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(total);
}

// Refuses a quantity below what has already been shipped, by throwing. Orders of origin "BO" are
// exempt, and an item not yet stored has nothing shipped and passes.
void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao()
{
    const bool unidade = MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ||
                         MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "UN";
    // The shipped amount is summed in the item's own measure, units or weight, so that it can be
    // compared with the quantity typed.
    const double expedido = Numero(U_TALVO::PrimeiroValor(
        {std::string("SELECT SUM(nvl(") + (unidade ? "QUANTIDADE_EXPEDIDO" : "QUANTIDADE_PESO") +
             ",0)) EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :chave"},
        {{"chave", MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}}));
    // An equal quantity passes: with 30 shipped, 30 is accepted and 29.999 is refused.
    if (expedido > 0 && !(F_DigitacaoPedido && F_DigitacaoPedido->origem == "BO") &&
        Numero(MainTable->FieldByName("QUANTIDADE").AsVariant()) < expedido)
        throw std::runtime_error("Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                                 platform::text::FormatFloat("###,###,##0.000", expedido) + ") serão aceitas.");
}

// Checks a changed commission against the employee's right to lower or raise it. It shows the
// message itself and returns false on a refusal. Someone who cannot see the commission has nothing
// to check, so the answer is true.
bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Comissao)
{
    if (!Q_Parametro_Funcionario.Active() ||
        Q_Parametro_Funcionario.FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() != 1)
        return true;
    // A changed item is compared with its stored commission: its product edit is locked, so the
    // product's commission is never looked up for it.
    const double base = Editando() && OldComissao == 0 && !MainTable->FieldByName("COMISSAO").IsNull()
                            ? Numero(MainTable->FieldByName("COMISSAO").OldValue())
                            : OldComissao;
    // Mode 0 forbids lowering, mode 1 forbids raising, and other modes allow both. From a base of
    // 3, mode 0 refuses 2.5 and accepts 3.5, while mode 1 does the opposite. An unchanged
    // commission passes in each of them.
    const int modo = static_cast<int>(Q_Parametro_Funcionario.FieldByName("MODO_ALTERACAO_COMISSAO").AsInteger());
    if (modo == 0 && Comissao < base) {
        MessageDlg("Usuário não possui permissão para reduzir o percentual de comissão!", MsgDlgType::Information, mbOK);
        return false;
    }
    if (modo == 1 && Comissao > base) {
        MessageDlg("Usuário não possui permissão para aumentar o percentual de comissão!", MsgDlgType::Information, mbOK);
        return false;
    }
    return true;
}

// A new item goes back to the product code. On an item under edit that control is locked, so the
// quantity receives the focus.
void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem()
{
    Control* foco = Inserindo() ? static_cast<Control*>(Codigo_Produto) : DBEdit2;
    if (foco->CanFocus())
        foco->SetFocus();
}

// Returns 0 when no product has this code.
double TF_DigitacaoPedidoDetalheProduto::RetornaSequencialProduto(double CodigoProduto)
{
    return Numero(U_TALVO::PrimeiroValor({"SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO"},
                                         {{"CODIGO", Variant(CodigoProduto)}}));
}

double TF_DigitacaoPedidoDetalheProduto::Truncar(double Valor)
{
    const Variant moeda = U_TALVO::LeConfiguracao("MOEDA_ESTRANGEIRA1");
    if (Numero(U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 && !moeda.IsNull() &&
        moeda.AsFloat() == IndicePedidoAtual) {
        const double c = (Valor - std::trunc(Valor)) * 100 + 0.0001;
        const int e = static_cast<int>(std::trunc((c - std::trunc(c)) * 10));
        return e >= 5 ? Valor : std::trunc(Valor) + std::trunc(c) / 100;
    }
    return U_DigitacaoPedidoDetalheProduto::Truncar(Valor);
}

// Remembers the quantity on entry, so that DBEdit2Exit reprices only after a real change.
void TF_DigitacaoPedidoDetalheProduto::DBEdit2Enter()
{
    vUnidadeMedida = MainTable->FieldByName("tipo_unidade_medida").AsString() != "U" ? "KG" : "UN";
    // A quantity needs its product first, since unit, weight and price all follow from the code.
    // The focus therefore goes back to a blank code.
    if (platform::text::Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->CanFocus())
        Codigo_Produto->SetFocus();
    Old_quantidade = Numero(MainTable->FieldByName("QUANTIDADE").AsVariant());
}

// Checks the quantity against what was shipped, then refreshes price and total. The three quantity
// edits share this handler, and it compares the QUANTIDADE field whichever of them is left.
void TF_DigitacaoPedidoDetalheProduto::DBEdit2Exit()
{
    if (ActiveControl())
        VerificaExpedicao();
    New_quantidade = Numero(MainTable->FieldByName("QUANTIDADE").AsVariant());
    // Without a change the price and total are left alone, so passing through the edit does not
    // replace a price typed by hand.
    if (!(Inserindo() || Editando()) || Old_quantidade == New_quantidade)
        return;
    const bool automatico =
        !AlteraPreco || Detalhe().MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER").AsInteger() == 1;
    const std::string codigo = Codigo_Produto->Text();
    // Follows the pattern of Codigo_ProdutoExit: always with quantities negotiated per item,
    // otherwise only in automatic mode. A new item also needs the auxiliary quantity setting, and
    // a stored one must have no price yet.
    if (F_DigitacaoPedido && F_DigitacaoPedido->vQtdeNegociadaPorItem)
        MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    else if (Inserindo() ? Detalhe().vExigeInfQtdeAuxiliar == 1 && automatico
                         : automatico && MainTable->FieldByName("VALOR_UNITARIO").IsNull())
        MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    // An item of a campaign is priced again at each change of quantity, because the quantity and
    // the campaign are both part of the price query.
    if (Numero(MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant()) != 0)
        MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(codigo));
    // Comes last, so that the total uses the price just fetched.
    Valor_Total();
}

// Totals the item and, in quick entry, saves it: an edited item through B_GravaClick, a new one
// through B_Novo, which also opens the next.
void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit()
{
    // Saving runs the active edit's exit, this one again while it is still being left: the item
    // is saved once.
    if (SaindoPreco)
        return;
    SaindoPreco = true;
    // Its destructor clears the flag on each way out, including the early returns below and an
    // exception from saving. A flag left set would make every later exit do nothing.
    struct Fim {
        bool& Saindo;
        ~Fim() { Saindo = false; }
    } fim{SaindoPreco};
    Valor_Total();
    // The price is not the last step when a discount, a commission or the export tab is still to
    // be filled in, so saving waits. Re-billing orders are never saved from here.
    if ((F_DigitacaoPedido && F_DigitacaoPedido->origem == "BO") || DBEdit5->Visible || DBEdit1->Visible ||
        TabSheetExport->TabVisible)
        return;
    // An item without a positive price and quantity is incomplete and stays open.
    if (Numero(MainTable->FieldByName("VALOR_UNITARIO").AsVariant()) <= 0 ||
        Numero(MainTable->FieldByName("QUANTIDADE").AsVariant()) <= 0)
        return;
    // Quick entry: a priced item is saved as its price is left.
    if (!Codigo_Produto->Enabled)
        Codigo_Produto->Enabled = B_Produto->Enabled;
    if (Editando())
        B_GravaClick(DBEdit3);
    else
        AvancaProximoItem();
}

// The unit price edit has no key of its own.
void TF_DigitacaoPedidoDetalheProduto::DBEdit3KeyDown(Component*, int&, ShiftState) {}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5Exit()
{
    Valor_Total();
    // With the commission visible, saving is left to the exit of that edit, which comes after this
    // one.
    if (DBEdit1->Visible || Numero(MainTable->FieldByName("VALOR_UNITARIO").AsVariant()) <= 0)
        return;
    Codigo_Produto->Enabled = true;
    AvancaProximoItem();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyDown(Component*, int& Key, ShiftState)
{
    // Enter goes on to the next item directly. The advance itself takes place only while
    // inserting.
    if (Key == VK_RETURN)
        AvancaProximoItem();
}

// The commission is the last edit of the chain, so leaving it moves on without looking at other
// controls.
void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit()
{
    Valor_Total();
    Codigo_Produto->Enabled = true;
    AvancaProximoItem();
}

// Saves the new item and starts another through the B_Novo button. It does nothing on a stored
// item, a blank code or a locked code edit, which is why DBEdit5Exit and DBEdit1Exit enable that
// edit before calling it.
void TF_DigitacaoPedidoDetalheProduto::AvancaProximoItem()
{
    if (!Codigo_Produto->Text().empty() && Codigo_Produto->Enabled && Inserindo())
        B_Novo->Click();
}

// Saves the current item and opens a blank one in the same window. A blank code or a refused
// export quantity stops it before anything is written.
void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(Component* Sender)
{
    if (platform::text::Trim(Codigo_Produto->Text()).empty()) {
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
        return;
    }
    if (!validaQuantidadeExpIndireta())
        return;
    Codigo_Produto->Enabled = true;
    Valor_Total();
    // The campaign panel goes away with an item that uses no campaign, so the next one does not
    // start with it showing.
    if (Numero(MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant()) == 0)
        PnlItemPedidoCampanhaFIFO->Visible = false;
    // A refused post has shown its own message: the form stays on the item.
    try {
        // Inside the try, so that an error thrown by an exit handler, such as the shipped quantity
        // check, is handled like a refused post.
        ExecutaOnExit();
        Grava();
    } catch (const std::exception&) {
        // The stock may have changed in the meantime, so it is read again. Gravou is cleared so
        // that the corrected item can be saved.
        Estoque_Vendas(Codigo_Produto->Text());
        Gravou = false;
        return;
    }
    Novo();
    Gravou = true;
    // Prepares the window for the blank item. Among other things it sets Gravou back to false, so
    // the new item can be saved.
    FormShow(Sender);
}

// Saves the item without starting another. Refusals end in an abort or an exception, so code that
// calls this method does not continue as if the item had been stored.
void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(Component* Sender)
{
    // Moving the focus runs the exit of the edit being left, which can still change the item or
    // even save it. That is why Gravou is tested only after this step.
    if (Codigo_Produto->CanFocus())
        Codigo_Produto->SetFocus();
    if (Gravou)
        return;
    // Both the edit and the record must be without a code, so a code already in the record is
    // enough to go on.
    if (platform::text::Trim(Codigo_Produto->Text()).empty() && MainTable->FieldByName("CODIGO_PRODUTO").IsNull()) {
        MessageDlg("Informe os dados antes de gravar !", MsgDlgType::Warning, mbOK);
        FocaEditAposMensagem();
        platform::db::Abort();
    }
    if (!validaQuantidadeExpIndireta())
        platform::db::Abort();
    Valor_Total();
    // Set before the base class saves, so a second save started by an exit handler during the post
    // returns at once.
    Gravou = true;
    try {
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        // Reads the stock again, allows another attempt and passes the error on, unlike
        // B_NovoClick, which stops quietly and stays on the item.
        Estoque_Vendas(Codigo_Produto->Text());
        Gravou = false;
        throw;
    }
}

// Leaves without saving. The pending insert or edit is cancelled first, and then the cached
// changes that were not yet applied are dropped.
void TF_DigitacaoPedidoDetalheProduto::B_SairClick(Component*)
{
    if (MainTable && (Inserindo() || Editando()))
        MainTable->Cancel();
    if (MainTable)
        MainTable->CancelUpdates();
    Close();
}

// Closes the item window and hands control back to the order form, with the saved items read
// again.
void TF_DigitacaoPedidoDetalheProduto::FormClose(Component* Sender, CloseAction& Action)
{
    // An invalid indirect export quantity vetoes the closing, and the user stays on the item to
    // correct it.
    if (MainTable && MainTable->Active() && !validaQuantidadeExpIndireta()) {
        Action = CloseAction::None;
        return;
    }
    TF_DetailGrid5::FormClose(Sender, Action);
    // The base form may refuse to close as well, and then nothing on the order form may be touched
    // yet.
    if (Action == CloseAction::None)
        return;
    if (MainTable && MainTable->Active())
        MainTable->FieldByName("QUANTIDADE").DisplayFormat = "###,###,##0.000";
    TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
    detalhe.inseriu = true;
    // The focus goes to the first of these controls that can take it, since which of them are
    // usable depends on the state of the order.
    for (Control* c : std::initializer_list<Control*>{detalhe.DBEdit1, detalhe.dbEquipeVenda, detalhe.Panel_AgenteCliente,
                                                      detalhe.PageControl1})
        if (c->CanFocus()) {
            c->SetFocus();
            break;
        }
    // What was saved is read back for the order.
    if (MainTable && !(Inserindo() || Editando())) {
        // The test above leaves out an item still being inserted or edited, whose unsaved values
        // would be lost by closing the table.
        MainTable->Close();
        MainTable->ParamByName("SEQUENCIAL_PEDIDO").SetValue(detalhe.MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        MainTable->Open();
    }
}
