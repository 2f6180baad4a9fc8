#include "tests/core/CoreFixture.h"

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
        db->SetServerClock(&relogio);
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        pasta = std::filesystem::temp_directory_path() / "demo-nfe";
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = :P", {{"P", platform::text::Variant(pasta.string())}});
        RomaneioAtual = [] { return RomaneioConsole{40, 1, 0, "", 1, false, false}; };
    }
    void TearDown() override
    {
        janela.reset();
        RomaneioAtual = nullptr;
        CoreTest::TearDown();
    }
    platform::text::Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2024, 3, 5, 14, 7, 9)};
    std::filesystem::path pasta;
    Owned<TF_Nota_Faturada> janela;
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
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaLiberar, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processo concluído com sucesso!");
    janela->SpeedButton1->click();
    EXPECT_EQ(Valor("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsInteger(), 1101);

    {
        Owned<TF_NFe> nfe(Create<TF_NFe>(nullptr, "F_NFe"));
        driver.ExpectMessage(MsgDlgType::Information, "Arquivo NFe_102-103_OPERADOR_05032024140709(Romaneio_40).txt gerado com sucesso!\rSalvo em: " +
                                                         pasta.string());
        nfe->gerarNFe({502, 503}, 2, "F", -1, 1);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.ARQUIVO_TEXTO_NFE").AsInteger(), 2);

    janela->Ativa_Query(40);
    janela->Q_Nota_Fiscal.Last();
    // The released note now has the highest number: the undo is offered on it.
    EXPECT_EQ(janela->Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger(), 501);
    EXPECT_TRUE(janela->B_Desfazer->Visible);
    EXPECT_TRUE(janela->B_Desfazer->Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, kPerguntaDesfazer, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    janela->B_DesfazerClick(nullptr);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 40").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61").AsString(), "A");
    EXPECT_EQ(janela->lbl_Quantidade->Caption, "2");
    driver.Verify();
}
