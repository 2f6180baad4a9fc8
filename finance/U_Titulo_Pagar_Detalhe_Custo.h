#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Titulo_Pagar_Detalhe;

namespace U_Titulo_Pagar_Detalhe_Custo {

inline constexpr const char* kEmpenhoVazio = "Cadastre um empenho válido!";

// The commitments a user may distribute a payable of the company over, by chart; with Filtro the
// text is restricted to the code bound as :CODIGO.
std::string SqlEmpenhos(bool Unificado, bool Filtro);
// The active cost objects the user may use for a commitment (or, unified, a ledger account).
std::string SqlObjetos(bool Unificado, bool PorConta, bool Filtro);

}

// "Distribuição Financeira": one cost row of the payable record form's distribution.
class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Custo(platform::ui::Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    TF_Titulo_Pagar_Detalhe& Titulo;
    int plano_contas_unificado = 0;

    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");

    platform::ui::DBEdit* DBEdit1;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::SpeedButton* b_objeto;
    platform::ui::DBText* DBText1;
    platform::ui::Label* Label3;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::SpeedButton* b_empenho;
    platform::ui::DBText* DBText2;
    platform::ui::Label* L_Conta_Contabil;
    platform::ui::DBMemo* DBMemo1;
    platform::ui::Panel* Panelhistorico;
    platform::ui::DBEdit* DBEditHistorico;
    platform::ui::SpeedButton* btn_historico;
    platform::ui::DBText* DBTextHistorico;
    platform::ui::Label* lblDistribuido;
    platform::ui::Label* lblADistribuir;

    void verifica_conta_contabil(const platform::text::Variant& Empenho);
    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void b_empenhoClick(platform::ui::Component* Sender);
    void b_objetoClick(platform::ui::Component* Sender);
    void btn_historicoClick(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void DBEditHistoricoExit(platform::ui::Component* Sender);
    // The totals of the record form's distribution on the dialog.
    void MostraTotais();

private:
    platform::db::Query& Linha();
    bool PossuiObjetos() const;
    void MostraContaContabil();
    void Recusa(const char* Mensagem, platform::ui::Control* Campo);
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;
