// Peak memory of reading a CNAB 400 return of 100,000 titles (or the count given): through the
// host command `cnab retorno`, and through the engine's LerRetorno into its list of titles.
// Each reading runs in a child process of its own, so that each peak is its own.
// Usage: cnab_benchmark TALVO_HOST [TITLES]
#include "finance/gbCobranca.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long kLimiteKB = 100 * 1024;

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

void Relatar(const char* caminho, const Medida& m, long titulos)
{
    std::printf("%-34s peak %7.1f MB (%6.0f bytes a title), %.2f s, exit %d\n", caminho, m.picoKB / 1024.0,
                m.picoKB * 1024.0 / static_cast<double>(titulos), m.segundos,
                WIFEXITED(m.status) ? WEXITSTATUS(m.status) : -1);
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

    const Medida comando = NoFilho([&] {
        execl(host, host, "cnab", "retorno", arquivo.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    Relatar("talvo-host cnab retorno", comando, titulos);
    const Medida lista = NoFilho([&] {
        gbCobranca::TgbCobranca cobranca;
        cobranca.NomeArquivo = arquivo;
        return cobranca.LerRetorno() && cobranca.Titulos.Count() == titulos ? 0 : 1;
    });
    Relatar("TgbCobranca::LerRetorno (Titulos)", lista, titulos);
    std::filesystem::remove(arquivo);

    const bool bom = WIFEXITED(comando.status) && WEXITSTATUS(comando.status) == 0 && WIFEXITED(lista.status) &&
                     WEXITSTATUS(lista.status) == 0 && comando.picoKB < kLimiteKB;
    if (!bom)
        std::printf("FAILED: the command must read the return under %ld MB\n", kLimiteKB / 1024);
    return bom ? 0 : 1;
}
