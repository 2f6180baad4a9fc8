/*
 * Turns the Manager's delimited answers into a TRetornoManager and builds texts that go to it. An
 * answer is read field by field by lerRetornoDocumento, which reduces the situation to a letter
 * through situacaoRetorno. aplicarContingencia must come after that, since it tests fields filled
 * there and overwrites others, and linhaRetorno comes last because its colour depends on the mode
 * set by aplicarContingencia. The functions keep no state between calls beyond constant tables,
 * and bad input is reported by throwing.
 */
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/net/Base64.h"
#include "platform/net/Url.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace U_eDoc {

namespace {

// Works byte by byte, so in the default C locale accented UTF-8 letters stay as they are; texts
// searched for in the result should be plain ASCII. The unsigned char parameter matters because
// toupper is undefined for negative values.
std::string Maiusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::toupper(c); });
    return texto;
}

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Checks the byte pattern: the lead byte tells how many continuation bytes follow, and each must
// start with the bits 10. "ç" is C3 A7: C3 asks for one more byte and A7 fits. A C3 at the very
// end fails, because the text stops before its second byte. Empty text is valid.
bool Utf8Valido(const std::string& texto)
{
    std::size_t i = 0;
    while (i < texto.size()) {
        const auto c = static_cast<unsigned char>(texto[i]);
        const int seguintes = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The negative test has to come first: in the sum, -1 would be converted to an unsigned
        // value.
        if (seguintes < 0 || i + seguintes >= texto.size())
            return false;
        for (int k = 1; k <= seguintes; ++k)
            if ((static_cast<unsigned char>(texto[i + k]) >> 6) != 0x2)
                return false;
        i += seguintes + 1;
    }
    return true;
}

// The answer line being read: each field up to the next delimiter, removed with it.
class LeitorCampos {
public:
    LeitorCampos(std::string linha, std::string delimitador) : resto_(std::move(linha)), delim_(std::move(delimitador)) {}

    // For mandatory fields. With "|" as delimiter, "135|3524|" gives "135" and leaves "3524|";
    // when no delimiter is left, it throws naming the field. The delimiter must not be empty, as
    // an empty one would match at once and give empty fields forever.
    std::string Proximo(const char* campo)
    {
        const auto fim = resto_.find(delim_);
        if (fim == std::string::npos)
            throw std::runtime_error(std::string("Campo ") + campo + " ausente na resposta.");
        std::string valor = resto_.substr(0, fim);
        resto_.erase(0, fim + delim_.size());
        return valor;
    }
    // The next field, or the whole rest when no delimiter follows.
    std::string ProximoOuResto()
    {
        const auto fim = resto_.find(delim_);
        std::string valor = resto_.substr(0, fim);
        // Once the last field is taken the rest becomes empty, so further calls return empty text.
        // This is what makes the trailing fields of an answer optional.
        resto_ = fim == std::string::npos ? std::string() : resto_.substr(fim + delim_.size());
        return valor;
    }
    const std::string& Resto() const { return resto_; }

private:
    std::string resto_;
    std::string delim_;
};

}

// Reduces the situation word to a letter, then lets the description overrule it. "REJEITADA" with
// "Duplicidade de NF-e" first becomes "D" and leaves as "P", because the note may already be at
// the tax authority. A word that fits no case is returned unchanged.
std::string situacaoRetorno(const std::string& palavra, const std::string& descricao, bool epec, bool paginaMDFe)
{
    const std::string w = Maiusculas(palavra);
    const std::string r = Maiusculas(descricao);
    const bool autorizado = Contem(r, "AUTORIZADO");
    std::string situacao = palavra;
    static const std::map<std::string, std::string> finais = {
        {"ENCERRADA", "E"}, {"AUTORIZADA", "A"}, {"CANCELADA", "C"}, {"DENEGADA", "G"}};
    if (const auto f = finais.find(w); f != finais.end())
        situacao = f->second;
    else if ((w == "REJEITADA" || w == "INUTILIZADA") && !autorizado && !epec)
        situacao = "D";
    else if ((w == "REJEITADA" || w == "RECEBIDA") && (autorizado || epec))
        situacao = "P";
    // These texts are tested after the mapping and win over it, even over a final letter such as
    // "A" or "G".
    for (const char* aberto : {"INDEVIDO", "EXISTE CT-E JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE"})
        if (Contem(r, aberto))
            return "P";
    if (paginaMDFe && Contem(r, "POSTERIOR A DATA/HORA"))
        return "P";
    return situacao;
}

