#pragma once

#include "core/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

#include <optional>
#include <string>
#include <vector>

// The criteria dialog of the list windows: rows of connector, field, operator and
// values that rewrite the WHERE between the list query's markers and reopen it.
class TF_FiltroGlobal2 : public platform::ui::Form {
public:
    explicit TF_FiltroGlobal2(platform::ui::Component* AOwner);
    ~TF_FiltroGlobal2() override;

    // Set when the filter was applied to the query.
    bool OK = false;

    // The criteria rows, never written anywhere; the list window keeps them between filters.
    platform::db::MemTable& Q_Criterio = Own<platform::db::MemTable>("Q_Criterio");
    platform::db::DataSource& DS_Criterio = Own<platform::db::DataSource>("DS_Criterio", &Q_Criterio);
    platform::db::Query& QryTeste = Own<platform::db::Query>("QryTeste", "Data_Base");

    platform::ui::Panel* Panel_ToolBar;
    platform::ui::Panel* Panel_TopToolBar;
    platform::ui::ToolBar* ToolBar1;
    platform::ui::Bevel* Bevel_Panel;
    platform::ui::SpeedButton* B_OK;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::Label* Label1;
    platform::ui::Label* Label2;
    platform::ui::Label* Label3;
    platform::ui::Label* Label4;
    // One row per criterion: connector, field, operator, first and second value.
    platform::ui::DBGrid* DBCtrlGrid1;
    // The connector, field and operator of the current row, each one of its list.
    platform::ui::DBComboBox* DBComboBox3;
    platform::ui::DBComboBox* DBComboBox1;
    platform::ui::DBComboBox* DBComboBox2;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit2;

    void Filtro(platform::db::Query& MTable);

    void B_OKClick(platform::ui::Component* Sender);
    void B_CancelaClick(platform::ui::Component* Sender);

private:
    void Q_CriterioNewRecord(platform::db::Dataset& DataSet);
    void OPERADORChange(platform::db::Field& Field);
    void AjustaValores();
    std::vector<std::string> MontaCriterio(const platform::db::Query& MTable, std::vector<std::string> Linhas);
    bool TestaCriterio(const std::vector<std::string>& Linhas);

    std::vector<platform::text::Variant> ParametersValues;
    std::string CampoDefault;
};

// The SQL literals of typed values, by the class of the field they are compared with.
namespace C_FiltroGlobal2 {

// A number typed with a point or a comma as its decimal separator, as a plain
// SQL number ("-1,50" gives "-1.50"); nothing for any other text.
std::optional<std::string> LiteralNumero(const std::string& Valor);
// A date typed dd/mm/yyyy as TO_DATE; nothing when it is no date.
std::optional<std::string> LiteralData(const std::string& Valor);

}
