/*
 * Checks the dialog that turns a free-text condition and an order list into a wrapped SELECT.
 * Filtro puts the base statement in a subquery named X, appends the memo, CONDICAO_EXTRA and the
 * ordering, and returns the text, which Codigos then runs. Before that, the criteria must pass a
 * text check and a trial run in Query1. With false as second argument the dialog is shown and a
 * failure keeps it open; with true it is not shown and a failure raises EAbort.
 */
#include "CoreFixture.h"
#include "ProdutoTeste.h"

#include "core/C_FiltroGlobal.h"
#include "core/U_Erro.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

// Criteria refused by the text check show this alone; when the database rejects the condition, its
// own message follows after a line break.
constexpr const char* kErroFiltro = "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.";
constexpr const char* kBase = "SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE WHERE CODIGO >= :MINIMO";

}

class FiltroGlobalTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        CriaProdutoTeste(db, "COSTELA");
        lista.SQL().Add(kBase);
        lista.ParamByName("MINIMO").SetAsInteger(2);
        lista.Open();
        dialogo.reset(Create<TF_FiltroGlobal>(nullptr));
        dialogo->SQL_MAINTABLE = kBase;
    }

    void TearDown() override
    {
        dialogo.reset();
        CoreTest::TearDown();
    }

    // The codes the returned SQL selects, with the recorded parameters put back.
    std::vector<int> Codigos(const std::string& sql)
    {
        platform::db::Query q{"q", "Data_Base"};
        q.SQL().Add(sql);
        // FindParam gives null for a recorded parameter that the statement lacks, as with the
        // plain SELECT CODIGO used below, and the value is then skipped.
        for (const auto& p : dialogo->ParametersValues)
            if (platform::db::Param* param = q.Params().FindParam(p.Nome)) {
                param->SetValue(p.Valor);
                param->SetDataType(p.Tipo);
            }
        q.Open();
        std::vector<int> codigos;
        for (; !q.Eof(); q.Next())
            codigos.push_back(q.FieldByName("CODIGO").AsInteger());
        return codigos;
    }

    void EscolheCampo(const std::string& nome)
    {
        const auto& itens = dialogo->ListFieldWhere->Items;
        dialogo->ListFieldWhere->select_item(
            static_cast<int>(std::find(itens.begin(), itens.end(), nome) - itens.begin()));
    }

    ScriptedDriver driver;
    platform::db::Query lista{"lista", "Data_Base"};
    Owned<TF_FiltroGlobal> dialogo;
};

TEST_F(FiltroGlobalTest, ConditionIsTestedWithOneEqualsZeroBeforeItIsReturned)
{
    // The OR makes the added parentheses matter: AND binds tighter, so without them CONDICAO_EXTRA
    // would limit only CODIGO = 2. The line break and the outer blanks are trimmed away.
    dialogo->MemoWhere->SetText("\"NOME\" like '%A%' OR CODIGO = 2\r\n");
    dialogo->CONDICAO_EXTRA = " SIGLA <> 'E' ";
    std::string teste;
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        EXPECT_EQ(dialogo->ListFieldWhere->Items, (std::vector<std::string>{"CADASTRO", "CODIGO", "NOME", "SIGLA"}));
        dialogo->B_OK->click();
        teste = dialogo->Query1.SQL().Text();
        EXPECT_FALSE(dialogo->Query1.Active());
    });
    const std::string sql = dialogo->Filtro(lista, false);
    const std::string esperado = std::string("SELECT * FROM ( ") + kBase +
                                 ") X where (\"NOME\" like '%A%' OR CODIGO = 2) AND (SIGLA <> 'E')";
    EXPECT_EQ(sql, esperado);
    // The 1 = 0 lets the database check names and syntax without returning rows.
    EXPECT_EQ(teste, esperado + " and 1 = 0\n");
    EXPECT_EQ(dialogo->ParametersCount, 1);
    EXPECT_EQ(dialogo->ParametersValues.at(0).Nome, "MINIMO");
    EXPECT_EQ(Codigos(sql), (std::vector<int>{2, 3}));

    // A blank memo and no extra condition give no WHERE at all, so the trial has to open its own
    // with where 1 = 0 instead of adding and 1 = 0.
    dialogo->MemoWhere->SetText("  ");
    dialogo->CONDICAO_EXTRA = "";
    EXPECT_EQ(dialogo->Filtro(lista, true), std::string("SELECT * FROM ( ") + kBase + ") X");
    EXPECT_EQ(dialogo->Query1.SQL().Text(), std::string("SELECT * FROM ( ") + kBase + ") X where 1 = 0\n");
    driver.Verify();
}

