/*
 * Pins what the bank rules compute for a title: the check digit of the nosso número, the 44-digit
 * barcode, the digitable line and the texts of the slip's boxes. Titulo supplies one common title,
 * a case adjusts what its bank reads, and the rule is found through the bank code in the title.
 * Cases in which bank 237 uses correspondent 422 depend on the current year, so those tests
 * install a fixed clock before computing. The last tests cover bank names, the file entries of
 * banks without such support and the Julian date of bank 399.
 */
#include "finance/gbCobranca.h"

#include "finance/gbCob021.h"
#include "finance/gbCob399.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using platform::text::EncodeDate;

namespace {

// One account and title that every bank reads; the cases change what their bank needs.
TgbTitulo Titulo(const std::string& banco)
{
    // These values reappear inside the expected barcodes and boxes, mostly padded or cut: agency
    // 1172, account 0403005, nosso número 75896452. Changing one of them invalidates a large part
    // of the tables below.
    TgbTitulo t;
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banco);
    conta.CodigoAgencia = "1172";
    conta.DigitoAgencia = "0";
    conta.NumeroConta = "0403005";
    conta.DigitoConta = "2";
    conta.PostoAgencia = "05";
    conta.TipoContrato = "01";
    conta.NumeroContrato = "1234567";
    conta.DigitoContrato = "3";
    t.Cedente.CodigoCedente = "1234567";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "7654321";
    t.Cedente.CodigoEmpresaBanco = "87654321";
    t.Carteira = "09";
    t.NossoNumero = "75896452";
    t.Parcela = "1";
    t.DataVencimento = EncodeDate(2011, 2, 5);
    t.DataProcessamento = EncodeDate(2011, 1, 10);
    // Four implied decimals: 29529500 is 2952.95, which shows up in the barcodes as 0000295295.
    t.ValorDocumento = Currency::FromScaled(29529500);
    return t;
}

std::string Banco(const TgbTitulo& t)
{
    return t.Cedente.ContaBancaria.Banco.Codigo();
}

}

