/*
 * Checks the duplicata layouts against a test database, on two output paths. The printer-file
 * routines send raw bytes to a spooler command, which the fixture points at a temporary file so
 * that the tests read back what a printer would get. The component routines draw on the window's
 * own RDPrintDup, whose pages are read by line and column while a driver answers the dialogs. Key
 * rows in CLAUSULA_IN choose what is printed, and the titles' statuses then show what was marked,
 * 'G' turning into 'I'.
 */
#include "printouts/U_DuplicataArquivo.h"
#include "printouts/U_DuplicataComponente.h"
#include "printouts/U_Duplicatas.h"

#include "billing/U_Impressao_Duplicata.h"
#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/Port.h"
#include "platform/text/Strings.h"

#include "tests/printouts/NotaSaidaFixture.h"

#include <filesystem>

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

// The two notes' titles as duplicatas of collection kind 'CA', generated and not printed.
class DuplicatasTest : public NotaSaidaTest {
protected:
    // Title n is worth 500.75 × n and falls due n days after 04/04/2024, so title 1 is 500,75 on
    // 05/04/2024 and title 2 is 1.001,50. All start as 'G', so that an 'I' can only come from the
    // routine under test.
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        saida = std::filesystem::temp_directory_path() / "duplicatas_impressora";
        // The spooler command appends, so a file left by an interrupted run would be read as part
        // of this one's output.
        std::filesystem::remove(saida);
        // Spooler() gives access to settings shared by the whole process; the copy taken here is
        // what TearDown puts back.
        spooler = platform::print::Spooler();
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat >> " + saida.string()};
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "DUPLICATA"}, {"TIPO", "CA"}});
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 5, SITUACAO_DUPLICATA = 'G',"
                    " CODIGO_CLIENTE = 77, DATA_EMISSAO = TO_DATE('05/03/2024', 'DD/MM/YYYY'),"
                    " DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY') + SEQUENCIAL_TITULO_RECEBER,"
                    " VALOR = 500.75 * SEQUENCIAL_TITULO_RECEBER");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = 502 WHERE SEQUENCIAL_TITULO_RECEBER = 2");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET CIDADE = 'SAO PAULO', NUMERO = '1500'");
        // The window lists the manifest's notes to its user.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"}});
        janela->Ativa_Query(40);
    }
    void TearDown() override
    {
        std::filesystem::remove(saida);
        // Without this, tests that run later in the same process would print through this
        // fixture's command.
        platform::print::Spooler() = spooler;
        NotaSaidaTest::TearDown();
    }
    // Reads in binary so that the \r\n pairs reach the assertions unchanged. A file that was never
    // created gives an empty string.
    std::string Impresso() const
    {
        std::ifstream in(saida, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Duplicatas() { return Lista("SELECT SEQUENCIAL_TITULO_RECEBER || SITUACAO_DUPLICATA FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1"); }
    TRDprint& Dup() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDPrintDup; }
    // Trailing blanks are trimmed, so expected values leave them out, while leading blanks still
    // count. at() throws on a page that was not printed.
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(Dup().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }

    std::filesystem::path saida;
    platform::print::SpoolerSettings spooler;
};

TEST_F(DuplicatasTest, TwoBillsMakeSeventyTwoLinesAndTheClosingLineAndTheirTitlesArePrintedOnce)
{
    U_DuplicataArquivo::ImprimeDuplicataTalbrisa(&variavel);
    const std::string bytes = Impresso();
    ConfereReferencia("duplicata_talbrisa.txt", bytes);
    std::size_t linhas = 0;
    // The search resumes two bytes past each match. Two bills of 36 lines and the closing line
    // make 73.
    for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++linhas;
    EXPECT_EQ(linhas, 73u);
    EXPECT_EQ(bytes.substr(0, 4), "\x1B\x0F\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\x1B\x12\r\n");
    EXPECT_NE(bytes.find("QUINHENTOS REAIS E SETENTA E CINCO CENTAVOS"), std::string::npos);
    EXPECT_EQ(Duplicatas(), "1I,2I,3G");

    // A second run prints them again and changes no title.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_DUPLICATA = 'X' WHERE SEQUENCIAL_TITULO_RECEBER = 2");
    U_DuplicataArquivo::ImprimeDuplicataTalbrisa(&variavel);
    // The command appends, so the file now holds both runs; the equality also shows that the
    // second run's bytes match the first's, whatever the titles' statuses are.
    EXPECT_EQ(Impresso(), bytes + bytes);
    EXPECT_EQ(Duplicatas(), "1I,2X,3G");
}

