/*
 * Exercises the window that exchanges freight documents with the MultiCTe platform, against a fake
 * server and a test database: retrieving CT-e and MDF-e, merging their PDFs for viewing or
 * printing, and uploading and linking invoices. The base fixture seeds one manifest; derived
 * fixtures add stored PDFs or invoices waiting to be linked. A test queues answers on the fake,
 * opens the window, calls a method or clicks a button, then checks the requests received, the rows
 * stored, the integration log and the progress text. Rows must be in place before the window is
 * shown, and answers before the action that asks for them.
 */
#include "tests/core/CoreFixture.h"
#include "tests/edoc/LeiauteNFe.h"
#include "tests/integrations/FakeMultiCTe.h"
#include "tests/support/TestPaths.h"

#include "hostdb/HostDb.h"
#include "integrations/multicte/U_MultiCTe.h"
#include "platform/net/Base64.h"
#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateFormat.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using integrations::testing::FakeMultiCTe;
using platform::os::testing::RecordingShell;
using platform::text::Variant;
using namespace platform::ui;

namespace {

// TColor keeps red in its low byte, so this is pure red and not blue.
constexpr TColor kVermelho = 0x0000FF;

// Manifest 140, load 9001 of the platform, with `notas` orders 241.. on it (order protocols 9101..).
class DocumentosMultiCTeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Clears the parameter table first, so that the row inserted next is the only one and
        // company 1 points to API 9.
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ID_INTEGRACAO_API_MULTI_CTE", 9}});
        // The URL is the fake's own address, which sends the window's requests to it.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 9}, {"NOME", "MultiCTe"}, {"URL", fake.Url()},
                                               {"TOKEN", "tk"}});
        // Resources are numbered in list order from 91, because the counter is raised before use.
        // EnviarArquivoXMLNFe, third in the list, is therefore 93, the id one test uses to look
        // for its log rows; reordering the names would break that test.
        int recurso = 90;
        for (const char* nome : {"BuscarCTesPorCarga", "BuscarMDFesPorCarga", "EnviarArquivoXMLNFe", "IntegrarNotasFiscais",
                                 "ConsultarDetalhesCancelamentoDaCarga"})
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO",
                      {{"ID_INTEGRACAO_RECURSO", ++recurso}, {"ID_INTEGRACAO_API", 9}, {"NOME_RECURSO", nome}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 140}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 940}, {"SEQUENCIAL_ROMANEIO", 140},
                                                  {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "AgNFe"}});
        // The refresh made at the end of a resolve asks for this situation. It equals the one
        // stored above.
        fake.Respostas("BuscarSituacaoCarga", {FakeMultiCTe::Situacao("AgNFe")});
    }

    void Notas(int notas)
    {
        // All ids derive from one counter. For id 1: order 241 with number 341, invoice 1401 with
        // number 701, outgoing note 2401, and platform item 941 with order protocol 9101 under
        // load 9001. The expected values in the tests rely on these offsets.
        for (int id = 1; id <= notas; ++id) {
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 240 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                           {"NUMERO_PEDIDO", 340 + id}, {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 1400 + id}, {"NUMERO_DOCUMENTO", 700 + id},
                                                {"SITUACAO", "A"}, {"SERIE", "1"}, {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2400 + id}, {"ID_NOTA_FISCAL", 1400 + id},
                                               {"SEQUENCIAL_PEDIDO", 240 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                               {"CODIGO_EMPRESA", 1}});
            // Items start as already linked (INTEGRADO 1), which suits the retrieval tests;
            // Pendentes sets them back to 0.
            db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 940 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                                  {"SEQUENCIAL_PEDIDO", 240 + id}, {"INTEGRADO", 1},
                                                  {"PROTOCOLO_INTEGRACAO", 9100 + id},
                                                  {"PROTOCOLO_INTEGRACAO_CARGA", 9001}});
        }
    }

    Owned<TF_MultiCTe> Janela()
    {
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        // The manifest number is set before Show, so that the window opens on manifest 140.
        f->FSequencialRomaneio = 140;
        f->Show();
        return f;
    }

    std::vector<std::vector<std::string>> Linhas(const std::string& sql)
    {
        std::vector<std::vector<std::string>> linhas;
        for (const auto& r : db->Execute(sql).rows) {
            linhas.emplace_back();
            // NULL and an empty string both come out as "", so an expected "" does not tell them
            // apart. A single blank, as in the log's answer column, stays " ".
            for (const auto& v : r)
                linhas.back().push_back(v.IsNull() ? "" : v.AsString());
        }
        return linhas;
    }

    // Both at(0) calls throw when the query gives no row, so a missing row fails the test and does
    // not pass for an empty value.
    std::string Valor(const std::string& sql) { return Linhas(sql).at(0).at(0); }

    std::string Limite(const std::string& operacao)
    {
        // Reads the first call made for the operation, even if later ones followed.
        const std::string corpo = fake.Chamadas(operacao).at(0).corpo;
        // Skips the 8 characters of "<limite>", so the text begins right after the tag.
        const auto inicio = corpo.find("<limite>") + 8;
        return corpo.substr(inicio, corpo.find("</limite>") - inicio);
    }

    // Being a member, the fake exists before SetUp needs its URL, and each test gets a new one
    // with no calls recorded.
    FakeMultiCTe fake;
};

}

