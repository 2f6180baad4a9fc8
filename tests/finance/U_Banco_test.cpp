/*
 * Drives the bank list, its record form and the dialogs below it as a user would, and checks both
 * what the forms show and what reaches the tables. A test puts its rows into the database,
 * registers what each modal form should do with a ScriptedDriver, and then clicks the button that
 * opens the first form. The handlers run while that click is still in progress, so they must be
 * registered beforehand, and Verify afterwards checks that the expected forms and messages came.
 * Handlers that open further dialogs register those in the same way, on the same driver or on one
 * of their own.
 */
#include "tests/core/CoreFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "finance/U_Banco.h"
#include "finance/U_Banco_Detalhe_Extrato_Bancario.h"
#include "finance/U_Detalhe_Banco_Cheque.h"
#include "finance/U_TipoCodBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

#include <tuple>

using namespace platform::ui;
using platform::db::DatasetState;

namespace {

// Gives each test a shown bank list over three known banks. Tests rely on 237 having a name and
// home page, on 341 and 399 having a name, and on codes such as 104 and 999 being free.
class BancoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The banks go in before the list form is created and shown, so the tests can locate them
        // in its dataset.
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}, {"HOME_PAGE", "bradesco.example"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 399}, {"NOME", "HSBC"}});
        banco.reset(Create<TF_Banco>(nullptr));
        banco->Show();
    }
    void TearDown() override
    {
        // The form goes before the base's teardown, the reverse of SetUp, so it doesn't outlive
        // what the base has set up.
        banco.reset();
        CoreTest::TearDown();
    }
    // Reads the first field of the first row, so it suits queries that give a single value, such
    // as a COUNT. Small counts are exact as doubles and can be compared with EXPECT_EQ.
    double Numero(const std::string& sql)
    {
        return U_TALVO::AbreConsulta(sql)->Fields()[0].AsFloat();
    }
    // The type dialog over the field rows of a type, its row dialog editing them.
    Owned<TF_TipoCodBar> DialogoDoTipo(int Tipo)
    {
        Owned<TF_TipoCodBar> tipo(Create<TF_TipoCodBar>(banco.get()));
        // The parameter has to be set before the query opens, since it picks the type whose field
        // rows are read.
        tipo->Q_Config_Boleto.ParamByName("ID_TIPO_CODBAR").SetAsInteger(Tipo);
        tipo->Q_Config_Boleto.Open();
        // No button opens the row dialog here, so it is tied by hand to the query it edits; tests
        // can then call its handlers directly or show it. The returned dialog is owned by the list
        // form, so a test keeps it in a local that ends before TearDown releases that form.
        tipo->F_Config_Boleto->MainTable = &tipo->Q_Config_Boleto;
        return tipo;
    }

    Owned<TF_Banco> banco;
};

}

// Fills in only a few fields of a new bank and reads the saved row back, so the columns not typed
// show the defaults and the typed ones show how the save changes them.
TEST_F(BancoTest, NewBankTakesTheDefaultsAndAnEmptiedRemittanceIsSavedAsOne)
{
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        // A new bank has no homologated account, so its code is open and the correspondent box can
        // be ticked.
        EXPECT_FALSE(detalhe.DBEdit1->ReadOnly);
        EXPECT_TRUE(detalhe.DBCheckBox_Correspondente->Enabled);
        detalhe.DBEdit1->set_text("104");
        detalhe.DBEdit_Nome->set_text("Caixa");
        detalhe.DBEdit_Remessa->set_text("PAGFOR_CEF");
        // The zero typed here is stored as 1, the lowest first remittance number the test accepts.
        detalhe.DBEdit_RemessaInicial->set_text("0");
        detalhe.B_Grava->click();
    });
    banco->B_Novo->click();
    driver.Verify();
    const auto linha = U_TALVO::AbreConsulta(
        "SELECT LEIAUTE_PAGFOR, NUMERO_INICIAL_REMESSA_PAGFOR, ANO_QUANTIDADE_CASAS, DESCRICAO_VENCIMENTO, "
        "REMESSA_PAGAMENTO_ELETRONICO, LINHA_VALOR, COLUNA_ANO_CHEQUE3, TIPO_NUMERACAO_BOLETO, NUMERO_DOCUMENTO_BOLETO, "
        "BANCO_CORRESPONDENTE FROM TALVO_FIN.BANCO WHERE CODIGO_BANCO = 104");
    // Stops the test if the bank wasn't saved, so the checks below don't read fields of an empty
    // result.
    ASSERT_FALSE(linha->IsEmpty());
    EXPECT_EQ(linha->FieldByName("LEIAUTE_PAGFOR").AsString(), "CNAB 240");
    EXPECT_EQ(linha->FieldByName("NUMERO_INICIAL_REMESSA_PAGFOR").AsInteger(), 1);
    EXPECT_EQ(linha->FieldByName("ANO_QUANTIDADE_CASAS").AsInteger(), 4);
    EXPECT_EQ(linha->FieldByName("DESCRICAO_VENCIMENTO").AsString(), "BOM PARA ");
    // Typed in capitals and stored in small letters.
    EXPECT_EQ(linha->FieldByName("REMESSA_PAGAMENTO_ELETRONICO").AsString(), "pagfor_cef");
    EXPECT_EQ(linha->FieldByName("LINHA_VALOR").AsInteger(), 0);
    // Asks only for a value, whatever it is, while LINHA_VALOR above must be exactly 0.
    EXPECT_FALSE(linha->FieldByName("COLUNA_ANO_CHEQUE3").IsNull());
    EXPECT_EQ(linha->FieldByName("TIPO_NUMERACAO_BOLETO").AsString(), "B");
    EXPECT_EQ(linha->FieldByName("NUMERO_DOCUMENTO_BOLETO").AsString(), "T");
    EXPECT_EQ(linha->FieldByName("BANCO_CORRESPONDENTE").AsInteger(), 0);
}

