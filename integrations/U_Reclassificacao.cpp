/*
 * Builds a JSON document for one stock reclassification and posts it through the webhook
 * connector. The constructor loads two fixed queries, one for the header and one for the items,
 * which take the same two parameters: the id and the kind of reclassification. Posting first asks
 * the connector whether the resource is enabled, then binds both queries, reads the header, reads
 * the items and wraps the rows in an envelope. Database rows become JSON through one generic row
 * converter, so the column aliases in the SQL are the field names the receiver sees.
 */
#include "integrations/U_Reclassificacao.h"

#include "core/U_TALVO_Utilitarios.h"
#include "integrations/Webhooks_API_Conn.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"


using platform::net::Json;

namespace {

// The same pair of names serves the test that the resource is enabled and the lookup of its
// service name, so both must keep referring to one configuration entry.
const char* const kApi = "CorvinelWebhooks";
const char* const kRecurso = "Reclassificacao";

// An empty text is an empty string; any other empty value is null.
Json ValorCampo(const platform::db::Field& campo)
{
    // The type is taken before the null test because a null still has to be told apart by column
    // type: a null text goes out as "", a null weight or date as null.
    const platform::db::DataType tipo = campo.DataType();
    if (campo.IsNull())
        return tipo == platform::db::DataType::String || tipo == platform::db::DataType::Memo ? Json("") : Json(nullptr);
    switch (tipo) {
    case platform::db::DataType::Integer:
    case platform::db::DataType::Float:
    case platform::db::DataType::Currency:
    case platform::db::DataType::BCD:
        // All numeric kinds pass through a double, which holds whole numbers exactly only up to
        // 2^53; a longer code has to be selected as text, as the item query does with TO_CHAR on
        // its product codes.
        return TConexao::NumeroJson(campo.AsFloat());
    case platform::db::DataType::DateTime:
        // In this pattern "nn" stands for the minutes, since "mm" is already the month.
        return platform::text::FormatDateTime("yyyy-mm-dd hh:nn:ss", campo.AsDateTime());
    default:
        return campo.AsString();
    }
}

}

namespace U_Reclassificacao {

// Converts only the row the dataset stands on and does not move it, so the caller must have it
// open and positioned. Keys are lower-cased column names: two columns that differ only in case
// would land on one key, and the later one would win.
Json LinhaJson(const platform::db::Dataset& Dataset)
{
    Json linha = Json::object();
    for (int i = 0; i < Dataset.FieldCount(); ++i) {
        const platform::db::Field& campo = Dataset.Fields()[i];
        linha[platform::text::LowerCase(campo.FieldName())] = ValorCampo(campo);
    }
    return linha;
}

}

