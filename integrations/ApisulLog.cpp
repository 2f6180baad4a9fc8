/*
 * Describes a SOAP service as static tables and gives callers a typed method for each of its
 * operations. MemberInfo tables list the fields of each contract, ContractType objects bind a
 * table to a name and namespace, and kOperations pairs each request contract with the contract of
 * its response. A call on ISMP builds a request by operation name, fills in the token and
 * arguments under the tags listed in the request table, and returns the response as a Contract the
 * caller owns. GetISMP creates the port object from the binding data and the caller's transport
 * settings. The tables refer to each other by address, so a contract may be named before its
 * definition, but a base table has to come before the tables derived from it.
 */
#include "integrations/ApisulLog.h"

#include <array>

#include "platform/net/soap/Inheritance.h"

namespace ApisulLog {

using platform::net::soap::Derive;
using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::SetArgument;

// Mutable and shared by the whole program. GetISMP passes it to BindTransport on each call, so a
// host has to be assigned before the port that should use it is requested.
std::string DefaultHost;

namespace {

// Namespace of the operation wrappers and their parameters. The contracts passed inside them use
// the data contract namespaces below, so one request mixes both kinds.
constexpr const char* kServiceNamespace = platform::net::soap::kDefaultServiceNamespace;
// These addresses are identifiers that get compared as text and are not fetched. A change in case
// or a trailing slash makes a different namespace, and the elements would no longer match the
// service's contracts.
constexpr const char* kM = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo";
constexpr const char* kC = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Chamada";
constexpr const char* kR = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno";
// Holds the shared response bases, while most concrete responses live in kR. A derived response
// therefore combines members from two namespaces.
constexpr const char* kMR = "http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno";
constexpr const char* kF = "http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Filtro.SMPPlanoViagem";
// The pre-SMP input contracts carry this namespace, although their base contract stays in kM.
constexpr const char* kP = "http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP";
constexpr const char* kNR = "http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.Retorno";
// Flag for a member that may be sent as nil. In the tables below, strings, nested contracts and
// lists carry it throughout, while numbers, dates and booleans carry it only where the value is
// optional.
constexpr unsigned char N = platform::net::soap::kNillable;
// Flag used on operation parameters and not on contract members. It combines with N by bitwise or,
// so N | R marks a parameter whose element is required but whose value may be nil.
constexpr unsigned char R = platform::net::soap::kRequired;

}  // namespace

// The common base has no fields of its own. It exists so that derived contracts can state their
// inheritance, and a field added here would reach each contract built on it through Derive.
constexpr std::array<MemberInfo, 0> m_BaseModeloIntegracao_own{};
// Contracts without a base bind a reference to their own table instead of calling Derive. Both
// forms then offer the same data() and size() to the ContractType line, and no second copy of the
// table is made.
constexpr const auto& m_BaseModeloIntegracao = m_BaseModeloIntegracao_own;
// With no members the size is 0, so the pointer from data() must not be dereferenced. Readers have
// to go by the size.
const ContractType BaseModeloIntegracao{kM, "BaseModeloIntegracao", m_BaseModeloIntegracao.data(), m_BaseModeloIntegracao.size()};

// Fields are in ordinal alphabetical order, the default order of data contract serialization, so a
// new field belongs at its sorted place and not at the end. The declared count has to change with
// it: too small a count does not compile, and too large a count leaves blank entries that size()
// still includes.
constexpr std::array<MemberInfo, 20> m_SMPModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"CNPJEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJTransportadora", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioViagem", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DocumentoControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdEmitenteEmbarcador", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdEmitenteTransportadora", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdRota", Kind::Int, nullptr, nullptr, nullptr, N},
    {"IdSMP", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"IdTipoOperacao", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"Manifesto", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &MotoristaModeloIntegracao, nullptr, "MotoristaModeloIntegracao", N},
    {"NomeRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"NomeSolicitante", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pontos", Kind::ContractList, &SMPPontoModeloIntegracao, nullptr, "SMPPontoModeloIntegracao", N},
    {"Rastreadores", Kind::ContractList, &RastreadorModeloIntegracao, nullptr, "RastreadorModeloIntegracao", N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
    {"Veiculos", Kind::ContractList, &VeiculoModeloIntegracao, nullptr, "VeiculoModeloIntegracao", N},
}};
// The first argument is the namespace of the base contract, not of the new one. Here both are kM,
// but the response contracts further down show the difference.
constexpr auto m_SMPModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_SMPModeloIntegracao_own);
// Keeps a pointer into the table, not a copy. The table has static storage, so the pointer stays
// valid for the life of the program.
const ContractType SMPModeloIntegracao{kM, "SMPModeloIntegracao", m_SMPModeloIntegracao.data(), m_SMPModeloIntegracao.size()};

