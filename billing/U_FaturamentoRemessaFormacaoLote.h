#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// "Remessa Formação Lote": links the items of a manifest's export order to the lot invoice they draw from.
class TF_FaturamentoRemessaFormacaoLote : public TF_Single_Form5 {
public:
    explicit TF_FaturamentoRemessaFormacaoLote(platform::ui::Component* AOwner,
                                               std::string AName = "F_FaturamentoRemessaFormacaoLote");
    ~TF_FaturamentoRemessaFormacaoLote() override;

    platform::db::Query& Q_Itens = Own<platform::db::Query>("Q_Itens", "Data_Base");
    platform::db::DataSource& DS_Itens = Own<platform::db::DataSource>("DS_Itens", &Q_Itens);

    platform::ui::SpeedButton* B_Confirmar;
    platform::ui::Label* lblRomaneio;
    platform::ui::NumEdit* edtPedido;
    platform::ui::SpeedButton* btnPesquisaPedido;
    platform::ui::Label* lblNomeFantasia;
    platform::ui::NumEdit* edtNFeLote;
    platform::ui::SpeedButton* btnPesquisaNFeLote;
    platform::ui::Label* lblNomeDestinatario;
    platform::ui::Edit* edtNumeroRE;
    platform::ui::DBGrid* grdItens;
    platform::ui::Panel* pnlAguarde;

    double FSequencialRomaneio = 0;
    double FSequencialPedido = 0;
    double FSequencialPedidoOLD = 0;
    double FIDNotaFiscal = 0;
    double FIDNotaFiscalOld = 0;
    double FNumeroNFe = 0;
    double FNumeroNFeOld = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void edtPedidoExit(platform::ui::Component* Sender);
    void btnPesquisaPedidoClick(platform::ui::Component* Sender);
    void edtNFeLoteEnter(platform::ui::Component* Sender);
    void edtNFeLoteExit(platform::ui::Component* Sender);
    void btnPesquisaNFeLoteClick(platform::ui::Component* Sender);
    void edtNumeroREExit(platform::ui::Component* Sender);
    void B_ConfirmarClick(platform::ui::Component* Sender);

private:
    void Q_ItensAfterOpen(platform::db::Dataset& DataSet);
    void Q_ItensBeforePost(platform::db::Dataset& DataSet);
    // The lot field back to 0 and its exit run, as a change of order asks.
    void LimpaNFeLote();
    // The field a refusal points at, when the dialog is shown.
    void Foca(platform::ui::Control& Campo);
    // Every item as a link, the earlier links of its order item to the same invoice and material removed.
    void GravaItens();
};

namespace U_FaturamentoRemessaFormacaoLote {
// The manifest's orders whose category sells for export by lot, with the customer's trade name.
std::vector<std::string> SQL_PedidosElegiveis();
}
