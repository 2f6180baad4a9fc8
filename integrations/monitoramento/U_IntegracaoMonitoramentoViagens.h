#pragma once

#include "core/C_Form5.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/net/soap/Soap.h"
#include "platform/text/DateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

#include <functional>
#include <string>

namespace ApisulLog {
class ISMP;
}

namespace U_IntegracaoMonitoramentoViagens {

using U_MonitoramentoViagem::getCamposJsonString;
using U_MonitoramentoViagem::LogConsoleFiscal;

enum TipoOperacao { INCLUSAO, ALTERACAO, CONSULTA, EXCLUSAO, PATCH };

struct SituacaoLog {
    std::string situacao;
    int resolve_integracao;
};
SituacaoLog SituacaoPorStatus(int StatusCode);
// The log row's identifier: the kind's word appended, or alone when there is no identifier.
std::string IdentificadorLog(const std::string& Identificador, int Kind);

void VerificaStatusHTTP(int StatusCode);
double Sequence(const std::string& ANome_Sequence);

// ":name" placeholders of a resource URL, every occurrence, the value percent-encoded.
std::string TrocaMarcador(std::string Url, const std::string& Marcador, const std::string& Valor);
// "uuid" and "token" values of a logged JSON text masked.
std::string MascaraSegredos(const std::string& Json);
// The providers' date text: the local date and time written as they are, followed by "Z".
std::string DataHoraIso(platform::text::DateTime Momento);
// The JSON writer's date text: the local date and time followed by their offset from UTC ("Z" for none).
std::string DataHoraIsoComFuso(platform::text::DateTime Momento);

// The place parts of the stop queries: the text with the accented capitals made plain, the manifest's
// orders with their places (export orders left out), the place columns and the address line.
std::string Plano(const std::string& Texto);
std::vector<std::string> EntregasSemExportacao();
extern const char* const kColunasLocal;
std::string LinhaEndereco();
std::string Campo(platform::db::Query& Consulta, const char* Coluna);
std::vector<std::string> Junta(std::vector<std::string> Inicio, const std::vector<std::string>& Resto);

}

