#pragma once

#include "finance/gbCobranca.h"

#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Fixed-width records of the collection files: one writer and one reader driven
// by the field tables of each bank layout.
namespace gbCobArquivo {

using namespace gbCobranca;

// What a remittance record is written from: the collection, the title of the
// record (the first title for headers and trailers) and its index.
struct Contexto {
    const TgbCobranca& Cobranca;
    const TgbTitulo& Titulo;
    int Indice;
    bool Detalhe;
};

enum TipoCampo {
    cAlfa,         // A: fitted left with blanks, cut keeping the start
    cNumero,       // N: digits right with zeros; a value with another character, or longer than the field, is refused
    cInscricao,    // a CPF or CNPJ: as cNumero, its points, slashes, hyphens and blanks dropped
    cEsquerdaZeros,  // fitted left with zeros (postal code)
    cDireitaBrancos, // fitted right with blanks (state)
    cFixo,         // a code written as it stands, exactly the field's width
    cBrancos,
    cZeros,
    cValor,        // money in cents; a negative amount or one longer than the field is refused
    cData,         // ddmmyy or ddmmyyyy by the width; a date never set is refused
    cDataOuZeros,  // as cData, zeros when the date was never set
    cHora          // hhmmss
};

using FonteTexto = std::string (*)(const Contexto&);
using FonteValor = Currency (*)(const Contexto&);
using FonteData = DateTime (*)(const Contexto&);
using Fonte = std::variant<const char*, FonteTexto, FonteValor, FonteData>;

struct Campo {
    int De;
    int Ate;
    TipoCampo Tipo;
    const char* Nome;
    Fonte Origem = static_cast<const char*>(nullptr);
};

// The record of the table, its fields placed from position 1 to the width; the
// table must cover every position once.
std::string MontarRegistro(std::span<const Campo> campos, int tamanho, const Contexto& contexto);

// The refusal of a title in a remittance, naming it: "<motivo> - Nosso número: %s / Seu número: %s".
[[noreturn]] void RecusarTitulo(const TgbTitulo& titulo, const std::string& motivo);
// Refuses a title whose beneficiary has no name or no tax id: the bank could not tell whose it is.
void ExigirCedente(const TgbTitulo& titulo);

// One line of a return file, read by character positions counted from 1.
class Linha {
public:
    Linha(std::string texto, int numero);

    int Numero() const { return numero_; }
    int Tamanho() const { return inicios_.empty() ? static_cast<int>(texto_.size()) : static_cast<int>(inicios_.size()) - 1; }
    std::string Texto(int de, int ate) const;
    // The conversions fail with a message naming the line, the field and its positions.
    int Inteiro(int de, int ate, const char* campo, bool aparar = false) const;
    Currency Valor(int de, int ate, const char* campo, bool aparar = false) const;
    // A field of zeros or blanks is a date never set; two-digit years above 69 are 19xx.
    DateTime Data(int de, int ate, const char* campo) const;
    // Refuses a line whose length is not the layout's.
    void ExigirTamanho(int tamanho) const;
    [[noreturn]] void Recusar(const std::string& motivo) const;

private:
    [[noreturn]] void CampoInvalido(int de, int ate, const char* campo, const char* oQue) const;

    std::string texto_;
    int numero_;
    // Where each character starts, kept only for a line with characters beyond ASCII.
    std::vector<std::size_t> inicios_;
};

// The records after the headers (numbered from primeiro), each of the layout's width, each
// handed to detalhe as soon as the records after it show it lies between the headers and the
// trailers. CNAB 400: the last record is the trailer (type 9) and no header or trailer lies
// between. CNAB 240: the last two are the batch and file trailers (types 5 and 9 at position
// 8) and every record between the headers and them is a detail (type 3). ultimo is the last
// header, named when the file ends before its trailers.
void PercorrerCnab400(TgbLinhasRetorno& retorno, const Linha& ultimo, const std::function<void(const Linha&)>& detalhe);
void PercorrerCnab240(TgbLinhasRetorno& retorno, const Linha& ultimo, const std::function<void(const Linha&)>& detalhe);

enum TipoLido {
    lTexto,     // untrimmed
    lAparado,   // trimmed
    lInteiro,
    lInteiroOuBranco,  // a blank field gives -1
    lValor,
    lValorAparado,
    lData
};

using DestinoTexto = void (*)(TgbTitulo&, const std::string&);
using DestinoInteiro = void (*)(TgbTitulo&, int);
using DestinoValor = void (*)(TgbTitulo&, Currency);
using DestinoData = void (*)(TgbTitulo&, DateTime);
using Destino = std::variant<DestinoTexto, DestinoInteiro, DestinoValor, DestinoData>;

struct CampoLido {
    int De;
    int Ate;
    TipoLido Tipo;
    const char* Nome;
    Destino Para;
};

// Fills the title from the line by the table.
void LerRegistro(std::span<const CampoLido> campos, const Linha& linha, TgbTitulo& titulo);

// Kinds of registration: 1 natural person, 2 company, the layout's own code for the third kind.
std::string CodigoInscricao(TTipoInscricao tipo, const char* outro);
// "1" or "01" a natural person, "2" or "02" a company, anything else the third kind.
TTipoInscricao InscricaoLida(const std::string& codigo);

// The payer's street, number and complement joined by blanks.
std::string EnderecoSacado(const TgbTitulo& titulo);

}
