/*
 * Lists the cut items of a customer's orders in two grids, pending and discarded, and lets the
 * user discard pending cuts or recover them into the open order. Both queries share one SELECT and
 * take their parameters from the order record form each time they open. Ticks live in the FLAG
 * field of the pending query. Both actions first copy the ticked item keys into TALVO.CLAUSULA_IN
 * under key 19, and their SQL blocks then read the items from there. The order record form must be
 * open throughout.
 */
#include "sales/U_DigitacaoPedidoListaCortesProdutos.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoControles.h"

#include <stdexcept>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::text::Variant;

ComponentRef<TF_DigitacaoPedidoListaCortesProdutos> F_DigitacaoPedidoListaCortesProdutos;

namespace {

// Gives access to the order record form and fails with a clear message when it is closed, instead
// of dereferencing an empty reference.
TF_DigitacaoPedidoDetalhe& Detalhe()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A lista de cortes de produtos só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe;
}

// The average weight a unit of the cut item weighs: the stock's, else the product's, else 1 (a
// missing weight would divide by zero).
const char* const kPesoMedio = "NVL(NULLIF(IT.PESO_MEDIO_ESTOQUE, 0), NVL(NULLIF(PR.PESO_LIQUIDO, 0), 1))";

// The cut items of the customer's orders (or of the record's order) with their figures.
std::vector<std::string> CortesCliente(const std::string& Colunas, const std::string& Juncao, const std::string& Situacao)
{
    // The three arguments are pasted in as SQL text: Colunas continues the select list and so
    // starts with a comma when it adds columns, Juncao holds whole JOIN clauses, and Situacao
    // continues the WHERE and so starts with AND.
    const std::string pm = kPesoMedio;
    // A cut is stored in the item's own unit and shown in both. Adding 0.499 before ROUND rounds
    // units up: 10 kg at 4 kg each is 2.5, then 2.999, so 3 units, while 8 kg gives 2.499 and
    // stays 2. The outer SELECT exists so that the total can use these computed columns: products
    // measured in KG are priced by weight, others by units. A :CODIGO_CLIENTE of 0 lifts the
    // customer condition.
    return {"SELECT /*PRG#270*/ X.*, ",
            "       ROUND(DECODE(X.CODIGO_UNIDADE_PRODUTO, 'KG', X.PESO_CORTE, X.QTDE_CORTE) * X.VALOR_UNITARIO, 2) ",
            "       VALOR_TOTAL_ITEM ",
            "  FROM (SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, P.NUMERO_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO, ",
            "               PR.CODIGO_UNIDADE_MEDIDA CODIGO_UNIDADE_PRODUTO, IT.VALOR_UNITARIO, ",
            "               DECODE(IT.TIPO_UNIDADE_MEDIDA, 'P', IT.QUANTIDADE_CORTE, ",
            "                      ROUND(IT.QUANTIDADE_CORTE * " + pm + ", 3)) PESO_CORTE, ",
            "               DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', IT.QUANTIDADE_CORTE, ",
            "                      ROUND(IT.QUANTIDADE_CORTE / " + pm + " + 0.499)) QTDE_CORTE, ",
            "               DECODE(IT.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDO, ",
            "               IT.DATA_CORTE, IT.USUARIO_CORTE, IT.JUSTIFICATIVA_CORTE, IT.DATA_DESCARTE, ",
            "               IT.USUARIO_DESCARTE" + Colunas,
            "          FROM TALVO_VEN.ITEM_PEDIDO IT ",
            "          JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO ",
            "          JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
            Juncao,
            "         WHERE (P.CODIGO_CLIENTE = :CODIGO_CLIENTE OR :CODIGO_CLIENTE = 0) ",
            "           AND (:LISTA_PEDIDOS = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) ",
            "           AND NVL(IT.QUANTIDADE_CORTE, 0) > 0 " + Situacao + ") X "};
}

}

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Lista de Cortes de Produtos";
    Width = 1000;
    Height = 520;
    BorderIcons = {true, true, true};
    btnRecuperar = CriaBotaoBarra(*this, ToolBar1, "btnRecuperar", "&Recuperar", "Recuperar Produto");
    btnDescartar = CriaBotaoBarra(*this, ToolBar1, "btnDescartar", "&Descartar", "Descartar Produto");
    btnRecuperar->OnClick = [this](Component*) { btnRecuperarClick(); };
    btnDescartar->OnClick = [this](Component*) { btnDescartarClick(); };
    // The popup items press the toolbar buttons, so both ways run the same handler. The button
    // pointer is copied into the lambda because the loop's bindings are gone by the time the item
    // is clicked.
    for (const auto& [nome, titulo, botao] : {std::tuple{"Recuperar1", "Recuperar ", btnRecuperar},
                                              std::tuple{"Descartar1", "Descartar", btnDescartar}}) {
        auto* item = new MenuItem(this, nome);
        item->Caption = titulo;
        item->OnClick = [b = botao](Component*) { b->Click(); };
        PopupMenu3->Add(item);
    }
    rdgTipoFiltro = Cria<RadioGroup>(this, "rdgTipoFiltro", this, 8, 40, 300, 40, "Filtro");
    // The order of these entries matters: the index goes unchanged into :LISTA_PEDIDOS, where 0
    // lifts the order condition and 1 keeps just the record's order.
    rdgTipoFiltro->Items = {"Todos", "Meu Pedido"};
    rdgTipoFiltro->Columns = 2;
    // The index is set before the handler is attached, so building the form does not start a
    // reload.
    rdgTipoFiltro->SetItemIndex(0);
    rdgTipoFiltro->OnClick = [this](Component*) { rdgTipoFiltroClick(); };
    pgcCortes = Cria<PageControl>(this, "pgcCortes", this, 0, 84, 990, 400);
    tabPendentes = new TabSheet(this, "tabPendentes", pgcCortes);
    tabPendentes->Caption = "Pendentes";
    tabDescartados = new TabSheet(this, "tabDescartados", pgcCortes);
    tabDescartados->Caption = "Descartados";
    // The tab sheets must exist by now, since each grid is created inside its page.
    viewPendentes = CriaGrade(tabPendentes, "Pendentes", DS_Pendentes, true);
    viewDescartados = CriaGrade(tabDescartados, "Descartados", DS_Descartados, false);
    // The table holds the addresses of the button fields, so the loop below can fill the fields
    // themselves. Buttons are 25 high and placed 30 apart, at 4, 34 and 64.
    const std::pair<Button**, std::pair<const char*, const char*>> selecao[] = {
        {&btnSelecionarTodos, {"btnSelecionarTodos", "Selecionar Todos"}},
        {&btnDesmarcarTodos, {"btnDesmarcarTodos", "Desmarcar Todos"}},
        {&btnInverterSelecao, {"btnInverterSelecao", "Inverter Seleção"}},
    };
    int topo = 4;
    for (const auto& [botao, nome] : selecao) {
        *botao = Cria<Button>(this, nome.first, tabPendentes, 930, topo, 50, 25, nome.second);
        (*botao)->Hint = nome.second;
        topo += 30;
    }
    btnSelecionarTodos->OnClick = [this](Component*) { btnSelecionarTodosClick(); };
    btnDesmarcarTodos->OnClick = [this](Component*) { btnDesmarcarTodosClick(); };
    btnInverterSelecao->OnClick = [this](Component*) { btnInverterSelecaoClick(); };
    CriaSQL();
}

