#include "integrations/U_IntegracaoMonitoramento.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string_view>

namespace U_IntegracaoMonitoramento {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::XmlWriter;
using platform::net::soap::XsDateTime;

namespace {

constexpr double kDiasAte1970 = 25569.0;

// The lists whose items the copy writes: the trip's stops, a stop's invoices, an invoice's items.
bool ListaCopiada(std::string_view Classe, std::string_view Campo)
{
    return (Classe == "Viagem" && Campo == "Entregas") || (Classe == "Entrega" && Campo == "NotasFiscais") ||
           (Classe == "NotaFiscal" && Campo == "Itens");
}

// Seconds since 1970 of a wire instant ("2026-03-04T14:00:00.000Z", an offset or none as UTC).
std::time_t Segundos(const std::string& Texto)
{
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    if (std::sscanf(Texto.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &dia, &hora, &minuto, &segundo) != 6)
        throw std::invalid_argument("'" + Texto + "' is not a valid date and time");
    std::tm utc{};
    utc.tm_year = ano - 1900;
    utc.tm_mon = mes - 1;
    utc.tm_mday = dia;
    utc.tm_hour = hora;
    utc.tm_min = minuto;
    utc.tm_sec = segundo;
    std::time_t segundos = timegm(&utc);
    const auto sinal = Texto.find_first_of("+-", 19);
    if (sinal != std::string::npos) {
        int h = 0, m = 0;
        std::sscanf(Texto.c_str() + sinal + 1, "%2d:%2d", &h, &m);
        segundos -= (Texto[sinal] == '+' ? 1 : -1) * (h * 3600 + m * 60);
    }
    return segundos;
}

std::string DataLocal(const XsDateTime& Valor)
{
    const std::time_t segundos = Segundos(Valor.Text());
    std::tm local{};
    localtime_r(&segundos, &local);
    char texto[96];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return texto;
}

// Up to 15 significant digits, no trailing zeros, "." whatever the locale.
std::string DecimalGeral(const platform::net::soap::Decimal& Valor)
{
    const double numero = std::stod(Valor.Text());
    char texto[40];
    const auto fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 15).ptr;
    return std::string(texto, fim);
}

void Elemento(XmlWriter& Pai, const char* Nome, const std::string& Texto)
{
    Pai.Open(Nome, "");
    Pai.Text(Texto);
    Pai.Close();
}

void Campo(XmlWriter& Pai, const Contract& Objeto, std::size_t Indice, TServico Servico, bool Resposta)
{
    const MemberInfo& membro = Objeto.Type().members[Indice];
    const bool comValor = Objeto.IsStored(membro.tag) && !Objeto.IsNil(membro.tag);
    switch (membro.kind) {
        case Kind::Contract: return;
        case Kind::ContractList:
            Pai.Open(membro.tag, "");
            if (ListaCopiada(Objeto.Type().name, membro.tag))
                for (std::size_t i = 0; i < Objeto.ItemCount(membro.tag); ++i)
                    SerializaObjetoXml(Pai, &Objeto.Item(membro.tag, i), Servico, Resposta);
            Pai.Close();
            return;
        case Kind::Int:
        case Kind::Short:
        case Kind::UnsignedByte:
            Elemento(Pai, membro.tag, std::to_string(Objeto.GetInt(membro.tag)));
            return;
        case Kind::Long: Elemento(Pai, membro.tag, std::to_string(Objeto.GetLong(membro.tag))); return;
        case Kind::Boolean: Elemento(Pai, membro.tag, Objeto.GetBoolean(membro.tag) ? "True" : "False"); return;
        case Kind::DateTime:
            Elemento(Pai, membro.tag, comValor ? DataLocal(Objeto.GetDateTime(membro.tag)) : std::string());
            return;
        case Kind::Decimal:
            Elemento(Pai, membro.tag, comValor ? DecimalGeral(Objeto.GetDecimal(membro.tag)) : std::string());
            return;
        case Kind::Enumeration: Elemento(Pai, membro.tag, Objeto.GetEnum(membro.tag)); return;
        default: Elemento(Pai, membro.tag, comValor ? Objeto.GetString(membro.tag) : std::string()); return;
    }
}

}  // namespace

std::string NomeServico(TServico Servico)
{
    return Servico == TServico::ImportarViagem ? "ImportarViagem" : "CancelarViagem";
}

void SerializaObjetoXml(XmlWriter& Pai, const Contract* Objeto, TServico Servico, bool Resposta)
{
    if (!Objeto)
        throw std::runtime_error("Objeto não informado para a cópia XML de " + NomeServico(Servico));
    const std::string nome = Resposta ? NomeServico(Servico) + "Response" : Objeto->Type().name;
    Pai.Open(nome, "");
    for (std::size_t i = 0; i < Objeto->Type().count; ++i)
        Campo(Pai, *Objeto, i, Servico, Resposta);
    Pai.Close();
}

std::string MontaXmlEnvelope(const Contract* Objeto, const std::string& Login, const std::string& Senha,
                             TServico Servico, bool Resposta, const std::string& Namespace)
{
    XmlWriter xml;
    xml.Open("soap:Envelope", "",
             std::string(" xmlns:soap=\"") + platform::net::soap::kSoap11Namespace + "\" xmlns:xsd=\"" +
                 platform::net::soap::kSchemaNamespace + "\" xmlns:xsi=\"" +
                 platform::net::soap::kSchemaInstanceNamespace + "\"");
    xml.Open("Body", "");
    xml.Open(Resposta ? NomeServico(Servico) + "Response" : NomeServico(Servico), Namespace);
    if (!Resposta) {
        Elemento(xml, "Login", Login);
        Elemento(xml, "Senha", Senha);
    }
    SerializaObjetoXml(xml, Objeto, Servico, Resposta);
    xml.Close();
    xml.Close();
    xml.Close();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xml.Xml();
}

XsDateTime InstanteUTC(platform::text::DateTime Valor)
{
    const double milissegundos = std::round((Valor.Value() - kDiasAte1970) * 86400000.0);
    const auto total = static_cast<long long>(milissegundos);
    const long long ms = ((total % 1000) + 1000) % 1000;
    const std::time_t segundos = static_cast<std::time_t>((total - ms) / 1000);
    std::tm utc{};
    gmtime_r(&segundos, &utc);
    char texto[128];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return XsDateTime::Parse(texto);
}

}  // namespace U_IntegracaoMonitoramento
