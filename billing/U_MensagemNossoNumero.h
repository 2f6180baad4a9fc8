#pragma once

#include "core/C_Form5.h"
#include "platform/text/Variant.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

// "Limite da Faixa de Nosso Número atingido ...": the warning about an account's range.
class TF_MensagemNossoNumero : public TF_Single_Form5 {
public:
    explicit TF_MensagemNossoNumero(platform::ui::Component* AOwner, std::string AName = "F_MensagemNossoNumero");

    platform::ui::Label* lblMensagem;
    platform::ui::Label* lblObservacao;
    // The account the message is about; nothing reads it.
    platform::text::Variant SeqNumeroConta;
};

namespace U_Faturamento {

// One bank's and account's range as the warning reads it.
struct FaixaNossoNumero {
    std::string tipoNumeracao;  // 'B' per bank, 'C' per current account
    double ultimoNumero = 0;    // the last number used, of the bank or of the account by the kind
    std::string nomeBanco;
    std::string conta;          // NUMERO_CONTA-DIGITO(NOME)
    std::optional<double> fim;  // NOSSO_NUMERO_FIM
    int flagMensagem = 0;
    double quantidadeRestaMsg = 0;
};

struct AvisoFaixa {
    std::optional<std::string> mensagem;  // the window's text, when one shows
    bool acabou = false;                  // the next number lies beyond the range
};

AvisoFaixa AvaliaFaixaNossoNumero(const FaixaNossoNumero& Faixa);

// True when the next nosso número of the bank and account lies beyond its range; warns in a
// modal window when the range ran out or is close to it. Needs no console and never raises.
bool AcabouFaixaNN(const platform::text::Variant& CodigoBanco, const platform::text::Variant& SeqContaCorrente);

}