// "Integração Monioramento de Viagem": one load manifest through the trip-monitoring provider of
// its company's integration layout.
class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form5 {
public:
    explicit TF_IntegracaoMonitoramentoViagens(platform::ui::Component* AOwner,
                                               std::string AName = "F_IntegracaoMonitoramentoViagens");

    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ParametrosIntegracao = Own<platform::db::Query>("Q_ParametrosIntegracao", "Data_Base");
    platform::db::Query& Q_ValidaToken = Own<platform::db::Query>("Q_ValidaToken", "Data_Base");
    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::DataSource& DS_Romaneio = Own<platform::db::DataSource>("DS_Romaneio", &Q_Romaneio);
    platform::db::Query& Q_ValidaStatusRomaneio = Own<platform::db::Query>("Q_ValidaStatusRomaneio", "Data_Base");
    platform::db::Query& Q_ValidaRotaIdRomaneio = Own<platform::db::Query>("Q_ValidaRotaIdRomaneio", "Data_Base");
    platform::db::Query& Q_ValidaRotaMonitoramentoPOI =
        Own<platform::db::Query>("Q_ValidaRotaMonitoramentoPOI", "Data_Base");
    platform::db::Query& Q_BuscaAjudanteRomaneio = Own<platform::db::Query>("Q_BuscaAjudanteRomaneio", "Data_Base");
    platform::db::Query& Q_InserirViagemTrafegus = Own<platform::db::Query>("Q_InserirViagemTrafegus", "Data_Base");
    platform::db::Query& Q_VeiculoTrafegus = Own<platform::db::Query>("Q_VeiculoTrafegus", "Data_Base");
    platform::db::Query& Q_MotoristaTrafegus = Own<platform::db::Query>("Q_MotoristaTrafegus", "Data_Base");
    platform::db::Query& Q_OrigemEmpresaTrafegus = Own<platform::db::Query>("Q_OrigemEmpresaTrafegus", "Data_Base");
    platform::db::Query& Q_LocalEntregaTrafegus = Own<platform::db::Query>("Q_LocalEntregaTrafegus", "Data_Base");
    platform::db::Query& Q_ConhecimentosTrafegus = Own<platform::db::Query>("Q_ConhecimentosTrafegus", "Data_Base");
    platform::db::Query& Q_NFeConhecimentosTrafegus =
        Own<platform::db::Query>("Q_NFeConhecimentosTrafegus", "Data_Base");
    platform::db::Query& Q_ClienteUltimaEntregaTrafegus =
        Own<platform::db::Query>("Q_ClienteUltimaEntregaTrafegus", "Data_Base");
    platform::db::Query& Q_ConhecimentoUltimaEntregaTrafegus =
        Own<platform::db::Query>("Q_ConhecimentoUltimaEntregaTrafegus", "Data_Base");
    platform::db::Query& Q_RomaneioApisul = Own<platform::db::Query>("Q_RomaneioApisul", "Data_Base");
    platform::db::Query& Q_VeiculoApisul = Own<platform::db::Query>("Q_VeiculoApisul", "Data_Base");
    platform::db::Query& Q_MotoristaApisul = Own<platform::db::Query>("Q_MotoristaApisul", "Data_Base");
    platform::db::Query& Q_LocalEntregaApisul = Own<platform::db::Query>("Q_LocalEntregaApisul", "Data_Base");
    platform::db::Query& Q_CargaApisul = Own<platform::db::Query>("Q_CargaApisul", "Data_Base");
    platform::db::Query& Q_ViagemFaturada = Own<platform::db::Query>("Q_ViagemFaturada", "Data_Base");
    platform::db::Query& Q_Entregas = Own<platform::db::Query>("Q_Entregas", "Data_Base");
    platform::db::Query& Q_NotasFiscais = Own<platform::db::Query>("Q_NotasFiscais", "Data_Base");
    platform::db::Query& Q_ItensNotasFiscais = Own<platform::db::Query>("Q_ItensNotasFiscais", "Data_Base");
    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::Query& Q_ValidaClienteRavex = Own<platform::db::Query>("Q_ValidaClienteRavex", "Data_Base");
    platform::db::Query& Q_ItemPedido = Own<platform::db::Query>("Q_ItemPedido", "Data_Base");
    platform::db::Query& Q_Peso = Own<platform::db::Query>("Q_Peso", "Data_Base");
    platform::db::Query& Q_PedidoIntegracao = Own<platform::db::Query>("Q_PedidoIntegracao", "Data_Base");
    platform::db::Query& Q_TipoVeiculo = Own<platform::db::Query>("Q_TipoVeiculo", "Data_Base");
    platform::db::Query& Q_Veiculo = Own<platform::db::Query>("Q_Veiculo", "Data_Base");

    platform::ui::DBText* dbRomaneio;
    platform::ui::DBText* dbCodTransportador;
    platform::ui::DBText* dbTransportador;
    platform::ui::DBText* dbPlaca;
    platform::ui::GroupBox* gbProgresso;
    platform::ui::RichEdit* memoRetorno;
    platform::ui::Button* btn_Envia;
    platform::ui::Button* btnCorrige;
    platform::ui::Button* btnCancela;
    // Hidden: the risk-management operations that the dispatch presses, and the last SOAP request sent
    // through the form's own transport.
    platform::ui::Button* btnApisulEnvia;
    platform::ui::Button* btnApisulBusca;
    platform::ui::Button* btnApisulCancela;
    // Hidden: the route-planner return and its cancel, shown by the routing window.
    platform::ui::Button* btnProcessaRetorno;
    platform::ui::Button* btnCancelaRota;
    // Hidden: the Ravex cargo and order registry sends; no screen shows them.
    platform::ui::Button* btnEnviaCarga;
    platform::ui::Button* btnEnviaPedidos;
    platform::ui::Memo* mmRequest;
    std::shared_ptr<platform::net::soap::THTTPRIO> HTTPRIO;

    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    std::string vForm;
    int vIdApi = 0;
    std::string actionButton;
    int vStatusCode = 0;
    std::string vRecurso;
    std::string vJsonEnvio;
    std::string vJsonRetorno;
    std::string vIdentificador;
    std::string vMsgRetorno;
    bool vErro = false;
    bool vViagemFaturada = false;
    std::string vIdRota;
    double vidRetornoRoteirizador = 0;
    std::string vFretePadrao;
    // The order, invoice and invoice item of the Ravex invoiced trip being sent.
    double vSequencialPedido = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    // The customer, customer type, product and order item of the Ravex order registry.
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    bool vExisteTransportadora = false;
    // The risk-management token of the API row.
    int token = 0;
    std::string accessToken;
    // The form's last provider answer.
    platform::net::HttpResponse restResponse;

