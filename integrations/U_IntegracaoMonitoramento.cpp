/*
 * Sends a manifest as a trip to the Ravex monitoring service, or cancels such a trip, and can
 * record the outcome on the manifest's row. EnviarViagemRavex reads the company's parameters, has
 * PreencheViagemRavex fill the contract from the database (trip, stops, invoices, items), and
 * calls the port. MontaXmlEnvelope builds separate XML copies of request and answer for the caller
 * and the table; the port receives the contract itself. Amounts are summed as whole
 * ten-thousandths while the stops are read and rounded once at the end. Exceptions raised after
 * the parameter checks come back as text in Mensagem.
 */
#include "integrations/U_IntegracaoMonitoramento.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/U_TALVO.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "integrations/WSIntegracaoRavex.h"
#include "platform/db/Query.h"
#include "platform/text/LocalTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

namespace U_IntegracaoMonitoramento {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::XmlWriter;
using platform::net::soap::XsDateTime;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Subtracting this turns a DateTime's day count into days since 1970: 25570.5 becomes 1.5, noon on
// 2 January 1970.
constexpr double kDiasAte1970 = 25569.0;

// The lists whose items the copy writes: the trip's stops, a stop's invoices, an invoice's items.
bool ListaCopiada(std::string_view Classe, std::string_view Campo)
{
    // The type name counts as well as the field name, so an equally named list in another type is
    // not copied. Campo writes a list not named here as an empty element.
    return (Classe == "Viagem" && Campo == "Entregas") || (Classe == "Entrega" && Campo == "NotasFiscais") ||
           (Classe == "NotaFiscal" && Campo == "Itens");
}

// Seconds since 1970 of a wire instant ("2026-03-04T14:00:00.000Z", an offset or none as UTC).
std::time_t Segundos(const std::string& Texto)
{
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    // Date and time must both be present, since six numbers have to be read; a date alone is
    // refused. Fractions of a second are ignored.
    if (std::sscanf(Texto.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &dia, &hora, &minuto, &segundo) != 6)
        throw std::invalid_argument("'" + Texto + "' não é uma data e hora válida");
    std::tm utc = platform::text::CalendarTime(ano, mes, dia, hora, minuto, segundo);
    // timegm reads the fields as UTC, so the process's own time zone does not enter here.
    std::time_t segundos = timegm(&utc);
    // The search starts at position 19, just behind "2026-03-04T14:00:00", because the hyphens
    // inside the date would otherwise be taken for the sign of an offset.
    const auto sinal = Texto.find_first_of("+-", 19);
    if (sinal != std::string::npos) {
        int h = 0, m = 0;
        std::sscanf(Texto.c_str() + sinal + 1, "%2d:%2d", &h, &m);
        // An offset ahead of UTC is subtracted and one behind is added:
        // "2026-03-04T14:00:00-03:00" gives 17:00 UTC.
        segundos -= (Texto[sinal] == '+' ? 1 : -1) * (h * 3600 + m * 60);
    }
    return segundos;
}

std::string DataLocal(const XsDateTime& Valor)
{
    // The instant is converted to the time zone of the running process: 17:00 UTC reads 14:00:00
    // where the zone is three hours behind. The text carries no offset.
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
    // Rounding to 15 digits hides the binary remainder of the conversion, so "12.500" is written
    // as 12.5.
    const auto fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 15).ptr;
    return std::string(texto, fim);
}

void Elemento(XmlWriter& Pai, const char* Nome, const std::string& Texto)
{
    Pai.Open(Nome, "");
    Pai.Text(Texto);
    Pai.Close();
}

// Writes one member of a contract in the form its kind calls for. Lists lead back into
// SerializaObjetoXml, which calls this method again for the members of the items, and so walks the
// whole tree.
void Campo(XmlWriter& Pai, const Contract& Objeto, std::size_t Indice, TServico Servico, bool Resposta)
{
    const MemberInfo& membro = Objeto.Type().members[Indice];
    // Dates, decimals and texts without a stored value, or set to nil, become empty elements.
    // Numbers, booleans and enumerations do not consult this flag and are written as their getters
    // return them.
    const bool comValor = Objeto.IsStored(membro.tag) && !Objeto.IsNil(membro.tag);
    switch (membro.kind) {
        // A single nested object leaves no trace in the copy, not even an empty element.
        case Kind::Contract: return;
        case Kind::ContractList:
            // Opened before the list is checked, so the element is present even when the items are
            // not copied or there are none.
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
    // A value other than ImportarViagem gives "CancelarViagem", so a further service would need
    // its own case here.
    return Servico == TServico::ImportarViagem ? "ImportarViagem" : "CancelarViagem";
}

void SerializaObjetoXml(XmlWriter& Pai, const Contract* Objeto, TServico Servico, bool Resposta)
{
    // A null object raises an exception. EnviarViagemRavex and CancelarViagemRavex rely on this:
    // they copy the answer before reading its code, so a null answer stops here and is not
    // dereferenced.
    if (!Objeto)
        throw std::runtime_error("Objeto não informado para a cópia XML de " + NomeServico(Servico));
    // A request element is named after the contract's type, an answer after the service. In an
    // answer's copy the same "Response" name thus appears twice, once from MontaXmlEnvelope with
    // the namespace and once here without it.
    const std::string nome = Resposta ? NomeServico(Servico) + "Response" : Objeto->Type().name;
    Pai.Open(nome, "");
    for (std::size_t i = 0; i < Objeto->Type().count; ++i)
        Campo(Pai, *Objeto, i, Servico, Resposta);
    Pai.Close();
}

// Wraps the copy in a SOAP envelope: envelope, body, operation, then the object. Login and
// password elements are written for requests only, and the password element holds whatever the
// caller passes.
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
    // The three calls close the operation, the body and the envelope, in that order; one more Open
    // above needs one more Close here.
    xml.Close();
    xml.Close();
    xml.Close();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xml.Xml();
}

