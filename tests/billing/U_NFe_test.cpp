/*
 * Checks the NF-e text generation of TF_NFe::gerarNFe from end to end: rows go into the test
 * database, the form runs, and file bytes, dialogs and log rows are compared with expected values.
 * Gera runs outgoing notes with type "F"; entry notes are run by calling gerarNFe with "ES"
 * directly. One ScriptedDriver per test answers the dialogs, so messages and modal handlers must
 * be registered before the run that shows them. Runs share the folder pasta, so a test with
 * several runs removes the file between them. The file name rule is also tested alone, without a
 * form.
 */
#include "NotaFaturadaFixture.h"
#include "tests/support/TestPaths.h"

#include "billing/U_NFe.h"
#include "billing/U_NFe_Msg.h"
#include "platform/ui/Application.h"
#include "billing/U_NFe_Texto.h"
#include "platform/os/Settings.h"
#include "platform/os/TextFile.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"

#include <fstream>
#include <sstream>

using namespace platform::ui;

namespace {

// Binary mode keeps the bytes as they are on disk, which the checks on '\r' and on encoding need.
// A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::filesystem::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

class NFeTest : public NotaFaturadaTest {
protected:
    // Rural property 1 of entity 10 in Dourados (MS), whose city the postal code finds.
    void PropriedadeRuralEmDourados()
    {
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 3}, {"CIDADE", "DOURADOS"}, {"UF", "MS"}, {"CODIGO_IBGE", 5003702}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79800-000"}, {"CODIGO_CIDADE", 3}});
        // These values come out normalised in records E and E05: registration 28345678 becomes
        // 028345678, the address loses its outer spaces, 79800-000 becomes 79800000 and (67)
        // 3421-0000 becomes 6734210000. As no number or district is given, the record shows SN and
        // Sem bairro.
        db.Insert("TALVO_AGR.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 1}, {"ID_ENTIDADE", 10},
                                                  {"INSCRICAO_ESTADUAL", "28345678"}, {"ENDERECO", " Rodovia MS-156 km 12 "},
                                                  {"CEP", "79800-000"}, {"CIDADE", "DOURADOS"}, {"UF", "MS"},
                                                  {"FONE", "(67) 3421-0000"}});
    }

    // Runs the generation as the invoiced-notes window does and returns the files written.
    std::vector<std::filesystem::path> Gera(const std::vector<int>& notas, double primeiro = -1)
    {
        Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
        // The global gets a plain pointer while nfe holds the form until Gera returns, so F_NFe is
        // meant for use during the run only.
        F_NFe = nfe.get();
        nfe->gerarNFe(notas, static_cast<int>(notas.size()), "F", primeiro, 1);
        std::vector<std::filesystem::path> arquivos;
        // Lists everything in the folder, not just what this run wrote, so a file left by an
        // earlier run would be counted too. The order of the entries is unspecified.
        for (const auto& entrada : std::filesystem::directory_iterator(pasta))
            arquivos.push_back(entrada.path());
        return arquivos;
    }
    std::string Sucesso(const std::string& nome) { return "Arquivo " + nome + " gerado com sucesso!\rSalvo em: " + pasta.string(); }
    // The text of note 501 written alone; the file is removed for the next case.
    std::string TextoDaNota501()
    {
        // The name holds the first and last note number, the user, a day-first timestamp and the
        // romaneio. 05032024140709 is 5 March 2024, 14:07:09, so the expected names rely on a
        // fixed clock.
        driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_101-101_OPERADOR_05032024140709(Romaneio_40).txt"));
        const auto arquivos = Gera({501});
        // ASSERT_EQ does a plain return and cannot be used in a function with a result. The
        // failure is recorded instead and the code goes on, which is why the empty list is handled
        // below.
        if (arquivos.size() != 1u)
            ADD_FAILURE() << arquivos.size() << " files";
        const std::string bytes = arquivos.empty() ? std::string() : Bytes(arquivos[0]);
        for (const auto& arquivo : arquivos)
            std::filesystem::remove(arquivo);
        return bytes;
    }
    // Counts the copies of outgoing notes; those of entry notes go to ARQUIVO_TEXTO_NFE_ENTRADA.
    int LinhasLog() { return db->Execute("SELECT COUNT(*) FROM TALVO_MAT.ARQUIVO_TEXTO_NFE").rows[0][0].AsInteger(); }

    // Lives for the whole test, so the expectations of several runs add up and the Verify at the
    // end covers them together.
    ScriptedDriver driver;
};

}

