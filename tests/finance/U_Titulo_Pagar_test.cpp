/*
 * Tests the payable titles form against a database: which titles the search shows and in what
 * colours, what a new title is filled with, and which posts and deletions are refused. Titles are
 * normally inserted first, then Lista creates and shows the form, and the tests work on its
 * controls or directly on its query. Changes to the query stay in memory until ApplyUpdates, so
 * checks made with SQL come after that call. Refusals show a message and raise EAbort, which is
 * why a ScriptedDriver has to expect the message beforehand.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <map>
#include <tuple>

using namespace platform::ui;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

// Holds one lazily created form per test, with due dates counted from the server's day. Tests
// insert their rows before first calling Lista, because showing the form already runs a search.
class TituloPagarTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // The server's date is used with its time cut off, so that a title due on hoje counts as
        // due today whatever the hour.
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}, {"SITUACAO", "A"}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ALTERA_TITULO_PAGAR", 1}});
    }
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }

    // A null baixa leaves the title open; a date makes it settled. The original due date equals
    // the current one, and the issue date lies 20 days back.
    void Titulo(int chave, const char* numero, DateTime vencimento, double valor, Variant baixa = Variant::Null())
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"NUMERO_TITULO", numero}, {"CODIGO_FORNECEDOR", 501},
                   {"DATA_VENCIMENTO", vencimento}, {"DATA_VENCIMENTO_ORIGINAL", vencimento}, {"VALOR", valor},
                   {"DATA_BAIXA", baixa}, {"DATA_EMISSAO", hoje - 20}});
        titulo_pagar_testing::Completa(db, chave);
    }

    TF_Titulo_Pagar& Lista()
    {
        // Shows the form on the first call alone, so later calls keep the boxes, search and cursor
        // as the test left them. A test that needs a hidden form must create it without this
        // helper.
        if (!lista) {
            lista.reset(Create<TF_Titulo_Pagar>(nullptr));
            F_Titulo_Pagar = lista.get();
            lista->Show();
        }
        return *lista;
    }

    void Situacoes(bool aberto, bool liquidado, bool vencido)
    {
        // Ticking the boxes does not refresh the rows; a search has to follow.
        Lista().CheckBox1->SetChecked(aberto);
        Lista().CheckBox2->SetChecked(liquidado);
        Lista().CheckBox3->SetChecked(vencido);
    }

    void Pesquisa(int item, const char* operador, const char* conteudo)
    {
        auto& l = Lista();
        l.ComboBox1->SetItemIndex(item);
        // The change handler is called by hand after the field is set and before the operator is
        // looked up, so that ComboBox2 already holds the operators for that field.
        l.ComboBox1Change(l.ComboBox1);
        // An operator missing from the list gives an index equal to the number of items, one past
        // the last valid position.
        l.ComboBox2->SetItemIndex(static_cast<int>(
            std::find(l.ComboBox2->Items.begin(), l.ComboBox2->Items.end(), operador) - l.ComboBox2->Items.begin()));
        l.Word_Search->SetText(conteudo);
        l.B_PesquisaClick(l.B_Pesquisa);
    }

    // The numbers shown, in key order.
    std::string Titulos()
    {
        auto& q = Lista().Q_TituloPagar;
        // Keying by the title's sequence makes the result independent of the grid's order. Each
        // number is followed by a space, the last one included, and an empty result gives "". The
        // loop leaves the query at its end.
        std::map<double, std::string> porChave;
        for (q.First(); !q.Eof(); q.Next())
            porChave[q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat()] = q.FieldByName("NUMERO_TITULO").AsString();
        std::string numeros;
        for (const auto& [chave, numero] : porChave)
            numeros += numero + " ";
        return numeros;
    }

    // Reads the database and not the form's query, so edits that have not been applied do not
    // show.
    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }

    DateTime hoje{};
    Owned<TF_Titulo_Pagar> lista;
};

// Four titles placed on the limits the searches must respect: one due today and one yesterday,
// amounts one cent apart (100.50 and 100.49), numbers that differ in case, and a settled title
// whose due date has passed.
class TituloPagarPesquisaTest : public TituloPagarTest {
protected:
    void SetUp() override
    {
        TituloPagarTest::SetUp();
        Titulo(1, "AB-1", hoje, 100.50);
        Titulo(2, "ab-2", hoje - 1, 100.49);
        Titulo(3, "LQ-3", hoje - 10, 300, Variant(hoje - 2));
        Titulo(4, "FUT-4", hoje + 5, 70);
    }
};

}

TEST_F(TituloPagarPesquisaTest, TheStateBoxesChooseOpenSettledAndOverdueTitles)
{
    EXPECT_EQ(Titulos(), "AB-1 FUT-4 ") << "at show: open titles not yet due";
    struct Case {
        bool aberto, liquidado, vencido;
        const char* numeros;
    };
    // A title due today, AB-1, is open and not overdue. LQ-3 was due ten days ago but never
    // appears under overdue, because it is settled. With no box ticked the state is not filtered
    // at all, which gives the same rows as ticking all three.
    const Case cases[] = {
        {true, false, false, "AB-1 FUT-4 "},          {true, true, false, "AB-1 LQ-3 FUT-4 "},
        {true, false, true, "AB-1 ab-2 FUT-4 "},      {false, true, false, "LQ-3 "},
        {false, true, true, "ab-2 LQ-3 "},            {false, false, true, "ab-2 "},
        {true, true, true, "AB-1 ab-2 LQ-3 FUT-4 "}, {false, false, false, "AB-1 ab-2 LQ-3 FUT-4 "},
    };
    for (const Case& c : cases) {
        Situacoes(c.aberto, c.liquidado, c.vencido);
        Lista().B_PesquisaClick(nullptr);
        EXPECT_EQ(Titulos(), c.numeros) << c.aberto << c.liquidado << c.vencido;
    }
}

TEST_F(TituloPagarPesquisaTest, TypedContentSearchesItsFieldWithTheChosenOperatorAndCase)
{
    // All states are let in, so the typed content alone decides the rows.
    Situacoes(true, true, true);
    const std::string ontem = platform::text::FormatDateTime("dd/mm/yyyy", hoje - 1);
    struct Case {
        int item;
        const char* operador;
        std::string conteudo;
        const char* numeros;
    };
    // By default "ab" finds AB-1 and not ab-2: the typed text is matched in capitals while the
    // stored number keeps its case. The amount 100,50 is typed with a decimal comma; >= includes
    // AB-1 at exactly 100.50, and < takes ab-2 at 100.49.
    const Case cases[] = {
        {0, "Contendo", "ab", "AB-1 "},
        {0, "Iniciado", "FUT", "FUT-4 "},
        {9, ">=", "100,50", "AB-1 LQ-3 "},
        {9, "<", "100,50", "ab-2 FUT-4 "},
        {7, "<=", ontem, "ab-2 LQ-3 "},
        {1, "=", "3", "LQ-3 "},
    };
    for (const Case& c : cases) {
        Pesquisa(c.item, c.operador, c.conteudo.c_str());
        EXPECT_EQ(Titulos(), c.numeros) << c.item << " " << c.operador << " " << c.conteudo;
    }
    // Now the typed text is matched as it stands, so the same search gives the opposite title.
    Lista().RG_Caixa->SetItemIndex(2);
    Pesquisa(0, "Contendo", "ab");
    EXPECT_EQ(Titulos(), "ab-2 ") << "identical case";
}

TEST_F(TituloPagarPesquisaTest, ContentThatIsNotANumberOrADateIsRefused)
{
    Situacoes(true, true, true);
    EXPECT_ANY_THROW(Pesquisa(9, ">=", "cem"));
    // Has the form of a date, but February has no 31st day, so checking the pattern alone would
    // let it through.
    EXPECT_ANY_THROW(Pesquisa(7, "<=", "31/02/2024"));
}

TEST_F(TituloPagarPesquisaTest, RowTextIsRedWhenOverdueBlueWhenOpenAndPlainWhenSettled)
{
    Situacoes(true, true, true);
    Lista().B_PesquisaClick(nullptr);
    auto& q = Lista().Q_TituloPagar;
    // StyleOf works on the query's current row, so the styles are gathered during the walk. A
    // title missing from the list would get a default RowStyle here and fail its comparison.
    std::map<std::string, RowStyle> estilos;
    for (q.First(); !q.Eof(); q.Next())
        estilos[q.FieldByName("NUMERO_TITULO").AsString()] = Lista().DBGrid1->StyleOf(q);
    const TColor fundo = Lista().DBGrid1->Color;
    EXPECT_EQ(estilos["ab-2"], RowStyle(fundo, clRed));
    EXPECT_EQ(estilos["AB-1"], RowStyle(fundo, clBlue));
    EXPECT_EQ(estilos["LQ-3"], RowStyle(fundo, clWindowText));
    // The walk ended past the last row, so the query must return to a real one. Selection colours
    // replace both text and background, whatever the title's state.
    q.First();
    EXPECT_EQ(Lista().DBGrid1->StyleOf(q, true), RowStyle(clHighlight, clWhite)) << "a selected row";
}

TEST_F(TituloPagarPesquisaTest, EnterInTheGridMovesToTheNextColumnAndFromTheLastToTheFirst)
{
    DBGrid& grade = *Lista().DBGrid1;
    // Column indexes start at 0, so the last is the count minus one. Starting one before it lets
    // two Enters cover both a plain step and the wrap to column 0.
    const int ultima = static_cast<int>(grade.VisibleColumns().size()) - 1;
    grade.select_column(ultima - 1);
    grade.key_press('\r');
    EXPECT_EQ(grade.SelectedIndex(), ultima);
    EXPECT_EQ(Lista().ActiveControl(), &grade) << "the focus stays in the grid";
    grade.key_press('\r');
    EXPECT_EQ(grade.SelectedIndex(), 0);
}

TEST(TituloPagarNumero, AccentsLoseTheirMarksAndSomeSignsBecomeDots)
{
    // The cedilla is kept although other marks are dropped. In "NF$12@Ã" the two signs become dots
    // and Ã becomes A, giving "NF.12.A".
    const std::pair<const char*, const char*> casos[] = {
        {"ï", "i"}, {"Õ", "O"}, {"ª", "."}, {"ç", "ç"}, {"NF$12@Ã", "NF.12.A"}, {"", ""}};
    for (const auto& [de, para] : casos)
        EXPECT_EQ(U_Titulo_Pagar::LimpaNumeroTitulo(de), para) << de;
}

TEST(TituloPagarEmissao, TheWindowGoesBackTheConfiguredDaysUpToToday)
{
    const DateTime hoje = platform::text::EncodeDate(2024, 3, 10);
    // With 3 days allowed and today at 10 March, both 7 and 10 March are accepted. An empty result
    // means accepted; a missing date gets the same refusal as one outside the window.
    const std::string recusa = "Data de Emissão não permitida!\n Informe uma data entre 07/03/2024 e 10/03/2024";
    EXPECT_EQ(U_Titulo_Pagar::ConfereDataEmissao(Variant(hoje - 3), hoje, 3), "");
    EXPECT_EQ(U_Titulo_Pagar::ConfereDataEmissao(Variant(hoje), hoje, 3), "");
    EXPECT_EQ(U_Titulo_Pagar::ConfereDataEmissao(Variant(hoje - 4), hoje, 3), recusa);
    EXPECT_EQ(U_Titulo_Pagar::ConfereDataEmissao(Variant(hoje + 1), hoje, 3), recusa);
    EXPECT_EQ(U_Titulo_Pagar::ConfereDataEmissao(Variant::Null(), hoje, 3), recusa);
}

TEST_F(TituloPagarTest, ANewTitleTakesTheCompaniesTheSpeciesAndItsDefaults)
{
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET CODIGO_EMPRESA_LOCAL_TIT_PAGAR = 2");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial"}, {"CODIGO_INDICE", 1}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 6}, {"CODIGO_ESPECIE", "TIT"}, {"DESCRICAO", "Título"}});
    db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 7}, {"CODIGO_ESPECIE", "NF"}, {"DESCRICAO", "Nota"}});
    // Existing permissions are cleared so that species 6 and 7 are the only ones this user may
    // use; the new title must then take one of them, TIT.
    db->Execute("DELETE FROM TALVO_FIN.ESPECIE_TITULO_USUARIO");
    for (int especie : {6, 7})
        db.Insert("TALVO_FIN.ESPECIE_TITULO_USUARIO", {{"ID_ESPECIE_TITULO", especie}, {"USUARIO", "OPERADOR"}});
    auto& q = Lista().Q_TituloPagar;
    // The defaults are filled in by Insert itself, before any Post, and that includes the key,
    // expected to be 300000 or higher.
    q.Insert();
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsInteger(), 1) << "<Todas> gives the current company";
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA_LOCAL").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "00");
    EXPECT_EQ(q.FieldByName("TIPO_DESCONTO").AsString(), "P");
    EXPECT_EQ(q.FieldByName("ORIGEM").AsString(), "D");
    EXPECT_EQ(q.FieldByName("CODIGO_ESPECIE").AsString(), "TIT");
    EXPECT_GE(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat(), 300000);
    q.Cancel();
}

TEST_F(TituloPagarTest, PostRefusesASpeciesTheUserMayNotUseAndADiscountWithoutItsDate)
{
    auto& q = Lista().Q_TituloPagar;
    // Fills in what a valid title needs but leaves the species at its default, so that the
    // permission for it can be taken away later.
    auto preenche = [&] {
        q.Insert();
        q.FieldByName("NUMERO_TITULO").SetAsString("NV-1");
        q.FieldByName("CODIGO_FORNECEDOR").SetAsInteger(501);
        q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetAsString("Embalagens");
        q.FieldByName("VALOR").SetAsFloat(250);
        q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + 10);
        q.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + 10);
    };
    ScriptedDriver driver;
    // Messages are expected in the order of the two failing posts: the discount first, then the
    // species.
    driver.ExpectMessage(MsgDlgType::Error, "Foi informado Desconto para este Título mas não foi informado a Data Limite "
                                            "do Desconto. Por favor, verifique!");
    driver.ExpectMessage(MsgDlgType::Error, U_Titulo_Pagar::kEspecieNaoPermitida);
    preenche();
    q.FieldByName("DESCONTO").SetAsFloat(5);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    // An aborted Post leaves the record in edit, so the test corrects this one title and posts it
    // again without refilling it.
    q.FieldByName("DESCONTO").SetAsFloat(0);
    // Removing the permission after the title was started is enough to block it, so the check
    // reads the table at Post and not when the species was filled in.
    db->Execute("DELETE FROM TALVO_FIN.ESPECIE_TITULO_USUARIO");
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    driver.Verify();
    db.Insert("TALVO_FIN.ESPECIE_TITULO_USUARIO", {{"ID_ESPECIE_TITULO", 5}, {"USUARIO", "OPERADOR"}});
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'NV-1' AND VALOR = 250").AsInteger(), 1);
}

TEST_F(TituloPagarTest, PostTakesTheAbatementFromTheOccurrencesTheOccurrenceWindowRecorded)
{
    Titulo(10, "AB-10", hoje + 3, 900);
    // Kinds by the id the occurrence window writes; only the first counts towards the abatement.
    db.Insert("TALVO_FIN.OCORRENCIA_PAGAR", {{"CODIGO_OCORRENCIA", 1}, {"ID_OCORRENCIA_PAGAR", 41},
                                             {"DESCRICAO", "Abatimento"}, {"TIPO_COMPLEMENTO", "N"},
                                             {"CAMPO_MODIFICACAO", "A"}, {"TIPO_MODIFICACAO", "A"}, {"ATUALIZA_TITULO", 1}});
    // Identical to the first kind except for ATUALIZA_TITULO = 0, which is what keeps its entry of
    // 7 out of the sum.
    db.Insert("TALVO_FIN.OCORRENCIA_PAGAR", {{"CODIGO_OCORRENCIA", 2}, {"ID_OCORRENCIA_PAGAR", 42},
                                             {"DESCRICAO", "Aviso"}, {"TIPO_COMPLEMENTO", "N"},
                                             {"CAMPO_MODIFICACAO", "A"}, {"TIPO_MODIFICACAO", "A"}, {"ATUALIZA_TITULO", 0}});
    // The entries refer to the kind by its id (41, 42) and not by its code (1, 2), so a lookup by
    // code would find nothing. The expected abatement is 25 + 10 = 35.
    const std::tuple<int, int, const char*> historico[] = {{1, 41, "25"}, {2, 41, "10"}, {3, 42, "7"}};
    for (const auto& [id, ocorrencia, complemento] : historico)
        db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", id}, {"SEQUENCIAL_TITULO_PAGAR", 10},
                                                     {"ID_OCORRENCIA_PAGAR", ocorrencia}, {"COMPLEMENTO", complemento}});
    auto& l = Lista();
    l.AbreTitulo(10);
    auto& q = l.Q_TituloPagar;
    // Nothing is changed between Edit and Post: posting alone recalculates the abatement.
    q.Edit();
    q.Post();
    EXPECT_DOUBLE_EQ(q.FieldByName("ABATIMENTO").AsFloat(), 35);
    q.CancelUpdates();
}

TEST_F(TituloPagarTest, AnAcademicTitleNamesAnEnrolmentOfItsCompany)
{
    // The company is reached from the enrolment through its series and course: 700 leads to series
    // 11, course 1 and company 1, while 800 leads to course 2 of company 9.
    db.Insert("TALVO_ACAD.CURSO", {{"ID_CURSO", 1}, {"DESCRICAO", "Técnico"}, {"CODIGO_EMPRESA", 1}});
    db.Insert("TALVO_ACAD.CURSO", {{"ID_CURSO", 2}, {"DESCRICAO", "Outra escola"}, {"CODIGO_EMPRESA", 9}});
    db.Insert("TALVO_ACAD.SERIE", {{"ID_SERIE", 11}, {"ID_CURSO", 1}});
    db.Insert("TALVO_ACAD.SERIE", {{"ID_SERIE", 12}, {"ID_CURSO", 2}});
    db.Insert("TALVO_ACAD.MATRICULA", {{"ID_MATRICULA", 700}, {"ID_SERIE", 11}, {"SITUACAO", "A"}});
    db.Insert("TALVO_ACAD.MATRICULA", {{"ID_MATRICULA", 800}, {"ID_SERIE", 12}, {"SITUACAO", "A"}});
    auto& q = Lista().Q_TituloPagar;
    q.Insert();
    q.FieldByName("NUMERO_TITULO").SetAsString("AC-1");
    q.FieldByName("CODIGO_FORNECEDOR").SetAsInteger(501);
    q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").SetAsString("Embalagens");
    q.FieldByName("VALOR").SetAsFloat(120);
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + 10);
    q.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + 10);
    // Origin C makes Post read DOCUMENTO as an enrolment number.
    q.FieldByName("ORIGEM").SetAsString("C");
    // 800 exists but belongs to another company. Text that is not a whole number, and an empty
    // document, must give the same message instead of a conversion error.
    for (const char* documento : {"800", "7a", "700.5", ""}) {
        SCOPED_TRACE(documento);
        q.FieldByName("DOCUMENTO").SetAsString(documento);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, "A matrícula informada não pertence a mesma empresa do título!");
        EXPECT_THROW(q.Post(), platform::db::EAbort);
        driver.Verify();
    }
    // Spaces around a valid number are accepted.
    q.FieldByName("DOCUMENTO").SetAsString(" 700 ");
    q.Post();
    q.ApplyUpdates();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'AC-1'").AsInteger(), 1);
}

TEST_F(TituloPagarTest, AnInvoiceTitleIsDeletedOnlyThroughAHiddenList)
{
    Titulo(10, "NF-10", hoje + 3, 90);
    // Titulo sets no origin, so it is changed afterwards, and before the form loads the title.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET ORIGEM = 'M'");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e "
                         "Conversão por suas respectivas Telas!");
    auto& shown = Lista();
    shown.AbreTitulo(10);
    EXPECT_THROW(shown.Q_TituloPagar.Delete(), platform::db::EAbort);
    driver.Verify();
    // The shown form is released before a second one is created.
    lista.reset();

    // Created directly because Lista would show the form, and a visible form is what makes the
    // deletion refused.
    lista.reset(Create<TF_Titulo_Pagar>(nullptr));
    lista->AbreTitulo(10);
    lista->Q_TituloPagar.Delete();
    lista->Q_TituloPagar.ApplyUpdates();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 10").AsInteger(), 0);
}
