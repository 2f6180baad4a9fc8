/*
 * Checks the bank billing code from its small text and check-digit routines up to whole files:
 * bank codes, titles and their list, barcodes with their typed line and bar pattern, then
 * remittance files, return files and the printed report. Expected results are literal strings, so
 * wording, accents and spacing count as part of the behaviour. Titles are built by two helpers,
 * one setting just the bank and one adding what a remittance needs, and a third helper turns an
 * exception into text that can be compared. File cases write into a temporary folder, run
 * TgbCobranca on the path in NomeArquivo, then look at the bytes, the titles or the message.
 * TgbCobranca keeps its titles, layout and movement type between calls, and several cases reuse
 * one object to check what a call leaves behind.
 */
#include "finance/gbCobranca.h"

#include "tests/finance/Cnab_testing.h"

#include "platform/os/TextFile.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace gbCobranca;
using cnab_testing::PastaTemporaria;
using cnab_testing::Registro;
using platform::text::EncodeDate;

namespace {

// Runs the call and returns the message of the exception it raised.
template <class F>
std::string Mensagem(F&& f)
{
    // Only exceptions derived from std::exception become text; anything else passes through and
    // fails the calling test.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    // A fixed text for the quiet case lets one comparison serve both ways: a missing exception
    // shows up as a mismatch, and a call that must succeed is compared with this very text.
    return "(no exception)";
}

// Sets nothing but the bank, so the other fields keep their defaults and a failure can be traced
// to the bank's rules or to the fields a test sets itself.
TgbTitulo TituloBanco(const std::string& banco)
{
    TgbTitulo titulo;
    titulo.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    return titulo;
}

}

TEST(TgbBanco, CodigoIsFittedToThreeDigitsAndZeroEmptiesIt)
{
    struct Case { const char* escrito; const char* lido; };
    // Blanks are trimmed, short codes get leading zeros and long ones keep their last three
    // digits, so "12345" gives "345". A code of zeros only is stored as empty, the same as no
    // bank.
    const Case cases[] = {{"33", "033"}, {" 1 ", "001"}, {"1", "001"}, {"0001", "001"}, {"0", ""},
                          {"000", ""},   {"", ""},       {"12345", "345"}, {"237", "237"}};
    for (const auto& c : cases) {
        TgbBanco banco;
        // A valid code goes in first so that the zero and empty cases prove the old value is
        // overwritten, not just left unset.
        banco.SetCodigo("999");
        banco.SetCodigo(c.escrito);
        EXPECT_EQ(banco.Codigo(), c.lido) << c.escrito;
    }
}

TEST(TgbBanco, DigitoIsModulo11OfTheCode)
{
    struct Case { const char* codigo; const char* digito; };
    // Weights 2, 3, 4 run from the right. For 237: 7*2 + 3*3 + 2*4 = 31, remainder 9, digit 11 - 9
    // = 2. For 104 the sum is 12, remainder 1, and the resulting 10 is written as "0". An empty
    // code has an empty digit.
    const Case cases[] = {{"237", "2"}, {"001", "9"}, {"104", "0"}, {"341", "7"}, {"", ""}};
    for (const auto& c : cases) {
        TgbBanco banco;
        banco.SetCodigo(c.codigo);
        EXPECT_EQ(banco.Digito(), c.digito) << c.codigo;
    }
}

TEST(TgbBanco, NomeComesFromTheBankRulesAndUnknownBanksAreRefused)
{
    TgbBanco banco;
    banco.SetCodigo("212");
    // The leading blank belongs to the expected name; trimming it in the bank rules would change
    // what callers receive.
    EXPECT_EQ(banco.Nome(), " Banco Original S/A");
    banco.SetCodigo("341");
    EXPECT_EQ(banco.Nome(), "Banco Itaú S.A.");
    banco.SetCodigo("999");
    EXPECT_EQ(Mensagem([&] { banco.Nome(); }), "O banco 999 não está disponível");
    // An empty code is still printed with three digits, as 000.
    banco.SetCodigo("");
    EXPECT_EQ(Mensagem([&] { banco.Nome(); }), "O banco 000 não está disponível");
    // Code 229 is looked up under 237, so the message names 237. Remittance processing, tested
    // further down, names 229 itself.
    banco.SetCodigo("229");
    EXPECT_EQ(Mensagem([&] { banco.Nome(); }), "O banco 237 não está disponível");
}

