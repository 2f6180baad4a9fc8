/*
 * Reserves individual boxes for an order item. The constructor gives the shared selection form a
 * query of free boxes, a search filter and the columns to show; that form runs the search and
 * holds the ticks. Saving asks for confirmation, inserts one reservation row per ticked box
 * through Reserva, then has the item update its reservation data and closes the list.
 */
#include "sales/U_DigitacaoPedidoDetalheReservaCaixa.h"

#include "sales/U_DigitacaoPedidoDetalheProduto.h"

using namespace platform::ui;

ComponentRef<TF_DigitacaoPedidoDetalheReservaCaixa> F_DigitacaoPedidoDetalheReservaCaixa;

namespace {

std::vector<std::string> SelecaoCaixas()
{
    // The wrapper gives the free boxes the alias T and lets a search append its WHERE after the
    // closing parenthesis; added to the bare inner query, it would be a second WHERE.
    std::vector<std::string> linhas = {"SELECT * FROM ("};
    for (std::string& linha : U_DigitacaoPedidoDetalheReservaSelecao::CaixasLivres())
        linhas.push_back(std::move(linha));
    linhas.push_back(") T ");
    return linhas;
}

}

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto& Item,
                                                                             std::string AName)
    : TF_DigitacaoPedidoDetalheReservaSelecao(Item, std::move(AName), "Detalhe - Seleção de Caixas", "&Pesquisar Caixa",
                                              SelecaoCaixas(), " WHERE T.NUMERO_CAIXA LIKE ",
                                              {{"NUMERO_CAIXA", "Caixa", false},
                                               {"ID_PALLET", "Pallet", true},
                                               {"CAMARA_DESCRICAO", "Câmara", false},
                                               {"ENDERECO_DESCRICAO", "Endereço", false},
                                               {"DATA_PRODUCAO", "Data Produção", false},
                                               {"DATA_VALIDADE", " Data Validade", false}})
{
    view_Selecao->GetColumnByFieldName("DATA_PRODUCAO")->SetSortOrder(SortOrder::Ascending);
    view_Selecao->GetColumnByFieldName("ENDERECO_DESCRICAO")->SetSortOrder(SortOrder::Ascending);
}

void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(Component*)
{
    if (!Confirma("Deseja incluir as Caixas selecionados na reserva?"))
        return;
    // A box is reserved whole, so no remaining quantity is tracked and the action returns true to
    // go on. A conflict thrown by Reserva skips the two calls below and leaves the list open.
    ParaCadaSelecionado([this] {
        Reserva({"insert into talvo_ven.item_reserva_caixa (sequencial_item_pedido,id_lote_Entrada,data_reserva, "
                 "usuario_reserva) ",
                 "         values  (:sequencial_item_pedido,:id_lote_Entrada,sysdate,user) "},
                {{"id_lote_Entrada", Q_Selecao.FieldByName("ID_LOTE_ENTRADA").AsFloat()}},
                "A Caixa " + Q_Selecao.FieldByName("NUMERO_CAIXA").AsString() +
                    " já foi reservada em outra conexão! Pesquise as caixas novamente.");
        return true;
    });
    Item.AtualizaDadosReserva();
    Close();
}