TEST_F(DuplicatasTest, NoBillsSendOnlyTheClosingLineAndAFailedHandOffMarksNothing)
{
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN");
    U_DuplicataArquivo::ImprimeDuplicataQuessa(&variavel);
    EXPECT_EQ(Impresso(), "\x1B\x12\r\n");

    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", 501}});
    // The command reads all its input before it fails, so the error comes from its exit status 3
    // and not from a broken pipe.
    platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null; exit 3"};
    EXPECT_THROW(U_DuplicataArquivo::ImprimeDuplicataQuessa(&variavel), std::exception);
    // Titles are marked only after a successful hand-off; marking them first would leave title 1
    // as 'I' with nothing printed.
    EXPECT_EQ(Duplicatas(), "1G,2G,3G");
}

TEST_F(DuplicatasTest, EachFormPlacesTheBillsFieldsOnItsOwnLines)
{
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> 501");
    const auto b = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
    struct Caso { void (*rotina)(void*); const char* referencia; std::string valores; };
    const Caso casos[] = {
        {U_DuplicataArquivo::ImprimeDuplicataQuessa, "duplicata_quessa.txt",
         b(38) + "000101" + b(17) + "500,75" + b(17) + "55-1" + b(9) + "05/04/2024"},
        {U_DuplicataArquivo::ImprimeDuplicataValquerense, "duplicata_valquerense.txt",
         b(35) + "000101" + b(17) + "500,75" + b(17) + "55-1" + b(13) + "05/04/2024"}};
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501},
                                                          {"SEQUENCIAL_PEDIDO", 61}});
    for (const Caso& c : casos) {
        std::filesystem::remove(saida);
        c.rotina(&variavel);
        const std::string bytes = Impresso();
        ConfereReferencia(c.referencia, bytes);
        const auto linhas = platform::text::Split(bytes, "\r\n");
        ASSERT_GE(linhas.size(), 37u) << c.referencia;
        EXPECT_EQ(linhas[10], c.valores) << c.referencia;
    }
    EXPECT_EQ(Duplicatas(), "1I,2G,3G") << "Valquerense marks nothing";
}

