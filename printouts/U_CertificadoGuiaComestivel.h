#pragma once

#include <array>
#include <string>
#include <vector>

// The edible and inedible certificates and guides: one design of a product area (rows, x-filler
// lines, the observation at its foot) closed on every page by a footer with that page's totals.
// Each firm's form is a member: its variants' places and a few texts.
namespace U_CertificadoGuiaComestivel {

// The footer's fields, in the order they print.
enum Campo {
    Notas, Serie, Peso, Quantidade, Temperatura,  // totals line
    PontoEmbarque, Remetente,                     // origin line
    Firma, Consignatario,                         // firm line
    Sif, Embarcador,                              // SIF line
    Transporte, Destino,                          // transport line
    HoraLacre, NumeroLacre,                       // seal line
    Vias,                                         // copies line
    Local, Dia, Mes, Ano,                         // date line
    kCampos
};

struct Posicao {
    int Linha = 0, Coluna = 0;
};
using Rodape = std::array<Posicao, kCampos>;

// The footer that ends a full page of rows, the one that ends a full page of fillers and
// observation, and the last one.
enum class TipoRodape { QuebraLinhas, QuebraEnchimento, Fechamento };

// A field one footer prints elsewhere.
struct Excecao {
    TipoRodape Qual;
    Campo Onde;
    Posicao Em;
};

// Columns are given before the offset C, which is added to every column printed.
struct Variante {
    int L0;  // first line of the product area
    int N;   // lines of the product area
    int C;   // column offset
    int W;   // characters of an observation or x-filler line
    std::array<int, 4> ColunasLinha;  // description, weight, quantity, kind of volume
    int ColunaObservacao;
    Rodape Posicoes;
    std::vector<Excecao> Excecoes;
    int ColunaCodigo = 0;  // the product-and-SIF code first on the row; 0: none
};

struct Membro {
    const char* Etiqueta;  // the comment tag of the product-kind query
    Variante Comestivel;
    Variante NaoComestivel;
    bool TresParaSerieUm;    // the series "1" prints "3"
    const char* LacreVazio;  // printed for an unset seal time
    const char* FormatoAno;
    // The firm's short name: its setting under [certificados] and the default; none: the brand.
    const char* ChaveFirma;
    const char* Firma;
    bool SifDigitado;  // the SIF typed on the form wins over the company's
    bool DataNormal;   // the date line in normal pitch
    // Page settings of the layout's own, before anything prints; 0 or -1: kept.
    int LinhasPagina = 0;
    int LinhasPorPolegada = -1;
    int ColunasPagina = 0;
};

// Observation lines of a text of that many characters, at most eight.
int LinhasObservacao(int Tamanho, int W);

// Prints the note of the form behind `FormVar` as the member's form.
void Imprime(void* FormVar, const Membro& M);

void ImprimeCertificadoSanitarioMircosta(void* FormVar);
void ImprimeCertificadoSanitarioMircostaSolvara(void* FormVar);
void ImprimeGuiaTransitoMircosta(void* FormVar);
void ImprimeCertificadoSanitarioMircostaNardel(void* FormVar);
void ImprimeGuiaTransitoMircostaNardel(void* FormVar);
void ImprimeGuiaTransitoMircostaSolvara(void* FormVar);
void ImprimeCertificadoSanitarioMircostaOestrana(void* FormVar);
void ImprimeCertificadoSanitarioLindoro(void* FormVar);
void ImprimeGuiaTransitoOstrel(void* FormVar);
void ImprimeGuiaTransitoNardel(void* FormVar);

}