TEST_F(NFeTest, TwoNotesMakeTheGoldenFileInWindows1252WithCarriageReturns)
{
    const std::string nome = "NFe_101-102_OPERADOR_05032024140709(Romaneio_40).txt";
    driver.ExpectMessage(MsgDlgType::Information, Sucesso(nome));
    const auto arquivos = Gera({501, 502});
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].filename(), nome);
    const std::string bytes = Bytes(arquivos[0]);
    // This comparison fixes every byte of the file; the checks after it each pin a single rule, so
    // a failure shows which record went wrong.
    EXPECT_EQ(bytes, Bytes(std::filesystem::path(talvo::test::SourcePath("tests/billing")) / "golden" / "nfe_duas_notas.txt"));
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    // The header carries the number of notes in the file, here 2.
    EXPECT_EQ(bytes.rfind("NOTA FISCAL|2|\r", 0), 0u);
    // The leading '\r' makes a record name match at the start of a record only. In Q02 and R, 8.25
    // is 1.65 % of 500.00. A Y followed by an empty Y02 is what a note without instalments gets.
    for (const char* linha : {"\rN06|0|41|\r", "\rN08|0|60|300.00|21.00|\r", "\rX03|Transportes Rapidos| |",
                              "\rQ02|01|500.00|1.65|8.25|\rR|8.25|\rR02|500.00|1.65|\r", "\rY|\rY02|||||\r"})
        EXPECT_NE(bytes.find(linha), std::string::npos) << linha;
    EXPECT_EQ(bytes.find("\rO|"), std::string::npos) << "no O without RECUPERA_IPI";
    // The inner find gives the first A record and the outer one, starting a byte later, the
    // second; from there to the end is the second note alone.
    const std::string segunda = bytes.substr(bytes.find("\rA|", bytes.find("\rA|") + 1));
    EXPECT_EQ(segunda.find("\rR|"), std::string::npos) << "PIS CST 7 writes no R";
    EXPECT_EQ(LinhasLog(), 2);
    const auto copia = db->Execute("SELECT NFE FROM TALVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    // The log keeps one copy per note under a header of its own, so the count is 1 although the
    // file says 2.
    EXPECT_EQ(copia.rows[0][0].AsString().rfind("NOTA FISCAL|1|\rA|", 0), 0u);
    driver.Verify();
}

TEST_F(NFeTest, HomologationNumbersTheNotesFromTheFirstNumberAndProductionKeepsTheirs)
{
    // Note 503 takes its dates from 501 and gets number 103, so three notes are there to be
    // numbered.
    db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " NOTA_SAIDA, SERIE, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO, DATA_SAIDA)"
                " SELECT 503, 1, 40, 103, '1', 77, 3, DATA_EMISSAO, DATA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // Without a TRIBUTACAO_SAIDA row the note would be left out of the file and listed as missing.
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 503}, {"CODIGO_TIPO_IMPOSTO", 3}});
    driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_120-122_OPERADOR_05032024140709(Romaneio_40).txt"));
    // With 120 as the first number the three notes take 120, 121 and 122, and the file name is
    // built from these instead of from 101 to 103.
    const auto homologacao = Gera({501, 502, 503}, 120);
    ASSERT_EQ(homologacao.size(), 1u);
    const std::string bytes = Bytes(homologacao[0]);
    for (const char* numero : {"|55|1|120|2024", "|55|1|121|2024", "|55|1|122|2024"})
        EXPECT_NE(bytes.find(numero), std::string::npos) << numero;

    // The next run gives its file another name, so this one must go first or Gera would return
    // two.
    std::filesystem::remove(homologacao[0]);
    // Production, and an environment never set, keep the notes' own numbers.
    for (const char* ambiente : {"1", "NULL"}) {
        // The value is joined in as SQL text so that NULL works as the keyword.
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = ") + ambiente);
        driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_101-103_OPERADOR_05032024140709(Romaneio_40).txt"));
        // The first number 120 is passed again, yet the name expected above stays 101-103: outside
        // homologation the argument has no effect.
        const auto arquivos = Gera({501, 502, 503}, 120);
        ASSERT_EQ(arquivos.size(), 1u) << ambiente;
        std::filesystem::remove(arquivos[0]);
    }
    driver.Verify();
}

