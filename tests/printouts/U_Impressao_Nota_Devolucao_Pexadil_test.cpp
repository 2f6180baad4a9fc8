/*
 * Prints return 951 on the Pexadil form and checks both the page and what the print writes back:
 * the return's state and number, the invoice sequences and the DOCUMENTO of the batch movements.
 * Situacoes and Documentos condense those rows into one string each, so a single comparison covers
 * changed and untouched rows alike. The number printed is the stored one, the entry invoice's 4521
 * or a newly drawn 4001, and several tests turn on which of them applies and where it is saved.
 * The others check form breaks and the placing of observations.
 */
#include "tests/printouts/NotaDevolucaoFixture.h"

#include "core/U_DataModule_Library.h"
#include "printouts/U_Impressao_Nota_Devolucao_Brovenza.h"
#include "printouts/U_Impressao_Nota_Devolucao_Pexadil.h"

namespace {

using U_Impressao_Nota_Devolucao_Pexadil::kReferenteNotas;

// Return 951 under uncontrolled forms: its products kept in their material's unit, the second of
// them in two batches with their product movements; outgoing invoice 807 (4107) returned too.
class NotaDevolucaoPexadilTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        // With forms uncontrolled a new return draws its number from the sequence, 4000 + 1 =
        // 4001. With the value at 1 it would take the entry invoice's number instead, as a later
        // case shows.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Casa de Carnes Boi Gordo Ltda'");
        db.Insert("TALVO_MAT.FAMILIA", {{"CODIGO_FAMILIA", 1}, {"NOME", "Carnes"}});
        db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 1}, {"NOME", "Bovinos"}});
        db.Insert("TALVO_VEN.LINHA", {{"SEQUENCIAL_LINHA", 1}, {"DESCRICAO", "Linha Resfriados"}});
        for (int p : {1, 2}) {
            db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", p}, {"NOME", "Material"}, {"CODIGO_FAMILIA", 1},
                                             {"CODIGO_GRUPO", 1}, {"CODIGO_UNIDADE_MEDIDA", p == 1 ? "KG" : "CX"}});
            db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = " + std::to_string(p) +
                        ", QUANTIDADE_CAIXA = 1, SEQUENCIAL_LINHA = 1 WHERE SEQUENCIAL_PRODUTO = " + std::to_string(p));
        }
        NotaSaida(807, 3, 4107);
        Nota(951, 962, 807);
        // Batch 1 points at movement 41 and batch 2 at movement 42, both under return item 971.
        // These links are how the print finds the movements to stamp with the invoice number.
        for (int lote : {1, 2}) {
            db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", 40 + lote}, {"DOCUMENTO", "X"}});
            db.Insert("TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM_LOTE",
                      {{"ID_DEVOLUCAO_CLIENTE_ITEM_LOTE", lote}, {"ID_DEVOLUCAO_CLIENTE_ITEM", 971},
                       {"NUMERO_LOTE", lote == 1 ? "L2612A" : "L2612B"}, {"SEQUENCIAL_CONTA_CORRENTE", 40 + lote}});
        }
        // No batch points at movement 49, so it must keep its X in every test. It shows that the
        // stamping stays within the return's own batches.
        db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", 49}, {"DOCUMENTO", "X"}});
    }
    void Imprime() { NotaDevolucaoTest::Imprime("ex_impressao_nota_devolucao_pexadil"); }
    // Sorted by the document itself, not by movement, so stamped numbers come before the X of an
    // untouched row.
    std::string Documentos() { return Coluna("SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO ORDER BY 1"); }
    // The page's line from the column on, its trailing blanks cut.
    std::string Linha(std::size_t Pagina, int L, int Coluna = 1) const
    {
        // The length shrinks as the column grows, so the read ends at column 139 wherever it
        // starts. On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // yields an empty string.
        std::string t = Texto(Pagina, L, Coluna, 140 - Coluna);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
};

TEST_F(NotaDevolucaoPexadilTest, PrintsItsFormNumberedAndStampsTheBatches)
{
    Imprime();
    NotaSaidaTest::ConfereReferencia("devolucao_pexadil.txt", platform::print::DumpPages(P.Paginas()));
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Texto(0, 2, 75, 2), "XX");
    EXPECT_EQ(Linha(0, 10, 64), "11.222.333/0001-81     10/12/2026");
    // The description is cut to 25 characters before the slash and the product line's name; the
    // read itself ends after 45.
    EXPECT_EQ(Texto(0, 22, 2, 45), "1001  Contrafile bovino resfria/Linha Resfria");
    EXPECT_EQ(Texto(0, 22, 53, 10), "KG   2,000");
    EXPECT_EQ(Linha(0, 23, 8), "Lotes: L2612A, L2612B");
    EXPECT_EQ(Texto(0, 22, 94, 3), "12%");
    // The returned notes come last, one line below the last item.
    EXPECT_EQ(Linha(0, 26, 2), std::string(kReferenteNotas) + "4100/4107");
    EXPECT_EQ(Linha(0, 61, 5), "004001");
    // The drawn number is saved on the return and in one sequence; the other two sequences stay at
    // 4000.
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");
    EXPECT_EQ(Documentos(), "4001,4001,X");
}

