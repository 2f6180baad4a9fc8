/*
 * Describes the ICTe SOAP service in static tables and gives each operation a typed C++ method.
 * For an operation, a member table lists the arguments, a request type wraps that table, and a row
 * of kOperations ties the request type to its reply type; ICTeInfo publishes the set. A method
 * creates its request by operation name, fills it by member name and hands it to Call, which
 * returns the reply as a Contract owned by the caller. GetICTe builds the client these methods run
 * on. Tables and methods are joined by text, so a rename must be made in both.
 */
#include "integrations/WSCTe.h"

#include "integrations/FreightPlatformContracts.h"

namespace WSCTe {

using namespace FreightPlatformContracts;
using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::SetArgument;

// These are references, not copies: an alias and its c_ counterpart are the same object, with the
// same address. A reference at namespace scope has external linkage even when its target is const,
// so a second definition of the same name in WSCTe in another source file would clash at link
// time. The trailing digit belongs to the alias alone and does not appear in the c_ name.
const ContractType& Anexo2 = c_DOV_Embarcador_Carga__Anexo;
const ContractType& ApoliceSeguro2 = c_DOV_Embarcador_CTe__ApoliceSeguro;
const ContractType& Banco2 = c_DOV_Embarcador_Pessoas__Banco;
const ContractType& CCe2 = c_DOV_WebService_CTe__CCe;
// Two contracts share the short name CTe, and only the digit separates the aliases: CTe3 is the
// DOV_Embarcador_CTe contract, the one the request tables below accept, and CTe4 is the
// DOV_WebService_CTe one. The digits follow no rule by namespace. For CTeComplementar it is the
// other way round, 3 being DOV_WebService_CTe and 4 DOV_Embarcador_CTe, so read the right-hand
// side before picking an alias.
const ContractType& CTe3 = c_DOV_Embarcador_CTe__CTe;
const ContractType& CTe4 = c_DOV_WebService_CTe__CTe;
const ContractType& CTeAnterior2 = c_DOV_WebService_CTe__CTeAnterior;
const ContractType& CTeAnteriorNota2 = c_DOV_WebService_CTe__CTeAnteriorNota;
const ContractType& CTeAnulacao2 = c_DOV_Embarcador_CTe__CTeAnulacao;
const ContractType& CTeAverbacao2 = c_DOV_WebService_CTe__CTeAverbacao;
const ContractType& CTeComplementar3 = c_DOV_WebService_CTe__CTeComplementar;
const ContractType& CTeComplementar4 = c_DOV_Embarcador_CTe__CTeComplementar;
const ContractType& CTeFatura2 = c_DOV_WebService_CTe__CTeFatura;
const ContractType& CTeSubstituicao2 = c_DOV_Embarcador_CTe__CTeSubstituicao;
const ContractType& CampoCCe2 = c_DOV_WebService_CTe__CampoCCe;
const ContractType& CamposCCe2 = c_DOV_WebService_CTe__CamposCCe;
// Another pair that differs only in its source: 3 comes from DOV_Embarcador_ConfiguracaoContabil
// and 4 from DOV_Embarcador_Financeiro.
const ContractType& CentroResultado3 = c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado;
const ContractType& CentroResultado4 = c_DOV_Embarcador_Financeiro__CentroResultado;
const ContractType& Certificado2 = c_DOV_Embarcador_Pessoas__Certificado;
const ContractType& Componente2 = c_DOV_Embarcador_Frete__Componente;
const ContractType& ComponenteAdicional2 = c_DOV_Embarcador_Frete__ComponenteAdicional;
const ContractType& ContaContabil2 = c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil;
const ContractType& Container2 = c_DOV_Embarcador_Carga__Container;
const ContractType& DadosAverbacao2 = c_DOV_Embarcador_CTe__DadosAverbacao;
const ContractType& DadosBancarios2 = c_DOV_Embarcador_Pessoas__DadosBancarios;
const ContractType& DadosCTes2 = c_DOV_WebService_CTe__DadosCTes;
const ContractType& DadosDoMercante2 = c_DOV_WebService_CTe__DadosDoMercante;
const ContractType& DivisaoCapacidadeModeloVeicular2 = c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular;
const ContractType& DocumentoAnterior2 = c_DOV_Embarcador_CTe__DocumentoAnterior;
const ContractType& DocumentoAnteriorPapel2 = c_DOV_Embarcador_CTe__DocumentoAnteriorPapel;
const ContractType& DocumentosCTe2 = c_DOV_WebService_CTe__DocumentosCTe;
const ContractType& Duplicata2 = c_DOV_Embarcador_CTe__Duplicata;
const ContractType& Empresa2 = c_DOV_Embarcador_Pessoas__Empresa;
const ContractType& Endereco2 = c_DOV_Embarcador_Localidade__Endereco;
const ContractType& EnderecoDadosComplementares2 = c_DOV_Embarcador_Localidade__EnderecoDadosComplementares;
const ContractType& Equipamento2 = c_DOV_Embarcador_Frota__Equipamento;
const ContractType& Faturas2 = c_DOV_WebService_CTe__Faturas;
const ContractType& FaturasCTe2 = c_DOV_WebService_CTe__FaturasCTe;
const ContractType& FreteValor2 = c_DOV_Embarcador_Frete__FreteValor;
const ContractType& GrupoPessoa2 = c_DOV_Embarcador_Pessoas__GrupoPessoa;
const ContractType& ICMS2 = c_DOV_Embarcador_ICMS__ICMS;
const ContractType& ISS2 = c_DOV_Embarcador_ISS__ISS;
const ContractType& InformacaoCarga2 = c_DOV_Embarcador_CTe__InformacaoCarga;
const ContractType& InformacaoModal2 = c_DOV_Embarcador_CTe__InformacaoModal;
const ContractType& Localidade2 = c_DOV__Localidade;
const ContractType& Marca2 = c_DOV_Embarcador_Frota__Marca;
const ContractType& MesoRegiao2 = c_DOV_WebService__MesoRegiao;
const ContractType& ModalAereo2 = c_DOV_Embarcador_CTe__ModalAereo;
const ContractType& ModalAereoManuseio2 = c_DOV_Embarcador_CTe__ModalAereoManuseio;
const ContractType& ModalAquaviario2 = c_DOV_Embarcador_CTe__ModalAquaviario;
const ContractType& ModalAquaviarioBalsa2 = c_DOV_Embarcador_CTe__ModalAquaviarioBalsa;
const ContractType& ModalAquaviarioContainer2 = c_DOV_Embarcador_CTe__ModalAquaviarioContainer;
const ContractType& ModalAquaviarioContainerDocumento2 = c_DOV_Embarcador_CTe__ModalAquaviarioContainerDocumento;
const ContractType& ModalDutoviario2 = c_DOV_Embarcador_CTe__ModalDutoviario;
const ContractType& ModalFerroviario2 = c_DOV_Embarcador_CTe__ModalFerroviario;
const ContractType& ModalFerroviarioFerrovia2 = c_DOV_Embarcador_CTe__ModalFerroviarioFerrovia;
const ContractType& ModalMultimodal2 = c_DOV_Embarcador_CTe__ModalMultimodal;
const ContractType& ModalMultimodalContainer2 = c_DOV_Embarcador_CTe__ModalMultimodalContainer;
const ContractType& ModalMultimodalContainerDocumento2 = c_DOV_Embarcador_CTe__ModalMultimodalContainerDocumento;
const ContractType& ModalRodoviario2 = c_DOV_Embarcador_CTe__ModalRodoviario;
const ContractType& Modelo2 = c_DOV_Embarcador_Frota__Modelo;
const ContractType& ModeloVeicular2 = c_DOV_Embarcador_Carga__ModeloVeicular;
// Motorista3 and Motorista4 describe separate contracts, yet both are plain ContractType
// references. Using one where the other is meant compiles without complaint, because the C++ type
// says nothing about which contract is behind it. The same holds for Observacao3 and Observacao4
// below.
const ContractType& Motorista3 = c_DOV__Motorista;
const ContractType& Motorista4 = c_DOV_Embarcador_Carga__Motorista;
const ContractType& MotoristaContato2 = c_DOV_Embarcador_Carga__MotoristaContato;
const ContractType& NFe2 = c_DOV_Embarcador_CTe__NFe;
const ContractType& Navio2 = c_DOV_Embarcador_Carga__Navio;
const ContractType& NotaFiscal2 = c_DOV_Embarcador_CTe__NotaFiscal;
const ContractType& Observacao3 = c_DOV_Embarcador_CTe__Observacao;
const ContractType& Observacao4 = c_DOV_CTe__Observacao;
const ContractType& Ocorrencia2 = c_DOV_WebService_Ocorrencia__Ocorrencia;
const ContractType& OutroDocumento2 = c_DOV_Embarcador_CTe__OutroDocumento;
// The letters after the item name are part of the contract's name and have to be copied exactly.
// They carry weight: further down, two wrappers around a CTe differ in nothing else.
const ContractType& PaginacaoOfCTeAverbacaopIzbOyUQ2 = c_VEV_WebService__PaginacaoOfCTeAverbacaopIzbOyUQ;
const ContractType& PaginacaoOfCTeComplementarpIzbOyUQ2 = c_VEV_WebService__PaginacaoOfCTeComplementarpIzbOyUQ;
const ContractType& PaginacaoOfCTeFaturapIzbOyUQ2 = c_VEV_WebService__PaginacaoOfCTeFaturapIzbOyUQ;
const ContractType& PaginacaoOfCTepIzbOyUQ2 = c_VEV_WebService__PaginacaoOfCTepIzbOyUQ;
const ContractType& PaginacaoOfTitulopIzbOyUQ2 = c_VEV_WebService__PaginacaoOfTitulopIzbOyUQ;
const ContractType& PaginacaoOfint2 = c_VEV_WebService__PaginacaoOfint;
const ContractType& Pais2 = c_DOV_Embarcador_Localidade__Pais;
const ContractType& Pedido2 = c_DOV_WebService_Ocorrencia__Pedido;
const ContractType& Pessoa2 = c_DOV_Embarcador_Pessoas__Pessoa;
const ContractType& Porto2 = c_DOV_Embarcador_Carga__Porto;
const ContractType& ProdutoPerigoso2 = c_DOV_Embarcador_CTe__ProdutoPerigoso;
const ContractType& Proprietario2 = c_DOV_Embarcador_Frota__Proprietario;
const ContractType& Protocolos2 = c_DOV_WebService_Carga__Protocolos;
const ContractType& QuantidadeCarga2 = c_DOV_Embarcador_CTe__QuantidadeCarga;
const ContractType& Regiao2 = c_DOV_Embarcador_Localidade__Regiao;
const ContractType& RequestAnulacaoGerencial2 = c_DOV_WebService_CTe__RequestAnulacaoGerencial;
const ContractType& RetornoIntegracaoPagamento2 = c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento;
const ContractType& RetornoOfArrayOfDadosAverbacao_S2VakUsz2 = c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz;
const ContractType& RetornoOfArrayOfSituacaoCTepIzbOyUQ2 = c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ;
// RetornoOfCTe_S2VakUsz and RetornoOfCTepIzbOyUQ are two different reply contracts.
// BuscarCTePorChave answers with the first, while BuscarCTePorProtocolo and
// BuscarCTeCanceladoPorProtocolo answer with the second, so code that reads one reply should not
// be assumed to fit the other.
const ContractType& RetornoOfCTe_S2VakUsz2 = c_VEV_WebService__RetornoOfCTe_S2VakUsz;
const ContractType& RetornoOfCTepIzbOyUQ2 = c_VEV_WebService__RetornoOfCTepIzbOyUQ;
const ContractType& RetornoOfDocumentosCTepIzbOyUQ2 = c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ;
const ContractType& RetornoOfFaturasCTepIzbOyUQ2 = c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ;
const ContractType& RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU;
const ContractType& RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU;
const ContractType& RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU;
const ContractType& RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU;
const ContractType& RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU;
const ContractType& RetornoOfPaginacaoOfint51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU;
const ContractType& RetornoOfboolean2 = c_VEV_WebService__RetornoOfboolean;
const ContractType& RetornoOfstring2 = c_VEV_WebService__RetornoOfstring;
const ContractType& Schedule2 = c_DOV_Embarcador_Carga__Schedule;
const ContractType& SegmentoVeiculo2 = c_DOV_Embarcador_Frota__SegmentoVeiculo;
const ContractType& Seguradora2 = c_DOV_Embarcador_CTe__Seguradora;
const ContractType& Seguro2 = c_DOV_Embarcador_CTe__Seguro;
const ContractType& SituacaoCTe2 = c_DOV_WebService_CTe__SituacaoCTe;
const ContractType& TecnologiaRastreador2 = c_DOV_Embarcador_Frota__TecnologiaRastreador;
const ContractType& TerminalPorto2 = c_DOV_Embarcador_Carga__TerminalPorto;
const ContractType& TipoComunicacaoRastreador2 = c_DOV_Embarcador_Frota__TipoComunicacaoRastreador;
const ContractType& TipoContainer2 = c_DOV_Embarcador_Carga__TipoContainer;
const ContractType& TipoOperacao2 = c_DOV_Embarcador_Carga__TipoOperacao;
const ContractType& Titulo2 = c_DOV_WebService_CTe__Titulo;
const ContractType& TokenCte2 = c_DOV_Embarcador_CTe__TokenCte;
const ContractType& UnidadeDeMedida2 = c_DOV_Embarcador_Carga__UnidadeDeMedida;
// Three similar names meet here: UnidadeMedida3 is a contract from DOV_Embarcador_CTe,
// UnidadeDeMedida2 above is a contract from DOV_Embarcador_Carga, and UnidadeMedida2 in the list
// below is an enumeration. The compiler catches a mix-up between contract and enumeration, but not
// one between the two contracts.
const ContractType& UnidadeMedida3 = c_DOV_Embarcador_CTe__UnidadeMedida;
const ContractType& Veiculo2 = c_DOV_Embarcador_Frota__Veiculo;
const ContractType& Viagem2 = c_DOV_Embarcador_Carga__Viagem;

// The enumeration aliases draw on three groups, e_Dominio_Enumeradores, e_DOV_Enumerador and
// e_DOV_Embarcador_Enumeradores, and the alias drops that origin. The request tables below refer
// to just one enumeration, TipoDocumentoRetorno, and do so through its e_ name. Redirecting an
// alias here therefore changes no request.
const EnumType& FormaAverbacaoCTE = e_Dominio_Enumeradores__FormaAverbacaoCTE;
const EnumType& IntegradoraAverbacao = e_Dominio_Enumeradores__IntegradoraAverbacao;
const EnumType& OpcaoSimNao = e_Dominio_Enumeradores__OpcaoSimNao;
const EnumType& StatusAverbacaoCTe = e_Dominio_Enumeradores__StatusAverbacaoCTe;
const EnumType& StatusCCe = e_Dominio_Enumeradores__StatusCCe;
const EnumType& StatusMDFe = e_Dominio_Enumeradores__StatusMDFe;
const EnumType& TipoAmbiente = e_Dominio_Enumeradores__TipoAmbiente;
const EnumType& TipoAverbacaoCTe = e_Dominio_Enumeradores__TipoAverbacaoCTe;
const EnumType& TipoCTE = e_Dominio_Enumeradores__TipoCTE;
const EnumType& TipoCampoCCe = e_Dominio_Enumeradores__TipoCampoCCe;
const EnumType& TipoDocumentoAnulacao = e_Dominio_Enumeradores__TipoDocumentoAnulacao;
const EnumType& TipoDocumentoCTe = e_Dominio_Enumeradores__TipoDocumentoCTe;
const EnumType& TipoImpressao = e_Dominio_Enumeradores__TipoImpressao;
const EnumType& TipoPagamento = e_Dominio_Enumeradores__TipoPagamento;
const EnumType& TipoPessoa = e_Dominio_Enumeradores__TipoPessoa;
const EnumType& TipoPropostaFeeder = e_Dominio_Enumeradores__TipoPropostaFeeder;
const EnumType& TipoProprietarioVeiculo = e_Dominio_Enumeradores__TipoProprietarioVeiculo;
const EnumType& TipoSeguro = e_Dominio_Enumeradores__TipoSeguro;
const EnumType& TipoServico = e_Dominio_Enumeradores__TipoServico;
const EnumType& TipoTomador = e_Dominio_Enumeradores__TipoTomador;
const EnumType& UnidadeMedida2 = e_Dominio_Enumeradores__UnidadeMedida;
const EnumType& OrgaoEmissorRG = e_DOV_Enumerador__OrgaoEmissorRG;
const EnumType& DirecaoViagemMultimodal = e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal;
const EnumType& Escolaridade = e_DOV_Embarcador_Enumeradores__Escolaridade;
const EnumType& EstadoCivil = e_DOV_Embarcador_Enumeradores__EstadoCivil;
const EnumType& FerroviaResponsavel = e_DOV_Embarcador_Enumeradores__FerroviaResponsavel;
const EnumType& IndicadorIE = e_DOV_Embarcador_Enumeradores__IndicadorIE;
const EnumType& InformacaoManuseio = e_DOV_Embarcador_Enumeradores__InformacaoManuseio;
const EnumType& ModalPropostaMultimodal = e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal;
const EnumType& ModeloNotaFiscal = e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal;
const EnumType& ModoCompraValePedagioTarget = e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget;
const EnumType& ParametroRateioFormula = e_DOV_Embarcador_Enumeradores__ParametroRateioFormula;
const EnumType& RegimeTributario = e_DOV_Embarcador_Enumeradores__RegimeTributario;
const EnumType& ResponsavelSeguro = e_DOV_Embarcador_Enumeradores__ResponsavelSeguro;
const EnumType& SeguradoraAverbacao = e_DOV_Embarcador_Enumeradores__SeguradoraAverbacao;
const EnumType& SituacaoAverbacaoFechamento = e_DOV_Embarcador_Enumeradores__SituacaoAverbacaoFechamento;
const EnumType& SituacaoCTeSefaz = e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz;
const EnumType& SituacaoDocumento = e_DOV_Embarcador_Enumeradores__SituacaoDocumento;
const EnumType& SituacaoFatura = e_DOV_Embarcador_Enumeradores__SituacaoFatura;
const EnumType& StatusTitulo = e_DOV_Embarcador_Enumeradores__StatusTitulo;
const EnumType& TipoCarroceria = e_DOV_Embarcador_Enumeradores__TipoCarroceria;
const EnumType& TipoCobrancaMultimodal = e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal;
const EnumType& TipoComponenteFrete = e_DOV_Embarcador_Enumeradores__TipoComponenteFrete;
const EnumType& TipoContaBanco = e_DOV_Embarcador_Enumeradores__TipoContaBanco;
const EnumType& TipoDocumentoRetorno = e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno;
const EnumType& TipoEmbarcacao = e_DOV_Embarcador_Enumeradores__TipoEmbarcacao;
const EnumType& TipoEmissaoCTeDocumentos = e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos;
const EnumType& TipoFavorecidoCIOT = e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT;
const EnumType& TipoModal = e_DOV_Embarcador_Enumeradores__TipoModal;
const EnumType& TipoModeloVeicularCarga = e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga;
const EnumType& TipoMotorista = e_DOV_Embarcador_Enumeradores__TipoMotorista;
const EnumType& TipoOutroDocumento = e_DOV_Embarcador_Enumeradores__TipoOutroDocumento;
const EnumType& TipoPagamentoCIOT = e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT;
const EnumType& TipoParentesco = e_DOV_Embarcador_Enumeradores__TipoParentesco;
const EnumType& TipoPropostaMultimodal = e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal;
const EnumType& TipoPropriedadeContainer = e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer;
const EnumType& TipoPropriedadeVeiculo = e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo;
const EnumType& TipoRodado = e_DOV_Embarcador_Enumeradores__TipoRodado;
const EnumType& TipoServicoMultimodal = e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal;
const EnumType& TipoTrafego = e_DOV_Embarcador_Enumeradores__TipoTrafego;
const EnumType& TipoVeiculo = e_DOV_Embarcador_Enumeradores__TipoVeiculo;
const EnumType& UnidadeDeMedidaCTeAereo = e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo;

namespace {

// The request types and ICTeInfo all take their namespace from this one constant, so the request
// wrappers and the port type cannot drift apart. Changing it moves the whole service at once.
constexpr const char* kServiceNamespace = platform::net::soap::kDefaultServiceNamespace;
// N and R are flags joined with |. In the tables below, strings, contracts and lists carry N|R,
// while ints, decimals, enumerations and the single stream carry R alone. A new row should follow
// the same split, since a method has no null to offer for an argument it takes by value.
constexpr unsigned char N = platform::net::soap::kNillable;
constexpr unsigned char R = platform::net::soap::kRequired;

// A row holds the member name, its kind, the contract type (for Contract and ContractList), the
// enumeration type (for Enumeration), the item name (for the list kinds) and the flags; slots that
// do not apply are nullptr. So protocolo fills the third slot and tipoDocumentoRetorno the fourth,
// while inicio fills neither. Rows stand in the order of the method's parameters.
const MemberInfo BuscarAverbacaoCTes_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
// The last value is the number of rows in the table and is written by hand, so it has to change
// together with the table. Here it is 4 for protocolo, tipoDocumentoRetorno, inicio and limite.
// After adding a fifth row, a count left at 4 would leave that row out, and a count of 5 over four
// rows would reach past the end of the array.
const ContractType BuscarAverbacaoCTes_request{kServiceNamespace, "BuscarAverbacaoCTes", BuscarAverbacaoCTes_params, 4};
const MemberInfo BuscarCTes_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTes_request{kServiceNamespace, "BuscarCTes", BuscarCTes_params, 4};
// These are the rows of BuscarCTes plus token, which sits in the middle, before inicio and limite,
// and not at the end as in BuscarCTesPorPeriodoTk.
const MemberInfo BuscarCTesTk_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"token", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesTk_request{kServiceNamespace, "BuscarCTesTk", BuscarCTesTk_params, 5};
// The key here is a bare Int, where BuscarCTes takes a whole Protocolos contract. It is marked R
// without N, so there is no way to leave the filter out; a number always goes with the request.
const MemberInfo BuscarCTesPorCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesPorCarga_request{kServiceNamespace, "BuscarCTesPorCarga", BuscarCTesPorCarga_params, 4};
const MemberInfo BuscarCTesPorOcorrencia_params[] = {
    {"protocoloIntegracaoOcorrencia", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesPorOcorrencia_request{kServiceNamespace, "BuscarCTesPorOcorrencia", BuscarCTesPorOcorrencia_params, 4};
// Both numbers are of kind String, which keeps leading zeros: a numeroBanco of "001" stays "001",
// whereas an Int member would reduce it to 1.
const MemberInfo BuscarCTesPorBoleto_params[] = {
    {"nossoNumeroBoleto", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroBanco", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesPorBoleto_request{kServiceNamespace, "BuscarCTesPorBoleto", BuscarCTesPorBoleto_params, 5};
// The two dates are String members, not a date kind, so their text goes into the request in
// whatever form the caller gives it. The paging pair stands before the last two filters, which
// makes the row order differ from tables where inicio and limite close the list.
const MemberInfo BuscarCTesPorPeriodo_params[] = {
    {"dataInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"situacao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCTesPorPeriodo_request{kServiceNamespace, "BuscarCTesPorPeriodo", BuscarCTesPorPeriodo_params, 7};
const MemberInfo BuscarCTesPorPeriodoTk_params[] = {
    {"dataInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"situacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"token", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCTesPorPeriodoTk_request{kServiceNamespace, "BuscarCTesPorPeriodoTk", BuscarCTesPorPeriodoTk_params, 8};
// codificarUTF8 reads like a switch but is declared as a String, so it needs a text value and
// SetString, not a boolean.
const MemberInfo BuscarCTesComplementaresAguardandoIntegracao_params[] = {
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"codificarUTF8", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesComplementaresAguardandoIntegracao_request{kServiceNamespace, "BuscarCTesComplementaresAguardandoIntegracao", BuscarCTesComplementaresAguardandoIntegracao_params, 4};
const MemberInfo ConfirmarIntegracaoCTeComplementar_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCTeComplementar_request{kServiceNamespace, "ConfirmarIntegracaoCTeComplementar", ConfirmarIntegracaoCTeComplementar_params, 1};
// GerarCCe passes the fields and the number of the CTe they apply to as two arguments. EnviarCCe
// just below has a single CCe contract and no separate protocoloCTe.
const MemberInfo GerarCCe_params[] = {
    {"camposCCe", Kind::Contract, &c_DOV_WebService_CTe__CamposCCe, nullptr, nullptr, N|R},
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType GerarCCe_request{kServiceNamespace, "GerarCCe", GerarCCe_params, 2};
const MemberInfo EnviarCCe_params[] = {
    {"cce", Kind::Contract, &c_DOV_WebService_CTe__CCe, nullptr, nullptr, N|R},
};
const ContractType EnviarCCe_request{kServiceNamespace, "EnviarCCe", EnviarCCe_params, 1};
const MemberInfo ConfirmarRecebimentoCancelamentoCTeComplementar_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarRecebimentoCancelamentoCTeComplementar_request{kServiceNamespace, "ConfirmarRecebimentoCancelamentoCTeComplementar", ConfirmarRecebimentoCancelamentoCTeComplementar_params, 1};
// With no inicio and limite, this request belongs to the unpaged lookups, and its reply type in
// kOperations is a wrapper around one CTe, not around a page.
const MemberInfo BuscarCTePorProtocolo_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
};
const ContractType BuscarCTePorProtocolo_request{kServiceNamespace, "BuscarCTePorProtocolo", BuscarCTePorProtocolo_params, 2};
const MemberInfo InformarPrevisaoPagamentoCTe_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataPrevisaoPagamento", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"observacao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType InformarPrevisaoPagamentoCTe_request{kServiceNamespace, "InformarPrevisaoPagamentoCTe", InformarPrevisaoPagamentoCTe_params, 3};
const MemberInfo ConfirmarPagamentoCTe_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataPagamento", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"observacao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType ConfirmarPagamentoCTe_request{kServiceNamespace, "ConfirmarPagamentoCTe", ConfirmarPagamentoCTe_params, 3};
// There is no filter at all here, just the paging pair. The reply is declared as a page of plain
// ints, not of CTe contracts.
const MemberInfo BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta_request{kServiceNamespace, "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta", BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta_params, 2};
// The paging pair comes first and the dates last, the reverse of BuscarCTesPorPeriodo and
// BuscarOutrosDocsPorPeriodo. Do not copy rows or argument lists between them without reordering.
const MemberInfo BuscarTitulosPorPeriodo_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarTitulosPorPeriodo_request{kServiceNamespace, "BuscarTitulosPorPeriodo", BuscarTitulosPorPeriodo_params, 4};
// statusCTe is a String and not an Enumeration, so no EnumType is attached that would list the
// accepted values.
const MemberInfo BuscarCTeCanceladoPorProtocolo_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"statusCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCTeCanceladoPorProtocolo_request{kServiceNamespace, "BuscarCTeCanceladoPorProtocolo", BuscarCTeCanceladoPorProtocolo_params, 2};
const MemberInfo ConfirmarConsultaCTeCancelado_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarConsultaCTeCancelado_request{kServiceNamespace, "ConfirmarConsultaCTeCancelado", ConfirmarConsultaCTeCancelado_params, 1};
const MemberInfo BuscarOutrosDocsPorPeriodo_params[] = {
    {"dataInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarOutrosDocsPorPeriodo_request{kServiceNamespace, "BuscarOutrosDocsPorPeriodo", BuscarOutrosDocsPorPeriodo_params, 5};
const MemberInfo BuscarFaturaCTes_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"tipoDocumentoRetorno", Kind::Enumeration, nullptr, &e_DOV_Embarcador_Enumeradores__TipoDocumentoRetorno, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarFaturaCTes_request{kServiceNamespace, "BuscarFaturaCTes", BuscarFaturaCTes_params, 4};
// Both amounts are Decimal with R alone, so they have no null form: a caller with nothing to add
// or deduct still has to supply a value such as zero.
const MemberInfo QuitarTituloCTe_params[] = {
    {"codigoTitulo", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataPagamento", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"observacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"valorAcrescimo", Kind::Decimal, nullptr, nullptr, nullptr, R},
    {"valorDesconto", Kind::Decimal, nullptr, nullptr, nullptr, R},
};
const ContractType QuitarTituloCTe_request{kServiceNamespace, "QuitarTituloCTe", QuitarTituloCTe_params, 5};
const MemberInfo BuscarFaturasCTePorProtocolo_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarFaturasCTePorProtocolo_request{kServiceNamespace, "BuscarFaturasCTePorProtocolo", BuscarFaturasCTePorProtocolo_params, 1};
const MemberInfo BuscarNotaFiscal_params[] = {
    {"chaveNFe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarNotaFiscal_request{kServiceNamespace, "BuscarNotaFiscal", BuscarNotaFiscal_params, 1};
const MemberInfo BuscarCTesFaturadosPendenteDeIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCTesFaturadosPendenteDeIntegracao_request{kServiceNamespace, "BuscarCTesFaturadosPendenteDeIntegracao", BuscarCTesFaturadosPendenteDeIntegracao_params, 2};
const MemberInfo ConfirmarIntegracaoCTeFaturado_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCTeFaturado_request{kServiceNamespace, "ConfirmarIntegracaoCTeFaturado", ConfirmarIntegracaoCTeFaturado_params, 1};
// This is the only StringList in the tables. Such a row needs no contract type, but it does fill
// the fifth slot with the name of the repeated item, here "string".
const MemberInfo VerificarSituacaoCTe_params[] = {
    {"chavesCTe", Kind::StringList, nullptr, nullptr, "string", N|R},
};
const ContractType VerificarSituacaoCTe_request{kServiceNamespace, "VerificarSituacaoCTe", VerificarSituacaoCTe_params, 1};
// The only Stream member in the tables, and it stands alone in its request. A WCF operation that
// receives a Stream allows nothing else in the message body, so extra data about the file could
// not simply be added as a second row.
const MemberInfo EnviarArquivoXMLCTe_params[] = {
    {"arquivo", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarArquivoXMLCTe_request{kServiceNamespace, "EnviarArquivoXMLCTe", EnviarArquivoXMLCTe_params, 1};
// The member names valorCTeSustituicao and observacaoCTeSustituicao have to stay spelled as they
// are, because AnularCTe looks the members up with the same text.
const MemberInfo AnularCTe_params[] = {
    {"protocoloCTe", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataEventoDesacordo", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"valorCTeSustituicao", Kind::Decimal, nullptr, nullptr, nullptr, R},
    {"cnpjTomador", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"observacaoCTeAnulacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"observacaoCTeSustituicao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType AnularCTe_request{kServiceNamespace, "AnularCTe", AnularCTe_params, 6};
// Three operations have nearly the same name. This one takes a Protocolos contract and a list of
// full CTe contracts; IntegrarCTesAnteriores takes Protocolos and a list of TokenCte;
// IntegrarDadosCTeAnteriores, with CTe in the singular, takes one DadosCTes contract. In a
// ContractList row the third slot describes one element and the fifth names it, so the two must be
// changed as a pair.
const MemberInfo IntegrarDadosCTesAnteriores_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"Ctes", Kind::ContractList, &c_DOV_Embarcador_CTe__CTe, nullptr, "CTe", N|R},
};
const ContractType IntegrarDadosCTesAnteriores_request{kServiceNamespace, "IntegrarDadosCTesAnteriores", IntegrarDadosCTesAnteriores_params, 2};
const MemberInfo IntegrarCTesAnteriores_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"TokensXMLCtes", Kind::ContractList, &c_DOV_Embarcador_CTe__TokenCte, nullptr, "TokenCte", N|R},
};
const ContractType IntegrarCTesAnteriores_request{kServiceNamespace, "IntegrarCTesAnteriores", IntegrarCTesAnteriores_params, 2};
const MemberInfo ReemitirCTesRejeitados_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ReemitirCTesRejeitados_request{kServiceNamespace, "ReemitirCTesRejeitados", ReemitirCTesRejeitados_params, 1};
const MemberInfo RetornarIntegracaoPagamento_params[] = {
    {"retornoIntegracaoPagamento", Kind::Contract, &c_DOV_Embarcador_Escrituracao__RetornoIntegracaoPagamento, nullptr, nullptr, N|R},
};
const ContractType RetornarIntegracaoPagamento_request{kServiceNamespace, "RetornarIntegracaoPagamento", RetornarIntegracaoPagamento_params, 1};
const MemberInfo BuscarCTePorChave_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCTePorChave_request{kServiceNamespace, "BuscarCTePorChave", BuscarCTePorChave_params, 1};
// Besides the CTe there are three String keys and no Int protocol. EnviarCTe, in contrast, sends
// the same contract type with an Int protocoloCarga, so a caller needs different data at hand for
// each.
const MemberInfo EnviarCTeAnterior_params[] = {
    {"cte", Kind::Contract, &c_DOV_Embarcador_CTe__CTe, nullptr, nullptr, N|R},
    {"numeroCarga", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroOS", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType EnviarCTeAnterior_request{kServiceNamespace, "EnviarCTeAnterior", EnviarCTeAnterior_params, 4};
const MemberInfo EnviarDadosAverbacao_params[] = {
    {"dadosAverbacao", Kind::Contract, &c_DOV_Embarcador_CTe__DadosAverbacao, nullptr, nullptr, N|R},
    {"numeroCarga", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroOS", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType EnviarDadosAverbacao_request{kServiceNamespace, "EnviarDadosAverbacao", EnviarDadosAverbacao_params, 4};
const MemberInfo BuscarDadosAverbacao_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarDadosAverbacao_request{kServiceNamespace, "BuscarDadosAverbacao", BuscarDadosAverbacao_params, 1};
const MemberInfo SalvarDadosDoMercante_params[] = {
    {"dadosDoMercante", Kind::Contract, &c_DOV_WebService_CTe__DadosDoMercante, nullptr, nullptr, N|R},
};
const ContractType SalvarDadosDoMercante_request{kServiceNamespace, "SalvarDadosDoMercante", SalvarDadosDoMercante_params, 1};
const MemberInfo IntegrarDadosCTeAnteriores_params[] = {
    {"dadosCtes", Kind::Contract, &c_DOV_WebService_CTe__DadosCTes, nullptr, nullptr, N|R},
};
const ContractType IntegrarDadosCTeAnteriores_request{kServiceNamespace, "IntegrarDadosCTeAnteriores", IntegrarDadosCTeAnteriores_params, 1};
const MemberInfo RealizarAnulacaoGerencial_params[] = {
    {"requestAnulacao", Kind::Contract, &c_DOV_WebService_CTe__RequestAnulacaoGerencial, nullptr, nullptr, N|R},
};
const ContractType RealizarAnulacaoGerencial_request{kServiceNamespace, "RealizarAnulacaoGerencial", RealizarAnulacaoGerencial_params, 1};
const MemberInfo EnviarCTe_params[] = {
    {"cte", Kind::Contract, &c_DOV_Embarcador_CTe__CTe, nullptr, nullptr, N|R},
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarCTe_request{kServiceNamespace, "EnviarCTe", EnviarCTe_params, 2};

// The service's lookup table: operation name, request type, reply type. The name must equal both
// the one in the request type and the text its method passes to Request. Reply types follow a
// pattern worth keeping: the operations with inicio and limite answer with a RetornoOfPaginacaoOf
// wrapper and the others do not. RetornoOfboolean serves many operations, so a change to that
// contract reaches all of them.
const OperationInfo kOperations[] = {
    {"BuscarAverbacaoCTes", &BuscarAverbacaoCTes_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU},
    {"BuscarCTes", &BuscarCTes_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesTk", &BuscarCTesTk_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesPorCarga", &BuscarCTesPorCarga_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesPorOcorrencia", &BuscarCTesPorOcorrencia_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesPorBoleto", &BuscarCTesPorBoleto_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesPorPeriodo", &BuscarCTesPorPeriodo_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesPorPeriodoTk", &BuscarCTesPorPeriodoTk_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarCTesComplementaresAguardandoIntegracao", &BuscarCTesComplementaresAguardandoIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU},
    {"ConfirmarIntegracaoCTeComplementar", &ConfirmarIntegracaoCTeComplementar_request, &c_VEV_WebService__RetornoOfboolean},
    {"GerarCCe", &GerarCCe_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarCCe", &EnviarCCe_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarRecebimentoCancelamentoCTeComplementar", &ConfirmarRecebimentoCancelamentoCTeComplementar_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCTePorProtocolo", &BuscarCTePorProtocolo_request, &c_VEV_WebService__RetornoOfCTepIzbOyUQ},
    {"InformarPrevisaoPagamentoCTe", &InformarPrevisaoPagamentoCTe_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarPagamentoCTe", &ConfirmarPagamentoCTe_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta", &BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta_request, &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"BuscarTitulosPorPeriodo", &BuscarTitulosPorPeriodo_request, &c_VEV_WebService__RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU},
    {"BuscarCTeCanceladoPorProtocolo", &BuscarCTeCanceladoPorProtocolo_request, &c_VEV_WebService__RetornoOfCTepIzbOyUQ},
    {"ConfirmarConsultaCTeCancelado", &ConfirmarConsultaCTeCancelado_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarOutrosDocsPorPeriodo", &BuscarOutrosDocsPorPeriodo_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU},
    {"BuscarFaturaCTes", &BuscarFaturaCTes_request, &c_VEV_WebService__RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU},
    {"QuitarTituloCTe", &QuitarTituloCTe_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarFaturasCTePorProtocolo", &BuscarFaturasCTePorProtocolo_request, &c_VEV_WebService__RetornoOfFaturasCTepIzbOyUQ},
    {"BuscarNotaFiscal", &BuscarNotaFiscal_request, &c_VEV_WebService__RetornoOfDocumentosCTepIzbOyUQ},
    {"BuscarCTesFaturadosPendenteDeIntegracao", &BuscarCTesFaturadosPendenteDeIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"ConfirmarIntegracaoCTeFaturado", &ConfirmarIntegracaoCTeFaturado_request, &c_VEV_WebService__RetornoOfboolean},
    {"VerificarSituacaoCTe", &VerificarSituacaoCTe_request, &c_VEV_WebService__RetornoOfArrayOfSituacaoCTepIzbOyUQ},
    {"EnviarArquivoXMLCTe", &EnviarArquivoXMLCTe_request, &c_VEV_WebService__RetornoOfstring},
    {"AnularCTe", &AnularCTe_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarDadosCTesAnteriores", &IntegrarDadosCTesAnteriores_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarCTesAnteriores", &IntegrarCTesAnteriores_request, &c_VEV_WebService__RetornoOfboolean},
    {"ReemitirCTesRejeitados", &ReemitirCTesRejeitados_request, &c_VEV_WebService__RetornoOfboolean},
    {"RetornarIntegracaoPagamento", &RetornarIntegracaoPagamento_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCTePorChave", &BuscarCTePorChave_request, &c_VEV_WebService__RetornoOfCTe_S2VakUsz},
    {"EnviarCTeAnterior", &EnviarCTeAnterior_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarDadosAverbacao", &EnviarDadosAverbacao_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarDadosAverbacao", &BuscarDadosAverbacao_request, &c_VEV_WebService__RetornoOfArrayOfDadosAverbacao_S2VakUsz},
    {"SalvarDadosDoMercante", &SalvarDadosDoMercante_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarDadosCTeAnteriores", &IntegrarDadosCTeAnteriores_request, &c_VEV_WebService__RetornoOfboolean},
    {"RealizarAnulacaoGerencial", &RealizarAnulacaoGerencial_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarCTe", &EnviarCTe_request, &c_VEV_WebService__RetornoOfboolean},
};

// Holds the service path, the service name and the port name, but no host. GetICTe supplies the
// host separately, so moving to another server does not touch this line, while a change of the
// service's path does.
const platform::net::soap::ServiceBinding kBinding{"/VEV.WebService/CTe.svc", "CTe", "BasicHttpBinding_ICTe"};

}  // namespace

// The one table visible outside the unnamed namespace. It points at kOperations, which has static
// storage and so stays valid for the life of the program. The count comes from std::size, so a new
// operation row is picked up without editing a number, unlike the hand-written counts of the
// request types. A const object has internal linkage by default, so other source files can reach
// this one only through an extern declaration seen before it.
const platform::net::soap::PortTypeInfo ICTeInfo{"ICTe", kServiceNamespace, kOperations, std::size(kOperations)};

// This method shows the pattern the others follow. The member names are those of the
// BuscarAverbacaoCTes table, and each setter matches the member's kind: SetInt for Int, SetEnum
// for Enumeration, and the free function SetArgument for contracts and lists, which arrive as
// pointers. The compiler checks neither the names nor the pairing of setter and kind, so a new
// argument needs its row, the raised count and a matching setter.
std::unique_ptr<Contract> ICTe::BuscarAverbacaoCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarAverbacaoCTes");
  SetArgument(request, "protocolo", protocolo);
  // The enumeration value travels as text, not as a C++ enum, so a misspelt value compiles like a
  // correct one. The values have to come from TipoDocumentoRetorno, the type named in this
  // member's row.
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  // Call is given only the request, and the result belongs to the caller. It is the reply wrapper
  // named in kOperations, here RetornoOfPaginacaoOfCTeAverbacao with its suffix, so the caller has
  // to go through the wrapper and the page inside it to reach the items.
  return Call(request);
}

// Makes a single call for one window of results: inicio and limite are passed on unchanged and
// there is no loop. A caller who wants everything has to call again with new values and decide
// when to stop. Both are std::int32_t and stand side by side, so swapping them compiles.
std::unique_ptr<Contract> ICTe::BuscarCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTes");
  SetArgument(request, "protocolo", protocolo);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Same reply type as BuscarCTes, so code that reads those pages works here too. The token goes in
// as an ordinary member of the request body, supplied anew by the caller on each call.
std::unique_ptr<Contract> ICTe::BuscarCTesTk(const Contract* protocolo, std::string_view tipoDocumentoRetorno, const std::string& token, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesTk");
  SetArgument(request, "protocolo", protocolo);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetString("token", token);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Takes the load's number directly, so no Protocolos contract has to be built first. Its reply
// type is the one BuscarCTes uses.
std::unique_ptr<Contract> ICTe::BuscarCTesPorCarga(std::int32_t protocoloIntegracaoCarga, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesPorCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Mirrors BuscarCTesPorCarga with another key. The two signatures are identical in type, so
// passing a load number here, or an occurrence number there, is not caught by the compiler.
std::unique_ptr<Contract> ICTe::BuscarCTesPorOcorrencia(std::int32_t protocoloIntegracaoOcorrencia, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesPorOcorrencia");
  request.SetInt("protocoloIntegracaoOcorrencia", protocoloIntegracaoOcorrencia);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// The two leading arguments are both strings, so their order matters: nossoNumeroBoleto first,
// then numeroBanco.
std::unique_ptr<Contract> ICTe::BuscarCTesPorBoleto(const std::string& nossoNumeroBoleto, const std::string& numeroBanco, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesPorBoleto");
  request.SetString("nossoNumeroBoleto", nossoNumeroBoleto);
  request.SetString("numeroBanco", numeroBanco);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// The date texts are neither parsed nor compared here, so a range given backwards or in another
// format goes out as it is. An unused codigoTipoOperacao or situacao can be given only as an empty
// string, because a std::string reference cannot be null, and the setter is still called for it.
std::unique_ptr<Contract> ICTe::BuscarCTesPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao, const std::string& situacao) {
  Contract request = Request("BuscarCTesPorPeriodo");
  request.SetString("dataInicial", dataInicial);
  request.SetString("dataFinal", dataFinal);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  request.SetString("codigoTipoOperacao", codigoTipoOperacao);
  request.SetString("situacao", situacao);
  return Call(request);
}

// Adds token to BuscarCTesPorPeriodo as the last of five string arguments. It directly follows two
// other strings, so a dropped or shifted argument in that group is easily filled by its neighbour;
// compare a call with this signature name by name.
std::unique_ptr<Contract> ICTe::BuscarCTesPorPeriodoTk(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao, const std::string& situacao, const std::string& token) {
  Contract request = Request("BuscarCTesPorPeriodoTk");
  request.SetString("dataInicial", dataInicial);
  request.SetString("dataFinal", dataFinal);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  request.SetString("codigoTipoOperacao", codigoTipoOperacao);
  request.SetString("situacao", situacao);
  request.SetString("token", token);
  return Call(request);
}

// The document type comes first and codificarUTF8 second. A string literal converts to both
// parameter types, so two swapped literals would compile.
std::unique_ptr<Contract> ICTe::BuscarCTesComplementaresAguardandoIntegracao(std::string_view tipoDocumentoRetorno, const std::string& codificarUTF8, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesComplementaresAguardandoIntegracao");
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetString("codificarUTF8", codificarUTF8);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Acts on one CTe per call, and its reply wraps a boolean. That boolean is inside the returned
// Contract: getting a result back does not by itself mean the service answered true.
std::unique_ptr<Contract> ICTe::ConfirmarIntegracaoCTeComplementar(std::int32_t protocoloCTe) {
  Contract request = Request("ConfirmarIntegracaoCTeComplementar");
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// camposCCe is a pointer, so a caller can pass null for it, which fits its N|R flags. protocoloCTe
// is a plain number with no such way out.
std::unique_ptr<Contract> ICTe::GerarCCe(const Contract* camposCCe, std::int32_t protocoloCTe) {
  Contract request = Request("GerarCCe");
  SetArgument(request, "camposCCe", camposCCe);
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// The whole content is in the contract passed in. The method adds nothing to it, so whatever ties
// the correction to its CTe has to be filled in by the caller beforehand.
std::unique_ptr<Contract> ICTe::EnviarCCe(const Contract* cce) {
  Contract request = Request("EnviarCCe");
  SetArgument(request, "cce", cce);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::ConfirmarRecebimentoCancelamentoCTeComplementar(std::int32_t protocoloCTe) {
  Contract request = Request("ConfirmarRecebimentoCancelamentoCTeComplementar");
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// Looks up one CTe by number. The caller still chooses the document type to be returned, which
// BuscarCTePorChave does not offer.
std::unique_ptr<Contract> ICTe::BuscarCTePorProtocolo(std::int32_t protocoloCTe, std::string_view tipoDocumentoRetorno) {
  Contract request = Request("BuscarCTePorProtocolo");
  request.SetInt("protocoloCTe", protocoloCTe);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  return Call(request);
}

// Has the same parameter types in the same order as ConfirmarPagamentoCTe, but it fills
// dataPrevisaoPagamento where that one fills dataPagamento. Calling the wrong one of the two
// compiles and sends a different operation.
std::unique_ptr<Contract> ICTe::InformarPrevisaoPagamentoCTe(std::int32_t protocoloCTe, const std::string& dataPrevisaoPagamento, const std::string& observacao) {
  Contract request = Request("InformarPrevisaoPagamentoCTe");
  request.SetInt("protocoloCTe", protocoloCTe);
  request.SetString("dataPrevisaoPagamento", dataPrevisaoPagamento);
  request.SetString("observacao", observacao);
  return Call(request);
}

// The method keeps no record of what it has sent, so calling it twice for the same protocoloCTe
// issues two requests. Avoiding a repeat is up to the caller.
std::unique_ptr<Contract> ICTe::ConfirmarPagamentoCTe(std::int32_t protocoloCTe, const std::string& dataPagamento, const std::string& observacao) {
  Contract request = Request("ConfirmarPagamentoCTe");
  request.SetInt("protocoloCTe", protocoloCTe);
  request.SetString("dataPagamento", dataPagamento);
  request.SetString("observacao", observacao);
  return Call(request);
}

// Returns a page of ints, so a caller who needs the documents themselves has to make further
// lookups. BuscarCTeCanceladoPorProtocolo and ConfirmarConsultaCTeCancelado both take an int
// protocoloCTe.
std::unique_ptr<Contract> ICTe::BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// The numbers come before the dates in this signature. Arguments in the order of
// BuscarOutrosDocsPorPeriodo would not compile, but inicio and limite swapped with each other, or
// the two dates, would.
std::unique_ptr<Contract> ICTe::BuscarTitulosPorPeriodo(std::int32_t inicio, std::int32_t limite, const std::string& dataInicial, const std::string& dataFinal) {
  Contract request = Request("BuscarTitulosPorPeriodo");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  request.SetString("dataInicial", dataInicial);
  request.SetString("dataFinal", dataFinal);
  return Call(request);
}

// Answers with the same reply type as BuscarCTePorProtocolo, but its second argument is the free
// text statusCTe, not a document type. Text meant for one method is accepted by the other without
// an error from the compiler.
std::unique_ptr<Contract> ICTe::BuscarCTeCanceladoPorProtocolo(std::int32_t protocoloCTe, const std::string& statusCTe) {
  Contract request = Request("BuscarCTeCanceladoPorProtocolo");
  request.SetInt("protocoloCTe", protocoloCTe);
  request.SetString("statusCTe", statusCTe);
  return Call(request);
}

// A separate step from the lookups: neither BuscarCTeCanceladoPorProtocolo nor the paged search
// calls it, so a caller who wants the consultation confirmed has to do so explicitly, one
// protocoloCTe at a time.
std::unique_ptr<Contract> ICTe::ConfirmarConsultaCTeCancelado(std::int32_t protocoloCTe) {
  Contract request = Request("ConfirmarConsultaCTeCancelado");
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// A shorter form of BuscarCTesPorPeriodo, without codigoTipoOperacao and situacao. The reply type
// is the same, so both results can be read by the same code.
std::unique_ptr<Contract> ICTe::BuscarOutrosDocsPorPeriodo(const std::string& dataInicial, const std::string& dataFinal, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarOutrosDocsPorPeriodo");
  request.SetString("dataInicial", dataInicial);
  request.SetString("dataFinal", dataFinal);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Paged, and keyed by a Protocolos contract. BuscarFaturasCTePorProtocolo has a similar name but
// takes the int of a single CTe and answers with one FaturasCTe wrapper, without pages.
std::unique_ptr<Contract> ICTe::BuscarFaturaCTes(const Contract* protocolo, std::string_view tipoDocumentoRetorno, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarFaturaCTes");
  SetArgument(request, "protocolo", protocolo);
  request.SetEnum("tipoDocumentoRetorno", tipoDocumentoRetorno);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// The key is codigoTitulo, not the protocoloCTe that the neighbouring payment methods take; both
// are ints, so a mix-up compiles. The two Decimal amounts go out separately, increase first and
// discount second, and no net value is worked out here.
std::unique_ptr<Contract> ICTe::QuitarTituloCTe(std::int32_t codigoTitulo, const std::string& dataPagamento, const std::string& observacao, const Decimal& valorAcrescimo, const Decimal& valorDesconto) {
  Contract request = Request("QuitarTituloCTe");
  request.SetInt("codigoTitulo", codigoTitulo);
  request.SetString("dataPagamento", dataPagamento);
  request.SetString("observacao", observacao);
  request.SetDecimal("valorAcrescimo", valorAcrescimo);
  request.SetDecimal("valorDesconto", valorDesconto);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::BuscarFaturasCTePorProtocolo(std::int32_t protocoloCTe) {
  Contract request = Request("BuscarFaturasCTePorProtocolo");
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// The key is an NFe key, not a CTe key, although both are strings. The reply wraps DocumentosCTe,
// so what comes back is not the NFe contract itself.
std::unique_ptr<Contract> ICTe::BuscarNotaFiscal(const std::string& chaveNFe) {
  Contract request = Request("BuscarNotaFiscal");
  request.SetString("chaveNFe", chaveNFe);
  return Call(request);
}

// Like the search for cancelled CTes, it yields a page of ints. ConfirmarIntegracaoCTeFaturado
// below takes a single int, so a page is confirmed with one call per entry.
std::unique_ptr<Contract> ICTe::BuscarCTesFaturadosPendenteDeIntegracao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCTesFaturadosPendenteDeIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::ConfirmarIntegracaoCTeFaturado(std::int32_t protocoloCTe) {
  Contract request = Request("ConfirmarIntegracaoCTeFaturado");
  request.SetInt("protocoloCTe", protocoloCTe);
  return Call(request);
}

// Takes a pointer to a list of keys and answers with an array wrapper, so several CTes can be
// checked in one request. The vector stays the caller's; it is only read through a pointer to
// const.
std::unique_ptr<Contract> ICTe::VerificarSituacaoCTe(const std::vector<std::string>* chavesCTe) {
  Contract request = Request("VerificarSituacaoCTe");
  SetArgument(request, "chavesCTe", chavesCTe);
  return Call(request);
}

// SetStream is needed because the member's kind is Stream; SetString would take the same
// std::string and compile just as well. The reply wraps a string, where most of the other sending
// operations wrap a boolean.
std::unique_ptr<Contract> ICTe::EnviarArquivoXMLCTe(const std::string& arquivo) {
  Contract request = Request("EnviarArquivoXMLCTe");
  request.SetStream("arquivo", arquivo);
  return Call(request);
}

// Four of the six arguments are strings, and the last two are both remarks: first the one for the
// cancelling CTe, then the one for the substitute. Swapping them compiles and puts each text on
// the wrong document, so check the order whenever a call is edited.
std::unique_ptr<Contract> ICTe::AnularCTe(std::int32_t protocoloCTe, const std::string& dataEventoDesacordo, const Decimal& valorCTeSustituicao, const std::string& cnpjTomador, const std::string& observacaoCTeAnulacao, const std::string& observacaoCTeSustituicao) {
  Contract request = Request("AnularCTe");
  request.SetInt("protocoloCTe", protocoloCTe);
  request.SetString("dataEventoDesacordo", dataEventoDesacordo);
  request.SetDecimal("valorCTeSustituicao", valorCTeSustituicao);
  request.SetString("cnpjTomador", cnpjTomador);
  request.SetString("observacaoCTeAnulacao", observacaoCTeAnulacao);
  request.SetString("observacaoCTeSustituicao", observacaoCTeSustituicao);
  return Call(request);
}

// Both arguments are pointers and may be null on the C++ side. The elements of Ctes have to be
// built as DOV_Embarcador_CTe contracts (alias CTe3); the vector's type is just Contract, so
// elements of another contract type would compile too.
std::unique_ptr<Contract> ICTe::IntegrarDadosCTesAnteriores(const Contract* protocolo, const std::vector<Contract>* Ctes) {
  Contract request = Request("IntegrarDadosCTesAnteriores");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "Ctes", Ctes);
  return Call(request);
}

// Has exactly the same signature as IntegrarDadosCTesAnteriores, but the elements must be TokenCte
// contracts. Passing a list prepared for the other method is not caught at compile time.
std::unique_ptr<Contract> ICTe::IntegrarCTesAnteriores(const Contract* protocolo, const std::vector<Contract>* TokensXMLCtes) {
  Contract request = Request("IntegrarCTesAnteriores");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "TokensXMLCtes", TokensXMLCtes);
  return Call(request);
}

// Takes the number of the load, not of a CTe, so a caller cannot single out one document through
// this method.
std::unique_ptr<Contract> ICTe::ReemitirCTesRejeitados(std::int32_t protocoloCarga) {
  Contract request = Request("ReemitirCTesRejeitados");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::RetornarIntegracaoPagamento(const Contract* retornoIntegracaoPagamento) {
  Contract request = Request("RetornarIntegracaoPagamento");
  SetArgument(request, "retornoIntegracaoPagamento", retornoIntegracaoPagamento);
  return Call(request);
}

// Finds a CTe by its key and answers with the S2VakUsz wrapper, unlike the lookup by number.
// Switching a caller from one lookup to the other means changing the code that reads the reply as
// well.
std::unique_ptr<Contract> ICTe::BuscarCTePorChave(const std::string& chaveCTe) {
  Contract request = Request("BuscarCTePorChave");
  request.SetString("chaveCTe", chaveCTe);
  return Call(request);
}

// The three keys are all strings in a row, numeroCarga, numeroBooking and numeroOS, and
// EnviarDadosAverbacao repeats the same order. A key that is not known can be given only as an
// empty string; no rule about which of them must be filled is applied here.
std::unique_ptr<Contract> ICTe::EnviarCTeAnterior(const Contract* cte, const std::string& numeroCarga, const std::string& numeroBooking, const std::string& numeroOS) {
  Contract request = Request("EnviarCTeAnterior");
  SetArgument(request, "cte", cte);
  request.SetString("numeroCarga", numeroCarga);
  request.SetString("numeroBooking", numeroBooking);
  request.SetString("numeroOS", numeroOS);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::EnviarDadosAverbacao(const Contract* dadosAverbacao, const std::string& numeroCarga, const std::string& numeroBooking, const std::string& numeroOS) {
  Contract request = Request("EnviarDadosAverbacao");
  SetArgument(request, "dadosAverbacao", dadosAverbacao);
  request.SetString("numeroCarga", numeroCarga);
  request.SetString("numeroBooking", numeroBooking);
  request.SetString("numeroOS", numeroOS);
  return Call(request);
}

// The reply wraps an array of DadosAverbacao, so reading code has to allow for more than one entry
// for a single chaveCTe. EnviarDadosAverbacao sends one such contract at a time.
std::unique_ptr<Contract> ICTe::BuscarDadosAverbacao(const std::string& chaveCTe) {
  Contract request = Request("BuscarDadosAverbacao");
  request.SetString("chaveCTe", chaveCTe);
  return Call(request);
}

std::unique_ptr<Contract> ICTe::SalvarDadosDoMercante(const Contract* dadosDoMercante) {
  Contract request = Request("SalvarDadosDoMercante");
  SetArgument(request, "dadosDoMercante", dadosDoMercante);
  return Call(request);
}

// Everything is packed into one DadosCTes contract, with no Protocolos argument beside it. Take
// care with the name: the plural IntegrarDadosCTesAnteriores is another operation with other
// arguments.
std::unique_ptr<Contract> ICTe::IntegrarDadosCTeAnteriores(const Contract* dadosCtes) {
  Contract request = Request("IntegrarDadosCTeAnteriores");
  SetArgument(request, "dadosCtes", dadosCtes);
  return Call(request);
}

// A single contract carries the whole request, whereas AnularCTe spells out its values as separate
// arguments. The two are distinct operations with distinct request types, though both replies wrap
// a boolean.
std::unique_ptr<Contract> ICTe::RealizarAnulacaoGerencial(const Contract* requestAnulacao) {
  Contract request = Request("RealizarAnulacaoGerencial");
  SetArgument(request, "requestAnulacao", requestAnulacao);
  return Call(request);
}

// Expects the DOV_Embarcador_CTe contract, alias CTe3. The similarly named CTe4 is the
// DOV_WebService_CTe contract and does not match the type given in the cte row.
std::unique_ptr<Contract> ICTe::EnviarCTe(const Contract* cte, std::int32_t protocoloCarga) {
  Contract request = Request("EnviarCTe");
  SetArgument(request, "cte", cte);
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Each call creates a new client, and the returned shared_ptr is its owner; nothing is cached
// here. HTTPRIO is taken by value and moved on, so a caller who passes a copy keeps a share in the
// same transport, and one who passes it with std::move gives that share up. The choice between
// UseWSDL, Addr and DefaultHost is left to BindTransport, which gets all three together with
// kBinding.
std::shared_ptr<ICTe> GetICTe(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  return std::make_shared<ICTe>(platform::net::soap::BindTransport(kBinding, DefaultHost, UseWSDL, Addr, std::move(HTTPRIO)));
}

}  // namespace WSCTe
