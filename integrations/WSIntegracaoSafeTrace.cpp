/*
 * Lays out the traceability document as member tables and calls the one operation of the service
 * that takes it. The tables are built from the leaves up: loteDesossa goes into caixa, caixa and
 * entrada into pedido, pedido into romaneio, so a type is defined before the table that points to
 * it. None of them appears in the operation table, whose request carries its payload as a plain
 * string. GetLeitorCarnesWS binds a transport and constructs the port, whose xml method sends the
 * request and unwraps the answer.
 */
#include "integrations/WSIntegracaoSafeTrace.h"

#include "platform/os/Settings.h"

namespace WSIntegracaoSafeTrace {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;

namespace {

constexpr unsigned char R = platform::net::soap::kRequired;

// The initialisers are positional: tag, kind, contract type, enumeration type, item tag, flags.
// Flags of 0 leave the member neither required nor nillable.
constexpr MemberInfo Texto(const char* tag) { return {tag, Kind::String, nullptr, nullptr, nullptr, 0}; }
constexpr MemberInfo Inteiro(const char* tag) { return {tag, Kind::Int, nullptr, nullptr, nullptr, 0}; }
// A CNPJ has 14 digits, beyond the 2147483647 that a 32-bit integer can hold, so the cnpj members
// use this kind.
constexpr MemberInfo Inteiro64(const char* tag) { return {tag, Kind::Long, nullptr, nullptr, nullptr, 0}; }
// Here tag names the list and item each element in it, as in entradas holding entrada elements.
constexpr MemberInfo Lista(const char* tag, const ContractType* tipo, const char* item) {
  return {tag, Kind::ContractList, tipo, nullptr, item, 0};
}

const MemberInfo loteDesossa_members[] = {Texto("inter")};
const ContractType loteDesossa_type{"", "loteDesossa", loteDesossa_members, 1};

// loteDesossa is a nested contract here, its text one level down in inter, whereas entrada has a
// plain text member of that name. The weight and the date are text, so whoever fills them decides
// their format.
const MemberInfo caixa_members[] = {
    Inteiro("codigoArquivo"),   Texto("numeroPedido"), Inteiro64("codigoProduto"), Texto("nomeProduto"),
    Texto("pesoLiquidoProduto"), Texto("idCaixa"),     Texto("dataDesossa"),
    {"loteDesossa", Kind::Contract, &loteDesossa_type, nullptr, nullptr, 0},
    Texto("sifFrigorifico"),    Texto("numeroNota"),   Texto("palete"),          Inteiro64("cnpjDestino"),
};
const ContractType caixa_type{"", "caixa", caixa_members, 12};

const MemberInfo entrada_members[] = {
    Inteiro("codigoArquivo"),       Texto("numeroPedido"),          Texto("dataAbate"),
    Texto("loteAbate"),             Texto("sequencialAbateLote"),   Texto("sexo"),
    Texto("idBanda"),               Inteiro("qtdeDentes"),          Texto("acabamento"),
    Texto("pesoCarcacaQuente"),     Texto("dataDesossa"),           Texto("loteDesossa"),
    Texto("nomeQuarto"),            Texto("sifFrigorifico"),        Texto("razaosocialFrigorifico"),
    Inteiro64("cnpjFrigorifico"),   Texto("ufFrigorifico"),         Texto("municipioFrigorifico"),
    Texto("nomePropriedade"),       Texto("razaoSocialPropriedade"), Inteiro64("cnpjPropriedade"),
    Texto("ufPropriedade"),         Texto("nirfPropriedade"),       Texto("municipioPropriedade"),
    Texto("latitudePropriedade"),   Texto("longitudePropriedade"),  Texto("CAR"),
    Texto("codPropriedade"),        Texto("nfPropriedade"),         Texto("GTA"),
    Texto("sifDesossa"),
};
// The count is written by hand and has to change with the table.
const ContractType entrada_type{"", "entrada", entrada_members, 31};

const MemberInfo pedido_members[] = {
    Texto("tipoProteina"),   Texto("numeroPedido"),    Texto("emailRetorno"), Texto("sifFrigorifico"),
    Texto("siglaWebService"), Lista("entradas", &entrada_type, "entrada"), Lista("caixas", &caixa_type, "caixa"),
};
const ContractType pedido_type{"", "pedido", pedido_members, 7};

const MemberInfo romaneio_members[] = {Lista("pedidos", &pedido_type, "pedido")};
const ContractType romaneio_type{"", "romaneio", romaneio_members, 1};

const MemberInfo xml_params[] = {
    {"xml", Kind::String, nullptr, nullptr, nullptr, R},
    {"codigoEmpresa", Kind::String, nullptr, nullptr, nullptr, R},
    {"senha", Kind::String, nullptr, nullptr, nullptr, R},
};
const ContractType xml_request{"", "xml", xml_params, 3};
const MemberInfo xml_answer_members[] = {Texto("return")};
const ContractType xml_answer{"", "xmlResponse", xml_answer_members, 1};
const OperationInfo kOperations[] = {{"xml", &xml_request, &xml_answer}};

}  // namespace

const ContractType& romaneio = romaneio_type;
const ContractType& pedido = pedido_type;
const ContractType& caixa = caixa_type;
const ContractType& loteDesossa = loteDesossa_type;
const ContractType& entrada = entrada_type;

// info holds a pointer into ns, so ns must be initialised first, which its place before info in
// the struct ensures, and must stay unchanged while info is in use.
LeitorCarnesWSDescricao::LeitorCarnesWSDescricao(std::string servico)
    : ns(std::move(servico)), info{"LeitorCarnesWS", ns.c_str(), kOperations, 1, nullptr, "UTF-8", ""} {}

// The description is a base listed before PortType, so info is already built when PortType's
// constructor receives it; a member would be built too late. The namespace setting is read again
// for each port.
LeitorCarnesWS::LeitorCarnesWS(std::shared_ptr<THTTPRIO> rio)
    : LeitorCarnesWSDescricao(platform::os::Settings::Current().Get("safetrace", "namespace",
                                                                      platform::net::soap::kDefaultServiceNamespace)),
      PortType(LeitorCarnesWSDescricao::info, std::move(rio)) {}

std::string LeitorCarnesWS::xml(const std::string& xml, const std::string& codigoEmpresa, const std::string& senha)
{
  platform::net::soap::Contract request = Request("xml");
  request.SetString("xml", xml);
  request.SetString("codigoEmpresa", codigoEmpresa);
  request.SetString("senha", senha);
  const auto answer = Call(request);
  // Without an answer contract the result is an empty string, which a caller cannot tell from an
  // empty return text.
  return answer ? answer->GetString("return") : std::string();
}

std::shared_ptr<LeitorCarnesWS> GetLeitorCarnesWS(const std::string& Addr, std::shared_ptr<THTTPRIO> HTTPRIO)
{
  // The path is empty, as is the host passed below, so Addr has to give the full address.
  static const platform::net::soap::ServiceBinding kBinding{"", "LeitorCarnesWSService", "LeitorCarnesWSPort"};
  return std::make_shared<LeitorCarnesWS>(
      platform::net::soap::BindTransport(kBinding, "", false, Addr, std::move(HTTPRIO)));
}

}  // namespace WSIntegracaoSafeTrace
