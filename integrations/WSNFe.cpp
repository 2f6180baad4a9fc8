/*
 * Turns typed C++ calls into SOAP requests for the operations of the INFe port and hands back
 * their answer envelopes. Static tables describe the parameters and the answer type of each
 * operation; INFeInfo publishes them, and kBinding holds the endpoint data from which GetINFe
 * builds a port. A method takes one path: Request starts a contract for the named operation,
 * setters fill in the arguments, and Call performs the exchange and yields the result. Methods and
 * tables are tied only by text, so operation and parameter names must be spelt alike in both. The
 * tables are const and a request is a local object, so nothing here is remembered between calls.
 */
#include "integrations/WSNFe.h"

#include "integrations/FreightPlatformContracts.h"

namespace WSNFe {

using namespace FreightPlatformContracts;
using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::SetArgument;

// These are references, so an alias is a second name for a shared descriptor and not a copy:
// &Anexo2 equals &c_DOV_Embarcador_Carga__Anexo. The digit ending an alias is absent from the c_
// name. The request and operation tables further down use the c_ names directly, so renaming an
// alias leaves them untouched, while pointing an alias at another contract would make callers and
// tables disagree.
const ContractType& Anexo2 = c_DOV_Embarcador_Carga__Anexo;
const ContractType& Averbacao2 = c_DOV_Embarcador_Carga__Averbacao;
const ContractType& Banco2 = c_DOV_Embarcador_Pessoas__Banco;
const ContractType& Canhoto2 = c_DOV_Embarcador_NFe__Canhoto;
const ContractType& CanhotoAvulso2 = c_DOV_Embarcador_NFe__CanhotoAvulso;
const ContractType& CanhotoNotaFiscal2 = c_DOV_Embarcador_NFe__CanhotoNotaFiscal;
const ContractType& CargaPedidoProduto2 = c_DOV_Embarcador_Carga__CargaPedidoProduto;
const ContractType& CentroCusto2 = c_DOV_Embarcador_Carga__CentroCusto;
const ContractType& CentroResultado2 = c_DOV_Embarcador_Financeiro__CentroResultado;
const ContractType& Certificado2 = c_DOV_Embarcador_Pessoas__Certificado;
const ContractType& Componente2 = c_DOV_Embarcador_Frete__Componente;
const ContractType& ComponenteAdicional2 = c_DOV_Embarcador_Frete__ComponenteAdicional;
const ContractType& Container2 = c_DOV_Embarcador_Carga__Container;
const ContractType& DadosBancarios2 = c_DOV_Embarcador_Pessoas__DadosBancarios;
const ContractType& DadosNotaFiscal2 = c_DOV_WebService_NFe__DadosNotaFiscal;
const ContractType& DivisaoCapacidadeModeloVeicular2 = c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular;
// Two different contracts are called Empresa, and only the digit tells their aliases apart:
// Empresa3 is the one from Embarcador_Pessoas, Empresa4 the one directly under DOV. Both have the
// same C++ type, so the compiler accepts either where the other is needed.
const ContractType& Empresa3 = c_DOV_Embarcador_Pessoas__Empresa;
const ContractType& Empresa4 = c_DOV__Empresa;
const ContractType& Endereco2 = c_DOV_Embarcador_Localidade__Endereco;
const ContractType& EnderecoDadosComplementares2 = c_DOV_Embarcador_Localidade__EnderecoDadosComplementares;
const ContractType& EnderecoProduto2 = c_DOV_Embarcador_Produtos__EnderecoProduto;
const ContractType& Equipamento2 = c_DOV_Embarcador_Frota__Equipamento;
const ContractType& Filiais2 = c_DOV_WebService_Pedido__Filiais;
const ContractType& Filial2 = c_DOV_Embarcador_Filial__Filial;
const ContractType& FinalidadeProduto2 = c_DOV_Embarcador_Pedido__FinalidadeProduto;
const ContractType& FreteValor2 = c_DOV_Embarcador_Frete__FreteValor;
const ContractType& GrupoPessoa2 = c_DOV_Embarcador_Pessoas__GrupoPessoa;
const ContractType& ICMS2 = c_DOV_Embarcador_ICMS__ICMS;
const ContractType& ISS2 = c_DOV_Embarcador_ISS__ISS;
const ContractType& LinhaSeparacao2 = c_DOV_Embarcador_Pedido__LinhaSeparacao;
const ContractType& Localidade2 = c_DOV__Localidade;
const ContractType& Lote2 = c_DOV_Embarcador_NFe__Lote;
const ContractType& Marca2 = c_DOV_Embarcador_Frota__Marca;
const ContractType& MarcaProduto2 = c_DOV_Embarcador_Pedido__MarcaProduto;
const ContractType& MesoRegiao2 = c_DOV_WebService__MesoRegiao;
const ContractType& Modelo2 = c_DOV_Embarcador_Frota__Modelo;
const ContractType& ModeloVeicular2 = c_DOV_Embarcador_Carga__ModeloVeicular;
const ContractType& Motorista2 = c_DOV_Embarcador_Carga__Motorista;
const ContractType& MotoristaContato2 = c_DOV_Embarcador_Carga__MotoristaContato;
const ContractType& Navio2 = c_DOV_Embarcador_Carga__Navio;
// Mind the digit here, because the operations below do not agree on one NotaFiscal contract.
// RemoverNotaFiscal declares the WebService_Carga contract, which is NotaFiscal3, while the
// methods that take a list called notasFiscais declare the Embarcador_NFe contract, which is
// NotaFiscal4.
const ContractType& NotaFiscal3 = c_DOV_WebService_Carga__NotaFiscal;
const ContractType& NotaFiscal4 = c_DOV_Embarcador_NFe__NotaFiscal;
const ContractType& NotaFiscalChave2 = c_DOV_Embarcador_NFe__NotaFiscalChave;
const ContractType& NotaFiscalContabilizacao2 = c_DOV_Embarcador_NFe__NotaFiscalContabilizacao;
const ContractType& Organizacao2 = c_DOV_WebService_Pedido__Organizacao;
// The page contracts are not answers by themselves. Each of these five has a matching
// RetornoOfPaginacaoOf alias below, and the operation table names that outer envelope. The letters
// after the element name are part of the contract name and must be kept exactly.
const ContractType& PaginacaoOfCanhoto6G1AQy_Sx2 = c_VEV_WebService__PaginacaoOfCanhoto6G1AQy_Sx;
const ContractType& PaginacaoOfCanhotoAvulso6G1AQy_Sx2 = c_VEV_WebService__PaginacaoOfCanhotoAvulso6G1AQy_Sx;
const ContractType& PaginacaoOfDadosNotaFiscalgj5B5PAD2 = c_VEV_WebService__PaginacaoOfDadosNotaFiscalgj5B5PAD;
const ContractType& PaginacaoOfNotaFiscal6G1AQy_Sx2 = c_VEV_WebService__PaginacaoOfNotaFiscal6G1AQy_Sx;
const ContractType& PaginacaoOfProtocolosVQbIXuKl2 = c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl;
const ContractType& Pais2 = c_DOV_Embarcador_Localidade__Pais;
const ContractType& Pedido2 = c_DOV_WebService_Carga__Pedido;
const ContractType& Pessoa2 = c_DOV_Embarcador_Pessoas__Pessoa;
const ContractType& PlanoDeConta2 = c_DOV_Embarcador_Financeiro__PlanoDeConta;
const ContractType& Porto2 = c_DOV_Embarcador_Carga__Porto;
const ContractType& Produto2 = c_DOV_Embarcador_Pedido__Produto;
const ContractType& ProdutoDivisaoCapacidade2 = c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade;
const ContractType& PropostaComercial2 = c_DOV_Embarcador_Carga__PropostaComercial;
const ContractType& Proprietario2 = c_DOV_Embarcador_Frota__Proprietario;
// This is the contract declared for a parameter called protocolo when that parameter is of
// Kind::Contract, as in IntegrarNotasFiscais or VincularNotaFiscal. The same parameter name is a
// plain integer in BuscarCanhoto and ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais, so the
// name alone does not tell a caller what to pass.
const ContractType& Protocolos4 = c_DOV_WebService_Carga__Protocolos;
const ContractType& Regiao2 = c_DOV_Embarcador_Localidade__Regiao;
// The ten RetornoOf aliases from here to RetornoOfstring2 are the answer types found in
// kOperations. A caller that inspects a returned envelope can use them to name the type it
// expects, for example RetornoOfint2 for IntegrarNotaFiscal.
const ContractType& RetornoOfCanhotoNotaFiscal6G1AQy_Sx2 = c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx;
const ContractType& RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU;
const ContractType& RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU;
const ContractType& RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU;
const ContractType& RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU;
const ContractType& RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU;
const ContractType& RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2 = c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX;
const ContractType& RetornoOfboolean2 = c_VEV_WebService__RetornoOfboolean;
const ContractType& RetornoOfint2 = c_VEV_WebService__RetornoOfint;
const ContractType& RetornoOfstring2 = c_VEV_WebService__RetornoOfstring;
const ContractType& Schedule2 = c_DOV_Embarcador_Carga__Schedule;
const ContractType& SegmentoVeiculo2 = c_DOV_Embarcador_Frota__SegmentoVeiculo;
const ContractType& TecnologiaRastreador2 = c_DOV_Embarcador_Frota__TecnologiaRastreador;
const ContractType& TerminalPorto2 = c_DOV_Embarcador_Carga__TerminalPorto;
const ContractType& TipoCargaEmbarcador2 = c_DOV_Embarcador_Carga__TipoCargaEmbarcador;
const ContractType& TipoComunicacaoRastreador2 = c_DOV_Embarcador_Frota__TipoComunicacaoRastreador;
const ContractType& TipoContainer2 = c_DOV_Embarcador_Carga__TipoContainer;
const ContractType& TipoEmbalagem2 = c_DOV_Embarcador_Pedido__TipoEmbalagem;
const ContractType& TipoOperacao2 = c_DOV_Embarcador_Carga__TipoOperacao;
const ContractType& TokenNF2 = c_DOV_Embarcador_NFe__TokenNF;
const ContractType& Transbordo2 = c_DOV_Embarcador_Carga__Transbordo;
const ContractType& UnidadeDeMedida2 = c_DOV_Embarcador_Carga__UnidadeDeMedida;
const ContractType& ValePedagio2 = c_DOV_MDFe__ValePedagio;
const ContractType& Veiculo2 = c_DOV_Embarcador_Frota__Veiculo;
const ContractType& Viagem2 = c_DOV_Embarcador_Carga__Viagem;
const ContractType& Volume2 = c_DOV_Embarcador_NFe__Volume;

// The enumerations come from three groups, shown by the prefix of the e_ name, and the aliases
// drop that prefix. No operation here takes an enumeration directly as a parameter, so the request
// tables below never refer to these descriptors.
const EnumType& FormaAverbacaoCTE = e_Dominio_Enumeradores__FormaAverbacaoCTE;
const EnumType& TipoCompraValePedagio = e_Dominio_Enumeradores__TipoCompraValePedagio;
const EnumType& TipoDocumentoAverbacao = e_Dominio_Enumeradores__TipoDocumentoAverbacao;
const EnumType& TipoPagamento = e_Dominio_Enumeradores__TipoPagamento;
const EnumType& TipoPessoa = e_Dominio_Enumeradores__TipoPessoa;
const EnumType& TipoPropostaFeeder = e_Dominio_Enumeradores__TipoPropostaFeeder;
const EnumType& TipoProprietarioVeiculo = e_Dominio_Enumeradores__TipoProprietarioVeiculo;
const EnumType& TipoTomador = e_Dominio_Enumeradores__TipoTomador;
const EnumType& UnidadeMedida = e_Dominio_Enumeradores__UnidadeMedida;
const EnumType& OrgaoEmissorRG = e_DOV_Enumerador__OrgaoEmissorRG;
const EnumType& ClassificacaoNFe = e_DOV_Embarcador_Enumeradores__ClassificacaoNFe;
const EnumType& DirecaoViagemMultimodal = e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal;
const EnumType& Escolaridade = e_DOV_Embarcador_Enumeradores__Escolaridade;
const EnumType& EstadoCivil = e_DOV_Embarcador_Enumeradores__EstadoCivil;
const EnumType& IndicadorIE = e_DOV_Embarcador_Enumeradores__IndicadorIE;
const EnumType& ModalPropostaMultimodal = e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal;
const EnumType& ModalidadePagamentoFrete = e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete;
const EnumType& ModoCompraValePedagioTarget = e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget;
const EnumType& ParametroRateioFormula = e_DOV_Embarcador_Enumeradores__ParametroRateioFormula;
const EnumType& RegimeTributario = e_DOV_Embarcador_Enumeradores__RegimeTributario;
// This is an enumeration, whereas SolicitarCancelamentoDoPedido answers with the contract behind
// RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2. A caller therefore receives an envelope from
// that method and not a bare value of this enumeration.
const EnumType& RetornoSolicitacaoCancelamento = e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento;
const EnumType& SituacaoCanhoto = e_DOV_Embarcador_Enumeradores__SituacaoCanhoto;
const EnumType& SituacaoDigitalizacaoCanhoto = e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto;
const EnumType& SituacaoFilial = e_DOV_Embarcador_Enumeradores__SituacaoFilial;
const EnumType& SituacaoNFeSefaz = e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz;
const EnumType& StatusNfe = e_DOV_Embarcador_Enumeradores__StatusNfe;
const EnumType& TipoCanhoto = e_DOV_Embarcador_Enumeradores__TipoCanhoto;
const EnumType& TipoCarroceria = e_DOV_Embarcador_Enumeradores__TipoCarroceria;
const EnumType& TipoCobrancaMultimodal = e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal;
const EnumType& TipoComponenteFrete = e_DOV_Embarcador_Enumeradores__TipoComponenteFrete;
const EnumType& TipoContaBanco = e_DOV_Embarcador_Enumeradores__TipoContaBanco;
const EnumType& TipoEmbarcacao = e_DOV_Embarcador_Enumeradores__TipoEmbarcacao;
const EnumType& TipoEmissaoCTeDocumentos = e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos;
const EnumType& TipoFavorecidoCIOT = e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT;
const EnumType& TipoFilial = e_DOV_Embarcador_Enumeradores__TipoFilial;
const EnumType& TipoInclusaoPedagioBaseCalculoICMS = e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS;
const EnumType& TipoModeloVeicularCarga = e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga;
const EnumType& TipoMotorista = e_DOV_Embarcador_Enumeradores__TipoMotorista;
const EnumType& TipoNotaFiscalIntegrada = e_DOV_Embarcador_Enumeradores__TipoNotaFiscalIntegrada;
const EnumType& TipoOperacaoNotaFiscal = e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal;
const EnumType& TipoPagamentoCIOT = e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT;
const EnumType& TipoParentesco = e_DOV_Embarcador_Enumeradores__TipoParentesco;
const EnumType& TipoPropostaMultimodal = e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal;
const EnumType& TipoPropriedadeContainer = e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer;
const EnumType& TipoPropriedadeVeiculo = e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo;
const EnumType& TipoRodado = e_DOV_Embarcador_Enumeradores__TipoRodado;
const EnumType& TipoServicoCarga = e_DOV_Embarcador_Enumeradores__TipoServicoCarga;
const EnumType& TipoServicoMultimodal = e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal;
const EnumType& TipoVeiculo = e_DOV_Embarcador_Enumeradores__TipoVeiculo;
const EnumType& UsoMaterial = e_DOV_Embarcador_Enumeradores__UsoMaterial;

namespace {

// The request contracts and INFeInfo share this constant, so the namespace of the wrapper elements
// and that of the port cannot drift apart. Changing it affects every operation in the file at
// once.
constexpr const char* kServiceNamespace = platform::net::soap::kDefaultServiceNamespace;
// Short names keep the parameter tables readable. Both flags are constexpr, which keeps N|R a
// constant expression: the operands promote to int, and brace initialisation lets an int go into a
// narrower field only when it is a constant that fits.
constexpr unsigned char N = platform::net::soap::kNillable;
// Every parameter below carries this flag, so an absent value is not expressed by leaving the
// member out of the table. Where absence is allowed, the entry adds N. Integers, streams and the
// decimal carry R alone, which leaves their callers no null form.
constexpr unsigned char R = platform::net::soap::kRequired;

// In these rows the name and the kind come first. The third column points to the contract type for
// Kind::Contract and Kind::ContractList and is null for the rest; the fourth is null throughout.
// The fifth is filled only for lists and names the item element, and the last holds the flags. A
// new parameter needs a row here, a higher count in the request contract and a setter call in the
// method.
const MemberInfo BuscarNotasFiscaisVinculadas_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"protocoloPedido", Kind::Int, nullptr, nullptr, nullptr, R},
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
// The last number is the length of the parameter array and is typed by hand, so it must change
// together with the rows: here five rows and 5. A smaller number would hide the last rows from
// readers of the descriptor, and a larger one would let them read past the end of the array.
const ContractType BuscarNotasFiscaisVinculadas_request{kServiceNamespace, "BuscarNotasFiscaisVinculadas", BuscarNotasFiscaisVinculadas_params, 5};
// Kind::Stream is used for file content, while a token passed to another operation is a
// Kind::String. The two kinds have separate setters, SetStream and SetString, although both
// arguments arrive in C++ as std::string, so the compiler does not notice when they are mixed up.
const MemberInfo EnviarStreamImagemCanhoto_params[] = {
    {"imagem", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarStreamImagemCanhoto_request{kServiceNamespace, "EnviarStreamImagemCanhoto", EnviarStreamImagemCanhoto_params, 1};
const MemberInfo EnviarImagemCanhotoLeituraOCR_params[] = {
    {"usuario", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tokenImagem", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType EnviarImagemCanhotoLeituraOCR_request{kServiceNamespace, "EnviarImagemCanhotoLeituraOCR", EnviarImagemCanhotoLeituraOCR_params, 2};
// This is the longest parameter list of the file and the only one with a Kind::DateTime row. That
// row is nillable, and for this reason the method takes a std::optional for it; the integer rows
// are not, so numeroNota and serieNota need a value even when the caller identifies the note by
// chaveNFe.
const MemberInfo EnviarImagemCanhoto_params[] = {
    {"latitude", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"longitude", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"usuario", Kind::Int, nullptr, nullptr, nullptr, R},
    {"canhoto", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tokenImagem", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataEntregaNotaCliente", Kind::DateTime, nullptr, nullptr, nullptr, N|R},
    {"chaveNFe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroNota", Kind::Int, nullptr, nullptr, nullptr, R},
    {"serieNota", Kind::Int, nullptr, nullptr, nullptr, R},
    {"cnpjCpfEmissor", Kind::String, nullptr, nullptr, nullptr, N|R},
};
// Ten rows above, hence 10. The count covers all parameters, including those that a caller may
// send as nil.
const ContractType EnviarImagemCanhoto_request{kServiceNamespace, "EnviarImagemCanhoto", EnviarImagemCanhoto_params, 10};
const MemberInfo BuscarCargasAguardandoNotasFiscais_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCargasAguardandoNotasFiscais_request{kServiceNamespace, "BuscarCargasAguardandoNotasFiscais", BuscarCargasAguardandoNotasFiscais_params, 3};
// A contract parameter stores the address of its shared descriptor, so the layout of Protocolos is
// defined in one place and a change to it reaches all operations that take it.
const MemberInfo ConfirmarRecebimentoCargaAguardandoNotasFiscais_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType ConfirmarRecebimentoCargaAguardandoNotasFiscais_request{kServiceNamespace, "ConfirmarRecebimentoCargaAguardandoNotasFiscais", ConfirmarRecebimentoCargaAguardandoNotasFiscais_params, 1};
const MemberInfo EnviarArquivoXMLNFe_params[] = {
    {"arquivo", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarArquivoXMLNFe_request{kServiceNamespace, "EnviarArquivoXMLNFe", EnviarArquivoXMLNFe_params, 1};
// For a list of contracts the third column is the type of one item, not of the list, and the fifth
// gives the element name that surrounds each item, here TokenNF. With two tokens the list
// therefore holds two TokenNF elements.
const MemberInfo IntegrarNotasFiscais_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"TokensXMLNotasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__TokenNF, nullptr, "TokenNF", N|R},
};
const ContractType IntegrarNotasFiscais_request{kServiceNamespace, "IntegrarNotasFiscais", IntegrarNotasFiscais_params, 2};
// The first two rows repeat those of IntegrarNotasFiscais and the last two are additions.
// Averbacao and ValePedagio start with a capital while protocolo does not; XML names are
// case-sensitive, so the spelling must stay as it is here and in the setters.
const MemberInfo IntegrarNotasFiscaisComAverbacaoeValePedagio_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"TokensXMLNotasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__TokenNF, nullptr, "TokenNF", N|R},
    {"Averbacao", Kind::Contract, &c_DOV_Embarcador_Carga__Averbacao, nullptr, nullptr, N|R},
    {"ValePedagio", Kind::Contract, &c_DOV_MDFe__ValePedagio, nullptr, nullptr, N|R},
};
const ContractType IntegrarNotasFiscaisComAverbacaoeValePedagio_request{kServiceNamespace, "IntegrarNotasFiscaisComAverbacaoeValePedagio", IntegrarNotasFiscaisComAverbacaoeValePedagio_params, 4};
// A single token is declared as Kind::Contract with no item name, unlike the token lists of the
// operations above. Both forms use the same TokenNF descriptor, so a token contract built for one
// fits the other.
const MemberInfo IntegrarNotaFiscal_params[] = {
    {"tokenXML", Kind::Contract, &c_DOV_Embarcador_NFe__TokenNF, nullptr, nullptr, N|R},
};
const ContractType IntegrarNotaFiscal_request{kServiceNamespace, "IntegrarNotaFiscal", IntegrarNotaFiscal_params, 1};
const MemberInfo InformarCancelamentoNotaFiscal_params[] = {
    {"protocoloNFe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType InformarCancelamentoNotaFiscal_request{kServiceNamespace, "InformarCancelamentoNotaFiscal", InformarCancelamentoNotaFiscal_params, 1};
const MemberInfo IntegrarNotaFiscalPorPedido_params[] = {
    {"Pedido", Kind::Contract, &c_DOV_WebService_Carga__Pedido, nullptr, nullptr, N|R},
    {"TokenXMLNotaFiscal", Kind::Contract, &c_DOV_Embarcador_NFe__TokenNF, nullptr, nullptr, N|R},
};
const ContractType IntegrarNotaFiscalPorPedido_request{kServiceNamespace, "IntegrarNotaFiscalPorPedido", IntegrarNotaFiscalPorPedido_params, 2};
const MemberInfo SolicitarNotasFiscais_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType SolicitarNotasFiscais_request{kServiceNamespace, "SolicitarNotasFiscais", SolicitarNotasFiscais_params, 1};
const MemberInfo BuscarCanhotosAvulsos_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCanhotosAvulsos_request{kServiceNamespace, "BuscarCanhotosAvulsos", BuscarCanhotosAvulsos_params, 3};
const MemberInfo BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario_request{kServiceNamespace, "BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario", BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario_params, 2};
const MemberInfo ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario_params[] = {
    {"protocoloNFe", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario_request{kServiceNamespace, "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario", ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario_params, 1};
const MemberInfo ExcluirNotaFiscalPorChave_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"chaveNFe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType ExcluirNotaFiscalPorChave_request{kServiceNamespace, "ExcluirNotaFiscalPorChave", ExcluirNotaFiscalPorChave_params, 2};
const MemberInfo ExcluirNotaFiscal_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"protocoloNotaFiscal", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ExcluirNotaFiscal_request{kServiceNamespace, "ExcluirNotaFiscal", ExcluirNotaFiscal_params, 2};
// The note is declared with the WebService_Carga contract, not with the Embarcador_NFe one used by
// the three list operations that follow. Contracts of the two types are both plain Contract
// objects in C++, so a mix-up is not caught at compile time.
const MemberInfo RemoverNotaFiscal_params[] = {
    {"notaFiscal", Kind::Contract, &c_DOV_WebService_Carga__NotaFiscal, nullptr, nullptr, N|R},
};
const ContractType RemoverNotaFiscal_request{kServiceNamespace, "RemoverNotaFiscal", RemoverNotaFiscal_params, 1};
// Here the list comes before the control number, and the method has the same order. The descriptor
// in the third column must be the Embarcador_NFe note, whose item element is written NotaFiscal.
const MemberInfo InformarNotasFiscaisPorNumeroControle_params[] = {
    {"notasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N|R},
    {"NumeroControle", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType InformarNotasFiscaisPorNumeroControle_request{kServiceNamespace, "InformarNotasFiscaisPorNumeroControle", InformarNotasFiscaisPorNumeroControle_params, 2};
const MemberInfo InformarDadosContabeisNotaFiscal_params[] = {
    {"notasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N|R},
};
const ContractType InformarDadosContabeisNotaFiscal_request{kServiceNamespace, "InformarDadosContabeisNotaFiscal", InformarDadosContabeisNotaFiscal_params, 1};
const MemberInfo IntegrarDadosNotasFiscais_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"notasFiscais", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscal, nullptr, "NotaFiscal", N|R},
};
const ContractType IntegrarDadosNotasFiscais_request{kServiceNamespace, "IntegrarDadosNotasFiscais", IntegrarDadosNotasFiscais_params, 2};
const MemberInfo EnviarStreamImagemOcorrencia_params[] = {
    {"imagem", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarStreamImagemOcorrencia_request{kServiceNamespace, "EnviarStreamImagemOcorrencia", EnviarStreamImagemOcorrencia_params, 1};
const MemberInfo EnviarDigitalizacaoCanhoto_params[] = {
    {"canhotoIntegracao", Kind::Contract, &c_DOV_Embarcador_NFe__Canhoto, nullptr, nullptr, N|R},
};
const ContractType EnviarDigitalizacaoCanhoto_request{kServiceNamespace, "EnviarDigitalizacaoCanhoto", EnviarDigitalizacaoCanhoto_params, 1};
const MemberInfo EnviarImagemOcorrencia_params[] = {
    {"usuario", Kind::Int, nullptr, nullptr, nullptr, R},
    {"ocorrencia", Kind::Int, nullptr, nullptr, nullptr, R},
    {"tokenImagem", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType EnviarImagemOcorrencia_request{kServiceNamespace, "EnviarImagemOcorrencia", EnviarImagemOcorrencia_params, 3};
const MemberInfo BuscarCanhotosNotasFiscaisDigitalizados_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCanhotosNotasFiscaisDigitalizados_request{kServiceNamespace, "BuscarCanhotosNotasFiscaisDigitalizados", BuscarCanhotosNotasFiscaisDigitalizados_params, 2};
// In this table and in the one for BuscarCanhoto, protocolo is a single integer. Do not copy the
// row from an operation where the parameter of that name is a Protocolos contract, since the
// method uses SetInt.
const MemberInfo ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais_request{kServiceNamespace, "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais_params, 1};
const MemberInfo BuscarCanhoto_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCanhoto_request{kServiceNamespace, "BuscarCanhoto", BuscarCanhoto_params, 1};
const MemberInfo BuscarCanhotoPorChaveNFe_params[] = {
    {"chaveNFe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCanhotoPorChaveNFe_request{kServiceNamespace, "BuscarCanhotoPorChaveNFe", BuscarCanhotoPorChaveNFe_params, 1};
const MemberInfo SolicitarCancelamentoDoPedido_params[] = {
    {"protocoloIntegracaoPedido", Kind::Int, nullptr, nullptr, nullptr, R},
    {"motivoDoCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarCancelamentoDoPedido_request{kServiceNamespace, "SolicitarCancelamentoDoPedido", SolicitarCancelamentoDoPedido_params, 2};
// The two string lists have no contract type, so the third column stays null, but they still need
// an item name, here string. The decimal row has no N flag: a container weight must be supplied,
// while the texts and both lists are declared nillable.
const MemberInfo EnvioNFeColeta_params[] = {
    {"numeroOS", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"numeroContainer", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"taraContainer", Kind::Decimal, nullptr, nullptr, nullptr, R},
    {"listaLacres", Kind::StringList, nullptr, nullptr, "string", N|R},
    {"listaChaves", Kind::StringList, nullptr, nullptr, "string", N|R},
};
const ContractType EnvioNFeColeta_request{kServiceNamespace, "EnvioNFeColeta", EnvioNFeColeta_params, 5};
// The two dates are declared as Kind::String, unlike the DateTime row of EnviarImagemCanhoto. They
// therefore go out as text supplied by the caller, and a date object has to be formatted before
// the call.
const MemberInfo BuscarNotasPorNumeroCarga_params[] = {
    {"numerosCarga", Kind::StringList, nullptr, nullptr, "string", N|R},
    {"dataCriacaoCargaInicial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataCriacaoCargaFinal", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoIntegracaoFilial", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"destinatario", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarNotasPorNumeroCarga_request{kServiceNamespace, "BuscarNotasPorNumeroCarga", BuscarNotasPorNumeroCarga_params, 6};
const MemberInfo EnviarXMLNotaFiscal_params[] = {
    {"arquivo", Kind::Stream, nullptr, nullptr, nullptr, R},
};
const ContractType EnviarXMLNotaFiscal_request{kServiceNamespace, "EnviarXMLNotaFiscal", EnviarXMLNotaFiscal_params, 1};
const MemberInfo VincularNotaFiscal_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"listaNotasFiscaisChaves", Kind::ContractList, &c_DOV_Embarcador_NFe__NotaFiscalChave, nullptr, "NotaFiscalChave", N|R},
};
const ContractType VincularNotaFiscal_request{kServiceNamespace, "VincularNotaFiscal", VincularNotaFiscal_params, 2};

// Each row joins an operation name to its request contract and to the contract of its answer. The
// request addresses refer to the constants above, so those must be declared first. Choosing the
// wrong answer type compiles without complaint, because the column accepts a pointer to any
// ContractType. Most answers are RetornoOfboolean; the searches and uploads are the main
// exceptions, for example RetornoOfstring for EnviarXMLNotaFiscal.
const OperationInfo kOperations[] = {
    {"BuscarNotasFiscaisVinculadas", &BuscarNotasFiscaisVinculadas_request, &c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU},
    {"EnviarStreamImagemCanhoto", &EnviarStreamImagemCanhoto_request, &c_VEV_WebService__RetornoOfstring},
    {"EnviarImagemCanhotoLeituraOCR", &EnviarImagemCanhotoLeituraOCR_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarImagemCanhoto", &EnviarImagemCanhoto_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargasAguardandoNotasFiscais", &BuscarCargasAguardandoNotasFiscais_request, &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU},
    {"ConfirmarRecebimentoCargaAguardandoNotasFiscais", &ConfirmarRecebimentoCargaAguardandoNotasFiscais_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarArquivoXMLNFe", &EnviarArquivoXMLNFe_request, &c_VEV_WebService__RetornoOfstring},
    {"IntegrarNotasFiscais", &IntegrarNotasFiscais_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarNotasFiscaisComAverbacaoeValePedagio", &IntegrarNotasFiscaisComAverbacaoeValePedagio_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarNotaFiscal", &IntegrarNotaFiscal_request, &c_VEV_WebService__RetornoOfint},
    {"InformarCancelamentoNotaFiscal", &InformarCancelamentoNotaFiscal_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarNotaFiscalPorPedido", &IntegrarNotaFiscalPorPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"SolicitarNotasFiscais", &SolicitarNotasFiscais_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCanhotosAvulsos", &BuscarCanhotosAvulsos_request, &c_VEV_WebService__RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU},
    {"BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario", &BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario_request, &c_VEV_WebService__RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU},
    {"ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario", &ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario_request, &c_VEV_WebService__RetornoOfboolean},
    {"ExcluirNotaFiscalPorChave", &ExcluirNotaFiscalPorChave_request, &c_VEV_WebService__RetornoOfboolean},
    {"ExcluirNotaFiscal", &ExcluirNotaFiscal_request, &c_VEV_WebService__RetornoOfboolean},
    {"RemoverNotaFiscal", &RemoverNotaFiscal_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarNotasFiscaisPorNumeroControle", &InformarNotasFiscaisPorNumeroControle_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarDadosContabeisNotaFiscal", &InformarDadosContabeisNotaFiscal_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarDadosNotasFiscais", &IntegrarDadosNotasFiscais_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarStreamImagemOcorrencia", &EnviarStreamImagemOcorrencia_request, &c_VEV_WebService__RetornoOfstring},
    {"EnviarDigitalizacaoCanhoto", &EnviarDigitalizacaoCanhoto_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarImagemOcorrencia", &EnviarImagemOcorrencia_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCanhotosNotasFiscaisDigitalizados", &BuscarCanhotosNotasFiscaisDigitalizados_request, &c_VEV_WebService__RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU},
    {"ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", &ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCanhoto", &BuscarCanhoto_request, &c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx},
    {"BuscarCanhotoPorChaveNFe", &BuscarCanhotoPorChaveNFe_request, &c_VEV_WebService__RetornoOfCanhotoNotaFiscal6G1AQy_Sx},
    {"SolicitarCancelamentoDoPedido", &SolicitarCancelamentoDoPedido_request, &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"EnvioNFeColeta", &EnvioNFeColeta_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarNotasPorNumeroCarga", &BuscarNotasPorNumeroCarga_request, &c_VEV_WebService__RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU},
    {"EnviarXMLNotaFiscal", &EnviarXMLNotaFiscal_request, &c_VEV_WebService__RetornoOfstring},
    {"VincularNotaFiscal", &VincularNotaFiscal_request, &c_VEV_WebService__RetornoOfboolean},
};

// The three texts are the path of the endpoint, the service name and the port name. The path has
// no host; GetINFe passes DefaultHost next to it. The service and port names have to match those
// in the service's WSDL when the port is bound through it.
const platform::net::soap::ServiceBinding kBinding{"/VEV.WebService/NFe.svc", "NFe", "BasicHttpBinding_INFe"};

}  // namespace

// The operation count comes from std::size, so a row added to kOperations is counted without
// further edits, in contrast to the parameter counts above. INFeInfo holds a pointer to the table,
// which is valid for the whole run because the table has static storage, even though its name is
// visible only in this file.
const platform::net::soap::PortTypeInfo INFeInfo{"INFe", kServiceNamespace, kOperations, std::size(kOperations)};

// Fetches one page per call. inicio and limite go out as given, with no range check and no loop:
// with 0 and 50 the request carries exactly 0 and 50, and a caller that wants further results must
// call again with other values. An empty chaveCTe is still passed to SetString, because a
// std::string argument has no null form.
std::unique_ptr<Contract> INFe::BuscarNotasFiscaisVinculadas(std::int32_t protocoloCarga, std::int32_t protocoloPedido, const std::string& chaveCTe, std::int32_t inicio, std::int32_t limite) {
  // The text given to Request is the operation name from kOperations, and the member names below
  // are those of its parameter table. Neither is checked by the compiler, so a misspelling shows
  // up only when the program runs.
  Contract request = Request("BuscarNotasFiscaisVinculadas");
  request.SetInt("protocoloCarga", protocoloCarga);
  request.SetInt("protocoloPedido", protocoloPedido);
  request.SetString("chaveCTe", chaveCTe);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  // The result of Call is passed on without inspection, and the unique_ptr makes the caller its
  // owner. A failure reported inside the envelope is therefore left for the caller to read.
  return Call(request);
}

// The image travels as raw bytes in a std::string, whose stored length allows zero bytes in the
// content. The answer is a string envelope, while EnviarImagemCanhoto and
// EnviarImagemCanhotoLeituraOCR take a tokenImagem text; this class stores no token, so the caller
// must carry such a value from one call to the next.
std::unique_ptr<Contract> INFe::EnviarStreamImagemCanhoto(const std::string& imagem) {
  Contract request = Request("EnviarStreamImagemCanhoto");
  request.SetStream("imagem", imagem);
  return Call(request);
}

// Sends only a user number and a token text, with no image bytes. Compared with
// EnviarImagemCanhoto it has no parameter that identifies the canhoto or the note.
std::unique_ptr<Contract> INFe::EnviarImagemCanhotoLeituraOCR(std::int32_t usuario, const std::string& tokenImagem) {
  Contract request = Request("EnviarImagemCanhotoLeituraOCR");
  request.SetInt("usuario", usuario);
  request.SetString("tokenImagem", tokenImagem);
  return Call(request);
}

// All ten arguments are sent on every call, whichever of them the caller uses to identify the
// receipt. An unused integer still goes out as a number, for example numeroNota as 0, because
// those members are not nillable. Several neighbouring parameters share a type, so swapped
// arguments such as latitude and longitude compile silently.
std::unique_ptr<Contract> INFe::EnviarImagemCanhoto(const std::string& latitude, const std::string& longitude, std::int32_t usuario, std::int32_t canhoto, const std::string& tokenImagem, const std::optional<XsDateTime>& dataEntregaNotaCliente, const std::string& chaveNFe, std::int32_t numeroNota, std::int32_t serieNota, const std::string& cnpjCpfEmissor) {
  Contract request = Request("EnviarImagemCanhoto");
  request.SetString("latitude", latitude);
  request.SetString("longitude", longitude);
  request.SetInt("usuario", usuario);
  request.SetInt("canhoto", canhoto);
  request.SetString("tokenImagem", tokenImagem);
  // An empty optional must not be dereferenced, so the value is read only after the test. The
  // other branch records an explicit nil, which keeps the required member present in the request
  // and differs from sending some default date.
  if (dataEntregaNotaCliente) request.SetDateTime("dataEntregaNotaCliente", *dataEntregaNotaCliente);
  else request.SetNil("dataEntregaNotaCliente");
  request.SetString("chaveNFe", chaveNFe);
  request.SetInt("numeroNota", numeroNota);
  request.SetInt("serieNota", serieNota);
  request.SetString("cnpjCpfEmissor", cnpjCpfEmissor);
  return Call(request);
}

// The order differs from some other searches: the two paging values come first and the filter
// last. The answer pages over Protocolos contracts and not over full cargo records.
std::unique_ptr<Contract> INFe::BuscarCargasAguardandoNotasFiscais(std::int32_t inicio, std::int32_t limite, const std::string& codigoTipoOperacao) {
  Contract request = Request("BuscarCargasAguardandoNotasFiscais");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  request.SetString("codigoTipoOperacao", codigoTipoOperacao);
  return Call(request);
}

// The pointer is handed to SetArgument without a test, null included, and the member is declared
// nillable. It is only borrowed: the caller keeps ownership of the contract and must keep it alive
// during the call.
std::unique_ptr<Contract> INFe::ConfirmarRecebimentoCargaAguardandoNotasFiscais(const Contract* protocolo) {
  Contract request = Request("ConfirmarRecebimentoCargaAguardandoNotasFiscais");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Has the same request shape and the same answer type as EnviarXMLNotaFiscal, one stream called
// arquivo and a string envelope. They are separate operations of the service, told apart only by
// the name given to Request, so one cannot be replaced by the other here.
std::unique_ptr<Contract> INFe::EnviarArquivoXMLNFe(const std::string& arquivo) {
  Contract request = Request("EnviarArquivoXMLNFe");
  request.SetStream("arquivo", arquivo);
  return Call(request);
}

// SetArgument is overloaded, and the pointer type selects the contract or the list form. A null
// list and a pointer to an empty vector are different inputs: the first has no list at all, the
// second is a list with zero items.
std::unique_ptr<Contract> INFe::IntegrarNotasFiscais(const Contract* protocolo, const std::vector<Contract>* TokensXMLNotasFiscais) {
  Contract request = Request("IntegrarNotasFiscais");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "TokensXMLNotasFiscais", TokensXMLNotasFiscais);
  return Call(request);
}

// The arguments are independent: this method does not require Averbacao or ValePedagio, and either
// may be null. It is one request for all four parts, so it does not call IntegrarNotasFiscais
// first.
std::unique_ptr<Contract> INFe::IntegrarNotasFiscaisComAverbacaoeValePedagio(const Contract* protocolo, const std::vector<Contract>* TokensXMLNotasFiscais, const Contract* Averbacao, const Contract* ValePedagio) {
  Contract request = Request("IntegrarNotasFiscaisComAverbacaoeValePedagio");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "TokensXMLNotasFiscais", TokensXMLNotasFiscais);
  SetArgument(request, "Averbacao", Averbacao);
  SetArgument(request, "ValePedagio", ValePedagio);
  return Call(request);
}

// The only operation here that answers with an integer envelope. Callers that treat the results of
// the Integrar methods alike must allow for this one, since the others give RetornoOfboolean.
std::unique_ptr<Contract> INFe::IntegrarNotaFiscal(const Contract* tokenXML) {
  Contract request = Request("IntegrarNotaFiscal");
  SetArgument(request, "tokenXML", tokenXML);
  return Call(request);
}

std::unique_ptr<Contract> INFe::InformarCancelamentoNotaFiscal(std::int32_t protocoloNFe) {
  Contract request = Request("InformarCancelamentoNotaFiscal");
  request.SetInt("protocoloNFe", protocoloNFe);
  return Call(request);
}

// Takes the order as a whole Pedido contract and not as a number or a Protocolos contract,
// together with exactly one token. Several notes for one order need several calls.
std::unique_ptr<Contract> INFe::IntegrarNotaFiscalPorPedido(const Contract* Pedido, const Contract* TokenXMLNotaFiscal) {
  Contract request = Request("IntegrarNotaFiscalPorPedido");
  SetArgument(request, "Pedido", Pedido);
  SetArgument(request, "TokenXMLNotaFiscal", TokenXMLNotaFiscal);
  return Call(request);
}

std::unique_ptr<Contract> INFe::SolicitarNotasFiscais(std::int32_t protocoloCarga) {
  Contract request = Request("SolicitarNotasFiscais");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Uses the parameter name protocoloIntegracaoCarga, whereas BuscarNotasFiscaisVinculadas and
// SolicitarNotasFiscais use protocoloCarga. The names belong to the service's requests and should
// not be unified.
std::unique_ptr<Contract> INFe::BuscarCanhotosAvulsos(std::int32_t protocoloIntegracaoCarga, std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCanhotosAvulsos");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Reads one page and marks nothing as processed. Confirmation is a separate request, the method
// that follows, which takes one note number at a time; confirming 20 notes therefore takes 20
// calls.
std::unique_ptr<Contract> INFe::BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

std::unique_ptr<Contract> INFe::ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario(std::int32_t protocoloNFe) {
  Contract request = Request("ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario");
  request.SetInt("protocoloNFe", protocoloNFe);
  return Call(request);
}

// Needs both the Protocolos contract and the key of the note. ExcluirNotaFiscal has the same first
// argument but identifies the note by an integer, so the choice between them depends on which
// identifier the caller holds.
std::unique_ptr<Contract> INFe::ExcluirNotaFiscalPorChave(const Contract* protocolo, const std::string& chaveNFe) {
  Contract request = Request("ExcluirNotaFiscalPorChave");
  SetArgument(request, "protocolo", protocolo);
  request.SetString("chaveNFe", chaveNFe);
  return Call(request);
}

std::unique_ptr<Contract> INFe::ExcluirNotaFiscal(const Contract* protocolo, std::int32_t protocoloNotaFiscal) {
  Contract request = Request("ExcluirNotaFiscal");
  SetArgument(request, "protocolo", protocolo);
  request.SetInt("protocoloNotaFiscal", protocoloNotaFiscal);
  return Call(request);
}

// Unlike the two Excluir methods, this one gets no separate protocol or key; whatever identifies
// the note has to be inside the contract, which must be of the NotaFiscal3 type.
std::unique_ptr<Contract> INFe::RemoverNotaFiscal(const Contract* notaFiscal) {
  Contract request = Request("RemoverNotaFiscal");
  SetArgument(request, "notaFiscal", notaFiscal);
  return Call(request);
}

// One control number applies to the whole list. Notes with different control numbers must be split
// into one call for each number.
std::unique_ptr<Contract> INFe::InformarNotasFiscaisPorNumeroControle(const std::vector<Contract>* notasFiscais, const std::string& NumeroControle) {
  Contract request = Request("InformarNotasFiscaisPorNumeroControle");
  SetArgument(request, "notasFiscais", notasFiscais);
  request.SetString("NumeroControle", NumeroControle);
  return Call(request);
}

std::unique_ptr<Contract> INFe::InformarDadosContabeisNotaFiscal(const std::vector<Contract>* notasFiscais) {
  Contract request = Request("InformarDadosContabeisNotaFiscal");
  SetArgument(request, "notasFiscais", notasFiscais);
  return Call(request);
}

// Sends note data as full contracts, while IntegrarNotasFiscais sends tokens and
// VincularNotaFiscal sends keys. All three take a Protocolos contract first and then a vector of
// Contract, so the compiler cannot tell a list of the wrong item type.
std::unique_ptr<Contract> INFe::IntegrarDadosNotasFiscais(const Contract* protocolo, const std::vector<Contract>* notasFiscais) {
  Contract request = Request("IntegrarDadosNotasFiscais");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "notasFiscais", notasFiscais);
  return Call(request);
}

std::unique_ptr<Contract> INFe::EnviarStreamImagemOcorrencia(const std::string& imagem) {
  Contract request = Request("EnviarStreamImagemOcorrencia");
  request.SetStream("imagem", imagem);
  return Call(request);
}

// Passes the whole receipt as one Canhoto contract, so no stream or token is a direct argument.
// This is the input form of the data; the Canhoto search below returns pages of it.
std::unique_ptr<Contract> INFe::EnviarDigitalizacaoCanhoto(const Contract* canhotoIntegracao) {
  Contract request = Request("EnviarDigitalizacaoCanhoto");
  SetArgument(request, "canhotoIntegracao", canhotoIntegracao);
  return Call(request);
}

// Mirrors the token form used for receipts but has just three arguments, with ocorrencia as the
// number of the record. Both integers have the same type, so keep usuario first.
std::unique_ptr<Contract> INFe::EnviarImagemOcorrencia(std::int32_t usuario, std::int32_t ocorrencia, const std::string& tokenImagem) {
  Contract request = Request("EnviarImagemOcorrencia");
  request.SetInt("usuario", usuario);
  request.SetInt("ocorrencia", ocorrencia);
  request.SetString("tokenImagem", tokenImagem);
  return Call(request);
}

// Like the other paged reads it changes no local state, and calling it twice sends the same
// request twice. Its counterpart for acknowledging an item is
// ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais, which takes a single integer.
std::unique_ptr<Contract> INFe::BuscarCanhotosNotasFiscaisDigitalizados(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCanhotosNotasFiscaisDigitalizados");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

std::unique_ptr<Contract> INFe::ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Looks up one receipt by number and gives a single envelope without paging.
// BuscarCanhotoPorChaveNFe has the same answer type but a text key, so callers can share the code
// that reads the result.
std::unique_ptr<Contract> INFe::BuscarCanhoto(std::int32_t protocolo) {
  Contract request = Request("BuscarCanhoto");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

std::unique_ptr<Contract> INFe::BuscarCanhotoPorChaveNFe(const std::string& chaveNFe) {
  Contract request = Request("BuscarCanhotoPorChaveNFe");
  request.SetString("chaveNFe", chaveNFe);
  return Call(request);
}

// The reason is passed on as given, even when empty; no minimum length is checked here. The answer
// is a dedicated envelope and not the boolean one, so a result reader written for the other
// operations does not fit.
std::unique_ptr<Contract> INFe::SolicitarCancelamentoDoPedido(std::int32_t protocoloIntegracaoPedido, const std::string& motivoDoCancelamento) {
  Contract request = Request("SolicitarCancelamentoDoPedido");
  request.SetInt("protocoloIntegracaoPedido", protocoloIntegracaoPedido);
  request.SetString("motivoDoCancelamento", motivoDoCancelamento);
  return Call(request);
}

// Both lists are optional and independent, and no check ties their lengths together: three seals
// and one key are accepted here. The decimal is passed in its own type and not as a double, which
// avoids binary rounding of the weight on the way to the request.
std::unique_ptr<Contract> INFe::EnvioNFeColeta(const std::string& numeroOS, const std::string& numeroContainer, const Decimal& taraContainer, const std::vector<std::string>* listaLacres, const std::vector<std::string>* listaChaves) {
  Contract request = Request("EnvioNFeColeta");
  request.SetString("numeroOS", numeroOS);
  request.SetString("numeroContainer", numeroContainer);
  request.SetDecimal("taraContainer", taraContainer);
  SetArgument(request, "listaLacres", listaLacres);
  SetArgument(request, "listaChaves", listaChaves);
  return Call(request);
}

// Every filter is sent, and none is required by this method: a null list and five empty texts
// still produce a request. The initial and final dates are not parsed or compared, so a reversed
// period is sent as it stands. There are no paging arguments although the answer is a page
// contract.
std::unique_ptr<Contract> INFe::BuscarNotasPorNumeroCarga(const std::vector<std::string>* numerosCarga, const std::string& dataCriacaoCargaInicial, const std::string& dataCriacaoCargaFinal, const std::string& codigoIntegracaoFilial, const std::string& destinatario, const std::string& codigoTipoOperacao) {
  Contract request = Request("BuscarNotasPorNumeroCarga");
  SetArgument(request, "numerosCarga", numerosCarga);
  request.SetString("dataCriacaoCargaInicial", dataCriacaoCargaInicial);
  request.SetString("dataCriacaoCargaFinal", dataCriacaoCargaFinal);
  request.SetString("codigoIntegracaoFilial", codigoIntegracaoFilial);
  request.SetString("destinatario", destinatario);
  request.SetString("codigoTipoOperacao", codigoTipoOperacao);
  return Call(request);
}

std::unique_ptr<Contract> INFe::EnviarXMLNotaFiscal(const std::string& arquivo) {
  Contract request = Request("EnviarXMLNotaFiscal");
  request.SetStream("arquivo", arquivo);
  return Call(request);
}

// Each item of the list is a NotaFiscalChave contract, not a bare key text, so a caller with keys
// as strings has to wrap them first. Both pointers may be null and are only read.
std::unique_ptr<Contract> INFe::VincularNotaFiscal(const Contract* protocolo, const std::vector<Contract>* listaNotasFiscaisChaves) {
  Contract request = Request("VincularNotaFiscal");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "listaNotasFiscaisChaves", listaNotasFiscaisChaves);
  return Call(request);
}

// Creates a new port object on each call and keeps no cached instance, so two calls give two
// ports. UseWSDL, Addr and the transport are not examined here but go to BindTransport with this
// service's binding. HTTPRIO is taken by value and moved on, which saves a reference count change
// and leaves a caller's own shared_ptr unaffected; the parameter must not be used after the move.
std::shared_ptr<INFe> GetINFe(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  return std::make_shared<INFe>(platform::net::soap::BindTransport(kBinding, DefaultHost, UseWSDL, Addr, std::move(HTTPRIO)));
}

}  // namespace WSNFe
