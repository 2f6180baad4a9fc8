#pragma once

#include "platform/print/TextPage.h"

#include <array>
#include <string>

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// The paged certificates and guides: the note's products page by page, each page closed by the
// firm's header and totals block, an asterisk line and the observation in up to three pieces
// after the rows. Each firm's form is a member: its places, piece sizes and block.
namespace U_CertificadoGuiaPaginado {

// Where the run stands when a block prints: a page break in the rows, before the asterisk
// line, before the first piece, before the second or third, or the last block.
enum class Passo { Linhas, Asteriscos, Pedaco1, Pedaco23, Final };

// What a block reads of the run besides the form.
struct Pagina {
    int C = 0;
    double TQ = 0, TW = 0;  // the page's own totals
    std::string Consignatario, Remetente, Embarcador;
};

enum class Escrita { PrimeirosETotais, Primeiros, Nada };

struct Membro {
    // Line of the first product row and column offset, under "METODO_C" and otherwise.
    int L0MetodoC, CMetodoC, L0, C;
    int N;                            // lines of the product area
    std::array<int, 4> ColunasLinha;  // description, weight, quantity, kind of volume
    int CorteDescricao;               // characters of the description kept; 0: all
    int LarguraPeso, LarguraQuantidade;
    platform::print::StyleSet EstiloValores;  // of weight, quantity and kind of volume
    int Asteriscos, ColunaAsteriscos;
    platform::print::StyleSet EstiloAsteriscos;
    // "CONTINUA..." in the rows, before the asterisk line, before piece 1, before pieces 2 and 3;
    // on the last row's line or that many lines below it.
    std::array<int, 4> ColunasContinua;
    int LinhaContinua;
    platform::print::StyleSet EstiloContinua;
    int TamanhoPedaco;
    std::array<int, 3> InicioPedaco;
    std::array<int, 3> MinimoPedaco;  // a piece prints when the trimmed text is longer
    int ColunaPedaco;
    platform::print::StyleSet EstiloPedaco;
    // What the member reads once before the rows (null: the first row's consignee only).
    void (*Prepara)(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, Pagina& P);
    // The block that closes a page.
    void (*Bloco)(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Pagina& P, Passo Onde);
    // What the member writes to the form after each row, before its VerificaDiversos: the first
    // values and the page totals, the first values alone, or nothing (and no check).
    Escrita EscreveFormulario = Escrita::PrimeirosETotais;
};

void Imprime(void* FormVar, const Membro& M);

// Lorvanti's block (also Talbrisa's): notes, series, the page's totals (not on the northern
// plant's form), temperature, sender, consignee, shipper, transport, seal, copies and date.
void ImprimeBlocoLorvanti(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Pagina& P, const std::string& Notas,
                          bool Norte);

// Norvasco's forms: a product area of 22 lines always filled, the observation in lines of 150
// completed with asterisks; the guide breaks the page before an observation on a full page.
void ImprimeNorvasco(void* FormVar, bool Guia);

// A plant registered as company 3 (its name under [certificados] in `ChaveFilial`, default
// `Filial`) sends as that company, the firm's legal name as shipper; any other sender and
// shipper are the first row's.
void RemetenteEmbarcador(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const char* ChaveFilial, const char* Filial,
                         const char* ChaveRazaoSocial, const char* RazaoSocial, std::string& Remetente,
                         std::string& Embarcador);

void ImprimeCertificadoSanitarioQuessa(void* FormVar);
void ImprimeGuiaTransitoBexaldo(void* FormVar);
void ImprimeGuiaTransitoCordanel(void* FormVar);
void ImprimeGuiaTransitoBexaldoTervoli(void* FormVar);
void ImprimeCertificadoSanitarioNorvasco(void* FormVar);
void ImprimeGuiaTransitoNorvasco(void* FormVar);
void ImprimeCertificadoSanitarioLorvanti(void* FormVar);
void ImprimeCertificadoSanitarioLorvantiNorte(void* FormVar);
void ImprimeCertificadoSanitarioDravel(void* FormVar);
void ImprimeCertificadoSanitarioBrisamar(void* FormVar);

}
