#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_Nota_Entrada_Detalhe_Item_RegrasImposto {

// A row of a rule's vertical grid: its caption and the field it shows.
struct LinhaRegra {
    const char* Legenda;
    const char* Campo;
};

// The shown rows of each grid, top to bottom.
const std::vector<LinhaRegra>& LinhasICMS();
const std::vector<LinhaRegra>& LinhasIPI();
const std::vector<LinhaRegra>& LinhasPISCOFINS();

}

// "Regras de Impostos de Entrada": the ICMS, IPI and PIS/COFINS entry-tax rules applied to one item, side by side.
class TF_Nota_Entrada_Detalhe_Item_RegrasImposto : public platform::ui::Form {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_RegrasImposto(platform::ui::Component* AOwner);
    ~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() override;

    platform::db::Query& Q_ICMS = Own<platform::db::Query>("Q_ICMS", "Data_Base");
    platform::db::DataSource& DS_ICMS = Own<platform::db::DataSource>("DS_ICMS", &Q_ICMS);
    platform::db::Query& Q_IPI = Own<platform::db::Query>("Q_IPI", "Data_Base");
    platform::db::DataSource& DS_IPI = Own<platform::db::DataSource>("DS_IPI", &Q_IPI);
    platform::db::Query& Q_PISCOFINS = Own<platform::db::Query>("Q_PISCOFINS", "Data_Base");
    platform::db::DataSource& DS_PISCOFINS = Own<platform::db::DataSource>("DS_PISCOFINS", &Q_PISCOFINS);

    platform::ui::Panel* pnlBotoes;
    platform::ui::Button* B_Sair;
    platform::ui::GroupBox* gbICMS;
    platform::ui::GroupBox* gbIPI;
    platform::ui::GroupBox* gbPISCOFINS;

    double vID_ParametroICMS = 0;
    double vID_ParametroIPI = 0;
    double vID_ParametroPISCOFINS = 0;

    // Shows the three rules of these ids modally, then closes.
    void ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS);
    void FormShow(platform::ui::Component* Sender);
    void FormResize(platform::ui::Component* Sender);

private:
    platform::ui::GroupBox* CriaGrade(const char* Nome, const char* Legenda, platform::db::DataSource& Fonte,
                                      const std::vector<U_Nota_Entrada_Detalhe_Item_RegrasImposto::LinhaRegra>& Linhas);
    static void AbreRegra(platform::db::Query& Q, const char* Parametro, double Id);
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Item_RegrasImposto> F_Nota_Entrada_Detalhe_Item_RegrasImposto;

// Creates the viewer, without owner, unless it exists: it lives as long as the program.
void CriaF_Nota_Entrada_Detalhe_Item_RegrasImposto();