TEST(MultiCTeDocumentos, SituationsTurnIntoTheHostsLetters)
{
    const std::vector<std::pair<const char*, const char*>> ctes = {
        {"Autorizada", "A"}, {"AnuladoGerencialmente", "C"}, {"Denegada", "G"}, {"Anulado", "R"},
        {"ContingenciaFSDA", "P"}, {"Enviada", "T"}, {"EmDigitacao", "I"}};
    for (const auto& [situacao, letra] : ctes)
        EXPECT_EQ(U_MultiCTe::SituacaoCTe(situacao), letra) << situacao;
    const std::vector<std::pair<const char*, const char*>> mdfes = {
        {"Encerrado", "A"}, {"Rejeicao", "D"}, {"Cancelado", "C"}, {"Todos", "P"}, {"EventoInclusaoMotoristaEnviado", "P"}};
    for (const auto& [situacao, letra] : mdfes)
        EXPECT_EQ(U_MultiCTe::SituacaoMDFe(situacao), letra) << situacao;
    // An unknown CT-e situation raises an error; it is not stored under some default letter.
    EXPECT_THROW(U_MultiCTe::SituacaoCTe("Desconhecida"), std::runtime_error);
}

TEST(MultiCTeDocumentos, IssueDateIsReadInBothFormsWithoutItsTime)
{
    const auto dia = platform::text::EncodeDate(2026, 12, 16);
    for (const char* texto : {"16/12/2026 14:30:00", "16/12/2026", "2026-12-16T14:30:00-04:00", "2026-12-16"})
        EXPECT_EQ(U_MultiCTe::DataEmissao(texto), dia) << texto;
    // The refused texts cover an empty string, plain words, a month 13 with a day 40, and slashes
    // with the year in the middle.
    for (const char* texto : {"", "ontem", "2026-13-40", "12/2026/16 10:00"})
        EXPECT_THROW(U_MultiCTe::DataEmissao(texto), std::runtime_error) << texto;
}

