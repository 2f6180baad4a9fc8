/*
 * Builds a list window around a query that a descendant supplies, then filters, re-sorts and
 * prints what it shows. The constructor makes the toolbar, the menu and the event hooks; showing
 * the window reads the user's rights, keeps the starting SQL and opens the query. MainTable
 * therefore has to be set before the window is shown. The filter rebuilds the query from that
 * starting SQL and remembers the user's choices for the next time. Each window is registered from
 * constructor to destructor, so a static lookup can go from a dataset back to its window.
 */
#include "core/C_EntryGrid2.h"

#include "core/C_DetailGrid2.h"
#include "core/C_FiltroGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/SameText.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace platform::ui;
using C_DetailGrid2::CriaItemMenu;

namespace {

// The list windows alive, so that the shared title-click re-sort finds the one it sorts for.
// Never destroyed: a window still owned by the application at exit leaves the list after it.
std::vector<TF_EntryGrid2*>& Listas()
{
    static auto* listas = new std::vector<TF_EntryGrid2*>;
    return *listas;
}

// "A\r\n" becomes "A", and a text of nothing but line breaks becomes empty. The result is a view
// into the caller's string, so it must not outlive it.
std::string_view SemQuebraFinal(std::string_view Texto)
{
    while (!Texto.empty() && (Texto.back() == '\n' || Texto.back() == '\r'))
        Texto.remove_suffix(1);
    return Texto;
}

}

namespace C_EntryGrid2 {

// The text a, "b ""c"" d" gives two items: a, and b "c" d. Runs of separators produce no empty
// items, so a,,b also gives two; an empty item has to be written as "".
std::vector<std::string> LeCommaText(const std::string& Texto)
{
    std::vector<std::string> itens;
    size_t i = 0;
    while (i < Texto.size()) {
        if (Texto[i] == ',' || Texto[i] == ' ') {
            ++i;
            continue;
        }
        std::string item;
        if (Texto[i] == '"') {
            for (++i; i < Texto.size(); ++i) {
                if (Texto[i] == '"') {
                    // A doubled quote stands for one: this step and the loop's own step together
                    // pass both characters.
                    if (i + 1 < Texto.size() && Texto[i + 1] == '"') {
                        item += '"';
                        ++i;
                        continue;
                    }
                    // The break skips the loop's own step, so the closing quote is passed here;
                    // otherwise it would be read as the opening of another item. An item whose
                    // quote is never closed runs to the end of the text.
                    ++i;
                    break;
                }
                item += Texto[i];
            }
        } else {
            for (; i < Texto.size() && Texto[i] != ',' && Texto[i] != ' '; ++i)
                item += Texto[i];
        }
        itens.push_back(item);
    }
    return itens;
}

}

