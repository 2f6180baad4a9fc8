/*
 * Prints the kit form through the shared Dravel layout, with its own positions and its own source
 * for the form number. The number rule is a callback stored in the layout, so NumeroSerie6 queries
 * the invoices only when that callback is called for a return.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Dravelkt.h"

#include "core/U_ImpressaoExportacoes.h"
#include "printouts/U_Impressao_Nota_Devolucao_Dravel.h"

namespace U_Impressao_Nota_Devolucao_Dravelkt {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using namespace U_Impressao_Nota_Devolucao_Dravel;
using platform::db::Query;

namespace {

const Formulario kDravelkt{
    166,
    {{8, 102}, {4, 144}, {14, 2}, {comp17}, {14, 49}, {17, 2}, {17, 104}, {17, 148}, {19, 4}, {19, 79}, {19, 124},
     {19, 148}, {21, 4}, {21, 66}, {21, 95}, {21, 106}, {}},
    24,
    21,
    {2, 12, 72, 88, 94, 99, 119, 145, 156, 0, 0, "#0.0"},
    {42, {12, 44, 80, 110, 138}, 44, {12, 44, 80, 110, 138}},
    {{47, 2}, {47, 98}, {47, 102}, {comp12}, {47, 128}, {49, 2}, {49, 82}, {49, 120}, {49, 128}, {51, 12}, {51, 20},
     {}, {}, "#,##0.000", 9},
    {51, 50},
    {52, 2},
    {39, {42, 44}, 47, {2, 98, 102, 128}, 49, {2, 82, 120, 128}, 51, {12, 20, 116, 142}},
    {63, 144}};

// One more than the company's highest series-6 'NF' number among its entry and outgoing invoices;
// none when it has no such invoice.
std::optional<double> NumeroSerie6(Devolucao& D)
{
    Query q("Q_NumeroSerie6", "Data_Base");
    // Each inner MAX yields null when its table has no match, and the outer one ignores nulls, so
    // one kind of invoice is enough. With 120 as the highest entry number and 135 as the highest
    // outgoing one the result is 136.
    q.SQL().AddStrings({"        SELECT MAX(nota_entrada)+1 numero_nota ", "          FROM ( ",
                        "        SELECT MAX(nota_entrada) nota_entrada ", "          FROM talvo_mat.nota_entrada ",
                        "         WHERE codigo_empresa = :codigo_empresa ", "           AND serie = '6' ",
                        "           AND especie = 'NF' ", "        UNION ALL ",
                        "        SELECT MAX(nota_saida) nota_entrada ", "          FROM talvo_mat.nota_saida ",
                        "         WHERE codigo_empresa = :codigo_empresa ", "           AND serie = '6' ",
                        "           AND especie = 'NF' ) "});
    q.ParamByName("codigo_empresa").SetAsFloat(D.Numero("CODIGO_EMPRESA"));
    q.Open();
    // An aggregate without grouping returns a row even when nothing matches, so the null test is
    // what detects a company without such invoices.
    if (q.Eof() || q.FieldByName("numero_nota").IsNull())
        return std::nullopt;
    return q.FieldByName("numero_nota").AsFloat();
}

}

void ImprimeNotaDevolucaoDravelkt(Componente* Dono, TRDprint* Impressora)
{
    Layout l = LayoutDravel("", kDravelkt);
    l.reimprime_numero_gravado = true;
    l.numero_formulario = [](Devolucao& D) {
        // Controlled forms skip the query and supply no number.
        return U_ImpressaoNotaAvulsa::FormularioControlado() ? std::nullopt : NumeroSerie6(D);
    };
    Executa(Dono, *Impressora, l);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_dravelkt, U_Impressao_Nota_Devolucao_Dravelkt::ImprimeNotaDevolucaoDravelkt)