TEST_F(DocumentosMultiCTeTest, CTeGoToTheRowOfTheirFirstOrderWithTheirXmlAndPdf)
{
    Notas(3);
    FakeMultiCTe::CTe enviada{11, {9101}, "Enviada", "16/12/2026 14:30:00"};
    enviada.xml = "<cteProc><xNome>AÇOUGUE</xNome></cteProc>";
    // The orders are listed as 9103, 9102 on purpose: the first in the list decides, not the
    // lowest protocol, so row 9103 receives CT-e 12 and row 9102 stays empty.
    const FakeMultiCTe::CTe digitacao{12, {9103, 9102}, "EmDigitacao", "2026-12-15T08:00:00"};
    // Five counted, two on the page: the count never reads past the items.
    fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(0, {enviada, digitacao}, 5)});
    const auto f = Janela();

    f->BuscaCTesPorCarga();

    // The limit sent is 3, the number of orders on the manifest, though the answer counts five
    // documents.
    EXPECT_EQ(Limite("BuscarCTesPorCarga"), "3");
    // The issue dates lose their time: 14:30 and 08:00 are both stored as 00:00.
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, CTE_SITUACAO, "
                     "TO_CHAR(CTE_DATA_EMISSAO, 'DD/MM/YYYY HH24:MI') FROM TALVO_VEN.ITEM_MULTICTE "
                     "ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{{"9101", "11", "1", "T", "16/12/2026 00:00"},
                                                     {"9102", "", "", "", ""},
                                                     {"9103", "12", "1", "I", "15/12/2026 00:00"}}));
    EXPECT_EQ(Valor("SELECT CTE_XML FROM TALVO_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = 9101"),
              "<cteProc><xNome>AÇOUGUE</xNome></cteProc>");
    // The PDF travels as base64 and is stored decoded, so the column equals the original one-page
    // file.
    EXPECT_EQ(Valor("SELECT CTE_PDF FROM TALVO_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = 9103"),
              FakeMultiCTe::PdfDeUmaPagina());
    // The success is logged concluded with a blank answer; the grid shows the stored CT-e.
    EXPECT_EQ(Linhas("SELECT SITUACAO, JSON_RETORNO, MENSAGEM_RETORNO, IDENTIFICADOR, CHAVE FROM TALVO_MAT.INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"Integração Concluída", " ", "0 - Integração realizada com sucesso!",
                   "BuscarCTesPorCarga: Romaneio(140) Protocolo Integracao (9001)", "140"}}));
    // The window was opened before the retrieval, so finding number 11 on note 1401 shows that the
    // grid's data was brought up to date afterwards.
    ASSERT_TRUE(f->Q_NotasFiscais.Locate("ID_NOTA_FISCAL", Variant(1401)));
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("CTE_NUMERO").AsInteger(), 11);
    EXPECT_NE(f->RichProgresso->Text().find("Busca de CTEs por Carga realizada com sucesso!"), std::string::npos);
}

TEST_F(DocumentosMultiCTeTest, RefusalIsLoggedPendingWithItsAnswerAndStoresNothing)
{
    Notas(1);
    // Code 300 comes together with a CT-e for order 9101, so the test also shows that the code is
    // judged before any item is stored.
    fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(300, {{11, {9101}}}, 1)});
    const auto f = Janela();

    try {
        f->BuscaCTesPorCarga();
        // FAIL returns from the test at once, so the log checks below run only after the expected
        // exception. The explicit catch is there to compare the full message.
        FAIL() << "a refusal raises";
    } catch (const std::runtime_error& erro) {
        EXPECT_EQ(std::string(erro.what()), "Código Retorno: 300 Mensagem: Carga sem documentos");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_MULTICTE WHERE CTE_NUMERO IS NOT NULL"), "0");
    const auto log = Linhas("SELECT SITUACAO, RESOLVE_INTEGRACAO, JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][0], "Integração Pendente");
    EXPECT_EQ(log[0][1], "1");
    // The log keeps the raw answer, including the CT-e that was not stored, and is marked for
    // resolution.
    EXPECT_NE(log[0][2].find("<Numero>11</Numero>"), std::string::npos);
}

TEST_F(DocumentosMultiCTeTest, UndecodableEntryFailsThereAndKeepsTheRowsBefore)
{
    Notas(3);
    // Two ways for the second entry to fail: a PDF that is not base64, and an issue date in
    // neither accepted form. The first entry, for order 9101, is good both times.
    FakeMultiCTe::CTe pdfRuim{12, {9102}};
    pdfRuim.pdf = "não é base64!";
    const FakeMultiCTe::CTe dataRuim{13, {9103}, "Autorizada", "amanhã"};
    for (const auto& segundo : {pdfRuim, dataRuim}) {
        // Clears the number stored in the previous round; otherwise row 9101 would satisfy the
        // check without being written again.
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_NUMERO = NULL");
        fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(0, {{11, {9101}}, segundo}, 2)});
        const auto f = Janela();
        EXPECT_THROW(f->BuscaCTesPorCarga(), std::runtime_error);
        // Entries are stored one by one: the failure at the second neither undoes the first nor
        // leaves a number on its own row.
        EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO FROM TALVO_VEN.ITEM_MULTICTE WHERE CTE_NUMERO IS NOT NULL"),
                  (std::vector<std::vector<std::string>>{{"9101"}}));
    }
}

