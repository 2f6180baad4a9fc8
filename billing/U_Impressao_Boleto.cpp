/*
 * Builds the query that lists open collection titles with everything a bank slip shows: amounts,
 * dates, company, customer and account. It only writes text into the given list; binding the
 * parameters and opening the query are left to the caller.
 */
#include "billing/U_Impressao_Boleto.h"

namespace U_Impressao_Boleto {

// The text ends inside the WHERE clause, so further filters must start with AND and the order
// comes last. The caller binds :numero_primeiro_boleto, :data_base and :banco, where 0 in :banco
// takes the titles of every bank.
void SqlImpressaoBoleto(platform::db::StringList& SQL)
{
    // Amounts are multiplied by the index value at :data_base, or by 1 when there is none: 1000.00
    // with a DESCONTO of 5 gives a VALOR_DESCONTO of 50.00. The customer's late-payment percentage
    // goes before the one of the ESPECIE_COBRANCA row, and the title's account before the bank's.
    // The customer comes from the invoice, so a title without an invoice isn't listed, while one
    // without a bank is.
    SQL.AddStrings(
        {"SELECT /*PRG#4492*/ :numero_primeiro_boleto NUMERO_PRIMEIRO_BOLETO, titulo_receber.SEQUENCIAL_TITULO_RECEBER,",
         "       titulo_receber.DATA_EMISSAO, titulo_receber.NUMERO_TITULO, titulo_receber.NUMERO_TITULO_BANCO,",
         "       DECODE(especie.IMPRESSAO_VENCIMENTO_FAT, 'O', titulo_receber.DATA_VENCIMENTO_ORIGINAL,",
         "              titulo_receber.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       titulo_receber.VALOR * NVL(TALVO_FIN.VALOR_INDICE(titulo_receber.CODIGO_INDICE, :data_base), 1) VALOR,",
         "       ROUND(titulo_receber.VALOR * NVL(TALVO_FIN.VALOR_INDICE(titulo_receber.CODIGO_INDICE, :data_base), 1)",
         "             * NVL(titulo_receber.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,",
         "       empresa.CODIGO_EMPRESA, empresa.CGC CNPJ, empresa.RAZAO_SOCIAL NOME_EMPRESA,",
         "       cliente.RAZAO_SOCIAL, TALVO.FORMATA_CNPJ(cliente.CGC) CNPJ_CLIENTE,",
         "       cliente.ENDERECO || ' ' || cliente.NUMERO || ' - ' || cliente.BAIRRO ENDERECO_BAIRRO_CLIENTE,",
         "       'CEP: ' || cliente.CEP || ' - ' || cliente.CIDADE CEP_CIDADE_CLIENTE, cliente.ENDERECO,",
         "       cliente.BAIRRO, cliente.CEP, cliente.UF, cliente.CODIGO_CLIENTE, cliente.CIDADE,",
         "       titulo_receber.CODIGO_BANCO, titulo_receber.MORA_DIARIA, titulo_receber.DATA_DESCONTO,",
         "       cliente.RAZAO_SOCIAL || ', ' || TALVO.FORMATA_CNPJ(cliente.CGC) NOME_CGC_CLIENTE,",
         "       cliente.CODIGO_CLIENTE || ' / ' || titulo_receber.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,",
         "       titulo_receber.CODIGO_REPRESENTANTE, especie.VALOR_MINIMO_BOLETO, especie.TAXA_ADICIONAL,",
         "       especie.OBSERVACAO OBSERVACAO_ESPECIE,",
         "       NVL(cliente.PERCENTUAL_MORA_DIARIA, especie.PERCENTUAL_MORA_DIARIA) / 100 MORA,",
         "       NVL(titulo_receber.SEQUENCIAL_CONTA_CORRENTE, banco.SEQUENCIAL_CONTA_CORRENTE) SEQUENCIAL_CONTA_CORRENTE",
         "  FROM TALVO_FIN.TITULO_RECEBER titulo_receber",
         "  JOIN TALVO_MAT.NOTA_SAIDA nota_saida ON nota_saida.SEQUENCIAL_NOTA_SAIDA = titulo_receber.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA especie ON especie.ID_ESPECIE_COBRANCA = titulo_receber.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_FIS.EMPRESA empresa ON empresa.CODIGO_EMPRESA = titulo_receber.CODIGO_EMPRESA",
         "  JOIN TALVO_FIN.CLIENTE cliente ON cliente.CODIGO_CLIENTE = nota_saida.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.BANCO banco ON banco.CODIGO_BANCO = titulo_receber.CODIGO_BANCO",
         " WHERE especie.TIPO = 'CO' AND titulo_receber.DATA_LIQUIDACAO IS NULL",
         "   AND (:banco = 0 OR titulo_receber.CODIGO_BANCO = :banco)"});
}

}
