#pragma once

#include "core/C_Global_Form.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

// The record window of one payable title, as far as its payment modalities go: the modality
// rows with their add, modify and delete, and the modality form it owns.
class TF_Titulo_Pagar_Detalhe : public TF_Global_Form, public U_Titulo_Pagar_Detalhe_Modalidade::TituloPagarAberto {
public:
    TF_Titulo_Pagar_Detalhe(platform::ui::Component* AOwner, double SequencialTituloPagar);
    ~TF_Titulo_Pagar_Detalhe() override;

    int utiliza_devolucao_ = 0;
    bool v_nota_entrada_fechado_ = false;

    platform::db::Query Q_TituloPagar{"Q_TituloPagar", "Data_Base"};
    platform::db::Query Q_Titulo_Modalidade{"Q_Titulo_Modalidade", "Data_Base"};
    platform::db::UpdateSQL Upd_Titulo_Modalidade{"Upd_Titulo_Modalidade"};
    platform::db::DataSource DS_Titulo_Modalidade{&Q_Titulo_Modalidade};
    platform::db::Query Q_Total_Modalidade{"Q_Total_Modalidade", "Data_Base"};
    platform::ui::DBGrid* DBGrid_Modalidade;
    platform::ui::Button* B_Adiciona;
    platform::ui::Button* B_Modifica;
    platform::ui::Button* B_Exclui;

    platform::db::Dataset& TituloAtual() override { return Q_TituloPagar; }
    int utiliza_devolucao() const override { return utiliza_devolucao_; }
    bool v_nota_entrada_fechado() const override { return v_nota_entrada_fechado_; }

    void B_AdicionaClick(platform::ui::Component* Sender);
    void B_ModificaClick(platform::ui::Component* Sender);
    void B_ExcluiClick(platform::ui::Component* Sender);
    void Q_Titulo_ModalidadeAfterInsert(platform::db::Dataset& DataSet);
    void Q_Titulo_ModalidadeBeforePost(platform::db::Dataset& DataSet);
    void Reabre();
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe {
// The payable's window shown modally for a title, released after.
void MostraTitulo(double SequencialTituloPagar);
}
