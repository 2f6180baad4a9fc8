/*
 * Extends the return fixture with an order, a sale operation that names its reversal and a vehicle
 * plate, then prints one layout's export by default. The base set-up must run first, because the
 * updates made afterwards change rows it inserted.
 */
#pragma once

#include "tests/printouts/NotaDevolucaoFixture.h"

// The fixture's note billed from order 701, whose items name the products; the group's operation
// reversed by 5202.
class NotaDevolucaoBrisamarTest : public NotaDevolucaoTest {
protected:
    void SetUp() override
    {
        NotaDevolucaoTest::SetUp();
        dono.Contexto.print_dialog_confirmed = true;
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 701}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 701}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 1}});
        // Item 2 carries a billing text that differs from product 2's own "Picanha bovina", while
        // item 1 sets none, so both cases are on the order.
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 701}, {"SEQUENCIAL_ITEM_PEDIDO", 2},
                                            {"SEQUENCIAL_PRODUTO", 2}, {"DESCRICAO_FATURAMENTO", "Picanha em peca"}});
        // No WHERE: invoices already inserted get order 701, but those a test adds later do not.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 701");
        db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET CODIGO_NATUREZA_OPERACAO = 5102");
        db.Insert("TALVO_MAT.NATUREZA_OPERACAO", {{"CODIGO_NATUREZA_OPERACAO", 5102}, {"TIPO_NATUREZA", "S"},
                                                  {"CODIGO_NATUREZA_REVERSA", 5202}});
        db->Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET PLACA_VEICULO = 'ABC1D23'");
    }
    void Imprime(const char* Exportacao = "ex_impressao_nota_devolucao_brisamar")
    {
        NotaDevolucaoTest::Imprime(Exportacao);
    }
    // Products and text rows alike: the fixture's discount and `Produtos` rows of 1,00.
    void Linhas(int Produtos) { SoItens(Produtos - 1); }
};
