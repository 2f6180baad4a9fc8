#pragma once

#include "platform/db/Dataset.h"
#include "platform/os/SerialPort.h"

#include <optional>
#include <string>

// Pix key entry, the utility-bill line blocks and the serial barcode reader of the modality form.
namespace U_Titulo_Pagar_Detalhe_Modalidade {

// Position of a key kind in the lists: 0 phone, 1 e-mail, 2 CPF/CNPJ, 3 random key, 4 bank data; -1 none.
int IndiceTipoChave(const std::string& TipoChave);
// A key typed into a key edit holding Texto: Key becomes 0 when it is dropped; a phone key's first digit
// gets "+55" before it (the new text is returned).
std::optional<std::string> FiltraChavePix(int Tipo, const std::string& Texto, char& Key);
// The message of a wrong key on leaving its edit, empty when it passes.
std::string ConfereChavePix(int Tipo, const std::string& Chave);
// The key edit's maximum length for a kind.
int TamanhoChavePix(int Tipo);
// The clean-up of Pix rows when the form is shown.
void LimpaPixAoMostrar(platform::db::Dataset& Registro);

// A block of a utility-bill line left: the message, empty when it passes. Blocos holds the four blocks;
// Indice the block left (0 to 3).
struct ConferenciaBloco {
    std::string Mensagem;
    bool Aviso = false;  // a warning, else an error
};
ConferenciaBloco ConfereBlocoLinha(const std::string (&Blocos)[4], int Indice);
// The 44-digit barcode of four full blocks, empty until they hold 48 characters.
std::string CodigoBarraDosBlocos(const std::string (&Blocos)[4]);

inline constexpr const char* kBlocoDozeDigitos =
    "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.";
inline constexpr const char* kBlocoUmPrimeiro =
    "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.";
inline constexpr const char* kDigitoBloco = "Atenção! Dígito Verificardo não confere!";

// The reader's row of TALVO_PCP.PARAMETRO_BALANCA.
struct ParametroLeitor {
    std::string porta_leitor;
    double bits_segundos_leitor = 0;
    double bits_dados_leitor = 0;
    double Bits_Parada_leitor = 0;
    std::string Paridade_leitor;
    std::string Controle_Fluxo_leitor;
};
// The port's settings after the row; a port name other than "COMn" or a device path is refused.
platform::os::SerialSettings ConfiguracaoLeitor(platform::os::SerialSettings Atual, const ParametroLeitor& Parametro);
// The code edit a reading goes to, empty for a paying bank without one.
std::string EditDoLeitor(double Banco, const std::string& leiaute_pagfor, const std::string& Modalidade);

inline constexpr const char* kLeitorAtivado = "Leitor CodBar ativado";
inline constexpr const char* kLeitorDesativado = "Leitor CodBar desativado";

}
