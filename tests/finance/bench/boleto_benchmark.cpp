// Barcodes and digitable lines of 1,000,000 titles spread over every bank, with the
// allocations they make counted; the rate is given by the clock and by the processor time.
#include "finance/gbCobranca.h"

#include "platform/text/DateTime.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts the calls to the replaced operator new below. It is a plain integer, which is enough
// while the program allocates from a single thread.
std::size_t alocacoes = 0;

}

void* operator new(std::size_t tamanho)
{
    // Array new is counted too, since its default form calls this one. A size of 0 asks malloc for
    // 1 byte, because malloc(0) may return null and would be taken for a failure.
    ++alocacoes;
    if (void* p = std::malloc(tamanho == 0 ? 1 : tamanho))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    // Memory from the replaced operator new comes from malloc, so both forms of delete must hand
    // it to free.
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace gbCobranca;

// The account and title of the bank rule tests, and the barcode each bank gives it.
struct Banco {
    const char* codigo;
    // 44 digits: bank, currency digit, check digit at index 4, four digits of due date factor, ten
    // of value in cents, then 25 laid out by the bank.
    const char* barras;
};
// The order matters: main uses the position here as the index of the title, and expects bank 237
// at position 8.
const Banco kBancos[] = {
    {"001", "00191486900002952950000000000000007589645209"}, {"004", "00494486900002952951172040300525896452509000"},
    {"021", "02194486900002952957589645200004030052402135"}, {"033", "03394486900002952959123456700007589645280009"},
    {"094", "09498486900002952950000012345670075896452093"}, {"104", "10498486900002952952345678000000000758964522"},
    {"212", "21295486900002952951172009765432100758964523"}, {"224", "22499486900002952951172009765432100758964523"},
    {"237", "23794486900002952951172090007589645204030050"}, {"246", "24691486900002952951172009765432100758964523"},
    {"275", "27591486900002952951172040300520000075896452"}, {"329", "32991486900002952951172090007589645204030050"},
    {"341", "34199486900002952950097589645281172030056000"}, {"347", "34791486900002952951172123456780000075896452"},
    {"356", "35696486900002952951172040300560000075896452"}, {"399", "39996486900002952950075896452311720300525001"},
    {"409", "40991486900002952950411020511720007589645288"}, {"422", "42296486900002952957011720040300587589645282"},
    {"453", "45394486900002952950172011234567358964523000"}, {"457", "45791486900002952951172090007589645204030050"},
    {"479", "47991486900002952950012345670000007589645288"}, {"604", "60491486900002952951172009765432100758964523"},
    {"643", "64391486900002952951172009765432100758964523"}, {"653", "65393486900002952953000075896452876543210000"},
    {"707", "70791486900002952951172009765432100758964523"}, {"745", "74599486900002952953009007654321000758964528"},
    {"748", "74893486900002952951975896452911720534567108"}, {"756", "75693486900002952959117209234567858964527100"},
};
// The barcode of bank 237 rearranged. Its last 25 digits are split 5, 10 and 10, the first group
// preceded by "2379" and each closed by its own check digit; then come the barcode's check digit 4
// and the due date factor with the value, 4869 and 0000295295.
constexpr const char* kLinha237 = "23791.17209 90007.589642 52040.300502 4 48690000295295";

// The thread's own processor time, which a loaded machine does not stretch as it does the clock.
double SegundosDeProcessador()
{
    timespec agora{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &agora);
    return static_cast<double>(agora.tv_sec) + static_cast<double>(agora.tv_nsec) / 1e9;
}

// Builds the same title for each bank, apart from the bank code and the account digit, which has
// two digits for 399. The barcodes in kBancos depend on these values, so a change here calls for
// new expected ones.
TgbTitulo Titulo(const std::string& banco)
{
    TgbTitulo t;
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banco);
    conta.CodigoAgencia = "1172";
    conta.DigitoAgencia = "0";
    conta.NumeroConta = "0403005";
    conta.DigitoConta = banco == "399" ? "25" : "2";
    conta.PostoAgencia = "05";
    conta.TipoContrato = "01";
    conta.NumeroContrato = "1234567";
    conta.DigitoContrato = "3";
    t.Cedente.CodigoCedente = "1234567";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "7654321";
    t.Cedente.CodigoEmpresaBanco = "87654321";
    t.Carteira = "09";
    t.NossoNumero = "75896452";
    t.Parcela = "1";
    // Counted in days from 7 October 1997, this date gives the factor 4869 seen in the barcodes.
    t.DataVencimento = platform::text::EncodeDate(2011, 2, 5);
    t.DataProcessamento = platform::text::EncodeDate(2011, 1, 10);
    // The scale is four decimal places: 29529500 is 2952.95, which the barcodes carry as
    // 0000295295.
    t.ValorDocumento = Currency::FromScaled(29529500);
    return t;
}

}

