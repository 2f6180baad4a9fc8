#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

// The tolerance as the reception grid shows it: "990.00" with a decimal comma and "%", padded to 9 characters.
std::string ToleranciaDesc(const platform::text::Variant& Tolerancia);
// The weight difference's cell: red bold below zero once cut to a whole number, else black.
platform::ui::CellStyle EstiloDiferencaPeso(double Diferenca, bool Selecionada, bool itemRecepcaoSelect);
// The masks of the protocol's invoice and title numbers for the company's country (empty: the stored number).
struct MascarasProtocolo {
    std::string Nota;
    std::string Titulo;
};
MascarasProtocolo MascarasDoPais(int CodigoPais);

// The physical-reception group of the tab "Conferência" (the invoice against its reception and the
// documents that corrected it, product by product) and the payment protocol of a closed invoice.
class ConferenciaRecepcaoFisica : public platform::ui::Component {
public:
    ConferenciaRecepcaoFisica(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                              platform::ui::Control* Parent);

    platform::db::Query& Q_DivergenciaRecepcaoFisica = Own<platform::db::Query>("Q_DivergenciaRecepcaoFisica", "Data_Base");
    platform::db::DataSource& DS_DivergenciaRecepcaoFisica =
        Own<platform::db::DataSource>("DS_DivergenciaRecepcaoFisica", &Q_DivergenciaRecepcaoFisica);
    platform::db::Query& Q_DivergenciaRecepcaoFisicaDet =
        Own<platform::db::Query>("Q_DivergenciaRecepcaoFisicaDet", "Data_Base");
    platform::db::DataSource& DS_DivergenciaRecepcaoFisicaDet =
        Own<platform::db::DataSource>("DS_DivergenciaRecepcaoFisicaDet", &Q_DivergenciaRecepcaoFisicaDet);
    platform::db::Query& Q_Protocolo = Own<platform::db::Query>("Q_Protocolo", "Data_Base");

    platform::ui::GroupBox* grpRecepcaoFisica;
    platform::ui::CxGrid* RecepcaoFisica;
    platform::ui::CxGridDBBandedTableView* view_RecepcaoFisica;
    platform::ui::CxGrid* RecepcaoFisicaDet;
    platform::ui::CxGridDBBandedTableView* view_RecepcaoFisicaDet;
    platform::ui::SpeedButton* btnProtocolo;
    platform::ui::MenuItem* Protocolo1;
    platform::report::Report ppProtocolo;

    bool itemRecepcaoSelect = false;

    // The group's visibility and column captions by the invoice's category.
    void ConfiguraPorCategoria();
    void AplicaLayoutBoletim(bool Boletim, int Largura);
    // Both reception datasets reopened for the invoice; the second level shown for composed items.
    void AbreRecepcao();
    void Q_DivergenciaRecepcaoFisicaAfterOpen();
    void Q_DivergenciaRecepcaoFisicaDetAfterOpen();
    void view_RecepcaoFisicaCanFocusRecord();
    // Enabled only for a closed invoice.
    void HabilitaProtocolo();
    void btnProtocoloClick(platform::ui::Component* Sender);

private:
    void CriaGrade();
    void CriaProtocolo();
    void MostraDetalhe();
    void ppDetailBand1BeforePrint(platform::report::Band& Banda);
    void ppProtocoloBeforePrint();
    platform::text::Variant Sequencial() const;

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
    platform::report::DatasetPipeline protocolo_{Q_Protocolo};
    int impressoes_ = 0;
    MascarasProtocolo mascaras_;
};

}