TEST_F(FiltroGlobalTest, CriteriaThatEndOrHideTheStatementAreRefusedAndNothingRuns)
{
    const std::string antes = lista.SQL().Text();
    // The criteria end up inside parentheses, so a -- or an open comment would swallow the closing
    // one, and the UNION text closes it early. That text has as many closing as opening
    // parentheses, so comparing totals would not catch it.
    for (const char* memo : {"1=1; DROP TABLE TALVO.PRODUTO_TESTE", "CODIGO = 1 -- AND SIGLA = 'A'",
                             "CODIGO = 1) UNION SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE WHERE (1=1",
                             "NOME = 'ALCATRA", "(CODIGO = 1", "CODIGO = 1 /* resto"}) {
        dialogo->MemoWhere->SetText(memo);
        driver.OnModal("F_FiltroGlobal", [&](Form&) {
            dialogo->B_OK->click();
            EXPECT_EQ(dialogo->ModalResult, mrNone) << memo;
            // An empty Query1 shows that the refusal comes before the trial run.
            EXPECT_EQ(dialogo->Query1.SQL().Count(), 0) << memo;
            dialogo->B_Cancela->click();
        });
        driver.ExpectMessage(MsgDlgType::Error, kErroFiltro);
        EXPECT_EQ(dialogo->Filtro(lista, false), antes) << memo;
    }
    dialogo->MemoWhere->SetText("1=1; DROP TABLE TALVO.PRODUTO_TESTE");
    driver.ExpectMessage(MsgDlgType::Error, kErroFiltro);
    EXPECT_THROW(dialogo->Filtro(lista, true), platform::db::EAbort);
    EXPECT_EQ(Codigos("SELECT CODIGO FROM TALVO.PRODUTO_TESTE"), (std::vector<int>{1, 2, 3, 4}));
    driver.Verify();
}

TEST_F(FiltroGlobalTest, OnlyConditionsPassTheCriteriaCheck)
{
    struct Case {
        const char* criterio;
        bool aceito;
    };
    // Semicolons and comment signs count only outside quotes, and the blank in - -1 keeps it from
    // being a comment. The text ) OR ( balances in number, but its depth drops to -1 at the first
    // character, while ((CODIGO = 1) ends at depth 1.
    const Case cases[] = {
        {"NOME = 'A;B' AND \"X;--\" = 1", true},
        {"NOME = 'O''BRIEN' AND (CODIGO IN (SELECT 1 FROM DUAL))", true},
        {"CODIGO = 1 /* fechado */ AND SIGLA = 'A'", true},
        {"CODIGO = 1 - -1", true},
        {"NOME = 'O''BRIEN", false},
        {"\"NOME = 1", false},
        {"CODIGO = 1;", false},
        {"CODIGO = 1--", false},
        {") OR (", false},
        {"((CODIGO = 1)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_FiltroGlobal::CriterioSomenteCondicao(c.criterio), c.aceito) << c.criterio;
}

TEST_F(FiltroGlobalTest, FailingConditionShowsTheDatabaseMessageAndKeepsTheDialogOpen)
{
    std::string erro;
    // Runs the same failing statement directly to learn the database's wording, so the expected
    // message need not be written out here.
    try {
        platform::db::Query q{"q", "Data_Base"};
        q.SQL().Add(std::string("SELECT * FROM ( ") + kBase + ") X where (NAO_EXISTE = 1) and 1 = 0");
        q.ParamByName("MINIMO").SetAsInteger(2);
        q.Open();
    } catch (const platform::db::engine::OracleError& e) {
        erro = e.what();
    }
    ASSERT_FALSE(erro.empty());
    dialogo->MemoWhere->SetText("NAO_EXISTE = 1");
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        dialogo->B_OK->click();
        EXPECT_EQ(dialogo->ModalResult, mrNone);
        // SpeedButton1 empties the memo, and the SpeedButton2 click after it brings the failed
        // condition back.
        dialogo->SpeedButton2->click();
        dialogo->SpeedButton1->click();
        EXPECT_EQ(dialogo->MemoWhere->Text(), "");
        dialogo->SpeedButton2->click();
        EXPECT_EQ(dialogo->MemoWhere->Text(), "NAO_EXISTE = 1");
        dialogo->MemoWhere->SetText("CODIGO = 3");
        dialogo->B_OK->click();
    });
    driver.ExpectMessage(MsgDlgType::Error, std::string(kErroFiltro) + "\n" + erro);
    EXPECT_EQ(Codigos(dialogo->Filtro(lista, false)), (std::vector<int>{3}));

    dialogo->MemoWhere->SetText("NAO_EXISTE = 1");
    driver.ExpectMessage(MsgDlgType::Error, std::string(kErroFiltro) + "\n" + erro);
    EXPECT_THROW(dialogo->Filtro(lista, true), platform::db::EAbort);
    driver.Verify();
}

