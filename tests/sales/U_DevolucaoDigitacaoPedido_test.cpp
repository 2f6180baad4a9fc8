/*
 * Drives the order entry form of a re-billing return through the real return form and its wizard,
 * with a scripted driver answering dialogs and modal windows. NovoPedido() registers the expected
 * dialogs and a script, then presses the return button; the script runs inside the nested modals,
 * with the new order's form open. Scripts work on the form's datasets and handlers, and the
 * results are read from the tables by Coluna(). Dialogs are expected in the order they appear, so
 * a change in the form's order of checks shows up here. A second fixture adds rows that the
 * searches must offer or leave out.
 */
#include "tests/core/CoreFixture.h"

#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "core/C_PesquisaGlobal2.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DevolucaoDigitacaoPedido.h"
#include "sales/U_DevolucaoMercadoria.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace U_DevolucaoDigitacaoPedido;
using platform::ui::Form;
using platform::text::Variant;
using platform::ui::MsgDlgType;

TEST(DevolucaoDigitacaoPedido, RoundsHalvesToEven)
{
    // 0.125, 0.375 and -0.625 are exact in binary, so they are true halves of a cent: 12.5 goes to
    // 12, 37.5 to 38 and -62.5 to -62. 2.5 and 3.14159 check that other values round as usual.
    const std::pair<double, double> cases[] = {{0.125, 0.12}, {0.375, 0.38}, {-0.625, -0.62}, {2.5, 2.5}, {3.14159, 3.14}};
    for (const auto& [valor, esperado] : cases) EXPECT_DOUBLE_EQ(ArredondaValor(valor), esperado) << valor;
}

TEST(DevolucaoDigitacaoPedido, PriceChecks)
{
    struct Case {
        double minimo, base, liberado, promocao, tabela_base, unitario;
        const char* aviso;
    };
    const std::string menor = "Valor unitário não pode ser menor que ";
    // 0 stands for a price that is not set. A minimum is the limit by itself; otherwise the limit
    // is the released price, then the promotion, then the base price. With base 50, released 47
    // and promotion 45, a price of 46 is refused against 47, though the promotion alone would let
    // it pass. A price equal to the limit is accepted.
    const Case cases[] = {
        {52, 0, 0, 0, 0, 51.99, "52,00"}, {52, 0, 0, 0, 0, 52, ""},     {0, 50, 0, 0, 9, 49, "50,00"},
        {0, 50, 0, 45, 9, 46, ""},        {0, 50, 0, 45, 9, 44, "45,00"}, {0, 50, 47, 45, 9, 46, "47,00"},
        {0, 50, 0, 0, 9, 50, ""},
    };
    for (const auto& c : cases) {
        PrecoTabela p;
        p.preco_minimo = c.minimo;
        p.preco_base = c.base;
        p.preco_liberado = c.liberado;
        p.preco_promocao = c.promocao;
        p.tabela_preco_base = c.tabela_base;
        // An empty aviso means that no message is expected; otherwise it is the limit as the
        // message prints it.
        EXPECT_EQ(ChecaPreco(p, c.unitario, "71"), *c.aviso ? menor + c.aviso + " !" : "") << c.unitario;
    }
    // A base table that lacks the product is reported before any price is compared. The message
    // shows the table's number 12, not its key 9.
    PrecoTabela sem_base;
    sem_base.tabela_preco_base = 9;
    sem_base.sem_produto_base = true;
    sem_base.numero_tabela_base = "12";
    EXPECT_EQ(ChecaPreco(sem_base, 10, "71"), "O Produto 71 não está informado na Tabela Base 12 .Verifique!");
}

