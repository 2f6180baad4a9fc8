#include "core/U_TALVO_Arquivos.h"

#include "core/U_TALVO_Utilitarios.h"

#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/Process.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/text/ConvertError.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace U_TALVO {

namespace os = platform::os;

namespace {

std::string Hexadecimal(unsigned Valor)
{
    char texto[3];
    std::snprintf(texto, sizeof texto, "%02X", Valor & 0xFF);
    return texto;
}

unsigned ValorHexadecimal(const std::string& Par)
{
    for (char c : Par)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw platform::text::ConvertError("'" + Par + "' is not a valid hexadecimal value");
    return static_cast<unsigned>(std::stoul(Par, nullptr, 16));
}

}

std::string JuntaArquivosPDF(const std::vector<std::string>& Arquivos, const std::string& Nome)
{
    const std::filesystem::path destino = os::TempFolder() / Nome;
    os::MergePdf(std::vector<std::filesystem::path>(Arquivos.begin(), Arquivos.end()), destino);
    return destino.string();
}

bool AbreArquivo(const std::string& Arquivo)
{
    if (!std::filesystem::exists(Arquivo))
        return false;
    os::CurrentShell().Open(Arquivo);
    return true;
}

bool ImprimeArquivo(const std::string& Arquivo)
{
    if (!std::filesystem::exists(Arquivo))
        return false;
    os::CurrentShell().Print(Arquivo);
    return true;
}

bool ExecutaElevadoEspera(const std::string& Programa, const std::vector<std::string>& Parametros)
{
    std::vector<std::string> argumentos{Programa};
    argumentos.insert(argumentos.end(), Parametros.begin(), Parametros.end());
    try {
        os::CurrentShell().Run(argumentos);
    } catch (const os::ProcessError&) {
        // A program that does not start answers False.
        return false;
    }
    return true;
}

std::string PastaTemporaria()
{
    std::string pasta = os::TempFolder().string();
    if (pasta.empty() || pasta.back() != '/')
        pasta += '/';
    return pasta;
}

std::string NomeArquivoValido(const std::string& Texto)
{
    std::string nome = Texto;
    for (char& c : nome)
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            c = '-';
    return nome;
}

std::string CriptografaTexto(const std::string& Modo, const std::string& Texto, const std::string& Chave)
{
    if (Modo != "E" && Modo != "D")
        return {};
    const std::string textoChave = os::Settings::Current().Require("cipher", "key_text");
    if (textoChave.empty())
        throw os::SettingsError("The setting [cipher] key_text is empty");
    const std::u32string chave = CodigosCaracteres(Chave + textoChave);
    std::size_t posicao = 0;
    const auto proximaChave = [&] {
        const char32_t codigo = chave[posicao];
        posicao = (posicao + 1) % chave.size();
        return static_cast<unsigned>(codigo);
    };

    if (Modo == "E") {
        std::mt19937 gerador(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        unsigned b = std::uniform_int_distribution<unsigned>(0, 255)(gerador);
        std::string cifrado = Hexadecimal(b);
        for (char32_t c : CodigosCaracteres(Texto)) {
            b = ((b + static_cast<unsigned>(c)) % 255) ^ proximaChave();
            cifrado += Hexadecimal(b);
        }
        return cifrado;
    }

    if (Texto.size() < 2)
        return {};
    unsigned b = ValorHexadecimal(Texto.substr(0, 2));
    std::u32string decifrado;
    for (std::size_t i = 2; i + 1 < Texto.size(); i += 2) {
        const unsigned c = ValorHexadecimal(Texto.substr(i, 2));
        const unsigned d = c ^ proximaChave();
        decifrado += static_cast<char32_t>(b < d ? d - b : d + 255 - b);
        b = c;
    }
    return TextoDeCodigos(decifrado);
}

}
