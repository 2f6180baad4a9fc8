/*
 * Writes and reads fixed-width bank records from tables of field descriptors. For writing,
 * MontarRegistro formats one field after another from a context and checks that they join without
 * gaps. For reading, the Percorrer functions wrap each line in a Linha, check length and record
 * order, and pass the details to a callback; LerRegistro can then copy a line's fields into a
 * title. Bad data ends in an exception that names the line, the title or the field, while a faulty
 * table raises logic_error.
 */
#include "finance/gbCobArquivo.h"

#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace gbCobArquivo {

namespace {

std::string Posicoes(int de, int ate)
{
    return std::to_string(de) + "-" + std::to_string(ate);
}

// Also true for an empty text, which lets Linha::Data treat a field past the end of the line as a
// date not set.
bool SoCaractere(const std::string& texto, char c)
{
    return texto.find_first_not_of(c) == std::string::npos;
}

// Never returns, despite its result type: a detail record is refused through RecusarTitulo, which
// names the title, and other records get the general message.
std::string Recusado(const Contexto& contexto, const std::string& motivo)
{
    if (contexto.Detalhe)
        RecusarTitulo(contexto.Titulo, motivo);
    throw std::runtime_error("Arquivo remessa recusado - " + motivo);
}

std::string Centavos(const Contexto& contexto, const Campo& campo, Currency valor)
{
    const int largura = campo.Ate - campo.De + 1;
    if (valor < Currency())
        Recusado(contexto, std::string(campo.Nome) + " negativo");
    // Adding half a cent before the division rounds halves up. At a scale of 10000, 1.235 is 12350
    // units, plus 50 makes 12400, which gives 124 cents. This holds only because negative values
    // were refused above.
    const std::int64_t centavos = (valor.Scaled() + Currency::kScale / 200) / (Currency::kScale / 100);
    const std::string digitos = std::to_string(centavos);
    if (static_cast<int>(digitos.size()) > largura)
        Recusado(contexto, std::string(campo.Nome) + " maior que o campo (" + std::to_string(largura) + " dígitos)");
    return std::string(static_cast<std::size_t>(largura) - digitos.size(), '0') + digitos;
}

// Never cut: a bank would read another number than the one written.
std::string Numero(const Contexto& contexto, const Campo& campo, const std::string& fonte)
{
    const auto largura = static_cast<std::size_t>(campo.Ate - campo.De + 1);
    std::string digitos;
    for (char c : Trim(fonte)) {
        // Punctuation is skipped for cInscricao alone, so 12.345-6 becomes 123456; in the other
        // numeric fields the same text is refused.
        if (c >= '0' && c <= '9')
            digitos += c;
        else if (campo.Tipo != cInscricao || std::string_view(".-/ ").find(c) == std::string_view::npos)
            Recusado(contexto, Juntar({campo.Nome, " (", fonte, ") não é numérico"}));
    }
    // The width is checked after punctuation has been dropped, so only digits count. An empty
    // source passes and becomes all zeros.
    if (digitos.size() > largura)
        Recusado(contexto,
            Juntar({campo.Nome, " (", fonte, ") maior que o campo (", std::to_string(largura), " dígitos)"}));
    return std::string(largura - digitos.size(), '0') + digitos;
}

std::string Data(const Contexto& contexto, const Campo& campo, DateTime data)
{
    const int largura = campo.Ate - campo.De + 1;
    // An unset date is an error unless the field type allows zeros in its place.
    if (data == DateTime()) {
        if (campo.Tipo == cDataOuZeros)
            return std::string(static_cast<std::size_t>(largura), '0');
        Recusado(contexto, std::string(campo.Nome) + " não informada");
    }
    // Any width other than 6 gets the eight-digit form, so a descriptor of another width is caught
    // by MontarRegistro's width check.
    return platform::text::FormatDateTime(largura == 6 ? "ddmmyy" : "ddmmyyyy", data);
}

std::string Texto(const Campo& campo, const Contexto& contexto)
{
    // The source is either a literal, where null counts as empty, or a function of the context. A
    // descriptor holding another kind of source makes std::get throw.
    if (const auto* literal = std::get_if<const char*>(&campo.Origem))
        return *literal ? *literal : "";
    return std::get<FonteTexto>(campo.Origem)(contexto);
}

std::string Formatar(const Campo& campo, const Contexto& contexto)
{
    const int largura = campo.Ate - campo.De + 1;
    switch (campo.Tipo) {
    case cAlfa: return AjustarTexto(Texto(campo, contexto), largura, true, ' ');
    case cNumero:
    case cInscricao: return Numero(contexto, campo, Texto(campo, contexto));
    case cEsquerdaZeros: return AjustarTexto(Texto(campo, contexto), largura, true, '0');
    case cDireitaBrancos: return AjustarTexto(Texto(campo, contexto), largura, false, ' ');
    // Fixed text is neither padded nor cut, so it must fill its field exactly or MontarRegistro
    // throws.
    case cFixo: return Texto(campo, contexto);
    case cBrancos: return std::string(static_cast<std::size_t>(largura), ' ');
    case cZeros: return std::string(static_cast<std::size_t>(largura), '0');
    case cValor: return Centavos(contexto, campo, std::get<FonteValor>(campo.Origem)(contexto));
    case cData:
    case cDataOuZeros: return Data(contexto, campo, std::get<FonteData>(campo.Origem)(contexto));
    // The format yields six digits, so the field must be six positions wide.
    case cHora: return platform::text::FormatDateTime("hhnnss", std::get<FonteData>(campo.Origem)(contexto));
    }
    throw std::logic_error("Tipo de campo desconhecido");
}

}

