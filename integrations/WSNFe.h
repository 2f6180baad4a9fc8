/*
 * Declares a SOAP client that sends invoice data, XML and images to the freight service and
 * queries what it holds. A caller gets an INFe from GetINFe, passes plain values and contracts to
 * an operation, and reads the Contract that comes back. Contracts are described at run time by
 * ContractType objects, so one C++ class stands for many XML types and the compiler cannot tell
 * whether a contract suits an argument. INFe declares no data of its own: its constructor hands
 * the port description and the transport to the PortType base, and nothing here links one call to
 * the next.
 */
#pragma once

// Client of the freight platform's NF-e service "NFe": the port type INFe, its factory
// and this service's names of the shared data contracts and enumerations.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap/Soap.h"

namespace WSNFe {

using platform::net::soap::Contract;
using platform::net::soap::ContractType;
using platform::net::soap::Decimal;
using platform::net::soap::EnumType;
using platform::net::soap::THTTPRIO;
using platform::net::soap::XsDateTime;

// These are references, not objects, so using one neither copies nor owns a descriptor. The
// trailing digit belongs to the identifier and separates distinct declarations: Empresa3 and
// Empresa4, or NotaFiscal3 and NotaFiscal4, are different names of the same C++ type, so choosing
// the wrong one still compiles.
extern const ContractType& Anexo2;
extern const ContractType& Averbacao2;
extern const ContractType& Banco2;
extern const ContractType& Canhoto2;
extern const ContractType& CanhotoAvulso2;
extern const ContractType& CanhotoNotaFiscal2;
extern const ContractType& CargaPedidoProduto2;
extern const ContractType& CentroCusto2;
extern const ContractType& CentroResultado2;
extern const ContractType& Certificado2;
extern const ContractType& Componente2;
extern const ContractType& ComponenteAdicional2;
extern const ContractType& Container2;
extern const ContractType& DadosBancarios2;
extern const ContractType& DadosNotaFiscal2;
extern const ContractType& DivisaoCapacidadeModeloVeicular2;
extern const ContractType& Empresa3;
extern const ContractType& Empresa4;
extern const ContractType& Endereco2;
extern const ContractType& EnderecoDadosComplementares2;
extern const ContractType& EnderecoProduto2;
extern const ContractType& Equipamento2;
extern const ContractType& Filiais2;
extern const ContractType& Filial2;
extern const ContractType& FinalidadeProduto2;
extern const ContractType& FreteValor2;
extern const ContractType& GrupoPessoa2;
extern const ContractType& ICMS2;
extern const ContractType& ISS2;
extern const ContractType& LinhaSeparacao2;
extern const ContractType& Localidade2;
extern const ContractType& Lote2;
extern const ContractType& Marca2;
extern const ContractType& MarcaProduto2;
extern const ContractType& MesoRegiao2;
extern const ContractType& Modelo2;
extern const ContractType& ModeloVeicular2;
extern const ContractType& Motorista2;
extern const ContractType& MotoristaContato2;
extern const ContractType& Navio2;
extern const ContractType& NotaFiscal3;
extern const ContractType& NotaFiscal4;
extern const ContractType& NotaFiscalChave2;
extern const ContractType& NotaFiscalContabilizacao2;
extern const ContractType& Organizacao2;
// Compare these long names in full before using one. The Canhoto and CanhotoAvulso variants, for
// example, differ by one word in the middle and end in the same characters, and both have the type
// const ContractType&, so a mix-up gives no compile error.
extern const ContractType& PaginacaoOfCanhoto6G1AQy_Sx2;
extern const ContractType& PaginacaoOfCanhotoAvulso6G1AQy_Sx2;
extern const ContractType& PaginacaoOfDadosNotaFiscalgj5B5PAD2;
extern const ContractType& PaginacaoOfNotaFiscal6G1AQy_Sx2;
extern const ContractType& PaginacaoOfProtocolosVQbIXuKl2;
extern const ContractType& Pais2;
extern const ContractType& Pedido2;
extern const ContractType& Pessoa2;
extern const ContractType& PlanoDeConta2;
extern const ContractType& Porto2;
extern const ContractType& Produto2;
extern const ContractType& ProdutoDivisaoCapacidade2;
extern const ContractType& PropostaComercial2;
extern const ContractType& Proprietario2;
extern const ContractType& Protocolos4;
extern const ContractType& Regiao2;
extern const ContractType& RetornoOfCanhotoNotaFiscal6G1AQy_Sx2;
extern const ContractType& RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2;
extern const ContractType& RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2;
extern const ContractType& RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2;
extern const ContractType& RetornoOfboolean2;
extern const ContractType& RetornoOfint2;
extern const ContractType& RetornoOfstring2;
extern const ContractType& Schedule2;
extern const ContractType& SegmentoVeiculo2;
extern const ContractType& TecnologiaRastreador2;
extern const ContractType& TerminalPorto2;
extern const ContractType& TipoCargaEmbarcador2;
extern const ContractType& TipoComunicacaoRastreador2;
extern const ContractType& TipoContainer2;
extern const ContractType& TipoEmbalagem2;
extern const ContractType& TipoOperacao2;
extern const ContractType& TokenNF2;
extern const ContractType& Transbordo2;
extern const ContractType& UnidadeDeMedida2;
extern const ContractType& ValePedagio2;
extern const ContractType& Veiculo2;
extern const ContractType& Viagem2;
extern const ContractType& Volume2;

// No operation of INFe takes an enumeration as a direct argument; the parameters are integers,
// strings, a decimal, an optional date, contracts and lists. A value of one of these enumerations
// can therefore travel only inside a contract.
extern const EnumType& FormaAverbacaoCTE;
extern const EnumType& TipoCompraValePedagio;
extern const EnumType& TipoDocumentoAverbacao;
extern const EnumType& TipoPagamento;
extern const EnumType& TipoPessoa;
extern const EnumType& TipoPropostaFeeder;
extern const EnumType& TipoProprietarioVeiculo;
extern const EnumType& TipoTomador;
extern const EnumType& UnidadeMedida;
extern const EnumType& OrgaoEmissorRG;
extern const EnumType& ClassificacaoNFe;
extern const EnumType& DirecaoViagemMultimodal;
extern const EnumType& Escolaridade;
extern const EnumType& EstadoCivil;
extern const EnumType& IndicadorIE;
extern const EnumType& ModalPropostaMultimodal;
extern const EnumType& ModalidadePagamentoFrete;
extern const EnumType& ModoCompraValePedagioTarget;
extern const EnumType& ParametroRateioFormula;
extern const EnumType& RegimeTributario;
extern const EnumType& RetornoSolicitacaoCancelamento;
extern const EnumType& SituacaoCanhoto;
extern const EnumType& SituacaoDigitalizacaoCanhoto;
extern const EnumType& SituacaoFilial;
extern const EnumType& SituacaoNFeSefaz;
extern const EnumType& StatusNfe;
extern const EnumType& TipoCanhoto;
extern const EnumType& TipoCarroceria;
extern const EnumType& TipoCobrancaMultimodal;
extern const EnumType& TipoComponenteFrete;
extern const EnumType& TipoContaBanco;
extern const EnumType& TipoEmbarcacao;
extern const EnumType& TipoEmissaoCTeDocumentos;
extern const EnumType& TipoFavorecidoCIOT;
extern const EnumType& TipoFilial;
extern const EnumType& TipoInclusaoPedagioBaseCalculoICMS;
extern const EnumType& TipoModeloVeicularCarga;
extern const EnumType& TipoMotorista;
extern const EnumType& TipoNotaFiscalIntegrada;
extern const EnumType& TipoOperacaoNotaFiscal;
extern const EnumType& TipoPagamentoCIOT;
extern const EnumType& TipoParentesco;
extern const EnumType& TipoPropostaMultimodal;
extern const EnumType& TipoPropriedadeContainer;
extern const EnumType& TipoPropriedadeVeiculo;
extern const EnumType& TipoRodado;
extern const EnumType& TipoServicoCarga;
extern const EnumType& TipoServicoMultimodal;
extern const EnumType& TipoVeiculo;
extern const EnumType& UsoMaterial;

// The INFe constructor passes this object to its base. An INFe created during static
// initialization of another source file would depend on initialization order unless this object is
// constant-initialized, so create ports after main has started.
extern const platform::net::soap::PortTypeInfo INFeInfo;

// Every operation answers a new envelope, or nullptr when the answer carries no result;
// a null contract or list argument goes as a nil element.
class INFe : public platform::net::soap::PortType {
 public:
  // Taking the pointer by value lets a caller either keep its own share of the transport or move
  // it in; the move then avoids a second reference count change. The constructor is explicit, so a
  // bare transport pointer never turns into a port by implicit conversion.
  explicit INFe(std::shared_ptr<THTTPRIO> rio) : PortType(INFeInfo, std::move(rio)) {}

