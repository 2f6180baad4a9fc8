#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaBrovenza.h"

#include "core/U_ImpressaoExportacoes.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using platform::print::TRDprint;

class BrovenzaTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        // With 0 here the numbers come from the stored sequence; the test of a typed first number
        // sets 5 and supplies the number itself.
        janela->controla_formulario = 0;
        janela->clausula_in = "501,502";
        // Adding the title's key gives each title its own due date: title 1 falls on 05/04/2024,
        // the date expected on the page.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
        // Titles 1 and 2 are tied to note 501. Title 3 is left out, which is why its number stays
        // 55-3 while the other two take the note's new number.
        for (int titulo : {1, 2})
            db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"SEQUENCIAL_NOTA_SAIDA", 501}, {"SEQUENCIAL_PEDIDO", 61}});
        // The customer's order number is built from the order key, so order 61 becomes OC-61 and
        // the page shows which order it came from.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-' || SEQUENCIAL_PEDIDO,"
                    " OBSERVACAO_NOTA = 'Entregar pela manha'");
        // The billing windows write the freight and its rate; the database keeps the freight's ICMS with them.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 20, ALIQUOTA_FRETE = 12");
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint1; }

    void Imprime(bool novo = false)
    {
        // Preview keeps the run away from a printer, and the driver must be told of it before the
        // print starts. One preview is expected for the whole run, however many notes it holds.
        P().OpcoesPreview.Preview = true;
        driver.ExpectPreview();
        if (novo)
            U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenzaNovo(&variavel);
        else
            U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenza(&variavel);
        driver.Verify();
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        // Trailing blanks are cut, so an empty cell compares equal to an empty string, while
        // leading blanks stay and still prove the alignment. A page that does not exist throws
        // instead of reading as blank.
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
    std::string Titulos() { return Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"); }
};

TEST_F(BrovenzaTest, NotesAreNumberedAndMarkedBeforeTheirPageAndAReprintKeepsItsNumber)
{
    auto& impressao = U_Nota_Faturada_Impressao::Impressao(*janela);
    // The text is kept before printing, to be compared with the query afterwards.
    const std::string itensDoFormulario = impressao.Q_Item_Nota.SQL().Text();
    Imprime();
    // The layout reads its own item query: the form's item query keeps its text for the other layouts.
    EXPECT_EQ(impressao.Q_Item_Nota.SQL().Text(), itensDoFormulario);
    EXPECT_TRUE(impressao.Q_Item_Nota_Brovenza.Active());
    ConfereReferencia("brovenza.txt", platform::print::DumpPages(P().Paginas()));
    ASSERT_EQ(P().Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 3, 130, 4), "1234");
    EXPECT_EQ(Texto(0, 64, 124, 4), "1234");
    EXPECT_EQ(Texto(1, 3, 130, 4), "1235");
    EXPECT_EQ(Texto(0, 16, 45, 46), "Titulo : 1234-1  VENC : 05/04/2024 Valor : 100");
    // The second note has no related titles, so the line that lists them stays empty.
    EXPECT_EQ(Texto(1, 16, 45, 6), "");
    EXPECT_EQ(Texto(0, 11, 101, 18), "11.222.333/0001-81");
    EXPECT_EQ(Texto(0, 51, 55, 20), "Ref. Pedido Nº OC-61");
    EXPECT_EQ(Texto(0, 53, 78, 29), U_NotaSaidaBrovenza::kPostoFiscal + std::string("051-7"));
    // The freight is 20 and its rate 12%, which gives the 2,40 printed here.
    EXPECT_EQ(Texto(0, 58, 24, 48), "ICMS do Frete R$ 2,40 , a ser recolhido em conta");
    EXPECT_EQ(Texto(0, 46, 91, 1), "1");
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
    EXPECT_EQ(Titulos(), "1234-1,1234-2,55-3");
    // The sequence holds the last number used, 1235, not the next free one.
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1235);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());

    // Printed before: the stored numbers print again and nothing is written.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET TIPO_TRANSPORTE = 'PR'");
    Imprime();
    EXPECT_EQ(Texto(0, 3, 130, 4), "1234");
    EXPECT_EQ(Texto(1, 3, 130, 4), "1235");
    EXPECT_EQ(Texto(0, 44, 65, 13), "CARGA PROPRIA");
    EXPECT_EQ(Texto(0, 46, 91, 1), "");
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1235);
}

TEST_F(BrovenzaTest, NotesNumberedInsideTheCallersTransactionAreMarkedAndCommitted)
{
    platform::db::Database& banco = DataModule_Library->Database1;
    // The caller opens the transaction and the print closes it: the marks are still there
    // afterwards and no transaction is left. Work the caller had pending goes in with the same
    // commit.
    banco.StartTransaction();
    Imprime();
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
    EXPECT_FALSE(banco.InTransaction());
}

TEST_F(BrovenzaTest, ATypedFirstNumberIsAdvancedPerNoteAndAnEmptyListIsRefused)
{
    janela->controla_formulario = 5;
    janela->numero_nota_inicial = 2000000;
    Imprime();
    EXPECT_EQ(Situacoes(), "501I2000000,502I2000001");
    // The database keeps all seven digits, but the paper shows the last six, so 2000001 appears as
    // 000001.
    EXPECT_EQ(Texto(1, 3, 130, 6), "000001");
    // The window is left on the next free number: two notes used 2000000 and 2000001.
    EXPECT_EQ(janela->numero_nota_inicial, 2000002);

    janela->clausula_in = "";
    EXPECT_THROW(U_NotaSaidaBrovenza::ImprimeNotaSaidaBrovenza(&variavel), std::invalid_argument);
    // The refusal comes before the print job opens, so no job stays open and the states below are
    // unchanged.
    EXPECT_FALSE(U_Nota_Faturada_Impressao::Impressao(*janela).RDprint1.Aberto());
    driver.Verify();
    EXPECT_EQ(Situacoes(), "501I2000000,502I2000001");
}

