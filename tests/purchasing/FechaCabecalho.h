#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

// The purchase-invoice header closed as the clerk closes it: an invoice left divergent asks first, and is left.
inline void FechaCabecalho(platform::ui::ScriptedDriver& Driver, platform::ui::Form& Cabecalho)
{
    auto& cabecalho = dynamic_cast<TF_Nota_Entrada_Detalhe_Novo&>(Cabecalho);
    if (cabecalho.MainTable->FieldByName("SITUACAO").AsString() == "D")
        Driver.ExpectMessage(platform::ui::MsgDlgType::Confirmation, U_Nota_Entrada_Detalhe_Novo::kSairComDivergencias,
                             platform::ui::mrYes);
    Cabecalho.Close();
}
