/*
 * Checks the payable title's record form from the outside: the net value due today, saving a
 * return, which controls open under which rights and kinds of title, the amounts seeded by the
 * currency's rate, and the ownership of its dialogs. The first test calls a plain function; the
 * others store a title, create a list form, which brings its own record form, and show that form
 * over the list's dataset. Dates are offsets from the server's day. Tests share state through the
 * form globals and the purchase-invoice hook, so forms are freed and the hook is put back.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_GerarParcelasContasPagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"
#include "finance/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::text::DateTime;
using platform::text::EncodeDate;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Termos;
using U_Titulo_Pagar_Detalhe::ValorLiquidoHoje;

// The net value is the title's value plus fine, daily interest and slip fee, less abatement and
// discounts, taken on a given day. The cases fix which of these apply together.
TEST(TituloPagarValorLiquido, FinesInterestDiscountsAndTheWeekendDueDate)
{
    // 9 March 2024 is a Saturday, so the first working day after it is Monday the 11th.
    const DateTime sabado = EncodeDate(2024, 3, 9);
    const DateTime segunda = EncodeDate(2024, 3, 11);
    const DateTime terca = EncodeDate(2024, 3, 12);
    // Sets the value alone; the cases rely on the defaults of Termos for the remaining fields.
    auto termos = [](double valor) {
        Termos t;
        t.valor = valor;
        return t;
    };
    struct Caso {
        const char* nome;
        Termos termos;
        DateTime hoje;
        double esperado;
    };
    // Due on Saturday, so paying on Monday still costs 1000. On Tuesday the fine of 20 and the
    // interest apply, and the days count from Saturday and not from Monday: 1000 + 20 + 3 x 1 =
    // 1023.
    Termos atrasado = termos(1000);
    atrasado.multa = 20;
    atrasado.mora_diaria = 1;
    atrasado.vencimento_original = Variant(sabado);
    // desconto is read as a percentage unless desconto_percentual is turned off. The discount date
    // itself still counts, giving 500 - 50 = 450 on Monday and the full 500 on Tuesday.
    Termos percentual = termos(500);
    percentual.desconto = 10;
    percentual.data_desconto = Variant(segunda);
    // With an abatement the fixed discount is taken and the daily one is left out: 1000 - 100 - 50
    // = 850. Had the daily discount counted too, its 10 days at 2 would have brought the value to
    // 830.
    Termos abatido = termos(1000);
    abatido.abatimento = 100;
    abatido.desconto = 50;
    abatido.desconto_percentual = false;
    abatido.data_desconto = Variant(segunda);
    abatido.desconto_diario = 2;
    abatido.vencimento_original = Variant(segunda + 10);
    // Copied after the fields above are filled in, so it differs from abatido in the abatement
    // alone. Both discounts now apply: 1000 - 50 - 10 x 2 = 930.
    Termos diario = abatido;
    diario.abatimento = 0;
    // Without a due date there are no days to count, so the fine of 20, the interest and the daily
    // discount of 5 drop out together.
    Termos semVencimento = atrasado;
    semVencimento.vencimento_original = Variant::Null();
    semVencimento.desconto_diario = 5;
    // A settlement date gives 0 whatever the other terms say; the same terms unsettled give 1023
    // on Tuesday.
    Termos liquidado = atrasado;
    liquidado.data_baixa = Variant(sabado);
    Termos boleto = termos(300);
    boleto.taxa_boleto = 2.5;
    const Caso casos[] = {
        {"Monday after a Saturday due date", atrasado, segunda, 1000},
        {"Tuesday: fine and three days", atrasado, terca, 1023},
        {"10 % on 500", percentual, segunda, 450},
        {"discount date passed", percentual, terca, 500},
        {"abatement with both discounts takes the fixed one", abatido, segunda, 850},
        {"no abatement takes both discounts", diario, segunda, 930},
        {"no due date: no fine, interest or daily discount", semVencimento, terca, 1000},
        {"settled", liquidado, terca, 0},
        {"slip fee", boleto, segunda, 302.5},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(ValorLiquidoHoje(c.termos, c.hoje), c.esperado) << c.nome;
    // The decimal sum: 1234.10 + 12.34 + 3 x 0.70 is 1248.5399999999997 in binary.
    Termos decimal = termos(1234.10);
    decimal.multa = 12.34;
    decimal.mora_diaria = 0.70;
    decimal.vencimento_original = Variant(sabado);
    // Compared exactly, since the tolerance of EXPECT_DOUBLE_EQ would also accept the binary sum
    // that misses 1248.54 by its last digits.
    EXPECT_EQ(ValorLiquidoHoje(decimal, terca), 1248.54);
}

namespace {

// Base for the tests on the form itself. Supplier 501 and the parameters of company 1 are in
// place; each test stores the titles it needs before it opens them.
class TituloPagarDetalheTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // The server's day without its time. Due dates and quotations are stored as offsets from
        // it, so the tests do not depend on the day they run.
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}, {"SITUACAO", "A"}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ALTERA_TITULO_PAGAR", 1}});
    }
    void TearDown() override
    {
        // Frees a list that a test left open, and its forms with it, before the database goes.
        lista.reset();
        CoreTest::TearDown();
    }
    // Reads one value straight from the database, past the form's datasets, to see what was really
    // written.
    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }

    DateTime hoje{};
    Owned<TF_Titulo_Pagar> lista;
};

}

// The return-of-goods wizard's road: its own hidden list in return mode, a row inserted there and
// the record form shown over it; "&Grava" writes the title and closes without a question.
TEST_F(TituloPagarDetalheTest, ReturnModeTakesTheReturnsDataAndSavesOnGrava)
{
    lista.reset(Create<TF_Titulo_Pagar>(nullptr));
    // Creating the list sets the global of its record form, which is used below, but the list's
    // own global is assigned here by hand.
    F_Titulo_Pagar = lista.get();
    lista->AbreTitulo(0);
    // The return's company, supplier and value are handed over on the list before the row is
    // inserted, because the form is expected to show them already filled in when it opens.
    lista->utiliza_devolucao = 1;
    lista->v_EmpresaDevolucao = 1;
    lista->v_ClienteDevolucao = 501;
    lista->v_ValorDevolucao = 321.40;
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    auto& q = lista->Q_TituloPagar;
    q.Insert();
    ScriptedDriver driver;
    // Runs while ShowModal below is waiting. It first checks what the return supplied, then types
    // the number and due dates a user would add, and ends by pressing the save button, which also
    // closes the form.
    driver.OnModal("F_Titulo_Pagar_Detalhe", [&](Form& form) {
        auto& d = dynamic_cast<TF_Titulo_Pagar_Detalhe&>(form);
        EXPECT_EQ(q.FieldByName("CODIGO_FORNECEDOR").AsInteger(), 501);
        EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "Embalagens");
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 321.40);
        EXPECT_FALSE(d.B_Novo->Enabled) << "a return writes one title";
        q.FieldByName("NUMERO_TITULO").SetAsString("DEV-1");
        q.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + 15);
        q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + 15);
        d.B_Grava->click();
    });
    // The form works on the dataset it is given, so this has to be set before it is shown.
    F_Titulo_Pagar_Detalhe->MainTable = &q;
    F_Titulo_Pagar_Detalhe->ShowModal();
    driver.Verify();
    // The test asks for a key of at least 300000 and not for an exact number, and then uses that
    // key to find the stored row.
    const double chave = q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    EXPECT_GE(chave, 300000);
    // The key is a double, and std::to_string would write it with six decimals; the cast gives a
    // plain whole number for the SQL text.
    const std::string onde = " FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = " +
                             std::to_string(static_cast<long long>(chave));
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO" + onde).AsString(), "DEV-1");
    EXPECT_EQ(Valor("SELECT CODIGO_FORNECEDOR" + onde).AsInteger(), 501);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR" + onde).AsFloat(), 321.40);
}

TEST_F(TituloPagarDetalheTest, ABlockedSupplierIsReportedWhenTypedIn)
{
    // Supplier 502 has the same SITUACAO "A" as supplier 501, so the payment block is what causes
    // the refusal.
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 502}, {"RAZAO_SOCIAL", "Bloqueado"}, {"SITUACAO", "A"},
                                       {"BLOQUEADO_PAGAMENTO", 1}});
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 20}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"}});
    titulo_pagar_testing::Completa(db, 20);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(20);
    d.PageControl1->SetActivePage(d.TabSheet1);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Não é possível realizar esta operação com um fornecedor bloqueado");
    // Assigning the field does not leave the edit box, so the exit handler is called directly, as
    // if the user had typed 502 and moved on.
    d.MainTable->FieldByName("CODIGO_FORNECEDOR").SetAsInteger(502);
    EXPECT_THROW(d.DBEdit2Exit(d.DBEdit2), platform::db::EAbort);
    driver.Verify();
    // The refusal does not undo the lookup: the name of the blocked supplier is already on the
    // title.
    EXPECT_EQ(d.MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "Bloqueado");
    aberto.reset();
}

// The edit right opens the cost, occurrence and attachment controls; without it the cost buttons follow the
// distribution right while the form's menu items for them stay shut.
TEST_F(TituloPagarDetalheTest, TheEditRightRulesTheCostOccurrenceAndAttachmentControls)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 20}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"}});
    titulo_pagar_testing::Completa(db, 20);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(20);
    const std::vector<Control*> custo = {d.b_adiciona, d.b_modifica, d.b_exclui};
    const std::vector<MenuItem*> menu = {d.Adiciona1, d.Modifica1, d.Exclui1};
    const std::vector<Control*> outros = {d.b_add_ocorrencia, d.b_del_ocorrencia, d.cxGridAnexos};
    // Buttons and menu items are passed separately because the distribution right opens the
    // buttons and not the menu items.
    const auto confere = [&](bool botoes, bool itens, const char* caso) {
        for (Control* c : custo)
            EXPECT_EQ(c->Enabled, botoes) << caso << " " << c->Name();
        for (MenuItem* m : menu)
            EXPECT_EQ(m->Enabled, itens) << caso << " " << m->Name();
    };
    // The flags do nothing by themselves; AtivaDesativaControle has to be called after they
    // change.
    d.AtivaOuDesativa = false;
    d.altera_distribuicao = false;
    d.AtivaDesativaControle();
    confere(false, false, "no edit right, no distribution right");
    d.altera_distribuicao = true;
    d.AtivaDesativaControle();
    confere(true, false, "the distribution right");
    // Switched off by hand, so that finding them enabled at the end proves that the edit right
    // switched them on and that they were not just left that way.
    for (Control* c : outros)
        c->Enabled = false;
    d.AtivaOuDesativa = true;
    d.altera_distribuicao = false;
    d.AtivaDesativaControle();
    confere(true, true, "the edit right");
    for (Control* c : outros)
        EXPECT_TRUE(c->Enabled) << c->Name();
    aberto.reset();
}

// A purchase invoice's tax-withholding title is locked, but its cost and modality rows still open and its
// occurrences stay in use.
TEST_F(TituloPagarDetalheTest, AWithholdingTitleIsLockedButOpensItsRowsAndKeepsItsOccurrences)
{
    // SEQUENCIAL_TRIBUTACAO_ENTRADA is what marks the title as a withholding one; its other
    // columns are those of an ordinary title.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 21}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"},
                                         {"SEQUENCIAL_TRIBUTACAO_ENTRADA", 5}});
    titulo_pagar_testing::Completa(db, 21);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(21);
    // The two grids differ: a modality row may be opened and deleted, while a cost row may be
    // opened but not deleted.
    for (Control* c : std::initializer_list<Control*>{d.b_modifica, d.SpeedButton2, d.SpeedButton3,
                                                      d.b_add_ocorrencia, d.b_del_ocorrencia, d.TabSheet5})
        EXPECT_TRUE(c->Enabled) << c->Name();
    // Adding is shut for both cost and modality rows, and so is splitting into instalments.
    for (Control* c : std::initializer_list<Control*>{d.b_adiciona, d.b_exclui, d.SpeedButton1, d.b_parcela})
        EXPECT_FALSE(c->Enabled) << c->Name();
    EXPECT_TRUE(d.DBEdit7->ReadOnly) << "the value is locked";
    aberto.reset();
}

// The modality grid's pop-up repeats the tab's buttons under Ins, Enter and Ctrl+Del, each entry
// pressing its button only while the button is enabled.
TEST_F(TituloPagarDetalheTest, TheModalityGridsPopUpPressesTheTabsButtonsWhileEnabled)
{
    // A withholding title is used because it has the mix needed here: the add button is disabled
    // and the other two are enabled.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 21}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"},
                                         {"SEQUENCIAL_TRIBUTACAO_ENTRADA", 5}});
    titulo_pagar_testing::Completa(db, 21);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(21);
    ASSERT_NE(d.DBGrid_Modalidade->Popup, nullptr);
    std::string pressionados;
    for (auto [atalho, botao] : {std::pair{"Ins", d.SpeedButton1}, {"Enter", d.SpeedButton2}, {"Ctrl+Del", d.SpeedButton3}}) {
        MenuItem* item = d.DBGrid_Modalidade->Popup->Items().FindShortCut(TextToShortCut(atalho));
        ASSERT_NE(item, nullptr) << atalho;
        EXPECT_EQ(item->Caption, botao->Caption) << atalho;
        // Replaces the real action of the button with a recorder, so no dialog opens. The button
        // is captured as b = botao because C++17 does not let a lambda capture a structured
        // binding directly.
        botao->OnClick = [&pressionados, b = botao](Component*) { pressionados += b->Name() + " "; };
        // Clicks the menu item, not the button. For "Ins" the button is disabled, so its name must
        // stay out of the record.
        item->Click();
    }
    EXPECT_EQ(pressionados, "SpeedButton2 SpeedButton3 ") << "a withholding title's add button is disabled";
    aberto.reset();
}

// Each opening starts on the observation page "Observação", whichever page the last one left.
TEST_F(TituloPagarDetalheTest, EachOpeningStartsOnTheObservationPage)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 23}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"}});
    titulo_pagar_testing::Completa(db, 23);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(23);
    EXPECT_EQ(d.tsObservacaoPagEletronico->Caption, "Observação Pagamento Eletrônico");
    // Moves away from the first page; the same form is then hidden and shown again, since a newly
    // created form would not have a page left over from before.
    d.pgcObservacao->SetActivePage(d.tsObservacaoPagEletronico);
    d.Hide();
    d.Show();
    EXPECT_EQ(d.pgcObservacao->ActivePage(), d.tsObservacao);
    aberto.reset();
}

// Every opening reads the day's quotation of the title's currency, also for a title only viewed.
TEST_F(TituloPagarDetalheTest, EveryOpeningReadsTheDaysQuotationOfTheTitlesCurrency)
{
    // The quotation is dated yesterday and still has to serve as today's, so the latest earlier
    // rate is used when the day has none of its own.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 2}, {"DATA", Variant(hoje - 1)}, {"VALOR", 5}});
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 24}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"},
                                         {"CODIGO_INDICE", 2}, {"DATA_EMISSAO", Variant(hoje)}});
    titulo_pagar_testing::Completa(db, 24);
    titulo_pagar_testing::TituloPagarAberto aberto;
    auto& d = aberto.Abre(24);
    EXPECT_EQ(d.Q_Cotacao.FieldByName("COTACAO_HOJE").AsFloat(), 5);
    d.Hide();
    // Ends the edit that Abre started, so the second showing has a title that is viewed and not
    // changed. The state check after Show confirms it.
    d.MainTable->Cancel();
    // The rate changes behind the form's back. Reading 7 afterwards proves that the quotation was
    // read again and not kept from the first opening.
    db->Execute("UPDATE TALVO_FIN.INDICE_VALOR SET VALOR = 7 WHERE CODIGO_INDICE = 2");
    d.Show();
    ASSERT_EQ(d.MainTable->State(), platform::db::DatasetState::Browse);
    EXPECT_EQ(d.Q_Cotacao.FieldByName("COTACAO_HOJE").AsFloat(), 7);
    aberto.reset();
}

// A contract's title writes no new title from its form: "&Novo" is hidden and its menu item loses its shortcut.
TEST_F(TituloPagarDetalheTest, AContractsTitleOffersNoNewTitle)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 22}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "T"},
                                         {"ID_CONTRATO_CAMBIO", 1}});
    titulo_pagar_testing::Completa(db, 22);
    titulo_pagar_testing::TituloPagarAberto aberto;
    ScriptedDriver driver;
    auto& d = aberto.Abre(22);
    driver.Verify();
    EXPECT_FALSE(d.B_Novo->Visible);
    EXPECT_FALSE(d.Novo1->Visible);
    // Hiding the item is not enough, as its shortcut could still start a new title from the
    // keyboard.
    EXPECT_EQ(d.Novo1->ShortCut, 0);
    // The bar closes up where "&Novo" stood, and opens again for the next title that offers it.
    EXPECT_EQ(d.B_Grava->Left, 0);
    // The buttons stand edge to edge: each starts where the one before it ends, beginning with the
    // save button at 0.
    EXPECT_EQ(d.B_Sair->Left, d.B_Grava->Width);
    EXPECT_EQ(d.b_parcela->Left, d.B_Sair->Left + d.B_Sair->Width);
    aberto.reset();
    // An ordinary title, opened after the contract's, must have the button back at 0 with the save
    // button moved to its right.
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 24}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"}});
    titulo_pagar_testing::Completa(db, 24);
    auto& outro = aberto.Abre(24);
    EXPECT_TRUE(outro.B_Novo->Visible);
    EXPECT_EQ(outro.B_Novo->Left, 0);
    EXPECT_EQ(outro.B_Grava->Left, outro.B_Novo->Width);
    aberto.reset();
}

// Under calculation method C a stored title's local company opens only when the title came through the
// integration, falls due more than a day ahead or is not yet approved; an integrated one also opens its origin.
TEST_F(TituloPagarDetalheTest, UnderMethodCTheLocalCompanyFollowsIntegrationDueDateAndApproval)
{
    // Has to be stored before the forms are created and shown, as the rule is applied on opening.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    struct Caso {
        int chave, dias;
        Variant recno;
        const char* situacao;
        bool local;
    };
    // Title 31 is the closed case: due in one day, not integrated and approved. Title 32 opens
    // because 5 days is more than one, title 33 because it has an integration number, and title 34
    // because it is not approved, although it is due today.
    const Caso casos[] = {{31, 1, Variant::Null(), "A", false},
                          {32, 5, Variant::Null(), "A", true},
                          {33, 1, Variant(7), "A", true},
                          {34, 0, Variant::Null(), "N", true}};
    for (const Caso& c : casos) {
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", c.chave}, {"CODIGO_FORNECEDOR", 501}, {"ORIGEM", "D"},
                   {"DATA_VENCIMENTO_ORIGINAL", Variant(hoje + c.dias)}, {"NUMERO_RECNO_DATAFLEX", c.recno},
                   {"DATA_INTEGRACAO", c.recno.IsNull() ? Variant::Null() : Variant(hoje)},
                   {"SITUACAO_APROVACAO", c.situacao}});
        titulo_pagar_testing::Completa(db, c.chave);
        lista.reset(Create<TF_Titulo_Pagar>(nullptr));
        lista->AbreTitulo(c.chave);
        // Fetched again on each pass, because every new list brings a record form of its own.
        auto& d = *F_Titulo_Pagar_Detalhe;
        d.MainTable = &lista->Q_TituloPagar;
        d.AtivaOuDesativa = true;
        // The row is put in edit mode before the form is shown, since the case is a stored title
        // opened for a change.
        lista->Q_TituloPagar.Edit();
        d.Show();
        EXPECT_EQ(d.DBEdit13->Enabled, c.local) << c.chave;
        EXPECT_EQ(d.B_Local->Enabled, c.local) << c.chave;
        // The origin is checked for title 33 alone; for the others nothing is claimed about it.
        if (!c.recno.IsNull()) {
            EXPECT_TRUE(d.RG_Origem->Enabled) << "an integrated title may change its origin";
        }
        d.Hide();
        lista.reset();
    }
}

// A settled national title opened for a change and left untouched reads as unchanged.
TEST_F(TituloPagarDetalheTest, AnUntouchedNationalTitleIsNotTakenAsChanged)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 9301}, {"CODIGO_FORNECEDOR", 501},
                                         {"CODIGO_FAVORECIDO", 0}, {"DATA_BAIXA", Variant(hoje)}, {"VALOR_PAGO", 1000}});
    titulo_pagar_testing::Completa(db, 9301);
    titulo_pagar_testing::TituloPagarAberto titulo;
    titulo.Abre(9301);
    // Opening may fill in calculated fields, but none of that may count as a change, or a user who
    // touched nothing would be taken to have altered the title.
    EXPECT_FALSE(U_TALVO::RegistroAlterado(&titulo.lista->Q_TituloPagar));
    // A national title has no exchange to close, so the field must stay null and not be filled in
    // on opening.
    EXPECT_TRUE(titulo.lista->Q_TituloPagar.FieldByName("VALOR_FECHAMENTO_CAMBIO").IsNull());
    titulo.reset();
}

// Opened by the purchase invoice's header for a payable it adds: the start is the original due
// date, cleared unless the orders' payment terms gave it; a payable it modifies opens as it is.
TEST_F(TituloPagarDetalheTest, APayableThePurchaseInvoiceAddsStartsOnItsDueDate)
{
    // The hook is shared by the whole program and outlives this test, so the previous one is kept
    // and put back on the last line.
    auto& gancho = U_Titulo_Pagar::NotaEntradaDetalhe.Installed();
    const auto anterior = gancho;
    struct Caso {
        const char* flag;
        const char* vencimentoDosPedidos;
        bool limpa, focaVencimento;
    };
    // The dates are cleared in one case, "Adiciona" with no date from the orders. A withheld tax
    // keeps its dates even without that mark, and still starts on the due date; "Modifica" does
    // neither.
    const Caso casos[] = {{"Adiciona", "", true, true},
                          {"Adiciona", "S", false, true},
                          {"AdicionaImpostoRetido", "", false, true},
                          {"Modifica", "", false, false}};
    int chave = 40;
    for (const Caso& c : casos) {
        ++chave;
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", 501},
                                             {"ORIGEM", "D"}, {"DATA_VENCIMENTO_ORIGINAL", Variant(hoje + 20)},
                                             {"DATA_VENCIMENTO", Variant(hoje + 20)}});
        titulo_pagar_testing::Completa(db, chave);
        // Installed before the title is opened, because the form asks the hook while opening. The
        // lambda refers to an element of casos, which stays alive until the hook is replaced.
        gancho = [&c] {
            U_Titulo_Pagar::NotaEntradaAtual nota;
            nota.flag = c.flag;
            nota.InsereDataVencimentoTitulo = c.vencimentoDosPedidos;
            return std::optional<U_Titulo_Pagar::NotaEntradaAtual>(nota);
        };
        titulo_pagar_testing::TituloPagarAberto aberto;
        auto& d = aberto.Abre(chave);
        auto& q = aberto.lista->Q_TituloPagar;
        for (const char* campo : {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO"})
            EXPECT_EQ(q.FieldByName(campo).IsNull(), c.limpa) << c.flag << "/" << c.vencimentoDosPedidos << " " << campo;
        // Compared in both directions, so for "Modifica" the test also fails if the cursor does
        // land on the due date.
        EXPECT_EQ(d.ActiveControl() == d.DBDateEdit2, c.focaVencimento) << c.flag;
        aberto.reset();
    }
    // A payable only shown, not edited, keeps its dates.
    gancho = [] {
        U_Titulo_Pagar::NotaEntradaAtual nota;
        nota.flag = "Adiciona";
        return std::optional<U_Titulo_Pagar::NotaEntradaAtual>(nota);
    };
    lista.reset(Create<TF_Titulo_Pagar>(nullptr));
    lista->titulo = true;
    // Title 41 is the first case's, whose dates were cleared on the form. They were not saved, so
    // the stored row still has them for this check.
    lista->AbreTitulo(41);
    auto& d = *F_Titulo_Pagar_Detalhe;
    d.MainTable = &lista->Q_TituloPagar;
    // Opens the title for viewing. With the same "Adiciona" flag that cleared the dates before,
    // the missing edit right is what protects them now.
    d.AtivaOuDesativa = false;
    d.Show();
    EXPECT_FALSE(lista->Q_TituloPagar.FieldByName("DATA_VENCIMENTO").IsNull());
    d.Hide();
    lista.reset();
    gancho = anterior;
}

// Leaving the value of a new title seeds its amounts at the day's rate of its currency (1 is the
// national one), decimal products with no rounding; a stored title's amounts are left alone.
TEST_F(TituloPagarDetalheTest, LeavingANewTitlesValueSeedsItsAmountsAtTheDaysRate)
{
    // The rates are dated yesterday and used as today's: 5 for currency 2, 3 for currency 3 and
    // 1.1 for the national currency 1.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 2}, {"DATA", Variant(hoje - 1)}, {"VALOR", 5}});
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 3}, {"DATA", Variant(hoje - 1)}, {"VALOR", 3}});
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 1}, {"DATA", Variant(hoje - 1)}, {"VALOR", 1.1}});
    struct Caso {
        int indice;
        double valor, total, titulo, atualizado, aberto;
    };
    // A foreign title keeps its value in VALOR_TOTAL and has the converted one in VALOR_TITULO:
    // 100 x 5 = 500. The national one is the other way round: 1234.10 stays in VALOR_TITULO and
    // 1234.10 x 1.1 = 1357.51 goes to VALOR_TOTAL. In these cases VALOR_ATUALIZADO is the
    // converted value and VALOR_ABERTO the typed one. 0.1 x 3 must be exactly 0.3, which a binary
    // product misses.
    const Caso casos[] = {{2, 100, 100, 500, 500, 100},
                          {3, 0.1, 0.1, 0.3, 0.3, 0.1},
                          {1, 1234.10, 1357.51, 1234.10, 1357.51, 1234.10}};
    lista.reset(Create<TF_Titulo_Pagar>(nullptr));
    F_Titulo_Pagar = lista.get();
    lista->AbreTitulo(0);
    auto& q = lista->Q_TituloPagar;
    auto& d = *F_Titulo_Pagar_Detalhe;
    d.MainTable = &q;
    d.AtivaOuDesativa = true;
    for (const Caso& c : casos) {
        // The amounts are seeded for a row being inserted, so each case starts a new one and
        // cancels it at the end; nothing is saved.
        q.Insert();
        q.FieldByName("CODIGO_INDICE").SetAsFloat(c.indice);
        q.FieldByName("VALOR").SetAsFloat(c.valor);
        // The currency and the value have to be in the row by now, since the exit handler
        // multiplies one by the rate of the other.
        d.DBEdit7Exit(d.DBEdit7);
        EXPECT_EQ(q.FieldByName("VALOR_TOTAL").AsFloat(), c.total) << c.indice;
        EXPECT_EQ(q.FieldByName("VALOR_TITULO").AsFloat(), c.titulo) << c.indice;
        EXPECT_EQ(q.FieldByName("VALOR_ATUALIZADO").AsFloat(), c.atualizado) << c.indice;
        EXPECT_EQ(q.FieldByName("VALOR_ABERTO").AsFloat(), c.aberto) << c.indice;
        q.Cancel();
    }
    lista.reset();
}

// The record form's dialogs belong to the application: two lists at once (the payable list and an
// invoice's hidden one) each get theirs, and freeing one list leaves the other's in the globals. A
// dialog the application frees first (its shutdown) is not freed again by its form.
TEST_F(TituloPagarDetalheTest, TwoListsAtOnceEachKeepTheirDialogsUntilFreed)
{
    Owned<TF_Titulo_Pagar> primeira(Create<TF_Titulo_Pagar>(nullptr));
    // Kept in a local pointer because the global will name the second list's form as soon as that
    // list is created.
    TF_Titulo_Pagar_Detalhe* detalhe1 = F_Titulo_Pagar_Detalhe.get();
    // While there is one list, the global dialog and the one held by its form are the same object.
    ASSERT_EQ(F_Titulo_Pagar_Detalhe_Custo.get(), detalhe1->F_Custo.get());
    lista.reset(Create<TF_Titulo_Pagar>(nullptr));
    TF_Titulo_Pagar_Detalhe* detalhe2 = F_Titulo_Pagar_Detalhe.get();
    ASSERT_NE(detalhe1, detalhe2);
    EXPECT_NE(detalhe1->F_Custo.get(), detalhe2->F_Custo.get());
    EXPECT_EQ(detalhe1->F_Custo->Owner(), &App());
    // Stands for the application freeing a dialog before its form. The form has to drop its
    // reference at that moment, or destroying the first list below would free the dialog a second
    // time.
    detalhe1->F_Anexos->Free();
    EXPECT_FALSE(detalhe1->F_Anexos) << "the form no longer names a freed dialog";
    // The globals already name the second list's dialogs, so freeing the first list must leave
    // them as they are and not clear them.
    primeira.reset();
    EXPECT_EQ(F_Titulo_Pagar_Detalhe_Custo.get(), detalhe2->F_Custo.get());
    EXPECT_EQ(F_GerarParcelasContasPagar.get(), detalhe2->GerarParcelas.get());
    EXPECT_EQ(F_Titulo_Pagar_Detalhe_Ocorrencia.get(), detalhe2->F_Ocorrencia.get());
    EXPECT_EQ(F_Titulo_Pagar_Detalhe_Anexos.get(), detalhe2->F_Anexos.get());
    EXPECT_EQ(F_Titulo_Pagar_Detalhe_Modalidade.get(), detalhe2->Modalidade.get());
    // With the last list gone, the globals must be empty and not point to freed dialogs.
    lista.reset();
    EXPECT_FALSE(F_Titulo_Pagar_Detalhe_Custo);
    EXPECT_FALSE(F_GerarParcelasContasPagar);
    EXPECT_FALSE(F_Titulo_Pagar_Detalhe_Anexos);
}