std::string MontarRegistro(std::span<const Campo> campos, int tamanho, const Contexto& contexto)
{
    std::string registro;
    registro.reserve(static_cast<std::size_t>(tamanho));
    for (const Campo& campo : campos) {
        // Positions are counted from 1, and each field must start right after the one before: once
        // a field 1 to 3 is written, the next must have De = 4. Gaps, overlaps and unsorted tables
        // stop here.
        if (campo.De != static_cast<int>(registro.size()) + 1 || campo.Ate < campo.De)
            throw std::logic_error(std::string("Campo fora de lugar no registro: ") + campo.Nome);
        const std::string valor = Formatar(campo, contexto);
        if (static_cast<int>(valor.size()) != campo.Ate - campo.De + 1)
            throw std::logic_error(std::string("Campo de largura errada no registro: ") + campo.Nome);
        registro += valor;
    }
    // Catches a table whose fields fit together but end before or after the record length.
    if (static_cast<int>(registro.size()) != tamanho)
        throw std::logic_error("Registro incompleto: " + std::to_string(registro.size()) + " posições");
    return registro;
}

// Always throws; both numbers are added so that the title can be found from the message.
void RecusarTitulo(const TgbTitulo& titulo, const std::string& motivo)
{
    throw std::runtime_error(
        Juntar({motivo, " - Nosso número: ", titulo.NossoNumero, " / Seu número: ", titulo.SeuNumero}));
}

// Stops at the first missing item, so a title lacking both name and CPF/CGC reports only the name.
void ExigirCedente(const TgbTitulo& titulo)
{
    if (EmBranco(titulo.Cedente.Nome))
        RecusarTitulo(titulo, "Cedente.Nome não informado");
    if (EmBranco(titulo.Cedente.NumeroCPFCGC))
        RecusarTitulo(titulo, "Cedente.NumeroCPFCGC não informado");
}

// ---- reading

