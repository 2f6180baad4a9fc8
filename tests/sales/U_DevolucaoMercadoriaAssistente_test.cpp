/*
 * Tests the goods-return wizard at two levels: first the plain functions that choose a type code,
 * an instruction column or the next page, then the whole path from the return screen through the
 * wizard to the tables. The fixture seeds one invoiced order, Tela puts the screen on it, and
 * Devolve scripts the modal wizard that the screen opens. Expected messages have to be queued
 * before the click that raises them, since the driver is verified at tear-down. The hooks that
 * open title windows are shared globals, so whatever a test installs there must be put back.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_Erro.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_DevolucaoMercadoria.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include <string>
#include <vector>

namespace {

using namespace U_DevolucaoMercadoriaAssistente;
using platform::ui::Form;
using platform::ui::MsgDlgType;

TEST(DevolucaoMercadoriaAssistente, TypeCodes)
{
    struct Case {
        int operacao;
        bool quebra;
        const char* tipo;
    };
    // The quebra flag overrides the operation's own letter: 1, 3 and 8 give R, B and O without it,
    // and Q with it.
    const Case cases[] = {{0, false, "D"}, {1, false, "R"}, {2, false, "D"}, {3, false, "B"}, {4, false, "B"},
                          {5, false, "D"}, {6, false, "D"}, {7, false, "D"}, {8, false, "O"}, {1, true, "Q"},
                          {3, true, "Q"},  {8, true, "Q"}};
    for (const auto& c : cases) EXPECT_EQ(TipoDevolucao(c.operacao, c.quebra), c.tipo) << c.operacao << c.quebra;
}

TEST(DevolucaoMercadoriaAssistente, InstructionPresets)
{
    struct Case {
        int operacao;
        bool quebra, integral, pagina_integral;
        const char* coluna;
    };
    // The same operation can change column with the flags: 0 gives CLASSIFICACAO_SEM_ENVIO with
    // quebra alone, CODIGO_INSTRUCAO_PARCIAL with no flag, and CODIGO_INSTRUCAO_INTEGRAL once
    // integral and pagina_integral are set as well. An empty coluna means that no preset is
    // expected.
    const Case cases[] = {{0, true, false, false, "CLASSIFICACAO_SEM_ENVIO"},
                          {1, true, false, false, "CODIGO_INSTRUCAO_PARCIAL"},
                          {6, false, false, false, "CLASSIFICACAO_SEM_ENVIO"},
                          {0, false, false, false, "CODIGO_INSTRUCAO_PARCIAL"},
                          {1, false, true, false, "CODIGO_INSTRUCAO_INTEGRAL"},
                          {4, false, false, false, "CODIGO_BONIFICACAO"},
                          {8, false, false, false, "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
                          {2, false, false, false, ""},
                          {7, false, false, false, ""},
                          {0, true, true, true, "CODIGO_INSTRUCAO_INTEGRAL"},
                          {3, false, false, true, ""}};
    // The function returns an optional; value_or turns an absent column into the empty string used
    // in the table, so the two are not told apart here.
    for (const auto& c : cases)
        EXPECT_EQ(ColunaInstrucao(c.operacao, c.quebra, c.integral, c.pagina_integral).value_or(""), c.coluna)
            << c.operacao << c.quebra << c.integral << c.pagina_integral;
}

TEST(DevolucaoMercadoriaAssistente, TransitionsByOperation)
{
    struct Case {
        int pagina;
        Botao botao;
        Situacao situacao;
        int destino;
        Acao acao;
    };
    // Members left out of a Situacao take their defaults, so {4} and {4, false, false, true}
    // differ only in the last flag, yet one goes to page 1 and the other concludes. In these rows
    // a destino of -1 goes with an action that does the work instead of a page change.
    const Case cases[] = {
        {6, Botao::Avancar, {1}, 0, Acao::Nenhuma},
        {6, Botao::Avancar, {8}, 10, Acao::Nenhuma},
        {0, Botao::Avancar, {4, false, false, true}, -1, Acao::Conclui},
        {0, Botao::Avancar, {4}, 1, Acao::Nenhuma},
        {0, Botao::Avancar, {7}, -1, Acao::TituloPagarPagina0},
        {0, Botao::Avancar, {7, false, true}, -1, Acao::Conclui},
        {1, Botao::Voltar, {1}, 11, Acao::Nenhuma},
        {1, Botao::Voltar, {6}, 0, Acao::Nenhuma},
        {8, Botao::Avancar, {0, true}, 2, Acao::Nenhuma},
        {11, Botao::Avancar, {1, false, false, false, 1}, -1, Acao::TituloPagarPagina11},
        {11, Botao::Avancar, {1, false, true, false, 1}, -1, Acao::ConcluiAssistente},
    };
    for (const auto& c : cases) {
        const Transicao* t = ProcuraTransicao(c.pagina, c.botao, c.situacao);
        // A null result means that the table has no such transition, so the test must stop here
        // before reading through the pointer.
        ASSERT_NE(t, nullptr) << c.pagina << " " << c.situacao.operacao;
        EXPECT_EQ(t->destino, c.destino) << c.pagina << " " << c.situacao.operacao;
        EXPECT_EQ(t->acao, c.acao) << c.pagina << " " << c.situacao.operacao;
    }
    // Operations 2 and 5 go nowhere from the reason page; operation 8 integral has no page 2.
    for (int op : {2, 5}) EXPECT_EQ(ProcuraTransicao(6, Botao::Avancar, {op}), nullptr) << op;
    // Operation 0 with the same flag does leave page 8 for page 2, as the table above shows, so
    // the refusal depends on the operation.
    EXPECT_EQ(ProcuraTransicao(8, Botao::Avancar, {8, true}), nullptr);
}

// Order 500 of customer 21 (company 1), invoiced by note 600: two products of 10 and 4 units;
// reason 1 and the company's return instructions 31 (partial) and 32 (integral).
class DevolucaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "METODO_A"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"}, {"CGC", "22333444000105"}});
        // The supplier shares the customer's name and CGC but has its own code, 921 instead of 21.
        // The payable title must carry 921, so mixing up the two codes shows.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 921}, {"RAZAO_SOCIAL", "Açougue Ltda"}, {"CGC", "22333444000105"}});
        // Operation "V" is the ordinary case; the bonus test changes this row to "B" before it
        // opens the screen.
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"DESCRICAO", "Venda"}, {"OPERACAO", "V"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 21},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"SITUACAO", "F"}});
        // Products 71 and 72 become items 1 and 2. At a price of 50, their quantities of 10 and 4
        // make 500 + 200 = 700, the value expected for the payable title.
        for (int p : {71, 72}) {
            // The product's code differs from its key: the order items hold the key.
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", p}, {"CODIGO_PRODUTO", p + 1000},
                                            {"DESCRICAO_FATURAMENTO", p == 71 ? "Picanha" : "Fraldinha"},
                                            {"CODIGO_UNIDADE_MEDIDA", "KG"}});
            // As the order window writes an item and the manifest's closing its quantity to bill.
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", p - 70},
                                                {"SEQUENCIAL_PRODUTO", p}, {"QUANTIDADE", p == 71 ? 10 : 4},
                                                {"VALOR_UNITARIO", 50}, {"TIPO_UNIDADE_MEDIDA", "P"},
                                                {"QUANTIDADE_FATURAR", p == 71 ? 10 : 4}});
        }
        // The note's key, 600, differs from its number, 6001; a recorded return must hold the key.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 600}, {"NOTA_SAIDA", 6001}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_CLIENTE", 21}});
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                  {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 1}, {"DESCRICAO", "Avaria no transporte"}, {"ATIVO", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CODIGO_INSTRUCAO_PARCIAL", 31},
                                           {"CODIGO_INSTRUCAO_INTEGRAL", 32}});
        // Only instruction 31 has a description row, which is where the expected "Abatimento"
        // comes from.
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA",
                  {{"CODIGO_INSTRUCAO_COBRANCA", 31}, {"DESCRICAO", "Abatimento"}});
        // Keeps copies of the installed hooks before anything replaces them, so that TearDown can
        // restore them for the tests that follow.
        guarda_instrucao = AbreInstrucaoTitulo.Installed();
        guarda_pagar = LancaTituloPagarDevolucao.Installed();
        // Records the request instead of opening a window. The lambda holds this fixture's
        // pointer, so it must not stay installed after the fixture is gone.
        AbreInstrucaoTitulo = [this](platform::ui::Component*, const InstrucaoDevolucao& i) { instrucoes.push_back(i); };
    }
    void TearDown() override
    {
        // The hooks are restored first: those set by the tests capture the fixture or locals of a
        // test body that has already ended.
        AbreInstrucaoTitulo = guarda_instrucao;
        LancaTituloPagarDevolucao = guarda_pagar;
        // The screen is destroyed before the driver is verified and the base fixture is taken
        // down.
        tela.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    // The return screen on order 500 with the operation chosen.
    void Tela(int Operacao, int ParcialIntegral = 0)
    {
        // Builds a new screen on each call, which lets one test run several returns without state
        // left from the previous one.
        tela.reset(new TF_DevolucaoMercadoria(nullptr));
        tela->edtPedido->SetValue(500);
        // The exit handler is called by hand because it is what looks the order up; it has to run
        // before the operation is chosen and the wizard opened.
        tela->edtPedidoExit();
        tela->rgOperacao->SetItemIndex(Operacao);
        tela->rgParcialIntegral->SetItemIndex(ParcialIntegral);
    }
    // Runs the wizard from the return screen under a script.
    void Devolve(std::function<void(TF_DevolucaoMercadoriaAssistente&)> Script)
    {
        // The script must be registered before the click: the wizard runs modally inside
        // B_DevolverClick, so when Devolve returns the wizard has closed and its results can be
        // checked. The cast to a reference throws if another kind of form arrives.
        driver.OnModal("F_DevolucaoMercadoriaAssistente",
                       [Script](Form& f) { Script(dynamic_cast<TF_DevolucaoMercadoriaAssistente&>(f)); });
        tela->B_DevolverClick();
    }
    static void Motivo(TF_DevolucaoMercadoriaAssistente& A, double Codigo)
    {
        // Setting the value alone does not validate it; the exit handler does, and its EAbort
        // passes on to the caller when the reason is refused.
        A.CurrencyEdit1->SetValue(Codigo);
        A.CurrencyEdit1Exit();
    }
    // The messages of a return recorded with its reason and then concluded.
    void EsperaRegistroEConclusao()
    {
        // The first two messages belong to the recording click and the last to the return screen
        // once the wizard has concluded. The final "1" is the id of the first return recorded in
        // the test.
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
        driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
        driver.ExpectMessage(MsgDlgType::Information, std::string(U_DevolucaoMercadoria::kConcluida) + "1");
    }
    // Reason 1, then the return recorded on the first page.
    static void Registra(TF_DevolucaoMercadoriaAssistente& A)
    {
        // Works only for operations that lead from the reason page to page 0, and needs the
        // confirmation queued beforehand. It checks nothing itself; the calling test does.
        Motivo(A, 1);
        A.B_Avancar[6]->click();
        A.B_GerarPedido->click();
    }
    std::string Coluna(const std::string& Sql)
    {
        // Rows come in the order the query gives, so a query over several rows needs its own ORDER
        // BY to compare reliably.
        std::string out;
        for (const auto& linha : db->Execute(Sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    platform::ui::ScriptedDriver driver;
    std::unique_ptr<TF_DevolucaoMercadoria> tela;
    // Instruction requests in the order they were made, filled by the hook that SetUp installs.
    std::vector<InstrucaoDevolucao> instrucoes;
    std::function<void(platform::ui::Component*, const InstrucaoDevolucao&)> guarda_instrucao;
    std::function<double(platform::ui::Component*, const TituloPagarDevolucao&)> guarda_pagar;
};

TEST_F(DevolucaoTest, AReturnIsRecordedThenItsInstructionConcludes)
{
    Tela(0);
    // Two refusals are expected: one for reason 0 before any valid reason was given, and one for
    // reason 0 after reason 1 had been accepted.
    driver.ExpectMessage(MsgDlgType::Information, kInformeMotivo);
    driver.ExpectMessage(MsgDlgType::Information, kInformeMotivo);
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
    driver.ExpectMessage(MsgDlgType::Information, std::string(U_DevolucaoMercadoria::kConcluida) + "1");
    Devolve(
        [](TF_DevolucaoMercadoriaAssistente& a) {
            EXPECT_EQ(a.PaginaAtual(), 6);
            // The way forward stays closed until a valid reason has been entered.
            EXPECT_FALSE(a.B_Avancar[6]->Enabled);
            EXPECT_THROW(Motivo(a, 0), platform::db::EAbort);
            Motivo(a, 1);
            EXPECT_EQ(a.Lb_Motivo->Caption, "Avaria no transporte");
            // A missing reason only says so and keeps the focus: the description shown stays.
            EXPECT_THROW(Motivo(a, 0), platform::db::EAbort);
            EXPECT_EQ(a.Lb_Motivo->Caption, "Avaria no transporte");
            // The refused 0 is still in the field, so the valid reason is entered again before
            // moving on.
            Motivo(a, 1);
            a.B_Avancar[6]->click();
            // A failed ASSERT inside the script leaves only the lambda, not the test: the checks
            // after Devolve still run.
            ASSERT_EQ(a.PaginaAtual(), 0);
            a.B_GerarPedido->click();
            // Once the return is recorded the button closes, so another click cannot record it
            // twice.
            EXPECT_FALSE(a.B_GerarPedido->Enabled);
            EXPECT_EQ(a.tipo_devolucao, "D");
            a.B_Avancar[0]->click();
            ASSERT_EQ(a.PaginaAtual(), 1);
            EXPECT_EQ(a.B_Avancar[1]->Caption, kConcluir);
            // The last page already reads "Concluir" but opens only after the instruction button
            // has been used.
            EXPECT_FALSE(a.B_Avancar[1]->Enabled);
            a.B_Instrucao1->click();
            EXPECT_TRUE(a.B_Avancar[1]->Enabled);
            a.B_Avancar[1]->click();
        });
    ASSERT_EQ(instrucoes.size(), 1u);
    EXPECT_EQ(instrucoes[0].sequencial_pedido, 500);
    // Operation 0 without further flags takes the CODIGO_INSTRUCAO_PARCIAL column, which is 31 for
    // company 1.
    EXPECT_EQ(instrucoes[0].codigo_instrucao.AsFloat(), 31);
    EXPECT_EQ(instrucoes[0].descricao_instrucao, "Abatimento");
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PEDIDO || '/' || SEQUENCIAL_NOTA_SAIDA || '/' || CODIGO_MOTIVO_DEVOLUCAO || '/' || "
                     "TIPO_DEVOLUCAO FROM TALVO_VEN.DEVOLUCAO_PEDIDO"),
              "500/600/1/D");
    // The script never touches the quantities, so the full 10 and 4 are returned; the next check
    // finds the same figures added to the order's own items.
    EXPECT_EQ(Coluna("SELECT SEQUENCIAL_PRODUTO || ':' || QUANTIDADE FROM TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM ORDER BY 1"),
              "71:10,72:4");
    EXPECT_EQ(Coluna("SELECT QUANTIDADE_DEVOLVIDA FROM TALVO_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO"), "10,4");
    EXPECT_TRUE(tela->contexto.concluido);
    EXPECT_EQ(tela->contexto.id_devolucao_pedido, 1);
}

TEST_F(DevolucaoTest, AFailedItemLeavesNoReturnAndARetryRecordsOne)
{
    Tela(0);
    // Two confirmations but a single completion message: the first attempt fails after its
    // confirmation, the retry succeeds.
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
    driver.ExpectMessage(MsgDlgType::Warning, kConfirmaCancelamento, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoria::kCancelada);
    Devolve(
        [this](TF_DevolucaoMercadoriaAssistente& a) {
            Motivo(a, 1);
            a.B_Avancar[6]->click();
            // The second product stops belonging to the order: its update fails.
            db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 99 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
            std::string erro;
            // The failure arrives in a modal error window. The handler gathers its text and closes
            // it, so that the click below can return.
            driver.OnModal("TF_Erro", [&erro](Form& janela) {
                for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines()) erro += linha;
                janela.Close();
            });
            a.B_GerarPedido->click();
            EXPECT_NE(erro.find("Produto devolvido não pertence ao pedido."), std::string::npos) << erro;
            // The failure concerns the second item, yet neither the return nor the first item's
            // returned quantity may remain: the recording is all or nothing.
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "0");
            // The sum is null while no item has a returned quantity; NVL makes it comparable with
            // "0".
            EXPECT_EQ(Coluna("SELECT NVL(SUM(QUANTIDADE_DEVOLVIDA), 0) FROM TALVO_VEN.ITEM_PEDIDO"), "0");
            // After a failure the same button stays open for a retry, while the way forward stays
            // closed because nothing is recorded.
            EXPECT_TRUE(a.B_GerarPedido->Enabled);
            EXPECT_FALSE(a.B_Avancar[0]->Enabled);
            // Repairs the item while the wizard is still open, so the retry runs on the same
            // wizard state as the failed attempt.
            db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 72 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
            a.B_GerarPedido->click();
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "1");
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM"), "2");
            a.B_Cancelar[0]->click();
        });
    // A cancelled wizard empties the returned items; the recorded return stays, as the database keeps it.
    EXPECT_FALSE(tela->contexto.concluido);
    EXPECT_TRUE(tela->M_Itens.Active());
}

TEST_F(DevolucaoTest, InstructionsOnlyRecordNothing)
{
    Tela(2);
    // The "0" is the return id: this operation concludes without recording one.
    driver.ExpectMessage(MsgDlgType::Information, std::string(U_DevolucaoMercadoria::kConcluida) + "0");
    Devolve(
        [](TF_DevolucaoMercadoriaAssistente& a) {
            // Operation 2 skips the reason page and starts on page 5, with no way back.
            ASSERT_EQ(a.PaginaAtual(), 5);
            EXPECT_FALSE(a.B_Voltar[5]->Enabled);
            a.B_Instrucao5->click();
            a.B_Avancar[5]->click();
        });
    ASSERT_EQ(instrucoes.size(), 1u);
    // Operation 2 has no preset column, so the instruction is requested with a null code.
    EXPECT_TRUE(instrucoes[0].codigo_instrucao.IsNull());
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "0");
}

TEST_F(DevolucaoTest, APayableTitleIsLinkedOnlyWhenSaved)
{
    Tela(7);
    std::vector<TituloPagarDevolucao> pedidos;
    double salvo = 0;
    // Stands in for the title window and returns the number of the saved title; 0 means that it
    // was closed without saving. Both locals are captured by reference, so the script can change
    // the answer between clicks.
    LancaTituloPagarDevolucao = [&](platform::ui::Component*, const TituloPagarDevolucao& t) {
        pedidos.push_back(t);
        return salvo;
    };
    EsperaRegistroEConclusao();
    Devolve(
        [&](TF_DevolucaoMercadoriaAssistente& a) {
            Registra(a);
            a.B_Avancar[0]->click();
            // With no title saved the wizard stays on the page, writes no link and offers the same
            // step again.
            EXPECT_EQ(a.PaginaAtual(), 0);
            EXPECT_EQ(a.B_Avancar[0]->Caption, kAvancarSemSeta);
            EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"), "0");
            salvo = 777;
            a.B_Avancar[0]->click();
            // A saved title turns the button into "Concluir" and closes the cancel; the next click
            // concludes instead of asking for another title.
            EXPECT_EQ(a.B_Avancar[0]->Caption, kConcluir);
            EXPECT_FALSE(a.B_Cancelar[0]->Enabled);
            a.B_Avancar[0]->click();
        });
    // Both attempts made a request, including the one that saved nothing.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].empresa, 1);
    EXPECT_EQ(pedidos[0].fornecedor, 921);
    EXPECT_EQ(pedidos[0].valor, 700);
    EXPECT_EQ(Coluna("SELECT ID_DEVOLUCAO_PEDIDO || '/' || SEQUENCIAL_TITULO_PAGAR FROM TALVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"),
              "1/777");
}

// The payable title of a return is worth its items at their prices less their discounts, as
// decimals: 0.1 + 0.2 is 0.3, not its binary neighbour.
TEST_F(DevolucaoTest, TheReturnsPayableIsTheDecimalSumOfItsItemsLessTheirDiscounts)
{
    struct Caso {
        double quantidade[2], unitario[2], desconto[2], valor;
    };
    // The runs share one database, so the ids in the closing messages go up: 1, 2, 3.
    int devolucao = 0;
    // The discount is a percentage. 3 x 19.99 = 59.97 less 15% is 50.9745, and the second item
    // adds nothing at quantity 0. In the last case 4 x 50 less 10% is 180, plus 2 x 0.35 = 0.70,
    // gives 180.7.
    for (const Caso& c : {Caso{{1, 1}, {0.1, 0.2}, {0, 0}, 0.3}, Caso{{3, 0}, {19.99, 50}, {15, 0}, 50.9745},
                          Caso{{4, 2}, {50, 0.35}, {10, 0}, 180.7}}) {
        Tela(7);
        int i = 0;
        // The index i follows the rows into arrays of two, which holds because the order has
        // exactly two items.
        for (tela->M_Itens.First(); !tela->M_Itens.Eof(); tela->M_Itens.Next(), ++i) {
            tela->M_Itens.Edit();
            tela->M_Itens.FieldByName("QUANTIDADE").SetAsFloat(c.quantidade[i]);
            tela->M_Itens.FieldByName("VALOR_UNITARIO").SetAsFloat(c.unitario[i]);
            tela->M_Itens.FieldByName("DESCONTO").SetAsFloat(c.desconto[i]);
            tela->M_Itens.Post();
        }
        // A value of -1 afterwards would mean that the title was never requested.
        double valor = -1;
        LancaTituloPagarDevolucao = [&](platform::ui::Component*, const TituloPagarDevolucao& t) {
            valor = t.valor;
            return 777.0;
        };
        driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
        driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
        driver.ExpectMessage(MsgDlgType::Information,
                             std::string(U_DevolucaoMercadoria::kConcluida) + std::to_string(++devolucao));
        Devolve([&](TF_DevolucaoMercadoriaAssistente& a) {
            Registra(a);
            // The first click launches the title and gets 777 back; the second concludes.
            a.B_Avancar[0]->click();
            a.B_Avancar[0]->click();
        });
        // The comparison is exact on purpose: adding 0.1 and 0.2 as doubles gives
        // 0.30000000000000004 and would fail.
        EXPECT_EQ(valor, c.valor) << c.unitario[0];
    }
}

// Classification: after the payable-title step "&Concluir" is open whether or not a title was
// saved; a saved one closes the way back and the first page's cancel.
TEST_F(DevolucaoTest, TheClassificationPageConcludesAfterThePayableTitleStepSavedOrNot)
{
    Tela(6);
    double salvo = 0;
    LancaTituloPagarDevolucao = [&](platform::ui::Component*, const TituloPagarDevolucao&) { return salvo; };
    EsperaRegistroEConclusao();
    Devolve(
        [&](TF_DevolucaoMercadoriaAssistente& a) {
            Registra(a);
            a.B_Avancar[0]->click();
            ASSERT_EQ(a.PaginaAtual(), 9);
            const struct {
                double titulo;
                bool voltar;
                const char* vinculos;
            } passos[] = {{0, true, "0"}, {888, false, "1"}};
            for (const auto& p : passos) {
                salvo = p.titulo;
                // The same button is used in both passes, so the title step must still be open
                // after closing without a title.
                a.B_TituloPagar->click();
                // Taking the title step rules out the instruction on this page, even when no title
                // was saved.
                EXPECT_FALSE(a.B_Instrucao9->Enabled) << p.titulo;
                EXPECT_TRUE(a.B_Avancar[9]->Enabled) << p.titulo;
                EXPECT_EQ(a.B_Voltar[9]->Enabled, p.voltar) << p.titulo;
                EXPECT_EQ(a.B_Cancelar[0]->Enabled, p.voltar) << p.titulo;
                EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"), p.vinculos) << p.titulo;
            }
            a.B_Avancar[9]->click();
        });
    EXPECT_TRUE(tela->contexto.concluido);
}

TEST_F(DevolucaoTest, ABonusCategoryConcludesFromTheUpdate)
{
    // Changed before Tela, so the screen loads the order under a bonus category. Operation 4 has
    // two ways out of page 0, to page 1 or straight to the end; this test takes the second.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET OPERACAO = 'B'");
    Tela(4);
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
    driver.ExpectMessage(MsgDlgType::Information, std::string(U_DevolucaoMercadoria::kConcluida) + "1");
    Devolve(
        [](TF_DevolucaoMercadoriaAssistente& a) {
            Motivo(a, 1);
            a.B_Avancar[6]->click();
            a.B_GerarPedido->click();
            EXPECT_EQ(a.tipo_devolucao, "B");
            a.B_Avancar[0]->click();
        });
    EXPECT_TRUE(tela->contexto.concluido);
}

// Re-invoicing: the return order step opens the order entry on the returned order's row, and the
// box step offers the manual export only under the "METODO_E" calculation.
TEST_F(DevolucaoTest, ReinvoicingReachesTheBoxStep)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_E'");
    Tela(1);
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaAtualizacao, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, kProcessamentoConcluido);
    // A return already recorded makes the cancel ask first, unlike the cancel on the reason page.
    driver.ExpectMessage(MsgDlgType::Warning, kConfirmaCancelamento, platform::ui::mrYes);
    driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoria::kCancelada);
    Devolve(
        [this](TF_DevolucaoMercadoriaAssistente& a) {
            Motivo(a, 1);
            a.B_Avancar[6]->click();
            a.B_GerarPedido->click();
            EXPECT_EQ(a.tipo_devolucao, "R");
            a.B_Avancar[0]->click();
            ASSERT_EQ(a.PaginaAtual(), 4);
            // A reference to the installed hook, so assigning to it replaces the hook itself;
            // guarda holds a copy of the former one.
            auto& gancho = AbreDigitacaoPedidoDevolucao.Installed();
            const auto guarda = gancho;
            gancho = [](platform::ui::Component*, platform::db::Query& Q) {
                EXPECT_EQ(Q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), 500);
                return 777.0;
            };
            a.b_Pedido->click();
            // Put back right after the click, and before the next ASSERT can leave the script,
            // because TearDown does not restore this hook.
            gancho = guarda;
            // The order number returned by the hook is kept by the wizard, and the way forward is
            // then open.
            EXPECT_EQ(a.pedido, 777);
            ASSERT_TRUE(a.B_Avancar[4]->Enabled);
            a.B_Avancar[4]->click();
            ASSERT_EQ(a.PaginaAtual(), 8);
            EXPECT_TRUE(a.b_ExpManual->Visible);
            a.B_Cancelar[8]->click();
        });
}

TEST_F(DevolucaoTest, TheReasonPageCancelsWithoutAsking)
{
    Tela(5);
    // Only the cancelled notice is queued: a confirmation question here would be an unexpected
    // message.
    driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoria::kCancelada);
    Devolve(
        [](TF_DevolucaoMercadoriaAssistente& a) {
            Motivo(a, 1);
            a.B_Avancar[6]->click();
            // Operation 5 has no transition from the reason page, so the click forward leaves the
            // wizard where it was.
            EXPECT_EQ(a.PaginaAtual(), 6);
            a.B_Cancelar[6]->click();
        });
    EXPECT_EQ(Coluna("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO"), "0");
}

TEST_F(DevolucaoTest, TheScreenRefusesAnOrderItCannotReturn)
{
    tela.reset(new TF_DevolucaoMercadoria(nullptr));
    driver.ExpectMessage(MsgDlgType::Warning, U_DevolucaoMercadoria::kPedidoNaoEncontrado);
    tela->edtPedido->SetValue(501);
    // An unknown order is reported by a message and then stopped with EAbort, which keeps the
    // caller from going on.
    EXPECT_THROW(tela->edtPedidoExit(), platform::db::EAbort);
    Tela(0);
    tela->M_Itens.First();
    // Sets every item to zero, leaving rows in the list but nothing to return; the screen must
    // refuse before the wizard opens.
    for (; !tela->M_Itens.Eof(); tela->M_Itens.Next()) {
        tela->M_Itens.Edit();
        tela->M_Itens.FieldByName("QUANTIDADE").SetAsFloat(0);
        tela->M_Itens.Post();
    }
    driver.ExpectMessage(MsgDlgType::Warning, U_DevolucaoMercadoria::kSemItens);
    EXPECT_THROW(tela->B_DevolverClick(), platform::db::EAbort);
    // 4 x 50 = 200, less 10% is 180.
    EXPECT_EQ(U_DevolucaoMercadoria::ValorItem(4, 50, 10), 180);
}

}
