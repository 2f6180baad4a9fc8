#include "AcoesFixture.h"

#include "billing/U_FaturamentoAntecipadoContainer.h"
#include "platform/db/Errors.h"

// Manifest 128 of customer 10 with an open order; the same customer's notes 5001 and 5003 are free,
// 5002 is tied to an order and 5004's order has a container; all authorized.
TEST_F(AcoesTest, OnlyAFreeNoteOfTheManifestsCustomerIsAnAdvanceCandidate)
{
    Manifesto(128);
    Pedido(1, 128, "A", 1, "");
    Manifesto(200);
    Pedido(2, 200, "F", 1, "III");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 2");
    Pedido(3, 200, "F", 1, "I");
    db.Insert("TALVO_VEN.CONTAINER", {{"ID_CONTAINER", 1}, {"FATURAMENTO_ANTECIPADO", 1}, {"SEQUENCIAL_PEDIDO", 3}});
    Mostra();
    ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(128)));
    const Owned<TF_FaturamentoAntecipadoContainer> janela(
        Create<TF_FaturamentoAntecipadoContainer>(console.get(), *console));
    // The window names the console's company, whichever company the manifest is of.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial Norte"}});
    console->empresa = 2;
    janela->FormShow(janela.get());
    EXPECT_EQ(janela->edtEmpresa->Text(), "Filial Norte");
    console->empresa = 1;
    struct Caso {
        const char* nota;
        double esperado;
    };
    // An empty field or a text that is no number names no note.
    for (const Caso& c : {Caso{"5002", 0}, Caso{"5004", 0}, Caso{"", 0}, Caso{"50x1", 0}, Caso{"5001", 1},
                          Caso{"5003", 3}}) {
        janela->edtNotaFiscal->SetText(c.nota);
        if (c.esperado == 0) {
            driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO! Nota Fiscal não localizada. Por favor verifique.");
            EXPECT_NO_THROW(janela->edtNotaFiscalExit(janela->edtNotaFiscal));
            EXPECT_EQ(janela->edtNotaFiscal->Text(), "") << c.nota;
        } else {
            janela->edtNotaFiscalExit(janela->edtNotaFiscal);
            EXPECT_EQ(janela->lblDescricaoNota->Caption, std::string(c.nota) + "-04/03/2024 08:00:00");
        }
        driver.Verify();
        EXPECT_EQ(janela->SequencialNotaFiscalAntecipada, c.esperado) << c.nota;
    }
}
