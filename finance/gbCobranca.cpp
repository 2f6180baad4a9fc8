/*
 * Joins the bank rule classes to the data they work on: titles, bar codes, and remittance and
 * return files. A bank code padded to three digits picks a rule object from one table, and
 * CodigoBarra, the check digits, GerarRemessa and LerRetorno go through that lookup. A bar code is
 * built from the rule's free field, the due date factor and the value in cents, and the typed
 * line, the bar pattern and the picture are all derived from that 44-digit text. A return file is
 * read through a line source that can look ahead, so its first line can choose the layout and the
 * bank before the rule's reader takes it. The fitting and check digit routines work on text
 * without state of their own, while the collection's Titulos list is what remittance, return and
 * report share.
 */
#include "finance/gbCobranca.h"

#include "platform/report/Render.h"

#include "finance/gbCob001.h"
#include "finance/gbCob004.h"
#include "finance/gbCob021.h"
#include "finance/gbCob033.h"
#include "finance/gbCob094.h"
#include "finance/gbCob104.h"
#include "finance/gbCob212.h"
#include "finance/gbCob224.h"
#include "finance/gbCob237.h"
#include "finance/gbCob246.h"
#include "finance/gbCob275.h"
#include "finance/gbCob329.h"
#include "finance/gbCob341.h"
#include "finance/gbCob347.h"
#include "finance/gbCob356.h"
#include "finance/gbCob399.h"
#include "finance/gbCob409.h"
#include "finance/gbCob422.h"
#include "finance/gbCob453.h"
#include "finance/gbCob457.h"
#include "finance/gbCob479.h"
#include "finance/gbCob604.h"
#include "finance/gbCob643.h"
#include "finance/gbCob653.h"
#include "finance/gbCob707.h"
#include "finance/gbCob745.h"
#include "finance/gbCob748.h"
#include "finance/gbCob756.h"
#include "finance/gbCobArquivo.h"

#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include "platform/os/Files.h"
#include "platform/os/TextFile.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace gbCobranca {

