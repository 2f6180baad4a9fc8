#pragma once

#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <array>

// Dravel's 66-line return form, the layout its chemical plant's form and the kit form share: the
// returned notes' body observations print among the items; a long return goes on over further
// forms with its amount carried. A return of the chemical plant prints on that plant's form.
namespace U_Impressao_Nota_Devolucao_Dravel {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = KitImpressao::kDeTransporte;
inline constexpr const char* kAutorizacao = KitImpressao::kPortariaCAT;

// A product row's columns; a column of 0 is not on the form.
struct ColunasProduto {
    int codigo, descricao, peso, situacao, unidade, quantidade, unitario, total, aliquota, aliquota_ipi, valor_ipi;
    const char* mascara_aliquota;
};

// Where a continued form's boxes get their asterisks.
struct Asteriscos {
    int autorizacao;
    std::array<int, 2> caixas;
    int transportadora1;
    std::array<int, 4> colunas1;
    int transportadora2;
    std::array<int, 4> colunas2;
    int volumes;
    std::array<int, 4> colunas_volumes;
};

struct Formulario {
    // The page's width: the positions of all three forms run past column 150, so the page is
    // given room for them, where the printer would print on regardless.
    int colunas;
    U_ImpressaoNotaDevolucao::PosCabecalho cabecalho;
    // The line above the first row of the first form, and of a continued one.
    int inicio, reinicio;
    ColunasProduto produto;
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    U_ImpressaoNotaDevolucao::Pos marca, folha;
    Asteriscos asteriscos;
    U_ImpressaoNotaDevolucao::Pos numero_rodape;
};

// The layout on the form `F`, its statements tagged with `Etiqueta`.
U_ImpressaoNotaDevolucao::Layout LayoutDravel(const char* Etiqueta, const Formulario& F);

void ImprimeNotaDevolucaoDravel(Componente* Dono, TRDprint* Impressora);

}
