/*
 * Checks the Pexadil form printed for the listed notes, and the numbering step NumeraNota behind
 * it. A run spreads each note over as many forms as its counted item lines need, and a note not
 * yet printed takes the next number of its company's sequence, turns to 'I' and passes the number
 * on to its titles. The tests therefore compare printed positions with the rows left in the
 * database. Several set the notes to 'I' first, so that repeated runs print without numbering.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "core/U_DataModule_Library.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaAvulsaFormulario.h"

#include <stdexcept>

namespace {

using U_ImpressaoNotaAvulsaFormulario::NumeraNota;

class ImpressaoNotaAvulsaFormularioTest : public NotaAvulsaFormularioTest {
protected:
    void Pexadil() { Imprime("ex_impressao_nota_avulsa_pexadil"); }
    // The connection whose transaction NumeraNota works in, so the tests can see whether one was
    // left open.
    platform::db::Database& Banco() { return DataModule_Library->Database1; }
};

TEST_F(ImpressaoNotaAvulsaFormularioTest, EachNoteTakesTheNextNumberItsTitlesFollowAndTheSequenceAdvances)
{
    // 'RJ' differs from the state of the printed recipient, so 'SP' afterwards shows that the
    // numbering wrote it.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET UF = 'RJ'");
    Pexadil();
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Situacoes(), "701I4712,702I4713");
    EXPECT_EQ(Titulos(), "4712-1,4712-2");
    EXPECT_EQ(Contador(5), 4713);
    // The numbered note takes the recipient's state it was printed with.
    EXPECT_EQ(Coluna("SELECT NVL(UF, '-') FROM TALVO_MAT.NOTA_SAIDA ORDER BY 1"), "SP,SP");
    EXPECT_FALSE(Banco().InTransaction());
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, TheNumberAfter999999Is1000001PrintedWholeAtTheTopAndByItsLastSixAtTheFoot)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 5");
    Lista({702});
    SoItens(702, 14);
    Pexadil();
    ASSERT_EQ(P.Paginas().size(), 2u);
    // Seven columns are read so that the trailing blank shows the foot holding six digits, while
    // the head of the second form has all seven.
    EXPECT_EQ(Texto(0, 63, 5, 7), "000001 ");
    EXPECT_EQ(Texto(1, 2, 86, 7), "1000001");
    EXPECT_EQ(Situacoes(), "701N5678,702I1000001");
    EXPECT_EQ(Contador(5), 1000001);
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, AFullItemAreaOfANoteCountedPastItCarriesTheTotalOver)
{
    struct Case {
        int itens;
        std::size_t paginas;
    };
    // Thirteen lines fill the first form, twelve a later one below its brought-forward line; the
    // check after the last item carries a full form over too while forms are left.
    const Case cases[] = {{13, 1}, {14, 2}, {25, 3}, {26, 3}, {27, 3}};
    Lista({702});
    for (const auto& c : cases) {
        SoItens(702, c.itens);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Pexadil();
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.itens;
        EXPECT_EQ(Texto(0, 35, 28, 4), c.paginas > 1 ? "A TR" : "    ") << c.itens;
        // The total stands on the last form only; the forms before it show asterisks in its place.
        EXPECT_EQ(Texto(c.paginas - 1, 44, 82, 6), "450,00") << c.itens;
        for (std::size_t p = 0; p + 1 < c.paginas; ++p) EXPECT_EQ(Texto(p, 44, 82, 6), "******") << c.itens;
    }
    // Twenty-five items: the third form holds only the total brought forward.
    SoItens(702, 25);
    Pexadil();
    // Item k costs 100 + 10 × k, so 25 items make 2.500 + 3.250 = 5.750. Thirteen on the first
    // form and twelve on the second use them all up, and nothing is left to print below the third
    // form's brought-forward line.
    EXPECT_EQ(Texto(1, 35, 28, 29), "A TRANSPORTAR....    5.750,00");
    EXPECT_EQ(Texto(2, 22, 1, 28), "DE TRANSPORTE ..... 5.750,00");
    EXPECT_EQ(Texto(2, 23, 79, 10), "          ");
    // Fourteen items of 110 ... 240: thirteen carried.
    SoItens(702, 14);
    Pexadil();
    EXPECT_EQ(Texto(0, 35, 28, 29), "A TRANSPORTAR....    2.210,00");
    EXPECT_EQ(Texto(1, 22, 1, 28), "DE TRANSPORTE ..... 2.210,00");
    EXPECT_EQ(Texto(1, 23, 79, 10), "    240,00");
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, AShortObservationTakesALineTheCountDoesNotForesee)
{
    struct Case {
        int itens;
        const char* observacao;
        std::size_t paginas;
        int linha_ultimo;  // the last item's line on the last form
    };
    const std::string longa = std::string(56, 'o');
    // Thirteen items, the first with a short observation, count thirteen lines and stay on one
    // form, the last below the item area; a long one counts its second line.
    const Case cases[] = {{13, "Manter refrigerado entre 0 e 4 graus", 1, 35},
                          {12, longa.c_str(), 1, 35},
                          {14, "Manter refrigerado entre 0 e 4 graus", 2, 24}};
    Lista({702});
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_VEN.PRODUTO");
        db->Execute("DELETE FROM TALVO_MAT.MATERIAL");
        Produto(50, c.observacao);
        SoItens(702, c.itens);
        db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET CODIGO_PRODUTO = 50 WHERE ID_ITEM_NOTA = "
                    "(SELECT MIN(ID_ITEM_NOTA) FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702)");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Pexadil();
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.itens;
        EXPECT_EQ(Texto(0, 23, 7, 20), KitImpressao::Copy(c.observacao, 1, 20)) << c.itens;
        EXPECT_TRUE(P.Paginas()[0].StylesAt(23, 7).Has(platform::print::comp17)) << c.itens;
        EXPECT_EQ(Texto(c.paginas - 1, c.linha_ultimo, 83, 6), std::to_string(100 + 10 * c.itens) + ",00") << c.itens;
    }
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, ANoteThatOutrunsItsCountedFormsCarriesOnTheFormItIsOn)
{
    // Twenty items with a short observation each count twenty lines, two forms: the third form,
    // the last the count gave, carries and brings forward on its own lines and goes on below.
    Produto(50, "Manter refrigerado");
    Lista({702});
    SoItens(702, 20);
    ProdutoDoItem(702, 50);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Pexadil();
    ASSERT_EQ(P.Paginas().size(), 3u);
    EXPECT_EQ(Texto(0, 35, 28, 4), "A TR");
    EXPECT_EQ(Texto(1, 35, 28, 4), "A TR");
    EXPECT_EQ(Texto(2, 35, 1, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(2, 36, 7, 18), "Manter refrigerado");
    EXPECT_EQ(Texto(2, 37, 1, 13), "DE TRANSPORTE");
    EXPECT_EQ(Texto(2, 38, 83, 6), "300,00");
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, DescriptionsAndObservationsAreCutAtTheirLimits)
{
    Produto(50, (std::string(55, 'a') + std::string(100, 'b') + "cccc").c_str());
    std::string descricao;
    // Six runs of 36 letters meet five printed lines, so the F's must not appear. The observation
    // is cut likewise, 55 characters on its first line and 100 on its second, and the four c's are
    // lost.
    for (char c = 'A'; c <= 'F'; ++c) descricao += std::string(36, c);
    Lista({702});
    SoItens(702, 1, descricao);
    ProdutoDoItem(702, 50);
    Pexadil();
    const std::string pagina = Pagina(0);
    for (int l = 0; l < 5; ++l) EXPECT_EQ(Texto(0, 22 + l, 7, 36), std::string(36, static_cast<char>('A' + l)));
    EXPECT_EQ(pagina.find("FFFF"), std::string::npos);
    EXPECT_EQ(Texto(0, 27, 7, 55), std::string(55, 'a'));
    // Reads one column more than the limit, to show that nothing follows the hundredth character.
    EXPECT_EQ(Texto(0, 28, 7, 101), std::string(100, 'b') + " ");
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, OnlyTheFirstFourTitlesPrintInTheirSlots)
{
    for (int i = 3; i <= 5; ++i) Titulo(i, 701, ("1234-" + std::to_string(i)).c_str(), i);
    Lista({701});
    // As a printed note, 701 takes no number, so its titles keep the 1234 they are checked by.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Pexadil();
    EXPECT_EQ(Texto(0, 17, 2, 6), "1234-1");
    EXPECT_EQ(Texto(0, 18, 2, 6), "1234-2");
    EXPECT_EQ(Texto(0, 17, 50, 6), "1234-3");
    EXPECT_EQ(Texto(0, 18, 50, 6), "1234-4");
    EXPECT_EQ(Texto(0, 18, 78, 15), "         400,00");
    EXPECT_EQ(Pagina(0).find("1234-5"), std::string::npos);
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, APrintedNoteOrControlledFormsTakeNoLockAndNoNumber)
{
    struct Case {
        const char* controla;
        const char* situacao701;
        const char* situacoes;
        const char* titulos;
        long long contador;
    };
    // With '0' the printed 701 keeps its number and 702 takes 4712. With '1' or NULL both notes
    // end as 'I' but keep their numbers, and the counter stays at 4711.
    const Case cases[] = {{"0", "I", "701I5678,702I4712", "1234-1,1234-2", 4712},
                          {"1", "N", "701I5678,702I5679", "1234-1,1234-2", 4711},
                          {"NULL", "N", "701I5678,702I5679", "1234-1,1234-2", 4711}};
    for (const auto& c : cases) {
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = ") + c.controla);
        // The run before has written to these rows, so each case sets the statuses, numbers and
        // counter again.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = DECODE(SEQUENCIAL_NOTA_SAIDA, 701, '" +
                    std::string(c.situacao701) + "', 'N'), NOTA_SAIDA = DECODE(SEQUENCIAL_NOTA_SAIDA, 701, 5678, 5679)");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4711");
        Pexadil();
        EXPECT_EQ(Situacoes(), c.situacoes) << c.controla;
        EXPECT_EQ(Titulos(), c.titulos) << c.controla;
        EXPECT_EQ(Contador(5), c.contador) << c.controla;
    }
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, ACompanyWithoutSequenceStopsTheRunWithNothingWritten)
{
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 5");
    try {
        Pexadil();
        FAIL() << "the run went on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "A empresa 5 não possui sequência de nota fiscal cadastrada!");
    }
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Titulos(), "1234-1,1234-2");
    EXPECT_FALSE(Banco().InTransaction());
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, AFailingNumberingBlockLeavesTheSequenceAndTheNote)
{
    // A title number the form number cannot precede within the column's 30 characters.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = '1-" + std::string(28, '9') +
                "' WHERE SEQUENCIAL_TITULO_RECEBER = 2");
    // The new title number would be '4712-' and 28 nines, 33 characters for a column of 30. The
    // note and the sequence must then both stand as before, with no transaction left open.
    EXPECT_ANY_THROW(NumeraNota(5, 701, ""));
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(5), 4711);
    EXPECT_EQ(Titulos(), "1-" + std::string(28, '9') + ",1234-1");
    EXPECT_FALSE(Banco().InTransaction());
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, TheNumberingStepLeavesTheCallersTransactionToTheCaller)
{
    // With a transaction already open, NumeraNota neither commits nor rolls back: its number is
    // visible inside it until the caller's Rollback takes back the number, the sequence and the
    // caller's own row.
    Banco().StartTransaction();
    db->Execute("INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 9)");
    EXPECT_EQ(NumeraNota(5, 701, ""), 4712);
    EXPECT_TRUE(Banco().InTransaction());
    // A failing step does not roll back what the caller wrote before it.
    EXPECT_ANY_THROW(NumeraNota(8, 702, ""));
    EXPECT_TRUE(Banco().InTransaction());
    EXPECT_EQ(Situacoes(), "701I4712,702N5679");
    Banco().Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9").AsInt64(), 0);
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(5), 4711);
}

TEST_F(ImpressaoNotaAvulsaFormularioTest, ADeclinedSetupEndsTheRunWithNothingWritten)
{
    // A printer built on this interface has its setup declined, so the run is handed one of its
    // own instead of the fixture's P.
    PrintUiRecusa recusa;
    platform::print::TRDprint impressora{recusa};
    U_ImpressaoExportacoes::ExecutaExportacao("ex_impressao_nota_avulsa_pexadil", &dono, &impressora);
    for (const auto& pagina : impressora.Paginas()) EXPECT_TRUE(pagina.Empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(5), 4711);
}

}
