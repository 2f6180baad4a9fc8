/*
 * Prints returns on the Brovenza form, which numbers a new return from the company's sequence row.
 * The next number is stored in full in both the return and the sequence, while the form shows its
 * last six digits; a return already printed keeps the number it has. The remaining tests follow
 * the page breaks, the caller's transaction, the rates and the address taken from the entry
 * invoice's property.
 */
#include "tests/printouts/NotaDevolucaoBrovenzaFixture.h"

#include "core/U_DataModule_Library.h"
#include "platform/text/NumberFormat.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"

namespace {

using U_Impressao_Nota_Devolucao_Brovenza::UltimosSeis;

TEST_F(NotaDevolucaoBrovenzaTest, TheFormPrintsItsPageUnderTheNextNumber)
{
    ConfereFormulario("ex_impressao_nota_devolucao_brovenza", "devolucao_brovenza.txt");
}

TEST_F(NotaDevolucaoBrovenzaTest, TheNumberByItsLastSixDigits)
{
    struct Case {
        double sequencia;
        const char* impresso;
        const char* gravado;
    };
    // A number ending in six zeros is skipped.
    const Case cases[] = {{1234566, "234567", "1234567"}, {999999, "000001", "1000001"}};
    for (const auto& c : cases) {
        // Without this the second pass would be a reprint under the number stored by the first.
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + platform::text::FloatToStr(c.sequencia) +
                    " WHERE CODIGO_EMPRESA = 3");
        Imprime("ex_impressao_nota_devolucao_brovenza");
        EXPECT_EQ(Texto(0, 3, 130, 6), c.impresso) << c.sequencia;
        EXPECT_EQ(Coluna("SELECT NUMERO_NOTA_ENTRADA FROM TALVO_VEN.DEVOLUCAO_CLIENTE"), c.gravado) << c.sequencia;
    }
    // A number shorter than six digits is returned as it is, without padding.
    EXPECT_EQ(UltimosSeis(4521), "4521");
}

TEST_F(NotaDevolucaoBrovenzaTest, AReprintKeepsItsNumberAndMovesNoSequence)
{
    // The stored 3999 is below the counter's 4000, so a newly drawn number would show up as 4001.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I', NUMERO_NOTA_ENTRADA = 3999");
    Imprime("ex_impressao_nota_devolucao_brovenza");
    EXPECT_EQ(Texto(0, 3, 130, 4), "3999");
    EXPECT_EQ(Situacoes(), "951I3999/4000,4000,4000");

    // A company without a sequence row stops, rolled back, with nothing marked.
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N'");
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
    EXPECT_THROW(Imprime("ex_impressao_nota_devolucao_brovenza"), std::exception);
    // The return keeps N and its old number, and only the other two companies' counters are left
    // to list.
    EXPECT_EQ(Situacoes(), "951N3999/4000,4000");
}

TEST_F(NotaDevolucaoBrovenzaTest, AReturnNumberedInsideTheCallersTransactionIsMarkedAndCommitted)
{
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
    platform::db::Database& banco = DataModule_Library->Database1;
    banco.StartTransaction();
    Imprime("ex_impressao_nota_devolucao_brovenza");
    EXPECT_EQ(Texto(0, 3, 130, 4), "4001");
    // The transaction was opened by the caller, yet the export ends it; code that calls it inside
    // a transaction no longer holds one afterwards.
    EXPECT_FALSE(banco.InTransaction());
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");
}

TEST_F(NotaDevolucaoBrovenzaTest, TwentyOneItemsCarryOnLineThirtyEight)
{
    SoItens(21);
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CEP = '17000000'");
    Imprime("ex_impressao_nota_devolucao_brovenza");
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 37, 24, 7), "   1002");
    EXPECT_EQ(Texto(0, 38, 32, 26), std::string(U_Impressao_Nota_Devolucao_Brovenza::kATransportar) + "19,00");
    EXPECT_EQ(Texto(0, 50, 64, 8), "DIVERSAS");
    // The first form prints the postal code as stored, the next one with its hyphen.
    EXPECT_EQ(Texto(0, 13, 109, 9), "17000000 ");
    EXPECT_EQ(Texto(1, 13, 109, 9), "17000-000");
    EXPECT_EQ(Texto(1, 19, 32, 26), std::string(U_Impressao_Nota_Devolucao_Brovenza::kDeTransporte) + "19,00");
    EXPECT_EQ(Texto(1, 21, 24, 7), "   1002");
    EXPECT_EQ(Texto(1, 22, 24, 7), "       ");
    EXPECT_EQ(Texto(1, 41, 105, 21), std::string(15, ' ') + "230,00");
}

TEST_F(NotaDevolucaoBrovenzaTest, TheEleventhBreakOfA199ItemReturnFindsNoFormLeft)
{
    // 199 items: the estimate of 20 a form gives 10 forms while 19 and then 18 a form take 11
    // breaks; the eleventh carries over on the last form, which then closes the return.
    SoItens(199);
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_devolucao_brovenza");
    ASSERT_EQ(P.Paginas().size(), 11u);
    EXPECT_EQ(Texto(10, 19, 32, 13), "DE TRANSPORTE");
    // The first form's 19 items and 18 on each of the ten others make 199, so the last item lands
    // on the final row, and a carry-over line still follows it although nothing is left to carry.
    EXPECT_EQ(Texto(10, 37, 24, 7), "   1002");
    EXPECT_EQ(Texto(10, 38, 32, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(10, 41, 105, 21), std::string(15, ' ') + "230,00");
}

TEST_F(NotaDevolucaoBrovenzaTest, RatesAndTheEntryInvoicesProperty)
{
    // A null rate prints the sign alone, while the zero set further down prints as 0%.
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET ALIQUOTA = NULL");
    db.Insert("TALVO_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 77}, {"ENDERECO", "Fazenda Boa Vista"},
                                                {"CNPJ", "99888777000166"}, {"TELEFONE", "14 9999-0000"}});
    db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 77");
    Imprime("ex_impressao_nota_devolucao_brovenza");
    EXPECT_EQ(Texto(0, 19, 133, 5), "    %");
    EXPECT_EQ(Texto(0, 13, 24, 17), "Fazenda Boa Vista");
    // The property row inserted above has no district, yet one still prints beside the property's
    // address.
    EXPECT_EQ(Texto(0, 13, 81, 14), "Jardim America");
    EXPECT_EQ(Texto(0, 11, 101, 14), "99888777000166");
    EXPECT_EQ(Texto(0, 15, 75, 12), "14 9999-0000");

    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET ALIQUOTA = 0");
    Imprime("ex_impressao_nota_devolucao_brovenza");
    EXPECT_EQ(Texto(0, 19, 133, 5), "   0%");
}

}
