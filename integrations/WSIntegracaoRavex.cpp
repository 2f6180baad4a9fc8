/*
 * Describes a SOAP service for importing and cancelling trips and provides the client calls for
 * its six operations. A trip nests deliveries, each with its invoices and their items, and one
 * Tipos object holds the descriptor tables for these together with the request types, the response
 * type and three ports. That object is built when an accessor is first used, from the namespace
 * found in the settings, and stays fixed afterwards. A client call fills a request contract with
 * the login pair and its own arguments, then hands it to Call. GetSiviraFullWebServiceSoap creates
 * the client over a supplied or newly made transport.
 */
#include "integrations/WSIntegracaoRavex.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "platform/os/Settings.h"

namespace WSIntegracaoRavex {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;
using platform::net::soap::PortTypeInfo;

namespace {

// Serves the fallback namespace, the service binding and the WSDL address alike. Changing it for a
// moved endpoint also changes the XML namespace of a deployment that sets servidor but no
// namespace key.
constexpr const char* kPath = "/sivirafull/Service.asmx";
// Sets neither flag. In the SOAP tables below, strings, lists and the nested contract carry O,
// while numbers, booleans and dates carry R when a value must be present or N when the element may
// be nil.
constexpr unsigned char O = 0;
constexpr unsigned char N = platform::net::soap::kNillable;
constexpr unsigned char R = platform::net::soap::kRequired;

// Builds a scalar entry, so the three pointers between kind and flags stay null. The tag is kept
// as a bare pointer and must outlive the entry; callers pass string literals or the tag of an
// existing entry.
MemberInfo M(const char* tag, Kind kind, unsigned char flags)
{
    return {tag, kind, nullptr, nullptr, nullptr, flags};
}

// Lista("Itens", item) gives {"Itens", ContractList, &item, nullptr, "Item", O}: the element
// type's own name travels with the list. Since item.name is read here, the element type must
// already be constructed, not merely have an address.
MemberInfo Lista(const char* tag, const ContractType& item)
{
    return {tag, Kind::ContractList, &item, nullptr, item.name, O};
}

// The arguments of a SOAP operation as the HTTP ports take them: every scalar as text.
std::vector<MemberInfo> ComoTexto(std::vector<MemberInfo> Membros)
{
    // Rewrites the by-value copy in place, so the caller's SOAP table is untouched. Tag and order
    // survive, the rest is reset: IdViagem goes from {Int, R} to {String, O}. A list or nested
    // contract would lose its type pointer, so pass tables of scalars only.
    for (MemberInfo& membro : Membros)
        membro = M(membro.tag, Kind::String, O);
    return Membros;
}

// The types and the port in the deployment's namespace, built once on first use.
struct Tipos {
    // Must stay the first member: the types and ports below are built with ns.c_str(), and members
    // are initialised in declaration order, whatever the order of the initialiser list.
    std::string ns;
    std::vector<MemberInfo> itemMembros;
    // Each type follows its own member vector because it is given that vector's data() and size().
    // Adding an element to a vector after construction could move its storage and leave the type
    // pointing at freed memory.
    ContractType item;
    std::vector<MemberInfo> notaMembros;
    ContractType nota;
    std::vector<MemberInfo> entregaMembros;
    ContractType entrega;
    // The nesting runs from the inside out, item, nota, entrega, viagem, since each outer table
    // refers to the type declared before it.
    std::vector<MemberInfo> viagemMembros;
    ContractType viagem;
    std::vector<MemberInfo> retornoMembros;
    // Shared response type of the operations that answer with data; GravarLog is the one operation
    // registered without it.
    ContractType retorno;
    std::vector<MemberInfo> importarMembros;
    ContractType importar;
    std::vector<MemberInfo> cancelarMembros;
    ContractType cancelar;
    std::vector<MemberInfo> autenticarMembros;
    ContractType autenticar;
    std::vector<MemberInfo> gravarLogMembros;
    ContractType gravarLog;
    // A separate copy of the importarMembros entries. The copied Viagem entry still holds &viagem,
    // so both import operations describe the same trip type.
    std::vector<MemberInfo> faturadaMembros;
    ContractType faturada;
    std::vector<MemberInfo> planejadaMembros;
    ContractType planejada;
    std::vector<OperationInfo> operacoes;
    // Kept as a member because porta takes acao.c_str(); a temporary string would be gone once the
    // constructor moved on. The placeholder stays in the text literally: for a namespace X the
    // value is X/%operationName%.
    std::string acao;
    PortTypeInfo porta;
    // The HTTP GET and POST ports: every scalar argument as text, no SOAPAction.
    std::vector<MemberInfo> cancelarTextoMembros;
    ContractType cancelarTexto;
    std::vector<MemberInfo> planejadaTextoMembros;
    ContractType planejadaTexto;
    // One table serves both HTTP ports. It lists four of the six operations: the two imports are
    // absent because they carry a nested trip, which is not a scalar that can be sent as text.
    // Autenticar and GravarLog reuse their SOAP types, whose arguments are already plain strings.
    std::vector<OperationInfo> operacoesHttp;
    PortTypeInfo portaGet;
    PortTypeInfo portaPost;

