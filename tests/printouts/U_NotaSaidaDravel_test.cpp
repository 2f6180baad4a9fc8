/*
 * Prints notes on the Dravel form, its Dravelkt variant and the form of company 6, checking pages,
 * ports, states and refusals. The fixture replaces each printer port with a file in a temporary
 * folder and sends raw spooler output to another file, so a test can tell where a job went. Texto
 * reads the pages of RDprint, Enviado reads a port file, and Situacoes shows whether notes were
 * marked. The kind, the category and the note focused in the window steer the choice of port and
 * form, so tests set them before printing.
 */
#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaDravel.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/Port.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaPralinde.h"

#include "tests/printouts/NotaSaidaFixture.h"

#include <filesystem>

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

class DravelTest : public NotaSaidaTest {
protected:
    // The window's query is widened by putting two columns ahead of the fixture's own SELECT,
    // whose first six characters are cut off with substr(6). The base set-up must run first, since
    // the window and database come from it.
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        // The window's note query also gives the kind and the delivery place the forms read.
        janela->sql_impressao = "SELECT NOTA_SAIDA.ESPECIE, DECODE(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, 501, 'Filial Centro')"
                                " FILIAL_LOCAL_ENTREGA," +
                                std::string(kNotas).substr(6);
        portas = std::filesystem::temp_directory_path() / "dravel_portas";
        // Files left by an interrupted run would look like output of this one, so the folder is
        // emptied before it is created.
        std::filesystem::remove_all(portas);
        std::filesystem::create_directories(portas);
        // Each billing type gets a port of its own, so the file that receives the text tells which
        // type was picked.
        for (int tipo : {3, 4, 5})
            db.Insert("TALVO_VEN.TIPO_FATURAMENTO", {{"ID_TIPO_FATURAMENTO", tipo}, {"PORTA_IMPRESSORA", Porta(tipo)}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SERIE = 'U'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET MARCA = 'DRV'");
        // The spooler settings are shared beyond this fixture, so a copy is kept before they
        // change and is put back in TearDown.
        spooler = platform::print::Spooler();
        // Raw jobs are appended to a file by the shell instead of reaching a printer. Appending
        // means that several jobs in one test add up in the same file.
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat >> " + (portas / "spooler").string()};
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_CORPO_NOTA = 'Entregar na doca 3' || CHR(13) || 'pela manha'");
        // The figures agree with one another: 12% of 100 is 12.
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 5101},
                                                 {"BASE_CALCULO", 100}, {"ALIQUOTA", 12}, {"IMPOSTO_DEBITADO", 12}});
        // With note 501 alone in the list, note 502 serves as the control: its state must stay G.
        SoNota(501);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(portas);
        // Without this, later tests in the same process would send their raw jobs to the folder
        // just removed.
        platform::print::Spooler() = spooler;
        NotaSaidaTest::TearDown();
    }

    // The path doubles as port name and output file, so the same call serves to register the port
    // and to look for what was sent.
    std::string Porta(int tipo) const { return (portas / ("tipo" + std::to_string(tipo))).string(); }
    std::string Enviado(int tipo) const { return Arquivo(Porta(tipo)); }
    static std::string Arquivo(const std::filesystem::path& caminho)
    {
        // Binary mode keeps printer control bytes and line ends as they were written. A file that
        // cannot be opened reads as an empty string, so a search for text in it fails cleanly.
        std::ifstream in(caminho, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }
    void SoNota(int nota)
    {
        // The list with CHAVE 0 names the notes of the run; deleting first makes the given note
        // the only one.
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
        db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", nota}});
    }
    // Runs the Dravel export with each note's pages shown in the preview.
    void Imprime(int notas = 1)
    {
        P().OpcoesPreview.Preview = true;
        // This form shows one preview for each note, so the number of expected previews has to
        // match the number of notes.
        for (int i = 0; i < notas; ++i) driver.ExpectPreview();
        U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel);
        driver.Verify();
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
    // Only products on the note, `linhas` rows in all.
    void Produtos(int linhas)
    {
        // Body remarks and the seal number would take rows of their own, so both are switched off
        // before products are counted.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0'");
        // The count is kept between calls: asking for 14 and then 15 adds a single item. It can
        // only grow, so cases must come in rising order.
        for (; itens < linhas; ++itens) Item(100 + itens, 501, "000", "001", 1, 10.0);
    }

    std::filesystem::path portas;
    platform::print::SpoolerSettings spooler;
    // The note starts with two items, and the keys of added ones continue from there at 102.
    int itens = 2;
};

