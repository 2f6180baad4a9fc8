#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_Solicita_Alteracao_Limite_Credito_Detalhe {
// Places a control of the request forms.
void Posiciona(platform::ui::Control* c, int l, int t, int w, int h);
}

// "Detalhes Solicitação de Limite de Crédito": one request, bound to the list's rows, with the
// customer's credit situation.
class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
public:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(platform::ui::Component* AOwner);

    platform::db::Query& Q_Cliente = Own<platform::db::Query>("Q_Cliente", "Data_Base");
    platform::db::Query& Q_Situacao_Cliente = Own<platform::db::Query>("Q_Situacao_Cliente", "Data_Base");
    platform::db::DataSource& DS_Situacao_Cliente =
        Own<platform::db::DataSource>("DS_Situacao_Cliente", &Q_Situacao_Cliente);
    platform::ui::DBEdit* DBE_Cliente;
    platform::ui::SpeedButton* B_Pesquisa_Cliente;
    platform::ui::Label* lblDocumento;
    platform::ui::DBEdit* DBE_CGC;
    platform::ui::Label* lblNome;
    platform::ui::DBEdit* DBE_Razao_Social;
    platform::ui::DBEdit* DBE_Nome_Fantasia;
    platform::ui::DBEdit* DBE_Valor_Solicitado;
    platform::ui::DBEdit* DBE_Motivo;
    platform::ui::GroupBox* GB_Solicitacao;
    platform::ui::DBText* DBT_Situacao;
    platform::ui::DBText* DBT_Usuario;
    platform::ui::DBText* DBT_Data_Situacao;
    platform::ui::DBText* DBT_Usuario_Aprovacao;
    platform::ui::DBText* DBT_Origem;
    platform::ui::GroupBox* GB_Situacao_Cliente;
    platform::ui::Label* lblRede;

    // The list's rows become the form's; a new request of that customer and origin, shown modally.
    void DadosCliente(const std::string& AOrigem, double ACodigoCliente);
    // Binds every field to the list's data source.
    void LigaDados(platform::db::DataSource& Fonte);

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void DBE_ClienteExit(platform::ui::Component* Sender);
    void B_Pesquisa_ClienteClick(platform::ui::Component* Sender);

private:
    void CriaSituacaoCliente();
    // Document and name captions and the document mask of a person type ('F' or 'J').
    void TipoPessoa(const std::string& Tipo);
    void AbreSituacaoCliente();
    void HabilitaEdicao(bool Cliente, bool Valores);
    std::vector<platform::ui::DBText*> valoresRede_;
};
