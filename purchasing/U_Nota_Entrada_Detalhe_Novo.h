#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Item_Novo;
namespace U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio {
class TPatrimonio;
}
namespace U_Nota_Entrada_Detalhe_Novo {
class AbaFinanceiro;
class AbaDocumentosRelacionados;
class AbaAnexos;
class AbaInvoices;
class AbaRateioFrete;
class AbaTributacao;
class ConferenciaDivergencias;
class ChaveAcessoSefaz;
}

namespace U_Nota_Entrada_Detalhe_Novo {

// The plate of a vehicle, old and Mercosul patterns.
inline constexpr const char* kMascaraPlaca = "LLL 0A00";
inline constexpr const char* kTransportadoraNaoEncontrada = "Tranportadora não encontrada ou não cadastrada!";
inline constexpr const char* kAlterarTransportadora = "Deseja alterar a Transportadora da aba de Transporte ?";
inline constexpr const char* kTransportadoraInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
inline constexpr const char* kSolicitanteInativo =
    "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
inline constexpr const char* kInformeSolicitante = "Informe o solicitante da ordem de compra!";
inline constexpr const char* kOrigemDeOutroParceiro = "A Nota Fiscal de origem informada não pertence a esse fornecedor!";
inline constexpr const char* kSomaInvoicesDiferente =
    "A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?";
inline constexpr const char* kSairComDivergencias = "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?";
inline constexpr const char* kRecepcaoNaoInformada = "Recepção do Produto não informada no Sistema!";
inline constexpr const char* kDataEntradaComBoletim =
    "Não é possível alterar a \"Data de Entrada\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ";
inline constexpr const char* kDataEmissaoComBoletim =
    "Não é possível alterar a \"Data de Emissão\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ";
inline constexpr const char* kModalidadeNaoEncontrada = "Modalidade de Transporte não encontrada!";
inline constexpr const char* kEmpresaNaoPermitida = "Empresa não permitida ou não cadastrada!";
inline constexpr const char* kFornecedorInativo =
    "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
inline constexpr const char* kClienteInativo =
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
// The key list entry that hands the chooser the CNPJ whose suppliers it offers.
inline constexpr int kChaveCNPJFornecedor = 63;

// What follows the last "|" of a status text; empty without one.
std::string UltimoSegmentoPipe(const std::string& Texto);
// The company's automatic reimbursement mode, 'N' without parameters.
std::string LeRessarcimentoAutomatico(const platform::text::Variant& CodigoEmpresa);
// The observation text of a tax and taxation kind on the CFOP for the company (or every company); empty without one.
platform::text::Variant Observacao_Imposto(double CFOP, double Tipo_Imposto, double Tipo_Tributacao,
                                           double Codigo_empresa);

// What follows the last "|" of the key-situation answer; empty without one.
inline std::string ExtraiSituacaoSefaz(const std::string& Retorno) { return UltimoSegmentoPipe(Retorno); }
// The refusal to close an invoice whose key the tax service does not give as authorised.
std::string MensagemSituacaoSefaz(const std::string& Nota, const std::string& Chave, const std::string& Retorno);
// The refusal to reopen an invoice whose assessments of the period are closed; empty when neither is.
std::string MensagemApuracaoFechada(bool IcmsIpiFechada, bool PisCofinsFechada);
// The reopening's rule on approved payables: true when it refuses. Aprovador: the user approves in the
// authority of one of the titles.
bool RecusaReaberturaAprovada(int AprovaTituloFechamentoNota, int PermiteAprovacaoCriador, bool NecessitaAprovacao,
                              bool Aprovado, bool Aprovador);
// An invoice in none of the states F, C, R and O: the header edits it.
bool Aberta(const std::string& Situacao);
// The state fields a failing save puts back.
struct EstadoNota {
    platform::text::Variant Situacao, Descricao, Usuario, Data, Justificativa;
};

inline constexpr const char* kImportadaApiContabil =
    "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro de "
    "Manutenção Nota Entrada! ";
inline constexpr const char* kDataEmissaoObrigatoria = "Data de Emissão deve ser preenchida! ";
inline constexpr const char* kGeradaAutomaticamente =
    "Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor Verifique.";
inline constexpr const char* kVinculadaDevolucao =
    "Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de Devolução. \r\nPor favor, verifique!";
inline constexpr const char* kTitulosAprovados =
    "Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
    "aprovação para depois reabrir a nota!";
inline constexpr const char* kDivergenciaQuebraPeso =
    "Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!";

// The transport documents: CT-e and its kinds, whose freight the category decides.
bool DocumentoTransporte(const std::string& Modelo);
// A caption of the header's layout.
platform::ui::Label* Legenda(platform::ui::Component& Dono, const std::string& Nome, platform::ui::Control* Pai,
                             const char* Texto, int Esquerda, int Topo, int Largura);
// A control of the header's layout bound to a column of a record.
template <typename T>
T* Ligado(platform::ui::Component& Dono, platform::db::DataSource& Registro, const std::string& Nome,
          platform::ui::Control* Pai, const char* Campo, int Esquerda, int Topo, int Largura, int Altura = 21)
{
    auto* c = new T(&Dono, Nome, Pai);
    c->Left = Esquerda;
    c->Top = Topo;
    c->Width = Largura;
    c->Height = Altura;
    c->SetDataSource(&Registro);
    c->SetDataField(Campo);
    return c;
}
// The grid's column of that field.
platform::ui::Column& Coluna(platform::ui::DBGrid& Grade, const std::string& Campo);
// The invoice total from its value fields.
double ValorTotal(double Produtos, double Descontos, double Frete, double Despesas, double Ipi, double SubstituicaoIcms,
                  double Servico);

}