TEST(TgbTitulo, TitleWithoutKnownBankRefusesDigitAndBarcode)
{
    // The default title has no bank, so both calls must refuse before any digit is computed, with
    // the same wording.
    TgbTitulo semBanco;
    EXPECT_EQ(Mensagem([&] { semBanco.DigitoNossoNumero(); }), "Os boletos para o banco 000 não estão disponíveis");
    EXPECT_EQ(Mensagem([&] { semBanco.CodigoBarra(); }), "Os boletos para o banco 000 não estão disponíveis");
    TgbTitulo banco229 = TituloBanco("229");
    EXPECT_EQ(Mensagem([&] { banco229.CodigoBarra(); }), "Os boletos para o banco 237 não estão disponíveis");
}

TEST(TgbTitulo, NewTitleHasItsDefaults)
{
    const TgbTitulo titulo;
    EXPECT_EQ(titulo.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(titulo.EspecieDocumento, edRecibo);
    EXPECT_EQ(titulo.AceiteDocumento, adNao);
    EXPECT_EQ(titulo.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(titulo.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(titulo.CobrancaRegistrada, 1);
    EXPECT_EQ(titulo.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(titulo.Sacado.TipoInscricao, tiPessoaFisica);
    const TgbCobranca cobranca;
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
}

TEST(TgbTituloList, AddStoresACopyWithoutTheUncopiedProperties)
{
    TgbTitulo t = TituloBanco("237");
    t.NossoNumero = "123";
    t.Instrucoes = {"linha 1", "linha 2"};
    // FromScaled counts ten-thousandths: 1234500 is 123.45.
    t.ValorDocumento = Currency::FromScaled(1234500);
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.DataJuliana = "1234";
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.CodigoAgencia = "1172";
    conta.BancoCorrespondente = "422";
    conta.CodigoAgenciaCorrespondente = "55";
    conta.CIP = "130";
    conta.BoletoResponsabilidade = "S";
    conta.ImprimirDigitoBoleto = 1;
    t.Cedente.CodigoCedente = "99";
    t.Cedente.IdentificacaoEmpresa = "EMP";
    t.Cedente.CodigoEmpresaBanco = "77";
    t.Sacado.Endereco.Cidade = "Cuiabá";

    TgbTituloList lista;
    EXPECT_EQ(lista.Add(t), 0);
    // Changing the source after Add shows that the list holds its own copy, including the vector
    // of instructions and not just the plain strings.
    t.NossoNumero = "999";
    t.Instrucoes.clear();

    const TgbTitulo& copia = lista.GetItem(0);
    EXPECT_EQ(copia.NossoNumero, "123");
    EXPECT_EQ(copia.Instrucoes.size(), 2u);
    EXPECT_EQ(copia.ValorDocumento, Currency::FromScaled(1234500));
    EXPECT_EQ(copia.DataVencimento, EncodeDate(2024, 5, 10));
    EXPECT_EQ(copia.Cedente.ContaBancaria.Banco.Codigo(), "237");
    EXPECT_EQ(copia.Cedente.ContaBancaria.CodigoAgencia, "1172");
    EXPECT_EQ(copia.Cedente.CodigoCedente, "99");
    EXPECT_EQ(copia.Sacado.Endereco.Cidade, "Cuiabá");
    // From here on the fields were filled in the source, yet must come back at their defaults. A
    // caller who needs them has to set them on the stored title after Add.
    EXPECT_EQ(copia.Cedente.ContaBancaria.BancoCorrespondente, "");
    EXPECT_EQ(copia.Cedente.ContaBancaria.CodigoAgenciaCorrespondente, "");
    EXPECT_EQ(copia.Cedente.ContaBancaria.CIP, "");
    EXPECT_EQ(copia.Cedente.ContaBancaria.BoletoResponsabilidade, "");
    EXPECT_EQ(copia.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(copia.Cedente.IdentificacaoEmpresa, "");
    EXPECT_EQ(copia.Cedente.CodigoEmpresaBanco, "");
    EXPECT_EQ(copia.DataJuliana, "");
}

TEST(TgbTituloList, OwnsReplacesAndRemovesItsTitles)
{
    TgbTituloList lista;
    lista.Add(TgbTitulo());
    auto segundo = std::make_unique<TgbTitulo>();
    const TgbTitulo* endereco = segundo.get();
    // Ownership moves into the list here; the raw pointer taken beforehand stays valid while the
    // list holds the title. Inserting at 0 pushes the first title to index 1.
    lista.Insert(0, std::move(segundo));
    EXPECT_EQ(lista.IndexOf(endereco), 0);
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(true, 1), 1);
    // A start index equal to the number of titles finds nothing and gives -1 instead of raising an
    // error.
    EXPECT_EQ(lista.FindInstanceOf<TgbTitulo>(false, 2), -1);
    lista.SetItem(1, std::make_unique<TgbTitulo>());
    EXPECT_EQ(lista.Count(), 2);
    // Remove returns the index the title had, or -1 when the address is not in the list. After the
    // first call the pointer serves only as a search key and must not be dereferenced.
    EXPECT_EQ(lista.Remove(endereco), 0);
    EXPECT_EQ(lista.Remove(endereco), -1);
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_EQ(Mensagem([&] { lista.GetItem(1); }), "Índice de lista fora do limite (1)");
}

TEST(TextRoutines, AjustarTextoFitsCleansAndCapitalises)
{
    struct Case { const char* texto; int largura; bool esquerda; char fill; const char* resultado; };
    // Accents are dropped and letters capitalised before fitting. Left-aligned text keeps its
    // start ("abc" in 2 gives "AB"), right-aligned text keeps its end ("12345" in 3 gives "345").
    // The '*' case pads with blanks, so a fill character is not necessarily used as given. A
    // character with no plain equivalent, such as the euro sign, becomes a blank and still takes
    // one position.
    const Case cases[] = {
        {"ação", 6, true, '0', "ACAO00"},
        {"12345", 3, false, '0', "345"},
        {"12", 5, false, '*', "   12"},
        {"  7 ", 3, false, '0', "007"},
        {"São João?", 10, true, ' ', "SAO JOAO  "},
        {"abc", 2, true, 'x', "AB"},
        {"", 4, false, '0', "0000"},
        {"Ñandú", 5, false, '0', "NANDU"},
        {"a€b", 3, true, '0', "A B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AjustarTexto(c.texto, c.largura, c.esquerda, c.fill), c.resultado) << c.texto;
}

TEST(TextRoutines, CampoLivreZerosHoldsWhatAjustarZerosGives)
{
    struct Case { const char* texto; int largura; const char* resultado; };
    // Both routines run over one table so they can't drift apart. It covers width 0, which gives
    // an empty text, 25, the length of a barcode's free field, and 30, which must not be cut to
    // 25.
    const Case cases[] = {
        {"75896452", 17, "00000000075896452"}, {" 12 ", 3, "012"}, {"123456", 4, "3456"}, {"ação", 5, "0ACAO"},
        {"9", 0, ""}, {"1234567890123456789012345", 25, "1234567890123456789012345"},
        {"42", 30, "000000000000000000000000000042"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TgbCampoLivre::Zeros(c.texto, c.largura).Texto(), c.resultado) << c.texto;
        EXPECT_EQ(AjustarZeros(c.texto, c.largura), c.resultado) << c.texto;
    }
}

TEST(TextRoutines, SemZerosAEsquerdaAndAplicarMascara)
{
    EXPECT_EQ(SemZerosAEsquerda("000123"), "123");
    EXPECT_EQ(SemZerosAEsquerda("00-5"), "-5");
    EXPECT_EQ(SemZerosAEsquerda("0000"), "");
    // Letters and blanks in front go together with the zeros, while a minus sign stops the
    // stripping, as in "00-5". A text of zeros only becomes empty, not "0".
    EXPECT_EQ(SemZerosAEsquerda("A 0102"), "102");
    EXPECT_EQ(AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "12345678909"), "123.456.789-09");
    // Right-justified masks take the last digits of a 15-digit document and lead a short one with blanks.
    EXPECT_EQ(AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", "061222333000107"), "61.222.333/0001-07");
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "000012345678909"), "123.456.789-09");
    // Seven digits in eleven places leave the first four blank, but the mask's dots and dash are
    // still printed.
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "5678909"), "   . 56.789-09");
    EXPECT_EQ(AplicarMascara("00000-000;0; ", "78000123"), "78000-123");
    // Without the leading '!' the digits fill from the left, so the blanks end up at the right.
    EXPECT_EQ(AplicarMascara("00000-000;0; ", "780"), "780  -   ");
}

TEST(CheckDigits, Modulo10And11FollowTheirWeights)
{
    // Weights 2 and 1 alternate from the right, and the digits of each product are added. Here 9*1
    // + 1*2 = 11, and 10 - 1 = 9.
    EXPECT_EQ(DVModulo10("001900000"), "9");
    EXPECT_EQ(DVModulo10("00571234511012345678"), "8");  // the agency/account/wallet/number example of bank 341
    EXPECT_EQ(DVModulo11("237", 9), "2");
    // The true flag returns the remainder instead of the digit. Weights run 2 to 7 and start
    // again: 2*2 + 9*7 = 67, and 67 mod 11 is 1.
    EXPECT_EQ(DVModulo11("0900000000002", 7, true), "1");
    // The leading 1 meets weight 2 and raises the previous sum to 69; remainder 3 gives 11 - 3 =
    // 8.
    EXPECT_EQ(DVModulo11ComP("1900000000002"), "8");  // wallet 19, number 2 of bank 237
    EXPECT_EQ(DVModulo11Base9("237"), "2");
    // Remainder 0: the alternative gives 1 where the plain rule gives 0.
    EXPECT_EQ(DVModulo11("0", 9), "0");
    EXPECT_EQ(DVModulo11Alternativo("0", 9), "1");
    EXPECT_EQ(DVModulo11Alternativo("0", 9, true), "0");
    // 1*... sum 12: remainder 1 gives 0 in both.
    EXPECT_EQ(DVModulo11("6", 9, true), "1");
    EXPECT_EQ(DVModulo11Alternativo("6", 9), "0");
    EXPECT_EQ(DVPesos1973("1111"), "7");
    // Input must be digits only. A letter or a sign raises ConvertError instead of being skipped,
    // since skipping would shift the weights of the digits around it.
    EXPECT_THROW(DVModulo10("12a"), platform::text::ConvertError);
    EXPECT_THROW(DVModulo11("00-5", 9), platform::text::ConvertError);
    // This routine has a limited number of weights, and 22 digits exceed it.
    EXPECT_THROW(DVPesos1973(std::string(22, '1')), std::runtime_error);
}

TEST(FatorVencimento, CountsDaysFromTheBaseAndRestartsAt1000)
{
    struct Case { int ano, mes, dia; const char* fator; };
    // Factors run from 0000 to 9999 and then go back to 1000, not 0000, so a cycle lasts 9000
    // days: day 10000 gives 1000 and day 19000 gives 1000 again. The pairs on either side of each
    // wrap catch an error of one day.
    const Case cases[] = {{1997, 10, 7, "0000"}, {1997, 10, 8, "0001"}, {2000, 7, 3, "1000"},
                          {2011, 2, 5, "4869"},  {2025, 2, 21, "9999"}, {2025, 2, 22, "1000"},
                          {2025, 2, 23, "1001"}, {2049, 10, 13, "9999"}, {2049, 10, 14, "1000"}};
    for (const auto& c : cases)
        EXPECT_EQ(FatorVencimento(EncodeDate(c.ano, c.mes, c.dia)), c.fator) << c.ano << "-" << c.mes << "-" << c.dia;
    // An empty date means no due date and gives 0000, the same as the base day itself, although a
    // real date before the base is refused. The time of day is ignored.
    EXPECT_EQ(FatorVencimento(DateTime()), "0000");
    EXPECT_EQ(FatorVencimento(EncodeDate(2011, 2, 5) + 0.75), "4869");
    EXPECT_EQ(Mensagem([] { FatorVencimento(EncodeDate(1997, 10, 2)); }),
              "A data de vencimento é anterior a 07/10/1997, a base do fator de vencimento");
}

TEST(TgbCobCodBar, LinhaDigitavelOfTheStandardExample)
{
    TgbCobCodBar codigo;
    // The 44 digits are bank 001, currency 9, check digit 1, factor 1000, a ten-digit value of
    // 100.00 and 25 zeros of free field. In the typed line the check digit stands alone as the
    // fourth group and factor plus value form the fifth, while the first three groups carry a
    // modulo 10 digit each: 001900000 gives 9.
    codigo.Codigo = "00191100000000100000000000000000000000000000";
    EXPECT_EQ(codigo.LinhaDigitavel(), "00190.00009 00000.000000 00000.000000 1 10000000010000");
    codigo.Codigo = "0019110000000010000000000000000000000000000";
    EXPECT_EQ(Mensagem([&] { codigo.LinhaDigitavel(); }),
              "O código de barras tem 43 caracteres em vez de 44: \"0019110000000010000000000000000000000000000\"");
}

TEST(TgbCobCodBar, ReusedBarcodeAndLineHoldOnlyTheLastTitle)
{
    TgbTitulo itau = TituloBanco("341");
    itau.Cedente.ContaBancaria.CodigoAgencia = "1172";
    itau.Cedente.ContaBancaria.NumeroConta = "03005";
    itau.Carteira = "109";
    itau.NossoNumero = "75896452";
    itau.DataVencimento = EncodeDate(2011, 2, 5);
    itau.ValorDocumento = Currency::FromScaled(29529500);
    TgbTitulo caixa = itau;
    caixa.Cedente.ContaBancaria.Banco.SetCodigo("104");
    caixa.Cedente.CodigoCedente = "234567";
    caixa.Cedente.DigitoCodigoCedente = "8";

    TgbCobCodBar barras;
    // Starts longer than the 54 characters of a typed line, so leftovers would show if the buffer
    // were not cut to size.
    std::string linha = std::string(80, 'x');
    // The order bank 341, 104, 341 makes each call overwrite the data of another bank; fresh
    // objects give the reference values.
    for (TgbTitulo* t : {&itau, &caixa, &itau}) {
        t->CodigoBarra(barras);
        barras.LinhaDigitavel(linha);
        EXPECT_EQ(barras.Codigo, t->CodigoBarra().Codigo);
        EXPECT_EQ(linha, t->CodigoBarra().LinhaDigitavel());
        EXPECT_EQ(linha.size(), 54u);
    }
}

TEST(DigitosVerificadores, PartsGiveTheDigitOfTheJoinedNumber)
{
    // Odd-length parts make the weights run on across the joins.
    const char* const numeros[] = {"1172", "109", "75896452", "0", "12345678901234567", "9"};
    std::string junto;
    for (const char* n : numeros)
        junto += n;
    EXPECT_EQ(DVModulo10({numeros[0], numeros[1], numeros[2], numeros[3], numeros[4], numeros[5]}), DVModulo10(junto));
    // An empty part adds no digit and must not move the weights.
    EXPECT_EQ(DVModulo10({"1172", "", "109"}), DVModulo10(std::string("1172109")));
    for (int peso : {7, 9}) {
        EXPECT_EQ(DVModulo11({numeros[0], numeros[1], numeros[2], numeros[3], numeros[4], numeros[5]}, peso),
                  DVModulo11(junto, peso)) << peso;
        EXPECT_EQ(DVModulo11({"0019", "3"}, peso), DVModulo11(std::string("00193"), peso)) << peso;
    }
    // The letter sits in the second part, so each part has to be checked, not just the first.
    EXPECT_THROW(DVModulo10({"12", "a3"}), platform::text::ConvertError);
}

TEST(TgbCobCodBar, PadraoBarrasInterleavesPairsBetweenStartAndStop)
{
    struct Case { const char* codigo; const char* padrao; };
    // A 1 is a wide element and a 0 a narrow one. Start is 0000 and stop is 100. For "12" the
    // patterns 10001 and 01001 alternate bar and space into 1001000011. An odd count gets a
    // leading zero, so "1" is drawn as "01". A non-digit yields the text "Erro", not an exception.
    const Case cases[] = {{"12", "00001001000011100"}, {"1", "00000100101001100"}, {"", "0000100"}, {"1a", "Erro"}};
    for (const auto& c : cases) {
        TgbCobCodBar codigo;
        codigo.Codigo = c.codigo;
        EXPECT_EQ(codigo.PadraoBarras(), c.padrao) << c.codigo;
    }
    TgbCobCodBar cheio;
    cheio.Codigo = "00191100000000100000000000000000000000000000";
    const std::string padrao = cheio.PadraoBarras();
    // 22 pairs of 10 elements plus 4 for start and 3 for stop make 227.
    EXPECT_EQ(padrao.size(), 227u);
    int largura = 0;
    for (char c : padrao)
        largura += c == '1' ? 3 : 1;
    // With wide elements three units across, a pair takes 4*3 + 6 = 18 units. So 22*18 = 396, plus
    // 4 for start and 5 for stop, is 405.
    EXPECT_EQ(largura, 405);
}

TEST(TgbTitulo, BarcodeRefusesValuesThatDoNotFitTenDigits)
{
    TgbTitulo t = TituloBanco("001");
    t.DataVencimento = EncodeDate(2000, 7, 3);
    t.ValorDocumento = Currency::FromScaled(999999999999LL);  // 99.999.999,9999 rounds to 100.000.000,00
    const std::string mensagem = "O valor do documento deve ficar entre 0,00 e 99.999.999,99 para caber no código de barras";
    EXPECT_EQ(Mensagem([&] { t.CodigoBarra(); }), mensagem);
    t.ValorDocumento = Currency::FromScaled(-100);
    EXPECT_EQ(Mensagem([&] { t.CodigoBarra(); }), mensagem);
    // 99,999,999.9949 rounds down to the largest value that fits, so the limit applies after
    // rounding to cents, not before.
    t.ValorDocumento = Currency::FromScaled(999999999949LL);
    // The value starts at offset 9, after bank (3), currency (1), check digit (1) and factor (4).
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), "9999999999");
    t.ValorDocumento = Currency::FromScaled(12345650);  // 1234,565 rounds half up to cents
    EXPECT_EQ(t.CodigoBarra().Codigo.substr(9, 10), "0000123457");
}

