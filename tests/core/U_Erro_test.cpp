/*
 * Tests what the application's exception handler does with an error that escapes from
 * App().Perform. An ordinary error opens F_Erro with the text stored for its code, or with its own
 * text when none is stored. An error containing CTB_ONLINE instead runs the two routines of the
 * accounting package and lists the inconsistencies they left, if there are any. PacoteContabil
 * takes the place of those routines, and a fixed server clock makes the row order predictable.
 */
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

    // Both bodies capture this, so the object must outlive the last call made through the session.
    // Neither routine is a function; the null they return is only what the body's signature asks
    // for.
    void Registra(Session& session)
    {
        using platform::db::engine::Routine;
        Routine grava;
        grava.name = "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA";
        grava.isFunction = false;
        grava.body = [this](Session& s, std::vector<Variant>&) {
            ++gravacoes;
            // With nothing in pendentes the call is counted but no row is written, which is the
            // case of a posting without inconsistencies. The rows belong to company 1, so a test
            // that lists them selects that company first.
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
        // The clock is a member of this fixture and is destroyed before the session in the base
        // class, so the session must let go of it here.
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
    // Perform returns only after the modal window closes, so the handler may use the test's locals
    // by reference. The copy command has to come before the OK button, which ends the dialog.
    driver.OnModal("F_Erro", [&](Form& f) {
        mostrado = true;
        auto& erro = static_cast<TF_Erro&>(f);
        EXPECT_EQ(erro.Memo1->Text(), "Registro pai não encontrado.");
        erro.Copiarinformaestcnicas1->click();
        erro.SpeedButton1->click();
    });
    App().Perform(nullptr, [&] { throw std::runtime_error(bruto); });
    EXPECT_TRUE(mostrado);
    // The form keeps the raw error beside the friendly text: the user reads one, and the clipboard
    // gets both under their headings.
    EXPECT_EQ(F_Erro->sMensagemTecnica, bruto);
    EXPECT_EQ(App().Clipboard.AsText, "****** Mensagem Exibida ******\r\nRegistro pai não encontrado.\r\n\r\n"
                                      "****** Mensagem Técnica ******\r\n" +
                                          bruto + "\r\n");
    EXPECT_EQ(pacote.gravacoes, 0);
    driver.Verify();
}

namespace {

// Width and height of a PNG picture, from its header; zero when it is none.
std::pair<int, int> PngSize(const std::vector<unsigned char>& png)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is checked first, so that the signature comparison and the reads below stay
    // inside the data. A PNG starts with 8 signature bytes, then 4 of chunk length and 4 of chunk
    // type, which puts the width at 16 and the height at 20; 24 bytes are therefore the least that
    // can be read.
    if (png.size() < 24 || !std::equal(std::begin(signature), std::end(signature), png.begin()))
        return {0, 0};
    // PNG numbers have their highest byte first: the bytes 0, 0, 1, 44 give 256 + 44 = 300.
    auto number = [&](std::size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    return {number(16), number(20)};
}

}

TEST_F(TF_ErroTest, ErrorBoxHasACaptionBandTheErrorIconAndADrawnOkButton)
{
    TF_Erro& erro = *F_Erro;
    // The picture must have exactly the size of the form, so changing one without the other fails
    // here. The icon is held to the same rule with its own control.
    EXPECT_EQ(PngSize(erro.Image1->Picture), std::make_pair(erro.Width, erro.Height)) << "background";
    EXPECT_EQ(PngSize(erro.Image2->Picture), std::make_pair(erro.Image2->Width, erro.Image2->Height)) << "icon";
    EXPECT_NE(erro.Image1->Picture, erro.Image2->Picture);
    // Icon and message side by side under the caption band, OK under the message's right edge.
    EXPECT_GE(erro.Image2->Top, 24);
    EXPECT_EQ(erro.Memo1->Top, erro.Image2->Top);
    EXPECT_LE(erro.Image2->Left + erro.Image2->Width, erro.Memo1->Left);
    // Strictly greater, so at least one pixel separates the message from the button.
    EXPECT_GT(erro.SpeedButton1->Top, erro.Memo1->Top + erro.Memo1->Height);
    EXPECT_EQ(erro.SpeedButton1->Left + erro.SpeedButton1->Width, erro.Memo1->Left + erro.Memo1->Width);
    EXPECT_LE(erro.SpeedButton1->Top + erro.SpeedButton1->Height, erro.Height);
    EXPECT_FALSE(erro.SpeedButton1->Flat);
    EXPECT_EQ(erro.Memo1->BorderStyle, BorderStyle::None);
}

TEST_F(TF_ErroTest, SmallLetterMarkerIsAnOrdinaryError)
{
    driver.OnModal("F_Erro", [](Form& f) { f.ModalResult = mrOk; });
    // The marker is matched with its case, so this text takes the ordinary path. No stored message
    // belongs to it, and the form shows the error as it was thrown.
    App().Perform(nullptr, [] { throw std::runtime_error("falha ctb_online na contabilização"); });
    EXPECT_EQ(F_Erro->Memo1->Text(), "falha ctb_online na contabilização");
    EXPECT_EQ(pacote.gravacoes, 0);
    driver.Verify();
}

TEST_F(TF_ErroTest, AccountingErrorWithoutInconsistenciesShowsNothingAndRunsBothBlocks)
{
    // The marker may stand anywhere in the text, here after an ORA code. No modal window is
    // scripted, since none should open, and the error form must not have received the technical
    // text.
    App().Perform(nullptr, [] { throw std::runtime_error("ORA-20001: CTB_ONLINE lançamento sem conta"); });
    EXPECT_EQ(pacote.gravacoes, 1);
    EXPECT_EQ(pacote.zeramentos, 1);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "");
    driver.Verify();
}

TEST_F(TF_ErroTest, AccountingErrorListsTheInconsistenciesThenClearsThem)
{
    // Both rows get the same instant from the fixed clock, so the kind decides and DUP comes
    // before NFS although it was written second. The 300 letters show up as 250 in the grid.
    pacote.pendentes = {{"NFS", "Conta contábil não cadastrada"}, {"DUP", std::string(300, 'x')}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    // The grid's texts are copied while the dialog is open, so the checks after Perform do not
    // need it to exist any more.
    std::vector<std::vector<std::string>> linhas;
    std::string rodape;
    driver.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](Form& f) {
        auto& lista = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        linhas = lista.DBGrid1->CellTexts();
        rodape = lista.DBGrid1->FooterText(0);
        // The stored name appears in capitals, and the accented letter must be converted as well.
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
    // The routine standing for zera_inconsistencia only counts and deletes nothing, so an empty
    // table means that the rows were removed by the application's own handling.
    EXPECT_EQ(Inconsistencias(), 0);
    driver.Verify();
}

TEST_F(TF_ErroTest, InconsistencyReportShowsCompanyPeriodAndEveryRow)
{
    pacote.pendentes = {{"NFS", "Conta contábil não cadastrada"}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}});
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
    // The rows are written by calling the package directly; no error is raised and no dialog is
    // shown, so the test opens the list's query itself before preparing the report.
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
