/*
 * Adds two Oracle-style XML functions to a SQLite connection. Null input aside, a call parses its
 * first argument with libxml2, reports bad XML as the SQL error and frees the tree before it
 * returns, so no document is kept between calls. For EXTRACTVALUE the namespace declarations are
 * registered as prefixes, and the path is rewritten to use them, before the XPath is evaluated.
 */
#include "platform/db/engine/XmlFunctions.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <sqlite3.h>

#include <cctype>
#include <memory>
#include <regex>
#include <utility>
#include <vector>

namespace platform::db::engine {

namespace {

constexpr const char* kPrefixoPadrao = "talvo_ns_padrao";

bool InicioNome(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ParteNome(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

std::string Texto(sqlite3_value* v)
{
    // sqlite3_value_text must come before sqlite3_value_bytes: it may convert the value to UTF-8,
    // and the byte count is then that of the converted text.
    const auto* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// The declarations as (prefix, uri) pairs; the default namespace under an empty prefix.
std::vector<std::pair<std::string, std::string>> Declaracoes(const std::string& Texto)
{
    // 'xmlns="u" xmlns:p="v"' gives ("", "u") and ("p", "v"), in the order written.
    static const std::regex declaracao(R"(xmlns(?::([A-Za-z_][\w.-]*))?\s*=\s*["']([^"']*)["'])");
    std::vector<std::pair<std::string, std::string>> lista;
    for (auto it = std::sregex_iterator(Texto.begin(), Texto.end(), declaracao); it != std::sregex_iterator(); ++it)
        lista.emplace_back((*it)[1].str(), (*it)[2].str());
    return lista;
}

using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The text parsed as Oracle's XMLTYPE parses it: a text that is not well formed is an error.
Documento Analisa(sqlite3_context* context, const std::string& Xml)
{
    // The parser is kept off the network and prints nothing. On failure the SQL error is set
    // below, and a caller that gets a null document must not set a result.
    Documento doc(xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  xmlFreeDoc);
    if (!doc)
        sqlite3_result_error(context, "ORA-31011: XML parsing failed", -1);
    return doc;
}

// A null passes through unparsed; any other value is returned as it came once its text has parsed.
void XmlType(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || Analisa(context, Texto(values[0])))
        sqlite3_result_value(context, values[0]);
}

void ExtractValue(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const std::string xml = Texto(values[0]);
    std::string caminho = Texto(values[1]);
    const auto declaracoes = count > 2 ? Declaracoes(Texto(values[2])) : decltype(Declaracoes("")){};
    // Declared before the XPath context and the result, which point into this tree, so that it is
    // destroyed after them.
    const Documento doc = Analisa(context, xml);
    if (!doc)
        return;
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> xpath(xmlXPathNewContext(doc.get()),
                                                                               xmlXPathFreeContext);
    for (const auto& [prefixo, uri] : declaracoes) {
        // XPath 1.0 has no default namespace: an unprefixed name matches only elements in no
        // namespace. The default URI therefore gets a made-up prefix, which is then written into
        // the path.
        const std::string nome = prefixo.empty() ? kPrefixoPadrao : prefixo;
        xmlXPathRegisterNs(xpath.get(), reinterpret_cast<const xmlChar*>(nome.c_str()),
                           reinterpret_cast<const xmlChar*>(uri.c_str()));
        if (prefixo.empty())
            caminho = PrefixaPassos(caminho, kPrefixoPadrao);
    }
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> resultado(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(caminho.c_str()), xpath.get()), xmlXPathFreeObject);
    if (!resultado)
        return sqlite3_result_error(context, ("ORA-31013: Invalid XPATH expression: " + Texto(values[1])).c_str(), -1);
    // A path that yields a number or a string, such as count(//a), has no node set and ends as
    // null too.
    if (!resultado->nodesetval || resultado->nodesetval->nodeNr == 0)
        return sqlite3_result_null(context);
    xmlChar* conteudo = xmlNodeGetContent(resultado->nodesetval->nodeTab[0]);
    const std::string valor = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
    xmlFree(conteudo);
    // Oracle treats an empty string as null, so an empty element reads as null.
    if (valor.empty())
        return sqlite3_result_null(context);
    sqlite3_result_text(context, valor.data(), static_cast<int>(valor.size()), SQLITE_TRANSIENT);
}

}

std::string PrefixaPassos(const std::string& Caminho, const std::string& Prefixo)
{
    std::string saida;
    for (size_t i = 0; i < Caminho.size();) {
        // The start of the path counts as following a slash, so "a/text()" with prefix "p" becomes
        // "p:a/text()".
        const char anterior = saida.empty() ? '/' : saida.back();
        if (!InicioNome(Caminho[i]) || (anterior != '/' && anterior != '[')) {
            saida += Caminho[i++];
            continue;
        }
        size_t fim = i;
        while (fim < Caminho.size() && ParteNome(Caminho[fim]))
            ++fim;
        const std::string nome = Caminho.substr(i, fim - i);
        // A name before ':' is an axis or a prefix already there, so a second pass with the same
        // prefix leaves prefixed steps unchanged.
        const bool funcaoOuEixo = fim < Caminho.size() && (Caminho[fim] == '(' || Caminho[fim] == ':');
        saida += funcaoOuEixo ? nome : Prefixo + ":" + nome;
        i = fim;
    }
    return saida;
}

void RegisterXmlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "XMLTYPE", 1, flags, nullptr, XmlType, nullptr, nullptr, nullptr);
    for (const int args : {2, 3})
        sqlite3_create_function_v2(db, "EXTRACTVALUE", args, flags, nullptr, ExtractValue, nullptr, nullptr, nullptr);
}

}
