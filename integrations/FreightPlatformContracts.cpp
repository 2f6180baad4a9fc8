#include "integrations/FreightPlatformContracts.h"

#include <cstring>

namespace FreightPlatformContracts {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;

std::string DefaultHost;

namespace {

constexpr unsigned char N = platform::net::soap::kNillable;
constexpr unsigned char R = platform::net::soap::kRequired;

constexpr char ns_Dominio_Enumeradores[] = "http://schemas.datacontract.org/2004/07/Dominio.Enumeradores";
constexpr char ns_DOV[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor";
constexpr char ns_DOV_CTe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.CTe";
constexpr char ns_DOV_Embarcador_CTe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe";
constexpr char ns_DOV_Embarcador_Carga[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga";
constexpr char ns_DOV_Embarcador_Carga_MontagemCarga[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga";
constexpr char ns_DOV_Embarcador_ConfiguracaoContabil[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil";
constexpr char ns_DOV_Embarcador_Documentos[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Documentos";
constexpr char ns_DOV_Embarcador_Enumeradores[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Enumeradores";
constexpr char ns_DOV_Embarcador_Escrituracao[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Escrituracao";
constexpr char ns_DOV_Embarcador_Filial[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Filial";
constexpr char ns_DOV_Embarcador_Financeiro[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Financeiro";
constexpr char ns_DOV_Embarcador_Frete[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Frete";
constexpr char ns_DOV_Embarcador_Frota[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Frota";
constexpr char ns_DOV_Embarcador_ICMS[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.ICMS";
constexpr char ns_DOV_Embarcador_ISS[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.ISS";
constexpr char ns_DOV_Embarcador_Localidade[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Localidade";
constexpr char ns_DOV_Embarcador_Logistica[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Logistica";
constexpr char ns_DOV_Embarcador_NFe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe";
constexpr char ns_DOV_Embarcador_Pedido[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pedido";
constexpr char ns_DOV_Embarcador_Pessoas[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas";
constexpr char ns_DOV_Embarcador_Produtos[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Produtos";
constexpr char ns_DOV_Embarcador_Usuarios[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Usuarios";
constexpr char ns_DOV_Enumerador[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Enumerador";
constexpr char ns_DOV_MDFe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.MDFe";
constexpr char ns_DOV_WebService[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService";
constexpr char ns_DOV_WebService_CTe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe";
constexpr char ns_DOV_WebService_Carga[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
constexpr char ns_DOV_WebService_Carga_Agrupamento[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga.Agrupamento";
constexpr char ns_DOV_WebService_Carga_Resumo[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga.Resumo";
constexpr char ns_DOV_WebService_CargaCancelamento[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CargaCancelamento";
constexpr char ns_DOV_WebService_Carregamento_EncaixeRetira[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira";
constexpr char ns_DOV_WebService_GestaoPatio[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.GestaoPatio";
constexpr char ns_DOV_WebService_MDFe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe";
constexpr char ns_DOV_WebService_NFe[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.NFe";
constexpr char ns_DOV_WebService_Ocorrencia[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Ocorrencia";
constexpr char ns_DOV_WebService_Pedido[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Pedido";
constexpr char ns_DOV_WebService_Rest[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest";
constexpr char ns_DOV_WebService_Rest_Unilever[] = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest.Unilever";
constexpr char ns_VEV_WebService[] = "http://schemas.datacontract.org/2004/07/VEV.WebService";

const char* const e_Dominio_Enumeradores__FormaAverbacaoCTE_values[] = {"Definitiva", "Provisoria"};
const char* const e_Dominio_Enumeradores__IntegradoraAverbacao_values[] = {"NaoDefinido", "ATM", "Quorum", "PortoSeguro", "ELT", "Senig"};
const char* const e_Dominio_Enumeradores__OpcaoSimNao_values[] = {"Nao", "Sim", "Todos"};
const char* const e_Dominio_Enumeradores__StatusAverbacaoCTe_values[] = {"Pendente", "Sucesso", "Cancelado", "Enviado", "AgEmissao", "AgCancelamento", "Rejeicao", "Todos"};
const char* const e_Dominio_Enumeradores__StatusCCe_values[] = {"EmDigitacao", "Pendente", "Enviado", "Autorizado", "Rejeicao"};
const char* const e_Dominio_Enumeradores__StatusMDFe_values[] = {"Todos", "EmDigitacao", "Pendente", "Enviado", "Autorizado", "EmEncerramento", "Encerrado", "EmCancelamento", "Cancelado", "Rejeicao", "EmitidoContingencia", "AguardandoCompraValePedagio", "EventoInclusaoMotoristaEnviado"};
const char* const e_Dominio_Enumeradores__TipoAmbiente_values[] = {"Nenhum", "Producao", "Homologacao"};
const char* const e_Dominio_Enumeradores__TipoAverbacaoCTe_values[] = {"Autorizacao", "Cancelamento"};
const char* const e_Dominio_Enumeradores__TipoCTE_values[] = {"Todos", "Normal", "Complemento", "Anulacao", "Substituto"};
const char* const e_Dominio_Enumeradores__TipoCampoCCe_values[] = {"Texto", "Inteiro", "Decimal", "Selecao", "Data"};
const char* const e_Dominio_Enumeradores__TipoCompraValePedagio_values[] = {"Nenhum", "Cartao", "Tag", "Cupom"};
const char* const e_Dominio_Enumeradores__TipoDocumentoAnulacao_values[] = {"NFe", "CTe", "CTouNF"};
const char* const e_Dominio_Enumeradores__TipoDocumentoAverbacao_values[] = {"Conhecimento", "OrdemServico"};
const char* const e_Dominio_Enumeradores__TipoDocumentoCTe_values[] = {"NFe", "NF", "Outros"};
const char* const e_Dominio_Enumeradores__TipoImpressao_values[] = {"Retrato", "Paisagem"};
const char* const e_Dominio_Enumeradores__TipoPagamento_values[] = {"Pago", "A_Pagar", "Outros"};
const char* const e_Dominio_Enumeradores__TipoPessoa_values[] = {"Fisica", "Juridica"};
const char* const e_Dominio_Enumeradores__TipoPropostaFeeder_values[] = {"Mercosul", "Alianca", "HSBR", "Outros"};
const char* const e_Dominio_Enumeradores__TipoProprietarioVeiculo_values[] = {"TACAgregado", "TACIndependente", "Outros"};
const char* const e_Dominio_Enumeradores__TipoRateioProdutos_values[] = {"Nenhum", "Peso", "Valor"};
const char* const e_Dominio_Enumeradores__TipoSeguro_values[] = {"Remetente", "Expedidor", "Recebedor", "Destinatario", "Emitente_CTE", "Tomador_Servico"};
const char* const e_Dominio_Enumeradores__TipoServico_values[] = {"Normal", "SubContratacao", "Redespacho", "RedIntermediario", "ServVinculadoMultimodal", "TransporteDePessoas", "TransporteDeValores", "ExcessoDeBagagem"};
const char* const e_Dominio_Enumeradores__TipoTomador_values[] = {"NaoInformado", "Remetente", "Expedidor", "Recebedor", "Destinatario", "Intermediario", "Outros"};
const char* const e_Dominio_Enumeradores__UnidadeMedida_values[] = {"M3", "KG", "TON", "UN", "LT", "MMBTU", "M3_ST"};
const char* const e_DOV_Enumerador__OrgaoEmissorRG_values[] = {"Nenhum", "SSP", "CNH", "MMA", "DIC", "POF", "IFP", "POM", "IPF", "SES", "MAE", "MEX", "SJS", "SJ", "SPTC", "SECC", "SEJUSP"};
const char* const e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga_values[] = {"NaoDefinido", "Paletizado", "Estivado", "Pendurado", "Granel", "Outros"};
const char* const e_DOV_Embarcador_Enumeradores__ClassificacaoNFe_values[] = {"Todos", "SemClassificacao", "Revenda", "NaoRevenda", "NFEletronicos", "GrandesVolumes", "MateriaPrima", "Retira", "VM"};
const char* const e_DOV_Embarcador_Enumeradores__DiaSemana_values[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
const char* const e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal_values[] = {"Todos", "Norte", "Sul", "Leste", "Oeste"};
const char* const e_DOV_Embarcador_Enumeradores__Escolaridade_values[] = {"SemInstrucaoFormal", "EnsinoFundamental", "EnsinoMedio", "EnsinoSuperior", "PosGraduacao", "Mestrado", "Doutorado"};
const char* const e_DOV_Embarcador_Enumeradores__EstadoCivil_values[] = {"Outros", "Solteiro", "Casado", "Divorciado", "Desquitado", "Viuvo"};
const char* const e_DOV_Embarcador_Enumeradores__FerroviaResponsavel_values[] = {"FerroviaOrigem", "FerroviaDestino"};
const char* const e_DOV_Embarcador_Enumeradores__FretePrepaid_values[] = {"Collect", "Prepaid", "PrepaidAbroad"};
const char* const e_DOV_Embarcador_Enumeradores__IndicadorIE_values[] = {"ContribuinteICMS", "ContribuinteIsento", "NaoContribuinte"};
const char* const e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega_values[] = {"NaoInformado", "Coleta", "Entrega"};
const char* const e_DOV_Embarcador_Enumeradores__InformacaoManuseio_values[] = {"Im01", "Im02", "Im03", "Im04", "Im05", "Im06", "Im07", "Im08", "Im09", "Im10", "Im11", "Im12", "Im13", "Im14", "Im15", "Im99"};
const char* const e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal_values[] = {"Nenhum", "PortoPorta", "PortaPorto", "PortaPorta", "PortoPorto"};
const char* const e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete_values[] = {"Pago", "A_Pagar", "Outros", "NaoDefinido"};
const char* const e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal_values[] = {"NFModelo01Avulsa", "Produtor"};
const char* const e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget_values[] = {"CartaoTarget", "PedagioTagViaFacil", "PedagioTagVeloe", "PedagioTagMoveMais"};
const char* const e_DOV_Embarcador_Enumeradores__PagamentoMaritimo_values[] = {"NaoDefinido", "Collect", "Prepaid", "PrepaidAbroad"};
const char* const e_DOV_Embarcador_Enumeradores__ParametroRateioFormula_values[] = {"todos", "peso", "distancia", "porNotaFiscal", "ValorMercadoria", "porCTe", "porValorCTe", "MetroCubico", "porFracionadaTonelada", "porFracionadaMetroCubico", "PesoLiquido", "Volume"};
const char* const e_DOV_Embarcador_Enumeradores__RegimeTributario_values[] = {"NaoInformado", "SimplesNacional", "LucroReal", "LucroPresumido"};
const char* const e_DOV_Embarcador_Enumeradores__ResponsavelSeguro_values[] = {"Transportador", "Embarcador"};
const char* const e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento_values[] = {"Cancelada", "EmCancelamento", "CancelamentoRejeitado", "AguardandoAprovacao"};
const char* const e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao_values[] = {"NaoDefinido", "ATM", "Bradesco", "PortoSeguro", "ELT", "Senig"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido_values[] = {"AguardandoAprovacao", "AguardandoAprovacaoTransportador", "Aprovada", "Reprovada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento_values[] = {"Todas", "EmAberto", "EmFechamento", "Finalizada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz_values[] = {"Autorizada", "Cancelada", "Denegada", "Rejeitada", "Pendente", "Enviada", "Inutilizada", "EmDigitacao", "EmCancelamento", "EmInutilizacao", "Anulado", "AguardandoAssinatura", "AguardandoAssinaturaCancelamento", "AguardandoAssinaturaInutilizacao", "AguardandoEmissaoEmail", "AguardandoNFSe", "ContingenciaFSDA", "AnuladoGerencialmente"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga_values[] = {"AgConfirmacao", "EmCancelamento", "Cancelada", "RejeicaoCancelamento", "Anulada", "Reprovada", "AgCancelamentoMDFe", "AgCancelamentoAverbacaoMDFe", "AgCancelamentoCTe", "AgCancelamentoAverbacaoCTe", "AgIntegracao", "FinalizandoCancelamento", "AgAprovacaoSolicitacao", "SolicitacaoReprovada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoCanhoto_values[] = {"Todas", "Pendente", "Justificado", "RecebidoFisicamente", "Extraviado", "EntregueMotorista", "EnviadoCliente", "RecebidoCliente", "Cancelado"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoCarga_values[] = {"NaLogistica", "Nova", "CalculoFrete", "AgTransportador", "AgNFe", "PendeciaDocumentos", "AgImpressaoDocumentos", "ProntoTransporte", "EmTransporte", "LiberadoPagamento", "Encerrada", "Cancelada", "AgIntegracao", "EmTransbordo", "Anulada", "Todas", "PermiteCTeManual"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto_values[] = {"Todas", "PendenteDigitalizacao", "AgAprovocao", "Digitalizado", "DigitalizacaoRejeitada", "Cancelada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoDocumento_values[] = {"NaoLocalizado", "Aprovado", "Rejeitado", "Inconsistente"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoFatura_values[] = {"EmAntamento", "Fechado", "Cancelado", "Liquidado", "EmFechamento", "EmCancelamento", "SemRegraAprovacao", "AguardandoAprovacao", "AprovacaoRejeitada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoFilial_values[] = {"SemSitaucao", "RecibidoDeMRDR", "RequisitoDeCompra", "PrecoPadraoEstimado", "ProntoTodosUsuarios", "IntencaoDescontinuar", "EmDescontinuacao", "Descontinuado", "DesativadoCriadoComErro"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz_values[] = {"Autorizada", "Cancelada", "Denegada"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota_values[] = {"Todos", "FreteValido", "TabelaNaoEncontrada", "NaoEncontrouTipoCarga", "NaoEncontrouModeloVeicularCarga", "MaisQueUmaTabelaParaRota"};
const char* const e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao_values[] = {"Todos", "SemRegistros", "TodosRegistros"};
const char* const e_DOV_Embarcador_Enumeradores__StatusEXP_values[] = {"NaoDefinido", "AguardandoDistrib", "PEGerado", "EXPCancelada", "PEParcialGerado", "EXPEXPParcialDistrib", "Distrib", "PVGerado"};
const char* const e_DOV_Embarcador_Enumeradores__StatusNfe_values[] = {"Autorizado", "Cancelado"};
const char* const e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador_values[] = {"Todos", "NaoDefinido", "Aberto", "BloqueadoPorRegra", "BloqueadoPorVerba", "AguardandoSalesForce", "Liberado", "Encerrado"};
const char* const e_DOV_Embarcador_Enumeradores__StatusTitulo_values[] = {"Todos", "EmAberto", "Atrazada", "Quitada", "Cancelado", "EmNegociacao", "Bloqueado"};
const char* const e_DOV_Embarcador_Enumeradores__TipoArea_values[] = {"Raio", "Poligono", "Ponto"};
const char* const e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada_values[] = {"Nenhum", "Tonelada", "MetroCubito"};
const char* const e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga_values[] = {"Cancelamento", "Anulacao"};
const char* const e_DOV_Embarcador_Enumeradores__TipoCanhoto_values[] = {"Todos", "NFe", "Avulso", "CTeSubcontratacao", "CTe"};
const char* const e_DOV_Embarcador_Enumeradores__TipoCarroceria_values[] = {"NaoAplicavel", "Aberta", "FechadaBau", "Graneleira", "PortaContainer", "Utilitario", "Sider", "Todos"};
const char* const e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal_values[] = {"Nenhum", "BLLongoCurso", "NotaFiscalServico", "CTeRodoviario", "CTeMultimodal", "CTEAquaviario"};
const char* const e_DOV_Embarcador_Enumeradores__TipoComercial_values[] = {"NaoComercial", "Vendedor", "Gerente", "Supervisor", "GerenteNacional", "GerenteRede", "GerenteArea", "Promotor", "SupervisorDanone"};
const char* const e_DOV_Embarcador_Enumeradores__TipoComponenteFrete_values[] = {"TODOS", "ICMS", "PEDAGIO", "DESCARGA", "FRETE", "ADVALOREM", "ISS", "OUTROS", "ValorKM", "ValorKMExcedente", "CLIENTE", "PISCONFIS", "INCONSISTENTE"};
const char* const e_DOV_Embarcador_Enumeradores__TipoContaBanco_values[] = {"Nenhum", "Corrente", "Poupança", "Salario"};
const char* const e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno_values[] = {"Nenhum", "PDF", "XML", "Todos"};
const char* const e_DOV_Embarcador_Enumeradores__TipoEmbarcacao_values[] = {"Nenhum", "Alvarenga", "Barcaca", "BarcacaPropulsada", "Cargueiro", "CatamaraMisto", "CatamaraPassageiros", "ChataCargueira", "ChataGraneleira", "ChataMista", "ChataTanque", "Empurrador", "Estimulacao", "FerryBoat", "Flotel", "Flutuante", "CabreaGuindaste", "LanchaMista", "LanchaPassageiros", "LanchaPratico", "ManuseioDeEspias", "Pesquisa", "Rebocador", "Suprimento", "Transbordador", "CargaPesada", "Frigorifico", "Glp", "Graneleiro", "MineroPetroleiro", "MultiProposito", "NavioCisterna", "Passageiros", "Petroleiro", "PortaConteiner", "TanqueQuimico", "RoRo", "Draga", "Outros", "Balsa", "Dsv", "Swath", "Rov", "Ahts", "Ut4000", "Ut750", "Rsv", "TanqueGlp", "PatrolVessel", "TanqueGnl", "LançamentoDeLinhas", "BarcoAMotor", "BalsaMotorizada", "Mpsv", "Pesqueiro", "Psv"};
const char* const e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos_values[] = {"NaoInformado", "EmitePorPedidoAgrupado", "EmitePorNotaFiscalAgrupada", "EmitePorNotaFiscalIndividual", "EmitePorPedidoIndividual", "EmitePorNotaFiscalAgrupadaEntrePedidos"};
const char* const e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT_values[] = {"Transportador", "Motorista"};
const char* const e_DOV_Embarcador_Enumeradores__TipoFilial_values[] = {"Filial", "Matriz", "Agencia"};
const char* const e_DOV_Embarcador_Enumeradores__TipoIMO_values[] = {"Todos", "ApenasIMO", "TodosDocumentos"};
const char* const e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS_values[] = {"UsarPadrao", "SempreIncluir", "NuncaIncluir"};
// The MDF-e modal, in the order of its codes 1 to 4.
const char* const e_DOV_Embarcador_Enumeradores__TipoModalMDFe_values[] = {"Rodoviario", "Aereo", "Aquaviario", "Ferroviario"};
const char* const e_DOV_Embarcador_Enumeradores__TipoIntegracao_values[] = {"NaoInformada", "NaoPossuiIntegracao", "Avior", "FTP", "Email", "Avon", "Natura", "OpenTech", "AngelLira", "SemParar", "BrasilRisk", "Buonny", "NOX", "Carrefour", "GoldenService", "GPA", "CIOT", "BuonnyRNTRC", "Ortec", "APIGoogle", "ZizodEdodudivuzCIOT", "Magalog", "MundialRisk", "DiariaMotoristaProprio", "Piracanjuba", "OnixSat", "Trafegus", "Marfrig", "Minerva", "Sascar", "Logiun", "InteliPost", "GPAMDFe", "Target", "Raster", "GPAEscrituracaoCTe", "ZizodEdodudivuz", "MagalogMDFe", "Omnilink", "Autotrac", "UnileverFourKites", "Digibee", "Sighra", "Telerisco", "Krona", "CargoX", "BrasilRiskGestao", "PH", "Infolog", "Ravex", "SmartTracking", "MagalogEscrituracao", "Riachuelo", "Boticario", "MercadoLivre", "Repom", "MixTelematics", "SaintGobain", "Toledo", "A52", "Intercement", "Adagio", "PagBem", "Trizy", "ANTT", "Qbit", "AX", "Sefaz", "Positron", "Ultragaz", "GVSAT", "Kaboo", "SAD", "Correios", "SystemSat", "Getrak", "Michelin", "KuehneNagel", "Dansales", "DBTrans", "Emillenium", "DTe", "MicDta", "VTEX", "TelhaNorte", "Vtrack", "QualP", "CadastrosMulti", "Totvs", "Gadle", "Cobasi", "A2", "Pamcard", "Onetrust", "MarfrigOrdemEmbarque", "InforDoc", "Sintegra", "Isis", "Magalu", "GSW", "DPA", "DPACiot", "CTASmart", "Havan", "Frota162", "Dexco", "Spytruck", "Intercab", "Link", "RastreamentoCSX", "Traffilog", "Protheus", "Unilever", "NSTech", "Simonetti", "Marisa", "Deca"};
const char* const e_DOV_Embarcador_Enumeradores__TipoModal_values[] = {"Todos", "Rodoviario", "Aereo", "Aquaviario", "Ferroviario", "Dutoviario", "Multimodal"};
const char* const e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga_values[] = {"SemModeloVeicular", "Todos", "Geral", "Reboque", "Tracao"};
const char* const e_DOV_Embarcador_Enumeradores__TipoMotorista_values[] = {"Todos", "Proprio", "Terceiro"};
const char* const e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada_values[] = {"Faturamento", "RemessaPallet"};
const char* const e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal_values[] = {"Entrada", "Saida"};
const char* const e_DOV_Embarcador_Enumeradores__TipoOutroDocumento_values[] = {"Declaracao", "Dutoviario", "Outros"};
const char* const e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT_values[] = {"SemPgto", "Cartao", "Deposito", "Transferencia"};
const char* const e_DOV_Embarcador_Enumeradores__TipoParentesco_values[] = {"Nenhum", "Outro", "Pai", "Mae", "Filhos", "Irmao", "Avo", "Neto", "Tio", "Sobrinho", "Bisavo", "Bisneto", "Primo", "Trisavo", "Trineto", "TioAvo", "SobrinhoNeto", "Esposo"};
const char* const e_DOV_Embarcador_Enumeradores__TipoPedido_values[] = {"Entrega", "Coleta", "Reentrega"};
const char* const e_DOV_Embarcador_Enumeradores__TipoProbe_values[] = {"NaoDefinido", "Probe", "Termografo"};
const char* const e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal_values[] = {"Nenhum", "CargaFechada", "CargaFracionada", "Feeder", "VAS", "TakePayFeeder", "TAkePayCabotagem", "NoShowCabotagem", "FaturamentoContabilidade"};
const char* const e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer_values[] = {"Nenhum", "Proprio", "Soc"};
const char* const e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo_values[] = {"Proprio", "Terceiros"};
const char* const e_DOV_Embarcador_Enumeradores__TipoRodado_values[] = {"NaoAplicavel", "Truck", "Toco", "CavaloMecanico", "VAN", "Utilitario", "Outros"};
const char* const e_DOV_Embarcador_Enumeradores__TipoServicoCarga_values[] = {"Normal", "SubContratada", "NormalESubContratada", "Redespacho", "RedespachoIntermediario", "SVMProprio", "SVMTerceiro", "Feeder", "NaoInformado"};
const char* const e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal_values[] = {"Nenhum", "Normal", "Subcontratacao", "RedespachoIntermediario", "VinculadoMultimodalTerceiro", "VinculadoMultimodalProprio", "Redespacho"};
const char* const e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente_values[] = {"Portaria", "Patio", "Estacionamento", "Balanca", "Carregamento", "Descarregamento"};
const char* const e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao_values[] = {"Todos", "Cabotagem", "Feeder"};
const char* const e_DOV_Embarcador_Enumeradores__TipoTrafego_values[] = {"Proprio", "Mutuo", "Rodoferroviario", "Rodoviario"};
const char* const e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao_values[] = {"Todos", "Retornando", "AteOrigem", "PontoMaisDistante"};
const char* const e_DOV_Embarcador_Enumeradores__TipoVeiculo_values[] = {"Tracao", "Reboque"};
const char* const e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo_values[] = {"Quilograma", "QuilogramaBruto", "Litros", "TI", "Unidades"};
const char* const e_DOV_Embarcador_Enumeradores__UsoMaterial_values[] = {"Revenda", "ContinuacaoProcessamento", "Consumo", "Imobilizado"};
const char* const e_DOV_Embarcador_Enumeradores__Vazio_values[] = {"Todos", "Ida", "Volta"};

}  // namespace

const EnumType e_Dominio_Enumeradores__FormaAverbacaoCTE{ns_Dominio_Enumeradores, "FormaAverbacaoCTE", e_Dominio_Enumeradores__FormaAverbacaoCTE_values, 2};
const EnumType e_Dominio_Enumeradores__IntegradoraAverbacao{ns_Dominio_Enumeradores, "IntegradoraAverbacao", e_Dominio_Enumeradores__IntegradoraAverbacao_values, 6};
const EnumType e_Dominio_Enumeradores__OpcaoSimNao{ns_Dominio_Enumeradores, "OpcaoSimNao", e_Dominio_Enumeradores__OpcaoSimNao_values, 3};
const EnumType e_Dominio_Enumeradores__StatusAverbacaoCTe{ns_Dominio_Enumeradores, "StatusAverbacaoCTe", e_Dominio_Enumeradores__StatusAverbacaoCTe_values, 8};
const EnumType e_Dominio_Enumeradores__StatusCCe{ns_Dominio_Enumeradores, "StatusCCe", e_Dominio_Enumeradores__StatusCCe_values, 5};
const EnumType e_Dominio_Enumeradores__StatusMDFe{ns_Dominio_Enumeradores, "StatusMDFe", e_Dominio_Enumeradores__StatusMDFe_values, 13};
const EnumType e_Dominio_Enumeradores__TipoAmbiente{ns_Dominio_Enumeradores, "TipoAmbiente", e_Dominio_Enumeradores__TipoAmbiente_values, 3};
const EnumType e_Dominio_Enumeradores__TipoAverbacaoCTe{ns_Dominio_Enumeradores, "TipoAverbacaoCTe", e_Dominio_Enumeradores__TipoAverbacaoCTe_values, 2};
const EnumType e_Dominio_Enumeradores__TipoCTE{ns_Dominio_Enumeradores, "TipoCTE", e_Dominio_Enumeradores__TipoCTE_values, 5};
const EnumType e_Dominio_Enumeradores__TipoCampoCCe{ns_Dominio_Enumeradores, "TipoCampoCCe", e_Dominio_Enumeradores__TipoCampoCCe_values, 5};
const EnumType e_Dominio_Enumeradores__TipoCompraValePedagio{ns_Dominio_Enumeradores, "TipoCompraValePedagio", e_Dominio_Enumeradores__TipoCompraValePedagio_values, 4};
const EnumType e_Dominio_Enumeradores__TipoDocumentoAnulacao{ns_Dominio_Enumeradores, "TipoDocumentoAnulacao", e_Dominio_Enumeradores__TipoDocumentoAnulacao_values, 3};
const EnumType e_Dominio_Enumeradores__TipoDocumentoAverbacao{ns_Dominio_Enumeradores, "TipoDocumentoAverbacao", e_Dominio_Enumeradores__TipoDocumentoAverbacao_values, 2};
const EnumType e_Dominio_Enumeradores__TipoDocumentoCTe{ns_Dominio_Enumeradores, "TipoDocumentoCTe", e_Dominio_Enumeradores__TipoDocumentoCTe_values, 3};
const EnumType e_Dominio_Enumeradores__TipoImpressao{ns_Dominio_Enumeradores, "TipoImpressao", e_Dominio_Enumeradores__TipoImpressao_values, 2};
const EnumType e_Dominio_Enumeradores__TipoPagamento{ns_Dominio_Enumeradores, "TipoPagamento", e_Dominio_Enumeradores__TipoPagamento_values, 3};
const EnumType e_Dominio_Enumeradores__TipoPessoa{ns_Dominio_Enumeradores, "TipoPessoa", e_Dominio_Enumeradores__TipoPessoa_values, 2};
const EnumType e_Dominio_Enumeradores__TipoPropostaFeeder{ns_Dominio_Enumeradores, "TipoPropostaFeeder", e_Dominio_Enumeradores__TipoPropostaFeeder_values, 4};
const EnumType e_Dominio_Enumeradores__TipoProprietarioVeiculo{ns_Dominio_Enumeradores, "TipoProprietarioVeiculo", e_Dominio_Enumeradores__TipoProprietarioVeiculo_values, 3};
const EnumType e_Dominio_Enumeradores__TipoRateioProdutos{ns_Dominio_Enumeradores, "TipoRateioProdutos", e_Dominio_Enumeradores__TipoRateioProdutos_values, 3};
const EnumType e_Dominio_Enumeradores__TipoSeguro{ns_Dominio_Enumeradores, "TipoSeguro", e_Dominio_Enumeradores__TipoSeguro_values, 6};
const EnumType e_Dominio_Enumeradores__TipoServico{ns_Dominio_Enumeradores, "TipoServico", e_Dominio_Enumeradores__TipoServico_values, 8};
const EnumType e_Dominio_Enumeradores__TipoTomador{ns_Dominio_Enumeradores, "TipoTomador", e_Dominio_Enumeradores__TipoTomador_values, 7};
const EnumType e_Dominio_Enumeradores__UnidadeMedida{ns_Dominio_Enumeradores, "UnidadeMedida", e_Dominio_Enumeradores__UnidadeMedida_values, 7};
const EnumType e_DOV_Enumerador__OrgaoEmissorRG{ns_DOV_Enumerador, "OrgaoEmissorRG", e_DOV_Enumerador__OrgaoEmissorRG_values, 17};
const EnumType e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga{ns_DOV_Embarcador_Enumeradores, "AcondicionamentoCarga", e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__ClassificacaoNFe{ns_DOV_Embarcador_Enumeradores, "ClassificacaoNFe", e_DOV_Embarcador_Enumeradores__ClassificacaoNFe_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__DiaSemana{ns_DOV_Embarcador_Enumeradores, "DiaSemana", e_DOV_Embarcador_Enumeradores__DiaSemana_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal{ns_DOV_Embarcador_Enumeradores, "DirecaoViagemMultimodal", e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal_values, 5};
const EnumType e_DOV_Embarcador_Enumeradores__Escolaridade{ns_DOV_Embarcador_Enumeradores, "Escolaridade", e_DOV_Embarcador_Enumeradores__Escolaridade_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__EstadoCivil{ns_DOV_Embarcador_Enumeradores, "EstadoCivil", e_DOV_Embarcador_Enumeradores__EstadoCivil_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__FerroviaResponsavel{ns_DOV_Embarcador_Enumeradores, "FerroviaResponsavel", e_DOV_Embarcador_Enumeradores__FerroviaResponsavel_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__FretePrepaid{ns_DOV_Embarcador_Enumeradores, "FretePrepaid", e_DOV_Embarcador_Enumeradores__FretePrepaid_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__IndicadorIE{ns_DOV_Embarcador_Enumeradores, "IndicadorIE", e_DOV_Embarcador_Enumeradores__IndicadorIE_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega{ns_DOV_Embarcador_Enumeradores, "IndicativoColetaEntrega", e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__InformacaoManuseio{ns_DOV_Embarcador_Enumeradores, "InformacaoManuseio", e_DOV_Embarcador_Enumeradores__InformacaoManuseio_values, 16};
const EnumType e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal{ns_DOV_Embarcador_Enumeradores, "ModalPropostaMultimodal", e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal_values, 5};
const EnumType e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete{ns_DOV_Embarcador_Enumeradores, "ModalidadePagamentoFrete", e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal{ns_DOV_Embarcador_Enumeradores, "ModeloNotaFiscal", e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget{ns_DOV_Embarcador_Enumeradores, "ModoCompraValePedagioTarget", e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__PagamentoMaritimo{ns_DOV_Embarcador_Enumeradores, "PagamentoMaritimo", e_DOV_Embarcador_Enumeradores__PagamentoMaritimo_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__ParametroRateioFormula{ns_DOV_Embarcador_Enumeradores, "ParametroRateioFormula", e_DOV_Embarcador_Enumeradores__ParametroRateioFormula_values, 12};
const EnumType e_DOV_Embarcador_Enumeradores__RegimeTributario{ns_DOV_Embarcador_Enumeradores, "RegimeTributario", e_DOV_Embarcador_Enumeradores__RegimeTributario_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__ResponsavelSeguro{ns_DOV_Embarcador_Enumeradores, "ResponsavelSeguro", e_DOV_Embarcador_Enumeradores__ResponsavelSeguro_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento{ns_DOV_Embarcador_Enumeradores, "RetornoSolicitacaoCancelamento", e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao{ns_DOV_Embarcador_Enumeradores, "SeguradoraAverbacao", e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido{ns_DOV_Embarcador_Enumeradores, "SituacaoAlteracaoPedido", e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento{ns_DOV_Embarcador_Enumeradores, "SituacaoAverbacaoFechamento", e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz{ns_DOV_Embarcador_Enumeradores, "SituacaoCTeSefaz", e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz_values, 18};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga{ns_DOV_Embarcador_Enumeradores, "SituacaoCancelamentoCarga", e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga_values, 14};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoCanhoto{ns_DOV_Embarcador_Enumeradores, "SituacaoCanhoto", e_DOV_Embarcador_Enumeradores__SituacaoCanhoto_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoCarga{ns_DOV_Embarcador_Enumeradores, "SituacaoCarga", e_DOV_Embarcador_Enumeradores__SituacaoCarga_values, 17};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto{ns_DOV_Embarcador_Enumeradores, "SituacaoDigitalizacaoCanhoto", e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoDocumento{ns_DOV_Embarcador_Enumeradores, "SituacaoDocumento", e_DOV_Embarcador_Enumeradores__SituacaoDocumento_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoFatura{ns_DOV_Embarcador_Enumeradores, "SituacaoFatura", e_DOV_Embarcador_Enumeradores__SituacaoFatura_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoFilial{ns_DOV_Embarcador_Enumeradores, "SituacaoFilial", e_DOV_Embarcador_Enumeradores__SituacaoFilial_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz{ns_DOV_Embarcador_Enumeradores, "SituacaoNFeSefaz", e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota{ns_DOV_Embarcador_Enumeradores, "SituacaoRetornoFreteRota", e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao{ns_DOV_Embarcador_Enumeradores, "SituacaoTrackingDocumentacao", e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__StatusEXP{ns_DOV_Embarcador_Enumeradores, "StatusEXP", e_DOV_Embarcador_Enumeradores__StatusEXP_values, 8};
const EnumType e_DOV_Embarcador_Enumeradores__StatusNfe{ns_DOV_Embarcador_Enumeradores, "StatusNfe", e_DOV_Embarcador_Enumeradores__StatusNfe_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador{ns_DOV_Embarcador_Enumeradores, "StatusPedidoEmbarcador", e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador_values, 8};
const EnumType e_DOV_Embarcador_Enumeradores__StatusTitulo{ns_DOV_Embarcador_Enumeradores, "StatusTitulo", e_DOV_Embarcador_Enumeradores__StatusTitulo_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__TipoArea{ns_DOV_Embarcador_Enumeradores, "TipoArea", e_DOV_Embarcador_Enumeradores__TipoArea_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada{ns_DOV_Embarcador_Enumeradores, "TipoCalculoCargaFracionada", e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga{ns_DOV_Embarcador_Enumeradores, "TipoCancelamentoCarga", e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__TipoCanhoto{ns_DOV_Embarcador_Enumeradores, "TipoCanhoto", e_DOV_Embarcador_Enumeradores__TipoCanhoto_values, 5};
const EnumType e_DOV_Embarcador_Enumeradores__TipoCarroceria{ns_DOV_Embarcador_Enumeradores, "TipoCarroceria", e_DOV_Embarcador_Enumeradores__TipoCarroceria_values, 8};
const EnumType e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal{ns_DOV_Embarcador_Enumeradores, "TipoCobrancaMultimodal", e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__TipoComercial{ns_DOV_Embarcador_Enumeradores, "TipoComercial", e_DOV_Embarcador_Enumeradores__TipoComercial_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__TipoComponenteFrete{ns_DOV_Embarcador_Enumeradores, "TipoComponenteFrete", e_DOV_Embarcador_Enumeradores__TipoComponenteFrete_values, 13};
const EnumType e_DOV_Embarcador_Enumeradores__TipoContaBanco{ns_DOV_Embarcador_Enumeradores, "TipoContaBanco", e_DOV_Embarcador_Enumeradores__TipoContaBanco_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno{ns_DOV_Embarcador_Enumeradores, "TipoDocumentoRetorno", e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoEmbarcacao{ns_DOV_Embarcador_Enumeradores, "TipoEmbarcacao", e_DOV_Embarcador_Enumeradores__TipoEmbarcacao_values, 56};
const EnumType e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos{ns_DOV_Embarcador_Enumeradores, "TipoEmissaoCTeDocumentos", e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT{ns_DOV_Embarcador_Enumeradores, "TipoFavorecidoCIOT", e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__TipoFilial{ns_DOV_Embarcador_Enumeradores, "TipoFilial", e_DOV_Embarcador_Enumeradores__TipoFilial_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoIMO{ns_DOV_Embarcador_Enumeradores, "TipoIMO", e_DOV_Embarcador_Enumeradores__TipoIMO_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS{ns_DOV_Embarcador_Enumeradores, "TipoInclusaoPedagioBaseCalculoICMS", e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoModalMDFe{ns_DOV_Embarcador_Enumeradores, "TipoModalMDFe", e_DOV_Embarcador_Enumeradores__TipoModalMDFe_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoIntegracao{ns_DOV_Embarcador_Enumeradores, "TipoIntegracao", e_DOV_Embarcador_Enumeradores__TipoIntegracao_values, 117};
const EnumType e_DOV_Embarcador_Enumeradores__TipoModal{ns_DOV_Embarcador_Enumeradores, "TipoModal", e_DOV_Embarcador_Enumeradores__TipoModal_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga{ns_DOV_Embarcador_Enumeradores, "TipoModeloVeicularCarga", e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga_values, 5};
const EnumType e_DOV_Embarcador_Enumeradores__TipoMotorista{ns_DOV_Embarcador_Enumeradores, "TipoMotorista", e_DOV_Embarcador_Enumeradores__TipoMotorista_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada{ns_DOV_Embarcador_Enumeradores, "TipoNotaFiscalIntegrada", e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal{ns_DOV_Embarcador_Enumeradores, "TipoOperacaoNotaFiscal", e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__TipoOutroDocumento{ns_DOV_Embarcador_Enumeradores, "TipoOutroDocumento", e_DOV_Embarcador_Enumeradores__TipoOutroDocumento_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT{ns_DOV_Embarcador_Enumeradores, "TipoPagamentoCIOT", e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoParentesco{ns_DOV_Embarcador_Enumeradores, "TipoParentesco", e_DOV_Embarcador_Enumeradores__TipoParentesco_values, 18};
const EnumType e_DOV_Embarcador_Enumeradores__TipoPedido{ns_DOV_Embarcador_Enumeradores, "TipoPedido", e_DOV_Embarcador_Enumeradores__TipoPedido_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoProbe{ns_DOV_Embarcador_Enumeradores, "TipoProbe", e_DOV_Embarcador_Enumeradores__TipoProbe_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal{ns_DOV_Embarcador_Enumeradores, "TipoPropostaMultimodal", e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer{ns_DOV_Embarcador_Enumeradores, "TipoPropriedadeContainer", e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo{ns_DOV_Embarcador_Enumeradores, "TipoPropriedadeVeiculo", e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__TipoRodado{ns_DOV_Embarcador_Enumeradores, "TipoRodado", e_DOV_Embarcador_Enumeradores__TipoRodado_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__TipoServicoCarga{ns_DOV_Embarcador_Enumeradores, "TipoServicoCarga", e_DOV_Embarcador_Enumeradores__TipoServicoCarga_values, 9};
const EnumType e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal{ns_DOV_Embarcador_Enumeradores, "TipoServicoMultimodal", e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal_values, 7};
const EnumType e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente{ns_DOV_Embarcador_Enumeradores, "TipoTipoSubareaCliente", e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente_values, 6};
const EnumType e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao{ns_DOV_Embarcador_Enumeradores, "TipoTrackingDocumentacao", e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao_values, 3};
const EnumType e_DOV_Embarcador_Enumeradores__TipoTrafego{ns_DOV_Embarcador_Enumeradores, "TipoTrafego", e_DOV_Embarcador_Enumeradores__TipoTrafego_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao{ns_DOV_Embarcador_Enumeradores, "TipoUltimoPontoRoteirizacao", e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__TipoVeiculo{ns_DOV_Embarcador_Enumeradores, "TipoVeiculo", e_DOV_Embarcador_Enumeradores__TipoVeiculo_values, 2};
const EnumType e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo{ns_DOV_Embarcador_Enumeradores, "UnidadeDeMedidaCTeAereo", e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo_values, 5};
const EnumType e_DOV_Embarcador_Enumeradores__UsoMaterial{ns_DOV_Embarcador_Enumeradores, "UsoMaterial", e_DOV_Embarcador_Enumeradores__UsoMaterial_values, 4};
const EnumType e_DOV_Embarcador_Enumeradores__Vazio{ns_DOV_Embarcador_Enumeradores, "Vazio", e_DOV_Embarcador_Enumeradores__Vazio_values, 3};

namespace {

const MemberInfo c_DOV_WebService_Carga__CargaCancelamento_members[] = {
    {"DataCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"MotivoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"MotivoRejeicaoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoCancelamento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento, nullptr, 0},
    {"UsuarioERP", Kind::String, nullptr, nullptr, nullptr, N},
    {"UsuarioVezedovizovov", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CargaIntegracao_members[] = {
    {"AcondicionamentoCarga", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga, nullptr, N},
    {"Adicional1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional3", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional4", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional5", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional6", Kind::String, nullptr, nullptr, nullptr, N},
    {"Adicional7", Kind::String, nullptr, nullptr, nullptr, N},
    {"AntecipacaoICMS", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Averbacao", Kind::Contract, &c_DOV_Embarcador_Carga__Averbacao, nullptr, nullptr, N},
    {"BlocosCarregamento", Kind::ContractList, &c_DOV_Embarcador_Carga__BlocoCarregamento, nullptr, "BlocoCarregamento", N},
    {"CFOP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CNPJsDestinatariosNaoAutorizados", Kind::StringList, nullptr, nullptr, "string", N},
    {"CTes", Kind::ContractList, &c_DOV_Embarcador_CTe__CTe, nullptr, "CTe", N},
    {"CanalEntrega", Kind::Contract, &c_DOV_Embarcador_Pedido__CanalEntrega, nullptr, nullptr, N},
    {"CanalVenda", Kind::Contract, &c_DOV_Embarcador_Pedido__CanalVenda, nullptr, nullptr, N},
    {"CargaDePreCarga", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CargaPaletizada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CargaRefrigeradaPrecisaEnergia", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CentroCusto", Kind::Contract, &c_DOV_Embarcador_Carga__CentroCusto, nullptr, nullptr, N},
    {"ChavesCTes", Kind::StringList, nullptr, nullptr, "string", N},
    {"ClienteAdicional", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ClienteDonoContainer", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ClientePropostaComercial", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ClusterRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoAgrupamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoAgrupamentoCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoBooking", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracaoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoOrdemServico", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoPedidoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"Companhia", Kind::String, nullptr, nullptr, nullptr, N},
    {"CondicaoExpedicao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Container", Kind::Contract, &c_DOV_Embarcador_Carga__Container, nullptr, nullptr, N},
    {"ContainerADefinir", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ContemCargaPerigosa", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ContemCargaRefrigerada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CubagemTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"DadosTransporteMaritimo", Kind::Contract, &c_DOV_WebService_Carga__DadosTransporteMaritimo, nullptr, nullptr, N},
    {"DataAgendamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAnulacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCancelamentoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataColeta", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCriacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCriacaoRemessa", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCriacaoVenda", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEstufagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataFinalAcerto", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataFinalCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInclusaoBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInclusaoPCP", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicialAcerto", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoChegadaDestinatario", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoInicioViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataSeparacaoMercadoria", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataTerminoCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataUltimaLiberacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataValidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"DeliveryTerm", Kind::String, nullptr, nullptr, nullptr, N},
    {"Deposito", Kind::Contract, &c_DOV_Embarcador_Pedido__Deposito, nullptr, nullptr, N},
    {"DescricaoCarrierNavioViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoTipoPropostaFeeder", Kind::String, nullptr, nullptr, nullptr, N},
    {"Despachante", Kind::Contract, &c_DOV_WebService_Carga__Despachante, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Destino", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"DetalheEntrega", Kind::Contract, &c_DOV_Embarcador_Carga__TipoDetalhe, nullptr, nullptr, N},
    {"DiasItinerario", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DiasRestricaoEntrega", Kind::EnumList, nullptr, &e_DOV_Embarcador_Enumeradores__DiaSemana, "DiaSemana", N},
    {"DiasUteisPrazoTransportador", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Distancia", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Distribuicoes", Kind::ContractList, &c_DOV_Embarcador_Carga__Distribuicao, nullptr, "Distribuicao", N},
    {"Doca", Kind::Contract, &c_DOV_Embarcador_Carga__Doca, nullptr, nullptr, N},
    {"ETA", Kind::String, nullptr, nullptr, nullptr, N},
    {"ETS", Kind::String, nullptr, nullptr, nullptr, N},
    {"Embarcador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Embarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmpresaResponsavel", Kind::Contract, &c_DOV_Embarcador_Carga__EmpresaResponsavel, nullptr, nullptr, N},
    {"EntregaAgendada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Especie", Kind::Contract, &c_DOV_WebService_Carga__Especie, nullptr, nullptr, N},
    {"ExecaoCab", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"FaixaTemperatura", Kind::Contract, &c_DOV_Embarcador_Carga__FaixaTemperatura, nullptr, nullptr, N},
    {"FecharCargaAutomaticamente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"FilialVenda", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"FormaAverbacaoCTE", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__FormaAverbacaoCTE, nullptr, N},
    {"FreeDeten", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"FreteNegociado", Kind::Contract, &c_DOV_Embarcador_Carga__FreteNegociado, nullptr, nullptr, N},
    {"FreteRota", Kind::Contract, &c_DOV_Embarcador_Frete__FreteRota, nullptr, nullptr, N},
    {"Fronteira", Kind::Contract, &c_DOV_Embarcador_Logistica__Fronteira, nullptr, nullptr, N},
    {"FuncionarioGerente", Kind::Contract, &c_DOV_Embarcador_Carga__Funcionario, nullptr, nullptr, N},
    {"FuncionarioSupervisor", Kind::Contract, &c_DOV_Embarcador_Carga__Funcionario, nullptr, nullptr, N},
    {"FuncionarioVendedor", Kind::Contract, &c_DOV_Embarcador_Carga__Funcionario, nullptr, nullptr, N},
    {"GrupoFreteMaterial", Kind::String, nullptr, nullptr, nullptr, N},
    {"HoraPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"HorarioEntrega", Kind::Contract, &c_DOV_Embarcador_Carga__TipoDetalhe, nullptr, nullptr, N},
    {"IDLoteTrizy", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IDPropostaTrizy", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IMOClasse", Kind::String, nullptr, nullptr, nullptr, N},
    {"IMOSequencia", Kind::String, nullptr, nullptr, nullptr, N},
    {"IMOUnidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdentificacaoAdicional", Kind::String, nullptr, nullptr, nullptr, N},
    {"ImpressoraNumero", Kind::String, nullptr, nullptr, nullptr, N},
    {"InLand", Kind::Contract, &c_DOV_WebService_Carga__InLand, nullptr, nullptr, N},
    {"IndicadorPOF", Kind::String, nullptr, nullptr, nullptr, N},
    {"IndicativoColetaEntrega", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega, nullptr, 0},
    {"KMAsfaltoAteDestino", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"KMChaoAteDestino", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Lacres", Kind::StringList, nullptr, nullptr, "string", N},
    {"MasterBL", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModeloVeicular", Kind::Contract, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"NaoAtualizarDadosDoPedido", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NaoGlobalizarPedido", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Navio", Kind::String, nullptr, nullptr, nullptr, N},
    {"NavioViagem", Kind::Contract, &c_DOV_WebService_Carga__NavioViagem, nullptr, nullptr, N},
    {"NecessarioAjudante", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NecessitaAverbacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NotasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N},
    {"NumeroAcerto", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroAutorizacaoColetaEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroBL", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCE", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCIOT", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCombis", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"NumeroCombisPagas", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"NumeroControlePedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDIEmbarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroEXP", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroEntregasFinais", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroLacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre3", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOSMae", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOrdem", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOrdemServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPager", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPaletes", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroPaletesFracionado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"NumeroPaletesPagos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"NumeroPedidoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoDevolucao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoICT", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoProvisorio", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoTrocaNota", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPreCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroRastreioCorreios", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSemiPaletes", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"NumeroSemiPaletesPagos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoInterna", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoLocalEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoProposta", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoTransportador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Onda", Kind::String, nullptr, nullptr, nullptr, N},
    {"OperadorCargaCPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"OperadorCargaEmail", Kind::String, nullptr, nullptr, nullptr, N},
    {"OperadorCargaNome", Kind::String, nullptr, nullptr, nullptr, N},
    {"Ordem", Kind::String, nullptr, nullptr, nullptr, N},
    {"OrdemColeta", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"OrdemColetaProgramada", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"OrdemEntrega", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Origem", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"PagamentoMaritimo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__PagamentoMaritimo, nullptr, N},
    {"ParametroIdentificacaoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"PedidoDeDevolucao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PedidoDeSVMTerceiro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PedidoPallet", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PedidoTrocaNota", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PercentualADValorem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PeriodoEntrega", Kind::Contract, &c_DOV_Embarcador_Carga__TipoDetalhe, nullptr, nullptr, N},
    {"PermiteQuebraPedidoMultiplosCarregamentos", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PesoBruto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoTotalPaletes", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PontoPartida", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"PortoChegada", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoSaida", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortoViagemDestino", Kind::Contract, &c_DOV_WebService_Carga__PortoViagem, nullptr, nullptr, N},
    {"PortoViagemOrigem", Kind::Contract, &c_DOV_WebService_Carga__PortoViagem, nullptr, nullptr, N},
    {"PossuiGenset", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiPendenciaRoteirizacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PrevisaoEntregaTransportador", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProcessamentoEspecial", Kind::Contract, &c_DOV_Embarcador_Carga__TipoDetalhe, nullptr, nullptr, N},
    {"ProdutoPredominante", Kind::Contract, &c_DOV_Embarcador_Pedido__Produto, nullptr, nullptr, N},
    {"ProdutoVolumoso", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Produtos", Kind::ContractList, &c_DOV_Embarcador_Pedido__Produto, nullptr, "Produto", N},
    {"PropostaComercial", Kind::Contract, &c_DOV_Embarcador_Carga__PropostaComercial, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCotacao", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"ProtocoloPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProvedorOS", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"QuantidadeConhecimentosTaxaDocumentacao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeContainerBooking", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeTipoContainerReserva", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeVolumes", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"RealizarCobrancaTaxaDocumentacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"RefEXPTransferencia", Kind::String, nullptr, nullptr, nullptr, N},
    {"RegiaoDestino", Kind::Contract, &c_DOV_Embarcador_Localidade__Regiao, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Reserva", Kind::String, nullptr, nullptr, nullptr, N},
    {"RestricaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Resumo", Kind::String, nullptr, nullptr, nullptr, N},
    {"RotaEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"SenhaAgendamentoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoCarga", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCarga, nullptr, 0},
    {"StatusEXP", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__StatusEXP, nullptr, N},
    {"StatusPedidoEmbarcador", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador, nullptr, N},
    {"TaraContainer", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Temperatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"TemperaturaObservacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TerminalPortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"TerminalPortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"TipoCalculoCargaFracionada", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada, nullptr, N},
    {"TipoCargaEmbarcador", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"TipoContainerReserva", Kind::Contract, &c_DOV_Embarcador_Carga__TipoContainer, nullptr, nullptr, N},
    {"TipoDocumentoAverbacao", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoDocumentoAverbacao, nullptr, N},
    {"TipoEmbarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"TipoPagamento", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPagamento, nullptr, 0},
    {"TipoPedido", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoPedido, nullptr, N},
    {"TipoProbe", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoProbe, nullptr, N},
    {"TipoPropostaFeeder", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPropostaFeeder, nullptr, N},
    {"TipoRateioProdutos", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoRateioProdutos, nullptr, 0},
    {"TipoSeguro", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoServicoCarga", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoServicoCarga, nullptr, N},
    {"TipoTomador", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoTomador, nullptr, 0},
    {"Tomador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Transbordo", Kind::ContractList, &c_DOV_Embarcador_Carga__Transbordo, nullptr, "Transbordo", N},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"UsarOutroEnderecoDestino", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"UsarOutroEnderecoOrigem", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"UsuarioCriacaoRemessa", Kind::String, nullptr, nullptr, nullptr, N},
    {"UtilizarTipoTomadorInformado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValidarNumeroContainer", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorCusteioSVM", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorCustoFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorDescarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N},
    {"ValorFreteCalculado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorFreteCobradoCliente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteFilialEmissora", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N},
    {"ValorFreteInformativo", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorPedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTaxaDocumento", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTaxaFeeder", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalPaletes", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalPedido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"VeiculoDaNota", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"Vendedor", Kind::String, nullptr, nullptr, nullptr, N},
    {"ViaTransporte", Kind::Contract, &c_DOV_WebService_Carga__ViaTransporte, nullptr, nullptr, N},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
    {"ViagemJaFoiFinalizada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ViagemLongoCurso", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
    {"ZonaTransporte", Kind::Contract, &c_DOV_Embarcador_Carga__TipoDetalhe, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CargaSituacao_members[] = {
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"SituacaoCarga", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCarga, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__DadosTransporteMaritimo_members[] = {
    {"CodigoContratoFOB", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIdentificacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoNCM", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoPortoCarregamentoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoPortoDestinoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataDepositoContainer", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETADestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETADestinoFinal", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETASegundaOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETASegundoDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETATransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETSTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataRetiradaContainerDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoIdentificacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoPortoCarregamentoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoPortoDestinoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"FretePrepaid", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__FretePrepaid, nullptr, 0},
    {"Halal", Kind::String, nullptr, nullptr, nullptr, N},
    {"Incoterm", Kind::String, nullptr, nullptr, nullptr, N},
    {"MensagemTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"MetragemCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeNavioTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroBL", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroViagemTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"SegundaDataDeadLineCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"SegundaDataDeadLineDraf", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoEnvio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transbordo", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__Despachante_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__Especie_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__InLand_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__NavioViagem_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataDeadLCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataDeadLine", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__PortoViagem_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pais", Kind::String, nullptr, nullptr, nullptr, N},
    {"SiglaPais", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__Protocolos_members[] = {
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ParametroIdentificacaoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"RastreamentoPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"protocoloIntegracaoPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__ViaTransporte_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__AjusteDatasPedido_members[] = {
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataValidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__Booking_members[] = {
    {"ProtocolReferenceIntegration", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"ClientReference", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"Reference", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"ModeOfTransport", Kind::Int, nullptr, nullptr, nullptr, R},
    {"TypeOfTransport", Kind::Int, nullptr, nullptr, nullptr, R},
    {"Status", Kind::Contract, &c_DOV_WebService_Carga__BookingStatus, nullptr, nullptr, N|R},
    {"Portage", Kind::Contract, &c_DOV_WebService_Carga__BookingPortage, nullptr, nullptr, N|R},
    {"Container", Kind::Contract, &c_DOV_WebService_Carga__BookingContainer, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__BookingContainer_members[] = {
    {"ContainerDetails", Kind::Contract, &c_DOV_WebService_Carga__BookingContainerDetails, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__BookingContainerDetails_members[] = {
    {"EmptyGate", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"TerminalName", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"ContainerAtCY", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"ContainerNumber", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"SealNumber", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"EmptyGateInDestination", Kind::DateTime, nullptr, nullptr, nullptr, R},
};
const MemberInfo c_DOV_WebService_Carga__BookingPortage_members[] = {
    {"Freight", Kind::Contract, &c_DOV_WebService_Carga__BookingPortageFreight, nullptr, nullptr, N|R},
    {"RoutingInformation", Kind::Contract, &c_DOV_WebService_Carga__BookingPortageRoutingInformation, nullptr, nullptr, N|R},
    {"CargoDetails", Kind::Contract, &c_DOV_WebService_Carga__BookingPortageCargoDetails, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__BookingPortageCargoDetails_members[] = {
    {"TotalNumberOfPackages", Kind::Int, nullptr, nullptr, nullptr, R},
};
const MemberInfo c_DOV_WebService_Carga__BookingPortageFreight_members[] = {
    {"BookingDate", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"BookingNumber", Kind::Int, nullptr, nullptr, nullptr, R},
    {"Despachante", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"PortOfLoading", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"PortOfLoadingETS", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"PortOfDischargeETA", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"RevisionOfDeparture", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"Departure", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"RevisionArrival", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"FinalArrival", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"GateOutDestination", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"ShippingLineSCACCode", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"OceanBLNo", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"VoyageNo", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"VesselName", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"ShipmentMovement", Kind::Int, nullptr, nullptr, nullptr, R},
    {"CargoDeadline", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"DraftDeadline", Kind::DateTime, nullptr, nullptr, nullptr, R},
};
const MemberInfo c_DOV_WebService_Carga__BookingPortageRoutingInformation_members[] = {
    {"RoutingCode", Kind::Int, nullptr, nullptr, nullptr, R},
    {"VoyageNo", Kind::Int, nullptr, nullptr, nullptr, R},
    {"VesselName", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"PortOfoadingLocation", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"PortOfLoading", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"PortOfDischargLocation", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"PortOfDischarge", Kind::DateTime, nullptr, nullptr, nullptr, R},
};
const MemberInfo c_DOV_WebService_Carga__BookingStatus_members[] = {
    {"ShipmentStatus", Kind::Int, nullptr, nullptr, nullptr, R},
    {"StatusMaritme", Kind::Contract, &c_DOV_WebService_Carga__BookingStatusMaritme, nullptr, nullptr, N|R},
    {"StatusAir", Kind::Contract, &c_DOV_WebService_Carga__BookingStatusAir, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__BookingStatusAir_members[] = {
    {"StatusCode", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"StatusDateTime", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"UTCTimeDifference", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"StatusLocation", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__BookingStatusMaritme_members[] = {
    {"StatusCode", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"StatusDateTime", Kind::DateTime, nullptr, nullptr, nullptr, R},
    {"UTCTimeDifference", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"StatusLocation", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"StatusRemarks", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const MemberInfo c_DOV_WebService_Carga__Carga_members[] = {
    {"CargaDePreCarga", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataCriacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destino", Kind::String, nullptr, nullptr, nullptr, N},
    {"FilialOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Origem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Carga__Pedido, nullptr, "Pedido", N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoCarga", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao_members[] = {
    {"CargasFilhas", Kind::ContractList, &c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao, nullptr, "CargaFilhaAguardandoIntegracao", N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__CargaAtualizacaoRolagem_members[] = {
    {"Container", Kind::Contract, &c_DOV_Embarcador_Carga__Container, nullptr, nullptr, N},
    {"Lacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre3", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TerminalPortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"TerminalPortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"Transbordo", Kind::ContractList, &c_DOV_Embarcador_Carga__Transbordo, nullptr, "Transbordo", N},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CargaDocumentos_members[] = {
    {"Conhecimentos", Kind::ContractList, &c_DOV_WebService_CTe__CTe, nullptr, "CTe", N},
    {"PesoBruto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteAPagar", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteEmbarcador", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao_members[] = {
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__CargaIntegracaoCompleta_members[] = {
    {"DataCriacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"FecharCargaAutomaticamente", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPreCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Carga__Pedido, nullptr, "Pedido", N},
};
const MemberInfo c_DOV_WebService_Carga__CargaPreCalculoFrete_members[] = {
    {"DadosPedidos", Kind::ContractList, &c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido, nullptr, "CargaPreCalculoFreteDadosPedido", N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido_members[] = {
    {"PesoCargaPedido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ProtocoloPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__CargaRotaFrete_members[] = {
    {"Polilinha", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TempoViagemMinutos", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoUltimoPontoRoteirizacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__CodigosIntegracao_members[] = {
    {"CodigoIntegracaoFilial", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__DadosTransporte_members[] = {
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Reboque1", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"Reboque2", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__EmbarqueContainer_members[] = {
    {"CodigoIntegracaoContainer", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmbarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__NotaFiscal_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Emitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PossuiCTe", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiNFS", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiNFSManual", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Produtos", Kind::ContractList, &c_DOV_Embarcador_Pedido__Produto, nullptr, "Produto", N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoOperacaoNotaFiscal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal, nullptr, 0},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Volumes", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__Pedido_members[] = {
    {"CNPJsDestinatariosNaoAutorizados", Kind::StringList, nullptr, nullptr, "string", N},
    {"CargaRefrigeradaPrecisaEnergia", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CentroCusto", Kind::Contract, &c_DOV_Embarcador_Carga__CentroCusto, nullptr, nullptr, N},
    {"CodigoBooking", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoOrdemServico", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Container", Kind::Contract, &c_DOV_Embarcador_Carga__Container, nullptr, nullptr, N},
    {"ContainerADefinir", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ContemCargaPerigosa", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ContemCargaRefrigerada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CubagemTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"DataFinalCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoCarrierNavioViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoTipoPropostaFeeder", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Destino", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"Embarcador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"EmpresaResponsavel", Kind::Contract, &c_DOV__Empresa, nullptr, nullptr, N},
    {"ExecaoCap", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"FormaAverbacaoCTE", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__FormaAverbacaoCTE, nullptr, 0},
    {"NecessitaAverbacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NotasFiscais", Kind::ContractList, &c_DOV_WebService_Carga__NotaFiscal, nullptr, "NotaFiscal", N},
    {"NumeroBL", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre3", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOrdemServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoLocalEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoProposta", Kind::String, nullptr, nullptr, nullptr, N},
    {"Ordem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Origem", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"PalletAgrupamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"PedidoCancelado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PercentualADValorem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoBruto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PossuiCTe", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiNFS", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiNFSManual", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Produtos", Kind::ContractList, &c_DOV_Embarcador_Carga__CargaPedidoProduto, nullptr, "CargaPedidoProduto", N},
    {"ProdutosPedido", Kind::ContractList, &c_DOV_Embarcador_Pedido__Produto, nullptr, "Produto", N},
    {"PropostaComercial", Kind::Contract, &c_DOV_Embarcador_Carga__PropostaComercial, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProvedorOS", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"QuantidadeConhecimentosTaxaDocumentacao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeContainerBooking", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeTipoContainerReserva", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeVolumes", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"RealizarCobrancaTaxaDocumentacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"TaraContainer", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Temperatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"TemperaturaObservacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TerminalPortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"TerminalPortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"TipoCargaEmbarcador", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"TipoContainerReserva", Kind::Contract, &c_DOV_Embarcador_Carga__TipoContainer, nullptr, nullptr, N},
    {"TipoDocumentoAverbacao", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoDocumentoAverbacao, nullptr, 0},
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"TipoPagamento", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPagamento, nullptr, 0},
    {"TipoPropostaFeeder", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPropostaFeeder, nullptr, 0},
    {"TipoRateio", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos, nullptr, 0},
    {"TipoServicoCarga", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoServicoCarga, nullptr, N},
    {"TipoTomador", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoTomador, nullptr, 0},
    {"Tomador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Transbordo", Kind::ContractList, &c_DOV_Embarcador_Carga__Transbordo, nullptr, "Transbordo", N},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV__Empresa, nullptr, nullptr, N},
    {"TransportadoraEmitentePedido", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"UsarOutroEnderecoDestino", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"UsarOutroEnderecoOrigem", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValidarNumeroContainer", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorDescarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N},
    {"ValorFreteCalculado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorPedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTaxaDocumento", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalPaletes", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
    {"ViagemJaFoiFinalizada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ViagemLongoCurso", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__PostagemCorreios_members[] = {
    {"NumeroEtiqueta", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedidoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"PLP", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga__PracaValePedagio_members[] = {
    {"CodigoPraca", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ConcessionariaCodigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ConcessionariaNome", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomePraca", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeRodovia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__RetornoBooking_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloReferencia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga__ValePedagio_members[] = {
    {"CompraComEixosSuspensos", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NumeroValePedagio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"PracasValePedagio", Kind::ContractList, &c_DOV_WebService_Carga__PracaValePedagio, nullptr, "PracaValePedagio", N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeEixos", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoIntegradora", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoIntegracao, nullptr, 0},
    {"ValorTotalValePedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__AgrupamentoCarga_members[] = {
    {"ProtocoloCargaAgrupadora", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCargasAgrupadas", Kind::IntList, nullptr, nullptr, "int", N},
};
const MemberInfo c_DOV_Embarcador_Carga__Anexo_members[] = {
    {"Arquivo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Extensao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__Averbacao_members[] = {
    {"CNPJResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJSeguradora", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeSeguradora", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroApolice", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroAverbacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__BlocoCarregamento_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__CargaPedidoProduto_members[] = {
    {"NumeroLotePedidoProdutoLote", Kind::String, nullptr, nullptr, nullptr, N},
    {"PesoTotalEmbalagem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoUnitario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Produto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Quantidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadePlanejada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorUnitario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Carregamento_members[] = {
    {"BlocosPedidosCarregamento", Kind::ContractList, &c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento, nullptr, "BlocosPedidosCarregamento", N},
    {"CodigoIntegracaoFilial", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracaoTipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracaoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoModeloVeicular", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motorista", Kind::Contract, &c_DOV_Embarcador_Carga__Motorista, nullptr, nullptr, N},
    {"NumeroCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarregamento", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloPreCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocolosPedidos", Kind::IntList, nullptr, nullptr, "int", N},
    {"Reboque1", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__CarregamentoPreCarga_members[] = {
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"NumeroPreCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__CentroCusto_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__Container_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DencidadeProduto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Lacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre3", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Tara", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoContainer", Kind::Contract, &c_DOV_Embarcador_Carga__TipoContainer, nullptr, nullptr, N},
    {"TipoPropriedade", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer, nullptr, 0},
    {"Volume", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Distribuicao_members[] = {
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"TransportadorDistribuidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular_members[] = {
    {"Capacidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Coluna", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Piso", Kind::Int, nullptr, nullptr, nullptr, N},
    {"UnidadeDeMedida", Kind::Contract, &c_DOV_Embarcador_Carga__UnidadeDeMedida, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__Doca_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__EDINotfis_members[] = {
    {"DataCriacaoEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"EDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__EmpresaResponsavel_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__FaixaTemperatura_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__FreteNegociado_members[] = {
    {"Aprovadores", Kind::ContractList, &c_DOV_Embarcador_Carga__FreteNegociadoAprovador, nullptr, "FreteNegociadoAprovador", N},
    {"CPFOperador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeOperador", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__FreteNegociadoAprovador_members[] = {
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__Funcionario_members[] = {
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Email", Kind::String, nullptr, nullptr, nullptr, N},
    {"Login", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"PerfilAcesso", Kind::Contract, &c_DOV_Embarcador_Usuarios__PerfilAcesso, nullptr, nullptr, N},
    {"RG", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoComercial", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoComercial, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__ModeloVeicular_members[] = {
    {"CodigoAgrupamentoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoInterno", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DivisaoCapacidade", Kind::ContractList, &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular, nullptr, "DivisaoCapacidadeModeloVeicular", N},
    {"QuantidadeExtraExcedenteTolerado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"TipoModeloVeicular", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Motorista_members[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"CategoriaCNH", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DadosBancarios", Kind::Contract, &c_DOV_Embarcador_Pessoas__DadosBancarios, nullptr, nullptr, N},
    {"DataAdmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoRG", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataHabilitacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataNascimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataSuspensaoFim", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataSuspensaoInicio", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataValidadeGR", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimentoHabilitacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Email", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"Escolaridade", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__Escolaridade, nullptr, N},
    {"EstadoCivil", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__EstadoCivil, nullptr, N},
    {"EstadoRG", Kind::String, nullptr, nullptr, nullptr, N},
    {"ListaContatos", Kind::ContractList, &c_DOV_Embarcador_Carga__MotoristaContato, nullptr, "MotoristaContato", N},
    {"ListaDadosBancarios", Kind::ContractList, &c_DOV_Embarcador_Pessoas__DadosBancarios, nullptr, "DadosBancarios", N},
    {"MotivoBloqueio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCartao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroHabilitacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPISPASEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"OrgaoEmissorRG", Kind::Enumeration, nullptr, &e_DOV_Enumerador__OrgaoEmissorRG, nullptr, N},
    {"RG", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"tipoMotorista", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoMotorista, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__MotoristaContato_members[] = {
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataNascimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Email", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoParentesco", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoParentesco, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Navio_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoEmbarcacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIMO", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIRIN", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"TipoEmbarcacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Porto_members[] = {
    {"AtivarDespachanteComoConsignatario", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIATA", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoMercante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DiasAntesDoPodParaEnvioDaDocumentacao", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Empresa", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Localidade", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"QuantidadeHorasFaturamentoAutomatico", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__PropostaComercial_members[] = {
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__Schedule_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataDeadLine", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoChegadaNavio", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoSaidaNavio", Kind::String, nullptr, nullptr, nullptr, N},
    {"ETAConfirmado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ETSConfirmado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PortoAtracacao", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"TerminalAtracacao", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__TerminalPorto_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoMercante", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoObservacaoContribuinte", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoTerminal", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Porto", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"QuantidadeDiasEnvioDocumentacao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Terminal", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__TipoCargaEmbarcador_members[] = {
    {"CNPJsDoTipoCargaNoEmbarcador", Kind::StringList, nullptr, nullptr, "string", N},
    {"ClasseONU", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoPSNONU", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoONU", Kind::String, nullptr, nullptr, nullptr, N},
    {"SequenciaONU", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__TipoContainer_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"FFE", Kind::String, nullptr, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"MetrosCubicos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoMaximo", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"TEU", Kind::String, nullptr, nullptr, nullptr, N},
    {"Tara", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__TipoDetalhe_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__TipoOperacao_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"BloquearEmissaoDeEntidadeSemCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"BloquearEmissaoDosDestinatario", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CNPJsDaOperacao", Kind::StringList, nullptr, nullptr, "string", N},
    {"CNPJsDestinatariosNaoAutorizados", Kind::StringList, nullptr, nullptr, "string", N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModalPropostaMultimodal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal, nullptr, 0},
    {"TipoCobrancaMultimodal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal, nullptr, 0},
    {"TipoPropostaMultimodal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal, nullptr, 0},
    {"TipoServicoMultimodal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Transbordo_members[] = {
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Navio", Kind::Contract, &c_DOV_Embarcador_Carga__Navio, nullptr, nullptr, N},
    {"Porto", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"Sequencia", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Terminal", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga__UnidadeDeMedida_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"UnidadeMedida", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__UnidadeMedida, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Carga__Viagem_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataDeadLine", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoChegadaNavio", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoSaidaNavio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Direcao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal, nullptr, 0},
    {"ETAConfirmado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ETSConfirmado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Navio", Kind::Contract, &c_DOV_Embarcador_Carga__Navio, nullptr, nullptr, N},
    {"NumeroViagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoAtracacao", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"Schedules", Kind::ContractList, &c_DOV_Embarcador_Carga__Schedule, nullptr, "Schedule", N},
    {"TerminalAtracacao", Kind::Contract, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento_members[] = {
    {"Bloco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga_Agrupamento__Agrupador_members[] = {
    {"CodigoAgrupador", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoInicioViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento, nullptr, "PedidoAgrupamento", N},
    {"Roteirizacao", Kind::ContractList, &c_DOV_WebService_Carga_Agrupamento__Roteirizacao, nullptr, "Roteirizacao", N},
    {"TipoViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transportadora", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento_members[] = {
    {"DataCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"IDIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NotasFiscal", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"PedidoDeEncaixe", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Reentrega", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga_Agrupamento__Roteirizacao_members[] = {
    {"DataInicioDescarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoChegada", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"IdEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"JanelaDeRecebimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Sequencia", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TempoDescarregamentoMinutos", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Carga_Resumo__Carga_members[] = {
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Carga_Resumo__Pedido, nullptr, "Pedido", N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Situacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga_Resumo__Documento_members[] = {
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoMensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carga_Resumo__Pedido_members[] = {
    {"CTe", Kind::ContractList, &c_DOV_WebService_Carga_Resumo__Documento, nullptr, "Documento", N},
    {"NFSe", Kind::ContractList, &c_DOV_WebService_Carga_Resumo__Documento, nullptr, "Documento", N},
    {"NumeroPedidoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa_members[] = {
    {"Data", Kind::String, nullptr, nullptr, nullptr, N},
    {"Hora", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento_members[] = {
    {"DataHoraEncaixe", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"ModeloVeicular", Kind::Contract, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, nullptr, N},
    {"Motorista", Kind::Contract, &c_DOV_Embarcador_Carga__Motorista, nullptr, nullptr, N},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Carregamento_EncaixeRetira__Pedido, nullptr, "Pedido", N},
    {"TipoCarga", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Carregamento_EncaixeRetira__Pedido_members[] = {
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdLote", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdProposta", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Produtos", Kind::ContractList, &c_DOV_WebService_Carregamento_EncaixeRetira__Produto, nullptr, "Produto", N},
};
const MemberInfo c_DOV_WebService_Carregamento_EncaixeRetira__Produto_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Quantidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ApoliceSeguro_members[] = {
    {"DataUltimoAlerta", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"Empresa", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"FimVigencia", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"GrupoPessoa", Kind::Contract, &c_DOV_Embarcador_Pessoas__GrupoPessoa, nullptr, nullptr, N},
    {"InicioVigencia", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"NumeroApolice", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroAverbacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pessoa", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Responsavel", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ResponsavelSeguro, nullptr, 0},
    {"Seguradora", Kind::Contract, &c_DOV_Embarcador_CTe__Seguradora, nullptr, nullptr, N},
    {"SeguradoraAverbacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao, nullptr, 0},
    {"ValorLimiteApolice", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__CTe_members[] = {
    {"CFOP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CTeAnulacao", Kind::Contract, &c_DOV_Embarcador_CTe__CTeAnulacao, nullptr, nullptr, N},
    {"CTeComplementar", Kind::Contract, &c_DOV_Embarcador_CTe__CTeComplementar, nullptr, nullptr, N},
    {"CTeSubstituicao", Kind::Contract, &c_DOV_Embarcador_CTe__CTeSubstituicao, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTEReferenciado", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTeComplementado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDuplicado", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Containers", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalAquaviarioContainer, nullptr, "ModalAquaviarioContainer", N},
    {"DataCancelamento", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"DetalhesRetira", Kind::String, nullptr, nullptr, nullptr, N},
    {"DocumentosAnteriores", Kind::ContractList, &c_DOV_Embarcador_CTe__DocumentoAnterior, nullptr, "DocumentoAnterior", N},
    {"DocumentosAnterioresDePapel", Kind::ContractList, &c_DOV_Embarcador_CTe__DocumentoAnteriorPapel, nullptr, "DocumentoAnteriorPapel", N},
    {"Duplicata", Kind::Contract, &c_DOV_Embarcador_CTe__Duplicata, nullptr, nullptr, N},
    {"Emitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"IndicadorGlobalizado", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__OpcaoSimNao, nullptr, 0},
    {"IndicadorIETomador", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__IndicadorIE, nullptr, N},
    {"InformacaoAdicionalContribuinte", Kind::String, nullptr, nullptr, nullptr, N},
    {"InformacaoAdicionalFisco", Kind::String, nullptr, nullptr, nullptr, N},
    {"InformacaoCarga", Kind::Contract, &c_DOV_Embarcador_CTe__InformacaoCarga, nullptr, nullptr, N},
    {"InformacaoModal", Kind::Contract, &c_DOV_Embarcador_CTe__InformacaoModal, nullptr, nullptr, N},
    {"LocalidadeFimPrestacao", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"LocalidadeInicioPrestacao", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"MensagemRetornoSefaz", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModalAereo", Kind::Contract, &c_DOV_Embarcador_CTe__ModalAereo, nullptr, nullptr, N},
    {"ModalAquaviario", Kind::Contract, &c_DOV_Embarcador_CTe__ModalAquaviario, nullptr, nullptr, N},
    {"ModalDutoviario", Kind::Contract, &c_DOV_Embarcador_CTe__ModalDutoviario, nullptr, nullptr, N},
    {"ModalFerroviario", Kind::Contract, &c_DOV_Embarcador_CTe__ModalFerroviario, nullptr, nullptr, N},
    {"ModalMultimodal", Kind::Contract, &c_DOV_Embarcador_CTe__ModalMultimodal, nullptr, nullptr, N},
    {"ModalRodoviario", Kind::Contract, &c_DOV_Embarcador_CTe__ModalRodoviario, nullptr, nullptr, N},
    {"NFEs", Kind::ContractList, &c_DOV_Embarcador_CTe__NFe, nullptr, "NFe", N},
    {"NaturezaOP", Kind::String, nullptr, nullptr, nullptr, N},
    {"NotasFiscais", Kind::ContractList, &c_DOV_Embarcador_CTe__NotaFiscal, nullptr, "NotaFiscal", N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroRomaneio", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacoesContribuinte", Kind::ContractList, &c_DOV_Embarcador_CTe__Observacao, nullptr, "Observacao", N},
    {"ObservacoesFisco", Kind::ContractList, &c_DOV_Embarcador_CTe__Observacao, nullptr, "Observacao", N},
    {"ObservacoesGeral", Kind::Contract, &c_DOV_Embarcador_CTe__Observacao, nullptr, nullptr, N},
    {"OutrosDocumentos", Kind::ContractList, &c_DOV_Embarcador_CTe__OutroDocumento, nullptr, "OutroDocumento", N},
    {"PesoTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ProdutosPerigosos", Kind::ContractList, &c_DOV_Embarcador_CTe__ProdutoPerigoso, nullptr, "ProdutoPerigoso", N},
    {"Protocolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCancelamentoInutilizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"QuantidadesCarga", Kind::ContractList, &c_DOV_Embarcador_CTe__QuantidadeCarga, nullptr, "QuantidadeCarga", N},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Retira", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Seguros", Kind::ContractList, &c_DOV_Embarcador_CTe__Seguro, nullptr, "Seguro", N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoCTeSefaz", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz, nullptr, 0},
    {"TipoAmbiente", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoAmbiente, nullptr, 0},
    {"TipoCTE", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoCTE, nullptr, 0},
    {"TipoImpressao", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoImpressao, nullptr, 0},
    {"TipoModal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoModal, nullptr, 0},
    {"TipoPagamento", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPagamento, nullptr, 0},
    {"TipoServico", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoServico, nullptr, 0},
    {"TipoTomador", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoTomador, nullptr, 0},
    {"Tomador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ValorFrete", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N},
    {"Versao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Xml", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__CTeAnulacao_members[] = {
    {"ChaveCTeAnulado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAnulacao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__CTeComplementar_members[] = {
    {"ChaveCTeComplementado", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__CTeSubstituicao_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTeSubstituido", Kind::String, nullptr, nullptr, nullptr, N},
    {"ContribuinteICMS", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__OpcaoSimNao, nullptr, 0},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Emitente", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"ModeloDocumentoFiscal", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"Subserie", Kind::String, nullptr, nullptr, nullptr, N},
    {"Tipo", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoDocumentoAnulacao, nullptr, 0},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__DadosAverbacao_members[] = {
    {"Adicional", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ApoliceSeguroAverbacao", Kind::Contract, &c_DOV_Embarcador_CTe__ApoliceSeguro, nullptr, nullptr, N},
    {"Averbacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CTe", Kind::Contract, &c_DOV_Embarcador_CTe__CTe, nullptr, nullptr, N},
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveNFe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataRetorno", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"Desconto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Forma", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__FormaAverbacaoCTE, nullptr, 0},
    {"IOF", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"MensagemRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOS", Kind::String, nullptr, nullptr, nullptr, N},
    {"NummeroBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"Percentual", Kind::Decimal, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"SeguradoraAverbacao", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__IntegradoraAverbacao, nullptr, 0},
    {"SituacaoFechamento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento, nullptr, 0},
    {"Status", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusAverbacaoCTe, nullptr, 0},
    {"Tipo", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoAverbacaoCTe, nullptr, 0},
    {"tentativasIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__DocumentoAnterior_members[] = {
    {"ChaveAcesso", Kind::String, nullptr, nullptr, nullptr, N},
    {"Emitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__DocumentoAnteriorPapel_members[] = {
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Emitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoDocumentoTransportaAnteriorPapel", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__Duplicata_members[] = {
    {"DataDuplicata", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Parcela", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ValorDuplicata", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__InformacaoCarga_members[] = {
    {"CaracteristicaServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"CaracteristicaTransporte", Kind::String, nullptr, nullptr, nullptr, N},
    {"Container", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEntregaContainer", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"NumeroLacreContainer", Kind::String, nullptr, nullptr, nullptr, N},
    {"OutrasCaracteristicas", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProdutoPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorCargaAverbacao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalCarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__InformacaoModal_members[] = {
    {"CodigoDocumentacaoPortoDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoPassagemCinco", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoPassagemDois", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoPassagemQuatro", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoPassagemTres", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoPortoPassagemUm", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoTerminalDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentacaoTerminalOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoCarrier", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroBooking", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"OcorreuSinistroAvaria", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PortoDestino", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoOrigem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoPassagemCinco", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoPassagemDois", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoPassagemQuatro", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoPassagemTres", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PortoPassagemUm", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TerminalDestino", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TerminalOrigem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoPropostaFeeder", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPropostaFeeder, nullptr, 0},
    {"Viagem", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAereo_members[] = {
    {"ClasseTarifa", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoTarifa", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevistaEntrega", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Dimensao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Manuseios", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalAereoManuseio, nullptr, "ModalAereoManuseio", N},
    {"NumeroMinuta", Kind::Long, nullptr, nullptr, nullptr, N},
    {"NumeroOperacionalConhecimentoAereo", Kind::Long, nullptr, nullptr, nullptr, N},
    {"ValorTarifa", Kind::Decimal, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAereoManuseio_members[] = {
    {"InformacaoManuseio", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__InformacaoManuseio, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAquaviario_members[] = {
    {"Balsas", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalAquaviarioBalsa, nullptr, "ModalAquaviarioBalsa", N},
    {"Direcao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Navio", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroViagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorAdicionalAfrmm", Kind::Decimal, nullptr, nullptr, nullptr, N},
    {"ValorPrestacaoAfrmm", Kind::Decimal, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAquaviarioBalsa_members[] = {
    {"Balsa", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAquaviarioContainer_members[] = {
    {"Container", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Documentos", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento, nullptr, "ModalAquaviarioContainerDocumento", N},
    {"Lacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre3", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroContainer", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoDocumento", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoDocumentoCTe, nullptr, 0},
    {"UnidadeMedidaRateada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalDutoviario_members[] = {
    {"DataFimPrestacaoServico", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataInicioPrestacaoServico", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"ValorTarifa", Kind::Decimal, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalFerroviario_members[] = {
    {"ChaveCTeFerroviaOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"FerroviaEmitente", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__FerroviaResponsavel, nullptr, N},
    {"Ferrovias", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia, nullptr, "ModalFerroviarioFerrovia", N},
    {"NumeroFluxoFerroviario", Kind::String, nullptr, nullptr, nullptr, N},
    {"ResponsavelFaturamento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__FerroviaResponsavel, nullptr, N},
    {"TipoTrafego", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoTrafego, nullptr, 0},
    {"ValorFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia_members[] = {
    {"Ferrovia", Kind::Double, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalMultimodal_members[] = {
    {"Containers", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalMultimodalContainer, nullptr, "ModalMultimodalContainer", N},
    {"IndicadorNegociavel", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__OpcaoSimNao, nullptr, N},
    {"NumeroCOTM", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalMultimodalContainer_members[] = {
    {"Container", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Documentos", Kind::ContractList, &c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento, nullptr, "ModalMultimodalContainerDocumento", N},
    {"Lacre1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lacre3", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoDocumento", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoDocumentoCTe, nullptr, 0},
    {"UnidadeMedidaRateada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ModalRodoviario_members[] = {
    {"CIOT", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Lotacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Motoristas", Kind::ContractList, &c_DOV__Motorista, nullptr, "Motorista", N},
    {"RNTRC", Kind::String, nullptr, nullptr, nullptr, N},
    {"Veiculos", Kind::ContractList, &c_DOV_Embarcador_Frota__Veiculo, nullptr, "Veiculo", N},
};
const MemberInfo c_DOV_Embarcador_CTe__NFe_members[] = {
    {"CFOP", Kind::String, nullptr, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroControleCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroRomaneio", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoCubado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Protocolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Volumes", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__NotaFiscal_members[] = {
    {"BaseCalculoICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"BaseCalculoICMSST", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CFOP", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"ModeloNotaFiscal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal, nullptr, 0},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"PIN", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorICMSST", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorProdutos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__Observacao_members[] = {
    {"Campo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Texto", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__OutroDocumento_members[] = {
    {"CFOP", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Tipo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoOutroDocumento, nullptr, 0},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__ProdutoPerigoso_members[] = {
    {"ClasseRisco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Grupo", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeApropriado", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroONU", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PontoFulgor", Kind::String, nullptr, nullptr, nullptr, N},
    {"Quantidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"QuantidadeTotal", Kind::Decimal, nullptr, nullptr, nullptr, N},
    {"UnidadeDeMedida", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo, nullptr, N},
    {"Volumes", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__QuantidadeCarga_members[] = {
    {"Medida", Kind::String, nullptr, nullptr, nullptr, N},
    {"Quantidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Unidade", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__UnidadeMedida, nullptr, 0},
    {"UnidadeMedida", Kind::Contract, &c_DOV_Embarcador_CTe__UnidadeMedida, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__Seguradora_members[] = {
    {"ClienteSeguradora", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__Seguro_members[] = {
    {"Apolice", Kind::String, nullptr, nullptr, nullptr, N},
    {"Averbacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJSeguradora", Kind::String, nullptr, nullptr, nullptr, N},
    {"ResponsavelSeguro", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoSeguro, nullptr, 0},
    {"Seguradora", Kind::String, nullptr, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_CTe__TokenCte_members[] = {
    {"Token", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_CTe__UnidadeMedida_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_CTe__Observacao_members[] = {
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Identificador", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Documentos__Documentacao_members[] = {
    {"CPFOperadorCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"CargaIMO", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataGeracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailOperadorCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailOperadorTrakingDocumentacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeOperadorCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortoDestino", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoOrigem", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"Protocolo", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"SituacaoTrackingDocumentacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao, nullptr, 0},
    {"TipoIMO", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoIMO, nullptr, 0},
    {"TipoTrackingDocumentacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao, nullptr, 0},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Documentos__Protocolos_members[] = {
    {"Protocolo", Kind::Long, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento_members[] = {
    {"MensagemRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProcessadoSucesso", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ProtolocoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService__InformacoesAdicionais_members[] = {
    {"GlobalStatus", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService__MesoRegiao_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService__TipoDT_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService__TipoPercurso_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService__UnidadeNegocio_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CargaCancelamento__CargaCancelamento_members[] = {
    {"DataCancelamento", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"MotivoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"PossuiDocumentoCancelado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCancelamento", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe_members[] = {
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataRetorno", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"MensagemRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusAverbacaoCTe, nullptr, 0},
    {"Tipo", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoAverbacaoCTe, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe_members[] = {
    {"Cancelado", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAnulacao", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataCancelamento", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataRetornoSefaz", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"MensagemRetornoSefaz", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCancelamentoInutilizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga_members[] = {
    {"AverbacaoCTes", Kind::ContractList, &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe, nullptr, "EnvioCancelamentoAverbacaoCTe", N},
    {"CTes", Kind::ContractList, &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe, nullptr, "EnvioCancelamentoCTe", N},
    {"CancelarDocumentosEmitidosNoEmbarcador", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataCancelamento", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DuplicarCarga", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"EnviouAverbacoesCTesParaCancelamento", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Justificativa", Kind::Contract, &c_DOV_Embarcador_Financeiro__Justificativa, nullptr, nullptr, N},
    {"JustificativaCancelamento", Kind::Contract, &c_DOV_WebService_CargaCancelamento__JustificativaCancelamento, nullptr, nullptr, N},
    {"LiberarPedidosParaMontagemCarga", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"MotivoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"OperadorResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Situacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga, nullptr, 0},
    {"SituacaoCargaNoCancelamento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCarga, nullptr, 0},
    {"Tipo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga, nullptr, 0},
    {"Usuario", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CargaCancelamento__JustificativaCancelamento_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegradao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_NFe__DadosNotaFiscal_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracaoDestinatario", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracaoEmitente", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Ocorrencia__Ocorrencia_members[] = {
    {"CPFResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCargaEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOcorrencia", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Pedidos", Kind::ContractList, &c_DOV_WebService_Ocorrencia__Pedido, nullptr, "Pedido", N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Ocorrencia__Pedido_members[] = {
    {"NumeroEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Pedido__AlteracaoPedido_members[] = {
    {"Companhia", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"ETA", Kind::String, nullptr, nullptr, nullptr, N},
    {"Navio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Ordem", Kind::String, nullptr, nullptr, nullptr, N},
    {"PesoBrutoTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PortoChegada", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortoSaida", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloIntegracaoPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Reserva", Kind::String, nullptr, nullptr, nullptr, N},
    {"Resumo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Temperatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoEmbarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"Vendedor", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Pedido__Filiais_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NCM", Kind::String, nullptr, nullptr, nullptr, N},
    {"Situacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoFilial, nullptr, 0},
    {"UsoMaterial", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__UsoMaterial, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Pedido__Organizacao_members[] = {
    {"Canal", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoHierarquia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Hierarquia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nivel", Kind::String, nullptr, nullptr, nullptr, N},
    {"Setor", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Pedido__RetornoAlteracaoPedido_members[] = {
    {"MotivoRejeicao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloIntegracaoPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Situacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido, nullptr, 0},
};
const MemberInfo c_DOV_WebService_Rest__DocumentoTransporte_members[] = {
    {"DataCriacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataTerminoCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DocumentoGlobalizado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ExternalID1", Kind::String, nullptr, nullptr, nullptr, N},
    {"ExternalID2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV__Filial, nullptr, nullptr, N},
    {"InformacoesAdicionais", Kind::Contract, &c_DOV_WebService__InformacoesAdicionais, nullptr, nullptr, N},
    {"Lacres", Kind::StringList, nullptr, nullptr, "string", N},
    {"Motoristas", Kind::ContractList, &c_DOV_WebService_Rest__Motorista, nullptr, "Motorista", N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pedido", Kind::ContractList, &c_DOV_WebService_Rest_Unilever__Pedido, nullptr, "Pedido", N},
    {"TipoCargaEmbarcador", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"TipoDT", Kind::Contract, &c_DOV_WebService__TipoDT, nullptr, nullptr, N},
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"UnidadeNegocio", Kind::Contract, &c_DOV_WebService__UnidadeNegocio, nullptr, nullptr, N},
    {"Veiculo", Kind::Contract, &c_DOV_WebService_Rest__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Rest__Motorista_members[] = {
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Rest__Veiculo_members[] = {
    {"Placa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Reboques", Kind::ContractList, &c_DOV_WebService_Rest__Veiculo, nullptr, "Veiculo", N},
};
const MemberInfo c_DOV_WebService_Rest_Unilever__Pedido_members[] = {
    {"ProtocoloPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"Stage", Kind::ContractList, &c_DOV_WebService_Rest_Unilever__Stage, nullptr, "Stage", N},
    {"TipoPercurso", Kind::Contract, &c_DOV_WebService__TipoPercurso, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_Rest_Unilever__Stage_members[] = {
    {"Agrupamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CanalEntrega", Kind::Contract, &c_DOV_Embarcador_Pedido__CanalEntrega, nullptr, nullptr, N},
    {"CanalVenda", Kind::Contract, &c_DOV_Embarcador_Pedido__CanalVenda, nullptr, nullptr, N},
    {"Distancia", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Expedidor", Kind::Contract, &c_DOV__Cliente, nullptr, nullptr, N},
    {"ModeloVeicular", Kind::Contract, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, nullptr, N},
    {"NaoPossuiValePedagio", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NumeroStage", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroVeiculo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"OrdemEntrega", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV__Cliente, nullptr, nullptr, N},
    {"RelevanciaCusto", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"TipoModal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoModal, nullptr, 0},
    {"TipoPercurso", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__Vazio, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__CampoCCe_members[] = {
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"GrupoCampo", Kind::String, nullptr, nullptr, nullptr, N},
    {"IndicadorRepeticao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NomeCampo", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroItemAlterado", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeCaracteres", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeDecimais", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeInteiros", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoCampo", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoCampoCCe, nullptr, 0},
    {"ValorAlterado", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__CamposCCe_members[] = {
    {"CampoCCe", Kind::ContractList, &c_DOV_WebService_CTe__CampoCCe, nullptr, "CampoCCe", N},
};
const MemberInfo c_DOV_WebService_CTe__CCe_members[] = {
    {"CampoCCe", Kind::ContractList, &c_DOV_WebService_CTe__CampoCCe, nullptr, "CampoCCe", N},
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoErroSefaz", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegrador", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataEmissao", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataRetornoSefaz", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"Log", Kind::String, nullptr, nullptr, nullptr, N},
    {"MensagemRetornoSefaz", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSequencialEvento", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Protocolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusCCe, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__CTe_members[] = {
    {"Afretamento", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"AliquotaCofins", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AliquotaISS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AliquotaIcmsDestinatario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AliquotaIcmsPobreza", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AliquotaIcmsRemetente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AliquotaPis", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CFOP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CTeFaturadoExclusivamente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CentroResultado", Kind::Contract, &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado, nullptr, nullptr, N},
    {"CentroResultadoDestinatario", Kind::Contract, &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado, nullptr, nullptr, N},
    {"CentroResultadoEscrituracao", Kind::Contract, &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTeVinculado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Containeres", Kind::ContractList, &c_DOV_Embarcador_Carga__Container, nullptr, "Container", N},
    {"ContasContabeis", Kind::ContractList, &c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil, nullptr, "ContaContabil", N},
    {"DataAnulacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataColeta", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataETA", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmbarque", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoMDFeVinculado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPreviaVencimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"DocumentoGlobalizado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Documentos", Kind::ContractList, &c_DOV_WebService_CTe__DocumentosCTe, nullptr, "DocumentosCTe", N},
    {"DocumentosAnterior", Kind::ContractList, &c_DOV_WebService_CTe__CTeAnterior, nullptr, "CTeAnterior", N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"FlagDebitoIcms", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"FlagDebitoPisCofins", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"FlagIsendoContribuicoes", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"FlagIsentoIcms", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"FlagIsentoPisCofins", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"InticativoRetencaoIss", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ItemServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"LocalidadeFimPrestacao", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"LocalidadeInicioPrestacao", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"Lotacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"MensagemRetornoSefaz", Kind::String, nullptr, nullptr, nullptr, N},
    {"Modelo", Kind::String, nullptr, nullptr, nullptr, N},
    {"MotivoCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"MunicipioColeta", Kind::String, nullptr, nullptr, nullptr, N},
    {"MunicipioEntrega", Kind::String, nullptr, nullptr, nullptr, N},
    {"MunicipioRemetente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NaturezaOperacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NaturezaServico", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCEFEEDER", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCEMercante", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCTeAnulacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCTeComplementar", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCTeDuplicado", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCTeOriginal", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCTeSubstituto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCTeAnulacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCTeComplementar", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCTeDuplicado", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCTeOriginal", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCTeSubstituto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroMDFeVinculado", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroManifesto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroManifestoFEEDER", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroManifestoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroNFSePrefeitura", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroProtocoloANTAQ", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroTitulo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ObservacoesContribuinte", Kind::ContractList, &c_DOV_CTe__Observacao, nullptr, "Observacao", N},
    {"OcorreuSinistroAvaria", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PDF", Kind::String, nullptr, nullptr, nullptr, N},
    {"PDFBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"PercentualIcmsDestinatario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PercentualIcmsRemetente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Peso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoCubado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoFaturado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PossuiCTeComplementar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PrazoPgtoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"PrazoPgtoSacado", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProdutoPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCancelamentoInutilizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocolosDePedidos", Kind::IntList, nullptr, nullptr, "int", N},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Remetente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"SFCSacado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"SituacaoCTeSefaz", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz, nullptr, 0},
    {"StatusMDFeVinculado", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusMDFe, nullptr, 0},
    {"TipoCTE", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoCTE, nullptr, 0},
    {"TipoDocumentoFiscal", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoIcms", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoModal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoModal, nullptr, 0},
    {"TipoOperacao", Kind::Contract, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, nullptr, N},
    {"TipoServico", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoServico, nullptr, 0},
    {"TipoTomador", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoTomador, nullptr, 0},
    {"Tomador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"ValorBaseIcms", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorBaseIcmsDestinatario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorBaseIcmsPobreza", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorBaseIcmsRemetente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N},
    {"ValorIcmsDestinatario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIcmsPobreza", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIcmsReduzido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIcmsRemetente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIss", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorReducao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTaxaFeeder", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalMercadoria", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"VersaoCTE", Kind::String, nullptr, nullptr, nullptr, N},
    {"XML", Kind::String, nullptr, nullptr, nullptr, N},
    {"XMLAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"XMLCancelamento", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__CTeAnterior_members[] = {
    {"CNPJCPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataHoraEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"IERG", Kind::String, nullptr, nullptr, nullptr, N},
    {"Notas", Kind::ContractList, &c_DOV_WebService_CTe__CTeAnteriorNota, nullptr, "CTeAnteriorNota", N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PesoTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorMercadoria", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__CTeAnteriorNota_members[] = {
    {"ChaveNFe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"ReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__CTeAverbacao_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"XMLAverbacaoDefinitiva", Kind::String, nullptr, nullptr, nullptr, N},
    {"XMLAverbacaoProvisoria", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__CTeComplementar_members[] = {
    {"CTe", Kind::Contract, &c_DOV_WebService_CTe__CTe, nullptr, nullptr, N},
    {"Ocorrencia", Kind::Contract, &c_DOV_WebService_Ocorrencia__Ocorrencia, nullptr, nullptr, N},
    {"ProtocoloCTeComplementado", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__CTeFatura_members[] = {
    {"Banco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFatura", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFaturaFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimentoFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Desconto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Empresa", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Favorecido", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroFaturaAgrupado", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroFaturaIndividual", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PDFBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"PDFCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"PDFFatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"SituacaoFatura", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoFatura, nullptr, N},
    {"ValorAgrupado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIndividual", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__DadosCTes_members[] = {
    {"ListaCte", Kind::ContractList, &c_DOV_Embarcador_CTe__CTe, nullptr, "CTe", N},
    {"ProtocoloDaCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__DadosDoMercante_members[] = {
    {"ChaveCte", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCe", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroManifesto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroManifestoTransbordo", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__DocumentosCTe_members[] = {
    {"ChaveNFe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCanhoto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"XML", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__Faturas_members[] = {
    {"DataEmissaoFatura", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFaturaFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroFaturaAgrupado", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PDFFatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoFatura", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoFatura, nullptr, N},
    {"ValorAgrupado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__FaturasCTe_members[] = {
    {"Banco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimentoFormatado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Desconto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Empresa", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Faturas", Kind::ContractList, &c_DOV_WebService_CTe__Faturas, nullptr, "Faturas", N},
    {"Favorecido", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroFaturaIndividual", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PDFBoleto", Kind::String, nullptr, nullptr, nullptr, N},
    {"PDFCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ValorIndividual", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_CTe__RequestAnulacaoGerencial_members[] = {
    {"ChaveCte", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motivo", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__SituacaoCTe_members[] = {
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocoloCTe", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"SituacaoDocumento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoDocumento, nullptr, 0},
};
const MemberInfo c_DOV_WebService_CTe__Titulo_members[] = {
    {"CTe", Kind::Contract, &c_DOV_WebService_CTe__CTe, nullptr, nullptr, N},
    {"DataPagamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataVencimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"StatusPagamento", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__StatusTitulo, nullptr, 0},
    {"ValorTitulo", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__Canhoto_members[] = {
    {"ChaveAcesso", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEntregaNota", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEnvioCanhoto", Kind::String, nullptr, nullptr, nullptr, N},
    {"ImagemCanhotoBase64", Kind::String, nullptr, nullptr, nullptr, N},
    {"Latitude", Kind::String, nullptr, nullptr, nullptr, N},
    {"Longitude", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeImagemCanhoto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"SituacaoCanhoto", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCanhoto, nullptr, 0},
    {"SituacaoDigitalizacaoCanhoto", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto, nullptr, 0},
    {"TipoCanhoto", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoCanhoto, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__CanhotoAvulso_members[] = {
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PDF", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoCanhoto", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoCanhoto, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__CanhotoNotaFiscal_members[] = {
    {"Arquivo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Extensao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_NFe__Lote_members[] = {
    {"DataFabricacao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DataValidade", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"NumeroLote", Kind::String, nullptr, nullptr, nullptr, N},
    {"QuantidadeLote", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__NotaFiscal_members[] = {
    {"AliquotaICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"BaseCalculoICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"BaseCalculoST", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CFOPPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"Canhoto", Kind::Contract, &c_DOV_Embarcador_NFe__Canhoto, nullptr, nullptr, N},
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChaveCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"ClassificacaoNFe", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ClassificacaoNFe, nullptr, N},
    {"CodigoIntegracaoCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Contabilizacao", Kind::Contract, &c_DOV_Embarcador_NFe__NotaFiscalContabilizacao, nullptr, nullptr, N},
    {"Containeres", Kind::ContractList, &c_DOV_Embarcador_Carga__Container, nullptr, "Container", N},
    {"Cubagem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoDT", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataHoraCriacaoEmbrcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataPrevisao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoMercadoria", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destinatario", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"DocumentoRecebidoViaNOTFIS", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Emitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Expedidor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"GrauRisco", Kind::String, nullptr, nullptr, nullptr, N},
    {"IBGEInicioPrestacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"InformacoesComplementares", Kind::String, nullptr, nullptr, nullptr, N},
    {"KMRota", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"MasterBL", Kind::String, nullptr, nullptr, nullptr, N},
    {"MetroCubico", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ModalidadeFrete", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete, nullptr, 0},
    {"Modelo", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModeloVeicular", Kind::String, nullptr, nullptr, nullptr, N},
    {"NCMPredominante", Kind::String, nullptr, nullptr, nullptr, N},
    {"NaturezaOP", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NumeroCanhoto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCarregamento", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroControleCliente", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDT", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDocumentoEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroOutroDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroReferenciaEDI", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroRomaneio", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSolicitacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroTransporte", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObsPlaca", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObsTransporte", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"PINSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"PesoAferido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoBruto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoMiligrama", Kind::String, nullptr, nullptr, nullptr, N},
    {"Produtos", Kind::ContractList, &c_DOV_Embarcador_Pedido__Produto, nullptr, "Produto", N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadePallets", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Recebedor", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Rota", Kind::String, nullptr, nullptr, nullptr, N},
    {"Serie", Kind::String, nullptr, nullptr, nullptr, N},
    {"SituacaoNFeSefaz", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz, nullptr, 0},
    {"SubRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoCarga", Kind::Contract, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, nullptr, N},
    {"TipoDeCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoOperacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoOperacaoNotaFiscal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal, nullptr, 0},
    {"Tomador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"Ultimos7DigitosNumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorCOFINS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorComponenteAdValorem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorComponenteAdicionalEntrega", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorComponenteDescarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorComponenteFreteCrossDocking", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorComponentePedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorDesconto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorIPI", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorImpostoImportacao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorOutros", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorPIS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorST", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorSeguro", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalProdutos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
    {"Volumes", Kind::ContractList, &c_DOV_Embarcador_NFe__Volume, nullptr, "Volume", N},
    {"VolumesTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__NotaFiscalChave_members[] = {
    {"ChaveNFe", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroFatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__StatusNfe, nullptr, 0},
    {"TipoNotaFiscalIntegrada", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_NFe__NotaFiscalContabilizacao_members[] = {
    {"CFOPEntrada", Kind::String, nullptr, nullptr, nullptr, N},
    {"CalcularPisCofins", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CodigoEmpresa", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoTransacaoRecebimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoUnicoNF", Kind::String, nullptr, nullptr, nullptr, N},
    {"ContaTransacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataContabilizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataOrdemVenda", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataRecebimentoFisico", Kind::String, nullptr, nullptr, nullptr, N},
    {"Especie", Kind::String, nullptr, nullptr, nullptr, N},
    {"EstruturaVenda", Kind::String, nullptr, nullptr, nullptr, N},
    {"ItemFrete", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeEmpresa", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroRecebimento", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"OrdemVenda", Kind::String, nullptr, nullptr, nullptr, N},
    {"ReversaoRecebimento", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"TransacaoRecebimento", Kind::String, nullptr, nullptr, nullptr, N},
    {"UC", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_NFe__TokenNF_members[] = {
    {"AverbacaoNF", Kind::Contract, &c_DOV_Embarcador_Carga__Averbacao, nullptr, nullptr, N},
    {"TipoNotaFiscalIntegrada", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada, nullptr, 0},
    {"Token", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_NFe__Volume_members[] = {
    {"Especie", Kind::String, nullptr, nullptr, nullptr, N},
    {"MarcaVolume", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numeracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLacre", Kind::String, nullptr, nullptr, nullptr, N},
    {"PesoBruto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Quantidade", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pessoas__Banco_members[] = {
    {"CodigoBanco", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeBanco", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pessoas__Certificado_members[] = {
    {"CertificadoAtivo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataFim", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DataInicio", Kind::DateTime, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pessoas__DadosBancarios_members[] = {
    {"Agencia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Banco", Kind::Contract, &c_DOV_Embarcador_Pessoas__Banco, nullptr, nullptr, N},
    {"DigitoAgencia", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroConta", Kind::String, nullptr, nullptr, nullptr, N},
    {"PortadorConta", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"TipoContaBanco", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoContaBanco, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pessoas__Empresa_members[] = {
    {"Atividade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Certificado", Kind::Contract, &c_DOV_Embarcador_Pessoas__Certificado, nullptr, nullptr, N},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DadosBancarios", Kind::Contract, &c_DOV_Embarcador_Pessoas__DadosBancarios, nullptr, nullptr, N},
    {"Emails", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmissaoDocumentosForaDoSistema", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Endereco", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"IE", Kind::String, nullptr, nullptr, nullptr, N},
    {"InscricaoMunicipal", Kind::String, nullptr, nullptr, nullptr, N},
    {"InscricaoST", Kind::String, nullptr, nullptr, nullptr, N},
    {"LiberacaoParaPagamentoAutomatico", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NomeFantasia", Kind::String, nullptr, nullptr, nullptr, N},
    {"RNTRC", Kind::String, nullptr, nullptr, nullptr, N},
    {"RazaoSocial", Kind::String, nullptr, nullptr, nullptr, N},
    {"RegimeTributario", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__RegimeTributario, nullptr, 0},
    {"SimplesNacional", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pessoas__GrupoPessoa_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModelosVeiculares", Kind::ContractList, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, "ModeloVeicular", N},
    {"TiposOperacaoes", Kind::ContractList, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, "TipoOperacao", N},
};
const MemberInfo c_DOV_Embarcador_Pessoas__Pessoa_members[] = {
    {"AdicionarComoOutroEndereco", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"AtualizarEnderecoPessoa", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CNAE", Kind::String, nullptr, nullptr, nullptr, N},
    {"CPFCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cliente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ClienteExterior", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoAtividade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoCategoria", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoDocumentoFornecedor", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DadosBancarios", Kind::Contract, &c_DOV_Embarcador_Pessoas__DadosBancarios, nullptr, nullptr, N},
    {"Email", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailFatura", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"ExigeAgendamento", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"ExigirNumeroControleCliente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ExigirNumeroNumeroReferenciaCliente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Fornecedor", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"GerarCIOT", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"GrupoPessoa", Kind::Contract, &c_DOV_Embarcador_Pessoas__GrupoPessoa, nullptr, nullptr, N},
    {"IM", Kind::String, nullptr, nullptr, nullptr, N},
    {"InativarCliente", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IndicadorIE", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__IndicadorIE, nullptr, N},
    {"MesoRegiao", Kind::Contract, &c_DOV_WebService__MesoRegiao, nullptr, nullptr, N},
    {"NaoEObrigatorioInformarNfeNaColeta", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"NaoEnviarParaDocsys", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"NaoExigePreenchimentoDeChecklistEntrega", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"NomeFantasia", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCUITRUIT", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroCartaoCIOT", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ParametroRateioFormulaExclusivo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula, nullptr, 0},
    {"RGIE", Kind::String, nullptr, nullptr, nullptr, N},
    {"RNTRC", Kind::String, nullptr, nullptr, nullptr, N},
    {"RaioEmMetros", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"RazaoSocial", Kind::String, nullptr, nullptr, nullptr, N},
    {"RegimeTributario", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__RegimeTributario, nullptr, 0},
    {"TipoEmissaoCTeDocumentosExclusivo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos, nullptr, 0},
    {"TipoFavorecidoCIOT", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT, nullptr, N},
    {"TipoPagamentoCIOT", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT, nullptr, N},
    {"TipoPessoa", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoPessoa, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Localidade__Endereco_members[] = {
    {"Bairro", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEPSemFormato", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cidade", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoTelefonicoPais", Kind::String, nullptr, nullptr, nullptr, N},
    {"Complemento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DDDTelefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"DadosComplementares", Kind::Contract, &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares, nullptr, nullptr, N},
    {"EnderecoConcatenado", Kind::String, nullptr, nullptr, nullptr, N},
    {"InscricaoEstadual", Kind::String, nullptr, nullptr, nullptr, N},
    {"Latitude", Kind::String, nullptr, nullptr, nullptr, N},
    {"Logradouro", Kind::String, nullptr, nullptr, nullptr, N},
    {"Longitude", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone2", Kind::String, nullptr, nullptr, nullptr, N},
    {"UF", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Localidade__EnderecoDadosComplementares_members[] = {
    {"Bairro", Kind::String, nullptr, nullptr, nullptr, N},
    {"Complemento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroLote", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Localidade__Pais_members[] = {
    {"CodigoPais", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NomePais", Kind::String, nullptr, nullptr, nullptr, N},
    {"SiglaPais", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Localidade__Regiao_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracaoLocalidadePolo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"IBGELocalidadePolo", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Filial__Filial_members[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoAtividade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::Contract, &c_DOV_Embarcador_Localidade__Endereco, nullptr, nullptr, N},
    {"TipoFilial", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoFilial, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Usuarios__PerfilAcesso_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"HorarioFinalAcesso", Kind::String, nullptr, nullptr, nullptr, N},
    {"HorarioInicioAcesso", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Situacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frota__Equipamento_members[] = {
    {"AnoFabricacao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"AnoModelo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CapacidadeTanque", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CentroResultado", Kind::Contract, &c_DOV_Embarcador_Financeiro__CentroResultado, nullptr, nullptr, N},
    {"Chassi", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Cor", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAquisicao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Hodometro", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Horimetro", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Marca", Kind::String, nullptr, nullptr, nullptr, N},
    {"Modelo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"Renavan", Kind::String, nullptr, nullptr, nullptr, N},
    {"Segmento", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frota__Marca_members[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoVeiculo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoVeiculo, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Frota__Modelo_members[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CodigoFIPE", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Marca", Kind::Contract, &c_DOV_Embarcador_Frota__Marca, nullptr, nullptr, N},
    {"NumeroEixos", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PossuiArla32", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Frota__Proprietario_members[] = {
    {"CIOT", Kind::String, nullptr, nullptr, nullptr, N},
    {"FornecedorValePedagio", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"NumeroCompraValePedagio", Kind::String, nullptr, nullptr, nullptr, N},
    {"ResponsavelValePedagio", Kind::Contract, &c_DOV_Embarcador_Pessoas__Pessoa, nullptr, nullptr, N},
    {"TipoTACVeiculo", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoProprietarioVeiculo, nullptr, 0},
    {"TransportadorTerceiro", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"ValorValePedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Frota__SegmentoVeiculo_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frota__TecnologiaRastreador_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoInterno", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frota__TipoComunicacaoRastreador_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frota__Veiculo_members[] = {
    {"Anexos", Kind::ContractList, &c_DOV_Embarcador_Carga__Anexo, nullptr, "Anexo", N},
    {"AnoFabricacao", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"AnoModelo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CapacidadeKG", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CapacidadeM3", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CapacidadeMaximaTanque", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CentroResultado", Kind::Contract, &c_DOV_Embarcador_Financeiro__CentroResultado, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Cor", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataAquisicao", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataRetiradaCtrn", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataSuspensaoFim", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataSuspensaoInicio", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataValidadeGR", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoMarcaVeiculo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoModeloVeiculo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Equipamentos", Kind::ContractList, &c_DOV_Embarcador_Frota__Equipamento, nullptr, "Equipamento", N},
    {"GrupoPessoaSegmento", Kind::Contract, &c_DOV_Embarcador_Pessoas__GrupoPessoa, nullptr, nullptr, N},
    {"KilometragemAtual", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"MaxGross", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Modelo", Kind::Contract, &c_DOV_Embarcador_Frota__Modelo, nullptr, nullptr, N},
    {"ModeloVeicular", Kind::Contract, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, nullptr, N},
    {"MotivoBloqueio", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"NumeroCartaoValePedagio", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroChassi", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroContainer", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroEquipamentoRastreador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroFrota", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroMotor", Kind::String, nullptr, nullptr, nullptr, N},
    {"OrdemReboque", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Placa", Kind::String, nullptr, nullptr, nullptr, N},
    {"PossuiRastreador", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PossuiTagValePedagio", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"Proprietario", Kind::Contract, &c_DOV_Embarcador_Frota__Proprietario, nullptr, nullptr, N},
    {"RNTC", Kind::String, nullptr, nullptr, nullptr, N},
    {"Reboques", Kind::ContractList, &c_DOV_Embarcador_Frota__Veiculo, nullptr, "Veiculo", N},
    {"Renavam", Kind::String, nullptr, nullptr, nullptr, N},
    {"SegmentoVeiculo", Kind::Contract, &c_DOV_Embarcador_Frota__SegmentoVeiculo, nullptr, nullptr, N},
    {"Tara", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TaraContainer", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TecnologiaRastreador", Kind::Contract, &c_DOV_Embarcador_Frota__TecnologiaRastreador, nullptr, nullptr, N},
    {"TipoCarroceria", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoCarroceria, nullptr, 0},
    {"TipoComunicacaoRastreador", Kind::Contract, &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador, nullptr, nullptr, N},
    {"TipoPropriedadeVeiculo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo, nullptr, 0},
    {"TipoRodado", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoRodado, nullptr, 0},
    {"TipoTagValePedagio", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget, nullptr, N},
    {"TipoVeiculo", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoVeiculo, nullptr, 0},
    {"Transportador", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"UF", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorContainerAverbacao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"XCampo", Kind::String, nullptr, nullptr, nullptr, N},
    {"XTexto", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento_members[] = {
    {"BlocosCarregamento", Kind::ContractList, &c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento, nullptr, "BlocoCarregamento", N},
    {"ProtocoloPedido", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pedido__CanalEntrega_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__CanalVenda_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__Deposito_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__FinalidadeProduto_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"PlanoContaCredito", Kind::Contract, &c_DOV_Embarcador_Financeiro__PlanoDeConta, nullptr, nullptr, N},
    {"PlanoContaDebito", Kind::Contract, &c_DOV_Embarcador_Financeiro__PlanoDeConta, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__LinhaSeparacao_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"NivelPrioridade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Roteiriza", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pedido__MarcaProduto_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__Produto_members[] = {
    {"Altura", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"AlturaCM", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CSTICMS", Kind::String, nullptr, nullptr, nullptr, N},
    {"Camada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Canal", Kind::String, nullptr, nullptr, nullptr, N},
    {"CanalDistribuicao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ClasseLogistica", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumentacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoEAN", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoGrupoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoNCM", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoNFCI", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoOrganizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigocEAN", Kind::String, nullptr, nullptr, nullptr, N},
    {"Comprimento", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ComprimentoCM", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"DescricaoGrupoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"EnderecoProduto", Kind::Contract, &c_DOV_Embarcador_Produtos__EnderecoProduto, nullptr, nullptr, N},
    {"Filiais", Kind::ContractList, &c_DOV_WebService_Pedido__Filiais, nullptr, "Filiais", N},
    {"FinalidadeProduto", Kind::Contract, &c_DOV_Embarcador_Pedido__FinalidadeProduto, nullptr, nullptr, N},
    {"IdDemanda", Kind::String, nullptr, nullptr, nullptr, N},
    {"Imuno", Kind::Int, nullptr, nullptr, nullptr, N},
    {"InativarCadastro", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Largura", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"LarguraCM", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Lastro", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"LinhaSeparacao", Kind::Contract, &c_DOV_Embarcador_Pedido__LinhaSeparacao, nullptr, nullptr, N},
    {"MarcaProduto", Kind::Contract, &c_DOV_Embarcador_Pedido__MarcaProduto, nullptr, nullptr, N},
    {"MetroCubito", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ObservacaoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Organizacao", Kind::ContractList, &c_DOV_WebService_Pedido__Organizacao, nullptr, "Organizacao", N},
    {"OrigemMercadoria", Kind::String, nullptr, nullptr, nullptr, N},
    {"PalletFechado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PesoLiquidoUnitario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoTotalEmbalagem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PesoUnitario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ProdutoDivisoesCapacidade", Kind::ContractList, &c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade, nullptr, "ProdutoDivisaoCapacidade", N},
    {"ProdutoLotes", Kind::ContractList, &c_DOV_Embarcador_NFe__Lote, nullptr, "Lote", N},
    {"QtdPalet", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Quantidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadeCaixa", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeCaixaPorPallet", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeCaixasVazias", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeCaixasVaziasPlanejadas", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"QuantidadeEmbalagem", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadePallet", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadePlanejada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadePorCaixa", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Setor", Kind::String, nullptr, nullptr, nullptr, N},
    {"SetorLogistica", Kind::String, nullptr, nullptr, nullptr, N},
    {"SiglaModalidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"SiglaUnidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"TemperaturaTransporte", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoEmbalagem", Kind::Contract, &c_DOV_Embarcador_Pedido__TipoEmbalagem, nullptr, nullptr, N},
    {"UnidadeMedida", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorDesconto", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotal", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorUnitario", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade_members[] = {
    {"Capacidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"Coluna", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Piso", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Quantidade", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"QuantidadePlanejada", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"UnidadeDeMedida", Kind::Contract, &c_DOV_Embarcador_Carga__UnidadeDeMedida, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Pedido__RateioFreteProduto_members[] = {
    {"ChaveNFe", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoProduto", Kind::String, nullptr, nullptr, nullptr, N},
    {"ListaRateioComponentes", Kind::ContractList, &c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes, nullptr, "RateioFreteProdutoComponentes", N},
    {"NumeroCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroPedido", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorRateado", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorRateadoFreteLiquido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorRateadoICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorRateadoValePedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes_members[] = {
    {"CodigoIntegracaoComponente", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoComponente", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorRateadoComponete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Pedido__TipoEmbalagem_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Produtos__EnderecoProduto_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Filial", Kind::Contract, &c_DOV_Embarcador_Filial__Filial, nullptr, nullptr, N},
    {"NivelPrioridade", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV__Cliente_members[] = {
    {"Area", Kind::String, nullptr, nullptr, nullptr, N},
    {"Bairro", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"CPFCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cidades", Kind::AnyTypeList, nullptr, nullptr, "anyType", N},
    {"ClassificacaoPessoaCor", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"CodigoAtividade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoPais", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Complemento", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataCadastro", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoAtividade", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoPais", Kind::String, nullptr, nullptr, nullptr, N},
    {"Emails", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailsContador", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailsContato", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailsTransportador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Exportacao", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IM", Kind::String, nullptr, nullptr, nullptr, N},
    {"InscricaoSuframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Latitude", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"Localidade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Longitude", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeFantasia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDocumentoExportacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"PontoTransbordo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"RGIE", Kind::String, nullptr, nullptr, nullptr, N},
    {"Raio", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"RazaoSocial", Kind::String, nullptr, nullptr, nullptr, N},
    {"SalvarEndereco", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"SiglaPais", Kind::String, nullptr, nullptr, nullptr, N},
    {"StatusEmails", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"StatusEmailsContador", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"StatusEmailsContato", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"StatusEmailsTransportador", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Subareas", Kind::ContractList, &c_DOV_Embarcador_Logistica__SubareaCliente, nullptr, "SubareaCliente", N},
    {"Telefone1", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone2", Kind::String, nullptr, nullptr, nullptr, N},
    {"Tipo", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoArea", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoArea, nullptr, 0},
    {"UF", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV__Empresa_members[] = {
    {"ANTT", Kind::String, nullptr, nullptr, nullptr, N},
    {"Bairro", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNAE", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIBGECidade", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Complemento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Contato", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataEmissaoANTT", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataFinalCertificado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicialCertificado", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataValidadeANTT", Kind::String, nullptr, nullptr, nullptr, N},
    {"Email", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailAdministrativo", Kind::String, nullptr, nullptr, nullptr, N},
    {"EmailContador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Fax", Kind::String, nullptr, nullptr, nullptr, N},
    {"InscricaoEstadual", Kind::String, nullptr, nullptr, nullptr, N},
    {"Inscricao_ST", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeContador", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeFantasia", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
    {"OptanteSimplesNacional", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"RazaoSocial", Kind::String, nullptr, nullptr, nullptr, N},
    {"Responsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"SenhaCertificado", Kind::String, nullptr, nullptr, nullptr, N},
    {"SerieCertificado", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
    {"StatusEmail", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"StatusEmailAdministrativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"StatusEmailContador", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Suframa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"TelefoneContador", Kind::String, nullptr, nullptr, nullptr, N},
    {"TelefoneContato", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoInclusaoPedagioBaseCalculoICMS", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS, nullptr, 0},
};
const MemberInfo c_DOV__Filial_members[] = {
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"NomeFantasia", Kind::String, nullptr, nullptr, nullptr, N},
    {"RazaoSocial", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV__Localidade_members[] = {
    {"Atualizar", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"IBGE", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Pais", Kind::Contract, &c_DOV_Embarcador_Localidade__Pais, nullptr, nullptr, N},
    {"Regiao", Kind::Contract, &c_DOV_Embarcador_Localidade__Regiao, nullptr, nullptr, N},
    {"SiglaUF", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV__Motorista_members[] = {
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"CPF", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Excluir", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frete__Componente_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoComponenteFrete", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoComponenteFrete, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Frete__ComponenteAdicional_members[] = {
    {"Componente", Kind::Contract, &c_DOV_Embarcador_Frete__Componente, nullptr, nullptr, N},
    {"DescontarValorTotalAReceber", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IncluirBaseCalculoICMS", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorComponente", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Frete__FreteRota_members[] = {
    {"Codigo", Kind::String, nullptr, nullptr, nullptr, N},
    {"DescricaoDestinos", Kind::String, nullptr, nullptr, nullptr, N},
    {"Destino", Kind::String, nullptr, nullptr, nullptr, N},
    {"ModeloVeicularCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"Origem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Tabela", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteAPagar", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteLeilao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteOperador", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorFreteTabelaFrete", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorPedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"rotaSemFrete", Kind::AnyType, nullptr, nullptr, nullptr, N},
    {"situacao", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota, nullptr, 0},
    {"tabelas", Kind::AnyType, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Frete__FreteValor_members[] = {
    {"ComponentesAdicionais", Kind::ContractList, &c_DOV_Embarcador_Frete__ComponenteAdicional, nullptr, "ComponenteAdicional", N},
    {"FreteFilialEmissora", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"FreteProprio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ICMS", Kind::Contract, &c_DOV_Embarcador_ICMS__ICMS, nullptr, nullptr, N},
    {"ISS", Kind::Contract, &c_DOV_Embarcador_ISS__ISS, nullptr, nullptr, N},
    {"ValorAReceberSemImpostoIncluso", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorPrestacaoServico", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalAReceber", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_ICMS__ICMS_members[] = {
    {"Aliquota", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"CST", Kind::String, nullptr, nullptr, nullptr, N},
    {"ExibirNaDacte", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IncluirICMSBC", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ObservacaoCTe", Kind::String, nullptr, nullptr, nullptr, N},
    {"PercentualInclusaoBC", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"PercentualReducaoBC", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"SimplesNacional", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"ValorBaseCalculoICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorCreditoPresumido", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorICMS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorTotalTributos", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_ISS__ISS_members[] = {
    {"Aliquota", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"IncluirISSBaseCalculo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"PercentualRetencao", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorBaseCalculoISS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorISS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
    {"ValorRetencaoISS", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_Financeiro__CentroResultado_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Financeiro__Justificativa_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegradao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Financeiro__PlanoDeConta_members[] = {
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Plano", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil_members[] = {
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Logistica__Fronteira_members[] = {
    {"CodigoFronteiraEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"FronteiraOutroLado", Kind::Contract, &c_DOV_Embarcador_Logistica__Fronteira, nullptr, nullptr, N},
    {"Localidade", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
};
const MemberInfo c_DOV_Embarcador_Logistica__SubareaCliente_members[] = {
    {"Area", Kind::String, nullptr, nullptr, nullptr, N},
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"CodigoCliente", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"Descricao", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoSubarea", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente, nullptr, 0},
};
const MemberInfo c_DOV_MDFe__CIOT_members[] = {
    {"CPFCNPJResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_MDFe__ValePedagio_members[] = {
    {"CNPJFornecedor", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJResponsavel", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoAgendamentoPorto", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroComprovante", Kind::String, nullptr, nullptr, nullptr, N},
    {"QuantidadeEixos", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoCompra", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__TipoCompraValePedagio, nullptr, N},
    {"ValorValePedagio", Kind::Decimal, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_NFe__Canhoto, nullptr, "Canhoto", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_NFe__CanhotoAvulso, nullptr, "CanhotoAvulso", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_Carga__Carregamento, nullptr, "Carregamento", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_CTe__CTeAverbacao, nullptr, "CTeAverbacao", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_CTe__CTeComplementar, nullptr, "CTeComplementar", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_CTe__CTeFatura, nullptr, "CTeFatura", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfCTepIzbOyUQ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_CTe__CTe, nullptr, "CTe", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfCTepIzbOyUQ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_NFe__DadosNotaFiscal, nullptr, "DadosNotaFiscal", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfint_members[] = {
    {"Itens", Kind::IntList, nullptr, nullptr, "int", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfint, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, "ModeloVeicular", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_Documentos__Protocolos, nullptr, "Protocolos", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_Carga__Protocolos, nullptr, "Protocolos", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_Pedido__RetornoAlteracaoPedido, nullptr, "RetornoAlteracaoPedido", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_Carga__TipoCargaEmbarcador, nullptr, "TipoCargaEmbarcador", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_Embarcador_Carga__TipoOperacao, nullptr, "TipoOperacao", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_CTe__Titulo, nullptr, "Titulo", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_Carga__ValePedagio, nullptr, "ValePedagio", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_Embarcador_Carga__AgrupamentoCarga, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao, nullptr, "CargaAgrupadaAguardandoIntegracao", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_CargaCancelamento__CargaCancelamento, nullptr, "CargaCancelamento", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_Carga__CargaIntegracao, nullptr, "CargaIntegracao", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_Carga__CargaSituacao, nullptr, "CargaSituacao", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_Carga__Carga, nullptr, "Carga", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_Embarcador_CTe__DadosAverbacao, nullptr, "DadosAverbacao", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_Embarcador_Documentos__Documentacao, nullptr, "Documentacao", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_Embarcador_Carga__EDINotfis, nullptr, "EDINotfis", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_Carga__Protocolos, nullptr, "Protocolos", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_Embarcador_Pedido__RateioFreteProduto, nullptr, "RateioFreteProduto", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::ContractList, &c_DOV_WebService_CTe__SituacaoCTe, nullptr, "SituacaoCTe", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::StringList, nullptr, nullptr, "string", N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfboolean_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_Embarcador_NFe__CanhotoNotaFiscal, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_Carga__CargaCancelamento, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCargapqvO6z3K_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_Carga_Resumo__Carga, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCargaVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_Carga__Carga, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_Embarcador_Carga__CarregamentoPreCarga, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCTe_S2VakUsz_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_Embarcador_CTe__CTe, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfCTepIzbOyUQ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_CTe__CTe, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_CTe__DocumentosCTe, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_CTe__FaturasCTe, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfint_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfProtocolosVQbIXuKl_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento, nullptr, 0},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfstring_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_MDFe__MDFe_members[] = {
    {"Chave", Kind::String, nullptr, nullptr, nullptr, N},
    {"ChavesDeCTe", Kind::StringList, nullptr, nullptr, "string", N},
    {"DataAutorizacao", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DataEmissao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Numero", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"PDF", Kind::String, nullptr, nullptr, nullptr, N},
    {"Protocolo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ProtocoloAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"ProtocolosDeCTe", Kind::IntList, nullptr, nullptr, "int", N},
    {"Serie", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"StatusMDFe", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusMDFe, nullptr, 0},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV_Embarcador_Pessoas__Empresa, nullptr, nullptr, N},
    {"UFDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"UFOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"XML", Kind::String, nullptr, nullptr, nullptr, N},
    {"XMLAutorizacao", Kind::String, nullptr, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_MDFe__ProtocoloMDFeManual_members[] = {
    {"protocoloMDFeManual", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_DOV_WebService_MDFe__MDFeManual_members[] = {
    {"ListaCIOT", Kind::ContractList, &c_DOV_MDFe__CIOT, nullptr, "CIOT", N},
    {"ListaValePedagio", Kind::ContractList, &c_DOV_MDFe__ValePedagio, nullptr, "ValePedagio", N},
    {"Motoristas", Kind::ContractList, &c_DOV_Embarcador_Carga__Motorista, nullptr, "Motorista", N},
    {"ProtocolosDasCargas", Kind::IntList, nullptr, nullptr, "int", N},
    {"Veiculo", Kind::Contract, &c_DOV_Embarcador_Frota__Veiculo, nullptr, nullptr, N},
};
const MemberInfo c_DOV_WebService_MDFe__MDFeAquaviario_members[] = {
    {"LocalidadeDestino", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"LocalidadeOrigem", Kind::Contract, &c_DOV__Localidade, nullptr, nullptr, N},
    {"MDFe", Kind::Contract, &c_DOV_WebService_MDFe__MDFe, nullptr, nullptr, N},
    {"PortoCarregamento", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"PortoDescarregamento", Kind::Contract, &c_DOV_Embarcador_Carga__Porto, nullptr, nullptr, N},
    {"TerminaisDestino", Kind::ContractList, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, "TerminalPorto", N},
    {"TerminaisOrigem", Kind::ContractList, &c_DOV_Embarcador_Carga__TerminalPorto, nullptr, "TerminalPorto", N},
    {"TipoModal", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoModalMDFe, nullptr, 0},
    {"TransportadoraEmitente", Kind::Contract, &c_DOV__Empresa, nullptr, nullptr, N},
    {"UtilizarDadosCTe", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"UtilizarSeguroCTe", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N},
};
const MemberInfo c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ_members[] = {
    {"Itens", Kind::ContractList, &c_DOV_WebService_MDFe__MDFe, nullptr, "MDFe", N},
    {"NumeroTotalDeRegistro", Kind::Int, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfMDFeUBGeyIFJ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_MDFe__MDFe, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Contract, &c_DOV_WebService_MDFe__ProtocoloMDFeManual, nullptr, nullptr, N},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};
const MemberInfo c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB_members[] = {
    {"CodigoMensagem", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"DataRetorno", Kind::String, nullptr, nullptr, nullptr, N},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Objeto", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__StatusMDFe, nullptr, 0},
    {"Status", Kind::Boolean, nullptr, nullptr, nullptr, 0},
};

}  // namespace

const ContractType c_DOV_WebService_Carga__CargaCancelamento{ns_DOV_WebService_Carga, "CargaCancelamento", c_DOV_WebService_Carga__CargaCancelamento_members, 6};
const ContractType c_DOV_WebService_Carga__CargaIntegracao{ns_DOV_WebService_Carga, "CargaIntegracao", c_DOV_WebService_Carga__CargaIntegracao_members, 269};
const ContractType c_DOV_WebService_Carga__CargaSituacao{ns_DOV_WebService_Carga, "CargaSituacao", c_DOV_WebService_Carga__CargaSituacao_members, 4};
const ContractType c_DOV_WebService_Carga__DadosTransporteMaritimo{ns_DOV_WebService_Carga, "DadosTransporteMaritimo", c_DOV_WebService_Carga__DadosTransporteMaritimo_members, 32};
const ContractType c_DOV_WebService_Carga__Despachante{ns_DOV_WebService_Carga, "Despachante", c_DOV_WebService_Carga__Despachante_members, 2};
const ContractType c_DOV_WebService_Carga__Especie{ns_DOV_WebService_Carga, "Especie", c_DOV_WebService_Carga__Especie_members, 2};
const ContractType c_DOV_WebService_Carga__InLand{ns_DOV_WebService_Carga, "InLand", c_DOV_WebService_Carga__InLand_members, 2};
const ContractType c_DOV_WebService_Carga__NavioViagem{ns_DOV_WebService_Carga, "NavioViagem", c_DOV_WebService_Carga__NavioViagem_members, 4};
const ContractType c_DOV_WebService_Carga__PortoViagem{ns_DOV_WebService_Carga, "PortoViagem", c_DOV_WebService_Carga__PortoViagem_members, 4};
const ContractType c_DOV_WebService_Carga__Protocolos{ns_DOV_WebService_Carga, "Protocolos", c_DOV_WebService_Carga__Protocolos_members, 6};
const ContractType c_DOV_WebService_Carga__ViaTransporte{ns_DOV_WebService_Carga, "ViaTransporte", c_DOV_WebService_Carga__ViaTransporte_members, 2};
const ContractType c_DOV_WebService_Carga__AjusteDatasPedido{ns_DOV_WebService_Carga, "AjusteDatasPedido", c_DOV_WebService_Carga__AjusteDatasPedido_members, 3};
const ContractType c_DOV_WebService_Carga__Booking{ns_DOV_WebService_Carga, "Booking", c_DOV_WebService_Carga__Booking_members, 8};
const ContractType c_DOV_WebService_Carga__BookingContainer{ns_DOV_WebService_Carga, "BookingContainer", c_DOV_WebService_Carga__BookingContainer_members, 1};
const ContractType c_DOV_WebService_Carga__BookingContainerDetails{ns_DOV_WebService_Carga, "BookingContainerDetails", c_DOV_WebService_Carga__BookingContainerDetails_members, 6};
const ContractType c_DOV_WebService_Carga__BookingPortage{ns_DOV_WebService_Carga, "BookingPortage", c_DOV_WebService_Carga__BookingPortage_members, 3};
const ContractType c_DOV_WebService_Carga__BookingPortageCargoDetails{ns_DOV_WebService_Carga, "BookingPortageCargoDetails", c_DOV_WebService_Carga__BookingPortageCargoDetails_members, 1};
const ContractType c_DOV_WebService_Carga__BookingPortageFreight{ns_DOV_WebService_Carga, "BookingPortageFreight", c_DOV_WebService_Carga__BookingPortageFreight_members, 18};
const ContractType c_DOV_WebService_Carga__BookingPortageRoutingInformation{ns_DOV_WebService_Carga, "BookingPortageRoutingInformation", c_DOV_WebService_Carga__BookingPortageRoutingInformation_members, 7};
const ContractType c_DOV_WebService_Carga__BookingStatus{ns_DOV_WebService_Carga, "BookingStatus", c_DOV_WebService_Carga__BookingStatus_members, 3};
const ContractType c_DOV_WebService_Carga__BookingStatusAir{ns_DOV_WebService_Carga, "BookingStatusAir", c_DOV_WebService_Carga__BookingStatusAir_members, 4};
const ContractType c_DOV_WebService_Carga__BookingStatusMaritme{ns_DOV_WebService_Carga, "BookingStatusMaritme", c_DOV_WebService_Carga__BookingStatusMaritme_members, 5};
const ContractType c_DOV_WebService_Carga__Carga{ns_DOV_WebService_Carga, "Carga", c_DOV_WebService_Carga__Carga_members, 13};
const ContractType c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao{ns_DOV_WebService_Carga, "CargaAgrupadaAguardandoIntegracao", c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao_members, 2};
const ContractType c_DOV_WebService_Carga__CargaAtualizacaoRolagem{ns_DOV_WebService_Carga, "CargaAtualizacaoRolagem", c_DOV_WebService_Carga__CargaAtualizacaoRolagem_members, 12};
const ContractType c_DOV_WebService_Carga__CargaDocumentos{ns_DOV_WebService_Carga, "CargaDocumentos", c_DOV_WebService_Carga__CargaDocumentos_members, 9};
const ContractType c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao{ns_DOV_WebService_Carga, "CargaFilhaAguardandoIntegracao", c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao_members, 1};
const ContractType c_DOV_WebService_Carga__CargaIntegracaoCompleta{ns_DOV_WebService_Carga, "CargaIntegracaoCompleta", c_DOV_WebService_Carga__CargaIntegracaoCompleta_members, 6};
const ContractType c_DOV_WebService_Carga__CargaPreCalculoFrete{ns_DOV_WebService_Carga, "CargaPreCalculoFrete", c_DOV_WebService_Carga__CargaPreCalculoFrete_members, 3};
const ContractType c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido{ns_DOV_WebService_Carga, "CargaPreCalculoFreteDadosPedido", c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido_members, 2};
const ContractType c_DOV_WebService_Carga__CargaRotaFrete{ns_DOV_WebService_Carga, "CargaRotaFrete", c_DOV_WebService_Carga__CargaRotaFrete_members, 4};
const ContractType c_DOV_WebService_Carga__CodigosIntegracao{ns_DOV_WebService_Carga, "CodigosIntegracao", c_DOV_WebService_Carga__CodigosIntegracao_members, 3};
const ContractType c_DOV_WebService_Carga__DadosTransporte{ns_DOV_WebService_Carga, "DadosTransporte", c_DOV_WebService_Carga__DadosTransporte_members, 7};
const ContractType c_DOV_WebService_Carga__EmbarqueContainer{ns_DOV_WebService_Carga, "EmbarqueContainer", c_DOV_WebService_Carga__EmbarqueContainer_members, 3};
const ContractType c_DOV_WebService_Carga__NotaFiscal{ns_DOV_WebService_Carga, "NotaFiscal", c_DOV_WebService_Carga__NotaFiscal_members, 15};
const ContractType c_DOV_WebService_Carga__Pedido{ns_DOV_WebService_Carga, "Pedido", c_DOV_WebService_Carga__Pedido_members, 88};
const ContractType c_DOV_WebService_Carga__PostagemCorreios{ns_DOV_WebService_Carga, "PostagemCorreios", c_DOV_WebService_Carga__PostagemCorreios_members, 3};
const ContractType c_DOV_WebService_Carga__PracaValePedagio{ns_DOV_WebService_Carga, "PracaValePedagio", c_DOV_WebService_Carga__PracaValePedagio_members, 6};
const ContractType c_DOV_WebService_Carga__RetornoBooking{ns_DOV_WebService_Carga, "RetornoBooking", c_DOV_WebService_Carga__RetornoBooking_members, 4};
const ContractType c_DOV_WebService_Carga__ValePedagio{ns_DOV_WebService_Carga, "ValePedagio", c_DOV_WebService_Carga__ValePedagio_members, 8};
const ContractType c_DOV_Embarcador_Carga__AgrupamentoCarga{ns_DOV_Embarcador_Carga, "AgrupamentoCarga", c_DOV_Embarcador_Carga__AgrupamentoCarga_members, 2};
const ContractType c_DOV_Embarcador_Carga__Anexo{ns_DOV_Embarcador_Carga, "Anexo", c_DOV_Embarcador_Carga__Anexo_members, 3};
const ContractType c_DOV_Embarcador_Carga__Averbacao{ns_DOV_Embarcador_Carga, "Averbacao", c_DOV_Embarcador_Carga__Averbacao_members, 5};
const ContractType c_DOV_Embarcador_Carga__BlocoCarregamento{ns_DOV_Embarcador_Carga, "BlocoCarregamento", c_DOV_Embarcador_Carga__BlocoCarregamento_members, 2};
const ContractType c_DOV_Embarcador_Carga__CargaPedidoProduto{ns_DOV_Embarcador_Carga, "CargaPedidoProduto", c_DOV_Embarcador_Carga__CargaPedidoProduto_members, 8};
const ContractType c_DOV_Embarcador_Carga__Carregamento{ns_DOV_Embarcador_Carga, "Carregamento", c_DOV_Embarcador_Carga__Carregamento_members, 14};
const ContractType c_DOV_Embarcador_Carga__CarregamentoPreCarga{ns_DOV_Embarcador_Carga, "CarregamentoPreCarga", c_DOV_Embarcador_Carga__CarregamentoPreCarga_members, 4};
const ContractType c_DOV_Embarcador_Carga__CentroCusto{ns_DOV_Embarcador_Carga, "CentroCusto", c_DOV_Embarcador_Carga__CentroCusto_members, 2};
const ContractType c_DOV_Embarcador_Carga__Container{ns_DOV_Embarcador_Carga, "Container", c_DOV_Embarcador_Carga__Container_members, 15};
const ContractType c_DOV_Embarcador_Carga__Distribuicao{ns_DOV_Embarcador_Carga, "Distribuicao", c_DOV_Embarcador_Carga__Distribuicao_members, 3};
const ContractType c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular{ns_DOV_Embarcador_Carga, "DivisaoCapacidadeModeloVeicular", c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular_members, 6};
const ContractType c_DOV_Embarcador_Carga__Doca{ns_DOV_Embarcador_Carga, "Doca", c_DOV_Embarcador_Carga__Doca_members, 1};
const ContractType c_DOV_Embarcador_Carga__EDINotfis{ns_DOV_Embarcador_Carga, "EDINotfis", c_DOV_Embarcador_Carga__EDINotfis_members, 3};
const ContractType c_DOV_Embarcador_Carga__EmpresaResponsavel{ns_DOV_Embarcador_Carga, "EmpresaResponsavel", c_DOV_Embarcador_Carga__EmpresaResponsavel_members, 2};
const ContractType c_DOV_Embarcador_Carga__FaixaTemperatura{ns_DOV_Embarcador_Carga, "FaixaTemperatura", c_DOV_Embarcador_Carga__FaixaTemperatura_members, 2};
const ContractType c_DOV_Embarcador_Carga__FreteNegociado{ns_DOV_Embarcador_Carga, "FreteNegociado", c_DOV_Embarcador_Carga__FreteNegociado_members, 3};
const ContractType c_DOV_Embarcador_Carga__FreteNegociadoAprovador{ns_DOV_Embarcador_Carga, "FreteNegociadoAprovador", c_DOV_Embarcador_Carga__FreteNegociadoAprovador_members, 2};
const ContractType c_DOV_Embarcador_Carga__Funcionario{ns_DOV_Embarcador_Carga, "Funcionario", c_DOV_Embarcador_Carga__Funcionario_members, 10};
const ContractType c_DOV_Embarcador_Carga__ModeloVeicular{ns_DOV_Embarcador_Carga, "ModeloVeicular", c_DOV_Embarcador_Carga__ModeloVeicular_members, 7};
const ContractType c_DOV_Embarcador_Carga__Motorista{ns_DOV_Embarcador_Carga, "Motorista", c_DOV_Embarcador_Carga__Motorista_members, 30};
const ContractType c_DOV_Embarcador_Carga__MotoristaContato{ns_DOV_Embarcador_Carga, "MotoristaContato", c_DOV_Embarcador_Carga__MotoristaContato_members, 6};
const ContractType c_DOV_Embarcador_Carga__Navio{ns_DOV_Embarcador_Carga, "Navio", c_DOV_Embarcador_Carga__Navio_members, 10};
const ContractType c_DOV_Embarcador_Carga__Porto{ns_DOV_Embarcador_Carga, "Porto", c_DOV_Embarcador_Carga__Porto_members, 13};
const ContractType c_DOV_Embarcador_Carga__PropostaComercial{ns_DOV_Embarcador_Carga, "PropostaComercial", c_DOV_Embarcador_Carga__PropostaComercial_members, 2};
const ContractType c_DOV_Embarcador_Carga__Schedule{ns_DOV_Embarcador_Carga, "Schedule", c_DOV_Embarcador_Carga__Schedule_members, 9};
const ContractType c_DOV_Embarcador_Carga__TerminalPorto{ns_DOV_Embarcador_Carga, "TerminalPorto", c_DOV_Embarcador_Carga__TerminalPorto_members, 12};
const ContractType c_DOV_Embarcador_Carga__TipoCargaEmbarcador{ns_DOV_Embarcador_Carga, "TipoCargaEmbarcador", c_DOV_Embarcador_Carga__TipoCargaEmbarcador_members, 7};
const ContractType c_DOV_Embarcador_Carga__TipoContainer{ns_DOV_Embarcador_Carga, "TipoContainer", c_DOV_Embarcador_Carga__TipoContainer_members, 13};
const ContractType c_DOV_Embarcador_Carga__TipoDetalhe{ns_DOV_Embarcador_Carga, "TipoDetalhe", c_DOV_Embarcador_Carga__TipoDetalhe_members, 2};
const ContractType c_DOV_Embarcador_Carga__TipoOperacao{ns_DOV_Embarcador_Carga, "TipoOperacao", c_DOV_Embarcador_Carga__TipoOperacao_members, 11};
const ContractType c_DOV_Embarcador_Carga__Transbordo{ns_DOV_Embarcador_Carga, "Transbordo", c_DOV_Embarcador_Carga__Transbordo_members, 6};
const ContractType c_DOV_Embarcador_Carga__UnidadeDeMedida{ns_DOV_Embarcador_Carga, "UnidadeDeMedida", c_DOV_Embarcador_Carga__UnidadeDeMedida_members, 3};
const ContractType c_DOV_Embarcador_Carga__Viagem{ns_DOV_Embarcador_Carga, "Viagem", c_DOV_Embarcador_Carga__Viagem_members, 16};
const ContractType c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento{ns_DOV_Embarcador_Carga_MontagemCarga, "BlocoCarregamento", c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento_members, 2};
const ContractType c_DOV_WebService_Carga_Agrupamento__Agrupador{ns_DOV_WebService_Carga_Agrupamento, "Agrupador", c_DOV_WebService_Carga_Agrupamento__Agrupador_members, 7};
const ContractType c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento{ns_DOV_WebService_Carga_Agrupamento, "PedidoAgrupamento", c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento_members, 10};
const ContractType c_DOV_WebService_Carga_Agrupamento__Roteirizacao{ns_DOV_WebService_Carga_Agrupamento, "Roteirizacao", c_DOV_WebService_Carga_Agrupamento__Roteirizacao_members, 7};
const ContractType c_DOV_WebService_Carga_Resumo__Carga{ns_DOV_WebService_Carga_Resumo, "Carga", c_DOV_WebService_Carga_Resumo__Carga_members, 4};
const ContractType c_DOV_WebService_Carga_Resumo__Documento{ns_DOV_WebService_Carga_Resumo, "Documento", c_DOV_WebService_Carga_Resumo__Documento_members, 4};
const ContractType c_DOV_WebService_Carga_Resumo__Pedido{ns_DOV_WebService_Carga_Resumo, "Pedido", c_DOV_WebService_Carga_Resumo__Pedido_members, 4};
const ContractType c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa{ns_DOV_WebService_GestaoPatio, "AtualizacaoStatusEtapa", c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa_members, 3};
const ContractType c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento{ns_DOV_WebService_Carregamento_EncaixeRetira, "Carregamento", c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento_members, 9};
const ContractType c_DOV_WebService_Carregamento_EncaixeRetira__Pedido{ns_DOV_WebService_Carregamento_EncaixeRetira, "Pedido", c_DOV_WebService_Carregamento_EncaixeRetira__Pedido_members, 4};
const ContractType c_DOV_WebService_Carregamento_EncaixeRetira__Produto{ns_DOV_WebService_Carregamento_EncaixeRetira, "Produto", c_DOV_WebService_Carregamento_EncaixeRetira__Produto_members, 3};
const ContractType c_DOV_Embarcador_CTe__ApoliceSeguro{ns_DOV_Embarcador_CTe, "ApoliceSeguro", c_DOV_Embarcador_CTe__ApoliceSeguro_members, 13};
const ContractType c_DOV_Embarcador_CTe__CTe{ns_DOV_Embarcador_CTe, "CTe", c_DOV_Embarcador_CTe__CTe_members, 67};
const ContractType c_DOV_Embarcador_CTe__CTeAnulacao{ns_DOV_Embarcador_CTe, "CTeAnulacao", c_DOV_Embarcador_CTe__CTeAnulacao_members, 2};
const ContractType c_DOV_Embarcador_CTe__CTeComplementar{ns_DOV_Embarcador_CTe, "CTeComplementar", c_DOV_Embarcador_CTe__CTeComplementar_members, 1};
const ContractType c_DOV_Embarcador_CTe__CTeSubstituicao{ns_DOV_Embarcador_CTe, "CTeSubstituicao", c_DOV_Embarcador_CTe__CTeSubstituicao_members, 11};
const ContractType c_DOV_Embarcador_CTe__DadosAverbacao{ns_DOV_Embarcador_CTe, "DadosAverbacao", c_DOV_Embarcador_CTe__DadosAverbacao_members, 23};
const ContractType c_DOV_Embarcador_CTe__DocumentoAnterior{ns_DOV_Embarcador_CTe, "DocumentoAnterior", c_DOV_Embarcador_CTe__DocumentoAnterior_members, 2};
const ContractType c_DOV_Embarcador_CTe__DocumentoAnteriorPapel{ns_DOV_Embarcador_CTe, "DocumentoAnteriorPapel", c_DOV_Embarcador_CTe__DocumentoAnteriorPapel_members, 5};
const ContractType c_DOV_Embarcador_CTe__Duplicata{ns_DOV_Embarcador_CTe, "Duplicata", c_DOV_Embarcador_CTe__Duplicata_members, 3};
const ContractType c_DOV_Embarcador_CTe__InformacaoCarga{ns_DOV_Embarcador_CTe, "InformacaoCarga", c_DOV_Embarcador_CTe__InformacaoCarga_members, 9};
const ContractType c_DOV_Embarcador_CTe__InformacaoModal{ns_DOV_Embarcador_CTe, "InformacaoModal", c_DOV_Embarcador_CTe__InformacaoModal_members, 25};
const ContractType c_DOV_Embarcador_CTe__ModalAereo{ns_DOV_Embarcador_CTe, "ModalAereo", c_DOV_Embarcador_CTe__ModalAereo_members, 8};
const ContractType c_DOV_Embarcador_CTe__ModalAereoManuseio{ns_DOV_Embarcador_CTe, "ModalAereoManuseio", c_DOV_Embarcador_CTe__ModalAereoManuseio_members, 1};
const ContractType c_DOV_Embarcador_CTe__ModalAquaviario{ns_DOV_Embarcador_CTe, "ModalAquaviario", c_DOV_Embarcador_CTe__ModalAquaviario_members, 6};
const ContractType c_DOV_Embarcador_CTe__ModalAquaviarioBalsa{ns_DOV_Embarcador_CTe, "ModalAquaviarioBalsa", c_DOV_Embarcador_CTe__ModalAquaviarioBalsa_members, 1};
const ContractType c_DOV_Embarcador_CTe__ModalAquaviarioContainer{ns_DOV_Embarcador_CTe, "ModalAquaviarioContainer", c_DOV_Embarcador_CTe__ModalAquaviarioContainer_members, 6};
const ContractType c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento{ns_DOV_Embarcador_CTe, "ModalAquaviarioContainerDocumento", c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento_members, 5};
const ContractType c_DOV_Embarcador_CTe__ModalDutoviario{ns_DOV_Embarcador_CTe, "ModalDutoviario", c_DOV_Embarcador_CTe__ModalDutoviario_members, 3};
const ContractType c_DOV_Embarcador_CTe__ModalFerroviario{ns_DOV_Embarcador_CTe, "ModalFerroviario", c_DOV_Embarcador_CTe__ModalFerroviario_members, 7};
const ContractType c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia{ns_DOV_Embarcador_CTe, "ModalFerroviarioFerrovia", c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia_members, 1};
const ContractType c_DOV_Embarcador_CTe__ModalMultimodal{ns_DOV_Embarcador_CTe, "ModalMultimodal", c_DOV_Embarcador_CTe__ModalMultimodal_members, 3};
const ContractType c_DOV_Embarcador_CTe__ModalMultimodalContainer{ns_DOV_Embarcador_CTe, "ModalMultimodalContainer", c_DOV_Embarcador_CTe__ModalMultimodalContainer_members, 5};
const ContractType c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento{ns_DOV_Embarcador_CTe, "ModalMultimodalContainerDocumento", c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento_members, 5};
const ContractType c_DOV_Embarcador_CTe__ModalRodoviario{ns_DOV_Embarcador_CTe, "ModalRodoviario", c_DOV_Embarcador_CTe__ModalRodoviario_members, 6};
const ContractType c_DOV_Embarcador_CTe__NFe{ns_DOV_Embarcador_CTe, "NFe", c_DOV_Embarcador_CTe__NFe_members, 16};
const ContractType c_DOV_Embarcador_CTe__NotaFiscal{ns_DOV_Embarcador_CTe, "NotaFiscal", c_DOV_Embarcador_CTe__NotaFiscal_members, 17};
const ContractType c_DOV_Embarcador_CTe__Observacao{ns_DOV_Embarcador_CTe, "Observacao", c_DOV_Embarcador_CTe__Observacao_members, 2};
const ContractType c_DOV_Embarcador_CTe__OutroDocumento{ns_DOV_Embarcador_CTe, "OutroDocumento", c_DOV_Embarcador_CTe__OutroDocumento_members, 11};
const ContractType c_DOV_Embarcador_CTe__ProdutoPerigoso{ns_DOV_Embarcador_CTe, "ProdutoPerigoso", c_DOV_Embarcador_CTe__ProdutoPerigoso_members, 9};
const ContractType c_DOV_Embarcador_CTe__QuantidadeCarga{ns_DOV_Embarcador_CTe, "QuantidadeCarga", c_DOV_Embarcador_CTe__QuantidadeCarga_members, 4};
const ContractType c_DOV_Embarcador_CTe__Seguradora{ns_DOV_Embarcador_CTe, "Seguradora", c_DOV_Embarcador_CTe__Seguradora_members, 3};
const ContractType c_DOV_Embarcador_CTe__Seguro{ns_DOV_Embarcador_CTe, "Seguro", c_DOV_Embarcador_CTe__Seguro_members, 6};
const ContractType c_DOV_Embarcador_CTe__TokenCte{ns_DOV_Embarcador_CTe, "TokenCte", c_DOV_Embarcador_CTe__TokenCte_members, 1};
const ContractType c_DOV_Embarcador_CTe__UnidadeMedida{ns_DOV_Embarcador_CTe, "UnidadeMedida", c_DOV_Embarcador_CTe__UnidadeMedida_members, 2};
const ContractType c_DOV_CTe__Observacao{ns_DOV_CTe, "Observacao", c_DOV_CTe__Observacao_members, 2};
const ContractType c_DOV_Embarcador_Documentos__Documentacao{ns_DOV_Embarcador_Documentos, "Documentacao", c_DOV_Embarcador_Documentos__Documentacao_members, 13};
const ContractType c_DOV_Embarcador_Documentos__Protocolos{ns_DOV_Embarcador_Documentos, "Protocolos", c_DOV_Embarcador_Documentos__Protocolos_members, 1};
const ContractType c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento{ns_DOV_Embarcador_Escrituracao, "RetornoIntegracaoPagamento", c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento_members, 3};
const ContractType c_DOV_WebService__InformacoesAdicionais{ns_DOV_WebService, "InformacoesAdicionais", c_DOV_WebService__InformacoesAdicionais_members, 1};
const ContractType c_DOV_WebService__MesoRegiao{ns_DOV_WebService, "MesoRegiao", c_DOV_WebService__MesoRegiao_members, 2};
const ContractType c_DOV_WebService__TipoDT{ns_DOV_WebService, "TipoDT", c_DOV_WebService__TipoDT_members, 2};
const ContractType c_DOV_WebService__TipoPercurso{ns_DOV_WebService, "TipoPercurso", c_DOV_WebService__TipoPercurso_members, 2};
const ContractType c_DOV_WebService__UnidadeNegocio{ns_DOV_WebService, "UnidadeNegocio", c_DOV_WebService__UnidadeNegocio_members, 2};
const ContractType c_DOV_WebService_CargaCancelamento__CargaCancelamento{ns_DOV_WebService_CargaCancelamento, "CargaCancelamento", c_DOV_WebService_CargaCancelamento__CargaCancelamento_members, 5};
const ContractType c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe{ns_DOV_WebService_CargaCancelamento, "EnvioCancelamentoAverbacaoCTe", c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe_members, 8};
const ContractType c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe{ns_DOV_WebService_CargaCancelamento, "EnvioCancelamentoCTe", c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe_members, 9};
const ContractType c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga{ns_DOV_WebService_CargaCancelamento, "EnvioCancelamentoCarga", c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga_members, 16};
const ContractType c_DOV_WebService_CargaCancelamento__JustificativaCancelamento{ns_DOV_WebService_CargaCancelamento, "JustificativaCancelamento", c_DOV_WebService_CargaCancelamento__JustificativaCancelamento_members, 3};
const ContractType c_DOV_WebService_NFe__DadosNotaFiscal{ns_DOV_WebService_NFe, "DadosNotaFiscal", c_DOV_WebService_NFe__DadosNotaFiscal_members, 6};
const ContractType c_DOV_WebService_Ocorrencia__Ocorrencia{ns_DOV_WebService_Ocorrencia, "Ocorrencia", c_DOV_WebService_Ocorrencia__Ocorrencia_members, 9};
const ContractType c_DOV_WebService_Ocorrencia__Pedido{ns_DOV_WebService_Ocorrencia, "Pedido", c_DOV_WebService_Ocorrencia__Pedido_members, 2};
const ContractType c_DOV_WebService_Pedido__AlteracaoPedido{ns_DOV_WebService_Pedido, "AlteracaoPedido", c_DOV_WebService_Pedido__AlteracaoPedido_members, 17};
const ContractType c_DOV_WebService_Pedido__Filiais{ns_DOV_WebService_Pedido, "Filiais", c_DOV_WebService_Pedido__Filiais_members, 4};
const ContractType c_DOV_WebService_Pedido__Organizacao{ns_DOV_WebService_Pedido, "Organizacao", c_DOV_WebService_Pedido__Organizacao_members, 6};
const ContractType c_DOV_WebService_Pedido__RetornoAlteracaoPedido{ns_DOV_WebService_Pedido, "RetornoAlteracaoPedido", c_DOV_WebService_Pedido__RetornoAlteracaoPedido_members, 3};
const ContractType c_DOV_WebService_Rest__DocumentoTransporte{ns_DOV_WebService_Rest, "DocumentoTransporte", c_DOV_WebService_Rest__DocumentoTransporte_members, 18};
const ContractType c_DOV_WebService_Rest__Motorista{ns_DOV_WebService_Rest, "Motorista", c_DOV_WebService_Rest__Motorista_members, 2};
const ContractType c_DOV_WebService_Rest__Veiculo{ns_DOV_WebService_Rest, "Veiculo", c_DOV_WebService_Rest__Veiculo_members, 2};
const ContractType c_DOV_WebService_Rest_Unilever__Pedido{ns_DOV_WebService_Rest_Unilever, "Pedido", c_DOV_WebService_Rest_Unilever__Pedido_members, 3};
const ContractType c_DOV_WebService_Rest_Unilever__Stage{ns_DOV_WebService_Rest_Unilever, "Stage", c_DOV_WebService_Rest_Unilever__Stage_members, 14};
const ContractType c_DOV_WebService_CTe__CampoCCe{ns_DOV_WebService_CTe, "CampoCCe", c_DOV_WebService_CTe__CampoCCe_members, 10};
const ContractType c_DOV_WebService_CTe__CamposCCe{ns_DOV_WebService_CTe, "CamposCCe", c_DOV_WebService_CTe__CamposCCe_members, 1};
const ContractType c_DOV_WebService_CTe__CCe{ns_DOV_WebService_CTe, "CCe", c_DOV_WebService_CTe__CCe_members, 11};
const ContractType c_DOV_WebService_CTe__CTe{ns_DOV_WebService_CTe, "CTe", c_DOV_WebService_CTe__CTe_members, 127};
const ContractType c_DOV_WebService_CTe__CTeAnterior{ns_DOV_WebService_CTe, "CTeAnterior", c_DOV_WebService_CTe__CTeAnterior_members, 11};
const ContractType c_DOV_WebService_CTe__CTeAnteriorNota{ns_DOV_WebService_CTe, "CTeAnteriorNota", c_DOV_WebService_CTe__CTeAnteriorNota_members, 7};
const ContractType c_DOV_WebService_CTe__CTeAverbacao{ns_DOV_WebService_CTe, "CTeAverbacao", c_DOV_WebService_CTe__CTeAverbacao_members, 6};
const ContractType c_DOV_WebService_CTe__CTeComplementar{ns_DOV_WebService_CTe, "CTeComplementar", c_DOV_WebService_CTe__CTeComplementar_members, 3};
const ContractType c_DOV_WebService_CTe__CTeFatura{ns_DOV_WebService_CTe, "CTeFatura", c_DOV_WebService_CTe__CTeFatura_members, 25};
const ContractType c_DOV_WebService_CTe__DadosCTes{ns_DOV_WebService_CTe, "DadosCTes", c_DOV_WebService_CTe__DadosCTes_members, 2};
const ContractType c_DOV_WebService_CTe__DadosDoMercante{ns_DOV_WebService_CTe, "DadosDoMercante", c_DOV_WebService_CTe__DadosDoMercante_members, 4};
const ContractType c_DOV_WebService_CTe__DocumentosCTe{ns_DOV_WebService_CTe, "DocumentosCTe", c_DOV_WebService_CTe__DocumentosCTe_members, 11};
const ContractType c_DOV_WebService_CTe__Faturas{ns_DOV_WebService_CTe, "Faturas", c_DOV_WebService_CTe__Faturas_members, 6};
const ContractType c_DOV_WebService_CTe__FaturasCTe{ns_DOV_WebService_CTe, "FaturasCTe", c_DOV_WebService_CTe__FaturasCTe_members, 20};
const ContractType c_DOV_WebService_CTe__RequestAnulacaoGerencial{ns_DOV_WebService_CTe, "RequestAnulacaoGerencial", c_DOV_WebService_CTe__RequestAnulacaoGerencial_members, 3};
const ContractType c_DOV_WebService_CTe__SituacaoCTe{ns_DOV_WebService_CTe, "SituacaoCTe", c_DOV_WebService_CTe__SituacaoCTe_members, 3};
const ContractType c_DOV_WebService_CTe__Titulo{ns_DOV_WebService_CTe, "Titulo", c_DOV_WebService_CTe__Titulo_members, 5};
const ContractType c_DOV_Embarcador_NFe__Canhoto{ns_DOV_Embarcador_NFe, "Canhoto", c_DOV_Embarcador_NFe__Canhoto_members, 12};
const ContractType c_DOV_Embarcador_NFe__CanhotoAvulso{ns_DOV_Embarcador_NFe, "CanhotoAvulso", c_DOV_Embarcador_NFe__CanhotoAvulso_members, 5};
const ContractType c_DOV_Embarcador_NFe__CanhotoNotaFiscal{ns_DOV_Embarcador_NFe, "CanhotoNotaFiscal", c_DOV_Embarcador_NFe__CanhotoNotaFiscal_members, 2};
const ContractType c_DOV_Embarcador_NFe__Lote{ns_DOV_Embarcador_NFe, "Lote", c_DOV_Embarcador_NFe__Lote_members, 4};
const ContractType c_DOV_Embarcador_NFe__NotaFiscal{ns_DOV_Embarcador_NFe, "NotaFiscal", c_DOV_Embarcador_NFe__NotaFiscal_members, 90};
const ContractType c_DOV_Embarcador_NFe__NotaFiscalChave{ns_DOV_Embarcador_NFe, "NotaFiscalChave", c_DOV_Embarcador_NFe__NotaFiscalChave_members, 4};
const ContractType c_DOV_Embarcador_NFe__NotaFiscalContabilizacao{ns_DOV_Embarcador_NFe, "NotaFiscalContabilizacao", c_DOV_Embarcador_NFe__NotaFiscalContabilizacao_members, 18};
const ContractType c_DOV_Embarcador_NFe__TokenNF{ns_DOV_Embarcador_NFe, "TokenNF", c_DOV_Embarcador_NFe__TokenNF_members, 3};
const ContractType c_DOV_Embarcador_NFe__Volume{ns_DOV_Embarcador_NFe, "Volume", c_DOV_Embarcador_NFe__Volume_members, 7};
const ContractType c_DOV_Embarcador_Pessoas__Banco{ns_DOV_Embarcador_Pessoas, "Banco", c_DOV_Embarcador_Pessoas__Banco_members, 2};
const ContractType c_DOV_Embarcador_Pessoas__Certificado{ns_DOV_Embarcador_Pessoas, "Certificado", c_DOV_Embarcador_Pessoas__Certificado_members, 3};
const ContractType c_DOV_Embarcador_Pessoas__DadosBancarios{ns_DOV_Embarcador_Pessoas, "DadosBancarios", c_DOV_Embarcador_Pessoas__DadosBancarios_members, 6};
const ContractType c_DOV_Embarcador_Pessoas__Empresa{ns_DOV_Embarcador_Pessoas, "Empresa", c_DOV_Embarcador_Pessoas__Empresa_members, 19};
const ContractType c_DOV_Embarcador_Pessoas__GrupoPessoa{ns_DOV_Embarcador_Pessoas, "GrupoPessoa", c_DOV_Embarcador_Pessoas__GrupoPessoa_members, 4};
const ContractType c_DOV_Embarcador_Pessoas__Pessoa{ns_DOV_Embarcador_Pessoas, "Pessoa", c_DOV_Embarcador_Pessoas__Pessoa_members, 43};
const ContractType c_DOV_Embarcador_Localidade__Endereco{ns_DOV_Embarcador_Localidade, "Endereco", c_DOV_Embarcador_Localidade__Endereco_members, 18};
const ContractType c_DOV_Embarcador_Localidade__EnderecoDadosComplementares{ns_DOV_Embarcador_Localidade, "EnderecoDadosComplementares", c_DOV_Embarcador_Localidade__EnderecoDadosComplementares_members, 4};
const ContractType c_DOV_Embarcador_Localidade__Pais{ns_DOV_Embarcador_Localidade, "Pais", c_DOV_Embarcador_Localidade__Pais_members, 3};
const ContractType c_DOV_Embarcador_Localidade__Regiao{ns_DOV_Embarcador_Localidade, "Regiao", c_DOV_Embarcador_Localidade__Regiao_members, 4};
const ContractType c_DOV_Embarcador_Filial__Filial{ns_DOV_Embarcador_Filial, "Filial", c_DOV_Embarcador_Filial__Filial_members, 7};
const ContractType c_DOV_Embarcador_Usuarios__PerfilAcesso{ns_DOV_Embarcador_Usuarios, "PerfilAcesso", c_DOV_Embarcador_Usuarios__PerfilAcesso_members, 6};
const ContractType c_DOV_Embarcador_Frota__Equipamento{ns_DOV_Embarcador_Frota, "Equipamento", c_DOV_Embarcador_Frota__Equipamento_members, 17};
const ContractType c_DOV_Embarcador_Frota__Marca{ns_DOV_Embarcador_Frota, "Marca", c_DOV_Embarcador_Frota__Marca_members, 4};
const ContractType c_DOV_Embarcador_Frota__Modelo{ns_DOV_Embarcador_Frota, "Modelo", c_DOV_Embarcador_Frota__Modelo_members, 7};
const ContractType c_DOV_Embarcador_Frota__Proprietario{ns_DOV_Embarcador_Frota, "Proprietario", c_DOV_Embarcador_Frota__Proprietario_members, 7};
const ContractType c_DOV_Embarcador_Frota__SegmentoVeiculo{ns_DOV_Embarcador_Frota, "SegmentoVeiculo", c_DOV_Embarcador_Frota__SegmentoVeiculo_members, 2};
const ContractType c_DOV_Embarcador_Frota__TecnologiaRastreador{ns_DOV_Embarcador_Frota, "TecnologiaRastreador", c_DOV_Embarcador_Frota__TecnologiaRastreador_members, 3};
const ContractType c_DOV_Embarcador_Frota__TipoComunicacaoRastreador{ns_DOV_Embarcador_Frota, "TipoComunicacaoRastreador", c_DOV_Embarcador_Frota__TipoComunicacaoRastreador_members, 2};
const ContractType c_DOV_Embarcador_Frota__Veiculo{ns_DOV_Embarcador_Frota, "Veiculo", c_DOV_Embarcador_Frota__Veiculo_members, 54};
const ContractType c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento{ns_DOV_Embarcador_Pedido, "BlocosPedidosCarregamento", c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento_members, 2};
const ContractType c_DOV_Embarcador_Pedido__CanalEntrega{ns_DOV_Embarcador_Pedido, "CanalEntrega", c_DOV_Embarcador_Pedido__CanalEntrega_members, 3};
const ContractType c_DOV_Embarcador_Pedido__CanalVenda{ns_DOV_Embarcador_Pedido, "CanalVenda", c_DOV_Embarcador_Pedido__CanalVenda_members, 3};
const ContractType c_DOV_Embarcador_Pedido__Deposito{ns_DOV_Embarcador_Pedido, "Deposito", c_DOV_Embarcador_Pedido__Deposito_members, 2};
const ContractType c_DOV_Embarcador_Pedido__FinalidadeProduto{ns_DOV_Embarcador_Pedido, "FinalidadeProduto", c_DOV_Embarcador_Pedido__FinalidadeProduto_members, 4};
const ContractType c_DOV_Embarcador_Pedido__LinhaSeparacao{ns_DOV_Embarcador_Pedido, "LinhaSeparacao", c_DOV_Embarcador_Pedido__LinhaSeparacao_members, 5};
const ContractType c_DOV_Embarcador_Pedido__MarcaProduto{ns_DOV_Embarcador_Pedido, "MarcaProduto", c_DOV_Embarcador_Pedido__MarcaProduto_members, 2};
const ContractType c_DOV_Embarcador_Pedido__Produto{ns_DOV_Embarcador_Pedido, "Produto", c_DOV_Embarcador_Pedido__Produto_members, 63};
const ContractType c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade{ns_DOV_Embarcador_Pedido, "ProdutoDivisaoCapacidade", c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade_members, 7};
const ContractType c_DOV_Embarcador_Pedido__RateioFreteProduto{ns_DOV_Embarcador_Pedido, "RateioFreteProduto", c_DOV_Embarcador_Pedido__RateioFreteProduto_members, 10};
const ContractType c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes{ns_DOV_Embarcador_Pedido, "RateioFreteProdutoComponentes", c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes_members, 3};
const ContractType c_DOV_Embarcador_Pedido__TipoEmbalagem{ns_DOV_Embarcador_Pedido, "TipoEmbalagem", c_DOV_Embarcador_Pedido__TipoEmbalagem_members, 2};
const ContractType c_DOV_Embarcador_Produtos__EnderecoProduto{ns_DOV_Embarcador_Produtos, "EnderecoProduto", c_DOV_Embarcador_Produtos__EnderecoProduto_members, 4};
const ContractType c_DOV__Cliente{ns_DOV, "Cliente", c_DOV__Cliente_members, 46};
const ContractType c_DOV__Empresa{ns_DOV, "Empresa", c_DOV__Empresa_members, 37};
const ContractType c_DOV__Filial{ns_DOV, "Filial", c_DOV__Filial_members, 4};
const ContractType c_DOV__Localidade{ns_DOV, "Localidade", c_DOV__Localidade_members, 9};
const ContractType c_DOV__Motorista{ns_DOV, "Motorista", c_DOV__Motorista_members, 5};
const ContractType c_DOV_Embarcador_Frete__Componente{ns_DOV_Embarcador_Frete, "Componente", c_DOV_Embarcador_Frete__Componente_members, 3};
const ContractType c_DOV_Embarcador_Frete__ComponenteAdicional{ns_DOV_Embarcador_Frete, "ComponenteAdicional", c_DOV_Embarcador_Frete__ComponenteAdicional_members, 4};
const ContractType c_DOV_Embarcador_Frete__FreteRota{ns_DOV_Embarcador_Frete, "FreteRota", c_DOV_Embarcador_Frete__FreteRota_members, 16};
const ContractType c_DOV_Embarcador_Frete__FreteValor{ns_DOV_Embarcador_Frete, "FreteValor", c_DOV_Embarcador_Frete__FreteValor_members, 8};
const ContractType c_DOV_Embarcador_ICMS__ICMS{ns_DOV_Embarcador_ICMS, "ICMS", c_DOV_Embarcador_ICMS__ICMS_members, 12};
const ContractType c_DOV_Embarcador_ISS__ISS{ns_DOV_Embarcador_ISS, "ISS", c_DOV_Embarcador_ISS__ISS_members, 6};
const ContractType c_DOV_Embarcador_Financeiro__CentroResultado{ns_DOV_Embarcador_Financeiro, "CentroResultado", c_DOV_Embarcador_Financeiro__CentroResultado_members, 2};
const ContractType c_DOV_Embarcador_Financeiro__Justificativa{ns_DOV_Embarcador_Financeiro, "Justificativa", c_DOV_Embarcador_Financeiro__Justificativa_members, 3};
const ContractType c_DOV_Embarcador_Financeiro__PlanoDeConta{ns_DOV_Embarcador_Financeiro, "PlanoDeConta", c_DOV_Embarcador_Financeiro__PlanoDeConta_members, 4};
const ContractType c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado{ns_DOV_Embarcador_ConfiguracaoContabil, "CentroResultado", c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado_members, 2};
const ContractType c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil{ns_DOV_Embarcador_ConfiguracaoContabil, "ContaContabil", c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil_members, 1};
const ContractType c_DOV_Embarcador_Logistica__Fronteira{ns_DOV_Embarcador_Logistica, "Fronteira", c_DOV_Embarcador_Logistica__Fronteira_members, 5};
const ContractType c_DOV_Embarcador_Logistica__SubareaCliente{ns_DOV_Embarcador_Logistica, "SubareaCliente", c_DOV_Embarcador_Logistica__SubareaCliente_members, 5};
const ContractType c_DOV_MDFe__CIOT{ns_DOV_MDFe, "CIOT", c_DOV_MDFe__CIOT_members, 2};
const ContractType c_DOV_MDFe__ValePedagio{ns_DOV_MDFe, "ValePedagio", c_DOV_MDFe__ValePedagio_members, 7};
const ContractType c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx{ns_VEV_WebService, "PaginacaoOfCanhoto6G1AQy_Sx", c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx{ns_VEV_WebService, "PaginacaoOfCanhotoAvulso6G1AQy_Sx", c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP{ns_VEV_WebService, "PaginacaoOfCarregamentoYCIsJlsP", c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ{ns_VEV_WebService, "PaginacaoOfCTeAverbacaopIzbOyUQ", c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ{ns_VEV_WebService, "PaginacaoOfCTeComplementarpIzbOyUQ", c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ{ns_VEV_WebService, "PaginacaoOfCTeFaturapIzbOyUQ", c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfCTepIzbOyUQ{ns_VEV_WebService, "PaginacaoOfCTepIzbOyUQ", c_VEV_WebService__PaginacaoOfCTepIzbOyUQ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD{ns_VEV_WebService, "PaginacaoOfDadosNotaFiscalgj5B5PAD", c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfint{ns_VEV_WebService, "PaginacaoOfint", c_VEV_WebService__PaginacaoOfint_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfint51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP{ns_VEV_WebService, "PaginacaoOfModeloVeicularYCIsJlsP", c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx{ns_VEV_WebService, "PaginacaoOfNotaFiscal6G1AQy_Sx", c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5{ns_VEV_WebService, "PaginacaoOfProtocolosoGuvdyq5", c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl{ns_VEV_WebService, "PaginacaoOfProtocolosVQbIXuKl", c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H{ns_VEV_WebService, "PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H", c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP{ns_VEV_WebService, "PaginacaoOfTipoCargaEmbarcadorYCIsJlsP", c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP{ns_VEV_WebService, "PaginacaoOfTipoOperacaoYCIsJlsP", c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ{ns_VEV_WebService, "PaginacaoOfTitulopIzbOyUQ", c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl{ns_VEV_WebService, "PaginacaoOfValePedagioVQbIXuKl", c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU_members, 5};
const ContractType c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP{ns_VEV_WebService, "RetornoOfAgrupamentoCargaYCIsJlsP", c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl{ns_VEV_WebService, "RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl", c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm{ns_VEV_WebService, "RetornoOfArrayOfCargaCancelamentog6I2ue_Sm", c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl{ns_VEV_WebService, "RetornoOfArrayOfCargaIntegracaoVQbIXuKl", c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl{ns_VEV_WebService, "RetornoOfArrayOfCargaSituacaoVQbIXuKl", c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl{ns_VEV_WebService, "RetornoOfArrayOfCargaVQbIXuKl", c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz{ns_VEV_WebService, "RetornoOfArrayOfDadosAverbacao_S2VakUsz", c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5{ns_VEV_WebService, "RetornoOfArrayOfDocumentacaooGuvdyq5", c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP{ns_VEV_WebService, "RetornoOfArrayOfEDINotfisYCIsJlsP", c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl{ns_VEV_WebService, "RetornoOfArrayOfProtocolosVQbIXuKl", c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84{ns_VEV_WebService, "RetornoOfArrayOfRateioFreteProdutoknUzgH84", c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ{ns_VEV_WebService, "RetornoOfArrayOfSituacaoCTepIzbOyUQ", c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ_members, 5};
const ContractType c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj{ns_VEV_WebService, "RetornoOfArrayOfstringuHEDJ7Dj", c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj_members, 5};
const ContractType c_VEV_WebService__RetornoOfboolean{ns_VEV_WebService, "RetornoOfboolean", c_VEV_WebService__RetornoOfboolean_members, 5};
const ContractType c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx{ns_VEV_WebService, "RetornoOfCanhotoNotaFiscal6G1AQy_Sx", c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx_members, 5};
const ContractType c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl{ns_VEV_WebService, "RetornoOfCargaCancelamentoVQbIXuKl", c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfCargapqvO6z3K{ns_VEV_WebService, "RetornoOfCargapqvO6z3K", c_VEV_WebService__RetornoOfCargapqvO6z3K_members, 5};
const ContractType c_VEV_WebService__RetornoOfCargaVQbIXuKl{ns_VEV_WebService, "RetornoOfCargaVQbIXuKl", c_VEV_WebService__RetornoOfCargaVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP{ns_VEV_WebService, "RetornoOfCarregamentoPreCargaYCIsJlsP", c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP_members, 5};
const ContractType c_VEV_WebService__RetornoOfCTe_S2VakUsz{ns_VEV_WebService, "RetornoOfCTe_S2VakUsz", c_VEV_WebService__RetornoOfCTe_S2VakUsz_members, 5};
const ContractType c_VEV_WebService__RetornoOfCTepIzbOyUQ{ns_VEV_WebService, "RetornoOfCTepIzbOyUQ", c_VEV_WebService__RetornoOfCTepIzbOyUQ_members, 5};
const ContractType c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ{ns_VEV_WebService, "RetornoOfDocumentosCTepIzbOyUQ", c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ_members, 5};
const ContractType c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ{ns_VEV_WebService, "RetornoOfFaturasCTepIzbOyUQ", c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ_members, 5};
const ContractType c_VEV_WebService__RetornoOfint{ns_VEV_WebService, "RetornoOfint", c_VEV_WebService__RetornoOfint_members, 5};
const ContractType c_VEV_WebService__RetornoOfProtocolosVQbIXuKl{ns_VEV_WebService, "RetornoOfProtocolosVQbIXuKl", c_VEV_WebService__RetornoOfProtocolosVQbIXuKl_members, 5};
const ContractType c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX{ns_VEV_WebService, "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX", c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX_members, 5};
const ContractType c_VEV_WebService__RetornoOfstring{ns_VEV_WebService, "RetornoOfstring", c_VEV_WebService__RetornoOfstring_members, 5};
const ContractType c_DOV_WebService_MDFe__MDFe{ns_DOV_WebService_MDFe, "MDFe", c_DOV_WebService_MDFe__MDFe_members, 16};
const ContractType c_DOV_WebService_MDFe__ProtocoloMDFeManual{ns_DOV_WebService_MDFe, "ProtocoloMDFeManual", c_DOV_WebService_MDFe__ProtocoloMDFeManual_members, 1};
const ContractType c_DOV_WebService_MDFe__MDFeManual{ns_DOV_WebService_MDFe, "MDFeManual", c_DOV_WebService_MDFe__MDFeManual_members, 5};
const ContractType c_DOV_WebService_MDFe__MDFeAquaviario{ns_DOV_WebService_MDFe, "MDFeAquaviario", c_DOV_WebService_MDFe__MDFeAquaviario_members, 12};
const ContractType c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ{ns_VEV_WebService, "PaginacaoOfMDFeUBGeyIFJ", c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ_members, 2};
const ContractType c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU{ns_VEV_WebService, "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU", c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU_members, 5};
const ContractType c_VEV_WebService__RetornoOfMDFeUBGeyIFJ{ns_VEV_WebService, "RetornoOfMDFeUBGeyIFJ", c_VEV_WebService__RetornoOfMDFeUBGeyIFJ_members, 5};
const ContractType c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ{ns_VEV_WebService, "RetornoOfProtocoloMDFeManualUBGeyIFJ", c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ_members, 5};
const ContractType c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB{ns_VEV_WebService, "RetornoOfStatusMDFeCgwIm_SdB", c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB_members, 5};

const ContractType* const AllContracts[] = {
    &c_DOV_WebService_Carga__CargaCancelamento,
    &c_DOV_WebService_Carga__CargaIntegracao,
    &c_DOV_WebService_Carga__CargaSituacao,
    &c_DOV_WebService_Carga__DadosTransporteMaritimo,
    &c_DOV_WebService_Carga__Despachante,
    &c_DOV_WebService_Carga__Especie,
    &c_DOV_WebService_Carga__InLand,
    &c_DOV_WebService_Carga__NavioViagem,
    &c_DOV_WebService_Carga__PortoViagem,
    &c_DOV_WebService_Carga__Protocolos,
    &c_DOV_WebService_Carga__ViaTransporte,
    &c_DOV_WebService_Carga__AjusteDatasPedido,
    &c_DOV_WebService_Carga__Booking,
    &c_DOV_WebService_Carga__BookingContainer,
    &c_DOV_WebService_Carga__BookingContainerDetails,
    &c_DOV_WebService_Carga__BookingPortage,
    &c_DOV_WebService_Carga__BookingPortageCargoDetails,
    &c_DOV_WebService_Carga__BookingPortageFreight,
    &c_DOV_WebService_Carga__BookingPortageRoutingInformation,
    &c_DOV_WebService_Carga__BookingStatus,
    &c_DOV_WebService_Carga__BookingStatusAir,
    &c_DOV_WebService_Carga__BookingStatusMaritme,
    &c_DOV_WebService_Carga__Carga,
    &c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao,
    &c_DOV_WebService_Carga__CargaAtualizacaoRolagem,
    &c_DOV_WebService_Carga__CargaDocumentos,
    &c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao,
    &c_DOV_WebService_Carga__CargaIntegracaoCompleta,
    &c_DOV_WebService_Carga__CargaPreCalculoFrete,
    &c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido,
    &c_DOV_WebService_Carga__CargaRotaFrete,
    &c_DOV_WebService_Carga__CodigosIntegracao,
    &c_DOV_WebService_Carga__DadosTransporte,
    &c_DOV_WebService_Carga__EmbarqueContainer,
    &c_DOV_WebService_Carga__NotaFiscal,
    &c_DOV_WebService_Carga__Pedido,
    &c_DOV_WebService_Carga__PostagemCorreios,
    &c_DOV_WebService_Carga__PracaValePedagio,
    &c_DOV_WebService_Carga__RetornoBooking,
    &c_DOV_WebService_Carga__ValePedagio,
    &c_DOV_Embarcador_Carga__AgrupamentoCarga,
    &c_DOV_Embarcador_Carga__Anexo,
    &c_DOV_Embarcador_Carga__Averbacao,
    &c_DOV_Embarcador_Carga__BlocoCarregamento,
    &c_DOV_Embarcador_Carga__CargaPedidoProduto,
    &c_DOV_Embarcador_Carga__Carregamento,
    &c_DOV_Embarcador_Carga__CarregamentoPreCarga,
    &c_DOV_Embarcador_Carga__CentroCusto,
    &c_DOV_Embarcador_Carga__Container,
    &c_DOV_Embarcador_Carga__Distribuicao,
    &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular,
    &c_DOV_Embarcador_Carga__Doca,
    &c_DOV_Embarcador_Carga__EDINotfis,
    &c_DOV_Embarcador_Carga__EmpresaResponsavel,
    &c_DOV_Embarcador_Carga__FaixaTemperatura,
    &c_DOV_Embarcador_Carga__FreteNegociado,
    &c_DOV_Embarcador_Carga__FreteNegociadoAprovador,
    &c_DOV_Embarcador_Carga__Funcionario,
    &c_DOV_Embarcador_Carga__ModeloVeicular,
    &c_DOV_Embarcador_Carga__Motorista,
    &c_DOV_Embarcador_Carga__MotoristaContato,
    &c_DOV_Embarcador_Carga__Navio,
    &c_DOV_Embarcador_Carga__Porto,
    &c_DOV_Embarcador_Carga__PropostaComercial,
    &c_DOV_Embarcador_Carga__Schedule,
    &c_DOV_Embarcador_Carga__TerminalPorto,
    &c_DOV_Embarcador_Carga__TipoCargaEmbarcador,
    &c_DOV_Embarcador_Carga__TipoContainer,
    &c_DOV_Embarcador_Carga__TipoDetalhe,
    &c_DOV_Embarcador_Carga__TipoOperacao,
    &c_DOV_Embarcador_Carga__Transbordo,
    &c_DOV_Embarcador_Carga__UnidadeDeMedida,
    &c_DOV_Embarcador_Carga__Viagem,
    &c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento,
    &c_DOV_WebService_Carga_Agrupamento__Agrupador,
    &c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento,
    &c_DOV_WebService_Carga_Agrupamento__Roteirizacao,
    &c_DOV_WebService_Carga_Resumo__Carga,
    &c_DOV_WebService_Carga_Resumo__Documento,
    &c_DOV_WebService_Carga_Resumo__Pedido,
    &c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa,
    &c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento,
    &c_DOV_WebService_Carregamento_EncaixeRetira__Pedido,
    &c_DOV_WebService_Carregamento_EncaixeRetira__Produto,
    &c_DOV_Embarcador_CTe__ApoliceSeguro,
    &c_DOV_Embarcador_CTe__CTe,
    &c_DOV_Embarcador_CTe__CTeAnulacao,
    &c_DOV_Embarcador_CTe__CTeComplementar,
    &c_DOV_Embarcador_CTe__CTeSubstituicao,
    &c_DOV_Embarcador_CTe__DadosAverbacao,
    &c_DOV_Embarcador_CTe__DocumentoAnterior,
    &c_DOV_Embarcador_CTe__DocumentoAnteriorPapel,
    &c_DOV_Embarcador_CTe__Duplicata,
    &c_DOV_Embarcador_CTe__InformacaoCarga,
    &c_DOV_Embarcador_CTe__InformacaoModal,
    &c_DOV_Embarcador_CTe__ModalAereo,
    &c_DOV_Embarcador_CTe__ModalAereoManuseio,
    &c_DOV_Embarcador_CTe__ModalAquaviario,
    &c_DOV_Embarcador_CTe__ModalAquaviarioBalsa,
    &c_DOV_Embarcador_CTe__ModalAquaviarioContainer,
    &c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento,
    &c_DOV_Embarcador_CTe__ModalDutoviario,
    &c_DOV_Embarcador_CTe__ModalFerroviario,
    &c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia,
    &c_DOV_Embarcador_CTe__ModalMultimodal,
    &c_DOV_Embarcador_CTe__ModalMultimodalContainer,
    &c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento,
    &c_DOV_Embarcador_CTe__ModalRodoviario,
    &c_DOV_Embarcador_CTe__NFe,
    &c_DOV_Embarcador_CTe__NotaFiscal,
    &c_DOV_Embarcador_CTe__Observacao,
    &c_DOV_Embarcador_CTe__OutroDocumento,
    &c_DOV_Embarcador_CTe__ProdutoPerigoso,
    &c_DOV_Embarcador_CTe__QuantidadeCarga,
    &c_DOV_Embarcador_CTe__Seguradora,
    &c_DOV_Embarcador_CTe__Seguro,
    &c_DOV_Embarcador_CTe__TokenCte,
    &c_DOV_Embarcador_CTe__UnidadeMedida,
    &c_DOV_CTe__Observacao,
    &c_DOV_Embarcador_Documentos__Documentacao,
    &c_DOV_Embarcador_Documentos__Protocolos,
    &c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento,
    &c_DOV_WebService__InformacoesAdicionais,
    &c_DOV_WebService__MesoRegiao,
    &c_DOV_WebService__TipoDT,
    &c_DOV_WebService__TipoPercurso,
    &c_DOV_WebService__UnidadeNegocio,
    &c_DOV_WebService_CargaCancelamento__CargaCancelamento,
    &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe,
    &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe,
    &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga,
    &c_DOV_WebService_CargaCancelamento__JustificativaCancelamento,
    &c_DOV_WebService_NFe__DadosNotaFiscal,
    &c_DOV_WebService_Ocorrencia__Ocorrencia,
    &c_DOV_WebService_Ocorrencia__Pedido,
    &c_DOV_WebService_Pedido__AlteracaoPedido,
    &c_DOV_WebService_Pedido__Filiais,
    &c_DOV_WebService_Pedido__Organizacao,
    &c_DOV_WebService_Pedido__RetornoAlteracaoPedido,
    &c_DOV_WebService_Rest__DocumentoTransporte,
    &c_DOV_WebService_Rest__Motorista,
    &c_DOV_WebService_Rest__Veiculo,
    &c_DOV_WebService_Rest_Unilever__Pedido,
    &c_DOV_WebService_Rest_Unilever__Stage,
    &c_DOV_WebService_CTe__CampoCCe,
    &c_DOV_WebService_CTe__CamposCCe,
    &c_DOV_WebService_CTe__CCe,
    &c_DOV_WebService_CTe__CTe,
    &c_DOV_WebService_CTe__CTeAnterior,
    &c_DOV_WebService_CTe__CTeAnteriorNota,
    &c_DOV_WebService_CTe__CTeAverbacao,
    &c_DOV_WebService_CTe__CTeComplementar,
    &c_DOV_WebService_CTe__CTeFatura,
    &c_DOV_WebService_CTe__DadosCTes,
    &c_DOV_WebService_CTe__DadosDoMercante,
    &c_DOV_WebService_CTe__DocumentosCTe,
    &c_DOV_WebService_CTe__Faturas,
    &c_DOV_WebService_CTe__FaturasCTe,
    &c_DOV_WebService_CTe__RequestAnulacaoGerencial,
    &c_DOV_WebService_CTe__SituacaoCTe,
    &c_DOV_WebService_CTe__Titulo,
    &c_DOV_Embarcador_NFe__Canhoto,
    &c_DOV_Embarcador_NFe__CanhotoAvulso,
    &c_DOV_Embarcador_NFe__CanhotoNotaFiscal,
    &c_DOV_Embarcador_NFe__Lote,
    &c_DOV_Embarcador_NFe__NotaFiscal,
    &c_DOV_Embarcador_NFe__NotaFiscalChave,
    &c_DOV_Embarcador_NFe__NotaFiscalContabilizacao,
    &c_DOV_Embarcador_NFe__TokenNF,
    &c_DOV_Embarcador_NFe__Volume,
    &c_DOV_Embarcador_Pessoas__Banco,
    &c_DOV_Embarcador_Pessoas__Certificado,
    &c_DOV_Embarcador_Pessoas__DadosBancarios,
    &c_DOV_Embarcador_Pessoas__Empresa,
    &c_DOV_Embarcador_Pessoas__GrupoPessoa,
    &c_DOV_Embarcador_Pessoas__Pessoa,
    &c_DOV_Embarcador_Localidade__Endereco,
    &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares,
    &c_DOV_Embarcador_Localidade__Pais,
    &c_DOV_Embarcador_Localidade__Regiao,
    &c_DOV_Embarcador_Filial__Filial,
    &c_DOV_Embarcador_Usuarios__PerfilAcesso,
    &c_DOV_Embarcador_Frota__Equipamento,
    &c_DOV_Embarcador_Frota__Marca,
    &c_DOV_Embarcador_Frota__Modelo,
    &c_DOV_Embarcador_Frota__Proprietario,
    &c_DOV_Embarcador_Frota__SegmentoVeiculo,
    &c_DOV_Embarcador_Frota__TecnologiaRastreador,
    &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador,
    &c_DOV_Embarcador_Frota__Veiculo,
    &c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento,
    &c_DOV_Embarcador_Pedido__CanalEntrega,
    &c_DOV_Embarcador_Pedido__CanalVenda,
    &c_DOV_Embarcador_Pedido__Deposito,
    &c_DOV_Embarcador_Pedido__FinalidadeProduto,
    &c_DOV_Embarcador_Pedido__LinhaSeparacao,
    &c_DOV_Embarcador_Pedido__MarcaProduto,
    &c_DOV_Embarcador_Pedido__Produto,
    &c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade,
    &c_DOV_Embarcador_Pedido__RateioFreteProduto,
    &c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes,
    &c_DOV_Embarcador_Pedido__TipoEmbalagem,
    &c_DOV_Embarcador_Produtos__EnderecoProduto,
    &c_DOV__Cliente,
    &c_DOV__Empresa,
    &c_DOV__Filial,
    &c_DOV__Localidade,
    &c_DOV__Motorista,
    &c_DOV_Embarcador_Frete__Componente,
    &c_DOV_Embarcador_Frete__ComponenteAdicional,
    &c_DOV_Embarcador_Frete__FreteRota,
    &c_DOV_Embarcador_Frete__FreteValor,
    &c_DOV_Embarcador_ICMS__ICMS,
    &c_DOV_Embarcador_ISS__ISS,
    &c_DOV_Embarcador_Financeiro__CentroResultado,
    &c_DOV_Embarcador_Financeiro__Justificativa,
    &c_DOV_Embarcador_Financeiro__PlanoDeConta,
    &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado,
    &c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil,
    &c_DOV_Embarcador_Logistica__Fronteira,
    &c_DOV_Embarcador_Logistica__SubareaCliente,
    &c_DOV_MDFe__CIOT,
    &c_DOV_MDFe__ValePedagio,
    &c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx,
    &c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx,
    &c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP,
    &c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ,
    &c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ,
    &c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ,
    &c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU,
    &c_VEV_WebService__PaginacaoOfCTepIzbOyUQ,
    &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU,
    &c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD,
    &c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU,
    &c_VEV_WebService__PaginacaoOfint,
    &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU,
    &c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP,
    &c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU,
    &c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx,
    &c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU,
    &c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5,
    &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU,
    &c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl,
    &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU,
    &c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H,
    &c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU,
    &c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP,
    &c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU,
    &c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP,
    &c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU,
    &c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ,
    &c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU,
    &c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl,
    &c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU,
    &c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP,
    &c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl,
    &c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm,
    &c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl,
    &c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl,
    &c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl,
    &c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz,
    &c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5,
    &c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP,
    &c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl,
    &c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84,
    &c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ,
    &c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj,
    &c_VEV_WebService__RetornoOfboolean,
    &c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx,
    &c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl,
    &c_VEV_WebService__RetornoOfCargapqvO6z3K,
    &c_VEV_WebService__RetornoOfCargaVQbIXuKl,
    &c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP,
    &c_VEV_WebService__RetornoOfCTe_S2VakUsz,
    &c_VEV_WebService__RetornoOfCTepIzbOyUQ,
    &c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ,
    &c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ,
    &c_VEV_WebService__RetornoOfint,
    &c_VEV_WebService__RetornoOfProtocolosVQbIXuKl,
    &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX,
    &c_VEV_WebService__RetornoOfstring,
    &c_DOV_WebService_MDFe__MDFe,
    &c_DOV_WebService_MDFe__ProtocoloMDFeManual,
    &c_DOV_WebService_MDFe__MDFeManual,
    &c_DOV_WebService_MDFe__MDFeAquaviario,
    &c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ,
    &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU,
    &c_VEV_WebService__RetornoOfMDFeUBGeyIFJ,
    &c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ,
    &c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB,
};
const std::size_t AllContractCount = std::size(AllContracts);

const EnumType* const AllEnums[] = {
    &e_Dominio_Enumeradores__FormaAverbacaoCTE,
    &e_Dominio_Enumeradores__IntegradoraAverbacao,
    &e_Dominio_Enumeradores__OpcaoSimNao,
    &e_Dominio_Enumeradores__StatusAverbacaoCTe,
    &e_Dominio_Enumeradores__StatusCCe,
    &e_Dominio_Enumeradores__StatusMDFe,
    &e_Dominio_Enumeradores__TipoAmbiente,
    &e_Dominio_Enumeradores__TipoAverbacaoCTe,
    &e_Dominio_Enumeradores__TipoCTE,
    &e_Dominio_Enumeradores__TipoCampoCCe,
    &e_Dominio_Enumeradores__TipoCompraValePedagio,
    &e_Dominio_Enumeradores__TipoDocumentoAnulacao,
    &e_Dominio_Enumeradores__TipoDocumentoAverbacao,
    &e_Dominio_Enumeradores__TipoDocumentoCTe,
    &e_Dominio_Enumeradores__TipoImpressao,
    &e_Dominio_Enumeradores__TipoPagamento,
    &e_Dominio_Enumeradores__TipoPessoa,
    &e_Dominio_Enumeradores__TipoPropostaFeeder,
    &e_Dominio_Enumeradores__TipoProprietarioVeiculo,
    &e_Dominio_Enumeradores__TipoRateioProdutos,
    &e_Dominio_Enumeradores__TipoSeguro,
    &e_Dominio_Enumeradores__TipoServico,
    &e_Dominio_Enumeradores__TipoTomador,
    &e_Dominio_Enumeradores__UnidadeMedida,
    &e_DOV_Enumerador__OrgaoEmissorRG,
    &e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga,
    &e_DOV_Embarcador_Enumeradores__ClassificacaoNFe,
    &e_DOV_Embarcador_Enumeradores__DiaSemana,
    &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal,
    &e_DOV_Embarcador_Enumeradores__Escolaridade,
    &e_DOV_Embarcador_Enumeradores__EstadoCivil,
    &e_DOV_Embarcador_Enumeradores__FerroviaResponsavel,
    &e_DOV_Embarcador_Enumeradores__FretePrepaid,
    &e_DOV_Embarcador_Enumeradores__IndicadorIE,
    &e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega,
    &e_DOV_Embarcador_Enumeradores__InformacaoManuseio,
    &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal,
    &e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete,
    &e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal,
    &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget,
    &e_DOV_Embarcador_Enumeradores__PagamentoMaritimo,
    &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula,
    &e_DOV_Embarcador_Enumeradores__RegimeTributario,
    &e_DOV_Embarcador_Enumeradores__ResponsavelSeguro,
    &e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento,
    &e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao,
    &e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido,
    &e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento,
    &e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz,
    &e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga,
    &e_DOV_Embarcador_Enumeradores__SituacaoCanhoto,
    &e_DOV_Embarcador_Enumeradores__SituacaoCarga,
    &e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto,
    &e_DOV_Embarcador_Enumeradores__SituacaoDocumento,
    &e_DOV_Embarcador_Enumeradores__SituacaoFatura,
    &e_DOV_Embarcador_Enumeradores__SituacaoFilial,
    &e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz,
    &e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota,
    &e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao,
    &e_DOV_Embarcador_Enumeradores__StatusEXP,
    &e_DOV_Embarcador_Enumeradores__StatusNfe,
    &e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador,
    &e_DOV_Embarcador_Enumeradores__StatusTitulo,
    &e_DOV_Embarcador_Enumeradores__TipoArea,
    &e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada,
    &e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga,
    &e_DOV_Embarcador_Enumeradores__TipoCanhoto,
    &e_DOV_Embarcador_Enumeradores__TipoCarroceria,
    &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal,
    &e_DOV_Embarcador_Enumeradores__TipoComercial,
    &e_DOV_Embarcador_Enumeradores__TipoComponenteFrete,
    &e_DOV_Embarcador_Enumeradores__TipoContaBanco,
    &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno,
    &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao,
    &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos,
    &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT,
    &e_DOV_Embarcador_Enumeradores__TipoFilial,
    &e_DOV_Embarcador_Enumeradores__TipoIMO,
    &e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS,
    &e_DOV_Embarcador_Enumeradores__TipoModalMDFe,
    &e_DOV_Embarcador_Enumeradores__TipoIntegracao,
    &e_DOV_Embarcador_Enumeradores__TipoModal,
    &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga,
    &e_DOV_Embarcador_Enumeradores__TipoMotorista,
    &e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada,
    &e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal,
    &e_DOV_Embarcador_Enumeradores__TipoOutroDocumento,
    &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT,
    &e_DOV_Embarcador_Enumeradores__TipoParentesco,
    &e_DOV_Embarcador_Enumeradores__TipoPedido,
    &e_DOV_Embarcador_Enumeradores__TipoProbe,
    &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal,
    &e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer,
    &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo,
    &e_DOV_Embarcador_Enumeradores__TipoRodado,
    &e_DOV_Embarcador_Enumeradores__TipoServicoCarga,
    &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal,
    &e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente,
    &e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao,
    &e_DOV_Embarcador_Enumeradores__TipoTrafego,
    &e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao,
    &e_DOV_Embarcador_Enumeradores__TipoVeiculo,
    &e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo,
    &e_DOV_Embarcador_Enumeradores__UsoMaterial,
    &e_DOV_Embarcador_Enumeradores__Vazio,
};
const std::size_t AllEnumCount = std::size(AllEnums);

namespace {
const ServiceClass kCargasClasses[] = {
    {"Agrupador2", &c_DOV_WebService_Carga_Agrupamento__Agrupador},
    {"AgrupamentoCarga2", &c_DOV_Embarcador_Carga__AgrupamentoCarga},
    {"AjusteDatasPedido2", &c_DOV_WebService_Carga__AjusteDatasPedido},
    {"AlteracaoPedido2", &c_DOV_WebService_Pedido__AlteracaoPedido},
    {"Anexo2", &c_DOV_Embarcador_Carga__Anexo},
    {"AtualizacaoStatusEtapa2", &c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa},
    {"Averbacao2", &c_DOV_Embarcador_Carga__Averbacao},
    {"Banco2", &c_DOV_Embarcador_Pessoas__Banco},
    {"BlocoCarregamento3", &c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento},
    {"BlocoCarregamento4", &c_DOV_Embarcador_Carga__BlocoCarregamento},
    {"BlocosPedidosCarregamento2", &c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento},
    {"Booking2", &c_DOV_WebService_Carga__Booking},
    {"BookingContainer2", &c_DOV_WebService_Carga__BookingContainer},
    {"BookingContainerDetails2", &c_DOV_WebService_Carga__BookingContainerDetails},
    {"BookingPortage2", &c_DOV_WebService_Carga__BookingPortage},
    {"BookingPortageCargoDetails2", &c_DOV_WebService_Carga__BookingPortageCargoDetails},
    {"BookingPortageFreight2", &c_DOV_WebService_Carga__BookingPortageFreight},
    {"BookingPortageRoutingInformation2", &c_DOV_WebService_Carga__BookingPortageRoutingInformation},
    {"BookingStatus2", &c_DOV_WebService_Carga__BookingStatus},
    {"BookingStatusAir2", &c_DOV_WebService_Carga__BookingStatusAir},
    {"BookingStatusMaritme2", &c_DOV_WebService_Carga__BookingStatusMaritme},
    {"CTe3", &c_DOV_Embarcador_CTe__CTe},
    {"CTe4", &c_DOV_WebService_CTe__CTe},
    {"CTeAnterior2", &c_DOV_WebService_CTe__CTeAnterior},
    {"CTeAnteriorNota2", &c_DOV_WebService_CTe__CTeAnteriorNota},
    {"CTeAnulacao2", &c_DOV_Embarcador_CTe__CTeAnulacao},
    {"CTeComplementar2", &c_DOV_Embarcador_CTe__CTeComplementar},
    {"CTeSubstituicao2", &c_DOV_Embarcador_CTe__CTeSubstituicao},
    {"CanalEntrega2", &c_DOV_Embarcador_Pedido__CanalEntrega},
    {"CanalVenda2", &c_DOV_Embarcador_Pedido__CanalVenda},
    {"Canhoto2", &c_DOV_Embarcador_NFe__Canhoto},
    {"Carga3", &c_DOV_WebService_Carga_Resumo__Carga},
    {"Carga4", &c_DOV_WebService_Carga__Carga},
    {"CargaAgrupadaAguardandoIntegracao2", &c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao},
    {"CargaAtualizacaoRolagem2", &c_DOV_WebService_Carga__CargaAtualizacaoRolagem},
    {"CargaCancelamento3", &c_DOV_WebService_CargaCancelamento__CargaCancelamento},
    {"CargaCancelamento4", &c_DOV_WebService_Carga__CargaCancelamento},
    {"CargaDocumentos2", &c_DOV_WebService_Carga__CargaDocumentos},
    {"CargaFilhaAguardandoIntegracao2", &c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao},
    {"CargaIntegracao2", &c_DOV_WebService_Carga__CargaIntegracao},
    {"CargaIntegracaoCompleta2", &c_DOV_WebService_Carga__CargaIntegracaoCompleta},
    {"CargaPedidoProduto2", &c_DOV_Embarcador_Carga__CargaPedidoProduto},
    {"CargaPreCalculoFrete2", &c_DOV_WebService_Carga__CargaPreCalculoFrete},
    {"CargaPreCalculoFreteDadosPedido2", &c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido},
    {"CargaRotaFrete2", &c_DOV_WebService_Carga__CargaRotaFrete},
    {"CargaSituacao2", &c_DOV_WebService_Carga__CargaSituacao},
    {"Carregamento3", &c_DOV_Embarcador_Carga__Carregamento},
    {"Carregamento4", &c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento},
    {"CarregamentoPreCarga2", &c_DOV_Embarcador_Carga__CarregamentoPreCarga},
    {"CentroCusto2", &c_DOV_Embarcador_Carga__CentroCusto},
    {"CentroResultado3", &c_DOV_Embarcador_Financeiro__CentroResultado},
    {"CentroResultado4", &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado},
    {"Certificado2", &c_DOV_Embarcador_Pessoas__Certificado},
    {"Cliente2", &c_DOV__Cliente},
    {"CodigosIntegracao2", &c_DOV_WebService_Carga__CodigosIntegracao},
    {"Componente2", &c_DOV_Embarcador_Frete__Componente},
    {"ComponenteAdicional2", &c_DOV_Embarcador_Frete__ComponenteAdicional},
    {"ContaContabil2", &c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil},
    {"Container2", &c_DOV_Embarcador_Carga__Container},
    {"DadosBancarios2", &c_DOV_Embarcador_Pessoas__DadosBancarios},
    {"DadosTransporte2", &c_DOV_WebService_Carga__DadosTransporte},
    {"DadosTransporteMaritimo2", &c_DOV_WebService_Carga__DadosTransporteMaritimo},
    {"Deposito2", &c_DOV_Embarcador_Pedido__Deposito},
    {"Despachante2", &c_DOV_WebService_Carga__Despachante},
    {"Distribuicao2", &c_DOV_Embarcador_Carga__Distribuicao},
    {"DivisaoCapacidadeModeloVeicular2", &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular},
    {"Doca2", &c_DOV_Embarcador_Carga__Doca},
    {"Documentacao2", &c_DOV_Embarcador_Documentos__Documentacao},
    {"Documento2", &c_DOV_WebService_Carga_Resumo__Documento},
    {"DocumentoAnterior2", &c_DOV_Embarcador_CTe__DocumentoAnterior},
    {"DocumentoAnteriorPapel2", &c_DOV_Embarcador_CTe__DocumentoAnteriorPapel},
    {"DocumentoTransporte2", &c_DOV_WebService_Rest__DocumentoTransporte},
    {"DocumentosCTe2", &c_DOV_WebService_CTe__DocumentosCTe},
    {"Duplicata2", &c_DOV_Embarcador_CTe__Duplicata},
    {"EDINotfis2", &c_DOV_Embarcador_Carga__EDINotfis},
    {"EmbarqueContainer2", &c_DOV_WebService_Carga__EmbarqueContainer},
    {"Empresa3", &c_DOV_Embarcador_Pessoas__Empresa},
    {"Empresa4", &c_DOV__Empresa},
    {"EmpresaResponsavel2", &c_DOV_Embarcador_Carga__EmpresaResponsavel},
    {"Endereco2", &c_DOV_Embarcador_Localidade__Endereco},
    {"EnderecoDadosComplementares2", &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares},
    {"EnderecoProduto2", &c_DOV_Embarcador_Produtos__EnderecoProduto},
    {"EnvioCancelamentoAverbacaoCTe2", &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe},
    {"EnvioCancelamentoCTe2", &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe},
    {"EnvioCancelamentoCarga2", &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga},
    {"Equipamento2", &c_DOV_Embarcador_Frota__Equipamento},
    {"Especie2", &c_DOV_WebService_Carga__Especie},
    {"FaixaTemperatura2", &c_DOV_Embarcador_Carga__FaixaTemperatura},
    {"Filiais2", &c_DOV_WebService_Pedido__Filiais},
    {"Filial3", &c_DOV__Filial},
    {"Filial4", &c_DOV_Embarcador_Filial__Filial},
    {"FinalidadeProduto2", &c_DOV_Embarcador_Pedido__FinalidadeProduto},
    {"FreteNegociado2", &c_DOV_Embarcador_Carga__FreteNegociado},
    {"FreteNegociadoAprovador2", &c_DOV_Embarcador_Carga__FreteNegociadoAprovador},
    {"FreteRota2", &c_DOV_Embarcador_Frete__FreteRota},
    {"FreteValor2", &c_DOV_Embarcador_Frete__FreteValor},
    {"Fronteira2", &c_DOV_Embarcador_Logistica__Fronteira},
    {"Funcionario2", &c_DOV_Embarcador_Carga__Funcionario},
    {"GrupoPessoa2", &c_DOV_Embarcador_Pessoas__GrupoPessoa},
    {"ICMS2", &c_DOV_Embarcador_ICMS__ICMS},
    {"ISS2", &c_DOV_Embarcador_ISS__ISS},
    {"InLand2", &c_DOV_WebService_Carga__InLand},
    {"InformacaoCarga2", &c_DOV_Embarcador_CTe__InformacaoCarga},
    {"InformacaoModal2", &c_DOV_Embarcador_CTe__InformacaoModal},
    {"InformacoesAdicionais2", &c_DOV_WebService__InformacoesAdicionais},
    {"Justificativa2", &c_DOV_Embarcador_Financeiro__Justificativa},
    {"JustificativaCancelamento2", &c_DOV_WebService_CargaCancelamento__JustificativaCancelamento},
    {"LinhaSeparacao2", &c_DOV_Embarcador_Pedido__LinhaSeparacao},
    {"Localidade2", &c_DOV__Localidade},
    {"Lote2", &c_DOV_Embarcador_NFe__Lote},
    {"Marca2", &c_DOV_Embarcador_Frota__Marca},
    {"MarcaProduto2", &c_DOV_Embarcador_Pedido__MarcaProduto},
    {"MesoRegiao2", &c_DOV_WebService__MesoRegiao},
    {"ModalAereo2", &c_DOV_Embarcador_CTe__ModalAereo},
    {"ModalAereoManuseio2", &c_DOV_Embarcador_CTe__ModalAereoManuseio},
    {"ModalAquaviario2", &c_DOV_Embarcador_CTe__ModalAquaviario},
    {"ModalAquaviarioBalsa2", &c_DOV_Embarcador_CTe__ModalAquaviarioBalsa},
    {"ModalAquaviarioContainer2", &c_DOV_Embarcador_CTe__ModalAquaviarioContainer},
    {"ModalAquaviarioContainerDocumento2", &c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento},
    {"ModalDutoviario2", &c_DOV_Embarcador_CTe__ModalDutoviario},
    {"ModalFerroviario2", &c_DOV_Embarcador_CTe__ModalFerroviario},
    {"ModalFerroviarioFerrovia2", &c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia},
    {"ModalMultimodal2", &c_DOV_Embarcador_CTe__ModalMultimodal},
    {"ModalMultimodalContainer2", &c_DOV_Embarcador_CTe__ModalMultimodalContainer},
    {"ModalMultimodalContainerDocumento2", &c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento},
    {"ModalRodoviario2", &c_DOV_Embarcador_CTe__ModalRodoviario},
    {"Modelo2", &c_DOV_Embarcador_Frota__Modelo},
    {"ModeloVeicular2", &c_DOV_Embarcador_Carga__ModeloVeicular},
    {"Motorista4", &c_DOV_WebService_Rest__Motorista},
    {"Motorista5", &c_DOV__Motorista},
    {"Motorista6", &c_DOV_Embarcador_Carga__Motorista},
    {"MotoristaContato2", &c_DOV_Embarcador_Carga__MotoristaContato},
    {"NFe2", &c_DOV_Embarcador_CTe__NFe},
    {"Navio2", &c_DOV_Embarcador_Carga__Navio},
    {"NavioViagem2", &c_DOV_WebService_Carga__NavioViagem},
    {"NotaFiscal4", &c_DOV_WebService_Carga__NotaFiscal},
    {"NotaFiscal5", &c_DOV_Embarcador_NFe__NotaFiscal},
    {"NotaFiscal6", &c_DOV_Embarcador_CTe__NotaFiscal},
    {"NotaFiscalContabilizacao2", &c_DOV_Embarcador_NFe__NotaFiscalContabilizacao},
    {"Observacao3", &c_DOV_Embarcador_CTe__Observacao},
    {"Observacao4", &c_DOV_CTe__Observacao},
    {"Organizacao2", &c_DOV_WebService_Pedido__Organizacao},
    {"OutroDocumento2", &c_DOV_Embarcador_CTe__OutroDocumento},
    {"PaginacaoOfCarregamentoYCIsJlsP2", &c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP},
    {"PaginacaoOfModeloVeicularYCIsJlsP2", &c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP},
    {"PaginacaoOfProtocolosVQbIXuKl2", &c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl},
    {"PaginacaoOfProtocolosoGuvdyq52", &c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5},
    {"PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H2", &c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H},
    {"PaginacaoOfTipoCargaEmbarcadorYCIsJlsP2", &c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP},
    {"PaginacaoOfTipoOperacaoYCIsJlsP2", &c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP},
    {"PaginacaoOfValePedagioVQbIXuKl2", &c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl},
    {"PaginacaoOfint2", &c_VEV_WebService__PaginacaoOfint},
    {"Pais2", &c_DOV_Embarcador_Localidade__Pais},
    {"Pedido5", &c_DOV_WebService_Rest_Unilever__Pedido},
    {"Pedido6", &c_DOV_WebService_Carga_Resumo__Pedido},
    {"Pedido7", &c_DOV_WebService_Carga__Pedido},
    {"Pedido8", &c_DOV_WebService_Carregamento_EncaixeRetira__Pedido},
    {"PedidoAgrupamento2", &c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento},
    {"PerfilAcesso2", &c_DOV_Embarcador_Usuarios__PerfilAcesso},
    {"Pessoa2", &c_DOV_Embarcador_Pessoas__Pessoa},
    {"PlanoDeConta2", &c_DOV_Embarcador_Financeiro__PlanoDeConta},
    {"Porto2", &c_DOV_Embarcador_Carga__Porto},
    {"PortoViagem2", &c_DOV_WebService_Carga__PortoViagem},
    {"PostagemCorreios2", &c_DOV_WebService_Carga__PostagemCorreios},
    {"PracaValePedagio2", &c_DOV_WebService_Carga__PracaValePedagio},
    {"Produto3", &c_DOV_Embarcador_Pedido__Produto},
    {"Produto4", &c_DOV_WebService_Carregamento_EncaixeRetira__Produto},
    {"ProdutoDivisaoCapacidade2", &c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade},
    {"ProdutoPerigoso2", &c_DOV_Embarcador_CTe__ProdutoPerigoso},
    {"PropostaComercial2", &c_DOV_Embarcador_Carga__PropostaComercial},
    {"Proprietario2", &c_DOV_Embarcador_Frota__Proprietario},
    {"Protocolos3", &c_DOV_Embarcador_Documentos__Protocolos},
    {"Protocolos4", &c_DOV_WebService_Carga__Protocolos},
    {"QuantidadeCarga2", &c_DOV_Embarcador_CTe__QuantidadeCarga},
    {"RateioFreteProduto2", &c_DOV_Embarcador_Pedido__RateioFreteProduto},
    {"RateioFreteProdutoComponentes2", &c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes},
    {"Regiao2", &c_DOV_Embarcador_Localidade__Regiao},
    {"RetornoAlteracaoPedido2", &c_DOV_WebService_Pedido__RetornoAlteracaoPedido},
    {"RetornoBooking2", &c_DOV_WebService_Carga__RetornoBooking},
    {"RetornoOfAgrupamentoCargaYCIsJlsP2", &c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP},
    {"RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl2", &c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl},
    {"RetornoOfArrayOfCargaCancelamentog6I2ue_Sm2", &c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm},
    {"RetornoOfArrayOfCargaIntegracaoVQbIXuKl2", &c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl},
    {"RetornoOfArrayOfCargaSituacaoVQbIXuKl2", &c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl},
    {"RetornoOfArrayOfCargaVQbIXuKl2", &c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl},
    {"RetornoOfArrayOfDocumentacaooGuvdyq52", &c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5},
    {"RetornoOfArrayOfEDINotfisYCIsJlsP2", &c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP},
    {"RetornoOfArrayOfProtocolosVQbIXuKl2", &c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl},
    {"RetornoOfArrayOfRateioFreteProdutoknUzgH842", &c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84},
    {"RetornoOfArrayOfstringuHEDJ7Dj2", &c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj},
    {"RetornoOfCargaCancelamentoVQbIXuKl2", &c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl},
    {"RetornoOfCargaVQbIXuKl2", &c_VEV_WebService__RetornoOfCargaVQbIXuKl},
    {"RetornoOfCargapqvO6z3K2", &c_VEV_WebService__RetornoOfCargapqvO6z3K},
    {"RetornoOfCarregamentoPreCargaYCIsJlsP2", &c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP},
    {"RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU},
    {"RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU},
    {"RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU},
    {"RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU},
    {"RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU},
    {"RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU},
    {"RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU},
    {"RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU},
    {"RetornoOfPaginacaoOfint51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"RetornoOfProtocolosVQbIXuKl2", &c_VEV_WebService__RetornoOfProtocolosVQbIXuKl},
    {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"RetornoOfboolean2", &c_VEV_WebService__RetornoOfboolean},
    {"RetornoOfint2", &c_VEV_WebService__RetornoOfint},
    {"RetornoOfstring2", &c_VEV_WebService__RetornoOfstring},
    {"Roteirizacao2", &c_DOV_WebService_Carga_Agrupamento__Roteirizacao},
    {"Schedule2", &c_DOV_Embarcador_Carga__Schedule},
    {"SegmentoVeiculo2", &c_DOV_Embarcador_Frota__SegmentoVeiculo},
    {"Seguro2", &c_DOV_Embarcador_CTe__Seguro},
    {"Stage2", &c_DOV_WebService_Rest_Unilever__Stage},
    {"SubareaCliente2", &c_DOV_Embarcador_Logistica__SubareaCliente},
    {"TecnologiaRastreador2", &c_DOV_Embarcador_Frota__TecnologiaRastreador},
    {"TerminalPorto2", &c_DOV_Embarcador_Carga__TerminalPorto},
    {"TipoCargaEmbarcador2", &c_DOV_Embarcador_Carga__TipoCargaEmbarcador},
    {"TipoComunicacaoRastreador2", &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador},
    {"TipoContainer2", &c_DOV_Embarcador_Carga__TipoContainer},
    {"TipoDT2", &c_DOV_WebService__TipoDT},
    {"TipoDetalhe2", &c_DOV_Embarcador_Carga__TipoDetalhe},
    {"TipoEmbalagem2", &c_DOV_Embarcador_Pedido__TipoEmbalagem},
    {"TipoOperacao2", &c_DOV_Embarcador_Carga__TipoOperacao},
    {"TipoPercurso2", &c_DOV_WebService__TipoPercurso},
    {"Transbordo2", &c_DOV_Embarcador_Carga__Transbordo},
    {"UnidadeDeMedida2", &c_DOV_Embarcador_Carga__UnidadeDeMedida},
    {"UnidadeMedida3", &c_DOV_Embarcador_CTe__UnidadeMedida},
    {"UnidadeNegocio2", &c_DOV_WebService__UnidadeNegocio},
    {"ValePedagio2", &c_DOV_WebService_Carga__ValePedagio},
    {"Veiculo3", &c_DOV_WebService_Rest__Veiculo},
    {"Veiculo4", &c_DOV_Embarcador_Frota__Veiculo},
    {"ViaTransporte2", &c_DOV_WebService_Carga__ViaTransporte},
    {"Viagem2", &c_DOV_Embarcador_Carga__Viagem},
    {"Volume2", &c_DOV_Embarcador_NFe__Volume},
};
const ServiceEnum kCargasEnums[] = {
    {"FormaAverbacaoCTE", &e_Dominio_Enumeradores__FormaAverbacaoCTE},
    {"OpcaoSimNao", &e_Dominio_Enumeradores__OpcaoSimNao},
    {"StatusAverbacaoCTe", &e_Dominio_Enumeradores__StatusAverbacaoCTe},
    {"StatusMDFe", &e_Dominio_Enumeradores__StatusMDFe},
    {"TipoAmbiente", &e_Dominio_Enumeradores__TipoAmbiente},
    {"TipoAverbacaoCTe", &e_Dominio_Enumeradores__TipoAverbacaoCTe},
    {"TipoCTE", &e_Dominio_Enumeradores__TipoCTE},
    {"TipoDocumentoAnulacao", &e_Dominio_Enumeradores__TipoDocumentoAnulacao},
    {"TipoDocumentoAverbacao", &e_Dominio_Enumeradores__TipoDocumentoAverbacao},
    {"TipoDocumentoCTe", &e_Dominio_Enumeradores__TipoDocumentoCTe},
    {"TipoImpressao", &e_Dominio_Enumeradores__TipoImpressao},
    {"TipoPagamento", &e_Dominio_Enumeradores__TipoPagamento},
    {"TipoPessoa", &e_Dominio_Enumeradores__TipoPessoa},
    {"TipoPropostaFeeder", &e_Dominio_Enumeradores__TipoPropostaFeeder},
    {"TipoProprietarioVeiculo", &e_Dominio_Enumeradores__TipoProprietarioVeiculo},
    {"TipoRateioProdutos", &e_Dominio_Enumeradores__TipoRateioProdutos},
    {"TipoSeguro", &e_Dominio_Enumeradores__TipoSeguro},
    {"TipoServico", &e_Dominio_Enumeradores__TipoServico},
    {"TipoTomador", &e_Dominio_Enumeradores__TipoTomador},
    {"UnidadeMedida2", &e_Dominio_Enumeradores__UnidadeMedida},
    {"OrgaoEmissorRG", &e_DOV_Enumerador__OrgaoEmissorRG},
    {"AcondicionamentoCarga", &e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga},
    {"ClassificacaoNFe", &e_DOV_Embarcador_Enumeradores__ClassificacaoNFe},
    {"DiaSemana", &e_DOV_Embarcador_Enumeradores__DiaSemana},
    {"DirecaoViagemMultimodal", &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal},
    {"Escolaridade", &e_DOV_Embarcador_Enumeradores__Escolaridade},
    {"EstadoCivil", &e_DOV_Embarcador_Enumeradores__EstadoCivil},
    {"FerroviaResponsavel", &e_DOV_Embarcador_Enumeradores__FerroviaResponsavel},
    {"FretePrepaid", &e_DOV_Embarcador_Enumeradores__FretePrepaid},
    {"IndicadorIE", &e_DOV_Embarcador_Enumeradores__IndicadorIE},
    {"IndicativoColetaEntrega", &e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega},
    {"InformacaoManuseio", &e_DOV_Embarcador_Enumeradores__InformacaoManuseio},
    {"ModalPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal},
    {"ModalidadePagamentoFrete", &e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete},
    {"ModeloNotaFiscal", &e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal},
    {"ModoCompraValePedagioTarget", &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget},
    {"PagamentoMaritimo", &e_DOV_Embarcador_Enumeradores__PagamentoMaritimo},
    {"ParametroRateioFormula", &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula},
    {"RegimeTributario", &e_DOV_Embarcador_Enumeradores__RegimeTributario},
    {"RetornoSolicitacaoCancelamento", &e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento},
    {"SituacaoAlteracaoPedido", &e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido},
    {"SituacaoCTeSefaz", &e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz},
    {"SituacaoCancelamentoCarga", &e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga},
    {"SituacaoCanhoto", &e_DOV_Embarcador_Enumeradores__SituacaoCanhoto},
    {"SituacaoCarga", &e_DOV_Embarcador_Enumeradores__SituacaoCarga},
    {"SituacaoDigitalizacaoCanhoto", &e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto},
    {"SituacaoFilial", &e_DOV_Embarcador_Enumeradores__SituacaoFilial},
    {"SituacaoNFeSefaz", &e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz},
    {"SituacaoRetornoFreteRota", &e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota},
    {"SituacaoTrackingDocumentacao", &e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao},
    {"StatusEXP", &e_DOV_Embarcador_Enumeradores__StatusEXP},
    {"StatusPedidoEmbarcador", &e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador},
    {"TipoArea", &e_DOV_Embarcador_Enumeradores__TipoArea},
    {"TipoCalculoCargaFracionada", &e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada},
    {"TipoCancelamentoCarga", &e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga},
    {"TipoCanhoto", &e_DOV_Embarcador_Enumeradores__TipoCanhoto},
    {"TipoCarroceria", &e_DOV_Embarcador_Enumeradores__TipoCarroceria},
    {"TipoCobrancaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal},
    {"TipoComercial", &e_DOV_Embarcador_Enumeradores__TipoComercial},
    {"TipoComponenteFrete", &e_DOV_Embarcador_Enumeradores__TipoComponenteFrete},
    {"TipoContaBanco", &e_DOV_Embarcador_Enumeradores__TipoContaBanco},
    {"TipoEmbarcacao", &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao},
    {"TipoEmissaoCTeDocumentos", &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos},
    {"TipoFavorecidoCIOT", &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT},
    {"TipoFilial", &e_DOV_Embarcador_Enumeradores__TipoFilial},
    {"TipoIMO", &e_DOV_Embarcador_Enumeradores__TipoIMO},
    {"TipoInclusaoPedagioBaseCalculoICMS", &e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS},
    {"TipoIntegracao", &e_DOV_Embarcador_Enumeradores__TipoIntegracao},
    {"TipoModal", &e_DOV_Embarcador_Enumeradores__TipoModal},
    {"TipoModeloVeicularCarga", &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga},
    {"TipoMotorista", &e_DOV_Embarcador_Enumeradores__TipoMotorista},
    {"TipoOperacaoNotaFiscal", &e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal},
    {"TipoOutroDocumento", &e_DOV_Embarcador_Enumeradores__TipoOutroDocumento},
    {"TipoPagamentoCIOT", &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT},
    {"TipoParentesco", &e_DOV_Embarcador_Enumeradores__TipoParentesco},
    {"TipoPedido", &e_DOV_Embarcador_Enumeradores__TipoPedido},
    {"TipoProbe", &e_DOV_Embarcador_Enumeradores__TipoProbe},
    {"TipoPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal},
    {"TipoPropriedadeContainer", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer},
    {"TipoPropriedadeVeiculo", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo},
    {"TipoRodado", &e_DOV_Embarcador_Enumeradores__TipoRodado},
    {"TipoServicoCarga", &e_DOV_Embarcador_Enumeradores__TipoServicoCarga},
    {"TipoServicoMultimodal", &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal},
    {"TipoTipoSubareaCliente", &e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente},
    {"TipoTrackingDocumentacao", &e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao},
    {"TipoTrafego", &e_DOV_Embarcador_Enumeradores__TipoTrafego},
    {"TipoUltimoPontoRoteirizacao", &e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao},
    {"TipoVeiculo", &e_DOV_Embarcador_Enumeradores__TipoVeiculo},
    {"UnidadeDeMedidaCTeAereo", &e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo},
    {"UsoMaterial", &e_DOV_Embarcador_Enumeradores__UsoMaterial},
    {"Vazio", &e_DOV_Embarcador_Enumeradores__Vazio},
};
}  // namespace
const ServiceTypes CargasTypes{kCargasClasses, std::size(kCargasClasses), kCargasEnums, std::size(kCargasEnums)};

namespace {
const ServiceClass kNFeClasses[] = {
    {"Anexo2", &c_DOV_Embarcador_Carga__Anexo},
    {"Averbacao2", &c_DOV_Embarcador_Carga__Averbacao},
    {"Banco2", &c_DOV_Embarcador_Pessoas__Banco},
    {"Canhoto2", &c_DOV_Embarcador_NFe__Canhoto},
    {"CanhotoAvulso2", &c_DOV_Embarcador_NFe__CanhotoAvulso},
    {"CanhotoNotaFiscal2", &c_DOV_Embarcador_NFe__CanhotoNotaFiscal},
    {"CargaPedidoProduto2", &c_DOV_Embarcador_Carga__CargaPedidoProduto},
    {"CentroCusto2", &c_DOV_Embarcador_Carga__CentroCusto},
    {"CentroResultado2", &c_DOV_Embarcador_Financeiro__CentroResultado},
    {"Certificado2", &c_DOV_Embarcador_Pessoas__Certificado},
    {"Componente2", &c_DOV_Embarcador_Frete__Componente},
    {"ComponenteAdicional2", &c_DOV_Embarcador_Frete__ComponenteAdicional},
    {"Container2", &c_DOV_Embarcador_Carga__Container},
    {"DadosBancarios2", &c_DOV_Embarcador_Pessoas__DadosBancarios},
    {"DadosNotaFiscal2", &c_DOV_WebService_NFe__DadosNotaFiscal},
    {"DivisaoCapacidadeModeloVeicular2", &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular},
    {"Empresa3", &c_DOV_Embarcador_Pessoas__Empresa},
    {"Empresa4", &c_DOV__Empresa},
    {"Endereco2", &c_DOV_Embarcador_Localidade__Endereco},
    {"EnderecoDadosComplementares2", &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares},
    {"EnderecoProduto2", &c_DOV_Embarcador_Produtos__EnderecoProduto},
    {"Equipamento2", &c_DOV_Embarcador_Frota__Equipamento},
    {"Filiais2", &c_DOV_WebService_Pedido__Filiais},
    {"Filial2", &c_DOV_Embarcador_Filial__Filial},
    {"FinalidadeProduto2", &c_DOV_Embarcador_Pedido__FinalidadeProduto},
    {"FreteValor2", &c_DOV_Embarcador_Frete__FreteValor},
    {"GrupoPessoa2", &c_DOV_Embarcador_Pessoas__GrupoPessoa},
    {"ICMS2", &c_DOV_Embarcador_ICMS__ICMS},
    {"ISS2", &c_DOV_Embarcador_ISS__ISS},
    {"LinhaSeparacao2", &c_DOV_Embarcador_Pedido__LinhaSeparacao},
    {"Localidade2", &c_DOV__Localidade},
    {"Lote2", &c_DOV_Embarcador_NFe__Lote},
    {"Marca2", &c_DOV_Embarcador_Frota__Marca},
    {"MarcaProduto2", &c_DOV_Embarcador_Pedido__MarcaProduto},
    {"MesoRegiao2", &c_DOV_WebService__MesoRegiao},
    {"Modelo2", &c_DOV_Embarcador_Frota__Modelo},
    {"ModeloVeicular2", &c_DOV_Embarcador_Carga__ModeloVeicular},
    {"Motorista2", &c_DOV_Embarcador_Carga__Motorista},
    {"MotoristaContato2", &c_DOV_Embarcador_Carga__MotoristaContato},
    {"Navio2", &c_DOV_Embarcador_Carga__Navio},
    {"NotaFiscal3", &c_DOV_WebService_Carga__NotaFiscal},
    {"NotaFiscal4", &c_DOV_Embarcador_NFe__NotaFiscal},
    {"NotaFiscalChave2", &c_DOV_Embarcador_NFe__NotaFiscalChave},
    {"NotaFiscalContabilizacao2", &c_DOV_Embarcador_NFe__NotaFiscalContabilizacao},
    {"Organizacao2", &c_DOV_WebService_Pedido__Organizacao},
    {"PaginacaoOfCanhoto6G1AQy_Sx2", &c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx},
    {"PaginacaoOfCanhotoAvulso6G1AQy_Sx2", &c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx},
    {"PaginacaoOfDadosNotaFiscalgj5B5PAD2", &c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD},
    {"PaginacaoOfNotaFiscal6G1AQy_Sx2", &c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx},
    {"PaginacaoOfProtocolosVQbIXuKl2", &c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl},
    {"Pais2", &c_DOV_Embarcador_Localidade__Pais},
    {"Pedido2", &c_DOV_WebService_Carga__Pedido},
    {"Pessoa2", &c_DOV_Embarcador_Pessoas__Pessoa},
    {"PlanoDeConta2", &c_DOV_Embarcador_Financeiro__PlanoDeConta},
    {"Porto2", &c_DOV_Embarcador_Carga__Porto},
    {"Produto2", &c_DOV_Embarcador_Pedido__Produto},
    {"ProdutoDivisaoCapacidade2", &c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade},
    {"PropostaComercial2", &c_DOV_Embarcador_Carga__PropostaComercial},
    {"Proprietario2", &c_DOV_Embarcador_Frota__Proprietario},
    {"Protocolos4", &c_DOV_WebService_Carga__Protocolos},
    {"Regiao2", &c_DOV_Embarcador_Localidade__Regiao},
    {"RetornoOfCanhotoNotaFiscal6G1AQy_Sx2", &c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx},
    {"RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU},
    {"RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU},
    {"RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU},
    {"RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU},
    {"RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU},
    {"RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"RetornoOfboolean2", &c_VEV_WebService__RetornoOfboolean},
    {"RetornoOfint2", &c_VEV_WebService__RetornoOfint},
    {"RetornoOfstring2", &c_VEV_WebService__RetornoOfstring},
    {"Schedule2", &c_DOV_Embarcador_Carga__Schedule},
    {"SegmentoVeiculo2", &c_DOV_Embarcador_Frota__SegmentoVeiculo},
    {"TecnologiaRastreador2", &c_DOV_Embarcador_Frota__TecnologiaRastreador},
    {"TerminalPorto2", &c_DOV_Embarcador_Carga__TerminalPorto},
    {"TipoCargaEmbarcador2", &c_DOV_Embarcador_Carga__TipoCargaEmbarcador},
    {"TipoComunicacaoRastreador2", &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador},
    {"TipoContainer2", &c_DOV_Embarcador_Carga__TipoContainer},
    {"TipoEmbalagem2", &c_DOV_Embarcador_Pedido__TipoEmbalagem},
    {"TipoOperacao2", &c_DOV_Embarcador_Carga__TipoOperacao},
    {"TokenNF2", &c_DOV_Embarcador_NFe__TokenNF},
    {"Transbordo2", &c_DOV_Embarcador_Carga__Transbordo},
    {"UnidadeDeMedida2", &c_DOV_Embarcador_Carga__UnidadeDeMedida},
    {"ValePedagio2", &c_DOV_MDFe__ValePedagio},
    {"Veiculo2", &c_DOV_Embarcador_Frota__Veiculo},
    {"Viagem2", &c_DOV_Embarcador_Carga__Viagem},
    {"Volume2", &c_DOV_Embarcador_NFe__Volume},
};
const ServiceEnum kNFeEnums[] = {
    {"FormaAverbacaoCTE", &e_Dominio_Enumeradores__FormaAverbacaoCTE},
    {"TipoCompraValePedagio", &e_Dominio_Enumeradores__TipoCompraValePedagio},
    {"TipoDocumentoAverbacao", &e_Dominio_Enumeradores__TipoDocumentoAverbacao},
    {"TipoPagamento", &e_Dominio_Enumeradores__TipoPagamento},
    {"TipoPessoa", &e_Dominio_Enumeradores__TipoPessoa},
    {"TipoPropostaFeeder", &e_Dominio_Enumeradores__TipoPropostaFeeder},
    {"TipoProprietarioVeiculo", &e_Dominio_Enumeradores__TipoProprietarioVeiculo},
    {"TipoTomador", &e_Dominio_Enumeradores__TipoTomador},
    {"UnidadeMedida", &e_Dominio_Enumeradores__UnidadeMedida},
    {"OrgaoEmissorRG", &e_DOV_Enumerador__OrgaoEmissorRG},
    {"ClassificacaoNFe", &e_DOV_Embarcador_Enumeradores__ClassificacaoNFe},
    {"DirecaoViagemMultimodal", &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal},
    {"Escolaridade", &e_DOV_Embarcador_Enumeradores__Escolaridade},
    {"EstadoCivil", &e_DOV_Embarcador_Enumeradores__EstadoCivil},
    {"IndicadorIE", &e_DOV_Embarcador_Enumeradores__IndicadorIE},
    {"ModalPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal},
    {"ModalidadePagamentoFrete", &e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete},
    {"ModoCompraValePedagioTarget", &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget},
    {"ParametroRateioFormula", &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula},
    {"RegimeTributario", &e_DOV_Embarcador_Enumeradores__RegimeTributario},
    {"RetornoSolicitacaoCancelamento", &e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento},
    {"SituacaoCanhoto", &e_DOV_Embarcador_Enumeradores__SituacaoCanhoto},
    {"SituacaoDigitalizacaoCanhoto", &e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto},
    {"SituacaoFilial", &e_DOV_Embarcador_Enumeradores__SituacaoFilial},
    {"SituacaoNFeSefaz", &e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz},
    {"StatusNfe", &e_DOV_Embarcador_Enumeradores__StatusNfe},
    {"TipoCanhoto", &e_DOV_Embarcador_Enumeradores__TipoCanhoto},
    {"TipoCarroceria", &e_DOV_Embarcador_Enumeradores__TipoCarroceria},
    {"TipoCobrancaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal},
    {"TipoComponenteFrete", &e_DOV_Embarcador_Enumeradores__TipoComponenteFrete},
    {"TipoContaBanco", &e_DOV_Embarcador_Enumeradores__TipoContaBanco},
    {"TipoEmbarcacao", &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao},
    {"TipoEmissaoCTeDocumentos", &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos},
    {"TipoFavorecidoCIOT", &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT},
    {"TipoFilial", &e_DOV_Embarcador_Enumeradores__TipoFilial},
    {"TipoInclusaoPedagioBaseCalculoICMS", &e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS},
    {"TipoModeloVeicularCarga", &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga},
    {"TipoMotorista", &e_DOV_Embarcador_Enumeradores__TipoMotorista},
    {"TipoNotaFiscalIntegrada", &e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada},
    {"TipoOperacaoNotaFiscal", &e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal},
    {"TipoPagamentoCIOT", &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT},
    {"TipoParentesco", &e_DOV_Embarcador_Enumeradores__TipoParentesco},
    {"TipoPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal},
    {"TipoPropriedadeContainer", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer},
    {"TipoPropriedadeVeiculo", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo},
    {"TipoRodado", &e_DOV_Embarcador_Enumeradores__TipoRodado},
    {"TipoServicoCarga", &e_DOV_Embarcador_Enumeradores__TipoServicoCarga},
    {"TipoServicoMultimodal", &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal},
    {"TipoVeiculo", &e_DOV_Embarcador_Enumeradores__TipoVeiculo},
    {"UsoMaterial", &e_DOV_Embarcador_Enumeradores__UsoMaterial},
};
}  // namespace
const ServiceTypes NFeTypes{kNFeClasses, std::size(kNFeClasses), kNFeEnums, std::size(kNFeEnums)};

namespace {
const ServiceClass kCTeClasses[] = {
    {"Anexo2", &c_DOV_Embarcador_Carga__Anexo},
    {"ApoliceSeguro2", &c_DOV_Embarcador_CTe__ApoliceSeguro},
    {"Banco2", &c_DOV_Embarcador_Pessoas__Banco},
    {"CCe2", &c_DOV_WebService_CTe__CCe},
    {"CTe3", &c_DOV_Embarcador_CTe__CTe},
    {"CTe4", &c_DOV_WebService_CTe__CTe},
    {"CTeAnterior2", &c_DOV_WebService_CTe__CTeAnterior},
    {"CTeAnteriorNota2", &c_DOV_WebService_CTe__CTeAnteriorNota},
    {"CTeAnulacao2", &c_DOV_Embarcador_CTe__CTeAnulacao},
    {"CTeAverbacao2", &c_DOV_WebService_CTe__CTeAverbacao},
    {"CTeComplementar3", &c_DOV_WebService_CTe__CTeComplementar},
    {"CTeComplementar4", &c_DOV_Embarcador_CTe__CTeComplementar},
    {"CTeFatura2", &c_DOV_WebService_CTe__CTeFatura},
    {"CTeSubstituicao2", &c_DOV_Embarcador_CTe__CTeSubstituicao},
    {"CampoCCe2", &c_DOV_WebService_CTe__CampoCCe},
    {"CamposCCe2", &c_DOV_WebService_CTe__CamposCCe},
    {"CentroResultado3", &c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado},
    {"CentroResultado4", &c_DOV_Embarcador_Financeiro__CentroResultado},
    {"Certificado2", &c_DOV_Embarcador_Pessoas__Certificado},
    {"Componente2", &c_DOV_Embarcador_Frete__Componente},
    {"ComponenteAdicional2", &c_DOV_Embarcador_Frete__ComponenteAdicional},
    {"ContaContabil2", &c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil},
    {"Container2", &c_DOV_Embarcador_Carga__Container},
    {"DadosAverbacao2", &c_DOV_Embarcador_CTe__DadosAverbacao},
    {"DadosBancarios2", &c_DOV_Embarcador_Pessoas__DadosBancarios},
    {"DadosCTes2", &c_DOV_WebService_CTe__DadosCTes},
    {"DadosDoMercante2", &c_DOV_WebService_CTe__DadosDoMercante},
    {"DivisaoCapacidadeModeloVeicular2", &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular},
    {"DocumentoAnterior2", &c_DOV_Embarcador_CTe__DocumentoAnterior},
    {"DocumentoAnteriorPapel2", &c_DOV_Embarcador_CTe__DocumentoAnteriorPapel},
    {"DocumentosCTe2", &c_DOV_WebService_CTe__DocumentosCTe},
    {"Duplicata2", &c_DOV_Embarcador_CTe__Duplicata},
    {"Empresa2", &c_DOV_Embarcador_Pessoas__Empresa},
    {"Endereco2", &c_DOV_Embarcador_Localidade__Endereco},
    {"EnderecoDadosComplementares2", &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares},
    {"Equipamento2", &c_DOV_Embarcador_Frota__Equipamento},
    {"Faturas2", &c_DOV_WebService_CTe__Faturas},
    {"FaturasCTe2", &c_DOV_WebService_CTe__FaturasCTe},
    {"FreteValor2", &c_DOV_Embarcador_Frete__FreteValor},
    {"GrupoPessoa2", &c_DOV_Embarcador_Pessoas__GrupoPessoa},
    {"ICMS2", &c_DOV_Embarcador_ICMS__ICMS},
    {"ISS2", &c_DOV_Embarcador_ISS__ISS},
    {"InformacaoCarga2", &c_DOV_Embarcador_CTe__InformacaoCarga},
    {"InformacaoModal2", &c_DOV_Embarcador_CTe__InformacaoModal},
    {"Localidade2", &c_DOV__Localidade},
    {"Marca2", &c_DOV_Embarcador_Frota__Marca},
    {"MesoRegiao2", &c_DOV_WebService__MesoRegiao},
    {"ModalAereo2", &c_DOV_Embarcador_CTe__ModalAereo},
    {"ModalAereoManuseio2", &c_DOV_Embarcador_CTe__ModalAereoManuseio},
    {"ModalAquaviario2", &c_DOV_Embarcador_CTe__ModalAquaviario},
    {"ModalAquaviarioBalsa2", &c_DOV_Embarcador_CTe__ModalAquaviarioBalsa},
    {"ModalAquaviarioContainer2", &c_DOV_Embarcador_CTe__ModalAquaviarioContainer},
    {"ModalAquaviarioContainerDocumento2", &c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento},
    {"ModalDutoviario2", &c_DOV_Embarcador_CTe__ModalDutoviario},
    {"ModalFerroviario2", &c_DOV_Embarcador_CTe__ModalFerroviario},
    {"ModalFerroviarioFerrovia2", &c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia},
    {"ModalMultimodal2", &c_DOV_Embarcador_CTe__ModalMultimodal},
    {"ModalMultimodalContainer2", &c_DOV_Embarcador_CTe__ModalMultimodalContainer},
    {"ModalMultimodalContainerDocumento2", &c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento},
    {"ModalRodoviario2", &c_DOV_Embarcador_CTe__ModalRodoviario},
    {"Modelo2", &c_DOV_Embarcador_Frota__Modelo},
    {"ModeloVeicular2", &c_DOV_Embarcador_Carga__ModeloVeicular},
    {"Motorista3", &c_DOV__Motorista},
    {"Motorista4", &c_DOV_Embarcador_Carga__Motorista},
    {"MotoristaContato2", &c_DOV_Embarcador_Carga__MotoristaContato},
    {"NFe2", &c_DOV_Embarcador_CTe__NFe},
    {"Navio2", &c_DOV_Embarcador_Carga__Navio},
    {"NotaFiscal2", &c_DOV_Embarcador_CTe__NotaFiscal},
    {"Observacao3", &c_DOV_Embarcador_CTe__Observacao},
    {"Observacao4", &c_DOV_CTe__Observacao},
    {"Ocorrencia2", &c_DOV_WebService_Ocorrencia__Ocorrencia},
    {"OutroDocumento2", &c_DOV_Embarcador_CTe__OutroDocumento},
    {"PaginacaoOfCTeAverbacaopIzbOyUQ2", &c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ},
    {"PaginacaoOfCTeComplementarpIzbOyUQ2", &c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ},
    {"PaginacaoOfCTeFaturapIzbOyUQ2", &c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ},
    {"PaginacaoOfCTepIzbOyUQ2", &c_VEV_WebService__PaginacaoOfCTepIzbOyUQ},
    {"PaginacaoOfTitulopIzbOyUQ2", &c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ},
    {"PaginacaoOfint2", &c_VEV_WebService__PaginacaoOfint},
    {"Pais2", &c_DOV_Embarcador_Localidade__Pais},
    {"Pedido2", &c_DOV_WebService_Ocorrencia__Pedido},
    {"Pessoa2", &c_DOV_Embarcador_Pessoas__Pessoa},
    {"Porto2", &c_DOV_Embarcador_Carga__Porto},
    {"ProdutoPerigoso2", &c_DOV_Embarcador_CTe__ProdutoPerigoso},
    {"Proprietario2", &c_DOV_Embarcador_Frota__Proprietario},
    {"Protocolos2", &c_DOV_WebService_Carga__Protocolos},
    {"QuantidadeCarga2", &c_DOV_Embarcador_CTe__QuantidadeCarga},
    {"Regiao2", &c_DOV_Embarcador_Localidade__Regiao},
    {"RequestAnulacaoGerencial2", &c_DOV_WebService_CTe__RequestAnulacaoGerencial},
    {"RetornoIntegracaoPagamento2", &c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento},
    {"RetornoOfArrayOfDadosAverbacao_S2VakUsz2", &c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz},
    {"RetornoOfArrayOfSituacaoCTepIzbOyUQ2", &c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ},
    {"RetornoOfCTe_S2VakUsz2", &c_VEV_WebService__RetornoOfCTe_S2VakUsz},
    {"RetornoOfCTepIzbOyUQ2", &c_VEV_WebService__RetornoOfCTepIzbOyUQ},
    {"RetornoOfDocumentosCTepIzbOyUQ2", &c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ},
    {"RetornoOfFaturasCTepIzbOyUQ2", &c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ},
    {"RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU},
    {"RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU},
    {"RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU},
    {"RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU},
    {"RetornoOfPaginacaoOfint51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"RetornoOfboolean2", &c_VEV_WebService__RetornoOfboolean},
    {"RetornoOfstring2", &c_VEV_WebService__RetornoOfstring},
    {"Schedule2", &c_DOV_Embarcador_Carga__Schedule},
    {"SegmentoVeiculo2", &c_DOV_Embarcador_Frota__SegmentoVeiculo},
    {"Seguradora2", &c_DOV_Embarcador_CTe__Seguradora},
    {"Seguro2", &c_DOV_Embarcador_CTe__Seguro},
    {"SituacaoCTe2", &c_DOV_WebService_CTe__SituacaoCTe},
    {"TecnologiaRastreador2", &c_DOV_Embarcador_Frota__TecnologiaRastreador},
    {"TerminalPorto2", &c_DOV_Embarcador_Carga__TerminalPorto},
    {"TipoComunicacaoRastreador2", &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador},
    {"TipoContainer2", &c_DOV_Embarcador_Carga__TipoContainer},
    {"TipoOperacao2", &c_DOV_Embarcador_Carga__TipoOperacao},
    {"Titulo2", &c_DOV_WebService_CTe__Titulo},
    {"TokenCte2", &c_DOV_Embarcador_CTe__TokenCte},
    {"UnidadeDeMedida2", &c_DOV_Embarcador_Carga__UnidadeDeMedida},
    {"UnidadeMedida3", &c_DOV_Embarcador_CTe__UnidadeMedida},
    {"Veiculo2", &c_DOV_Embarcador_Frota__Veiculo},
    {"Viagem2", &c_DOV_Embarcador_Carga__Viagem},
};
const ServiceEnum kCTeEnums[] = {
    {"FormaAverbacaoCTE", &e_Dominio_Enumeradores__FormaAverbacaoCTE},
    {"IntegradoraAverbacao", &e_Dominio_Enumeradores__IntegradoraAverbacao},
    {"OpcaoSimNao", &e_Dominio_Enumeradores__OpcaoSimNao},
    {"StatusAverbacaoCTe", &e_Dominio_Enumeradores__StatusAverbacaoCTe},
    {"StatusCCe", &e_Dominio_Enumeradores__StatusCCe},
    {"StatusMDFe", &e_Dominio_Enumeradores__StatusMDFe},
    {"TipoAmbiente", &e_Dominio_Enumeradores__TipoAmbiente},
    {"TipoAverbacaoCTe", &e_Dominio_Enumeradores__TipoAverbacaoCTe},
    {"TipoCTE", &e_Dominio_Enumeradores__TipoCTE},
    {"TipoCampoCCe", &e_Dominio_Enumeradores__TipoCampoCCe},
    {"TipoDocumentoAnulacao", &e_Dominio_Enumeradores__TipoDocumentoAnulacao},
    {"TipoDocumentoCTe", &e_Dominio_Enumeradores__TipoDocumentoCTe},
    {"TipoImpressao", &e_Dominio_Enumeradores__TipoImpressao},
    {"TipoPagamento", &e_Dominio_Enumeradores__TipoPagamento},
    {"TipoPessoa", &e_Dominio_Enumeradores__TipoPessoa},
    {"TipoPropostaFeeder", &e_Dominio_Enumeradores__TipoPropostaFeeder},
    {"TipoProprietarioVeiculo", &e_Dominio_Enumeradores__TipoProprietarioVeiculo},
    {"TipoSeguro", &e_Dominio_Enumeradores__TipoSeguro},
    {"TipoServico", &e_Dominio_Enumeradores__TipoServico},
    {"TipoTomador", &e_Dominio_Enumeradores__TipoTomador},
    {"UnidadeMedida2", &e_Dominio_Enumeradores__UnidadeMedida},
    {"OrgaoEmissorRG", &e_DOV_Enumerador__OrgaoEmissorRG},
    {"DirecaoViagemMultimodal", &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal},
    {"Escolaridade", &e_DOV_Embarcador_Enumeradores__Escolaridade},
    {"EstadoCivil", &e_DOV_Embarcador_Enumeradores__EstadoCivil},
    {"FerroviaResponsavel", &e_DOV_Embarcador_Enumeradores__FerroviaResponsavel},
    {"IndicadorIE", &e_DOV_Embarcador_Enumeradores__IndicadorIE},
    {"InformacaoManuseio", &e_DOV_Embarcador_Enumeradores__InformacaoManuseio},
    {"ModalPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal},
    {"ModeloNotaFiscal", &e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal},
    {"ModoCompraValePedagioTarget", &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget},
    {"ParametroRateioFormula", &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula},
    {"RegimeTributario", &e_DOV_Embarcador_Enumeradores__RegimeTributario},
    {"ResponsavelSeguro", &e_DOV_Embarcador_Enumeradores__ResponsavelSeguro},
    {"SeguradoraAverbacao", &e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao},
    {"SituacaoAverbacaoFechamento", &e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento},
    {"SituacaoCTeSefaz", &e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz},
    {"SituacaoDocumento", &e_DOV_Embarcador_Enumeradores__SituacaoDocumento},
    {"SituacaoFatura", &e_DOV_Embarcador_Enumeradores__SituacaoFatura},
    {"StatusTitulo", &e_DOV_Embarcador_Enumeradores__StatusTitulo},
    {"TipoCarroceria", &e_DOV_Embarcador_Enumeradores__TipoCarroceria},
    {"TipoCobrancaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal},
    {"TipoComponenteFrete", &e_DOV_Embarcador_Enumeradores__TipoComponenteFrete},
    {"TipoContaBanco", &e_DOV_Embarcador_Enumeradores__TipoContaBanco},
    {"TipoDocumentoRetorno", &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno},
    {"TipoEmbarcacao", &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao},
    {"TipoEmissaoCTeDocumentos", &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos},
    {"TipoFavorecidoCIOT", &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT},
    {"TipoModal", &e_DOV_Embarcador_Enumeradores__TipoModal},
    {"TipoModeloVeicularCarga", &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga},
    {"TipoMotorista", &e_DOV_Embarcador_Enumeradores__TipoMotorista},
    {"TipoOutroDocumento", &e_DOV_Embarcador_Enumeradores__TipoOutroDocumento},
    {"TipoPagamentoCIOT", &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT},
    {"TipoParentesco", &e_DOV_Embarcador_Enumeradores__TipoParentesco},
    {"TipoPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal},
    {"TipoPropriedadeContainer", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer},
    {"TipoPropriedadeVeiculo", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo},
    {"TipoRodado", &e_DOV_Embarcador_Enumeradores__TipoRodado},
    {"TipoServicoMultimodal", &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal},
    {"TipoTrafego", &e_DOV_Embarcador_Enumeradores__TipoTrafego},
    {"TipoVeiculo", &e_DOV_Embarcador_Enumeradores__TipoVeiculo},
    {"UnidadeDeMedidaCTeAereo", &e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo},
};
}  // namespace
const ServiceTypes CTeTypes{kCTeClasses, std::size(kCTeClasses), kCTeEnums, std::size(kCTeEnums)};

namespace {
const ServiceClass kMDFeClasses[] = {
    {"Anexo2", &c_DOV_Embarcador_Carga__Anexo},
    {"Banco2", &c_DOV_Embarcador_Pessoas__Banco},
    {"CIOT2", &c_DOV_MDFe__CIOT},
    {"CentroResultado2", &c_DOV_Embarcador_Financeiro__CentroResultado},
    {"Certificado2", &c_DOV_Embarcador_Pessoas__Certificado},
    {"DadosBancarios2", &c_DOV_Embarcador_Pessoas__DadosBancarios},
    {"DivisaoCapacidadeModeloVeicular2", &c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular},
    {"Empresa3", &c_DOV__Empresa},
    {"Empresa4", &c_DOV_Embarcador_Pessoas__Empresa},
    {"Endereco2", &c_DOV_Embarcador_Localidade__Endereco},
    {"EnderecoDadosComplementares2", &c_DOV_Embarcador_Localidade__EnderecoDadosComplementares},
    {"Equipamento2", &c_DOV_Embarcador_Frota__Equipamento},
    {"GrupoPessoa2", &c_DOV_Embarcador_Pessoas__GrupoPessoa},
    {"Localidade2", &c_DOV__Localidade},
    {"MDFe2", &c_DOV_WebService_MDFe__MDFe},
    {"MDFeAquaviario2", &c_DOV_WebService_MDFe__MDFeAquaviario},
    {"MDFeManual2", &c_DOV_WebService_MDFe__MDFeManual},
    {"Marca2", &c_DOV_Embarcador_Frota__Marca},
    {"MesoRegiao2", &c_DOV_WebService__MesoRegiao},
    {"Modelo2", &c_DOV_Embarcador_Frota__Modelo},
    {"ModeloVeicular2", &c_DOV_Embarcador_Carga__ModeloVeicular},
    {"Motorista2", &c_DOV_Embarcador_Carga__Motorista},
    {"MotoristaContato2", &c_DOV_Embarcador_Carga__MotoristaContato},
    {"Navio2", &c_DOV_Embarcador_Carga__Navio},
    {"PaginacaoOfMDFeUBGeyIFJ2", &c_VEV_WebService__PaginacaoOfMDFeUBGeyIFJ},
    {"Pais2", &c_DOV_Embarcador_Localidade__Pais},
    {"Pessoa2", &c_DOV_Embarcador_Pessoas__Pessoa},
    {"Porto2", &c_DOV_Embarcador_Carga__Porto},
    {"Proprietario2", &c_DOV_Embarcador_Frota__Proprietario},
    {"ProtocoloMDFeManual2", &c_DOV_WebService_MDFe__ProtocoloMDFeManual},
    {"Regiao2", &c_DOV_Embarcador_Localidade__Regiao},
    {"RetornoOfMDFeUBGeyIFJ2", &c_VEV_WebService__RetornoOfMDFeUBGeyIFJ},
    {"RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2", &c_VEV_WebService__RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU},
    {"RetornoOfProtocoloMDFeManualUBGeyIFJ2", &c_VEV_WebService__RetornoOfProtocoloMDFeManualUBGeyIFJ},
    {"RetornoOfStatusMDFeCgwIm_SdB2", &c_VEV_WebService__RetornoOfStatusMDFeCgwIm_SdB},
    {"RetornoOfboolean2", &c_VEV_WebService__RetornoOfboolean},
    {"RetornoOfstring2", &c_VEV_WebService__RetornoOfstring},
    {"Schedule2", &c_DOV_Embarcador_Carga__Schedule},
    {"SegmentoVeiculo2", &c_DOV_Embarcador_Frota__SegmentoVeiculo},
    {"TecnologiaRastreador2", &c_DOV_Embarcador_Frota__TecnologiaRastreador},
    {"TerminalPorto2", &c_DOV_Embarcador_Carga__TerminalPorto},
    {"TipoComunicacaoRastreador2", &c_DOV_Embarcador_Frota__TipoComunicacaoRastreador},
    {"TipoOperacao2", &c_DOV_Embarcador_Carga__TipoOperacao},
    {"UnidadeDeMedida2", &c_DOV_Embarcador_Carga__UnidadeDeMedida},
    {"ValePedagio2", &c_DOV_MDFe__ValePedagio},
    {"Veiculo2", &c_DOV_Embarcador_Frota__Veiculo},
    {"Viagem2", &c_DOV_Embarcador_Carga__Viagem},
};
const ServiceEnum kMDFeEnums[] = {
    {"DirecaoViagemMultimodal", &e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal},
    {"Escolaridade", &e_DOV_Embarcador_Enumeradores__Escolaridade},
    {"EstadoCivil", &e_DOV_Embarcador_Enumeradores__EstadoCivil},
    {"IndicadorIE", &e_DOV_Embarcador_Enumeradores__IndicadorIE},
    {"ModalPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal},
    {"ModoCompraValePedagioTarget", &e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget},
    {"OrgaoEmissorRG", &e_DOV_Enumerador__OrgaoEmissorRG},
    {"ParametroRateioFormula", &e_DOV_Embarcador_Enumeradores__ParametroRateioFormula},
    {"RegimeTributario", &e_DOV_Embarcador_Enumeradores__RegimeTributario},
    {"StatusMDFe", &e_Dominio_Enumeradores__StatusMDFe},
    {"TipoCarroceria", &e_DOV_Embarcador_Enumeradores__TipoCarroceria},
    {"TipoCobrancaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal},
    {"TipoCompraValePedagio", &e_Dominio_Enumeradores__TipoCompraValePedagio},
    {"TipoContaBanco", &e_DOV_Embarcador_Enumeradores__TipoContaBanco},
    {"TipoDocumentoRetorno", &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno},
    {"TipoEmbarcacao", &e_DOV_Embarcador_Enumeradores__TipoEmbarcacao},
    {"TipoEmissaoCTeDocumentos", &e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos},
    {"TipoFavorecidoCIOT", &e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT},
    {"TipoInclusaoPedagioBaseCalculoICMS", &e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS},
    {"TipoModalMDFe", &e_DOV_Embarcador_Enumeradores__TipoModalMDFe},
    {"TipoModeloVeicularCarga", &e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga},
    {"TipoMotorista", &e_DOV_Embarcador_Enumeradores__TipoMotorista},
    {"TipoPagamentoCIOT", &e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT},
    {"TipoParentesco", &e_DOV_Embarcador_Enumeradores__TipoParentesco},
    {"TipoPessoa", &e_Dominio_Enumeradores__TipoPessoa},
    {"TipoPropostaMultimodal", &e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal},
    {"TipoPropriedadeVeiculo", &e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo},
    {"TipoProprietarioVeiculo", &e_Dominio_Enumeradores__TipoProprietarioVeiculo},
    {"TipoRodado", &e_DOV_Embarcador_Enumeradores__TipoRodado},
    {"TipoServicoMultimodal", &e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal},
    {"TipoVeiculo", &e_DOV_Embarcador_Enumeradores__TipoVeiculo},
    {"UnidadeMedida", &e_Dominio_Enumeradores__UnidadeMedida},
};
}  // namespace
const ServiceTypes MDFeTypes{kMDFeClasses, std::size(kMDFeClasses), kMDFeEnums, std::size(kMDFeEnums)};

const ContractType* ServiceTypes::FindClass(const std::string& name) const {
  for (std::size_t i = 0; i < classCount; ++i)
    if (name == classes[i].name) return classes[i].type;
  return nullptr;
}

const EnumType* ServiceTypes::FindEnum(const std::string& name) const {
  for (std::size_t i = 0; i < enumCount; ++i)
    if (name == enums[i].name) return enums[i].type;
  return nullptr;
}

}  // namespace FreightPlatformContracts
