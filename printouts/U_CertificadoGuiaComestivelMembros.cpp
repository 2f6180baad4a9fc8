// The firms' edible and inedible certificates and guides: each form's places and texts.
#include "printouts/U_CertificadoGuiaComestivel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/TextPage.h"

namespace U_CertificadoGuiaComestivel {

namespace {

using T = TipoRodape;

// Used by every variant here except Ostrel's, whose lines take 131. With eight lines at most, 120
// keeps 960 characters of an observation.
constexpr int kW = 120;

// The footer places in the order of the fields.
constexpr Rodape Lugares(std::array<Posicao, kCampos> P) { return P; }

// Mircosta's certificate, edible: lines 35 to 50.
constexpr Rodape kRodapeCertificadoComestivel = Lugares({{
    {35, 30}, {35, 60}, {35, 80}, {35, 103}, {35, 122},
    {37, 37}, {37, 106}, {39, 37}, {39, 106}, {41, 49}, {41, 106}, {43, 36}, {43, 106},
    {45, 49}, {45, 106}, {47, 99}, {50, 64}, {50, 101}, {50, 115}, {50, 150}}});

// Mircosta's certificate, inedible: lines 34 to 49.
constexpr Rodape kRodapeCertificadoNaoComestivel = Lugares({{
    {34, 30}, {34, 60}, {34, 78}, {34, 100}, {34, 120},
    {36, 37}, {36, 106}, {38, 37}, {38, 106}, {40, 49}, {40, 106}, {42, 36}, {42, 106},
    {45, 49}, {45, 106}, {47, 95}, {49, 62}, {49, 101}, {49, 115}, {49, 150}}});

// The Solvara plant's footer, lines 29 to 47; the guide's right-hand column is one further on.
constexpr Rodape RodapeSolvara(int Direita) {
    return Lugares({{
        {29, 30}, {29, 60}, {29, 85}, {29, 106}, {29, 132},
        {33, 37}, {33, Direita}, {35, 37}, {35, Direita}, {37, 40}, {37, Direita}, {39, 34}, {39, Direita},
        {41, 49}, {41, Direita}, {43, 85}, {47, 62}, {47, 101}, {47, 117}, {47, 150}}});
}

constexpr Rodape kRodapeGuiaComestivel = Lugares({{
    {36, 30}, {36, 60}, {36, 80}, {36, 103}, {36, 122},
    {38, 37}, {38, 107}, {40, 37}, {40, 107}, {42, 49}, {42, 107}, {44, 37}, {44, 107},
    {46, 49}, {46, 107}, {49, 104}, {51, 64}, {51, 101}, {51, 115}, {51, 150}}});

// Not simply the edible table one line higher: the SIF, transport and seal lines stay on 42, 44
// and 46.
constexpr Rodape kRodapeGuiaNaoComestivel = Lugares({{
    {35, 30}, {35, 60}, {35, 80}, {35, 103}, {35, 122},
    {37, 37}, {37, 107}, {39, 37}, {39, 107}, {42, 49}, {42, 107}, {44, 36}, {44, 107},
    {46, 49}, {46, 107}, {48, 104}, {50, 64}, {50, 101}, {50, 115}, {50, 150}}});

constexpr Rodape kRodapeOestrana = Lugares({{
    {38, 30}, {38, 60}, {38, 77}, {38, 100}, {38, 130},
    {40, 37}, {40, 115}, {42, 37}, {42, 115}, {44, 40}, {44, 115}, {46, 34}, {46, 115},
    {48, 49}, {48, 115}, {50, 90}, {53, 62}, {53, 101}, {53, 117}, {53, 150}}});

// Lindoro's edible footer: Mircosta's, with its date line one line higher.
constexpr Rodape RodapeLindoro() {
    // Works on a copy, so Mircosta's table is untouched. These columns come before Lindoro's
    // edible offset of 4: the place prints from 57, the day from 96, the month from 112 and the
    // year from 146.
    Rodape r = kRodapeCertificadoComestivel;
    r[Local] = {49, 53};
    r[Dia] = {49, 92};
    r[Mes] = {49, 108};
    r[Ano] = {49, 142};
    return r;
}

// Ostrel's columns before its offset of -7.
constexpr Rodape kRodapeOstrel = Lugares({{
    {33, 25}, {33, 48}, {33, 75}, {33, 93}, {33, 122},
    {36, 29}, {36, 90}, {38, 29}, {38, 90}, {40, 39}, {40, 90}, {42, 32}, {42, 90},
    {44, 49}, {44, 90}, {46, 88}, {49, 40}, {49, 80}, {49, 90}, {49, 130}}});

// Nardel's date line in normal pitch: the place, right-aligned in 30 from 49, ends on paper
// where column 109 starts, so the day and the month follow it. The layout widens its page to
// 149 columns, so that the condensed observation lines of 120 end on it from column 8 and the
// year it passes at 143 prints.
constexpr Rodape kRodapeNardel = Lugares({{
    {27, 26}, {27, 53}, {27, 80}, {27, 101}, {27, 116},
    {29, 40}, {29, 104}, {30, 40}, {30, 104}, {31, 40}, {31, 104}, {32, 40}, {32, 104},
    {33, 40}, {33, 104}, {34, 89}, {40, 49}, {40, 110}, {40, 115}, {40, 143}}});
// Set before anything prints, since it is also the edge ColunaObservacao measures against.
constexpr int kColunasNardel = 149;

// Weight and quantity start at 80 and 103, like their totals in the footers used with this row, so
// the sums stand under their columns.
const std::array<int, 4> kLinhaComestivel{8, 80, 103, 122};
const std::array<int, 4> kLinhaSolvara{8, 85, 106, 130};

const Variante kMircostaComestivel{16, 18, 0, kW, kLinhaComestivel, 8, kRodapeCertificadoComestivel, {}};

// In the inedible form, the footer after a full page of fillers moves the firm from column 37 to
// 49 on the same line.
const Membro kCertificadoMircosta{
    "",
    kMircostaComestivel,
    {19, 14, 0, kW, {8, 78, 100, 119}, 8, kRodapeCertificadoNaoComestivel, {{T::QuebraEnchimento, Firma, {38, 49}}}},
    false, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

const Membro kCertificadoMircostaSolvara{
    "",
    {17, 12, 0, kW, kLinhaSolvara, 8, RodapeSolvara(106), {}},
    {17, 12, 0, kW, kLinhaSolvara, 8, RodapeSolvara(106), {{T::QuebraEnchimento, Firma, {35, 49}}}},
    false, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

// The inedible area is one line shorter, 17 to 33, as its footer starts on 35 instead of 36.
const Membro kGuiaMircosta{
    "",
    {17, 18, 0, kW, kLinhaComestivel, 8, kRodapeGuiaComestivel, {}},
    {17, 17, 0, kW, kLinhaComestivel, 8, kRodapeGuiaNaoComestivel, {}},
    true, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

// The inedible form takes Mircosta's edible area and footer too; only the firm's column on a
// filler break differs.
const Membro kCertificadoMircostaNardel{
    "/*PRG#8276*/",
    kMircostaComestivel,
    {16, 18, 0, kW, kLinhaComestivel, 8, kRodapeCertificadoComestivel, {{T::QuebraEnchimento, Firma, {39, 49}}}},
    false, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

// The exceptions act only on breaks between rows: the consignee moves from column 106 to 107, and
// on the inedible form the sender as well. The other two footers keep 106.
const Membro kGuiaMircostaNardel{
    "/*PRG#8275*/",
    {16, 18, 0, kW, kLinhaComestivel, 8, kRodapeCertificadoComestivel, {{T::QuebraLinhas, Consignatario, {39, 107}}}},
    {16, 18, 0, kW, kLinhaComestivel, 8, kRodapeCertificadoComestivel,
     {{T::QuebraLinhas, Remetente, {37, 107}}, {T::QuebraLinhas, Consignatario, {39, 107}}}},
    false, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

const Membro kGuiaMircostaSolvara{
    "",
    {17, 12, 0, kW, kLinhaSolvara, 8, RodapeSolvara(107), {}},
    {17, 12, 0, kW, kLinhaSolvara, 8, RodapeSolvara(107), {}},
    true, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

// Having a text for the unset seal time makes Imprimivel let that field through, so the X's print
// when no time was given.
const Membro kCertificadoMircostaOestrana{
    "",
    {20, 16, 0, kW, {8, 77, 100, 130}, 8, kRodapeOestrana, {}},
    {20, 16, 0, kW, {8, 77, 100, 130}, 8, kRodapeOestrana, {{T::QuebraEnchimento, Firma, {42, 49}}}},
    false, "XXXXXX", "yy", "firma_mircosta", "MIRCOSTA", true, false};

// Only the edible form is shifted by 4: its description and observation start at column 12, the
// inedible ones at 8.
const Membro kCertificadoLindoro{
    "/*PRG#8156*/",
    {18, 16, 4, kW, kLinhaComestivel, 8, RodapeLindoro(), {}},
    {18, 14, 0, kW, {8, 78, 100, 119}, 8, kRodapeCertificadoNaoComestivel, {{T::QuebraEnchimento, Firma, {38, 49}}}},
    false, "", "yyyy", "firma_mircosta", "MIRCOSTA", true, false};

// The offset of -7 turns column 8 into 1, so no smaller column can be used here.
const Membro kGuiaOstrel{
    "",
    {17, 14, -7, 131, {8, 75, 93, 115}, 8, kRodapeOstrel, {}},
    {17, 14, -7, 131, {8, 75, 93, 115}, 8, kRodapeOstrel, {}},
    false, "", "yyyy", "firma_ostrel", "OSTREL", true, false, 48, platform::print::Oito};

// The code at column 7 pushes the description to 20. With a null key the firm comes from the
// query's MARCA. The 0 and -1 keep the printer's settings and are written out only because
// initialisation goes by position and must reach ColunasPagina.
const Membro kGuiaNardel{
    "",
    {15, 12, 0, kW, {20, 80, 101, 122}, 8, kRodapeNardel, {}, 7},
    {15, 12, 0, kW, {20, 80, 101, 122}, 8, kRodapeNardel, {}, 7},
    true, "", "yy", nullptr, "", false, true, 0, -1, kColunasNardel};

}

// Each function ties a name to one member and leaves the printing to Imprime, so a new form needs
// a member, a function and an entry below.
void ImprimeCertificadoSanitarioMircosta(void* FormVar) { Imprime(FormVar, kCertificadoMircosta); }
void ImprimeCertificadoSanitarioMircostaSolvara(void* FormVar) { Imprime(FormVar, kCertificadoMircostaSolvara); }
void ImprimeGuiaTransitoMircosta(void* FormVar) { Imprime(FormVar, kGuiaMircosta); }
void ImprimeCertificadoSanitarioMircostaNardel(void* FormVar) { Imprime(FormVar, kCertificadoMircostaNardel); }
void ImprimeGuiaTransitoMircostaNardel(void* FormVar) { Imprime(FormVar, kGuiaMircostaNardel); }
void ImprimeGuiaTransitoMircostaSolvara(void* FormVar) { Imprime(FormVar, kGuiaMircostaSolvara); }
void ImprimeCertificadoSanitarioMircostaOestrana(void* FormVar) { Imprime(FormVar, kCertificadoMircostaOestrana); }
void ImprimeCertificadoSanitarioLindoro(void* FormVar) { Imprime(FormVar, kCertificadoLindoro); }
void ImprimeGuiaTransitoOstrel(void* FormVar) { Imprime(FormVar, kGuiaOstrel); }
void ImprimeGuiaTransitoNardel(void* FormVar) { Imprime(FormVar, kGuiaNardel); }

}

using namespace U_CertificadoGuiaComestivel;

// The form pointer passes through unchanged until Imprime resolves it with Formulario.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_mircosta)
{
    ImprimeCertificadoSanitarioMircosta(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_mircosta_solvara)
{
    ImprimeCertificadoSanitarioMircostaSolvara(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_mircosta)
{
    ImprimeGuiaTransitoMircosta(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoCertificadoSanitarioMircostaNardel)
{
    ImprimeCertificadoSanitarioMircostaNardel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoGuiaTransitoMircostaNardel)
{
    ImprimeGuiaTransitoMircostaNardel(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_mircosta_solvara)
{
    ImprimeGuiaTransitoMircostaSolvara(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_mircosta_oestrana)
{
    ImprimeCertificadoSanitarioMircostaOestrana(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_lindoro)
{
    ImprimeCertificadoSanitarioLindoro(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_ostrel)
{
    ImprimeGuiaTransitoOstrel(VariavelFormulario);
}

// Prints kGuiaNardel, a layout apart from the kGuiaMircostaNardel used by the entry with both
// names.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_nardel)
{
    ImprimeGuiaTransitoNardel(VariavelFormulario);
}
