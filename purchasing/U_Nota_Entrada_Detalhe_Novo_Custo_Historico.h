#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kBemSemLancamentos = "Bem Inválido! Não existe lançamentos para o mesmo nesta nota !";

// The header's tab "Histórico do Bem": notes on the assets that the invoice's items reached.
class HistoricoBem : public platform::ui::Component {
public:
    HistoricoBem(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~HistoricoBem() override;

    platform::db::Query& Q_HistoricoEquip = Own<platform::db::Query>("Q_HistoricoEquip", "Data_Base");
    platform::db::UpdateSQL& Upd_HistoricoEquip = Own<platform::db::UpdateSQL>("Upd_HistoricoEquip");
    platform::db::DataSource& DS_HistoricoEquip = Own<platform::db::DataSource>("DS_HistoricoEquip", &Q_HistoricoEquip);

    platform::ui::TabSheet* TabSheetEquipamento;
    platform::ui::DBGrid* view_HistoricoEquip;
    platform::ui::SpeedButton* b_AdicionaHistorico;
    platform::ui::SpeedButton* b_ModificaHist;
    platform::ui::SpeedButton* b_ExcluiHistorico;
    platform::ui::PopupMenu* PopupMenu9;
    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Historico;

    // The tab shows for a category that asks for the equipment; its buttons while the invoice is editable.
    void AoMostrarCabecalho();
    void AbreHistorico();
    void b_AdicionaHistoricoClick(platform::ui::Component* Sender);
    void b_ModificaHistClick(platform::ui::Component* Sender);
    void b_ExcluiHistoricoClick(platform::ui::Component* Sender);
    // The grid's pop-up items press their buttons whatever their state; the double click only an enabled one.
    void MenuItem6Click(platform::ui::Component* Sender);
    void MenuItem7Click(platform::ui::Component* Sender);
    void MenuItem8Click(platform::ui::Component* Sender);
    void view_HistoricoEquipDblClick(platform::ui::Component* Sender);
    void Q_HistoricoEquipAfterInsert(platform::db::Dataset& DataSet);
    void Q_HistoricoEquipBeforePost(platform::db::Dataset& DataSet);

private:
    platform::db::Dataset& Nota() const;

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
