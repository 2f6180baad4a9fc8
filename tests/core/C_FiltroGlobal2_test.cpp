/*
 * Drives the criteria dialog against a small product table and checks the SQL it writes back into
 * the caller's query. Filtra registers what the user types, then Filtro opens the dialog, and OK
 * turns the criteria rows into a WHERE block between two comment markers in lista. Codigos reads
 * the rows the query then holds, so text and result are checked together. Dialog and lista last
 * for a whole test, so a later Filtra works on the SQL an earlier one left behind.
 */
#include "CoreFixture.h"
#include "ProdutoTeste.h"

#include "core/C_FiltroGlobal2.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;

class FiltroGlobal2Test : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        CriaProdutoTeste(db, "");
        lista.SQL().Add("SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE");
        // The dialog finds its place by these two marker lines and writes the clause between them,
        // so their text must match what it looks for.
        lista.SQL().Add("/* Clausula WHERE */");
        lista.SQL().Add("/* Clausula ORDER BY */");
        lista.SQL().Add("ORDER BY CODIGO");
        lista.Open();
        dialogo.reset(Create<TF_FiltroGlobal2>(nullptr));
    }

    void TearDown() override
    {
        dialogo.reset();
        CoreTest::TearDown();
    }

    struct Criterio {
        const char* conector;
        const char* campo;
        const char* operador;
        const char* valor1;
        const char* valor2;
    };

    // Types the rows in the dialog and presses OK.
    void Filtra(const std::vector<Criterio>& criterios)
    {
        // The rows are captured by copy and typed only when Filtro shows the dialog, so this
        // reaction has to be registered first.
        driver.OnModal("F_FiltroGlobal2", [this, criterios](Form&) {
            auto& q = dialogo->Q_Criterio;
            // The dialog is reused within a test, so rows from an earlier Filtra could otherwise
            // join the new ones.
            q.EmptyTable();
            for (const auto& c : criterios) {
                q.Append();
                q.FieldByName("CONECTOR").SetAsString(c.conector);
                q.FieldByName("CAMPO").SetAsString(c.campo);
                // OPERADOR goes in before the values because changing it can clear them: MAIOR
                // empties VALOR2 and NULO empties VALOR1.
                q.FieldByName("OPERADOR").SetAsString(c.operador);
                q.FieldByName("VALOR1").SetAsString(c.valor1);
                q.FieldByName("VALOR2").SetAsString(c.valor2);
                q.Post();
            }
            dialogo->B_OK->click();
        });
        dialogo->Filtro(lista);
    }

    std::vector<int> Codigos()
    {
        std::vector<int> codigos;
        for (lista.First(); !lista.Eof(); lista.Next())
            codigos.push_back(lista.FieldByName("CODIGO").AsInteger());
        return codigos;
    }

    ScriptedDriver driver;
    platform::db::Query lista{"lista", "Data_Base"};
    Owned<TF_FiltroGlobal2> dialogo;
};

TEST_F(FiltroGlobal2Test, CriteriaRowsBecomeOneLineEachBetweenTheMarkers)
{
    // The first row's connector is not written; E on the second becomes AND. The DENTRO list is
    // split at commas and trimmed, and its items are quoted with inner quotes doubled, so B'C
    // turns into 'B''C', while the numeric 2 stays unquoted.
    Filtra({{"E", "SIGLA", "DENTRO", "A, B'C ,D", ""}, {"E", "CODIGO", "MAIOR IGUAL", "2", ""}});
    EXPECT_TRUE(dialogo->OK);
    EXPECT_EQ(lista.SQL().Lines(), (std::vector<std::string>{
                                       "SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE",
                                       "/* Clausula WHERE */", "WHERE ", "  \"SIGLA\" IN ('A', 'B''C', 'D')",
                                       "AND  \"CODIGO\" >= 2", "/* Clausula ORDER BY */", "ORDER BY CODIGO"}));
    EXPECT_EQ(Codigos(), (std::vector<int>{2, 3}));

    // The new clause replaces the previous one, which is why its rows are again at indexes 3 and
    // 4. NULO needs no value and ENTRE uses both.
    Filtra({{"E", "NOME", "NULO", "", ""}, {"OU", "CODIGO", "ENTRE", "1", "2"}});
    EXPECT_EQ(lista.SQL()[3], "  \"NOME\" IS NULL");
    EXPECT_EQ(lista.SQL()[4], "OR  \"CODIGO\" BETWEEN 1 AND 2");
    EXPECT_EQ(Codigos(), (std::vector<int>{1, 2, 3}));

    Filtra({{"E", "NOME", "CONTENDO", "o'b", ""}, {"OU", "CADASTRO", "IGUAL", "04/03/2024", ""}});
    EXPECT_EQ(lista.SQL()[3], "  \"NOME\" LIKE '%o''b%'");
    EXPECT_EQ(lista.SQL()[4], "OR  \"CADASTRO\" = TO_DATE('04/03/2024', 'DD-MM-YYYY')");

    // With no criteria, the WHERE marker is removed together with its clause, and all four codes
    // come back.
    Filtra({});
    EXPECT_EQ(lista.SQL().Lines(), (std::vector<std::string>{
                                       "SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE",
                                       "/* Clausula ORDER BY */", "ORDER BY CODIGO"}));
    EXPECT_EQ(Codigos(), (std::vector<int>{1, 2, 3, 4}));
    // A filter after that finds no WHERE marker and puts its clause back before the ORDER BY.
    Filtra({{"E", "CODIGO", "MAIOR", "3", ""}});
    EXPECT_EQ(lista.SQL().Lines(), (std::vector<std::string>{
                                       "SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE",
                                       "/* Clausula WHERE */", "WHERE ", "  \"CODIGO\" > 3",
                                       "/* Clausula ORDER BY */", "ORDER BY CODIGO"}));
    EXPECT_EQ(Codigos(), (std::vector<int>{4}));
    driver.Verify();
}