// Checks the rule twice for each bank: by the function that decides it and by the state of the
// record form opened for a change.
TEST_F(BancoTest, HomologatedAccountDirectOrAsCorrespondentLocksCodeAndName)
{
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", 237}});
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 2}, {"CODIGO_BANCO", 341}});
    // Bank 399 gets this agency and no account, so neither way of being locked can apply to it.
    db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 3}, {"CODIGO_BANCO", 399}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"SEQUENCIAL_AGENCIA", 1}});
    // Account 20 isn't homologated itself. Account 30 is, and names 20 as its correspondent, which
    // is what locks bank 341; account 30 has no agency of its own.
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 20}, {"SEQUENCIAL_AGENCIA", 2}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE",
              {{"SEQUENCIAL_CONTA_CORRENTE", 30}, {"SEQ_CONTA_CORRESPONDENTE", 20}});
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 10}});
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 30}});
    struct Caso {
        double codigo;
        bool bloqueado;
    };
    // 237 has a homologated account; 341 holds the correspondent account of another homologated one;
    // 399 has an account that nothing homologated names.
    const Caso casos[] = {{237, true}, {341, true}, {399, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(U_Banco::BancoHomologado(c.codigo), c.bloqueado) << c.codigo;
        ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", c.codigo));
        // Each bank gets a driver of its own, so Verify tells for every round that its form did
        // open.
        ScriptedDriver driver;
        driver.OnModal("F_Banco_Detalhe", [&](Form& form) {
            auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
            EXPECT_EQ(detalhe.DBEdit1->ReadOnly, c.bloqueado) << c.codigo;
            // The name's lock is checked by its colour: the menu colour when locked, the window
            // colour when open.
            EXPECT_EQ(detalhe.DBEdit_Nome->Color, c.bloqueado ? clMenu : clWindow) << c.codigo;
            EXPECT_EQ(detalhe.DBCheckBox_Correspondente->Enabled, !c.bloqueado) << c.codigo;
            detalhe.B_Sair->click();
        });
        banco->B_Altera->click();
        driver.Verify();
    }
}

// The lookup runs when the focus leaves the code, so each try enters the field, types and moves on
// to another field.
TEST_F(BancoTest, LeavingTheCodeCopiesNameAndHomePageOrEmptiesThem)
{
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        detalhe.DBEdit1->SetFocus();
        detalhe.DBEdit1->set_text("237");
        detalhe.DBEdit_HomePage->SetFocus();
        EXPECT_EQ(detalhe.MainTable->FieldByName("NOME").AsString(), "Bradesco");
        EXPECT_EQ(detalhe.MainTable->FieldByName("HOME_PAGE").AsString(), "bradesco.example");
        detalhe.DBEdit1->SetFocus();
        // The bank is missing from the table, so both fields must go back to null and not keep
        // what 237 had filled in.
        detalhe.DBEdit1->set_text("999");
        detalhe.DBEdit_HomePage->SetFocus();
        EXPECT_TRUE(detalhe.MainTable->FieldByName("NOME").IsNull());
        EXPECT_TRUE(detalhe.MainTable->FieldByName("HOME_PAGE").IsNull());
        // Drops the new row before leaving, so the form isn't left with a pending insert.
        detalhe.MainTable->Cancel();
        detalhe.B_Sair->click();
    });
    banco->B_Novo->click();
    driver.Verify();
}

// The function judges one key against the text already in the field, so the limit shows with a
// full text: a ninth digit after "12345678" is refused.
TEST_F(BancoTest, IspbEditTakesDigitsOnlyAndAtMostEight)
{
    struct Caso {
        char tecla;
        const char* texto;
        bool aceita;
    };
    // Backspace passes even when the field is full, or a complete code could not be corrected.
    const Caso casos[] = {{'5', "", true}, {'a', "", false}, {'9', "12345678", false}, {'\b', "12345678", true}};
    for (const auto& c : casos)
        EXPECT_EQ(U_Banco::AceitaTeclaIspb(c.tecla, c.texto), c.aceita) << c.tecla << " " << c.texto;
}

