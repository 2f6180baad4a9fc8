/*
 * Registers the routines behind closing and reopening a purchase invoice. The two key routines
 * answer from what is already stored in TALVO_FIS.MDE_CONSULTARETORNO and call no service
 * themselves: one reads the key's situation, the other logs a manifestation event together with
 * its answer. The divergence routine yields a row set instead of a single value, computed by one
 * query over the invoice and its receptions. The last routine clears text on the invoice's
 * payables.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The tax service's last answer about the key for the company, as the recipient-manifestation
// queries left it; a key it never answered for is not found.
Variant SituacaoChave(Session& s, const Variant& empresa, const Variant& chave)
{
    // A row without a company counts for whichever company asks, since NVL puts the asked one in
    // its place. A Null company matches no row, because a comparison with Null is not true. Only
    // the first row is used, the one with the highest id: of rows 7 and 9 for a key, 9 answers.
    const auto r = s.Execute("SELECT SITUACAO FROM TALVO_FIS.MDE_CONSULTARETORNO "
                             " WHERE CHAVE_ACESSO = :CHAVE AND NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA "
                             " ORDER BY ID_MDE_CONSULTARETORNO DESC",
                             {{"CHAVE", chave}, {"EMPRESA", empresa}});
    // A Null situation in the newest row also reads as not found; older rows are not consulted.
    // The text has the form code, bar, message.
    if (r.rows.empty() || r.rows[0][0].IsNull())
        return Variant("217|NÃO LOCALIZADA");
    return r.rows[0][0];
}

// One manifestation event of the key, with the answer the service gives to it.
void ManifestoIndividual(Session& s, std::vector<Variant>& a)
{
    const Variant& tipo = a[0];
    const Variant& chave = a[2];
    const auto retorno = s.Execute("SELECT RETORNO_MANIFESTO FROM TALVO_FIS.MDE_CONSULTARETORNO "
                                   " WHERE CHAVE_ACESSO = :CHAVE ORDER BY ID_MDE_CONSULTARETORNO DESC",
                                   {{"CHAVE", chave}});
    // The newest stored answer is used when there is one; with no row, or a Null in it, the event
    // is logged as accepted with code 135.
    const Variant resposta = retorno.rows.empty() || retorno.rows[0][0].IsNull()
                                 ? Variant("135|Evento registrado e vinculado a NF-e")
                                 : retorno.rows[0][0];
    // Each call adds a row, so repeating an event for a key extends its history rather than
    // replacing the earlier entry. The user and the time are those of the session, not arguments.
    s.Execute("INSERT INTO TALVO_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO, "
              "       USUARIO, JUSTIFICATIVA, WEBSERVICE_RETORNO) "
              "VALUES (TALVO_NFE.SQ_HISTORICO_MANIFESTO.NEXTVAL, :CHAVE, :TIPO, SYSDATE, USER, :JUSTIFICATIVA, :RETORNO)",
              {{"CHAVE", chave}, {"TIPO", tipo}, {"JUSTIFICATIVA", a[4]}, {"RETORNO", resposta}});
}

}

// The tax-service state of a purchase invoice's key, its recipient manifestation, and the payables
// notes a reopened invoice takes back.
void RegisterTalvoFechamentoNotaEntrada(Session& session)
{
    auto& r = session.Routines();
    // FN_SITUACAO_CHAVE(company, species, key).
    r.Register(Routine{"TALVO_FIS.PKG_MDE.FN_SITUACAO_CHAVE", true, std::vector<ParamMode>(3, ParamMode::In), 3,
                       [](Session& s, std::vector<Variant>& a) {
                           // The company is turned into a number so that one passed as text is
                           // still compared as a number; Null goes through unconverted.
                           return SituacaoChave(s, a[0].IsNull() ? a[0] : Variant(a[0].AsFloat()), a[2]);
                       }});
    // MANIFESTO_MDE_INDIVIDUAL(event type, species, key, company, justification).
    r.Register(Routine{"TALVO_FIS.PKG_MDE.MANIFESTO_MDE_INDIVIDUAL", false, std::vector<ParamMode>(5, ParamMode::In), 4,
                       [](Session& s, std::vector<Variant>& a) {
                           ManifestoIndividual(s, a);
                           // A procedure has no result, so Null stands in for it.
                           return Variant::Null();
                       }});
    // PPL_DIVERGENCIA_NOTA(invoice): per material of the invoice, what it invoiced against what its reception
    // weighed and counted; the corrections of later documents are not kept here and read 0. The differences are
    // received minus invoiced; DIFERENCA_AJUSTE_MANUAL is the part of the weight difference above the company's
    // tolerated loss.
    Routine divergencia{"TALVO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA", true, {ParamMode::In}, 1, nullptr};
    // The query below must select its values in this order and number, 23 in all, because its rows
    // carry no names of their own. Its twelve literal zeros fill QTDE_REFATURAMENTO through
    // PESO_NF_DEVOLUCAO, so adding or moving a column means changing both places.
    divergencia.rowColumns = {{"CODIGO_MATERIAL", "NUMBER(10)"},      {"DESCRICAO_MATERIAL", "VARCHAR2(120)"},
                              {"UNIDADE_ENTRADA", "VARCHAR2(6)"},     {"TOLERANCIA", "NUMBER(7,3)"},
                              {"QTDE_NOTA", "NUMBER(15,3)"},          {"PESO_NOTA", "NUMBER(15,4)"},
                              {"QTDE_RECEPCAO", "NUMBER(15,3)"},      {"PESO_RECEPCAO", "NUMBER(15,4)"},
                              {"QTDE_REFATURAMENTO", "NUMBER(15,3)"}, {"PESO_REFATURAMENTO", "NUMBER(15,4)"},
                              {"AJUSTE_ENTRADA_PC", "NUMBER(15,3)"},  {"AJUSTE_ENTRADA", "NUMBER(15,4)"},
                              {"AJUSTE_SAIDA_PC", "NUMBER(15,3)"},    {"AJUSTE_SAIDA", "NUMBER(15,4)"},
                              {"QUANTIDADE_SAIDA", "NUMBER(15,3)"},   {"PESO_SAIDA", "NUMBER(15,3)"},
                              {"QTDE_NF_COMPLEMENTO", "NUMBER(15,3)"}, {"PESO_NF_COMPLEMENTO", "NUMBER(15,4)"},
                              {"QTDE_NF_DEVOLUCAO", "NUMBER(15,3)"},  {"PESO_NF_DEVOLUCAO", "NUMBER(15,4)"},
                              {"DIFERENCA_QTDE", "NUMBER(15,3)"},     {"DIFERENCA_PESO", "NUMBER(15,4)"},
                              {"DIFERENCA_AJUSTE_MANUAL", "NUMBER(15,3)"}};
    // The inner query groups the invoice's items into one row per material. The received amounts
    // come from subqueries rather than joins, which would multiply the invoiced sums by the number
    // of reception items. Those subqueries refer to the invoice's number, series and company,
    // which is why these are in the GROUP BY. A material never received reads 0, and one missing
    // from MATERIAL keeps its row with a Null description.
    divergencia.rows = [](Session& s, std::vector<Variant>& a) {
        // With 1000 invoiced, 980 received and a limit of 1.5 percent, DIFERENCA_PESO is -20, the
        // tolerated loss is 15 and DIFERENCA_AJUSTE_MANUAL is 5. With 990 received the excess
        // would be -5, which GREATEST raises to 0. ABS makes a surplus count like a shortage, so
        // 1020 also gives 5. A company without a limit tolerates nothing.
        return s
            .Execute("SELECT X.CODIGO_MATERIAL, X.DESCRICAO_MATERIAL, X.UNIDADE_ENTRADA, X.LIMITE, "
                     "       X.QTDE_NOTA, X.PESO_NOTA, X.QTDE_RECEPCAO, X.PESO_RECEPCAO, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                     "       X.QTDE_RECEPCAO - X.QTDE_NOTA, X.PESO_RECEPCAO - X.PESO_NOTA, "
                     "       GREATEST(ABS(X.PESO_NOTA - X.PESO_RECEPCAO) - X.PESO_NOTA * NVL(X.LIMITE, 0) / 100, 0) "
                     "  FROM (SELECT I.CODIGO_MATERIAL, MAX(M.NOME) DESCRICAO_MATERIAL, MAX(I.UNIDADE_ENTRADA) UNIDADE_ENTRADA, "
                     "               NVL(SUM(I.QUANTIDADE_CAIXA), 0) QTDE_NOTA, NVL(SUM(I.QUANTIDADE), 0) PESO_NOTA, "
                     "               (SELECT NVL(SUM(IR.QUANTIDADE), 0) FROM TALVO_VEN.RECEPCAO_PRODUTO R "
                     "                  JOIN TALVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO "
                     "                  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = IR.CODIGO_PRODUTO "
                     "                 WHERE R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE "
                     "                   AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL) QTDE_RECEPCAO, "
                     "               (SELECT NVL(SUM(IR.PESO), 0) FROM TALVO_VEN.RECEPCAO_PRODUTO R "
                     "                  JOIN TALVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO "
                     "                  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = IR.CODIGO_PRODUTO "
                     "                 WHERE R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE "
                     "                   AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL) PESO_RECEPCAO, "
                     "               (SELECT LIMITE_QUEBRA_PESO FROM TALVO_VEN.PARAMETROS "
                     "                 WHERE CODIGO_EMPRESA = N.CODIGO_EMPRESA) LIMITE "
                     "          FROM TALVO_MAT.NOTA_ENTRADA N "
                     "          JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                     "          LEFT JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                     "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N "
                     "         GROUP BY I.CODIGO_MATERIAL, N.NOTA_ENTRADA, N.SERIE, N.CODIGO_EMPRESA) X",
                     {{"N", a[0]}})
            .rows;
    };
    // Registered only now that its columns and its row source are set; it was built with no
    // handler because it answers through rows.
    r.Register(divergencia);
    // APAGAR_ITENS_OBS_TITULO(invoice): the items' note the closing wrote on the invoice's payables.
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           // Empties the whole OBSERVACAO of each payable of the invoice, whatever
                           // else it holds; an invoice without payables changes nothing and raises
                           // no error.
                           s.Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET OBSERVACAO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                                     {{"N", a[0]}});
                           return Variant::Null();
                       }});
}

}