XsDateTime InstanteUTC(platform::text::DateTime Valor)
{
    // Rounded to whole milliseconds because a day fraction held as a double rarely matches a time
    // exactly. The value is taken as it stands, with no shift of time zone.
    const double milissegundos = std::round((Valor.Value() - kDiasAte1970) * 86400000.0);
    const auto total = static_cast<long long>(milissegundos);
    // Keeps the milliseconds between 0 and 999 for instants before 1970 too: a total of -1 gives
    // 999, and the seconds become (-1 - 999) / 1000 = -1, which is 23:59:59.999 on 31 December
    // 1969.
    const long long ms = ((total % 1000) + 1000) % 1000;
    const std::time_t segundos = static_cast<std::time_t>((total - ms) / 1000);
    std::tm utc{};
    gmtime_r(&segundos, &utc);
    char texto[128];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return XsDateTime::Parse(texto);
}

namespace {

using platform::net::soap::Decimal;

// The manifests of a trip: the manifest itself unless it has transshipments, else those.
constexpr const char* kRomaneiosDaViagem =
    " IN (SELECT R.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO R"
    "      WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO AND NVL(R.POSSUI_ROMANEIO_TRANSBORDO, 0) = 0"
    "     UNION"
    "     SELECT T.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.ROMANEIO T"
    "      WHERE T.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO AND T.TRANSBORDO_CARGA = 1)";

void Abre(Query& q, const std::vector<std::string>& Linhas, const std::vector<std::pair<const char*, Variant>>& Valores)
{
    // Expects a query with no text yet, since the lines are appended. The text must be complete
    // before parameters are looked up by name; a name used several times in it, such as :ROMANEIO,
    // is set once.
    for (const auto& linha : Linhas)
        q.SQL().Add(linha);
    for (const auto& [nome, valor] : Valores)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
}

std::string Texto(const Query& q, const char* Coluna)
{
    return q.FieldByName(Coluna).AsString();
}

// A column's number as the wire's decimal: its shortest digits, "." whatever the locale.
Decimal Numero(double Valor)
{
    char texto[40];
    const auto fim = std::to_chars(texto, texto + sizeof texto, Valor).ptr;
    return Decimal::Parse(std::string(texto, fim));
}

Decimal Numero(const Query& q, const char* Coluna)
{
    return Numero(q.FieldByName(Coluna).AsFloat());
}

// A coordinate kept as text ("-22.2211" or "-22,2211"); none is 0.
Decimal Coordenada(std::string Texto)
{
    if (Texto.empty())
        return Numero(0);
    std::replace(Texto.begin(), Texto.end(), ',', '.');
    return Decimal::Parse(Texto);
}

// A column's amount exactly, in ten-thousandths, for the sums below.
std::int64_t DezMilesimos(const Query& q, const char* Coluna)
{
    const auto& campo = q.FieldByName(Coluna);
    // An empty column counts as 0. An amount of 12.5 becomes 125000, so the sums are integer
    // additions and gather no binary rounding error.
    return campo.IsNull() ? 0 : platform::text::ScaledDecimal(campo.AsFloat(), 4);
}

// A sum of ten-thousandths written with one decimal, the nearest tenth (a half away from zero).
Decimal Soma(std::int64_t DezMilesimos)
{
    // Half a tenth is 500 ten-thousandths; adding it with the number's own sign makes the
    // truncating division round away from zero. 1.2500 is 12500, then 13000 / 1000 = 13, written
    // 1.3; -1.2500 gives -1.3 and 1.2345 gives 1.2.
    const std::int64_t meio = DezMilesimos < 0 ? -500 : 500;
    return Decimal::FromUnits((DezMilesimos + meio) / 1000, 1);
}

platform::text::DateTime Data(const Query& q, const char* Coluna)
{
    // An empty column gives the default DateTime, the same value Entregas tests for when it looks
    // for a date not yet set.
    return q.FieldByName(Coluna).IsNull() ? platform::text::DateTime() : q.FieldByName(Coluna).AsDateTime();
}

void Textos(Contract& c, const Query& q, std::initializer_list<std::pair<const char*, const char*>> Campos)
{
    for (const auto& [campo, coluna] : Campos)
        c.SetString(campo, Texto(q, coluna));
}

void Espacos(Contract& c, std::initializer_list<const char*> Campos)
{
    // Gives the fields a single blank, so they hold a value although no column supplies one.
    for (const char* campo : Campos)
        c.SetString(campo, " ");
}

void Estimativas(Contract& c, platform::text::DateTime Inicio, platform::text::DateTime Fim)
{
    c.SetDateTime("EstimativaInicio", InstanteUTC(Inicio));
    c.SetDateTime("EstimativaFim", InstanteUTC(Fim));
}

void Itens(Contract& Nota, double NotaSaida)
{
    // Set before the query runs, so an invoice without items still carries the list, empty.
    Nota.SetEmptyList("Itens");
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // Joins the invoice's items to figures gathered per product from the order's lots, with
        // the earliest production and expiry dates. Gross weight is empty without such figures,
        // the shipped weight when the lots' weights sum to 0, and otherwise tare plus lot weight.
        // The lots' recorded tare goes before the one worked out from packaging: with 100 in lots,
        // no recorded tare and 8 worked out, the result is 108.
        Abre(q,
             {"SELECT P.CODIGO_PRODUTO CODIGO, P.DESCRICAO, I.PESO PESO_UNITARIO, I.QUANTIDADE, U.DESCRICAO UNIDADE,",
              "       I.VALOR_UNITARIO, L.DATA_VALIDADE VALIDO_ATE, L.DATA_PRODUCAO FABRICADO_EM,",
              "       CASE WHEN L.CODIGO_PRODUTO IS NULL THEN NULL",
              "            WHEN L.PESO_LOTE = 0 THEN L.PESO_EMBARCADO",
              "            ELSE NVL(L.TARA1, L.TARA2) + L.PESO_LOTE END PESO_TOTAL_BRUTO,",
              "       I.PESO PESO_TOTAL_LIQUIDO",
              "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
              "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA AND N.SITUACAO = 'I'",
              "  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO",
              "  JOIN TALVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA)",
              "  LEFT JOIN (SELECT PR.CODIGO_PRODUTO, MIN(LE.DATA_PRODUCAO) DATA_PRODUCAO, MIN(LE.DATA_VALIDADE) DATA_VALIDADE,",
              "                    SUM(NVL(IPL.PESO, 0)) PESO_LOTE,",
              "                    SUM(CASE WHEN IP.MODO_EMBARQUE = 'B' THEN IP.QUANTIDADE_PESO_BRUTO",
              "                             ELSE NVL(IP.QUANTIDADE_PESO, 0) +",
              "                                  CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 0",
              "                                       ELSE (NVL(PR.EMBALAGEM_INDIVIDUAL, 0) * NVL(PR.QUANTIDADE_EMBALAGEM, 0)",
              "                                             + NVL(EM.PESO, 0) + NVL(PR.TARA_PRODUCAO, 0)) * IP.QUANTIDADE_FATURAR",
              "                                  END END) PESO_EMBARCADO,",
              "                    SUM(LE.TARA_TOTAL) TARA1,",
              "                    SUM(NVL(LE.QUANTIDADE, 0) * NVL(PR.EMBALAGEM_INDIVIDUAL, 0) + NVL(EM.PESO, 0)",
              "                        + NVL(PR.EMBALAGEM_COLETIVA, 0)) TARA2",
              "               FROM TALVO_VEN.ITEM_PEDIDO IP",
              "               JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO",
              "               LEFT JOIN TALVO_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = PR.ID_EMBALAGEM",
              "               LEFT JOIN TALVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
              "                                                   AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO",
              "               LEFT JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE",
              "              WHERE IP.SEQUENCIAL_PEDIDO = (SELECT NS.SEQUENCIAL_PEDIDO FROM TALVO_MAT.NOTA_SAIDA NS",
              "                                             WHERE NS.SEQUENCIAL_NOTA_SAIDA = :NOTA)",
              "              GROUP BY PR.CODIGO_PRODUTO) L ON L.CODIGO_PRODUTO = I.CODIGO_PRODUTO",
              " WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA"},
             {{"NOTA", Variant(NotaSaida)}});
        for (int sequencia = 1; !q.Eof(); q.Next(), ++sequencia) {
            Contract& item = Nota.AddItem("Itens");
            // The remainder keeps the number between 0 and 255: the 256th item gets 0 and the
            // 257th gets 1.
            item.SetInt("Sequencia", sequencia % 256);
            Textos(item, q, {{"Codigo", "CODIGO"}, {"Descricao", "DESCRICAO"}, {"Unidade", "UNIDADE"}});
            item.SetDecimal("PesoUnitario", Numero(q, "PESO_UNITARIO"));
            item.SetDecimal("Quantidade", Numero(q, "QUANTIDADE"));
            item.SetDecimal("ValorUnitario", Numero(q, "VALOR_UNITARIO"));
            item.SetDecimal("CubagemUnitaria", Numero(0));
            // Counts whole days from now until expiry. The cast drops the fraction, so 10.6 days
            // give 10; a product already expired for more than a day gives a negative number, and
            // a missing date gives 0.
            item.SetInt("DiasValidade", q.FieldByName("VALIDO_ATE").IsNull()
                                            ? 0
                                            : static_cast<int>(Data(q, "VALIDO_ATE") - platform::text::Now()));
            item.SetDateTime("FabricadoEm", InstanteUTC(Data(q, "FABRICADO_EM")));
            item.SetString("Lote", " ");
            item.SetDecimal("PesoLiquidoUnitario", Numero(0));
            item.SetDecimal("PesoTotalBruto", Numero(q, "PESO_TOTAL_BRUTO"));
            item.SetDecimal("PesoTotalLiquido", Numero(q, "PESO_TOTAL_LIQUIDO"));
            item.SetDateTime("ValidoAte", InstanteUTC(Data(q, "VALIDO_ATE")));
        }
    });
}