    explicit Tipos(std::string Ns);
};

// Wires the tables together through raw pointers to sibling members, such as &viagem in
// importarMembros and &retorno in operacoes. A copied or moved Tipos would therefore keep pointing
// into the source object, so the single instance is built in place and handed out by reference. A
// new type goes after its member vector and after the types it lists, and before the operation
// table that names it, both here and in the struct.
Tipos::Tipos(std::string Ns)
    : ns(std::move(Ns)),
      itemMembros{M("Sequencia", Kind::UnsignedByte, R),
                  M("Codigo", Kind::String, O),
                  M("Descricao", Kind::String, O),
                  M("Unidade", Kind::String, O),
                  M("Quantidade", Kind::Decimal, R),
                  M("ValorUnitario", Kind::Decimal, R),
                  M("PesoUnitario", Kind::Decimal, R),
                  M("PesoTotalBruto", Kind::Decimal, R),
                  M("PesoTotalLiquido", Kind::Decimal, R),
                  M("PesoLiquidoUnitario", Kind::Decimal, R),
                  M("CubagemUnitaria", Kind::Decimal, R),
                  M("Lote", Kind::String, O),
                  M("ValidoAte", Kind::DateTime, N),
                  M("FabricadoEm", Kind::DateTime, N),
                  M("DiasValidade", Kind::Int, R)},
      item{ns.c_str(), "Item", itemMembros.data(), itemMembros.size()},
      notaMembros{M("Sequencia", Kind::Short, R),
                  M("Numero", Kind::String, O),
                  M("Serie", Kind::Int, N),
                  M("TipoOperacao", Kind::String, O),
                  M("Referencia", Kind::String, O),
                  M("EstimativaInicio", Kind::DateTime, R),
                  M("EstimativaFim", Kind::DateTime, R),
                  M("Peso", Kind::Decimal, N),
                  M("PesoLiquido", Kind::Decimal, N),
                  M("Cubagem", Kind::Decimal, N),
                  M("Valor", Kind::Decimal, N),
                  M("Observacoes", Kind::String, O),
                  M("CodigoVendedor", Kind::String, O),
                  M("CodigoPromotor", Kind::String, O),
                  M("CodigoSupervisor", Kind::String, O),
                  M("CodigoGerente", Kind::String, O),
                  M("IdVendedor", Kind::String, O),
                  M("NomeVendedor", Kind::String, O),
                  M("FoneVendedor", Kind::String, O),
                  M("EmailVendedor", Kind::String, O),
                  M("NomeSupervisor", Kind::String, O),
                  M("FoneSupervisor", Kind::String, O),
                  M("EmailSupervisor", Kind::String, O),
                  M("IdPromotor", Kind::String, O),
                  M("NomePromotor", Kind::String, O),
                  M("FonePromotor", Kind::String, O),
                  M("EmailPromotor", Kind::String, O),
                  M("IdGerente", Kind::String, O),
                  M("NomeGerente", Kind::String, O),
                  M("FoneGerente", Kind::String, O),
                  M("EmailGerente", Kind::String, O),
                  Lista("Itens", item),
                  M("DivisaoEmpresarial", Kind::Int, N),
                  M("NumeroOrdem", Kind::String, O),
                  M("QtdCaixas", Kind::Int, R),
                  M("OrdemEspecial", Kind::Boolean, R),
                  M("NumeroPedido", Kind::Int, N)},
      nota{ns.c_str(), "NotaFiscal", notaMembros.data(), notaMembros.size()},
      entregaMembros{M("Sequencia", Kind::Short, R),
                     M("Codigo", Kind::String, O),
                     M("Referencia", Kind::String, O),
                     M("Latitude", Kind::Decimal, N),
                     M("Longitude", Kind::Decimal, N),
                     M("EstimativaInicio", Kind::DateTime, R),
                     M("EstimativaFim", Kind::DateTime, R),
                     M("Peso", Kind::Decimal, N),
                     M("Cubagem", Kind::Decimal, N),
                     M("Valor", Kind::Decimal, N),
                     M("Endereco", Kind::String, O),
                     M("Bairro", Kind::String, O),
                     M("Cidade", Kind::String, O),
                     M("TipoCliente", Kind::String, O),
                     Lista("NotasFiscais", nota),
                     M("QtdCaixas", Kind::Int, R),
                     M("TempoEntrega", Kind::Int, N),
                     M("IniRecebManha", Kind::String, O),
                     M("FimRecebManha", Kind::String, O),
                     M("IniRecebTarde", Kind::String, O),
                     M("FimRecebTarde", Kind::String, O)},
      entrega{ns.c_str(), "Entrega", entregaMembros.data(), entregaMembros.size()},
      viagemMembros{M("Identificador", Kind::String, O),
                    M("EstimativaInicio", Kind::DateTime, R),
                    M("EstimativaFim", Kind::DateTime, R),
                    M("IdCliente", Kind::Int, N),
                    M("IdEmbarcador", Kind::Int, N),
                    M("IdUnidade", Kind::Int, N),
                    M("CNPJUnidade", Kind::String, O),
                    M("IdCooperativa", Kind::Int, N),
                    M("IdTransportadora", Kind::Int, N),
                    M("CodigoOrigem", Kind::String, O),
                    M("Origem", Kind::String, O),
                    M("CodigoDestino", Kind::String, O),
                    M("Destino", Kind::String, O),
                    M("TemperaturaMinima", Kind::Int, N),
                    M("TemperaturaMaxima", Kind::Int, N),
                    M("Produto", Kind::String, O),
                    M("Observacoes", Kind::String, O),
                    M("Motorista", Kind::String, O),
                    M("Placa", Kind::String, O),
                    M("FoneMotorista", Kind::String, O),
                    M("Tipo", Kind::String, O),
                    M("Peso", Kind::Decimal, N),
                    M("Valor", Kind::Decimal, N),
                    M("Cubagem", Kind::Decimal, N),
                    M("ViagemPrioritaria", Kind::Int, R),
                    Lista("Entregas", entrega),
                    M("NumeroOrdemCarregamento", Kind::String, O),
                    M("QtdCaixas", Kind::Int, R),
                    M("PossuiOrdemEspecial", Kind::Boolean, R),
                    M("InicioCarregamento", Kind::DateTime, N),
                    M("FimCarregamento", Kind::DateTime, N),
                    M("InicioPreFrio", Kind::DateTime, N)},
      viagem{ns.c_str(), "Viagem", viagemMembros.data(), viagemMembros.size()},
      retornoMembros{M("Id", Kind::Int, R), M("Mensagem", Kind::String, O), M("Identificador", Kind::String, O)},
      retorno{ns.c_str(), "Retorno", retornoMembros.data(), retornoMembros.size()},
      importarMembros{M("Login", Kind::String, O), M("Senha", Kind::String, O),
                      {"Viagem", Kind::Contract, &viagem, nullptr, nullptr, O}},
      importar{ns.c_str(), "ImportarViagem", importarMembros.data(), importarMembros.size()},
      cancelarMembros{M("Login", Kind::String, O),         M("Senha", Kind::String, O),
                      M("IdViagem", Kind::Int, R),         M("Identificador", Kind::String, O),
                      M("Cnpj", Kind::String, O),          M("Anomalia", Kind::String, O)},
      cancelar{ns.c_str(), "CancelarViagem", cancelarMembros.data(), cancelarMembros.size()},
      autenticarMembros{M("Login", Kind::String, O), M("Senha", Kind::String, O)},
      autenticar{ns.c_str(), "Autenticar", autenticarMembros.data(), autenticarMembros.size()},
      gravarLogMembros{M("Login", Kind::String, O), M("Senha", Kind::String, O), M("Texto", Kind::String, O),
                       M("Arquivo", Kind::String, O)},
      gravarLog{ns.c_str(), "GravarLog", gravarLogMembros.data(), gravarLogMembros.size()},
      faturadaMembros(importarMembros),
      faturada{ns.c_str(), "ImportarViagemFaturada", faturadaMembros.data(), faturadaMembros.size()},
      planejadaMembros{M("Login", Kind::String, O), M("Senha", Kind::String, O), M("IdViagem", Kind::Int, R),
                       M("Identificador", Kind::String, O), M("Anomalia", Kind::String, O)},
      planejada{ns.c_str(), "CancelarViagemPlanejada", planejadaMembros.data(), planejadaMembros.size()},
      operacoes{{"Autenticar", &autenticar, &retorno},
                {"ImportarViagem", &importar, &retorno},
                {"GravarLog", &gravarLog, nullptr},
                {"CancelarViagem", &cancelar, &retorno},
                {"ImportarViagemFaturada", &faturada, &retorno},
                {"CancelarViagemPlanejada", &planejada, &retorno}},
      acao(ns + "/%operationName%"),
      porta{"SiviraFullWebServiceSoap", ns.c_str(), operacoes.data(), operacoes.size(), acao.c_str(), "utf-8"},
      cancelarTextoMembros(ComoTexto(cancelarMembros)),
      cancelarTexto{ns.c_str(), "CancelarViagem", cancelarTextoMembros.data(), cancelarTextoMembros.size()},
      planejadaTextoMembros(ComoTexto(planejadaMembros)),
      planejadaTexto{ns.c_str(), "CancelarViagemPlanejada", planejadaTextoMembros.data(), planejadaTextoMembros.size()},
      operacoesHttp{{"Autenticar", &autenticar, &retorno},
                    {"GravarLog", &gravarLog, nullptr},
                    {"CancelarViagem", &cancelarTexto, &retorno},
                    {"CancelarViagemPlanejada", &planejadaTexto, &retorno}},
      portaGet{"SiviraFullWebServiceHttpGet", ns.c_str(), operacoesHttp.data(), operacoesHttp.size(), "", "utf-8"},
      portaPost{"SiviraFullWebServiceHttpPost", ns.c_str(), operacoesHttp.data(), operacoesHttp.size(), "", "utf-8"}
{
}

const Tipos& T()
{
    // Initialisation of a local static is thread-safe, and concurrent first callers wait for it.
    // If Namespace() throws, the object counts as not built and the next call tries again, so a
    // corrected setting can still take effect. After one success, later changes to the namespace
    // setting no longer reach the tables.
    static const Tipos tipos(Namespace());
    return tipos;
}

}  // namespace

// Empty means that no server is configured. Namespace and GetSiviraFullWebServiceSoap both test
// for that before appending kPath.
std::string DefaultHost()
{
    return platform::os::Settings::Current().Get("ravex", "servidor", "");
}

std::string Namespace()
{
    const std::string ns = platform::os::Settings::Current().Get("ravex", "namespace", "");
    // An explicit namespace wins, so the server can change without altering the namespace of the
    // messages.
    if (!ns.empty())
        return ns;
    // With neither key set, the fallback would be the bare path, so building the tables stops here
    // with an error instead.
    if (DefaultHost().empty())
        throw std::runtime_error("Namespace do serviço Ravex não configurado: [ravex] namespace ou servidor");
    // The parts are joined unchanged, with kPath supplying the slash: servidor H gives
    // H/sivirafull/Service.asmx.
    return DefaultHost() + kPath;
}

// The first use of any of these accessors builds all the tables, so each can throw the
// configuration error from Namespace(). The references point into the one static object and must
// not be used after its destruction at program exit.
const ContractType& Viagem() { return T().viagem; }
const ContractType& Entrega() { return T().entrega; }
const ContractType& NotaFiscal() { return T().nota; }
const ContractType& Item() { return T().item; }
// The C++ name differs from the name in the descriptor, which is "Retorno".
const ContractType& Retorno2() { return T().retorno; }
const PortTypeInfo& SiviraFullWebServiceSoapInfo() { return T().porta; }
const PortTypeInfo& SiviraFullWebServiceHttpGetInfo() { return T().portaGet; }
const PortTypeInfo& SiviraFullWebServiceHttpPostInfo() { return T().portaPost; }

// Starts each request of this client, since Login and Senha head all six argument tables. The
// names given to the setters here and in the callers have to match the tags in the table of that
// operation.
Contract SiviraFullWebServiceSoap::Pedido(const char* Operacao, const std::string& Login,
                                          const std::string& Senha) const
{
    Contract request = Request(Operacao);
    request.SetString("Login", Login);
    request.SetString("Senha", Senha);
    return request;
}

// Works for the two operations whose table has a Viagem member, ImportarViagem and
// ImportarViagemFaturada. Inside this method the name Viagem means the parameter, which hides the
// namespace function that returns the type descriptor.
std::unique_ptr<Contract> SiviraFullWebServiceSoap::EnviaViagem(const char* Operacao, const std::string& Login,
                                                                const std::string& Senha, const Contract& Viagem)
{
    Contract request = Pedido(Operacao, Login, Senha);
    request.SetContract("Viagem", Viagem);
    return Call(request);
}

std::unique_ptr<Contract> SiviraFullWebServiceSoap::Autenticar(const std::string& Login, const std::string& Senha)
{
    return Call(Pedido("Autenticar", Login, Senha));
}

void SiviraFullWebServiceSoap::GravarLog(const std::string& Login, const std::string& Senha,
                                         const std::string& Texto, const std::string& Arquivo)
{
    Contract request = Pedido("GravarLog", Login, Senha);
    request.SetString("Texto", Texto);
    request.SetString("Arquivo", Arquivo);
    // The operation has no response type in the tables, so the result of Call is dropped and the
    // caller receives no Retorno to inspect.
    Call(request);
}

std::unique_ptr<Contract> SiviraFullWebServiceSoap::ImportarViagemFaturada(const std::string& Login,
                                                                           const std::string& Senha,
                                                                           const Contract& Viagem)
{
    return EnviaViagem("ImportarViagemFaturada", Login, Senha, Viagem);
}

// Takes no Cnpj, unlike CancelarViagem, because planejadaMembros has no such entry.
std::unique_ptr<Contract> SiviraFullWebServiceSoap::CancelarViagemPlanejada(const std::string& Login,
                                                                            const std::string& Senha,
                                                                            std::int32_t IdViagem,
                                                                            const std::string& Identificador,
                                                                            const std::string& Anomalia)
{
    Contract request = Pedido("CancelarViagemPlanejada", Login, Senha);
    request.SetInt("IdViagem", IdViagem);
    request.SetString("Identificador", Identificador);
    request.SetString("Anomalia", Anomalia);
    return Call(request);
}

std::unique_ptr<Contract> SiviraFullWebServiceSoap::ImportarViagem(const std::string& Login, const std::string& Senha,
                                                                   const Contract& Viagem)
{
    return EnviaViagem("ImportarViagem", Login, Senha, Viagem);
}

std::unique_ptr<Contract> SiviraFullWebServiceSoap::CancelarViagem(const std::string& Login, const std::string& Senha,
                                                                   std::int32_t IdViagem,
                                                                   const std::string& Identificador,
                                                                   const std::string& Cnpj, const std::string& Anomalia)
{
    Contract request = Pedido("CancelarViagem", Login, Senha);
    // SetInt matches the Int kind this argument has in the SOAP table; the text variant belongs to
    // the HTTP ports.
    request.SetInt("IdViagem", IdViagem);
    request.SetString("Identificador", Identificador);
    request.SetString("Cnpj", Cnpj);
    request.SetString("Anomalia", Anomalia);
    return Call(request);
}

// The address is chosen in this order: a non-empty Addr is used as given, whatever UseWSDL says.
// With an empty Addr, UseWSDL set and servidor H, it becomes H/sivirafull/Service.asmx?WSDL.
// Otherwise an empty address goes on to BindTransport, along with the host and the UseWSDL flag.
std::shared_ptr<SiviraFullWebServiceSoap> GetSiviraFullWebServiceSoap(bool UseWSDL, const std::string& Addr,
                                                                      std::shared_ptr<THTTPRIO> HTTPRIO)
{
    static const platform::net::soap::ServiceBinding kBinding{kPath, "SiviraFullWebService",
                                                              "SiviraFullWebServiceSoap12"};
    // A transport made here waits for the service a bounded time, set in the deployment's settings.
    if (!HTTPRIO) {
        // Runs only when the caller passed no transport; a supplied one keeps its own options and
        // ignores both timeout settings.
        platform::net::HttpOptions opcoes;
        // Without the setting, connecting may take 10000 ms, that is 10 seconds.
        opcoes.connectTimeout =
            platform::os::Settings::Current().Milliseconds("ravex", "connect_timeout_ms", std::chrono::milliseconds(10000));
        // The read_timeout_ms key fills the total limit, 60 seconds by default, so raise this one
        // for slow imports of large trips.
        opcoes.totalTimeout =
            platform::os::Settings::Current().Milliseconds("ravex", "read_timeout_ms", std::chrono::milliseconds(60000));
        HTTPRIO = std::make_shared<THTTPRIO>(opcoes);
    }
    // This service's WSDL is asked with "?WSDL".
    const std::string endereco =
        Addr.empty() && UseWSDL && !DefaultHost().empty() ? DefaultHost() + kPath + "?WSDL" : Addr;
    // Moving HTTPRIO gives up this function's own reference, which is fine because the parameter
    // is not used again.
    return std::make_shared<SiviraFullWebServiceSoap>(
        platform::net::soap::BindTransport(kBinding, DefaultHost(), UseWSDL, endereco, std::move(HTTPRIO)));
}

}  // namespace WSIntegracaoRavex
