#pragma once

#include "billing/U_Faturamento_Regras.h"
#include "core/C_DetailGrid2.h"
#include "core/C_DetailGrid5.h"
#include "core/C_Form.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/print/RDprint.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <functional>
#include <memory>
#include <string>

// "Faturamento de Saída": a company's load manifests of a period with their billing state,
// the billing-date control and the MDF-e list; every billing action starts here.
class TF_Faturamento : public TF_Single_Form {
public:
    explicit TF_Faturamento(platform::ui::Component* AOwner, std::string AName = "F_Faturamento");

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::UpdateSQL& Upd_Romaneio = Own<platform::db::UpdateSQL>("Upd_Romaneio");
    platform::db::DataSource& DS_Romaneio = Own<platform::db::DataSource>("DS_Romaneio", &Q_Romaneio);
    platform::db::Query& Q_ObservacaoFaturamento = Own<platform::db::Query>("Q_ObservacaoFaturamento", "Data_Base");
    platform::db::DataSource& DS_ObservacaoFaturamento =
        Own<platform::db::DataSource>("DS_ObservacaoFaturamento", &Q_ObservacaoFaturamento);
    platform::db::Query& Q_MDFe = Own<platform::db::Query>("Q_MDFe", "Data_Base");
    platform::db::DataSource& DS_MDFe = Own<platform::db::DataSource>("DS_MDFe", &Q_MDFe);
    platform::db::Query& Q_Painel = Own<platform::db::Query>("Q_Painel", "Data_Base");
    platform::db::DataSource& DS_Painel = Own<platform::db::DataSource>("DS_Painel", &Q_Painel);
    platform::db::Query& Q_ControleDataFaturamento = Own<platform::db::Query>("Q_ControleDataFaturamento", "Data_Base");
    platform::db::DataSource& DS_ControleDataFaturamento =
        Own<platform::db::DataSource>("DS_ControleDataFaturamento", &Q_ControleDataFaturamento);
    platform::db::Query& Q_PedidosExpedidos = Own<platform::db::Query>("Q_PedidosExpedidos", "Data_Base");
    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::DataSource& DS_Pedido = Own<platform::db::DataSource>("DS_Pedido", &Q_Pedido);
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& UPD_Item_Pedido = Own<platform::db::UpdateSQL>("UPD_Item_Pedido");
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);

    platform::ui::SpeedButton* B_Localiza;
    platform::ui::SpeedButton* b_frete;
    platform::ui::SpeedButton* b_distribuir;
    platform::ui::SpeedButton* b_ordem_entrega;

    platform::ui::Panel* pnlTopoPrincipalFaturamento;
    platform::ui::Label* lblEmpresa;
    platform::ui::DBLookupComboBox* combo_empresas;
    platform::ui::Panel* pnl_dataFaturamentoOriginal;
    platform::ui::Label* lblDataFaturamento;
    platform::ui::DateEdit* edtDataFaturamento;
    platform::ui::Panel* pnl_DataFaturamento;
    platform::ui::DateEdit* edtDataFaturamentoControle;
    platform::ui::Label* pnl_EtiquetaSituacaoFat;
    platform::ui::Button* btn_abrir;
    platform::ui::Button* btn_Fechar;
    platform::ui::Button* btnAtualizar;
    platform::ui::Label* lblAbertura;
    platform::ui::DBText* DBTXT_Abertura;
    platform::ui::Label* lblFechamento;
    platform::ui::DBText* DBTXT_Fechamento;
    // The NF-e count panels of the billing date, each with its code.
    platform::ui::DBText* DBTXT_Faturadas;
    platform::ui::DBText* DBTXT_Autorizadas;
    platform::ui::DBText* DBTXT_Digitacao;
    platform::ui::DBText* DBTXT_Processamento;
    platform::ui::DBText* DBTXT_Contingencia;
    platform::ui::DBText* DBTXT_Anteriores;
    platform::ui::DBText* DBTXT_Denegadas;
    platform::ui::DBText* DBTXT_Canceladas;

    platform::ui::PageControl* pgcPrincipal;
    platform::ui::TabSheet* tbsExpedicao;
    platform::ui::TabSheet* tbsRomaneio;
    platform::ui::TabSheet* tbsFaturamento;
    platform::ui::TabSheet* tbsMDFe;

    platform::ui::ComboBox* ComboPeriodo;
    platform::ui::Panel* pnData;
    platform::ui::DateEdit* DataInicial;
    platform::ui::DateEdit* DataFinal;
    platform::ui::CheckBox* cbPendentes;
    platform::ui::CheckBox* cbAptosFaturar;
    platform::ui::CheckBox* cbFaturados;
    platform::ui::CheckBox* cbAutorizados;
    platform::ui::Button* b_Pedidos;
    platform::ui::Button* b_fechamento;
    platform::ui::Button* b_faturar;
    platform::ui::Button* b_eDoc;
    platform::ui::Button* b_Agrupar;
    platform::ui::Button* b_MultiCTe;
    platform::ui::Button* b_Monitoramento;
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;
    platform::ui::Button* b_SelecionarTodos;
    platform::ui::Button* b_DesmarcarTodos;
    platform::ui::Button* b_InverterSelecao;
    platform::ui::Label* LblMensagem;
    platform::ui::GroupBox* gbObservacoes;
    platform::ui::DBGrid* grdObservacaoFaturamento;

    platform::ui::ComboBox* comboPeriodoMDfe;
    platform::ui::Panel* pnDataMDFe;
    platform::ui::DateEdit* DataIniMDFe;
    platform::ui::DateEdit* DataFimMDFe;
    platform::ui::CheckBox* cbMDFeAbertos;
    platform::ui::CheckBox* cbMDFeEmitidos;
    platform::ui::CheckBox* cbMDFeDenegados;
    platform::ui::CheckBox* cbMDFeEncerrados;
    platform::ui::CheckBox* cbSemMDFe;
    platform::ui::CheckBox* cbMDFeCancelados;
    platform::ui::CxGrid* grdMDFe;
    platform::ui::CxGridDBTableView* grdMDFeDBTableView1;
    platform::ui::Button* SpeedButton11;  // "Selecionar Todos" of the MDF-e list
    platform::ui::Button* SpeedButton10;  // "Desmarcar Todos" of the MDF-e list
    platform::ui::Button* b_InverterSelecaoMDFe;

    platform::ui::Edit* edtPedidoExpedicao;
    platform::ui::CxGrid* grdItemPedido;
    platform::ui::CxGridDBTableView* grdItemPedidoDBTableView1;

    platform::ui::MenuItem* Faturar1;
    platform::ui::MenuItem* Pedido1;
    platform::ui::MenuItem* eDoc1;
    platform::ui::MenuItem* Fechamento1;
    platform::ui::MenuItem* Frete1;
    platform::ui::MenuItem* ExecutaConsulta1;

    platform::ui::Timer* Timer1;

    double empresa = 0;
    std::string vRamoAtividade;
    std::string forma_faturamento;
    bool ProcessoSimplificadoExpedicaoManual = false;
    int FparametroControleDataFaturamento = 0;
    bool grava_romaneio = false;
    bool frete = false;
    bool GravandoFreteRomaneio = false;
    bool distribuido = false;
    std::string PedidosExpedidosSQL;

    int exibindoNotasPaineis() const { return FexibindoNotasPaineis; }
    void SetexibindoNotasPaineis(int Valor) { FexibindoNotasPaineis = Valor; }

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void FormKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // The assembly tab's left panel takes half the width of its page.
    void FormResize(platform::ui::Component* Sender);
    void b_executaClick(platform::ui::Component* Sender);
    void ComboPeriodoCloseUp(platform::ui::Component* Sender);
    void comboPeriodoMDfeCloseUp(platform::ui::Component* Sender);
    void combo_empresasCloseUp(platform::ui::Component* Sender);
    void pgcPrincipalChange(platform::ui::Component* Sender);
    void Q_EmpresaAfterScroll(platform::db::Dataset& DataSet);
    void Q_RomaneioAfterOpen(platform::db::Dataset& DataSet);
    // The count panels' company and billing date.
    void Q_PainelBeforeOpen(platform::db::Dataset& DataSet);
    void Q_RomaneioAfterPost(platform::db::Dataset& DataSet);
    void Q_RomaneioBeforePost(platform::db::Dataset& DataSet);
    void b_fechamentoClick(platform::ui::Component* Sender);
    void Timer1Timer(platform::ui::Component* Sender);
    void Q_PedidoAfterScroll(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterOpen(platform::db::Dataset& DataSet);
    // Display formats of the weighing queries of the billing checks.
    void Q_PesagemAfterOpen(platform::db::Dataset& DataSet);
    void Q_PesoRomaneiosAfterOpen(platform::db::Dataset& DataSet);
    void Q_PesoTipoFrotaAfterOpen(platform::db::Dataset& DataSet);
    void Q_Item_PedidoBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterPost(platform::db::Dataset& DataSet);
    void btn_abrirClick(platform::ui::Component* Sender);
    void btn_FecharClick(platform::ui::Component* Sender);
    void btnAtualizarClick(platform::ui::Component* Sender);
    void edtDataFaturamentoControleExit(platform::ui::Component* Sender);
    void edtDataFaturamentoControleChange(platform::ui::Component* Sender);

    // Recomputes `empresa`: the chosen company, or the session's for "<Todas>".
    void CalculaEmpresa();
    void AtualizaBotoesRomaneio();
    void AtualizaPainel();
    void AtualizaSituacaoDataFaturamento();
    // The panel detail: the inconsistent-documents dialog of a count panel's code.
    void ExibeNotasPainel(const std::string& Codigo);
    void DBTXT_FaturadasClick(platform::ui::Component* Sender);
    void DBTXT_AutorizadasClick(platform::ui::Component* Sender);
    void DBTXT_DigitacaoClick(platform::ui::Component* Sender);
    void DBTXT_ProcessamentoClick(platform::ui::Component* Sender);
    void DBTXT_ContingenciaClick(platform::ui::Component* Sender);
    void DBTXT_AnterioresClick(platform::ui::Component* Sender);
    void DBTXT_DenegadasClick(platform::ui::Component* Sender);
    void DBTXT_CanceladasClick(platform::ui::Component* Sender);
    // The menu items: each clicks its button.
    void Faturar1Click(platform::ui::Component* Sender);
    void Pedido1Click(platform::ui::Component* Sender);
    void eDoc1Click(platform::ui::Component* Sender);
    void Fechamento1Click(platform::ui::Component* Sender);
    void Frete1Click(platform::ui::Component* Sender);
    // The billing-date rule of the billing run, on the control row read again.
    void ValidaDataFaturamento();

    void MarcaRomaneios(int Valor);
    void InverteSelecaoRomaneios();
    void MarcaMDFe(int Valor);
    void InverteSelecaoMDFe();
    int ContaRomaneiosSelecionados();
    int ContaMDFeSelecionados();
    void ReabreRomaneios(double Romaneio);
    // False, after the message, when the manifest's orders mix freight modalities.
    bool ValidaModalidadeFrete(double Romaneio);
    // A carrier that is not one of the companies; keeps its transport-document flag.
    bool TransportadoraTerceira(double Transportadora);
    double transp_conhecimento_tr = 0;
    // The order's cost object of its category, or an empty string.
    platform::text::Variant ObjetoCustoPedido(double Pedido);
    bool cobrarFreteCliente(double sequencialRomaneio);

    void b_faturarClick(platform::ui::Component* Sender);
    void faturar();
    void faturamentoAntecipado();

    // The company box's key: 0 for "<Todas>".
    double EmpresaEscolhida() const;

    // The actions on the ticked manifests and MDF-e, the grid events and the observation group
    // (U_Faturamento_Acoes).
    platform::ui::Button* btnGerarMDFe;
    platform::ui::Button* b_eDocMDFe;
    platform::ui::SpeedButton* b_imprime_duplicata;
    platform::ui::SpeedButton* b_imprime_boleto;
    // The titles and the print component the bank's dot-matrix slip export is handed.
    platform::db::Query& Q_Impressao_Boleto = Own<platform::db::Query>("Q_Impressao_Boleto", "Data_Base");
    std::unique_ptr<platform::print::TRDprint> RDprint;
    platform::db::MemTable& Q_AgruparRomaneios = Own<platform::db::MemTable>("Q_AgruparRomaneios");
    platform::db::DataSource& DS_AgruparRomaneios = Own<platform::db::DataSource>("DS_AgruparRomaneios", &Q_AgruparRomaneios);
    void CriaAcoes();
    void b_freteClick(platform::ui::Component* Sender);
    void b_PedidosClick(platform::ui::Component* Sender);
    void b_eDocClick(platform::ui::Component* Sender);
    void b_AgruparClick(platform::ui::Component* Sender);
    void b_MonitoramentoClick(platform::ui::Component* Sender);
    void b_MultiCTeClick(platform::ui::Component* Sender);
    void b_distribuirClick(platform::ui::Component* Sender);
    void b_ordem_entregaClick(platform::ui::Component* Sender);
    void btnGerarMDFeClick(platform::ui::Component* Sender);
    void b_eDocMDFeClick(platform::ui::Component* Sender);
    void b_imprime_duplicataClick(platform::ui::Component* Sender);
    void b_imprime_boletoClick(platform::ui::Component* Sender);
    void Q_ObservacaoFaturamentoAfterOpen(platform::db::Dataset& DataSet);
    // The assembly tab " Romaneio " and its release (U_Faturamento_Montagem, U_Faturamento_LiberaRomaneio).
    platform::db::DataSource& DS_PedidosExpedidos = Own<platform::db::DataSource>("DS_PedidosExpedidos", &Q_PedidosExpedidos);
    platform::db::Query& Q_RomaneiosNaoFaturados = Own<platform::db::Query>("Q_RomaneiosNaoFaturados", "Data_Base");
    platform::db::MemTable& Q_RomaneioTMP = Own<platform::db::MemTable>("Q_RomaneioTMP");
    platform::db::DataSource& DS_RomaneioTMP = Own<platform::db::DataSource>("DS_RomaneioTMP", &Q_RomaneioTMP);
    platform::db::MemTable& Q_Pedido_RomaneioTMP = Own<platform::db::MemTable>("Q_Pedido_RomaneioTMP");
    platform::db::DataSource& DS_Pedido_RomaneioTMP =
        Own<platform::db::DataSource>("DS_Pedido_RomaneioTMP", &Q_Pedido_RomaneioTMP);
    platform::db::Query& Q_BuscaRomaneio = Own<platform::db::Query>("Q_BuscaRomaneio", "Data_Base");
    platform::db::Query& Q_BuscaPedidosRomaneio = Own<platform::db::Query>("Q_BuscaPedidosRomaneio", "Data_Base");
    platform::db::Query& Q_ModalidadePadrao = Own<platform::db::Query>("Q_ModalidadePadrao", "Data_Base");
    platform::db::DataSource& DS_ModalidadePadrao = Own<platform::db::DataSource>("DS_ModalidadePadrao", &Q_ModalidadePadrao);
    platform::db::Query& Q_VerificaPermissao = Own<platform::db::Query>("Q_VerificaPermissao", "Data_Base");

    platform::ui::PageControl* pgcRomaneio = nullptr;
    platform::ui::TabSheet* tbsMontagem = nullptr;
    platform::ui::TabSheet* tbsTransporte = nullptr;
    platform::ui::Panel* pnlPedidosExpedidos = nullptr;
    platform::ui::CxGrid* grdPedidosExpedidos = nullptr;
    platform::ui::CxGridDBTableView* viewPedidosExpedidos = nullptr;
    platform::ui::Button* btnSelecionarTodosExpedidos = nullptr;
    platform::ui::Button* btnDesmarcarTodosExpedidos = nullptr;
    platform::ui::Button* btnInverterSelecaoExpedidos = nullptr;
    platform::ui::Label* lblNumeroRomaneio = nullptr;
    platform::ui::Edit* edtRomaneio = nullptr;
    platform::ui::ComboBox* ComboRomaneio = nullptr;
    platform::ui::CxGrid* grdRomaneio = nullptr;
    platform::ui::CxGridDBTableView* viewRomaneio = nullptr;
    platform::ui::Button* btnSelecionarTodosRomaneio = nullptr;
    platform::ui::Button* btnDesmarcarTodosRomaneio = nullptr;
    platform::ui::Button* btnInverterSelecaoRomaneio = nullptr;
    platform::ui::Button* btnAdicionar = nullptr;
    platform::ui::Button* btnRemover = nullptr;
    platform::ui::Button* btnOrdemUp = nullptr;
    platform::ui::Button* btnOrdemDown = nullptr;
    platform::ui::Button* btnCancelaRomaneio = nullptr;
    platform::ui::Button* btnGravaRomaneio = nullptr;
    platform::ui::DBEdit* DBEditData = nullptr;
    platform::ui::DBEdit* DBEditDataSaida = nullptr;
    platform::ui::DBLookupComboBox* DBLookupModalidade = nullptr;
    platform::ui::DBEdit* DBEditLacre = nullptr;
    platform::ui::DBEdit* DBEditHorarioLacre = nullptr;
    platform::ui::DBMemo* DBMemoObservacoes = nullptr;
    platform::ui::DBComboBox* DBComboUF = nullptr;
    platform::ui::DBEdit* DBEditPlaca = nullptr;
    platform::ui::DBEdit* DBEdit2 = nullptr;
    platform::ui::DBEdit* DBEdit7 = nullptr;
    platform::ui::DBEdit* DBEdit8 = nullptr;
    platform::ui::DBEdit* DBEdit9 = nullptr;
    platform::ui::DBEdit* DBE_Entregador2 = nullptr;
    platform::ui::Label* lblTransportadora = nullptr;
    platform::ui::Label* lblVeiculo = nullptr;
    platform::ui::Label* lblMotorista = nullptr;
    platform::ui::Label* lblEntregador = nullptr;
    platform::ui::Label* lblEntregador2 = nullptr;
    platform::ui::SpeedButton* b_transportadora = nullptr;
    platform::ui::SpeedButton* b_veiculo = nullptr;
    platform::ui::SpeedButton* b_motorista = nullptr;
    platform::ui::SpeedButton* b_entregador = nullptr;
    platform::ui::SpeedButton* b_entregador2 = nullptr;

    std::string sequencial_romaneio;
    std::string clausula_in;
    int ordem_carregamento = 0;
    int ordem = 0;
    double codigo_empresa = 0;
    int qtde_zidovuve = 0;
    std::string pedidoZidovuve;
    double vCodigoVeiculoOld = 0;
    std::string usuarioInclusaoRomaneio;
    platform::text::DateTime dataInclusaoRomaneio;

    void CriaAbaRomaneio();
    void PreparaAbaRomaneio();
    void CarregaRomaneioTemporario();
    void ComboRomaneioSelect(platform::ui::Component* Sender);
    void AbreRomaneiosNaoFaturados();
    void MarcaPedidosRomaneio(int Valor);
    void InverteSelecaoPedidosRomaneio();
    void MarcaPedidosExpedidos(int Valor);
    void InverteSelecaoPedidosExpedidos();
    int ContaPedidosRomaneioSelecionados();
    int ContaPedidosSelecionados();
    void RenumeraOrdemCarregamento();
    void ListaPedidosRomaneio(std::string& lista);
    void HabilitaDadosRomaneio(bool Habilita);
    bool RomaneioOrdemTransferenciaAbate(double sequencial_romaneio);
    void CarregaPermissoesUsuario();
    bool ValidaClienteInadimplente(double Empresa, double Cliente);
    void RecarregaPedidosExpedidos();
    void RemovePedidosSemCodigo();
    // A search button's road: the record in edit, the field focused, the chosen value stored and checked.
    void PesquisaTransporte(platform::ui::DBEdit& Campo, const std::function<platform::text::Variant()>& Pesquisa);
    void btnAdicionarClick(platform::ui::Component* Sender);
    void btnRemoverClick(platform::ui::Component* Sender);
    void btnOrdemUpClick(platform::ui::Component* Sender);
    void btnOrdemDownClick(platform::ui::Component* Sender);
    void btnCancelaRomaneioClick(platform::ui::Component* Sender);
    void btnGravaRomaneioClick(platform::ui::Component* Sender);
    void Q_RomaneioTMPNewRecord(platform::db::Dataset& DataSet);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void DBEdit7Exit(platform::ui::Component* Sender);
    void DBEdit8Exit(platform::ui::Component* Sender);
    void DBEdit9Exit(platform::ui::Component* Sender);
    void DBE_Entregador2Exit(platform::ui::Component* Sender);
    void b_transportadoraClick(platform::ui::Component* Sender);
    void b_veiculoClick(platform::ui::Component* Sender);
    void b_motoristaClick(platform::ui::Component* Sender);
    void b_entregadorClick(platform::ui::Component* Sender);
    void b_entregador2Click(platform::ui::Component* Sender);

    // The expedition tab " Expedição " (U_Faturamento_Expedicao).
    platform::ui::Button* btnLocalizaPedidos = nullptr;
    platform::ui::Button* btnConcluirExpedicao = nullptr;
    platform::ui::Button* btnEditarPedido = nullptr;
    void CriaAbaExpedicao();
    void btnLocalizaPedidosClick(platform::ui::Component* Sender);
    void btnConcluirExpedicaoClick(platform::ui::Component* Sender);
    void btnEditarPedidoClick(platform::ui::Component* Sender);
    void LimpaPedidoExpedicao();

private:
    int FexibindoNotasPaineis = 0;
    // The tick when the current edit of the manifest began: a post compares against it.
    std::string selecaoAntesEdicao_;
    int pesquisaAutomatica() const;
    void LeDataFaturamento(platform::ui::DateEdit& Destino);
    void AbreParametros(double Empresa);
    void AplicaParametrosMultiCTe();
    void AplicaParametrosMonitoramento();
    void PesquisaRomaneios();
    void PesquisaMDFe();
    // Refuses an empty or reversed custom period, leaving the list closed.
    bool PeriodoValido(platform::ui::DateEdit& Inicial, platform::ui::DateEdit& Final, platform::db::Query& Lista);
    void DefinePeriodo(platform::ui::ComboBox& Combo, platform::ui::DateEdit& Inicial, platform::ui::DateEdit& Final);
    void PeriodoCloseUp(platform::ui::ComboBox& Combo, platform::ui::Panel& Painel, platform::ui::DateEdit& Inicial);
    // Opens or closes the control date through the package's block.
    void ExecutaControleData(const std::string& Bloco);
    // Sets the tick of every row by the rule, from its current tick, redrawn once.
    void MarcaLinhas(platform::db::Dataset& Lista, const std::string& Campo, const std::function<int(int)>& Regra);
    int ContaLinhas(platform::db::Dataset& Lista, const std::string& Campo);
    // Refuses the post: the message, the item grid focused on the column, the silent abort.
    [[noreturn]] void RecusaItem(const std::string& Mensagem, const std::string& Campo);
};

