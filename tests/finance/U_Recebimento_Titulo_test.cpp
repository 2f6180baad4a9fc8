/*
 * Tests the settlement of receivable titles, from the arithmetic of the amounts to the rows left
 * in the database. Plain tests call the rules with literal values; the fixtures seed a company,
 * clients, settlement kinds and titles, then drive the real forms through their edits, grids and
 * buttons. A typical run lists titles, enters a kind, marks rows, queues a handler for the coming
 * dialog and clicks the settle button. The handler has to be queued before the click, because the
 * modal dialog runs inside it. Results are read back by SQL, and the derived fixtures add settled
 * receipts, cheques and conversions to the same base data.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Conversao.h"
#include "finance/U_Recebimento_Titulo_Conversao_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace platform::ui;
using namespace U_Recebimento_Titulo;
using platform::text::DateTime;
using platform::text::Variant;

TEST(RecebimentoTituloRegras, TheProposalTakesFineInterestAndDiscountsOnlyWhenTheyApply)
{
    const DateTime base = platform::text::EncodeDate(2024, 5, 10);
    // The switches send the fine and the interest to increment 1, the fine alone to increment 2,
    // the dated discount to discount 1 and the abatement to discount 2. An amount can therefore
    // appear in two parts at once, as the fine of 20 does here.
    ParametrosFinanceiros todas;
    todas.Contas = {3101, 3102, 4101, 4102};
    todas.Acrescimo1_Multa = todas.Acrescimo1_Mora = todas.Acrescimo2_Multa = true;
    todas.Desconto1_Desconto_Ate = todas.Desconto2_Abatimento = true;
    // In order: net 1050, gross 1000, 5 days overdue, fine 20, interest 2,50, the discount date, a
    // discount of 5 percent and an abatement of 30. The percentage is taken of the gross: 5% of
    // 1000 is the 50 expected below, where 5% of 1050 would give 52,50.
    TituloAberto titulo{1050, 1000, 5, 20, 2.5, base, 5, 30};
    struct Case {
        const char* caso;
        double diasAtraso;
        DateTime dataDesconto;
        char tipo;
        bool integral;
        double acrescimo1, acrescimo2, desconto1, desconto2, bruto, liquido;
    };
    // The proposal is made for the date base. A discount date equal to base still earns the
    // discount, and one day earlier loses it. The net of 1050 is passed through as given and is
    // not rebuilt from the parts, since 1000 + 22,50 + 20 - 50 - 30 would be 962,50. A full return
    // zeroes the amounts for kinds D and N but not for B.
    const Case cases[] = {
        {"overdue: the fine in both increments, interest in the first", 5, base, 'B', false, 22.5, 20, 50, 30, 1000, 1050},
        {"not overdue: no fine and no interest", 0, base, 'B', false, 0, 0, 50, 30, 1000, 1050},
        {"a day after the discount date: no discount, the abatement kept", 0, base - 1, 'D', false, 0, 0, 0, 30, 1000, 1050},
        {"a full return settled by bank keeps its amounts", 5, base, 'B', true, 22.5, 20, 50, 30, 1000, 1050},
        {"a full return settled in cash is zeroed", 5, base, 'D', true, 0, 0, 0, 0, 0, 0},
        {"a full return cancelled is zeroed", 5, base, 'N', true, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        titulo.DiasAtraso = c.diasAtraso;
        titulo.DataDesconto = c.dataDesconto;
        const Proposta p = PropoeLiquidacao(titulo, todas, base, c.tipo, c.integral);
        EXPECT_DOUBLE_EQ(p.Acrescimo1, c.acrescimo1) << c.caso;
        EXPECT_DOUBLE_EQ(p.Acrescimo2, c.acrescimo2) << c.caso;
        EXPECT_DOUBLE_EQ(p.Desconto1, c.desconto1) << c.caso;
        EXPECT_DOUBLE_EQ(p.Desconto2, c.desconto2) << c.caso;
        EXPECT_DOUBLE_EQ(p.Bruto, c.bruto) << c.caso;
        EXPECT_DOUBLE_EQ(p.Liquido, c.liquido) << c.caso;
        // A zeroed proposal also carries no accounts. The optional is empty for a full return of a
        // kind other than B, so a caller has to test it before reading the accounts.
        EXPECT_EQ(p.Contas.has_value(), !(c.integral && c.tipo != 'B')) << c.caso;
    }
    // A title without a discount date is treated like one whose date has passed: the 5 percent is
    // not proposed, although the percentage itself is still set.
    titulo.DataDesconto.reset();
    EXPECT_DOUBLE_EQ(PropoeLiquidacao(titulo, todas, base, 'B', false).Desconto1, 0) << "no discount date: long past";
}

TEST(RecebimentoTituloRegras, TheProposalAddsItsPartsAsDecimalCents)
{
    const DateTime base = platform::text::EncodeDate(2024, 5, 10);
    ParametrosFinanceiros p;
    p.Acrescimo1_Multa = p.Acrescimo1_Mora = p.Acrescimo2_Mora = true;
    p.Desconto1_Desconto_Ate = p.Desconto1_Abatimento = p.Desconto2_Desconto_Ate = true;
    // A fine of 0,10 and interest of 0,20; 1% of 267,50 is 2,675, kept as 2,68, plus an abatement of 0,20.
    const TituloAberto t{267.5, 267.5, 3, 0.1, 0.2, base, 1, 0.2};
    const Proposta r = PropoeLiquidacao(t, p, base, 'B', false);
    // These comparisons are exact on purpose. In binary, 0.1 + 0.2 gives 0.30000000000000004,
    // which EXPECT_DOUBLE_EQ would accept as 0.3 because it allows a few units in the last place.
    EXPECT_EQ(r.Acrescimo1, 0.3);
    EXPECT_EQ(r.Acrescimo2, 0.2);
    EXPECT_EQ(r.Desconto1, 2.88);
    EXPECT_EQ(r.Desconto2, 2.68);
}

TEST(RecebimentoTituloRegras, GrossAndNetFollowThePartsAndAnAmountNeedsItsAccount)
{
    using namespace U_Recebimento_Titulo_Banco_Detalhe;
    using platform::text::Currency;
    // Builds an amount from whole cents. The scaled form counts hundredths of a cent, hence the
    // factor of 100: r(10000) stands for 100,00 and r(1) for one cent.
    const auto r = [](std::int64_t centavos) { return Currency::FromScaled(centavos * 100); };
    // The six amounts are gross, net, increments 1 and 2, and discounts 1 and 2. With false the
    // net is kept and the gross is worked back from it: 100,00 - 10,00 + 5,00 = 95,00. The gross
    // of 0 passed in is ignored.
    const Valores liquido = Atualiza_Valor({r(0), r(10000), r(1000), r(0), r(500), r(0)}, false);
    EXPECT_EQ(liquido.Bruto, r(9500));
    // With true the gross is kept and the net follows: 100,00 + 2,00 + 3,00 - 1,00 - 1,00 =
    // 103,00. Increments add to the net and discounts take away from it.
    const Valores bruto = Atualiza_Valor({r(10000), r(0), r(200), r(300), r(100), r(100)}, true);
    EXPECT_EQ(bruto.Liquido, r(10300));
    // Cents add up as decimals: 0,10 + 0,20 is 0,30 exactly.
    EXPECT_EQ(Atualiza_Valor({r(10), r(0), r(20), r(0), r(0), r(0)}, true).Liquido, r(30));
    // The amounts come as increment 1, increment 2, discount 1 and discount 2, and a true flag
    // means that the account of that part is missing. A single cent is enough to require one.
    EXPECT_STREQ(FaltaConta({r(1), r(0), r(0), r(0)}, {true, true, true, true}), "Falta Conta Acréscimo 1 !");
    EXPECT_EQ(FaltaConta({r(0), r(0), r(0), r(0)}, {true, true, true, true}), nullptr) << "an increment of 0 needs no account";
    // Increment 1 has an amount and its account, so the check passes over it. Discount 2 has 2,00
    // and no account, and it is the part reported.
    EXPECT_STREQ(FaltaConta({r(100), r(0), r(0), r(200)}, {false, true, true, true}), "Falta Conta Desconto 2 !");
    // Increment 2 and discount 1 both lack their account here. One message is returned, for the
    // first part in the order of the arguments, so the user meets the missing accounts one after
    // another.
    EXPECT_STREQ(FaltaConta({r(0), r(300), r(200), r(0)}, {true, true, true, true}), "Falta Conta Acréscimo 2 !") << "in order";
}

TEST(RecebimentoTituloRegras, ALineIsToldByItsKeys)
{
    // The arguments are the title key, the bank movement key and the cheque key. A non-zero key
    // decides the origin, and a line with all three at 0 is a conversion; the conversion test
    // further down finds its line by that rule.
    EXPECT_EQ(OrigemDaLinha(7, 0, 0), OrigemBaixa::Fatura);
    EXPECT_EQ(OrigemDaLinha(0, 3, 0), OrigemBaixa::Movimento);
    EXPECT_EQ(OrigemDaLinha(0, 0, 4), OrigemBaixa::Cheque);
    EXPECT_EQ(OrigemDaLinha(0, 0, 0), OrigemBaixa::Conversao);
}

namespace {

// Company 1 with its parameters and accounts, kind codes of every letter, a bank account and titles.
class RecebimentoTituloTest : public CoreTest {
protected:
    // Seeds the rows that the tests below share. Many expected totals and key lists come straight
    // from the four titles at the end, so changing a value, a due date or a client there breaks
    // tests far from this method.
    void SetUp() override
    {
        CoreTest::SetUp();
        // The session is put on company 1, the company of the accounts, parameters and titles
        // inserted below. The searches of the form would otherwise look for titles of some other
        // company.
        db->SetCompany(Variant(1));
        hoje = platform::text::Today();
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"},
                                        {"CODIGO_HISTORICO_RECEBIMENTO", 10}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"RAZAO_SOCIAL", "Casa de Carnes"}});
        // An account has a key and a chart number: 901 is the key of number 3101, and 903 that of
        // 4101. Receipts store the key, while the dialog's account field takes the number, so the
        // tests expect one or the other depending on where they look.
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 901}, {"CODIGO_EMPRESA", 1}, {"CONTA", 3101},
                                               {"DESCRICAO", "Juros recebidos"}});
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 903}, {"CODIGO_EMPRESA", 1}, {"CONTA", 4101},
                                               {"DESCRICAO", "Descontos"}});
        // Only increment 1 and discount 1 are given an account. Increment 2 and discount 2 stay
        // without one, which the test of the missing account relies on. The switches send both the
        // fine and the interest to increment 1.
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"REC_ACRESCIMO1", 901}, {"REC_DESCONTO1", 903},
                                           {"REC_ACRESCIMO1_MULTA", 1}, {"REC_ACRESCIMO1_MORA", 1},
                                           {"REC_DESCONTO1_DESCONTO_ATE", 1}});
        db.Insert("TALVO_FIN.ESPECIE_MOVIMENTO", {{"CODIGO_ESPECIE_MOVIMENTO", 1}, {"DESCRICAO", "Entradas"}, {"TIPO", "C"}});
        db.Insert("TALVO_FIN.HISTORICO_BANCARIO", {{"CODIGO_HISTORICO_BANCARIO", 10}, {"DESCRICAO", "Recebimento"},
                                                   {"CODIGO_ESPECIE_MOVIMENTO", 1}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 50}, {"CODIGO_BANCO", 237},
                                               {"NUMERO_CONTA", "5050"}, {"NOME", "Movimento"}, {"CODIGO_EMPRESA", 1},
                                               {"ATIVA", "S"}});
        // Code, description, letter and whether the kind is for receivables. Code 8 has an
        // accepted letter but is not for receivables, and code 7 is for receivables but has a
        // letter the form refuses, so the two reasons for rejecting a kind can be tested apart.
        const std::tuple<int, const char*, const char*, int> tipos[] = {
            {1, "Cheque", "C", 1}, {2, "Banco", "B", 1}, {3, "Cancelamento", "N", 1}, {5, "A Vista", "D", 1},
            {6, "Conversão", "V", 1}, {7, "Permuta", "P", 1}, {8, "Pagamento", "B", 0}};
        for (const auto& [codigo, descricao, tipo, receber] : tipos)
            db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", codigo}, {"DESCRICAO", descricao}, {"TIPO", tipo},
                                               {"RECEBER", receber}, {"SEQUENCIAL_CONTA_CORRENTE", 50},
                                               {"CODIGO_HISTORICO_BANCARIO", 10}});
        // The operator starts with the right to cancel settlements. A later test takes it away to
        // see the cancel buttons disabled.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"},
                                           {"CANCELAR_LIQUIDACAO", 1}});
        // 101 is overdue by ten days, 102 and 103 fall due later, and 104 belongs to another
        // client. The values of 102 and 103 add up to 1000, the total that several cheque and
        // conversion tests work with.
        Titulo(101, "T-101", hoje - 10, 1000);
        Titulo(102, "T-102", hoje + 10, 600);
        Titulo(103, "T-103", hoje + 20, 400);
        Titulo(104, "T-104", hoje + 20, 250, 78);
    }
    void TearDown() override
    {
        // The form goes first, while the database that its queries are opened on is still there;
        // the base fixture is taken down after it.
        form.reset();
        CoreTest::TearDown();
    }

    void Titulo(int chave, const char* numero, DateTime vencimento, double valor, int cliente = 77)
    {
        // Each title carries a fine of 2 and a daily interest of 0,5. For 101, worth 1000 and ten
        // days overdue, the bank receipt test sees them as 20,00 and 5,00; on titles not yet due
        // they add nothing.
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"NUMERO_TITULO", numero}, {"VALOR", valor}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", cliente},
                   {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", hoje - 40}, {"DATA_VENCIMENTO", vencimento},
                   {"ORIGEM", "D"}, {"CODIGO_INDICE", 1}, {"MULTA", 2}, {"MORA_DIARIA", 0.5}});
    }

    TF_Recebimento_Titulo& Form()
    {
        // The form is created on first use, not in SetUp, so a test can still change parameters,
        // rights or settings before the form opens. Later calls return the same form with its list
        // and selection.
        if (!form) {
            form.reset(Create<TF_Recebimento_Titulo>(nullptr));
            // The global pointer is set before the form is shown, so code that reaches the main
            // form through the global finds the one under test.
            F_Recebimento_Titulo = form.get();
            form->Show();
        }
        return *form;
    }

    // In the return's settlement form: settles the title with the key by the kind, and closes the form.
    static void BaixaNaDevolucao(platform::ui::Form& f, double Chave, const char* Tipo)
    {
        auto& r = dynamic_cast<TF_Recebimento_Titulo&>(f);
        // The title is made the current row before the kind is entered, because a kind such as D
        // settles the current title and not a marked set.
        ASSERT_TRUE(r.Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(Chave)));
        r.Edit3->SetText(Tipo);
        // Setting the text does not count as leaving the edit, so the exit handler is called by
        // hand. It looks up the kind and enables the settle button; without it the click would
        // have no kind to work with.
        r.Edit3Exit(nullptr);
        r.b_baixar->Click();
        // The handler ends the return's form itself. That form is modal here, and the call that
        // opened it returns once a result is set.
        f.ModalResult = mrOk;
    }

    // Lists titles by client 77, every month.
    void PorCliente(double Cliente = 77)
    {
        auto& f = Form();
        // Index 2 searches by client. The tests also use 0 for a title key, 1 for a title number
        // and 3 for a period of due dates. The change handler is called by hand because the index
        // is set from code.
        f.ComboBox1->SetItemIndex(2);
        f.ComboBox1Change(f.ComboBox1);
        // The format "0" writes the code without decimals or separators, so 77 is typed as "77". A
        // code of 0 is typed as "0", which the test of a search without a client uses.
        f.Edit2->SetText(platform::text::FormatFloat("0", Cliente));
        f.b_executaClick(nullptr);
    }

    void Tipo(const char* codigo)
    {
        // Types a kind code and leaves the edit. For a kind whose letter is not accepted the exit
        // handler throws EAbort, so tests of such a kind have to expect the exception.
        Form().Edit3->SetText(codigo);
        Form().Edit3Exit(nullptr);
    }

    // Marks the rows of these keys in the open-title grid.
    void Marca(std::initializer_list<double> Chaves)
    {
        auto& q = Form().Q_Titulo_Aberto;
        for (double chave : Chaves) {
            ASSERT_TRUE(q.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(chave)));
            // Ctrl adds the row to the selection, where a plain click would replace it, so marking
            // 101 and then 102 leaves both marked. The row number comes from the query, so the key
            // has to be located first.
            Form().DBGrid3->select_row(q.RecNo(), ssCtrl);
        }
    }

    std::string Abertos()
    {
        std::string chaves;
        auto& q = Form().Q_Titulo_Aberto;
        // Lists the keys in grid order, each followed by a space: "101 102 103 ", or an empty
        // string when there are none. The walk leaves the query at its end, so a test that needs a
        // current title has to locate it again afterwards.
        for (q.First(); !q.Eof(); q.Next())
            chaves += q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString() + " ";
        return chaves;
    }

    // Reads one value directly from the database and not through the form's queries. It shows what
    // was written, even while a grid still holds older rows.
    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }

    // Today's date, taken once in SetUp. Due dates, receipts and search periods are offsets from
    // it, so the tests do not depend on the day they run.
    DateTime hoje{};
    Owned<TF_Recebimento_Titulo> form;
    // Holds the messages and dialogs a test expects, together with the answers to give. Dialog
    // handlers may queue further ones while they run, which is how nested dialogs are scripted.
    ScriptedDriver driver;
};

}

TEST_F(RecebimentoTituloTest, AKindOutsideTheReceivablesIsSilentAndAnUnknownLetterIsRefused)
{
    PorCliente();
    struct Case {
        const char* codigo;
        bool habilitado;
    };
    // 99 and 0 match no seeded kind, and 8 exists but is not for receivables. They leave the
    // button disabled without a message, unlike the refused letter below. The working codes come
    // last, which leaves kind 5 active for the check of the grid.
    for (const Case c : {Case{"99", false}, Case{"8", false}, Case{"0", false}, Case{"2", true}, Case{"5", true}}) {
        Tipo(c.codigo);
        EXPECT_EQ(Form().b_baixar->Enabled, c.habilitado) << c.codigo;
    }
    EXPECT_FALSE(Form().DBGrid3->MultiSelect) << "kind D settles one title";
    driver.ExpectMessage(MsgDlgType::Information, kTiposPermitidos);
    // Code 7 is found and is for receivables, but its letter P is not among those allowed. The
    // user gets the list of permitted letters, the exit is aborted, and the button that kind 5 had
    // enabled is disabled again.
    EXPECT_THROW(Tipo("7"), platform::db::EAbort);
    EXPECT_FALSE(Form().b_baixar->Enabled);
    driver.Verify();
}

TEST_F(RecebimentoTituloTest, ABankReceiptOfTwoTitlesWritesOneMovementAndClosesBoth)
{
    // The dialog shows the index of the local company, not that of the titles.
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 3}, {"DESCRICAO", "Índice da empresa"}});
    // Index 3 is given to the company while the titles keep index 1, so the label checked in the
    // dialog can only have come from the company. The update runs before PorCliente, which is what
    // first creates the form.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CODIGO_INDICE = 3 WHERE CODIGO_EMPRESA = 1");
    PorCliente();
    EXPECT_EQ(Abertos(), "101 102 103 ");
    Tipo("2");
    Marca({101, 102});
    // The handler is stored here and runs when the settle button opens the dialog. The checks
    // inside it see the dialog as first shown, before OK is pressed.
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        auto& banco = dynamic_cast<TF_Recebimento_Titulo_Banco&>(f);
        EXPECT_EQ(banco.Edit7->Text(), "DIVERSOS");
        EXPECT_EQ(banco.Edit3->Text(), "5050");
        EXPECT_EQ(banco.seq_conta, 0) << "the kind's account is checked when left or on OK, not on show";
        EXPECT_EQ(banco.Label_Historico->Caption, "Recebimento");
        EXPECT_EQ(banco.Label_Indice->Caption, "Índice da empresa");
        // The main form's work query holds one row for each marked title. The dialog shows these
        // rows, and they become receipts on OK.
        EXPECT_EQ(Form().Q_Recebimento_Titulo.RecordCount(), 2);
        banco.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    // Two titles settled together give one movement on the bank account, with one receipt each
    // pointing to it. The movement carries the sum, and the receipts carry the amounts of their
    // own titles.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsString(), "DIVERSOS");
    EXPECT_EQ(Valor("SELECT C.NUMERO_CONTA FROM TALVO_FIN.MOVIMENTO_BANCARIO M JOIN TALVO_FIN.CONTA_CORRENTE C "
                    "ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE").AsString(),
              "5050");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_TITULO").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL").AsInteger(), 2);
    // 1000 overdue 10 days: fine 20,00 and interest 5,00 in increment 1, on account 901; the net is the
    // database's updated value.
    EXPECT_DOUBLE_EQ(Valor("SELECT ACRESCIMO1 FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 101")
                         .AsFloat(),
                     25);
    EXPECT_EQ(Valor("SELECT VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 101")
                  .AsString(),
              "1025");
    EXPECT_EQ(Valor("SELECT VALOR FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsString(), "1625") << "1025 + 600";
    // The receipt stores account key 901, not chart number 3101. Discount 2 has neither an amount
    // nor an account in the parameters, so its column reads as 0.
    EXPECT_EQ(Valor("SELECT CONTA_ACRESCIMO1 FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 101")
                  .AsInteger(),
              901);
    EXPECT_EQ(Valor("SELECT CONTA_DESCONTO2 FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 101")
                  .AsInteger(),
              0);
    EXPECT_EQ(Abertos(), "103 ") << "settled titles leave the list";
}

TEST_F(RecebimentoTituloTest, ABankReceiptOfCentsTotalsThemExactly)
{
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 79}, {"RAZAO_SOCIAL", "Mercado Central"}});
    // These titles go to a client of their own, so the search lists nothing else. Added as
    // doubles, 0.1 + 0.2 + 0.3 gives 0.6000000000000001, which would not equal the 0.6 expected
    // from the form and from the database.
    Titulo(111, "T-111", hoje + 10, 0.1, 79);
    Titulo(112, "T-112", hoje + 10, 0.2, 79);
    Titulo(113, "T-113", hoje + 10, 0.3, 79);
    PorCliente(79);
    Tipo("2");
    Marca({111, 112, 113});
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        auto& banco = dynamic_cast<TF_Recebimento_Titulo_Banco&>(f);
        EXPECT_EQ(Form().TotalLiquido(), 0.6);
        EXPECT_EQ(banco.Label_Total->Caption, "0,60");
        banco.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE VALOR = 0.6").AsInteger(), 1);
    // The movement's value is compared with the sum of its receipts inside the database, where the
    // amounts are decimals. A total stored with a binary remainder would make the count 0.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO M WHERE M.VALOR = (SELECT SUM(R.VALOR_LIQUIDO) "
                    "FROM TALVO_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = "
                    "M.SEQUENCIAL_MOVIMENTO_BANCARIO)")
                  .AsInteger(),
              1)
        << "the movement is the sum of its receipts";
}

TEST_F(RecebimentoTituloTest, TotalsOfAColumnAddItsCentsSkipNullsAndKeepTheCurrentRow)
{
    platform::db::Query linhas(nullptr, "Q_Linhas", "Data_Base");
    linhas.SQL().AddStrings({"SELECT 1 AS N, 0.1 AS VALOR FROM DUAL UNION ALL SELECT 2, NULL FROM DUAL",
                             "UNION ALL SELECT 3, 0.2 FROM DUAL UNION ALL SELECT 4, 1.005 FROM DUAL",
                             "UNION ALL SELECT 5, 2.675 FROM DUAL ORDER BY 1"});
    // The sum is asked for before the query is opened: a closed set gives 0 and raises nothing, so
    // a caller need not check whether there is a list yet.
    EXPECT_EQ(SomaValores(linhas, "VALOR"), 0) << "a closed set adds nothing";
    linhas.Open();
    // Two steps forward put the query on row 3. Summing has to visit the other rows, and the check
    // at the end shows that row 3 is current again, so a total can be refreshed without moving the
    // user's selection.
    linhas.Next();
    linhas.Next();
    // 0,10 + 0,20 + 1,01 + 2,68: each amount in the cents it stands for.
    EXPECT_EQ(SomaValores(linhas, "VALOR"), 3.99);
    EXPECT_EQ(linhas.FieldByName("N").AsInteger(), 3);
}

TEST_F(RecebimentoTituloTest, TheBankDialogsGridTakesEnterToModifyAndCtrlDelToDelete)
{
    PorCliente();
    Tipo("2");
    Marca({101, 102});
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        auto& banco = dynamic_cast<TF_Recebimento_Titulo_Banco&>(f);
        auto& trabalho = Form().Q_Recebimento_Titulo;
        banco.DBGrid1->SetFocus();
        // Ctrl+Del acts on the current row, so 101 is located first. After the confirmation 102
        // remains, and the total falls from 1.625,00 to 600,00.
        ASSERT_TRUE(trabalho.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(101.0)));
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        banco.DBGrid1->key_down(VK_DELETE, ssCtrl);
        EXPECT_EQ(trabalho.RecordCount(), 1);
        EXPECT_EQ(banco.Label_Total->Caption, "600,00");
        int abertos = 0;
        // This inner handler has to be queued before Enter is pressed, because the amounts dialog
        // opens inside the key press. The counter shows that one key press opens it exactly once.
        driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [&](platform::ui::Form& d) {
            ++abertos;
            dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(d).B_Grava->Click();
        });
        banco.DBGrid1->key_down(VK_RETURN);
        EXPECT_EQ(abertos, 1) << "Enter opens the amounts of the current row";
        banco.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    // One receipt is left, that of 102. Deleting a row in the dialog takes the title out of this
    // settlement, and nothing is written for it on OK.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RECEBIMENTO_TITULO").AsInteger(), 102);
}

TEST_F(RecebimentoTituloTest, AFailingReceiptLeavesNeitherMovementNorReceipts)
{
    // The database refuses the second receipt: the movement and the first receipt go with it.
    db->RegisterAfterWrite("TALVO_FIN.RECEBIMENTO_TITULO", [](platform::db::Session& s) {
        // The check runs after each write of a receipt. It sees one row after the first and lets
        // it pass, then two after the second and raises the error. By then the movement and one
        // receipt have been written, so there is something to undo.
        if (s.Execute("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_TITULO").rows[0][0].AsInteger() > 1)
            throw platform::db::engine::OracleError(20001, "Recebimento recusado");
    });
    PorCliente();
    Tipo("2");
    Marca({102, 103});
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        // The database error leaves the OK click as an exception, and the dialog stays open with
        // no result. The handler then closes it with a cancel so that the outer click can return.
        EXPECT_THROW(dynamic_cast<TF_Recebimento_Titulo_Banco&>(f).B_OK->Click(), platform::db::engine::OracleError);
        f.ModalResult = mrCancel;
    });
    Form().b_baixar->Click();
    // Movement, receipts and the closing of the titles belong to one transaction. After the
    // failure none of them remains, although the first receipt had been accepted.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_TITULO").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL").AsInteger(), 0);
}

TEST_F(RecebimentoTituloTest, TheSequentialDocumentIsTheMovementKeyAndMayNotRepeat)
{
    // With this setting the document of a movement is its own key, drawn when the dialog is shown.
    // The seeded movement 900 already uses document "2" on the same account, so key 1 can be used
    // and key 2 will collide.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET GERA_DOC_SEQUENCIAL_BANCARIO = 1");
    db.Insert("TALVO_FIN.MOVIMENTO_BANCARIO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 900}, {"SEQUENCIAL_CONTA_CORRENTE", 50},
                                               {"DOCUMENTO", "2"}, {"CODIGO_ESPECIE_MOVIMENTO", 1}});
    PorCliente();
    Tipo("2");
    // No row is marked in either run, so the settlement goes by the current title. The first one
    // draws key 1 and writes it both as the key and as the document.
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        auto& banco = dynamic_cast<TF_Recebimento_Titulo_Banco&>(f);
        EXPECT_EQ(banco.Edit7->Text(), "1") << "the key drawn at show";
        banco.B_OK->Click();
    });
    Form().b_baixar->Click();
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 1").AsString(),
              "1");
    // Messages still queued by the first settlement are handled before the second one starts.
    App().ProcessMessages();
    driver.ExpectMessage(MsgDlgType::Error, U_Recebimento_Titulo_Banco::kDocumentoExistente);
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        auto& banco = dynamic_cast<TF_Recebimento_Titulo_Banco&>(f);
        // The second dialog draws key 2, whose document already exists. OK shows the error and
        // writes nothing, so the table keeps the seeded movement and the one from the first run.
        EXPECT_EQ(banco.Edit7->Text(), "2");
        banco.B_OK->Click();
        f.ModalResult = mrCancel;
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsInteger(), 2) << "nothing more written";
}

TEST_F(RecebimentoTituloTest, ACashSettlementWritesItsRowAfterTheAmountsDialog)
{
    PorCliente();
    // Kind D takes the current title, so 102 is located and no row is marked. This kind goes
    // straight to the amounts dialog, without the bank dialog, and its receipt is written to
    // another table than the bank receipts.
    ASSERT_TRUE(Form().Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(102.0)));
    Tipo("5");
    driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [&](platform::ui::Form& f) {
        auto& d = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(f);
        EXPECT_TRUE(d.DBEdit_Data->Enabled);
        // The gross is lowered from 600 to 500. The net is not set here, yet it is stored as 500
        // too, because it follows the gross when there are no increments or discounts.
        d.MainTable->FieldByName("VALOR_BRUTO").SetAsFloat(500);
        d.MainTable->FieldByName("OBSERVACAO").SetAsString("Pago em parte");
        d.B_Grava->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR_BRUTO FROM TALVO_FIN.RECEBIMENTO_FATURA").AsFloat(), 500);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_FATURA").AsFloat(), 500);
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM TALVO_FIN.RECEBIMENTO_FATURA").AsString(), "Pago em parte");
    EXPECT_TRUE(Valor("SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 102").IsNull())
        << "settled in part stays open";
    // The database's own function gives the open amount, 600 - 500 = 100. The title has no
    // settlement date as long as something is still open.
    EXPECT_DOUBLE_EQ(Valor("SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(102) FROM DUAL").AsFloat(), 100);
}

// 500 of the 600 paid in cash: the bank receipt of the rest moves 100, not the title's value.
TEST_F(RecebimentoTituloTest, ABankReceiptAfterAPartialCashOneMovesWhatWasStillOpen)
{
    // The cash receipt is inserted directly, without the form, so the test depends only on how the
    // bank receipt reads what is still open.
    db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 102}, {"CODIGO_TIPO_BAIXA", 5},
                                               {"VALOR_BRUTO", 500}, {"VALOR_LIQUIDO", 500}, {"DATA", hoje}});
    PorCliente();
    Tipo("2");
    Marca({102});
    driver.OnModal("F_Recebimento_Titulo_Banco", [&](platform::ui::Form& f) {
        dynamic_cast<TF_Recebimento_Titulo_Banco&>(f).B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT VALOR FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsString(), "100");
    // Gross and net are joined into one string, so a single comparison covers both. They are the
    // remaining 100, and with this second receipt the title is closed.
    EXPECT_EQ(Valor("SELECT VALOR_BRUTO || '/' || VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_TITULO").AsString(), "100/100");
    EXPECT_FALSE(Valor("SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 102").IsNull());
}

TEST_F(RecebimentoTituloTest, AnAmountWithoutItsAccountIsRefusedAndLeavingWritesNothing)
{
    PorCliente();
    ASSERT_TRUE(Form().Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(103.0)));
    Tipo("5");
    // The two messages come in this order: saving is refused for the missing account, then leaving
    // asks whether to save. Answering no drops the row.
    driver.ExpectMessage(MsgDlgType::Error, "Falta Conta Acréscimo 2 !");
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [&](platform::ui::Form& f) {
        auto& d = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(f);
        // Increment 2 has no account in the seeded parameters, so a single cent there is enough
        // for the refusal.
        d.MainTable->FieldByName("ACRESCIMO2").SetAsFloat(0.01);
        d.B_Grava->Click();
        // A result of 0 means the dialog is still open after the refused save, so the user can add
        // the account or leave.
        EXPECT_EQ(f.ModalResult, 0);
        d.B_Sair->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_FATURA").AsInteger(), 0);
}

TEST_F(RecebimentoTituloTest, TheChargeSpeciesCheckCoversTheCurrentTitleToo)
{
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Carteira"}});
    // The row ties charge species 9 to kind 5, and a title of that species is then refused for
    // that kind. Title 103 is given the species and is the current row, but it is not marked.
    db.Insert("TALVO_FIN.TIPO_BAIXA_ESPECIE_COBRANCA", {{"CODIGO_TIPO_BAIXA", 5}, {"ID_ESPECIE_COBRANCA", 9}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 9 WHERE SEQUENCIAL_TITULO_RECEBER = 103");
    PorCliente();
    ASSERT_TRUE(Form().Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(103.0)));
    Tipo("5");
    // The message ends in the number of the title that caused it. No handler is queued for an
    // amounts dialog, because the refusal comes before one opens.
    driver.ExpectMessage(MsgDlgType::Information, std::string(kEspecieCobranca) + "T-103!");
    Form().b_baixar->Click();
    driver.Verify();
}

TEST_F(RecebimentoTituloTest, ACompanyWithoutParametersCannotSettle)
{
    // The parameters are removed before PorCliente creates the form. The kind is still accepted
    // and the button enabled; the missing parameters are reported when the user clicks to settle.
    db->Execute("DELETE FROM TALVO_FIN.PARAMETROS");
    PorCliente();
    Tipo("5");
    driver.ExpectMessage(MsgDlgType::Warning, kSemParametros);
    Form().b_baixar->Click();
    driver.Verify();
}

// "&Baixar" goes on to the settlement's checks whether or not a search has listed titles.
TEST_F(RecebimentoTituloTest, SettlingBeforeAnySearchGoesOnToTheParametersCheck)
{
    db->Execute("DELETE FROM TALVO_FIN.PARAMETROS");
    // No search has run, so the title query is closed. Looking up the kind does not need the list,
    // and the click has to reach the check of the parameters without reading a current title.
    ASSERT_FALSE(Form().Q_Titulo_Aberto.Active());
    Tipo("5");
    ASSERT_TRUE(Form().b_baixar->Enabled);
    driver.ExpectMessage(MsgDlgType::Warning, kSemParametros);
    Form().b_baixar->Click();
    driver.Verify();
}

TEST_F(RecebimentoTituloTest, AConversionOfTwoClientsIsRefusedBeforeAnyDialog)
{
    auto& f = Form();
    f.ComboBox1->SetItemIndex(0);
    f.ComboBox1Change(f.ComboBox1);
    // Each key is added to the list when its edit is left. 103 and 104 belong to different
    // clients, and 103 is entered a second time to show that the list does not repeat it.
    for (const char* chave : {"103", "104", "103"}) {
        f.Edit1->SetText(chave);
        f.Edit1Exit(nullptr);
    }
    EXPECT_EQ(Abertos(), "103 104 ") << "a key entered twice lists its title once";
    Tipo("6");
    EXPECT_TRUE(f.DBGrid3->MultiSelect);
    Marca({103, 104});
    // Settled elsewhere meanwhile: the refusal stops before the list is searched again.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE, VALOR_RECEBIDO = VALOR "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 103");
    driver.ExpectMessage(MsgDlgType::Error, kMesmoCliente);
    f.b_baixar->Click();
    driver.Verify();
    // 103 has meanwhile been settled in the database, yet it is still listed. That shows that the
    // refusal returned before the list was searched again.
    EXPECT_EQ(Abertos(), "103 104 ");
    driver.ExpectMessage(MsgDlgType::Error, "Título receber inexistente nesta empresa ou já liquidado !");
    f.Edit1->SetText("999");
    // A key that is unknown or already settled gives the message and then EAbort, which stops the
    // exit of the edit.
    EXPECT_THROW(f.Edit1Exit(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(RecebimentoTituloTest, APeriodEndingBeforeItStartsIsRefused)
{
    auto& f = Form();
    f.ComboBox1->SetItemIndex(3);
    f.ComboBox1Change(f.ComboBox1);
    // The period takes in titles due within fifteen days either way: 101 at -10 and 102 at +10.
    // Titles 103 and 104, due in twenty days, fall outside it.
    f.DateEdit1->SetDate(hoje - 15);
    f.DateEdit2->SetDate(hoje + 15);
    f.b_executaClick(nullptr);
    EXPECT_EQ(Abertos(), "101 102 ") << "titles due in the period, any client";
    ASSERT_TRUE(f.b_detalhes->Enabled);
    // The other tab is made active first, so the last check can tell that the search itself
    // brought the open titles back to the front.
    f.PageControl1->SetActivePage(f.TabSheet2);
    f.DateEdit1->SetDate(hoje);
    f.DateEdit2->SetDate(hoje - 1);
    driver.ExpectMessage(MsgDlgType::Error, kDataInicialMaior);
    f.b_executaClick(nullptr);
    driver.Verify();
    // A refused period empties the start date and closes the list, so titles of the earlier search
    // cannot be taken for results of this one.
    EXPECT_EQ(f.DateEdit1->Text(), "");
    EXPECT_FALSE(f.Q_Titulo_Aberto.Active());
    EXPECT_FALSE(f.b_detalhes->Enabled) << "no list, no details";
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1) << "the search ends on the open titles, refused or not";
}

TEST_F(RecebimentoTituloTest, AClientSearchWithoutACodeLeavesTheListClosedOnTheOpenTitlesTab)
{
    PorCliente();
    ASSERT_EQ(Abertos(), "101 102 103 ");
    auto& f = Form();
    f.PageControl1->SetActivePage(f.TabSheet2);
    // The list is first filled for client 77 and then searched with code 0. The earlier titles
    // have to disappear: the query ends up closed, and the details button goes with it.
    PorCliente(0);
    EXPECT_FALSE(f.Q_Titulo_Aberto.Active()) << "code 0 searches nothing";
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    EXPECT_FALSE(f.b_detalhes->Enabled);
}

TEST_F(RecebimentoTituloTest, InsertTakesTheTypedTitleF9RunsTheSearchAndF3OpensTheSearchOfItsEdit)
{
    auto& f = Form();
    f.ComboBox1->SetItemIndex(0);
    f.ComboBox1Change(f.ComboBox1);
    f.Edit1->SetFocus();
    f.Edit1->SetText("102");
    // Insert does the work of leaving the edit without moving on: the title joins the list, the
    // edit is emptied and keeps the focus. Several titles can be entered in a row, as 102 and 103
    // are here.
    f.Edit1->key_down(VK_INSERT);
    EXPECT_EQ(Abertos(), "102 ");
    EXPECT_EQ(f.Edit1->Text(), "");
    EXPECT_EQ(f.ActiveControl(), f.Edit1) << "the focus stays for the next title";
    f.Edit1->SetText("103");
    f.Edit1->key_down(VK_INSERT);
    EXPECT_EQ(Abertos(), "102 103 ");
    f.ComboBox1->SetItemIndex(1);
    f.ComboBox1Change(f.ComboBox1);
    f.Edit4->SetFocus();
    f.Edit4->SetText("T-999");
    // This text differs from the one for an unknown key in having no space before the exclamation
    // mark. The key press does not throw either, and the edit keeps both the focus and the text.
    driver.ExpectMessage(MsgDlgType::Error, "Título receber inexistente nesta empresa ou já liquidado!");
    f.Edit4->key_down(VK_INSERT);
    driver.Verify();
    EXPECT_EQ(f.ActiveControl(), f.Edit4);
    EXPECT_EQ(f.Edit4->Text(), "T-999") << "a miss keeps the text to correct";
    // The text is cleared before the search type changes, so leaving the edit has no unknown
    // number left to look up.
    f.Edit4->SetText("");

    f.ComboBox1->SetItemIndex(3);
    f.ComboBox1Change(f.ComboBox1);
    f.DateEdit1->SetDate(hoje - 15);
    f.DateEdit2->SetDate(hoje + 15);
    f.DateEdit1->SetFocus();
    f.DateEdit1->key_down(VK_F9);
    EXPECT_EQ(Abertos(), "101 102 ") << "F9 pressed the search of the period";

    int pesquisas = 0;
    // The search button's handler is replaced by a counter, so F3 can be seen to press that button
    // without a search dialog opening.
    f.b_tipobaixa->OnClick = [&pesquisas](Component*) { ++pesquisas; };
    f.Edit3->key_down(VK_F3);
    EXPECT_EQ(pesquisas, 1);
}

namespace {

// A bank movement of three titles, a cash receipt of another, all yesterday.
class LiquidadosTest : public RecebimentoTituloTest {
protected:
    void SetUp() override
    {
        RecebimentoTituloTest::SetUp();
        // The movement's value is the sum of its three receipts, 1000 + 600 + 400. Cancelling one
        // of them lowers it, so the two have to agree from the start.
        db.Insert("TALVO_FIN.MOVIMENTO_BANCARIO", {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 70}, {"SEQUENCIAL_CONTA_CORRENTE", 50},
                                                   {"DATA", hoje - 1}, {"CODIGO_HISTORICO", 10},
                                                   {"CODIGO_ESPECIE_MOVIMENTO", 1}, {"DOCUMENTO", "DIVERSOS"},
                                                   {"VALOR", 2000}, {"ORIGEM", "R"}, {"CODIGO_EMPRESA", 1}});
        for (const auto& [titulo, valor] : {std::pair{101, 1000.0}, {102, 600.0}, {103, 400.0}})
            db.Insert("TALVO_FIN.RECEBIMENTO_TITULO",
                      {{"SEQUENCIAL_MOVIMENTO_BANCARIO", 70}, {"SEQUENCIAL_TITULO_RECEBER", titulo},
                       {"CODIGO_TIPO_BAIXA", 2}, {"VALOR_BRUTO", valor}, {"VALOR_LIQUIDO", valor}, {"DATA", hoje - 1}});
        // This receipt has no bank movement. The settled list therefore holds two kinds of line: a
        // movement with several titles under it, and a single title.
        db.Insert("TALVO_FIN.RECEBIMENTO_FATURA", {{"SEQUENCIAL_TITULO_RECEBER", 104}, {"CODIGO_TIPO_BAIXA", 5},
                                                   {"VALOR_BRUTO", 250}, {"VALOR_LIQUIDO", 250}, {"DATA", hoje - 1}});
        auto& f = Form();
        // The period is set before the tab is selected, since selecting it runs the search of
        // settled titles. The tests start with that list already filled.
        f.DateEdit3->SetDate(hoje - 1);
        f.DateEdit4->SetDate(hoje);
        f.PageControl1->select_page(f.TabSheet2);
    }

    bool Linha(const char* especie)
    {
        // Makes a line of the settled list current by its species text: "1" for the bank movement,
        // "T I T" for the cash receipt. It returns false when there is no such line.
        return Form().Q_Baixa.Locate("ESPECIE", Variant(std::string(especie)));
    }
};

}

TEST_F(LiquidadosTest, TheDatabaseClosedTheSettledTitlesAndTheTotalsCountLines)
{
    // The fixture inserted receipts and never touched the titles, so the four settlement dates
    // were set by the database itself.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL").AsInteger(), 4);
    EXPECT_EQ(Form().Label_Quantidade->Caption, "2") << "a movement of three titles counts once";
    EXPECT_EQ(Form().Label_ValorTotal->Caption, "2.250,00");
    ASSERT_TRUE(Linha("1"));
    // The detail follows the current line: on the movement it lists the three receipts. The button
    // that cancels one title of a movement is enabled there and disabled on the single receipt,
    // where there is no set to choose from.
    EXPECT_EQ(Form().DS_Detalhe.DataSet()->RecordCount(), 3);
    EXPECT_TRUE(Form().SpeedButton2->Enabled);
    ASSERT_TRUE(Linha("T I T"));
    EXPECT_FALSE(Form().SpeedButton2->Enabled);
    EXPECT_TRUE(Form().b_modifica->Enabled);
}

TEST_F(LiquidadosTest, F9RunsTheSearchOfTheSettledTab)
{
    auto& f = Form();
    // The period is moved into the future, where nothing is settled, so the count has to change
    // from 2 to 0. A key press that ran the search of the other tab would leave it at 2.
    f.DateEdit3->SetDate(hoje + 1);
    f.DateEdit4->SetDate(hoje + 2);
    f.DateEdit3->SetFocus();
    f.DateEdit3->key_down(VK_F9);
    EXPECT_EQ(f.Label_Quantidade->Caption, "0") << "nothing settled in the new period";
    f.DateEdit3->SetDate(hoje - 1);
    f.DateEdit3->key_down(VK_F9);
    EXPECT_EQ(f.Label_Quantidade->Caption, "2");
}

TEST_F(LiquidadosTest, CancellingTitlesOfAMovementKeepsTheOthersAndTheLastDeletesIt)
{
    ASSERT_TRUE(Linha("1"));
    auto& detalhe = Form().Q_Recebimento;
    // The button acts on the current row of the detail, so the title has to be located there after
    // the movement's line. Cancelling 101 takes its 1000 off the movement, which goes from 2000 to
    // 1000.
    ASSERT_TRUE(detalhe.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(101.0)));
    Form().SpeedButton2->Click();
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsFloat(), 1000);
    EXPECT_TRUE(Valor("SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 101").IsNull());
    for (double titulo : {102.0, 103.0}) {
        // The list is refreshed after each cancellation, so both the line and the title are
        // located again in every round.
        ASSERT_TRUE(Linha("1"));
        ASSERT_TRUE(Form().Q_Recebimento.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(titulo)));
        Form().SpeedButton2->Click();
    }
    // The movement is deleted together with its last receipt and does not stay behind with a value
    // of 0. The one line that remains is the cash receipt.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO").AsInteger(), 0);
    EXPECT_EQ(Form().Label_Quantidade->Caption, "1");
}

TEST_F(LiquidadosTest, CancellingALineAsksAndReopensItsTitle)
{
    ASSERT_TRUE(Linha("T I T"));
    // The same question is answered twice. The answer no must leave the receipt in place, and yes
    // deletes it and opens title 104 again.
    driver.ExpectMessage(MsgDlgType::Confirmation, kCancelarBaixa, mrNo);
    Form().b_cancelar->Click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_FATURA").AsInteger(), 1);
    driver.ExpectMessage(MsgDlgType::Confirmation, kCancelarBaixa, mrYes);
    Form().b_cancelar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_FATURA").AsInteger(), 0);
    EXPECT_TRUE(Valor("SELECT DATA_BAIXA FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 104").IsNull());
    // Cancelling the line of a movement removes its three receipts at once after a single
    // question. No title stays settled, and with an empty list the cancel button is disabled.
    ASSERT_TRUE(Linha("1"));
    driver.ExpectMessage(MsgDlgType::Confirmation, kCancelarBaixa, mrYes);
    Form().b_cancelar->Click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RECEBIMENTO_TITULO").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL").AsInteger(), 0);
    EXPECT_EQ(Form().Label_Quantidade->Caption, "0");
    EXPECT_FALSE(Form().b_cancelar->Enabled);
}

TEST_F(LiquidadosTest, AUserWithoutTheRightCannotCancel)
{
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET CANCELAR_LIQUIDACAO = 0");
    // SetUp has already opened a form while the user still had the right. It is dropped so that
    // Form() creates another one after the change, and the period then has to be entered again.
    form.reset();
    auto& f = Form();
    f.DateEdit3->SetDate(hoje - 1);
    f.DateEdit4->SetDate(hoje);
    f.SpeedButton1Click(nullptr);
    ASSERT_TRUE(Linha("1"));
    EXPECT_FALSE(f.b_cancelar->Enabled);
    EXPECT_FALSE(f.SpeedButton2->Enabled);
}

TEST_F(LiquidadosTest, TheAccountCorrectionWritesOnlyTheAccountKeys)
{
    // The increment is written directly to the receipt, which gives the line an amount without an
    // account to correct.
    db->Execute("UPDATE TALVO_FIN.RECEBIMENTO_FATURA SET ACRESCIMO1 = 5");
    ASSERT_TRUE(Linha("T I T"));
    // The list was loaded before that update, so the search runs again and the line is located
    // once more before it is opened.
    Form().SpeedButton1Click(nullptr);
    ASSERT_TRUE(Linha("T I T"));
    driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [&](platform::ui::Form& f) {
        auto& d = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(f);
        // In a correction the amounts can be read but not edited. The account is entered by its
        // chart number 3101 and stored as key 901, and the gross keeps its 250.
        EXPECT_TRUE(d.DBEdit1->ReadOnly);
        d.MainTable->FieldByName("CONTA_CA1").SetAsFloat(3101);
        d.B_Grava->Click();
    });
    Form().b_modifica->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CONTA_ACRESCIMO1 FROM TALVO_FIN.RECEBIMENTO_FATURA").AsInteger(), 901);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR_BRUTO FROM TALVO_FIN.RECEBIMENTO_FATURA").AsFloat(), 250);
}

namespace {

// The return screen's open titles of client 77 below 1000.
ContextoDevolucao DevolucaoDoCliente(int ParcialIntegral)
{
    ContextoDevolucao contexto;
    contexto.codigo_cliente = 77;
    // The tests pass 1 for a full return, whose cash settlement is zeroed, and 0 for a return that
    // keeps its amounts.
    contexto.parcial_integral = ParcialIntegral;
    // The form adds the client to this text, so it has to end inside its WHERE clause. The
    // condition on :DATA_BASE filters nothing when a date is given; it makes the query name that
    // parameter. The limit below 1000 leaves out title 101, which shows that this query was used
    // and not the form's own.
    contexto.sql_titulos_abertos =
        "SELECT V.*, 0 VALOR_MULTA, 0 VALOR_MORA, V.VALOR_ABERTO VALOR_ATUALIZADO FROM TALVO_FIN.V_TITULO_RECEBER_ABERTO V"
        " WHERE (V.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND (V.CODIGO_EMPRESA_LOCAL = :LOCAL OR :LOCAL = 0)"
        " AND :DATA_BASE IS NOT NULL AND V.VALOR < 1000";
    return contexto;
}

}

TEST_F(RecebimentoTituloTest, InReturnModeTheReturnsQueryListsTheClientAndAFullReturnIsZeroed)
{
    ContextoDevolucao contexto = DevolucaoDoCliente(1);
    // The context is handed over by address and set back to null after the dialogs have closed.
    // Left in place, it would point to a variable that no longer exists and would put later forms
    // in return mode.
    DefineContextoDevolucao(&contexto);
    // In return mode the settlement form is itself modal, so its steps run in a handler. The
    // amounts dialog opens inside that handler, from the settle click, and is queued separately
    // below.
    driver.OnModal("F_Recebimento_Titulo", [&](platform::ui::Form& f) {
        auto& r = dynamic_cast<TF_Recebimento_Titulo&>(f);
        EXPECT_FALSE(r.Edit2->Enabled);
        EXPECT_EQ(r.Label_Nome->Caption, "Açougue Bom Corte");
        std::string chaves;
        for (r.Q_Titulo_Aberto.First(); !r.Q_Titulo_Aberto.Eof(); r.Q_Titulo_Aberto.Next())
            chaves += r.Q_Titulo_Aberto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString() + " ";
        EXPECT_EQ(chaves, "102 103 ") << "the return's own query with the client appended";
        BaixaNaDevolucao(f, 102, "5");
    });
    driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [&](platform::ui::Form& f) {
        auto& d = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(f);
        EXPECT_TRUE(d.Label_Devolucao->Visible);
        EXPECT_TRUE(d.DBEdit1->ReadOnly) << "what is typed would be dropped";
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR_BRUTO").AsFloat(), 0);
        d.B_Grava->Click();
    });
    AbreRecebimentoTituloDevolucao(nullptr);
    DefineContextoDevolucao(nullptr);
    driver.Verify();
    // A receipt row is still written for the title, with a gross of 0 and no account: the proposal
    // for a full return carries neither amounts nor accounts.
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR_BRUTO FROM TALVO_FIN.RECEBIMENTO_FATURA").AsFloat(), 0);
    EXPECT_EQ(Valor("SELECT CONTA_ACRESCIMO1 FROM TALVO_FIN.RECEBIMENTO_FATURA").AsInteger(), 0);
}

TEST(RecebimentoTituloChequeRegras, ACmc7LineIsCleanedAndCutAndTotalsCompareAsShown)
{
    using namespace U_Recebimento_Titulo_Cheque;
    // Groups of 8, 10 and 12 digits between the reader's separators.
    const LeituraCheque l = CortaLeitura("23712345<0180001234>123456789012");
    EXPECT_EQ(l.Banco, "237");
    EXPECT_EQ(l.Agencia, "1234");
    EXPECT_EQ(l.Cheque, "000123");
    EXPECT_EQ(l.Conta, "678901");
    EXPECT_EQ(l.Codigo, "237123450180001234123456789012");
    EXPECT_EQ(CortaLeitura("2371?2345<01Ç8").Codigo, "23712345018") << "noise characters go";
    EXPECT_EQ(CortaLeitura("2371").Conta, "") << "a short reading leaves the missing fields empty";
    struct Case {
        double recebimentos, outros;
        bool conferem;
    };
    // Both totals are rounded to cents before they are compared, with halves going away from zero:
    // 1.005 becomes 1,01 and -0.005 becomes -0,01. As a double, 1.005 lies slightly below its
    // decimal value, so a rounding done in binary would give 1,00 and fail the third and fourth
    // cases.
    const Case cases[] = {{1000.004, 1000.00, true}, {1000.01, 1000.00, false}, {1.005, 1.01, true},
                          {1.005, 1.00, false},     {2.675, 2.68, true},       {0.1 + 0.2, 0.3, true},
                          {-0.005, -0.01, true},    {0.995, 1.00, true}};
    for (const Case& c : cases)
        EXPECT_EQ(U_Recebimento_Titulo::ValoresConferem(c.recebimentos, c.outros), c.conferem)
            << c.recebimentos << " / " << c.outros;
}

namespace {

// A CMC-7 reader played by the master side of a pseudo-terminal.
class LeitorCheque {
public:
    LeitorCheque()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The
        // other side must be granted and unlocked before the form can open it by its path.
        mestre_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // The name is copied into a string because ptsname returns a buffer that a later call may
        // overwrite.
        escravo_ = ptsname(mestre_);
    }
    ~LeitorCheque() { close(mestre_); }
    const std::string& Porta() const { return escravo_; }
    // Writes what the reader would send. The form sees it on its side of the terminal, and a
    // partly written text fails the test.
    void Envia(const std::string& texto) { ASSERT_EQ(write(mestre_, texto.data(), texto.size()), ssize_t(texto.size())); }

private:
    int mestre_ = -1;
    std::string escravo_;
};

// Adds the bank of the cheque and the title species that the parameters name for cheques. New
// cheques take the species CH from there.
class RecebimentoChequeTest : public RecebimentoTituloTest {
protected:
    void SetUp() override
    {
        RecebimentoTituloTest::SetUp();
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Banco Bradesco"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "CH"},
                                                {"DESCRICAO", "Cheque"}});
        db->Execute("UPDATE TALVO_FIN.PARAMETROS SET SEQUENCIAL_ESPECIE_CHEQUE = 5");
    }

    void Leitor(const std::string& Porta)
    {
        // Turns the reader on and describes it for this station. The row is found by company and
        // by the station's name in capitals, so the name is converted before it is stored. The
        // speed of 115200 and the empty parity are chosen to test what the form does with such
        // values.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_LEITOR_CHEQUE = 1");
        db.Insert("TALVO_PCP.PARAMETRO_BALANCA",
                  {{"CODIGO_EMPRESA", U_TALVO::EmpresaAtual()}, {"ESTACAO", Variant(platform::text::UpperCase(U_TALVO::NomeEstacao()))},
                   {"TIPO_LEITOR", "S"}, {"PORTA_LEITOR", Variant(Porta)}, {"BITS_SEGUNDOS_LEITOR", 115200},
                   {"BITS_DADOS_LEITOR", 8}, {"BITS_PARADA_LEITOR", 2}, {"PARIDADE_LEITOR", ""},
                   {"CONTROLE_FLUXO_LEITOR", "Nenhum"}});
    }

    // A cheque typed in the detail: its value and due date; saved.
    static void Cheque(TF_Recebimento_Titulo_Cheque_Detalhe& d, double Valor, DateTime Vencimento)
    {
        d.MainTable->FieldByName("CODIGO_BANCO").SetAsInteger(237);
        // The cheque number is made from the value, so 600 gives "000600". Saving writes the
        // cheque at once, before the receipt it will pay exists.
        d.MainTable->FieldByName("NUMERO_CHEQUE").SetAsString("000" + std::to_string(static_cast<int>(Valor)));
        d.MainTable->FieldByName("VALOR").SetAsFloat(Valor);
        d.MainTable->FieldByName("VENCIMENTO").SetAsDateTime(Vencimento);
        d.B_Grava->Click();
    }

    // The argument is appended after the schema name, so it may also carry a WHERE clause, which
    // some tests use to count selected rows.
    int Conta(const std::string& Tabela) { return Valor("SELECT COUNT(*) FROM TALVO_FIN." + Tabela).AsInteger(); }
};

}

TEST_F(RecebimentoChequeTest, AReadingFillsTheChequeAndOkWritesTheReceiptAndItsLinks)
{
    // The terminal has to outlive the dialogs, because the detail form keeps the port open while
    // it is shown.
    LeitorCheque leitor;
    Leitor(leitor.Porta());
    PorCliente();
    Tipo("1");
    Marca({102});
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        EXPECT_EQ(c.Edit3->Text(), "5050");
        EXPECT_EQ(c.Label_Total->Caption, "600,00");
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g);
            ASSERT_TRUE(d.ComPort1.IsOpen());
            // The configured values show in the opened port: a speed of 115200 is not taken over
            // and 2400 stays, two stop bits are used, and an empty parity becomes Space.
            EXPECT_EQ(d.ComPort1.settings().baudRate, 2400) << "115200 leaves the rate as it was";
            EXPECT_EQ(d.ComPort1.settings().stopBits, platform::os::StopBits::Two);
            EXPECT_EQ(d.ComPort1.settings().parity, platform::os::Parity::Space);
            EXPECT_TRUE(d.DBEdit_Banco->ReadOnly);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("VALOR").AsFloat(), 600) << "the first cheque pays the whole net";
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_ESPECIE").AsString(), "CH");
            // The reading arrives in two parts, with noise before the start character. Nothing may
            // reach the cheque until the stop character has come, and the driver's clock is
            // advanced so that the form picks up what has arrived.
            leitor.Envia("ruido\x02<23712345<01800");
            driver.Advance(200);
            EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_BARRA").IsNull()) << "nothing before the stop string";
            // The second part completes the group 0180001234 and ends the reading. The fields are
            // then cut as in the rule test, and the bank's name is looked up from its code.
            leitor.Envia("01234>123456789012:\x03");
            driver.Advance(200);
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_BANCO").AsString(), "237");
            EXPECT_EQ(d.Label_Banco->Caption, "Banco Bradesco");
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_AGENCIA").AsString(), "1234");
            EXPECT_EQ(d.MainTable->FieldByName("NUMERO_CHEQUE").AsString(), "000123");
            EXPECT_EQ(d.MainTable->FieldByName("NUMERO_CONTA").AsString(), "678901");
            // A reading holds no due date, so it is entered by hand before the cheque is saved.
            d.MainTable->FieldByName("VENCIMENTO").SetAsDateTime(hoje + 30);
            d.B_Grava->Click();
        });
        c.SpeedButton1->Click();
        EXPECT_EQ(c.lbTotalCheque->Caption, "600,00");
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CODIGO_BARRA FROM TALVO_FIN.CHEQUE_PRE").AsString(), "237123450180001234123456789012");
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONTA_CORRENTE FROM TALVO_FIN.CHEQUE_PRE").AsInteger(), 50);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_ESPECIE_TITULO FROM TALVO_FIN.CHEQUE_PRE").AsInteger(), 5);
    // One receipt and one link to the cheque are written on OK. The cheque itself was stored
    // earlier, when the detail was saved.
    EXPECT_EQ(Conta("RECEBIMENTO_TITULO_CHEQUE"), 1);
    EXPECT_EQ(Conta("LINK_RECEBIMENTO_CHEQUE"), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL").AsInteger(), 1);
    EXPECT_EQ(Abertos(), "101 103 ");
}

TEST_F(RecebimentoChequeTest, InReturnModeAChequeTakesTheCurrentOpenTitlesLocalCompany)
{
    // The local list of return mode holds 0; the company of the cheque is the title's local one.
    ContextoDevolucao contexto = DevolucaoDoCliente(0);
    DefineContextoDevolucao(&contexto);
    // Three dialogs are nested: the settlement form, the cheque list and the cheque detail. The
    // first two are queued here, and the third inside the handler of the cheque list.
    driver.OnModal("F_Recebimento_Titulo", [&](platform::ui::Form& f) { BaixaNaDevolucao(f, 102, "1"); });
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            Cheque(dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g), 600, hoje + 10);
        });
        c.SpeedButton1->Click();
        c.B_OK->Click();
    });
    AbreRecebimentoTituloDevolucao(nullptr);
    DefineContextoDevolucao(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA FROM TALVO_FIN.CHEQUE_PRE").AsInteger(), 1);
    // Company and local company are both 1. Had the cheque taken the local company from the
    // selection of return mode, this column would hold 0.
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA_LOCAL FROM TALVO_FIN.CHEQUE_PRE").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE").AsInteger(), 102);
}

TEST_F(RecebimentoChequeTest, TotalsThatDifferStopOkAndCancelDeletesTheSavedCheques)
{
    PorCliente();
    Tipo("1");
    Marca({102});
    driver.ExpectMessage(MsgDlgType::Warning, "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser "
                                               "diferentes !\rProcessamento Cancelado.");
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            // Without a configured reader the bank and the other fields are typed, and the bar
            // code field is locked. The cheque of 400 covers part of the 600.
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g);
            EXPECT_FALSE(d.DBEdit_Banco->ReadOnly) << "no reader: typed";
            EXPECT_TRUE(d.DBEdit_CodigoBarra->ReadOnly);
            Cheque(d, 400, hoje + 10);
        });
        c.SpeedButton1->Click();
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g);
            // The first cheque is offered the full net; a second one starts without a value. 400 +
            // 100 makes 500, so OK finds a difference of 100 from the 600 to be received.
            EXPECT_TRUE(d.MainTable->FieldByName("VALOR").IsNull()) << "only the first cheque is proposed";
            Cheque(d, 100, hoje + 40);
        });
        c.SpeedButton1->Click();
        // Cheques are stored as they are saved, before OK. That is why cancelling has to delete
        // them, and the counts after the dialog show that neither a cheque nor a link is left.
        EXPECT_EQ(Conta("CHEQUE_PRE"), 2) << "each cheque is written when saved";
        c.B_OK->Click();
        EXPECT_EQ(Conta("RECEBIMENTO_TITULO_CHEQUE"), 0);
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("CHEQUE_PRE"), 0);
    EXPECT_EQ(Conta("LINK_RECEBIMENTO_CHEQUE"), 0);
    EXPECT_EQ(Abertos(), "101 102 103 ");
}

TEST_F(RecebimentoChequeTest, TwoTitlesTakeOneChequeAndBothReceiptsLinkToIt)
{
    PorCliente();
    Tipo("1");
    Marca({102, 103});
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            // One cheque of 1000 pays 600 and 400. The button for another cheque is then disabled,
            // and each of the two receipts gets a link to the same cheque.
            Cheque(dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g), 1000, hoje + 10);
        });
        c.SpeedButton1->Click();
        EXPECT_FALSE(c.SpeedButton1->Enabled) << "one cheque per operation of several titles";
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("RECEBIMENTO_TITULO_CHEQUE"), 2);
    EXPECT_EQ(Conta("LINK_RECEBIMENTO_CHEQUE"), 2);
    EXPECT_EQ(Abertos(), "101 ");
}

TEST_F(RecebimentoChequeTest, TheChequeOfTitlesOfCentsIsProposedAtTheirExactTotal)
{
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 79}, {"RAZAO_SOCIAL", "Mercado Central"}});
    Titulo(111, "T-111", hoje + 10, 0.1, 79);
    Titulo(112, "T-112", hoje + 10, 0.2, 79);
    PorCliente(79);
    Tipo("1");
    Marca({111, 112});
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g);
            // In binary the two values add up to 0.30000000000000004. The exact comparison shows
            // that the proposal is summed in cents, and the same value is then saved as the
            // cheque.
            EXPECT_EQ(d.MainTable->FieldByName("VALOR").AsFloat(), 0.3);
            Cheque(d, d.MainTable->FieldByName("VALOR").AsFloat(), hoje + 10);
        });
        c.SpeedButton1->Click();
        EXPECT_EQ(c.lbTotalCheque->Caption, "0,30");
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("RECEBIMENTO_TITULO_CHEQUE"), 2);
    // The count of 1 comes from a comparison inside the database: the stored cheque equals the sum
    // of the two receipts it pays.
    EXPECT_EQ(Conta("CHEQUE_PRE WHERE VALOR = (SELECT SUM(VALOR_LIQUIDO) FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE)"), 1)
        << "the cheque is the sum of the receipts it pays";
}

TEST_F(RecebimentoChequeTest, TheGridsTakeCtrlDelAndInsertForTheirButtons)
{
    PorCliente();
    Tipo("1");
    Marca({102, 103});
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        // 103 is made current so that Ctrl+Del removes it. That leaves 600 to receive, which is
        // the value of the cheque added next.
        ASSERT_TRUE(Form().Q_Recebimento_Titulo.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(103.0)));
        EXPECT_EQ(Form().Q_Recebimento_Titulo.FieldByName("VALOR_BRUTO").DisplayText(), "400,00")
            << "the work rows' amounts show with cents";
        c.DBGrid1->SetFocus();
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        c.DBGrid1->key_down(VK_DELETE, ssCtrl);
        EXPECT_EQ(Form().Q_Recebimento_Titulo.RecordCount(), 1);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            Cheque(dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g), 600, hoje + 10);
        });
        // The second grid lists the cheques, and Insert there does what the add button does. The
        // focus is moved first so that the key reaches this grid and not the one with the titles.
        c.DBGrid2->SetFocus();
        c.DBGrid2->key_down(VK_INSERT);
        EXPECT_EQ(Form().Q_Cheque_Pre.RecordCount(), 1);
        EXPECT_EQ(Form().Q_Cheque_Pre.FieldByName("VALOR").DisplayText(), "600,00") << "the cheques' amounts show with cents";
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE").AsInteger(), 102);
}

TEST_F(RecebimentoChequeTest, APortThatCannotOpenLeavesTypingAndALineIsCutUncheckedButAShortOneIsRefusedWhenLeft)
{
    // No device has this path, so the port cannot be opened. The detail reports it and stays
    // usable, with the reader shown as off and the button for typing a line enabled.
    Leitor("/dev/talvo-sem-leitor");
    PorCliente();
    Tipo("1");
    Marca({103});
    driver.ExpectMessage(MsgDlgType::Error, "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas "
                                             "configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
    driver.ExpectMessage(MsgDlgType::Error, U_Recebimento_Titulo_Cheque_Detalhe::kCaracteresInvalidos);
    driver.OnModal("F_Recebimento_Titulo_Cheque", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Cheque&>(f);
        driver.OnModal("F_Recebimento_Titulo_Cheque_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe&>(g);
            EXPECT_FALSE(d.ComPort1.IsOpen());
            EXPECT_EQ(d.ComLed1->Caption, U_Recebimento_Titulo_Cheque_Detalhe::kLeitorDesativado);
            ASSERT_TRUE(d.B_CodigoBarra->Enabled);
            // The button unlocks the bar code field for typing. An accepted reading locks it
            // again, so it is pressed once more before the next line is typed.
            d.B_CodigoBarra->Click();
            EXPECT_FALSE(d.DBEdit_CodigoBarra->ReadOnly);
            // Thirty characters, one a letter: no digit of the line is checked, it is cut as read.
            d.DBEdit_CodigoBarra->set_text("<2371234A<0180001234>123456789012:");
            d.DBEdit_Portador->focus();
            EXPECT_EQ(g.ActiveControl(), d.DBEdit_VencimentoOriginal);
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_BARRA").AsString(), "2371234A0180001234123456789012");
            EXPECT_EQ(d.MainTable->FieldByName("NUMERO_CHEQUE").AsString(), "000123");
            d.B_CodigoBarra->Click();
            // 29 digits: stored and cut, but the field may not be left while the cheque is new.
            d.DBEdit_CodigoBarra->set_text("<23712345<0180001234>12345678901:");
            d.DBEdit_Portador->focus();
            // A reading of 29 characters is too short, so the focus goes back to the field with
            // the message about invalid characters. The account is complete even so, since it ends
            // at position 29.
            EXPECT_EQ(g.ActiveControl(), d.DBEdit_CodigoBarra);
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_BARRA").AsString(), "23712345018000123412345678901");
            EXPECT_EQ(d.MainTable->FieldByName("NUMERO_CONTA").AsString(), "678901");
            d.DBEdit_CodigoBarra->set_text("237123450180001234123456789012");
            d.DBEdit_Portador->focus();
            EXPECT_EQ(g.ActiveControl(), d.DBEdit_VencimentoOriginal) << "a reading moves on to the due date";
            EXPECT_TRUE(d.DBEdit_CodigoBarra->ReadOnly) << "back to the reader";
            // The new cheque is cancelled before leaving, so there are no changes for the dialog
            // to ask about.
            d.MainTable->Cancel();
            d.B_Sair->Click();
        });
        c.SpeedButton1->Click();
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("CHEQUE_PRE"), 0);
}

TEST(RecebimentoTituloConversaoRegras, TheNextNewTitleTakesWhatTheOriginsStillLack)
{
    using U_Recebimento_Titulo_Conversao::ValorNovoTitulo;
    // Takes the total of the origins and that of the new titles so far, and gives what is left in
    // cents, at least 0. In binary, 1000 - 999.9 leaves slightly more than 0.1 and 0.3 - 0.1
    // slightly less than 0.2; the exact comparisons reject both.
    EXPECT_DOUBLE_EQ(ValorNovoTitulo(1000, 0), 1000);
    EXPECT_DOUBLE_EQ(ValorNovoTitulo(1000, 700), 300);
    EXPECT_DOUBLE_EQ(ValorNovoTitulo(1000, 1200), 0) << "never below 0";
    EXPECT_EQ(ValorNovoTitulo(0.1 + 0.2, 0.3), 0) << "nothing is left, not a binary crumb";
    EXPECT_EQ(ValorNovoTitulo(0.3, 0.1), 0.2);
    EXPECT_EQ(ValorNovoTitulo(1000, 999.9), 0.1);
}

namespace {

// Starts each test with titles 102 and 103 marked for a conversion, 1000 in total. A test has only
// to queue the conversion dialog and click the settle button.
class ConversaoTest : public RecebimentoTituloTest {
protected:
    void SetUp() override
    {
        RecebimentoTituloTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 9}, {"CODIGO_ESPECIE", "NPR"},
                                                {"DESCRICAO", "Nota promissória"}});
        // The titles' commitment, of an income group: the new titles take it from them.
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 6}, {"DESCRICAO", "Vendas"}, {"TIPO", "R"}});
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 2101}, {"DESCRICAO", "Vendas a prazo"}, {"CODIGO_GRUPO_EMPENHO", 6}});
        // The new titles take their commitment from the titles they replace. Without this update
        // they would have none, and saving them would be refused.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 2101");
        PorCliente();
        Tipo("6");
        Marca({102, 103});
    }

    // A new title saved with the value proposed or the one given, due in the days given.
    void NovoTitulo(TF_Recebimento_Titulo_Conversao& c, double Proposto, std::optional<double> Valor, int Dias,
                    bool PorTecla = false)
    {
        // Queues the detail dialog, checks what it proposes, changes the value if one is given,
        // and saves. The conversion dialog is passed in because new titles are added from inside
        // its handler.
        driver.OnModal("F_Recebimento_Titulo_Conversao_Detalhe", [&, Proposto, Valor, Dias](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe&>(g);
            auto& t = *d.MainTable;
            EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), Proposto);
            EXPECT_EQ(t.FieldByName("CODIGO_ESPECIE").AsString(), "NPR");
            EXPECT_EQ(t.FieldByName("CODIGO_CLIENTE").AsInteger(), 77);
            // With no value given the proposal is kept, so the test also covers saving the
            // remainder just as it was offered.
            if (Valor)
                t.FieldByName("VALOR").SetAsFloat(*Valor);
            t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + Dias);
            t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + Dias);
            d.B_Grava->Click();
        });
        if (!PorTecla) {
            c.b_adiciona->Click();
            return;
        }
        // The dialog can also be opened with Insert in the grid of new titles. The focus has to be
        // there first.
        c.DBGrid2->SetFocus();
        c.DBGrid2->key_down(VK_INSERT);
    }

    int Conta(const std::string& Tabela) { return Valor("SELECT COUNT(*) FROM TALVO_FIN." + Tabela).AsInteger(); }
};

}

TEST_F(ConversaoTest, TwoTitlesBecomeTwoNewOnesAndOkRecordsTheConversion)
{
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        EXPECT_EQ(c.Label_Cliente->Caption, "77 - Açougue Bom Corte");
        EXPECT_EQ(c.Label_Total->Caption, "1.000,00");
        // The first title takes 700 of the 1000 proposed, so the second is offered 300 and keeps
        // it. Both totals are then 1.000,00, which OK requires.
        NovoTitulo(c, 1000, 700, 30);
        NovoTitulo(c, 300, std::nullopt, 60);
        EXPECT_EQ(c.lbTotalTitulo->Caption, "1.000,00");
        // The seeded titles have no species key, so the count finds just the new ones. They are in
        // the database before OK is pressed.
        EXPECT_EQ(Conta("TITULO_RECEBER WHERE ORIGEM = 'D' AND SEQUENCIAL_ESPECIE_TITULO = 9"), 2)
            << "each new title is written when saved";
        driver.ExpectPreview();
        c.b_imprime->Click();
        ASSERT_EQ(driver.Previews().size(), 1u);
        EXPECT_FALSE(driver.Previews()[0].Pages.empty());
        // Printing puts the key of the current new title into list 0, which the note report reads.
        // The result has the form "count/key", so one comparison shows that it holds one key and
        // the right one.
        EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MAX(NUMERO) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0").AsString(),
                  "1/" + c.Q_Titulo_Destino.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString())
            << "the current new title's note";
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    // The settled list prints the notes of every title the conversion created.
    auto& f = Form();
    f.DateEdit3->SetDate(hoje);
    f.DateEdit4->SetDate(hoje);
    f.SpeedButton1Click(nullptr);
    // The line is recognised by its keys: a conversion has neither a title, a movement nor a
    // cheque. The loop below has no body because its condition does the searching, and it stops on
    // that line.
    const auto conversao = [&] {
        const auto v = [&](const char* c) { return f.Q_Baixa.FieldByName(c).AsFloat(); };
        return OrigemDaLinha(v("TITULO"), v("MOVIMENTO_BANCARIO"), v("CHEQUE_PRE")) == OrigemBaixa::Conversao;
    };
    for (f.Q_Baixa.First(); !f.Q_Baixa.Eof() && !conversao(); f.Q_Baixa.Next()) {
    }
    ASSERT_TRUE(f.B_Imprime->Visible);
    driver.ExpectPreview();
    f.B_Imprime->Click();
    driver.Verify();
    // The driver keeps the previews of the whole test, so the one from the settled list is the
    // second.
    ASSERT_EQ(driver.Previews().size(), 2u);
    EXPECT_FALSE(driver.Previews()[1].Pages.empty());
    // The string holds the size of the list and the number of its keys that are destinations of a
    // conversion. "2/2" means that both new titles are there and no origin is among them.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(CASE WHEN C.NUMERO IN (SELECT SEQUENCIAL_TITULO_DESTINO "
                    "FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER) THEN 1 ELSE 0 END) FROM TALVO.CLAUSULA_IN C WHERE C.CHAVE = 0")
                  .AsString(),
              "2/2")
        << "the notes of both new titles";
    EXPECT_EQ(Conta("CONVERSAO_TITULO_RECEBER WHERE CODIGO_CLIENTE = 77"), 1);
    // Two origins and two new titles make four items, all belonging to one conversion.
    EXPECT_EQ(Conta("ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO IS NOT NULL"), 4);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (102, 103) "
                    "AND DATA_BAIXA IS NOT NULL")
                  .AsInteger(),
              2)
        << "the database settles the titles replaced";
    const std::string abertos = Abertos();
    EXPECT_EQ(abertos.substr(0, 4), "101 ") << abertos;
    // Abertos puts a space after each key, so counting spaces counts titles. The keys of the new
    // ones are not fixed by the test, and for that reason only 101 is checked by name.
    EXPECT_EQ(std::count(abertos.begin(), abertos.end(), ' '), 3) << "101 and the two new titles: " << abertos;
}

// Two titles converted into one: an item for each origin, then one for the new title, each naming
// one title only; the settled list shows the conversion at the new title's value.
TEST_F(ConversaoTest, EachOriginAndEachNewTitleIsOneItemAndTheSettledLineIsTheNewTitlesValue)
{
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        NovoTitulo(c, 1000, std::nullopt, 30);
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("ITEM_CONVERSAO_RECEBER"), 3);
    // An item names either an origin or a destination. Two titles replaced by one therefore give
    // three items, two with an origin and one with a destination.
    EXPECT_EQ(Conta("ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM IN (102, 103) AND SEQUENCIAL_TITULO_DESTINO IS NULL"), 2);
    EXPECT_EQ(Conta("ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM IS NULL AND SEQUENCIAL_TITULO_DESTINO IS NOT NULL"), 1);
    // The smallest and the largest origin among the items numbered before the new title's item are
    // 102 and 103, so both origins were written first.
    EXPECT_EQ(Valor("SELECT MIN(SEQUENCIAL_TITULO_ORIGEM) || '/' || MAX(SEQUENCIAL_TITULO_ORIGEM) FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER "
                    "WHERE SEQUENCIAL_ITEM_CONVERSAO < (SELECT SEQUENCIAL_ITEM_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER "
                    "WHERE SEQUENCIAL_TITULO_DESTINO IS NOT NULL)")
                  .AsString(),
              "102/103")
        << "the origins' items come before the new title's";
    auto& f = Form();
    f.DateEdit3->SetDate(hoje);
    f.DateEdit4->SetDate(hoje);
    f.SpeedButton1Click(nullptr);
    ASSERT_TRUE(f.Q_Baixa.Locate("ESPECIE", Variant(std::string("CONV."))));
    // The conversion's line shows 1000 once, not the 2000 that adding origins and new titles
    // together would give.
    EXPECT_EQ(f.Q_Baixa.FieldByName("VALOR").AsFloat(), 1000);
}

TEST_F(ConversaoTest, WhatTheNewTitlesStillLackIsProposedToTheCent)
{
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        // After 999,90 a remainder of 0,10 is proposed; 0,05 is taken, and the last 0,05 is
        // proposed in turn. The three values add up to exactly 1000, so OK accepts them.
        NovoTitulo(c, 1000, 999.9, 30);
        NovoTitulo(c, 0.1, 0.05, 60);
        NovoTitulo(c, 0.05, std::nullopt, 90);
        EXPECT_EQ(c.TotalDestino(), 1000);
        EXPECT_EQ(c.lbTotalTitulo->Caption, "1.000,00");
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("CONVERSAO_TITULO_RECEBER WHERE CODIGO_CLIENTE = 77"), 1);
}

// One origin and one new title: the origin's own item closes it.
TEST_F(ConversaoTest, OneTitleConvertedIntoOneIsClosedAndLeavesTheOpenList)
{
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        ASSERT_TRUE(Form().Q_Recebimento_Titulo.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(103.0)));
        // Taking out 103 asks for confirmation and lowers the total from 1.000,00 to 600,00. The
        // next new title is then proposed at 600.
        c.b_exclui_origem->Click();
        EXPECT_EQ(c.Label_Total->Caption, "600,00");
        NovoTitulo(c, 600, std::nullopt, 45);
        c.B_OK->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 102"), 1);
    // Received value, kind and state are joined into one string: 600 received, settled by kind 6,
    // the conversion, and closed.
    EXPECT_EQ(Valor("SELECT VALOR_RECEBIDO || '/' || CODIGO_TIPO_BAIXA || '/' || NVL2(DATA_BAIXA, 'baixado', 'aberto') "
                    "FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 102")
                  .AsString(),
              "600/6/baixado");
    const std::string abertos = Abertos();
    // The trailing space keeps the search from matching a longer key that merely begins with the
    // same digits.
    EXPECT_EQ(abertos.find("102 "), std::string::npos) << abertos;
    EXPECT_NE(abertos.find("103 "), std::string::npos) << "the title taken out stays open: " << abertos;
}

// A new title must name a commitment of an income or non-operating group: none at all is refused too.
TEST_F(ConversaoTest, ANewTitleWithoutACommitmentOfAnIncomeGroupIsNotPosted)
{
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 7}, {"DESCRICAO", "Despesas"}, {"TIPO", "D"}});
    db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", 2201}, {"DESCRICAO", "Fretes"}, {"CODIGO_GRUPO_EMPENHO", 7}});
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        // The first round clears the commitment, and the second names one whose group is of type
        // D. Both are refused with the same message, so an empty commitment is no way around the
        // check.
        for (const std::optional<int> empenho : {std::optional<int>{}, std::optional<int>{2201}}) {
            driver.OnModal("F_Recebimento_Titulo_Conversao_Detalhe", [&](platform::ui::Form& g) {
                auto& d = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe&>(g);
                auto& t = *d.MainTable;
                EXPECT_EQ(t.FieldByName("CODIGO_EMPENHO").AsInteger(), 2101) << "the origin's commitment";
                if (empenho)
                    t.FieldByName("CODIGO_EMPENHO").SetAsInteger(*empenho);
                else
                    t.FieldByName("CODIGO_EMPENHO").Clear();
                t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + 30);
                t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + 30);
                driver.ExpectMessage(MsgDlgType::Error, U_Recebimento_Titulo_Conversao_Detalhe::kGrupoEmpenho);
                // Saving throws EAbort after the message, and no title has been written. The
                // detail still holds the unsaved title, so it is cancelled before leaving.
                EXPECT_THROW(d.B_Grava->Click(), platform::db::EAbort);
                EXPECT_EQ(Conta("TITULO_RECEBER WHERE ORIGEM = 'D' AND SEQUENCIAL_ESPECIE_TITULO = 9"), 0)
                    << (empenho ? "a commitment of an expense group" : "no commitment");
                t.Cancel();
                d.B_Sair->Click();
            });
            c.b_adiciona->Click();
        }
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
}

TEST_F(ConversaoTest, TheGridsTakeInsertAndCtrlDelForTheirButtons)
{
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        // The current origin is the one Ctrl+Del removes, so 103 is located first and 600 remains
        // to be converted.
        ASSERT_TRUE(Form().Q_Recebimento_Titulo.Locate("SEQUENCIAL_TITULO_RECEBER", Variant(103.0)));
        c.DBGrid1->SetFocus();
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        c.DBGrid1->key_down(VK_DELETE, ssCtrl);
        EXPECT_EQ(c.Label_Total->Caption, "600,00") << "the origin left the list";
        NovoTitulo(c, 600, std::nullopt, 45, true);
        // Four titles are seeded, so the fifth is the one just saved. Ctrl+Del in the second grid
        // removes it from the database and not just from the list.
        EXPECT_EQ(Conta("TITULO_RECEBER"), 5);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
        c.DBGrid2->key_down(VK_DELETE, ssCtrl);
        EXPECT_EQ(Conta("TITULO_RECEBER"), 4) << "the new title was deleted";
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
}

TEST_F(ConversaoTest, TotalsThatDifferStopOkAndCancelDeletesTheNewTitles)
{
    driver.ExpectMessage(MsgDlgType::Warning, "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser "
                                               "diferentes !\rProcessamento Cancelado.");
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        NovoTitulo(c, 1000, 600, 30);
        // The new titles come to 600 + 350 = 950 against the 1000 of the origins, so OK stops with
        // the warning and records no conversion.
        NovoTitulo(c, 400, 350, 45);
        c.B_OK->Click();
        EXPECT_EQ(Conta("CONVERSAO_TITULO_RECEBER"), 0);
        // The new titles were stored when saved. Cancelling deletes them, which leaves the four
        // seeded titles and the three open ones of the client as they were.
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
    EXPECT_EQ(Conta("TITULO_RECEBER"), 4) << "the two new titles are gone";
    EXPECT_EQ(Abertos(), "101 102 103 ");
}

// Under the unified chart the commitment search offers only the company's leaf ledger accounts.
TEST_F(ConversaoTest, UnderTheUnifiedChartTheCommitmentSearchListsTheCompanysLeafAccounts)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 5}, {"DESCRICAO", "Receitas"}, {"TIPO", "R"}});
    // Three commitments are offered to the search, and two should drop out. 4101 has an account,
    // but the account inserted next makes it a parent; 5555 has no account at all. That leaves
    // 3101.
    for (int empenho : {3101, 4101, 5555})
        db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", empenho}, {"DESCRICAO", "Conta"}, {"CODIGO_GRUPO_EMPENHO", 5},
                                        {"ATIVO", 1}, {"TIPO_EMPENHO_FINANCEIRO", 1}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 904}, {"CODIGO_EMPRESA", 1}, {"CONTA", 4102},
                                           {"CODIGO_CONTA_CONTABIL_PAI", 903}});
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        driver.OnModal("F_Recebimento_Titulo_Conversao_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe&>(g);
            // Under the unified chart the commitment field is labelled as a ledger account. The
            // label is found by its component name.
            EXPECT_EQ(dynamic_cast<platform::ui::Label*>(d.FindComponent("L_CODIGO_EMPENHO"))->Caption, "Conta Contábil");
            driver.OnModal("F_PesquisaGlobal", [](platform::ui::Form& p) {
                auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(p);
                pesquisa.B_Pesquisa->Click();
                ASSERT_EQ(pesquisa.Query.RecordCount(), 1) << "not 4101, which has a child, nor 5555, no account";
                EXPECT_EQ(pesquisa.Query.Fields()[1].AsInteger(), 3101);
                pesquisa.B_OK->Click();
            });
            // This button opens the search for the commitment, which runs as a third nested
            // dialog. The chosen number 3101 replaces the commitment taken over from the origin.
            d.Pesquisas[4]->Click();
            auto& t = *d.MainTable;
            EXPECT_EQ(t.FieldByName("CODIGO_EMPENHO").AsInteger(), 3101);
            t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(hoje + 30);
            t.FieldByName("DATA_VENCIMENTO").SetAsDateTime(hoje + 30);
            d.B_Grava->Click();
        });
        c.b_adiciona->Click();
        EXPECT_EQ(Conta("TITULO_RECEBER WHERE CODIGO_EMPENHO = 3101"), 1) << "the chosen account passes the post checks";
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
}

TEST_F(ConversaoTest, LeavingTheOriginalDueDateSetsTheDueDateAndMovesToTheCurrency)
{
    driver.OnModal("F_Recebimento_Titulo_Conversao", [&](platform::ui::Form& f) {
        auto& c = dynamic_cast<TF_Recebimento_Titulo_Conversao&>(f);
        driver.OnModal("F_Recebimento_Titulo_Conversao_Detalhe", [&](platform::ui::Form& g) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Conversao_Detalhe&>(g);
            const std::string vencimento = platform::text::FormatDateTime("dd/mm/yyyy", hoje + 30);
            d.DBEdit_VencimentoOriginal->focus();
            d.DBEdit_VencimentoOriginal->set_text(vencimento);
            // Moving to the due date leaves the original due date, and that exit copies the date.
            // The due date is then disabled, so the focus goes on to the currency and does not
            // stay where the user went.
            d.DBEdit_Vencimento->focus();
            EXPECT_EQ(d.MainTable->FieldByName("DATA_VENCIMENTO").AsString(), vencimento);
            EXPECT_FALSE(d.DBEdit_Vencimento->Enabled);
            EXPECT_EQ(g.ActiveControl(), d.Codigos[7]) << "the currency";
            d.B_Grava->Click();
        });
        c.b_adiciona->Click();
        // The title is saved with two equal dates although only the original one was typed. Its
        // value is the proposed 1000, which the test never sets.
        EXPECT_EQ(Conta("TITULO_RECEBER WHERE DATA_VENCIMENTO = DATA_VENCIMENTO_ORIGINAL AND VALOR = 1000"), 1);
        c.B_Cancela->Click();
    });
    Form().b_baixar->Click();
    driver.Verify();
}
