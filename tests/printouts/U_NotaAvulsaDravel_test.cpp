#include "tests/printouts/NotaAvulsaFixture.h"

namespace {

class NotaAvulsaDravelTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        for (int empresa : {6, 7})
            db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", empresa}, {"RAZAO_SOCIAL", "Dravel"}});
    }
    void Empresa(int Empresa) { db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = " + std::to_string(Empresa)); }
};

TEST_F(NotaAvulsaDravelTest, TheThreeFormsPrintTheirPages)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_dravel");
    ConfereReferencia("avulsa_dravel.txt");
    Imprime("ex_impressao_nota_avulsa_dravelkt");
    ConfereReferencia("avulsa_dravelkt.txt");
    Empresa(6);
    Imprime("ex_impressao_nota_avulsa_dravel");
    ConfereReferencia("avulsa_dravel_empresa6.txt");
}

TEST_F(NotaAvulsaDravelTest, ARunOfCompany6GoesToItsFormOthersStayOnDravels)
{
    struct Case {
        int empresa701, empresa702;
        int linha_nome;  // company 6 prints the name at column 5, Dravel at 2
        int coluna_nome;
    };
    const Case cases[] = {{5, 6, 12, 5}, {6, 7, 12, 2}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 5}, {"RAZAO_SOCIAL", "Cinco"}});
    for (const auto& c : cases) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', CODIGO_EMPRESA = DECODE(SEQUENCIAL_NOTA_SAIDA, 701, " +
                    std::to_string(c.empresa701) + ", " + std::to_string(c.empresa702) + ")");
        Imprime("ex_impressao_nota_avulsa_dravel");
        ASSERT_EQ(P.Paginas().size(), 2u);
        EXPECT_EQ(Texto(1, c.linha_nome, c.coluna_nome, 4), "10 -") << c.empresa702;
    }
    dono.Contexto.print_dialog_confirmed = false;
    Imprime("ex_impressao_nota_avulsa_dravel");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
}

TEST_F(NotaAvulsaDravelTest, Company6CarriesItsFourteenthItemToASecondForm)
{
    Empresa(6);
    Lista({702});
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    Itens(702, 14);
    Imprime("ex_impressao_nota_avulsa_dravel");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 32, 22, 6), "Contra");
    EXPECT_EQ(Texto(0, 33, 28, 29), "A TRANSPORTAR....    2.210,00");
    EXPECT_EQ(Texto(0, 39, 12, 6), "******");
    EXPECT_EQ(Texto(0, 62, 142, 6), "005679");
    EXPECT_EQ(Texto(1, 20, 10, 29), "DE TRANSPORTE .....  2.210,00");
    EXPECT_EQ(Texto(1, 21, 22, 6), "Contra");
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
}

TEST_F(NotaAvulsaDravelTest, Company6ChecksTheFormAfterEveryLineSoAFullLastFormGoesOnAndNoSecondLineEndsAForm)
{
    Empresa(6);
    Lista({702});
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    // 13 full lines and 12 more: the second form is full after its last item, so a third one
    // brings the amount forward and takes the totals.
    Itens(702, 25);
    Imprime("ex_impressao_nota_avulsa_dravel");
    ASSERT_EQ(P.Paginas().size(), 3u);
    EXPECT_EQ(Texto(1, 32, 22, 6), "Contra");
    EXPECT_EQ(Texto(1, 33, 28, 29), "A TRANSPORTAR....    5.750,00");
    EXPECT_EQ(Texto(1, 39, 12, 6), "******");
    EXPECT_EQ(Texto(2, 20, 10, 29), "DE TRANSPORTE .....  5.750,00");
    EXPECT_EQ(Texto(2, 39, 138, 6), "300,00");

    // One line, six of two lines, one line: the second line of the seventh item would be the
    // thirteenth; it goes to the next form, the carried amount counting the seventh item.
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    Itens(702, 1);
    Itens(702, 6, std::string(40, 'c') + "continua");
    Itens(702, 1);
    Imprime("ex_impressao_nota_avulsa_dravel");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 31, 22, 6), "cccccc");
    EXPECT_EQ(Texto(0, 32, 28, 27), "A TRANSPORTAR....    920,00");
    EXPECT_EQ(Texto(1, 20, 10, 27), "DE TRANSPORTE .....  920,00");
    EXPECT_EQ(Texto(1, 21, 22, 8), "continua");
    EXPECT_EQ(Texto(1, 22, 22, 6), "Contra");
}

