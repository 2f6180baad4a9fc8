/*
 * Looks up the company of the current return, lets a plant with its own form print there, and
 * otherwise prints the group's form from the table of positions below. The plant check comes first
 * and leaves by Abort once a plant's form has been run, so a single call prints either the plant's
 * form or the group's.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Calvani.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Pirenda.h"

namespace U_Impressao_Nota_Devolucao_Mircosta {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using U_Impressao_Nota_Devolucao_Mircosta_Calvani::kEmpresaCalvani;
using U_Impressao_Nota_Devolucao_Mircosta_Pirenda::kEmpresaPirenda;

namespace {

// The last member, where Pirenda passes the routine that repeats its rows, is empty, so this form
// has no such step.
const FolhaUnica kMircosta{
    {{6, 116}, {4, 117}, {12, 1}, {comp17}, {12, 51}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {19, 83}, {19, 112},
     {19, 140}, {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}},
    32,
    {1, 11, 60, 69, 76, 84, 97, 113, 135, 148},
    135,
    8,
    11,
    141,
    {56, {19, 50, 85, 115, 145}, 59, {19, 54, 85, 115, 145}},
    {{63, 2}, {63, 95}, {63, 100}, {comp12}, {63, 126}, {65, 2}, {65, 90}, {65, 120}, {65, 126}, {68, 11}, {68, 20},
     {68, 120}, {68, 146}, "#,##0.000", 9},
    {72, 78, 2},
    {},
    {}};

}

void ImprimeNaPlanta(int Empresa, Componente* Dono, TRDprint* Impressora)
{
    if (Empresa != kEmpresaPirenda && Empresa != kEmpresaCalvani)
        return;
    (Empresa == kEmpresaPirenda ? U_Impressao_Nota_Devolucao_Mircosta_Pirenda::ImprimeNotaDevolucaoMircostaPirenda
                                : U_Impressao_Nota_Devolucao_Mircosta_Calvani::ImprimeNotaDevolucaoMircostaCalvani)(
        Dono, Impressora);
    // Returning normally here would let ImprimeNotaDevolucaoMircosta go on and print the same
    // return a second time, on the group's form.
    platform::db::Abort();
}

void ImprimeNotaDevolucaoMircosta(Componente* Dono, TRDprint* Impressora)
{
    ImprimeNaPlanta(EmpresaDevolucaoAtual(Dono, ""), Dono, Impressora);
    // Reached only for companies other than 4 and 5.
    ExecutaFolhaUnica(Dono, *Impressora, {}, 86, 160, kMircosta);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta, U_Impressao_Nota_Devolucao_Mircosta::ImprimeNotaDevolucaoMircosta)