// Order 500 of customer 21 (entity 121) of agent 31 (entity 131), two products returned by the kilo
// with their billing unit: a re-billing return enters its new order through the wizard.
class DevolucaoPedidoTest : public CoreTest {
protected:
    // Customer and agent have two codes: the clerk types the entity's (121, 131) and the order
    // stores their own (21, 31). The tests rely on the two being different to tell a typed code
    // from a resolved one.
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "METODO_A"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 121}, {"CODIGO_ENTIDADE", 121}, {"FANTASIA", "Açougue"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 131}, {"CODIGO_ENTIDADE", 131}, {"FANTASIA", "Agente Sul"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"}, {"ID_ENTIDADE", 121},
                                        {"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_REGIAO_VENDA", 41}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 31}, {"ID_ENTIDADE", 131}, {"VENDA_PADRAO", "N"}});
        db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 21}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"DESCRICAO", "Venda"}, {"OPERACAO", "V"}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 81}, {"SEQUENCIAL_TABELA_PRECO", 81}, {"NUMERO_TABELA", 81},
                                             {"DESCRICAO", "Tabela Sul"}});
        db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", 81}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 91}, {"CODIGO_CONDICAO_PAGAMENTO", 91},
                                                   {"DESCRICAO", "28 dias"}});
        // Conditions are tied to the customer's situation. Condition 91 is the only one for
        // situation 1, which is why the customer's exit check can fill it in without the clerk.
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 91}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Boleto"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 5}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"SITUACAO", "F"}});
        for (int p : {71, 72}) {
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p}, {"DESCRICAO", "Corte"},
                                            {"DESCRICAO_FATURAMENTO", "Corte"}, {"PESO_LIQUIDO", 1}, {"PESO_BRUTO", 1}});
            // Item numbers are 1 and 2. The billing unit decides the proposed price: 71 has KG and
            // brings its 50 along, 72 has null and arrives in the new order at 0.
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", p - 70},
                                                {"SEQUENCIAL_PRODUTO", p},
                                                {"QUANTIDADE_FATURAR", p == 71 ? 10 : 4}, {"VALOR_UNITARIO", 50},
                                                {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO_TABELA", 48},
                                                {"UNIDADE_MEDIDA_FATURAMENTO", p == 71 ? Variant("KG") : Variant::Null()}});
            // The minimum of 45 lets the tests type 49, which is below the table's price of 50.
            db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 81}, {"CODIGO_PRODUTO", p}, {"SEQUENCIAL_TABELA_PRECO", 81},
                                               {"SEQUENCIAL_PRODUTO", p}, {"PRECO", 50}, {"PRECO_MINIMO", 45}});
        }
        // Invoice 600 belongs to order 500, the order number that NovoPedido() types into the
        // return form.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 600}, {"NOTA_SAIDA", 6001}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_CLIENTE", 21}});
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                  {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 1}, {"DESCRICAO", "Avaria no transporte"}, {"ATIVO", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The form is destroyed before Verify(), so a dialog raised while it goes down still
        // counts. Verify() then reports expectations that were not met.
        tela.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    // The re-billing return of order 500 up to its new-order step, where the script enters the order.
    // Mensagens: the order form's own dialogs, expected in their turn.
    void NovoPedido(std::function<void(TF_DevolucaoDigitacaoPedido&)> Script, std::function<void()> Mensagens = [] {})
    {
        // All expectations and modal scripts have to be registered before B_DevolverClick(),
        // because that call does not return until the wizard and the order form are closed.
        tela.reset(new TF_DevolucaoMercadoria(nullptr));
        tela->edtPedido->SetValue(500);
        tela->edtPedidoExit();
        // Index 1 is the operation that leads to a new order.
        tela->rgOperacao->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Confirmation, U_DevolucaoMercadoriaAssistente::kConfirmaAtualizacao,
                             platform::ui::mrYes);
        driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoriaAssistente::kProcessamentoConcluido);
        // The place in the sequence matters: the order form opens after the wizard has reported
        // its processing and before the return form shows kCancelada, so its dialogs are expected
        // between the two.
        Mensagens();
        driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoria::kCancelada);
        // Walks the wizard to its new-order page. b_Pedido opens the order form, and the wizard
        // goes on to Close() once that form is closed.
        driver.OnModal("F_DevolucaoMercadoriaAssistente", [](Form& f) {
            auto& a = dynamic_cast<TF_DevolucaoMercadoriaAssistente&>(f);
            a.CurrencyEdit1->SetValue(1);
            a.CurrencyEdit1Exit();
            a.B_Avancar[6]->click();
            a.B_GerarPedido->click();
            a.B_Avancar[0]->click();
            // ASSERT leaves just this lambda. If the page is wrong the order form is not opened,
            // and the wizard is not closed here either.
            ASSERT_EQ(a.PaginaAtual(), 4);
            a.b_Pedido->click();
            a.Close();
        });
        // The script is copied into the handler, which runs while b_Pedido->click() is still on
        // the stack of the wizard's script.
        driver.OnModal("F_DevolucaoDigitacaoPedido",
                       [Script](Form& f) { Script(dynamic_cast<TF_DevolucaoDigitacaoPedido&>(f)); });
        tela->B_DevolverClick();
    }
    // The header typed as the clerk does, each code's exit check run.
    static void Cabecalho(TF_DevolucaoDigitacaoPedido& F, platform::db::Query& Q)
    {
        // The representative comes first because the customer, category, table and charge kind are
        // checked against him. Writing a field does not leave its edit box, so the exit handler is
        // called by hand. The payment condition is not typed: the customer's exit fills it.
        Q.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(131);
        F.dbRepresentanteExit();
        Q.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(121);
        F.dbClienteExit();
        Q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(61);
        F.dbCategoriaExit();
        Q.FieldByName("NUMERO_TABELA").SetAsFloat(81);
        F.dbTabelaPrecoExit();
        Q.FieldByName("ID_ESPECIE_COBRANCA").SetAsFloat(5);
        F.dbEspecieExit();
    }
    std::string Coluna(const std::string& Sql)
    {
        // Joins the first column of the rows with commas and gives "" when there are none. A query
        // with several values of interest concatenates them itself with '/'.
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    // Declared before the form, so it is destroyed after it and outlives the form even when
    // TearDown() does not get to reset it.
    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_DevolucaoMercadoria> tela;
};

