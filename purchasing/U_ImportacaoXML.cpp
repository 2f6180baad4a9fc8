/*
 * Reads and checks the content of NF-e and CT-e XML and turns it into the texts, amounts and
 * titles an import needs. The version found in a document picks its import form; for a CT-e,
 * VersaoCTe goes through InfCTe, which refuses a root that is not one. ConfereDocumento starts
 * from the information block and compares amounts as whole cents. A missing path comes back as a
 * null node or an empty text, and the checks built on those reads turn it into an error. Refusals
 * are std::runtime_error with a Portuguese message.
 */
#include "purchasing/U_ImportacaoXML.h"

#include "platform/text/DateTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

using platform::text::Trim;
using platform::text::UpperCase;
using platform::xml::IXMLNode;

namespace U_ImportacaoXML {

bool ImportacaoAutomatica = false;
bool ImportadaComInconsistencia = false;
std::string TipoDocumentoXML;

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source file.
const char* const kNotaNaoEncontrada =
    "Nota Fiscal não encontrada! \r\nPor favor, verifique estes passos:\r\n\r\n"
    "1) Integridade do XML ( Pode estar corrompido).\r\n2) Está salvo em formato ANSI.\r\n"
    "Caso afirmativo siga os seguintes passos:\r\n1) Descarte o XML enviado pelo fornecedor.\r\n"
    "2) Efetue o download do XML no site da receita federal utilizando a chave de acesso da nota e o "
    "Certificado Digital.\r\n3) Salve em formato ANSI.\r\n4) Importe novamente na pasta do edoc.\r\n"
    "5) Tente novamente.";

// Searches the raw text for the exact attribute, double quotes included, so a match on any element
// counts, not only on the root.
std::string VersaoNFe(const std::string& Texto, const std::string& Atual)
{
    if (Texto.find("versao=\"2.00\"") != std::string::npos)
        return "2.00";
    std::string versao = Atual;
    if (Texto.find("versao=\"3.10\"") != std::string::npos)
        versao = "3.10";
    // Tested after 3.10 so that it overwrites it; swapping the two would change which version
    // wins.
    if (Texto.find("versao=\"4.00\"") != std::string::npos)
        versao = "4.00";
    return versao;
}

// The kind must be exactly "NFE": the spelling "NFe" would fall through to the CT-e versions. The
// same number leads to different forms: "2.00" is PrimeiraGeracao for an NF-e and V2 for a CT-e.
FormImportacao FormDaVersao(const std::string& Especie, const std::string& Versao)
{
    if (Especie == "NFE") {
        if (Versao == "2.00")
            return FormImportacao::PrimeiraGeracao;
        if (Versao == "3.10")
            return FormImportacao::V2;
        return Versao == "4.00" ? FormImportacao::V3 : FormImportacao::Recusada;
    }
    if (Versao == "1.04")
        return FormImportacao::PrimeiraGeracao;
    if (Versao == "2.00")
        return FormImportacao::V2;
    // A layout nobody here reads would be bound by guesswork and saved.
    return Versao == "3.00" || Versao == "4.00" ? FormImportacao::V3 : FormImportacao::Recusada;
}

const std::vector<ConfiguracaoManager>& ConfiguracoesManager()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const std::vector<ConfiguracaoManager> exigidas = {
        {"XML_HOST", "Atenção! Host não configurado!"},   {"XML_PORTA", "Atenção! Porta não configurada!"},
        {"XML_GRUPO", "Atenção! Grupo não configurado!"}, {"XML_USUARIO", "Atenção! Usuario não configurado!"},
        {"XML_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"}};
    return exigidas;
}

std::string MontaServerURL(const std::string& Host, const std::string& Porta)
{
    // Only the host is trimmed; the port is joined as given. Taking four characters from position
    // 0 is valid for a shorter or empty host too.
    const std::string host = Trim(Host);
    if (host.substr(0, 4) != "http")
        return "http://" + host + ":" + Porta;
    return host + ":" + Porta;
}

