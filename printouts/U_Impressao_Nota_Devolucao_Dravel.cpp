/*
 * Prints Dravel's return form, or hands the job to the Quimica form when the current company is
 * that one. LayoutDravel makes a layout from a table of positions, and its callback builds a
 * Formularios for a return, whose Imprime prints the header, items, totals, carrier and foot. The
 * rows are counted before the first is printed, because each form left for the next already states
 * how many there are. The form counters live in that object, so they start from 0 for every
 * return.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Dravel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_Impressao_Nota_Devolucao_Dravel_Quimica.h"

namespace U_Impressao_Nota_Devolucao_Dravel {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// Counted in rows of the item query, not in printed lines: an observation row is one however many
// lines it takes.
constexpr int kLinhasFolha = 13;
constexpr const char* kEtiquetaDravel = "/*PRG#6214*/";
// The volumes' brand: the firm's name.
constexpr const char* kMarca = "DRAVEL";

// The asterisks repeat the lines of the blocks they void, 39 and 41 for the totals and 44, 46 and
// 48 for the carrier, so moving a block means changing both places.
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

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

std::string DoisDigitos(int N) { return FormatFloat("00", N); }

// Keeps references to the return and the form table, so both must outlive it.
class Formularios {
public:
    Formularios(Devolucao& D, const Formulario& F) : D_(D), F_(F) {}

    void Imprime()
    {
        TRDprint& P = D_.P;
        Cabecalho(D_, F_.cabecalho);
        const auto itens = AbreItens(D_);
        int linhas = 0;
        for (; !itens->Eof(); itens->Next()) ++linhas;
        itens->First();
        // Rounds up: 13 rows give 1 form and 14 give 2. The query was run to its end to count
        // them, hence the First before this.
        folhas_ = (linhas + kLinhasFolha - 1) / kLinhasFolha;
        int linha = F_.inicio, na_folha = 0, com_transporte = 0;
        bool transporta = false;
        std::int64_t soma = 0;  // cents
        for (; !itens->Eof(); itens->Next()) {
            ++linha;
            // Printed once the new form has a row to show; the increment moves that row to the
            // line below.
            if (transporta && soma > 0) {
                P.Imp(linha++, 10, kDeTransporte + FormatFloat("###,##0.00", platform::text::FromCents(soma)));
                com_transporte = 1;
                transporta = false;
            }
            ++na_folha;
            // A row may take several lines, so the next one continues from the line Linha gives
            // back.
            linha = Linha(*itens, linha);
            soma += platform::text::ToCents(itens->FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
            // With an amount carried, breaks fall after rows 14, 27, 40 and so on: the first form
            // takes 14 rows and the later ones 13, as the carried amount uses a line. That agrees
            // with `folhas_`: 27 rows give (27 + 12) / 13 = 3, and the third form then holds only
            // the closing blocks.
            if (na_folha > kLinhasFolha - com_transporte && linhas > kLinhasFolha) {
                transporta = true;
                P.Imp(++linha, 28, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma)));
                Continuacao();
                P.Novapagina();
                Cabecalho(D_, F_.cabecalho);
                // Like `inicio`, this is the line above the first one printed, since the loop adds
                // one before printing.
                linha = F_.reinicio;
                na_folha = 0;
            }
        }
        U_ImpressaoNotaAvulsa::Nota n = D_.ComoNota();
        U_ImpressaoNotaAvulsa::Totais(n, F_.totais, true, U_ImpressaoNotaAvulsa::Frete::Sempre);
        U_ImpressaoNotaAvulsa::Transporte(n, F_.transporte);
        P.Imp(F_.marca.linha, F_.marca.coluna, kMarca);
        // The last form is not counted by Continuacao, so it shows the total twice, as in "Folha
        // 02 / 02"; a return on a single form shows nothing.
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
        // A row without a product code is an observation or, when that is null too, a description
        // with its discount, printed only above 0. Both still count as a row of the form.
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
        // A column of 0 is not on the form; the IPI pair below follows the same rule.
        if (c.peso)
            P.Imp(L, c.peso, Direita("#,###,###.000", valor("PESO"), 12));
        P.Imp(L, c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
        P.Imp(L, c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
        P.Imp(L, c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 7));
        P.Imp(L, c.unitario, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 10));
        P.Imp(L, c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 10));
        P.Imp(L, c.aliquota, FormatFloat(c.mascara_aliquota, valor("ALIQUOTA_ICMS")));
        if (c.aliquota_ipi) {
            P.Imp(L, c.aliquota_ipi, FormatFloat("#0", valor("ALIQUOTA_IPI")));
            P.Imp(L, c.valor_ipi, FormatFloat("###,###,##0.00", valor("VALOR_IPI")));
        }
        return L;
    }

    void Continuacao()
    {
        TRDprint& P = D_.P;
        const Asteriscos& a = F_.asteriscos;
        // Counts the forms left so far, so it must go up before the "Folha" text: the first of two
        // prints "Folha 01 / 02 - Continua...".
        ++folha_;
        P.Imp(a.autorizacao, 12, kAutorizacao);
        // These columns are written out here and match the totals columns in kDravel, so the two
        // have to be changed together.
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

}

Layout LayoutDravel(const char* Etiqueta, const Formulario& F)
{
    Layout l;
    l.consulta = {Etiqueta, false, false, true};
    l.consulta.observacoes_corpo = true;
    l.consulta.etiqueta_inicio = false;
    l.pagina = {66, F.colunas, Seis, S20cpp};
    l.dialogo = true;
    l.setup = false;
    l.marcacao = Layout::Marcacao::NotaEntrada;
    // `F` is captured by reference: the table passed in must live until the layout has been used.
    l.imprime = [&F](Devolucao& D) { Formularios(D, F).Imprime(); };
    return l;
}

void ImprimeNotaDevolucaoDravel(Componente* Dono, TRDprint* Impressora)
{
    // The Quimica form does its own printing. Abort then ends the call; without it control would
    // reach Executa below and print the returns on Dravel's form as well.
    if (EmpresaDevolucaoAtual(Dono, kEtiquetaDravel) == U_Impressao_Nota_Devolucao_Dravel_Quimica::kEmpresaQuimica) {
        U_Impressao_Nota_Devolucao_Dravel_Quimica::ImprimeNotaDevolucaoDravelQuimica(Dono, Impressora);
        platform::db::Abort();
    }
    Executa(Dono, *Impressora, LayoutDravel(kEtiquetaDravel, kDravel));
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_dravel, U_Impressao_Nota_Devolucao_Dravel::ImprimeNotaDevolucaoDravel)
