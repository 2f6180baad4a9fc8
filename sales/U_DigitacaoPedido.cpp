/*
 * Runs the sales order list window: it builds the filter bar, the order grid and the item grid in
 * code, assembles the SQL behind them, and opens orders in the detail window. A search restores
 * the unfiltered query text, replaces its comment markers with the chosen conditions, binds the
 * parameters and opens the table; the open then loads the items of the listed orders, and each
 * move of the cursor refreshes the buttons. The constructor must build controls and SQL before
 * FormCreate stores the query templates that later searches start from. After an edit the same
 * search runs again and returns to the order.
 */
#include "sales/U_DigitacaoPedido.h"

#include "billing/U_Faturamento.h"
#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <cctype>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// Points to the list window opened last, whether by the exported function or by the factory
// registered near the end. The exported function clears it when its modal window closes.
ComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;
ComponentRef<TF_SEFAZ> F_SEFAZ;
// Process-wide switch written by visualizaPedido, so its value outlives any one list window.
bool VisualizaPedidoSomente = false;
double IndicePedidoAtual = 0;

namespace U_DigitacaoPedido {

// Turns the text chosen in ComboPeriodo into an inclusive pair of dates, with t as the current
// moment. The branches compare exact texts, so a renamed item in the combo falls through to the
// last line and gives today.
std::pair<DateTime, DateTime> Periodo(const std::string& Periodo, DateTime t, DateTime Data, DateTime DataFinal)
{
    // Going through an integer drops the time of day, so the day arithmetic below works on whole
    // dates.
    const double dia = static_cast<double>(static_cast<long long>(t.Value()));
    // Monday is day 2 of the week.
    const double segunda = dia - ((platform::text::DayOfWeek(DateTime(dia)) + 5) % 7);
    // With t on 15 March this is 1 March; one day less is the last day of February, and the first
    // day of that month is 1 February. That is how the previous month gets both its ends without
    // knowing month lengths.
    const double primeiroDia = U_TALVO::PrimeiroDiaMes(DateTime(dia)).Value();
    if (Periodo == "Ontem")
        return {DateTime(dia - 1), DateTime(dia - 1)};
    // The current week runs from Monday to today, not to Sunday. On a Wednesday, day 4, (4 + 5) %
    // 7 is 2, so Monday is two days back; on a Sunday, day 1, the result is 6 and the week still
    // starts on the Monday before.
    if (Periodo == "Esta Semana")
        return {DateTime(segunda), DateTime(dia)};
    // Last week is the full seven days from its Monday to the Sunday just before the current week.
    if (Periodo == "Semana Passada")
        return {DateTime(segunda - 7), DateTime(segunda - 1)};
    if (Periodo == "Este Mês")
        return {DateTime(primeiroDia), DateTime(dia)};
    if (Periodo == "Mês Passado")
        return {U_TALVO::PrimeiroDiaMes(DateTime(primeiroDia - 1)), DateTime(primeiroDia - 1)};
    // The two dates of the editors go back unchanged, in the order they were entered; the other
    // choices ignore them.
    if (Periodo == "Periodo Personalizado")
        return {Data, DataFinal};
    // Handles "Hoje" and also any text not matched above.
    return {DateTime(dia), DateTime(dia)};
}

// Builds the condition on SITUACAO_PED from the ticked boxes. Marcados must follow the order of
// kSituacoes, because position i decides which text enters the list.
std::string FiltroSituacao(const std::array<bool, 8>& Marcados)
{
    std::string lista;
    int marcados = 0;
    for (std::size_t i = 0; i < kSituacoes.size(); ++i)
        if (Marcados[i]) {
            // The comma goes before every item but the first, so two ticks give a list such as
            // 'Pendente' , 'Aprovado' with no trailing comma.
            lista += std::string(marcados ? "," : "") + " '" + kSituacoes[i] + "' ";
            ++marcados;
        }
    // No tick and all eight ticks both give an empty text, which the caller takes as no condition.
    // An empty IN list would be invalid SQL, and a full one would also drop rows whose situation
    // is null.
    if (marcados == 0 || marcados == 8)
        return {};
    // The text starts with AND because it replaces a marker that stands after an existing WHERE
    // condition. It can stand only at the outer level of the query, where SITUACAO_PED is already
    // a computed column.
    return " AND (SITUACAO_PED IN ( " + lista + " ) ) ";
}

// Maps the numeric result of a registry query to the letter stored with the order. The list query
// shows H as enabled, B as not enabled with the sale blocked, and N as a query that could not be
// made.
std::string SituacaoSefaz(int Resultado)
{
    // A registry that could not be read leaves the client unconsulted, not enabled.
    switch (Resultado) {
    // Results 0 and 2 both count as enabled; 1 is the only one that blocks.
    case 0:
    case 2:
        return "H";
    case 1:
        return "B";
    default:
        return "N";
    }
}

}

namespace {

// Creates a control with its name, parent and bounds in one call. Owner and Pai are separate
// arguments because the form owns every control here, while the parent decides where it is drawn
// and what its coordinates are relative to.
template <class T> T* Cria(Component* Owner, const std::string& Nome, Control* Pai, int Esquerda, int Topo, int Largura,
                           int Altura, const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = Altura;
    // The requires test lets the same helper build edits and grids, for types without a Caption
    // member. An empty caption leaves whatever the control's constructor set.
    if constexpr (requires { controle->Caption; })
        if (!Caption.empty())
            controle->Caption = Caption;
    return controle;
}

// The search field's prefix and the marker it fills; numeric fields bind their value as a number.
struct CampoPesquisa {
    // The field's text serves both as the item shown in ComboCampo and as the key that CampoDe and
    // the handlers compare, so a change here must be repeated in those comparisons.
    const char* campo;
    // The condition is appended straight after the prefix and starts with a space of its own, so
    // prefixes with and without a trailing space both work.
    const char* prefixo;
    const char* marcador;
    bool numerico;
};
// The order of the rows is the order of the items in ComboCampo. The first row is also the initial
// choice and the fallback of CampoDe.
const CampoPesquisa kCamposPesquisa[] = {
    {"Número Pedido", " AND PEDIDO.NUMERO_PEDIDO ", "/*FILTRO_PEDIDO*/", false},
    {"Categoria", " AND SEQUENCIAL_CATEGORIA_PEDIDO", "/*FILTRO*/", true},
    {"Romaneio", " AND ROMANEIO.SEQUENCIAL_ROMANEIO", "/*FILTRO_ROMANEIO*/", true},
    {"Cliente", " AND CODIGO_CLIENTE", "/*FILTRO*/", true},
    {"CNPJ/CPF Cliente", " AND CGC_CLIENTE ", "/*FILTRO*/", false},
    {"Equipe de Venda", " AND CODIGO_EQUIPE_VENDA", "/*FILTRO*/", true},
    {"Região de Venda", " AND SEQUENCIAL_REGIAO_VENDA", "/*FILTRO*/", true},
};

// Finds the row for the chosen field. A text that matches none gives the first row, so the
// returned reference is valid for any input.
const CampoPesquisa& CampoDe(const std::string& Campo)
{
    for (const auto& c : kCamposPesquisa)
        if (Campo == c.campo)
            return c;
    return kCamposPesquisa[0];
}

// Keeps the digits and drops the rest, so "EQ 12" becomes "12" and a text with no digit becomes
// empty. The cast to unsigned char is needed because isdigit is undefined for negative values,
// which accented bytes can be.
std::string SomenteDigitosPesquisa(const std::string& Texto)
{
    std::string digitos;
    for (char c : Texto)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digitos += c;
    return digitos;
}

// Returns false instead of raising when the text is not a number, which lets callers choose
// between a message and a blank label.
bool Numero(const std::string& Texto, double& Valor)
{
    return platform::text::TryStrToFloat(Texto, Valor);
}

// Colours, labels and situation names are three parallel arrays in drawing order. A new situation
// needs an entry at the same position in each of them, and in kSituacoes.
const TColor kCorSituacao[] = {clRed, 0xFF901E, clBlue, 0x80FF00, clGray, 0x8C008C, 0x286FFF, 0x008000};
const char* const kRotuloSituacao[] = {" Incompletos", " Pendentes", " Aprovados", " Em Expedição",
                                       " Faturados",   " Cancelados", " Reprovados", " Expedidos"};
// The check boxes in the order they are drawn, each with its situation.
const char* const kSituacaoDaCaixa[] = {"Incompleto", "Pendente",  "Aprovado",  "Em Expedição",
                                        "Faturado",   "Cancelado", "Reprovado", "Expedido"};

// Returns the position of a situation in kSituacoes, or the size of that array when the text is
// unknown. A caller must compare the result with the size before indexing, unless the text is
// known to be in the list.
std::size_t IndiceSituacao(const std::string& Situacao)
{
    for (std::size_t i = 0; i < U_DigitacaoPedido::kSituacoes.size(); ++i)
        if (Situacao == U_DigitacaoPedido::kSituacoes[i])
            return i;
    // A blank or unmatched SITUACAO_PED ends here; the grid then keeps its default text colour.
    return U_DigitacaoPedido::kSituacoes.size();
}

}