Linha::Linha(std::string texto, int numero) : texto_(std::move(texto)), numero_(numero)
{
    // In pure ASCII a character is a byte, so inicios_ stays empty and Texto can cut by byte
    // position.
    if (std::all_of(texto_.begin(), texto_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    // Layout positions count characters, so the starting byte of each is recorded and UTF-8
    // continuation bytes are skipped. The first byte counts as a start whatever it is, which keeps
    // position 1 at offset 0.
    for (std::size_t i = 0; i < texto_.size(); ++i)
        if ((static_cast<unsigned char>(texto_[i]) & 0xC0) != 0x80 || inicios_.empty())
            inicios_.push_back(i);
    // The extra entry marks the end of the last character: "ção" gives 0, 2, 4 and 5.
    inicios_.push_back(texto_.size());
}

// Both positions are inclusive and start at 1. A field beyond the line is empty and one that
// crosses its end is shortened, without an error.
std::string Linha::Texto(int de, int ate) const
{
    const int tamanho = Tamanho();
    if (de > tamanho)
        return {};
    const int fim = ate < tamanho ? ate : tamanho;
    if (inicios_.empty())
        return texto_.substr(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(fim - de + 1));
    // The entry at index fim is where the next character starts, or the end marker, so the cut
    // never splits a character.
    const std::size_t inicio = inicios_[static_cast<std::size_t>(de - 1)];
    return texto_.substr(inicio, inicios_[static_cast<std::size_t>(fim)] - inicio);
}

// Always throws, which the conversions below rely on: they go on to use the text without another
// check.
void Linha::CampoInvalido(int de, int ate, const char* campo, const char* oQue) const
{
    throw platform::text::ConvertError(Juntar({"Linha ", std::to_string(numero_), ", campo ", campo, " (posições ",
        Posicoes(de, ate), "): '", Texto(de, ate), "' ", oQue}));
}

int Linha::Inteiro(int de, int ate, const char* campo, bool aparar) const
{
    // Numbers are written with zeros: a blank within the field (or at its ends, unless trimmed) is no digit.
    const std::string texto = aparar ? Trim(Texto(de, ate)) : Texto(de, ate);
    // Nine digits at most keep the number below the limit of a 32-bit int, so stoi cannot
    // overflow.
    if (!SaoDigitos(texto) || texto.size() > 9)
        CampoInvalido(de, ate, campo, "não é um número");
    return std::stoi(texto);
}

Currency Linha::Valor(int de, int ate, const char* campo, bool aparar) const
{
    const std::string texto = aparar ? Trim(Texto(de, ate)) : Texto(de, ate);
    // Fifteen digits leave a 64-bit integer a factor of about 9000 for the scaling below.
    if (!SaoDigitos(texto) || texto.size() > 15)
        CampoInvalido(de, ate, campo, "não é um valor");
    // The last two digits are cents: 0000012345 is read as 123.45.
    return Currency::FromScaled(std::stoll(texto) * (Currency::kScale / 100));
}

DateTime Linha::Data(int de, int ate, const char* campo) const
{
    const std::string texto = Texto(de, ate);
    // Banks may fill a date with zeros or blanks; both are read as a date not set.
    if (SoCaractere(texto, '0') || SoCaractere(texto, ' '))
        return DateTime();
    if (!SaoDigitos(texto) || (texto.size() != 6 && texto.size() != 8))
        CampoInvalido(de, ate, campo, "não é uma data");
    const int dia = std::stoi(texto.substr(0, 2));
    const int mes = std::stoi(texto.substr(2, 2));
    int ano = std::stoi(texto.substr(4));
    // Two-digit years 70 to 99 fall in the 1900s and 00 to 69 in the 2000s, so 69 is read as 2069
    // and 70 as 1970.
    if (texto.size() == 6)
        ano += ano > 69 ? 1900 : 2000;
    DateTime data;
    // Digits alone do not make a date: 31 February gets this far and is refused here.
    if (!platform::text::TryEncodeDate(ano, mes, dia, data))
        CampoInvalido(de, ate, campo, "não é uma data");
    return data;
}

// Needed before fields are read, because Texto returns short or empty text for a short line
// instead of failing.
void Linha::ExigirTamanho(int tamanho) const
{
    if (Tamanho() != tamanho)
        Recusar("o registro tem " + std::to_string(Tamanho()) + " caracteres, o layout pede " + std::to_string(tamanho));
}

void Linha::Recusar(const std::string& motivo) const
{
    throw std::runtime_error("Linha " + std::to_string(numero_) + ": " + motivo);
}

namespace {

// Walks the records after the headers keeping the last `atraso` back, so that the trailers are
// known only at the end; each record kept back long enough goes to the middle callback.
std::deque<Linha> Percorrer(TgbLinhasRetorno& retorno, const Linha& ultimo, int tamanho, std::size_t atraso,
                            const std::function<void(const Linha&)>& meio)
{
    std::deque<Linha> pendentes;
    // Numbering goes on from the last header, so error messages give the line's place in the file.
    int numero = ultimo.Numero() + 1;
    for (std::string texto; retorno.Proxima(texto);) {
        pendentes.emplace_back(std::move(texto), numero++);
        pendentes.back().ExigirTamanho(tamanho);
        // With a lag of 2, the third record's arrival releases the first. When the input ends, the
        // queue holds the last records, or fewer than the lag if the input was short.
        if (pendentes.size() > atraso) {
            meio(pendentes.front());
            pendentes.pop_front();
        }
    }
    return pendentes;
}

}

void PercorrerCnab400(TgbLinhasRetorno& retorno, const Linha& ultimo, const std::function<void(const Linha&)>& detalhe)
{
    // Details reach the callback while the file is still being read, so they have already been
    // handled when a missing trailer is reported.
    const std::deque<Linha> fim = Percorrer(retorno, ultimo, 400, 1, [&detalhe](const Linha& linha) {
        const std::string tipo = linha.Texto(1, 1);
        if (tipo == "0" || tipo == "9")
            linha.Recusar("registro fora de ordem: header ou trailer (tipo " + tipo + ") entre os detalhes");
        detalhe(linha);
    });
    // With nothing after the header, the message points to the header line instead.
    if (fim.empty() || fim.back().Texto(1, 1) != "9")
        (fim.empty() ? ultimo : fim.back()).Recusar("registro fora de ordem: o último registro não é o trailer (tipo 9)");
}

void PercorrerCnab240(TgbLinhasRetorno& retorno, const Linha& ultimo, const std::function<void(const Linha&)>& detalhe)
{
    // The lag of 2 holds back the batch trailer and the file trailer. Records between them and the
    // headers must be type 3, so a file with a second batch is refused at the first batch's
    // trailer.
    const std::deque<Linha> fim = Percorrer(retorno, ultimo, 240, 2, [&detalhe](const Linha& linha) {
        if (linha.Texto(8, 8) != "3")
            linha.Recusar("registro fora de ordem: tipo " + linha.Texto(8, 8) + " entre os detalhes do lote");
        detalhe(linha);
    });
    // The size test comes first because front and back must not be used on an empty queue.
    if (fim.size() < 2 || fim.front().Texto(8, 8) != "5")
        (fim.size() < 2 ? ultimo : fim.front())
            .Recusar("registro fora de ordem: o penúltimo registro não é o trailer do lote (tipo 5)");
    if (fim.back().Texto(8, 8) != "9")
        fim.back().Recusar("registro fora de ordem: o último registro não é o trailer do arquivo (tipo 9)");
}

// The field type must agree with the kind of setter stored in Para, since std::get throws on a
// mismatch. Fields are applied in table order, so an invalid one leaves the earlier ones already
// set.
void LerRegistro(std::span<const CampoLido> campos, const Linha& linha, TgbTitulo& titulo)
{
    for (const CampoLido& campo : campos) {
        switch (campo.Tipo) {
        case lTexto: std::get<DestinoTexto>(campo.Para)(titulo, linha.Texto(campo.De, campo.Ate)); break;
        case lAparado: std::get<DestinoTexto>(campo.Para)(titulo, Trim(linha.Texto(campo.De, campo.Ate))); break;
        case lInteiro:
            std::get<DestinoInteiro>(campo.Para)(titulo, linha.Inteiro(campo.De, campo.Ate, campo.Nome));
            break;
        case lInteiroOuBranco:
            // A blank becomes -1, which keeps it apart from a written zero.
            std::get<DestinoInteiro>(campo.Para)(
                titulo, EmBranco(linha.Texto(campo.De, campo.Ate)) ? -1 : linha.Inteiro(campo.De, campo.Ate, campo.Nome));
            break;
        case lValor:
        case lValorAparado:
            std::get<DestinoValor>(campo.Para)(
                titulo, linha.Valor(campo.De, campo.Ate, campo.Nome, campo.Tipo == lValorAparado));
            break;
        case lData: std::get<DestinoData>(campo.Para)(titulo, linha.Data(campo.De, campo.Ate, campo.Nome)); break;
        }
    }
}

// The caller supplies the code for tiOutro; it must not be null, because a std::string is built
// from it.
std::string CodigoInscricao(TTipoInscricao tipo, const char* outro)
{
    switch (tipo) {
    case tiPessoaFisica: return "1";
    case tiPessoaJuridica: return "2";
    case tiOutro: break;
    }
    return outro;
}

// Accepts the one-digit and two-digit forms; anything else, blanks included, becomes tiOutro.
TTipoInscricao InscricaoLida(const std::string& codigo)
{
    if (codigo == "1" || codigo == "01")
        return tiPessoaFisica;
    if (codigo == "2" || codigo == "02")
        return tiPessoaJuridica;
    return tiOutro;
}

std::string EnderecoSacado(const TgbTitulo& titulo)
{
    const TgbEndereco& endereco = titulo.Sacado.Endereco;
    // The separating blanks stay even when a part is empty, so an address without complement ends
    // in a blank.
    return Juntar({endereco.Rua, " ", endereco.Numero, " ", endereco.Complemento});
}

}
