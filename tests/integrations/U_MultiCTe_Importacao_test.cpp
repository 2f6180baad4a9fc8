/*
 * Tests the step of the window that turns the CT-e XML stored on a manifest's orders into entry
 * invoices, against a test database and with the modal forms scripted. The fixture writes the
 * settings and manifest 140; a test adds orders with Nota, opens the window with Janela, runs the
 * step with Importa and reads the database back. The results are compared in three places: the
 * error text on the order's row, the registered keys and the saved invoices. A key is registered
 * before its import is tried, so a CT-e that failed is skipped by the next step, and several tests
 * depend on that order.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"
#include "tests/purchasing/FechaCabecalho.h"
#include "tests/support/TestPaths.h"

#include "integrations/multicte/U_MultiCTe.h"
#include "platform/os/TextFile.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <fstream>
#include <sstream>

using platform::text::Variant;
using namespace platform::ui;

namespace {

std::string Arquivo(const std::string& nome)
{
    // Binary mode hands the XML over byte for byte. A file that cannot be opened gives an empty
    // string and no error, so a wrong name shows up only in the assertions of the test that uses
    // it.
    std::ifstream f(std::string(talvo::test::SourcePath("tests/purchasing/data")) + "/" + nome, std::ios::binary);
    std::stringstream texto;
    texto << f.rdbuf();
    return texto.str();
}

// The fixed parts have 29 and 10 digits, so a number of five digits gives the 44 digits of an
// access key: Chave(97921) ends in 979211978000023. The tail does not depend on the number, so two
// keys differ in those five digits alone.
std::string Chave(int numero) { return "50261297801000000122570010000" + std::to_string(numero) + "1978000023"; }

void Troca(std::string& texto, const std::string& de, const std::string& para)
{
    // The search goes on behind the text just put in, so a replacement that contains `de` is not
    // replaced again. An empty `para` removes the text and the search goes on at the same
    // position. `de` must have at least one character, because an empty text is found at every
    // position.
    for (auto p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
        texto.replace(p, de.size(), para);
}

// The sample CT-e 3.00 of the carrier 97801 with its number and key changed.
std::string CTe300(int numero)
{
    std::string xml = Arquivo("cte300_frete.xml");
    // The key is replaced as a whole and the number only inside its own tag, so the digits 97802
    // stay as they are anywhere else in the sample. A text that is not found is passed over
    // without an error.
    Troca(xml, Chave(97802), Chave(numero));
    Troca(xml, "<nCT>97802</nCT>", "<nCT>" + std::to_string(numero) + "</nCT>");
    return xml;
}

// Manifest 140 of company 1: its orders' authorised CT-e of the carrier 97801 stored on their rows, ready to be
// imported in the freight category 20 with the account 97885 and the cost object 97871.
class ImportacaoMultiCTeTest : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        DadosGravacao();
        // Both tables are emptied so that the row of company 1 written below is the only one. The
        // tests rely on this when they update the parameters without a WHERE clause.
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        db->Execute("DELETE FROM TALVO_NFE.PARAMETROS");
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"MULTICTE_CATEGORIA", 20},
                                           {"MULTICTE_CONTA_CONTABIL", 97885}, {"MULTICTE_OBJETO_CUSTO", 97871}});
        // POSSUI_CENTRO_CUSTO = 1 makes the cost object compulsory for this account; the test that
        // sets it to 0 imports without one.
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 97885}, {"CODIGO_EMPRESA", 1},
                                               {"CONTA", 97885}, {"DESCRICAO", "FRETES SOBRE COMPRAS"},
                                               {"POSSUI_CENTRO_CUSTO", 1}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 97871}, {"DESCRICAO", "LOGISTICA"}});
        // The start has a time of day, 15:00. The test with a CT-e issued at 08:00 of the same day
        // needs it, to show that only the date is compared.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/12/2026 15:00', "
                    "'DD/MM/YYYY HH24:MI')");
        DadosFrete();
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 140}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 940}, {"SEQUENCIAL_ROMANEIO", 140},
                                                  {"PROTOCOLO_INTEGRACAO", 9001}});
    }

    // Order 240 + n, order protocol 9100 + n, its NF-e authorised and its CT-e of that number and issue date.
    void Nota(int n, int numero, const std::string& emissao, const std::string& xml)
    {
        // Every identifier is a base plus n, so Nota(1, ...) writes order 241, NF-e 1401 and order
        // protocol 9101. A second call with the same n would repeat them, which is why the test
        // that loops over its cases deletes the rows before each call.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 240 + n}, {"SEQUENCIAL_ROMANEIO", 140},
                                       {"NUMERO_PEDIDO", 340 + n}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 1400 + n}, {"NUMERO_DOCUMENTO", 700 + n},
                                            {"SITUACAO", "A"}, {"SERIE", "1"}, {"CODIGO_EMPRESA", 1},
                                            {"VALOR_TOTAL", 265.3}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2400 + n}, {"ID_NOTA_FISCAL", 1400 + n},
                                           {"SEQUENCIAL_PEDIDO", 240 + n}, {"SEQUENCIAL_ROMANEIO", 140},
                                           {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ITEM_MULTICTE",
                  {{"ID_ITEM_MULTICTE", 940 + n}, {"SEQUENCIAL_ROMANEIO", 140}, {"SEQUENCIAL_PEDIDO", 240 + n},
                   {"INTEGRADO", 1}, {"PROTOCOLO_INTEGRACAO", 9100 + n}, {"PROTOCOLO_INTEGRACAO_CARGA", 9001},
                   {"CTE_NUMERO", numero}, {"CTE_SERIE", "1"}, {"CTE_CHAVE_ACESSO", Chave(numero)},
                   {"CTE_SITUACAO", "A"}, {"CTE_XML", xml}});
        // The issue date is written by a second statement because it comes as text with a time and
        // needs TO_DATE with its format.
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_DATA_EMISSAO = TO_DATE(:D, 'DD/MM/YYYY HH24:MI') "
                    "WHERE ID_ITEM_MULTICTE = :ID",
                    {{"D", Variant(emissao)}, {"ID", Variant(940 + n)}});
    }

    Owned<TF_MultiCTe> Janela()
    {
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        // The manifest is set before Show, because the window loads its data when it is shown.
        f->FSequencialRomaneio = 140;
        f->Show();
        return f;
    }

    // The import step, each of the `invoices` header forms its saves open closed at once.
    // Aviso: the box an import form that reads no unattended mode shows once its note is in.
    void Importa(TF_MultiCTe& f, int invoices, const std::string& Aviso = "")
    {
        // The driver is scripted in full before the step starts, since the forms open while
        // ImportaNotasEntrada is still running. One handler is added per invoice expected, so 0
        // states that nothing is to be saved. The handlers hold the driver by reference, which is
        // sound because the step ends before this method does.
        ScriptedDriver driver;
        if (!Aviso.empty())
            driver.ExpectMessage(MsgDlgType::Information, Aviso);
        for (int i = 0; i < invoices; ++i)
            driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&driver](Form& cabecalho) { FechaCabecalho(driver, cabecalho); });
        f.ImportaNotasEntrada();
        driver.Verify();
    }

    std::string Valor(const std::string& sql)
    {
        // No row and a NULL both come back as an empty string, so an assertion on "" does not
        // prove that the row exists.
        const auto r = db->Execute(sql).rows;
        return r.empty() || r[0][0].IsNull() ? "" : r[0][0].AsString();
    }
    std::string Erro(int n)
    {
        // The row is found by its order protocol and not by its key, so it is still found after a
        // test has changed the key.
        return Valor("SELECT CTE_LOG_ERROS FROM TALVO_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = " +
                     std::to_string(9100 + n));
    }
    std::string Registradas()
    {
        // The list holds document numbers, not keys, each followed by a semicolon: two registered
        // CT-e give "97921;97922;".
        std::string chaves;
        for (const auto& r : db->Execute("SELECT NNF FROM TALVO_FIS.MDE_CONSULTARETORNO ORDER BY NNF").rows)
            chaves += r[0].AsString() + ";";
        return chaves;
    }
    std::string Importadas()
    {
        std::string notas;
        // Invoices 97810 and 97811 are left out, so an empty result means that no other invoice
        // exists. Each entry reads number, supplier and category, as in "97921|97801|20;", and the
        // sort is on that joined text.
        for (const auto& r : db->Execute("SELECT NOTA_ENTRADA || '|' || CODIGO_FORNECEDOR || '|' || "
                                         "SEQUENCIAL_CATEGORIA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA "
                                         "WHERE SEQUENCIAL_NOTA_ENTRADA NOT IN (97810, 97811) ORDER BY 1")
                                 .rows)
            notas += r[0].AsString() + ";";
        return notas;
    }
};

}

// Follows one CT-e through the whole step: the invoice, its account and cost object, the
// registered key, the progress log and the state left behind in the application.
TEST_F(ImportacaoMultiCTeTest, AnAuthorisedCTeBecomesTheCarriersInvoiceWithTheFreightsAccountAndCostObject)
{
    Nota(1, 97921, "16/12/2026 14:30", CTe300(97921));
    bool tratado = false;
    // This handler is put in before the import so that the end of the test can tell whether the
    // import gave it back: calling OnException must then set `tratado`.
    App().OnException = [&](Component*, const std::exception&) { tratado = true; };
    const auto f = Janela();

    Importa(*f, 1);

    EXPECT_EQ(Erro(1), "");
    EXPECT_EQ(Importadas(), "97921|97801|20;");
    EXPECT_EQ(Valor("SELECT CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
                    "ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA"),
              "97885|97871");
    // The five flags are joined without a separator, so "SSSNN" also proves that none of them is
    // NULL, as a NULL would make the text shorter.
    EXPECT_EQ(Valor("SELECT CHAVE_ACESSO || '|' || CODIGO_EMPRESA || '|' || TIPO_CONSULTA || '|' || SERIE || '|' || "
                    "NNF || '|' || SITUACAO_NFE || '|' || CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO "
                    "|| ARQUIVO_XML_INVALIDO || CHAVE_IMPORTADAMANUAL || '|' || WEBSERVICE_RETORNO || '|' || "
                    "TO_CHAR(DHEMI, 'DD/MM/YYYY') FROM TALVO_FIS.MDE_CONSULTARETORNO"),
              Chave(97921) + "|1|CTE|1|97921|A|SSSNN|Inserção Multi Cte|16/12/2026");
    const std::string log = f->RichProgresso->Text();
    EXPECT_NE(log.find("Iniciando importação da Nota Fiscal de Entrada."), std::string::npos);
    EXPECT_NE(log.find("Nota Fiscal de Entrada importada com sucesso."), std::string::npos);
    // Both flags are global and must be down again after the step, or a later import in the same
    // process would still act as part of this one.
    EXPECT_FALSE(U_ImportacaoXML::ImportacaoAutomatica);
    EXPECT_FALSE(ImportacaoMultiCTeEmCurso);
    // An empty handler would throw when called on the next line, so its presence is asserted
    // first.
    ASSERT_TRUE(App().OnException);
    App().OnException(nullptr, std::runtime_error("depois"));
    EXPECT_TRUE(tratado) << "the handler installed before the import is back";
    // The exception raised after the import must not reach the order's row; during the import it
    // would have been written there.
    EXPECT_EQ(Erro(1), "");
    // The handler refers to the local `tratado` and the application outlives this test, so it has
    // to be removed before the test returns.
    App().OnException = nullptr;
}

TEST_F(ImportacaoMultiCTeTest, ARegisteredCTeIsSkippedAndARepeatedStepImportsNothingTwice)
{
    Nota(1, 97921, "16/12/2026 14:30", CTe300(97921));
    Nota(2, 97922, "16/12/2026 14:30", CTe300(97922));
    // The key of the first CT-e is registered by hand, with no invoice behind it. The step must go
    // by this row alone and skip the CT-e, so one form is expected and not two.
    db.Insert("TALVO_FIS.MDE_CONSULTARETORNO", {{"ID_MDE_CONSULTARETORNO", 1}, {"CHAVE_ACESSO", Chave(97921)},
                                                {"CODIGO_EMPRESA", 1}, {"NNF", 97921}});
    const auto f = Janela();

    Importa(*f, 1);
    EXPECT_EQ(Importadas(), "97922|97801|20;");
    // The first run registered 97922, so the second finds both keys known and opens no form.
    Importa(*f, 0);
    EXPECT_EQ(Importadas(), "97922|97801|20;");
}

TEST_F(ImportacaoMultiCTeTest, AFailedCheckWritesItsTextEndsTheStepAndItsRegisteredKeyIsNotImportedAgain)
{
    // The expected text breaks its line with a lone \r, which has to be matched exactly because
    // the row's text is compared as a whole.
    const std::string categoria = "Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\r"
                                  "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\".";
    Nota(1, 97921, "16/12/2026 14:30", CTe300(97921));
    Nota(2, 97922, "16/12/2026 14:30", CTe300(97922));
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_CATEGORIA = NULL");
    const auto f = Janela();

    // A missing setting ends the whole step: the first order gets the text, while 97922 is neither
    // imported nor registered.
    Importa(*f, 0);
    EXPECT_EQ(Erro(1), categoria);
    EXPECT_EQ(Erro(2), "") << "no further note is imported";
    EXPECT_EQ(Registradas(), "97921;") << "the key counts as registered once written";
    EXPECT_EQ(f->RichProgresso->Text().find("importada com sucesso"), std::string::npos);

    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 20");
    // With the category restored only 97922 goes in. The key of 97921 was registered by the failed
    // run, so it is skipped and its old error text stays on the row.
    Importa(*f, 1);
    EXPECT_EQ(Importadas(), "97922|97801|20;") << "the registered CT-e is skipped";
    EXPECT_EQ(Erro(1), categoria) << "no import started for it";
    EXPECT_EQ(Registradas(), "97921;97922;");
}

TEST_F(ImportacaoMultiCTeTest, TheChecksInTheirOrder)
{
    const std::string conta = "Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!\r"
                              "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> Distribuição "
                              "Financeira -> \"Conta Contábil\".";
    const std::string objeto = "Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\r"
                               "Verifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> Distribuição "
                               "Financeira -> \"Objeto de Custo\".";
    // A case breaks one setting through `ajuste`, or none when that is empty, and gives the issue
    // date and the exact text expected on the order.
    struct Caso {
        const char* ajuste;
        const char* emissao;
        std::string texto;
    };
    // The second case breaks no setting: its CT-e was issued at 23:59 on the 9th, one day before
    // the start on the 10th. An account of 0 and a cost object of NULL both count as not
    // configured.
    const std::vector<Caso> casos = {
        {"UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL", "16/12/2026 14:30",
         "É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte"},
        {"", "09/12/2026 23:59",
         "Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"},
        {"UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 0", "16/12/2026 14:30", conta},
        {"UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_OBJETO_CUSTO = NULL", "16/12/2026 14:30", objeto},
    };
    for (const auto& caso : casos) {
        // The rows of the case before are removed because Nota(1, ...) uses the same identifiers
        // again. The registered key must go too, or the CT-e would be skipped before any check,
        // and the rows of NOTA_SAIDA go before the notes and orders they refer to.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_MULTICTE");
        db->Execute("DELETE FROM TALVO_FIS.MDE_CONSULTARETORNO");
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA");
        db->Execute("DELETE FROM TALVO_NFE.NOTA_FISCAL");
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO");
        Nota(1, 97921, caso.emissao, CTe300(97921));
        if (*caso.ajuste)
            db->Execute(caso.ajuste);
        const auto f = Janela();
        Importa(*f, 0);
        EXPECT_EQ(Erro(1), caso.texto);
        // The settings are put back after each case, so that the next one fails on its own setting
        // and not on an earlier one.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/12/2026 15:00', "
                    "'DD/MM/YYYY HH24:MI')");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 97885, MULTICTE_OBJETO_CUSTO = 97871");
    }
    EXPECT_EQ(Importadas(), "");
}

TEST_F(ImportacaoMultiCTeTest, TheStartDayPassesWhateverTheTimeAndAnAccountWithoutCostObjectNeedsNone)
{
    // Issued at 08:00 with the start at 15:00 of the same day, the CT-e still passes, because the
    // time plays no part.
    Nota(1, 97921, "10/12/2026 08:00", CTe300(97921));
    db->Execute("UPDATE TALVO_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET MULTICTE_OBJETO_CUSTO = 0");
    const auto f = Janela();

    Importa(*f, 1);
    EXPECT_EQ(Importadas(), "97921|97801|20;");
    // The account is stored without a cost object: the column is NULL, shown as "-", and not the 0
    // of the parameter.
    EXPECT_EQ(Valor("SELECT CODIGO_EMPENHO || '|' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') FROM "
                    "TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA"),
              "97885|-");
}

TEST_F(ImportacaoMultiCTeTest, AMissingOrUnboundXmlIsWrittenForItsOrderAndTheNextNoteFollows)
{
    // The first order has no XML and the second has the XML of another kind of document. Unlike a
    // missing setting, such a failure concerns one order only, so the third is still imported.
    Nota(1, 97921, "16/12/2026 14:30", "");
    Nota(2, 97922, "16/12/2026 14:30", "<nfeProc versao=\"4.00\"/>");
    Nota(3, 97923, "16/12/2026 14:30", CTe300(97923));
    const auto f = Janela();

    Importa(*f, 1);
    EXPECT_EQ(Erro(1), "Erro ao importar XML do CTe: Chave de Acesso: " + Chave(97921) + " não encontrada!");
    // Only the start and the end of this text are compared, since the part between them describes
    // the failure itself. A result of 0 from rfind with position 0 means that the text starts with
    // the prefix.
    EXPECT_EQ(Erro(2).rfind("Erro ao importar XML: ", 0), 0u) << Erro(2);
    EXPECT_NE(Erro(2).find(" - Chave de Acesso: " + Chave(97922)), std::string::npos) << Erro(2);
    EXPECT_EQ(Importadas(), "97923|97801|20;");
    EXPECT_EQ(Registradas(), "97921;97922;97923;") << "a failed import keeps its key registered";
    EXPECT_NE(f->RichProgresso->Text().find("Houveram inconsistências na importação da Nota Fiscal de Entrada."),
              std::string::npos);
}

TEST_F(ImportacaoMultiCTeTest, AFailedSaveIsWrittenForItsOrderAndLeavesNoInvoice)
{
    Nota(1, 97921, "16/12/2026 14:30", CTe300(97921));
    // Without the stock row of the material the save itself fails, after the checks and the
    // reading of the XML have passed. No invoice may remain and the flag must be down again, but
    // the key stays registered.
    db->Execute("DELETE FROM TALVO_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 97801");
    const auto f = Janela();

    Importa(*f, 0);
    EXPECT_NE(Erro(1).find("almoxarifado"), std::string::npos) << Erro(1);
    EXPECT_EQ(Importadas(), "");
    EXPECT_EQ(Registradas(), "97921;");
    EXPECT_FALSE(ImportacaoMultiCTeEmCurso);
}

TEST_F(ImportacaoMultiCTeTest, TheVersionIsTheRootsAttributeAndADocumentThatIsNoCTeRaises)
{
    const auto f = Janela();
    // The version is read from the document itself, and a document with another root is refused by
    // an exception and not by an empty version.
    EXPECT_EQ(f->VersaoXML(Arquivo("cte200_frete.xml"), "CTE"), "2.00");
    EXPECT_EQ(f->VersaoXML(CTe300(97921), "CTE"), "3.00");
    EXPECT_THROW(f->ValidaXMLImportacao("<nfeProc versao=\"4.00\"/>", "CTE"), std::exception);
}

TEST_F(ImportacaoMultiCTeTest, ACTe200IsImportedByTheOlderFormWithoutTheAccountItHandsOver)
{
    int id = 1;
    // A CT-e 2.00 names its freight components in words, so each of the three names gets a row
    // that maps it to material 97801 for category 20.
    for (const char* componente : {"FRETE PESO", "PEDAGIO", "GRIS"})
        db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
                  {{"ID_PARAMETRO_IMPORT_XML_CTE", ++id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                   {"MATERIAL_DESCRICAO_DE", componente}, {"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA", "KG"},
                   {"CST_ICMS", "090"}, {"ALIQUOTA_ICMS", 12}, {"CST_IPI", "03"}, {"ALIQUOTA_IPI", 0},
                   {"CST_PIS_COFINS", "70"}, {"ALIQUOTA_PIS", 0}, {"ALIQUOTA_COFINS", 0}});
    // One title, the invoice's: the instalments a CT-e 2.00 gives carry no value of their own.
    std::string xml = Arquivo("cte200_frete.xml");
    for (const char* parcela : {"<dup><nDup>1</nDup><dVenc>2027-01-10</dVenc><vDup>75.00</vDup></dup>",
                                "<dup><nDup>2</nDup><dVenc>2027-02-10</dVenc><vDup>75.00</vDup></dup>"})
        Troca(xml, parcela, "");
    Nota(1, 92802, "16/12/2026 14:30", xml);
    // The tail that Chave adds differs from the one in this key, so the key is written by hand.
    // There is one row in the table, so no WHERE clause is needed.
    db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_CHAVE_ACESSO = '50261297801000000122570010000928021928000026'");
    const auto f = Janela();

    // This form shows a message when its note is in, even during the import, so the message has to
    // be scripted together with the form.
    Importa(*f, 1, "Documento 92802 - Dados Importados com sucesso.");
    EXPECT_EQ(Erro(1), "");
    EXPECT_EQ(Importadas(), "92802|97801|20;");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE CODIGO_EMPENHO = 97885"), "0")
        << "the older form takes no account from the import";
}

TEST_F(ImportacaoMultiCTeTest, AnExceptionReachingTheApplicationDuringTheImportIsWrittenForTheOrderImported)
{
    Nota(1, 97921, "16/12/2026 14:30", CTe300(97921));
    Nota(2, 97922, "16/12/2026 14:30", CTe300(97922));
    // A state other than 'A' keeps the second CT-e out of the step, so one form opens and the
    // exception can belong to the first order only.
    db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_SITUACAO = 'T' WHERE PROTOCOLO_INTEGRACAO = 9102");
    const auto f = Janela();
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&driver](Form& cabecalho) {
        // The handler called here is the one the import has put in. It runs while the form of the
        // first invoice is open, which is how the text finds its order. The invoice is already
        // saved by then and stays.
        App().OnException(&cabecalho, std::runtime_error("Falha ao mostrar a nota"));
        FechaCabecalho(driver, cabecalho);
    });

    f->ImportaNotasEntrada();
    driver.Verify();
    EXPECT_EQ(Erro(1), "Falha ao mostrar a nota");
    EXPECT_EQ(Erro(2), "") << "only the order whose CT-e is being imported";
    EXPECT_EQ(Importadas(), "97921|97801|20;");
}