// Digits and barcodes computed from the banks' published rules for the title above.
TEST(BankRules, CheckDigitAndBarcodeOfEveryBank)
{
    // Correspondent 422 takes the year of the day the slip is computed.
    platform::text::SettableClock relogio(EncodeDate(2011, 1, 10));
    platform::text::ScopedClock usando(relogio);
    struct Case {
        const char* caso;
        const char* banco;
        void (*ajuste)(TgbTitulo&);
        const char* digito;
        const char* codigo;
    };
    const auto nada = [](TgbTitulo&) {};
    // For bank 001 the length of the agreement selects the free field: six digits give nosso
    // número, agency, beneficiary code and wallet, seven give six zeros, a 17-digit nosso número
    // and the wallet. Banks 212, 224, 246, 604, 643 and 707 share one free field, so their codes
    // differ only in the bank and the general check digit, which covers the bank too.
    const Case cases[] = {
        {"001 agreement of 6", "001", [](TgbTitulo& t) { t.Cedente.CodigoConvenio = "765432"; }, "8",
         "00194486900002952950007589645211720123456709"},
        {"001 agreement of 7", "001", nada, "8", "00191486900002952950000000000000007589645209"},
        {"004", "004", nada, "5", "00494486900002952951172040300525896452509000"},
        {"021", "021", nada, "81", "02194486900002952957589645200004030052402135"},
        {"033", "033", nada, "8", "03394486900002952959123456700007589645280009"},
        {"094", "094", nada, "4", "09498486900002952950000012345670075896452093"},
        {"104", "104", nada, "8", "10498486900002952952345678000000000758964522"},
        {"212", "212", nada, "3", "21295486900002952951172009765432100758964523"},
        {"224", "224", nada, "3", "22499486900002952951172009765432100758964523"},
        {"246", "246", nada, "3", "24691486900002952951172009765432100758964523"},
        {"604", "604", nada, "3", "60491486900002952951172009765432100758964523"},
        {"643", "643", nada, "3", "64391486900002952951172009765432100758964523"},
        {"707", "707", nada, "3", "70791486900002952951172009765432100758964523"},
        {"237", "237", nada, "6", "23794486900002952951172090007589645204030050"},
        {"237 via 422", "237", [](TgbTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = "422"; }, "3",
         "23792486900002952951172091175896452804030050"},
        {"237 via 707", "237", [](TgbTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = "707"; }, "6",
         "23796486900002952951172090007589645212345670"},
        {"275", "275", nada, "6", "27591486900002952951172040300520000075896452"},
        {"356", "356", nada, "6", "35696486900002952951172040300560000075896452"},
        {"329", "329", nada, "6", "32991486900002952951172090007589645204030050"},
        {"457", "457", nada, "6", "45791486900002952951172090007589645204030050"},
        {"341", "341", nada, "8", "34199486900002952950097589645281172030056000"},
        {"347", "347", nada, "6", "34791486900002952951172123456780000075896452"},
        {"399 registered", "399", [](TgbTitulo& t) { t.Cedente.ContaBancaria.DigitoConta = "25"; }, "3",
         "39996486900002952950075896452311720300525001"},
        {"399 without registration", "399",
         [](TgbTitulo& t) {
             t.CobrancaRegistrada = 0;
             // Given as four characters of text with its leading zero. It appears unchanged in the
             // expected code, just before the final 2.
             t.DataJuliana = "0365";
         },
         "8", "39991486900002952951234567000000007589603652"},
        {"409", "409", nada, "8", "40991486900002952950411020511720007589645288"},
        {"422", "422", nada, "8", "42296486900002952957011720040300587589645282"},
        {"453", "453", nada, "3", "45394486900002952950172011234567358964523000"},
        {"479", "479", nada, "8", "47991486900002952950012345670000007589645288"},
        {"653", "653", nada, "2", "65393486900002952953000075896452876543210000"},
        {"745", "745", nada, "8", "74599486900002952953009007654321000758964528"},
        {"748", "748", nada, "9", "74893486900002952951975896452911720534567108"},
        {"756", "756", nada, "7", "75693486900002952959117209234567858964527100"},
    };
    for (const auto& c : cases) {
        TgbTitulo t = Titulo(c.banco);
        c.ajuste(t);
        // Bank 021 answers with two characters, 81, so callers must not assume a single digit. The
        // letter P is also possible, as the wallet 9 test of bank 237 shows.
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito) << c.caso;
        const TgbCobCodBar codigo = t.CodigoBarra();
        EXPECT_EQ(codigo.Codigo, c.codigo) << c.caso;
        // The ASBACE key is left in the title by the computation and is not part of the returned
        // code, so it has to be read after the calls above. For bank 021 it equals the 25-digit
        // free field that starts at index 19; for the other banks it stays empty.
        EXPECT_EQ(t.ChaveASBACE, Banco(t) == "021" ? codigo.Codigo.substr(19) : "") << c.caso;
    }
}

// With nosso número and wallet at zero, only bank, currency, factor and amount contribute to the
// general digit. Weighted 2 to 9 from the right they give 2, 81, 8 and 7, a sum of 98. The
// remainder by 11 is 10, and 11 minus 10 is the digit 1.
TEST(BankRules, StandardExampleOfBank001)
{
    TgbTitulo t = Titulo("001");
    // 3 July 2000 is the day whose due date factor is 1000.
    t.DataVencimento = EncodeDate(2000, 7, 3);
    t.ValorDocumento = Currency::FromScaled(1000000);
    t.Cedente.CodigoConvenio = "1234567";
    t.NossoNumero = "0";
    t.Carteira = "0";
    const TgbCobCodBar codigo = t.CodigoBarra();
    EXPECT_EQ(codigo.Codigo, "00191100000000100000000000000000000000000000");
    EXPECT_EQ(codigo.LinhaDigitavel(), "00190.00009 00000.000000 00000.000000 1 10000000010000");
}

