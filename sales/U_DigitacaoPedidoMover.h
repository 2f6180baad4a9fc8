/*
 * Declares the dialog that moves an order between companies or takes the move back; its data come
 * from the order list's current row, and one confirm button serves both operations, with the flag
 * vDesfazer choosing between them.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>

// "Mover Pedido": the list's current order moved to another company the user may work in, or,
// on a moved copy, the move undone.
class TF_DigitacaoPedidoMover : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoMover(platform::ui::Component* AOwner, std::string AName = "F_DigitacaoPedidoMover");

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    // Feeds ComboEmpresa, whose key is the destination company in a move and the source company in
    // an undo.
    platform::db::DataSource& DsQ_Empresa = Own<platform::db::DataSource>("DsQ_Empresa", &Q_Empresa);

    platform::ui::Bevel* Separador;
    platform::ui::SpeedButton* B_Confirmar;
    platform::ui::GroupBox* gbOrigem;
    platform::ui::Label* txtEmpresa;
    platform::ui::Label* txtPedido;
    platform::ui::Label* txtAgente;
    platform::ui::Label* txtCliente;
    platform::ui::Label* txtCategoria;
    platform::ui::Label* txtTotalPedido;
    platform::ui::Label* lblEmpresaDestino;
    platform::ui::DBLookupComboBox* ComboEmpresa;

    // True for an undo. FormCreate resets it, so it must be set after creation and before
    // FormShow, which locks the combo by it.
    bool vDesfazer = false;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void B_ConfirmarClick(platform::ui::Component* Sender);

private:
    void Move();
    void Desfaz();
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoMover> F_DigitacaoPedidoMover;
