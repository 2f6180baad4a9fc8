#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Nota_Entrada_Detalhe_Item_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio {

inline constexpr const char* kCodigoBemExiste = "O Código do Bem informado já existe! Por favor verifique";
inline constexpr const char* kParcelasNaoInformadas =
    "O número de parcelas do CIAP deve ser informado. Por favor verifique!";
inline constexpr const char* kCreditoCiapZero = "O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!";
inline constexpr const char* kParcelasNaoGeradas = "As parcelas do CIAP não foram geradas.";
inline constexpr const char* kQuantidadeParcelas =
    "A quantidade de parcelas do CIAP não confere com o número de parcelas informado.";
inline constexpr const char* kVerifiqueAbaCiap = "Por favor, verifique na aba CIAP dentro da aba Patrimônio!";
inline constexpr const char* kVerifiqueValoresCiap =
    "Por favor, verifique os valores na aba CIAP dentro da aba Patrimônio!";
inline constexpr const char* kLocalizacaoQuantidade =
    "A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a quantidade "
    "Compra do Item da Nota! Deseja continuar?";

inline constexpr const char* kLocalizacaoExcede =
    "A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! ";

// The asset columns of the item record: the asset, its category, brand, model, cost object, location and the asset
// it is added to, with their descriptions.
extern const char* const kColunasBemItem;

// ID_BEM of the company's asset with that code; 0 when there is none.
double RetornaIdBem(const platform::text::Variant& CodigoBem, const platform::text::Variant& CodigoEmpresa);
// The item's CIAP instalments go; committed at once unless a transaction is open.
void excluirCiapItem(const platform::text::Variant& SequencialItemEntrada);
// The item's unit rows and asset locations, which go with the item.
void ExcluiBensItem(const platform::text::Variant& SequencialItemEntrada);

// Tab "Patrimônio" of the item window: the asset the item creates or points at, its depreciation, location and
// CIAP credit instalments.
class TPatrimonio {
public:
    // The item's serial numbers and plates read again.
    void AbreSeriePlaca();
    TPatrimonio(TF_Nota_Entrada_Detalhe_Item_Novo& Janela, TF_Nota_Entrada_Detalhe_Novo& Cabecalho);

    platform::db::Query Q_Bem{nullptr, "Q_Bem", "Data_Base"};
    platform::db::Query Q_Bens{nullptr, "Q_Bens", "Data_Base"};
    platform::db::Query Q_SeriePlaca{nullptr, "Q_SeriePlaca", "Data_Base"};
    platform::db::UpdateSQL UPD_SeriePlaca{nullptr, "UPD_SeriePlaca"};
    platform::db::DataSource DS_SeriePlaca{nullptr, "DS_SeriePlaca", &Q_SeriePlaca};
    platform::db::Query Q_CiapBem{nullptr, "Q_CiapBem", "Data_Base"};
    platform::db::UpdateSQL upd_CiapBem{nullptr, "upd_CiapBem"};
    platform::db::DataSource DS_CiapBem{nullptr, "DS_CiapBem", &Q_CiapBem};
    platform::db::Query Q_Localizacao_Bem{nullptr, "Q_Localizacao_Bem", "Data_Base"};
    platform::db::UpdateSQL Upd_Localizacao_Bem{nullptr, "Upd_Localizacao_Bem"};
    platform::db::DataSource DS_Localizacao_Bem{nullptr, "DS_Localizacao_Bem", &Q_Localizacao_Bem};

    platform::ui::TabSheet* TabSheet1;
    platform::ui::Label* lblCodigoBem;
    platform::ui::DBEdit* DBEdit34;
    platform::ui::DBEdit* DBEdit29;
    platform::ui::SpeedButton* SpeedButton8;
    platform::ui::DBEdit* DBEdit21;
    platform::ui::Panel* PnlPatrimonioGeral;
    platform::ui::DBEdit* DBEdit22;
    platform::ui::SpeedButton* SpeedButton3;
    platform::ui::DBEdit* DBEdit25;
    platform::ui::SpeedButton* B_Marca;
    platform::ui::DBEdit* DBEdit24;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::PageControl* pcPatrimonio;
    platform::ui::TabSheet* tsSeriePlaca;
    platform::ui::TabSheet* tsDepreciacao;
    platform::ui::TabSheet* tsLocalizacao;
    platform::ui::TabSheet* tsCiap;
    platform::ui::TabSheet* tsComplemento;
    platform::ui::TabSheet* tsAgregado;
    platform::ui::CxGrid* grdSeriePlaca;
    platform::ui::CxGridDBTableView* grdSeriePlacaView;
    platform::ui::Panel* PnlPatrimonioDepreciacao;
    platform::ui::DBEdit* DBEdit31;
    platform::ui::DBEdit* DBEdit27;
    platform::ui::DBEdit* DBEdit26;
    platform::ui::Label* lblAcumulada;
    platform::ui::DBEdit* DBEdit32;
    platform::ui::PageControl* pcLocalizacao;
    platform::ui::TabSheet* tsObjetoCusto;
    platform::ui::TabSheet* tsLocalizacaoGeral;
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;
    platform::ui::SpeedButton* b_AdicionaHistorico;
    platform::ui::SpeedButton* b_ExcluiHistorico;
    // The location grid's pop-up items "Adiciona" and "Exclui".
    platform::ui::MenuItem* MenuItem1;
    platform::ui::MenuItem* MenuItem2;
    platform::ui::Panel* PnlLocalizacaoObjetoGeral;
    platform::ui::DBEdit* DBEdit23;
    platform::ui::SpeedButton* SpeedButton7;
    platform::ui::DBEdit* DBEdit28;
    platform::ui::SpeedButton* SpeedButton5;
    platform::ui::DBEdit* DBEdit33;
    platform::ui::SpeedButton* SpeedButton6;
    platform::ui::DBMemo* DBMemo3;
    platform::ui::Panel* PnlPatrimonioCiap;
    platform::ui::DBCheckBox* cbGerarCIAP;
    platform::ui::DBEdit* DBValorCredito;
    platform::ui::DBComboBox* cbNumeroParcela;
    platform::ui::DBEdit* dbeValorOriginalCiap;
    platform::ui::Edit* edtValorParcela;
    platform::ui::SpeedButton* bGerarParcelas;
    platform::ui::CxGrid* grdCiap;
    platform::ui::CxGridDBTableView* grdCiapView;
    platform::ui::DBMemo* DBMemo2;
    platform::ui::DBEdit* DBEdit35;
    platform::ui::SpeedButton* SpeedButton9;

