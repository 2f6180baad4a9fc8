#pragma once

#include "finance/gbCobranca.h"

#include "platform/report/Preview.h"
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Helpers the slip form tests share.
namespace boleto_testing {

// The title the slip tests of 2011 start from: the model firm's account at agency 1172,
// one payer, document 1234/1 issued on 10 January 2011 and due on 5 February.
inline gbCobranca::TgbTitulo TituloModelo(const std::string& banco)
{
    using platform::text::EncodeDate;
    gbCobranca::TgbTitulo t;
    gbCobranca::TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banco);
    conta.CodigoAgencia = "1172";
    conta.NumeroConta = "0403005";
    t.Cedente.Nome = "Frigorífico Modelo Ltda";
    t.Cedente.CodigoCedente = "1234567";
    t.Sacado.Nome = "Açougue São José";
    t.NossoNumero = "75896452";
    t.NumeroDocumento = "1234/1";
    t.DataVencimento = EncodeDate(2011, 2, 5);
    t.DataDocumento = EncodeDate(2011, 1, 10);
    t.Instrucoes = {"Não receber após o vencimento"};
    return t;
}

// The text of a PDF file, laid out as on the page.
inline std::string PdfText(const std::string& path)
{
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + path + "' -").c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), n);
    return text;
}

// One word of a PDF page as poppler places it, in points from the page's top left.
struct PdfWord {
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words of every page of a PDF file (pdftotext -bbox).
inline std::vector<PdfWord> PdfWords(const std::string& path)
{
    const std::string html = [&] {
        std::string text;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -bbox '" + path + "' -").c_str(), "r"), pclose);
        std::array<char, 4096> buffer{};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
            text.append(buffer.data(), n);
        return text;
    }();
    const auto entities = [](std::string s) {
        for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (std::size_t p; (p = s.find(from)) != std::string::npos;)
                s.replace(p, std::string(from).size(), to);
        return s;
    };
    static const std::regex kTag(R"re(<page |<word xMin="([^"]+)" yMin="([^"]+)" xMax="([^"]+)" yMax="([^"]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), kTag), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), entities(m[5])});
    }
    return words;
}

// Reads interleaved 2 of 5 bars ("n"/"w", bar and space alternately) back to digits.
inline std::string DecodeInterleaved2of5(const std::string& bars)
{
    static const char* const patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                             "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    const auto digit = [&](const std::string& p) {
        for (int d = 0; d < 10; ++d)
            if (p == patterns[d])
                return static_cast<char>('0' + d);
        return '?';
    };
    if (bars.size() < 7 || bars.substr(0, 4) != "nnnn" || bars.substr(bars.size() - 3) != "wnn")
        return "bad start or stop";
    std::string digits;
    for (std::size_t i = 4; i + 10 <= bars.size() - 3; i += 10) {
        std::string bar, space;
        for (int k = 0; k < 5; ++k) {
            bar += bars[i + 2 * k];
            space += bars[i + 2 * k + 1];
        }
        digits += digit(bar);
        digits += digit(space);
    }
    return digits;
}

// A preview that nobody may open.
struct SemTela : platform::report::ReportUi {
    void ShowPreview(platform::report::Preview&) override { ADD_FAILURE() << "unexpected preview"; }
};

}
