#include "hostdb/HostDb.h"

#include <cmath>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

void Divergencia(Session& s, const Variant& romaneio, const char* tipo, const std::string& descricao)
{
    s.Execute("INSERT INTO TALVO_VEN.ROMANEIO_DIVERGENCIA (ID_ROMANEIO_DIVERGENCIA, SEQUENCIAL_ROMANEIO, TIPO, DESCRICAO) "
              "VALUES (TALVO_VEN.SQ_ROMANEIO_DIVERGENCIA.NEXTVAL, :ROMANEIO, :TIPO, :DESCRICAO)",
              {{"ROMANEIO", romaneio}, {"TIPO", Variant(tipo)}, {"DESCRICAO", Variant(descricao)}});
}

std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

// The ordered quantity of a product in an order of the manifest; no row when the order or the product is
// not there.
std::vector<std::vector<Variant>> ItemPedido(Session& s, const Variant& romaneio, const Variant& pedido,
                                             const Variant& produto)
{
    return s.Execute("SELECT NVL(SUM(I.QUANTIDADE_FATURAR), 0) FROM TALVO_VEN.ITEM_PEDIDO I "
                     "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                     "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                     " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND P.SEQUENCIAL_PEDIDO = :PEDIDO "
                     "   AND TO_CHAR(PR.CODIGO_PRODUTO) = :PRODUTO "
                     "HAVING COUNT(*) > 0",
                     {{"ROMANEIO", romaneio}, {"PEDIDO", pedido}, {"PRODUTO", Variant(Texto(produto))}})
        .rows;
}

// One line of the file: its order must be of the manifest ('O'), its product of the order ('O'); a line
// without barcode or weight is noted ('A'). The first line starts the import afresh.
void ValidaLinha(Session& s, std::vector<Variant>& a)
{
    const Variant& romaneio = a[0];
    const std::string linha = Texto(a[7]);
    if (linha == "1") {
        s.Execute("DELETE FROM TALVO_VEN.ROMANEIO_DIVERGENCIA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                  {{"ROMANEIO", romaneio}});
        s.Execute("DELETE FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM", {});
    }
    const auto pedido = s.Execute("SELECT 1 FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO "
                                  "   AND SEQUENCIAL_PEDIDO = :PEDIDO",
                                  {{"ROMANEIO", romaneio}, {"PEDIDO", a[1]}});
    if (pedido.rows.empty()) {
        Divergencia(s, romaneio, "O", "Linha " + linha + ": o pedido " + Texto(a[1]) + " não pertence ao romaneio.");
        return;
    }
    if (ItemPedido(s, romaneio, a[1], a[3]).empty())
        Divergencia(s, romaneio, "O",
                    "Linha " + linha + ": o produto " + Texto(a[3]) + " não pertence ao pedido " + Texto(a[1]) + ".");
    if (Texto(a[6]).empty())
        Divergencia(s, romaneio, "A", "Linha " + linha + ": código de barras não informado.");
    if (!a[5].IsNull() && a[5].AsFloat() <= 0)
        Divergencia(s, romaneio, "A", "Linha " + linha + ": peso não informado.");
}

// The total of a product in an order: a quantity other than the order's is noted ('A').
void ValidaTotal(Session& s, std::vector<Variant>& a)
{
    const auto item = ItemPedido(s, a[0], a[1], a[3]);
    if (item.empty())
        return;
    const double pedido = item[0][0].AsFloat();
    const double arquivo = a[8].IsNull() ? 0 : a[8].AsFloat();
    if (std::fabs(pedido - arquivo) > 0.0005)
        Divergencia(s, a[0], "A",
                    "Pedido " + Texto(a[1]) + ", produto " + Texto(a[3]) + ": quantidade do arquivo " +
                        platform::text::Variant(arquivo).AsString() + ", do pedido " +
                        platform::text::Variant(pedido).AsString() + ".");
}

// The items that lots of the manifest's remittance went to: order, item, their quantity and weight.
std::vector<std::vector<Variant>> ItensRemessa(Session& s, const Variant& romaneio)
{
    return s.Execute("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SUM(QUANTIDADE), SUM(PESO) "
                     "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ROMANEIO_REMESSA = :ROMANEIO "
                     " GROUP BY SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO",
                     {{"ROMANEIO", romaneio}})
        .rows;
}

}