// The line regroups the barcode: bank and currency with five digits of the free field, then two
// groups of ten, each followed by its own modulo 10 digit. For 237911720 the alternating weights 2
// and 1 add up to 31, which gives the 9 at the end of the first group. The general digit, factor
// and amount come last.
TEST(BankRules, DigitableLineOfABank237Slip)
{
    TgbTitulo t = Titulo("237");
    EXPECT_EQ(t.CodigoBarra().LinhaDigitavel(), "23791.17209 90007.589642 52040.300502 4 48690000295295");
}

// The digit covers the wallet as 09 followed by the number in eleven positions, weighted 2 to 7
// from the right. The 9 adds 63 and the last digit counts twice. Number 1 gives 65, remainder 10,
// digit 1; number 2 gives 67, remainder 1, which is written P; number 7 gives 77, remainder 0,
// digit 0.
TEST(BankRules, Bank237WalletNineDigitsIncludeTheLetterP)
{
    struct Case { const char* nosso; const char* digito; };
    const Case cases[] = {{"1", "1"}, {"2", "P"}, {"3", "8"}, {"7", "0"}};
    for (const auto& c : cases) {
        TgbTitulo t = Titulo("237");
        t.Carteira = std::string("9");
        t.NossoNumero = std::string(c.nosso);
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito) << c.nosso;
    }
}

// The title's own dates do not count: the same title computed on 31 December and on 1 January differs.
TEST(BankRules, Bank237Via422TakesTheYearOfTheClock)
{
    TgbTitulo t = Titulo("237");
    t.Cedente.ContaBancaria.BancoCorrespondente = "422";
    // Computes digit and barcode under a clock that is installed only for this call, so the two
    // dates cannot influence each other.
    const auto calculado = [&t](DateTime dia) {
        platform::text::SettableClock relogio(dia);
        platform::text::ScopedClock usando(relogio);
        return std::pair{t.DigitoNossoNumero(), t.CodigoBarra().Codigo};
    };
    // The fraction is a time of day: 0.99 is about 23:45, still 31 December. Rounding the moment
    // to a whole day would already give the year 25.
    const auto dezembro = calculado(EncodeDate(2024, 12, 31) + 0.99);
    const auto janeiro = calculado(EncodeDate(2025, 1, 1));
    // The free field starts at index 19 with four digits of agency and two of wallet, so the year
    // is at 25 and 26. The eight digits of the nosso número and its own digit follow from 27 to 35
    // and do not depend on the year.
    EXPECT_EQ(dezembro.second.substr(25, 2), "24");
    EXPECT_EQ(janeiro.second.substr(25, 2), "25");
    EXPECT_EQ(dezembro.second.substr(27, 9), janeiro.second.substr(27, 9)) << "the nosso número and its own digit";
    EXPECT_NE(dezembro.first + dezembro.second, janeiro.first + janeiro.second);
}

// Normally the seven positions hold the last six digits of the code and its check digit, 2345678.
// With Cedente7posicoes set, the whole code 1234567 takes them and the zeros follow directly,
// leaving no room for the digit 8.
TEST(BankRules, Bank104WithSevenPositionBeneficiaryDropsItsDigit)
{
    TgbTitulo t = Titulo("104");
    t.Cedente.Cedente7posicoes = true;
    const std::string campo = t.CodigoBarra().Codigo.substr(19);
    EXPECT_EQ(campo.substr(0, 7), "1234567");
    EXPECT_EQ(campo.substr(7, 3), "000");
}

TEST(BankRules, Bank033ShortNumbersUseSevenDigitsAndFiveZeros)
{
    TgbTitulo t = Titulo("033");
    t.NossoNumero = "1234567";
    // From index 19: the fixed 9, seven digits of beneficiary code, then the nosso número in
    // twelve positions. A seven-digit number is therefore preceded by five zeros, and a
    // twelve-digit one fills the field completely.
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(19, 20), "91234567000001234567");
    t.NossoNumero = "123456789012";
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(27, 12), "123456789012");
}

