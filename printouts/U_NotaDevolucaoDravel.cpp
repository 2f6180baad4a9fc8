/*
 * Prints a return invoice on one of three forms that share one printing class and differ mainly in
 * a table of positions. An entry point builds a Layout and passes it to Executa, with a callback
 * that runs Formularios over the return. Imprime counts the rows first to know how many forms
 * there will be, then prints them while summing the amount. A full form is closed with the carried
 * amount, asterisks and folio before the page turns; totals and carrier go on the last form.
 */
#include "printouts/U_NotaDevolucaoDravel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"

#include <array>

namespace U_NotaDevolucaoDravel {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

constexpr int kLinhasFolha = 13;
constexpr const char* kEtiquetaDravel = "/*PRG#6214*/";
// The volumes' brand: the firm's name.
constexpr const char* kMarca = "DRAVEL";

// A product row's columns; a column of 0 is not on the form.
struct ColunasProduto {
    // Filled in by position and all plain ints, so a swapped pair still compiles. In kDravel the
    // weight is at 55 and both IPI columns are 0.
    int codigo, descricao, peso, situacao, unidade, quantidade, unitario, total, aliquota, aliquota_ipi, valor_ipi;
    const char* mascara_aliquota;
};

// Where a continued form's boxes get their asterisks.
struct Asteriscos {
    // These positions repeat the lines in totais and transporte: in kDravel, 39 and 41 are the
    // totals and 44 the carrier's first line. A box moved there has to move here too.
    int autorizacao;
    std::array<int, 2> caixas;
    int transportadora1;
    std::array<int, 4> colunas1;
    int transportadora2;
    std::array<int, 4> colunas2;
    int volumes;
    std::array<int, 4> colunas_volumes;
};

struct Formulario {
    int colunas;
    PosCabecalho cabecalho;
    // The line above the first row of the first form, and of a continued one.
    int inicio, reinicio;
    ColunasProduto produto;
    U_ImpressaoNotaAvulsa::PosTotais totais;
    U_ImpressaoNotaAvulsa::PosTransporte transporte;
    Pos marca, folha;
    Asteriscos asteriscos;
    Pos numero_rodape;
};

const Formulario kDravel{
    160,
    {{4, 123}, {4, 144}, {9, 2}, {comp17}, {9, 49}, {12, 2}, {12, 104}, {12, 148}, {14, 4}, {14, 90}, {14, 124},
     {14, 148}, {16, 4}, {16, 66}, {16, 95}, {16, 106}, {}},
    19,
    20,
    {2, 12, 55, 75, 81, 87, 100, 120, 136, 0, 0, "#0.0"},
    {39, {12, 44, 80, 110, 138}, 41, {12, 44, 80, 110, 138}},
    {{44, 2}, {44, 98}, {44, 102}, {comp12}, {44, 128}, {46, 2}, {46, 82}, {46, 120}, {46, 128}, {48, 12}, {48, 20},
     {48, 96}, {48, 118}, "#,##0.000", 9},
    {48, 50},
    {56, 2},
    {36, {39, 41}, 44, {2, 98, 102, 128}, 46, {2, 82, 120, 128}, 48, {12, 20, 116, 142}},
    {62, 144}};

const Formulario kDravelQuimica{
    160,
    {{4, 108}, {4, 144}, {9, 5}, {comp17}, {9, 50}, {12, 5}, {12, 105}, {12, 148}, {14, 5}, {14, 90}, {14, 124},
     {14, 148}, {16, 5}, {16, 66}, {16, 96}, {16, 106}, {}},
    19,
    19,
    {6, 22, 0, 67, 75, 82, 97, 112, 135, 142, 150, "#0"},
    {39, {12, 44, 80, 110, 138}, 41, {12, 44, 80, 110, 138}},
    {{44, 4}, {44, 100}, {44, 104}, {comp12}, {44, 128}, {46, 4}, {46, 84}, {46, 122}, {46, 128}, {48, 12}, {48, 21},
     {}, {}, "#,##0.000", 9},
    {48, 52},
    {56, 3},
    {37, {39, 41}, 44, {4, 100, 104, 128}, 46, {4, 84, 122, 128}, 48, {12, 22, 118, 144}},
    {62, 142}};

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

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

std::string DoisDigitos(int N) { return FormatFloat("00", N); }

// Keeps references, so the return and the form must outlive it. The form count is not reset, so
// one object serves one call of Imprime.
class Formularios {
public:
    Formularios(Devolucao& D, const Formulario& F) : D_(D), F_(F) {}

