/*
 * Runs the operator search dialog with a starting order, a hidden ROWID column and automatic
 * choice of a lone match. Open wraps the SQL through C_PesquisaGlobal2, adds the order, opens the
 * query and fills the panel before showing the form. A search or a title click edits the text
 * between or after the markers and reopens the query, and QueryAfterOpen then rebuilds the grid
 * and hides ROWID again. ROWID stays in the dataset, so column positions given by the caller still
 * count it.
 */
#include "core/C_PesquisaGlobal5.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <memory>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(Component* AOwner) : Form(AOwner, "F_PesquisaGlobal5")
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
    B_Localiza->Enabled = false;

    Panel1 = new Panel(this, "Panel1", this);
    Panel1->Align = AlignMode::Top;
    // "Iniciado" comes first here and "Contendo" third, so a DefaultOperator number does not mean
    // the same as in TF_PesquisaGlobal2.
    const auto painel = C_PesquisaGlobal2::CriaPainelOperador(
        *this, Panel1, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox1 = painel.ComboBox1;
    ComboBox2 = painel.ComboBox2;
    Word_Search = painel.Word_Search;
    RadioMaiuscula = painel.RadioMaiuscula;
    RadioMinuscula = painel.RadioMinuscula;
    RadioIdentico = painel.RadioIdentico;

    DBGrid1 = C_PesquisaGlobal::CriaGradeResultado(*this, DataSource1);

    const auto menu = C_PesquisaGlobal::CriaMenuGrade(*this, "Localizar1", "&Localizar");
    PopupMenu1 = menu.PopupMenu1;
    Localizar1 = menu.Procura;
    OK1 = menu.OK1;
    Cancela1 = menu.Cancela1;
    Popup = PopupMenu1;
    DBGrid1->Popup = PopupMenu1;
    const auto localizar = C_PesquisaGlobal::CriaMenuLocalizar(*this, "Localizar2", "Localizar");
    PopupMenu2 = localizar.PopupMenu2;
    Localizar2 = localizar.Localizar;
    // Set on the word box alone, so the grid keeps the popup where Enter means OK.
    Word_Search->Popup = PopupMenu2;

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    Word_Search->OnChange = [this](Component* Sender) { Word_SearchChange(Sender); };
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    Localizar1->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    Localizar2->OnClick = [this](Component* Sender) { Localizar2Click(Sender); };
    B_OK->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    OK1->OnClick = [this](Component* Sender) { B_OKClick(Sender); };
    DBGrid1->OnDblClick = [this](Component* Sender) { B_OKClick(Sender); };
    B_Cancela->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    Cancela1->OnClick = [this](Component* Sender) { B_CancelaClick(Sender); };
    DBGrid1->OnTitleClick = [this](DBGrid& Grid, Column& Column) { DBGrid1TitleClick(Grid, Column); };
    Query.AfterOpen = [this](platform::db::Dataset& DataSet) { QueryAfterOpen(DataSet); };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    DestroyComponents();
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField)
{
    const std::unique_ptr<platform::db::Query, void (*)(platform::db::Query*)> fecha(&Query, [](platform::db::Query* q) {
        q->Close();
    });
    C_PesquisaGlobal2::EmbrulhaSQL(Query, SQL, "SELECT * FROM (", ")");
    // The wrapped text ends with the ORDER BY marker, so a line added here falls in the sort's
    // place: a search keeps it and a title click replaces it. A blank OrderField adds nothing.
    if (!platform::text::Trim(OrderField).empty())
        Query.SQL().Add(U_TALVO::ClausulaOrderBy(platform::text::Trim(OrderField)));
    Query.Open();
    const bool palavra = Style == pgWordSearch;
    Panel1->Visible = palavra;
    Localizar1->Enabled = palavra;
    if (palavra) {
        ComboBox1->Items = C_PesquisaGlobal2::NomesCampos(Query);
        // Selected before ROWID is removed, because DefaultField counts it. With ROWID, CODIGO and
        // NOME, 3 selects NOME at index 2; RemoveRowid then finds it again at index 1.
        ComboBox1->SetItemIndex(DefaultField - 1);
        C_PesquisaGlobal5::RemoveRowid(*ComboBox1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    // Must be set before ShowModal, since FormShow reads it to pick the control that gets the
    // focus.
    Estilo = Style;
    if (ShowModal() != mrOk)
        return Variant::Null();
    return Query.Fields()[ResultField - 1].AsVariant();
}

void TF_PesquisaGlobal5::FormShow(Component*)
{
    if (Estilo == pgWordSearch)
        SetActiveControl(Word_Search);
    else
        SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal5::Word_SearchChange(Component*)
{
    B_Localiza->Enabled = !Word_Search->Text().empty();
}

void TF_PesquisaGlobal5::B_LocalizaClick(Component*)
{
    WaitCursor espera;
    C_PesquisaGlobal2::PoeCondicao(Query, C_PesquisaGlobal2::CondicaoPainel({ComboBox1, ComboBox2, Word_Search,
                                                                             RadioMaiuscula, RadioMinuscula,
                                                                             RadioIdentico}));
    Query.Open();
    // Done after a search but not after the first open or a sort, so neither of those closes the
    // dialog by itself.
    C_PesquisaGlobal5::EscolheUnico(Query, *B_OK);
}

void TF_PesquisaGlobal5::Localizar2Click(Component* Sender)
{
    B_LocalizaClick(Sender);
    SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal5::B_OKClick(Component*)
{
    ModalResult = mrOk;
}

void TF_PesquisaGlobal5::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(DBGrid&, Column& Column)
{
    WaitCursor espera;
    C_PesquisaGlobal2::OrdenaPorCampo(Query, Column.FieldName);
    Query.Open();
}

void TF_PesquisaGlobal5::QueryAfterOpen(platform::db::Dataset& DataSet)
{
    // The columns must exist before one can be hidden, and as each reopen builds them anew, the
    // hiding is repeated here.
    C_PesquisaGlobal::MostraCampos(*DBGrid1, DataSet);
    C_PesquisaGlobal5::EscondeRowid(*DBGrid1);
}

namespace C_PesquisaGlobal5 {

namespace {

bool EhRowid(const std::string& Nome)
{
    return platform::text::UpperCase(Nome) == "ROWID";
}

}

void RemoveRowid(ComboBox& Campos)
{
    // The choice is remembered by name because erasing shifts the indexes. If ROWID itself was
    // chosen, the name is no longer found and the index becomes -1, no selection.
    const std::string escolhido = Campos.Text();
    std::erase_if(Campos.Items, EhRowid);
    const auto achado = std::find(Campos.Items.begin(), Campos.Items.end(), escolhido);
    Campos.SetItemIndex(achado == Campos.Items.end() ? -1 : static_cast<int>(achado - Campos.Items.begin()));
}

void EscondeRowid(DBGrid& Grid)
{
    // Hides the column only; the field can still be read, so Open can return it through
    // ResultField.
    for (Column& coluna : Grid.Columns)
        if (EhRowid(coluna.FieldName))
            coluna.Visible = false;
}

// One row is accepted through the button's click, which takes the same path as the user's OK and
// sets ModalResult. Several rows put the cursor on the first and leave the choice to the user;
// with none the dialog just stays open for another search.
void EscolheUnico(platform::db::Dataset& DataSet, SpeedButton& B_OK)
{
    const int linhas = DataSet.RecordCount();
    if (linhas == 1)
        B_OK.Click();
    else if (linhas > 1)
        DataSet.First();
}

}
