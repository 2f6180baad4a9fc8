#include "tests/integrations/FakeMultiCTe.h"

#include "hostdb/packages/TalvoNfeChave.h"
#include "integrations/WSCTe.h"
#include "integrations/WSCargas.h"
#include "integrations/WSMDFe.h"
#include "integrations/WSNFe.h"
#include "platform/net/Base64.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "tests/edoc/DocumentoTX2.h"

#include <optional>

namespace integrations::testing {

namespace {

using platform::net::soap::SoapVersion;
using platform::net::soap::testing::FaultAnswer;
using platform::net::soap::testing::ResultAnswer;

const char* const kServico = "http://tempuri.org/";
const char* const kRetorno = R"(xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService")";
const char* const kCarga = R"(xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga")";

// The operation of a request: the first element inside the envelope's Body.
std::string Operacao(const std::string& corpo)
{
    const auto body = corpo.find(":Body>");
    if (body == std::string::npos)
        return {};
    const auto inicio = corpo.find('<', body) + 1;
    const auto fim = corpo.find_first_of(" />", inicio);
    return corpo.substr(inicio, fim - inicio);
}

std::string Cabecalho(int codigo, const std::string& mensagem)
{
    return std::string("<CodigoMensagem ") + kRetorno + ">" + std::to_string(codigo) + "</CodigoMensagem><Mensagem " +
           kRetorno + ">" + mensagem + "</Mensagem>";
}

// The text of the document's first element of that name; empty when there is none.
std::string TextoDe(const std::string& documento, const std::string& nome)
{
    auto tag = documento.find("<" + nome + ">");
    if (tag == std::string::npos)
        tag = documento.find("<" + nome + " ");
    if (tag == std::string::npos)
        return {};
    const auto inicio = documento.find('>', tag) + 1;
    const auto fim = documento.find("</" + nome + ">", inicio);
    return fim == std::string::npos ? std::string() : documento.substr(inicio, fim - inicio);
}