// The running totals of one stop, in ten-thousandths; Soma turns them into wire decimals once the
// stop's invoices have been read.
struct Somas {
    std::int64_t peso = 0;
    std::int64_t valor = 0;
};

// The stop's invoices; their weights and values added to the stop's sums and to the trip's value.
// An invoice belongs to one stop only: its order's delivery place, or its client without one.
Somas NotasFiscais(Contract& Entrega, double Romaneio, double Local, double Cliente, std::int64_t& ValorViagem)
{
    Somas somas;
    Entrega.SetEmptyList("NotasFiscais");
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // Selects by the key that Entregas grouped by. With LOCAL 12 the client is ignored; with
        // LOCAL 0 and CLIENTE 7 the rows are client 7's invoices whose order names no delivery
        // place. Both filters must stay in step with that grouping, or invoices would be repeated
        // or left out.
        Abre(q,
             {"SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA NUMERO,",
              "       N.OBSERVACOES_CORPO || ' ' || N.OBSERVACOES_ADICIONAIS OBSERVACOES, N.PESO_BRUTO PESO,",
              "       C.RAZAO_SOCIAL REFERENCIA, P.ORDEM_CARREGAMENTO SEQUENCIA, N.VALOR_TOTAL VALOR,",
              "       P.CODIGO_REPRESENTANTE CODIGO_VENDEDOR, R.E_MAIL EMAIL_VENDEDOR, R.FONE FONE_VENDEDOR,",
              "       R.RAZAO_SOCIAL NOME_VENDEDOR, N.PESO_LIQUIDO, N.SERIE,",
              "       NVL(P.DATA_ENTREGA, N.DATA_SAIDA) ESTIMATIVA",
              "  FROM TALVO_MAT.NOTA_SAIDA N",
              "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
              "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
              "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
              std::string(" WHERE N.SEQUENCIAL_ROMANEIO") + kRomaneiosDaViagem,
              "   AND N.SITUACAO = 'I'",
              "   AND NVL(P.SEQUENCIAL_LOCAL_ENTREGA, 0) = :LOCAL",
              "   AND (:LOCAL > 0 OR P.CODIGO_CLIENTE = :CLIENTE)"},
             {{"ROMANEIO", Variant(Romaneio)}, {"LOCAL", Variant(Local)}, {"CLIENTE", Variant(Cliente)}});
        // The rows are read twice: the first pass finds the latest date among the stop's invoices,
        // and the second gives that one date to each of them.
        platform::text::DateTime estimativa;
        for (; !q.Eof(); q.Next())
            estimativa = std::max(estimativa, Data(q, "ESTIMATIVA"));
        // First takes the query back to the start; the pass above left it at its end, and without
        // this no invoice would be written.
        for (q.First(); !q.Eof(); q.Next()) {
            Contract& nota = Entrega.AddItem("NotasFiscais");
            nota.SetInt("DivisaoEmpresarial", 1);
            Espacos(nota, {"CodigoPromotor", "CodigoSupervisor"});
            nota.SetString("CodigoVendedor", Texto(q, "CODIGO_VENDEDOR"));
            nota.SetDecimal("Cubagem", Numero(0));
            Estimativas(nota, estimativa, estimativa);
            // Opens a further query for the invoice while this one is still being read.
            Itens(nota, q.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
            Textos(nota, q, {{"Numero", "NUMERO"}, {"Observacoes", "OBSERVACOES"}, {"Referencia", "REFERENCIA"}});
            nota.SetDecimal("Peso", Numero(q, "PESO"));
            nota.SetInt("Sequencia", q.FieldByName("SEQUENCIA").AsInteger());
            nota.SetDecimal("Valor", Numero(q, "VALOR"));
            Espacos(nota, {"CodigoGerente", "EmailGerente", "EmailPromotor", "EmailSupervisor", "FoneGerente",
                           "FonePromotor", "FoneSupervisor", "NomeGerente", "NomePromotor", "NomeSupervisor"});
            Textos(nota, q,
                   {{"EmailVendedor", "EMAIL_VENDEDOR"}, {"FoneVendedor", "FONE_VENDEDOR"},
                    {"NomeVendedor", "NOME_VENDEDOR"}});
            nota.SetDecimal("PesoLiquido", Numero(q, "PESO_LIQUIDO"));
            nota.SetString("TipoOperacao", "E");
            nota.SetInt("Serie", q.FieldByName("SERIE").AsInteger());
            somas.peso += DezMilesimos(q, "PESO");
            somas.valor += DezMilesimos(q, "VALOR");
            // Also added, unrounded, to the total the caller keeps for the whole trip, which runs
            // on from one stop to the next.
            ValorViagem += DezMilesimos(q, "VALOR");
        }
    });
    return somas;
}

