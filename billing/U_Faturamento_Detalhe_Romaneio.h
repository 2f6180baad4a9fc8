#pragma once

#include "billing/U_Faturamento_Detalhe_Romaneio_Regras.h"
#include "billing/U_PedidoFrete.h"
#include "core/C_DetailGrid2.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class TF_Faturamento;

// "Detalhes Romaneio": completes and closes the billing console's current load manifest.
// The dialog owns no record: its header edits the console's manifest row in place.
class TF_Faturamento_Detalhe_Romaneio : public TF_DetailGrid2 {
public:
    explicit TF_Faturamento_Detalhe_Romaneio(platform::ui::Component* AOwner,
                                             std::string AName = "F_Faturamento_Detalhe_Romaneio");

    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ParametrosExportacao = Own<platform::db::Query>("Q_ParametrosExportacao", "Data_Base");
    platform::db::Query& Q_Container = Own<platform::db::Query>("Q_Container", "Data_Base");
    // The freight price tables that apply to the manifest (display only; listed by the freight calculation).
    platform::db::Query& Q_TabelaPreco = Own<platform::db::Query>("Q_TabelaPreco", "Data_Base");
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& Upd_Item_Pedido = Own<platform::db::UpdateSQL>("Upd_Item_Pedido");
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_Certificado = Own<platform::db::Query>("Q_Certificado", "Data_Base");
    platform::db::UpdateSQL& UpdateSQLCertificado = Own<platform::db::UpdateSQL>("UpdateSQLCertificado");
    platform::db::DataSource& DS_Certificado = Own<platform::db::DataSource>("DS_Certificado", &Q_Certificado);
    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
    // The weights file import: product and item of a box line, the lot row, the items recomputed.
    platform::db::Query& Q_Produto = Own<platform::db::Query>("Q_Produto", "Data_Base");
    platform::db::Query& Q_ItemPedido = Own<platform::db::Query>("Q_ItemPedido", "Data_Base");
    platform::db::Query& Q_Ins_ItemPedidoLote = Own<platform::db::Query>("Q_Ins_ItemPedidoLote", "Data_Base");
    platform::db::Query& Q_Atualiza_Item_Pedido = Own<platform::db::Query>("Q_Atualiza_Item_Pedido", "Data_Base");
    platform::db::Query& Q_Cliente = Own<platform::db::Query>("Q_Cliente", "Data_Base");
    platform::db::Query& Q_ModalidadePadrao = Own<platform::db::Query>("Q_ModalidadePadrao", "Data_Base");
    platform::db::DataSource& DS_ModalidadePadrao =
        Own<platform::db::DataSource>("DS_ModalidadePadrao", &Q_ModalidadePadrao);
    platform::db::Query& Q_Credito_Cliente = Own<platform::db::Query>("Q_Credito_Cliente", "Data_Base");
    platform::db::DataSource& DS_Credito_Cliente =
        Own<platform::db::DataSource>("DS_Credito_Cliente", &Q_Credito_Cliente);
    platform::db::Query& Q_CreditoCliente = Own<platform::db::Query>("Q_CreditoCliente", "Data_Base");
    platform::db::Query& Q_CreditoClienteRPL = Own<platform::db::Query>("Q_CreditoClienteRPL", "Data_Base");
    platform::db::StoredProc& prcAtualizaHistCreditoCliente =
        Own<platform::db::StoredProc>("prcAtualizaHistCreditoCliente", "Data_Base");
    platform::db::Query& Q_Categoria = Own<platform::db::Query>("Q_Categoria", "Data_Base");
    platform::db::Query& Q_Pedidos_Dia = Own<platform::db::Query>("Q_Pedidos_Dia", "Data_Base");
    platform::db::Query& Q_ImportaItensPedido = Own<platform::db::Query>("Q_ImportaItensPedido", "Data_Base");
    platform::db::Query& Q_UF = Own<platform::db::Query>("Q_UF", "Data_Base");
    platform::db::DataSource& DS_UF = Own<platform::db::DataSource>("DS_UF", &Q_UF);
    platform::db::Query& Q_TIpoOperacaoTransportadora =
        Own<platform::db::Query>("Q_TIpoOperacaoTransportadora", "Data_Base");
    platform::db::DataSource& DS_TIpoOperacaoTransportadora =
        Own<platform::db::DataSource>("DS_TIpoOperacaoTransportadora", &Q_TIpoOperacaoTransportadora);
    platform::db::Query& Q_TipoCarga = Own<platform::db::Query>("Q_TipoCarga", "Data_Base");
    platform::db::DataSource& DS_TipoCarga = Own<platform::db::DataSource>("DS_TipoCarga", &Q_TipoCarga);