// Builds the whole window by hand, in the order filters, grid, SQL and events. Handlers are
// attached to the table after its SQL is set, and nothing is opened here; the first query runs in
// FormCreate.
TF_DigitacaoPedido::TF_DigitacaoPedido(Component* AOwner, std::string AName) : TF_EntryGrid5(AOwner, std::move(AName))
{
    Caption = "Digitação Pedido Venda";
    Width = 1016;
    Height = 680;
    // The buttons inherited from the base entry window are adapted here: the new button starts
    // disabled, deletion is hidden, and the main search button becomes the stock button.
    B_Novo->Enabled = false;
    B_Exclui->Visible = false;
    Exclui1->Visible = false;
    B_Pesquisa_Principal->Visible = true;
    B_Pesquisa_Principal->Caption = "Est&oque";
    Localiza1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Localiza1", "Localiza", "");
    // Menu items click the matching button instead of calling its method, so whatever handler the
    // button has is the one that runs.
    Localiza1->OnClick = [this](Component*) { B_Localiza->Click(); };
    Estoque1 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Estoque1", "Estoque", "");
    Estoque1->OnClick = [this](Component*) { B_Pesquisa_Principal->Click(); };
    cxButton1 = CriaBotaoBarra(*this, ToolBar1, "cxButton1", "", "");
    cxButton1->Visible = false;
    cxButton1->OnClick = [this](Component* Sender) { cxButton1Click(Sender); };
    CriaFiltros();
    CriaGrade();
    CriaSQL();
    CriaSQLChecagens();
    // Replaces the handler of the base button, so new orders go through the detail window created
    // by B_NovoClick.
    B_Novo->OnClick = [this](Component* Sender) { B_NovoClick(Sender); };
    Altera1->OnClick = [this](Component*) {
        if (B_Altera->Enabled)
            B_Altera->Click();
    };
    // An empty handler makes the delete item do nothing even if something triggers it while it is
    // hidden.
    Exclui1->OnClick = [](Component*) {};
    // Runs for each new row; the test on the global covers rows created while no detail window is
    // open.
    MainTable.OnNewRecord = [](Dataset&) {
        if (F_DigitacaoPedidoDetalhe)
            F_DigitacaoPedidoDetalhe->DBEdit1->Enabled = true;
    };
    MainTable.AfterInsert = [this](Dataset&) { MainTableAfterInsert(); };
    MainTable.AfterScroll = [this](Dataset&) { MainTableAfterScroll(); };
    MainTable.AfterOpen = [this](Dataset&) { MainTableAfterOpen(); };
    // Clears the print tick mark whenever an edit begins. Code that wants a post to count as a
    // tick must therefore set vSelecao after Edit, as AplicaSelecao does; set before, it would be
    // lost here.
    MainTable.BeforeEdit = [this](Dataset&) { vSelecao = false; };
    MainTable.BeforePost = [this](Dataset&) { MainTableBeforePost(); };
    MainTable.AfterPost = [this](Dataset&) { MainTableAfterPost(); };
    // Notes are edited in a query of their own, so cancelling the order must cancel them too, or
    // the typed notes would stay pending in that query.
    MainTable.AfterCancel = [this](Dataset&) {
        if (Q_Observacoes.Active())
            Q_Observacoes.Cancel();
    };
    // Removes the rows of inutilizacao_nfe that refer to the order, while the order's key can
    // still be read from the current row.
    MainTable.BeforeDelete = [this](Dataset&) {
        U_DigitacaoPedidoSQL::Executa({"DELETE FROM talvo_mat.inutilizacao_nfe WHERE sequencial_pedido = :sequencial_pedido"},
                               {{"sequencial_pedido", MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
    };
    // Keeps the manual dispatch setting in step with the current company row, so every Locate on
    // Q_Empresa refreshes it.
    Q_Empresa.AfterScroll = [this](Dataset&) {
        ProcessoSimplificadoExpedicaoManual = Q_Empresa.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() == 1;
    };
    Q_Empresa.AfterOpen = [this](Dataset& d) {
        // The header follows the company setting: "R" means the legal name, and any other value,
        // including null, the trade name. This is the same test used to choose the customer column
        // in searches.
        if (auto* coluna = view_Pedido->GetColumnByFieldName("NOME_CLIENTE"))
            coluna->Caption = d.FieldByName("tipo_nome_cliente").AsString() == "R" ? "Razão Social" : "Nome Fantasia";
        // Called directly so that the setting is loaded for the row the open lands on, without
        // waiting for a later move.
        Q_Empresa.AfterScroll(d);
    };
    // The query holds its changes in a cache, so a post alone writes nothing to the database.
    // ApplyUpdates sends the UPDATE and CommitUpdates then clears the cache; the order of the two
    // matters.
    Q_Observacoes.AfterPost = [this](Dataset&) {
        Q_Observacoes.ApplyUpdates();
        Q_Observacoes.CommitUpdates();
    };
}

// Builds the filter bar and wires its events. Initial values are set before the handlers are
// attached, so filling the controls does not start a search or reach a control that does not exist
// yet.
void TF_DigitacaoPedido::CriaFiltros()
{
    pnTop = Cria<Panel>(this, "pnTop", this, 0, 37, 1100, 118);
    pnTop->Align = AlignMode::Top;
    lblEmpresa = Cria<Label>(this, "lblEmpresa", pnTop, 8, 8, 60, 16, "Emp&resa");
    ComboEmpresa = Cria<DBLookupComboBox>(this, "ComboEmpresa", pnTop, 8, 24, 300, 21);
    ComboEmpresa->SetListSource(&DsQ_Empresa);
    ComboEmpresa->SetKeyField("CODIGO_EMPRESA");
    ComboEmpresa->SetListField("RAZAO_SOCIAL");
    ComboEmpresa->DropDownCount = 5;
    lblPeriodo = Cria<Label>(this, "lblPeriodo", pnTop, 316, 8, 60, 16, "Perío&do");
    ComboTipoData = Cria<ComboBox>(this, "ComboTipoData", pnTop, 316, 24, 90, 21);
    ComboTipoData->Style = ComboStyle::DropDownList;
    // The position is what counts: B_LocalizaClick binds the item index as TIPO_DATA, where 0
    // compares the issue date and any other value the invoicing date. Reordering the items would
    // swap the two dates.
    ComboTipoData->Items = {"Emitidos", "Faturados"};
    ComboTipoData->SetItemIndex(0);
    ComboPeriodo = Cria<ComboBox>(this, "ComboPeriodo", pnTop, 410, 24, 160, 21);
    ComboPeriodo->Style = ComboStyle::DropDownList;
    // These texts must match the ones compared in Periodo and in ComboPeriodoCloseUp letter by
    // letter, accents included.
    ComboPeriodo->Items = {"Hoje",     "Ontem",       "Esta Semana",          "Semana Passada",
                           "Este Mês", "Mês Passado", "Periodo Personalizado"};
    ComboPeriodo->SetItemIndex(0);
    pnData = Cria<Panel>(this, "pnData", pnTop, 460, 88, 230, 28);
    pnData->Visible = false;
    Data = Cria<DateEdit>(this, "Data", pnData, 2, 4, 100, 21);
    lblA = Cria<Label>(this, "lblA", pnData, 106, 8, 10, 16, "a");
    DataFinal = Cria<DateEdit>(this, "DataFinal", pnData, 120, 4, 100, 21);
    lblPesquisa = Cria<Label>(this, "lblPesquisa", pnTop, 8, 50, 60, 16, "&Pesquisa");
    ComboCampo = Cria<ComboBox>(this, "ComboCampo", pnTop, 8, 66, 150, 21);
    ComboCampo->Style = ComboStyle::DropDownList;
    // Filled from the search table, so that each item is certain to have its prefix and marker.
    for (const auto& c : kCamposPesquisa)
        ComboCampo->Items.push_back(c.campo);
    ComboCampo->SetItemIndex(0);
    ComboOperador = Cria<ComboBox>(this, "ComboOperador", pnTop, 162, 66, 90, 21);
    ComboOperador->Style = ComboStyle::DropDownList;
    // The first three are words that B_LocalizaClick turns into LIKE patterns. The others are
    // pasted into the SQL as they stand, so every item added after them must be a valid Oracle
    // comparison operator.
    ComboOperador->Items = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    // Position 3 is "=", which ComboCampoCloseUp also restores by number; inserting an item before
    // it would change both defaults.
    ComboOperador->SetItemIndex(3);
    Word_Search = Cria<Edit>(this, "Word_Search", pnTop, 256, 66, 200, 21);
    // Pointers to the members let one loop create the three lookup panels. Position i must mean
    // the same lookup in the panels, the buttons and the names, or a button would end up on
    // another field's panel.
    const std::pair<Panel**, Label**> paineis[] = {
        {&pnPesqCliente, &lbCliente}, {&pnPesqEquipeVendas, &lbEquipeVendas}, {&pnPesqRegiaoVenda, &lbRegiaoVenda}};
    Button** const botoes[] = {&btnPesqCliente, &btnPesqEquipeVendas, &btnPesqRegiaoVenda};
    const char* const nomes[][4] = {
        {"pnPesqCliente", "Pesquisar Cliente", "lbCliente", "btnPesqCliente"},
        {"pnPesqEquipeVendas", "Pesquisar Equipe de Vendas", "lbEquipeVendas", "btnPesqEquipeVendas"},
        {"pnPesqRegiaoVenda", "Pesquisar Região de Vendas", "lbRegiaoVenda", "btnPesqRegiaoVenda"}};
    // The three panels share the same place on the bar and start hidden; ComboCampoCloseUp shows
    // the one that belongs to the chosen field, so they do not overlap on screen.
    for (std::size_t i = 0; i < 3; ++i) {
        *paineis[i].first = Cria<Panel>(this, nomes[i][0], pnTop, 460, 62, 330, 28);
        (*paineis[i].first)->Visible = false;
        (*paineis[i].first)->Hint = nomes[i][1];
        *botoes[i] = Cria<Button>(this, nomes[i][3], *paineis[i].first, 2, 2, 24, 24, "...");
        (*botoes[i])->Hint = nomes[i][1];
        *paineis[i].second = Cria<Label>(this, nomes[i][2], *paineis[i].first, 30, 6, 296, 16);
    }
    // The SQL is built at the click, not here, because the name column depends on the company that
    // is current at that moment.
    btnPesqCliente->OnClick = [this](Component*) { PesquisaCodigo(SqlPesquisaCliente()); };
    // Lists just the teams that have the logged database user as a member; DISTINCT removes
    // repeats from several membership rows.
    btnPesqEquipeVendas->OnClick = [this](Component*) {
        PesquisaCodigo("SELECT DISTINCT EQP.CODIGO_EQUIPE_VENDA \"Código\", EQP.DESCRICAO \"Descrição\" "
                       "FROM TALVO_VEN.EQUIPE_VENDA EQP JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO EQP_U "
                       "ON EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA WHERE EQP_U.USERNAME = USER "
                       "ORDER BY EQP.DESCRICAO");
    };
    btnPesqRegiaoVenda->OnClick = [this](Component*) { PesquisaCodigo(SqlPesquisaRegiaoVenda()); };
    pnl_aguardando_liberacao_preco = Cria<Panel>(this, "pnl_aguardando_liberacao_preco", pnTop, 8, 92, 400, 22);
    cbAguardandoLiberacao = Cria<CheckBox>(this, "cbAguardandoLiberacao", pnl_aguardando_liberacao_preco, 2, 2, 380,
                                           17, "Somente Pedidos aguardando li&beração de preço");
    pnSituacoes = Cria<GroupBox>(this, "pnSituacoes", pnTop, 716, 4, 290, 110);
    cbSituacoes = Cria<CheckBox>(this, "cbSituacoes", pnSituacoes, 8, 14, 140, 17, " &Todas Situações ");
    cbSituacoes->SetChecked(true);
    // Lays the boxes out in two columns, filled row by row. For i = 5 the column is 1 and the row
    // is 2, so the box stands at left 8 + 140 = 148 and top 34 + 36 = 70.
    for (std::size_t i = 0; i < 8; ++i) {
        auto* caixa = Cria<CheckBox>(this, std::string("cbSituacao") + std::to_string(i + 1), pnSituacoes,
                                     8 + 140 * static_cast<int>(i % 2), 34 + 18 * static_cast<int>(i / 2), 136, 17,
                                     kRotuloSituacao[i]);
        caixa->SetChecked(true);
        caixa->Font.Color = kCorSituacao[i];
        // The array is indexed by the position in kSituacoes, not by drawing order. The filter and
        // the cell colours depend on this, and each name in kSituacaoDaCaixa must exist in
        // kSituacoes, since an unknown one would give an index past the end.
        cbSituacao[IndiceSituacao(kSituacaoDaCaixa[i])] = caixa;
        // The handler receives its own box by value, because the loop variable is gone by the time
        // of a click. It is attached after the initial tick, when the array is still partly
        // filled.
        caixa->OnClick = [this, caixa](Component*) { SituacaoClick(caixa); };
    }
    cbSituacoes->OnClick = [this](Component*) { SituacaoClick(cbSituacoes); };
    ComboCampo->OnSelect = [this](Component*) { ComboCampoCloseUp(); };
    ComboPeriodo->OnSelect = [this](Component*) { ComboPeriodoCloseUp(); };
    // Choosing a company moves Q_Empresa first, since both the search and the parameters depend on
    // its current row.
    ComboEmpresa->OnSelect = [this](Component*) {
        // The chosen company's row is the current one of its list, whose parameters are read.
        Q_Empresa.Locate("CODIGO_EMPRESA", ComboEmpresa->KeyValue());
        B_Localiza->Click();
        AbreParametros();
    };
    cbAguardandoLiberacao->OnClick = [this](Component*) { B_Localiza->Click(); };
    // Forces capitals while typing. If setting the text raises this event again, the second pass
    // finds the text already in capitals and does not set it once more.
    Word_Search->OnChange = [this](Component*) {
        const std::string maiusculas = platform::text::UpperCase(Word_Search->Text());
        if (maiusculas != Word_Search->Text())
            Word_Search->SetText(maiusculas);
        const std::string campo = ComboCampo->Text();
        // A search by order number or shipment ignores period and situation, so those filters are
        // disabled as soon as there is text and come back when it is cleared. B_LocalizaClick
        // applies the same rule when it builds the query.
        if (campo == "Número Pedido" || campo == "Romaneio")
            HabilitaFiltrosPeriodo(platform::text::Trim(Word_Search->Text()).empty());
    };
    // Refreshes the user's permissions before a team or region is typed; the region lookup on
    // leaving the field reads VISUALIZAR_PEDIDOS from them.
    Word_Search->OnEnter = [this](Component*) {
        if (ComboCampo->Text() == "Equipe de Venda" || ComboCampo->Text() == "Região de Venda")
            BuscaPermissaoUsuario();
    };
    Word_Search->OnExit = [this](Component*) { Word_SearchExit(); };
    Word_Search->OnKeyDown = [this](Component*, int& Key, ShiftState) { Word_SearchKeyDown(Key); };
}

// Builds the order grid, the item grid below it and the two button bars. Columns are later found
// by field name, so a field removed from the table below must also be removed from the code that
// looks it up.
void TF_DigitacaoPedido::CriaGrade()
{
    grd_Pedido = Cria<CxGrid>(this, "grd_Pedido", this, 0, 155, 1100, 330);
    grd_Pedido->Align = AlignMode::Client;
    view_Pedido = grd_Pedido->CreateView<CxGridDBBandedTableView>("view_Pedido");
    view_Pedido->SetDataSource(&DS_MainTable);
    view_Pedido->ShowFooter = true;
    // Posts a change as soon as it is made in the cell, so a print tick does not wait for the user
    // to leave the row.
    view_Pedido->ImmediatePost = true;
    cxGridBandTV = view_Pedido;
    // Bands are addressed by position: the first number in each row of the column table below is
    // an index into this list, and 9 is the hidden band added after the loop.
    const char* const bandas[] = {"",         "Pedido",       "Condições Comerciais", "Cliente", "Faturamento",
                                  "Criação",  "Alteração",    "Cancelamento",         "Imprime"};
    for (const char* banda : bandas)
        view_Pedido->AddBand(banda);
    // The key the ticks are applied by, in a band of its own that is never shown.
    view_Pedido->AddBand("").Visible = false;
    // Each field must be a column of the query assembled in CriaSQL. SEQUENCIAL_PEDIDO is included
    // although it is not shown, because AplicaSelecao reads the order keys from the view.
    const struct {
        int banda;
        const char* campo;
        const char* titulo;
        const char* formato;
        int largura;
    } colunas[] = {
        {0, "CODIGO_EMPRESA", "Emp.", "", 36},
        {0, "NUMERO_PEDIDO", "Nº Pedido", "", 70},
        {0, "SITUACAO_PED", "Situação", "", 90},
        {1, "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", "", 60},
        {1, "SEQUENCIAL_ROMANEIO", "Romaneio", "", 60},
        {1, "DATA_ENTREGA", "Data Entrega", "dd/mm/yyyy", 80},
        {1, "CODIGO_CLIENTE", "Cliente", "", 60},
        {1, "NOME_CLIENTE", "Nome", "", 180},
        {1, "PESO", "Peso Total", ",0.000", 80},
        {1, "TOTAL_DESCONTOS", "Desconto", ",0.00", 70},
        {1, "VALOR_TOTAL_GRID", "Valor Total", ",0.00", 90},
        {2, "CODIGO_REPRESENTANTE", "Agente Vendas", "", 60},
        {2, "NOME_FANTASIA_REPRESENTANTE", "Nome", "", 140},
        {2, "DESCRICAO_TABELA_PRECO", "Tabela de Preço", "", 120},
        {2, "DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", "", 120},
        {2, "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", "", 120},
        {3, "TIPO_PESSOA", "Tipo Pessoa", "", 70},
        {3, "CGC_CLIENTE", "CNPJ/CPF", "", 120},
        {3, "CLIENTE_CEP", "CEP", "", 70},
        {3, "CLIENTE_CIDADE", "Cidade", "", 100},
        {3, "CLIENTE_UF", "UF", "", 30},
        {3, "REGIAO_VENDA", "Região de Venda", "", 100},
        {4, "MODELO_NF", "Modelo", "", 50},
        {4, "ESPECIE", "Espécie", "", 50},
        {4, "NR_NF", "Nota Fiscal", "", 70},
        {4, "SERIE", "Série", "", 40},
        {4, "DATA_FATURAMENTO", "Data", "dd/mm/yyyy", 80},
        {4, "SITUACAO_NF", "Situação", "", 80},
        {5, "USUARIO_CRIACAO", "Usuário", "", 80},
        {5, "DATA_CRIACAO_TRATADA", "Data", "", 120},
        {6, "USUARIO_ALTERACAO", "Usuário", "", 80},
        {6, "DATA_ALTERACAO", "Data", "dd/mm/yyyy", 80},
        {7, "USUARIO_CANCELAMENTO", "Usuário", "", 80},
        {7, "DATA_CANCELAMENTO", "Data", "dd/mm/yyyy", 80},
        {8, "SELECIONA", "Imprime", "", 50},
        {9, "SEQUENCIAL_PEDIDO", "", "", 60},
    };
    // The counter runs across all bands instead of restarting, so the first column of the band
    // "Pedido" gets position 3. What matters inside a band is that the positions grow.
    int posicao = 0;
    for (const auto& c : colunas) {
        auto* coluna = view_Pedido->CreateColumn(std::string("view_Pedido") + c.campo, c.campo, c.titulo, c.largura);
        coluna->BandIndex = c.banda;
        coluna->ColIndex = posicao++;
        coluna->Properties.DisplayFormat = c.formato;
        // Columns are read only by default; the print tick is the single one opened for editing
        // below.
        coluna->Editing = false;
    }
    auto* imprime = view_Pedido->GetColumnByFieldName("SELECIONA");
    imprime->Editing = true;
    imprime->Properties.Kind = EditKind::CheckBox;
    // The tick is stored as 1 or 0 in the SELECIONA column, which the query delivers as the
    // constant 0, so every search starts with nothing ticked.
    imprime->Properties.ValueChecked = "1";
    imprime->Properties.ValueUnchecked = "0";
    // Marks the coming post as a tick and not an edit of the order. It runs after BeforeEdit has
    // cleared the mark.
    imprime->Properties.OnChange = [this](CellEditor&) { vSelecao = true; };
    // One order a row (QTD_PEDIDOS): the count of the rows, under "Nº Pedido".
    SummaryItem pedidos(view_Pedido->GetColumnByFieldName("NUMERO_PEDIDO"), SummaryKind::Count);
    // Shows a count such as "12 Pedidos" and leaves the footer blank for null or zero.
    pedidos.OnGetText = [](const SummaryItem&, const Variant& Valor, std::string& Texto) {
        const std::string numero = Valor.IsNull() ? "0" : platform::text::FormatFloat("0", Valor.AsFloat());
        Texto = numero == "0" ? "" : numero + " Pedidos";
    };
    // A footer item of no column with its fixed text.
    SummaryItem quantidade(nullptr, SummaryKind::Count);
    quantidade.OnGetText = [](const SummaryItem&, const Variant&, std::string& Texto) { Texto = "Quantidade->"; };
    view_Pedido->FooterSummaryItems = {
        SummaryItem(view_Pedido->GetColumnByFieldName("PESO"), SummaryKind::Sum, ",0.000"),
        SummaryItem(view_Pedido->GetColumnByFieldName("TOTAL_DESCONTOS"), SummaryKind::Sum, ",0.00"),
        SummaryItem(view_Pedido->GetColumnByFieldName("VALOR_TOTAL_GRID"), SummaryKind::Sum, ",0.00"),
        pedidos,
        quantidade,
    };
    // Chooses the colours of each cell. A selected row gets fixed colours and stops there, so the
    // situation colour does not reduce its contrast.
    view_Pedido->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                           bool&) {
        if (AViewInfo.Selected) {
            ACanvas.TextColor = clWhite;
            ACanvas.Color = 0x6A240A;
            return;
        }
        const auto* campo = view_Pedido->GetColumnByFieldName("SITUACAO_PED");
        // Reads the situation from the record being drawn, not from the dataset, whose current row
        // is usually another one.
        const std::size_t i = IndiceSituacao(AViewInfo.GridRecord.Texts[static_cast<std::size_t>(campo->Index())]);
        // Takes the colour from the check box itself, so box and rows of a situation match without
        // a second table. The bound check skips rows with an unknown situation.
        if (i < cbSituacao.size())
            ACanvas.TextColor = cbSituacao[i]->Font.Color;
    };
    // The double click respects the state of the button, so an order that came from a contract
    // cannot be opened this way either.
    view_Pedido->OnDblClick = [this](Component*) {
        if (B_Altera->Enabled)
            B_Altera->Click();
    };
    // Recomputes the buttons on a click even when the row does not change and the dataset
    // therefore does not scroll.
    view_Pedido->OnCellClick = [this](CxGridDBTableView&, CxGridDBColumn&) { view_PedidoFocusedRecordChanged(); };

    grd_ItemPedido = Cria<CxGrid>(this, "grd_ItemPedido", this, 0, 485, 1100, 110);
    grd_ItemPedido->Align = AlignMode::Bottom;
    view_ItemPedido = grd_ItemPedido->CreateView("view_ItemPedido");
    view_ItemPedido->SetDataSource(&DS_ItemPedido);
    view_ItemPedido->Editing = false;
    view_ItemPedido->ShowFooter = true;
    const struct {
        const char* campo;
        const char* titulo;
        const char* formato;
    } itens[] = {
        {"CODIGO_PRODUTO", "Produto", ""},          {"NOME", "Descrição", ""},
        {"QUANTIDADE", "Quantidade", ",0.000"},     {"PESO_LIQUIDO", "Peso", ",0.000"},
        {"TIPO_UNIDADE", "Und.", ""},               {"VALOR_UNITARIO", "Unitário", ",0.00"},
        {"VALOR_TOTAL", "Total", ",0.00"},          {"QUANTIDADE_ORIGINAL", "Qtde Original", ",0.000"},
    };
    for (const auto& c : itens)
        view_ItemPedido->CreateColumn(std::string("view_ItemPedido") + c.campo, c.campo, c.titulo, 100)
            ->Properties.DisplayFormat = c.formato;
    // The footer columns are looked up by name, so this loop has to run after the columns were
    // created.
    for (const char* soma : {"VALOR_TOTAL", "QUANTIDADE", "PESO_LIQUIDO", "QUANTIDADE_ORIGINAL"})
        view_ItemPedido->FooterSummaryItems.emplace_back(view_ItemPedido->GetColumnByFieldName(soma), SummaryKind::Sum);

    pnlBottom = Cria<Panel>(this, "pnlBottom", this, 0, 595, 1100, 34);
    pnlBottom->Align = AlignMode::Bottom;
    btnSelecionarTodos = Cria<Button>(this, "btnSelecionarTodos", pnlBottom, 8, 4, 120, 25, "Selecionar Todos");
    btnDesmarcarTodos = Cria<Button>(this, "btnDesmarcarTodos", pnlBottom, 132, 4, 120, 25, "Desmarcar Todos");
    btnInverterSelecao = Cria<Button>(this, "btnInverterSelecao", pnlBottom, 256, 4, 120, 25, "Inverter Seleção");
    // 1 ticks every listed order and 0 clears them; the inverting button uses a negative value
    // through InverteSelecao.
    btnSelecionarTodos->OnClick = [this](Component*) { AplicaSelecao(1); };
    btnDesmarcarTodos->OnClick = [this](Component*) { AplicaSelecao(0); };
    btnInverterSelecao->OnClick = [this](Component*) { InverteSelecao(); };
    btnExportarExcel = Cria<Button>(this, "btnExportarExcel", pnlBottom, 380, 4, 120, 25, "Exportar para Excel");
    btnExpandirItens = Cria<Button>(this, "btnExpandirItens", pnlBottom, 504, 4, 120, 25, "Expandir Ítens");
    btnRetrairItens = Cria<Button>(this, "btnRetrairItens", pnlBottom, 628, 4, 120, 25, "Retrair Ítens");
    // Exports just when there are rows; an inactive table is tested first because IsEmpty needs an
    // open one.
    btnExportarExcel->OnClick = [this](Component*) {
        if (MainTable.Active() && !MainTable.IsEmpty())
            U_TALVO::ExportaGridExcel(*view_Pedido);
    };
    btnExpandirItens->OnClick = [this](Component*) { ExpandeItens(true); };
    btnRetrairItens->OnClick = [this](Component*) { ExpandeItens(false); };
    Panel1 = Cria<Panel>(this, "Panel1", this, 0, 629, 1100, 34);
    Panel1->Align = AlignMode::Bottom;
    B_Carregamento = Cria<Button>(this, "B_Carregamento", Panel1, 8, 4, 120, 25, "&Gerar Romaneio");
    B_Carregamento->Hint = "Gerar Romaneio";
    B_Cancela = Cria<Button>(this, "B_Cancela", Panel1, 132, 4, 100, 25, "&Cancela");
    B_Cancela->Hint = "Cancelar Pedido";
    B_MoverPedido = Cria<Button>(this, "B_MoverPedido", Panel1, 236, 4, 120, 25, "&Mover");
    B_MoverPedido->Hint = "Mover o pedido para outra Empresa";
    // Called last, when the buttons of both bars already exist.
    LigaOperacoes();
}

namespace {

// The columns of one half of the header query: the order as stored, its lookups and the
// figures of its items.
const char* const kColunasPedido[] = {
    "SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.SEQUENCIAL_ROMANEIO, PEDIDO.CODIGO_EMPRESA, ",
    "       PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, ",
    "       PEDIDO.CODIGO_CLIENTE, PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, ",
    "       PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.SEQUENCIAL_COTA, PEDIDO.SEQUENCIAL_TRANSPORTADORA, ",
    "       PEDIDO.SEQUENCIAL_REDESPACHO, PEDIDO.SEQUENCIAL_MOTIVO_CANCELAMENTO, PEDIDO.NUMERO_PEDIDO, ",
    "       PEDIDO.DATA_EMISSAO, PEDIDO.COMISSAO, PEDIDO.DATA_CHEGADA, PEDIDO.TIPO_FRETE, ",
    "       PEDIDO.DESCONTO_PROMOCIONAL, PEDIDO.DESCONTO_CONCEDIDO, PEDIDO.DESCONTO_ESPECIAL, ",
    "       PEDIDO.DESCONTO_DUPLICATA, PEDIDO.OBSERVACAO, PEDIDO.OBSERVACAO_NOTA, PEDIDO.PEDIDO_CLIENTE, ",
    "       PEDIDO.VALOR, PEDIDO.SITUACAO, PEDIDO.DATA_APROVACAO, PEDIDO.DATA_ALTERACAO, ",
    "       PEDIDO.DATA_CANCELAMENTO, PEDIDO.USUARIO_CANCELAMENTO, PEDIDO.PREFERENCIA_FATURAMENTO, ",
    "       PEDIDO.DATA_FATURAMENTO, PEDIDO.MERCADO, PEDIDO.PERCENTUAL_FATURAMENTO, ",
    "       PEDIDO.PERCENTUAL_RECEBIMENTO, PEDIDO.VALOR_FRETE, PEDIDO.CODIGO_NATUREZA_OPERACAO, ",
    "       PEDIDO.CODIGO_NATUREZA_REMESSA, PEDIDO.SEQUENCIAL_FATURA, PEDIDO.USUARIO_DIGITACAO, ",
    "       PEDIDO.IMPRESSO, PEDIDO.FORMA_PEDIDO, PEDIDO.HORA_CHEGADA, PEDIDO.DATA_AGENDAMENTO, ",
    "       PEDIDO.USUARIO_AGENDAMENTO, PEDIDO.MOTIVO_AGENDAMENTO, PEDIDO.ID_ESPECIE_COBRANCA, ",
    "       PEDIDO.CODIGO_ERRO, PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.HORA_INICIAL, PEDIDO.HORA_FINAL, ",
    "       PEDIDO.REIMPRIMIR_NOTA, PEDIDO.SEQUENCIAL_REGIAO_VENDA, PEDIDO.SEQUENCIAL_PEDIDO_ORIGEM, ",
    "       PEDIDO.DATA_IMPRESSAO_NOTA, PEDIDO.MOTIVO_PENDENCIA, PEDIDO.USUARIO_APROVACAO, ",
    "       PEDIDO.SEQUENCIAL_PEDIDO_PRINCIPAL, PEDIDO.ID_MOVIMENTO_CHEQUE, PEDIDO.FORMATO_TROCA, ",
    "       PEDIDO.DATA_ENTREGA, PEDIDO.ID_CHEQUE_TROCA, PEDIDO.DATA_VENCIMENTO, PEDIDO.ID_SAFRA_CULTURA, ",
    "       PEDIDO.ID_TIPO_FATURAMENTO, PEDIDO.USUARIO_CRIACAO, PEDIDO.ID_PROPRIEDADE_RURAL, ",
    "       PEDIDO.QUANTIDADE_ITENS, PEDIDO.ENTREGA_IMEDIATA, PEDIDO.VALOR_NEGOCIADO, ",
    "       PEDIDO.CODIGO_EMPRESA_TRANSFERENCIA, PEDIDO.PERCENTUAL_FRETE, PEDIDO.MARGEM_PEDIDO, ",
    "       PEDIDO.USUARIO_ALTERACAO, PEDIDO.ID_CONTRATO, PEDIDO.EXPEDIDO, PEDIDO.BK_USUARIO_APROVACAO, ",
    "       PEDIDO.BK_USUARIO_CANCELAMENTO, PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, PEDIDO.ID_SECAO_COMERCIAL, ",
    "       PEDIDO.ABATIMENTO_TITULO, PEDIDO.PEDIDO_PLATAFORMA, PEDIDO.DESPESA_ADICIONAL, ",
    "       PEDIDO.ID_EQUIPE_VENDA, PEDIDO.ABATIMENTO_TITULO_DEVOLUCAO, PEDIDO.NUMERO_PEDIDO_AFV, ",
    "       PEDIDO.SEQUENCIAL_ROMANEIO_ANTERIOR, PEDIDO.CAIXA_POSTAL, PEDIDO.ACEITA_PEDIDO_PARCIAL, ",
    "       PEDIDO.VALOR_SEGURO, PEDIDO.SITUACAO_SINTEGRA, PEDIDO.SEQUENCIAL_PORTO, ",
    "       PEDIDO.USUARIO_INCLUSAO_ROMANEIO, PEDIDO.DATA_INCLUSAO_ROMANEIO, ",
    "       PEDIDO.SEQUENCIAL_ROMANEIO_ANTECIPADO, PEDIDO.CODIGO_CLIENTE_REMESSA, PEDIDO.ORIGEM, ",
    "       PEDIDO.DESTACA_FRETE_SEGURO_NOTA_EXP, PEDIDO.SITUACAO_SEFAZ_EXPEDICAO, ",
    "       PEDIDO.SITUACAO_SEFAZ_FATURAMENTO, PEDIDO.CONDICAO_DESCONTO_VALOR, ",
    "       PEDIDO.CONDICAO_DESCONTO_ACRESCER, PEDIDO.DATA_EMBARQUE, PEDIDO.NOTA_DEVOLUCAO, ",
    "       PEDIDO.CODIGO_INDICE, PEDIDO.CODIGO_EMPRESA_DESTINO, PEDIDO.DATA_DESTINO, ",
    "       PEDIDO.USUARIO_DESTINO, PEDIDO.OBS_CONT, PEDIDO.SERIE_RESERVADO_NOTA, ",
    "       PEDIDO.NUMERO_RESERVADO_NOTA, PEDIDO.DATA_CRIACAO, PEDIDO.QUANTIDADE_PREVISTA, ",
    "       NVL(PEDIDO.FECHADO, 0) FECHADO, PEDIDO.CARTAO_SITUACAO, PEDIDO.DISTRIBUICAO_REDE, ",
    "       PEDIDO.CODIGO_MODALIDADE_FRETE, PEDIDO.COBRAR_FRETE_VENDA, NVL(PEDIDO.REENTREGA, 0) REENTREGA, ",
    "       PEDIDO.SITUACAO_SEFAZ_REMESSA, PEDIDO.CODIGO_EMPRESA_MOVIDO, PEDIDO.SITUACAO_MOVIDO, ",
    "       EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, RV.NOME REGIAO_VENDA, ",
    "       ENT_CLI.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, ENT_CLI.CPF_CNPJ CGC_CLIENTE, ",
    "       ENT_CLI.FANTASIA NOME_FANTASIA_CLIENTE, ENT_CLI.NOME RAZAO_SOCIAL_CLIENTE, ENT_CLI.CEP CLIENTE_CEP, ",
    "       ENT_CLI.CIDADE CLIENTE_CIDADE, ENT_CLI.UF CLIENTE_UF, ",
    "       SUBSTR(TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(PEDIDO.CODIGO_CLIENTE, :CODIGO_EMPRESA), 1, 60) NOME_CLIENTE, ",
    "       CLI.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, ",
    "       (SELECT MIN(TC.SEQUENCIAL_TABELA_PRECO) FROM TALVO_VEN.TABELA_PRECO TC ",
    "         WHERE TC.CODIGO_TABELA = CLI.ID_ARQUIVO_FATURAMENTO) TABELA_CLIENTE, ",
    "       CLI.CGC_MATRIZ, CLI.UF, CLI.ENDERECO || ' - ' || CLI.NUMERO || ' - ' || CLI.BAIRRO ENDERECO_CLIENTE, ",
    "       TP.NUMERO_TABELA, TP.TIPO_PRECO, TP.TIPO_QTDE_NEGOCIADA, TP.VARIACAO_UNIDADE_VENDIDA, ",
    "       TP.DESCRICAO || DECODE(CFG.CODIGO_PAIS_EMPRESA, 5860, ' - ' || IND.DESCRICAO, '') DESCRICAO_TABELA_PRECO, ",
    "       IND.CIFRA, CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, ",
    "       ENT_REP.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ENT_REP.NOME RAZAO_SOCIAL_REPRESENTANTE, ",
    "       ENT_REP.FANTASIA NOME_FANTASIA_REPRESENTANTE, ENT_REP.CPF_CNPJ CGC_CPF_REPRESENTANTE, ",
    "       ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, ESP.TIPO TIPO_ESPECIE_COBRANCA, ESP.VALIDA_MINIMO_PARCELAS, ",
    "       ESP.VALOR_MINIMO_PARCELA, CAT.DESCRICAO DESCRICAO_CATEGORIA, CAT.TOLERANCIA, CAT.UTILIZA_COTA_ESTOQUE, ",
    "       CAT.BLOQUEIO_POR_LIMITE, CAT.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO, ",
    "       NVL(CAT.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA, ",
    "       CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO DESCRICAO_CATEGORIA_GRID, ",
    "       DECODE(CFG.CALCULO_FATURAMENTO, 'METODO_M', CAT.INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) INFORMAR_QTDE_AUX_MOV_ESTOQUE, ",
    "       EQV.CODIGO_EQUIPE_VENDA, EQV.DESCRICAO DESCRICAO_EQUIPE_VENDA, SCM.DESCRICAO DESCRICAO_SECAO_COMERCIAL, ",
    "       PO.DESCRICAO DESCRICAO_PORTO, CLR.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA, ",
    "       ROMANEIO.NUMERO_LACRE, ROMANEIO.EXPEDIDO ROM_EXPEDIDO, EST.CODIGO_REGIAO_UF, ",
    "       RV.SEQUENCIAL_SETOR_VENDA, FUN.PERMITE_LIBERAR_PRECO_VENDA, ",
    "       NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO, PAR.BLOQUEIA_FORMA_EXPEDICAO, ",
    "       PAR.MODELO_IMPRESSAO_PEDIDO, NS.NOTA_SAIDA NR_NF, NS.ESPECIE, NS.SERIE, ",
    "       NE.NUMERO_NOTA NRO_NOTA_DEV, 'Nota: ' || NE.NUMERO_NOTA || ' Série: ' || NE.SERIE DESC_ENTRADA_DEV, ",
    "       NVL(PEDIDO.DESCONTO_PROMOCIONAL, 0) + NVL(PEDIDO.DESCONTO_CONCEDIDO, 0) + ",
    "       NVL(PEDIDO.DESCONTO_ESPECIAL, 0) + NVL(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS, ",
    "       NVL(IT.VALOR_TOTAL, 0) VALOR_TOTAL, NVL(IT.PESO, 0) PESO, ",
    "       NVL(PEDIDO.QUANTIDADE_PREVISTA, 0) - NVL(IT.FATOR_ITENS, 0) RESTANTE_MIX_PRODUTO, ",
    "       NVL((SELECT MAX(ECR.PEDIDO_MINIMO) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES ECR ",
    "             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE ",
    "               AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO, ",
    "       NVL(IT.QUANTIA_ITENS, 0) QUANTIA_ITENS, NVL(IT.COUNT_EXPEDIDO, 0) COUNT_EXPEDIDO, ",
    "       NVL(IT.QUANTIDADE_PESO, 0) QUANTIDADE_PESO, NVL(IT.QUANTIDADE_EXPEDIDO, 0) QUANTIDADE_EXPEDIDO, ",
    "       NVL(IT.MODO_EMBARQUE, 0) MODO_EMBARQUE, ",
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA, ",
    "       CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO D ",
    "                 WHERE D.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA, ",
    "       CASE WHEN NVL(BPR.ID_BOLETIM_OCORRENCIA_DEV, 0) <> 0 THEN 1 ELSE 0 END PEDIDO_REFATURADO, ",
    "       (SELECT COUNT(*) FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE ECC ",
    "         WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE, ",
    "       CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1 AND NVL(FUN.PERMITE_LIBERAR_PRECO_VENDA, 0) <> 0 ",
    "            THEN NVL(TALVO_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(PEDIDO.SEQUENCIAL_PEDIDO, ",
    "                 PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA, PEDIDO.CODIGO_CLIENTE, ",
    "                 PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO, PEDIDO.SEQUENCIAL_REGIAO_VENDA, ",
    "                 PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL, ",
    "                 PEDIDO.QUANTIDADE_PREVISTA), 0) ELSE 0 END QTDE_AGUARDANDO_LIBERACAO, ",
    "       CASE WHEN TP.VARIACAO_UNIDADE_VENDIDA = 0 OR (TP.VARIACAO_UNIDADE_VENDIDA = 1 AND ",
    "                 NVL(TP.TIPO_QTDE_NEGOCIADA, ' ') <> 'P') THEN 0 ",
    "            WHEN TP.TIPO_QTDE_NEGOCIADA = 'P' AND TP.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1 END PEDIDO_MIX, ",
    "       TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') CRIACAO, ",
    "       TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') DATA_CRIACAO_TRATADA, ",
    "       DECODE(CLI.TIPO_PESSOA, 'F', 'Física', 'Jurídica') TIPO_PESSOA, ",
    "       CASE WHEN NS.ID_NOTA_FISCAL IS NULL THEN NULL WHEN NS.SITUACAO = 'G' THEN 'Gerada' ",
    "            WHEN NS.SITUACAO = 'I' THEN 'Autorizada' WHEN NS.SITUACAO = 'C' THEN 'Cancelada' ",
    "            WHEN NS.SITUACAO = 'R' THEN 'Denegada' ELSE 'Divergente' END SITUACAO_NF, ",
    "       MD.CODIGO MODELO_NF, ",
    "       DECODE(PEDIDO.CARTAO_SITUACAO, 'P', 'Aguardando Aprovação Financeira', 'A', 'Financeiro Aprovado', ",
    "              'R', 'Financeiro Reprovado', 'C', 'Aprovação Cancelado') DESCRICAO_CARTAO_SITUACAO, ",
    "       CASE WHEN ESP.VALIDA_MINIMO_PARCELAS = 1 ",
    "            THEN TRIM(TO_CHAR(ESP.VALOR_MINIMO_PARCELA, '999G999G990D00')) ",
    "            ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA ",
    "  FROM TALVO_VEN.PEDIDO PEDIDO ",
    "  JOIN TALVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA ",
    "  JOIN TALVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE ",
    "  JOIN TALVO_VEN.ENTIDADE ENT_REP ON ENT_REP.ID_ENTIDADE = REP.ID_ENTIDADE ",
    "  JOIN TALVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO ",
    "  JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO ",
    "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
    "  JOIN TALVO_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA ",
    "  JOIN TALVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA ",
    "  JOIN TALVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE ",
    "  JOIN TALVO_VEN.ENTIDADE ENT_CLI ON ENT_CLI.ID_ENTIDADE = CLI.ID_ENTIDADE ",
    "  JOIN TALVO_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CLI.SEQUENCIAL_SITUACAO_CLIENTE ",
    "  JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1 ",
    "  JOIN TALVO_RH.FUNCIONARIO FUN ON FUN.USERNAME = USER ",
    "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO ",
    "  LEFT JOIN TALVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO ",
    "  LEFT JOIN TALVO_VEN.PORTO PO ON PO.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO ",
    "  LEFT JOIN TALVO_VEN.SECAO_COMERCIAL SCM ON SCM.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL ",
    "  LEFT JOIN TALVO_FIN.CLIENTE CLR ON CLR.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA ",
    "  LEFT JOIN TALVO_VEN.BOLETIM_PEDIDO_REFATURADO BPR ON BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO ",
    "  LEFT JOIN TALVO_FIN.INDICE IND ON IND.CODIGO_INDICE = TP.CODIGO_INDICE ",
    "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO ",
    "  LEFT JOIN TALVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA ",
    "  LEFT JOIN TALVO_MAT.ESTADO EST ON EST.UF = CLI.UF ",
    "  LEFT JOIN TALVO_FIN.SETOR_VENDA SV ON SV.SEQUENCIAL_SETOR_VENDA = RV.SEQUENCIAL_SETOR_VENDA ",
    "  LEFT JOIN TALVO_VEN.EQUIPE_VENDA EQV ON EQV.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA ",
    "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL ",
    "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MD ",
    "         ON MD.ID_MODELO_DOCUMENTO_EFD = NVL(NF.ID_MODELO_DOCUMENTO_EFD, CAT.ID_MODELO_DOCUMENTO_EFD) ",
    "  LEFT JOIN (SELECT I.SEQUENCIAL_PEDIDO, COUNT(*) QUANTIA_ITENS, SUM(DECODE(I.EXPEDIDO, 1, 1, 0)) COUNT_EXPEDIDO, ",
    "                    SUM(NVL(I.QUANTIDADE_PESO, 0)) QUANTIDADE_PESO, ",
    "                    SUM(NVL(I.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE_EXPEDIDO, ",
    "                    SUM(DECODE(I.MODO_EMBARQUE, 'B', 1, 0)) MODO_EMBARQUE, ",
    "                    SUM(TALVO_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, ",
    "                        I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, ",
    "                        I.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, ",
    "                        CF.CODIGO_PAIS_EMPRESA, TPI.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA1, 2)) VALOR_TOTAL, ",
    "                    SUM(CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO ",
    "                             WHEN I.TIPO_UNIDADE_MEDIDA = 'U' ",
    "                             THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) ",
    "                             ELSE I.QUANTIDADE END) PESO, ",
    "                    SUM(TALVO_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(PEDIDO.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO, ",
    "                        CASE WHEN I.EXPEDIDO = 1 THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, ",
    "                                                             I.QUANTIDADE_EXPEDIDO) ",
    "                             WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ",
    "                             ELSE I.QUANTIDADE / DECODE(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0, ",
    "                                  PR.PESO_LIQUIDO, NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)) END)) FATOR_ITENS ",
    "               FROM TALVO_VEN.ITEM_PEDIDO I ",
    "               JOIN TALVO_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
    "               LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
    "               LEFT JOIN TALVO_VEN.TABELA_PRECO TPI ON TPI.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO ",
    "               JOIN TALVO.CONFIG_TALVO CF ON 1 = 1 ",
    "              WHERE PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
    // The period and order markers filter the items' totals too: only the listed orders' items are summed.
    "/*FILTRO_DATA*/",
    "/*FILTRO_PEDIDO*/",
    "              GROUP BY I.SEQUENCIAL_PEDIDO) IT ON IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO ",
};

// Each half ends with the conditions common to both and the three markers of the order.
const char* const kFimMetade[] = {
    "   AND PEDIDO.SEQUENCIAL_PEDIDO > 0 ",
    "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
    "   AND (:CONSULTA = 1 OR NOT EXISTS (SELECT 1 FROM TALVO_VEN.CONTAINER CT ",
    "                                      WHERE CT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)) ",
    "/*FILTRO_DATA*/",
    "/*FILTRO_PEDIDO*/",
    "/*FILTRO_ROMANEIO*/",
};

}

void TF_DigitacaoPedido::CriaSQL()
{
    auto& sql = MainTable.SQL();
    sql.Add("SELECT /*PRG# 0263*/ * FROM ( ");
    // SELECIONA is a constant column that gives the grid something to tick. The SUM and COUNT with
    // an empty OVER repeat the totals of the list on every row, calculated before the outer
    // filters are applied.
    sql.Add("SELECT 0 SELECIONA, Y.*, SUM(Y.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL, SUM(Y.PESO) OVER () TOTAL_PESO, ");
    sql.Add("       COUNT(*) OVER () TOTAL_PEDIDO, 1 QTD_PEDIDOS, Y.VALOR_TOTAL VALOR_TOTAL_GRID, ");
    // The period parameters are also selected as columns, so they exist in the statement even when
    // the date filter is not inserted, and must be bound in every search.
    sql.Add("       :DATA DATA, :DATA_FINAL DATA_FINAL, :REGIAO_VENDA RE, :CODIGO_EQUIPE_VENDA EV ");
    sql.Add("  FROM (SELECT X.*, ");
    // The first true branch decides, so the order of the WHEN lines is part of the rule. A closed
    // order in situation E with items and enough value is "Pendente" even if its SINTEGRA letter
    // is N, because that branch comes before "Incompleto". An approved order with 3 items and all
    // 3 dispatched is "Expedido"; with some quantity dispatched but not every item it is "Em
    // Expedição". These texts must match kSituacoes.
    for (const char* linha : {
             "       CASE WHEN X.FECHADO = 1 AND X.SITUACAO = 'E' AND X.QUANTIA_ITENS > 0 ",
             "             AND (X.PEDIDO_MIX = 0 OR (X.PEDIDO_MIX = 1 AND X.FECHADO = 1)) ",
             "             AND (X.VALOR_TOTAL >= X.PEDIDO_MINIMO OR X.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente' ",
             "            WHEN X.SITUACAO NOT IN ('C', 'F', 'R') ",
             "             AND (X.FECHADO = 0 OR X.QUANTIA_ITENS = 0 OR X.SITUACAO_SINTEGRA = 'N' ",
             "                  OR (X.ESPCOB_CLIENTE <> 1 AND X.VALOR_TOTAL < X.PEDIDO_MINIMO ",
             "                      AND X.CORTE_AUTOMATICO_PEDIDO = 0)) THEN 'Incompleto' ",
             "            WHEN X.SITUACAO = 'A' AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO THEN 'Expedido' ",
             "            WHEN X.SITUACAO = 'A' AND (X.QUANTIDADE_EXPEDIDO <> 0 OR X.QUANTIDADE_PESO <> 0) ",
             "            THEN 'Em Expedição' ",
             "            WHEN X.SITUACAO = 'A' THEN 'Aprovado' ",
             "            WHEN X.SITUACAO = 'C' THEN 'Cancelado' ",
             "            WHEN X.SITUACAO = 'F' THEN 'Faturado' ",
             "            WHEN X.SITUACAO = 'R' THEN 'Reprovado' END SITUACAO_PED, ",
             "       CASE WHEN X.SITUACAO = 'C' THEN 'CA' ",
             "            WHEN X.QUANTIA_ITENS > 0 AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'C' ",
             "            ELSE 'E' END SITUACAO_PEDIDO, ",
             "       CASE WHEN X.SITUACAO = 'C' THEN 'CANCELADO' ",
             "            WHEN X.NOTA_SAIDA > 0 OR X.V_PEDIDO_PLATAFORMA = 1 ",
             "                 OR (X.DESCONTO_ESPECIAL = 100 AND X.SITUACAO = 'F') THEN 'FATURADO' ",
             "            WHEN X.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO' ",
             "            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO, ",
             "       DECODE(X.SITUACAO_SINTEGRA, 'N', 'Não foi possível consultar...', 'H', 'HABILITADO', ",
             "              'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO') ",
             "              DESCRICAO_SITUACAO_SINTEGRA, ",
             "       DECODE(X.SITUACAO_SEFAZ_REMESSA, 'N', 'Não foi possível consultar...', 'H', 'HABILITADO', ",
             "              'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO') ",
             "              DESCR_SITUACAO_SEFAZ_REMESSA ",
             "  FROM ( ",
         })
        sql.Add(linha);
    // Both halves of the union take their columns from the same array, which keeps their number,
    // order and types equal, as UNION ALL demands.
    for (const char* linha : kColunasPedido)
        sql.Add(linha);
    // The first half covers orders without a sales team. The user sees them through two
    // independent permissions, both of which must pass: all regions or just the user's own, and
    // all orders or just those typed by the user or belonging to the user's representative.
    for (const char* linha : {
             " WHERE PEDIDO.ID_EQUIPE_VENDA IS NULL ",
             "   AND (FUN.VISUALIZAR_PEDIDOS = 1 ",
             "        OR (FUN.VISUALIZAR_PEDIDOS = 0 ",
             "            AND EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER ",
             "                           AND RU.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA))) ",
             "   AND (FUN.VISUALIZA_PEDIDOS_USUARIO = 0 ",
             "        OR (FUN.VISUALIZA_PEDIDOS_USUARIO = 1 ",
             "            AND (PEDIDO.USUARIO_DIGITACAO = USER OR REP.ID_ENTIDADE = FUN.ID_ENTIDADE))) ",
         })
        sql.Add(linha);
    // These lines start with AND, so they must come after the WHERE of the half. They carry the
    // company, the container condition and the markers for period, order and shipment.
    for (const char* linha : kFimMetade)
        sql.Add(linha);
    // UNION ALL is enough because the halves cannot overlap: one takes orders whose team is null
    // and the other those whose team is not. A plain UNION would add a sort and comparison of
    // every column.
    sql.Add(" UNION ALL ");
    for (const char* linha : kColunasPedido)
        sql.Add(linha);
    // The second half covers orders with a sales team. Membership of the team decides here, and a
    // member without the right to see the team's orders gets just the ones he typed himself.
    for (const char* linha : {
             " WHERE PEDIDO.ID_EQUIPE_VENDA IS NOT NULL ",
             "   AND EXISTS (SELECT 1 FROM TALVO_VEN.EQUIPE_VENDA_USUARIO EU ",
             "                WHERE EU.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA AND EU.USERNAME = USER ",
             "                  AND (NVL(EU.VISUALIZA_PEDIDO_EQUIPE, 0) = 1 OR PEDIDO.USUARIO_DIGITACAO = USER)) ",
         })
        sql.Add(linha);
    for (const char* linha : kFimMetade)
        sql.Add(linha);
    sql.Add("       ) X) Y) Z ");
    // With the parameter at 0 every row passes. With 1, just orders with items waiting for a price
    // release remain; the costly function that counts them is called inside the halves only in
    // that case.
    sql.Add(" WHERE ((:SOMENTE_AGUARDANDO_LIBERACAO = 1) AND (QTDE_AGUARDANDO_LIBERACAO > 0) OR  "
            "(:SOMENTE_AGUARDANDO_LIBERACAO = 0))");
    // Replaced by conditions on customer, category, team or region. It stands outside the nested
    // queries, so it can use computed names such as CGC_CLIENTE without a table alias.
    sql.Add("/*FILTRO*/");
    sql.Add("/*FILTRO_SITUACAO*/");
    sql.Add(" ORDER BY NUMERO_PEDIDO DESC ");

    // Writes the editable columns of the order. Number, company, SITUACAO and FECHADO are not in
    // the list, so an edit posted through this table does not change them. The OLD_ prefix finds
    // the row by the key it had when it was read.
    UPD_MainTable.ModifySQL.SetStrings({
        "UPDATE TALVO_VEN.PEDIDO SET ",
        "  DATA_EMISSAO = :DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, ",
        "  CODIGO_CLIENTE = :CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, ",
        "  SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, ",
        "  COMISSAO = NVL(:COMISSAO, 0), DATA_CHEGADA = :DATA_CHEGADA, SEQUENCIAL_COTA = :SEQUENCIAL_COTA, ",
        "  SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO, DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), ",
        "  DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0), ",
        "  DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'), ",
        "  PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO, MERCADO = NVL(:MERCADO, 'I'), VALOR_FRETE = :VALOR_FRETE, ",
        "  CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO, CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA, ",
        "  USUARIO_DIGITACAO = :USUARIO_DIGITACAO, FORMA_PEDIDO = :FORMA_PEDIDO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA, ",
        "  SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO = :DATA_CANCELAMENTO, ",
        "  DATA_ENTREGA = :DATA_ENTREGA, TIPO_FRETE = :TIPO_FRETE, SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA, ",
        "  ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL, ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO, ",
        "  PEDIDO_PLATAFORMA = NVL(:PEDIDO_PLATAFORMA, 0), ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA, ",
        "  SITUACAO_SINTEGRA = :SITUACAO_SINTEGRA, SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO, ",
        "  CODIGO_CLIENTE_REMESSA = :CODIGO_CLIENTE_REMESSA, CONDICAO_DESCONTO_VALOR = :CONDICAO_DESCONTO_VALOR, ",
        "  CONDICAO_DESCONTO_ACRESCER = :CONDICAO_DESCONTO_ACRESCER, DATA_EMBARQUE = :DATA_EMBARQUE, ",
        "  SERIE_RESERVADO_NOTA = :SERIE_RESERVADO_NOTA, NOTA_DEVOLUCAO = :NOTA_DEVOLUCAO, OBS_CONT = :OBS_CONT, ",
        "  NUMERO_RESERVADO_NOTA = :NUMERO_RESERVADO_NOTA, QUANTIDADE_PREVISTA = :QUANTIDADE_PREVISTA, ",
        "  DISTRIBUICAO_REDE = :DISTRIBUICAO_REDE, CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE, ",
        "  COBRAR_FRETE_VENDA = :COBRAR_FRETE_VENDA, REENTREGA = NVL(:REENTREGA, 0), ",
        "  SITUACAO_SEFAZ_REMESSA = :SITUACAO_SEFAZ_REMESSA ",
        " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO ",
    });
    // Unlike the update, this one also writes key, number, company, SITUACAO, FECHADO and ORIGEM,
    // so they must be filled before the post. NVL turns empty discounts and freight into 0 and an
    // empty customer order number into 'S/N'.
    UPD_MainTable.InsertSQL.SetStrings({
        "INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, ",
        "  SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ",
        "  CODIGO_REPRESENTANTE, DATA_CHEGADA, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_ESPECIAL, ",
        "  DESCONTO_DUPLICATA, PEDIDO_CLIENTE, USUARIO_DIGITACAO, FORMA_PEDIDO, ID_ESPECIE_COBRANCA, SITUACAO, MERCADO, ",
        "  ORDEM_CARREGAMENTO, SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO, DATA_ENTREGA, TIPO_FRETE, ",
        "  SEQUENCIAL_LOCAL_ENTREGA, ID_SECAO_COMERCIAL, PEDIDO_PLATAFORMA, ID_EQUIPE_VENDA, VALOR_FRETE, ",
        "  SITUACAO_SINTEGRA, SEQUENCIAL_PORTO, CODIGO_CLIENTE_REMESSA, ORIGEM, CONDICAO_DESCONTO_VALOR, ",
        "  CONDICAO_DESCONTO_ACRESCER, DATA_EMBARQUE, NUMERO_RESERVADO_NOTA, NOTA_DEVOLUCAO, OBS_CONT, ",
        "  SERIE_RESERVADO_NOTA, QUANTIDADE_PREVISTA, FECHADO, DISTRIBUICAO_REDE, CODIGO_MODALIDADE_FRETE, ",
        "  COBRAR_FRETE_VENDA, REENTREGA, SITUACAO_SEFAZ_REMESSA) ",
        "VALUES (:SEQUENCIAL_PEDIDO, :NUMERO_PEDIDO, :CODIGO_EMPRESA, :DATA_EMISSAO, ",
        "  :SEQUENCIAL_CATEGORIA_PEDIDO, :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, ",
        "  :CODIGO_REPRESENTANTE, :DATA_CHEGADA, NVL(:DESCONTO_PROMOCIONAL, 0), NVL(:DESCONTO_CONCEDIDO, 0), ",
        "  NVL(:DESCONTO_ESPECIAL, 0), NVL(:DESCONTO_DUPLICATA, 0), NVL(:PEDIDO_CLIENTE, 'S/N'), :USUARIO_DIGITACAO, ",
        "  :FORMA_PEDIDO, :ID_ESPECIE_COBRANCA, :SITUACAO, :MERCADO, :ORDEM_CARREGAMENTO, :SEQUENCIAL_REGIAO_VENDA, ",
        "  :DATA_CANCELAMENTO, :DATA_ENTREGA, :TIPO_FRETE, :SEQUENCIAL_LOCAL_ENTREGA, :ID_SECAO_COMERCIAL, ",
        "  :PEDIDO_PLATAFORMA, :ID_EQUIPE_VENDA, NVL(:VALOR_FRETE, 0), :SITUACAO_SINTEGRA, :SEQUENCIAL_PORTO, ",
        "  :CODIGO_CLIENTE_REMESSA, :ORIGEM, :CONDICAO_DESCONTO_VALOR, :CONDICAO_DESCONTO_ACRESCER, :DATA_EMBARQUE, ",
        "  :NUMERO_RESERVADO_NOTA, :NOTA_DEVOLUCAO, :OBS_CONT, :SERIE_RESERVADO_NOTA, :QUANTIDADE_PREVISTA, :FECHADO, ",
        "  :DISTRIBUICAO_REDE, :CODIGO_MODALIDADE_FRETE, :COBRAR_FRETE_VENDA, NVL(:REENTREGA, 0), ",
        "  :SITUACAO_SEFAZ_REMESSA) ",
    });
    UPD_MainTable.DeleteSQL.SetStrings({"DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"});

    // Lists the companies the user may work with. The left join keeps a company that has no
    // parameter row. Ordering by the second column sorts by the padded text, so (05) comes before
    // (12).
    Q_Empresa.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL, ",
        "       P.UTILIZA_PROXY, P.PROXY, P.PORTA_INTERNET, P.USUARIO_SINTEGRA, P.SENHA_SINTEGRA, P.HOST, ",
        "       P.FRETE_PADRAO CODIGO_MODALIDADE_FRETE, ",
        "       P.TIPO_NOME_CLIENTE, DECODE(P.TIPO_NOME_CLIENTE, 'R', 'Razão Social', 'Nome Fantasia') DESC_NOME_CLIENTE, ",
        "       NVL(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA ",
        "  FROM TALVO_FIS.EMPRESA E ",
        "  LEFT JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA ",
        " WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS) ",
        " ORDER BY 2 ",
    });
    // Parameters of one company; AbreParametros binds the company and opens it. Columns wrapped in
    // NVL read as 0 when the setting was never filled, while the others can be null.
    Q_Parametros.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ utiliza_ordem_carregamento, utiliza_limite_credito_rpl, consulta_sintegra, ",
        "       consulta_sintegra_zidovuve, utiliza_frete_pedido, dias_maximo_entrega, tabela_preco_descentralizada, ",
        "       filtro_digitacao_pedido, validar_tipo_frete_romaneio, altera_comissao_item_pedido, corte_automatico_pedido, ",
        "       NVL(layout_exportacao_dados, 0) layout_exportacao_dados, ",
        "       NVL(emitir_alerta_pedido_pendente, 0) emitir_alerta_pedido_pendente, ",
        "       NVL(emitir_alert_pedido_dt_futura, 0) emitir_alert_pedido_dt_futura, ",
        "       NVL(cancelar_aut_pedidos, 0) cancelar_aut_pedidos, ",
        "       NVL(busca_especie_cobranca_venda, 0) busca_especie_cobranca_venda, ",
        "       NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO, NVL(utiliza_estoque_reservado, 0) utiliza_estoque_reservado, ",
        "       NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO, id_especie_cobranca_padrao, ",
        "       item_pedido_abaixo_tabela, NVL(tipo_dias_maximo_entrega, 'C') tipo_dias_maximo_entrega, ",
        "       VALIDAR_DUPLICIDADE_PEDIDO ",
        "  FROM TALVO_VEN.PARAMETROS WHERE codigo_empresa = :codigo_empresa ",
    });
    Q_VerificaPermissao.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS, ALTERA_PEDIDO_APROVADO, ",
        "       CANCELAR_PEDIDO, VISUALIZAR_REGIOES ",
        "  FROM TALVO_RH.FUNCIONARIO WHERE USERNAME LIKE :USUARIO ",
    });
    Q_Funcionario.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ NVL(PERMITE_LIBERAR_PRECO_VENDA, 0) PERMITE_LIBERAR_PRECO_VENDA ",
        "  FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER ",
    });
    // Reads the items either of one order or, with SEQUENCIAL_PEDIDO null, of every order of the
    // company that the marker lets through. The weight follows the same CASE as the header query:
    // 10 units with an average weight of 2.5 give 25, while an item sold by weight uses its
    // quantity directly. Keeping both equal makes the item footer agree with the order.
    Q_ItemPedido.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, ",
        "       NVL(IT.QUANTIDADE, 0) QUANTIDADE, NVL(IT.QUANTIDADE_ORIGINAL, 0) QUANTIDADE_ORIGINAL, ",
        "       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE, IT.TIPO_UNIDADE_MEDIDA, ",
        "       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO ",
        "            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) ",
        "            ELSE IT.QUANTIDADE END PESO_LIQUIDO, ",
        "       IT.VALOR_UNITARIO, ",
        "       TALVO_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, ",
        "           IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE, PR.CODIGO_UNIDADE_PESO, ",
        "           PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, :codigo_indice, ",
        "           CFG.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL ",
        "  FROM TALVO_VEN.ITEM_PEDIDO IT ",
        "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO ",
        "  JOIN TALVO.CONFIG_TALVO CFG ON 1 = 1 ",
        " WHERE (IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO OR :SEQUENCIAL_PEDIDO IS NULL) ",
        "   AND P.CODIGO_EMPRESA = :codigo_empresa ",
        "/*FILTRO*/",
        " ORDER BY IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO ",
    });
    // The second SELECT supplies one row of blanks when the order is not stored yet, so the notes
    // of a new order can be edited like those of an existing one. Its NOT EXISTS keeps the result
    // at a single row in either case.
    Q_Observacoes.SQL().SetStrings({
        "SELECT /*PRG# 0263*/ OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO, ",
        "       OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA, SEQUENCIAL_PEDIDO ",
        "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
        " UNION ALL ",
        "SELECT ' ', ' ', ' ', ' ', ' ', ' ', ' ', :SEQUENCIAL_PEDIDO FROM DUAL ",
        " WHERE NOT EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) ",
    });
    // Writes the notes into the order's own row, so the order has to be stored before the notes
    // are applied; for a key not yet in the table the UPDATE changes nothing.
    UPD_Observacoes.ModifySQL.SetStrings({
        "UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA, ",
        "  OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO = :OBSERVACAO_CERTIFICADO, ",
        "  OBSERVACAO_FRETE = :OBSERVACAO_FRETE, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO, ",
        "  OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA ",
        " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO ",
    });
    // Caching is switched on so that edits of a query with a UNION go through UPD_Observacoes; the
    // AfterPost handler then applies them.
    Q_Observacoes.SetCachedUpdates(true);
    Q_Observacoes.UpdateObject = &UPD_Observacoes;
}