// A place's value: the delivery place's when the order names one, else the client's.
std::string Lugar(const char* Coluna)
{
    // The choice is made by whether the delivery place exists, not column by column: an empty
    // column of the place is not filled from the client. The text relies on the aliases C and L,
    // and the column must exist in both tables. Coluna goes into the SQL as it is, so pass fixed
    // names.
    return std::string("CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.") + Coluna + " ELSE L." + Coluna + " END";
}

// The estimated start and end of a trip; the default DateTime in either means that no stop has set
// it yet.
struct Periodo {
    platform::text::DateTime inicio;
    platform::text::DateTime fim;
};

// The stops, one per delivery place (or client without one), in loading order.
Periodo Entregas(Contract& Viagem, double Romaneio, std::int64_t& ValorViagem)
{
    Periodo periodo;
    Viagem.SetEmptyList("Entregas");
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // The grouping key puts 'C' before a client's code, so that client 12 and delivery place
        // 12 remain two stops. The other columns are wrapped in MAX because each group must yield
        // one row, and ORDER BY 1 sorts by the loading order in the first column. The left join
        // keeps orders that name no delivery place.
        Abre(q,
             {"SELECT MAX(P.ORDEM_CARREGAMENTO) SEQUENCIA,",
              "       MAX(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CGC ELSE L.CODIGO_LOCAL END) CODIGO,",
              "       MAX(C.RAZAO_SOCIAL) REFERENCIA,",
              "       MAX(" + Lugar("LATITUDE") + ") LATITUDE,",
              "       MAX(" + Lugar("LONGITUDE") + ") LONGITUDE,",
              "       MAX(" + Lugar("ENDERECO") + " || ' ' || " + Lugar("NUMERO") + ") ENDERECO,",
              "       MAX(" + Lugar("BAIRRO") + ") BAIRRO, MAX(" + Lugar("CIDADE") + ") CIDADE,",
              "       MAX(P.CODIGO_CLIENTE) CODIGO_CLIENTE,",
              "       MAX(NVL(P.SEQUENCIAL_LOCAL_ENTREGA, 0)) SEQUENCIAL_LOCAL_ENTREGA,",
              "       MAX(NVL(P.DATA_ENTREGA, N.DATA_SAIDA)) ESTIMATIVA",
              "  FROM TALVO_MAT.NOTA_SAIDA N",
              "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
              "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
              "  LEFT JOIN TALVO_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA",
              std::string(" WHERE P.SEQUENCIAL_ROMANEIO") + kRomaneiosDaViagem,
              "   AND N.SITUACAO = 'I'",
              " GROUP BY CASE WHEN NVL(P.SEQUENCIAL_LOCAL_ENTREGA, 0) = 0 THEN 'C' || P.CODIGO_CLIENTE",
              "               ELSE TO_CHAR(P.SEQUENCIAL_LOCAL_ENTREGA) END",
              " ORDER BY 1"},
             {{"ROMANEIO", Variant(Romaneio)}});
        // Every stop is estimated at the latest date of the trip's invoices.
        platform::text::DateTime estimativa;
        // This pass only gathers the latest date; the query is rewound below before the stops are
        // written.
        for (; !q.Eof(); q.Next())
            estimativa = std::max(estimativa, Data(q, "ESTIMATIVA"));
        for (q.First(); !q.Eof(); q.Next()) {
            Contract& entrega = Viagem.AddItem("Entregas");
            entrega.SetInt("Sequencia", q.FieldByName("SEQUENCIA").AsInteger());
            Textos(entrega, q,
                   {{"Codigo", "CODIGO"}, {"Referencia", "REFERENCIA"}, {"Endereco", "ENDERECO"},
                    {"Bairro", "BAIRRO"}, {"Cidade", "CIDADE"}});
            entrega.SetDecimal("Latitude", Coordenada(Texto(q, "LATITUDE")));
            entrega.SetDecimal("Longitude", Coordenada(Texto(q, "LONGITUDE")));
            Estimativas(entrega, estimativa, estimativa);
            entrega.SetDecimal("Cubagem", Numero(0));
            // Fills the stop's invoices and returns their totals, adding the same values to
            // ValorViagem on the way. It needs the place and client of the current row, so it has
            // to run before the query moves on.
            const Somas somas = NotasFiscais(entrega, Romaneio, q.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsFloat(),
                                             q.FieldByName("CODIGO_CLIENTE").AsFloat(), ValorViagem);
            // The first stop sets both ends, and later ones can only widen them. As the stops
            // share one estimate, start and end come out equal.
            if (periodo.inicio == platform::text::DateTime() || estimativa < periodo.inicio)
                periodo.inicio = estimativa;
            if (periodo.fim == platform::text::DateTime() || estimativa > periodo.fim)
                periodo.fim = estimativa;
            // Rounded to tenths only now, after the stop's last invoice has been added.
            entrega.SetDecimal("Valor", Soma(somas.valor));
            entrega.SetDecimal("Peso", Soma(somas.peso));
        }
    });
    return periodo;
}

