#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_BoletimOcorrenciaRefaturamento {

// A plate of seven characters once trimmed as its first three, a space and its last four; any
// other text as it is, null as null.
platform::text::Variant FormataPlaca(const platform::text::Variant& Placa);

}

// The re-delivery vehicle of a re-billing, as typed on the report screen (an empty box is null).
struct VeiculoReentrega {
    platform::text::Variant uf_placa, codigo_veiculo, placa_veiculo, placa_carreta, placa_carreta2, numero_lacre,
        sequencial_transportadora;
};

// "Boletins de Ocorrência - Refaturamento": the company's occurrence reports to be billed again.
// The chosen report is re-billed through the order list in re-billing mode, for the report's
// client, with the re-delivery vehicle typed here; the order's re-delivery manifest, its link to
// the report and the undo of a re-billed order work on this screen's data.
class TF_BoletimOcorrenciaRefaturamento : public TF_Single_Form5 {
public:
    explicit TF_BoletimOcorrenciaRefaturamento(platform::ui::Component* AOwner,
                                               std::string AName = "F_BoletimOcorrenciaRefaturamento");
    ~TF_BoletimOcorrenciaRefaturamento() override;

    platform::db::Query& Q_Boletins = Own<platform::db::Query>("Q_Boletins", "Data_Base");
    platform::db::DataSource& DS_Boletins = Own<platform::db::DataSource>("DS_Boletins", &Q_Boletins);
    // The report header of the chosen report, held in edit while its re-billing is typed.
    platform::db::Query& Q_Boletim = Own<platform::db::Query>("Q_Boletim", "Data_Base");
    platform::db::DataSource& DS_Boletim = Own<platform::db::DataSource>("DS_Boletim", &Q_Boletim);
    platform::ui::DBGrid* grdBoletins;
    platform::ui::DBText* txtDescRefaturamento;
    platform::ui::Edit *edtUfPlaca, *edtPlacaVeiculo, *edtPlacaCarreta, *edtPlacaCarreta2, *edtNumeroLacre,
        *edtTransportadora, *edtVeiculo;
    // Set: undoing a re-billed order keeps the report pending.
    platform::ui::CheckBox* ckbMantemPendente;
    platform::ui::Button* btnRefaturar;

    // The order header that the order record form is re-billing into.
    platform::db::Dataset* PedidoCabecalho = nullptr;

    double BoletimEscolhido() const;
    VeiculoReentrega Veiculo() const;
    double buscaRomaneioRefaturamento(double Boletim);
    double geraRomaneioRefaturamento(double Boletim, double Pedido);
    void relacionaPedidoRefaturado(double Boletim, double Pedido, double Romaneio);
    void desfazPedidoRefaturado(double Pedido);
    void atualizaSituacaoRefaturamento();
    void btnRefaturarClick();
    // The header of the report the grid stands on, read again.
    void AbreBoletim();

    void FormShow(platform::ui::Component* Sender) override;

private:
    double CriaRomaneio(const VeiculoReentrega& Veiculo);
};

extern platform::ui::ComponentRef<TF_BoletimOcorrenciaRefaturamento> F_BoletimOcorrenciaRefaturamento;
