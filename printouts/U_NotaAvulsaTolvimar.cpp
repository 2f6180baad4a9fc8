/*
 * Prints two loose-invoice forms with one routine, each form being a constant Formulario of line
 * and column positions. Each exported function passes its constant to Imprime, which first offers
 * the run to the Zelmora printer by company and then gives Executa a callback to ImprimeNota. That
 * writes the heading and titles, lets Corpo print the items and texts and return the lines used,
 * and continues with totals, carrier and closing blocks at fixed lines.
 */
#include "printouts/U_NotaAvulsaTolvimar.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaAvulsaZelmora.h"

namespace U_NotaAvulsaTolvimar {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

// The lines that place the two forms' blocks; the columns are the same but for the carrier's.
struct Formulario {
    // Both constants fill this struct by position, so a field added or moved changes the meaning
    // of the numbers in each of them.
    PosCabecalho cabecalho;
    int titulos, linha_itens, totais;
    PosTransporte transporte;
    int adicionais, resumo, classificacoes;
};

const Formulario kTolvimar{
    {{6, 108}, {4, 106}, {comp12}, {14, 12}, {}, {14, 58}, {18, 12}, {18, 110}, {18, 149}, {21, 12}, {21, 86},
     {21, 120}, {20, 149}, {23, 12}, {23, 66}, {23, 97}, {23, 104}, {}},
    26,
    34,
    61,
    {{68, 12}, {68, 99}, {68, 104}, {comp12}, {68, 133}, {71, 12}, {71, 87}, {71, 127}, {71, 133}, {73, 15}, {73, 28},
     {73, 120}, {73, 141}, "###.000", 0},
    79,
    78,
    85};

// Titles, items, totals and the three closing blocks sit three lines higher than in kTolvimar,
// such as totals on 58 instead of 61; the carrier's middle line is four higher, 67 instead of 71.
const Formulario kFenwa{
    {{}, {1, 127}, {expandido}, {11, 12}, {}, {11, 58}, {15, 12}, {15, 110}, {15, 149}, {18, 12}, {18, 86}, {18, 120},
     {18, 149}, {20, 12}, {20, 66}, {20, 97}, {20, 104}, {}},
    23,
    31,
    58,
    {{65, 12}, {65, 102}, {65, 107}, {comp12}, {65, 133}, {67, 12}, {67, 87}, {67, 127}, {67, 133}, {70, 15}, {70, 28},
     {70, 120}, {70, 141}, "###.000", 0},
    76,
    75,
    82};

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return KitImpressao::AlinhaValorDireita(FormatFloat(Mascara, Valor), Largura);
}

// Items and body texts; gives the body lines used.
int Corpo(Nota& N, const Formulario& F)
{
    TRDprint& P = N.P;
    int linha = F.linha_itens;
    int corpo = 0;
    for (const auto itens = AbreItens(N, Itens::UnidadePropria); !itens->Eof(); itens->Next()) {
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        // The line moves on before printing, so the first item of kTolvimar goes to 34 + 1 = 35.
        // corpo rises with each printed line, which is what the limit is checked against.
        ++linha;
        ++corpo;
        P.Imp(linha, 11, KitImpressao::AlinhaValorDireita(itens->FieldByName("CODIGO_PRODUTO").AsString(), 7));
        P.Imp(linha, 79, Direita("00#.###", valor("QUANTIDADE"), 7));
        P.Imp(linha, 91, itens->FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
        P.Imp(linha, 99, KitImpressao::Copy(itens->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
        P.Imp(linha, 109, Direita("#####.00", valor("PESO"), 6));
        P.Imp(linha, 124, Direita("###,###,##0.0000", valor("VALOR_UNITARIO"), 10));
        P.Imp(linha, 145, Direita("###,###,##0.00", valor("VALOR_TOTAL"), 10));
        P.Imp(linha, 157, FormatFloat("#0.0", valor("ICMS")));
        const std::vector<std::string> pedacos = Pedacos(DescricaoItem(*itens), 45, 4);
        for (std::size_t i = 0; i < pedacos.size(); ++i) {
            // The first piece shares the line of the item's figures; each further one takes a line
            // and counts in the body.
            if (i) {
                ++linha;
                ++corpo;
            }
            P.Imp(linha, 20, pedacos[i]);
        }
    }
    ++linha;
    const auto texto = [&](const std::string& Texto) {
        P.Imp(linha++, 20, Texto);
        ++corpo;
    };
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), 133, 2)) texto(p);
    for (const std::string& t : TextosGrupoIcms(N))
        for (const std::string& p : Pedacos(t, 133, 3)) texto(p);
    return corpo;
}

void ImprimeNota(Nota& N, const Formulario& F)
{
    TRDprint& P = N.P;
    Cabecalho(N, F.cabecalho);
    const std::vector<Titulo> t = Titulos(N);
    static constexpr int kColunas[] = {59, 85, 113, 139};
    for (std::size_t i = 0; i < t.size() && i < 4; ++i) {
        P.Imp(F.titulos, kColunas[i], U_TALVO::AlinhaDireita(t[i].numero, 20));
        P.Imp(F.titulos + 2, kColunas[i], U_TALVO::AlinhaDireita(t[i].vencimento, 20));
        P.Imp(F.titulos + 3, kColunas[i], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", t[i].valor), 20));
    }
    // The body is already written when its length is known. Twenty lines pass; a twenty-first
    // leads to ParaNoLimite before the totals.
    if (Corpo(N, F) > kLimiteCorpo)
        ParaNoLimite();
    Totais(N, {F.totais, {23, 52, 83, 111, 141}, F.totais + 3, {23, 52, 83, 111, 141}}, true);
    Transporte(N, F.transporte);
    int linha = F.adicionais;
    // Seventy columns from 12 end at 81, so these lines stay left of the ICMS summary and the
    // classifications, which start at column 91 or beyond and share the same lines.
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 70, 6))
        P.Imp(linha++, 12, p);
    ResumoIcms(N, F.resumo, {98, 104, 117, 135, 152, {F.resumo, 97}});
    static constexpr int kColunasClassificacao[] = {91, 107, 123, 139};
    const std::vector<std::string> c = Classificacoes(N);
    for (std::size_t i = 0; i < c.size() && i < 8; ++i)
        P.Imp(F.classificacoes + static_cast<int>(i / 4), kColunasClassificacao[i % 4], c[i]);
}

void Imprime(Componente* Dono, TRDprint* P, const Formulario& F)
{
    // This comes before the form's own setup because a run of the mapped company belongs to the
    // Zelmora routine.
    RepassaPorEmpresa(Dono, P, {{U_NotaAvulsaZelmora::kEmpresaZelmora, U_NotaAvulsaZelmora::ImprimeNotaAvulsaZelmora}});
    Definicao d;
    d.cabecalho.sem_empresa = true;
    d.cabecalho.sem_hora_st = true;
    d.pagina = {100, 165, Oito, S20cpp};
    // F is captured by reference, which holds because both callers pass constants of the
    // namespace; a local Formulario would have to outlive Executa.
    d.imprime = [&F](Nota& N) { ImprimeNota(N, F); };
    Executa(Dono, *P, d);
}

}

void ImprimeNotaAvulsaTolvimar(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kTolvimar); }

void ImprimeNotaAvulsaFenwa(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kFenwa); }

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_tolvimar, U_NotaAvulsaTolvimar::ImprimeNotaAvulsaTolvimar)
EXPORTACAO_NOTA_AVULSA(ex_ImpressaoNotaAvulsaFenwa, U_NotaAvulsaTolvimar::ImprimeNotaAvulsaFenwa)
