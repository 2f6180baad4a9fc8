/*
 * Checks how a title is filled from Caminho=Valor strings, how refused values are worded, and what
 * the later checks on a filled title accept. Most cases build a TgbTitulo through Escrito and then
 * compare its fields, or compare the exception text that Mensagem returns, which is "no exception"
 * when nothing was thrown. The checks on payer kind, slip and cut values work on a title that
 * already has its fields, so those tests write first and call the check afterwards.
 */
#include "finance/gbTituloCampos.h"

#include "tests/finance/Cnab_testing.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using cnab_testing::Mensagem;
using gbTituloCampos::EscreverTitulo;

namespace {

// Applies the strings in order to one title, so a repeated path acts on what the earlier one left.
// An exception from EscreverTitulo passes straight through, so the list should hold only
// assignments that are meant to be accepted.
TgbTitulo Escrito(std::initializer_list<const char*> atribuicoes)
{
    TgbTitulo t;
    for (const char* atribuicao : atribuicoes)
        EscreverTitulo(t, atribuicao);
    return t;
}

// A title of bank 341 that a bank takes.
const std::initializer_list<const char*> kItau = {"Cedente.ContaBancaria.Banco.Codigo=341",
    "Cedente.ContaBancaria.CodigoAgencia=1234", "Cedente.ContaBancaria.NumeroConta=56789", "Carteira=109",
    "NossoNumero=12345678", "DataVencimento=05/02/2026", "ValorDocumento=1500,50"};

}

TEST(TitlePropertiesByPath, WriteNestedFieldsAndEnumerations)
{
    // Instrucoes is given twice because each assignment adds a line instead of replacing the last
    // one. The enumerations are written by number, except EspecieDocumento, which also takes its
    // letters, here in lower case.
    const TgbTitulo t = Escrito({"Cedente.ContaBancaria.Banco.Codigo=104", "Sacado.Endereco.Cidade=Cuiabá",
        "Sacado.TipoInscricao=1", "DataVencimento=10/01/2024", "ValorDocumento=1234,56", "TipoOcorrencia=1",
        "EmissaoBoleto=0", "Instrucoes=linha 1", "Instrucoes=linha 2", "EspecieDocumento=ds"});
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "104");
    EXPECT_EQ(t.Sacado.Endereco.Cidade, "Cuiabá");
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaJuridica);
    // The date is read day first: 10/01/2024 is 10 January, not 1 October.
    EXPECT_EQ(t.DataVencimento, platform::text::EncodeDate(2024, 1, 10));
    // FromScaled takes ten-thousandths, so 1234,56 is 1234.56 * 10000 = 12345600.
    EXPECT_EQ(t.ValorDocumento, Currency::FromScaled(12345600));
    EXPECT_EQ(t.TipoOcorrencia, toRemessaBaixar);
    EXPECT_EQ(t.EmissaoBoleto, ebBancoEmite);
    EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"linha 1", "linha 2"}));
    EXPECT_EQ(t.EspecieDocumento, edDuplicataServico);
}

TEST(TitlePropertiesByPath, MoneyTakesTheCommaThePointAndThousands)
{
    struct Case {
        const char* valor;
        std::int64_t centavos;
    };
    // A single point is decided by the digits after it: "1500.50" and "1500.5" have decimals,
    // while "1.500" has a group of three and so means 1500, or 150000 centavos. When a comma is
    // present it marks the decimals and the points only group thousands.
    const Case cases[] = {{"1500,50", 150050}, {"1.500,50", 150050}, {"1500.50", 150050}, {"1500.5", 150050},
                          {"1.500", 150000}, {"1.234.567,89", 123456789}, {"7", 700}, {"-1", -100}};
    // The expected centavos are multiplied by 100 to reach ten-thousandths: 150050 becomes
    // 15005000. The string built for the assignment is a temporary that lives until the end of the
    // full expression, so the pointer from c_str() is still valid while Escrito reads it.
    for (const Case& c : cases)
        EXPECT_EQ(Escrito({("ValorDocumento=" + std::string(c.valor)).c_str()}).ValorDocumento,
            Currency::FromScaled(c.centavos * 100))
            << c.valor;
}

