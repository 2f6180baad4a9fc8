#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Banco_Detalhe_Extrato_Bancario {

// The refusal of a history code for the field of a kind ('C' credit, 'D' debit); empty when
// it passes, with its description in Descricao.
std::string ConfereHistorico(const std::string& Codigo, char Tipo, std::string& Descricao);

}

// "Banco Extrato Bancário": one statement code of a bank.
class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
public:
    explicit TF_Banco_Detalhe_Extrato_Bancario(platform::ui::Component* AOwner);

    platform::ui::RadioGroup* RG_FormaBusca;
    platform::ui::DBEdit* DBEdit_Descricao;
    platform::ui::DBEdit* DBEdit_Credito;
    platform::ui::DBText* DBText_Credito;
    platform::ui::DBEdit* DBEdit_Debito;
    platform::ui::DBText* DBText_Debito;
    platform::ui::DBCheckBox* DBCheckBox_Atualiza;

    void Liga(platform::db::DataSource& DS_HistConcBanco);
    void FormShow(platform::ui::Component* Sender) override;
    // The base's new row, then the focus on the description.
    void B_NovoClick(platform::ui::Component* Sender) override;
    platform::ui::Button* B_Credito;
    platform::ui::Button* B_Debito;

    void HistoricoExit(platform::ui::DBEdit* Edit, const char* Campo, const char* Descricao, char Tipo);
    // The bank histories of one movement kind ('C' or 'D'); the chosen code goes into the field.
    void PesquisaHistorico(platform::ui::DBEdit* Edit, const char* Campo, char Tipo);
};
