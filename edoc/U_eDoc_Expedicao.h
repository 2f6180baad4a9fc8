#pragma once

#include "platform/db/Query.h"
#include "platform/text/Variant.h"

#include <string>

// The customer's expedition data file: the layout's field list written in one of its formats,
// each value through the database's masks.
namespace U_eDoc_Expedicao {

// The number through 'FM' and the mask (its "," read as "."), blank-padded to the mask and
// trimmed; a mask written with "," gives "," decimals. Null counts as 0.
std::string formatarNumeroMascara(const std::string& Mascara, const platform::text::Variant& Valor);
// A "DD/MM/YYYY HH24:MI:SS" text through the database's date mask (its "," read as ".").
std::string formatarDataMascara(const std::string& Valor, const std::string& Mascara);
// The value right-padded with blanks or cut to the length of the format; empty gives one blank.
std::string completarTextoDireita(const std::string& Formato, const std::string& Valor);
std::string retornaFormatoLayout(double IdLayout);
// The format of the layout's n-th field (from 1).
std::string formatoCampo(double IdLayout, int Posicao);
// Position + " - " + caption of the field being written.
const std::string& campoAtual();
// The rows from the current one to the end in kind "F", "P", "T" or "I" (any other: an empty
// file); ANSI text, lines ended by CR LF.
void gerarArquivoLayoutTexto(platform::db::Dataset& Dados, const std::string& Tipo, double IdLayout,
                             const std::string& Arquivo);
// The rows as one JSON array ("J") or a semicolon file with a caption line ("E").
void gerarArquivoLayoutJson(platform::db::Dataset& Dados, double IdLayout, const std::string& Arquivo);
void gerarArquivoLayoutCsv(platform::db::Dataset& Dados, double IdLayout, const std::string& Arquivo);
// The data SELECT of an invoice from the layout's fields; a field outside the catalogue's plain
// column names, or a caption with a double quote, is refused.
std::string consultaDadosLayout(platform::db::Query& Campos);

}