TEST_F(DocumentosMultiCTeTest, MDFeGoesToTheLoadRowAndTheLastOneReturnedStays)
{
    Notas(2);
    fake.Respostas("BuscarMDFesPorCarga", {FakeMultiCTe::MDFes(0, {{31, "Encerrado"}})});
    const auto f = Janela();

    f->BuscaMDFesPorCarga();
    EXPECT_EQ(Limite("BuscarMDFesPorCarga"), "2");
    EXPECT_NE(fake.Chamadas("BuscarMDFesPorCarga").at(0).corpo.find("<tipoDocumentoRetorno>PDF<"), std::string::npos);
    EXPECT_EQ(Linhas("SELECT MDFE_NUMERO, MDFE_SERIE, MDFE_SITUACAO, TO_CHAR(MDFE_DATA_EMISSAO, 'DD/MM/YYYY HH24:MI') "
                     "FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"31", "2", "A", "16/12/2026 00:00"}}));
    EXPECT_TRUE(f->btnVisualizarMDFe->Enabled);

    // The manifest has a single row for its MDF-e, so each entry overwrites the one before it.
    // With 31 and then 32 returned, 32 and its "D" remain.
    fake.Respostas("BuscarMDFesPorCarga", {FakeMultiCTe::MDFes(0, {{31, "Encerrado"}, {32, "Rejeicao"}})});
    f->BuscaMDFesPorCarga();
    EXPECT_EQ(Linhas("SELECT MDFE_NUMERO, MDFE_SITUACAO FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"32", "D"}}));
    // The view button follows the stored situation: enabled for "A" above, disabled once the
    // rejected MDF-e has taken its place.
    EXPECT_FALSE(f->btnVisualizarMDFe->Enabled);
}

namespace {

// Three authorised CT-e stored with their PDFs, of which the second has no number yet; the MDF-e 31.
class PdfMultiCTeTest : public DocumentosMultiCTeTest {
protected:
    void SetUp() override
    {
        DocumentosMultiCTeTest::SetUp();
        Notas(3);
        // Subtracting 930 turns items 941 and 943 into CT-e numbers 11 and 13. Item 942 is left
        // with neither number nor situation, though it does get a PDF below.
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_SITUACAO = 'A', CTE_NUMERO = ID_ITEM_MULTICTE - 930 "
                    "WHERE ID_ITEM_MULTICTE <> 942");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET MDFE_NUMERO = 31, MDFE_SITUACAO = 'A'");
        // Each string supplies both the table and the column to set. The PDF goes inside a quoted
        // SQL literal, so the sample must not contain an apostrophe.
        for (const char* tabela : {"ITEM_MULTICTE SET CTE_PDF", "ROMANEIO_MULTICTE SET MDFE_PDF"})
            db->Execute(std::string("UPDATE TALVO_VEN.") + tabela + " = '" + FakeMultiCTe::PdfDeUmaPagina() + "'");
        // The temp folder outlives a test run, and files left there would satisfy the existence
        // and page count checks.
        for (const char* nome : {"CTe_11.PDF", "CTe_13.PDF", "MDFe_31.PDF", "Merge.pdf"})
            std::filesystem::remove(platform::os::TempFolder() / nome);
    }

    std::filesystem::path Mesclado() const { return platform::os::TempFolder() / "Merge.pdf"; }

    RecordingShell shell;
    // Declared after shell because it is built from it. Members are destroyed in reverse order, so
    // shell still exists when the replacement ends.
    platform::os::ScopedShell trocaShell{shell};
};

}

TEST_F(PdfMultiCTeTest, TickedCTeWithANumberAreMergedAndOpenedOrPrinted)
{
    const auto f = Janela();
    f->MarcaSelecao(1);

    f->btnVisualizarCTe->click();
    EXPECT_TRUE(std::filesystem::exists(platform::os::TempFolder() / "CTe_11.PDF"));
    EXPECT_TRUE(std::filesystem::exists(platform::os::TempFolder() / "CTe_13.PDF"));
    // All three rows are ticked, but only 11 and 13 have a number to name a file by; two one-page
    // files make two pages.
    EXPECT_EQ(platform::os::PdfPageCount(Mesclado()), 2);
    f->btnImprimirCTe->click();

    ASSERT_EQ(shell.calls().size(), 2u);
    EXPECT_EQ(shell.calls()[0].kind, RecordingShell::Call::Kind::Open);
    EXPECT_EQ(shell.calls()[0].arguments.at(0), Mesclado().string());
    EXPECT_EQ(shell.calls()[1].kind, RecordingShell::Call::Kind::Print);
    // The ticked row without a number is skipped silently, with no error line.
    EXPECT_EQ(f->RichProgresso->Text().find("Erro"), std::string::npos);
}

TEST_F(PdfMultiCTeTest, MDFeIsWrittenUnderItsNumberAndMergedAlone)
{
    const auto f = Janela();
    // No row is ticked here: the MDF-e belongs to the load, so printing it does not depend on the
    // grid's selection.
    f->btnImprimirMDFe->click();
    EXPECT_TRUE(std::filesystem::exists(platform::os::TempFolder() / "MDFe_31.PDF"));
    EXPECT_EQ(platform::os::PdfPageCount(Mesclado()), 1);
    ASSERT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print).size(), 1u);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print)[0].arguments.at(0), Mesclado().string());
}