  // Four integers surround one string, so the order matters: the arguments (10, 20, key, 0, 50)
  // mean protocoloCarga 10, protocoloPedido 20, inicio 0 and limite 50. The class declares no
  // cursor, so a caller reading in portions has to supply inicio and limite itself on each call.
  std::unique_ptr<Contract> BuscarNotasFiscaisVinculadas(std::int32_t protocoloCarga, std::int32_t protocoloPedido, const std::string& chaveCTe, std::int32_t inicio, std::int32_t limite);
  // Receives the image as a string, while EnviarImagemCanhoto and EnviarImagemCanhotoLeituraOCR
  // receive a tokenImagem string. Both are std::string, so passing one in place of the other
  // compiles.
  std::unique_ptr<Contract> EnviarStreamImagemCanhoto(const std::string& imagem);
  std::unique_ptr<Contract> EnviarImagemCanhotoLeituraOCR(std::int32_t usuario, const std::string& tokenImagem);
  // Only dataEntregaNotaCliente can be left unset, through an empty optional. The other parameters
  // must have some value, and the signature cannot tell an intentional zero or empty string from
  // one that is unknown. Latitude and longitude are strings, so the caller chooses their number
  // format. Note the neighbouring integers usuario and canhoto, then numeroNota and serieNota,
  // which can be swapped without a compile error.
  std::unique_ptr<Contract> EnviarImagemCanhoto(const std::string& latitude, const std::string& longitude, std::int32_t usuario, std::int32_t canhoto, const std::string& tokenImagem, const std::optional<XsDateTime>& dataEntregaNotaCliente, const std::string& chaveNFe, std::int32_t numeroNota, std::int32_t serieNota, const std::string& cnpjCpfEmissor);
  std::unique_ptr<Contract> BuscarCargasAguardandoNotasFiscais(std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao);
  std::unique_ptr<Contract> ConfirmarRecebimentoCargaAguardandoNotasFiscais(const Contract* protocolo);
  std::unique_ptr<Contract> EnviarArquivoXMLNFe(const std::string& arquivo);
  // The raw pointers are const and transfer no ownership; the contract and the list must stay
  // alive for the call. The list holds contracts by value, so no element can be null, and a
  // pointer to an empty vector is a different argument from a null pointer.
  std::unique_ptr<Contract> IntegrarNotasFiscais(const Contract* protocolo, const std::vector<Contract>* TokensXMLNotasFiscais);
  // Extends the arguments of IntegrarNotasFiscais with two more contracts, each of which may be
  // null independently of the other. Averbacao comes before ValePedagio; both are const Contract*,
  // so the compiler accepts them in reverse.
  std::unique_ptr<Contract> IntegrarNotasFiscaisComAverbacaoeValePedagio(const Contract* protocolo, const std::vector<Contract>* TokensXMLNotasFiscais, const Contract* Averbacao, const Contract* ValePedagio);
  std::unique_ptr<Contract> IntegrarNotaFiscal(const Contract* tokenXML);
  std::unique_ptr<Contract> InformarCancelamentoNotaFiscal(std::int32_t protocoloNFe);
  // Pedido goes first and the token second. Both parameters have the same pointer type, so only
  // the position tells them apart.
  std::unique_ptr<Contract> IntegrarNotaFiscalPorPedido(const Contract* Pedido, const Contract* TokenXMLNotaFiscal);
  std::unique_ptr<Contract> SolicitarNotasFiscais(std::int32_t protocoloCarga);
  std::unique_ptr<Contract> BuscarCanhotosAvulsos(std::int32_t protocoloIntegracaoCarga, std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario(std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario(std::int32_t protocoloNFe);
  // Identifies the note by a string key next to the protocolo contract, whereas ExcluirNotaFiscal
  // uses an integer protocol and RemoverNotaFiscal takes a single contract. These are three
  // separate operations, not overloads, so changing the kind of identifier means changing the
  // method called.
  std::unique_ptr<Contract> ExcluirNotaFiscalPorChave(const Contract* protocolo, const std::string& chaveNFe);
  std::unique_ptr<Contract> ExcluirNotaFiscal(const Contract* protocolo, std::int32_t protocoloNotaFiscal);
  std::unique_ptr<Contract> RemoverNotaFiscal(const Contract* notaFiscal);
  // The list comes first here, unlike in IntegrarDadosNotasFiscais, where a contract precedes it.
  // The single NumeroControle accompanies the whole list, so notes with different control numbers
  // need separate calls.
  std::unique_ptr<Contract> InformarNotasFiscaisPorNumeroControle(const std::vector<Contract>* notasFiscais, const std::string& NumeroControle);
  std::unique_ptr<Contract> InformarDadosContabeisNotaFiscal(const std::vector<Contract>* notasFiscais);
  std::unique_ptr<Contract> IntegrarDadosNotasFiscais(const Contract* protocolo, const std::vector<Contract>* notasFiscais);
  std::unique_ptr<Contract> EnviarStreamImagemOcorrencia(const std::string& imagem);
  std::unique_ptr<Contract> EnviarDigitalizacaoCanhoto(const Contract* canhotoIntegracao);
  // The second integer is ocorrencia, where EnviarImagemCanhoto has canhoto in the same position.
  // An identifier meant for the other operation would be accepted by the compiler.
  std::unique_ptr<Contract> EnviarImagemOcorrencia(std::int32_t usuario, std::int32_t ocorrencia, const std::string& tokenImagem);
  std::unique_ptr<Contract> BuscarCanhotosNotasFiscaisDigitalizados(std::int32_t inicio, std::int32_t limite);
  std::unique_ptr<Contract> ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais(std::int32_t protocolo);
  std::unique_ptr<Contract> BuscarCanhoto(std::int32_t protocolo);
  std::unique_ptr<Contract> BuscarCanhotoPorChaveNFe(const std::string& chaveNFe);
  std::unique_ptr<Contract> SolicitarCancelamentoDoPedido(std::int32_t protocoloIntegracaoPedido, const std::string& motivoDoCancelamento);
  // The container's tare is a Decimal rather than a binary floating-point type, so take care not
  // to round it through a double first. The two string lists share a type: listaLacres precedes
  // listaChaves, and either pointer may be null by itself.
  std::unique_ptr<Contract> EnvioNFeColeta(const std::string& numeroOS, const std::string& numeroContainer, const Decimal& taraContainer, const std::vector<std::string>* listaLacres, const std::vector<std::string>* listaChaves);
  // The creation dates are plain strings, not XsDateTime, so the signature enforces neither a
  // format nor that the initial date precedes the final one. Five strings follow the list in a
  // row, and their order is the only thing that distinguishes them.
  std::unique_ptr<Contract> BuscarNotasPorNumeroCarga(const std::vector<std::string>* numerosCarga, const std::string& dataCriacaoCargaInicial, const std::string& dataCriacaoCargaFinal, const std::string& codigoIntegracaoFilial, const std::string& destinatario, const std::string& codigoTipoOperacao);
  std::unique_ptr<Contract> EnviarXMLNotaFiscal(const std::string& arquivo);
  // Takes a list of contracts for the keys, not a list of strings as listaChaves is in
  // EnvioNFeColeta, so raw key strings have to be put into contracts before the call.
  std::unique_ptr<Contract> VincularNotaFiscal(const Contract* protocolo, const std::vector<Contract>* listaNotasFiscaisChaves);
};

// The port over the transport given (or a new one), bound to Addr; an empty Addr is
// the default endpoint "/VEV.WebService/NFe.svc" on FreightPlatformContracts::DefaultHost
// ("?wsdl" appended and service and port set under UseWSDL).
std::shared_ptr<INFe> GetINFe(bool UseWSDL = false, const std::string& Addr = "", std::shared_ptr<THTTPRIO> HTTPRIO = nullptr);

}  // namespace WSNFe
