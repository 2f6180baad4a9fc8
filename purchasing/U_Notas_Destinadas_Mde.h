#pragma once

#include "core/C_Filter5.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Manifestação do Destinatário": the event the clerk sends for the keys the intake tab filled in.
class TF_Notas_Destinadas_Mde : public TFilter5 {
public:
    explicit TF_Notas_Destinadas_Mde(platform::ui::Component* AOwner);

    platform::ui::Memo* Memo1;
    platform::ui::Edit* cxDataEvento;
    platform::ui::ComboBox* ComboBox1;
    platform::ui::Memo* Memo2;
    platform::ui::Edit* edFuso;
};

namespace U_Notas_Destinadas_Mde {
// The events of the list, in its order.
inline constexpr const char* kConhecimento = "Conhecimento da Operação";
inline constexpr const char* kConfirmacao = "Confirmação da Operação";
inline constexpr const char* kDesconhecimento = "Desconhecimento da Operação";
inline constexpr const char* kNaoRealizada = "Operação não realizada";
inline constexpr const char* kDesacordo = "Desacordo";
inline constexpr const char* kCancelamentoDesacordo = "Cancelamento Desacordo";

// The code the manifestation passes for an event, and whether it carries the justification.
struct CodigoEvento {
    std::string codigo;
    bool justificativa = false;
};
// Empty code for a text that is no event.
CodigoEvento CodigoDoEvento(const std::string& Evento);
}