    void Imprime()
    {
        TRDprint& P = D_.P;
        Cabecalho(D_, F_.cabecalho);
        const auto itens = AbreItens(D_);
        int linhas = 0;
        // The first form's folio already shows the total number of forms, so the rows are counted
        // in a pass of their own before printing.
        for (; !itens->Eof(); itens->Next()) ++linhas;
        itens->First();
        // Rounds up: 13 rows give 1, 14 to 26 give 2, 27 give 3. No rows give 0, which prints no
        // folio.
        folhas_ = (linhas + kLinhasFolha - 1) / kLinhasFolha;
        int linha = F_.inicio, na_folha = 0, com_transporte = 0;
        bool transporta = false;
        double soma = 0;
        for (; !itens->Eof(); itens->Next()) {
            ++linha;
            // The amount brought over waits for the next row, so a form opened after the last row
            // goes straight to its totals. Its line costs the form one row, which com_transporte
            // accounts for from here on.
            if (transporta && soma > 0) {
                P.Imp(linha++, 10, kDeTransporte + FormatFloat("###,##0.00", soma));
                com_transporte = 1;
                transporta = false;
            }
            ++na_folha;
            linha = Linha(*itens, linha);
            soma += itens->FieldByName("VALOR_TOTAL_PRODUTO").AsFloat();
            // Tested after the row is printed, so the first form takes 14 rows and, once an amount
            // has been brought over, a continued one 13. Breaks fall after rows 14, 27 and 40, in
            // step with folhas_: 26 rows break once and make 2 forms, 27 break twice and make 3.
            if (na_folha > kLinhasFolha - com_transporte && linhas > kLinhasFolha) {
                transporta = true;
                P.Imp(++linha, 28, kATransportar + FormatFloat("##,###,##0.00", soma));
                // The closing marks belong to the form being left, so this runs before the page
                // turns.
                Continuacao();
                P.Novapagina();
                Cabecalho(D_, F_.cabecalho);
                linha = F_.reinicio;
                na_folha = 0;
            }
        }
        U_ImpressaoNotaAvulsa::Nota n = D_.ComoNota();
        U_ImpressaoNotaAvulsa::Totais(n, F_.totais, true, U_ImpressaoNotaAvulsa::Frete::Sempre);
        U_ImpressaoNotaAvulsa::Transporte(n, F_.transporte);
        P.Imp(F_.marca.linha, F_.marca.coluna, kMarca);
        if (folhas_ > 1)
            P.Imp(F_.folha.linha, F_.folha.coluna, "Folha " + DoisDigitos(folhas_) + " / " + DoisDigitos(folhas_));
        NotasDevolvidas(D_, {53, 57, 23});
        NumeroRodape();
    }

private:
    // Prints the row from `L`; gives the line of its last line.
    int Linha(const Query& I, int L)
    {
        TRDprint& P = D_.P;
        const auto texto = [&](const char* Campo) { return I.FieldByName(Campo).AsString(); };
        const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
        // A row without a product code is text: either an observation, which can run over several
        // lines and so gives back its last one, or a description with its discount when above
        // zero.
        if (I.FieldByName("CODIGO_PRODUTO").IsNull()) {
            if (!I.FieldByName("OBSERVACAO").IsNull())
                return ImprimeTextoLinhas(P, texto("OBSERVACAO"), L, 2);
            P.Imp(L, 12, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
            if (valor("VALOR_DESCONTO") > 0)
                P.Imp(L, 120, Direita("#,0.00;0", valor("VALOR_DESCONTO"), 10));
            return L;
        }
        const ColunasProduto& c = F_.produto;
        P.Imp(L, c.codigo, Direita("#######", valor("CODIGO_PRODUTO"), 7));
        P.Imp(L, c.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
        if (c.peso)
            P.Imp(L, c.peso, Direita("#,###,###.000", valor("PESO"), 12));
        P.Imp(L, c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
        P.Imp(L, c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
        P.Imp(L, c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 7));
        P.Imp(L, c.unitario, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 10));
        P.Imp(L, c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 10));
        P.Imp(L, c.aliquota, FormatFloat(c.mascara_aliquota, valor("ALIQUOTA_ICMS")));
        // This one column decides for both IPI values, so a form that sets it must set valor_ipi
        // too.
        if (c.aliquota_ipi) {
            P.Imp(L, c.aliquota_ipi, FormatFloat("#0", valor("ALIQUOTA_IPI")));
            P.Imp(L, c.valor_ipi, FormatFloat("###,###,##0.00", valor("VALOR_IPI")));
        }
        return L;
    }

    // Fills the boxes of totals and carrier with asterisks, as their values print only on the last
    // form. folha_ starts at 0 and goes up first, so the first of two forms reads "Folha 01 / 02 -
    // Continua...".
    void Continuacao()
    {
        TRDprint& P = D_.P;
        const Asteriscos& a = F_.asteriscos;
        ++folha_;
        P.Imp(a.autorizacao, 12, kAutorizacao);
        for (int linha : a.caixas)
            for (int coluna : {12, 44, 80, 110, 138}) P.Imp(linha, coluna, "******");
        const auto linha = [&P](int L, const std::array<int, 4>& Colunas, std::array<const char*, 4> Textos) {
            for (std::size_t i = 0; i < Colunas.size(); ++i) P.Imp(L, Colunas[i], Textos[i]);
        };
        linha(a.transportadora1, a.colunas1, {"****************", "**", "********", "********"});
        linha(a.transportadora2, a.colunas2, {"****************", "****************", "***", "*********"});
        linha(a.volumes, a.colunas_volumes, {"***", "*****", "*******", "*******"});
        P.Imp(F_.folha.linha, F_.folha.coluna,
              "Folha " + DoisDigitos(folha_) + " / " + DoisDigitos(folhas_) + " - Continua...");
        NumeroRodape();
    }

    void NumeroRodape() { D_.P.ImpF(F_.numero_rodape.linha, F_.numero_rodape.coluna, D_.NumeroTexto(), {expandido}); }

    Devolucao& D_;
    const Formulario& F_;
    int folha_ = 0, folhas_ = 0;
};

// One more than the company's highest series-6 'NF' number among its entry and outgoing invoices;
// none when it has no such invoice.
std::optional<double> NumeroSerie6(Devolucao& D)
{
    Query q("Q_NumeroSerie6", "Data_Base");
    q.SQL().AddStrings({"        SELECT MAX(nota_entrada)+1 numero_nota ", "          FROM ( ",
                        "        SELECT MAX(nota_entrada) nota_entrada ", "          FROM talvo_mat.nota_entrada ",
                        "         WHERE codigo_empresa = :codigo_empresa ", "           AND serie = '6' ",
                        "           AND especie = 'NF' ", "        UNION ALL ",
                        "        SELECT MAX(nota_saida) nota_entrada ", "          FROM talvo_mat.nota_saida ",
                        "         WHERE codigo_empresa = :codigo_empresa ", "           AND serie = '6' ",
                        "           AND especie = 'NF' ) "});
    q.ParamByName("codigo_empresa").SetAsFloat(D.Numero("CODIGO_EMPRESA"));
    q.Open();
    // An aggregate without GROUP BY gives one row even when nothing matches, so the null is what
    // tells that there is no invoice. MAX skips nulls: 120 among the entries and none outgoing
    // gives 121.
    if (q.Eof() || q.FieldByName("numero_nota").IsNull())
        return std::nullopt;
    return q.FieldByName("numero_nota").AsFloat();
}

Layout Dravel(const char* Etiqueta, const Formulario& F)
{
    Layout l;
    l.consulta = {Etiqueta, false, false, true};
    l.consulta.observacoes_corpo = true;
    l.consulta.etiqueta_inicio = false;
    l.pagina = {66, F.colunas, Seis, S20cpp};
    l.dialogo = true;
    l.setup = false;
    // F is captured by reference and must live as long as the Layout; the forms passed in are
    // namespace constants.
    l.imprime = [&F](Devolucao& D) { Formularios(D, F).Imprime(); };
    return l;
}

}

void ImprimeNotaDevolucaoDravel(Componente* Dono, TRDprint* Impressora)
{
    // Company 6 is handed over to its own form. This relies on Abort not returning: otherwise
    // control would reach Executa and print a second form.
    if (EmpresaDevolucaoAtual(Dono, kEtiquetaDravel) == kEmpresaQuimica) {
        ImprimeNotaDevolucaoDravelQuimica(Dono, Impressora);
        platform::db::Abort();
    }
    Executa(Dono, *Impressora, Dravel(kEtiquetaDravel, kDravel));
}

void ImprimeNotaDevolucaoDravelQuimica(Componente* Dono, TRDprint* Impressora)
{
    Layout l = Dravel("", kDravelQuimica);
    l.consulta.ipi_decreto = true;
    Executa(Dono, *Impressora, l);
}

void ImprimeNotaDevolucaoDravelkt(Componente* Dono, TRDprint* Impressora)
{
    Layout l = Dravel("", kDravelkt);
    l.reimprime_numero_gravado = true;
    // Gives no number when FormularioControlado holds, nor when the company has no series-6
    // invoice to count from.
    l.numero_formulario = [](Devolucao& D) {
        return U_ImpressaoNotaAvulsa::FormularioControlado() ? std::nullopt : NumeroSerie6(D);
    };
    Executa(Dono, *Impressora, l);
}

}

// The chemical plant's form has no export here; ImprimeNotaDevolucaoDravel leads to it when the
// company is 6.
EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_dravel, U_NotaDevolucaoDravel::ImprimeNotaDevolucaoDravel)
EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_dravelkt, U_NotaDevolucaoDravel::ImprimeNotaDevolucaoDravelkt)
