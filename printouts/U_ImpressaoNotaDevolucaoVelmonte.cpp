/*
 * Prints return invoices on one sheet from a table of positions that is built once. The routine
 * wraps the table in a layout with a reduced header query and page size, and the shared run calls
 * back to print it for a return.
 */
#include "printouts/U_ImpressaoNotaDevolucaoVelmonte.h"

#include "core/U_ImpressaoExportacoes.h"

// Velmonte's 66-line return form: no quantity, the fiscal classification in its place, thirteen
// rows and no returned notes.
namespace U_ImpressaoNotaDevolucaoVelmonte {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;

namespace {

FolhaUnica Formulario()
{
    FolhaUnica f{{{4, 96}, {4, 128}, {9, 1}, {comp17}, {9, 52}, {12, 1}, {12, 96}, {12, 138}, {14, 1}, {14, 83},
                  {14, 111}, {14, 138}, {16, 1}, {16, 68}, {16, 89}, {16, 96}, {}},
                 21,
                 {1, 9, 0, 76, 84, 93, 97, 108, 127, 145},
                 135,
                 8,
                 11,
                 141,
                 {41, {19, 50, 85, 115, 140}, 43, {19, 54, 85, 115, 140}},
                 {{46, 2}, {46, 73}, {46, 79}, {comp12}, {46, 105}, {48, 2}, {48, 70}, {48, 97}, {48, 105}, {50, 11},
                  {50, 20}, {50, 105}, {50, 138}, "#,##0.000", 9},
                 {},
                 {},
                 {}};
    f.limite = 13;
    f.mascara_codigo = "#####";
    f.largura_codigo = 5;
    f.coluna_descricao_desconto = 11;
    return f;
}

}

void ImprimeNotaDevolucaoVelmonte(Componente* Dono, TRDprint* Impressora)
{
    static const FolhaUnica kVelmonte = Formulario();
    Layout l;
    // Turns off the ICMS-ST columns and the entry time with its note type; the hour's position in
    // the form is left empty to match.
    l.consulta = {"", false, false};
    l.pagina = {66, 160, Seis, S20cpp, true};
    l.imprime = [](Devolucao& D) { ImprimeFolhaUnica(D, kVelmonte); };
    Executa(Dono, *Impressora, l);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_ImpressaoNotaDevolucaoVelmonte, U_ImpressaoNotaDevolucaoVelmonte::ImprimeNotaDevolucaoVelmonte)
