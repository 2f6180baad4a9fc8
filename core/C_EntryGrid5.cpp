/*
 * Builds a list window that owns its query and keeps the toolbar in step with the rows and the
 * user's rights. Opening, posting and deleting in MainTable each run the same refresh, which
 * FormShow also calls once the rights are known. The filter criteria live in a second query that
 * is opened with the window, copied into the dialog and copied back only after OK. Descendants
 * supply the grid and the record actions.
 */
#include "core/C_EntryGrid5.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/ui/Application.h"

using namespace platform::ui;
using C_DetailGrid2::CriaItemMenu;

namespace C_EntryGrid5 {

// Fields are matched by position and the shorter list sets the limit: with five fields against
// four, four are copied. Reopening empties a Target such as Q_Criterio_Filtro2, whose SQL selects
// no rows and whose appended rows exist only in the cache. Source is left at its end.
void CopiaCriterios(platform::db::Dataset& Target, platform::db::Dataset& Source)
{
    Target.Close();
    Target.Open();
    // Source may have been the target of an earlier copy, which leaves it on its last appended
    // row; without this step the rows before it would be missed.
    Source.First();
    while (!Source.Eof()) {
        Target.Append();
        for (int i = 0; i < Target.FieldCount() && i < Source.FieldCount(); ++i)
            Target.Fields()[i].SetValue(Source.Fields()[i].Value());
        Target.Post();
        Source.Next();
    }
}

}

