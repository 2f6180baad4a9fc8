#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

// The print dialog confirmed, return 951 current, the returned note with a body observation.
class NotaDevolucaoDravelTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        dono.Contexto.print_dialog_confirmed = true;
        dono.Contexto.current_return_id = 951;
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Mercadoria conferida na expedicao'");
    }
    // Company 6's return 956 of outgoing invoice 806, with an IPI of 5% on its products.
    void DevolucaoQuimica()
    {
        NotaSaida(806, 6, 4600);
        Devolucao(956, 906, 4526);
        Nota(956, 966, 806);
        Item(966, 1, 2, 20, 10);
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET ALIQUOTA_IPI = 5");
        db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET VALOR_IPI = 10 WHERE SEQUENCIAL_NOTA_SAIDA = 806");
        dono.Contexto.current_return_id = 956;
        Lista({956});
    }
    void SoProdutos(int Produtos)
    {
        db->Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA_DESCONTO");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL");
        SoItens(Produtos);
    }
};
