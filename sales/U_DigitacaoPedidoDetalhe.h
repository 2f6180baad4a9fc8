#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <map>
#include <string>

namespace U_DigitacaoPedidoDetalhe {

// Round(valor × 10^casas) / 10^casas, ties to even; Trunc(valor × 10^casas) × (1 / 10^casas).
double ArredondaCasas(int casas, double valor);
double TruncaCasas(int casas, double valor);
// The colour the situation text is painted in; kSemCor for a text of no situation.
inline constexpr platform::ui::TColor kSemCor = -1;
platform::ui::TColor CorSituacao(const std::string& Situacao);
// The text colour of an item row: red for a cancelled item, green for one cut whole, else black.
platform::ui::TColor CorItem(const std::string& Rotulo, double Quantidade, double QuantidadeCorte);
// The least-value refusal of an agent's charge species.
std::string MensagemPedidoMinimo(double PedidoMinimo, const std::string& Especie);
// The limit per order: the client's when above 0, its network's when the client's is 0, none (0) otherwise.
double LimitePedido(double LimiteCliente, double LimiteRede);
// Whether the order's total plus a value passes what the day's other orders leave of the limit.
bool UltrapassaLimiteDia(double Limite, double TotalDia, double TotalPedido, double ValorPendente);
// Whether items are held to their price table: the configuration's UTILIZA_TABELA_PRECO is 1
// (false when it is empty or cannot be read).
bool ValidaTabelaPreco();
// The text shown for a SEFAZ situation of the order ("H", "B", "F", anything else).
std::string TextoSituacaoSintegra(const std::string& Situacao);
// Whether a platform order has been grouped: it has distribution rows and exactly one row of them
// without an invoice or with one not cancelled.
bool PedidoAgrupado(const platform::text::Variant& Pedido);

}

