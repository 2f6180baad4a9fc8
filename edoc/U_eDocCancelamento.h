#pragma once

#include "core/C_Form5.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

class TF_eDoc;

// The transfer of an order's shipped boxes to another order, as the cancellation dialog uses it;
// the order list's transfer window fills it.
class ITransferenciaExpedicao {
public:
    virtual ~ITransferenciaExpedicao() = default;
    // Runs the transfer; true when every box went to the destination.
    virtual bool SetarPedidoOrigemDestino(double PedidoOrigem, double PedidoDestino) = 0;
    // Takes the boxes back; true when the undo succeeded.
    virtual bool DesfazerTransferenciaPedidoOrigemDestino(double PedidoDestino, double PedidoOrigem) = 0;
};
// The transfer the dialog creates; a unit that brings its own window installs it.
extern platform::component::Hook<std::unique_ptr<ITransferenciaExpedicao>()> CriaTransferenciaExpedicao;

// "Cancelamento": the justification of a cancellation and, for invoices of a manifest shipped by
// the barcode reader, its motive with the physical receipt or the destination order the boxes
// go to; the data goes back to the console through dadosCancelamento.
class TF_eDocCancelamento : public TF_Single_Form5 {
public:
    TF_eDocCancelamento(platform::ui::Component* AOwner, TF_eDoc& Console);
    ~TF_eDocCancelamento() override;
    // The dialog shown modally over the console's selection, its memo cleared first.
    static void Mostra(TF_eDoc& Console);

    platform::db::DataSource& dtsDocumentosComLeitor = Own<platform::db::DataSource>("dtsDocumentosComLeitor");
    platform::ui::SpeedButton* B_OK;
    platform::ui::Memo* MemoJustificativaCancelamento;
    platform::ui::Panel* pnlMotivoCancelamento;
    platform::ui::RadioButton* rdbDesistenciaVenda;
    platform::ui::RadioButton* rdbNovoFaturamento;
    platform::ui::Panel* pnlRecepcaoFisica;
    platform::ui::Edit* edtRecepcaoFisica;
    platform::ui::Button* btnPesquisaRecepcaoFisica;
    platform::ui::Panel* pnlPedidoDestino;
    platform::ui::Edit* edtPedidoDestino;
    platform::ui::Button* btnPesquisaPedidoDestino;
    platform::ui::Button* btnTranferenciaExpedicao;
    platform::ui::Panel* pnlDocumentosItensLeitor;
    platform::ui::GroupBox* grpDocumentosItensLeitor;
    platform::ui::DBGrid* GridDocumentos;
    platform::ui::Panel* pnlRealizouTransferencia;
    platform::ui::CheckBox* ckbRealizaTransferencia;

    std::string vMotivoCancelamento;
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;
    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vConfirma = false;
    bool vExigeRecepcaoFisicaDesistencia = false;
    bool vNotaFaturamento = false;
    bool vRecepcaoAutomatica = false;
    bool vVariosDocumentosComLeitor = false;
    double oldPedido = 0;
    double newPedido = 0;
    int imprime = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void B_OKClick(platform::ui::Component* Sender);
    void B_SairClick(platform::ui::Component* Sender) override;
    void ajustarCamposMotivo();
    void ajustarTransferencia();
    void rdbDesistenciaVendaClick(platform::ui::Component* Sender);
    void rdbNovoFaturamentoClick(platform::ui::Component* Sender);
    // False after its warning: the receipt is not a closed one of the current note.
    bool ValidarRecepcaoFisica();
    // False after its warning; a refused destination is cleared.
    bool ValidaPedidoDestino();
    void edtRecepcaoFisicaExit(platform::ui::Component* Sender);
    void edtPedidoDestinoExit(platform::ui::Component* Sender);
    void btnTranferenciaExpedicaoClick(platform::ui::Component* Sender);
    // The documents grid's current row: its destination's transfer.
    void transferirDocumento();
    // The documents grid's current row takes a receipt or a destination (as Enter in its cell).
    void informarRecepcaoDocumento(int Recepcao);
    void informarPedidoDocumento(int Pedido);
    bool desfazerTransferencias();

private:
    // Walks the selected documents from the first while the step answers true; the walk is no
    // row change of the grid. False when a step stopped it.
    bool percorrerDocumentos(const std::function<bool()>& Passo);
    // A sale withdrawal's receipt is checked again on each row the documents grid moves to.
    void documentosMudaramLinha();
    bool percorrendo_ = false;
    TF_eDoc& console_;
    std::unique_ptr<ITransferenciaExpedicao> transferencia_;
    platform::db::Query& selecao();
    double pedidoOrigem();
    void verificarItensLeitor();
    void prepararDocumentosComLeitor();
    void carregarParametrosCancelamento();
    bool desfazerTransferenciaPedido(double Destino, double Origem);
    bool validaTransferenciaRealizada();
    // TOTAL, EXPEDIDO, EXPEDIDO_PEDIDO and EXPEDIDO_PEDIDO_ATUAL of an approved order of the note's company.
    std::unique_ptr<platform::db::Query> situacaoPedido(double Pedido);
    bool validaPedido();
    bool sairConfirmado();
    // The motive, the receipt and the destination as the controls show them.
    void lerDadosCancelamento();
    void dadosCancelamento(bool Confirmado, int Reimprime);
    std::string sqlPesquisaRecepcaoFisica();
    std::string sqlPesquisaPedidoDestino();
    void pesquisarRecepcaoFisica();
    void pesquisarPedidoDestino();
    bool desistencia() const { return rdbDesistenciaVenda->Checked(); }
    bool novoFaturamento() const { return rdbNovoFaturamento->Checked(); }
};
