/*
 * Exercises re-billing goods returned on an occurrence report: the operator opens an existing
 * order from the order list, and the report's products are added to it together with a delivery
 * manifest. The fixture seeds a billed order, a report returning its three items and an open
 * target order, and keeps the report screen alive because the order screen draws plates, carrier
 * and the pending choice from it. Tests set fields or rows first, then call Refatura, which opens
 * the order modally and runs a script on it, and afterwards read the tables back. Other tests
 * cover the stored procedure that computes what is left to bill, product compositions, the
 * re-delivery history and the way in from the report screen.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"
#include "platform/db/StoredProc.h"
#include "platform/text/NumberFormat.h"
#include "sales/U_BoletimOcorrenciaRefaturamento.h"

#include <functional>

using namespace platform::ui;

// The length is counted after trimming: " ABC1D23 " has seven characters left and becomes "ABC
// 1D23". A plate that already has its space has eight and a short one fewer than seven, so both
// come back as they were, and null stays null.
TEST(PlacaReentrega, ASevenCharacterPlateTakesItsSpace)
{
    using platform::text::Variant;
    const std::pair<Variant, Variant> casos[] = {
        {Variant("ABC1234"), Variant("ABC 1234")}, {Variant(" ABC1D23 "), Variant("ABC 1D23")},
        {Variant("ABC 1234"), Variant("ABC 1234")}, {Variant("AB123"), Variant("AB123")},
        {Variant::Null(), Variant::Null()}};
    for (const auto& [digitada, gravada] : casos) {
        const Variant placa = U_BoletimOcorrenciaRefaturamento::FormataPlaca(digitada);
        // Null gets a text of its own so that a null result and an empty string cannot pass for
        // each other in the comparison.
        const auto texto = [](const Variant& v) { return v.IsNull() ? std::string("<null>") : v.AsString(); };
        EXPECT_EQ(texto(placa), texto(gravada)) << texto(digitada);
    }
}

// Order 1 (billed, of today) had picanha 71 (item 11, 'L'), acém 72 (item 12, units, 'B') and
// fraldinha 73 (item 13, 'L'). Report 5 returns all three to client 21; order 2 of today is the
// re-billing order, open, already holding picanha. Product 74 is made of 72, 73 and 75.
class RefaturamentoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // With the minimum at zero, the small totals used here are not measured against a minimum
        // order value.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        // Only product 73 may be loaded from the day's production. The composition test relies on
        // that difference to see the flag arrive on the new item.
        for (int produto : {72, 73, 74, 75})
            db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", produto}, {"SEQUENCIAL_PRODUTO", produto},
                                            {"DESCRICAO", "Produto " + std::to_string(produto)},
                                            {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"PESO_LIQUIDO", 1},
                                            {"PERMITE_CARREGAR_PRODUCAO_DIA", produto == 73 ? 1 : 0},
                                            {"SEQUENCIAL_LINHA", 81}});
        for (int filho : {72, 73, 75})
            db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 74}, {"SEQUENCIAL_PRODUTO_FILHO", filho}, {"QUANTIDADE", 2}});
        Pedido(1, "F", 1);
        Item(1, 11, 30, 60);
        Item(1, 12, 4, 300);
        Item(1, 13, 12, 50);
        // Items 12 and 13 are first created by the base helper and then turned into other
        // products. The modes matter later: 'B' on item 12 and 'L' on item 13 make the two take
        // different paths when traceability is on.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 72, TIPO_UNIDADE_MEDIDA = 'U', MODO_EMBARQUE = 'B' "
                    " WHERE SEQUENCIAL_ITEM_PEDIDO = 12");
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 73, MODO_EMBARQUE = 'L' "
                    " WHERE SEQUENCIAL_ITEM_PEDIDO = 13");
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV",
                  {{"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 1}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21},
                   {"OPERACAO", "R"}, {"REFATURAMENTO", 1}, {"PENDENTE_REFATURAMENTO", 1}});
        // Product 72 is the only row whose weight (80) differs from its quantity (4), so it is the
        // one that shows whether the two were swapped. Products 71 and 73 are sold by weight and
        // carry the same number in both.
        const struct {
            int id, item, produto;
            double peso, quantidade, unitario;
            const char* unidade;
        } devolvidos[] = {{51, 11, 71, 30, 30, 60, "KG"}, {52, 12, 72, 80, 4, 300, "CX"}, {53, 13, 73, 12, 12, 50, "KG"}};
        for (const auto& d : devolvidos)
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                      {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", d.id}, {"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 1},
                       {"SEQUENCIAL_ITEM_PEDIDO", d.item}, {"SEQUENCIAL_PRODUTO", d.produto}, {"PESO", d.peso},
                       {"QUANTIDADE", d.quantidade}, {"VALOR_UNITARIO", d.unitario}, {"CODIGO_UNIDADE_MEDIDA", d.unidade}});
        // Order 2 starts at 30 x 60 = 1,800 with product 71 alone. That product is also on the
        // report, so adding the report's items must bring in just 72 and 73.
        Pedido(2, "A", 0);
        Item(2, 21, 30, 60);
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 21");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORIGEM = 'R' WHERE SEQUENCIAL_PEDIDO = 2");
        // Restarting the sequence makes manifest numbers predictable: the first one created in a
        // test is 700 and the next 701.
        db->Execute("DROP SEQUENCE TALVO_VEN.SQ_ROMANEIO");
        db->Execute("CREATE SEQUENCE TALVO_VEN.SQ_ROMANEIO START WITH 700");
        tela.reset(Create<TF_BoletimOcorrenciaRefaturamento>(nullptr));
        // The global must point at this instance before an order is opened, since what the tests
        // type on this screen is expected to end up in the order's manifest.
        F_BoletimOcorrenciaRefaturamento = tela.get();
        tela->Show();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down, the reverse of SetUp, and the
        // global is cleared so that it does not point at a destroyed form.
        tela.reset();
        F_BoletimOcorrenciaRefaturamento = nullptr;
        DigitacaoPedidoTest::TearDown();
    }
    // Order 2 opened from the list in re-billing mode; the header left as the script leaves it.
    void Refatura(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        lista.reset(Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        // The origin is what selects re-billing mode, so it is set before the list is shown. The
        // check after the search makes sure that searching did not reset it.
        lista->origem = "BO";
        lista->Show();
        lista->B_Localiza->Click();
        ASSERT_EQ(lista->origem, "BO");
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(2)}));
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            // These two flags let the form close without its questions. A script may already have
            // left the header in browse state, as a completed addition can, so Cancel is called
            // only when an edit or insert is still pending.
            d.exibeMensagem = false;
            d.permiteFechar = true;
            if (d.MainTable->State() != platform::db::DatasetState::Browse)
                d.MainTable->Cancel();
            d.Q_Item_Pedido.Close();
            form.Close();
        });
        lista->B_Altera->Click();
    }
    // Product:quantity:unit:mode:locked:quantity shipped:weight shipped:shipped of each item of the order.
    std::string Itens(int Pedido)
    {
        std::string itens;
        for (const auto& linha :
             db->Execute("SELECT SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || TIPO_UNIDADE_MEDIDA || ':' || "
                         "       MODO_EMBARQUE || ':' || NVL(TRAVA_QTDE_ITEM_REFATURADO, 0) || ':' || "
                         "       NVL(QUANTIDADE_EXPEDIDO, 0) || ':' || NVL(QUANTIDADE_PESO, 0) || ':' || NVL(EXPEDIDO, 0) "
                         "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                         std::to_string(Pedido) + " ORDER BY SEQUENCIAL_PRODUTO, SEQUENCIAL_ITEM_PEDIDO")
                 .rows)
            itens += (itens.empty() ? "" : ";") + linha[0].AsString();
        return itens;
    }
    platform::ui::Owned<TF_BoletimOcorrenciaRefaturamento> tela;
};

// Each pass starts from order 2 holding item 21 alone, so 1 item + 2 added = 3 records. The row
// for product 71 must stay exactly as it was, with no second one beside it.
TEST_F(RefaturamentoTest, TheReportsProductsStillToBillAreAddedOnceOnANewReDeliveryManifest)
{
    tela->edtPlacaVeiculo->set_text("ABC1234");
    tela->edtPlacaCarreta->set_text("XYZ12");
    tela->edtUfPlaca->set_text("MS");
    struct Caso {
        int rastreabilidade;
        const char* itens;
        int expedido;
    };
    const Caso casos[] = {
        // Without traceability every item is shipped in bulk, its quantities marked as expedited.
        {0, "71:30:P:L:0:0:0:0;72:4:U:B:0:4:80:1;73:12:P:B:0:12:12:1", 1},
        // With it, an item not shipped in bulk before is loaded again, its quantity locked.
        {1, "71:30:P:L:0:0:0:0;72:4:U:B:0:4:80:1;73:12:P:L:1:0:0:1", 0},
    };
    for (const auto& c : casos) {
        // Both passes share one database, so the items, links and flags left by the first are
        // undone here. Manifests are kept on purpose: the final check expects one from each pass.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_ITEM_PEDIDO <> 21");
        db->Execute("DELETE FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 0, FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET RASTREABILIDADE_REFATURAMENTO = " + std::to_string(c.rastreabilidade));
        Refatura([&](TF_DigitacaoPedidoDetalhe& d) {
            ASSERT_TRUE(d.gbAdicionaItensBO->Visible);
            ASSERT_TRUE(d.B_AdicionaItens->Enabled);
            d.B_AdicionaItens->Click();
            EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 3) << c.rastreabilidade;
            // The order screen hands its own header dataset to the report screen. This is checked
            // inside the script because the order form is closed once Refatura returns.
            EXPECT_EQ(tela->PedidoCabecalho, d.MainTable);
        });
        EXPECT_EQ(Itens(2), c.itens) << c.rastreabilidade;
        // The order ends closed, with loading order 0 and the newest manifest. It counts as
        // shipped only in the pass without traceability, as product 73 has to be loaded again in
        // the other.
        EXPECT_EQ(Valor("SELECT EXPEDIDO || ':' || FECHADO || ':' || ORDEM_CARREGAMENTO || ':' || SEQUENCIAL_ROMANEIO "
                        "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2")
                      .AsString(),
                  std::to_string(c.expedido) + ":1:0:" + Valor("SELECT MAX(SEQUENCIAL_ROMANEIO) FROM TALVO_VEN.ROMANEIO").AsString())
            << c.rastreabilidade;
    }
    // The links are deleted at the start of each pass, so this counts the last pass only: one row
    // for the order, not one for each product added.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO").AsInteger(), 1);
    std::vector<std::string> romaneios;
    for (const auto& linha :
         db->Execute("SELECT SEQUENCIAL_ROMANEIO || ':' || PLACA_VEICULO || ':' || PLACA_CARRETA || ':' || "
                     "       NVL(PLACA_CARRETA2, '-') || ':' || UF_PLACA || ':' || LIBERADO || EXPEDIDO || ':' || USUARIO_VISTO "
                     "  FROM TALVO_VEN.ROMANEIO ORDER BY SEQUENCIAL_ROMANEIO")
             .rows)
        romaneios.push_back(linha[0].AsString());
    // The seven-character vehicle plate gets its space, while the five-character trailer plate is
    // kept as typed. The second trailer was never filled in and is stored as null, shown as '-'.
    // The "11" is the released and shipped flags side by side.
    EXPECT_EQ(romaneios, (std::vector<std::string>{"700:ABC 1234:XYZ12:-:MS:11:OPERADOR", "701:ABC 1234:XYZ12:-:MS:11:OPERADOR"}));
}

// Order 3 already links report 5 to manifest 650. While order 3 is open ('A'), order 2 joins that
// manifest; once it is billed ('F'), order 2 gets a new one, 700.
TEST_F(RefaturamentoTest, AReportWhoseManifestHoldsAnOpenOrderReusesIt)
{
    const struct {
        const char* situacao;
        int romaneio;
    } casos[] = {{"A", 650}, {"F", 700}};
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
        db->Execute("DELETE FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO");
        // The first pass leaves order 2 closed and on manifest 650. Without this reset the second
        // pass would begin with that number already in place.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = 0, SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 2");
        Pedido(3, c.situacao, 1);
        db.Insert("TALVO_VEN.BOLETIM_PEDIDO_REFATURADO", {{"ID_BOLETIM_PEDIDO_REFATURADO", 90},
                                                          {"ID_BOLETIM_OCORRENCIA_DEV", 5},
                                                          {"SEQUENCIAL_ROMANEIO", 650},
                                                          {"SEQUENCIAL_PEDIDO", 3}});
        Refatura([&](TF_DigitacaoPedidoDetalhe& d) { d.B_AdicionaItens->Click(); });
        EXPECT_EQ(Valor("SELECT SEQUENCIAL_ROMANEIO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(),
                  c.romaneio)
            << c.situacao;
        // The link row of order 2 must name the same manifest as its header, whether that manifest
        // was reused or created.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = 2 "
                        "   AND SEQUENCIAL_ROMANEIO = " +
                        std::to_string(c.romaneio))
                      .AsInteger(),
                  1)
            << c.situacao;
    }
    // The manifest 650 was reused, not created.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO").AsInteger(), 1);
}

TEST_F(RefaturamentoTest, WhatIsLeftToBillAgainIsNothingOnceAnotherLinkedOrderHoldsTheProduct)
{
    // A packaging weight of 0.5 sets the third output apart from the second: 80 + 4 x 0.5 = 82.
    // Product 73 gets none, so its weights stay equal at 12.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_EMBALAGEM = 0.5 WHERE SEQUENCIAL_PRODUTO = 72");
    // Calls the procedure for report 5 with no destination client and joins its three outputs as
    // "q|p|b". The "0.###" format drops trailing zeros, so whole numbers compare as "4" and "80".
    const auto refaturar = [](int Produto, int Pedido) {
        platform::db::StoredProc proc("prc", "Data_Base");
        proc.StoredProcName = "TALVO_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO";
        using platform::db::DataType;
        proc.Params().CreateParam(DataType::Float, "p_id_boletim_ocorrencia").SetAsFloat(5);
        proc.Params().CreateParam(DataType::Float, "p_sequencial_produto").SetAsFloat(Produto);
        proc.Params().CreateParam(DataType::Float, "p_sequencial_pedido_refatura").SetAsFloat(Pedido);
        proc.Params().CreateParam(DataType::Float, "p_cliente_destino").SetValue(Variant::Null());
        std::string saidas;
        for (const char* saida : {"q", "p", "b"})
            proc.Params().CreateParam(DataType::Float, saida, platform::db::ParamDirection::Output);
        proc.ExecProc();
        for (const char* saida : {"q", "p", "b"})
            saidas += (saidas.empty() ? "" : "|") + platform::text::FormatFloat("0.###", proc.ParamByName(saida).AsFloat());
        return saidas;
    };
    EXPECT_EQ(refaturar(72, 0), "4|80|82");
    // Both steps are needed for order 2 to count: the link ties it to the report and item 22 puts
    // product 72 in it.
    db.Insert("TALVO_VEN.BOLETIM_PEDIDO_REFATURADO",
              {{"ID_BOLETIM_PEDIDO_REFATURADO", 91}, {"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_PEDIDO", 2}});
    Item(2, 22, 4, 300);
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 72 WHERE SEQUENCIAL_ITEM_PEDIDO = 22");
    EXPECT_EQ(refaturar(72, 0), "0|0|0");
    // Passing order 2 itself leaves its own item out of the reckoning, so the full quantity is
    // available to it again. Product 73 is still whole below because the linked order does not
    // hold it.
    EXPECT_EQ(refaturar(72, 2), "4|80|82");
    EXPECT_EQ(refaturar(73, 0), "12|12|12");
    // A row for another destination client is not this client's to bill again.
    db->Execute("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM SET CLIENTE_DESTINO_REFATURAMENTO = 99 "
                " WHERE SEQUENCIAL_PRODUTO = 73");
    EXPECT_EQ(refaturar(73, 0), "0|0|0");
}

// This goes through the grid's popup menu, which must lead to the same addition as the button used
// elsewhere.
TEST_F(RefaturamentoTest, ACreditRefusalStopsTheWalkKeepingTheItemsBeforeIt)
{
    // Acém adds 1.200,00 to an order of 1.800,00 within a limit per order of 3.500,00: fraldinha
    // (600,00) passes it.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_PEDIDO = 3500");
    Refatura([&](TF_DigitacaoPedidoDetalhe& d) {
        driver.ExpectMessage(MsgDlgType::Warning, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
        ASSERT_EQ(d.cxGridItens->Popup, d.PopupMenu5);
        d.IncluirProdutoBoletim1->Click();
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 2);
    });
    // The refusal does not roll back what came before it. The result also fixes the order of the
    // walk: had 73 been tried first, 1,800 + 600 would have passed and 72 would have been the one
    // refused.
    EXPECT_EQ(Itens(2), "71:30:P:L:0:0:0:0;72:4:U:B:0:4:80:1");
}

TEST_F(RefaturamentoTest, AFailedManifestUndoesTheReBilledOrderAndKeepsThePendingMarkOnlyWhenAsked)
{
    // A carrier that is not a number makes the manifest step fail.
    tela->edtTransportadora->set_text("abc");
    const std::pair<bool, int> casos[] = {{false, 0}, {true, 1}};
    for (const auto& [mantem, pendente] : casos) {
        db->Execute("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 1");
        // The failure deletes order 2 itself, so each pass has to build it again. The items are
        // cleared as well before item 21 is inserted, since on the first pass the ones from SetUp
        // are still there.
        db->Execute("DELETE FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
        Pedido(2, "A", 0);
        Item(2, 21, 30, 60);
        // This link belongs to report 6, not to the one being re-billed, yet it is expected to
        // disappear too: the count below is by order, whatever the report.
        db.Insert("TALVO_VEN.BOLETIM_PEDIDO_REFATURADO",
                  {{"ID_BOLETIM_PEDIDO_REFATURADO", 92}, {"ID_BOLETIM_OCORRENCIA_DEV", 6}, {"SEQUENCIAL_PEDIDO", 2}});
        tela->ckbMantemPendente->SetChecked(mantem);
        // The report screen holds its header in edit while the order list re-bills it.
        tela->AbreBoletim();
        // The dataset is reopened after the mark was set back to 1, so it starts each pass with
        // the current value, and it is in edit state as it would be under the real screen.
        tela->Q_Boletim.Edit();
        Refatura([&](TF_DigitacaoPedidoDetalhe& d) {
            driver.ExpectMessage(MsgDlgType::Error,
                                 "Não foi possível incluir o pedido. \rProblemas ao Gerar o Romaneio! \r"
                                 "'abc' não é um número válido.");
            d.B_AdicionaItens->Click();
        });
        EXPECT_EQ(Valor("SELECT (SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2) || ':' || "
                        "       (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2) || ':' || "
                        "       (SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = 2) || ':' || "
                        "       (SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO) FROM DUAL")
                      .AsString(),
                  "0:0:0:0")
            << mantem;
        EXPECT_EQ(Valor("SELECT PENDENTE_REFATURAMENTO FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV").AsInteger(), pendente)
            << mantem;
        // The mark is checked twice, in the table and in the dataset the report screen holds open,
        // so that the screen cannot go on showing or later post an outdated value.
        EXPECT_EQ(tela->Q_Boletim.FieldByName("PENDENTE_REFATURAMENTO").AsInteger(), pendente) << mantem;
    }
}

TEST_F(RefaturamentoTest, AnItemIsReplacedByTheThreeProductsOfItsCompositionInItsOwnUnit)
{
    // Item 21 becomes the composed product, sold in units, while item 22 is plain product 71. That
    // gives one item to replace and one to refuse.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 74, TIPO_UNIDADE_MEDIDA = 'U' "
                " WHERE SEQUENCIAL_ITEM_PEDIDO = 21");
    Item(2, 22, 5, 60);
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 22");
    Refatura([&](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(22)}));
        driver.ExpectMessage(MsgDlgType::Information, "Este produto não possui composição!");
        // A product without composition shows its message and then aborts, leaving the items
        // alone. That is why the same script can go on to item 21.
        EXPECT_THROW(d.b_Composicao->Click(), platform::db::EAbort);
        ASSERT_TRUE(d.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", {Variant(21)}));
        d.b_Composicao->Click();
        EXPECT_EQ(d.Q_Item_Pedido.RecordCount(), 4);
    });
    // The three components take the unit 'U' of the item they replace, but not its mode: item 21
    // was 'L' and they are 'B'. Their quantity starts at 0 even though the composition says 2 of
    // each. Four records remain, 4 - 2 + 2 being no accident: item 22 plus three components.
    EXPECT_EQ(Itens(2), "71:5:P:L:0:0:0:0;72:0:U:B:0:0:0:0;73:0:U:B:0:0:0:0;75:0:U:B:0:0:0:0");
    EXPECT_EQ(Valor("SELECT PERMITE_CARREGAR_PRODUCAO_DIA FROM TALVO_VEN.ITEM_PEDIDO "
                    " WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_PRODUTO = 73")
                  .AsInteger(),
              1);
}

TEST_F(RefaturamentoTest, TheReDeliveryHistoryShowsOnlyForAReDeliveredOrderWithReports)
{
    db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 8}, {"DESCRICAO", "Cliente ausente"}});
    // The report is moved to order 2, the order Refatura opens, because the history is looked up
    // for the order on screen.
    db->Execute("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_PEDIDO = 2, CODIGO_MOTIVO_DEVOLUCAO_VENDA = 8, "
                "       OBSERVACAO = 'Loja fechada'");
    db.Insert("TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS",
              {{"SEQUENCIAL_PEDIDO", 2}, {"ID_BOLETIM_OCORRENCIA_DEV", 5}, {"SEQUENCIAL_ROMANEIO_REENTREGA", 650},
               {"USUARIO", "OPERADOR"}, {"DATA", Variant(Hoje())}});
    // Both conditions are needed, and the last two cases each break one: an order not marked as
    // re-delivered, then a report whose operation is not 'R'.
    const struct {
        int reentrega;
        const char* operacao;
        bool aba;
    } casos[] = {{1, "R", true}, {0, "R", false}, {1, "D", false}};
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET REENTREGA = " + std::to_string(c.reentrega) + " WHERE SEQUENCIAL_PEDIDO = 2");
        db->Execute(std::string("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET OPERACAO = '") + c.operacao + "'");
        Refatura([&](TF_DigitacaoPedidoDetalhe& d) {
            // A page of the delivery tab, not of the form's own pages.
            EXPECT_EQ(d.tabHistoricoReentrega->Parent(), d.PageControlEntrega);
            EXPECT_EQ(d.tabHistoricoReentrega->TabVisible, c.aba) << c.reentrega << c.operacao;
            if (!c.aba)
                return;
            const auto& h = d.Q_HistoricoReentrega;
            // The manifest shown is the re-delivery one from the control row, and the reason is
            // its code and description joined as "8 - Cliente ausente".
            EXPECT_EQ(h.FieldByName("ROMANEIO").AsString() + "|" + h.FieldByName("MOTIVO_OCORRENCIA").AsString() + "|" +
                          h.FieldByName("OBSERVACAO").AsString() + "|" + h.FieldByName("USUARIO").AsString(),
                      "650|8 - Cliente ausente|Loja fechada|OPERADOR");
        });
    }
}

// The order is opened here through AbreRegistro instead of Refatura, so the same group that the
// first re-billing test requires to be visible must be hidden, along with its popup entry.
TEST_F(RefaturamentoTest, OutsideReBillingTheGroupIsHidden)
{
    AbreRegistro(false, [](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(d.gbAdicionaItensBO->Visible);
        EXPECT_FALSE(d.IncluirProdutoBoletim1->Visible);
    });
}

TEST_F(RefaturamentoTest, TheReportScreenOpensTheOrderListInReBillingModeForTheReportsClient)
{
    // Report 6 is not marked for re-billing and report 7 belongs to company 2, so report 5 alone
    // should be listed.
    for (const auto& [id, refaturamento, empresa] : {std::tuple{6, 0, 1}, std::tuple{7, 1, 2}})
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV",
                  {{"ID_BOLETIM_OCORRENCIA_DEV", id}, {"SEQUENCIAL_PEDIDO", 1}, {"CODIGO_EMPRESA", empresa},
                   {"CODIGO_CLIENTE", 21}, {"REFATURAMENTO", refaturamento}});
    // Giving client 21 the code 210 makes id and code differ, which shows that the order list
    // receives the code.
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET CODIGO_ENTIDADE = 210 WHERE ID_ENTIDADE = 21");
    // The screen was already shown in SetUp, before these rows existed, so its show handler is run
    // again to load them.
    tela->FormShow(tela.get());
    // Only the company's reports to be billed again are listed.
    ASSERT_EQ(tela->Q_Boletins.RecordCount(), 1);
    EXPECT_EQ(tela->BoletimEscolhido(), 5);
    EXPECT_EQ(tela->txtDescRefaturamento->DataLink.Field()->AsString(), "NÃO");
    driver.OnModal("F_DigitacaoPedido", [this](Form& form) {
        auto& l = static_cast<TF_DigitacaoPedido&>(form);
        EXPECT_EQ(l.origem, "BO");
        EXPECT_EQ(l.CODIGO_CLIENTE_REFATURAMENTO, 210);
        // The report's header stays in edit for as long as the order list is open, and is back in
        // browse state once the click returns. The list is gone by then and its global is null.
        EXPECT_EQ(tela->Q_Boletim.State(), platform::db::DatasetState::Edit);
        form.Close();
    });
    tela->btnRefaturar->Click();
    EXPECT_EQ(tela->Q_Boletim.State(), platform::db::DatasetState::Browse);
    EXPECT_FALSE(F_DigitacaoPedido);
}
