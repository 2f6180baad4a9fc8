#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeMultiCTe.h"

#include "hostdb/HostDb.h"
#include "integrations/multicte/U_MultiCTe.h"
#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateFormat.h"

#include <algorithm>
#include <filesystem>

using integrations::testing::FakeMultiCTe;
using platform::os::testing::RecordingShell;
using platform::text::Variant;
using namespace platform::ui;

namespace {

constexpr TColor kVermelho = 0x0000FF;

// Manifest 140, load 9001 of the platform, with `notas` orders 241.. on it (order protocols 9101..).
class DocumentosMultiCTeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ID_INTEGRACAO_API_MULTI_CTE", 9}});
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 9}, {"NOME", "MultiCTe"}, {"URL", fake.Url()},
                                               {"TOKEN", "tk"}});
        int recurso = 90;
        for (const char* nome : {"BuscarCTesPorCarga", "BuscarMDFesPorCarga"})
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO",
                      {{"ID_INTEGRACAO_RECURSO", ++recurso}, {"ID_INTEGRACAO_API", 9}, {"NOME_RECURSO", nome}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 140}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_VEN.ROMANEIO_MULTICTE", {{"ID_ROMANEIO_MULTICTE", 940}, {"SEQUENCIAL_ROMANEIO", 140},
                                                  {"PROTOCOLO_INTEGRACAO", 9001}, {"SITUACAO_CARGA_MULTICTE", "AgNFe"}});
        fake.Respostas("BuscarSituacaoCarga", {FakeMultiCTe::Situacao("AgNFe")});
    }

    void Notas(int notas)
    {
        for (int id = 1; id <= notas; ++id) {
            db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 240 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                           {"NUMERO_PEDIDO", 340 + id}, {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 1400 + id}, {"NUMERO_DOCUMENTO", 700 + id},
                                                {"SITUACAO", "A"}, {"SERIE", "1"}, {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2400 + id}, {"ID_NOTA_FISCAL", 1400 + id},
                                               {"SEQUENCIAL_PEDIDO", 240 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                               {"CODIGO_EMPRESA", 1}});
            db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 940 + id}, {"SEQUENCIAL_ROMANEIO", 140},
                                                  {"SEQUENCIAL_PEDIDO", 240 + id}, {"INTEGRADO", 1},
                                                  {"PROTOCOLO_INTEGRACAO", 9100 + id},
                                                  {"PROTOCOLO_INTEGRACAO_CARGA", 9001}});
        }
    }

    Owned<TF_MultiCTe> Janela()
    {
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        f->FSequencialRomaneio = 140;
        f->Show();
        return f;
    }

    std::vector<std::vector<std::string>> Linhas(const std::string& sql)
    {
        std::vector<std::vector<std::string>> linhas;
        for (const auto& r : db->Execute(sql).rows) {
            linhas.emplace_back();
            for (const auto& v : r)
                linhas.back().push_back(v.IsNull() ? "" : v.AsString());
        }
        return linhas;
    }

    std::string Valor(const std::string& sql) { return Linhas(sql).at(0).at(0); }

    std::string Limite(const std::string& operacao)
    {
        const std::string corpo = fake.Chamadas(operacao).at(0).corpo;
        const auto inicio = corpo.find("<limite>") + 8;
        return corpo.substr(inicio, corpo.find("</limite>") - inicio);
    }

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
    EXPECT_THROW(U_MultiCTe::SituacaoCTe("Desconhecida"), std::runtime_error);
}

TEST(MultiCTeDocumentos, IssueDateIsReadInBothFormsWithoutItsTime)
{
    const auto dia = platform::text::EncodeDate(2026, 12, 16);
    for (const char* texto : {"16/12/2026 14:30:00", "16/12/2026", "2026-12-16T14:30:00-04:00", "2026-12-16"})
        EXPECT_EQ(U_MultiCTe::DataEmissao(texto), dia) << texto;
    for (const char* texto : {"", "ontem", "2026-13-40", "12/2026/16 10:00"})
        EXPECT_THROW(U_MultiCTe::DataEmissao(texto), std::runtime_error) << texto;
}

TEST_F(DocumentosMultiCTeTest, CTeGoToTheRowOfTheirFirstOrderWithTheirXmlAndPdf)
{
    Notas(3);
    FakeMultiCTe::CTe enviada{11, {9101}, "Enviada", "16/12/2026 14:30:00"};
    enviada.xml = "<cteProc><xNome>AÇOUGUE</xNome></cteProc>";
    const FakeMultiCTe::CTe digitacao{12, {9103, 9102}, "EmDigitacao", "2026-12-15T08:00:00"};
    // Five counted, two on the page: the count never reads past the items.
    fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(0, {enviada, digitacao}, 5)});
    const auto f = Janela();

    f->BuscaCTesPorCarga();

    EXPECT_EQ(Limite("BuscarCTesPorCarga"), "3");
    EXPECT_EQ(Linhas("SELECT PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, CTE_SITUACAO, "
                     "TO_CHAR(CTE_DATA_EMISSAO, 'DD/MM/YYYY HH24:MI') FROM TALVO_VEN.ITEM_MULTICTE "
                     "ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{{"9101", "11", "1", "T", "16/12/2026 00:00"},
                                                     {"9102", "", "", "", ""},
                                                     {"9103", "12", "1", "I", "15/12/2026 00:00"}}));
    EXPECT_EQ(Valor("SELECT CTE_XML FROM TALVO_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = 9101"),
              "<cteProc><xNome>AÇOUGUE</xNome></cteProc>");
    EXPECT_EQ(Valor("SELECT CTE_PDF FROM TALVO_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = 9103"),
              FakeMultiCTe::PdfDeUmaPagina());
    // The success is logged concluded with a blank answer; the grid shows the stored CT-e.
    EXPECT_EQ(Linhas("SELECT SITUACAO, JSON_RETORNO, MENSAGEM_RETORNO, IDENTIFICADOR, CHAVE FROM TALVO_MAT.INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"Integração Concluída", " ", "0 - Integração realizada com sucesso!",
                   "BuscarCTesPorCarga: Romaneio(140) Protocolo Integracao (9001)", "140"}}));
    ASSERT_TRUE(f->Q_NotasFiscais.Locate("ID_NOTA_FISCAL", Variant(1401)));
    EXPECT_EQ(f->Q_NotasFiscais.FieldByName("CTE_NUMERO").AsInteger(), 11);
    EXPECT_NE(f->RichProgresso->Text().find("Busca de CTEs por Carga realizada com sucesso!"), std::string::npos);
}