TEST(TitlePropertiesByPath, RefusalsNameThePathAndTheFormat)
{
    struct Case {
        const char* atribuicao;
        const char* mensagem;
    };
    // Some values have the right shape and still fail: 31/02/2011 is not a day of the calendar,
    // 1,505 has three decimals, and 3410 is one digit too long for a bank code. The message for
    // Sacado.Nome leaves the value out, unlike the others, because the byte E3 followed by "o" is
    // not valid UTF-8 and quoting it would spoil the message too.
    const Case cases[] = {
        {"Cedente.Conta.Numero=1", "Caminho de propriedade desconhecido: Cedente.Conta.Numero (veja --help)"},
        {"EmissaoBoleto=4", "O valor de EmissaoBoleto (4) não é um número de 0 a 3"},
        {"TipoOcorrencia=-1", "O valor de TipoOcorrencia (-1) não é um número de 0 a 70"},
        {"EspecieDocumento=XX", "O valor de EspecieDocumento (XX) não é um número de 0 a 30"},
        {"ValorDocumento", "--set recebe Caminho=Valor: ValorDocumento"},
        {"DataVencimento=31/02/2011", "O valor de DataVencimento (31/02/2011) não é uma data dd/mm/aaaa"},
        {"ValorDocumento=1,505", "O valor de ValorDocumento (1,505) não é um valor (escreva 1500,50, 1.500,50 ou 1500.50)"},
        {"ValorDocumento=1.50.0", "O valor de ValorDocumento (1.50.0) não é um valor (escreva 1500,50, 1.500,50 ou 1500.50)"},
        {"CobrancaRegistrada=sim", "O valor de CobrancaRegistrada (sim) não é um número inteiro"},
        {"Cedente.Cedente7posicoes=talvez", "O valor de Cedente.Cedente7posicoes (talvez) não é S ou N"},
        {"Cedente.ContaBancaria.Banco.Codigo=ITAU",
            "O valor de Cedente.ContaBancaria.Banco.Codigo (ITAU) não é um código de banco de 1 a 3 dígitos"},
        {"Cedente.ContaBancaria.Banco.Codigo=3410",
            "O valor de Cedente.ContaBancaria.Banco.Codigo (3410) não é um código de banco de 1 a 3 dígitos"},
        {"Sacado.Nome=Jo\xE3o", "O valor de Sacado.Nome não é texto UTF-8 válido"},
    };
    for (const Case& c : cases) {
        TgbTitulo t;
        EXPECT_EQ(Mensagem([&] { EscreverTitulo(t, c.atribuicao); }), c.mensagem) << c.atribuicao;
    }
    // A short bank code is accepted and filled with zeros on the left to three digits, so "1" is
    // stored as "001".
    EXPECT_EQ(Escrito({"Cedente.ContaBancaria.Banco.Codigo=1"}).Cedente.ContaBancaria.Banco.Codigo(), "001");
}

TEST(TitlePropertiesByPath, PayerKindFollowsItsDigitsUnlessGivenAndConsistent)
{
    struct Case {
        const char* numero;
        // True when the kind was set explicitly; it is then checked against the number instead of
        // being worked out from it.
        bool dado;
        TTipoInscricao tipo;
        TTipoInscricao esperado;
    };
    // Only digits count, so punctuation makes no difference: 14 digits give tiPessoaJuridica, 11
    // give tiPessoaFisica, and any other count, such as the 5 of "12345", gives tiOutro. With dado
    // false the kind already in the title is overwritten; with dado true it has to agree with that
    // result.
    const Case cases[] = {{"11.222.333/0001-81", false, tiPessoaFisica, tiPessoaJuridica},
                          {"123.456.789-09", false, tiPessoaJuridica, tiPessoaFisica},
                          {"12345", false, tiPessoaFisica, tiOutro},
                          {"11222333000181", true, tiPessoaJuridica, tiPessoaJuridica},
                          {"12345", true, tiOutro, tiOutro}};
    for (const Case& c : cases) {
        TgbTitulo t;
        t.Sacado.NumeroCPFCGC = c.numero;
        t.Sacado.TipoInscricao = c.tipo;
        gbTituloCampos::ConcluirInscricaoSacado(t, c.dado);
        EXPECT_EQ(t.Sacado.TipoInscricao, c.esperado) << c.numero;
    }
    // TipoInscricao keeps its default, which the message shows as 0, the kind with 11 digits.
    // Since it counts as given, the 14 digits of the number cause a refusal and not a silent
    // correction.
    TgbTitulo t;
    t.Sacado.NumeroCPFCGC = "11.222.333/0001-81";
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ConcluirInscricaoSacado(t, true); }),
        "Sacado.TipoInscricao 0 (CPF, 11 dígitos) não condiz com Sacado.NumeroCPFCGC (11.222.333/0001-81, 14 dígitos)");
}