void verificaRetornoManager(const std::string& Texto, const std::string& Delimitador)
{
    // The uppercase copy serves only the searches. The message raised below is cut from the
    // original text and keeps its case.
    const std::string maiusculo = UpperCase(Texto);
    if (maiusculo.find("EXCEPTION") == std::string::npos)
        return;
    // Must come before the general case, since this name also contains "EXCEPTION". The user is
    // warned, and the error still stops the caller.
    if (maiusculo.find("ESPDMANNFEHANDLENOTFOUNDEXCEPTION") != std::string::npos) {
        platform::ui::MessageDlg(kNotaNaoEncontrada, platform::ui::MsgDlgType::Warning, platform::ui::mbOK);
        throw std::runtime_error(kNotaNaoEncontrada);
    }
    // Drops the first two delimited fields and raises the rest: with ";" as delimiter,
    // "Exception;12;Falha ao gravar" gives "Falha ao gravar". With fewer delimiters the cutting
    // stops early and what is left is raised. An empty delimiter would match at position 0 and cut
    // nothing, so the whole text is raised.
    std::string resto = Texto;
    for (int campo = 0; campo < 2; ++campo) {
        const auto fim = resto.find(Delimitador);
        if (fim == std::string::npos || Delimitador.empty())
            break;
        resto = resto.substr(fim + Delimitador.size());
    }
    throw std::runtime_error(resto);
}

// Only the first ten characters count; time and offset are ignored without any conversion.
// "2018-03-05T10:00:00-03:00" gives "05/03/2018".
std::string DataDoXML(const std::string& Data, const std::string& Elemento)
{
    const std::string texto = Trim(Data);
    if (texto.empty())
        return "//";
    const auto numero = [&texto](std::size_t inicio, std::size_t tamanho) {
        int valor = -1;
        const char* fim = texto.data() + inicio + tamanho;
        // from_chars stops at the first character that is no digit, so a part counts only when it
        // was read to its end: "1a" gives -1.
        if (inicio + tamanho > texto.size() || std::from_chars(texto.data() + inicio, fim, valor).ptr != fim)
            return -1;
        return valor;
    };
    const bool separada = texto.size() >= 10 && texto[4] == '-' && texto[7] == '-';
    // The separator test comes first, so numero is called only on texts of at least ten
    // characters.
    if (!separada || !platform::text::IsValidDate(numero(0, 4), numero(5, 2), numero(8, 2)))
        throw std::runtime_error("'" + texto + "' não é uma data válida no elemento " + Elemento);
    return texto.substr(8, 2) + "/" + texto.substr(5, 2) + "/" + texto.substr(0, 4);
}

// The 47 characters are the three-letter prefix plus the 44 digits of an access key. Only the
// length is tested; a bare key passes unchanged.
std::string ChaveCTe(const std::string& Id)
{
    return Id.size() == 47 ? Id.substr(3) : Id;
}

double ValorDoXML(const std::string& Texto, const std::string& Elemento)
{
    const std::string texto = Trim(Texto);
    if (texto.empty())
        return 0;
    double valor = 0;
    const char* fim = texto.data() + texto.size();
    // Independent of the locale. The fixed format leaves the "e3" of "1e3" unread and a comma
    // stops the reading in "10,50", so both fail the test on ptr; isfinite refuses "inf" and
    // "nan", which from_chars accepts.
    const auto [ptr, erro] = std::from_chars(texto.data(), fim, valor, std::chars_format::fixed);
    if (erro != std::errc() || ptr != fim || !std::isfinite(valor))
        throw std::runtime_error("'" + texto + "' não é um número válido no elemento " + Elemento);
    return valor;
}

namespace {

constexpr const char* kNamespaceCTe = "http://www.portalfiscal.inf.br/cte";

// A null node answers false, so callers may pass a root without testing it. Comparing the local
// name lets a prefixed root match as well.
bool Chamado(const IXMLNode& No, const char* Nome)
{
    return No && No->GetLocalName() == Nome && platform::xml::SameNamespace(No->GetNamespaceURI(), kNamespaceCTe);
}

}

