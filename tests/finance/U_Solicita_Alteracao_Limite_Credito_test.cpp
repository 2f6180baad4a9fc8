/*
 * Exercises the credit limit request list, its detail dialog and the direct entry
 * SolicitaLimiteCredito used by orders. The fixture stores three customers, the sales parameter
 * that turns credit control on and a permission row for OPERADOR; tests add requests with
 * Solicitacao and open the list through Lista. Dialogs are modal, so their scripts and the
 * expected messages are registered on the driver before the click that opens them, and Verify
 * follows. Results are read from the list's own dataset or straight from LIMITE_SOLICITACAO.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_Solicita_Alteracao_Limite_Credito.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

constexpr const char* kSemPermissao =
    "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, verifique em Parâmetros de "
    "Vendas, abas Crédito e Cobrança, Análise de Crédito.";
constexpr const char* kSemControle =
    "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle de Análise de "
    "Crédito\" estiver marcado. Por favor, verifique!";

}

class LimiteCreditoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(Variant(1));
        // The day comes from the server clock with its time cut off, so hoje is midnight and tests
        // can add fractions of a day: hoje + 0.75 is 18:00 today.
        hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        db.Insert("TALVO_FIN.SITUACAO_CLIENTE", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"DESCRICAO", "Em dia"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 10}, {"RAZAO_SOCIAL", "Matriz Carnes"}, {"TIPO_PESSOA", "J"},
                                        {"CGC", "33.444.555/0001-06"}, {"NOME_FANTAZIA", "Matriz"},
                                        {"LIMITE_CREDITO", 50000}, {"LIMITE_PEDIDO", 8000},
                                        {"SEQUENCIAL_SITUACAO_CLIENTE", 1}});
        // CGC_MATRIZ holds customer 10's CGC, which makes 11 a branch of 10. The network's
        // per-order limit tested below depends on this link.
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 11}, {"RAZAO_SOCIAL", "Filial Carnes"}, {"TIPO_PESSOA", "J"},
                                        {"CGC", "33.444.555/0002-89"}, {"CGC_MATRIZ", "33.444.555/0001-06"},
                                        {"LIMITE_CREDITO", 20000}, {"LIMITE_PEDIDO", 3000}});
        // The only natural person (TIPO_PESSOA F), stored without limits; the new request test
        // relies on it for the CPF and Nome labels.
        db.Insert("TALVO_FIN.CLIENTE",
                  {{"CODIGO_CLIENTE", 12}, {"RAZAO_SOCIAL", "José Pereira"}, {"TIPO_PESSOA", "F"}, {"CGC", "12345678909"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"ATIVAR_CONTROLE_ANALI_CREDITO", 1}});
        db.Insert("TALVO_VEN.PERMISSAO_ANALISE_CREDITO",
                  {{"CODIGO_EMPRESA", 1}, {"USUARIO", "OPERADOR"}, {"SOLICITAR_CREDITO", 1}});
    }
    void TearDown() override
    {
        // The list goes before the base fixture is torn down, because its datasets still use that
        // database.
        lista.reset();
        CoreTest::TearDown();
    }

    void Solicitacao(int id, int cliente, DateTime data, const char* situacao, double valor = 1000)
    {
        db.Insert("TALVO_FIN.LIMITE_SOLICITACAO",
                  {{"ID_LIMITE_SOLICITACAO", id}, {"CODIGO_CLIENTE", cliente}, {"DATA", data}, {"USUARIO", "OPERADOR"},
                   {"VALOR_SOLICITADO", valor}, {"MOTIVO", "Safra"}, {"SITUACAO", situacao}, {"ORIGEM", "MA"}});
    }

    // Creates and shows the list on first use, so a test can insert its requests or change
    // permissions before the list opens. Later calls return the same form until lista is reset.
    TF_Solicita_Alteracao_Limite_Credito& Lista()
    {
        if (!lista) {
            lista.reset(Create<TF_Solicita_Alteracao_Limite_Credito>(nullptr));
            lista->Show();
        }
        return *lista;
    }

    // Walks the list's current rows in their displayed order, with a space after each id, so three
    // rows read "2 3 4 ". It leaves the cursor at the end: call First or Locate before reading
    // fields.
    std::string Ids()
    {
        auto& q = Lista().MainTable;
        std::string ids;
        for (q.First(); !q.Eof(); q.Next())
            ids += q.FieldByName("ID_LIMITE_SOLICITACAO").AsString() + " ";
        return ids;
    }

    Variant Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}); }

    DateTime hoje{};
    Owned<TF_Solicita_Alteracao_Limite_Credito> lista;
    ScriptedDriver driver;
};

TEST_F(LimiteCreditoTest, OnlyAUserAllowedToAskUnderTheCreditControlKeepsTheList)
{
    struct Case {
        int controle;
        Variant permissao;
        const char* mensagem;
    };
    // Expected message for each pair of control flag and permission, null meaning that the list
    // stays open. A permission of 0 and a missing permission row are different cases: without the
    // row the control message appears even though the flag is 1.
    const Case cases[] = {
        {1, Variant(1), nullptr},
        {1, Variant(0), kSemPermissao},
        {1, Variant::Null(), kSemControle},
        {0, Variant(1), kSemControle},
    };
    for (const Case& c : cases) {
        // The check runs when the list opens, so the previous form must go or Lista() would return
        // it without checking the new settings.
        lista.reset();
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = " + std::to_string(c.controle));
        db->Execute("DELETE FROM TALVO_VEN.PERMISSAO_ANALISE_CREDITO");
        // A null permission inserts nothing, leaving the table empty after the DELETE.
        if (!c.permissao.IsNull())
            db.Insert("TALVO_VEN.PERMISSAO_ANALISE_CREDITO",
                      {{"CODIGO_EMPRESA", 1}, {"USUARIO", "OPERADOR"}, {"SOLICITAR_CREDITO", c.permissao}});
        // Registered before Lista(), since the message appears while the form is being opened.
        if (c.mensagem)
            driver.ExpectMessage(MsgDlgType::Error, c.mensagem);
        Lista();
        driver.Verify();
        // A refused list still exists as an object but is not visible, so visibility is what tells
        // the two outcomes apart.
        EXPECT_EQ(lista->Visible, c.mensagem == nullptr) << c.controle;
    }
}

TEST_F(LimiteCreditoTest, TheFinalDayIsWholeUpToTheMidnightThatEndsIt)
{
    // Rows placed around the edges of today. 0.999 of a day is about 23:58:34, so row 1 falls late
    // yesterday. Row 4 sits exactly on the midnight that ends today and row 5 one minute after it,
    // 1440 being the minutes in a day.
    Solicitacao(1, 10, hoje - 1 + 0.999, "P");
    Solicitacao(2, 10, hoje, "P");
    Solicitacao(3, 11, hoje + 0.75, "A");
    Solicitacao(4, 10, hoje + 1, "E");
    Solicitacao(5, 10, hoje + 1 + 1.0 / 1440, "C");
    // With the filters the list opens with, only today counts: 1 is too early, 4 is still taken at
    // the closing midnight, and 5 is out.
    EXPECT_EQ(Ids(), "2 3 4 ");
    auto& l = Lista();
    // The start moves back a day, which would let row 1 in, but the customer filter leaves only
    // row 3, the one request of customer 11.
    l.edtDataInicial->SetDate(hoje - 1);
    l.edtCliente->SetText("11");
    l.B_Localiza->click();
    EXPECT_EQ(Ids(), "3 ");
    EXPECT_EQ(l.lblNomeCliente->Caption, "Filial Carnes");
    l.edtCliente->SetText("0");
    l.edtDataInicial->SetFocus();
    l.edtDataInicial->key_down(VK_F9);
    EXPECT_EQ(Ids(), "1 2 3 4 ") << "F9 runs the search";
    EXPECT_EQ(l.lblNomeCliente->Caption, "< Todos >");
    // Ids() left the cursor past the last row, so it returns to row 1, whose codes P and MA are
    // shown as Pendente and Manual.
    l.MainTable.First();
    EXPECT_EQ(l.MainTable.FieldByName("INFO_SITUACAO").AsString(), "Pendente");
    EXPECT_EQ(l.MainTable.FieldByName("ORIGEM_SOLICITACAO").AsString(), "Manual");
    EXPECT_EQ(l.MainTable.FieldByName("VALOR_SOLICITADO").DisplayText(), "1.000,00");
}

TEST_F(LimiteCreditoTest, AFilterCustomerNotFoundWarnsAndIsCleared)
{
    auto& l = Lista();
    l.edtCliente->SetText("404");
    driver.ExpectMessage(MsgDlgType::Warning, "Cliente não Cadastrado no Sistema!");
    // Calls the exit handler directly, so the customer lookup runs without moving the focus or
    // starting a search.
    l.edtClienteExit(l.edtCliente);
    driver.Verify();
    EXPECT_EQ(l.edtCliente->Text(), "");
}

TEST_F(LimiteCreditoTest, ANewRequestIsBornPendingAndManualWithTheCustomersData)
{
    auto& l = Lista();
    // The script runs inside B_Novo's click, while the dialog is open; only after it saves or
    // closes does the click return.
    driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](Form& f) {
        auto& d = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
        EXPECT_TRUE(d.DBE_Cliente->Enabled);
        // The customer's data is filled in when the field loses focus, so the test enters the
        // field, types and moves on to the value before reading labels and name.
        d.DBE_Cliente->SetFocus();
        d.DBE_Cliente->SetText("12");
        d.DBE_Valor_Solicitado->SetFocus();
        EXPECT_EQ(d.lblDocumento->Caption, "CPF ");
        EXPECT_EQ(d.lblNome->Caption, "Nome ");
        EXPECT_EQ(d.DBE_Razao_Social->Text(), "José Pereira");
        d.DBE_Valor_Solicitado->SetText("7500");
        d.DBE_Motivo->SetText("Compras semanais");
        d.B_Grava->click();
    });
    l.B_Novo->click();
    driver.Verify();
    EXPECT_EQ(Ids(), "1 ");
    // Joins the columns into one string so that a single comparison covers them all. Status P,
    // origin MA and user OPERADOR were not typed in the dialog; they are set by the form for a new
    // request.
    EXPECT_EQ(Valor("SELECT CODIGO_CLIENTE || ' ' || VALOR_SOLICITADO || ' ' || MOTIVO || ' ' || SITUACAO || ' ' || "
                    "ORIGEM || ' ' || USUARIO FROM TALVO_FIN.LIMITE_SOLICITACAO")
                  .AsString(),
              "12 7500 Compras semanais P MA OPERADOR");
}

TEST_F(LimiteCreditoTest, AnApprovedRequestCannotBeChangedOthersOnlyInValueAndReason)
{
    Solicitacao(1, 11, hoje + 0.3, "A");
    Solicitacao(2, 10, hoje + 0.4, "C");
    auto& l = Lista();
    for (const char* situacao : {"A", "C"}) {
        ASSERT_TRUE(l.MainTable.Locate("SITUACAO", Variant(situacao)));
        // Filled in by the modal script through its reference capture and checked after the click
        // returns, so it must outlive the dialog.
        bool valores = false;
        driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](Form& f) {
            auto& d = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
            // The OR inside EXPECT_FALSE requires all three to be disabled: the customer of an
            // existing request cannot be changed, whatever its status.
            EXPECT_FALSE(d.DBE_Cliente->Enabled || d.B_Pesquisa_Cliente->Enabled || d.B_Novo->Enabled);
            valores = d.DBE_Valor_Solicitado->Enabled && d.DBE_Motivo->Enabled && d.B_Grava->Enabled;
            EXPECT_EQ(d.DBT_Situacao->Font.Color, clNavy);
            // Status C allows editing, so the value is changed and saved. Status A does not, so
            // the dialog is just closed and its 1000 must survive.
            if (valores) {
                d.DBE_Valor_Solicitado->SetText("9999");
                d.B_Grava->click();
            } else {
                f.Close();
            }
        });
        l.B_Altera->click();
        driver.Verify();
        EXPECT_EQ(valores, std::string(situacao) != "A") << situacao;
    }
    EXPECT_EQ(Valor("SELECT VALOR_SOLICITADO FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = 2").AsFloat(),
              9999);
    EXPECT_EQ(Valor("SELECT VALOR_SOLICITADO FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = 1").AsFloat(),
              1000);
    // The detail form outlives its closing and is reached through its global, so a customer field
    // left disabled would carry over into the next new request.
    EXPECT_TRUE(F_Solicita_Alteracao_Limite_Credito_Detalhe->DBE_Cliente->Enabled) << "enabled again on closing";
}

// Opens the detail dialog on a branch and on its head office and compares the figures in
// Q_Situacao_Cliente with the limits stored in SetUp.
TEST_F(LimiteCreditoTest, TheCustomersSituationShowsItsFiguresAndItsNetworksPerOrderLimit)
{
    Solicitacao(1, 11, hoje + 0.3, "P");
    Solicitacao(2, 10, hoje + 0.4, "P");
    auto& l = Lista();
    struct Case {
        double id;
        bool rede;
        double limite, saldo, porPedido, porPedidoRede;
    };
    // Request 1 belongs to branch 11: limit 20000, 3000 per order, and 8000 for the network, which
    // is the LIMITE_PEDIDO of its head office, customer 10. Request 2 belongs to customer 10,
    // which has no CGC_MATRIZ, so the network label is hidden and its limit is 0. The fixture
    // stores nothing that uses up credit, so the balance equals the limit.
    for (const Case& c : {Case{1, true, 20000, 20000, 3000, 8000}, Case{2, false, 50000, 50000, 8000, 0}}) {
        ASSERT_TRUE(l.MainTable.Locate("ID_LIMITE_SOLICITACAO", Variant(c.id)));
        driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](Form& f) {
            auto& d = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
            auto& s = d.Q_Situacao_Cliente;
            EXPECT_EQ(s.FieldByName("VALOR_CREDITO_TOTAL").AsFloat(), c.limite);
            EXPECT_EQ(s.FieldByName("VALOR_TOLERANCIA_CTG").AsFloat(), 0);
            EXPECT_EQ(s.FieldByName("VALOR_DISPONIVEL_EXIBICAO").AsFloat(), c.saldo);
            EXPECT_EQ(s.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat(), c.porPedido);
            EXPECT_EQ(s.FieldByName("VALOR_LIMITE_PEDIDO_REDE").AsFloat(), c.porPedidoRede);
            EXPECT_EQ(s.FieldByName("VALOR_CREDITO_TOTAL").DisplayText(), c.id == 1 ? "20.000,00" : "50.000,00");
            EXPECT_EQ(d.lblRede->Visible, c.rede);
            // A pending request is shown in red, whereas statuses A and C are shown in navy in the
            // test above.
            EXPECT_EQ(d.DBT_Situacao->Font.Color, clRed);
            f.Close();
        });
        l.B_Altera->click();
        driver.Verify();
    }
}

TEST_F(LimiteCreditoTest, AnApprovedRequestIsDeletedAfterTheQuestion)
{
    // Uses status A on purpose: approval blocks changes to a request but not its removal.
    Solicitacao(1, 10, hoje + 0.3, "A");
    auto& l = Lista();
    // The refused question comes first and the accepted one second; the count of 0 is checked only
    // after both.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrNo);
    l.B_Exclui->click();
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes);
    l.B_Exclui->click();
    driver.Verify();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.LIMITE_SOLICITACAO").AsFloat(), 0);
}

// Enters through SolicitaLimiteCredito, which opens the detail dialog by itself with origin and
// customer already given, here PD and customer 10.
TEST_F(LimiteCreditoTest, TheOrdersRequestLocksTheCustomerAndComesFromTheOrder)
{
    driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](Form& f) {
        auto& d = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
        // The row is already filled when the dialog appears: PD reads as Pedido Desktop, and the
        // name comes from customer 10 without anything being typed.
        auto& q = *d.MainTable;
        EXPECT_EQ(q.FieldByName("ORIGEM_SOLICITACAO").AsString(), "Pedido Desktop");
        EXPECT_EQ(q.FieldByName("INFO_SITUACAO").AsString(), "Pendente");
        EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "Matriz Carnes");
        EXPECT_FALSE(d.DBE_Cliente->Enabled || d.B_Pesquisa_Cliente->Enabled || d.B_Novo->Enabled || d.Novo1->Enabled);
        // 65000 lies above customer 10's stored limit of 50000, the situation in which an order
        // asks for more.
        d.DBE_Valor_Solicitado->SetText("65000");
        d.DBE_Motivo->SetText("Pedido acima do limite");
        d.B_Grava->click();
    });
    SolicitaLimiteCredito("PD", 10);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT CODIGO_CLIENTE || ' ' || VALOR_SOLICITADO || ' ' || SITUACAO || ' ' || ORIGEM "
                    "FROM TALVO_FIN.LIMITE_SOLICITACAO")
                  .AsString(),
              "10 65000 P PD");
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito, nullptr) << "the list is released";
}

// The order entry's road opens the request without the list's permission check, for a user the list refuses.
TEST_F(LimiteCreditoTest, TheOrdersRequestSkipsTheListsPermissionCheck)
{
    // The two updates add up: the second round runs with the permission still at 0 and the control
    // switched off as well. No message is scripted, only the dialog.
    for (const char* sem : {"UPDATE TALVO_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = 0",
                            "UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 0"}) {
        db->Execute(sem);
        driver.OnModal("F_Solicita_Alteracao_Limite_Credito_Detalhe", [&](Form& f) {
            auto& d = static_cast<TF_Solicita_Alteracao_Limite_Credito_Detalhe&>(f);
            d.DBE_Valor_Solicitado->SetText("65000");
            d.DBE_Motivo->SetText("Pedido acima do limite");
            d.B_Grava->click();
        });
        SolicitaLimiteCredito("PD", 10);
        driver.Verify();
    }
    // One saved request per round, hence 2, both pending and with the order's origin.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.LIMITE_SOLICITACAO WHERE ORIGEM = 'PD' AND SITUACAO = 'P'").AsFloat(), 2);
}
