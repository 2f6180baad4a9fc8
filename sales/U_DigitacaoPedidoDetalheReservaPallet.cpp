/*
 * Reserves stock for an order item pallet by pallet. The free boxes are summed per pallet into one
 * row, whose quantity the user may edit before ticking it. Saving runs in two passes over the
 * ticked rows: the first refuses a quantity that is not above zero, the second inserts the
 * reservations and counts down what the item still misses. The second pass may therefore leave
 * later ticked pallets unreserved.
 */
#include "sales/U_DigitacaoPedidoDetalheReservaPallet.h"

#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

using namespace platform::ui;
using U_DigitacaoPedidoDetalheReservaSelecao::Arredonda;

ComponentRef<TF_DigitacaoPedidoDetalheReservaPallet> F_DigitacaoPedidoDetalheReservaPallet;

namespace {

std::vector<std::string> SelecaoPallets()
{
    // Three levels: the free boxes as T, their grouping by pallet, and an outer SELECT named TMP
    // on which a search can filter ID_PALLET. The dates shown are the oldest among the pallet's
    // free boxes, and QUANTIDADE is the sum of theirs.
    std::vector<std::string> linhas = {
        "SELECT * FROM (",
        "SELECT T.ID_PALLET, 0 SELECIONADO, T.SEQUENCIAL_PRODUTO, T.CODIGO_PRODUTO, T.DESCRICAO_PRODUTO, T.CODIGO_CAMARA, ",
        "       T.ID_CAMARA, T.CAMARA_DESCRICAO, T.ENDERECO_DESCRICAO, T.ID_PALLET CODIGO_PALLET, T.ID_ENDERECO_ALMOXARIFADO, ",
        "       MIN(T.DATA_PRODUCAO) DATA_PRODUCAO, MIN(T.DATA_VALIDADE) DATA_VALIDADE, SUM(T.QUANTIDADE) QUANTIDADE ",
        "  FROM ("};
    for (std::string& linha : U_DigitacaoPedidoDetalheReservaSelecao::CaixasLivres())
        linhas.push_back(std::move(linha));
    linhas.insert(linhas.end(), {") T ",
                                 " GROUP BY T.SEQUENCIAL_PRODUTO, T.CODIGO_PRODUTO, T.DESCRICAO_PRODUTO, T.CODIGO_CAMARA, ",
                                 "          T.ID_CAMARA, T.CAMARA_DESCRICAO, T.ENDERECO_DESCRICAO, T.ID_PALLET, ",
                                 "          T.ID_ENDERECO_ALMOXARIFADO ",
                                 ") TMP "});
    return linhas;
}

}

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto& Item,
                                                                               std::string AName)
    : TF_DigitacaoPedidoDetalheReservaSelecao(Item, std::move(AName), "Detalhe - Seleção de Pallet", "&Pesquisar Pallet",
                                              SelecaoPallets(), " WHERE TMP.ID_PALLET LIKE ",
                                              {{"ID_PALLET", "Pallet", false},
                                               {"CAMARA_DESCRICAO", "Câmara", false},
                                               {"ENDERECO_DESCRICAO", "Endereço", false},
                                               {"DATA_PRODUCAO", "Menor Data Produção", false},
                                               {"DATA_VALIDADE", "Menor Data Validade", false},
                                               {"QUANTIDADE", "Disponível", true}})
{
    view_Selecao->GetColumnByFieldName("DATA_PRODUCAO")->SetSortOrder(SortOrder::Ascending);
    view_Selecao->GetColumnByFieldName("ENDERECO_DESCRICAO")->SetSortOrder(SortOrder::Ascending);
}

void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(Component*)
{
    if (!Confirma("Deseja incluir os Pallet's selecionados na reserva?"))
        return;
    // This stays outside the try below: a refusal here leaves the list open, so the quantity can
    // be corrected.
    ChecaQuantidades();
    // Whatever ends the loop, what was reserved shows on the item and the list closes.
    try {
        ReservaSelecionados();
    } catch (...) {
        Item.AtualizaDadosReserva();
        Close();
        // Pallets inserted before the failure are not undone here, hence the update above;
        // rethrowing lets the conflict message go on to the caller.
        throw;
    }
    Item.AtualizaDadosReserva();
    Close();
}

void TF_DigitacaoPedidoDetalheReservaPallet::ChecaQuantidades()
{
    // A ticked pallet with nothing to reserve is refused before anything is written.
    ParaCadaSelecionado([this] {
        const auto& quantidade = Q_Selecao.FieldByName("QUANTIDADE");
        if (!quantidade.IsNull() && quantidade.AsFloat() > 0)
            return true;
        MessageDlg("A quantidade a reservar do Pallet " + Q_Selecao.FieldByName("ID_PALLET").AsString() +
                       " deve ser maior que zero! Por favor verifique.",
                   MsgDlgType::Warning, mbOK);
        // Abort has to leave by an exception: the action has no value to return after it, and that
        // exception is what keeps B_GravaClick from starting the inserts.
        platform::db::Abort();
    });
}

void TF_DigitacaoPedidoDetalheReservaPallet::ReservaSelecionados()
{
    // With 10 ordered and 4 reserved, 6 are missing. At zero or below nothing is inserted, and
    // B_GravaClick still closes the list.
    double restante = Arredonda(Item.MainTable->FieldByName("QUANTIDADE").AsFloat()) -
                      Arredonda(Item.Q_Reserva.FieldByName("TOTAL_RESERVA").AsFloat());
    if (restante <= 0)
        return;
    ParaCadaSelecionado([this, &restante] {
        // OldValue is the quantity as the query read it, before any typing, so a typed 9 on a
        // pallet with 4 free reserves at most 4.
        const double livre = Q_Selecao.FieldByName("QUANTIDADE").OldValue().AsFloat();
        const double quantidade = U_DigitacaoPedidoDetalheReservaSelecao::QuantidadeReservada(
            Q_Selecao.FieldByName("QUANTIDADE").AsFloat(), livre, restante);
        Reserva({"insert into talvo_ven.item_reserva_pallet (sequencial_item_pedido,id_pallet,data_reserva, "
                 "usuario_reserva, quantidade_reservada) ",
                 "         values  (:sequencial_item_pedido,:id_pallet,sysdate,user,:quantidade_reservada) "},
                {{"id_pallet", Q_Selecao.FieldByName("ID_PALLET").AsFloat()}, {"quantidade_reservada", quantidade}},
                "O Pallet " + Q_Selecao.FieldByName("ID_PALLET").AsString() +
                    " já foi reservado em outra conexão! Pesquise os pallets novamente.");
        // With 6 missing and two ticked pallets of 4 and 5, the first reserves 4 and leaves 2, the
        // second reserves 2 and leaves 0, which ends the loop. The insert stores the quantity
        // unrounded; only this countdown rounds it.
        restante -= Arredonda(quantidade);
        return restante > 0;
    });
}