// The trip's own fields; false when the manifest, its company, region, postal code, city or
// parameters are missing.
bool DadosViagem(Contract& Viagem, double Romaneio)
{
    // Stays false when the query gives no row, and then the contract is left untouched.
    bool achou = false;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        // The inner joins are what makes a record compulsory. Driver, contact details and weighing
        // come through left joins, so a manifest without them still gives a row, with those
        // columns empty.
        Abre(q,
             {"SELECT R.SEQUENCIAL_ROMANEIO IDENTIFICADOR, E.CGC CNPJ_UNIDADE,",
              "       R.SEQUENCIAL_TRANSPORTADORA ID_TRANSPORTADORA, CI.CODIGO_MUNICIPIO_IBGE CODIGO_ORIGEM,",
              "       R.SEQUENCIAL_REGIAO_VENDA CODIGO_DESTINO, RV.NOME DESTINO, PA.TEMPERATURA_MINIMA,",
              "       PA.TEMPERATURA_MAXIMA, F.NOME MOTORISTA, R.PLACA_VEICULO PLACA, EN.FONE FONE_MOTORISTA,",
              "       PA.TIPO_MONITORAMENTO TIPO, PE.PESO_BRUTO PESO",
              "  FROM TALVO_VEN.ROMANEIO R",
              "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
              "  JOIN TALVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA",
              "  JOIN TALVO_FIN.CEP CE ON CE.CEP = E.CEP",
              "  JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO = CE.CODIGO_CIDADE",
              "  JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
              "  LEFT JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA",
              "  LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE",
              "  LEFT JOIN TALVO_PEC.PESAGEM PE ON PE.ID_PESAGEM = R.ID_PESAGEM",
              " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO"},
             {{"ROMANEIO", Variant(Romaneio)}});
        if (q.Eof())
            return;
        achou = true;
        Textos(Viagem, q,
               {{"Identificador", "IDENTIFICADOR"}, {"CNPJUnidade", "CNPJ_UNIDADE"}, {"CodigoOrigem", "CODIGO_ORIGEM"},
                {"CodigoDestino", "CODIGO_DESTINO"}, {"Destino", "DESTINO"}, {"Motorista", "MOTORISTA"},
                {"Placa", "PLACA"}, {"FoneMotorista", "FONE_MOTORISTA"}, {"Tipo", "TIPO"}});
        // These have no column in the query and are sent as 0.
        for (const char* campo : {"IdCliente", "IdEmbarcador", "IdUnidade", "IdCooperativa", "ViagemPrioritaria"})
            Viagem.SetInt(campo, 0);
        Viagem.SetInt("IdTransportadora", q.FieldByName("ID_TRANSPORTADORA").AsInteger());
        Viagem.SetInt("TemperaturaMinima", q.FieldByName("TEMPERATURA_MINIMA").AsInteger());
        Viagem.SetInt("TemperaturaMaxima", q.FieldByName("TEMPERATURA_MAXIMA").AsInteger());
        Espacos(Viagem, {"Origem", "Produto", "Observacoes"});
        Viagem.SetDecimal("Peso", Numero(q, "PESO"));
        Viagem.SetDecimal("Cubagem", Numero(0));
    });
    return achou;
}

}  // namespace

