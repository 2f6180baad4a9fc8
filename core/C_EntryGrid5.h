#pragma once

#include "core/C_FiltroGlobal2.h"
#include "core/C_Global_Form.h"
#include "core/C_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translator.h"

#include <string>

namespace C_EntryGrid5 {

// Empties Target and appends a copy of every row of Source, field by position.
void CopiaCriterios(platform::db::Dataset& Target, platform::db::Dataset& Source);

}

// The list window of the fifth family: its own cached query, the rights on the toolbar,
// the criteria filter kept between openings and the listing of the grid.
class TF_EntryGrid5 : public platform::ui::Form {
public:
    explicit TF_EntryGrid5(platform::ui::Component* AOwner, std::string AName = {});
    ~TF_EntryGrid5() override;

    platform::db::Query& MainTable = Own<platform::db::Query>("MainTable", "Data_Base");
    platform::db::DataSource& DS_MainTable = Own<platform::db::DataSource>("DS_MainTable", &MainTable);
    platform::db::UpdateSQL& UPD_MainTable = Own<platform::db::UpdateSQL>("UPD_MainTable");
    // The user's criteria between two filters: appended to the cache only, never written.
    platform::db::Query& Q_Criterio_Filtro2 = Own<platform::db::Query>("Q_Criterio_Filtro2", "Data_Base");
    platform::db::UpdateSQL& Upd_Criterio = Own<platform::db::UpdateSQL>("Upd_Criterio");

    platform::ui::Panel* Template_Panel1;
    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_Novo;
    platform::ui::SpeedButton* B_Altera;
    platform::ui::SpeedButton* B_Exclui;
    platform::ui::Bevel* Template_Separator1;
    platform::ui::SpeedButton* B_Localiza;
    platform::ui::SpeedButton* B_Pesquisa_Principal;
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
    platform::ui::Translator* siLang_F_EntryGrid5;

    // The filter dialog while it is open.
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The grid the listing copies, the first set of these three; set by the descendant.
    platform::ui::DBGrid* Grid = nullptr;
    platform::ui::CxGridDBTableView* cxGridTV = nullptr;
    platform::ui::CxGridDBBandedTableView* cxGridBandTV = nullptr;
    std::string Log_Talvo;

    void Ativa_Desativa_Botoes();

    virtual void FormCreate(platform::ui::Component* Sender);
    virtual void FormShow(platform::ui::Component* Sender);
    virtual void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    virtual void FormDestroy(platform::ui::Component* Sender);
    virtual void FormKeyPress(platform::ui::Component* Sender, char& Key);
    virtual void B_AlteraClick(platform::ui::Component* Sender);
    virtual void B_ExcluiClick(platform::ui::Component* Sender);
    virtual void B_LocalizaClick(platform::ui::Component* Sender);
    virtual void B_FiltroClick(platform::ui::Component* Sender);
    // The listing of Grid with its title; none without a grid.
    platform::ui::Owned<TF_Listagem5> CriaListagem();
    virtual void B_PrintClick(platform::ui::Component* Sender);
    virtual void B_SairClick(platform::ui::Component* Sender);
    // The line-style re-sort; the WHERE marker is added only where the SQL has none.
    virtual void CliqueTitulo(platform::ui::DBGrid& Grid, platform::ui::Column& Column);
};
