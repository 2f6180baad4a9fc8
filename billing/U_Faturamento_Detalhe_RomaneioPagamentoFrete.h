#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"

#include <string>

// "Detalhes Pagamento de Frete": one freight payment of a manifest with its components and instalments.
class TF_Faturamento_Detalhe_RomaneioPagamentoFrete : public TF_DetailGrid5 {
public:
    TF_Faturamento_Detalhe_RomaneioPagamentoFrete(platform::ui::Component* AOwner, platform::db::DataSource* Pagamentos,
                                                  std::string AName = "F_Faturamento_Detalhe_RomaneioPagamentoFrete");
    ~TF_Faturamento_Detalhe_RomaneioPagamentoFrete() override;

    platform::db::Query& Q_TipoPagamento = Own<platform::db::Query>("Q_TipoPagamento", "Data_Base");
    platform::db::DataSource& DS_TipoPagamento = Own<platform::db::DataSource>("DS_TipoPagamento", &Q_TipoPagamento);
    platform::db::Query& Q_AntecipacaoParcela = Own<platform::db::Query>("Q_AntecipacaoParcela", "Data_Base");
    platform::db::DataSource& DS_AntecipacaoParcela =
        Own<platform::db::DataSource>("DS_AntecipacaoParcela", &Q_AntecipacaoParcela);
    platform::db::Query& Q_ComponentesPagFrete = Own<platform::db::Query>("Q_ComponentesPagFrete", "Data_Base");
    platform::db::UpdateSQL& UPD_ComponentesPagFrete = Own<platform::db::UpdateSQL>("UPD_ComponentesPagFrete");
    platform::db::DataSource& DS_ComponentesPagFrete =
        Own<platform::db::DataSource>("DS_ComponentesPagFrete", &Q_ComponentesPagFrete);
    platform::db::Query& Q_InformacoesPagPrazo = Own<platform::db::Query>("Q_InformacoesPagPrazo", "Data_Base");
    platform::db::UpdateSQL& UPD_InformacoesPagPrazo = Own<platform::db::UpdateSQL>("UPD_InformacoesPagPrazo");
    platform::db::DataSource& DS_InformacoesPagPrazo =
        Own<platform::db::DataSource>("DS_InformacoesPagPrazo", &Q_InformacoesPagPrazo);

    platform::ui::DBEdit* DBEditResponsavel;
    platform::ui::DBText* lblFantasia;
    platform::ui::DBLookupComboBox* cbTipoPagamento;
    platform::ui::DBEdit* DBEditValorTotalFrete;
    platform::ui::DBEdit* DBEditCnpjEpef;
    platform::ui::DBEdit* DBEditBanco;
    platform::ui::DBText* lblNomeBanco;
    platform::ui::SpeedButton* btnPesquisaResponsavel;
    platform::ui::SpeedButton* btnPesquisaBanco;
    platform::ui::DBEdit* DBEditAgencia;
    platform::ui::DBEdit* DBEditDigito;
    platform::ui::DBEdit* DBEditChavePix;
    platform::ui::DBEdit* DBEditValorContrato;
    platform::ui::DBEdit* DBEditValorAdiantamento;
    platform::ui::DBCheckBox* cbAltoDesempenho;
    platform::ui::DBCheckBox* cbAnteciparAdiantamento;
    platform::ui::DBLookupComboBox* cbAntecipacaoParcela;
    platform::ui::PageControl* pgcPagamento;
    platform::ui::TabSheet* tbsComponentes;
    platform::ui::TabSheet* tbsPrazo;
    platform::ui::DBGrid* grdComponentes;
    platform::ui::DBGrid* grdPrazo;
    platform::ui::SpeedButton* btnAddComponente;
    platform::ui::SpeedButton* btnModComponente;
    platform::ui::SpeedButton* btnExcComponente;
    platform::ui::SpeedButton* btnAddParcela;
    platform::ui::SpeedButton* btnModParcela;
    platform::ui::SpeedButton* btnExcParcela;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void DBEditBancoExit(platform::ui::Component* Sender);
    void DBEditAgenciaExit(platform::ui::Component* Sender);
    void DBEditDigitoExit(platform::ui::Component* Sender);
    void DBEditCnpjEpefExit(platform::ui::Component* Sender);
    void DBEditResponsavelExit(platform::ui::Component* Sender);
    // The searches of the responsible entity and of the bank (button or F3): the chosen code, then the exit.
    void btnPesquisaResponsavelClick(platform::ui::Component* Sender);
    void btnPesquisaBancoClick(platform::ui::Component* Sender);
    // The payment-type rule: the instalment page and the advance by the type.
    void TipoPagamentoChange();
    // The advance rule: its anticipation only with an advance.
    void AdiantamentoChange(bool Foca);

private:
    platform::db::Query& Pagamento() const { return *MainTable; }
    bool EmEdicao() const;
    void AbreDetalhes();
    // Component and instalment buttons: the sub-dialog on the list, the payment saved first for a new row.
    void EditaComponente(int Acao);
    void EditaParcela(int Acao);
    void HabilitaCnpj(bool Habilita);
    // A bank, agency or digit just typed gives the CNPJ up; the CNPJ edit only while none of the three is filled.
    void CanalBancarioExit(const char* Campo);
    void HabilitaBanco(bool Habilita);
};

namespace U_Faturamento_Detalhe_RomaneioPagamentoFrete {

enum Acao { kNovo, kAltera, kExclui };

// A record dialog of a list runs its base operation on the list (delete with the base's question), the
// list is read again and the dialog freed, in every case.
template <class Dialogo> void EditaLista(Dialogo* Janela, platform::db::Query& Lista, int Operacao)
{
    platform::ui::Owned<Dialogo> dialogo(Janela);
    struct Releitura {
        platform::db::Query& lista;
        ~Releitura()
        {
            lista.Close();
            lista.Open();
        }
    } releitura{Lista};
    if (Operacao == kNovo) {
        dialogo->NovoRegistro(Lista);
    } else if (Operacao == kAltera) {
        dialogo->AlteraRegistro(Lista);
    } else {
        int resposta = 0;
        dialogo->ExcluiRegistro(Lista, true, resposta);
    }
}

// The first refusal of a payment record before it is posted, or empty.
std::string RecusaPagamento(const platform::db::Dataset& Pagamento);
// The first refusal of the stored components and instalments of a payment when its dialog closes, or empty.
std::string RecusaFechamento(double Contrato, int Tipo, double Adiantamento, double SomaComponentes, int Parcelas,
                             double SomaParcelas);

}