TEST_F(DravelTest, ANotePrintsUnderItsOwnNumberAndIsMarkedWithTheCompanysSeries)
{
    Imprime();
    ConfereReferencia("dravel.txt", platform::print::DumpPages(P().Paginas()));
    // The page pads the number to six digits, while the database and the window keep it as 101.
    EXPECT_EQ(Texto(0, 4, 144, 6), "000101");
    EXPECT_EQ(Texto(0, 4, 106, 2), "XX");
    EXPECT_EQ(Texto(0, 48, 50, 3), "DRV");
    EXPECT_EQ(Texto(0, 62, 30, 31), "Local de Entrega: Filial Centro");
    EXPECT_EQ(Lista("SELECT SEQUENCIAL_NOTA_SAIDA || SITUACAO || SERIE || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                    " ORDER BY 1"),
              "501IU101,502G1102");
    // The print date is set on the order of the printed note alone.
    EXPECT_EQ(Lista("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO WHERE DATA_IMPRESSAO_NOTA IS NOT NULL"), "61");
    EXPECT_EQ(janela->numero_nota_inicial, 101);
    for (const char* nome : {"ex_impressao_nota_saida_dravel", "ex_impressao_nota_saida_dravelkt"})
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(nome), nullptr) << nome;
}

TEST_F(DravelTest, FourteenRowsFitOneFormAndTheFifteenthCarriesTheTotalToASecond)
{
    struct Caso { int linhas; std::size_t formularios; };
    for (const Caso c : {Caso{14, 1}, {15, 2}}) {
        Produtos(c.linhas);
        Imprime();
        ASSERT_EQ(P().Paginas().size(), c.formularios) << c.linhas;
        if (c.formularios == 1) {
            EXPECT_EQ(Texto(0, 33, 12, 7), "Picanha");
            EXPECT_EQ(platform::print::DumpPages(P().Paginas()).find("TRANSPORT"), std::string::npos);
            continue;
        }
        EXPECT_EQ(Texto(0, 33, 12, 7), "Picanha");
        EXPECT_EQ(Texto(0, 34, 28, 34), std::string(U_NotaSaidaPralinde::kATransportar) + "720,00");
        EXPECT_EQ(Texto(0, 56, 2, 27), "Folha 01 / 02 - Continua...");
        EXPECT_EQ(Texto(0, 39, 12, 6), "******");
        // The text sits at column 12 on a form that continues and at column 88 on the last one, so
        // its place depends on whether the totals are printed.
        EXPECT_EQ(Texto(0, 36, 12, 56), U_NotaSaidaPralinde::kPortariaCAT);
        EXPECT_EQ(Texto(1, 20, 10, 35), std::string(U_NotaSaidaPralinde::kDeTransporte) + "720,00");
        EXPECT_EQ(Texto(1, 21, 12, 7), "Picanha");
        EXPECT_EQ(Texto(1, 56, 2, 13), "Folha 02 / 02");
        EXPECT_EQ(Texto(1, 36, 88, 56), U_NotaSaidaPralinde::kPortariaCAT);
        EXPECT_EQ(Texto(1, 17, 10, 10), "") << "the seal line goes on the first form only";
    }
}