    platform::ui::SpeedButton* b_ImportaPesos;
    platform::ui::SpeedButton* b_CalcularFrete;
    platform::ui::SpeedButton* b_FecharFrete;
    platform::ui::SpeedButton* btnEncerrar;
    platform::ui::SpeedButton* btnControlePallet;

    platform::ui::PageControl* pgc_dados_gerais;
    platform::ui::TabSheet* TBS_dados_gerais;
    platform::ui::TabSheet* TBS_frete;
    platform::ui::Panel* pnlPainelDados;
    platform::ui::Panel* Panel1;
    platform::ui::Panel* pnlPlacaVeiculo;
    platform::ui::Panel* PanelNumeroRomaneio;
    platform::ui::Panel* PanelSetorEntrega;
    platform::ui::Panel* Panel2;
    platform::ui::GroupBox* GroupBox4;
    platform::ui::Label* lblLimitePedido;
    platform::ui::Panel* pnlCreditoCliente;
    platform::ui::Panel* pnlCreditoRede;
    platform::ui::Panel* Panel5;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEditRomaneio;
    platform::ui::DBEdit* DBEditCertificado;
    platform::ui::DBEdit* DBEditCarregamento;
    platform::ui::DBEdit* DBEditLacreAgencia;
    platform::ui::DBEdit* DBEditContainer;
    platform::ui::DBEdit* DBEditLacreNavio;
    platform::ui::DBEdit* DBEditLacreInspecao;
    platform::ui::DBEdit* DBEditHorarioLacre;
    platform::ui::DBEdit* DBEditPlaca;
    platform::ui::DBEdit* DBEditCarreta;
    platform::ui::DBEdit* DBEditCarreta2;
    platform::ui::DBEdit* DBEditSeloFiscal;
    platform::ui::DBEdit* DBEditSeloFiscalDigito;
    platform::ui::DBEdit* DBEditSeloFiscalSerie;
    platform::ui::DBLookupComboBox* cbUF;
    platform::ui::DBEdit* DBEditTransportadora;
    platform::ui::DBEdit* DBEditVeiculo;
    platform::ui::DBEdit* DBEditMotorista;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::DBEdit* edtPedidoCTe;
    platform::ui::DBLookupComboBox* cbModalidadeFrete;
    platform::ui::Label* lblTipoOperacao;
    platform::ui::DBLookupComboBox* cbTipoOperacao;
    platform::ui::SpeedButton* btn_veiculo;
    platform::ui::Label* lblPedidoCTe;
    platform::ui::SpeedButton* btn_PedidoCTe;
    platform::ui::DBEdit* DBEditEntregador;
    platform::ui::DBEdit* DBEditEntregador2;
    platform::ui::DBEdit* DBEditSetor;
    platform::ui::SpeedButton* btn_transportadora;
    platform::ui::SpeedButton* btn_motorista;
    platform::ui::SpeedButton* btn_entregador;
    platform::ui::SpeedButton* btn_entregador2;
    platform::ui::SpeedButton* btn_setor;
    platform::ui::TabSheet* tbsTransporte;
    platform::ui::PageControl* pgcTransporte;
    platform::ui::TabSheet* tbsDadosMDFe;
    platform::ui::DBLookupComboBox* cbTipoCarga;
    platform::ui::DBEdit* DBEditProdutoPredominante;
    platform::ui::DBEdit* DBEditDescProduto;
    platform::ui::SpeedButton* btn_produto;
    platform::ui::Label* lblNCM;
    platform::ui::Label* lblGTIN;
    platform::ui::DBEdit* DBEditCepInicial;
    platform::ui::DBEdit* DBEditCepFinal;
    platform::ui::SpeedButton* btn_cep_inicial;
    platform::ui::SpeedButton* btn_cep_final;
    platform::ui::DBEdit* DBEditNotaEntrada;
    platform::ui::SpeedButton* btn_nota_entrada;
    platform::ui::SpeedButton* btn_pesagem;
    platform::ui::Button* btnObterPeso;
    platform::ui::DBEdit* DBEditValorTotal;
    platform::ui::DBEdit* DBEditGanchos;
    platform::ui::DBEdit* DBEditPallet;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::Label* lblStatus;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabPedidoSemLeitor;
    platform::ui::TabSheet* TabSheet3;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::Panel* pnlTopoFrete;
    platform::ui::GroupBox* gbTabelaPreco;
    platform::ui::Panel* pnlBonus;
    platform::ui::Panel* pnlBotoesFrete;
    platform::ui::Label* lblTabela;
    platform::ui::Label* lblDescricaoFrota;
    platform::ui::Label* lblCapacidade;
    platform::ui::Label* lblDescricaoTipo;
    platform::ui::Label* lblValor;
    platform::ui::Label* lblFator;
    platform::ui::Label* lblFaixa;
    platform::ui::Label* lblDistanciaKm;
    platform::ui::Label* lblKm;
    platform::ui::Label* lblRS;
    platform::ui::Label* lblValorKm;
    platform::ui::Label* lblPorKm;
    platform::ui::Label* lblValorFixo;
    platform::ui::Label* lblBonusKm;
    platform::ui::Label* lblBonusPeso;
    platform::ui::Label* lblTotalFrete;
    platform::ui::Label* lblPesoAcima;
    platform::ui::Button* btn_Adiciona;
    platform::ui::Button* btn_excluir;

