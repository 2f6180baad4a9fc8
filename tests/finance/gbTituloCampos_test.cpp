#include "finance/gbTituloCampos.h"

#include "tests/finance/Cnab_testing.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using cnab_testing::Mensagem;
using gbTituloCampos::EscreverTitulo;

TEST(TitlePropertiesByPath, WriteNestedFieldsAndEnumerations)
{
    TgbTitulo t;
    for (const char* atribuicao : {"Cedente.ContaBancaria.Banco.Codigo=104", "Sacado.Endereco.Cidade=Cuiabá",
             "Sacado.TipoInscricao=1", "DataVencimento=10/01/2024", "ValorDocumento=1234,56", "TipoOcorrencia=1",
             "EmissaoBoleto=0", "Instrucoes=linha 1", "Instrucoes=linha 2"})
        EscreverTitulo(t, atribuicao);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "104");
    EXPECT_EQ(t.Sacado.Endereco.Cidade, "Cuiabá");
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.DataVencimento, platform::text::EncodeDate(2024, 1, 10));
    EXPECT_EQ(t.ValorDocumento, Currency::FromScaled(12345600));
    EXPECT_EQ(t.TipoOcorrencia, toRemessaBaixar);
    EXPECT_EQ(t.EmissaoBoleto, ebBancoEmite);
    EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"linha 1", "linha 2"}));
}

TEST(TitlePropertiesByPath, RefusesUnknownPathsAndValuesOutOfRange)
{
    struct Case {
        const char* atribuicao;
        const char* mensagem;
    };
    const Case cases[] = {
        {"Cedente.Conta.Numero=1", "Unknown property path: Cedente.Conta.Numero"},
        {"EmissaoBoleto=4", "The value of EmissaoBoleto does not convert: EmissaoBoleto takes 0 to 3"},
        {"TipoOcorrencia=-1", "The value of TipoOcorrencia does not convert: TipoOcorrencia takes 0 to 70"},
        {"ValorDocumento", "--set takes Path=Value: ValorDocumento"},
    };
    for (const Case& c : cases) {
        TgbTitulo t;
        EXPECT_EQ(Mensagem([&] { EscreverTitulo(t, c.atribuicao); }), c.mensagem) << c.atribuicao;
    }
}