// "Detalhe Pedido": one sales order typed, reviewed and saved over the current row of the
// order list's MainTable, with its items on the "&Produtos" page.
class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_DigitacaoPedidoDetalhe(platform::ui::Component* AOwner, std::string AName = "F_DigitacaoPedidoDetalhe");

    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido");
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& UpdQ_Item_Pedido = Own<platform::db::UpdateSQL>("UpdQ_Item_Pedido");
    platform::db::DataSource& DSQ_Item_Pedido = Own<platform::db::DataSource>("DSQ_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_UpdateItemPedido = Own<platform::db::Query>("Q_UpdateItemPedido", "Data_Base");
    platform::db::Query& Q_Peso = Own<platform::db::Query>("Q_Peso", "Data_Base");
    platform::db::DataSource& DS_Peso = Own<platform::db::DataSource>("DS_Peso", &Q_Peso);
    platform::db::Query& Q_Cliente = Own<platform::db::Query>("Q_Cliente", "Data_Base");
    platform::db::Query& Q_Credito_Cliente = Own<platform::db::Query>("Q_Credito_Cliente", "Data_Base");
    platform::db::Query& Q_CreditoCliente = Own<platform::db::Query>("Q_CreditoCliente", "Data_Base");
    platform::db::Query& Q_CreditoClienteRPL = Own<platform::db::Query>("Q_CreditoClienteRPL", "Data_Base");
    platform::db::StoredProc& prcAtualizaHistCreditoCliente =
        Own<platform::db::StoredProc>("prcAtualizaHistCreditoCliente", "Data_Base");
    platform::db::Query& Q_EspecieCobranca = Own<platform::db::Query>("Q_EspecieCobranca", "Data_Base");
    platform::db::Query& Q_Categoria = Own<platform::db::Query>("Q_Categoria", "Data_Base");
    platform::db::Query& Q_Entidade = Own<platform::db::Query>("Q_Entidade", "Data_Base");
    platform::db::Query& Q_VerificaTabelaPrecoCliente =
        Own<platform::db::Query>("Q_VerificaTabelaPrecoCliente", "Data_Base");
    platform::db::Query& Q_Pedidos_Dia = Own<platform::db::Query>("Q_Pedidos_Dia", "Data_Base");
    platform::db::Query& Q_ValidaBotaoSolicitaCredito =
        Own<platform::db::Query>("Q_ValidaBotaoSolicitaCredito", "Data_Base");
    platform::db::DataSource& DsQ_Credito_Cliente =
        Own<platform::db::DataSource>("DsQ_Credito_Cliente", &Q_Credito_Cliente);
    platform::db::Query& Q_LogoAnaliseCredito = Own<platform::db::Query>("Q_LogoAnaliseCredito", "Data_Base");
    platform::db::DataSource& DsLogoAnaliseCredito =
        Own<platform::db::DataSource>("DsLogoAnaliseCredito", &Q_LogoAnaliseCredito);
    platform::db::Query& Q_PPL_TABELA_PRECO = Own<platform::db::Query>("Q_PPL_TABELA_PRECO", "Data_Base");
    // The item checks' lookups (U_DigitacaoPedidoDetalhe_ChecagemItem.cpp).
    platform::db::Query& Q_VerificaExpedicao = Own<platform::db::Query>("Q_VerificaExpedicao", "Data_Base");
    platform::db::Query& Q_CALCULA_FATOR = Own<platform::db::Query>("Q_CALCULA_FATOR", "Data_Base");
    platform::db::Query& Q_TipoComissao = Own<platform::db::Query>("Q_TipoComissao", "Data_Base");
    platform::db::Query& Q_Valor = Own<platform::db::Query>("Q_Valor", "Data_Base");
    platform::db::Query& Q_ExcluirPedido = Own<platform::db::Query>("Q_ExcluirPedido", "Data_Base");
    platform::db::Query& Q_BuscaSituacao = Own<platform::db::Query>("Q_BuscaSituacao", "Data_Base");
    // The release already made for the current item (U_DigitacaoPedidoDetalhe_LiberacaoPreco.cpp).
    platform::db::Query& Q_LiberacaoPreco = Own<platform::db::Query>("Q_LiberacaoPreco", "Data_Base");
    platform::db::Query& Q_CondicaoDesconto = Own<platform::db::Query>("Q_CondicaoDesconto", "Data_Base");
    platform::db::Query& Q_ItemComissao = Own<platform::db::Query>("Q_ItemComissao", "Data_Base");
    platform::db::DataSource& DS_ItemComissao = Own<platform::db::DataSource>("DS_ItemComissao", &Q_ItemComissao);

    // Toolbar, header and pages.
    platform::ui::SpeedButton* B_FecharPedido;
    platform::ui::Panel* Panel_Abaixo_DbEdits;
    platform::ui::DBEdit* DBEditPedido;
    platform::ui::Label* txtSituacaoPedido;
    platform::ui::DBText* txtEmpresa;
    platform::ui::DBEdit* DBEditEmissao;
    platform::ui::Panel* pnlNotaDevolucao;
    platform::ui::DBEdit* DBNotaDevolucao;
    platform::ui::SpeedButton* b_nota_dev;
    platform::ui::DBText* DBTextNotaDevolucao;
    platform::ui::Panel* pnlDataEntrega;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::DBEdit* DBEditDataEntrega;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::SpeedButton* B_TabelaPreco;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::Panel* Panel_AgenteCliente;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_representante;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::SpeedButton* B_Cliente;
    platform::ui::Panel* Panel_EquipeVenda;
    platform::ui::DBEdit* dbEquipeVenda;
    platform::ui::SpeedButton* b_EquipeVenda;
    platform::ui::DBText* txtEquipeVenda;
    platform::ui::SpeedButton* B_Categoria;
    platform::ui::Panel* Panel_Secao;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::SpeedButton* b_secao;
    // The parties (U_DigitacaoPedidoDetalhe_Partes.cpp): the client with its region, postal data
    // and default category, the agent, the sales team, the section and the category.
    void DBEdit4Enter();
    void DBEdit4Exit();
    void buscaDadosCliente();
    void DBEdit1Exit();
    void dbEquipeVendaExit();
    // The agent's only sales team of the connected user, else empty.
    std::string buscaEquipeVendaPadrao(double Representante);
    void PreencheRepresentante(const platform::text::Variant& Entidade, const platform::text::Variant& Codigo);
    void DBEdit3Exit();
    void DBEdit9Exit();
    void B_ClienteClick();
    void b_representanteClick();
    void b_EquipeVendaClick();
    void B_CategoriaClick();
    void b_secaoClick();
    void Q_ClienteAfterOpen();
    void Q_CategoriaAfterOpen();
    // The price table, payment condition and charge species (U_DigitacaoPedidoDetalhe_Tabela.cpp
    // and U_DigitacaoPedidoDetalhe_Termos.cpp).
    platform::ui::SpeedButton* B_CondicaoPagamento;
    platform::ui::SpeedButton* B_EspeciePagamento;
    // The statement of the tables the order may take: "L" for the search, else with keys and flags.
    void alimentaSqlTabelaPreco(const std::string& pTipo, std::string& Texto);
    void B_TabelaPrecoClick();
    void DBEdit5Exit();
    void B_CondicaoPagamentoClick();
    void DBEdit6Exit();
    void B_EspeciePagamentoClick();
    // The client's permitted species (the default first), else the one of its latest billed order
    // of the category, else the company's.
    double buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente, double codigoCategoria,
                                      double sequencialCondicaoPagamento);
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* Tab_Produto;
    platform::ui::TabSheet* TabSheet1;
    platform::ui::TabSheet* Tab_LocalEntrega;
    platform::ui::TabSheet* TabFretes;
    platform::ui::TabSheet* Tab_Exp;
    platform::ui::TabSheet* tabRemessaContaOrdem;
    platform::ui::TabSheet* tabComissao;
    platform::ui::DBEdit* DBEdit14;
    platform::ui::SpeedButton* b_porto;
    platform::ui::DBEdit* DBEdit15;
    platform::ui::SpeedButton* SpeedButton4;
    platform::ui::Panel* tabRemessaContaOrdemPanelSituacaoSEFAZ;
    platform::ui::DBMemo* DBMemoObservacaoNotaRemessa;
    platform::ui::CxGrid* cxGridComissao;
    platform::ui::CxGridDBTableView* cxGridComissaoDBTV;
    // The store-network distribution (U_DigitacaoPedidoDetalhe_RedeLojas.cpp).
    platform::ui::TabSheet* tabDistribuicaoRede;
    platform::ui::SpeedButton* btnDestinos;
    platform::ui::CxGrid* cxGridDistribuicaoRede;
    platform::ui::CxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV;
    platform::db::Query& Q_ItemDistribuicaoRede = Own<platform::db::Query>("Q_ItemDistribuicaoRede", "Data_Base");
    platform::db::UpdateSQL& UPD_ItemDistribuicaoRede = Own<platform::db::UpdateSQL>("UPD_ItemDistribuicaoRede");
    platform::db::DataSource& DS_ItemDistribuicaoRede =
        Own<platform::db::DataSource>("DS_ItemDistribuicaoRede", &Q_ItemDistribuicaoRede);
    // The store of each slot in use on the order's rows.
    platform::db::Query& Q_LocalizaColuna = Own<platform::db::Query>("Q_LocalizaColuna", "Data_Base");
    void CriaDistribuicaoRede();
    void AbreDistribuicaoRede();
    // The tab and the distribution query as the check box says.
    void MostraDistribuicaoRede();
    void btnDestinosClick();
    void montaGridDistribuicaoRede();
    void preparaDistribuicaoRede();
    double calculaTotalDistribuido(const platform::text::Variant& novoValor, int coluna);
    void Q_ItemDistribuicaoRedeBeforePost();
    void Q_ItemDistribuicaoRedeAfterPost();
    void Q_ItemDistribuicaoRedeAfterOpen();
    void cxGridDistribuicaoRedeExit();
    platform::ui::GroupBox* gbQtdeNegociadaMixProduto;
    platform::ui::DBEdit* edtQuantidadePrevista;
    platform::ui::DBText* txtRestante;
    platform::ui::Button* btnCalcular;
    platform::ui::CxGrid* cxGridItens;
    platform::ui::CxGridDBTableView* cxGridItensDBTV;
    platform::ui::Panel* pnlMensagemGrid;
    platform::ui::Panel* Panel2;
    platform::ui::Button* B_Adiciona;
    platform::ui::Button* B_Altera;
    platform::ui::Button* B_Exclui;
    platform::ui::Button* btnListaCortesProdutos;
    platform::ui::Button* btnCortarProdutoPedido;
    platform::ui::Button* btnLiberarPrecoVenda;
    // The item grid's pop-up menu: the item buttons, the cuts and the re-billing entries.
    platform::ui::PopupMenu* PopupMenu5;
    platform::ui::DBText* txtPesoBruto;
    platform::ui::Label* lblDescontoPromocional;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::Label* lblDescontoEspecial;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::Label* lblDescontoFinanceiro;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::Label* lblPctDescontoPromocional;
    platform::ui::Label* lblPctDescontoEspecial;
    platform::ui::Label* lblPctDescontoFinanceiro;
    platform::ui::Label* Label34;
    platform::ui::DBEdit* DBEdit12;
    platform::ui::Panel* pnlNumeroReservado;
    // The order's loading order, shown when the list does not make manifests of orders.
    platform::ui::Panel* pnlOrdem;
    // The delivery place on the "&Entrega" page (U_DigitacaoPedidoDetalhe_LocalEntrega.cpp): the
    // client's places (parameter LOCAL_ENTREGA 0 leaves their columns empty) in the combo, the
    // main address or another place by the two boxes.
    platform::db::Query& Q_LocalEntrega = Own<platform::db::Query>("Q_LocalEntrega", "Data_Base");
    platform::db::DataSource& DS_LocalEntrega = Own<platform::db::DataSource>("DS_LocalEntrega", &Q_LocalEntrega);
    platform::ui::DBEdit* DBEdit16;
    platform::ui::PageControl* PageControlEntrega;
    platform::ui::TabSheet* TabLocal;
    platform::ui::DBLookupComboBox* DBLookupComboBox2;
    platform::ui::SpeedButton* B_Local_Entrega;
    platform::ui::Label *lb_bairro_local_entrega, *lb_cidade_local_entrega, *lb_cep_local_entrega, *lb_uf_local_entrega;
    platform::ui::CheckBox* check_enderecoprincipal;
    platform::ui::CheckBox* check_outro;
    void check_enderecoprincipalClick();
    void check_outroClick();
    void DBLookupComboBox2CloseUp();
    void DBLookupComboBox2Exit();
    void B_Local_EntregaClick();
    // The client's places reopened and the box of the order's place ticked (the order's opening
    // and the client's exit).
    void AbreLocalEntrega();
    // The place the header takes when saved: the key of the combo's row, Null without one.
    platform::text::Variant LocalEntregaEscolhido();
    platform::ui::DBEdit* DBEditNumeroReservado;
    platform::ui::DBEdit* DBEditSerieReservado;
    // The "&Fretes" page (U_DigitacaoPedidoDetalhe_Frete.cpp).
    platform::db::Query& Q_ModalidadePadrao = Own<platform::db::Query>("Q_ModalidadePadrao", "Data_Base");
    platform::db::DataSource& DS_ModalidadePadrao =
        Own<platform::db::DataSource>("DS_ModalidadePadrao", &Q_ModalidadePadrao);
    platform::ui::DBEdit* edtValorFrete;
    platform::ui::DBLookupComboBox* dblkModalidadeFrete;
    platform::ui::DBCheckBox* chkCobrarFrete;
    // The order's currency index, the index of its price table, for a company of country 5860.
    void ValidaIndiceDolar();
    // The freight default of a new order: the client's modality or the company's, and its charge.
    void buscaModalidadeFretePadrao();
    // Only the sender's own freight (modalities 0 and 3) may be charged to the client.
    void dblkModalidadeFreteCloseUp();
    // The freight value is typed only while the freight is charged to the client.
    void cxDBCheckBox1PropertiesChange();
    platform::ui::GroupBox* gbSituacaoCliente;
    // The client's credit figures: the client column (…C) and the network column (…R).
    platform::ui::Panel* pnlSituacao;
    platform::ui::Label* Label20;
    platform::ui::DBText *dbLimitePedidoC, *dbLimitePedidoR, *dbLimiteCreditoC, *dbLimiteCreditoR,
        *dbTolLimiteCreditoC, *dbTolLimiteCreditoR, *dbDebitoC, *dbDebitoR, *dbPedPendenteC, *dbPedPendenteR,
        *dbSaldoC, *dbSaldoR;
    platform::ui::DBText* dbSituacaoCliente;
    platform::ui::Panel* Panel5;
    platform::ui::DBMemo* dbObsAtualizacaoLimiteCredito;
    platform::ui::Panel* pnlLogoAnaliseCredito;
    platform::ui::Image* imgFoto;
    platform::ui::Panel* pnlVencimentos;
    platform::ui::DBText* dbVencimentos;
    platform::ui::DBText* dbMinimoParcela;
    platform::ui::Button* B_SolicitaCredito;
    platform::ui::Button* btnAtualizaLimiteCredito;
    platform::ui::CheckBox* ckbDistribuicaoRede;
    platform::ui::GroupBox* gbConsultaSefaz;
    platform::ui::Label* txtSituacaoConsultaSefaz;
    platform::ui::Button* btnHabilitaPedido;
    platform::ui::Panel* pnObervacao;
    platform::ui::DBMemo* DBMemoObservacaoPedido;
    platform::ui::DBMemo* DBMemoObservacao;
    platform::ui::DBMemo* DBMemoObservacaoCorpo;
    platform::ui::DBMemo* DBMemoObservacaoNota;

    bool FEdicaoDoRomaneio = false;
    bool sair = false;
    bool GravandoPedido = false;
    bool FechandoPedido = false;
    bool permiteFechar = true;
    bool exibeMensagem = true;
    bool Agente_OK = false, Cliente_OK = false, Categoria_OK = false, TabelaPreco_OK = false,
         CondicaoPagamento_OK = false, EspeciePagamento_OK = false, Secao_OK = false, NotaDevolucao_Ok = true,
         QuantidadePrevista_OK = true, DataEntrega_OK = true;
    std::string vFiltro_digitacao_pedido;
    int vFiltroCategoriaVenda = 0;
    std::string vCota_Estoque_Segmentar;
    platform::text::Variant vUtilizaReplicacaoDados;
    platform::text::Variant vUtilizaLimiteCreditoRpl;
    int limite_itens_pedido = 0;
    double v_codigo_pais_empresa = 0;
    double v_total_itens_nota = 0;
    bool vRepresentanteDigitando = false;
    double vCodigoRepresentanteConectado = 0;
    std::string vTipoRepresentante;
    std::string vUf_Cliente;
    double vcodClienteAntigo = 0;
    double vcodClienteNovo = 0;
    int especie_pagamento_cliente = 0;
    int especie_pagamento_cliente_padrao = 0;
    int qtd_item_expedido = 0;
    double promocional_ate = 0, especial_ate = 0, financeiro_ate = 0;
    bool vExecutouAtualizacaoLimiteCredCliente = false;
    std::string vUpdateItemPedido;
    int vExigeInfPedidoCompraXML = 0;
    int vExigeInfQtdeAuxiliar = 0;
    bool v_gerado_automatico_ordem_transferencia = false;
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    bool vValidarCotaEstoqueComercial = false;
    int realiza_consulta = 0;
    bool modifica_item = false;
    bool inseriu = false;
    double old_sequencial_produto = 0;
    double sequencial_linha = 0;
    // The order was begun in this showing (a new order, or one started with "&Novo").
    bool pedidoCriado = false;

    // Closing and reopening (U_DigitacaoPedidoDetalhe_Fechamento.cpp).
    void B_FecharPedidoClick(platform::ui::Component* Sender);
    void FechaPedido();
    void ReabrePedido();
    // An open order already in a load manifest is closed by the button, unasked.
    void ValidaFecharAutomatico();
    // The credit and order limits (U_DigitacaoPedidoDetalhe_Credito.cpp): whether a value added to
    // the order takes it over the client's credit, its limit per order or per day.
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem);
    bool UltrapassouLimitePedido(double valorPendente);
    bool UltrapassouLimiteDia(double valorPendente);
    // "Solicitar &Crédito": a credit-limit request of the order's client, shown by the credit
    // control's permission of the user.
    void B_SolicitaCreditoClick();
    void Q_Credito_ClienteAfterOpen();
    void ValidaBotaoSolicitaCredito();
    // The client column, or the network column of a store network's client, of the credit figures.
    void ConfiguraPainelCredito();
    void ckbDistribuicaoRedeClick();
    // "Atualizar Situação do Cliente": the credit figures reopened, the replicated history
    // refreshed again when the clerk confirms it.
    void btnAtualizaLimiteCreditoClick();
    // The item checks on posting (U_DigitacaoPedidoDetalhe_ChecagemItem.cpp): the number of the
    // order's items and the maximum-price check (prices rounded to 4 places by the caller).
    double QuantidadeItensPedido(const platform::text::Variant& Pedido);
    void ValidaPrecoMaximo(double Unitario, double Tabela, double Liberado, double Maximo);
    bool necessitaAprovacao = false;
    // The commercial terms (U_DigitacaoPedidoDetalhe_Termos.cpp): the condition edit enabled while
    // the order has no item; the species' exit, a species permitted for the order's condition and
    // of the client (or, for a client without species, of the agent).
    void HabilitaCondicaoPagamento();
    void DBEdit11Exit();
    // The card payment link (U_DigitacaoPedidoDetalhe_Cartao.cpp); a failure raises with the
    // checkout's prefix.
    void GeraSuperLinkCartao();
    void ExcluiSuperLinkCartao();
    // The card-payment panel: the card situation and the history of the payment's transactions.
    platform::ui::Panel* pnlSituacaoPagamento;
    platform::ui::SpeedButton* btnSituacaoPagamento;
    void CriaPainelSituacaoPagamento();
    void MostraPainelSituacaoPagamento();
    void btnSituacaoPagamentoClick(platform::ui::Component* Sender);
    // Whether the client's SEFAZ situation is consulted for orders of the category.
    static bool ativaConsultaSEFAZ(double categoriaPedido);
    // "&Habilitar Pedido": a supervisor's login and a reason turn "N" into "F".
    void btnHabilitaPedidoClick();
    void RegistraOcorrenciaCliente(const std::string& Historico, const platform::text::Variant& Cliente);
    // A client that requires its purchase-order number: an order with items cannot be saved or
    // closed with the number empty or "S/N".
    void ValidaPedidoCliente();
    // Product cuts (U_DigitacaoPedidoDetalhe_Cortes.cpp): whether the item may be cut, the cut
    // dialog and the list of cuts; the items and credit figures are reloaded after either.
    bool validaItemCorte(const platform::text::Variant& Item);
    void btnCortarProdutoPedidoClick();
    void btnListaCortesProdutosClick();
    // The sale-price release of the current item (U_DigitacaoPedidoDetalhe_LiberacaoPreco.cpp).
    void CriaLiberacaoPreco();
    void btnLiberarPrecoVendaClick();
    // Re-billing of a return-occurrence report (U_DigitacaoPedidoDetalhe_Refaturamento.cpp): the
    // report's products added to the order, an item replaced by its composition, and the
    // re-delivery history of a re-delivered order.
    platform::ui::GroupBox* gbAdicionaItensBO;
    platform::ui::Button* B_AdicionaItens;
    platform::ui::Button* b_Composicao;
    platform::ui::MenuItem* IncluirProdutoBoletim1;
    platform::ui::MenuItem* IncluirProdutoComposicao1;
    platform::ui::TabSheet* tabHistoricoReentrega;
    platform::ui::DBGrid* grdHistoricoReentrega;
    platform::db::Query& Q_boletim_ocorrencia_dev_item =
        Own<platform::db::Query>("Q_boletim_ocorrencia_dev_item", "Data_Base");
    platform::db::Query& Q_IncluirItemRefaturamento = Own<platform::db::Query>("Q_IncluirItemRefaturamento", "Data_Base");
    platform::db::UpdateSQL& UpdQ_Item_Refaturado = Own<platform::db::UpdateSQL>("UpdQ_Item_Refaturado");
    // TALVO_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO: what is left to bill again.
    platform::db::StoredProc& spQuantidadeRefaturar = Own<platform::db::StoredProc>("spQuantidadeRefaturar", "Data_Base");
    platform::db::Query& Q_Composicao = Own<platform::db::Query>("Q_Composicao", "Data_Base");
    platform::db::Query& Q_HistoricoReentrega = Own<platform::db::Query>("Q_HistoricoReentrega", "Data_Base");
    platform::db::DataSource& DS_HistoricoReentrega =
        Own<platform::db::DataSource>("DS_HistoricoReentrega", &Q_HistoricoReentrega);
    void CriaRefaturamento();
    // The group and its menu entries in re-billing mode.
    void MostraItensRefaturamento();
    // The history page of a re-delivered order.
    void MostraHistoricoReentrega();
    void B_AdicionaItensClick();
    // The report's products not yet in the order, each with what is left to bill again of it.
    void IncluiProdutosBoletim(double Boletim);
    void IncluiProdutoBoletim(const platform::text::Variant& Pedido);
    void b_ComposicaoClick();
    void Q_IncluirItemRefaturamentoBeforePost();
    void Q_IncluirItemRefaturamentoAfterPost();
    void Q_HistoricoReentregaBeforeOpen();
    // The warning of the first credit, per-order or per-day limit that a value added to the order
    // passes, the customer read again first; nullptr when it passes none. With AtualizaItem the
    // current item takes the credit available.
    const char* LimiteCreditoUltrapassado(double Valor, bool AtualizaItem);
    // The export and remittance pages by the order's category (U_DigitacaoPedidoDetalhe_Abas.cpp).
    void HabilitaAbasCategoria();
    void b_portoClick();
    void DBEdit14Exit();
    void SpeedButton4Click();
    void DBEdit15Exit();
    void b_nota_devClick();
    void DBNotaDevolucaoExit();
    void DBEdit12Exit();
    // On a new order whose header is complete, item entry starts.
    void IniciaItensSeCompleto();
    // Whether the remittance client has a SEFAZ block ('NEGATIVADO - INATIVO NA SEFAZ').
    static bool ClienteRemessaNegativado(const platform::text::Variant& Cliente);

    // F3 in a header edit clicks its search button (when enabled, but for the remittance client);
    // Esc in the client edit moves to the agent.
    void DBEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit3KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit4KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit9KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void dbEquipeVendaKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit5KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit6KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit11KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit14KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit15KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBNotaDevolucaoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);

    bool alterarPedido();
    void AtualizaSituacaoCliente();
    // The client's row of the order's company.
    void AbreCliente();
    void ValidaPedidoMinimo();
    void HabilitaEdicaoPedido();
    void AtualizaBotaoFechar();
    void atualizaSituacao();
    void atualizaCorSituacaoPedido();
    bool PermiteAlterarPedidoCliente();
    bool PedidoTemDistribuicaoGerada();
    bool PedidoGeradoDistribuicao();
    void LiberaObservacoesDistribuicao();
    void HabilitaDataEntrega();
    void AjustaPainelSituacaoCliente();
    void AjustaPaineisCabecalho();
    void VerificaNumeracaoReservada();
    void AbrePPLTabelaPreco(double Tabela, double Produto, double Empresa, double Cliente, double Condicao,
                            platform::text::DateTime Data, double Linha, double Regiao, double Agente, double Especie,
                            double Secao, double Peso, double QuantidadePrevista, double Item, double Campanha);
    void AtualizaPrecoMinimoGrid();
    void Visualiza_Descontos();
    void AbreItens();

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormActivate(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender) override;
    void B_AdicionaClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender);
    void B_ExcluiClick(platform::ui::Component* Sender);
    void btnCalcularClick(platform::ui::Component* Sender);

