/*
 * Prints loose invoices on single sheets from three constant tables of print positions. An entry
 * point passes its table to Imprime, which builds a Definicao with a callback and gives it to
 * Executa. For a note the callback runs ImprimeNota, which goes down the page: header, titles,
 * item area, totals, carrier and the form's own foot. Items, body texts and freight clause share
 * one running line, and their count is held against kLimiteCorpo. The group's own entry first
 * offers the run to the plants' forms.
 */
#include "printouts/U_NotaAvulsaMircosta.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"

namespace U_NotaAvulsaMircosta {

using namespace platform::print;
using namespace U_ImpressaoNotaAvulsa;
using platform::text::FormatFloat;

namespace {

// Where an item's values go; a column of 0 is not on the form.
struct ColunasItem {
    // The tables fill these by position, so the order must stay. Only classificacao and ipi are
    // tested for 0 when an item is printed. largura_unitario is a width, not a column: 12 on the
    // plants' forms, 10 on the group's own.
    int codigo, descricao, quantidade, classificacao, situacao, unidade, peso, unitario, largura_unitario, total,
        icms, ipi;
};

// The body texts: the note's text in pieces, then each ICMS-group text, its first piece at
// `coluna_grupo` and the others at `coluna_grupo_resto`.
struct Corpo {
    int coluna, largura, coluna_grupo, coluna_grupo_resto, largura_grupo, coluna_frete;
};

struct Formulario {
    OpcoesCabecalho consulta;
    int linhas, colunas;
    PosCabecalho cabecalho;
    // The title slots in order: line and the three columns.
    std::vector<std::array<int, 4>> titulos;
    int linha_itens;  // the line above the first item
    ColunasItem item;
    Corpo corpo;
    PosTotais totais;
    PosTransporte transporte;
    // Called last. The feet hold their own line numbers, so moving a form's lower part means
    // editing its function as well as its table.
    void (*rodape)(Nota&);
};

std::string Direita(const std::string& Texto, int Largura) { return KitImpressao::AlinhaValorDireita(Texto, Largura); }
std::string Mascara(const char* M, double V, int Largura) { return Direita(FormatFloat(M, V), Largura); }

// The item values and its description pieces; gives the lines the item took.
int ImprimeItem(Nota& N, const platform::db::Query& I, const ColunasItem& C, int Linha)
{
    TRDprint& P = N.P;
    const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    P.Imp(Linha, C.codigo, Direita(I.FieldByName("CODIGO_PRODUTO").AsString(), 7));
    P.Imp(Linha, C.quantidade, Mascara("00#.###", valor("QUANTIDADE"), 7));
    if (C.classificacao)
        P.Imp(Linha, C.classificacao, KitImpressao::Copy(I.FieldByName("Codigo_Classificacao").AsString(), 1, 4));
    P.Imp(Linha, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(Linha, C.unidade, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    P.Imp(Linha, C.peso, Mascara("#####.00", valor("PESO"), 6));
    P.Imp(Linha, C.unitario, Mascara("###,###,##0.0000", valor("VALOR_UNITARIO"), C.largura_unitario));
    P.Imp(Linha, C.total, Mascara("###,###,##0.00", valor("VALOR_TOTAL"), 10));
    P.Imp(Linha, C.icms, FormatFloat("#0.0", valor("ICMS")));
    if (C.ipi)
        P.Imp(Linha, C.ipi, FormatFloat("#0.0", valor("IPI")));
    const std::vector<std::string> pedacos = Pedacos(DescricaoItem(I), 50, 4);
    for (std::size_t i = 0; i < pedacos.size(); ++i) P.Imp(Linha + static_cast<int>(i), C.descricao, pedacos[i]);
    // An item without a description still takes the line its values stand on; a result of 0 would
    // let the next item print over it.
    return pedacos.empty() ? 1 : static_cast<int>(pedacos.size());
}

// Items, body texts and the freight clause; gives the body lines used.
int AreaItens(Nota& N, const Formulario& F)
{
    TRDprint& P = N.P;
    int linha = F.linha_itens;
    int corpo = 0;
    const auto linhaCorpo = [&](int Coluna, const std::string& Texto) {
        P.Imp(++linha, Coluna, Texto);
        ++corpo;
    };
    const auto itens = AbreItens(N, Itens::Padrao);
    for (; !itens->Eof(); itens->Next()) {
        const int usadas = ImprimeItem(N, *itens, F.item, linha + 1);
        linha += usadas;
        corpo += usadas;
    }
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_CORPO")), F.corpo.largura, 2))
        linhaCorpo(F.corpo.coluna, p);
    for (const std::string& texto : TextosGrupoIcms(N)) {
        const std::vector<std::string> p = Pedacos(texto, F.corpo.largura_grupo, 3);
        for (std::size_t i = 0; i < p.size(); ++i) linhaCorpo(i ? F.corpo.coluna_grupo_resto : F.corpo.coluna_grupo, p[i]);
    }
    // One blank line before the clause while the area has room for it.
    const int linha_frete = linha + (corpo < kLimiteCorpo - 1 ? 2 : 1);
    // With the limit at 20, a clause after 18 body lines lands on the area's twentieth line with a
    // blank above it; after 19 it lands there too, without the blank. The blank is not counted in
    // corpo.
    const std::string clausula = ClausulaFrete(N);
    if (!clausula.empty()) {
        P.Imp(linha_frete, F.corpo.coluna_frete, clausula);
        ++corpo;
    }
    return corpo;
}

void ImprimeNota(Nota& N, const Formulario& F)
{
    Cabecalho(N, F.cabecalho);
    const std::vector<Titulo> titulos = Titulos(N);
    // Stops at the shorter list: a fifth title has a slot on the Pirenda and Mircosta forms, but
    // Calvani has four slots.
    for (std::size_t i = 0; i < titulos.size() && i < F.titulos.size(); ++i) {
        const auto& s = F.titulos[i];
        N.P.Imp(s[0], s[1], titulos[i].numero);
        N.P.Imp(s[0], s[2], titulos[i].vencimento);
        N.P.Imp(s[0], s[3], U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", titulos[i].valor), 10));
    }
    // The call in this condition is what prints the area, so it cannot go with the check. A count
    // of 20 passes; 21 reaches ParaNoLimite.
    if (AreaItens(N, F) > kLimiteCorpo)
        ParaNoLimite();
    Totais(N, F.totais);
    Transporte(N, F.transporte);
    F.rodape(N);
}

// The classifications, four a line on two lines at most.
void Classificacoes(Nota& N, int Linha, const std::array<int, 4>& Colunas)
{
    // The qualified name is needed, since this function hides the one of the same name that the
    // using directive brings in.
    const std::vector<std::string> c = U_ImpressaoNotaAvulsa::Classificacoes(N);
    for (std::size_t i = 0; i < c.size() && i < 8; ++i) N.P.Imp(Linha + static_cast<int>(i / 4), Colunas[i % 4], c[i]);
}

// The plants' foot: the additional data in pieces of 48, the ICMS summary, the classifications
// and the receipt stub.
void RodapePlanta(Nota& N, int Dados, int Resumo, int Classificacao, int Canhoto)
{
    TRDprint& P = N.P;
    // One running line serves both texts, so the additional data move up when the producer text is
    // short. At most 3 + 6 = 9 lines are used, 55 to 63 for Pirenda, above its stub on 66. Pieces
    // of 48 from column 5 end at 52, left of the summary and classifications at 54.
    int linha = Dados;
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(LinhaProdutor(N, false)), 48, 3)) P.Imp(linha++, 5, p);
    for (const std::string& p : Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 48, 6))
        P.Imp(linha++, 5, p);
    ResumoIcms(N, Resumo - 1, {54, 63, 76, 95, 111});
    Classificacoes(N, Classificacao, {54, 70, 86, 102});
    P.Imp(Canhoto, 20, N.Texto("DATA_EMISSAO"));
    // The label counts towards the 52 characters: 43 remain for the name, and the text ends at
    // column 87, before the total at 90.
    P.Imp(Canhoto, 36, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 52));
    P.Imp(Canhoto, 90, "Valor Total: " + N.Dinheiro("VALOR_TOTAL"));
    P.ImpF(Canhoto, 118, N.NumeroTexto(), {comp12});
}

// Pirenda's lower part: the recipient, the number and the date, then the items again.
void ParteInferior(Nota& N)
{
    TRDprint& P = N.P;
    P.Imp(70, 11, KitImpressao::Copy(N.Texto("NOME_CLIENTE"), 1, 52));
    P.Imp(70, 75, N.NumeroTexto());
    P.Imp(70, 114, N.Texto("DATA_EMISSAO"));
    int linha = 72;
    for (const auto itens = AbreItens(N, Itens::Padrao); !itens->Eof(); itens->Next(), ++linha) {
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        P.Imp(linha, 9, Direita(itens->FieldByName("CODIGO_PRODUTO").AsString(), 7));
        P.Imp(linha, 17, KitImpressao::Copy(DescricaoItem(*itens), 1, 50));
        P.Imp(linha, 101, Mascara("#####.00", valor("PESO"), 6));
        P.Imp(linha, 108, Mascara("###,###,##0.0000", valor("VALOR_UNITARIO"), 12));
        P.Imp(linha, 122, Mascara("###,###,##0.00", valor("VALOR_TOTAL"), 10));
    }
}

void RodapePirenda(Nota& N)
{
    RodapePlanta(N, 55, 55, 62, 66);
    ParteInferior(N);
}

void RodapeCalvani(Nota& N) { RodapePlanta(N, 51, 52, 59, 64); }

void RodapeMircosta(Nota& N)
{
    TRDprint& P = N.P;
    if (N.Empresa() != 15)
        P.Imp(71, 2, LinhaProdutor(N, false));
    // The additional data continue from the line the summary gives back instead of standing on a
    // fixed one. Their 70 characters from column 2 end at 71, left of the summary's first column,
    // 81.
    const int linha = ResumoIcms(N, 71, {81, 90, 103, 128, 145});
    const std::vector<std::string> adicionais = Pedacos(U_TALVO::JuntaLinhas(N.Texto("OBSERVACOES_ADICIONAIS")), 70, 2);
    for (std::size_t i = 0; i < adicionais.size(); ++i) P.Imp(linha + 1 + static_cast<int>(i), 2, adicionais[i]);
    Classificacoes(N, 77, {84, 100, 116, 132});
    P.Imp(86, 36, KitImpressao::Copy("Cliente: " + N.Texto("NOME_CLIENTE"), 1, 60));
    P.Imp(86, 104, "Valor Total: " + N.Dinheiro("VALOR_TOTAL"));
}

// The two zeros leave out the classification and IPI columns on both plants' forms.
constexpr ColunasItem kItemPirenda{6, 16, 68, 0, 78, 82, 91, 104, 12, 122, 134, 0};
constexpr ColunasItem kItemCalvani{6, 16, 72, 0, 83, 87, 91, 100, 12, 118, 133, 0};

const Formulario kPirenda{
    {},
    96,
    150,
    {{3, 87}, {3, 120}, {comp12}, {8, 5}, {}, {8, 48}, {11, 5}, {11, 92}, {11, 123}, {13, 5}, {13, 81}, {13, 104},
     {13, 123}, {15, 5}, {15, 61}, {15, 83}, {15, 92}, {15, 123}},
    {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}},
    21,
    kItemPirenda,
    {16, 122, 16, 11, 122, 16},
    {43, {21, 46, 75, 101, 126}, 45, {21, 46, 75, 101, 126}},
    {{48, 5}, {48, 89}, {48, 92}, {comp12}, {48, 120}, {50, 5}, {50, 74}, {50, 102}, {50, 120}, {52, 11}, {52, 32},
     {52, 100}, {52, 120}, "###.00", 0},
    RodapePirenda};

