#pragma once

#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <functional>
#include <string>

// Brovenza's 68-line return form: the entry invoice's own rural property, numbered from the
// company's locked sequence, a long return going on over further forms with its amount carried.
// The new form is the same layout with the items' IPI.
namespace U_Impressao_Nota_Devolucao_Brovenza {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = KitImpressao::kDeTransporte;

// `PropriedadeDoDono`: Zamborile's header, with the address of the owner's rural property bound
// as :P_ENDERECO ... :P_UF when there is one, else the client's. `TipoNota` selects the return's
// TIPO_NOTA after its observation; `Etiqueta` follows the SELECT keyword.
std::string SqlCabecalhoBrovenza(bool PropriedadeDoDono = false, bool Propriedade = false, bool TipoNota = false,
                                 const char* Etiqueta = "");
enum class Itens { Brovenza, BrovenzaNovo, Zamborile };
std::string SqlItensBrovenza(Itens Tipo);
// A form number by its last six digits.
std::string UltimosSeis(double Numero);
// An amount of the header row under "###,###,##0.00", right-aligned.
std::string Valor(const U_ImpressaoNotaDevolucao::Devolucao& D, const char* Campo, int Largura);
// "%" for a rate the database does not have, the rate and "%" otherwise, right-aligned.
std::string Taxa(const platform::db::Field& Campo, const char* MascaraNula, int Largura);

// A return over as many forms as its item lines need, the amount carried from form to form.
struct Continuado {
    // The line above the first item line of every form, and the item lines a form holds.
    int linha_itens, linhas_folha;
    // The item lines a form is estimated to hold, and whether an item's observation counts as one
    // of them: the forms counted from them are all a return gets.
    int estimativa;
    bool observacao_estimada;
    int coluna_transporte, coluna_transportar, coluna_observacao_item;
    std::function<void(U_ImpressaoNotaDevolucao::Devolucao&, bool Continuacao)> cabecalho;
    std::function<void(U_ImpressaoNotaDevolucao::Devolucao&, const platform::db::Query&, int Linha)> item;
    // The asterisks of a form left for the next one.
    std::function<void(U_ImpressaoNotaDevolucao::Devolucao&)> continuacao;
    // What closes every form: `Continua` on a form left for the next one.
    std::function<void(U_ImpressaoNotaDevolucao::Devolucao&, bool Continua)> rodape;
    // The return's observation, totals, carrier and what else its last form holds.
    std::function<void(U_ImpressaoNotaDevolucao::Devolucao&)> fechamento;
};
void ImprimeContinuado(U_ImpressaoNotaDevolucao::Devolucao& D, platform::db::Query& Itens, const Continuado& C);

// The item columns of a form; an IPI column of 0 is not on it.
struct Colunas {
    int situacao, quantidade, unitario, total, aliquota, largura_aliquota;
    const char* mascara_sem_aliquota;
    int aliquota_ipi, valor_ipi;
};
// Prints the returns of key 0 with the item columns `C`.
void Imprime(Componente* Dono, TRDprint* Impressora, const Colunas& C);

void ImprimeNotaDevolucaoBrovenza(Componente* Dono, TRDprint* Impressora);

}
