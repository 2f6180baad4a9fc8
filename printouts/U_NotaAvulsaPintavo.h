#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <string>

// The Pintavo loose invoice: each note written as a printer-code text of fixed-width lines and
// sent through the print component's port.
namespace U_NotaAvulsaPintavo {

inline constexpr int kLinhasPagina = 12;
inline constexpr const char* kSemPrimeiroNumero =
    "Os formulários são controlados: informe o número do primeiro formulário.";

// The printer-code text of the current note of the header query, in UTF-8 with CR LF line ends.
std::string ArquivoNota(const platform::db::Query& Nota, double Numero);

void ImprimeNotaAvulsaPintavo(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* Impressora);

}
