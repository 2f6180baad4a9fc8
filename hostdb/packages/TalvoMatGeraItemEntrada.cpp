#include "hostdb/HostDb.h"

#include <string>
#include <vector>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(invoice, year, number): one invoice item per approved item of
// the order not yet fully received, for the quantity still pending at the order's unit value, into the
// warehouse of the item's purchase request, else the material's own, else its first active stock warehouse.
// TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(number, year): the payment forms of the order's process
// for its supplier, "/" between, in due-date order; Null when none.
void RegisterTalvoMatGeraItemEntrada(Session& session)
{
    auto& r = session.Routines();
    r.Register(Routine{
        "TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA", false, {ParamMode::In, ParamMode::In, ParamMode::In}, 3,
        [](Session& s, std::vector<Variant>& a) {
            const auto itens =
                s.Execute("SELECT IC.CODIGO_MATERIAL, IC.QUANTIDADE - NVL(IC.QUANTIDADE_RECEBIDA, 0),"
                          "       NVL(IC.VALOR_UNITARIO, 0), IC.CODIGO_UNIDADE_MEDIDA,"
                          "       COALESCE((SELECT MIN(SC.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.SOLICITACAO_COMPRA SC"
                          "                  WHERE SC.ID_ITEM_COMPRA = IC.ID_ITEM_COMPRA),"
                          "                (SELECT M.CODIGO_ALMOXARIFADO FROM TALVO_MAT.MATERIAL M"
                          "                  WHERE M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL),"
                          "                (SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM TALVO_MAT.ESTOQUE E"
                          "                  WHERE E.CODIGO_MATERIAL = IC.CODIGO_MATERIAL AND E.ATIVO = 1))"
                          "  FROM TALVO_MAT.ITEM_COMPRA IC"
                          " WHERE IC.ANO_ORDEM_COMPRA = :ANO AND IC.NUMERO_ORDEM_COMPRA = :NUMERO"
                          "   AND IC.APROVADO = 1 AND NVL(IC.QUANTIDADE_RECEBIDA, 0) < IC.QUANTIDADE"
                          " ORDER BY IC.ID_ITEM_COMPRA",
                          {{"ANO", a[1]}, {"NUMERO", a[2]}});
            for (const auto& item : itens.rows)
                s.Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
                          "  CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, VALOR_UNITARIO, VALOR_UNITARIO_ITEM,"
                          "  VALOR_MERCADORIA, VALOR_TOTAL, UNIDADE_ENTRADA, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO)"
                          " VALUES (:NOTA, TALVO_MAT.SQ_ITEM_ENTRADA.NEXTVAL, :MATERIAL, :QUANTIDADE, :QUANTIDADE,"
                          "  :QUANTIDADE, :UNITARIO, :UNITARIO, ROUND(:QUANTIDADE * :UNITARIO, 2),"
                          "  ROUND(:QUANTIDADE * :UNITARIO, 2), :UNIDADE, :UNIDADE, :ALMOXARIFADO)",
                          {{"NOTA", a[0]},
                           {"MATERIAL", item[0]},
                           {"QUANTIDADE", item[1]},
                           {"UNITARIO", item[2]},
                           {"UNIDADE", item[3]},
                           {"ALMOXARIFADO", item[4]}});
            return Variant::Null();
        }});
    r.Register(Routine{
        "TALVO_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO", true, {ParamMode::In, ParamMode::In}, 2,
        [](Session& s, std::vector<Variant>& a) {
            std::string texto;
            for (const auto& linha :
                 s.Execute("SELECT FP.DESCRICAO FROM TALVO_MAT.ORDEM_COMPRA OC"
                           " INNER JOIN TALVO_MAT.PAGAMENTO_COMPRA PC ON PC.ANO_PROCESSO = OC.ANO_PROCESSO"
                           "   AND PC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO AND PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR"
                           " INNER JOIN TALVO_MAT.FORMA_PAGAMENTO FP"
                           "    ON FP.SEQUENCIAL_FORMA_PAGAMENTO = PC.SEQUENCIAL_FORMA_PAGAMENTO"
                           " WHERE OC.NUMERO_ORDEM_COMPRA = :NUMERO AND OC.ANO_ORDEM_COMPRA = :ANO"
                           " ORDER BY PC.DATA_VENCIMENTO, PC.ID_PAGAMENTO_COMPRA",
                           {{"NUMERO", a[0]}, {"ANO", a[1]}})
                     .rows)
                if (!linha[0].IsNull())
                    texto += (texto.empty() ? "" : "/") + linha[0].AsString();
            return texto.empty() ? Variant::Null() : Variant(texto);
        }});
}

}