TEST_F(DevolucaoPedidoTest, SavedOrderGoesOnAReleasedManifest)
{
    // Filled by the script through the reference capture. It stays 0 if the script did not run,
    // which the ASSERT after NovoPedido() catches.
    double novo = 0;
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        Cabecalho(f, q);
        // Entity 121 was typed and customer 21 was resolved from it.
        EXPECT_EQ(q.FieldByName("CODIGO_CLIENTE").AsFloat(), 21);
        EXPECT_EQ(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsFloat(), 91);
        novo = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        f.B_AdicionaItensClick();
        EXPECT_FALSE(f.B_AdicionaItens->Enabled);
        EXPECT_TRUE(f.B_Composicao->Enabled);
        // The button disables itself after the first use, so it is enabled by hand to run the
        // handler twice. The second run must not add the two items again.
        f.B_AdicionaItens->Enabled = true;
        f.B_AdicionaItensClick();
        EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 2);
        // This text has to end up in the manifest's OBSERVACOES.
        f.MemoRomaneio->SetText("Retorno da rota sul");
        f.Q_Item_Pedido.First();
        f.Q_Item_Pedido.Edit();
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(51);
        f.Q_Item_Pedido.Post();
        f.Q_Item_Pedido.Next();
        // The second item is left in edit without a Post(). Saving has to post it; otherwise item
        // 72 would keep its price of 0 and not the 49 expected below.
        f.Q_Item_Pedido.Edit();
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(49);
        f.B_GravaClick(nullptr);
    });
    ASSERT_GT(novo, 0);
    const std::string pedido = std::to_string(static_cast<long>(novo));
    // The return is linked to exactly one new order, and to this one.
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), pedido);
    // Item 71 has a billing unit and keeps its price; 72 has none and came at 0 until typed.
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PRODUTO || '/' || QUANTIDADE || '/' || VALOR_UNITARIO || '/' || "
                     "VALOR_UNITARIO_TABELA || '/' || MODO_EMBARQUE || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO = " + pedido + " ORDER BY 1"),
              "71/10/51/48/B1,72/4/49/48/B1");
    // The region 41 was not typed; it is the customer's own. LIBERADO is 1, so the manifest
    // created by the save is already released.
    EXPECT_EQ(Coluna("SELECT P.CODIGO_REPRESENTANTE || '/' || P.SEQUENCIAL_TABELA_PRECO || '/' || P.SEQUENCIAL_REGIAO_VENDA || "
                     "'/' || P.ORDEM_CARREGAMENTO || '/' || R.LIBERADO || '/' || R.SEQUENCIAL_TRANSPORTADORA || '/' || R.OBSERVACOES "
                     "FROM TALVO_VEN.PEDIDO P, "
                     "TALVO_VEN.ROMANEIO R WHERE P.SEQUENCIAL_PEDIDO = " + pedido +
                     " AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"),
              "31/81/41/0/1/0/Retorno da rota sul");
    // One save makes one manifest, although the order has two items.
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "1");
}

// Items all deleted: the order goes with its link at close; the return itself stays.
TEST_F(DevolucaoPedidoTest, EmptyOrderIsDeletedAtClose)
{
    // No dialogs of the form are passed here, so the close of an emptied order must ask nothing.
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        Cabecalho(f, *f.MainTable);
        f.B_AdicionaItensClick();
        // An item deleted from the grid's dataset is written at once, as the button's.
        f.Q_Item_Pedido.Cancel();
        f.Q_Item_Pedido.Delete();
        // Deleting through the dataset has the same effects as the delete button: the add button
        // opens again, and the table is down to one item without a save.
        EXPECT_TRUE(f.B_AdicionaItens->Enabled);
        EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "1");
        // Disabled by hand so that the check after the loop proves that B_ExcluiItemClick()
        // enables it as well.
        f.B_AdicionaItens->Enabled = false;
        while (!f.Q_Item_Pedido.IsEmpty()) f.B_ExcluiItemClick();
        EXPECT_TRUE(f.B_AdicionaItens->Enabled);
        f.Close();
    });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    // The link to the order has to go too, or the return would point to an order that no longer
    // exists.
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "1");
    // Manifests come from saving, so an order given up leaves none.
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "0");
}

// Under controlled numbering the new order's occurrence is written when the order row is made,
// and stays when the order is given up.
TEST_F(DevolucaoPedidoTest, ControlledNumberingWritesTheOccurrenceWithTheNewRow)
{
    // The setting has to be in place before the form opens, because the occurrence is written
    // along with the new row.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_NUMERACAO_PEDIDO = 1");
    std::string novo;
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        // The number is already assigned when the form opens, before any header field is typed.
        novo = f.MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsString();
        // Read before the header is filled and before any item is added: order, company 1, and
        // both states at 0.
        EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO || '/' || CODIGO_EMPRESA || '/' || STATUS_PEDIDO || '/' || "
                         "STATUS_FATURAMENTO FROM TALVO_VEN.OCORRENCIA_PEDIDO"),
                  novo + "/1/0/0");
        Cabecalho(f, *f.MainTable);
        f.B_AdicionaItensClick();
        f.Q_Item_Pedido.Cancel();
        while (!f.Q_Item_Pedido.IsEmpty()) f.B_ExcluiItemClick();
        f.Close();
    });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    // The number has been used up, so its occurrence outlives the deleted order.
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.OCORRENCIA_PEDIDO"), novo);
}

// Item 72 came without a billing unit at price 0: the close asks once; No keeps the form and
// the order, Yes deletes the order with its items and leaves the return's link to it.
TEST_F(DevolucaoPedidoTest, ZeroPricedOrderAsksOnceAtClose)
{
    NovoPedido(
        [&](TF_DevolucaoDigitacaoPedido& f) {
            Cabecalho(f, *f.MainTable);
            f.B_AdicionaItensClick();
            // FormClose() is called directly to see its decision. The variable starts as Free, so
            // None can come only from the handler, after the first dialog was answered with No.
            platform::ui::CloseAction fica = platform::ui::CloseAction::Free;
            f.FormClose(nullptr, fica);
            EXPECT_EQ(fica, platform::ui::CloseAction::None);
            // A refused close must not have deleted anything yet.
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "2");
            f.Close();
        },
        [this] {
            // Used up in order: No answers the direct FormClose() call, Yes answers the Close()
            // after it.
            driver.ExpectMessage(MsgDlgType::Confirmation, kValorZerado, platform::ui::mrNo);
            driver.ExpectMessage(MsgDlgType::Confirmation, kValorZerado, platform::ui::mrYes);
        });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    // Unlike an order emptied of its items, whose link is deleted with it, this one leaves its
    // link behind.
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), "1");
}