// Both statements are fixed here and only their parameters change per call. Each UNION ALL branch
// compares :tipo with its own literal, so at most one branch returns rows and a kind outside FAT,
// NF, OP and EP returns none. The first branch names the columns for the whole union, so new
// columns must be added to all four branches in the same position and with a compatible type.
// ORDER BY uses positions: 2 is the date and 3 the document text, which decides the header row
// when a manifest has several orders.
TReclassificacao::TReclassificacao() : Q_Reclassificacao("TReclassificacao", "Data_Base"),
                                       Q_ItemReclassificacao("TItemReclassificacao", "Data_Base")
{
    // One branch per kind: the manifest's orders whose items reclassify an entry stock account of an
    // EFD item type into the lots shipped ("FAT"); the purchase invoice whose received products are
    // parents or children of a composition of one of its materials ("NF"); the reclassification plan
    // whose items' entry lots come out of its production orders ("OP"); the plan whose deboning
    // weighings split a product into its composition ("EP").
    Q_Reclassificacao.SQL().AddStrings({
        "SELECT P.CODIGO_EMPRESA \"codigo_empresa\", P.DATA_EMISSAO \"data\", ",
        "       'ROM' || TO_CHAR(P.SEQUENCIAL_ROMANEIO) \"documento\" ",
        "  FROM TALVO_VEN.PEDIDO P ",
        " WHERE :tipo = 'FAT' ",
        "   AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao ",
        "   AND EXISTS (SELECT 1 ",
        "                 FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.CONTA_CORRENTE_PRODUTO CC, TALVO_VEN.PRODUTO PR, ",
        "                      TALVO_MAT.MATERIAL M, TALVO_FIS.TIPO_ITEM_EFD T ",
        "                WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "                  AND CC.SEQUENCIAL_CONTA_CORRENTE = I.SEQ_CONTA_CORRENTE_ENTRADA ",
        "                  AND PR.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO ",
        "                  AND M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL ",
        "                  AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD ",
        "                  AND EXISTS (SELECT 1 ",
        "                                FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
        "                               WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        "                                 AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)) ",
        "UNION ALL ",
        "SELECT N.CODIGO_EMPRESA, N.DATA_ENTRADA, 'NE' || TO_CHAR(N.SEQUENCIAL_NOTA_ENTRADA) ",
        "  FROM TALVO_MAT.NOTA_ENTRADA N, TALVO_MAT.FORNECEDOR F ",
        " WHERE :tipo = 'NF' ",
        "   AND N.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao ",
        "   AND F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR ",
        "   AND EXISTS (SELECT 1 ",
        "                 FROM TALVO_VEN.RECEPCAO_PRODUTO R, TALVO_VEN.ITEM_RECEPCAO_PRODUTO IR, TALVO_VEN.PRODUTO P, ",
        "                      TALVO_VEN.COMPOSICAO C, TALVO_VEN.PRODUTO PP ",
        "                WHERE R.NUMERO_NOTA = N.NUMERO_NOTA ",
        "                  AND R.SERIE = N.SERIE ",
        "                  AND R.ID_ENTIDADE = F.ID_ENTIDADE ",
        "                  AND IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO ",
        "                  AND P.CODIGO_PRODUTO = IR.CODIGO_PRODUTO ",
        "                  AND (C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO OR C.SEQUENCIAL_PRODUTO_FILHO = P.SEQUENCIAL_PRODUTO) ",
        "                  AND PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO ",
        "                  AND PP.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM TALVO_MAT.ITEM_ENTRADA IE ",
        "                                              WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) ",
        "UNION ALL ",
        "SELECT T.CODIGO_EMPRESA, T.DATA_CRIACAO, 'OP' || TO_CHAR(T.ID_TABELA_PCP) ",
        "  FROM TALVO_PCP.TABELA_PCP T ",
        " WHERE :tipo = 'OP' ",
        "   AND T.ID_TABELA_PCP = :id_reclassificacao ",
        "   AND T.OPERACAO = 'C' ",
        "   AND EXISTS (SELECT 1 ",
        "                 FROM TALVO_PCP.ORDEM_PRODUCAO O, TALVO_VEN.PRODUTO P, TALVO_MAT.MATERIAL M, TALVO_FIS.TIPO_ITEM_EFD E ",
        "                WHERE O.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "                  AND P.CODIGO_PRODUTO = O.CODIGO_PRODUTO ",
        "                  AND M.CODIGO_MATERIAL = P.CODIGO_MATERIAL ",
        "                  AND E.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD) ",
        "   AND EXISTS (SELECT 1 ",
        "                 FROM TALVO_PCP.ITEM_TABELA_PCP IT, TALVO_PCP.LOTE_ENTRADA LE ",
        "                WHERE IT.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "                  AND LE.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "                  AND LE.ID_ITEM_TABELA_PCP = IT.ID_ITEM_TABELA_PCP ",
        "                  AND LE.CODIGO_PRODUTO = IT.CODIGO_PRODUTO) ",
        "UNION ALL ",
        "SELECT T.CODIGO_EMPRESA, T.DATA_CRIACAO, 'EP' || TO_CHAR(T.ID_TABELA_PCP) ",
        "  FROM TALVO_PCP.TABELA_PCP T ",
        " WHERE :tipo = 'EP' ",
        "   AND T.ID_TABELA_PCP = :id_reclassificacao ",
        "   AND EXISTS (SELECT 1 ",
        "                 FROM TALVO_PCP.ORDEM_PRODUCAO O, TALVO_PEC.PESAGEM_DESOSSA PD, TALVO_VEN.PRODUTO P, ",
        "                      TALVO_VEN.COMPOSICAO C, TALVO_VEN.PRODUTO F ",
        "                WHERE O.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "                  AND PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO ",
        "                  AND P.CODIGO_PRODUTO = O.CODIGO_PRODUTO ",
        "                  AND C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO ",
        "                  AND F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO) ",
        " ORDER BY 2, 3 "});
    // Each row moves stock from an origin to a destination product, and pairs with equal codes are
    // left out. FAT, OP and EP count the joined rows and add their weights: three lots of 20, 21
    // and 19 with one product pair and warehouse give quantity 3 and weight 60. NF works on
    // material codes, using MAX so that the origin subquery returns one value. Its quantity is the
    // sum of the composition when ROMANEIO_COMPOSICAO is 1, else 1 when
    // APURACAO_QUANTIDADE_EXPEDIDA is null or 0, else the received quantity, with null or 0 taken
    // as 1.
    Q_ItemReclassificacao.SQL().AddStrings({
        "SELECT TO_CHAR(PL.CODIGO_PRODUTO) \"codigo_produto_origem\", L.CODIGO_ALMOXARIFADO \"codigo_almoxarifado_origem\", ",
        "       ' ' \"id_endereco_origem\", TO_CHAR(PR.CODIGO_PRODUTO) \"codigo_produto_destino\", ",
        "       L.CODIGO_ALMOXARIFADO \"codigo_almoxarifado_destino\", ' ' \"id_endereco_destino\", ",
        "       COUNT(*) \"quantidade\", SUM(L.PESO) \"peso\" ",
        "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.CONTA_CORRENTE_PRODUTO CC, TALVO_VEN.PRODUTO PR, ",
        "       TALVO_MAT.MATERIAL M, TALVO_FIS.TIPO_ITEM_EFD T, TALVO_VEN.ITEM_PEDIDO_LOTE L, TALVO_VEN.PRODUTO PL ",
        " WHERE :tipo = 'FAT' ",
        "   AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao ",
        "   AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "   AND CC.SEQUENCIAL_CONTA_CORRENTE = I.SEQ_CONTA_CORRENTE_ENTRADA ",
        "   AND PR.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO ",
        "   AND M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL ",
        "   AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD ",
        "   AND L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
        "   AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
        "   AND PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO ",
        "   AND PL.CODIGO_PRODUTO <> PR.CODIGO_PRODUTO ",
        " GROUP BY PL.CODIGO_PRODUTO, PR.CODIGO_PRODUTO, L.CODIGO_ALMOXARIFADO ",
        "UNION ALL ",
        "SELECT X.ORIGEM, X.CODIGO_ALMOXARIFADO, ' ', X.DESTINO, X.CODIGO_ALMOXARIFADO, ' ', SUM(X.QUANTIDADE), SUM(X.PESO) ",
        "  FROM (SELECT (SELECT TO_CHAR(MAX(PP.CODIGO_MATERIAL)) ",
        "                  FROM TALVO_VEN.COMPOSICAO C, TALVO_VEN.PRODUTO PP ",
        "                 WHERE (C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO OR C.SEQUENCIAL_PRODUTO_FILHO = P.SEQUENCIAL_PRODUTO) ",
        "                   AND PP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO ",
        "                   AND PP.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM TALVO_MAT.ITEM_ENTRADA IE ",
        "                                               WHERE IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) ORIGEM, ",
        "               TO_CHAR(P.CODIGO_MATERIAL) DESTINO, IR.CODIGO_ALMOXARIFADO, ",
        "               CASE WHEN P.ROMANEIO_COMPOSICAO = 1 ",
        "                    THEN (SELECT SUM(CQ.QUANTIDADE) FROM TALVO_VEN.COMPOSICAO CQ ",
        "                           WHERE CQ.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) ",
        "                    WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 THEN 1 ",
        "                    ELSE DECODE(NVL(IR.QUANTIDADE, 0), 0, 1, IR.QUANTIDADE) END QUANTIDADE, ",
        "               IR.PESO ",
        "          FROM TALVO_MAT.NOTA_ENTRADA N, TALVO_MAT.FORNECEDOR F, TALVO_VEN.RECEPCAO_PRODUTO R, ",
        "               TALVO_VEN.ITEM_RECEPCAO_PRODUTO IR, TALVO_VEN.PRODUTO P ",
        "         WHERE :tipo = 'NF' ",
        "           AND N.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao ",
        "           AND F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR ",
        "           AND R.NUMERO_NOTA = N.NUMERO_NOTA ",
        "           AND R.SERIE = N.SERIE ",
        "           AND R.ID_ENTIDADE = F.ID_ENTIDADE ",
        "           AND IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO ",
        "           AND P.CODIGO_PRODUTO = IR.CODIGO_PRODUTO) X ",
        " WHERE X.ORIGEM IS NOT NULL ",
        "   AND X.ORIGEM <> X.DESTINO ",
        " GROUP BY X.ORIGEM, X.DESTINO, X.CODIGO_ALMOXARIFADO ",
        "UNION ALL ",
        "SELECT TO_CHAR(O.CODIGO_PRODUTO), LE.CODIGO_ALMOXARIFADO, ' ', TO_CHAR(IT.CODIGO_PRODUTO), LE.CODIGO_ALMOXARIFADO, ",
        "       ' ', COUNT(*), SUM(LE.PESO) ",
        "  FROM TALVO_PCP.TABELA_PCP T, TALVO_PCP.ORDEM_PRODUCAO O, TALVO_PCP.ITEM_TABELA_PCP IT, TALVO_PCP.LOTE_ENTRADA LE ",
        " WHERE :tipo = 'OP' ",
        "   AND T.ID_TABELA_PCP = :id_reclassificacao ",
        "   AND T.OPERACAO = 'C' ",
        "   AND O.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "   AND IT.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "   AND LE.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "   AND LE.ID_ITEM_TABELA_PCP = IT.ID_ITEM_TABELA_PCP ",
        "   AND LE.CODIGO_PRODUTO = IT.CODIGO_PRODUTO ",
        "   AND O.CODIGO_PRODUTO <> IT.CODIGO_PRODUTO ",
        " GROUP BY O.CODIGO_PRODUTO, IT.CODIGO_PRODUTO, LE.CODIGO_ALMOXARIFADO ",
        "UNION ALL ",
        "SELECT TO_CHAR(F.CODIGO_MATERIAL), P.CODIGO_ALMOXARIFADO, ' ', TO_CHAR(P.CODIGO_PRODUTO), P.CODIGO_ALMOXARIFADO, ",
        "       ' ', COUNT(*), SUM(PD.PESO) ",
        "  FROM TALVO_PCP.TABELA_PCP T, TALVO_PCP.ORDEM_PRODUCAO O, TALVO_PEC.PESAGEM_DESOSSA PD, ",
        "       TALVO_VEN.CONTA_CORRENTE_PRODUTO CC, TALVO_MAT.TIPO_MOVIMENTACAO TM, TALVO_VEN.PRODUTO P, ",
        "       TALVO_VEN.COMPOSICAO C, TALVO_VEN.PRODUTO F ",
        " WHERE :tipo = 'EP' ",
        "   AND T.ID_TABELA_PCP = :id_reclassificacao ",
        "   AND O.ID_TABELA_PCP = T.ID_TABELA_PCP ",
        "   AND PD.ID_ORDEM_PRODUCAO = O.ID_ORDEM_PRODUCAO ",
        "   AND CC.SEQUENCIAL_CONTA_CORRENTE = PD.SEQUENCIAL_CONTA_CORRENTE ",
        "   AND CC.DOCUMENTO = TO_CHAR(T.ID_TABELA_PCP) ",
        "   AND CC.OPERACAO = 'S' ",
        "   AND CC.QUANTIDADE > 0 ",
        "   AND CC.PESO > 0 ",
        "   AND TM.CODIGO_TIPO_MOVIMENTACAO = CC.CODIGO_TIPO_MOVIMENTACAO ",
        "   AND TM.CLASSIFICACAO = 'R' ",
        "   AND P.CODIGO_PRODUTO = O.CODIGO_PRODUTO ",
        "   AND C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO ",
        "   AND F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO ",
        "   AND CC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO ",
        "   AND TO_CHAR(F.CODIGO_MATERIAL) <> TO_CHAR(P.CODIGO_PRODUTO) ",
        " GROUP BY F.CODIGO_MATERIAL, C.CODIGO_ALMOXARIFADO, P.CODIGO_PRODUTO, P.CODIGO_ALMOXARIFADO ",
        " ORDER BY 1, 4 "});
}

