/*
 * Describes three continuous loose-invoice forms as constant tables and leaves the printing itself
 * to U_NotaAvulsaContinua. The three entry points differ only in the table they pass to
 * RepassaOuImprime, which first offers the run to the single-sheet plant forms and then prints
 * with the table. The tables are filled by position, so a value's place in the braces decides its
 * meaning, and a change to the Formulario type must be followed in all three.
 */
#include "printouts/U_NotaAvulsaMircostaContinuo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_NotaAvulsaContinua.h"
#include "printouts/U_NotaAvulsaMircosta.h"

namespace U_NotaAvulsaMircostaContinuo {

using namespace platform::print;
using U_NotaAvulsaContinua::Formulario;

namespace {

// Both captions have the same length, trailing blanks included, so text set after either one
// starts at the same column; keep them equal when editing.
constexpr const char* kTransportar = "A TRANSPORTAR....           ";
constexpr const char* kTransporte = "DE TRANSPORTE....           ";
constexpr const char* kMascara = "##,###,##0.00";
constexpr const char* k8 = "********";

// The asterisks of the totals, carrier and volumes boxes.
std::vector<U_ImpressaoNotaAvulsa::Asterisco> Asteriscos(int Totais1, std::array<int, 5> C1, int Totais2,
                                                         std::array<int, 5> C2, int Carro1, std::array<int, 4> T1,
                                                         int Carro2, std::array<int, 4> T2, int Volumes,
                                                         std::array<int, 4> V)
{
    std::vector<U_ImpressaoNotaAvulsa::Asterisco> a;
    for (int c : C1) a.push_back({Totais1, c, k8});
    for (int c : C2) a.push_back({Totais2, c, k8});
    for (int i = 0; i < 4; ++i) a.push_back({Carro1, T1[i], i == 1 ? "*" : k8});
    for (int i = 0; i < 4; ++i) a.push_back({Carro2, T2[i], i == 2 ? "**" : k8});
    for (int c : V) a.push_back({Volumes, c, k8});
    return a;
}

// The asterisks repeat lines and columns that stand again further down: 57 and 59 with columns 19,
// 50, 85, 115 and 145 are also the totals' positions. Moving a box means changing both places,
// here and in the two tables below.
const Formulario kContinuo{
    {27, 25, 10, kTransportar, kMascara, 10, kTransporte, kMascara,
     Asteriscos(57, {19, 50, 85, 115, 145}, 59, {19, 50, 85, 115, 145}, 63, {3, 99, 107, 133}, 65, {3, 96, 126, 133},
                67, {5, 23, 128, 151})},
    {{3, 103}, {4, 149}, {comp12}, {10, 3}, {}, {10, 55}, {13, 3}, {13, 104}, {13, 150}, {15, 3}, {15, 90}, {15, 119},
     {15, 150}, {17, 3}, {17, 66}, {17, 95}, {17, 103}, {17, 150}},
    {85, 149},
    20,
    21,
    4,
    {107, 130, 149},
    {2, 14, 61, "00#.###", 71, 79, 89, 100, 120, 140, 153, 157},
    7,
    14,
    11,
    {57, {19, 50, 85, 115, 145}, 59, {19, 50, 85, 115, 145}},
    {{63, 3}, {63, 99}, {63, 107}, {comp12}, {63, 133}, {65, 3}, {65, 96}, {65, 127}, {65, 130}, {67, 11}, {67, 23},
     {67, 125}, {67, 149}, "###.00", 10},
    {71, 3},
    false,
    false,
    71,
    71,
    {87, 93, 110, 125, 143},
    {76, {88, 104, 120, 136}},
    {85, 40},
    {85, 108},
    {}};

// The totals lines are three apart here, 53 and 56, against two on the other forms, and their
// first columns differ, 18 and 19; the asterisks follow both.
const Formulario kSolvara{
    {27, 24, 10, kTransportar, kMascara, 10, kTransporte, kMascara,
     Asteriscos(53, {18, 45, 80, 110, 145}, 56, {19, 45, 80, 110, 145}, 60, {2, 92, 98, 133}, 62, {3, 80, 119, 133},
                65, {5, 23, 117, 145})},
    {{3, 104}, {1, 147}, {comp12}, {9, 2}, {comp20}, {9, 48}, {13, 3}, {13, 104}, {13, 150}, {16, 3}, {16, 90},
     {16, 119}, {16, 150}, {19, 3}, {19, 66}, {19, 95}, {19, 103}, {19, 150}},
    {81, 147},
    0,
    22,
    4,
    {22, 34, 63},
    {1, 10, 53, "00#.###", 64, 70, 75, 79, 88, 110, 132, 136},
    7,
    10,
    0,
    {53, {18, 45, 80, 110, 145}, 56, {19, 45, 80, 110, 145}},
    {{60, 3}, {60, 92}, {60, 98}, {comp12}, {60, 133}, {62, 3}, {62, 80}, {62, 119}, {62, 133}, {65, 11}, {65, 23},
     {65, 117}, {65, 145}, "###.00", 10},
    {68, 3},
    false,
    false,
    69,
    70,
    {3, 10, 26, 44, 60},
    {73, {3}},
    {84, 2},
    {84, 68},
    {}};

// Unlike the other two tables, this one sets the second flag and fills the last position, which
// they leave empty.
const Formulario kOestrana{
    {26, 25, 10, kTransportar, kMascara, 10, kTransporte, kMascara,
     Asteriscos(52, {19, 50, 85, 115, 145}, 54, {19, 50, 85, 115, 145}, 58, {3, 99, 107, 133}, 60, {3, 96, 126, 133},
                62, {11, 23, 125, 149})},
    {{2, 102}, {3, 147}, {comp12}, {9, 3}, {}, {9, 55}, {12, 3}, {12, 104}, {12, 150}, {14, 3}, {14, 90}, {14, 119},
     {14, 150}, {16, 3}, {16, 66}, {16, 95}, {16, 103}, {16, 150}},
    {83, 147},
    19,
    19,
    6,
    {107, 130, 149},
    {2, 14, 61, "00#.###", 71, 79, 89, 100, 120, 140, 153, 0},
    7,
    14,
    11,
    {52, {19, 50, 85, 115, 145}, 54, {19, 50, 85, 115, 145}},
    {{58, 3}, {58, 99}, {58, 107}, {comp12}, {58, 133}, {60, 3}, {60, 96}, {60, 127}, {60, 130}, {62, 11}, {62, 23},
     {62, 125}, {62, 149}, "###.00", 10},
    {64, 3},
    false,
    true,
    65,
    68,
    {3, 12, 26, 46, 65},
    {71, {3}},
    {84, 40},
    {84, 108},
    {69, 108}};

void RepassaOuImprime(Componente* Dono, TRDprint* Impressora, const Formulario& F)
{
    // Must run before the continuous form is printed, or companies 4 and 5 would get this form
    // instead of their plants' single sheets. No selection is passed, so the default
    // kSelecaoEmpresa applies, not the max() selection of the group's single-sheet entry.
    U_NotaAvulsaMircosta::RepassaPlantas(Dono, Impressora);
    U_NotaAvulsaContinua::Imprime(Dono, Impressora, F);
}

}

// The hand-over is shared by all three entries, so it applies whichever of them the caller picks.
void ImprimeNotaAvulsaMircostaContinuo(Componente* Dono, TRDprint* Impressora) { RepassaOuImprime(Dono, Impressora, kContinuo); }

void ImprimeNotaAvulsaMircostaSolvara(Componente* Dono, TRDprint* Impressora) { RepassaOuImprime(Dono, Impressora, kSolvara); }

void ImprimeNotaAvulsaMircostaOestrana(Componente* Dono, TRDprint* Impressora) { RepassaOuImprime(Dono, Impressora, kOestrana); }

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta_continuo,
                       U_NotaAvulsaMircostaContinuo::ImprimeNotaAvulsaMircostaContinuo)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta_solvara, U_NotaAvulsaMircostaContinuo::ImprimeNotaAvulsaMircostaSolvara)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta_oestrana,
                       U_NotaAvulsaMircostaContinuo::ImprimeNotaAvulsaMircostaOestrana)
