#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The frame of the Mircosta group's 88-line return forms (Solvara, Oestrana): no item limit, a
// long return going on over further forms with its amount carried. A current return of the
// Pirenda or Calvani plant is printed on that plant's form instead.
namespace U_NotaDevolucaoMircostaPaginada {

using U_ImpressaoNotaAvulsa::Asterisco;
using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;
using U_ImpressaoNotaDevolucao::Pos;

inline constexpr const char* kATransportar = "A TRANSPORTAR....           ";
inline constexpr const char* kDeTransporte = "DE TRANSPORTE....           ";

struct Formulario {
    U_ImpressaoNotaDevolucao::PosCabecalho cabecalho;
    // The form number again at the foot of every form.
    Pos segundo_numero;
    // The line above the first row of every form, and the rows a form takes.
    int linha_itens, limite;
    U_ImpressaoNotaDevolucao::ColunasItem item;
    int coluna_observacao;
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    // The boxes of a form left for the next one.
    std::vector<Asterisco> asteriscos;
    // The form number once more, plain, on the last form; a line of 0 for none.
    Pos numero_final;
    U_ImpressaoNotaDevolucao::BlocoNotas notas;
};

// Eight asterisks in each box of `Caixas` (a line and its columns), then the `Outros`.
std::vector<Asterisco> Asteriscos(std::initializer_list<std::pair<int, std::initializer_list<int>>> Caixas,
                                  std::initializer_list<Asterisco> Outros);

// Prints the returns of key 0 on the form `F`.
void Imprime(Componente* Dono, TRDprint* Impressora, const Formulario& F);

}