const Formulario kCalvani{
    {"/*PRG#7919*/", true},
    96,
    150,
    {{2, 85}, {2, 120}, {comp12}, {7, 5}, {}, {7, 47}, {10, 5}, {11, 88}, {11, 123}, {12, 5}, {13, 81}, {13, 103},
     {13, 123}, {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123}},
    {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}},
    20,
    kItemCalvani,
    {16, 122, 16, 11, 122, 16},
    {39, {21, 46, 75, 101, 126}, 41, {21, 46, 75, 101, 126}},
    {{44, 5}, {45, 89}, {45, 91}, {comp12}, {45, 120}, {46, 5}, {47, 74}, {47, 102}, {47, 120}, {48, 11}, {48, 32},
     {49, 100}, {49, 120}, "###.00", 0},
    RodapeCalvani};

const Formulario kMircosta{
    {"", true},
    86,
    160,
    {{6, 98}, {4, 98}, {comp12}, {12, 1}, {}, {12, 52}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {19, 83}, {19, 112},
     {19, 140}, {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}},
    {{25, 101, 123, 145}, {26, 101, 123, 145}, {27, 101, 123, 145}, {28, 101, 123, 145}, {29, 101, 123, 145}},
    32,
    {1, 11, 60, 70, 76, 84, 97, 113, 10, 135, 149, 155},
    {11, 150, 11, 11, 143, 11},
    {56, {19, 50, 85, 115, 145}, 59, {19, 50, 85, 115, 145}},
    {{63, 2}, {63, 95}, {63, 100}, {comp12}, {63, 126}, {65, 2}, {65, 90}, {65, 120}, {65, 126}, {68, 11}, {68, 20},
     {68, 120}, {68, 146}, "###.00", 0},
    RodapeMircosta};

