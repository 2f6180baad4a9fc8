/*
 * Pins down the helpers for text, numbers, dates, check digits and hashes by comparing literal
 * inputs with literal results. No database or dialog is involved and the tests change no shared
 * state, so their order does not matter. A rule with several edge cases is laid out as a table
 * that a loop walks, with the failing input in the message. The barcode and the digitable line are
 * two constants for one slip, and the tests on them alter copies.
 */
#include "core/U_CodificaTextoBase64.h"
#include "core/U_TALVO_Utilitarios.h"

#include "platform/text/ConvertError.h"

#include <gtest/gtest.h>

using namespace U_TALVO;
using platform::text::ConvertError;
using platform::text::Currency;

// The fill is the width minus the length before trimming; the outer blanks go as well. " AB " in 6
// has length 4, so "AB" gets 2 blanks and ends up 4 wide, not 6. A text longer than the width is
// not cut, and "ção" counts as three characters, not five bytes.
TEST(Utilitarios, PaddingCountsTheFillOnTheUntrimmedText)
{
    struct Case {
        std::string (*routine)(std::string_view, int);
        const char* texto;
        int tamanho;
        const char* esperado;
    };
    const Case cases[] = {
        {AlinhaEsquerda, "AB", 5, "AB   "},
        {AlinhaEsquerda, "AB", 1, "AB"},
        {AlinhaEsquerda, " AB ", 6, "AB  "},
        {AlinhaDireita, " ABCD", 8, "   ABCD"},
        {AlinhaDireita, "ABC", 3, "ABC"},
        {AlinhaDireita, "ção", 5, "  ção"},
        {CompletaZeros, "123", 7, "0000123"},
        {CompletaZeros, " 12", 4, "012"},
        {CompletaZeros, "12345", 3, "12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.routine(c.texto, c.tamanho), c.esperado) << "'" << c.texto << "' " << c.tamanho;
}

TEST(Utilitarios, TrimmingTakesOnlyBlanksAtTheEnds)
{
    EXPECT_EQ(TiraEspacos("   a b  "), "a b");
    EXPECT_EQ(TiraEspacos("\ta\t"), "\ta\t");
    EXPECT_EQ(TiraEspacosEsquerda("  a "), "a ");
    EXPECT_EQ(TiraEspacosDireita("  a "), "  a");
    EXPECT_EQ(TiraEspacos("    "), "");
}

TEST(Utilitarios, TextPieces)
{
    EXPECT_EQ(SomenteDigitos("12.345-6/7a"), "1234567");
    EXPECT_EQ(ReplicaCaractere("*", 3), "***");
    EXPECT_EQ(ReplicaCaractere("*", -1), "");
    EXPECT_EQ(ReplicaTexto("ab", 2), "abab");
    EXPECT_EQ(EspacosEmBranco(2), "  ");
    EXPECT_EQ(TrocaCaractere("a.b.c", ".", ","), "a,b,c");
    // Positions start at 1 and count characters, so ç, ã and o go here. A count running past the
    // end, as in the next call, removes what is left.
    EXPECT_EQ(ApagaTrecho("ação123", 2, 3), "a123");
    EXPECT_EQ(ApagaTrecho("abc", 3, 10), "ab");
    EXPECT_EQ(FormataNumero15("1.2.3-4.5.6"), "000000000123456");
    EXPECT_EQ(FormataNumero15("sem digito"), "000000000000000");
    EXPECT_EQ(FormataNumero15("1234567890123456"), "1234567890123456");
    EXPECT_EQ(JuntaLinhas("  linha 1 \r\nlinha 2\n\n  linha 3  "), "linha 1 linha 2  linha 3");
    // Each character of the second argument separates, line breaks vanish without separating
    // ("b\r\nc" becomes "bc"), and a trailing separator yields a last empty piece.
    EXPECT_EQ(SeparaTexto("a;b\r\nc,d;", ";,"), (std::vector<std::string>{"a", "bc", "d", ""}));
    EXPECT_EQ(RemoveCaracteresInvalidos("Ação: <sim>! ou não? Çé"), "Aão sim ou não é");
}

TEST(Utilitarios, AccentsAndSpecialCharacters)
{
    EXPECT_EQ(RemoveAcentos("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ àçñü Å Ø ý"), "AAAAA C EEEE IIII N OOOOO UUUU acnu Å Ø ý");

    struct Case {
        const char* texto;
        const char* esperado;
    };
    // One character replaces one character, so the length in characters is kept; quotes and signs
    // such as £ or ÷ become blanks. Ü and ü pass unchanged here, although RemoveAcentos above
    // turns them into U and u.
    const Case cases[] = {
        {"", ""},
        {"ação", "acao"},
        {"D'Água \"x\"", "D Agua  x "},
        {"ÀÆÇÐÑØÝŸ", "AACDNOYY"},
        {"ª§°º¢µ¥ß²³", "aooocuyb23"},
        {"ŒœŠŽžƒ", "RSSZzf"},
        {"Üüð", "Üüð"},
        {"£¤©¬±¶¼¿Þ÷þ”†‡", "              "},
        {"¡Ñandú!", "INandu!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveCaracteresEspeciais(c.texto), c.esperado) << c.texto;
}

TEST(Utilitarios, TextToNumberDropsThousandsPointsAndFallsBack)
{
    EXPECT_DOUBLE_EQ(TextoParaNumero("1.234,56", -1), 1234.56);
    EXPECT_DOUBLE_EQ(TextoParaNumero("  12 ", -1), 12);
    EXPECT_DOUBLE_EQ(TextoParaNumero("abc", -1), -1);
    EXPECT_DOUBLE_EQ(TextoParaNumero("", 7), 7);
}

TEST(Utilitarios, Roundings)
{
    struct Decimal {
        int decimais;
        double valor, esperado;
    };
    // Halves to the even neighbour of the decimal value: 336.105 and 2.675 are ties, though stored a hair off them.
    const Decimal decimais[] = {{0, 2.5, 2},         {0, 3.5, 4},        {0, -2.5, -2},     {2, 1.125, 1.12},
                                {2, 1.135, 1.14},    {1, 2.26, 2.3},     {2, 336.105, 336.10}, {2, 2.675, 2.68},
                                {2, 1.9 * 21.45, 40.76}, {2, 0.1 + 0.2, 0.3}, {4, 0.00015, 0.0002}, {2, 1.005, 1.0},
                                {6, 12.5, 12.5},     {255, 0.1, 0.1}};
    for (const auto& c : decimais)
        EXPECT_EQ(ArredondaDecimais(c.decimais, c.valor), c.esperado) << c.valor << " " << c.decimais;

    struct Moeda {
        double valor;
        std::int64_t esperado;
    };
    // Unlike the rounding above, positive halves go up and negatives are cut toward zero. The rows
    // fit adding 0.5 and dropping the fraction: 2.5 becomes 3.0, but -2.7 becomes -2.2 and so -2.
    const Moeda moedas[] = {{2.4999, 2}, {2.5, 3}, {3.5, 4}, {2.0, 2}, {-2.5, -2}, {-2.7, -2}, {0.0, 0}};
    for (const auto& c : moedas)
        EXPECT_EQ(ArredondaMoeda(Currency::FromDouble(c.valor)), c.esperado) << c.valor;
}

TEST(Utilitarios, VariantsAndDates)
{
    EXPECT_EQ(NvlVariant(Variant::Null(), 5).AsInteger(), 5);
    EXPECT_EQ(NvlVariant("x", 5).AsString(), "x");
    EXPECT_EQ(IifVariant(false, 1, "b").AsString(), "b");

    EXPECT_EQ(MesExtenso(1), "Janeiro");
    EXPECT_EQ(NomeMes(3), "Março");
    EXPECT_EQ(MesExtenso(12), "Dezembro");
    EXPECT_THROW(MesExtenso(13), std::out_of_range);

    const auto data = platform::text::EncodeDateTime(2024, 2, 29, 13, 45, 10, 250);
    const DataHora partes = DecodificaDataHora(data);
    EXPECT_EQ(partes.Ano, 2024);
    EXPECT_EQ(partes.Mes, 2);
    EXPECT_EQ(partes.Dia, 29);
    EXPECT_EQ(partes.Hora, 13);
    EXPECT_EQ(partes.Minuto, 45);
    EXPECT_EQ(partes.Segundo, 10);
    EXPECT_EQ(partes.Milissegundo, 250);
    EXPECT_EQ(PrimeiroDiaMes(data).Value(), platform::text::EncodeDate(2024, 2, 1).Value());
}

// A slip of the bank 001 as banks publish it: barcode and the digitable line of the same slip.
constexpr const char* kCodigoBarras = "00193373700000001000500940144816060680935031";
// Three fields of 10, 11 and 11 digits, each closed by its own check digit (5, 9 and 4), then the
// general digit 3 at index 32 and the 14 digits that follow it in the barcode.
constexpr const char* kLinhaDigitavel = "00190500954014481606906809350314337370000000100";

TEST(Utilitarios, SlipBarcodeGeneralCheckDigit)
{
    EXPECT_TRUE(ValidaCodigoBarras(kCodigoBarras));
    // Index 4 holds the general check digit. Weighting the other 43 digits 2 to 9 from the right
    // gives 712, remainder 8, and 11 - 8 = 3, so the 4 written next must fail.
    std::string errado = kCodigoBarras;
    errado[4] = '4';
    EXPECT_FALSE(ValidaCodigoBarras(errado));
    errado = kCodigoBarras;
    errado[20] = '9';
    EXPECT_FALSE(ValidaCodigoBarras(errado));
    // 43 digits: a wrong length returns false, whereas a letter, as in the last check below,
    // throws.
    EXPECT_FALSE(ValidaCodigoBarras("0019337370000000100050094014481606068093503"));
    errado = kCodigoBarras;
    errado[10] = 'X';
    EXPECT_THROW(ValidaCodigoBarras(errado), ConvertError);
}

TEST(Utilitarios, DigitableLineFieldCheckDigits)
{
    EXPECT_TRUE(ValidaLinhaDigitavel(kLinhaDigitavel));
    // The last position of each of the three fields, where its check digit stands.
    for (int campo : {9, 20, 31}) {
        std::string errado = kLinhaDigitavel;
        errado[campo] = errado[campo] == '0' ? '1' : '0';
        EXPECT_FALSE(ValidaLinhaDigitavel(errado)) << campo;
    }
    std::string geral = kLinhaDigitavel;
    geral[32] = '0';
    EXPECT_TRUE(ValidaLinhaDigitavel(geral)) << "the general digit is not checked here";
}

TEST(Utilitarios, ModuloCheckDigitsAndTheirEdgeRemainders)
{
    struct Case {
        const char* digitos;
        int base, esperado;
    };
    // First row, from the right: 9 x 2 = 18 counts 9, then 5, 9 and 1 x 2 = 2 make 25, and 5 are
    // missing to 30. It is the first field of the slip above. A base other than 10 and 11, as in
    // the last row, gives 0.
    const Case cases[] = {
        // base 10: weights 2, 1 from the right, products by their digit sum
        {"001905009", 10, 5},
        {"261533", 10, 4},
        {"99930", 10, 0},           // 9 + 9 + 9 + 3 + 0: a sum of 30 gives 0
        {"12.3-4", 10, 4},          // non-digits use up no weight: as "1234"
        // base 11: weights 2..9
        {"5", 11, 1},               // 5 x 2 = 10: remainder 10 gives 1
        {"6", 11, 0},               // 12: remainder 1 gives 0
        {"", 11, 0},                // remainder 0
        {"7", 11, 8},               // 14: remainder 3
        {"1234", 12, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitoModulo(c.digitos, c.base), c.esperado) << c.digitos << " base " << c.base;
}

TEST(Utilitarios, AccessKeyModulo11AndAccountDigit)
{
    // The access key of the taxpayer's manual: weighted sum 644, remainder 6, digit 5.
    const char* chave = "5206043300991100250655012000000780026730161";
    // The second argument is the highest weight; the third chooses between the check digit (false)
    // and the bare remainder (true), which the next line shows for the same key.
    EXPECT_EQ(DigitoModulo11(chave, 9, false), "5");
    EXPECT_EQ(DigitoModulo11(chave, 9, true), "6");
    EXPECT_EQ(DigitoModulo11("5", 9, false), "1") << "remainder 10 gives 11 - 10";
    EXPECT_EQ(DigitoModulo11("6", 9, false), "0") << "remainder 1 gives 0";
    EXPECT_EQ(DigitoModulo11("11", 3, true), "5") << "weights 2, 3";
    EXPECT_EQ(DigitoModulo11("111", 3, true), "7") << "after the highest weight back to 2";
    EXPECT_THROW(DigitoModulo11("12a", 9, false), ConvertError);

    struct Conta {
        const char* numero;
        const char* digito;
    };
    // Numbers are filled to seven digits, so "1" and "0000001" agree. The rows fit weights 2 to 7
    // from the right and 2 again for the seventh digit: "1234567" sums to 106, remainder 7, digit
    // 4.
    const Conta contas[] = {{"1", "9"}, {"0000001", "9"}, {"1000000", "9"}, {"0000006", "0"}, {"1234567", "4"}};
    for (const auto& c : contas)
        EXPECT_EQ(DigitoContaMod11(c.numero), c.digito) << c.numero;
    try {
        DigitoContaMod11("12345678");
        // Without this line a call that does not throw would pass unnoticed, since the message is
        // compared only in the handler.
        ADD_FAILURE() << "an eight-digit number is refused";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "O número de agência ou conta '12345678' tem mais de 7 dígitos");
    }
    EXPECT_THROW(DigitoContaMod11("12-4"), ConvertError);
}

TEST(Utilitarios, Sha1DigestsOfThePublishedVectors)
{
    struct Case {
        std::string texto;
        const char* hexa;
    };
    // The 56-character text no longer fits one 64-byte block together with its padding and length,
    // so it needs a second one; the million letters exercise a long run of blocks.
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SHA1Hexadecimal(CalculaSHA1(c.texto)), c.hexa) << c.texto.size();
}

TEST(Utilitarios, HashEncodingSixBitsPerCharacterWithoutFill)
{
    EXPECT_EQ(CodificaBase64Hash(""), "");
    // 0x00 0x10 0x83 = 000000 000001 000010 000011
    EXPECT_EQ(CodificaBase64Hash(std::string("\x00\x10\x83", 3)), "0123");
    // one byte leaves 2 bits, filled with zeros: 111111 11(0000)
    EXPECT_EQ(CodificaBase64Hash("\xFF"), "/m");
    // two bytes leave 4 bits: 111111 111111 1111(00)
    EXPECT_EQ(CodificaBase64Hash("\xFF\xFF"), "//y");
    // The hexadecimal text is encoded, not the 20 raw bytes: 40 characters are 320 bits, giving 53
    // full groups of six and one of two bits.
    const std::string hash = CodificaBase64Hash(SHA1Hexadecimal(CalculaSHA1("abc")));
    EXPECT_EQ(hash.size(), 54u);
    EXPECT_EQ(hash.find('='), std::string::npos);
}

TEST(Utilitarios, FormFieldEncoding)
{
    using U_CodificaTextoBase64::CodificaTextoBase64;
    // Whatever the name suggests, the result is percent-encoded form data: a blank becomes "+",
    // and ç gives two escapes because its UTF-8 form has two bytes.
    EXPECT_EQ(CodificaTextoBase64("Documento=dfe"), "Documento%3Ddfe");
    EXPECT_EQ(CodificaTextoBase64("a b.c"), "a+b.c");
    EXPECT_EQ(CodificaTextoBase64("!$'()*-.@_"), "!$'()*-.@_");
    EXPECT_EQ(CodificaTextoBase64("ç~&/"), "%C3%A7%7E%26%2F");
}