extern platform::ui::ComponentRef<TF_Faturamento> F_Faturamento;
// The invoiced-notes window and the print-parameter dialog the console creates and releases;
// their units install the factories.
extern platform::ui::ComponentRef<platform::ui::Form> F_Nota_Faturada;
extern platform::ui::ComponentRef<platform::ui::Form> F_Faturamento_Impressao_Parametros;
extern platform::component::Hook<platform::ui::Form*(platform::ui::Component* AOwner)> CriaNotaFaturada;
extern platform::component::Hook<platform::ui::Form*(platform::ui::Component* AOwner)> CriaFaturamentoImpressaoParametros;
// The inconsistent-documents dialog of a panel code; its unit installs it.
extern platform::component::Hook<void(TF_Faturamento& Console, const std::string& Codigo)> MostraDocumentosInconsistentes;
// The dealer-distribution windows and the manual invoice generation; their units install the factories.
extern platform::component::Hook<platform::ui::Form*(platform::ui::Component* AOwner)> CriaDistribuicaoZidovuve;
extern platform::component::Hook<platform::ui::Form*(platform::ui::Component* AOwner)> CriaDistribuicaoZidovuvePeso;
extern platform::component::Hook<platform::ui::Form*(platform::ui::Component* AOwner)> CriaGeraNotaSaida;

