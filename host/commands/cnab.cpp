/*
 * Writes a CNAB remittance file from titles given as Path=Value assignments, or reads a bank's
 * return file into a printed report. Both directions go through TgbCobranca: its file name, layout
 * and movement type are set first, then it generates or reads. A remittance is built under a
 * provisional name and renamed last, while a return is passed over twice with a different title
 * callback each time.
 */
#include "host/Commands.h"

#include "finance/gbCobranca.h"
#include "finance/gbTituloCampos.h"

#include "platform/os/TextFile.h"
#include "platform/text/DateFormat.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace talvo::host {

namespace {

using namespace gbCobranca;

// The defaults describe a production CNAB 400 file numbered 1; an empty data means the current
// time, and an empty titulos means no titles file.
struct OpcoesRemessa {
    std::string arquivo;
    std::string layout = "400";
    int numero = 1;
    std::string data;
    bool teste = false;
    std::string titulos;
    std::vector<std::string> comuns;
};

// The titles file: one "Path=Value" per line, a blank line between titles, "#" starts a comment.
// The common assignments are written into every title first; the payer's kind of tax id then
// follows its digits unless a title gives it.
std::vector<TgbTitulo> LerTitulos(const std::string& arquivo, const std::vector<std::string>& comuns)
{
    // A title being read, with a note of whether any assignment, common or its own, set the
    // payer's kind of tax id.
    struct Lido {
        TgbTitulo titulo;
        bool tipoSacado = false;
    };
    const auto escrever = [](Lido& lido, const std::string& atribuicao) {
        if (gbTituloCampos::EscreverTitulo(lido.titulo, atribuicao) == "Sacado.TipoInscricao")
            lido.tipoSacado = true;
    };
    const auto novo = [&] {
        Lido lido;
        for (const std::string& atribuicao : comuns)
            escrever(lido, atribuicao);
        return lido;
    };
    std::vector<Lido> lidos;
    // Without a titles file the common assignments alone describe a single title.
    if (arquivo.empty())
        lidos.push_back(novo());
    const std::vector<std::string> linhas =
        arquivo.empty() ? std::vector<std::string>() : platform::os::ReadTextLines(arquivo, platform::os::TextEncoding::Utf8);
    // A blank line only closes the current title; the next assignment opens a new one. Two
    // assignments separated by three blank lines thus give two titles, and leading or trailing
    // blank lines add none.
    bool aberto = false;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string linha = Trim(linhas[i]);
        if (linha.empty()) {
            aberto = false;
            continue;
        }
        // A comment line leaves the title open, so it can stand between two assignments of the
        // same title.
        if (linha[0] == '#')
            continue;
        if (!aberto) {
            lidos.push_back(novo());
            aberto = true;
        }
        try {
            escrever(lidos.back(), linha);
        } catch (const std::exception& e) {
            throw std::invalid_argument(arquivo + ", linha " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    std::vector<TgbTitulo> titulos;
    for (Lido& lido : lidos) {
        // Done only after the whole file is read, since the kind of tax id may be given on any
        // line of its title.
        gbTituloCampos::ConcluirInscricaoSacado(lido.titulo, lido.tipoSacado);
        titulos.push_back(std::move(lido.titulo));
    }
    return titulos;
}

void Imprimir(const std::vector<std::string>& linhas)
{
    for (const std::string& linha : linhas)
        std::cout << linha << '\n';
}

// The file is written under a name of its own beside the target and takes the target's name only
// once the whole command has succeeded; a failure leaves no file behind.
class ArquivoProvisorio {
public:
    // With process id 41, "rem.txt" is written as "rem.txt.parcial-41". Keeping the same directory
    // lets the final rename stay within one file system, and the process id keeps simultaneous
    // runs apart.
    explicit ArquivoProvisorio(const std::string& destino)
        : destino_(destino), provisorio_(destino + ".parcial-" + std::to_string(getpid()))
    {
    }
    ~ArquivoProvisorio()
    {
        // The error_code form of remove does not throw on a file system error, which matters in a
        // destructor that may run while another exception unwinds; a file that was never created
        // is no error either.
        std::error_code erro;
        if (!confirmado_)
            std::filesystem::remove(provisorio_, erro);
    }
    ArquivoProvisorio(const ArquivoProvisorio&) = delete;
    ArquivoProvisorio& operator=(const ArquivoProvisorio&) = delete;

    const std::string& Nome() const { return provisorio_; }
    void Confirmar()
    {
        std::filesystem::rename(provisorio_, destino_);
        // Set only after the rename returns: if it throws, the destructor still removes the
        // provisional file.
        confirmado_ = true;
    }

private:
    std::string destino_;
    std::string provisorio_;
    bool confirmado_ = false;
};

// Replaces the parser's own error with one that names the option and the expected format.
DateTime DataDoArquivo(const std::string& texto)
{
    try {
        return platform::text::StrToDateTime(texto);
    } catch (const std::exception&) {
        throw std::invalid_argument("A data do arquivo (--data " + texto + ") não é uma data dd/mm/aaaa [hh:nn:ss]");
    }
}

int RunRemessa(const OpcoesRemessa& opcoes)
{
    if (opcoes.numero < 0)
        throw std::invalid_argument("O número do arquivo (--numero " + std::to_string(opcoes.numero) +
                                    ") não pode ser negativo");
    TgbCobranca cobranca;
    cobranca.NumeroArquivo = opcoes.numero;
    cobranca.DataArquivo = opcoes.data.empty() ? platform::text::Now() : DataDoArquivo(opcoes.data);
    // Anything other than "240" falls to CNAB 400; the option itself accepts only these two
    // values.
    cobranca.LayoutArquivo = opcoes.layout == "240" ? laCNAB240 : laCNAB400;
    cobranca.TipoMovimento = opcoes.teste ? tmRemessaTeste : tmRemessa;
    for (const TgbTitulo& titulo : LerTitulos(opcoes.titulos, opcoes.comuns))
        cobranca.Titulos.Add(titulo);
    ArquivoProvisorio arquivo(opcoes.arquivo);
    cobranca.NomeArquivo = arquivo.Nome();
    // On refusal the early return destroys arquivo, which removes whatever was written under the
    // provisional name.
    if (!cobranca.GerarRemessa()) {
        std::cerr << "O banco " << cobranca.Titulos.GetItem(0).Cedente.ContaBancaria.Banco.Codigo()
                  << " não gera arquivo remessa no layout CNAB" << opcoes.layout << "; nada foi gravado\n";
        return 1;
    }
    // Set back to the requested name before the report is built, so that the report does not see
    // the provisional one.
    cobranca.NomeArquivo = opcoes.arquivo;
    const std::vector<std::string> relatorio = cobranca.Relatorio();
    // The report is built before the rename and printed after it: a failure while building leaves
    // the target untouched, and nothing is printed for a file that did not reach its place.
    arquivo.Confirmar();
    Imprimir(relatorio);
    return 0;
}

// The code of the bank a recognised return names in its first line.
std::string BancoDoRetorno(const std::string& arquivo, TLayoutArquivo layout)
{
    std::ifstream entrada(arquivo, std::ios::binary);
    std::string primeira;
    std::getline(entrada, primeira);
    // The bank code is the first three characters in CNAB 240 and columns 77 to 79 in CNAB 400,
    // hence the zero-based 76. substr throws when the line is shorter than that offset, so the
    // file must already be recognised.
    return layout == laCNAB240 ? primeira.substr(0, 3) : primeira.substr(76, 3);
}

// The file is read twice: once whole to check it, so that a file that fails prints only its fault,
// then again printing each title's block as it is read; no title is kept between the two.
int RunRetorno(const std::string& arquivo)
{
    TgbCobranca cobranca;
    cobranca.NomeArquivo = arquivo;
    // A starting value other than tmRetorno, so the test after a failed read can tell whether the
    // file was recognised.
    cobranca.TipoMovimento = tmOutro;
    cobranca.AoLerTitulo = [](const TgbTitulo&) {};
    if (!cobranca.LerRetorno()) {
        // A recognised file has its movement set; the bank's rules then declined to read it.
        if (cobranca.TipoMovimento == tmRetorno) {
            const std::string codigo = BancoDoRetorno(arquivo, cobranca.LayoutArquivo);
            std::cerr << "O banco " << codigo << " - " << RegraDoBanco(codigo).GetNomeBanco()
                      << " não tem leitura de arquivo retorno; nada foi lido\n";
        } else
            std::cerr << arquivo << " tem menos de três registros; nada foi lido\n";
        return 1;
    }
    Imprimir(cobranca.CabecalhoRelatorio());
    // Replaces the empty callback of the checking pass, so the second pass prints each title as it
    // arrives.
    cobranca.AoLerTitulo = [](const TgbTitulo& titulo) { Imprimir(TgbCobranca::RelatorioTitulo(titulo)); };
    if (!cobranca.LerRetorno())
        throw std::runtime_error(arquivo + " mudou durante a leitura; o relatório ficou incompleto");
    return 0;
}

const bool cnab_registered = RegisterCommand(
    "cnab", "Grava um arquivo de remessa CNAB de títulos, ou lê um arquivo de retorno num relatório", [](CommandOptions& command) {
        command.RequireSubcommand();
        auto remessa = std::make_shared<OpcoesRemessa>();
        CommandOptions gerar = command.Subcommand("remessa", "Grava o arquivo de remessa dos títulos informados");
        gerar.Add("--arquivo", remessa->arquivo, "O arquivo de remessa a gravar").Required();
        gerar.Add("--layout", remessa->layout, "Leiaute CNAB quando o banco tem dois (banco 104)")
            .OneOf({"240", "400"});
        gerar.Add("--numero", remessa->numero, "Número sequencial do arquivo");
        gerar.Add("--data", remessa->data, "Data e hora do arquivo, dd/mm/aaaa [hh:nn:ss] (padrão: agora)");
        gerar.Flag("--teste", remessa->teste, "Marca o arquivo como remessa de teste");
        gerar.Add("--titulos", remessa->titulos,
                  "Arquivo de títulos: linhas Caminho=Valor, uma linha em branco entre títulos");
        gerar.Add("--set", remessa->comuns,
                  "Uma propriedade de todos os títulos, Caminho=Valor (repetível; caminhos abaixo)");
        gerar.Footer(gbTituloCampos::Ajuda());
        auto retorno = std::make_shared<std::string>();
        CommandOptions ler = command.Subcommand("retorno", "Lê um arquivo de retorno e mostra o que o banco respondeu");
        ler.Add("arquivo", *retorno, "O arquivo de retorno").Required();
        return std::function<int()>([gerar, remessa, retorno] {
            // A subcommand is required and there are only two, so when remessa was not parsed it
            // was retorno.
            return gerar.Parsed() ? RunRemessa(*remessa) : RunRetorno(*retorno);
        });
    });

}

}
