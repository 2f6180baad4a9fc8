#pragma once

#include "core/C_Form5.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

// What a trip-monitoring provider of the layouts 'T' and 'A' answered for a manifest.
struct RetornoIntegracaoViagem {
    bool faturada = false;
    std::string texto;
};
// The provider's send, installed by the integration that brings it.
extern platform::component::Hook<RetornoIntegracaoViagem(const std::string& Layout, int Empresa, double Romaneio)>
    ServicoIntegracaoViagem;

// "Monitoramento de Viagens": the trip data of one manifest under the company's integration layout.
class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form5 {
public:
    explicit TF_IntegracaoMonitoramentoViagens(platform::ui::Component* AOwner,
                                               std::string AName = "F_IntegracaoMonitoramentoViagens");

    platform::db::Query& Q_Viagem = Own<platform::db::Query>("Q_Viagem", "Data_Base");
    platform::db::DataSource& DS_Viagem = Own<platform::db::DataSource>("DS_Viagem", &Q_Viagem);
    platform::ui::Label* lblLayout;
    platform::ui::DBText* DBTXT_Romaneio;
    platform::ui::DBText* DBTXT_Placa;
    platform::ui::DBText* DBTXT_Motorista;
    platform::ui::DBText* DBTXT_Status;
    platform::ui::DBText* DBTXT_Viagem;
    platform::ui::Button* btnCorrige;
    platform::ui::Button* btnCancela;
    platform::ui::Button* btn_Envia;
    platform::ui::Memo* memoRetorno;

    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    std::string vForm;
    std::string LayoutIntegracao;
    // 1 after a successful send.
    int vViagemFaturada = 0;

    void FormShow(platform::ui::Component* Sender) override;
    // Reads the manifest's trip data again.
    void btnCorrigeClick(platform::ui::Component* Sender);
    // Sends the manifest as a trip to the layout's provider; the answer goes to memoRetorno.
    void btn_EnviaClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