TEST_F(NFeTest, ANoteTheQueryDoesNotReturnIsListedAsMissing)
{
    // Without its tax row note 502 drops out of the query. Note 501 is still written, so the file
    // name and the header count shrink to one note.
    db->Execute("DELETE FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 502");
    driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_101-101_OPERADOR_05032024140709(Romaneio_40).txt"));
    std::vector<std::string> faltantes;
    // The rows are read inside the handler because the window, and its table with it, is at hand
    // only while the modal call runs. The click on BitBtn_Ok comes last and lets the run go on.
    driver.OnModal("F_NFe_Msg", [&](Form& form) {
        auto& msg = dynamic_cast<TF_NFe_Msg&>(form);
        for (msg.Tabela->First(); !msg.Tabela->Eof(); msg.Tabela->Next())
            faltantes.push_back(msg.Tabela->FieldByName("NOTA").AsString() + "/" + msg.Tabela->FieldByName("SERIE").AsString() +
                                "/" + msg.Tabela->FieldByName("DESTINATARIO").AsString());
        EXPECT_EQ(form.Height, 233);
        msg.BitBtn_Ok->click();
    });
    const auto arquivos = Gera({501, 502});
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(Bytes(arquivos[0]).rfind("NOTA FISCAL|1|\r", 0), 0u);
    // The number is padded to nine digits and the series to three: 102 becomes 000000102 and 1
    // becomes 001. The customer's name keeps its accent here, while the file writes Acougue.
    // Comparing the whole vector also proves that note 501 is not listed.
    EXPECT_EQ(faltantes, std::vector<std::string>{"Nota: 000000102/Série: 001/Destinatário: 77 - Açougue Bom Corte"});
    driver.Verify();
}

TEST_F(NFeTest, TransmitterModeWritesNothingAndOpensTheTransmitterPage)
{
    // TIPO_EMISSOR = 1 selects the transmitter, and the same call that otherwise writes a file
    // then leaves neither a file nor a log row.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 1");
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 8501}});
    int previews = 0;
    // The handler must close the preview, because the modal call does not return before that. The
    // counter shows that two notes bring one preview, not two.
    driver.OnModal("TF_Preview", [&](Form& preview) {
        ++previews;
        preview.Close();
    });
    // Records the launch instead of starting a browser. It is declared before usa and so is
    // destroyed after it, which matters because usa refers to it.
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    // The scripted Yes is what lets the run go on to open the page.
    driver.ExpectMessage(MsgDlgType::Confirmation, "NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?", mrYes);
    EXPECT_TRUE(Gera({501, 502}).empty());
    EXPECT_EQ(LinhasLog(), 0);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].arguments, std::vector<std::string>{"http://127.0.0.1:8085/talvo-nfe/"});
    EXPECT_EQ(previews, 1);
    driver.Verify();
}

