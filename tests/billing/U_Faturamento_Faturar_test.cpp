/*
 * Checks the billing rules that can be called without the console. The tolerance functions are
 * plain arithmetic on limits passed in; the others read or write the test database, each test
 * inserting just the rows its rule looks at. BoletosHomologados takes no argument: the notes it
 * examines are those listed under key 7, so the list must be filled before the call.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_Faturamento_Faturar.h"
#include "core/U_TALVO.h"
#include "platform/ui/ScriptedDriver.h"

using namespace U_Faturamento;
using platform::text::Variant;

TEST(ToleranciaPeso, BothBoundsAreWithinToleranceAndAHairBeyondIsRecorded)
{
    // Maximum first, then minimum, both as positive amounts: 200 stands for 200 kg short, so the
    // accepted range is -200 to 300.
    const LimitesPeso limites{300, 200};
    struct Case {
        double diferenca;
        double registrada;
    };
    // Outside the range the whole difference is recorded, not the excess: 300.5 gives 300.5 and
    // not 0.5. Within it the result is 0.
    const Case cases[] = {{300, 0}, {-200, 0}, {0, 0}, {300.5, 300.5}, {-200.5, -200.5}, {-1000, -1000}};
    for (const auto& c : cases)
        EXPECT_EQ(DiferencaPesoRegistrada(c.diferenca, limites), c.registrada) << c.diferenca;
}

TEST(ToleranciaPeso, FleetTypeLimitsCountOnlyWhenBothAreAboveZero)
{
    const LimitesPeso parametros{300, 200};
    struct Case {
        std::optional<LimitesPeso> frota;
        double maximo;
        double minimo;
    };
    // The limits are replaced as a pair. {500, 0} falls back to 300 and 200 and does not combine
    // 500 with 200.
    const Case cases[] = {{std::nullopt, 300, 200},
                          {LimitesPeso{500, 0}, 300, 200},
                          {LimitesPeso{0, 400}, 300, 200},
                          {LimitesPeso{500, 400}, 500, 400}};
    for (const auto& c : cases) {
        const LimitesPeso usados = LimitesBalancao(parametros, c.frota);
        EXPECT_EQ(usados.maximo, c.maximo);
        EXPECT_EQ(usados.minimo, c.minimo);
    }
}

class GeraMDFeAutomaticoTest : public CoreTest {};

// Any carrier of the company's CNPJ set to it makes the MDF-e automatic, whichever comes first.
TEST_F(GeraMDFeAutomaticoTest, AnyCarrierWithTheCompanysCNPJSetToItAnswersTrue)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CGC", "11.222.333/0001-81"}});
    EXPECT_FALSE(GeraMDFeAutomatico(1));
    struct Caso {
        int transportadora;
        const char* cgc;
        Variant automatico;
        bool esperado;
    };
    // The rows pile up from case to case. Carrier 801 has the CNPJ without the setting and 802 the
    // setting with another CNPJ. When 803 has both, 801 is still there and must not hide it.
    const Caso casos[] = {
        {801, "11.222.333/0001-81", Variant(), false},
        {802, "99.888.777/0001-66", Variant(1), false},
        {803, "11.222.333/0001-81", Variant(1), true},
    };
    for (const Caso& c : casos) {
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", c.transportadora}, {"CGC", c.cgc},
                                               {"GERA_MDFE_AUTOMATICO", c.automatico}});
        EXPECT_EQ(GeraMDFeAutomatico(1), c.esperado) << c.transportadora;
    }
}

class GravaDiferencaPesoTest : public CoreTest {};

TEST_F(GravaDiferencaPesoTest, RecordsOnTheUnreleasedManifestsOfTheWeighingAndCommits)
{
    // Has a user but no release date, so it counts as not released: it receives the difference and
    // its leftover user is cleared.
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 1}, {"ID_PESAGEM", 7}, {"USUARIO_LIBERACAO_PESO", "X"}});
    // Released, with a date, so its 900 and its release data must survive the 300.5 recorded for
    // the same weighing.
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 2}, {"ID_PESAGEM", 7}, {"DIFERENCA_PESO", 900},
                                     {"DATA_LIBERACAO_PESO", platform::text::DateTime(46000.5)},
                                     {"USUARIO_LIBERACAO_PESO", "SUPERVISOR"},
                                     {"JUSTIFICATIVA_LIBERACAO_PESO", "Balança aferida"}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3}, {"ID_PESAGEM", 8}});
    // Its own commit ends whatever was open: the difference stays whatever billing does next.
    Database1().StartTransaction();
    GravaDiferencaPeso(300.5, 7);

    EXPECT_FALSE(db->InTransaction());
    const auto rows = db->Execute(
        "SELECT SEQUENCIAL_ROMANEIO, DIFERENCA_PESO, USUARIO_LIBERACAO_PESO, JUSTIFICATIVA_LIBERACAO_PESO "
        "FROM TALVO_VEN.ROMANEIO ORDER BY 1").rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1].AsFloat(), 300.5);
    EXPECT_TRUE(rows[0][2].IsNull());
    EXPECT_EQ(rows[1][1].AsFloat(), 900);
    EXPECT_EQ(rows[1][2].AsString(), "SUPERVISOR");
    EXPECT_EQ(rows[1][3].AsString(), "Balança aferida");
    // Manifest 3 belongs to weighing 8 and is left untouched.
    EXPECT_TRUE(rows[2][1].IsNull());
}

class BoletosHomologadosTest : public CoreTest {};

// Every receivable of the notes under key 7 has its account asked, a title with a supplier
// authorization among them: one account not homologated stops the slips with its warning.
TEST_F(BoletosHomologadosTest, EveryReceivablesAccountOfTheNotesIsAsked)
{
    platform::ui::ScriptedDriver driver;
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 5}, {"NUMERO_CONTA", "1234"}, {"DIGITO", "5"}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 100}, {"ID_NOTA_FISCAL", 10}});
    // Both titles share account 5 and differ in their collection type, 3 and 4; the second also
    // carries the supplier authorization.
    for (const auto& [titulo, especie, autorizacao] :
         {std::tuple{1, 3, Variant()}, std::tuple{2, 4, Variant("AUT-77")}}) {
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"ID_ESPECIE_COBRANCA", especie},
                                               {"SEQUENCIAL_CONTA_CORRENTE", 5},
                                               {"SUPPLIER_CODIGO_AUTORIZACAO", autorizacao}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", titulo}, {"SEQUENCIAL_NOTA_SAIDA", 100}});
    }
    // Approval is given per pair of collection type and account. This one covers title 1, so the
    // warning names type 4.
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 3}, {"SEQUENCIAL_CONTA_CORRENTE", 5}});
    EXPECT_FALSE(BoletosHomologados()) << "no note under key 7";
    // Key 7 holds note ids, here 10, and not the sequence number 100 that links the titles to the
    // note.
    U_TALVO::InsereClausulaIn(7, Variant(10));
    driver.ExpectMessage(platform::ui::MsgDlgType::Warning,
                         "ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança "
                         "00004  e não será possível a emissão do boleto, por favor, contacte o administrador do "
                         "sistema!");
    EXPECT_FALSE(BoletosHomologados());
    driver.Verify();
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 4}, {"SEQUENCIAL_CONTA_CORRENTE", 5}});
    EXPECT_TRUE(BoletosHomologados());
}