TEST_F(DuplicatasTest, ANoteWithoutTitlesPrintsABillPerInstalment)
{
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> 502");
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 2");
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 30}, {"DESCRICAO", "30/60/90"}});
    // The instalments fall 30, 60 and 90 days after 05/03/2024, which gives the three due dates
    // expected below.
    for (int parcela : {1, 2, 3})
        db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 30}, {"PARCELA", parcela},
                                                 {"DIAS", 30 * parcela}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 30");
    U_DuplicataArquivo::ImprimeDuplicataValquerense(&variavel);
    const auto linhas = platform::text::Split(Impresso(), "\r\n");
    // Three bills of 36 lines, the closing line, and the empty piece that Split gives after the
    // last \r\n.
    ASSERT_EQ(linhas.size(), 3u * 36 + 2);
    const std::string b17(17, ' ');
    const char* vencimentos[] = {"04/04/2024", "04/05/2024", "03/06/2024"};
    // The field line of each bill is at 36 * i + 10, that is 10, 46 and 82. With no title behind
    // the bill, a bare 102 stands where a titled one has a number such as 55-1.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(platform::text::Trim(linhas[36 * i + 10]),
                  "000102" + b17 + "250,00" + b17 + "102" + std::string(13, ' ') + vencimentos[i])
            << i;

    // The printer-file layouts fall back on the instalments only for a dealer's manifest.
    std::filesystem::remove(saida);
    U_DuplicataArquivo::ImprimeDuplicataTalbrisa(&variavel);
    EXPECT_EQ(Impresso(), "\x1B\x12\r\n");
    db->Execute("INSERT INTO TALVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_TIPO_COMISSAO) "
                "VALUES (1403, 'Revenda', 3)");
    // The order now has a representative of commission kind 3, and the same call that printed no
    // bill gives three.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 1403");
    std::filesystem::remove(saida);
    U_DuplicataArquivo::ImprimeDuplicataTalbrisa(&variavel);
    EXPECT_EQ(platform::text::Split(Impresso(), "\r\n").size(), 3u * 36 + 2);
    EXPECT_EQ(Duplicatas(), "1G,3G");
    TNotaFaturadaImpressao& impressao = U_Nota_Faturada_Impressao::Impressao(*janela);
    EXPECT_EQ(impressao.sql_impressao_duplicata, impressao.Q_DuplicataSemTitulo.SQL().Text())
        << "the fallback's text serves the window's later runs";
}

// The words and the filler are joined and then cut every 43 characters. The words for 220,56 have
// 50 characters: the first piece takes 43 and ends inside 'centavos', the second holds the other
// 7, the filler's leading blank and 35 asterisks, and the third 43 more asterisks. The remaining
// 57 of the 135 are dropped.
TEST(DuplicataExtenso, FiftyCharactersOfWordsRunIntoAsterisksOverThreePiecesOfFortyThree)
{
    TNotaFaturadaImpressao impressao(nullptr);
    U_Duplicatas::Extenso(impressao, 220.56, " " + std::string(135, '*'), 43);
    EXPECT_EQ(impressao.texto1, "duzentos e vinte reais e cinquenta e seis c");
    EXPECT_EQ(impressao.texto2, "entavos " + std::string(35, '*'));
    EXPECT_EQ(impressao.texto3, std::string(43, '*'));
    EXPECT_EQ(U_Duplicatas::DataPorExtenso(platform::text::EncodeDate(2024, 3, 5)), "05 DE MARÇO DE 2024");
    struct Caso { const char* numero; const char* tipo; const char* impresso; };
    // The first element names Caso so that the list has a type to deduce. Eleven bare digits get
    // punctuated, while a number already punctuated comes back as it is.
    for (const Caso c : {Caso{"11.222.333/0001-81", "J", "11.222.333/0001-81"}, {"12345678901", "F", "123.456.789-01"},
                         {"ISENTO", "J", "ISENTO"}, {"", "F", ""}})
        EXPECT_EQ(U_Duplicatas::CnpjCpf(c.numero, c.tipo), c.impresso) << c.numero;
}