// The log rows are written note by note before the file: a file that cannot be written leaves them.
TEST_F(NFeTest, AnUnwritableFolderFailsWithItsMessageAndKeepsTheNotesLogRow)
{
    // Under /proc Linux lets no process create a folder, not even root, so saving fails whichever
    // user runs the tests.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = '/proc/sem_acesso'");
    Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
    F_NFe = nfe.get();
    // A catch block, unlike EXPECT_THROW, gives access to the message text. Just its beginning is
    // compared, so whatever follows the last '\r' is left open.
    try {
        nfe->gerarNFe({501}, 1, "F", -1, 1);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(" - Erro ao salvar o arquivo: NFe_101-101_OPERADOR_05032024140709"
                                              "(Romaneio_40).txt\rVerifique se o caminho /proc/sem_acesso está acessível.\r",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(LinhasLog(), 1);
    driver.Verify();
}

TEST(NFeTexto, FileNameDropsTheForbiddenCharacters)
{
    // Forbidden characters go from the user and from the suffix alike: A\B:C becomes ABC and
    // (R*1|) becomes (R1). The date parts are day first and padded with zeros, so 1 December 2024,
    // 8:05:03 gives 01122024080503.
    EXPECT_EQ(U_NFe_Texto::NomeArquivo(7, 9, "A\\B:C", platform::text::EncodeDateTime(2024, 12, 1, 8, 5, 3), "(R*1|)"),
              "NFe_7-9_ABC_01122024080503(R1).txt");
}

TEST_F(NFeTest, ComplementaryTextNamesTheProducingPlantFromTheSettingsAndAValidSuframa)
{
    struct Caso {
        const char* firma;  // firm name of plant 1 in the settings, or none
        const char* texto;
    };
    // Without a firm name in the settings the text falls back on the company's own name; with one,
    // the name set for that tax id wins. The company's tax id stands second in plantas_produtoras,
    // so looking at the first entry alone would not find it.
    const Caso casos[] = {{"", "Z|Conferir na entrega|MERCADORIA PRODUZIDA POR Frigorifico Demonstracao Ltda SIF 1234. "},
                          {"Carnes do Sul S.A.", "Z|Conferir na entrega|MERCADORIA PRODUZIDA POR Carnes do Sul S.A. SIF 1234. "}};
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET SIF = '1234'");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    // The registration runs to the end of 2024 and so is still valid on the tests' date of 5 March
    // 2024.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200400500', DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2024', 'DD/MM/YYYY')");
    for (const auto& c : casos) {
        const auto arquivo = std::filesystem::temp_directory_path() / "nfe_produtor.ini";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before Settings reads it. Opening it also truncates, so the second case keeps
        // no lines of the first.
        std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[nfe]\n"
                               << "plantas_produtoras=99999999000191,12345678000195\n"
                               << (*c.firma ? "firma_produtora_1_cnpj=12345678000195\nfirma_produtora_1_nome=" : "")
                               << c.firma << "\n";
        // Must come before TextoDaNota501, which creates the form and runs the generation that
        // reads these settings.
        platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
        const std::string bytes = TextoDaNota501();
        EXPECT_NE(bytes.find(c.texto), std::string::npos) << bytes.substr(bytes.find("\rZ|"));
        EXPECT_NE(bytes.find("Cadastro SUFRAMA nro: 200400500 Validade: 31/12/2024. "), std::string::npos);
    }
    driver.Verify();
}

TEST_F(NFeTest, ExtraTextFollowsInfCplWithTaxLinesIcmsGroupsAndThePublicSaleIcms)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENDA_ORGAO_PUBLICO = 1");
    // The public-sale ICMS is priced at the item's own rate, the one the item edit writes.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_ICMS = 7 WHERE ID_ITEM_SAIDA_PRODUTO = 2");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 5");
    // The customer is in SP, which this row puts in region 3. Region 3 as DESTINO, with category 3
    // and group 5, then selects the observation below; if one of them did not match, the end of
    // the expected text would be missing.
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"CODIGO_REGIAO_UF", 3}});
    db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"SEQUENCIAL_GRUPO_ICMS", 5},
                                            {"DESTINO", 3}, {"OBSERVACAO", "Isento conforme convênio"}});
    // Rate 12 here and rate 7 on the item keep the two amounts apart: the tax line shows 12,00,
    // which is 12 % of 100,00, and the discount shows 7,00. Of the observation, "Venda
    // interestadual" reaches the text and "de carne" does not.
    db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                             {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 6101},
                                             {"BASE_CALCULO", 100}, {"ALIQUOTA", 12}, {"IMPOSTO_DEBITADO", 12},
                                             {"OBSERVACOES", "Venda interestadual de carne"}});
    driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_101-101_OPERADOR_05032024140709(Romaneio_40).txt"));
    const auto arquivos = Gera({501});
    ASSERT_EQ(arquivos.size(), 1u);
    const std::string bytes = Bytes(arquivos[0]);
    // The + 1 skips the leading '\r'. The piece runs to the end of the file, so the comparison
    // also proves that Z is the last record.
    const std::string z = bytes.substr(bytes.find("\rZ|") + 1);
    // Amounts in this free text have a decimal comma, unlike the point in the numeric records, and
    // accents are dropped: convênio becomes convenio.
    EXPECT_EQ(z, "Z|Conferir na entrega|Romaneio: 40. Nro pedido: 1061. Nro lacre: L77. VALOR DO ICMS DESCONTADO R$"
                 "        7,00 Nat. Op.: 6101 Base Calc. Prod.: 100,00 Valor ICMS Prod.: 12,00 Aliq.: 12,00 Venda"
                 " interestadual ;  Isento conforme convenio|\r");
    driver.Verify();
}