// A bank may have one standard bar code type. The lookups are checked first, then the refusal when
// a second one is posted in the record form.
TEST_F(BancoTest, SecondStandardTypeOfABankIsRefused)
{
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 101}, {"CODIGO_BANCO", 237}, {"CODIGO_BARRA_PADRAO", 1}});
    // Another bank's standard type is there to show that the lookups look at the given bank:
    // without that, type 101 would find 102 as a rival.
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 102}, {"CODIGO_BANCO", 341}, {"CODIGO_BARRA_PADRAO", 1}});
    EXPECT_TRUE(U_TipoCodBar::ExisteOutroPadrao(237, 5));
    // The second argument is the type being saved, which doesn't count as its own rival: for 237
    // type 5 meets 101, but 101 meets nobody.
    EXPECT_FALSE(U_TipoCodBar::ExisteOutroPadrao(237, 101));
    EXPECT_FALSE(U_TipoCodBar::ExisteOutroPadrao(399, 5));
    EXPECT_EQ(U_TipoCodBar::TipoCodBarPadrao(237), 101);
    // Zero means that the bank has no standard type.
    EXPECT_EQ(U_TipoCodBar::TipoCodBarPadrao(399), 0);

    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, U_TipoCodBar::kPadraoExistente);
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        detalhe.Q_TipoCodBar.Insert();
        detalhe.Q_TipoCodBar.FieldByName("DESCRICAO").SetAsString("Outro");
        detalhe.Q_TipoCodBar.FieldByName("CODIGO_BARRA_PADRAO").SetAsInteger(1);
        // The refused post shows the message and aborts but keeps the row under edit, so clearing
        // the mark is enough for the same row to be posted next.
        EXPECT_THROW(detalhe.Q_TipoCodBar.Post(), platform::db::EAbort);
        detalhe.Q_TipoCodBar.FieldByName("CODIGO_BARRA_PADRAO").SetAsInteger(0);
        detalhe.Q_TipoCodBar.Post();
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Tries wrong history codes in both fields, then right ones, then a save without a description,
// and at the end reads the one row that was saved.
TEST_F(BancoTest, StatementCodesCheckTheSpeciesOfTheirHistoriesAndNeedADescription)
{
    // Species 1 is credit and 2 is debit. So history 10 fits the credit field alone and 20 the
    // debit field alone.
    db.Insert("TALVO_FIN.ESPECIE_MOVIMENTO", {{"CODIGO_ESPECIE_MOVIMENTO", 1}, {"TIPO", "C"}});
    db.Insert("TALVO_FIN.ESPECIE_MOVIMENTO", {{"CODIGO_ESPECIE_MOVIMENTO", 2}, {"TIPO", "D"}});
    db.Insert("TALVO_FIN.HISTORICO_BANCARIO",
              {{"CODIGO_HISTORICO_BANCARIO", 10}, {"DESCRICAO", "Depósito"}, {"CODIGO_ESPECIE_MOVIMENTO", 1}});
    db.Insert("TALVO_FIN.HISTORICO_BANCARIO",
              {{"CODIGO_HISTORICO_BANCARIO", 20}, {"DESCRICAO", "Tarifa"}, {"CODIGO_ESPECIE_MOVIMENTO", 2}});
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    // The messages come in the order of the actions below: 20 as credit, 10 as debit, the unknown
    // 99, and the save without a description.
    driver.ExpectMessage(MsgDlgType::Information, "Histórico Bancário não é do tipo 'Crédito'.");
    driver.ExpectMessage(MsgDlgType::Information, "Histórico Bancário não é do tipo 'Débito'.");
    driver.ExpectMessage(MsgDlgType::Information, "Histórico Bancário Inexistente.");
    driver.ExpectMessage(MsgDlgType::Information, "Campo descrição precisa ser preenchido.");
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        MostraAbasDe(*detalhe.B_AdicionaExtrato);
        detalhe.B_AdicionaExtrato->click();
        detalhe.B_Sair->click();
    });
    driver.OnModal("F_Banco_Detalhe_Extrato_Bancario", [](Form& form) {
        auto& j = dynamic_cast<TF_Banco_Detalhe_Extrato_Bancario&>(form);
        auto& row = *j.MainTable;
        // A new row starts with search form 0 and with the statement update on, which the check
        // box must show as well.
        EXPECT_EQ(row.FieldByName("FORMA_BUSCA_HIST_BANCARIO").AsInteger(), 0);
        EXPECT_EQ(row.FieldByName("ATUALIZA_EXTRATO").AsInteger(), 1);
        EXPECT_TRUE(j.DBCheckBox_Atualiza->Checked());
        const std::tuple<DBEdit*, const char*, const char*> tentativas[] = {
            {j.DBEdit_Credito, "20", "DESC_HIST_CRE"}, {j.DBEdit_Debito, "10", "DESC_HIST_DEB"},
            {j.DBEdit_Credito, "99", "DESC_HIST_CRE"}};
        for (const auto& [edit, codigo, descricao] : tentativas) {
            edit->SetFocus();
            edit->set_text(codigo);
            // The code is checked when the focus leaves the field; the abort reports the refusal,
            // and the name beside it stays null.
            EXPECT_THROW(j.DBEdit_Descricao->SetFocus(), platform::db::EAbort) << codigo;
            EXPECT_TRUE(row.FieldByName(descricao).IsNull());
            // Empties the refused code so that the next focus change doesn't check it again and
            // bring a message nobody expects.
            edit->set_text("");
        }
        j.DBEdit_Credito->set_text("10");
        j.DBEdit_Debito->SetFocus();
        EXPECT_EQ(row.FieldByName("DESC_HIST_CRE").AsString(), "Depósito");
        j.DBEdit_Debito->set_text("20");
        j.DBEdit_Credito->SetFocus();
        EXPECT_EQ(row.FieldByName("DESC_HIST_DEB").AsString(), "Tarifa");
        // Emptying a code takes its name away too. The saved row must then have a null credit
        // history and keep debit history 20.
        j.DBEdit_Credito->set_text("");
        j.DBEdit_Debito->SetFocus();
        EXPECT_TRUE(row.FieldByName("DESC_HIST_CRE").IsNull());
        // Saves through the method to catch the abort; after the description is typed, the button
        // does the real save.
        EXPECT_THROW(j.Grava(), platform::db::EAbort);
        j.DBEdit_Descricao->set_text("tarifa doc");
        j.B_Grava->click();
    });
    banco->B_Altera->click();
    driver.Verify();
    const auto linha = U_TALVO::AbreConsulta(
        "SELECT HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, CODIGO_BANCO "
        "FROM TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO");
    // Exactly one row shows that the refused save left nothing behind.
    ASSERT_EQ(linha->RecordCount(), 1);
    // Typed in small letters and stored in capitals.
    EXPECT_EQ(linha->FieldByName("HISTORICO_CORRESPONDENTE").AsString(), "TARIFA DOC");
    EXPECT_TRUE(linha->FieldByName("CODIGO_HISTORICO_BANCARIO").IsNull());
    EXPECT_EQ(linha->FieldByName("CODIGO_HISTORICO_BANCARIO_DEB").AsInteger(), 20);
    EXPECT_EQ(linha->FieldByName("CODIGO_BANCO").AsInteger(), 237);
}