// Prepares what depends on the database: company list, permissions and parameters. The order
// matters, because the parameters are read for the company row located here and the cancel button
// needs the permission query open.
void TF_DigitacaoPedido::FormCreate(Component* Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // Keeps the item query with its marker still in place. CarregaItensPedidos starts from this
    // copy on every load.
    SqlItemPedido = Q_ItemPedido.SQL().Text();
    Q_Empresa.Close();
    Q_Empresa.Open();
    ComboEmpresa->SetKeyValue(U_TALVO::EmpresaAtual());
    // Setting the combo's key is not relied on to move the list, so the row is located as well;
    // AbreParametros and the name lookups read the current row.
    Q_Empresa.Locate("CODIGO_EMPRESA", U_TALVO::EmpresaAtual());
    // Stores the order query with all its markers. Each search restores this text, otherwise the
    // conditions of the previous search would stay and the next one would find no marker to
    // replace.
    MainTableOriginal = MainTable.SQL().Text();
    F_SEFAZ = new TF_SEFAZ(this);
    BuscaPermissaoUsuario();
    B_Cancela->Enabled = Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1;
    AbreParametros();
    vFiltro_digitacao_pedido = Q_Parametros.FieldByName("filtro_digitacao_pedido").AsString();
    // A setting that does not exist comes back as null and counts as 0, which hides the button
    // that generates shipments.
    const Variant gerar = U_TALVO::LeConfiguracao("gerar_romaneio_pedido");
    vGerarRomaneioPedido = gerar.IsNull() ? 0 : static_cast<int>(gerar.AsInteger());
    B_Carregamento->Visible = vGerarRomaneioPedido != 0;
}