    void FormShow(platform::ui::Component* Sender) override;
    void CarregaDadosRomaneio(double CodigoEmpresa, double SequencialRomaneio);
    void btn_EnviaClick(platform::ui::Component* Sender);
    void btnCorrigeClick(platform::ui::Component* Sender);
    void btnCancelaClick(platform::ui::Component* Sender);

    std::string OperacaoEnvia(double AIdAPI, const std::string& AIntegracao);
    std::string OperacaoResolve(double AIdAPI, const std::string& AIntegracao);
    std::string OperacaoCancela(double AIdAPI, const std::string& AIntegracao);
    bool ValidaParametrizacao(double AIdAPI, const std::string& AIntegracao);
    std::string OperacaoRoteirizadorRetorno(double AIdAPI, const std::string& AIntegracao);
    std::string OperacaoRoteirizadorCancelaRotas(double AIdAPI, const std::string& AIntegracao);
    // The planner's order cancel: does nothing, and no button calls it.
    std::string OperacaoRoteirizadorCancelaPedidos(double AIdAPI, const std::string& AIntegracao);
    void btnProcessaRetornoClick(platform::ui::Component* Sender);
    void btnCancelaRotaClick(platform::ui::Component* Sender);
    std::string OperacaoEnviaCarga(double AIdAPI, const std::string& AIntegracao);
    std::string OperacaoEnviaPedido(double AIdAPI, const std::string& AIntegracao);
    void btnEnviaCargaClick(platform::ui::Component* Sender);
    void btnEnviaPedidosClick(platform::ui::Component* Sender);
    // Shows the route-planner buttons in place of the manifest's.
    void ExibeRoteirizacao();

    void GravaLogMonitoramento(const std::string& ResourceName, int Kind, double IdApi, int StatusCode,
                               const std::string& Chave, const std::string& JsonEnvio, const std::string& JsonRetorno,
                               const std::string& Identificador);
    bool Autenticacao(const std::string& ARecurso, double AIdAPI);
    void exibirLog(const std::string& texto, platform::ui::TColor cor);
    // The log's change event: nothing to do.
    void memoRetornoPropertiesChange(platform::ui::Component*) {}

    void btnApisulEnviaClick(platform::ui::Component* Sender);
    void btnApisulBuscaClick(platform::ui::Component* Sender);
    void btnApisulCancelaClick(platform::ui::Component* Sender);
    void HTTPRIOBeforeExecute(const std::string& MethodName, const std::string& SOAPRequest);

    bool ConfirmarCarregamento(const std::string& ARecurso, double AIdAPI);
    bool LiberarViagem(const std::string& ARecurso, double AIdAPI);
    bool ConsultarLiberacaoViagem(const std::string& ARecurso, double AIdAPI);
    bool ReverterLiberacaoViagem(const std::string& ARecurso, double AIdAPI);

    // One of the three PathFind steps after the loading confirmation.
    struct PassoPathFind;