// UTF-16 code units, low byte first, as UTF-8 (the sender writes no surrogates).
std::string Utf16ParaUtf8(const std::string& bytes)
{
    std::string texto;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned u = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (u < 0x80) {
            texto += static_cast<char>(u);
        } else if (u < 0x800) {
            texto += static_cast<char>(0xC0 | u >> 6);
            texto += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            texto += static_cast<char>(0xE0 | u >> 12);
            texto += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            texto += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return texto;
}

// The field of the document whose digits the key does not carry where the national rule puts them; empty when
// the key is made of the document's own fields (state, year and month of issue, emitter's CNPJ or CPF, model,
// series, number, emission form and code: the first elements of those names are the identification's).
std::string CampoForaDaChave(const std::string& xml, const std::string& chave)
{
    const std::string emissao = TextoDe(xml, "dhEmi");
    const std::string emitente = TextoDe(xml, "emit");
    const std::string documento = TextoDe(emitente, "CNPJ").empty() ? TextoDe(emitente, "CPF") : TextoDe(emitente, "CNPJ");
    const struct {
        const char* campo;
        std::size_t inicio, tamanho;
        std::string valor;
    } partes[] = {
        {"cUF", 0, 2, TextoDe(xml, "cUF")},
        {"dhEmi", 2, 4, emissao.size() < 7 ? emissao : emissao.substr(2, 2) + emissao.substr(5, 2)},
        {"CNPJ", 6, 14, documento},
        {"mod", 20, 2, TextoDe(xml, "mod")},
        {"serie", 22, 3, TextoDe(xml, "serie")},
        {"nNF", 25, 9, TextoDe(xml, "nNF")},
        {"tpEmis", 34, 1, TextoDe(xml, "tpEmis")},
        {"cNF", 35, 8, TextoDe(xml, "cNF")},
    };
    for (const auto& p : partes)
        if (p.valor.size() > p.tamanho ||
            std::string(p.tamanho - p.valor.size(), '0') + p.valor != chave.substr(p.inicio, p.tamanho))
            return p.campo;
    return {};
}

// The platform's services by their file, each answering only the SOAP actions of its own port type.
const std::pair<const char*, const platform::net::soap::PortTypeInfo*> kServicos[] = {
    {"/Cargas.svc", &WSCargas::ICargasInfo},
    {"/NFe.svc", &WSNFe::INFeInfo},
    {"/CTe.svc", &WSCTe::ICTeInfo},
    {"/MDFe.svc", &WSMDFe::IMDFeInfo},
};

// The platform's token of the call: the text of the header's element Token in the namespace "Token",
// before the Body; empty when there is none.
std::string TokenDoCabecalho(const std::string& corpo)
{
    const std::string abre = "<Token xmlns=\"Token\">";
    const auto inicio = corpo.find(abre);
    const auto fim = inicio == std::string::npos ? inicio : corpo.find("</Token>", inicio);
    if (fim == std::string::npos || fim > corpo.find(":Body>"))
        return {};
    return corpo.substr(inicio + abre.size(), fim - inicio - abre.size());
}

// The refusal of a request that is not a SOAP 1.2 call of one of the service's operations, with the
// action of that operation in its content type and the platform's token in its header; none when the
// service takes it.
std::optional<SoapAnswer> RecusaDaAcao(const platform::net::soap::PortTypeInfo& Servico,
                                       const platform::net::testing::RecordedRequest& Pedido,
                                       const std::string& Operacao)
{
    const std::string tipo = Pedido.Header("Content-Type").value_or("");
    if (tipo.rfind("application/soap+xml", 0) != 0) {
        SoapAnswer recusa;
        recusa.status = 415;
        recusa.body = "Tipo de conteúdo não aceito: " + tipo;
        recusa.contentType = "text/plain";
        return recusa;
    }
    if (TokenDoCabecalho(Pedido.body).empty())
        return FaultAnswer(SoapVersion::Soap12, "s:Sender", "Token de acesso não informado no cabeçalho");
    for (std::size_t i = 0; i < Servico.count; ++i)
        if (Operacao == Servico.operations[i].name &&
            tipo.find("action=\"" + std::string(Servico.ns) + Servico.name + "/" + Operacao + "\"") != std::string::npos)
            return std::nullopt;
    return FaultAnswer(SoapVersion::Soap12, "s:Sender", "Ação não suportada pelo serviço " + std::string(Servico.name) +
                                                            ": " + Operacao);
}

// Why the platform refuses the uploaded file: an NF-e the national schema refuses, or one whose key is not
// its own (the protocol's key other than the document's, a key not made of the document's fields, or a
// check digit that does not check); none when it takes it.
std::optional<std::string> RecusaDoXml(const std::string& corpo)
{
    std::string xml;
    try {
        xml = Utf16ParaUtf8(platform::net::Base64Decode(TextoDe(corpo, "arquivo")));
    } catch (const std::invalid_argument&) {
        return "arquivo fora do Base64";
    }
    if (const std::string erros = edoc::testing::ErrosDeEsquema(xml, "nfe-4.00/procNFe_v4.00.xsd"); !erros.empty())
        return "XML fora do esquema da NF-e 4.00: " + erros.substr(0, erros.find('\n'));
    const auto id = xml.find(" Id=\"NFe");
    const std::string chave = xml.substr(id + 8, 44);
    if (TextoDe(xml, "chNFe") != chave)
        return "chave do protocolo (" + TextoDe(xml, "chNFe") + ") diferente da chave da NF-e (" + chave + ")";
    if (const std::string campo = CampoForaDaChave(xml, chave); !campo.empty())
        return "chave " + chave + " não corresponde ao campo " + campo + " da NF-e";
    if (hostdb::packages::chave::DigitoVerificador(chave.substr(0, 43)) != chave.back())
        return "dígito verificador da chave " + chave + " inválido";
    return std::nullopt;
}

}

FakeMultiCTe::FakeMultiCTe()
{
    for (const auto& [caminho, servico] : kServicos) {
        server_.Route("POST", caminho, [this, servico](const platform::net::testing::RecordedRequest& pedido) {
            const std::string operacao = Operacao(pedido.body);
            SoapAnswer resposta = FaultAnswer(SoapVersion::Soap12, "s:Receiver", "Sem resposta para " + operacao);
            const auto recusaAcao = RecusaDaAcao(*servico, pedido, operacao);
            // A refused upload takes no answer of the script.
            const auto recusa = operacao == "EnviarArquivoXMLNFe" ? RecusaDoXml(pedido.body) : std::nullopt;
            {
                std::lock_guard trava(mutex_);
                chamadas_.push_back({operacao, pedido.body});
                const auto achada = respostas_.find(operacao);
                if (recusaAcao)
                    resposta = *recusaAcao;
                else if (recusa)
                    resposta = XmlRecusado(*recusa);
                else if (const std::size_t ordem = servidas_[operacao]++; achada != respostas_.end() && !achada->second.empty())
                    resposta = achada->second[std::min(ordem, achada->second.size() - 1)];
            }
            platform::net::testing::ScriptedResponse http;
            http.status = resposta.status;
            http.body = resposta.body;
            http.contentType = resposta.contentType;
            http.delay = resposta.delay;
            return http;
        });
    }
}

void FakeMultiCTe::Respostas(const std::string& operacao, std::vector<SoapAnswer> respostas)
{
    std::lock_guard trava(mutex_);
    respostas_[operacao] = std::move(respostas);
    servidas_[operacao] = 0;
}