private:
    void CriaCabecalho();
    void CriaPartes();
    void CriaTermos();
    void AplicaTabela(platform::db::Dataset& Tabela);
    void TabelaBloqueada(const platform::text::Variant& NumeroTabela);
    void DescricaoTabela(const platform::text::Variant& NumeroTabela);
    void CopiaTabela(platform::db::Dataset& Tabela);
    void AbreTabelasPadrao(platform::db::Query& Tabelas, const std::string& Ligacao, const std::string& Chave,
                           const platform::text::Variant& Valor);
    void TabelaPrecoPadrao();
    void CondicaoPagamentoPadrao();
    void TravaEspecie();
    void EspecieEscolhida(double Especie);
    void EspecieUnicaDigitada();
    void CopiaEspecie(platform::db::Dataset& Especie);
    void AbreEspecies(platform::db::Query& Especies, bool DoCliente);
    void EspeciePadraoCliente();
    void EspeciePeloSistema();
    void AbreClienteEntidade(const platform::text::Variant& Entidade);
    void RegiaoCliente();
    void ChecaClienteRepresentante();
    void CategoriaPadraoCliente();
    void ChecaCepCliente();
    void CascataCabecalho();
    void PadroesCliente();
    void ChecaRepresentanteUsuario();
    platform::text::Variant Pesquisa(platform::ui::Control* Edit, const std::string& SQL, int Resultado, int Campo,
                                     int Operador);
    void CriaPaginas();
    void CriaAbasCategoria();
    void CriaLocalEntrega();
    void ReabreLocalEntrega(const platform::text::Variant& Local, int ComLocal);
    void MostraLabelsLocalEntrega(bool Mostra);
    void CriaComissao();
    void CriaItens();
    void CriaSQL();
    void CriaSQLItens();
    void CriaSQLChecagemItem();
    bool FormCloseQuery();
    void PerguntaFecharPedido();
    void GravaObservacoesAoConfirmar();
    void PageControl1Change();
    void DataEntregaExit();
    void DataEntregaEnter();
    void edtQuantidadePrevistaExit();
    // Opening steps grouped as the opening sequence runs them.
    void AbrePedido();
    void HabilitaBotoesItens();
    // The body-note and billing memo groups as the company's parameters show them, sharing the width.
    void MostraGruposObservacao();
    // "Cobrar Frete do Cliente" and the freight value, for a user who sees the order's freight.
    void MostraFretePedido();
    // The SEFAZ group, when the order's category consults the client's situation.
    void MostraConsultaSefaz();
    void RepresentanteUsuario();
    void VerificaOrdemTransferencia();
    void AvisaPedidoOrdemTransferencia();
    int EspeciesPermitidasCliente(bool Distintas);
    void ClienteTemItens();
    // The item buttons' common frame: its handler detached while it runs, the item form freed after.
    void OperacaoItem(platform::ui::Button* Botao, const std::function<void()>& Operacao);
    void GravaCabecalhoAntesItem(bool Altera);
    // Item query events.
    void Q_Item_PedidoBeforeOpen();
    void Q_Item_PedidoAfterOpen();
    void Q_Item_PedidoBeforeInsert();
    void Q_Item_PedidoAfterInsert();
    // What the checks on posting carry from step to step.
    struct ChecagemItem {
        platform::text::Variant tabela;
        double unidades = 0, peso = 0, precoFifo = 0, valor = 0;
    };
    void Q_Item_PedidoBeforePost();
    [[noreturn]] void RecusaItem(const std::string& Mensagem, platform::ui::MsgDlgType Tipo = platform::ui::MsgDlgType::Warning,
                                 platform::ui::Control* Foco = nullptr);
    void ChecaTabelaItem(ChecagemItem& C);
    void ChecaQuantidadeProdutoItem(ChecagemItem& C);
    void AbrePrecoItem(const ChecagemItem& C);
    void ChecaPrecoFifoItem(ChecagemItem& C);
    [[noreturn]] void AbandonaItem(platform::ui::Control* Foco = nullptr);
    void PisoPrecoItem(double Piso, double Comparado, double Mostrado);
    void ChecaPisosPrecoItem();
    void ChecaPisosTabelaItem();
    void PrecoTabelaComissaoItem(const ChecagemItem& C);
    void ChecaLimitesCreditoItem(ChecagemItem& C);
    void ChecaExpedicaoItem(const ChecagemItem& C);
    void ChecaFaturamentoItem();
    void ChecaAgrupamentoItem();
    void RecalculaRefaturamentoItem();
    void ChecaDadosClienteItem();
    void CompletaItem(const ChecagemItem& C);
    // The value the last checked item adds to the header's total, added once the item is posted.
    double vValorItemPendente = 0;
    void Q_Item_PedidoAfterPost();
    void Q_Item_PedidoBeforeDelete();
    void Q_Item_PedidoAfterDelete();
    void Q_Item_PedidoAfterScroll();
    void Q_ItemComissaoAfterOpen();
    void DistribuicaoRedeItem();
    bool ModoMix() const;
    void VerificaReabertura();
    void AbreEspecieCobranca();
    bool EspecieCheckout();
    bool EmEdicaoCabecalho() const;
    void CriaSQLCredito();
    void CriaPaginaFretes();
    void CriaPainelCredito();
    void MostraLogoAnaliseCredito(bool Mostra);
    // The client's credit is decided by the outside analysis service (FORMA_ANALISE_CREDITO 2).
    bool AnaliseCreditoExterna();
    bool PedidoEditavel();
    bool NotaDenegada();
    void EditaColunasDistribuicao(bool Editavel);
    void ParametrosCredito();
    double LeLimitePedido();
    void MarcaBoletimPendenteRefaturamento();
    bool Lista_ProcessoSimplificado() const;
    // The minimum price shown per item (by SEQUENCIAL_ITEM_PEDIDO); never written to the item.
    std::map<double, double> vPrecoMinimoItem;
};

extern platform::ui::ComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;