// Uppercase letters sort before lowercase ones in ordinal order, which is why ANTT comes before
// Altura. Autonomo, Emblemado, IdTipoClassificacao and IdVeiculo are not nillable, so they have no
// way to say that the value is unknown.
constexpr std::array<MemberInfo, 26> m_VeiculoModeloIntegracao_own{{
    {"ANTT", Kind::String, nullptr, nullptr, nullptr, N},
    {"Altura", Kind::Int, nullptr, nullptr, nullptr, N},
    {"AnoFabricacao", Kind::Short, nullptr, nullptr, nullptr, N},
    {"AnoModelo", Kind::Short, nullptr, nullptr, nullptr, N},
    {"Autonomo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"Capacidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Chassi", Kind::String, nullptr, nullptr, nullptr, N},
    {"Emblemado", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"EmitenteCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Frota", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdCor", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdPerfil", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdTipoClassificacao", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdTipoCombustivel", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdTipoFaturamento", Kind::UnsignedByte, nullptr, nullptr, nullptr, N},
    {"IdVeiculo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Largura", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Marca", Kind::String, nullptr, nullptr, nullptr, N},
    {"Modelo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Placa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Profundidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Rastreadores", Kind::ContractList, &RastreadorModeloIntegracao, nullptr, "RastreadorModeloIntegracao", N},
    {"Renavam", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoVeiculo", Kind::String, nullptr, nullptr, nullptr, N},
    {"VelocidadeMedia", Kind::Short, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_VeiculoModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_VeiculoModeloIntegracao_own);
const ContractType VeiculoModeloIntegracao{kM, "VeiculoModeloIntegracao", m_VeiculoModeloIntegracao.data(), m_VeiculoModeloIntegracao.size()};

// Used in two places: in the Rastreadores list of an SMP and in the list of the same name inside
// each vehicle. A change here affects both.
constexpr std::array<MemberInfo, 6> m_RastreadorModeloIntegracao_own{{
    {"EmitenteCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"EquipamentoMovel", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IdFabricante", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdRastreador", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdTipoComunicacao", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_RastreadorModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_RastreadorModeloIntegracao_own);
const ContractType RastreadorModeloIntegracao{kM, "RastreadorModeloIntegracao", m_RastreadorModeloIntegracao.data(), m_RastreadorModeloIntegracao.size()};

// DataInclusao and IdPais are the only non-string fields that may be nil. The other numbers and
// the Ativo flag need a real value.
constexpr std::array<MemberInfo, 9> m_MotoristaModeloIntegracao_own{{
    {"Ativo", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"DataInclusao", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"IdMotorista", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdPais", Kind::Int, nullptr, nullptr, nullptr, N},
    {"IdTipoDocumento", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdTipoMotorista", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Sobrenome", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_MotoristaModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_MotoristaModeloIntegracao_own);
const ContractType MotoristaModeloIntegracao{kM, "MotoristaModeloIntegracao", m_MotoristaModeloIntegracao.data(), m_MotoristaModeloIntegracao.size()};

// The largest table of a stop, and also the base of SMPPontoReprogramacaoModeloIntegracao, so a
// field added here appears in that contract too. IdTipoPontoSMP is an unsigned byte and holds 0 to
// 255, while IdSMPPonto is a 64-bit number.
constexpr std::array<MemberInfo, 23> m_SMPPontoModeloIntegracao_own{{
    {"Apelido", Kind::String, nullptr, nullptr, nullptr, N},
    {"ApelidoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cargas", Kind::ContractList, &SMPPontoCargaModeloIntegracao, nullptr, "SMPPontoCargaModeloIntegracao", N},
    {"Cidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIBGECidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Coordenadas", Kind::ContractList, &Coordenada, nullptr, "Coordenada", N},
    {"Documentos", Kind::ContractList, &SMPPontoDocumentoSMPModeloIntegracao, nullptr, "SMPPontoDocumentoSMPModeloIntegracao", N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Estado", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdPontoGeografico", Kind::Int, nullptr, nullptr, nullptr, N},
    {"IdSMPPonto", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"IdTipoPontoSMP", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0},
    {"Identificador", Kind::String, nullptr, nullptr, nullptr, N},
    {"JanelaFinal", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"JanelaInicial", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"NomeRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pais", Kind::String, nullptr, nullptr, nullptr, N},
    {"PrevisaoChegada", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"Raio", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"TempoPermanencia", Kind::Int, nullptr, nullptr, nullptr, N},
}};
// Has to stay above the table of SMPPontoReprogramacaoModeloIntegracao, which passes this result
// to Derive as its base and needs its contents at compile time.
constexpr auto m_SMPPontoModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_SMPPontoModeloIntegracao_own);
const ContractType SMPPontoModeloIntegracao{kM, "SMPPontoModeloIntegracao", m_SMPPontoModeloIntegracao.data(), m_SMPPontoModeloIntegracao.size()};

// ValorCarga is a Decimal and not a Double like the coordinates, so the amount is typed as a
// base-ten number. It is not nillable, which means a cargo without a value still has to send a
// number.
constexpr std::array<MemberInfo, 8> m_SMPPontoCargaModeloIntegracao_own{{
    {"CNPJRemetente", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdEmitente", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdProjeto", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdSMPPonto", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"IdTipoCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Projeto", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorCarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_SMPPontoCargaModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_SMPPontoCargaModeloIntegracao_own);
const ContractType SMPPontoCargaModeloIntegracao{kM, "SMPPontoCargaModeloIntegracao", m_SMPPontoCargaModeloIntegracao.data(), m_SMPPontoCargaModeloIntegracao.size()};

// The contract refers to itself: ListDocumentoSMP holds more items of this same type. That works
// because the table stores just the address of the contract, and it means code walking the data
// must expect nesting of arbitrary depth.
constexpr std::array<MemberInfo, 4> m_SMPPontoDocumentoSMPModeloIntegracao_own{{
    {"Documento", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdTipoDocumentoSMP", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0},
    {"ListDocumentoSMP", Kind::ContractList, &SMPPontoDocumentoSMPModeloIntegracao, nullptr, "SMPPontoDocumentoSMPModeloIntegracao", N},
    {"Valor", Kind::Decimal, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_SMPPontoDocumentoSMPModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_SMPPontoDocumentoSMPModeloIntegracao_own);
const ContractType SMPPontoDocumentoSMPModeloIntegracao{kM, "SMPPontoDocumentoSMPModeloIntegracao", m_SMPPontoDocumentoSMPModeloIntegracao.data(), m_SMPPontoDocumentoSMPModeloIntegracao.size()};

// Neither coordinate is nillable. A stop without a known position is expressed by its nillable
// Coordenadas list, not by an entry with half its values missing.
constexpr std::array<MemberInfo, 2> m_Coordenada_own{{
    {"Latitude", Kind::Double, nullptr, nullptr, nullptr, 0},
    {"Longitude", Kind::Double, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_Coordenada = m_Coordenada_own;
const ContractType Coordenada{kM, "Coordenada", m_Coordenada.data(), m_Coordenada.size()};

// Search key made of year, id and number. None of the three is nillable, so a caller that knows
// only some of them still sends a value for the others.
constexpr std::array<MemberInfo, 3> m_BuscaSMPModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdSMP", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_BuscaSMPModeloIntegracao = m_BuscaSMPModeloIntegracao_own;
const ContractType BuscaSMPModeloIntegracao{kC, "BuscaSMPModeloIntegracao", m_BuscaSMPModeloIntegracao.data(), m_BuscaSMPModeloIntegracao.size()};

// Unlike the search key, this one has no IdSMP: a cancellation names its target by year and number
// alone.
constexpr std::array<MemberInfo, 2> m_CancelaSMPModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_CancelaSMPModeloIntegracao = m_CancelaSMPModeloIntegracao_own;
const ContractType CancelaSMPModeloIntegracao{kC, "CancelaSMPModeloIntegracao", m_CancelaSMPModeloIntegracao.data(), m_CancelaSMPModeloIntegracao.size()};

// A code with its text. The error, notice and success lists of the responses all use this one item
// type, so the list a message sits in tells its severity, not the message itself.
constexpr std::array<MemberInfo, 2> m_RetornoMensagem_own{{
    {"Codigo", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Mensagem", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_RetornoMensagem = m_RetornoMensagem_own;
const ContractType RetornoMensagem{kMR, "RetornoMensagem", m_RetornoMensagem.data(), m_RetornoMensagem.size()};

// Root of the response contracts of all the operations below. Callers can therefore check
// TransacaoOk and read MensagensErro in the same way whichever operation they called.
constexpr std::array<MemberInfo, 2> m_RetornoModelo_own{{
    {"MensagensErro", Kind::ContractList, &RetornoMensagem, nullptr, "RetornoMensagem", N},
    {"TransacaoOk", Kind::Boolean, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_RetornoModelo = m_RetornoModelo_own;
const ContractType RetornoModelo{kMR, "RetornoModelo", m_RetornoModelo.data(), m_RetornoModelo.size()};

// Adds notice and success messages to the error list of RetornoModelo. The insert, update and
// reschedule responses build on this level, while the search, cancel and finish responses derive
// straight from RetornoModelo and have no such lists.
constexpr std::array<MemberInfo, 2> m_RetornoMensagemModelo_own{{
    {"MensagensAviso", Kind::ContractList, &RetornoMensagem, nullptr, "RetornoMensagem", N},
    {"MensagensSucesso", Kind::ContractList, &RetornoMensagem, nullptr, "RetornoMensagem", N},
}};
// Has to come after m_RetornoModelo and before the responses that use it as their own base, since
// each Derive call reads the finished base table at compile time.
constexpr auto m_RetornoMensagemModelo = Derive(kMR, m_RetornoModelo, m_RetornoMensagemModelo_own);
const ContractType RetornoMensagemModelo{kMR, "RetornoMensagemModelo", m_RetornoMensagemModelo.data(), m_RetornoMensagemModelo.size()};

// Returns the three values that identify the new SMP. IdSMP is the 64-bit id of the kind
// InserePontoSMP takes, while year and number are what CancelaSMP and FinalizaSMP take.
constexpr std::array<MemberInfo, 3> m_RetornoInsereSMP_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdSMP", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
// Second step of a two-level chain: RetornoModelo, then RetornoMensagemModelo, then the fields of
// this response. The namespace passed is kMR because the base lives there, although the contract
// itself is declared in kR on the next line.
constexpr auto m_RetornoInsereSMP = Derive(kMR, m_RetornoMensagemModelo, m_RetornoInsereSMP_own);
const ContractType RetornoInsereSMP{kR, "RetornoInsereSMP", m_RetornoInsereSMP.data(), m_RetornoInsereSMP.size()};

// A single nested contract, so the item name is null. That name is given for the ContractList
// members, whose elements each need a tag. SMP is nillable, so a caller has to allow for a
// response without one.
constexpr std::array<MemberInfo, 1> m_RetornoBuscaSMP_own{{
    {"SMP", Kind::Contract, &SMPModeloIntegracao, nullptr, nullptr, N},
}};
constexpr auto m_RetornoBuscaSMP = Derive(kMR, m_RetornoModelo, m_RetornoBuscaSMP_own);
const ContractType RetornoBuscaSMP{kR, "RetornoBuscaSMP", m_RetornoBuscaSMP.data(), m_RetornoBuscaSMP.size()};

// SMPCancelada is separate from the inherited TransacaoOk, so the response can report on the
// transaction and on the cancellation independently.
constexpr std::array<MemberInfo, 1> m_RetornoCancelaSMP_own{{
    {"SMPCancelada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_RetornoCancelaSMP = Derive(kMR, m_RetornoModelo, m_RetornoCancelaSMP_own);
const ContractType RetornoCancelaSMP{kR, "RetornoCancelaSMP", m_RetornoCancelaSMP.data(), m_RetornoCancelaSMP.size()};

// Refers to SMPResumidaModeloIntegracao, which is defined just below. Only its address is needed
// here, so the order of these two does not matter.
constexpr std::array<MemberInfo, 1> m_RetornoBuscaListaSMP_own{{
    {"ListaResumidaSMPs", Kind::ContractList, &SMPResumidaModeloIntegracao, nullptr, "SMPResumidaModeloIntegracao", N},
}};
constexpr auto m_RetornoBuscaListaSMP = Derive(kMR, m_RetornoModelo, m_RetornoBuscaListaSMP_own);
const ContractType RetornoBuscaListaSMP{kR, "RetornoBuscaListaSMP", m_RetornoBuscaListaSMP.data(), m_RetornoBuscaListaSMP.size()};

// A short form of an SMP for lists. It has NumeroSMP but neither AnoSMP nor IdSMP, so an entry
// alone does not fill the key that BuscaSMP, CancelaSMP or FinalizaSMP asks for.
constexpr std::array<MemberInfo, 7> m_SMPResumidaModeloIntegracao_own{{
    {"CNPJTransportadora", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioViagem", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DocumentoControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"Frota", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Placa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Status", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_SMPResumidaModeloIntegracao = m_SMPResumidaModeloIntegracao_own;
const ContractType SMPResumidaModeloIntegracao{kM, "SMPResumidaModeloIntegracao", m_SMPResumidaModeloIntegracao.data(), m_SMPResumidaModeloIntegracao.size()};

// Adds nothing to its base, yet needs its own contract because the response is identified by its
// own name and namespace. Pointing the operation at RetornoMensagemModelo instead would change
// both.
constexpr std::array<MemberInfo, 0> m_RetornoInserePontoSMP_own{};
constexpr auto m_RetornoInserePontoSMP = Derive(kMR, m_RetornoMensagemModelo, m_RetornoInserePontoSMP_own);
const ContractType RetornoInserePontoSMP{kR, "RetornoInserePontoSMP", m_RetornoInserePontoSMP.data(), m_RetornoInserePontoSMP.size()};

// The same fields as the cancel key, but a contract of its own. The type name differs, so one
// cannot stand in for the other in a request.
constexpr std::array<MemberInfo, 2> m_FinalizaSMPModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_FinalizaSMPModeloIntegracao = m_FinalizaSMPModeloIntegracao_own;
const ContractType FinalizaSMPModeloIntegracao{kC, "FinalizaSMPModeloIntegracao", m_FinalizaSMPModeloIntegracao.data(), m_FinalizaSMPModeloIntegracao.size()};

// Mirrors the cancel response with its own flag name. The caller has to read SMPFinalizada here
// and SMPCancelada there.
constexpr std::array<MemberInfo, 1> m_RetornoFinalizaSMP_own{{
    {"SMPFinalizada", Kind::Boolean, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_RetornoFinalizaSMP = Derive(kMR, m_RetornoModelo, m_RetornoFinalizaSMP_own);
const ContractType RetornoFinalizaSMP{kR, "RetornoFinalizaSMP", m_RetornoFinalizaSMP.data(), m_RetornoFinalizaSMP.size()};

// TipoCarga is a plain nillable string in this filter, while the response returns full entries
// with an id and a name.
constexpr std::array<MemberInfo, 1> m_BuscaTiposCargaModeloIntegracao_own{{
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_BuscaTiposCargaModeloIntegracao = m_BuscaTiposCargaModeloIntegracao_own;
const ContractType BuscaTiposCargaModeloIntegracao{kC, "BuscaTiposCargaModeloIntegracao", m_BuscaTiposCargaModeloIntegracao.data(), m_BuscaTiposCargaModeloIntegracao.size()};

constexpr std::array<MemberInfo, 1> m_RetornoBuscaTiposCarga_own{{
    {"TiposCarga", Kind::ContractList, &TipoCargaModeloIntegracao, nullptr, "TipoCargaModeloIntegracao", N},
}};
constexpr auto m_RetornoBuscaTiposCarga = Derive(kMR, m_RetornoModelo, m_RetornoBuscaTiposCarga_own);
const ContractType RetornoBuscaTiposCarga{kR, "RetornoBuscaTiposCarga", m_RetornoBuscaTiposCarga.data(), m_RetornoBuscaTiposCarga.size()};

// Pairs the numeric id with its text. IdTipoCarga has the same kind as the field of that name in
// SMPPontoCargaModeloIntegracao, whereas the pre-SMP cargo takes only the text.
constexpr std::array<MemberInfo, 2> m_TipoCargaModeloIntegracao_own{{
    {"IdTipoCarga", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_TipoCargaModeloIntegracao = m_TipoCargaModeloIntegracao_own;
const ContractType TipoCargaModeloIntegracao{kM, "TipoCargaModeloIntegracao", m_TipoCargaModeloIntegracao.data(), m_TipoCargaModeloIntegracao.size()};

// Same shape as the filter of BuscaTiposCarga, whose name differs by a single letter. Check the
// singular and plural forms when editing, since a mix-up still compiles.
constexpr std::array<MemberInfo, 1> m_BuscaTipoCargaModeloIntegracao_own{{
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_BuscaTipoCargaModeloIntegracao = m_BuscaTipoCargaModeloIntegracao_own;
const ContractType BuscaTipoCargaModeloIntegracao{kC, "BuscaTipoCargaModeloIntegracao", m_BuscaTipoCargaModeloIntegracao.data(), m_BuscaTipoCargaModeloIntegracao.size()};

// The name TipoCarga occurs at two levels: here it is a nested contract, and inside that contract
// it is the text. Reading the text takes two steps through the response.
constexpr std::array<MemberInfo, 1> m_RetornoBuscaTipoCarga_own{{
    {"TipoCarga", Kind::Contract, &TipoCargaModeloIntegracao, nullptr, nullptr, N},
}};
constexpr auto m_RetornoBuscaTipoCarga = Derive(kMR, m_RetornoModelo, m_RetornoBuscaTipoCarga_own);
const ContractType RetornoBuscaTipoCarga{kR, "RetornoBuscaTipoCarga", m_RetornoBuscaTipoCarga.data(), m_RetornoBuscaTipoCarga.size()};

// Wraps a list, so one call can ask for several travel plans. The wrapper is declared in kC but
// its items come from kF, so the two levels differ in namespace.
constexpr std::array<MemberInfo, 1> m_BuscaSMPPlanoViagemModeloIntegracao_own{{
    {"BuscaSMPPlanoViagem", Kind::ContractList, &FiltroBuscaSMPPlanoViagem, nullptr, "FiltroBuscaSMPPlanoViagem", N},
}};
constexpr const auto& m_BuscaSMPPlanoViagemModeloIntegracao = m_BuscaSMPPlanoViagemModeloIntegracao_own;
const ContractType BuscaSMPPlanoViagemModeloIntegracao{kC, "BuscaSMPPlanoViagemModeloIntegracao", m_BuscaSMPPlanoViagemModeloIntegracao.data(), m_BuscaSMPPlanoViagemModeloIntegracao.size()};

// One wanted SMP, named by year and number. A request for numbers 10 and 11 of the same year takes
// two of these entries, each repeating the year.
constexpr std::array<MemberInfo, 2> m_FiltroBuscaSMPPlanoViagem_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr const auto& m_FiltroBuscaSMPPlanoViagem = m_FiltroBuscaSMPPlanoViagem_own;
const ContractType FiltroBuscaSMPPlanoViagem{kF, "FiltroBuscaSMPPlanoViagem", m_FiltroBuscaSMPPlanoViagem.data(), m_FiltroBuscaSMPPlanoViagem.size()};

constexpr std::array<MemberInfo, 1> m_RetornoBuscaSMPPlanoViagem_own{{
    {"ListaSMPPlanoViagem", Kind::ContractList, &SMPPlanoViagemModeloIntegracao, nullptr, "SMPPlanoViagemModeloIntegracao", N},
}};
constexpr auto m_RetornoBuscaSMPPlanoViagem = Derive(kMR, m_RetornoModelo, m_RetornoBuscaSMPPlanoViagem_own);
const ContractType RetornoBuscaSMPPlanoViagem{kR, "RetornoBuscaSMPPlanoViagem", m_RetornoBuscaSMPPlanoViagem.data(), m_RetornoBuscaSMPPlanoViagem.size()};

// Reuses the driver, stop and vehicle contracts of the full SMP, so a change to one of those also
// changes what this response can hold. PrevisaoChegada is mandatory here, whereas the field of the
// same name on a stop may be nil.
constexpr std::array<MemberInfo, 17> m_SMPPlanoViagemModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"DescricaoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"DocumentoControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"Embarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"LocalizacaoDestino", Kind::String, nullptr, nullptr, nullptr, N},
    {"LocalizacaoOrigem", Kind::String, nullptr, nullptr, nullptr, N},
    {"Motoristas", Kind::ContractList, &MotoristaModeloIntegracao, nullptr, "MotoristaModeloIntegracao", N},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"ObservacaoSMP", Kind::String, nullptr, nullptr, nullptr, N},
    {"OrientacoesGerais", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pontos", Kind::ContractList, &SMPPontoModeloIntegracao, nullptr, "SMPPontoModeloIntegracao", N},
    {"PontosInteresse", Kind::ContractList, &SMPPlanoViagemPontoInteresseModeloIntegracao, nullptr, "SMPPlanoViagemPontoInteresseModeloIntegracao", N},
    {"PrevisaoChegada", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"PrevisaoInicio", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"TipoOperacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Transportador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Veiculos", Kind::ContractList, &VeiculoModeloIntegracao, nullptr, "VeiculoModeloIntegracao", N},
}};
constexpr const auto& m_SMPPlanoViagemModeloIntegracao = m_SMPPlanoViagemModeloIntegracao_own;
const ContractType SMPPlanoViagemModeloIntegracao{kM, "SMPPlanoViagemModeloIntegracao", m_SMPPlanoViagemModeloIntegracao.data(), m_SMPPlanoViagemModeloIntegracao.size()};

// A point of interest is described by text alone and is unrelated to the stop contract: it has no
// coordinates, ids or time window.
constexpr std::array<MemberInfo, 5> m_SMPPlanoViagemPontoInteresseModeloIntegracao_own{{
    {"Cidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Identificador", Kind::String, nullptr, nullptr, nullptr, N},
    {"Tipo", Kind::String, nullptr, nullptr, nullptr, N},
    {"UF", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr const auto& m_SMPPlanoViagemPontoInteresseModeloIntegracao = m_SMPPlanoViagemPontoInteresseModeloIntegracao_own;
const ContractType SMPPlanoViagemPontoInteresseModeloIntegracao{kM, "SMPPlanoViagemPontoInteresseModeloIntegracao", m_SMPPlanoViagemPontoInteresseModeloIntegracao.data(), m_SMPPlanoViagemPontoInteresseModeloIntegracao.size()};

// Despite its name this contract stays in kM and uses the full stop and vehicle contracts, not the
// PreSMP ones from kP. Contracts built for InserePreSMP therefore do not fit its lists.
constexpr std::array<MemberInfo, 9> m_PreSMPCarregamentoModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"CNPJEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJTransportadora", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioCarregamento", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DocumentoControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdTipoOperacao", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Pontos", Kind::ContractList, &SMPPontoModeloIntegracao, nullptr, "SMPPontoModeloIntegracao", N},
    {"Veiculos", Kind::ContractList, &VeiculoModeloIntegracao, nullptr, "VeiculoModeloIntegracao", N},
}};
constexpr auto m_PreSMPCarregamentoModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPCarregamentoModeloIntegracao_own);
const ContractType PreSMPCarregamentoModeloIntegracao{kM, "PreSMPCarregamentoModeloIntegracao", m_PreSMPCarregamentoModeloIntegracao.data(), m_PreSMPCarregamentoModeloIntegracao.size()};

// Returns year and number but no IdSMP, unlike the responses of InsereSMP and ReprogramaSMP.
constexpr std::array<MemberInfo, 2> m_RetornoAtualizaPreSMPCarregamento_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_RetornoAtualizaPreSMPCarregamento = Derive(kMR, m_RetornoMensagemModelo, m_RetornoAtualizaPreSMPCarregamento_own);
const ContractType RetornoAtualizaPreSMPCarregamento{kR, "RetornoAtualizaPreSMPCarregamento", m_RetornoAtualizaPreSMPCarregamento.data(), m_RetornoAtualizaPreSMPCarregamento.size()};

// Stops use the extended contract with StatusPonto. AnoSMP and NumeroSMP name the SMP to change,
// and NomeRota may be nil.
constexpr std::array<MemberInfo, 4> m_ReprogramaSMPModeloIntegracao_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NomeRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"Pontos", Kind::ContractList, &SMPPontoReprogramacaoModeloIntegracao, nullptr, "SMPPontoReprogramacaoModeloIntegracao", N},
}};
constexpr auto m_ReprogramaSMPModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_ReprogramaSMPModeloIntegracao_own);
const ContractType ReprogramaSMPModeloIntegracao{kM, "ReprogramaSMPModeloIntegracao", m_ReprogramaSMPModeloIntegracao.data(), m_ReprogramaSMPModeloIntegracao.size()};

// Only the extra field is listed. The rest of a stop comes from the base table, so repeating a
// field such as Cidade here would declare it twice.
constexpr std::array<MemberInfo, 1> m_SMPPontoReprogramacaoModeloIntegracao_own{{
    {"StatusPonto", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
// The one contract here that derives from a stop. Its base is itself derived from
// BaseModeloIntegracao, so this is a chain of two steps, all within kM.
constexpr auto m_SMPPontoReprogramacaoModeloIntegracao = Derive(kM, m_SMPPontoModeloIntegracao, m_SMPPontoReprogramacaoModeloIntegracao_own);
const ContractType SMPPontoReprogramacaoModeloIntegracao{kM, "SMPPontoReprogramacaoModeloIntegracao", m_SMPPontoReprogramacaoModeloIntegracao.data(), m_SMPPontoReprogramacaoModeloIntegracao.size()};

constexpr std::array<MemberInfo, 3> m_RetornoReprogramaSMP_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdSMP", Kind::Long, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_RetornoReprogramaSMP = Derive(kMR, m_RetornoMensagemModelo, m_RetornoReprogramaSMP_own);
const ContractType RetornoReprogramaSMP{kR, "RetornoReprogramaSMP", m_RetornoReprogramaSMP.data(), m_RetornoReprogramaSMP.size()};

// A reduced SMP for input. Compared with SMPModeloIntegracao it leaves out nine fields, among them
// AnoSMP, IdSMP, NumeroSMP and Status, which leaves 11 of 20. Its lists hold the PreSMP variants
// of driver, stop, tracker and vehicle.
constexpr std::array<MemberInfo, 11> m_PreSMPModeloIntegracao_own{{
    {"CNPJEmbarcador", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJTransportadora", Kind::String, nullptr, nullptr, nullptr, N},
    {"DataInicioViagem", Kind::DateTime, nullptr, nullptr, nullptr, 0},
    {"DocumentoControle", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdTipoOperacao", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"Motoristas", Kind::ContractList, &PreSMPMotoristaModeloIntegracao, nullptr, "PreSMPMotoristaModeloIntegracao", N},
    {"NomeRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pontos", Kind::ContractList, &PreSMPPontoModeloIntegracao, nullptr, "PreSMPPontoModeloIntegracao", N},
    {"Rastreadores", Kind::ContractList, &PreSMPRastreadorModeloIntegracao, nullptr, "PreSMPRastreadorModeloIntegracao", N},
    {"Veiculos", Kind::ContractList, &PreSMPVeiculoModeloIntegracao, nullptr, "PreSMPVeiculoModeloIntegracao", N},
}};
// kM is the namespace of the base, while the contract itself is declared in kP. Replacing kM with
// kP here would put any field later added to the base into the wrong namespace.
constexpr auto m_PreSMPModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPModeloIntegracao_own);
const ContractType PreSMPModeloIntegracao{kP, "PreSMPModeloIntegracao", m_PreSMPModeloIntegracao.data(), m_PreSMPModeloIntegracao.size()};

// Five of the nine driver fields. Ativo, DataInclusao, IdMotorista and IdPais are left out, so a
// driver is identified by document and name instead of an id.
constexpr std::array<MemberInfo, 5> m_PreSMPMotoristaModeloIntegracao_own{{
    {"IdTipoDocumento", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"IdTipoMotorista", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"Nome", Kind::String, nullptr, nullptr, nullptr, N},
    {"NumeroDocumento", Kind::String, nullptr, nullptr, nullptr, N},
    {"Sobrenome", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_PreSMPMotoristaModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPMotoristaModeloIntegracao_own);
const ContractType PreSMPMotoristaModeloIntegracao{kP, "PreSMPMotoristaModeloIntegracao", m_PreSMPMotoristaModeloIntegracao.data(), m_PreSMPMotoristaModeloIntegracao.size()};

// Twenty of the 23 stop fields, without Documentos, IdPontoGeografico and IdSMPPonto. Cargas
// points to the PreSMP cargo contract, but Coordenadas shares the Coordenada type, so its items
// stay in kM inside a kP contract.
constexpr std::array<MemberInfo, 20> m_PreSMPPontoModeloIntegracao_own{{
    {"Apelido", Kind::String, nullptr, nullptr, nullptr, N},
    {"ApelidoRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"CEP", Kind::String, nullptr, nullptr, nullptr, N},
    {"CNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Cargas", Kind::ContractList, &PreSMPPontoCargaModeloIntegracao, nullptr, "PreSMPPontoCargaModeloIntegracao", N},
    {"Cidade", Kind::String, nullptr, nullptr, nullptr, N},
    {"CodigoIBGECidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Coordenadas", Kind::ContractList, &Coordenada, nullptr, "Coordenada", N},
    {"Endereco", Kind::String, nullptr, nullptr, nullptr, N},
    {"Estado", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdTipoPontoSMP", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0},
    {"Identificador", Kind::String, nullptr, nullptr, nullptr, N},
    {"JanelaFinal", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"JanelaInicial", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"NomeRota", Kind::String, nullptr, nullptr, nullptr, N},
    {"Pais", Kind::String, nullptr, nullptr, nullptr, N},
    {"PrevisaoChegada", Kind::DateTime, nullptr, nullptr, nullptr, N},
    {"Raio", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Telefone", Kind::String, nullptr, nullptr, nullptr, N},
    {"TempoPermanencia", Kind::Int, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_PreSMPPontoModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPPontoModeloIntegracao_own);
const ContractType PreSMPPontoModeloIntegracao{kP, "PreSMPPontoModeloIntegracao", m_PreSMPPontoModeloIntegracao.data(), m_PreSMPPontoModeloIntegracao.size()};

// Keeps the four descriptive fields and drops the four ids of the full cargo contract, so project
// and cargo type are given as text.
constexpr std::array<MemberInfo, 4> m_PreSMPPontoCargaModeloIntegracao_own{{
    {"CNPJRemetente", Kind::String, nullptr, nullptr, nullptr, N},
    {"Projeto", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoCarga", Kind::String, nullptr, nullptr, nullptr, N},
    {"ValorCarga", Kind::Decimal, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_PreSMPPontoCargaModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPPontoCargaModeloIntegracao_own);
const ContractType PreSMPPontoCargaModeloIntegracao{kP, "PreSMPPontoCargaModeloIntegracao", m_PreSMPPontoCargaModeloIntegracao.data(), m_PreSMPPontoCargaModeloIntegracao.size()};

// Has 23 of the 26 vehicle fields, without IdVeiculo, Rastreadores and VelocidadeMedia. Autonomo,
// Emblemado and IdTipoClassificacao are nillable here but not in VeiculoModeloIntegracao, so code
// that copies a vehicle from this form to the full one has to choose a value when they are nil.
constexpr std::array<MemberInfo, 23> m_PreSMPVeiculoModeloIntegracao_own{{
    {"ANTT", Kind::String, nullptr, nullptr, nullptr, N},
    {"Altura", Kind::Int, nullptr, nullptr, nullptr, N},
    {"AnoFabricacao", Kind::Short, nullptr, nullptr, nullptr, N},
    {"AnoModelo", Kind::Short, nullptr, nullptr, nullptr, N},
    {"Autonomo", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"Capacidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Chassi", Kind::String, nullptr, nullptr, nullptr, N},
    {"Emblemado", Kind::Boolean, nullptr, nullptr, nullptr, N},
    {"EmitenteCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"Frota", Kind::String, nullptr, nullptr, nullptr, N},
    {"IdCor", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdPerfil", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdTipoClassificacao", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdTipoCombustivel", Kind::Short, nullptr, nullptr, nullptr, N},
    {"IdTipoFaturamento", Kind::UnsignedByte, nullptr, nullptr, nullptr, N},
    {"Largura", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Marca", Kind::String, nullptr, nullptr, nullptr, N},
    {"Modelo", Kind::String, nullptr, nullptr, nullptr, N},
    {"Observacao", Kind::String, nullptr, nullptr, nullptr, N},
    {"Placa", Kind::String, nullptr, nullptr, nullptr, N},
    {"Profundidade", Kind::Int, nullptr, nullptr, nullptr, N},
    {"Renavam", Kind::String, nullptr, nullptr, nullptr, N},
    {"TipoVeiculo", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_PreSMPVeiculoModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPVeiculoModeloIntegracao_own);
const ContractType PreSMPVeiculoModeloIntegracao{kP, "PreSMPVeiculoModeloIntegracao", m_PreSMPVeiculoModeloIntegracao.data(), m_PreSMPVeiculoModeloIntegracao.size()};

// Leaves out IdRastreador. Trackers are listed on the pre-SMP itself, since the pre-SMP vehicle
// has no list for them.
constexpr std::array<MemberInfo, 5> m_PreSMPRastreadorModeloIntegracao_own{{
    {"EmitenteCNPJ", Kind::String, nullptr, nullptr, nullptr, N},
    {"EquipamentoMovel", Kind::Boolean, nullptr, nullptr, nullptr, 0},
    {"IdFabricante", Kind::Int, nullptr, nullptr, nullptr, 0},
    {"IdTipoComunicacao", Kind::UnsignedByte, nullptr, nullptr, nullptr, 0},
    {"Numero", Kind::String, nullptr, nullptr, nullptr, N},
}};
constexpr auto m_PreSMPRastreadorModeloIntegracao = Derive(kM, m_BaseModeloIntegracao, m_PreSMPRastreadorModeloIntegracao_own);
const ContractType PreSMPRastreadorModeloIntegracao{kP, "PreSMPRastreadorModeloIntegracao", m_PreSMPRastreadorModeloIntegracao.data(), m_PreSMPRastreadorModeloIntegracao.size()};

// Year and number are the same pair, in name and kind, that PreSMPCarregamentoModeloIntegracao
// carries, so the values returned here fit the fields of that request.
constexpr std::array<MemberInfo, 2> m_RetornoInserePreSMP_own{{
    {"AnoSMP", Kind::Short, nullptr, nullptr, nullptr, 0},
    {"NumeroSMP", Kind::Int, nullptr, nullptr, nullptr, 0},
}};
constexpr auto m_RetornoInserePreSMP = Derive(kMR, m_RetornoMensagemModelo, m_RetornoInserePreSMP_own);
// The only response contract declared in kNR. Its inherited members still belong to kMR, so
// changing kNR to kR for uniformity would break the match with the service.
const ContractType RetornoInserePreSMP{kNR, "RetornoInserePreSMP", m_RetornoInserePreSMP.data(), m_RetornoInserePreSMP.size()};

namespace {

// Parameters follow the order of the operation's arguments, not the alphabet. Each contract
// parameter takes the namespace from its contract, which is defined above. Reading ns from an
// object that is const but not constexpr is no constant expression, so this table cannot be
// constexpr.
const MemberInfo InsereSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"smp", Kind::Contract, &SMPModeloIntegracao, nullptr, nullptr, N | R, SMPModeloIntegracao.ns},
};
// The request is itself a contract whose type name is the operation name. These arrays have no
// written size, so std::size follows along when a parameter is added and there is no count to
// maintain.
const ContractType InsereSMP_request{kServiceNamespace, "InsereSMP", InsereSMP_params, std::size(InsereSMP_params)};
const MemberInfo BuscaSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"buscaSMPModeloIntegracao", Kind::Contract, &BuscaSMPModeloIntegracao, nullptr, nullptr, N | R, BuscaSMPModeloIntegracao.ns},
};
const ContractType BuscaSMP_request{kServiceNamespace, "BuscaSMP", BuscaSMP_params, std::size(BuscaSMP_params)};
// Takes the token alone, which is why BuscaListaSMP below builds its request without the shared
// helper.
const MemberInfo BuscaListaSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
};
const ContractType BuscaListaSMP_request{kServiceNamespace, "BuscaListaSMP", BuscaListaSMP_params, std::size(BuscaListaSMP_params)};
const MemberInfo CancelaSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"cancelaSMPModeloIntegracao", Kind::Contract, &CancelaSMPModeloIntegracao, nullptr, nullptr, N | R, CancelaSMPModeloIntegracao.ns},
};
const ContractType CancelaSMP_request{kServiceNamespace, "CancelaSMP", CancelaSMP_params, std::size(CancelaSMP_params)};
// The one request with a list and a third parameter. The list needs both an item name and a
// namespace, and kM is the namespace SMPPontoModeloIntegracao is declared in. If that contract
// moved, this literal would have to move with it.
const MemberInfo InserePontoSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"listPontoSMP", Kind::ContractList, &SMPPontoModeloIntegracao, nullptr, "SMPPontoModeloIntegracao", N | R, kM},
    {"idSMP", Kind::Long, nullptr, nullptr, nullptr, R},
};
const ContractType InserePontoSMP_request{kServiceNamespace, "InserePontoSMP", InserePontoSMP_params, std::size(InserePontoSMP_params)};
const MemberInfo FinalizaSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"finalizaSMPModeloIntegracao", Kind::Contract, &FinalizaSMPModeloIntegracao, nullptr, nullptr, N | R, FinalizaSMPModeloIntegracao.ns},
};
const ContractType FinalizaSMP_request{kServiceNamespace, "FinalizaSMP", FinalizaSMP_params, std::size(FinalizaSMP_params)};
const MemberInfo BuscaTiposCarga_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"buscaTiposCargaModeloIntegracao", Kind::Contract, &BuscaTiposCargaModeloIntegracao, nullptr, nullptr, N | R, BuscaTiposCargaModeloIntegracao.ns},
};
const ContractType BuscaTiposCarga_request{kServiceNamespace, "BuscaTiposCarga", BuscaTiposCarga_params, std::size(BuscaTiposCarga_params)};
const MemberInfo BuscaTipoCarga_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"buscaTipoCargaModeloIntegracao", Kind::Contract, &BuscaTipoCargaModeloIntegracao, nullptr, nullptr, N | R, BuscaTipoCargaModeloIntegracao.ns},
};
const ContractType BuscaTipoCarga_request{kServiceNamespace, "BuscaTipoCarga", BuscaTipoCarga_params, std::size(BuscaTipoCarga_params)};
// The same words name three levels: BuscaSMPPlanoViagem is the operation, buscaSMPPlanoViagem its
// parameter, and BuscaSMPPlanoViagem again the list inside the contract. Only the case of the
// first letter separates the parameter from the others.
const MemberInfo BuscaSMPPlanoViagem_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"buscaSMPPlanoViagem", Kind::Contract, &BuscaSMPPlanoViagemModeloIntegracao, nullptr, nullptr, N | R, BuscaSMPPlanoViagemModeloIntegracao.ns},
};
const ContractType BuscaSMPPlanoViagem_request{kServiceNamespace, "BuscaSMPPlanoViagem", BuscaSMPPlanoViagem_params, std::size(BuscaSMPPlanoViagem_params)};
// The parameter is called preSMPModeloIntegracao, but its type is
// PreSMPCarregamentoModeloIntegracao. The similarly named PreSMPModeloIntegracao belongs to
// InserePreSMP.
const MemberInfo AtualizaPreSMPCarregamento_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"preSMPModeloIntegracao", Kind::Contract, &PreSMPCarregamentoModeloIntegracao, nullptr, nullptr, N | R, PreSMPCarregamentoModeloIntegracao.ns},
};
const ContractType AtualizaPreSMPCarregamento_request{kServiceNamespace, "AtualizaPreSMPCarregamento", AtualizaPreSMPCarregamento_params, std::size(AtualizaPreSMPCarregamento_params)};
// The tag reads reprogramacao while the type reads ReprogramaSMP. The tag is part of the message,
// so it should not be brought into line with the type.
const MemberInfo ReprogramaSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"reprogramacaoModeloIntegracao", Kind::Contract, &ReprogramaSMPModeloIntegracao, nullptr, nullptr, N | R, ReprogramaSMPModeloIntegracao.ns},
};
const ContractType ReprogramaSMP_request{kServiceNamespace, "ReprogramaSMP", ReprogramaSMP_params, std::size(ReprogramaSMP_params)};
const MemberInfo InserePreSMP_params[] = {
    {"token", Kind::Int, nullptr, nullptr, nullptr, R},
    {"preSMP", Kind::Contract, &PreSMPModeloIntegracao, nullptr, nullptr, N | R, PreSMPModeloIntegracao.ns},
};
const ContractType InserePreSMP_request{kServiceNamespace, "InserePreSMP", InserePreSMP_params, std::size(InserePreSMP_params)};

// Joins each operation name to its request and response contracts. A new operation needs an entry
// here, a request table above and a method on ISMP, with the name spelled the same in all of them.
// A wrong response pointer still compiles, because the contracts all share one C++ type.
const OperationInfo kOperations[] = {
    {"InsereSMP", &InsereSMP_request, &RetornoInsereSMP},
    {"BuscaSMP", &BuscaSMP_request, &RetornoBuscaSMP},
    {"BuscaListaSMP", &BuscaListaSMP_request, &RetornoBuscaListaSMP},
    {"CancelaSMP", &CancelaSMP_request, &RetornoCancelaSMP},
    {"InserePontoSMP", &InserePontoSMP_request, &RetornoInserePontoSMP},
    {"FinalizaSMP", &FinalizaSMP_request, &RetornoFinalizaSMP},
    {"BuscaTiposCarga", &BuscaTiposCarga_request, &RetornoBuscaTiposCarga},
    {"BuscaTipoCarga", &BuscaTipoCarga_request, &RetornoBuscaTipoCarga},
    {"BuscaSMPPlanoViagem", &BuscaSMPPlanoViagem_request, &RetornoBuscaSMPPlanoViagem},
    {"AtualizaPreSMPCarregamento", &AtualizaPreSMPCarregamento_request, &RetornoAtualizaPreSMPCarregamento},
    {"ReprogramaSMP", &ReprogramaSMP_request, &RetornoReprogramaSMP},
    {"InserePreSMP", &InserePreSMP_request, &RetornoInserePreSMP},
};

// Path, service name and port name of the endpoint. The host is kept apart in DefaultHost, so it
// can change without touching this constant.
const platform::net::soap::ServiceBinding kBinding{"/ApisulLog.Integracao.SMP.svc", "SMP", "BasicHttpBinding_ISMP"};

// The shape of most operations: the session token and one contract argument.
std::unique_ptr<Contract> CallWithToken(const ISMP& Port, std::string_view Operation, std::int32_t token,
                                        std::string_view Tag, const Contract* Argument) {
  // The operation name is the text the request is created from, so it has to match an entry of
  // kOperations. A misspelling is not caught by the compiler.
  Contract request = Port.Request(Operation);
  // Written under the tag that the request tables list first. For CancelaSMP with token 7, the
  // request holds token = 7 and then the key under cancelaSMPModeloIntegracao.
  request.SetInt("token", token);
  // The pointer goes on unchecked, so how a null argument is written is left to SetArgument. The
  // matching parameters are flagged N | R. The Contract stays with the caller, who must keep it
  // alive during the call.
  SetArgument(request, Tag, Argument);
  // The result belongs to the caller. Its fields are those of the response contract paired with
  // this operation in kOperations.
  return Port.Call(request);
}

}  // namespace

// Ties the port type's name, its namespace and the operation table together. The count comes from
// the array, so a new entry in kOperations is picked up without a change here.
const platform::net::soap::PortTypeInfo ISMPInfo{"ISMP", kServiceNamespace, kOperations, std::size(kOperations)};


// The argument has to be built as SMPModeloIntegracao. Its C++ type is plain Contract, so the
// compiler accepts any other contract as well.
std::unique_ptr<Contract> ISMP::InsereSMP(std::int32_t token, const Contract* smp) {
  return CallWithToken(*this, "InsereSMP", token, "smp", smp);
}
// Takes a key of type BuscaSMPModeloIntegracao. The SMP in the response is nillable, so check for
// it before reading its fields.
std::unique_ptr<Contract> ISMP::BuscaSMP(std::int32_t token, const Contract* buscaSMPModeloIntegracao) {
  return CallWithToken(*this, "BuscaSMP", token, "buscaSMPModeloIntegracao", buscaSMPModeloIntegracao);
}
// Has no contract argument, so it sets the token and sends the request directly. The response
// holds short entries, not full SMPs.
std::unique_ptr<Contract> ISMP::BuscaListaSMP(std::int32_t token) {
  Contract request = Request("BuscaListaSMP");
  request.SetInt("token", token);
  return Call(request);
}
// Expects the cancel key with year and number. The outcome is in SMPCancelada, beside the
// inherited TransacaoOk and error messages.
std::unique_ptr<Contract> ISMP::CancelaSMP(std::int32_t token, const Contract* cancelaSMPModeloIntegracao) {
  return CallWithToken(*this, "CancelaSMP", token, "cancelaSMPModeloIntegracao", cancelaSMPModeloIntegracao);
}
// Cannot use CallWithToken, which handles one contract argument, because this operation takes a
// list and an id as well. The arguments are set in the order of the request table: token, list,
// id.
std::unique_ptr<Contract> ISMP::InserePontoSMP(std::int32_t token, const std::vector<Contract>* listPontoSMP, std::int64_t idSMP) {
  Contract request = Request("InserePontoSMP");
  request.SetInt("token", token);
  // Passed as a pointer, so no list at all and an empty list remain two different inputs.
  // SetArgument decides how each is written.
  SetArgument(request, "listPontoSMP", listPontoSMP);
  // Needs the 64-bit setter because the parameter is a Long. An id of 3,000,000,000 is above the
  // 32-bit limit of 2,147,483,647 and would not fit through SetInt.
  request.SetLong("idSMP", idSMP);
  return Call(request);
}
// Takes its own key type, not the cancel key, even though the fields are the same. The result is
// in SMPFinalizada.
std::unique_ptr<Contract> ISMP::FinalizaSMP(std::int32_t token, const Contract* finalizaSMPModeloIntegracao) {
  return CallWithToken(*this, "FinalizaSMP", token, "finalizaSMPModeloIntegracao", finalizaSMPModeloIntegracao);
}
// Plural form: the response holds a list under TiposCarga, which may be nil.
std::unique_ptr<Contract> ISMP::BuscaTiposCarga(std::int32_t token, const Contract* buscaTiposCargaModeloIntegracao) {
  return CallWithToken(*this, "BuscaTiposCarga", token, "buscaTiposCargaModeloIntegracao", buscaTiposCargaModeloIntegracao);
}
// Singular form: the response holds one nested contract under TipoCarga, which may be nil, in
// place of a list.
std::unique_ptr<Contract> ISMP::BuscaTipoCarga(std::int32_t token, const Contract* buscaTipoCargaModeloIntegracao) {
  return CallWithToken(*this, "BuscaTipoCarga", token, "buscaTipoCargaModeloIntegracao", buscaTipoCargaModeloIntegracao);
}
// The argument is the wrapper contract with the list of filters, not a single
// FiltroBuscaSMPPlanoViagem.
std::unique_ptr<Contract> ISMP::BuscaSMPPlanoViagem(std::int32_t token, const Contract* buscaSMPPlanoViagem) {
  return CallWithToken(*this, "BuscaSMPPlanoViagem", token, "buscaSMPPlanoViagem", buscaSMPPlanoViagem);
}
// Expects PreSMPCarregamentoModeloIntegracao, whatever the argument name suggests. A contract made
// for InserePreSMP has another type and namespace.
std::unique_ptr<Contract> ISMP::AtualizaPreSMPCarregamento(std::int32_t token, const Contract* preSMPModeloIntegracao) {
  return CallWithToken(*this, "AtualizaPreSMPCarregamento", token, "preSMPModeloIntegracao", preSMPModeloIntegracao);
}
// Stops in the argument have to be SMPPontoReprogramacaoModeloIntegracao, since StatusPonto does
// not exist on the plain stop contract.
std::unique_ptr<Contract> ISMP::ReprogramaSMP(std::int32_t token, const Contract* reprogramacaoModeloIntegracao) {
  return CallWithToken(*this, "ReprogramaSMP", token, "reprogramacaoModeloIntegracao", reprogramacaoModeloIntegracao);
}
// Takes the PreSMP family of contracts from kP. Its tag is the short preSMP, unlike the longer one
// of AtualizaPreSMPCarregamento.
std::unique_ptr<Contract> ISMP::InserePreSMP(std::int32_t token, const Contract* preSMP) {
  return CallWithToken(*this, "InserePreSMP", token, "preSMP", preSMP);
}

// Each call makes a new port object with shared ownership, so callers that want to share one
// should keep the pointer. UseWSDL, Addr and HTTPRIO go unchecked to BindTransport, together with
// the current DefaultHost.
std::shared_ptr<ISMP> GetISMP(bool UseWSDL, const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO) {
  // HTTPRIO is taken by value and moved on, so this function keeps no reference to the transport.
  // A caller that passed a copy still holds its own.
  return std::make_shared<ISMP>(platform::net::soap::BindTransport(kBinding, DefaultHost, UseWSDL, Addr, std::move(HTTPRIO)));
}

}  // namespace ApisulLog
