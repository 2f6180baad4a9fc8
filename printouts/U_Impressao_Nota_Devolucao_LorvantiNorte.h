#pragma once

#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <array>

// The Lorvanti Norte return form: one sheet a return, numbered from the company's form sequence
// unless the configuration controls the forms, with the entry invoice's ICMS taxation in place of
// the returned notes. Quessa's form is the same layout at its own positions.
namespace U_Impressao_Nota_Devolucao_LorvantiNorte {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kCabecalhoTributos = KitImpressao::kCabecalhoResumoIcms;

struct Formulario {
    U_ImpressaoNotaAvulsa::Pagina pagina;
    bool substituicao;
    // The header block; its form number is printed plain, at `numero`.
    U_ImpressaoNotaDevolucao::PosCabecalho cabecalho;
    U_ImpressaoNotaDevolucao::Pos numero;
    int linha_itens;
    U_ImpressaoNotaDevolucao::ColunasItem item;
    const char* mascara_aliquota;
    U_ImpressaoNotaDevolucao::Pos observacao;
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    U_ImpressaoNotaDevolucao::Pos tributos;
    std::array<int, 5> colunas_tributos;
    U_ImpressaoNotaDevolucao::Pos numero_rodape;
    // Lorvanti Norte marks a return whose entry invoice is neither printed nor cancelled, Quessa
    // one whose entry invoice is not printed.
    U_ImpressaoNotaDevolucao::Layout::Marcacao marcacao = U_ImpressaoNotaDevolucao::Layout::Marcacao::NotaEntrada;
};

// Prints the returns of key 0 on the form `F`.
void Imprime(Componente* Dono, TRDprint* Impressora, const Formulario& F);

void ImprimeNotaDevolucaoLorvantiNorte(Componente* Dono, TRDprint* Impressora);

}