// Writes one NAME=value entry per filled field. The last column of the query is left out on
// purpose of the loop bound: with four columns only the first three are written, and a query with
// one column gives nothing. Null fields produce no entry at all.
void incluirCamposTX2(std::vector<std::string>& Lista, const platform::db::Dataset& Query)
{
    const auto& campos = Query.Fields();
    for (int i = 0; i + 1 < campos.Count(); ++i) {
        const auto& campo = campos[i];
        if (campo.IsNull())
            continue;
        Lista.push_back(campo.FieldName() + "=" + U_TALVO::TiraEspacos(U_TALVO::JuntaLinhas(campo.AsString())));
    }
}

// The line break also follows the last entry, so "A=1" alone gives "A=1" plus CR LF, and an empty
// list gives empty text.
std::string TextoLista(const std::vector<std::string>& Lista)
{
    std::string texto;
    for (const auto& linha : Lista)
        texto += linha + "\r\n";
    return texto;
}

void VerificarSeriePessoaFisica(int Serie, bool PessoaFisica)
{
    // Both limits are allowed: 920 and 969 pass, 919 and 970 throw. Other issuers are not checked.
    if (PessoaFisica && (Serie < 920 || Serie > 969))
        throw std::runtime_error("Atenção! Série " + std::to_string(Serie) +
                                 " não permitida para emitente Pessoa Física. Para este tipo de emitente utilize "
                                 "série entre 920 e 969");
}

// The order, CSRT first and then the key, is part of the result. The digest is encoded from its
// bytes, not from a hexadecimal text: 20 bytes give 28 Base64 characters.
std::string HashCSRT(const std::string& CSRT, const std::string& Chave)
{
    const auto digest = U_TALVO::CalculaSHA1(CSRT + Chave);
    return platform::net::Base64Encode(std::string(digest.begin(), digest.end()));
}

// American Express gives its code under its own name as well as under the misspelt one.
std::string CodigoBandeiraCartao(const std::string& Bandeira)
{
    static const std::map<std::string, std::string> codigos = {
        {"VISA", "01"},        {"MASTERCARD", "02"}, {"AMEREICAN EXPRESS", "03"}, {"AMERICAN EXPRESS", "03"},
        {"SOROCRED", "04"},    {"DINERS CLUB", "05"}, {"ELO", "06"},          {"HIPERCARD", "07"},
        {"AURA", "08"},        {"CABAL", "09"},      {"ALELO", "10"},         {"BANES CARD", "11"},
        {"CALCARD", "12"},     {"CREDZ", "13"},      {"DISCOVER", "14"},      {"GOODCARD", "15"},
        {"GREENCARD", "16"},   {"HIPER", "17"},      {"JCB", "18"},           {"MAIS", "19"},
        {"MAXVAN", "20"},      {"POLICARD", "21"},   {"REDECOMPRAS", "22"},   {"SODEXO", "23"},
        {"VALECARD", "24"},    {"VEROCHEQUE", "25"}, {"VR", "26"},            {"TICKET", "27"}};
    // Case does not matter but spelling and spaces do: "Visa" gives "01", while " VISA" or an
    // unknown brand gives "99".
    const auto codigo = codigos.find(Maiusculas(Bandeira));
    return codigo == codigos.end() ? "99" : codigo->second;
}

// Returns true when the answer is an error, that is, when EXCEPTION stands anywhere in it in any
// case.
bool validaExceptionSemRetornarExcecao(const std::string& Resposta)
{
    return Contem(Maiusculas(Resposta), "EXCEPTION");
}

// Does nothing for a normal answer. For an error it drops the first field and joins the next with
// the remaining text: with "|", "EXCEPTION|EErro|Falha" throws "EErro Falha". When the answer has
// no delimiter, or the delimiter is empty, the whole answer becomes the message.
void validaException(const std::string& Resposta, const std::string& Delimitador)
{
    if (!validaExceptionSemRetornarExcecao(Resposta))
        return;
    std::string resto = Resposta;
    auto fim = resto.find(Delimitador);
    resto = fim == std::string::npos || Delimitador.empty() ? std::string() : resto.substr(fim + Delimitador.size());
    fim = Delimitador.empty() ? std::string::npos : resto.find(Delimitador);
    const std::string nome = resto.substr(0, fim);
    resto = fim == std::string::npos ? std::string() : resto.substr(fim + Delimitador.size());
    throw EManagerEDoc(nome.empty() && resto.empty() ? Resposta : nome + " " + resto);
}

