#pragma once

#include "printouts/KitImpressao.h"

// The Dravel firm's pre-printed invoices: its own form, its company 6's wider form with IPI
// columns and due dates, and its Dravelkt plant's form. A note prints on its billing type's
// port under its own number; a long note goes on over further forms carrying its total.
namespace U_NotaSaidaDravel {

inline constexpr int kEmpresa6 = 6;
inline constexpr const char* kSemSerie =
    "É necessário informar a Série no Cadastro de Parâmetros de Vendas, na aba Faturamento, para a empresa ";
inline constexpr const char* kLacrePonto = "NUMERO DO LACRE..........:  .";
inline constexpr const char* kCabecalhoResumo = KitImpressao::kCabecalhoResumoIcms;
inline constexpr const char* kCabecalhoPauta = "Pauta Fiscal:   Produto   Base Calculo   ICMS";

// Hands a selection of company 6's notes to its form and ends the run silently; a selection
// mixing them with other companies' is refused. Otherwise the Dravel form prints it.
void ImprimeNotaSaidaDravel(void* VariavelFormulario);
void ImprimeNotaSaidaDravelEmpresa6(void* VariavelFormulario);
void ImprimeNotaSaidaDravelkt(void* VariavelFormulario);

}
