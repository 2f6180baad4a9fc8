/*
 * Checks how collection files of bank 104 are written and read in the 240 and 400 column layouts.
 * For writing, a title goes through Cobranca into GerarRemessa, and the lines are compared with a
 * stored file or by column range. For reading, the Retorno helpers assemble a whole file from
 * records, which LerRetorno turns back into titles. Much of the work is on refusals: a title that
 * does not fit its field, or a damaged record, must stop the operation with an exact message.
 * Column positions count from 1, as they do in the messages.
 */
#include "finance/gbCob104.h"

#include "tests/finance/Cnab_testing.h"
#include "tests/finance/TituloSupport.h"

#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using namespace cnab_testing;
using gbCob104::TgbBanco104;
using platform::text::EncodeDate;
using platform::text::EncodeDateTime;

namespace {

// The base title for the remittances; its numbers reappear in the expected messages, so changing
// them here breaks those texts.
TgbTitulo Titulo()
{
    TgbTitulo t = TituloPadrao();
    TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    conta.Banco.SetCodigo("104");
    conta.CodigoAgencia = "1234";
    conta.DigitoAgencia = "0";
    conta.NumeroConta = "5678";
    conta.DigitoConta = "1";
    t.Cedente.CodigoCedente = "123456";
    t.SeuNumero = "1231";
    t.NossoNumero = "12345678";
    t.Carteira = "14";
    return t;
}

TgbCobranca Cobranca(TLayoutArquivo layout, const std::vector<TgbTitulo>& titulos)
{
    TgbCobranca c;
    c.LayoutArquivo = layout;
    // Date and file number are fixed, so the same titles give the same file on each run.
    c.DataArquivo = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    c.NumeroArquivo = 27;
    c.TipoMovimento = tmRemessa;
    for (const TgbTitulo& t : titulos)
        c.Titulos.Add(t);
    return c;
}

// Expects the writer to succeed, so it serves valid titles; refusals are tested by calling
// GerarRemessa directly.
std::vector<std::string> Remessa(TLayoutArquivo layout, const std::vector<TgbTitulo>& titulos)
{
    TgbCobranca c = Cobranca(layout, titulos);
    std::vector<std::string> linhas;
    EXPECT_TRUE(GerarRemessa(TgbBanco104, c, linhas));
    return linhas;
}

std::string SegmentoP(const TgbTitulo& t)
{
    // Index 2 is the third record, after the file header and the batch header.
    return Remessa(laCNAB240, {t})[2];
}

// A CNAB 240 return: file and batch headers, the segments given, the two trailers.
std::vector<std::string> Retorno240(const std::vector<std::string>& segmentos)
{
    // The 2 in column 143 of the file header marks a return, and the file number 27 and its date
    // sit in the batch header. Tests that damage a file rely on this order: 0 and 1 are the
    // headers, the segments follow, the trailers come last.
    std::vector<std::string> linhas = {
        Registro(240, {{1, "1040000"}, {8, "0"}, {18, "2"}, {19, "12345678000195"}, {33, "0000000000123456"},
                          {53, "01234"}, {58, "0"}, {59, "000000005678"}, {71, "1"}, {73, "FRIGORIFICO TALVO LTDA"},
                          {143, "2"}}),
        Registro(240, {{1, "1040001"}, {8, "1"}, {9, "T01"}, {184, "00000027"}, {192, "05032024"}})};
    linhas.insert(linhas.end(), segmentos.begin(), segmentos.end());
    linhas.push_back(Registro(240, {{1, "1040001"}, {8, "5"}}));
    linhas.push_back(Registro(240, {{1, "1049999"}, {8, "9"}}));
    return linhas;
}

// The amounts have two implied decimals: 000000000123456 is 1.234,56 and the 250 in column 199 is
// 2,50. The due date in column 74 is written day, month, year.
std::string SegmentoT(const std::string& nossoNumero, const std::string& ocorrencia = "06")
{
    return Registro(240, {{1, "1040001"}, {8, "3"}, {14, "T"}, {16, ocorrencia}, {47, nossoNumero}, {59, "00000001231"},
                             {74, "10012024"}, {82, "000000000123456"}, {133, "1"}, {134, "000012345678909"},
                             {149, "JOAO DA SILVA"}, {199, "000000000000250"}, {214, "0000000000"}});
}

// Takes the interest as its fifteen digits, so 000000000000150 is 1,50; the credit date stands in
// column 146.
std::string SegmentoU(const std::string& juros)
{
    return Registro(240, {{1, "1040001"}, {8, "3"}, {14, "U"}, {18, juros}, {33, "000000000000000"},
                             {48, "000000000000000"}, {63, "000000000000000"}, {108, "000000000000000"},
                             {123, "000000000000000"}, {146, "12012024"}});
}

// One header, one detail and one trailer. The occurrence has three digits from column 80, the
// credit date six (day, month, two-digit year) from column 294.
std::vector<std::string> Retorno400(const std::string& ocorrencia, const std::string& credito)
{
    return {Registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "FRIGORIFICO TALVO LTDA"}, {77, "104"}, {95, "050324"},
                              {390, "00027"}}),
        Registro(400, {{1, "1"}, {2, "02"}, {4, "12345678000195"}, {18, "1234"}, {22, "00000005678"}, {33, "1"},
                          {38, "1231"}, {63, "0012345678"}, {80, ocorrencia}, {107, "14"}, {153, "0000000123456"},
                          {176, "0000000000000"}, {215, "0000000000000"}, {228, "0000000000000"}, {241, "0000000000000"},
                          {267, "0000000000000"}, {280, "0000000000000"}, {294, credito}, {325, "JOAO DA SILVA"}}),
        Registro(400, {{1, "9"}})};
}

}