// Fills Resultado in the fixed order of the answer's fields, so the calls below cannot be
// rearranged. Fields are stored as they are read, which means that Resultado may be partly filled
// when this throws.
void lerRetornoDocumento(const std::string& Linha, const std::string& Delimitador, bool PaginaMDFe,
                         TRetornoManager& Resultado, bool CTe)
{
    try {
        // An empty delimiter is refused before LeitorCampos is built, since that class cannot
        // split by it.
        if (Delimitador.empty())
            throw std::runtime_error("Delimitador não configurado.");
        if (!Utf8Valido(Linha))
            throw std::runtime_error("A resposta não é um texto UTF-8.");
        if (Contem(Maiusculas(Linha), "<HTML") || Contem(Maiusculas(Linha), "<!DOCTYPE"))
            throw std::runtime_error("A resposta é uma página HTML.");
        const bool marcaEPEC = Contem(Linha, " EPEC ");
        LeitorCampos campos(Linha, Delimitador);
        Resultado.protocolo = campos.Proximo("nprotenvio");
        Resultado.chaveAcesso = campos.Proximo("chave");
        const std::string& chave = Resultado.chaveAcesso;
        // The length is checked before the key is cut below, so the fixed positions exist.
        // Counting from 0, position 43 is the check digit, 34 the emission form and 20 to 21 the
        // model, such as "55".
        if (chave.size() != 44 || !std::all_of(chave.begin(), chave.end(), [](unsigned char c) { return std::isdigit(c); }))
            throw std::runtime_error("Chave de acesso inválida: " + chave);
        Resultado.digitoChaveAcesso = chave.substr(43, 1);
        Resultado.formaEmissao = chave.substr(34, 1);
        Resultado.modeloDocumento = chave.substr(20, 2);
        Resultado.EPEC = Resultado.modeloDocumento == "55" && (marcaEPEC || Resultado.formaEmissao == "4");
        Resultado.codigoRetorno = campos.Proximo("cstat");
        Resultado.descricaoRetorno = campos.Proximo("xmotivo");
        Resultado.situacao = campos.Proximo("situacao");
        Resultado.eMailEnviado = campos.Proximo("envemail");
        Resultado.destinatariosEmail = campos.Proximo("email");
        Resultado.dataCancelamento = campos.Proximo("dtCancelamento");
        Resultado.dataAutorizacao = campos.Proximo("dtAutorizacao");
        Resultado.numero_documento = campos.Proximo("nnf");
        // From here on fields may be missing at the end of the answer and then stay empty; the
        // ones before must each be followed by a delimiter.
        Resultado.serie_documento = campos.ProximoOuResto();
        Resultado.protocoloCancelamento = campos.ProximoOuResto();
        // What follows the common fields depends on the document: two closing fields for MDF-e,
        // otherwise the XML, if there is any text left.
        if (PaginaMDFe) {
            Resultado.dataEncerramento = campos.ProximoOuResto();
            Resultado.protocoloEncerramento = campos.ProximoOuResto();
        } else if (!U_TALVO::TiraEspacos(campos.Resto()).empty()) {
            Resultado.xmlDestinatario = extrairXMLProc(U_TALVO::TiraEspacos(campos.Resto()), CTe);
        }
        // Done last because the mapping needs the description and the EPEC flag as well as the
        // word itself.
        Resultado.situacao = situacaoRetorno(Resultado.situacao, Resultado.descricaoRetorno, Resultado.EPEC, PaginaMDFe);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Atenção! O Manager eDoc encontrou problemas com este documento! "
                                             "Verifique! \r") + e.what());
    }
}