TF_EntryGrid5::TF_EntryGrid5(Component* AOwner, std::string AName) : Form(AOwner, std::move(AName))
{
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    Position = FormPosition::ScreenCenter;
    Template_Panel1 = new Panel(this, "Template_Panel1", this);
    Template_Panel1->Align = AlignMode::Top;
    Template_Panel1->Height = 37;
    Template_Panel1->BevelOuter = BevelCut::None;
    const BarraFerramentas barra = CriaBarraFerramentas(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    // Moves the toolbar's panel into the fixed-height strip made above, so the strip has to exist
    // first.
    Panel_ToolBar->SetParent(Template_Panel1);
    Panel_TopToolBar = barra.Panel_TopToolBar;
    ToolBar1 = barra.ToolBar1;
    Bevel_Panel = barra.Bevel_Panel;

    B_Novo = CriaBotaoBarra(*this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotaoBarra(*this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = CriaBotaoBarra(*this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    Template_Separator1 = new Bevel(this, "Template_Separator1", ToolBar1);
    Template_Separator1->Width = 4;
    B_Localiza = CriaBotaoBarra(*this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
    B_Pesquisa_Principal = CriaBotaoBarra(*this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
    // Hidden and without a handler here; a descendant that wants it has to show it and assign its
    // click.
    B_Pesquisa_Principal->Visible = false;
    B_Filtro = CriaBotaoBarra(*this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Print = CriaBotaoBarra(*this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    Template_Separator2 = new Bevel(this, "Template_Separator2", ToolBar1);
    Template_Separator2->Width = 4;
    B_Sair = CriaBotaoBarra(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    Novo1 = CriaItemMenu(*this, *PopupMenu1, "Novo1", "&Novo", "Insert");
    Altera1 = CriaItemMenu(*this, *PopupMenu1, "Altera1", "&Altera", "Alt+Enter");
    Exclui1 = CriaItemMenu(*this, *PopupMenu1, "Exclui1", "&Exclui", "Ctrl+Delete");
    Filtro1 = CriaItemMenu(*this, *PopupMenu1, "Filtro1", "&Filtro", "Ctrl+F");
    Imprime1 = CriaItemMenu(*this, *PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
    Sair1 = CriaItemMenu(*this, *PopupMenu1, "Sair1", "&Sair", "Alt+F4");
    Popup = PopupMenu1;

    siLang_F_EntryGrid5 = new Translator(this, "siLang_F_EntryGrid5");
    siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
    // Pairs each button with its menu item so that both change language together. The three texts
    // are in Portuguese, Spanish and English, and each entry must keep that order.
    const struct {
        std::vector<Component*> controles;
        std::vector<std::string> textos;
    } legendas[] = {
        {{B_Novo, Novo1}, {"&Novo", "&Nuevo", "&New"}},
        {{B_Altera, Altera1}, {"&Altera", "&Modifica", "&Change"}},
        {{B_Exclui, Exclui1}, {"&Exclui", "&Borra", "&Delete"}},
        {{B_Localiza}, {"&Localiza", "&Localiza", "&Find"}},
        {{B_Pesquisa_Principal}, {"&Pesquisa", "&Busca", "&Search"}},
        {{B_Filtro, Filtro1}, {"&Filtro", "&Filtro", "&Filter"}},
        {{B_Print, Imprime1}, {"&Imprime", "&Imprime", "&Print"}},
        {{B_Sair, Sair1}, {"&Sair", "&Salir", "&Exit"}},
    };
    for (const auto& legenda : legendas)
        for (Component* controle : legenda.controles)
            siLang_F_EntryGrid5->AddCaption(controle, legenda.textos);

    // Edits stay in the cache until they are applied through UPD_MainTable. No SQL is given to
    // either of them here, so the descendant has to fill in both.
    MainTable.SetCachedUpdates(true);
    MainTable.UpdateObject = &UPD_MainTable;
    // These three events can change whether there are rows, which the change, print and delete
    // buttons depend on. A descendant that assigns its own handler replaces this one and must call
    // Ativa_Desativa_Botoes itself.
    MainTable.AfterOpen = [this](platform::db::Dataset&) { Ativa_Desativa_Botoes(); };
    MainTable.AfterPost = [this](platform::db::Dataset&) { Ativa_Desativa_Botoes(); };
    MainTable.AfterDelete = [this](platform::db::Dataset&) { Ativa_Desativa_Botoes(); };

    // Describes a row shape without returning rows: dual is Oracle's one-row table and 1 = 0
    // rejects that row. The rpad widths repeat the sizes given to AddField below, for example 30
    // for CAMPO, so change both together.
    Q_Criterio_Filtro2.SQL().Add("select  rpad(' ',2) conector, ");
    Q_Criterio_Filtro2.SQL().Add("        rpad(' ',30) campo,");
    Q_Criterio_Filtro2.SQL().Add("        rpad(' ',15) operador,");
    Q_Criterio_Filtro2.SQL().Add("        rpad(' ',40) valor1,");
    Q_Criterio_Filtro2.SQL().Add("        rpad(' ',40) valor2");
    Q_Criterio_Filtro2.SQL().Add("from dual");
    Q_Criterio_Filtro2.SQL().Add("where 1 = 0");
    Q_Criterio_Filtro2.AddField("CONECTOR", platform::db::DataType::String, 2);
    Q_Criterio_Filtro2.AddField("CAMPO", platform::db::DataType::String, 30);
    Q_Criterio_Filtro2.AddField("OPERADOR", platform::db::DataType::String, 15);
    Q_Criterio_Filtro2.AddField("VALOR1", platform::db::DataType::String, 40);
    Q_Criterio_Filtro2.AddField("VALOR2", platform::db::DataType::String, 40);
    Q_Criterio_Filtro2.SetCachedUpdates(true);
    // These statements are only SQL comments: they give the update object some text so that the
    // criteria rows can be edited in the cache, although nothing is meant to reach the database.
    Upd_Criterio.ModifySQL.Add("/* inserido para permitir alterar */");
    Upd_Criterio.InsertSQL.Add("/* inserido para permitir inserir */");
    Upd_Criterio.DeleteSQL.Add("/* inserido para permitir excluir */");
    Q_Criterio_Filtro2.UpdateObject = &Upd_Criterio;

    B_Altera->OnClick = [this](Component* Sender) { B_AlteraClick(Sender); };
    B_Exclui->OnClick = [this](Component* Sender) { B_ExcluiClick(Sender); };
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    B_Filtro->OnClick = [this](Component* Sender) { B_FiltroClick(Sender); };
    B_Print->OnClick = [this](Component* Sender) { B_PrintClick(Sender); };
    B_Sair->OnClick = [this](Component* Sender) { B_SairClick(Sender); };
    Novo1->OnClick = [this](Component*) { B_Novo->Click(); };
    Altera1->OnClick = [this](Component*) { B_Altera->Click(); };
    Exclui1->OnClick = [this](Component*) { B_Exclui->Click(); };
    Filtro1->OnClick = [this](Component*) { B_Filtro->Click(); };
    Imprime1->OnClick = [this](Component*) { B_Print->Click(); };
    Sair1->OnClick = [this](Component*) { B_Sair->Click(); };
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
    OnShow = [this](Component* Sender) { FormShow(Sender); };
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
    OnDestroy = [this](Component* Sender) { FormDestroy(Sender); };
    OnKeyPress = [this](Component* Sender, char& Key) { FormKeyPress(Sender, Key); };
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // Destroys the components while this class's part of the object still exists, because their
    // handlers capture this.
    DestroyComponents();
}

// Relies on the NO_ flags being loaded already. With an empty table and full rights only the new
// button stays on; with one row and NO_Delete set, change and print come on and delete stays off.
// NO_Update has no effect here, so a descendant has to check it when a record is opened.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->Enabled = !NO_Insert;
    // IsEmpty is asked only of an open dataset; a closed one counts as having no rows.
    const bool temRegistros = MainTable.Active() && !MainTable.IsEmpty();
    // A hidden button keeps whatever Enabled state it had, and its menu item copies that state
    // below.
    if (B_Altera->Visible)
        B_Altera->Enabled = temRegistros;
    if (B_Print->Visible)
        B_Print->Enabled = temRegistros;
    if (B_Exclui->Visible)
        B_Exclui->Enabled = temRegistros && !NO_Delete;
    Novo1->Enabled = B_Novo->Enabled;
    Altera1->Enabled = B_Altera->Enabled;
    Exclui1->Enabled = B_Exclui->Enabled;
    Imprime1->Enabled = B_Print->Enabled;
}

void TF_EntryGrid5::FormCreate(Component*)
{
    U_TALVO::FormularioListaCriado = true;
}

void TF_EntryGrid5::FormShow(Component*)
{
    U_TALVO::FormularioAtual = Name();
    // Starts without rows, so the first filter after the window is shown opens with no saved
    // criteria.
    Q_Criterio_Filtro2.Open();
    App().ProcessMessages();
    const C_DetailGrid2::Direitos direitos = C_DetailGrid2::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    // Opened after the rights are read, because AfterOpen refreshes the buttons from them.
    MainTable.Open();
    // Repeats the refresh for a descendant that has put its own handler on AfterOpen.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(Component*, CloseAction&)
{
    // Drops the cached criteria, so they last from one filter to the next only while the window is
    // open. MainTable stays open until FormDestroy.
    Q_Criterio_Filtro2.Close();
}

void TF_EntryGrid5::FormDestroy(Component*)
{
    MainTable.Close();
}

void TF_EntryGrid5::FormKeyPress(Component*, char& Key)
{
    EnterAsTab(Key, false);
}

void TF_EntryGrid5::B_AlteraClick(Component*) {}

void TF_EntryGrid5::B_ExcluiClick(Component*) {}

void TF_EntryGrid5::B_LocalizaClick(Component*)
{
    // Takes the focus away from the current control, so that it is left before a descendant's
    // override starts its search.
    SetActiveControl(nullptr);
}

void TF_EntryGrid5::B_FiltroClick(Component*)
{
    Owned<TF_FiltroGlobal2> dialogo(Create<TF_FiltroGlobal2>(this));
    F_FiltroGlobal2 = dialogo.get();
    // Clears the pointer on every way out, exceptions included. It is declared after dialogo, so
    // it runs first and F_FiltroGlobal2 never points to a deleted dialog.
    struct Esquece {
        TF_EntryGrid5* janela;
        ~Esquece() { janela->F_FiltroGlobal2 = nullptr; }
    } esquece{this};
    // The dialog works on a copy. If two criteria are saved and the user adds a third and cancels,
    // the saved query still holds two; only OK copies the three back.
    C_EntryGrid5::CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
    dialogo->Filtro(MainTable);
    if (dialogo->OK)
        C_EntryGrid5::CopiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
}

Owned<TF_Listagem5> TF_EntryGrid5::CriaListagem()
{
    // Checked before the report is created, which also guarantees that one of the two views is set
    // when Grid is not.
    if (!Grid && !cxGridTV && !cxGridBandTV)
        return nullptr;
    Owned<TF_Listagem5> listagem(Create<TF_Listagem5>(this));
    if (Grid)
        listagem->CriaRelatorio(*Grid);
    else
        listagem->CriaRelatorio(cxGridTV ? *cxGridTV : *cxGridBandTV);
    listagem->Elemento("QRLabel1").text = siLang_F_EntryGrid5->GetText("IDS_0") + Caption;
    return listagem;
}

void TF_EntryGrid5::B_PrintClick(Component*)
{
    if (Owned<TF_Listagem5> listagem = CriaListagem())
        listagem->Preview();
}

void TF_EntryGrid5::B_SairClick(Component*)
{
    Close();
}

// Works on whole lines of the SQL, so the order marker must start the last part of the query:
// everything from its line to the end is replaced. The parameter Grid hides the member and is the
// grid that was clicked.
void TF_EntryGrid5::CliqueTitulo(DBGrid& Grid, Column& Column)
{
    auto* query = dynamic_cast<platform::db::Query*>(Grid.DataSet());
    if (!query)
        return;
    WaitCursor espera;
    platform::db::StringList& sql = query->SQL();
    int marca = -1;
    // Keeps the last line that matches, so an earlier marker, such as one in a subquery, is not
    // the one cut.
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].find(U_TALVO::kClausulaOrderBy) != std::string::npos)
            marca = i;
    // With five lines and the marker at index 3, two lines are deleted and the two added below
    // bring the count back to five, so repeated clicks do not lengthen the SQL.
    if (marca > 0)
        sql.Delete(marca, sql.Count() - marca);
    else if (sql.Text().find(U_TALVO::kClausulaWhere) == std::string::npos)
        sql.Add(U_TALVO::kClausulaWhere);
    sql.Add(U_TALVO::kClausulaOrderBy);
    sql.Add(U_TALVO::ClausulaOrderBy(Column.FieldName));
    query->Open();
}