TEST(TitlePropertiesByPath, SlipNeedsItsPayerAndAPrintedSlipItsDateAndBeneficiary)
{
    // kItau names no payer, so the first check stops at Sacado.Nome. Each step then fills only the
    // field just reported, which fixes the order in which missing fields are named.
    TgbTitulo t = Escrito(kItau);
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ExigirParaBoleto(t, false); }), "Falta Sacado.Nome, que o boleto imprime");
    t.Sacado.Nome = "Açougue";
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ExigirParaBoleto(t, false); }),
        "Falta Sacado.NumeroCPFCGC, que o boleto imprime");
    t.Sacado.NumeroCPFCGC = "12345678909";
    // With false the payer's name and number are enough; the same title is refused on the next
    // line with true, which also asks for DataDocumento and then Cedente.Nome.
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ExigirParaBoleto(t, false); }), "no exception");
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ExigirParaBoleto(t, true); }), "Falta DataDocumento, que o boleto imprime");
    t.DataDocumento = platform::text::EncodeDate(2026, 1, 5);
    EXPECT_EQ(Mensagem([&] { gbTituloCampos::ExigirParaBoleto(t, true); }), "Falta Cedente.Nome, que o boleto imprime");
}

// What the bank's rules would cut is refused; what fits, or is not used by the bank, passes.
TEST(TitlePropertiesByPath, ValuesTheBankWouldCutAreRefused)
{
    struct Case {
        const char* atribuicao;
        const char* mensagem;
    };
    const Case cases[] = {
        {"NossoNumero=12345678901234567", "O valor de NossoNumero (12345678901234567) não cabe no campo do banco 341: "
                                          "seriam usados só os últimos caracteres"},
        {"Cedente.ContaBancaria.NumeroConta=123456", "O valor de Cedente.ContaBancaria.NumeroConta (123456) não cabe no "
                                                     "campo do banco 341: seriam usados só os últimos caracteres"},
        {"NossoNumero=00012345", "no exception"},
        {"Cedente.CodigoConvenio=1234567890123", "no exception"},
        {"NumeroDocumento=123456789012345678901234567890", "no exception"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Escrito(kItau);
        // The case's value replaces the one from kItau, and the path that EscreverTitulo returns
        // is the one handed to RecusarCortados, so the check looks at the field just written.
        const std::string caminho = EscreverTitulo(t, c.atribuicao);
        EXPECT_EQ(Mensagem([&] { gbTituloCampos::RecusarCortados(t, {caminho}); }), c.mensagem) << c.atribuicao;
    }
}

TEST(TitlePropertiesByPath, HelpListsEveryPathWithItsFormat)
{
    const std::string ajuda = gbTituloCampos::Ajuda();
    // Each entry is searched for as a substring, whether it is a path or a description of a
    // format, so the order and spacing of the help text can change without breaking this test.
    for (const char* linha : {"ValorDocumento", "valor: 1500,50, 1.500,50 ou 1500.50", "DataVencimento",
             "data dd/mm/aaaa", "Cedente.ContaBancaria.Banco.Codigo", "Sacado.Endereco.CEP", "SacadoAvalista.Nome",
             "sigla (DM, DMI, DS", "Cedente.Cedente7posicoes", "Instrucoes"})
        EXPECT_NE(ajuda.find(linha), std::string::npos) << linha;
}
