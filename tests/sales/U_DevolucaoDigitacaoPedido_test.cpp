#include "tests/core/CoreFixture.h"

#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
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
        EXPECT_EQ(ChecaPreco(p, c.unitario, "71"), *c.aviso ? menor + c.aviso + " !" : "") << c.unitario;
    }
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
        db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 91}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Boleto"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 5}, {"CODIGO_REPRESENTANTE", 31}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"SITUACAO", "F"}});
        for (int p : {71, 72}) {
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p}, {"DESCRICAO", "Corte"},
                                            {"DESCRICAO_FATURAMENTO", "Corte"}, {"PESO_LIQUIDO", 1}, {"PESO_BRUTO", 1}});
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", p - 70},
                                                {"CODIGO_PRODUTO", p}, {"SEQUENCIAL_PRODUTO", p},
                                                {"QUANTIDADE_FATURAR", p == 71 ? 10 : 4}, {"PRECO_UNITARIO", 50},
                                                {"TIPO_UNIDADE_MEDIDA", "P"}, {"VALOR_UNITARIO_TABELA", 48},
                                                {"UNIDADE_MEDIDA_FATURAMENTO", p == 71 ? Variant("KG") : Variant::Null()}});
            db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 81}, {"CODIGO_PRODUTO", p}, {"SEQUENCIAL_TABELA_PRECO", 81},
                                               {"SEQUENCIAL_PRODUTO", p}, {"PRECO", 50}, {"PRECO_MINIMO", 45}});
        }
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 600}, {"NOTA_SAIDA", 6001}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_CLIENTE", 21}});
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                  {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 1}, {"DESCRICAO", "Avaria no transporte"}, {"ATIVO", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        tela.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    // The re-billing return of order 500 up to its new-order step, where the script enters the order.
    // Mensagens: the order form's own dialogs, expected in their turn.
    void NovoPedido(std::function<void(TF_DevolucaoDigitacaoPedido&)> Script, std::function<void()> Mensagens = [] {})
    {
        tela.reset(new TF_DevolucaoMercadoria(nullptr));
        tela->edtPedido->SetValue(500);
        tela->edtPedidoExit();
        tela->rgOperacao->SetItemIndex(1);
        driver.ExpectMessage(MsgDlgType::Confirmation, U_DevolucaoMercadoriaAssistente::kConfirmaAtualizacao,
                             platform::ui::mrYes);
        driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoriaAssistente::kProcessamentoConcluido);
        Mensagens();
        driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoria::kCancelada);
        driver.OnModal("F_DevolucaoMercadoriaAssistente", [](Form& f) {
            auto& a = dynamic_cast<TF_DevolucaoMercadoriaAssistente&>(f);
            a.CurrencyEdit1->SetValue(1);
            a.CurrencyEdit1Exit();
            a.B_Avancar[6]->click();
            a.B_GerarPedido->click();
            a.B_Avancar[0]->click();
            ASSERT_EQ(a.PaginaAtual(), 4);
            a.b_Pedido->click();
            a.Close();
        });
        driver.OnModal("F_DevolucaoDigitacaoPedido",
                       [Script](Form& f) { Script(dynamic_cast<TF_DevolucaoDigitacaoPedido&>(f)); });
        tela->B_DevolverClick();
    }
    // The header typed as the clerk does, each code's exit check run.
    static void Cabecalho(TF_DevolucaoDigitacaoPedido& F, platform::db::Query& Q)
    {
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
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_DevolucaoMercadoria> tela;
};

