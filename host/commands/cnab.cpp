#include "host/Commands.h"

#include "finance/gbCobranca.h"
#include "finance/gbTituloCampos.h"

#include "platform/os/TextFile.h"
#include "platform/text/DateFormat.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvo::host {

namespace {

using namespace gbCobranca;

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
// The common assignments are written into every title first.
std::vector<TgbTitulo> LerTitulos(const std::string& arquivo, const std::vector<std::string>& comuns)
{
    const auto novo = [&comuns] {
        TgbTitulo titulo;
        for (const std::string& atribuicao : comuns)
            gbTituloCampos::EscreverTitulo(titulo, atribuicao);
        return titulo;
    };
    std::vector<TgbTitulo> titulos;
    if (arquivo.empty()) {
        titulos.push_back(novo());
        return titulos;
    }
    const std::vector<std::string> linhas = platform::os::ReadTextLines(arquivo, platform::os::TextEncoding::Utf8);
    bool aberto = false;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string linha = Trim(linhas[i]);
        if (linha.empty()) {
            aberto = false;
            continue;
        }
        if (linha[0] == '#')
            continue;
        if (!aberto) {
            titulos.push_back(novo());
            aberto = true;
        }
        try {
            gbTituloCampos::EscreverTitulo(titulos.back(), linha);
        } catch (const std::exception& e) {
            throw std::invalid_argument(arquivo + ", line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    return titulos;
}

void Imprimir(const TgbCobranca& cobranca)
{
    for (const std::string& linha : cobranca.Relatorio())
        std::cout << linha << '\n';
}

int RunRemessa(const OpcoesRemessa& opcoes)
{
    TgbCobranca cobranca;
    cobranca.NomeArquivo = opcoes.arquivo;
    cobranca.NumeroArquivo = opcoes.numero;
    cobranca.DataArquivo = opcoes.data.empty() ? platform::text::Now() : platform::text::StrToDateTime(opcoes.data);
    cobranca.LayoutArquivo = opcoes.layout == "240" ? laCNAB240 : laCNAB400;
    cobranca.TipoMovimento = opcoes.teste ? tmRemessaTeste : tmRemessa;
    for (const TgbTitulo& titulo : LerTitulos(opcoes.titulos, opcoes.comuns))
        cobranca.Titulos.Add(titulo);
    if (!cobranca.GerarRemessa()) {
        std::cerr << "The bank writes no remittance file in this layout; nothing was written\n";
        return 1;
    }
    Imprimir(cobranca);
    return 0;
}

// The whole file is parsed before anything is printed: a file that fails prints only its fault.
int RunRetorno(const std::string& arquivo)
{
    TgbCobranca cobranca;
    cobranca.NomeArquivo = arquivo;
    if (!cobranca.LerRetorno()) {
        std::cerr << arquivo << " holds fewer than three records; nothing was read\n";
        return 1;
    }
    Imprimir(cobranca);
    return 0;
}

const bool registered = RegisterCommand(
    "cnab", "Write a CNAB remittance file of titles, or read a return file into a report", [](CLI::App& command) {
        command.require_subcommand(1);
        auto remessa = std::make_shared<OpcoesRemessa>();
        CLI::App* gerar = command.add_subcommand("remessa", "Write the remittance file of the titles given");
        gerar->add_option("--arquivo", remessa->arquivo, "The remittance file to write")->required();
        gerar->add_option("--layout", remessa->layout, "CNAB layout where the bank has two (bank 104)")
            ->check(CLI::IsMember({"240", "400"}));
        gerar->add_option("--numero", remessa->numero, "File sequence number");
        gerar->add_option("--data", remessa->data, "File date and time, dd/mm/yyyy [hh:nn:ss] (default now)");
        gerar->add_flag("--teste", remessa->teste, "Mark the file as a test remittance");
        gerar->add_option("--titulos", remessa->titulos, "File of titles: Path=Value lines, a blank line between titles");
        gerar->add_option("--set", remessa->comuns, "A property of every title, Path=Value (repeatable)");
        auto retorno = std::make_shared<std::string>();
        CLI::App* ler = command.add_subcommand("retorno", "Read a return file and print what the bank answered");
        ler->add_option("arquivo", *retorno, "The return file")->required();
        return std::function<int()>([gerar, remessa, retorno] {
            return gerar->parsed() ? RunRemessa(*remessa) : RunRetorno(*retorno);
        });
    });

}

}
