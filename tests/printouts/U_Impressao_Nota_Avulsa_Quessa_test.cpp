/*
 * Prints notes 701 and 702 on the Quessa form, which numbers notes from the company's counter or
 * keeps their own numbers, depending on the configuration. The tests follow a number from the
 * counter to the note, its titles and the page, and check that a failure on the way undoes the
 * whole step. Others change company 5's parameters and line of business and look at which columns
 * and boxes appear. Notes set to 'I' beforehand can be printed again without using up a number.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "core/U_DataModule_Library.h"
#include "printouts/U_Impressao_Nota_Avulsa_Quessa.h"

namespace {

// Company 5's parameters: the exit mark, no IPI columns, no transport-service block.
class NotaAvulsaQuessaTest : public NotaAvulsaFormularioTest {
protected:
    void SetUp() override
    {
        NotaAvulsaFormularioTest::SetUp();
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 5}, {"IMPRIME_TIPO_NOTA", 1}, {"IMPRIME_IPI_NOTA", 0},
                                           {"PERCENTUAL_BASE", 0}, {"IMPRIME_FRETE_NOTA", 0}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 5}, {"RAZAO_SOCIAL", "Quessa"}, {"RAMO_ATIVIDADE", "FRIG"}});
    }
    void Quessa() { Imprime("ex_impressao_nota_avulsa_quessa"); }
    void Parametros(const std::string& Set) { db->Execute("UPDATE TALVO_VEN.PARAMETROS SET " + Set); }
};

TEST_F(NotaAvulsaQuessaTest, EachNoteTakesTheNextNumberWithItsPrintedMarkAndShowsItInThePreview)
{
    // Switched off here to show that the export turns the preview on by itself.
    P.OpcoesPreview.Preview = false;
    Quessa();
    ConfereReferencia("avulsa_quessa.txt");
    EXPECT_TRUE(P.OpcoesPreview.Preview);
    EXPECT_EQ(P.Paginas().at(0).Settings().columns, 166);
    // The counter goes from 4711 to 4712 and then 4713, one step per note, and the titles of 701
    // take its new number.
    EXPECT_EQ(Situacoes(), "701I4712,702I4713");
    EXPECT_EQ(Titulos(), "4712-1,4712-2");
    EXPECT_EQ(Contador(5), 4713);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(NotaAvulsaQuessaTest, ANoteThatFailsAfterItsNumberWasReadKeepsItsNumberAndStateAndFreesTheLock)
{
    // The items query fails once the next number has been read under the lock.
    db->Execute("ALTER TABLE TALVO_MAT.ITEM_NOTA_SERVICO RENAME COLUMN IRRF TO VALOR_IRRF");
    EXPECT_ANY_THROW(Quessa());
    // Note 701 fails first and 702 is not reached. The number that had been read goes back with
    // the transaction, so state, titles and counter all stand as before.
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Titulos(), "1234-1,1234-2");
    EXPECT_EQ(Contador(5), 4711);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(NotaAvulsaQuessaTest, ACancelledDialogOpensNothingAndWritesNothing)
{
    dono.Contexto.print_dialog_confirmed = false;
    Quessa();
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_EQ(Contador(5), 4711);
}

TEST_F(NotaAvulsaQuessaTest, ControlledFormsStoreTheNotesOwnNumberAndNeverLowerTheSequence)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 1");
    struct Case {
        int contador;
        long long depois;
    };
    // The counter ends at the larger of its own value and the highest note number: 4711 rises to
    // 5679, while 9000 stays.
    for (const Case c : {Case{4711, 5679}, Case{9000, 9000}}) {
        // Back to 'N', so that the second case stores and marks the notes anew.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + std::to_string(c.contador));
        Quessa();
        EXPECT_EQ(Situacoes(), "701I5678,702I5679") << c.contador;
        EXPECT_EQ(Contador(5), c.depois) << c.contador;
    }
    EXPECT_EQ(Texto(0, 7, 148, 6), "005678");
}

TEST_F(NotaAvulsaQuessaTest, TheCompanysParametersChooseTheExitMarkTheIpiColumnsAndTheTransportBlock)
{
    Lista({701});
    // Already printed, so the three runs of this test do not touch the counter.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', FRETE = 1000, ALIQUOTA_FRETE = 12");
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET IPI = 5, IPI_VALOR = 5.5");
    Parametros("IMPRIME_TIPO_NOTA = 2, IMPRIME_IPI_NOTA = 1, PERCENTUAL_BASE = 10, IMPRIME_FRETE_NOTA = 1");
    Quessa();
    // Value 2 leaves the exit mark blank; 3, tried at the end of the test, prints it.
    EXPECT_EQ(Texto(0, 8, 105, 2), "  ");
    EXPECT_EQ(Texto(0, 28, 148, 4), "5,00");
    EXPECT_EQ(Texto(0, 28, 154, 8), "    5,50");
    // Each of the two items carries an IPI of 5.50, hence 11,00.
    EXPECT_EQ(Texto(0, 47, 116, 5), "11,00");
    EXPECT_EQ(Texto(0, 57, 10, 21), "SERVICO DE TRANSPORTE");
    // Freight 1000, then its 10% from PERCENTUAL_BASE = 100 as the base, then 12% of that = 12 as
    // the tax.
    EXPECT_EQ(Texto(0, 58, 39, 12), "    1.000,00");
    EXPECT_EQ(Texto(0, 59, 39, 12), "      100,00");
    EXPECT_EQ(Texto(0, 60, 39, 12), "       12,00");
    // The additional observations go below the block's last line; without them the closing line
    // stands where it stands without the block.
    EXPECT_EQ(Texto(0, 62, 1, 17), "Entrega na doca 2");
    EXPECT_EQ(LinhaCom(0, 10, U_Impressao_Nota_Avulsa_Quessa::kCanhoto), 63);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = NULL");
    Quessa();
    EXPECT_EQ(LinhaCom(0, 10, U_Impressao_Nota_Avulsa_Quessa::kCanhoto), 62);
    // Without the block: the ICMS rows under their heading.
    Parametros("IMPRIME_TIPO_NOTA = 3, IMPRIME_IPI_NOTA = 0, IMPRIME_FRETE_NOTA = 0");
    Quessa();
    EXPECT_EQ(Texto(0, 8, 105, 2), "XX");
    EXPECT_EQ(Texto(0, 57, 10, 8), "Nat. Op.");
    EXPECT_EQ(Texto(0, 58, 10, 7), "   5101");
    EXPECT_EQ(Texto(0, 28, 159, 5), "12,00");
}

TEST_F(NotaAvulsaQuessaTest, AnIcmsStBaseZeroesTheIcmsBoxesOutsideTheSoapBranch)
{
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 701}, {"CODIGO_TIPO_IMPOSTO", 1},
                                             {"CODIGO_TIPO_TRIBUTACAO", 2}, {"CODIGO_NATUREZA_OPERACAO", 5101},
                                             {"BASE_CALCULO", 500}, {"ALIQUOTA", 18}, {"IMPOSTO_DEBITADO", 54}});
    Lista({701});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    // The second tax row brings a base of 500. Under FRIG it sets the ordinary base to zero, under
    // SOAP the 300 stays, and 500,00 is printed in both cases.
    for (const auto& [ramo, base] : {std::pair{"FRIG", "0,00  "}, std::pair{"SOAP", "300,00"}}) {
        db->Execute(std::string("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = '") + ramo + "' WHERE CODIGO_EMPRESA = 5");
        Quessa();
        EXPECT_EQ(Texto(0, 45, 26, 6), base) << ramo;
        EXPECT_EQ(Texto(0, 45, 85, 6), "500,00") << ramo;
    }
}

TEST_F(NotaAvulsaQuessaTest, FourteenItemLinesFitAFormTheFifteenthGoesOnTheNext)
{
    Lista({702});
    for (const auto& [itens, paginas] : {std::pair{14, 1u}, std::pair{15, 2u}}) {
        SoItens(702, itens);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Quessa();
        ASSERT_EQ(P.Paginas().size(), paginas) << itens;
    }
    EXPECT_EQ(Texto(0, 42, 28, 13), "A TRANSPORTAR");
    EXPECT_EQ(Texto(0, 45, 26, 6), "******");
    EXPECT_EQ(Texto(0, 68, 107, 6), "005679");
    // Fourteen items of 110 to 240 sum to 14 * 175 = 2450; the fifteenth costs 250.
    EXPECT_EQ(Texto(1, 27, 10, 29), "DE TRANSPORTE .....  2.450,00");
    EXPECT_EQ(Texto(1, 28, 147, 10), "    250,00");
    EXPECT_EQ(Texto(1, 7, 148, 6), "005679");
    EXPECT_EQ(LinhaCom(1, 10, U_Impressao_Nota_Avulsa_Quessa::kCanhoto), 62);
}

}
