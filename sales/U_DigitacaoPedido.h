#pragma once

#include "core/C_EntryGrid5.h"
#include "integrations/U_SEFAZ.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/DateTime.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace U_DigitacaoPedido {

// The eight situations in the order of the search's situation filter.
inline constexpr std::array<const char*, 8> kSituacoes = {"Incompleto", "Pendente",  "Expedido",  "Em Expedição",
                                                          "Aprovado",   "Cancelado", "Faturado", "Reprovado"};

// DATA and DATA_FINAL of a period ("Hoje" ... "Mês Passado") from the server's day t;
// "Periodo Personalizado" takes the typed dates.
std::pair<platform::text::DateTime, platform::text::DateTime> Periodo(const std::string& Periodo,
                                                                       platform::text::DateTime t,
                                                                       platform::text::DateTime Data,
                                                                       platform::text::DateTime DataFinal);
// The "/*FILTRO_SITUACAO*/" condition of the ticked situations (in kSituacoes order); empty
// with none or all eight ticked.
std::string FiltroSituacao(const std::array<bool, 8>& Marcados);
// The registry's state of a client from the consultation's result: "H", "B" or "N".
std::string SituacaoSefaz(int Resultado);
// "F" (freight paid by the sender's client) for modalities 1, 2 and 4, else "C".
std::string TipoFrete(int ModalidadeFrete);

// The route-planner return that holds an order and its row there; 0 and 0 when none.
struct TRetornoPedido {
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
};

}

class TF_DigitacaoPedidoDetalhe;

// "Digitação Pedido Venda": the orders of one company, filtered by period, situation and a
// word search. Its MainTable is the order header record that the order record form edits; the
// events of MainTable are the header rules.
class TF_DigitacaoPedido : public TF_EntryGrid5 {
public:
    explicit TF_DigitacaoPedido(platform::ui::Component* AOwner, std::string AName = "F_DigitacaoPedido");

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DsQ_Empresa = Own<platform::db::DataSource>("DsQ_Empresa", &Q_Empresa);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_VerificaPermissao = Own<platform::db::Query>("Q_VerificaPermissao", "Data_Base");
    platform::db::Query& Q_Funcionario = Own<platform::db::Query>("Q_Funcionario", "Data_Base");
    // The return-occurrence reports an order re-bills; such an order is never cancelled.
    platform::db::Query& Q_VerificaBoletimOcorrencia = Own<platform::db::Query>("Q_VerificaBoletimOcorrencia", "Data_Base");
    // The order's invoices not cancelled, as QUANTIDADE.
    platform::db::Query& Q_Nota_Saida = Own<platform::db::Query>("Q_Nota_Saida", "Data_Base");
    platform::db::Query& Q_ItemPedido = Own<platform::db::Query>("Q_ItemPedido", "Data_Base");
    platform::db::DataSource& DS_ItemPedido = Own<platform::db::DataSource>("DS_ItemPedido", &Q_ItemPedido);
    platform::db::Query& Q_Observacoes = Own<platform::db::Query>("Q_Observacoes", "Data_Base");
    platform::db::UpdateSQL& UPD_Observacoes = Own<platform::db::UpdateSQL>("UPD_Observacoes");
    platform::db::DataSource& DS_Observacoes = Own<platform::db::DataSource>("DS_Observacoes", &Q_Observacoes);
    platform::db::Query& Q_EspecieCobranca = Own<platform::db::Query>("Q_EspecieCobranca", "Data_Base");
    platform::db::Query& Q_AcordoComercial = Own<platform::db::Query>("Q_AcordoComercial", "Data_Base");

