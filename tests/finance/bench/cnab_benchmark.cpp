// Peak memory of reading a CNAB 400 return of 100,000 titles (or the count given): through the
// host command `cnab retorno`, through the engine's LerRetorno handing each title to the caller,
// and through LerRetorno into its list of titles. Each reading runs in a child process of its
// own, so that each peak is its own; each is also run on a tenth of the titles, and the growth of
// the peak between the two is what a title costs while the return is read.
// Fails when a reading fails, or, from 10,000 titles on, when the command or the handed-over
// reading holds more than 600 bytes a title.
// Usage: cnab_benchmark TALVO_HOST [TITLES]
#include "finance/gbCobranca.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kLimiteBytesPorTitulo = 600;
constexpr long kMinimoJulgado = 10000;

void Por(std::string& registro, int de, const std::string& texto)
{
    registro.replace(static_cast<std::size_t>(de - 1), texto.size(), texto);
}

std::string Digitos(long valor, int largura)
{
    std::string texto = std::to_string(valor);
    return std::string(static_cast<std::size_t>(largura) - texto.size(), '0') + texto;
}

void EscreverRetorno(const std::string& arquivo, long titulos)
{
    std::ofstream saida(arquivo, std::ios::binary);
    std::string header(400, ' ');
    Por(header, 1, "02RETORNO01COBRANCA");
    Por(header, 47, "FRIGORIFICO TALVO LTDA");
    Por(header, 77, "341");
    Por(header, 95, "050324");
    Por(header, 109, "00027");
    Por(header, 395, "000001");
    saida << header << "\r\n";
    for (long i = 0; i < titulos; ++i) {
        std::string d(400, ' ');
        Por(d, 1, "102");
        Por(d, 4, "12345678000195");
        Por(d, 18, "1234");
        Por(d, 24, "56789");
        Por(d, 29, "7");
        Por(d, 38, "NF" + std::to_string(100000 + i) + "-1");
        Por(d, 63, Digitos(i + 1, 8));
        Por(d, 83, "109");
        Por(d, 109, i % 3 == 0 ? "06" : "02");
        Por(d, 153, Digitos(100000 + i, 13));
        Por(d, 174, "01");
        Por(d, 176, Digitos(250, 13));
        Por(d, 215, Digitos(0, 13));
        Por(d, 228, Digitos(0, 13));
        Por(d, 241, Digitos(i % 7, 13));
        Por(d, 267, Digitos(i % 11, 13));
        Por(d, 280, Digitos(0, 13));
        Por(d, 296, i % 3 == 0 ? "060324" : "000000");
        Por(d, 325, "JOSE DA SILVA COMERCIO DE CARNES");
        Por(d, 395, Digitos(i + 2, 6));
        saida << d << "\r\n";
    }
    std::string trailer(400, ' ');
    Por(trailer, 1, "9");
    Por(trailer, 395, Digitos(titulos + 2, 6));
    saida << trailer << "\r\n";
}

struct Medida {
    int status;
    long picoKB;
    double segundos;
};

// Runs the step in a child whose output goes to /dev/null; its exit status and peak resident size.
template <class F>
Medida NoFilho(F&& passo)
{
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t filho = fork();
    if (filho == 0) {
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, STDOUT_FILENO);
        _exit(passo());
    }
    int status = 0;
    rusage uso{};
    wait4(filho, &status, 0, &uso);
    return {status, uso.ru_maxrss,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count()};
}

struct Caminho {
    const char* nome;
    bool limitado;
    std::function<int(const std::string& arquivo, long titulos)> ler;
};

// Bytes a title from the peaks at the full count and at a tenth of it; nothing when a reading failed.
std::optional<double> BytesPorTitulo(const Caminho& caminho, const std::string& arquivo, const std::string& decimo, long titulos)
{
    const long parte = titulos / 10;
    const Medida inteiro = NoFilho([&] { return caminho.ler(arquivo, titulos); });
    const Medida menor = NoFilho([&] { return caminho.ler(decimo, parte); });
    const bool bom = WIFEXITED(inteiro.status) && WEXITSTATUS(inteiro.status) == 0 && WIFEXITED(menor.status) &&
                     WEXITSTATUS(menor.status) == 0;
    const double bytes = (inteiro.picoKB - menor.picoKB) * 1024.0 / static_cast<double>(titulos - parte);
    std::printf("%-40s peak %7.1f MB (%ld titles) %7.1f MB (%ld), %6.0f bytes a title, %.2f s, %s\n", caminho.nome,
                inteiro.picoKB / 1024.0, titulos, menor.picoKB / 1024.0, parte, bytes, inteiro.segundos,
                bom ? "ok" : "FAILED");
    return bom ? std::optional<double>(bytes) : std::nullopt;
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s talvo-host [titles]\n", argv[0]);
        return 2;
    }
    const char* host = argv[1];
    const long titulos = argc > 2 ? std::atol(argv[2]) : 100000;
    const std::string arquivo =
        (std::filesystem::temp_directory_path() / ("cnab_bench_" + std::to_string(getpid()) + ".ret")).string();
    EscreverRetorno(arquivo, titulos);
    std::printf("return of %ld titles, %.1f MB\n", titulos, std::filesystem::file_size(arquivo) / 1048576.0);

    const std::string decimo = arquivo + ".10";
    EscreverRetorno(decimo, titulos / 10);
    const Caminho caminhos[] = {
        {"talvo-host cnab retorno", true,
         [host](const std::string& ler, long) {
             execl(host, host, "cnab", "retorno", ler.c_str(), static_cast<char*>(nullptr));
             return 127;
         }},
        {"TgbCobranca::LerRetorno (AoLerTitulo)", true,
         [](const std::string& ler, long esperados) {
             gbCobranca::TgbCobranca cobranca;
             cobranca.NomeArquivo = ler;
             long lidos = 0;
             cobranca.AoLerTitulo = [&lidos](const gbCobranca::TgbTitulo&) { ++lidos; };
             return cobranca.LerRetorno() && lidos == esperados && cobranca.Titulos.Count() == 0 ? 0 : 1;
         }},
        {"TgbCobranca::LerRetorno (Titulos)", false,
         [](const std::string& ler, long esperados) {
             gbCobranca::TgbCobranca cobranca;
             cobranca.NomeArquivo = ler;
             return cobranca.LerRetorno() && cobranca.Titulos.Count() == esperados ? 0 : 1;
         }},
    };
    // Below this count the growth is lost in the noise of the process's own memory.
    const bool julgado = titulos >= kMinimoJulgado;
    bool bom = true;
    for (const Caminho& caminho : caminhos) {
        const std::optional<double> bytes = BytesPorTitulo(caminho, arquivo, decimo, titulos);
        bom = bom && bytes && (!julgado || !caminho.limitado || *bytes <= kLimiteBytesPorTitulo);
    }
    if (!julgado)
        std::printf("bytes a title not judged below %ld titles\n", kMinimoJulgado);
    std::filesystem::remove(arquivo);
    std::filesystem::remove(decimo);
    if (!bom)
        std::printf("FAILED: a reading failed, or the command or the handed-over reading holds more than %.0f bytes a title\n",
                    kLimiteBytesPorTitulo);
    return bom ? 0 : 1;
}