TEST_F(PdfMultiCTeTest, NothingToMergeOrAnUnreadablePdfEndsInTheRedLine)
{
    const auto f = Janela();
    // Nothing is ticked when the window opens, so this click is refused before any file is made.
    f->btnVisualizarCTe->click();
    EXPECT_NE(f->RichProgresso->Text().find("Erro ao Visualizar CTe. (\r\nNão foi selecionado nenhum CTe para está "
                                            "operação. Por favor selecione ao menos um CTe\r\n)"),
              std::string::npos);

    // Only the CT-e without a number ticked.
    ASSERT_TRUE(f->Q_NotasFiscais.Locate("ID_NOTA_FISCAL", Variant(1402)));
    f->Q_NotasFiscais.Edit();
    f->Q_NotasFiscais.FieldByName("SEL").SetAsInteger(1);
    f->Q_NotasFiscais.Post();
    f->btnImprimirCTe->click();
    EXPECT_NE(f->RichProgresso->Text().find("Erro ao Imprimir CTe. (\r\nNenhum arquivo pdf foi gerado.\r\n)"),
              std::string::npos);

    // The window is already open, so the error below shows that the click works with the PDF as it
    // now stands in the database.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET MDFE_PDF = 'não é um pdf'");
    f->btnVisualizarMDFe->click();
    EXPECT_NE(f->RichProgresso->Text().find("Erro ao Visualizar MDFe. (\r\n"), std::string::npos);
    EXPECT_TRUE(shell.calls().empty());
    const auto& atributos = f->RichProgresso->Attributes();
    // Three failed clicks leave exactly three red entries, so one more failing click in this test
    // would change the count.
    EXPECT_EQ(std::count_if(atributos.begin(), atributos.end(), [](const auto& a) { return a.Color == kVermelho; }), 3);
}

namespace {

// Derives from CoreTest directly, so that manifest 140 and its seeded API are not set up beside
// the demo data.
class DemoMultiCTeDocumentosTest : public CoreTest {};

}

TEST_F(DemoMultiCTeDocumentosTest, ResolvedDemoManifestShowsItsCTeAndMergesTheirPdfs)
{
    hostdb::LoadDemo(db.Session());
    RecordingShell shell;
    const platform::os::ScopedShell trocaShell(shell);
    std::filesystem::remove(platform::os::TempFolder() / "Merge.pdf");
    Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
    f->FSequencialRomaneio = 99000;
    f->Show();

    std::vector<std::string> ctes;
    for (f->Q_NotasFiscais.First(); !f->Q_NotasFiscais.Eof(); f->Q_NotasFiscais.Next())
        ctes.push_back(f->Q_NotasFiscais.FieldByName("CTE_NUMERO").AsString() + " " +
                       f->Q_NotasFiscais.FieldByName("DESCRICAO_CTE_SITUACAO").AsString());
    EXPECT_EQ(ctes, (std::vector<std::string>{"99011 Autorizada", "99012 Autorizada"}));
    EXPECT_EQ(f->lblMDFeSituacao->Caption, "Autorizada");
    f->MarcaSelecao(1);
    f->btnVisualizarCTe->click();
    EXPECT_EQ(platform::os::PdfPageCount(platform::os::TempFolder() / "Merge.pdf"), 2);
    f->btnVisualizarMDFe->click();
    // The count drops from 2 to 1 because both buttons write the same Merge.pdf, and each merge
    // replaces the last one.
    EXPECT_EQ(platform::os::PdfPageCount(platform::os::TempFolder() / "Merge.pdf"), 1);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).size(), 2u);
}