// Set by the supplier-XML import once it has written an invoice and hands it to the header.
extern bool ModoImportacaoXML;
// The purchase-invoice forms' name of the same flag.
inline bool& NotaAbertaPelaImportacao = ModoImportacaoXML;
// The closing's, the tax tab's and the financial distribution's name of the same flag.
inline bool& NotaImportadaXML = ModoImportacaoXML;
// True while invoices are created unattended by an import: an item refusal raises kMultiCTeInconsistente.
extern bool ImportacaoMultiCTeEmCurso;
inline constexpr const char* kMultiCTeInconsistente = "Multi CTe importado com inconsistências.";

// "Detalhes Nota Entrada": edits the current row of the list's record.
class TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Novo(platform::ui::Component* AOwner, TF_Nota_Entrada_Novo& Lista);
    ~TF_Nota_Entrada_Detalhe_Novo() override;

    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");
    platform::db::Query& Q_NumeroNFe = Own<platform::db::Query>("Q_NumeroNFe", "Data_Base");
    platform::db::Query& Q_ModalidadeFrete = Own<platform::db::Query>("Q_ModalidadeFrete", "Data_Base");
    // The sales and finance parameters of the invoice's company: one row, empty where the company has none.
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    // The default species and series of the header's document model.
    platform::db::Query& Q_EspecieSerie = Own<platform::db::Query>("Q_EspecieSerie", "Data_Base");
    // The company's finance parameters for an entry date: its minimum due days with the due date they give, and
    // the reopening's approval rule.
    platform::db::Query& Q_ParametrosFinanceiro = Own<platform::db::Query>("Q_ParametrosFinanceiro", "Data_Base");
    // Q_Parametros reopened for the header's company; AbreParametrosSeFechado opens it only when it is closed.
    void AbreParametros();
    void AbreParametrosSeFechado();
    // Q_ParametrosFinanceiro reopened for the header's company and that entry date.
    void AbreParametrosFinanceiro(const platform::text::Variant& DataEntrada);
    // The category's default freight and transport modalities.
    platform::db::Query& Q_ModalidadeTransporte = Own<platform::db::Query>("Q_ModalidadeTransporte", "Data_Base");
    platform::db::DataSource& DS_ModalidadeFrete =
        Own<platform::db::DataSource>("DS_ModalidadeFrete", &Q_ModalidadeFrete);
    // The invoice's reference kind: 1 it relates other documents, 2 its items decide the account.
    platform::db::Query& Q_VerificaNotasReferenciadas =
        Own<platform::db::Query>("Q_VerificaNotasReferenciadas", "Data_Base");
    platform::db::DataSource& DS_Ordem_Compra_Entregue = Own<platform::db::DataSource>("DS_Ordem_Compra_Entregue");
    // The invoice's occurrence-report items whose order item ships loose ('L').
    platform::db::Query& Q_ItemPedidoBO = Own<platform::db::Query>("Q_ItemPedidoBO", "Data_Base");
    // The item's lot-validity rows whose labels were printed.
    platform::db::Query& Q_VerificaLoteValidade = Own<platform::db::Query>("Q_VerificaLoteValidade", "Data_Base");

    platform::ui::SpeedButton* b_conferir_nota;
    platform::ui::MenuItem* FecharNota1;
    // The header panel's height; the expense-contract group adds its band below.
    static constexpr int kAlturaCabecalho = 440;
    static constexpr int kAlturaContrato = 100;
    platform::ui::Panel* pnTopoEsquerdo;
    platform::ui::Label* lblEmpresa;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::Label* Label1;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdtCNPJPessoa;
    platform::ui::DBText* DBText1;
    // Shown while the current invoice came from a supplier XML.
    platform::ui::Image* ImgNotaImportada;
    // "Código" and "CNPJ" over the partner fields while both are empty and unfocused; never in the tab order.
    platform::ui::Edit* edtCodTransparente;
    platform::ui::Edit* edtCNPJTransparente;
    // The placeholders in front of the empty, unfocused partner fields, else the fields; then the rural property.
    // Saindo: a partner field being left, which no longer counts as focused.
    void ExibeCamposTransparentes(const platform::ui::Control* Saindo = nullptr);
    // The document and complement-number edits by the configuration.
    void ExibeDocumentoComplemento();
    void edtCodTransparenteEnter(platform::ui::Component* Sender);
    void edtCNPJTransparenteEnter(platform::ui::Component* Sender);
    // Entering either partner field remembers the supplier and brings the fields to the front.
    void DBEdit1Enter(platform::ui::Component* Sender);
    platform::ui::DBEdit* DBEdit28;
    platform::ui::SpeedButton* b_categoria;
    platform::ui::SpeedButton* b_fornecedor;
    platform::ui::SpeedButton* b_empresa;
    platform::ui::DBText* DBTextCategoria;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::DBEdit* DBEdit25;
    platform::ui::DBEdit* DBEdit30;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBEdit* dbDataEmissao;
    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::DBEdit* DBEdtModeloDocumento;
    platform::ui::DBEdit* DBEdit_ChaveAcessoNFe;
    platform::ui::DBEdit* DBEdit17;
    platform::ui::SpeedButton* b_modalidade;
    platform::ui::DBText* DBText19;
    platform::ui::Label* Label18;
    platform::ui::DBEdit* DBEdit14;
    platform::ui::DBEdit* DBEdit15;
    platform::ui::Label* lblModalidadeFrete;
    platform::ui::DBLookupComboBox* DBLookupComboBox2;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::SpeedButton* b_transportadora;
    platform::ui::DBText* DBText18;
    platform::ui::DBEdit* DBEdit19;
    platform::ui::DBText* DBTextCidadeOrigem;
    platform::ui::SpeedButton* btnCidadeOrigem;
    platform::ui::DBEdit* DBEdit22;
    platform::ui::DBText* DBTextCidadeDestino;
    platform::ui::SpeedButton* btnCidadeDestino;
    // The lower panel of the transport, accounting and energy tabs, shown while one of them is.
    platform::ui::Panel* pnlPageControl2;
    platform::ui::PageControl* PageControl2;
    platform::ui::TabSheet* tbsTransporte;
    platform::ui::Label* Label16;
    platform::ui::Label* Label20;
    platform::ui::Label* lblDBEdit19;
    platform::ui::Label* lblDBEdit22;
    // The freight modality, beside the transport tab or alone for a freight category without it.
    platform::ui::Panel* PnlTransporte;
    // The volumes of an import or a reversal NF-e.
    platform::ui::Panel* PnlQuantVol;
    platform::ui::DBEdit* DBEditQuantVol;
    platform::ui::DBEdit* DBEditEspecieVol;
    // The product reception, asked by the category.
    platform::ui::Panel* PnRecepcao;
    // The destination state of a freight invoice.
    platform::ui::Label* Label63;
    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::db::Query& Q_UF = Own<platform::db::Query>("Q_UF", "Data_Base");
    platform::db::DataSource& DS_UF = Own<platform::db::DataSource>("DS_UF", &Q_UF);
    // The observations and, for an ICMS-credit transfer, the tax authority's additional information.
    platform::ui::GroupBox* GroupBox4;
    platform::ui::DBMemo* DBMemoObservacoes;
    platform::ui::GroupBox* grpInformacoesfisco;
    platform::ui::DBMemo* DBMemoInformacoesFisco;
    // The header panels and the transport tab the category shows or hides.
    void CriaPaineisCategoria();
    // The category's panels and tabs: fiscal group, reception, freight table and destination state, transport and
    // accounting tabs, related documents, the origin invoice and the lower panel.
    void AplicaPaineisCategoria(const platform::text::Variant& Categoria);
    void exibePageControlInferior();
    // The transport tab with the plate's mask and its carrier, modality and plate fields.
    void ExibeAbaTransporte(bool Visivel);
    // The model exit's rule for the transport tab.
    void ExibeAbaTransporteModelo(const std::string& Modelo);
    // "Ordem Compra": the purchase orders the invoice delivers.
    platform::ui::GroupBox* GroupBox1;
    platform::ui::DBGrid* grdOrdemCompra;
    // The requester of a purchase without order, shown while the approval workflow is on.
    platform::ui::Panel* panel_Solicitante;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::DBText* DBTextSolicitante;
    platform::ui::SpeedButton* b_solicitante;
    platform::ui::DBEdit* DBETimbrado;
    platform::ui::DBEdit* DBEdit16;
    platform::ui::SpeedButton* SpeedButton7;
    platform::ui::Panel* panel_propriedade;
    platform::ui::DBEdit* DBEdit32;
    platform::ui::SpeedButton* b_propriedade;
    platform::ui::DBText* DBTextPropriedade;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::DBEdit* DBEdit10;
    // "ICMS Substituição" (the items' ST, not typed), "IPI" and "Valor Serviço".
    platform::ui::DBEdit* DBEdit26;
    platform::ui::DBEdit* DBEdit27;
    platform::ui::DBEdit* DBEdit29;
    platform::ui::DBEdit* DBEdit31;
    platform::ui::SpeedButton* b_moeda;
    platform::ui::DBText* DBTextMoeda;
    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheetItens;
    // The tab "Fin&anceiro": the invoice's payables.
    U_Nota_Entrada_Detalhe_Novo::AbaFinanceiro* Financeiro;
    // The tab "Documentos Relacionados".
    U_Nota_Entrada_Detalhe_Novo::AbaDocumentosRelacionados* Documentos;
    // The tab "Anexos".
    U_Nota_Entrada_Detalhe_Novo::AbaAnexos* Anexos;
    // The tabs "Invoices" and "Rateio de Frete".
    U_Nota_Entrada_Detalhe_Novo::AbaInvoices* Invoices;
    U_Nota_Entrada_Detalhe_Novo::AbaRateioFrete* RateioFrete;
    // The tab "Imp&ostos".
    U_Nota_Entrada_Detalhe_Novo::AbaTributacao* Tributacao;
    // The divergences, their clearance and the tab "Conferência".
    U_Nota_Entrada_Detalhe_Novo::ConferenciaDivergencias* Divergencias;
    U_Nota_Entrada_Detalhe_Novo::ChaveAcessoSefaz* ChaveSefaz;

    std::string ErroChaveAcessoSefaz = "N";
    // The operation the next save reports to the webhooks: 'N' none, 'I' closing, 'D' reopening.
    std::string Tipo_Operacao = "N";
    // The invoice number when the form was shown for an edit.
    double numero_antigo = 0;
    std::string Usuario;
    // The invoice the XML import created and hands to the closing.
    double SequenceNotaEntradaImportacao = 0;
    double v_codigo_cliente_old = 0;
    double v_codigo_fornecedor_old = 0;
    std::string vCGCFornecedorold;
    double codigo_fornecedor_pesquisa_lupa = 0;
    bool V_Carrega_CPF_CNPJ = false;
    // The partner field, code or CNPJ, whose exit started the current lookup.
    platform::ui::Control* ctrl = nullptr;
    int vNFE_Produtor_Rural = 0;
    int plano_contas_unificado = 0;
    int contrato_despesa = 0;
    int solicita_boletim_ocorrencia = 0;
    // The category's own bulletin flag, kept even when a livestock order hides the bulletin group.
    double FsolicitarBoletimOcorrencia = 0;
    double solicitarBoletimOcorrencia() const { return FsolicitarBoletimOcorrencia; }
    void solicitarBoletimOcorrencia(double Valor) { FsolicitarBoletimOcorrencia = Valor; }
    int exige_ordem_abastecimento = 0;
    // The category's stock, box-quantity, auxiliary-quantity and remittance-return flags, read by the item rules.
    int Estoque = 0;
    int utilizaQuantidadeCaixa = 0;
    int vInformarQtdeAuxMovEstoque = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    // 1: the payables are required; 2: their buttons stay locked.
    int vObrigatorioTituloPagar = 0;
    // The category's freight flag: the invoice is a freight document.
    int vNF_Frete = 0;
    // The category prints no return invoice of its own: a linked bulletin counts as invoiced.
    bool v_atualiza_boletim = false;
    int v_larguracoluna = 193;
    int obriga_ordem_compra = 0;
    int utiliza_workflow = 0;
    // The configuration's GERAR_ITEM_ENTRADA, read when the form is shown.
    int GERAR_ITEM_ENTRADA = 0;
    // 0 while the form was opened on a new invoice, else 1.
    int auxT = 1;
    bool valida_ordem_compra_animais = false;
    int v_credito_icms_ativo_permanente = 0;
    // The category's flags for an ICMS-credit transfer and a reversal NF-e.
    int NFE_transferenciaICMS = 0;
    int NFeEstorno = 0;
    // An import under the ordinance: its total is typed, never computed.
    bool v_nf_importacao_cat108 = false;
    double v_sequencial_categoria_entrada_old = 0;
    std::string v_codigo_modelo_documento_old;

    // The partner fields on the customer's columns for a return (1), else on the supplier's.
    void HabilitaFornecedorOuCliente(int Devolucao);
    // A code edit and its search button, enabled in the window colour or locked in the menu colour.
    void HabilitaPesquisa(platform::ui::DBEdit* Campo, platform::ui::SpeedButton* Botao, bool Habilita);
    // The commitment's ledger account for the invoice's company into Q_ContaContabil.
    void verifica_conta_contabil(const platform::text::Variant& Empenho);
    // The state of the invoice's electronic invoice, 'D' when it has none.
    std::string retornaSituacaoNfe(double SequencialNotaEntrada);
    // The invoice is closed while the close button offers to reopen it.
    bool NotaFechada() const { return b_conferir_nota->Caption == "&Reabrir Nota"; }

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    // "&Fechar Nota" / "&Reabrir Nota", by the button's caption.
    void b_conferir_notaClick(platform::ui::Component* Sender);
    // Checks the divergences, closes an open invoice, audits a changed number, then saves and closes.
    void B_GravaClick(platform::ui::Component* Sender) override;
    // Refuses, after its message, a purchase shown with its order group and requester panel that has neither a
    // delivered order nor a requester.
    void VerificaSolicitante();
    // Closes an open invoice before a new one; an invoice left divergent stays on screen.
    void B_NovoClick(platform::ui::Component* Sender) override;
    void HabilitaEdicaoNota(bool Habilita);
    // The invoice list reopened and back on the same invoice, found by its key.
    void RecarregaNotaMantendoPosicao();
    // The close button's caption and the header's controls by whether the invoice is editable.
    void ativaDesativaTela(bool Editavel);
    void AplicaDigitacaoDocumentos(const std::string& Situacao);
    void AplicaEstadoDivergencias(const std::string& Situacao);
    void AplicaOutrosImpostos();
    void AplicaNotaImportada(const std::string& Situacao);
    // True, after its message, when an assessment of the invoice's entry period is closed.
    bool VerificaApuracaoFechada(double SequencialNotaEntrada);
    bool PossuiItemComposto(double SequencialNotaEntrada);
    // The commit hook: a closing or reopening of an invoice with composed items goes to the webhooks.
    void EnviaWebhookReclassificacao(bool Exclusao);
    void DBEdit1Exit(platform::ui::Component* Sender);
    void DBEdtCNPJPessoaExit(platform::ui::Component* Sender);
    void DBEdit5Exit(platform::ui::Component* Sender);
    // Applies the category: its name, partner kind, copied flags, model, numbering and the totals' lock.
    void DBEdit28Exit(platform::ui::Component* Sender);
    // F3 in the supplier, company and category codes searches them.
    void DBEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit5KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit28KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // The active categories the user may use; the chosen one is applied.
    void b_categoriaClick(platform::ui::Component* Sender);
    void b_fornecedorClick(platform::ui::Component* Sender);
    void b_empresaClick(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);
    // The transport modality: its id, description and whether the vehicle plate is asked.
    void DBEdit17Exit(platform::ui::Component* Sender);
    void b_modalidadeClick(platform::ui::Component* Sender);
    void ExibePlacaVeiculo(bool Visivel);
    // The lower tab shown: the generators of items, tax rows and freight costs, the tab's own datasets, the
    // identifying fields' lock and the editing switch.
    void PageControl1Change(platform::ui::Component* Sender);
    // Number, partner, index, species, series and both dates locked once the invoice has an item or a payable.
    void habilitaDesabilitaCampos();
    void DBEdit13Exit(platform::ui::Component* Sender);
    void b_transportadoraClick(platform::ui::Component* Sender);
    void DBEdit19Exit(platform::ui::Component* Sender);
    void DBEdit22Exit(platform::ui::Component* Sender);
    void btnCidadeOrigemClick(platform::ui::Component* Sender);
    void btnCidadeDestinoClick(platform::ui::Component* Sender);
    void DBEdit11Exit(platform::ui::Component* Sender);
    void b_solicitanteClick(platform::ui::Component* Sender);
    // The stamp of the partner with that number; a partner of an entity of type "E" is not checked.
    void DBETimbradoExit(platform::ui::Component* Sender);
    // The product reception must be the company's and the supplier's, not yet invoiced.
    void DBEdit16Exit(platform::ui::Component* Sender);
    // The company's open receptions of the supplier's entity that no invoice has taken.
    void SpeedButton7Click(platform::ui::Component* Sender);
    // A changed partner drops the commission or freight closing its category validates.
    void DBEdit1Change(platform::ui::Component* Sender);
    // A date of an invoice the company prints, with bulletins linked, is shown read-only.
    void DBDateEdit1Enter(platform::ui::Component* Sender);
    void dbDataEmissaoEnter(platform::ui::Component* Sender);
    void DBDateEdit1Exit(platform::ui::Component* Sender);
    // The property panel shown, and the property kept, only while the partner's entity has properties.
    void HabilitaPropriedadeRural(bool Visivel);
    void VerificaPropriedadeRural();
    // The partner's rural property: its description and its city's state.
    void DBEdit32Exit(platform::ui::Component* Sender);
    // The partner's rural properties to choose from.
    void b_propriedadeClick(platform::ui::Component* Sender);
    void VerificaPropriedadeRuralFornecedor();
    void VerificaPropriedadeRuralCliente();
    // Leaving either placeholder shows the real partner fields or the placeholders again.
    void edtCodTransparenteExit(platform::ui::Component* Sender);
    // The freight modalities of NF-e the company's XML version allows, reopened for the header's company.
    void AbreModalidadeFrete();
    // The transport fields by document model and the category's freight defaults.
    void AplicaModalidadeTransporteCategoria();
    void BloqueiaTransporte();
    void LiberaTransporte();
    // The series in the model's number format; unchanged without a format.
    // "Usuário não possui permissão para a Categoria escolhida! …", focus back on the category, aborted.
    void LeIndicadoresCategoria(const platform::text::Variant& Categoria);
    void AplicaAbaImpostos(const platform::text::Variant& Categoria);
    static std::string SerieFormatada(const std::string& Serie, const std::string& Formato);
    // Species and series of the company's rural-producer NF-e of entry.
    void EspecieSerieProdutorRural();
    void DBEdit7Exit(platform::ui::Component* Sender);
    // "Moeda": the currency and its description, searched with F3.
    void CriaMoeda();
    void DBEdit31Exit(platform::ui::Component* Sender);
    void DBEdit31KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void b_moedaClick(platform::ui::Component* Sender);
    void DBEdit6Exit(platform::ui::Component* Sender);
    // Leaving an amount while the header is edited or inserted gives the invoice total again.
    void DBEdit26Exit(platform::ui::Component* Sender);
    void DBEdit27Exit(platform::ui::Component* Sender);
    void DBEdit29Exit(platform::ui::Component* Sender);
    void DBEdit9Exit(platform::ui::Component* Sender);
    void DBEdit10Enter(platform::ui::Component* Sender);
    // A transport document's new partner brings the carrier of its entity; a different carrier already set on
    // edit is replaced only on Yes.
    void AtualizaTransportadoraParceiro();
    void CarregaFornecedor();
    // What the supplier's entity decides: its rural property, the plate mask of a Brazilian entity and
    // the invoice-number mask of a domestic one.
    void MascarasFornecedor();
    void CarregaCliente();
    // The supplier chosen among those of one CNPJ; false when the choice is cancelled.
    bool EscolheFornecedorPorCNPJ(const std::string& Cnpj, platform::text::Variant& Codigo,
                                  platform::text::Variant& Uf, platform::text::Variant& Nome);
    void Valor_Total();
    // The ICMS credited by an ICMS-transfer invoice: its ICMS rows that are not exempt; 0 without a key.
    double ValorNotaTransferenciaICMS(double SequencialNotaEntrada);
    // True, after its message, when a finished inventory dated after the entry blocks "Fechar" or "Reabrir".
    bool ExisteInventarioFinalizado(const std::string& operacao);
    // The company's automatic reimbursement mode ('N', 'S' or 'P'), read when the form is shown.
    std::string V_Ressarcimento_Automatico = "N";
    std::string RetornaRessarcimentoAutomatico() const;
    // The invoice's linked advances with a balance still to compensate.
    platform::db::Query& Qr_Ressarcimento = Own<platform::db::Query>("Qr_Ressarcimento", "Data_Base");
    // VALOR_RESSARCIMENTO from the balance still to compensate (asked first in mode 'P' while it is 0).
    void CalculaRessarcimentoAutomatico();
    // A return with occurrence reports needs its financial rule chosen before it closes or reopens.
    void VerificaRegraFinanceira();
    // The items' ICMS ST, freight and import tax into the header, which is saved and left in edit.
    void AtualizaValorNota();
    // The header's net and gross weights from its items that are products; the header is in edit.
    void PesoNota();
    // The apportioned amounts as last reprocessed (old_) and as last typed (new_).
    double new_total_produtos = 0, old_total_produtos = 0;
    double new_descontos = 0, old_descontos = 0;
    double new_despesas_acessorias = 0, old_despesas_acessorias = 0;
    void LembraValoresRateados();
    void DBEdit7Enter(platform::ui::Component* Sender);
    void DBEdit8Exit(platform::ui::Component* Sender);
    void DBEdit9Enter(platform::ui::Component* Sender);
    // A changed discount or expenses apportioned again over the items, their ICMS and the tax rows.
    void RecalculaImpostoItens();
    void ReprocessaTributacaoItens();
    // After an item is written or removed, the stored items' shares of the header's discount and expenses are
    // settled as a whole; an item whose share moves takes its ICMS again and its other bases move with it.
    // True when a stored item changed (the open items then show it once read again).
    bool AcertaRateioItens();
    // The invoice's tax rows generated from its items and committed; with ExcluiGeradas the generated rows
    // are deleted first, the typed ones stay.
    void GeraTributacaoItens(const platform::text::Variant& Nota, bool ExcluiGeradas);
    // The entry date is locked while the cost system's start date is later than it.
    void HabilitaDataEntrada();
    // The rounding remainders on the largest item, its distribution and, with a discount, the unit costs.
    void AjustaDiferencasRateioNota(double SequencialNotaEntrada, double Despesas, double Desconto);

    // The invoice's items (the item record) and the items tab that adds and modifies them in the item window.
    platform::db::Query& Q_Item_Entrada = Own<platform::db::Query>("Q_Item_Entrada", "Data_Base");
    platform::db::UpdateSQL& Upd_Item_Entrada = Own<platform::db::UpdateSQL>("Upd_Item_Entrada");
    platform::db::DataSource& DS_Item_Entrada = Own<platform::db::DataSource>("DS_Item_Entrada", &Q_Item_Entrada);
    platform::ui::DBGrid* view_ItensEntrada;
    platform::ui::SpeedButton* b_add_item;
    platform::ui::SpeedButton* b_modifica_item;
    platform::ui::SpeedButton* b_exclui_item;
    platform::ui::Button* b_MarcarTodos;
    platform::ui::Button* b_DesmarcarTodos;
    // " Pesquisa ": an item located by its material code or the start of its name.
    platform::ui::GroupBox* GroupBoxPesquisa;
    platform::ui::ComboBox* cbCampoPesq;
    platform::ui::Edit* edtPesq;
    void cbCampoPesqClick(platform::ui::Component* Sender);
    void cbCampoPesqKeyPress(platform::ui::Component* Sender, char& Key);
    void edtPesqChange(platform::ui::Component* Sender);
    void b_MarcarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void view_ItensEntradaDblClick(platform::ui::Component* Sender);
    void Q_Item_EntradaBeforeEdit(platform::db::Dataset& Q);
    void Q_Item_EntradaBeforeInsert(platform::db::Dataset& Q);
    // Unless marks are being changed: the supplier's code of the row shown, and the purchase-order history
    // button of its material.
    void Q_Item_EntradaAfterScroll(platform::db::Dataset& Q);
    void view_ItensEntradaSELECIONADOPropertiesEditValueChanged();
    // Hidden: the item's PIS/COFINS credit base and type descriptions, filled by their CFOP checks.
    platform::ui::DBText* DBTextBaseCreditoItem;
    platform::ui::DBText* DBTextTipoCreditoItem;
    void CriaAbaItens();
    void AbreItens();
    void DS_Item_EntradaStateChange();
    void MostraCodigoFabricante();
    // The items' average unit cost recomputed and posted again when the first item's taxes call for it.
    void atualizaDadosCustoMedioUnitario();
    // Each item of the open invoice put in edit on the item window, its cost worked out by Custo, and posted.
    void RecalculaCustoDosItens(const std::function<void(TF_Nota_Entrada_Detalhe_Item_Novo&)>& Custo);
    // The posted item row stored at once.
    void EscreveItem();
    void b_add_itemClick(platform::ui::Component* Sender);
    // The items grid's menu "Adiciona", "Modifica", "Exclui".
    platform::ui::PopupMenu* PopupMenu4;
    void Adiciona3Click(platform::ui::Component* Sender);
    void Modifica3Click(platform::ui::Component* Sender);
    void Exclui3Click(platform::ui::Component* Sender);
    void b_modifica_itemClick(platform::ui::Component* Sender);
    void Q_Item_EntradaAfterInsert(platform::db::Dataset& Q);
    void Q_Item_EntradaAfterPost(platform::db::Dataset& Q);
    // The item rules run before every real post of an item row.
    void Q_Item_EntradaBeforePost(platform::db::Dataset& Q);
    // The item's converted quantity, its lots against its quantity, the ST rules and the PIS/COFINS copies.
    void BeforePostItemEntrada();
    // The asset ids from the codes the item has and, under asset control, its asset fields.
    void BemDoItem(platform::db::Dataset& Q, U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio& Bem);
    // False when the item's financial distribution refuses the post.
    bool Verifica_RateioItem();
    // Q_ItemPedidoBO reopened for the invoice; whether it has rows.
    bool AbreItemPedidoBO();
    // The company's XML version decides which freight modalities are offered.
    void Q_ModalidadeFreteBeforeOpen(platform::db::Dataset& DataSet);
    void Q_EspecieSerieBeforeOpen(platform::db::Dataset& DataSet);
    // Q_EspecieSerie reopened: the model's series, formatted, and its species (only when it has one, if asked so);
    // a rural producer's invoice then takes the producer's.
    void EspecieSeriePadrao(bool ComEspecie, bool EspecieSoPreenchida);
    void Q_ModalidadeTransporteBeforeOpen(platform::db::Dataset& DataSet);
    void Qr_RessarcimentoBeforeOpen(platform::db::Dataset& DataSet);
    // Deletes the checked items, their dependent rows and, with the last one, the DIFAL payables, all or none.
    void b_exclui_itemClick(platform::ui::Component* Sender);
    void Q_Item_EntradaBeforeDelete(platform::db::Dataset& Q);
    void Q_Item_EntradaAfterDelete(platform::db::Dataset& Q);
    // The payables of the invoice's DIFAL tax rows (type 4, ICMS, with a rate), when the company generates them.
    void ExcluiTitulosDifal(const platform::text::Variant& Empresa, const platform::text::Variant& Nota);
    int QuantidadeItensSelecionados();
    // Every row's selection mark set to Valor (1 or 0) without the item rules.
    void MarcaItens(int Valor);
    // True while selection marks are being changed: the item rules are skipped.
    bool vSelecao = false;
    // The weight-break flag of the return reason the current item answers to; 0 when none.
    int quebraPeso = 0;
    // The warehouse's name when it is the company's, keeps the material and is active for it; else, after its
    // message, empty.
    std::string ValidaAlmoxarifado(double CodigoMaterial, double CodigoEmpresa, double CodigoAlmoxarifado);
    // The invoice has an item whose product is assembled by composition, or has composition rows without being
    // assembled by them (an empty flag reads as 0).
    bool existemItensCompostos();

