/*
 * Computes the payment data of one boleto from Path=Value assignments given on the command line,
 * without a database session. The assignments fill a title, which is completed and checked before
 * any number is derived from it. The results are printed as text or JSON, and the title can also
 * be rendered to a PDF.
 */
#include "host/Commands.h"

#include "finance/gbBoleto5.h"
#include "finance/gbCobranca.h"
#include "finance/gbTituloCampos.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace talvo::host {

namespace {

using namespace gbCobranca;

int RunBoleto(const std::vector<std::string>& atribuicoes, bool json, const std::string& pdf)
{
    TgbTitulo titulo;
    std::vector<std::string> caminhos;
    for (const std::string& atribuicao : atribuicoes)
        caminhos.push_back(gbTituloCampos::EscreverTitulo(titulo, atribuicao));
    // EscreverTitulo returns the path it wrote, so the count tells whether the user gave the kind
    // of tax id explicitly.
    gbTituloCampos::ConcluirInscricaoSacado(titulo, std::ranges::count(caminhos, "Sacado.TipoInscricao") > 0);
    gbTituloCampos::ExigirParaBoleto(titulo, !pdf.empty());
    gbTituloCampos::RecusarCortados(titulo, caminhos);
    const std::string nossoNumero = titulo.NossoNumero + "-" + titulo.DigitoNossoNumero();
    const TgbCobCodBar codigo = titulo.CodigoBarra();
    const std::string linha = codigo.LinhaDigitavel();
    const std::string pagador = titulo.Sacado.Nome + " - " + gbBoleto5::CPFCGCSacado(titulo.Sacado);
    // Written before anything is printed, so a PDF that throws leaves no results on the output.
    if (!pdf.empty())
        gbBoleto5::BoletoDoTitulo(titulo)->Relatorio.SaveToPdf(pdf);
    if (json) {
        const nlohmann::json saida = {{"nosso_numero", nossoNumero}, {"codigo_barras", codigo.Codigo},
            {"linha_digitavel", linha}, {"pagador", pagador}};
        std::cout << saida.dump(2) << '\n';
    } else {
        std::cout << "Nosso número: " << nossoNumero << '\n'
                  << "Código de barras: " << codigo.Codigo << '\n'
                  << "Linha digitável: " << linha << '\n'
                  << "Pagador: " << pagador << '\n';
    }
    return 0;
}

const bool boleto_registered = RegisterCommand(
    "boleto", "Calcula o nosso número, o código de barras e a linha digitável de um boleto", [](CommandOptions& command) {
        // Held by shared pointers because the options are bound here but read later: the returned
        // function's copies keep the values alive after this lambda ends.
        auto atribuicoes = std::make_shared<std::vector<std::string>>();
        auto json = std::make_shared<bool>(false);
        auto pdf = std::make_shared<std::string>();
        command.Add("--set", *atribuicoes,
                    "Uma propriedade do título do boleto, Caminho=Valor (repetível; caminhos abaixo)");
        command.Flag("--json", *json, "Mostra um objeto JSON");
        command.Add("--pdf", *pdf, "Também grava o boleto num arquivo PDF (o modelo do banco)");
        command.Footer(gbTituloCampos::Ajuda());
        return std::function<int()>([atribuicoes, json, pdf] { return RunBoleto(*atribuicoes, *json, *pdf); });
    });

}

}