bool CTeComEnvelope(const IXMLNode& Raiz)
{
    return Chamado(Raiz, "cteProc");
}

IXMLNode InfCTe(const IXMLNode& Raiz)
{
    // Tested first to give the CT-e OS its own message; it would otherwise end in the general
    // refusal below.
    if (Chamado(Raiz, "CTeOS") || Chamado(Raiz, "cteOSProc"))
        throw std::runtime_error("O arquivo é um CT-e OS (elemento " + Raiz->GetLocalName() +
                                 ", modelo 67): a importação lê o CT-e de transporte de carga (modelo 57)");
    // Null both for an unknown root and for a right root that lacks infCte; the same refusal
    // covers the two.
    const IXMLNode inf = CTeComEnvelope(Raiz) ? NoDoCaminho(Raiz, "CTe/infCte")
                         : Chamado(Raiz, "CTe")  ? NoDoCaminho(Raiz, "infCte")
                                                 : IXMLNode();
    if (!inf)
        throw std::runtime_error(
            "O arquivo não é um CT-e: o elemento raiz é \"" + (Raiz ? Raiz->GetNodeName() : std::string()) +
            "\" e a importação lê o cteProc ou o CTe com o elemento infCte, no namespace " + kNamespaceCTe);
    return inf;
}

std::string VersaoCTe(const IXMLNode& Raiz)
{
    // Called for the envelope as well, where its result is not read, because it refuses an
    // envelope without CTe/infCte.
    const IXMLNode inf = InfCTe(Raiz);
    return CTeComEnvelope(Raiz) ? Raiz->GetAttribute("versao") : inf->GetAttribute("versao");
}

std::string VersaoCTeNaoSuportada(const std::string& Versao)
{
    return "Versão de XML não suportada (" + (Versao.empty() ? std::string("sem versão") : Versao) +
           ")! Apenas permitida versão 1.04, 2.00, 3.00 e 4.00 do layout do CTe!";
}

namespace {

// The value of an element that must be there, in cents.
std::int64_t CentavosExigidos(const IXMLNode& No, const std::string& Caminho, const std::string& Onde)
{
    const IXMLNode valor = NoDoCaminho(No, Caminho);
    // An empty element must be refused here, since ValorDoXML would read it as 0.
    if (!valor || Trim(valor->GetText()).empty())
        throw std::runtime_error(Onde + " não informa o valor " + Caminho);
    return platform::text::ToCents(ValorDoXML(valor->GetText(), Caminho));
}

void ConfereItem(const IXMLNode& Det, std::int64_t& SomaProdutos)
{
    const std::string item = "O item " + Det->GetAttribute("nItem") + " da NF-e";
    const IXMLNode prod = NoDoCaminho(Det, "prod");
    // A missing prod or qCom reads as an empty text, so it is refused with the same message as a
    // zero or negative quantity.
    const std::string qCom = TextoDoCaminho(prod, "qCom");
    if (Trim(qCom).empty() || ValorDoXML(qCom, "qCom") <= 0)
        throw std::runtime_error(item + " tem quantidade (qCom) '" + qCom + "': deve ser maior que zero");
    // Required even for an item outside the total, because it is read before indTot is looked at.
    // An item without indTot counts in the sum.
    const std::int64_t valor = CentavosExigidos(prod, "vProd", item);
    // An item outside the total (indTot 0) is not in ICMSTot/vProd.
    if (TextoDoCaminho(prod, "indTot") != "0")
        SomaProdutos += valor;
}

}