    bool BuscarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI);
    bool EnviarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI);
    bool BuscarMotorista(const std::string& ARecurso, double AIdAPI);
    bool EnviarMotorista(const std::string& ARecurso, double AIdAPI);
    bool BuscarAjudante(const std::string& ARecurso, double AIdAPI);
    bool EnviarAjudante(const std::string& ARecurso, double AIdAPI);
    bool BuscarTransportador(const std::string& ARecurso, double AIdAPI);
    bool EnviarTransportador(const std::string& ARecurso, double AIdAPI);
    bool InserirViagem(double AIdAPI, const std::string& ARecurso);
    bool AtualizarViagem(const std::string& ARecurso, double AIdAPI);
    bool CancelarViagem(const std::string& ARecurso, double AIdAPI);
    // The registry updates of a vehicle, driver or assistant Trafegus already knows: true when it answered 200
    // and its code was stored; another status is shown in red and answers false.
    bool AtualizarVeiculo(const std::string& ARecurso, double AIdAPI);
    bool AtualizarMotorista(const std::string& ARecurso, double AIdAPI);
    bool AtualizarAjudante(const std::string& ARecurso, double AIdAPI);

    int LocalizaVeiculoPorPlaca(const std::string& Placa, double CodigoEmpresa, double SequencialRomaneio);
    bool PedidoForaDaEmpresa(double CodigoEmpresa, double SequencialPedido);
    bool PedidoVinculadoRomaneio(double CodigoEmpresa, double SequencialPedido);
    bool PedidoCancelado(double CodigoEmpresa, double SequencialPedido, double SequencialRomaneio);
    bool obterRotas(const std::string& ARecurso, double AIdAPI);
    bool obterItensRota(const std::string& ARecurso, double AIdAPI, const std::string& APlaca,
                        double idRetornoRoterizador);
    bool cancelarRota(const std::string& ARecurso, double AIdAPI);
    bool cancelarPedido(const std::string& ARecurso, double AIdAPI);
    // One of the two cancel steps of a planner return.
    struct CancelamentoRoteirizacao;

    // The Ravex invoiced trip: its lookups and sends top-down, the cancel, and the process queries.
    bool localizarViagemFaturadaIdentificador(const std::string& ARecurso, double AIdAPI);
    bool enviarViagemFaturada(const std::string& ARecurso, double AIdAPI);
    bool localizarEntrega(const std::string& ARecurso, double AIdAPI);
    bool enviarEntrega(const std::string& ARecurso, double AIdAPI);
    bool enviarNotasFiscais(const std::string& ARecurso, double AIdAPI);
    bool enviarItensNotasFiscais(const std::string& ARecurso, double AIdAPI);
    bool cancelarViagemFaturada(const std::string& ARecurso, double AIdAPI);
    void openQuerys(const std::string& vProcesso);
    // One invoiced-trip operation by its differences.
    struct OperacaoRavex;

    // The Ravex order and cargo registry: each send stores the id Ravex returns on its object's row.
    bool enviarGrupoReferencia(const std::string& ARecurso, double AIdAPI);
    bool ObterEstado(const std::string& ARecurso, double AIdAPI);
    bool ObterCidade(const std::string& ARecurso, double AIdAPI);
    bool enviarPontoReferencia(const std::string& ARecurso, double AIdAPI);
    bool alterarPontoReferencia(const std::string& ARecurso, double AIdAPI);
    bool enviarProdutos(const std::string& ARecurso, double AIdAPI);
    bool enviarPedido(const std::string& ARecurso, double AIdAPI);
    bool enviarItensPedido(const std::string& ARecurso, double AIdAPI);
    bool enviarTipoVeiculo(const std::string& ARecurso, double AIdAPI);
    bool localizarTransportadora(const std::string& ARecurso, double AIdAPI);
    bool enviarVeiculoRavex(const std::string& ARecurso, double AIdAPI);
    bool alterarVeiculoRavex(const std::string& ARecurso, double AIdAPI);

    // A Trafegus search, a registry send and a trip status change, by their differences.
    struct BuscaTrafegus;
    struct EnvioTrafegus;
    struct MudancaViagem;
    struct AtualizacaoTrafegus;