TEST_F(FiltroGlobalTest, OrderListQuotesOnlyTheNamesOfDescendingEntries)
{
    dialogo->ListFieldOrderSelect->Items = {"SIGLA"};
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        dialogo->PageControl1->select_page(dialogo->TabSheet2);
        auto& livres = dialogo->ListFieldOrder->Items;
        EXPECT_EQ(livres, (std::vector<std::string>{"CADASTRO", "CODIGO", "NOME"}));
        dialogo->ckDesc->check();
        // Indexes refer to the list as it stands at that moment: 2 is NOME in the full list, 0 is
        // CADASTRO, and later 1 is CODIGO once both names are back.
        dialogo->ListFieldOrder->select_item(2);
        dialogo->B_adiciona->click();
        dialogo->ckDesc->check(false);
        dialogo->ListFieldOrder->select_item(0);
        dialogo->B_adiciona->click();
        EXPECT_EQ(livres, (std::vector<std::string>{"CODIGO"}));
        EXPECT_EQ(dialogo->ListFieldOrderSelect->Items, (std::vector<std::string>{"SIGLA", "NOME desc", "CADASTRO"}));
        dialogo->ListFieldOrderSelect->select_item(1);
        // Removal drops the desc suffix and returns the bare name to its sorted place in the free
        // list.
        dialogo->B_Remove->click();
        EXPECT_EQ(livres, (std::vector<std::string>{"CODIGO", "NOME"}));
        dialogo->ListFieldOrderSelect->select_item(1);
        dialogo->B_Remove->click();
        dialogo->ckDesc->check();
        dialogo->ListFieldOrder->select_item(1);
        dialogo->B_adiciona->click();
        dialogo->B_OK->click();
    });
    const std::string sql = dialogo->Filtro(lista, false);
    EXPECT_EQ(sql, std::string("SELECT * FROM ( ") + kBase + ") X/* Clausula ORDER BY */ order by SIGLA,\"CODIGO\" desc");
    EXPECT_EQ(Codigos(sql), (std::vector<int>{2, 3, 4}));

    // NOME desc hides NOME from the free list too, so the suffix must not count when the names are
    // matched.
    dialogo->ListFieldOrderSelect->Items = {"SIGLA", "NOME desc"};
    dialogo->MemoWhere->SetText("CODIGO > 2");
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        EXPECT_EQ(dialogo->ListFieldOrder->Items, (std::vector<std::string>{"CADASTRO", "CODIGO"}));
        dialogo->B_OK->click();
    });
    EXPECT_EQ(dialogo->Filtro(lista, false), std::string("SELECT * FROM ( ") + kBase +
                                                 ") X where (CODIGO > 2)/* Clausula ORDER BY */ order by "
                                                 "SIGLA,\"NOME\" desc");
    // The quotes have to end before desc, since "Nome Cliente desc" quoted as a whole would name a
    // column and lose the direction. A quote inside a name is doubled, and plain C stays bare.
    EXPECT_EQ(C_FiltroGlobal::AjustaOrdemDecrescente(C_FiltroGlobal::CommaText({"Nome Cliente desc", "A\"B", "C"})),
              "\"Nome Cliente\" desc,\"A\"\"B\",C");
    driver.Verify();
}

