#pragma once

// The forms printed after the print dialog, one page a note in one job, every printed note
// marked: Valquerense's of 66 lines with a receipt stub, and Quessa's with its IPI columns,
// promotional discount and the soap branch's legal lines. Both close with the transport
// service's ICMS or the ICMS summary with the freight taken off.
namespace U_NotaSaidaValquerense {

inline constexpr const char* kServicoTransporte = "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)";
inline constexpr const char* kValorPrestacao = "VALOR DA PRESTACAO R$        ";
inline constexpr const char* kBaseCalculo = "BASE DE CALCULO    R$        ";
inline constexpr const char* kIcmsRetido = "ICMS A SER RETIDO  R$        ";
inline constexpr const char* kResponsavelIcms = "RESPONSAVEL PELO ICMS - ";
inline constexpr const char* kDevolverCanhoto = "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.";

void ImprimeNotaSaidaValquerense(void* VariavelFormulario);
void ImprimeNotaSaidaQuessa(void* VariavelFormulario);

}