TEST_F(NotaDevolucaoPexadilTest, ADeclinedSetupWritesNothing)
{
    // Declining the printer setup must stop the report before a number is drawn, otherwise the
    // sequence would skip a number for a page that was not printed.
    ui.setup = false;
    Imprime();
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_FALSE(P.Aberto());
    EXPECT_EQ(Situacoes(), "951N/4000,4000,4000");
    EXPECT_EQ(Documentos(), "X,X,X");
}

TEST_F(NotaDevolucaoPexadilTest, TheNumberFollowsTheReturnsStateAndKind)
{
    struct Case {
        const char* situacao;
        const char* numero_gravado;
        const char* tipo_nota;
        int controla_formulario;
        const char* impresso;
        const char* situacoes;
        const char* documentos;
    };
    const Case cases[] = {
        // A reprint shows the stored number and writes nothing.
        {"I", "3999", "N", 0, "003999", "951I3999/4000,4000,4000", "X,X,X"},
        {"I", "NULL", "N", 0, "004521", "951I/4000,4000,4000", "X,X,X"},
        // A "T" note or controlled forms take the entry invoice's number, drawing none.
        {"N", "NULL", "T", 0, "004521", "951I/4000,4000,4000", "4521,4521,X"},
        {"N", "NULL", "N", 1, "004521", "951I/4000,4000,4000", "4521,4521,X"},
    };
    for (const auto& c : cases) {
        // The stored number is joined in without quotes, so the text NULL in a case becomes an SQL
        // null, while 3999 becomes a number.
        db->Execute(std::string("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = '") + c.situacao +
                    "', NUMERO_NOTA_ENTRADA = " + c.numero_gravado + ", TIPO_NOTA = '" + c.tipo_nota + "'");
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = " + std::to_string(c.controla_formulario));
        // Stamps from the previous case would otherwise remain and pass for stamps of this one.
        // The sequences need no reset, since none of these cases draws from them.
        db->Execute("UPDATE TALVO_VEN.CONTA_CORRENTE_PRODUTO SET DOCUMENTO = 'X'");
        Imprime();
        EXPECT_EQ(Linha(0, 61, 5), c.impresso) << c.situacao << c.tipo_nota << c.controla_formulario;
        EXPECT_EQ(Situacoes(), c.situacoes) << c.situacao << c.tipo_nota << c.controla_formulario;
        EXPECT_EQ(Documentos(), c.documentos) << c.situacao << c.tipo_nota << c.controla_formulario;
    }
}

TEST_F(NotaDevolucaoPexadilTest, AnEntryInvoicePrintedOrCancelledKeepsTheDrawnNumberOffTheReturnAndTheSequence)
{
    for (const char* entrada : {"I", "C"}) {
        // The print marks the return as I. Left so, the second round would be a reprint without a
        // stored number and would show 4521 instead of drawing one.
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'N', NUMERO_NOTA_ENTRADA = NULL");
        db->Execute(std::string("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = '") + entrada + "'");
        db->Execute("UPDATE TALVO_VEN.CONTA_CORRENTE_PRODUTO SET DOCUMENTO = 'X'");
        Imprime();
        EXPECT_EQ(Linha(0, 61, 5), "004001") << entrada;
        // The return is marked but its number stays empty and the sequence stays at 4000, so the
        // second round draws 4001 again. The page and the batch movements do carry the drawn
        // number.
        EXPECT_EQ(Situacoes(), "951I/4000,4000,4000") << entrada;
        EXPECT_EQ(Documentos(), "4001,4001,X") << entrada;
        // The print has to close its own transaction on this path too, or the next round would
        // start inside it.
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction()) << entrada;
    }
}

TEST_F(NotaDevolucaoPexadilTest, AReturnNumberedInsideTheCallersTransactionIsMarkedAndCommitted)
{
    // Opened by the test to stand for a caller already in a transaction. The print does not leave
    // it pending: it is committed by the time the call returns, together with the number, the mark
    // and the stamps.
    DataModule_Library->Database1.StartTransaction();
    Imprime();
    EXPECT_EQ(Linha(0, 61, 5), "004001");
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
    EXPECT_EQ(Situacoes(), "951I4001/4001,4000,4000");
    EXPECT_EQ(Documentos(), "4001,4001,X");
}

TEST_F(NotaDevolucaoPexadilTest, ACompanyWithoutSequenceStopsRolledBack)
{
    db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
    EXPECT_THROW(Imprime(), std::exception);
    // Only two sequences are listed because the row of company 3 was deleted. The return is still
    // N without a number, so the failure left no partial marking behind.
    EXPECT_EQ(Situacoes(), "951N/4000,4000");
    EXPECT_EQ(Documentos(), "X,X,X");
}