TEST_F(NFeTest, ASupplyPurchaseNoteIsWrittenWithoutManifestTagOrInstalmentsAndStoredAsAnEntry)
{
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 5}, {"RAZAO_SOCIAL", "Embalagens Ltda"}, {"TIPO_PESSOA", "J"},
                                       {"CGC", "33.444.555/0001-00"}, {"CEP", "79000-000"}, {"UF", "MS"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 800}, {"NOME", "Caixa de papelão"}});
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 1}, {"CODIGO", "55"}});
    // The note finds its document model through this category: category 1 leads to model row 1
    // with code 55. That is the first 55 in the record checked below; the second is the note's own
    // number.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
              {{"ID_CATEGORIA_ENTRADA", 2}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1}, {"ID_MODELO_DOCUMENTO_EFD", 1}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA",
              {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"CODIGO_EMPRESA", 1}, {"NUMERO_NOTA", 55}, {"SERIE", "1"},
               {"CODIGO_FORNECEDOR", 5}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1}, {"ID_NOTA_FISCAL", 9900}, {"TIPO_FRETE", "F"},
               {"DATA_EMISSAO", platform::text::EncodeDate(2024, 3, 4)},
               {"DATA_ENTRADA", platform::text::EncodeDate(2024, 3, 5)}, {"TOTAL_PRODUTOS", 40}, {"VALOR_TOTAL", 40},
               {"OBSERVACOES_ADICIONAIS", "Compra de embalagens"}, {"SEQUENCIAL_TRANSPORTADORA", 9}});
    // The note's own carrier, of no person type: not a legal person, so its tax id is a CPF record.
    db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET TIPO_PESSOA = NULL, CGC = '123.456.789-09'");
    // 20 units at 2 make the 40.00 of record I. The three-character ICMS situation 090 is split in
    // N10 into a 0 and the situation 90, whereas the PIS and COFINS ones have two characters and
    // are used whole.
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                         {"CODIGO_MATERIAL", 800}, {"UNIDADE_ENTRADA", "UN"}, {"QUANTIDADE", 20},
                                         {"QUANTIDADE_UND", 20}, {"VALOR_UNITARIO", 2}, {"VALOR_TOTAL", 40},
                                         {"CODIGO_NATUREZA_OPERACAO", 1101}, {"SITUACAO_TRIBUTARIA_ICMS", "090"},
                                         {"SITUACAO_TRIBUTARIA_PIS", "70"}, {"SITUACAO_TRIBUTARIA_COFINS", "01"}});
    // The purchase belongs to no romaneio, so the name ends after the timestamp.
    driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_55-55_OPERADOR_05032024140709.txt"));
    Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
    // "ES" makes 900 be looked up among the entry notes. The first number 120 is passed as well,
    // but the note keeps its 55.
    nfe->gerarNFe({900}, 1, "ES", 120, 1);
    const std::string bytes = Bytes(pasta / "NFe_55-55_OPERADOR_05032024140709.txt");
    EXPECT_NE(bytes.find("|55|1|55|2024-03-04|2024-03-05|0|"), std::string::npos) << "own number, entry date, tpNF 0";
    EXPECT_NE(bytes.find("\rI|800| |Caixa de papelao| | | |1101|UN|20.0000|2.0000|40.00|"), std::string::npos);
    EXPECT_NE(bytes.find("\rN10|0|90|3| |0.00|0.00|0.00|3| | |0.00|0.00|0.00|\r"), std::string::npos);
    // The purchase item's two-character situations: COFINS 01 taxed, PIS 70 with no fields.
    EXPECT_NE(bytes.find("\rQ|\rQ04|\r"), std::string::npos);
    EXPECT_NE(bytes.find("\rS|\rS02|01|0.00|0.00|0.00|\r"), std::string::npos);
    // An outgoing note without instalments still gets Y and an empty Y02; an entry note gets no Y
    // at all.
    EXPECT_EQ(bytes.find("\rY|"), std::string::npos);
    EXPECT_EQ(bytes.find("\rX33|"), std::string::npos);
    EXPECT_NE(bytes.find("\rX03|Transportes Rapidos| |Rod. BR-163 km 5|MS|Campo Grande|\rX05|12345678909|\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("\rZ| |Compra de embalagens. |\r"), std::string::npos);
    EXPECT_EQ(LinhasLog(), 0);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900")
                  .rows[0][0].AsInteger(),
              1);
    driver.Verify();
}