    int controle_patrimonial = 0;
    std::string vOperacaoControlePatrimonial;
    std::string codBemOld, codBemNew;
    double valorBaseCiapOld = 0, valorBaseCiapNew = 0;
    bool validaBaseCiap = false;

    // The window's opening (the tab by the category and its mode) and its close (false keeps it open).
    void Abre();
    bool Fecha();
    // A new item: the "Gerar CIAP" box is replayed, not clicked.
    void Novo();

    bool validaSomaParcelaCIAPBem();
    bool GerarBem();
    void atualizaDadosBemPatrimonio();
    // Saves the item row without the header's post rules; the CIAP credit must be below the unit price.
    void GravaItemPatrimonio();
    // The aggregated asset of the row posted.
    void AtualizaAgregado(platform::db::Dataset& Item);

    void Base_Depreciacao_Bem();
    // "Agregado" only for a single asset of mode A.
    void MostraAgregado();
    void cbGerarCIAPClick();
    void DBValorCreditoEnter();
    void DBValorCreditoExit();
    void cbNumeroParcelaChange();
    void cbNumeroParcelaExit();
    void bGerarParcelasClick();
    void DBEdit34Enter();
    void DBEdit34Exit();
    void DBEdit22Exit();
    void DBEdit31Exit();
    void DBEdit29Exit();
    void DBEdit35Exit();
    void DBEdit25Exit();
    void DBEdit24Exit();
    void DBEdit23Exit();
    void DBEdit28Exit();
    // F3 in a code edit presses its search button while it is enabled.
    void DBEdit22KeyDown(int& Key);
    void DBEdit23KeyDown(int& Key);
    void DBEdit24KeyDown(int& Key);
    void DBEdit25KeyDown(int& Key);
    void DBEdit28KeyDown(int& Key);
    void DBEdit29KeyDown(int& Key);
    void DBEdit33KeyDown(int& Key);
    void DBEdit35KeyDown(int& Key);
    // The searches of the tab's code edits.
    void SpeedButton8Click();
    void SpeedButton3Click();
    void B_MarcaClick();
    void SpeedButton4Click();
    void SpeedButton7Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton9Click();
    // A new item takes its key before asset data is typed.
    void TabSheet1Enter();
    void pcPatrimonioChange();
    void PageControl4Change();
    void b_AdicionaHistoricoClick();
    void b_ExcluiHistoricoClick();
    // The location grid's cost object: its search, a typed value, and the quantity sum's footer.
    void cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesButtonClick();
    void cxGrid1DBTableView1CODIGO_OBJETO_CUSTOPropertiesValidate(const platform::text::Variant& Codigo);
    void cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems0GetText(
        const platform::text::Variant& Soma, std::string& Texto);
    // The last footer sum of the location grid.
    double qtde_objeto = 0;
    double ValorParcela() const { return valorParcela_; }
    void SetValorParcela(double Valor);

private:
    struct Busca {
        platform::ui::SpeedButton* botao;
        platform::ui::DBEdit* campo;
        const char* coluna;
        std::string sql;
        int resultado;
        void (TPatrimonio::*saida)();
        void (TPatrimonio::*tecla)(int&);
        void (TPatrimonio::*clique)();
    };
    void CriaCabecalho();
    void CriaSeriePlaca();
    void CriaDepreciacao();
    void CriaLocalizacao();
    void CriaCiap();
    void CriaBuscas();
    void Pesquisa(const Busca& B);
    void PesquisaDoBotao(const platform::ui::SpeedButton* Botao);
    std::vector<std::pair<std::string, platform::text::Variant>> ParametrosBusca(const Busca& B);
    void LayoutModo();
    void Depreciacao();
    void MostraCiap(bool Mostra);
    void AbreParcelas();
    void TravaDepreciacao(bool Trava);
    void CopiaBem(platform::db::Dataset& Item);
    bool CodigoUsado(const std::string& Codigo, bool NaEmpresa);
    platform::text::Variant ProximoCodigoBem();
    bool Editando() const;
    platform::db::Field& Campo(const char* Nome) const;
    platform::text::Variant Nota(const char* Nome) const;
    void Apresenta(platform::ui::Control* Controle, bool Mostra);
    void DefineObjetoCustoLocalizacao(const platform::text::Variant& Codigo);
    // The locations' quantities, the row being posted counted with its new value.
    double SomaLocalizacao();
    bool LocalizacaoExcede(double Soma) const;
    // A sum of quantities above the item's is refused: the message, the focus on the grid, false.
    bool ValidaSomaLocalizacao(double Soma);

    TF_Nota_Entrada_Detalhe_Item_Novo& janela_;
    TF_Nota_Entrada_Detalhe_Novo& cabecalho_;
    std::vector<Busca> buscas_;
    double valorParcela_ = 0;
    bool gravandoNaEntrada_ = false;
};

}
