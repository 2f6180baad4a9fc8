#pragma once

#include "platform/db/Dataset.h"
#include "platform/text/DateTime.h"

#include <string>
#include <string_view>

// The NF-e text file: one header line, then per invoice the records A to Z, fields
// separated by "|" and lines ended by a carriage return. Every column is read as text.
namespace U_NFe_Texto {

inline constexpr char kFimLinha = '\r';
inline constexpr std::size_t kTamanhoTextoExtra = 4344;

// The datasets of one invoice: its row, its item rows, its instalments (types "F", "A")
// and its referenced invoices (types "A", "DE", "DS"); the absent ones are nullptr.
struct Nota {
    const platform::db::Dataset& NF;
    platform::db::Dataset& Itens;
    platform::db::Dataset* Titulos = nullptr;
    platform::db::Dataset* Referenciadas = nullptr;
    std::string Tipo;
    std::string NumeroNota;   // nNF as written in B
    std::string TextoExtra;   // follows infCpl in Z
};

// The records of one invoice, before the character mapping.
std::string RegistrosNota(const Nota& Nota);

// "NOTA FISCAL|" + count + "|" and the line end.
std::string Cabecalho(int Quantidade);

// The manifest tag "(Romaneio_n)" for type "F", else empty.
std::string TagRomaneio(const std::string& Tipo, const std::string& SequencialRomaneio);

// "NFe_" + lowest + "-" + highest + "_" + user + "_" + DDMMYYYYHHMMSS + tag + ".txt", the
// characters \ / : * ? " < > | removed from the user and the tag.
std::string NomeArquivo(double Menor, double Maior, const std::string& Usuario, platform::text::DateTime Momento,
                        const std::string& Tag);
std::string SemCaracteresProibidos(std::string_view Texto);

// An invoice number in plain decimal.
std::string NumeroTexto(double Numero);

// The first n characters of a UTF-8 text.
std::string Primeiros(const std::string& Texto, std::size_t Quantidade);

}
