#pragma once

#include "core/C_EntryGrid5.h"
#include "finance/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "platform/db/Query.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// The customer search of both forms (code, name, document).
std::string SqlPesquisaClienteLimite();
// The shown text of a request's origin code; empty for an unknown code.
std::string DescricaoOrigemLimite(const std::string& Origem);

// "Solicitação de Limite de Crédito": the credit-limit change requests of a period and customer.
class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
public:
    explicit TF_Solicita_Alteracao_Limite_Credito(platform::ui::Component* AOwner);
    ~TF_Solicita_Alteracao_Limite_Credito() override;

    platform::db::Query& Q_ValidaUsuario = Own<platform::db::Query>("Q_ValidaUsuario", "Data_Base");
    platform::ui::DateEdit* edtDataInicial;
    platform::ui::DateEdit* edtDataFinal;
    platform::ui::Edit* edtCliente;
    platform::ui::SpeedButton* B_Pesquisa_Cliente;
    platform::ui::Label* lblNomeCliente;
    platform::ui::MenuItem* Localiza1;
    platform::ui::CxGrid* DBGrid1;
    platform::ui::CxGridDBBandedTableView* view_Solicitacao;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;
    void B_LocalizaClick(platform::ui::Component* Sender) override;
    void edtClienteExit(platform::ui::Component* Sender);
    void B_Pesquisa_ClienteClick(platform::ui::Component* Sender);
    // The list reopened with the filter's period and customer.
    void AbreSolicitacoes();
    // True for a user allowed to ask, with the credit control on; otherwise says why.
    bool ValidaUsuario();

private:
    void CriaFiltro();
    void CriaGrade();
    void ParametrosFiltro();
};

// The order entry's credit request: a list made without being shown, and a new request of that
// customer and origin on its record form.
void SolicitaLimiteCredito(const std::string& AOrigem, double ACodigoCliente);

extern TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito;
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;
