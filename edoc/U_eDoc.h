#pragma once

#include "core/C_Form5.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/report/Report.h"
#include "platform/net/Http.h"
#include "platform/report/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One answer of the fiscal-document manager for one document.
struct TRetornoManager {
    double id_documento = 0;
    std::string protocolo;
    std::string chaveAcesso;
    std::string digitoChaveAcesso;
    std::string formaEmissao;
    std::string modeloDocumento;
    std::string codigoRetorno;
    std::string descricaoRetorno;
    std::string situacao;
    std::string descricaoSituacao;
    std::string eMailEnviado;
    std::string destinatariosEmail;
    std::string descricaoFormaEmissao;
    std::string dataCancelamento;
    std::string dataAutorizacao;
    std::string numero_documento;
    std::string serie_documento;
    std::string protocoloCancelamento;
    std::string xmlDestinatario;
    std::string dataEncerramento;
    std::string protocoloEncerramento;
    std::string retorno_completo;
    bool EPEC = false;
};

// A note travelling through the TX2 writer.
struct TNFe {
    int id_nota = 0;
    std::vector<std::string> NFe;
    std::string chave_acesso;
    std::string descricaoFormaEmissao;
    std::string situacao;
    std::string descricao_situacao;
};

// Where a point-of-sale write runs: the point-of-sale connection or "Data_Base".
enum class TTipoConexao { tcDBE, tcBDE };

struct TFormaEmissao {
    int codigo = 1;
    std::string descricao = "Normal";
    std::string MotivoContingencia = {};
};

// The document a point-of-sale coupon is sent as: NFC-e, NF-e or CF-e SAT.
enum class TTipoEnvioNFCe { teNFCE, TeNFE, TeCFE };
// Who drives the point-of-sale work: the point of sale, the console itself or the send thread.
enum class TOrigemEnvio_Log { oePDV, oeGerenciadoreDOC, oeThreadEnvio };

// A coupon travelling through the point-of-sale TX2 writer.
struct TNFCe {
    double id_NFCe = 0;
    std::vector<std::string> NFCe;
    std::string chave_acesso;
    std::string situacao;
    std::string descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = TTipoEnvioNFCe::teNFCE;
};

// The manager's NFC-e or NF-e service status.
struct TStatusNFCe {
    std::string Ambiente;
    std::string SitScan;
    std::string SitSefaz;
    int Modo = 0;
};

// The manager's answer "EXCEPTION" + name + text, raised with the name and the text.
class EManagerEDoc : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pure rules of the console: the TX2 rows, the manager's answer grammar and states.
namespace U_eDoc {

inline constexpr const char* kChaveSemTag = "Chave - Não gera tag - Sempre deixar na ultima coluna";

// The current row's field lines: every column but the last, null skipped, lines joined.
void incluirCamposTX2(std::vector<std::string>& Lista, const platform::db::Dataset& Query);
// The same rule as the manifest writer names it, and for a query of the point-of-sale connection.
inline constexpr auto& AdicionarCamposTX2 = incluirCamposTX2;
inline constexpr auto& AdicionarCamposTX2PDV = incluirCamposTX2;
// The text of a string list: every line followed by CR LF.
std::string TextoLista(const std::vector<std::string>& Lista);

// "Atenção! Série ..." for a natural-person emitter outside 920-969.
void VerificarSeriePessoaFisica(int Serie, bool PessoaFisica);
// Base64 of the SHA-1 of the CSRT followed by the access key.
std::string HashCSRT(const std::string& CSRT, const std::string& Chave);
// The card brand's code of the payment group; any other name gives "99".
std::string CodigoBandeiraCartao(const std::string& Bandeira);

bool validaExceptionSemRetornarExcecao(const std::string& Resposta);
// Raises EManagerEDoc "name text" for an exception answer.
void validaException(const std::string& Resposta, const std::string& Delimitador);

// The state a situation word of the manager gives, by the answer's description.
std::string situacaoRetorno(const std::string& palavra, const std::string& descricao, bool epec, bool paginaMDFe);
// The field reader and the state mapping; descricaoSituacao is left to the caller. A CT-e line's
// XML is a cteProc.
void lerRetornoDocumento(const std::string& Linha, const std::string& Delimitador, bool PaginaMDFe,
                         TRetornoManager& Resultado, bool CTe = false);
// The contingency result a mode recognises in an answer line.
bool contingenciaReconhecida(const std::string& Modo, const std::string& Linha);
// Steps 3 and 4 of the reader with contingency rules.
void aplicarContingencia(const std::string& Modo, bool Reconhecida, TRetornoManager& Resultado);
// The processed-document XML (cteProc for a CT-e, else nfeProc) cut out of the rest of an answer line.
std::string extrairXMLProc(const std::string& Resto, bool CTe);

struct LinhaLog {
    std::string texto;
    platform::ui::TColor cor;
};
LinhaLog linhaRetorno(const TRetornoManager& Retorno, const std::string& Tipo);

// The manager's cookie line.
std::string CookieManager(const std::string& Cnpj, const std::string& Grupo, const std::string& Usuario,
                          const std::string& Senha);
// A manager status answer: environment, mode word, contingency-service and SEFAZ states.
struct StatusManager {
    std::string Ambiente;
    std::string Modo;
    std::string SitScan;
    std::string SitSefaz;
};
// Reads the answer's markers; Salto is the number of characters skipped after "SCAN=" and
// "NORMAL=".
StatusManager lerStatusManager(const std::string& Resposta, std::size_t Salto);
// The pieces of a status answer. A marker the answer lacks drops nothing, and the text before it
// is empty.
std::string textoAntesMarca(const std::string& Texto, const char* Marca);
std::string textoDepoisMarca(const std::string& Texto, const char* Marca, std::size_t Salto);
// The combo index of a manager mode word, -1 for an unknown word.
int indiceModoManager(const std::string& Modo);
// The manager's word for a mode shown in the combo ("FS-DA" as "FSDA" ...).
std::string palavraModoManager(const std::string& Modo);

// "name=value" with the value URL-encoded.
std::string CampoPost(const std::string& Nome, const std::string& Valor);
// A CT-e state code: empty, or a code of the CT-e's list at its own place ("FN" passes, "EX" not).
bool ufValida(const std::string& Uf);
// The environment of a CT-e mode answer: the character after "AMBIENTE=", "2" for "Homologação".
std::string ambienteModoCTe(const std::string& Resposta);

}

class TF_eDoc;

// The steps of the send road that later units build (financing service, card pre-authorisation
// and capture, bank slips, pallet voucher, carrier e-mail, expedition files, trip monitoring,
// traceability); each installs its own, and an unset step does nothing.
struct PassosEnvioEDoc {
    using Passo = std::function<void(TF_eDoc& Console, platform::db::Query& Selecao)>;
    Passo validarPreAutorizacoesSupplierPay;
    Passo verificarPreAutorizacaoCartao;
    Passo enviarFaturamentoSupplierPay;
    Passo capturarTransacoesCartao;
    Passo gerarBoletosNotas;
    Passo valePallet;
    Passo enviarXMLMonitoramentoViagem;
    Passo enviarXMLSafeTrace;
    Passo enviarIntegracaoMonitoramento;
    Passo EnviarEmailTransportadora;
    Passo enviarArquivoExpedicao;
};
// Built at its first use, so that a unit may install its steps while the program starts.
PassosEnvioEDoc& PassosEnvio();

// The manager answered a CT-e cancellation with a code other than 101 or 135.
struct CancelamentoCTeRecusado : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The cancellation data a dialog hands over: justification, motive and confirmation.
struct DadosCancelamento {
    std::string justificativa;
    std::string motivo;
    bool cancelamento_nota = false;
    int sequencial_pedido_destino = 0;
    int id_recepcao_produto = 0;
    int reimprime = 0;
    bool variosDocumentosComLeitor = false;
};
// The certificate and guide print-parameter form, once per selected note (the current row of
// the console's selection); the console's documents unit installs the form of this installation.
extern platform::component::Hook<void(TF_eDoc& Console)> MostraCertificadoEDoc;

class TF_eDocImpressaoBoleto;
class IServicoBoleto;

// "Gerenciador e-Doc": sends a company's NF-e to the fiscal-document manager, follows each to
// its result, resolves those left in processing and cancels authorised ones.
class TF_eDoc : public TF_Single_Form5 {
public:
    explicit TF_eDoc(platform::ui::Component* AOwner);
    ~TF_eDoc() override;

    std::string vIdentificador;
    std::string vTipo;
    int vParametroDataFaturamento = 0;
    int vCodigoEmpresa = 0;
    std::string vDataFaturamento;
    bool FSemControle = false;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    bool V_ExistGuiaRecolhimento = false;
    // Whether a slaughter lot settled for the livestock purchase order lies in a closed SIGSIF calculation.
    bool possuiApuracaoSigSifFechada(double id_ordem_compra_gado);
    // Whether the company asks for ICMS collection guides and the order has one.
    bool guiaRecolhimentoAcerto();
    bool existeGuiaRecolhimento(double id_ordem_compra_gado, const platform::text::Variant& codigo_empresa);
    bool vPermiteContigenciaFSDA = true;
    std::string delimitador;
    std::string ServerURL;
    std::string mensagemCancelamento;
    std::string mensagemCancelamentoCTe;

