/*
 * Drives the payment modality form of a payable title through its own controls, against rows
 * seeded in the test database. Apart from the plain tab lookup, a test opens title 9001, gives a
 * ScriptedDriver the messages to expect and a callback for the modal form, and only then clicks
 * SpeedButton1, which brings the form up. The checks on the form run inside that callback, on the
 * row held by MainTable, and Verify follows once the click has returned. The callback either saves
 * the row or cancels it, and tests that care about stored data read it back from the database
 * afterwards.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "core/C_PesquisaGlobal.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

#include <set>

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;

namespace {

using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// Adds to the base data one supplier (501, with an account at bank 237), one title (9001) and a
// slip layout for bank 399. Banks 237 and 399 have a remittance name and 104 has none; the refusal
// and search tests depend on that difference.
class ModalidadeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        Banco(237, "Bradesco", "pagfor_bradesco", "CNAB 500");
        Banco(399, "HSBC", "pagfor_hsbc", "CNAB 240");
        Banco(104, "Caixa", nullptr, "CNAB 240");
        // Agency and account are texts with leading zeros. The tests compare them as "0123" and
        // "0045678", so they must not pass through a number.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"},
                                           {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", "0123"},
                                           {"CONTA_CORRENTE_FORNECEDOR", "0045678"}, {"TIPO_CONTA", "2"}});
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 9001}, {"CODIGO_FORNECEDOR", 501},
                                             {"CODIGO_FAVORECIDO", 0}, {"VALOR_ATUALIZADO", 1000}});
        db.Insert("TALVO_FIN.TIPO_CODBAR",
                  {{"ID_TIPO_CODBAR", 70}, {"CODIGO_BANCO", 399}, {"DESCRICAO", "Boleto"}, {"CODIGO_BARRA_PADRAO", 1}});
        // Positions count from 1 over the 47-digit typed line, not over the 44-digit barcode. In
        // the line typed below, position 34 with size 4 gives 4869, and position 38 with size 10
        // gives 0000295295.
        const std::tuple<int, const char*, int, int> linha[] = {
            {1, "CODIGO_BANCO", 1, 3}, {2, "FATOR_VENCIMENTO", 34, 4}, {3, "VALOR_DOCUMENTO", 38, 10}};
        for (const auto& [ordem, campo, posicao, tamanho] : linha)
            db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 200 + ordem}, {"ID_TIPO_CODBAR", 70},
                                                  {"ORDEM", ordem}, {"DESCRICAO", campo}, {"NOME_CAMPO", campo},
                                                  {"POSICAO", posicao}, {"TAMANHO", tamanho}, {"TIPO", 1}});
    }
    void TearDown() override
    {
        // The title form is released before the base teardown, so it is gone by the time the
        // fixture it was opened on is taken down.
        titulo.reset();
        CoreTest::TearDown();
    }
    void Banco(int codigo, const char* nome, const char* remessa, const char* leiaute)
    {
        // A null remessa is stored as SQL NULL, which marks the bank as having no electronic
        // payment; the form refuses such a bank and the search leaves it out.
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", codigo}, {"NOME", nome},
                                      {"REMESSA_PAGAMENTO_ELETRONICO", remessa ? Variant(remessa) : Variant::Null()},
                                      {"LEIAUTE_PAGFOR", leiaute}});
    }
    // Opens title 9001 with the given favoured party, 0 meaning none. The update comes before the
    // open so that the form loads the new value, and it has no WHERE, so it changes every title in
    // the table. A test that needs another VALOR sets it before calling this.
    void Abre(int favorecido = 0)
    {
        db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = " + std::to_string(favorecido));
        titulo_pagar_testing::Completa(db, 9001);
        titulo.Abre(9001);
    }
    // Types the paying bank and then moves the focus away, because the bank is looked up when the
    // edit is left and not while it is typed. With "399" the HSBC tab appears and BANCO_MODALIDADE
    // becomes "HSBC"; with a bank that is refused, the focus change itself throws EAbort.
    static void PagaPor(Janela& j, const std::string& banco)
    {
        j.DBEdit2->SetFocus();
        j.DBEdit2->set_text(banco);
        j.PageControl1->SetFocus();
    }
    // Reads the first column of the first row, so the query must return a row. A COUNT does so
    // even when nothing matches, and gives 0.
    double Numero(const std::string& sql) { return U_TALVO::AbreConsulta(sql)->Fields()[0].AsFloat(); }

    using Variant = platform::text::Variant;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(ModalidadeTest, PayingBankAndLayoutChooseTheTab)
{
    struct Caso {
        double banco;
        const char* leiaute;
        const char* tab;
    };
    // Bank 237 depends on the layout: CNAB 240 has a tab of its own, while CNAB 500 and an empty
    // layout share TabBradesco. A bank without a tab, such as 104, gives an empty name rather than
    // an error.
    const Caso casos[] = {{237, "CNAB 240", "TabBradescoCNAB240"}, {237, "CNAB 500", "TabBradesco"},
                          {237, "", "TabBradesco"},                {399, "CNAB 240", "TabHSBC"},
                          {756, "", "TbSSicoob"},                  {104, "CNAB 240", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(TabDoBanco(c.banco, c.leiaute), c.tab) << c.banco << " " << c.leiaute;
}

TEST_F(ModalidadeTest, NewRowTakesItsDefaultsRefusesABankWithoutRemittanceAndCapturesAnHsbcLine)
{
    // The slip read below carries the title's value.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET VALOR = 2952.95");
    Abre();
    const std::string linha = "39991172099000758964252040300502448690000295295";
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Banco não Localizado! Por favor, verifique!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "01");
        EXPECT_EQ(row.FieldByName("DESCRICAO_MODALIDADE").AsString(), "Crédito Conta Corrente");
        // The fixture seeds VALOR_ATUALIZADO with 1000 and this test sets VALOR to 2952.95, so the
        // figure here shows that the row does not take the seeded amount.
        EXPECT_DOUBLE_EQ(row.FieldByName("VALOR").AsFloat(), 2952.95) << "the updated value, refreshed on open";
        EXPECT_EQ(row.FieldByName("TIPO_CONTA").AsString(), "2");
        EXPECT_EQ(row.FieldByName("CODIGO_AGENCIA_FORNECEDOR").AsString(), "0123") << "the supplier's account on a new row";
        j.DBEdit2->SetFocus();
        j.DBEdit2->set_text("104");
        // Bank 104 exists but has no remittance name, so leaving the edit shows the scripted error
        // and aborts. No bank tab may stay visible after that.
        EXPECT_THROW(j.PageControl1->SetFocus(), platform::db::EAbort);
        for (TabSheet* tab : j.TabsBanco)
            EXPECT_FALSE(tab->TabVisible) << tab->Name();
        PagaPor(j, "399");
        EXPECT_TRUE(j.TabHSBC->TabVisible);
        EXPECT_EQ(row.FieldByName("BANCO_MODALIDADE").AsString(), "HSBC");

        // The combo item sets more than the code: this one also writes FINALIDADE_DOC and locks
        // the agency edit.
        j.cbModalidadeHSBC->select_item(5);
        EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "34");
        EXPECT_EQ(row.FieldByName("FINALIDADE_DOC").AsString(), "95");
        EXPECT_TRUE(j.DBEdit_AgenciaHSBC->ReadOnly);

        // A slip of another bank than the supplier's own.
        row.FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        // The supplier's bank was just emptied, so the 399 checked below is filled in by this
        // choice from the paying bank. The barcode type 70 is the one seeded for bank 399.
        j.cbModalidadeHSBC->select_item(6);
        EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "30");
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 399);
        EXPECT_EQ(row.FieldByName("ID_TIPO_CODBAR").AsInteger(), 70);
        EXPECT_EQ(j.PageControl3->ActivePage()->Name(), "TabSheet2");
        j.rgTipoLayoutHSBC->select_item(1);
        EXPECT_EQ(j.lb_Linha_BarraHSBC->Caption, "Linha Digitável");
        // The grid lists the slip layout of type 70, one record for each of the three
        // CONFIG_BOLETO rows seeded in SetUp.
        ASSERT_TRUE(j.Q_Grid.Active());
        EXPECT_EQ(j.Q_Grid.RecordCount(), 3);
        j.edtCodBarHSBC->SetFocus();
        j.edtCodBarHSBC->set_text(linha);
        // Enter cuts the typed line into fields by the seeded positions. The last ten digits,
        // 0000295295, carry two implied decimals and become 2952.95, equal to the title's value,
        // so the save below raises no warning about a difference.
        j.edtCodBarHSBC->key_press('\r');
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO").AsString(), "399");
        EXPECT_EQ(row.FieldByName("FATOR_VENCIMENTO").AsString(), "4869");
        EXPECT_DOUBLE_EQ(row.FieldByName("VALOR_DOCUMENTO").AsFloat(), 2952.95);
        j.B_Grava->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
    // Looks for a single stored row that holds the paying bank and the slip data together, which
    // proves that the captured fields reached the table and not just the form.
    EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 9001 "
                     "AND CODIGO_BANCO_MODALIDADE = 399 AND FATOR_VENCIMENTO = '4869' AND VALOR_DOCUMENTO = 2952.95"),
              1);
    // The next row takes what is left of the title.
    EXPECT_EQ(titulo->Q_Titulo_Modalidade.RecordCount(), 1);
}

TEST_F(ModalidadeTest, BradescoTedCipOnANewRowWritesTheDocTedKindAndLocksTheValue)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        PagaPor(j, "237");
        ASSERT_TRUE(j.TabBradesco->TabVisible);
        // One choice sets the code, the free field and the active page, and makes the value
        // read-only.
        j.cbModalidadeBradesco->select_item(4);
        EXPECT_EQ(j.MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString(), "07");
        EXPECT_EQ(j.MainTable->FieldByName("CAMPO_LIVRE").AsString(), "C");
        EXPECT_TRUE(j.DBEdit1->ReadOnly);
        EXPECT_EQ(j.PageControl2->ActivePage()->Caption, "TED CIP");
        // Cancel drops the pending insert before the form is left, so this test stores no
        // modality.
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

TEST_F(ModalidadeTest, ShowNamesTheBradescoPayeeBankExceptOnQrCodeRows)
{
    // The fixture has no bank 341; the lookup at the end of this test needs its name.
    Banco(341, "Itaú", "pagfor_itau", "CNAB 240");
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "237");
        // A new QR-code row keeps its account as it stands; any other modality names the typed bank.
        const std::pair<const char*, const char*> casos[] = {{"47", "Bradesco"}, {"01", "HSBC"}};
        // Both passes start from a name that does not match the bank, "Bradesco" beside 399. Code
        // 47 must leave the mismatch alone, while 01 must replace it with "HSBC", so the result
        // tells whether the lookup ran.
        for (const auto& [modalidade, nome] : casos) {
            row.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(modalidade);
            row.FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(399);
            row.FieldByName("BANCO_CREDITO").SetAsString("Bradesco");
            // Runs the show routine again on the row as it now stands, without closing and
            // reopening the form.
            j.FormShow(&j);
            EXPECT_EQ(row.FieldByName("BANCO_CREDITO").AsString(), nome) << modalidade;
        }
        // Leaving the edit names the typed bank.
        j.PageControl2->SetActivePage(dynamic_cast<TabSheet*>(j.FindComponent("TabSheet_cc")));
        j.edBancoCredito->SetFocus();
        j.edBancoCredito->set_text("341");
        // The name is looked up on leaving the edit, as with the paying bank, so this focus change
        // is what turns 341 into "Itaú".
        j.DBEdit1->SetFocus();
        EXPECT_EQ(row.FieldByName("BANCO_CREDITO").AsString(), "Itaú");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

TEST_F(ModalidadeTest, PayingBankSearchListsOnlyBanksWithElectronicPaymentAndShowsTheChosenTab)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // A second driver answers the search dialog that opens on top of this form. It must be
        // ready before F3 is pressed, because the key press returns only after the dialog has
        // closed.
        ScriptedDriver pesquisa;
        pesquisa.OnModal("F_PesquisaGlobal", [](Form& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
            // With an empty search text nothing is narrowed by the word, so bank 104 can be absent
            // only through the search's own condition.
            p.Word_Search->SetText("");
            p.B_Pesquisa->Click();
            std::set<int> listados;
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                listados.insert(p.Query.FieldByName("Código").AsInteger());
            EXPECT_EQ(listados.count(104), 0u) << "no electronic payment set up";
            EXPECT_EQ(listados.count(399), 1u);
            // OK returns the record the query stands on, so the cursor must be placed on 399 after
            // the loop has run to the end.
            ASSERT_TRUE(p.Query.Locate("Código", platform::text::Variant(399)));
            p.B_OK->Click();
        });
        j.DBEdit2->SetFocus();
        j.DBEdit2->key_down(VK_F3);
        pesquisa.Verify();
        EXPECT_EQ(j.MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsInteger(), 399);
        EXPECT_EQ(j.MainTable->FieldByName("BANCO_MODALIDADE").AsString(), "HSBC");
        EXPECT_TRUE(j.TabHSBC->TabVisible);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Banrisul's Pix rules on save; a code is Pix by key when the text "45" contains it.
TEST_F(ModalidadeTest, BanrisulRefusesAPixRouteOutsidePixByKeyAndAPixRowWithoutItsKey)
{
    Banco(41, "Banrisul", "pagfor_banrisul", "CNAB 240");
    Abre();
    const std::string pix = "\"Transferências via PIX\"";
    const std::string obrigatorio = "Atenção: para Forma de Lançamento = " + pix + " é obrigatório o campo ";
    struct Caso {
        const char* modalidade;
        const char* compensacao;
        const char* tipo;
        const char* chave;
        std::string mensagem;
    };
    // The first row has the Pix clearing code 009 with a form that is not Pix. The next two lack
    // both type and key, and the message names the type, so that is checked first. The last has a
    // type and a key of one space, which counts as empty; it is refused even with clearing code
    // 018.
    const Caso casos[] = {
        {"01", "009", "01", "51999990000", "Atenção: Somente é permitido PIX para Forma de Lançamento = " + pix},
        {"45", "009", "", "", obrigatorio + "\"Tipo PIX\" prenchido! Por favor verifique"},
        {"4", "009", "", "", obrigatorio + "\"Tipo PIX\" prenchido! Por favor verifique"},
        {"45", "018", "02", " ", obrigatorio + "\"CHAVE PIX\" prenchido! Por favor verifique"},
    };
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        PagaPor(j, "41");
        auto& row = *j.MainTable;
        for (const auto& c : casos) {
            // The same unsaved row serves each case, so all four fields are written again to leave
            // nothing over from the case before.
            row.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(c.modalidade);
            row.FieldByName("CODIGO_COMPENSACAO").SetAsString(c.compensacao);
            row.FieldByName("TIPO_CHAVE").SetAsString(c.tipo);
            row.FieldByName("CHAVE_PIX").SetAsString(c.chave);
            // The messages are queued one at a time, just before the save that must show them,
            // which ties each text to its case.
            driver.ExpectMessage(MsgDlgType::Information, c.mensagem);
            EXPECT_THROW(j.Grava(), platform::db::EAbort) << c.modalidade;
            EXPECT_EQ(row.State(), platform::db::DatasetState::Insert) << "the row stays in edit";
        }
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

TEST_F(ModalidadeTest, FavouredPartyLocksThePayeeAndTheSupplierUpdate)
{
    Abre(5);
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // No paying bank has been typed at this point, so these locks come from opening the form
        // with a favoured party.
        EXPECT_FALSE(j.B_AtualizaCadForn->Enabled);
        EXPECT_TRUE(j.DBEdit13->ReadOnly);
        EXPECT_TRUE(j.DBEdit_ContaHSBC->ReadOnly);
        // The lock covers the payee's data, not the amount, which stays open for editing.
        EXPECT_FALSE(j.DBEdit_ValorHSBC->ReadOnly);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

TEST_F(ModalidadeTest, SupplierUpdateNeedsTheRightAndKeepsLeadingZeros)
{
    Abre();
    const char* pergunta = "Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?";
    // The refused pass must come first. It expects the supplier still at 237 and "0123"; after the
    // allowed pass the row would already hold 341 and "0077".
    for (const bool semDireito : {true, false}) {
        // Clearing the table leaves a single rights row in each pass, so the denial of the first
        // cannot carry over to the second.
        db->Execute("DELETE FROM TALVO.USUARIO_DIREITO");
        db->Execute(std::string("INSERT INTO TALVO.USUARIO_DIREITO (USERNAME, NO_UPDATE) VALUES ('OPERADOR', ")
                    + (semDireito ? "1" : "0") + ")");
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, pergunta, mrYes);
        driver.ExpectMessage(MsgDlgType::Warning,
                             semDireito ? "Não foi possível atualizar os dados no cad. do forncedor!" : "Dados atualizados!");
        driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
            auto& j = dynamic_cast<Janela&>(form);
            j.MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsInteger(341);
            j.MainTable->FieldByName("CODIGO_AGENCIA_FORNECEDOR").SetAsString("0077");
            j.MainTable->FieldByName("CONTA_CORRENTE_FORNECEDOR").SetAsString("0001234");
            j.B_AtualizaCadForn->click();
            // The modality row is thrown away, yet the allowed pass still finds the new account in
            // the database: the supplier update does not wait for the row to be saved.
            j.MainTable->Cancel();
            j.B_Sair->click();
        });
        titulo->SpeedButton1->click();
        driver.Verify();
        const auto fornecedor = U_TALVO::AbreConsulta(
            "SELECT CODIGO_BANCO, CODIGO_AGENCIA, CONTA_CORRENTE_FORNECEDOR FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 501");
        EXPECT_EQ(fornecedor->FieldByName("CODIGO_BANCO").AsInteger(), semDireito ? 237 : 341);
        EXPECT_EQ(fornecedor->FieldByName("CODIGO_AGENCIA").AsString(), semDireito ? "0123" : "0077");
        EXPECT_EQ(fornecedor->FieldByName("CONTA_CORRENTE_FORNECEDOR").AsString(), semDireito ? "0045678" : "0001234");
    }
}

TEST_F(ModalidadeTest, ARefusedValueOrSlipValueMovesTheFocusToItsControlOnThePageInView)
{
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET VALOR = 1000");
    Abre();
    ScriptedDriver driver;
    // The two warnings come from two separate posts of the same row, the amount first and the slip
    // value second.
    driver.ExpectMessage(MsgDlgType::Warning, "O valor a pagar não pode ser maior que o valor do título!");
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "237");
        ASSERT_TRUE(j.TabBradesco->TabVisible);
        // The focus starts on the combo, so finding it on a value edit after the refused post
        // proves that it was moved.
        j.cbModalidadeBradesco->SetFocus();
        row.FieldByName("VALOR").SetAsFloat(1000.01);
        EXPECT_THROW(row.Post(), platform::db::EAbort);
        // The control is recognised by the field it is bound to rather than by its name, and
        // CanFocus then tells whether it is one the user can reach on the visible page.
        const auto* valor = dynamic_cast<const DBEdit*>(j.ActiveControl());
        ASSERT_NE(valor, nullptr) << "the focus on an edit";
        EXPECT_EQ(valor->DataLink.FieldName(), "VALOR");
        EXPECT_TRUE(valor->CanFocus()) << "the value edit of the page in view";

        // The amount goes back to 1000 so that the first check passes and the post reaches the
        // second one, where a slip of 990 differs from the open 1000.
        row.FieldByName("VALOR").SetAsFloat(1000);
        row.FieldByName("VALOR_DOCUMENTO").SetAsFloat(990);
        EXPECT_THROW(row.Post(), platform::db::EAbort);
        EXPECT_EQ(j.ActiveControl(), j.cbModalidadeBradesco) << "the description combo of the page in view";
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}
