/*
 * Prints a note as raw bytes to a printer port and checks the stream itself. SetUp points
 * P.PortaComunicacao at a temporary file, Imprime writes to it, and Enviado reads it back, so
 * blanks, line ends and escape codes can be compared exactly. Page starts are counted by the
 * escape followed by G, carry-overs by their label. The statuses in the database then show whether
 * the note was marked, which has to depend on the bytes having been written.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "printouts/U_NotaAvulsaPintavo.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The notes go to a file the test reads as the printer port.
class NotaAvulsaPintavoTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        porta = (std::filesystem::temp_directory_path() / "pintavo_porta.prn").string();
        // A file left by an interrupted run would be read as this run's output and would fail the
        // test that expects no file.
        std::filesystem::remove(porta);
        P.PortaComunicacao = porta;
        // Fixed customer data, since the header test counts the blanks after each of these values.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Casa de Carnes', ENDERECO = 'Rua A', NUMERO = '10',"
                    " BAIRRO = 'Centro', CIDADE = 'Bauru', CEP = '17000-000', INSCRICAO_ESTADUAL = '110042490114'");
    }
    void TearDown() override
    {
        std::filesystem::remove(porta);
        NotaAvulsaTest::TearDown();
    }
    // Opened in binary so that "\r\n" comes back unchanged on any platform. A port file that does
    // not exist gives an empty string.
    std::string Enviado() const
    {
        std::ifstream in(porta, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string B(int n) { return std::string(n, ' '); }
    // The search goes on one character after each hit, so overlapping hits count too. Parte must
    // not be empty, or each position would count as a hit.
    static std::size_t Conta(const std::string& Texto, const std::string& Parte)
    {
        std::size_t n = 0;
        for (std::size_t i = Texto.find(Parte); i != std::string::npos; i = Texto.find(Parte, i + 1)) ++n;
        return n;
    }
    std::string porta;
};

TEST_F(NotaAvulsaPintavoTest, TheHeaderBlockIsWrittenByteForByte)
{
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_pintavo");
    // Kept in a string of its own because a hex escape takes in the hex digits after it: written
    // together with "0" it would become one longer escape.
    const std::string esc = "\x1b";
    // Each value is followed by blanks up to its width, so a changed value needs its count changed
    // too: "Casa de Carnes" has 14 characters and 30 blanks, 44 in all, before the gap of 4; "Rua
    // A 10" has 8 and 27, 35 in all.
    const std::string cabecalho = esc + "0\r\n" + esc + "2\r\n" + esc + "G\r\n" + esc + "\x12" + B(69) + "    5679\r\n" +
                                  esc + "H\r\n\r\n" + B(60) + "5101   \r\n" + B(60) + "15/12/2026\r\n\r\n\r\n" + B(8) +
                                  "Casa de Carnes" + B(30) + B(4) + "17000-000\r\n" + B(8) + "Rua A 10" + B(27) +
                                  B(13) + "Centro" + B(11) + "\r\n" + B(8) + "Bauru" + B(22) + B(21) + "SP\r\n" + B(8) +
                                  "11.222.333/0001-81" + B(5) + B(24) + "110042490114" + B(4) + "\r\n\r\n\r\n";
    const std::string enviado = Enviado();
    // Must stop the test when the output is too short: the substr from cabecalho.size() further
    // down would throw.
    ASSERT_GE(enviado.size(), cabecalho.size());
    EXPECT_EQ(enviado.substr(0, cabecalho.size()), cabecalho);
    const std::string item =
        " " + B(6) + "10 " + "Contrafile bovino resfriado" + B(11) + "   11,0000" + B(2) + "    110,00\r\n";
    EXPECT_EQ(enviado.substr(cabecalho.size(), item.size()), item);
    // 36 lines a page, the total on the last of the footer.
    EXPECT_EQ(Conta(enviado, "\r\n"), 36u);
    // The footer shows 450,00 although the one item above is worth 110,00, so this amount is not a
    // sum of the printed items.
    EXPECT_NE(enviado.find(B(58) + "      450,00\r\n"), std::string::npos);
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
}

TEST_F(NotaAvulsaPintavoTest, OnlyTheFirstListedNoteIsWrittenAndMarked)
{
    // No Lista call here: the run takes the fixture's own list, on which 701 comes first.
    Imprime("ex_impressao_nota_avulsa_pintavo");
    const std::string enviado = Enviado();
    EXPECT_EQ(Conta(enviado, "\x1b" "G"), 1u);
    EXPECT_NE(enviado.find("    5678\r\n"), std::string::npos);
    EXPECT_EQ(enviado.find("    5679\r\n"), std::string::npos);
    EXPECT_EQ(Situacoes(), "701I5678,702N5679");
}

// The page count is the rows over twelve, rounded up: 144 rows give twelve further pages, and the
// thirteenth carry-over, due after the last row, opens none.
TEST_F(NotaAvulsaPintavoTest, CarryOversOpenAsManyPagesAsThePageCount)
{
    // With the fixture's own item these make the 144 rows. 144 / 12 = 12 further pages and the
    // first one give the 13 page starts counted below.
    Itens(702, 143);
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_pintavo");
    const std::string enviado = Enviado();
    EXPECT_EQ(Conta(enviado, "A TRANSPORTAR"), 13u);
    EXPECT_EQ(Conta(enviado, "\x1b" "G"), 13u);
    // The last carry-over lies after the last page start, so no page was opened for it.
    EXPECT_GT(enviado.rfind("A TRANSPORTAR"), enviado.rfind("\x1b" "G"));
}

TEST_F(NotaAvulsaPintavoTest, AFullAreaCarriesOverAlsoWhenTheInstalmentHeadingPassesTwelve)
{
    // Eleven items, then the first title's heading takes the area from 11 to 13 lines.
    Itens(702, 10);
    // The last argument picks the month of the due date: 1 prints as 15/01/2027 and 2 as
    // 15/02/2027, the dates searched for below.
    Titulo(7, 702, "5679-1", 1);
    Titulo(8, 702, "5679-2", 2);
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_pintavo");
    const std::string enviado = Enviado();
    EXPECT_EQ(Conta(enviado, "A TRANSPORTAR"), 1u);
    EXPECT_EQ(Conta(enviado, "\x1b" "G"), 2u);
    EXPECT_NE(enviado.find(B(12) + "VENCIMENTO(s):"), std::string::npos);
    // The second title follows on the next page, after its header.
    EXPECT_GT(enviado.find("15/02/2027"), enviado.rfind("\x1b" "G"));
    EXPECT_LT(enviado.find("15/01/2027"), enviado.find("A TRANSPORTAR"));
}

TEST_F(NotaAvulsaPintavoTest, DiscountsAndInstalmentsWithoutDueDatePrintTheirTexts)
{
    db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"TIPO", "ES"},
                                                {"PERCENTUAL", 5}, {"VALOR", 5.5}});
    // Inserted directly instead of through Titulo so that the due date stays unset; the title then
    // prints C/APRES in place of a date.
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 9}, {"CODIGO_EMPRESA", 3},
                                           {"NUMERO_TITULO", "5679-1"}, {"SEQUENCIAL_NOTA_SAIDA", 702}, {"VALOR", 450}});
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_pintavo");
    const std::string enviado = Enviado();
    EXPECT_NE(enviado.find(B(2) + "(#) DESCONTO ESPECIAL (  5,00% )" + B(8) + B(16) + "        5,50\r\n"), std::string::npos);
    EXPECT_NE(enviado.find(B(13) + "C/APRES  -        450,00\r\n"), std::string::npos);
}

TEST_F(NotaAvulsaPintavoTest, ControlledFormsNeedTheFirstNumberAndTakeIt)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    try {
        Imprime("ex_impressao_nota_avulsa_pintavo");
        // Reached only if the print does not throw. The try block is used because the message text
        // is compared as well, which EXPECT_THROW cannot do.
        FAIL() << "numbered without a first form number";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), U_NotaAvulsaPintavo::kSemPrimeiroNumero);
    }
    // The refusal has to come before any effect: no note is marked and the port file is not even
    // created.
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_FALSE(std::filesystem::exists(porta));

    // With a first form number the same call succeeds: 701 trades 5678 for 900 and gets series U,
    // while 702 is left alone.
    dono.Contexto.first_form_number = 900;
    Imprime("ex_impressao_nota_avulsa_pintavo");
    EXPECT_EQ(Situacoes(), "701I900,702N5679");
    EXPECT_EQ(Coluna("SELECT SERIE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 701"), "U");
}

TEST_F(NotaAvulsaPintavoTest, APortThatRefusesTheBytesLeavesTheNoteUnmarked)
{
    // The folder does not exist, so the port cannot be opened. Marking the note before the write
    // would leave it in 'I' without a printed form.
    P.PortaComunicacao = "/nenhuma/pasta/porta.prn";
    EXPECT_THROW(Imprime("ex_impressao_nota_avulsa_pintavo"), std::exception);
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

}