    platform::db::Query& Q_NFe = Own<platform::db::Query>("Q_NFe", "Data_Base");
    platform::db::DataSource& DS_NFe = Own<platform::db::DataSource>("DS_NFe", &Q_NFe);
    platform::db::UpdateSQL& UPD_NFe = Own<platform::db::UpdateSQL>("UPD_NFe");
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::DataSource& DS_Romaneio = Own<platform::db::DataSource>("DS_Romaneio", &Q_Romaneio);
    platform::db::UpdateSQL& UPD_Romaneio = Own<platform::db::UpdateSQL>("UPD_Romaneio");
    platform::db::Query& Q_OrdemCompra = Own<platform::db::Query>("Q_OrdemCompra", "Data_Base");
    platform::db::DataSource& DS_OrdemCompra = Own<platform::db::DataSource>("DS_OrdemCompra", &Q_OrdemCompra);
    platform::db::UpdateSQL& UPD_OrdemCompra = Own<platform::db::UpdateSQL>("UPD_OrdemCompra");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ParametrosVendas = Own<platform::db::Query>("Q_ParametrosVendas", "Data_Base");
    platform::db::Query& Q_NFeSelecionada = Own<platform::db::Query>("Q_NFeSelecionada", "Data_Base");
    platform::db::UpdateSQL& UPDNFeSelecionada = Own<platform::db::UpdateSQL>("UPDNFeSelecionada");
    // The retained ICMS-ST control rows of one outgoing invoice.
    platform::db::Query& Q_VerificaControle = Own<platform::db::Query>("Q_VerificaControle", "Data_Base");
    // Its note is the manifest grid's current one.
    void Q_VerificaControleBeforeOpen(platform::db::Dataset& DataSet);
    // The company's trip-monitoring parameters, read after a send.
    platform::db::Query& Q_ValidaMonitoramentoInegracao =
        Own<platform::db::Query>("Q_ValidaMonitoramentoInegracao", "Data_Base");
    platform::db::Query& Q_cancelamento = Own<platform::db::Query>("Q_cancelamento", "Data_Base");
    platform::db::Query& Q_email = Own<platform::db::Query>("Q_email", "Data_Base");
    platform::db::Query& Q_TagsNFe = Own<platform::db::Query>("Q_TagsNFe", "Data_Base");
    platform::db::Query& Q_TagsNFeFatura = Own<platform::db::Query>("Q_TagsNFeFatura", "Data_Base");
    platform::db::Query& Q_TagsNFeDuplicatas = Own<platform::db::Query>("Q_TagsNFeDuplicatas", "Data_Base");
    platform::db::Query& Q_TagsNFeAutorizaXML = Own<platform::db::Query>("Q_TagsNFeAutorizaXML", "Data_Base");
    platform::db::Query& Q_TagsNFeItem = Own<platform::db::Query>("Q_TagsNFeItem", "Data_Base");
    platform::db::Query& Q_TagsNFePagamentoCartao = Own<platform::db::Query>("Q_TagsNFePagamentoCartao", "Data_Base");
    platform::db::Query& Q_ParteNFe = Own<platform::db::Query>("Q_ParteNFe", "Data_Base");
    platform::db::Query& Q_Observacoes = Own<platform::db::Query>("Q_Observacoes", "Data_Base");
    platform::db::DataSource& DS_Observacoes = Own<platform::db::DataSource>("DS_Observacoes", &Q_Observacoes);
    platform::db::Query& Q_UsuarioPreferencias = Own<platform::db::Query>("Q_UsuarioPreferencias", "Data_Base");
    platform::db::UpdateSQL& UPD_UsuarioPreferencias = Own<platform::db::UpdateSQL>("UPD_UsuarioPreferencias");
    platform::db::Query& Q_Parte_YB = Own<platform::db::Query>("Q_Parte_YB", "Data_Base");
    platform::db::Query& Q_TagsNFeExportacao = Own<platform::db::Query>("Q_TagsNFeExportacao", "Data_Base");
    platform::db::Query& Q_ObsCont = Own<platform::db::Query>("Q_ObsCont", "Data_Base");
    platform::db::Query& Q_TagsNFeItemDI = Own<platform::db::Query>("Q_TagsNFeItemDI", "Data_Base");
    platform::db::Query& Q_TagsNFeItemDIAdicoes = Own<platform::db::Query>("Q_TagsNFeItemDIAdicoes", "Data_Base");
    platform::db::Query& Q_TagsNFeItemCredPresumido =
        Own<platform::db::Query>("Q_TagsNFeItemCredPresumido", "Data_Base");
    platform::db::Query& Q_TagsNFeItemExportacao = Own<platform::db::Query>("Q_TagsNFeItemExportacao", "Data_Base");
    platform::db::Query& Q_DetExportIndireta = Own<platform::db::Query>("Q_DetExportIndireta", "Data_Base");
    platform::db::Query& Q_buscaDrawBack = Own<platform::db::Query>("Q_buscaDrawBack", "Data_Base");
    platform::db::Query& Q_TagsNFeItemIndicadorOrigemCombustivel =
        Own<platform::db::Query>("Q_TagsNFeItemIndicadorOrigemCombustivel", "Data_Base");

    platform::ui::PageControl* PageControl1;
    platform::ui::TabSheet* TabSheetNFe;
    platform::ui::TabSheet* TabSheetRomaneio;
    platform::ui::TabSheet* TabSheetOrdemCompra;
    platform::ui::TabSheet* TabSheetDFe;
    platform::ui::TabSheet* TabSheetCTe;
    platform::ui::TabSheet* TabSheetViagem;
    platform::ui::TabSheet* TabSheetNFSe;
    platform::ui::TabSheet* TabSheetMDFe;
    platform::ui::DBGrid* GridNFe;
    platform::ui::DBGrid* GridRomaneio;
    platform::ui::DBGrid* GridOrdemCompra;
    platform::ui::GroupBox* GroupBoxProgresso;
    platform::ui::RichEdit* RichProgresso;
    platform::ui::GroupBox* GroupBoxEdoc;
    platform::ui::Label* lblAmbiente;
    platform::ui::Label* lblScan;
    platform::ui::Label* lblSefaz;
    platform::ui::Label* lblVerificaCertificado;
    platform::ui::Label* lblDataCertificado;
    platform::ui::Label* lblInfoDataCertificado;
    platform::ui::Label* lblInfoCertificado;
    platform::ui::ComboBox* comboModo;
    platform::ui::Button* btnAtualizaStatus;
    platform::ui::GroupBox* GroupCancelamento;
    platform::ui::Panel* PnlProtocolo;
    platform::ui::Panel* Panel1;
    platform::ui::Button* btnEnvia;
    platform::ui::Button* btnResolve;
    platform::ui::Button* btnCancela;
    platform::ui::Button* btnImprime;
    platform::ui::Button* btnPreview;
    platform::ui::Button* btnReenvia;
    platform::ui::Button* btnExportaXML;
    platform::ui::Button* btnInutiliza;
    platform::ui::Button* btnDocumentos;
    platform::ui::Button* btnCertificados;
    platform::ui::Button* btnEncerra;
    platform::ui::Button* btnTermoCompromisso;
    platform::ui::Button* BtnMonitoramento;
    platform::ui::Button* btnComprovante;
    platform::ui::Button* btnObservacoesRomaneio;
    platform::ui::Button* btnObservacoesCompraGado;
    platform::ui::Button* btnExportaRomaneioExcel;
    platform::ui::Panel* Pnl_Impressao;
    platform::ui::GroupBox* GroupOperacoesImpressao;
    platform::ui::GroupBox* GroupCancelamentoImpressao;
    platform::ui::GroupBox* GroupExtrasImpressao;
    platform::ui::Button* btnImprimeNota;
    platform::ui::Button* BtnCancelaFormulario;
    platform::ui::Panel* pnlVerificaCertificado;
    platform::ui::Panel* Panel4;
    platform::ui::SpeedButton* b_SelecionarTodos;
    platform::ui::SpeedButton* b_DesmarcarTodos;
    platform::ui::SpeedButton* b_InverterSelecao;
    platform::ui::GroupBox* GroupBoxMotivoContingencia;
    platform::ui::ComboBox* ComboBoxMotivoContingencia;
    platform::ui::PopupMenu* ppChaveAcesso;
    platform::ui::MenuItem* CopiarChaveAcesso1;
    // The access keys of the NF-e and of the received document, each with the key-copy pop-up.
    platform::ui::DBText* DBText4;
    platform::ui::DBText* DBText18;
    platform::ui::CheckBox* CheckUtilizaImpressaoEdoc;
    platform::ui::ComboBox* ComboBoxImpressoras;
    platform::ui::Panel* pnlStatusComunicacaoManager;
    // The failure text, a label so that a short text can be centred.
    platform::ui::Label* MemoMensagemFalhaComunicacao;
    platform::ui::Panel* pnlAlerta;
    platform::ui::Panel* pnlDocumentoContingencia;
    platform::ui::Label* lblTextoDocumentosPendentes;
    platform::ui::Button* btnContingencia;
    platform::ui::Timer* TimerAtualizaStatus;
    platform::ui::Timer* TimerStandBy;

    // Entry points.
    TNFe gerenciarNFe(int id_nota_fiscal);
    void gerenciarOrdemCompra(int id_ordem_compra);
    void gerenciarRomaneio();

    platform::db::Query* consultaAtual();
    void exibirLog(const std::string& texto, platform::ui::TColor cor);
    void habilitarBotoes(bool habilitar, bool manterExtras);
    // The console's fields as a new console starts them; the received-documents tab hidden.
    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void btnEnviaClick(platform::ui::Component* Sender);
    void btnResolveClick(platform::ui::Component* Sender);
    void btnCancelaClick(platform::ui::Component* Sender);
    void btnReenviaClick(platform::ui::Component* Sender);
    void b_SelecionarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void b_InverterSelecaoClick(platform::ui::Component* Sender);
    void Q_NFeAfterOpen(platform::db::Dataset& DataSet);
    void Q_NFSeAfterOpen(platform::db::Dataset& DataSet);
    void Q_RomaneioAfterOpen(platform::db::Dataset& DataSet);
    void enviarNFe(platform::db::Query& Selecao);
    void enviarEmailNFe(const std::string& chave, const std::string& destinatario, const std::string& numero,
                        double id_entidade);

    // The selection and its checks.
    platform::db::Query& selecionarNFe();
    void selecionarNotasOrdemCompra();
    void selecionarNotasRomaneio();
    // Ticked manifest rows whose order is a re-delivery, counted by selecionarNotasRomaneio.
    int V_QtdeReentradaSelecionado = 0;
    bool verificaSelecaoEnvio(const std::string& Operacao);
    // The members of the family stop the action (a silent abort) after their message.
    void verificaSelecaoExportaXml(platform::db::Query& Selecao);
    void verificaSelecaoReenviarEmail(platform::db::Query& Selecao);
    void verificaSelecaoExportaXMLCTe(platform::db::Query& Selecao);
    void verificaSelecaoReenviarEmailCTe(platform::db::Query& Selecao);
    void verificaSelecaoAutorizada(platform::db::Query& Selecao);
    void verificaSelecaoCancelamentoCTe(platform::db::Query& Selecao);
    void verificaSelecaoObservacoes(platform::db::Query& Selecao);
    // "Observações": the first selected note's text in the observations dialog.
    void observacoes();
    void btnObservacoesRomaneioClick(platform::ui::Component* Sender);
    void btnObservacoesCompraGadoClick(platform::ui::Component* Sender);
    // The observations dialog on one document (the other ids 0).
    void mostrarObservacoes(const platform::text::Variant& IdNotaFiscal, const platform::text::Variant& IdCTe,
                            const platform::text::Variant& IdMDFe);
    // The trip tab's "Observações": the first selected CT-e's general observations.
    void btnObservacoesViagemClick(platform::ui::Component* Sender);
    TFormaEmissao lerFormaEmissaoNFe();
    // Small checks: the note's order has return-occurrence items; the notes of key 9 have no open title.
    bool VerificaBO(int AID_NFe);
    bool semTitulosEmAberto();

