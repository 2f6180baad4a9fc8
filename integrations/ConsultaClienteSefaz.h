#pragma once

#include "core/C_Form5.h"
#include "integrations/U_SEFAZ.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// What tells the billing check of a manifest's customers from the shipping one.
struct TGemeoConsultaSefaz {
    // The order column that keeps the customer's state.
    std::string ColunaSituacaoPedido;
    // GERAR_NOTA_REMESSA empty counts as 1 (the remittance customer is checked).
    bool RemessaVaziaConsulta = false;
    // The manifest with the manifests it is master of; else the manifest alone, with its
    // dispatch-place filter.
    bool RomaneiosFilhos = false;
    std::string LinhaPessoa;
    std::string LinhaNaoConsultado;
};

// "Consulta Cliente Sefaz": one line per order with its customer's state at the taxpayer
// registry; a customer found not enabled is blocked and the caller's action refused.
class TConsultaClienteSefaz : public TF_Single_Form5 {
public:
    TConsultaClienteSefaz(platform::ui::Component* AOwner, std::string AName, TGemeoConsultaSefaz Gemeo);

    double romaneioConsulta = 0;
    bool bloqueado = false;
    std::string sMsg;
    double qtdeNaoConsultado = 0;

    platform::ui::Panel* pnlTop;
    platform::ui::Label* lblConsultandoRomaneio;
    platform::ui::ProgressBar* barraProgressoConsulta;
    platform::ui::Panel* pnlCenter;
    platform::ui::RichEdit* redtResultado;
    // The registry query, living as long as the check.
    TF_SEFAZ* F_SEFAZ;

    void gerenciaConsultaClienteSefaz(double romaneio);
    void executaConsultaSefaz();
    // A user with the right logs in again; refused without it (silent abort). The typed user must
    // hold the right too, and the release is recorded under that user.
    bool validarPedidosSemConsulta();

    void FormShow(platform::ui::Component* Sender) override;
    void FormActivate(platform::ui::Component* Sender);

private:
    TGemeoConsultaSefaz gemeo_;

    void consultaClientesRomaneio(double romaneio);
    void limpaResultado();
    void adicionaLinhaResultado(const std::string& Texto, platform::ui::TColor Cor, bool Negrito = false);
    std::string situacaoBloqueioCliente(double cliente);
    bool romaneioExigeConsulta(double romaneio);
    void gravaOcorrenciaCliente(const std::string& CNPJ, const std::string& Historico, const std::string& TipoConsulta,
                                const std::string& Resposta, double cliente);
    void gravaBloqueioCliente(double cliente);
    void atualizaSituacaoSefazPedido(const std::string& Situacao, int TipoConsulta, double pedido);
    // The registry's answer for a company customer: its line and writes.
    void consultaClienteEmpresa(platform::db::Query& Linhas, const std::string& Inicio);
};