// Gives each title a feature the component layouts treat differently: title 1 an abatement and a
// discount, title 2 a due date equal to its issue date, an observation and a rural property, title
// 3 a settlement. Key 1 holds notes and key 2 titles.
class DuplicataComponenteTest : public DuplicatasTest {
protected:
    void SetUp() override
    {
        DuplicatasTest::SetUp();
        // While this is false, a Brovenza run asks for the rate; the tests that expect the
        // question rely on it.
        janela->VerificouCondEspeciais = false;
        Dup().OpcoesPreview.Preview = true;
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATA_EMISSAO WHERE SEQUENCIAL_TITULO_RECEBER = 2");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ABATIMENTO = 20, DESCONTO = 3 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('01/04/2024', 'DD/MM/YYYY')"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = 3");
        db.Insert("TALVO_FIN.TITULO_RECEBER_OBSERVACAO", {{"ID_TITULO_RECEBER_OBSERVACAO", 1}, {"SEQUENCIAL_TITULO_RECEBER", 2},
                                                         {"OBSERVACAO1", "01"}, {"OBSERVACAO2", "NF 102"},
                                                         {"OBSERVACAO3", "P"}, {"OBSERVACAO4", 12.5}});
        db.Insert("TALVO_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 4}, {"ENDERECO", "Estrada do Boi km 9"},
                                                   {"CIDADE", "DOURADOS"}, {"CEP", "79800-000"}, {"UF", "MS"},
                                                   {"INSCRICAO_PRODUTOR", "PR-55"}});
        db.Insert("TALVO_FIN.VENDA_PDV", {{"ID_VENDA_PDV", 1}, {"SEQUENCIAL_TITULO_RECEBER", 2}, {"ID_PROPRIEDADE_RURAL", 4}});
        db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", 501}});
        db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", 502}});
        // Title 3 now belongs to a listed note, so that only its settlement can keep it out.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = 501 WHERE SEQUENCIAL_TITULO_RECEBER = 3");
        // Derives the title keys from the note keys, so it has to follow the title updates and the
        // two key rows above.
        U_Impressao_Duplicata::CompletaChaves();
    }
};

TEST_F(DuplicataComponenteTest, BrovenzaPrintsTheOpenTitlesAndMarksOnlyThoseWhoseDialogIsConfirmed)
{
    EXPECT_EQ(Lista("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY 1"), "1,2") << "open titles only";
    // Adds the settled title to the keys by hand: the run has to skip it by itself, as no third
    // setup dialog is expected.
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 2}, {"NUMERO", 3}});
    driver.ExpectInput("", "5,00%");
    // The rate is asked once for the whole run, then each title has its own setup. Declining title
    // 1's gives no preview and leaves it 'G'.
    driver.ExpectPrinterSetup(false);
    driver.ExpectPrinterSetup(true).ExpectPreview();
    U_DuplicataComponente::ImprimeDuplicataBrovenza(&variavel);
    driver.Verify();
    // The last job is the second title's, the settled third not printed.
    ConfereReferencia("duplicata_brovenza.txt", platform::print::DumpPages(Dup().Paginas()));
    EXPECT_EQ(Texto(0, 14, 38, 50), "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES");
    EXPECT_EQ(Texto(0, 11, 62, 10), U_DuplicataComponente::kContraApresentacao);
    EXPECT_EQ(Texto(0, 16, 39, 19), "Estrada do Boi km 9");
    EXPECT_EQ(Texto(0, 20, 66, 5), "PR-55");
    EXPECT_EQ(Texto(0, 13, 2, 2), "01");
    EXPECT_EQ(Texto(0, 13, 17, 10), "     12,50");
    EXPECT_EQ(Duplicatas(), "1G,2I,3G");

    // The first title, with an abatement and a discount, prints only the abatement; blanks
    // for the rate leave the special conditions empty.
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO <> 1");
    janela->VerificouCondEspeciais = false;
    driver.ExpectInput("", "   ");
    driver.ExpectPrinterSetup(true).ExpectPreview();
    U_DuplicataComponente::ImprimeDuplicataBrovenza(&variavel);
    driver.Verify();
    EXPECT_EQ(Texto(0, 13, 36, 9), "R$ 20,00");
    EXPECT_EQ(Texto(0, 13, 60, 10), "");
    EXPECT_EQ(Texto(0, 14, 38, 10), "");
    EXPECT_EQ(Texto(0, 16, 39, 17), "Av. Paulista 1500");
    EXPECT_EQ(Texto(0, 11, 62, 10), "05/04/2024");
    EXPECT_EQ(Duplicatas(), "1I,2I,3G");
}