// The billing-date control handed to the fiscal-document console before it manages a manifest's notes.
struct ControleDataEDoc {
    int vParametroDataFaturamento = 0;
    std::string vDataFaturamento;
    int vCodigoEmpresa = 0;
};
// The fiscal-document console's entries (the notes listed under key 14, the MDF-e under key 16);
// its unit installs them.
extern platform::component::Hook<void(platform::ui::Component* AOwner, const ControleDataEDoc& Controle)> GerenciarRomaneioEDoc;
extern platform::component::Hook<void(platform::ui::Component* AOwner)> GerenciarMDFeEDoc;
// The Multi CT-e window of one manifest, shown modally; its unit installs it.
extern platform::component::Hook<void(platform::ui::Component* AOwner, double SequencialRomaneio)> AbreJanelaMultiCTe;
// The delivery-order report over the notes under key 0, run in the preview; the printing unit installs it.
extern platform::component::Hook<void(platform::ui::Component* AOwner)> ImprimeOrdemCarregamento;

// The order list window the expedition tab edits an order through: the window, its caller code
// and its main query; and the order record window over that query, in manifest-edit mode
// (FEdicaoDoRomaneio). Their units install the factories.
struct DigitacaoPedido {
    platform::ui::Form* Form = nullptr;
    std::string* origem = nullptr;
    platform::db::Query* MainTable = nullptr;
};
struct DigitacaoPedidoDetalhe {
    TF_DetailGrid5* Form = nullptr;
    bool* FEdicaoDoRomaneio = nullptr;
};
extern platform::component::Hook<DigitacaoPedido(platform::ui::Component* AOwner)> CriaDigitacaoPedido;
extern platform::component::Hook<DigitacaoPedidoDetalhe(platform::ui::Component* AOwner)> CriaDigitacaoPedidoDetalhe;

namespace U_Faturamento {
// The host's call: the console, modal after the clock test, or left open.
void executa_faturamento(void* Reserved, bool Modal);
}
