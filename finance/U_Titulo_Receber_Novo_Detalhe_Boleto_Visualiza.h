/*
 * Declares a dialog that takes its data source by reference and has no query of its own, so the
 * caller opens and positions the data beforehand.
 */
#pragma once

#include "core/C_Consult_Form5.h"
#include "platform/db/DataSource.h"

#include <string>

// "Detalhes Título Receber": the created title, read only.
class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public TF_Consult_Form5 {
public:
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(platform::ui::Component* AOwner, platform::db::DataSource& Fonte,
                                                    std::string AName = "F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza");
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza() override;
};
