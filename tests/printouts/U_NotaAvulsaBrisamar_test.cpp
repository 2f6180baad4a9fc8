/*
 * Prints notes through two export forms, Brisamar and Ostrabel, and compares the captured pages
 * with reference files or with text at given page, line and column positions. The fixture swaps in
 * its own printer, whose set-up callback decides about the preview, and sends raw output to a
 * command that discards it. A test arranges rows in the database, picks the notes with Lista,
 * calls Imprime and then reads the pages and the stored note states. Rows must be in place before
 * Imprime, and Produtos has to run before Servico because it clears the note's items.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "platform/print/Port.h"

namespace {

using platform::print::PrintButton;

// Note 702 with products ('P') and services ('S'); the set-up window turns the preview off
// unless a test leaves it on.
class NotaAvulsaBrisamarTest : public NotaAvulsaTest {
protected:
    // Answers the printer set-up in place of a user. With desliga true the run prints directly and
    // marks its notes; with it false the preview stays on and the notes keep state 'N'.
    class SemPreview : public PrintUiTeste {
    public:
        bool SetupPrinter(platform::print::PrinterSetup& Setup) override
        {
            Setup.preview = !desliga;
            return true;
        }
        bool desliga = true;
    };

    // The base set-up comes first because the updates below need its database. The spooler
    // settings are shared outside the fixture, so they are copied before being changed and
    // TearDown puts them back.
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        spooler_ = platform::print::Spooler();
        // cat reads the raw job and drops it, so a run with the preview off needs no real printer.
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null"};
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        Lista({702});
    }
    void TearDown() override
    {
        platform::print::Spooler() = spooler_;
        NotaAvulsaTest::TearDown();
    }
    // Adds one service to note 702. Irrf is a percentage of Total: 1000 at 1.5 prints as 15,00.
    // The running counter gives ids 79001, 79002 and so on, so several services can stand in one
    // test.
    void Servico(double Total, double Irrf, const std::string& Descricao = "Desossa")
    {
        const int id = 79000 + (servico_++);
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO",
                  {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id}, {"ID_ITEM_NOTA", id}, {"SEQUENCIAL_NOTA_SAIDA", 702},
                   {"DESCRICAO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE", 1},
                   {"VALOR_UNITARIO", Total}, {"VALOR_TOTAL", Total}, {"IRRF", Irrf}, {"ISS", 5}, {"TIPO", "S"},
                   {"CODIGO_NATUREZA_OPERACAO", 5933}});
    }
    // Replaces the items of note 702, services included, so a Servico call made earlier would be
    // lost. The rows are valued 110, 120, 130 and so on; the final update types them as products.
    void Produtos(int Quantos, const std::string& Descricao = "Contrafile bovino resfriado")
    {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
        Itens(702, Quantos, Descricao);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
    }
    // Hides the inherited Imprime so that the export goes to this fixture's printer instead of P;
    // Texto and ConfereReferencia are redefined to read that same printer.
    void Imprime(const std::string& Exportacao)
    {
        U_ImpressaoExportacoes::ExecutaExportacao(Exportacao, &dono, &Impressora);
    }
    // at() throws for a page that was not printed, so a missing form fails the test.
    std::string Texto(std::size_t Pagina, int Linha, int Coluna, int Tamanho) const
    {
        return Impressora.Paginas().at(Pagina).TextAt(Linha, Coluna, Tamanho);
    }
    // The base name is needed here: this one-argument version hides the two-argument one.
    void ConfereReferencia(const std::string& Nome) const
    {
        NotaSaidaTest::ConfereReferencia(Nome, platform::print::DumpPages(Impressora.Paginas()));
    }

    // Must stay declared before Impressora, which is built with a reference to it and is destroyed
    // first.
    SemPreview semPreview;
    platform::print::TRDprint Impressora{semPreview};
    int servico_ = 1;
    platform::print::SpoolerSettings spooler_;
};

TEST_F(NotaAvulsaBrisamarTest, BothFormsPrintTheirNotesAndMarkThemWithThePreviewOff)
{
    // The two services add up to 1500, the base of the tax row below, and 5 % of that is 75. The
    // second description has 59 characters, more than two pieces of 27 can hold.
    Servico(1000, 1.5);
    Servico(500, 0, "Embalagem a vacuo das pecas com etiqueta de rastreabilidade");
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"CODIGO_TIPO_IMPOSTO", 11},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"BASE_CALCULO", 1500}, {"ALIQUOTA", 5},
                                             {"IMPOSTO_DEBITADO", 75}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = 'Entrega na doca 2' WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Lista({701, 702});
    struct Case {
        const char* exportacao;
        const char* referencia;
    };
    for (const Case& c : {Case{"ex_impressao_nota_avulsa_brisamar", "avulsa_brisamar.txt"},
                          Case{"ex_impressao_nota_avulsa_ostrabel", "avulsa_ostrabel.txt"}}) {
        // The previous case leaves the notes at 'I'; without this reset the state check could pass
        // although the second form marked nothing.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
        Imprime(c.exportacao);
        ConfereReferencia(c.referencia);
        EXPECT_EQ(Impressora.OpcoesPreview.BotaoImprimir, PrintButton::Ativo) << c.exportacao;
        EXPECT_EQ(Situacoes(), "701I5678,702I5679") << c.exportacao;
    }
}

TEST_F(NotaAvulsaBrisamarTest, ThePreviewLeftOnShowsTheNotesAndWritesNothing)
{
    semPreview.desliga = false;
    Imprime("ex_impressao_nota_avulsa_brisamar");
    ASSERT_EQ(Impressora.Paginas().size(), 1u);
    EXPECT_EQ(Impressora.OpcoesPreview.BotaoImprimir, PrintButton::Inativo);
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

TEST_F(NotaAvulsaBrisamarTest, ElevenProductsCarryTheFirstTenToTheNextForm)
{
    Produtos(11);
    Imprime("ex_impressao_nota_avulsa_brisamar");
    ASSERT_EQ(Impressora.Paginas().size(), 2u);
    // Ten products of 110 ... 200: 1.550,00.
    EXPECT_EQ(Texto(0, 34, 8, 6), "Contra");
    EXPECT_EQ(Texto(0, 35, 28, 29), "A TRANSPORTAR....    1.550,00");
    EXPECT_EQ(Texto(0, 47, 2, 10), "**********");
    EXPECT_EQ(Texto(0, 69, 71, 6), "005679");
    EXPECT_EQ(Texto(1, 18, 74, 8), "14:07:09");
    EXPECT_EQ(Texto(1, 25, 8, 28), "DE TRANSPORTE ..... 1.550,00");
    EXPECT_EQ(Texto(1, 26, 65, 10), "    210,00");
    EXPECT_EQ(Texto(1, 47, 70, 10), "  1.760,00");
}

TEST_F(NotaAvulsaBrisamarTest, ALongDescriptionTakesPiecesOf27Then32)
{
    Produtos(1, std::string(27, 'a') + std::string(32, 'b') + "c");
    Imprime("ex_impressao_nota_avulsa_brisamar");
    EXPECT_EQ(Texto(0, 25, 8, 27), std::string(27, 'a'));
    // Reading one column more than the piece shows that the 'c' did not stay on this line.
    EXPECT_EQ(Texto(0, 26, 8, 33), std::string(32, 'b') + " ");
    EXPECT_EQ(Texto(0, 27, 8, 2), "c ");
}

// The printed tax accumulates: 15,00 after the first service, 15,00 + 15,00 = 30,00 after the
// second. The second description needs two passes, and adding its tax on both would give 45,00,
// hence the last check.
TEST_F(NotaAvulsaBrisamarTest, TheWithheldIncomeTaxRunsOnOnceARow)
{
    Produtos(1);
    Servico(1000, 1.5);
    Servico(1000, 1.5, std::string(60, 'x'));
    Imprime("ex_impressao_nota_avulsa_brisamar");
    ASSERT_EQ(Impressora.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 39, 8, 7), "Desossa");
    EXPECT_EQ(Texto(0, 40, 8, 38), "Imposto de Renda Retido na Fonte 15,00");
    // 27 + 27 on the first pass, the last 6 and the tax on the next.
    EXPECT_EQ(Texto(0, 43, 8, 7), "xxxxxx ");
    EXPECT_EQ(Texto(0, 44, 8, 38), "Imposto de Renda Retido na Fonte 30,00");
    EXPECT_EQ(Impressora.Paginas().at(0).Text().find("45,00"), std::string::npos);
}

// The service area has six lines, 39 to 44, so 13 services need more than two forms, while the ten
// products would fit on one. Counting over all pages catches rows that are lost as well as rows
// printed twice.
TEST_F(NotaAvulsaBrisamarTest, AHeldBackLastProductPrintsWhenTheServicesCannotMoveOn)
{
    Produtos(10);
    for (int i = 0; i < 13; ++i) Servico(10, 0);
    Imprime("ex_impressao_nota_avulsa_brisamar");
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    int servicos = 0, produtos = 0;
    for (std::size_t p = 0; p < Impressora.Paginas().size(); ++p) {
        for (int l = 39; l <= 44; ++l) servicos += Texto(p, l, 8, 7) == "Desossa";
        for (int l = 25; l <= 35; ++l) produtos += Texto(p, l, 8, 6) == "Contra";
    }
    EXPECT_EQ(servicos, 13);
    EXPECT_EQ(produtos, 10);
}

TEST_F(NotaAvulsaBrisamarTest, ThePublicBodyIcmsOrTheReducedBasesComeBeforeTheObservations)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = 'Entrega na doca 2'");
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET REDUCAO_BASE_ICMS = 0");
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "000"}});
    struct Case {
        int orgao_publico;
        double icms;
        const char* linha59;
        const char* linha60;
    };
    // A public body: 12 % of 110 deducted; without ICMS, the observations at 59. Any other note
    // with a registered product and no reduced base: no observations.
    const Case cases[] = {{1, 12, "Valor do ICMS descontado R$ 13,20", "Entrega na doca 2"},
                          {1, 0, "Entrega na doca 2", "ICMS conforme regulamento estadual"},
                          {0, 12, "ICMS conforme regulamento estadual", "                 "}};
    for (const Case& c : cases) {
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENDA_ORGAO_PUBLICO = " + std::to_string(c.orgao_publico));
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET ICMS = " + std::to_string(c.icms));
        Imprime("ex_impressao_nota_avulsa_brisamar");
        const std::string l59 = c.linha59, l60 = c.linha60;
        // The compared width is that of the expected text, so the blank literal of the third case
        // checks that no observation stands there.
        EXPECT_EQ(Texto(0, 59, 2, static_cast<int>(l59.size())), l59) << c.orgao_publico << " " << c.icms;
        EXPECT_EQ(Texto(0, 60, 2, static_cast<int>(l60.size())), l60) << c.orgao_publico << " " << c.icms;
    }
}

TEST_F(NotaAvulsaBrisamarTest, TheCarrierTaxIdPrintsFormattedAsADotOrNotAtAll)
{
    Lista({701});
    // Each expected text is 18 columns wide, the length of a formatted number, so leftovers after
    // the dot show up.
    const std::pair<const char*, const char*> cases[] = {
        {"22333444000190", "22.333.444/0001-90"}, {".", ".                 "}, {"", "                  "}};
    for (const auto& [cgc, impresso] : cases) {
        db->Execute(std::string("UPDATE TALVO_VEN.TRANSPORTADORA SET CGC = '") + cgc + "'");
        Imprime("ex_impressao_nota_avulsa_brisamar");
        EXPECT_EQ(Texto(0, 52, 65, 18), impresso) << cgc;
    }
}

TEST_F(NotaAvulsaBrisamarTest, OstrabelAsksTheDialogAndPlacesTextRowsTitlesAndObservations)
{
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_avulsa_ostrabel");
    EXPECT_TRUE(Impressora.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");

    dono.Contexto.print_dialog_confirmed = true;
    Lista({701});
    Titulo(3, 701, "1234-3", 3);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL, OBSERVACOES_ADICIONAIS = '" +
                std::string(60, 'a') + std::string(60, 'b') + std::string(30, 'c') + "'");
    Imprime("ex_impressao_nota_avulsa_ostrabel");
    ASSERT_EQ(Impressora.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 31, 11, 6), "Contra");
    EXPECT_EQ(Texto(0, 32, 11, 6), "Contra");
    // The ICMS-group row leaves line 33 empty; its text follows the items at column 1.
    EXPECT_EQ(Texto(0, 33, 1, 60), std::string(60, ' '));
    EXPECT_EQ(Texto(0, 34, 1, 34), "ICMS conforme regulamento estadual");
    EXPECT_EQ(Texto(0, 25, 52, 10), "    100,00");
    EXPECT_EQ(Texto(0, 25, 120, 10), "    200,00");
    EXPECT_EQ(Texto(0, 26, 52, 10), "    300,00");
    EXPECT_EQ(Texto(0, 26, 90, 10), "15/03/2027");
    // Observations break every 60 characters; the 61st column must be blank.
    EXPECT_EQ(Texto(0, 82, 26, 61), std::string(60, 'a') + " ");
    EXPECT_EQ(Texto(0, 83, 26, 61), std::string(60, 'b') + " ");
}

// The carried 1.550,00 is the sum of ten products, 110 to 200, so the eleventh is the first item
// below the brought-forward line.
TEST_F(NotaAvulsaBrisamarTest, OstrabelCarriesALongNoteToItsNextForm)
{
    Produtos(11);
    Imprime("ex_impressao_nota_avulsa_ostrabel");
    ASSERT_EQ(Impressora.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 90, 151, 6), "005679");
    EXPECT_EQ(Texto(0, 60, 3, 10), "**********");
    EXPECT_EQ(Texto(1, 20, 152, 8), "14:07:09");
    EXPECT_EQ(Texto(1, 31, 8, 28), "DE TRANSPORTE ..... 1.550,00");
    EXPECT_EQ(Texto(1, 32, 11, 6), "Contra");
}

}