TEST_F(NotaAvulsaDravelTest, Company6GoesOnOverFormsItsRowCountDoesNotForesee)
{
    // Six rows of five lines count one form, but their 30 lines fill three: the first form
    // ends before the line that would be its thirteenth (the third row's third), the second
    // after 12 lines from line 21, and the third takes the last six.
    Empresa(6);
    Lista({702});
    db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO");
    Itens(702, 6, std::string(200, 'C'));
    Imprime("ex_impressao_nota_avulsa_dravel");
    ASSERT_EQ(P.Paginas().size(), 3u);
    const int ultima[] = {31, 32, 26};
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(Texto(f, ultima[f], 22, 5), "CCCCC") << f;
        EXPECT_EQ(Texto(f, ultima[f] + 1, 22, 5), "     ") << f;
        if (f < 2) {
            EXPECT_EQ(Texto(f, ultima[f] + 1, 28, 17), "A TRANSPORTAR....") << f;
            EXPECT_EQ(Texto(f, 39, 12, 6), "******") << f;
            EXPECT_EQ(Texto(f + 1, 20, 10, 17), "DE TRANSPORTE ...") << f;
        }
    }
    EXPECT_EQ(Texto(2, 39, 12, 6), "0,00  ");
}

TEST_F(NotaAvulsaDravelTest, DravelPrintsRowsThatAreNoFullProductAsTextLines)
{
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S', DESCRICAO = RPAD('s', 150, 's')"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Lista({702});
    Imprime("ex_impressao_nota_avulsa_dravel");
    EXPECT_EQ(Texto(0, 20, 12, 140), std::string(140, 's'));
    EXPECT_EQ(Texto(0, 21, 12, 15), std::string(10, 's') + "     ");
    EXPECT_EQ(Texto(0, 20, 120, 10), std::string(10, 's'));
    // Not carried, not valued: the totals are the note's own.
    EXPECT_EQ(Texto(0, 39, 138, 6), "300,00");
}

TEST_F(NotaAvulsaDravelTest, Company6StartsTheIcmsGroupTextsBelowShortItemAreasElseOnLine35)
{
    Empresa(6);
    Lista({701});
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET REGIME_RICMS_DECRETO_49113 = 0");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL");
    struct Case {
        int itens;
        int linha;
    };
    // The current line stands one below the last item line; the texts go one further below it
    // while it is above line 23.
    const Case cases[] = {{1, 22}, {2, 23}, {3, 35}};
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 701");
        Itens(701, c.itens);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P'");
        Imprime("ex_impressao_nota_avulsa_dravel");
        EXPECT_EQ(Texto(0, c.linha, 6, 34), "ICMS conforme regulamento estadual") << c.itens;
        EXPECT_EQ(Texto(0, c.linha - 1, 6, 4), "    ") << c.itens;
    }
}

TEST_F(NotaAvulsaDravelTest, AdditionalDataGoesOnPastItsFourthLineWhileTheLineAboveIsBelow57)
{
    // Seven pieces of 70 characters, a to g; note 701 has ICMS summary rows, so the text starts
    // on line 53 (Dravel) or 54 (company 6).
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', OBSERVACOES_ADICIONAIS = RPAD('a', 70, 'a') || "
                "RPAD('b', 70, 'b') || RPAD('c', 70, 'c') || RPAD('d', 70, 'd') || RPAD('e', 70, 'e') || "
                "RPAD('f', 70, 'f') || RPAD('g', 70, 'g')");
    Lista({701});
    struct Case {
        int empresa;
        int linha, coluna;
        const char* pedaco;  // past the classification that line 57 also holds
    };
    const Case cases[] = {{7, 56, 2, "d"}, {7, 57, 2, "e"}, {7, 58, 2, " "}, {6, 57, 3, "d"}, {6, 58, 3, " "}};
    for (const auto& c : cases) {
        Empresa(c.empresa);
        Imprime("ex_impressao_nota_avulsa_dravel");
        EXPECT_EQ(Texto(0, c.linha, c.coluna + 16, 50), std::string(50, *c.pedaco)) << c.empresa << " " << c.linha;
    }
}

TEST_F(NotaAvulsaDravelTest, Company6PrintsTheDueDatesOfItsTitles)
{
    Empresa(6);
    struct Case {
        int nota;
        const char* vencimento2;  // the second title's due date
        const char* linha;
    };
    // Titles of one date give a row numbered past 1: each date after its own " / ".
    const Case cases[] = {{702, "", "Data Vencimento:    "},
                          {701, "15/02/2027", "Data Vencimento: 15/01/2027   "},
                          {701, "15/01/2027", "Data Vencimento:  / 15/01/2027"}};
    for (const auto& c : cases) {
        Lista({c.nota});
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        if (*c.vencimento2)
            db->Execute(std::string("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('") + c.vencimento2 +
                        "', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_RECEBER = 2");
        Imprime("ex_impressao_nota_avulsa_dravel");
        EXPECT_EQ(Texto(0, 56, 5, static_cast<int>(std::string(c.linha).size())), c.linha) << c.nota;
    }
}

}