// The "Und" cell changes only by its letters and only while the item is edited; the post writes
// the unit's code.
TEST_F(DevolucaoPedidoTest, UnitKeysOfTheItemGrid)
{
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        Cabecalho(f, *f.MainTable);
        f.B_AdicionaItensClick();
        platform::db::Field& unidade = f.Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA");
        // Column 4 is "Und". The keys are handled by the selected column, so it has to be chosen
        // before any is pressed.
        f.DBGrid1->select_column(4);
        f.Q_Item_Pedido.Cancel();
        f.DBGrid1->key_press('u');
        // Cancel() has ended the edit, so the key must be ignored and the cell keeps its KG.
        EXPECT_EQ(unidade.AsString(), "KG") << "fora de edição";
        f.Q_Item_Pedido.Edit();
        // The expected values are cumulative. u and n give UN, k and G give KG; x comes while the
        // cell holds UN and 1 while it holds KG, and both leave it as it was.
        const std::pair<char, const char*> teclas[] = {{'u', "UN"}, {'x', "UN"}, {'G', "KG"}, {'N', "UN"}, {'k', "KG"},
                                                       {'1', "KG"}, {'P', "KG"}, {'n', "UN"}};
        for (const auto& [tecla, esperado] : teclas) {
            f.DBGrid1->key_press(tecla);
            EXPECT_EQ(unidade.AsString(), esperado) << tecla;
        }
        f.DBGrid1->select_column(3);
        f.DBGrid1->key_press('k');
        // The item is still in edit here, so it is the column alone that makes the key ignored.
        EXPECT_EQ(unidade.AsString(), "UN") << "fora da coluna Und";
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(51);
        // The grid holds the displayed text UN; Post() has to turn it into the stored code U.
        f.Q_Item_Pedido.Post();
        f.Q_Item_Pedido.Next();
        f.Q_Item_Pedido.Edit();
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(49);
        f.B_GravaClick(nullptr);
    });
    // The first item was left at UN and is stored as U. The second still had its KG and is stored
    // as P.
    EXPECT_EQ(Coluna("SELECT TIPO_UNIDADE_MEDIDA FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500 "
                     "ORDER BY SEQUENCIAL_ITEM_PEDIDO"),
              "U,P");
}

// Entering a column edits the current item; leaving "Quantidade" or "Unitário" shows the line total,
// halves to the even cent, through the product's gross weight only while the unit holds the code 'U'
// (the grid shows "UN").
TEST_F(DevolucaoPedidoTest, ItemGridEditsOnEnterAndShowsTheLineTotalOnLeave)
{
    // The fixture's gross weight is 1, which would hide the factor in the line total; with 3 it
    // shows.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_BRUTO = 3 WHERE SEQUENCIAL_PRODUTO = 71");
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        Cabecalho(f, *f.MainTable);
        f.B_AdicionaItensClick();
        platform::db::Query& q = f.Q_Item_Pedido;
        // The cases below depend on the gross weight of product 71, so the test stops if another
        // item is current.
        ASSERT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(), 71);
        q.Cancel();
        // Cancel() leaves the dataset browsing, so the Edit state checked next comes from entering
        // the column.
        f.DBGrid1->select_column(2);
        EXPECT_EQ(q.State(), platform::db::DatasetState::Edit) << "ao entrar na coluna";
        // 2.5 x 14.81 = 37.025 goes down to 37.02 and 2.5 x 14.83 = 37.075 up to 37.08, both to
        // the even cent. With U the weight counts: 2.5 x 3 x 4.94 = 37.05. With the displayed UN
        // it does not: 2.5 x 4.94 = 12.35. Column 4 is neither quantity nor price, so the -1
        // stays.
        struct Caso {
            const char* unidade;
            int coluna;
            double quantidade, unitario, total;
        } casos[] = {{"KG", 3, 2.5, 14.81, 37.02}, {"KG", 5, 2.5, 14.83, 37.08}, {"U", 5, 2.5, 4.94, 37.05},
                     {"UN", 5, 2.5, 4.94, 12.35},
                     {"KG", 4, 2.5, 14.81, -1}};
        for (const Caso& c : casos) {
            // The column is entered before the fields are written, so that moving on to column 6
            // is the leave that works out the total from them.
            f.DBGrid1->select_column(c.coluna);
            q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString(c.unidade);
            q.FieldByName("QUANTIDADE").SetAsFloat(c.quantidade);
            q.FieldByName("VALOR_UNITARIO").SetAsFloat(c.unitario);
            // -1 cannot result from these figures, so it shows whether the total was worked out
            // again.
            q.FieldByName("VALOR_TOTAL").SetAsFloat(-1);
            f.DBGrid1->select_column(6);
            EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL").AsFloat(), c.total) << c.unidade << " coluna " << c.coluna;
        }
        while (!q.IsEmpty()) f.B_ExcluiItemClick();
        // The items are gone, so the close drops the order without the question about a zero
        // price.
        f.Close();
    });
}