// Sets cheque positions in two small dialogs and checks them first in the bank's open row, then in
// the table after the save.
TEST_F(BancoTest, ChequePositionTypedAndLeftAtOnceReachesTheBankRow)
{
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 341.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        ASSERT_EQ(detalhe.BotoesCheque.size(), 7u);
        MostraAbasDe(*detalhe.BotoesCheque[0]);
        // Button 0 opens the value's dialog and button 5 the year's. Both calls return after their
        // dialog has closed, so the row can be checked right after them.
        detalhe.BotoesCheque[0]->click();
        detalhe.BotoesCheque[5]->click();
        EXPECT_EQ(detalhe.MainTable->FieldByName("LINHA_VALOR").AsInteger(), 12);
        EXPECT_EQ(detalhe.MainTable->FieldByName("COLUNA_ANO").AsInteger(), 40);
        EXPECT_EQ(detalhe.MainTable->FieldByName("ANO_QUANTIDADE_CASAS").AsInteger(), 2);
        detalhe.B_Grava->click();
    });
    // Both dialogs are the same class under different names; the driver tells them apart by the
    // name.
    driver.OnModal("F_Detalhe_Banco_Cheque_Valores", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_Detalhe_Banco_Cheque&>(form);
        EXPECT_EQ(dialogo.Caption, "Detalhes do Valor...");
        EXPECT_EQ(U_TALVO::FormularioAtual, "F_Detalhe_Banco_Cheque_Valores") << "the base's show names the dialog";
        // The text is followed directly by the exit button with no focus change between them, so
        // leaving the dialog has to take over what was typed.
        dialogo.SpinLinha->set_text("12");
        dialogo.B_Sair->click();
    });
    driver.OnModal("F_Detalhe_Banco_Cheque_Ano", [](Form& form) {
        auto& dialogo = dynamic_cast<TF_Detalhe_Banco_Cheque&>(form);
        // The year's dialog has the list for the number of digits, so it must exist before it is
        // used.
        ASSERT_NE(dialogo.DBLookup_Caracteres, nullptr);
        EXPECT_EQ(dialogo.DBLookup_Caracteres->Items, (std::vector<std::string>{"4 - AAAA", "2 - AA"}));
        // Index 1 is "2 - AA", which must reach ANO_QUANTIDADE_CASAS as 2.
        dialogo.DBLookup_Caracteres->select_item(1);
        dialogo.SpinColuna->SetFocus();
        dialogo.SpinColuna->set_text("40");
        dialogo.SpinColuna->key_down(VK_ESCAPE);
        EXPECT_NE(dialogo.ModalResult, 0) << "Esc leaves through the exit button";
    });
    banco->B_Altera->click();
    driver.Verify();
    const auto linha = U_TALVO::AbreConsulta(
        "SELECT LINHA_VALOR, COLUNA_ANO, ANO_QUANTIDADE_CASAS FROM TALVO_FIN.BANCO WHERE CODIGO_BANCO = 341");
    EXPECT_EQ(linha->FieldByName("LINHA_VALOR").AsInteger(), 12);
    EXPECT_EQ(linha->FieldByName("COLUNA_ANO").AsInteger(), 40);
    EXPECT_EQ(linha->FieldByName("ANO_QUANTIDADE_CASAS").AsInteger(), 2);
}