void PreencheViagemRavex(Contract& Viagem, double Romaneio)
{
    // When the trip's own data cannot be read, the stops are not searched, no value or estimate is
    // set and no exception is raised.
    if (!DadosViagem(Viagem, Romaneio))
        return;
    // Gathers the exact value across the stops and is rounded once, after Entregas has finished.
    // Two stops worth 0.04 each show 0.0 on their own, while the trip shows 0.1, so the trip's
    // value can differ from the sum of the stops' rounded values.
    std::int64_t valor = 0;
    const Periodo periodo = Entregas(Viagem, Romaneio, valor);
    Viagem.SetDecimal("Valor", Soma(valor));
    Estimativas(Viagem, periodo.inicio, periodo.fim);
}

}  // namespace U_IntegracaoMonitoramento

namespace {

using U_IntegracaoMonitoramento::MontaXmlEnvelope;
using U_IntegracaoMonitoramento::TServico;
using platform::db::Query;
using platform::net::soap::Contract;
using platform::text::Variant;

constexpr const char* kFalha = "Falha no envio do XML. Erro: ";

// The defaults describe a company without a parameter row: monitoring off and the texts empty.
struct ParametrosRavex {
    bool ativo = false;
    std::string url;
    std::string usuario;
    std::string senha;
    std::string cancelamento;
};

// The company's sales parameters; monitoring off without a row, or unless on with layout exactly "R".
ParametrosRavex Parametros(int Empresa)
{
    ParametrosRavex p;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, WEB_SERVICE_URL, WEB_SERVICE_USUARIO,");
        q.SQL().Add("       WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO");
        q.SQL().Add("  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
        q.ParamByName("EMPRESA").SetValue(Variant(Empresa));
        q.Open();
        if (q.Eof())
            return;
        // Both conditions are needed: a company that has monitoring on with another layout is
        // treated here as not using it.
        p.ativo = q.FieldByName("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() == 1 &&
                  q.FieldByName("LAYOUT_INTEGRACAO").AsString() == "R";
        p.url = q.FieldByName("WEB_SERVICE_URL").AsString();
        p.usuario = q.FieldByName("WEB_SERVICE_USUARIO").AsString();
        p.senha = q.FieldByName("WEB_SERVICE_SENHA").AsString();
        p.cancelamento = q.FieldByName("CODIGO_CANCELAMENTO").AsString();
    });
    return p;
}

// The message of the first missing setting, or empty.
std::string FaltaParametro(const ParametrosRavex& p)
{
    // The settings are checked in a fixed order and the first gap ends the search, so someone with
    // several missing sees them one at a time.
    if (p.url.empty())
        return "URL do webservice não está parametrizado!";
    if (p.usuario.empty())
        return "O Usuário do webservice não está parametrizado!";
    if (p.senha.empty())
        return "A Senha do webservice não está parametrizado!";
    return {};
}

std::shared_ptr<WSIntegracaoRavex::SiviraFullWebServiceSoap> Porta(const ParametrosRavex& p)
{
    auto porta = WSIntegracaoRavex::GetSiviraFullWebServiceSoap(false, p.url);
    // Done before the port is returned, so the password is registered before any request carries
    // it.
    porta->RIO().Secrets.push_back(p.senha);
    return porta;
}

void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<const char*, Variant>>& Valores)
{
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        for (const auto& linha : Linhas)
            q.SQL().Add(linha);
        for (const auto& [nome, valor] : Valores)
            q.ParamByName(nome).SetValue(valor);
        // The counterpart of Abre for statements that return no rows: ExecSQL instead of Open.
        q.ExecSQL();
    });
}

