#pragma once

#include "core/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

#include <string>

namespace U_Titulo_Receber_Novo_Observacao_Instrucao {

// Up to this many characters the observation shows without scroll bars.
inline constexpr int kLimiteSemBarra = 500;

platform::ui::ScrollStyle BarrasObservacao(const std::string& Observacao);

}

// "Observação Instrução": the observation of the record form's current instruction, read only.
class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
public:
    TF_Titulo_Receber_Novo_Observacao_Instrucao(platform::ui::Component* AOwner, platform::db::DataSource& DS_Instrucao,
                                                std::string AName = "F_Titulo_Receber_Novo_Observacao_Instrucao");

    platform::ui::DBMemo* DBMemo1;

    void FormShow(platform::ui::Component* Sender);
};