TEST(Cnab240Caixa, RemittanceOfOneTitleIsTheGoldenFile)
{
    TgbTitulo t = Titulo();
    t.ValorMoraJuros = Currency::FromScaled(15000);
    t.DataMoraJuros = EncodeDate(2024, 1, 15);
    t.DataProtesto = EncodeDate(2024, 1, 20);
    TgbCobranca c = Cobranca(laCNAB240, {t});
    // Writes the file as a test remittance, unlike the other cases, which keep the tmRemessa set
    // by Cobranca.
    c.TipoMovimento = tmRemessaTeste;
    ConferirGolden(c, "cnab240_104.rem");
}

TEST(Cnab240Caixa, SegmentPFieldsFollowTheTitle)
{
    // A row changes the base title through ajuste and names the columns, both ends included, with
    // the text expected there. The lambdas capture nothing, which is what lets them convert to
    // plain function pointers.
    struct Case {
        const char* caso;
        void (*ajuste)(TgbTitulo&);
        int de;
        int ate;
        const char* texto;
    };
    // Interest and discount are 1 digit of code, 8 of date and 15 of amount, 24 columns in all:
    // 15000 scaled is 1,50 and ends in 150. Protest is a code and two digits of days counted from
    // the due date, 10 January 2024, so 99 days later gives 1 and 99. A protest date before the
    // due date comes out like none at all. Write-off has three digits for its days: 1 and 100.
    const Case cases[] = {
        {"no interest", [](TgbTitulo&) {}, 118, 141, "400000000000000000000000"},
        {"interest without date", [](TgbTitulo& t) { t.ValorMoraJuros = Currency::FromScaled(15000); }, 118, 141,
            "100000000000000000000150"},
        {"discount with date",
            [](TgbTitulo& t) {
                // 100000 scaled is 10,00, hence the 1000 at the end of the expected text.
                t.ValorDesconto = Currency::FromScaled(100000);
                t.DataDesconto = EncodeDate(2024, 1, 5);
            },
            142, 165, "105012024000000000001000"},
        {"protest not set", [](TgbTitulo&) {}, 221, 223, "300"},
        {"protest before due date", [](TgbTitulo& t) { t.DataProtesto = EncodeDate(2024, 1, 9); }, 221, 223, "300"},
        {"protest 99 days", [](TgbTitulo& t) { t.DataProtesto = EncodeDate(2024, 1, 10) + 99; }, 221, 223, "199"},
        {"write-off 100 days", [](TgbTitulo& t) { t.DataBaixa = EncodeDate(2024, 1, 10) + 100; }, 224, 227, "1100"},
        {"write-off not set", [](TgbTitulo&) {}, 224, 227, "2000"},
        {"waive interest", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; }, 16, 17, "31"},
        {"change payer", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNomeEnderecoSacado; }, 16, 17, "31"},
        {"bank issues", [](TgbTitulo& t) { t.EmissaoBoleto = ebBancoEmite; }, 61, 62, "11"},
        {"invoice kind", [](TgbTitulo& t) { t.EspecieDocumento = edFatura; }, 107, 108, "18"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Titulo();
        // Applied to a new title on each pass, so no row inherits the changes of another.
        c.ajuste(t);
        EXPECT_EQ(Campo(SegmentoP(t), c.de, c.ate), c.texto) << c.caso;
    }
}