TEST_F(DuplicataComponenteTest, PexadilPrintsEachTitleAtItsIndexOnTheNotesDayAndMarksNothing)
{
    for (int titulo : {1, 2})
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", titulo},
                                                              {"SEQUENCIAL_NOTA_SAIDA", 500 + titulo},
                                                              {"SEQUENCIAL_PEDIDO", 60 + titulo}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "DOLAR"}});
    // Title 1 is worth 500,75 × 3 = 1.502,25 at this index. Title 2 has no index, counts at 1 and
    // stays 1.001,50.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 2}, {"DATA", platform::text::EncodeDate(2024, 3, 1)}, {"VALOR", 3}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CGC = 'ISENTO', TIPO_PESSOA = 'J'");
    struct Caso { int nota; const char* valor; const char* vencimento; };
    for (const Caso c : {Caso{501, "  1.502,25", "05/04/2024"}, {502, "  1.001,50", U_DuplicataComponente::kContraApresentacao}}) {
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1");
        db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", c.nota}});
        // Declined for 501 and confirmed for 502: the preview follows both times, and neither
        // answer marks a title.
        driver.ExpectPrinterSetup(c.nota == 502).ExpectPreview();
        U_DuplicataComponente::ImprimeDuplicataPexadil(&variavel);
        driver.Verify();
        if (c.nota == 501)
            ConfereReferencia("duplicata_pexadil.txt", platform::print::DumpPages(Dup().Paginas()));
        EXPECT_EQ(Texto(0, 12, 30, 10), c.valor) << c.nota << ": the title's value at its index, 1 without one";
        EXPECT_EQ(Texto(0, 12, 53, 10), c.vencimento) << c.nota;
        EXPECT_EQ(Texto(0, 22, 27, 6), "ISENTO");
    }
    EXPECT_EQ(Duplicatas(), "1G,2G,3G");
}

// The billing town and state are the customer's own columns, whatever town the billing postal
// code belongs to; without a billing street the street and number stand in.
TEST_F(DuplicataComponenteTest, BothLayoutsPrintTheCustomersBillingTownAndStateAndTheStreetWhenNoBillingStreet)
{
    // The postal code's town is SOROCABA-PR while the customer's columns say CAMPINAS-SP, so the
    // printed text shows which of the two was read.
    db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 990}, {"CIDADE", "SOROCABA"}, {"UF", "PR"}});
    db.Insert("TALVO_FIN.CEP", {{"CEP", "13010-000"}, {"CODIGO_CIDADE", 990}});
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CEP_COBRANCA = '13010-000', CIDADE_COBRANCA = 'CAMPINAS',"
                " UF_COBRANCA = 'SP', ENDERECO_COBRANCA = NULL, NUMERO_COBRANCA = NULL");
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501},
                                                          {"SEQUENCIAL_PEDIDO", 61}});
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO <> 501");
    driver.ExpectPrinterSetup(true).ExpectPreview();
    U_DuplicataComponente::ImprimeDuplicataPexadil(&variavel);
    driver.Verify();
    EXPECT_EQ(Texto(0, 19, 27, 20), "Av. Paulista 1500");
    EXPECT_EQ(Texto(0, 20, 27, 20), "CAMPINAS");
    EXPECT_EQ(Texto(0, 20, 63, 3), "SP");
    EXPECT_EQ(Texto(0, 21, 63, 9), "13010-000");

    // Title 2 would print its rural property's address, so title 1 is the one kept to show the
    // billing address.
    db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO <> 1");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET ENDERECO_COBRANCA = 'Rua do Caixa', NUMERO_COBRANCA = '7'");
    driver.ExpectInput("", "5,00%");
    driver.ExpectPrinterSetup(true).ExpectPreview();
    U_DuplicataComponente::ImprimeDuplicataBrovenza(&variavel);
    driver.Verify();
    EXPECT_EQ(Texto(0, 18, 39, 70), "Rua do Caixa 7 - CEP.13010-000 - CAMPINAS-SP");
}

}