// "Data Entrega" unticked greys the date and clears it; a new order's focus goes back to the representative.
TEST_F(DevolucaoPedidoTest, DeliveryDateFollowsItsCheckBox)
{
    NovoPedido(
        [&](TF_DevolucaoDigitacaoPedido& f) {
            // The reference stays bound to the header's field, so it reads the value after each
            // tick of the box.
            platform::db::Field& entrega = f.MainTable->FieldByName("DATA_ENTREGA");
            EXPECT_FALSE(f.chkDataEntrega->Checked());
            EXPECT_FALSE(f.dbDataEntrega->Enabled);
            // Ticking opens the date and moves the focus into it, so the clerk can type at once.
            f.chkDataEntrega->check(true);
            EXPECT_TRUE(f.dbDataEntrega->Enabled);
            EXPECT_TRUE(f.dbDataEntrega->Focused());
            entrega.SetAsDateTime(platform::text::EncodeDate(2026, 12, 24));
            f.chkDataEntrega->check(false);
            EXPECT_TRUE(entrega.IsNull());
            EXPECT_FALSE(f.dbDataEntrega->Enabled);
            EXPECT_TRUE(f.dbRepresentante->Focused());
            // The header was changed but not saved, so the close asks whether to save. The
            // expected answer is No.
            f.Close();
        },
        [this] { driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo); });
}

// A failed check shows its message and raises EAbort, which stops the handler before anything is
// written. The three dialogs are expected in the order of the script: blocked customer, foreign
// price table, question at close.
TEST_F(DevolucaoPedidoTest, HeaderChecksStopThePost)
{
    // A history row of type B dated now makes customer 21 a blocked one.
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 1}, {"CODIGO_CLIENTE", 21}, {"TIPO", "B"}, {"DATA", platform::text::Now()}});
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        q.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(131);
        f.dbRepresentanteExit();
        q.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(121);
        EXPECT_THROW(f.dbClienteExit(), platform::db::EAbort);
        db->Execute("DELETE FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE");
        // The same typed code passes once the block is gone, so the exit check reads the block
        // from the database anew and keeps no earlier result.
        f.dbClienteExit();
        // No table has the number 99. The clerk gets the same message as for a table of another
        // representative.
        q.FieldByName("NUMERO_TABELA").SetAsFloat(99);
        EXPECT_THROW(f.dbTabelaPrecoExit(), platform::db::EAbort);
        // Just order 500 is stored, so the new header exists only in the form's dataset up to
        // here.
        EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO"), "1");
        f.Close();
    },
    [this] {
        driver.ExpectMessage(MsgDlgType::Error, "Não é possível realizar esta operação com um Cliente Bloqueado!");
        driver.ExpectMessage(MsgDlgType::Error, "Essa Tabela de Preço não pertence a este Representante!");
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo);
    });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO"), "1");
}


// The customer's own price table is proposed and locked as it is, also when the representative is
// not linked to it; his only payment condition is taken and the focus goes on to the category.
TEST_F(DevolucaoPedidoTest, TheCustomersOwnTableIsProposedAndTheFocusGoesOnToTheCategory)
{
    // Table 82 gets no TABELA_PRECO_REPRESENTANTE row, so the usual check against representative
    // 31 would refuse it.
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 82}, {"SEQUENCIAL_TABELA_PRECO", 82}, {"NUMERO_TABELA", 82},
                                         {"DESCRICAO", "Tabela do Cliente"}});
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SEQUENCIAL_TABELA_PRECO = 82");
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        q.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(131);
        f.dbRepresentanteExit();
        q.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(121);
        f.dbClienteExit();
        // Nothing was typed into the table's box; the customer's exit check has filled in number
        // and description.
        EXPECT_EQ(q.FieldByName("NUMERO_TABELA").AsString(), "82");
        EXPECT_EQ(q.FieldByName("DESCRICAO_TABELA_PRECO").AsString(), "Tabela do Cliente");
        // Box and search button are both closed, so the clerk cannot replace the customer's table
        // by either way.
        EXPECT_FALSE(f.dbTabelaPreco->Enabled);
        EXPECT_FALSE(f.B_TabelaPreco->Enabled);
        EXPECT_EQ(f.dbTabelaPreco->Color, platform::ui::clMenu);
        EXPECT_EQ(q.FieldByName("DESCRICAO_CONDICAO_PAGAMENTO").AsString(), "28 dias");
        EXPECT_TRUE(f.dbCategoria->Focused());
        // Throws the unsaved header away first, so the close has nothing to ask and no dialog is
        // expected.
        q.Cancel();
        f.Close();
    });
}

