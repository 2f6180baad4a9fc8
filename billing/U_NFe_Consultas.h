#pragma once

#include <string>
#include <vector>

// The SQL of the NF-e text run: the query pair of each note type, the instalments, the
// extra complementary text, the note lookups and the stored copy.
namespace U_NFe_Consultas {

using Linhas = std::vector<std::string>;

// Billed outgoing notes ("F"): the notes under key 1 of TALVO.CLAUSULA_IN.
extern const Linhas Q_NF_Faturamento;
extern const Linhas Q_NFItem_Faturamento;
extern const Linhas Q_Titulo;
extern const Linhas Q_infCpl;
// Supply purchase notes ("ES"), under key 1.
extern const Linhas Q_NF_EntradaSuprimento;
extern const Linhas Q_NFItem_EntradaSuprimento;
extern const Linhas Q_NotaEntrada;
extern const Linhas Q_LogEntrada;
// A requested note's number, series and recipient, for the outgoing types.
extern const Linhas Q_NotaSaida;
// The stored copy of a note's text: inserted when the note has none, else replaced.
extern const Linhas Q_LogSaida;

}
