/*
 * Runs a modal search over a query and returns a field of the chosen record. Open shows the form,
 * FormShow opens the query, and each opening rebuilds the grid columns through AfterOpen;
 * accepting copies the current record into Results before the query closes. In word search mode,
 * the typed text becomes a wildcard pattern in the WordSearch parameter. The C_PesquisaGlobal
 * functions build the grid and menus, and they reorder a query by rewriting its SQL when a column
 * title is clicked.
 */
#include "core/C_PesquisaGlobal.h"

#include "core/C_Global_Form.h"
#include "platform/db/engine/Error.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <memory>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(Component* AOwner) : Form(AOwner, "F_PesquisaGlobal")
{
    Caption = "Pesquisa ";
    Position = FormPosition::ScreenCenter;
    Width = 640;
    Height = 440;
    const auto posiciona = [](Control* c, int left, int top, int width, int height) {
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
    };
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "");
    B_Cancela = CriaBotaoBarra(*this, ToolBar1, "B_Cancela", "&Cancela", "");

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    Panel1->Height = 56;
    B_Pesquisa = new SpeedButton(this, "B_Pesquisa", Panel1);
    B_Pesquisa->Caption = "&Pesquisar";
    posiciona(B_Pesquisa, 550, 22, 80, 26);
    Label1 = new Label(this, "Label1", Panel1);
    Label1->Caption = "Modo de Pesquisa:";
    posiciona(Label1, 268, 6, 120, 16);
    Word_Search = new Edit(this, "Word_Search", Panel1);
    Word_Search->TabStop = true;
    posiciona(Word_Search, 8, 25, 250, 21);
    RadioButton1 = new RadioButton(this, "RadioButton1", Panel1);
    RadioButton1->Caption = "Conteúdo";
    RadioButton1->Hint = "Considera o conteúdo do campo para executar a pesquisa";
    RadioButton1->ShowHint = true;
    posiciona(RadioButton1, 268, 27, 84, 17);
    // Searching anywhere in the field is the initial mode. FormShow does not reset the choice, so
    // a later showing of the same form keeps the last one.
    RadioButton1->SetChecked(true);
    RadioButton2 = new RadioButton(this, "RadioButton2", Panel1);
    RadioButton2->Caption = "Iniciado por";
    RadioButton2->Hint = "Considera o início do campo para executar a pesquisa";
    RadioButton2->ShowHint = true;
    posiciona(RadioButton2, 352, 27, 88, 17);
    RadioButton3 = new RadioButton(this, "RadioButton3", Panel1);
    RadioButton3->Caption = "Finalizado por";
    RadioButton3->Hint = "Considera o final do campo para executar a pesquisa";
    RadioButton3->ShowHint = true;
    posiciona(RadioButton3, 440, 27, 104, 17);

    DBGrid1 = C_PesquisaGlobal::CriaGradeResultado(*this, DataSource1);

    const auto menu = C_PesquisaGlobal::CriaMenuGrade(*this, "Pesquisar1", "&Pesquisar");
    PopupMenu1 = menu.PopupMenu1;
    Pesquisar1 = menu.Procura;
    OK1 = menu.OK1;
    Cancela1 = menu.Cancela1;
    DBGrid1->Popup = PopupMenu1;
    const auto localizar = C_PesquisaGlobal::CriaMenuLocalizar(*this, "Localizar1", "&Localizar");
    PopupMenu2 = localizar.PopupMenu2;
    Localizar1 = localizar.Localizar;
    Panel1->Popup = PopupMenu2;

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    B_Pesquisa->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    Pesquisar1->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { Localizar1Click(Sender); };
    DBGrid1->OnTitleClick = [this](DBGrid& Grid, Column& Column) { DBGrid1TitleClick(Grid, Column); };
    // Reopening with other SQL may bring other fields, so the columns are rebuilt after every
    // open, including the one made by a title click.
    Query.AfterOpen = [this](platform::db::Dataset& DataSet) { C_PesquisaGlobal::MostraCampos(*DBGrid1, DataSet); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // Done in the destructor body, while this class's members still exist; the controls and their
    // handlers refer to them.
    DestroyComponents();
}

void TF_PesquisaGlobal::Open(Variant& Result)
{
    // Cleared first, so a cancelled search leaves Result null and Results empty.
    Result = Variant::Null();
    Results.clear();
    // Closes the query on every way out: cancel, success or an exception. It is declared before
    // the fields are read, so they are copied while the query is still open.
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> fecha(&Query, [](platform::db::Query* q) {
        q->Close();
    });
    if (ShowModal() != mrOk)
        return;
    for (int i = 0; i < Query.FieldCount(); ++i)
        Results.push_back(Query.Fields()[i].AsVariant());
    // ResultField counts from 1, so 1 returns Results[0]; it must lie within the query's field
    // count.
    Result = Results[static_cast<std::size_t>(ResultField - 1)];
}