namespace {

// The rule classes by name: one row per bank, each defined in its own unit.
const TgbBancoRegra* const kRegistro[] = {
    &gbCob001::TgbBanco001, &gbCob004::TgbBanco004, &gbCob021::TgbBanco021, &gbCob033::TgbBanco033,
    &gbCob094::TgbBanco094, &gbCob104::TgbBanco104, &gbCob212::TgbBanco212, &gbCob224::TgbBanco224,
    &gbCob237::TgbBanco237, &gbCob246::TgbBanco246, &gbCob275::TgbBanco275, &gbCob329::TgbBanco329,
    &gbCob341::TgbBanco341, &gbCob347::TgbBanco347, &gbCob356::TgbBanco356, &gbCob399::TgbBanco399,
    &gbCob409::TgbBanco409, &gbCob422::TgbBanco422, &gbCob453::TgbBanco453, &gbCob457::TgbBanco457,
    &gbCob479::TgbBanco479, &gbCob604::TgbBanco604, &gbCob643::TgbBanco643, &gbCob653::TgbBanco653,
    &gbCob707::TgbBanco707, &gbCob745::TgbBanco745, &gbCob748::TgbBanco748, &gbCob756::TgbBanco756,
};

// The message must contain "%s"; the text before it, the code and the text after it are joined, so
// "banco %s não" with "237" gives "banco 237 não".
std::string ComCodigo(const std::string& mensagem, const std::string& codigo)
{
    const auto posicao = mensagem.find("%s");
    return mensagem.substr(0, posicao) + codigo + mensagem.substr(posicao + 2);
}

// Code 229 has no rules of its own: texts that name the bank say 237.
std::string CodigoExibido(const std::string& codigo)
{
    return codigo == "229" ? "237" : codigo;
}

// Fitting to three digits fills a short code and keeps the end of a long one: "1" becomes "001"
// and "0237" becomes "237". RegraPorCodigo accepts nothing but three characters, so codes typed by
// users pass through here first.
std::string CodigoDaRegra(const std::string& codigo)
{
    return AjustarZeros(codigo, 3);
}

// The rules by three-digit code, indexed by its value; built once from the registry.
const TgbBancoRegra* RegraPorCodigo(std::string_view codigo)
{
    // Filled on the first call and not at program start, because the rule objects live in other
    // units whose initialization order relative to this one is not fixed by the language.
    static const auto tabela = [] {
        std::array<const TgbBancoRegra*, 1000> t{};
        // The code must be a number from 0 to 999 to fall inside the table. If two rules carried
        // the same code, the later one in kRegistro would replace the earlier.
        for (const TgbBancoRegra* regra : kRegistro)
            t[static_cast<std::size_t>(std::stoi(regra->Codigo))] = regra;
        return t;
    }();
    // No padding is done here: "1" gives null although "001" may have a rule.
    if (codigo.size() != 3)
        return nullptr;
    // Builds the index digit by digit, "237" passing through 2, 23 and 237. Three digits cannot
    // exceed 999, so the index stays inside the 1000 entries.
    std::size_t indice = 0;
    for (char c : codigo) {
        if (c < '0' || c > '9')
            return nullptr;
        indice = indice * 10 + static_cast<std::size_t>(c - '0');
    }
    return tabela[indice];
}

// Lookup that throws instead of giving null. semRegra is the caller's message with a "%s" for the
// code, so each use can say what is unavailable; the code searched is the one given, and
// CodigoExibido changes only what the message shows.
const TgbBancoRegra& Regra(const std::string& codigo, const char* semRegra)
{
    const TgbBancoRegra* regra = RegraPorCodigo(codigo);
    if (!regra)
        throw std::runtime_error(ComCodigo(semRegra, CodigoExibido(codigo)));
    return *regra;
}

constexpr const char* kBoletosIndisponiveis = "Os boletos para o banco %s não estão disponíveis";

// One code point of a UTF-8 text from position i on; i moves past it. A broken
// sequence counts as one unknown character.
char32_t ProximoCaractere(const std::string& texto, std::size_t& i)
{
    // The byte is made unsigned first, because where char is signed a byte from 0x80 up would be
    // negative and the range tests below would misread it.
    const auto first = static_cast<unsigned char>(texto[i]);
    // The leading bits tell how many continuation bytes follow: 110 one, 1110 two, 11110 three.
    // The value 4 marks a byte that cannot start a character, such as a stray continuation byte.
    const std::size_t extra = first < 0x80 ? 0 : (first >> 5) == 0x6 ? 1 : (first >> 4) == 0xE ? 2 : (first >> 3) == 0x1E ? 3 : 4;
    if (extra == 0) {
        ++i;
        return first;
    }
    // A sequence cut off by the end of the text is caught here, before the loop would read past
    // it. Just one byte is passed over, so reading resumes at the very next one.
    if (extra == 4 || i + extra >= texto.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the value bits of the first byte, 0x1F, 0x0F or 0x07 for one, two or three
    // followers. "é" is C3 A9: 0xC3 leaves 3, and 3 shifted by six bits plus 0x29 gives 0xE9.
    char32_t valor = first & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(texto[i + k]);
        // Moving by one byte alone keeps a plain letter that follows a broken start from being
        // swallowed with it.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        valor = (valor << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return valor;
}

constexpr bool LetraOuDigitoAscii(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Capital of the letters the texts hold (ASCII and the Latin-1 letters).
char32_t Maiuscula(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // The Latin-1 small letters lie 32 above their capitals. 0xF7 is the division sign, which has
    // no capital, and 0xFF stays out because its capital is not in Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    return c;
}

// Steps 3 of the fitting: the characters kept, the accented capitals made plain, any other a blank.
char CaractereAjustado(char32_t c)
{
    // Punctuation that passes through the fitting unchanged; an ASCII character that is neither
    // here nor a letter, digit or blank is replaced by a blank.
    static constexpr std::string_view sinais = "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
    static constexpr auto mantidos = [] {
        std::array<bool, 0x80> tabela{};
        for (char32_t a = 0; a < 0x80; ++a)
            tabela[a] = a == ' ' || LetraOuDigitoAscii(a) || sinais.find(static_cast<char>(a)) != sinais.npos;
        return tabela;
    }();
    // Below 0x80 the table decides, and the test also keeps the index inside its 128 entries.
    if (c < 0x80)
        return mantidos[c] ? static_cast<char>(c) : ' ';
    // Only capitals are listed from here on, so callers apply Maiuscula first: "é" (0xE9) becomes
    // 0xC9 and then 'E', while 0xE9 passed directly would end as a blank. 0xC5 and 0xC6 are not in
    // the A range and also give blanks.
    if (c >= 0xC0 && c <= 0xC4)
        return 'A';
    if (c == 0xC7)
        return 'C';
    if (c >= 0xC8 && c <= 0xCB)
        return 'E';
    if (c >= 0xCC && c <= 0xCF)
        return 'I';
    if (c == 0xD1)
        return 'N';
    if (c >= 0xD2 && c <= 0xD6)
        return 'O';
    if (c >= 0xD9 && c <= 0xDC)
        return 'U';
    return ' ';
}

// CaractereAjustado(Maiuscula(c)) for each ASCII character.
const std::array<char, 0x80> kAjusteAscii = [] {
    std::array<char, 0x80> tabela{};
    for (char32_t c = 0; c < 0x80; ++c)
        tabela[c] = CaractereAjustado(Maiuscula(c));
    return tabela;
}();

// The cast matters: with a signed char the bytes of accented UTF-8 letters would be negative,
// count as controls and be trimmed away.
bool BrancoOuControle(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

}

// The name must be "TgbBanco" followed by three digits, 11 characters in all, so what remains
// after the first 8 is exactly the code. An unknown name gives null and the caller chooses the
// message.
const TgbBancoRegra* EncontrarRegra(const std::string& nomeClasse)
{
    if (nomeClasse.size() != 11 || nomeClasse.compare(0, 8, "TgbBanco") != 0)
        return nullptr;
    return RegraPorCodigo(std::string_view(nomeClasse).substr(8));
}

// For slips: a bank without rules raises the message about unavailable slips, where the file
// routines use a message of their own.
const TgbBancoRegra& RegraDoBanco(const std::string& codigo)
{
    return Regra(CodigoDaRegra(codigo), kBoletosIndisponiveis);
}

const TgbBancoRegra& RegraDoTitulo(const TgbTitulo& ATitulo)
{
    return RegraDoBanco(ATitulo.Cedente.ContaBancaria.Banco.Codigo());
}

// A rule with no remittance entry is refused with an exception that names the bank. That differs
// from SemArquivoRemessa, which is a valid entry and reports false.
bool GerarRemessa(const TgbBancoRegra& regra, TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    if (!regra.GerarRemessa)
        throw std::runtime_error(std::string("Geração de arquivo remessa não está disponível para o banco ") +
                                 regra.Codigo + " - " + regra.Nome);
    return regra.GerarRemessa(ACobranca, Remessa);
}

bool LerRetorno(const TgbBancoRegra& regra, TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    if (!regra.LerRetorno)
        throw std::runtime_error(std::string("Processamento de arquivo retorno não está disponível para o banco ") +
                                 regra.Codigo + " - " + regra.Nome);
    return regra.LerRetorno(ACobranca, Retorno);
}

// Wraps a list already in memory as a line source, so the bank readers need only one form of
// input.
bool LerRetorno(const TgbBancoRegra& regra, TgbCobranca& ACobranca, const std::vector<std::string>& Retorno)
{
    TgbLinhasLista linhas(Retorno);
    return LerRetorno(regra, ACobranca, linhas);
}

// Lines already looked at by Espiar come out first, in their order; only when none wait is the
// source read again. Looking ahead therefore never loses or reorders a line.
bool TgbLinhasRetorno::Proxima(std::string& linha)
{
    if (espiadas_.empty())
        return Ler(linha);
    linha = std::move(espiadas_.front());
    espiadas_.pop_front();
    return true;
}

// Gives the line n places ahead without consuming it, 0 being the next one, or null when the input
// ends before it. The pointer refers to the queue of waiting lines and holds only until Proxima
// takes that line out.
const std::string* TgbLinhasRetorno::Espiar(std::size_t n)
{
    // The queue's size is tested before Ler is called; the other way round, a line would be read
    // and then dropped once enough were waiting.
    for (std::string linha; espiadas_.size() <= n && Ler(linha);)
        espiadas_.push_back(std::move(linha));
    return n < espiadas_.size() ? &espiadas_[n] : nullptr;
}

bool TgbLinhasLista::Ler(std::string& linha)
{
    if (proxima_ >= linhas_.size())
        return false;
    linha = linhas_[proxima_++];
    return true;
}

// For a rule whose bank has no remittance file: nothing is added to the list, and the false makes
// TgbCobranca::GerarRemessa return without writing a file.
bool SemArquivoRemessa(TgbCobranca&, std::vector<std::string>&)
{
    return false;
}

// The return-file counterpart: no line is consumed and false goes back to the caller of
// LerRetorno.
bool SemArquivoRetorno(TgbCobranca&, TgbLinhasRetorno&)
{
    return false;
}

// ---- text routines

std::string Juntar(std::initializer_list<std::string_view> partes)
{
    // The lengths are added first so that the text is allocated once, however many parts there
    // are.
    std::size_t tamanho = 0;
    for (std::string_view parte : partes)
        tamanho += parte.size();
    std::string resultado;
    resultado.reserve(tamanho);
    for (std::string_view parte : partes)
        resultado.append(parte);
    return resultado;
}

// Joins the parts in the object's own buffer, without allocating, as long as they fit in kTamanho
// characters.
TgbCampoLivre::TgbCampoLivre(std::initializer_list<std::string_view> partes)
{
    for (std::string_view parte : partes)
        tamanho_ += parte.size();
    // A text that is too long is kept whole in outro_ and its real length in tamanho_, not cut, so
    // that CodigoBarra can refuse it and quote it.
    if (tamanho_ > kTamanho) {
        outro_ = Juntar(partes);
        return;
    }
    char* destino = dados_;
    for (std::string_view parte : partes)
        destino = std::copy(parte.begin(), parte.end(), destino);
}

// Appends the modulo 11 digit, weights 2 to 9, of the text held so far, and returns the object so
// that calls can be chained.
TgbCampoLivre& TgbCampoLivre::ComDigitoModulo11()
{
    const char digito = DVModulo11({Texto()}, 9)[0];
    // Three cases: room left in the buffer; a buffer exactly full, whose text moves to outro_
    // before the digit is added; and a text that is in outro_ already. tamanho_ is raised only
    // afterwards, because the cases are told apart by its old value.
    if (tamanho_ < kTamanho)
        dados_[tamanho_] = digito;
    else if (tamanho_ == kTamanho)
        outro_.assign(Texto()).push_back(digito);
    else
        outro_.push_back(digito);
    ++tamanho_;
    return *this;
}

namespace {

// The fitted text written over the w characters at destino.
void AjustarTextoEm(std::string_view texto, std::size_t w, bool alinharEsquerda, char preenchimento, char* destino)
{
    // Only a letter or digit can serve as filler; anything else turns into a blank.
    if (!LetraOuDigitoAscii(static_cast<unsigned char>(preenchimento)))
        preenchimento = ' ';
    std::size_t inicio = 0;
    std::size_t fim = texto.size();
    while (inicio < fim && BrancoOuControle(texto[inicio]))
        ++inicio;
    while (fim > inicio && BrancoOuControle(texto[fim - 1]))
        --fim;
    // The filler is capitalized like the rest of the text, so the result holds no small letters.
    const char enchimento = static_cast<char>(Maiuscula(static_cast<unsigned char>(preenchimento)));
    const std::string_view aparado = texto.substr(inicio, fim - inicio);
    // Plain ASCII fits one character per byte, straight into the result: only the rest is filled.
    if (std::all_of(aparado.begin(), aparado.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Text aligned left loses its end when too long, text aligned right loses its start. For
        // "12345" in 3 places aligned right, n is 3 and de is 2, which gives "345"; "7" with
        // filler '0' gives "007".
        const std::size_t n = std::min(aparado.size(), w);
        const std::size_t de = alinharEsquerda ? 0 : aparado.size() - n;
        char* para = destino + (alinharEsquerda ? 0 : w - n);
        std::fill_n(alinharEsquerda ? destino + n : destino, w - n, enchimento);
        for (std::size_t k = 0; k < n; ++k)
            para[k] = kAjusteAscii[static_cast<unsigned char>(aparado[de + k])];
        return;
    }
    // Beyond ASCII a character takes several bytes but one place in the result, so the text is
    // converted first and measured afterwards: "São" is 4 bytes and becomes the 3 characters
    // "SAO".
    std::fill_n(destino, w, enchimento);
    const std::string original(aparado);
    std::string ajustado;
    for (std::size_t i = 0; i < original.size();)
        ajustado += CaractereAjustado(Maiuscula(ProximoCaractere(original, i)));
    const std::size_t n = std::min(ajustado.size(), w);
    std::copy_n(ajustado.begin() + (alinharEsquerda ? 0 : ajustado.size() - n), n, destino + (alinharEsquerda ? 0 : w - n));
}

}

// The fitted text always has exactly largura characters; a width of zero or less gives an empty
// text.
std::string AjustarTexto(const std::string& texto, int largura, bool alinharEsquerda, char preenchimento)
{
    // One result object on every path, so that it is built in the caller's place and never copied.
    std::string resultado;
    if (largura > 0) {
        resultado.assign(static_cast<std::size_t>(largura), ' ');
        AjustarTextoEm(texto, resultado.size(), alinharEsquerda, preenchimento, resultado.data());
    }
    return resultado;
}

// Same result as AjustarZeros, but written straight into the object's buffer when the width fits
// there; a wider one goes through the constructor and ends in outro_. A negative width counts as
// zero.
TgbCampoLivre TgbCampoLivre::Zeros(const std::string& texto, int largura)
{
    if (largura > static_cast<int>(kTamanho))
        return TgbCampoLivre({AjustarZeros(texto, largura)});
    TgbCampoLivre campo({});
    campo.tamanho_ = static_cast<std::size_t>(std::max(largura, 0));
    AjustarTextoEm(texto, campo.tamanho_, false, '0', campo.dados_);
    return campo;
}

// Blank text gives zeros only, and a text longer than the width keeps its last characters: "0237"
// in 3 places is "237".
std::string AjustarZeros(const std::string& texto, int largura)
{
    return AjustarTexto(texto, largura, false, '0');
}

std::string AplicarMascara(const std::string& mascara, const std::string& texto)
{
    // "mask;save literals;blank": the mask's data positions take the text's characters in order.
    std::string formato = mascara;
    // These two values hold for a mask without ';': literals are expected in the text as well, and
    // missing characters show as '_'.
    bool guardaLiterais = true;
    char branco = '_';
    if (const auto fimFormato = mascara.find(';'); fimFormato != std::string::npos) {
        formato = mascara.substr(0, fimFormato);
        const std::string resto = mascara.substr(fimFormato + 1);
        // A second part that starts with '0' or is empty means the text carries no literals. A
        // third part that is empty leaves the blank at '_'.
        guardaLiterais = !resto.empty() && resto[0] != '0';
        if (const auto separador = resto.find(';'); separador != std::string::npos && separador + 1 < resto.size())
            branco = resto[separador + 1];
    }
    static const std::string posicoes = "09#LlAaCc";
    std::string entrada = texto;
    if (!guardaLiterais && formato.find('!') != std::string::npos) {
        // Right-justified: the text's last characters fill the positions, blanks lead a short one.
        std::size_t vagas = 0;
        for (std::size_t m = 0; m < formato.size(); ++m) {
            // A backslash makes the next character a literal, so it is skipped and not counted as
            // a position even when it is one of the position characters.
            if (formato[m] == '\\') ++m;
            else if (posicoes.find(formato[m]) != std::string::npos) ++vagas;
        }
        // With 11 positions and a text of 9 characters, two blanks go in front; with 13 characters
        // the first two are cut. After this the text fills the positions exactly.
        entrada = entrada.size() > vagas ? entrada.substr(entrada.size() - vagas)
                                         : std::string(vagas - entrada.size(), branco) + entrada;
    }
    std::string resultado;
    std::size_t t = 0;
    for (std::size_t m = 0; m < formato.size(); ++m) {
        const char c = formato[m];
        // Control characters of the mask, which leave nothing in the result. An escaped one does
        // not get here, because c is then the backslash.
        if (c == '!' || c == '<' || c == '>')
            continue;
        // A backslash at the very end of the mask has nothing to escape and is written as itself.
        const bool escapado = c == '\\' && m + 1 < formato.size();
        if (!escapado && posicoes.find(c) != std::string::npos) {
            // Once the text runs out, the remaining positions show the blank character; text left
            // over after the last position is dropped.
            resultado += t < entrada.size() ? entrada[t++] : branco;
            continue;
        }
        const char literal = escapado ? formato[++m] : c;
        resultado += literal;
        // When the text carries its literals, the matching character must be passed over too. With
        // mask "##-##" and text "12-34" the result is "12-34"; without this step the hyphen would
        // land in a position and give "12--3".
        if (guardaLiterais && t < entrada.size() && entrada[t] == literal)
            ++t;
    }
    return resultado;
}

std::string SoDigitos(const std::string& texto)
{
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

// An empty text does not count as digits, so a true result means there is at least one.
bool SaoDigitos(const std::string& texto)
{
    return !texto.empty() && texto.find_first_not_of("0123456789") == std::string::npos;
}

// Starts at the first digit from 1 to 9 or at a minus sign: "000120" gives "120", "00-5" gives
// "-5", and a text of zeros alone gives an empty text, not "0".
std::string SemZerosAEsquerda(const std::string& texto)
{
    const auto inicio = texto.find_first_of("-123456789");
    return inicio == std::string::npos ? std::string() : texto.substr(inicio);
}

// Counts bytes, unlike Tamanho. A negative quantity gives an empty text and one beyond the end
// gives the whole text.
std::string Inicio(const std::string& texto, int quantidade)
{
    return texto.substr(0, quantidade < 0 ? 0 : static_cast<std::size_t>(quantidade));
}

std::string Trim(const std::string& texto)
{
    std::size_t inicio = 0;
    std::size_t fim = texto.size();
    while (inicio < fim && BrancoOuControle(texto[inicio]))
        ++inicio;
    while (fim > inicio && BrancoOuControle(texto[fim - 1]))
        --fim;
    return texto.substr(inicio, fim - inicio);
}

bool EmBranco(const std::string& texto)
{
    return Trim(texto).empty();
}

// Counts characters and not bytes by leaving out the UTF-8 continuation bytes (10xxxxxx): "São" is
// 3, though its size is 4.
int Tamanho(const std::string& texto)
{
    int n = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

namespace {

struct Sigla {
    TEspecieDocumento especie;
    const char* sigla;
};

// Read in both directions, by SiglaEspecie and EspecieDaSigla, so neither a kind nor an
// abbreviation may appear twice or the first row would hide the other.
const Sigla kSiglas[] = {
    {edApoliceSeguro, "AP"}, {edCheque, "CH"}, {edDuplicataMercantil, "DM"}, {edDuplicataMercantialIndicacao, "DMI"},
    {edDuplicataRural, "DR"}, {edDuplicataServico, "DS"}, {edDuplicataServicoIndicacao, "DSI"}, {edFatura, "FAT"},
    {edLetraCambio, "LC"}, {edMensalidadeEscolar, "ME"}, {edTriplicataMercantil, "TM"},
    {edNotaCreditoComercial, "NCC"}, {edNotaCreditoExportacao, "NCE"}, {edNotaCreditoIndustrial, "NCI"},
    {edNotaCreditoRural, "NCR"}, {edNotaDebito, "ND"}, {edNotaPromissoria, "NP"}, {edNotaPromissoriaRural, "NPR"},
    {edNotaSeguro, "NS"}, {edParcelaConsorcio, "PC"}, {edRecibo, "RC"}, {edTriplicataServico, "TS"},
};

}

std::string SiglaEspecie(TEspecieDocumento especie)
{
    for (const Sigla& s : kSiglas)
        if (s.especie == especie)
            return s.sigla;
    return {};
}

// The match is exact, capitals included. When nothing matches, especie keeps the value it had.
bool EspecieDaSigla(const std::string& sigla, TEspecieDocumento& especie)
{
    for (const Sigla& s : kSiglas)
        if (sigla == s.sigla) {
            especie = s.especie;
            return true;
        }
    return false;
}

// Codes of up to 7 characters share a width of 7 and longer ones keep their own length: "12345"
// gives 7 and an 8-character code gives 8.
int LarguraCodigoCedente(const TgbCedente& ACedente)
{
    const int tamanho = Tamanho(ACedente.CodigoCedente);
    return tamanho >= 8 ? tamanho : 7;
}

// ---- check digits

void DigitoInvalido(char c)
{
    throw platform::text::ConvertError("'" + std::string(1, c) + "' não é um número inteiro válido");
}

namespace {

// The digits of the parts as one number, from the rightmost on.
template <typename Somar>
void PorDigitoDaDireita(std::initializer_list<std::string_view> partes, Somar somar)
{
    // Going through the parts backwards, and through each part backwards, weighs a number split
    // into pieces exactly as if it were joined, so callers need not build the joined text.
    for (auto parte = std::rbegin(partes); parte != std::rend(partes); ++parte)
        for (auto i = parte->size(); i-- > 0;)
            somar(ValorDigito((*parte)[i]));
}

// Digits are weighted 2, 1, 2, 1 from the right and the digits of each product are added. For
// "45", 5 doubled is 10 and counts 1, plus 4 makes 5, so the check digit is 10 - 5 = 5.
int DigitoModulo10(std::initializer_list<std::string_view> partes)
{
    // The digits of twice each value, added.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int soma = 0;
    bool dobra = true;
    PorDigitoDaDireita(partes, [&](int valor) {
        soma += dobra ? kDobro[valor] : valor;
        dobra = !dobra;
    });
    // A sum that is a multiple of 10 would give 10, which is not one digit, so it becomes 0.
    const int digito = 10 - soma % 10;
    return digito == 10 ? 0 : digito;
}

// The value in decimal with zeros on the left over the width at destino; the value fits the width.
char* EscreverDigitos(char* destino, long long valor, std::size_t largura)
{
    // Written from the right, 7 in a width of 4 becomes "0007". The end is returned so that one
    // field can be written right after another.
    char* const fim = destino + largura;
    for (char* p = fim; p != destino; valor /= 10)
        *--p = static_cast<char>('0' + valor % 10);
    return fim;
}

}

std::string DVModulo10(const std::string& numero)
{
    return DVModulo10({numero});
}

// The weights run from 2 up to pesoMaximo, starting at the rightmost digit, and then begin again
// at 2. For "237" with a maximum of 9: 7×2 + 3×3 + 2×4 = 31, and 31 % 11 leaves 9.
int RestoModulo11(std::initializer_list<std::string_view> partes, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    PorDigitoDaDireita(partes, [&](int valor) {
        soma += valor * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    });
    return soma % 11;
}

std::string DVModulo10(std::initializer_list<std::string_view> partes)
{
    return std::to_string(DigitoModulo10(partes));
}

// Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0. From the
// remainder 9 of "237" comes the digit 2.
std::string DVModulo11(std::initializer_list<std::string_view> partes, int pesoMaximo)
{
    const int resto = RestoModulo11(partes, pesoMaximo);
    return std::to_string(resto <= 1 ? 0 : 11 - resto);
}

// With restoDireto the remainder itself is returned; it can be "10", two characters, so the caller
// has to deal with that case.
std::string DVModulo11(const std::string& numero, int pesoMaximo, bool restoDireto)
{
    if (restoDireto)
        return std::to_string(RestoModulo11({numero}, pesoMaximo));
    return DVModulo11({numero}, pesoMaximo);
}

// Weights run from 2 to 7. Remainder 1, which would give 10, is written as "P" to keep it apart
// from remainder 0, which gives "0".
std::string DVModulo11ComP(const std::string& numero)
{
    const int resto = RestoModulo11({numero}, 7);
    return resto == 1 ? "P" : std::to_string(resto == 0 ? 0 : 11 - resto);
}

std::string DVModulo11Base9(const std::string& numero)
{
    return DVModulo11(numero, 9, false);
}

// Differs from DVModulo11 only for remainder 0, which gives 1 here; remainder 1 still gives 0.
// With restoDireto the raw remainder, up to 10, comes back.
std::string DVModulo11Alternativo(const std::string& numero, int pesoMaximo, bool restoDireto)
{
    const int resto = RestoModulo11({numero}, pesoMaximo);
    if (restoDireto)
        return std::to_string(resto);
    return std::to_string(resto == 0 ? 1 : resto == 1 ? 0 : 11 - resto);
}

// The first digit takes the first weight. The counter runs on across the parts, so a number may be
// split anywhere, and the weights start over when they run out; pesos must hold digits and must
// not be empty.
int SomaPesosDaEsquerda(std::initializer_list<std::string_view> partes, std::string_view pesos)
{
    int soma = 0;
    std::size_t i = 0;
    for (std::string_view parte : partes)
        for (char c : parte)
            soma += ValorDigito(c) * (pesos[i++ % pesos.size()] - '0');
    return soma;
}

std::string DVPesos1973(const std::string& numero)
{
    return DVPesos1973({numero});
}

// The weights are tied to positions from the left, so leading zeros change the digit. "0124" gives
// 0×0 + 1×1 + 2×9 + 4×7 = 47 and the digit 7, while "124" gives 0 + 2 + 36 = 38 and the digit 8.
std::string DVPesos1973(std::initializer_list<std::string_view> partes)
{
    constexpr std::string_view pesos = "019731973197319731973";
    std::size_t tamanho = 0;
    for (std::string_view parte : partes)
        tamanho += parte.size();
    // Without this limit the weights would silently start over at the 22nd digit.
    if (tamanho > pesos.size())
        throw std::runtime_error("O número \"" + Juntar(partes) + "\" passa dos 21 dígitos do cálculo de pesos 1973");
    return std::to_string(SomaPesosDaEsquerda(partes, pesos) % 10);
}

std::string FatorVencimento(DateTime data)
{
    std::string texto(4, '0');
    EscreverDigitos(texto.data(), NumeroFatorVencimento(data), 4);
    return texto;
}

// Whole days from the base date to the due date: 03/07/2000 is day 36710, which gives 1000.
int NumeroFatorVencimento(DateTime data)
{
    // A date never set gives factor 0, written "0000" in the bar code.
    if (data.Value() == 0)
        return 0;
    constexpr double kDataBase = 35710;  // 07/10/1997
    // Truncation drops the time of day, so every hour of a day has the same factor.
    const double dias = std::trunc(data.Value() - kDataBase);
    if (dias < 0)
        throw std::runtime_error("A data de vencimento é anterior a 07/10/1997, a base do fator de vencimento");
    // After 9999 (21/02/2025) the factor starts again at 1000 and runs through 9999.
    const auto n = static_cast<long long>(dias);
    // Day 10000 gives (10000 - 10000) % 9000 + 1000 = 1000, day 18999 gives 9999, and day 19000 is
    // 1000 again. The result therefore always fits the four digits written by FatorVencimento and
    // CodigoBarra.
    return static_cast<int>(n <= 9999 ? n : (n - 10000) % 9000 + 1000);
}

// ---- data model

void TgbEndereco::Assign(const TgbEndereco& AEndereco)
{
    *this = AEndereco;
}

// The code is stored either empty or with three characters: "1" becomes "001", while blank text,
// which is fitted to "000", means that no bank is set.
void TgbBanco::SetCodigo(const std::string& value)
{
    const std::string codigo = AjustarZeros(value, 3);
    codigo_ = codigo == "000" ? std::string() : codigo;
}

std::string TgbBanco::Digito() const
{
    return codigo_.empty() ? std::string() : DVModulo11(codigo_, 9);
}

// Throws when the bank has no rules, so callers that may meet an account without a bank test
// Codigo first, as LinhasPessoa does.
std::string TgbBanco::Nome() const
{
    return Regra(CodigoDaRegra(codigo_), "O banco %s não está disponível").GetNomeBanco();
}

void TgbBanco::Assign(const TgbBanco& ABanco)
{
    SetCodigo(ABanco.Codigo());
}

// Copied field by field; a field added to the class has to be added here too, or copies will lack
// it.
void TgbContaBancaria::Assign(const TgbContaBancaria& AContaBancaria)
{
    const TgbContaBancaria& a = AContaBancaria;
    Banco.Assign(a.Banco);
    CodigoAgencia = a.CodigoAgencia;
    DigitoAgencia = a.DigitoAgencia;
    PostoAgencia = a.PostoAgencia;
    NumeroConta = a.NumeroConta;
    DigitoConta = a.DigitoConta;
    NomeCliente = a.NomeCliente;
    TipoConta = a.TipoConta;
    UsoBanco = a.UsoBanco;
    TipoContrato = a.TipoContrato;
    NumeroContrato = a.NumeroContrato;
    DigitoContrato = a.DigitoContrato;
}

void TgbPessoa::Assign(const TgbPessoa& APessoa)
{
    TipoInscricao = APessoa.TipoInscricao;
    NumeroCPFCGC = APessoa.NumeroCPFCGC;
    Nome = APessoa.Nome;
    EnderecoCedente = APessoa.EnderecoCedente;
    RazaoSocial = APessoa.RazaoSocial;
    Endereco.Assign(APessoa.Endereco);
    ContaBancaria.Assign(APessoa.ContaBancaria);
}

void TgbCedente::Assign(const TgbCedente& ACedente)
{
    TgbPessoa::Assign(ACedente);
    CodigoConvenio = ACedente.CodigoConvenio;
    CodigoCedente = ACedente.CodigoCedente;
    DigitoCodigoCedente = ACedente.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = ACedente.LinhaDigitavelRecibPagador;
    Cedente7posicoes = ACedente.Cedente7posicoes;
}

// TgbTituloList::Add copies titles through this method, so a new field must be listed here to
// reach the collection. The parties are copied through their own Assign.
void TgbTitulo::Assign(const TgbTitulo& ATitulo)
{
    const TgbTitulo& a = ATitulo;
    OcorrenciaOriginal = a.OcorrenciaOriginal;
    TipoOcorrencia = a.TipoOcorrencia;
    MotivoRejeicaoComando = a.MotivoRejeicaoComando;
    Cedente.Assign(a.Cedente);
    Sacado.Assign(a.Sacado);
    SacadoAvalista.Assign(a.SacadoAvalista);
    LocalPagamento = a.LocalPagamento;
    SeuNumero = a.SeuNumero;
    NossoNumero = a.NossoNumero;
    NumeroDocumento = a.NumeroDocumento;
    Carteira = a.Carteira;
    AceiteDocumento = a.AceiteDocumento;
    ImprimeComprovanteEntrega = a.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = a.ImprimeFichaRegistro;
    EspecieDocumento = a.EspecieDocumento;
    DataProcessamento = a.DataProcessamento;
    DataDocumento = a.DataDocumento;
    DataVencimento = a.DataVencimento;
    DataOcorrencia = a.DataOcorrencia;
    DataCredito = a.DataCredito;
    DataAbatimento = a.DataAbatimento;
    DataDesconto = a.DataDesconto;
    DataMoraJuros = a.DataMoraJuros;
    DataProtesto = a.DataProtesto;
    DataBaixa = a.DataBaixa;
    ValorDocumento = a.ValorDocumento;
    DescontoAbatimento = a.DescontoAbatimento;
    ValorCobrado = a.ValorCobrado;
    ValorDespesaCobranca = a.ValorDespesaCobranca;
    ValorAbatimento = a.ValorAbatimento;
    ValorDesconto = a.ValorDesconto;
    ValorMoraJuros = a.ValorMoraJuros;
    ValorIOF = a.ValorIOF;
    ValorOutrasDespesas = a.ValorOutrasDespesas;
    ValorOutrosCreditos = a.ValorOutrosCreditos;
    Instrucoes = a.Instrucoes;
    EmissaoBoleto = a.EmissaoBoleto;
    Parcela = a.Parcela;
    TipoIdentificadorBoleto = a.TipoIdentificadorBoleto;
    CobrancaRegistrada = a.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = a.GeraObsevacaoPadraoVariaveis;
}

std::string TgbTitulo::CalcularDigitoNossoNumero() const
{
    return RegraDoTitulo(*this).CalcularDigitoNossoNumero(*this);
}

TgbCobCodBar TgbTitulo::CodigoBarra()
{
    TgbCobCodBar resultado;
    CodigoBarra(resultado);
    return resultado;
}

// Fills destino with the 44 characters: bank in 1-3, currency in 4, check digit in 5, factor in
// 6-9, cents in 10-19 and free field in 20-44. The caller's string is reused, which spares an
// allocation when many slips are made.
void TgbTitulo::CodigoBarra(TgbCobCodBar& destino)
{
    const TgbBancoRegra& regra = RegraDoBanco(Cedente.ContaBancaria.Banco.Codigo());
    const std::string_view codigo(regra.Codigo, 3);  // every registered code has three digits

    // escala is the number of internal units in one cent, and adding half of it rounds to the
    // nearest cent. With a kScale of 10000, for example, escala is 100 and 123,4567 becomes
    // (1234567 + 50) / 100 = 12346 cents.
    const std::int64_t escala = Currency::kScale / 100;
    const std::int64_t centavos = (ValorDocumento.Scaled() + escala / 2) / escala;
    // Ten places hold at most 9999999999 cents, and EscreverDigitos needs a value that is not
    // negative and fits its width. Zero is accepted.
    if (ValorDocumento.Scaled() < 0 || centavos > 9999999999LL)
        throw std::runtime_error("O valor do documento deve ficar entre 0,00 e 99.999.999,99 para caber no código de barras");

    // The object has to stay alive as long as campoLivre is used, since the view points into it.
    const TgbCampoLivre livre = regra.GetCampoLivreCodigoBarra(*this);
    const std::string_view campoLivre = livre.Texto();
    // The copy at the end relies on this length: 3 + 1 + 1 + 4 + 10 already take 19 of the 44
    // characters, and a longer field would be written beyond the string.
    if (campoLivre.size() != TgbCampoLivre::kTamanho)
        throw std::runtime_error("O campo livre do código de barras do banco " + std::string(codigo) + " tem " +
                                 std::to_string(campoLivre.size()) + " caracteres em vez de 25: \"" +
                                 std::string(campoLivre) + "\"");
    // Bank 021's free field is also kept on the title. For other banks the key is cleared, so a
    // title moved to another bank does not carry the old one along.
    if (codigo == "021")
        ChaveASBACE.assign(campoLivre);
    else
        ChaveASBACE.clear();

    // Worked out before destino is touched, so a due date that is refused leaves the previous bar
    // code there.
    const int fator = NumeroFatorVencimento(DataVencimento);
    // Bank, currency 9, check digit, factor, value in cents, free field.
    std::string& barras = destino.Codigo;
    barras.resize(44);
    char* p = std::copy(codigo.begin(), codigo.end(), barras.data());
    *p++ = '9';
    // The place is only reserved now, because the digit depends on everything written after it.
    char* const digito = p++;
    p = EscreverDigitos(p, fator, 4);
    p = EscreverDigitos(p, centavos, 10);
    std::copy(campoLivre.begin(), campoLivre.end(), p);
    const std::string_view semDigito = barras;
    // The digit covers the other 43 characters, index 4 being left out. Here remainders 0 and 1
    // give 1, and 2 to 10 give 9 down to 1, so this digit is never 0, unlike that of DVModulo11.
    const int resto = RestoModulo11({semDigito.substr(0, 4), semDigito.substr(5)}, 9);
    *digito = resto <= 1 ? '1' : static_cast<char>('0' + 11 - resto);
}

std::string TgbCobCodBar::LinhaDigitavel() const
{
    std::string linha;
    LinhaDigitavel(linha);
    return linha;
}

void TgbCobCodBar::LinhaDigitavel(std::string& linha) const
{
    // The fields below are cut at fixed positions, so any other length is refused before cutting.
    if (Codigo.size() != 44)
        throw std::runtime_error("O código de barras tem " + std::to_string(Codigo.size()) +
                                 " caracteres em vez de 44: \"" + Codigo + "\"");
    const std::string_view codigo = Codigo;
    // The first field joins two separate pieces: the bank and currency (4 characters) and the
    // first 5 of the free field, which begins at index 19.
    char campo1[9];
    codigo.copy(campo1, 4, 0);
    codigo.copy(campo1 + 4, 5, 19);
    // The total is 12 for the first field with its dot, digit and blank, 13 for each of the next
    // two, 2 for the general digit and its blank, and 14 for factor and value: 54.
    linha.resize(54);
    char* p = linha.data();
    // Five digits, a dot, the rest and the field's modulo 10 digit, then a blank.
    const auto campo = [&p](std::string_view digitos) {
        // The field must have more than five digits: five go before the dot and the others after
        // it.
        p = std::copy_n(digitos.begin(), 5, p);
        *p++ = '.';
        p = std::copy(digitos.begin() + 5, digitos.end(), p);
        *p++ = static_cast<char>('0' + DigitoModulo10({digitos}));
        *p++ = ' ';
    };
    // The typed order differs from the bar code's: the whole free field comes first, spread over
    // three fields, then the general check digit, and last the factor and the value, the 14
    // characters from index 5.
    campo({campo1, 9});
    campo(codigo.substr(24, 10));
    campo(codigo.substr(34, 10));
    *p++ = codigo[4];
    *p++ = ' ';
    codigo.copy(p, 14, 5);
}

// Interleaved 2 of 5: in each pair of digits the first sets the widths of five bars and the second
// those of the five spaces between them. In the result '1' is wide and '0' narrow, bars and spaces
// taking turns.
std::string TgbCobCodBar::PadraoBarras() const
{
    static const char* const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    // The word "Erro" stands in for a pattern, and Imagem tests for exactly this text, so the two
    // must change together.
    for (char c : Codigo)
        if (c < '0' || c > '9')
            return "Erro";
    // Digits are coded two at a time, so an odd count gets a zero in front.
    const std::string digitos = Codigo.size() % 2 ? "0" + Codigo : Codigo;
    std::string padrao = "0000";
    padrao.reserve(4 + digitos.size() * 5 + 3);
    for (std::size_t i = 0; i < digitos.size(); i += 2) {
        const char* barras = padroes[digitos[i] - '0'];
        const char* espacos = padroes[digitos[i + 1] - '0'];
        // For the pair "12", the bars 10001 and the spaces 01001 interleave to "1001000011".
        for (int k = 0; k < 5; ++k) {
            padrao += barras[k];
            padrao += espacos[k];
        }
    }
    return padrao + "100";
}

platform::report::Picture TgbCobCodBar::Imagem() const
{
    constexpr int kAltura = 50;
    const std::string padrao = PadraoBarras();
    // A code that cannot be drawn gives a picture of the word itself, so the caller still receives
    // an image.
    if (padrao == "Erro") {
        platform::report::Item texto;
        texto.text = padrao;
        // The factor 96 / 25.4 turns millimetres into pixels at 96 to the inch; rounding up keeps
        // the last letter from being cut.
        const int largura = static_cast<int>(std::ceil(platform::report::TextWidth(texto.font, texto.text) * 96 / 25.4));
        platform::report::ReportPage pagina;
        pagina.width = platform::report::Px(largura);
        pagina.height = platform::report::Px(kAltura);
        pagina.items.push_back(texto);
        return platform::report::RenderPicture(pagina);
    }
    // A wide element takes 3 pixels and a narrow one 1. Each digit has two wide and three narrow
    // elements, 9 pixels, so 44 digits take 396, and with 4 for the start and 5 for the stop the
    // picture is 405 wide.
    int largura = 0;
    for (char e : padrao)
        largura += e == '1' ? 3 : 1;
    platform::report::Picture imagem(largura, kAltura);
    int x = 0;
    for (std::size_t i = 0; i < padrao.size(); ++i) {
        const int w = padrao[i] == '1' ? 3 : 1;
        // Even positions of the pattern are bars and are painted black; odd ones are spaces and
        // only move x forward.
        if (i % 2 == 0)
            for (int coluna = x; coluna < x + w; ++coluna)
                for (int y = 0; y < kAltura; ++y)
                    imagem.SetPixel(coluna, y, 0x000000);
        x += w;
    }
    return imagem;
}

// ---- the list of titles

void TgbTituloList::CheckIndex(int Index, int limit) const
{
    // limit itself is allowed: Insert passes Count() so that a title can go at the end, the others
    // pass Count() - 1. In an empty list that is -1, and every index is refused.
    if (Index < 0 || Index > limit)
        throw std::out_of_range("Índice de lista fora do limite (" + std::to_string(Index) + ")");
}

// The list keeps its own copy, so later changes to the caller's title do not reach it. Returns the
// index of the copy.
int TgbTituloList::Add(const TgbTitulo& ATitulo)
{
    auto copia = std::make_unique<TgbTitulo>();
    copia->Assign(ATitulo);
    items_.push_back(std::move(copia));
    return Count() - 1;
}

// Takes over the title itself, without copying; those from Index on move up by one.
void TgbTituloList::Insert(int Index, std::unique_ptr<TgbTitulo> ATitulo)
{
    CheckIndex(Index, Count());
    items_.insert(items_.begin() + Index, std::move(ATitulo));
}

// The title that stood at this index is destroyed, and references to it end with it.
void TgbTituloList::SetItem(int Index, std::unique_ptr<TgbTitulo> ATitulo)
{
    CheckIndex(Index, Count() - 1);
    items_[static_cast<std::size_t>(Index)] = std::move(ATitulo);
}

// The reference stays good while other titles are added, since the list holds pointers and the
// titles themselves do not move; it ends when this title is removed or replaced.
TgbTitulo& TgbTituloList::GetItem(int Index) const
{
    CheckIndex(Index, Count() - 1);
    return *items_[static_cast<std::size_t>(Index)];
}

// Returns the index the title had, or -1 when it is not in the list. The title is destroyed, so
// ATitulo must not be used afterwards, and the ones behind it move down by one.
int TgbTituloList::Remove(const TgbTitulo* ATitulo)
{
    const int indice = IndexOf(ATitulo);
    if (indice >= 0)
        items_.erase(items_.begin() + indice);
    return indice;
}

// Compares addresses and not contents: the title that was passed to Add is not found, because the
// list holds a copy.
int TgbTituloList::IndexOf(const TgbTitulo* ATitulo) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == ATitulo)
            return i;
    return -1;
}

// ---- collection files

namespace {

constexpr const char* kSemRegraArquivos = "Processamento de arquivos remessa / retorno para o banco %s não está disponível";

struct LinhaOcorrencia {
    TTipoOcorrencia ocorrencia;
    const char* texto;
};

const LinhaOcorrencia kOcorrencias[] = {
    {toRemessaRegistrar, "Registrar o título no banco"},
    {toRemessaBaixar, "Baixar o título no banco"},
    {toRemessaDebitarEmConta, "Debitar em conta"},
    {toRemessaConcederAbatimento, "Conceder abatimento"},
    {toRemessaCancelarAbatimento, "Cancelar abatimento"},
    {toRemessaConcederDesconto, "Conceder desconto"},
    {toRemessaCancelarDesconto, "Cancelar desconto"},
    {toRemessaAlterarVencimento, "Alterar vencimento"},
    {toRemessaProtestar, "Protestar o título"},
    {toRemessaCancelarInstrucaoProtesto, "Cancelar instrução de protesto"},
    {toRemessaDispensarJuros, "Dispensar juros"},
    {toRemessaAlterarNomeEnderecoSacado, "Alterar nome e endereço do sacado"},
    {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
    {toRetornoRegistroConfirmado, "Registro do título foi confirmado"},
    {toRetornoRegistroRecusado, "Registro do título foi recusado"},
    {toRetornoComandoRecusado, "Comando recusado"},
    {toRetornoLiquidado, "O título foi liquidado"},
    {toRetornoBaixado, "O título foi baixado"},
    {toRetornoRecebimentoInstrucaoBaixar, "Recebimento de instrução para baixar título"},
    {toRetornoBaixaOuLiquidacaoEstornada, "Baixa / liquidação estornada"},
    {toRetornoTituloEmSer, "Título em ser"},
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "Recebimento de instrução para conceder abatimento"},
    {toRetornoAbatimentoConcedido, "Abatimento concedido"},
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "Recebimento de instrução para cancelar abatimento"},
    {toRetornoAbatimentoCancelado, "Abatimento cancelado"},
    {toRetornoRecebimentoInstrucaoConcederDesconto, "Recebimento de instrução para conceder desconto"},
    {toRetornoDescontoConcedido, "Desconto concedido"},
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "Recebimento de instrução para cancelar desconto"},
    {toRetornoDescontoCancelado, "Desconto cancelado"},
    {toRetornoRecebimentoInstrucaoAlterarDados, "Recebimento de instrução para alterar dados"},
    {toRetornoDadosAlterados, "Dados alterados"},
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "Recebimento de instrução para alterar vencimento"},
    {toRetornoVencimentoAlterado, "Vencimento alterado"},
    {toRetornoRecebimentoInstrucaoProtestar, "Recebimento de instrução para protestar título"},
    {toRetornoProtestado, "Título protestado"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "Recebimento de instrução para sustar protesto"},
    {toRetornoProtestoSustado, "Protesto sustado"},
    {toRetornoDebitoEmConta, "Debitado em conta"},
    {toRetornoRecebimentoInstrucaoAlterarNomeSacado, "Recebimento de instrução para alterar nome do sacado"},
    {toRetornoNomeSacadoAlterado, "Nome do sacado alterado"},
    {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
    {toRetornoEnderecoSacadoAlterado, "Endereço do sacado alterado"},
    {toRetornoEncaminhadoACartorio, "Título encaminhado para cartório"},
    {toRetornoRetiradoDeCartorio, "Título retirado do cartório"},
    {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
    {toRetornoJurosDispensados, "Juros dispensados"},
    {toRetornoManutencaoTituloVencido, "Manutenção de título vencido"},
    {toRetornoRecebimentoInstrucaoAlterarTipoCobranca, "Recebimento de instrução para alterar tipo de cobrança"},
    {toRetornoTipoCobrancaAlterado, "Tipo de cobrança alterado"},
    {toRetornoDespesasProtesto, "Despesas com protesto"},
    {toRetornoDespesasSustacaoProtesto, "Despesas com sustação de protesto"},
    {toRetornoProtestoOuSustacaoEstornado, "Protesto ou sustação estornado"},
    {toRetornoDebitoTarifas, "Débito de tarifas"},
    {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
};

// An occurrence with no row in the table gets the general text, so a report never fails over one.
std::string TextoOcorrencia(TTipoOcorrencia ocorrencia)
{
    for (const LinhaOcorrencia& linha : kOcorrencias)
        if (linha.ocorrencia == ocorrencia)
            return linha.texto;
    return "Outra ocorrência não identificada";
}

std::string Dinheiro(Currency valor)
{
    return platform::text::FormatFloat("#,##0.00", valor.ToDouble());
}

std::string Data(DateTime data)
{
    return platform::text::DateToStr(data);
}

// Return files carry the registration number in a wider field: the leading zeros beyond
// the document's own digits are dropped before the mask.
std::string Documento(const std::string& numero, std::size_t digitos)
{
    std::size_t inicio = 0;
    // Only zeros go, and only while there are too many characters: for 3 digits "00120" gives
    // "120", but "01200" stops at "1200".
    while (numero.size() - inicio > digitos && numero[inicio] == '0')
        ++inicio;
    return numero.substr(inicio);
}

// The masks fit the 11 digits of a CPF and the 8 of a postal code.
void LinhasPessoa(const TgbPessoa& pessoa, std::vector<std::string>& linhas)
{
    // The '!' in both masks aligns the number to the right, so one that is too short shows blanks
    // in front and not at the end. The third kind has no fixed form and is printed as it stands.
    switch (pessoa.TipoInscricao) {
    case tiPessoaFisica:
        linhas.push_back(Juntar({" Nome / CPF      : ", pessoa.Nome, " / ",
            AplicarMascara("!###\\.###\\.###\\-##;0; ", Documento(SoDigitos(pessoa.NumeroCPFCGC), 11))}));
        break;
    case tiPessoaJuridica:
        linhas.push_back(Juntar({" Nome / CNPJ     : ", pessoa.Nome, " / ",
            AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", Documento(SoDigitos(pessoa.NumeroCPFCGC), 14))}));
        break;
    case tiOutro: linhas.push_back(Juntar({" Nome / Inscrição: ", pessoa.Nome, " / ", pessoa.NumeroCPFCGC})); break;
    }
    const TgbEndereco& e = pessoa.Endereco;
    // Testing all the parts together skips the line for an address never filled in, which would
    // otherwise print only its separators.
    if (!EmBranco(Juntar({e.Rua, e.Numero, e.Complemento, e.Bairro, e.Cidade, e.Estado, e.CEP})))
        linhas.push_back(Juntar({" Endereço        : ", e.Rua, " ", e.Numero, " ", e.Complemento, " - ", e.Bairro, " - ",
            e.Cidade, " - ", e.Estado, " - ", AplicarMascara("#####\\-###;0; ", e.CEP)}));
    const TgbContaBancaria& conta = pessoa.ContaBancaria;
    // Nome looks up the bank's rules and throws when there are none, so an account without a bank
    // must be skipped here.
    if (!EmBranco(conta.Banco.Codigo()))
        linhas.push_back(Juntar({" Banco/Ag./Conta : ", conta.Banco.Codigo(), "-", conta.Banco.Digito(), " - ",
            conta.Banco.Nome(), " / ", Trim(conta.CodigoAgencia), " / ", Trim(conta.NumeroConta), "-",
            Trim(conta.DigitoConta)}));
}

void LinhasTitulo(const TgbTitulo& t, std::vector<std::string>& linhas)
{
    // The condition only decides whether the line is added; the parts are worked out before the
    // call in any case. A part that may throw therefore needs a plain if, as the digit of
    // NossoNumero has below.
    const auto se = [&linhas](bool condicao, std::initializer_list<std::string_view> partes) {
        if (condicao)
            linhas.push_back(Juntar(partes));
    };
    const DateTime nula;
    const Currency zero;
    linhas.emplace_back();
    linhas.push_back("Tipo ocorrência  : " + TextoOcorrencia(t.TipoOcorrencia));
    se(!EmBranco(t.MotivoRejeicaoComando), {"Motivo rejeição  : ", t.MotivoRejeicaoComando});
    se(!EmBranco(t.SeuNumero), {"Seu número       : ", t.SeuNumero});
    // The digit comes from the rules of the title's bank, which throw for a bank without rules, so
    // it is asked for only when the account is set to print it.
    if (!EmBranco(t.NossoNumero))
        linhas.push_back(Juntar({"Nosso número     : ", t.NossoNumero,
            t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1 ? "-" + t.CalcularDigitoNossoNumero() : std::string()}));
    se(!EmBranco(t.Carteira), {"Carteira         : ", t.Carteira});
    se(!EmBranco(t.NumeroDocumento), {"Número documento : ", t.NumeroDocumento});
    se(t.DataDocumento != nula, {"Data documento   : ", Data(t.DataDocumento)});
    se(t.DataVencimento != nula, {"Data vencimento  : ", Data(t.DataVencimento)});
    se(t.DataOcorrencia != nula, {"Data ocorrência  : ", Data(t.DataOcorrencia)});
    se(t.DataCredito != nula, {"Data crédito     : ", Data(t.DataCredito)});
    linhas.push_back("Valor documento  : " + Dinheiro(t.ValorDocumento));
    se(t.ValorDespesaCobranca > zero, {"Despesa cobrança : ", Dinheiro(t.ValorDespesaCobranca)});
    se(t.DataAbatimento != nula, {"Abatimento até   : ", Data(t.DataAbatimento)});
    se(t.ValorAbatimento > zero, {"Valor abatimento : ", Dinheiro(t.ValorAbatimento)});
    // With a limit date the amount is reported as a discount per day, without one as a total;
    // interest further down follows the same pattern.
    if (t.ValorDesconto > zero) {
        if (t.DataDesconto != nula) {
            linhas.push_back("Desconto até     : " + Data(t.DataDesconto));
            linhas.push_back("Vr. desconto/dia : " + Dinheiro(t.ValorDesconto));
        } else
            linhas.push_back("Valor desconto   : " + Dinheiro(t.ValorDesconto));
    }
    if (t.ValorMoraJuros > zero) {
        if (t.DataMoraJuros != nula) {
            linhas.push_back("Juros a partir de: " + Data(t.DataMoraJuros));
            linhas.push_back("Valor juros/dia  : " + Dinheiro(t.ValorMoraJuros));
        } else
            linhas.push_back("Valor mora/juros : " + Dinheiro(t.ValorMoraJuros));
    }
    se(t.ValorOutrosCreditos > zero, {"Outros acréscimos: ", Dinheiro(t.ValorOutrosCreditos)});
    se(t.ValorIOF > zero, {"Valor IOF        : ", Dinheiro(t.ValorIOF)});
    // Shown only once there is a credit date. A document of 100,00 with 2,00 of expenses, a 5,00
    // discount and 1,00 of interest gives 94,00.
    se(t.DataCredito != nula,
        {"Valor do crédito : ", Dinheiro(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                                         t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas)});
    se(t.DataProtesto != nula, {"Protestar em     : ", Data(t.DataProtesto)});
    se(t.DataBaixa != nula, {"Baixar em        : ", Data(t.DataBaixa)});
    linhas.push_back("CEDENTE");
    LinhasPessoa(t.Cedente, linhas);
    se(!EmBranco(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente),
        {" Código cedente  : ", Trim(t.Cedente.CodigoCedente), "-", Trim(t.Cedente.DigitoCodigoCedente)});
    linhas.push_back("SACADO");
    LinhasPessoa(t.Sacado, linhas);
    std::string instrucoes;
    // The instructions are joined into a single entry of linhas with CR LF between them, so one
    // entry of the report may span several lines.
    for (std::size_t i = 0; i < t.Instrucoes.size(); ++i)
        instrucoes += i == 0 ? t.Instrucoes[i] : "\r\n" + t.Instrucoes[i];
    if (!EmBranco(instrucoes)) {
        linhas.push_back("<INSTRUÇÕES>     :");
        linhas.push_back(instrucoes);
    }
}

// A file from a bank, read a line at a time: a UTF-8 byte-order mark says UTF-8, otherwise the
// bytes are Windows-1252. Lines end with CR LF, LF or CR; empty lines at the end are dropped.
class LinhasDoArquivo : public TgbLinhasRetorno {
public:
    // Opened as binary so that the line ends and the first bytes arrive unchanged on every
    // platform.
    explicit LinhasDoArquivo(const std::string& nome) : arquivo_(nome, std::ios::binary)
    {
        if (!arquivo_)
            throw std::runtime_error(ComCodigo("O arquivo %s não pode ser lido", nome));
        char marca[3] = {};
        arquivo_.read(marca, 3);
        utf8_ = arquivo_.gcount() == 3 && std::string_view(marca, 3) == "\xEF\xBB\xBF";
        if (!utf8_) {
            // A file shorter than three bytes leaves the stream in a failed state, in which seekg
            // would do nothing; it has to be cleared before going back to the start.
            arquivo_.clear();
            arquivo_.seekg(0);
        }
    }

protected:
    // Empty lines are counted and held back until a line with text follows, because only then is
    // it known that they are not at the end. For "A", "", "", "B" the calls give A, two empty
    // lines and then B.
    bool Ler(std::string& linha) override
    {
        // The empty lines owed come before the waiting line, as they did in the file.
        if (vazias_ > 0 && temSeguinte_) {
            --vazias_;
            linha.clear();
            return true;
        }
        if (temSeguinte_) {
            temSeguinte_ = false;
            linha = std::move(seguinte_);
            return true;
        }
        std::string bruta;
        while (LerBruta(bruta)) {
            if (bruta.empty()) {
                ++vazias_;
                continue;
            }
            linha = utf8_ ? std::move(bruta) : platform::os::Windows1252ToUtf8(bruta);
            if (vazias_ == 0)
                return true;
            // The line with text has to wait in seguinte_ while the empty ones before it are
            // handed out; the first of them goes out with this call.
            seguinte_ = std::move(linha);
            temSeguinte_ = true;
            --vazias_;
            linha.clear();
            return true;
        }
        // Empty lines still counted at this point were at the end of the file, and they are
        // dropped by never being handed out.
        return false;
    }

private:
    // The next line as it stands in the file, whatever its end.
    bool LerBruta(std::string& linha)
    {
        // One stretch up to an LF can hold several lines ended by CR, so its pieces are queued and
        // given out one by one. A file that uses CR alone arrives as a single stretch.
        while (pedacos_.empty()) {
            std::string pedaco;
            if (!std::getline(arquivo_, pedaco, '\n')) {
                // Tells a read error from the normal end; without it a file cut short by an error
                // would pass for a complete one.
                if (arquivo_.bad())
                    throw std::runtime_error("Erro de leitura do arquivo retorno");
                return false;
            }
            std::size_t inicio = 0;
            for (std::size_t cr; (cr = pedaco.find('\r', inicio)) != std::string::npos; inicio = cr + 1)
                pedacos_.push_back(pedaco.substr(inicio, cr - inicio));
            // For "abc\r" the text ends right after the CR and no extra empty line is added. An
            // empty stretch still has inicio at 0 and counts as an empty line.
            if (inicio < pedaco.size() || inicio == 0)
                pedacos_.push_back(pedaco.substr(inicio));
        }
        linha = std::move(pedacos_.front());
        pedacos_.pop_front();
        return true;
    }

    std::ifstream arquivo_;
    bool utf8_ = false;
    // Lines already split from the last stretch and not yet taken by LerBruta.
    std::deque<std::string> pedacos_;
    // Empty lines read but not yet handed out; they are owed only when temSeguinte_ is true.
    std::size_t vazias_ = 0;
    // The line with text that waits behind the empty ones; it means something only while
    // temSeguinte_ is set.
    std::string seguinte_;
    bool temSeguinte_ = false;
};

}

bool TgbCobranca::GerarRemessa()
{
    if (Titulos.Count() == 0)
        throw std::runtime_error("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    std::vector<std::string> remessa;
    // The type is settled before the bank's rule receives the collection; a test remittance stays
    // a test, and any other type becomes a normal remittance.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste)
        TipoMovimento = tmRemessa;
    // The bank of the first title decides the rules for the whole file.
    const std::string codigo = AjustarZeros(Titulos.GetItem(0).Cedente.ContaBancaria.Banco.Codigo(), 3);
    // The file message names the code as it stands (229 too).
    const TgbBancoRegra* regra = RegraPorCodigo(codigo);
    if (!regra)
        throw std::runtime_error(ComCodigo(kSemRegraArquivos, codigo));
    // The records are collected in memory first, so when the rule gives false or throws, nothing
    // has been written and an existing file keeps its content.
    if (!gbCobranca::GerarRemessa(*regra, *this, remessa))
        return false;
    // Written in Windows-1252 without a byte-order mark, the same encoding LinhasDoArquivo assumes
    // when it finds no mark.
    platform::os::WriteTextLines(
        NomeArquivo, remessa, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
    return true;
}

bool TgbCobranca::LerRetorno()
{
    // The list is emptied before the file is even looked for, so after a failure no titles of an
    // earlier reading remain.
    Titulos.Clear();
    if (!std::filesystem::is_regular_file(NomeArquivo))
        throw std::runtime_error(ComCodigo("O arquivo %s não foi localizado", NomeArquivo));
    LinhasDoArquivo retorno(NomeArquivo);
    // A file with fewer than three lines gives false without an exception, and the layout and
    // movement type keep their values. The lines are only peeked at, so the bank's reader still
    // receives the file from its first line.
    if (!retorno.Espiar(2))
        return false;
    const gbCobArquivo::Linha primeira(*retorno.Espiar(0), 1);
    std::string codigo;
    // The length of the first line, counted in characters, chooses the layout; after that its own
    // marks must confirm a return file before the bank code is taken from it.
    switch (primeira.Tamanho()) {
    case 240:
        LayoutArquivo = laCNAB240;
        if (primeira.Texto(143, 143) != "2")
            throw std::runtime_error(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
        codigo = primeira.Texto(1, 3);
        break;
    case 400:
        LayoutArquivo = laCNAB400;
        if (primeira.Texto(1, 19) != "02RETORNO01COBRANCA")
            throw std::runtime_error(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
        codigo = primeira.Texto(77, 79);
        break;
    default:
        // The layout is set before the throw, so the collection shows laOutro after this refusal.
        LayoutArquivo = laOutro;
        throw std::runtime_error(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    }
    TipoMovimento = tmRetorno;
    // The code is taken from the file as it stands; if it is not three digits, the lookup gives
    // null and the refusal quotes it.
    const TgbBancoRegra* regra = EncontrarRegra("TgbBanco" + codigo);
    if (!regra)
        throw std::runtime_error(ComCodigo(kSemRegraArquivos, codigo));
    return gbCobranca::LerRetorno(*regra, *this, retorno);
}

// With a handler set, the title goes to it alone and is not stored, so a large file can be worked
// through without holding its titles in Titulos.
void TgbCobranca::TituloLido(const TgbTitulo& ATitulo)
{
    if (AoLerTitulo)
        AoLerTitulo(ATitulo);
    else
        Titulos.Add(ATitulo);
}

std::vector<std::string> TgbCobranca::CabecalhoRelatorio() const
{
    // Both lists are indexed by the value of the enumeration, so their order must follow it and a
    // new value needs a new entry.
    static const char* const kLayouts[] = {"CNAB240", "CNAB400", "Outro"};
    static const char* const kMovimentos[] = {"Remessa", "Retorno", "Remessa - Teste", "Retorno - Teste", "Outro"};
    const std::string duplo(80, '=');
    return {duplo, "", "Nome do arquivo  : " + NomeArquivo, "Número do arquivo: " + std::to_string(NumeroArquivo),
        "Data do arquivo  : " + platform::text::DateTimeToStr(DataArquivo),
        std::string("Layout do arquivo: ") + kLayouts[LayoutArquivo],
        std::string("Tipo de movimento: ") + kMovimentos[TipoMovimento], "", duplo};
}

std::vector<std::string> TgbCobranca::RelatorioTitulo(const TgbTitulo& ATitulo)
{
    std::vector<std::string> linhas;
    LinhasTitulo(ATitulo, linhas);
    linhas.emplace_back();
    // Builds the text from a count and a character: a rule of 80 hyphens that closes each title.
    linhas.emplace_back(80, '-');
    return linhas;
}

// Covers only the titles held in Titulos. Those handed to AoLerTitulo are not there; a handler can
// build the same report from CabecalhoRelatorio and one RelatorioTitulo for each title.
std::vector<std::string> TgbCobranca::GerarRelatorio() const
{
    std::vector<std::string> linhas = CabecalhoRelatorio();
    for (int i = 0; i < Titulos.Count(); ++i)
        for (std::string& linha : RelatorioTitulo(Titulos.GetItem(i)))
            linhas.push_back(std::move(linha));
    return linhas;
}

}