TEST_F(FiltroGlobal2Test, ValuesThatAreNoNumberOrDateAreRefusedAndTheQueryStays)
{
    const std::vector<std::string> antes = lista.SQL().Lines();
    struct Case {
        Criterio criterio;
        const char* mensagem;
    };
    // The values reach the check in different ways: a single value, a list item, the second bound
    // of ENTRE, and a date. The numeric field gives one shared message; the date field has its
    // own.
    const Case cases[] = {
        {{"E", "CODIGO", "IGUAL", "1; DROP TABLE TALVO.PRODUTO_TESTE", ""}, "Erro no Critério de Seleção!"},
        {{"E", "CODIGO", "DENTRO", "1, 2) OR (1=1", ""}, "Erro no Critério de Seleção!"},
        {{"E", "CODIGO", "ENTRE", "1", "2 OR 1=1"}, "Erro no Critério de Seleção!"},
        {{"E", "CADASTRO", "MAIOR", "ontem", ""}, "Data Inválida!\nFormato válido : DD/MM/AAAA"},
    };
    for (const auto& c : cases) {
        driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        // A refusal raises EAbort out of Filtro and must leave OK false and the SQL lines as they
        // were.
        EXPECT_THROW(Filtra({c.criterio}), platform::db::EAbort) << c.criterio.valor1;
        EXPECT_FALSE(dialogo->OK);
        EXPECT_EQ(lista.SQL().Lines(), antes);
    }
    EXPECT_EQ(Codigos(), (std::vector<int>{1, 2, 3, 4}));
    driver.Verify();
}

TEST_F(FiltroGlobal2Test, QueryWithItsOwnWhereOutsideTheMarkersFailsTheTest)
{
    // With a WHERE already in the first line, the one the dialog adds makes the statement invalid.
    // This failure raises nothing: Filtro returns with the old SQL back in place and rows 2, 3 and
    // 4 readable.
    lista.SQL().Set(0, "SELECT CODIGO, SIGLA, NOME, CADASTRO FROM TALVO.PRODUTO_TESTE WHERE CODIGO > 1");
    lista.Open();
    const std::vector<std::string> antes = lista.SQL().Lines();
    driver.ExpectMessage(MsgDlgType::Error, "Erro no Critério de Seleção!");
    Filtra({{"E", "CODIGO", "IGUAL", "2", ""}});
    EXPECT_FALSE(dialogo->OK);
    EXPECT_EQ(lista.SQL().Lines(), antes);
    EXPECT_EQ(Codigos(), (std::vector<int>{2, 3, 4}));
    driver.Verify();
}