void TF_PesquisaGlobal::FormShow(Component*)
{
    // Without word search the panel is hidden and F3 is disabled, so the query just opens as it
    // stands and needs no WordSearch parameter.
    Pesquisar1->Enabled = WordSearch;
    Word_Search->SetText("");
    Panel1->Visible = WordSearch;
    if (WordSearch) {
        SetActiveControl(Word_Search);
        // The parameter must have a value before Open. The edit was just emptied, so in the
        // initial mode the pattern is "%%".
        DefineParametroPalavra();
    }
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::DefineParametroPalavra()
{
    // The word is upper-cased and trimmed. Typing " ana " gives "%ANA%" for content, "ANA%" for
    // beginning and "%ANA" for ending.
    const std::string palavra = platform::text::Trim(platform::text::UpperCase(Word_Search->Text()));
    std::string valor = "%" + palavra + "%";
    if (RadioButton2->Checked())
        valor = palavra + "%";
    else if (RadioButton3->Checked())
        valor = "%" + palavra;
    Query.ParamByName("WordSearch").SetAsString(valor);
}

void TF_PesquisaGlobal::B_PesquisaClick(Component*)
{
    DefineParametroPalavra();
    // Closed and opened again so that the new parameter value takes effect.
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::Localizar1Click(Component* Sender)
{
    B_PesquisaClick(Sender);
    // Moves on to the grid, whose own menu has Enter as OK: one Enter searches and the next
    // accepts the record.
    SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal::B_OKClick(Component*)
{
    ModalResult = mrOk;
}

void TF_PesquisaGlobal::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_PesquisaGlobal::DBGrid1TitleClick(DBGrid& Grid, Column& Column)
{
    C_PesquisaGlobal::AlternaOrdemGrid(&Grid, Column);
}

namespace C_PesquisaGlobal {

MenuGrade CriaMenuGrade(Form& Dialogo, const std::string& NomeProcura, const std::string& CaptionProcura)
{
    MenuGrade menu;
    menu.PopupMenu1 = new PopupMenu(&Dialogo, "PopupMenu1");
    menu.Procura = new MenuItem(&Dialogo, NomeProcura);
    menu.Procura->Caption = CaptionProcura;
    menu.Procura->ShortCut = MakeShortCut(VK_F3, ssNone);
    menu.OK1 = new MenuItem(&Dialogo, "OK1");
    menu.OK1->Caption = "OK";
    // Enter is also the shortcut in CriaMenuLocalizar, so the two menus have to hang on different
    // controls.
    menu.OK1->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    menu.Cancela1 = new MenuItem(&Dialogo, "Cancela1");
    menu.Cancela1->Caption = "Cancela";
    menu.Cancela1->ShortCut = MakeShortCut(VK_ESCAPE, ssNone);
    menu.PopupMenu1->Add(menu.Procura);
    menu.PopupMenu1->Add(menu.OK1);
    menu.PopupMenu1->Add(menu.Cancela1);
    return menu;
}

MenuLocalizar CriaMenuLocalizar(Form& Dialogo, const std::string& NomeItem, const std::string& Caption)
{
    MenuLocalizar menu;
    menu.PopupMenu2 = new PopupMenu(&Dialogo, "PopupMenu2");
    menu.Localizar = new MenuItem(&Dialogo, NomeItem);
    menu.Localizar->Caption = Caption;
    menu.Localizar->ShortCut = MakeShortCut(VK_RETURN, ssNone);
    menu.PopupMenu2->Add(menu.Localizar);
    return menu;
}

DBGrid* CriaGradeResultado(Form& Dialogo, platform::db::DataSource& Fonte)
{
    auto* grade = new DBGrid(&Dialogo, "DBGrid1", &Dialogo);
    grade->Align = AlignMode::Client;
    grade->ReadOnly = true;
    grade->TabStop = true;
    // The grid only refers to Fonte, which must therefore outlive it.
    grade->SetDataSource(&Fonte);
    return grade;
}

std::string NomeCampo(const std::string& Campo)
{
    // Embedded quotes are doubled, so A"B becomes "A""B". Oracle compares quoted names with their
    // case, so Campo must be spelled as the dataset reports it.
    return "\"" + platform::text::StringReplace(Campo, "\"", "\"\"", platform::text::rfReplaceAll) + "\"";
}

void MostraCampos(DBGrid& Grid, platform::db::Dataset& DataSet)
{
    // Replaces all columns, so references to the old ones are no longer valid after this.
    Grid.Columns.clear();
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const platform::db::Field& campo = DataSet.Fields()[i];
        Column coluna;
        coluna.FieldName = campo.FieldName();
        coluna.Title = campo.FieldName();
        coluna.Visible = campo.Visible;
        Grid.Columns.push_back(coluna);
    }
}

namespace {

// The text up to its final line break.
std::string SemQuebraFinal(std::string Texto)
{
    // Removes one line break at most, LF before CR: "x\r\n" becomes "x", and "x\n\n" keeps one.
    if (!Texto.empty() && Texto.back() == '\n')
        Texto.pop_back();
    if (!Texto.empty() && Texto.back() == '\r')
        Texto.pop_back();
    return Texto;
}

// The SQL cut into the text before the condition, the condition and the order list; the keywords
// themselves are not stored.
struct PartesSQL {
    std::string cabeca;
    std::string condicao;
    std::string ordem;
};

PartesSQL SeparaSQL(const std::string& Texto)
{
    // Positions found in the lower-cased copy are used on the original, so lower-casing must not
    // change the length.
    const std::string minusculo = platform::text::LowerCase(Texto);
    const std::size_t where = minusculo.find("where");
    const std::size_t orderBy = minusculo.find("order by");
    PartesSQL partes;
    if (where != std::string::npos)
        partes.cabeca = Texto.substr(0, where);
    else if (orderBy != std::string::npos)
        partes.cabeca = Texto.substr(0, orderBy);
    else
        partes.cabeca = SemQuebraFinal(Texto);
    if (where != std::string::npos) {
        // Skips "where" and the character after it. For "select * from T where A = 1 order by B",
        // where is at 16 and order by at 28, so the condition is the 6 characters from 22, "A = 1
        // ", and the order starts at 37, "B".
        const std::size_t inicio = std::min(where + 6, Texto.size());
        if (orderBy != std::string::npos && orderBy > where)
            partes.condicao = Texto.substr(inicio, orderBy - std::min(orderBy, inicio));
        else
            partes.condicao = SemQuebraFinal(Texto.substr(inicio));
    }
    if (orderBy != std::string::npos)
        partes.ordem = SemQuebraFinal(Texto.substr(std::min(orderBy + 9, Texto.size())));
    return partes;
}

struct ParametroGuardado {
    std::string nome;
    platform::db::DataType tipo;
    Variant valor;
};

std::vector<ParametroGuardado> GuardaParametros(const platform::db::Query& Query)
{
    std::vector<ParametroGuardado> guardados;
    // Copies type and value along with the name, so the list does not depend on the query's
    // parameters after its text is replaced.
    for (int i = 0; i < Query.ParamCount(); ++i) {
        const platform::db::Param& p = Query.Params()[i];
        guardados.push_back({p.Name(), p.DataType(), p.Value()});
    }
    return guardados;
}

void RestauraParametros(platform::db::Query& Query, const std::vector<ParametroGuardado>& Guardados)
{
    // Matches by name, not by position; a parameter that the new text no longer has is skipped.
    for (const auto& g : Guardados)
        if (platform::db::Param* p = Query.Params().FindParam(g.nome)) {
            p->SetDataType(g.tipo);
            p->SetValue(g.valor);
        }
}

void TrocaSQL(platform::db::Query& Query, const std::string& Texto, const std::vector<ParametroGuardado>& Guardados,
              bool UmaLinha)
{
    if (UmaLinha) {
        Query.SQL().Clear();
        Query.SQL().Add(Texto);
    } else {
        Query.SQL().SetText(Texto);
    }
    // Must come after the new text is set, which defines the parameters, and before Open, which
    // uses their values.
    RestauraParametros(Query, Guardados);
    Query.Close();
    Query.Open();
}

}

void AlternaOrdemGrid(DBGrid* Grid, const Column& Column)
{
    // Grids without a dataset, or with one that is not a Query, are left alone.
    auto* query = dynamic_cast<platform::db::Query*>(Grid ? Grid->DataSet() : nullptr);
    if (!query)
        return;
    WaitCursor espera;
    // The old text and parameter values are taken before anything changes, as they are what a
    // failed reordering goes back to.
    const std::string antigo = query->SQL().Text();
    const std::vector<ParametroGuardado> guardados = GuardaParametros(*query);

    const PartesSQL partes = SeparaSQL(antigo);
    // Copied before the query reopens, because MostraCampos may then clear the grid's columns and
    // Column may be one of them.
    const std::string campo = NomeCampo(Column.FieldName);
    std::string novo = partes.cabeca;
    const std::string condicao = platform::text::Trim(partes.condicao);
    // The condition was trimmed, so a blank one adds no where at all.
    if (!condicao.empty())
        novo += " where " + condicao;
    // An order list that is exactly the quoted name is dropped, and the query then runs without
    // order by.
    if (partes.ordem != campo) {
        // The text searched for must match what the next line appends, character by character. For
        // NOME, the first click gives "NOME" ASC, the second finds that and gives DESC, and the
        // third finds no ASC and returns to it.
        const bool ascendente = antigo.find(" order by " + campo + " ASC /* ORDER ASC */") != std::string::npos;
        novo += " order by " + campo + (ascendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
    }

    // Tells the user, then puts back the saved SQL and parameters and reopens, so the grid shows
    // its former listing.
    const auto restaura = [&] {
        MessageDlg("Erro no filtro!", MsgDlgType::Error, mbOK);
        TrocaSQL(*query, antigo, guardados, false);
    };
    // A rewritten statement that the database rejects surfaces here, since TrocaSQL opens the
    // query; both error types lead to the same restore.
    try {
        TrocaSQL(*query, novo, guardados, true);
    } catch (const platform::db::engine::OracleError&) {
        restaura();
    } catch (const platform::db::DatabaseError&) {
        restaura();
    }
}

}