// Builds one grid and its view, stores the grid in the matching field and returns the view for the
// caller to store. Pendentes picks the column set and turns on the tick column.
CxGridDBBandedTableView* TF_DigitacaoPedidoListaCortesProdutos::CriaGrade(TabSheet* Pagina, const std::string& Nome,
                                                                          platform::db::DataSource& Fonte, bool Pendentes)
{
    auto* grade = Cria<CxGrid>(this, "grd" + Nome, Pagina, 0, 0, 920, 370);
    (Pendentes ? grdPendentes : grdDescartados) = grade;
    auto* view = grade->CreateView<CxGridDBBandedTableView>("view" + Nome);
    view->SetDataSource(&Fonte);
    view->ShowFooter = true;
    view->ImmediatePost = true;
    // Columns refer to these bands by position, 0 to 4, so adding or moving a band means
    // renumbering the tables below. Three of them have no caption and just group columns.
    for (const char* banda : {"", "Corte", "", "Estoque Diponível", ""})
        view->AddBand(banda);
    struct Coluna {
        int banda;
        const char* campo;
        const char* titulo;
    };
    const std::vector<Coluna> pendentes = {
        {0, "FLAG", "..."},
        {0, "CODIGO_PRODUTO", "Código"},
        {0, "DESCRICAO", "Descrição"},
        {0, "NUMERO_PEDIDO", "Pedido"},
        {1, "QTDE_CORTE", "Qtde"},
        {1, "PESO_CORTE", "KG"},
        {2, "CODIGO_UNIDADE_MEDIDO", "Unid."},
        {2, "VALOR_UNITARIO", "Vlr. Unit."},
        {2, "VALOR_TOTAL_ITEM", "Vlr. Total Item"},
        {3, "DISPONIVEL_CAIXA", "Qtde"},
        {3, "DISPONIVEL_PESO", "KG"},
        {4, "DATA_CORTE", "Data Corte"},
        {4, "USUARIO_CORTE", "Usuário Corte"},
        {4, "JUSTIFICATIVA_CORTE", "Justificativa Corte"},
        {4, "SEQUENCIAL_ITEM_PEDIDO", ""},
    };
    // There are no stock columns here, because the discarded query does not join the stock and
    // would not return those fields.
    const std::vector<Coluna> descartados = {
        {0, "CODIGO_PRODUTO", "Código"},
        {0, "DESCRICAO", "Descrição"},
        {0, "NUMERO_PEDIDO", "Pedido"},
        {1, "QTDE_CORTE", "Qtde"},
        {1, "PESO_CORTE", "KG"},
        {2, "CODIGO_UNIDADE_MEDIDO", "Unid."},
        {2, "VALOR_UNITARIO", "Vlr. Unit."},
        {4, "DATA_DESCARTE", "Data Descarte"},
        {4, "USUARIO_DESCARTE", "Usuário Descarte"},
    };
    // The position runs on across the bands instead of starting again in each, so the order of the
    // table is the order on screen.
    int posicao = 0;
    for (const Coluna& c : Pendentes ? pendentes : descartados) {
        auto* coluna = view->CreateColumn("view" + Nome + c.campo, c.campo, c.titulo, 80);
        coluna->BandIndex = c.banda;
        coluna->ColIndex = posicao++;
        coluna->Editing = false;
    }
    // The loop has made all columns read-only; the tick column is opened again here. The item key
    // is hidden but must stay in the view, because Seleciona reads it from the view's records.
    if (Pendentes) {
        auto* flag = view->GetColumnByFieldName("FLAG");
        flag->Editing = true;
        flag->Properties.Kind = EditKind::CheckBox;
        view->GetColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO")->Visible = false;
    }
    // The discarded view has no DISPONIVEL columns, so the lookup can come back empty and that
    // total is then left out.
    for (const char* campo : {"QTDE_CORTE", "PESO_CORTE", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO"})
        if (auto* coluna = view->GetColumnByFieldName(campo))
            view->FooterSummaryItems.emplace_back(coluna, SummaryKind::Sum);
    return view;
}

void TF_DigitacaoPedidoListaCortesProdutos::CriaSQL()
{
    // Only products with a stock row of the order's company for their material, today.
    auto pendentes = CortesCliente(", S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO "
                                   "DISPONIVEL_PESO, 0 FLAG ",
                                   "          JOIN TABLE(TALVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(P.CODIGO_EMPRESA, 0, "
                                   "PR.CODIGO_MATERIAL, TRUNC(SYSDATE), NULL)) S ON S.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO ",
                                   " AND (IT.DATA_DESCARTE IS NULL OR IT.USUARIO_DESCARTE IS NULL) "
                                   " AND NVL(IT.QUANTIDADE_RESGATADA, 0) <> IT.QUANTIDADE_CORTE ");
    // TO_NUMBER puts product 9 before product 10, which text order would not. It needs numeric
    // codes: Oracle raises an error on any other.
    pendentes.push_back(" ORDER BY TO_NUMBER(X.CODIGO_PRODUTO), X.DATA_CORTE ");
    Q_Pendentes.SQL().SetStrings(pendentes);
    // FLAG is a constant 0 in the SELECT with no table column behind it, so posted ticks have to
    // stay in the query's cache.
    Q_Pendentes.SetCachedUpdates(true);
    // The blank arguments add no columns and no join. A cut counts as discarded when both the date
    // and the user are filled in; the pending list takes those where either is missing, so no cut
    // can be in both.
    auto descartados = CortesCliente(" ", " ", " AND IT.DATA_DESCARTE IS NOT NULL AND IT.USUARIO_DESCARTE IS NOT NULL ");
    descartados.push_back(" ORDER BY TO_NUMBER(X.CODIGO_PRODUTO), X.DATA_DESCARTE DESC ");
    Q_Descartados.SQL().SetStrings(descartados);
    // Binding the parameters in BeforeOpen means that whoever opens a query gets the current order
    // and filter without having to set them.
    Q_Pendentes.BeforeOpen = [this](platform::db::Dataset&) { Q_PendentesBeforeOpen(); };
    Q_Pendentes.AfterOpen = [this](platform::db::Dataset&) { Q_PendentesAfterOpen(); };
    Q_Descartados.BeforeOpen = [this](platform::db::Dataset&) { Q_DescartadosBeforeOpen(); };
    Q_Descartados.AfterOpen = [this](platform::db::Dataset&) { Q_DescartadosAfterOpen(); };
}

void TF_DigitacaoPedidoListaCortesProdutos::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    pgcCortes->SetActivePage(tabPendentes);
    // The queries are loaded here and not in the constructor, as their parameters need the record
    // form and the filter.
    ReabreListas();
}

void TF_DigitacaoPedidoListaCortesProdutos::ReabreListas()
{
    // Closing first makes the open run the SQL again with fresh parameters. Ticks are lost on the
    // way, since FLAG comes back as 0. Both lists are reloaded because a discard moves items from
    // one to the other.
    Q_Pendentes.Close();
    Q_Pendentes.Open();
    Q_Descartados.Close();
    Q_Descartados.Open();
}

namespace {

void ParametrosCortes(platform::db::Query& Q, int Filtro)
{
    // The customer and the order are both bound whatever the filter; the SQL decides through
    // :LISTA_PEDIDOS whether the order counts.
    auto& cabecalho = *Detalhe().MainTable;
    Q.ParamByName("CODIGO_CLIENTE").SetValue(cabecalho.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q.ParamByName("LISTA_PEDIDOS").SetAsInteger(Filtro);
    Q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(cabecalho.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
}

}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen()
{
    ParametrosCortes(Q_Pendentes, rdgTipoFiltro->ItemIndex());
}

namespace {

void FormataCampos(platform::db::Query& Q, std::initializer_list<std::pair<const char*, const char*>> Formatos)
{
    for (const auto& [campo, formato] : Formatos)
        Q.FieldByName(campo).DisplayFormat = formato;
}

}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen()
{
    FormataCampos(Q_Pendentes, {{"VALOR_UNITARIO", "###,##0.0000"}, {"VALOR_TOTAL_ITEM", "###,##0.00"},
                                {"PESO_CORTE", "###,##0.000"}, {"DISPONIVEL_PESO", "###,##0.000"}});
    // With no pending cut there is nothing to act on, so the two actions and the selection buttons
    // are switched off together and come back with the next list that has rows.
    const bool linhas = !Q_Pendentes.IsEmpty();
    for (Control* c : std::initializer_list<Control*>{btnRecuperar, btnDescartar, btnSelecionarTodos, btnDesmarcarTodos,
                                                      btnInverterSelecao})
        c->Enabled = linhas;
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen()
{
    ParametrosCortes(Q_Descartados, rdgTipoFiltro->ItemIndex());
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen()
{
    FormataCampos(Q_Descartados, {{"VALOR_UNITARIO", "###,##0.0000"}, {"PESO_CORTE", "###,##0.000"}});
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick()
{
    Seleciona(1);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick()
{
    Seleciona(0);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick()
{
    // A negative value asks Seleciona to flip each tick instead of setting it.
    Seleciona(-1);
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick()
{
    // Before the form is shown there is no need to load anything, because FormShow opens both
    // lists with the filter as it then stands.
    if (Visible)
        ReabreListas();
}

// Sets FLAG on the rows that the pending view holds: 1 ticks, 0 clears, a negative value inverts.
void TF_DigitacaoPedidoListaCortesProdutos::Seleciona(int Valor)
{
    if (!Q_Pendentes.Active() || Q_Pendentes.IsEmpty())
        return;
    const int indice = viewPendentes->GetColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO")->Index();
    // The keys are copied out of the view first, so that the edits below, which move and post the
    // query, do not run while its records are being walked.
    std::vector<Variant> itens;
    for (const ViewRecord& registro : viewPendentes->Records())
        itens.push_back(registro.Values[static_cast<std::size_t>(indice)]);
    for (const Variant& item : itens) {
        if (!Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", item))
            continue;
        const int tick = static_cast<int>(Q_Pendentes.FieldByName("FLAG").AsInteger());
        // With -1 a ticked row goes to 0 and an unticked one to 1; with 0 or 1 the value is taken
        // as given. Rows that already have it are skipped, which saves a needless edit.
        const int novo = Valor < 0 ? (tick != 0 ? 0 : 1) : Valor;
        if (novo == tick)
            continue;
        Q_Pendentes.Edit();
        Q_Pendentes.FieldByName("FLAG").SetAsInteger(novo);
        Q_Pendentes.Post();
    }
}

// Puts the ticked items on the key 19 list and adds their totals to Valor, which the caller must
// start at 0. The result counts the ticked rows, not the listed ones: with Disponiveis, three
// ticked of which one has no stock gives 3, with two on the list.
int TF_DigitacaoPedidoListaCortesProdutos::MarcaSelecionados(bool Disponiveis, double& Valor)
{
    // Emptying the list first keeps items of an earlier action out of this one. The key 19 is
    // repeated in the SQL of both buttons and has to match there.
    U_TALVO::LimpaClausulaIn(19);
    const platform::db::Bookmark atual = Q_Pendentes.GetBookmark();
    Q_Pendentes.DisableControls();
    // Restores the row and the controls from its destructor, so that an exception inside the loop
    // can't leave the grid disconnected from the query.
    struct Reativa {
        platform::db::Query& q;
        platform::db::Bookmark marca;
        ~Reativa()
        {
            q.GotoBookmark(marca);
            q.EnableControls();
        }
    } reativa{Q_Pendentes, atual};
    int marcados = 0;
    // A null reads as 0, so an item with unknown stock is treated as having none and an empty
    // total adds nothing.
    auto numero = [this](const char* campo) {
        const auto& f = Q_Pendentes.FieldByName(campo);
        return f.IsNull() ? 0.0 : f.AsFloat();
    };
    for (Q_Pendentes.First(); !Q_Pendentes.Eof(); Q_Pendentes.Next()) {
        if (Q_Pendentes.FieldByName("FLAG").AsInteger() != 1)
            continue;
        // Counted before the stock test, so the caller can tell nothing ticked from ticked but out
        // of stock.
        ++marcados;
        if (Disponiveis && (numero("DISPONIVEL_PESO") <= 0 || numero("DISPONIVEL_CAIXA") <= 0))
            continue;
        U_TALVO::InsereClausulaIn(19, Variant(numero("SEQUENCIAL_ITEM_PEDIDO")));
        Valor += numero("VALOR_TOTAL_ITEM");
    }
    return marcados;
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick()
{
    if (!btnDescartar->Enabled)
        return;
    // Needed for the call but not used afterwards, since a discard has no credit check.
    double valor = 0;
    if (MarcaSelecionados(false, valor) == 0) {
        MessageDlg("Não há itens selecionados para realizar o descarte!", MsgDlgType::Warning, mbOK);
        return;
    }
    // The list is already filled at this point; answering no leaves it there unused until the next
    // action clears it.
    if (MessageDlg("Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                   "Confirma Operação?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The database supplies the date and the user. Filling both columns is what moves an item from
    // the pending list to the discarded one, and the block commits by itself.
    U_DigitacaoPedidoSQL::Executa({"BEGIN ",
                                   "  UPDATE TALVO_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = USER ",
                                   "   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 19); ",
                                   "  COMMIT; ",
                                   "END;"});
    ReabreListas();
}

// The record form's customer query reopened for the order's client, then its three limits.
void TF_DigitacaoPedidoListaCortesProdutos::ChecaCredito(double Valor)
{
    // A null result means that no limit was passed. The method returns nothing for its caller to
    // test, so Abort is what keeps the recovery from going on after the warning.
    if (const char* advertencia = Detalhe().LimiteCreditoUltrapassado(Valor, true)) {
        MessageBox(advertencia, ".:: Advertência ::.", MB_ICONWARNING);
        platform::db::Abort();
    }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick()
{
    if (!btnRecuperar->Enabled)
        return;
    double valor = 0;
    const int marcados = MarcaSelecionados(true, valor);
    // The credit check runs before any change to the order, with the total of the ticked items
    // that have stock; with nothing ticked it runs with 0.
    ChecaCredito(valor);
    if (marcados == 0) {
        MessageDlg("Não há itens selecionados para recuperar!", MsgDlgType::Warning, mbOK);
        return;
    }
    // What is left of each cut is recovered up to the units in stock, once: into the order's
    // first item of the product (or a new one), in that item's unit, and counted on the cut in
    // the cut item's own unit.
    const std::string pm = kPesoMedio;
    // With 10 kg left at 4 kg a unit, 3 units are wanted. Stock of 2 gives 2 units and 8 kg; stock
    // of 5 gives 3 units, and LEAST cuts their 12 kg to the 10 left. MIN yields null, not an
    // error, when the order lacks the product, which leads to the INSERT. Both SET expressions of
    // the item UPDATE read the old QUANTIDADE, so their order doesn't matter. Replication mode is
    // switched off again on error before the exception is passed on. The one COMMIT follows the
    // loop, so a failing item keeps the block from reaching it.
    U_DigitacaoPedidoSQL::Executa(
        {"DECLARE ",
         "  v_unidades NUMBER; v_resgatado NUMBER; v_acrescimo NUMBER; v_item NUMBER; ",
         "BEGIN ",
         "  FOR r IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.TIPO_UNIDADE_MEDIDA, IT.VALOR_UNITARIO, ",
         "                   IT.MODO_EMBARQUE, IT.VALOR_UNITARIO_TABELA, " + pm + " PM, ",
         "                   NVL(IT.QUANTIDADE_CORTE, 0) - NVL(IT.QUANTIDADE_RESGATADA, 0) RESTO, ",
         "                   NVL(S.QTDE_DISPONIVEL_PRODUCAO, 0) DISPONIVEL_CAIXA ",
         "              FROM TALVO_VEN.ITEM_PEDIDO IT ",
         "              JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO ",
         "              JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
         "              JOIN TABLE(TALVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(P.CODIGO_EMPRESA, 0, ",
         "                   PR.CODIGO_MATERIAL, TRUNC(SYSDATE), NULL)) S ON S.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO ",
         "             WHERE IT.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 19)) LOOP ",
         "    IF r.TIPO_UNIDADE_MEDIDA = 'P' THEN ",
         "      v_unidades := ROUND(r.RESTO / r.PM + 0.499); ",
         "    ELSE ",
         "      v_unidades := r.RESTO; ",
         "    END IF; ",
         "    IF r.DISPONIVEL_CAIXA < v_unidades THEN ",
         "      v_unidades := r.DISPONIVEL_CAIXA; ",
         "    END IF; ",
         "    IF r.TIPO_UNIDADE_MEDIDA = 'P' THEN ",
         "      v_resgatado := LEAST(ROUND(v_unidades * r.PM, 3), r.RESTO); ",
         "    ELSE ",
         "      v_resgatado := v_unidades; ",
         "    END IF; ",
         "    SELECT MIN(SEQUENCIAL_ITEM_PEDIDO) INTO v_item FROM TALVO_VEN.ITEM_PEDIDO ",
         "     WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND SEQUENCIAL_PRODUTO = r.SEQUENCIAL_PRODUTO; ",
         "    IF v_item IS NULL THEN ",
         "      INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, ",
         "             VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA, EXPEDIDO) ",
         "      VALUES (TALVO_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, r.SEQUENCIAL_PRODUTO, v_resgatado, ",
         "              r.VALOR_UNITARIO, r.MODO_EMBARQUE, r.VALOR_UNITARIO_TABELA, r.TIPO_UNIDADE_MEDIDA, 0); ",
         "    ELSE ",
         "      SELECT CASE WHEN TIPO_UNIDADE_MEDIDA = r.TIPO_UNIDADE_MEDIDA THEN v_resgatado ",
         "                  WHEN TIPO_UNIDADE_MEDIDA = 'P' THEN ROUND(v_unidades * r.PM, 3) ",
         "                  ELSE v_unidades END INTO v_acrescimo ",
         "        FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = v_item; ",
         "      UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = DECODE(NVL(QUANTIDADE, 0) + v_acrescimo, 0, 1, 0), ",
         "             QUANTIDADE = NVL(QUANTIDADE, 0) + v_acrescimo ",
         "       WHERE SEQUENCIAL_ITEM_PEDIDO = v_item; ",
         "    END IF; ",
         "    BEGIN ",
         "      TALVO.PKG_RPL.ENABLE_REPLICATION_MODE; ",
         "      UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + v_resgatado ",
         "       WHERE SEQUENCIAL_ITEM_PEDIDO = r.SEQUENCIAL_ITEM_PEDIDO; ",
         "      TALVO.PKG_RPL.DISABLE_REPLICATION_MODE; ",
         "    EXCEPTION WHEN OTHERS THEN ",
         "      TALVO.PKG_RPL.DISABLE_REPLICATION_MODE; ",
         "      RAISE; ",
         "    END; ",
         "  END LOOP; ",
         "  COMMIT; ",
         "END;"},
        {{"SEQUENCIAL_PEDIDO", Detalhe().MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
    // Reloading drops the cuts that are now fully recovered, because their QUANTIDADE_RESGATADA
    // equals QUANTIDADE_CORTE. The discarded list is not affected by a recovery and is left as it
    // is.
    Q_Pendentes.Close();
    Q_Pendentes.Open();
    Close();
}