// An argument gives another number of titles, for a run under a profiler.
int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t kTitulos = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    std::vector<TgbTitulo> titulos;
    for (const Banco& banco : kBancos)
        titulos.push_back(Titulo(banco.codigo));

    int erros = 0;
    std::size_t soma = 0;
    // Declared outside the loop so that the storage of both results can be reused from one title
    // to the next.
    TgbCobCodBar barras;
    std::string linha;
    // The starting figures are taken after the titles are built, so that building them is not
    // measured.
    const std::size_t alocacoesAntes = alocacoes;
    const auto inicio = Clock::now();
    const double processadorAntes = SegundosDeProcessador();
    for (std::size_t i = 0; i < kTitulos; ++i) {
        const std::size_t banco = i % titulos.size();
        titulos[banco].CodigoBarra(barras);
        barras.LinhaDigitavel(linha);
        // Uses a character of each result, so the work cannot be dropped as unused. For bank 237
        // it adds '4' and '5', 52 + 53 = 105. Index 53 is the last of the line's 54 characters.
        soma += static_cast<unsigned char>(barras.Codigo[4]) + static_cast<unsigned char>(linha[53]);
        // Each bank is checked on its first turn only; later turns repeat the same titles. A run
        // with fewer titles than banks checks just the banks it reaches.
        if (i < titulos.size() && barras.Codigo != kBancos[banco].barras) {
            std::fprintf(stderr, "bank %s: barcode %s, expected %s\n", kBancos[banco].codigo, barras.Codigo.c_str(),
                         kBancos[banco].barras);
            ++erros;
        }
        // Position 8 is bank 237 in kBancos.
        if (i == 8 && linha != kLinha237) {
            std::fprintf(stderr, "bank 237: line %s, expected %s\n", linha.c_str(), kLinha237);
            ++erros;
        }
    }
    // Both times are read before anything is printed, so the report is not part of them.
    const std::chrono::duration<double> segundos = Clock::now() - inicio;
    const double processador = SegundosDeProcessador() - processadorAntes;
    const double porTitulo = static_cast<double>(alocacoes - alocacoesAntes) / kTitulos;

    std::printf("%zu titles over %zu banks: %.3f s, %.0f titles/s; %.3f s of processor, %.0f titles/s per core; "
                "%.2f allocations per title (checksum %zu)\n",
                kTitulos, titulos.size(), segundos.count(), kTitulos / segundos.count(), processador,
                kTitulos / processador, porTitulo, soma);
    // A separate pass, one title per bank, to tell which banks allocate. The results keep the
    // storage gained in the main loop, so first-use growth is mostly out of the count, and banks
    // that allocate nothing are not listed.
    for (std::size_t banco = 0; banco < titulos.size(); ++banco) {
        const std::size_t antes = alocacoes;
        titulos[banco].CodigoBarra(barras);
        barras.LinhaDigitavel(linha);
        if (alocacoes != antes)
            std::printf("bank %s: %zu allocations per title\n", kBancos[banco].codigo, alocacoes - antes);
    }
    // Only wrong barcodes or a wrong line fail the run; speed and allocations are just reported.
    return erros == 0 ? 0 : 1;
}
