/*
 * Runs the electronic-document form against seeded points of sale and a fake manager, then checks
 * what reached the database, the manager's request list and the disk. The fixture adds five points
 * of sale on top of the base data, differing in company, activity and integration mode, so that
 * each filter has a row to leave out. Tests act on the form inside the NoConsole callback and read
 * results back through SQL or the recorded requests. Several checks depend on earlier steps in the
 * same test, so the order of calls matters.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/os/Files.h"

#include <filesystem>

using namespace platform::ui;
using platform::text::Variant;

class EDocPDVTest : public EDocTest {
protected:
    // The base set-up runs first because the inserts go through the inherited db. Every row starts
    // with emission type '1', the value later tests compare against to see that a row was left
    // alone.
    void SetUp() override
    {
        EDocTest::SetUp();
        // Two online points of sale of company 1, an offline and an inactive one, and one of company 2.
        for (const char* valores : {"3901, 1, 1, 'ONLINE'", "3902, 1, 1, 'ONLINE'", "3903, 1, 1, 'OFFLINE'",
                                    "3904, 1, 0, 'ONLINE'", "3905, 2, 1, 'ONLINE'"})
            db->Execute(std::string("INSERT INTO TALVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO, MODO_INTEGRACAO, "
                                    "TIPO_EMISSAO) VALUES (") + valores + ", '1')");
    }
    std::vector<std::vector<Variant>> Linhas(const std::string& sql) { return db->Execute(sql).rows; }
};

TEST_F(EDocPDVTest, TheEmissionLogCutsEveryReasonTo256AndTakesOnlyOnlinePointsOfSale)
{
    // 15 characters of prefix, 285 of filler and 3 at the end make 303, well past the limit of
    // 256.
    const std::string motivo = "Queda da SEFAZ " + std::string(285, 'x') + "ção";
    db->Execute("UPDATE TALVO_PDV.PDV SET CONTINGENCIA_DATA = TO_DATE('16/12/2026 09:15:00', 'DD/MM/YYYY HH24:MI:SS') "
                "WHERE SEQUENCIAL_PDV = 3902");
    // The tcDBE call has to throw without leaving a row, and it comes first because the emptiness
    // check reads the whole log table. The same arguments with tcBDE then write the log.
    NoConsole([&](TF_eDoc& f) {
        EXPECT_THROW(f.InserirLogTipoEmissao(motivo, "OPERADOR", TTipoConexao::tcDBE, "FSDA", 1, 7, 5, 3901),
                     std::runtime_error);
        EXPECT_TRUE(Linhas("SELECT 1 FROM TALVO_PDV.PDV_LOG_TIPO_EMISSAO").empty());
        f.InserirLogTipoEmissao(motivo, "OPERADOR", TTipoConexao::tcBDE, "FSDA", 1, 7, 5, 3901);
    });
    const auto linhas = Linhas("SELECT SEQUENCIAL_PDV, MOTIVO, TIPO_EMISSAO, USUARIO, ID_USUARIO, CONTINGENCIA_FORMA, "
                               "TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS'), "
                               "CASE WHEN DATA > SYSDATE - 1 THEN 1 ELSE 0 END "
                               "FROM TALVO_PDV.PDV_LOG_TIPO_EMISSAO WHERE SEQUENCIAL_PDV BETWEEN 3901 AND 3905 "
                               "ORDER BY SEQUENCIAL_PDV");
    // Of the five seeded rows only 3901 and 3902 are logged: 3903 is offline, 3904 inactive and
    // 3905 belongs to company 2.
    ASSERT_EQ(linhas.size(), 2u);
    // The first 256 characters of a UTF-8 text.
    const auto corte = [](const std::string& texto) {
        std::size_t bytes = 0;
        // Each round takes one lead byte and then its continuation bytes, those of the form
        // 10xxxxxx, so a character is never split. Counting bytes instead would cut too early: the
        // expected text for 3902 holds one two-byte ã, so its 256 characters take 257 bytes.
        for (int caracteres = 0; bytes < texto.size() && caracteres < 256; ++caracteres)
            do
                ++bytes;
            while (bytes < texto.size() && (static_cast<unsigned char>(texto[bytes]) & 0xC0) == 0x80);
        return texto.substr(0, bytes);
    };
    EXPECT_EQ(linhas[0][0].AsInteger(), 3901);
    // The point of sale named in the call keeps the plain reason: 15 characters of prefix plus 241
    // of filler are 256.
    EXPECT_EQ(linhas[0][1].AsString(), "Queda da SEFAZ " + std::string(241, 'x'));
    EXPECT_EQ(linhas[0][7].AsInteger(), 1);
    EXPECT_EQ(linhas[1][0].AsInteger(), 3902);
    // The other point of sale gets a prefix naming 3901, and the cut applies to the joined text.
    // The prefix takes 46 characters, which leaves 210 for the reason.
    EXPECT_EQ(linhas[1][1].AsString(), corte("Tipo Emissão Alterado pelo PDV:  3901 Motivo: " + motivo));
    // The log date of 3902 is its own CONTINGENCIA_DATA set above, whereas 3901, which was given
    // none, gets a recent one.
    EXPECT_EQ(linhas[1][6].AsString(), "16/12/2026 09:15:00");
    for (const auto& l : linhas) {
        EXPECT_EQ(l[2].AsString(), "5");
        EXPECT_EQ(l[3].AsString(), "OPERADOR");
        EXPECT_EQ(l[4].AsInteger(), 7);
        EXPECT_EQ(l[5].AsString(), "FSDA");
    }
}

TEST_F(EDocPDVTest, TheEmissionTypeOfActivePointsOfSaleWithTheContingencyDay)
{
    NoConsole([&](TF_eDoc& f) {
        f.AtualizarTipoEmissaoPDVs("9", TTipoConexao::tcBDE,
                                   platform::text::EncodeDateTime(2026, 12, 17, 10, 30, 5),
                                   "Sem internet", 1);
        // Three rows change, 3901 to 3903: unlike the log, this update takes the offline point of
        // sale too.
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TALVO_PDV.PDV WHERE TIPO_EMISSAO = '9' AND CONTINGENCIA_MOTIVO = "
                         "'Sem internet' AND TO_CHAR(CONTINGENCIA_DATA, 'DD/MM/YYYY HH24:MI:SS') = '17/12/2026 10:30:05' "
                         "AND SEQUENCIAL_PDV BETWEEN 3901 AND 3905")
                      [0][0].AsInteger(),
                  3);
        EXPECT_EQ(Linhas("SELECT TIPO_EMISSAO FROM TALVO_PDV.PDV WHERE SEQUENCIAL_PDV = 3904")[0][0].AsString(), "1");
        EXPECT_EQ(Linhas("SELECT TIPO_EMISSAO FROM TALVO_PDV.PDV WHERE SEQUENCIAL_PDV = 3905")[0][0].AsString(), "1");
        // A zero date with an empty reason must leave both contingency columns null. The rows hold
        // '9' from the first call, so the count of three proves they were really reset.
        f.AtualizarTipoEmissaoPDVs("1", TTipoConexao::tcBDE, platform::text::DateTime(0), "", 1);
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TALVO_PDV.PDV WHERE CODIGO_EMPRESA = 1 AND ATIVO = 1 AND TIPO_EMISSAO = '1' "
                         "AND CONTINGENCIA_DATA IS NULL AND CONTINGENCIA_MOTIVO IS NULL AND SEQUENCIAL_PDV BETWEEN 3901 AND 3905")[0][0].AsInteger(),
                  3);
        EXPECT_THROW(f.AtualizarTipoEmissaoPDVs("5", TTipoConexao::tcDBE, platform::text::DateTime(0), "", 1),
                     std::runtime_error);
    });
}

TEST_F(EDocPDVTest, TheManagersNFCeModeAndConfigurationReads)
{
    NoConsole([&](TF_eDoc& f) {
        // Pairs of emission type and the mode the manager must end up with; type 3 has no
        // counterpart and gives an empty mode.
        for (const auto& [tipo, modo] : std::vector<std::pair<std::string, std::string>>{
                 {"1", "1"}, {"5", "FSDA"}, {"9", "10"}, {"3", ""}}) {
            f.SetarModoManagerNFCe(tipo);
            EXPECT_EQ(manager.ModoNFCe(), modo) << tipo;
        }
        manager.NumeracaoAutomatica(true);
        EXPECT_EQ(f.NumeroAutomatico("NFCE"), "1");
        // The request count shows that NFSE is answered without asking the manager at all.
        const auto antes = manager.Requisicoes().size();
        EXPECT_EQ(f.NumeroAutomatico("NFSE"), "");
        EXPECT_EQ(manager.Requisicoes().size(), antes);
        // An answer without the line is no automatic numbering, an exception answer as well.
        manager.RespostaConfiguracao("EXCEPTION|EspdManConfigException|Configuração indisponível");
        EXPECT_EQ(f.NumeroAutomatico("NFE"), "");
        manager.RespostaConfiguracao({});
        EXPECT_TRUE(f.verificarManagerAtivoNFCe());
    });
}

TEST_F(EDocPDVTest, TheTaxableUnitIsPrintedWhenAnItemIsSoldInAnotherUnit)
{
    const auto valor = [&] {
        const auto requisicoes = manager.Requisicoes();
        // Searches from the newest request back, since an earlier call may have sent the same
        // parameter; "nenhum" means none carried it.
        for (auto r = requisicoes.rbegin(); r != requisicoes.rend(); ++r)
            if (r->parametros.count("ImprimirUnidadeTributada"))
                return r->parametros.at("ImprimirUnidadeTributada");
        return std::string("nenhum");
    };
    U_TALVO::InsereClausulaIn(1, Variant(30001));
    NoConsole([&](TF_eDoc& f) {
        f.ConfigurarImpressaoUnidadeTributada();
        EXPECT_EQ(valor(), "0");
        // Giving one item of the sale a different taxable unit is what turns the parameter from
        // "0" to "1".
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET UNIDADE_TRIBUTAVEL = 'CX' WHERE ID_ITEM_SAIDA_PRODUTO = 30002");
        f.ConfigurarImpressaoUnidadeTributada();
        EXPECT_EQ(valor(), "1");
    });
}

// The fields go as one encoded line of lines, as the e-mail fields do.
TEST_F(EDocPDVTest, TheNFSeExportSendsTheCompanysCityAndTheNotesNumberAndDownloadsTheAddressAnswered)
{
    const auto pasta = std::filesystem::temp_directory_path() / "edoc_nfse_export";
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    NoConsole([&](TF_eDoc& f) {
        // The NFS-e tab is made visible and active before the export is called.
        f.TabSheetNFSe->TabVisible = true;
        f.PageControl1->SetActivePage(f.TabSheetNFSe);
        f.exportarXML(Chave(30001), pasta.string(), 30001);
        EXPECT_EQ(platform::os::ReadBinaryFile(pasta / "3001.xml"), "<CompNfse><Numero>3001</Numero></CompNfse>");
        const auto pedido = [&]() -> edoc::testing::RequisicaoManager {
            for (const auto& r : manager.Requisicoes())
                if (r.caminho == "/ManagerAPIWeb/nfse/exportaxml")
                    return r;
            return {};
        }();
        EXPECT_EQ(pedido.corpo.find('&'), std::string::npos) << "one encoded line: " << pedido.corpo;
        const auto campos = edoc::testing::CamposDaLista(pedido.corpo);
        // The whole map is compared, so an extra field fails as well as a missing one. Both number
        // limits are the note's own number, 3001, not the id 30001 passed in.
        const std::map<std::string, std::string> esperados = {
            {"DtInicial", "01/12/2026"}, {"DtFinal", "01/12/2026"}, {"NInicial", "3001"},     {"NFinal", "3001"},
            {"Tipo", "EMISSAO"},         {"NomeCidade", "CARVELO"}, {"URL", "1"}, {"CNPJ", "12345678000195"}};
        EXPECT_EQ(campos, esperados);
        // The address is downloaded as answered, whatever name the manager gives its host.
        std::filesystem::remove(pasta / "3001.xml");
        manager.EnderecoXMLNFSe("http://localhost:" + std::to_string(manager.Porta()) +
                                "/ManagerAPIWeb/nfse/arquivo?numero=3001");
        f.exportarXML(Chave(30001), pasta.string(), 30001);
        EXPECT_EQ(platform::os::ReadBinaryFile(pasta / "3001.xml"), "<CompNfse><Numero>3001</Numero></CompNfse>");
        std::filesystem::remove(pasta / "3001.xml");
    });
    driver.Verify();
}
