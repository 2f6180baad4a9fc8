/*
 * Checks how the item form handles indirect exports: the export rows of an item must match its
 * kilos exactly before it can be saved or left. The fixture seeds the incoming notes that export
 * rows draw on, and Exporta writes such rows directly. AbreItem goes from the order list through
 * the order form to the item form and runs a script there. Because leaving the item form runs the
 * same check, a script has to end with matching rows, a closed order or a setting that switches
 * the check off.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include <functional>

using namespace platform::ui;

// An open order of an indirect-export category with item 11 of 1000 kg of picanha; incoming note
// 501 of 800 kg of the picanha's material (operation 1501), note 502 of 500 kg of which an
// order of another client already exports all, and note 503 of a domestic purchase (1102).
class ExportacaoItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        // These two updates together make the export page and its indirect-export group show; the
        // tests below switch them one at a time.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_EXPORTACAO = 0");
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1");
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        Pedido(1, "A", 0);
        Item(1, 11, 1000, 60);
        Pedido(2, "A", 1);
        Item(2, 21, 500, 60);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 5}, {"RAZAO_SOCIAL", "Trading Ltda"}});
        const struct {
            int nota;
            double quantidade;
            int natureza;
        } notas[] = {{501, 800, 1501}, {502, 500, 2501}, {503, 300, 1102}};
        // The internal key and the printed number of a note differ by 9000, so a test can tell
        // which of the two a field holds: key 501 is note 9501.
        for (const auto& n : notas) {
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", n.nota}, {"ESPECIE", "NFE"}, {"SERIE", "1"}});
            db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", n.nota}, {"NOTA_ENTRADA", n.nota + 9000},
                                                 {"ESPECIE", "NFE"}, {"SERIE", "1"}, {"DATA_ENTRADA", Hoje()},
                                                 {"CODIGO_FORNECEDOR", 5}, {"ID_NOTA_FISCAL", n.nota}});
            db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", n.nota}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                                 {"CODIGO_MATERIAL", 71}, {"QUANTIDADE", n.quantidade},
                                                 {"CODIGO_NATUREZA_OPERACAO", n.natureza}});
        }
        // Uses up note 502: 500 received less 500 exported leaves no balance for order 1 to pick.
        Exporta(90, 21, 502, 500);
    }
    // The order is derived from the item number, 11 / 10 = 1 and 21 / 10 = 2, so item numbers have
    // to follow that pattern. Id must be unused, and it also yields the registration text, such as
    // "RE-90".
    void Exporta(int Id, int Item, int Nota, double Quantidade)
    {
        db.Insert("TALVO_VEN.ITEM_PEDIDO_EXPORTACAO",
                  {{"ID_ITEM_PEDIDO_EXPORTACAO", Id}, {"SEQUENCIAL_PEDIDO", Item / 10}, {"CODIGO_PRODUTO", 71},
                   {"SEQUENCIAL_ITEM_PEDIDO", Item}, {"SEQUENCIAL_NOTA_ENTRADA", Nota}, {"CODIGO_MATERIAL", 71},
                   {"QUANTIDADE_EXPORTADA", Quantidade}, {"NUMERO_RE", "RE-" + std::to_string(Id)}});
    }
    // Order 1's item opened in the item form; the script runs there and the form is left.
    void AbreItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Script)
    {
        Lista();
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        // The handlers are nested in the order the forms open, each registered before the click
        // that opens its form. Script is captured by value, so the handlers hold their own copy.
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this, Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [Script](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                Script(item);
                // A successful save in the script may have closed the form. Otherwise B_Sair
                // leaves it, and that runs the quantity check once more.
                if (item.Visible)
                    item.B_Sair->click();
            });
            d.B_Altera->click();
            d.exibeMensagem = false;
            d.permiteFechar = true;
            // Drops the header's pending edits, including any a script made through the order
            // list's table, so they do not reach the database.
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
};

TEST_F(ExportacaoItemTest, TheExportRowsMustAddUpToTheItemsKilosExactly)
{
    const struct {
        double segunda;
        const char* mensagem;
    } casos[] = {
        {400, nullptr},
        {399.999, "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do "
                  "item do Pedido! Quantidade exportada:999,999, Quantidade do pedido:1000.  Por Favor verifique!"},
        {400.001, "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade do "
                  "item do Pedido! Quantidade exportada:1000,001, Quantidade do pedido:1000.  Por Favor verifique!"},
    };
    for (const auto& c : casos) {
        // The rows are inserted with ids 1 and 2 in each round, so the previous ones must go
        // first. Only item 11 is cleared; the row that uses up note 502 stays.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        Exporta(1, 11, 501, 600);
        Exporta(2, 11, 501, c.segunda);
        AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
            EXPECT_TRUE(item.TabSheetExport->TabVisible);
            EXPECT_TRUE(item.GroupBoxExp->Visible);
            EXPECT_EQ(item.Q_ItemPedidoExportacao.RecordCount(), 2);
            EXPECT_FALSE(item.dbRgFormaExpedicao->Enabled) << "an indirect export ships by hand";
            EXPECT_EQ(item.dbRgFormaExpedicao->ItemIndex(), 1);
            if (!c.mensagem) {
                EXPECT_TRUE(item.validaQuantidadeExpIndireta()) << c.segunda;
                // Leaves the script only; AbreItem then closes the form, which works because the
                // rows match.
                return;
            }
            driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
            EXPECT_THROW(item.B_Grava->Click(), platform::db::EAbort);
            // The message is announced again because the save and the close each run the check and
            // each show it.
            driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
            // Starts from Free so that the None found afterwards can only have been set by
            // FormClose.
            CloseAction acao = CloseAction::Free;
            item.FormClose(&item, acao);
            EXPECT_EQ(acao, CloseAction::None) << "the item form stays open on " << c.segunda;
            // Puts the second row back to 400 while the form is still open. Without it the rows
            // would not add up to 1000 and the B_Sair click at the end of AbreItem would be
            // refused as well.
            db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = 2");
            Exporta(2, 11, 501, 400);
        });
    }
}

TEST_F(ExportacaoItemTest, TheCheckRunsNeitherOnAClosedOrderNorWithoutTheIndirectExportPage)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 1");
    AbreItem([](TF_DigitacaoPedidoDetalheProduto& item) {
        EXPECT_FALSE(item.Panel5expindireta->Enabled);
        // Item 11 has no export rows here, so 0 against 1000 would fail if the check ran; true
        // therefore means that it was skipped.
        EXPECT_TRUE(item.validaQuantidadeExpIndireta()) << "no rows, but the order is closed";
        // A closed order's item locks its billing criterion and its saving.
        EXPECT_TRUE(item.DBEdit4->ReadOnly);
        EXPECT_FALSE(item.B_Grava->Enabled);
        EXPECT_TRUE(item.B_Sair->Enabled);
    });
    // Reopened, so that in the cases below only the settings can be what skips the check.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1");
    const struct {
        const char* configuracao;
        const char* categoria;
        // The page needs UTILIZA_EXPORTACAO = 0 and SUB_OPERACAO = 'EXP'; the group on it also
        // needs VENDA_EXPORTACAO_INDIRETA = 1. Each case breaks one of the three, and the last
        // still shows the page but not the group.
        bool aba, grupo;
    } casos[] = {{"UTILIZA_EXPORTACAO = 1", "SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1", false, false},
                 {"UTILIZA_EXPORTACAO = 0", "SUB_OPERACAO = 'VEN', VENDA_EXPORTACAO_INDIRETA = 1", false, false},
                 {"UTILIZA_EXPORTACAO = 0", "SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 0", true, false}};
    for (const auto& c : casos) {
        // Both tables are written in each round, so no case depends on what the one before it left
        // behind.
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET ") + c.configuracao);
        db->Execute(std::string("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ") + c.categoria);
        AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
            EXPECT_EQ(item.TabSheetExport->TabVisible, c.aba) << c.configuracao << " " << c.categoria;
            EXPECT_EQ(item.GroupBoxExp->Visible, c.grupo) << c.configuracao << " " << c.categoria;
            EXPECT_TRUE(item.validaQuantidadeExpIndireta());
        });
    }
}

// Quick entry saves a priced item as its price is left, but not while the export page shows.
TEST_F(ExportacaoItemTest, LeavingThePriceKeepsTheFormOpenWhileTheExportPageShows)
{
    // Without indirect export the page still shows but the quantity check does not run, so the
    // visible page alone must be what keeps the form open.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 0");
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        ASSERT_TRUE(item.TabSheetExport->TabVisible);
        item.MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(61);
        item.DBEdit3Exit();
        EXPECT_TRUE(item.Visible);
        // The new price of 61 is still only in the form's dataset: the database has to hold the
        // old 60, which proves that nothing was saved on leaving the field.
        EXPECT_EQ(Valor("SELECT VALOR_UNITARIO FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 11").AsFloat(), 60);
    });
}

TEST_F(ExportacaoItemTest, AnExportRowIsAddedOverANoteWithBalanceAndRefusedWithoutItsNumbers)
{
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        // The export form edits the item form's own dataset, so the handler captures item to set
        // and read fields of the row being added. It is registered here but runs at the
        // btnincluiNEEXP click further down.
        driver.OnModal("F_DigitacaoPedidoDetalheProdutoExportacao", [this, &item](Form& form) {
            auto& sub = static_cast<TF_DigitacaoPedidoDetalheProdutoExportacao&>(form);
            driver.ExpectMessage(MsgDlgType::Error, "Atenção! É obrigatório informar o Número Registro de Exportação "
                                                    "(R.E.)! Por favor verifique!");
            // The fields are refused one by one: first the missing registration number, then, once
            // that is typed, the quantity that is not above zero.
            EXPECT_THROW(sub.B_Grava->Click(), platform::db::EAbort);
            sub.DBEditRE->focus();
            sub.DBEditRE->set_text("2400001-001");
            sub.DBEditqtd->focus();
            driver.ExpectMessage(MsgDlgType::Error,
                                 "Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!");
            EXPECT_THROW(sub.B_Grava->Click(), platform::db::EAbort);
            // A typed key of a domestic purchase is not an export note.
            item.Q_ItemPedidoExportacao.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsInteger(503);
            driver.ExpectMessage(MsgDlgType::Warning, "Atenção, nota não encontrada no sistema ou já foi exportado todo "
                                                      "o saldo deste item! Por favor verifique!");
            // The exit handler is called directly because the key was set in the field and not
            // typed into the edit.
            EXPECT_THROW(sub.DBEditnotaExit(), platform::db::EAbort);
            // Only note 501 has a balance of the material left.
            driver.OnModal("F_PesquisaGlobal5", [](Form&) {
                auto& q = F_PesquisaGlobal5->Query;
                ASSERT_EQ(q.RecordCount(), 1);
                EXPECT_EQ(q.FieldByName("Código").AsInteger(), 501);
                EXPECT_DOUBLE_EQ(q.FieldByName("Saldo").AsFloat(), 800);
                F_PesquisaGlobal5->B_OK->click();
            });
            sub.DBEditnota->key_down(VK_F3);
            // Choosing the note also fills in its supplier as code and name, and its printed
            // number beside the key.
            EXPECT_EQ(item.Q_ItemPedidoExportacao.FieldByName("FORNECEDOR").AsString(), "5-Trading Ltda");
            EXPECT_EQ(item.Q_ItemPedidoExportacao.FieldByName("NOTA_ENTRADA").AsInteger(), 9501);
            sub.DBEditqtd->focus();
            sub.DBEditqtd->set_text("800");
            sub.B_Grava->click();
        });
        // Lowers the item from 1000 to the 800 that note 501 can cover, so the single row matches
        // it and the form can be left. It is set before the click, since the whole export form
        // runs within that click.
        item.MainTable->FieldByName("QUANTIDADE").SetAsFloat(800);
        item.btnincluiNEEXP->Click();
        EXPECT_EQ(item.Q_ItemPedidoExportacao.RecordCount(), 1);
    });
    // The fourth value is the internal key 501, not the printed 9501. Order, product and material
    // were not entered in the script; the form filled them in from the item.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_PEDIDO || '|' || CODIGO_PRODUTO || '|' || CODIGO_MATERIAL || '|' || "
                    "       SEQUENCIAL_NOTA_ENTRADA || '|' || QUANTIDADE_EXPORTADA || '|' || NUMERO_RE "
                    "  FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 11")
                  .AsString(),
              "1|71|71|501|800|2400001-001");
}

TEST_F(ExportacaoItemTest, AUnitItemCountsItsUnitsAtTheirAverageWeight)
{
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 50, PESO_MEDIO_ESTOQUE = 20 "
                " WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
    Exporta(1, 11, 501, 600);
    Exporta(2, 11, 501, 400);
    AbreItem([](TF_DigitacaoPedidoDetalheProduto& item) {
        item.PageControl1->SetActivePage(item.TabSheetExport);
        // The page is selected in code, so its change handler is called by hand before the labels
        // are read.
        item.PageControl1Change();
        EXPECT_EQ(item.lblpesoexpr->Caption, "Unidade");
        // The label shows kilos even for an item counted in units: 50 x 20 = 1000, the figure the
        // rows of 600 and 400 must reach.
        EXPECT_EQ(item.lblQuantExpt->Caption, "1000");
        EXPECT_TRUE(item.validaQuantidadeExpIndireta()) << "50 units of 20 kg";
    });
}

// The units times their weight are counted in decimals and compared exactly: 3 of 0,1 kg are
// 0,3 kg; 1,25 of 0,333 kg are 0,41625 kg, which 0,416 exported falls short of.
TEST_F(ExportacaoItemTest, AUnitItemsKilosAreComparedExactlyInDecimals)
{
    const struct {
        double quantidade, peso, exportado;
        const char* mensagem;
    } casos[] = {
        {3, 0.1, 0.3, nullptr},
        {1.25, 0.333, 0.416,
         "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item do "
         "Pedido! Quantidade exportada:0,416, Quantidade do pedido:0,41625.  Por Favor verifique!"},
    };
    for (const auto& c : casos) {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        // std::to_string writes six decimals, as in 0.333000, which is enough for these figures; a
        // case with finer ones would be rounded before it reached the database.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = " +
                    std::to_string(c.quantidade) + ", PESO_MEDIO_ESTOQUE = " + std::to_string(c.peso) +
                    " WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        Exporta(1, 11, 501, c.exportado);
        AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
            if (!c.mensagem) {
                EXPECT_TRUE(item.validaQuantidadeExpIndireta()) << c.peso;
                return;
            }
            driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
            EXPECT_FALSE(item.validaQuantidadeExpIndireta()) << c.peso;
            // A closed order is not checked: the item form may be left (the header is cancelled after).
            if (lista->MainTable.State() == platform::db::DatasetState::Browse)
                lista->MainTable.Edit();
            lista->MainTable.FieldByName("FECHADO").SetAsInteger(1);
        });
    }
}

// A new item of an indirect-export order ships by hand whatever its product's usual way, and the
// product's exit leaves the shipping choice locked; without the export tab it takes the product's.
TEST_F(ExportacaoItemTest, ANewItemOfAnIndirectExportShipsByHand)
{
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET FORMA_EXPEDICAO_PADRAO = 'L'");
    // The stored item's export rows add up, so that the form closes on it.
    Exporta(91, 11, 501, 800);
    Exporta(92, 11, 502, 200);
    const struct {
        // With 0 the export page shows, so the item gets "B" and the choice is locked; with 1
        // there is no page, so it takes the product's 'L' and the choice stays open.
        int exportacao;
        const char* modo;
        bool escolha;
    } casos[] = {{0, "B", false}, {1, "L", true}};
    for (const auto& [exportacao, modo, escolha] : casos) {
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_EXPORTACAO = " + std::to_string(exportacao));
        // Drops the list form and clears the global pointer to it before Lista() sets it up again,
        // so each case starts from a fresh form under the new setting.
        lista.reset();
        F_DigitacaoPedido = nullptr;
        Lista();
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        // Structured bindings cannot be captured by name before C++20, so they are copied through
        // init captures. The inner handler refers to the copy of modo held by this one.
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this, modo = std::string(modo), escolha = escolha](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&d, &modo, escolha](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                item.Codigo_Produto->focus();
                item.Codigo_Produto->set_text("71");
                // The field is set as well as the edit's text, so that the exit handler called
                // next finds the product in the dataset.
                item.MainTable->FieldByName("CODIGO_PRODUTO").SetAsString("71");
                item.Codigo_ProdutoExit();
                EXPECT_EQ(item.MainTable->FieldByName("MODO_EMBARQUE").AsString(), modo);
                EXPECT_EQ(item.dbRgFormaExpedicao->Enabled, escolha) << modo;
                // Cancels the new item before the form closes, so the unfinished row is not
                // stored.
                d.Q_Item_Pedido.Cancel();
                item.Close();
            });
            d.B_Adiciona->click();
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
        // Called in each round, so that what the driver reports belongs to the case just run.
        driver.Verify();
    }
}
