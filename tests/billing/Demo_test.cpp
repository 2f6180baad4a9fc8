/*
 * Drives the billing console and its invoiced-notes window over the demo database, with the
 * expected messages queued in the scripted driver before the click that raises them. One fixture
 * opens the notes window alone and feeds it manifest 40 through the RomaneioAtual hook, under a
 * fixed server clock. The other opens the real console, which brings the notes window with it, and
 * bills manifests through its menu. In both, a note is followed through release and undo, and the
 * window is compared with the tables.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_Faturamento.h"
#include "billing/U_NFe.h"
#include "billing/U_nota_faturada.h"
#include "platform/text/DateTime.h"
#include "hostdb/HostDb.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>

using namespace platform::ui;
using namespace U_nota_faturada;

namespace {

// The demo database's billed manifest, worked on as a clerk does.
class DemoNotaFaturadaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        // The server clock stands at 5 March 2024, 14:07:09, so the name of the generated file,
        // with its 05032024140709, can be compared literally.
        db->SetServerClock(&relogio);
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        pasta = std::filesystem::temp_directory_path() / "demo-nfe";
        // Emptied and made anew, so that files of an earlier run cannot mix with those of this
        // one.
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = :P", {{"P", platform::text::Variant(pasta.string())}});
        RomaneioAtual = [] { return RomaneioConsole{40, 1, 0, "", 1, false, false}; };
    }
    void TearDown() override
    {
        // The window is released before the hook is restored and the base fixture is torn down.
        janela.reset();
        RomaneioAtual = consoleInstalado;
        CoreTest::TearDown();
    }
    platform::text::Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2024, 3, 5, 14, 7, 9)};
    std::filesystem::path pasta;
    Owned<TF_Nota_Faturada> janela;
    // The binding to the billing console, back after the test.
    std::function<RomaneioConsole()> consoleInstalado = RomaneioAtual.Installed();
    ScriptedDriver driver;
};

}

TEST_F(DemoNotaFaturadaTest, ReleaseAPrintedNoteWriteTheOthersTextAndUndoTheReleasedOne)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET FORMA_FATURAMENTO = 'P'");
    janela.reset(static_cast<TF_Nota_Faturada*>(Cria(nullptr)));
    janela->Show();
    EXPECT_EQ(janela->lbl_Quantidade->Caption, "3");

    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(501)));
    janela->DBGrid1->select_row(janela->Q_Nota_Fiscal.RecNo());
    // Messages are expected in the order they appear: the question, answered yes, and then the
    // result.
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaLiberar, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processo concluído com sucesso!");
    janela->SpeedButton1->click();
    // A release gives the note its old number plus 1000, as the console test below computes it;
    // 1101 therefore lies above the 102 and 103 of the other two notes.
    EXPECT_EQ(Valor("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsInteger(), 1101);

    {
        Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
        // The name is built from the range of note numbers, the operator, the clock's day and time
        // as ddmmyyyyhhmmss, and the manifest.
        driver.ExpectMessage(MsgDlgType::Information, "Arquivo NFe_102-103_OPERADOR_05032024140709(Romaneio_40).txt gerado com sucesso!\rSalvo em: " +
                                                         pasta.string());
        nfe->gerarNFe({502, 503}, 2, "F", -1, 1);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ARQUIVO_TEXTO_NFE").AsInteger(), 2);

    // The list is read again because the release changed a number and with it the order of the
    // rows.
    janela->Ativa_Query(40);
    janela->Q_Nota_Fiscal.Last();
    // The released note now has the highest number: the undo is offered on it.
    EXPECT_EQ(janela->Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger(), 501);
    EXPECT_TRUE(janela->B_Desfazer->Visible);
    EXPECT_TRUE(janela->B_Desfazer->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesfazer, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    janela->B_DesfazerClick(nullptr);
    // Three notes less the undone one leave two, and the order behind the undone note is back at
    // 'A', the state in which it can be billed.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 40").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61").AsString(), "A");
    EXPECT_EQ(janela->lbl_Quantidade->Caption, "2");
    driver.Verify();
}

namespace {

// The demo database with the billing console open as the host opens it.
class DemoConsoleTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        U_Faturamento::executa_faturamento(nullptr, false);
        console = F_Faturamento.get();
        // With the search timer off, the list is refreshed by the test's own clicks and not in the
        // middle of a step.
        console->Timer1->SetEnabled(false);
    }
    void TearDown() override
    {
        // A test may already have freed the console itself, as the release test does, so the
        // global is checked first.
        if (F_Faturamento)
            F_Faturamento->Free();
        CoreTest::TearDown();
    }
    platform::text::Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // The console's list with every state, on the manifest.
    void VaiParaRomaneio(int romaneio)
    {
        // Billing moves a manifest from one state to another; with the three boxes checked it is
        // found before and after.
        for (CheckBox* caixa : {console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", platform::text::Variant(romaneio)));
    }
    // The manifest billed from the console as the clerk bills it: marked, "Faturar", confirmed.
    void Fatura(int romaneio)
    {
        VaiParaRomaneio(romaneio);
        // The mark is a field of the list's own row, so it needs the dataset in edit mode and a
        // Post before the menu item reads it.
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
        driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
        App().Perform(console, [&] { console->Faturar1->Click(); });
    }

    TF_Faturamento* console = nullptr;
    ScriptedDriver driver;
};

}

TEST_F(DemoConsoleTest, BilledManifestsNotesAreReleasedAndUndoneInTheWindowTheConsoleCreatedAndReleases)
{
    // The notes window exists as soon as the console is open, before anything is billed. The
    // application owns it, not the console, which is why its release is checked separately at the
    // end.
    ASSERT_NE(F_Nota_Faturada.get(), nullptr);
    EXPECT_EQ(F_Nota_Faturada->Owner(), &App());
    auto& notas = dynamic_cast<TF_Nota_Faturada&>(*F_Nota_Faturada);

    Fatura(102);
    const auto faturadas = Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 102").AsInteger();
    ASSERT_GT(faturadas, 0);

    // Billing by order offers the undo; the notes printed as the print action leaves them.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET FORMA_FATURAMENTO = 'P'");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_ROMANEIO = 102");
    VaiParaRomaneio(102);
    notas.Show();
    EXPECT_EQ(notas.Caption, "Notas Faturadas  -  Romaneio: 102");
    EXPECT_EQ(notas.Q_Nota_Fiscal.RecordCount(), faturadas);
    EXPECT_EQ(notas.lbl_Quantidade->Caption, std::to_string(faturadas));

    // The first note, printed, goes back to 'G' a thousand numbers on: the highest, so undone.
    notas.Q_Nota_Fiscal.First();
    ASSERT_EQ(notas.Q_Nota_Fiscal.FieldByName("SITUACAO").AsString(), "I");
    // Kept now because the release renumbers the row and the undo deletes it; the later checks
    // find the note and its order by these values.
    const auto liberada = notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsString();
    const auto numero = notas.Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").AsInteger();
    const auto pedido = notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").AsString();
    notas.DBGrid1->select_row(notas.Q_Nota_Fiscal.RecNo());
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaLiberar, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processo concluído com sucesso!");
    notas.SpeedButton1->click();
    // Number and state are compared as one text: a note numbered 120 would have to read 1120G.
    EXPECT_EQ(Valor("SELECT NOTA_SAIDA || SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + liberada)
                  .AsString(),
              std::to_string(numero + 1000) + "G");

    notas.Ativa_Query(102);
    // The undo is offered on the highest number, so the released note has to be the last row
    // before the button is tried.
    notas.Q_Nota_Fiscal.Last();
    ASSERT_EQ(notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsString(), liberada);
    EXPECT_TRUE(notas.B_Desfazer->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesfazer, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    notas.B_DesfazerClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + liberada).AsInteger(), 0);
    // The undo must take the note's items along with the note, or they would be left pointing at
    // nothing.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " + liberada)
                  .AsInteger(),
              0);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + pedido).AsString(), "A");
    EXPECT_EQ(notas.Q_Nota_Fiscal.RecordCount(), faturadas - 1);
    notas.Close();
    driver.Verify();

    // Freeing the console clears the global at once; the application's component list is checked
    // after the pending messages have been processed.
    F_Faturamento->Free();
    EXPECT_EQ(F_Nota_Faturada.get(), nullptr);
    App().ProcessMessages();
    EXPECT_EQ(App().FindComponent("F_Nota_Faturada"), nullptr);
}

TEST_F(DemoConsoleTest, TheDemosBilledManifestsListTheirNotesInTheWindow)
{
    auto& notas = dynamic_cast<TF_Nota_Faturada&>(*F_Nota_Faturada);
    for (int romaneio : {109, 112, 113, 114, 115, 116}) {
        VaiParaRomaneio(romaneio);
        notas.Show();
        const auto quantas = Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = " +
                                   std::to_string(romaneio)).AsInteger();
        // Without this check, an empty window and an empty table would agree and the comparison
        // below would pass for nothing.
        EXPECT_GT(quantas, 0) << romaneio;
        EXPECT_EQ(notas.Q_Nota_Fiscal.RecordCount(), quantas) << romaneio;
        EXPECT_FALSE(notas.Q_Nota_Fiscal.FieldByName("NOTA_SAIDA").IsNull()) << romaneio;
        notas.Close();
    }
}

// A newcomer's console lists the demo's manifests as it opens, without waiting for the search
// timer; the title its billing writes is collected by the company's bank, so its slip can print.
TEST_F(DemoConsoleTest, TheConsoleListsAtOnceAndItsBilledTitleCarriesTheCompanysBank)
{
    // SetUp turned the timer off and pressed no search, so a filled list here comes from the
    // opening itself.
    ASSERT_TRUE(console->Q_Romaneio.Active());
    EXPECT_GT(console->Q_Romaneio.RecordCount(), 0);
    Fatura(102);
    driver.Verify();
    const auto titulos = db->Execute("SELECT T.CODIGO_BANCO, T.SEQUENCIAL_CONTA_CORRENTE, T.CODIGO_EMPRESA_LOCAL "
                                     "FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_MAT.NOTA_SAIDA N "
                                     "ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA "
                                     "WHERE N.SEQUENCIAL_ROMANEIO = 102").rows;
    // The loop below checks nothing when there are no titles, so their presence is asserted first.
    ASSERT_FALSE(titulos.empty());
    for (const auto& t : titulos)
        EXPECT_EQ(t[0].AsString() + "/" + t[1].AsString() + "/" + t[2].AsString(), "237/1001/1");
}