// Reopens the parameters for the current row of Q_Empresa, so the caller must have located the
// company first.
void TF_DigitacaoPedido::AbreParametros()
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").SetValue(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Parametros.Open();
}

// Resets the window each time it is shown: dates of today, cleared log, no price release filter,
// and permissions read again. The opener may set origem before the window is shown, which is why
// it is examined here and not in the constructor.
void TF_DigitacaoPedido::FormShow(Component* Sender)
{
    SqlItemPedido = Q_ItemPedido.SQL().Text();
    // The occurrence-report screen shows the list in re-billing mode; every other opener in "CA".
    if (origem != "BO")
        origem = "CA";
    // Uses the server's date instead of the workstation's, cut to a whole day, so the list does
    // not depend on the local clock.
    const DateTime hoje(static_cast<double>(static_cast<long long>(U_TALVO::DataHoraServidor().Value())));
    Data->SetDate(hoje);
    DataFinal->SetDate(hoje);
    // The base opens the list before any search: its parameters are null, and no order is listed.
    for (int i = 0; i < MainTable.ParamCount(); ++i)
        if (!MainTable.Params()[i].Bound())
            MainTable.Params()[i].SetValue(Variant::Null());
    TF_EntryGrid5::FormShow(Sender);
    Log.clear();
    // Bound after the base has opened the list with null values, so the window starts empty and
    // the company is in place for the next search.
    MainTable.ParamByName("codigo_empresa").SetValue(ComboEmpresa->KeyValue());
    const auto configuracao = U_TALVO::AbreConsulta(
        "select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from TALVO.CONFIG_TALVO");
    v_controla_numeracao_pedido = static_cast<int>(configuracao->FieldByName("controla_numeracao_pedido").AsInteger());
    vCalculoFaturamento = configuracao->FieldByName("calculo_faturamento").AsString();
    Q_Funcionario.Close();
    Q_Funcionario.Open();
    cbAguardandoLiberacao->SetChecked(false);
    // The filter for orders waiting for a price release is offered just to users who are allowed
    // to release prices.
    pnl_aguardando_liberacao_preco->Visible = Q_Funcionario.FieldByName("PERMITE_LIBERAR_PRECO_VENDA").AsInteger() == 1;
    ChamadaTelaDetalhe = false;
    // The stored ticks are a preference: a failure to read them keeps the designed ones.
    try {
        U_TALVO::CarregaPreferenciaUsuario(Name(), *pnSituacoes);
    } catch (const std::exception&) {
    }
}

