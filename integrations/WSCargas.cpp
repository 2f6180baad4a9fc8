/*
 * Implements the client side of the load service as tables plus thin methods. For each operation a
 * MemberInfo array lists the arguments, a ContractType wraps that array as the request, and a row
 * in kOperations pairs the request with the envelope of the answer; ICargasInfo publishes the
 * whole table. Each ICargas method asks Request for a Contract by operation name, fills its
 * members by element name and returns what Call gives back. Names are therefore repeated as
 * strings in table, method and operation row and have to agree. GetICargas binds a transport
 * through kBinding and puts a port on it.
 */
#include "integrations/WSCargas.h"

#include "integrations/FreightPlatformContracts.h"

namespace WSCargas {

using namespace FreightPlatformContracts;
using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::SetArgument;

// Each alias binds a reference to a descriptor from FreightPlatformContracts, so nothing is
// copied: Agrupador2 and the descriptor whose address stands in the AdicionarAgrupamentoDeCargas
// table are one object. The aliases are the names offered to callers; the tables below use the
// long names directly.
const ContractType& Agrupador2 = c_DOV_WebService_Carga_Agrupamento__Agrupador;
const ContractType& AgrupamentoCarga2 = c_DOV_Embarcador_Carga__AgrupamentoCarga;
const ContractType& AjusteDatasPedido2 = c_DOV_WebService_Carga__AjusteDatasPedido;
const ContractType& AlteracaoPedido2 = c_DOV_WebService_Pedido__AlteracaoPedido;
const ContractType& Anexo2 = c_DOV_Embarcador_Carga__Anexo;
const ContractType& AtualizacaoStatusEtapa2 = c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa;
const ContractType& Averbacao2 = c_DOV_Embarcador_Carga__Averbacao;
const ContractType& Banco2 = c_DOV_Embarcador_Pessoas__Banco;
// Where two contracts share a short name, the digit separates them. This one belongs to
// MontagemCarga and BlocoCarregamento4 to Carga.
const ContractType& BlocoCarregamento3 = c_DOV_Embarcador_Carga_MontagemCarga__BlocoCarregamento;
const ContractType& BlocoCarregamento4 = c_DOV_Embarcador_Carga__BlocoCarregamento;
const ContractType& BlocosPedidosCarregamento2 = c_DOV_Embarcador_Pedido__BlocosPedidosCarregamento;
const ContractType& Booking2 = c_DOV_WebService_Carga__Booking;
const ContractType& BookingContainer2 = c_DOV_WebService_Carga__BookingContainer;
const ContractType& BookingContainerDetails2 = c_DOV_WebService_Carga__BookingContainerDetails;
const ContractType& BookingPortage2 = c_DOV_WebService_Carga__BookingPortage;
const ContractType& BookingPortageCargoDetails2 = c_DOV_WebService_Carga__BookingPortageCargoDetails;
const ContractType& BookingPortageFreight2 = c_DOV_WebService_Carga__BookingPortageFreight;
const ContractType& BookingPortageRoutingInformation2 = c_DOV_WebService_Carga__BookingPortageRoutingInformation;
const ContractType& BookingStatus2 = c_DOV_WebService_Carga__BookingStatus;
const ContractType& BookingStatusAir2 = c_DOV_WebService_Carga__BookingStatusAir;
const ContractType& BookingStatusMaritme2 = c_DOV_WebService_Carga__BookingStatusMaritme;
// CTe3 is the contract under Embarcador and CTe4 the one under WebService. The digit says nothing
// about which is newer or larger.
const ContractType& CTe3 = c_DOV_Embarcador_CTe__CTe;
const ContractType& CTe4 = c_DOV_WebService_CTe__CTe;
const ContractType& CTeAnterior2 = c_DOV_WebService_CTe__CTeAnterior;
const ContractType& CTeAnteriorNota2 = c_DOV_WebService_CTe__CTeAnteriorNota;
const ContractType& CTeAnulacao2 = c_DOV_Embarcador_CTe__CTeAnulacao;
const ContractType& CTeComplementar2 = c_DOV_Embarcador_CTe__CTeComplementar;
const ContractType& CTeSubstituicao2 = c_DOV_Embarcador_CTe__CTeSubstituicao;
const ContractType& CanalEntrega2 = c_DOV_Embarcador_Pedido__CanalEntrega;
const ContractType& CanalVenda2 = c_DOV_Embarcador_Pedido__CanalVenda;
const ContractType& Canhoto2 = c_DOV_Embarcador_NFe__Canhoto;
// Carga3 is the contract under Carga_Resumo and Carga4 the one under Carga. Both bear the short
// name Carga, so confusing them shows up in the fields, not at compile time.
const ContractType& Carga3 = c_DOV_WebService_Carga_Resumo__Carga;
const ContractType& Carga4 = c_DOV_WebService_Carga__Carga;
const ContractType& CargaAgrupadaAguardandoIntegracao2 = c_DOV_WebService_Carga__CargaAgrupadaAguardandoIntegracao;
const ContractType& CargaAtualizacaoRolagem2 = c_DOV_WebService_Carga__CargaAtualizacaoRolagem;
// Two cancellation contracts with the same short name: this one from the CargaCancelamento group,
// CargaCancelamento4 from the Carga group.
const ContractType& CargaCancelamento3 = c_DOV_WebService_CargaCancelamento__CargaCancelamento;
const ContractType& CargaCancelamento4 = c_DOV_WebService_Carga__CargaCancelamento;
const ContractType& CargaDocumentos2 = c_DOV_WebService_Carga__CargaDocumentos;
const ContractType& CargaFilhaAguardandoIntegracao2 = c_DOV_WebService_Carga__CargaFilhaAguardandoIntegracao;
const ContractType& CargaIntegracao2 = c_DOV_WebService_Carga__CargaIntegracao;
const ContractType& CargaIntegracaoCompleta2 = c_DOV_WebService_Carga__CargaIntegracaoCompleta;
const ContractType& CargaPedidoProduto2 = c_DOV_Embarcador_Carga__CargaPedidoProduto;
const ContractType& CargaPreCalculoFrete2 = c_DOV_WebService_Carga__CargaPreCalculoFrete;
const ContractType& CargaPreCalculoFreteDadosPedido2 = c_DOV_WebService_Carga__CargaPreCalculoFreteDadosPedido;
const ContractType& CargaRotaFrete2 = c_DOV_WebService_Carga__CargaRotaFrete;
const ContractType& CargaSituacao2 = c_DOV_WebService_Carga__CargaSituacao;
// Carregamento3 is what GerarCarregamento sends. Carregamento4, from the EncaixeRetira group, is
// what GerarEncaixeRetira sends. Each request table names its own descriptor, so the two aren't
// interchangeable.
const ContractType& Carregamento3 = c_DOV_Embarcador_Carga__Carregamento;
const ContractType& Carregamento4 = c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento;
const ContractType& CarregamentoPreCarga2 = c_DOV_Embarcador_Carga__CarregamentoPreCarga;
const ContractType& CentroCusto2 = c_DOV_Embarcador_Carga__CentroCusto;
// CentroResultado3 comes from Financeiro and CentroResultado4 from ConfiguracaoContabil.
const ContractType& CentroResultado3 = c_DOV_Embarcador_Financeiro__CentroResultado;
const ContractType& CentroResultado4 = c_DOV_Embarcador_ConfiguracaoContabil__CentroResultado;
const ContractType& Certificado2 = c_DOV_Embarcador_Pessoas__Certificado;
const ContractType& Cliente2 = c_DOV__Cliente;
const ContractType& CodigosIntegracao2 = c_DOV_WebService_Carga__CodigosIntegracao;
const ContractType& Componente2 = c_DOV_Embarcador_Frete__Componente;
const ContractType& ComponenteAdicional2 = c_DOV_Embarcador_Frete__ComponenteAdicional;
const ContractType& ContaContabil2 = c_DOV_Embarcador_ConfiguracaoContabil__ContaContabil;
const ContractType& Container2 = c_DOV_Embarcador_Carga__Container;
const ContractType& DadosBancarios2 = c_DOV_Embarcador_Pessoas__DadosBancarios;
const ContractType& DadosTransporte2 = c_DOV_WebService_Carga__DadosTransporte;
const ContractType& DadosTransporteMaritimo2 = c_DOV_WebService_Carga__DadosTransporteMaritimo;
const ContractType& Deposito2 = c_DOV_Embarcador_Pedido__Deposito;
const ContractType& Despachante2 = c_DOV_WebService_Carga__Despachante;
const ContractType& Distribuicao2 = c_DOV_Embarcador_Carga__Distribuicao;
const ContractType& DivisaoCapacidadeModeloVeicular2 = c_DOV_Embarcador_Carga__DivisaoCapacidadeModeloVeicular;
const ContractType& Doca2 = c_DOV_Embarcador_Carga__Doca;
const ContractType& Documentacao2 = c_DOV_Embarcador_Documentos__Documentacao;
const ContractType& Documento2 = c_DOV_WebService_Carga_Resumo__Documento;
const ContractType& DocumentoAnterior2 = c_DOV_Embarcador_CTe__DocumentoAnterior;
const ContractType& DocumentoAnteriorPapel2 = c_DOV_Embarcador_CTe__DocumentoAnteriorPapel;
const ContractType& DocumentoTransporte2 = c_DOV_WebService_Rest__DocumentoTransporte;
const ContractType& DocumentosCTe2 = c_DOV_WebService_CTe__DocumentosCTe;
const ContractType& Duplicata2 = c_DOV_Embarcador_CTe__Duplicata;
const ContractType& EDINotfis2 = c_DOV_Embarcador_Carga__EDINotfis;
const ContractType& EmbarqueContainer2 = c_DOV_WebService_Carga__EmbarqueContainer;
// Here the lower digit is the Embarcador contract and the higher the plain one. For Filial3 and
// Filial4 it is the other way round, so the digit can't be used to guess the group.
const ContractType& Empresa3 = c_DOV_Embarcador_Pessoas__Empresa;
const ContractType& Empresa4 = c_DOV__Empresa;
const ContractType& EmpresaResponsavel2 = c_DOV_Embarcador_Carga__EmpresaResponsavel;
const ContractType& Endereco2 = c_DOV_Embarcador_Localidade__Endereco;
const ContractType& EnderecoDadosComplementares2 = c_DOV_Embarcador_Localidade__EnderecoDadosComplementares;
const ContractType& EnderecoProduto2 = c_DOV_Embarcador_Produtos__EnderecoProduto;
const ContractType& EnvioCancelamentoAverbacaoCTe2 = c_DOV_WebService_CargaCancelamento__EnvioCancelamentoAverbacaoCTe;
const ContractType& EnvioCancelamentoCTe2 = c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCTe;
const ContractType& EnvioCancelamentoCarga2 = c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga;
const ContractType& Equipamento2 = c_DOV_Embarcador_Frota__Equipamento;
const ContractType& Especie2 = c_DOV_WebService_Carga__Especie;
const ContractType& FaixaTemperatura2 = c_DOV_Embarcador_Carga__FaixaTemperatura;
const ContractType& Filiais2 = c_DOV_WebService_Pedido__Filiais;
// The plain Filial has the lower digit and the Embarcador one the higher, opposite to Empresa3 and
// Empresa4.
const ContractType& Filial3 = c_DOV__Filial;
const ContractType& Filial4 = c_DOV_Embarcador_Filial__Filial;
const ContractType& FinalidadeProduto2 = c_DOV_Embarcador_Pedido__FinalidadeProduto;
const ContractType& FreteNegociado2 = c_DOV_Embarcador_Carga__FreteNegociado;
const ContractType& FreteNegociadoAprovador2 = c_DOV_Embarcador_Carga__FreteNegociadoAprovador;
const ContractType& FreteRota2 = c_DOV_Embarcador_Frete__FreteRota;
const ContractType& FreteValor2 = c_DOV_Embarcador_Frete__FreteValor;
const ContractType& Fronteira2 = c_DOV_Embarcador_Logistica__Fronteira;
const ContractType& Funcionario2 = c_DOV_Embarcador_Carga__Funcionario;
const ContractType& GrupoPessoa2 = c_DOV_Embarcador_Pessoas__GrupoPessoa;
const ContractType& ICMS2 = c_DOV_Embarcador_ICMS__ICMS;
const ContractType& ISS2 = c_DOV_Embarcador_ISS__ISS;
const ContractType& InLand2 = c_DOV_WebService_Carga__InLand;
const ContractType& InformacaoCarga2 = c_DOV_Embarcador_CTe__InformacaoCarga;
const ContractType& InformacaoModal2 = c_DOV_Embarcador_CTe__InformacaoModal;
const ContractType& InformacoesAdicionais2 = c_DOV_WebService__InformacoesAdicionais;
const ContractType& Justificativa2 = c_DOV_Embarcador_Financeiro__Justificativa;
const ContractType& JustificativaCancelamento2 = c_DOV_WebService_CargaCancelamento__JustificativaCancelamento;
const ContractType& LinhaSeparacao2 = c_DOV_Embarcador_Pedido__LinhaSeparacao;
const ContractType& Localidade2 = c_DOV__Localidade;
const ContractType& Lote2 = c_DOV_Embarcador_NFe__Lote;
const ContractType& Marca2 = c_DOV_Embarcador_Frota__Marca;
const ContractType& MarcaProduto2 = c_DOV_Embarcador_Pedido__MarcaProduto;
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
// Three driver contracts from three groups: Rest here, the plain one as Motorista5 and
// Embarcador_Carga as Motorista6.
const ContractType& Motorista4 = c_DOV_WebService_Rest__Motorista;
const ContractType& Motorista5 = c_DOV__Motorista;
const ContractType& Motorista6 = c_DOV_Embarcador_Carga__Motorista;
const ContractType& MotoristaContato2 = c_DOV_Embarcador_Carga__MotoristaContato;
const ContractType& NFe2 = c_DOV_Embarcador_CTe__NFe;
const ContractType& Navio2 = c_DOV_Embarcador_Carga__Navio;
const ContractType& NavioViagem2 = c_DOV_WebService_Carga__NavioViagem;
// Three invoice contracts: from WebService_Carga here, from Embarcador_NFe as NotaFiscal5 and from
// Embarcador_CTe as NotaFiscal6.
const ContractType& NotaFiscal4 = c_DOV_WebService_Carga__NotaFiscal;
const ContractType& NotaFiscal5 = c_DOV_Embarcador_NFe__NotaFiscal;
const ContractType& NotaFiscal6 = c_DOV_Embarcador_CTe__NotaFiscal;
const ContractType& NotaFiscalContabilizacao2 = c_DOV_Embarcador_NFe__NotaFiscalContabilizacao;
// Observacao3 and Observacao4 differ by the Embarcador part of the bound name alone, which is easy
// to miss when editing these two lines.
const ContractType& Observacao3 = c_DOV_Embarcador_CTe__Observacao;
const ContractType& Observacao4 = c_DOV_CTe__Observacao;
const ContractType& Organizacao2 = c_DOV_WebService_Pedido__Organizacao;
const ContractType& OutroDocumento2 = c_DOV_Embarcador_CTe__OutroDocumento;
const ContractType& PaginacaoOfCarregamentoYCIsJlsP2 = c_VEV_WebService__PaginacaoOfCarregamentoYCIsJlsP;
const ContractType& PaginacaoOfModeloVeicularYCIsJlsP2 = c_VEV_WebService__PaginacaoOfModeloVeicularYCIsJlsP;
// Two page descriptors are named for Protocolos and differ in their last letters. This one goes
// with the load searches, the next one with BuscarDocumentacoesPendentesIntegracao.
const ContractType& PaginacaoOfProtocolosVQbIXuKl2 = c_VEV_WebService__PaginacaoOfProtocolosVQbIXuKl;
// The alias adds a 2 to a name that already ends in 5, hence the 52. Searching for the bound
// descriptor means dropping the last digit.
const ContractType& PaginacaoOfProtocolosoGuvdyq52 = c_VEV_WebService__PaginacaoOfProtocolosoGuvdyq5;
const ContractType& PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H2 = c_VEV_WebService__PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H;
const ContractType& PaginacaoOfTipoCargaEmbarcadorYCIsJlsP2 = c_VEV_WebService__PaginacaoOfTipoCargaEmbarcadorYCIsJlsP;
const ContractType& PaginacaoOfTipoOperacaoYCIsJlsP2 = c_VEV_WebService__PaginacaoOfTipoOperacaoYCIsJlsP;
const ContractType& PaginacaoOfValePedagioVQbIXuKl2 = c_VEV_WebService__PaginacaoOfValePedagioVQbIXuKl;
const ContractType& PaginacaoOfint2 = c_VEV_WebService__PaginacaoOfint;
const ContractType& Pais2 = c_DOV_Embarcador_Localidade__Pais;
// Four order contracts follow under one short name. Pedido7 is the one listed by
// DisponibilizarCargaPedidosDestinadoParaSeparacao.
const ContractType& Pedido5 = c_DOV_WebService_Rest_Unilever__Pedido;
const ContractType& Pedido6 = c_DOV_WebService_Carga_Resumo__Pedido;
const ContractType& Pedido7 = c_DOV_WebService_Carga__Pedido;
const ContractType& Pedido8 = c_DOV_WebService_Carregamento_EncaixeRetira__Pedido;
const ContractType& PedidoAgrupamento2 = c_DOV_WebService_Carga_Agrupamento__PedidoAgrupamento;
const ContractType& PerfilAcesso2 = c_DOV_Embarcador_Usuarios__PerfilAcesso;
const ContractType& Pessoa2 = c_DOV_Embarcador_Pessoas__Pessoa;
const ContractType& PlanoDeConta2 = c_DOV_Embarcador_Financeiro__PlanoDeConta;
const ContractType& Porto2 = c_DOV_Embarcador_Carga__Porto;
const ContractType& PortoViagem2 = c_DOV_WebService_Carga__PortoViagem;
const ContractType& PostagemCorreios2 = c_DOV_WebService_Carga__PostagemCorreios;
const ContractType& PracaValePedagio2 = c_DOV_WebService_Carga__PracaValePedagio;
// Produto3 is the contract SalvarProduto sends. Produto4 belongs to the EncaixeRetira group and
// isn't the argument of that operation.
const ContractType& Produto3 = c_DOV_Embarcador_Pedido__Produto;
const ContractType& Produto4 = c_DOV_WebService_Carregamento_EncaixeRetira__Produto;
const ContractType& ProdutoDivisaoCapacidade2 = c_DOV_Embarcador_Pedido__ProdutoDivisaoCapacidade;
const ContractType& ProdutoPerigoso2 = c_DOV_Embarcador_CTe__ProdutoPerigoso;
const ContractType& PropostaComercial2 = c_DOV_Embarcador_Carga__PropostaComercial;
const ContractType& Proprietario2 = c_DOV_Embarcador_Frota__Proprietario;
// Protocolos3 is used by BuscarDocumentacao. The load operations that take a protocolo contract
// use Protocolos4, so a Contract made for one family doesn't fit the other.
const ContractType& Protocolos3 = c_DOV_Embarcador_Documentos__Protocolos;
const ContractType& Protocolos4 = c_DOV_WebService_Carga__Protocolos;
const ContractType& QuantidadeCarga2 = c_DOV_Embarcador_CTe__QuantidadeCarga;
const ContractType& RateioFreteProduto2 = c_DOV_Embarcador_Pedido__RateioFreteProduto;
const ContractType& RateioFreteProdutoComponentes2 = c_DOV_Embarcador_Pedido__RateioFreteProdutoComponentes;
const ContractType& Regiao2 = c_DOV_Embarcador_Localidade__Regiao;
const ContractType& RetornoAlteracaoPedido2 = c_DOV_WebService_Pedido__RetornoAlteracaoPedido;
const ContractType& RetornoBooking2 = c_DOV_WebService_Carga__RetornoBooking;
// The RetornoOf descriptors are what kOperations names as answers. A caller who wants to know what
// a method gives back looks up its row there and then the matching alias here.
const ContractType& RetornoOfAgrupamentoCargaYCIsJlsP2 = c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP;
const ContractType& RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl2 = c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl;
const ContractType& RetornoOfArrayOfCargaCancelamentog6I2ue_Sm2 = c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm;
const ContractType& RetornoOfArrayOfCargaIntegracaoVQbIXuKl2 = c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl;
const ContractType& RetornoOfArrayOfCargaSituacaoVQbIXuKl2 = c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl;
const ContractType& RetornoOfArrayOfCargaVQbIXuKl2 = c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl;
const ContractType& RetornoOfArrayOfDocumentacaooGuvdyq52 = c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5;
const ContractType& RetornoOfArrayOfEDINotfisYCIsJlsP2 = c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP;
const ContractType& RetornoOfArrayOfProtocolosVQbIXuKl2 = c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl;
// The bound name ends in 84 and the alias adds its 2 to that, which gives 842.
const ContractType& RetornoOfArrayOfRateioFreteProdutoknUzgH842 = c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84;
const ContractType& RetornoOfArrayOfstringuHEDJ7Dj2 = c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj;
// Answer of the two ConsultarDetalhesCancelamento calls. The array envelope for CargaCancelamento
// a few lines up has another ending and belongs to BuscarCargasCanceladasPorTransportador.
const ContractType& RetornoOfCargaCancelamentoVQbIXuKl2 = c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl;
// Answer of BuscarCargaPorTransportador, a single load. The next alias has the same words before
// its last letters but answers BuscarResumoCargaPorCodigosIntegracao.
const ContractType& RetornoOfCargaVQbIXuKl2 = c_VEV_WebService__RetornoOfCargaVQbIXuKl;
const ContractType& RetornoOfCargapqvO6z3K2 = c_VEV_WebService__RetornoOfCargapqvO6z3K;
const ContractType& RetornoOfCarregamentoPreCargaYCIsJlsP2 = c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP;
const ContractType& RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU;
const ContractType& RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU;
const ContractType& RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU;
const ContractType& RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU;
const ContractType& RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU;
const ContractType& RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU;
const ContractType& RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU;
const ContractType& RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU;
const ContractType& RetornoOfPaginacaoOfint51p1vPsU2 = c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU;
const ContractType& RetornoOfProtocolosVQbIXuKl2 = c_VEV_WebService__RetornoOfProtocolosVQbIXuKl;
// Envelope around the RetornoSolicitacaoCancelamento enumeration aliased further down. The doubled
// Retorno comes from the envelope's prefix meeting the enumeration's own name.
const ContractType& RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2 = c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX;
const ContractType& RetornoOfboolean2 = c_VEV_WebService__RetornoOfboolean;
const ContractType& RetornoOfint2 = c_VEV_WebService__RetornoOfint;
const ContractType& RetornoOfstring2 = c_VEV_WebService__RetornoOfstring;
const ContractType& Roteirizacao2 = c_DOV_WebService_Carga_Agrupamento__Roteirizacao;
const ContractType& Schedule2 = c_DOV_Embarcador_Carga__Schedule;
const ContractType& SegmentoVeiculo2 = c_DOV_Embarcador_Frota__SegmentoVeiculo;
const ContractType& Seguro2 = c_DOV_Embarcador_CTe__Seguro;
const ContractType& Stage2 = c_DOV_WebService_Rest_Unilever__Stage;
const ContractType& SubareaCliente2 = c_DOV_Embarcador_Logistica__SubareaCliente;
const ContractType& TecnologiaRastreador2 = c_DOV_Embarcador_Frota__TecnologiaRastreador;
const ContractType& TerminalPorto2 = c_DOV_Embarcador_Carga__TerminalPorto;
const ContractType& TipoCargaEmbarcador2 = c_DOV_Embarcador_Carga__TipoCargaEmbarcador;
const ContractType& TipoComunicacaoRastreador2 = c_DOV_Embarcador_Frota__TipoComunicacaoRastreador;
const ContractType& TipoContainer2 = c_DOV_Embarcador_Carga__TipoContainer;
const ContractType& TipoDT2 = c_DOV_WebService__TipoDT;
const ContractType& TipoDetalhe2 = c_DOV_Embarcador_Carga__TipoDetalhe;
const ContractType& TipoEmbalagem2 = c_DOV_Embarcador_Pedido__TipoEmbalagem;
const ContractType& TipoOperacao2 = c_DOV_Embarcador_Carga__TipoOperacao;
const ContractType& TipoPercurso2 = c_DOV_WebService__TipoPercurso;
const ContractType& Transbordo2 = c_DOV_Embarcador_Carga__Transbordo;
const ContractType& UnidadeDeMedida2 = c_DOV_Embarcador_Carga__UnidadeDeMedida;
// A contract, while UnidadeMedida2 among the enumerations below is an EnumType. The digits keep
// the two names from clashing inside WSCargas.
const ContractType& UnidadeMedida3 = c_DOV_Embarcador_CTe__UnidadeMedida;
const ContractType& UnidadeNegocio2 = c_DOV_WebService__UnidadeNegocio;
const ContractType& ValePedagio2 = c_DOV_WebService_Carga__ValePedagio;
// Veiculo3 is the vehicle contract of the Rest group and Veiculo4 the one of Embarcador_Frota.
const ContractType& Veiculo3 = c_DOV_WebService_Rest__Veiculo;
const ContractType& Veiculo4 = c_DOV_Embarcador_Frota__Veiculo;
const ContractType& ViaTransporte2 = c_DOV_WebService_Carga__ViaTransporte;
const ContractType& Viagem2 = c_DOV_Embarcador_Carga__Viagem;
const ContractType& Volume2 = c_DOV_Embarcador_NFe__Volume;

// The enumeration aliases mostly keep the plain short name. The request table of AverbarCarga
// points at this same descriptor for its forma argument.
const EnumType& FormaAverbacaoCTE = e_Dominio_Enumeradores__FormaAverbacaoCTE;
const EnumType& OpcaoSimNao = e_Dominio_Enumeradores__OpcaoSimNao;
const EnumType& StatusAverbacaoCTe = e_Dominio_Enumeradores__StatusAverbacaoCTe;
const EnumType& StatusMDFe = e_Dominio_Enumeradores__StatusMDFe;
const EnumType& TipoAmbiente = e_Dominio_Enumeradores__TipoAmbiente;
const EnumType& TipoAverbacaoCTe = e_Dominio_Enumeradores__TipoAverbacaoCTe;
const EnumType& TipoCTE = e_Dominio_Enumeradores__TipoCTE;
const EnumType& TipoDocumentoAnulacao = e_Dominio_Enumeradores__TipoDocumentoAnulacao;
const EnumType& TipoDocumentoAverbacao = e_Dominio_Enumeradores__TipoDocumentoAverbacao;
const EnumType& TipoDocumentoCTe = e_Dominio_Enumeradores__TipoDocumentoCTe;
const EnumType& TipoImpressao = e_Dominio_Enumeradores__TipoImpressao;
const EnumType& TipoPagamento = e_Dominio_Enumeradores__TipoPagamento;
const EnumType& TipoPessoa = e_Dominio_Enumeradores__TipoPessoa;
const EnumType& TipoPropostaFeeder = e_Dominio_Enumeradores__TipoPropostaFeeder;
const EnumType& TipoProprietarioVeiculo = e_Dominio_Enumeradores__TipoProprietarioVeiculo;
const EnumType& TipoRateioProdutos = e_Dominio_Enumeradores__TipoRateioProdutos;
const EnumType& TipoSeguro = e_Dominio_Enumeradores__TipoSeguro;
const EnumType& TipoServico = e_Dominio_Enumeradores__TipoServico;
const EnumType& TipoTomador = e_Dominio_Enumeradores__TipoTomador;
// This enumeration has a digit because the contract list already uses the short name
// UnidadeMedida, there as UnidadeMedida3.
const EnumType& UnidadeMedida2 = e_Dominio_Enumeradores__UnidadeMedida;
// Comes from a third group, Enumerador in the singular and without Embarcador. The lines above it
// bind names from Dominio, the lines after it names from Embarcador_Enumeradores.
const EnumType& OrgaoEmissorRG = e_DOV_Enumerador__OrgaoEmissorRG;
const EnumType& AcondicionamentoCarga = e_DOV_Embarcador_Enumeradores__AcondicionamentoCarga;
const EnumType& ClassificacaoNFe = e_DOV_Embarcador_Enumeradores__ClassificacaoNFe;
const EnumType& DiaSemana = e_DOV_Embarcador_Enumeradores__DiaSemana;
const EnumType& DirecaoViagemMultimodal = e_DOV_Embarcador_Enumeradores__DirecaoViagemMultimodal;
const EnumType& Escolaridade = e_DOV_Embarcador_Enumeradores__Escolaridade;
const EnumType& EstadoCivil = e_DOV_Embarcador_Enumeradores__EstadoCivil;
const EnumType& FerroviaResponsavel = e_DOV_Embarcador_Enumeradores__FerroviaResponsavel;
const EnumType& FretePrepaid = e_DOV_Embarcador_Enumeradores__FretePrepaid;
const EnumType& IndicadorIE = e_DOV_Embarcador_Enumeradores__IndicadorIE;
const EnumType& IndicativoColetaEntrega = e_DOV_Embarcador_Enumeradores__IndicativoColetaEntrega;
const EnumType& InformacaoManuseio = e_DOV_Embarcador_Enumeradores__InformacaoManuseio;
const EnumType& ModalPropostaMultimodal = e_DOV_Embarcador_Enumeradores__ModalPropostaMultimodal;
const EnumType& ModalidadePagamentoFrete = e_DOV_Embarcador_Enumeradores__ModalidadePagamentoFrete;
const EnumType& ModeloNotaFiscal = e_DOV_Embarcador_Enumeradores__ModeloNotaFiscal;
const EnumType& ModoCompraValePedagioTarget = e_DOV_Embarcador_Enumeradores__ModoCompraValePedagioTarget;
const EnumType& PagamentoMaritimo = e_DOV_Embarcador_Enumeradores__PagamentoMaritimo;
const EnumType& ParametroRateioFormula = e_DOV_Embarcador_Enumeradores__ParametroRateioFormula;
const EnumType& RegimeTributario = e_DOV_Embarcador_Enumeradores__RegimeTributario;
// This is the value type inside the answer of the three SolicitarCancelamento operations, which
// therefore report an enumeration value rather than a plain boolean.
const EnumType& RetornoSolicitacaoCancelamento = e_DOV_Embarcador_Enumeradores__RetornoSolicitacaoCancelamento;
const EnumType& SituacaoAlteracaoPedido = e_DOV_Embarcador_Enumeradores__SituacaoAlteracaoPedido;
const EnumType& SituacaoCTeSefaz = e_DOV_Embarcador_Enumeradores__SituacaoCTeSefaz;
const EnumType& SituacaoCancelamentoCarga = e_DOV_Embarcador_Enumeradores__SituacaoCancelamentoCarga;
const EnumType& SituacaoCanhoto = e_DOV_Embarcador_Enumeradores__SituacaoCanhoto;
const EnumType& SituacaoCarga = e_DOV_Embarcador_Enumeradores__SituacaoCarga;
const EnumType& SituacaoDigitalizacaoCanhoto = e_DOV_Embarcador_Enumeradores__SituacaoDigitalizacaoCanhoto;
const EnumType& SituacaoFilial = e_DOV_Embarcador_Enumeradores__SituacaoFilial;
const EnumType& SituacaoNFeSefaz = e_DOV_Embarcador_Enumeradores__SituacaoNFeSefaz;
const EnumType& SituacaoRetornoFreteRota = e_DOV_Embarcador_Enumeradores__SituacaoRetornoFreteRota;
const EnumType& SituacaoTrackingDocumentacao = e_DOV_Embarcador_Enumeradores__SituacaoTrackingDocumentacao;
const EnumType& StatusEXP = e_DOV_Embarcador_Enumeradores__StatusEXP;
const EnumType& StatusPedidoEmbarcador = e_DOV_Embarcador_Enumeradores__StatusPedidoEmbarcador;
const EnumType& TipoArea = e_DOV_Embarcador_Enumeradores__TipoArea;
const EnumType& TipoCalculoCargaFracionada = e_DOV_Embarcador_Enumeradores__TipoCalculoCargaFracionada;
const EnumType& TipoCancelamentoCarga = e_DOV_Embarcador_Enumeradores__TipoCancelamentoCarga;
const EnumType& TipoCanhoto = e_DOV_Embarcador_Enumeradores__TipoCanhoto;
const EnumType& TipoCarroceria = e_DOV_Embarcador_Enumeradores__TipoCarroceria;
const EnumType& TipoCobrancaMultimodal = e_DOV_Embarcador_Enumeradores__TipoCobrancaMultimodal;
const EnumType& TipoComercial = e_DOV_Embarcador_Enumeradores__TipoComercial;
const EnumType& TipoComponenteFrete = e_DOV_Embarcador_Enumeradores__TipoComponenteFrete;
const EnumType& TipoContaBanco = e_DOV_Embarcador_Enumeradores__TipoContaBanco;
const EnumType& TipoEmbarcacao = e_DOV_Embarcador_Enumeradores__TipoEmbarcacao;
const EnumType& TipoEmissaoCTeDocumentos = e_DOV_Embarcador_Enumeradores__TipoEmissaoCTeDocumentos;
const EnumType& TipoFavorecidoCIOT = e_DOV_Embarcador_Enumeradores__TipoFavorecidoCIOT;
const EnumType& TipoFilial = e_DOV_Embarcador_Enumeradores__TipoFilial;
const EnumType& TipoIMO = e_DOV_Embarcador_Enumeradores__TipoIMO;
const EnumType& TipoInclusaoPedagioBaseCalculoICMS = e_DOV_Embarcador_Enumeradores__TipoInclusaoPedagioBaseCalculoICMS;
const EnumType& TipoIntegracao = e_DOV_Embarcador_Enumeradores__TipoIntegracao;
const EnumType& TipoModal = e_DOV_Embarcador_Enumeradores__TipoModal;
const EnumType& TipoModeloVeicularCarga = e_DOV_Embarcador_Enumeradores__TipoModeloVeicularCarga;
const EnumType& TipoMotorista = e_DOV_Embarcador_Enumeradores__TipoMotorista;
const EnumType& TipoOperacaoNotaFiscal = e_DOV_Embarcador_Enumeradores__TipoOperacaoNotaFiscal;
const EnumType& TipoOutroDocumento = e_DOV_Embarcador_Enumeradores__TipoOutroDocumento;
const EnumType& TipoPagamentoCIOT = e_DOV_Embarcador_Enumeradores__TipoPagamentoCIOT;
const EnumType& TipoParentesco = e_DOV_Embarcador_Enumeradores__TipoParentesco;
const EnumType& TipoPedido = e_DOV_Embarcador_Enumeradores__TipoPedido;
const EnumType& TipoProbe = e_DOV_Embarcador_Enumeradores__TipoProbe;
const EnumType& TipoPropostaMultimodal = e_DOV_Embarcador_Enumeradores__TipoPropostaMultimodal;
const EnumType& TipoPropriedadeContainer = e_DOV_Embarcador_Enumeradores__TipoPropriedadeContainer;
const EnumType& TipoPropriedadeVeiculo = e_DOV_Embarcador_Enumeradores__TipoPropriedadeVeiculo;
const EnumType& TipoRodado = e_DOV_Embarcador_Enumeradores__TipoRodado;
const EnumType& TipoServicoCarga = e_DOV_Embarcador_Enumeradores__TipoServicoCarga;
const EnumType& TipoServicoMultimodal = e_DOV_Embarcador_Enumeradores__TipoServicoMultimodal;
const EnumType& TipoTipoSubareaCliente = e_DOV_Embarcador_Enumeradores__TipoTipoSubareaCliente;
const EnumType& TipoTrackingDocumentacao = e_DOV_Embarcador_Enumeradores__TipoTrackingDocumentacao;
const EnumType& TipoTrafego = e_DOV_Embarcador_Enumeradores__TipoTrafego;
const EnumType& TipoUltimoPontoRoteirizacao = e_DOV_Embarcador_Enumeradores__TipoUltimoPontoRoteirizacao;
const EnumType& TipoVeiculo = e_DOV_Embarcador_Enumeradores__TipoVeiculo;
const EnumType& UnidadeDeMedidaCTeAereo = e_DOV_Embarcador_Enumeradores__UnidadeDeMedidaCTeAereo;
const EnumType& UsoMaterial = e_DOV_Embarcador_Enumeradores__UsoMaterial;
const EnumType& Vazio = e_DOV_Embarcador_Enumeradores__Vazio;

namespace {

// The single place where the tables take their XML namespace from. Each request below and
// ICargasInfo use it, so operation and port stay in the same namespace by construction.
constexpr const char* kServiceNamespace = platform::net::soap::kDefaultServiceNamespace;
// One-letter names keep the table rows short. As constexpr values they make N|R a constant
// expression, which lets the int that | yields be stored from braces in a narrower field.
constexpr unsigned char N = platform::net::soap::kNillable;
// R alone marks a value that must be present and can't be nil, as for the int ids. N|R means the
// element is still present but may be sent as nil, as for contracts, lists and strings.
constexpr unsigned char R = platform::net::soap::kRequired;

// Columns, as the rows show: element name, kind, contract descriptor, enumeration descriptor, item
// element name for lists, flags. Columns that don't apply to a kind hold nullptr. Here a Contract
// row fills the third column only.
const MemberInfo GerarEncaixeRetira_params[] = {
    {"carregamentoIntegracao", Kind::Contract, &c_DOV_WebService_Carregamento_EncaixeRetira__Carregamento, nullptr, nullptr, N|R},
};
// Ties the argument table to its element name. The last number is the count of rows and is written
// by hand: a new row without a higher count would be left out, and a count above the rows would
// read past the array.
const ContractType GerarEncaixeRetira_request{kServiceNamespace, "GerarEncaixeRetira", GerarEncaixeRetira_params, 1};
// A ContractList row fills two extra columns: the descriptor of one item and the name of the
// element put around each item, here PostagemCorreios.
const MemberInfo AtualizarPLPeObejtoPostalCorreios_params[] = {
    {"postagensCorreios", Kind::ContractList, &c_DOV_WebService_Carga__PostagemCorreios, nullptr, "PostagemCorreios", N|R},
};
const ContractType AtualizarPLPeObejtoPostalCorreios_request{kServiceNamespace, "AtualizarPLPeObejtoPostalCorreios", AtualizarPLPeObejtoPostalCorreios_params, 1};
const MemberInfo RecebimentoBooking_params[] = {
    {"booking", Kind::Contract, &c_DOV_WebService_Carga__Booking, nullptr, nullptr, N|R},
};
const ContractType RecebimentoBooking_request{kServiceNamespace, "RecebimentoBooking", RecebimentoBooking_params, 1};
// The element is named cargaIntegracaoPreCalculo while its contract is CargaPreCalculoFrete. The
// method must use the element name, not the contract name.
const MemberInfo SolicitarPreCalculoCarga_params[] = {
    {"cargaIntegracaoPreCalculo", Kind::Contract, &c_DOV_WebService_Carga__CargaPreCalculoFrete, nullptr, nullptr, N|R},
};
const ContractType SolicitarPreCalculoCarga_request{kServiceNamespace, "SolicitarPreCalculoCarga", SolicitarPreCalculoCarga_params, 1};
// The element is called rotaFrete, the contract CargaRotaFrete and the operation
// InformarRotaCarga; three near names that each have their own place.
const MemberInfo InformarRotaCarga_params[] = {
    {"rotaFrete", Kind::Contract, &c_DOV_WebService_Carga__CargaRotaFrete, nullptr, nullptr, N|R},
};
const ContractType InformarRotaCarga_request{kServiceNamespace, "InformarRotaCarga", InformarRotaCarga_params, 1};
// Its contract is the same ValePedagio descriptor that the alias ValePedagio2 offers to callers.
const MemberInfo IntegrarValePedagioCarga_params[] = {
    {"integracaoValePedagio", Kind::Contract, &c_DOV_WebService_Carga__ValePedagio, nullptr, nullptr, N|R},
};
const ContractType IntegrarValePedagioCarga_request{kServiceNamespace, "IntegrarValePedagioCarga", IntegrarValePedagioCarga_params, 1};
const MemberInfo InformarDadosTransporteCarga_params[] = {
    {"dadosTransporte", Kind::Contract, &c_DOV_WebService_Carga__DadosTransporte, nullptr, nullptr, N|R},
};
const ContractType InformarDadosTransporteCarga_request{kServiceNamespace, "InformarDadosTransporteCarga", InformarDadosTransporteCarga_params, 1};
const MemberInfo InformarEmbarqueContainer_params[] = {
    {"embarqueContainer", Kind::Contract, &c_DOV_WebService_Carga__EmbarqueContainer, nullptr, nullptr, N|R},
};
const ContractType InformarEmbarqueContainer_request{kServiceNamespace, "InformarEmbarqueContainer", InformarEmbarqueContainer_params, 1};
// Uses the Embarcador_Carga contract, so a caller builds the argument with Carregamento3.
const MemberInfo GerarCarregamento_params[] = {
    {"carregamento", Kind::Contract, &c_DOV_Embarcador_Carga__Carregamento, nullptr, nullptr, N|R},
};
const ContractType GerarCarregamento_request{kServiceNamespace, "GerarCarregamento", GerarCarregamento_params, 1};
const MemberInfo AjustarDatasPedido_params[] = {
    {"ajusteDatasPedido", Kind::Contract, &c_DOV_WebService_Carga__AjusteDatasPedido, nullptr, nullptr, N|R},
};
const ContractType AjustarDatasPedido_request{kServiceNamespace, "AjustarDatasPedido", AjustarDatasPedido_params, 1};
const MemberInfo CallbackIntegracaoBooking_params[] = {
    {"retornoBooking", Kind::Contract, &c_DOV_WebService_Carga__RetornoBooking, nullptr, nullptr, N|R},
};
const ContractType CallbackIntegracaoBooking_request{kServiceNamespace, "CallbackIntegracaoBooking", CallbackIntegracaoBooking_params, 1};
// The contract comes from the Rest group even though the operation is listed on this SOAP port
// with all the others.
const MemberInfo SalvarDocumentoTransporte_params[] = {
    {"documentoTransporte", Kind::Contract, &c_DOV_WebService_Rest__DocumentoTransporte, nullptr, nullptr, N|R},
};
const ContractType SalvarDocumentoTransporte_request{kServiceNamespace, "SalvarDocumentoTransporte", SalvarDocumentoTransporte_params, 1};
const MemberInfo AdicionarCargaCompleta_params[] = {
    {"cargaIntegracaoCompleta", Kind::Contract, &c_DOV_WebService_Carga__CargaIntegracaoCompleta, nullptr, nullptr, N|R},
};
const ContractType AdicionarCargaCompleta_request{kServiceNamespace, "AdicionarCargaCompleta", AdicionarCargaCompleta_params, 1};
// The cancellation is sent as a whole contract. SolicitarCancelamentoDaCarga below asks for one
// with an id and two strings instead.
const MemberInfo EnviarCancelamentoCarga_params[] = {
    {"envioCancelamentoCarga", Kind::Contract, &c_DOV_WebService_CargaCancelamento__EnvioCancelamentoCarga, nullptr, nullptr, N|R},
};
const ContractType EnviarCancelamentoCarga_request{kServiceNamespace, "EnviarCancelamentoCarga", EnviarCancelamentoCarga_params, 1};
const MemberInfo EnviarCargaDocumentos_params[] = {
    {"cargaDocumentos", Kind::Contract, &c_DOV_WebService_Carga__CargaDocumentos, nullptr, nullptr, N|R},
};
const ContractType EnviarCargaDocumentos_request{kServiceNamespace, "EnviarCargaDocumentos", EnviarCargaDocumentos_params, 1};
// Here protocolo is a Contract. Several other operations have an element of the same name that is
// a plain Int, so the kind has to be read per table.
const MemberInfo ConfirmarFrete_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType ConfirmarFrete_request{kServiceNamespace, "ConfirmarFrete", ConfirmarFrete_params, 1};
// Three scalar rows: no descriptor columns are needed, and none of the rows may be nil. In the
// line after the table the count 3 stands for protocolo, percentualSeparacao and
// separacaoMercadoriaConfirmada.
const MemberInfo InformarSeparacaoMercadoria_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
    {"percentualSeparacao", Kind::Int, nullptr, nullptr, nullptr, R},
    {"separacaoMercadoriaConfirmada", Kind::Boolean, nullptr, nullptr, nullptr, R},
};
const ContractType InformarSeparacaoMercadoria_request{kServiceNamespace, "InformarSeparacaoMercadoria", InformarSeparacaoMercadoria_params, 3};
const MemberInfo SalvarNavioViagemDirecao_params[] = {
    {"viagem", Kind::Contract, &c_DOV_Embarcador_Carga__Viagem, nullptr, nullptr, N|R},
};
const ContractType SalvarNavioViagemDirecao_request{kServiceNamespace, "SalvarNavioViagemDirecao", SalvarNavioViagemDirecao_params, 1};
// The quantity precedes the booking number, in the table as in the method. The int row is R, the
// string row N|R.
const MemberInfo AlterarQuantidadeContainerBooking_params[] = {
    {"novaQuantidade", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType AlterarQuantidadeContainerBooking_request{kServiceNamespace, "AlterarQuantidadeContainerBooking", AlterarQuantidadeContainerBooking_params, 2};
// An operation without arguments has no table: C++ allows no array of size zero, so the pointer is
// null and the count 0.
const ContractType BuscarCargasPorTransportador_request{kServiceNamespace, "BuscarCargasPorTransportador", nullptr, 0};
// A Boolean that may be nil, unlike separacaoMercadoriaConfirmada above. That flag is why the
// method takes std::optional<bool>: true, false and not given are three different requests.
const MemberInfo BuscarCargasPorTransportadorV2_params[] = {
    {"naoRetornarCargasComplementares", Kind::Boolean, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCargasPorTransportadorV2_request{kServiceNamespace, "BuscarCargasPorTransportadorV2", BuscarCargasPorTransportadorV2_params, 1};
// protocolo is an Int here, not the Protocolos contract that ConfirmarIntegracaoCarga sends under
// the same element name.
const MemberInfo ConfirmarIntegracaoCargaTransportador_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCargaTransportador_request{kServiceNamespace, "ConfirmarIntegracaoCargaTransportador", ConfirmarIntegracaoCargaTransportador_params, 1};
// ObservacaoEncerramento begins with a capital. XML names are case-sensitive, so the capital has
// to be kept here and in the method.
const MemberInfo EncerrarCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"ObservacaoEncerramento", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType EncerrarCarga_request{kServiceNamespace, "EncerrarCarga", EncerrarCarga_params, 2};
// inicio and limite recur in this order in the paged searches. Both are required ints, so a caller
// can't leave paging out by sending nil.
const MemberInfo BuscaTiposDeOperacao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscaTiposDeOperacao_request{kServiceNamespace, "BuscaTiposDeOperacao", BuscaTiposDeOperacao_params, 2};
const MemberInfo BuscarModelosVeiculares_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarModelosVeiculares_request{kServiceNamespace, "BuscarModelosVeiculares", BuscarModelosVeiculares_params, 2};
const MemberInfo BuscarTiposDeCargaEmbarcador_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarTiposDeCargaEmbarcador_request{kServiceNamespace, "BuscarTiposDeCargaEmbarcador", BuscarTiposDeCargaEmbarcador_params, 2};
// Looks the load up by its number as text, in a row that permits nil, rather than by an int
// protocol.
const MemberInfo ConsultarCargaAtivaPorNumero_params[] = {
    {"numeroCarga", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType ConsultarCargaAtivaPorNumero_request{kServiceNamespace, "ConsultarCargaAtivaPorNumero", ConsultarCargaAtivaPorNumero_params, 1};
// Mixes kinds: a contract first, then two ids. The ids name a load and an order, in that order,
// and both are R.
const MemberInfo AtualizarPedido_params[] = {
    {"dadosIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CargaIntegracao, nullptr, nullptr, N|R},
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"protocoloPedido", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType AtualizarPedido_request{kServiceNamespace, "AtualizarPedido", AtualizarPedido_params, 3};
const MemberInfo AdicionarCarga_params[] = {
    {"cargaIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CargaIntegracao, nullptr, nullptr, N|R},
};
const ContractType AdicionarCarga_request{kServiceNamespace, "AdicionarCarga", AdicionarCarga_params, 1};
// The element name Agrupador is capitalised and equals the contract's short name, but the two
// strings are used in different places.
const MemberInfo AdicionarAgrupamentoDeCargas_params[] = {
    {"Agrupador", Kind::Contract, &c_DOV_WebService_Carga_Agrupamento__Agrupador, nullptr, nullptr, N|R},
};
const ContractType AdicionarAgrupamentoDeCargas_request{kServiceNamespace, "AdicionarAgrupamentoDeCargas", AdicionarAgrupamentoDeCargas_params, 1};
// An IntList has no descriptor, since its items are plain numbers. The item element is called int,
// so the list 7, 9 becomes two int elements inside ProtocoloCargas.
const MemberInfo AgruparCargas_params[] = {
    {"ProtocoloCargas", Kind::IntList, nullptr, nullptr, "int", N|R},
};
const ContractType AgruparCargas_request{kServiceNamespace, "AgruparCargas", AgruparCargas_params, 1};
// The load data precedes protocolo. AdicionarPedido has the same two contracts in the opposite
// order, so its table can't be copied for this one.
const MemberInfo AtualizarCarga_params[] = {
    {"cargaIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CargaIntegracao, nullptr, nullptr, N|R},
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType AtualizarCarga_request{kServiceNamespace, "AtualizarCarga", AtualizarCarga_params, 2};
// Here protocolo comes first and the value second. The freight contract is the one callers reach
// through FreteValor2.
const MemberInfo AtualizarValorFrete_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"valorFrete", Kind::Contract, &c_DOV_Embarcador_Frete__FreteValor, nullptr, nullptr, N|R},
};
const ContractType AtualizarValorFrete_request{kServiceNamespace, "AtualizarValorFrete", AtualizarValorFrete_params, 2};
// Combines a single contract with a list. The list items are AtualizacaoStatusEtapa contracts from
// the GestaoPatio group, each wrapped in an element of that name.
const MemberInfo AtualizarStatusPreCarga_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"etapas", Kind::ContractList, &c_DOV_WebService_GestaoPatio__AtualizacaoStatusEtapa, nullptr, "AtualizacaoStatusEtapa", N|R},
};
const ContractType AtualizarStatusPreCarga_request{kServiceNamespace, "AtualizarStatusPreCarga", AtualizarStatusPreCarga_params, 2};
// The rollover data stands first and protocolo second, as in AtualizarCarga.
const MemberInfo AtualizarRolagemCarga_params[] = {
    {"cargaAtualizacaoRolagem", Kind::Contract, &c_DOV_WebService_Carga__CargaAtualizacaoRolagem, nullptr, nullptr, N|R},
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType AtualizarRolagemCarga_request{kServiceNamespace, "AtualizarRolagemCarga", AtualizarRolagemCarga_params, 2};
const MemberInfo BuscarCarga_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType BuscarCarga_request{kServiceNamespace, "BuscarCarga", BuscarCarga_params, 1};
// No arguments, hence no table and a count of 0. The filter for what is waiting lies with the
// service.
const ContractType BuscarCargasAgrupadasAguardandoIntegracao_request{kServiceNamespace, "BuscarCargasAgrupadasAguardandoIntegracao", nullptr, 0};
// Takes load protocols as numbers and wraps each in an int element. Its element name
// ListaProtocoloCarga differs from the ProtocoloCargas of AgruparCargas, though the row is
// otherwise the same.
const MemberInfo ConfirmarIntegracaoCargasAgrupadas_params[] = {
    {"ListaProtocoloCarga", Kind::IntList, nullptr, nullptr, "int", N|R},
};
const ContractType ConfirmarIntegracaoCargasAgrupadas_request{kServiceNamespace, "ConfirmarIntegracaoCargasAgrupadas", ConfirmarIntegracaoCargasAgrupadas_params, 1};
const MemberInfo BuscarSituacaoCarga_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType BuscarSituacaoCarga_request{kServiceNamespace, "BuscarSituacaoCarga", BuscarSituacaoCarga_params, 1};
// Points at the Protocolos of Embarcador_Documentos, not the one of WebService_Carga used by its
// neighbours. Changing it to match them would change the contract that is sent.
const MemberInfo BuscarDocumentacao_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_Embarcador_Documentos__Protocolos, nullptr, nullptr, N|R},
};
const ContractType BuscarDocumentacao_request{kServiceNamespace, "BuscarDocumentacao", BuscarDocumentacao_params, 1};
const MemberInfo BuscarDocumentacoesPendentesIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarDocumentacoesPendentesIntegracao_request{kServiceNamespace, "BuscarDocumentacoesPendentesIntegracao", BuscarDocumentacoesPendentesIntegracao_params, 2};
// The two paging ints can't be nil, the two filter strings can. Their count of 4 goes in the
// request line below.
const MemberInfo BuscarCargasPendentesIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoIntegracaoTipoOperacao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoIntegracaoFilial", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarCargasPendentesIntegracao_request{kServiceNamespace, "BuscarCargasPendentesIntegracao", BuscarCargasPendentesIntegracao_params, 4};
const MemberInfo BuscarCargasRedespachoPendenteIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCargasRedespachoPendenteIntegracao_request{kServiceNamespace, "BuscarCargasRedespachoPendenteIntegracao", BuscarCargasRedespachoPendenteIntegracao_params, 2};
// protocolo first, then the load data: the reverse of AtualizarCarga.
const MemberInfo AdicionarPedido_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"cargaIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CargaIntegracao, nullptr, nullptr, N|R},
};
const ContractType AdicionarPedido_request{kServiceNamespace, "AdicionarPedido", AdicionarPedido_params, 2};
// Both rows use the same descriptor, so just the element names tell source from target. A mix-up
// would be a valid request with the transfer reversed.
const MemberInfo TransferirPedidoEntreCargas_params[] = {
    {"protocoloOriginal", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
    {"protocoloFinal", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType TransferirPedidoEntreCargas_request{kServiceNamespace, "TransferirPedidoEntreCargas", TransferirPedidoEntreCargas_params, 2};
const MemberInfo RemoverPedido_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType RemoverPedido_request{kServiceNamespace, "RemoverPedido", RemoverPedido_params, 1};
const MemberInfo ConfirmarIntegracaoCarga_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType ConfirmarIntegracaoCarga_request{kServiceNamespace, "ConfirmarIntegracaoCarga", ConfirmarIntegracaoCarga_params, 1};
const MemberInfo FecharCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType FecharCarga_request{kServiceNamespace, "FecharCarga", FecharCarga_params, 1};
// Seven rows, and the longest table here. The first five, load id to service order number, recur
// in the next two tables.
const MemberInfo AverbarCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoBooking", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoOrdemServico", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroOrgemServico", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"forma", Kind::Enumeration, nullptr, &e_Dominio_Enumeradores__FormaAverbacaoCTE, nullptr, R},
    {"novoValorMercadoria", Kind::Decimal, nullptr, nullptr, nullptr, R},
};
const ContractType AverbarCarga_request{kServiceNamespace, "AverbarCarga", AverbarCarga_params, 7};
// The first five rows of AverbarCarga without form and value. The numeroOrgemServico spelling is
// the element name and has to be the same in the method.
const MemberInfo BloquearCancelamentoCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoBooking", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoOrdemServico", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroOrgemServico", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BloquearCancelamentoCarga_request{kServiceNamespace, "BloquearCancelamentoCarga", BloquearCancelamentoCarga_params, 5};
// The same five identifying rows again, followed by a sixth for the document key.
const MemberInfo InformarSinitroAvariaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"codigoBooking", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroBooking", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"codigoOrdemServico", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroOrgemServico", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType InformarSinitroAvariaCarga_request{kServiceNamespace, "InformarSinitroAvariaCarga", InformarSinitroAvariaCarga_params, 6};
// Paged like the other searches; its answer is a page of plain ints, so no contract alias is
// needed to read the items.
const MemberInfo BuscarCargasAguardandoConfirmacaoCancelamento_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCargasAguardandoConfirmacaoCancelamento_request{kServiceNamespace, "BuscarCargasAguardandoConfirmacaoCancelamento", BuscarCargasAguardandoConfirmacaoCancelamento_params, 2};
const MemberInfo ConfirmarRecebimentoCancelamentoCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarRecebimentoCancelamentoCarga_request{kServiceNamespace, "ConfirmarRecebimentoCancelamentoCarga", ConfirmarRecebimentoCancelamentoCarga_params, 1};
// Id, reason and requesting user. The next table repeats these rows for another operation, and a
// change to one doesn't reach the other.
const MemberInfo SolicitarCancelamentoDaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"motivoDoCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"usuarioERPSolicitouCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarCancelamentoDaCarga_request{kServiceNamespace, "SolicitarCancelamentoDaCarga", SolicitarCancelamentoDaCarga_params, 3};
const MemberInfo SolicitarCancelamentoDosDocumentosDaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"motivoDoCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"usuarioERPSolicitouCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarCancelamentoDosDocumentosDaCarga_request{kServiceNamespace, "SolicitarCancelamentoDosDocumentosDaCarga", SolicitarCancelamentoDosDocumentosDaCarga_params, 3};
// Identifies an order instead of a load and has no row for the user, so its count is 2 and not 3.
const MemberInfo SolicitarCancelamentoDoPedido_params[] = {
    {"protocoloIntegracaoPedido", Kind::Int, nullptr, nullptr, nullptr, R},
    {"motivoDoCancelamento", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarCancelamentoDoPedido_request{kServiceNamespace, "SolicitarCancelamentoDoPedido", SolicitarCancelamentoDoPedido_params, 2};
// A single int id. The next table is alike; the two requests are told apart by the element name in
// the ContractType.
const MemberInfo ConsultarDetalhesCancelamentoDaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultarDetalhesCancelamentoDaCarga_request{kServiceNamespace, "ConsultarDetalhesCancelamentoDaCarga", ConsultarDetalhesCancelamentoDaCarga_params, 1};
const MemberInfo ConsultarDetalhesCancelamentoDocumentosDaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultarDetalhesCancelamentoDocumentosDaCarga_request{kServiceNamespace, "ConsultarDetalhesCancelamentoDocumentosDaCarga", ConsultarDetalhesCancelamentoDocumentosDaCarga_params, 1};
const MemberInfo ConsultarRateioFreteProdutos_params[] = {
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType ConsultarRateioFreteProdutos_request{kServiceNamespace, "ConsultarRateioFreteProdutos", ConsultarRateioFreteProdutos_params, 1};
// The search key is a CodigosIntegracao contract. The following operation sends the same contract,
// but kOperations gives it a different answer.
const MemberInfo BuscarCargaPorCodigosIntegracao_params[] = {
    {"codigosIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CodigosIntegracao, nullptr, nullptr, N|R},
};
const ContractType BuscarCargaPorCodigosIntegracao_request{kServiceNamespace, "BuscarCargaPorCodigosIntegracao", BuscarCargaPorCodigosIntegracao_params, 1};
const MemberInfo BuscarResumoCargaPorCodigosIntegracao_params[] = {
    {"codigosIntegracao", Kind::Contract, &c_DOV_WebService_Carga__CodigosIntegracao, nullptr, nullptr, N|R},
};
const ContractType BuscarResumoCargaPorCodigosIntegracao_request{kServiceNamespace, "BuscarResumoCargaPorCodigosIntegracao", BuscarResumoCargaPorCodigosIntegracao_params, 1};
// Both carregamento searches use this paging pair and the same answer type; their request elements
// set them apart.
const MemberInfo BuscarCarregamentoEmMontagemPendenteIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCarregamentoEmMontagemPendenteIntegracao_request{kServiceNamespace, "BuscarCarregamentoEmMontagemPendenteIntegracao", BuscarCarregamentoEmMontagemPendenteIntegracao_params, 2};
const MemberInfo BuscarCarregamentosPendentesIntegracao_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCarregamentosPendentesIntegracao_request{kServiceNamespace, "BuscarCarregamentosPendentesIntegracao", BuscarCarregamentosPendentesIntegracao_params, 2};
// The id element is protocoloPreCarga, a name of its own that no other table here uses.
const MemberInfo BuscarPreCarga_params[] = {
    {"protocoloPreCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarPreCarga_request{kServiceNamespace, "BuscarPreCarga", BuscarPreCarga_params, 1};
const MemberInfo ConfirmarIntegracaoCarregamento_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCarregamento_request{kServiceNamespace, "ConfirmarIntegracaoCarregamento", ConfirmarIntegracaoCarregamento_params, 1};
const MemberInfo ConfirmarIntegracaoCarregamentoEmMontagem_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCarregamentoEmMontagem_request{kServiceNamespace, "ConfirmarIntegracaoCarregamentoEmMontagem", ConfirmarIntegracaoCarregamentoEmMontagem_params, 1};
// A list of the same Protocolos contract that other operations send singly. The item element is
// Protocolos with a capital, inside the list element protocolos.
const MemberInfo VincularCargas_params[] = {
    {"protocolos", Kind::ContractList, &c_DOV_WebService_Carga__Protocolos, nullptr, "Protocolos", N|R},
};
const ContractType VincularCargas_request{kServiceNamespace, "VincularCargas", VincularCargas_params, 1};
// Shares its shape with LiberarCargaFilaCarregamento below; a single int row that can't be nil.
const MemberInfo BloquearCargaFilaCarregamento_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BloquearCargaFilaCarregamento_request{kServiceNamespace, "BloquearCargaFilaCarregamento", BloquearCargaFilaCarregamento_params, 1};
const MemberInfo LiberarCargaFilaCarregamento_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType LiberarCargaFilaCarregamento_request{kServiceNamespace, "LiberarCargaFilaCarregamento", LiberarCargaFilaCarregamento_params, 1};
const MemberInfo LiberarEmissaoSemNFe_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType LiberarEmissaoSemNFe_request{kServiceNamespace, "LiberarEmissaoSemNFe", LiberarEmissaoSemNFe_params, 1};
// emails is one String row, not a list. The table gives no separator for several recipients.
const MemberInfo SolicitarEnvioEmailDocumentosDaCarga_params[] = {
    {"protocoloIntegracaoCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"emails", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType SolicitarEnvioEmailDocumentosDaCarga_request{kServiceNamespace, "SolicitarEnvioEmailDocumentosDaCarga", SolicitarEnvioEmailDocumentosDaCarga_params, 2};
const MemberInfo ConfirmarImpressaoCarga_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarImpressaoCarga_request{kServiceNamespace, "ConfirmarImpressaoCarga", ConfirmarImpressaoCarga_params, 1};
const MemberInfo ConfirmarIntegracaoCargaComCanhotosDigitalizados_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCargaComCanhotosDigitalizados_request{kServiceNamespace, "ConfirmarIntegracaoCargaComCanhotosDigitalizados", ConfirmarIntegracaoCargaComCanhotosDigitalizados_params, 1};
// protocoloCarga identifies the load and numeroCarga is the text that goes with it. The next table
// has the same two rows for RemoverOutrosNumerosCarga.
const MemberInfo AlterarNumeroCarga_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroCarga", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType AlterarNumeroCarga_request{kServiceNamespace, "AlterarNumeroCarga", AlterarNumeroCarga_params, 2};
const MemberInfo RemoverOutrosNumerosCarga_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"numeroCarga", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType RemoverOutrosNumerosCarga_request{kServiceNamespace, "RemoverOutrosNumerosCarga", RemoverOutrosNumerosCarga_params, 2};
const MemberInfo ConsultarCargaPedido_params[] = {
    {"protocoloPedido", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultarCargaPedido_request{kServiceNamespace, "ConsultarCargaPedido", ConsultarCargaPedido_params, 1};
// The moment is a String row, so the table itself sets no date format.
const MemberInfo InformarInicioViagemCarga_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
    {"dataHora", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType InformarInicioViagemCarga_request{kServiceNamespace, "InformarInicioViagemCarga", InformarInicioViagemCarga_params, 2};
// Another operation without arguments, unlike BuscarCargaPorTransportador, which asks for one
// load.
const ContractType BuscarCargasCanceladasPorTransportador_request{kServiceNamespace, "BuscarCargasCanceladasPorTransportador", nullptr, 0};
const MemberInfo ConfirmarIntegracaoCancelamentoTransportador_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCancelamentoTransportador_request{kServiceNamespace, "ConfirmarIntegracaoCancelamentoTransportador", ConfirmarIntegracaoCancelamentoTransportador_params, 1};
const MemberInfo BuscarDiarioBordo_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarDiarioBordo_request{kServiceNamespace, "BuscarDiarioBordo", BuscarDiarioBordo_params, 1};
// The changes go in one AlteracaoPedido contract. AtualizarPedido, by contrast, sends load data
// together with two ids.
const MemberInfo AlterarPedido_params[] = {
    {"alteracaoPedido", Kind::Contract, &c_DOV_WebService_Pedido__AlteracaoPedido, nullptr, nullptr, N|R},
};
const ContractType AlterarPedido_request{kServiceNamespace, "AlterarPedido", AlterarPedido_params, 1};
// The vehicle model stands before protocolo, following the order of AtualizarCarga.
const MemberInfo AtualizarModeloVeicularCarga_params[] = {
    {"modeloVeicular", Kind::Contract, &c_DOV_Embarcador_Carga__ModeloVeicular, nullptr, nullptr, N|R},
    {"protocolo", Kind::Contract, &c_DOV_WebService_Carga__Protocolos, nullptr, nullptr, N|R},
};
const ContractType AtualizarModeloVeicularCarga_request{kServiceNamespace, "AtualizarModeloVeicularCarga", AtualizarModeloVeicularCarga_params, 2};
// This table and the next two have the same single row, protocoloCarga, but their operations have
// separate rows and not all the same answer in kOperations.
const MemberInfo BuscarReciboValePedagio_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarReciboValePedagio_request{kServiceNamespace, "BuscarReciboValePedagio", BuscarReciboValePedagio_params, 1};
const MemberInfo BuscarListaReciboValePedagio_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarListaReciboValePedagio_request{kServiceNamespace, "BuscarListaReciboValePedagio", BuscarListaReciboValePedagio_params, 1};
const MemberInfo BuscarDocumentoCIOT_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarDocumentoCIOT_request{kServiceNamespace, "BuscarDocumentoCIOT", BuscarDocumentoCIOT_params, 1};
const MemberInfo ConsultarAlteracoesPedidosFinalizadas_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConsultarAlteracoesPedidosFinalizadas_request{kServiceNamespace, "ConsultarAlteracoesPedidosFinalizadas", ConsultarAlteracoesPedidosFinalizadas_params, 2};
const MemberInfo BuscarCargasComCanhotosDigitalizados_params[] = {
    {"inicio", Kind::Int, nullptr, nullptr, nullptr, R},
    {"limite", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCargasComCanhotosDigitalizados_request{kServiceNamespace, "BuscarCargasComCanhotosDigitalizados", BuscarCargasComCanhotosDigitalizados_params, 2};
// The two limits are R without N: a new range needs both values. The update table below relaxes
// exactly these two rows.
const MemberInfo CriarFaixaTemperatura_params[] = {
    {"codigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"descricao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"faixaInicial", Kind::Decimal, nullptr, nullptr, nullptr, R},
    {"faixaFinal", Kind::Decimal, nullptr, nullptr, nullptr, R},
};
const ContractType CriarFaixaTemperatura_request{kServiceNamespace, "CriarFaixaTemperatura", CriarFaixaTemperatura_params, 4};
// The limits are N|R here, so an update can leave one as nil. This is the difference that makes
// the method take std::optional<Decimal>.
const MemberInfo AtualizarFaixaTemperatura_params[] = {
    {"codigoIntegracao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"descricao", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"faixaInicial", Kind::Decimal, nullptr, nullptr, nullptr, N|R},
    {"faixaFinal", Kind::Decimal, nullptr, nullptr, nullptr, N|R},
};
const ContractType AtualizarFaixaTemperatura_request{kServiceNamespace, "AtualizarFaixaTemperatura", AtualizarFaixaTemperatura_params, 4};
// A single start moment, as text and possibly nil. There is no row for an end moment or for
// paging.
const MemberInfo BuscarEDINotfisCargas_params[] = {
    {"dataHoraInicio", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType BuscarEDINotfisCargas_request{kServiceNamespace, "BuscarEDINotfisCargas", BuscarEDINotfisCargas_params, 1};
const MemberInfo BuscarAgrupamentoCarga_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarAgrupamentoCarga_request{kServiceNamespace, "BuscarAgrupamentoCarga", BuscarAgrupamentoCarga_params, 1};
// A list of order protocols as int elements, not the contracts that
// ConsultarAlteracoesPedidosFinalizadas returns in its page.
const MemberInfo ConfirmarConsultaAlteracoesPedidosFinalizadas_params[] = {
    {"protocolosIntegracaoPedido", Kind::IntList, nullptr, nullptr, "int", N|R},
};
const ContractType ConfirmarConsultaAlteracoesPedidosFinalizadas_request{kServiceNamespace, "ConfirmarConsultaAlteracoesPedidosFinalizadas", ConfirmarConsultaAlteracoesPedidosFinalizadas_params, 1};
// No argument table, as for the other operations that search without a filter.
const ContractType BuscarCargaPedidoDestinado_request{kServiceNamespace, "BuscarCargaPedidoDestinado", nullptr, 0};
const MemberInfo BuscarDetalhesValePedagio_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarDetalhesValePedagio_request{kServiceNamespace, "BuscarDetalhesValePedagio", BuscarDetalhesValePedagio_params, 1};
const MemberInfo ConfirmarIntegracaoCargaPedidoDestinado_params[] = {
    {"protocolo", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType ConfirmarIntegracaoCargaPedidoDestinado_request{kServiceNamespace, "ConfirmarIntegracaoCargaPedidoDestinado", ConfirmarIntegracaoCargaPedidoDestinado_params, 1};
// The items are the Pedido of WebService_Carga, which callers build with Pedido7. Other contracts
// of that short name have other descriptors.
const MemberInfo DisponibilizarCargaPedidosDestinadoParaSeparacao_params[] = {
    {"pedidos", Kind::ContractList, &c_DOV_WebService_Carga__Pedido, nullptr, "Pedido", N|R},
};
const ContractType DisponibilizarCargaPedidosDestinadoParaSeparacao_request{kServiceNamespace, "DisponibilizarCargaPedidosDestinadoParaSeparacao", DisponibilizarCargaPedidosDestinadoParaSeparacao_params, 1};
const MemberInfo BuscarCargaPorTransportador_params[] = {
    {"protocoloCarga", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscarCargaPorTransportador_request{kServiceNamespace, "BuscarCargaPorTransportador", BuscarCargaPorTransportador_params, 1};
const MemberInfo SalvarProduto_params[] = {
    {"produto", Kind::Contract, &c_DOV_Embarcador_Pedido__Produto, nullptr, nullptr, N|R},
};
const ContractType SalvarProduto_request{kServiceNamespace, "SalvarProduto", SalvarProduto_params, 1};
// All three rows are strings that may be nil, the date included. The trip is identified by the
// document key rather than by a load id.
const MemberInfo IniciarViagem_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataInicioViagem", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"nomeEmpurrador", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType IniciarViagem_request{kServiceNamespace, "IniciarViagem", IniciarViagem_params, 3};
const MemberInfo FinalizarViagem_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataFinalViagem", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType FinalizarViagem_request{kServiceNamespace, "FinalizarViagem", FinalizarViagem_params, 2};
// The same shape as FinalizarViagem, key and date, with a different date element name.
const MemberInfo AtualizarPrevisaoEntrega_params[] = {
    {"chaveCTe", Kind::String, nullptr, nullptr, nullptr, N|R},
    {"dataPrevisaoEntrega", Kind::String, nullptr, nullptr, nullptr, N|R},
};
const ContractType AtualizarPrevisaoEntrega_request{kServiceNamespace, "AtualizarPrevisaoEntrega", AtualizarPrevisaoEntrega_params, 2};

// One row per operation: name, request, answer. The answer column is the only place in this code
// that says what a method's Contract is. The tables must stand above it because their addresses
// are taken here.
const OperationInfo kOperations[] = {
    {"GerarEncaixeRetira", &GerarEncaixeRetira_request, &c_VEV_WebService__RetornoOfArrayOfProtocolosVQbIXuKl},
    {"AtualizarPLPeObejtoPostalCorreios", &AtualizarPLPeObejtoPostalCorreios_request, &c_VEV_WebService__RetornoOfboolean},
    {"RecebimentoBooking", &RecebimentoBooking_request, &c_VEV_WebService__RetornoOfboolean},
    {"SolicitarPreCalculoCarga", &SolicitarPreCalculoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarRotaCarga", &InformarRotaCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"IntegrarValePedagioCarga", &IntegrarValePedagioCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarDadosTransporteCarga", &InformarDadosTransporteCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarEmbarqueContainer", &InformarEmbarqueContainer_request, &c_VEV_WebService__RetornoOfboolean},
    {"GerarCarregamento", &GerarCarregamento_request, &c_VEV_WebService__RetornoOfint},
    {"AjustarDatasPedido", &AjustarDatasPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"CallbackIntegracaoBooking", &CallbackIntegracaoBooking_request, &c_VEV_WebService__RetornoOfboolean},
    {"SalvarDocumentoTransporte", &SalvarDocumentoTransporte_request, &c_VEV_WebService__RetornoOfint},
    {"AdicionarCargaCompleta", &AdicionarCargaCompleta_request, &c_VEV_WebService__RetornoOfint},
    {"EnviarCancelamentoCarga", &EnviarCancelamentoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"EnviarCargaDocumentos", &EnviarCargaDocumentos_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarFrete", &ConfirmarFrete_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarSeparacaoMercadoria", &InformarSeparacaoMercadoria_request, &c_VEV_WebService__RetornoOfboolean},
    {"SalvarNavioViagemDirecao", &SalvarNavioViagemDirecao_request, &c_VEV_WebService__RetornoOfboolean},
    {"AlterarQuantidadeContainerBooking", &AlterarQuantidadeContainerBooking_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargasPorTransportador", &BuscarCargasPorTransportador_request, &c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl},
    {"BuscarCargasPorTransportadorV2", &BuscarCargasPorTransportadorV2_request, &c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl},
    {"ConfirmarIntegracaoCargaTransportador", &ConfirmarIntegracaoCargaTransportador_request, &c_VEV_WebService__RetornoOfstring},
    {"EncerrarCarga", &EncerrarCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscaTiposDeOperacao", &BuscaTiposDeOperacao_request, &c_VEV_WebService__RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU},
    {"BuscarModelosVeiculares", &BuscarModelosVeiculares_request, &c_VEV_WebService__RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU},
    {"BuscarTiposDeCargaEmbarcador", &BuscarTiposDeCargaEmbarcador_request, &c_VEV_WebService__RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU},
    {"ConsultarCargaAtivaPorNumero", &ConsultarCargaAtivaPorNumero_request, &c_VEV_WebService__RetornoOfProtocolosVQbIXuKl},
    {"AtualizarPedido", &AtualizarPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"AdicionarCarga", &AdicionarCarga_request, &c_VEV_WebService__RetornoOfProtocolosVQbIXuKl},
    {"AdicionarAgrupamentoDeCargas", &AdicionarAgrupamentoDeCargas_request, &c_VEV_WebService__RetornoOfint},
    {"AgruparCargas", &AgruparCargas_request, &c_VEV_WebService__RetornoOfint},
    {"AtualizarCarga", &AtualizarCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarValorFrete", &AtualizarValorFrete_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarStatusPreCarga", &AtualizarStatusPreCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarRolagemCarga", &AtualizarRolagemCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCarga", &BuscarCarga_request, &c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl},
    {"BuscarCargasAgrupadasAguardandoIntegracao", &BuscarCargasAgrupadasAguardandoIntegracao_request, &c_VEV_WebService__RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl},
    {"ConfirmarIntegracaoCargasAgrupadas", &ConfirmarIntegracaoCargasAgrupadas_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarSituacaoCarga", &BuscarSituacaoCarga_request, &c_VEV_WebService__RetornoOfArrayOfCargaSituacaoVQbIXuKl},
    {"BuscarDocumentacao", &BuscarDocumentacao_request, &c_VEV_WebService__RetornoOfArrayOfDocumentacaooGuvdyq5},
    {"BuscarDocumentacoesPendentesIntegracao", &BuscarDocumentacoesPendentesIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU},
    {"BuscarCargasPendentesIntegracao", &BuscarCargasPendentesIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU},
    {"BuscarCargasRedespachoPendenteIntegracao", &BuscarCargasRedespachoPendenteIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU},
    {"AdicionarPedido", &AdicionarPedido_request, &c_VEV_WebService__RetornoOfProtocolosVQbIXuKl},
    {"TransferirPedidoEntreCargas", &TransferirPedidoEntreCargas_request, &c_VEV_WebService__RetornoOfboolean},
    {"RemoverPedido", &RemoverPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarIntegracaoCarga", &ConfirmarIntegracaoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"FecharCarga", &FecharCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"AverbarCarga", &AverbarCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BloquearCancelamentoCarga", &BloquearCancelamentoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarSinitroAvariaCarga", &InformarSinitroAvariaCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargasAguardandoConfirmacaoCancelamento", &BuscarCargasAguardandoConfirmacaoCancelamento_request, &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"ConfirmarRecebimentoCancelamentoCarga", &ConfirmarRecebimentoCancelamentoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"SolicitarCancelamentoDaCarga", &SolicitarCancelamentoDaCarga_request, &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"SolicitarCancelamentoDosDocumentosDaCarga", &SolicitarCancelamentoDosDocumentosDaCarga_request, &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"SolicitarCancelamentoDoPedido", &SolicitarCancelamentoDoPedido_request, &c_VEV_WebService__RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX},
    {"ConsultarDetalhesCancelamentoDaCarga", &ConsultarDetalhesCancelamentoDaCarga_request, &c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl},
    {"ConsultarDetalhesCancelamentoDocumentosDaCarga", &ConsultarDetalhesCancelamentoDocumentosDaCarga_request, &c_VEV_WebService__RetornoOfCargaCancelamentoVQbIXuKl},
    {"ConsultarRateioFreteProdutos", &ConsultarRateioFreteProdutos_request, &c_VEV_WebService__RetornoOfArrayOfRateioFreteProdutoknUzgH84},
    {"BuscarCargaPorCodigosIntegracao", &BuscarCargaPorCodigosIntegracao_request, &c_VEV_WebService__RetornoOfArrayOfCargaIntegracaoVQbIXuKl},
    {"BuscarResumoCargaPorCodigosIntegracao", &BuscarResumoCargaPorCodigosIntegracao_request, &c_VEV_WebService__RetornoOfCargapqvO6z3K},
    {"BuscarCarregamentoEmMontagemPendenteIntegracao", &BuscarCarregamentoEmMontagemPendenteIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU},
    {"BuscarCarregamentosPendentesIntegracao", &BuscarCarregamentosPendentesIntegracao_request, &c_VEV_WebService__RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU},
    {"BuscarPreCarga", &BuscarPreCarga_request, &c_VEV_WebService__RetornoOfCarregamentoPreCargaYCIsJlsP},
    {"ConfirmarIntegracaoCarregamento", &ConfirmarIntegracaoCarregamento_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarIntegracaoCarregamentoEmMontagem", &ConfirmarIntegracaoCarregamentoEmMontagem_request, &c_VEV_WebService__RetornoOfboolean},
    {"VincularCargas", &VincularCargas_request, &c_VEV_WebService__RetornoOfboolean},
    {"BloquearCargaFilaCarregamento", &BloquearCargaFilaCarregamento_request, &c_VEV_WebService__RetornoOfboolean},
    {"LiberarCargaFilaCarregamento", &LiberarCargaFilaCarregamento_request, &c_VEV_WebService__RetornoOfboolean},
    {"LiberarEmissaoSemNFe", &LiberarEmissaoSemNFe_request, &c_VEV_WebService__RetornoOfboolean},
    {"SolicitarEnvioEmailDocumentosDaCarga", &SolicitarEnvioEmailDocumentosDaCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarImpressaoCarga", &ConfirmarImpressaoCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConfirmarIntegracaoCargaComCanhotosDigitalizados", &ConfirmarIntegracaoCargaComCanhotosDigitalizados_request, &c_VEV_WebService__RetornoOfboolean},
    {"AlterarNumeroCarga", &AlterarNumeroCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"RemoverOutrosNumerosCarga", &RemoverOutrosNumerosCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"ConsultarCargaPedido", &ConsultarCargaPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"InformarInicioViagemCarga", &InformarInicioViagemCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargasCanceladasPorTransportador", &BuscarCargasCanceladasPorTransportador_request, &c_VEV_WebService__RetornoOfArrayOfCargaCancelamentog6I2ue_Sm},
    {"ConfirmarIntegracaoCancelamentoTransportador", &ConfirmarIntegracaoCancelamentoTransportador_request, &c_VEV_WebService__RetornoOfstring},
    {"BuscarDiarioBordo", &BuscarDiarioBordo_request, &c_VEV_WebService__RetornoOfstring},
    {"AlterarPedido", &AlterarPedido_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarModeloVeicularCarga", &AtualizarModeloVeicularCarga_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarReciboValePedagio", &BuscarReciboValePedagio_request, &c_VEV_WebService__RetornoOfstring},
    {"BuscarListaReciboValePedagio", &BuscarListaReciboValePedagio_request, &c_VEV_WebService__RetornoOfArrayOfstringuHEDJ7Dj},
    {"BuscarDocumentoCIOT", &BuscarDocumentoCIOT_request, &c_VEV_WebService__RetornoOfstring},
    {"ConsultarAlteracoesPedidosFinalizadas", &ConsultarAlteracoesPedidosFinalizadas_request, &c_VEV_WebService__RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU},
    {"BuscarCargasComCanhotosDigitalizados", &BuscarCargasComCanhotosDigitalizados_request, &c_VEV_WebService__RetornoOfPaginacaoOfint51p1vPsU},
    {"CriarFaixaTemperatura", &CriarFaixaTemperatura_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarFaixaTemperatura", &AtualizarFaixaTemperatura_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarEDINotfisCargas", &BuscarEDINotfisCargas_request, &c_VEV_WebService__RetornoOfArrayOfEDINotfisYCIsJlsP},
    {"BuscarAgrupamentoCarga", &BuscarAgrupamentoCarga_request, &c_VEV_WebService__RetornoOfAgrupamentoCargaYCIsJlsP},
    {"ConfirmarConsultaAlteracoesPedidosFinalizadas", &ConfirmarConsultaAlteracoesPedidosFinalizadas_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargaPedidoDestinado", &BuscarCargaPedidoDestinado_request, &c_VEV_WebService__RetornoOfArrayOfCargaVQbIXuKl},
    {"BuscarDetalhesValePedagio", &BuscarDetalhesValePedagio_request, &c_VEV_WebService__RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU},
    {"ConfirmarIntegracaoCargaPedidoDestinado", &ConfirmarIntegracaoCargaPedidoDestinado_request, &c_VEV_WebService__RetornoOfboolean},
    {"DisponibilizarCargaPedidosDestinadoParaSeparacao", &DisponibilizarCargaPedidosDestinadoParaSeparacao_request, &c_VEV_WebService__RetornoOfboolean},
    {"BuscarCargaPorTransportador", &BuscarCargaPorTransportador_request, &c_VEV_WebService__RetornoOfCargaVQbIXuKl},
    {"SalvarProduto", &SalvarProduto_request, &c_VEV_WebService__RetornoOfboolean},
    {"IniciarViagem", &IniciarViagem_request, &c_VEV_WebService__RetornoOfboolean},
    {"FinalizarViagem", &FinalizarViagem_request, &c_VEV_WebService__RetornoOfboolean},
    {"AtualizarPrevisaoEntrega", &AtualizarPrevisaoEntrega_request, &c_VEV_WebService__RetornoOfboolean},
};

// Path, service name and port name for this service. The path goes with the default host, and the
// other two name the WSDL service and port. The port name ends in ICargas, the name that also
// opens ICargasInfo.
const platform::net::soap::ServiceBinding kBinding{"/VEV.WebService/Cargas.svc", "Cargas", "BasicHttpBinding_ICargas"};

}  // namespace

// Stands outside the unnamed namespace so that code beyond this translation unit can reach it,
// while the tables stay private. std::size takes the count from the array, so a new operation row
// needs no number changed here.
const platform::net::soap::PortTypeInfo ICargasInfo{"ICargas", kServiceNamespace, kOperations, std::size(kOperations)};

// Answers an array envelope of Protocolos, not a single one. The argument must be a Carregamento4
// contract.
std::unique_ptr<Contract> ICargas::GerarEncaixeRetira(const Contract* carregamentoIntegracao) {
  // The pattern of the whole class: Request is given the operation name and yields the Contract to
  // fill. The name is a string, so a misspelling can't show up at compile time.
  Contract request = Request("GerarEncaixeRetira");
  // The element name has to be the one in the argument table. The pointer is passed on without a
  // null test, which fits the N flag of the row.
  SetArgument(request, "carregamentoIntegracao", carregamentoIntegracao);
  // The answer is owned by the caller through unique_ptr; request is a local and ends with the
  // method. A unique_ptr can be empty, so test it before reading a member.
  return Call(request);
}

// Takes the list by pointer, so null and an empty vector stay different arguments up to
// SetArgument. The answer is a boolean envelope.
std::unique_ptr<Contract> ICargas::AtualizarPLPeObejtoPostalCorreios(const std::vector<Contract>* postagensCorreios) {
  Contract request = Request("AtualizarPLPeObejtoPostalCorreios");
  SetArgument(request, "postagensCorreios", postagensCorreios);
  return Call(request);
}

// Sends a Booking contract and answers a boolean envelope. CallbackIntegracaoBooking is the
// counterpart that takes a RetornoBooking.
std::unique_ptr<Contract> ICargas::RecebimentoBooking(const Contract* booking) {
  Contract request = Request("RecebimentoBooking");
  SetArgument(request, "booking", booking);
  return Call(request);
}

// Its declared answer is a boolean envelope, so the calculation itself isn't what this call
// returns.
std::unique_ptr<Contract> ICargas::SolicitarPreCalculoCarga(const Contract* cargaIntegracaoPreCalculo) {
  Contract request = Request("SolicitarPreCalculoCarga");
  SetArgument(request, "cargaIntegracaoPreCalculo", cargaIntegracaoPreCalculo);
  return Call(request);
}

// Expects a CargaRotaFrete contract; the answer is a boolean envelope, not the route.
std::unique_ptr<Contract> ICargas::InformarRotaCarga(const Contract* rotaFrete) {
  Contract request = Request("InformarRotaCarga");
  SetArgument(request, "rotaFrete", rotaFrete);
  return Call(request);
}

// Sends one ValePedagio contract. To read such data, BuscarDetalhesValePedagio answers a page of
// them.
std::unique_ptr<Contract> ICargas::IntegrarValePedagioCarga(const Contract* integracaoValePedagio) {
  Contract request = Request("IntegrarValePedagioCarga");
  SetArgument(request, "integracaoValePedagio", integracaoValePedagio);
  return Call(request);
}

// All transport data go in one DadosTransporte contract, so the method has no id argument of its
// own.
std::unique_ptr<Contract> ICargas::InformarDadosTransporteCarga(const Contract* dadosTransporte) {
  Contract request = Request("InformarDadosTransporteCarga");
  SetArgument(request, "dadosTransporte", dadosTransporte);
  return Call(request);
}

// Answers a boolean envelope; the container data are not sent back.
std::unique_ptr<Contract> ICargas::InformarEmbarqueContainer(const Contract* embarqueContainer) {
  Contract request = Request("InformarEmbarqueContainer");
  SetArgument(request, "embarqueContainer", embarqueContainer);
  return Call(request);
}

// Answers an int envelope rather than a boolean one, so the result member is a number. Give it a
// Carregamento3 contract, since Carregamento4 belongs to GerarEncaixeRetira.
std::unique_ptr<Contract> ICargas::GerarCarregamento(const Contract* carregamento) {
  Contract request = Request("GerarCarregamento");
  SetArgument(request, "carregamento", carregamento);
  return Call(request);
}

// Dates for this call go inside the AjusteDatasPedido contract and not as separate string
// arguments, as the trip methods near the end do it.
std::unique_ptr<Contract> ICargas::AjustarDatasPedido(const Contract* ajusteDatasPedido) {
  Contract request = Request("AjustarDatasPedido");
  SetArgument(request, "ajusteDatasPedido", ajusteDatasPedido);
  return Call(request);
}

// Despite its name this is an outgoing call like the others: it sends a RetornoBooking contract
// and waits for a boolean envelope.
std::unique_ptr<Contract> ICargas::CallbackIntegracaoBooking(const Contract* retornoBooking) {
  Contract request = Request("CallbackIntegracaoBooking");
  SetArgument(request, "retornoBooking", retornoBooking);
  return Call(request);
}

// The answer is an int envelope, which sets it apart from the boolean answers of most calls around
// it.
std::unique_ptr<Contract> ICargas::SalvarDocumentoTransporte(const Contract* documentoTransporte) {
  Contract request = Request("SalvarDocumentoTransporte");
  SetArgument(request, "documentoTransporte", documentoTransporte);
  return Call(request);
}

// Answers an int envelope, whereas AdicionarCarga answers Protocolos. Code that switches between
// the two must also change how it reads the result.
std::unique_ptr<Contract> ICargas::AdicionarCargaCompleta(const Contract* cargaIntegracaoCompleta) {
  Contract request = Request("AdicionarCargaCompleta");
  SetArgument(request, "cargaIntegracaoCompleta", cargaIntegracaoCompleta);
  return Call(request);
}

// Answers a boolean envelope. SolicitarCancelamentoDaCarga answers an enumeration value instead,
// so the outcomes of the two can't be read the same way.
std::unique_ptr<Contract> ICargas::EnviarCancelamentoCarga(const Contract* envioCancelamentoCarga) {
  Contract request = Request("EnviarCancelamentoCarga");
  SetArgument(request, "envioCancelamentoCarga", envioCancelamentoCarga);
  return Call(request);
}

// Expects a CargaDocumentos contract and answers a boolean envelope.
std::unique_ptr<Contract> ICargas::EnviarCargaDocumentos(const Contract* cargaDocumentos) {
  Contract request = Request("EnviarCargaDocumentos");
  SetArgument(request, "cargaDocumentos", cargaDocumentos);
  return Call(request);
}

// protocolo is a Protocolos4 contract here. The int ids used by other confirmations don't fit.
std::unique_ptr<Contract> ICargas::ConfirmarFrete(const Contract* protocolo) {
  Contract request = Request("ConfirmarFrete");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Scalars go through typed setters, one per kind in the table. The values are passed as given; in
// particular percentualSeparacao isn't checked for lying between 0 and 100.
std::unique_ptr<Contract> ICargas::InformarSeparacaoMercadoria(std::int32_t protocolo, std::int32_t percentualSeparacao, bool separacaoMercadoriaConfirmada) {
  Contract request = Request("InformarSeparacaoMercadoria");
  request.SetInt("protocolo", protocolo);
  request.SetInt("percentualSeparacao", percentualSeparacao);
  // Set even when false, since the row is required: false is a statement of its own and not the
  // same as leaving the member out.
  request.SetBoolean("separacaoMercadoriaConfirmada", separacaoMercadoriaConfirmada);
  return Call(request);
}

// The argument name is viagem and its contract the Viagem of Embarcador_Carga, available to
// callers as Viagem2.
std::unique_ptr<Contract> ICargas::SalvarNavioViagemDirecao(const Contract* viagem) {
  Contract request = Request("SalvarNavioViagemDirecao");
  SetArgument(request, "viagem", viagem);
  return Call(request);
}

// The new quantity comes first and is passed without a range check, so zero or a negative number
// reaches the request as it is.
std::unique_ptr<Contract> ICargas::AlterarQuantidadeContainerBooking(std::int32_t novaQuantidade, const std::string& numeroBooking) {
  Contract request = Request("AlterarQuantidadeContainerBooking");
  request.SetInt("novaQuantidade", novaQuantidade);
  // A nil would be allowed by the table, but this method sets a string in each case, an empty one
  // included.
  request.SetString("numeroBooking", numeroBooking);
  return Call(request);
}

// Nothing is set between Request and Call, in line with the count of 0. The answer is an array
// envelope of loads, without paging.
std::unique_ptr<Contract> ICargas::BuscarCargasPorTransportador() {
  Contract request = Request("BuscarCargasPorTransportador");
  return Call(request);
}

// Same answer type as BuscarCargasPorTransportador, so code that reads the first version's result
// can read this one too.
std::unique_ptr<Contract> ICargas::BuscarCargasPorTransportadorV2(std::optional<bool> naoRetornarCargasComplementares) {
  Contract request = Request("BuscarCargasPorTransportadorV2");
  // Testing the optional asks whether a value was given, not whether it is true. With false
  // inside, the branch is taken and false is sent; an empty optional goes to the nil branch.
  if (naoRetornarCargasComplementares) request.SetBoolean("naoRetornarCargasComplementares", *naoRetornarCargasComplementares);
  else request.SetNil("naoRetornarCargasComplementares");
  return Call(request);
}

// Answers a string envelope, unlike ConfirmarIntegracaoCarga with its boolean one. The id is a
// plain int.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCargaTransportador(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCargaTransportador");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// The remark is always set, so a caller with nothing to say passes an empty string rather than
// nil.
std::unique_ptr<Contract> ICargas::EncerrarCarga(std::int32_t protocoloIntegracaoCarga, const std::string& ObservacaoEncerramento) {
  Contract request = Request("EncerrarCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  // The capital O has to stay: it is how the table spells the element.
  request.SetString("ObservacaoEncerramento", ObservacaoEncerramento);
  return Call(request);
}

// Answers one page of operation types. inicio and limite are handed on unchecked, and the method
// doesn't loop, so fetching further pages is up to the caller.
std::unique_ptr<Contract> ICargas::BuscaTiposDeOperacao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscaTiposDeOperacao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Answers a page of vehicle models. One of those contracts can serve as modeloVeicular in
// AtualizarModeloVeicularCarga, whose row uses the descriptor behind ModeloVeicular2.
std::unique_ptr<Contract> ICargas::BuscarModelosVeiculares(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarModelosVeiculares");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Answers a page of TipoCargaEmbarcador, one page per call.
std::unique_ptr<Contract> ICargas::BuscarTiposDeCargaEmbarcador(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarTiposDeCargaEmbarcador");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Turns a load number into a Protocolos answer, the same envelope AdicionarCarga gives.
std::unique_ptr<Contract> ICargas::ConsultarCargaAtivaPorNumero(const std::string& numeroCarga) {
  Contract request = Request("ConsultarCargaAtivaPorNumero");
  request.SetString("numeroCarga", numeroCarga);
  return Call(request);
}

// The data argument is a CargaIntegracao contract, though the method is about an order. The load
// id comes before the order id; both are int32, so a swap isn't caught.
std::unique_ptr<Contract> ICargas::AtualizarPedido(const Contract* dadosIntegracao, std::int32_t protocoloCarga, std::int32_t protocoloPedido) {
  Contract request = Request("AtualizarPedido");
  SetArgument(request, "dadosIntegracao", dadosIntegracao);
  request.SetInt("protocoloCarga", protocoloCarga);
  request.SetInt("protocoloPedido", protocoloPedido);
  return Call(request);
}

// Answers a Protocolos envelope, which holds the identification that calls such as AtualizarCarga
// and BuscarCarga take as their protocolo argument.
std::unique_ptr<Contract> ICargas::AdicionarCarga(const Contract* cargaIntegracao) {
  Contract request = Request("AdicionarCarga");
  SetArgument(request, "cargaIntegracao", cargaIntegracao);
  return Call(request);
}

// Groups loads through an Agrupador contract, while AgruparCargas does it with a bare list of
// numbers. Both answer an int envelope.
std::unique_ptr<Contract> ICargas::AdicionarAgrupamentoDeCargas(const Contract* Agrupador) {
  Contract request = Request("AdicionarAgrupamentoDeCargas");
  SetArgument(request, "Agrupador", Agrupador);
  return Call(request);
}

// The vector holds load protocols and stays the caller's. Order and duplicates aren't touched
// here, so 7, 7, 9 is passed on as three numbers.
std::unique_ptr<Contract> ICargas::AgruparCargas(const std::vector<std::int32_t>* ProtocoloCargas) {
  Contract request = Request("AgruparCargas");
  SetArgument(request, "ProtocoloCargas", ProtocoloCargas);
  return Call(request);
}

// Load data first, identification second. Both are const Contract*, so reversed arguments compile
// and would put each contract under the wrong element name.
std::unique_ptr<Contract> ICargas::AtualizarCarga(const Contract* cargaIntegracao, const Contract* protocolo) {
  Contract request = Request("AtualizarCarga");
  SetArgument(request, "cargaIntegracao", cargaIntegracao);
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Identification first, value second, the opposite of AtualizarCarga just above.
std::unique_ptr<Contract> ICargas::AtualizarValorFrete(const Contract* protocolo, const Contract* valorFrete) {
  Contract request = Request("AtualizarValorFrete");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "valorFrete", valorFrete);
  return Call(request);
}

// Applies to one pre-load the steps in a list. The overload of SetArgument is chosen by pointer
// type: contract for the first argument, vector of contracts for the second.
std::unique_ptr<Contract> ICargas::AtualizarStatusPreCarga(const Contract* protocolo, const std::vector<Contract>* etapas) {
  Contract request = Request("AtualizarStatusPreCarga");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "etapas", etapas);
  return Call(request);
}

// Takes the rollover data before the identification. The answer is a boolean envelope, so the
// changed load has to be fetched separately.
std::unique_ptr<Contract> ICargas::AtualizarRolagemCarga(const Contract* cargaAtualizacaoRolagem, const Contract* protocolo) {
  Contract request = Request("AtualizarRolagemCarga");
  SetArgument(request, "cargaAtualizacaoRolagem", cargaAtualizacaoRolagem);
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Takes one identification yet answers an array of CargaIntegracao, so the caller must be ready
// for more than a single entry.
std::unique_ptr<Contract> ICargas::BuscarCarga(const Contract* protocolo) {
  Contract request = Request("BuscarCarga");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Answers an array envelope of CargaAgrupadaAguardandoIntegracao in one go; there are no paging
// arguments to set.
std::unique_ptr<Contract> ICargas::BuscarCargasAgrupadasAguardandoIntegracao() {
  Contract request = Request("BuscarCargasAgrupadasAguardandoIntegracao");
  return Call(request);
}

// Confirms several loads in one request and gets a single boolean envelope for the lot, with no
// answer per item in the declared type.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCargasAgrupadas(const std::vector<std::int32_t>* ListaProtocoloCarga) {
  Contract request = Request("ConfirmarIntegracaoCargasAgrupadas");
  SetArgument(request, "ListaProtocoloCarga", ListaProtocoloCarga);
  return Call(request);
}

// Answers an array of CargaSituacao for one identification, in the same manner as BuscarCarga.
std::unique_ptr<Contract> ICargas::BuscarSituacaoCarga(const Contract* protocolo) {
  Contract request = Request("BuscarSituacaoCarga");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// The argument has to be a Protocolos3 contract. The parameter name and C++ type are the same as
// in BuscarSituacaoCarga, so just the descriptor tells them apart.
std::unique_ptr<Contract> ICargas::BuscarDocumentacao(const Contract* protocolo) {
  Contract request = Request("BuscarDocumentacao");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Pages through Protocolos of the document kind. Its envelope isn't the one
// BuscarCargasPendentesIntegracao answers, although both names contain PaginacaoOfProtocolos.
std::unique_ptr<Contract> ICargas::BuscarDocumentacoesPendentesIntegracao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarDocumentacoesPendentesIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Adds two filters to the paging pair, operation type before branch. Both are strings, so swapping
// them goes unseen by the compiler.
std::unique_ptr<Contract> ICargas::BuscarCargasPendentesIntegracao(std::int32_t inicio, std::int32_t limite, const std::string& codigoIntegracaoTipoOperacao, const std::string& codigoIntegracaoFilial) {
  Contract request = Request("BuscarCargasPendentesIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  // An unused filter is passed as an empty string, because the method has no path that sends nil
  // for it.
  request.SetString("codigoIntegracaoTipoOperacao", codigoIntegracaoTipoOperacao);
  request.SetString("codigoIntegracaoFilial", codigoIntegracaoFilial);
  return Call(request);
}

// Same answer envelope as BuscarCargasPendentesIntegracao, but without its two filters.
std::unique_ptr<Contract> ICargas::BuscarCargasRedespachoPendenteIntegracao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCargasRedespachoPendenteIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Identification first, then the data. Answers a Protocolos envelope, where the update calls
// answer a boolean one.
std::unique_ptr<Contract> ICargas::AdicionarPedido(const Contract* protocolo, const Contract* cargaIntegracao) {
  Contract request = Request("AdicionarPedido");
  SetArgument(request, "protocolo", protocolo);
  SetArgument(request, "cargaIntegracao", cargaIntegracao);
  return Call(request);
}

// The source comes first and the target second. Both have the same C++ type and the same contract,
// so a swap passes each check this code makes and asks for the opposite transfer.
std::unique_ptr<Contract> ICargas::TransferirPedidoEntreCargas(const Contract* protocoloOriginal, const Contract* protocoloFinal) {
  Contract request = Request("TransferirPedidoEntreCargas");
  SetArgument(request, "protocoloOriginal", protocoloOriginal);
  SetArgument(request, "protocoloFinal", protocoloFinal);
  return Call(request);
}

// The order is identified by a Protocolos contract, not by the int id that
// SolicitarCancelamentoDoPedido takes.
std::unique_ptr<Contract> ICargas::RemoverPedido(const Contract* protocolo) {
  Contract request = Request("RemoverPedido");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Takes the contract form of protocolo. ConfirmarIntegracaoCargaTransportador and
// ConfirmarIntegracaoCarregamento take an int under the same element name.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCarga(const Contract* protocolo) {
  Contract request = Request("ConfirmarIntegracaoCarga");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Needs nothing but the load id. EncerrarCarga sends the same id element and adds a remark.
std::unique_ptr<Contract> ICargas::FecharCarga(std::int32_t protocoloIntegracaoCarga) {
  Contract request = Request("FecharCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  return Call(request);
}

// Fills the load, booking and service order ids each time, whichever of them the caller means to
// use; the method neither picks one nor checks that they agree.
std::unique_ptr<Contract> ICargas::AverbarCarga(std::int32_t protocoloIntegracaoCarga, std::int32_t codigoBooking, const std::string& numeroBooking, std::int32_t codigoOrdemServico, const std::string& numeroOrgemServico, std::string_view forma, const Decimal& novoValorMercadoria) {
  Contract request = Request("AverbarCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetInt("codigoBooking", codigoBooking);
  request.SetString("numeroBooking", numeroBooking);
  request.SetInt("codigoOrdemServico", codigoOrdemServico);
  // The odd spelling is the element name from the table. Correcting it in just one of the two
  // places would break the match between them.
  request.SetString("numeroOrgemServico", numeroOrgemServico);
  // The value is given as text and belongs to FormaAverbacaoCTE, the descriptor in this row. The
  // view doesn't own its characters, so they must outlive the call.
  request.SetEnum("forma", forma);
  // Decimal keeps the amount out of floating point in the signature. The row is required and not
  // nillable, which is why a value, not an optional, is taken.
  request.SetDecimal("novoValorMercadoria", novoValorMercadoria);
  return Call(request);
}

// Takes the five identifying arguments of AverbarCarga in the same order. Ids and strings
// alternate, which lets the compiler catch some misplaced arguments, though not a swap of the two
// strings.
std::unique_ptr<Contract> ICargas::BloquearCancelamentoCarga(std::int32_t protocoloIntegracaoCarga, std::int32_t codigoBooking, const std::string& numeroBooking, std::int32_t codigoOrdemServico, const std::string& numeroOrgemServico) {
  Contract request = Request("BloquearCancelamentoCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetInt("codigoBooking", codigoBooking);
  request.SetString("numeroBooking", numeroBooking);
  request.SetInt("codigoOrdemServico", codigoOrdemServico);
  request.SetString("numeroOrgemServico", numeroOrgemServico);
  return Call(request);
}

// As BloquearCancelamentoCarga, with the document key as sixth argument. Three strings are
// involved, and the key comes last.
std::unique_ptr<Contract> ICargas::InformarSinitroAvariaCarga(std::int32_t protocoloIntegracaoCarga, std::int32_t codigoBooking, const std::string& numeroBooking, std::int32_t codigoOrdemServico, const std::string& numeroOrgemServico, const std::string& chaveCTe) {
  Contract request = Request("InformarSinitroAvariaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetInt("codigoBooking", codigoBooking);
  request.SetString("numeroBooking", numeroBooking);
  request.SetInt("codigoOrdemServico", codigoOrdemServico);
  request.SetString("numeroOrgemServico", numeroOrgemServico);
  request.SetString("chaveCTe", chaveCTe);
  return Call(request);
}

// Answers a page of ints. ConfirmarRecebimentoCancelamentoCarga takes an int load id, so no
// contract needs to be built between the two calls.
std::unique_ptr<Contract> ICargas::BuscarCargasAguardandoConfirmacaoCancelamento(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCargasAguardandoConfirmacaoCancelamento");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Sends the id alone and answers a boolean envelope. It reports receipt and has no field for a
// reason, unlike the request for cancellation.
std::unique_ptr<Contract> ICargas::ConfirmarRecebimentoCancelamentoCarga(std::int32_t protocoloIntegracaoCarga) {
  Contract request = Request("ConfirmarRecebimentoCancelamentoCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  return Call(request);
}

// The answer envelope holds a RetornoSolicitacaoCancelamento value, so it has to be compared with
// that enumeration's names and not read as a boolean.
std::unique_ptr<Contract> ICargas::SolicitarCancelamentoDaCarga(std::int32_t protocoloIntegracaoCarga, const std::string& motivoDoCancelamento, const std::string& usuarioERPSolicitouCancelamento) {
  Contract request = Request("SolicitarCancelamentoDaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetString("motivoDoCancelamento", motivoDoCancelamento);
  // User and reason are both strings; the reason comes first.
  request.SetString("usuarioERPSolicitouCancelamento", usuarioERPSolicitouCancelamento);
  return Call(request);
}

// Has the same signature and the same answer type as SolicitarCancelamentoDaCarga. The operation
// name in the next line is the only thing that limits the request to the documents.
std::unique_ptr<Contract> ICargas::SolicitarCancelamentoDosDocumentosDaCarga(std::int32_t protocoloIntegracaoCarga, const std::string& motivoDoCancelamento, const std::string& usuarioERPSolicitouCancelamento) {
  Contract request = Request("SolicitarCancelamentoDosDocumentosDaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetString("motivoDoCancelamento", motivoDoCancelamento);
  request.SetString("usuarioERPSolicitouCancelamento", usuarioERPSolicitouCancelamento);
  return Call(request);
}

// Uses an order id and leaves out the user. The answer type is still the one of the two load
// cancellations, so the same reading code serves all three.
std::unique_ptr<Contract> ICargas::SolicitarCancelamentoDoPedido(std::int32_t protocoloIntegracaoPedido, const std::string& motivoDoCancelamento) {
  Contract request = Request("SolicitarCancelamentoDoPedido");
  request.SetInt("protocoloIntegracaoPedido", protocoloIntegracaoPedido);
  request.SetString("motivoDoCancelamento", motivoDoCancelamento);
  return Call(request);
}

// Answers a CargaCancelamento envelope for one load; a lookup with no reason or user to supply.
std::unique_ptr<Contract> ICargas::ConsultarDetalhesCancelamentoDaCarga(std::int32_t protocoloIntegracaoCarga) {
  Contract request = Request("ConsultarDetalhesCancelamentoDaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  return Call(request);
}

// Shares argument and answer type with ConsultarDetalhesCancelamentoDaCarga, so results of the two
// look alike to a caller and must be kept apart by origin.
std::unique_ptr<Contract> ICargas::ConsultarDetalhesCancelamentoDocumentosDaCarga(std::int32_t protocoloIntegracaoCarga) {
  Contract request = Request("ConsultarDetalhesCancelamentoDocumentosDaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  return Call(request);
}

// Answers an array of RateioFreteProduto. The load is given as a Protocolos4 contract.
std::unique_ptr<Contract> ICargas::ConsultarRateioFreteProdutos(const Contract* protocolo) {
  Contract request = Request("ConsultarRateioFreteProdutos");
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Same answer as BuscarCarga, an array of CargaIntegracao, but found through a CodigosIntegracao
// contract instead of Protocolos.
std::unique_ptr<Contract> ICargas::BuscarCargaPorCodigosIntegracao(const Contract* codigosIntegracao) {
  Contract request = Request("BuscarCargaPorCodigosIntegracao");
  SetArgument(request, "codigosIntegracao", codigosIntegracao);
  return Call(request);
}

// Takes the contract of BuscarCargaPorCodigosIntegracao but answers a single load envelope, not an
// array, so the two results can't be read by the same code.
std::unique_ptr<Contract> ICargas::BuscarResumoCargaPorCodigosIntegracao(const Contract* codigosIntegracao) {
  Contract request = Request("BuscarResumoCargaPorCodigosIntegracao");
  SetArgument(request, "codigosIntegracao", codigosIntegracao);
  return Call(request);
}

// Answers a page of Carregamento. Its confirmation is a separate operation from the one for
// ordinary carregamentos, ConfirmarIntegracaoCarregamentoEmMontagem.
std::unique_ptr<Contract> ICargas::BuscarCarregamentoEmMontagemPendenteIntegracao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCarregamentoEmMontagemPendenteIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Same paging and answer envelope as the search above, so a caller has to remember which search an
// entry came from in order to confirm it with the matching call.
std::unique_ptr<Contract> ICargas::BuscarCarregamentosPendentesIntegracao(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCarregamentosPendentesIntegracao");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Answers a single CarregamentoPreCarga envelope and takes one int id; no paging is involved.
std::unique_ptr<Contract> ICargas::BuscarPreCarga(std::int32_t protocoloPreCarga) {
  Contract request = Request("BuscarPreCarga");
  request.SetInt("protocoloPreCarga", protocoloPreCarga);
  return Call(request);
}

// Pairs by name with BuscarCarregamentosPendentesIntegracao. The id is an int called protocolo,
// one per call.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCarregamento(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCarregamento");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Differs from ConfirmarIntegracaoCarregamento in the operation name alone. The same number can be
// passed to either, and nothing here notices a wrong choice.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCarregamentoEmMontagem(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCarregamentoEmMontagem");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// A list of whole Protocolos contracts, whereas AgruparCargas links its loads by bare numbers. The
// answers differ too: boolean here, int there.
std::unique_ptr<Contract> ICargas::VincularCargas(const std::vector<Contract>* protocolos) {
  Contract request = Request("VincularCargas");
  SetArgument(request, "protocolos", protocolos);
  return Call(request);
}

// Sends the operation that LiberarCargaFilaCarregamento stands against. No state is kept in the
// port, so repeated calls simply repeat the request.
std::unique_ptr<Contract> ICargas::BloquearCargaFilaCarregamento(std::int32_t protocolo) {
  Contract request = Request("BloquearCargaFilaCarregamento");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Same int id as BloquearCargaFilaCarregamento. This method doesn't check whether a block was
// requested before.
std::unique_ptr<Contract> ICargas::LiberarCargaFilaCarregamento(std::int32_t protocolo) {
  Contract request = Request("LiberarCargaFilaCarregamento");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// The id element is protocoloIntegracaoCarga, not the protocolo of the two queue calls above,
// although all three take a single int32.
std::unique_ptr<Contract> ICargas::LiberarEmissaoSemNFe(std::int32_t protocoloIntegracaoCarga) {
  Contract request = Request("LiberarEmissaoSemNFe");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  return Call(request);
}

// The boolean envelope answers the request to send, made for one load. Recipients go in as one
// string, passed through without being split or checked.
std::unique_ptr<Contract> ICargas::SolicitarEnvioEmailDocumentosDaCarga(std::int32_t protocoloIntegracaoCarga, const std::string& emails) {
  Contract request = Request("SolicitarEnvioEmailDocumentosDaCarga");
  request.SetInt("protocoloIntegracaoCarga", protocoloIntegracaoCarga);
  request.SetString("emails", emails);
  return Call(request);
}

// Takes an int id under the element name protocolo and answers a boolean envelope.
std::unique_ptr<Contract> ICargas::ConfirmarImpressaoCarga(std::int32_t protocolo) {
  Contract request = Request("ConfirmarImpressaoCarga");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Works on one load per call, while BuscarCargasComCanhotosDigitalizados answers a page of ints.
// Confirming a page therefore means one call per entry.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCargaComCanhotosDigitalizados(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCargaComCanhotosDigitalizados");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Two different identifiers meet here: the int protocol picks the load, the string is its number.
// The protocol is what other calls continue to use.
std::unique_ptr<Contract> ICargas::AlterarNumeroCarga(std::int32_t protocoloCarga, const std::string& numeroCarga) {
  Contract request = Request("AlterarNumeroCarga");
  request.SetInt("protocoloCarga", protocoloCarga);
  request.SetString("numeroCarga", numeroCarga);
  return Call(request);
}

// Takes the same arguments as AlterarNumeroCarga. The operation name alone makes the difference,
// so check it first when copying either method.
std::unique_ptr<Contract> ICargas::RemoverOutrosNumerosCarga(std::int32_t protocoloCarga, const std::string& numeroCarga) {
  Contract request = Request("RemoverOutrosNumerosCarga");
  request.SetInt("protocoloCarga", protocoloCarga);
  request.SetString("numeroCarga", numeroCarga);
  return Call(request);
}

// In spite of the two nouns in its name it takes an order id and answers a boolean envelope, not a
// load or an order contract.
std::unique_ptr<Contract> ICargas::ConsultarCargaPedido(std::int32_t protocoloPedido) {
  Contract request = Request("ConsultarCargaPedido");
  request.SetInt("protocoloPedido", protocoloPedido);
  return Call(request);
}

// Starts a trip by load id, while IniciarViagem does so by document key. The moment is given as
// text and isn't parsed or validated here.
std::unique_ptr<Contract> ICargas::InformarInicioViagemCarga(std::int32_t protocoloCarga, const std::string& dataHora) {
  Contract request = Request("InformarInicioViagemCarga");
  request.SetInt("protocoloCarga", protocoloCarga);
  request.SetString("dataHora", dataHora);
  return Call(request);
}

// Answers an array of CargaCancelamento, but in an envelope other than the single one of
// ConsultarDetalhesCancelamentoDaCarga. No arguments, no paging.
std::unique_ptr<Contract> ICargas::BuscarCargasCanceladasPorTransportador() {
  Contract request = Request("BuscarCargasCanceladasPorTransportador");
  return Call(request);
}

// Answers a string envelope, as the other transporter confirmation,
// ConfirmarIntegracaoCargaTransportador, does.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCancelamentoTransportador(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCancelamentoTransportador");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// The log comes back as a string envelope; this method leaves its content uninterpreted.
std::unique_ptr<Contract> ICargas::BuscarDiarioBordo(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarDiarioBordo");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Identification and changes both have to be inside the AlteracaoPedido contract, since there is
// no separate id argument.
std::unique_ptr<Contract> ICargas::AlterarPedido(const Contract* alteracaoPedido) {
  Contract request = Request("AlterarPedido");
  SetArgument(request, "alteracaoPedido", alteracaoPedido);
  return Call(request);
}

// Vehicle model first, identification second. Both pointers have the same type, so the order needs
// care.
std::unique_ptr<Contract> ICargas::AtualizarModeloVeicularCarga(const Contract* modeloVeicular, const Contract* protocolo) {
  Contract request = Request("AtualizarModeloVeicularCarga");
  SetArgument(request, "modeloVeicular", modeloVeicular);
  SetArgument(request, "protocolo", protocolo);
  return Call(request);
}

// Answers one string. When a load may have several receipts, BuscarListaReciboValePedagio is the
// call whose answer is an array of strings.
std::unique_ptr<Contract> ICargas::BuscarReciboValePedagio(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarReciboValePedagio");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Same id as BuscarReciboValePedagio, but the envelope wraps an array, so its result member isn't
// a plain string.
std::unique_ptr<Contract> ICargas::BuscarListaReciboValePedagio(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarListaReciboValePedagio");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Answers a string envelope, the same type as BuscarReciboValePedagio, which makes the two results
// look alike to code that handles them.
std::unique_ptr<Contract> ICargas::BuscarDocumentoCIOT(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarDocumentoCIOT");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Answers a page of RetornoAlteracaoPedido. Entries are acknowledged by order protocol through
// ConfirmarConsultaAlteracoesPedidosFinalizadas.
std::unique_ptr<Contract> ICargas::ConsultarAlteracoesPedidosFinalizadas(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("ConsultarAlteracoesPedidosFinalizadas");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Answers a page of ints, the envelope that BuscarCargasAguardandoConfirmacaoCancelamento uses as
// well.
std::unique_ptr<Contract> ICargas::BuscarCargasComCanhotosDigitalizados(std::int32_t inicio, std::int32_t limite) {
  Contract request = Request("BuscarCargasComCanhotosDigitalizados");
  request.SetInt("inicio", inicio);
  request.SetInt("limite", limite);
  return Call(request);
}

// Both limits are plain Decimal references and are always set. No check is made that faixaInicial
// lies below faixaFinal, so an inverted range is sent as given.
std::unique_ptr<Contract> ICargas::CriarFaixaTemperatura(const std::string& codigoIntegracao, const std::string& descricao, const Decimal& faixaInicial, const Decimal& faixaFinal) {
  Contract request = Request("CriarFaixaTemperatura");
  request.SetString("codigoIntegracao", codigoIntegracao);
  request.SetString("descricao", descricao);
  request.SetDecimal("faixaInicial", faixaInicial);
  request.SetDecimal("faixaFinal", faixaFinal);
  return Call(request);
}

// The limits are independent of each other: with only faixaFinal given as 8, the request has a nil
// faixaInicial and a faixaFinal of 8.
std::unique_ptr<Contract> ICargas::AtualizarFaixaTemperatura(const std::string& codigoIntegracao, const std::string& descricao, const std::optional<Decimal>& faixaInicial, const std::optional<Decimal>& faixaFinal) {
  Contract request = Request("AtualizarFaixaTemperatura");
  request.SetString("codigoIntegracao", codigoIntegracao);
  // Code and description have no optional form, so an update always sends both. An empty
  // description is sent as an empty string, not as nil.
  request.SetString("descricao", descricao);
  // A present value is sent even when it is zero, since the test is for presence. That matters for
  // temperatures, where 0 is an ordinary limit.
  if (faixaInicial) request.SetDecimal("faixaInicial", *faixaInicial);
  else request.SetNil("faixaInicial");
  // Handled apart from faixaInicial so that either limit can be nil alone. The else also keeps the
  // member set in both cases, as the required flag asks for.
  if (faixaFinal) request.SetDecimal("faixaFinal", *faixaFinal);
  else request.SetNil("faixaFinal");
  return Call(request);
}

// Answers an array of EDINotfis from a start moment given as text. Nothing bounds the size of the
// answer from this side.
std::unique_ptr<Contract> ICargas::BuscarEDINotfisCargas(const std::string& dataHoraInicio) {
  Contract request = Request("BuscarEDINotfisCargas");
  request.SetString("dataHoraInicio", dataHoraInicio);
  return Call(request);
}

// Answers a single AgrupamentoCarga envelope for the int load id.
std::unique_ptr<Contract> ICargas::BuscarAgrupamentoCarga(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarAgrupamentoCarga");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Acknowledges several orders in one request. The numbers are order protocols, not load protocols
// as in ConfirmarIntegracaoCargasAgrupadas, although both parameters have the same type.
std::unique_ptr<Contract> ICargas::ConfirmarConsultaAlteracoesPedidosFinalizadas(const std::vector<std::int32_t>* protocolosIntegracaoPedido) {
  Contract request = Request("ConfirmarConsultaAlteracoesPedidosFinalizadas");
  SetArgument(request, "protocolosIntegracaoPedido", protocolosIntegracaoPedido);
  return Call(request);
}

// Answers the same array of loads as BuscarCargasPorTransportador.
// ConfirmarIntegracaoCargaPedidoDestinado is the confirmation named for this search.
std::unique_ptr<Contract> ICargas::BuscarCargaPedidoDestinado() {
  Contract request = Request("BuscarCargaPedidoDestinado");
  return Call(request);
}

// The answer is a page envelope even though no paging arguments exist, so the items have to be
// read from inside the page.
std::unique_ptr<Contract> ICargas::BuscarDetalhesValePedagio(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarDetalhesValePedagio");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// Takes an int id and answers a boolean envelope, unlike the transporter confirmations, whose
// answer is a string.
std::unique_ptr<Contract> ICargas::ConfirmarIntegracaoCargaPedidoDestinado(std::int32_t protocolo) {
  Contract request = Request("ConfirmarIntegracaoCargaPedidoDestinado");
  request.SetInt("protocolo", protocolo);
  return Call(request);
}

// Expects Pedido7 contracts in the vector. They are handed over by pointer, so the vector mustn't
// be changed by another thread during the call.
std::unique_ptr<Contract> ICargas::DisponibilizarCargaPedidosDestinadoParaSeparacao(const std::vector<Contract>* pedidos) {
  Contract request = Request("DisponibilizarCargaPedidosDestinadoParaSeparacao");
  SetArgument(request, "pedidos", pedidos);
  return Call(request);
}

// Answers one load in a single envelope, where BuscarCargasPorTransportador without arguments
// answers an array.
std::unique_ptr<Contract> ICargas::BuscarCargaPorTransportador(std::int32_t protocoloCarga) {
  Contract request = Request("BuscarCargaPorTransportador");
  request.SetInt("protocoloCarga", protocoloCarga);
  return Call(request);
}

// The contract is the Produto of Embarcador_Pedido, so build the argument with Produto3.
std::unique_ptr<Contract> ICargas::SalvarProduto(const Contract* produto) {
  Contract request = Request("SalvarProduto");
  SetArgument(request, "produto", produto);
  return Call(request);
}

// Three strings in a row: key, date, name. The compiler can't notice a changed order, and none of
// them is validated before being sent.
std::unique_ptr<Contract> ICargas::IniciarViagem(const std::string& chaveCTe, const std::string& dataInicioViagem, const std::string& nomeEmpurrador) {
  Contract request = Request("IniciarViagem");
  request.SetString("chaveCTe", chaveCTe);
  request.SetString("dataInicioViagem", dataInicioViagem);
  request.SetString("nomeEmpurrador", nomeEmpurrador);
  return Call(request);
}

// Ends the trip identified by the same document key IniciarViagem takes. The method keeps no
// record of a start and doesn't check for one.
std::unique_ptr<Contract> ICargas::FinalizarViagem(const std::string& chaveCTe, const std::string& dataFinalViagem) {
  Contract request = Request("FinalizarViagem");
  request.SetString("chaveCTe", chaveCTe);
  // The element is dataFinalViagem, not formed like dataInicioViagem, so it can't be derived from
  // the start method by swapping one word.
  request.SetString("dataFinalViagem", dataFinalViagem);
  return Call(request);
}

// The same signature as FinalizarViagem. Calling the wrong one compiles and would report an
// expected delivery date as the end of the trip.
std::unique_ptr<Contract> ICargas::AtualizarPrevisaoEntrega(const std::string& chaveCTe, const std::string& dataPrevisaoEntrega) {
  Contract request = Request("AtualizarPrevisaoEntrega");
  request.SetString("chaveCTe", chaveCTe);
  request.SetString("dataPrevisaoEntrega", dataPrevisaoEntrega);
  return Call(request);
}

// Makes a new port each time; ports share a transport only when the caller passes the same
// HTTPRIO. Keep the returned pointer to reuse a port.
std::shared_ptr<ICargas> GetICargas(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  // BindTransport receives the binding, default host and caller's choices, and what it returns
  // goes straight into the port's constructor. Moving HTTPRIO gives up this function's own
  // reference; a copy held by the caller stays valid. The choice between Addr and the default
  // endpoint isn't made here.
  return std::make_shared<ICargas>(platform::net::soap::BindTransport(kBinding, DefaultHost, UseWSDL, Addr, std::move(HTTPRIO)));
}

}  // namespace WSCargas