    // Emission modes and the contingency control.
    void carregarMotivosContingencia(const std::string& Motivos);
    void montarModosNFe();
    void montarModosCTe();
    TFormaEmissao lerFormaEmissaoCTe();
    std::string lerMotivoContingencia();
    void registrarFormaEmissaoEnvio(TNFe& NFe);
    void comboModoChange(platform::ui::Component* Sender);
    void comboModoCloseUp(platform::ui::Component* Sender);
    bool ModoDesabilitado(int Indice) const;
    void TrataIndicadoresContingencia(const TFormaEmissao& Forma);
    void TimerAtualizaStatusTimer(platform::ui::Component* Sender);
    void TimerStandByTimer(platform::ui::Component* Sender);
    // The EPEC notes left unauthorised, in their dialog; only in normal emission.
    void btnContingenciaClick(Component* Sender);
    // False when the interval is missing: the calling operation stops there.
    bool HabilitarControleContingenciaEPEC(bool Habilitar);
    bool PermiteContingenciaFSDA(const platform::text::Variant& Empresa);
    void DesabilitarItemModo(platform::ui::ComboBox* Combo, int Indice, bool Agir);
    void AlterarModoNFeParametros(const std::string& Nome);

    // The billing-date control of the manifest page: a refusal stops the operation silently.
    void VerificarDataFaturamento(platform::ui::Component* AOwner, const std::string& DataFaturamento,
                                  const std::string& DataSaida, const platform::text::Variant& CodigoEmpresa);
    void ValidarDatasFaturamentoRomaneio();
    // The units an undone outgoing note used go back to its entry notes' remaining control rows;
    // both run inside the caller's transaction.
    void RecalcularSaldoICMSSTRetido(const std::string& NotaSaida);
    void ExcluirControleICMSSTRetido(double NotaSaida);

    // The certificate's expiry and the log of the manager's answers.
    void VerificaVencimentoCertificado(const std::string& tipo);
    void Registra_Log_Retorno(const std::string& form, const std::string& action, const std::string& obs);

    // The user's printer for documents printed through the manager.
    void carregarPreferenciaImpressora();
    void CheckUtilizaImpressaoEdocClick(platform::ui::Component* Sender);
    void ComboBoxImpressorasCloseUp(platform::ui::Component* Sender);
    void gravarPreferenciaImpressora();
    void Q_UsuarioPreferenciasAfterInsert(platform::db::Dataset& DataSet);
    // The preference is written as soon as it is posted.
    void Q_UsuarioPreferenciasAfterPost(platform::db::Dataset& DataSet);
    std::string impressoraSelecionada();
    // "Copiar Chave Acesso": the NF-e list's current key on the clipboard.
    void CopiarChaveAcesso1Click(platform::ui::Component* Sender);
    platform::text::Variant impressoraEDoc();

    // The manager's NF-e status and mode.
    void atualizarStatusNFe();
    // The manager's NF-e mode at show; a manager that does not answer leaves the console without control.
    void lerModoEmissao();
    void exibirFalhaComunicacao(bool Visivel, const std::string& Texto);
    std::string validarStatus(const std::string& Resposta);
    void alterarModoNFe(const std::string& Modo);
    void validarModo(const std::string& Resposta);
    bool verificarCertificadoVencido(const std::string& Resposta);
    void btnAtualizaStatusClick(platform::ui::Component* Sender);
    void btnExportaClick(platform::ui::Component* Sender);
    void btnInutilizaClick(platform::ui::Component* Sender);
    void btnPreviewClick(platform::ui::Component* Sender);
    void btnImprimeClick(platform::ui::Component* Sender);
    void exportarXML(const std::string& chave, const std::string& pasta, double id);
    void exportarXMLNFSe(const std::string& pasta, double id);
    void gerenciaExportacao(platform::db::Query& Selecao, const std::string& pasta);
    void exportarXmlFacade();

    // The point of sale's emission type, the manager's NFC-e mode and its configuration reads.
    void SetarModoManagerNFCe(const std::string& TipoEmissao);
    void AtualizarTipoEmissaoPDVs(const std::string& TipoEmissao, TTipoConexao TipoConexao,
                                  platform::text::DateTime Data_Contingencia, const std::string& Motivo_Contingencia,
                                  double Codigo_Empresa);
    void InserirLogTipoEmissao(const std::string& Motivo, const std::string& Usuario, TTipoConexao TipoConexao,
                               const std::string& ContingenciaForma, double CodigoEmpresa, double IdUsuario,
                               double TipoEmissao, double SequencialPDV);
    std::string ConsultaFormaEmissaoNFE();
    std::string ConsultaFormaEmissaoNFCE();
    bool verificarManagerAtivoNFCe();
    std::string ConsultarStatusNFeParametros();
    std::string NumeroAutomatico(const std::string& Tipo);
    void ConfigurarImpressaoUnidadeTributada();

    // The manager client.
    void setarParametrosEDoc(const std::string& Cnpj = {});
    void validaException(const std::string& Resposta);
    std::string ManagerGet(const std::string& Caminho);
    std::string ManagerPost(const std::string& Caminho, const std::vector<std::string>& Linhas);
    std::string numeracaoAutomaticaManager(const std::string& Tipo);

    // The TX2 writer.
    void gerarTX2NFe(TNFe& NFe);
    double incluirNumeroLote(std::vector<std::string>& Lista);
    void incluirCobrancaNFe(std::vector<std::string>& Lista, int id_nota);
    void GerarParteAutorizadosXML(std::vector<std::string>& Lista, int id_nota);
    void incluirItensNFe(std::vector<std::string>& Lista, int id_nota);
    void GerarPagamentosNFe(std::vector<std::string>& Lista, int id_nota);
    void incluirNotasReferenciadas(std::vector<std::string>& Lista, int id_nota);
    void incluirExportacaoNFe(std::vector<std::string>& Lista, int id_nota);
    void incluirObservacaoContribuinte(std::vector<std::string>& Lista, int id_nota);
    void incluirDeclaracaoImportacao(std::vector<std::string>& Lista, double id_item_nota);
    void incluirAdicoesImportacao(std::vector<std::string>& Lista, double id_item_nota);
    void incluirCreditoPresumidoItem(std::vector<std::string>& Lista, double id_item_nota, const std::string& Modelo);
    void GerarCamposExportacaoItem(std::vector<std::string>& Lista, double id_item_nota);
    void GerarExportacaoIndireta(std::vector<std::string>& Lista, double id_item_nota);
    void GerarOrigemCombustivel(std::vector<std::string>& Lista, double id_item_nota);
    // The note's company (through its outgoing note) and the environment's first letter.
    platform::text::Variant retornaEmpresaNotaFiscal(int id_nota);
    std::string letraAmbiente();
    int tipoDocumentoNota(int id_nota);
    std::string CNPJIntermediadorCategoriaNota(int id_nota);
    std::string PerfilIntermediadorCategoriaNota(int id_nota);
    // The coupon's order category (0 without one) and that category's intermediary.
    double CategoriaCupom(double idCupom);
    std::string CNPJIntermediadorCategoriaPDV(double categoria);
    std::string PerfilIntermediadorCategoriaPDV(double categoria);
    void incluirEmailNFe(std::vector<std::string>& Lista, int id_nota);
    void validarCategoriaNotaEntrada(int tpNF, int id_nota);
    void gravarTX2NFe(const TNFe& NFe);

    // Answers and states.
    bool entradaComDevolucao(platform::db::Query& Selecao);
    TRetornoManager enviarLoteNFe(platform::db::Query& Selecao);
    TRetornoManager reenviarNFeIgnorandoModo(double id, const std::string& chave);
    void lerRetornoManager(double id, const std::string& chave, TRetornoManager& Resultado, bool consultarPorChave,
                           const std::string& modo, const std::string& linha);
    void lerRetornoDocumento(const std::string& linha, TRetornoManager& Resultado, double id);
    void consultarNFe(const std::string& chave, TRetornoManager& Resultado, double id);
    void consultarDocumento(const std::string& chave, TRetornoManager& Resultado, double id);
    std::string descricaoSituacao(const std::string& situacao);
    void aplicarRetornoNFe(const TRetornoManager& Retorno, bool reenviar);
    void exibirRetorno(const TRetornoManager& Retorno, const std::string& tipo);

    void setarNFeProcessamento(double id);
    void setarNFeAutorizada(const TRetornoManager& Retorno);
    void gravarXMLNFe(const TRetornoManager& Retorno);
    void setarNFeDigitacao(double id);
    void setarNFeDenegada(double id);
    void setarSituacaoNFeCancelada(const std::string& chave, const std::string& protocolo, const std::string& data,
                                   double id);
    void validarRegraTransportadora(double id);
    void setarFormaEmissaoNota(double id, int forma);
    void dadosCancelamento(const DadosCancelamento& Dados);
    void cancelarNFe(const std::string& chave, double id);
    std::vector<std::string> camposCancelamento(bool nfse, double id);
    std::string xmlCancelamentoDestinatario(const std::string& chave);
    void validaRetornoCancelamento(const std::string& resposta, const std::string& chave, TRetornoManager& Resultado,
                                   double id);
    void cancelarFacade();
    void gerenciaCancelamento(platform::db::Query& Selecao);
    bool verificaSelecaoCancelamento(platform::db::Query& Selecao);
    void resolverNFeFacade(platform::db::Query& Notas);
    TRetornoManager resolverNFe(double id, const std::string& chave);
    void descartarNFe(const std::string& chave, double id);
    void remarcarSelecao(platform::db::Query& Selecao);

private:
    platform::net::HttpClient IdHTTP1;
    std::string cookie_;
    DadosCancelamento cancelamento_;

    void CriaControles();
    void CriaControlesContingencia();
    void CriaControlesImpressora();
    double entidadeUsuario_ = 0;
    struct RegraSelecao;
    // Walks the selection: refused numbers joined by ",", then the empty selection; the SCAN
    // documents counted are returned.
    int verificaSelecao(platform::db::Query& Selecao, const RegraSelecao& Regra);
    void verificaScan(int Scan, const char* Documento);
    void retirarNotasComOcorrencia(platform::db::Query& Selecao);
    void MostraContingencia();
    void PreencheModos(const std::vector<std::string>& Modos);
    std::vector<bool> modosDesabilitados_;
    platform::db::Query* listaSelecao();
    void MontaConsultas();
    void MontaConsultasGrupos();
    void AbreParametros();
    void MostraPagina(platform::ui::TabSheet* Pagina);
    void PreparaPainelManager(bool UtilizaNFe, int Altura);
    void prepararManagerNFe();
    bool UtilizaNFe();
    void reabrirParametrosVendas();
    void MarcaTodos(int Sel);
    void ExecutaBloco(const std::vector<std::string>& Linhas,
                      const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros,
                      const std::string& Prefixo);
    void incluirGrupo(std::vector<std::string>& Lista, platform::db::Query& Query, const std::string& Abre,
                      const std::string& Fecha);
    std::string consultaLote(double Lote);
    std::string postLote(const std::vector<std::string>& Lote);

public:
    // CT-e.
    struct TCTe {
        int id_cte = 0;
        std::vector<std::string> CTe;
        std::string chave_acesso;
        std::string descricaoFormaEmissao;
        std::string situacao;
        std::string descricao_situacao;
    };

