#pragma once

#include "finance/gbBoleto5.h"

// The Caixa slip form: the general form with the bank's vocabulary, no CIP boxes, the
// digitable line always on the payer's receipt and the bank's service lines under it.
namespace gbBoleto104 {

class TBoleto104 : public gbBoleto5::TBoleto {
public:
    TBoleto104();
};

// Fills the form as the general form is filled, with the single bank's texts.
void PrepararBoleto104(gbCobranca::TgbTitulo& ATitulo, TBoleto104& ABoleto);

}
