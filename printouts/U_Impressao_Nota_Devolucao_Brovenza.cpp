/*
 * Builds the header and item queries of the Brovenza return form and prints a return on as many
 * forms as its item lines need. Imprime fills a layout and hands it to Executa; the layout's
 * callback opens the items of one return and passes them to ImprimeContinuado, with the local
 * Cabecalho, Item, Continuacao, Rodape and Fechamento as callbacks. Those read the rows by column
 * alias, so the SQL and the printing must change together. Imprime asks for the items' IPI only
 * when Colunas has a column for it. The amount carried between forms is summed in whole cents.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "printouts/KitImpressao.h"

#include <array>

namespace U_Impressao_Nota_Devolucao_Brovenza {

using namespace platform::print;
using namespace U_ImpressaoNotaDevolucao;
using platform::db::Query;
using platform::text::FormatFloat;

namespace {

// The address block: the entry invoice's property before the client (Brovenza), the owner's
// property bound in the client's place, or the client's own (Zamborile).
void Endereco(Query& q, bool PropriedadeDoDono, bool Propriedade)
{
    // The three branches give the same six aliases, so whoever reads the row need not know which
    // one was taken. The :P_ parameters exist in this branch alone: the caller must bind all six
    // when both flags are true, and none otherwise. `Propriedade` without `PropriedadeDoDono`
    // changes nothing.
    if (PropriedadeDoDono && Propriedade) {
        // Bound, never spliced: a quote in the property's text stays text.
        q.SQL().AddStrings({":P_ENDERECO ENDERECO_CLIENTE, :P_BAIRRO BAIRRO_CLIENTE, ",
                            ":P_INSCRICAO_PRODUTOR INSCRICAO_ESTADUAL_CLIENTE, :P_CIDADE CIDADE_CLIENTE, ",
                            ":P_CEP CEP_CLIENTE, :P_UF UF_CLIENTE, "});
    } else if (PropriedadeDoDono) {
        // PROPRIEDADE_RURAL is not in the FROM list of this variant, so only CLIENTE may be named
        // here. A client whose UF is 'EX' gets '' for the registration, CEP and UF, while the
        // address, district and city are still selected as stored.
        q.SQL().AddStrings({"CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                            "CLIENTE.CIDADE CIDADE_CLIENTE, DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, "});
    } else {
        // NVL falls back column by column, not for the property as a whole: a property with a
        // street but no CEP gives its own street with the client's CEP. The join to the property
        // is outer, so a note without one has nulls here and takes the client's data throughout.
        q.SQL().AddStrings(
            {"NVL(PROPRIEDADE_RURAL.ENDERECO, CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO) ENDERECO_CLIENTE, ",
             "NVL(PROPRIEDADE_RURAL.BAIRRO, CLIENTE.BAIRRO) BAIRRO_CLIENTE, ",
             "NVL(PROPRIEDADE_RURAL.INSCRICAO_PRODUTOR, DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL)) "
             "INSCRICAO_ESTADUAL_CLIENTE, ",
             "NVL(PROPRIEDADE_RURAL.CIDADE, CLIENTE.CIDADE) CIDADE_CLIENTE, ",
             "NVL(PROPRIEDADE_RURAL.CEP, DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP)) CEP_CLIENTE, ",
             "NVL(PROPRIEDADE_RURAL.UF, DECODE(CLIENTE.UF,'EX','',CLIENTE.UF)) UF_CLIENTE, "});
    }
    // Under `PropriedadeDoDono` the CGC and telephone stay the client's, even when the address
    // above is bound from the owner's property. In the other variant they follow the property,
    // with the same fallback.
    q.SQL().Add(PropriedadeDoDono ? "CLIENTE.CGC CGC_CLIENTE, CLIENTE.E_MAIL, CLIENTE.FONE FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, "
                                  : "NVL(PROPRIEDADE_RURAL.CNPJ, CLIENTE.CGC) CGC_CLIENTE, CLIENTE.E_MAIL, "
                                    "NVL(PROPRIEDADE_RURAL.TELEFONE, CLIENTE.FONE) FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, ");
}

}

// Puts the statement together piece by piece. Each piece of the select list ends in a comma and
// only the last column before FROM has none, so an optional column goes in between with its own
// comma. PROPRIEDADE_RURAL must appear in the select list, the FROM list and the WHERE clause, or
// in none of them, which is why `PropriedadeDoDono` is tested at each of these places.
std::string SqlCabecalhoBrovenza(bool PropriedadeDoDono, bool Propriedade, bool TipoNota, const char* Etiqueta)
{
    // Serves as a text buffer only: it is never opened here, and the caller gets the finished
    // text.
    Query q;
    q.SQL().Add(U_ImpressaoNotaAvulsa::Selecao(Etiqueta) +
                "DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE, DEVOLUCAO_CLIENTE.SITUACAO SITUACAO_DEVOLUCAO, ");
    q.SQL().Add(TipoNota ? "DEVOLUCAO_CLIENTE.OBSERVACAO, DEVOLUCAO_CLIENTE.TIPO_NOTA, NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, "
                         : "DEVOLUCAO_CLIENTE.OBSERVACAO, NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, ");
    if (!PropriedadeDoDono)
        q.SQL().Add("NOTA_ENTRADA.USO_INTERNO, ");
    q.SQL().AddStrings(
        {"NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_EMPRESA, NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.ESPECIE, ",
         "NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO, NOTA_ENTRADA.TOTAL_PRODUTOS, ",
         "NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.DESCONTOS DESCONTO, NOTA_ENTRADA.FRETE, NOTA_ENTRADA.DESPESAS_ACESSORIAS, "});
    // Fechamento prints QUANTIDADE_VOLUMES, so the Brovenza header supplies that name with a
    // constant 0.
    if (!PropriedadeDoDono)
        q.SQL().Add("0 QUANTIDADE_VOLUMES, ");
    // The freight type comes out as '1' for 'C' and as '2' for everything else, a null included.
    q.SQL().AddStrings(
        {
         "NOTA_ENTRADA.ESPECIE_VOLUMES, NOTA_ENTRADA.SITUACAO, ",
         "DECODE(NOTA_ENTRADA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, ",
         "NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO, ",
         "CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ",
         "CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, "});
    Endereco(q, PropriedadeDoDono, Propriedade);
    if (PropriedadeDoDono)
        q.SQL().Add("CLIENTE.CAIXA_POSTAL, ");
    else
        q.SQL().AddStrings(
            {"CLIENTE.CEP_COBRANCA, CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ",
             "CLIENTE.ENDERECO_COBRANCA ||' '|| CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, CLIENTE.BAIRRO_COBRANCA, ",
             "CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, CLIENTE.FAX_COBRANCA, ",
             "CLIENTE.CAIXA_POSTAL_COBRANCA, "});
    // DECODE matches a null with NULL, so an entry invoice without a carrier gets 'O PROPRIO' as
    // the carrier's name. The F_ functions work from the entry invoice's key; Fechamento prints
    // the ICMS base and amount under the aliases given here.
    q.SQL().AddStrings(
        {"CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ, CLIENTE.CODIGO_CONTA_CONTABIL, ",
         "CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, CLIENTE.ID_ENTIDADE, CLIENTE.PONTO_REFERENCIA, ",
         "TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
         "DECODE(NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA, NULL, 'O PROPRIO', TRANSPORTADORA.RAZAO_SOCIAL) "
         "RAZAO_SOCIAL_TRANSPORTADORA, ",
         "TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
         "TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
         "TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
         "TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
         "TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, NOTA_ENTRADA.PLACA_VEICULO, ",
         "TALVO_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO, ",
         "NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO, ",
         "TALVO_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS, ",
         "TALVO_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS, ",
         "TALVO_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS, ",
         "TALVO_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI ",
         "FROM TALVO_MAT.NOTA_ENTRADA, TALVO_VEN.DEVOLUCAO_CLIENTE, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, "});
    q.SQL().Add(PropriedadeDoDono ? "TALVO_FIN.TIPO_CLIENTE, TALVO_MAT.NATUREZA_OPERACAO "
                                  : "TALVO_FIN.TIPO_CLIENTE, TALVO_COOP.PROPRIEDADE_RURAL, TALVO_MAT.NATUREZA_OPERACAO ");
    // The joins marked (+) keep a return in the result when its carrier, client type, property or
    // operation nature has no row. The entry invoice and the client are inner joins and must
    // exist.
    q.SQL().AddStrings(
        {"WHERE NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA ",
         "AND CLIENTE.CODIGO_CLIENTE = NOTA_ENTRADA.CODIGO_CLIENTE ",
         "AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA ",
         "AND TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) = CLIENTE.SEQUENCIAL_TIPO_CLIENTE "});
    if (!PropriedadeDoDono)
        q.SQL().Add("AND PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL (+) = NOTA_ENTRADA.ID_PROPRIEDADE_RURAL ");
    // The returns to print are the ids held in talvo.clausula_in under key 0, so they must be
    // there before the query is opened; with none there it gives no rows.
    q.SQL().AddStrings(
        {"AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
         "TALVO_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ",
         "AND DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE IN (select numero from talvo.clausula_in where chave = 0) ",
         "ORDER BY NOTA_ENTRADA.NOTA_ENTRADA "});
    return q.SQL().Text();
}

// Joins each returned item to the same product on the outgoing invoice, and goes on through that
// invoice's client and state to the ICMS row. These joins are inner: an item needs a row for its
// product's group, the client's region and the invoice's order category to be in the result.
// VALOR_TOTAL_PRODUTO, quantity times unit value, is the amount ImprimeContinuado adds up.
std::string SqlItensBrovenza(Itens Tipo)
{
    const bool zamborile = Tipo == Itens::Zamborile;
    Query q;
    q.SQL().AddStrings(
        {"SELECT DEVOLUCAO_CLIENTE_ITEM.*, ",
         "DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO VALOR_TOTAL_PRODUTO, ",
         "PRODUTO.CODIGO_PRODUTO, PRODUTO.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO, PRODUTO.CODIGO_UNIDADE_MEDIDA, "});
    // Zamborile takes the code from the CLASSIFICACAO_FISCAL table, so the same flag has to add
    // that table to the FROM list and its join to the WHERE clause further down.
    q.SQL().Add(zamborile ? "PRODUTO.ALIQUOTA_IPI, CLASSIFICACAO_FISCAL.CODIGO_CLASSIFICACAO, " : "PRODUTO.CLASSIFICACAO_FISCAL, ");
    q.SQL().AddStrings(
        {"ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ITEM_GRUPO_ICMS.OBSERVACAO, ",
         "PRODUTO.EMBALAGEM, ITEM_SAIDA_PRODUTO.DESCONTO DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, "});
    // Both come from the outgoing invoice's item, not from the product, and Item reads them by
    // these names on a form with an IPI column.
    if (Tipo == Itens::BrovenzaNovo)
        q.SQL().Add("ITEM_SAIDA_PRODUTO.ALIQUOTA_IPI, ITEM_SAIDA_PRODUTO.VALOR_IPI, ");
    q.SQL().AddStrings(
        {"NOTA_SAIDA.NOTA_SAIDA ",
         "FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA, TALVO_VEN.ITEM_SAIDA_PRODUTO, ",
         "TALVO_VEN.PRODUTO, TALVO_FIN.CLIENTE, TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, "});
    q.SQL().Add(zamborile ? "TALVO_MAT.NOTA_SAIDA, TALVO_FIS.CLASSIFICACAO_FISCAL " : "TALVO_MAT.NOTA_SAIDA ");
    q.SQL().AddStrings(
        {"WHERE DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_NOTA = DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE_NOTA ",
         "AND DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
         "AND PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
         "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DEVOLUCAO_CLIENTE_NOTA.SEQUENCIAL_NOTA_SAIDA ",
         "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
         "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
         "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ", "AND ESTADO.UF = CLIENTE.UF ",
         "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
         "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
         "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
         "AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO "});
    // Either branch closes the statement with its ORDER BY, so a new condition has to be added
    // before this point. Outside Zamborile the description decides only between rows of the same
    // return item.
    if (zamborile)
        q.SQL().AddStrings({"AND CLASSIFICACAO_FISCAL.ID_CLASSIFICACAO_FISCAL (+) = PRODUTO.ID_CLASSIFICACAO_FISCAL ",
                            " ORDER BY PRODUTO.CODIGO_PRODUTO"});
    else
        q.SQL().Add("ORDER BY DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_ITEM, PRODUTO.DESCRICAO_FATURAMENTO");
    return q.SQL().Text();
}

std::string UltimosSeis(double Numero)
{
    // Cut as text, so zeros inside the last six digits stay: 1000042 gives "000042". A shorter
    // number is not padded: 4321 gives "4321".
    const std::string t = FormatFloat("0", Numero);
    return t.size() > 6 ? t.substr(t.size() - 6) : t;
}

std::string Valor(const Devolucao& D, const char* Campo, int Largura)
{
    return U_TALVO::AlinhaDireita(FormatFloat("###,###,##0.00", D.Numero(Campo)), Largura);
}

std::string Taxa(const platform::db::Field& Campo, const char* MascaraNula, int Largura)
{
    // A null and a stored 0 print differently. The null goes as 0 through `MascaraNula`, whose #
    // places show nothing for it and leave "%", while a stored 0 gives "0%" and 18 gives "18%".
    return U_TALVO::AlinhaDireita(Campo.IsNull() ? FormatFloat(MascaraNula, 0) : FormatFloat("0%", Campo.AsFloat()),
                                  Largura);
}

// Goes over the items twice, first to fix the number of forms and then to print, so the query must
// be open and able to return to its first row. With no items the loop is skipped, and the header,
// closing blocks and foot still go on one form.
void ImprimeContinuado(Devolucao& D, Query& Itens, const Continuado& C)
{
    TRDprint& P = D.P;
    int contadas = 0;
    // An item with an observation counts as two when the estimate includes observations, because
    // the loop below prints the observation on a line of its own.
    for (Itens.First(); !Itens.Eof(); Itens.Next())
        contadas += C.observacao_estimada && !Itens.FieldByName("OBSERVACAO").IsNull() ? 2 : 1;
    Itens.First();
    // Rounds up: with an estimate of 20, 20 counted lines give 39 / 20 = 1 form and 21 give 40 /
    // 20 = 2.
    const int paginas = (contadas + C.estimativa - 1) / C.estimativa;
    int restantes = paginas;
    C.cabecalho(D, false);
    int linha = C.linha_itens, na_folha = 0, com_transporte = 0;
    bool transporta = false;
    std::int64_t soma = 0;  // cents
    for (; !Itens.Eof(); Itens.Next()) {
        ++linha;
        // The carried amount waits for the first item of the new form. The increment after
        // printing puts that item on the line below, and `com_transporte` then takes one line from
        // the room of this form and of those that follow.
        if (transporta && soma != 0) {
            P.Imp(linha++, C.coluna_transporte, kDeTransporte + FormatFloat("###,###,##0.00", platform::text::FromCents(soma)));
            com_transporte = 1;
            transporta = false;
        }
        ++na_folha;
        C.item(D, Itens, linha);
        // The observation uses up a line of the form, so it is counted as well. Its line breaks
        // are joined first, and only 80 characters are printed.
        if (!Itens.FieldByName("OBSERVACAO").IsNull()) {
            ++na_folha;
            P.Imp(++linha, C.coluna_observacao_item,
                  KitImpressao::Copy(U_TALVO::JuntaLinhas(Itens.FieldByName("OBSERVACAO").AsString()), 1, 80));
        }
        // Rounded to cents item by item, so the carried amounts are exact sums of integers without
        // the drift of adding doubles.
        soma += platform::text::ToCents(Itens.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat());
        // Tested after the item and its observation, so the two are never split between forms; an
        // item of two lines can step over the limit, hence >=. With 19 lines to a form, the first
        // is full at 19 and the later ones at 18. A return counted as one form never breaks.
        if (na_folha >= C.linhas_folha - com_transporte && paginas > 1) {
            transporta = true;
            P.Imp(++linha, C.coluna_transportar, kATransportar + FormatFloat("##,###,##0.00", platform::text::FromCents(soma)));
            if (restantes == 0)
                continue;
            --restantes;
            // The asterisks and the foot belong to the form being left, so they must go out before
            // Novapagina, and the new header after it. The line and the count start again, but
            // `soma` does not: it runs over the whole return.
            C.continuacao(D);
            C.rodape(D, true);
            P.Novapagina();
            C.cabecalho(D, true);
            linha = C.linha_itens;
            na_folha = 0;
        }
    }
    // Outside the loop, so the totals and the carrier are printed once, on the last form.
    C.fechamento(D);
    C.rodape(D, false);
}

namespace {

// The total is padded to 11 from column 122 and ends at 132, right before the rate, which takes
// 133 to 137 of the page's 140 columns. The zeros leave out the IPI columns, and with them Imprime
// chooses the query without IPI.
const Colunas kBrovenza{89, 95, 107, 122, 133, 5, "###%", 0, 0};

std::string Direita(const std::string& Texto, int Largura) { return U_TALVO::AlinhaDireita(Texto, Largura); }

void Cabecalho(Devolucao& D, bool Continuacao)
{
    TRDprint& P = D.P;
    const std::string cep = D.Texto("CEP_CLIENTE");
    P.Imp(3, 112, "X");
    P.Imp(3, 130, UltimosSeis(D.numero));
    P.Imp(8, 24, KitImpressao::Copy(D.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    P.Imp(8, 50, D.Texto("CODIGO_NATUREZA_OPERACAO"));
    P.Imp(11, 24, D.Texto("CODIGO_CLIENTE") + "- " + D.Texto("RAZAO_SOCIAL_CLIENTE"));
    P.Imp(11, 101, D.Texto("CGC_CLIENTE"));
    P.Imp(11, 126, D.Texto("DATA_EMISSAO"));
    P.Imp(13, 24, D.Texto("ENDERECO_CLIENTE"));
    P.Imp(13, 81, D.Texto("BAIRRO_CLIENTE"));
    // A continued form splits the CEP after five characters, 12345678 becoming 12345-678; the
    // first form prints the text as it is stored.
    P.Imp(13, 109, Continuacao ? KitImpressao::Copy(cep, 1, 5) + "-" + KitImpressao::Copy(cep, 6, 3) : cep);
    // DATA_ENTRADA is split by position: its first ten characters go here, and what follows them
    // goes two lines down in the same column.
    P.Imp(13, 126, KitImpressao::Copy(D.Texto("DATA_ENTRADA"), 1, 10));
    P.Imp(15, 24, D.Texto("CIDADE_CLIENTE"));
    P.Imp(15, 75, D.Texto("FONE_CLIENTE"));
    P.Imp(15, 92, D.Texto("UF_CLIENTE"));
    P.Imp(15, 102, D.Texto("INSCRICAO_ESTADUAL_CLIENTE"));
    P.Imp(15, 126, KitImpressao::Copy(D.Texto("DATA_ENTRADA"), 11, 20));
}

void Item(Devolucao& D, const Colunas& C, const Query& I, int L)
{
    TRDprint& P = D.P;
    const auto valor = [&](const char* Campo) { return I.FieldByName(Campo).AsFloat(); };
    P.Imp(L, 24, Direita(FormatFloat("######", valor("CODIGO_PRODUTO")), 7));
    P.Imp(L, 33, KitImpressao::Copy(I.FieldByName("DESCRICAO_PRODUTO").AsString(), 1, 25));
    P.Imp(L, C.situacao, I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    P.Imp(L, C.quantidade, Direita(FormatFloat("##0.000#", valor("QUANTIDADE")), 10));
    P.Imp(L, C.unitario, Direita(FormatFloat("###,###,##0.00", valor("VALOR_UNITARIO")), 10));
    P.Imp(L, C.total, Direita(FormatFloat("###,###,##0.00", valor("VALOR_TOTAL_PRODUTO")), 11));
    P.Imp(L, C.aliquota, Taxa(I.FieldByName("ALIQUOTA_ICMS"), C.mascara_sem_aliquota, C.largura_aliquota));
    // The query selects the IPI fields under the same condition, so they must not be read without
    // it.
    if (C.aliquota_ipi) {
        P.Imp(L, C.aliquota_ipi, Taxa(I.FieldByName("ALIQUOTA_IPI"), "##%", 3));
        P.Imp(L, C.valor_ipi, Direita(FormatFloat("###,##0.00", valor("VALOR_IPI")), 9));
    }
}

void Fechamento(Devolucao& D)
{
    TRDprint& P = D.P;
    const std::string observacao = U_TALVO::JuntaLinhas(D.Texto("OBSERVACAO"));
    for (int i = 0; i < 3; ++i) P.Imp(36 + i, 33, KitImpressao::Copy(observacao, 1 + 80 * i, 80));
    const auto peso = [&D](const char* Campo) { return Direita(FormatFloat("#,##0.000", D.Numero(Campo)), 9); };
    P.Imp(41, 24, Valor(D, "BASE_ICMS", 15));
    P.Imp(41, 41, Valor(D, "IMPOSTO_ICMS", 15));
    // This and the other "0,00" boxes are fixed text, not taken from the header row.
    P.Imp(41, 72, "0,00");
    P.Imp(41, 94, "0,00");
    P.Imp(41, 105, Valor(D, "TOTAL_PRODUTOS", 21));
    P.Imp(43, 24, Valor(D, "FRETE", 15));
    P.Imp(43, 52, "0,00");
    P.Imp(43, 94, "0,00");
    P.Imp(43, 105, Valor(D, "VALOR_TOTAL", 21));
    P.Imp(46, 24, D.Texto("RAZAO_SOCIAL_TRANSPORTADORA"));
    P.Imp(46, 91, D.Texto("TIPO_FRETE"));
    P.Imp(46, 109, D.Texto("UF_TRANSPORTADORA"));
    P.Imp(46, 114, D.Texto("CGC_TRANSPORTADORA"));
    P.Imp(48, 24, D.Texto("ENDERECO_TRANSPORTADORA"));
    P.Imp(48, 81, D.Texto("CIDADE_TRANSPORTADORA"));
    P.Imp(50, 30, D.Texto("QUANTIDADE_VOLUMES"));
    P.Imp(50, 46, D.Texto("ESPECIE_VOLUMES"));
    P.Imp(50, 102, peso("PESO_BRUTO"));
    P.Imp(50, 119, peso("PESO_LIQUIDO"));
}

void Continuacao(Devolucao& D)
{
    TRDprint& P = D.P;
    // Stars the lines Fechamento fills on the last form, so a form left for the next one shows no
    // totals. The columns need not be Fechamento's, whose amounts are right-aligned: the ICMS
    // amount is padded over 41 to 55, and its asterisks start at 52.
    for (int coluna : {24, 52, 72, 94, 114}) P.Imp(41, coluna, "******");
    for (int coluna : {24, 52, 94, 114}) P.Imp(43, coluna, "******");
    const U_ImpressaoNotaAvulsa::Asterisco outros[] = {
        {46, 24, "****************"}, {46, 109, "***"}, {46, 114, "********"},
        {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
        {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"}, {50, 102, "*******"}, {50, 119, "*******"}};
    for (const auto& a : outros) P.Imp(a.linha, a.coluna, a.texto);
}

// The fiscal-post line and the form number at the foot.
void Rodape(Devolucao& D, bool)
{
    // The flag is ignored: a continued form and the last one get the same foot, with the same
    // number.
    D.P.Imp(53, 78, KitImpressao::PostoFiscalBrovenza());
    D.P.Imp(64, 124, UltimosSeis(D.numero));
}

}

void Imprime(Componente* Dono, TRDprint* Impressora, const Colunas& C)
{
    Layout l;
    // The default header has no :P_ parameters, so the flag passed in is dropped and `propriedade`
    // stays off.
    l.sql_cabecalho = [](bool) { return SqlCabecalhoBrovenza(); };
    l.propriedade = false;
    // The form's positions run to column 133: the page is as wide as they are.
    l.pagina = {68, 140, Oito, S17cpp};
    l.setup = false;
    l.numeracao = Layout::Numeracao::Sequencia;
    l.seis_digitos = true;
    l.reimprime_numero_gravado = true;
    l.marcacao = Layout::Marcacao::DevolucaoENotaEntrada;
    // `C` is captured by reference, so it must outlive the layout's use in Executa; kBrovenza
    // lives as long as the program.
    l.imprime = [&C](Devolucao& D) {
        Query itens("Q_ItensDevolucao", "Data_Base");
        itens.SQL().SetText(SqlItensBrovenza(C.aliquota_ipi ? Itens::BrovenzaNovo : Itens::Brovenza));
        itens.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
        itens.Open();
        ImprimeContinuado(D, itens,
                          {18, 19, 20, true, 32, 32, 33, Cabecalho,
                           [&C](Devolucao& R, const Query& I, int L) { Item(R, C, I, L); }, Continuacao, Rodape,
                           Fechamento});
    };
    Executa(Dono, *Impressora, l);
}

void ImprimeNotaDevolucaoBrovenza(Componente* Dono, TRDprint* Impressora) { Imprime(Dono, Impressora, kBrovenza); }

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_brovenza, U_Impressao_Nota_Devolucao_Brovenza::ImprimeNotaDevolucaoBrovenza)