// Compares the captions of the record form with a table of label names, then opens the year's
// dialog for the one label it has of its own.
TEST_F(BancoTest, EveryFieldOfTheRecordAndTheYearDialogCarriesItsCaption)
{
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 341.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        const std::pair<const char*, const char*> legendas[] = {
            {"L_DBEdit1", "Banco"},
            {"L_DBEdit_Nome", "Nome"},
            {"L_DBEdit_HomePage", "Página Web"},
            {"L_DBEdit_Remessa", "Gera Remessa"},
            {"L_DBEdit_Retorno", "Processa Retorno"},
            {"L_DBComboBox_Leiaute", "Leiaute"},
            {"L_DBEdit_Ispb", "Codigo ISPB"},
            {"L_DBEdit_Versao", "Versão Layout Arquivo"},
            {"L_DBEdit_Densidade", "Densidade Gravação Remessa"},
            {"L_DBEdit_RemessaInicial", "Número Inícial Remessa"},
            {"L_DBEdit_QuantidadeCheques", "Quantidade Cheques"},
            {"L_DBEdit_QuantidadeLinhas", "Quantidade Linhas"},
            {"L_DBEdit_Largura", "Largura"},
            {"L_DBEdit_DigitoImpressora", "Digito Impressora"},
            {"L_PagueCheque", "Pague por este cheque"},
            {"L_Nominal", "Nominal a"},
            {"L_Assinatura", "Assinatura"}};
        for (const auto& [nome, legenda] : legendas) {
            const auto* rotulo = dynamic_cast<const Label*>(form.FindComponent(nome));
            // Names the label that is missing and leaves the handler before the null pointer is
            // read; ASSERT returns from the lambda, not from the whole test.
            ASSERT_NE(rotulo, nullptr) << nome;
            EXPECT_EQ(rotulo->Caption, legenda);
        }
        MostraAbasDe(*dynamic_cast<TF_Banco_Detalhe&>(form).BotoesCheque[5]);
        dynamic_cast<TF_Banco_Detalhe&>(form).BotoesCheque[5]->click();
        dynamic_cast<TF_Banco_Detalhe&>(form).B_Sair->click();
    });
    driver.OnModal("F_Detalhe_Banco_Cheque_Ano", [](Form& form) {
        const auto* rotulo = dynamic_cast<const Label*>(form.FindComponent("L_DBLookup_Caracteres"));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->Caption, "Qtd. Caracteres");
        dynamic_cast<TF_Detalhe_Banco_Cheque&>(form).B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Answers the two questions in three ways and counts what is left of the type and its field row
// each time.
TEST_F(BancoTest, DeletingATypeWithFieldRowsDeletesTheRowsOnTheFirstYesAndTheTypeOnlyOnItsOwnQuestion)
{
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 101}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Boleto"}});
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    const char* pergunta = "Existem registros de campos para esse tipo de CodBar.\nDeseja excluir eles para poder continuar?";
    // The first two members are the answers to the field rows' question and to the type's own
    // question; the other two are the rows that must remain. The cases must keep their order: the
    // type is inserted once, before the loop, and the last case deletes it.
    struct Caso {
        int campos;
        int tipo;
        double tiposRestantes;
        double camposRestantes;
    };
    // tipo 0: the type's own question is never asked.
    for (const Caso c : {Caso{mrNo, 0, 1, 1}, Caso{mrYes, mrNo, 1, 0}, Caso{mrYes, mrYes, 0, 0}}) {
        // The second case deletes the field row, so every round starts again with a single fresh
        // one.
        db->Execute("DELETE FROM TALVO_FIN.CONFIG_BOLETO");
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 1}, {"ID_TIPO_CODBAR", 101}, {"NOME_CAMPO", "MOEDA"}});
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, c.campos);
        // When the first answer is No, nothing may ask about the type, so the driver isn't told to
        // expect that question. With Yes and then No, the field row is gone and the type stays.
        if (c.tipo)
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, c.tipo);
        driver.OnModal("F_Banco_Detalhe", [](Form& form) {
            auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
            MostraAbasDe(*detalhe.B_ExcluiTipo);
            detalhe.B_ExcluiTipo->click();
            // Cancelling the bank's edit doesn't bring the deleted rows back, as the counts after
            // the dialog show.
            detalhe.MainTable->Cancel();
            detalhe.B_Sair->click();
        });
        banco->B_Altera->click();
        driver.Verify();
        EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.TIPO_CODBAR"), c.tiposRestantes) << c.campos << c.tipo;
        EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.CONFIG_BOLETO"), c.camposRestantes) << c.campos << c.tipo;
    }
}