// TALVO_VEN.PKG_ROMANEIO, the warehouse return file of a manifest.
void RegisterTalvoVenPkgRomaneioRemessa(Session& session)
{
    // (manifest, order, line length, product, quantity, weight, barcode, line, shipped quantity, shipped
    // weight, note quantity, note weight, totals, last total): one line or one order-and-product total.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ROMANEIO.VALIDA_ARQUIVO_REMESSA", false, std::vector<ParamMode>(14, ParamMode::In), 14,
        [](Session& s, std::vector<Variant>& args) {
            if (!args[12].IsNull() && args[12].AsInteger() == 1)
                ValidaTotal(s, args);
            else
                ValidaLinha(s, args);
            return Variant::Null();
        }});
    // (manifest): the file's totals become the items' shipped quantity and weight, each line a lot of its
    // item marked as the manifest's remittance.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ROMANEIO.IMPORTACAO_REMESSA", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const Variant& romaneio = args[0];
            const auto itens = s.Execute(
                "SELECT I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, T.CODIGO_BARRAS, T.PESO, T.QUANTIDADE "
                "  FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM T "
                "  JOIN TALVO_VEN.PEDIDO P ON TO_CHAR(P.SEQUENCIAL_PEDIDO) = T.SEQUENCIAL_PEDIDO "
                "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                "                           AND TO_CHAR(PR.CODIGO_PRODUTO) = T.CODIGO_PRODUTO "
                " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                {{"ROMANEIO", romaneio}});
            for (const auto& i : itens.rows)
                s.Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, "
                          "  SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, QUANTIDADE, SEQUENCIAL_ROMANEIO_REMESSA) "
                          "VALUES (TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL, :PEDIDO, :ITEM, :LOTE, :PESO, :QUANTIDADE, "
                          "  :ROMANEIO)",
                          {{"PEDIDO", i[0]}, {"ITEM", i[1]}, {"LOTE", i[2]}, {"PESO", i[3]}, {"QUANTIDADE", i[4]},
                           {"ROMANEIO", romaneio}});
            for (const auto& item : ItensRemessa(s, romaneio))
                s.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = :QUANTIDADE, QUANTIDADE_PESO = :PESO, "
                          "       EXPEDIDO = 1 "
                          " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                          {{"QUANTIDADE", item[2]}, {"PESO", item[3]}, {"PEDIDO", item[0]}, {"ITEM", item[1]}});
            s.Execute("DELETE FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM", {});
            return Variant::Null();
        }});
    // (manifest): the lots of the remittance go, their items are unshipped again, the file and its
    // inconsistencies are forgotten.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ROMANEIO.DESFAZER_IMPORTACAO_REMESSA", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const Variant& romaneio = args[0];
            for (const auto& item : ItensRemessa(s, romaneio))
                s.Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 0, QUANTIDADE_PESO = 0, EXPEDIDO = 0 "
                          " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                          {{"PEDIDO", item[0]}, {"ITEM", item[1]}});
            s.Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ROMANEIO_REMESSA = :ROMANEIO",
                      {{"ROMANEIO", romaneio}});
            s.Execute("DELETE FROM TALVO_VEN.ROMANEIO_DIVERGENCIA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                      {{"ROMANEIO", romaneio}});
            s.Execute("DELETE FROM TALVO_VEN.TEMP_REMESSA_ARMAZENAGEM", {});
            s.Execute("UPDATE TALVO_VEN.ROMANEIO SET ARQUIVO_IMPORTADO = NULL WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                      {{"ROMANEIO", romaneio}});
            return Variant::Null();
        }});
}

}
