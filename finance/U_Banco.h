#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_TipoCodBar;
class TF_Banco_Detalhe_Extrato_Bancario;

namespace U_Banco {

// The columns the registry writes back, in the order of the insert.
const std::vector<std::string>& ColunasGravadas();
// The leiaute list of the electronic-payment page.
const std::vector<std::string>& Leiautes();

// Defaults of a new bank row.
void AplicaPadroes(platform::db::Dataset& Banco);
// Before a bank is posted: an empty or lower first remittance number becomes 1.
void PreparaGravacao(platform::db::Dataset& Banco);
// Whether the bank's slip printing is homologated for one of its accounts, directly or as the
// correspondent account of a homologated one.
bool BancoHomologado(double CodigoBanco);
// The ISPB edit takes digits and backspace only, at most 8.
bool AceitaTeclaIspb(char Key, const std::string& Texto);

}

// The bank browse window.
class TF_Banco : public TF_EntryGrid2 {
public:
    explicit TF_Banco(platform::ui::Component* AOwner);
    ~TF_Banco() override;

    platform::db::Query Q_Banco{"Q_Banco", "Data_Base"};
    platform::db::UpdateSQL UpdateSQL1{"UpdateSQL1"};
    platform::db::DataSource DS_Banco{&Q_Banco};
    platform::ui::DBGrid* DBGrid1;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void B_PrintClick(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;
    void Q_BancoAfterInsert(platform::db::Dataset& DataSet);
    void Q_BancoBeforePost(platform::db::Dataset& DataSet);
};

// The record window of one bank with its pages.
class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Banco_Detalhe(platform::ui::Component* AOwner);
    ~TF_Banco_Detalhe() override;

    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit_Nome;
    platform::ui::DBEdit* DBEdit_HomePage;
    platform::ui::DBCheckBox* DBCheckBox_Correspondente;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabPagamento;
    platform::ui::TabSheet* TabCheque;
    platform::ui::TabSheet* TabTipoCodBar;
    platform::ui::TabSheet* TabExtrato;
    platform::ui::TabSheet* TabProduto;
    platform::ui::DBEdit* DBEdit_Remessa;
    platform::ui::DBEdit* DBEdit_Retorno;
    platform::ui::DBComboBox* DBComboBox_Leiaute;
    platform::ui::DBEdit* DBEdit_Ispb;
    platform::ui::DBEdit* DBEdit_Versao;
    platform::ui::DBEdit* DBEdit_Densidade;
    platform::ui::DBEdit* DBEdit_RemessaInicial;
    std::vector<platform::ui::Button*> BotoesCheque;
    platform::ui::DBEdit* DBEdit_QuantidadeCheques;
    platform::ui::DBEdit* DBEdit_QuantidadeLinhas;
    platform::ui::DBEdit* DBEdit_Largura;
    platform::ui::DBEdit* DBEdit_DigitoImpressora;
    platform::ui::DBGrid* DBGrid_TipoCodBar;
    platform::ui::Button* B_AdicionaTipo;
    platform::ui::Button* B_ModificaTipo;
    platform::ui::Button* B_ExcluiTipo;
    platform::ui::Button* B_CopiaTipo;
    platform::ui::DBGrid* DBGrid_HistConcBanco;
    platform::ui::Button* B_AdicionaExtrato;
    platform::ui::Button* B_ModificaExtrato;
    platform::ui::Button* B_ExcluiExtrato;
    platform::ui::DBGrid* DBGrid_Produto;
    platform::ui::Button* B_AdicionaProduto;
    platform::ui::Button* B_ExcluiProduto;

    platform::db::Query Q_TipoCodBar{"Q_TipoCodBar", "Data_Base"};
    platform::db::UpdateSQL Upd_TipoCodBar{"Upd_TipoCodBar"};
    platform::db::DataSource DS_TipoCodBar{&Q_TipoCodBar};
    platform::db::Query Q_ProdutoFinanceiro{"Q_ProdutoFinanceiro", "Data_Base"};
    platform::db::UpdateSQL Upd_BancoProdutoFinanceiro{"Upd_BancoProdutoFinanceiro"};
    platform::db::DataSource DS_ProdutoFinanceiro{&Q_ProdutoFinanceiro};
    platform::db::Query Q_HistConcBanco{"Q_HistConcBanco", "Data_Base"};
    platform::db::UpdateSQL Upd_HistConcBanco{"Upd_HistConcBanco"};
    platform::db::DataSource DS_HistConcBanco{&Q_HistConcBanco};
    TF_TipoCodBar* F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender) override;
    void DBEdit1Exit(platform::ui::Component* Sender);
    // A bank being edited is saved and put back into edit before a child row is touched.
    void GravaBancoAntesDoFilho();
    void AplicaBloqueio();
    void AbreFilhos();
    void ChamaCadastroTipoCodBar(platform::ui::Component* Sender);
    void B_ExcluiTipoClick(platform::ui::Component* Sender);
    void B_CopiaTipoClick(platform::ui::Component* Sender);
    void Q_TipoCodBarAfterInsert(platform::db::Dataset& DataSet);
    void Q_TipoCodBarBeforePost(platform::db::Dataset& DataSet);
    // A cheque element's button: its position dialog, shown modally and released.
    void B_ChequeClick(size_t Elemento);
    void ChamaCadastroExtrato(platform::ui::Component* Sender);
    void Q_HistConcBancoAfterInsert(platform::db::Dataset& DataSet);
    void Q_HistConcBancoBeforePost(platform::db::Dataset& DataSet);
    void B_AdicionaProdutoClick(platform::ui::Component* Sender);
    void B_ExcluiProdutoClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_Banco> F_Banco;
extern platform::ui::ComponentRef<TF_Banco_Detalhe> F_Banco_Detalhe;

namespace U_Banco {
// What every "Cadastrar Bancos" button runs: the registry as a modal window, released after.
void CadastrarBancos();
}