void ConfereDocumento(const IXMLNode& Inf, const std::string& Especie)
{
    if (Especie != "NFE") {
        CentavosExigidos(Inf, "vPrest/vTPrest", "O CT-e");
        return;
    }
    // The list runs to the last child of Inf and so also holds the elements after the items, such
    // as total; hence the name test in the loop.
    const std::vector<IXMLNode> itens = IrmaosDesde(Inf, "det");
    std::int64_t soma = 0;
    int quantos = 0;
    for (const IXMLNode& det : itens)
        if (det->GetLocalName() == "det") {
            ConfereItem(det, soma);
            ++quantos;
        }
    if (quantos == 0)
        throw std::runtime_error("A NF-e não traz itens (elemento det)");
    const std::int64_t total = CentavosExigidos(Inf, "total/ICMSTot/vProd", "A NF-e");
    // Only its presence and format are checked; the amount is not compared with anything.
    CentavosExigidos(Inf, "total/ICMSTot/vNF", "A NF-e");
    // Whole cents make the equality exact: items of 0.10 and 0.20 sum to 10 + 20 = 30 and match a
    // total of 0.30, which a sum of doubles would miss.
    if (soma != total)
        throw std::runtime_error("A soma do valor dos itens (vProd), " + platform::text::FormatFloat("0.00", platform::text::FromCents(soma)) +
                                 ", não confere com o total dos produtos da NF-e (ICMSTot/vProd), " +
                                 platform::text::FormatFloat("0.00", platform::text::FromCents(total)));
}

std::string CstIpiDePara(const std::string& Cst)
{
    std::string codigo = platform::text::StringReplace(Cst, ".", "", platform::text::rfReplaceAll);
    // The test also keeps the unsigned 3 - size from wrapping for longer codes. "5" becomes "005",
    // "0.50" becomes "050", and four characters stay as they are.
    if (codigo.size() < 3)
        codigo.insert(0, 3 - codigo.size(), '0');
    return codigo;
}

double QuantidadeConvertida(double Quantidade, double Fator)
{
    // For example, 0.25 × 0.25 = 0.0625 gives 0.062, and 0.75 × 0.25 = 0.1875 gives 0.188.
    return platform::text::RoundDecimal(Quantidade * Fator, 3, platform::text::Tie::ToEven);
}

DocumentoDaChave CortaChave(const std::string& Chave)
{
    // substr throws when it starts past the end, so a short key gives empty or partial fields
    // instead of an error. The parts stay texts with their left zeros.
    const auto trecho = [&Chave](std::size_t inicio, std::size_t tamanho) {
        return inicio < Chave.size() ? Chave.substr(inicio, tamanho) : std::string();
    };
    return {trecho(22, 3), trecho(25, 9), trecho(20, 2)};
}

std::vector<TituloGerado> TitulosTransportadora(double Base, const std::string& Criterio,
                                                const std::vector<ParcelaTransportadora>& Parcelas)
{
    // The last instalment is the one with the highest number, not the last in the list.
    int ultima = 0;
    for (const auto& p : Parcelas)
        ultima = std::max(ultima, p.numero);
    std::vector<TituloGerado> titulos;
    double acumulado = 0;
    for (const auto& p : Parcelas) {
        double valor;
        // With "S", a Base of 100.00 and three instalments of 33.33%, the first two take 33.33
        // each and the last takes 100.00 - 66.66 = 33.34. It must come last in Parcelas, as it
        // only subtracts what was accumulated before it. Other criteria leave the rounding
        // difference alone.
        if (Criterio != "S" || p.numero != ultima) {
            valor = platform::text::Cents(p.percentual * Base / 100);
            acumulado += valor;
        } else {
            valor = platform::text::Cents(Base - acumulado);
        }
        if (valor <= 0)
            continue;
        // A single instalment is not approved, since ultima is then 1.
        titulos.push_back({valor, p.dias_vencimento, Criterio == "S" && p.numero == 1 && ultima > 1 ? 1 : 0});
    }
    return titulos;
}

std::vector<IXMLNode> IrmaosDesde(const IXMLNode& Pai, const std::string& Nome)
{
    std::vector<IXMLNode> irmaos;
    if (!Pai || !Pai->InDocument())
        return irmaos;
    IXMLNode no = Pai->GetChildNodes().FindNode(Nome);
    // Skips the text and comment nodes between elements. Siblings with other names stay in, so
    // callers filter by name.
    for (; no; no = no->NextSibling())
        if (no->GetNodeType() == platform::xml::TNodeType::ntElement)
            irmaos.push_back(no);
    return irmaos;
}

