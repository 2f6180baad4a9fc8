#pragma once

#include "finance/gbBoleto5.h"

// The HSBC form of collection without registration ("CNR"): the plan of the general form
// with the older vocabulary (Cedente, Sacado), an instalment box beside the due date, the
// beneficiary's address on the payer's receipt and no CIP boxes.
namespace gbBoleto5SemRegistro {

class TBoletoSemRegistro : public gbBoleto5::TBoleto {
public:
    TBoletoSemRegistro();
};

// Fills the form from a title of bank 399 without registration; refuses an empty or zero
// nosso número.
void PrepararBoletoSemRegistro(gbCobranca::TgbTitulo& ATitulo, TBoletoSemRegistro& ABoleto);

}