namespace {

// The manager's authorised NF-e of a golden text, its recipient renamed.
std::string NFeAutorizada(const std::string& destinatario)
{
    std::ifstream in(talvo::test::SourcePath("tests/edoc/golden/nfe_30001.tx2"), std::ios::binary);
    std::stringstream lido;
    lido << in.rdbuf();
    std::string texto = lido.str();
    const std::string nome = "xNome_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
    // The golden text must contain this exact recipient line. If it did not, find would return
    // npos and replace would throw.
    texto.replace(texto.find(nome), nome.size(), "xNome_E04=" + destinatario);
    const auto nota = edoc::testing::LeTX2(texto);
    // The parsed note is signed and then wrapped with an authorisation date and protocol number,
    // giving the form in which an authorised NF-e is stored.
    return edoc::testing::ProcNFe(edoc::testing::NFeAssinada(nota), nota,
                                  {"2026-12-01T10:15:00-04:00", "150261200003001"});
}

// Notes on the platform not yet linked, each with its stored NF-e XML.
class ResolveMultiCTeTest : public DocumentosMultiCTeTest {
protected:
    void Pendentes(int notas)
    {
        Notas(notas);
        // Notas inserts the items as linked, so they are set back to pending here.
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET INTEGRADO = 0");
        // The recipient carries the invoice number, as in "AÇOUGUE 701", so a test can tell whose
        // XML was sent; the Ç also puts a non-ASCII letter through the conversion.
        for (int id = 1; id <= notas; ++id)
            db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :X WHERE ID_NOTA_FISCAL = :ID",
                        {{"X", Variant(NFeAutorizada("AÇOUGUE " + std::to_string(700 + id)))}, {"ID", Variant(1400 + id)}});
        // Answers are given in the order queued: the first upload gets tok-1 with code 200, the
        // second tok-2 with 201. A test may call Respostas again for the same operation after
        // Pendentes to put other answers in their place.
        fake.Respostas("EnviarArquivoXMLNFe", {FakeMultiCTe::Token(200, "tok-1"), FakeMultiCTe::Token(201, "tok-2")});
        fake.Respostas("IntegrarNotasFiscais", {FakeMultiCTe::Codigo("IntegrarNotasFiscais", 200)});
        fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(0, {{11, {9101}}}, 1)});
        fake.Respostas("BuscarMDFesPorCarga", {FakeMultiCTe::MDFes(0, {{21}})});
    }

    std::vector<std::string> Operacoes()
    {
        std::vector<std::string> operacoes;
        for (const auto& chamada : fake.Chamadas())
            operacoes.push_back(chamada.operacao);
        return operacoes;
    }

    // The element's text in the request's body (the header carries a Token of its own).
    std::string Elemento(const std::string& envelope, const std::string& nome)
    {
        const std::string corpo = envelope.substr(envelope.find(":Body"));
        auto tag = corpo.find("<" + nome + ">");
        // Falls back to a tag that carries attributes. In both forms the text starts after the
        // next '>', so <arquivo a="1">QUJD</arquivo> gives QUJD. The element must be present in
        // the body.
        if (tag == std::string::npos)
            tag = corpo.find("<" + nome + " ");
        const auto inicio = corpo.find('>', tag) + 1;
        return corpo.substr(inicio, corpo.find("</" + nome, inicio) - inicio);
    }
};

}

TEST(MultiCTeResolve, StreamBodyHoldsTheCodePageTextsUtf16Units)
{
    // Every character becomes two bytes, low byte first: € is U+20AC and gives AC 20, not its
    // single code page byte. A character outside the code page, such as 漢, turns into "?". The
    // explicit lengths are needed because a plain literal would end at its first zero byte.
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"", ""},
        {"A", std::string("A\0", 2)},
        {"ç", std::string("\xE7\0", 2)},
        {"€ã", std::string("\xAC\x20\xE3\0", 4)},
        {"漢", std::string("?\0", 2)},
    };
    for (const auto& [texto, bytes] : casos)
        EXPECT_EQ(U_MultiCTe::TextoParaStreamBody(texto), bytes) << texto;
}