// The header's lookups: two companies (only 1 the user's), two regions (only 41 his), two teams of
// his with one representative each, a second customer of the other representative, a section with
// its price table, and categories, tables, conditions and kinds that the filters must leave out.
class DevolucaoPedidoPesquisaTest : public DevolucaoPedidoTest {
protected:
    // Builds on the base rows, so it runs after the base fixture. The added rows mostly differ
    // from an offered row in one respect, so a filter that stops working shows as an extra row in
    // a search.
    void SetUp() override
    {
        DevolucaoPedidoTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Sul"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Frigorífico Norte"}});
        // Company 2 exists but is not assigned to the user, so the company search must offer
        // company 1 alone.
        db.Insert("TALVO.USUARIO_EMPRESA", {{"USERNAME", "OPERADOR"}, {"CODIGO_EMPRESA", 1}});
        for (const auto& [regiao, nome] : {std::pair{41, "Sul"}, std::pair{42, "Norte"}})
            db.Insert("TALVO_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", regiao}, {"NOME", nome}});
        db.Insert("TALVO_FIN.REGIAO_USUARIO", {{"USUARIO", "OPERADOR"}, {"SEQUENCIAL_REGIAO_VENDA", 41}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 132}, {"CODIGO_ENTIDADE", 132}, {"FANTASIA", "Agente Norte"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 122}, {"CODIGO_ENTIDADE", 122}, {"FANTASIA", "Mercado"}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 32}, {"ID_ENTIDADE", 132}, {"NOME_FANTASIA", "Norte"}});
        db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET NOME_FANTASIA = 'Sul' WHERE CODIGO_REPRESENTANTE = 31");
        // Customer 22 belongs to representative 32 and has situation 2, so he must not appear
        // among the customers of representative 31.
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 22}, {"RAZAO_SOCIAL", "Mercado Ltda"}, {"ID_ENTIDADE", 122},
                                        {"SEQUENCIAL_SITUACAO_CLIENTE", 2}});
        db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 22}, {"CODIGO_REPRESENTANTE", 32}});
        // The keys 51 and 52 differ from the codes 7 and 8, so a search that confused the two
        // would fill the header with other values.
        for (const auto& [id, codigo, descricao, agente] :
             {std::tuple{51, 7, "Equipe Sul", 31}, std::tuple{52, 8, "Equipe Norte", 32}}) {
            db.Insert("TALVO_VEN.EQUIPE_VENDA", {{"ID_EQUIPE_VENDA", id}, {"CODIGO_EQUIPE_VENDA", codigo}, {"DESCRICAO", descricao}});
            db.Insert("TALVO_VEN.EQUIPE_VENDA_USUARIO", {{"ID_EQUIPE_VENDA", id}, {"USERNAME", "OPERADOR"}});
            db.Insert("TALVO_VEN.EQUIPE_VENDA_MEMBRO", {{"ID_EQUIPE_VENDA", id}, {"CODIGO_REPRESENTANTE", agente}});
        }
        // Table 82 belongs to representative 31 but is cancelled, and 83 is active but belongs to
        // 32. The search for 31 is left with table 81.
        db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 82}, {"SEQUENCIAL_TABELA_PRECO", 82}, {"NUMERO_TABELA", 82},
                                             {"DESCRICAO", "Cancelada"}, {"CANCELADO", 1}});
        db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 83}, {"SEQUENCIAL_TABELA_PRECO", 83}, {"NUMERO_TABELA", 83},
                                             {"DESCRICAO", "Tabela Norte"}});
        db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", 82}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.TABELA_PRECO_REPRESENTANTE", {{"SEQUENCIAL_TABELA_PRECO", 83}, {"CODIGO_REPRESENTANTE", 32}});
        // Customer 21 belongs to section 11, and choosing the section brings table 81 into the
        // header.
        db.Insert("TALVO_VEN.SECAO_COMERCIAL", {{"ID_SECAO_COMERCIAL", 11}, {"DESCRICAO", "Varejo"}, {"SEQUENCIAL_TABELA_PRECO", 81}});
        db.Insert("TALVO_VEN.SECAO_COMERCIAL_CLIENTE", {{"ID_SECAO_COMERCIAL", 11}, {"CODIGO_CLIENTE", 21}});
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 92}, {"CODIGO_CONDICAO_PAGAMENTO", 92},
                                                   {"DESCRICAO", "À vista"}});
        // Condition 92 is tied to situation 2 alone, so customer 21, in situation 1, is not
        // offered it.
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 2}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 92}});
        // Boleto is the only charge kind at this point, so no WHERE is needed. The search shows CO
        // as "Cobrança" and AV as "À Vista", but DP as it is stored.
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET TIPO = 'CO'");
        for (const auto& [especie, descricao, tipo, agente] :
             {std::tuple{6, "Dinheiro", "AV", 31}, std::tuple{7, "Depósito", "DP", 31}, std::tuple{8, "Cheque", "CH", 32}}) {
            db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", especie}, {"DESCRICAO", descricao}, {"TIPO", tipo}});
            db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", especie}, {"CODIGO_REPRESENTANTE", agente}});
        }
        // 61 (in the base fixture) and 62 are the agent's; 62 is open to company 1, 63 to none; 64 is the customer's.
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE SET CATEGORIA_DEFAULT = 0");
        // PERMISSAO_EMPRESA 1 limits a category to the companies listed for it. 62 is listed for
        // company 1; 63 has no row and stays out of the searches although representative 31 has
        // it.
        for (const auto& [categoria, descricao, permissao] :
             {std::tuple{62, "Bonificação", 1}, std::tuple{63, "Exportação", 1}, std::tuple{64, "Troca", 0}})
            db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", categoria}, {"DESCRICAO", descricao},
                                                     {"PERMISSAO_EMPRESA", permissao}});
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"CODIGO_EMPRESA", 1}});
        for (int categoria : {62, 63})
            db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", categoria},
                                                                   {"CODIGO_REPRESENTANTE", 31}, {"CATEGORIA_DEFAULT", 1}});
        // 61 is on both the representative's and the customer's list, so the modes that offer both
        // lists show it twice.
        for (int categoria : {61, 64})
            db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", categoria},
                                                             {"CODIGO_CLIENTE", 21}, {"CATEGORIA_DEFAULT", categoria == 64 ? 1 : 0}});
    }
    using Linhas = std::vector<std::vector<std::string>>;
    // The dialog shows Esperadas with its default column and operator; the script takes row Linha.
    void Escolhe(const Linhas& Esperadas, const std::string& Coluna, const std::string& Operador, int Linha,
                 const std::string& Caso)
    {
        // Captures by value, because the handler runs when the search opens, after this function
        // has returned and its arguments are gone. It serves one opening, so a script calls it
        // again before each search.
        driver.OnModal("F_PesquisaGlobal2", [=](Form&) {
            // The dialog is reached through its global pointer, so the Form argument is not used.
            TF_PesquisaGlobal2& p = *F_PesquisaGlobal2;
            EXPECT_EQ(p.DBGrid1->CellTexts(), Esperadas) << Caso;
            EXPECT_EQ(p.ComboBox1->Text(), Coluna) << Caso;
            EXPECT_EQ(p.ComboBox2->Text(), Operador) << Caso;
            // Rows count from 1: of the two teams, row 2 is "Equipe Sul".
            p.DBGrid1->select_row(Linha);
            p.B_OK->click();
        });
    }
};

