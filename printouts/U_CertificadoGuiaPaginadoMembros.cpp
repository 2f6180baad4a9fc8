// The paged forms of Quessa, Bexaldo, Cordanel, Tervoli, Lorvanti, Dravel and Brisamar: their
// places, piece sizes and the blocks that close their pages.
#include "printouts/U_CertificadoGuiaPaginado.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Query.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace U_CertificadoGuiaPaginado {

using namespace platform::print;
using platform::text::FormatFloat;
using F_Certificado = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace {

// Each caller passes its own default next to its key, so the text a form falls back on when the
// [certificados] setting is absent is found at the call.
std::string Ajuste(const char* Chave, const char* Padrao)
{
    return platform::os::Settings::Current().Get("certificados", Chave, Padrao);
}

}

// Both names come from the report's current row and are replaced only when the sender is the
// configured branch. In that case the sender becomes the registered name of company 3 and the
// shipper becomes the configured corporate name. Both output arguments are overwritten on every
// path, so nothing the caller put in them survives.
void RemetenteEmbarcador(F_Certificado& F, const char* ChaveFilial, const char* Filial, const char* ChaveRazaoSocial,
                         const char* RazaoSocial, std::string& Remetente, std::string& Embarcador)
{
    Remetente = F.Q_Relatorio.FieldByName("REMETENTE").AsString();
    Embarcador = F.Q_Relatorio.FieldByName("EMBARCADOR").AsString();
    // The comparison is exact, so a difference in case or spacing between the row and the setting
    // keeps the row's names. Returning here also spares the query for the rows of other senders.
    if (Remetente != Ajuste(ChaveFilial, Filial))
        return;
    platform::db::Query empresa("Q_Empresa", "Data_Base");
    empresa.SQL().AddStrings({"Select Razao_Social", "  from talvo_fis.empresa", " where codigo_empresa = 3"});
    empresa.Open();
    // With no such company the sender is left empty; it does not fall back to the branch name that
    // was matched above.
    Remetente = empresa.IsEmpty() ? std::string() : empresa.FieldByName("Razao_Social").AsString();
    Embarcador = Ajuste(ChaveRazaoSocial, RazaoSocial);
}

