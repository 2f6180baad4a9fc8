#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO(report, product, re-billed order,
// destination client, out quantity, out weight, out gross weight): what is left to bill again of
// a returned product. The report's quantity and weight of the product for the destination (rows
// without a destination count for every client); nothing once another order linked to the report
// (any but the given one) holds the product.
void RegisterTalvoVenBoletimPedidoRefaturado(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO", false,
        {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out, ParamMode::Out, ParamMode::Out}, 7,
        [](Session& s, std::vector<Variant>& a) {
            const platform::db::engine::Binds chaves{
                {"BOLETIM", a[0]}, {"PRODUTO", a[1]}, {"PEDIDO", a[2]}, {"DESTINO", a[3]}};
            const bool refaturado =
                s.Execute("SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO B "
                          "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
                          " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM AND I.SEQUENCIAL_PRODUTO = :PRODUTO "
                          "   AND B.SEQUENCIAL_PEDIDO <> NVL(:PEDIDO, 0)",
                          chaves)
                    .rows[0][0]
                    .AsInteger() > 0;
            const auto devolvido = s.Execute(
                "SELECT NVL(SUM(QUANTIDADE), 0), NVL(SUM(PESO), 0) FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM "
                " WHERE ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM AND SEQUENCIAL_PRODUTO = :PRODUTO "
                "   AND (CLIENTE_DESTINO_REFATURAMENTO IS NULL OR CLIENTE_DESTINO_REFATURAMENTO = :DESTINO)",
                chaves);
            const double quantidade = refaturado ? 0 : devolvido.rows[0][0].AsFloat();
            const double peso = refaturado ? 0 : devolvido.rows[0][1].AsFloat();
            const auto bruto = s.Execute("SELECT TALVO_VEN.PESO_BRUTO_PRODUTO(:PRODUTO, :PESO, 0, :QUANTIDADE) FROM DUAL",
                                         {{"PRODUTO", a[1]}, {"PESO", Variant(peso)}, {"QUANTIDADE", Variant(quantidade)}});
            a[4] = Variant(quantidade);
            a[5] = Variant(peso);
            a[6] = peso > 0 ? bruto.rows[0][0] : Variant(0.0);
            return Variant::Null();
        }});
}

}
