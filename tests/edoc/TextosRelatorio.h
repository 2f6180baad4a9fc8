#pragma once

#include "platform/report/Page.h"

#include <string>
#include <vector>

// The texts of prepared report pages, one line per item, and how often a part stands in them.
namespace edoc::testing {

inline std::string Textos(const std::vector<platform::report::ReportPage>& paginas)
{
    std::string texto;
    for (const auto& p : paginas)
        for (const auto* item : p.Texts())
            texto += item->text + "\n";
    return texto;
}

inline int Ocorrencias(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1))
        ++n;
    return n;
}

}
