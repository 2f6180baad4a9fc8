/*
 * Drives a grid form that releases prices for several products of one client, agent and price
 * table, and a smaller form that keeps the default products. Rows a test wants listed go into the
 * database first; Planilha then shows the form, types the client and reads the grid. Digita types
 * into a product's row, and b_execute writes the pending row and reads the grid again. Liberacoes
 * returns the stored releases as text, with dates as days from today, so the expected strings hold
 * on whatever day the tests run.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "sales/U_LiberacaoPreco.h"
#include "sales/U_LiberacaoPrecoProduto.h"

using namespace platform::ui;

// The order fixture's client 21 and agent 11, the agent's table 31 ('UN') of company 1 with
// picanha (71, a default product) at 100 and alcatra (72) at 50; OPERADOR holds two percentage
// bands, 0–2 % and 4–5 %, which count as one of 0–5 %, and an amount band of 1–2.
class LiberacaoPrecoProdutoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1");
        // This update has no WHERE, so it has to run before alcatra's price is inserted;
        // afterwards it would turn that 50 into 100 as well.
        db->Execute("UPDATE TALVO_VEN.ITEM_PRECO SET PRECO = 100");
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"DESCRICAO", "Alcatra"},
                                        {"SEQUENCIAL_LINHA", 81}});
        db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 31}, {"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_TABELA_PRECO", 31},
                                           {"SEQUENCIAL_PRODUTO", 72}, {"PRECO", 50}, {"PRECO_MINIMO", 0}});
        // Alcatra stays out of the default products, so it reaches the grid through a release or
        // by being added by hand.
        db.Insert("TALVO_VEN.LIBERACAO_PRECO_PRODUTO", {{"ID_LIBERACAO_PRECO_PRODUTO", 100}, {"SEQUENCIAL_PRODUTO", 71}});
        const struct {
            int id;
            double minimo, maximo;
            const char* tipo;
        } faixas[] = {{1, 0, 2, "P"}, {2, 4, 5, "P"}, {3, 1, 2, "V"}};
        for (const auto& f : faixas) {
            db.Insert("TALVO_VEN.FAIXA_LIBERACAO_PRECO", {{"ID_FAIXA_LIBERACAO_PRECO", f.id}, {"PERCENTUAL_MINIMO", f.minimo},
                                                          {"PERCENTUAL_MAXIMO", f.maximo}, {"TIPO_FAIXA", f.tipo}});
            db.Insert("TALVO_VEN.FAIXA_LIBERACAO_PRECO_USER", {{"ID_FAIXA_LIBERACAO_PRECO", f.id}, {"USUARIO", "OPERADOR"}});
        }
    }
    void TearDown() override
    {
        // The form is a member and would otherwise live until the fixture's destructor, after the
        // base TearDown has run.
        planilha.reset();
        DigitacaoPedidoTest::TearDown();
    }

    // A release of the fixture's keys for a product over days from..to counted from today.
    void Liberacao(int Id, int Produto, double Liberado, int De, int Ate, int Cliente = 21)
    {
        // De and Ate are offsets in days: -1 and 3 give a release from yesterday to three days
        // ahead, which covers today. The quantity of 4 is there so that a save that clears or
        // replaces it can be noticed.
        db.Insert("TALVO_VEN.LIBERACAO_PRECO",
                  {{"ID_LIBERACAO_PRECO", Id}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", Cliente},
                   {"CODIGO_REPRESENTANTE", 11}, {"SEQUENCIAL_TABELA_PRECO", 31}, {"SEQUENCIAL_PRODUTO", Produto},
                   {"PRECO_ANTERIOR", 50}, {"PRECO_LIBERADO", Liberado}, {"DATA_VENCIMENTO", Variant(Hoje() + De)},
                   {"DATA_VENCIMENTO_FINAL", Variant(Hoje() + Ate)}, {"PESO_MINIMO_LIBERACAO", 4}, {"COMISSAO", 0},
                   {"ALTERA_COMISSAO", 0}, {"VENDA_LIBERADA", 1}});
    }
    // The batch form shown, its client typed and its grid read.
    TF_LiberacaoPrecoProduto& Planilha()
    {
        planilha.reset(Create<TF_LiberacaoPrecoProduto>(nullptr));
        planilha->Show();
        planilha->NumEdit2->focus();
        planilha->NumEdit2->set_text("21");
        // Moving the focus off the client edit runs its check, which proposes the agent and the
        // table. Without this step b_execute would be clicked before those keys are filled.
        planilha->DateEdit1->focus();
        planilha->b_execute->click();
        return *planilha;
    }
    int Linha(int Produto)
    {
        // Locate also moves the grid to the product, and some tests call Linha for that effect
        // alone. A missing product fails the expectation, but the test goes on with the record
        // number where the cursor stands.
        platform::db::Dataset& q = planilha->Q_Produtos;
        EXPECT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", Variant(Produto))) << Produto;
        return q.RecNo();
    }
    void Digita(int Produto, int Coluna, const char* Texto)
    {
        // The text stays in the pending row until the row is posted. Typing for another product
        // moves the cursor through Linha and so leaves the row before it.
        planilha->DTVProduto->set_cell_text(Linha(Produto), Coluna, Texto);
    }
    std::string Liberacoes()
    {
        std::string linhas;
        // The fields are id, product, client, previous price, released price, quantity, condition,
        // first day, last day, outside the bands, network. A null quantity or condition shows as
        // '-' and a null flag as -1, so null and 0 stay apart: "1|71|21|100|97|-|-|0|0|0|1" is a
        // network release of 71 for today without a quantity.
        for (const auto& r : db->Execute("SELECT ID_LIBERACAO_PRECO || '|' || SEQUENCIAL_PRODUTO || '|' || CODIGO_CLIENTE || '|' || "
                                         "PRECO_ANTERIOR || '|' || PRECO_LIBERADO || '|' || "
                                         "NVL(TO_CHAR(PESO_MINIMO_LIBERACAO), '-') || '|' || "
                                         "NVL(TO_CHAR(SEQUENCIAL_CONDICAO_PAGAMENTO), '-') || '|' || "
                                         "(DATA_VENCIMENTO - TRUNC(SYSDATE)) || '|' || "
                                         "(DATA_VENCIMENTO_FINAL - TRUNC(SYSDATE)) || '|' || "
                                         "NVL(LIBERADO_PRECO_FORA_ALCADA, -1) || '|' || NVL(REDE, -1) "
                                         "FROM TALVO_VEN.LIBERACAO_PRECO ORDER BY ID_LIBERACAO_PRECO")
                                 .rows)
            linhas += r[0].AsString() + ";";
        return linhas;
    }

    // Column positions as set_cell_text and click_cell take them. They have to follow the grid's
    // column order; position 0, the product code, is written as a literal in the tests.
    static constexpr int kPesoMinimo = 2, kPrecoLiberado = 4, kComissao = 7;
    // Planilha returns a reference into this owner, so calling it again destroys the earlier form
    // and leaves references to that one dangling.
    Owned<TF_LiberacaoPrecoProduto> planilha;
};

TEST_F(LiberacaoPrecoProdutoTest, TheClientProposesItsAgentAndTableAndTheGridListsDefaultAndReleasedProducts)
{
    // Both releases cover today and differ in client and price. If the client were not filtered,
    // the 44 of client 99 would appear beside or instead of the 45.
    Liberacao(5, 72, 45, -1, 3);
    Liberacao(6, 72, 44, -1, 3, 99);
    TF_LiberacaoPrecoProduto& f = Planilha();
    EXPECT_EQ(f.Label5->Caption, "Açougue");
    EXPECT_EQ(f.NumEdit1->Text(), "11");
    EXPECT_EQ(f.Label2->Caption, "Agente");
    EXPECT_EQ(f.NumEdit3->Text(), "31");
    EXPECT_EQ(f.Label6->Caption, "Varejo");
    EXPECT_FALSE(f.NumEdit4->Enabled) << "a unit table takes no condition";
    EXPECT_TRUE(f.cxGrid3->Enabled);
    ASSERT_EQ(f.Q_Produtos.RecordCount(), 2) << "another client's release is not listed";
    f.Q_Produtos.First();
    // Picanha comes first although Alcatra precedes it by name, so the default product leads the
    // grid.
    EXPECT_EQ(f.Q_Produtos.FieldByName("DESCRICAO").AsString(), "Picanha");
    EXPECT_DOUBLE_EQ(f.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 100) << "the table price";
    EXPECT_EQ(f.Q_Produtos.FieldByName("PADRAO").AsInteger(), 1);
    EXPECT_FALSE(f.B_Exclui->Enabled) << "a default product is not deleted from the grid";
    f.Q_Produtos.Next();
    EXPECT_DOUBLE_EQ(f.Q_Produtos.FieldByName("PRECO_LIBERADO").AsFloat(), 45);
    EXPECT_EQ(f.Q_Produtos.FieldByName("PADRAO").AsInteger(), 0);
    // The delete button follows the current row, which is why it is checked once on each row,
    // after the cursor has moved.
    EXPECT_TRUE(f.B_Exclui->Enabled);
}

TEST_F(LiberacaoPrecoProdutoTest, APostedRowUpdatesTheReleaseCoveringBothDaysOrInsertsOneAndAZeroPriceWritesNothing)
{
    Liberacao(5, 72, 45, -1, 3);
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET LIBERAR_PRECO_ACORDO_QTDE_NEG = 1");
    TF_LiberacaoPrecoProduto& f = Planilha();
    EXPECT_TRUE(f.DTVProdutoPESO_MINIMO->Editing) << "the company releases by negotiated quantity";
    // 97 against 100 is 3 % off, inside the joined 0–5 %. The 49 typed for alcatra below is 2 %
    // off 50, so neither row needs the permission.
    Digita(71, kPrecoLiberado, "97");
    Digita(71, kPesoMinimo, "12");
    f.CheckBox1->check();
    EXPECT_FALSE(f.DTVProdutoPESO_MINIMO->Editing) << "a network release has no expected quantity";
    Digita(72, kPrecoLiberado, "49");
    f.b_execute->click();
    // Release 5 started as 45 over days -1 to 3 with quantity 4. The save turned it into 49 for
    // today alone, without quantity and with the network flag, and added no second row for 72.
    const std::string gravadas = "1|71|21|100|97|-|-|0|0|0|1;5|72|21|50|49|-|-|0|0|0|1;";
    EXPECT_EQ(Liberacoes(), gravadas)
        << "71 had no release and got one, its quantity dropped with the network; the release of 72 took the day";

    // The band check still measures a price of 0 against the table price.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1");
    // A price of 0 is 100 % off the 50, so without the permission granted above the band check
    // would refuse the row before the zero price could matter. The commission of 3 is typed so
    // that its return to 0 can be seen.
    Digita(72, kComissao, "3");
    Digita(72, kPrecoLiberado, "0");
    // Posting directly leaves the cursor on the row just written; b_execute would read the grid
    // again before the commission is checked.
    f.Q_Produtos.Post();
    EXPECT_EQ(Liberacoes(), gravadas) << "a price of 0 writes nothing";
    EXPECT_DOUBLE_EQ(f.Q_Produtos.FieldByName("COMISSAO").AsFloat(), 0);
}

TEST_F(LiberacaoPrecoProdutoTest, ADiscountOutsideTheBandGroupsNeedsThePermissionAndIsMarked)
{
    TF_LiberacaoPrecoProduto& f = Planilha();
    // 3 % lies in neither percentage band, but in their group's 0–5 %.
    Digita(71, kPrecoLiberado, "97");
    f.b_execute->click();
    // 10 % off, or an amount of 10, lies outside both the joined 0–5 % and the amount band of 1–2.
    Digita(71, kPrecoLiberado, "90");
    driver.ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão de liberação de preço de R$ 90,0000");
    f.b_execute->click();
    EXPECT_EQ(f.Q_Produtos.State(), platform::db::DatasetState::Edit) << "the refused row stays for correction";
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1");
    // The refused row is still pending, so the second click saves it without retyping. The
    // permission is read at the save, since it was granted after the form opened.
    f.b_execute->click();
    // The id is still 1 and the field before the last is now 1, for outside the bands. The
    // quantity is 0 and not '-', because no network release cleared it.
    EXPECT_EQ(Liberacoes(), "1|71|21|100|90|0|-|0|0|1|0;") << "the same release, now outside the bands";
}

TEST_F(LiberacaoPrecoProdutoTest, DeletingRemovesTheProductsReleasesCoveringBothDaysOfTheKeysOnly)
{
    // The form's days are both today. Release 5 spans today and release 6 is today alone, so both
    // go; release 7 starts tomorrow and release 8 belongs to client 99, so both stay.
    Liberacao(5, 72, 45, -1, 3);
    Liberacao(6, 72, 44, 0, 0);
    Liberacao(7, 72, 44, 1, 3);
    Liberacao(8, 72, 44, -1, 3, 99);
    TF_LiberacaoPrecoProduto& f = Planilha();
    Linha(72);
    // Answering no must leave all four releases in place, so the count is taken before the second
    // attempt.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrNo);
    f.B_Exclui->click();
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.LIBERACAO_PRECO").rows[0][0].AsInteger(), 4);
    Linha(72);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    f.B_Exclui->click();
    EXPECT_EQ(db->Execute("SELECT LISTAGG(ID_LIBERACAO_PRECO, ',') WITHIN GROUP (ORDER BY ID_LIBERACAO_PRECO) "
                          "FROM TALVO_VEN.LIBERACAO_PRECO")
                  .rows[0][0]
                  .AsString(),
              "7,8");
    // Picanha remains as the default product. Alcatra drops out, because its one remaining release
    // for client 21 does not cover today.
    EXPECT_EQ(f.Q_Produtos.RecordCount(), 1) << "the grid is read again";
}

TEST_F(LiberacaoPrecoProdutoTest, TheClientChecksStopOnAClientWithoutAgentAndAnUnknownProductCancelsTheRow)
{
    // A filled exclusion date ends the link between client and agent while the row itself stays,
    // so it can be restored further down by emptying the date.
    db->Execute("UPDATE TALVO_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE");
    planilha.reset(Create<TF_LiberacaoPrecoProduto>(nullptr));
    planilha->Show();
    planilha->NumEdit2->focus();
    planilha->NumEdit2->set_text("21");
    // The message is queued after the client is typed and before the focus moves, because leaving
    // the edit is what raises it.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!");
    planilha->NumEdit1->focus();
    EXPECT_EQ(planilha->NumEdit3->Text(), "") << "no table is proposed";
    EXPECT_FALSE(planilha->B_Adiciona->Enabled);

    db->Execute("UPDATE TALVO_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = NULL");
    // Planilha replaces the blocked form with a new one, which looks the client up again and finds
    // the agent.
    TF_LiberacaoPrecoProduto& f = Planilha();
    f.B_Adiciona->click();
    driver.ExpectMessage(MsgDlgType::Error, "Produto não encontrado!");
    // Leaving a valid row count is not enough: the dataset must also be back in Browse, which
    // shows that the insert was cancelled and not left pending.
    f.DTVProduto->set_cell_text(f.Q_Produtos.RecNo(), 0, "999");
    EXPECT_EQ(f.Q_Produtos.State(), platform::db::DatasetState::Browse);
    EXPECT_EQ(f.Q_Produtos.RecordCount(), 1) << "the new row is dropped";
    f.B_Adiciona->click();
    f.DTVProduto->set_cell_text(f.Q_Produtos.RecNo(), 0, "72");
    EXPECT_DOUBLE_EQ(f.Q_Produtos.FieldByName("PRECO_ANTERIOR").AsFloat(), 50);
    f.DTVProduto->set_cell_text(f.Q_Produtos.RecNo(), kPrecoLiberado, "49");
    // Enter in the new row's commission writes it and begins the next row at its code.
    f.DTVProduto->click_cell(f.Q_Produtos.RecNo(), kComissao);
    int enter = VK_RETURN;
    f.DTVProduto->EditKeyDown(enter, ssNone);
    // 49 is 2 % off the 50 taken from the table, so the release is inside the bands. It is already
    // stored here, before b_execute is clicked.
    EXPECT_EQ(Liberacoes(), "1|72|21|50|49|0|-|0|0|0|0;");
    EXPECT_EQ(f.Q_Produtos.State(), platform::db::DatasetState::Insert);
    EXPECT_EQ(f.DTVProduto->FocusedColumn()->FieldName, "CODIGO_PRODUTO");
    // The click comes while the new row is still in Insert without a product; that row must vanish
    // instead of being written or stopping the read.
    f.b_execute->click();
    EXPECT_EQ(f.Q_Produtos.RecordCount(), 2) << "the empty row is dropped, the written one read back";
}

TEST_F(LiberacaoPrecoProdutoTest, TheDefaultProductsFormAddsAProductThroughTheSearchAndDeletesOneOnConfirmation)
{
    Owned<TF_LiberacaoPrecoProdutoPadrao> padrao(Create<TF_LiberacaoPrecoProdutoPadrao>(nullptr));
    padrao->Show();
    ASSERT_EQ(padrao->Q_ProdutosPadrao.RecordCount(), 1);
    // The search offers alcatra alone, since picanha is already a default product, so confirming
    // the current record picks product 72.
    driver.OnModal("F_PesquisaGlobal5", [](Form&) {
        EXPECT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1) << "only the products that are not default";
        EXPECT_EQ(F_PesquisaGlobal5->ComboBox2->Text(), "Iniciado");
        F_PesquisaGlobal5->B_OK->click();
    });
    padrao->B_Adiciona->click();
    ASSERT_EQ(padrao->Q_ProdutosPadrao.RecordCount(), 2);
    padrao->Q_ProdutosPadrao.Last();
    EXPECT_EQ(padrao->Q_ProdutosPadrao.FieldByName("DESCRICAO").AsString(), "Alcatra");
    // Alcatra was added at the end, so the first row is picanha; deleting it must leave 72 as the
    // one default product.
    padrao->Q_ProdutosPadrao.First();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    padrao->B_Exclui->click();
    EXPECT_EQ(db->Execute("SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO").rows.size(), 1u);
    EXPECT_EQ(db->Execute("SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO").rows[0][0].AsInteger(), 72);
}

TEST_F(LiberacaoPrecoProdutoTest, ATableByConditionProposesTheClientsConditionAndAUnitTableDropsIt)
{
    // Table 32 has price type 'CA' and accepts condition 41, so the condition edit opens for it,
    // unlike for table 31.
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 32}, {"SEQUENCIAL_TABELA_PRECO", 32}, {"NUMERO_TABELA", 32},
                                         {"DESCRICAO", "Atacado"}, {"TIPO_PRECO", "CA"}, {"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_VEN.TABELA_PRECO_CONDICAO", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}});
    // The edit shows the code '28' while the form keeps the key 41 in
    // v_sequencial_condicao_pagamento. Different values make a mix-up of the two visible.
    db->Execute("UPDATE TALVO_VEN.CONDICAO_PAGAMENTO SET CODIGO_CONDICAO_PAGAMENTO = '28'");
    TF_LiberacaoPrecoProduto& f = Planilha();
    f.NumEdit3->focus();
    f.NumEdit3->set_text("32");
    f.DateEdit1->focus();
    EXPECT_EQ(f.NumEdit4->Text(), "28") << "the condition of the client's situation";
    EXPECT_EQ(f.Label9->Caption, "28 dias");
    EXPECT_DOUBLE_EQ(f.v_sequencial_condicao_pagamento, 41);

    f.NumEdit4->focus();
    f.NumEdit4->set_text("99");
    driver.ExpectMessage(MsgDlgType::Warning, "Condição não informada ou não cadastrada!");
    // Leaving with the unknown code 99 has to clear the key of 41 as well, or a later save could
    // carry the old condition under a code that does not exist.
    f.NumEdit3->focus();
    EXPECT_DOUBLE_EQ(f.v_sequencial_condicao_pagamento, 0);
    EXPECT_EQ(f.ActiveControl(), f.NumEdit4) << "the focus goes back to the condition";
    // Emptied, the edit can be left without another warning, which lets the test go on to the
    // table.
    f.NumEdit4->set_text("");
    f.NumEdit3->focus();

    f.NumEdit3->set_text("31");
    f.DateEdit1->focus();
    EXPECT_FALSE(f.NumEdit4->Enabled);
    EXPECT_EQ(f.NumEdit4->Text(), "");
    EXPECT_DOUBLE_EQ(f.v_sequencial_condicao_pagamento, 0) << "a unit table's releases carry no condition";
}