TEST_F(DocumentosMultiCTeTest, RefusalIsLoggedPendingWithItsAnswerAndStoresNothing)
{
    Notas(1);
    fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(300, {{11, {9101}}}, 1)});
    const auto f = Janela();

    try {
        f->BuscaCTesPorCarga();
        FAIL() << "a refusal raises";
    } catch (const std::runtime_error& erro) {
        EXPECT_EQ(std::string(erro.what()), "Código Retorno: 300 Mensagem: Carga sem documentos");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_MULTICTE WHERE CTE_NUMERO IS NOT NULL"), "0");
    const auto log = Linhas("SELECT SITUACAO, RESOLVE_INTEGRACAO, JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][0], "Integração Pendente");
    EXPECT_EQ(log[0][1], "1");
    EXPECT_NE(log[0][2].find("<Numero>11</Numero>"), std::string::npos);
}

TEST_F(DocumentosMultiCTeTest, UndecodableEntryFailsThereAndKeepsTheRowsBefore)
{
    Notas(3);
    FakeMultiCTe::CTe pdfRuim{12, {9102}};
    pdfRuim.pdf = "não é base64!";
    const FakeMultiCTe::CTe dataRuim{13, {9103}, "Autorizada", "amanhã"};
    for (const auto& segundo : {pdfRuim, dataRuim}) {
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_NUMERO = NULL");
        fake.Respostas("BuscarCTesPorCarga", {FakeMultiCTe::CTes(0, {{11, {9101}}, segundo}, 2)});
        const auto f = Janela();
        EXPECT_THROW(f->BuscaCTesPorCarga(), std::runtime_error);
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

    fake.Respostas("BuscarMDFesPorCarga", {FakeMultiCTe::MDFes(0, {{31, "Encerrado"}, {32, "Rejeicao"}})});
    f->BuscaMDFesPorCarga();
    EXPECT_EQ(Linhas("SELECT MDFE_NUMERO, MDFE_SITUACAO FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"32", "D"}}));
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
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_SITUACAO = 'A', CTE_NUMERO = ID_ITEM_MULTICTE - 930 "
                    "WHERE ID_ITEM_MULTICTE <> 942");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET MDFE_NUMERO = 31, MDFE_SITUACAO = 'A'");
        for (const char* tabela : {"ITEM_MULTICTE SET CTE_PDF", "ROMANEIO_MULTICTE SET MDFE_PDF"})
            db->Execute(std::string("UPDATE TALVO_VEN.") + tabela + " = '" + FakeMultiCTe::PdfDeUmaPagina() + "'");
        for (const char* nome : {"CTe_11.PDF", "CTe_13.PDF", "MDFe_31.PDF", "Merge.pdf"})
            std::filesystem::remove(platform::os::TempFolder() / nome);
    }

    std::filesystem::path Mesclado() const { return platform::os::TempFolder() / "Merge.pdf"; }

    RecordingShell shell;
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
    EXPECT_EQ(platform::os::PdfPageCount(Mesclado()), 2);
    f->btnImprimirCTe->click();

    ASSERT_EQ(shell.calls().size(), 2u);
    EXPECT_EQ(shell.calls()[0].kind, RecordingShell::Call::Kind::Open);
    EXPECT_EQ(shell.calls()[0].arguments.at(0), Mesclado().string());
    EXPECT_EQ(shell.calls()[1].kind, RecordingShell::Call::Kind::Print);
    EXPECT_EQ(f->RichProgresso->Text().find("Erro"), std::string::npos);
}

TEST_F(PdfMultiCTeTest, MDFeIsWrittenUnderItsNumberAndMergedAlone)
{
    const auto f = Janela();
    f->btnImprimirMDFe->click();
    EXPECT_TRUE(std::filesystem::exists(platform::os::TempFolder() / "MDFe_31.PDF"));
    EXPECT_EQ(platform::os::PdfPageCount(Mesclado()), 1);
    ASSERT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print).size(), 1u);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Print)[0].arguments.at(0), Mesclado().string());
}

TEST_F(PdfMultiCTeTest, NothingToMergeOrAnUnreadablePdfEndsInTheRedLine)
{
    const auto f = Janela();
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

    db->Execute("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET MDFE_PDF = 'não é um pdf'");
    f->btnVisualizarMDFe->click();
    EXPECT_NE(f->RichProgresso->Text().find("Erro ao Visualizar MDFe. (\r\n"), std::string::npos);
    EXPECT_TRUE(shell.calls().empty());
    const auto& atributos = f->RichProgresso->Attributes();
    EXPECT_EQ(std::count_if(atributos.begin(), atributos.end(), [](const auto& a) { return a.Color == kVermelho; }), 3);
}

namespace {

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
    EXPECT_EQ(platform::os::PdfPageCount(platform::os::TempFolder() / "Merge.pdf"), 1);
    EXPECT_EQ(shell.CallsOf(RecordingShell::Call::Kind::Open).size(), 2u);
}