std::vector<ChamadaMultiCTe> FakeMultiCTe::Chamadas(const std::string& operacao) const
{
    std::lock_guard trava(mutex_);
    std::vector<ChamadaMultiCTe> lista;
    for (const auto& chamada : chamadas_)
        if (operacao.empty() || chamada.operacao == operacao)
            lista.push_back(chamada);
    return lista;
}

void FakeMultiCTe::RespostasDemo()
{
    Respostas("AdicionarCarga", {Protocolos(200, 9001, 9101)});
    Respostas("BuscarSituacaoCarga", {Situacao("AgNFe")});
    Respostas("SolicitarCancelamentoDaCarga", {Codigo("SolicitarCancelamentoDaCarga", 200)});
    Respostas("ConsultarDetalhesCancelamentoDaCarga", {Cancelamento("Cancelada", "17/12/2026 10:00:00")});
    // The NF-e of the load waiting for them (manifest 92400) accepted, and its documents issued.
    Respostas("EnviarArquivoXMLNFe", {Token(200, "tk-nfe-demo")});
    Respostas("IntegrarNotasFiscais", {Codigo("IntegrarNotasFiscais", 200)});
    // Issued yesterday, each the carrier's freight of one order.
    const auto ontem = platform::text::Today() - 1 + 14.5 / 24.0;
    std::vector<CTe> ctes;
    for (const auto& [numero, pedido] : {std::pair{92431, 92411}, std::pair{92432, 92412}}) {
        CTe cte{numero, {pedido}};
        cte.dataEmissao = platform::text::FormatDateTime("dd/mm/yyyy hh:nn:ss", ontem);
        cte.xml = CTeDemo(numero, platform::text::FormatDateTime("yyyy-mm-dd", ontem) + "T14:30:00-04:00");
        cte.chave = ChaveCTeDemo(numero, platform::text::FormatDateTime("yymm", ontem));
        ctes.push_back(cte);
    }
    Respostas("BuscarCTesPorCarga", {CTes(0, ctes, 2)});
    Respostas("BuscarMDFesPorCarga", {MDFes(0, {{92430}})});
}

SoapAnswer FakeMultiCTe::Protocolos(int codigo, int carga, int pedido, const std::string& mensagem)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, "AdicionarCarga",
                        Cabecalho(codigo, mensagem) + "<Objeto " + kRetorno + "><protocoloIntegracaoCarga " + kCarga +
                            ">" + std::to_string(carga) + "</protocoloIntegracaoCarga><protocoloIntegracaoPedido " +
                            kCarga + ">" + std::to_string(pedido) + "</protocoloIntegracaoPedido></Objeto>");
}

SoapAnswer FakeMultiCTe::Codigo(const std::string& operacao, int codigo, const std::string& mensagem)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, operacao, Cabecalho(codigo, mensagem));
}

SoapAnswer FakeMultiCTe::Token(int codigo, const std::string& token)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, "EnviarArquivoXMLNFe",
                        Cabecalho(codigo, codigo < 300 ? "" : "XML recusado") + "<Objeto " + kRetorno + ">" + token +
                            "</Objeto>");
}

SoapAnswer FakeMultiCTe::XmlRecusado(const std::string& motivo)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, "EnviarArquivoXMLNFe",
                        Cabecalho(400, "Arquivo XML da NF-e recusado: " + motivo) + "<Objeto " + kRetorno + "/>");
}

SoapAnswer FakeMultiCTe::Situacao(const std::string& situacao)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, "BuscarSituacaoCarga",
                        Cabecalho(200, "") + "<Objeto " + kRetorno + "><CargaSituacao " + kCarga +
                            "><SituacaoCarga>" + situacao + "</SituacaoCarga></CargaSituacao></Objeto>");
}

SoapAnswer FakeMultiCTe::Cancelamento(const std::string& situacao, const std::string& data, const std::string& rejeicao)
{
    return ResultAnswer(SoapVersion::Soap12, kServico, "ConsultarDetalhesCancelamentoDaCarga",
                        Cabecalho(200, "") + "<Objeto " + kRetorno + "><DataCancelamento " + kCarga + ">" + data +
                            "</DataCancelamento><MotivoCancelamento " + kCarga +
                            ">Cliente desistiu da carga</MotivoCancelamento><MotivoRejeicaoCancelamento " + kCarga +
                            ">" + rejeicao + "</MotivoRejeicaoCancelamento><SituacaoCancelamento " + kCarga + ">" +
                            situacao + "</SituacaoCancelamento><UsuarioERP " + kCarga +
                            ">OPERADOR</UsuarioERP></Objeto>");
}

}
