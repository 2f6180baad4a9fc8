#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"
#include "platform/text/DateTime.h"

#include <string>
#include <vector>

// The payment modality of a payable: the slip capture and the rules the modality tabs share.
namespace U_Titulo_Pagar_Detalhe_Modalidade {

// One row of a barcode type's field layout.
struct LinhaLeiaute {
    std::string Descricao;
    std::string NomeCampo;
    int Posicao = 0;
    int Tamanho = 0;
};
// The rows of a type for one layout (0 barcode, 1 digitable line), in ORDEM.
std::vector<LinhaLeiaute> LeLeiaute(double IdTipoCodBar, int Tipo);
// The greatest POSICAO + TAMANHO - 1 of the rows.
int PosicaoMaxima(const std::vector<LinhaLeiaute>& Leiaute);

// SetarCodBarraBoleto: cuts the code into the row's columns by the layout. A code with other
// characters than digits, or shorter than the layout, is refused with the message and the row
// unchanged; a failure while writing gives the columns their values back.
void SetarCodBarraBoleto(platform::db::Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute,
                         const std::string& Codigo);

// The fields of the slip grid; the grid takes no new rows.
void DefineGridCamposBoleto(platform::db::MemTable& Q_Grid);
// MontaGridCamposBoleto: one grid row per (description, column) of the layout with the row's value.
void MontaGridCamposBoleto(platform::db::MemTable& Q_Grid, const platform::db::Dataset& Registro,
                           const std::vector<LinhaLeiaute>& Leiaute);
// SetaValorCampoBoleto: the grid's values into the row, all rows or the current one.
void SetaValorCampoBoleto(platform::db::MemTable& Q_Grid, platform::db::Dataset& Registro, bool todosCampos);

// The message a typed code gets on leaving its edit, empty when it passes: a barcode has 44
// digits and its general check digit, a digitable line 47 digits and its three field digits.
std::string ConfereCodigoDigitado(const std::string& Codigo, bool LinhaDigitavel);

struct TCodBarFEBRABAN {
    std::string codigoBarra;
    std::string linhaDigitavelBloco1, linhaDigitavelBloco2, linhaDigitavelBloco3, linhaDigitavelBloco4;
    platform::text::DateTime DataVencimento;
    double Valor = 0;
};
// DecodificaCodBarFebraban: a collection barcode of taxes and utility bills; raises with the
// system's message on a wrong length or check digit.
TCodBarFEBRABAN DecodificaCodBarFebraban(const std::string& Codigo, platform::text::DateTime DataEmissao);
// CodBarraTemVencimento: a 44-character barcode whose date is not earlier than the issue date.
bool CodBarraTemVencimento(const std::string& Codigo, platform::text::DateTime DataEmissao);

inline constexpr const char* kDigitosInsuficientes =
    "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!";
inline constexpr const char* kTamanhoCodigoBarra = "Atenção! Quantidade de dígitos do Código de Barra Incorreta!";
inline constexpr const char* kTamanhoLinha = "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!";

}
