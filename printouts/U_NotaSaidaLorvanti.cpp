/*
 * Prints the notes of two plants' forms, one page each, with a single set of routines driven by a
 * Grade of lines, columns, styles and switches. Each public function picks a grid, a printer
 * component and a run variant, and Imprime gives the shared frame a set-up callback and one that
 * prints a note. A note goes through header, items, totals, carrier and foot in that order, all
 * reading the same Nota and its queries. The order matters: the items can refuse the note, and the
 * totals step opens parameters that the seal must read beforehand.
 */
#include "printouts/U_NotaSaidaLorvanti.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaSaida.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <algorithm>

namespace U_NotaSaidaLorvanti {

using namespace platform::print;
using platform::text::FormatFloat;
using KitImpressao::RetRec;
using U_ImpressaoNotaSaida::Nota;

namespace {

constexpr const char* kDinheiro = "###,###,##0.00";

// Where the two plants' forms put what: the Norte form sits one line higher, its items start
// lower and it prints plain where Lorvanti prints `normal`.
struct Grade {
    // The first style serves header, totals and carrier, the second the item rows, the third the
    // foot.
    StyleSet estilo, estilo_itens, estilo_rodape;
    int linha_numero, linha_natureza;
    // When set, the operation's code is put in front of its description, which is then cut at 25
    // characters instead of 28.
    bool natureza_com_codigo;
    int linha_cliente, coluna_emissao, linha_endereco, coluna_bairro, coluna_saida;
    int linha_cidade, coluna_fone, coluna_uf, linha_selo;
    int linha_item;
    const char* mascara_codigo;
    int coluna_cst, coluna_unidade, tamanho_unidade, coluna_quantidade, coluna_peso;
    // linha_corpo is a base that LinhaCorpo shifts by the number of items; linha_totais is the
    // upper of two rows two lines apart.
    int linha_corpo, linha_observacoes, linha_totais;
    int linha_transporte, coluna_tipo_frete;
    bool cnpj_transportadora_mascarado;
    // A city size of 0 means that the name is not cut.
    int coluna_uf_transportadora, tamanho_cidade_transportadora;
    int linha_volumes, linha_fiscal, linha_origem, linha_recibo;
    // Set for the Norte form alone. Besides the due dates it also selects the company 1 text in
    // OrigemCarne.
    bool vencimentos;
};

// The values are matched to Grade's fields by position, so a field added or moved there must be
// added or moved in both grids.
const Grade kLorvanti{normal, comp12, comp12, 3, 8, true, 11, 85, 13, 53, 85, 15, 38, 57, 16, 19, "####",
                          51, 55, 2, 57, 65, 35, 39, 41, 46, 56, true, 71, 18, 50, 53, 57, 62, false};
const Grade kLorvantiNorte{{}, {}, {}, 2, 7, false, 10, 86, 12, 52, 86, 14, 37, 56, 15, 23, "#####",
                           50, 54, 3, 56, 64, 34, 38, 40, 45, 55, false, 70, 0, 49, 52, 56, 61, true};

std::string Dinheiro(const Nota& N, const char* Campo) { return FormatFloat(kDinheiro, N.Numero(Campo)); }

// The line of the body observation after `Itens` items printed from `PrimeiraItem`.
int LinhaCorpo(const Grade& G, int Itens)
{
    // On Lorvanti, whose items start on 19 and whose body base is 35, nine items put the body on
    // 35, ten on 29, right under the last item on 28, eleven or twelve on 36, and more on 37.
    if (Itens < 10) return G.linha_corpo;
    if (Itens == 10) return G.linha_item + Itens;
    return Itens <= 12 ? G.linha_corpo + 1 : G.linha_corpo + 2;
}

// The form has one page and the layout no item limit: items that reach the body observation, or
// a body that reaches the note's observation (without one, the totals), would print under them.
// Such a note is refused before its items print.
void RecusaCorpoLongo(const Nota& N, const Grade& G, int Itens)
{
    const int fimItens = G.linha_item + Itens - 1;
    const int corpo = LinhaCorpo(G, Itens);
    const int linhasCorpo = static_cast<int>(N.LinhasCorpo().size());
    // Without body lines the second value is 0, so the items alone decide.
    const int fim = std::max(fimItens, linhasCorpo ? corpo + linhasCorpo - 1 : 0);
    const int limite = N.Q().FieldByName("OBSERVACOES").IsNull() ? G.linha_totais : G.linha_observacoes;
    // On Lorvanti 12 items put the body on 36. Three body lines end on 38 and pass; a fourth
    // reaches 39, which is refused when the note has an observation there and accepted when it has
    // none, as the limit is then 41.
    if ((linhasCorpo && fimItens >= corpo) || fim >= limite)
        U_NotaSaidaBlocos::RecusaItensDemais();
}

// The plant where the meat was slaughtered: its company, and the sentence's first text.
struct Origem {
    int empresa;
    const char* texto;
};

// Gives a pointer to a static entry, which the caller must not free, or null when the note carries
// no origin sentence. Company 1 qualifies only in categories below 210, company 2 in all of them.
const Origem* OrigemCarne(const Nota& N, const Grade& G)
{
    static const Origem lorvanti{1, "GADO ABATIDO NO FRIGOIFICO LORVANTI LTDA "};
    static const Origem lorvanti_norte{1, "GADO ABATIDO NO FRIGORIFICO LORVANTI LTDA "};
    static const Origem talbrisa{2, "GADO ABATIDO NO FRIGORIFICO TALBRISA LTDA "};
    const double empresa = N.Numero("CODIGO_EMPRESA");
    // Each form has its own wording for company 1, and the two strings are not identical;
    // vencimentos tells the forms apart.
    if (empresa == 1 && N.Numero("CATEGORIA_PEDIDO_NOTA") < 210) return G.vencimentos ? &lorvanti_norte : &lorvanti;
    if (empresa == 2) return &talbrisa;
    return nullptr;
}

// That plant's town, state and tax number.
std::string LinhaPlanta(int Empresa)
{
    platform::db::Query q("Q_Planta", "Data_Base");
    q.SQL().Add("SELECT CIDADE, UF, CGC FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
    q.ParamByName("empresa").SetAsInteger(Empresa);
    q.Open();
    return q.FieldByName("CIDADE").AsString() + " - " + q.FieldByName("UF").AsString() + " - CNPJ " +
           q.FieldByName("CGC").AsString();
}

// "Venc. " and the due dates of the note's titles, when the order is charged by kind "CO".
std::string LinhaVencimentos(Nota& N)
{
    // Asks only whether such an order exists; no column of it is used.
    platform::db::Query cobranca("Q_Cobranca", "Data_Base");
    for (const char* linha : {"Select 1 ", "  from talvo_ven.pedido p,", "       talvo_fin.especie_cobranca e",
                              " where p.sequencial_pedido = :sequencial_pedido ",
                              "   and p.id_especie_cobranca = e.id_especie_cobranca", "   and e.tipo = 'CO' "})
        cobranca.SQL().Add(linha);
    cobranca.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    cobranca.Open();
    // The empty string tells Rodape to print no due dates line at all.
    if (cobranca.Eof()) return {};
    platform::db::Query& fatura = N.I.Q_Fatura;
    // Q_Fatura belongs to the shared run, so it is closed before it takes this note's key and
    // opens again.
    fatura.Close();
    fatura.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    fatura.Open();
    std::string linha = "Venc. ";
    // Two blanks follow each date, the last one included. An order of this kind without titles
    // gives the bare "Venc. ".
    for (fatura.First(); !fatura.Eof(); fatura.Next()) linha += platform::text::DateToStr(fatura.FieldByName("data_vencimento").AsDateTime()) + "  ";
    return linha;
}

void Cabecalho(Nota& N, const Grade& G)
{
    TRDprint& P = N.P;
    const StyleSet e = G.estilo;
    P.ImpF(G.linha_numero, 60, "XX", e);
    P.Imp(G.linha_numero, 86, N.NumeroFormulario());
    const std::string descricao = N.Texto("DESCRICAO_NATUREZA_OPERACAO");
    // A code of 5 characters, the dash and 25 of description make 31 characters from column 2,
    // which passes column 30 and pushes the separate code to the right. The plain 28 characters of
    // Norte end at column 29 in the page's own pitch, so its code stays on 30.
    const std::string natureza = G.natureza_com_codigo
                                     ? N.Texto("CODIGO_NATUREZA_OPERACAO") + "-" + KitImpressao::Copy(descricao, 1, 25)
                                     : KitImpressao::Copy(descricao, 1, 28);
    P.ImpF(G.linha_natureza, 2, natureza, e);
    // The code goes past a description that reaches its column on paper.
    P.ImpF(G.linha_natureza, std::max(30, platform::print::ColumnAfter(2, natureza, e, P.FonteTamanhoPadrao)),
           N.Texto("CODIGO_NATUREZA_OPERACAO"), e);
    P.ImpF(G.linha_cliente, 2, N.Texto("NOME_ENTIDADE_CLIENTE"), e);
    P.ImpF(G.linha_cliente, 62, N.CnpjCliente(), e);
    P.ImpF(G.linha_cliente, G.coluna_emissao, N.Texto("DATA_EMISSAO"), e);
    P.ImpF(G.linha_endereco, 2, N.Texto("ENDERECO_CLIENTE"), e);
    P.ImpF(G.linha_endereco, G.coluna_bairro, N.Texto("BAIRRO_CLIENTE"), e);
    P.ImpF(G.linha_endereco, 73, N.Texto("CEP_CLIENTE"), e);
    P.ImpF(G.linha_endereco, G.coluna_saida, N.Texto("DATA_SAIDA"), e);
    P.Imp(14, 86, Nota::HoraSaida());
    P.ImpF(G.linha_cidade, 2, N.Texto("CIDADE_CLIENTE"), e);
    P.ImpF(G.linha_cidade, G.coluna_fone, N.Texto("FONE_CLIENTE"), e);
    P.ImpF(G.linha_cidade, G.coluna_uf, N.Texto("UF_CLIENTE"), e);
    P.ImpF(G.linha_cidade, 62, N.InscricaoEstadual(), e);
}

void Itens(Nota& N, const Grade& G)
{
    TRDprint& P = N.P;
    const StyleSet e = G.estilo_itens;
    platform::db::Query& I = N.I.Q_Item_Nota;
    // The count is needed before the first row prints, both for the refusal and for placing the
    // body text.
    const int total = N.AbreItens();
    RecusaCorpoLongo(N, G, total);
    // One line an item without a page break; RecusaCorpoLongo has already made sure that the rows
    // fit.
    for (int linha = G.linha_item; !I.Eof(); I.Next(), ++linha) {
        const auto campo = [&](const char* nome) { return I.FieldByName(nome).AsFloat(); };
        P.ImpF(linha, 1, RetRec(FormatFloat(G.mascara_codigo, campo("CODIGO_PRODUTO")), 5), e);
        P.ImpF(linha, 7, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40), e);
        P.ImpF(linha, G.coluna_cst, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString(), e);
        P.ImpF(linha, G.coluna_unidade,
               KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, G.tamanho_unidade), e);
        P.ImpF(linha, G.coluna_quantidade, RetRec(FormatFloat("00#.###", campo("QUANTIDADE")), 7), e);
        // The widths leave a blank between neighbours: on Lorvanti the weight takes 65 to 70, the
        // unit price 72 to 79, the total 83 to 92, and the rate starts at 94.
        P.ImpF(linha, G.coluna_peso, RetRec(FormatFloat("#####.00", campo("PESO_LIQUIDO")), 6), e);
        P.ImpF(linha, 72, RetRec(FormatFloat("###,##0.00", campo("VALOR_UNITARIO")), 8), e);
        P.ImpF(linha, 83, RetRec(FormatFloat(kDinheiro, campo("TOTAL_ITEM")), 10), e);
        P.ImpF(linha, 94, FormatFloat("#0", campo("ALIQUOTA_ICMS")), e);
    }
    // The loop leaves the query past its end; this puts it back on the last item before the body
    // lines are fetched.
    I.Last();
    // Uses the same count as the check above, so the body starts on exactly the line that was
    // tested.
    KitImpressao::ImprimeLinhas(P, LinhaCorpo(G, total), 11, N.LinhasCorpo(), {});
}

void Totais(Nota& N, const Grade& G)
{
    TRDprint& P = N.P;
    const StyleSet e = G.estilo;
    if (!N.Q().FieldByName("OBSERVACOES").IsNull()) P.Imp(G.linha_observacoes, 40, N.Texto("OBSERVACOES"));
    // The seal reads the parameters as the previous note's totals step left them.
    const std::string selo = N.LinhaSelo();
    if (!selo.empty()) P.ImpF(G.linha_selo, 10, selo, e);
    // Must stay below the seal and above the boxes that follow.
    N.AbreTotais();
    const int l1 = G.linha_totais;
    const int l2 = G.linha_totais + 2;
    P.ImpF(l1, 8, Dinheiro(N, "BASE_ICMS"), e);
    P.ImpF(l1, 24, Dinheiro(N, "IMPOSTO_ICMS"), e);
    // These boxes, and the one at column 24 of the second row, print a fixed zero; no field is
    // read for them.
    P.ImpF(l1, 50, "0,00", e);
    P.ImpF(l1, 70, "0,00", e);
    P.ImpF(l1, 82, Dinheiro(N, "TOTAL_PRODUTOS"), e);
    P.ImpF(l2, 8, N.CaixaFrete(), e);
    P.ImpF(l2, 24, "0,00", e);
    P.ImpF(l2, 50, Dinheiro(N, "DESPESAS_ACESSORIAS"), e);
    P.ImpF(l2, 70, Dinheiro(N, "VALOR_TOTAL_IPI"), e);
    P.ImpF(l2, 82, Dinheiro(N, "VALOR_TOTAL"), e);
}

void Transporte(Nota& N, const Grade& G)
{
    TRDprint& P = N.P;
    const StyleSet e = G.estilo;
    const int l1 = G.linha_transporte;
    // The second carrier row is two lines down on both grids: 48 on Lorvanti, 47 on Norte.
    const int l2 = G.linha_transporte + 2;
    const std::string cidade = N.Texto("CIDADE_TRANSPORTADORA");
    P.ImpF(l1, 2, N.Texto("RAZAO_SOCIAL_TRANSPORTADORA"), e);
    P.ImpF(l1, G.coluna_tipo_frete, N.Texto("TIPO_FRETE"), e);
    P.ImpF(l1, 59, N.Texto("PLACA_VEICULO"), e);
    // Lorvanti prints the number through CnpjTransportadora, Norte prints the field as it is
    // stored.
    P.ImpF(l1, 75, G.cnpj_transportadora_mascarado ? N.CnpjTransportadora() : N.Texto("CGC_TRANSPORTADORA"), e);
    P.ImpF(l2, 2, N.Texto("ENDERECO_TRANSPORTADORA"), e);
    // Lorvanti's cut at 18 characters keeps a long city short of the state at column 71.
    P.ImpF(l2, 48, G.tamanho_cidade_transportadora ? KitImpressao::Copy(cidade, 1, G.tamanho_cidade_transportadora) : cidade,
           e);
    P.ImpF(l2, G.coluna_uf_transportadora, N.Texto("UF_TRANSPORTADORA"), e);
    P.ImpF(l2, 75, N.Texto("INSCRICAO_ESTADUAL_TRANSP"), e);
    P.ImpF(G.linha_volumes, 10, N.Texto("QUANTIDADE_VOLUMES"), e);
    P.ImpF(G.linha_volumes, 20, N.EspecieVolumes(), e);
    P.ImpF(G.linha_volumes, 67, FormatFloat("###.000", N.Numero("PESO_BRUTO")), e);
    // The net weight is not a field of the note: it comes from Q_PesoNota, which is read here
    // without being opened, so it must already stand on this note's row.
    P.ImpF(G.linha_volumes, 84, FormatFloat("###.000", N.I.Q_PesoNota.FieldByName("peso_liquido").AsFloat()), e);
}

void Rodape(Nota& N, const Grade& G)
{
    TRDprint& P = N.P;
    const StyleSet e = G.estilo_rodape;
    // The last argument, 56 on Lorvanti and 55 on Norte, is the line just above the origin
    // sentence.
    KitImpressao::ImprimeLinhas(P, G.linha_fiscal, 2, N.LinhasObservacao(), comp17, G.linha_fiscal + 3);
    const Origem* origem = OrigemCarne(N, G);
    // The sentence takes two lines, the text and below it the plant's town, state and tax number.
    if (origem) {
        P.ImpF(G.linha_origem, 1, origem->texto, e);
        P.ImpF(G.linha_origem + 1, 1, LinhaPlanta(origem->empresa), e);
    }
    if (G.vencimentos) {
        const std::string vencimentos = LinhaVencimentos(N);
        if (!vencimentos.empty()) P.ImpF(origem ? 55 : 57, 1, vencimentos, comp17);
    }
    P.ImpF(G.linha_recibo, 54, "RG:", e);
    P.ImpF(G.linha_recibo, 86, N.NumeroFormulario(), e);
    P.ImpF(G.linha_recibo + 2, 20, N.Texto("NOME_CLIENTE"), e);
    P.ImpF(G.linha_recibo + 2, 75, "R$ " + Dinheiro(N, "VALOR_TOTAL"), e);
}

void Imprime(void* VariavelFormulario, const Grade& G, platform::print::TRDprint TNotaFaturadaImpressao::*Componente,
             const U_ImpressaoNotaSaida::Variante& V, int Colunas)
{
    // The grid is captured by reference, which holds because both grids are constants that live as
    // long as the program. Componente chooses which of the form's printer components runs the job.
    U_ImpressaoNotaSaida::Executa(
        VariavelFormulario, Componente, V,
        [Colunas](TRDprint& P) {
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = Colunas;
            P.FonteTamanhoPadrao = S12cpp;
        },
        [&G](Nota& N) {
            Cabecalho(N, G);
            Itens(N, G);
            Totais(N, G);
            Transporte(N, G);
            Rodape(N, G);
        });
}

}

// Runs on RDprint4 after the dialog, with 96 columns, which at 12 characters an inch make 8
// inches.
void ImprimeNotaSaidaLorvanti(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Dialogo;
    v.seis_digitos = true;
    Imprime(VariavelFormulario, kLorvanti, &TNotaFaturadaImpressao::RDprint4, v, 96);
}

// Unlike Lorvanti it demands the printer set-up, leaves seis_digitos at its default and runs on
// RDprint with 166 columns.
void ImprimeNotaSaidaLorvantiNorte(void* VariavelFormulario)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::SetupExigido;
    Imprime(VariavelFormulario, kLorvantiNorte, &TNotaFaturadaImpressao::RDprint, v, 166);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_lorvanti)
{
    U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvanti(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_lorvantinorte)
{
    U_NotaSaidaLorvanti::ImprimeNotaSaidaLorvantiNorte(VariavelFormulario);
}
