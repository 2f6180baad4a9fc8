/*
 * Prints two pre-printed invoice forms, Valquerense and Quessa, which share the job set-up, the
 * freight figures and the transport service block. For either form, a table of positions and text
 * functions gives the heading, then come item rows, observations, totals, carrier data and a
 * fiscal block. The item query is opened first because its row count decides where the texts below
 * it start. AbreTotais must run before LeFrete, whose figures choose between a transport service
 * block and an ICMS summary. On Quessa the current line is handed on from block to block down to
 * the closing texts, while Valquerense's lower part sits on fixed lines.
 */
#include "printouts/U_NotaSaidaValquerense.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/os/Settings.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"

#include <algorithm>

namespace U_NotaSaidaValquerense {

using namespace platform::print;
using platform::db::Query;
using platform::text::FormatFloat;
using U_ImpressaoNotaSaida::Nota;
using U_NotaSaidaBlocos::TextoNota;

namespace {

std::string Dinheiro(double Valor) { return FormatFloat("###,###,##0.00", Valor); }
// Right-aligned to 12 places, so amounts printed one under another line up at their last digit.
std::string Valor12(double Valor) { return U_TALVO::AlinhaDireita(FormatFloat("#,###,##0.00", Valor), 12); }
std::string Peso3(double Valor) { return FormatFloat("###.000", Valor); }
// What the fiscal block reads: the base percentage, the freight printing flag, the freight
// and its ICMS rate.
struct Frete {
    // LeFrete fills these by position, so their order here must match its return list.
    double base_percentual, imprime, valor, aliquota;
    // Serves the transport service block, which is printed for a positive percentage: a freight of
    // 200.00 at 60 percent gives 120.00.
    double Base() const { return platform::text::PercentOf(valor, base_percentual); }
    // Taken on the whole freight and used where the base percentage is 0: 200.00 at a rate of 12
    // gives 24.00.
    double Icms() const { return platform::text::PercentOf(valor, aliquota); }
};

// After the totals step: the rate is the one of the freight price Q_Frete found, 0 without one.
Frete LeFrete(const Nota& N)
{
    // The figures are copied out here, so the fiscal block does not depend on where the freight
    // query stands later.
    const Query& preco = N.I.Q_Frete;
    return {U_NotaSaidaBlocos::PercentualBase(N), N.F.Q_Parametros.FieldByName("imprime_frete_nota").AsFloat(),
            N.Numero("FRETE"), preco.IsEmpty() ? 0 : preco.FieldByName("ALIQUOTA_ICMS").AsFloat()};
}

// The transport service's ICMS: title, value and, when asked, its base and the ICMS retained;
// gives the last line printed.
int ServicoTransporte(const Nota& N, const Frete& F, int Linha, int ColunaTitulo, int ColunaValores, bool ComBase)
{
    N.P.Imp(Linha, ColunaTitulo, kServicoTransporte);
    N.P.Imp(++Linha, ColunaValores, kValorPrestacao + Valor12(F.valor));
    if (ComBase) {
        N.P.Imp(++Linha, ColunaValores, kBaseCalculo + Valor12(F.Base()));
        // The retained ICMS is taken on the reduced base, not on the freight: 200.00 at 60 percent
        // and a rate of 12 gives 14.40.
        N.P.Imp(++Linha, ColunaValores, kIcmsRetido + Valor12(platform::text::PercentOf(F.Base(), F.aliquota)));
    }
    return Linha;
}

// Each joined text in slices of `Largura`, at most three, from `Linha`; gives the next line.
int Fatias(const Nota& N, int Linha, const std::string& Texto, int Largura)
{
    // The cut comes after joining: at a width of 150 no more than 450 characters of the joined
    // text are printed, the rest is dropped.
    return KitImpressao::ImprimeFatias(N.P, Linha, 9, KitImpressao::Copy(U_TALVO::JuntaLinhas(Texto), 1, 3 * Largura),
                                       Largura, {});
}

// Valquerense ---------------------------------------------------------------------------

const std::vector<TextoNota> kCabecalhoValquerense = {
    {2, 61, {}, [](const Nota&) { return std::string("XX"); }},
    {2, 88, {}, [](const Nota& N) { return N.NumeroFormulario(); }},
    {7, 2, {}, [](const Nota& N) { return KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 28); }},
    {7, 31, {}, [](const Nota& N) { return N.Texto("CODIGO_NATUREZA_OPERACAO"); }},
    {10, 2, {}, [](const Nota& N) { return N.Texto("NOME_ENTIDADE_CLIENTE"); }},
    {10, 62, {}, [](const Nota& N) { return N.CnpjCliente(); }},
    {10, 86, {}, [](const Nota& N) { return N.Texto("DATA_EMISSAO"); }},
    {12, 2, {}, [](const Nota& N) { return N.Texto("ENDERECO_CLIENTE"); }},
    {12, 53, {}, [](const Nota& N) { return N.Texto("BAIRRO_CLIENTE"); }},
    {12, 73, {}, [](const Nota& N) { return N.Texto("CEP_CLIENTE"); }},
    {12, 86, {}, [](const Nota& N) { return N.Texto("DATA_SAIDA"); }},
    {14, 2, {}, [](const Nota& N) { return N.Texto("CIDADE_CLIENTE"); }},
    {14, 37, {}, [](const Nota& N) { return N.Texto("FONE_CLIENTE"); }},
    {14, 57, {}, [](const Nota& N) { return N.Texto("UF_CLIENTE"); }},
    {14, 62, {}, [](const Nota& N) { return N.InscricaoEstadual(); }},
    {15, 10, {}, [](const Nota& N) { return N.LinhaSelo(); }},
};

// Numbers are padded in front to a fixed width so that their last digits line up from row to row.
// A column moved here has to leave room for the padded width of the one before it.
void ItemValquerense(TRDprint& P, int l, const Query& I)
{
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    P.Imp(l, 1, KitImpressao::RetRec(FormatFloat("#####", numero("CODIGO_PRODUTO")), 5));
    P.Imp(l, 7, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
    P.Imp(l, 51, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, 55, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    P.Imp(l, 57, KitImpressao::RetRec(FormatFloat("00#.###", numero("QUANTIDADE")), 7));
    P.Imp(l, 65, KitImpressao::RetRec(FormatFloat("#####.00", numero("PESO_LIQUIDO")), 6));
    P.Imp(l, 72, KitImpressao::RetRec(FormatFloat("###,##0.00", numero("VALOR_UNITARIO")), 8));
    P.Imp(l, 83, KitImpressao::RetRec(Dinheiro(numero("TOTAL_ITEM")), 10));
    P.Imp(l, 94, FormatFloat("#0", numero("ALIQUOTA_ICMS")));
}

// The first line of the additional data by the count of item rows.
int LinhaAdicionaisValquerense(int Itens)
{
    if (Itens < 10)
        return 34;
    if (Itens == 10)
        return 33;
    return Itens <= 12 ? 35 : 36;
}

// Joins the text, wraps it at the shared observation width from column 11 and returns the line for
// the next text. Unlike Fatias it sets no limit on the number of lines, so a long text pushes the
// following ones down.
int Quebradas(const Nota& N, int Linha, const std::string& Texto)
{
    return KitImpressao::ImprimeLinhas(
        N.P, Linha, 11, KitImpressao::QuebraTexto(U_TALVO::JuntaLinhas(Texto), KitImpressao::kLarguraObservacao), {});
}

// The base percentage picks the block: above 0 the transport service, if freight printing is on;
// below 0 nothing; exactly 0 the ICMS summary by operation.
void FiscalValquerense(Nota& N, const Frete& F)
{
    TRDprint& P = N.P;
    if (F.base_percentual != 0) {
        if (F.base_percentual > 0 && F.imprime == 1)
            ServicoTransporte(N, F, 52, 2, 5, true);
        return;
    }
    P.Imp(52, 2, "Nat Op Base Calc ICMS  Valor do ICMS Aliq");
    // Without freight printing the summary uses a narrower set of columns, with 0 for two of them,
    // and is given no freight.
    if (F.imprime != 1) {
        U_NotaSaidaBlocos::ResumoICMS(N, 52, {2, 10, 0, 25, 39, 0});
        return;
    }
    // Freight and rate go into the summary, and the line it returns plus one holds the freight's
    // own base and ICMS, clear of the last summary row.
    const int linha = U_NotaSaidaBlocos::ResumoICMS(N, 52, {2, 11, 24, 49, 66, 22}, F.valor, F.aliquota) + 1;
    P.Imp(linha, 2, "Base de Cálculo do Frete: ");
    P.Imp(linha, 31, Valor12(F.valor));
    P.Imp(linha, 57, "ICMS Frete: ");
    P.Imp(linha, 66, Valor12(F.Icms()));
}

void ImprimeValquerense(Nota& N)
{
    TRDprint& P = N.P;
    U_NotaSaidaBlocos::ImprimeTextos(N, kCabecalhoValquerense);
    Query& I = N.I.Q_Item_Nota;
    // METODO_J swaps in another item query text; other billing methods reuse the text the query
    // already holds.
    const int itens =
        N.AbreItens(N.calculo_faturamento == "METODO_J" ? N.I.sql_Item_Nota_MetodoC : I.SQL().Text());
    int linha = 23;
    for (I.First(); !I.Eof(); I.Next()) ItemValquerense(P, linha++, I);
    // Replaces the line the loop reached with one chosen by row count, where the additional data
    // begins.
    linha = LinhaAdicionaisValquerense(itens);
    // The note's own body text comes first; the fiscal observations continue on the line it
    // returns.
    if (!N.Q().FieldByName("OBSERVACOES_CORPO").IsNull())
        linha = Quebradas(N, linha, N.Texto("OBSERVACOES_CORPO"));
    Query& observacao = N.AbreObservacao();
    for (observacao.First(); !observacao.Eof(); observacao.Next())
        linha = Quebradas(N, linha, observacao.FieldByName("OBSERVACAO").AsString());
    N.AbreTotais();
    const Frete frete = LeFrete(N);
    if (!N.Q().FieldByName("OBSERVACOES").IsNull())
        P.Imp(38, 40, N.Texto("OBSERVACOES"));
    N.CaixasTotais(40, 42, {14, 30, 55, 70, 82});
    N.ImprimeCampos({{45, 2, "RAZAO_SOCIAL_TRANSPORTADORA"}, {45, 57, "TIPO_FRETE"}, {45, 59, "PLACA_VEICULO"},
                     {45, 75, "CGC_TRANSPORTADORA"}, {47, 2, "ENDERECO_TRANSPORTADORA"}, {47, 48, "CIDADE_TRANSPORTADORA"},
                     {47, 70, "UF_TRANSPORTADORA"}, {47, 75, "INSCRICAO_ESTADUAL_TRANSP"}, {49, 10, "QUANTIDADE_VOLUMES"}});
    // The printing loop ran to the end of the query, so the cursor is put back on the last row
    // before the volume data is read.
    I.Last();
    P.Imp(49, 20, N.EspecieVolumes());
    P.Imp(49, 67, Peso3(N.Numero("PESO_BRUTO")));
    // Net weight comes from the weight query, while the gross weight beside it comes from the
    // note.
    P.Imp(49, 84, Peso3(N.I.Q_PesoNota.FieldByName("peso_liquido").AsFloat()));
    P.Imp(51, 20, "Pedido No. - " + N.Texto("NUMERO_PEDIDO"));
    FiscalValquerense(N, frete);
    // The form number of the heading is repeated at the foot, with the customer and the total
    // below it.
    P.Imp(61, 86, N.NumeroFormulario());
    P.Imp(63, 20, N.Texto("NOME_CLIENTE"));
    P.Imp(63, 75, "R$ " + Dinheiro(N.Numero("VALOR_TOTAL")));
}

// Quessa --------------------------------------------------------------------------------

const std::vector<TextoNota> kCabecalhoQuessa = {
    {7, 148, expandido, [](const Nota& N) { return N.NumeroFormulario(); }},
    {14, 5, comp17, [](const Nota& N) { return KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40); }},
    {17, 5, {}, [](const Nota& N) { return N.Texto("NOME_CLIENTE"); }},
    {17, 115, {}, [](const Nota& N) { return N.CnpjCliente(); }},
    {17, 150, {}, [](const Nota& N) { return N.Texto("DATA_EMISSAO"); }},
    {19, 5, {}, [](const Nota& N) { return N.Texto("ENDERECO_CLIENTE"); }},
    {19, 85, {}, [](const Nota& N) { return N.Texto("BAIRRO_CLIENTE"); }},
    {19, 128, {}, [](const Nota& N) { return N.Texto("CEP_CLIENTE"); }},
    {19, 150, {}, [](const Nota& N) { return N.Texto("DATA_SAIDA"); }},
    {21, 5, {}, [](const Nota& N) { return N.Texto("CIDADE_CLIENTE"); }},
    {21, 70, {}, [](const Nota& N) { return N.Texto("FONE_CLIENTE"); }},
    {21, 98, {}, [](const Nota& N) { return N.Texto("UF_CLIENTE"); }},
    {21, 120, {},
     [](const Nota& N) { return N.Texto("TIPO_PESSOA") == "J" ? N.Texto("INSCRICAO_ESTADUAL_CLIENTE") : std::string("ISENTO"); }},
    {24, 9, {}, [](const Nota& N) { return N.LinhaSelo(); }},
    {26, 65, {}, [](const Nota&) { return std::string("NCM"); }},
};

// The columns of an item line without and with the IPI pair.
struct ColunasQuessa {
    int peso, situacao, unidade, quantidade, unitario, total, icms, ipi, valor_ipi;
};
// A zero IPI column doubles as the switch that makes ItemQuessa leave out the rate and value pair.
constexpr ColunasQuessa kSemIpi{77, 92, 97, 105, 121, 147, 159, 0, 0};
// Weight to ICMS rate are moved left to make room for the pair at columns 148 and 154.
constexpr ColunasQuessa kComIpi{70, 86, 92, 95, 103, 127, 142, 148, 154};

// The column set is passed in, so one routine prints both row layouts; code, description and NCM
// stay in place in either.
void ItemQuessa(TRDprint& P, int l, const Query& I, const ColunasQuessa& C)
{
    const auto numero = [&](const char* campo) { return I.FieldByName(campo).AsFloat(); };
    P.Imp(l, 5, KitImpressao::RetRec(FormatFloat("#######", numero("CODIGO_PRODUTO")), 7));
    P.Imp(l, 15, KitImpressao::Copy(I.FieldByName("DESCRICAO").AsString(), 1, 40));
    P.Imp(l, 60, KitImpressao::RetRec(I.FieldByName("CODIGO_NCM").AsString(), 8));
    P.Imp(l, C.peso, KitImpressao::RetRec(FormatFloat("#,###,###.000", numero("PESO_LIQUIDO")), 12));
    P.Imp(l, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(l, C.unidade, KitImpressao::Copy(I.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), 1, 3));
    P.Imp(l, C.quantidade, KitImpressao::RetRec(FormatFloat("00#.###", numero("QUANTIDADE")), 7));
    P.Imp(l, C.unitario, KitImpressao::RetRec(Dinheiro(numero("VALOR_UNITARIO")), 10));
    P.Imp(l, C.total, KitImpressao::RetRec(Dinheiro(numero("TOTAL_ITEM")), 10));
    P.Imp(l, C.icms, FormatFloat("##0.00", numero("ALIQUOTA_ICMS")));
    if (C.ipi) {
        P.Imp(l, C.ipi, FormatFloat("##0.00", numero("ALIQUOTA_IPI")));
        P.Imp(l, C.valor_ipi, U_TALVO::AlinhaDireita(FormatFloat("##0.00", numero("VALOR_IPI")), 8));
    }
}

// The promotional discount from its line by the item count; gives its last line.
int Desconto(const Nota& N, int Itens, double Taxa)
{
    const int d = Itens < 10 ? 35 : Itens == 10 ? 28 + Itens : Itens <= 12 ? 36 : 37;
    // Read from the item query's current row, so the caller must leave the cursor on a row first.
    const double produtos = N.I.Q_Item_Nota.FieldByName("TOTAL_PRODUTOS").AsFloat();
    TRDprint& P = N.P;
    P.Imp(d, 121, "SUBTOTAL.........: ");
    P.Imp(d, 147, KitImpressao::RetRec(Dinheiro(produtos), 10));
    P.Imp(d + 1, 121, "DESCONTO (" + FormatFloat("##0.00", Taxa) + "%) :");
    // The discount is worked out from the products total: 1,000.00 at 5 percent shows 50.00.
    P.Imp(d + 1, 147, KitImpressao::RetRec(Dinheiro(platform::text::PercentOf(produtos, Taxa)), 10));
    P.Imp(d + 2, 147, "................. ");
    P.Imp(d + 3, 121, "VALOR TOTAL......: ");
    // This total is the note's stored value, not the subtotal less the discount computed above.
    P.Imp(d + 3, 147, KitImpressao::RetRec(Dinheiro(N.Numero("VALOR_TOTAL")), 10));
    return d + 3;
}

// The states of the note's company and of the note, as billing wrote it.
std::pair<std::string, std::string> Estados(const Nota& N)
{
    // The query object is shared between notes, so it is closed before the new parameters are set
    // and reopened for this note.
    Query& q = N.I.Q_PesquisaEmpresa;
    q.Close();
    q.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.ParamByName("codigo_empresa").SetAsFloat(N.Numero("CODIGO_EMPRESA"));
    q.Open();
    return {q.FieldByName("UF_EMPRESA").AsString(), q.FieldByName("UF_NOTA").AsString()};
}

// Company 6's summed ICMS base, when its tax rows debit any ICMS; negative without.
double BaseEmpresa6(const Nota& N)
{
    // The HAVING clause removes the single summed row when no ICMS was debited, and the company
    // filter leaves nothing to sum for other companies. Both cases reach the caller as an empty
    // result and become -1, which keeps a real base of zero apart from no base.
    Query q("Q_BaseEmpresa6", "Data_Base");
    q.SQL().AddStrings({"SELECT SUM(T.BASE_CALCULO) BASE_CALCULO, SUM(T.IMPOSTO_DEBITADO) IMPOSTO_DEBITADO",
                        "  FROM TALVO_FIS.TRIBUTACAO_SAIDA T JOIN TALVO_MAT.NOTA_SAIDA N",
                        "    ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
                        " WHERE T.SEQUENCIAL_NOTA_SAIDA = :nota AND T.CODIGO_TIPO_IMPOSTO = 1 AND N.CODIGO_EMPRESA = 6",
                        " HAVING SUM(T.IMPOSTO_DEBITADO) > 0"});
    q.ParamByName("nota").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    q.Open();
    return q.IsEmpty() ? -1 : q.FieldByName("BASE_CALCULO").AsFloat();
}

// The name comes from the settings, with a built-in one used when the key is not there.
std::string Responsavel()
{
    return kResponsavelIcms + platform::os::Settings::Current().Get("impressao", "responsavel_icms_quessa",
                                                                    "QUESSA INDUSTRIA E COMERCIO LTDA");
}

// The fiscal block from line 57; gives its last line.
int FiscalQuessa(Nota& N, const Frete& F, const std::pair<std::string, std::string>& Estados_, int Linha)
{
    TRDprint& P = N.P;
    const double serosa = N.Numero("CATEGORIA_SEROSA");
    // A non-zero base percentage means the transport service block or nothing. When nothing is
    // printed the caller's line is returned, so the closing texts follow the observations instead.
    if (F.base_percentual != 0) {
        if (F.base_percentual <= 0 || F.imprime != 1)
            return Linha;
        // Base and retained ICMS are shown only when the company's state differs from the note's.
        // The next free line is then 61, against 59 when the states are equal.
        int linha = ServicoTransporte(N, F, 57, 10, 10, Estados_.first != Estados_.second) + 1;
        // The query is tested for being open before its field is read; a closed one counts as not
        // "F".
        const bool fob = N.F.Q_Nota_Fiscal.Active() && N.F.Q_Nota_Fiscal.FieldByName("TIPO_FRETE").AsString() == "F";
        // For freight type "F" a blank takes the place of the responsible party's text, so the
        // line count stays the same in both cases.
        P.Imp(linha, 10, fob ? std::string(" ") : Responsavel());
        return linha;
    }
    P.Imp(57, 10, "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
    // True means the summary gets no freight. With CATEGORIA_SEROSA at 1 only
    // CALCULA_ICMS_SOBRE_FRETE decides, 0 meaning no freight; otherwise the printing flag decides.
    const bool comoVem = (F.imprime != 1 && serosa != 1) || (N.Numero("CALCULA_ICMS_SOBRE_FRETE") == 0 && serosa == 1);
    int linha = U_NotaSaidaBlocos::ResumoICMS(N, 57, {10, 19, 32, 57, 74, 22}, comoVem ? 0 : F.valor, F.aliquota);
    // A wider test than the one above: with CATEGORIA_SEROSA at 1 the freight line is printed even
    // when the summary was given no freight.
    if (F.imprime == 1 || serosa == 1) {
        ++linha;
        P.Imp(linha, 10, "Base Cálculo FRETE:");
        P.Imp(linha, 30, U_TALVO::AlinhaDireita(FormatFloat("##,##0.00", F.valor), 9));
        P.Imp(linha, 42, "Valor ICMS Frete:");
        P.Imp(linha, 58, U_TALVO::AlinhaDireita(FormatFloat("##,##0.00", F.Icms()), 9));
        P.Imp(linha, 67, " Aliq:");
        P.Imp(linha, 74, FormatFloat("##0.00", F.aliquota));
    }
    return linha;
}

// The IPI column argument shifts the second amount column, shared by the substitution ICMS and the
// IPI total: 112 puts both at 116, and 116 puts both at 120.
void TotaisQuessa(const Nota& N, bool Sabao, int ColunaIpi)
{
    TRDprint& P = N.P;
    // With a substitution base above zero, the note's own ICMS base and value print as zero,
    // except for the soap company, which keeps them.
    const bool zera = N.Numero("BASE_ICMS_SUBSTITUICAO") > 0 && !Sabao;
    P.Imp(45, 26, zera ? "0,00" : Dinheiro(N.Numero("BASE_ICMS")));
    // The ICMS value has one more condition than its base: it also prints as zero unless
    // DESTACA_ICMS is 1.
    P.Imp(45, 60, zera || N.Numero("DESTACA_ICMS") != 1 ? "0,00" : Dinheiro(N.Numero("IMPOSTO_ICMS")));
    P.Imp(45, 85, Dinheiro(N.Numero("BASE_ICMS_SUBSTITUICAO")));
    P.Imp(45, ColunaIpi + 4, Dinheiro(N.Numero("IMPOSTO_ICMS_SUBSTITUICAO")));
    P.Imp(45, 148, Dinheiro(N.Numero("TOTAL_PRODUTOS")));
    // Freight enters the totals only for CATEGORIA_SEROSA 1; elsewhere its box shows zero.
    P.Imp(47, 26, N.Numero("CATEGORIA_SEROSA") == 1 ? Dinheiro(N.Numero("FRETE")) : "0,00");
    P.Imp(47, 60, "0,00");
    P.Imp(47, 85, Dinheiro(N.Numero("DESPESAS_ACESSORIAS")));
    P.Imp(47, ColunaIpi + 4, Dinheiro(N.Numero("VALOR_TOTAL_IPI")));
    P.Imp(47, 148, Dinheiro(N.Numero("VALOR_TOTAL")));
}

void TransporteQuessa(const Nota& N)
{
    TRDprint& P = N.P;
    N.ImprimeCampos({{50, 9, "RAZAO_SOCIAL_TRANSPORTADORA"}, {50, 94, "TIPO_FRETE"}});
    P.ImpF(50, 103, N.Texto("PLACA_VEICULO"), comp12);
    N.ImprimeCampos({{50, 138, "CGC_TRANSPORTADORA"}, {52, 9, "ENDERECO_TRANSPORTADORA"}, {52, 79, "CIDADE_TRANSPORTADORA"},
                     {52, 124, "UF_TRANSPORTADORA"}, {52, 138, "INSCRICAO_ESTADUAL_TRANSP"}, {54, 20, "QUANTIDADE_VOLUMES"}});
    const std::string especie = platform::text::Trim(N.Texto("ESPECIE_VOLUMES"));
    // The trimmed copy serves only to detect a blank text; a filled one is printed as stored.
    P.Imp(54, 34, especie.empty() ? "DIVERSOS" : N.Texto("ESPECIE_VOLUMES"));
    P.Imp(54, 130, Peso3(N.Numero("PESO_BRUTO")));
    const double pesoNota = N.I.Q_PesoNota.FieldByName("peso_liquido").AsFloat();
    // The note's own net weight stands in when the weight query gives zero or less.
    P.Imp(54, 152, Peso3(pesoNota > 0 ? pesoNota : N.Numero("PESO_LIQUIDO")));
}

// The line variable runs through the whole routine: rows, discount, observations, fiscal block,
// closing texts. A step that prints must leave it right for the next, since the closing texts add
// 1 before printing.
void ImprimeQuessa(Nota& N)
{
    TRDprint& P = N.P;
    const double tipoNota = N.F.Q_Parametros.FieldByName("imprime_tipo_nota").AsFloat();
    // This flag picks the item columns and later the totals column, so both halves of the form
    // change together.
    const bool ipi = N.F.Q_Parametros.FieldByName("IMPRIME_IPI_NOTA").AsFloat() == 1;
    if (tipoNota == 1 || tipoNota == 3)
        P.Imp(8, 105, "XX");
    U_NotaSaidaBlocos::ImprimeTextos(N, kCabecalhoQuessa);
    // The operation code goes past the condensed operation text, wider on paper than its 40 columns.
    P.Imp(14, std::max(48, platform::print::ColumnAfter(5, KitImpressao::Copy(N.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40),
                                                        comp17, P.FonteTamanhoPadrao)),
          N.Texto("CODIGO_NATUREZA_OPERACAO"));
    // Every billing method reads the item texts with NCM and products total.
    Query& I = N.I.Q_Item_Nota;
    const int itens = N.AbreItens(N.I.sql_Item_Nota_MetodoC);
    int linha = 28;
    for (I.First(); !I.Eof(); I.Next()) ItemQuessa(P, linha++, I, ipi ? kComIpi : kSemIpi);
    // Back to the last row after the loop, because Desconto reads the products total from the
    // current row, and the freight lookup goes by that row's freight type.
    I.Last();
    const double desconto = N.Numero("DESCONTO_PROMOCIONAL");
    if (desconto > 0)
        linha = Desconto(N, itens, desconto);
    // A note of exactly 10 rows keeps the line it has: 38 after its rows, or 41 after the discount
    // block. Other counts take a fixed line, 39 up to 12 rows and 41 above.
    if (itens != 10)
        linha = itens > 12 ? 41 : 39;
    Query& observacao = N.AbreObservacao();
    // The body text is cut at 150 characters a line and the fiscal observations below at 139, both
    // from column 9.
    if (!N.Q().FieldByName("OBSERVACOES_CORPO").IsNull())
        linha = Fatias(N, linha, N.Texto("OBSERVACOES_CORPO"), 150);
    for (observacao.First(); !observacao.Eof(); observacao.Next())
        linha = Fatias(N, linha, observacao.FieldByName("OBSERVACAO").AsString(), 139);
    // Parameters, freight of the last item row's freight type, weight and states.
    N.AbreTotais();
    const auto estados = Estados(N);
    const Frete frete = LeFrete(N);
    if (!N.Q().FieldByName("OBSERVACOES").IsNull())
        P.Imp(43, 45, N.Texto("OBSERVACOES"));
    const bool sabao = U_TALVO::RamoAtividadeEmpresa(N.Numero("CODIGO_EMPRESA")) == "SOAP";
    TotaisQuessa(N, sabao, ipi ? 112 : 116);
    TransporteQuessa(N);
    // Passing the line in lets the fiscal block hand it back untouched when it prints nothing.
    linha = FiscalQuessa(N, frete, estados, linha);
    const double base6 = BaseEmpresa6(N);
    // Tests for zero or more because -1 is the sign of no base; a base of 0 is still printed.
    if (base6 >= 0)
        P.Imp(++linha, 10, "BASE ICMS(R$ " + FormatFloat("##,###,##0.00", base6) + ")");
    // Adds three lines of legal text for the soap company only, moving the closing texts down by
    // as much.
    if (sabao)
        for (const char* texto : {"O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS",
                                  "COM IMPOSTO RETIDO, ESCRITURAR O DOCUMENTO FISCAL NOS TERMOS DO ARTIGO 278",
                                  "DO RICMS."})
            P.Imp(++linha, 10, texto);
    P.Imp(++linha, 10, kDevolverCanhoto);
    // The order number starts at column 23 after its 13-character label, leaving 10 columns before
    // the region at 33. The region has two columns before the date at 38 overwrites it.
    P.Imp(++linha, 10, "Pedido No. - " + N.Texto("NUMERO_PEDIDO"));
    P.Imp(linha, 33, " - " + N.Texto("SEQUENCIAL_REGIAO_VENDA"));
    P.Imp(linha, 38, " - " + N.Texto("DATA_PEDIDO"));
    // Company 60 gets the order number a second time, at a fixed place near the foot.
    if (N.Numero("CODIGO_EMPRESA") == 60)
        P.Imp(69, 115, "Pedido No. - " + N.Texto("NUMERO_PEDIDO"));
    P.ImpF(68, 107, N.NumeroFormulario(), expandido);
}

// The print dialog first, one job for the run, every printed note marked as `Atualizacao` says.
void Imprime(void* VariavelFormulario, U_ImpressaoNotaSaida::Atualizacao Atualizacao,
             const U_ImpressaoNotaSaida::Geometria& Pagina, const U_ImpressaoNotaSaida::Pagina& Imprime_)
{
    U_ImpressaoNotaSaida::Variante v;
    v.confirmacao = U_ImpressaoNotaSaida::Confirmacao::Dialogo;
    v.escopo = U_ImpressaoNotaSaida::EscopoJob::PorExecucao;
    v.atualizacao = Atualizacao;
    // Both forms go through here, so a change to the dialog or the job scope affects the two of
    // them.
    U_ImpressaoNotaSaida::Executa(VariavelFormulario, &TNotaFaturadaImpressao::RDprint, v, Pagina, Imprime_);
}

}

// Sets its own page of 66 lines by 166 columns at 12 characters an inch, which the columns of this
// form are laid out for.
void ImprimeNotaSaidaValquerense(void* VariavelFormulario)
{
    Imprime(
        VariavelFormulario, U_ImpressaoNotaSaida::Atualizacao::Padrao,
        [](TRDprint& P) {
            P.TamanhoQteLinhas = 66;
            P.TamanhoQteColunas = 166;
            P.FonteTamanhoPadrao = S12cpp;
        },
        ImprimeValquerense);
}

// The empty geometry function leaves the page size and font as the printer component already has
// them, and printed notes are marked by the Categoria rule instead of the default one.
void ImprimeNotaSaidaQuessa(void* VariavelFormulario)
{
    Imprime(VariavelFormulario, U_ImpressaoNotaSaida::Atualizacao::Categoria, [](TRDprint&) {}, ImprimeQuessa);
}

}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_valquerense)
{
    U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense(VariavelFormulario);
}

EXPORTACAO_IMPRESSAO(VariavelFormulario, ex_impressao_nota_saida_quessa)
{
    U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa(VariavelFormulario);
}