// An entry note names its supplier, else its customer; a rural property gives the address and registration.
TEST_F(NFeTest, ASupplyPurchaseNoteGoesToItsSupplierElseItsCustomerOrItsRuralProperty)
{
    const platform::text::Variant Nulo = platform::text::Variant::Null();
    struct Caso {
        const char* nome;
        platform::text::Variant fornecedor, propriedade;
        const char* e;
        const char* e05;
    };
    // The supplier wins over customer 77, who stays on the note in all three cases. A rural
    // property replaces address and registration, but the name remains the customer's. The
    // supplier's row names no city, so Campo Grande and its code come from the postal code.
    const Caso casos[] = {
        {"supplier", 5, Nulo, "\rE|Embalagens Ltda| | |\r", "\rE05||SN| | |5002704|Campo Grande|MS|79000000|1058|BRASIL| |\r"},
        {"customer", Nulo, Nulo, "\rE|Acougue Bom Corte|110042490114| |\r",
         "\rE05|Av. Paulista|1500| |Bela Vista|3550308|Sao Paulo|SP|01000000|1058|BRASIL|1155556666|\r"},
        {"rural property", Nulo, 1, "\rE|Acougue Bom Corte|028345678| |\r",
         "\rE05|Rodovia MS-156 km 12|SN| |Sem bairro|5003702|Dourados|MS|79800000|1058|BRASIL|6734210000|\r"}};
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 5}, {"RAZAO_SOCIAL", "Embalagens Ltda"}, {"TIPO_PESSOA", "J"},
                                       {"CGC", "33.444.555/0001-00"}, {"CEP", "79000-000"}, {"UF", "MS"}});
    PropriedadeRuralEmDourados();
    db.Insert("TALVO_MAT.NOTA_ENTRADA",
              {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"CODIGO_EMPRESA", 1}, {"NUMERO_NOTA", 55}, {"SERIE", "1"},
               {"CODIGO_CLIENTE", 77}, {"ID_NOTA_FISCAL", 9900}, {"TIPO_FRETE", "F"},
               {"DATA_EMISSAO", platform::text::EncodeDate(2024, 3, 4)},
               {"DATA_ENTRADA", platform::text::EncodeDate(2024, 3, 5)}, {"TOTAL_PRODUTOS", 40}, {"VALOR_TOTAL", 40}});
    for (const auto& c : casos) {
        // Both columns are written for each case, nulls included, so that the previous case leaves
        // nothing behind.
        db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = :F, ID_PROPRIEDADE_RURAL = :P",
                    {{"F", c.fornecedor}, {"P", c.propriedade}});
        driver.ExpectMessage(MsgDlgType::Information, Sucesso("NFe_55-55_OPERADOR_05032024140709.txt"));
        Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
        nfe->gerarNFe({900}, 1, "ES", 120, 1);
        const auto arquivo = pasta / "NFe_55-55_OPERADOR_05032024140709.txt";
        const std::string bytes = Bytes(arquivo);
        // All cases write the same file name; without the removal, a run that wrote nothing would
        // be judged by the file of the case before.
        std::filesystem::remove(arquivo);
        EXPECT_NE(bytes.find(c.e), std::string::npos) << c.nome << bytes.substr(0, 400);
        // substr throws when its start is npos, so the failure text tests the position before
        // cutting.
        const auto e05 = bytes.find("\rE05|");
        EXPECT_NE(bytes.find(c.e05), std::string::npos) << c.nome << (e05 == std::string::npos ? "" : bytes.substr(e05, 100));
    }
    driver.Verify();
}

