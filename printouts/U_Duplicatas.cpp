/*
 * Supplies the bill layouts with SQL and with the formatted texts printed around each bill.
 * PreparaConsultas puts text in three queries of the window without opening them: the first two
 * can still take a note filter and an order at their end, while the third carries its own filter.
 * The other routines do not depend on that step: they turn an amount, a date or a tax number into
 * printable text, or move a title's state in the database. The window object is the shared state,
 * holding the queries and the pieces of the amount in words.
 */
#include "printouts/U_Duplicatas.h"

#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <algorithm>

namespace U_Duplicatas {

using platform::db::Query;

// AddStrings appends, so a second call on the same window would double each statement. The flag
// value 'O' selects the original due date: the first query reads it from CONFIG_TALVO, the third
// from the title's collection kind, where a title without a kind gets the current due date. In the
// second query a note issued on 1 March with an instalment of 30 days falls due on 31 March. In
// the third, a link row without a note number is matched by its order number, a missing order
// counting as 0 on both sides.
void PreparaConsultas(TNotaFaturadaImpressao& I)
{
    // Titles of collection kind 'CA' of the notes; the layouts add the notes and the order.
    I.Q_Impressao_Duplicata.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO, TR.NUMERO_TITULO,",
         "       DECODE(CT.IMPRESSAO_VENCIMENTO_FAT, 'O', TR.DATA_VENCIMENTO_ORIGINAL, TR.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       TR.DESCONTO, TR.VALOR, TR.DATA_DESCONTO, NF.SEQUENCIAL_NOTA_SAIDA, NF.NOTA_SAIDA,",
         "       C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL,",
         "       C.CIDADE DESCRICAO, C.UF",
         "  FROM TALVO_FIN.TITULO_RECEBER TR",
         "  JOIN TALVO_MAT.NOTA_SAIDA NF ON NF.SEQUENCIAL_NOTA_SAIDA = TR.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
         "  CROSS JOIN TALVO.CONFIG_TALVO CT",
         " WHERE EC.TIPO = 'CA'"});
    // The copy is taken while the query holds just the base statement, so a filter or order added
    // to the query later is not in it.
    I.sql_impressao_duplicata = I.Q_Impressao_Duplicata.SQL().Text();
    // Notes without titles, one bill per instalment of their payment condition, with the
    // columns of the titles' bills: the note's total as the bill's amount.
    I.Q_DuplicataSemTitulo.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ NULL SEQUENCIAL_TITULO_RECEBER, NF.DATA_EMISSAO, TO_CHAR(NF.NOTA_SAIDA) NUMERO_TITULO,",
         "       NF.DATA_EMISSAO + PC.DIAS DATA_VENCIMENTO, NF.DESCONTO_VALOR DESCONTO, NF.VALOR_TOTAL VALOR,",
         "       NULL DATA_DESCONTO, NF.SEQUENCIAL_NOTA_SAIDA, NF.NOTA_SAIDA, C.RAZAO_SOCIAL,",
         "       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL,",
         "       C.CIDADE DESCRICAO, C.UF, NF.VALOR_TOTAL VALOR_DUPLICATA, NF.VALOR_TOTAL VALOR_NOTA_SAIDA,",
         "       NULL MORA_DIARIA, C.TIPO_PESSOA,",
         "       DECODE(C.ENDERECO_COBRANCA, NULL, C.ENDERECO || ' ' || C.NUMERO,",
         "              C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA) ENDERECO_COBRANCA,",
         "       C.CIDADE_COBRANCA PRACA_PAGAMENTO, C.UF_COBRANCA, C.CEP_COBRANCA",
         "  FROM TALVO_MAT.NOTA_SAIDA NF",
         "  JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = PE.SEQUENCIAL_CONDICAO_PAGAMENTO",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
         " WHERE NOT EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_RECEBER TR",
         "                    WHERE TR.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA)"});
    // The titles linked to the notes under key 1, with the customer's billing address.
    I.Q_Impressao_Duplicata_Pexadil.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO, TR.NUMERO_TITULO,",
         "       DECODE(EC.IMPRESSAO_VENCIMENTO_FAT, 'O', TR.DATA_VENCIMENTO_ORIGINAL, TR.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       TR.DESCONTO, TR.VALOR VALOR_DUPLICATA, TR.DATA_DESCONTO, TR.MORA_DIARIA, NF.SEQUENCIAL_NOTA_SAIDA,",
         "       NF.NOTA_SAIDA, NF.VALOR_TOTAL VALOR_NOTA_SAIDA, C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO ENDERECO,",
         "       C.CEP, C.CGC, C.INSCRICAO_ESTADUAL, C.TIPO_PESSOA, NVL(CI.CIDADE, C.CIDADE) DESCRICAO,",
         "       NVL(CI.UF, C.UF) UF,",
         "       DECODE(C.ENDERECO_COBRANCA, NULL, C.ENDERECO || ' ' || C.NUMERO,",
         "              C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA) ENDERECO_COBRANCA,",
         "       C.CIDADE_COBRANCA PRACA_PAGAMENTO, C.UF_COBRANCA, C.CEP_COBRANCA",
         "  FROM TALVO_FIN.TITULO_RECEBER TR",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RTR ON RTR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_MAT.NOTA_SAIDA NF",
         "    ON (RTR.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA OR RTR.SEQUENCIAL_NOTA_SAIDA IS NULL)",
         "   AND NVL(RTR.SEQUENCIAL_PEDIDO, 0) = NVL(NF.SEQUENCIAL_PEDIDO, 0)",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = C.CEP",
         "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA",
         " WHERE NF.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)"});
}

