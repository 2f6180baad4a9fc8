#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_DigitacaoPedidoDetalheProduto {

// The price the item takes from the pipeline's row (0 or null where a price does not apply):
// released, then agreement, then promotional, then the minimum when above 0, else the table
// price; and the explanation shown beside it.
struct PrecoItem {
    double Preco = 0;
    std::string Descricao;
};
PrecoItem EscolhePreco(double Liberado, double Acordo, double Promocao, double Minimo, double Tabela);
// Units of a kilo item from its quantity and weight per unit: half up, 0 turned into 1.
int MediaQuantidade(double Quantidade, double PesoUnidade);
// The item's total: VU × Q (× the unit weight for a unit item of a product sold by the kilo), less
// the discount percentage, rounded to the cent with ties to even unless kept unrounded.
double ValorTotal(double Unitario, double Quantidade, double Desconto, bool Unidade, bool UnidadeKG, double PesoUnidade,
                  bool SemArredondar);
// Two-decimal rounding, half up on the third decimal.
double Truncar(double Valor);
double Trunca(double Valor);

}

// "Detalhe Itens": one item of a sales order added, changed or deleted over the record form's
// item query.
class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5 {
public:
    explicit TF_DigitacaoPedidoDetalheProduto(platform::ui::Component* AOwner,
                                              std::string AName = "F_DigitacaoPedidoDetalheProduto");

