#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A golden file of the console's texts (rewritten when EDOC_GRAVA_GOLDEN is set) and line lookups.
namespace edoc::testing {

inline std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(EDOC_TEST_DIR) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// The text as the golden file holds it; with EDOC_GRAVA_GOLDEN set the file is written first.
inline std::string ComoGolden(const std::string& nome, const std::string& texto)
{
    if (std::getenv("EDOC_GRAVA_GOLDEN"))
        std::ofstream(std::string(EDOC_TEST_DIR) + "/golden/" + nome, std::ios::binary) << texto;
    return Golden(nome);
}

inline bool Tem(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

}