TEST_F(DravelTest, TheKindAndCategoryPickTheBillingTypesPortAndAMissingPortStopsBeforeAnyMark)
{
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0'");
    struct Caso { const char* especie; int categoria; int tipo; };
    // NS with category 99 goes to type 4 and with 150 to type 3, so the category matters for that
    // kind, while NA with 150 goes to type 5. State G is restored each time so that every case
    // prints an unmarked note.
    for (const Caso c : {Caso{"NS", 99, 4}, {"NA", 150, 5}, {"NS", 150, 3}}) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', ESPECIE = '" + std::string(c.especie) +
                    "', SEQUENCIAL_CATEGORIA_PEDIDO = " + std::to_string(c.categoria));
        // With preview off the job really goes to the port, which is what makes the file appear.
        P().OpcoesPreview.Preview = false;
        U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel);
        EXPECT_EQ(P().PortaComunicacao, Porta(c.tipo)) << c.especie << c.categoria;
        EXPECT_NE(Enviado(c.tipo).find("Picanha"), std::string::npos) << c.especie << c.categoria;
        EXPECT_EQ(Texto(0, 48, 50, 3), "") << "no mark on these kinds";
        // Removing the file makes sure the next case cannot pass on old output, and lets the later
        // check prove that nothing was sent to port 3.
        std::filesystem::remove(Porta(c.tipo));
    }
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G'");
    // The note still has the last case's kind and category, NS and 150, which need type 3. With
    // that row gone, both forms must warn, abort and leave the states at G.
    db->Execute("DELETE FROM TALVO_VEN.TIPO_FATURAMENTO WHERE ID_TIPO_FATURAMENTO = 3");
    // The port is looked up before the job opens: Dravelkt shows no set-up for a note it cannot print.
    for (const auto imprime : {&U_NotaSaidaDravel::ImprimeNotaSaidaDravel, &U_NotaSaidaDravel::ImprimeNotaSaidaDravelkt}) {
        driver.ExpectMessage(MsgDlgType::Warning, KitImpressao::kSemPortaTipoFaturamento);
        EXPECT_THROW(imprime(&variavel), platform::db::EAbort);
        driver.Verify();
        EXPECT_EQ(Situacoes(), "501G101,502G102");
        EXPECT_FALSE(std::filesystem::exists(Porta(3)));
    }
}

TEST_F(DravelTest, ACompanyWithoutSeriesIsRefusedBeforeItsNoteIsLaidOut)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SERIE = NULL");
    // The warning ends with the company's code, here 1, so the user knows whose series is missing.
    driver.ExpectMessage(MsgDlgType::Warning, std::string(U_NotaSaidaDravel::kSemSerie) + "1.");
    EXPECT_THROW(U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel),
                 platform::db::EAbort);
    driver.Verify();
    // No open job, no pages, no port file and no changed state: the refusal comes before any of
    // them.
    EXPECT_FALSE(P().Aberto());
    EXPECT_TRUE(P().Paginas().empty());
    EXPECT_FALSE(std::filesystem::exists(Porta(3)));
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

// The focused note of the window's list decides the form of every note of the run.
TEST_F(DravelTest, TheRunGoesToTheCompanySixFormWhenTheFocusedNoteIsOfCompanySix)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 6}, {"RAZAO_SOCIAL", "Dravel Filial 6"}, {"RAMO_ATIVIDADE", "FRIG"}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 6 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // The parameters row carries the series, so it moves along with the note; a note whose company
    // has no series would be refused.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CODIGO_EMPRESA = 6 WHERE CODIGO_EMPRESA = 1");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '.'");
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 2}, {"SEQUENCIAL_NOTA_SAIDA", 501}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('05/04/2024', 'DD/MM/YYYY') + SEQUENCIAL_TITULO_RECEBER");
    // The list shows the notes of the user's staff row.
    db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, NOME) SELECT 1, USER, 'Operador' FROM DUAL");
    // The list was read before the staff row existed, so it must be opened again, or the note
    // could not be found in it.
    janela->Q_Nota_Fiscal.Close();
    janela->Q_Nota_Fiscal.Open();
    // This puts the focus on a note of company 6, the condition that sends the run to the other
    // form.
    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(501)));
    P().OpcoesPreview.Preview = true;
    // The print question is answered yes before the preview is expected, in the order in which the
    // form asks for them.
    driver.ExpectPrint(true);
    driver.ExpectPreview();
    // The abort here does not mean failure: the note has been printed and marked I. It ends the
    // run after the company 6 form has done its work.
    EXPECT_THROW(U_NotaSaidaDravel::ImprimeNotaSaidaDravel(&variavel),
                 platform::db::EAbort);
    driver.Verify();
    const std::string dump = platform::print::DumpPages(P().Paginas());
    ConfereReferencia("dravel_empresa6.txt", dump);
    // The due dates are 05/04/2024 plus the title key, so titles 1 and 2 give 06/04 and 07/04,
    // each with a slash in front.
    EXPECT_EQ(Texto(0, 56, 5, 43), "Data Vencimento:  / 06/04/2024 / 07/04/2024");
    EXPECT_EQ(Texto(0, 20, 6, 7), "    300");
    EXPECT_EQ(dump.find("NUMERO DO LACRE"), std::string::npos) << "the \".\" seal row is skipped";
    EXPECT_EQ(P().TamanhoQteColunas, 166);
    EXPECT_EQ(Situacoes(), "501I101,502G102");

    // Focused on a note of another company, the company-6 note prints on the Dravel form.
    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(502)));
    Imprime();
    // The form is told apart by its width: 160 columns here, 166 on the form of company 6.
    EXPECT_EQ(P().TamanhoQteColunas, 160);
}