TEST_F(FiltroGlobal2Test, NewRowsStartFromTheDefaultsAndOperatorsClearTheValues)
{
    driver.OnModal("F_FiltroGlobal2", [this](Form&) {
        auto& q = dialogo->Q_Criterio;
        q.Append();
        EXPECT_EQ(q.FieldByName("CONECTOR").AsString(), "E");
        EXPECT_EQ(q.FieldByName("OPERADOR").AsString(), "IGUAL");
        EXPECT_EQ(q.FieldByName("CAMPO").AsString(), "CODIGO");
        // Both values are filled so that the operator changes have something to clear: ENTRE keeps
        // VALOR2, MAIOR clears and locks it, and NULO does the same to VALOR1.
        q.FieldByName("VALOR1").SetAsString("1");
        q.FieldByName("VALOR2").SetAsString("2");
        q.FieldByName("OPERADOR").SetAsString("ENTRE");
        EXPECT_EQ(q.FieldByName("VALOR2").AsString(), "2");
        EXPECT_FALSE(dialogo->DBEdit2->ReadOnly);
        q.FieldByName("OPERADOR").SetAsString("MAIOR");
        EXPECT_TRUE(q.FieldByName("VALOR2").IsNull());
        EXPECT_TRUE(dialogo->DBEdit2->ReadOnly);
        q.FieldByName("OPERADOR").SetAsString("NULO");
        EXPECT_TRUE(q.FieldByName("VALOR1").IsNull());
        EXPECT_TRUE(dialogo->DBEdit1->ReadOnly);
        dialogo->B_Cancela->click();
    });
    dialogo->Filtro(lista);
    EXPECT_FALSE(dialogo->OK);
    EXPECT_EQ(dialogo->DBComboBox1->Items, (std::vector<std::string>{"CODIGO", "SIGLA", "NOME", "CADASTRO"}));
    driver.Verify();
}

TEST_F(FiltroGlobal2Test, ConnectorFieldAndOperatorArePickedFromTheirListsOnTheCurrentRow)
{
    const auto indice = [](const DBComboBox& combo, const std::string& item) {
        const auto achado = std::find(combo.Items.begin(), combo.Items.end(), item);
        EXPECT_NE(achado, combo.Items.end()) << item;
        return static_cast<int>(achado - combo.Items.begin());
    };
    driver.OnModal("F_FiltroGlobal2", [&](Form&) {
        auto& d = *dialogo;
        EXPECT_EQ(d.DBComboBox3->Items, (std::vector<std::string>{"E", "OU"}));
        EXPECT_EQ(d.DBComboBox2->Items,
                  (std::vector<std::string>{"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL",
                                            "INICIADO", "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
        // This row is posted with its defaults E, CODIGO and IGUAL and becomes the condition on 3;
        // the picks below act on the second row.
        d.Q_Criterio.Append();
        d.Q_Criterio.FieldByName("VALOR1").SetAsString("3");
        d.Q_Criterio.Post();
        d.Q_Criterio.Append();
        EXPECT_EQ(d.DBComboBox1->Text(), "CODIGO") << "a new row shows its default field";
        d.DBComboBox3->select_item(indice(*d.DBComboBox3, "OU"));
        d.DBComboBox1->select_item(indice(*d.DBComboBox1, "SIGLA"));
        d.DBComboBox2->select_item(indice(*d.DBComboBox2, "ENTRE"));
        EXPECT_FALSE(d.DBEdit2->ReadOnly) << "the operator's rule runs on the picked value";
        d.DBEdit1->set_text("A");
        d.DBEdit2->set_text("B");
        // The second row has not been posted here, yet its condition is expected in the SQL, so OK
        // must take the pending edit too.
        d.B_OK->click();
    });
    dialogo->Filtro(lista);
    EXPECT_TRUE(dialogo->OK);
    EXPECT_EQ(lista.SQL()[3], "  \"CODIGO\" = 3");
    EXPECT_EQ(lista.SQL()[4], "OR  \"SIGLA\" BETWEEN 'A' AND 'B'");
    driver.Verify();
}

TEST(FiltroGlobal2Literais, NumbersAreParsedStrictlyIntoPlainLiterals)
{
    struct Case {
        const char* typed;
        const char* literal;
    };
    // A null literal means refusal. A decimal comma becomes a point, and a plus sign and leading
    // zeros go, so +007.5 gives 7.5 and 000 gives 0. Thousands separators, exponents, blanks and a
    // comma with no digits after it are refused.
    const Case cases[] = {{"42", "42"}, {"-1,50", "-1.50"}, {"+007.5", "7.5"}, {"0", "0"}, {"000", "0"},
                          {"1; DROP", nullptr}, {"1e3", nullptr}, {"1.000,00", nullptr}, {"", nullptr},
                          {"1,", nullptr}, {"-", nullptr}, {"0x10", nullptr}, {" 1", nullptr}};
    for (const auto& c : cases) {
        const auto literal = C_FiltroGlobal2::LiteralNumero(c.typed);
        if (c.literal)
            EXPECT_EQ(literal.value_or("<none>"), c.literal) << c.typed;
        else
            EXPECT_FALSE(literal) << c.typed;
    }
    // Unlike numbers, dates may have surrounding blanks. Day and month are padded to two digits,
    // and a day the calendar lacks gives no literal.
    EXPECT_EQ(C_FiltroGlobal2::LiteralData(" 5/3/2024 ").value_or(""), "TO_DATE('05/03/2024', 'DD-MM-YYYY')");
    EXPECT_FALSE(C_FiltroGlobal2::LiteralData("31/02/2024"));
}