// Each code's search in team mode, pressed with F3 in the clerk's order: the team narrows the
// representatives, the representative the customers, tables and kinds, the customer the sections
// and conditions; every choice lands in its column and its check fills the looked-up ones.
TEST_F(DevolucaoPedidoPesquisaTest, EachCodeSearchOffersItsRowsAndRunsTheCheck)
{
    // 'E' switches the header to team mode. The row has to exist before NovoPedido(), as the form
    // shows the panels for the mode when it opens.
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"FILTRO_DIGITACAO_PEDIDO", "E"}});
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        // Team mode shows the team's panel instead of the region's; no customer yet, no section panel.
        EXPECT_TRUE(f.Panel_EquipeVenda->Visible);
        EXPECT_FALSE(f.Panel_RegiaoVenda->Visible);
        EXPECT_FALSE(f.Panel_Secao->Visible);
        // One search: the box F3 is pressed in, the rows, column and operator the dialog must
        // show, the row to take, and the header field with the value it must hold afterwards.
        struct Caso {
            platform::ui::DBEdit* edit;
            Linhas linhas;
            const char *coluna, *operador;
            int linha;
            const char* consultado;
            std::string valor;
        };
        // The order is part of the test, because a choice narrows later searches. Team 7 leaves
        // representative 31 as its only member, he leaves customer 21, and the customer leaves
        // section 11 and condition 91. Categories come with the default first, so row 1 is 62.
        const Caso casos[] = {
            {f.dbEmpresa, {{"1", "( 01) Frigorífico Sul"}}, "Razão Social", "Contendo", 1, "RAZAO_SOCIAL", "Frigorífico Sul"},
            {f.dbEquipeVenda, {{"8", "Equipe Norte"}, {"7", "Equipe Sul"}}, "Descrição", "Contendo", 2,
             "ID_EQUIPE_VENDA", "51"},
            {f.dbRepresentante, {{"131", "Sul"}}, "Nome Fantasia", "Contendo", 1, "CODIGO_REPRESENTANTE", "31"},
            {f.dbCliente, {{"121", "Açougue", "Açougue Ltda", ""}}, "Fantasia", "Contendo", 1, "CODIGO_CLIENTE", "21"},
            {f.dbSecao, {{"Varejo", "11"}}, "Descrição", "Finalizado", 1, "NUMERO_TABELA", "81"},
            {f.dbCategoria, {{"62", "Bonificação", "1"}, {"61", "Venda", "0"}}, "Código", "Finalizado", 1,
             "DESCRICAO_CATEGORIA", "Bonificação"},
            {f.dbTabelaPreco, {{"Tabela Sul", "81"}}, "Descrição", "Contendo", 1, "DESCRICAO_TABELA_PRECO", "Tabela Sul"},
            {f.dbCondicao, {{"28 dias", "91"}}, "Descrição", "Contendo", 1, "DESCRICAO_CONDICAO_PAGAMENTO", "28 dias"},
            {f.dbEspecie,
             {{"Boleto", "5", "Cobrança"}, {"Dinheiro", "6", "À Vista"}, {"Depósito", "7", "DP"}},
             "Descrição", "Contendo", 2, "DESCRICAO_ESPECIE_COBRANCA", "Dinheiro"},
        };
        for (const Caso& c : casos) {
            // The dialog's script is registered before the key is pressed, since key_down()
            // returns only after the search has closed.
            Escolhe(c.linhas, c.coluna, c.operador, c.linha, c.edit->Name());
            c.edit->key_down(platform::ui::VK_F3);
            EXPECT_EQ(q.FieldByName(c.consultado).AsString(), c.valor) << c.edit->Name();
        }
        // The search was judged by the key 51; the code shown to the clerk has to be the same
        // team's.
        EXPECT_EQ(q.FieldByName("CODIGO_EQUIPE_VENDA").AsString(), "7");
        // The panel was hidden at the start and appears once a customer with a section is chosen.
        EXPECT_TRUE(f.Panel_Secao->Visible);
        EXPECT_EQ(q.FieldByName("ID_SECAO_COMERCIAL").AsString(), "11");
        EXPECT_EQ(q.FieldByName("ID_ESPECIE_COBRANCA").AsString(), "6");
        f.Close();
    },
    [this] { driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo); });
}