    platform::ui::Panel* pnTop;
    platform::ui::Label* lblEmpresa;
    platform::ui::DBLookupComboBox* ComboEmpresa;
    platform::ui::Label* lblPeriodo;
    platform::ui::ComboBox* ComboTipoData;
    platform::ui::ComboBox* ComboPeriodo;
    platform::ui::Panel* pnData;
    platform::ui::DateEdit* Data;
    platform::ui::Label* lblA;
    platform::ui::DateEdit* DataFinal;
    platform::ui::Label* lblPesquisa;
    platform::ui::ComboBox* ComboCampo;
    platform::ui::ComboBox* ComboOperador;
    platform::ui::Edit* Word_Search;
    platform::ui::Panel* pnPesqCliente;
    platform::ui::Label* lbCliente;
    platform::ui::Panel* pnPesqEquipeVendas;
    platform::ui::Label* lbEquipeVendas;
    platform::ui::Panel* pnPesqRegiaoVenda;
    platform::ui::Label* lbRegiaoVenda;
    platform::ui::Button* btnPesqCliente;
    platform::ui::Button* btnPesqEquipeVendas;
    platform::ui::Button* btnPesqRegiaoVenda;
    platform::ui::Panel* pnl_aguardando_liberacao_preco;
    platform::ui::CheckBox* cbAguardandoLiberacao;
    platform::ui::GroupBox* pnSituacoes;
    platform::ui::CheckBox* cbSituacoes;
    // In kSituacoes order.
    std::array<platform::ui::CheckBox*, 8> cbSituacao{};
    platform::ui::CxGrid* grd_Pedido;
    platform::ui::CxGridDBBandedTableView* view_Pedido;
    platform::ui::CxGrid* grd_ItemPedido;
    platform::ui::CxGridDBTableView* view_ItemPedido;
    platform::ui::Panel* pnlBottom;
    platform::ui::Button* btnSelecionarTodos;
    platform::ui::Button* btnDesmarcarTodos;
    platform::ui::Button* btnInverterSelecao;
    platform::ui::Button* btnExportarExcel;
    platform::ui::Button* btnExpandirItens;
    platform::ui::Button* btnRetrairItens;
    platform::ui::Panel* Panel1;
    platform::ui::Button* B_Carregamento;
    platform::ui::Button* B_Cancela;
    platform::ui::Button* B_MoverPedido;
    platform::ui::SpeedButton* cxButton1;
    platform::ui::MenuItem* Localiza1;
    platform::ui::MenuItem* Estoque1;

    std::string origem;
    std::string MainTableOriginal;
    std::string SqlItemPedido;
    std::string Log;
    std::string vFiltro_digitacao_pedido;
    int v_controla_numeracao_pedido = 0;
    std::string vCalculoFaturamento;
    int vGerarRomaneioPedido = 0;
    bool vSelecao = false;
    bool ChamadaTelaDetalhe = false;
    bool ProcessoSimplificadoExpedicaoManual = false;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    double CODIGO_CLIENTE_REFATURAMENTO = 0;
    std::string usuarioInclusaoRomaneio;
    platform::text::DateTime dataInclusaoRomaneio;
    bool novo = false;
    bool altera = false;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void B_LocalizaClick(platform::ui::Component* Sender) override;
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender);

    void BuscaPermissaoUsuario();
    void setFiltroDigitacaoPedido(const std::string& tipo);
    void visualizaPedido(bool ativa);
    std::string EqpVenda() const;
    std::string RegVenda() const;
    void HabilitaFiltrosPeriodo(bool Habilita);
    void AplicaSelecao(int Valor);
    void InverteSelecao();
    // The chosen code of a search dialog goes into the search box, whose exit shows its name.
    void PesquisaCodigo(const std::string& SQL);
    std::string SqlPesquisaCliente();
    std::string SqlPesquisaRegiaoVenda();
    // Expanded: the items of every listed order; collapsed: none.
    void ExpandeItens(bool Expande);
    bool vItensExpandidos = false;

    // The header rules.
    void geraRegistroNumeroReservado();
    std::string ConsultaSituacaoClienteSEFAZ(double CodigoCliente, double CodigoEmpresa);
    void ConsultaClienteNotaRemessaSituacaoSEFAZ();
    void Registra_Log_Talvo(std::string& LogTexto, const std::string& Acao, const std::string& Formulario);
    void AplicaOrigemPedido(platform::db::Dataset& Pedido);
    void RegistraOcorrenciaConsultaSEFAZ(const std::string& CGC, const std::vector<std::string>& Resposta,
                                         double CodigoCliente);
    void RegistraBloqueioClienteSEFAZ(double CodigoCliente);
    platform::text::DateTime DiasUteisEntrega(int Dias, platform::text::DateTime Data);
    // The order-status row of a new order while numbering is controlled; the first save writes it.
    void RegistraOcorrenciaPedido(const platform::text::Variant& Pedido);

    // The header checks before posting (U_DigitacaoPedido_Checagens.cpp).
    void MainTableBeforePost();

    // The operations of the bottom panel and the toolbar (U_DigitacaoPedido_Operacoes.cpp).
    void LigaOperacoes();
    void B_CancelaClick(platform::ui::Component* Sender);
    void Cancela_Pedido(double pedido);
    U_DigitacaoPedido::TRetornoPedido verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido);
    void B_MoverPedidoClick(platform::ui::Component* Sender);
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();
    void B_Pesquisa_PrincipalClick(platform::ui::Component* Sender);
    void cxButton1Click(platform::ui::Component* Sender);
    void B_CarregamentoClick(platform::ui::Component* Sender);
    // The printing of the ticked orders, or of the current one.
    void B_PrintClick(platform::ui::Component* Sender) override;
    bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio);
    bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa);

