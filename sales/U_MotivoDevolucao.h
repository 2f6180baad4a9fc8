#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_MotivoDevolucao {

// "Sim" for a flag other than 0, "Não" for 0.
std::string DescricaoSimNao(double Valor);

}

class TF_MotivoDevolucaoDetalhe;

// "Motivo Devolução": the reasons a customer's return is recorded under, active or inactive.
class TF_MotivoDevolucao : public TF_EntryGrid2 {
public:
    explicit TF_MotivoDevolucao(platform::ui::Component* AOwner, std::string AName = "F_MotivoDevolucao");
    ~TF_MotivoDevolucao() override;

    platform::db::Query& Q_MotivoDevolucao = Own<platform::db::Query>("Q_MotivoDevolucao", "Data_Base");
    platform::db::UpdateSQL& UpdateSQL1 = Own<platform::db::UpdateSQL>("UpdateSQL1");
    platform::db::DataSource& DS_MotivoDevolucao =
        Own<platform::db::DataSource>("DS_MotivoDevolucao", &Q_MotivoDevolucao);

    platform::ui::RadioGroup* rdgAtivos;
    platform::ui::DBGrid* DBGrid1;
    // The record form, made once with the list and freed with it.
    TF_MotivoDevolucaoDetalhe* F_MotivoDevolucaoDetalhe = nullptr;

    void FormShow(platform::ui::Component* Sender) override;
    void rdgAtivosClick();
    // Reopens the list under the chosen filter.
    void Atualiza();
    void B_AlteraClick(platform::ui::Component* Sender) override;

    void Q_MotivoDevolucaoAfterInsert(platform::db::Dataset& DataSet);
    void Q_MotivoDevolucaoBeforePost(platform::db::Dataset& DataSet);
};