TEST_F(DravelTest, DravelktPrintsLowerWithThirteenRowsAndTheNewAddressForItsOwnKind)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ESPECIE = 'NS', SEQUENCIAL_CATEGORIA_PEDIDO = 99");
    P().OpcoesPreview.Preview = false;
    // Declining the printer set-up does not cancel the job; the text still arrives, in the spooler
    // file, although the port is that of type 4.
    driver.ExpectPrinterSetup(false);
    U_NotaSaidaDravel::ImprimeNotaSaidaDravelkt(&variavel);
    driver.Verify();
    ConfereReferencia("dravelkt.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Texto(0, 8, 102, 2), "XX");
    EXPECT_EQ(Texto(0, 25, 2, 7), "    300");
    EXPECT_EQ(Texto(0, 55, 2, 25), "NOVA INSCRIÇÃO ESTADUAL:");
    EXPECT_EQ(Texto(0, 63, 115, 7), "Total:");
    EXPECT_EQ(P().PortaComunicacao, Porta(4));
    EXPECT_NE(Arquivo(portas / "spooler").find("Picanha"), std::string::npos) << "set-up declined, the note prints";
    EXPECT_EQ(Situacoes(), "501I101,502G102");

    // Fourteen rows: rows on lines 25 to 37, the carry on line 38.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ESPECIE = 'NF', SEQUENCIAL_CATEGORIA_PEDIDO = 3");
    // Thirteen rows fit, so fourteen products force a second form, and the total appears on that
    // last one.
    Produtos(14);
    P().OpcoesPreview.Preview = true;
    driver.ExpectPrinterSetup(true).ExpectPreview();
    U_NotaSaidaDravel::ImprimeNotaSaidaDravelkt(&variavel);
    driver.Verify();
    ASSERT_EQ(P().Paginas().size(), 2u);
    EXPECT_EQ(Texto(0, 37, 12, 7), "Picanha");
    EXPECT_EQ(Texto(0, 38, 28, 21), platform::text::TrimRight(U_NotaSaidaPralinde::kATransportar));
    EXPECT_EQ(Texto(0, 52, 2, 27), "Folha 01 / 02 - Continua...");
    EXPECT_EQ(Texto(1, 63, 115, 15), "Total: 1.001,50");
}

