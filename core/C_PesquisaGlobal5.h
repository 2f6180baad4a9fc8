#pragma once

#include "core/C_PesquisaGlobal2.h"

#include <string>

// A shared search dialog, one instance from the library's start to its exit: as the
// second one, with an initial order, a hidden ROWID column and a single found row
// taken at once.
class TF_PesquisaGlobal5 : public platform::ui::Form {
public:
    explicit TF_PesquisaGlobal5(platform::ui::Component* AOwner);
    ~TF_PesquisaGlobal5() override;

    platform::db::Query& Query = Own<platform::db::Query>("Query", "Data_Base");
    platform::db::DataSource& DataSource1 = Own<platform::db::DataSource>("DataSource1", &Query);

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::SpeedButton* ToolButton1;
    platform::ui::SpeedButton* B_Localiza;
    platform::ui::Panel* Panel1;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* Word_Search;
    platform::ui::RadioButton* RadioMaiuscula;
    platform::ui::RadioButton* RadioMinuscula;
    platform::ui::RadioButton* RadioIdentico;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Localizar1;
    platform::ui::MenuItem* OK1;
    platform::ui::MenuItem* Cancela1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::MenuItem* Localizar2;

    // The value of the column ResultField (1-based) of the chosen row after OK, else Null.
    platform::text::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField);

    void FormShow(platform::ui::Component* Sender);
    void Word_SearchChange(platform::ui::Component* Sender);
    void B_LocalizaClick(platform::ui::Component* Sender);
    void Localizar2Click(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);
    void DBGrid1TitleClick(platform::ui::DBGrid& Grid, platform::ui::Column& Column);
    void QueryAfterOpen(platform::db::Dataset& DataSet);

private:
    pgStyle Estilo = pgSingle;
};

extern platform::ui::ComponentRef<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace C_PesquisaGlobal5 {

// The field list without ROWID, the chosen field kept.
void RemoveRowid(platform::ui::ComboBox& Campos);
// Hides every grid column of a ROWID field.
void EscondeRowid(platform::ui::DBGrid& Grid);
// After a search: one row found presses OK, more go back to the first row.
void EscolheUnico(platform::db::Dataset& DataSet, platform::ui::SpeedButton& B_OK);

}