private:
    // The attached authenticator: Basic for layout "T", bearer for the others.
    platform::net::HttpAuth autenticador_;

    std::string Layout();
    std::string Manifesto() const;
    // One operation button: its action word, its dispatch, and the catch point that shows and logs a failure.
    void ExecutaBotao(platform::ui::Button& Botao, const std::string& Acao,
                      std::string (TF_IntegracaoMonitoramentoViagens::*Operacao)(double, const std::string&));
    // The send's failure text by the status of the last answer.
    std::string MensagemFalhaEnvio(const std::string& Erro, bool Com404) const;
    void FalhaValidacao(const std::string& Recurso, const std::string& Identificador, const std::string& Mensagem);
    // The query re-opened for the company and the manifest, with the further parameters given.
    void AbreDoRomaneio(platform::db::Query& Consulta,
                        std::initializer_list<std::pair<const char*, std::string>> Outros = {});
    void RegistroFalha(int StatusCode, const std::string& Recurso, const std::string& JsonEnvio,
                       const std::string& Identificador);
    int StatusFalha() const;
    void AbreRecurso(platform::db::Query& Consulta, double AIdAPI, const std::string& ARecurso);
    // The skeleton's login and resource checks; false when the operation ends pending, the first failed check
    // ending it. With RecursoLevanta a missing resource raises its message instead of showing it.
    bool RecursoParametrizado(const std::string& ARecurso, double AIdAPI, const std::string& NomeRegistro,
                              bool RecursoLevanta = false, const std::function<void()>& AposAbrir = {});
    // The two checks on the open resource row, each with its failure record and red line.
    bool LoginParametrizado(const std::string& NomeRegistro);
    bool RecursoNomeado(const std::string& ARecurso, double AIdAPI, const std::string& NomeRegistro,
                        bool RecursoLevanta);
    bool TokenVigente(const std::string& ARecurso, double AIdAPI);
    // The login body, its content type, its logged text and the answer's token member.
    struct PedidoLogin {
        std::string corpo;
        std::string contentType;
        std::string registro;
        const char* membroToken;
    };
    PedidoLogin MontaLogin();
    void RenovaToken(const std::string& ARecurso, double AIdAPI);
    platform::net::HttpResponse Executa(const std::string& Metodo, const std::string& Url, const std::string& Corpo,
                                        const std::string& ContentType = "application/json");
    platform::net::Json Objeto(const platform::net::HttpResponse& Resposta) const;
    void GravaStatusMonitoramento(const std::string& Status);
    std::string UrlRota();

    bool PassoLiberacao(const PassoPathFind& Passo, const std::string& ARecurso, double AIdAPI);

    void PreparaConsultasTrafegus();
    void PreparaApisul();
    // The risk-management service at the ApisulLog row's address; with Captura through the form's
    // own transport, whose requests reach mmRequest.
    std::shared_ptr<ApisulLog::ISMP> PortaSMP(bool Captura);
    platform::net::soap::Contract SMPDoRomaneio();
    void GravaLogSMP(int StatusCode, const std::string& Identificador, const std::string& Retorno,
                     const std::string& Envio);
    std::string RequisicaoMascarada() const;
    void ExibeMensagens(const platform::net::soap::Contract& Retorno, const char* Lista, const std::string& Separador,
                        platform::ui::TColor Cor);
    // The SMP number and year of the manifest as the search and the cancel send them.
    platform::net::soap::Contract ChaveSMP(const platform::net::soap::ContractType& Tipo);
    // The manifest's monitoring state and SMP id, "number/year" or empty.
    void GravaSMP(const std::string& Status, const std::string& IdSMP);
    void EnviaTrafegus(double AIdAPI);
    bool Busca(const BuscaTrafegus& B, const std::string& ARecurso, double AIdAPI);
    bool Envio(const EnvioTrafegus& E, const std::string& ARecurso, double AIdAPI);
    bool MudaStatusViagem(const MudancaViagem& M, const std::string& ARecurso, double AIdAPI);
    bool Atualizacao(const AtualizacaoTrafegus& A, const std::string& ARecurso, double AIdAPI);
    // One Trafegus code written by a fixed statement with the parameters CODIGO and CHAVE.
    void GravaCodigoTrafegus(const char* Sql, const std::string& Codigo, const std::string& Chave);
    // The trip document of the manifest and its places.
    platform::net::Json CorpoViagem();
    platform::net::Json LocalTrafegus(platform::db::Query& Local, bool Origem);
    platform::net::Json ConhecimentosTrafegus(platform::db::Query& Conhecimentos);
    std::string UrlJanelaRotas();
    bool ImportaRota(const platform::net::Json& Rota, double AIdAPI);
    void VinculaPedido(double SequencialPedido, double Ordem, const std::string& Placa, double IdRetorno);
    std::string CancelaRoteirizacao(const CancelamentoRoteirizacao& C, const std::string& ARecurso, double AIdAPI);
    // The vehicle code the cancel's log entries name.
    std::string VeiculoCancelamento();

    void PreparaConsultasRavex();
    enum class DesfechoRavex { Aceito, Recusado, Parado };
    using Marcadores = std::vector<std::pair<std::string, std::string>>;
    // What an operation does once its resource row is open, before the checks, and once the checks passed,
    // before the request (Valores and Corpo may be filled there).
    struct PassosRavex {
        std::function<void()> aposAbrir;
        std::function<void()> aposChecar;
    };
    DesfechoRavex ChamaRavex(const OperacaoRavex& O, const std::string& ARecurso, double AIdAPI,
                             const Marcadores& Valores, const std::string& Sufixo, const std::string& Corpo,
                             const PassosRavex& Passos = {});
    void FalhaRavex(const OperacaoRavex& O, const std::string& Corpo, const std::string& Erro);
    bool LocalizaRavex(const OperacaoRavex& O, const std::string& ARecurso, double AIdAPI, const Marcadores& Valores,
                       const std::string& Sufixo, const char* Achou, const char* NaoAchou, const char* Identificador);
    // Where an accepted send's id goes, its green line and its log row.
    struct GravacaoRavex {
        const char* sql;
        double chave;
        const char* sucesso;
        std::string chaveLog;
        const char* identificador;
        bool erroNaRecusa;
    };
    bool EnviaRavexId(const OperacaoRavex& O, const std::string& ARecurso, double AIdAPI, const Marcadores& Valores,
                      const std::string& Corpo, const GravacaoRavex& G, const PassosRavex& Passos = {});
    std::string CorpoViagemFaturada(platform::text::DateTime Agora);
    std::string CorpoEntrega();
    std::string CorpoNotaFiscal();
    std::string CorpoItemNota();
    void EnviaRavex(double AIdAPI);
    bool EnviaEntregas(double AIdAPI);
    bool EnviaNotaFiscal(double AIdAPI);
    bool EnviaItensPendentes(double AIdAPI, const char* Cabecalho);
    void AbreItensNota(double IdNotaFiscal);
    void LimpaIdsRavex();

    // Where a registry answer's member goes, its green line (none when null) and its log row
    // (identifier null: the stored id).
    struct CadastroRavex {
        const char* sql;
        double chave;
        const char* membro;
        const char* sucesso;
        std::string chaveLog;
        const char* identificador;
        // The log row's key is the stored id.
        bool chaveNovoId = false;
        // Further key parameters of sql.
        std::vector<std::pair<const char*, double>> outrasChaves = {};
    };
    // What a refused registry answer does: the failure path, go on, or stop without a line.
    enum class RecusaRavex { Falha, Segue, Para };
    bool RegistraRavex(const OperacaoRavex& O, const CadastroRavex& C, const std::string& ARecurso, double AIdAPI,
                       const Marcadores& Valores, const std::string& Sufixo, const std::string& Corpo,
                       RecusaRavex Recusa, const char* NaoAchou = nullptr);
    void PreparaConsultasCadastroRavex();
    void AbrePedido(platform::db::Query& Consulta);
    // The equipment of the cargo send: the manifest's vehicle.
    void AbreVeiculo(platform::db::Query& Consulta);
    // The state and city ids go to the delivery place when the address is the place's.
    bool EnderecoDoLocal();
    platform::net::Json CorpoPontoReferencia();
    bool IntegraPedido(double AIdAPI);
    bool EnviaProdutosPendentes(double AIdAPI);
    bool EnviaItensPedidoPendentes(double AIdAPI, int& Itens);
    void MarcaPedidoIntegrado();
};

extern platform::ui::ComponentRef<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
