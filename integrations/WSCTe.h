/*
 * Declares the typed C++ face of one SOAP service: descriptor references for the contracts and
 * enumerations it exchanges, a port class whose methods each stand for one remote operation, and a
 * factory that puts the port on a transport. A caller gets the port from GetICTe, fills a Contract
 * where an operation takes one, calls the method and reads the Contract it gets back. Arguments
 * and answers share the single type Contract, so the compiler cannot tell which data contract is
 * meant; the descriptors carry that knowledge. Transports are held by shared pointer, so ports
 * built on one THTTPRIO work through the same object.
 */
#pragma once

// Client of the freight platform's CT-e service "CTe": the port type ICTe, its factory
// and this service's names of the shared data contracts and enumerations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace WSCTe {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::Decimal;
using platform::net::soap::EnumType;
using platform::net::soap::THTTPRIO;
using platform::net::soap::XsDateTime;

// These are references, so naming one reaches the shared descriptor itself rather than a copy, and
// its address can serve to identify the contract.
extern const ContractType& Anexo2;
extern const ContractType& ApoliceSeguro2;
extern const ContractType& Banco2;
extern const ContractType& CCe2;
// CTe3 and CTe4 are separate declarations of the same C++ type. Taking the wrong one still
// compiles, so check what a numbered name is bound to before building or reading a Contract with
// it.
extern const ContractType& CTe3;
extern const ContractType& CTe4;
extern const ContractType& CTeAnterior2;
extern const ContractType& CTeAnteriorNota2;
extern const ContractType& CTeAnulacao2;
extern const ContractType& CTeAverbacao2;
extern const ContractType& CTeComplementar3;
extern const ContractType& CTeComplementar4;
extern const ContractType& CTeFatura2;
extern const ContractType& CTeSubstituicao2;
extern const ContractType& CampoCCe2;
extern const ContractType& CamposCCe2;
extern const ContractType& CentroResultado3;
extern const ContractType& CentroResultado4;
extern const ContractType& Certificado2;
extern const ContractType& Componente2;
extern const ContractType& ComponenteAdicional2;
extern const ContractType& ContaContabil2;
extern const ContractType& Container2;
extern const ContractType& DadosAverbacao2;
extern const ContractType& DadosBancarios2;
extern const ContractType& DadosCTes2;
extern const ContractType& DadosDoMercante2;
extern const ContractType& DivisaoCapacidadeModeloVeicular2;
extern const ContractType& DocumentoAnterior2;
extern const ContractType& DocumentoAnteriorPapel2;
extern const ContractType& DocumentosCTe2;
extern const ContractType& Duplicata2;
extern const ContractType& Empresa2;
extern const ContractType& Endereco2;
extern const ContractType& EnderecoDadosComplementares2;
extern const ContractType& Equipamento2;
extern const ContractType& Faturas2;
extern const ContractType& FaturasCTe2;
extern const ContractType& FreteValor2;
extern const ContractType& GrupoPessoa2;
extern const ContractType& ICMS2;
extern const ContractType& ISS2;
extern const ContractType& InformacaoCarga2;
extern const ContractType& InformacaoModal2;
extern const ContractType& Localidade2;
extern const ContractType& Marca2;
extern const ContractType& MesoRegiao2;
extern const ContractType& ModalAereo2;
extern const ContractType& ModalAereoManuseio2;
extern const ContractType& ModalAquaviario2;
extern const ContractType& ModalAquaviarioBalsa2;
extern const ContractType& ModalAquaviarioContainer2;
extern const ContractType& ModalAquaviarioContainerDocumento2;
extern const ContractType& ModalDutoviario2;
extern const ContractType& ModalFerroviario2;
extern const ContractType& ModalFerroviarioFerrovia2;
extern const ContractType& ModalMultimodal2;
extern const ContractType& ModalMultimodalContainer2;
extern const ContractType& ModalMultimodalContainerDocumento2;
extern const ContractType& ModalRodoviario2;
extern const ContractType& Modelo2;
extern const ContractType& ModeloVeicular2;
// The numbers are local to each service namespace: WSCargas also has a Motorista4, next to a
// Motorista5 and a Motorista6. Don't carry a number over from one service to the other.
extern const ContractType& Motorista3;
extern const ContractType& Motorista4;
extern const ContractType& MotoristaContato2;
extern const ContractType& NFe2;
extern const ContractType& Navio2;
extern const ContractType& NotaFiscal2;
extern const ContractType& Observacao3;
extern const ContractType& Observacao4;
extern const ContractType& Ocorrencia2;
extern const ContractType& OutroDocumento2;
// The letters after the item name are part of the identifier and have to be copied exactly. The
// RetornoOfPaginacaoOf names further down are descriptors of their own and can't stand in for
// these.
extern const ContractType& PaginacaoOfCTeAverbacaopIzbOyUQ2;
extern const ContractType& PaginacaoOfCTeComplementarpIzbOyUQ2;
extern const ContractType& PaginacaoOfCTeFaturapIzbOyUQ2;
extern const ContractType& PaginacaoOfCTepIzbOyUQ2;
extern const ContractType& PaginacaoOfTitulopIzbOyUQ2;
extern const ContractType& PaginacaoOfint2;
extern const ContractType& Pais2;
extern const ContractType& Pedido2;
extern const ContractType& Pessoa2;
extern const ContractType& Porto2;
extern const ContractType& ProdutoPerigoso2;
extern const ContractType& Proprietario2;
extern const ContractType& Protocolos2;
extern const ContractType& QuantidadeCarga2;
extern const ContractType& Regiao2;
extern const ContractType& RequestAnulacaoGerencial2;
extern const ContractType& RetornoIntegracaoPagamento2;
extern const ContractType& RetornoOfArrayOfDadosAverbacao_S2VakUsz2;
extern const ContractType& RetornoOfArrayOfSituacaoCTepIzbOyUQ2;
extern const ContractType& RetornoOfCTe_S2VakUsz2;
extern const ContractType& RetornoOfCTepIzbOyUQ2;
extern const ContractType& RetornoOfDocumentosCTepIzbOyUQ2;
extern const ContractType& RetornoOfFaturasCTepIzbOyUQ2;
extern const ContractType& RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfint51p1vPsU2;
extern const ContractType& RetornoOfboolean2;
extern const ContractType& RetornoOfstring2;
extern const ContractType& Schedule2;
extern const ContractType& SegmentoVeiculo2;
extern const ContractType& Seguradora2;
extern const ContractType& Seguro2;
extern const ContractType& SituacaoCTe2;
extern const ContractType& TecnologiaRastreador2;
extern const ContractType& TerminalPorto2;
extern const ContractType& TipoComunicacaoRastreador2;
extern const ContractType& TipoContainer2;
extern const ContractType& TipoOperacao2;
extern const ContractType& Titulo2;
extern const ContractType& TokenCte2;
extern const ContractType& UnidadeDeMedida2;
// A contract, although UnidadeMedida2 in the list below is an enumeration. The differing digits
// are what let both live in one namespace.
extern const ContractType& UnidadeMedida3;
extern const ContractType& Veiculo2;
extern const ContractType& Viagem2;

