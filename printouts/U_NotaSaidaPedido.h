#pragma once

#include <string>

// The forms printed from the order's item list in one job after the printer set-up, over the
// notes of the id list with a note query of their own: Zamboril's of 66 lines by 140
// columns (18 item rows on a first page, titles two a line) and Pexadil's of 66 lines at 12
// characters an inch (numbered before its page, its duplicatas in the titles' money index,
// the issuer's handling declaration, its batches' stock movements documented).
namespace U_NotaSaidaPedido {

inline constexpr const char* kDeclaracao1 =
    "Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para suportar ";
inline constexpr const char* kDeclaracao2 =
    "os riscos de carregamento, transporte, descarga e transbordo conf. Legislação em vigor.";
inline constexpr const char* kDeclaracao3 =
    "Siga as instruções contidas no rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:";

// The handling declaration with the issuer's return address of the settings.
std::string Declaracao();
// Pexadil's registration text of the settings.
std::string InscricaoEmitente();

void ImprimeNotaSaidaZamboril(void* VariavelFormulario);
void ImprimeNotaSaidaPexadil(void* VariavelFormulario);

}