private:
    // The category's order groups and the requester panel.
    void AplicaGruposOrdem(const platform::text::Variant& Categoria);
    bool AbaAtiva(const platform::ui::TabSheet* Aba) const;
    void GeraItensOrdemCompra();
    void AtualizaBotoesTributacao();
    void GravaSeNaoFechada();
    void ExecutaGeracao(const char* Bloco);
    double SequencialFechamento() const;
    void VerificaSituacaoSefaz(double Sequencial);
    void VerificaQuebraPeso(double Sequencial);
    void RecusaFechamento(const std::string& Mensagem, platform::ui::MsgDlgType Tipo);
    void VerificaDevolucaoVinculada(double Sequencial);
    std::vector<platform::text::Variant> LotesDevolucao(double Sequencial);
    void MarcaLotesDevolucao(const std::vector<platform::text::Variant>& Lotes, bool Fecha);
    bool RecusaAprovacaoTitulos(double Sequencial);
    void Reabre(double Sequencial);
    void Fecha(double Sequencial);
    void GravaRestaurando(const U_Nota_Entrada_Detalhe_Novo::EstadoNota& Mantido);
    void AposGravar();
    void PesquisaCidade(platform::ui::DBEdit* Campo, const char* Coluna, void (TF_Nota_Entrada_Detalhe_Novo::*Saida)(platform::ui::Component*));
    bool EmEdicao() const;
    void EditaCabecalho();
    bool ModoCliente() const;
    void ConfirmaParceiro(platform::ui::Control* Origem, platform::ui::DBEdit* Outro);
    void BuscaParceiro(platform::ui::Control* Origem, platform::ui::DBEdit* Outro);
    void MostraCampoParceiro(platform::ui::Edit* Marcador, platform::ui::DBEdit* Campo);
    void LembraParceiro();
    void PreenchePropriedadeUf();
    // True when the post only changed the row's selection mark.
    static bool SoSelecao(platform::db::Dataset& Q);
    void HabilitaCodigoMaterialItem();
    // A new item's defaults: credits, zeroed amounts, situations and the last item's CFOP and ICMS situation.
    void PadroesItemNovo(platform::db::Dataset& Q);
    void HerdaUltimoItem(platform::db::Dataset& Q);
    void SituacoesItemNovo(platform::db::Dataset& Q);
    void HabilitaMaterialItemNovo();
    void Q_Item_EntradaAfterEdit(platform::db::Dataset& Q);
    void DescontosDosItens();
    static void Q_Item_EntradaAfterOpen(platform::db::Dataset& Q);
    TF_Nota_Entrada_Novo& Lista_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Novo> F_Nota_Entrada_Detalhe_Novo;