TF_EntryGrid2::TF_EntryGrid2(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    Position = FormPosition::ScreenCenter;
    // Enter moves on from every control, grids and memos included.
    KeyPreview = true;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;

    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotaoBarra(*this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = CriaBotaoBarra(*this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    Template_Separator1 = new Bevel(this, "Template_Separator1", ToolBar1);
    Template_Separator1->Width = 4;
    B_Filtro = CriaBotaoBarra(*this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Print = CriaBotaoBarra(*this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    // Stays off through FormShow, which sets only the new, change and delete controls.
    B_Print->Enabled = false;
    Template_Separator2 = new Bevel(this, "Template_Separator2", ToolBar1);
    Template_Separator2->Width = 4;
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Novo1 = CriaItemMenu(*this, *PopupMenu1, "Novo1", "&Novo", "Insert");
    Altera1 = CriaItemMenu(*this, *PopupMenu1, "Altera1", "&Altera", "Alt+Enter");
    Exclui1 = CriaItemMenu(*this, *PopupMenu1, "Exclui1", "&Exclui", "Ctrl+Delete");
    Filtro1 = CriaItemMenu(*this, *PopupMenu1, "Filtro1", "&Filtro", "Ctrl+F");
    Imprime1 = CriaItemMenu(*this, *PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
    Sair1 = CriaItemMenu(*this, *PopupMenu1, "Sair1", "&Sair", "Alt+F4");
    N1 = CriaItemMenu(*this, *PopupMenu1, "N1", "-", "");
    Permissoes1 = CriaItemMenu(*this, *PopupMenu1, "Permissoes1", "Permissões", "");
    Popup = PopupMenu1;

    // B_Novo is given no handler here; a window that creates records has to assign one.
    B_Altera->OnClick = [this](Component* Sender) { B_AlteraClick(Sender); };
    B_Exclui->OnClick = [this](Component* Sender) { B_ExcluiClick(Sender); };
    B_Filtro->OnClick = [this](Component* Sender) { B_FiltroClick(Sender); };
    B_Print->OnClick = [this](Component* Sender) { B_PrintClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    // The menu items press the button instead of calling the handler, so a handler assigned to the
    // button later serves the menu as well.
    Novo1->OnClick = [this](Component*) { B_Novo->Click(); };
    Altera1->OnClick = [this](Component*) { B_Altera->Click(); };
    Exclui1->OnClick = [this](Component*) { B_Exclui->Click(); };
    Filtro1->OnClick = [this](Component*) { B_Filtro->Click(); };
    Imprime1->OnClick = [this](Component*) { B_Print->Click(); };
    Sair1->OnClick = [this](Component*) { B_Sair->Click(); };
    // These lambdas call virtual methods, so a descendant's override runs without being hooked up
    // again.
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnDestroy = [this](Component* Sender) { FormDestroy(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };

    Listas().push_back(this);
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    // Leaves the list before the components go, so that DonoDoFiltro cannot return a window that
    // is half destroyed.
    auto& listas = Listas();
    listas.erase(std::remove(listas.begin(), listas.end(), this), listas.end());
    DestroyComponents();
}

// Compares addresses, and the first window registered wins if two share a query. A window is found
// only once its MainTableFiltro is set, by SetMaintableFiltro, by a descendant or by FormShow.
TF_EntryGrid2* TF_EntryGrid2::DonoDoFiltro(const platform::db::Dataset& Dataset)
{
    for (TF_EntryGrid2* lista : Listas())
        if (lista->MainTableFiltro == &Dataset)
            return lista;
    return nullptr;
}

// Call it before the window is shown: FormShow keeps a query already set here and takes the
// starting SQL from it. A later call does not renew SQL_INICIAL_Filtro.
void TF_EntryGrid2::SetMaintableFiltro(platform::db::Query* Query)
{
    MainTableFiltro = Query;
}

void TF_EntryGrid2::FormCreate(Component*)
{
    U_TALVO::FormularioListaCriado = true;
}

void TF_EntryGrid2::FormShow(Component*)
{
    if (!MainTable)
        throw EInvalidOperation("A lista " + Name() + " não tem tabela principal (MainTable) definida.");
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    // Set before LeDireitos, which is given no argument to tell it the window; keep this order.
    U_TALVO::FormularioAtual = Name();
    App().ProcessMessages();
    const C_DetailGrid2::Direitos direitos = C_DetailGrid2::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    B_Novo->Enabled = !NO_Insert;
    // Only the caption changes and the button stays usable for viewing, so a descendant's
    // B_AlteraClick has to check NO_Update itself.
    B_Altera->Caption = NO_Update ? "&Visualiza" : "&Altera";
    B_Exclui->Enabled = !NO_Delete;
    // The menu copies the buttons' state, so this has to follow the lines that set them.
    Novo1->Enabled = B_Novo->Enabled;
    Altera1->Enabled = B_Altera->Enabled;
    Exclui1->Enabled = B_Exclui->Enabled;
    MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(Component*)
{
    // MainTable is still null if the descendant never set it. The query is closed but not deleted,
    // as this class does not own it.
    if (MainTable)
        MainTable->Close();
    U_TALVO::FormularioAtual.clear();
}

void TF_EntryGrid2::FormKeyPress(Component*, char& Key)
{
    if (Key != '\r')
        return;
    // Clearing the key consumes Enter, so the focused control does not act on it as well.
    Key = 0;
    SelectNext(ActiveControl(), true, true);
}

void TF_EntryGrid2::B_AlteraClick(Component*) {}

void TF_EntryGrid2::B_ExcluiClick(Component*) {}

Owned<TF_Relatorio_Default> TF_EntryGrid2::CriaListagem()
{
    Owned<TF_Relatorio_Default> listagem;
    if (Grid) {
        auto* dados = Create<TF_Listagem>(this);
        // Ownership is taken before the report is filled, so an exception in CriaRelatorio still
        // frees it. The raw pointer keeps the concrete type that CriaRelatorio needs.
        listagem.reset(dados);
        dados->CriaRelatorio(*Grid);
    } else if (cxGridTV || cxGridBandTV) {
        auto* visao = Create<TF_Listagem5>(this);
        listagem.reset(visao);
        visao->CriaRelatorio(cxGridTV ? *cxGridTV : *cxGridBandTV);
    } else {
        return nullptr;
    }
    // Both kinds of report must have an element named QRLabel1, since the title is written there
    // for either.
    listagem->Elemento("QRLabel1").text = "Listagem " + Caption;
    return listagem;
}

void TF_EntryGrid2::B_FiltroClick(Component*)
{
    const std::string anterior = MainTableFiltro->SQL().Text();
    Owned<TF_FiltroGlobal> filtro(Create<TF_FiltroGlobal>(this));
    // The dialog gets the starting SQL, not the current one, so a new filter replaces the last one
    // instead of piling up on it. The remembered criteria and order are put back for the user to
    // edit.
    filtro->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    filtro->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    filtro->CONDICAO_EXTRA = ULTIMA_CONDICAO_EXTRA;
    // Reverses the CommaText call below, which stored the order of the last filter.
    filtro->ListFieldOrderSelect->Items = C_EntryGrid2::LeCommaText(ULTIMO_ORDER_BY_Filtro);
    const std::string novo = filtro->Filtro(*MainTableFiltro, false);
    // Everything still needed is copied out here, because the reset below destroys the dialog and
    // its controls.
    const std::vector<ParametroFiltro> parametros = filtro->ParametersValues;
    const std::string criterio = filtro->MemoWhere->Text();
    const std::string ordem = C_FiltroGlobal::CommaText(filtro->ListFieldOrderSelect->Items);
    filtro.reset();
    // The query's text ends with a line break that the dialog's own SQL does not carry.
    if (platform::db::SameText(SemQuebraFinal(novo), SemQuebraFinal(anterior)))
        return;
    // Reached only when the SQL changed; the early return above leaves the remembered criteria and
    // order as they were.
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    WaitCursor espera;
    // The text goes in before the parameters are looked up, since their names belong to the new
    // SQL. Each parameter then gets its type before its value.
    MainTableFiltro->SQL().SetText(novo);
    for (const ParametroFiltro& p : parametros) {
        platform::db::Param& parametro = MainTableFiltro->ParamByName(p.Nome);
        parametro.SetDataType(p.Tipo);
        parametro.SetValue(p.Valor);
    }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_PrintClick(Component*)
{
    if (Owned<TF_Relatorio_Default> listagem = CriaListagem())
        listagem->Preview();
}

void TF_EntryGrid2::B_SairClick(Component*)
{
    Close();
}

// The parameter Grid hides the member of the same name: the code here works on the grid that was
// clicked. A grid whose dataset is not a Query has no SQL to re-sort and is left alone.
void TF_EntryGrid2::OnCliqueTitulo(DBGrid& Grid, Column& Column)
{
    auto* query = dynamic_cast<platform::db::Query*>(Grid.DataSet());
    if (!query)
        return;
    // The direction is not stored in a field but read back from the SQL through the marker. The
    // first click on a column finds no ascending marker and asks for ASC; the next finds it and
    // asks for DESC; the one after asks for ASC again. The marker searched for and the one passed
    // below must stay identical, blanks included.
    const bool ascendente =
        query->SQL().Text().find(U_TALVO::ClausulaOrderBy(Column.FieldName) + " ASC /* ORDER ASC */") != std::string::npos;
    U_TALVO::OrdenaGridColuna(&Grid, Column, ascendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
}