// Success and failure share the returned text, so a caller has to compare it with "OK"; anything
// else is a message or an answer body to show or store.
std::string TReclassificacao::Post_Reclassificacao(const std::string& AId_Reclassificacao,
                                                   const std::string& AOperacao,
                                                   const std::string& ATipoReclassificacao,
                                                   const std::string& AJsonRetorno)
{
    TConexao conexao;
    // Tested before any query is opened, so an installation without this resource does no database
    // reading for the document.
    if (!conexao.RecursoHabilitado(kApi, kRecurso))
        return "OK";
    // From here on a failure in the queries, the conversion or the request comes back as its
    // message instead of reaching the caller as an exception.
    try {
        return Posta(AId_Reclassificacao, AOperacao, ATipoReclassificacao, AJsonRetorno, conexao);
    } catch (const std::exception& erro) {
        return erro.what();
    }
}

std::string TReclassificacao::Posta(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                    const std::string& ATipoReclassificacao, const std::string& AJsonRetorno,
                                    TConexao& Conexao)
{
    // The numeric form is bound to the queries and written to the document, while the original
    // text is kept for the error message and for the connector's request.
    const double id = U_TALVO::TextoParaNumero(AId_Reclassificacao, 0);
    // Both queries get the same id and kind, so the items always belong to the header that was
    // selected. Closing comes first because an earlier call on this object may have left them
    // open, and the new values count only for a fresh Open.
    for (platform::db::Query* consulta : {&Q_Reclassificacao, &Q_ItemReclassificacao}) {
        consulta->Close();
        consulta->ParamByName("id_reclassificacao").SetAsFloat(id);
        consulta->ParamByName("tipo").SetAsString(ATipoReclassificacao);
    }
    Q_Reclassificacao.Open();
    // No header means there is nothing to reclassify, which is a normal outcome and not an error.
    // This also covers an unknown kind, and the item query is then never opened.
    if (Q_Reclassificacao.IsEmpty())
        return "OK";
    Q_ItemReclassificacao.Open();
    // A header without items is an error. It can happen because the header query does not compare
    // product codes while the item query does: a manifest whose lots all carry the same product
    // code as their entry account has a header, but each of its lots is filtered out by
    // PL.CODIGO_PRODUTO <> PR.CODIGO_PRODUTO.
    if (Q_ItemReclassificacao.IsEmpty())
        throw std::runtime_error("Não foi encontrado o item para a Reclassificacao informada: " + AId_Reclassificacao);

    // Takes the first header row only. A manifest with several orders has one row per order, all
    // with the same "ROM" document text, and the sort by date puts the earliest order first; the
    // items still cover every order of the manifest.
    Json dados = U_Reclassificacao::LinhaJson(Q_Reclassificacao);
    dados["itens"] = Json::array();
    // The emptiness test above guarantees at least one pass, so "itens" is never sent as an empty
    // list. The rows go out in the query's order, by origin and then destination code.
    for (Q_ItemReclassificacao.First(); !Q_ItemReclassificacao.Eof(); Q_ItemReclassificacao.Next())
        dados["itens"].push_back(U_Reclassificacao::LinhaJson(Q_ItemReclassificacao));
    // The envelope names the document type, the operation and the id, with the header and its
    // items nested under "dados".
    Json documento = Json::object();
    documento["documento"] = "Reclassificacao";
    // The document carries the operation as RetornaOperacao translates it, whereas RequestJson
    // below receives the caller's own code.
    documento["operacao"] = TConexao::RetornaOperacao(AOperacao);
    documento["id_integracao"] = TConexao::NumeroJson(id);
    // The content is moved, so dados must not be read after this line.
    documento["dados"] = std::move(dados);

    // Looked up inside the guarded part, so an exception here also returns to the caller as text.
    const std::string servico = Conexao.RetornaNomeServico(kApi, kRecurso);
    int status = 0;
    // The connector's text is returned unchanged and becomes the result of Post_Reclassificacao.
    return Conexao.RequestJson(kApi, "I", servico, AId_Reclassificacao, documento, status, AOperacao, AJsonRetorno);
}