// Frees the helper window created in FormCreate and clears the global, so that no later code
// reaches a destroyed window through it.
void TF_DigitacaoPedido::FormDestroy(Component* Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    if (F_SEFAZ)
        F_SEFAZ->Free();
    F_SEFAZ = nullptr;
}

// Reads the user's permission row again. It is called before decisions rather than once, so a
// permission changed during the session takes effect without reopening the window; it also leaves
// the query open for the FieldByName calls that follow.
void TF_DigitacaoPedido::BuscaPermissaoUsuario()
{
    Q_VerificaPermissao.Close();
    Q_VerificaPermissao.ParamByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
    Q_VerificaPermissao.Open();
}

// Overrides the filter type that FormCreate read from the company parameters, so a caller must use
// it after the window was created.
void TF_DigitacaoPedido::setFiltroDigitacaoPedido(const std::string& tipo)
{
    vFiltro_digitacao_pedido = tipo;
}

void TF_DigitacaoPedido::visualizaPedido(bool ativa)
{
    VisualizaPedidoSomente = ativa;
}

// Gives the team code as text, or "0" when another field is being searched. If the team field is
// chosen but nothing is typed, the result is empty, unlike RegVenda, which returns "0" in that
// case.
std::string TF_DigitacaoPedido::EqpVenda() const
{
    if (ComboCampo->Text() == "Equipe de Venda")
        return platform::text::Trim(Word_Search->Text());
    return "0";
}

