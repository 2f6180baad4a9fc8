#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The notes a billing undo removes: of the manifest, or of one order of it.
const char* const kNotas =
    "SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
    " AND (:PEDIDO IS NULL OR SEQUENCIAL_PEDIDO = :PEDIDO) AND NVL(ORIGEM, 'F') <> 'M'";

// What depends on a note goes first: lots, items, tax lines, titles and their relations, the NF-e row.
const char* const kExclusoes[] = {
    "DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE WHERE ID_ITEM_SAIDA_PRODUTO IN"
    " (SELECT ID_ITEM_SAIDA_PRODUTO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)",
    "UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 0, ID_ITEM_SAIDA_PRODUTO = NULL WHERE ID_ITEM_SAIDA_PRODUTO IN"
    " (SELECT ID_ITEM_SAIDA_PRODUTO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)",
    "DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
    "DELETE FROM TALVO_VEN.ITEM_ROMANEIO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
    "DELETE FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
    "DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN"
    " (SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)",
    "DELETE FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
    "DELETE FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN"
    " (SELECT ID_NOTA_FISCAL FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA)",
    "DELETE FROM TALVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
    "DELETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
};

// Deletes the generated notes of the manifest (of one order when given) with what hangs
// on them, returns their orders to approved ('A') and drops the manifest's draft MDF-e.
Variant DesfazerFaturamento(Session& s, std::vector<Variant>& args)
{
    const platform::db::Binds filtro{{"ROMANEIO", args[0]}, {"PEDIDO", args.size() > 1 ? args[1] : Variant::Null()}};
    const auto notas = s.Execute(kNotas, filtro);
    const auto pedidos = s.Execute(
        "SELECT DISTINCT SEQUENCIAL_PEDIDO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
        " AND (:PEDIDO IS NULL OR SEQUENCIAL_PEDIDO = :PEDIDO) AND NVL(ORIGEM, 'F') <> 'M'",
        filtro);
    for (const auto& nota : notas.rows)
        for (const char* exclusao : kExclusoes)
            s.Execute(exclusao, {{"NOTA", nota[0]}});
    for (const auto& pedido : pedidos.rows)
        s.Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = :PEDIDO", {{"PEDIDO", pedido[0]}});
    // The MDF-e the billing drafted goes once no billed note of the manifest is left.
    s.Execute("DELETE FROM TALVO_FIS.MDFE WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SITUACAO_MDFE = 'D'"
              " AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
              "                  AND NVL(ORIGEM, 'F') <> 'M')",
              {{"ROMANEIO", args[0]}});
    return Variant::Null();
}

}

// The package TALVO_VEN.PKG_NOTA_SAIDA: undoing a manifest's billing.
void RegisterPkgNotaSaida(Session& session)
{
    session.Routines().Register(Routine{"TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO", false,
                                        {ParamMode::In, ParamMode::In}, 1, DesfazerFaturamento});
}

}
