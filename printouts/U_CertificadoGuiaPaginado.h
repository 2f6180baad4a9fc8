#pragma once

#include <array>

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// The paged certificates and guides: the note's products page by page, each page closed by the
// firm's header and totals block, the observation in up to three pieces after the rows. Each
// firm's form is a member: its places, piece sizes and block.
namespace U_CertificadoGuiaPaginado {

struct Membro {
    // Line of the first product row and column offset, under "METODO_C" and otherwise.
    int L0MetodoC, CMetodoC, L0, C;
    int N;  // lines of the product area
    std::array<int, 4> ColunasLinha;  // description, weight, quantity, kind of volume
    int Asteriscos, ColunaAsteriscos;
    // "CONTINUA..." in the rows, after the rows, before piece 1, before pieces 2 and 3.
    std::array<int, 4> ColunasContinua;
    int TamanhoPedaco;
    std::array<int, 3> InicioPedaco;
    std::array<int, 3> MinimoPedaco;  // a piece prints when the trimmed text is longer
    // The block that closes a page, at the member's offset.
    void (*Bloco)(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, int C);
};

void Imprime(void* FormVar, const Membro& M);

// Norvasco's forms: a product area of 22 lines always filled, the observation in lines of 150
// completed with asterisks; the guide breaks the page before an observation on a full page.
void ImprimeNorvasco(void* FormVar, bool Guia);

// Tervoli's own block.
void ImprimeRodapeGuiaBexaldoTervoli(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, int C);

void ImprimeCertificadoSanitarioQuessa(void* FormVar);
void ImprimeGuiaTransitoBexaldo(void* FormVar);
void ImprimeGuiaTransitoCordanel(void* FormVar);
void ImprimeGuiaTransitoBexaldoTervoli(void* FormVar);
void ImprimeCertificadoSanitarioNorvasco(void* FormVar);
void ImprimeGuiaTransitoNorvasco(void* FormVar);

}