    platform::db::Query& Q_Cte = Own<platform::db::Query>("Q_Cte", "Data_Base");
    platform::db::DataSource& DS_Cte = Own<platform::db::DataSource>("DS_Cte", &Q_Cte);
    platform::db::UpdateSQL& UpdCTe = Own<platform::db::UpdateSQL>("UpdCTe");
    platform::db::Query& Q_Viagem = Own<platform::db::Query>("Q_Viagem", "Data_Base");
    // The CT-e of one manifest's trips, whose text the trip grid takes for that manifest.
    platform::db::Query& Q_ViagemCteNfe = Own<platform::db::Query>("Q_ViagemCteNfe", "Data_Base");
    platform::db::DataSource& DS_Viagem = Own<platform::db::DataSource>("DS_Viagem", &Q_Viagem);
    platform::db::UpdateSQL& Upd_Viagem = Own<platform::db::UpdateSQL>("Upd_Viagem");
    platform::db::Query& Q_CTeSelecionado = Own<platform::db::Query>("Q_CTeSelecionado", "Data_Base");
    platform::db::Query& Q_CancelamentoCTe = Own<platform::db::Query>("Q_CancelamentoCTe", "Data_Base");
    platform::db::Query& Q_VerificaFat_NFe_CTe = Own<platform::db::Query>("Q_VerificaFat_NFe_CTe", "Data_Base");
    platform::db::Query& Q_TagsCTe = Own<platform::db::Query>("Q_TagsCTe", "Data_Base");
    platform::db::Query& Q_TagsCTeInfNFe = Own<platform::db::Query>("Q_TagsCTeInfNFe", "Data_Base");
    platform::db::Query& Q_TagsCTeInfOutros = Own<platform::db::Query>("Q_TagsCTeInfOutros", "Data_Base");
    platform::db::Query& Q_TagsCTeCompPrest = Own<platform::db::Query>("Q_TagsCTeCompPrest", "Data_Base");
    platform::db::Query& Q_TagsCTeCarga = Own<platform::db::Query>("Q_TagsCTeCarga", "Data_Base");
    platform::db::Query& Q_TagsCTeSeguro = Own<platform::db::Query>("Q_TagsCTeSeguro", "Data_Base");
    platform::db::Query& Q_CTeDocAnteeriorEmissor = Own<platform::db::Query>("Q_CTeDocAnteeriorEmissor", "Data_Base");
    platform::db::Query& Q_CteDocAnterior = Own<platform::db::Query>("Q_CteDocAnterior", "Data_Base");
    platform::db::Query& Q_TagsCTeDocMultimodal = Own<platform::db::Query>("Q_TagsCTeDocMultimodal", "Data_Base");
    platform::db::Query& Q_TagsCTeComplemento = Own<platform::db::Query>("Q_TagsCTeComplemento", "Data_Base");
    platform::db::Query& Q_TagsCTeComplementoCompPrest = Own<platform::db::Query>("Q_TagsCTeComplementoCompPrest", "Data_Base");
    platform::db::Query& Q_TagsCTeValePedagio = Own<platform::db::Query>("Q_TagsCTeValePedagio", "Data_Base");
    platform::db::Query& Q_TagsCTeVeiculos = Own<platform::db::Query>("Q_TagsCTeVeiculos", "Data_Base");
    platform::db::Query& Q_TagsCTeMotoristas = Own<platform::db::Query>("Q_TagsCTeMotoristas", "Data_Base");
    platform::db::Query& Q_EnvEmail = Own<platform::db::Query>("Q_EnvEmail", "Data_Base");
    platform::ui::DBGrid* GridCTe = nullptr;
    platform::ui::DBGrid* GridViagem = nullptr;
    platform::ui::Label* LblDanfeDacte = nullptr;
    platform::ui::Button* btnDesfazerFaturamentoCTe = nullptr;
    platform::ui::Button* btnObservacoesViagem = nullptr;
    // The manager answered the CT-e mode as contingency when the console opened.
    bool vModoCTeContingencia = false;
    int v_sequencial_romaneio_selecionado = 0;
    int v_id_viagem_romaneio = 0;
    int v_sequencial_romaneio_viagem = 0;

    // Entry points: the CT-e under key 15, the trips under key 14.
    void gerenciarCTe();
    void gerenciarViagem();
    // The CT-e tab or the trip tab is the current page.
    bool abaCTeAtiva();
    void cxGridDBTViagemSelPropertiesEditValueChanged(platform::ui::Component* Sender);
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(platform::ui::Component* Sender);

    // The TX2 text and the lot.
    void gerarTX2CTe(TCTe& CTe);
    double gerarCabecalhoLoteCTe(std::vector<std::string>& Lista);
    void gravarTX2CTe(const TCTe& CTe);
    void incluirEmailDestinatarioCTe(std::vector<std::string>& Lista, int id_cte);

    // Sending, resolving and answers.
    void enviarFacade();
    void resolverFacade();
    void cancelarCTeFacade();
    void atualizarStatusFacade();
    platform::db::Query& selecionarCTe();
    // The ticked CT-e of the loose CT-e grid, or of the trips grid, under key 1.
    void selecionarCTeAvulso();
    void selecionarCTeViagem();
    // Q_CTeSelecionado over key 1 filled afresh by one grid's selection routine.
    platform::db::Query& selecionarCTeDaGrade(void (TF_eDoc::*Selecionar)());
    // The Campo of every row of a grid's list whose SEL shows "1", under key 1; the current row kept.
    static void InsereMarcados(platform::db::Query& Lista, const char* Campo);
    bool validaSelecaoCTe(const std::string& operacao);
    bool validarTagsCTe(const std::string& numero, int id_cte);
    void enviarCTe(platform::db::Query& Selecao);
    TRetornoManager transmitirLoteCTe(platform::db::Query& Selecao);
    void resolverCTe(platform::db::Query& Selecao);
    TRetornoManager resolverDocumentoCTe(double id_cte, const std::string& chave);
    TRetornoManager consultarCTe(const std::string& chave, double id_cte = 0);
    void aplicarRetornoCTe(const TRetornoManager& Retorno, int resolvendo);
    void registrarRetornoCTe(const TRetornoManager& Retorno);
    void descartarCTe(const std::string& chave);
    void gravarFormaEmissaoCTe(TCTe& CTe);
    void remarcarSelecaoCTe(platform::db::Query& Selecao);
    void posEnvioCTe(platform::db::Query& Selecao, bool ConsultarStatus);
    void cancelarCTeBanco(double id_cte, const std::string& data);

    // States, the cancellation answer, XML and e-mail.
    void setarSituacaoCTeProcessamento(double id_cte);
    void setarSituacaoCTeAutorizado(const TRetornoManager& Retorno);
    void setarSituacaoCTeDigitacao(double id_cte);
    void setarSituacaoCTeDenegado(double id_cte);
    void setarSituacaoCTeCancelado(const std::string& chave, const std::string& tipo, double id_cte);
    std::string validaRetornoCancelamentoCTe(const std::string& resposta, double id_cte);
    void cancelarCTe(double id_cte);
    void cancelarCTeForaSistema(double id_cte);
    int documentoEmitidoForaSistema(double id_cte);
    // A manager answer reporting SEFAZ paralysed (108 or 109 with "PARALISADO"), its line logged in red.
    bool servicoSefazParalisado(const std::string& Resposta);
    void gerenciaCancelamentoCTe(platform::db::Query& Selecao);
    void exportarXmlCTe(const std::string& chave, const std::string& pasta);
    void gerenciaReenvioEmailsCte(platform::db::Query& Selecao);
    void enviarEmailCTe(const std::string& chave, const std::string& tomador, const std::string& numero,
                        double id_entidade);
    void gravarXMLCTe(const TRetornoManager& Retorno);
    std::string consultarXMLCancelamentoCTe(const std::string& chave);

    // Status and mode of the CT-e service.
    void consultarStatusCTe();
    void interpretarStatusCTe(const std::string& Resposta);
    // "NORMAL" or "CONTINGENCIA" at the manager; in contingency the environment, the mode and the
    // reason box are shown. A failed request raises.
    std::string retornaModoCTe();
    void alterarModoCTe(const std::string& Modo);
    void alterarModoFacade();

    // A post to another company's manager account (the console's client and its settings).
    std::string ManagerPostConta(const std::string& Host, const std::string& Porta, const std::string& Cookie,
                                 const std::string& Caminho, const std::vector<std::string>& Linhas);
    // The disabling dialog of CT-e number ranges.