TEST_F(FiltroGlobalTest, OperatorButtonsAppendTheFieldAndTheValueAsALiteralOfItsClass)
{
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        EscolheCampo("NOME");
        // SpeedButton8 adds OR, SpeedButton9 adds AND, and SpeedButton4 and SpeedButton5 add the
        // parentheses; the other operator buttons ask for values. The field's class decides the
        // literal: NOME is quoted with its inner quote doubled, CADASTRO becomes a TO_DATE, and
        // CODIGO turns 3,0 into 3.0.
        dialogo->SpeedButton3->click();
        dialogo->SpeedButton8->click();
        EscolheCampo("CADASTRO");
        dialogo->SpeedButton15->click();
        dialogo->SpeedButton9->click();
        dialogo->SpeedButton4->click();
        EscolheCampo("CODIGO");
        dialogo->SpeedButton12->click();
        dialogo->SpeedButton5->click();
        dialogo->SpeedButton9->click();
        EscolheCampo("SIGLA");
        dialogo->SpeedButton10->click();
        EXPECT_EQ(dialogo->MemoWhere->Text(),
                  " \"NOME\" = 'O''BRIEN' OR  \"CADASTRO\" >= TO_DATE('04/03/2024', 'DD-MM-YYYY') AND  ( "
                  "\"CODIGO\" BETWEEN 2 AND 3.0 )  AND  \"SIGLA\" like '%''C'");
        dialogo->B_OK->click();
    });
    // Answers are used in click order. The BETWEEN button takes two of them, so four value
    // operators give five captions.
    driver.ExpectInput("", "O'BRIEN").ExpectInput("", "4/3/2024").ExpectInput("", " 2 ").ExpectInput("", "3,0");
    driver.ExpectInput("", "'C");
    EXPECT_EQ(Codigos(dialogo->Filtro(lista, false)), (std::vector<int>{2}));
    std::vector<std::string> titulos;
    for (const auto& e : driver.Transcript())
        titulos.push_back(e.Dialog.Caption);
    EXPECT_EQ(titulos, (std::vector<std::string>{"Valor igual a", "Maior ou igual a", "Valor Inicial", "Valor Final",
                                                 "Finalizado por"}));
    driver.Verify();
}

TEST_F(FiltroGlobalTest, ValuesThatDoNotFitTheFieldOrAMissingFieldAppendNothing)
{
    driver.OnModal("F_FiltroGlobal", [&](Form&) {
        // No field is chosen yet, and the buttons report it differently: SpeedButton3 asks for the
        // value first, SpeedButton12 shows the message at once, and SpeedButton11 opens the F_Erro
        // window.
        dialogo->SpeedButton3->click();
        dialogo->SpeedButton12->click();
        dialogo->SpeedButton11->click();
        EscolheCampo("CODIGO");
        dialogo->SpeedButton14->click();
        dialogo->SpeedButton16->click();
        EscolheCampo("CADASTRO");
        dialogo->SpeedButton6->click();
        EXPECT_EQ(dialogo->MemoWhere->Text(), "");
        dialogo->B_Cancela->click();
    });
    driver.ExpectInput("", "1").ExpectMessage(MsgDlgType::Error, "Selecione um campo disponível!");
    driver.ExpectMessage(MsgDlgType::Error, "Selecione um campo disponível!");
    // This form opens while F_FiltroGlobal is still modal; setting ModalResult closes it so that
    // the outer reaction can go on. The cast relies on F_Erro being a TF_Erro.
    driver.OnModal("F_Erro", [](Form& erro) {
        EXPECT_EQ(static_cast<TF_Erro&>(erro).Memo1->Text(), "Nenhum campo foi selecionado !");
        erro.ModalResult = mrOk;
    });
    driver.ExpectInput("", "1; DROP TABLE TALVO.PRODUTO_TESTE").ExpectMessage(MsgDlgType::Error, kErroFiltro);
    // An input answered with false appends nothing and brings up no message.
    driver.ExpectInput("", "", false);
    driver.ExpectInput("", "ontem").ExpectMessage(MsgDlgType::Error, "Data Inválida!\nEstilo válido : DD/MM/AAAA");
    EXPECT_EQ(dialogo->Filtro(lista, false), lista.SQL().Text());
    driver.Verify();
}