// The cut goes by position and may fall inside a word. With `Tamanho` 60 the pieces are characters
// 1 to 60, 61 to 120 and 121 to 180; what lies beyond stays only in `extenso`. Each call
// overwrites the four fields, so a layout has to print them before it asks for the next amount.
void Extenso(TNotaFaturadaImpressao& I, double Valor, const std::string& Cauda, int Tamanho)
{
    // The trim covers the words alone, so spaces or filler at the start of `Cauda` are kept.
    I.extenso = platform::text::Trim(platform::text::ValorPorExtenso(Valor)) + Cauda;
    I.texto1 = KitImpressao::Copy(I.extenso, 1, Tamanho);
    I.texto2 = KitImpressao::Copy(I.extenso, Tamanho + 1, Tamanho);
    I.texto3 = KitImpressao::Copy(I.extenso, 2 * Tamanho + 1, Tamanho);
}

std::string DataPorExtenso(platform::text::DateTime Data)
{
    int ano = 0, mes = 0, dia = 0;
    platform::text::DecodeDate(Data, ano, mes, dia);
    // The masks pad with zeros, so day 5 gives "05", and the month's name is put in capitals here.
    return platform::text::FormatFloat("00", dia) + " DE " + platform::text::UpperCase(U_TALVO::MesExtenso(mes)) +
           " DE " + platform::text::FormatFloat("0000", ano);
}

std::string CnpjCpf(const std::string& Numero, const std::string& TipoPessoa)
{
    // An empty number also passes this test, since none_of is true for an empty range, and comes
    // back empty without reaching a formatter.
    if (std::none_of(Numero.begin(), Numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Numero;
    // The formatters work on this copy and hand their result back through `formatado`.
    std::string digitos = Numero;
    std::string formatado;
    if (TipoPessoa == "J")
        U_TALVO::FormataCNPJ(digitos, formatado);
    else
        U_TALVO::FormataCPF(digitos, formatado);
    return formatado;
}

// The routine neither starts nor ends a transaction; that is left to its caller.
void MarcaDuplicataImpressa(double Titulo)
{
    Query q("Q_MarcaDuplicata", "Data_Base");
    // The old state is tested in the update itself, so repeating the call for a title already at
    // 'I' changes no row and raises no error.
    q.SQL().AddStrings({"update talvo_fin.titulo_receber set situacao_duplicata = 'I'",
                        " where sequencial_titulo_receber = :p_sequencial_titulo_receber and situacao_duplicata = 'G'"});
    q.ParamByName("p_sequencial_titulo_receber").SetAsFloat(Titulo);
    q.ExecSQL();
}

}
