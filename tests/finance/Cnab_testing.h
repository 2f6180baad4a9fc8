#pragma once

#include "finance/gbCobranca.h"
#include "tests/support/TestPaths.h"

#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace cnab_testing {

// A record of the width in blanks with the texts placed at their positions (from 1).
inline std::string Registro(int tamanho, std::initializer_list<std::pair<int, std::string>> campos)
{
    std::string registro(static_cast<std::size_t>(tamanho), ' ');
    for (const auto& [de, texto] : campos)
        registro.replace(static_cast<std::size_t>(de - 1), texto.size(), texto);
    return registro;
}

// Positions de to ate (from 1) of a line.
inline std::string Campo(const std::string& linha, int de, int ate)
{
    return linha.substr(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1));
}

inline std::string Mensagem(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

inline std::filesystem::path Golden(const std::string& nome)
{
    return std::filesystem::path(talvo::test::SourcePath("tests/finance")) / "golden" / nome;
}

// A file name in a fresh folder of the test.
class PastaTemporaria {
public:
    PastaTemporaria()
        : pasta_(std::filesystem::temp_directory_path() /
                 ("cnab_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(pasta_);
    }
    ~PastaTemporaria() { std::filesystem::remove_all(pasta_); }
    std::string Arquivo(const std::string& nome) const { return (pasta_ / nome).string(); }

private:
    std::filesystem::path pasta_;
};

// Writes the collection's remittance into a temporary file and compares its bytes with the golden file.
inline void ConferirGolden(gbCobranca::TgbCobranca& cobranca, const std::string& golden)
{
    PastaTemporaria pasta;
    cobranca.NomeArquivo = pasta.Arquivo("remessa.txt");
    ASSERT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(platform::os::ReadBinaryFile(cobranca.NomeArquivo), platform::os::ReadBinaryFile(Golden(golden)))
        << golden;
}

}