TEST_F(NotaDevolucaoPexadilTest, FifteenLinesAFormAndTheLastCountedFormNeverBreaks)
{
    // Leaves invoice 4100 as the only returned note, so that the notes text is the same short line
    // in all the cases.
    db->Execute("DELETE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE ID_DEVOLUCAO_CLIENTE_NOTA = 962");
    struct Case {
        int itens;
        std::size_t paginas;
    };
    // 14 products and the returned notes count 15 lines, one form; 15 go on; 29 count two
    // forms: the second, the last counted, takes its 14 products and the notes below them.
    const Case cases[] = {{14, 1}, {15, 2}, {29, 2}};
    for (const auto& c : cases) {
        // Keeps each round a reprint. The return has no stored number, so the page shows the entry
        // invoice's 4521 and nothing is drawn between rounds.
        db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I'");
        SoItens(c.itens);
        Imprime();
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.itens;
        const std::size_t ultima = c.paginas - 1;
        EXPECT_NE(Pagina(ultima).find(std::string(kReferenteNotas) + "4100"), std::string::npos) << c.itens;
        for (std::size_t f = 0; f < ultima; ++f) {
            EXPECT_EQ(Linha(f, 37, 28), std::string(U_Impressao_Nota_Devolucao_Brovenza::kATransportar) +
                                            (f == 0 ? "15,00" : "29,00")) << c.itens;
            // A form that goes on shows asterisks where the last form has its totals.
            EXPECT_EQ(Linha(f, 42, 8), "******          ******                    ******              ******      ******");
            EXPECT_EQ(Linha(f, 63, 5), "4521") << c.itens;
            EXPECT_EQ(Linha(f + 1, 22), std::string(U_Impressao_Nota_Devolucao_Brovenza::kDeTransporte) +
                                            (f == 0 ? "15,00" : "29,00")) << c.itens;
        }
    }
    SoItens(14);
    Imprime();
    EXPECT_EQ(Texto(0, 35, 2, 4), "1002");
    EXPECT_EQ(Linha(0, 37, 2), std::string(kReferenteNotas) + "4100");
}

TEST_F(NotaDevolucaoPexadilTest, ObservationsTheirLinesAndTheFirstNotesProperty)
{
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = 'ICMS diferido conforme regulamento'");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET OBSERVACAO = '" + std::string(60, 'o') + "' WHERE SEQUENCIAL_PRODUTO = 1");
    db->Execute("UPDATE TALVO_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = '" + std::string(60, 'a') + std::string(60, 'b') + "c'");
    // A missing rate must leave the percent sign without a figure, where the plain page shows 12%.
    db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET ALIQUOTA = NULL");
    db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 5}, {"NOME", "Sitio Alegre"},
                                               {"ENDERECO", "Estrada do Olho d'Agua km 4"}, {"UF", "SP"}});
    // Only invoice 801 is given the property, although 807 is returned as well; the page must take
    // name, address and state from it.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 5 WHERE SEQUENCIAL_NOTA_SAIDA = 801");
    Imprime();
    // The batches follow the observation within its 85 characters, over two lines.
    EXPECT_EQ(Linha(0, 23, 8), std::string(55, 'o'));
    // The 60 characters of observation, five blanks and the first 20 of the batch text make 85, so
    // the last batch loses its final B. The first line takes 55 of them and this one the other 30.
    EXPECT_EQ(Linha(0, 24, 8), std::string(5, 'o') + "     Lotes: L2612A, L2612");
    EXPECT_EQ(Texto(0, 25, 2, 4), "1002");
    EXPECT_EQ(Linha(0, 27, 2), "ICMS diferido conforme regulamento");
    EXPECT_EQ(Linha(0, 28, 2), std::string(kReferenteNotas) + "4100/4107");
    EXPECT_EQ(Texto(0, 22, 94, 2), "% ");
    EXPECT_EQ(Texto(0, 12, 2, 42), "Sitio Alegre-Estrada do Olho d'Agua km 4  ");
    EXPECT_EQ(Texto(0, 12, 48, 2), "  ");
    EXPECT_EQ(Texto(0, 14, 2, 2), "0 ");
    EXPECT_EQ(Texto(0, 14, 60, 2), "SP");
    // The 121 characters are split 60, 60 and 1, so the single c lands on the third line, 38.
    EXPECT_EQ(Linha(0, 36, 2), std::string(60, 'a'));
    EXPECT_EQ(Linha(0, 38, 2), "c");
}

TEST_F(NotaDevolucaoPexadilTest, TheDeclarationInSlicesOfSixty)
{
    // These 122 characters give slices of 60, 60 and 2. The second and third get a leading blank,
    // which comes on top of the sixty and does not shorten the slice.
    const std::string texto = std::string(60, 'a') + std::string(60, 'b') + "cd";
    EXPECT_EQ(U_Impressao_Nota_Devolucao_Pexadil::LinhasDeclaracao(texto),
              (std::vector<std::string>{std::string(60, 'a'), " " + std::string(60, 'b'), " cd"}));
    EXPECT_EQ(U_Impressao_Nota_Devolucao_Pexadil::TextoNotasDevolvidas({}), "");
}

}