TEST_F(NFeTest, AnAgriCompanysNoteGoesToItsRuralPropertyAndOtherBranchesToTheCustomer)
{
    struct Caso {
        const char* ramo;
        const char* e;
        const char* e05;
    };
    const Caso casos[] = {
        {"FRIG", "\rE|Acougue Bom Corte|110042490114| |\r",
         "\rE05|Av. Paulista|1500| |Bela Vista|3550308|Sao Paulo|SP|01000000|1058|BRASIL|1155556666|\r"},
        {"AGRI", "\rE|Acougue Bom Corte|028345678| |\r",
         "\rE05|Rodovia MS-156 km 12|SN| |Sem bairro|5003702|Dourados|MS|79800000|1058|BRASIL|6734210000|\r"}};
    PropriedadeRuralEmDourados();
    // The property is on the note in both cases and only RAMO_ATIVIDADE changes, so the different
    // recipient is due to the branch alone.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = :RAMO", {{"RAMO", platform::text::Variant(c.ramo)}});
        const std::string bytes = TextoDaNota501();
        EXPECT_NE(bytes.find(c.e), std::string::npos) << c.ramo;
        EXPECT_NE(bytes.find(c.e05), std::string::npos) << c.ramo << bytes.substr(bytes.find("\rE05|"), 100);
    }
    driver.Verify();
}

