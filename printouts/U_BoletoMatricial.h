#pragma once

#include "platform/db/Dataset.h"
#include "platform/print/RDprint.h"

#include <string>

// The banks' pre-printed slips on the dot-matrix printer: one page per title of the caller's
// titles dataset, each title given its bank number counting up from the first number typed
// and marked printed, in one transaction committed only once the print set-up is confirmed.
namespace U_BoletoMatricial {

inline constexpr const char* kNumeroUsado = "O número de boleto %s já pertence a outro título deste banco!";

// Amounts as the slips print them: with thousands separators and 2 decimals, in the
// currency format, and without decimals.
std::string Numero2(double Valor);
std::string Moeda(double Valor);
std::string Numero0(double Valor);

// The addresses of the caller's dataset and print component variables.
void ImprimeBoletoQuessa(platform::db::Dataset** VariavelDataset, platform::print::TRDprint** VariavelImpressora);
void ImprimeBoletosNotaSaidaBancoDoBrasil(platform::db::Dataset** VariavelDataset,
                                          platform::print::TRDprint** VariavelImpressora);
void ImprimeBoletosNotaSaidaBradesco(platform::db::Dataset** VariavelDataset,
                                     platform::print::TRDprint** VariavelImpressora);
void ImprimeBoletosNotaSaidaCredinosp(platform::db::Dataset** VariavelDataset,
                                      platform::print::TRDprint** VariavelImpressora);
void ImprimeBoletosNotaSaidaReal(platform::db::Dataset** VariavelDataset, platform::print::TRDprint** VariavelImpressora);

}
