/*
 * Checks and filters Pix keys as they are typed, validates the four blocks of a utility-bill line
 * and joins them into a barcode, and works out the serial reader's settings and the edit its
 * readings go to. The functions keep no state between calls: the caller passes in texts, indexes
 * and settings and applies what comes back. Only the clean-up of Pix rows writes to a dataset. The
 * key-kind index from IndiceTipoChave is the Tipo the other key functions branch on.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

bool Digito(char c)
{
    // The cast matters because isdigit is undefined for negative values, which an accented byte
    // can be where char is signed.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}

int IndiceTipoChave(const std::string& TipoChave)
{
    // The position in this array is the index returned, so "03" gives 2; reordering it would
    // change which rules a key gets.
    const char* tipos[] = {"01", "02", "03", "04", "05"};
    for (int i = 0; i < 5; ++i)
        if (TipoChave == tipos[i])
            return i;
    return -1;
}

std::optional<std::string> FiltraChavePix(int Tipo, const std::string& Texto, char& Key)
{
    // Only phone and CPF/CNPJ keys are filtered; the other kinds accept any character.
    if (Tipo != 0 && Tipo != 2)
        return std::nullopt;
    if (!Digito(Key) && Key != '\b')
        Key = 0;
    // Any key pressed after a phone's first digit, even a dropped one, puts the country code first.
    if (Tipo == 0 && Texto.size() == 1 && Digito(Texto[0]))
        return "+55" + Texto;
    return std::nullopt;
}

std::string ConfereChavePix(int Tipo, const std::string& Chave)
{
    // Blanks around the key don't count, and an empty key passes for every kind, so the edit can
    // be left unfilled.
    const std::string aparada = platform::text::Trim(Chave);
    if (Tipo == 1 && !aparada.empty() && aparada.find('@') == std::string::npos)
        return "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.";
    if (Tipo == 2 && !aparada.empty() && aparada.size() != 11 && aparada.size() != 14)
        return "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.";
    return {};
}

int TamanhoChavePix(int Tipo)
{
    // A phone needs 14 for "+55" plus 11 digits, the same as a CNPJ; an index of -1 falls to 40.
    return Tipo == 0 || Tipo == 2 ? 14 : Tipo == 1 ? 77 : 40;
}

void LimpaPixAoMostrar(platform::db::Dataset& Registro)
{
    const std::string modalidade = Registro.FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool pix = modalidade == "45";
    // Modality 47 is cleaned only in edit state, while 45 is cleaned in any state.
    const bool qrCode = modalidade == "47" && Registro.State() == platform::db::DatasetState::Edit;
    if (!pix && !qrCode)
        return;
    for (const char* coluna : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                               "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
        Registro.FieldByName(coluna).Clear();
    // Each modality keeps its own data and loses the other's: 45 drops the QR code, 47 drops the
    // key and its kind.
    if (pix)
        Registro.FieldByName("PIX_QRCODE").Clear();
    else
        for (const char* coluna : {"TIPO_CHAVE", "CHAVE_PIX"})
            Registro.FieldByName(coluna).Clear();
}

ConferenciaBloco ConfereBlocoLinha(const std::string (&Blocos)[4], int Indice)
{
    const std::string& bloco = Blocos[Indice];
    // An empty block passes, so the user can move through blocks not yet filled.
    if (bloco.empty())
        return {};
    if (bloco.size() != 12)
        return {kBlocoDozeDigitos, true};
    // Block 1 must be complete before its third character is read below to choose the check-digit
    // base.
    if (Blocos[0].size() < 12)
        return {kBlocoUmPrimeiro, true};
    // This must precede the check-digit test, where bloco[11] - '0' is meaningful only for a
    // digit.
    if (!std::all_of(bloco.begin(), bloco.end(), Digito))
        return {kDigitoBloco, false};
    // The third digit of block 1 sets the base for all four blocks: "826..." gives 11, "836..."
    // also 11, "846..." also 11, but "866..." and "867..." give 11 or 10 by that third digit
    // alone.
    const int base = Blocos[0][2] == '6' || Blocos[0][2] == '7' ? 10 : 11;
    if (U_TALVO::DigitoModulo(bloco.substr(0, 11), base) != bloco[11] - '0')
        return {kDigitoBloco, false};
    return {};
}

std::string CodigoBarraDosBlocos(const std::string (&Blocos)[4])
{
    std::string codigo;
    for (const auto& bloco : Blocos) {
        if (bloco.size() != 12)
            return {};
        // The twelfth character is the block's check digit and is left out, so 4 x 11 gives 44.
        codigo += bloco.substr(0, 11);
    }
    return codigo;
}

platform::os::SerialSettings ConfiguracaoLeitor(platform::os::SerialSettings Atual, const ParametroLeitor& p)
{
    using namespace platform::os;
    const std::string& porta = p.porta_leitor;
    // At least one digit must follow "COM": "COM3" passes, "COM" and "COM3A" do not.
    const bool com = porta.size() > 3 && porta.starts_with("COM") && porta.find_first_not_of("0123456789", 3) == std::string::npos;
    // The name comes from the database: only a serial port name or a device path is opened.
    if (!com && (!porta.starts_with("/dev/") || porta.find("..") != std::string::npos))
        throw SerialError("Porta do leitor inválida: " + porta);
    Atual.port = porta;
    const double taxas[] = {2400, 4800, 9600, 14400, 19200, 38400};
    // A rate outside the list, such as 115200, leaves the current one in place.
    if (std::find(std::begin(taxas), std::end(taxas), p.bits_segundos_leitor) != std::end(taxas))
        Atual.baudRate = static_cast<int>(p.bits_segundos_leitor);
    // The comparison with the truncated value rejects fractions: 7 is taken, 7.5 keeps the current
    // setting.
    if (p.bits_dados_leitor >= 5 && p.bits_dados_leitor <= 8 && p.bits_dados_leitor == static_cast<int>(p.bits_dados_leitor))
        Atual.dataBits = static_cast<int>(p.bits_dados_leitor);
    // Unlike rate and data bits, stop bits and parity are always overwritten: a value not
    // recognised, even 0 or an empty text, becomes Two and Space.
    Atual.stopBits = p.Bits_Parada_leitor == 1 ? StopBits::One
        : p.Bits_Parada_leitor == 1.5           ? StopBits::OneAndHalf
                                                : StopBits::Two;
    const std::string& paridade = p.Paridade_leitor;
    Atual.parity = paridade == "Nenhum" ? Parity::None
        : paridade == "Par"             ? Parity::Even
        : paridade == "Ímpar"           ? Parity::Odd
        : paridade == "Marca"           ? Parity::Mark
                                        : Parity::Space;
    // An unknown flow control text keeps the current setting.
    const std::string& fluxo = p.Controle_Fluxo_leitor;
    if (fluxo == "Nenhum")
        Atual.flowControl = FlowControl::None;
    else if (fluxo == "Hardware")
        Atual.flowControl = FlowControl::Hardware;
    else if (fluxo == "Software")
        Atual.flowControl = FlowControl::Software;
    return Atual;
}

std::string EditDoLeitor(double Banco, const std::string& leiaute_pagfor, const std::string& Modalidade)
{
    struct Rota {
        double banco;
        int cnab240;  // 237 only: 1 "CNAB 240", 0 the others
        const char* contas;
        const char* outras;
    };
    // The first matching row wins; -1 accepts any layout, and 237 has one row for each layout
    // value. A new bank needs a row here, or its readings get an empty edit name.
    static const Rota rotas[] = {
        {1, -1, "edtCodBarBB", "edtCodBarBB"},
        {33, -1, "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
        {41, -1, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
        {237, 1, "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
        {237, 0, "ed_Codigo_Barra", "ed_Codigo_Barra"},
        {341, -1, "edtCodBarItau", "edtCodBarItau"},
        {356, -1, "edtCodBarReal", "edtCodBarReal"},
        {399, -1, "edtCodBarHSBC", "edtCodBarHSBC"},
        {409, -1, "edtCodBarUnb", "edtCodBarUnb"},
        {422, -1, "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
        {637, -1, "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
        {745, -1, "edtCodBarCtb", "edtCodBarCtb"},
        {756, -1, "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
    };
    const int cnab240 = leiaute_pagfor == "CNAB 240" ? 1 : 0;
    // For example, bank 237 with "CNAB 240" and modality "11" skips the rows before it and returns
    // "edtCodBarraBradescoCtaTriComCodigoBarra"; another modality returns "edtCodBarBradesco".
    for (const auto& rota : rotas)
        if (rota.banco == Banco && (rota.cnab240 < 0 || rota.cnab240 == cnab240))
            return Modalidade == "11" ? rota.contas : rota.outras;
    return {};
}

}