// Each mode asks for its own words somewhere in the line, in any case. For EPEC, "EPEC|124|Evento
// recebido" is accepted, but the same line without 124 is not. An unknown mode is never
// recognised.
bool contingenciaReconhecida(const std::string& Modo, const std::string& Linha)
{
    const std::string l = Maiusculas(Linha);
    if (Modo == "FS-DA")
        return Contem(l, "REGISTRADA") && Contem(l, "999");
    if (Modo == "CONTINGENCIA")
        return Contem(l, "REGISTRADA");
    if (Modo == "DPEC")
        return Contem(l, "DPEC") && Contem(l, "124") && Contem(l, "RECEBIDO");
    if (Modo == "EPEC")
        return Contem(l, "EPEC") && Contem(l, "124") && (Contem(l, "RECEBIDO") || Contem(l, "ENVIAD"));
    return false;
}

void aplicarContingencia(const std::string& Modo, bool Reconhecida, TRetornoManager& Resultado)
{
    // This advice is added even when the contingency was not recognised, so it stands before the
    // early return.
    if (Resultado.EPEC && Resultado.codigoRetorno == "468")
        Resultado.descricaoRetorno += "\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e "
                                      "Realize a Trasmissão da NFe Novamente.";
    if (!Reconhecida)
        return;
    // The code matches what contingenciaReconhecida looks for: 999 for the registered modes, 124
    // for DPEC and EPEC. Situation "P" together with the mode stored below is what makes
    // linhaRetorno show FS-DA, DPEC and EPEC in green.
    Resultado.codigoRetorno = Modo == "FS-DA" || Modo == "CONTINGENCIA" ? "999" : "124";
    Resultado.situacao = "P";
    Resultado.descricaoSituacao = "Processamento";
    Resultado.descricaoRetorno =
        Modo == "CONTINGENCIA" ? "MDFe emitido em Contingência" : "NFe emitida em Contingência " + Modo;
    Resultado.descricaoFormaEmissao = Modo;
}

// Skips the first 9 characters and drops whatever follows the closing tag. A rest of 9 characters
// or fewer gives empty text; without the closing tag, everything after the skipped part is kept.
std::string extrairXMLProc(const std::string& Resto, bool CTe)
{
    std::string xml = Resto.size() > 9 ? Resto.substr(9) : std::string();
    const std::string fecha = CTe ? "</cteProc>" : "</nfeProc>";
    const auto fim = xml.find(fecha);
    return fim == std::string::npos ? xml : xml.substr(0, fim + fecha.size());
}

LinhaLog linhaRetorno(const TRetornoManager& Retorno, const std::string& Tipo)
{
    using namespace platform::ui;
    const std::string& s = Retorno.situacao;
    const std::string& modo = Retorno.descricaoFormaEmissao;
    const std::string inicio = Tipo + ": " + Retorno.numero_documento + " : ";
    const std::string codigo = inicio + "Código " + U_TALVO::TiraEspacos(Retorno.codigoRetorno) + "  " +
                               Retorno.descricaoRetorno;
    // A pending note is good news only in these contingency modes and is shown in green without
    // its code. Pending in another mode falls to the red case below, where the code is shown.
    if (s == "C" || (s == "P" && (modo == "FS-DA" || modo == "DPEC" || modo == "SCAN" || modo == "EPEC")))
        return {inicio + Retorno.descricaoRetorno, clGreen};
    if (s == "P" || s == "D" || s == "G")
        return {codigo, clRed};
    // Covers what is neither pending, refused nor authorised, such as "E" or a word
    // situacaoRetorno did not map.
    if (s != "A")
        return {codigo, clBlack};
    return {inicio + Retorno.descricaoRetorno, clGreen};
}

std::string CookieManager(const std::string& Cnpj, const std::string& Grupo, const std::string& Usuario,
                          const std::string& Senha)
{
    using platform::net::UrlEncode;
    // Each value is encoded by itself, so that a "&", "=" or ";" inside a password does not split
    // the cookie's fields.
    return "ManagerAPIWeb=cnpj=" + UrlEncode(Cnpj) + "&grupo=" + UrlEncode(Grupo) + "&usuario=" + UrlEncode(Usuario) +
           "&senha=" + UrlEncode(Senha) + ";";
}

std::string CampoPost(const std::string& Nome, const std::string& Valor)
{
    // Only the value is encoded, so the name must already be fit for a URL. Callers join several
    // fields with "&" themselves.
    return Nome + "=" + U_CodificaTextoURL::CodificaTextoURL(Valor);
}

}
