#pragma once

#include <array>

// The certificates and guides that close each page with a footer of their own: product rows,
// the observation in lines completed with asterisks, asterisk filler, and the footer placed from
// the line below the body. Each firm's form is a member: its geometries and footer places.
namespace U_CertificadoGuiaRodape {

// The footer's fields, in the order they print.
enum Campo {
    Notas, Serie, Peso, Quantidade, Temperatura, PontoEmbarque, Remetente, Marca, Consignatario, Origem, Embarcador,
    Transporte, Destino, HoraLacre, NumeroLacre, Vias, Local, Dia, Mes, Ano, kCampos
};

// A field's line counted from the footer's first line (-1: not printed) and its column.
struct Lugar {
    int Linha = -1, Coluna = 0;
};

struct Rodape {
    std::array<Lugar, kCampos> Lugares;
    int Antes;   // lines the footer moves down before it prints
    int Depois;  // lines it leaves the current line moved down, counted from where it printed
};

struct Geometria {
    int PrimeiraLinha, Altura;
    std::array<int, 4> ColunasLinha;  // description, weight, quantity, kind of volume
    int ColunaObservacao, LarguraObservacao;
    int Deslocamento;  // added to the value columns of the rows and of the totals line
    Rodape Pe;  // the footer routine
};

enum class Escolha { Unica, LayoutComestivel, TipoProduto };

struct Membro {
    bool Certificado;
    const char* Etiqueta;  // comment tag of the product-kind query; null: no query
    int C;                 // column offset of everything printed
    Escolha Qual;
    Geometria Comestivel;   // the only one for Escolha::Unica
    Geometria NaoComestivel;
    int CorteConsignatario;  // characters of the first consignee kept; 0: all
    // The plant's SIF mark printed for a blank brand: its setting under [certificados] and default.
    const char* ChaveMarcaSif;
    const char* MarcaSif;
    bool TotaisDaPagina;  // the layout's own page totals instead of the form's
    bool LocalCertificado;  // "CIDADE," right-aligned in 30 in comp17
};

void Imprime(void* FormVar, const Membro& M);

void ImprimeGuiaTransitoVeltram(void* FormVar);
void ImprimeGuiaTransitoQuiprado(void* FormVar);
void ImprimeGuiaTransitoDrovane(void* FormVar);
void ImprimeGuiaTransitoRavoque(void* FormVar);
void ImprimeCertificadoSanitarioVeltram(void* FormVar);
void ImprimeCertificadoSanitarioQuiprado(void* FormVar);
void ImprimeCertificadoSanitarioDrovane(void* FormVar);
void ImprimeCertificadoSanitarioRavoque(void* FormVar);

}