void GravaEnvioMonitoramento(const std::string& Envio, const std::string& Retorno, int Protocolo, double Romaneio)
{
    // A positive number from the service is its protocol and means accepted. The manifest then
    // gets status 'A' with server time, user and protocol; 0 or less gives 'P' and writes nulls
    // over those three, so a refused resend also removes what an earlier acceptance had stored.
    // Both XML copies are written either way.
    const bool aceito = Protocolo > 0;
    Executa({"UPDATE TALVO_VEN.ROMANEIO SET XML_ENVIO_MONITORAMENTO = :ENVIO, XML_RETORNO_MONITORAMENTO = :RETORNO,",
             "       STATUS_MONITORAMENTO = :STATUS, DATA_ENVIO_MONITORAMENTO = :DATA,",
             "       USUARIO_ENVIO_MONITORAMENTO = :USUARIO, PROTOCOLO_ENVIO_MONI = :PROTOCOLO",
             " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"},
            {{"ENVIO", Variant(Envio)},
             {"RETORNO", Variant(Retorno)},
             {"STATUS", Variant(aceito ? "A" : "P")},
             {"DATA", aceito ? Variant(U_TALVO::DataHoraServidor()) : Variant::Null()},
             {"USUARIO", aceito ? Variant(U_TALVO::UsuarioAtual()) : Variant::Null()},
             {"PROTOCOLO", aceito ? Variant(Protocolo) : Variant::Null()},
             {"ROMANEIO", Variant(Romaneio)}});
}