// The title's own representative decides, whatever the order's is.
TEST_F(NFeTest, InstalmentsLeaveOutTheTitlesOfADealer)
{
    struct Caso {
        const char* composicao;
        bool listados;
    };
    const Caso casos[] = {{"S", true}, {"R", false}};
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"CODIGO_EMPRESA", 1},
                                           {"NUMERO_TITULO", "101-1"}, {"SEQUENCIAL_NOTA_SAIDA", 501},
                                           {"SEQUENCIAL_PEDIDO", 61}, {"VALOR", 1001.5}, {"CODIGO_REPRESENTANTE", 61},
                                           {"DATA_VENCIMENTO", platform::text::EncodeDate(2024, 4, 4)}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501}});
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 61}, {"DESCRICAO", "Agente"}});
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 62}, {"DESCRICAO", "Vendedor"}, {"COMPOSICAO", "S"}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 61}, {"ID_TIPO_COMISSAO", 61}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 62}, {"ID_TIPO_COMISSAO", 62}});
    // The order's representative 62 has type 62, whose COMPOSICAO stays S. If the order decided,
    // the case R would still list the title and fail.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 62");
    for (const auto& c : casos) {
        // Type 61 belongs to the title's representative, so this one value decides: S lists the
        // title, R leaves it out.
        db->Execute("UPDATE TALVO_FIN.TIPO_COMISSAO SET COMPOSICAO = :C WHERE CODIGO_TIPO_COMISSAO = 61",
                    {{"C", platform::text::Variant(c.composicao)}});
        const std::string bytes = TextoDaNota501();
        // Comparing the search result with listados tests presence and absence with one line. The
        // title's 1001.5 is written with two decimals, as 1001.50.
        EXPECT_EQ(bytes.find("\rY07|101-1|2024-04-04|1001.50|\r") != std::string::npos, c.listados)
            << c.composicao << bytes.substr(bytes.find("\rY|"), 80);
        // When its only title is left out, the note gets the same empty Y02 as one that has no
        // titles, rather than losing the Y record.
        EXPECT_EQ(bytes.find("\rY|\rY02|||||\r") != std::string::npos, !c.listados) << c.composicao;
    }
    driver.Verify();
}

// The carrier carries unless its tax id has no digits; then the customer (freight 'F') or the
// company (freight 'C') does. Only a legal person gets the CNPJ record X04.
TEST_F(NFeTest, TheCarryingPartysTaxIdIsACnpjOnlyForALegalPerson)
{
    struct Caso {
        const char* pessoa;
        const char* cgc;
        const char* frete;
        const char* linhas;
    };
    // The "." is a filled column without a digit, so it counts as no tax id. When the customer or
    // the company steps in, the party's registration fills the field left blank for the carrier,
    // and street and number share one field, as in "Av. Paulista 1500".
    const Caso casos[] = {
        {"J", "22.333.444/0001-90", "C", "\rX03|Transportes Rapidos| |Rod. BR-163 km 5|MS|Campo Grande|\rX04|22333444000190|\r"},
        {"F", "123.456.789-09", "C", "\rX03|Transportes Rapidos| |Rod. BR-163 km 5|MS|Campo Grande|\rX05|12345678909|\r"},
        {nullptr, "123.456.789-09", "C", "\rX03|Transportes Rapidos| |Rod. BR-163 km 5|MS|Campo Grande|\rX05|12345678909|\r"},
        {"J", ".", "F", "\rX03|Acougue Bom Corte|110042490114|Av. Paulista 1500|SP|SAO PAULO|\rX04|11222333000181|\r"},
        {"J", ".", "C", "\rX03|Frigorifico Demonstracao Ltda|283456789|Rua das Carnes 100|MS|CAMPO GRANDE|\rX04|12345678000195|\r"},
    };
    for (const auto& c : casos) {
        // A nullptr person type has to reach the column as SQL NULL, so it is turned into
        // Variant::Null() instead of being passed as text.
        db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET TIPO_PESSOA = :P, CGC = :CGC",
                    {{"P", c.pessoa ? platform::text::Variant(c.pessoa) : platform::text::Variant::Null()},
                     {"CGC", platform::text::Variant(c.cgc)}});
        // The freight type matters once the carrier has no digits: the last two cases differ in it
        // alone and move from customer to company.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET TIPO_FRETE = :F", {{"F", platform::text::Variant(c.frete)}});
        const std::string bytes = TextoDaNota501();
        const auto x03 = bytes.find("\rX03|");
        // A null char pointer must not be streamed, hence the word NULL in its place.
        EXPECT_NE(bytes.find(c.linhas), std::string::npos)
            << (c.pessoa ? c.pessoa : "NULL") << " " << c.cgc << " " << c.frete << ": "
            << (x03 == std::string::npos ? std::string() : bytes.substr(x03, 100));
    }
    driver.Verify();
}