// Adds a field row twice from the dialog of a new type and notes the state of the type's row each
// time the field dialog opens.
TEST_F(BancoTest, AFieldRowOfANewTypeSavesTheTypeFirstAndABrowsingTypeIsPutInEdit)
{
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [&](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        // The inner dialogs get drivers of their own, so each level can verify its forms before
        // the level above closes.
        ScriptedDriver dialogos;
        dialogos.OnModal("F_TipoCodBar", [&](Form& f) {
            auto& tipo = dynamic_cast<TF_TipoCodBar&>(f);
            tipo.MainTable->FieldByName("DESCRICAO").SetAsString("Boleto novo");
            std::vector<DatasetState> estados;
            ScriptedDriver campos;
            // each field row's dialog notes the type's state and leaves without a row
            const auto cancela = [&](Form& c) {
                // Taken while the field dialog is open, so it shows what the button did to the
                // type before opening it.
                estados.push_back(tipo.MainTable->State());
                auto& campo = dynamic_cast<TF_Config_Boleto&>(c);
                campo.MainTable->Cancel();
                campo.B_Sair->click();
            };
            campos.OnModal("F_Config_Boleto", cancela);
            tipo.B_Adiciona->click();
            // The type dialog is still open and its save button was never clicked, so the row can
            // only come from adding the field.
            EXPECT_EQ(Numero("SELECT COUNT(1) FROM TALVO_FIN.TIPO_CODBAR WHERE DESCRICAO = 'Boleto novo'"), 1)
                << "the type row exists before its field row";
            // The handler is registered again for the second click, which opens the field dialog
            // once more.
            campos.OnModal("F_Config_Boleto", cancela);
            tipo.B_Adiciona->click();
            campos.Verify();
            // The first click posts the inserted type and leaves it browsing; the second finds it
            // browsing and puts it in edit.
            EXPECT_EQ(estados, (std::vector<DatasetState>{DatasetState::Browse, DatasetState::Edit}))
                << "a saved type stays saved; a browsing one is put in edit";
            // The second click left the type in edit; the cancel ends that before the dialog is
            // left.
            tipo.MainTable->Cancel();
            tipo.B_Sair->click();
        });
        MostraAbasDe(*detalhe.B_AdicionaTipo);
        detalhe.B_AdicionaTipo->click();
        dialogos.Verify();
        detalhe.MainTable->Cancel();
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Adds a product to the bank through the search and removes it again, counting the link rows in
// the table after each step.
TEST_F(BancoTest, TheProductSearchOffersWhatTheBankLacksByWordAndALinkAddedOrRemovedIsWrittenAtOnce)
{
    db.Insert("TALVO_FIN.PRODUTO_FINANCEIRO", {{"ID_PRODUTO_FINANCEIRO", 1}, {"DESCRICAO", "Conta Garantida"}});
    db.Insert("TALVO_FIN.PRODUTO_FINANCEIRO", {{"ID_PRODUTO_FINANCEIRO", 2}, {"DESCRICAO", "Desconto de Duplicatas"}});
    // Product 1 is already linked to 237, so the search may offer product 2 alone.
    db.Insert("TALVO_FIN.BANCO_PRODUTO_FINANCEIRO",
              {{"ID_BANCO_PRODUTO_FINANCEIRO", 90}, {"ID_PRODUTO_FINANCEIRO", 1}, {"CODIGO_BANCO", 237}});
    // Counts straight in the table, not in the form's dataset, so a link that was merely pending
    // wouldn't count.
    const auto links = [&] {
        return Numero("SELECT COUNT(*) FROM TALVO_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 237");
    };
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [&](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        ScriptedDriver pesquisa;
        pesquisa.OnModal("F_PesquisaGlobal5", [](Form& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
            EXPECT_TRUE(p.Panel1->Visible) << "a word search";
            ASSERT_EQ(p.Query.RecordCount(), 1) << "the linked product is not offered";
            EXPECT_DOUBLE_EQ(p.Query.Fields()[0].AsFloat(), 2);
            p.B_OK->Click();
        });
        MostraAbasDe(*detalhe.B_AdicionaProduto);
        detalhe.B_AdicionaProduto->click();
        pesquisa.Verify();
        EXPECT_DOUBLE_EQ(links(), 2) << "the link is written without the bank's save";
        // The new link is also the current row of the grid's dataset, so the delete button below
        // removes that one and not link 90.
        EXPECT_EQ(detalhe.Q_ProdutoFinanceiro.FieldByName("DESCRICAO").AsString(), "Desconto de Duplicatas");
        ScriptedDriver exclusao;
        exclusao.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir o registro ?", mrYes);
        detalhe.B_ExcluiProduto->click();
        exclusao.Verify();
        // Back to the one link of the start, while the bank's form is still open and unsaved.
        EXPECT_DOUBLE_EQ(links(), 1);
        detalhe.MainTable->Cancel();
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Checks the destination bank's name after a typed code and after a choice in the search.
TEST_F(BancoTest, TheCopyDialogNamesAnyTypedBankAndItsSearchFillsTheDestination)
{
    Owned<TF_Copia_Config_Boleto> copia(Create<TF_Copia_Config_Boleto>(banco.get()));
    copia->Show();
    copia->E_BancoDestino->SetValue(999);
    // Setting the value doesn't leave the field, so its exit handler is called by hand.
    copia->E_BancoDestinoExit(copia->E_BancoDestino);
    EXPECT_EQ(copia->L_NomeBancoDestino->Caption, "") << "no bank has code 999";
    ScriptedDriver driver;
    driver.OnModal("F_PesquisaGlobal", [](Form& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
        p.Word_Search->SetText("HSBC");
        p.B_Pesquisa->Click();
        ASSERT_EQ(p.Query.RecordCount(), 1);
        p.B_OK->Click();
    });
    copia->E_BancoDestino->SetFocus();
    // F3 in the destination field opens the search; the chosen bank must fill in both the code,
    // 399, and the name beside it.
    copia->E_BancoDestino->key_down(VK_F3);
    driver.Verify();
    EXPECT_DOUBLE_EQ(copia->E_BancoDestino->Value(), 399);
    EXPECT_EQ(copia->L_NomeBancoDestino->Caption, "HSBC");
}

// Covers the colours and sorting of the type grid first, then the search by which a field row gets
// its column name.
TEST_F(BancoTest, TheStandardTypeIsBlueAndAFieldRowFindsItsColumnInTheDictionary)
{
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 101}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Boleto"},
                                        {"CODIGO_BARRA_PADRAO", 1}});
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 102}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Convênio"},
                                        {"CODIGO_BARRA_PADRAO", 0}});
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 103}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Arrecadação"},
                                        {"CODIGO_BARRA_PADRAO", 0}});
    db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 1}, {"ID_TIPO_CODBAR", 101}, {"NOME_CAMPO", "MOEDA"}});
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        auto& tipos = detalhe.Q_TipoCodBar;
        std::vector<std::pair<int, TColor>> cores;
        for (tipos.First(); !tipos.Eof(); tipos.Next())
            cores.emplace_back(tipos.FieldByName("ID_TIPO_CODBAR").AsInteger(),
                               detalhe.DBGrid_TipoCodBar->StyleOf(tipos).TextColor);
        // Only type 101 has the standard mark, so it alone is blue. The colours are read row by
        // row from the grid's style.
        EXPECT_EQ(cores, (std::vector<std::pair<int, TColor>>{{101, clBlue}, {102, clBlack}, {103, clBlack}}));
        // A title click sorts the types by that column.
        MostraAbasDe(*detalhe.DBGrid_TipoCodBar);
        // Sorted by description, the list starts with "Arrecadação", type 103, while before the
        // click it started with 101.
        detalhe.DBGrid_TipoCodBar->click_title(1);
        tipos.First();
        EXPECT_EQ(tipos.FieldByName("ID_TIPO_CODBAR").AsInteger(), 103);
        const auto* legenda = dynamic_cast<const Label*>(detalhe.FindComponent("L_LegendaPadrao"));
        ASSERT_NE(legenda, nullptr);
        EXPECT_EQ(legenda->Caption, "Código de Barra Padrão");
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();

    const Owned<TF_TipoCodBar> tipo = DialogoDoTipo(101);
    auto& config = *tipo->F_Config_Boleto;
    auto& linhas = tipo->Q_Config_Boleto;
    // The search replaces the name in an existing row, so the type must have one; it is the row
    // naming MOEDA.
    ASSERT_FALSE(linhas.IsEmpty());
    config.Show();
    ScriptedDriver pesquisa;
    pesquisa.OnModal("F_PesquisaGlobal", [](Form& f) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
        // Opens the query without typing a word, then goes to the wanted column by the heading the
        // search gives it.
        p.Query.Open();
        ASSERT_TRUE(p.Query.Locate("Nome do Campo", platform::text::Variant("NOSSO_NUMERO")));
        p.B_OK->Click();
    });
    config.B_CampoClick(config.B_Campo);
    pesquisa.Verify();
    // The row was never put in edit by the test, so the button's handler must do so before it
    // writes the name.
    EXPECT_EQ(linhas.FieldByName("NOME_CAMPO").AsString(), "NOSSO_NUMERO") << "the browsing row is put in edit";
    linhas.Cancel();
}