TEST(BankRules, Bank453DigitIsTheComplementOf1973Weights)
{
    // Agency 0000, contract 00 0000000 0, number 0000003: weight 3 at position 21 gives r 9.
    TgbTitulo t = Titulo("453");
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.CodigoAgencia = "0";
    conta.TipoContrato = "0";
    conta.NumeroContrato = "0";
    conta.DigitoContrato = "0";
    t.NossoNumero = "3";
    // DVPesos1973 returns the remainder itself, here 3 times 3. The complement to ten is taken
    // afterwards by the bank's rule, so 9 turns into the digit 1.
    EXPECT_EQ(DVPesos1973("000000000000000000003"), "9");
    EXPECT_EQ(t.DigitoNossoNumero(), "1");
    t.NossoNumero = "1";  // r = 3 gives 7
    EXPECT_EQ(t.DigitoNossoNumero(), "7");
    // Remainder 0 has to give 0, because the plain complement would be 10 and does not fit in one
    // position.
    t.NossoNumero = "0";
    EXPECT_EQ(t.DigitoNossoNumero(), "0");
}

TEST(BankRules, AsbaceSecondDigitRaisesTheFirstOnRemainderOne)
{
    // Searched keys whose first step gives a remainder 1 in the second: one raises 9 to 0.
    int raised = 0;
    int nineToZero = 0;
    // The search ends as soon as both situations have been seen, and 2000 numbers are its upper
    // limit.
    for (int n = 0; n < 2000 && (raised == 0 || nineToZero == 0); ++n) {
        // The key has 23 digits: eight of number and fifteen fixed ones ending in the bank code
        // 021. The two check digits complete the 25 positions of the free field.
        const std::string chave = Juntar({AjustarZeros(std::to_string(n), 8), "000040300524021"});
        // The first digit as computed alone, before the second step can raise it.
        // DigitosChaveAsbace returns the final pair, so comparing the two reveals the correction.
        const std::string primeiro = gbCob021::DVChaveAsbace1(chave);
        if (DVModulo11(Juntar({chave, primeiro}), 7, true) != "1")
            continue;
        const std::string digitos = gbCob021::DigitosChaveAsbace(chave);
        const int esperado = (std::stoi(primeiro) + 1) % 10;
        EXPECT_EQ(digitos.substr(0, 1), std::to_string(esperado)) << chave;
        // The raised digit must not lead to remainder 1 again, otherwise the second digit would
        // still have no valid value.
        EXPECT_NE(DVModulo11(Juntar({chave, digitos.substr(0, 1)}), 7, true), "1") << chave;
        ++raised;
        if (primeiro == "9")
            ++nineToZero;
    }
    // Without these two checks the test would pass even if the search never met a key that needs
    // the correction.
    EXPECT_GT(raised, 0);
    EXPECT_GT(nineToZero, 0);
}

