#pragma once

#include "finance/UDeDadosParaJSON.h"

namespace U_MapeamentoDadosPlugBoleto {

// The fields of one slip registration at the boleto service, in the order they are sent.
const TListaMapeamento& MapeamentoDadosBoleto();
// The fields of a print request.
const TListaMapeamento& MapeamentoDadosImpressao();

}
