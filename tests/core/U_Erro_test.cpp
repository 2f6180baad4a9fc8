#include "CoreFixture.h"

#include "core/U_Erro.h"
#include "core/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Session;
using platform::text::Variant;

namespace {

// Stand-ins of the accounting package: grava_inconsistencia records what the failed
// posting left, zera_inconsistencia is counted.
struct PacoteContabil {
    int gravacoes = 0;
    int zeramentos = 0;
    std::vector<std::pair<std::string, std::string>> pendentes;

    void Registra(Session& session)
    {
        using platform::db::engine::Routine;
        Routine grava;
        grava.name = "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA";
        grava.isFunction = false;
        grava.body = [this](Session& s, std::vector<Variant>&) {
            ++gravacoes;
            for (const auto& [especie, descricao] : pendentes)
                s.Execute("INSERT INTO TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                          "DOCUMENTO, DESCRICAO_ERRO) VALUES (1, SYSDATE, 'K1', :1, '123', :2)",
                          {{"", especie}, {"", descricao}});
            return Variant::Null();
        };
        session.Routines().Register(grava);
        Routine zera;
        zera.name = "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA";
        zera.isFunction = false;
        zera.body = [this](Session&, std::vector<Variant>&) {
            ++zeramentos;
            return Variant::Null();
        };
        session.Routines().Register(zera);
    }
};

}

class TF_ErroTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        pacote.Registra(db.Session());
        db.Session().SetServerClock(&relogio);
        db.Insert("TALVO.MENSAGEM_ERRO", {{"CODIGO", "ORA-02291"}, {"MENSAGEM", "Registro pai não encontrado."}});
    }

    void TearDown() override
    {
        db.Session().SetServerClock(nullptr);
        CoreTest::TearDown();
    }

    int Inconsistencias()
    {
        return db->Execute("SELECT COUNT(*) FROM TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO").rows[0][0].AsInteger();
    }

    ScriptedDriver driver;
    PacoteContabil pacote;
    // Rows written by one posting share its instant, whatever the machine's clock does meanwhile.
    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 3, 10, 9, 30, 0)};
};

TEST_F(TF_ErroTest, OrdinaryErrorShowsTheDatabasesTextAndCopiesBothTexts)
{
    const std::string bruto = "ORA-02291: integrity constraint violated - parent key not found";
    bool mostrado = false;
    driver.OnModal("F_Erro", [&](Form& f) {
        mostrado = true;
        auto& erro = static_cast<TF_Erro&>(f);
        EXPECT_EQ(erro.Memo1->Text(), "Registro pai não encontrado.");
        erro.Copiarinformaestcnicas1->click();
        erro.SpeedButton1->click();
    });
    App().Perform(nullptr, [&] { throw std::runtime_error(bruto); });
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(F_Erro->sMensagemTecnica, bruto);
    EXPECT_EQ(App().Clipboard.AsText, "****** Mensagem Exibida ******\r\nRegistro pai não encontrado.\r\n\r\n"
                                      "****** Mensagem Técnica ******\r\n" +
                                          bruto + "\r\n");
    EXPECT_EQ(pacote.gravacoes, 0);
    driver.Verify();
}

TEST_F(TF_ErroTest, SmallLetterMarkerIsAnOrdinaryError)
{
    driver.OnModal("F_Erro", [](Form& f) { f.ModalResult = mrOk; });
    App().Perform(nullptr, [] { throw std::runtime_error("falha ctb_online na contabilização"); });
    EXPECT_EQ(F_Erro->Memo1->Text(), "falha ctb_online na contabilização");
    EXPECT_EQ(pacote.gravacoes, 0);
    driver.Verify();
}

TEST_F(TF_ErroTest, AccountingErrorWithoutInconsistenciesShowsNothingAndRunsBothBlocks)
{
    App().Perform(nullptr, [] { throw std::runtime_error("ORA-20001: CTB_ONLINE lançamento sem conta"); });
    EXPECT_EQ(pacote.gravacoes, 1);
    EXPECT_EQ(pacote.zeramentos, 1);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "");
    driver.Verify();
}

TEST_F(TF_ErroTest, AccountingErrorListsTheInconsistenciesThenClearsThem)
{
    pacote.pendentes = {{"NFS", "Conta contábil não cadastrada"}, {"DUP", std::string(300, 'x')}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    std::vector<std::vector<std::string>> linhas;
    std::string rodape;
    driver.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](Form& f) {
        auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        linhas = lista.DBGrid1->CellTexts();
        rodape = lista.DBGrid1->FooterText(0);
        EXPECT_EQ(lista.sEmpresaContabil, "FRIGORÍFICO SUL");
        lista.B_Sair->click();
    });
    App().Perform(nullptr, [] { throw std::runtime_error("CTB_ONLINE"); });
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0][3], "DUP");  // ordered by date, then kind
    EXPECT_EQ(linhas[0][5].size(), 250u);
    EXPECT_EQ(linhas[1][5], "Conta contábil não cadastrada");
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(pacote.zeramentos, 1);
    EXPECT_EQ(Inconsistencias(), 0);
    driver.Verify();
}

TEST_F(TF_ErroTest, InconsistencyReportShowsCompanyPeriodAndEveryRow)
{
    pacote.pendentes = {{"NFS", "Conta contábil não cadastrada"}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    db->Execute("BEGIN TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
    Owned<TF_ProcessarContabilizacaoInconsistencia> lista(Create<TF_ProcessarContabilizacaoInconsistencia>(nullptr));
    lista->Q_Inconsistencia.Open();
    const auto paginas = lista->Relatorio.Prepare();
    ASSERT_EQ(paginas.size(), 1u);
    for (const char* esperado : {"Relação Inconsistências Contabilização", "FRIGORÍFICO SUL", " a ", "NFS",
                                 "Conta contábil não cadastrada", "Emissão:", "Pag.:"})
        EXPECT_TRUE(paginas[0].FindText(esperado)) << esperado;
    EXPECT_EQ(lista->Relatorio.page.width, 210);
}
