/*
 * Groups several manifests into one through the billing console and checks what that leaves in the
 * orders and outgoing notes. The setup gives three compatible manifests, and a helper reads each
 * order's manifest, loading order and earlier manifest, the state that the tests compare. One test
 * goes through console and dialog, one spoils a single condition at a time, and one makes the
 * grouping routine itself fail. Scripted answers are registered before the click that needs them,
 * since the dialog runs modally inside it.
 */
#include "AcoesFixture.h"

#include "billing/U_Faturamento_Agrupar_Romaneios.h"

#include <map>

namespace {

// Manifests 128, 129 and 130 alike in date, plate, vehicle, carrier and driver, all authorized:
// 128 with orders 1 and 2 (loading 1, 2), 129 with 3 and 4, 130 with 5.
class AgruparTest : public AcoesTest {
protected:
    void SetUp() override
    {
        AcoesTest::SetUp();
        for (int romaneio : {128, 129, 130})
            Manifesto(romaneio);
        Pedido(1, 128, "F", 1, "I");
        Pedido(2, 128, "F", 2, "I");
        Pedido(3, 129, "F", 1, "I");
        Pedido(4, 129, "F", 2, "I");
        Pedido(5, 130, "F", 1, "I");
    }
    // Order -> (manifest, loading order, earlier manifest).
    std::map<int, std::tuple<int, int, int>> Pedidos()
    {
        std::map<int, std::tuple<int, int, int>> pedidos;
        // NVL turns a missing earlier manifest into 0, so an order that never moved reads as {128,
        // 1, 0} and needs no null case.
        for (const auto& l : db->Execute("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, "
                                         "NVL(SEQUENCIAL_ROMANEIO_ANTERIOR, 0) FROM TALVO_VEN.PEDIDO")
                                 .rows)
            pedidos[static_cast<int>(l[0].AsInt64())] = {static_cast<int>(l[1].AsInt64()),
                                                          static_cast<int>(l[2].AsInt64()),
                                                          static_cast<int>(l[3].AsInt64())};
        return pedidos;
    }
};

}

TEST_F(AgruparTest, TheOrdersOfTheOthersFollowTheSmallestManifestsOwnAndEveryNoteMovesToIt)
{
    Mostra();
    Marca({130, 128, 129});
    // The question is asked twice, by the console's button and by the dialog's save button, so a
    // second answer is registered inside the dialog.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.",
                         mrYes);
    std::vector<int> listados;
    driver.OnModal("TF_Faturamento_Agrupar_Romaneios", [&](Form& form) {
        auto& lista = console->Q_AgruparRomaneios;
        for (lista.First(); !lista.Eof(); lista.Next())
            listados.push_back(lista.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.", mrYes);
        dynamic_cast<TF_Faturamento_Agrupar_Romaneios&>(form).B_Grava->click();
    });
    console->b_Agrupar->click();
    driver.Verify();
    EXPECT_EQ(listados, (std::vector<int>{128, 129, 130}));
    // The orders of 129 follow the two of 128 as 3 and 4, and 130's order goes from 1 to 5; orders
    // 1 and 2 did not move and keep 0.
    const std::map<int, std::tuple<int, int, int>> esperado = {
        {1, {128, 1, 0}}, {2, {128, 2, 0}}, {3, {128, 3, 129}}, {4, {128, 4, 129}}, {5, {128, 5, 130}}};
    EXPECT_EQ(Pedidos(), esperado);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO <> 128").rows[0][0].AsInt64(),
              0);
}

TEST_F(AgruparTest, ManifestsThatDifferAreRefusedAndNothingMoves)
{
    struct Caso {
        const char* preparo;
        const char* mensagem;
    };
    // Each case changes manifest 129 alone, so one deviating manifest of the three is enough for
    // the refusal.
    const Caso casos[] = {
        {"UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_SAIDA = DATA_SAIDA + 1 WHERE SEQUENCIAL_ROMANEIO = 129",
         "Para continuar todos os romaneios selecionados devem ser da mesma \"Data Faturamento\"."},
        {"UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = 'XYZ9A87' WHERE SEQUENCIAL_ROMANEIO = 129",
         "Para continuar todos os romaneios selecionados devem ter a mesma \"Placa\"."},
        {"UPDATE TALVO_VEN.ROMANEIO SET CODIGO_MOTORISTA = 2 WHERE SEQUENCIAL_ROMANEIO = 129",
         "Para continuar todos os romaneios selecionados devem o mesmo \"Motorista\"."},
        {"UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_ROMANEIO = 129",
         "Para continuar todos os romaneios selecionados devem estar \"Faturados\" e \"Autorizados\"."},
        {"INSERT INTO TALVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (7, 1, 129)",
         "Para continuar nenhum romaneio selecionado pode ter MDF-e relacionado."},
        {"UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_ROMANEIO_MESTRE = 130 WHERE SEQUENCIAL_ROMANEIO = 129",
         "Para continuar nenhum romaneio selecionado pode ser um \"Romaneio Mestre\"."},
    };
    const auto antes = Pedidos();
    for (const Caso& c : casos) {
        db->Execute("SAVEPOINT caso");
        db->Execute(c.preparo);
        Mostra();
        Marca({128, 129, 130});
        driver.ExpectMessage(MsgDlgType::Confirmation,
                             "Deseja agrupar os romaneios? Esse processo não poderá ser desfeito.", mrYes);
        // No dialog is scripted, as the refusal follows the first confirmation, before the
        // grouping window opens.
        driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
        console->b_Agrupar->click();
        driver.Verify();
        db->Execute("ROLLBACK TO caso");
        EXPECT_EQ(Pedidos(), antes) << c.mensagem;
    }
}

TEST_F(AgruparTest, AFailureRollsTheWholeGroupingBack)
{
    for (int romaneio : {128, 129, 130})
        U_TALVO::InsereClausulaIn(14, Variant(romaneio));
    const auto antes = Pedidos();
    // Without the note table the grouping must throw; the orders are in another table and can
    // still be read for the comparison.
    db->Execute("DROP TABLE TALVO_MAT.NOTA_SAIDA");
    EXPECT_ANY_THROW(U_Faturamento_Agrupar_Romaneios::AgrupaRomaneios());
    EXPECT_EQ(Pedidos(), antes);
}
