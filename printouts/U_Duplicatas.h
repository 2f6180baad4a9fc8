#pragma once

#include "platform/text/DateTime.h"
#include "printouts/U_Nota_Faturada_Impressao.h"

#include <string>

// What the duplicata layouts share: the bills' queries of the invoiced-notes window, the
// amount in words cut in pieces, the date in words, the tax number and the printed mark.
namespace U_Duplicatas {

inline constexpr const char* kFiltroNotas =
    "and nf.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ";
inline constexpr const char* kOrdemNotas = "order by nf.nota_saida";

// The SQL of the window's bill queries.
void PreparaConsultas(TNotaFaturadaImpressao& I);

// The amount in words followed by `Cauda`, kept in the window's `extenso`, and its three
// pieces of `Tamanho` characters in `texto1` to `texto3`.
void Extenso(TNotaFaturadaImpressao& I, double Valor, const std::string& Cauda, int Tamanho);

// "05 DE MARCO DE 2024".
std::string DataPorExtenso(platform::text::DateTime Data);

// A CPF unless the kind is "J", then a CNPJ; a number without any digit as stored.
std::string CnpjCpf(const std::string& Numero, const std::string& TipoPessoa);

// The title's duplicata goes from generated ('G') to printed ('I'); any other state stays.
void MarcaDuplicataImpressa(double Titulo);

}
