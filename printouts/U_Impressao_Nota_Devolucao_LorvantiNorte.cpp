/*
 * Prints a return at positions that come from a Formulario, so another form can reuse the code
 * through Imprime with its own table. Imprime turns the table into a Layout and hands it to
 * Executa; the layout's callback builds a Folha for the return it receives. Folha prints from the
 * header down to the foot, running its own queries for the products and for the entry invoice's
 * taxation.
 */
#include "printouts/U_Impressao_Nota_Devolucao_LorvantiNorte.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_Impressao_Nota_Devolucao_LorvantiNorte {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// The header's second position stays empty because Folha prints the form number itself, at {2,
// 145} and again at the foot.
const Formulario kLorvantiNorte{
    {66, 166, Seis, S20cpp},
    false,
    {{2, 101}, {}, {7, 2}, {comp17}, {7, 51}, {10, 2}, {10, 110}, {10, 145}, {12, 2}, {12, 90}, {12, 123}, {12, 145},
     {14, 2}, {14, 64}, {14, 94}, {14, 110}, {}},
    {2, 145},
    22,
    {2, 11, 97, 0, 86, 91, 105, 117, 138, 157},
    "#0.0",
    {36, 11},
    {40, {12, 44, 80, 110, 138}, 42, {12, 44, 80, 110, 138}},
    {{45, 4}, {45, 94}, {45, 103}, {comp12}, {45, 128}, {47, 4}, {47, 82}, {47, 120}, {47, 128}, {49, 15}, {49, 34},
     {49, 116}, {49, 142}, "###.000", 0},
    {52, 4},
    {4, 13, 26, 51, 68},
    {61, 142}};

std::string Direita(const char* Mascara, double Valor, int Largura)
{
    return AlinhaTextoDireita(FormatFloat(Mascara, Valor), Largura);
}

// Holds references only, so it must not outlive the return or the form table; Imprime uses it as a
// temporary within one call.
class Folha {
public:
    Folha(Devolucao& D, const Formulario& F) : D_(D), F_(F) {}

