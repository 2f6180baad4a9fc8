/*
 * These tests cover the billing date control, which lets a note through only when the chosen day
 * is open and the note leaves on that day. The first calls the check directly with a table of
 * control statuses and departure dates. The second goes through the send and cancel buttons, then
 * through the manifest check, to show that a mismatch aborts before a note changes or a request
 * leaves. Both rewrite the control row for company 1 and announce each expected message before the
 * call that raises it.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

constexpr const char* kNaoAberta = "Operação não permitida! A Data de Faturamento escolhida não foi aberta! ";

}

TEST_F(EDocTest, TheBillingDateMustBeOpenAndTheNoteLeaveOnIt)
{
    struct Caso {
        // An empty string still inserts a row, unlike nullptr, yet both end in the "not opened"
        // message.
        const char* situacao;  // nullptr: no control row
        const char* saida;
        std::string mensagem;  // empty: the note passes
    };
    // The chosen day is 10/12/2026 throughout. The first four rows use a matching departure date,
    // so the control status alone refuses them. With status 'A' the dates decide: the 9th and the
    // 11th are both refused, with different messages, and only the 10th passes.
    const Caso casos[] = {
        {nullptr, "10/12/2026", kNaoAberta},
        {"P", "10/12/2026", kNaoAberta},
        {"", "10/12/2026", kNaoAberta},
        {"F", "10/12/2026", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
        {"A", "09/12/2026",
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
         "principal! (Data Saída Nota: 09/12/2026 Data de Faturamento: 10/12/2026)"},
        {"A", "11/12/2026", "A Data Movimento 11/12/2026 maior que a Data do Faturamento 10/12/2026"},
        {"A", "10/12/2026", ""},
    };
    NoConsole([&](TF_eDoc& f) {
        for (const auto& caso : casos) {
            // Each row reuses id 35001, so the previous case's row has to go first, and the
            // nullptr case needs none left.
            db->Execute("DELETE FROM TALVO_FIS.CONTROLE_DATA_FATURAMENTO WHERE CODIGO_EMPRESA = 1");
            if (caso.situacao)
                db->Execute("INSERT INTO TALVO_FIS.CONTROLE_DATA_FATURAMENTO (ID_CONTROLE_DATA_FATURAMENTO, "
                            "CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO) VALUES (35001, 1, "
                            "TO_DATE('10/12/2026', 'DD/MM/YYYY'), :S)",
                            {{"S", std::string(caso.situacao)}});
            if (caso.mensagem.empty()) {
                EXPECT_NO_THROW(f.VerificarDataFaturamento(&f, "10/12/2026", caso.saida, platform::text::Variant(1)));
                continue;
            }
            driver.ExpectMessage(MsgDlgType::Error, caso.mensagem);
            EXPECT_THROW(f.VerificarDataFaturamento(&f, "10/12/2026", caso.saida, platform::text::Variant(1)),
                         platform::db::EAbort)
                << caso.mensagem;
        }
    });
    driver.Verify();
}

// The control on: a note leaving on another day stops the send before any note is touched;
// a note in contingency is not checked.
TEST_F(EDocTest, TheSendChecksTheManifestNotesInNormalEmission)
{
    db->Execute("DELETE FROM TALVO_FIS.CONTROLE_DATA_FATURAMENTO WHERE CODIGO_EMPRESA = 1");
    // The day is open, so only the departure date, 01/12 against 02/12, can stop the note.
    db->Execute("INSERT INTO TALVO_FIS.CONTROLE_DATA_FATURAMENTO (ID_CONTROLE_DATA_FATURAMENTO, CODIGO_EMPRESA, "
                "DATA_FATURAMENTO, SITUACAO) VALUES (35001, 1, TO_DATE('02/12/2026', 'DD/MM/YYYY'), 'A')");
    NoConsole([&](TF_eDoc& f) {
        f.vParametroDataFaturamento = 1;
        f.vDataFaturamento = "02/12/2026";
        f.vCodigoEmpresa = 1;
        Marca(f, {30001});
        driver.ExpectMessage(MsgDlgType::Error, "Operação não permitida! A nota selecionada não pertence a mesma data "
                                                "de faturamento escolhida na tela principal! (Data Saída Nota: "
                                                "01/12/2026 Data de Faturamento: 02/12/2026)");
        EXPECT_THROW(f.btnEnviaClick(f.btnEnvia), platform::db::EAbort);
        // Announced again because cancelling runs into the same refusal and shows its own message.
        driver.ExpectMessage(MsgDlgType::Error, "Operação não permitida! A nota selecionada não pertence a mesma data "
                                                "de faturamento escolhida na tela principal! (Data Saída Nota: "
                                                "01/12/2026 Data de Faturamento: 02/12/2026)");
        EXPECT_THROW(f.btnCancelaClick(f.btnCancela), platform::db::EAbort);
        // Notes 30001 and 30002 are moved to the chosen day, while 30003 is exempted through its
        // emission form instead. All three are dealt with although only 30001 is marked.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('02/12/2026', 'DD/MM/YYYY') "
                    "WHERE ID_NOTA_FISCAL IN (30001, 30002)");
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 30003");
        // Reopened so that the rows reflect the updates above rather than the values fetched
        // earlier.
        f.Q_Romaneio.Close();
        f.Q_Romaneio.Open();
        EXPECT_NO_THROW(f.ValidarDatasFaturamentoRomaneio());
    });
    driver.Verify();
    // The status is still 'D' and no send request was made, so both aborted clicks stopped ahead
    // of any effect on the note.
    EXPECT_EQ(Situacao(30001), "D");
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 0);
}
