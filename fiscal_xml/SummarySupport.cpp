/*
 * Checks that a loaded file is the processed fiscal document a command expects, and turns its raw
 * values into text for reading. The two checks take the expected names from a ProcessedDocument
 * and throw a runtime_error with a Portuguese message that names the file; CheckProcessedDocument
 * looks at the root, CheckDocumentInside at the elements below it. The value formatters return a
 * text whose form they don't recognise unchanged, so odd input stays visible in the output.
 * AlignedFields and Width lay out the result by code points.
 */
#include "fiscal_xml/SummarySupport.h"

#include "platform/text/EditMask.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace fiscal_xml {

// The fields are filled by position and are all const char*, so their order must follow the
// struct. CheckProcessedDocument tells the two kinds apart by address: pass these objects
// themselves, not copies.
const ProcessedDocument kProcessedNFe = {"NF-e", "NF-e processada", "nfeProc", "NFe", "infNFe",
                                         "http://www.portalfiscal.inf.br/nfe", "nfe"};
const ProcessedDocument kProcessedCTe = {"CT-e", "CT-e processado", "cteProc", "CTe", "infCte",
                                         "http://www.portalfiscal.inf.br/cte", "cte"};

namespace {

using platform::xml::IXMLNode;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

bool IsNamed(const IXMLNode& node, const ProcessedDocument& kind, const char* name)
{
    // The local name leaves out any prefix, so a prefixed root matches as long as its namespace
    // does.
    return node->GetLocalName() == name && platform::xml::SameNamespace(node->GetNamespaceURI(), kind.namespaceURI);
}

bool IsDigits(std::string_view text)
{
    // The test for empty text is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}

std::string CheckProcessedDocument(const platform::xml::IXMLDocument& document, const ProcessedDocument& expected,
                                   const std::string& fileName)
{
    const std::string file = Quoted(fileName);
    const IXMLNode root = document->DocumentElement();
    // The tests run from the expected root to the least specific mismatch, and the first that fits
    // decides the message, so their order matters.
    if (IsNamed(root, expected, expected.wrapper)) {
        const std::string versao = root->GetAttribute("versao");
        if (versao.empty())
            throw std::runtime_error(file + ": o " + expected.wrapper +
                                     " não informa a versão do leiaute (atributo versao)");
        return versao;
    }
    if (IsNamed(root, expected, expected.document))
        throw std::runtime_error(file + ": falta o envelope " + expected.wrapper + " (" + expected.processed +
                                 "); o arquivo traz só o elemento " + expected.document + ". O comando " +
                                 expected.command + " lê o " + expected.wrapper + ", que junta o documento ao " +
                                 "protocolo de autorização");
    // Catches the other kind of document, with or without its wrapper, and names the command that
    // reads it.
    for (const ProcessedDocument* other : {&kProcessedNFe, &kProcessedCTe})
        if (other != &expected && (IsNamed(root, *other, other->wrapper) || IsNamed(root, *other, other->document)))
            throw std::runtime_error(file + " é um arquivo de " + other->name + " (" + root->GetLocalName() +
                                     "), não de " + expected.name + ": use o comando " + other->command);
    const std::string ns = root->GetNamespaceURI();
    // The expected names in the right namespace were dealt with above, so a match on the name here
    // means the namespace is wrong or absent.
    if (root->GetLocalName() == expected.wrapper || root->GetLocalName() == expected.document)
        throw std::runtime_error(file + ": o elemento " + root->GetLocalName() + " está " +
                                 (ns.empty() ? "sem namespace" : "no namespace " + Quoted(ns)) +
                                 "; o namespace de " + expected.name + " é " + Quoted(expected.namespaceURI));
    throw std::runtime_error(file + " não é um arquivo de " + expected.name + ": o elemento raiz é " +
                             Quoted(root->GetNodeName()) + (ns.empty() ? "" : " (namespace " + Quoted(ns) + ")"));
}

void CheckDocumentInside(const IXMLNode& wrapper, const ProcessedDocument& expected, const std::string& fileName)
{
    // The order matters: the information block is looked up through this node, which must exist
    // first.
    const IXMLNode document = wrapper->GetChildNodes().FindNode(expected.document);
    if (!document)
        throw std::runtime_error(Quoted(fileName) + ": o " + expected.wrapper + " não traz o documento (falta o elemento " +
                                 expected.document + ")");
    if (!document->GetChildNodes().FindNode(expected.information))
        throw std::runtime_error(Quoted(fileName) + ": o elemento " + expected.document +
                                 " não traz as informações do documento (falta o elemento " + expected.information +
                                 ")");
}

std::string UnsupportedLayout(const ProcessedDocument& expected, const std::string& versao,
                              const std::string& fileName)
{
    return Quoted(fileName) + ": a versão de leiaute " + Quoted(versao) + " de " + expected.name +
           " não é suportada";
}

std::string FormatTaxId(const std::string& digits)
{
    // An id that is empty, already punctuated or contains letters is returned here, so the masks
    // get digits only.
    if (!IsDigits(digits))
        return digits;
    if (digits.size() == 14)
        return platform::text::FormatMaskText("00.000.000/0000-00;0;_", digits);
    if (digits.size() == 11)
        return platform::text::FormatMaskText("000.000.000-00;0;_", digits);
    return digits;
}

std::string DecimalComma(const std::string& value)
{
    const std::string_view text(value);
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    // A minus sign takes position 0, so the point can't come before sign and the subtraction can't
    // wrap. "-1234567.80" gives sign 1, point 8 and the whole part "1234567".
    const std::string_view whole = text.substr(sign, point == std::string_view::npos ? std::string_view::npos
                                                                                    : point - sign);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Both parts need at least one digit: ".5" and "5." stay as they are, and so does "1.2.3",
    // whose decimals would be "2.3".
    if (!IsDigits(whole) || (point != std::string_view::npos && !IsDigits(decimals)))
        return value;
    std::string result(text.substr(0, sign));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A point goes in wherever the digits left are a multiple of three: "1234" gets it at i =
        // 1, with 3 left, giving "1.234". The test on i prevents a leading point.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            result += '.';
        result += whole[i];
    }
    if (point != std::string_view::npos)
        result.append(",").append(decimals);
    return result;
}

std::string DateTimeText(const std::string& value)
{
    // The length is tested first, since substr throws when it starts past the end.
    const auto digitsAt = [&](std::size_t at, std::size_t count) {
        return value.size() >= at + count && IsDigits(std::string_view(value).substr(at, count));
    };
    // The size test stands before the single-character reads and keeps them in range. Only the
    // form is checked, not whether month and day exist.
    const bool date = digitsAt(0, 4) && value.size() >= 10 && value[4] == '-' && digitsAt(5, 2) && value[7] == '-' &&
                      digitsAt(8, 2);
    if (!date)
        return value;
    const std::string day = value.substr(8, 2) + "/" + value.substr(5, 2) + "/" + value.substr(0, 4);
    if (value.size() == 10)
        return day;
    // Whatever follows the seconds is left out, so "2024-01-15T10:30:00-03:00" becomes "15/01/2024
    // 10:30:00": the time as written, not converted to another zone.
    const bool time = value.size() >= 19 && value[10] == 'T' && digitsAt(11, 2) && value[13] == ':' &&
                      digitsAt(14, 2) && value[16] == ':' && digitsAt(17, 2);
    // A valid date with an unrecognised tail returns the whole value, so the tail is not lost.
    return time ? day + " " + value.substr(11, 8) : value;
}

std::string PartyText(const std::string& taxId, const std::string& name)
{
    if (taxId.empty() && name.empty())
        return "não informado";
    return taxId.empty() ? name : FormatTaxId(taxId) + "  " + name;
}

std::size_t Width(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Série" has 6 bytes and
    // width 5.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string AlignedFields(const Fields& fields)
{
    // The first pass finds the longest label, so the padding below is never less than 2. Labels of
    // 4 and 8 columns get 6 and 2 blanks.
    std::size_t width = 0;
    for (const auto& [label, value] : fields)
        width = std::max(width, Width(label));
    std::string text;
    for (const auto& [label, value] : fields)
        text += label + std::string(width + 2 - Width(label), ' ') + value + "\n";
    return text;
}

}