private:
    platform::db::Field& Cabecalho(const char* Campo);
    // A new row, or a column whose value differs from the one loaded.
    bool Mudou(const char* Campo);
    int VisualizarPedidos();
    void ChecaCategoriaAtiva(TF_DigitacaoPedidoDetalhe* Detalhe);
    void ChecaGruposIcms();
    void ChecaCepCliente();
    void TestaCep(const std::vector<platform::text::Variant>& Postal, const std::string& SemCep,
                  const std::string& SemCidade);
    void ChecaRegiaoVenda();
    void ChecaRegiaoPermitida();
    void ChecaNumeroReservado(TF_DigitacaoPedidoDetalhe& Detalhe);
    void ChecaEquipeVenda(TF_DigitacaoPedidoDetalhe* Detalhe);
    void ChecaDuplicidadeEntrega();
    void ChecaBloqueios();
    void ChecaTabelaPreco(TF_DigitacaoPedidoDetalhe* Detalhe);
    void ChecaCondicaoPagamento();
    void ChecaEspecieCobranca(TF_DigitacaoPedidoDetalhe* Detalhe);
    bool EspecieDaRegiao(const platform::text::Variant& Especie);
    void ChecaRegiaoEspecieAgente();
    // True for a category of goods returned after processing them for another firm.
    bool ChecaCategoriaPermitida();
    void ChecaClienteAgente(bool RetornoTerceiro);
    void ChecaCategoriaExpedida();
    void ChecaLimites(TF_DigitacaoPedidoDetalhe& Detalhe);
    void ChecaDescontos(TF_DigitacaoPedidoDetalhe& Detalhe);
    void ChecaSecaoComercial();
    void ChecaSuframa(TF_DigitacaoPedidoDetalhe* Detalhe);
    void ChecaPedidoAgrupado();
    void ChecaPedidoFaturado();
    void ConsultaSefaz(TF_DigitacaoPedidoDetalhe& Detalhe);
    void ChecaPortoExportacao(TF_DigitacaoPedidoDetalhe& Detalhe);
    void AplicaAcordoComercial();
    void ChecaNotaDevolucao(TF_DigitacaoPedidoDetalhe* Detalhe);
    void DerivaSetorVenda();
    void ExcluiDistribuicaoDesligada();
    void ChecaDataEntregaExportacao(TF_DigitacaoPedidoDetalhe* Detalhe);
    void ChecaEntidadesAtivas();
    void CriaSQLChecagens();
    void CriaFiltros();
    void CriaGrade();
    void CriaSQL();
    void Word_SearchExit();
    void Word_SearchKeyDown(int& Key);
    void ComboCampoCloseUp();
    void ComboPeriodoCloseUp();
    void SituacaoClick(platform::ui::CheckBox* Caixa);
    void view_PedidoFocusedRecordChanged();
    void CarregaItensPedidos();
    void AbreParametros();
    bool PedidoCancelado() const;
    // Refreshes the list after the record form closed and finds the order again.
    void AtualizaAposDetalhe(const platform::text::Variant& Pedido);
    void MainTableAfterOpen();
    void MainTableAfterInsert();
    void MainTableAfterPost();
    void MainTableAfterScroll();
    // After a save without "Data Entrega": the focus to the agent edit, or down the chain.
    void FocaAgente(TF_DigitacaoPedidoDetalhe& Detalhe);
    void VerificaLimiteEntrega();
};

extern platform::ui::ComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;
// The taxpayer-registry form the list creates with itself and the header rules consult.
extern platform::ui::ComponentRef<TF_SEFAZ> F_SEFAZ;
// Whether the record form opens view-only; the order's currency index.
extern bool VisualizaPedidoSomente;
extern double IndicePedidoAtual;