    void Imprime()
    {
        TRDprint& P = D_.P;
        // Formatted once and printed twice, so the number at the head and the one at the foot
        // agree.
        const std::string numero = FormatFloat("0", D_.numero);
        Cabecalho(D_, F_.cabecalho);
        P.ImpF(F_.numero.linha, F_.numero.coluna, numero, {expandido});
        Itens();
        Observacao();
        U_ImpressaoNotaAvulsa::Nota n = D_.ComoNota();
        U_ImpressaoNotaAvulsa::Totais(n, F_.totais, !F_.substituicao, U_ImpressaoNotaAvulsa::Frete::Sempre);
        U_ImpressaoNotaAvulsa::Transporte(n, F_.transporte);
        Tributos();
        P.ImpF(F_.numero_rodape.linha, F_.numero_rodape.coluna, numero, {expandido});
    }

private:
    // One line a product, however many there are.
    void Itens()
    {
        Query itens("Q_ItensDevolucao", "Data_Base");
        itens.SQL().SetText(SqlItensProdutos());
        itens.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D_.Id());
        itens.Open();
        const ColunasItem& c = F_.item;
        int linha = F_.linha_itens;
        for (; !itens.Eof(); itens.Next(), ++linha) {
            const auto texto = [&](const char* Campo) { return itens.FieldByName(Campo).AsString(); };
            const auto valor = [&](const char* Campo) { return itens.FieldByName(Campo).AsFloat(); };
            TRDprint& P = D_.P;
            // Only the code is optional: the other columns are printed without a test for 0, so a
            // form must give each of them a position.
            if (c.codigo)
                P.Imp(linha, c.codigo, Direita("#######", valor("CODIGO_PRODUTO"), 7));
            P.Imp(linha, c.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 53));
            P.Imp(linha, c.peso, Direita("#,###,###.000", valor("PESO"), 12));
            P.Imp(linha, c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
            P.Imp(linha, c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
            P.Imp(linha, c.quantidade, Direita("00#.###", valor("QUANTIDADE"), 7));
            P.Imp(linha, c.unitario, Direita("###,###,##0.00", valor("VALOR_UNITARIO"), 10));
            P.Imp(linha, c.total, Direita("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO"), 10));
            P.Imp(linha, c.aliquota, FormatFloat(F_.mascara_aliquota, valor("ALIQUOTA_ICMS")));
        }
    }

    void Observacao()
    {
        const std::string t = U_TALVO::JuntaLinhas(D_.Texto("OBSERVACAO"));
        const Pos& o = F_.observacao;
        // The length is counted in characters, not bytes, so an accented letter counts once. A
        // text of 130 characters already takes the two-line branch, though its first 150
        // characters hold all of it.
        if (platform::text::Utf8Length(t) <= 120) {
            D_.P.Imp(o.linha, o.coluna, t);
            return;
        }
        D_.P.Imp(o.linha, o.coluna, KitImpressao::Copy(t, 1, 150));
        D_.P.Imp(o.linha + 1, o.coluna, KitImpressao::Copy(t, 151, 300));
    }

    // The entry invoice's ICMS taxation lines under their heading.
    void Tributos()
    {
        TRDprint& P = D_.P;
        int linha = F_.tributos.linha;
        P.Imp(linha, F_.tributos.coluna, kCabecalhoTributos);
        Query q("Q_TributacaoEntrada", "Data_Base");
        // DISTINCT works on the observation already cut to 20 characters, so lines that differ
        // only beyond that point print once.
        q.SQL().AddStrings({"SELECT DISTINCT CODIGO_NATUREZA_OPERACAO, ", "       BASE_CALCULO, ", "       ALIQUOTA,   ",
                            "       IMPOSTO_CREDITADO, ", "       SUBSTR(OBSERVACOES,1,20) OBSERVACAO ",
                            "  FROM TALVO_MAT.TRIBUTACAO_ENTRADA ",
                            " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ", "   AND CODIGO_TIPO_IMPOSTO = 1 ",
                            "   AND CODIGO_TIPO_TRIBUTACAO = 3           "});
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(D_.Numero("SEQUENCIAL_NOTA_ENTRADA"));
        const std::array<int, 5>& c = F_.colunas_tributos;
        for (q.Open(); !q.Eof(); q.Next()) {
            // Advances before printing, because the heading occupies the first line: heading on
            // 52, first taxation line on 53.
            ++linha;
            const auto valor = [&](const char* Campo) { return q.FieldByName(Campo).AsFloat(); };
            // The widths must fit the gaps between the columns: 7 from column 4 ends at 10, before
            // 13; 12 from column 13 ends at 24, before 26.
            P.Imp(linha, c[0], U_TALVO::AlinhaDireita(q.FieldByName("CODIGO_NATUREZA_OPERACAO").AsString(), 7));
            P.Imp(linha, c[1], U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", valor("BASE_CALCULO")), 12));
            P.Imp(linha, c[2], U_TALVO::AlinhaEsquerda(q.FieldByName("OBSERVACAO").AsString(), 22));
            P.Imp(linha, c[3], U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", valor("IMPOSTO_CREDITADO")), 12));
            P.Imp(linha, c[4], FormatFloat("##0.00", valor("ALIQUOTA")));
        }
    }

    Devolucao& D_;
    const Formulario& F_;
};

}

void Imprime(Componente* Dono, TRDprint* Impressora, const Formulario& F)
{
    Layout l;
    l.consulta = {"", F.substituicao, false, true};
    l.consulta.tabelas_entrada = true;
    l.pagina = F.pagina;
    l.dialogo = true;
    l.setup = false;
    l.numeracao = Layout::Numeracao::SequenciaSemControle;
    l.reimprime_numero_gravado = true;
    l.numera_pela_entrada = true;
    l.marcacao = F.marcacao;
    // Captures the form by reference, which holds because Executa is called before this function
    // returns and the caller's table outlives the call.
    l.imprime = [&F](Devolucao& D) { Folha(D, F).Imprime(); };
    Executa(Dono, *Impressora, l);
}

void ImprimeNotaDevolucaoLorvantiNorte(Componente* Dono, TRDprint* Impressora)
{
    Imprime(Dono, Impressora, kLorvantiNorte);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_lorvantinorte,
                          U_Impressao_Nota_Devolucao_LorvantiNorte::ImprimeNotaDevolucaoLorvantiNorte)
