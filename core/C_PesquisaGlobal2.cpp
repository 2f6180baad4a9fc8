/*
 * Runs a modal search over SQL given by the caller and hands back one column of the chosen row.
 * Open wraps that SQL as a sub-select ending in a WHERE and an ORDER BY marker line, opens it and
 * shows the form. A search rewrites the lines between the markers, a title click those from the
 * ORDER BY marker on, and both reopen the query. The query text is thus the shared state:
 * EmbrulhaSQL must have built it before PoeCondicao or OrdenaPorCampo can find their place. The
 * free functions keep no state of their own.
 */
#include "core/C_PesquisaGlobal2.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <memory>
#include <utility>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(Component* AOwner) : Form(AOwner, "F_PesquisaGlobal2")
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

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    B_Pesquisa = new SpeedButton(this, "B_Pesquisa", Panel1);
    B_Pesquisa->Caption = "&Pesquisar";
    // The order of this list is part of Open's contract, since DefaultOperator is a 1-based
    // position in it: 1 selects "Contendo" and 4 selects "=".
    const auto painel = C_PesquisaGlobal2::CriaPainelOperador(
        *this, Panel1, {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox1 = painel.ComboBox1;
    ComboBox2 = painel.ComboBox2;
    Word_Search = painel.Word_Search;
    RadioMaiuscula = painel.RadioMaiuscula;
    RadioMinuscula = painel.RadioMinuscula;
    RadioIdentico = painel.RadioIdentico;

    DBGrid1 = C_PesquisaGlobal::CriaGradeResultado(*this, DataSource1);

    const auto menu = C_PesquisaGlobal::CriaMenuGrade(*this, "Pesquisar1", "&Pesquisar");
    PopupMenu1 = menu.PopupMenu1;
    Pesquisar1 = menu.Procura;
    OK1 = menu.OK1;
    Cancela1 = menu.Cancela1;
    Popup = PopupMenu1;
    DBGrid1->Popup = PopupMenu1;
    const auto localizar = C_PesquisaGlobal::CriaMenuLocalizar(*this, "Localizar1", "&Localizar");
    PopupMenu2 = localizar.PopupMenu2;
    Localizar1 = localizar.Localizar;
    // Enter means OK in the form's popup but search in this one, so the panel carries its own
    // menu.
    Panel1->Popup = PopupMenu2;

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    B_Pesquisa->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    Pesquisar1->OnClick = [this](Component* Sender) { B_PesquisaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { Localizar1Click(Sender); };
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    DBGrid1->OnTitleClick = [this](DBGrid& Grid, Column& Column) { DBGrid1TitleClick(Grid, Column); };
    // Searches and sorts reopen the query, so the grid columns are rebuilt after each open, not
    // once in Open.
    Query.AfterOpen = [this](platform::db::Dataset& DataSet) { C_PesquisaGlobal::MostraCampos(*DBGrid1, DataSet); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    // Called in this destructor's body, while the members that the handlers reach through the
    // captured pointer still exist.
    DestroyComponents();
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style)
{
    return Open(SQL, {}, ResultField, DefaultField, DefaultOperator, Style);
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, const std::vector<std::pair<std::string, Variant>>& Params,
                                 int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    // A scope guard, not an owner: its deleter closes the query and leaves the object alive. It
    // runs on OK, on cancel and on an exception, and after the return expression is evaluated, so
    // the chosen row is read while the query is still open.
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> fecha(&Query, [](platform::db::Query* q) {
        q->Close();
    });
    C_PesquisaGlobal2::EmbrulhaSQL(Query, SQL, "SELECT * FROM (", ")");
    // The values are bound once the wrapped text is in place. Later edits start at the WHERE
    // marker, below the caller's SQL, so its parameters stay in the statement.
    for (const auto& [nome, valor] : Params) Query.ParamByName(nome).SetValue(valor);
    Query.Open();
    const bool palavra = Style == pgWordSearch;
    B_Pesquisa->Visible = palavra;
    Panel1->Visible = palavra;
    // Disabled along with the hidden panel, because its shortcut would otherwise start a search
    // from combo boxes this call has not filled.
    Pesquisar1->Enabled = palavra;
    if (palavra) {
        // Needs the open query, as the names come from its fields. They keep the field order, so
        // DefaultField 1 becomes index 0, the first column.
        ComboBox1->Items = C_PesquisaGlobal2::NomesCampos(Query);
        ComboBox1->SetItemIndex(DefaultField - 1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    if (ShowModal() != mrOk)
        return Variant::Null();
    return Query.Fields()[ResultField - 1].AsVariant();
}

void TF_PesquisaGlobal2::FormShow(Component*)
{
    // With pgSingle the panel holding the box is hidden and the box cannot take the focus, so the
    // focus is left as it is.
    if (Word_Search->CanFocus())
        SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::B_PesquisaClick(Component*)
{
    WaitCursor espera;
    C_PesquisaGlobal2::PoeCondicao(Query, C_PesquisaGlobal2::CondicaoPainel({ComboBox1, ComboBox2, Word_Search,
                                                                             RadioMaiuscula, RadioMinuscula,
                                                                             RadioIdentico}));
    Query.Open();
}

void TF_PesquisaGlobal2::Localizar1Click(Component* Sender)
{
    B_PesquisaClick(Sender);
    SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal2::B_OKClick(Component*)
{
    ModalResult = mrOk;
}

void TF_PesquisaGlobal2::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(DBGrid&, Column& Column)
{
    WaitCursor espera;
    C_PesquisaGlobal2::OrdenaPorCampo(Query, Column.FieldName);
    Query.Open();
}

namespace C_PesquisaGlobal2 {

namespace {

// Scans from the end, so that the same text inside the caller's SQL, which stands above the
// markers, is not taken for them. A missing marker throws, so callers can use the index unchecked.
int UltimaLinhaCom(const platform::db::StringList& Linhas, const std::string& Texto)
{
    for (int i = Linhas.Count() - 1; i >= 0; --i)
        if (Linhas[i].find(Texto) != std::string::npos)
            return i;
    throw platform::db::DatabaseError("A consulta da pesquisa não tem a linha \"" + Texto + "\"");
}

}

PainelOperador CriaPainelOperador(Form& Dialogo, Panel* Painel, std::vector<std::string> Operadores)
{
    PainelOperador painel;
    painel.ComboBox1 = new ComboBox(&Dialogo, "ComboBox1", Painel);
    // A closed list, so the text read back is one of the query's field names and not free typing;
    // the operator list below is closed too, as Predicado copies its symbols straight into the
    // SQL.
    painel.ComboBox1->Style = ComboStyle::DropDownList;
    painel.ComboBox1->TabStop = true;
    painel.ComboBox2 = new ComboBox(&Dialogo, "ComboBox2", Painel);
    painel.ComboBox2->Style = ComboStyle::DropDownList;
    painel.ComboBox2->TabStop = true;
    painel.ComboBox2->Items = std::move(Operadores);
    painel.Word_Search = new Edit(&Dialogo, "Word_Search", Painel);
    painel.Word_Search->TabStop = true;
    painel.RadioMaiuscula = new RadioButton(&Dialogo, "RadioMaiuscula", Painel);
    painel.RadioMaiuscula->Caption = "&Maiúsculas";
    painel.RadioMaiuscula->SetChecked(true);
    painel.RadioMinuscula = new RadioButton(&Dialogo, "RadioMinuscula", Painel);
    painel.RadioMinuscula->Caption = "Mi&núsculas";
    painel.RadioIdentico = new RadioButton(&Dialogo, "RadioIdentico", Painel);
    painel.RadioIdentico->Caption = "&Idêntico";
    return painel;
}

std::string CondicaoPainel(const PainelOperador& Painel)
{
    return CondicaoPalavra(Painel.ComboBox1->Text(), CaixaEscolhida(*Painel.RadioMinuscula, *Painel.RadioIdentico),
                           Painel.ComboBox2->Text(), Painel.Word_Search->Text());
}

// Starting from a cleared text drops the search and sort of the previous use. The statement is
// first run with nothing after either marker, and WHERE must come before ORDER BY because
// PoeCondicao subtracts their positions.
void EmbrulhaSQL(platform::db::Query& Query, const std::string& SQL, const std::string& Cabecalho,
                 const std::string& Rodape)
{
    Query.Close();
    Query.SQL().Clear();
    Query.SQL().Add(Cabecalho);
    Query.SQL().Add(SQL);
    Query.SQL().Add(Rodape);
    Query.SQL().Add(U_TALVO::kClausulaWhere);
    Query.SQL().Add(U_TALVO::kClausulaOrderBy);
}

std::string Predicado(const std::string& Operador, const std::string& Valor)
{
    // These words must match the operator lists the dialogs pass to CriaPainelOperador; an
    // unmatched one would go into the SQL as it stands. For ABC, "Iniciado" gives LIKE 'ABC%' and
    // "=" gives = 'ABC'.
    if (Operador == "Contendo")
        return "LIKE " + platform::text::QuotedStr("%" + Valor + "%");
    if (Operador == "Iniciado")
        return "LIKE " + platform::text::QuotedStr(Valor + "%");
    if (Operador == "Finalizado")
        return "LIKE " + platform::text::QuotedStr("%" + Valor);
    return Operador + " " + platform::text::QuotedStr(Valor);
}

// Column and word get the same case folding, so the comparison ignores case unless the mode is
// Identico. Field Nome, Maiusculas, "Iniciado" and " ana " give WHERE Upper("Nome") LIKE 'ANA%';
// the trim comes before the wildcard is added, so no typed space ends up in the pattern.
std::string CondicaoPalavra(const std::string& Campo, Caixa Modo, const std::string& Operador,
                            const std::string& Palavra)
{
    std::string coluna = C_PesquisaGlobal::NomeCampo(Campo);
    std::string valor = Palavra;
    if (Modo == Caixa::Maiusculas) {
        coluna = "Upper(" + coluna + ")";
        valor = platform::text::UpperCase(valor);
    } else if (Modo == Caixa::Minusculas) {
        coluna = "Lower(" + coluna + ")";
        valor = platform::text::LowerCase(valor);
    }
    return "WHERE " + coluna + " " + Predicado(Operador, platform::text::Trim(valor));
}

void PoeCondicao(platform::db::Query& Query, const std::string& Condicao)
{
    // Both markers are looked up before the first edit, so a missing one leaves the text
    // untouched. With WHERE at 3 and ORDER BY at 4, one line goes and two come in; the next search
    // finds 3 and 5 and removes two, so conditions replace each other and the sort below survives.
    const int where = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaWhere);
    const int orderBy = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaOrderBy);
    Query.SQL().Delete(where, orderBy - where);
    Query.SQL().Insert(where, U_TALVO::kClausulaWhere);
    Query.SQL().Insert(where + 1, Condicao);
}

void OrdenaPorCampo(platform::db::Query& Query, const std::string& Campo)
{
    const int orderBy = UltimaLinhaCom(Query.SQL(), U_TALVO::kClausulaOrderBy);
    // Cuts through to the end, so a new sort replaces the old one, while the condition above the
    // marker stays.
    Query.SQL().Delete(orderBy, Query.SQL().Count() - orderBy);
    Query.SQL().Add(U_TALVO::kClausulaOrderBy);
    Query.SQL().Add(U_TALVO::ClausulaOrderBy(Campo));
}

std::vector<std::string> NomesCampos(const platform::db::Dataset& DataSet)
{
    std::vector<std::string> nomes;
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        nomes.push_back(DataSet.Fields()[i].FieldName());
    return nomes;
}

Caixa CaixaEscolhida(const RadioButton& Minuscula, const RadioButton& Identico)
{
    if (Minuscula.Checked())
        return Caixa::Minusculas;
    if (Identico.Checked())
        return Caixa::Identico;
    // Upper case is the fallback when neither button is checked, which is why the third button is
    // not passed in.
    return Caixa::Maiusculas;
}

}