std::string TF_DigitacaoPedido::RegVenda() const
{
    const std::string texto = platform::text::Trim(Word_Search->Text());
    if (ComboCampo->Text() == "Região de Venda" && !texto.empty())
        return texto;
    return "0";
}

// Enables or disables the period, situation and price release filters as a group. Disabling does
// not change their values, so they come back as the user left them; B_LocalizaClick therefore
// tests Enabled as well as Checked for the price release box.
void TF_DigitacaoPedido::HabilitaFiltrosPeriodo(bool Habilita)
{
    for (Control* c : std::initializer_list<Control*>{lblPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lblA,
                                                      cbAguardandoLiberacao, pnSituacoes, cbSituacoes})
        c->Enabled = Habilita;
    for (CheckBox* caixa : cbSituacao)
        caixa->Enabled = Habilita;
}

// Performs the search: starts from the stored query text, replaces the markers that apply, binds
// every parameter and opens the table. Markers come first, because a parameter such as PESQUISA or
// TIPO_DATA exists just after the condition that contains it was inserted.
void TF_DigitacaoPedido::B_LocalizaClick(Component* Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    MainTable.Close();
    // Drops the conditions of the previous search together with their parameters.
    MainTable.SQL().SetText(MainTableOriginal);
    const std::string campo = ComboCampo->Text();
    const CampoPesquisa& pesquisa = CampoDe(campo);
    std::string w = platform::text::Trim(Word_Search->Text());
    // Team codes are reduced to their digits. A text without any digit becomes empty here and the
    // search then runs with no condition on the team.
    if (campo == "Equipe de Venda")
        w = SomenteDigitosPesquisa(w);
    if (!w.empty()) {
        const std::string operador = ComboOperador->Text();
        Variant valor(w);
        // The operator comes from the fixed list of the combo, while the typed text travels as a
        // bound value and not as part of the SQL.
        std::string condicao = " " + operador + " :PESQUISA ";
        // Builds the LIKE pattern: for "ABC", Iniciado gives ABC%, Finalizado gives %ABC and
        // Contendo gives %ABC%. This branch comes before the numeric test, so a numeric field
        // searched by a part of its code keeps its value as text.
        if (operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado") {
            condicao = " LIKE :PESQUISA ";
            valor = Variant(std::string(operador == "Iniciado" ? "" : "%") + w + (operador == "Finalizado" ? "" : "%"));
        } else if (pesquisa.numerico) {
            double numero = 0;
            // Checks the number before the database sees it. The message names the field, and
            // Abort leaves the method silently with the table closed, so no half-filtered list is
            // shown.
            if (!Numero(w, numero)) {
                MessageDlg("O valor pesquisado (" + w + ") não é um número válido para " + campo + "!", MsgDlgType::Error,
                           mbOK);
                platform::db::Abort();
            }
            valor = Variant(numero);
        }
        U_TALVO::SubstituiSQL(MainTable, pesquisa.marcador, pesquisa.prefixo + condicao);
        MainTable.ParamByName("PESQUISA").SetValue(valor);
    }
    // An order or shipment number is looked for in every period and situation; any other search is
    // limited by both.
    const bool porNumero = !w.empty() && (campo == "Número Pedido" || campo == "Romaneio");
    if (!porNumero) {
        // The same condition goes wherever the date marker stands, in the list and in the subquery
        // that totals the items. TRUNC on both sides compares whole days, so orders of the last
        // day count whatever their time.
        U_TALVO::SubstituiSQL(MainTable, "/*FILTRO_DATA*/",
                              " AND  DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) "
                              "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
        MainTable.ParamByName("TIPO_DATA").SetAsInteger(ComboTipoData->ItemIndex());
        std::array<bool, 8> marcados{};
        // Read in the order of kSituacoes, as FiltroSituacao requires; the box array was filled in
        // that order.
        for (std::size_t i = 0; i < marcados.size(); ++i)
            marcados[i] = cbSituacao[i]->Checked();
        const std::string situacoes = U_DigitacaoPedido::FiltroSituacao(marcados);
        // When nothing or everything is ticked there is no text, and the marker stays as a
        // comment.
        if (!situacoes.empty())
            U_TALVO::SubstituiSQL(MainTable, "/*FILTRO_SITUACAO*/", situacoes);
    }
    // Calculated and bound even for a search by number, since DATA and DATA_FINAL also appear in
    // the SELECT list.
    const auto [inicio, fim] =
        U_DigitacaoPedido::Periodo(ComboPeriodo->Text(), U_TALVO::DataHoraServidor(), Data->Date(), DataFinal->Date());
    MainTable.ParamByName("DATA").SetAsDateTime(inicio);
    MainTable.ParamByName("DATA_FINAL").SetAsDateTime(fim);
    // A search by number disables the box, and a disabled box counts as not ticked, so a
    // remembered tick does not hide the order being looked for.
    MainTable.ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
        .SetAsInteger(cbAguardandoLiberacao->Enabled && cbAguardandoLiberacao->Checked() ? 1 : 0);
    BuscaPermissaoUsuario();
    // With 0 the query leaves out orders that have a row in CONTAINER; with 1 that condition is
    // skipped.
    MainTable.ParamByName("CONSULTA").SetAsInteger(origem == "CO" ? 1 : 0);
    MainTable.ParamByName("REGIAO_VENDA").SetAsFloat(0);
    MainTable.ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
    MainTable.ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
    // Opening fires MainTableAfterOpen, which loads the items, so every parameter has to be bound
    // before this point.
    MainTable.Open();
    MainTable.First();
    // The empty test must come first, because PedidoCancelado reads the current row.
    if (MainTable.IsEmpty() || PedidoCancelado())
        B_Cancela->Enabled = false;
    else
        B_Cancela->Enabled = Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1;
}

// An order counts as cancelled when the stored situation and both derived ones agree. It reads the
// current row, so callers check first that the list is not empty.
bool TF_DigitacaoPedido::PedidoCancelado() const
{
    return MainTable.FieldByName("SITUACAO").AsString() == "C" &&
           MainTable.FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
           MainTable.FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO";
}

// Shows the name that belongs to the typed code beside the search field. An unknown code leaves
// the label blank and raises no message; the search itself is not affected.
void TF_DigitacaoPedido::Word_SearchExit()
{
    const std::string campo = ComboCampo->Text();
    const std::string texto = platform::text::Trim(Word_Search->Text());
    if (campo == "Cliente") {
        double cliente = 0;
        lbCliente->Caption.clear();
        // A text that is not a number skips the query, so a partial or mistyped code gives a blank
        // label and not a conversion error.
        if (Numero(texto, cliente)) {
            const bool razao = Q_Empresa.FieldByName("tipo_nome_cliente").AsString() == "R";
            const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", razao ? "RAZAO_SOCIAL" : "NOME_FANTAZIA",
                                                       "CODIGO_CLIENTE", "", Variant(texto));
            lbCliente->Caption = nome.IsNull() ? "" : nome.AsString();
        }
    } else if (campo == "Equipe de Venda") {
        // Compares the code as text through TO_CHAR, so letters in the field simply match nothing.
        // The join restricts the answer to the user's own teams, as in the lookup button.
        const Variant nome = U_TALVO::PrimeiroValor(
            {"SELECT EQP.DESCRICAO FROM TALVO_VEN.EQUIPE_VENDA EQP ",
             "  JOIN TALVO_VEN.EQUIPE_VENDA_USUARIO EQP_U ON EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA ",
             " WHERE EQP_U.USERNAME = USER AND TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO"},
            {{"CODIGO", Variant(texto)}});
        lbEquipeVendas->Caption = nome.IsNull() ? "" : nome.AsString();
    } else if (campo == "Região de Venda") {
        double regiao = 0;
        lbRegiaoVenda->Caption.clear();
        if (!Numero(texto, regiao))
            return;
        // Relies on the permissions refreshed when the field was entered. Without the right to see
        // all orders, a region that is not the user's own gives a blank name.
        const bool todas = Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
        const Variant nome = U_TALVO::PrimeiroValor(
            {"SELECT RV.NOME FROM TALVO_FIN.REGIAO_VENDA RV WHERE RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO ",
             "   AND (:TODAS = 1 OR EXISTS (SELECT 1 FROM TALVO_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER ",
             "                               AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA))"},
            {{"REGIAO", Variant(regiao)}, {"TODAS", Variant(todas ? 1 : 0)}});
        lbRegiaoVenda->Caption = nome.IsNull() ? "" : nome.AsString();
    }
}