TEST_F(ResolveMultiCTeTest, EachUnlinkedNoteIsUploadedAndLinkedBeforeTheRetrievals)
{
    Pendentes(3);
    // Note 1402 is in situation "C", so it is passed over: three notes give only two uploads.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 1402");
    const auto f = Janela();
    f->btnResolveNFe->click();

    // Each note is uploaded and linked before the next one starts, and the situation is read last.
    // The list holds every call the fake received, so opening the window made none.
    EXPECT_EQ(Operacoes(), (std::vector<std::string>{"EnviarArquivoXMLNFe", "IntegrarNotasFiscais", "EnviarArquivoXMLNFe",
                                                     "IntegrarNotasFiscais", "BuscarCTesPorCarga",
                                                     "BuscarMDFesPorCarga", "BuscarSituacaoCarga"}));
    const auto envios = fake.Chamadas("EnviarArquivoXMLNFe");
    const std::string xml = platform::net::Base64Decode(Elemento(envios.at(0).corpo, "arquivo"));
    // The expected XML is built anew by NFeAutorizada, so this comparison needs that function to
    // give the same bytes for the same recipient.
    EXPECT_EQ(xml, U_MultiCTe::TextoParaStreamBody(NFeAutorizada("AÇOUGUE 701")));
    EXPECT_NE(xml.find(std::string("\xC7\0", 2)), std::string::npos);
    const auto vinculos = fake.Chamadas("IntegrarNotasFiscais");
    // The second link is for order 243, since 242 was skipped, and it must carry the token of its
    // own upload.
    EXPECT_EQ(Elemento(vinculos.at(1).corpo, "protocoloIntegracaoPedido"), "9103");
    EXPECT_EQ(Elemento(vinculos.at(1).corpo, "protocoloIntegracaoCarga"), "9001");
    EXPECT_EQ(Elemento(vinculos.at(1).corpo, "Token"), "tok-2");
    EXPECT_EQ(Elemento(vinculos.at(1).corpo, "TipoNotaFiscalIntegrada"), "Faturamento");
    // Row 9102 stays untouched. Row 9103 is linked but has no CT-e number, because the queued
    // answer holds one only for 9101.
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO, TOKEN_NF, INTEGRADO, CTE_NUMERO FROM TALVO_VEN.ITEM_MULTICTE "
                     "ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{
                  {"9101", "tok-1", "1", "11"}, {"9102", "", "0", ""}, {"9103", "tok-2", "1", ""}}));
    // An upload is logged under the invoice id and a link under the order id. Code 201 counts as
    // success just like 200.
    EXPECT_EQ(Linhas("SELECT R.NOME_RECURSO, L.CHAVE, L.IDENTIFICADOR, L.MENSAGEM_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG L "
                     "JOIN TALVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO "
                     "WHERE R.NOME_RECURSO IN ('EnviarArquivoXMLNFe', 'IntegrarNotasFiscais') ORDER BY L.ID_INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"EnviarArquivoXMLNFe", "1401", "EnviarArquivoXMLNFe: Romaneio(140) Nota Fiscal(701)", "200 - "},
                  {"IntegrarNotasFiscais", "241", "IntegrarNotasFiscais: Romaneio(140) Pedido(241) Protocolo Integracao (9101)",
                   "200 - Integração realizada com sucesso!"},
                  {"EnviarArquivoXMLNFe", "1403", "EnviarArquivoXMLNFe: Romaneio(140) Nota Fiscal(703)", "201 - "},
                  {"IntegrarNotasFiscais", "243", "IntegrarNotasFiscais: Romaneio(140) Pedido(243) Protocolo Integracao (9103)",
                   "200 - Integração realizada com sucesso!"}}));
    EXPECT_NE(f->RichProgresso->Text().find("Envio do XML da NFe: 703 realizado com sucesso!"), std::string::npos);
    EXPECT_NE(f->RichProgresso->Text().find("Token NFe integrado com sucesso!"), std::string::npos);
}

