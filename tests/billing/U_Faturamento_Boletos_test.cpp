/*
 * Bills one demo manifest through the console and checks the bank slips that come out of it. The
 * fixture loads the demo data, sets company 2 and only then opens the console, whose timer it
 * stops so that no timed event runs between the steps. The test first proves which slip routine is
 * installed, then bills, and then follows the result from the titles to their slips, the bank's
 * counter and the electronic invoice.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Boletos.h"
#include "billing/U_Faturamento_Faturar.h"
#include "hostdb/HostDb.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

// The demo database with company 2's console open as the host opens it.
class DemoBoletosTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
        U_Faturamento::executa_faturamento(nullptr, false);
        console = F_Faturamento.get();
        console->Timer1->SetEnabled(false);
    }
    // The console is freed before the base fixture takes down what it works on; the check covers a
    // setup that failed before opening it.
    void TearDown() override
    {
        if (F_Faturamento)
            F_Faturamento->Free();
        CoreTest::TearDown();
    }
    platform::text::Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }

    void Fatura(int romaneio)
    {
        console->pgcPrincipal->select_page(console->tbsFaturamento);
        console->ComboPeriodo->select_item(1);  // "Ontem"
        for (CheckBox* caixa : {console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        // ASSERT leaves only this helper, so a manifest that is not listed stops the billing but
        // not the calling test.
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", platform::text::Variant(romaneio)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
        driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
        App().Perform(console, [&] { console->Faturar1->Click(); });
        driver.Verify();
    }

    TF_Faturamento* console = nullptr;
    ScriptedDriver driver;
};

}

// Billing the demo's slip manifest stores each title's slip PDF with its digitable line, drawn
// from the account's range, and the invoice takes the line.
TEST_F(DemoBoletosTest, BillingTheSlipManifestStoresEachTitlesSlipAndDigitableLine)
{
    // target returns null when the stored callable is not exactly of this pointer type, hence the
    // null check before it is dereferenced.
    const auto* instalada =
        U_Faturamento::GerenciarGeracaoBoletoFaturamento.Installed().target<bool (*)(double, bool)>();
    ASSERT_NE(instalada, nullptr);
    EXPECT_EQ(*instalada, &U_Faturamento::GeraBoletosNotasFaturadas);
    Fatura(5201);
    const auto titulos = db->Execute(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.LINHA_DIGITAVEL_BOLETO, B.NOME_ARQUIVO, "
        "       LENGTH(B.BOLETO_IMPRESSO), B.ORIGEM, B.LINHA_INSTRUCAO_1, B.LINHA_INSTRUCAO_2, B.VALOR_BOLETO, T.VALOR "
        "  FROM TALVO_FIN.TITULO_RECEBER T "
        "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA "
        "  LEFT JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B ON B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
        " WHERE N.SEQUENCIAL_ROMANEIO = 5201 ORDER BY T.SEQUENCIAL_TITULO_RECEBER").rows;
    ASSERT_EQ(titulos.size(), 2u);
    // The two titles draw consecutive numbers, padded to eleven digits; the second, 75896451, is
    // also what the bank's counter holds at the end.
    EXPECT_EQ(titulos[0][1].AsString(), "00075896450");
    EXPECT_EQ(titulos[1][1].AsString(), "00075896451");
    for (const auto& t : titulos) {
        // 47 digits with three points and four blanks make 54 characters; the line starts with the
        // bank code 237 and the currency digit 9.
        EXPECT_EQ(t[2].AsString().size(), 54u) << t[2].AsString();
        EXPECT_EQ(t[2].AsString().substr(0, 4), "2379");
        // rfind from position 0 matches only at the start, so the variable rest, such as the
        // amount of the fine further down, is left out.
        EXPECT_EQ(t[3].AsString().rfind("Tit", 0), 0u);
        EXPECT_GT(t[4].AsInt64(), 1000);
        EXPECT_EQ(t[5].AsString(), "A");
        EXPECT_EQ(t[6].AsString().rfind("Após o vencimento cobrar multa de R$ ", 0), 0u) << t[6].AsString();
        EXPECT_EQ(t[7].AsString().rfind("Referente à nota ", 0), 0u) << t[7].AsString();
        EXPECT_EQ(t[8].AsFloat(), t[9].AsFloat());
    }
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM TALVO_FIN.BANCO WHERE CODIGO_BANCO = 237").AsFloat(), 75896451);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N "
                    "ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_ROMANEIO = 5201 "
                    "AND F.LINHA_DIGITAVEL LIKE '2379%'").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN").AsInteger(), 0);
}
