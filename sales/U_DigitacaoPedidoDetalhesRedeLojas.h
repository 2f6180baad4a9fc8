#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"

#include <string>
#include <vector>

namespace U_DigitacaoPedidoDetalhesRedeLojas {

// The store slots of a distribution row.
constexpr int kLojas = 50;

// "CODIGO_CLIENTE_7" and the like: a column of slot n.
std::string Coluna(const char* Prefixo, int Slot);
// The distribution rows of the items of :SEQUENCIAL_PEDIDO, as a WHERE condition.
const char* LinhasDoPedido();
// The slot search: each slot in use on the order's rows with its store (COLUNA, CODIGO_CLIENTE);
// with PorLoja, only the slot of :CODIGO_CLIENTE.
std::vector<std::string> LocalizaColuna(bool PorLoja);
// The slots in use on the order's rows and their stores, in slot order.
std::vector<std::pair<int, platform::text::Variant>> ColunasEmUso(const platform::text::Variant& Pedido);
// The slot of a store on the order's rows; 0 when it holds none.
int ColunaDaLoja(const platform::text::Variant& Pedido, const platform::text::Variant& Loja);
// Gives every item of the order without a distribution row an empty one (no commit of its own).
void CriaLinhasFaltantes(const platform::text::Variant& Pedido);
// Writes a store code (null frees the slot) into slot n of every row of the order; freeing a slot
// clears its quantities too.
void GravaColuna(const platform::text::Variant& Pedido, int Slot, const platform::text::Variant& Loja);

}

// "Redes Lojas": the stores of the network of the order record's customer; the ticked ones take
// the order's distribution slots on "&Confirmar".
class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(platform::ui::Component* AOwner,
                                                 std::string AName = "F_DigitacaoPedidoDetalhesRedeLojas");

    platform::db::Query& Q_RedesLojas = Own<platform::db::Query>("Q_RedesLojas", "Data_Base");
    platform::db::UpdateSQL& UPD_RedesLojas = Own<platform::db::UpdateSQL>("UPD_RedesLojas");
    platform::db::DataSource& DS_RedesLojas = Own<platform::db::DataSource>("DS_RedesLojas", &Q_RedesLojas);
    platform::ui::SpeedButton* B_Adicionar;
    platform::ui::CxGrid* cxGridRedesLojas;
    platform::ui::CxGridDBTableView* cxGridRedesLojasDBTV;

    // The stores ticked now.
    int qtdeAdicionada = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(platform::ui::CellEditor& Sender);
    void B_AdicionarClick();
    void gravaLojasSelecionadas();
    void cxGridRedesLojasDBTVCustomDrawCell(platform::ui::CellStyle& ACanvas, const platform::ui::CellViewInfo& AViewInfo);

private:
    platform::text::Variant Pedido() const;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalhesRedeLojas> F_DigitacaoPedidoDetalhesRedeLojas;
