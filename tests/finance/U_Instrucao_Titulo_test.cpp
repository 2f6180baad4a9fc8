/*
 * Checks the window that gives collection instructions to receivable titles, from its rules to
 * what it writes. The first tests call the rule functions with plain values; the fixture then
 * drives the form over three titles of 1000 each. A title moves from the title list to the
 * instruction list when added, and confirming writes the batch to the database. In return mode the
 * form works on the titles of one order and reads a shared context, which must be set before
 * opening and cleared afterwards. Modal windows and messages are scripted ahead of the call that
 * raises them.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_ContextoDevolucao.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Instrucao_Titulo_Detalhe.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Instrucao_Titulo;
using platform::text::Variant;

TEST(InstrucaoTituloRegras, TruncarRoundsTheThirdDecimalUpFromFive)
{
    struct Case {
        double valor, esperado;
    };
    // The step up lies between 1.004998 and 1.004999: a value one millionth short of the half cent
    // already counts as five, so 1.004999 gives 1.01. This absorbs binary fractions that fall just
    // under the half, and 0.995 carries over to 1.0.
    for (const Case c : {Case{10.125, 10.13}, Case{10.124, 10.12}, Case{7, 7}, Case{0.995, 1.0},
                         Case{1.004999, 1.01}, Case{1.004998, 1.0}})
        EXPECT_NEAR(Truncar(c.valor), c.esperado, 1e-9) << c.valor;
}

TEST(InstrucaoTituloRegras, TheReturnComplementIsPlainDecimalText)
{
    // The integral cases add the second and third totals, 800 + 50 = 850. The first total, 30,
    // serves the distributed cases, the fourth the partial one, and the last, 10.125, the
    // surcharge.
    const TotaisDevolucao totais{30, 800, 50, 1234.5, 10.125};
    struct Case {
        const char* caso;
        bool sobrepreco, distribuido, integral;
        int operacao;
        ValoresTitulo titulo;
        const char* complemento;
    };
    // Integral gives the smaller of 850 and the open value: 1000 open gives "850,00", 600 open
    // gives "600". In the distributed cases 40 is less than 20 + 30, so what remains after the
    // abatement is used, 40 - 20 = 20; 400 is enough, so the discount of 30 stands. The surcharge
    // of 10.125 is rounded to "10,13".
    const Case cases[] = {
        {"integral, open above the discount: two decimals", false, false, true, 0, {1000, 1000, 0}, "850,00"},
        {"integral, open below the discount: the open value", false, false, true, 0, {600, 600, 0}, "600"},
        {"a thousand and more has no thousands separator", false, false, true, 0, {5000, 5000, 0}, "850,00"},
        {"partial: the total", false, false, false, 1, {5000, 5000, 0}, "1234,5"},
        {"operation 3 counts as integral", false, false, false, 3, {600, 600, 0}, "600"},
        {"distributed, value below abatement plus discount", false, true, true, 0, {40, 40, 20}, "20"},
        {"distributed, enough value: the discount", false, true, true, 0, {400, 400, 20}, "30"},
        {"surcharge composition", true, false, true, 0, {400, 400, 0}, "10,13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComplementoDevolucao(c.sobrepreco, c.distribuido, c.integral, c.operacao, totais, c.titulo),
                  c.complemento)
            << c.caso;
    // Here the sum itself passes a thousand, so a thousands separator would show up as "1.500,00".
    const TotaisDevolucao grande{0, 1500, 0, 0, 0};
    EXPECT_EQ(ComplementoDevolucao(false, false, true, 0, grande, {2000, 2000, 0}), "1500,00");
    // 0,10 + 0,20 is 0,30 to the cent: a title open for 0,30 covers it.
    const TotaisDevolucao centavos{0, 0.1, 0.2, 0, 0};
    // As doubles, 0.1 + 0.2 comes out slightly above 0.3, so a raw comparison would take the open
    // value instead. The text tells the branches apart: the sum is written with two decimals,
    // while the open value has no padding, as "600" shows above.
    EXPECT_EQ(ComplementoDevolucao(false, false, true, 0, centavos, {0.3, 0.3, 0}), "0,30");
}

TEST(InstrucaoTituloRegras, ThePresetFollowsTheOperationAndTheElectronicSending)
{
    // The second argument selects the classification column for operation 0, and operation 6
    // reaches its own without it. For operations 0 and 1 the third argument chooses integral over
    // partial, and the fourth chooses the CODIGO_ column over the _DEPOSITO one.
    EXPECT_STREQ(ColunaPreset(0, true, false, false), "CLASSIFICACAO_SEM_ENVIO");
    EXPECT_STREQ(ColunaPreset(6, false, true, true), "CLASSIFICACAO_COM_ENVIO");
    EXPECT_STREQ(ColunaPreset(1, false, false, true), "CODIGO_INSTRUCAO_PARCIAL");
    EXPECT_STREQ(ColunaPreset(0, false, false, false), "INSTRUCAO_PARCIAL_DEPOSITO");
    EXPECT_STREQ(ColunaPreset(0, false, true, true), "CODIGO_INSTRUCAO_INTEGRAL");
    EXPECT_STREQ(ColunaPreset(1, false, true, false), "INSTRUCAO_INTEGRAL_DEPOSITO");
    EXPECT_STREQ(ColunaPreset(8, false, false, true), "DEVOLUCAO_OUTRA_VENDA_C_ENVIO");
    // These operations have no preset column, so a caller has to handle a null result.
    for (int operacao : {2, 3, 4, 5, 7})
        EXPECT_EQ(ColunaPreset(operacao, false, true, true), nullptr) << operacao;
}

TEST(InstrucaoTituloRegras, TheNewKindGivesInterestAndFineByTheConfiguredMethod)
{
    using U_Titulo_Receber_Novo_Detalhe::CalculaMoraMulta;
    // With no method configured the interest is a percentage and the fine an amount: 0.10% of 1000
    // is 1.00 a day, and 2.00 stays 2.00. METODO_C swaps the two readings: 0.10 stays an amount,
    // and 2% of 1000 gives 20.00.
    const auto padrao = CalculaMoraMulta(1000, 0.10, 2.00, "", "");
    EXPECT_DOUBLE_EQ(padrao.mora_diaria, 1.00);
    EXPECT_DOUBLE_EQ(padrao.multa, 2.00);
    const auto c = CalculaMoraMulta(1000, 0.10, 2.00, "METODO_C", "METODO_C");
    EXPECT_DOUBLE_EQ(c.mora_diaria, 0.10);
    EXPECT_DOUBLE_EQ(c.multa, 20.00);
}

TEST(InstrucaoTituloRegras, TheDetailRefusesAnImpossibleDateAndANegativeNumber)
{
    using U_Instrucao_Titulo_Detalhe::ConfereComplemento;
    // A null result means the complement is accepted; otherwise the message to show comes back.
    // 2024 is a leap year, so 29/02 passes while 31/02 does not. Zero is allowed for a number, and
    // kind 'C' takes free text.
    EXPECT_STREQ(ConfereComplemento('D', "31/02/2024"), U_Instrucao_Titulo_Detalhe::kDataInvalida);
    EXPECT_EQ(ConfereComplemento('D', "29/02/2024"), nullptr);
    EXPECT_EQ(ConfereComplemento('N', "0"), nullptr);
    EXPECT_STREQ(ConfereComplemento('N', "-0,01"), U_Instrucao_Titulo_Detalhe::kNegativo);
    EXPECT_EQ(ConfereComplemento('C', "qualquer"), nullptr);
}

namespace {

// Holds the form, the message script and the data of return mode. The three titles differ just in
// origin and bank, which is what decides whether a change of kind recomputes interest and fine.
class InstrucaoTituloTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(Variant(1));
        hoje = platform::text::Today();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 50}, {"CODIGO_BANCO", 237},
                                               {"NUMERO_CONTA", "5050"}, {"NOME", "Cobrança"}, {"CODIGO_EMPRESA", 1}});
        // The kind belongs to bank 237 and carries the rates 0.10 and 2.00 that a change of kind
        // applies to a title.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cobrança 237"},
                                                 {"TIPO", "CO"}, {"CODIGO_BANCO", 237},
                                                 {"PERCENTUAL_MORA_DIARIA", 0.10}, {"MULTA", 2.00}});
        // "I" in CAMPO_MODIFICACAO marks an instruction that changes the kind, so code 4 enables
        // the kind field. Code 6 carries "A" and takes a numeric complement, which is entered in
        // the detail window.
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 4}, {"DESCRICAO", "Alterar espécie"},
                                                   {"CAMPO_MODIFICACAO", "I"}});
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 6}, {"DESCRICAO", "Abatimento"},
                                                   {"CAMPO_MODIFICACAO", "A"}, {"COMPLEMENTO", 1},
                                                   {"TIPO_COMPLEMENTO", "N"}});
        // Title 201 has origin D and another bank than the kind's, 202 is already at the kind's
        // bank, and 203 has a different origin.
        Titulo(201, "D", 1);
        Titulo(202, "D", 237);
        Titulo(203, "M", 1);
    }
    void TearDown() override
    {
        form.reset();
        // The context is registered globally by address and points into this fixture, so it has to
        // be withdrawn before the fixture is destroyed, or the next test would find a dangling
        // pointer.
        DefineContextoDevolucao(nullptr);
        CoreTest::TearDown();
    }
    void Titulo(int chave, const char* origem, int banco)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"NUMERO_TITULO", "T-" + std::to_string(chave)}, {"VALOR", 1000}, {"VALOR_RECEBIDO", 0},
                   {"CODIGO_CLIENTE", 77}, {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", hoje - 5},
                   {"DATA_VENCIMENTO", hoje + 20}, {"ORIGEM", origem}, {"CODIGO_BANCO", banco}, {"MULTA", 0},
                   {"MORA_DIARIA", 0}});
    }
    // Creates and shows the form on first use, so a test can change parameters or add rows before
    // the form reads them. Later calls return the same form.
    TF_Instrucao_Titulo& Form()
    {
        if (!form) {
            form.reset(Create<TF_Instrucao_Titulo>(nullptr));
            form->Show();
        }
        return *form;
    }
    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }
    // Setting the text alone does not run the exit handler here, so it is called by hand; the
    // handler looks up the code and updates labels and enabled fields. Tests that use SetText
    // directly leave that step out.
    void Campo(Edit* e, const char* texto)
    {
        e->SetText(texto);
        e->OnExit(e);
    }

    // An integral return of order 900 (title 201) with the totals of its returned items.
    void Devolucao()
    {
        // The link to order 900 is what brings title 201 into the list of the return, because the
        // title query joins on it.
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 201},
                                                               {"SEQUENCIAL_NOTA_SAIDA", 1}, {"SEQUENCIAL_PEDIDO", 900}});
        db->Execute("UPDATE TALVO_FIN.PARAMETROS SET CODIGO_INSTRUCAO_INTEGRAL = 6");
        itens.AddField("TOTAL_DESCONTO", platform::db::DataType::Float);
        itens.AddField("TOTAL_DESCONTO_2", platform::db::DataType::Float);
        itens.AddField("TOTAL_VALOR_ICMS_ST", platform::db::DataType::Float);
        itens.CreateDataSet();
        itens.Append();
        // The return is worth 900, but the complement comes from 800 + 50 = 850. This gap of 50
        // makes the form ask its question on closing.
        itens.FieldByName("TOTAL_DESCONTO").SetValue(Variant(900.0));
        itens.FieldByName("TOTAL_DESCONTO_2").SetValue(Variant(800.0));
        itens.FieldByName("TOTAL_VALOR_ICMS_ST").SetValue(Variant(50.0));
        itens.Post();
        parametros.AddField("CODIGO_INSTRUCAO_INTEGRAL", platform::db::DataType::Float);
        parametros.CreateDataSet();
        parametros.Append();
        parametros.FieldByName("CODIGO_INSTRUCAO_INTEGRAL").SetValue(Variant(6.0));
        parametros.Post();
        // The context keeps plain pointers to the two tables of the fixture, so they must be
        // filled first and outlive its registration.
        contexto.parcial_integral = 1;
        contexto.sequencial_pedido = 900;
        contexto.id_devolucao_pedido = 55;
        contexto.itens_devolvidos = &itens;
        contexto.parametros_financeiros = &parametros;
        DefineContextoDevolucao(&contexto);
    }

    platform::db::MemTable itens, parametros;
    ContextoDevolucao contexto;
    platform::text::DateTime hoje{};
    Owned<TF_Instrucao_Titulo> form;
    ScriptedDriver driver;
};

// The title list of return mode, bound to the order number. The quoted aliases keep their case, so
// the form's columns such as "Chave" are found. The text itself does not leave out titles that
// already have an instruction.
const std::string kTitulosPedido =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.VALOR \"Valor\", "
    "T.NUMERO_TITULO_BANCO, T.DATA_VENCIMENTO \"Vencimento\", 'X' \"Favorecido\", T.ABATIMENTO, "
    "TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO "
    "FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R "
    "ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n";

}

TEST_F(InstrucaoTituloTest, AKindChangeOnThreeTitlesRecomputesOnlyTheOneOfOriginDAtAnotherBank)
{
    auto& f = Form();
    EXPECT_EQ(f.ComboBox_Empresa->Text(), "<Todas>");
    EXPECT_EQ(f.Q_Titulo.RecordCount(), 3);
    // The order matters: instruction 4 enables the kind field, and the kind then shows the account
    // panel and its own interest rate.
    Campo(f.Edit_Instrucao, "4");
    EXPECT_TRUE(f.Edit_Especie->Enabled);
    Campo(f.Edit_Especie, "9");
    EXPECT_TRUE(f.Panel_Conta->Visible);
    EXPECT_EQ(f.Label_Mora->Caption, "0,10");
    f.Edit_Local->SetText("1");
    f.Edit_Conta->SetText("5050");
    f.b_selecionar_todosClick(nullptr);
    f.b_adicionaClick(nullptr);
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 3);
    EXPECT_EQ(f.Label_Total->Caption, "3000,00");
    EXPECT_EQ(f.Q_Titulo.RecordCount(), 0) << "listed titles leave the title list";
    driver.ExpectMessage(MsgDlgType::Information, kOperacaoConfirmada);
    f.b_confirmarClick(nullptr);
    driver.Verify();
    // What is stored is the key 50 of the account and not the typed number 5050, and the
    // complement holds the code of the new kind.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQ_CONTA_CORRENTE = 50 "
                    "AND COMPLEMENTO = '9' AND CODIGO_INSTRUCAO_COBRANCA = 4").AsInteger(),
              3);
    // Interest is 0.10% of 1000 = 1 and the fine is the amount 2, hence "1/2".
    EXPECT_EQ(Valor("SELECT MORA_DIARIA || '/' || MULTA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 201")
                  .AsString(),
              "1/2");
    // Both were created with zero interest and fine, so a sum of 0 for the row read shows that
    // nothing was recomputed.
    EXPECT_EQ(Valor("SELECT MORA_DIARIA + MULTA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (202, 203)")
                  .AsFloat(),
              0);
    EXPECT_TRUE(f.Q_Instrucao.IsEmpty());
    EXPECT_FALSE(f.b_confirmar->Enabled);
    EXPECT_EQ(f.Q_Titulo.RecordCount(), 0) << "confirming does not search again";
}

// An instruction that does not change the kind clears the kind and its label, and hides the account.
// The code, kind and local-company searches filter by operator; the account search only lists the
// kind's bank's accounts of the local company. Each fills its field and runs its exit.
TEST_F(InstrucaoTituloTest, TheSearchesAreTheOperatorSearchAndFillTheirFields)
{
    // Set before the form is created; 5 is the highest instruction code the company may list,
    // which leaves 4 in and 6 out.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET CODIGO_INSTRUCAO_COBRANCA = 5");
    auto& f = Form();
    struct Caso {
        Button* botao;
        const char* coluna;
        double escolha;
        const char* listados;
        bool palavra;
        Edit* campo;
        const char* texto;
    };
    const auto casos = [&] {
        return std::vector<Caso>{
            {f.b_instrucao, "Código", 4, "4 ", true, f.Edit_Instrucao, "4"},
            {f.b_especie, "Código", 9, "9 ", true, f.Edit_Especie, "9"},
            {f.b_local, "Código", 1, "1 ", true, f.Edit_Local, "1"},
            {f.b_conta, "Chave", 50, "50 ", false, f.Edit_Conta, "5050"}};
    };
    // The searches run in dependency order: the instruction enables the kind, and the kind with
    // the local company decides which accounts are listed. The loop keeps the returned vector
    // alive until it ends.
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.botao->Name());
        std::string listados;
        bool palavra = false;
        driver.OnModal("F_PesquisaGlobal2", [&](platform::ui::Form& p) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal2&>(p);
            palavra = pesquisa.Panel1->Visible;
            // The whole list is read first, so the comparison below also catches rows that should
            // not be there; Locate then moves back to the row to choose.
            for (pesquisa.Query.First(); !pesquisa.Query.Eof(); pesquisa.Query.Next())
                listados += pesquisa.Query.FieldByName(c.coluna).AsString() + " ";
            ASSERT_TRUE(pesquisa.Query.Locate(c.coluna, Variant(c.escolha)));
            pesquisa.B_OK->click();
        });
        c.botao->Click();
        // Verify runs in each pass, so a search window that failed to open is reported for its own
        // button.
        driver.Verify();
        EXPECT_EQ(listados, c.listados) << "code 6 is above the company's highest code";
        EXPECT_EQ(palavra, c.palavra);
        EXPECT_EQ(c.campo->Text(), c.texto);
    }
    EXPECT_EQ(f.Lb_Instrucao->Caption, "Alterar espécie");
    EXPECT_EQ(f.Label_Especie->Caption, "Cobrança 237");
    EXPECT_EQ(f.Label_Local->Caption, "Frigorífico");
    EXPECT_EQ(f.Label_Conta->Caption, "Cobrança");
}

TEST_F(InstrucaoTituloTest, AnInstructionThatKeepsTheKindClearsTheKindAndItsLabel)
{
    auto& f = Form();
    Campo(f.Edit_Instrucao, "4");
    Campo(f.Edit_Especie, "9");
    ASSERT_EQ(f.Label_Especie->Caption, "Cobrança 237");
    ASSERT_TRUE(f.Panel_Conta->Visible);
    // The kind field is about to be disabled, so the focus is moved to the instruction field
    // before its exit runs.
    f.Edit_Instrucao->SetFocus();
    Campo(f.Edit_Instrucao, "6");
    EXPECT_FALSE(f.Edit_Especie->Enabled);
    EXPECT_EQ(f.Edit_Especie->Text(), "");
    EXPECT_EQ(f.Label_Especie->Caption, "");
    EXPECT_FALSE(f.Panel_Conta->Visible);
}

TEST_F(InstrucaoTituloTest, InsertAddsTheTitlesAndCtrlDelRemovesTheCurrentInstruction)
{
    auto& f = Form();
    Campo(f.Edit_Instrucao, "4");
    Campo(f.Edit_Especie, "9");
    f.Edit_Local->SetText("1");
    f.Edit_Conta->SetText("5050");
    f.b_selecionar_todosClick(nullptr);
    f.DBGrid_Titulo->SetFocus();
    // The key is sent to the title grid and must act on the three selected titles, as the add
    // button does.
    f.DBGrid_Titulo->key_down(VK_INSERT);
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 3);
    f.DBGrid_Instrucao->SetFocus();
    // Ctrl+Del takes just the current row, so the total drops from 3000 to 2000 and one title
    // returns to the other grid.
    f.DBGrid_Instrucao->key_down(VK_DELETE, ssCtrl);
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 2);
    EXPECT_EQ(f.Label_Total->Caption, "2000,00");
    EXPECT_EQ(f.Q_Titulo.RecordCount(), 1) << "the removed title is back in the title list";
}

TEST_F(InstrucaoTituloTest, AFailingInsertLeavesNoRowOfTheBatch)
{
    auto& f = Form();
    Campo(f.Edit_Instrucao, "6");
    f.b_selecionar_todosClick(nullptr);
    // One detail window serves the whole batch: the 12 typed once is also found in the last of the
    // three rows.
    driver.OnModal("F_Instrucao_Titulo_Detalhe", [&](platform::ui::Form& d) {
        auto& detalhe = dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d);
        detalhe.DBEdit_Complemento->SetText("12");
        detalhe.B_OK->Click();
    });
    f.b_adicionaClick(nullptr);
    driver.Verify();
    ASSERT_EQ(f.Q_Instrucao.RecordCount(), 3);
    f.Q_Instrucao.Last();
    EXPECT_EQ(f.Q_Instrucao.FieldByName("COMPLEMENTO").AsString(), "12");
    // The third title's key is taken: its insert fails after the first two.
    const double proxima = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_INSTRUCAO_TITULO");
    // Reading the sequence uses up one number, so the three inserts get the next ones. If it
    // returned 10, they would take 11, 12 and 13, and the row placed at 13 stops the third.
    db.Insert("TALVO_FIN.INSTRUCAO_TITULO", {{"SEQUENCIAL_INSTRUCAO_RECEBER", proxima + 3}, {"SEQUENCIAL_TITULO_RECEBER", 1},
                                             {"CODIGO_INSTRUCAO_COBRANCA", 6}});
    EXPECT_ANY_THROW(f.b_confirmarClick(nullptr));
    // The one row left is the one inserted above, so the two inserts that had succeeded were
    // undone with the batch.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO").AsInteger(), 1);
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 3) << "the list is kept";
}

TEST_F(InstrucaoTituloTest, TheFilterValueIsBoundAndAnApostropheSearchedLiterally)
{
    auto& f = Form();
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"RAZAO_SOCIAL", "D'ÁVILA CARNES"}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 78 WHERE SEQUENCIAL_TITULO_RECEBER = 203");
    f.ComboBox_Campo->SetItemIndex(4);
    ASSERT_EQ(f.ComboBox_Campo->Text(), "Favorecido");
    // The lower-case text has to find "D'ÁVILA CARNES", so the search ignores case, accented
    // letters included, and matches part of the name. Title 203 is the one moved to this client.
    f.Edit_Filtro->SetText("d'ávila");
    f.b_pesquisarClick(nullptr);
    ASSERT_EQ(f.Q_Titulo.RecordCount(), 1);
    EXPECT_EQ(f.Q_Titulo.FieldByName("Chave").AsInteger(), 203);
}

TEST_F(InstrucaoTituloTest, ReturnModeRelatesEachInstructionAndAsksWhenTheSumDiffers)
{
    Devolucao();
    const std::string pergunta =
        "Valor da Instrução (R$ 850,00) não confere com o Valor Total da Devolução (R$ 900,00). Deseja Continuar!";
    // One round in the return window: add the title, confirm, and check what was written. It runs
    // twice, and the count of 1 in the second round also shows that the link from the first was
    // removed.
    const auto adicionaConfirma = [&](TF_Instrucao_Titulo& f) {
        driver.OnModal("F_Instrucao_Titulo_Detalhe", [&](platform::ui::Form& d) {
            auto& detalhe = dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d);
            // Title 201 is open for 1000, which covers 800 + 50, so the detail window already
            // proposes 850,00.
            EXPECT_EQ(detalhe.DBEdit_Complemento->Text(), "850,00");
            detalhe.B_OK->Click();
        });
        f.b_adicionaClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Information, kOperacaoConfirmada);
        f.b_confirmarClick(nullptr);
        EXPECT_TRUE(f.Q_Titulo.IsEmpty()) << "the instructed title leaves the list";
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 55")
                      .AsInteger(),
                  1);
        // Confirming also records title 201 under key 5, and this record keeps it out of the list
        // when the query is opened again.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 5 AND NUMERO = 201").AsInteger(), 1);
    };
    driver.OnModal("F_Instrucao_Titulo", [&](platform::ui::Form& janela) {
        auto& f = dynamic_cast<TF_Instrucao_Titulo&>(janela);
        EXPECT_EQ(f.Lb_Instrucao->Caption, "Abatimento") << "the wizard's preset";
        EXPECT_FALSE(f.b_pesquisar->Enabled);
        adicionaConfirma(f);
        // The question belongs to Close, so it is queued just before it. Answering No discards the
        // instructions and opens the window again, which is why a second handler is registered
        // below.
        driver.ExpectMessage(MsgDlgType::Information, pergunta, mrNo);
        f.Close();
    });
    driver.OnModal("F_Instrucao_Titulo", [&](platform::ui::Form& janela) {
        auto& f = dynamic_cast<TF_Instrucao_Titulo&>(janela);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO").AsInteger(), 0) << "No removes them";
        // The record of title 201 under key 5 is cleared and the query reopened, so that the title
        // can be instructed a second time.
        U_TALVO::LimpaClausulaIn(5);
        f.Q_Titulo.Close();
        f.Q_Titulo.Open();
        adicionaConfirma(f);
        driver.ExpectMessage(MsgDlgType::Information, pergunta, mrYes);
        f.Close();
    });
    // The call returns once the question is answered with Yes; both window handlers must be
    // registered before it.
    AbreInstrucaoTituloDevolucao(nullptr, 900, kTitulosPedido, Variant(6.0), "Abatimento", true);
    driver.Verify();
}

TEST_F(InstrucaoTituloTest, ReturnModeWritesInTheOpenersTransaction)
{
    Devolucao();
    platform::db::Database& banco = *platform::db::Database::Find("Data_Base");
    // The transaction is opened by the caller before the window exists, so confirming must join it
    // and leave commit or rollback to the caller.
    banco.StartTransaction();
    driver.OnModal("F_Instrucao_Titulo", [&](platform::ui::Form& janela) {
        auto& f = dynamic_cast<TF_Instrucao_Titulo&>(janela);
        driver.OnModal("F_Instrucao_Titulo_Detalhe",
                       [&](platform::ui::Form& d) { dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d).B_OK->Click(); });
        f.b_adicionaClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Information, kOperacaoConfirmada);
        f.b_confirmarClick(nullptr);
        EXPECT_TRUE(banco.InTransaction()) << "nothing committed";
        driver.ExpectMessage(MsgDlgType::Information,
                             "Valor da Instrução (R$ 850,00) não confere com o Valor Total da Devolução (R$ 900,00). "
                             "Deseja Continuar!",
                             mrYes);
        f.Close();
    });
    AbreInstrucaoTituloDevolucao(nullptr, 900, kTitulosPedido, Variant(6.0), "Abatimento", true);
    driver.Verify();
    // Rolling back must remove both the instructions and their links to the return; a commit
    // inside the form would leave them behind.
    banco.Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO").AsInteger(), 0);
}

TEST_F(InstrucaoTituloTest, SearchAndAddKeepsEveryTitleFoundAndAddsTheFirst)
{
    // This instruction sets no complement of its own, so the detail window is expected to open
    // with ".".
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 8}, {"DESCRICAO", "Protestar"},
                                               {"CAMPO_MODIFICACAO", "P"}});
    auto& f = Form();
    Campo(f.Edit_Instrucao, "8");
    f.ComboBox_Campo->SetItemIndex(1);
    ASSERT_EQ(f.ComboBox_Campo->Text(), "Numero");
    for (const char* numero : {"T-201", "T-203"}) {
        f.Edit_Filtro->SetText(numero);
        driver.OnModal("F_Instrucao_Titulo_Detalhe", [&](platform::ui::Form& d) {
            EXPECT_EQ(dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d).DBEdit_Complemento->Text(), ".");
            dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d).B_OK->Click();
        });
        f.b_pesquisar_incluirClick(nullptr);
        driver.Verify();
    }
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 2);
    // Each search adds its find to the records under key 0 instead of replacing them, so two
    // searches leave two titles.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0").AsInteger(), 2);
    EXPECT_TRUE(f.Q_Titulo.IsEmpty()) << "every title found is listed";
    f.b_removeClick(nullptr);
    EXPECT_EQ(f.Q_Titulo.RecordCount(), 1) << "a removed title found before shows again";
    // No detail window is scripted for this search, because an empty result must end before the
    // window opens. The single row is what remained after the removal.
    f.Edit_Filtro->SetText("T-999");
    f.b_pesquisar_incluirClick(nullptr);
    EXPECT_EQ(f.Q_Instrucao.RecordCount(), 1) << "nothing found adds nothing";
}

TEST_F(InstrucaoTituloTest, ClickingTwoColumnTitlesSortsByTheLastOnly)
{
    // Subtracting the key from equal due dates makes 203 the earliest and 201 the latest. Order by
    // date is thus the reverse of order by key, and the result shows which one was applied.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATA_VENCIMENTO - SEQUENCIAL_TITULO_RECEBER");
    auto& f = Form();
    f.b_pesquisarClick(nullptr);
    f.DBGrid_Titulo->click_title(1);
    f.DBGrid_Titulo->click_title(6);
    std::string ordem;
    for (f.Q_Titulo.First(); !f.Q_Titulo.Eof(); f.Q_Titulo.Next())
        ordem += f.Q_Titulo.FieldByName("Chave").AsString() + " ";
    EXPECT_EQ(ordem, "203 202 201 ");
    // The row order alone would not reveal a leftover sort clause in the text, so the SQL is
    // searched for the order by key as well.
    EXPECT_EQ(f.Q_Titulo.SQL().Text().find("ORDER BY \"Chave\""), std::string::npos) << f.Q_Titulo.SQL().Text();
}

TEST_F(InstrucaoTituloTest, AnUnknownOrForbiddenCodeAddsNothing)
{
    // A row in this table reserves the instruction for the user it names. With OUTRO listed, code
    // 6 is refused to the current user, while other tests use it freely because no such row
    // exists.
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA_USUARIO", {{"CODIGO_INSTRUCAO_COBRANCA", 6}, {"USUARIO", "OUTRO"}});
    auto& f = Form();
    struct Case {
        const char* codigo;
        MsgDlgType tipo;
        std::string mensagem;
    };
    const Case cases[] = {{"", MsgDlgType::Error, kInstrucaoInvalida},
                          {"99", MsgDlgType::Error, kInstrucaoInvalida},
                          {"6", MsgDlgType::Information, MensagemPermissao(U_TALVO::UsuarioAtual(), "Abatimento")}};
    for (const Case& c : cases) {
        // The exit handler is not run, so the add button has to validate the code by itself. An
        // empty and an unknown code give the same error; a forbidden one gives an information
        // message naming the user and the instruction.
        f.Edit_Instrucao->SetText(c.codigo);
        driver.ExpectMessage(c.tipo, c.mensagem);
        f.b_adicionaClick(nullptr);
        driver.Verify();
        EXPECT_TRUE(f.Q_Instrucao.IsEmpty()) << c.codigo;
    }
}

TEST_F(InstrucaoTituloTest, InsertInTheDetailAnswersOkAndEscapeCancels)
{
    auto& f = Form();
    Campo(f.Edit_Instrucao, "6");
    // Escape comes first because it must leave the instruction list empty and the titles in place;
    // the Insert pass can then add the same three. In the other order the count of 0 could not
    // hold.
    for (const int tecla : {VK_ESCAPE, VK_INSERT}) {
        // The titles are selected again in each pass, so the second does not depend on what the
        // cancelled window left marked.
        f.b_selecionar_todosClick(nullptr);
        driver.OnModal("F_Instrucao_Titulo_Detalhe", [&](platform::ui::Form& d) {
            auto& detalhe = dynamic_cast<TF_Instrucao_Titulo_Detalhe&>(d);
            detalhe.DBEdit_Complemento->SetText("12");
            detalhe.DBEdit_Complemento->SetFocus();
            // The key is sent to the input field and not to the window, so it must work while the
            // user is typing the complement.
            detalhe.DBEdit_Complemento->key_down(tecla);
            EXPECT_EQ(detalhe.ModalResult, tecla == VK_INSERT ? platform::ui::mrOk : platform::ui::mrCancel);
        });
        f.b_adicionaClick(nullptr);
        driver.Verify();
        EXPECT_EQ(f.Q_Instrucao.RecordCount(), tecla == VK_INSERT ? 3 : 0);
    }
}