// Opens the global search window with the given SQL and takes the chosen code. A null answer
// leaves the typed text as it was.
void TF_DigitacaoPedido::PesquisaCodigo(const std::string& SQL)
{
    const Variant escolhido = F_PesquisaGlobal5->Open(SQL, 1, 2, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Word_Search->SetText(escolhido.AsString());
    // Called directly because setting the text from code does not leave the field, and the name
    // label would otherwise stay out of date.
    Word_SearchExit();
}

// Offers the customer by legal or trade name, following the company's setting, so the lookup shows
// the same kind of name as the grid header.
std::string TF_DigitacaoPedido::SqlPesquisaCliente()
{
    const bool razao = Q_Empresa.FieldByName("tipo_nome_cliente").AsString() == "R";
    return std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
           (razao ? "C.RAZAO_SOCIAL \"Razão Social\"" : "C.NOME_FANTAZIA \"Nome Fantasia\"") +
           " FROM TALVO_FIN.CLIENTE C";
}

// Builds the region lookup, refreshing the permissions first because the button can be clicked
// without entering the text field. Users who may not see all orders get their own regions; both
// cases start from an extra row with code 0.
std::string TF_DigitacaoPedido::SqlPesquisaRegiaoVenda()
{
    BuscaPermissaoUsuario();
    const bool todas = Q_VerificaPermissao.FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
    return std::string("SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION ") +
           (todas ? "SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Nome\" "
                    "FROM TALVO_FIN.REGIAO_VENDA RV"
                  : "SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Nome\" "
                    "FROM TALVO_FIN.REGIAO_VENDA RV JOIN TALVO_FIN.REGIAO_USUARIO RU "
                    "ON RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA WHERE RU.USUARIO = USER");
}

// Expanding shows the items of all listed orders by removing the filter. Retracting hides the grid
// and lets the next move of the cursor filter the items by the current order again.
void TF_DigitacaoPedido::ExpandeItens(bool Expande)
{
    vItensExpandidos = Expande;
    grd_ItemPedido->Visible = Expande;
    if (Expande && Q_ItemPedido.Active())
        Q_ItemPedido.SetFiltered(false);
}

// Enter or Tab starts the search when there is text; with an empty field the key does nothing
// here.
void TF_DigitacaoPedido::Word_SearchKeyDown(int& Key)
{
    if ((Key != VK_RETURN && Key != VK_TAB) || platform::text::Trim(Word_Search->Text()).empty())
        return;
    B_Localiza->Click();
    // A search for an exact order number that finds a single order opens it at once. The flag
    // stops this while the list is being refreshed after a detail window, and the button test
    // keeps orders that may not be changed closed.
    if (!ChamadaTelaDetalhe && ComboCampo->Text() == "Número Pedido" && ComboOperador->Text() == "=" &&
        MainTable.RecordCount() == 1 && B_Altera->Enabled)
        B_Altera->Click();
}

// Resets the search when another field is chosen: text and names are cleared, the lookup panel of
// that field appears and the operator returns to "=". The period filters are enabled again,
// because with the text gone there is no search by number.
void TF_DigitacaoPedido::ComboCampoCloseUp()
{
    Word_Search->SetText("");
    for (Label* rotulo : {lbCliente, lbEquipeVendas, lbRegiaoVenda})
        rotulo->Caption.clear();
    const std::string campo = ComboCampo->Text();
    pnPesqCliente->Visible = campo == "Cliente";
    pnPesqEquipeVendas->Visible = campo == "Equipe de Venda";
    pnPesqRegiaoVenda->Visible = campo == "Região de Venda";
    HabilitaFiltrosPeriodo(true);
    ComboOperador->SetItemIndex(3);
    // Setting the focus on a control that cannot take it, for instance while the window is not
    // visible, is avoided by asking first.
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
}

// Shows the two date editors just for the custom period and moves the focus to the first of them,
// or back to the combo.
void TF_DigitacaoPedido::ComboPeriodoCloseUp()
{
    pnData->Visible = ComboPeriodo->Text() == "Periodo Personalizado";
    Control* foco = pnData->Visible ? static_cast<Control*>(Data) : ComboPeriodo;
    if (foco->CanFocus())
        foco->SetFocus();
}

// Keeps the "all" box and the eight situation boxes consistent, whichever of them was clicked.
void TF_DigitacaoPedido::SituacaoClick(CheckBox* Caixa)
{
    // Changing a box from code can raise its click again. The flag makes those nested calls return
    // at once, so setting eight boxes does not start eight more rounds.
    static bool propagando = false;
    if (propagando)
        return;
    propagando = true;
    // The destructor clears the flag on every way out, including the early return and an
    // exception; a flag left set would make all later clicks be ignored.
    struct Fim {
        ~Fim() { propagando = false; }
    } fim;
    if (Caixa == cbSituacoes) {
        for (CheckBox* caixa : cbSituacao)
            caixa->SetChecked(cbSituacoes->Checked());
        return;
    }
    bool todas = true;
    for (CheckBox* caixa : cbSituacao)
        todas = todas && caixa->Checked();
    // Unticking one box clears the "all" box, and ticking the last missing one sets it. Ticking
    // one of several missing boxes changes nothing, since the "all" box is already clear.
    if (!Caixa->Checked() || todas)
        cbSituacoes->SetChecked(todas);
}

// Sets the buttons for the current order from its state and the user's permissions. It runs on
// grid clicks and on each cursor move, so it must not depend on what the buttons were before.
void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged()
{
    if (!MainTable.Active() || MainTable.IsEmpty())
        return;
    BuscaPermissaoUsuario();
    // A shipment can be generated while the order has none, or while the one it has was not
    // dispatched yet.
    B_Carregamento->Enabled = MainTable.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() ||
                              MainTable.FieldByName("ROM_EXPEDIDO").AsInteger() == 0;
    // For a cancelled order both cancelling and shipping are closed, whatever the permissions and
    // the test above say.
    if (PedidoCancelado()) {
        B_Cancela->Enabled = false;
        B_Carregamento->Enabled = false;
    } else {
        B_Cancela->Enabled = Q_VerificaPermissao.FieldByName("CANCELAR_PEDIDO").AsInteger() == 1;
    }
    // An order that came from a contract cannot be changed from this list; the menu item copies
    // the button so that both ways agree.
    B_Altera->Enabled = MainTable.FieldByName("ID_CONTRATO").IsNull();
    Altera1->Enabled = B_Altera->Enabled;
}

// Ticks, clears or inverts the print mark on the orders shown in the view: 1 ticks, 0 clears, and
// a negative value inverts each one.
void TF_DigitacaoPedido::AplicaSelecao(int Valor)
{
    if (!MainTable.Active() || MainTable.IsEmpty())
        return;
    const int atual = MainTable.RecNo();
    // The keys are collected before anything is changed, because moving and posting in the table
    // can disturb the view's records during a walk over them.
    std::vector<Variant> pedidos;
    for (const ViewRecord& registro : view_Pedido->Records())
        pedidos.push_back(registro.Values[static_cast<std::size_t>(
            view_Pedido->GetColumnByFieldName("SEQUENCIAL_PEDIDO")->Index())]);
    MainTable.DisableControls();
    // Turns the controls back on when the method ends, also after an exception. It is destroyed
    // after the cursor has been put back, so the screen does not follow the walk.
    struct Reativa {
        Query& q;
        ~Reativa() { q.EnableControls(); }
    } reativa{MainTable};
    for (const Variant& pedido : pedidos) {
        if (!MainTable.Locate("SEQUENCIAL_PEDIDO", pedido))
            continue;
        const int tick = static_cast<int>(MainTable.FieldByName("SELECIONA").AsInteger());
        // With -1, a row ticked as 1 becomes 0 and any other becomes 1.
        const int novoValor = Valor < 0 ? (tick == 1 ? 0 : 1) : Valor;
        // Rows that already have the wanted value are skipped, which saves an edit and a post for
        // each.
        if (tick == novoValor)
            continue;
        MainTable.Edit();
        MainTable.FieldByName("SELECIONA").SetAsInteger(novoValor);
        // Has to stay between Edit and Post: BeforeEdit clears the mark, and the handlers of the
        // post need to find it set.
        vSelecao = true;
        MainTable.Post();
    }
    vSelecao = false;
    MainTable.SetRecNo(atual);
}

void TF_DigitacaoPedido::InverteSelecao()
{
    AplicaSelecao(-1);
}

// Runs after every open. It sets the buttons and number formats, then loads the items, or closes
// the item query when no order was found so that old items do not remain on screen.
void TF_DigitacaoPedido::MainTableAfterOpen()
{
    Ativa_Desativa_Botoes();
    MainTable.FieldByName("DESCONTO_PROMOCIONAL").DisplayFormat = ",0.000000";
    for (const char* campo : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
        MainTable.FieldByName(campo).DisplayFormat = ",0.00";
    if (MainTable.IsEmpty()) {
        Q_ItemPedido.Close();
        return;
    }
    CarregaItensPedidos();
}

// Loads the items of all listed orders with one query. The order keys go into the table
// CLAUSULA_IN under key 2 and the query reads them from there, so its text stays the same length
// however many orders are listed.
void TF_DigitacaoPedido::CarregaItensPedidos()
{
    // Removes the keys of the previous search; without this its orders would still bring their
    // items.
    U_TALVO::LimpaClausulaIn(2);
    const platform::db::Bookmark atual = MainTable.GetBookmark();
    // With the controls off, MainTableAfterScroll returns at once, so the walk does not run its
    // own query and button update for each order.
    MainTable.DisableControls();
    // Starts at the current row, which is the first one just after an open; calling this with the
    // cursor further down would leave out the orders above it.
    for (; !MainTable.Eof(); MainTable.Next())
        U_TALVO::InsereClausulaIn(2, Variant(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
    // Goes back before company and index are read from the row below, as the loop has left the
    // cursor at the end.
    MainTable.GotoBookmark(atual);
    MainTable.EnableControls();
    Q_ItemPedido.Close();
    // Restores the text that still has its marker, since the previous load replaced it.
    Q_ItemPedido.SQL().SetText(SqlItemPedido);
    U_TALVO::SubstituiSQL(Q_ItemPedido, "/*FILTRO*/",
                          " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2) ");
    // Null switches off the single-order condition, so the key list alone decides which items
    // come.
    Q_ItemPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant::Null());
    Q_ItemPedido.ParamByName("codigo_empresa").SetValue(MainTable.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ItemPedido.ParamByName("codigo_indice").SetValue(MainTable.FieldByName("CODIGO_INDICE").AsVariant());
    Q_ItemPedido.Open();
    MainTable.First();
}

void TF_DigitacaoPedido::MainTableAfterScroll()
{
    // The walks over the listed orders (their items' key list, the print ticks) move with the
    // controls off: only a row the user reaches updates the buttons.
    if (!MainTable.Active() || MainTable.IsEmpty() || MainTable.ControlsDisabled())
        return;
    // While the items are retracted, the loaded ones are filtered by the current order in memory,
    // with no new query. Expanded, they stay unfiltered.
    if (Q_ItemPedido.Active() && !vItensExpandidos) {
        Q_ItemPedido.SetFilter("SEQUENCIAL_PEDIDO = " +
                               platform::text::FormatFloat("0", MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
        Q_ItemPedido.SetFiltered(true);
    }
    bool movido = false;
    // Asks the database whether an order with this number and company was moved to another
    // company. Cancelled orders skip the question and keep the plain caption; for the others this
    // means one query per cursor move.
    if (MainTable.FieldByName("CONDICAO_PEDIDO").AsString() != "CANCELADO")
        movido = !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.PEDIDO WHERE NUMERO_PEDIDO = :NUMERO ",
                                          "   AND CODIGO_EMPRESA = :EMPRESA AND CODIGO_EMPRESA_MOVIDO IS NOT NULL"},
                                         {{"NUMERO", MainTable.FieldByName("NUMERO_PEDIDO").AsVariant()},
                                          {"EMPRESA", MainTable.FieldByName("CODIGO_EMPRESA").AsVariant()}})
                      .IsNull();
    // The caption tells the user whether a click would move the order or undo an earlier move.
    B_MoverPedido->Caption = movido ? "Desfazer &Mover" : "&Mover";
    // The grid's focused row is the dataset's current one: the buttons follow every move.
    view_PedidoFocusedRecordChanged();
}

// Repeats the current search after the detail window closes and returns to the order. If the order
// no longer meets the filters, for example because its situation changed, Locate does not find it
// and the list stays where the search left it.
void TF_DigitacaoPedido::AtualizaAposDetalhe(const Variant& Pedido)
{
    ChamadaTelaDetalhe = true;
    // Resets the flag even if the search fails; left set, it would stop a typed order number from
    // opening directly.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{ChamadaTelaDetalhe};
    B_Localiza->Click();
    if (MainTable.Active())
        MainTable.Locate("SEQUENCIAL_PEDIDO", Pedido);
}

// Opens the current order in the detail window, after checking two permissions, and refreshes the
// list afterwards. It needs an open list with a current row and otherwise does nothing.
void TF_DigitacaoPedido::B_AlteraClick(Component*)
{
    if (!MainTable.Active() || MainTable.IsEmpty())
        return;
    auto texto = [this](const char* campo) { return MainTable.FieldByName(campo).AsString(); };
    // Takes the values before the edit, so the log text describes the order as it was. It must be
    // built before the detail window can change the row.
    Log = "(Alteração): Pedido: " + texto("NUMERO_PEDIDO") + " - Usuário: " + U_TALVO::UsuarioAtual() +
          "; Data: " + platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor()) +
          "; Cliente: " + texto("CODIGO_CLIENTE") + "-" + texto("NOME_FANTASIA_CLIENTE") +
          "; Agente: " + texto("CODIGO_REPRESENTANTE") + "-" + texto("NOME_FANTASIA_REPRESENTANTE") +
          "; Valor: " + texto("VALOR_TOTAL") + "; Cond Pagto: " + texto("CODIGO_CONDICAO_PAGAMENTO") + "-" +
          texto("DESCRICAO_CONDICAO_PAGAMENTO") + "; Peso: " + texto("PESO") + "; Qtde Itens: " + texto("QUANTIA_ITENS") +
          "; Categoria Pedido: " + texto("SEQUENCIAL_CATEGORIA_PEDIDO");
    BuscaPermissaoUsuario();
    Owned<TF_DigitacaoPedidoDetalhe> detalhe(Create<TF_DigitacaoPedidoDetalhe>(this));
    // The global is set before the record is opened, because handlers such as the one for new rows
    // reach the detail window through it.
    F_DigitacaoPedidoDetalhe = detalhe.get();
    detalhe->realiza_consulta = 1;
    detalhe->btnHabilitaPedido->Enabled = false;
    // The key is copied now, since the refresh reopens the table and the current row is then a
    // different one.
    const Variant pedido = MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    struct Atualiza {
        TF_DigitacaoPedido* lista;
        Variant pedido;
        // The destructor starts a search that may raise, so it is declared noexcept(false); a
        // destructor is noexcept by default, and an exception leaving it would end the program.
        ~Atualiza() noexcept(false)
        {
            // While another exception is on its way out, the refresh is skipped, because a second
            // one thrown during unwinding would also end the program.
            if (!std::uncaught_exceptions())
                lista->AtualizaAposDetalhe(pedido);
        }
    };
    {
        // The inner block ends the life of this object, and so runs the refresh, while the detail
        // window still exists and the global still points to it.
        Atualiza atualiza{this, pedido};
        auto permissao = [this](const char* campo) {
            return Q_VerificaPermissao.FieldByName(campo).AsInteger() == 1;
        };
        // Both permission checks apply just to the normal mode "CA"; in re-billing mode the order
        // opens directly. MODO_EMBARQUE is the number of items marked 'B', so a single such item
        // makes the order count as dispatched here even without a shipment.
        if (origem == "CA" &&
            (texto("CONDICAO_PEDIDO") == "EXPEDIDO" || MainTable.FieldByName("MODO_EMBARQUE").AsFloat() > 0) &&
            !permissao("ALTERAR_PEDIDOS")) {
            MessageDlg("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do "
                       "funcionário!",
                       MsgDlgType::Warning, mbOK);
            B_Altera->Enabled = false;
        } else if (origem == "CA" && texto("CATG_NECESSITA_APROVACAO") == "S" && texto("SITUACAO") == "A" &&
                   texto("SITUACAO_PED") == "Aprovado" && !permissao("ALTERA_PEDIDO_APROVADO")) {
            MessageDlg("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do "
                       "funcionário!",
                       MsgDlgType::Warning, mbOK);
            B_Altera->Enabled = false;
        } else {
            detalhe->AlteraRegistro(MainTable);
        }
    }
    // Cleared before the owner destroys the window at the end of the method.
    F_DigitacaoPedidoDetalhe = nullptr;
}

// Creates an order in the detail window and then refreshes the list on it.
void TF_DigitacaoPedido::B_NovoClick(Component*)
{
    Owned<TF_DigitacaoPedidoDetalhe> detalhe(Create<TF_DigitacaoPedidoDetalhe>(this));
    F_DigitacaoPedidoDetalhe = detalhe.get();
    // Declared after the owner of the window, so it is destroyed first: the global is already null
    // when the window goes, on normal return and on an exception alike.
    struct Esquece {
        ~Esquece() { F_DigitacaoPedidoDetalhe = nullptr; }
    } esquece;
    detalhe->realiza_consulta = 1;
    detalhe->btnHabilitaPedido->Enabled = false;
    // A failure of the new order's defaults discards its row before the error goes on.
    try {
        detalhe->NovoRegistro(MainTable);
    } catch (...) {
        // The state is tested because the row may already have been posted or cancelled when the
        // error appears; the error itself is passed on unchanged.
        if (MainTable.State() == platform::db::DatasetState::Insert)
            MainTable.Cancel();
        throw;
    }
    // Read as an argument before the refresh starts, so the key is the one of the row the detail
    // window left current.
    AtualizaAposDetalhe(MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
}

namespace {

// The console edits an order of its expedition tab through this window.
const bool instalado = [] {
    // Runs while the program or library is being loaded and fills the factory hook, so other code
    // can open this window without including its class. The returned pointers go to members of the
    // window and are valid just as long as it lives.
    CriaDigitacaoPedido = [](Component* AOwner) {
        auto* lista = Create<TF_DigitacaoPedido>(AOwner);
        // The caller receives a plain pointer, so the window's life is tied to AOwner and not to
        // this function.
        F_DigitacaoPedido = lista;
        return DigitacaoPedido{lista, &lista->origem, &lista->MainTable};
    };
    return true;
}();

}

// C linkage keeps the function name unmangled and default visibility puts it in the library's
// symbol table; the host needs both to find the function by name.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's own window opens the order list, which no window of the library shows.
TALVO_EXPORT void DigitacaoPedidoVenda()
{
    // The window has no owner component, so this object destroys it once ShowModal returns or
    // fails.
    const Owned<TF_DigitacaoPedido> lista(Create<TF_DigitacaoPedido>(nullptr));
    F_DigitacaoPedido = lista.get();
    // Declared after the window's owner and therefore destroyed before it, which clears the global
    // while the window still exists.
    struct Esquece {
        ~Esquece() { F_DigitacaoPedido = nullptr; }
    } esquece;
    // Blocks until the user closes the list; all the clean-up above depends on that.
    lista->ShowModal();
}
