#include "hostdb/HostDb.h"

#include <gtest/gtest.h>

// The demo's billed manifests come out of the invoice package: every note has items, titles and a key of 44 digits.
TEST(DemoFaturamento, BilledManifestsHaveNotesItemsTitlesAndKeysFromTheInvoicePackage)
{
    auto db = hostdb::OpenDatabase(":memory:");
    hostdb::LoadDemo(*db);
    const auto notas = db->Execute(
        "SELECT N.SEQUENCIAL_ROMANEIO, N.SITUACAO, F.SITUACAO, F.CHAVE_ACESSO, "
        "(SELECT COUNT(*) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), "
        "(SELECT COUNT(*) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) "
        "FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
        "WHERE N.SEQUENCIAL_ROMANEIO IN (109, 112, 113, 114, 115, 116) ORDER BY 1").rows;
    ASSERT_EQ(notas.size(), 6u);
    for (const auto& n : notas) {
        EXPECT_EQ(n[1].AsString() + n[2].AsString(), "IA") << n[0].AsString();
        EXPECT_EQ(n[3].AsString().size(), 44u) << n[0].AsString();
        EXPECT_EQ(n[3].AsString().substr(0, 2), "50");
        EXPECT_EQ(n[4].AsInt64(), 1);
        EXPECT_EQ(n[5].AsInt64(), 1);
    }
    // Their items are taxed by the ICMS group for the customer's region: 12% in MS, 7% in SP.
    const auto aliquotas = db->Execute(
        "SELECT C.UF, I.ALIQUOTA_ICMS, COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N "
        "JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
        "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
        "WHERE N.SEQUENCIAL_ROMANEIO IN (109, 112, 113, 114, 115, 116) GROUP BY C.UF, I.ALIQUOTA_ICMS ORDER BY 1").rows;
    ASSERT_EQ(aliquotas.size(), 2u);
    EXPECT_EQ(aliquotas[0][0].AsString() + "=" + aliquotas[0][1].AsString(), "MS=12");
    EXPECT_EQ(aliquotas[1][0].AsString() + "=" + aliquotas[1][1].AsString(), "SP=7");
}

// Every outgoing note of the demo, billed or inserted by an area's demo file, has its NF-e's key of 44 digits.
TEST(DemoFaturamento, EveryOutgoingNoteOfTheDemoHasAnAccessKey)
{
    auto db = hostdb::OpenDatabase(":memory:");
    hostdb::LoadDemo(*db);
    const auto semChave = db->Execute(
        "SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_NFE.NOTA_FISCAL F "
        "ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE LENGTH(F.CHAVE_ACESSO) IS NULL OR LENGTH(F.CHAVE_ACESSO) <> 44").rows;
    for (const auto& n : semChave)
        ADD_FAILURE() << "note " << n[0].AsString() << " has no access key";
    // The advance note of the console-actions demo was inserted without one.
    EXPECT_EQ(db->Execute("SELECT LENGTH(CHAVE_ACESSO) FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8199")
                  .rows.at(0).at(0).AsInt64(), 44);
}