// Runs FormatarBoleto for one bank per case and compares the five texts it hands back through its
// reference parameters. A box can be filled, emptied or left as the caller had it, and the table
// tells these three results apart.
TEST(SlipTexts, EachBankFillsItsBoxes)
{
    // Correspondent 422 takes the year of the day the slip is computed.
    platform::text::SettableClock relogio(EncodeDate(2011, 1, 10));
    platform::text::ScopedClock usando(relogio);
    struct Case {
        const char* caso;
        const char* banco;
        void (*ajuste)(TgbTitulo&);
        const char* agencia;
        const char* nosso;
        const char* carteira;
        const char* especie;
        const char* uso;
    };
    const auto nada = [](TgbTitulo&) {};
    // An expected caller means that the rule did not touch the box: bank 399 without registration
    // empties the kind and leaves the other four alone. Filling differs too, since bank 479 pads
    // the number 452 with blanks where most others use zeros. With correspondent 422, a blank bank
    // use is replaced by CIP130.
    const Case cases[] = {
        {"001 without digit", "001", nada, "1172-0/01234567-8", "00000000075896452", "09", "DM", "USO"},
        {"001 with digit", "001", [](TgbTitulo& t) { t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1; },
         "1172-0/01234567-8", "00000000075896452-8", "09", "DM", "USO"},
        {"021", "021", nada, "1172/00001234567-8", "75896452-81", "09", "DM", "USO"},
        {"104 kind Outros", "104", [](TgbTitulo& t) { t.EspecieDocumento = edOutros; }, "1172/234567-8",
         "00000000075896452-8", "09", "", "USO"},
        {"104 kind Fatura", "104", [](TgbTitulo& t) { t.EspecieDocumento = edFatura; }, "1172/234567-8",
         "00000000075896452-8", "09", "FAT", "USO"},
        {"212", "212", nada, "01172/012345678", "11720/009/0075896452-3", "009", "DM", "USO"},
        {"237 standard rule", "237", [](TgbTitulo& t) { t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1; },
         "1172-0/1234567-8", "009/7589/5896452-6", "009", "DM", "0000USO"},
        {"237 via 422 without bank use", "237",
         [](TgbTitulo& t) {
             t.Cedente.ContaBancaria.BancoCorrespondente = "422";
             t.Cedente.ContaBancaria.UsoBanco = " ";
         },
         "1172-0/1234567-8", "09/11758964528-3", "09", "DM", "CIP130"},
        {"237 other", "237", nada, "1172-0/1234567-8", "09/00075896452-6", "09", "DM", " USO "},
        {"275", "275", nada, "1172/0403005-2", "000000075896452-6", "9", "", "USO"},
        {"347", "347", [](TgbTitulo& t) { t.EspecieDocumento = edDuplicataServico; }, "1172.1234567.8",
         "0000075896452", "09", "08", "USO"},
        {"399 without registration", "399", [](TgbTitulo& t) { t.CobrancaRegistrada = 0; }, "caller", "caller",
         "caller", "", "caller"},
        {"409", "409", nada, "1172-0/234567-8", "1/00758964528/8", "09 ", "DM", "USO"},
        {"453", "453", nada, "1172 00.0403005-2", "5896452-3", "CV", "DM", "0000000USO"},
        {"479", "479", [](TgbTitulo& t) { t.NossoNumero = "452"; }, "1172/1234567", "           452-9", "09 ",
         "DM", "USO"},
        {"643", "643", nada, "1172/1234567", "1172/009/00758964523", "009", "DM", " USO "},
        {"341", "341", nada, "1172/34567-8", "009/75896452-8", "009", "DM", "USO"},
        {"653", "653", nada, "1172/001234567-8", "75896452", "009", "DM", "USO"},
        {"745 keeps a receipt kind", "745", nada, "1172/007654321", "0075896452-8", "caller", "caller", "USO"},
        {"748", "748", nada, "1172.05.34567", "75/896452-9", "009", "DM", "0000USO"},
        {"756 without digit", "756", nada, "1172/2345678", "5896452", "9", "DM", "USO"},
    };
    for (const auto& c : cases) {
        TgbTitulo t = Titulo(c.banco);
        // The outer blanks show which rules trim this text: most return USO, while bank 643 and
        // the plain case of bank 237 keep them. It is set before ajuste, because the case of
        // correspondent 422 overwrites it.
        t.Cedente.ContaBancaria.UsoBanco = " USO ";
        c.ajuste(t);
        // The word serves as a marker. Starting from empty strings, a box that was cleared could
        // not be told from one that was never written.
        std::string agencia = "caller", nosso = "caller", carteira = "caller", especie = "caller", uso = "caller";
        RegraDoTitulo(t).FormatarBoleto(t, agencia, nosso, carteira, especie, uso);
        EXPECT_EQ(agencia, c.agencia) << c.caso;
        EXPECT_EQ(nosso, c.nosso) << c.caso;
        EXPECT_EQ(carteira, c.carteira) << c.caso;
        EXPECT_EQ(especie, c.especie) << c.caso;
        EXPECT_EQ(uso, c.uso) << c.caso;
    }
}