    platform::db::Query& Q_Estoque_venda = Own<platform::db::Query>("Q_Estoque_venda", "Data_Base");
    platform::db::DataSource& DS_Estoque_venda = Own<platform::db::DataSource>("DS_Estoque_venda", &Q_Estoque_venda);
    platform::db::Query& Q_Disponibilidade = Own<platform::db::Query>("Q_Disponibilidade", "Data_Base");
    platform::db::DataSource& DS_Disponibilidade =
        Own<platform::db::DataSource>("DS_Disponibilidade", &Q_Disponibilidade);
    platform::db::Query& Q_Verifica = Own<platform::db::Query>("Q_Verifica", "Data_Base");
    platform::db::Query& Q_Linha = Own<platform::db::Query>("Q_Linha", "Data_Base");
    platform::db::Query& Q_Comissao = Own<platform::db::Query>("Q_Comissao", "Data_Base");
    platform::db::Query& Q_Parametro_Funcionario = Own<platform::db::Query>("Q_Parametro_Funcionario", "Data_Base");
    platform::db::Query& Q_ItemPedidoExportacao = Own<platform::db::Query>("Q_ItemPedidoExportacao", "Data_Base");
    platform::db::Query& Q_TabelaPreco = Own<platform::db::Query>("Q_TabelaPreco", "Data_Base");
    platform::db::DataSource& dsTabelaPreco = Own<platform::db::DataSource>("dsTabelaPreco", &Q_TabelaPreco);
    platform::db::UpdateSQL& Upd_ItemPedidoExportacao = Own<platform::db::UpdateSQL>("Upd_ItemPedidoExportacao");
    platform::db::DataSource& DS_ItemPedidoExportacao =
        Own<platform::db::DataSource>("DS_ItemPedidoExportacao", &Q_ItemPedidoExportacao);
    platform::db::Query& Q_ReservaPallet = Own<platform::db::Query>("Q_ReservaPallet", "Data_Base");
    platform::db::DataSource& DS_ReservaPallet = Own<platform::db::DataSource>("DS_ReservaPallet", &Q_ReservaPallet);
    platform::db::Query& Q_ReservaCaixa = Own<platform::db::Query>("Q_ReservaCaixa", "Data_Base");
    platform::db::DataSource& DS_ReservaCaixa = Own<platform::db::DataSource>("DS_ReservaCaixa", &Q_ReservaCaixa);
    platform::db::Query& Q_Reserva = Own<platform::db::Query>("Q_Reserva", "Data_Base");
    platform::db::Query& Q_CriterioExpedicao = Own<platform::db::Query>("Q_CriterioExpedicao", "Data_Base");
    platform::db::UpdateSQL& Upd_CriterioExpedicao = Own<platform::db::UpdateSQL>("Upd_CriterioExpedicao");
    platform::db::DataSource& DS_CriterioExpedicao =
        Own<platform::db::DataSource>("DS_CriterioExpedicao", &Q_CriterioExpedicao);
    platform::db::Query& Q_Peso = Own<platform::db::Query>("Q_Peso", "Data_Base");
    platform::db::Query& Q_CodigoProdutoClienteAnterior =
        Own<platform::db::Query>("Q_CodigoProdutoClienteAnterior", "Data_Base");

    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheet1;
    platform::ui::TabSheet* tabObs;
    platform::ui::DBMemo* DBMemo1;
    // The "Geral" tab's panels: the product, its unit, shipping mode, quantity and stock, its values.
    platform::ui::Panel* pnlProduto;
    platform::ui::Panel* pnlItemPedidoUnidade;
    platform::ui::Panel* pnlItemPedidoValores;
    platform::ui::Label* lblPercentualDesconto;
    platform::ui::DBEdit* Codigo_Produto;
    platform::ui::SpeedButton* B_Produto;
    platform::ui::DBText* DBText1;
    platform::ui::RadioGroup* dbRgTipoUnidadeMedida;
    platform::ui::RadioGroup* dbRgFormaExpedicao;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBText* DBText5;
    platform::ui::Panel* pnlRefaturamento;
    platform::ui::DBEdit* edtQtdeExpedido;
    platform::ui::GroupBox* gbEstoqueVirtual;
    platform::ui::DBText* txtDisponivelCaixa;
    platform::ui::DBText* txtDisponivelPeso;
    platform::ui::Button* btnAtualizaEstoque;
    platform::ui::GroupBox* gbEstoqueDisponibilidade;
    platform::ui::DBText* txtDisponivelCota;
    platform::ui::DBText* txtDisponivelPesoCota;
    platform::ui::Button* SpeedButton1;
    platform::ui::Panel* pnlItemPedidoQtdeAuxiliar;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::DBText* DBText12;
    platform::ui::Panel* pnlProdutoCliente;
    platform::ui::DBEdit* edtItemPedidoCliente;
    platform::ui::DBEdit* edtCodigoProdutoCliente;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::Label* lblDesconto;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::Label* Label9;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::Label* Label12;
    platform::ui::DBText* DBText3;
    platform::ui::DBText* DBText4;
    platform::ui::Label* lbDescMedia;
    platform::ui::Label* lbMedia;
    platform::ui::Label* lb_descricao_preco;
    platform::ui::TabSheet* TabSheetExport;
    platform::ui::Panel* Panel4;
    platform::ui::DBText* DBTextProdExpo;
    platform::ui::Label* lblQuantExpt;
    platform::ui::Label* lblpesoexpr;
    platform::ui::DBEdit* DBEditdrAWN;
    platform::ui::GroupBox* GroupBoxExp;
    platform::ui::CxGrid* cxGridExportacao;
    platform::ui::CxGridDBTableView* cxGridExportacaoDBTV;
    platform::ui::Panel* Panel5expindireta;
    platform::ui::Button* btnincluiNEEXP;
    platform::ui::Button* btnAlteraItemExp;
    platform::ui::Button* btnexcluiItemExp;
    // The item's own price table (U_DigitacaoPedidoDetalheProduto_TabelaPreco.cpp).
    platform::ui::Panel* pnlTabelaPreco;
    platform::ui::DBLookupComboBox* cmbTabelaPreco;
    // The FIFO campaign and the billing criterion (U_DigitacaoPedidoDetalheProduto_Campanha.cpp).
    platform::ui::Panel* PnlItemPedidoCampanhaFIFO;
    platform::ui::DBEdit* edtI_CamanhaFIFO;
    platform::ui::SpeedButton* B_Campanha;
    platform::ui::DBText* DBText13;
    platform::ui::TabSheet* TabSheet3;
    platform::ui::DBEdit *DBEdit4, *DBEdit6, *DBEdit7, *DBEdit8;
    platform::ui::SpeedButton *b_DescFaturamento, *btnUnidade;
    platform::ui::DBText *DBText6, *DBText7, *DBText8;
    platform::ui::TabSheet* TabSheet2;
    platform::ui::GroupBox* gbReservas;
    platform::ui::Panel* pnlReserva;
    platform::ui::Label *lblTotalDoITemValor, *lblFaltamValor;
    platform::ui::DBGrid *DBGridResrvaPallet, *DBGridReservaCaixas;
    platform::ui::Button *btnReservaPallet, *btnExcluiReservaPallet, *btnReservaCaixa, *btnExcluiReservaCaixa;
    // The shipping criteria on the same page (U_DigitacaoPedidoDetalheProduto_Criterio.cpp).
    platform::ui::Panel *pnlPermiteCarregarProducaoDia, *pnlDesativarValidacaoOrdemVenda, *Panel3;
    platform::ui::DBCheckBox *DBCheckBox1, *DBCheckBox2;
    platform::ui::Label *lblOrdemVenda, *Label28;
    platform::ui::DBEdit *DBEdit9, *dbedtDestinoAbate;
    platform::ui::SpeedButton *b_OrdemVenda, *btnDestinoAbate;
    platform::ui::DBText *DBText9, *DBText15;
    platform::ui::GroupBox* gbFifoFefo;
    platform::ui::RadioButton *RBDataProducao, *RbDataValidade;
    platform::ui::Button *B_Adiciona, *B_Altera, *B_Exclui;
    platform::ui::DBGrid* DBGrid1;

