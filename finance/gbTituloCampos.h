#pragma once

#include "finance/gbCobranca.h"

#include <string>
#include <vector>

// The properties of a slip title written by their paths ("Cedente.ContaBancaria.Banco.Codigo=237"),
// as the host commands take them, and the checks a bank makes of a title before it takes it.
namespace gbTituloCampos {

// Writes one "Path=Value" into the title and returns the path. Refuses an unknown path, a value
// that is not UTF-8 text and one that does not convert, each naming the path.
std::string EscreverTitulo(gbCobranca::TgbTitulo& titulo, const std::string& atribuicao);

// The paths and the formats of their values, one per line, for the commands' help.
std::string Ajuda();

// The payer's kind of tax id follows its digits (11 a CPF, 14 a CNPJ); when the kind was given it
// must agree with them.
void ConcluirInscricaoSacado(gbCobranca::TgbTitulo& titulo, bool tipoDado);

// Refuses a title without payer name or tax id, and, for a slip to be printed, without document
// date or beneficiary name: each is printed on the slip.
void ExigirParaBoleto(const gbCobranca::TgbTitulo& titulo, bool impresso);

// Refuses a value of the paths given that the bank's rules would cut to fit their fields (the slip
// and the barcode would show another number than the one given), naming the path.
void RecusarCortados(const gbCobranca::TgbTitulo& titulo, const std::vector<std::string>& caminhos);

}