    // The trip tab.
    void verificarViagemRomaneio(int romaneio);
    void Q_RomaneioAfterScroll(platform::db::Dataset& DataSet);
    void Q_ViagemAfterOpen(platform::db::Dataset& DataSet);
    void Q_CteAfterOpen(platform::db::Dataset& DataSet);
    void habilitaEdoc_Nfe_Cte(int romaneio);
    void atualizarAbaAtiva();
    void posicionaLegendaImpressao(const char* Legenda, int Left);
    void PageControl1Change(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void FormCloseQuery(platform::ui::Component* Sender, bool& CanClose);
    void desfazerFaturamentoCTe(int viagem, double id_cte);
    int viagemAtual();
    void btnDesfazerFaturamentoCTeClick(platform::ui::Component* Sender);
    // The buttons a CT-e selection allows, by the species of the last CT-e ticked.
    // The buttons by the last CT-e ticked in one grid (its selection routine).
    void habilitarBotoesSelecaoCTe(void (TF_eDoc::*Selecionar)());

private:
    void CriaControlesCTe();
    void MontaConsultasCTe();
    void MontaConsultasTagsCTe();
    void AbreListaCTe(platform::db::Query& Lista);
    void AbreConsoleCTe(platform::ui::TabSheet* Pagina, platform::db::Query& Lista, const char* Vazia);
    void incluirGruposCTe(std::vector<std::string>& Lista, int id_cte, const std::string& versao);
    void incluirComplementoCTe(std::vector<std::string>& Lista, int id_cte, bool v400);
    TRetornoManager lerRetornoCTe(const std::string& Linha, double id_cte);
    TRetornoManager enviarDocumentoCTe(platform::db::Query& Selecao);
    void prepararEnvioCTe(TCTe& CTe, std::vector<std::string>& Texto);
    platform::db::Query& gradeCTe();
    bool marcandoCTe_ = false;

    // MDF-e
public:
    // One MDF-e travelling through the TX2 writer; the caller owns its lines.
    struct TMDFe {
        double id_mdfe = 0;
        std::vector<std::string> MDFe;
        std::string chave_acesso;
        std::string descricaoFormaEmissao;
        std::string situacao;
        std::string descricao_situacao;
        std::string retorno_completo;
    };

    platform::db::Query& Q_MDFe = Own<platform::db::Query>("Q_MDFe", "Data_Base");
    void Q_MDFeAfterOpen(platform::db::Dataset& DataSet);
    platform::db::DataSource& DS_MDFe = Own<platform::db::DataSource>("DS_MDFe", &Q_MDFe);
    platform::db::UpdateSQL& UPD_MDFe = Own<platform::db::UpdateSQL>("UPD_MDFe");
    platform::db::Query& Q_MDFeSelecionado = Own<platform::db::Query>("Q_MDFeSelecionado", "Data_Base");
    platform::db::Query& Q_TagsMDFe = Own<platform::db::Query>("Q_TagsMDFe", "Data_Base");
    platform::db::Query& Q_CancelamentoMDFe = Own<platform::db::Query>("Q_CancelamentoMDFe", "Data_Base");
    platform::db::Query& Q_EncerramentoMDFe = Own<platform::db::Query>("Q_EncerramentoMDFe", "Data_Base");
    platform::db::Query& Q_DadosCondutorMDFe = Own<platform::db::Query>("Q_DadosCondutorMDFe", "Data_Base");
    platform::db::Query& Q_MDFeEmail = Own<platform::db::Query>("Q_MDFeEmail", "Data_Base");
    platform::ui::DBGrid* GridMDFe = nullptr;
    platform::ui::Button* btnObservacaoMDFe = nullptr;
    platform::ui::Button* btnInserirCondutor = nullptr;
    std::string retornoCancelamento;

    void gerenciarMDFe();
    platform::db::Query& selecionarMDFe();
    void marcarSelecaoMDFe(int Valor);
    void inverterSelecaoMDFe();
    bool abaMDFeAtiva();
    void carregarModosEmissaoMDFe();
    void btnObservacaoMDFeClick(platform::ui::Component* Sender);
    // False after its warning.
    bool validarObservacaoMDFe(platform::db::Query& Selecao);

    void montarTX2MDFe(TMDFe& documento, double Lote);
    void gravarTX2MDFe(const TMDFe& documento);
    bool notaTecnicaVigente(const std::string& Codigo, double Versao, double IdMDFe);
    bool notaTecnica2021001Vigente(double IdMDFe);
    platform::text::DateTime retornaVigenciaNotaTecnica(const std::string& Codigo, double Versao, double IdMDFe);
    platform::text::DateTime consultarVigenciaNotaTecnica(const std::string& Codigo, const std::string& Modelo,
                                                          const std::string& Ambiente, double Versao,
                                                          const platform::text::Variant& Empresa);
    // The same over the point-of-sale connection; the version as the coupon's writer names it.
    platform::text::DateTime consultarVigenciaNotaTecnicaFD(const std::string& Codigo,
                                                            const platform::text::Variant& Modelo,
                                                            const std::string& Ambiente, const std::string& Versao,
                                                            const platform::text::Variant& Empresa);

    void enviarMDFe(platform::db::Query& Selecao);
    bool validarOperacaoMDFe(const std::string& Operacao);
    TFormaEmissao retornaFormaEmissaoMDFe();
    void consultarStatusServicoMDFe();
    void exibirStatusServicoMDFe(const std::string& Resposta);
    void AlterarModoMDFe(const std::string& Nome);
    TRetornoManager transmitirLoteMDFe(platform::db::Query& Selecao);
    double proximoLoteMDFe();
    void setarFormaEmissaoMDFe(TMDFe& documento);
    void setarSituacaoMDFeProcessamento(double IdMDFe);
    void resolverMDFe(platform::db::Query& Selecao);
    TRetornoManager resolverDocumentoMDFe(double IdMDFe, const std::string& Chave);
    void reselecionarDocumentos(platform::db::Query& Selecao);

    void aplicarRetornoMDFe(const TRetornoManager& Retorno, bool Descartar);
    void gravarXmlMDFe(const TRetornoManager& Retorno);
    void exibirRetornoMDFe(const TRetornoManager& Retorno);
    void consultarMDFe(const std::string& Chave, TRetornoManager& Resultado, double IdMDFe);
    void descartarMDFe(const std::string& Chave);
    void setarSituacaoMDFeAutorizado(const TRetornoManager& Retorno);
    void setarSituacaoMDFeCancelado(const std::string& Chave, double IdMDFe);
    void setarSituacaoMDFeDenegado(double IdMDFe);
    void setarSituacaoMDFeDigitacao(double IdMDFe);
    void setarSituacaoMDFeEncerrado(const TRetornoManager& Retorno);
    std::string retornaXmlCancelamentoMDFe(const std::string& Chave);

    void cancelarFacadeMDFe();
    bool validarCancelamentoMDFe(platform::db::Query& Selecao);
    void cancelarMDFe(platform::db::Query& Selecao);
    void cancelarDocumentoMDFe(double IdMDFe);
    void validaRetornoCancelamentoMDFe(const std::string& Resposta, std::string& Status, double IdMDFe);
    void btnEncerraClick(platform::ui::Component* Sender);
    void encerrarFacade();
    void encerrarMDFe(platform::db::Query& Selecao);
    void encerrarDocumentoMDFe(double IdMDFe);
    void btnInserirCondutorClick(platform::ui::Component* Sender);
    void inserirCondutorMDFe();
    platform::text::Variant pesquisarCondutor();
    void gravarCondutorMDFe(platform::db::Query& Condutor, double IdMDFe);
    bool verificaSelecaoReenviarEmailMDFe(platform::db::Query& Selecao);
    void gerenciaReenvioEmailsMDFe(platform::db::Query& Selecao);
    void enviarEmailMDFe(const std::string& Chave, double IdMDFe, const std::string& Numero);
    bool verificaSelecaoExportaXMLMDFe(platform::db::Query& Selecao);
    void exportarXmlMDFe(const std::string& Chave, const std::string& Pasta);
    void previewMDFe();
    // Whether a live MDF-e (any state but typing and cancelled) carries the CT-e or the NF-e
    // (the other id 0); Descricao gets that MDF-e's state text.
    bool possuiMDFeAtivo(double IdCTe, double IdNotaFiscal, std::string* Descricao = nullptr);
    platform::db::Query& Q_MDFeDocumentos = Own<platform::db::Query>("Q_MDFeDocumentos", "Data_Base");

    // The carriers' e-mails of the invoices of their load manifests.
    struct NotaTransportadora {
        std::string romaneio, transportadora, modelo, placa, razaoSocial, pedido, nota, data, chave, peso, valor;
    };
    struct EmailTransportadora {
        std::string romaneio;
        std::vector<std::size_t> notas;  // indices of the notes, in order
        std::string lista;
        bool fechado = false;
    };
    // One e-mail per load manifest and at most 10 notes; a list cut short ends "CONTINUE...".
    static std::vector<EmailTransportadora> AgrupaNotasTransportadora(const std::vector<NotaTransportadora>& Notas);
    platform::db::Query& Q_Transportadora = Own<platform::db::Query>("Q_Transportadora", "Data_Base");
    platform::db::Query& qryAutoTexto = Own<platform::db::Query>("qryAutoTexto", "Data_Base");
    platform::db::Query& Q_DadosEmailTransp = Own<platform::db::Query>("Q_DadosEmailTransp", "Data_Base");
    platform::db::Query& Q_InserirNotificacao = Own<platform::db::Query>("Q_InserirNotificacao", "Data_Base");
    void MontaConsultasTransportadora();
    void EnviarEmailTransportadora(platform::db::Query& Selecao);
    void btnExportaRomaneioExcelClick(platform::ui::Component* Sender);

    // The MDF-e of a manifest (a transshipment under its master) or of a trip on the MDF-e tab.
    platform::db::Query& Q_VerificaFatVia_MDFe = Own<platform::db::Query>("Q_VerificaFatVia_MDFe", "Data_Base");
    platform::db::Query& Q_MDFeRomaneioViagem = Own<platform::db::Query>("Q_MDFeRomaneioViagem", "Data_Base");
    int v_sequencial_viagem_selecionada = 0;
    void Q_ViagemAfterScroll(platform::db::Dataset& DataSet);
    // Either argument may be 0.
    void verificarMDFeViagem(int Romaneio, int Viagem);
    void habilitaEdocViagem(int Romaneio, int Viagem);

    // The manifests handed to trip monitoring and traceability after their notes' send.
    platform::db::Query& Q_RomaneioEnvioMonitoramentoViagem =
        Own<platform::db::Query>("Q_RomaneioEnvioMonitoramentoViagem", "Data_Base");
    platform::db::Query& Q_RomaneioEnvioXMLMonitoramento =
        Own<platform::db::Query>("Q_RomaneioEnvioXMLMonitoramento", "Data_Base");
    platform::db::Query& Q_RomaneioXMLSafeTrace = Own<platform::db::Query>("Q_RomaneioXMLSafeTrace", "Data_Base");
    void enviarIntegracaoMonitoramento();
    void enviarViagemMonitoramento();
    void cancelarViagemMonitoramento();
    void enviarRomaneiosSafeTrace();
    void BtnMonitoramentoClick(platform::ui::Component* Sender);
    static bool monitoramentoPendente(const std::string& Status);

private:
    void CriaControlesMDFe();
    void MontaConsultasMDFe();
    void MontaConsultasTX2MDFe();
    void LigaBotoesMDFe();
    platform::db::Query& ConsultaTX2MDFe(const std::string& Nome);
    void incluirGrupoMDFe(std::vector<std::string>& Lista, const std::string& Consulta, double IdMDFe,
                          const std::string& Abre, const std::string& Fecha);
    // Runs Acao with the console's buttons off, on again afterwards whatever happens.
    void SemBotoesMDFe(const std::function<void()>& Acao);
    void RestauraFormaEmissaoMDFe(double IdMDFe);
    std::string descricaoSituacaoMDFe(const std::string& Situacao);
    void MontaConsultasMonitoramento();
    int integracoesMonitoramento_ = 0;
    void atualizarAbaMDFe();
    // The company of the console's current list.
    int empresaListaAtiva();
    // The MDF-e work of the console's shared buttons while the MDF-e tab is showing.
    bool botoesMDFeLigados_ = false;
    void EnfileiraEmailTransportadora(const NotaTransportadora& Nota, const std::string& Lista,
                                      const platform::text::Variant& Empresa, const platform::text::Variant& IdNota);
    // The blocks of the state setters: one statement committed, its failure under the prefix.
    void BlocoMDFe(const std::vector<std::string>& Linhas,
                   const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros,
                   const std::string& Prefixo, bool Replicacao);
    std::string ConsultaChaveMDFe(const std::string& Campos, const std::string& Chave);
    std::map<std::string, platform::db::Query*> consultasTX2MDFe_;

    // Printing: documents through the manager, conference reports, receipts, stubs and pre-printed forms.
public:
    // Files of one run's downloads; the merged files shown are removed when the console goes.
    std::vector<std::string> sDanfes;
    platform::db::Query& Q_DanfeConferencia = Own<platform::db::Query>("Q_DanfeConferencia", "Data_Base");
    platform::db::Query& Q_DanfeConferenciaItem = Own<platform::db::Query>("Q_DanfeConferenciaItem", "Data_Base");
    platform::db::Query& Q_DanfeConferenciaFatura = Own<platform::db::Query>("Q_DanfeConferenciaFatura", "Data_Base");
    platform::db::Query& Q_DanfeConferenciaNFSe = Own<platform::db::Query>("Q_DanfeConferenciaNFSe", "Data_Base");
    // The supplier's document the purchase-invoice form opened the console on, and its stored XML.
    platform::db::Query& Q_NotasDestinadas = Own<platform::db::Query>("Q_NotasDestinadas", "Data_Base");
    platform::db::Query& Q_XMLMDeExportados = Own<platform::db::Query>("Q_XMLMDeExportados", "Data_Base");
    platform::db::DataSource& DS_NotasDestinadas = Own<platform::db::DataSource>("DS_NotasDestinadas", &Q_NotasDestinadas);
    platform::ui::DBGrid* GridDFe = nullptr;
    platform::db::Query& Q_DacteConferencia = Own<platform::db::Query>("Q_DacteConferencia", "Data_Base");
    void Q_DanfeConferenciaItemAfterOpen(platform::db::Dataset& DataSet);
    void Q_DacteConferenciaAfterOpen(platform::db::Dataset& DataSet);
    platform::db::Query& Q_DocDacte = Own<platform::db::Query>("Q_DocDacte", "Data_Base");
    platform::db::Query& Q_ServicoDacte = Own<platform::db::Query>("Q_ServicoDacte", "Data_Base");
    platform::db::Query& Q_DacteTransportador = Own<platform::db::Query>("Q_DacteTransportador", "Data_Base");
    platform::db::Query& Q_ComprovanteQuebra = Own<platform::db::Query>("Q_ComprovanteQuebra", "Data_Base");
    platform::db::Query& Q_Comprovante = Own<platform::db::Query>("Q_Comprovante", "Data_Base");
    platform::db::Query& Q_ComprovanteTitulos = Own<platform::db::Query>("Q_ComprovanteTitulos", "Data_Base");
    platform::db::Query& Q_ComprovanteTotal = Own<platform::db::Query>("Q_ComprovanteTotal", "Data_Base");
    platform::db::Query& Q_ComprovanteRastreabilidade =
        Own<platform::db::Query>("Q_ComprovanteRastreabilidade", "Data_Base");
    platform::db::Query& Q_Canhotos = Own<platform::db::Query>("Q_Canhotos", "Data_Base");
    void Q_CanhotosAfterOpen(platform::db::Dataset& DataSet);
    platform::db::Query& Q_NotaFiscal = Own<platform::db::Query>("Q_NotaFiscal", "Data_Base");
    platform::db::Query& Q_ItemNota = Own<platform::db::Query>("Q_ItemNota", "Data_Base");
    platform::db::Query& ppQ_Reports = Own<platform::db::Query>("ppQ_Reports", "Data_Base");
    platform::ui::Button* btnComprovantePy = nullptr;
    platform::ui::Button* btnDocumentosPy = nullptr;
    platform::ui::Button* BtnCancelaIntegral = nullptr;
    // The DACTE conference's sheet counter.
    int paginaDacte = 0;
    // The cancellation dialog's "imprime": 0 the whole note, 1 only its paper form.
    int vImprimeCancelamento = 0;
    // The conference reports and the receipts, built once per console.
    std::shared_ptr<struct RelatoriosEDoc> Relatorios;
    // The report of the note printed on its pre-printed form; replaced for every note.
    std::shared_ptr<platform::report::Report> CurrentReport;

    void imprimeFacade();
    void previewFacade();
    void previewNFe();
    void previewNFSe();
    platform::db::Query* baixarDocumentosPreview(bool NFSe);
    // The console opened by the purchase-invoice form on a received document.
    static constexpr const char* kNotaEntradaNovo = "Ex_F_Nota_Entrada_Novo";
    void MontaConsultasDocumentoRecebido();
    bool documentoRecebido();
    void mostrarDocumentoRecebido();
    void processarDocumentoRecebido();
    void previewCTe();
    // The deployment's temporary folder (setting [edoc] pasta_temporaria), ending with a separator.
    std::string GetNomeDiretorioTemp();
    // The conference report of the notes of key 5 with its three title words; shown or printed.
    void mostrarConferenciaNFe(const std::string& Titulo2, const std::string& Titulo3, bool Imprimir);

    void btnComprovanteClick(platform::ui::Component* Sender);
    void imprimeComprovante(int Linhas, bool Visualiza);
    void imprimeCanhotos(bool Visualiza);
    int notaSemValidadeFiscal(double id_nota_fiscal);

    void btnImprimeNotaClick(platform::ui::Component* Sender);
    void ImprimirNotasLayout(platform::db::Query& Notas);
    bool ValidarSelecaoImpressao();
    void AtribuiPropriedadesImpressora();
    void CriaNovoReport();
    void RemoverFontesNota();
    void PrepararFontesNota(double id_nota_fiscal);
    void Q_NotaFiscalAfterScroll(platform::db::Dataset& DataSet);
    void BtnCancelaIntegralClick(platform::ui::Component* Sender);
    void BtnCancelaFormularioClick(platform::ui::Component* Sender);
    // The pipelines a stored layout reads, by their names ("RBpp_NotaFiscal", "RBpp_ItemNota").
    platform::report::DataPipeline* FonteNota(const std::string& Nome);
    void SetarNotaImpressa(double id_nota_fiscal);
    void cancelarImpressao(int pImprime);
    void habilitaControlesImpressao(bool habilitar, bool habilitarCasoException);
    void CancelarNotaImpressa(double id_nota_fiscal);
    void CancelarNotaFiscal(double id_nota_fiscal, const platform::text::Variant& data_cancelamento);

private:
    void CriaControlesImpressao();
    void MontaConsultasImpressao();
    void MontaConsultasComprovantes();
    void MontaConsultasLayout();
    void imprimeMDFe();
    void imprimeCTe();
    void imprimeNFe();
    // The manager's answer to a PDF request: checked for an exception and the file at its address downloaded.
    void baixarDocumento(const std::string& Caminho, const std::string& Arquivo);
    // The file at the address a manager's answer gives, downloaded into Arquivo and listed in sDanfes.
    void baixarEndereco(const std::string& Resposta, const std::string& Arquivo);
    // The downloads of sDanfes merged into Prefixo + time + ".pdf"; the parts removed.
    std::string juntarDocumentos(const std::string& Prefixo);
    void mensagemImpressao(bool Impresso, const std::string& Recusados, const std::string& Falhas);
    void MarcarSelecionadas(platform::db::Query& Notas);
    std::string impressoraPreferida();
    std::vector<std::pair<std::string, std::shared_ptr<platform::report::DataPipeline>>> fontesNota_;
    struct ArquivosMostrados {
        std::vector<std::string> arquivos;
        ~ArquivosMostrados();
    } arquivosMostrados_;

    // After the send: slips and documents, expedition files, card sales, undoing a billing,
    // the cancellation data and the NF-e number disabling.
public:
    platform::db::Query& Q_Documentos_Financeiros = Own<platform::db::Query>("Q_Documentos_Financeiros", "Data_Base");
    platform::db::Query& QVoucher = Own<platform::db::Query>("QVoucher", "Data_Base");
    platform::db::Query& Q_ValePallet = Own<platform::db::Query>("Q_ValePallet", "Data_Base");
    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");
    platform::db::Query& Q_LayoutArquivoCampos = Own<platform::db::Query>("Q_LayoutArquivoCampos", "Data_Base");
    platform::db::Query& Q_VerificaLayoutExp = Own<platform::db::Query>("Q_VerificaLayoutExp", "Data_Base");
    platform::db::Query& Q_VendasCartao = Own<platform::db::Query>("Q_VendasCartao", "Data_Base");
    platform::db::Query& Q_HistoricoTransacaoCartao =
        Own<platform::db::Query>("Q_HistoricoTransacaoCartao", "Data_Base");
    platform::ui::Button* btnDesfazer = nullptr;
    // The selection keeps the cancellation dialog's per-document values in memory.
    platform::db::UpdateSQL& UPD_NFeSelecionada = Own<platform::db::UpdateSQL>("UPD_NFeSelecionada");
    int FcontrolaExibicaoMSGExpedicao = 0;
    bool vExisteAutoTexto = false;
    // The data the cancellation dialog handed back last.
    const DadosCancelamento& cancelamentoAtual() const { return cancelamento_; }

    void inutilizarFacade();
    void reenviarEmailFacade();
    void gerenciaReenvioemails(platform::db::Query& Selecao);
    // The remittance type of the account of the selection's first title ("SM" when none).
    std::string retornaTipoRemessa();
    bool devolucaoEntradaBoleto(const platform::text::Variant& Empresa);
    void gerarBoletosNotas(platform::db::Query& Selecao);
    void gerarBoletosAutorizados(platform::db::Query& Selecao, int Operacao);
    bool boletosHomologados();
    void atualizarNumeroNota(platform::db::Dataset& Dados);
    void cancelarNFeBanco(double id_nota_fiscal, const platform::text::Variant& data);
    // The return voucher and the pallet voucher of one note, the list of overdue stubs.
    void imprimirVoucher(double id_nota_fiscal);
    void imprimirCanhotosPendentes();
    void imprimirValePallet(double id_nota_fiscal);
    void btnDocumentosClick(platform::ui::Component* Sender);
    void BtnCertificadosClick(platform::ui::Component* Sender);
    void verificaSelecaoFaturamento(platform::db::Query& Selecao);
    void enviarArquivoExpedicao(platform::db::Query& Selecao);
    // The file of one invoice in its layout's format, handed once per billing address; deleted after.
    void montarArquivoExpedicao(platform::db::Query& Campos, const std::string& NumeroNota,
                                const platform::text::Variant& Empresa, const std::string& NomeDestino,
                                double IdLayout, double IdNota, double IdEntidade);
    void inserirNotificacaoExpedicao(const std::string& Arquivo, const std::string& Destinatario,
                                     const platform::text::Variant& Empresa, const std::string& Chave);
    void btnDesfazerClick(platform::ui::Component* Sender);
    bool romaneioPossuiReclassificacao(double romaneio);
    void enviarReclassificacaoWebhook(const std::string& AId_Reclassificacao, const std::string& AOperacao);
    // The slips of the current page's titles registered at the outside boleto service.
    void gerarBoletosPlugBoleto();
    void gerarNossoNumero(double SequencialTitulo);
    platform::db::Query& Q_ParametrosPlugBoleto = Own<platform::db::Query>("Q_ParametrosPlugBoleto", "Data_Base");
    platform::db::Query& Q_NotasPlugBoleto = Own<platform::db::Query>("Q_NotasPlugBoleto", "Data_Base");
    platform::db::Query& Q_NotaSaidaPlugBoleto = Own<platform::db::Query>("Q_NotaSaidaPlugBoleto", "Data_Base");
    platform::db::Query& Q_Obs_Bancos = Own<platform::db::Query>("Q_Obs_Bancos", "Data_Base");
    platform::db::Query& Q_SolicitaPlugBoleto = Own<platform::db::Query>("Q_SolicitaPlugBoleto", "Data_Base");
    std::string FSQLPlugBoleto;
    // The outside financing service's steps over the notes of key 1; the cancellation for one NF-e.
    void revalidarPreAutorizacoesSupplierPay();
    void enviarFaturamentoSupplierPay();
    void solicitarBoletosSupplierPay();
    void cancelarFaturamentoSupplierPay(double id_nota_fiscal);
    // Card sales of the selection: a failed check or capture puts only that note back in processing.
    void verificarPreAutorizacaoCartao();
    void capturarTransacoesCartao();
    // Fiscal model of a note ("55" when it has none or is not found) and of a point-of-sale coupon.
    std::string modeloDocumentoNota(double id_nota_fiscal);
    std::string modeloDocumentoCupom(double id_cupom);
    // The coupon's company, read through the point-of-sale connection.
    platform::text::Variant retornaEmpresaCupom(double id_cupom);

private:
    void CriaControlesPosEnvio();
    void MontaConsultasPosEnvio();
    void desfazerFaturamentoNota(platform::db::Query& Lista);
    void MontaConsultasPlugBoleto();
    void MontaConsultasCartao();
    void imprimirDocumentosNotas();
    double imprimirDocumentosFinanceiros();
    void imprimirDuplicatas(TF_eDocImpressaoBoleto& Boleto);
    void MontaConsultasDocumentos();
    bool semNumeroExcluido_ = false;
    void abrirNotasPlugBoleto();
    void abrirTitulosPlugBoleto();
    void Visi(platform::db::Dataset& DataSet);
    void Q_NotasPlugBoletoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_NotaSaidaPlugBoletoBeforeOpen(platform::db::Dataset& DataSet);
    void Q_Obs_BancosBeforeOpen(platform::db::Dataset& DataSet);
    void Q_SolicitaPlugBoletoBeforeOpen(platform::db::Dataset& DataSet);
    void fecharConsultasPlugBoleto();
    // The service's PDF of every title asked for, stored with its title and sent to the printer.
    void solicitarImpressaoBoletosPlugBoleto(IServicoBoleto& Servico);
    void passoSupplierPay(int FiltrarAutorizada, const char* Procedimento, const char* Antes,
                          const std::vector<std::string>& Depois,
                          const std::function<void(double IdNota, const std::string& Erro)>& Falha);
    // CT-e paperwork: freight letters, fuel orders, titles and the cargo-insurance endorsement.
public:
    platform::db::Query& Q_CartaFrete = Own<platform::db::Query>("Q_CartaFrete", "Data_Base");
    platform::db::DataSource& dsCartaFrete = Own<platform::db::DataSource>("dsCartaFrete", &Q_CartaFrete);
    platform::db::Query& Q_CartaFreteImpressa = Own<platform::db::Query>("Q_CartaFreteImpressa", "Data_Base");
    platform::db::DataSource& dsCartaFreteImpressa =
        Own<platform::db::DataSource>("dsCartaFreteImpressa", &Q_CartaFreteImpressa);
    platform::db::Query& qryImpressaocartaFrete = Own<platform::db::Query>("qryImpressaocartaFrete", "Data_Base");
    platform::db::UpdateSQL& updImpressaoCartaFrete = Own<platform::db::UpdateSQL>("updImpressaoCartaFrete");
    platform::db::Query& Q_CTE_Viagem_Abastecimento =
        Own<platform::db::Query>("Q_CTE_Viagem_Abastecimento", "Data_Base");
    platform::db::Query& Q_CtePendenteAverbacaoSeguro =
        Own<platform::db::Query>("Q_CtePendenteAverbacaoSeguro", "Data_Base");
    // An MDF-e insurance's endorsement number written and removed, each committed by itself.
    platform::db::Query& Q_insereAverbacao = Own<platform::db::Query>("Q_insereAverbacao", "Data_Base");
    platform::db::Query& Q_ExcluiAverbacao = Own<platform::db::Query>("Q_ExcluiAverbacao", "Data_Base");
    platform::ui::Button* btnAverbarSeguro = nullptr;
    platform::ui::Button* btnAverbarSeguroManual = nullptr;
    // The freight letter and fuel-order reports (their units build them).
    std::shared_ptr<struct TppCartaFrete> ppCartaFrete;
    std::shared_ptr<struct TppRViagemAbastecimento> ppRViagemAbastecimento;

    // Freight letters of the ticked CT-e: new ones printed and recorded, printed ones reprinted.
    void imprimeCartaFrete(bool imprimir);
    void reimprimirCartaFrete(bool direto);
    void registrarEmissaoCartaFrete(double letra);
    void qryImpressaocartaFreteAfterInsert(platform::db::Dataset& DataSet);
    void qryImpressaocartaFreteAfterPost(platform::db::Dataset& DataSet);
    void geraNotaEntradaCartaFrete();
    void ppCartaFreteBeforePrint();
    void verificarCabecalhoCartaFrete();
    void exibirCabecalhoCartaFrete();
    // The trip fuel orders of the ticked CT-e.
    void previewAbastecimentoViagem(bool p_imprimir);
    bool cteTemTituloRecebido(double id_cte);
    bool romaneioTemItemComLote(double sequencial_romaneio);
    void revalidarDataFaturamento();
    // The MDF-e's company and document model ("58" when empty); false when it does not exist.
    bool empresaModeloMDFe(double id_mdfe, platform::text::Variant& empresa, std::string& modelo);
    // "Termo Compromisso": the commitment-term model over the manifests of the ticked invoices.
    void btnTermoCompromissoClick(platform::ui::Component* Sender);

    // The cargo-insurance endorsement of CT-e.
    void btnAverbarSeguroClick(platform::ui::Component* Sender);
    void averbarSeguroCTe(platform::db::Query& lista, bool consultarStatus);
    void processarAverbacoesCTe(platform::db::Query& lista);
    // The endorsement service's answer for one CT-e: its endorsement, or with Cancelamento its cancellation.
    void averbarCTeATM(bool Cancelamento, struct TXMLAverbacao& Retorno, double IdCTe);
    void gravarRetornoAverbacao(const struct TXMLAverbacao& retorno, bool cancelamento, double id_cte);
    platform::db::Query& selecionarCTeAverbacaoPendente();
    static std::string extrairProcEventoCTe(const std::string& texto);

private:
    void CriaControlesDocumentosCTe();
    void CriaControlesAverbacao();
    void MontaConsultasDocumentosCTe();
    void ImprimeRelatorioCTe(platform::report::Report& relatorio, bool imprimir);
    // NFS-e and the point of sale
public:
    platform::db::Query& Q_NFSe = Own<platform::db::Query>("Q_NFSe", "Data_Base");
    platform::db::DataSource& DS_NFSe = Own<platform::db::DataSource>("DS_NFSe", &Q_NFSe);
    platform::db::Query& Q_DadosImpressaoNFSe = Own<platform::db::Query>("Q_DadosImpressaoNFSe", "Data_Base");
    platform::db::Query& Q_TagsNFSe = Own<platform::db::Query>("Q_TagsNFSe", "Data_Base");
    platform::db::Query& Q_TagsNFSeCarvelo = Own<platform::db::Query>("Q_TagsNFSeCarvelo", "Data_Base");
    platform::db::Query& Q_FaturaNFSe = Own<platform::db::Query>("Q_FaturaNFSe", "Data_Base");
    platform::db::Query& Q_ItensNFSeCarvelo = Own<platform::db::Query>("Q_ItensNFSeCarvelo", "Data_Base");
    platform::db::UpdateSQL& UPD_NFSe = Own<platform::db::UpdateSQL>("UPD_NFSe");
    platform::ui::DBGrid* GridNFSe = nullptr;

    void gerenciarNFSe(int id_nota_fiscal);
    void gerarNFSe(TNFe& rNFe);
    bool abaNFSeAtiva();
    platform::db::Query& selecionarNFSe();
    void incluirImpressoraNFSe(std::vector<std::string>& Lista);
    void carregarModosNFSe();

    void enviarNFSe(platform::db::Query& Selecao);
    void resolverNFSe(platform::db::Query& Selecao);
    void definirStatusNFSe();
    void gerenciaReenvioemailsNFSe(platform::db::Query& Selecao);
    // The automatic counterpart of the re-send: every NFS-e of the dataset, without asking.
    void gerenciaEnvioemailsNFSe(platform::db::Dataset& Notas);
    void enviarLoteNFSe(platform::db::Query& Selecao);
    void resolverLoteNFSe(platform::db::Query& Selecao);
    TRetornoManager lerRetornoNFSe(const std::string& Linha);
    void aplicarRetornoNFSe(const TRetornoManager& Retorno);
    void descartarNFSe(double id);
    std::string obterHandleNFSe(double id);
    std::string consultarNFSePorIntegracao(double id);
    std::string consultarNFSePorRps(const std::string& Cnpj, const std::string& Numero, const std::string& Serie);
    std::string consultarNFSePorHandle(const std::string& Handle);
    std::string consultarNFSeExistente(const std::string& Linha);
    static bool retornoNFSeEncontrado(const std::string& Resposta);
    void enviarEmailNFSe(double id_nota_fiscal, const std::string& nome_dest, const std::string& numero_documento,
                         double id_entidade_dest);
    void verificaSelecaoReenviarEmailNFSe(platform::db::Query& Selecao);
    // The billing e-mails of a note's recipient and of its carrier, each joined with Separador, and
    // the note's number.
    struct EmailsNFe {
        std::string destinatario, numero, transportadora;
    };
    EmailsNFe lerEmailsNFe(int id_nota, const std::string& Separador);

private:
    void CriaControlesNFSe();
    void MontaConsultasNFSe();
    void incluirEmailNFSe(std::vector<std::string>& Lista, int id_nota);
    // The manager's city of the company: its name, and with the state for the resolve.
    std::string cidadeNFSe(bool ComUF);
    std::string codigoMunicipioEmpresa();
    // The answer line of one RPS of the lot, for the note of that RPS.
    // False when the line's handle is empty: the rest of the answer is not read.
    bool processarLinhaLoteNFSe(const std::string& Linha, platform::db::Query& Selecao);
    void resolverUmaNFSe(platform::db::Query& Selecao);

public:
    // The point of sale: its connection is the database "DBXConnection" the host provides.
    static constexpr const char* kConexaoPDV = "DBXConnection";
    TTipoConexao FtipoConexao = TTipoConexao::tcDBE;
    TOrigemEnvio_Log fOrigemEnvioNota = TOrigemEnvio_Log::oePDV;
    bool exceptionStandBy = false;
    platform::db::Query& Q_Parametros_NFCe_DBE = Own<platform::db::Query>("Q_Parametros_NFCe_DBE", kConexaoPDV);
    // One coupon (:P_ID_CUPOM): its state for a send, and for a cancellation.
    platform::db::Query& Q_NFCe = Own<platform::db::Query>("Q_NFCe", kConexaoPDV);
    platform::db::Query& Q_Cancelamento_NFCe = Own<platform::db::Query>("Q_Cancelamento_NFCe", kConexaoPDV);
    static void abrirCupom(platform::db::Query& Cupom, double idCupom);
    // The coupon's item with ICMS CST 900, if any.
    platform::db::Query& Q_existeCST900_NFCe = Own<platform::db::Query>("Q_existeCST900_NFCe", kConexaoPDV);
    // The coupon's text: header, totals, change (layout 3.10), items and payments.
    platform::db::Query& Q_TagsNFCe = Own<platform::db::Query>("Q_TagsNFCe", kConexaoPDV);
    platform::db::Query& Q_TagsNFCe_Soma_Totais = Own<platform::db::Query>("Q_TagsNFCe_Soma_Totais", kConexaoPDV);
    platform::db::Query& Q_TagsNFCeExtra = Own<platform::db::Query>("Q_TagsNFCeExtra", kConexaoPDV);
    platform::db::Query& Q_TagsNFCeItem = Own<platform::db::Query>("Q_TagsNFCeItem", kConexaoPDV);
    platform::db::Query& Q_ParteNFCe = Own<platform::db::Query>("Q_ParteNFCe", kConexaoPDV);
    bool existeCST900NFCe(double idCupom);

    // Raises a clear error when the host has not provided the point-of-sale connection.
    static platform::db::Database& ConexaoPDV();
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                 TOrigemEnvio_Log Origem_Envio_log);
    void RegistrarLogNFCe(const std::string& Ocorrencia, platform::ui::RichEdit* mmFita, double idCupom);
    TStatusNFCe ConsultarStatusNFCe(platform::ui::RichEdit* mmFita);
    TStatusNFCe ConsultarStatusNFe(platform::ui::RichEdit* mmFita);
    static TStatusNFCe ValidarStatusNFCe(const std::string& retorno);
    // The NF-e status answer: the mode read up to "SCAN=", 13 characters skipped after "SCAN=" and "NORMAL=".
    static TStatusNFCe ValidarStatusNFeParametros(const std::string& retorno);
    void CarregarMotivosContingenciaNFCe(platform::ui::ComboBox& Combo);
    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);

    // The TX2 text of a coupon.
    void gerarTX2NFCe(TNFCe& rNFCe, platform::ui::RichEdit* mmFita);
    void incluirItensNFCe(std::vector<std::string>& Lista, platform::ui::RichEdit* mmFita, double idCupom);
    void incluirPagamentosNFCe(std::vector<std::string>& Lista, double idCupom);
    void incluirEmailNFCe(std::vector<std::string>& Lista, platform::ui::RichEdit* mmFita, TTipoEnvioNFCe TipoEnvio,
                          double idCupom);
    void gravarTX2Cupom(const TNFCe& rNFCe);
    // The environment letter of the point-of-sale texts; SemAmbiente when neither the label nor the manager gives one.
    std::string letraAmbienteNFCe(const std::string& SemAmbiente);

    // The per-coupon operations on the manager.
    bool EnviarNFCe(double idCupom, platform::ui::RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada,
                    TTipoEnvioNFCe TipoEnvio);
    std::string ResolverNFCe(double id_cupom, const std::string& chave_Acesso, platform::ui::RichEdit* mmFita,
                             TTipoEnvioNFCe TipoEnvio);
    TRetornoManager ConsultarNFCe(double id_Cupom, const std::string& chave_Acesso, platform::ui::RichEdit* mmFita,
                                  TTipoEnvioNFCe TipoEnvio);
    void CancelarNFCe(double id_Cupom, const std::string& chave_Acesso, const std::string& Justificativa,
                      platform::ui::RichEdit* mmFita, const std::string& UserName, TTipoEnvioNFCe TipoEnvio);
    void DescartarNFCe(double id_cupom, const std::string& chave_Acesso, platform::ui::RichEdit* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
    TRetornoManager InutilizarNFCe(const std::string& Serie, const std::string& NotaIni, const std::string& NotaFin,
                                   const std::string& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    void EnviarEmailNFCe(double idCupom, const std::string& Emails, const std::string& Chave_Acesso,
                         platform::ui::RichEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    std::string ImprimirNFe_NFCeManagerEdoc(double ID_CUPOM, const std::string& chave_acesso, TTipoEnvioNFCe TipoEnvio,
                                            const std::string& TipoImpressao);
    void ImprimirNFCe(const std::string& chave_acesso, platform::ui::RichEdit* mmFita);
    void PreviewNFCe(const std::string& chave_acesso, platform::ui::RichEdit* mmFita);
    void RecuperarXMLNFCe(const std::string& chave_acesso, platform::ui::RichEdit* mmFita, double id_Cupom,
                          TTipoEnvioNFCe TipoEnvio);
    bool ReenviarNFCe(platform::ui::RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada, bool docPendente,
                      TTipoEnvioNFCe TipoEnvio, const std::string& UserName, double idCupom);

    // The send of a coupon and the reading of its result.
    void EnviarNFeCupom(platform::ui::RichEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                        TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void ProcessarRetornoEnvioCupom(const std::string& chave, const std::string& resposta, TRetornoManager& retorno,
                                    const std::string& modo, int TipoEnvio, double idCupom);
    void DescricaoSituacaoCupom(const std::string& situacao, std::string& descricao);
    // The XML without the manager's CDATA wrapper.
    static std::string limparCDATA(std::string xml);
    void GravarXMLRetornoSefaz(const std::string& XMLEnvio_RetornadoSEFAZ, const std::string& RetornoSEFAZ,
                               double id_cupom);
    void AtualizarDataEmissaoCupom(double idCupom);
    TRetornoManager lerRetornoNFCe(const std::string& Linha, double idCupom);
    TRetornoManager consultarDocumentoPorChave(const std::string& Chave, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void aplicarRetornoNFCe(const TRetornoManager& Retorno, platform::ui::RichEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    void setarNFCeAutorizada(const TRetornoManager& Retorno);
    void setarNFCeDenegada(double idCupom);
    void setarNFCeDigitacao(double idCupom);
    void setarNFCeProcessamento(double idCupom);

    // Coupon repair: the cancellation record, the manager's cancel and disable answers.
    void TratarRejeicaoManagerNFCe(const std::string& retorno, double idCupom);
    void SetarCupomCancelado(const std::string& data, const std::string& motivo, const std::string& usuario,
                             double id);
    static TRetornoManager LerRetornoCancelamentoCupom(const std::string& resposta, const std::string& Delimitador);
    static void LerRetornoInutilizacaoCupom(const std::string& resposta, const std::string& Delimitador,
                                            TRetornoManager& Retorno);
    static void ValidarRetornoInutilizacaoCupom(const std::string& resposta, const std::string& Delimitador);
    void SetarCupomNaoTransmitido(double id);
    platform::text::DateTime fDataServidor();
    platform::text::DateTime ServerDate();
    bool caixaFechado(double idCupom);

    // CF-e SAT.
    void EnviarCFeSAT(platform::ui::RichEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                      TRetornoManager& result, TTipoEnvioNFCe TipoEnvio, double id_Cupom);
    bool ReenviarCFe(platform::ui::RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio,
                     const std::string& UserName, double idCupom);
    void CancelarCFe(const std::string& chave_Acesso, const std::string& Justificativa, TTipoEnvioNFCe TipoEnvio,
                     const std::string& UserName, platform::ui::RichEdit* mmFita, double id_Cupom);

private:
    // One statement on the point-of-sale connection, its failure under the prefix.
    void ExecutaPDV(const std::vector<std::string>& Linhas,
                    const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros,
                    const std::string& Prefixo);
    platform::text::Variant ValorPDV(const std::vector<std::string>& Linhas,
                                     const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros);
    // A tape line in the colour given; the coupon log follows the origin's rules.
    void Fita(platform::ui::RichEdit* mmFita, const std::string& Texto, double idCupom,
              platform::ui::TColor Cor = platform::ui::clBlack);
    // The send of one coupon as NFC-e or NF-e; false when it failed.
    bool enviarNFCeManager(platform::ui::RichEdit* mmFita, const TFormaEmissao& Forma, TRetornoManager& Retorno,
                        TTipoEnvioNFCe TipoEnvio, double idCupom);
    // The coupon's manager operations, each the manager's answer.
    std::string resolverDocumentoManager(const std::string& Chave, TTipoEnvioNFCe TipoEnvio);
    std::string descartarDocumentoManager(const std::string& Chave, TTipoEnvioNFCe TipoEnvio);
    std::string inutilizarDocumentoManager(const std::string& Serie, const std::string& NotaIni,
                                           const std::string& NotaFin, const std::string& motivo, TTipoEnvioNFCe TipoEnvio);
    std::string enviarEmailPorChave(const std::string& Emails, const std::string& Chave, TTipoEnvioNFCe TipoEnvio);
    std::string consultarXMLDestinatario(const std::string& Chave, TTipoEnvioNFCe TipoEnvio);
    // The cancel event of the coupon's stored key, read with what the manager knows of the key given.
    TRetornoManager cancelarDocumentoManager(const std::string& ChaveCupom, const std::string& Chave,
                                             const std::string& Justificativa, TTipoEnvioNFCe TipoEnvio, double idCupom);
    void gravarProtocoloCancelamentoNFCe(const TRetornoManager& Retorno, double idCupom);
    bool validarSituacaoEnvioNFCe(double idCupom, const TFormaEmissao& Forma);
    void MontaConsultasNFCe();
    void cancelarCupom(double id_Cupom, const std::string& Justificativa, const std::string& UserName,
                       platform::ui::RichEdit* mmFita, const std::string& Palavra,
                       const std::function<TRetornoManager()>& Evento,
                       const std::function<void(const TRetornoManager&)>& Confirmado);
    // One statement on the named database, its failure under the prefix.
    void ExecutaBlocoEm(const char* Banco, const std::vector<std::string>& Linhas,
                        const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros,
                        const std::string& Prefixo);
    void BlocoConexao(TTipoConexao TipoConexao, const std::vector<std::string>& Linhas,
                      const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros);
};

extern platform::ui::ComponentRef<TF_eDoc> F_eDoc;
