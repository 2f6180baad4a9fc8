/*
 * Registers two independent routines around collection instructions: a read-only check of whether
 * the connected user may use an instruction code, and a procedure that links an instruction to an
 * order return.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

void RegisterTalvoFinInstrucaoTituloLote(Session& session)
{
    // PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(codigo): 1 when the code names no user or names the connected one.
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            // SUM over no rows is Null, so the COUNT test is what lets an unrestricted code
            // through. With rows for users A and B, B gets a sum of 1 and so 1, while C gets a sum
            // of 0 and so 0.
            return s.Execute("SELECT CASE WHEN COUNT(*) = 0 OR SUM(DECODE(USUARIO, USER, 1, 0)) > 0 THEN 1 ELSE 0 END "
                             "  FROM TALVO_FIN.INSTRUCAO_COBRANCA_USUARIO WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO",
                             {{"CODIGO", a[0]}})
                .rows[0][0];
        }});
    // PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO(devolucao, instrucao): the instruction given for the return.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO", false, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            // Each call inserts the pair as given, without looking for an existing link first.
            s.Execute("INSERT INTO TALVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER) "
                      "VALUES (:DEVOLUCAO, :INSTRUCAO)",
                      {{"DEVOLUCAO", a[0]}, {"INSTRUCAO", a[1]}});
            return Variant::Null();
        }});
}

}
