#pragma once

#include "printouts/U_CertificadoGuiaPaginado.h"

#include <array>
#include <string>

// The forms whose observation block (a line of asterisks, "Obs:" and the text, the last line
// completed with X) stands at the foot of the product area of every page the rows reach, and
// after the last row otherwise: the Talbrisa certificate and the Lorvanti guide.
namespace U_CertificadoGuiaBlocoObservacao {

using U_CertificadoGuiaPaginado::Pagina;

struct Membro {
    int L0, N;
    std::array<int, 4> ColunasLinha;  // description, weight, quantity, kind of volume
    int LarguraQuantidade;
    int ColunaObservacao;
    bool QuebraPorNota;   // a new page when the note number changes
    int ColunaContinua;   // "CONTINUA..." on a full page; 0: none
    bool OrdenaPorProduto;
    bool Visualiza;       // switches the preview on
    bool VerificaDiversos;  // calls the form's VerificaDiversos after each row; else writes no form field
    // The branch whose sender is company 3 and whose shipper is the firm: setting keys and defaults.
    const char* ChaveFilial;
    const char* Filial;
    const char* ChaveRazaoSocial;
    const char* RazaoSocial;
    void (*Bloco)(TF_Rel_Nota_Avulsa_Certificado_Inspecao& F, const Pagina& P, const std::string& Notas);
};

inline constexpr int kLarguraObservacao = 126;

// The observation block of a memo text: 126 asterisks, "Obs:" and the trimmed text; its lines
// of 126 characters (none for an empty text).
std::string BlocoObservacao(const std::string& Memo);
int LinhasBlocoObservacao(const std::string& Memo);

void Imprime(void* FormVar, const Membro& M);

void ImprimeCertificadoSanitarioTalbrisa(void* FormVar);
void ImprimeGuiaTransitoLorvanti(void* FormVar);

}