TEST(TgbTitulo, BarcodeRefusesAFreeFieldOfAnotherLength)
{
    // Bank 399 takes the account digit as stored: three characters make the field 26 long.
    TgbTitulo t = TituloBanco("399");
    t.DataVencimento = EncodeDate(2011, 2, 5);
    // The other parts take 23 characters here, so a two-character digit would give the required
    // 25. The length is checked instead of cutting the field, because a cut would shift the digits
    // behind it.
    t.Cedente.ContaBancaria.DigitoConta = "123";
    EXPECT_EQ(Mensagem([&] { t.CodigoBarra(); }), "O campo livre do código de barras do banco 399 tem 26 caracteres "
                                                   "em vez de 25: \"00000000000000000000123001\"");
}

namespace {

// Adds the identification, issuer and dates used by the remittance cases. The payer and the amount
// stay at their defaults.
TgbTitulo TituloRemessa(const std::string& banco)
{
    TgbTitulo t = TituloBanco(banco);
    t.NossoNumero = "12345678";
    t.SeuNumero = "77";
    t.Cedente.Nome = "Frigorífico Talvo Ltda";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.DataVencimento = EncodeDate(2024, 1, 10);
    t.DataDocumento = EncodeDate(2024, 1, 2);
    return t;
}

// A detail whose payer is JOÃO: the accented letter is one character of two bytes.
std::string RetornoItau()
{
    // Record positions count from 1, string offsets from 0. "JO" fills positions 325 and 326, so
    // the replacement at offset 326 continues the name. It comes last because from there on bytes
    // and characters no longer match.
    return Registro(400, {{1, "1"}, {63, "12345678"}, {109, "06"}, {153, "0000000010050"}, {176, "0000000000000"},
                             {215, "0000000000000"}, {228, "0000000000000"}, {241, "0000000000000"},
                             {267, "0000000000000"}, {280, "0000000000000"}, {296, "000000"}, {325, "JO"}})
        .replace(326, 2, "ÃO");
}

// Position 77 carries the bank that selects the rules for the rest of the file, and "RETORNO" near
// the start marks the direction.
const std::string kHeaderItau =
    Registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO TALVO"}, {77, "341"}, {95, "050324"}, {109, "00027"}});
const std::string kTrailerItau = Registro(400, {{1, "9"}});

}

