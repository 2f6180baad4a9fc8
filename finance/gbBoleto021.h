#pragma once

#include "finance/gbBoleto5.h"

// The Banestes slip form: the general form with the bank's mark in each block and the
// ASBACE key of the slip under the instructions.
namespace gbBoleto021 {

class TBoleto021 : public gbBoleto5::TBoleto {
public:
    TBoleto021();
};

// Fills the form as the general form is filled, with the single bank's texts.
void PrepararBoleto021(gbCobranca::TgbTitulo& ATitulo, TBoleto021& ABoleto);

}
