#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kBoletimSemItens =
    "Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. ";
inline constexpr const char* kProblemasAdicionarBO = "Problemas ao adicionar o B.O.! ";
inline constexpr const char* kProblemasExcluirBO = "Problemas ao excluir o B.O.! ";
inline constexpr const char* kExcluirBoletim = "Deseja excluir o registro selecionado?";

// The refusal of a report another live invoice settles.
std::string MensagemBoletimCadastrado(const std::string& Nota);

// The origin of a complement invoice and the occurrence reports a return settles, on the related documents tab.
class ComplementoBoletim : public platform::ui::Component {
public:
    ComplementoBoletim(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                       platform::ui::Control* Pai);
    ~ComplementoBoletim() override;

    platform::db::Query& Q_BO = Own<platform::db::Query>("Q_BO", "Data_Base");
    platform::db::DataSource& DS_BO = Own<platform::db::DataSource>("DS_BO", &Q_BO);

    platform::ui::GroupBox* gbNFOrigem;
    platform::ui::Label* LblNFOrigem;
    platform::ui::Label* LblSerieComplemento;
    platform::ui::DBEdit* dbNFOrigem;
    platform::ui::DBEdit* dbSerieOrigem;
    platform::ui::SpeedButton* b_NF_Origem;
    platform::ui::GroupBox* GroupBox6;
    platform::ui::DBGrid* grdBoletim;
    platform::ui::SpeedButton* SpeedButton8;
    platform::ui::SpeedButton* SpeedButton9;
    // A return's refund or offset, asked for from the configured start of the new financial return.
    platform::ui::GroupBox* GRB_RegraFinanceira;
    platform::ui::DBRadioGroup* cxDB_RegraFinanceira;

    // The groups by the invoice's category; the reports linked to it.
    void Mostra();
    // The bulletin group by the category's order groups (asked for, no livestock order), the financial rule with it.
    void ExibeGrupoBoletim();
    void AbreBO();
    void b_NF_OrigemClick(platform::ui::Component* Sender);
    void dbNFOrigemKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Leaving "NF Origem" does nothing.
    void dbNFOrigemExit(platform::ui::Component* Sender);
    void SpeedButton8Click(platform::ui::Component* Sender);
    void SpeedButton9Click(platform::ui::Component* Sender);
    void PreencherDados(bool Adiciona, const platform::text::Variant& BO);
    bool UtilizaNovaDevolucaoFinanceira() const;
    // With the category asking for bulletins: read-only, after its warning, while a printed invoice has some linked.
    void GuardaData(platform::ui::DBEdit* Campo, const char* Mensagem);
    // One of the invoice's reports belongs to an order paid by card.
    bool PossuiBoletimPedidoCartao(const platform::text::Variant& sequencial_nota_entrada) const;
    // The shown financial rule is the clerk's, but a refund locked while a report of a card-paid order is linked.
    void AplicaRegraFinanceira();
    // False, after its message, when another live invoice settles the report.
    bool PesquisaBO(const platform::text::Variant& BO);

private:
    platform::db::Dataset& Nota() const;
    void VinculaBoletim(const platform::text::Variant& BO, bool Vincula);
    // The invoice total and the items again; a link also takes the items' amounts and weights, saving the header.
    void Recalcula(bool Vinculou);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