TEST_F(ResolveMultiCTeTest, AnUploadAnsweredWith500IsLinkedWithoutLogOrStoredToken)
{
    Pendentes(1);
    // The token that comes with code 500 is still used for the link and the item ends as linked,
    // but the token is not stored on the item.
    fake.Respostas("EnviarArquivoXMLNFe", {FakeMultiCTe::Token(500, "tok-500")});
    const auto f = Janela();
    f->btnResolveNFe->click();

    EXPECT_EQ(Elemento(fake.Chamadas("IntegrarNotasFiscais").at(0).corpo, "Token"), "tok-500");
    EXPECT_EQ(Linhas("SELECT TOKEN_NF, INTEGRADO FROM TALVO_VEN.ITEM_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"", "1"}}));
    // Resource 93 is EnviarArquivoXMLNFe, from the numbering in SetUp.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 93"), "0");
}

// A failure ends the platform step in red; what was done before stays, the retrievals are not
// made, and the situation is still refreshed.
TEST_F(ResolveMultiCTeTest, AFailureEndsThePlatformStepKeepingTheNotesAlreadyLinked)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::string mensagem;
        // The expected token and linked flag of each item, in item order.
        std::vector<std::vector<std::string>> linhas;
    };
    // The first two cases fail at the second note, so the first stays linked. In the third the
    // first link is refused: its token is already stored, but the flag stays 0 and the second note
    // is never started.
    const std::vector<Caso> casos = {
        {"sem XML", [this] { db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = 1402"); },
         "Não encontrado o Arquivo XML para a NFe: 702", {{"tok-1", "1"}, {"", "0"}}},
        {"envio recusado", [this] { fake.Respostas("EnviarArquivoXMLNFe", {FakeMultiCTe::Token(200, "tok-1"), FakeMultiCTe::Token(300, "")}); },
         "Código Retorno: 300 Mensagem: XML recusado", {{"tok-1", "1"}, {"", "0"}}},
        {"vínculo recusado",
         [this] { fake.Respostas("IntegrarNotasFiscais", {FakeMultiCTe::Codigo("IntegrarNotasFiscais", 400, "Pedido fechado")}); },
         "Código Retorno: 400 Mensagem: Pedido fechado", {{"tok-1", "0"}, {"", "0"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Pendentes inserts the same ids in every round, so the rows of the previous case must go
        // first. The manifest rows from SetUp stay.
        for (const char* tabela : {"TALVO_VEN.ITEM_MULTICTE", "TALVO_MAT.NOTA_SAIDA", "TALVO_NFE.NOTA_FISCAL",
                                   "TALVO_VEN.PEDIDO", "TALVO_MAT.INTEGRACAO_LOG"})
            db->Execute(std::string("DELETE FROM ") + tabela);
        // The fake keeps its calls across the cases, so the checks compare against the counts
        // taken before the click.
        const std::size_t buscas = fake.Chamadas("BuscarCTesPorCarga").size();
        const std::size_t situacoes = fake.Chamadas("BuscarSituacaoCarga").size();
        Pendentes(2);
        // Runs after Pendentes, which would otherwise put back the XML and the good answers that
        // the case has just changed.
        caso.prepara();
        const auto f = Janela();
        f->btnResolveNFe->click();

        EXPECT_NE(f->RichProgresso->Text().find("Erro ao resolver a Carga. (\r\n" + caso.mensagem + "\r\n)"),
                  std::string::npos)
            << f->RichProgresso->Text();
        EXPECT_EQ(Linhas("SELECT TOKEN_NF, INTEGRADO FROM TALVO_VEN.ITEM_MULTICTE ORDER BY ID_ITEM_MULTICTE"), caso.linhas);
        EXPECT_EQ(fake.Chamadas("BuscarCTesPorCarga").size(), buscas);
        EXPECT_EQ(fake.Chamadas("BuscarSituacaoCarga").size(), situacoes + 1);
        // The button must be usable again after a failure, so that the user can retry.
        EXPECT_TRUE(f->btnResolveNFe->Enabled);
    }
}

TEST_F(ResolveMultiCTeTest, AnOpenCancellationIsOnlyConsulted)
{
    Pendentes(2);
    // "E" marks a cancellation still in progress. It makes the resolve ask only for its outcome,
    // though two notes are waiting to be linked.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET SITUACAO_CANCELAMENTO = 'E'");
    fake.Respostas("ConsultarDetalhesCancelamentoDaCarga", {FakeMultiCTe::Cancelamento("Cancelada", "17/12/2026 10:00:00")});
    const auto f = Janela();
    f->btnResolveNFe->click();

    EXPECT_EQ(Operacoes(), (std::vector<std::string>{"ConsultarDetalhesCancelamentoDaCarga", "BuscarSituacaoCarga"}));
    EXPECT_EQ(Valor("SELECT SITUACAO_CANCELAMENTO FROM TALVO_VEN.ROMANEIO_MULTICTE"), "C");
    // A sum of 0 shows that neither pending note was linked.
    EXPECT_EQ(Valor("SELECT SUM(INTEGRADO) FROM TALVO_VEN.ITEM_MULTICTE"), "0");
}