    int vCodigoModalidadeFrete = 0;
    double vCodigoVeiculoOld = 0;
    bool v_pedido_exportacao = false;
    bool vExecutouAtualizacaoLimiteCredCliente = false;
    platform::text::Variant vUtilizaLimiteCreditoRpl;
    std::string usuario;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void btnEncerrarClick(platform::ui::Component* Sender);
    void b_ImportaPesosClick(platform::ui::Component* Sender);
    void InsereLotePesos(const U_Faturamento_Detalhe_Romaneio::CaixaPesos& Caixa);
    void CheckBox1Click(platform::ui::Component* Sender);
    void btn_AdicionaClick(platform::ui::Component* Sender);
    void DBGrid2ColExit(platform::ui::Component* Sender);
    void btn_excluirClick(platform::ui::Component* Sender);
    void Q_Item_PedidoBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterPost(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterOpen(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterScroll(platform::db::Dataset& DataSet);
    void Q_Item_PedidoCANCELADOChange(platform::db::Field& Sender);
    void DBEdit13Exit(platform::ui::Component* Sender);
    void btn_pesagemClick(platform::ui::Component* Sender);
    void DBEditTransportadoraExit(platform::ui::Component* Sender);
    void DBEditVeiculoExit(platform::ui::Component* Sender);
    void edtPedidoCTeExit(platform::ui::Component* Sender);
    void DBEditSetorExit(platform::ui::Component* Sender);
    void DBEditNotaEntradaExit(platform::ui::Component* Sender);
    void DBEditProdutoPredominanteExit(platform::ui::Component* Sender);
    void PageControl1Change(platform::ui::Component* Sender);
    // Entering the freight page stores the manifest's pending edit and takes it up again.
    void pgc_dados_geraisChange(platform::ui::Component* Sender);
    void btnObterPesoClick(platform::ui::Component* Sender);
    void Q_CertificadoNewRecord(platform::db::Dataset& DataSet);
    void Q_CertificadoBeforePost(platform::db::Dataset& DataSet);
    void Q_CertificadoAfterPost(platform::db::Dataset& DataSet);

    void AtualizaEstadoFechamento(const std::string& Lacre);
    void HabilitaCabecalho();
    void AjustaAlturaFormulario();
    // The lower page control's first page shown, or none.
    platform::ui::TabSheet* PrimeiraPaginaVisivel() const;
    void prc_atualizaQtde(platform::ui::Component* Sender, double qtde);

    void ExibePedidoCTe(bool Exibe);
    // The transport operation type, only with the freight-document integration.
    void ExibeTipoOperacaoTransportadora();
    // True when the carrier, or else the company's own carrier, generates MDF-e automatically.
    static bool GeraMDFeTransportadora(double CodigoEmpresa, double SequencialTransportadora);
    // The NCM of the product's fiscal classification, empty without one.
    static std::string BuscaNCMProduto(double CodigoProduto);
    // The product's GTIN: its material's barcode, else its EAN in a homologated range, else its material EAN.
    static std::string BuscaGTINProduto(double CodigoProduto, double CodigoEmpresa);
    // The console's defaults of load type, predominant product and CEPs into the empty transport fields.
    void PreencheDadosTransporte();

    void AbreCreditoCliente();
    void ExibeLimitesCliente();
    bool UltrapassouLimiteCreditoCliente(double Pendente);
    bool UltrapassouLimitePedido(double Pendente);
    bool UltrapassouLimiteDia(double Pendente);
    void AtualizaTotalPedidoFechamento();
    void CalculaPesoBrutoItem();
    platform::text::Variant ObterPesoPesagem(double Pesagem);

    // The CT-e order's refusal against the manifest's carrier, or empty; shared with the console's save checks.
    static std::string RecusaPedidoCTe(double IdCtePedido, double SequencialTransportadora);

    // The folder the weights files are read from (a deployment setting).
    static std::filesystem::path PastaArquivosPesos();

private:
    TF_Faturamento* console_ = nullptr;
    TF_Faturamento& Console() const;
    platform::db::Query& Romaneio() const;
    bool Fechado() const;
    void FechaRomaneio();
    void ReabreRomaneio();
    void ConsisteMonitoramento();
    void ConsisteModalidadeEmitente();
    void GravaCertificadoPendente();
    void PostaCertificado();
    void PostaItemPendente();
    void AtualizaColunasItem();
    void AbreItens();
    void CriaConsultasCredito();
    // Places the header entries with their captions, the credit panel and the pages.
    void DispoeControles();
    void CriaEntradasCabecalho(platform::db::DataSource* Romaneio);
    void CriaValorTotalItens();
    // The return note and the "Transporte" page: load type, predominant product and CEPs.
    void CriaEntradasTransporte(platform::db::DataSource* Romaneio);
    // A CEP field's exit: an unknown CEP is cleared and refused.
    void SaidaCep(platform::ui::DBEdit& Edit, const std::string& Campo);
    void AbreTipoCarga(bool Reabre);
    void ExibeClassificacaoProduto(double CodigoProduto);
    // A person's code edit (driver, deliverer 1 or 2): its name field and its refusal when inactive.
    // The equipment's standard crew into empty driver and deliverer edits, its plate into an empty plate.
    void PreencheEquipe(double CodigoVeiculo);
    void SaidaPessoa(const std::string& CampoCodigo, const std::string& CampoNome, const std::string& Recusa);
    // A search of the person and sector kind (word search, result column 2) into a manifest field.
    void PesquisaPalavra(platform::ui::DBEdit& Edit, const std::string& SQL, const std::string& Campo);
    // A search of the second kind into a manifest field; false when cancelled.
    bool PesquisaCampo(platform::ui::DBEdit& Edit, const std::string& SQL, int Resultado, int CampoPadrao,
                       int OperadorPadrao, const std::string& Campo);
    void CriaPainelCredito();
    // Credit label from the manifest's first customer; foreign customers drop the plate masks.
    void AbreClientes();
    void AtualizaLabelLimite();
    // The three credit and limit tests of an item change, in order; a refusal aborts the post.
    void ConsisteLimitesCliente(double Pendente);
    void AtualizaHistoricoCredito(const platform::text::Variant& Cliente, const platform::text::Variant& Empresa);
    // The hooks and pallets edits by the clerk's permissions.
    void HabilitaGanchosPallets();
    // The closing mode's default quantities and weights of the unshipped items.
    void ImportaPesosPadrao();
    // Posts an edited manifest row and applies it (the console's save checks run), back in edit.
    void GravaRomaneioAtual();

public:
    // ---- freight of the manifest (U_Faturamento_Detalhe_Romaneio_Fretes.cpp)
    platform::db::Query& Q_Funcionario = Own<platform::db::Query>("Q_Funcionario", "Data_Base");
    platform::db::Query& Q_PermissaoFuncionario = Own<platform::db::Query>("Q_PermissaoFuncionario", "Data_Base");
    platform::db::Query& Qr_TipoTabelaFrete = Own<platform::db::Query>("Qr_TipoTabelaFrete", "Data_Base");
    platform::db::Query& Q_Distancia_km = Own<platform::db::Query>("Q_Distancia_km", "Data_Base");
    platform::db::DataSource& DS_Distancia_km = Own<platform::db::DataSource>("DS_Distancia_km", &Q_Distancia_km);
    platform::db::Query& Q_ValorFrete = Own<platform::db::Query>("Q_ValorFrete", "Data_Base");
    platform::db::DataSource& DS_ValorFrete = Own<platform::db::DataSource>("DS_ValorFrete", &Q_ValorFrete);
    platform::db::Query& Q_PesoBruto = Own<platform::db::Query>("Q_PesoBruto", "Data_Base");
    platform::db::DataSource& DS_PesoBruto = Own<platform::db::DataSource>("DS_PesoBruto", &Q_PesoBruto);
    platform::db::Query& Q_Pesagem = Own<platform::db::Query>("Q_Pesagem", "Data_Base");
    platform::db::DataSource& DS_Pesagem = Own<platform::db::DataSource>("DS_Pesagem", &Q_Pesagem);
    platform::db::Query& Q_VerificaTipoTabelaFrete = Own<platform::db::Query>("Q_VerificaTipoTabelaFrete", "Data_Base");
    platform::db::Query& Q_ValoresTelaAutomatico = Own<platform::db::Query>("Q_ValoresTelaAutomatico", "Data_Base");
    platform::db::DataSource& DS_ValoresTelaAutomatico =
        Own<platform::db::DataSource>("DS_ValoresTelaAutomatico", &Q_ValoresTelaAutomatico);
    platform::db::Query& Q_PedidoFrete = Own<platform::db::Query>("Q_PedidoFrete", "Data_Base");
    platform::db::UpdateSQL& Upd_PedidoFrete = Own<platform::db::UpdateSQL>("Upd_PedidoFrete");
    platform::db::DataSource& DS_PedidoFrete = Own<platform::db::DataSource>("DS_PedidoFrete", &Q_PedidoFrete);
    platform::db::Query& Q_FretePedidoAutomatico = Own<platform::db::Query>("Q_FretePedidoAutomatico", "Data_Base");
    platform::db::UpdateSQL& UPD_FretePedidoAutomatico = Own<platform::db::UpdateSQL>("UPD_FretePedidoAutomatico");
    platform::db::DataSource& DS_FretePedidoAutomatico =
        Own<platform::db::DataSource>("DS_FretePedidoAutomatico", &Q_FretePedidoAutomatico);

    platform::db::Query& Q_CteValePedagio = Own<platform::db::Query>("Q_CteValePedagio", "Data_Base");
    platform::db::UpdateSQL& UPD_CteValePedagio = Own<platform::db::UpdateSQL>("UPD_CteValePedagio");
    platform::db::DataSource& DS_CteValePedagio = Own<platform::db::DataSource>("DS_CteValePedagio", &Q_CteValePedagio);

    // ---- warehouse return file (U_Faturamento_Detalhe_Romaneio_Armazem.cpp)
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::Query& Q_LayoutRetornoArmazenagem = Own<platform::db::Query>("Q_LayoutRetornoArmazenagem", "Data_Base");
    platform::db::Query& Q_TempRemessaArmazem = Own<platform::db::Query>("Q_TempRemessaArmazem", "Data_Base");
    platform::db::Query& Q_ValidaArquivo = Own<platform::db::Query>("Q_ValidaArquivo", "Data_Base");
    platform::db::Query& Q_DesfazerImportacao = Own<platform::db::Query>("Q_DesfazerImportacao", "Data_Base");
    platform::db::Query& Q_Inconsistencias = Own<platform::db::Query>("Q_Inconsistencias", "Data_Base");
    platform::db::DataSource& DS_Inconsistencias = Own<platform::db::DataSource>("DS_Inconsistencias", &Q_Inconsistencias);
    platform::db::Query& Q_InconsistenciasObrigatorias =
        Own<platform::db::Query>("Q_InconsistenciasObrigatorias", "Data_Base");
    platform::db::Query& Q_TotalItem = Own<platform::db::Query>("Q_TotalItem", "Data_Base");
    platform::db::DataSource& DS_TotalItem = Own<platform::db::DataSource>("DS_TotalItem", &Q_TotalItem);
    platform::ui::DBEdit* DBEditPesoTotalArmazem;
    platform::ui::DBEdit* DBEditValorTotalArmazem;
    platform::ui::TabSheet* TabExpedicaoArmazem;
    platform::ui::PageControl* pgcArmazem;
    platform::ui::TabSheet* tbsPedidosArmazem;
    platform::ui::TabSheet* tbsInconsistencias;
    platform::ui::DBGrid* grdPedidosArmazem;
    platform::ui::DBGrid* grdInconsistencias;
    platform::ui::Label* lblDescArmazem;
    platform::ui::Panel* pnlNotaRetorno;
    platform::ui::DBEdit* DBEditNumeroNotaEntrada;
    platform::ui::DBEdit* DBEditEmissaoNotaEntrada;
    platform::ui::Button* B_importar;
    platform::ui::Button* B_Detalhes;

    void B_importarClick(platform::ui::Component* Sender);
    void B_DetalhesClick(platform::ui::Component* Sender);
    // Show steps of the warehouse page: its visibility, the import button by the console's pending
    // filter and the controls by the manifest's imported file.
    void PreparaArmazem();
    // The page by ARQUIVO_IMPORTADO as stored: the import or undo caption, the inconsistencies, details and
    // the return note.
    void AtualizaPaginaArmazem();

    platform::db::Query& Q_PagamentoFrete = Own<platform::db::Query>("Q_PagamentoFrete", "Data_Base");
    platform::db::UpdateSQL& UPD_PagamentoFrete = Own<platform::db::UpdateSQL>("UPD_PagamentoFrete");
    platform::db::DataSource& DS_PagamentoFrete = Own<platform::db::DataSource>("DS_PagamentoFrete", &Q_PagamentoFrete);
    platform::ui::TabSheet* tbsPagamentoFrete;
    platform::ui::DBGrid* CXG_PagamentoFrete;
    platform::ui::SpeedButton* B_AddPagFrete;
    platform::ui::SpeedButton* B_ModPagFrete;
    platform::ui::SpeedButton* B_ExcluiPagFrete;
    // The payment buttons: the payment dialog on the list's new, current or deleted row.
    void B_AddPagFreteClick(platform::ui::Component* Sender);
    void B_ModPagFreteClick(platform::ui::Component* Sender);
    void B_ExcluiPagFreteClick(platform::ui::Component* Sender);
    // Before a payment is deleted: its components, then its instalments.
    void ExcluiDetalhesPagamentoFrete(const platform::text::Variant& Id);

    // ---- items without reader of the "OUTR" branch (U_Faturamento_Detalhe_Romaneio_SemLeitor.cpp)
    platform::db::Query& Q_ItensSemLeitorBrovenza = Own<platform::db::Query>("Q_ItensSemLeitorBrovenza", "Data_Base");
    platform::db::UpdateSQL& UPD_ItensSemLeitorBrovenza = Own<platform::db::UpdateSQL>("UPD_ItensSemLeitorBrovenza");
    platform::db::DataSource& DS_ItensSemLeitorBrovenza =
        Own<platform::db::DataSource>("DS_ItensSemLeitorBrovenza", &Q_ItensSemLeitorBrovenza);
    platform::db::Query& Q_TotalItensBrovenza = Own<platform::db::Query>("Q_TotalItensBrovenza", "Data_Base");
    platform::db::DataSource& DS_TotalItensBrovenza =
        Own<platform::db::DataSource>("DS_TotalItensBrovenza", &Q_TotalItensBrovenza);
    platform::db::Query& Q_VerificaItensSemLeitorBrovenza =
        Own<platform::db::Query>("Q_VerificaItensSemLeitorBrovenza", "Data_Base");
    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::UpdateSQL& Upd_Pedido = Own<platform::db::UpdateSQL>("Upd_Pedido");
    platform::ui::TabSheet* TabPedidoSemLeitorBrovenza;
    platform::ui::DBGrid* dbgItensSemLeitorBrovenza;
    platform::ui::DBEdit* edtTotalPedidoUnd;
    platform::ui::DBEdit* edtTotalPedidoPeso;
    platform::ui::DBEdit* edtTotalExpedidoUnd;
    platform::ui::DBEdit* edtTotalExpedidoPeso;
    // The display text of an ordered quantity: three decimals for a weight item, none otherwise.
    static std::string FormataQuantidadeItemSemLeitor(platform::db::Field& Quantidade);
    std::string vRamoAtividade;
    // Re-reads the list and its totals and saves every row again, while "Pedido Sem Leitor" is shown.
    void RegravaItensSemLeitor();
    // Step 23 of the show: the items-without-reader page of the branch ("OUTR" has its own).
    void ExibeItensSemLeitor(bool Frete);
    void DefineVerificaItensSemLeitor();

    // ---- export lots of the manifest's orders (U_Faturamento_Detalhe_Romaneio_Fretes.cpp)
    platform::db::Query& Q_ItemPedidoExportacao = Own<platform::db::Query>("Q_ItemPedidoExportacao", "Data_Base");
    platform::db::UpdateSQL& upd_ItemPedidoExportacao = Own<platform::db::UpdateSQL>("upd_ItemPedidoExportacao");
    platform::db::DataSource& DS_ItemPedidoExportacao =
        Own<platform::db::DataSource>("DS_ItemPedidoExportacao", &Q_ItemPedidoExportacao);
    platform::ui::TabSheet* tabRemessaFormacaoLote;
    platform::ui::CxGrid* grdRemessaFormacao;
    platform::ui::CxGridDBTableView* grdRemessaFormacaoDBTableView1;
    platform::ui::SpeedButton* btnInserirRemessaFormacaoLote;
    platform::ui::SpeedButton* btnExcluirRemessaFormacaoLote;
    // At show: the export-lot page only for orders of a lot-export category, then opened and active.
    void ConfiguraRemessaFormacaoLote();
    void btnInserirRemessaFormacaoLoteClick(platform::ui::Component* Sender);
    void btnExcluirRemessaFormacaoLoteClick(platform::ui::Component* Sender);

    platform::ui::TabSheet* tbsValePedagio;
    platform::ui::DBGrid* grdValePedagio;
    platform::ui::SpeedButton* btnInserirValePedagio;
    platform::ui::SpeedButton* btnAlterarValePedagio;
    platform::ui::SpeedButton* btnExcluirValePedagio;
    std::string MASK_CNPJ;
    platform::ui::Panel* pFrete;
    platform::ui::Label* LbValorFrete;
    platform::ui::DBEdit* edtValorFrete;
    platform::ui::DBEdit* DBEditValorDescarga;
    platform::ui::DBEdit* DBEditValorPedagio;
    platform::ui::DBEdit* DBEditValorSeguro;
    platform::ui::DBEdit* DBEditDespesaAdicional;
    platform::ui::DBEdit* DBEditCapacidade;
    platform::ui::DBEdit* DBEditTotalFrete;
    platform::ui::DBEdit* DBEditDistancia;
    platform::ui::DBEdit* DBEditPesoBruto;
    platform::ui::DBEdit* DBEditPesoBalancao;
    platform::ui::DBEdit* DBEditPesoLiquido;
    platform::ui::DBEdit* DBEditTaxaEntrega;
    platform::ui::DBCheckBox* cbPagarEntrega;
    platform::ui::Button* b_AlterarFrete;
    platform::ui::TabSheet* TabSheet2;
    platform::ui::TabSheet* TabFreteAutomatico;
    platform::ui::DBGrid* cxGrid1DBTableView1;
    platform::ui::DBGrid* cxGridDBTableView1;

    bool vReterICMSFrete = false;
    std::unique_ptr<TPedidoFrete> cPedidoFrete;
    platform::text::Variant oldRateioFreteManual;
    bool vPermiteAlterarPedagio = false;
    bool vPermiteAlterarSeguro = false;
    bool vPermiteAlterarDescarga = false;
    bool vPermiteAlterarDespAdic = false;

    void HabilitaBotoesFrete();
    void AtualizaValoresTela();
    void AtualizaFretePedidos();
    void validarFreteContainer();
    void b_CalcularFreteClick(platform::ui::Component* Sender);
    void b_FecharFreteClick(platform::ui::Component* Sender);
    void b_AlterarFreteClick(platform::ui::Component* Sender);
    // Exit of the table freight value edit.
    void edtValorFreteExit(platform::ui::Component* Sender);
    // The toll voucher buttons: the voucher dialog on the list's new, current or deleted row.
    void btnInserirValePedagioClick(platform::ui::Component* Sender);
    void btnAlterarValePedagioClick(platform::ui::Component* Sender);
    void btnExcluirValePedagioClick(platform::ui::Component* Sender);
    // "&Controle Pallet": the pallets of the orders, their total back into the manifest record.
    void btnControlePalletClick(platform::ui::Component* Sender);
    // The main page change: entering or leaving "Frete" stores the manifest and refreshes the freight.
    // The ICMS retained on the freight of every interstate order of the manual grid.
    void PreencheRetencaoICMSFrete();
    // The freight-mode part of the set-up at show; in closing mode hides the freight pages.
    void PreparaFrete(bool Frete);
    bool FreteFechado() const;
    // Saves a manifest record in edit or insert state through the dialog's save and edits it again.
    void GravaEReedita();

private:
    void CriaPaginaFrete(platform::db::DataSource* Romaneio);
    void CriaPaginaValePedagio();
    void CriaPaginaPagamentoFrete();
    void CriaPaginaArmazem();
    void CriaPaginaSemLeitor();
    void CriaPaginaRemessaFormacaoLote();
    void Q_ItensSemLeitorBrovenzaBeforePost(platform::db::Dataset& DataSet);
    void Q_ItensSemLeitorBrovenzaAfterPost(platform::db::Dataset& DataSet);
    void CriaTotaisSemLeitor();
    void ReabreItensSemLeitor();
    void ImportaArquivoRemessa(const std::string& Arquivo);
    // One call of the package's line or total validation with its fourteen values in order.
    void ValidaArquivoRemessa(const std::vector<platform::text::Variant>& Parametros);
    void AbreListasTransporte();
    void AbreFuncionario();
    void AbrePesagem();
    void AtualizaTotalItens();
    void AbreConsultasFrete();
    // The freight queries given, in that order, each with its parameters from the manifest.
    void ReabreConsultasFrete(std::initializer_list<platform::db::Query*> Consultas);
    void AbreGradeFrete(platform::db::Query& Grade);
    void Q_PedidoFreteAfterOpen(platform::db::Dataset& DataSet);
    void Q_PedidoFreteAfterPost(platform::db::Dataset& DataSet);
    void Q_FretePedidoAutomaticoAfterOpen(platform::db::Dataset& DataSet);
    void ColunasFrete(platform::ui::DBGrid& Grade, platform::db::Query& Consulta);
    void HabilitaFreteCliente(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha, bool Automatico);
    void ComponenteFrete(bool Habilitado);
    // The header panel by the freight state, but for the seal.
    void HabilitaPainelFrete(bool Habilita);
    bool Automatico() const;
    int Modalidade() const;
    // The price-table box of the freight page.
    void CriaTabelaPreco();
    void AplicaExibicaoTabelaPreco(const U_Faturamento_Detalhe_Romaneio::ExibicaoTabelaPreco& Exibicao);
    // The current price table shown by its kind of value.
    void ExibeTabelaPreco();
    // The container mask of the company's export settings.
    void AbreExportacao();
    // The export panel with the orders' container, or always for the company of country 5860.
    void AbreContainer();
};

extern platform::ui::ComponentRef<TF_Faturamento_Detalhe_Romaneio> F_Faturamento_Detalhe_Romaneio;

namespace U_Faturamento_Detalhe_Romaneio {

// "Opens" the dialog on the console's current manifest through the record-edit protocol.
void AbreFechamento(TF_Faturamento& Console);

template <class T>
T* Cria(platform::ui::Component* Owner, const std::string& Nome, platform::ui::Control* Pai,
        const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    if (!Caption.empty())
        controle->Caption = Caption;
    return controle;
}
// An edit of a field of the source.
platform::ui::DBEdit* CriaCampo(platform::ui::Component* Owner, const std::string& Nome, platform::ui::Control* Pai,
                                platform::db::DataSource* Fonte, const std::string& Campo);
// Null or blank after trimming.
bool Vazio(const platform::db::Field& Campo);
// A write stored at once: committed here unless a caller's transaction holds it.
template <class F> void ArmazenaJa(platform::db::Database& Banco, F&& Escrita)
{
    if (Banco.InTransaction()) {
        Escrita();
        return;
    }
    platform::db::Transaction transacao(Banco);
    Escrita();
    transacao.Commit();
}
// A row of a dialog's column at Topo: the control's caption at the left (none for a null text) and the
// control at Esquerda, reached by tab; Topo moves to the next row.
void LinhaRotulada(platform::ui::Form& Dialogo, platform::ui::Control* Controle, const char* Texto, int Esquerda, int& Topo);

// The refusal kind of a CT-e order message: the carrier and state refusals are confirmations.
platform::ui::MsgDlgType TipoRecusaPedidoCTe(const std::string& Recusa);

}