TEST(Cnab240Caixa, TitlesThatCannotBeWrittenRefuseTheFile)
{
    struct Case {
        const char* caso;
        void (*ajuste)(TgbTitulo&);
        const char* mensagem;
    };
    // Values that exceed their field are refused and not cut: 150 days in two digits, 17 digits in
    // eleven. The large amount is 10,000,000,000,000.00, which is 10 to the 15th in cents and
    // needs sixteen digits where there are fifteen. The LL suffix makes the multiplication run in
    // 64 bits.
    const Case cases[] = {
        {"occurrence without code", [](TgbTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; },
            "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: 1231"},
        {"protest beyond two digits", [](TgbTitulo& t) { t.DataProtesto = EncodeDate(2024, 1, 10) + 150; },
            "prazo de protesto (150) maior que o campo (2 dígitos) - Nosso número: 12345678 / Seu número: 1231"},
        {"write-off beyond three digits", [](TgbTitulo& t) { t.DataBaixa = EncodeDate(2024, 1, 10) + 1000; },
            "prazo de baixa (1000) maior que o campo (3 dígitos) - Nosso número: 12345678 / Seu número: 1231"},
        {"no due date", [](TgbTitulo& t) { t.DataVencimento = {}; },
            "DataVencimento não informada - Nosso número: 12345678 / Seu número: 1231"},
        {"17-digit nosso número", [](TgbTitulo& t) { t.NossoNumero = "12345678901234567"; },
            "NossoNumero (12345678901234567) maior que o campo (11 dígitos) - Nosso número: 12345678901234567 / Seu "
            "número: 1231"},
        {"seu número with a letter", [](TgbTitulo& t) { t.SeuNumero = "12A"; },
            "SeuNumero (12A) não é numérico - Nosso número: 12345678 / Seu número: 12A"},
        {"negative abatement", [](TgbTitulo& t) { t.ValorAbatimento = -Currency::FromScaled(1); },
            "ValorAbatimento negativo - Nosso número: 12345678 / Seu número: 1231"},
        {"amount beyond 15 digits", [](TgbTitulo& t) { t.ValorDocumento = Currency::FromScaled(10000000000000LL * 10000); },
            "ValorDocumento maior que o campo (15 dígitos) - Nosso número: 12345678 / Seu número: 1231"},
        {"other bank", [](TgbTitulo& t) { t.Cedente.ContaBancaria.Banco.SetCodigo("341"); },
            "O título (Nosso Número: 12345678) não pertence ao banco 104 (Caixa Econ. Federal)"},
    };
    for (const Case& c : cases) {
        TgbTitulo t = Titulo();
        c.ajuste(t);
        // The faulty title comes second, so a good title ahead of it does not save the file.
        TgbCobranca cobranca = Cobranca(laCNAB240, {Titulo(), t});
        std::vector<std::string> linhas;
        EXPECT_EQ(Mensagem([&] { GerarRemessa(TgbBanco104, cobranca, linhas); }), c.mensagem) << c.caso;
    }
    TgbCobranca outro = Cobranca(laOutro, {Titulo()});
    std::vector<std::string> linhas;
    // An unsupported layout is answered with false and no lines, not with an exception.
    EXPECT_FALSE(GerarRemessa(TgbBanco104, outro, linhas));
    EXPECT_TRUE(linhas.empty());
}

