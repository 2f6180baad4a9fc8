/*
 * Prints notes whose rows are split by TIPO into products 'P' and services 'S', and checks how the
 * two areas fill pages, the withheld tax lines, and when the Tolvimar and Fenwa exports hand a run
 * to the Zelmora form. SetUp turns the fixture's rows into products and lists note 702 alone.
 * Produtos deletes all rows of 702 before adding its own, so it has to be called before Servico,
 * which appends.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "printouts/U_ImpressaoNotaAvulsa.h"

namespace {

using platform::ui::MsgDlgType;

// Note 702 with products ('P') and services ('S') of its own.
class NotaAvulsaZelmoraTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 5}, {"RAZAO_SOCIAL", "Outra"}});
        Lista({702});
    }
    // The quantity is 1, so Total serves as unit price and as row total. Irrf is a percentage of
    // it, not an amount.
    void Servico(double Total, double Irrf, const std::string& Descricao = "Desossa")
    {
        const int id = 79000 + (servico_++);
        db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO",
                  {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id}, {"ID_ITEM_NOTA", id}, {"SEQUENCIAL_NOTA_SAIDA", 702},
                   {"DESCRICAO", Descricao}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"QUANTIDADE", 1},
                   {"VALOR_UNITARIO", Total}, {"VALOR_TOTAL", Total}, {"IRRF", Irrf}, {"ISS", 5}, {"TIPO", "S"},
                   {"CODIGO_NATUREZA_OPERACAO", 5933}});
    }
    void Produtos(int Quantos)
    {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
        Itens(702, Quantos);
        // Rows added by Itens need the product type set as well. The update has no condition, but
        // the services of 702 were deleted just above, so it turns none of them into products.
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
    }
    // GoogleTest builds a new fixture object for each test, so the ids start from 79001 again
    // every time.
    int servico_ = 1;
};

TEST_F(NotaAvulsaZelmoraTest, TheFormPrintsProductsServicesAndTheIssBox)
{
    Servico(1000, 1);
    Servico(500, 1, "Embalagem a vacuo das pecas com etiqueta de rastreabilidade por lote e data de producao, "
                    "conforme o pedido do cliente e a norma do servico de inspecao");
    // The figures agree with the two services: 1000 + 500 = 1500, and 5% of that is 75.
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 702}, {"CODIGO_TIPO_IMPOSTO", 11},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"BASE_CALCULO", 1500}, {"ALIQUOTA", 5},
                                             {"IMPOSTO_DEBITADO", 75}});
    Lista({701, 702});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_zelmora");
    ConfereReferencia("avulsa_zelmora.txt");
    // The test does not set this flag itself, so it checks that preview is on after the run.
    EXPECT_TRUE(P.OpcoesPreview.Preview);
}

TEST_F(NotaAvulsaZelmoraTest, ACancelledDialogOpensNoJobAndWritesNothing)
{
    // Cancel in the print dialog: no page may exist afterwards and both notes keep 'N'.
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_avulsa_zelmora");
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

TEST_F(NotaAvulsaZelmoraTest, TwelveProductsCarryTheFirstTenToTheNextPage)
{
    Produtos(12);
    Imprime("ex_impressao_nota_avulsa_zelmora");
    ASSERT_EQ(P.Paginas().size(), 2u);
    // Ten products of 110 ... 200: 1.550,00.
    EXPECT_EQ(Texto(0, 39, 16, 6), "Contra");
    EXPECT_EQ(Texto(0, 40, 28, 29), "A TRANSPORTAR....    1.550,00");
    EXPECT_EQ(Texto(0, 90, 100, 6), "005679");
    // The totals box of a page that carries over is filled with asterisks; the amount stands on
    // the last page.
    EXPECT_EQ(Texto(0, 66, 23, 10), "**********");
    EXPECT_EQ(Texto(1, 26, 8, 28), "DE TRANSPORTE ..... 1.550,00");
    // The time past the twelve characters of the registration from 104; on 114 after a short one.
    EXPECT_EQ(Texto(1, 19, 117, 8), "14:07:09");
    // The brought-forward line is 26 and the eleventh product takes 27, so this is the twelfth, 10
    // x 22.
    EXPECT_EQ(Texto(1, 28, 125, 10), "    220,00");
    // The twelve products add up to 1.980,00, so the 450,00 in this box is not their sum.
    EXPECT_EQ(Texto(1, 68, 141, 6), "450,00");
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    // Seven characters from column 104 end on 110 and let the time stand on 114; the twelve of the
    // first print end on 115 and push it to 117.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET RG_INSCRICAO = '1100424' WHERE ID_ENTIDADE = 10");
    Imprime("ex_impressao_nota_avulsa_zelmora");
    EXPECT_EQ(Texto(1, 19, 114, 8), "14:07:09");
}

TEST_F(NotaAvulsaZelmoraTest, TheWithheldIncomeTaxRunsOnOnceARow)
{
    Produtos(1);
    Servico(1000, 1);
    // A description longer than one line, to show that the tax is added once for the row and not
    // once for each line it takes.
    Servico(500, 1, std::string(150, 'x'));
    Imprime("ex_impressao_nota_avulsa_zelmora");
    ASSERT_EQ(P.Paginas().size(), 1u);
    const std::string pagina = Pagina(0);
    EXPECT_EQ(Texto(0, 53, 8, 43), "Imposto de Renda Retido na Fonte 1% : 10,00");
    // The figure is a running one: 1% of 1000 is 10,00, and the second row adds 1% of 500 to make
    // 15,00. 25,00 would mean that the 10,00 had been counted twice.
    EXPECT_EQ(Texto(0, 56, 8, 43), "Imposto de Renda Retido na Fonte 1% : 15,00");
    EXPECT_EQ(pagina.find("25,00"), std::string::npos);
}

TEST_F(NotaAvulsaZelmoraTest, AHeldBackLastProductPrintsWhenTheServicesCannotMoveOn)
{
    // Budget 1 with 13 short services: the last product would wait for ever on a page of fewer
    // than ten products.
    Produtos(10);
    for (int i = 0; i < 13; ++i) Servico(10, 0);
    Imprime("ex_impressao_nota_avulsa_zelmora");
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    std::size_t servicos = 0;
    for (std::size_t p = 0; p < P.Paginas().size(); ++p)
        for (int l = 52; l <= 60; ++l) servicos += Texto(p, l, 20, 7) == "Desossa";
    EXPECT_EQ(servicos, 13u);
}

TEST_F(NotaAvulsaZelmoraTest, TolvimarAndFenwaHandCompany3ToZelmoraAndPrintOthersThemselves)
{
    struct Case {
        const char* exportacao;
        int empresa701, empresa702;
        int linhas_numero;  // the line of the number on the form that printed
        const char* numero;
    };
    // Tolvimar goes by the second note: company 3 on 702 hands the run over, on 701 it does not.
    // Fenwa goes by the first note, 701. The expected line tells the forms apart.
    const Case cases[] = {{"ex_impressao_nota_avulsa_tolvimar", 1, 3, 5, "005678"},
                          {"ex_impressao_nota_avulsa_tolvimar", 3, 5, 4, "005678"},
                          {"ex_ImpressaoNotaAvulsaFenwa", 3, 1, 5, "005678"},
                          {"ex_ImpressaoNotaAvulsaFenwa", 5, 3, 1, "005678"}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Uma"}});
    Lista({701, 702});
    for (const auto& c : cases) {
        // DECODE gives 701 the first company and any other note the second, so one statement sets
        // up both.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', CODIGO_EMPRESA = DECODE(SEQUENCIAL_NOTA_SAIDA, 701, " +
                    std::to_string(c.empresa701) + ", " + std::to_string(c.empresa702) + ")");
        Imprime(c.exportacao);
        ASSERT_EQ(P.Paginas().size(), 2u) << c.exportacao;
        const int coluna = c.linhas_numero == 5 ? 100 : c.linhas_numero == 4 ? 106 : 127;
        EXPECT_EQ(Texto(0, c.linhas_numero, coluna, 6), c.numero) << c.exportacao << " " << c.empresa701;
    }
}

TEST_F(NotaAvulsaZelmoraTest, TolvimarAndFenwaPrintTheirFormsAndStopPastTwentyBodyLines)
{
    // Company 5: not handed to Zelmora.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', CODIGO_EMPRESA = 5");
    Lista({701, 702});
    Imprime("ex_impressao_nota_avulsa_tolvimar");
    ConfereReferencia("avulsa_tolvimar.txt");
    Imprime("ex_ImpressaoNotaAvulsaFenwa");
    ConfereReferencia("avulsa_fenwa.txt");

    // Note 702: its items, no body text, one ICMS-group text.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
    Lista({702});
    // 19 products and the ICMS-group text make 20 body lines, the most that still prints; the 20
    // products further down make 21 and stop the run.
    Produtos(19);
    Imprime("ex_impressao_nota_avulsa_tolvimar");
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    // Without this the 'I' of the print above would remain, and the final check could not tell a
    // stopped run from a finished one.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
    Produtos(20);
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaAvulsa::kItensDemais);
    Imprime("ex_impressao_nota_avulsa_tolvimar");
    driver.Verify();
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

}