    double sequencial_produto = 0;
    double vSequencialTabelaPreco = 0;
    bool vMultiTabelaAppPedido = false;
    double Codigo_Almoxarifado = 0;
    std::string Old_produto, New_produto;
    double Old_quantidade = 0, New_quantidade = 0;
    bool AlteraPreco = true;
    bool Gravou = false;
    // The shipping-mode group as the show left it; a product's defaults keep its state.
    platform::ui::RadioGroup* ChkFormaExpedicaoOLD = nullptr;
    bool SaindoPreco = false;
    double xPeso = 0;
    int MediaQuantidade = 0;
    double MediaPeso = 0;
    double Quantidade = 0;
    double v_preco_tabela = 0;
    std::string vUnidadeMedida;
    int vVisualizaCriterioFat = 0;
    double OldComissao = 0;
    int situacao_alteracao = 0;
    double quantidade_pedido = 0;
    int peso_anterior = 0;
    int criterio = 0;

    void VerificaExpedicao();
    bool ValidaPermissaoUsuario(double Comissao);
    void FocaEditAposMensagem();
    void Valor_Total();
    // The product edit: its entry, and F3 for the search or Enter on an empty code to leave.
    void Codigo_ProdutoEnter();
    void Codigo_ProdutoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void dbRgTipoUnidadeMedidaClick();
    void dbRgTipoUnidadeMedidaExit();
    // Leaving the price, discount or commission: the total, and the quick entry of the next item.
    void DBEdit3Exit();
    void DBEdit3KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit5Exit();
    void DBEdit5KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit1Exit();
    // The product's commission for the order, taken when the company lets items change it and the
    // user sees it; refused for an agent whose commission type gives none.
    void ComissaoItem(const std::string& CodigoProduto);
    bool ComissaoVisivel();
    void MostraComissao(bool Mostra);
    void Estoque_Vendas(const std::string& CodigoProduto);
    void CalculaMedias();
    double PrecoTabelaItem(const std::string& CodigoProduto);
    double RetornaSequencialProduto(double CodigoProduto);
    double Truncar(double Valor);

    // The export page by the configuration and the order's category.
    void ConfiguraAbaExportacao();
    // The order's category is an indirect export and its export group shows.
    bool ExportacaoIndireta() const;
    // False, after its message, when the indirect-export rows do not add up to the item's kilos.
    bool validaQuantidadeExpIndireta();
    void PageControl1Change();
    void btnincluiNEEXPClick();
    void btnAlteraItemExpClick();
    void btnexcluiItemExpClick();
    void Q_ItemPedidoExportacaoAfterInsert();
    void Q_ItemPedidoExportacaoAfterOpen();
    void Q_ItemPedidoExportacaoBeforePost();
    // The reserved pallets and boxes, "Total do Ítem:" and "Faltam:".
    void AtualizaDadosReserva();
    void btnReservaPalletClick();
    void btnExcluiReservaPalletClick();
    void btnReservaCaixaClick();
    void btnExcluiReservaCaixaClick();
    void ReabreCriterioExpedicao();
    void AtualizaCriterioFIFO();
    void AtualizaColunasCriterio();
    void RBDataProducaoClick();
    void RbDataValidadeClick();
    void DBGrid1DblClick();
    void DBEdit9KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void dbedtDestinoAbateKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBCheckBox2Click();
    void b_OrdemVendaClick();
    void DBEdit9Exit();
    void btnDestinoAbateClick();
    void dbedtDestinoAbateExit();
    void b_adicionaClick();
    void b_alteraClick();
    void B_ExcluiClick();
    void Q_CriterioExpedicaoAfterInsert();
    void Q_CriterioExpedicaoBeforePost();
    void Q_CriterioExpedicaoAfterPost();
    void Q_CriterioExpedicaoAfterDelete();

