/*
 * Sets the fields of a slip title from "Caminho=Valor" texts, lists the accepted paths for the
 * help, and checks a title before it is used for a slip. EscreverTitulo first offers a path to
 * EscreverEspecial, which handles values that follow their own rule, and otherwise resolves it
 * through constant tables to a typed pointer into the title, which Converter fills from the text.
 * The help walks the same tables, so writing and help share one list of names. The closing checks
 * read the title's fields, so they belong after all assignments. Refusals are thrown as
 * std::invalid_argument with a message for the user.
 */
#include "finance/gbTituloCampos.h"

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace gbTituloCampos {

using namespace gbCobranca;
using platform::text::UpperCase;

namespace {

// A property of one class of the slip model, by its name, with the member it writes.
template <class C>
struct Campo {
    // Compared with the path exactly, case included, and also printed in the help, so renaming an
    // entry changes what users must type.
    const char* nome;
    // The order of the alternatives matters: Formato uses the index of the held one to pick its
    // description. A new type needs a branch in Converter, an alternative in Membro and a text in
    // Formato.
    std::variant<std::string C::*, int C::*, DateTime C::*, Currency C::*, bool C::*> membro;
};

// The member a path names in one title.
using Membro = std::variant<std::string*, int*, DateTime*, Currency*, bool*>;

// Shared by the three persons of a title; MembroDoCaminho reaches it after stripping, for example,
// "Sacado.Endereco." from the path.
const Campo<TgbEndereco> kEndereco[] = {
    {"Rua", &TgbEndereco::Rua},       {"Numero", &TgbEndereco::Numero}, {"Complemento", &TgbEndereco::Complemento},
    {"Bairro", &TgbEndereco::Bairro}, {"Cidade", &TgbEndereco::Cidade}, {"Estado", &TgbEndereco::Estado},
    {"CEP", &TgbEndereco::CEP},       {"EMail", &TgbEndereco::EMail},
};

// The bank code is not listed here because it is set through SetCodigo, in EscreverEspecial,
// rather than by assigning a member.
const Campo<TgbContaBancaria> kContaBancaria[] = {
    {"CodigoAgencia", &TgbContaBancaria::CodigoAgencia},
    {"DigitoAgencia", &TgbContaBancaria::DigitoAgencia},
    {"PostoAgencia", &TgbContaBancaria::PostoAgencia},
    {"NumeroConta", &TgbContaBancaria::NumeroConta},
    {"DigitoConta", &TgbContaBancaria::DigitoConta},
    {"BancoCorrespondente", &TgbContaBancaria::BancoCorrespondente},
    {"CodigoAgenciaCorrespondente", &TgbContaBancaria::CodigoAgenciaCorrespondente},
    {"DigitoAgenciaCorrespondente", &TgbContaBancaria::DigitoAgenciaCorrespondente},
    {"NumeroContaCorrespondente", &TgbContaBancaria::NumeroContaCorrespondente},
    {"DigitoContaCorrespondente", &TgbContaBancaria::DigitoContaCorrespondente},
    {"CIP", &TgbContaBancaria::CIP},
    {"NomeCliente", &TgbContaBancaria::NomeCliente},
    {"TipoConta", &TgbContaBancaria::TipoConta},
    {"UsoBanco", &TgbContaBancaria::UsoBanco},
    {"TipoContrato", &TgbContaBancaria::TipoContrato},
    {"NumeroContrato", &TgbContaBancaria::NumeroContrato},
    {"DigitoContrato", &TgbContaBancaria::DigitoContrato},
    {"BoletoResponsabilidade", &TgbContaBancaria::BoletoResponsabilidade},
    {"ImprimirDigitoBoleto", &TgbContaBancaria::ImprimirDigitoBoleto},
    {"NossoNumeroRegraPadrao", &TgbContaBancaria::NossoNumeroRegraPadrao},
};

// Fields that the beneficiary, the payer and the guarantor have in common. TipoInscricao is an
// enumeration, which Campo cannot hold, so EscreverEspecial writes it.
const Campo<TgbPessoa> kPessoa[] = {
    {"NumeroCPFCGC", &TgbPessoa::NumeroCPFCGC},
    {"Nome", &TgbPessoa::Nome},
    {"RazaoSocial", &TgbPessoa::RazaoSocial},
    {"EnderecoCedente", &TgbPessoa::EnderecoCedente},
};

// Fields that only the beneficiary has; they are searched before kPessoa, so a name present in
// both would resolve here.
const Campo<TgbCedente> kCedente[] = {
    {"CodigoConvenio", &TgbCedente::CodigoConvenio},
    {"IdentificacaoEmpresa", &TgbCedente::IdentificacaoEmpresa},
    {"CodigoEmpresaBanco", &TgbCedente::CodigoEmpresaBanco},
    {"CodigoCedente", &TgbCedente::CodigoCedente},
    {"DigitoCodigoCedente", &TgbCedente::DigitoCodigoCedente},
    {"LinhaDigitavelRecibPagador", &TgbCedente::LinhaDigitavelRecibPagador},
    {"Cedente7posicoes", &TgbCedente::Cedente7posicoes},
};

// Fields addressed without a prefix. An entry added here becomes both writable and listed in the
// help, in this order; enumerations go to kEnumeracoes instead.
const Campo<TgbTitulo> kTitulo[] = {
    {"OcorrenciaOriginal", &TgbTitulo::OcorrenciaOriginal},
    {"MotivoRejeicaoComando", &TgbTitulo::MotivoRejeicaoComando},
    {"LocalPagamento", &TgbTitulo::LocalPagamento},
    {"SeuNumero", &TgbTitulo::SeuNumero},
    {"NossoNumero", &TgbTitulo::NossoNumero},
    {"NumeroDocumento", &TgbTitulo::NumeroDocumento},
    {"Carteira", &TgbTitulo::Carteira},
    {"DataProcessamento", &TgbTitulo::DataProcessamento},
    {"DataDocumento", &TgbTitulo::DataDocumento},
    {"DataVencimento", &TgbTitulo::DataVencimento},
    {"DataOcorrencia", &TgbTitulo::DataOcorrencia},
    {"DataCredito", &TgbTitulo::DataCredito},
    {"DataAbatimento", &TgbTitulo::DataAbatimento},
    {"DataDesconto", &TgbTitulo::DataDesconto},
    {"DataMoraJuros", &TgbTitulo::DataMoraJuros},
    {"DataProtesto", &TgbTitulo::DataProtesto},
    {"DataBaixa", &TgbTitulo::DataBaixa},
    {"ValorDocumento", &TgbTitulo::ValorDocumento},
    {"DescontoAbatimento", &TgbTitulo::DescontoAbatimento},
    {"ValorCobrado", &TgbTitulo::ValorCobrado},
    {"ValorDespesaCobranca", &TgbTitulo::ValorDespesaCobranca},
    {"ValorAbatimento", &TgbTitulo::ValorAbatimento},
    {"ValorDesconto", &TgbTitulo::ValorDesconto},
    {"ValorMoraJuros", &TgbTitulo::ValorMoraJuros},
    {"ValorIOF", &TgbTitulo::ValorIOF},
    {"ValorOutrasDespesas", &TgbTitulo::ValorOutrasDespesas},
    {"ValorOutrosCreditos", &TgbTitulo::ValorOutrosCreditos},
    {"Parcela", &TgbTitulo::Parcela},
    {"TipoIdentificadorBoleto", &TgbTitulo::TipoIdentificadorBoleto},
    {"CobrancaRegistrada", &TgbTitulo::CobrancaRegistrada},
    {"DataJuliana", &TgbTitulo::DataJuliana},
    {"GeraObsevacaoPadraoVariaveis", &TgbTitulo::GeraObsevacaoPadraoVariaveis},
};

// Being noreturn, it lets callers use the converted value right after the check without an else
// branch. The motivo completes the sentence begun here, so it starts with a lowercase verb phrase.
[[noreturn]] void Recusar(const std::string& caminho, const std::string& valor, const std::string& motivo)
{
    throw std::invalid_argument("O valor de " + caminho + " (" + valor + ") " + motivo);
}

bool Utf8Valido(const std::string& texto)
{
    // The index advances by whole sequences at the end of the body, so each pass starts on a lead
    // byte. An empty text passes.
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // The high bits of the lead byte give the length of the sequence: 0xC3 shifted right by 5
        // is 0x6, so two bytes follow the pattern, as in "ã" (C3 A3). A continuation byte in the
        // lead position matches nothing and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test must come before the loop below, which would otherwise read past the end
        // on a sequence cut short. Lead bytes 0xC0 and 0xC1 are refused because they could only
        // encode ASCII in two bytes.
        if (n == 0 || i + n > texto.size() || (n == 2 && c < 0xC2))
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(texto[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// Digits with points between thousands: "1.500.000" or "1500".
bool Milhares(const std::string& texto)
{
    // Without a point there is no grouping to check, so any run of digits is accepted here;
    // Dinheiro limits its length.
    if (texto.find('.') == std::string::npos)
        return SaoDigitos(texto);
    std::size_t inicio = 0;
    for (std::size_t ponto; (ponto = texto.find('.', inicio)) != std::string::npos; inicio = ponto + 1) {
        const std::string grupo = texto.substr(inicio, ponto - inicio);
        // The first group may have one to three digits, the later ones exactly three; inicio is
        // above 0 only from the second group on. "1.500.000" passes, while "1500.000" fails on its
        // four-digit first group.
        if (!SaoDigitos(grupo) || grupo.size() > 3 || (inicio > 0 && grupo.size() != 3))
            return false;
    }
    // The loop ends with inicio just after the last point, so the final group is still unchecked:
    // "1.50" would fail here with two digits.
    return texto.size() - inicio == 3 && SaoDigitos(texto.substr(inicio));
}

// "1500,50", "1.500,50" and "1500.50": a comma is the decimal separator, and so is a single point
// followed by one or two digits; other points separate thousands.
std::optional<Currency> Dinheiro(const std::string& valor)
{
    // The sign is removed before the split and applied to the total at the end; parsing it with
    // the whole part would lose it in "-0,50", whose whole part is zero.
    std::string texto = Trim(valor);
    const bool negativo = texto.starts_with("-");
    if (negativo)
        texto.erase(0, 1);
    std::size_t separador = texto.find(',');
    if (separador == std::string::npos) {
        const std::size_t ponto = texto.find('.');
        // The point counts as decimal only if it is the first and the last one and at most two
        // characters follow. "1500.50" is therefore 1500 and 50 cents, while "1.500" has three
        // digits after the point and means one thousand five hundred.
        if (ponto != std::string::npos && ponto == texto.rfind('.') && texto.size() - ponto - 1 <= 2)
            separador = ponto;
    }
    std::string inteira = texto.substr(0, separador);
    const std::string decimais = separador == std::string::npos ? "" : texto.substr(separador + 1);
    // A separator with nothing after it, as in "1500,", is refused rather than read as zero cents,
    // and so are more than two decimals, since nothing is rounded.
    if (!Milhares(inteira) || decimais.size() > 2 || (!decimais.empty() && !SaoDigitos(decimais)) ||
        (separador != std::string::npos && decimais.empty()))
        return std::nullopt;
    std::erase(inteira, '.');
    // Counted after the points are gone, so grouping does not use up the limit. With 13 digits the
    // cents stay below 10^15, well inside 64 bits, before the scale is applied.
    if (inteira.size() > 13)
        return std::nullopt;
    // Padding with a zero makes one decimal count as tenths: "1500,5" gives "50", hence 1500 * 100
    // + 50 = 150050 cents. Integer arithmetic avoids binary rounding of the cents.
    const std::int64_t centavos = std::stoll(inteira) * 100 + (decimais.empty() ? 0 : std::stoll((decimais + "0").substr(0, 2)));
    // FromScaled takes units of 1/kScale, so cents are multiplied by kScale / 100.
    return Currency::FromScaled((negativo ? -centavos : centavos) * (Currency::kScale / 100));
}

// Accepts the exact spellings only, without trimming or case folding, so "s" is refused. Converter
// catches the exception and replaces it with one that names the path and the value.
bool Logico(const std::string& valor)
{
    if (valor == "1" || valor == "true" || valor == "S")
        return true;
    if (valor == "0" || valor == "false" || valor == "N")
        return false;
    throw std::invalid_argument("");
}

// The type of the member, not the text, decides how the value is read. Visiting the variant
// compiles one branch per pointer type, and the last else is the bool case.
void Converter(const Membro& membro, const std::string& caminho, const std::string& valor)
{
    std::visit(
        [&](auto* campo) {
            using Tipo = std::remove_pointer_t<decltype(campo)>;
            // Text is stored as given, spaces included, because they may be meant; the integer,
            // date and money branches trim first.
            if constexpr (std::is_same_v<Tipo, std::string>)
                *campo = valor;
            else if constexpr (std::is_same_v<Tipo, int>) {
                const std::string texto = Trim(valor);
                const std::string digitos = texto.starts_with("-") ? texto.substr(1) : texto;
                // Nine digits at most, so std::stoi cannot overflow: 999999999 fits in 32 bits,
                // with or without the minus sign.
                if (!SaoDigitos(digitos) || digitos.size() > 9)
                    Recusar(caminho, valor, "não é um número inteiro");
                *campo = std::stoi(texto);
            } else if constexpr (std::is_same_v<Tipo, DateTime>) {
                if (!platform::text::TryStrToDate(Trim(valor), *campo))
                    Recusar(caminho, valor, "não é uma data dd/mm/aaaa");
            } else if constexpr (std::is_same_v<Tipo, Currency>) {
                const std::optional<Currency> dinheiro = Dinheiro(valor);
                if (!dinheiro)
                    Recusar(caminho, valor, "não é um valor (escreva 1500,50, 1.500,50 ou 1500.50)");
                *campo = *dinheiro;
            } else {
                // Logico does not know the path, so its failure is rethrown here with path and
                // value.
                try {
                    *campo = Logico(valor);
                } catch (const std::invalid_argument&) {
                    Recusar(caminho, valor, "não é S ou N");
                }
            }
        },
        membro);
}

// Searches the table in order and turns the matching pointer to member into a plain pointer into
// this object. The result is valid only while the object lives and stays in place, which is why
// callers that work on a copy resolve the path again in that copy.
template <class C, std::size_t N>
std::optional<Membro> NoObjeto(C& objeto, const Campo<C> (&campos)[N], const std::string& nome)
{
    for (const Campo<C>& campo : campos)
        if (nome == campo.nome)
            return std::visit([&objeto](auto ponteiro) { return Membro(&(objeto.*ponteiro)); }, campo.membro);
    return std::nullopt;
}

// The rest of a path after "Prefixo.", or nothing when the path does not start with it.
bool Resto(const std::string& caminho, const std::string& prefixo, std::string& resto)
{
    // Comparing with the point included keeps "Sacado" from matching "SacadoAvalista.Nome". A path
    // shorter than the prefix compares unequal, and resto is left untouched on failure.
    if (caminho.compare(0, prefixo.size() + 1, prefixo + ".") != 0)
        return false;
    resto = caminho.substr(prefixo.size() + 1);
    return true;
}

// The person a path starts with, and the rest of the path after it.
TgbPessoa* PessoaDoCaminho(TgbTitulo& titulo, const std::string& caminho, std::string& resto)
{
    // The point required by Resto makes the three prefixes exclusive, so the order of these tests
    // does not affect the result. Null means that the path belongs to the title itself.
    if (Resto(caminho, "Cedente", resto))
        return &titulo.Cedente;
    if (Resto(caminho, "Sacado", resto))
        return &titulo.Sacado;
    if (Resto(caminho, "SacadoAvalista", resto))
        return &titulo.SacadoAvalista;
    return nullptr;
}

// Resolves a path in up to three steps: person, sub-object, field. "Sacado.Endereco.CEP" gives the
// payer, then "Endereco", then "CEP" in kEndereco. It returns nothing for an unknown name and also
// for the paths EscreverEspecial handles, as they are in no table.
std::optional<Membro> MembroDoCaminho(TgbTitulo& titulo, const std::string& caminho)
{
    std::string resto;
    TgbPessoa* pessoa = PessoaDoCaminho(titulo, caminho, resto);
    if (!pessoa)
        return NoObjeto(titulo, kTitulo, caminho);
    std::string subcampo;
    if (Resto(resto, "Endereco", subcampo))
        return NoObjeto(pessoa->Endereco, kEndereco, subcampo);
    if (Resto(resto, "ContaBancaria", subcampo))
        return NoObjeto(pessoa->ContaBancaria, kContaBancaria, subcampo);
    // Only the beneficiary has the extra table. A miss falls through to the common fields, so
    // "Cedente.Nome" is found in kPessoa.
    if (pessoa == &titulo.Cedente)
        if (std::optional<Membro> membro = NoObjeto(titulo.Cedente, kCedente, resto))
            return membro;
    return NoObjeto(*pessoa, kPessoa, resto);
}

// The enumerations of the title, written by their ordinal (the kind of document also by its abbreviation).
struct Enumeracao {
    const char* nome;
    // Highest ordinal accepted; the lowest is 0. It is taken from the last enumerator, so an
    // enumerator added after that one must replace it in the table.
    int ultimo;
    // Each enumeration is a different type, so a function does the cast and the assignment. It
    // does not check the range; the caller must pass a checked ordinal.
    void (*escrever)(TgbTitulo&, int);
    const char* formato;
};

const Enumeracao kEnumeracoes[] = {
    {"TipoOcorrencia", toRetornoOutrasOcorrencias,
        [](TgbTitulo& t, int v) { t.TipoOcorrencia = static_cast<TTipoOcorrencia>(v); },
        "número da ocorrência, 0 (registrar) a 70"},
    {"EspecieDocumento", edWarrant, [](TgbTitulo& t, int v) { t.EspecieDocumento = static_cast<TEspecieDocumento>(v); },
        "sigla (DM, DMI, DS, DSI, NP, RC, FAT, CH, ...) ou número 0 a 30"},
    {"AceiteDocumento", adNao, [](TgbTitulo& t, int v) { t.AceiteDocumento = static_cast<TAceiteDocumento>(v); },
        "0 (aceite) ou 1 (sem aceite)"},
    {"EmissaoBoleto", ebBancoNaoReemite, [](TgbTitulo& t, int v) { t.EmissaoBoleto = static_cast<TEmissaoBoleto>(v); },
        "0 (banco emite), 1 (cliente emite), 2 (banco reemite) ou 3 (banco não reemite)"},
};

// Kept apart from kEnumeracoes because the kind of tax id belongs to a person, whereas that table
// writes to the title itself.
constexpr const char* kFormatoInscricao = "0 (CPF, pessoa física), 1 (CNPJ, pessoa jurídica) ou 2 (outro)";

int Ordinal(const std::string& caminho, const std::string& valor, int ultimo)
{
    const std::string texto = Trim(valor);
    // The length is tested before the conversion, so std::stoi sees two digits at most and cannot
    // overflow. With ultimo 3, "2" is accepted and "4" is refused.
    if (!SaoDigitos(texto) || texto.size() > 2 || std::stoi(texto) > ultimo)
        Recusar(caminho, valor, "não é um número de 0 a " + std::to_string(ultimo));
    return std::stoi(texto);
}

// Paths written by rule rather than into a member: the bank code, the kinds and the instruction lines.
bool EscreverEspecial(TgbTitulo& titulo, const std::string& caminho, const std::string& valor)
{
    std::string resto;
    // Returning false for a person's path sends it on to the member tables, and no enumeration of
    // the title is tried for it.
    if (TgbPessoa* pessoa = PessoaDoCaminho(titulo, caminho, resto)) {
        if (resto == "ContaBancaria.Banco.Codigo") {
            if (!SaoDigitos(Trim(valor)) || Trim(valor).size() > 3)
                Recusar(caminho, valor, "não é um código de banco de 1 a 3 dígitos");
            // The code goes through SetCodigo, trimmed like the text just checked, instead of
            // being assigned to a member.
            pessoa->ContaBancaria.Banco.SetCodigo(Trim(valor));
            return true;
        }
        if (resto == "TipoInscricao") {
            pessoa->TipoInscricao = static_cast<TTipoInscricao>(Ordinal(caminho, valor, tiOutro));
            return true;
        }
        return false;
    }
    if (caminho == "Instrucoes") {
        // Appends instead of replacing, so repeating the path adds lines in the order given; any
        // other path overwrites its earlier value.
        titulo.Instrucoes.push_back(valor);
        return true;
    }
    for (const Enumeracao& e : kEnumeracoes)
        if (caminho == e.nome) {
            TEspecieDocumento especie;
            // The abbreviation is tried first, in upper case so that "dm" works too; a value that
            // is none falls to the ordinal. The variable especie has no initial value and is read
            // only when EspecieDaSigla returns true.
            if (caminho == "EspecieDocumento" && EspecieDaSigla(UpperCase(Trim(valor)), especie))
                e.escrever(titulo, especie);
            else
                e.escrever(titulo, Ordinal(caminho, valor, e.ultimo));
            return true;
        }
    return false;
}

// ---- help

template <class C>
const char* Formato(const Campo<C>& campo)
{
    // Must stay in the order of the alternatives of Campo::membro: string, int, DateTime,
    // Currency, bool.
    static const char* const kFormatos[] = {"texto", "número inteiro", "data dd/mm/aaaa",
        "valor: 1500,50, 1.500,50 ou 1500.50", "S ou N"};
    return kFormatos[campo.membro.index()];
}

void Linha(std::string& ajuda, const std::string& caminho, const std::string& formato)
{
    // Pads the path to 44 columns so the formats line up: a 34-character path gets 10 spaces. A
    // longer one still gets a single space, since the unsigned subtraction would wrap around.
    ajuda += "  " + caminho + std::string(caminho.size() < 44 ? 44 - caminho.size() : 1, ' ') + formato + "\n";
}

template <class C, std::size_t N>
void Linhas(std::string& ajuda, const std::string& prefixo, const Campo<C> (&campos)[N])
{
    for (const Campo<C>& campo : campos)
        Linha(ajuda, prefixo + campo.nome, Formato(campo));
}

// Mirrors by hand the paths that PessoaDoCaminho, MembroDoCaminho and EscreverEspecial accept for
// a person; a new sub-object must be added in both places.
void LinhasPessoa(std::string& ajuda, const std::string& pessoa)
{
    Linha(ajuda, pessoa + ".TipoInscricao", kFormatoInscricao);
    Linhas(ajuda, pessoa + ".", kPessoa);
    Linhas(ajuda, pessoa + ".Endereco.", kEndereco);
    Linha(ajuda, pessoa + ".ContaBancaria.Banco.Codigo", "código do banco, 1 a 3 dígitos (341, 104, 1)");
    Linhas(ajuda, pessoa + ".ContaBancaria.", kContaBancaria);
}

// ---- fields cut by the bank's rules

// What the bank's rules make of a title: its barcode, nosso-número digit and slip texts.
std::string Resultado(const TgbTitulo& titulo)
{
    // Works on a copy, so the rules run on t and the caller's title is left as it was.
    TgbTitulo t = titulo;
    std::string agencia = t.Cedente.ContaBancaria.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
    std::string nosso = t.NossoNumero;
    std::string carteira = t.Carteira, especie, uso;
    RegraDoTitulo(t).FormatarBoleto(t, agencia, nosso, carteira, especie, uso);
    // The bars keep neighbouring texts apart: without them "12" followed by "3" would equal "1"
    // followed by "23", and a change could go unnoticed.
    return Juntar({t.CodigoBarra().Codigo, "|", t.DigitoNossoNumero(), "|", agencia, "|", nosso, "|", carteira, "|",
        especie, "|", uso});
}

// The result with the character at i of the path's value changed to two other digits: whether
// either change shows.
bool Muda(const TgbTitulo& titulo, const std::string& caminho, std::size_t i, const std::string& original)
{
    // Two different replacements are tried because one alone may give the same result by
    // coincidence, for example where a check digit takes the same value for both numbers.
    for (int passo : {1, 2}) {
        TgbTitulo t = titulo;
        // The path is resolved in the copy, so the caller's title is not altered. There is no
        // check here: the path must name a text member and i must lie inside its value, as
        // RecusarCortados ensures.
        std::string& texto = std::get<std::string*>(*MembroDoCaminho(t, caminho))[0];
        const char c = texto[i];
        // A digit moves ahead by passo and wraps: 9 becomes 0 and then 1. Any other character
        // becomes 1 and then 2, so the new character always differs from the old one.
        texto[i] = c >= '0' && c <= '9' ? static_cast<char>('0' + (c - '0' + passo) % 10) : static_cast<char>('0' + passo);
        if (Resultado(t) != original)
            return true;
    }
    return false;
}

}

std::string EscreverTitulo(TgbTitulo& titulo, const std::string& atribuicao)
{
    // Splits at the first equals sign, so the value may contain others: "Instrucoes=A=B" stores
    // "A=B".
    const auto igual = atribuicao.find('=');
    if (igual == std::string::npos)
        throw std::invalid_argument("--set recebe Caminho=Valor: " + atribuicao);
    const std::string caminho = atribuicao.substr(0, igual);
    const std::string valor = atribuicao.substr(igual + 1);
    // Checked before anything is written. The message leaves the value out, since it could not be
    // shown as text.
    if (!Utf8Valido(valor))
        throw std::invalid_argument("O valor de " + caminho + " não é texto UTF-8 válido");
    // The special paths come first because the member tables do not know them and would report
    // them as unknown.
    if (EscreverEspecial(titulo, caminho, valor))
        return caminho;
    const std::optional<Membro> membro = MembroDoCaminho(titulo, caminho);
    if (!membro)
        throw std::invalid_argument("Caminho de propriedade desconhecido: " + caminho + " (veja --help)");
    Converter(*membro, caminho, valor);
    return caminho;
}

std::string Ajuda()
{
    std::string ajuda = "Propriedades do título (--set Caminho=Valor):\n";
    Linhas(ajuda, "", kTitulo);
    for (const Enumeracao& e : kEnumeracoes)
        Linha(ajuda, e.nome, e.formato);
    // Instrucoes is in no table, so its line is written here, as EscreverEspecial handles it by
    // name.
    Linha(ajuda, "Instrucoes", "texto; cada --set acrescenta uma linha");
    Linhas(ajuda, "Cedente.", kCedente);
    for (const char* pessoa : {"Cedente", "Sacado", "SacadoAvalista"})
        LinhasPessoa(ajuda, pessoa);
    return ajuda;
}

// Needs NumeroCPFCGC to be set already, so it must run after the assignments. With tipoDado false,
// any kind already in the title is overwritten.
void ConcluirInscricaoSacado(TgbTitulo& titulo, bool tipoDado)
{
    TgbPessoa& sacado = titulo.Sacado;
    const std::string digitos = gbCobranca::SoDigitos(sacado.NumeroCPFCGC);
    // Only the count of digits decides; a count other than 14 or 11, including zero, gives
    // tiOutro.
    const TTipoInscricao pelosDigitos =
        digitos.size() == 14 ? tiPessoaJuridica : digitos.size() == 11 ? tiPessoaFisica : tiOutro;
    if (!tipoDado) {
        sacado.TipoInscricao = pelosDigitos;
        return;
    }
    // A given tiOutro is accepted with any number. A given CPF kind with 14 digits is refused, and
    // so is a CPF or CNPJ kind when the count fits neither.
    if (sacado.TipoInscricao != tiOutro && sacado.TipoInscricao != pelosDigitos)
        throw std::invalid_argument("Sacado.TipoInscricao " + std::to_string(sacado.TipoInscricao) +
                                    (sacado.TipoInscricao == tiPessoaFisica ? " (CPF, 11 dígitos)" : " (CNPJ, 14 dígitos)") +
                                    " não condiz com Sacado.NumeroCPFCGC (" + sacado.NumeroCPFCGC + ", " +
                                    std::to_string(digitos.size()) + " dígitos)");
}

void ExigirParaBoleto(const TgbTitulo& titulo, bool impresso)
{
    // Throws at the first absent field, so the user learns of one at a time, in the order of the
    // calls below.
    const auto exigir = [](bool presente, const char* caminho) {
        if (!presente)
            throw std::invalid_argument(std::string("Falta ") + caminho + ", que o boleto imprime");
    };
    exigir(!EmBranco(titulo.Sacado.Nome), "Sacado.Nome");
    exigir(!EmBranco(titulo.Sacado.NumeroCPFCGC), "Sacado.NumeroCPFCGC");
    if (!impresso)
        return;
    // A default-constructed DateTime stands for a date that was not set.
    exigir(titulo.DataDocumento != DateTime(), "DataDocumento");
    exigir(!EmBranco(titulo.Cedente.Nome), "Cedente.Nome");
}

void RecusarCortados(const TgbTitulo& titulo, const std::vector<std::string>& caminhos)
{
    // The reference is computed once, from the unchanged title; each trial in Muda is compared
    // with it.
    const std::string original = Resultado(titulo);
    for (const std::string& caminho : caminhos) {
        TgbTitulo t = titulo;
        const std::optional<Membro> membro = MembroDoCaminho(t, caminho);
        // Paths outside the member tables, such as Instrucoes or the bank code, and members that
        // are not text are passed over, because the test works by changing one character of a
        // string.
        if (!membro || !std::holds_alternative<std::string*>(*membro))
            continue;
        const std::string valor = *std::get<std::string*>(*membro);
        // Spaces at the ends are ignored, so the test uses the first and last real characters. If
        // a rule keeps four digits of "123456", changing the 6 shows and changing the 1 does not,
        // so the value is refused. A blank or one-character value is skipped, and one whose last
        // character does not show is not refused.
        const std::size_t primeiro = valor.find_first_not_of(' ');
        const std::size_t ultimo = valor.find_last_not_of(' ');
        // A value whose last character shows but whose first does not was cut from the left.
        if (primeiro != std::string::npos && primeiro != ultimo && Muda(titulo, caminho, ultimo, original) &&
            !Muda(titulo, caminho, primeiro, original))
            throw std::invalid_argument("O valor de " + caminho + " (" + valor + ") não cabe no campo do banco " +
                                        titulo.Cedente.ContaBancaria.Banco.Codigo() + ": seriam usados só os últimos "
                                        "caracteres");
    }
}

}