void GravaCancelamentoMonitoramento(int Codigo, double Romaneio)
{
    // Without a positive code the row is left alone, so a refused cancellation keeps the
    // manifest's present status.
    if (Codigo <= 0)
        return;
    Executa({"UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'C', DATA_CANCELAMENTO_MONI = :DATA,",
             "       USUARIO_CANCELAMENTO_MONI = :USUARIO",
             " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"},
            {{"DATA", Variant(U_TALVO::DataHoraServidor())},
             {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
             {"ROMANEIO", Variant(Romaneio)}});
}

// The answer's code and "Id - Mensagem".
int Resultado(const Contract& Retorno, std::string& Mensagem)
{
    const int id = Retorno.GetInt("Id");
    // An answer with Id 123 and text "OK" becomes "123 - OK". The Id is also returned, and callers
    // take a positive one as success.
    Mensagem = std::to_string(id) + " - " + Retorno.GetString("Mensagem");
    return id;
}

}  // namespace

// Results come back through the reference parameters. A Codigo of -1 with an empty Mensagem means
// monitoring is off for the company; -1 with a message means that a setting is missing or that the
// sending failed before an answer was read.
void EnviarViagemRavex(std::string& XmlEnvio, std::string& XmlRetorno, int& Codigo, int Empresa, double Romaneio,
                       bool Gravar, std::string& Mensagem)
{
    // Cleared first, so that an early return does not leave texts from a previous call in the
    // caller's variables.
    XmlEnvio.clear();
    XmlRetorno.clear();
    Mensagem.clear();
    const ParametrosRavex p = Parametros(Empresa);
    Codigo = -1;
    if (!p.ativo)
        return;
    Mensagem = FaltaParametro(p);
    if (!Mensagem.empty())
        return;
    // Wire numbers are written with "." by the contracts themselves: no setting of the application changes.
    try {
        auto porta = Porta(p);
        Contract viagem(WSIntegracaoRavex::Viagem());
        U_IntegracaoMonitoramento::PreencheViagemRavex(viagem, Romaneio);
        // Built before the call, so the caller has the request's copy even if the service fails.
        // The password is passed as an empty text here and stays out of the copy, while the call
        // below receives the real one.
        XmlEnvio = MontaXmlEnvelope(&viagem, p.usuario, "", TServico::ImportarViagem, false, p.url);
        const auto retorno = porta->ImportarViagem(p.usuario, p.senha, viagem);
        // Must come before Resultado: it raises an exception for a null answer, which Resultado
        // would dereference.
        XmlRetorno = MontaXmlEnvelope(retorno.get(), "", "", TServico::ImportarViagem, true, p.url);
        Codigo = Resultado(*retorno, Mensagem);
        // Reached only when the service has answered; a failed call is reported in Mensagem and
        // leaves the manifest's row as it was. If this write itself throws, Codigo already holds
        // the service's code while Mensagem is replaced by the failure text.
        if (Gravar)
            GravaEnvioMonitoramento(XmlEnvio, XmlRetorno, Codigo, Romaneio);
    } catch (const std::exception& e) {
        Mensagem = kFalha + std::string(e.what());
    }
}

// Follows the same steps and result conventions as EnviarViagemRavex, but returns just the
// answer's XML copy and builds none of the request.
void CancelarViagemRavex(int NumeroViagem, const std::string& Identificador, const std::string& Cnpj, int Empresa,
                         std::string& Retorno, int& Codigo, bool Gravar, std::string& Mensagem)
{
    Retorno.clear();
    Mensagem.clear();
    const ParametrosRavex p = Parametros(Empresa);
    Codigo = -1;
    if (!p.ativo)
        return;
    Mensagem = FaltaParametro(p);
    if (!Mensagem.empty())
        return;
    try {
        auto porta = Porta(p);
        // The company's configured cancellation code goes with the trip's number, its identifier
        // and the CNPJ.
        const auto resposta =
            porta->CancelarViagem(p.usuario, p.senha, NumeroViagem, Identificador, Cnpj, p.cancelamento);
        Retorno = MontaXmlEnvelope(resposta.get(), "", "", TServico::CancelarViagem, true, p.url);
        Codigo = Resultado(*resposta, Mensagem);
        // Identificador doubles as the manifest's key, the value that DadosViagem sent as the
        // trip's identifier, so it must be numeric when Gravar is set.
        if (Gravar)
            GravaCancelamentoMonitoramento(Codigo, platform::text::StrToFloat(Identificador));
    } catch (const std::exception& e) {
        Mensagem = kFalha + std::string(e.what());
    }
}
