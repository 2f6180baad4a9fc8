// The Veltram, Quiprado, Drovane and Ravoque certificates and guides: each form's geometries and
// footer places (lines counted from the footer's first line).
#include "printouts/U_CertificadoGuiaRodape.h"

#include "core/U_ImpressaoExportacoes.h"

namespace U_CertificadoGuiaRodape {

namespace {

// The default line of -1 makes ImprimeRodape skip the field. A skipped field still needs its
// entry, because the tables are read by position in the order of Campo.
constexpr Lugar kNao{};

// ImprimeRodapeGuiaDrovaneNaoComestivel and ImprimeRodapeGuiaDrovaneComestivel; the edible day
// from 93, past the place's comma in normal pitch.
constexpr Rodape kRodapeGuiaDrovaneNaoComestivel{{{
    {1, 25}, {1, 57}, {1, 70}, {1, 90}, {1, 110}, {3, 32}, {3, 92}, {4, 30}, {4, 97}, {5, 37}, {5, 95},
    {7, 30}, {7, 90}, {8, 39}, {8, 92}, {10, 78}, {12, 50}, {12, 95}, {12, 108}, {12, 134}}}, 0, 3};
constexpr Rodape kRodapeGuiaDrovaneComestivel{{{
    {1, 32}, {1, 63}, {1, 70}, {1, 90}, {1, 114}, {3, 27}, {3, 98}, {5, 26}, {5, 103}, {7, 35}, {7, 102},
    {9, 28}, {9, 97}, {11, 36}, {11, 100}, {13, 75}, {21, 50}, {21, 93}, {21, 103}, {21, 134}}}, 0, 2};
// ImprimeRodapeGuiaVeltram: no place.
constexpr Rodape kRodapeGuiaVeltram{{{
    {1, 20}, {1, 53}, {1, 77}, {1, 97}, {1, 114}, {3, 34}, {3, 90}, {4, 34}, {4, 90}, {5, 34}, {5, 90},
    {6, 34}, {6, 90}, {7, 34}, {7, 90}, {9, 70}, kNao, {11, 95}, {11, 108}, {11, 131}}}, 0, 1};
// ImprimeRodapeGuiaQuiprado.
constexpr Rodape kRodapeGuiaQuiprado{{{
    {1, 22}, {1, 53}, {1, 76}, {1, 97}, {1, 110}, {4, 34}, {4, 90}, {5, 34}, {5, 90}, {6, 34}, {6, 90},
    {8, 34}, {8, 90}, {9, 34}, {9, 90}, {10, 61}, {14, 39}, {14, 84}, {14, 105}, {14, 130}}}, 0, 3};
// ImprimeRodapeGuiaRavoqueComestivel and ImprimeRodapeGuiaRavoqueNaoComestivel print alike.
constexpr Rodape kRodapeGuiaRavoque{{{
    {0, 33}, {0, 64}, {0, 75}, {0, 95}, {0, 119}, {1, 36}, {1, 100}, {2, 34}, {2, 104}, {3, 44}, {3, 102},
    {4, 36}, {4, 97}, {5, 45}, {5, 101}, {6, 87}, {9, 38}, {9, 84}, {9, 95}, {9, 132}}}, 0, 0};

// ImprimeRodapeCertificadoVeltram: kind 1 prints the left-hand data, the copies and the place;
// the other kinds move one line down first and print the right-hand column alone.
constexpr Rodape kRodapeCertificadoVeltramComestivel{{{
    {0, 23}, {0, 56}, {0, 77}, {0, 97}, {0, 114}, {2, 34}, {2, 90}, {3, 34}, {3, 90}, {4, 34}, {4, 90},
    {5, 34}, {5, 90}, {6, 34}, {6, 90}, {8, 72}, {10, 63}, {10, 95}, {10, 108}, {10, 131}}}, 0, 0};
constexpr Rodape kRodapeCertificadoVeltramNaoComestivel{{{
    {0, 23}, {0, 56}, {0, 77}, {0, 97}, {0, 114}, kNao, {2, 90}, kNao, {3, 90}, kNao, {4, 90},
    kNao, {5, 90}, {6, 34}, {6, 90}, kNao, kNao, {10, 76}, {10, 104}, {10, 122}}}, 1, 0};
// ImprimeRodapeCertificadoQuiprado.
constexpr Rodape kRodapeCertificadoQuiprado{{{
    {1, 22}, {1, 53}, {1, 76}, {1, 97}, {1, 110}, {4, 34}, {4, 90}, {5, 34}, {5, 90}, {6, 34}, {6, 90},
    {8, 34}, {8, 90}, {9, 34}, {9, 90}, {10, 61}, kNao, {14, 76}, {14, 100}, {14, 120}}}, 0, 3};
// ImprimeRodapeCertificadoDrovane.
constexpr Rodape kRodapeCertificadoDrovane{{{
    {0, 20}, {0, 54}, {0, 78}, {0, 95}, {0, 111}, {2, 25}, {2, 93}, {3, 24}, {3, 94}, {4, 28}, {4, 93},
    {5, 25}, {5, 92}, {6, 29}, {6, 93}, {7, 61}, kNao, {9, 95}, {9, 105}, {9, 134}}}, 0, 1};
// ImprimeRodapeCertificadoRavoque.
constexpr Rodape kRodapeCertificadoRavoque{{{
    {1, 25}, {1, 55}, {1, 75}, {1, 95}, {1, 120}, {3, 25}, {3, 87}, {4, 23}, {4, 89}, {5, 32}, {5, 88},
    {6, 25}, {6, 84}, {7, 32}, {7, 87}, {8, 64}, kNao, {11, 87}, {11, 95}, {11, 132}}}, 0, 2};

// The weight, quantity and volume columns 77, 97 and 114 return in the footer's totals line, so
// rows and totals stand under each other. Moving one means moving the other. The other geometries
// in this group keep the same match.
constexpr Geometria kGuiaVeltram{15, 10, {5, 77, 97, 114}, 5, 133, 0, kRodapeGuiaVeltram};
constexpr Geometria kGuiaQuiprado{14, 16, {5, 76, 97, 110}, 5, 132, 0, kRodapeGuiaQuiprado};
constexpr Geometria kGuiaRavoque{12, 12, {13, 75, 95, 119}, 13, 125, 0, kRodapeGuiaRavoque};
// The same body as the guide; only the footer differs, and it prints no place.
constexpr Geometria kCertificadoQuiprado{14, 16, {5, 76, 97, 110}, 5, 132, 0, kRodapeCertificadoQuiprado};
constexpr Geometria kCertificadoDrovane{14, 10, {5, 78, 95, 111}, 5, 132, 0, kRodapeCertificadoDrovane};
constexpr Geometria kCertificadoRavoque{12, 11, {7, 75, 95, 120}, 7, 130, 0, kRodapeCertificadoRavoque};

// With Escolha::Unica only the first geometry is read; the second is repeated to fill the member.
// The offset of -1 prints the description column 5 at 4.
const Membro kGuiaTransitoVeltram{false, "", -1, Escolha::Unica, kGuiaVeltram, kGuiaVeltram, 0,
                                  "marca_sif_veltram", "SIF 4521", false, false};
const Membro kGuiaTransitoQuiprado{false, "/*PRG#8939*/", 0, Escolha::Unica, kGuiaQuiprado, kGuiaQuiprado, 0,
                                   "marca_sif_quiprado", "SIF 3318", false, false};
const Membro kGuiaTransitoDrovane{false, nullptr, 0, Escolha::LayoutComestivel,
                                  {16, 12, {8, 70, 90, 114}, 8, 128, 0, kRodapeGuiaDrovaneComestivel},
                                  {15, 9, {8, 70, 90, 110}, 8, 128, 0, kRodapeGuiaDrovaneNaoComestivel},
                                  0, nullptr, nullptr, false, false};
// Both geometries are the same, so either value of layout_comestivel prints the same page. The
// first consignee is cut to 34 characters.
const Membro kGuiaTransitoRavoque{false, nullptr, 0, Escolha::LayoutComestivel, kGuiaRavoque, kGuiaRavoque, 34,
                                  nullptr, nullptr, false, false};
// The edible geometry shifts its value columns by -4 on top of the member's offset of -1, so
// weight prints at 72 (77 - 4 - 1) in the rows and in the totals. The description is not shifted
// and prints at 4. This is the one member whose place prints in comp17 with the comma inside the
// padding.
const Membro kCertificadoSanitarioVeltram{true, "", -1, Escolha::TipoProduto,
                                          {15, 10, {5, 77, 97, 114}, 5, 132, -4, kRodapeCertificadoVeltramComestivel},
                                          {12, 12, {5, 77, 97, 114}, 5, 132, 0, kRodapeCertificadoVeltramNaoComestivel},
                                          0, "marca_sif_veltram", "SIF 4521", false, true};
// Totals are those of each page, so a page holding only observation lines shows zero weight and
// quantity.
const Membro kCertificadoSanitarioQuiprado{true, "/*PRG#8938*/", 0, Escolha::Unica, kCertificadoQuiprado,
                                           kCertificadoQuiprado, 0, "marca_sif_quiprado", "SIF 3318", true, false};
// With no key for the SIF mark, a blank brand stays blank in the footer instead of being replaced
// by a setting.
const Membro kCertificadoSanitarioDrovane{true, "/*PRG#8938*/", 0, Escolha::Unica, kCertificadoDrovane,
                                          kCertificadoDrovane, 0, nullptr, nullptr, true, false};
// Takes the same cut of 34 characters for the first consignee as the Ravoque guide, but prints the
// page's own totals where the guide prints the form's.
const Membro kCertificadoSanitarioRavoque{true, "/*PRG#8990*/", 0, Escolha::Unica, kCertificadoRavoque,
                                          kCertificadoRavoque, 34, nullptr, nullptr, true, false};

}

// These functions only pair a member with the shared Imprime, so a form is changed in its tables
// above and not here.
void ImprimeGuiaTransitoVeltram(void* FormVar) { Imprime(FormVar, kGuiaTransitoVeltram); }
void ImprimeGuiaTransitoQuiprado(void* FormVar) { Imprime(FormVar, kGuiaTransitoQuiprado); }
void ImprimeGuiaTransitoDrovane(void* FormVar) { Imprime(FormVar, kGuiaTransitoDrovane); }
void ImprimeGuiaTransitoRavoque(void* FormVar) { Imprime(FormVar, kGuiaTransitoRavoque); }
void ImprimeCertificadoSanitarioVeltram(void* FormVar) { Imprime(FormVar, kCertificadoSanitarioVeltram); }
void ImprimeCertificadoSanitarioQuiprado(void* FormVar) { Imprime(FormVar, kCertificadoSanitarioQuiprado); }
void ImprimeCertificadoSanitarioDrovane(void* FormVar) { Imprime(FormVar, kCertificadoSanitarioDrovane); }
void ImprimeCertificadoSanitarioRavoque(void* FormVar) { Imprime(FormVar, kCertificadoSanitarioRavoque); }

}

using namespace U_CertificadoGuiaRodape;

// Callers outside find the forms by these names, so a member can be renamed freely but an exported
// name cannot.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_ImpressaoGuiaTransitoVeltram) { ImprimeGuiaTransitoVeltram(VariavelFormulario); }

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_quiprado)
{
    ImprimeGuiaTransitoQuiprado(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_avulso_drovane)
{
    ImprimeGuiaTransitoDrovane(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_ravoque_alimentos)
{
    ImprimeGuiaTransitoRavoque(VariavelFormulario);
}

// The Ravoque forms are also published under their shorter names.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_guia_transito_ravoque) { ImprimeGuiaTransitoRavoque(VariavelFormulario); }

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_veltram)
{
    ImprimeCertificadoSanitarioVeltram(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_quiprado)
{
    ImprimeCertificadoSanitarioQuiprado(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_avulso_drovane)
{
    ImprimeCertificadoSanitarioDrovane(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_ravoque_alimentos)
{
    ImprimeCertificadoSanitarioRavoque(VariavelFormulario);
}

// Leads to the same member as the longer name above, so a change to the form shows under both.
EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_certificado_sanitario_ravoque)
{
    ImprimeCertificadoSanitarioRavoque(VariavelFormulario);
}