TEST(SlipTexts, BankNamesAndFileEntries)
{
    // Nome is a C string, so the STREQ form is needed to compare the characters and not the
    // addresses. The leading blank in the name of bank 212 is part of the expected value.
    EXPECT_STREQ(RegraDoBanco("212").Nome, " Banco Original S/A");
    EXPECT_STREQ(RegraDoBanco("653").Nome, "Banco Indusval S. A. - Voiter");
    TgbCobranca cobranca;
    std::vector<std::string> linhas;
    try {
        // A bank without this service throws a message built from its code and name. The empty
        // list of lines plays no part: the message is about the service and not about an empty
        // return.
        LerRetorno(RegraDoBanco("275"), cobranca, linhas);
        ADD_FAILURE() << "bank 275 read a return file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Processamento de arquivo retorno não está disponível para o banco 275 - Banco Real S.A.");
    }
    try {
        GerarRemessa(RegraDoBanco("001"), cobranca, linhas);
        ADD_FAILURE() << "bank 001 wrote a remittance";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
    }
    // Other banks report the missing service by returning false without an exception, so a caller
    // has to handle both the result and the exception.
    EXPECT_FALSE(LerRetorno(RegraDoBanco("094"), cobranca, linhas));
    EXPECT_FALSE(GerarRemessa(RegraDoBanco("756"), cobranca, linhas));
}

// The agency and code box reads the beneficiary code, also where the barcode reads the account,
// the agreement or the company code instead.
TEST(SlipTexts, AgencyAndCodeBoxReadsTheBeneficiaryCode)
{
    struct Case {
        const char* banco;
        void (*ajuste)(TgbTitulo&);
        const char* agencia;
    };
    const auto nada = [](TgbTitulo&) {};
    const Case cases[] = {
        {"004", nada, "1172-0/1234567-8"},
        {"224", nada, "1172/0012345678"},
        {"246", nada, "01172/012345678"},
        {"329", nada, "1172/1234567-8"},
        {"422", nada, "01172/01234567-8"},
        {"457", nada, "1172-0/1234567-8"},
        {"604", nada, "11720/012345678"},
        {"707", nada, "1172-0/1234567-8"},
        {"237", [](TgbTitulo& t) { t.Cedente.ContaBancaria.BancoCorrespondente = "707"; }, "1172-0/1234567-8"},
        {"748", [](TgbTitulo& t) { t.Cedente.CodigoCedente = ""; }, "1172.05.00000"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Titulo(c.banco);
        c.ajuste(t);
        std::string agencia, nosso, carteira, especie, uso;
        RegraDoTitulo(t).FormatarBoleto(t, agencia, nosso, carteira, especie, uso);
        EXPECT_EQ(agencia, c.agencia) << c.banco;
    }
}

// The result is day of the year times ten plus the last digit of the year. 5 February 2011 is day
// 36, giving 361, and 31 December 2024 is day 366 of a leap year, giving 3664. As an integer it
// has no leading zeros, so 1 January 2020 is just 10. A time of day is ignored, and an empty date
// gives 0.
TEST(SlipTexts, Bank399JulianDateIsTheDayOfTheYearAndTheYearsLastDigit)
{
    struct Case {
        platform::text::DateTime data;
        int juliano;
    };
    const Case cases[] = {
        {EncodeDate(2011, 2, 5), 361},
        {EncodeDate(2020, 1, 1), 10},
        {EncodeDate(2024, 12, 31), 3664},
        {platform::text::EncodeDateTime(2023, 3, 1, 18, 30, 0), 603},
        {platform::text::DateTime(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbCob399::DataJuliano(c.data), c.juliano) << c.juliano;
}
