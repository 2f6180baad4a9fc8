/*
 * Runs the stored procedure that writes a note's box count on its transfer orders, through a real
 * call on a test database. Items and orders of two notes are inserted, the procedure is called for
 * one note, and both orders are read back.
 */
#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::text::Variant;

// The transfer orders a note brought take the boxes of its items; those of another note keep theirs.
TEST(OrdemTransferenciaPackage, BoxesOfTheNotesItemsGoToItsTransferOrdersOnly)
{
    hostdb::Fixture db;
    for (const auto& [item, nota, caixas] : {std::tuple{1, 97900, 12}, std::tuple{2, 97900, 8}, std::tuple{3, 97901, 5}})
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_ITEM_ENTRADA", item}, {"SEQUENCIAL_NOTA_ENTRADA", nota},
                                             {"CODIGO_MATERIAL", 97800}, {"QUANTIDADE_CAIXA", caixas}});
    // Each order starts at 1, a count neither note adds up to, so an untouched row can be told
    // from an updated one.
    for (const auto& [ordem, nota] : {std::pair{97910, 97900}, std::pair{97911, 97901}})
        db.Insert("TALVO_PCP.ORDEM_TRANSFERENCIA", {{"ID_ORDEM_TRANSFERENCIA", ordem}, {"SEQUENCIAL_NOTA_ENTRADA", nota},
                                                    {"QUANTIDADE_CAIXAS_NOTA", 1}});
    db->Execute("begin begin talvo_pcp.pkg_ordem_transferencia.atualiza_qtde_cx_nota_entrada(:N); end; end;",
                {{"N", Variant(97900)}});
    const auto linhas = db->Execute("SELECT ID_ORDEM_TRANSFERENCIA, QUANTIDADE_CAIXAS_NOTA FROM "
                                    "TALVO_PCP.ORDEM_TRANSFERENCIA ORDER BY 1")
                            .rows;
    ASSERT_EQ(linhas.size(), 2u);
    // Note 97900 has items of 12 and 8 boxes, hence 20.
    EXPECT_EQ(linhas[0][1].AsFloat(), 20);
    EXPECT_EQ(linhas[1][1].AsFloat(), 1);
}

}
