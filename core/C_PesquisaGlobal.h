#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// A shared search dialog, one instance from the library's start to its exit: the
// caller writes the whole query, with a :WordSearch parameter when the word panel shows.
class TF_PesquisaGlobal : public platform::ui::Form {
public:
    explicit TF_PesquisaGlobal(platform::ui::Component* AOwner);
    ~TF_PesquisaGlobal() override;

    platform::db::Query& Query = Own<platform::db::Query>("Query", "Data_Base");
    platform::db::DataSource& DataSource1 = Own<platform::db::DataSource>("DataSource1", &Query);
    // 1-based position of the column Open returns.
    int ResultField = 1;
    bool WordSearch = false;
    // Every column of the row chosen by the last OK, in the query's order; empty after a cancel.
    std::vector<platform::text::Variant> Results;

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::Panel* Panel1;
    platform::ui::SpeedButton* B_Pesquisa;
    platform::ui::Label* Label1;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioButton* RadioButton1;
    platform::ui::RadioButton* RadioButton2;
    platform::ui::RadioButton* RadioButton3;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Pesquisar1;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Localizar1;

    // The value of the column ResultField of the chosen row after OK, else Null;
    // the query is closed either way.
    void Open(platform::text::Variant& Result);

    void FormShow(platform::ui::Component* Sender);
    void B_PesquisaClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
    void Localizar1Click(platform::ui::Component* Sender);
    void DBGrid1TitleClick(platform::ui::DBGrid& Grid, platform::ui::Column& Column);

private:
    void DefineParametroPalavra();
};

extern platform::ui::ComponentRef<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace C_PesquisaGlobal {

// The grid popup every search dialog has: the search item (F3), OK (Enter) and Cancela (Esc).
struct MenuGrade {
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Procura;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
};
MenuGrade CriaMenuGrade(platform::ui::Form& Dialogo, const std::string& NomeProcura, const std::string& CaptionProcura);

// The second popup, a single search item on Enter.
struct MenuLocalizar {
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Localizar;
};
MenuLocalizar CriaMenuLocalizar(platform::ui::Form& Dialogo, const std::string& NomeItem, const std::string& Caption);

// The read-only result grid filling the dialog.
platform::ui::DBGrid* CriaGradeResultado(platform::ui::Form& Dialogo, platform::db::DataSource& Fonte);

// A field name in double quotes, each double quote doubled.
std::string NomeCampo(const std::string& Campo);

// One grid column per field of the open dataset, titled with the field's name.
void MostraCampos(platform::ui::DBGrid& Grid, platform::db::Dataset& DataSet);

// The title-click re-sort that alternates ascending and descending on the clicked
// column, keeping the query's condition; nothing for a grid without a query.
void AlternaOrdemGrid(platform::ui::DBGrid* Grid, const platform::ui::Column& Column);

}
