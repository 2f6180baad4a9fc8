#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"

#include <string>

namespace U_Nota_Entrada_Detalhe_Item_Processos {

inline constexpr const char* kValorRetidoNaoInformado = "O valor retido não foi informado";

// "P" for the principal retention (0), "A" for the additional one (1).
std::string TipoProcessoRetencao(int Tipo);

}

// "Valores não retidos por Processos Administrativos/Judiciais": an item's process rows of one retention kind,
// each written to the database as soon as it is posted or deleted.
class TF_Nota_Entrada_Detalhe_Item_Processos : public TF_Single_Form5 {
public:
    TF_Nota_Entrada_Detalhe_Item_Processos(platform::ui::Component* AOwner, double pSequencialItemEntrada,
                                           std::string pTipo, double pCodigoEmpresa);
    ~TF_Nota_Entrada_Detalhe_Item_Processos() override;

    platform::db::Query& qryItemProcesso = Own<platform::db::Query>("qryItemProcesso", "Data_Base");
    platform::db::UpdateSQL& updItemProcesso = Own<platform::db::UpdateSQL>("updItemProcesso");
    platform::db::DataSource& dsItemProcesso = Own<platform::db::DataSource>("dsItemProcesso", &qryItemProcesso);
    platform::ui::CxGrid* grdProcessosItemEntrada;
    platform::ui::CxGridDBTableView* grdProcessosItemEntradaDBTableView1;
    platform::ui::Panel* pnlBotoes;
    platform::ui::SpeedButton* b_add_obj_custo_empenho;
    platform::ui::SpeedButton* b_exc_obj_custo_empenho;

    // The sum of the rows' amounts not withheld; 0 without rows.
    double valorTotalDosProcessos();

    void FormShow(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void b_add_obj_custo_empenhoClick(platform::ui::Component* Sender);
    void b_exc_obj_custo_empenhoClick(platform::ui::Component* Sender);
    void grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick();

private:
    void qryItemProcessoAfterOpen(platform::db::Dataset& DataSet);
    void qryItemProcessoAfterInsert(platform::db::Dataset& DataSet);
    void qryItemProcessoBeforePost(platform::db::Dataset& DataSet);
    void qryItemProcessoAfterPost(platform::db::Dataset& DataSet);
    bool EmEdicao() const;

    double FSequencialItemEntrada;
    std::string FTipo;
    double FCodigoEmpresa;
};
