#pragma once

#include "platform/db/Dataset.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_MsgRegraNaoLocalizada {

inline constexpr const char* kRegrasNaoLocalizadas =
    "Não foram localizadas todas as Regras de Impostos necessárias para realizar a entrada desse produto.";

// The texts of the establishment's nature (1–4) and of the classification (1–2); empty for any other code.
std::string TextoNatureza(int Natureza);
std::string TextoEnquadramento(int Enquadramento);

}

// "ATENÇÃO": the entry-tax rules an item lacks, with what their lookups were given.
class TF_MsgRegraNaoLocalizada : public platform::ui::Form {
public:
    TF_MsgRegraNaoLocalizada(platform::ui::Component* AOwner, platform::db::Dataset& Item, platform::db::Dataset& Nota);

    platform::ui::Label* lblMensagem;
    platform::ui::GroupBox* gbItem;
    platform::ui::GroupBox* gbICMS;
    platform::ui::GroupBox* gbIPI;
    platform::ui::GroupBox* gbPISCOFINS;
    platform::ui::Label* lblNatureza;
    platform::ui::Label* lblEnquadramentoICMS;
    platform::ui::Label* lblEnquadramentoPISCOFINS;
    platform::ui::Button* btnOK;

    // Shows the group of each missing rule, modally.
    void ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS);
};

extern platform::ui::ComponentRef<TF_MsgRegraNaoLocalizada> F_MsgRegraNaoLocalizada;
