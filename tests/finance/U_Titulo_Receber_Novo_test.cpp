/*
 * Covers the list of receivable titles, its record form and the dialogs opened from them, first as
 * pure rules and then through live forms over a test database. TituloReceberTest seeds the shared
 * master data and builds the list on the first call of Lista(); the derived fixtures add titles,
 * commitments, instalments, comments, slips or approval states. List and record form are reached
 * through global pointers and share one dataset, Q_Titulo_Receber. That dataset holds its own copy
 * of the rows, so after a change by SQL it has to be reopened before a form shows it. Expected
 * dialogs are queued on the scripted driver before the click that raises them, and Verify() checks
 * them afterwards.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_Erro.h"
#include "core/U_Preview.h"
#include "core/C_PesquisaGlobal.h"
#include "finance/U_Acompanhamento_Titulo_Receber.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "finance/U_Titulo_Receber_Inconsistencias.h"
#include "core/U_Notify.h"
#include "platform/os/Files.h"
#include "platform/os/Shell.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include <unistd.h>

using namespace platform::ui;
using namespace U_Titulo_Receber_Novo;
using platform::text::DateTime;
using platform::text::Variant;

// The table holds the seven combinations with at least one box checked; the form prevents the
// eighth by checking another box when the last one is cleared. Read with the list tests below,
// CRITERIO-A keeps unsettled titles, B drops those past due, C keeps those past due whether
// settled or not, and D keeps settled ones. All three boxes together need no block.
TEST(TituloReceberRegras, TheStateBoxesSwitchTheirBlocks)
{
    struct Case {
        bool aberto, liquidado, vencido;
        std::vector<std::string> blocos;
    };
    const Case cases[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}}, {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},                {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},                {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlocosSituacao(c.aberto, c.liquidado, c.vencido), c.blocos) << c.aberto << c.liquidado << c.vencido;
}

// Three choices act on the typed text. It is trimmed, then put in upper case for case choice 0,
// lower case for 1 and left alone for 2, and the operator adds the wildcards: " ab " with
// "Contendo" gives "%AB%". Item 20 skips the case change, because its stored words are exactly
// "Sim" and "Não".
TEST(TituloReceberRegras, TheContentReachesItsParameterAsTheCaseChoiceAndOperatorSay)
{
    struct Case {
        const char* conteudo;
        const char* operador;
        int caixa;
        int item;
        const char* valor;
    };
    const Case cases[] = {
        {" ab ", "Contendo", 0, 0, "%AB%"}, {"Ab", "Iniciado", 1, 0, "ab%"},   {"Ab", "Finalizado", 2, 0, "%Ab"},
        {"Ab", "=", 0, 0, "AB"},            {"Não", "=", 0, 20, "Não"},         {"Sim", "Contendo", 1, 20, "%Sim%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValorTexto(c.conteudo, c.operador, c.caixa, c.item), c.valor) << c.conteudo << " " << c.operador;
    // The three text operators differ in where the wildcard goes, not in the SQL operator, so all
    // of them become LIKE. A comparison sign passes through unchanged.
    for (const char* op : {"Contendo", "Iniciado", "Finalizado"})
        EXPECT_EQ(OperadorSQL(op), "LIKE");
    EXPECT_EQ(OperadorSQL(">="), ">=");
    // Item 20 accepts its two words in whatever case, and "NAO" without the accent, and turns them
    // into the spelling the query compares with.
    EXPECT_EQ(NormalizaConteudo(20, "NAO"), "Não");
    EXPECT_EQ(NormalizaConteudo(20, "não"), "Não");
    EXPECT_EQ(NormalizaConteudo(20, "sIM"), "Sim");
    EXPECT_EQ(NormalizaConteudo(0, "nao"), "nao") << "only the slip item";
    // The item chosen decides which operators are offered: comparisons for item 11, text operators
    // for item 0, and the single "Between" for the period.
    EXPECT_EQ(OperadoresItem(11), kOperadoresComparacao);
    EXPECT_EQ(OperadoresItem(0), kOperadoresTexto);
    EXPECT_EQ(OperadoresItem(kItemPeriodo), std::vector<std::string>{"Entre"});
}

TEST(TituloReceberRegras, ColoursOrderingAndRounding)
{
    // A fixed day keeps the colour cases independent of the clock. An unsettled title is red once
    // its due date lies before this day, and a settled one is black however late it was due.
    const DateTime hoje = platform::text::EncodeDate(2024, 3, 15);
    EXPECT_EQ(CorTitulo(Variant::Null(), Variant(hoje - 1), hoje, false), clRed);
    // A due date later on the same day, hoje + 0.7, is still blue. The hour must not turn a title
    // of today into something else.
    EXPECT_EQ(CorTitulo(Variant::Null(), Variant(hoje + 0.7), hoje, false), clBlue);
    EXPECT_EQ(CorTitulo(Variant(hoje - 5), Variant(hoje - 9), hoje, false), clBlack);
    // With the last argument true the text is white, even for a title that would otherwise be red.
    EXPECT_EQ(CorTitulo(Variant::Null(), Variant(hoje - 1), hoje, true), clWhite);
    // True stands for descending. The separator is " ," with the blank before the comma, and the
    // list's own sort text is compared with the same spelling further down.
    EXPECT_EQ(MontaOrdenacao({{"DATA_VENCIMENTO", true}, {"VALOR", false}}), "DATA_VENCIMENTO DESC ,VALOR ASC");
    // Halves go to the even digit: 0.125 becomes 0.12 because 2 is even, while 0.375 becomes 0.38
    // because 7 is odd.
    EXPECT_DOUBLE_EQ(RoundByType(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(RoundByType(2, 0.375), 0.38);
    EXPECT_DOUBLE_EQ(RoundByType(4, 2.71828), 2.7183);
    // Halves of the decimal value, not of its binary approximation (1.015 x 100 is 101.49999...).
    EXPECT_DOUBLE_EQ(RoundByType(2, 1.015), 1.02);
    // Again the even neighbour: 1.225 stays at 1.22 and 0.545 at 0.54, while 0.00015 at four
    // places goes up from 1 to 2.
    EXPECT_DOUBLE_EQ(RoundByType(2, 1.225), 1.22);
    EXPECT_DOUBLE_EQ(RoundByType(2, 0.5 + 0.045), 0.54);
    EXPECT_DOUBLE_EQ(RoundByType(4, 0.00015), 0.0002);
}

TEST(TituloReceberRegras, InterestAndFineFollowTheirMethods)
{
    using U_Titulo_Receber_Novo_Detalhe::CalculaMoraMulta;
    // By default the daily interest is a percentage and the fine an amount: 1000 x 2 / 100 gives
    // 20, and the fine stays 10. METODO_C turns both round: the interest stays 2 and the fine is
    // 1000 x 10 / 100, which is 100. The method's name is matched without regard to case.
    const auto comum = CalculaMoraMulta(1000, 2, 10, "", "METODO_A");
    EXPECT_DOUBLE_EQ(comum.mora_diaria, 20);
    EXPECT_DOUBLE_EQ(comum.multa, 10);
    const auto c = CalculaMoraMulta(1000, 2, 10, "metodo_c", "METODO_C");
    EXPECT_DOUBLE_EQ(c.mora_diaria, 2);
    EXPECT_DOUBLE_EQ(c.multa, 100);
    // The decimal percentage: 1234.10 x 3 / 100 is 37.022999999999996 in binary.
    EXPECT_EQ(CalculaMoraMulta(1234.10, 3, 0, "", "").mora_diaria, 37.023);
    // Compared with EXPECT_EQ on purpose of exactness: EXPECT_DOUBLE_EQ tolerates a few units in
    // the last place and would also accept the binary product 37.022999999999996.
    EXPECT_EQ(CalculaMoraMulta(1234.10, 0, 3, "", "METODO_C").multa, 37.023);
}

// The counter is the title's own instalment plus one, after trimming: " 4512 " gives 4513. A part
// that is not a number, or an empty one, gives 1.
TEST(TituloReceberRegras, TheInstalmentCounterStartsAfterTheTitlesOwn)
{
    EXPECT_EQ(U_GerarParcelasContasReceber::ContadorInicial("1"), 2);
    EXPECT_EQ(U_GerarParcelasContasReceber::ContadorInicial(" 4512 "), 4513);
    EXPECT_EQ(U_GerarParcelasContasReceber::ContadorInicial("A"), 1);
    EXPECT_EQ(U_GerarParcelasContasReceber::ContadorInicial(""), 1);
}

namespace {

// A company, a customer, a species and a handful of titles around today.
class TituloReceberTest : public CoreTest {
protected:
    // The day comes through DataHoraServidor and is cut to midnight, so offsets such as hoje - 1
    // are whole days. Company 1 is the current one; company 2 exists to show whether a list is
    // limited to one company.
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(Variant(1));
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CODIGO_INDICE", 1}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}, {"CODIGO_INDICE", 1}});
        // The separator "/" is what the instalment tests rely on when they split "4512/1" into the
        // number and its instalment.
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"SEPARADOR_SUFIXO_PARCELA", "/"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 770}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"ID_ENTIDADE", 770}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        // Two species are needed: the fixture's titles carry DM, while a new title takes the
        // greatest code, which is NP.
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}, {"DESCRICAO", "Duplicata"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 6}, {"CODIGO_ESPECIE", "NP"}, {"DESCRICAO", "Promissória"}});
    }
    // The list goes before the base teardown, so the form does not outlive the set-up it was built
    // on.
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }

    // Inserts straight into the table, past the form's rules. A null settlement date makes an open
    // title, and the original due date equals the due date. The company goes into both company
    // columns. Once the list has been opened, a row added here is not in it until the next search
    // or reopening.
    void Titulo(int chave, const char* numero, DateTime vencimento, double valor, Variant baixa = Variant::Null(),
                int empresa = 1)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", empresa}, {"CODIGO_EMPRESA_LOCAL", empresa},
                   {"NUMERO_TITULO", numero}, {"VALOR", valor}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 77},
                   {"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", hoje - 40},
                   {"DATA_VENCIMENTO", vencimento}, {"DATA_VENCIMENTO_ORIGINAL", vencimento}, {"DATA_BAIXA", baixa},
                   {"ORIGEM", "D"}, {"CODIGO_INDICE", 1}});
    }

    // Builds and shows the list on the first call and returns the same form afterwards. Rows
    // seeded before that first call are read by its opening query. The global pointer is set
    // before Show, so code running during Show can already reach the list.
    TF_Titulo_Receber_Novo& Lista()
    {
        if (!lista) {
            lista.reset(Create<TF_Titulo_Receber_Novo>(nullptr));
            F_Titulo_Receber_Novo = lista.get();
            lista->Show();
        }
        return *lista;
    }

    // The titles' numbers the list shows, in its order.
    std::string Numeros()
    {
        auto& q = Lista().Q_Titulo_Receber;
        std::string numeros;
        // Walks the shared dataset to its end and leaves the cursor there; a test that needs a
        // particular title has to locate it again.
        for (q.First(); !q.Eof(); q.Next())
            numeros += q.FieldByName("NUMERO_TITULO").AsString() + " ";
        return numeros;
    }

    // Sets the search up in the order a user would. The change handler of the item box runs before
    // the operator is chosen, because it refills the operator box with what the item allows. An
    // operator that is not offered would yield an index past the last entry.
    void Pesquisa(int item, const char* operador, const char* conteudo)
    {
        auto& l = Lista();
        l.ComboBox1->SetItemIndex(item);
        l.ComboBox1Change(l.ComboBox1);
        l.ComboBox2->SetItemIndex(static_cast<int>(
            std::find(l.ComboBox2->Items.begin(), l.ComboBox2->Items.end(), operador) - l.ComboBox2->Items.begin()));
        l.Word_Search->SetText(conteudo);
        l.B_PesquisaClick(l.B_Pesquisa);
    }

    // The wanted boxes are checked first: unchecking the last checked one would check another.
    void Situacoes(bool aberto, bool liquidado, bool vencido)
    {
        CheckBox* caixas[] = {Lista().CB_Abertos, Lista().CB_Liquidados, Lista().CB_Vencidos};
        const bool marcas[] = {aberto, liquidado, vencido};
        // Two passes are needed to go, for example, from open alone to settled alone: the settled
        // box is checked while the open one still is, and only then is the open one cleared.
        for (int i = 0; i < 3; ++i)
            if (marcas[i])
                caixas[i]->SetChecked(true);
        for (int i = 0; i < 3; ++i)
            if (!marcas[i])
                caixas[i]->SetChecked(false);
    }

    // The numbers shown, in key order.
    std::string Titulos()
    {
        auto& q = Lista().Q_Titulo_Receber;
        // The map sorts by key, which makes the result independent of the list's current order;
        // Numeros() is the helper for tests about the order itself.
        std::map<double, std::string> porChave;
        for (q.First(); !q.Eof(); q.Next())
            porChave[q.FieldByName("CHAVE").AsFloat()] = q.FieldByName("NUMERO_TITULO").AsString();
        std::string numeros;
        for (const auto& [chave, numero] : porChave)
            numeros += numero + " ";
        return numeros;
    }

    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }

    DateTime hoje{};
    Owned<TF_Titulo_Receber_Novo> lista;
    ScriptedDriver driver;
};

class TituloReceberPesquisaTest : public TituloReceberTest {
protected:
    // Each title sits on an edge. AB-1 and ab-2 differ in case, by one cent around 100,50 and by
    // one day around today. MAR-1, MAR-31 and ABR-1 surround the ends of March 2023. LQ-3 is both
    // settled and past due, and OUTRA-7 belongs to company 2.
    void SetUp() override
    {
        TituloReceberTest::SetUp();
        Titulo(1, "AB-1", hoje, 100.50);
        Titulo(2, "ab-2", hoje - 1, 100.49);
        Titulo(3, "LQ-3", hoje - 10, 300, Variant(hoje - 2));
        Titulo(4, "MAR-1", platform::text::EncodeDate(2023, 3, 1), 10);
        Titulo(5, "MAR-31", platform::text::EncodeDate(2023, 3, 31), 20);
        Titulo(6, "ABR-1", platform::text::EncodeDate(2023, 4, 1), 30);
        Titulo(7, "OUTRA-7", hoje + 5, 70, Variant::Null(), 2);
    }
};

}

TEST_F(TituloReceberPesquisaTest, TheStateBoxesChooseOpenSettledAndOverdueTitles)
{
    // A title due today, AB-1, counts as open and not as overdue; ab-2, due yesterday, is already
    // left out.
    EXPECT_EQ(Titulos(), "AB-1 OUTRA-7 ") << "at show: open titles due today or later, every company";
    struct Case {
        bool aberto, liquidado, vencido;
        const char* numeros;
    };
    // LQ-3 was due ten days ago and is settled: it appears wherever settled titles are wanted, but
    // not under overdue alone, which asks for unsettled titles.
    const Case cases[] = {
        {true, false, true, "AB-1 ab-2 MAR-1 MAR-31 ABR-1 OUTRA-7 "},
        {false, true, false, "LQ-3 "},
        {false, false, true, "ab-2 MAR-1 MAR-31 ABR-1 "},
        {false, true, true, "ab-2 LQ-3 MAR-1 MAR-31 ABR-1 "},
        {true, true, false, "AB-1 LQ-3 OUTRA-7 "},
    };
    for (const Case& c : cases) {
        Situacoes(c.aberto, c.liquidado, c.vencido);
        // Changing the boxes does not reopen the list by itself here; the search does.
        Lista().B_PesquisaClick(nullptr);
        EXPECT_EQ(Titulos(), c.numeros) << c.aberto << c.liquidado << c.vencido;
    }
    // The last case left open and settled checked, which showed three titles. Choosing company 2
    // keeps OUTRA-7 out of them without a further search.
    Lista().DBLookupComboBox1->SetKeyValue(Variant(2.0));
    Lista().DBLookupComboBox1Click(nullptr);
    EXPECT_EQ(Titulos(), "OUTRA-7 ") << "the company box reopens for that company";
}

TEST_F(TituloReceberPesquisaTest, TheLastStateBoxUncheckedChecksAnother)
{
    auto& l = Lista();
    // check() acts as the user's click. Clearing the last box checks another, and clearing that
    // one leads back to the first, so the list is never asked for no state at all.
    l.CB_Abertos->check(false);
    EXPECT_TRUE(l.CB_Liquidados->Checked());
    l.CB_Liquidados->check(false);
    EXPECT_TRUE(l.CB_Abertos->Checked());
}

TEST_F(TituloReceberPesquisaTest, TypedContentSearchesItsFieldWithTheOperatorAndCase)
{
    // With the three boxes checked no state block is applied, so each case below depends on the
    // typed content alone.
    Situacoes(true, true, true);
    struct Case {
        int item;
        const char* operador;
        const char* conteudo;
        const char* numeros;
    };
    // The typed "ab" is put in upper case while the stored number is compared as it is, so ab-2
    // does not match. The value is read with a decimal comma and the bound is included: 100,50
    // finds AB-1 but not the 100,49 of ab-2. No title has a slip, so "nao" lists them all and
    // "Sim" none.
    const Case cases[] = {
        {0, "Contendo", "ab", "AB-1 ABR-1 "},
        {0, "Iniciado", "ab-", "AB-1 "},
        {11, ">=", "100,50", "AB-1 LQ-3 "},
        {1, "=", "3", "LQ-3 "},
        {20, "=", "nao", "AB-1 ab-2 LQ-3 MAR-1 MAR-31 ABR-1 OUTRA-7 "},
        {20, "=", "Sim", ""},
        {8, "=", "01/03/2023", "MAR-1 "},
    };
    for (const Case& c : cases) {
        Pesquisa(c.item, c.operador, c.conteudo);
        EXPECT_EQ(Titulos(), c.numeros) << c.item << " " << c.operador << " " << c.conteudo;
    }
    Pesquisa(20, "=", "sIM");
    // The corrected word is also written back into the edit, so the user sees what was searched.
    EXPECT_EQ(Lista().Word_Search->Text(), "Sim");
    // Case choice 2 searches the text as typed: "ab" now finds ab-2 and no longer AB-1.
    Lista().RG_Caixa->SetItemIndex(2);
    Pesquisa(0, "Contendo", "ab");
    EXPECT_EQ(Titulos(), "ab-2 ") << "identical case";
}

TEST_F(TituloReceberPesquisaTest, ThePeriodIncludesBothEnds)
{
    Situacoes(true, true, true);
    auto& l = Lista();
    l.ComboBox1->SetItemIndex(kItemPeriodo);
    l.ComboBox1Change(l.ComboBox1);
    // Choosing the period swaps the text edit for the two date edits and leaves "Entre" as the
    // operator.
    EXPECT_TRUE(l.pnlPeriodo->Visible);
    EXPECT_FALSE(l.Word_Search->Visible);
    EXPECT_EQ(l.ComboBox2->Text(), "Entre");
    // The two ends are the due dates of MAR-1 and MAR-31 themselves; ABR-1, one day later, must
    // stay out.
    l.edtDataInicial->SetDate(platform::text::EncodeDate(2023, 3, 1));
    l.edtDataFinal->SetDate(platform::text::EncodeDate(2023, 3, 31));
    l.B_PesquisaClick(nullptr);
    EXPECT_EQ(Numeros(), "MAR-1 MAR-31 ");
}

TEST_F(TituloReceberPesquisaTest, ANumberItemWithTextFailsAndLeavesTheListClosed)
{
    Situacoes(true, true, true);
    for (int item : {1, 11}) {
        // Items 1 and 11 need a number. The failure must not leave the previous rows on show as if
        // they were the answer, nor the wait cursor on the screen.
        EXPECT_ANY_THROW(Pesquisa(item, "=", "abc")) << item;
        EXPECT_FALSE(Lista().Q_Titulo_Receber.Active());
        EXPECT_EQ(App().Screen.Cursor, crDefault);
    }
    // Item 14 does not fail on text: it falls back to 0, which no title here has, so the search
    // runs and shows nothing.
    Pesquisa(14, "=", "abc");
    EXPECT_EQ(Numeros(), "") << "a bordereau that is no number searches 0";
}

TEST_F(TituloReceberPesquisaTest, OneTitleAskedByKeyShowsWhateverTheStates)
{
    auto& q = Lista().Q_Titulo_Receber;
    q.Close();
    // A key overrides the state boxes: only the open box is checked after Show, and the settled
    // LQ-3 still appears. The dataset has to be closed before its parameter is changed and opened
    // again for the change to count.
    q.ParamByName("CHAVE").SetAsFloat(3);
    q.Open();
    EXPECT_EQ(Numeros(), "LQ-3 ");
    EXPECT_EQ(q.FieldByName("GERADO").AsString(), "Não");
}

TEST_F(TituloReceberPesquisaTest, TheGridSortBecomesTheOrderAndSurvivesASearch)
{
    Situacoes(true, false, true);
    Lista().B_PesquisaClick(nullptr);
    auto& v = *Lista().view_TituloReceber;
    // click_title takes a position among the visible columns, so the position is looked up by
    // field name each time; it does not depend on the order in which the columns were declared.
    auto indice = [&](const char* campo) {
        const auto colunas = v.VisibleColumns();
        return static_cast<int>(std::find(colunas.begin(), colunas.end(), v.GetColumnByFieldName(campo)) - colunas.begin());
    };
    // The first click on a heading sorts upwards and the second turns it downwards. Clicking
    // another heading adds it behind the first instead of replacing it.
    v.click_title(indice("DATA_VENCIMENTO"));
    v.click_title(indice("DATA_VENCIMENTO"));
    v.click_title(indice("VALOR"));
    EXPECT_EQ(Lista().OrdenacaoCxGrid, "DATA_VENCIMENTO DESC ,VALOR ASC");
    // The due dates run from five days ahead down to 1 March 2023. They all differ, so the value,
    // the second criterion, never has to decide; LQ-3 is out because the settled box is clear.
    const std::string esperado = "OUTRA-7 AB-1 ab-2 ABR-1 MAR-31 MAR-1 ";
    EXPECT_EQ(Numeros(), esperado);
    Lista().B_PesquisaClick(nullptr);
    EXPECT_EQ(Numeros(), esperado);
}

TEST_F(TituloReceberPesquisaTest, MarksChangeWithoutAnyRuleAndAreNeverStored)
{
    // A commitment of an expense group would refuse any post that ran the rules.
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 9}, {"TIPO", "D"}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 90}, {"CODIGO_GRUPO_EMPENHO", 9}});
    // Commitment 90 belongs to a group of type D, which the post rules refuse. It is set before
    // the list is first opened, so the rows carry it when the marks are changed.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 90");
    auto& l = Lista();
    // The argument 1 marks and -1 inverts, so inverting right after marking everything brings each
    // mark back to 0.
    l.MarcaTodos(1);
    auto& q = l.Q_Titulo_Receber;
    for (q.First(); !q.Eof(); q.Next())
        EXPECT_EQ(q.FieldByName("check").AsInteger(), 1);
    l.MarcaTodos(-1);
    for (q.First(); !q.Eof(); q.Next())
        EXPECT_EQ(q.FieldByName("check").AsInteger(), 0);
    EXPECT_FALSE(l.vSelecao);
    // A new search reads the titles again, and a mark that was never written comes back as 0.
    l.B_PesquisaClick(nullptr);
    EXPECT_EQ(q.FieldByName("check").AsInteger(), 0);
    driver.Verify();
}

TEST_F(TituloReceberTest, WithoutFilterOptionsTheGridHoldsAWindowAndTheMarksReachOnlyItsRows)
{
    // Thirty titles more than the grid's window, so what lies inside and outside the window can be
    // told apart by count.
    const int total = kJanelaGrade + 30;
    for (int i = 1; i <= total; ++i)
        Titulo(1000 + i, ("W-" + std::to_string(i)).c_str(), hoje + 1, 10);
    auto& l = Lista();
    auto& q = l.Q_Titulo_Receber;
    auto marcados = [&] {
        int n = 0;
        // Counts over the dataset, which has every title, and not over the rows the grid holds.
        // The cursor is put back on the first row.
        for (q.First(); !q.Eof(); q.Next())
            n += q.FieldByName("check").AsInteger();
        q.First();
        return n;
    };
    EXPECT_EQ(q.RecordCount(), total);
    EXPECT_EQ(static_cast<int>(l.view_TituloReceber->Records().size()), kJanelaGrade);
    // The button works on the rows the grid holds, so only the window is marked although the
    // dataset has thirty more.
    l.btnSelecionarTodos->click();
    EXPECT_EQ(marcados(), kJanelaGrade);
    q.Last();
    EXPECT_EQ(static_cast<int>(l.view_TituloReceber->Records().size()), total) << "scrolling to the end fetched the rest";
    // Once the last row was reached the grid holds everything. The inversion clears the marks of
    // the first window and sets the other thirty.
    l.btnInverterSelecao->click();
    EXPECT_EQ(marcados(), 30);
    // Switching the filter options on takes effect for the rows at the next search, which loads
    // them all.
    l.ToggleSwitchFiltros->SetChecked(true);
    l.B_PesquisaClick(l.B_Pesquisa);
    EXPECT_EQ(static_cast<int>(l.view_TituloReceber->Records().size()), total);
    l.btnSelecionarTodos->click();
    EXPECT_EQ(marcados(), total) << "with the filter options every row is held";
    l.ToggleSwitchFiltros->SetChecked(false);
    EXPECT_EQ(static_cast<int>(l.view_TituloReceber->Records().size()), kJanelaGrade) << "the toggle applies at once";
    driver.Verify();
}

TEST_F(TituloReceberPesquisaTest, RowsAreColouredByTheirState)
{
    Situacoes(true, true, true);
    Lista().B_PesquisaClick(nullptr);
    auto& v = *Lista().view_TituloReceber;
    CxGridDBColumn& numero = *v.GetColumnByFieldName("NUMERO_TITULO");
    std::map<std::string, TColor> cores;
    // The texts of a record are stored by column index, so the number column's own index finds the
    // title, and the style is asked for that same cell.
    for (const ViewRecord& r : v.Records())
        cores[r.Texts[static_cast<size_t>(numero.Index())]] = v.CellStyleOf(r, numero).TextColor;
    // The same three colours as in the rule test, now reached through the grid: due today is blue,
    // due yesterday red and settled black.
    EXPECT_EQ(cores["AB-1"], clBlue);
    EXPECT_EQ(cores["ab-2"], clRed);
    EXPECT_EQ(cores["LQ-3"], clBlack);
}

TEST_F(TituloReceberPesquisaTest, TheListingShowsTheStatesTheCompanyAndTheTotals)
{
    Situacoes(true, false, true);
    Lista().B_PesquisaClick(nullptr);
    std::string textos;
    // The viewer is rendered before its pages are read. The texts are joined with "|", so an
    // expected piece such as "|Total|330,99|" also proves that the texts follow each other
    // directly.
    driver.OnModal("TF_Preview", [&](Form& f) {
        auto& p = dynamic_cast<TF_Preview&>(f);
        p.ppViewer1->Render();
        for (const auto& pagina : p.ppViewer1->Pages().Pages())
            for (const auto* t : pagina.Texts())
                textos += t->text + "|";
        f.Close();
    });
    Lista().B_Print->click();
    driver.Verify();
    // The total adds the six unsettled titles: 100,50 + 100,49 + 10 + 20 + 30 + 70 gives 330,99.
    // Nothing was received, so the middle figure is 0,00 and the last one equals the first.
    for (const char* texto : {"Listagem de Títulos a Receber|", "|[X] Abertos|", "|[ ] Liquidados|", "|[X] Vencidos|",
                              "|Empresa: <Todas>|", "|Vr. Atualizado|", "|MAR-31|", "|Total|330,99|0,00|330,99|"})
        EXPECT_NE(textos.find(texto), std::string::npos) << texto << "\n" << textos;
    EXPECT_EQ(textos.find("LQ-3"), std::string::npos) << "the settled title is not listed";
}

namespace {

// New titles: the insert defaults and the post rules.
class TituloReceberGravacaoTest : public TituloReceberTest {
protected:
    // One commitment per group type, numbered ten times the group: 10 for revenue, 20 for the type
    // "I" and 30 for expenses. The post rule accepts the first two.
    void SetUp() override
    {
        TituloReceberTest::SetUp();
        for (auto [grupo, tipo] : {std::pair{1, "R"}, std::pair{2, "I"}, std::pair{3, "D"}}) {
            db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", grupo}, {"TIPO", tipo}});
            db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", grupo * 10}, {"DESCRICAO", tipo}, {"CODIGO_GRUPO_EMPENHO", grupo}});
        }
    }

    // Starts a new title and fills what the tests need to post it. The dataset is returned still
    // in insert state, so the caller decides whether to post or cancel. The due date, 1 July 2030,
    // is a Monday, so the weekend rule does not move it.
    platform::db::Query& Novo()
    {
        auto& q = Lista().Q_Titulo_Receber;
        q.Insert();
        q.FieldByName("NUMERO_TITULO").SetAsString("N-1");
        q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
        q.FieldByName("VALOR").SetAsFloat(100);
        q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::EncodeDate(2030, 7, 1));
        return q;
    }
};

}

TEST_F(TituloReceberGravacaoTest, ANewTitleUnderAllCompaniesTakesTheDefaults)
{
    auto& q = Novo();
    // These defaults were set by the insert, before any post: both companies are the current one
    // although the list shows all companies.
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL_EMPRESA_ORIGEM").AsString(), "Frigorífico") << "the local company's exit ran";
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "D");
    EXPECT_EQ(q.FieldByName("SITUACAO_APROVACAO").AsString(), "P");
    EXPECT_EQ(q.FieldByName("DESCRICAO_SITUACAO_APROVACAO").AsString(), "Pendente");
    EXPECT_EQ(q.FieldByName("NUMERO_TITULO_BANCO").AsString(), ".");
    EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "NP") << "the greatest species code";
    EXPECT_EQ(q.FieldByName("CIFRA_MOEDA_NACIONAL").AsString(), "R$");
    EXPECT_EQ(q.FieldByName("CODIGO_INDICE").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime().Value(), platform::text::Today().Value());
    // Post runs the rules but keeps the row in the dataset; ApplyUpdates writes it to the table
    // that the next queries read.
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(Valor("SELECT MANUAL || '|' || SEQUENCIAL_ESPECIE_TITULO || '|' || ORIGEM || '|' || NUMERO_TITULO_BANCO "
                    "FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'N-1'").AsString(),
              "1|6|D|.");
    EXPECT_TRUE(Valor("SELECT DATA_VENCIMENTO_ORIGINAL FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'N-1'").IsNull())
        << "the post takes no original due date from the due date";
    driver.Verify();
}

TEST_F(TituloReceberGravacaoTest, TheCommitmentMustBeOfARevenueGroup)
{
    auto& q = Novo();
    // Commitment 30 is of an expense group and 99 does not exist; both get the same message. The
    // refused post leaves the dataset in insert state, so the loop can try the next code on the
    // same title.
    for (double empenho : {30.0, 99.0}) {
        q.FieldByName("CODIGO_EMPENHO").SetAsFloat(empenho);
        driver.ExpectMessage(MsgDlgType::Error,
                             "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
        EXPECT_THROW(q.Post(), platform::db::EAbort) << "a group of expenses or no commitment at all";
        driver.Verify();
    }
    // Both accepted kinds are posted in turn. Edit() reopens the row for the next round, and the
    // last one is dropped by Cancel().
    for (double empenho : {10.0, 20.0}) {
        q.FieldByName("CODIGO_EMPENHO").SetAsFloat(empenho);
        q.Post();
        q.Edit();
    }
    q.Cancel();
}

TEST_F(TituloReceberGravacaoTest, AnAdvanceReimbursementCannotPassTheAdvance)
{
    // The advance is worth 1000 and 600 of it is already compensated, which leaves 400 for the two
    // reimbursement titles of 300 and 100.
    db.Insert("TALVO_FIN.ADIANTAMENTO_FORNECEDOR", {{"ID_ADIANTAMENTO_FORNECEDOR", 1}, {"SEQUENCIAL_TITULO_PAGAR", 900},
                                                    {"VALOR_ADIANTAMENTO", 1000}, {"DATA_CRIACAO", platform::text::EncodeDate(2024, 5, 2)}});
    db.Insert("TALVO_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_VENCIMENTO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 900}, {"VALOR_PAGO", 600}});
    Titulo(50, "R-1", hoje + 3, 300);
    Titulo(51, "R-2", hoje + 3, 100);
    for (int t : {50, 51})
        db.Insert("TALVO_FIN.ADIANTAMENTO_RESARCIMENTO", {{"ID_ADIANTAMENTO_FORNECEDOR", 1}, {"SEQUENCIAL_TITULO_RECEBER", t}});
    auto& q = Lista().Q_Titulo_Receber;
    ASSERT_TRUE(q.Locate("CHAVE", Variant(51.0)));
    q.Edit();
    q.FieldByName("check").SetAsInteger(1);
    // One cent too much: 300 + 100,01 + 600 is 1000,01. The value of 100, tried afterwards,
    // reaches exactly 1000 and passes, so the limit itself is allowed.
    q.FieldByName("VALOR").SetAsFloat(100.01);
    driver.ExpectMessage(MsgDlgType::Custom,
                         "Este título pertence a um Adiantamento de Fornecedores do dia 02/05/2024.A somatória dos "
                         "ressarcimentos: 400,01 com valor compensado :600,00, ultrapassa o valor do adiantamento:1000,00. "
                         "Por Favor, verifique!");
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    q.FieldByName("VALOR").SetAsFloat(100);
    q.Post();
    // The advance found while checking is kept in the list form during the post. It has to be 0
    // again afterwards, or it would still be set when the next title is posted.
    EXPECT_EQ(Lista().id_adiantamento_fornecedor, 0) << "reset after the post";
}

TEST_F(TituloReceberGravacaoTest, TheEmissionWindowOfManualTitles)
{
    // The parameter allows three days back from today, both ends included: today - 4 is refused
    // with the window in the message and today - 3 passes.
    db.Insert("TALVO_FIS.PARAMETRO_CONTABIL", {{"NOME", "p$dias_emissao_titulo_avulso"}, {"VALOR_N", 3}});
    auto& q = Novo();
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::Today() - 4);
    const std::string hojeTexto = platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today());
    const std::string inicio = platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today() - 3);
    driver.ExpectMessage(MsgDlgType::Warning, "Data de Emissão não permitida!\n Informe uma data entre " + inicio +
                                                  " e " + hojeTexto);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(platform::text::Today() - 3);
    q.Post();
    // Once the title is saved its emission date is closed to typing, even though a window is
    // configured.
    EXPECT_TRUE(F_Titulo_Receber_Novo_Detalhe->DBE_Data_Emissao->ReadOnly);
}

TEST_F(TituloReceberGravacaoTest, TheRecordFormOpensTheEmissionDateOnlyForNewManualTitlesWithAWindow)
{
    Titulo(61, "E-61", hoje + 5, 50);
    // Opens the record form through the new or the edit button and tells whether the emission date
    // can be typed. Enabled, writable and coloured as a window must agree, and a closed edit must
    // show the button colour.
    auto emissao = [&](bool novo) {
        auto& l = Lista();
        EXPECT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(61.0)));
        bool aberta = false;
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form& f) {
            auto* e = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f).DBE_Data_Emissao;
            aberta = e->Enabled && !e->ReadOnly && e->Color == clWindow;
            EXPECT_EQ(e->Color, aberta ? clWindow : clBtnFace);
            f.Close();
        });
        // Leaving a new title raises the question whether to save; it is answered No, so no title
        // is stored between the openings. It has to be queued before the click, because the click
        // does not return until the form is closed.
        if (novo)
            driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
        (novo ? l.B_Novo : l.B_Altera)->click();
        driver.Verify();
        return aberta;
    };
    EXPECT_FALSE(emissao(true)) << "no window configured";
    // The same new title is now open to typing, which shows that the window parameter is read at
    // each opening and not just once.
    db.Insert("TALVO_FIS.PARAMETRO_CONTABIL", {{"NOME", "p$dias_emissao_titulo_avulso"}, {"VALOR_N", 3}});
    EXPECT_TRUE(emissao(true));
    EXPECT_FALSE(emissao(false)) << "a stored title keeps its emission date";
}

TEST_F(TituloReceberGravacaoTest, ATitleOfAnotherBanksAccountIsRefusedAndTheCorrespondentSwapStays)
{
    // Bank 756 is a correspondent bank: its account 860 points at account 851 of bank 237. Those
    // two pairs are what the swap exchanges.
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 756}, {"NOME", "Cooperativa"}, {"BANCO_CORRESPONDENTE", 1}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 237}, {"NUMERO_CONTA", "48510"},
                                           {"NOME", "Cobrança Bradesco"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 860}, {"CODIGO_BANCO", 756}, {"NUMERO_CONTA", "7560"},
                                           {"NOME", "Cooperativa"}, {"SEQ_CONTA_CORRESPONDENTE", 851}});
    auto& q = Novo();
    // Account 851 belongs to bank 237 while the title names bank 756, so the post refuses it and
    // clears the account key, leaving no mismatched account on the title.
    q.FieldByName("CODIGO_BANCO").SetAsFloat(756);
    q.FieldByName("NUMERO_CONTA").SetAsString("48510");
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(851);
    driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Receber_Novo_Detalhe::kContaInvalida);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    EXPECT_TRUE(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull());
    // Account 860 does belong to bank 756. The post therefore goes through and then swaps: the
    // title is left with 237 and 851, and the chosen 756 and 860 move to the correspondent
    // columns.
    q.FieldByName("NUMERO_CONTA").SetAsString("7560");
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(860);
    q.Post();
    auto mostra = [&] {
        return q.FieldByName("CODIGO_BANCO").AsString() + "|" + q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsString() + "|" +
               q.FieldByName("BANCO_CORRESPONDENTE").AsString() + "|" + q.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsString() +
               "|" + q.FieldByName("NOME_BANCO_CORRESPONDENTE").AsString();
    };
    EXPECT_EQ(mostra(), "237|851|756|860|Cooperativa");
    EXPECT_TRUE(F_Titulo_Receber_Novo_Detalhe->Panel8->Visible);
    // The title now carries a normal bank with its correspondent filled. Posting it again must not
    // run the swap a second time and exchange the two pairs.
    q.Edit();
    q.FieldByName("VALOR").SetAsFloat(120);
    q.Post();
    EXPECT_EQ(mostra(), "237|851|756|860|Cooperativa") << "a second post keeps the swap";
}

TEST_F(TituloReceberGravacaoTest, AnInactiveAccountWithoutNumberIsRefusedAnActiveOnePasses)
{
    // Neither account has a number. The inactive one, 862, is refused with its own message; the
    // active one, 861, lets the post through, but the title does not keep an account without a
    // number.
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 861}, {"CODIGO_BANCO", 237}, {"ATIVA", "S"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 862}, {"CODIGO_BANCO", 237}, {"ATIVA", "N"}});
    auto& q = Novo();
    q.FieldByName("BANCO_CORRESPONDENTE").SetAsFloat(237);
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(862);
    driver.ExpectMessage(MsgDlgType::Warning, U_Titulo_Receber_Novo_Detalhe::kContaInativa);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    q.FieldByName("BANCO_CORRESPONDENTE").SetAsFloat(237);
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(861);
    q.Post();
    EXPECT_TRUE(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull()) << "an account without number is cleared";
}

// A code no customer has has no active entity either: the entity check refuses it.
TEST_F(TituloReceberGravacaoTest, AnUnknownCustomerIsRefusedAsAnInactiveEntity)
{
    auto& q = Novo();
    q.FieldByName("CODIGO_CLIENTE").SetAsFloat(4040);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_THROW(F_Titulo_Receber_Novo_Detalhe->DBEdit2Exit(nullptr), platform::db::EAbort);
    driver.Verify();
    // The customer row is changed before the exit handler runs, because the handler is what reads
    // the number for the label.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CGC = '12345678000190' WHERE CODIGO_CLIENTE = 77");
    q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
    F_Titulo_Receber_Novo_Detalhe->DBEdit2Exit(nullptr);
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL_CLIENTE").AsString(), "Açougue Bom Corte") << "the name beside the code";
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->Label_CNPJ_Cliente->Caption, "12345678000190");
}

namespace {

// The payee ("Cedente"): customer 78's entity is inactive, 79 is another active customer.
class CedenteTest : public TituloReceberGravacaoTest {
protected:
    // Customer 78 hangs on an inactive entity and serves the refusals. Customer 79 is active and
    // its name is stored in upper case.
    void SetUp() override
    {
        TituloReceberGravacaoTest::SetUp();
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 780}, {"RAZAO_SOCIAL", "Inativo"}, {"ATIVA", 0}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"ID_ENTIDADE", 780}, {"RAZAO_SOCIAL", "Inativo"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 790}, {"RAZAO_SOCIAL", "FRIGORÍFICO CEDENTE"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 79}, {"ID_ENTIDADE", 790}, {"RAZAO_SOCIAL", "FRIGORÍFICO CEDENTE"}});
    }
    TF_Titulo_Receber_Novo_Detalhe& d() { return *F_Titulo_Receber_Novo_Detalhe; }
    // Shows the payee as "code|name", so a code whose name was not fetched fails the comparison.
    std::string Cedente(platform::db::Query& q)
    {
        return q.FieldByName("CODIGO_CEDENTE").AsString() + "|" + q.FieldByName("RAZAO_SOCIAL_CEDENTE").AsString();
    }
};

}

TEST_F(CedenteTest, TheCustomerIsItsOwnPayeeUnlessAnotherIsGiven)
{
    auto& q = Novo();
    // Leaving the customer edit copies the customer as payee while none is given. After 79 was
    // entered, leaving the customer edit again must keep it.
    d().DBEdit2Exit(nullptr);
    EXPECT_EQ(Cedente(q), "77|Açougue Bom Corte");
    q.FieldByName("CODIGO_CEDENTE").SetAsFloat(79);
    d().edtCedenteExit(nullptr);
    d().DBEdit2Exit(nullptr);
    EXPECT_EQ(Cedente(q), "79|FRIGORÍFICO CEDENTE");
}

TEST_F(CedenteTest, AnInactiveCustomerOrPayeeIsRefusedByItsRole)
{
    auto& q = Novo();
    // The same inactive customer is refused twice, once as payee and once as customer, and the
    // role is the only word in which the messages differ. Both dialogs are checked by the one
    // Verify() at the end.
    q.FieldByName("CODIGO_CEDENTE").SetAsFloat(78);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_THROW(d().edtCedenteExit(nullptr), platform::db::EAbort);
    q.FieldByName("CODIGO_CLIENTE").SetAsFloat(78);
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    EXPECT_THROW(d().DBEdit2Exit(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(CedenteTest, TheSearchPutsTheChosenCustomerAsPayee)
{
    auto& q = Novo();
    driver.OnModal("F_PesquisaGlobal", [](Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal&>(f);
        // "Frig" finds customer 79 alone, although its name is stored in upper case. The company
        // of a similar name is not a customer and must not appear.
        p.Word_Search->SetText("Frig");
        p.B_PesquisaClick(nullptr);
        EXPECT_EQ(p.Query.RecordCount(), 1);
        p.B_OKClick(nullptr);
    });
    d().btnCedenteClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Cedente(q), "79|FRIGORÍFICO CEDENTE");
}

TEST_F(TituloReceberGravacaoTest, ABankCollectionSpeciesNamesTheBankAndTheValueTakesItsInterestAndFine)
{
    // Species 7 is a bank collection one and names bank 341; species 8 is of another type and
    // names none. That difference decides whether the bank edit is locked.
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 7}, {"TIPO", "CO"}, {"MULTA", 10},
                                             {"PERCENTUAL_MORA_DIARIA", 2}, {"CODIGO_BANCO", 341}, {"DESCRICAO", "Banco"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 8}, {"TIPO", "CA"}, {"MULTA", 5},
                                             {"PERCENTUAL_MORA_DIARIA", 1}});
    // The call creates the list, and the record form is taken from its global pointer right after
    // it.
    Lista();
    auto& d = *F_Titulo_Receber_Novo_Detalhe;
    struct Caso {
        const char* mora;
        double moraDiaria, multa;
    };
    // The same species under two methods on a value of 1000. By default 2 per cent gives an
    // interest of 20 and the fine stays 10; under METODO_C the interest stays 2 and the fine is 10
    // per cent, 100.
    for (const Caso& c : {Caso{"", 20, 10}, Caso{"METODO_C", 2, 100}}) {
        SCOPED_TRACE(c.mora);
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CALCULO_MORA = '") + c.mora + "', CALCULO_MULTA = '" + c.mora + "'");
        auto& q = Novo();
        d.RG_Origem->SetItemIndex(0);
        q.FieldByName("VALOR").SetAsFloat(1000);
        q.FieldByName("ID_ESPECIE_COBRANCA").SetAsFloat(7);
        // Both edits are opened by hand first, so that finding them still open after the species
        // edit is left proves that this step does not lock them.
        d.DBE_Mora_Diaria->Enabled = true;
        d.DBE_Multa->Enabled = true;
        d.DBEdit8Exit(d.DBE_Especie_Cobranca);
        EXPECT_TRUE(d.DBE_Mora_Diaria->Enabled && d.DBE_Multa->Enabled) << "only the value locks them";
        EXPECT_EQ(q.FieldByName("CODIGO_BANCO").AsInteger(), 341);
        EXPECT_EQ(q.FieldByName("NOME_BANCO").AsString(), "Itaú");
        EXPECT_EQ(q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString(), "Banco");
        EXPECT_FALSE(d.DBE_Banco->Enabled);
        // Leaving the value edit is the step that works out interest and fine from the species and
        // then locks them.
        d.DBEdit4Exit(d.DBE_Valor);
        EXPECT_DOUBLE_EQ(q.FieldByName("MORA_DIARIA").AsFloat(), c.moraDiaria);
        EXPECT_DOUBLE_EQ(q.FieldByName("MULTA").AsFloat(), c.multa);
        EXPECT_FALSE(d.DBE_Mora_Diaria->Enabled);
        q.Post();
        EXPECT_EQ(q.FieldByName("TIPO_COBRANCA").AsString(), "CO");
        // The title is written and its updates are committed, so the next round can insert another
        // one without pending rows from this one.
        q.ApplyUpdates();
        q.CommitUpdates();
    }
    auto& q = Novo();
    d.RG_Origem->SetItemIndex(0);
    // Species 8 takes back what species 7 did: bank, interest and fine can be typed again, and the
    // rate remembered in the form is back to 0.
    q.FieldByName("ID_ESPECIE_COBRANCA").SetAsFloat(8);
    d.DBEdit8Exit(d.DBE_Especie_Cobranca);
    EXPECT_TRUE(d.DBE_Banco->Enabled) << "another species frees the bank";
    EXPECT_TRUE(d.DBE_Mora_Diaria->Enabled);
    EXPECT_EQ(d.mora, 0);
    // Without a species the description falls back to a fixed text instead of keeping that of
    // species 8.
    q.FieldByName("ID_ESPECIE_COBRANCA").Clear();
    d.DBEdit8Exit(d.DBE_Especie_Cobranca);
    EXPECT_EQ(q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString(), "< Todos >");
    q.Cancel();
}

// Without the emitter setting, "Previsões" opens the emitter's edit and leaves its search button as it was.
TEST_F(TituloReceberGravacaoTest, ForecastsOpenTheEmitterEditButNotItsSearch)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_EMITENTE_TITULO = 0");
    auto& q = Novo();
    auto& d = *F_Titulo_Receber_Novo_Detalhe;
    // Item 0 is the plain origin and item 1 the forecast. The click handler is called by hand
    // after each choice, since it is the one that opens or closes the emitter's controls.
    d.RG_Origem->SetItemIndex(0);
    d.RG_OrigemClick(d.RG_Origem);
    EXPECT_FALSE(d.DBE_Emitente->Enabled);
    EXPECT_FALSE(d.b_emitente->Enabled);
    d.RG_Origem->SetItemIndex(1);
    d.RG_OrigemClick(d.RG_Origem);
    EXPECT_TRUE(d.DBE_Emitente->Enabled);
    EXPECT_FALSE(d.b_emitente->Enabled);
    q.Cancel();
}

TEST_F(TituloReceberGravacaoTest, ANewTitlesValueIsConvertedAtTheDaysRate)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 66}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    // The rates are dated yesterday, 5, and ten days ago, 4. Today has no rate of its own, so the
    // most recent one, 5, counts as today's; for an issue date five days back the most recent one
    // is 4.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 66}, {"DATA", hoje - 1}, {"VALOR", 5}});
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 66}, {"DATA", hoje - 10}, {"VALOR", 4}});
    auto& q = Novo();
    auto& d = *F_Titulo_Receber_Novo_Detalhe;
    d.RG_Origem->SetItemIndex(0);
    q.FieldByName("CODIGO_INDICE").SetAsFloat(66);
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(hoje - 5);
    q.FieldByName("VALOR").SetAsFloat(100);
    d.DBEdit4Exit(d.DBE_Valor);
    // 100 at today's rate of 5 gives 500 for the converted, updated and open values, while
    // VALOR_TOTAL_CONVERTIDO keeps the 100 in the title's own currency.
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_CONVERTIDO").AsFloat(), 500) << "today's rate";
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_ATUALIZADO").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_ABERTO").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_TOTAL_CONVERTIDO").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_CAMBIO").AsFloat(), 4) << "the issue day's rate";
    EXPECT_DOUBLE_EQ(q.FieldByName("COTACAO_HOJE").AsFloat(), 4);
    // The decimal product: 10.23 x 5 is 51.150000000000006 in binary.
    q.FieldByName("VALOR").SetAsFloat(10.23);
    d.DBEdit4Exit(d.DBE_Valor);
    // EXPECT_EQ compares exactly, so a product left at 51.150000000000006 would fail here, where a
    // comparison with tolerance might let it pass.
    for (const char* coluna : {"VALOR_CONVERTIDO", "VALOR_ATUALIZADO", "VALOR_ABERTO"})
        EXPECT_EQ(q.FieldByName(coluna).AsFloat(), 51.15) << coluna;
    d.DBEdit13Exit(d.DBE_Indice);
    EXPECT_EQ(q.FieldByName("DESCRICAO_INDICE").AsString(), "Dólar");
    // The text joins the current day with the rate at five decimals, although the rate itself was
    // stored yesterday.
    EXPECT_EQ(q.FieldByName("COTACAO_DIA").AsString(),
              platform::text::FormatDateTime("dd/mm/yyyy", hoje) + " - R$ 5,00000");
    EXPECT_TRUE(d.DBTextMoeda1->Visible);
    q.Cancel();
}

TEST_F(TituloReceberGravacaoTest, TheRecordFormShowsTheCurrencySymbolsOfEachTitleItOpens)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 66}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    Titulo(60, "E-1", platform::text::EncodeDate(2030, 7, 1), 50);
    Titulo(61, "E-2", platform::text::EncodeDate(2030, 7, 1), 50);
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_INDICE = 66 WHERE SEQUENCIAL_TITULO_RECEBER = 60");
    auto& l = Lista();
    // The foreign title is opened, then the national one, then the foreign one again. The third
    // opening shows that hiding the symbols for one title does not stick to the form, which is
    // reused.
    for (const auto& [chave, estrangeira] : {std::pair{60.0, true}, std::pair{61.0, false}, std::pair{60.0, true}}) {
        SCOPED_TRACE(chave);
        ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(chave)));
        // The flag is captured with an initialiser because a structured binding cannot be captured
        // by name alone before C++20.
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [estrangeira = estrangeira](Form& f) {
            auto& d = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
            EXPECT_EQ(d.DBTextMoeda1->Visible, estrangeira);
            EXPECT_EQ(d.DBTextMoeda2->Visible, estrangeira);
            if (estrangeira) {
                // The quotation and both currency panels come to the front of their parent.
                const auto& irmaos = d.pCotacao->Parent()->Controls();
                // The last controls of a parent are the ones drawn on top, so the final three
                // entries, in this order, are those in front.
                const std::vector<Control*> frente(irmaos.end() - 3, irmaos.end());
                EXPECT_EQ(frente, (std::vector<Control*>{d.pCotacao, d.pMoedaEstrangeira, d.pMoedaNacional}));
            }
            d.B_Sair->click();
        });
        l.B_Altera->click();
    }
    driver.Verify();
}

TEST_F(TituloReceberGravacaoTest, TheRecordFormSavesAnEditedDueDateMovedOffTheWeekend)
{
    Titulo(60, "E-1", platform::text::EncodeDate(2030, 7, 1), 50);
    // The user needs the right to change titles, or the due date of a stored title could not be
    // typed.
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"ALTERAR_TITULO", "1"}});
    auto& l = Lista();
    ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(60.0)));
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [](Form& f) {
        auto& d = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
        EXPECT_FALSE(d.b_parcela->Enabled);
        // The text is typed while the edit has the focus, and moving the focus to the value makes
        // the form take it over and run the exit rules. Saturday 6 July 2030 becomes Monday 8
        // July.
        d.DBE_Data_Vencimento->focus();
        d.DBE_Data_Vencimento->set_text("06/07/2030");
        d.DBE_Valor->focus();
        d.B_Grava->click();
    });
    l.B_Altera->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_VENCIMENTO, 'dd/mm/yyyy') FROM TALVO_FIN.TITULO_RECEBER WHERE "
                    "SEQUENCIAL_TITULO_RECEBER = 60").AsString(),
              "08/07/2030") << "a Saturday moves to Monday";
}

namespace {

class ParcelasTest : public TituloReceberTest {
protected:
    // The source is instalment 1 of number 4512, worth 250 and due on 1 July 2030. The list is
    // reopened on its key alone and put into edit state, which is how the instalment button finds
    // it; tests that change the row by SQL have to cancel and reopen first.
    void SetUp() override
    {
        TituloReceberTest::SetUp();
        Titulo(4512, "4512/1", platform::text::EncodeDate(2030, 7, 1), 250);
        auto& q = Lista().Q_Titulo_Receber;
        q.Close();
        q.ParamByName("CHAVE").SetAsFloat(4512);
        q.Open();
        q.Edit();
    }
    // Queues the dialog and then presses the instalment button, so the messages expected from the
    // run must be queued before this call. Item 1 of the radio group, already chosen when the
    // dialog opens, projects the instalments by days.
    void Gera(int parcelas)
    {
        driver.OnModal("F_GerarParcelasContasReceber", [parcelas](Form& f) {
            auto& g = static_cast<TF_GerarParcelasContasReceber&>(f);
            EXPECT_EQ(g.RadioGroup1->ItemIndex(), 1);
            g.Edit1->SetText(std::to_string(parcelas));
            g.B_OKClick(nullptr);
            g.Close();
        });
        F_Titulo_Receber_Novo_Detalhe->b_parcelaClick(nullptr);
    }
    // Number, days after the source's due date and settlement of every instalment.
    std::string Parcelas()
    {
        // The source is left out, and each instalment reads "number:days after 1 July
        // 2030:settlement:received". "4512/2:30:-:0" is an open instalment due thirty days later
        // with nothing received.
        const auto q = U_TALVO::AbreConsulta(
            "SELECT NUMERO_TITULO, DATA_VENCIMENTO, DATA_BAIXA, VALOR_RECEBIDO FROM TALVO_FIN.TITULO_RECEBER "
            " WHERE SEQUENCIAL_TITULO_RECEBER <> 4512 AND NUMERO_TITULO LIKE '4512/%' ORDER BY NUMERO_TITULO");
        std::string texto;
        for (; !q->Eof(); q->Next())
            texto += q->FieldByName("NUMERO_TITULO").AsString() + ":" +
                     std::to_string(static_cast<int>(q->FieldByName("DATA_VENCIMENTO").AsDateTime() -
                                                     platform::text::EncodeDate(2030, 7, 1))) +
                     ":" + (q->FieldByName("DATA_BAIXA").IsNull() ? "-" : "baixado") + ":" +
                     q->FieldByName("VALOR_RECEBIDO").AsString() + " ";
        return texto;
    }
};

}

TEST_F(ParcelasTest, InstalmentsAreNumberedAfterTheSourceAndProjectedByDays)
{
    // The source was settled: its instalments still start open. A manual title waiting for approval gives
    // instalments waiting for approval, under its species.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE, USUARIO_BAIXA = 'X', VALOR_RECEBIDO = 250, "
                "CODIGO_ESPECIE = 'DM', MANUAL = 1, SITUACAO_APROVACAO = 'N' WHERE SEQUENCIAL_TITULO_RECEBER = 4512");
    // The update went past the dataset, so the edit started by the set-up is dropped and the title
    // is read again with its settlement and approval state.
    auto& lista = Lista().Q_Titulo_Receber;
    lista.Cancel();
    lista.Close();
    lista.Open();
    lista.Edit();
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    Gera(2);
    driver.Verify();
    // The numbers go on from the source's own 1, and each instalment falls due thirty days after
    // the one before. The settlement and the 250 received on the source are not carried over.
    EXPECT_EQ(Parcelas(), "4512/2:30:-:0 4512/3:60:-:0 ");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER <> 4512 AND "
                    "CODIGO_ESPECIE = 'DM' AND MANUAL = 1 AND SITUACAO_APROVACAO = 'N'")
                  .AsInteger(),
              2);
    // Key 33 collects the keys of the generated titles, one row for each, and so has two here.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 33").AsInteger(), 2);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->gerou_parcela, 1);
    EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("NUMERO_TITULO").AsString(), "4512/3") << "the list shows the last one";
}

TEST_F(ParcelasTest, AfterTheInstalmentsTheDocumentTabShowsWithTheFocusOnTheOriginalDueDate)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"ALTERAR_TITULO", "1"}});
    // The edit left by the set-up is cancelled, since this time the title is opened through the
    // list's own button.
    Lista().Q_Titulo_Receber.Cancel();
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [this](Form& f) {
        auto& d = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
        // Another tab is chosen first and the focus is checked, so that finding the document tab
        // and the original due date afterwards is the work of the generation.
        d.PageControl1->SetActivePage(d.TS_Instrucoes);
        ASSERT_NE(d.ActiveControl(), d.DBE_Data_Vencimento_Original);
        Gera(1);
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TS_Documento);
        EXPECT_EQ(d.ActiveControl(), d.DBE_Data_Vencimento_Original);
        d.B_Sair->click();
    });
    Lista().B_Altera->click();
    driver.Verify();
}

// Between two separators an empty instalment part counts as instalment 1.
TEST_F(ParcelasTest, AnEmptyInstalmentPartBetweenTwoSeparatorsCountsAsTheFirst)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = '4512//7' WHERE SEQUENCIAL_TITULO_RECEBER = 4512");
    // The number is cut at the separators: "4512" stays as the base, the empty second part counts
    // as 1, and the 7 behind it plays no part. The new instalments are therefore 2 and 3.
    auto& lista = Lista().Q_Titulo_Receber;
    lista.Cancel();
    lista.Close();
    lista.Open();
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    Gera(2);
    driver.Verify();
    EXPECT_EQ(Parcelas(), "4512/2:30:-:0 4512/3:60:-:0 ");
}

TEST_F(ParcelasTest, ASecondRunStopsAtTheDuplicateAndCreatesNothing)
{
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    Gera(1);
    // The first run moves the list to the instalment it created. To run again from the source, the
    // list is closed and reopened on key 4512.
    const auto q = Lista().Q_Titulo_Receber.FieldByName("CHAVE").AsFloat();
    EXPECT_GT(q, 0);
    auto& lista = Lista().Q_Titulo_Receber;
    lista.Cancel();
    lista.Close();
    lista.ParamByName("CHAVE").SetAsFloat(4512);
    lista.Open();
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kDuplicado);
    // Three instalments would be numbered 2, 3 and 4. Number 2 already exists, so the run ends
    // with the duplicate message, and 3 and 4 are not created either.
    Gera(3);
    driver.Verify();
    EXPECT_EQ(Parcelas(), "4512/2:30:-:0 ") << "the duplicate is found before anything is written";
}

TEST_F(ParcelasTest, AFailureAtTheThirdLeavesNone)
{
    // The key the third instalment would draw is taken.
    const double proxima = Valor("SELECT TALVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL").AsFloat();
    // The query above used up one number of the sequence, so the run draws the next three.
    // Occupying the third makes the first two inserts succeed and the last one fail on its key.
    Titulo(static_cast<int>(proxima + 3), "OUTRO", hoje, 1);
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    EXPECT_ANY_THROW(Gera(3));
    // Only the source is left: the two instalments already inserted are undone together with the
    // rows kept under key 33.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE '4512/%'").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 33").AsInteger(), 0);
    EXPECT_EQ(F_GerarParcelasContasReceber->v_new_sequencial, 0);
}

// A title of contract 9 (750,00) in instalments of 250,00: the source is the first of the count.
TEST_F(ParcelasTest, AContractTitleIsSplitOnItsOwnDueDateIntoInstalmentsThatAddUpToTheContract)
{
    // Three times the title's 250 makes the contract's 750, so three is the one count the dialog
    // accepts.
    db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", 9}, {"DESCRICAO", "Fornecimento"}, {"VALOR", 750}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_CONTRATO = 9 WHERE SEQUENCIAL_TITULO_RECEBER = 4512");
    auto& q = Lista().Q_Titulo_Receber;
    q.Cancel();
    q.Close();
    q.Open();
    q.Edit();
    // The whole dialog is scripted here and not through Gera(), because the contract variant
    // starts on item 0 and has to be tried with a wrong count first.
    driver.OnModal("F_GerarParcelasContasReceber", [](Form& f) {
        auto& g = static_cast<TF_GerarParcelasContasReceber&>(f);
        EXPECT_EQ(g.RadioGroup1->ItemIndex(), 0) << "a contract splits on the fixed date";
        for (Control* c : {static_cast<Control*>(g.Label5), static_cast<Control*>(g.Label6),
                           static_cast<Control*>(g.Label8), static_cast<Control*>(g.DBText1)})
            EXPECT_TRUE(c->Visible) << c->Name();
        EXPECT_EQ(g.Q_Contrato.FieldByName("VALOR").DisplayText(), "750,00");
        // Two of 250,00 leave the contract short: refused on leaving the count and on OK.
        g.Edit1->SetText("2");
        // Two instalments add up to 500. Leaving the count shows that sum and aborts; pressing OK
        // with the same count asks for confirmation first and then refuses, without creating
        // anything.
        EXPECT_THROW(g.Edit1Exit(g.Edit1), platform::db::EAbort);
        EXPECT_EQ(g.Label6->Caption, "500,00");
        g.B_OKClick(nullptr);
        g.Edit1->SetText("3");
        g.Edit1Exit(g.Edit1);
        EXPECT_EQ(g.Label6->Caption, "750,00");
        g.B_OKClick(nullptr);
        g.Close();
    });
    // The messages are queued in the order the script raises them: the refusal on leaving the
    // count, then question and refusal on the first OK, then question and success on the second.
    driver.ExpectMessage(MsgDlgType::Error, U_GerarParcelasContasReceber::kTotalDiferente);
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Error, U_GerarParcelasContasReceber::kTotalDiferente);
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    F_Titulo_Receber_Novo_Detalhe->b_parcelaClick(nullptr);
    driver.Verify();
    // The source is one of the three, so only two titles are created, and zero days means that
    // they share its due date.
    EXPECT_EQ(Parcelas(), "4512/2:0:-:0 4512/3:0:-:0 ") << "three with the source, all on its due date";
}

TEST_F(ParcelasTest, ATitleWhoseContractHasNoValueGetsThePlainVariant)
{
    // The contract has no value to reach, so there is no total to compare with. The dialog hides
    // the contract's labels and projects by days as for a title without contract.
    db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", 9}, {"DESCRICAO", "Sem valor"}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_CONTRATO = 9 WHERE SEQUENCIAL_TITULO_RECEBER = 4512");
    auto& q = Lista().Q_Titulo_Receber;
    q.Cancel();
    q.Close();
    q.Open();
    q.Edit();
    driver.ExpectMessage(MsgDlgType::Information, U_GerarParcelasContasReceber::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Warning, U_GerarParcelasContasReceber::kGeradas);
    Gera(1);
    driver.Verify();
    EXPECT_FALSE(F_GerarParcelasContasReceber->Label5->Visible);
    EXPECT_EQ(Parcelas(), "4512/2:30:-:0 ");
}

TEST_F(ParcelasTest, NoValueNoInstalments)
{
    // The value is cleared in the dataset, not in the table. The button stops at the message
    // before the instalment dialog opens, which is why no modal form is scripted.
    Lista().Q_Titulo_Receber.FieldByName("VALOR").Clear();
    driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Receber_Novo_Detalhe::kValorObrigatorio);
    F_Titulo_Receber_Novo_Detalhe->b_parcelaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER").AsInteger(), 1);
}

// Who may delete a follow-up comment: its author when the sale parameters allow authors, any collection user
// when they allow others.
TEST(TituloReceberRegras, CommentDeletionRights)
{
    using U_Titulo_Receber_Novo_Detalhe::PodeExcluirComentario;
    // Each row tells which of the two permissions is given, then whether the user is the author
    // and whether he collects. A permission counts only together with its own role; one role does
    // not stand in for the other.
    struct Caso {
        bool usuario, outros, autor, cobranca, pode;
    } casos[] = {
        {false, false, true, true, false},  // nothing allowed: not even the author who collects
        {true, false, true, false, true},   // the author, authors allowed
        {true, false, false, true, false},  // a collector, only authors allowed
        {false, true, false, true, true},   // a collector, others allowed
        {false, true, true, false, false},  // the author without collection, only others allowed
        {true, true, false, false, false},  // neither author nor collector
    };
    for (const auto& c : casos)
        EXPECT_EQ(PodeExcluirComentario(c.usuario, c.outros, c.autor, c.cobranca), c.pode)
            << c.usuario << c.outros << c.autor << c.cobranca;
}

namespace {

// The comments tab of the record form, over title 70 with a long comment of the current user and one of another.
class ComentarioTest : public TituloReceberTest {
protected:
    // The long text is 3004 characters and ends in " fim", so a cut anywhere shows in the
    // comparison. Comment 901 is the current user's and the older one; 902 is another user's and a
    // day newer.
    void SetUp() override
    {
        TituloReceberTest::SetUp();
        usuario = U_TALVO::UsuarioAtual();
        longo = std::string(3000, 'x') + " fim";
        Titulo(70, "C-70", hoje + 10, 500);
        db.Insert("TALVO_FIN.COMENTARIO_TITULO_RECEBER",
                  {{"ID_COMENTARIO_TITULO_RECEBER", 901}, {"SEQUENCIAL_TITULO_RECEBER", 70}, {"DATA_OCORRENCIA", hoje - 2},
                   {"COMENTARIO", longo}, {"USUARIO", usuario}});
        db.Insert("TALVO_FIN.COMENTARIO_TITULO_RECEBER",
                  {{"ID_COMENTARIO_TITULO_RECEBER", 902}, {"SEQUENCIAL_TITULO_RECEBER", 70}, {"DATA_OCORRENCIA", hoje - 1},
                   {"COMENTARIO", "Ligou o gerente"}, {"USUARIO", "OUTRO"}});
        auto& q = Lista().Q_Titulo_Receber;
        q.Close();
        q.ParamByName("CHAVE").SetAsFloat(70);
        q.Open();
        // The record form is not shown here: its opening runs on the hidden form, as the slip printing runs
        // it, and the tab is switched as a click would, its event fired.
        d().ImpressaoBoletoPelaTelaTituloReceber = true;
        d().FormShow(&d());
        d().ImpressaoBoletoPelaTelaTituloReceber = false;
        d().PageControl1->SetActivePage(d().TS_Comentarios);
        d().PageControl1Change(d().PageControl1);
    }
    TF_Titulo_Receber_Novo_Detalhe& d() { return *F_Titulo_Receber_Novo_Detalhe; }
    void Escolhe(int id) { ASSERT_TRUE(d().Q_Comentario.Locate("ID_COMENTARIO_TITULO_RECEBER", Variant(double(id)))); }
    // The first argument lets authors delete their own comments, the second lets others delete
    // them. Without a call to this helper there is no parameter row at all.
    void Parametros(int autores, int outros)
    {
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"BO_PERMITE_USUARIO_EXCLUIR", autores},
                                           {"BO_PERMITE_OUTROS_EXCLUIR", outros}});
    }
    int Comentarios() { return Valor("SELECT COUNT(*) FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER").AsInteger(); }
    std::string Texto(int id)
    {
        return Valor("SELECT COMENTARIO FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = " +
                     std::to_string(id)).AsString();
    }

    std::string usuario, longo;
};

}

TEST_F(ComentarioTest, TheTabShowsTheTitlesCommentsNewestFirstWithTheirWholeText)
{
    auto& c = d().Q_Comentario;
    ASSERT_TRUE(c.Active());
    EXPECT_EQ(c.RecordCount(), 2);
    c.First();
    // Comment 902 has the later date and comes first although its key is the higher one; the long
    // text of 901 must arrive complete.
    EXPECT_EQ(c.FieldByName("USUARIO").AsString(), "OUTRO");
    c.Next();
    EXPECT_EQ(c.FieldByName("COMENTARIO").AsString(), longo);
}

TEST_F(ComentarioTest, OnlyTheAuthorChangesAComment)
{
    // The comment belongs to "OUTRO", so the button answers with the message and opens no form;
    // none is scripted.
    Escolhe(902);
    driver.ExpectMessage(MsgDlgType::Information, U_Titulo_Receber_Novo_Detalhe::kSomenteAutor);
    d().b_Mod_ComentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Texto(902), "Ligou o gerente");
}

TEST_F(ComentarioTest, TheAuthorsChangeKeepsTheWholeLongComment)
{
    Escolhe(901);
    driver.OnModal("F_Acompanhamento_Titulo_Receber", [&](Form& f) {
        auto& a = static_cast<TF_Acompanhamento_Titulo_Receber&>(f);
        // The next-contact date is closed until its box is checked, and the box's own handler
        // opens it. The handler is called by hand after the box is set.
        EXPECT_FALSE(a.CheckBox1->Checked());
        EXPECT_FALSE(a.DBDateEdit1->Enabled);
        a.CheckBox1->SetChecked(true);
        a.CheckBox1Click(a.CheckBox1);
        EXPECT_TRUE(a.DBDateEdit1->Enabled);
        // The comment form edits the record form's dataset, so the test types into that dataset
        // while the form is open, and the save button posts it.
        d().Q_Comentario.FieldByName("COMENTARIO").SetAsString(longo + " e pagou");
        d().Q_Comentario.FieldByName("DATA_PROX_OCORRENCIA").SetAsDateTime(hoje + 7);
        a.B_GravaClick(a.B_Grava);
    });
    d().b_Mod_ComentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Texto(901), longo + " e pagou");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER WHERE DATA_PROX_OCORRENCIA IS NOT NULL")
                  .AsInteger(), 1);
}

TEST_F(ComentarioTest, SavingAnUnchangedCommentWritesNothing)
{
    Escolhe(901);
    // Changed elsewhere after the tab read it: an unchanged save must not put the old text back.
    db->Execute("UPDATE TALVO_FIN.COMENTARIO_TITULO_RECEBER SET COMENTARIO = 'mudou' WHERE ID_COMENTARIO_TITULO_RECEBER = 901");
    driver.OnModal("F_Acompanhamento_Titulo_Receber", [](Form& f) {
        auto& a = static_cast<TF_Acompanhamento_Titulo_Receber&>(f);
        a.B_GravaClick(a.B_Grava);
    });
    d().b_Mod_ComentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Texto(901), "mudou");
    // Saving without a change must also end the edit; a dataset left in edit state could write the
    // old text later on.
    EXPECT_EQ(d().Q_Comentario.State(), platform::db::DatasetState::Browse);
}

TEST_F(ComentarioTest, ANewCommentTakesTheTitleTheUserAndTheMoment)
{
    driver.OnModal("F_Acompanhamento_Titulo_Receber", [&](Form& f) {
        auto& a = static_cast<TF_Acompanhamento_Titulo_Receber&>(f);
        // Only the text is typed. Title, user and date are supplied by the record form when it
        // starts the new comment.
        d().Q_Comentario.FieldByName("COMENTARIO").SetAsString("Prometeu pagar sexta");
        a.B_GravaClick(a.B_Grava);
    });
    d().b_add_adicionaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_RECEBER || '|' || USUARIO || '|' || TO_CHAR(DATA_OCORRENCIA, 'dd/mm/yyyy') "
                    "FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER WHERE COMENTARIO = 'Prometeu pagar sexta'").AsString(),
              "70|" + usuario + "|" + platform::text::FormatDateTime("dd/mm/yyyy", platform::text::Today()));
}

TEST_F(ComentarioTest, DeletionFollowsTheSaleParameters)
{
    // Authors may delete, others may not. The current user collects nothing yet, and comment 902
    // is not his.
    Parametros(1, 0);
    // Authors may: another's comment stays.
    Escolhe(902);
    driver.ExpectMessage(MsgDlgType::Information, U_Titulo_Receber_Novo_Detalhe::kExclusaoNegada);
    d().b_exclui_comentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Comentarios(), 2);
    // A collection user may delete it once others are allowed too.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET BO_PERMITE_OUTROS_EXCLUIR = 1");
    // Allowing others is not enough on its own: the user also has to be registered as a collection
    // user of the company. The list of parameters then lets him delete another user's comment
    // after the confirmation.
    db.Insert("TALVO_VEN.PARAMETROS_USUARIO_COBRANCA", {{"CODIGO_EMPRESA", 1}, {"USUARIO", usuario}});
    Escolhe(902);
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    d().b_exclui_comentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Comentarios(), 1);
    // The comment that remains is 901, with its text intact, so the deletion hit the chosen row.
    EXPECT_EQ(Texto(901), longo);
}

TEST_F(ComentarioTest, WithoutSaleParametersNobodyDeletes)
{
    // Comment 901 is the user's own. With no parameter row nothing is permitted, so even the
    // author is refused.
    Escolhe(901);
    driver.ExpectMessage(MsgDlgType::Information, U_Titulo_Receber_Novo_Detalhe::kExclusaoNegada);
    d().b_exclui_comentarioClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Comentarios(), 2);
}

namespace {

// The observation rows of the record form, under a cooperative's configuration.
class ObservacaoTest : public TituloReceberGravacaoTest {
protected:
    // A cooperative code other than 0 is what makes the observations tab appear. The stored
    // columns OBSERVACAO1, 2 and 4 hold the day, the invoice and the value; the grid calls them
    // DIA, N_NOTA and VALOR.
    void SetUp() override
    {
        TituloReceberGravacaoTest::SetUp();
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_COOPERATIVA = 12");
        Titulo(80, "O-80", hoje + 10, 500);
        for (auto [id, dia] : {std::pair{701, "05"}, std::pair{702, "06"}})
            db.Insert("TALVO_FIN.TITULO_RECEBER_OBSERVACAO",
                      {{"ID_TITULO_RECEBER_OBSERVACAO", id}, {"SEQUENCIAL_TITULO_RECEBER", 80}, {"OBSERVACAO1", dia},
                       {"OBSERVACAO2", "900"}, {"OBSERVACAO3", "1"}, {"OBSERVACAO4", 10}});
    }
    TF_Titulo_Receber_Novo_Detalhe& d() { return *F_Titulo_Receber_Novo_Detalhe; }
    // The record form, opened by the list's button on title 80 ("Altera") or on a new one ("Novo"), on the
    // observations tab when it shows.
    void Abre(const std::function<void()>& script, bool novo = false)
    {
        auto& l = Lista();
        ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(80.0)));
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form&) {
            // The tab is chosen only when it is shown, so the same helper serves the test in which
            // the configuration hides it.
            if (d().TS_Observacoes->TabVisible)
                d().PageControl1->select_page(d().TS_Observacoes);
            script();
        });
        (novo ? l.B_Novo : l.B_Altera)->click();
        driver.Verify();
    }
    // Fills the current observation row without posting it. A null value is accepted, because rows
    // without a value are a case of their own when the title is saved.
    void Linha(const char* dia, const char* nota, Variant valor)
    {
        auto& o = d().Q_Observacao;
        o.FieldByName("DIA").SetAsString(dia);
        o.FieldByName("N_NOTA").SetAsString(nota);
        o.FieldByName("VALOR").SetValue(valor);
    }
    // Day:invoice:value of the stored rows of a title, by day.
    std::string Linhas(int titulo)
    {
        // Reads the table and not the grid, so a test can tell when a row was really written.
        const auto q = U_TALVO::AbreConsulta(
            "SELECT OBSERVACAO1, OBSERVACAO2, OBSERVACAO4 FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO "
            " WHERE SEQUENCIAL_TITULO_RECEBER = " + std::to_string(titulo) + " ORDER BY OBSERVACAO1");
        std::string texto;
        for (; !q->Eof(); q->Next())
            texto += q->FieldByName("OBSERVACAO1").AsString() + ":" + q->FieldByName("OBSERVACAO2").AsString() + ":" +
                     q->FieldByName("OBSERVACAO4").AsString() + " ";
        return texto;
    }
};

}

TEST_F(ObservacaoTest, TheTabIsACooperativesOnly)
{
    Abre([&] {
        EXPECT_TRUE(d().TS_Observacoes->TabVisible);
        EXPECT_EQ(d().Q_Observacao.RecordCount(), 2);
        EXPECT_EQ(d().Q_Observacao.FieldByName("VALOR").DisplayText(), "10,00");
        d().B_Sair->click();
    });
    // The code 0 stands for no cooperative. The form looks at the setting at each opening, so the
    // same list shows the tab once and hides it the next time.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_COOPERATIVA = 0");
    Abre([&] {
        EXPECT_FALSE(d().TS_Observacoes->TabVisible);
        d().B_Sair->click();
    });
}

TEST_F(ObservacaoTest, RowsAreSavedWithTheTitleAndOneWithoutValueVanishes)
{
    Abre([&] {
        // The first row is posted to the grid and the second is left unposted. Saving the title
        // has to take both up: the one with a value is stored, the one without is dropped.
        d().b_add_pagar->click();
        Linha("20", "4512", Variant(55.5));
        d().Q_Observacao.Post();
        d().b_add_pagar->click();
        Linha("21", "4513", Variant::Null());
        EXPECT_EQ(Linhas(80), "05:900:10 06:900:10 ") << "nothing is written before the title is saved";
        d().B_Grava->click();
    });
    EXPECT_EQ(Linhas(80), "05:900:10 06:900:10 20:4512:55,5 ");
}

TEST_F(ObservacaoTest, ClearingTheValueOfAStoredRowDeletesItAtTheSave)
{
    Abre([&] {
        ASSERT_TRUE(d().Q_Observacao.Locate("ID_TITULO_RECEBER_OBSERVACAO", Variant(701.0)));
        d().b_modifica_pagar->click();
        // Clearing the value marks a stored row for removal; the row itself goes when the title is
        // saved.
        d().Q_Observacao.FieldByName("VALOR").Clear();
        d().B_Grava->click();
    });
    EXPECT_EQ(Linhas(80), "06:900:10 ");
}

TEST_F(ObservacaoTest, DeletingARowIsAtOnceAndLeavingWithoutSavingDoesNotBringItBack)
{
    Abre([&] {
        ASSERT_TRUE(d().Q_Observacao.Locate("ID_TITULO_RECEBER_OBSERVACAO", Variant(702.0)));
        d().b_exclui_pagar->click();
        // The row is gone from the table before the title is saved, so leaving without saving
        // cannot undo the deletion.
        EXPECT_EQ(Linhas(80), "05:900:10 ");
        d().B_Sair->click();
    });
    EXPECT_EQ(Linhas(80), "05:900:10 ");
}

TEST_F(ObservacaoTest, AddingOnANewTitleSavesTheTitleFirst)
{
    double chave = 0;
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        q.FieldByName("NUMERO_TITULO").SetAsString("N-1");
        q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
        q.FieldByName("VALOR").SetAsFloat(100);
        q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::EncodeDate(2030, 7, 1));
        // The new title already has its key while it is being inserted, so the test can remember
        // it before anything is stored.
        chave = q.FieldByName("CHAVE").AsFloat();
        // An observation row needs a stored title to refer to. Adding one therefore saves the
        // title first and puts it back into edit state, and the new row takes its key.
        d().b_add_pagar->click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'N-1'").AsInteger(), 1);
        EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(d().Q_Observacao.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat(), chave);
        Linha("02", "77", Variant(8.0));
        d().B_Grava->click();
    }, true);
    EXPECT_EQ(Linhas(static_cast<int>(chave)), "02:77:8 ");
}

TEST_F(ObservacaoTest, SavingWithAnEmptyGridStoresNoRow)
{
    // The two seeded rows are removed before the form opens, so its grid is empty. The value is
    // changed to give the save something to write, and no blank observation row may come along.
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO");
    Abre([&] {
        Lista().Q_Titulo_Receber.FieldByName("VALOR").SetAsFloat(510);
        d().B_Grava->click();
    });
    EXPECT_EQ(Valor("SELECT VALOR FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 80").AsFloat(), 510);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO").AsInteger(), 0);
}

namespace {

// The record form of title 90 or of a new title, as the list's buttons open it.
class CamposTest : public TituloReceberGravacaoTest {
protected:
    TF_Titulo_Receber_Novo_Detalhe& d() { return *F_Titulo_Receber_Novo_Detalhe; }
    // Opens title 90, another key or a new title, runs the script and closes the form. Cancel
    // comes before Close, so whatever the script typed is dropped and the form has no change to
    // ask about. The key is ignored for a new title.
    void Abre(const std::function<void()>& script, bool novo = false, double chave = 90)
    {
        auto& l = Lista();
        if (!novo) {
            ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(chave)));
        }
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form& f) {
            script();
            l.Q_Titulo_Receber.Cancel();
            f.Close();
        });
        (novo ? l.B_Novo : l.B_Altera)->click();
        driver.Verify();
    }
    // Changes the origin of all titles in the table. The list still holds the former value, so a
    // search has to follow before the form is opened.
    void Origem(const char* origem) { db->Execute(std::string("UPDATE TALVO_FIN.TITULO_RECEBER SET ORIGEM = '") + origem + "'"); }
    void AlteraTitulo(const char* valor)
    {
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}, {"ALTERAR_TITULO", valor}});
    }
    // An edit counts as open to typing only when it is writable and also looks it, so a lock that
    // forgets the colour fails as well.
    static bool Editavel(const DBEdit* e) { return !e->ReadOnly && e->Color == clWindow; }
    // The kind decides what an instruction locks on a title: T the discount and L the local
    // company. Here they are just defined; a test attaches them to title 90 when it needs them.
    void SetUp() override
    {
        TituloReceberGravacaoTest::SetUp();
        Titulo(90, "C-90", hoje + 10, 1000);
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 1}, {"DESCRICAO", "Desconto"}, {"CAMPO_MODIFICACAO", "T"}});
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 2}, {"DESCRICAO", "Local"}, {"CAMPO_MODIFICACAO", "L"}});
    }
};

}

TEST_F(CamposTest, InstructionsOfKindTAndLLockTheDiscountAndTheLocalCompany)
{
    // Three openings of the same title follow each other: with no instruction, with kind T, and
    // with T and L. Each reads the instructions anew, and the second shows that T leaves the local
    // company alone.
    Abre([&] {
        EXPECT_TRUE(d().DBE_Desconto->Enabled);
        EXPECT_TRUE(d().DBE_Empresa_Local->Enabled);
    });
    db.Insert("TALVO_FIN.INSTRUCAO_TITULO", {{"SEQUENCIAL_INSTRUCAO_RECEBER", 1}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"CODIGO_INSTRUCAO_COBRANCA", 1}});
    Abre([&] {
        EXPECT_FALSE(d().DBE_Desconto->Enabled);
        EXPECT_FALSE(d().DBE_Data_Desconto->Enabled);
        EXPECT_EQ(d().DBE_Desconto->Color, clMenu);
        EXPECT_TRUE(d().DBE_Empresa_Local->Enabled);
    });
    db.Insert("TALVO_FIN.INSTRUCAO_TITULO", {{"SEQUENCIAL_INSTRUCAO_RECEBER", 2}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"CODIGO_INSTRUCAO_COBRANCA", 2}});
    Abre([&] {
        EXPECT_FALSE(d().DBE_Empresa_Local->Enabled);
        EXPECT_FALSE(d().b_Local->Enabled);
    });
}

TEST_F(CamposTest, TheHeaderFollowsStateOriginAndTheUsersRight)
{
    struct Caso {
        const char* origem;
        const char* alterar;
        bool numero, cliente, especie;
    };
    // A "P" title keeps its customer even for a user who may change titles; "F" is locked as integrated.
    for (const Caso& c : {Caso{"D", "0", false, false, true}, Caso{"D", "1", true, true, true},
                          Caso{"P", "0", true, false, true}, Caso{"F", "1", false, false, true}}) {
        SCOPED_TRACE(std::string(c.origem) + c.alterar);
        // The user's row is replaced for each case, so that only one row with the right under test
        // exists.
        db->Execute("DELETE FROM TALVO_RH.FUNCIONARIO");
        AlteraTitulo(c.alterar);
        Origem(c.origem);
        Lista().B_PesquisaClick(Lista().B_Pesquisa);
        Abre([&] {
            // The due date follows the number in every case and the customer's search button
            // follows the customer, so one expected flag serves each pair. The bank stays open
            // throughout, even for an integrated title.
            EXPECT_EQ(Editavel(d().DBE_Numero_Titulo), c.numero);
            EXPECT_EQ(Editavel(d().DBE_Cliente), c.cliente);
            EXPECT_EQ(d().b_cliente->Enabled, c.cliente);
            EXPECT_EQ(Editavel(d().DBE_Data_Vencimento), c.numero);
            EXPECT_TRUE(Editavel(d().DBE_Banco));
        });
    }
    // A new title is open in all of these, whatever the last case left behind, and starts with the
    // first origin chosen.
    Abre([&] {
        for (DBEdit* e : {d().DBE_Numero_Titulo, d().DBE_Cliente, d().DBE_Valor, d().DBE_Data_Vencimento})
            EXPECT_TRUE(Editavel(e)) << e->Name();
        EXPECT_EQ(d().RG_Origem->ItemIndex(), 0);
    }, true);
}

TEST_F(CamposTest, ReplicationLocksTheCompanyOfAStoredTitleOnly)
{
    AlteraTitulo("1");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_REPLICACAO_DADOS = 1");
    Abre([&] {
        EXPECT_FALSE(Editavel(d().DBE_Empresa));
        EXPECT_FALSE(d().b_empresa->Enabled);
    });
    Abre([&] {
        EXPECT_TRUE(Editavel(d().DBE_Empresa));
        EXPECT_TRUE(d().b_empresa->Enabled);
    }, true);
    // The lock also has to come from the post itself: this title was new a moment ago, with its
    // company open, and is not opened again in between.
    Novo().Post();
    EXPECT_FALSE(Editavel(d().DBE_Empresa)) << "a saved title keeps its company";
    EXPECT_FALSE(d().b_empresa->Enabled);
}

TEST_F(CamposTest, ASettledTitleKeepsItsCurrency)
{
    AlteraTitulo("1");
    // Before any receipt the currency can be changed. The receipt inserted next is what locks it,
    // with its search button.
    Abre([&] { EXPECT_TRUE(d().DBE_Indice->Enabled); });
    // The settlement history (Q_Baixa) lists an invoice settlement with its settlement type.
    db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 7}, {"DESCRICAO", "Fatura"}, {"TIPO", "F"}});
    db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 90}, {"CODIGO_TIPO_BAIXA", 7}, {"VALOR_BRUTO", 100},
                                               {"VALOR_LIQUIDO", 100}, {"DATA", hoje}});
    Abre([&] {
        EXPECT_FALSE(d().DBE_Indice->Enabled);
        EXPECT_FALSE(d().b_indice->Enabled);
    });
}

// A tab change clears the quotation of the day only for a title left with nothing open and something
// received; a title the clerk only looks at stays unchanged.
TEST_F(CamposTest, ATabChangeShowsNoQuotationOfTheDayForASettledTitle)
{
    AlteraTitulo("1");
    struct Caso {
        double recebido;
        double liquido;
        bool digitada;  // the clerk typed a quotation first
        double cotacao;
    };
    // The title is worth 1000. With receipts of 1000 it is settled and the quotation goes to 0,
    // typed or not; with 600 a part is still open and it stays 1. In the last case the title's own
    // column says 1000, but there is no receipt row, so it does not count as settled.
    const Caso casos[] = {{1000, 1000, false, 0}, {1000, 1000, true, 0}, {600, 600, false, 1}, {1000, 0, false, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.recebido) + " / " + std::to_string(c.liquido) + (c.digitada ? " typed" : ""));
        db->Execute("DELETE FROM TALVO_FIN.RECEBIMENTO_FATURA");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = " + std::to_string(c.recebido));
        if (c.liquido > 0)
            db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 90}, {"VALOR_BRUTO", c.liquido},
                                                       {"VALOR_LIQUIDO", c.liquido}, {"DATA", hoje}});
        Situacoes(true, true, true);
        Lista().B_PesquisaClick(Lista().B_Pesquisa);
        Abre([&] {
            auto& q = Lista().Q_Titulo_Receber;
            // The typed 5.5 is a real change of the title and must also be cleared by the tab
            // change. In the other cases the title must still count as unchanged afterwards.
            if (c.digitada)
                q.FieldByName("COTACAO_HOJE").SetAsFloat(5.5);
            d().PageControl1->select_page(d().TS_Instrucoes);
            EXPECT_DOUBLE_EQ(q.FieldByName("COTACAO_HOJE").AsFloat(), c.digitada ? 0 : c.cotacao);
            EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
            EXPECT_EQ(U_TALVO::RegistroAlterado(&q), c.digitada) << "only the clerk's typing changes the title";
        });
    }
}

TEST_F(CamposTest, AManifestTitleAndAnApprovalLockTheirFields)
{
    AlteraTitulo("1");
    // A title tied to a manifest loses the origin, the customer and both companies, even for a
    // user who may change titles.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = 5");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        for (Control* c : std::initializer_list<Control*>{d().RG_Origem, d().DBE_Cliente, d().b_cliente, d().DBE_Empresa_Local,
                                                          d().DBE_Empresa, d().b_empresa})
            EXPECT_FALSE(c->Enabled) << c->Name();
    });
    // The manifest is taken off first, so that the lock seen in the second opening comes from the
    // approval alone.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = NULL, MANUAL = 1, SITUACAO_APROVACAO = 'A'");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        EXPECT_FALSE(Editavel(d().DBE_Cliente)) << "waiting for approval or approved: locked as integrated";
        EXPECT_FALSE(Editavel(d().DBE_Data_Vencimento));
    });
}

TEST_F(CamposTest, AcademicConfigurationAddsMonthlyFeesBeforeConversion)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_ACADEMICO = 1");
    Abre([&] {
        // Normally there are six origins. The academic setting puts a seventh in at position 5 and
        // moves the conversion to 6.
        ASSERT_EQ(d().RG_Origem->Items.size(), 7u);
        EXPECT_EQ(d().RG_Origem->Items[5], "Mensalidades");
        EXPECT_EQ(d().RG_Origem->Items[6], "Conversão");
    });
    // Each stored origin shows on its own item, the two after the inserted one included.
    for (auto [origem, item] : {std::pair{"M", 5}, std::pair{"O", 6}, std::pair{"A", 4}}) {
        Origem(origem);
        Lista().B_PesquisaClick(Lista().B_Pesquisa);
        Abre([&] { EXPECT_EQ(d().RG_Origem->ItemIndex(), item) << origem; });
    }
}

TEST_F(CamposTest, ANewTitleTakesOnlyVariousOrForecastAndForecastEmptiesTheCustomer)
{
    // Gives one digit per origin item, 1 for one that can be chosen: "110000" means that only the
    // first two are open.
    const auto habilitados = [&] {
        std::string itens;
        for (int i = 0; i < static_cast<int>(d().RG_Origem->Items.size()); ++i)
            itens += d().RG_Origem->ItemEnabled(i) ? "1" : "0";
        return itens;
    };
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
        EXPECT_EQ(habilitados(), "110000");
        EXPECT_THROW(d().RG_Origem->select_item(3), platform::component::EInvalidOperation) << "contract is not chosen by hand";
        EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "D");
        // The forecast has no customer, so choosing it clears the one entered before and stores
        // "P" as the origin.
        d().RG_Origem->select_item(1);
        EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "P");
        EXPECT_TRUE(q.FieldByName("CODIGO_CLIENTE").IsNull());
    }, true);
    for (const char* origem : {"D", "F"}) {
        Origem(origem);
        Lista().B_PesquisaClick(Lista().B_Pesquisa);
        Abre([&] {
            // For a stored title every item is closed. The last opening, with a new title, shows
            // that the items are opened again and do not stay closed on the reused form.
            EXPECT_EQ(habilitados(), "000000") << origem << ": a stored title keeps its origin";
            EXPECT_THROW(d().RG_Origem->select_item(1), platform::component::EInvalidOperation);
            EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("ORIGEM").AsString(), origem);
        });
    }
    Abre([&] { EXPECT_EQ(habilitados(), "110000") << "the next new title chooses again"; }, true);
}

TEST_F(CamposTest, TheCommitmentMustBeActiveAndOpenToFinance)
{
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 41}, {"DESCRICAO", "Parado"}, {"CODIGO_GRUPO_EMPENHO", 1}, {"ATIVO", 0}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 42}, {"DESCRICAO", "Fora"}, {"CODIGO_GRUPO_EMPENHO", 1},
                                    {"TIPO_EMPENHO_FINANCEIRO", 0}});
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        // Commitment 41 is inactive, 42 is active but not meant for finance, and 99 does not
        // exist, which is reported like an inactive one. After each refusal the next code is
        // simply entered over it.
        for (auto [empenho, mensagem] : {std::pair{41, "Empenho Desativado!!"}, std::pair{42, "Empenho não ativado para Financeiro!!"},
                                         std::pair{99, "Empenho Desativado!!"}}) {
            q.FieldByName("CODIGO_EMPENHO").SetAsInteger(empenho);
            driver.ExpectMessage(MsgDlgType::Warning, mensagem);
            EXPECT_THROW(d().DBEdit3Exit(d().DBE_Empenho), platform::db::EAbort);
        }
        // Commitment 10 is active and open to finance; leaving the edit then brings its
        // description.
        q.FieldByName("CODIGO_EMPENHO").SetAsInteger(10);
        d().DBEdit3Exit(d().DBE_Empenho);
        EXPECT_EQ(q.FieldByName("DESCRICAO_EMPENHO").AsString(), "R");
    }, true);
}

TEST_F(CamposTest, AStoredTitlesCommitmentIsCheckedAsItOpensAndTheTitleOpensAllTheSame)
{
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 41}, {"DESCRICAO", "Parado"}, {"CODIGO_GRUPO_EMPENHO", 1}, {"ATIVO", 0}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 41 WHERE SEQUENCIAL_TITULO_RECEBER = 90");
    Lista().Q_Titulo_Receber.Close();
    Lista().Q_Titulo_Receber.Open();
    // The warning is expected while the form opens. It must not stop the opening, as it does not
    // refuse a title already stored; the description still arrives.
    driver.ExpectMessage(MsgDlgType::Warning, "Empenho Desativado!!");
    Abre([&] { EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("DESCRICAO_EMPENHO").AsString(), "Parado"); });
}

// The cost-object search is the second search dialog: active objects, only the account's own when its ledger
// account has several.
TEST_F(CamposTest, TheCostObjectSearchListsTheActiveObjectsOfTheAccount)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    for (auto [objeto, ativo] : {std::pair{71, 1}, {72, 1}, {73, 1}, {74, 0}})
        db.Insert("TALVO_GER.OBJETO_CUSTO",
                  {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", "Objeto " + std::to_string(objeto)}, {"ATIVO", ativo}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL",
              {{"CODIGO_CONTA_CONTABIL", 5200}, {"CODIGO_EMPRESA", 1}, {"CONTA", 52}, {"POSSUI_CENTRO_CUSTO", 1}});
    // Account 5200 has the objects 72, 73 and 74. Number 74 is inactive and 71 belongs to no
    // account, so the search should offer 72 and 73.
    for (int objeto : {72, 73, 74})
        db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 5200}, {"CODIGO_OBJETO_CUSTO", objeto}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 52}, {"DESCRICAO", "Conta"}, {"CODIGO_GRUPO_EMPENHO", 1}});
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        // Without a commitment the search first finds no account: the cost object is cleared and locked.
        q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(71);
        // A driver of its own scripts the search that opens inside the record form's script, so it
        // can be verified on the spot, apart from the outer dialog still running.
        ScriptedDriver semConta;
        semConta.OnModal("F_PesquisaGlobal5", [&](Form&) { F_PesquisaGlobal5->B_Cancela->click(); });
        d().b_objeto_custo->Click();
        semConta.Verify();
        EXPECT_TRUE(q.FieldByName("CODIGO_OBJETO_CUSTO").IsNull());
        EXPECT_TRUE(d().DBE_Objeto_Custo->ReadOnly);
        // Commitment 52 leads to the ledger account through its number, CONTA 52. With that
        // account found, the search is limited to its objects.
        q.FieldByName("CODIGO_EMPENHO").SetAsInteger(52);
        ScriptedDriver driver;
        std::string listados;
        driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
            auto& p = F_PesquisaGlobal5->Query;
            for (p.First(); !p.Eof(); p.Next())
                listados += p.FieldByName("Código").AsString() + "|";
            ASSERT_TRUE(p.Locate("Código", Variant(73)));
            F_PesquisaGlobal5->B_OK->click();
        });
        d().b_objeto_custo->Click();
        driver.Verify();
        EXPECT_EQ(listados, "72|73|");
        EXPECT_EQ(q.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 73);
        EXPECT_EQ(q.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Objeto 73");
    });
}

// Under the unified chart the commitment's ledger account rules the cost object: its only one is taken and locked,
// several leave it free, an account without cost centres or no account at all clears and locks it. The account may
// belong to the company the title's is a branch of.
TEST_F(CamposTest, TheLedgerAccountSetsOrLocksTheCostObject)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 900}, {"CODIGO_EMPRESA_FILIAL", 1}});
    for (auto [objeto, nome] : {std::pair{71, "Único"}, std::pair{72, "Norte"}, std::pair{73, "Sul"}})
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"DESCRICAO", nome}});
    struct Conta {
        int empenho, empresa, centro;
        std::vector<int> objetos;
    };
    // Commitment 51 leads to an account of company 900, of which company 1 is a branch, with a
    // single object. 52 has two objects, and 53 has an account without cost centres.
    for (const Conta& c : {Conta{51, 900, 1, {71}}, Conta{52, 1, 1, {72, 73}}, Conta{53, 1, 0, {}}}) {
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", c.empenho * 100}, {"CODIGO_EMPRESA", c.empresa},
                                               {"CONTA", c.empenho}, {"POSSUI_CENTRO_CUSTO", c.centro}});
        for (int objeto : c.objetos)
            db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO",
                      {{"CODIGO_CONTA_CONTABIL", c.empenho * 100}, {"CODIGO_OBJETO_CUSTO", objeto}});
    }
    // Commitment 54 is created without any account, the last of the four situations.
    for (int empenho : {51, 52, 53, 54})
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", empenho}, {"DESCRICAO", "Conta"}, {"CODIGO_GRUPO_EMPENHO", 1}});
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        auto& objeto = q.FieldByName("CODIGO_OBJETO_CUSTO");
        const auto livre = [&] { return !d().DBE_Objeto_Custo->ReadOnly && d().b_objeto_custo->Enabled; };
        objeto.SetAsInteger(73);
        d().verifica_conta_contabil(51);
        EXPECT_EQ(objeto.AsInteger(), 71) << "the branch's head company holds the account";
        EXPECT_EQ(q.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "Único");
        EXPECT_FALSE(livre());
        // Several objects are possible now, so the edit is freed, but the value is left as it was:
        // 71 stays although it is none of this account's two.
        d().verifica_conta_contabil(52);
        EXPECT_EQ(objeto.AsInteger(), 71);
        EXPECT_TRUE(livre());
        for (int empenho : {53, 54}) {
            // An object is put in before each call, so that an empty field afterwards is the work
            // of the check.
            objeto.SetAsInteger(72);
            d().verifica_conta_contabil(empenho);
            EXPECT_TRUE(objeto.IsNull()) << empenho;
            EXPECT_TRUE(q.FieldByName("DESCRICAO_OBJETO_CUSTO").IsNull()) << empenho;
            EXPECT_FALSE(livre()) << empenho;
        }
    });
    // A new title whose object is not one of its account's two is refused.
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        q.FieldByName("CODIGO_EMPENHO").SetAsInteger(52);
        // Object 71 is not among the 72 and 73 of account 52. While typing it can stand, but the
        // post refuses it.
        q.FieldByName("CODIGO_OBJETO_CUSTO").SetAsInteger(71);
        driver.ExpectMessage(MsgDlgType::Error,
                             "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
        EXPECT_THROW(q.Post(), platform::db::EAbort);
    }, true);
}

TEST_F(CamposTest, TheRefreshShowsTheStoredTitleAndWritesNothing)
{
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        // A Wednesday: the list's post moves no due date.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('15/01/2031', 'dd/mm/yyyy'), "
                    "OBSERVACAO = 'instruída'");
        q.FieldByName("VALOR").SetAsFloat(1);
        // The title was changed in the table and a value was typed but not saved. The refresh
        // brings the stored columns, gives up the typed 1 for the stored 1000, and leaves the
        // title in edit state.
        d().AtualizaTituloReceber();
        EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(q.FieldByName("DATA_VENCIMENTO").AsDateTime().Value(), platform::text::EncodeDate(2031, 1, 15).Value());
        EXPECT_EQ(q.FieldByName("OBSERVACAO").AsString(), "instruída");
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 1000) << "the typed value gave way to the stored one";
        EXPECT_EQ(Lista().Upd_Titulo_Receber.ModifySQL.Text().find("CLAUSULA_IN"), std::string::npos) << "restored";
    });
    // The one row under key 43 is the trace of the refresh, while the title in the table still has
    // its 1000: the typed value never got there.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 43").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 90").AsFloat(), 1000);
}

TEST_F(CamposTest, ABillingTitleShowsItsOriginatingDocumentAndTheReturnInvoiceOfItsNote)
{
    // The rows form a chain: title 90 came from outgoing note 70, that note has return 3, and the
    // return came in with invoice 880. The form follows it from the title to both documents.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 70}, {"NOTA_SAIDA", 555}, {"ID_NOTA_FISCAL", 7}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 90}, {"SEQUENCIAL_NOTA_SAIDA", 70}});
    db.Insert("TALVO_MAT.NOTA_DEVOLUCAO", {{"SEQUENCIAL_NOTA_DEVOLUCAO", 3}, {"SEQUENCIAL_NOTA_SAIDA", 70}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 40}, {"NOTA_ENTRADA", 880}, {"ESPECIE", "NFE"}, {"SERIE", "1"}});
    db.Insert("TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO", {{"SEQUENCIAL_NOTA_ENTRADA", 40}, {"ID_NOTA_DEVOLUCAO", 3}});
    struct Case {
        const char* origem;
        bool notaFiscal;
        bool documento;
        const char* numero;
    };
    // The fiscal number when the note has one, else the note's own number; shown only for billing.
    const Case cases[] = {{"F", true, true, "4321"}, {"F", false, true, "555"}, {"D", true, false, "4321"}};
    for (const Case& c : cases) {
        // The fiscal note is removed and inserted again only where the case wants it. Without one
        // the number falls back from 4321 to 555, the outgoing note's own.
        db->Execute("DELETE FROM TALVO_NFE.NOTA_FISCAL");
        if (c.notaFiscal)
            db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 7}, {"SITUACAO", "A"}, {"NUMERO_DOCUMENTO", 4321}});
        Origem(c.origem);
        Lista().B_PesquisaClick(Lista().B_Pesquisa);
        Abre([&] {
            EXPECT_EQ(d().Label_Documento_Origem->Visible, c.documento) << c.origem;
            EXPECT_EQ(d().DBT_Documento_Origem->Visible, c.documento) << c.origem;
            EXPECT_EQ(d().DBT_Documento_Origem->DataLink.Field()->AsString(), c.numero) << c.origem;
            // The incoming invoice depends on the return and not on the origin, so its panel is
            // visible in all three cases, including the one where the originating document is
            // hidden.
            EXPECT_TRUE(d().Panel_Nota_Entrada->Visible);
            EXPECT_EQ(d().DBE_Nota_Entrada->Text() + "|" + d().DBE_Especie_Entrada->Text() + "|" + d().DBE_Serie_Entrada->Text(),
                      "880|NFE|1");
            EXPECT_TRUE(d().DBE_Nota_Entrada->ReadOnly);
        });
    }
    // Removing the link between the return and the incoming invoice hides the panel; the outgoing
    // note is still found.
    db->Execute("DELETE FROM TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        EXPECT_FALSE(d().Panel_Nota_Entrada->Visible) << "a note without return has no incoming-invoice row";
        EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("NOTA_SAIDA").AsString(), "555");
    });
}

TEST_F(CamposTest, TheCorrespondentRowShowsTheChosenBankAndAccountReadOnly)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 756}, {"NOME", "Cooperativa"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 860}, {"CODIGO_BANCO", 756}, {"NUMERO_CONTA", "7560"},
                                           {"NOME", "Conta Cooperativa"}});
    // Without a correspondent bank on the title the whole row is hidden, which is checked before
    // the columns are filled.
    Abre([&] { EXPECT_FALSE(d().Panel8->Visible); });
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 756, SEQ_CONTA_CORRESPONDENTE = 860, "
                "NOSSO_NUMERO_BCOCORRESPONDENTE = '00042-7', DATA_BAIXA_PERDA = TO_DATE('02/01/2025', 'dd/mm/yyyy')");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        EXPECT_TRUE(d().Panel8->Visible);
        // Number and name are read from both the bank and the account, so the form has to resolve
        // the key 860 to the number "7560" and its name.
        EXPECT_EQ(d().DBE_Banco_Correspondente->Text() + "|" + d().DBT_Banco_Correspondente->DataLink.Field()->AsString() + "|" +
                      d().DBE_Conta_Correspondente->Text() + "|" + d().DBT_Conta_Correspondente->DataLink.Field()->AsString(),
                  "756|Cooperativa|7560|Conta Cooperativa");
        EXPECT_EQ(d().DBE_Nosso_Numero_Correspondente->Text(), "00042-7");
        EXPECT_EQ(d().DBE_Data_Baixa_Perda->Text(), "02/01/2025");
        for (DBEdit* e : {d().DBE_Banco_Correspondente, d().DBE_Conta_Correspondente, d().DBE_Nosso_Numero_Correspondente})
            EXPECT_TRUE(e->ReadOnly) << e->Name();
    });
}

TEST_F(CamposTest, AnotherBankBringsItsOwnAccountAndATypedNumberIsResolved)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTA_CORRENTE_TITULO_RECEBER = 1");
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 5}, {"CODIGO_BANCO", 341}, {"NOME", "Centro"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 870}, {"SEQUENCIAL_AGENCIA", 5}, {"CODIGO_BANCO", 341},
                                           {"NUMERO_CONTA", "3410"}, {"NOME", "Cobrança Itaú"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 871}, {"SEQUENCIAL_AGENCIA", 5}, {"CODIGO_BANCO", 341},
                                           {"NUMERO_CONTA", "3411"}, {"NOME", "Movimento Itaú"}});
    // Account 870 is the bank's default account and 871 a second one of the same branch, so the
    // tests can tell a defaulted account from a typed one.
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}, {"SEQUENCIAL_CONTA_CORRENTE", 870}});
    Abre([&] {
        auto& q = Lista().Q_Titulo_Receber;
        EXPECT_TRUE(d().DBE_Conta->Visible);
        // Enter notes the bank the title had and Exit compares it with the new one. A different
        // bank brings its default account, 870, with number and name.
        d().DBEdit27Enter(d().DBE_Banco);
        q.FieldByName("CODIGO_BANCO").SetAsInteger(341);
        d().DBEdit27Exit(d().DBE_Banco);
        EXPECT_EQ(q.FieldByName("NUMERO_CONTA").AsString() + "|" + q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsString() +
                      "|" + q.FieldByName("NOME_BANCO").AsString(),
                  "3410|870|Itaú");
        q.FieldByName("NUMERO_CONTA").SetAsString("3411");
        // The change handler has to run before the exit handler, because a number is looked up
        // only after it was typed.
        d().DBEdit17Change(d().DBE_Conta);
        d().DBEdit17Exit(d().DBE_Conta);
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 871);
        EXPECT_EQ(q.FieldByName("NOME_CONTA_CORRENTE").AsString(), "Movimento Itaú");
        // The bank is entered and left unchanged. Were the default applied again here, the account
        // the user chose, 871, would be replaced by 870.
        d().DBEdit27Enter(d().DBE_Banco);
        d().DBEdit27Exit(d().DBE_Banco);
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 871) << "the same bank again changes nothing";
        // The invoice's read-only edits carry the account edit's handlers.
        q.FieldByName("NUMERO_CONTA").SetAsString("3410");
        d().DBE_Serie_Nota->OnChange(d().DBE_Serie_Nota);
        d().DBE_Serie_Nota->OnExit(d().DBE_Serie_Nota);
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 870);
        for (const auto& [rotulo, legenda] : {std::pair{"Label_NOTA_SAIDA", "Nota Saída"}, {"Label_ESPECIE_NOTA", "Espécie"},
                                              {"Label_SERIE_NOTA", "Série"}})
            EXPECT_EQ(dynamic_cast<Label&>(*d().FindComponent(rotulo)).Caption, legenda);
    });
}

// A new title's account is checked at post against the bank it was last checked with, however the focus went.
TEST_F(CamposTest, AnAccountKeptFromTheFormerBankIsRefusedAtPostAfterPassingThroughTheAccountEdit)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 237}, {"NUMERO_CONTA", "48510"},
                                           {"NOME", "Cobrança Bradesco"}});
    Abre(
        [&] {
            auto& q = Lista().Q_Titulo_Receber;
            // Account 851 is accepted first for its own bank, 237, so the title carries a valid
            // and checked account before the bank is changed.
            d().DBEdit27Enter(d().DBE_Banco);
            q.FieldByName("CODIGO_BANCO").SetAsInteger(237);
            d().DBEdit27Exit(d().DBE_Banco);
            q.FieldByName("NUMERO_CONTA").SetAsString("48510");
            d().DBEdit17Change(d().DBE_Conta);
            d().DBEdit17Exit(d().DBE_Conta);
            ASSERT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 851);
            d().DBEdit27Enter(d().DBE_Banco);
            q.FieldByName("CODIGO_BANCO").SetAsInteger(341);
            d().DBEdit27Exit(d().DBE_Banco);
            // The account edit may have no enter handler, so it is called only when it is set.
            // Passing through the edit without typing must not make the old account count as
            // checked for the new bank.
            if (d().DBE_Conta->OnEnter)
                d().DBE_Conta->OnEnter(d().DBE_Conta);
            d().DBE_Conta->OnExit(d().DBE_Conta);
            // The title now names bank 341 with an account of 237. The post notices it, refuses,
            // and clears the account.
            driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Receber_Novo_Detalhe::kContaInvalida);
            EXPECT_THROW(q.Post(), platform::db::EAbort);
            EXPECT_TRUE(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull());
        },
        true);
}

TEST_F(CamposTest, TheQuotationSumsTheExchangeMovementsOfTheTitlesInvoiceReceipts)
{
    auto& q = Lista().Q_Titulo_Receber;
    Abre([&] {
        auto& cotacao = d().Q_Cotacao;
        // Closes and reopens the quotation before reading it, since its figures are worked out
        // when the query opens from the title's current data and the rate of the day.
        auto figuras = [&] {
            cotacao.Close();
            cotacao.Open();
            std::string texto;
            for (const char* c : {"VALOR_LIQUIDADO_CONVERSAO", "VALOR_ABERTO_CONVERSAO", "VALOR_LIQUIDADO",
                                  "VALOR_LIQE1_CONVERSAO", "VALOR_LIQE2_CONVERSAO"})
                texto += cotacao.FieldByName(c).AsString() + "|";
            return texto;
        };
        q.Edit();
        q.FieldByName("COTACAO_HOJE").SetAsFloat(5.25);
        EXPECT_EQ(figuras(), "0|0|0|0|0|") << "no movement: nothing settled and nothing open";
        // Two movements of 300 and 200 give 500 in foreign currency, and at the rate of 5,25 they
        // are worth 2625.
        for (auto [recebimento, movimento, valor] : {std::tuple{1, 1, 300.0}, std::tuple{2, 2, 200.0}}) {
            db.Insert("TALVO_FIN.MOVIMENTO_CONTRATO_CAMBIO", {{"ID_MOVIMENTO_CONTRATO_CAMBIO", movimento}, {"VALOR", valor}});
            db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_RECEBIMENTO_FATURA", recebimento},
                                                       {"SEQUENCIAL_TITULO_RECEBER", 90},
                                                       {"ID_MOVIMENTO_CONTRATO_CAMBIO", movimento}});
        }
        // A receipt of another title's movement is not this title's.
        db.Insert("TALVO_FIN.MOVIMENTO_CONTRATO_CAMBIO", {{"ID_MOVIMENTO_CONTRATO_CAMBIO", 3}, {"VALOR", 50}});
        // This receipt belongs to title 91, so its 50 must not raise the 500.
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA",
                  {{"SEQUENCIAL_RECEBIMENTO_FATURA", 3}, {"SEQUENCIAL_TITULO_RECEBER", 91}, {"ID_MOVIMENTO_CONTRATO_CAMBIO", 3}});
        EXPECT_EQ(figuras(), "500|500|2625|0|0|");
        EXPECT_EQ(cotacao.FieldByName("VALOR_LIQUIDADO").DisplayFormat, ",0.00");
    });
}

TEST_F(CamposTest, WithAccountsOfTheLocalCompanyAnotherCompanysAccountIsRefusedAndASettledTitleIsNotChecked)
{
    // With this setting an account must belong to the title's local company. The number alone is
    // not enough to find it, because 5000 exists in both companies.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_EMPRESA_LOCAL = 1");
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 5}, {"CODIGO_BANCO", 341}, {"NOME", "Centro"}});
    // Number 5000 is an account of each company; 6000 only the branch's.
    for (auto [chave, numero, empresa, nome] : {std::tuple{880, "5000", 2, "Filial 5000"}, std::tuple{882, "5000", 1, "Matriz 5000"},
                                                std::tuple{883, "6000", 2, "Filial 6000"}})
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", chave}, {"SEQUENCIAL_AGENCIA", 5},
                                               {"CODIGO_BANCO", 341}, {"NUMERO_CONTA", numero}, {"NOME", nome},
                                               {"CODIGO_EMPRESA", empresa}});
    auto& q = Lista().Q_Titulo_Receber;
    // Types a complete title with an account number and leaves the account edit. The title's
    // number contains the account number, so the stored title can be found again afterwards.
    auto digita = [&](const char* numero) {
        q.FieldByName("NUMERO_TITULO").SetAsString(std::string("N-") + numero);
        q.FieldByName("CODIGO_CLIENTE").SetAsFloat(77);
        q.FieldByName("VALOR").SetAsFloat(100);
        q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::EncodeDate(2030, 7, 1));
        q.FieldByName("CODIGO_BANCO").SetAsInteger(341);
        q.FieldByName("NUMERO_CONTA").SetAsString(numero);
        d().DBEdit17Change(d().DBE_Conta);
        d().DBEdit17Exit(d().DBE_Conta);
    };
    auto conta = [this](const char* numero) {
        return Valor(std::string("SELECT SEQUENCIAL_CONTA_CORRENTE FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'N-") +
                     numero + "'")
            .AsInteger();
    };
    Abre([&] {
        digita("5000");
        // Of the two accounts numbered 5000 the lookup takes 882, the one of company 1, and not
        // 880 of the branch.
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsInteger(), 882) << "the title's company's account of that number";
        EXPECT_EQ(q.FieldByName("NOME_CONTA_CORRENTE").AsString(), "Matriz 5000");
        d().B_Grava->click();
    }, true);
    EXPECT_EQ(conta("5000"), 882);
    Abre([&] {
        digita("6000");
        // Number 6000 exists only at the branch. Typing it is possible, but the post refuses it
        // and clears the key and the name.
        driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Receber_Novo_Detalhe::kContaOutraEmpresa);
        EXPECT_THROW(q.Post(), platform::db::EAbort);
        driver.Verify();
        EXPECT_TRUE(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").IsNull());
        EXPECT_TRUE(q.FieldByName("NOME_CONTA_CORRENTE").IsNull());
        // A settled title keeps whatever account it carries.
        q.FieldByName("DATA_BAIXA").SetAsDateTime(hoje);
        q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsInteger(883);
        d().B_Grava->click();
    }, true);
    EXPECT_EQ(conta("6000"), 883);
}

namespace {

class ExportacaoTest : public TituloReceberGravacaoTest {
protected:
    void SetUp() override
    {
        TituloReceberGravacaoTest::SetUp();
        // The name contains a comma and quotation marks, the two characters that a CSV field has
        // to be quoted and escaped for.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 780}, {"RAZAO_SOCIAL", "Casa de Carnes, \"Filial\""}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"ID_ENTIDADE", 780}, {"RAZAO_SOCIAL", "Casa de Carnes, \"Filial\""}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 7}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"}});
        // Title 4711 fills the optional columns, such as species, fine, discount and commitment,
        // while 4712 leaves them empty, so the file shows both forms of a row. All dates are
        // fixed, because the result is compared with a stored file.
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 4711}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1}, {"NUMERO_TITULO", "123"},
                   {"VALOR", 1234.5}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 77}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                   {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", platform::text::EncodeDate(2030, 1, 2)},
                   {"DATA_VENCIMENTO", platform::text::EncodeDate(2030, 2, 1)},
                   {"DATA_VENCIMENTO_ORIGINAL", platform::text::EncodeDate(2030, 2, 1)}, {"ORIGEM", "D"}, {"CODIGO_INDICE", 1},
                   {"ID_ESPECIE_COBRANCA", 7}, {"MULTA", 2}, {"DESCONTO", 5}, {"DATA_DESCONTO", platform::text::EncodeDate(2030, 1, 20)},
                   {"CODIGO_EMPENHO", 10}});
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 4712}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1}, {"NUMERO_TITULO", "124"},
                   {"VALOR", 80}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 78}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                   {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", platform::text::EncodeDate(2030, 1, 2)},
                   {"DATA_VENCIMENTO", platform::text::EncodeDate(2030, 3, 1)},
                   {"DATA_VENCIMENTO_ORIGINAL", platform::text::EncodeDate(2030, 3, 1)}, {"ORIGEM", "D"}, {"CODIGO_INDICE", 1}});
        // The process number in the folder's name keeps test processes that run at the same time
        // out of each other's files.
        pasta = std::filesystem::temp_directory_path() / ("titulo_receber_csv_" + std::to_string(::getpid()));
        std::filesystem::create_directories(pasta);
    }
    // The folder goes with everything in it, whatever files a test left there.
    void TearDown() override
    {
        std::filesystem::remove_all(pasta);
        TituloReceberGravacaoTest::TearDown();
    }
    // The chooser is answered with a name inside the test's folder, and both dialogs are queued
    // before the click. The name is handed over without an extension being added here, since
    // adding it is the exporter's part.
    void Exporta(const std::string& nome)
    {
        driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / nome).string());
        driver.ExpectMessage(MsgDlgType::Information, "Arquivo gerado !");
        Lista().b_exportar->click();
        driver.Verify();
    }
    static std::string Le(const std::filesystem::path& arquivo)
    {
        // Opened as binary, so the comparison with the stored file also covers line ends and
        // encoding, byte for byte.
        std::ifstream in(arquivo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path pasta;
};

}

TEST_F(ExportacaoTest, TheListedTitlesGoToACsvFileAsTheGoldenOne)
{
    Exporta("titulos");
    EXPECT_EQ(Le(pasta / "titulos.csv"), Le(std::filesystem::path(talvo::test::SourcePath("tests/finance")) / "golden" / "titulos_receber.csv"));
    // The extension is added to whatever name was chosen, even to one that already ends in it,
    // which gives "titulos.csv.csv".
    Exporta("titulos.csv");
    EXPECT_TRUE(std::filesystem::exists(pasta / "titulos.csv.csv"));
}

TEST_F(ExportacaoTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing)
{
    // The folder "falta" is not created, so the file cannot be opened. The error must reach the
    // caller and no success message may appear.
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "falta" / "titulos").string());
    EXPECT_THROW(Lista().b_exportarClick(Lista().b_exportar), std::runtime_error);
    driver.Verify();
    EXPECT_FALSE(std::filesystem::exists(pasta / "falta" / "titulos.csv"));
    // Both titles are open, so settled alone gives an empty list. The file name is asked for
    // first, and only then does the export say that there is nothing to write.
    Situacoes(false, true, false);
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    driver.ExpectChooser(DialogKind::OpenFile, "", (pasta / "vazio").string());
    driver.ExpectMessage(MsgDlgType::Information, "Não há dados para serem gerados !");
    Lista().b_exportar->click();
    driver.Verify();
}

TEST_F(ExportacaoTest, ReopeningMakesANewManualTitleAfterTheOld)
{
    // A company of origin is put on the old title so that its copy can be recognised in the new
    // one.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_ORIGEM = 7 WHERE SEQUENCIAL_TITULO_RECEBER = 4711");
    auto& l = Lista();
    ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(4711.0)));
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form& f) {
        auto& q = l.Q_Titulo_Receber;
        // The form opens on a title still being inserted. The number gets "-1" behind it, the old
        // title is kept as the previous one, and the issue date becomes today, while value,
        // discount date and species are copied.
        EXPECT_EQ(q.State(), platform::db::DatasetState::Insert);
        EXPECT_EQ(q.FieldByName("NUMERO_TITULO").AsString(), "123-1");
        EXPECT_EQ(q.FieldByName("SEQUENCIAL_TITULO_ANTERIOR").AsInteger(), 4711);
        EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "D");
        EXPECT_DOUBLE_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime().Value(), platform::text::Today().Value());
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 1234.5);
        EXPECT_DOUBLE_EQ(q.FieldByName("DATA_DESCONTO").AsDateTime().Value(), platform::text::EncodeDate(2030, 1, 20).Value());
        EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "DM");
        // Saved through the form's own button, so the copied title passes the same rules as one
        // typed by hand.
        static_cast<TF_DetailGrid2&>(f).B_Grava->click();
    });
    l.b_reaberturaClick(l.b_reabertura);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_ANTERIOR || '|' || ORIGEM || '|' || MANUAL || '|' || CODIGO_EMPRESA_ORIGEM "
                    "FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '123-1'").AsString(),
              "4711|D|1|7") << "the origin company is copied and stored";
}

namespace {

// Manual titles need approval here, and title 90 is manual and pending. In these tests "P" is
// pending, "N" waiting for approval, "A" approved and "R" rejected.
class AprovacaoTest : public CamposTest {
protected:
    void SetUp() override
    {
        CamposTest::SetUp();
        AlteraTitulo("1");
        db->Execute("UPDATE TALVO_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = 1");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET MANUAL = 1, SITUACAO_APROVACAO = 'P'");
    }
    std::string Situacao() { return Valor("SELECT SITUACAO_APROVACAO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 90").AsString(); }
    int Anexos() { return Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_ANEXO").AsInteger(); }
};

}

TEST_F(AprovacaoTest, APendingTitleIsSentWithItsReportAndLocked)
{
    Abre([&] {
        EXPECT_TRUE(d().B_EnviarAprovacao->Visible);
        EXPECT_EQ(d().B_EnviarAprovacao->Caption, "Enviar Aprovação");
        EXPECT_EQ(d().Panel_Situacao->Color, 0x00E4782B);
        EXPECT_TRUE(Editavel(d().DBE_Cliente));
        // The question is queued right before the click that raises it. Answering Yes moves the
        // title from pending to waiting, stores its report and locks the form without it being
        // reopened.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar para Aprovação o Título à Receber?", mrYes);
        d().B_EnviarAprovacao->click();
        EXPECT_EQ(d().B_EnviarAprovacao->Caption, "Retornar Edição");
        EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("DESCRICAO_SITUACAO_APROVACAO").AsString(), "Aguardando Aprovação");
        EXPECT_EQ(d().Panel_Situacao->Color, clYellow);
        EXPECT_EQ(d().DBT_Situacao_Aprovacao->Font.Color, clBlack);
        EXPECT_FALSE(Editavel(d().DBE_Cliente)) << "locked as an integrated title";
        driver.ExpectMessage(MsgDlgType::Error, "Existem Solicitações Pendentes de Aprovação para este Título! Aguarde "
                                                "passar pelo processo de Aprovação para Reabrir e realizar novas alterações!.");
        // The second click finds a title that is waiting for approval. It cannot be taken back
        // from that state, so the message appears and nothing changes.
        d().B_EnviarAprovacao->click();
    });
    EXPECT_EQ(Situacao(), "N");
    EXPECT_EQ(Anexos(), 1);
    const std::string nome = Valor("SELECT NOME_RELATORIO FROM TALVO_FIN.TITULO_RECEBER_ANEXO").AsString();
    // The report's name is built from the title's key, "TR90_", and a part that changes from run
    // to run, so just its beginning and its ending are compared.
    EXPECT_EQ(nome.substr(0, 5), "TR90_");
    EXPECT_EQ(nome.substr(nome.size() - 4), ".PDF");
    EXPECT_EQ(Valor("SELECT SUBSTR(RELATORIO_APROVACAO, 1, 4) FROM TALVO_FIN.TITULO_RECEBER_ANEXO").AsString(), "%PDF");
}

TEST_F(AprovacaoTest, AnApprovedTitleIsTakenBackAndARejectedOneShowsItsRejection)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'A', USUARIO_APROVACAO = 'GERENTE', "
                "DATA_APROVACAO = SYSDATE");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        EXPECT_EQ(d().B_EnviarAprovacao->Caption, "Retornar Edição");
        EXPECT_EQ(d().Panel_Situacao->Color, 0x000F9E00);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Título a Receber já Aprovado! Deseja Deseja remover a aprovação?", mrYes);
        // Taking an approval back returns the title to pending, clears the user who approved it
        // and opens the fields again.
        d().B_EnviarAprovacao->click();
        auto& q = Lista().Q_Titulo_Receber;
        EXPECT_EQ(q.FieldByName("DESCRICAO_SITUACAO_APROVACAO").AsString(), "Pendente");
        EXPECT_TRUE(q.FieldByName("USUARIO_APROVA").IsNull());
        EXPECT_EQ(d().Panel_Situacao->Color, 0x00E4782B);
        EXPECT_TRUE(Editavel(d().DBE_Cliente));
    });
    EXPECT_EQ(Situacao(), "P");
    EXPECT_TRUE(Valor("SELECT USUARIO_APROVACAO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 90").IsNull());
    EXPECT_EQ(Anexos(), 0) << "taking back stores no report";
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'R'");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        EXPECT_EQ(d().Label_Aprovacao->Caption, "Reprovação");
        EXPECT_EQ(d().Panel_Situacao->Color, clRed);
        // A rejected title can go back to editing, with a question of its own. Here it is answered
        // No, and the title has to stay rejected.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Retornar para Edição o Título à Receber?", mrNo);
        d().B_EnviarAprovacao->click();
    });
    EXPECT_EQ(Situacao(), "R") << "No changes nothing";
}

TEST_F(AprovacaoTest, RefusalsComeBeforeAnyQuestionAndAFailedReportLeavesTheCommittedStateBehindTheOldForm)
{
    Abre([&] {
        // Without the right to change titles the button stops at its message; no confirmation is
        // queued, so asking first would fail the test.
        d().NO_Update = true;
        driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Receber_Novo_Detalhe::kSemDireitoAlterar);
        d().B_EnviarAprovacao->click();
        d().NO_Update = false;
        // Dropping the attachment table makes the storing of the report fail, after the new state
        // has already been written.
        db->Execute("DROP TABLE TALVO_FIN.TITULO_RECEBER_ANEXO");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Enviar para Aprovação o Título à Receber?", mrYes);
        driver.ExpectMessage(MsgDlgType::Error, "Falha ao enviar o Título à Receber para Aprovação. Erro: ORA-00942: table or view "
                                                "\"TALVO_FIN\".\"TITULO_RECEBER_ANEXO\" does not exist");
        d().B_EnviarAprovacao->click();
        EXPECT_EQ(d().B_EnviarAprovacao->Caption, "Enviar Aprovação");
        EXPECT_TRUE(Editavel(d().DBE_Cliente));
    });
    EXPECT_EQ(Situacao(), "N") << "the state is committed before the report fails; the form keeps the old one";
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE");
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    // The title is settled by now and the list shows open ones by default, so the settled box has
    // to be checked before the form can be opened on it.
    Situacoes(true, true, true);
    Lista().B_PesquisaClick(Lista().B_Pesquisa);
    Abre([&] {
        driver.ExpectMessage(MsgDlgType::Error, "Operação não permitida! O Título já foi baixado.");
        d().B_EnviarAprovacao->click();
    });
}

TEST_F(AprovacaoTest, TheReportStoredTwiceKeepsOneAttachmentAndNoForeignWorkIsCommitted)
{
    // Storing the report twice for the same title and date must replace or keep the one attachment
    // and not add a second.
    Lista().GeraRelatorio(90, hoje, 1);
    Lista().GeraRelatorio(90, hoje, 1);
    EXPECT_EQ(Anexos(), 1);
    auto& banco = Lista().Q_Titulo_Receber.GetDatabase();
    // The test opens a transaction of its own, changes the title and deletes the attachment before
    // the report is stored. Had storing it committed, the rollback could not bring back the former
    // attachment and the empty observation.
    banco.StartTransaction();
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET OBSERVACAO = 'pendente' WHERE SEQUENCIAL_TITULO_RECEBER = 90");
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER_ANEXO");
    Lista().GeraRelatorio(90, hoje, 1);
    banco.Rollback();
    EXPECT_EQ(Anexos(), 1) << "written into the running transaction and rolled back with it";
    EXPECT_TRUE(Valor("SELECT OBSERVACAO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 90").IsNull());
    driver.ExpectMessage(MsgDlgType::Information, "Não Existe dados para ser impresso.");
    // With 0 as the last argument the report is for printing. Title 999 does not exist, so there
    // is nothing to print and the message says so.
    Lista().GeraRelatorio(999, hoje, 0);
    driver.Verify();
}

namespace {

class BoletoAbaTest : public CamposTest {
protected:
    void SetUp() override
    {
        CamposTest::SetUp();
        AlteraTitulo("1");
        // The company's parameters name instruction 3 as the withdrawal from the bank, which the
        // complement and the substitute ask for. Instruction 4 changes the title's value and
        // stands for an altered title.
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CODIGO_INSTRUCAO_CANCELAMENTO", 3}});
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 3}, {"DESCRICAO", "Baixar do banco"}});
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 4}, {"DESCRICAO", "Abatimento"},
                                                   {"CAMPO_MODIFICACAO", "V"}, {"TIPO_COMPLEMENTO", "N"},
                                                   {"ATUALIZA_TITULO", 1}});
    }
    // Stores one slip for title 90, always under key 1, so a test that wants another content has
    // to delete the first. The content is a parameter because the form looks at whether it really
    // begins like a PDF.
    void Boleto(const char* conteudo = "%PDF-1.4 boleto")
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER_BOLETO",
                  {{"ID_TITULO_RECEBER_BOLETO", 1}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"BOLETO_IMPRESSO", conteudo},
                   {"NOME_ARQUIVO", "B90.pdf"}, {"DATA_CRIACAO", hoje}, {"ORIGEM", "M"}, {"VALOR_BOLETO", 1000}});
    }
    void Instrucao(int id, int instrucao)
    {
        db.Insert("TALVO_FIN.INSTRUCAO_TITULO",
                  {{"SEQUENCIAL_INSTRUCAO_RECEBER", id}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"CODIGO_INSTRUCAO_COBRANCA", instrucao}});
    }
    void Recebimento()
    {
        // The settlement history (Q_Baixa) lists an invoice settlement with its settlement type.
    db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 7}, {"DESCRICAO", "Fatura"}, {"TIPO", "F"}});
    db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 90}, {"CODIGO_TIPO_BAIXA", 7}, {"VALOR_BRUTO", 100},
                                               {"VALOR_LIQUIDO", 100}, {"DATA", hoje}});
    }
    // The title's record open on its "Boleto" tab.
    void AbreAba(const std::function<void()>& script)
    {
        // Makes the tab active without calling the page control's change handler; the test about
        // how the buttons are opened calls that handler itself.
        Abre([&] {
            d().PageControl1->SetActivePage(d().TS_Boleto);
            script();
        });
    }
    // The information a button gives.
    void Informa(SpeedButton* TF_Titulo_Receber_Novo_Detalhe::*botao, const std::string& mensagem)
    {
        // The button is given as a pointer to member, because it is picked from the record form
        // when the script runs. The form is opened anew for each message, so the state is read
        // again each time.
        AbreAba([&] {
            driver.ExpectMessage(MsgDlgType::Information, mensagem);
            (d().*botao)->click();
        });
    }
};

constexpr const char* kHistorico =
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!";

}

TEST_F(BoletoAbaTest, AnInvoiceNotAuthorisedRefusesEverySlipOperationByItsNumber)
{
    // The slip and the receipt are there on purpose: each would lead to a message of its own, but
    // the invoice that is not authorised has to be reported first.
    Boleto();
    Recebimento();
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 7}, {"SITUACAO", "P"}, {"NUMERO_DOCUMENTO", 4321}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 70}, {"ID_NOTA_FISCAL", 7}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 90}, {"SEQUENCIAL_NOTA_SAIDA", 70}});
    AbreAba([&] {
        EXPECT_EQ(d().qryTituloReceberBoleto.RecordCount(), 1);
        EXPECT_EQ(d().qryTituloReceberBoleto.FieldByName("DESCRICAO_ORIGEM").AsString(), "Manual");
        for (SpeedButton* b : {d().btnVisualizaBoleto, d().btnNovoBoleto, d().btnComplementar, d().btnSubstituirBoleto}) {
            driver.ExpectMessage(MsgDlgType::Error,
                                 "Só é possível visualizar o boleto se a Nota Fiscal 4321 estiver Autorizada! Por favor, verifique!");
            b->click();
        }
    });
    // Once the invoice is authorised the next check gets its turn, and the receipt becomes the
    // reason for refusing a new slip.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A'");
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnNovoBoleto, kHistorico);
}

TEST_F(BoletoAbaTest, ReceiptsLeaveOnlyTheComplementaryWhenTheWithdrawalIsThere)
{
    Boleto();
    Recebimento();
    // With a receipt neither a new slip nor a substitute is possible, and both point to the
    // complement. The complement in turn needs instruction 3 on the title.
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnNovoBoleto, kHistorico);
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto, kHistorico);
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnComplementar,
            "Operação não permitida! O título não possui a instrução (3) de retirada do banco, ou já está baixado. "
            "Por favor verifique!");
    Instrucao(1, 3);
    bool complementar = false;
    AbreAba([&] {
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar", [&](Form& f) {
            // The same form serves the complement and the substitute; "C" tells it that a
            // complement was asked for.
            complementar = static_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar&>(f).v_origem_processo == "C";
            f.Close();
        });
        d().btnComplementar->click();
    });
    EXPECT_TRUE(complementar);
}

TEST_F(BoletoAbaTest, TheSubstituteNeedsTheWithdrawalAndAnOpenValue)
{
    Boleto();
    // Without receipts the roles are turned round: the complement is refused and points to the
    // substitute, which then asks for instruction 3.
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnComplementar,
            "Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção "
            "Substituir!");
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto,
            "Operação não permitida! O título não possui a instrução (3) de retirada do banco. Por favor verifique!");
    Instrucao(1, 3);
    std::string legenda;
    AbreAba([&] {
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar", [&](Form& f) {
            legenda = f.Caption;
            f.Close();
        });
        d().btnSubstituirBoleto->click();
    });
    EXPECT_EQ(legenda, "Título a Receber Detalhe - Boleto Substituto");
    // With a value of 0 nothing is open any more, so even with the withdrawal in place a
    // substitute is refused.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 0");
    Lista().B_PesquisaClick(nullptr);
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto,
            "Operação não permitida porque o título já foi baixado. Por favor verifique!");
}

TEST_F(BoletoAbaTest, AFailingComplementaryFormRefreshesTheOpenValueOnlyForTheSubstitute)
{
    Boleto();
    Instrucao(1, 3);
    struct Caso {
        SpeedButton* TF_Titulo_Receber_Novo_Detalhe::*botao;
        bool recebimento;
        bool atualiza;
    };
    // The substitute wants a title without receipts, the complement one with them.
    for (const Caso c : {Caso{&TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoleto, false, true},
                         Caso{&TF_Titulo_Receber_Novo_Detalhe::btnComplementar, true, false}}) {
        if (c.recebimento)
            Recebimento();
        AbreAba([&] {
            platform::db::Query& q = *d().MainTable;
            if (q.State() == platform::db::DatasetState::Browse)
                q.Edit();
            // A figure the title cannot have by itself. If the form reads the open value again
            // after the failure it disappears, and if not it stays.
            q.FieldByName("VALOR_ABERTO").SetAsFloat(12345);
            driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar",
                           [](Form&) { throw std::runtime_error("falha no boleto complementar"); });
            std::string erro;
            // The exception thrown by the dialog is shown in the error form and does not reach the
            // test, which reads its text from there.
            driver.OnModal("F_Erro", [&](Form& f) {
                erro = static_cast<TF_Erro&>(f).sMensagemTecnica;
                f.Close();
            });
            (d().*c.botao)->click();
            EXPECT_EQ(erro, "falha no boleto complementar");
            EXPECT_EQ(q.FieldByName("VALOR_ABERTO").AsFloat() != 12345, c.atualiza) << c.recebimento;
            q.Cancel();
        });
    }
}

TEST_F(BoletoAbaTest, ATitleBornOfASlipGetsNeitherComplementNorSubstitute)
{
    Boleto();
    // The conversion row with origin "B" says that title 90 itself came out of a slip. Both
    // buttons refuse it, each with its own word in the message.
    db.Insert("TALVO_FIN.ITEM_CONVERSAO_RECEBER", {{"SEQUENCIAL_ITEM_CONVERSAO", 1}, {"SEQUENCIAL_TITULO_ORIGEM", 80},
                                                   {"SEQUENCIAL_TITULO_DESTINO", 90}, {"ORIGEM", "B"}});
    AbreAba([&] {
        for (auto [botao, tipo] : {std::pair{d().btnComplementar, "Complementar"}, std::pair{d().btnSubstituirBoleto, "Substituto"}}) {
            driver.ExpectMessage(MsgDlgType::Error, std::string("Não é permitido gerar um Boleto ") + tipo +
                                                        " de um Título que foi originado de um Boleto Substituto ou Complementar! ");
            botao->click();
        }
    });
}

TEST_F(BoletoAbaTest, AValueChangedAfterTheSlipAsksForASubstituteOrComplement)
{

    // Instruction 4 is of kind V and updates the title, so its value counts as changed and a plain
    // new slip is refused.
    Instrucao(1, 4);
    Boleto();
    Informa(&TF_Titulo_Receber_Novo_Detalhe::btnNovoBoleto,
            "Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção "
            "Substituir ou Complementar!");
}

TEST_F(BoletoAbaTest, ViewingNeedsAStoredPdfAndAnAuthorisedSlipLeavesOnlyTheView)
{
    AbreAba([&] {
        driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?", mrNo);
        d().btnVisualizaBoleto->click();
        EXPECT_TRUE(d().btnNovoBoleto->Enabled);
    });
    // A stored row without content is not the same as no slip: instead of offering to generate
    // one, the form reports that the stored one cannot be used.
    Boleto("");
    AbreAba([&] {
        driver.ExpectMessage(MsgDlgType::Error, "O boleto armazenado está vazio ou não é um PDF! Por favor, gere o boleto novamente.");
        d().btnVisualizaBoleto->click();
    });
    // A stored slip the desktop cannot open: the view ends as the engine answers, with no box of its own.
    struct ShellQueFalha : platform::os::Shell {
        void Open(const std::string&) override { throw std::runtime_error("sem programa para PDF"); }
        void Print(const std::filesystem::path&, const std::string&) override {}
        platform::os::ProcessResult Run(const std::vector<std::string>&, const platform::os::RunOptions&) override
        {
            return {};
        }
        void Start(const std::vector<std::string>&) override {}
    } falha;
    // The empty slip has to go first, since the helper stores its slip under the same key.
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER_BOLETO");
    Boleto();
    AbreAba([&] {
        // The failing shell is in force only within this script. No dialog is queued for the
        // click, so a message box or an escaping exception would fail the test.
        platform::os::ScopedShell usa(falha);
        d().btnVisualizaBoleto->click();
    });
    // An authorisation code on the title closes the three buttons that would make another slip and
    // leaves the view open.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'AUT-1'");
    Lista().B_PesquisaClick(nullptr);
    AbreAba([&] {
        EXPECT_TRUE(d().btnVisualizaBoleto->Enabled);
        EXPECT_FALSE(d().btnNovoBoleto->Enabled || d().btnComplementar->Enabled || d().btnSubstituirBoleto->Enabled);
    });
}

TEST(TituloReceberRegras, AStoredSlipNameMustBeAPlainName)
{
    // The name is trimmed before it is judged. An empty one, "..", and every name with a slash or
    // a backslash is refused, so the name cannot lead out of the folder it is joined to.
    EXPECT_EQ(U_Titulo_Receber_Novo_Detalhe::NomeArquivoBoleto(" B90.pdf "), "B90.pdf");
    for (const char* nome : {"", "..", "../B90.pdf", "a/B90.pdf", "a\\B90.pdf", "/tmp/B90.pdf"})
        EXPECT_THROW(U_Titulo_Receber_Novo_Detalhe::NomeArquivoBoleto(nome), std::runtime_error) << nome;
}

TEST_F(BoletoAbaTest, TheNewestSlipIsSentWithTheStoredTexts)
{
    Boleto("%PDF-1.4 antigo");
    // Both slips have the same date, but the second was created twelve hours later, hoje + 0.5. It
    // is the one that should be sent, and its origin "A" is shown as billing.
    db.Insert("TALVO_FIN.TITULO_RECEBER_BOLETO",
              {{"ID_TITULO_RECEBER_BOLETO", 2}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"BOLETO_IMPRESSO", "%PDF-1.4 novo"},
               {"NOME_ARQUIVO", "B90-2.pdf"}, {"DATA_CRIACAO", hoje + 0.5}, {"ORIGEM", "A"}, {"VALOR_BOLETO", 1000}});
    db.Insert("TALVO.AUTO_TEXTO", {{"ID_AUTO_TEXTO", 5}, {"ID_PROCESSO_NOTIFICACAO", 1}, {"ASSUNTO", "Seu boleto"},
                                   {"MENSAGEM", "Segue o boleto <LISTA_ANEXO>."}});
    // The parameters switch the sending on and choose text 5, whose subject and message should
    // appear in the notification form.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 5");
    std::string anexo, conteudo, assunto, mensagem;
    std::vector<U_Notify::TTag> marcas;
    AbreAba([&] {
        EXPECT_EQ(d().qryTituloReceberBoleto.FieldByName("DESCRICAO_ORIGEM").AsString(), "Faturamento");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Gerar Notificação para o Título Selecionado?", mrYes);
        driver.OnModal("F_Notify", [&](Form& f) {
            auto& n = static_cast<TF_Notify&>(f);
            // The lists are checked before their first entry is read, so an empty one shows up as
            // a failed comparison below and not as a crash.
            if (!n.listaAnexos.empty()) {
                anexo = n.listaAnexos.front().nomeArquivo;
                // The attachment is read while the notification form is still open, as a file
                // written for the sending need not be there later.
                conteudo = platform::os::ReadBinaryFile(n.listaAnexos.front().caminhoArquivo);
            }
            assunto = n.edtAssunto->Text();
            mensagem = n.meMensagens->Lines().empty() ? "" : n.meMensagens->Lines().back();
            if (!n.ListaEntidades.empty())
                marcas = n.ListaEntidades.front().second.ListaTags;
            f.Close();
        });
        d().btnEnviaBoleto->click();
    });
    EXPECT_EQ(anexo, "B90-2.pdf");
    EXPECT_EQ(conteudo, "%PDF-1.4 novo");
    EXPECT_EQ(assunto, "Seu boleto");
    EXPECT_EQ(mensagem, "Segue o boleto <LISTA_ANEXO>.");
    ASSERT_EQ(marcas.size(), 24u);
    std::map<std::string, std::string> valores;
    // The tags are put in a map by name, so the checks do not depend on their order. A tag without
    // a value counts as an empty text.
    for (const auto& m : marcas)
        valores[m.variavel.AsString()] = m.valor.IsNull() ? "" : m.valor.AsString();
    // The message keeps the placeholder as it is; the file name to put in its place travels as the
    // tag's value.
    EXPECT_EQ(valores["<LISTA_ANEXO>"], "B90-2.pdf");
    EXPECT_EQ(valores["<CLIENTE_TOTAL_ATRASADOS>"], "");
    EXPECT_EQ(valores["<CLIENTE_RAZAO_SOCIAL>"], "Açougue Bom Corte");
    EXPECT_EQ(valores["<TITULO_DATA_VENCIMENTO>"], platform::text::FormatDateTime("dd/mm/yyyy", hoje + 10));
}

TEST_F(BoletoAbaTest, ASlipThatIsNoPdfIsNeitherSentNorShown)
{
    Boleto("texto qualquer");
    AbreAba([&] {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Gerar Notificação para o Título Selecionado?", mrYes);
        // The content is looked at after the user has confirmed, so the question comes first and
        // then the refusal. No notification form is scripted, since none may open.
        driver.ExpectMessage(MsgDlgType::Error, "O boleto armazenado está vazio ou não é um PDF! Por favor, gere o boleto novamente.");
        d().btnEnviaBoleto->click();
    });
}

TEST_F(TituloReceberPesquisaTest, AGeneratedCellWithInconsistenciesShowsThemInOrder)
{
    // The rows are inserted with the higher key first, so the expected order can only come from
    // sorting by key.
    for (auto [id, texto] : {std::pair{2, "Não foi informado a Conta Corrente no Título a Receber!"},
                             std::pair{1, "Não é permitido gerar boleto de títulos liquidados!"}})
        db.Insert("TALVO_FIN.TITULO_RECEB_INCONSISTENCIA",
                  {{"ID_TITULO_RECEB_INCONSISTENCIA", id}, {"SEQUENCIAL_TITULO_RECEBER", 1}, {"MENSAGEM", texto}});
    Situacoes(true, true, true);
    Lista().B_PesquisaClick(nullptr);
    auto& v = *Lista().view_TituloReceber;
    const auto colunas = v.VisibleColumns();
    const int gerado = static_cast<int>(
        std::find(colunas.begin(), colunas.end(), v.GetColumnByFieldName("GERADO")) - colunas.begin());
    // The grid addresses a row by its record number, which is taken from the dataset after the
    // title has been located.
    auto linha = [&](double chave) {
        EXPECT_TRUE(Lista().Q_Titulo_Receber.Locate("CHAVE", Variant(chave)));
        return Lista().Q_Titulo_Receber.RecNo();
    };
    std::vector<std::string> mensagens;
    int aberturas = 0;
    driver.OnModal("F_Titulo_Receber_Inconsistencias", [&](Form& f) {
        ++aberturas;
        auto& q = static_cast<TF_Titulo_Receber_Inconsistencias&>(f).Q_Inconsistencias;
        for (q.First(); !q.Eof(); q.Next())
            mensagens.push_back(q.FieldByName("MENSAGEM").AsString());
        f.Close();
    });
    v.click_cell_button(linha(1), gerado);
    driver.Verify();
    EXPECT_EQ(mensagens, (std::vector<std::string>{"Não é permitido gerar boleto de títulos liquidados!",
                                                   "Não foi informado a Conta Corrente no Título a Receber!"}));
    mensagens.clear();
    // No inconsistency: plain text, no button to click, and no viewer opens.
    auto botao = [&](double chave) {
        const int recNo = linha(chave);
        // Looks for the grid's record with that number and asks the column whether it shows a
        // button there. A title the grid does not hold is reported as a failure, so it is not
        // mistaken for one without a button.
        for (const ViewRecord& r : v.Records())
            if (r.RecNo == recNo)
                return v.GetColumnByFieldName("GERADO")->ButtonsShown(r);
        ADD_FAILURE() << "title " << chave << " not held by the grid";
        return false;
    };
    EXPECT_TRUE(botao(1));
    EXPECT_FALSE(botao(2));
    // Title 2 has no inconsistency and so no button; clicking there is an invalid operation, and
    // the viewer's count stays at one.
    EXPECT_THROW(v.click_cell_button(linha(2), gerado), platform::component::EInvalidOperation);
    EXPECT_EQ(aberturas, 1);
}

namespace {

class BoletoLoteTest : public CamposTest {
protected:
    // Three titles for three outcomes: 90 is open and of a collection species, 91 is of a species
    // of another type, and 92 is settled. None has an account. The settled box is checked so that
    // 92 is listed too.
    void SetUp() override
    {
        CamposTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Cobrança"}, {"TIPO", "CO"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 2}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"}});
        Titulo(91, "C-91", hoje + 10, 1000);
        Titulo(92, "C-92", hoje + 10, 1000, Variant(hoje));
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 91");
        Situacoes(true, true, true);
        Lista().B_PesquisaClick(nullptr);
    }
    // Marks the titles by posting the check field in the dataset. The list must already hold them,
    // and a later search clears the marks again.
    void Marca(std::initializer_list<double> chaves)
    {
        auto& q = Lista().Q_Titulo_Receber;
        for (double chave : chaves) {
            ASSERT_TRUE(q.Locate("CHAVE", Variant(chave)));
            q.Edit();
            q.FieldByName("check").SetValue(Variant(1));
            q.Post();
        }
    }
    std::string Inconsistencias(int chave)
    {
        // Uses a query of its own and not the list, whose rows are reopened by the batch. The
        // messages come in the order in which they were recorded, each followed by "|".
        platform::db::Query q(nullptr, "Q_Teste", "Data_Base");
        q.SQL().AddStrings({"SELECT MENSAGEM FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                            " ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"});
        q.ParamByName("T").SetAsFloat(chave);
        q.Open();
        std::string texto;
        for (; !q.Eof(); q.Next())
            texto += q.FieldByName("MENSAGEM").AsString() + "|";
        return texto;
    }
    void Boleto(int id, int chave)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER_BOLETO", {{"ID_TITULO_RECEBER_BOLETO", id}, {"SEQUENCIAL_TITULO_RECEBER", chave},
                                                      {"BOLETO_IMPRESSO", "%PDF-1.4"}, {"DATA_CRIACAO", hoje}});
    }
};

}

TEST_F(BoletoLoteTest, NoMarkAndASingleMarkAskTheirOwnWay)
{
    // With no title marked there is only a warning. A single mark asks in the singular and more
    // than one in the plural, which the other tests of the batch expect.
    driver.ExpectMessage(MsgDlgType::Warning, "Nenhum título foi selecionado.");
    Lista().b_Boleto->click();
    Marca({90});
    driver.ExpectMessage(MsgDlgType::Confirmation, "Confirma a geração do boleto do Título selecionado?", mrNo);
    Lista().b_Boleto->click();
    driver.Verify();
    ASSERT_TRUE(Lista().Q_Titulo_Receber.Locate("CHAVE", Variant(90.0)));
    EXPECT_EQ(Lista().Q_Titulo_Receber.FieldByName("check").AsInteger(), 1) << "No changes nothing";
}

TEST_F(BoletoLoteTest, NewSlipsRefusedByKindSettlementAndAccountAreRecordedAndTheRestGoOn)
{
    // A message from an earlier run is put on title 90. It must be gone after the batch, so each
    // run replaces what it found before.
    db.Insert("TALVO_FIN.TITULO_RECEB_INCONSISTENCIA",
              {{"ID_TITULO_RECEB_INCONSISTENCIA", 1}, {"SEQUENCIAL_TITULO_RECEBER", 90}, {"MENSAGEM", "antiga"}});
    Marca({90, 91, 92});
    driver.ExpectMessage(MsgDlgType::Confirmation, "Confirma a geração dos boletos dos Títulos selecionados?", mrYes);
    // The reasons add up for each title instead of ending at the first: 91 gets both its species
    // and the lack of an account, 92 its settlement and the lack of an account. None of them stops
    // the others.
    Lista().b_Boleto->click();
    driver.Verify();
    EXPECT_EQ(Inconsistencias(90), "Não foi informado a Conta Corrente no Título a Receber!|");
    EXPECT_EQ(Inconsistencias(91), "Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!|"
                                   "Não foi informado a Conta Corrente no Título a Receber!|");
    EXPECT_EQ(Inconsistencias(92), "Não é permitido gerar boleto de títulos liquidados!|"
                                   "Não foi informado a Conta Corrente no Título a Receber!|");
    auto& q = Lista().Q_Titulo_Receber;
    for (q.First(); !q.Eof(); q.Next())
        EXPECT_EQ(q.FieldByName("check").AsInteger(), 0) << "the list is reopened";
}

TEST_F(BoletoLoteTest, StoredSlipsAreRefusedOrPrintedThroughTheDialogShownOnce)
{
    // The three titles now have a stored slip. The species and the settlement are still checked,
    // but the account is not, so title 90 has no message left and goes on to the dialog.
    Boleto(1, 90);
    Boleto(2, 91);
    Boleto(3, 92);
    Lista().B_PesquisaClick(nullptr);
    Marca({90, 91, 92});
    int dialogos = 0;
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto", [&](Form& f) {
        ++dialogos;
        f.Close();
    });
    driver.ExpectMessage(MsgDlgType::Confirmation, "Confirma a geração dos boletos dos Títulos selecionados?", mrYes);
    Lista().b_Boleto->click();
    driver.Verify();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(Inconsistencias(90), "");
    EXPECT_EQ(Inconsistencias(91), "Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!|");
    EXPECT_EQ(Inconsistencias(92), "Não é permitido gerar boleto de títulos liquidados!|");
}

TEST_F(BoletoLoteTest, ANewSlipNeedsAHomologatedAccountAndTheDialogShowsForTheFirstOnly)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 5}, {"NUMERO_CONTA", "00123"}, {"NOME", "Conta"},
                                           {"CODIGO_BANCO", 1}, {"ATIVA", 1}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 3}, {"DESCRICAO", "Outra"}, {"TIPO", "CO"}});
    // Account 5 is approved for species 1 alone. Titles 90 and 94 have that species, and 93 has
    // species 3 with the same account, so only 93 is refused.
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 5}, {"HOMOLOGADO", 1}});
    Titulo(93, "C-93", hoje + 10, 1000);
    Titulo(94, "C-94", hoje + 10, 1000);
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 5, ID_ESPECIE_COBRANCA = 1 "
                "WHERE SEQUENCIAL_TITULO_RECEBER IN (90, 94)");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 5, ID_ESPECIE_COBRANCA = 3 "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 93");
    Lista().B_PesquisaClick(nullptr);
    Marca({90, 93, 94});
    std::vector<std::string> titulos;
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto", [&](Form& f) {
        // While the dialog is open, key 10 holds the title being printed, which tells for which
        // one it was shown.
        titulos.push_back(U_TALVO::PrimeiroValor({"SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10"}).AsString());
        f.Close();
    });
    driver.ExpectMessage(MsgDlgType::Confirmation, "Confirma a geração dos boletos dos Títulos selecionados?", mrYes);
    // The dialog was closed without its base date: the later title that takes its choices warns and is left out.
    driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO: É necessário informar a Data Base. Por favor verifique.", mrOk);
    // The preview lists what was refused for lack of approval. It opens after the batch, and the
    // flag proves that it did.
    bool divergencias = false;
    driver.OnModal("F_Preview", [&](Form& f) {
        divergencias = true;
        f.Close();
    });
    Lista().b_Boleto->click();
    EXPECT_TRUE(divergencias) << "the homologation divergences are printed after the batch";

    // Title 94 is as good as 90 but opens no dialog of its own. It works with what was entered for
    // 90, where the base date was left empty.
    EXPECT_EQ(titulos, std::vector<std::string>{"90"}) << "the dialog shows once; the later titles take its choices";
    EXPECT_EQ(Inconsistencias(90), "");
    EXPECT_EQ(Inconsistencias(93), "ATENÇÃO: Não está homologada a impressão de boleto para a conta \" 00123 \", espécie de "
                                   "cobrança 00003 e não será possível a emissão do boleto, por favor, contacte o "
                                   "administrador do sistema!|");
}

TEST_F(TituloReceberGravacaoTest, TheConversionTabShowsTheOriginsOfTheTitlesConversion)
{
    Titulo(61, "E-61", hoje + 5, 50);
    Titulo(62, "E-62", hoje + 5, 70);
    // Conversion 7 turned title 62 into title 61. The record is opened on the result, 61, and the
    // tab has to find the other side through the conversion.
    db.Insert("TALVO_FIN.ITEM_CONVERSAO_RECEBER", {{"SEQUENCIAL_ITEM_CONVERSAO", 1}, {"SEQUENCIAL_CONVERSAO", 7},
                                                   {"SEQUENCIAL_TITULO_ORIGEM", 62}, {"SEQUENCIAL_TITULO_DESTINO", 61}});
    auto& l = Lista();
    ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(61.0)));
    std::string origens, destinos;
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form& f) {
        auto& d = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
        // Chosen as by a click, so the change event runs and opens the two queries of the tab.
        d.PageControl1->select_page(d.TS_Conversao);
        for (d.Q_Origem.First(); !d.Q_Origem.Eof(); d.Q_Origem.Next())
            origens += d.Q_Origem.FieldByName("NUMERO_TITULO").AsString() + "|";
        for (d.Q_Destino.First(); !d.Q_Destino.Eof(); d.Q_Destino.Next())
            destinos += d.Q_Destino.FieldByName("NUMERO_TITULO").AsString() + "|";
        f.Close();
    });
    l.B_Altera->click();
    driver.Verify();
    EXPECT_EQ(origens, "E-62|");
    EXPECT_EQ(destinos, "E-61|");
}

// Choosing the tab opens the slip buttons for a species without invoice under "METODO_A", else for a bank
// collection species or a billed title.
TEST_F(BoletoAbaTest, TheSlipTabOpensItsButtonsByTheSpeciesTheInvoiceAndTheBillingMethod)
{
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Cobrança"}, {"TIPO", "CO"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 2}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"}});
    const struct {
        const char *especie, *origem, *metodo;
        // Without a species METODO_A leaves the buttons closed, and species 2 opens them there but
        // not under METODO_B. Under METODO_B it takes species 1, which is a bank collection one,
        // or the origin "F", which is enough even without a species.
        bool habilita;
    } casos[] = {{"NULL", "'D'", "METODO_A", false}, {"2", "'D'", "METODO_A", true}, {"2", "'D'", "METODO_B", false},
                 {"1", "'D'", "METODO_B", true},     {"NULL", "'F'", "METODO_B", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.especie) + c.origem + c.metodo);
        db->Execute(std::string("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = ") + c.especie +
                    ", ORIGEM = " + c.origem);
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = '") + c.metodo + "'");
        Lista().B_PesquisaClick(nullptr);
        AbreAba([&] {
            // The active page was already set by the helper; calling the handler by hand is what
            // works the buttons out for the current case.
            d().PageControl1Change(d().PageControl1);
            for (SpeedButton* b : {d().btnVisualizaBoleto, d().btnEnviaBoleto, d().btnNovoBoleto, d().btnSubstituirBoleto,
                                   d().btnComplementar})
                EXPECT_EQ(b->Enabled, c.habilita) << b->Name();
        });
    }
}

TEST_F(CamposTest, ClosingPutsTheSummaryCaptionsBack)
{
    Abre([&] {
        d().LbNacional->Caption = d().LbEstrangeira1->Caption = d().LbEstrangeira2->Caption = "Liquidado (US$)";
        d().lblMoedaNacional->Caption = "Moeda Nacional (R$)";
    });
    for (const Label* l : {d().LbNacional, d().LbEstrangeira1, d().LbEstrangeira2})
        EXPECT_EQ(l->Caption, "Liquidado") << l->Name();
    EXPECT_EQ(d().lblMoedaNacional->Caption, "Moeda Nacional");
}
