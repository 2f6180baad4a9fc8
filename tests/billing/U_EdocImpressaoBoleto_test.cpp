/*
 * Exercises the making of bank slips: first the pure rules for names, instruction lines,
 * beneficiary, wallet and placeholders, then whole runs of the form over a test database. A run
 * takes its invoices or titles from numbered keys, draws each title's bank number from the
 * account's range, stores the PDF and the digitable line, and then prints, opens or mails the
 * slips according to its mode. The scripted driver answers dialogs and the recording shell notes
 * prints and openings instead of performing them. Fixtures build on one another, from plain slips
 * to mailed ones. The form is created again where a test changes the configuration or needs its
 * memory cleared.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform::ui;
using namespace U_EdocImpressaoBoleto;
using platform::text::Variant;

TEST(BoletoRegras, PdfNameTakesTheTitleAndTheDigitsOfTheMoment)
{
    // The parts run together without separators: title 123, then 14 12 2026 with the day first,
    // then 22 15 30.
    EXPECT_EQ(BuildBoletoPdfName(123, platform::text::EncodeDateTime(2026, 12, 14, 22, 15, 30)),
              "Tit12314122026221530.pdf");
}

TEST(BoletoRegras, InstructionLinesAreTheObservationsSentencesOrTheSlipsLines)
{
    const std::string longa(80, 'x');
    struct Caso {
        std::string observacao;
        std::vector<std::string> instrucoes;
        std::vector<std::string> esperadas;
    };
    // An observation with text wins over the given lines. It is cut at full stops and line breaks
    // and trimmed, and its last sentence, having no full stop, is left out. Lines are cut at 70
    // characters, so the 80 letters of the second case lose their end and the full stop. A blank
    // observation hands over to the given lines, which keep their blanks and are cut the same way.
    const Caso casos[] = {
        {"Não receber após 30 dias.\r\n  Cobrar multa de 2%. Protestar em 5 dias", {"ignorada"},
         {"Não receber após 30 dias.", "Cobrar multa de 2%."}},
        {longa + ".", {}, {longa.substr(0, 70)}},
        {"  ", {"  ", "ESTE BOLETO DESTINA-SE", longa}, {"  ", "ESTE BOLETO DESTINA-SE", longa.substr(0, 70)}},
    };
    for (const auto& c : casos) {
        std::vector<std::string> esperadas = c.esperadas;
        // The result has eight lines whatever the input, the missing ones being empty; the
        // expected list is filled up to match.
        esperadas.resize(8);
        EXPECT_EQ(LinhasInstrucao(c.observacao, c.instrucoes), esperadas) << c.observacao;
    }
}

TEST(BoletoRegras, BeneficiaryCodeWalletAndGuarantorByBank)
{
    struct Cedente {
        double banco;
        const char* codigo;
        const char* esperado;
        const char* convenio;
    };
    // Bank 33 gets one zero in front of the code whatever its length, while 237 fills it up to
    // nine digits: 403005 becomes 000403005. Bank 707 replaces code, digit and agreement by the
    // second set of values, 777, 9 and OP7. Bank 224 takes just the agreement from that set and
    // keeps the account's own code and digit.
    const Cedente cedentes[] = {{33, "123456", "0123456", "EMP"},
                                {33, "12345678", "012345678", "EMP"},
                                {237, "403005", "000403005", "EMP"},
                                {707, "403005", "000000777", "OP7"},
                                {224, "403005", "000403005", "OP7"}};
    for (const auto& c : cedentes) {
        const Beneficiario b = BeneficiarioDoBanco(c.banco, {c.codigo, "2", "EMP", "777", "9", "OP7"});
        EXPECT_EQ(b.codigo, c.esperado) << c.banco;
        EXPECT_EQ(b.convenio, c.convenio) << c.banco;
        EXPECT_EQ(b.digito, c.banco == 707 ? "9" : "2") << c.banco;
    }
    struct Carteiras {
        double banco;
        Variant impressao;
        int registrada, tipo;
        const char* esperada;
    };
    // Banks 741, 453 and 422 give a wallet text of their own, 741 even when a printed wallet is
    // passed. Bank 399 goes by the two numbers: with type 0 it is CSB when registered and CNR when
    // not, while type 1 keeps the printed X, or gives CNR when there is none. Bank 237 takes the
    // printed wallet and falls back to the 09 passed beside it.
    const Carteiras carteiras[] = {{741, Variant("09"), 1, 0, "19"},      {741, Variant::Null(), 1, 0, "19"},
                                   {399, Variant("X"), 1, 0, "CSB"},      {399, Variant("X"), 0, 0, "CNR"},
                                   {399, Variant("X"), 1, 1, "X"},        {399, Variant::Null(), 0, 1, "CNR"},
                                   {453, Variant::Null(), 1, 0, "CS-46"}, {422, Variant::Null(), 1, 0, "02"},
                                   {237, Variant::Null(), 1, 0, "09"},    {237, Variant("06"), 1, 0, "06"}};
    for (const auto& c : carteiras)
        EXPECT_EQ(Carteira(c.banco, c.impressao, "09", c.registrada, c.tipo, "METODO_H"), c.esperada) << c.banco;
    // Punctuation is dropped and a shorter number is filled with zeros on the left: the 11 digits
    // of 123.456.789-09 become 14. An empty document gives zeros and not an empty text.
    EXPECT_EQ(FormataDocumentoAvalista("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(FormataDocumentoAvalista("123.456.789-09"), "00012345678909");
    EXPECT_EQ(FormataDocumentoAvalista(""), "000000000000000");
}

TEST(BoletoRegras, ObservationPlaceholdersAndTheFlagsTheyLeave)
{
    ValoresObservacao v;
    v.nota = "1501";
    v.valorMulta = 12.5;
    v.descontoAbatimento = 50;
    v.diasProtesto = 5;
    v.dataDesconto = Variant(platform::text::EncodeDate(2026, 12, 20));
    const std::string texto = "NF <numero nota>: multa R$ <valor_multa><valor abatimento>. <dias protesto>. Até "
                              "<data desconto>.";
    struct Caso {
        int flag, opcao;
        const char* esperado;
    };
    // With the flag at 0 the placeholders become bare values, 50,00 and 5. With it at 1 the
    // abatement and the protest days become whole sentences, and option 1 then leaves the
    // abatement sentence out altogether.
    const Caso casos[] = {
        {0, 0, "NF 1501: multa R$ 12,5050,00. 5. Até 20/12/2026."},
        {1, 0, "NF 1501: multa R$ 12,50 Conceder Abatimento de R$50,00 sobre o Valor do Título. Sujeito a Protesto "
               "após 5 dias do Vencimento. Até 20/12/2026."},
        {1, 1, "NF 1501: multa R$ 12,50. Sujeito a Protesto após 5 dias do Vencimento. Até 20/12/2026."},
    };
    for (const auto& c : casos) {
        v.gerarPadraoVariaveis = c.flag;
        v.opcaoValor = c.opcao;
        const Observacao o = SubstituiMarcadores(texto, v);
        EXPECT_EQ(o.texto, c.esperado);
        // The flag says that the placeholder stood in the text, not that something was printed for
        // it: it is 1 even in the last case, where the abatement leaves no trace.
        EXPECT_EQ(o.valorAbatimento, 1);
        EXPECT_EQ(o.diasProtesto, 1);
    }
    // The values are still those of the last case, so the zeros come from the text having no
    // placeholders.
    const Observacao sem = SubstituiMarcadores("Pague em dia", v);
    EXPECT_EQ(sem.valorAbatimento + sem.diasProtesto, 0);
}

namespace {

// Two open titles of invoice 1501 (authorized), bank 237 through account 10 with the range
// 100 to 199, and the invoice under key 9 as the billing run leaves it.
class GeracaoBoletoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Teste Ltda"},
                                        {"CGC", "11.222.333/0001-81"}, {"ENDERECO", "Rua A"}, {"NUMERO", "10"},
                                        {"CIDADE", "Campo Grande"}, {"UF", "MS"}, {"CEP", "79000-000"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}, {"TIPO_NUMERACAO_BOLETO", "C"}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE",
                  {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"CODIGO_BANCO", 237}, {"AGENCIA", "1172"}, {"NUMERO_CONTA", "0403005"},
                   {"DIGITO", "2"}, {"NOME", "Frigorífico Teste Ltda"}, {"NOSSO_NUMERO_INI", 100}, {"NOSSO_NUMERO_FIM", 199},
                   {"CODIGO_CEDENTE", "403005"}, {"DIGITO_CEDENTE", "2"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA",
                  {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"}, {"CARTEIRA", "09"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 7}, {"ID_ENTIDADE", 70}, {"RAZAO_SOCIAL", "Mercado Sete"},
                                        {"TIPO_PESSOA", "J"}, {"CGC", "12.345.678/0001-95"}, {"ENDERECO", "Rua B"},
                                        {"NUMERO", "7"}, {"BAIRRO", "Centro"}, {"CEP", "01000-000"},
                                        {"CIDADE", "São Paulo"}, {"UF", "SP"}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 31}, {"SITUACAO", "A"}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 31}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", 1501},
                                           {"SERIE", "1"}, {"SITUACAO", "I"}, {"ID_NOTA_FISCAL", 31}});
        // Titles 301 and 302 are worth 100 and 200 and fall due on the 11th and the 21st of
        // December, so a test can tell them apart by amount or date.
        for (int parcela : {1, 2}) {
            const int titulo = 300 + parcela;
            db.Insert("TALVO_FIN.TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", "1501-" + std::to_string(parcela)},
                       {"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_NOTA_SAIDA", 31}, {"CODIGO_CLIENTE", 7},
                       {"CODIGO_BANCO", 237}, {"SEQUENCIAL_CONTA_CORRENTE", 10}, {"VALOR", 100.0 * parcela},
                       {"PARCELA", parcela}, {"DATA_EMISSAO", Variant(platform::text::EncodeDate(2026, 12, 1))},
                       {"DATA_VENCIMENTO", Variant(platform::text::EncodeDate(2026, 12, 1 + 10 * parcela))}});
            db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"SEQUENCIAL_NOTA_SAIDA", 31}});
        }
        // Key 9 holds the invoice that runs of origin A start from, and key 10 the title for runs
        // of origin M. Only 302 is under key 10, so such a run leaves 301 alone.
        U_TALVO::InsereClausulaIn(9, Variant(31));
        U_TALVO::InsereClausulaIn(10, Variant(302));
        // Created last, after the rows above. Tests that add a configuration row later have to
        // create the form again for it to count.
        boletos.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    }
    void TearDown() override
    {
        boletos.reset();
        // These two hooks are not members of the fixture and outlast a test. They are cleared
        // because a test's log function may hold a reference to a list that is gone when the test
        // ends.
        ConsoleEDoc = nullptr;
        ExibirLogEDoc = nullptr;
        CoreTest::TearDown();
    }
    // Gives the first column of the first row; a query that returns no row throws at this point,
    // through at().
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // The text goes straight after FROM, so a caller can add a WHERE clause to the table's name.
    std::int64_t Conta(const std::string& tabela) { return Valor("SELECT COUNT(*) FROM " + tabela).AsInt64(); }
    bool Gera(const std::string& origem = "A", const std::string& operacao = "I", bool regerar = false,
              bool enviar = false, bool somenteLinha = true)
    {
        return boletos->GerarBoleto(origem, operacao, 0, platform::text::EncodeDate(2026, 12, 1), "", regerar, enviar,
                                    somenteLinha);
    }

    Owned<TF_eDocImpressaoBoleto> boletos;
    ScriptedDriver driver;
    platform::os::testing::RecordingShell shell;
    // Puts the recording shell in place for the length of the test. It is declared after the shell
    // it refers to and is therefore destroyed before it.
    platform::os::ScopedShell usaShell{shell};
};

}

TEST_F(GeracaoBoletoTest, EachTitleGetsItsRangesNumberAStoredPdfAndItsDigitableLine)
{
    boletos->Faturamento = 1;
    EXPECT_TRUE(Gera());
    const auto linhas = db->Execute(
        "SELECT T.NUMERO_TITULO_BANCO, T.LINHA_DIGITAVEL_BOLETO, B.NOME_ARQUIVO, B.BOLETO_IMPRESSO, B.VALOR_BOLETO "
        "  FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B "
        "    ON B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ORDER BY T.SEQUENCIAL_TITULO_RECEBER").rows;
    ASSERT_EQ(linhas.size(), 2u);
    // The range starts at 100, so the two titles get 100 and 101, filled up to eleven digits. The
    // account keeps the last number drawn, 101, not the next free one.
    EXPECT_EQ(linhas[0][0].AsString(), "00000000100");
    EXPECT_EQ(linhas[1][0].AsString(), "00000000101");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM TALVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 10").AsInt64(), 101);
    for (const auto& l : linhas) {
        // bank, currency, then the free field from agency 1172 and wallet 09
        EXPECT_EQ(l[1].AsString().substr(0, 10), "23791.1720");
        // The stored name has the Tit prefix of the name rule, and the stored content starts with
        // the signature of a PDF file, so what is kept is the document itself.
        EXPECT_EQ(l[2].AsString().rfind("Tit", 0), 0u);
        EXPECT_EQ(l[3].AsString().rfind("%PDF", 0), 0u);
    }
    EXPECT_EQ(linhas[1][4].AsFloat(), 200);
    // With Faturamento at 1 the run stores its slips and leaves the shell alone: nothing is
    // printed or opened.
    EXPECT_TRUE(shell.calls().empty());
}

// Under billing method B an observation that its placeholders empty still counts as added: the method's lines
// leave out their two spacers, so the invoice line is the eighth instruction line.
TEST_F(GeracaoBoletoTest, AnObservationItsPlaceholdersEmptyStillCountsAsTheTitlesObservation)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "METODO_B"}});
    // The fixture creates no order for the invoice, so this observation's single placeholder is
    // replaced by nothing.
    db->Execute("UPDATE TALVO_FIN.BANCO SET OBSERVACAO_BOLETO = '<numero pedido>' WHERE CODIGO_BANCO = 237");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 1");
    // The form of SetUp was created before the configuration row existed; this one is created with
    // method B in place.
    boletos.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    boletos->Faturamento = 1;
    ASSERT_TRUE(Gera());
    const auto linhas = db->Execute("SELECT LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_8 FROM TALVO_FIN.TITULO_RECEBER_BOLETO"
                                    " ORDER BY SEQUENCIAL_TITULO_RECEBER").rows;
    ASSERT_EQ(linhas.size(), 2u);
    for (const auto& l : linhas) {
        EXPECT_EQ(l[0].AsString(), "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO");
        EXPECT_EQ(l[1].AsString(), "(7/) (NF: 1501)") << "the client and order agent, then the invoice";
    }
}

// Interest method C takes the daily percentage of the value (1,9 % of 21,45 is 0,40755, 0,4076 to four places);
// billing method H's line charges the value times the fine a day (21,45 x 1,9 is 40,755, printed 40,76).
TEST_F(GeracaoBoletoTest, DailyInterestAndMethodHsChargeAreDecimalProductsOfTheValue)
{
    db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "METODO_H"}, {"CALCULO_MORA", "METODO_C"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 107}, {"NOME", "BBM"}, {"TIPO_NUMERACAO_BOLETO", "C"}});
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET MULTA = 1.9");
    // Both titles get the same value and rate, so it does not matter which of them was the last to
    // fill gbBoleto, or which row MAX picks below.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 107, VALOR = 21.45, MORA_DIARIA = 1.9");
    boletos.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    boletos->Faturamento = 1;
    ASSERT_TRUE(Gera());
    // The scaled amount counts ten-thousandths, so 4076 is 0,4076. In binary floating point the
    // product can land just under 0,40755 and round down to 0,4075, which is the difference this
    // exact comparison would show.
    EXPECT_EQ(boletos->gbBoleto.ValorMoraJuros, platform::text::Currency::FromScaled(4076));
    EXPECT_EQ(Valor("SELECT MAX(LINHA_INSTRUCAO_1) FROM TALVO_FIN.TITULO_RECEBER_BOLETO").AsString(),
              "Após o vencimento cobrar R$40,76 diários, referentes a mora.");
}

// The order lookup fails (its table is gone) while the slip row is already read: its placeholder stays,
// the invoice and client lookups still fill theirs.
TEST_F(GeracaoBoletoTest, APlaceholderLookupTheDatabaseRefusesLeavesItsPlaceholderAndTheFillGoesOn)
{
    db->Execute("UPDATE TALVO_FIN.BANCO SET OBSERVACAO_BOLETO = "
                "'NF <numero nota>, pedido <numero pedido>, cliente <codigo cliente>.' WHERE CODIGO_BANCO = 237");
    // The slip query is swapped for a fixed row built from DUAL, so the fill has a current title
    // without depending on the tables.
    auto& L = boletos->Q_Impressao_Boleto_Laser;
    L.Close();
    L.SQL().SetText("SELECT 301 SEQUENCIAL_TITULO_RECEBER, 237 CODIGO_BANCO, CAST(NULL AS NUMBER) BANCO_CORRESPONDENTE, "
                    "10 SEQ_CONTA_CORRENTE_DEFAULT, 0 DESCONTO_ABATIMENTO, 0 VALOR_MULTA, 0 MULTA, 0 MORA_DIARIA, "
                    "0 PERCENTUAL_MORA_DIARIA, 0 VALOR_DESCONTO, 0 DESCONTO, 0 DIAS_PROTESTO, "
                    "CAST(NULL AS DATE) DATA_DESCONTO, CAST(NULL AS VARCHAR2(10)) DATA_PROTESTO FROM DUAL");
    L.Open();
    // Dropped after the query is open, so that the refusal hits the order lookup alone, in the
    // middle of the fill.
    db->Execute("DROP TABLE TALVO_VEN.PEDIDO");
    boletos->ObservacaoBanco(0);
    EXPECT_EQ(boletos->ObservacaoTitulo, "NF 1501, pedido <numero pedido>, cliente 7.");
}

TEST_F(GeracaoBoletoTest, RefusalsAreDialogsWithASilentAbortOrExceptionsForAReceivableScreen)
{
    struct Caso {
        const char* preparo;
        const char* desfaz;
        bool somenteLinha;
        const char* mensagem;
    };
    // Each case breaks the data with one statement and mends it with another, since the same
    // database serves all the passes. The cases are no invoice under the key, no bank, no account
    // and a title not approved, the last of which needs the final run flag off.
    const Caso casos[] = {
        {"DELETE TALVO.CLAUSULA_IN WHERE CHAVE = 9", "INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 31)", true,
         "Não há boletos a serem impressos!"},
        {"UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL", "UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237",
         true, "O título referente a nota 1501 não esta relacionado a nenhum banco!"},
        {"UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = NULL",
         "UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 10", true,
         "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"},
        {"UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P'",
         "UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = NULL", false,
         "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"},
    };
    for (const auto& c : casos) {
        // The same refusal has two forms. Outside a receivable screen it is an error dialog
        // followed by a silent abort; for such a screen it is an exception that carries the text,
        // with no dialog.
        for (bool telaTitulo : {false, true}) {
            db->Execute(c.preparo);
            boletos->ImpressaoBoletoPelaTelaTituloReceber = telaTitulo;
            if (telaTitulo) {
                try {
                    Gera("A", "I", false, false, c.somenteLinha);
                    ADD_FAILURE() << "no refusal: " << c.mensagem;
                } catch (const std::runtime_error& erro) {
                    EXPECT_EQ(std::string(erro.what()), c.mensagem);
                }
            } else {
                driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
                EXPECT_THROW(Gera("A", "I", false, false, c.somenteLinha), platform::db::EAbort) << c.mensagem;
                driver.Verify();
            }
            // Checked before the data is mended: a refused run must not leave a slip behind, not
            // even for one of the two titles.
            EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0) << c.mensagem;
            db->Execute(c.desfaz);
        }
    }
}

// A run outside billing merges what it generated or found stored and prints it; a stored slip is
// reused without a new nosso número, unless the run regenerates.
TEST_F(GeracaoBoletoTest, StoredSlipsAreReusedAndTheRunsSlipsMergeIntoOnePrint)
{
    // The first run makes and stores the two slips in billing mode, which prints nothing, so the
    // print counted below belongs to the second run.
    boletos->Faturamento = 1;
    ASSERT_TRUE(Gera());
    boletos->Faturamento = 0;
    EXPECT_TRUE(Gera());
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 2);
    // The counter still stands at 101, as after the first run; new numbers would have moved it to
    // 103.
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM TALVO_FIN.CONTA_CORRENTE").AsInt64(), 101);
    const auto impressos = shell.CallsOf(platform::os::testing::RecordingShell::Call::Kind::Print);
    ASSERT_EQ(impressos.size(), 1u);
    // Two slips but one call to the shell: they are joined into a single file before printing.
    EXPECT_EQ(std::filesystem::path(impressos[0].arguments.at(0)).filename(), "Merge.pdf");

    // Regenerated for a receivable screen (origin "M", key 10): a newer slip of title 302 only.
    boletos->ImpressaoBoletoPelaTelaTituloReceber = true;
    // With Imprimir at 0 the result is opened on the screen, where the run before sent it to the
    // printer.
    boletos->Imprimir = 0;
    EXPECT_TRUE(Gera("M", "I", true));
    // The regenerated slip is a second row beside the old one, not a replacement.
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 302"), 2);
    EXPECT_EQ(shell.CallsOf(platform::os::testing::RecordingShell::Call::Kind::Open).size(), 1u);

    // Printing only slips not yet made: nothing is left to print at the end.
    boletos->SetEnviaBoletoApenasSeNaoExistir(true);
    EXPECT_TRUE(Gera());
    EXPECT_EQ(shell.calls().size(), 2u);
}

// The hidden print button: each title of the invoices under key 9 draws its nosso número and goes to
// the preview (the printer when Imprimir is 1), and nothing is stored.
TEST_F(GeracaoBoletoTest, ThePrintButtonPreviewsEachTitleOfTheInvoicesAndStoresNothing)
{
    EXPECT_FALSE(boletos->B_ImpressaoLaser->Visible);
    EXPECT_EQ(boletos->B_ImpressaoLaser->Caption, "&Impressão");
    boletos->Imprimir = 0;
    // One preview has to be announced for each of the two titles of the invoice.
    driver.ExpectPreview();
    driver.ExpectPreview();
    // The button is hidden, so its handler is called directly.
    boletos->B_ImpressaoLaserClick(nullptr);
    driver.Verify();
    ASSERT_EQ(driver.Previews().size(), 2u);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0);
    // The two numbers are used up although no slip is kept: the counter has gone to 101.
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM TALVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 10").AsInt64(), 101);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE LINHA_DIGITAVEL_BOLETO IS NOT NULL").AsInt64(), 0);
}

// Slips carry a payer's data: other users of the machine never read them, and they go with the program.
TEST_F(GeracaoBoletoTest, SlipsAreWrittenForTheirOwnerAloneInAFolderOfTheirOwn)
{
    namespace fs = std::filesystem;
    // The folder lasts as long as the process: emptied of the slips of earlier tests, it is made again.
    fs::remove_all(PastaBoletos());
    // Outside billing mode, so that the run writes the slips and their merge to disk and prints
    // them.
    boletos->Faturamento = 0;
    ASSERT_TRUE(Gera());
    EXPECT_TRUE(boletos->ImprimeBoletoGerado(301, true));
    const auto calls = shell.calls();
    ASSERT_EQ(calls.size(), 2u);
    const fs::path pasta = PastaBoletos();
    // The folder's name ends with a separator, so the first parent_path only takes that off and
    // the second goes up one level. The slip folder must lie directly inside the program's
    // temporary folder.
    EXPECT_EQ(pasta.parent_path().parent_path(), fs::path(U_TALVO::PastaTemporaria()).parent_path());
    EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
    int pdfs = 0;
    for (const auto& arquivo : fs::directory_iterator(pasta)) {
        // The masks leave exactly reading and writing by the owner, so a file that group or others
        // could read fails here.
        EXPECT_EQ(arquivo.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << arquivo.path();
        ++pdfs;
    }
    EXPECT_EQ(pdfs, 3) << "two slips and their merge; the reprint writes the stored slip again under its name";
    for (const auto& call : calls)
        EXPECT_EQ(fs::path(call.arguments.at(0)).parent_path(), pasta.parent_path()) << call.arguments.at(0);

    // Removed by the program's end, and made again when removed while it runs.
    EXPECT_EXIT(
        {
            const std::string propria = PastaBoletos();
            std::ofstream(propria + "x.pdf") << "x";
            std::ofstream(U_TALVO::PastaTemporaria() + "pasta_do_filho.txt") << propria;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The block above runs in a process of its own, whose variables cannot be seen from here, so
    // the folder's name comes back through a file. That file lies in the temporary folder itself,
    // outside the slip folder that disappears.
    std::ifstream lida(U_TALVO::PastaTemporaria() + "pasta_do_filho.txt");
    const std::string doFilho((std::istreambuf_iterator<char>(lida)), std::istreambuf_iterator<char>());
    // Without this check an empty name would pass the next one for nothing, since an empty path
    // does not exist either.
    EXPECT_FALSE(doFilho.empty());
    EXPECT_FALSE(fs::exists(doFilho)) << doFilho;
}

TEST_F(GeracaoBoletoTest, AStoredSlipIsExtractedForReprintAndATitleWithoutOneOpensNothing)
{
    boletos->Faturamento = 1;
    ASSERT_TRUE(Gera());
    EXPECT_TRUE(boletos->ImprimeBoletoGerado(301, true));
    // Deletes the second slip both to test a title without one and to leave a single row for the
    // queries below, which name no title.
    db->Execute("DELETE TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 302");
    EXPECT_FALSE(boletos->ImprimeBoletoGerado(302, false));
    ASSERT_EQ(shell.calls().size(), 1u);
    const std::string aberto = shell.calls()[0].arguments.at(0);
    std::ifstream arquivo(aberto, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // The file that was opened is compared byte by byte with the stored document, and its name
    // with the stored name.
    EXPECT_EQ(bytes, Valor("SELECT BOLETO_IMPRESSO FROM TALVO_FIN.TITULO_RECEBER_BOLETO").AsString());
    EXPECT_EQ(std::filesystem::path(aberto).filename().string(),
              Valor("SELECT NOME_ARQUIVO FROM TALVO_FIN.TITULO_RECEBER_BOLETO").AsString());

    // A stored name that is a path writes nowhere and opens nothing.
    for (const char* nome : {"../fora.pdf", "sub/dentro.pdf"}) {
        db->Execute(std::string("UPDATE TALVO_FIN.TITULO_RECEBER_BOLETO SET NOME_ARQUIVO = '") + nome + "'");
        // One name climbs out of the folder and the other goes down into a subfolder. Both must be
        // refused whole, not shortened to their last part.
        EXPECT_FALSE(boletos->ImprimeBoletoGerado(301, true)) << nome;
        EXPECT_FALSE(std::filesystem::exists(U_TALVO::PastaTemporaria() + nome)) << nome;
    }
    ASSERT_EQ(shell.calls().size(), 1u);

    // The end of a run with nothing to print says so, except to a receivable screen.
    driver.ExpectMessage(MsgDlgType::Information, "Nenhum Boleto a Ser Impresso!");
    // An empty list counts as success once the message has been shown; the receivable screen gets
    // false instead, with no dialog.
    EXPECT_TRUE(boletos->ImprimeBoletosGerados({}));
    driver.Verify();
    boletos->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_FALSE(boletos->ImprimeBoletosGerados({}));
}

TEST_F(GeracaoBoletoTest, ACreditProtectionItemTakesTheSlipInsteadOfTheTitle)
{
    // The item refers to title 302, the one under key 10, which is where a run of origin M looks.
    db.Insert("TALVO_FIN.SERASA_PEFIN_ITEM", {{"ID_SERASA_PEFIN_ITEM", 5}, {"SEQUENCIAL_TITULO_RECEBER", 302}});
    boletos->ID_SERASA_PEFIN_ITEM = 5;
    boletos->ImpressaoBoletoPelaTelaTituloReceber = true;
    boletos->Faturamento = 1;
    EXPECT_TRUE(Gera("M"));
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0);
    EXPECT_TRUE(Valor("SELECT LINHA_DIGITAVEL_BOLETO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 302")
                    .IsNull());
    const auto item = db->Execute("SELECT LINHA_DIGITAVEL, NOME_ARQUIVO, LENGTH(BOLETO_IMPRESSO), LOCAL_PAGAMENTO "
                                  "FROM TALVO_FIN.SERASA_PEFIN_ITEM").rows.at(0);
    // The formatted digitable line has 47 digits, three dots and four blanks, which makes 54
    // characters.
    EXPECT_EQ(item[0].AsString().size(), 54u);
    EXPECT_EQ(item[1].AsString().rfind("Tit", 0), 0u);
    // Well above what an empty or cut-off document would have, without tying the test to an exact
    // size.
    EXPECT_GT(item[2].AsInt64(), 1000);
    // The place of payment is the payer's city; the company's own is Campo Grande.
    EXPECT_EQ(item[3].AsString(), "São Paulo");
}

// The draw joins the caller's transaction and never ends it: the billing work before it stays
// open, and a draw that fails is undone alone.
TEST_F(GeracaoBoletoTest, TheNossoNumeroDrawNeitherCommitsNorRollsBackTheCallersTransaction)
{
    boletos->Faturamento = 1;
    Database1().StartTransaction();
    // Stands for the caller's own work in the same transaction. Its survival after the draws, and
    // its loss in the final rollback, show who controls the transaction.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET FONE = '11 1111-1111'");
    ASSERT_TRUE(Gera());
    EXPECT_TRUE(Database1().InTransaction());
    // The counter is at 101, so an end of 101 leaves the range without numbers. Title 302 loses
    // both its number and its slip, which forces the next run to draw and to fail.
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 101");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 302");
    db->Execute("DELETE TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 302");
    EXPECT_THROW(Gera(), std::exception);
    EXPECT_TRUE(Database1().InTransaction());
    // The failed draw has undone neither the caller's change nor the two numbers drawn earlier.
    EXPECT_EQ(Valor("SELECT FONE FROM TALVO_FIN.CLIENTE").AsString(), "11 1111-1111");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM TALVO_FIN.CONTA_CORRENTE").AsInt64(), 101);
    // Had a draw committed anything on its way, the slips or the phone number would still be there
    // after this rollback.
    Database1().Rollback();
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0);
    EXPECT_TRUE(Valor("SELECT FONE FROM TALVO_FIN.CLIENTE").IsNull());
}

namespace {

// Company 1 mails its slips: template 5 of process 1, the client's two finance addresses.
class NotificacaoBoletoTest : public GeracaoBoletoTest {
protected:
    void SetUp() override
    {
        // The base creates the titles, the client and the form first; the rows below add what
        // mailing needs. The client's entity id 70 is the link to the addresses.
        GeracaoBoletoTest::SetUp();
        db.Insert("TALVO.PROCESSO_NOTIFICACAO", {{"ID_PROCESSO_NOTIFICACAO", 1}, {"REMETENTE_DEFAULT", "cobranca@frig.example"}});
        db.Insert("TALVO.AUTO_TEXTO", {{"ID_AUTO_TEXTO", 5}, {"ID_PROCESSO_NOTIFICACAO", 1},
                                       {"ASSUNTO", "Boleto da nota <TITULO_NUMERO_NOTA>"},
                                       {"MENSAGEM", "Prezado <CLIENTE_RAZAO_SOCIAL>, segue <LISTA_ANEXO>."}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ENVIAR_EMAIL_BOLETO", 1}, {"ID_AUTO_TEXTO", 5}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 70}, {"CODIGO_ENTIDADE", 7}, {"NOME", "Mercado Sete"}});
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 1}, {"ID_ENTIDADE", 70}, {"TIPO_MAIL", "FI"}, {"EMAIL", "a@x.example"}});
        // An address of another type, lying between the two finance ones. It must not receive
        // slips.
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 2}, {"ID_ENTIDADE", 70}, {"TIPO_MAIL", "CO"}, {"EMAIL", "vendas@x.example"}});
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 3}, {"ID_ENTIDADE", 70}, {"TIPO_MAIL", "FI"}, {"EMAIL", "b@x.example"}});
        boletos->Faturamento = 1;
    }
};

}

TEST_F(NotificacaoBoletoTest, EachNewSlipIsStoredAsANotificationToTheClientsFinanceAddressesWithThePdf)
{
    // The finance addresses are joined by a semicolon in a single text, without the CO one; an
    // entity that has no address gives an empty text.
    EXPECT_EQ(boletos->FindEntidadeEmails(Variant(70)), "a@x.example;b@x.example");
    EXPECT_EQ(boletos->FindEntidadeEmails(Variant(71)), "");
    EXPECT_TRUE(Gera("A", "N", false, true));
    // The join gives one line per attachment, so two lines mean one PDF for each title's
    // notification.
    const auto notificacoes = db->Execute("SELECT N.DESTINATARIO, N.REMETENTE, N.ASSUNTO, N.MENSAGEM, N.CHAVE, A.NOME_ARQUIVO "
                                          "  FROM TALVO.NOTIFICACAO N JOIN TALVO.NOTIFICACAO_ANEXO A "
                                          "    ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY N.ID_NOTIFICACAO").rows;
    ASSERT_EQ(notificacoes.size(), 2u);
    const auto& n = notificacoes[0];
    EXPECT_EQ(n[0].AsString(), "a@x.example;b@x.example");
    EXPECT_EQ(n[1].AsString(), "cobranca@frig.example");
    EXPECT_EQ(n[2].AsString(), "Boleto da nota 1501");
    // The subject and the message have their placeholders filled; the attachment list becomes the
    // file's name, the same one stored with the slip.
    EXPECT_EQ(n[3].AsString(), "Prezado Mercado Sete, segue " + n[5].AsString() + ".");
    EXPECT_EQ(n[4].AsString(), "301");
    EXPECT_EQ(n[5].AsString(), Valor("SELECT NOME_ARQUIVO FROM TALVO_FIN.TITULO_RECEBER_BOLETO "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = 301").AsString());

    // Sent again ("N"): the stored slips go out once more, without new numbers.
    EXPECT_TRUE(Gera("A", "N", false, true));
    // The second run adds two notifications to the first two, while the slips stay at two.
    EXPECT_EQ(Conta("TALVO.NOTIFICACAO"), 4);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 2);
}

// Missing addresses are reported once per form, to the console's log, and make that title's
// notification fail; later such titles of the form, and any without the console, pass silently.
TEST_F(NotificacaoBoletoTest, WithoutSenderOnlyTheFirstTitleOfTheFormFailsAndTheConsoleLogSaysWhy)
{
    db->Execute("UPDATE TALVO.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL");
    // The log names the NF-e by its own number and series.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1601, SERIE = '3' WHERE ID_NOTA_FISCAL = 31");
    EXPECT_TRUE(boletos->GerarNotificacaoEnvioBoleto(301, true)) << "without the console nothing is reported";
    std::vector<std::string> log;
    // From here on a console is present, so the missing sender can be reported; the call above,
    // without one, passed in silence.
    ConsoleEDoc = [] { return EstadoConsoleEDoc{true, true, false, false}; };
    ExibirLogEDoc = [&log](const std::string& texto, TColor cor) {
        EXPECT_EQ(cor, clRed);
        log.push_back(texto);
    };
    // The first title is reported and fails. The second passes without a new line in the log,
    // because this form has already reported, yet it is not mailed either: no notification is
    // stored.
    EXPECT_FALSE(boletos->GerarNotificacaoEnvioBoleto(301, true));
    EXPECT_TRUE(boletos->GerarNotificacaoEnvioBoleto(302, true));
    EXPECT_EQ(Conta("TALVO.NOTIFICACAO"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "É necessário informar o email do remetente(Processo Notificação 1) para a NFe 1601 série 3"}));
    // A new form reports again; in its run the later title sets the result back to true.
    boletos.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    boletos->Faturamento = 1;
    EXPECT_TRUE(Gera("A", "N", false, true));
    EXPECT_EQ(log.size(), 2u);
    // Without mailing asked for, or with the company's switch off, nothing is prepared and all is well.
    EXPECT_TRUE(boletos->GerarNotificacaoEnvioBoleto(301, false));
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0");
    EXPECT_TRUE(boletos->GerarNotificacaoEnvioBoleto(301, true));
    EXPECT_EQ(log.size(), 2u);
}

// The run's result is the last one set: a later title stored and mailed sets it back to true after an
// earlier title's failed notification, on the first run and when the stored slips are sent again.
TEST_F(NotificacaoBoletoTest, ALaterTitleMailedSetsTheRunsResultBackAfterAnEarlierFailure)
{
    // Client 8 points to entity 80, which has no addresses, so the title moved to it fails to be
    // mailed while the other one succeeds.
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 8}, {"ID_ENTIDADE", 80}, {"RAZAO_SOCIAL", "Mercado Oito"},
                                    {"TIPO_PESSOA", "J"}, {"CGC", "98.765.432/0001-98"}, {"ENDERECO", "Rua C"},
                                    {"NUMERO", "8"}, {"CEP", "01000-000"}, {"CIDADE", "São Paulo"}, {"UF", "SP"}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 8 WHERE SEQUENCIAL_TITULO_RECEBER = 301");
    ConsoleEDoc = [] { return EstadoConsoleEDoc{true, true, false, false}; };
    ExibirLogEDoc = [](const std::string&, TColor) {};
    EXPECT_TRUE(Gera("A", "N", false, true));
    // The failed notification costs title 301 its mail but not its slip: both slips are stored.
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.NOTIFICACAO WHERE CHAVE = '302'").AsInt64(), 1);
    EXPECT_EQ(Conta("TALVO.NOTIFICACAO"), 1);
    EXPECT_TRUE(Gera("A", "N", false, true));
    // The second run mails 302 once more; 301 still has no address, so the total grows by one.
    EXPECT_EQ(Conta("TALVO.NOTIFICACAO"), 2);
    // On a new form, the failing title last: the run fails.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 7 WHERE SEQUENCIAL_TITULO_RECEBER = 301");
    // The clients are swapped, so the failure now comes last and no later success covers it.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 8 WHERE SEQUENCIAL_TITULO_RECEBER = 302");
    boletos.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
    boletos->Faturamento = 1;
    EXPECT_FALSE(Gera("A", "N", false, true));
}

namespace {

// The component's steps as they are called, on the engine's document the adapter fills.
class CobreBemXGravado : public TCobreBemX {
public:
    // Keeps a reference and not a copy, so the test reads the steps from its own list while the
    // form owns this object.
    explicit CobreBemXGravado(std::vector<std::string>& Passos) : passos_(Passos) {}
    void ConfigurarContaCobreBemX(TF_eDocImpressaoBoleto& Form) override
    {
        passos_.push_back("ConfigurarContaCobreBemX");
        // The real step still runs after being noted, so the document and the account hold true
        // values when the last step reads them.
        TCobreBemX::ConfigurarContaCobreBemX(Form);
    }
    void PreencherDocumentoCobreBemX(TF_eDocImpressaoBoleto& Form) override
    {
        passos_.push_back("PreencherDocumentoCobreBemX");
        TCobreBemX::PreencherDocumentoCobreBemX(Form);
    }
    // The base is not called here, so nothing is printed. What is noted instead is the number,
    // agency and beneficiary code that the document holds at that moment.
    void ImprimeBoletosSemPreview() override
    {
        passos_.push_back("ImprimeBoletosSemPreview " + Documento.NossoNumero + " " +
                          Documento.Cedente.ContaBancaria.CodigoAgencia + " " + Documento.Cedente.CodigoCedente);
    }

private:
    std::vector<std::string>& passos_;
};

}

// An account printed through the outside component: the first title goes through its three steps
// in order, with the nosso número of bank 104 without its first character, then the run ends
// silently: no later title, nothing stored.
TEST_F(GeracaoBoletoTest, AnAccountOfTheSlipComponentPrintsTheFirstTitleThroughItsStepsAndEndsTheRun)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 104}, {"NOME", "Caixa"}, {"TIPO_NUMERACAO_BOLETO", "C"}});
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET CODIGO_BANCO = 104, UTILIZA_COBREBEMX = 1, DIGITO_AGENCIA = '5'");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 104");
    // The company has parameters but no image folder yet, which is the refusal the first run has
    // to meet.
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    std::vector<std::string> passos;
    boletos->CobreBemX = std::make_unique<CobreBemXGravado>(passos);
    boletos->Faturamento = 1;
    driver.ExpectMessage(MsgDlgType::Error, "É necessário informar o caminho das imagens nos Parâmetros Financeiro! ");
    EXPECT_THROW(Gera(), platform::db::EAbort);
    driver.Verify();
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = '/srv/imagens'");
    // The refused run had already drawn 100 for the first title. With the numbers cleared the next
    // run draws 101, which is the one seen in the steps.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
    // Drops whatever the refused run noted, so that the list compared below belongs to one run.
    passos.clear();
    // A run that has printed through the component also ends in the abort, but no message is
    // scripted for it: here the abort is the normal end.
    EXPECT_THROW(Gera(), platform::db::EAbort);
    driver.Verify();
    // 00000000101 loses its first character, the agency 1172 is joined to its digit 5 by a hyphen,
    // and the beneficiary code 403005 gets its digit 2 with none.
    EXPECT_EQ(passos, (std::vector<std::string>{"ConfigurarContaCobreBemX", "PreencherDocumentoCobreBemX",
                                                "ImprimeBoletosSemPreview 0000000101 1172-5 4030052"}));
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0);
    // The folder gets its backslash, the banner is in it, and a bank without its own HTML keeps the
    // standard layout; the fixed range and the mail defaults go with every account.
    const ContaCobreBemX& conta = boletos->CobreBemX->Conta;
    EXPECT_EQ(conta.CaminhoImagensCodigoBarras, "/srv/imagens\\");
    EXPECT_EQ(conta.ArquivoLogotipo, "/srv/imagens\\BannerCBX.gif");
    EXPECT_EQ(boletos->CaminhoExe, conta.ArquivoLogotipo);
    EXPECT_EQ(conta.MargemSuperior, 3);
    EXPECT_EQ(conta.NumeroContaCorrente, Valor("SELECT NUMERO_CONTA || '-' || DIGITO FROM TALVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 10").AsString());
    EXPECT_EQ(conta.LayoutBoleto, "CarnetReciboTopo");
    EXPECT_EQ(conta.InicioNossoNumero + conta.FimNossoNumero + conta.ProximoNossoNumero, "142");
    EXPECT_EQ(conta.Assunto, "Boleto de Cobrança");
    EXPECT_EQ(conta.FormaEnvio, 0);
    EXPECT_FALSE(conta.Imprime || conta.EnviaEmail || conta.GravaRemessa);
    // A bank with its own HTML takes the personalised layout with it.
    db->Execute("UPDATE TALVO_FIN.BANCO SET HTML_BOLETO_COBREBEMX = '<html>recibo</html>' WHERE CODIGO_BANCO = 104");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
    EXPECT_THROW(Gera(), platform::db::EAbort);
    // The reference is to the component's own account, so it now shows what this latest run wrote.
    EXPECT_EQ(conta.LayoutBoleto, "PadraoReciboPersonalizado");
    EXPECT_EQ(conta.HTMLReciboPersonalizado, "<html>recibo</html>");
}

// The laser duplicatas of invoice 1501 under key 8: one page per title, in payer, invoice and due
// order, both copies on it; a company the user may not see gives none.
TEST_F(GeracaoBoletoTest, EachTitleOfTheInvoicesPrintsADuplicataPageWithTwoCopies)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 300, CODIGO_CLIENTE = 7");
    // Title 303 has no client and no emission date of its own, and it falls due on the 5th, before
    // 301 on the 11th and 302 on the 21st. That is why it must come out on the first page.
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 303}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", "1501-3"},
                                           {"ID_ESPECIE_COBRANCA", 1}, {"VALOR", 1234.56},
                                           {"DATA_VENCIMENTO", Variant(platform::text::EncodeDate(2026, 12, 5))}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 303}, {"SEQUENCIAL_NOTA_SAIDA", 31}});
    U_TALVO::InsereClausulaIn(8, Variant(31));
    // The report runs over this query, which is opened for it and closed again so that it can be
    // reopened below under other rights.
    boletos->Q_Duplicata.Open();
    const auto paginas = boletos->ppRpDuplicata.Prepare();
    boletos->Q_Duplicata.Close();
    ASSERT_EQ(paginas.size(), 3u);
    const char* ordem[] = {"1501-3", "1501-1", "1501-2"};
    for (std::size_t p = 0; p < paginas.size(); ++p) {
        // Each copy prints the title's number once, so a page with both copies shows it exactly
        // twice.
        int numeros = 0;
        for (const auto* texto : paginas[p].Texts())
            numeros += texto->text == ordem[p];
        EXPECT_EQ(numeros, 2) << ordem[p];
        EXPECT_NE(paginas[p].FindText("1ª Via"), nullptr);
        EXPECT_NE(paginas[p].FindText("2ª Via"), nullptr);
    }
    EXPECT_NE(paginas[0].FindText("**mil duzentos e trinta e quatro reais e cinquenta e seis centavos**"), nullptr);
    // The first page is that of title 303, which names no client: the payer's document comes
    // through the invoice, set to client 7 above.
    EXPECT_NE(paginas[0].FindText("12.345.678/0001-95"), nullptr);

    // This row ties the user to company 2 while the invoice is of company 1. Before it there was
    // no such row, and all three titles came out.
    db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "OPERADOR"}, {"CODIGO_EMPRESA", 2}});
    boletos->Q_Duplicata.Open();
    EXPECT_TRUE(boletos->Q_Duplicata.IsEmpty());
}

// A receivable screen's slip whose homologated configuration changed: no PDF, the flag for the
// screen, and outside a batch the refusal and the divergence report.
TEST_F(GeracaoBoletoTest, AChangedHomologatedConfigurationGeneratesNoSlipForAReceivableScreen)
{
    int verificados = 0;
    int relatorios = 0;
    auto& verifica = U_EdocImpressaoBoleto::VerificaHomologacao.Installed();
    auto& mostra = U_EdocImpressaoBoleto::MostraDivergenciasHomologacao.Installed();
    // Copies of the functions in place before the test, kept for putting them back; the two names
    // above are references and change with the assignments below.
    const auto antes = std::pair{verifica, mostra};
    // Counts its calls and reports a divergence each time, since the count is above 0 from the
    // first call on.
    verifica = [&](TF_eDocImpressaoBoleto&) { return ++verificados > 0; };
    mostra = [&](TF_eDocImpressaoBoleto&) { ++relatorios; };
    boletos->TelaTituloReceber = true;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
    // The run ends with false and the scripted dialog, not with an abort; the flag tells the
    // screen why.
    EXPECT_FALSE(Gera("M", "I", true));
    driver.Verify();
    EXPECT_EQ(verificados, 1) << "the title of key 10";
    EXPECT_EQ(relatorios, 1);
    EXPECT_TRUE(boletos->VDivergenciaHomologacao);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 0);
    // With this set as well the run is part of a batch: the check is still made, but neither the
    // dialog nor the report appears.
    boletos->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_FALSE(Gera("M", "I", true));
    EXPECT_EQ(relatorios, 1) << "a batch hands the flag over without dialogs";
    boletos->TelaTituloReceber = false;
    EXPECT_TRUE(Gera("M", "I", true, false, true));
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 1) << "other callers are not checked";

    // The flag is cleared before each slip: a later title without divergence is made and clears it.
    boletos->TelaTituloReceber = true;
    // Adds 301 to key 10 beside 302, so that the run has a title that diverges and a later one
    // that does not.
    U_TALVO::InsereClausulaIn(10, Variant(301));
    verificados = 0;
    // Reports a divergence on the first call and none on the second.
    verifica = [&](TF_eDocImpressaoBoleto&) { return ++verificados == 1; };
    EXPECT_TRUE(Gera("M", "I", true));
    EXPECT_EQ(verificados, 2);
    EXPECT_FALSE(boletos->VDivergenciaHomologacao);
    // Title 301 was refused and has no slip. Title 302 has two: the one made while the check was
    // off and the one made now.
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 301"), 0);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 302"), 2);
    // The functions in place outlive this test, and the ones set here refer to its local counters,
    // so the former ones are put back.
    verifica = antes.first;
    mostra = antes.second;
}

// An abatement instruction whose complement is typed with its cents, as the instruction window writes
// amounts, does not stop the slips.
TEST_F(GeracaoBoletoTest, AnAbatementTypedWithItsCentsLetsTheSlipsBeMade)
{
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 5}, {"DESCRICAO", "Abatimento"},
                                               {"CAMPO_MODIFICACAO", "A"}, {"TIPO_COMPLEMENTO", "N"},
                                               {"TIPO_MODIFICACAO", "S"}});
    // The complement is text with a decimal comma, tied to title 301 alone; 302 has no instruction
    // and shows that the run goes on past the first title.
    db.Insert("TALVO_FIN.INSTRUCAO_TITULO", {{"SEQUENCIAL_INSTRUCAO_RECEBER", 1}, {"SEQUENCIAL_TITULO_RECEBER", 301},
                                             {"CODIGO_INSTRUCAO_COBRANCA", 5}, {"COMPLEMENTO", "12,50"}});
    boletos->Faturamento = 1;
    EXPECT_TRUE(Gera());
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER_BOLETO"), 2);
}
