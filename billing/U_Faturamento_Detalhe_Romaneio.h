#pragma once

#include "billing/U_Faturamento_Detalhe_Romaneio_Regras.h"
#include "core/C_DetailGrid2.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

#include <filesystem>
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
    // The dialog's own read of the manifest: its imported warehouse file.
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    // The freight price tables that apply to the manifest (display only; listed by the freight calculation).
    platform::db::Query& Q_TabelaPreco = Own<platform::db::Query>("Q_TabelaPreco", "Data_Base");
    platform::db::Query& Q_Item_Pedido = Own<platform::db::Query>("Q_Item_Pedido", "Data_Base");
    platform::db::UpdateSQL& Upd_Item_Pedido = Own<platform::db::UpdateSQL>("Upd_Item_Pedido");
    platform::db::DataSource& DS_Item_Pedido = Own<platform::db::DataSource>("DS_Item_Pedido", &Q_Item_Pedido);
    platform::db::Query& Q_Certificado = Own<platform::db::Query>("Q_Certificado", "Data_Base");
    platform::db::UpdateSQL& UpdateSQLCertificado = Own<platform::db::UpdateSQL>("UpdateSQLCertificado");
    platform::db::DataSource& DS_Certificado = Own<platform::db::DataSource>("DS_Certificado", &Q_Certificado);
    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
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
    platform::ui::DBEdit* DBEditGanchos;
    platform::ui::DBEdit* DBEditPallet;
    platform::ui::CheckBox* CheckBox1;
    platform::ui::Label* lblStatus;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabPedidoSemLeitor;
    platform::ui::TabSheet* TabSheet3;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::TabSheet* TabExpedicaoArmazem;
    platform::ui::Panel* Panel_Armazem;
    platform::ui::Button* btnImportarArmazem;
    platform::ui::Button* btnDetalhesArmazem;
    platform::ui::PageControl* pgcExpedicaoArmazem;
    platform::ui::TabSheet* TabPedidosArmazem;
    platform::ui::TabSheet* TabInconsistencias;
    platform::ui::DBGrid* DBGridArmazem;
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
    void CheckBox1Click(platform::ui::Component* Sender);
    void btn_AdicionaClick(platform::ui::Component* Sender);
    void btn_excluirClick(platform::ui::Component* Sender);
    void Q_Item_PedidoBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_PedidoAfterPost(platform::db::Dataset& DataSet);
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
    void CriaPaginaArmazem();
    // The price-table box of the freight page.
    void CriaTabelaPreco();
    void AplicaExibicaoTabelaPreco(const U_Faturamento_Detalhe_Romaneio::ExibicaoTabelaPreco& Exibicao);
    // The current price table shown by its kind of value.
    void ExibeTabelaPreco();
    // The warehouse page only for a warehouse or mixed expedition.
    void ConfiguraExpedicaoArmazem();
    // The import button, the inconsistencies and the return note by the manifest's imported file.
    void ConfiguraArquivoArmazem();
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
// A statement's text, one string per line.
void DefineLinhas(platform::db::StringList& Texto, const std::vector<std::string>& Linhas);
void DefineSQL(platform::db::Query& Q, const std::vector<std::string>& Linhas);
// Null or blank after trimming.
bool Vazio(const platform::db::Field& Campo);

// The warehouse return file of the manifest: import or undo, its details, and its inconsistencies
// opened for the dialog (the count of rows).
extern platform::component::Hook<void(TF_Faturamento_Detalhe_Romaneio& Dialogo)> ImportaArquivoArmazem;
extern platform::component::Hook<void(TF_Faturamento_Detalhe_Romaneio& Dialogo)> DetalhesArquivoArmazem;
extern platform::component::Hook<int(TF_Faturamento_Detalhe_Romaneio& Dialogo)> AbreInconsistenciasArmazem;

// The refusal kind of a CT-e order message: the carrier and state refusals are confirmations.
platform::ui::MsgDlgType TipoRecusaPedidoCTe(const std::string& Recusa);

}
