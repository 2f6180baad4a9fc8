#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "billing/U_Faturamento.h"

using namespace platform::ui;

ComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Pedido";
    Width = 520;
    Height = 320;
    const struct {
        DBEdit*& edit;
        const char* nome;
        const char* campo;
        const char* titulo;
        bool leitura;
    } campos[] = {
        {DBEditPedido, "DBEditPedido", "SEQUENCIAL_PEDIDO", "Pedido", true},
        {DBEditCliente, "DBEditCliente", "CODIGO_CLIENTE", "Cliente", true},
        {DBEditDataEntrega, "DBEditDataEntrega", "DATA_ENTREGA", "Entrega", false},
        {DBEditModalidade, "DBEditModalidade", "CODIGO_MODALIDADE_FRETE", "Frete", false},
        {DBEditPallets, "DBEditPallets", "QUANTIDADE_PALLET", "Pallets", false},
    };
    int topo = 48;
    for (const auto& c : campos) {
        auto* rotulo = new Label(this, std::string("lbl_") + c.nome, this);
        rotulo->Caption = c.titulo;
        rotulo->Left = 8;
        rotulo->Top = topo + 4;
        c.edit = new DBEdit(this, c.nome, this);
        c.edit->Left = 100;
        c.edit->Top = topo;
        c.edit->Width = 140;
        c.edit->SetDataSource(&DS_Pedido);
        c.edit->SetDataField(c.campo);
        c.edit->ReadOnly = c.leitura;
        topo += 28;
    }
    DBMemoObservacao = new DBMemo(this, "DBMemoObservacao", this);
    DBMemoObservacao->Left = 100;
    DBMemoObservacao->Top = topo;
    DBMemoObservacao->Width = 400;
    DBMemoObservacao->Height = 60;
    DBMemoObservacao->SetDataSource(&DS_Pedido);
    DBMemoObservacao->SetDataField("OBSERVACAO_NOTA");
    FirstTabField = DBEditDataEntrega;
}

void TF_DigitacaoPedidoDetalhe::FormShow(Component* Sender)
{
    DS_Pedido.SetDataSet(MainTable);
    TF_DetailGrid2::FormShow(Sender);
    B_Novo->Enabled = !FEdicaoDoRomaneio;
    Novo1->Enabled = !FEdicaoDoRomaneio;
}

namespace {

const bool instalado = [] {
    CriaDigitacaoPedidoDetalhe = [](Component* AOwner) {
        auto* detalhe = Create<TF_DigitacaoPedidoDetalhe>(AOwner);
        F_DigitacaoPedidoDetalhe = detalhe;
        return DigitacaoPedidoDetalhe{detalhe, &detalhe->FEdicaoDoRomaneio};
    };
    return true;
}();

}