// The amount in words in pieces of 80 from line 25, three at most.
void ExtensoMircosta(Nota& N)
{
    // Pieces end at column 93 (14 + 80 - 1), left of the title slots at 101 on the same lines.
    // Special characters are removed after the split, so their removal does not shift the breaks.
    const std::vector<std::string> p = Pedacos(Extenso(N), 80, 3);
    for (std::size_t i = 0; i < p.size(); ++i)
        N.P.Imp(25 + static_cast<int>(i), 14, U_TALVO::RemoveCaracteresEspeciais(p[i]));
}

void Imprime(Componente* Dono, TRDprint* P, const Formulario& F, bool ComExtenso)
{
    Definicao d;
    d.cabecalho = F.consulta;
    d.pagina = {F.linhas, F.colunas, Oito, S20cpp};
    // The label is read through its pointer, so a table must not hold a null one.
    if (*F.consulta.etiqueta)
        d.marcacao.inicio = " BEGIN  /*PRG#7919*/";
    // F is captured by reference and must outlive the callback; the tables do, being constants at
    // namespace scope.
    d.imprime = [&F, ComExtenso](Nota& N) {
        if (ComExtenso)
            ExtensoMircosta(N);
        ImprimeNota(N, F);
    };
    Executa(Dono, *P, d);
}

}