TEST(Cnab240Caixa, ReturnPairsEachTWithItsOwnU)
{
    TgbCobranca c;
    // A segment of another type between the pairs; it must neither add a title nor disturb the
    // pairing.
    const std::string y = Registro(240, {{1, "1040001"}, {8, "3"}, {14, "Y"}});
    // The second T has no U of its own. If values of the first U leaked into it, the checks on
    // segundo further down would find 1,50 of interest and a credit date.
    ASSERT_TRUE(LerRetorno(TgbBanco104, c,
        Retorno240({SegmentoT("0000000001", "02"), SegmentoU("000000000000150"), y, SegmentoT("0000000002", "99")})));
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.NumeroArquivo, 27);
    EXPECT_EQ(c.DataArquivo, EncodeDate(2024, 3, 5));
    ASSERT_EQ(c.Titulos.Count(), 2);
    const TgbTitulo& primeiro = c.Titulos.GetItem(0);
    EXPECT_EQ(primeiro.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(primeiro.NossoNumero, "0000000001");
    // Numbers kept as text retain the zeros they have in the file.
    EXPECT_EQ(primeiro.SeuNumero, "00000001231");
    EXPECT_EQ(primeiro.DataVencimento, EncodeDate(2024, 1, 10));
    // 123456 cents in the file are 12345600 ten-thousandths here.
    EXPECT_EQ(primeiro.ValorDocumento, Currency::FromScaled(12345600));
    EXPECT_EQ(primeiro.ValorDespesaCobranca, Currency::FromScaled(25000));
    EXPECT_EQ(primeiro.ValorMoraJuros, Currency::FromScaled(15000));
    EXPECT_EQ(primeiro.DataCredito, EncodeDate(2024, 1, 12));
    EXPECT_EQ(primeiro.Sacado.Nome, "JOAO DA SILVA");
    EXPECT_EQ(primeiro.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(primeiro.Cedente.Nome, "FRIGORIFICO TALVO LTDA");
    // The payee's data comes from the file header and is copied into the title.
    EXPECT_EQ(primeiro.Cedente.CodigoCedente, "0000000000123456");
    EXPECT_EQ(primeiro.Cedente.ContaBancaria.Banco.Codigo(), "104");
    const TgbTitulo& segundo = c.Titulos.GetItem(1);
    // Occurrence 99 is not among the known codes and ends up in the general category, without an
    // error.
    EXPECT_EQ(segundo.TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(segundo.ValorMoraJuros, Currency());
    EXPECT_EQ(segundo.DataCredito, DateTime());
}

TEST(Cnab240Caixa, MutilatedReturnsAreReportedWithLineAndField)
{
    // Overwrites text from a column counted from 1 and keeps the record length, so the fault stays
    // in that one field. The line is taken by value and the original remains intact.
    const auto trocar = [](std::string linha, int de, const std::string& texto) {
        return linha.replace(static_cast<std::size_t>(de - 1), texto.size(), texto);
    };
    const std::vector<std::string> bom = Retorno240({SegmentoT("0000000001"), SegmentoU("000000000000150")});
    const auto com = [&](std::size_t indice, const std::string& linha) {
        std::vector<std::string> linhas = bom;
        linhas[indice] = linha;
        return linhas;
    };
    struct Case {
        const char* caso;
        std::vector<std::string> linhas;
        const char* mensagem;
    };
    const Case cases[] = {
        {"remittance header", com(0, trocar(bom[0], 143, "1")),
            " não é um arquivo de retorno de cobrança com layout CNAB240"},
        {"other bank", com(0, trocar(bom[0], 1, "341")), "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal"},
        {"header type", com(0, trocar(bom[0], 8, "1")),
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {"not a collection batch", com(1, trocar(bom[1], 9, "C01")), "Este não é um lote de retorno de cobrança"},
        {"short segment", com(2, bom[2].substr(0, 200)), "Linha 3: o registro tem 200 caracteres, o layout pede 240"},
        {"letter in an amount", com(3, trocar(bom[3], 20, "?")),
            "Linha 4, campo ValorMoraJuros (posições 18-32): '00?000000000150' não é um valor"},
        {"blank occurrence", com(2, trocar(bom[2], 16, "  ")),
            "Linha 3, campo TipoOcorrencia (posições 16-17): '  ' não é um número"},
        {"impossible due date", com(2, trocar(bom[2], 74, "31022024")),
            "Linha 3, campo DataVencimento (posições 74-81): '31022024' não é uma data"},
        {"U without T", Retorno240({SegmentoU("000000000000150")}),
            "Linha 3: registro fora de ordem: segmento U sem o segmento T"},
        {"batch header among details", Retorno240({SegmentoT("0000000001"), bom[1]}),
            "Linha 4: registro fora de ordem: tipo 1 entre os detalhes do lote"},
        {"file trailer missing", std::vector<std::string>(bom.begin(), bom.end() - 1),
            "Linha 4: registro fora de ordem: o penúltimo registro não é o trailer do lote (tipo 5)"},
    };
    for (const Case& c : cases) {
        TgbCobranca cobranca;
        EXPECT_EQ(Mensagem([&] { LerRetorno(TgbBanco104, cobranca, c.linhas); }), c.mensagem) << c.caso;
    }
    TgbCobranca cobranca;
    // A length that is neither 240 nor 400 leaves the layout undetermined, and LayoutArquivo says
    // so afterwards.
    EXPECT_EQ(Mensagem([&] { LerRetorno(TgbBanco104, cobranca, {std::string(399, '0')}); }),
        "Tamanho de registro inválido: 399");
    EXPECT_EQ(cobranca.LayoutArquivo, laOutro);
}

TEST(Cnab240Caixa, FuzzedReturnsNeverCrashTheReader)
{
    const std::vector<std::string> original = Retorno240({SegmentoT("0000000001"), SegmentoU("000000000000150")});
    // The last entry is two bytes long, so it also makes the record one byte too long.
    const std::string trocas[] = {"x", "3", "T", "U", "5", " ", "\xC3\xA9"};
    int lidos = 0;
    int recusados = 0;
    const auto ler = [&](const std::vector<std::string>& linhas) {
        TgbCobranca cobranca;
        try {
            LerRetorno(TgbBanco104, cobranca, linhas);
            ++lidos;
        } catch (const std::logic_error& e) {
            // A logic_error, such as the out_of_range a string throws for a bad position, means
            // the reader went past its own checks and counts as a failure. A runtime_error is a
            // proper refusal. Other exceptions are not caught here and fail the test by
            // themselves.
            ADD_FAILURE() << "internal fault: " << e.what();
        } catch (const std::runtime_error&) {
            ++recusados;
        }
    };
    // Six records of 240 columns, each column tried with seven replacements and one cut, make
    // 11,520 files; the loop over missing records adds six more.
    for (std::size_t l = 0; l < original.size(); ++l)
        for (std::size_t p = 0; p < 240; ++p) {
            for (const std::string& troca : trocas) {
                std::vector<std::string> linhas = original;
                linhas[l].replace(p, 1, troca);
                ler(linhas);
            }
            std::vector<std::string> cortadas = original;
            // Shortens the record to p bytes, from empty up to one byte less than complete.
            cortadas[l].resize(p);
            ler(cortadas);
        }
    // Keeps the first n records, beginning with none, so an empty file is tried as well.
    for (std::size_t n = 0; n < original.size(); ++n)
        ler(std::vector<std::string>(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(n)));
    // Both outcomes must occur, or the loop would have exercised the reader on one side alone.
    EXPECT_GT(lidos, 0);
    EXPECT_GT(recusados, 0);
}

TEST(Cnab400Caixa, RemittanceOfOneTitleIsTheGoldenFile)
{
    TgbTitulo t = Titulo();
    t.Instrucoes = {"PAGAR ATE O VENCIMENTO", "MULTA 2% AO MES"};
    // 50000 scaled is an interest of 5,00.
    t.ValorMoraJuros = Currency::FromScaled(50000);
    t.EspecieDocumento = edFatura;
    t.AceiteDocumento = adSim;
    TgbCobranca c = Cobranca(laCNAB400, {t});
    ConferirGolden(c, "cnab400_104.rem");
}

TEST(Cnab400Caixa, RecordsAreNumberedAndOnlyRegistrationsAreWritten)
{
    const std::vector<std::string> linhas = Remessa(laCNAB400, {Titulo(), Titulo(), Titulo()});
    // Three titles between a header and a trailer make five records.
    ASSERT_EQ(linhas.size(), 5u);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 400u);
        // The sequence number has six digits and counts header and trailer too. The five fixed
        // zeros are enough while there are fewer than ten records.
        EXPECT_EQ(Campo(linhas[i], 395, 400), "00000" + std::to_string(i + 1));
    }
    EXPECT_EQ(Campo(linhas[0], 390, 394), "00027");
    // The layout carries no instruction codes: a write-off must not reach the bank as a registration.
    TgbTitulo baixa = Titulo();
    // The same kind of occurrence has its own code in other layouts; here it must be refused, even
    // behind a valid title.
    baixa.TipoOcorrencia = toRemessaBaixar;
    TgbCobranca c = Cobranca(laCNAB400, {Titulo(), baixa});
    std::vector<std::string> saida;
    EXPECT_EQ(Mensagem([&] { GerarRemessa(TgbBanco104, c, saida); }),
        "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: 1231");
    TgbTitulo outro = Titulo();
    outro.Cedente.ContaBancaria.Banco.SetCodigo("341");
    TgbCobranca c2 = Cobranca(laCNAB400, {Titulo(), outro});
    EXPECT_EQ(Mensagem([&] { GerarRemessa(TgbBanco104, c2, saida); }),
        "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
}

TEST(Cnab400Caixa, ReturnReadsOccurrenceAndCreditDate)
{
    struct Case {
        const char* codigo;
        TTipoOcorrencia tipo;
    };
    // The last row, 050, is a code without a meaning of its own and must fall into the general
    // category.
    const Case cases[] = {{"001", toRetornoRegistroConfirmado}, {"002", toRetornoBaixado}, {"011", toRetornoDadosAlterados},
        {"022", toRetornoLiquidado}, {"099", toRetornoRegistroRecusado}, {"050", toRetornoOutrasOcorrencias}};
    for (const Case& c : cases) {
        TgbCobranca cobranca;
        ASSERT_TRUE(LerRetorno(TgbBanco104, cobranca, Retorno400(c.codigo, "311223")));
        EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
        ASSERT_EQ(cobranca.Titulos.Count(), 1);
        const TgbTitulo& t = cobranca.Titulos.GetItem(0);
        EXPECT_EQ(t.TipoOcorrencia, c.tipo) << c.codigo;
        // The code is also kept as it was read, so occurrences that share a category can still be
        // told apart.
        EXPECT_EQ(t.MotivoRejeicaoComando, c.codigo);
        // 311223 is 31 December 2023: the two-digit year is placed in this century.
        EXPECT_EQ(t.DataCredito, EncodeDate(2023, 12, 31));
        EXPECT_EQ(t.NossoNumero, "0012345678");
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00000005678");
        EXPECT_EQ(t.ValorDocumento, Currency::FromScaled(12345600));
    }
    TgbCobranca cobranca;
    // A new object has number 0, so the 27 found after reading must come from the file.
    EXPECT_EQ(cobranca.NumeroArquivo, 0);
    ASSERT_TRUE(LerRetorno(TgbBanco104, cobranca, Retorno400("021", "000000")));
    EXPECT_EQ(cobranca.NumeroArquivo, 27);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2024, 3, 5));
    // Six zeros mean no credit date and are not reported as an invalid one.
    EXPECT_EQ(cobranca.Titulos.GetItem(0).DataCredito, DateTime());
    // The whole field must be digits: 0x1 is neither read as hexadecimal nor cut down to its
    // leading zero.
    EXPECT_EQ(Mensagem([&] { LerRetorno(TgbBanco104, cobranca, Retorno400("0x1", "311223")); }),
        "Linha 2, campo TipoOcorrencia (posições 80-82): '0x1' não é um número");
}

// The file number is trimmed before it is read: a number the bank wrote with blanks in front is
// the same number.
TEST(CnabCaixa, FileNumberWithLeadingBlanksIsReadTrimmed)
{
    std::vector<std::string> retorno240 = Retorno240({SegmentoT("0000000001"), SegmentoU("000000000000150")});
    // Offset 183 is column 184, counted from 0. Eight characters replace eight, so the record
    // keeps its 240.
    retorno240[1].replace(183, 8, "      27");
    std::vector<std::string> retorno400 = Retorno400("001", "311223");
    // Offset 389 is column 390, where this layout has five characters for the number.
    retorno400[0].replace(389, 5, "   27");
    for (const auto& retorno : {retorno240, retorno400}) {
        TgbCobranca c;
        ASSERT_TRUE(LerRetorno(TgbBanco104, c, retorno));
        // The record length in the failure message, 240 or 400, tells which layout was misread.
        EXPECT_EQ(c.NumeroArquivo, 27) << retorno[0].size();
    }
}