// Leaving "Campo" with a name the modality table lacks only warns; the row's post refuses it.
TEST_F(BancoTest, AFieldRowNamingNoModalityColumnWarnsOnLeavingAndIsNotPosted)
{
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 101}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Boleto"}});
    db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 1}, {"ID_TIPO_CODBAR", 101}, {"NOME_CAMPO", "MOEDA"}});
    const Owned<TF_TipoCodBar> tipo = DialogoDoTipo(101);
    auto& config = *tipo->F_Config_Boleto;
    auto& linhas = tipo->Q_Config_Boleto;
    linhas.Edit();
    linhas.FieldByName("NOME_CAMPO").SetAsString("CAMPO_INEXISTENTE");
    {
        // Each check has a driver of its own, so the message is counted once for leaving the field
        // and once for the post.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, "Nome de Campo Inválido!");
        EXPECT_NO_THROW(config.DBEdit_CampoExit(config.DBEdit_Campo));
        driver.Verify();
    }
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Nome de Campo Inválido!");
    // The same message as on leaving, but here it comes with an abort and the row isn't posted;
    // the cancel then drops the wrong name.
    EXPECT_THROW(linhas.Post(), platform::db::EAbort);
    driver.Verify();
    linhas.Cancel();
}

// The rows go in with TARIFA before DEPOSITO, and after a click on the first column's title
// DEPOSITO must come first.
TEST_F(BancoTest, AStatementGridTitleClickSortsItsRows)
{
    for (const auto& [id, descricao] : {std::pair{1, "TARIFA"}, std::pair{2, "DEPOSITO"}})
        db.Insert("TALVO_FIN.HISTORICO_CONCILIACAO_EXTRATO", {{"ID_HISTOR_CONCILIACAO_EXTRATO", id}, {"CODIGO_BANCO", 237},
                                                              {"HISTORICO_CORRESPONDENTE", descricao}});
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        MostraAbasDe(*detalhe.DBGrid_HistConcBanco);
        detalhe.DBGrid_HistConcBanco->click_title(0);
        detalhe.Q_HistConcBanco.First();
        EXPECT_EQ(detalhe.Q_HistConcBanco.FieldByName("HISTORICO_CORRESPONDENTE").AsString(), "DEPOSITO");
        detalhe.MainTable->Cancel();
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Checks the order in which the grid shows the field rows, group headings included.
TEST_F(BancoTest, TheTypesFieldRowsAreGroupedByTheirLayout)
{
    db.Insert("TALVO_FIN.TIPO_CODBAR", {{"ID_TIPO_CODBAR", 101}, {"CODIGO_BANCO", 237}, {"DESCRICAO", "Boleto"}});
    // The last number is the layout: 0 is shown as "Código de Barra" and 1 as "Linha Digitável".
    // By their order number alone CARTEIRA would stand second; grouping moves it behind
    // FATOR_VENCIMENTO.
    const std::tuple<int, const char*, int> linhas[] = {{1, "MOEDA", 0}, {2, "CARTEIRA", 1}, {3, "FATOR_VENCIMENTO", 0}};
    for (const auto& [sequencial, campo, tipo] : linhas)
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", sequencial}, {"ID_TIPO_CODBAR", 101},
                                              {"NOME_CAMPO", campo}, {"TIPO", tipo}, {"ORDEM", sequencial}});
    Owned<TF_TipoCodBar> tipo(Create<TF_TipoCodBar>(banco.get()));
    tipo->Q_Config_Boleto.ParamByName("ID_TIPO_CODBAR").SetAsInteger(101);
    tipo->Q_Config_Boleto.Open();
    std::vector<std::string> mostrado;
    // A group row has its own text. Any other row points to a record by its index, where text 1 is
    // the field's name.
    for (const auto& linha : tipo->cxGrid1DBTableView1->Rows())
        mostrado.push_back(linha.Group ? linha.Text
                                       : tipo->cxGrid1DBTableView1->Records()[static_cast<size_t>(linha.Record)].Texts[1]);
    EXPECT_EQ(mostrado, (std::vector<std::string>{"Tipo : Código de Barra", "MOEDA", "FATOR_VENCIMENTO",
                                                  "Tipo : Linha Digitável", "CARTEIRA"}));
}

