#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

#include <array>
#include <vector>

// The continuous loose-invoice forms: a long note goes on over further forms, every form
// repeating the header and the number, the items' amount carried from one to the next and the
// boxes of every form but the last filled with asterisks.
namespace U_NotaAvulsaContinua {

using U_ImpressaoNotaAvulsa::Pos;

struct ColunasItem {
    int codigo, descricao, quantidade;
    const char* mascara_quantidade;
    int classificacao, situacao, unidade, peso, unitario, total, icms, ipi;  // 0: not on the form
};

// The classification list: four a line from `linha` at the columns, or one a line at the first.
struct ListaClassificacoes {
    int linha = 0;  // 0: none
    std::vector<int> colunas;
};

struct Formulario {
    U_ImpressaoNotaAvulsa::Continuacao continuacao;
    U_ImpressaoNotaAvulsa::PosCabecalho cabecalho;
    Pos numero_canhoto;
    int linha_extenso;  // 0: no amount in words
    int linha_titulos, maximo_titulos;
    std::array<int, 3> colunas_titulos;
    ColunasItem item;
    int coluna_corpo, coluna_grupo, coluna_frete;  // frete 0: no clause
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    Pos produtor;
    // The producer line on every note, with the company's own name.
    bool produtor_sempre;
    bool empresa9;
    int linha_dados;
    int linha_resumo;  // 0: no ICMS summary
    U_ImpressaoNotaAvulsa::ColunasResumo resumo;
    ListaClassificacoes classificacoes;
    Pos canhoto_cliente, canhoto_valor;
    Pos numero_repetido;
};

inline constexpr const char* kEtiqueta = "/*PRG#7962*/";

// Runs the frame over the notes of key 0 on an 88 x 165 form.
void Imprime(U_ImpressaoNotaAvulsa::Componente* Dono, U_ImpressaoNotaAvulsa::TRDprint* P, const Formulario& F);

}