    void FormShow(platform::ui::Component* Sender) override;
    void FormActivate(platform::ui::Component* Sender) override;
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void Codigo_ProdutoExit();
    void B_ProdutoClick();
    // The chosen table fits the order's condition, is not blocked and is the client's (or, for a
    // client without tables, the agent's); false after the refusal's warning.
    bool validaTabelaPrecoItem();
    void cmbTabelaPrecoCloseUp();
    void cmbTabelaPrecoExit();
    // Whether the item's campaign covers the product, the company and the order's issue date.
    bool CampanhaValidaProduto(const std::string& CodigoProduto);
    void B_CampanhaClick();
    void edtI_CamanhaFIFOKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit4KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit6KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edtI_CamanhaFIFOExit();
    void b_DescFaturamentoClick();
    void DBEdit4Exit();
    void btnUnidadeClick();
    void DBEdit6Exit();
    void DBEdit7Exit();
    void DBEdit8Exit();
    // The billing total: unit price times quantity, unrounded.
    void CalculaValorFaturamento();

private:
    void CriaControles();
    void CriaProdutoCliente();
    void CriaSQL();
    bool Inserindo() const;
    bool Editando() const;
    void AbreDisponibilidade();
    void btnAtualizaEstoqueClick();
    void SpeedButton1Click();
    void Q_Estoque_vendaAfterOpen();
    void Q_DisponibilidadeAfterOpen();
    void HabilitaFormaExpedicao();
    void HabilitaEdicaoItem();
    // The client's item and product code panel and the auxiliary quantity of a manual shipping.
    void MostraPaineisCliente();
    void dbRgFormaExpedicaoClick();
    // The code the client gave this product on its other orders, for an item that has none yet.
    void CodigoProdutoClienteAnterior(const std::string& CodigoProduto);
    void DBEdit2Enter();
    void DBEdit2Exit();
    void AvancaProximoItem();
    void SincronizaUnidades();
    void CriaAbaExportacao();
    double PesoMedioGravado();
    double QuantidadeQuilos(double PesoUnidade);
    void GravaItemAntesExportacao();
    void CriaTabelaPreco();
    void MostraTabelaPreco();
    platform::text::Variant TabelaPrecoLista();
    bool TrocaTabelaPreco();
    void CriaAbaReservas();
    void CriaCriterioExpedicao();
    void CriaSQLCriterio();
    void LigaCriterioExpedicao(platform::db::DataSource& Itens);
    // FormShow's part of the page: the user's switch, the page itself and the item's criteria.
    void MostraCriterioExpedicao(bool PermiteDesativar);
    // The page's controls while the item has not been shipped.
    void HabilitaCriterioExpedicao();
    void MostraDestinoAbate(bool Visivel);
    // The item is saved before a criterion is added or altered, so that its units are counted.
    void GravaItemCriterio();
    void LeQuantidadePedido();
    void CriaCampanha();
    void CriaAbaCriterioFaturamento();
    std::vector<platform::ui::FieldDataLink*> LigacoesCampanhaFaturamento();
    void MostraCriterioFaturamento();
    // The campaign panel of an item that carries a campaign, and the edits its campaign locks.
    void MostraCampanha();
    // The panel shows when a campaign of the order may take the typed product; else the item
    // leaves its campaign.
    void DisponibilidadeCampanha(const std::string& CodigoProduto);
    // The billing product, or the item's product when none is given.
    std::string ProdutoFaturamento();
    // The item is being typed: its exits have work to do.
    bool ItemEmEdicao() const;
    template <class Selecao>
    void AbreSelecaoReserva(platform::ui::ComponentRef<Selecao>& Global);
    void ExcluiReserva(platform::db::Query& Reservas, const std::string& Pergunta, const std::vector<std::string>& Linhas,
                       const char* Chave);
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalheProduto> F_DigitacaoPedidoDetalheProduto;