TEST_F(BrovenzaTest, TwentyCountedRowsFillOnePageAndTheTwentyFirstCarriesTheTotalOver)
{
    janela->clausula_in = "501";
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_NOTA = NULL");
    struct Caso {
        int produtos, descontos;
        std::size_t paginas;
    };
    for (const Caso c : {Caso{20, 0, 1}, Caso{18, 2, 1}, Caso{21, 0, 2}, Caso{19, 2, 2}}) {
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        // The items added by the previous case have keys above 100 and go away here; the note's
        // own two items stay.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO > 100");
        // Counting starts at 2 because the note already has two products, so 20 products means
        // adding 18.
        for (int i = 2; i < c.produtos; ++i) Item(100 + i, 501, "000", "001", 1, 10.0);
        for (int i = 0; i < c.descontos; ++i)
            db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO",
                      {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"TIPO", i ? "CO" : "PR"}, {"VALOR", 5}});
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        Imprime();
        ASSERT_EQ(P().Paginas().size(), c.paginas) << c.produtos;
        if (c.paginas == 1) {
            EXPECT_EQ(Texto(0, 38, 33, 7), c.descontos ? "DESCONT" : "Picanha");
            EXPECT_EQ(Texto(0, 39, 32, 13), "");
            continue;
        }
        // Page one holds 20 counted rows (a discount row counts twice), then the carried
        // total and asterisks in the boxes.
        EXPECT_EQ(Texto(0, 38, 33, 7), c.descontos ? "DESCONT" : "Picanha") << c.produtos;
        // Texto cuts trailing blanks, so the constant has to be cut in the same way before
        // comparing.
        EXPECT_EQ(Texto(0, 39, 32, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kATransportar));
        EXPECT_EQ(Texto(0, 41, 24, 6), "******");
        EXPECT_EQ(Texto(0, 64, 124, 3), "101");
        EXPECT_EQ(Texto(1, 3, 130, 3), "101");
        EXPECT_EQ(Texto(1, 19, 32, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kDeTransporte));
        EXPECT_EQ(Texto(1, 20, 33, 7), c.descontos ? "DESCONT" : "Picanha");
        // Asterisks mark a page that continues; the last page must not have them in this box.
        EXPECT_EQ(Texto(1, 41, 24, 6) == "******", false);
    }
}

TEST_F(BrovenzaTest, DiscountRowsNameTheirKindAndAnOrderWithoutCustomerOrderKeepsItsLabel)
{
    janela->clausula_in = "501";
    // Treating the note as printed keeps four runs in a row from using up numbers.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = NULL, OBSERVACAO_NOTA = NULL");
    const std::pair<const char*, const char*> tipos[] = {{"PR", "DESCONTO PROMOCIONAL"},
                                                         {"ES", "DESCONTO ESPECIAL"},
                                                         {"CO", "DESCONTO CONCEDIDO"},
                                                         {"TR", "DESCONTO PROMOCIONAL **"}};
    for (const auto& [tipo, nome] : tipos) {
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO",
                  {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"TIPO", tipo}, {"VALOR", 5}});
        Imprime();
        EXPECT_EQ(Texto(0, 21, 33, 35), nome) << tipo;
        EXPECT_EQ(Texto(0, 21, 101, 11), "       5,00") << tipo;
    }
    EXPECT_EQ(Texto(0, 51, 55, 20), "Ref. Pedido Nº");
}

TEST_F(BrovenzaTest, TheNewFormPrintsIpiAndAPropertysCnpjUnderTheCompanyMask)
{
    janela->clausula_in = "501";
    // The customer is a person while the rural property below has a company number, so the two
    // masks cannot be mistaken for each other.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = 'F', CGC = '123.456.789-01'");
    db.Insert("TALVO_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"CODIGO_CLIENTE", 77},
                                               {"ENDERECO", "Estrada do Sitio km 4"}, {"CNPJ", "33.444.555/0001-66"},
                                               {"CIDADE", "Bonito"}, {"UF", "MS"}});
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI_NFE = 5, VALOR_IPI_NFE = 25");
    // This link makes the new form take the number and address from the property instead of from
    // the customer.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 1");
    Imprime(true);
    ConfereReferencia("brovenza_novo.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Texto(0, 11, 101, 18), "33.444.555/0001-66");
    EXPECT_EQ(Texto(0, 13, 24, 21), "Estrada do Sitio km 4");
    EXPECT_EQ(Texto(0, 19, 127, 11), " 5%   25,00");
    EXPECT_TRUE(P().UsaGerenciadorImpr);

    // The first form masks the customer's own number as a person's.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime();
    EXPECT_EQ(Texto(0, 11, 101, 14), "123.456.789-01");
}

TEST(BrovenzaNumero, TheFormNumberPrintsWithoutZerosOrAsItsLastSix)
{
    // Up to 999999 the number prints as it is, without padding. Beyond that the last six digits
    // are kept with their zeros, so 2000001 gives 000001 and not 1.
    for (const auto& [numero, texto] : std::vector<std::pair<double, std::string>>{
             {1234, "1234"}, {999999, "999999"}, {2000001, "000001"}, {12345678, "345678"}})
        EXPECT_EQ(U_NotaSaidaBrovenza::TextoNumero(numero), texto) << numero;
    // Both exports must be found by these exact names, including the different spelling of the
    // second, since a lookup by name is how they are reached.
    for (const char* nome : {"ex_impressao_nota_saida_brovenza", "ex_ImpressaoNotaSaidaBrovenzaNovo"})
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(nome), nullptr) << nome;
}

}
