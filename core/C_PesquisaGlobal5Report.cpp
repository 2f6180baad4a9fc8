/*
 * Runs a modal search over the caller's SQL and returns one column of the chosen rows as texts.
 * The caller fills parametrosPesquisa and calls Open, which opens the query, builds the grid from
 * its fields and shows the form. Showing the form starts a first search, and each search rebuilds
 * the SQL from the same parameters plus the panel's conditions. OK and Cancel only set
 * ModalResult; Open then gathers the values while the query is still open.
 */
#include "core/C_PesquisaGlobal5Report.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace platform::ui;

platform::ui::ComponentRef<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

// Ticks are read and written by this name, but the grid and the result offset take the tick column
// to be field 0, so with multiple selection the caller's SQL must return SEL first.
constexpr const char* kSel = "SEL";
// Upper limit of data columns in the grid; further fields stay in the query and can still be the
// result column.
constexpr int kColunasDados = 9;
// Dark blue of a selected row (RGB 10, 36, 106).
constexpr TColor kFundoSelecionado = 0x6A240A;

}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(Component* AOwner) : Form(AOwner, "F_PesquisaGlobal5Report")
{
    Caption = "Pesquisa ";
    Position = FormPosition::ScreenCenter;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");
    ToolButton1 = CriaBotaoBarra(*this, ToolBar1, "ToolButton1", "", "", 8);
    B_Localiza = CriaBotaoBarra(*this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    // Matches the empty search word; Word_SearchChange enables it once there is text.
    B_Localiza->Enabled = false;

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    const auto painel = C_PesquisaGlobal2::CriaPainelOperador(
        *this, Panel1, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox1 = painel.ComboBox1;
    ComboBox2 = painel.ComboBox2;
    Word_Search = painel.Word_Search;
    RadioMaiuscula = painel.RadioMaiuscula;
    RadioMinuscula = painel.RadioMinuscula;
    RadioIdentico = painel.RadioIdentico;

    pnlAtivo = new Panel(this, "pnlAtivo", this);
    pnlAtivo->Align = AlignMode::Top;
    chkAtivos = new CheckBox(this, "chkAtivos", pnlAtivo);
    chkAtivos->Caption = "Ativos";
    chkAtivos->TabStop = true;
    // Set before the click handlers are bound below, so this starts no search.
    chkAtivos->SetChecked(true);
    chkInativos = new CheckBox(this, "chkInativos", pnlAtivo);
    chkInativos->Caption = "Inativos";
    chkInativos->TabStop = true;

    pnlMultiplasSelecao = new Panel(this, "pnlMultiplasSelecao", this);
    pnlMultiplasSelecao->Align = AlignMode::Top;
    const auto botao = [this](const char* nome, const char* hint) {
        auto* b = new SpeedButton(this, nome, pnlMultiplasSelecao);
        b->Hint = hint;
        b->ShowHint = true;
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos");
    b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos");
    b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção");

    cxGrid1DBTableView1 = new DBGrid(this, "cxGrid1DBTableView1", this);
    cxGrid1DBTableView1->Align = AlignMode::Client;
    cxGrid1DBTableView1->TabStop = true;
    cxGrid1DBTableView1->SetDataSource(&DataSource1);
    // SEL is changed with Edit and Post on the result of a wrapped SELECT; the cache together with
    // the update object makes that possible.
    Query.SetCachedUpdates(true);
    Query.UpdateObject = &UpdateSQL1;

    const auto menu = C_PesquisaGlobal::CriaMenuGrade(*this, "Localizar1", "&Localizar");
    PopupMenu1 = menu.PopupMenu1;
    Localizar1 = menu.Procura;
    OK1 = menu.OK1;
    Cancela1 = menu.Cancela1;
    Popup = PopupMenu1;
    cxGrid1DBTableView1->Popup = PopupMenu1;
    const auto localizar = C_PesquisaGlobal::CriaMenuLocalizar(*this, "Localizar2", "Localizar");
    PopupMenu2 = localizar.PopupMenu2;
    Localizar2 = localizar.Localizar;
    Word_Search->Popup = PopupMenu2;

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    Word_Search->OnChange = [this](Component* Sender) { Word_SearchChange(Sender); };
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    Localizar2->OnClick = [this](Component* Sender) { Localizar2Click(Sender); };
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    cxGrid1DBTableView1->OnDblClick = [this](Component* Sender) { cxGrid1DBTableView1DblClick(Sender); };
    cxGrid1DBTableView1->OnRowColor = [this](DBGrid& Grid, platform::db::Dataset& Linha) {
        return cxGrid1DBTableView1RowColor(Grid, Linha);
    };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    chkAtivos->OnClick = [this](Component* Sender) { chkAtivosClick(Sender); };
    chkInativos->OnClick = [this](Component* Sender) { chkAtivosClick(Sender); };
    b_SelecionarTodos->OnClick = [this](Component* Sender) { b_SelecionarTodosClick(Sender); };
    b_DesmarcarTodos->OnClick = [this](Component* Sender) { b_DesmarcarTodosClick(Sender); };
    b_InverterSelecao->OnClick = [this](Component* Sender) { b_InverterSelecaoClick(Sender); };
}

// Destroying the components here, not in the base destructor, keeps alive the members that the
// bound handlers reach through this.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    DestroyComponents();
}

// The query is opened once before the form shows, because the columns, the field list and the
// ATIVO lookup need its fields; FormShow then searches again with the starting filter. No value
// means the dialog was not confirmed, while an empty list means OK with an empty result or no
// tick.
std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open()
{
    // Whatever happens the query closes and the next caller starts from the reset values; a failure
    // reaches the caller instead of passing for a cancel.
    struct Encerra {
        TF_PesquisaGlobal5Report& f;
        // Runs after the return value is built, so Resultado can still read the open query and the
        // parameters.
        ~Encerra()
        {
            f.Query.Close();
            f.parametrosPesquisa = TParametrosPesquisa{};
        }
    } encerra{*this};

    pnlMultiplasSelecao->Visible = parametrosPesquisa.utilizaMultiplasSelecao;
    MontaSQL();
    Query.Open();
    // The flag column is taken by its whole name only: ATIVO, not NEGATIVO or INATIVO_EM.
    if (parametrosPesquisa.nomeCampoAtivo.empty() && Query.FindField("ATIVO"))
        parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    // Must follow the ATIVO lookup. The search and the row colours test this visibility to know
    // whether the filter applies, and as the form is shared it has to be set on each call.
    pnlAtivo->Visible = !parametrosPesquisa.nomeCampoAtivo.empty();
    LigaColunas();
    // The parameters count from 1 and the item indexes from 0: with CODIGO and NOME in the list,
    // DefaultField 2 gives index 1, NOME. LigaColunas must have filled the list before.
    ComboBox1->SetItemIndex(parametrosPesquisa.DefaultField.AsInteger() - 1);
    ComboBox2->SetItemIndex(parametrosPesquisa.DefaultOperator.AsInteger() - 1);

    if (ShowModal() != mrOk)
        return std::nullopt;
    return Resultado();
}

// Wraps the caller's SQL as a derived table T, so a condition can name its result columns whatever
// joins it holds. Each search starts again from parametrosPesquisa.Sql, not from the text of the
// previous search.
void TF_PesquisaGlobal5Report::MontaSQL()
{
    C_PesquisaGlobal2::EmbrulhaSQL(Query, parametrosPesquisa.Sql, "SELECT T.*  FROM (", ") T ");
}

// The tick column first with multiple selection, then the data columns by field order.
void TF_PesquisaGlobal5Report::LigaColunas()
{
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    const std::string& ativo = parametrosPesquisa.nomeCampoAtivo;
    std::vector<Column> colunas;
    if (multipla && Query.FieldCount() > 0) {
        // The one column not marked ReadOnly, since the user ticks rows in it.
        Column selecionado;
        selecionado.FieldName = Query.Fields()[0].FieldName();
        colunas.push_back(selecionado);
    }
    // With multiple selection the range moves one past SEL: fields 1 to 9 instead of 0 to 8. A
    // query with fewer fields ends the loop earlier.
    for (int i = multipla ? 1 : 0; i < Query.FieldCount() && i < kColunasDados + (multipla ? 1 : 0); ++i) {
        Column coluna;
        coluna.FieldName = Query.Fields()[i].FieldName();
        coluna.Title = coluna.FieldName;
        coluna.ReadOnly = true;
        colunas.push_back(coluna);
    }
    // Added besides the data columns, so a flag among the first nine fields also keeps its visible
    // column.
    if (!ativo.empty()) {
        Column grdAtivo;
        grdAtivo.FieldName = ativo;
        grdAtivo.Visible = false;
        grdAtivo.ReadOnly = true;
        colunas.push_back(grdAtivo);
    }
    cxGrid1DBTableView1->Columns = colunas;

    ComboBox1->Items = C_PesquisaGlobal2::NomesCampos(Query);
    // SEL and the flag have controls of their own and are not offered as search fields. Both sides
    // are compared in upper case because the caller may write the flag's name in either case.
    std::erase_if(ComboBox1->Items, [&](const std::string& nome) {
        const std::string maiusculo = platform::text::UpperCase(nome);
        return maiusculo == kSel || (!ativo.empty() && maiusculo == platform::text::UpperCase(ativo));
    });
}

// Puts the shared form back to active rows only and an empty word, then runs the first search. If
// that finds a single row, OK is pressed at once and the dialog ends without the user.
void TF_PesquisaGlobal5Report::FormShow(Component*)
{
    SetActiveControl(Word_Search);
    // Holds back chkAtivosClick until both boxes have their starting value. If the last use left
    // only Inativos ticked, clearing it first would leave neither ticked for a moment and bring up
    // the message.
    MostrandoForm = true;
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    MostrandoForm = false;
    Word_Search->SetText("");
    B_LocalizaClick(this);
}

// An empty word disables only the button; the menu items, the two boxes and FormShow still start a
// search.
void TF_PesquisaGlobal5Report::Word_SearchChange(Component*)
{
    B_Localiza->Enabled = !Word_Search->Text().empty();
}

// Rebuilds the SQL, adds the conditions and reopens the query. The grid columns are not rebuilt,
// as the fields come from the same caller's SQL.
void TF_PesquisaGlobal5Report::B_LocalizaClick(Component*)
{
    const bool situacao = pnlAtivo->Visible;
    // With neither box ticked CondicaoSituacao would add nothing and rows of both kinds would
    // appear. Returning here leaves the previous result in the grid.
    if (situacao && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", MsgDlgType::Information, mbOK);
        return;
    }
    WaitCursor espera;
    MontaSQL();
    // The panel's condition has to come first, because the situation line begins with AND and
    // needs a WHERE before it.
    C_PesquisaGlobal2::PoeCondicao(Query, C_PesquisaGlobal2::CondicaoPainel({ComboBox1, ComboBox2, Word_Search,
                                                                             RadioMaiuscula, RadioMinuscula,
                                                                             RadioIdentico}));
    // The ORDER BY marker before it is a comment, so the line continues the WHERE.
    if (situacao)
        Query.SQL().Add(C_PesquisaGlobal5Report::CondicaoSituacao(parametrosPesquisa.nomeCampoAtivo,
                                                                  chkAtivos->Checked(), chkInativos->Checked()));
    Query.Open();
    C_PesquisaGlobal5::EscolheUnico(Query, *B_OK);
}

// Search from the word field's own menu; the focus then moves to the grid so that a row can be
// picked with the keyboard.
void TF_PesquisaGlobal5Report::Localizar2Click(Component* Sender)
{
    B_LocalizaClick(Sender);
    SetActiveControl(cxGrid1DBTableView1);
}

// Setting ModalResult ends ShowModal; the values are read afterwards by Open. EscolheUnico also
// gets here by pressing B_OK.
void TF_PesquisaGlobal5Report::B_OKClick(Component*)
{
    ModalResult = mrOk;
}

void TF_PesquisaGlobal5Report::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_PesquisaGlobal5Report::chkAtivosClick(Component* Sender)
{
    if (!MostrandoForm)
        B_LocalizaClick(Sender);
}

// Takes the current row and confirms. With multiple selection the row is ticked first, since
// Resultado goes by the ticks and could miss it; rows ticked earlier are returned along with it.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(Component*)
{
    if (Query.IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query.Edit();
        Query.FieldByName(kSel).SetAsInteger(1);
        Query.Post();
    }
    B_OK->Click();
}

// Selected rows white on dark blue; while the active panel shows, the rows not flagged active in red.
RowStyle TF_PesquisaGlobal5Report::cxGrid1DBTableView1RowColor(DBGrid& Grid, platform::db::Dataset& Linha)
{
    if (Grid.DrawingSelected())
        return RowStyle(kFundoSelecionado, clWhite);
    const std::string& ativo = parametrosPesquisa.nomeCampoAtivo;
    // Only the text 1 counts as active, so an empty flag is shown in red too.
    const bool inativo = pnlAtivo->Visible && !ativo.empty() && Linha.FieldByName(ativo).AsString() != "1";
    return RowStyle(Grid.Color, inativo ? clRed : clBlack);
}

// Goes through the whole result once and replaces each SEL by Novo of its current value. Novo is a
// plain function pointer, so the lambdas passed in cannot capture anything.
void TF_PesquisaGlobal5Report::MarcaTodos(int (*Novo)(int Atual))
{
    if (Query.IsEmpty())
        return;
    // Taken before the loop, which leaves the cursor past the last row.
    const platform::db::Bookmark atual = Query.GetBookmark();
    Query.DisableControls();
    // Used only as a scope guard: its deleter does not free Query but enables the controls again,
    // also when Edit or Post throws.
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> volta(&Query, [](platform::db::Query* q) {
        q->EnableControls();
    });
    for (Query.First(); !Query.Eof(); Query.Next()) {
        Query.Edit();
        platform::db::Field& sel = Query.FieldByName(kSel);
        sel.SetAsInteger(Novo(sel.AsInteger()));
        Query.Post();
    }
    // Done while the controls are still disabled, so the grid comes back already on the user's
    // row.
    Query.GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(Component*)
{
    MarcaTodos([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(Component*)
{
    MarcaTodos([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(Component*)
{
    // Any value other than 1 counts as not ticked: 0 becomes 1, and 1 becomes 0.
    MarcaTodos([](int Atual) { return Atual == 1 ? 0 : 1; });
}

// With multiple selection a single row is the answer even untouched; else the ticked rows.
std::vector<std::string> TF_PesquisaGlobal5Report::Resultado()
{
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    // ResultField 1 is field 0 without SEL; with SEL in front it is 1 - 1 + 1 = 1. The result must
    // lie within the query's fields.
    const int coluna = parametrosPesquisa.ResultField.AsInteger() - 1 + (multipla ? 1 : 0);
    std::vector<std::string> valores;
    if (Query.IsEmpty())
        return valores;
    // Without multiple selection the answer is the row the cursor is on, so the cursor must not
    // move between OK and this read.
    if (!multipla || Query.RecordCount() == 1) {
        if (multipla)
            Query.First();
        valores.push_back(Query.Fields()[coluna].AsString());
        return valores;
    }
    // Values follow the row order and repeated ones are kept.
    for (Query.First(); !Query.Eof(); Query.Next())
        if (Query.FieldByName(kSel).AsInteger() == 1)
            valores.push_back(Query.Fields()[coluna].AsString());
    return valores;
}

namespace C_PesquisaGlobal5Report {

// For ATIVO with only Ativos ticked the result is " AND ATIVO = 1 ". Both or neither ticked gives
// an empty text, that is, no restriction, and only then do rows with a null flag appear. Campo
// goes into the SQL as it stands, so it must be a column name of T.
std::string CondicaoSituacao(const std::string& Campo, bool Ativos, bool Inativos)
{
    if (Ativos && !Inativos)
        return " AND " + Campo + " = 1 ";
    if (Inativos && !Ativos)
        return " AND " + Campo + " = 0 ";
    return "";
}

}