// No company check belongs in this entry or the next: RepassaPlantas calls them as its targets, so
// a hand-over from here would come back to itself.
void ImprimeNotaAvulsaMircostaPirenda(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kPirenda, false); }

void ImprimeNotaAvulsaMircostaCalvani(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kCalvani, false); }

void RepassaPlantas(Componente* Dono, TRDprint* Impressora, const char* Selecao)
{
    RepassaPorEmpresa(Dono, Impressora,
                      {{kEmpresaPirenda, ImprimeNotaAvulsaMircostaPirenda}, {kEmpresaCalvani, ImprimeNotaAvulsaMircostaCalvani}},
                      Selecao);
}

void ImprimeNotaAvulsaMircosta(Componente* Dono, TRDprint* Impressora)
{
    // Has to come before Imprime, so that companies 4 and 5 are handed to their plants' forms
    // instead of this one. max() reduces the selection to one number, the highest: 5 for a run
    // holding both.
    RepassaPlantas(Dono, Impressora, "SELECT max(codigo_empresa) codigo_empresa");
    Imprime(Dono, Impressora, kMircosta, true);
}

}

EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta_pirenda, U_NotaAvulsaMircosta::ImprimeNotaAvulsaMircostaPirenda)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta_calvani, U_NotaAvulsaMircosta::ImprimeNotaAvulsaMircostaCalvani)
EXPORTACAO_NOTA_AVULSA(ex_impressao_nota_avulsa_mircosta, U_NotaAvulsaMircosta::ImprimeNotaAvulsaMircosta)