TEST(TgbCobranca, RemittanceGoesToTheFirstTitlesBankAndIsSavedOnlyOnSuccess)
{
    PastaTemporaria pasta;
    TgbCobranca c;
    c.NomeArquivo = pasta.Arquivo("remessa.txt");
    c.DataArquivo = EncodeDate(2024, 3, 5);
    EXPECT_EQ(Mensagem([&] { c.GerarRemessa(); }),
        "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    struct Case {
        const char* banco;
        const char* mensagem;
    };
    const Case cases[] = {
        {"001", "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"},
        {"999", "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
        {"229", "Processamento de arquivos remessa / retorno para o banco 229 não está disponível"},
    };
    for (const Case& caso : cases) {
        c.Titulos.Clear();
        c.Titulos.Add(TituloRemessa(caso.banco));
        EXPECT_EQ(Mensagem([&] { c.GerarRemessa(); }), caso.mensagem);
    }
    c.Titulos.Clear();
    c.Titulos.Add(TituloRemessa("707"));
    // Bank 707 signals failure through the return value and raises nothing, so callers have to
    // check both.
    EXPECT_FALSE(c.GerarRemessa());
    TgbTitulo semVencimento = TituloRemessa("341");
    semVencimento.DataVencimento = {};
    c.Titulos.Add(semVencimento);
    // Removing the title of bank 707 makes the title of bank 341 the first one, and the first
    // title decides which bank's rules run.
    c.Titulos.Remove(&c.Titulos.GetItem(0));
    EXPECT_EQ(Mensagem([&] { c.GerarRemessa(); }), "DataVencimento não informada - Nosso número: 12345678 / Seu número: 77");
    // None of the failed attempts above may leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(c.NomeArquivo));

    c.Titulos.Clear();
    c.Titulos.Add(TituloRemessa("341"));
    // Set wrongly on purpose: generating a remittance has to set the movement type itself.
    c.TipoMovimento = tmRetorno;
    ASSERT_TRUE(c.GerarRemessa());
    EXPECT_EQ(c.TipoMovimento, tmRemessa);
    const std::string bytes = platform::os::ReadBinaryFile(c.NomeArquivo);
    // Header, one detail and trailer, each 400 bytes plus CR LF. The accented issuer name must not
    // take two bytes for its í, or the size would grow.
    EXPECT_EQ(bytes.size(), 3u * 402u);
    EXPECT_EQ(bytes.substr(400, 2), "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(TgbCobranca, ReturnFileIsRecognisedByItsFirstLine)
{
    PastaTemporaria pasta;
    TgbCobranca c;
    c.NomeArquivo = pasta.Arquivo("nenhum.ret");
    EXPECT_EQ(Mensagem([&] { c.LerRetorno(); }), "O arquivo " + c.NomeArquivo + " não foi localizado");

    // Rewrites the same file for each case and drops the result of LerRetorno, so what comes back
    // tells only whether an exception was raised.
    const auto ler = [&](const std::vector<std::string>& linhas) {
        c.NomeArquivo = pasta.Arquivo("retorno.ret");
        platform::os::WriteTextLines(
            c.NomeArquivo, linhas, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
        return Mensagem([&] { c.LerRetorno(); });
    };
    c.Titulos.Add(TituloRemessa("341"));
    // A header and a trailer without details raise no error, and the title added just before must
    // be gone: reading empties the list first.
    EXPECT_EQ(ler({kHeaderItau, kTrailerItau}), "(no exception)");
    EXPECT_EQ(c.Titulos.Count(), 0);
    // The length of the first line picks the layout: 240 or 400 characters. With 399 it fits
    // neither, and the layout is left as laOutro.
    EXPECT_EQ(ler({std::string(399, '0'), kTrailerItau, kTrailerItau}),
        c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    EXPECT_EQ(ler({Registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "999"}}), kTrailerItau, kTrailerItau}),
        "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
    EXPECT_EQ(ler({Registro(400, {{1, "02REMESSA01COBRANCA"}, {77, "341"}}), kTrailerItau, kTrailerItau}),
        c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
    EXPECT_EQ(ler({Registro(240, {{1, "104"}, {143, "1"}}), kTrailerItau, kTrailerItau}),
        c.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    // The layout is set from the line length before the content is checked, so it stays at CNAB240
    // although the file was refused.
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
}

// Positions count characters: an accented name in Windows-1252 or in UTF-8 after a byte-order
// mark, with any line ends, reads the same.
TEST(TgbCobranca, ReturnFileEncodingAndLineEnds)
{
    PastaTemporaria pasta;
    const std::vector<std::string> linhas = {kHeaderItau, RetornoItau(), kTrailerItau};
    struct Case {
        const char* caso;
        platform::os::TextEncoding codificacao;
        const char* prefixo;
        platform::os::LineEnd fim;
    };
    const Case cases[] = {
        {"Windows-1252, CR LF", platform::os::TextEncoding::Windows1252, "", platform::os::LineEnd::CrLf},
        {"UTF-8 with mark, LF", platform::os::TextEncoding::Utf8, "\xEF\xBB\xBF", platform::os::LineEnd::Lf},
        {"Windows-1252, CR", platform::os::TextEncoding::Windows1252, "", platform::os::LineEnd::Cr},
    };
    for (const Case& caso : cases) {
        TgbCobranca c;
        c.NomeArquivo = pasta.Arquivo("retorno.ret");
        std::string texto = caso.prefixo;
        for (const std::string& linha : linhas)
            texto += linha + std::string(platform::os::LineEndText(caso.fim));
        // One more line end than needed leaves an empty line at the end, which must not count as a
        // record.
        platform::os::WriteTextFile(c.NomeArquivo, texto + std::string(platform::os::LineEndText(caso.fim)), caso.codificacao);
        ASSERT_TRUE(c.LerRetorno()) << caso.caso;
        EXPECT_EQ(c.LayoutArquivo, laCNAB400);
        EXPECT_EQ(c.TipoMovimento, tmRetorno);
        ASSERT_EQ(c.Titulos.Count(), 1) << caso.caso;
        // The name field is 30 characters wide: 4 for JOÃO and 26 blanks. The blanks are kept, so
        // callers who want the bare name must trim it.
        EXPECT_EQ(c.Titulos.GetItem(0).Sacado.Nome, "JOÃO" + std::string(26, ' ')) << caso.caso;
        // The record holds 10050 in cents, so 100.50, which is 1005000 in ten-thousandths.
        EXPECT_EQ(c.Titulos.GetItem(0).ValorDocumento, Currency::FromScaled(1005000));
    }
}

// A reader that takes each title as it is read gets them all, in order, and the list stays empty;
// empty lines between records are records (and refused), those at the end are dropped.
TEST(TgbCobranca, ReturnTitlesGoToTheReaderWhenOneIsSet)
{
    PastaTemporaria pasta;
    TgbCobranca c;
    c.NomeArquivo = pasta.Arquivo("retorno.ret");
    std::string segundo = RetornoItau();
    // Offset 62 is record position 63, the same place where the first detail holds 12345678.
    segundo.replace(62, 8, "00000002");
    // Mixes CR LF and LF within one file, so line ends are recognised one by one and not fixed by
    // the first.
    platform::os::WriteTextFile(c.NomeArquivo,
        kHeaderItau + "\r\n" + RetornoItau() + "\r\n" + segundo + "\n" + kTrailerItau + "\r\n\r\n\n",
        platform::os::TextEncoding::Windows1252);
    std::vector<std::string> lidos;
    c.AoLerTitulo = [&lidos](const TgbTitulo& t) { lidos.push_back(t.NossoNumero); };
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(lidos, (std::vector<std::string>{"12345678", "00000002"}));
    EXPECT_EQ(c.Titulos.Count(), 0);

    platform::os::WriteTextFile(c.NomeArquivo, kHeaderItau + "\r\n" + RetornoItau() + "\r\n\r\n" + kTrailerItau + "\r\n",
        platform::os::TextEncoding::Windows1252);
    // The count starts at 1 with the header, so the empty line after the first detail is the
    // third.
    EXPECT_EQ(Mensagem([&] { c.LerRetorno(); }), "Linha 3: o registro tem 0 caracteres, o layout pede 400");
}

TEST(TgbCobranca, ReportOfAnEmptyCollectionHasNineLines)
{
    // The report is built from the object's fields alone; the named file need not exist. Layout
    // and movement type show their defaults.
    TgbCobranca c;
    c.NomeArquivo = "retorno.ret";
    c.NumeroArquivo = 27;
    // Half a day added to the date is noon, which the report prints as 12:00:00.
    c.DataArquivo = EncodeDate(2024, 3, 5) + 0.5;
    const std::vector<std::string> esperado = {std::string(80, '='), "", "Nome do arquivo  : retorno.ret",
        "Número do arquivo: 27", "Data do arquivo  : 05/03/2024 12:00:00", "Layout do arquivo: CNAB400",
        "Tipo de movimento: Retorno", "", std::string(80, '=')};
    EXPECT_EQ(c.Relatorio(), esperado);
}

TEST(TgbCobranca, ReportBlockOfATitleShowsTheLinesWhoseConditionsHold)
{
    TgbCobranca c;
    c.LayoutArquivo = laCNAB240;
    c.TipoMovimento = tmRemessaTeste;
    TgbTitulo t = TituloRemessa("341");
    t.TipoOcorrencia = toRetornoLiquidado;
    t.Carteira = "109";
    t.ValorDocumento = Currency::FromScaled(12345600);
    t.ValorDesconto = Currency::FromScaled(100000);
    t.DataDesconto = EncodeDate(2024, 1, 5);
    t.ValorMoraJuros = Currency::FromScaled(250000);
    t.ValorDespesaCobranca = Currency::FromScaled(1500000);
    t.DataCredito = EncodeDate(2024, 1, 12);
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.Nome = "FRIGORIFICO TALVO";
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.ContaBancaria.CodigoAgencia = " 1234 ";
    t.Cedente.ContaBancaria.NumeroConta = "56789";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Sacado.Nome = "JOAO";
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Endereco.Rua = "RUA A";
    t.Sacado.Endereco.CEP = "01310100";
    t.Instrucoes = {"NAO RECEBER APOS O VENCIMENTO"};
    c.Titulos.Add(t);
    const std::vector<std::string> relatorio = c.Relatorio();
    // The first nine lines are the heading checked in the previous test; the block of the first
    // title starts at index 9.
    const std::vector<std::string> bloco(relatorio.begin() + 9, relatorio.end());
    // The credit is worked out from the amounts: 1234.56 - 150.00 - 10.00 + 25.00 = 1099.56. The
    // label reads CNPJ or CPF by the type of registration, the agency is trimmed, and the empty
    // address parts keep their separators.
    const std::vector<std::string> esperado = {"", "Tipo ocorrência  : O título foi liquidado",
        "Seu número       : 77", "Nosso número     : 12345678", "Carteira         : 109",
        "Data documento   : 02/01/2024", "Data vencimento  : 10/01/2024", "Data crédito     : 12/01/2024",
        "Valor documento  : 1.234,56", "Despesa cobrança : 150,00", "Desconto até     : 05/01/2024",
        "Vr. desconto/dia : 10,00", "Valor mora/juros : 25,00", "Valor do crédito : 1.099,56", "CEDENTE",
        " Nome / CNPJ     : FRIGORIFICO TALVO / 12.345.678/0001-95",
        " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 56789-0", "SACADO",
        " Nome / CPF      : JOAO / 123.456.789-09", " Endereço        : RUA A   -  -  -  - 01310-100",
        "<INSTRUÇÕES>     :", "NAO RECEBER APOS O VENCIMENTO", "", std::string(80, '-')};
    EXPECT_EQ(bloco, esperado);
    EXPECT_EQ(relatorio[5], "Layout do arquivo: CNAB240");
    EXPECT_EQ(relatorio[6], "Tipo de movimento: Remessa - Teste");
}