TEST_F(DevolucaoPedidoTest, SavedOrderGoesOnAReleasedManifest)
{
    double novo = 0;
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        Cabecalho(f, q);
        EXPECT_EQ(q.FieldByName("CODIGO_CLIENTE").AsFloat(), 21);
        EXPECT_EQ(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsFloat(), 91);
        novo = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        f.B_AdicionaItensClick();
        EXPECT_FALSE(f.B_AdicionaItens->Enabled);
        EXPECT_TRUE(f.B_Composicao->Enabled);
        f.B_AdicionaItens->Enabled = true;
        f.B_AdicionaItensClick();
        EXPECT_EQ(f.Q_Item_Pedido.RecordCount(), 2);
        f.MemoRomaneio->SetText("Retorno da rota sul");
        f.Q_Item_Pedido.First();
        f.Q_Item_Pedido.Edit();
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(51);
        f.Q_Item_Pedido.Post();
        f.Q_Item_Pedido.Next();
        f.Q_Item_Pedido.Edit();
        f.Q_Item_Pedido.FieldByName("VALOR_UNITARIO").SetAsFloat(49);
        f.B_GravaClick(nullptr);
    });
    ASSERT_GT(novo, 0);
    const std::string pedido = std::to_string(static_cast<long>(novo));
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), pedido);
    // Item 71 has a billing unit and keeps its price; 72 has none and came at 0 until typed.
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PRODUTO || '/' || QUANTIDADE || '/' || VALOR_UNITARIO || '/' || "
                     "VALOR_UNITARIO_TABELA || '/' || MODO_EMBARQUE || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO = " + pedido + " ORDER BY 1"),
              "71/10/51/48/B1,72/4/49/48/B1");
    EXPECT_EQ(Coluna("SELECT P.CODIGO_REPRESENTANTE || '/' || P.SEQUENCIAL_TABELA_PRECO || '/' || P.SEQUENCIAL_REGIAO_VENDA || "
                     "'/' || P.ORDEM_CARREGAMENTO || '/' || R.LIBERADO || '/' || R.OBSERVACOES FROM TALVO_VEN.PEDIDO P, "
                     "TALVO_VEN.ROMANEIO R WHERE P.SEQUENCIAL_PEDIDO = " + pedido +
                     " AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"),
              "31/81/41/0/1/Retorno da rota sul");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "1");
}

// Items all deleted: the order goes with its link at close; the return itself stays.
TEST_F(DevolucaoPedidoTest, EmptyOrderIsDeletedAtClose)
{
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        Cabecalho(f, *f.MainTable);
        f.B_AdicionaItensClick();
        while (!f.Q_Item_Pedido.IsEmpty()) f.B_ExcluiItemClick();
        EXPECT_TRUE(f.B_AdicionaItens->Enabled);
        f.Close();
    });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "1");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ROMANEIO"), "0");
}

// Item 72 came without a billing unit at price 0: the close asks once; No keeps the form and
// the order, Yes deletes the order with its items.
TEST_F(DevolucaoPedidoTest, ZeroPricedOrderAsksOnceAtClose)
{
    NovoPedido(
        [&](TF_DevolucaoDigitacaoPedido& f) {
            Cabecalho(f, *f.MainTable);
            f.B_AdicionaItensClick();
            platform::ui::CloseAction fica = platform::ui::CloseAction::Free;
            f.FormClose(nullptr, fica);
            EXPECT_EQ(fica, platform::ui::CloseAction::None);
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "2");
            f.Close();
        },
        [this] {
            driver.ExpectMessage(MsgDlgType::Confirmation, kValorZerado, platform::ui::mrNo);
            driver.ExpectMessage(MsgDlgType::Confirmation, kValorZerado, platform::ui::mrYes);
        });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO <> 500"), "0");
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO"), "0");
}

TEST_F(DevolucaoPedidoTest, HeaderChecksStopThePost)
{
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 1}, {"CODIGO_CLIENTE", 21}, {"TIPO", "B"}, {"DATA", platform::text::Now()}});
    NovoPedido([&](TF_DevolucaoDigitacaoPedido& f) {
        platform::db::Query& q = *f.MainTable;
        q.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(131);
        f.dbRepresentanteExit();
        q.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(121);
        EXPECT_THROW(f.dbClienteExit(), platform::db::EAbort);
        db->Execute("DELETE FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE");
        f.dbClienteExit();
        q.FieldByName("NUMERO_TABELA").SetAsFloat(99);
        EXPECT_THROW(f.dbTabelaPrecoExit(), platform::db::EAbort);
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

}