// Enumerations have descriptors here but no C++ enum type. A method takes such a value as text, so
// a misspelled value isn't caught at compile time.
extern const EnumType& FormaAverbacaoCTE;
extern const EnumType& IntegradoraAverbacao;
extern const EnumType& OpcaoSimNao;
extern const EnumType& StatusAverbacaoCTe;
extern const EnumType& StatusCCe;
extern const EnumType& StatusMDFe;
extern const EnumType& TipoAmbiente;
extern const EnumType& TipoAverbacaoCTe;
extern const EnumType& TipoCTE;
extern const EnumType& TipoCampoCCe;
extern const EnumType& TipoDocumentoAnulacao;
extern const EnumType& TipoDocumentoCTe;
extern const EnumType& TipoImpressao;
extern const EnumType& TipoPagamento;
extern const EnumType& TipoPessoa;
extern const EnumType& TipoPropostaFeeder;
extern const EnumType& TipoProprietarioVeiculo;
extern const EnumType& TipoSeguro;
extern const EnumType& TipoServico;
extern const EnumType& TipoTomador;
extern const EnumType& UnidadeMedida2;
extern const EnumType& OrgaoEmissorRG;
extern const EnumType& DirecaoViagemMultimodal;
extern const EnumType& Escolaridade;
extern const EnumType& EstadoCivil;
extern const EnumType& FerroviaResponsavel;
extern const EnumType& IndicadorIE;
extern const EnumType& InformacaoManuseio;
extern const EnumType& ModalPropostaMultimodal;
extern const EnumType& ModeloNotaFiscal;
extern const EnumType& ModoCompraValePedagioTarget;
extern const EnumType& ParametroRateioFormula;
extern const EnumType& RegimeTributario;
extern const EnumType& ResponsavelSeguro;
extern const EnumType& SeguradoraAverbacao;
extern const EnumType& SituacaoAverbacaoFechamento;
extern const EnumType& SituacaoCTeSefaz;
extern const EnumType& SituacaoDocumento;
extern const EnumType& SituacaoFatura;
extern const EnumType& StatusTitulo;
extern const EnumType& TipoCarroceria;
extern const EnumType& TipoCobrancaMultimodal;
extern const EnumType& TipoComponenteFrete;
extern const EnumType& TipoContaBanco;
extern const EnumType& TipoDocumentoRetorno;
extern const EnumType& TipoEmbarcacao;
extern const EnumType& TipoEmissaoCTeDocumentos;
extern const EnumType& TipoFavorecidoCIOT;
extern const EnumType& TipoModal;
extern const EnumType& TipoModeloVeicularCarga;
extern const EnumType& TipoMotorista;
extern const EnumType& TipoOutroDocumento;
extern const EnumType& TipoPagamentoCIOT;
extern const EnumType& TipoParentesco;
extern const EnumType& TipoPropostaMultimodal;
extern const EnumType& TipoPropriedadeContainer;
extern const EnumType& TipoPropriedadeVeiculo;
extern const EnumType& TipoRodado;
extern const EnumType& TipoServicoMultimodal;
extern const EnumType& TipoTrafego;
extern const EnumType& TipoVeiculo;
extern const EnumType& UnidadeDeMedidaCTeAereo;

