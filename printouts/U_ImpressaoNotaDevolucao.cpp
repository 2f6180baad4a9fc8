/*
 * Prints the notes of customer returns and marks a return as printed where its layout calls for
 * that. The Sql functions assemble Oracle text from the flags of a Consulta; Executa opens the
 * header query and handles one return per row, through a Devolucao that ties together the owner,
 * the printer, the current header row and the Layout. For each return the order is fixed: settle
 * the number, let the layout print, then mark and commit. When a number is drawn from the
 * sequence, a transaction stays open from the draw to that commit, so printing happens inside it.
 * A failure rolls back and discards the current return's output only. ExecutaFolhaUnica supplies a
 * ready layout on top of this, driven by the positions in a FolhaUnica.
 */
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/print/PrintContext.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

namespace U_ImpressaoNotaDevolucao {

using platform::db::Query;
using platform::text::FormatFloat;
using platform::text::Trim;
using U_ImpressaoNotaAvulsa::Selecao;

namespace {

// Puts an optional label right after the statement's first word: label "X" with "SELECT" gives "
// SELECT X ", an empty label gives " SELECT ". Etiqueta is dereferenced, so it must point to a
// string, even an empty one.
std::string Inicio(const char* Etiqueta, const char* Palavra)
{
    return std::string(" ") + Palavra + " " + (*Etiqueta ? std::string(Etiqueta) + " " : std::string());
}

// Borrows a Query just for its line list, so text built here is joined in the same way as the text
// of a query filled line by line. The Query is never opened.
std::string Junta(std::initializer_list<std::string> Linhas)
{
    Query q;
    for (const std::string& l : Linhas) q.SQL().Add(l);
    return q.SQL().Text();
}

// The property's six values under the customer's names, in the order the header selects them.
const char* const kColunasPropriedade[][2] = {{"ENDERECO", "ENDERECO_CLIENTE"},
                                              {"BAIRRO", "BAIRRO_CLIENTE"},
                                              {"INSCRICAO_PRODUTOR", "INSCRICAO_ESTADUAL_CLIENTE"},
                                              {"CIDADE", "CIDADE_CLIENTE"},
                                              {"CEP", "CEP_CLIENTE"},
                                              {"UF", "UF_CLIENTE"}};

}

// Needs the bind ID_DEVOLUCAO_CLIENTE. There is no ORDER BY, so the notes come in whatever order
// the database returns them.
std::string SqlNotasDevolvidas(const char* Etiqueta)
{
    return Junta({Inicio(Etiqueta, "SELECT") + "NS.NOTA_SAIDA, NS.DATA_EMISSAO", "  FROM TALVO_MAT.NOTA_SAIDA NS,",
                  "       TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN",
                  " WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA",
                  "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "});
}

// The nvl calls turn a null column into '0', so a property with missing data prints '0' in that
// field instead of falling back to the customer's value.
std::string SqlPropriedade(const char* Etiqueta)
{
    return Junta({Selecao(Etiqueta) + "nvl(endereco,'0') endereco, nvl(bairro,'0') bairro, nvl(cidade,'0') cidade, "
                                      "nvl(cep,'0') cep, nvl(uf,'0') uf, nvl(inscricao_produtor,'0') inscricao_produtor  "
                                      "from talvo_coop.propriedade_rural",
                  " where id_propriedade_rural  = :propriedade"});
}

namespace {

// Limits the header to the returns whose numbers stand in talvo.clausula_in under chave 0. The
// rows must be there before the header opens; with none, Executa's loop has nothing to print.
const char* const kFiltroChave = "AND DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE IN (select numero from talvo.clausula_in where chave = 0)";

// CONFIG_TALVO takes part without a join condition, so a return comes out once only while that
// table holds a single row. The same holds for TabelasDaEntrada.
void TabelasDaConfiguracao(Query& q, const Consulta& C)
{
    q.SQL().Add("FROM TALVO.CONFIG_TALVO, TALVO_VEN.TRANSPORTADORA, TALVO_MAT.NATUREZA_OPERACAO, TALVO_FIN.TIPO_CLIENTE, ");
    // The second ENTIDADE is listed under the same flag that adds its join below and its
    // TIPO_PESSOA_TRANSP column in SqlCabecalho. The three must change together or the statement
    // no longer parses.
    q.SQL().Add(std::string("TALVO_VEN.ENTIDADE, TALVO_FIN.CLIENTE, TALVO_MAT.NOTA_ENTRADA, TALVO_VEN.DEVOLUCAO_CLIENTE") +
                (C.entidade_transportadora ? ", TALVO_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA " : " "));
    // The outer join keeps an entry note without a carrier; the header then shows 'O PROPRIO' as
    // the carrier's name.
    q.SQL().Add("WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA");
    if (C.entidade_transportadora)
        q.SQL().Add("AND TRANSPORTADORA.ID_ENTIDADE = ENTIDADE_TRANSPORTADORA.ID_ENTIDADE (+)");
    q.SQL().AddStrings({"AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
                        "TALVO_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)",
                        "AND TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) = CLIENTE.SEQUENCIAL_TIPO_CLIENTE",
                        "AND ENTIDADE.ID_ENTIDADE   = CLIENTE.ID_ENTIDADE",
                        "AND CLIENTE.CODIGO_CLIENTE =  NOTA_ENTRADA.CODIGO_CLIENTE",
                        "AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA", kFiltroChave});
}

// Offers the same table names as TabelasDaConfiguracao, so the header's column list fits either
// one. It has no ENTIDADE_TRANSPORTADORA, so tabelas_entrada and entidade_transportadora must not
// be set together.
void TabelasDaEntrada(Query& q)
{
    q.SQL().AddStrings({"FROM TALVO_MAT.NOTA_ENTRADA, TALVO_FIN.CLIENTE, TALVO_VEN.TRANSPORTADORA, TALVO_FIN.TIPO_CLIENTE, ",
                        "TALVO_VEN.DEVOLUCAO_CLIENTE, TALVO.CONFIG_TALVO, TALVO_VEN.ENTIDADE, TALVO_MAT.NATUREZA_OPERACAO ",
                        "WHERE CLIENTE.CODIGO_CLIENTE =  NOTA_ENTRADA.CODIGO_CLIENTE",
                        "AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA",
                        "AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+)",
                        "AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = DEVOLUCAO_CLIENTE.SEQUENCIAL_NOTA_ENTRADA",
                        "AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = "
                        "TALVO_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)",
                        "AND CLIENTE.ID_ENTIDADE(+) = ENTIDADE.ID_ENTIDADE", kFiltroChave});
}

}

// The flags of C add or swap columns, and the last step picks the matching FROM and WHERE. With
// Propriedade true the text holds six binds named P_ plus the property's column, which the caller
// must fill before opening.
std::string SqlCabecalho(const Consulta& C, bool Propriedade)
{
    Query q;
    q.SQL().Add(Selecao(C.etiqueta) + "DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE, DEVOLUCAO_CLIENTE.SITUACAO SITUACAO_DEVOLUCAO, ");
    // The column has no alias, so its name depends on the flag: OBSERVACAO from the return,
    // OBSERVACOES from the entry note. A layout must read the one its flag selects;
    // ImprimeFolhaUnica reads OBSERVACOES.
    q.SQL().Add(std::string(C.observacao_devolucao ? "DEVOLUCAO_CLIENTE.OBSERVACAO" : "NOTA_ENTRADA.OBSERVACOES") +
                ", NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA.NOTA_ENTRADA, ");
    q.SQL().AddStrings(
        {"NOTA_ENTRADA.CODIGO_EMPRESA, NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, ",
         "NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO, "});
    // HORA_ENTRADA is the database clock at the moment of the query, not a time stored with the
    // note. The same flag also brings TIPO_NOTA further down.
    if (C.hora_tipo)
        q.SQL().Add("TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_ENTRADA, ");
    q.SQL().AddStrings(
        {"NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.DESCONTOS DESCONTO, NOTA_ENTRADA.FRETE, ",
         "NOTA_ENTRADA.DESPESAS_ACESSORIAS, "});
    // The volume count is the sum of the returned quantities over all notes of the return. It is a
    // scalar subquery because joining the items here would repeat the header row once per item.
    if (C.tabelas_entrada)
        q.SQL().Add("0 QUANTIDADE_VOLUMES, ");
    else
        q.SQL().AddStrings(
            {"(SELECT SUM(DCI.QUANTIDADE) FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM DCI, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
             "  WHERE DCI.ID_DEVOLUCAO_CLIENTE_NOTA = DCN.ID_DEVOLUCAO_CLIENTE_NOTA ",
             "    AND DCN.ID_DEVOLUCAO_CLIENTE = DEVOLUCAO_CLIENTE.ID_DEVOLUCAO_CLIENTE) QUANTIDADE_VOLUMES, "});
    // Freight type 'C' becomes '1'; anything else, null included, becomes '2'.
    q.SQL().AddStrings(
        {"NOTA_ENTRADA.ESPECIE_VOLUMES, NOTA_ENTRADA.SITUACAO, DECODE(NOTA_ENTRADA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ",
         "NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO, ",
         "CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, "});
    if (C.hora_tipo)
        q.SQL().Add("DEVOLUCAO_CLIENTE.TIPO_NOTA, ");
    q.SQL().AddStrings(
        {"ENTIDADE.CODIGO_ENTIDADE ||' - '|| ENTIDADE.NOME RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, "});
    // Both branches yield the same six aliases, so Cabecalho prints them without knowing the
    // source. The first pair, for instance, adds ":P_ENDERECO ENDERECO_CLIENTE, ".
    if (Propriedade) {
        // Bound, never spliced: a quote in the property's text stays text.
        for (const auto& [coluna, apelido] : kColunasPropriedade)
            q.SQL().Add(std::string(":P_") + coluna + " " + apelido + ", ");
    } else {
        q.SQL().AddStrings({"CLIENTE.ENDERECO ||' '|| CLIENTE.NUMERO ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                            "CLIENTE.CIDADE CIDADE_CLIENTE, DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
                            "DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, "});
    }
    // Under METODO_C the number comes from the entity with its punctuation dropped: TRANSLATE
    // removes the characters that have no counterpart in the second list, so 00.111.222/3333-44
    // becomes 00111222333344. Otherwise CLIENTE.CGC is taken as stored. NumeroCliente cuts this
    // value by position and therefore counts on bare digits.
    q.SQL().AddStrings(
        {"(CASE WHEN CONFIG_TALVO.CALCULO_FATURAMENTO IN ('METODO_C')",
         "THEN  DECODE(ENTIDADE.UF,'EX','',TRANSLATE(ENTIDADE.CPF_CNPJ,'0123456789.-/','0123456789'))",
         "ELSE  DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) END) CGC_CLIENTE,",
         "CLIENTE.E_MAIL, CLIENTE.FONE FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, CLIENTE.CEP_COBRANCA, CLIENTE.CIDADE_COBRANCA, ",
         "CLIENTE.CAIXA_POSTAL, CLIENTE.ENDERECO_COBRANCA ||' '|| CLIENTE.NUMERO_COBRANCA  ENDERECO_COBRANCA, ",
         "CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, ",
         "CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ, ",
         "CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, "});
    if (C.validade_suframa)
        q.SQL().Add("CLIENTE.DATA_VALIDADE_SUFRAMA, ");
    q.SQL().AddStrings(
        {"CLIENTE.LIMITE_CREDITO, CLIENTE.ID_ENTIDADE, CLIENTE.PONTO_REFERENCIA, TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, "});
    if (C.entidade_transportadora)
        q.SQL().Add("ENTIDADE_TRANSPORTADORA.TIPO_ENTIDADE TIPO_PESSOA_TRANSP, ");
    q.SQL().AddStrings(
        {"TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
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
         "TALVO_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS, "});
    // The comma depends on the flag because this is the last column before FROM when the
    // substitution columns are left out.
    q.SQL().Add(std::string("TALVO_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI") +
                (C.substituicao ? ", " : " "));
    // These two columns exist only under this flag, which is why ImprimeFolhaUnica hands its
    // negation to Totais.
    if (C.substituicao)
        q.SQL().AddStrings(
            {"TALVO_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS_SUBSTITUICAO, ",
             "TALVO_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS_SUBSTITUICAO "});
    if (C.tabelas_entrada)
        TabelasDaEntrada(q);
    else
        TabelasDaConfiguracao(q, C);
    return q.SQL().Text();
}

namespace {

// The products and then the discounts (and the returned notes' body observations) of the
// returned notes, without an ordering.
// The product branch's columns from the item's total to the outgoing invoice's number.
std::vector<std::string> CamposProduto(const Consulta& C)
{
    // Goods measured in KG are charged by weight, the rest by count. With quantity 3, weight 2.5
    // and unit value 10.00, the total is 25.00 for 'KG' and 30.00 for any other unit.
    std::vector<std::string> l{
        "DECODE(PRODUTO.CODIGO_UNIDADE_MEDIDA, 'KG', DEVOLUCAO_CLIENTE_ITEM.PESO * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO, "
        "DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE * DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO) VALOR_TOTAL_PRODUTO, ",
        "PRODUTO.CODIGO_PRODUTO, PRODUTO.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO, PRODUTO.CODIGO_UNIDADE_MEDIDA, "};
    // This variant has two more columns, VALOR_IPI and ALIQUOTA_IPI, which RamosItens must match
    // with two zeros in its other branches. Its observation is withheld in one case: the ICMS item
    // has the decree flag at 1 and the customer does not. With the item's flag at any other value
    // the observation always shows.
    if (C.ipi_decreto)
        l.insert(l.end(), {"PRODUTO.CLASSIFICACAO_FISCAL, ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ",
                           "DECODE( ITEM_GRUPO_ICMS.REGIME_RICMS_DECRETO_49113, 1,",
                           "DECODE( CLIENTE.REGIME_RICMS_DECRETO_49113, 1,",
                           "ITEM_GRUPO_ICMS.OBSERVACAO, NULL ), ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO,",
                           "PRODUTO.EMBALAGEM, ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, ",
                           "ITEM_SAIDA_PRODUTO.VALOR_IPI, PRODUTO.ALIQUOTA_IPI, NOTA_SAIDA.NOTA_SAIDA"});
    else
        l.insert(l.end(), {"PRODUTO.CLASSIFICACAO_FISCAL, ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA, ITEM_GRUPO_ICMS.OBSERVACAO, ",
                           "PRODUTO.EMBALAGEM, ITEM_SAIDA_PRODUTO.DESCONTO, ITEM_GRUPO_ICMS.ALIQUOTA ALIQUOTA_ICMS, NOTA_SAIDA.NOTA_SAIDA"});
    // The last line ends without a comma, so SqlItensProdutos can go straight on to FROM;
    // RamosItens adds the comma itself because it has one more column to append.
    return l;
}

}

// MaisTabelas is placed directly after the last table name, so it must start with a comma. The
// list ends inside the WHERE clause, so a caller can append further conditions beginning with AND.
std::vector<std::string> FonteProduto(const std::string& MaisTabelas)
{
    // The ICMS item is chosen by three keys: the product's ICMS group, the region of the
    // customer's state and the order category of the outgoing invoice. The joins are all inner, so
    // a returned item lacking one of these rows does not appear.
    return {"FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA, TALVO_VEN.ITEM_SAIDA_PRODUTO, ",
            "TALVO_VEN.PRODUTO, TALVO_FIN.CLIENTE, TALVO_VEN.ITEM_GRUPO_ICMS, TALVO_VEN.GRUPO_ICMS, TALVO_MAT.ESTADO, ",
            "TALVO_MAT.NOTA_SAIDA" + MaisTabelas + " ",
            "WHERE DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_NOTA = DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE_NOTA ",
            "AND DEVOLUCAO_CLIENTE_NOTA.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
            "AND PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
            "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_NOTA_SAIDA = DEVOLUCAO_CLIENTE_NOTA.SEQUENCIAL_NOTA_SAIDA ",
            "AND ITEM_SAIDA_PRODUTO.SEQUENCIAL_PRODUTO = DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO ",
            "AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = DEVOLUCAO_CLIENTE_NOTA.SEQUENCIAL_NOTA_SAIDA ",
            "AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ", "AND ESTADO.UF = CLIENTE.UF ",
            "AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
            "AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
            "AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF ",
            "AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO "};
}

namespace {

// The products and then the discounts (and the returned notes' body observations) of the
// returned notes, without an ordering.
std::vector<std::string> RamosItens(const Consulta& C)
{
    // The branches of the union must agree column by column: 21 columns, or 23 with ipi_decreto.
    // Position 11 is CODIGO_PRODUTO, which SqlItens sorts by number, so a column inserted before
    // it also changes the ordering.
    std::vector<std::string> l{
        Selecao(C.etiqueta) +
            "DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_ITEM, DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_NOTA, ",
        "DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_PRODUTO, DEVOLUCAO_CLIENTE_ITEM.QUANTIDADE, DEVOLUCAO_CLIENTE_ITEM.VALOR_UNITARIO, ",
        "DEVOLUCAO_CLIENTE_ITEM.CODIGO_ALMOXARIFADO, DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_CONTA_CORRENTE, ",
        "DEVOLUCAO_CLIENTE_ITEM.PESO, DEVOLUCAO_CLIENTE_ITEM.SEQUENCIAL_CONTA_CORRENTE_CANC, "};
    std::vector<std::string> campos = CamposProduto(C);
    // CamposProduto ends ready for FROM, but here VALOR_DESCONTO still follows, zero for a product
    // row.
    campos.back() += ", ";
    l.insert(l.end(), campos.begin(), campos.end());
    l.push_back("0 VALOR_DESCONTO ");
    const std::vector<std::string> fonte = FonteProduto();
    l.insert(l.end(), fonte.begin(), fonte.end());
    // Fills the places of VALOR_IPI and ALIQUOTA_IPI in the branches that have no product.
    const std::string ipi = C.ipi_decreto ? "0, 0, " : "";
    // One row per discount of a returned invoice, leaving out type 'ES'. The text goes into
    // DESCRICAO_PRODUTO: type 'PR' at 5 percent reads "DESCONTO PROMOCIONAL.....:  5.00%". A null
    // CODIGO_PRODUTO together with a null OBSERVACAO is how ImprimeFolhaUnica recognises such a
    // row.
    l.insert(l.end(),
             {"UNION ALL ",
              "SELECT 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, ",
              "DECODE(NSD.TIPO,'PR', 'DESCONTO PROMOCIONAL.....:  ','CO', 'DESCONTO CONCEDIDO.......:  ')"
              "||TRIM(TO_CHAR(NSD.PERCENTUAL,'990.00'))||'%' DESCRICAO_PRODUTO, ",
              "NULL, NULL, NULL, NULL, NULL, 0, 0, " + ipi + "0, NSD.VALOR VALOR_DESCONTO ",
              "FROM TALVO_MAT.NOTA_SAIDA_DESCONTO NSD, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
              "WHERE NSD.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ", "AND NSD.TIPO <> 'ES' ",
              "AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "});
    if (!C.observacoes_corpo)
        return l;
    // Up to three slices of 130 characters of each returned note's body observation.
    for (const char* inicio : {"1", "131", "261"}) {
        // A body observation of 300 characters gives slices 1 to 130, 131 to 260 and 261 to 300.
        // Text beyond character 390 is not fetched.
        l.insert(l.end(), {"UNION ALL ", "SELECT 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, ",
                           std::string("SUBSTR(N.OBSERVACOES_CORPO,") + inicio + ",130) OBSERVACAO, ",
                           "NULL, 0, 0, " + ipi + "0, 0 ",
                           "FROM TALVO_MAT.NOTA_SAIDA N, TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN ",
                           "WHERE N.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA ",
                           "AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE ",
                           "AND N.OBSERVACOES_CORPO IS NOT NULL "});
        // Without this length test a short observation would yield rows with a null OBSERVACAO,
        // which ImprimeFolhaUnica would take for discounts and give a line of their own. At
        // exactly 260 characters there are two slices, not three.
        if (std::string(inicio) != "1")
            l.push_back(std::string("AND LENGTH(N.OBSERVACOES_CORPO) > ") + (std::string(inicio) == "131" ? "130 " : "260 "));
    }
    return l;
}

}

// Holds the product rows alone, without the discount and observation branches of SqlItens, and
// uses the columns of a default Consulta. It needs the bind ID_DEVOLUCAO_CLIENTE.
std::string SqlItensProdutos()
{
    Query q;
    q.SQL().Add("SELECT DEVOLUCAO_CLIENTE_ITEM.*, ");
    for (const std::string& linha : CamposProduto({})) q.SQL().Add(linha);
    for (const std::string& linha : FonteProduto()) q.SQL().Add(linha);
    q.SQL().Add(" ORDER BY DEVOLUCAO_CLIENTE_ITEM.ID_DEVOLUCAO_CLIENTE_ITEM, PRODUTO.DESCRICAO_FATURAMENTO ");
    return q.SQL().Text();
}

std::string SqlItens(const Consulta& C)
{
    Query q;
    // The outer SELECT puts the total number of rows on each row as QTD_ITENS. Discount and
    // observation rows count too, since the union is complete before it is counted.
    if (C.itens_por_descricao)
        q.SQL().Add("SELECT I.*,        COUNT(1) Over() QTD_ITENS   FROM(");
    for (const std::string& linha : RamosItens(C)) q.SQL().Add(linha);
    // Position 11 is the product code and 1 the return item. Oracle puts nulls last in an
    // ascending sort, so discounts and observations follow the products. Ordering by description
    // instead sorts discount rows among the products by their text.
    q.SQL().Add(C.itens_por_descricao ? ") I  ORDER BY DESCRICAO_PRODUTO, ID_DEVOLUCAO_CLIENTE_NOTA" : "ORDER BY 11, 1");
    return q.SQL().Text();
}

// Gives one row per returned invoice, so a return of several invoices repeats the company;
// EmpresaDevolucaoAtual reads the first row.
std::string SqlEmpresa(const char* Etiqueta)
{
    return Junta({Inicio(Etiqueta, "SELECT") + "codigo_empresa", "  FROM TALVO_MAT.NOTA_SAIDA NS,",
                  "       TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DCN",
                  " WHERE NS.SEQUENCIAL_NOTA_SAIDA = DCN.SEQUENCIAL_NOTA_SAIDA",
                  "   AND DCN.ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE "});
}

// A PL/SQL block that stores the number on the return and raises the company's counter in one go,
// then commits by itself. A counter at 120 stays there for note 118, while a null counter becomes
// 118. The COMMIT also ends a transaction opened before the block.
std::vector<std::string> LinhasMarcacao(const Consulta& C)
{
    // The label can be switched on separately for each of the three words; passing an empty one
    // makes Inicio leave it out.
    const auto palavra = [&C](bool Etiquetada, const char* Palavra) {
        return Inicio(Etiquetada ? C.etiqueta : "", Palavra);
    };
    return {palavra(C.etiqueta_inicio, "BEGIN") + " ",
            " " + palavra(C.etiqueta_devolucao, "UPDATE") + "TALVO_VEN.DEVOLUCAO_CLIENTE  ",
            "         SET SITUACAO = 'I', ",
            "             NUMERO_NOTA_ENTRADA = :nota ",
            "   WHERE ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE; ",
            palavra(C.etiqueta_sequencia, "UPDATE") + "TALVO_MAT.NOTA_SAIDA_SEQUENCIA ",
            // A counter already past the number keeps its value: a counter is never set back.
            "    SET SEQUENCIA_NOTA = GREATEST(NVL(SEQUENCIA_NOTA, 0), :nota)     ",
            "  WHERE CODIGO_EMPRESA = :empresa; ",
            " COMMIT;       ",
            " END;          "};
}

// Pads with zeros to six digits: 1234 prints as 001234.
std::string Devolucao::NumeroTexto() const { return FormatFloat("000000", numero); }

// Formats by position: for TIPO_PESSOA 'J', 00111222333344 becomes 00.111.222/3333-44; for any
// other type, 11122233344 becomes 111.222.333-44. The value must hold digits only. The punctuation
// is added whatever the field holds, so the result is never empty and Coloca does not skip it.
std::string Devolucao::NumeroCliente() const
{
    const std::string n = Texto("CGC_CLIENTE");
    const auto c = [&n](int Inicio, int Tamanho) { return KitImpressao::Copy(n, Inicio, Tamanho); };
    if (Texto("TIPO_PESSOA") == "J")
        return c(1, 2) + "." + c(3, 3) + "." + c(6, 3) + "/" + c(9, 4) + "-" + c(13, 2);
    return c(1, 3) + "." + c(4, 3) + "." + c(7, 3) + "-" + c(10, 2);
}

// Lets the shared Totais and Transporte routines print a return by wrapping the same printer and
// header query in their Nota type. The empty definition is static so that a reference to it would
// stay valid after this returns.
U_ImpressaoNotaAvulsa::Nota Devolucao::ComoNota() const
{
    static const U_ImpressaoNotaAvulsa::Definicao kSemDefinicao{};
    return U_ImpressaoNotaAvulsa::Nota{dono, P, Q, kSemDefinicao, numero};
}

std::string AlinhaTextoDireita(const std::string& Texto, int Largura)
{
    return KitImpressao::AlinhaTextoDireita(Texto, Largura);
}

int ImprimeTextoLinhas(TRDprint& P, const std::string& Texto, int Linha, int Coluna,
                       const std::function<int(int)>& Proxima)
{
    std::string resto = U_TALVO::RemoveCaracteresEspeciais(Texto);
    if (Texto.find('\r') == std::string::npos) {
        P.Imp(Linha, Coluna, resto);
        return Linha;
    }
    std::size_t p = Texto.find('\r');
    for (bool primeira = true; !resto.empty(); primeira = false) {
        // Proxima is optional and is asked before each printed line except the first. It receives
        // the line already advanced and may return another, which becomes the line to print on.
        if (!primeira && Proxima)
            Linha = Proxima(Linha);
        // Dropping the line feeds makes a "\r\n" pair count as one break and keeps the feed out of
        // the next line's text.
        const std::string t = U_TALVO::SubstituiTexto(resto, "\n", "");
        if (p == std::string::npos) {
            P.Imp(Linha, Coluna, t);
            resto.clear();
        } else {
            // The carriage return ends the printed line; it is not a character of the page.
            P.Imp(Linha, Coluna, t.substr(0, p));
            resto = t.substr(p + 1);
            ++Linha;
        }
        p = resto.find('\r');
    }
    return Linha;
}

// The caller owns the returned query, already open on its first row. A return without rows gives a
// query at Eof, not a null pointer.
std::unique_ptr<Query> AbreItens(Devolucao& D)
{
    auto q = std::make_unique<Query>("Q_ItensDevolucao", "Data_Base");
    q->SQL().SetText(SqlItens(D.L.consulta));
    q->ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    q->Open();
    q->First();
    return q;
}

// Stores D.numero, so the number must be settled before this is called. The order is transaction,
// lock, block, commit.
void Marca(Devolucao& D)
{
    platform::db::Database& banco = DataModule_Library->Database1;
    // The counter is raised under the lock that the numbering takes, so that no workstation
    // drawing a number reads it between the read and the raise; the lock lasts only inside a
    // transaction, which the block's commit ends.
    if (!banco.InTransaction())
        banco.StartTransaction();
    Query bloqueio("Q_Bloqueio", "Data_Base");
    bloqueio.SQL().AddStrings({"Begin ", "lock table talvo_mat.nota_saida_sequencia in exclusive mode; ", "End; "});
    bloqueio.ExecSQL();
    Query bloco("Q_MarcaDevolucao", "Data_Base");
    for (const std::string& linha : LinhasMarcacao(D.L.consulta)) bloco.SQL().Add(linha);
    bloco.ParamByName("nota").SetAsFloat(D.numero);
    bloco.ParamByName("empresa").SetAsFloat(D.Numero("CODIGO_EMPRESA"));
    bloco.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    bloco.ExecSQL();
    // The block has already committed on the server; this closes the transaction where the
    // Database object still reports one as open.
    if (banco.InTransaction())
        banco.Commit();
}

namespace {

void Coloca(TRDprint& P, const Pos& Onde, const std::string& Texto, platform::print::StyleSet Estilo = {})
{
    if (Onde.linha == 0 || Texto.empty())
        return;
    if (Estilo.Empty())
        P.Imp(Onde.linha, Onde.coluna, Texto);
    else
        P.ImpF(Onde.linha, Onde.coluna, Texto, Estilo);
}

// The result can be null. The queries that use it then look for id 0, while a layout with a dialog
// does not print.
const platform::print::PrintContext* Contexto(Componente* Dono) { return platform::print::ContextOf(Dono); }

// The property's values, when the caller's property has a row.
std::optional<std::vector<std::string>> Propriedade(Componente* Dono, const char* Etiqueta)
{
    // The values come in the order of kColunasPropriedade, and Executa binds them by that same
    // index. When the property has no row, the header uses the customer's own address.
    const auto* contexto = Contexto(Dono);
    Query q("Q_Propriedade", "Data_Base");
    q.SQL().SetText(SqlPropriedade(Etiqueta));
    q.ParamByName("propriedade").SetAsFloat(contexto ? contexto->rural_property_id : 0);
    q.Open();
    if (q.Eof())
        return std::nullopt;
    std::vector<std::string> valores;
    for (const auto& [coluna, apelido] : kColunasPropriedade) valores.push_back(q.FieldByName(coluna).AsString());
    return valores;
}


// The number a return printed before was marked with; none when it was not stored.
std::optional<double> NumeroGravado(Devolucao& D)
{
    Query q("Q_NumeroGravado", "Data_Base");
    q.SQL().AddStrings({"SELECT NUMERO_NOTA_ENTRADA FROM TALVO_VEN.DEVOLUCAO_CLIENTE",
                        " WHERE ID_DEVOLUCAO_CLIENTE = :ID_DEVOLUCAO_CLIENTE"});
    q.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    q.Open();
    if (q.Eof() || q.FieldByName("NUMERO_NOTA_ENTRADA").IsNull())
        return std::nullopt;
    return q.FieldByName("NUMERO_NOTA_ENTRADA").AsFloat();
}

// Whether the printed return is marked, by the situation the layout tests.
bool Marcavel(const Devolucao& D, bool DevolucaoImpressa)
{
    // This is the entry note's situation, while DevolucaoImpressa comes from the return's own. An
    // entry note in 'C' is refused by NotaEntrada but still marked by NotaEntradaImpressa; the
    // Devolucao case ignores the entry note altogether.
    const std::string entrada = D.Texto("SITUACAO");
    switch (D.L.marcacao) {
    case Layout::Marcacao::NotaEntrada: return entrada != "I" && entrada != "C";
    case Layout::Marcacao::NotaEntradaImpressa: return entrada != "I";
    case Layout::Marcacao::DevolucaoENotaEntrada: return !DevolucaoImpressa && entrada != "I" && entrada != "C";
    case Layout::Marcacao::Devolucao: break;
    }
    return !DevolucaoImpressa;
}

void ImprimeDevolucao(Devolucao& D)
{
    const std::string situacao = D.Texto("SITUACAO_DEVOLUCAO");
    // The mark writes 'I'; 'C' is treated the same here, so neither counts as a first print.
    const bool impressa = situacao == "I" || situacao == "C";
    // A reprint under its stored number draws none.
    const bool numera =
        D.L.numera_pela_entrada ? D.Texto("SITUACAO") != "I" && !(impressa && D.L.reimprime_numero_gravado) : !impressa;
    // The entry note's own number is the starting value. The steps below may replace it, each
    // overriding the one before: a number drawn from the sequence, the layout's numero_formulario,
    // then the stored number on a reprint.
    D.numero = D.Numero("NOTA_ENTRADA");
    // Sequencia always draws; SequenciaSemControle draws only while FormularioControlado is false.
    if (numera && (D.L.numeracao == Layout::Numeracao::Sequencia ||
                   (D.L.numeracao == Layout::Numeracao::SequenciaSemControle &&
                    !U_ImpressaoNotaAvulsa::FormularioControlado()))) {
        // The caller's open transaction holds the lock as well; the mark's commit ends it.
        if (!DataModule_Library->Database1.InTransaction())
            DataModule_Library->Database1.StartTransaction();
        // The transaction must already be open here, because the lock taken with the number has to
        // last through the printing until the mark commits. Otherwise another workstation could
        // draw the same number in between.
        const double proxima = KitImpressao::ProximoNumeroFormulario(D.Numero("CODIGO_EMPRESA"));
        D.numero = D.L.seis_digitos ? KitImpressao::RegraSeisDigitos(proxima) : proxima;
    }
    // The layout's function is consulted only on a first print and may return nothing, which keeps
    // the number found so far.
    if (!impressa && D.L.numero_formulario)
        D.numero = D.L.numero_formulario(D).value_or(D.numero);
    if (impressa && D.L.reimprime_numero_gravado)
        D.numero = NumeroGravado(D).value_or(D.numero);
    // Printing comes before marking, so an exception in the layout leaves the return unmarked and
    // ready to be printed again.
    D.L.imprime(D);
    platform::db::Database& banco = DataModule_Library->Database1;
    // A layout's own marca replaces both the Marcavel test and Marca. Nothing commits after it, so
    // it must end the transaction that the numbering may have left open.
    if (D.L.marca)
        D.L.marca(D);
    else if (Marcavel(D, impressa))
        Marca(D);
    else if (banco.InTransaction())
        banco.Commit();  // a number drawn and not written gives its lock back
}

}

// Runs the whole job for a layout. A layout with a dialog prints only after the context reports it
// confirmed; otherwise this returns before the printer is opened.
void Executa(Componente* Dono, TRDprint& P, const Layout& L)
{
    if (L.dialogo) {
        const auto* contexto = Contexto(Dono);
        if (!contexto || !contexto->print_dialog_confirmed)
            return;
    }
    const U_ImpressaoNotaAvulsa::Pagina& g = L.pagina;
    P.TamanhoQteLinhas = g.linhas;
    P.TamanhoQteColunas = g.colunas;
    // Without a value in the layout the printer keeps the one it already has.
    if (g.lpp)
        P.TamanhoQteLPP = *g.lpp;
    P.FonteTamanhoPadrao = g.fonte;
    // This option and the preview below are switched on but never off, so a printer that arrives
    // with them set keeps them.
    if (g.gerenciador)
        P.UsaGerenciadorImpr = true;
    if (g.preview)
        P.OpcoesPreview.Preview = true;
    P.Abrir();
    // Setup is called only when the layout asks for it. A refused setup ends the job only with
    // setup_exigido; in other layouts printing carries on.
    if (L.setup && !P.Setup() && L.setup_exigido) {
        P.Cancelar();
        platform::db::Abort();
    }
    // Looked up once, so the same property applies to each return of the run. Whether it has a
    // value decides both the header's text and the binds below; a layout's own sql_cabecalho gets
    // the same flag and must declare the six P_ parameters when it is true.
    const auto propriedade = L.propriedade ? Propriedade(Dono, L.consulta.etiqueta) : std::nullopt;
    Query Q("Q_Devolucao", "Data_Base");
    Q.SQL().SetText(L.sql_cabecalho ? L.sql_cabecalho(propriedade.has_value())
                                    : SqlCabecalho(L.consulta, propriedade.has_value()));
    if (propriedade)
        for (std::size_t i = 0; i < propriedade->size(); ++i)
            Q.ParamByName(std::string("P_") + kColunasPropriedade[i][0]).SetAsString((*propriedade)[i]);
    Q.Open();
    Q.First();
    platform::db::Database& banco = DataModule_Library->Database1;
    // The page break comes before each return but the first, so three returns make two breaks and
    // no blank page at the end. D reads its fields from the current row of Q, so Q must not move
    // until the return is printed and marked.
    for (bool primeira = true; !Q.Eof(); Q.Next(), primeira = false) {
        if (!primeira)
            P.Novapagina();
        // Sets the point that DescartaDesdeMarca goes back to, renewed for each return so that
        // earlier ones are kept.
        P.MarcaNota();
        Devolucao d{Dono, P, Q, L};
        // Returns handled earlier in the loop are already committed, so the rollback reaches only
        // the current one and gives its lock back. The exception goes on to the caller once the
        // printer is closed.
        try {
            ImprimeDevolucao(d);
        } catch (...) {
            // The forms of the notes marked before the failure still go out; the failing one's do not.
            if (banco.InTransaction())
                banco.Rollback();
            P.DescartaDesdeMarca();
            P.Fechar();
            throw;
        }
    }
    Q.Close();
    P.Fechar();
}

// Returns 0 when the return has no invoice. Without a context it asks for return 0.
int EmpresaDevolucaoAtual(Componente* Dono, const char* Etiqueta)
{
    const auto* contexto = Contexto(Dono);
    Query q(nullptr, "Q_EmpresaDevolucao", "Data_Base");
    q.SQL().SetText(SqlEmpresa(Etiqueta));
    q.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(contexto ? contexto->current_return_id : 0);
    q.Open();
    return q.Eof() ? 0 : static_cast<int>(q.FieldByName("CODIGO_EMPRESA").AsFloat());
}

// Apart from the hour, the fields are read before Coloca looks at the position, so the header
// query has to select them even for a layout that leaves them out.
void Cabecalho(Devolucao& D, const PosCabecalho& C)
{
    TRDprint& P = D.P;
    Coloca(P, C.xx, "XX");
    Coloca(P, C.numero, D.NumeroTexto(), platform::print::StyleSet{platform::print::expandido});
    Coloca(P, C.natureza, KitImpressao::Copy(D.Texto("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), C.estilo_natureza);
    Coloca(P, C.codigo_natureza, D.Texto("CODIGO_NATUREZA_OPERACAO"));
    Coloca(P, C.nome, D.Texto("RAZAO_SOCIAL_CLIENTE"));
    Coloca(P, C.cliente, D.NumeroCliente());
    Coloca(P, C.emissao, D.Texto("DATA_EMISSAO"));
    Coloca(P, C.endereco, D.Texto("ENDERECO_CLIENTE"));
    Coloca(P, C.bairro, D.Texto("BAIRRO_CLIENTE"));
    Coloca(P, C.cep, D.Texto("CEP_CLIENTE"));
    Coloca(P, C.entrada, D.Texto("DATA_ENTRADA"));
    Coloca(P, C.cidade, D.Texto("CIDADE_CLIENTE"));
    Coloca(P, C.fone, D.Texto("FONE_CLIENTE"));
    Coloca(P, C.uf, D.Texto("UF_CLIENTE"));
    Coloca(P, C.inscricao, D.Texto("INSCRICAO_ESTADUAL_CLIENTE"));
    // HORA_ENTRADA is in the built-in header only with hora_tipo, so the field is read only when
    // the layout gives it a place.
    if (C.hora.linha)
        Coloca(P, C.hora, D.Texto("HORA_ENTRADA"));
}

// Returns 0 when the layout has no such block, the block's first line when there are no notes, and
// otherwise the line after the last one printed. With linha 50, ultima 53 and two notes, the
// heading goes on 50, the notes on 51 and 52, and the result is 53.
int NotasDevolvidas(Devolucao& D, const BlocoNotas& B)
{
    if (B.linha == 0)
        return 0;
    Query q("Q_NotasDevolvidas", "Data_Base");
    q.SQL().SetText(SqlNotasDevolvidas(D.L.consulta.etiqueta));
    q.ParamByName("ID_DEVOLUCAO_CLIENTE").SetAsFloat(D.Id());
    q.Open();
    if (q.Eof())
        return B.linha;
    D.P.Imp(B.linha, B.coluna, kReferente);
    int linha = B.linha + 1;
    // Notes beyond B.ultima are not printed: with linha 50 and ultima 53, a fourth note is left
    // out.
    for (; linha <= B.ultima && !q.Eof(); ++linha, q.Next())
        D.P.Imp(linha, B.coluna, "NOTA FISCAL Nro. " + q.FieldByName("NOTA_SAIDA").AsString() + " EMITIDA EM: " +
                                     q.FieldByName("DATA_EMISSAO").AsString());
    return linha;
}

// Prints one return on a single sheet: header, items, observations, totals, carrier and returned
// notes. Here linha is the position on paper and limite the count checked against F.limite.
void ImprimeFolhaUnica(Devolucao& D, const FolhaUnica& F)
{
    TRDprint& P = D.P;
    Cabecalho(D, F.cabecalho);
    int linha = F.linha_itens;
    int limite = 0;
    const auto dinheiro = [](double V) { return AlinhaTextoDireita(FormatFloat("###,###,##0.00", V), 10); };
    for (const auto itens = AbreItens(D); !itens->Eof(); itens->Next()) {
        // The advance comes first, so the first item lands one line below F.linha_itens.
        ++linha;
        ++limite;
        const auto texto = [&](const char* Campo) { return itens->FieldByName(Campo).AsString(); };
        const auto valor = [&](const char* Campo) { return itens->FieldByName(Campo).AsFloat(); };
        const ColunasItem& c = F.item;
        // A product row is the only kind with a CODIGO_PRODUTO. Of the others, a row without
        // OBSERVACAO is a discount and one with it is a slice of an invoice's body observation.
        if (!itens->FieldByName("CODIGO_PRODUTO").IsNull()) {
            P.Imp(linha, c.codigo,
                  AlinhaTextoDireita(FormatFloat(F.mascara_codigo, valor("CODIGO_PRODUTO")), F.largura_codigo));
            P.Imp(linha, c.descricao, KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
            // Quantity and classification are optional in a layout: column 0 leaves them out. The
            // other item columns are printed without such a test.
            if (c.quantidade)
                P.Imp(linha, c.quantidade, AlinhaTextoDireita(FormatFloat("00#.###", valor("QUANTIDADE")), 7));
            if (c.classificacao)
                P.Imp(linha, c.classificacao, KitImpressao::Copy(texto("CLASSIFICACAO_FISCAL"), 1, 5));
            P.Imp(linha, c.situacao, texto("CODIGO_SITUACAO_TRIBUTARIA"));
            P.Imp(linha, c.unidade, KitImpressao::Copy(texto("CODIGO_UNIDADE_MEDIDA"), 1, 3));
            P.Imp(linha, c.peso, AlinhaTextoDireita(FormatFloat("#,###,###.000", valor("PESO")), 7));
            P.Imp(linha, c.unitario, dinheiro(valor("VALOR_UNITARIO")));
            P.Imp(linha, c.total, dinheiro(valor("VALOR_TOTAL_PRODUTO")));
            P.Imp(linha, c.aliquota, FormatFloat("#0.0", valor("ALIQUOTA_ICMS")));
        } else if (itens->FieldByName("OBSERVACAO").IsNull()) {
            // A layout without a separate column for the discount text gives 0 here and gets the
            // product description's column.
            P.Imp(linha, F.coluna_descricao_desconto ? F.coluna_descricao_desconto : c.descricao,
                  KitImpressao::Copy(texto("DESCRICAO_PRODUTO"), 1, 40));
            if (valor("VALOR_DESCONTO") > 0)
                P.Imp(linha, F.coluna_total_desconto,
                      AlinhaTextoDireita(FormatFloat("#,0.00;0", valor("VALOR_DESCONTO")), 10));
        } else {
            // The text may take several lines; taking over the returned line makes the next row
            // start below it.
            linha = ImprimeTextoLinhas(P, texto("OBSERVACAO"), linha, F.coluna_texto_linhas);
        }
    }
    ++linha;
    std::string observacoes = Trim(U_TALVO::JuntaLinhas(D.Texto("OBSERVACOES")));
    // Cuts by width, not at words: 130 characters at width 60 print as lines of 60, 60 and 10. The
    // width must be above zero, or the text would never shrink and the loop would not end.
    while (!observacoes.empty()) {
        ++linha;
        ++limite;
        P.Imp(linha, F.coluna_observacao, KitImpressao::Copy(observacoes, 1, F.largura_observacao));
        observacoes = KitImpressao::Copy(observacoes, F.largura_observacao + 1, static_cast<int>(observacoes.size()));
    }
    // Checked once items and observations have been placed. An exception raised from here reaches
    // Executa, which discards this return's output, and the return stays unmarked.
    if (limite > F.limite)
        U_ImpressaoNotaAvulsa::ParaNoLimite();
    U_ImpressaoNotaAvulsa::Nota n = D.ComoNota();
    U_ImpressaoNotaAvulsa::Totais(n, F.totais, !D.L.consulta.substituicao, U_ImpressaoNotaAvulsa::Frete::Sempre);
    U_ImpressaoNotaAvulsa::Transporte(n, F.transporte);
    NotasDevolvidas(D, F.notas);
    Coloca(P, F.segundo_numero, D.NumeroTexto(), platform::print::StyleSet{platform::print::expandido});
    // Runs last on the sheet but still before the return is marked, since the marking follows the
    // layout's printing.
    if (F.depois)
        F.depois(D);
}

// Fills only the query flags, the page and the print function, leaving the rest of the Layout at
// its defaults. F is captured by reference, which holds because Executa finishes before this
// returns.
void ExecutaFolhaUnica(Componente* Dono, TRDprint& P, const Consulta& C, int Linhas, int Colunas, const FolhaUnica& F)
{
    Layout l;
    l.consulta = C;
    l.pagina = {Linhas, Colunas, platform::print::Oito, platform::print::S20cpp};
    l.imprime = [&F](Devolucao& D) { ImprimeFolhaUnica(D, F); };
    Executa(Dono, P, l);
}

}