namespace {

// Prints a block's items at the member's offset.
struct Folha {
    // The form is held by reference, so a Folha is meant to live only as long as the block that
    // builds it. C is added to the column of every item: with C = -5 an item placed at 25 prints
    // at 20. Blocks that pass 0 use their columns as they stand.
    F_Certificado& F;
    int C;
    void operator()(int Linha, int Coluna, const std::string& Texto, StyleSet Estilo = StyleSet(comp17)) const
    {
        F.RDprint1.ImpF(Linha, C + Coluna, Texto, Estilo);
    }
    std::string Campo(const char* Nome) const { return F.Q_Relatorio.FieldByName(Nome).AsString(); }
    std::string Peso(double Valor, int Largura) const
    {
        return U_TALVO::AlinhaDireita(FormatFloat(",0.000", Valor), Largura);
    }
    std::string Quantidade(double Valor, int Largura) const
    {
        return U_TALVO::AlinhaDireita(FormatFloat(",0.00", Valor), Largura);
    }
    std::string Temperatura() const { return F.edGrau1->Text() + " " + F.edGrau2->Text(); }
    // A zero time is formatted like any other. A block that must leave the place blank when no
    // time was given has to test for zero itself, as BlocoBrisamar does.
    std::string HoraLacre() const
    {
        return platform::text::FormatDateTime(platform::text::BrazilianFormatSettings().LongTimeFormat, F.HoraLacre());
    }
    // At least two digits, so 2 copies print as "02".
    std::string Vias() const { return FormatFloat("00", F.edVias->Value()); }
    std::string Dia() const { return platform::text::FormatDateTime("dd", platform::text::Today()); }
    std::string Mes() const { return U_TALVO::MesExtenso(U_TALVO::DecodificaDataHora(platform::text::Today()).Mes); }
    std::string Ano() const { return platform::text::FormatDateTime("yy", platform::text::Today()); }
};

// These three blocks are drawn by the form's own methods. The wrappers only give them the
// signature a member's block needs, and the page and the moment are ignored.
void BlocoQuessa(F_Certificado& F, const Pagina&, Passo) { F.ImprimeTotaisCertificadoSanitario(); }
void BlocoBexaldo(F_Certificado& F, const Pagina&, Passo) { F.ImprimeTotaisGuiaTransitoBexaldo(); }
void BlocoCordanel(F_Certificado& F, const Pagina&, Passo) { F.ImprimeTotaisGuiaTransitoCordanel(); }

// ImprimeRodapeGuiaBexaldoTervoli: the Bexaldo block's items at Tervoli's places and offset.
void ImprimeRodapeGuiaBexaldoTervoli(F_Certificado& F, const Pagina& P, Passo)
{
    const Folha imprime{F, P.C};
    // Only the exact value 1 turns the company data on. It then brings in the note's city and
    // company name and also changes the transport text further down.
    const bool dados = F.Q_Verifica_Imprime_Dados.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
    imprime(24, 25, imprime.Campo("NOTAS"));
    imprime(24, 55, F.edSerie->Text());
    imprime(24, 73, imprime.Peso(F.Total_Peso, 15));
    imprime(24, 96, imprime.Quantidade(F.Total_Quantidade, 10));
    imprime(24, 112, imprime.Temperatura());
    imprime(26, 26, imprime.Campo("PONTO_EMBARQUE"));
    imprime(26, 89, imprime.Campo("REMETENTE"));
    // Cut to 35 characters, so from column 89 the name takes columns 89 to 123 before the offset
    // is added.
    imprime(28, 89, platform::text::Copy(imprime.Campo("EMBARCADOR"), 1, 35));
    imprime(28, 27, imprime.Campo("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + F.EdtSif->Text());
    if (dados)
        imprime(28, 37, F.Nota().CIDADE);
    imprime(27, 25, U_Rel_Nota_Avulsa_Certificado_Inspecao::FirmaBexaldo());
    imprime(27, 90, F.ImprimeDiversos ? "DIVERSOS" : F.Consignatario_Ini);
    if (dados)
        imprime(28, 27, platform::text::Copy(F.Nota().NOME_EMPRESA, 1, 35));
    // With company data the text is the fixed word and the plate; without it the means of
    // transport prints alone and the plate is left out.
    imprime(29, 26, dados ? "Rodoviário - " + F.edPlaca->Text() : F.edMeioTransporte->Text());
    imprime(29, 87, F.ImprimeDiversos ? "DIVERSOS" : imprime.Campo("DESTINO"));
    imprime(30, 36, imprime.HoraLacre());
    imprime(30, 87, F.edNumeroLacre->Text());
    imprime(31, 60, imprime.Vias());
    // The comma is added after the padding, so it stays in one position for any city name of up to
    // 24 characters.
    imprime(34, 25, U_TALVO::AlinhaDireita(imprime.Campo("CIDADE"), 24) + ",", normal);
    imprime(34, 75, imprime.Dia(), normal);
    imprime(34, 95, imprime.Mes(), normal);
    imprime(34, 120, imprime.Ano(), normal);
}

void PreparaLorvanti(F_Certificado& F, Pagina& P)
{
    // Blocks receive the page as const, so the branch substitution has to be settled here and left
    // in P for ImprimeBlocoLorvanti to print.
    RemetenteEmbarcador(F, "filial_lorvanti", "LORVANTI FILIAL", "razao_social_lorvanti", "LORVANTI ALIMENTOS S.A.",
                        P.Remetente, P.Embarcador);
}

}

// One layout serves both Lorvanti forms. With Norte false, P.Remetente and P.Embarcador must
// already be filled, which PreparaLorvanti does. With Norte true they are not read: the sender
// comes from a setting and the shipper from the current row. The notes come in as an argument, so
// the caller decides which text goes in their place.
void ImprimeBlocoLorvanti(F_Certificado& F, const Pagina& P, const std::string& Notas, bool Norte)
{
    const Folha imprime{F, 0};
    imprime(24, 22, Notas);
    imprime(24, 52, F.edSerie->Text());
    // The totals are those kept in the page, not the form's Total_Peso and Total_Quantidade. The
    // Norte form leaves both places empty.
    if (!Norte) {
        imprime(24, 76, imprime.Peso(P.TW, 15));
        imprime(24, 97, imprime.Quantidade(P.TQ, 10));
    }
    imprime(24, 116, imprime.Temperatura());
    imprime(26, 86, Norte ? Ajuste("razao_social_lorvantinorte", "LORVANTI NORTE ALIMENTOS LTDA") : P.Remetente);
    imprime(27, 86, P.Consignatario);
    imprime(28, 86, Norte ? imprime.Campo("EMBARCADOR") : P.Embarcador);
    imprime(29, 29, F.edMeioTransporte->Text() + " - " + F.edPlaca->Text());
    imprime(29, 86, imprime.Campo("DESTINO"));
    imprime(30, 30, imprime.HoraLacre());
    imprime(30, 86, F.edNumeroLacre->Text());
    imprime(31, 61, imprime.Vias());
    imprime(34, 76, imprime.Dia(), normal);
    imprime(34, 86, imprime.Mes(), normal);
    imprime(34, 126, imprime.Ano(), normal);
}

namespace {

void BlocoLorvantiSul(F_Certificado& F, const Pagina& P, Passo)
{
    ImprimeBlocoLorvanti(F, P, F.Q_Relatorio.FieldByName("NOTAS").AsString(), false);
}
void BlocoLorvantiNorte(F_Certificado& F, const Pagina& P, Passo)
{
    ImprimeBlocoLorvanti(F, P, F.Q_Relatorio.FieldByName("NOTAS").AsString(), true);
}

// The brand prints only in the blocks up to the first observation slice.
void BlocoDravel(F_Certificado& F, const Pagina& P, Passo Onde)
{
    // This block prints no weight or quantity, and its columns are absolute because the offset is
    // 0.
    const Folha imprime{F, 0};
    imprime(24, 22, imprime.Campo("NOTAS"));
    imprime(24, 52, F.edSerie->Text());
    imprime(24, 110, "Temp.: " + imprime.Temperatura());
    imprime(26, 90, imprime.Campo("REMETENTE"));
    if (Onde == Passo::Linhas || Onde == Passo::Asteriscos || Onde == Passo::Pedaco1)
        imprime(27, 35, imprime.Campo("MARCA"));
    imprime(27, 90, P.Consignatario);
    imprime(28, 90, imprime.Campo("EMBARCADOR"));
    imprime(29, 50, F.edPlaca->Text());
    imprime(29, 90, imprime.Campo("DESTINO"));
    imprime(30, 35, imprime.HoraLacre());
    imprime(30, 90, F.edNumeroLacre->Text());
    // The city is not padded here, so the comma follows the name directly and its column moves
    // with the name's length.
    imprime(34, 55, imprime.Campo("CIDADE") + ",", normal);
    imprime(34, 88, imprime.Dia(), normal);
    imprime(34, 102, imprime.Mes(), normal);
    imprime(34, 129, imprime.Ano(), normal);
}

// Brisamar prints on its own page, in the page's default font.
void PreparaBrisamar(F_Certificado& F, Pagina&)
{
    // The size and font belong to the printer object, so they have to be set before the first item
    // is printed. The two-digit year at column 89 ends at 90, inside the 94 columns.
    F.RDprint1.TamanhoQteLinhas = 44;
    F.RDprint1.TamanhoQteColunas = 94;
    F.RDprint1.FonteTamanhoPadrao = S10cpp;
}

void BlocoBrisamar(F_Certificado& F, const Pagina&, Passo)
{
    const Folha imprime{F, 0};
    // Folha's own default style is comp17, so each item that should follow the page's font has to
    // be given this empty style explicitly.
    const StyleSet padrao;
    const std::string firma = Ajuste("firma_brisamar", "BRISAMAR");
    imprime(24, 12, imprime.Campo("NOTAS"), padrao);
    imprime(24, 45, F.edSerie->Text(), padrao);
    imprime(24, 75, imprime.Temperatura(), padrao);
    imprime(26, 18, imprime.Campo("REMETENTE"), padrao);
    imprime(26, 56, F.ImprimeDiversos ? "DIVERSOS" : imprime.Campo("CONSIGNATARIO"), padrao);
    imprime(27, 17, firma + " - SIF " + imprime.Campo("SIF"), padrao);
    imprime(28, 23, firma, padrao);
    imprime(28, 56, imprime.Campo("REMETENTE"), padrao);
    imprime(29, 18, F.edPlaca->Text(), padrao);
    imprime(29, 53, F.ImprimeDiversos ? "DIVERSOS" : imprime.Campo("DESTINO"), padrao);
    // Zero stands for no seal time. Without the test the form would show midnight as if it had
    // been entered.
    if (F.HoraLacre().Value() != 0)
        imprime(30, 24, imprime.HoraLacre(), padrao);
    imprime(31, 13, F.edNumeroLacre->Text(), padrao);
    // The text as it stands in the field, without the two-digit padding that Vias() gives on the
    // other forms.
    imprime(32, 55, F.edVias->Text(), padrao);
    // No style is passed, so this item alone in the block prints in comp17. Together with the cut
    // to 21 characters this keeps it clear of the day at column 66: at 17 characters to the inch
    // against 10, it takes about 13 of the page's columns.
    imprime(34, 47, platform::text::Copy(imprime.Campo("PONTO_EMBARQUE"), 1, 21));
    imprime(34, 66, imprime.Dia(), padrao);
    imprime(34, 71, imprime.Mes(), padrao);
    imprime(34, 89, imprime.Ano(), padrao);
}

// The members below take these values while they are being initialised, so the constants have to
// stay above them.
const StyleSet kComp17(comp17);
const StyleSet kNormal(normal);
const StyleSet kPadrao;
// Where the observation's pieces begin. With pieces of 126 characters they join without a gap: 1
// to 126, 127 to 252, 253 to 378. Changing the piece size means changing these starts with it.
constexpr std::array<int, 3> kInicio126{1, 127, 253};
constexpr std::array<int, 3> kMinimo126{1, 126, 253};
// Most members use one column for all four entries; Cordanel is the one that gives four different
// values.
constexpr std::array<int, 4> kContinua125{125, 125, 125, 125};
constexpr std::array<int, 4> kContinua124{124, 124, 124, 124};

const Membro kQuessa{13, -10, 12, 0, 10, {15, 76, 97, 113}, 0, 15, 10, kComp17, 70, 15, kNormal, kContinua125, 0,
                     kComp17, 126, kInicio126, kMinimo126, 15, kComp17, nullptr, BlocoQuessa};
// The rows from line 11 in both modes: from 12 the twelfth would share line 23 with the block's totals.
const Membro kBexaldo{11, -5, 11, 0, 12, {15, 76, 97, 113}, 0, 15, 10, kComp17, 70, 15, kNormal, kContinua125, 0,
                      kComp17, 126, kInicio126, kMinimo126, 15, kComp17, nullptr, BlocoBexaldo};
// Cordanel's pieces overlap by one character.
const Membro kCordanel{14, -3, 14, -3, 10, {8, 73, 89, 113}, 0, 15, 10, kComp17, 74, 8, kNormal, {125, 63, 100, 90}, 0,
                       kComp17, 119, {1, 119, 238}, {1, 119, 238}, 15, kComp17, nullptr, BlocoCordanel};
const Membro kTervoli{11, -5, 11, -5, 12, {7, 73, 97, 113}, 0, 15, 10, kComp17, 70, 8, kNormal, kContinua125, 0,
                      kComp17, 126, kInicio126, kMinimo126, 15, kComp17, nullptr, ImprimeRodapeGuiaBexaldoTervoli};
// The preparation step is what separates this member from Bexaldo's or Dravel's kind:
// BlocoLorvantiSul prints names that only PreparaLorvanti stores.
const Membro kLorvanti{11, 0, 11, 0, 12, {9, 76, 97, 110}, 0, 15, 10, kComp17, 73, 9, kNormal, kContinua124, 0,
                       kComp17, 126, kInicio126, kMinimo126, 9, kComp17, PreparaLorvanti, BlocoLorvantiSul};
// Same places and sizes as kLorvanti; only the preparation and the block differ. A change of the
// common layout has to be made in both. No preparation is needed, since the Norte branch does not
// read the page's sender or shipper.
const Membro kLorvantiNorte{11, 0, 11, 0, 12, {9, 76, 97, 110}, 0, 15, 10, kComp17, 73, 9, kNormal, kContinua124, 0,
                            kComp17, 126, kInicio126, kMinimo126, 9, kComp17, nullptr, BlocoLorvantiNorte};
// The weight field runs into the quantity's first column.
const Membro kDravel{14, 0, 14, 0, 10, {6, 70, 83, 102}, 0, 15, 10, kComp17, 73, 6, kNormal, kContinua124, 0,
                     kComp17, 126, kInicio126, kMinimo126, 6, kComp17, nullptr, BlocoDravel, Escrita::Nada};
// "CONTINUA..." a line below the last row.
const Membro kBrisamar{12, 0, 12, 0, 10, {4, 55, 66, 78}, 50, 10, 7, kPadrao, 90, 3, kPadrao, {4, 4, 4, 4}, 1,
                       kPadrao, 86, {1, 87, 173}, {1, 86, 173}, 4, kPadrao, PreparaBrisamar, BlocoBrisamar,
                       Escrita::Primeiros};

}

// Each function ties one member to the shared Imprime and passes the form pointer on untouched.
void ImprimeCertificadoSanitarioQuessa(void* FormVar) { Imprime(FormVar, kQuessa); }
void ImprimeGuiaTransitoBexaldo(void* FormVar) { Imprime(FormVar, kBexaldo); }
void ImprimeGuiaTransitoCordanel(void* FormVar) { Imprime(FormVar, kCordanel); }
void ImprimeGuiaTransitoBexaldoTervoli(void* FormVar) { Imprime(FormVar, kTervoli); }
void ImprimeCertificadoSanitarioLorvanti(void* FormVar) { Imprime(FormVar, kLorvanti); }
void ImprimeCertificadoSanitarioLorvantiNorte(void* FormVar) { Imprime(FormVar, kLorvantiNorte); }
void ImprimeCertificadoSanitarioDravel(void* FormVar) { Imprime(FormVar, kDravel); }
void ImprimeCertificadoSanitarioBrisamar(void* FormVar) { Imprime(FormVar, kBrisamar); }

}

using namespace U_CertificadoGuiaPaginado;

// The exported names are what callers outside look up, so they have to stay as spelled even where
// their style differs, as in ex_impressaoGuiaTransitoBexaldo.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_quessa)
{
    ImprimeCertificadoSanitarioQuessa(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressaoGuiaTransitoBexaldo)
{
    ImprimeGuiaTransitoBexaldo(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_cordanel)
{
    ImprimeGuiaTransitoCordanel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_bexaldo_tervoli)
{
    ImprimeGuiaTransitoBexaldoTervoli(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_lorvanti)
{
    ImprimeCertificadoSanitarioLorvanti(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_lorvantinorte)
{
    ImprimeCertificadoSanitarioLorvantiNorte(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_dravel)
{
    ImprimeCertificadoSanitarioDravel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_brisamar)
{
    ImprimeCertificadoSanitarioBrisamar(VariavelFormulario);
}