// Searches from the debit field with a text that fits a credit history as well, then checks that
// the choice fills in code and name.
TEST_F(BancoTest, AStatementCodeSearchListsOnlyHistoriesOfItsKindAndNamesTheChoice)
{
    db.Insert("TALVO_FIN.ESPECIE_MOVIMENTO", {{"CODIGO_ESPECIE_MOVIMENTO", 1}, {"TIPO", "C"}});
    db.Insert("TALVO_FIN.ESPECIE_MOVIMENTO", {{"CODIGO_ESPECIE_MOVIMENTO", 2}, {"TIPO", "D"}});
    // "TAXA ESTORNADA" and "TARIFA" both contain "TA", so a result of one row can only come from
    // the filter by species.
    db.Insert("TALVO_FIN.HISTORICO_BANCARIO",
              {{"CODIGO_HISTORICO_BANCARIO", 11}, {"DESCRICAO", "TAXA ESTORNADA"}, {"CODIGO_ESPECIE_MOVIMENTO", 1}});
    db.Insert("TALVO_FIN.HISTORICO_BANCARIO",
              {{"CODIGO_HISTORICO_BANCARIO", 20}, {"DESCRICAO", "TARIFA"}, {"CODIGO_ESPECIE_MOVIMENTO", 2}});
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        MostraAbasDe(*detalhe.B_AdicionaExtrato);
        detalhe.B_AdicionaExtrato->click();
        detalhe.B_Sair->click();
    });
    driver.OnModal("F_Banco_Detalhe_Extrato_Bancario", [&driver](Form& form) {
        auto& j = dynamic_cast<TF_Banco_Detalhe_Extrato_Bancario&>(form);
        EXPECT_EQ(dynamic_cast<const Label*>(j.FindComponent("L_DBEdit_Credito"))->Caption, "Histórico Bancário Crédito");
        EXPECT_EQ(dynamic_cast<const Label*>(j.FindComponent("L_DBEdit_Debito"))->Caption, "Histórico Bancário Débito");
        // Registered on the outer driver while its handler is running, in time for the F3 below to
        // open the search.
        driver.OnModal("F_PesquisaGlobal", [](Form& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
            p.Word_Search->SetText("TA");
            p.B_Pesquisa->Click();
            ASSERT_EQ(p.Query.RecordCount(), 1) << "the credit history is not a debit one";
            p.B_OK->Click();
        });
        j.DBEdit_Debito->SetFocus();
        j.DBEdit_Debito->key_down(VK_F3);
        EXPECT_EQ(j.MainTable->FieldByName("CODIGO_HISTORICO_BANCARIO_DEB").AsInteger(), 20);
        // The name is there right after the choice, without the focus leaving the field.
        EXPECT_EQ(j.MainTable->FieldByName("DESC_HIST_DEB").AsString(), "TARIFA");
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
}

// Presses Insert in each of the two grids and notes which dialogs open.
TEST_F(BancoTest, TheTypeAndStatementGridsMenusAddOnInsert)
{
    ASSERT_TRUE(banco->Q_Banco.Locate("CODIGO_BANCO", 237.0));
    ScriptedDriver driver;
    std::vector<std::string> abertos;
    for (const char* dialogo : {"F_TipoCodBar", "F_Banco_Detalhe_Extrato_Bancario"})
        driver.OnModal(dialogo, [&abertos](Form& form) {
            abertos.push_back(form.Name());
            // The two dialogs share this base class, so one handler can cancel the new row and
            // leave for both.
            auto& registro = dynamic_cast<TF_DetailGrid2&>(form);
            registro.MainTable->Cancel();
            registro.B_Sair->click();
        });
    driver.OnModal("F_Banco_Detalhe", [](Form& form) {
        auto& detalhe = dynamic_cast<TF_Banco_Detalhe&>(form);
        for (auto [pagina, grade] : {std::pair{detalhe.TabTipoCodBar, detalhe.DBGrid_TipoCodBar},
                                     std::pair{detalhe.TabExtrato, detalhe.DBGrid_HistConcBanco}}) {
            detalhe.PageControl1->SetActivePage(pagina);
            // The key goes to the grid itself, so its page is made active and the grid focused
            // first.
            grade->SetFocus();
            grade->key_down(VK_INSERT);
        }
        detalhe.B_Sair->click();
    });
    banco->B_Altera->click();
    driver.Verify();
    // The order matters as well as the names: the type grid comes first in the loop, so its dialog
    // must have opened first.
    EXPECT_EQ(abertos, (std::vector<std::string>{"F_TipoCodBar", "F_Banco_Detalhe_Extrato_Bancario"}));
}
