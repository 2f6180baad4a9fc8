#pragma once

#include "core/C_Global_Form.h"
#include "core/C_Listagem.h"
#include "core/C_Listagem5.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"

#include <string>
#include <vector>

namespace C_EntryGrid2 {

// The items of a comma text: separated by commas or blanks, an item in double quotes
// taken whole with its doubled quotes undone.
std::vector<std::string> LeCommaText(const std::string& Texto);

}

// The list window of the older family: a descendant's query, the rights on the toolbar
// (a user without the update right sees "&Visualiza"), the alternating title-click
// re-sort and the listing of the grid.
class TF_EntryGrid2 : public platform::ui::Form {
public:
    explicit TF_EntryGrid2(platform::ui::Component* AOwner, std::string AName = {});
    ~TF_EntryGrid2() override;

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Altera;
    platform::ui::SpeedButton* B_Exclui;
    platform::ui::Bevel* Template_Separator1;
    platform::ui::SpeedButton* B_Filtro;
    platform::ui::SpeedButton* B_Print;
    platform::ui::Bevel* Template_Separator2;
    platform::ui::SpeedButton* B_Sair;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Novo1;
    platform::ui::MenuItem* Altera1;
    platform::ui::MenuItem* Exclui1;
    platform::ui::MenuItem* Filtro1;
    platform::ui::MenuItem* Imprime1;
    platform::ui::MenuItem* Sair1;
    platform::ui::MenuItem* N1;
    platform::ui::MenuItem* Permissoes1;

    // The SQL of MainTableFiltro when the window was shown; every filter starts from it.
    std::string SQL_INICIAL_Filtro;
    std::string ULTIMO_CRITERIO_Filtro;
    // The last filter's order as comma text, or the quoted field of the last title click.
    std::string ULTIMO_ORDER_BY_Filtro;
    std::string ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The list's query and the one the filter and the title click act on; set by the descendant.
    platform::db::Query* MainTable = nullptr;
    platform::db::Query* MainTableFiltro = nullptr;
    // The grid the listing copies, the first of the three that is set; set by the descendant.
    platform::ui::DBGrid* Grid = nullptr;
    platform::ui::CxGridDBTableView* cxGridTV = nullptr;
    platform::ui::CxGridDBBandedTableView* cxGridBandTV = nullptr;
    std::string Log_Talvo;

    void SetMaintableFiltro(platform::db::Query* Query);
    const std::string& GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    const std::string& GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }

    // The live list window whose MainTableFiltro is Dataset, or nullptr.
    static TF_EntryGrid2* DonoDoFiltro(const platform::db::Dataset& Dataset);

    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormDestroy(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
    virtual void B_AlteraClick(platform::ui::Component* Sender);
    virtual void B_ExcluiClick(platform::ui::Component* Sender);
    // The free-criteria filter from the SQL the window was shown with; nothing changes
    // when the dialog gives back the same SQL.
    virtual void B_FiltroClick(platform::ui::Component* Sender);
    // The listing of the grid with its title: a data grid's in the older listing, a view's in
    // the newer one; none without a grid.
    platform::ui::Owned<TF_Relatorio_Default> CriaListagem();
    virtual void B_PrintClick(platform::ui::Component* Sender);
    virtual void B_SairClick(platform::ui::Component* Sender);
    // The text-style re-sort; clicks on one column alternate ascending and descending.
    virtual void OnCliqueTitulo(platform::ui::DBGrid& Grid, platform::ui::Column& Column);
};