// Region mode: the regions are the user's own until he may see every order.
TEST_F(DevolucaoPedidoPesquisaTest, RegionSearchKeepsToTheUsersRegionsUnlessHeSeesAll)
{
    // No parameter row is added, so the form opens in its region mode.
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        EXPECT_TRUE(f.Panel_RegiaoVenda->Visible);
        EXPECT_FALSE(f.Panel_EquipeVenda->Visible);
        // Region 42 exists but is not assigned to the user, so it must not be listed.
        Escolhe({{"41", "Sul"}}, "Nome", "Contendo", 1, "regiões do usuário");
        f.dbRegiao->key_down(platform::ui::VK_F3);
        EXPECT_EQ(f.MainTable->FieldByName("REGIAO_VENDA").AsString(), "Sul");
        // An employee row with VISUALIZAR_PEDIDOS 2 gives the user the sight of all orders.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"VISUALIZAR_PEDIDOS", 2}});
        // The right is read when the form is shown, so it is shown again to take up the new row.
        f.FormShow(nullptr);
        Escolhe({{"41", "Sul"}, {"42", "Norte"}}, "Nome", "Contendo", 2, "todas as regiões");
        f.dbRegiao->key_down(platform::ui::VK_F3);
        // Row 2 is Norte, a region the user could not have chosen before.
        EXPECT_EQ(f.MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsString(), "42");
        EXPECT_EQ(f.MainTable->FieldByName("REGIAO_VENDA").AsString(), "Norte");
        f.Close();
    },
    [this] { driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo); });
}

// Modes 2 and 3 offer both lists tagged, in opposite orders of tag and default; a mode outside
// 0 to 3 opens no search and leaves the category alone.
TEST_F(DevolucaoPedidoPesquisaTest, CategorySearchFollowsTheCategoryMode)
{
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        Cabecalho(f, *f.MainTable);
        // R marks the representative's list and C the customer's. Mode 2 puts R first and defaults
        // on top; mode 3 puts C first and defaults below. Category 63 appears in neither, as it is
        // open to no company.
        const Linhas modo2 = {{"62", "Bonificação", "1", "R"}, {"61", "Venda", "0", "R"},
                              {"64", "Troca", "1", "C"}, {"61", "Venda", "0", "C"}};
        const Linhas modo3 = {{"61", "Venda", "0", "C"}, {"64", "Troca", "1", "C"},
                              {"61", "Venda", "0", "R"}, {"62", "Bonificação", "1", "R"}};
        for (const auto& [modo, linhas] : {std::pair{2, modo2}, std::pair{3, modo3}}) {
            // The mode is set directly on the form, so both orders are checked within one order
            // entry.
            f.vFiltroCategoriaVenda = modo;
            Escolhe(linhas, "Código", "Finalizado", 2, "modo " + std::to_string(modo));
            f.B_Categoria->click();
        }
        // Row 2 was taken in both rounds: 61 in mode 2, then 64 in mode 3, which is the one that
        // remains.
        EXPECT_EQ(f.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsString(), "64");
        EXPECT_EQ(f.MainTable->FieldByName("DESCRICAO_CATEGORIA").AsString(), "Troca");
        f.vFiltroCategoriaVenda = 4;
        // No search script is registered for mode 4, so the click must open no dialog.
        f.B_Categoria->click();
        EXPECT_EQ(f.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsString(), "64");
        f.Close();
    },
    [this] { driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo); });
}

// Team mode with the user being representative 31 of kind "V": his representative is filled and
// locked, F3 opens no search; of kind "S" the search stays open, bound to the header's team.
TEST_F(DevolucaoPedidoPesquisaTest, RepresentativeUserLocksHisSearch)
{
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"FILTRO_DIGITACAO_PEDIDO", "E"}});
    // The employee row leads from the user name to entity 131, which is the entity of
    // representative 31.
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"ID_ENTIDADE", 131}});
    db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET TIPO_AGENTE = 'V' WHERE CODIGO_REPRESENTANTE = 31");
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        // Nothing was typed: the form filled in the representative when it opened.
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").AsString(), "131");
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_REPRESENTANTE").AsString(), "31");
        EXPECT_EQ(f.MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE").AsString(), "Agente Sul") << "o da entidade";
        EXPECT_FALSE(f.B_Representante->Enabled);
        // No script is registered for this key either; F3 has to respect the lock just as the
        // disabled button does.
        f.dbRepresentante->key_down(platform::ui::VK_F3);
        db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET TIPO_AGENTE = 'S' WHERE CODIGO_REPRESENTANTE = 31");
        // Showing the form again makes it read the changed kind and open the search.
        f.FormShow(nullptr);
        EXPECT_TRUE(f.B_Representante->Enabled);
        // The code 8 is set without a team search. Its only member is representative 32, so the
        // list must show entity 132 and not the user's own 131.
        f.MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetAsFloat(8);
        Escolhe({{"132", "Norte"}}, "Nome Fantasia", "Contendo", 1, "equipe 8");
        f.dbRepresentante->key_down(platform::ui::VK_F3);
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_REPRESENTANTE").AsString(), "32");
        // A name chosen in the search comes from the representative's row, while the name filled
        // in at opening came from the entity.
        EXPECT_EQ(f.MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE").AsString(), "Norte") << "o do representante";
        f.Close();
    },
    [this] { driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, platform::ui::mrNo); });
}

}