TEST_F(DravelTest, AForeignRecipientGetsTheContractTheOrderTextAndTheExchangeRateInsteadOfTheSummary)
{
    // A customer without a state is treated as foreign, which switches the summary to export data.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = NULL");
    db.Insert("TALVO_PCP.CONTRATO_EXPORTACAO", {{"ID_CONTRATO_EXPORTACAO", 1}, {"NUMERO_CONTRATO", "EXP-2024/07"},
                                                {"SEQUENCIAL_PEDIDO", 61}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_NOTA = RPAD('Embarque em Santos', 146, '.') || 'fim!'");
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 7}, {"DESCRICAO", "DOLAR"}});
    // The currency name is reached in steps: container to invoice, invoice to sales order, sales
    // order to currency 7, which is DOLAR. Dropping one of these rows would break the chain.
    db.Insert("TALVO_VEN.ORDEM_VENDA", {{"ID_ORDEM_VENDA", 1}, {"CODIGO_MOEDA", 7}});
    db.Insert("TALVO_VEN.INVOICE", {{"ID_INVOICE", 1}, {"ID_ORDEM_VENDA", 1}});
    db.Insert("TALVO_VEN.CONTAINER", {{"ID_CONTAINER", 1}, {"ID_INVOICE", 1}, {"VALOR_TAXA_CAMBIO", 5.1234},
                                      {"SEQUENCIAL_PEDIDO", 61}});
    db.Insert("TALVO_VEN.CONTAINER_PRODUTO", {{"ID_CONTAINER_PRODUTO", 1}, {"SEQUENCIAL_PEDIDO", 61},
                                              {"CODIGO_PRODUTO", 300}, {"ID_CONTAINER", 1}});
    Imprime();
    EXPECT_EQ(Texto(0, 49, 60, 11), "EXP-2024/07");
    EXPECT_EQ(Texto(0, 50, 2, 18), "Embarque em Santos");
    EXPECT_EQ(Texto(0, 51, 2, 73), std::string(73, '.'));
    EXPECT_EQ(Texto(0, 52, 2, 10), "fim!");
    // The rate is stored as 5.1234 and prints with three decimals.
    EXPECT_EQ(Texto(0, 53, 2, 24), "COTACAO DOLAR R$5,123");
    EXPECT_EQ(Texto(0, 59, 2, 13), "C1-0201.30.00") << "the NCM pairs follow line 58";
}


// The guideline base is weight × guideline price − item total on decimals: 10,5 × 12,33 − 129,36 is 0,105, which
// binary doubles make 0,10499999999998977 and print as 0,10.
TEST_F(DravelTest, TheGuidelinePriceBaseIsTheDecimalDifference)
{
    // One item without lots is left, so the guideline line shows the difference for that item and
    // nothing else.
    db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE");
    db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO = 2");
    // The item total is 10,5 × 12,32 = 129,36, which against the guideline price of 12,33 leaves
    // exactly 0,105.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET QUANTIDADE = 10.5, PESO = 10.5, VALOR_UNITARIO = 12.32"
                " WHERE ID_ITEM_SAIDA_PRODUTO = 1");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET TABELA_PAUTA = 7");
    db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 7}, {"CODIGO_PRODUTO", 300}, {"PRECO", 12.33}});
    Imprime();
    EXPECT_EQ(Texto(0, 52, 2, 45), U_NotaSaidaDravel::kCabecalhoPauta);
    EXPECT_EQ(platform::text::Trim(Texto(0, 53, 16, 7)), "300");
    // Rounded from the exact decimal 0,105 the base is 0,11. A change to binary doubles in this
    // calculation would turn it into 0,10 and fail here.
    EXPECT_EQ(platform::text::Trim(Texto(0, 53, 28, 12)), "0,11");
}

// The guideline price and the product's reduction are looked up through the window's own queries, which
// are left on the note's last product.
TEST_F(DravelTest, TheGuidelineLookupsRunThroughTheWindowsQueries)
{
    // The guideline table number set here is the value expected later in the price query's
    // parameter.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET TABELA_PAUTA = 7");
    db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 7}, {"CODIGO_PRODUTO", 300}, {"PRECO", 99.5}});
    Imprime();
    TNotaFaturadaImpressao& impressao = U_Nota_Faturada_Impressao::Impressao(*janela);
    // The query must still be open after the print, and its parameters show the last lookup: price
    // table 7 here, and order 61 in the reduction query.
    ASSERT_TRUE(impressao.Q_VerificaPauta.Active());
    EXPECT_EQ(impressao.Q_VerificaPauta.ParamByName("sequencial_tabela_preco").AsFloat(), 7);
    ASSERT_TRUE(impressao.Q_VerificaReducao.Active());
    EXPECT_EQ(impressao.Q_VerificaReducao.ParamByName("sequencial_pedido").AsFloat(), 61);
}

}
