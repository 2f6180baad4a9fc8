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
}
