#pragma once

#include <algorithm>
#include "tests/support/TestPaths.h"
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A golden file of the console's texts, written by hand from the layout, and line lookups.
namespace edoc::testing {

inline std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(talvo::test::SourcePath("tests/edoc")) + "/golden/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

inline bool Tem(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

}