IXMLNode NoDoCaminho(const IXMLNode& No, const std::string& Caminho)
{
    IXMLNode no = No;
    std::size_t inicio = 0;
    // For "ide/dhEmi" the first pass takes "ide" and moves inicio to 4; the second finds no slash,
    // takes "dhEmi" up to the end at 9, and inicio 10 ends the loop. A missing step makes no null
    // and ends it too.
    while (no && inicio <= Caminho.size()) {
        const auto fim = std::min(Caminho.find('/', inicio), Caminho.size());
        no = no->GetChildNodes().FindNode(Caminho.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return no;
}

std::string TextoDoCaminho(const IXMLNode& No, const std::string& Caminho)
{
    // Missing and empty look the same in the result; a caller that must tell them apart uses
    // NoDoCaminho.
    const IXMLNode no = NoDoCaminho(No, Caminho);
    return no ? no->GetText() : std::string();
}

namespace {

// In their order: later replacements see the text the earlier ones left.
const std::pair<const char*, const char*> kSubstituicoes[] = {
    {"Á", "A"}, {"À", "A"}, {"Â", "A"}, {"Ä", "A"}, {"Ã", "A"}, {"á", "a"}, {"à", "a"}, {"â", "a"},
    {"ä", "a"}, {"ã", "a"}, {"É", "E"}, {"È", "E"}, {"Ê", "E"}, {"Ë", "E"}, {"é", "e"}, {"è", "e"},
    {"ê", "e"}, {"ë", "e"}, {"Í", "I"}, {"Ì", "I"}, {"Î", "I"}, {"Ï", "I"}, {"í", "i"}, {"ì", "i"},
    {"î", "i"}, {"ï", "i"}, {"Ó", "O"}, {"Ò", "O"}, {"Ô", "O"}, {"Ö", "O"}, {"Õ", "O"}, {"ó", "o"},
    {"ò", "o"}, {"ô", "o"}, {"ö", "o"}, {"õ", "o"}, {"Ú", "U"}, {"Ù", "U"}, {"Û", "U"}, {"Ü", "U"},
    {"ú", "u"}, {"ù", "u"}, {"û", "u"}, {"ü", "u"}, {"Ç", "C"}, {"ç", "c"}, {"ý", "y"}, {"Ý", "Y"},
    {"%", "e"}, {"$", "s"}, {"&", "e"}, {"#", "e"}, {"@", "a"}, {"°", ""}, {"#", "e"}, {"º", ""},
    {"ª", ""}, {"^", ""}, {"~", ""}, {"´", ""}, {"`", ""},
    {"Å", "A"}, {"Æ", "A"}, {"Ð", "D"}, {"Ò", "O"}, {"Ø", "O"}, {"Ý", "Y"}, {"Þ", "P"}, {"ß", "B"},
    {"ð", "O"}, {"ø", "O"}, {"ý", "y"}, {"þ", "P"}, {"ÿ", "y"},
    {"Ã‡Ãƒ", "CA"}, {"*", ""}, {"A‡", "C"}, {"i»¿", ""}, {"¿", ""}, {"A§", "C"}, {"A£", "a"}, {"‡", ""},
    {"A£o", "ao"}, {"A©", "e"}, {"§", ""}, {"£", ""}, {"‡", ""}, {"£", ""}, {"©", ""},
};

}

std::string RetiraCaracteres(const std::string& Retorno)
{
    std::string texto = Retorno;
    for (const auto& [de, para] : kSubstituicoes)
        texto = platform::text::StringReplace(texto, de, para, platform::text::rfReplaceAll);
    // Trimmed last because removed symbols can leave blanks at the ends: "º Rua" becomes " Rua"
    // and then "Rua".
    return Trim(texto);
}

}