// Declared extern because a const object at namespace scope would otherwise have internal linkage.
// The ICTe constructor hands it to PortType, so it has to be initialized before the first port is
// built.
extern const platform::net::soap::PortTypeInfo ICTeInfo;

// Every operation answers a new envelope, or nullptr when the answer carries no result;
// a null contract or list argument goes as a nil element.
class ICTe : public platform::net::soap::PortType {
 public:
  // explicit keeps a bare transport pointer from turning into a port by accident. The pointer is
  // taken by value and moved into the base: a caller who passes a copy shares the transport, one
  // who moves it in gives up its own hold. No null test is made at this level.
  explicit ICTe(std::shared_ptr<THTTPRIO> rio) : PortType(ICTeInfo, std::move(rio)) {}

  // tipoDocumentoRetorno is a non-owning view, so its characters must stay alive for the length of
  // the call. inicio and limite are neighbours of the same type, and swapping them compiles
  // without a warning.
  std::unique_ptr<Contract> BuscarAverbacaoCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  // Same arguments as BuscarCTes with a token put in before inicio, not at the end.
  // BuscarCTesPorPeriodoTk places its token last, so the two can't be called by the same habit.
  std::unique_ptr<Contract> BuscarCTesTk(const Contract* protocolo, std::string_view tipoDocumentoRetorno, const std::string& token, std::int32_t inicio, std::int32_t limite);
  // Takes the load as a bare number where BuscarCTes takes a Contract. Three of the four arguments
  // are int32, so an id put in the place of inicio goes unnoticed by the compiler.
  std::unique_ptr<Contract> BuscarCTesPorCarga(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  // Has exactly the same C++ signature as BuscarCTesPorCarga; just the method name decides whether
  // the number is read as an occurrence or as a load.
  std::unique_ptr<Contract> BuscarCTesPorOcorrencia(std::int32_t protocoloIntegracaoOcorrencia, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  // Both leading arguments are strings, the slip's number first and the bank's number second, so a
  // swap isn't detected at compile time.
  std::unique_ptr<Contract> BuscarCTesPorBoleto(const std::string& nossoNumeroBoleto, const std::string& numeroBanco, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  // The dates travel as plain strings, not as XsDateTime, so the signature enforces no format and
  // no order between them. The two filter strings come after the paging numbers.
  std::unique_ptr<Contract> BuscarCTesPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao, const std::string& situacao);
  // Repeats BuscarCTesPorPeriodo and appends the token. Five arguments are const std::string&, so
  // their order has to be checked by eye.
  std::unique_ptr<Contract> BuscarCTesPorPeriodoTk(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao, const std::string& situacao, const std::string& token);
  // codificarUTF8 is a string although its name reads like a switch. A bool doesn't convert to
  // std::string, so the caller has to supply the text itself.
  std::unique_ptr<Contract> BuscarCTesComplementaresAguardandoIntegracao(std::string_view tipoDocumentoRetorno, const std::string& codificarUTF8, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> ConfirmarIntegracaoCTeComplementar(std::int32_t protocoloCTe);
  // The contract comes first and the id second, the reverse of the order in which the words appear
  // in most of the id-based calls.
  std::unique_ptr<Contract> GerarCCe(const Contract* camposCCe, std::int32_t protocoloCTe);
  std::unique_ptr<Contract> EnviarCCe(const Contract* cce);
  std::unique_ptr<Contract> ConfirmarRecebimentoCancelamentoCTeComplementar(std::int32_t protocoloCTe);
  // Identifies one document by number and has no paging arguments, unlike the list searches above.
  // BuscarCTePorChave does the lookup by string key and takes no document type.
  std::unique_ptr<Contract> BuscarCTePorProtocolo(std::int32_t protocoloCTe, std::string_view tipoDocumentoRetorno);
  // Same three argument types as ConfirmarPagamentoCTe. Calling one for the other compiles, and
  // the date would then be handed over as a payment date instead of a forecast, or the other way
  // round.
  std::unique_ptr<Contract> InformarPrevisaoPagamentoCTe(std::int32_t protocoloCTe, const std::string& dataPrevisaoPagamento, const std::string& observacao);
  std::unique_ptr<Contract> ConfirmarPagamentoCTe(std::int32_t protocoloCTe, const std::string& dataPagamento, const std::string& observacao);
  std::unique_ptr<Contract> BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta(std::int32_t inicio, std::int32_t limite);
  // Paging comes before the dates here, whereas BuscarCTesPorPeriodo and
  // BuscarOutrosDocsPorPeriodo start with the dates.
  std::unique_ptr<Contract> BuscarTitulosPorPeriodo(std::int32_t inicio, std::int32_t limite, const std::string& dataInicial, const std::string& dataFinal);
  // statusCTe is an owning string parameter, not the string_view used for tipoDocumentoRetorno.
  std::unique_ptr<Contract> BuscarCTeCanceladoPorProtocolo(std::int32_t protocoloCTe, const std::string& statusCTe);
  std::unique_ptr<Contract> ConfirmarConsultaCTeCancelado(std::int32_t protocoloCTe);
  std::unique_ptr<Contract> BuscarOutrosDocsPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarFaturaCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite);
  // Surcharge and discount are both const Decimal&, so each must be given a value; there is no
  // optional form to leave one out. They stand side by side, surcharge first, and a swap compiles.
  std::unique_ptr<Contract> QuitarTituloCTe(std::int32_t codigoTitulo, const std::string& dataPagamento, const std::string& observacao, const Decimal& valorAcrescimo, const Decimal& valorDesconto);
  std::unique_ptr<Contract> BuscarFaturasCTePorProtocolo(std::int32_t protocoloCTe);
  std::unique_ptr<Contract> BuscarNotaFiscal(const std::string& chaveNFe);
  std::unique_ptr<Contract> BuscarCTesFaturadosPendenteDeIntegracao(std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> ConfirmarIntegracaoCTeFaturado(std::int32_t protocoloCTe);
  // A pointer lets the caller tell a missing list from an empty one: null has its own meaning on
  // the wire, while a pointer to an empty vector is still a list argument. The vector stays the
  // caller's.
  std::unique_ptr<Contract> VerificarSituacaoCTe(const std::vector<std::string>* chavesCTe);
  std::unique_ptr<Contract> EnviarArquivoXMLCTe(const std::string& arquivo);
  // Of the six arguments four are strings. The two remarks at the end are told apart by position
  // alone: the one for the annulment comes first, the one for the substitution second.
  std::unique_ptr<Contract> AnularCTe(std::int32_t protocoloCTe, const std::string& dataEventoDesacordo, const Decimal& valorCTeSustituicao, const std::string& cnpjTomador, const std::string& observacaoCTeAnulacao, const std::string& observacaoCTeSustituicao);
  // Shares its C++ signature with IntegrarCTesAnteriores, yet the lists are named for different
  // items, Ctes here and TokensXMLCtes there. The compiler won't object to a list meant for the
  // other call.
  std::unique_ptr<Contract> IntegrarDadosCTesAnteriores(const Contract* protocolo, const std::vector<Contract>* Ctes);
  std::unique_ptr<Contract> IntegrarCTesAnteriores(const Contract* protocolo, const std::vector<Contract>* TokensXMLCtes);
  std::unique_ptr<Contract> ReemitirCTesRejeitados(std::int32_t protocoloCarga);
  std::unique_ptr<Contract> RetornarIntegracaoPagamento(const Contract* retornoIntegracaoPagamento);
  std::unique_ptr<Contract> BuscarCTePorChave(const std::string& chaveCTe);
  // Three strings follow the contract in the order numeroCarga, numeroBooking, numeroOS.
  // EnviarDadosAverbacao repeats that order, so the same trio can be passed to both.
  std::unique_ptr<Contract> EnviarCTeAnterior(const Contract* cte, const std::string& numeroCarga, const std::string& numeroBooking, const std::string& numeroOS);
  std::unique_ptr<Contract> EnviarDadosAverbacao(const Contract* dadosAverbacao, const std::string& numeroCarga, const std::string& numeroBooking, const std::string& numeroOS);
  std::unique_ptr<Contract> BuscarDadosAverbacao(const std::string& chaveCTe);
  std::unique_ptr<Contract> SalvarDadosDoMercante(const Contract* dadosDoMercante);
  // One letter away from IntegrarDadosCTesAnteriores, but it takes a single contract instead of a
  // contract and a list, so the argument count does separate the two.
  std::unique_ptr<Contract> IntegrarDadosCTeAnteriores(const Contract* dadosCtes);
  std::unique_ptr<Contract> RealizarAnulacaoGerencial(const Contract* requestAnulacao);
  // Takes the load's number alone, where EnviarCTeAnterior takes three string references after the
  // contract.
  std::unique_ptr<Contract> EnviarCTe(const Contract* cte, std::int32_t protocoloCarga);
};

// The port over the transport given (or a new one), bound to Addr; an empty Addr is
// the default endpoint "/VEV.WebService/CTe.svc" on FreightPlatformContracts::DefaultHost
// ("?wsdl" appended and service and port set under UseWSDL).
std::shared_ptr<ICTe> GetICTe(bool UseWSDL = false, const std::string& Addr = "", std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSCTe
