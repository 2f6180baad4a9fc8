/*
 * Checks how the rules of banks 341 and 653 write 400-column remittances and how the rule of bank
 * 341 reads returns. Titles from Titulo go through Cobranca into GerarRemessa, and the tests cut
 * columns out of the resulting lines or compare refusal messages. In the other direction, Header,
 * Detalhe and Trailer build a small return that LerRetorno turns into titles. Column numbers
 * follow the layout and start at 1, while the direct std::string edits start at 0, so position 109
 * is index 108. Cases damage fresh copies of these records, so no state passes from one case to
 * the next.
 */
#include "finance/gbCob341.h"
#include "finance/gbCob653.h"

#include "tests/finance/Cnab_testing.h"
#include "tests/finance/TituloSupport.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using namespace cnab_testing;
using platform::text::EncodeDate;
using platform::text::EncodeDateTime;

namespace {

// Starts from the shared standard title and fixes the fields that the expected columns and
// messages quote. The bank code is a parameter because a remittance is refused when a title
// belongs to a bank other than the rule's.
TgbTitulo Titulo(const std::string& banco)
{
    TgbTitulo t = TituloPadrao();
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo(banco);
    conta.CodigoAgencia = "1234";
    conta.NumeroConta = "56789";
    conta.DigitoConta = "0";
    t.SeuNumero = "NF123-1";
    // Eight digits fill columns 63 to 70 exactly. Shorter numbers get zeros on the left and longer
    // ones are refused, so another value here also changes the tail of nearly every refusal
    // message below.
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.NumeroDocumento = "NF123";
    return t;
}

// Wraps the titles in a remittance with a fixed date, time and file number, so that the output
// does not depend on the day the tests run.
TgbCobranca Cobranca(const std::vector<TgbTitulo>& titulos)
{
    TgbCobranca c;
    c.DataArquivo = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    c.NumeroArquivo = 27;
    c.TipoMovimento = tmRemessa;
    for (const TgbTitulo& t : titulos)
        c.Titulos.Add(t);
    return c;
}

// Generates the lines for titles that are expected to be accepted. The header is at index 0 and
// the first title at index 1, which is the index the column cases use.
std::vector<std::string> Remessa(const std::vector<TgbTitulo>& titulos, const TgbBancoRegra& banco)
{
    TgbCobranca c = Cobranca(titulos);
    std::vector<std::string> linhas;
    // EXPECT is needed here because the fatal ASSERT macros return without a value and do not
    // compile in a function that returns a vector.
    EXPECT_TRUE(GerarRemessa(banco, c, linhas));
    return linhas;
}

// Builds the first record of a return. Column 3 holds the word RETORNO, column 77 the bank code,
// columns 95 to 100 the file date as day, month and two-digit year, and columns 109 to 113 the
// file number. The bank is a parameter so that a return of another bank can be made.
std::string Header(const std::string& banco = "341")
{
    return Registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO TALVO LTDA"}, {77, banco}, {95, "150170"},
                             {109, "00027"}});
}

// A return detail of one settled title; the cases overwrite single fields.
std::string Detalhe()
{
    // Amounts are thirteen digits in cents with no separator: 0000000010050 at column 153 is
    // 100.50. The occurrence 06 at column 109 and the kind 01 at column 174 are the two codes that
    // later tests replace in place. An insertion that changed the length would make the reader
    // refuse the record before it looks at a field.
    return Registro(400, {{1, "1"}, {2, "02"}, {4, "12345678000195"}, {18, "1234"}, {22, "00"}, {24, "56789"}, {29, "0"},
                             {38, "NF123-1"}, {63, "12345678"}, {71, "0000000000000"}, {83, "109"}, {109, "06"},
                             {153, "0000000010050"}, {174, "01"}, {176, "0000000000150"}, {215, "0000000000000"},
                             {228, "0000000000000"}, {241, "0000000000000"}, {267, "0000000000025"},
                             {280, "0000000000000"}, {296, "311269"}, {325, "JOAO DA SILVA"}, {395, "000002"}});
}

std::string Trailer()
{
    return Registro(400, {{1, "9"}, {395, "000003"}});
}

}

TEST(Cnab400Itau, RemittanceOfOneTitleIsTheGoldenFile)
{
    TgbCobranca c = Cobranca({Titulo("341")});
    // The golden file pins the whole remittance, including columns that no case below looks at. A
    // deliberate change to the layout, or to the values set in Titulo and Cobranca, has to be made
    // in that file as well.
    ConferirGolden(c, "cnab400_341.rem");
}

TEST(Cnab400Itau, RecordsAreNumberedAndHeaderNamesTheBank)
{
    const std::vector<std::string> linhas = Remessa({Titulo("341"), Titulo("341")}, gbCob341::TgbBanco341);
    // Two titles give four records: header, two details and trailer. This has to be an ASSERT,
    // because the loop below indexes numeros by line and that array has four entries.
    ASSERT_EQ(linhas.size(), 4u);
    const char* const numeros[] = {"000001", "000002", "000003", "000004"};
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 400u);
        EXPECT_EQ(Campo(linhas[i], 395, 400), numeros[i]);
    }
    EXPECT_EQ(Campo(linhas[0], 80, 94), "BANCO ITAU S.A.");
    // The name field is 15 columns wide. BANCO ITAU S.A. fills it exactly, while BANCO INDUSVAL
    // has 14 letters and blanks, so a blank takes the last column. The temporary vector lives
    // until the end of the full expression, so indexing it directly is valid.
    EXPECT_EQ(Campo(Remessa({Titulo("653")}, gbCob653::TgbBanco653)[0], 80, 94), "BANCO INDUSVAL ");
}

// Changes one property of the title per case and compares one range of columns in its detail
// record. The filling side depends on the field: nosso número 123 becomes 00000123, postal code
// 12345 becomes 12345000, and the state S becomes a blank followed by S. Tax ids lose punctuation
// and outer blanks first, then get zeros on the left up to 14 digits.
TEST(Cnab400Itau, DetailFieldsAreFittedToTheirWidths)
{
    struct Case {
        const char* caso;
        // A plain function pointer, so the lambdas in the table must not capture anything or they
        // no longer convert to it.
        void (*ajuste)(TgbTitulo&);
        int de;
        int ate;
        const char* texto;
    };
    const auto nada = [](TgbTitulo&) {};
    const Case cases[] = {
        {"amount in cents", nada, 127, 139, "0000000123456"},
        {"no discount: zero amount", nada, 180, 192, "0000000000000"},
        {"no discount date: zeros", nada, 174, 179, "000000"},
        {"discount date", [](TgbTitulo& t) { t.DataDesconto = EncodeDate(2024, 1, 5); }, 174, 179, "050124"},
        {"short nosso número", [](TgbTitulo& t) { t.NossoNumero = "123"; }, 63, 70, "00000123"},
        {"punctuated CNPJ gives its 14 digits", [](TgbTitulo& t) { t.Cedente.NumeroCPFCGC = "11.222.333/0001-81"; }, 4,
            17, "11222333000181"},
        {"punctuated CPF gives its digits", [](TgbTitulo& t) { t.Sacado.NumeroCPFCGC = " 123.456.789-09 "; }, 221, 234,
            "00012345678909"},
        {"short postal code completed with zeros", [](TgbTitulo& t) { t.Sacado.Endereco.CEP = "12345"; }, 327, 334,
            "12345000"},
        {"one-letter state", [](TgbTitulo& t) { t.Sacado.Endereco.Estado = "S"; }, 350, 351, " S"},
        {"payer name without accents", nada, 235, 264, "JOAO DA SILVA                 "},
        {"write-off occurrence", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; }, 109, 110, "02"},
        {"waive interest occurrence", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; }, 109, 110, "47"},
        {"service duplicata kind", [](TgbTitulo& t) { t.EspecieDocumento = edDuplicataServicoIndicacao; }, 148, 149,
            "08"},
        {"other kind", [](TgbTitulo& t) { t.EspecieDocumento = edFatura; }, 148, 149, "99"},
        {"acceptance", [](TgbTitulo& t) { t.AceiteDocumento = adSim; }, 150, 150, "A"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Titulo("341");
        c.ajuste(t);
        EXPECT_EQ(Campo(Remessa({t}, gbCob341::TgbBanco341)[1], c.de, c.ate), c.texto) << c.caso;
    }
}

// Expects a refusal with an exact message for values that do not fit the layout, where cutting or
// padding would bill something else. Messages about a title end with its nosso número and seu
// número as they were given, so the case with 12-3 shows 12-3 there too.
TEST(Cnab400Itau, TitlesThatCannotBeWrittenRefuseTheFile)
{
    struct Case {
        const char* caso;
        void (*ajuste)(TgbTitulo&);
        const char* mensagem;
    };
    // The limits follow the field widths. For ValorMoraJuros, Currency holds four decimals, so the
    // scaled value stands for 100000000000.00. In cents that is 10000000000000, which has 14
    // digits and is one too many for a 13-digit field.
    const Case cases[] = {
        {"occurrence without code", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
            "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: NF123-1"},
        {"no due date", [](TgbTitulo& t) { t.DataVencimento = {}; },
            "DataVencimento não informada - Nosso número: 12345678 / Seu número: NF123-1"},
        {"no document date", [](TgbTitulo& t) { t.DataDocumento = {}; },
            "DataDocumento não informada - Nosso número: 12345678 / Seu número: NF123-1"},
        {"negative amount", [](TgbTitulo& t) { t.ValorDocumento = -Currency::FromScaled(10000); },
            "ValorDocumento negativo - Nosso número: 12345678 / Seu número: NF123-1"},
        {"17-digit nosso número", [](TgbTitulo& t) { t.NossoNumero = "12345678901234567"; },
            "NossoNumero (12345678901234567) maior que o campo (8 dígitos) - Nosso número: 12345678901234567 / Seu número: "
            "NF123-1"},
        {"nosso número with a hyphen", [](TgbTitulo& t) { t.NossoNumero = "12-3"; },
            "NossoNumero (12-3) não é numérico - Nosso número: 12-3 / Seu número: NF123-1"},
        {"tax id with letters", [](TgbTitulo& t) { t.Sacado.NumeroCPFCGC = "123.456.789-XX"; },
            "Sacado.NumeroCPFCGC (123.456.789-XX) não é numérico - Nosso número: 12345678 / Seu número: NF123-1"},
        {"tax id longer than its field", [](TgbTitulo& t) { t.Cedente.NumeroCPFCGC = "112.223.330.001-811"; },
            "Cedente.NumeroCPFCGC (112.223.330.001-811) maior que o campo (14 dígitos) - Nosso número: 12345678 / Seu "
            "número: NF123-1"},
        {"beneficiary without name", [](TgbTitulo& t) { t.Cedente.Nome = " "; },
            "Cedente.Nome não informado - Nosso número: 12345678 / Seu número: NF123-1"},
        {"beneficiary without tax id", [](TgbTitulo& t) { t.Cedente.NumeroCPFCGC = ""; },
            "Cedente.NumeroCPFCGC não informado - Nosso número: 12345678 / Seu número: NF123-1"},
        {"agency with a letter", [](TgbTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "12A4"; },
            "CodigoAgencia (12A4) não é numérico - Nosso número: 12345678 / Seu número: NF123-1"},
        {"amount beyond 13 digits", [](TgbTitulo& t) { t.ValorMoraJuros = Currency::FromScaled(100000000000LL * 10000); },
            "ValorMoraJuros maior que o campo (13 dígitos) - Nosso número: 12345678 / Seu número: NF123-1"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Titulo("341");
        c.ajuste(t);
        // The faulty title comes second, after a good one, so the refusal also has to work when an
        // earlier detail raised no objection.
        TgbCobranca cobranca = Cobranca({Titulo("341"), t});
        std::vector<std::string> linhas;
        EXPECT_EQ(Mensagem([&] { GerarRemessa(gbCob341::TgbBanco341, cobranca, linhas); }), c.mensagem) << c.caso;
    }
    // Here the first title matches the rule and the second does not, which shows that the bank is
    // compared beyond the first title.
    TgbCobranca outroBanco = Cobranca({Titulo("653"), Titulo("341")});
    std::vector<std::string> linhas;
    EXPECT_EQ(Mensagem([&] { GerarRemessa(gbCob653::TgbBanco653, outroBanco, linhas); }),
        "Titulo não pertence ao banco 653 - Banco Indusval S. A. - Voiter");
    TgbCobranca cnab240 = Cobranca({Titulo("341")});
    cnab240.LayoutArquivo = laCNAB240;
    // A layout other than the 400-column one is answered with false and not with an exception.
    // linhas was already passed to the refused call above, so the emptiness check covers what both
    // calls leave behind.
    EXPECT_FALSE(GerarRemessa(gbCob341::TgbBanco341, cnab240, linhas));
    EXPECT_TRUE(linhas.empty());
    TgbCobranca semData = Cobranca({Titulo("341")});
    // A default DateTime counts as not informed. The file date belongs to the header, so this
    // message names the file and no title.
    semData.DataArquivo = {};
    EXPECT_EQ(Mensagem([&] { GerarRemessa(gbCob341::TgbBanco341, semData, linhas); }),
        "Arquivo remessa recusado - DataArquivo não informada");
}

TEST(Cnab400Itau, ReturnGivesOneTitlePerDetail)
{
    TgbCobranca c;
    // The record of type 4 between detail and trailer is passed over: the read succeeds and still
    // gives one title.
    const std::vector<std::string> retorno = {Header(), Detalhe(), Registro(400, {{1, "4"}}), Trailer()};
    ASSERT_TRUE(LerRetorno(gbCob341::TgbBanco341, c, retorno));
    // Two-digit years are split between 69 and 70. 150170 is read as 15 January 1970, while the
    // credit date 311269 further down is 31 December 2069.
    EXPECT_EQ(c.DataArquivo, EncodeDate(1970, 1, 15));
    EXPECT_EQ(c.NumeroArquivo, 27);
    ASSERT_EQ(c.Titulos.Count(), 1);
    const TgbTitulo& t = c.Titulos.GetItem(0);
    EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO TALVO LTDA");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "341");
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "56789");
    // The beneficiary code is filled from the same columns as the account, 56789 with digit 0,
    // since the detail has no separate value for it.
    EXPECT_EQ(t.Cedente.CodigoCedente, "56789");
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "0");
    // The seu número keeps the blanks of its 25-column field, and the payer name those of its 30
    // columns, whereas the beneficiary name comes back trimmed. Code that compares a returned seu
    // número with a stored one has to allow for this.
    EXPECT_EQ(t.SeuNumero, "NF123-1                  ");
    EXPECT_EQ(t.NossoNumero, "12345678");
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    // Currency is scaled by 10000 and the file counts cents, so each cent is worth 100 units:
    // 10050 cents become 1005000.
    EXPECT_EQ(t.ValorDocumento, Currency::FromScaled(1005000));
    EXPECT_EQ(t.ValorDespesaCobranca, Currency::FromScaled(15000));
    EXPECT_EQ(t.ValorMoraJuros, Currency::FromScaled(2500));
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(t.DataCredito, EncodeDate(2069, 12, 31));
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    EXPECT_EQ(t.Sacado.Nome, "JOAO DA SILVA                 ");
}

TEST(Cnab400Itau, FileNumberWithLeadingBlanksIsReadTrimmed)
{
    std::string header = Header();
    // Index 108 is column 109. Blanks are accepted here only before the number: the mutilated
    // returns below show 00 01 being refused in the same field.
    header.replace(108, 5, "   27");
    TgbCobranca c;
    ASSERT_TRUE(LerRetorno(gbCob341::TgbBanco341, c, {header, Detalhe(), Trailer()}));
    EXPECT_EQ(c.NumeroArquivo, 27);
}

// Pairs an occurrence code with a kind code in one detail, although the two are translated
// independently. Several codes can share a result: 08 is settled just as 06 is in the standard
// detail. A kind left entirely blank gives edOutros, while a half blank one is an error in the
// next test.
TEST(Cnab400Itau, ReturnCodesByTheBanksTables)
{
    struct Case {
        const char* ocorrencia;
        TTipoOcorrencia tipo;
        const char* especie;
        TEspecieDocumento tipoEspecie;
    };
    const Case cases[] = {
        {"02", toRetornoRegistroConfirmado, "  ", edOutros},
        {"08", toRetornoLiquidado, "10", edOutros},
        {"17", toRetornoComandoRecusado, "13", edNotaDebito},
        {"33", toRetornoDebitoTarifas, "05", edRecibo},
        {"46", toRetornoDespesasSustacaoProtesto, "09", edLetraCambio},
        {"77", toRetornoOutrasOcorrencias, "99", edOutros},
    };
    for (const Case& c : cases) {
        std::string detalhe = Detalhe();
        detalhe.replace(108, 2, c.ocorrencia);
        detalhe.replace(173, 2, c.especie);
        TgbCobranca cobranca;
        ASSERT_TRUE(LerRetorno(gbCob341::TgbBanco341, cobranca, {Header(), detalhe, Trailer()}));
        EXPECT_EQ(cobranca.Titulos.GetItem(0).TipoOcorrencia, c.tipo) << c.ocorrencia;
        EXPECT_EQ(cobranca.Titulos.GetItem(0).EspecieDocumento, c.tipoEspecie) << c.especie;
    }
}

// Outside input: every fault is reported with its line and, for a field, its name and positions.
TEST(Cnab400Itau, MutilatedReturnsAreReportedWithLineAndField)
{
    // Overwrites text at a 1-based column and keeps the length, so that a case reaches the field
    // check and is not stopped by the length check. The line is taken by value, which leaves the
    // caller's record unchanged.
    const auto trocar = [](std::string linha, int de, const std::string& texto) {
        return linha.replace(static_cast<std::size_t>(de - 1), texto.size(), texto);
    };
    struct Case {
        const char* caso;
        std::vector<std::string> linhas;
        const char* mensagem;
    };
    // Line numbers in the messages start at 1 with the header. The quoted text is the raw field,
    // blanks included: an x at column 160 is the eighth character of the amount at 153, hence
    // 0000000x10050. 310269 has the right shape but names 31 February, so the calendar is checked
    // as well as the digits.
    const Case cases[] = {
        {"empty", {}, "O retorno está vazio. Não há dados para processar"},
        {"not a return", {trocar(Header(), 3, "REMESSA"), Detalhe(), Trailer()}, " não é um arquivo de retorno de cobrança"},
        {"other bank", {Header("653"), Detalhe(), Trailer()},
            "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A."},
        {"short detail", {Header(), Detalhe().substr(0, 399), Trailer()},
            "Linha 2: o registro tem 399 caracteres, o layout pede 400"},
        {"long trailer", {Header(), Detalhe(), Trailer() + " "},
            "Linha 3: o registro tem 401 caracteres, o layout pede 400"},
        {"letter in an amount", {Header(), trocar(Detalhe(), 160, "x"), Trailer()},
            "Linha 2, campo ValorDocumento (posições 153-165): '0000000x10050' não é um valor"},
        {"blank occurrence", {Header(), trocar(Detalhe(), 109, "  "), Trailer()},
            "Linha 2, campo TipoOcorrencia (posições 109-110): '  ' não é um número"},
        {"impossible date", {Header(), trocar(Detalhe(), 296, "310269"), Trailer()},
            "Linha 2, campo DataCredito (posições 296-301): '310269' não é uma data"},
        {"blank before a digit", {Header(), trocar(Detalhe(), 109, " 6"), Trailer()},
            "Linha 2, campo TipoOcorrencia (posições 109-110): ' 6' não é um número"},
        {"blank after a digit", {Header(), trocar(Detalhe(), 174, "1 "), Trailer()},
            "Linha 2, campo EspecieDocumento (posições 174-175): '1 ' não é um número"},
        {"blank in the file number", {trocar(Header(), 109, "00 01"), Detalhe(), Trailer()},
            "Linha 1, campo NumeroArquivo (posições 109-113): '00 01' não é um número"},
        {"letter in the kind", {Header(), trocar(Detalhe(), 174, "A1"), Trailer()},
            "Linha 2, campo EspecieDocumento (posições 174-175): 'A1' não é um número"},
        {"bad file date", {trocar(Header(), 95, "15x170"), Detalhe(), Trailer()},
            "Linha 1, campo DataArquivo (posições 95-100): '15x170' não é uma data"},
        {"missing trailer", {Header(), Detalhe(), Detalhe()},
            "Linha 3: registro fora de ordem: o último registro não é o trailer (tipo 9)"},
        {"trailer among details", {Header(), Trailer(), Detalhe(), Trailer()},
            "Linha 2: registro fora de ordem: header ou trailer (tipo 9) entre os detalhes"},
        {"second header", {Header(), Detalhe(), Header(), Trailer()},
            "Linha 3: registro fora de ordem: header ou trailer (tipo 0) entre os detalhes"},
    };
    for (const Case& c : cases) {
        TgbCobranca cobranca;
        EXPECT_EQ(Mensagem([&] { LerRetorno(gbCob341::TgbBanco341, cobranca, c.linhas); }), c.mensagem) << c.caso;
    }
}

// Every byte of a return replaced, and every line cut, gives titles or a clear refusal, never a crash.
TEST(Cnab400Itau, FuzzedReturnsNeverCrashTheReader)
{
    const std::vector<std::string> original = {Header(), Detalhe(), Trailer()};
    // The two-byte é replaces a single byte and so lengthens the line to 401, while the other
    // entries keep 400. The bytes above 0x7F also exercise character tests that expect plain
    // ASCII.
    const std::string trocas[] = {"x", "9", "0", " ", "\xC3\xA9", "\xFF", "\r"};
    int lidos = 0;
    int recusados = 0;
    const auto ler = [&](const std::vector<std::string>& linhas) {
        TgbCobranca cobranca;
        try {
            LerRetorno(gbCob341::TgbBanco341, cobranca, linhas);
            ++lidos;
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << "internal fault: " << e.what();
        } catch (const std::runtime_error&) {
            ++recusados;
        }
    };
    // Three lines of 400 columns, each with seven replacements and one cut, make 9600 reads. The
    // cut keeps the first p bytes, so the lengths run from 0 to 399.
    for (std::size_t l = 0; l < original.size(); ++l)
        for (std::size_t p = 0; p < 400; ++p) {
            for (const std::string& troca : trocas) {
                std::vector<std::string> linhas = original;
                linhas[l].replace(p, 1, troca);
                ler(linhas);
            }
            std::vector<std::string> cortadas = original;
            cortadas[l].resize(p);
            ler(cortadas);
        }
    // Both outcomes must occur. If everything were refused, or everything accepted, the loop would
    // finish without having exercised the other path.
    EXPECT_GT(lidos, 0);
    EXPECT_GT(recusados, 0);
}
