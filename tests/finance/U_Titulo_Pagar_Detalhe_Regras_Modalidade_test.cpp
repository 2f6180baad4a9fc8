/*
 * Checks the rules for splitting a payable title's balance into payment-modality rows: rounding,
 * the saved wallet value, the totals, the proposed amount, the value ceiling and the checks made
 * on posting. The fixture stores title 9101, the tests add rows to the database before opening it,
 * and then drive the form's modality dataset directly through Insert, Edit and Post. A refused
 * post shows a message, which ScriptedDriver must have been told to expect, and then throws
 * EAbort. The last test covers the grid and its double click.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"

#include <functional>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

namespace {

// The tests count on title 9101 having an open balance of 1000, which the support calls supply and
// the insert here does not. Bank 104 and account kind "1" belong to supplier 601, and a new
// modality row takes that account kind from the supplier.
class RegrasModalidadeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 601}, {"RAZAO_SOCIAL", "Frigorífico Sul"},
                                           {"CODIGO_BANCO", 104}, {"TIPO_CONTA", "1"}});
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", 9101}, {"CODIGO_FORNECEDOR", 601}, {"CODIGO_FAVORECIDO", 0}});
        titulo_pagar_testing::Completa(db, 9101);
    }
    void TearDown() override
    {
        // The title's form and datasets are released while the database they use still exists.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Stores a row straight in the table, so it has to be called before the title is opened. With
    // no electronic payment item and no payment attached, the row counts as live and unpaid until
    // a test adds one.
    void Linha(int id, double valor)
    {
        db.Insert("TALVO_FIN.TITULO_PAGAR_MODALIDADE", {{"ID_TITULO_PAGAR_MODALIDADE", id},
                                                        {"SEQUENCIAL_TITULO_PAGAR", 9101},
                                                        {"VALOR", valor},
                                                        {"MODALIDADE_PAGAMENTO", "01"},
                                                        {"CODIGO_BANCO_MODALIDADE", 104}});
    }
    // Valid only between Abre and reset, because the dataset belongs to the open title's form.
    Dataset& Modalidades() { return titulo->Q_Titulo_Modalidade; }
    // Reads the stored value with a query of its own instead of the form's dataset, so the checks
    // see what opening the title really saved. NVL turns a missing value into -1, which keeps "not
    // written" apart from a wallet value of 0.
    double Carteira()
    {
        return U_TALVO::AbreConsulta("SELECT NVL(VALOR_CARTEIRA, -1) FROM TALVO_FIN.TITULO_PAGAR "
                                     "WHERE SEQUENCIAL_TITULO_PAGAR = 9101")
            ->Fields()[0]
            .AsFloat();
    }

    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST(ArredondaValor, RoundsToTheNearestWithTiesToEven)
{
    // 0.125 and 0.375 are exact in binary, so these are true ties: 12.5 cents goes down to the
    // even 12 and 37.5 cents goes up to the even 38.
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 0.375), 0.38);
    // Not ties: 100000.49 cents rounds down to 100000 and, on the next line, 100000.6 rounds up to
    // 100001.
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 1000.0049), 1000);
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 1000.006), 1000.01);
    // Ties of the decimal value, which the binary products 401.49999999999994 and 834.5000000000001 miss.
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 4.015), 4.02);
    // 834.5 cents is a tie and goes to the even 834. Rounding the binary product, which lies just
    // above the tie, would give 835; in the same way 4.015 has to reach 402 and not 401.
    EXPECT_DOUBLE_EQ(U_Titulo_Pagar_Detalhe::ArredondaValor(2, 8.345), 8.34);
}

TEST_F(RegrasModalidadeTest, OpeningRowsKeepsTheWalletValueAndTheAddButton)
{
    titulo.Abre(9101);
    EXPECT_DOUBLE_EQ(Carteira(), 1000) << "no rows: the whole balance is saved";
    EXPECT_TRUE(titulo->SpeedButton1->Enabled);
    titulo.reset();

    // The wallet value is what the rows leave of the balance: 1000 - 400 = 600. Something is still
    // open, so another row may be added.
    Linha(1, 400);
    titulo.Abre(9101);
    EXPECT_DOUBLE_EQ(Carteira(), 600);
    EXPECT_TRUE(titulo->SpeedButton1->Enabled);
    titulo.reset();

    // 400 + 600 uses up the whole balance of 1000, which leaves 0 for the wallet and disables the
    // add button.
    Linha(2, 600);
    titulo.Abre(9101);
    EXPECT_FALSE(titulo->SpeedButton1->Enabled) << "the rows cover the balance from the opening on";
    // Leaving the tab and coming back must not enable the button again.
    titulo->PageControl1->select_page(titulo->TabSheet1);
    titulo->PageControl1->select_page(titulo->TabSheet4);
    EXPECT_FALSE(titulo->SpeedButton1->Enabled) << "the rows cover the balance";
    EXPECT_DOUBLE_EQ(Carteira(), 0);
    titulo.reset();

    // The rows go first so that the abatement alone decides the result: 1000 - 1500 = -500, which
    // is stored as 0.
    db->Execute("DELETE FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE");
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET ABATIMENTO = 1500 WHERE SEQUENCIAL_TITULO_PAGAR = 9101");
    titulo.Abre(9101);
    EXPECT_DOUBLE_EQ(Carteira(), 0) << "a negative balance gives 0";
}

TEST_F(RegrasModalidadeTest, EveryRowCarriesTheTitlesLaunchedPaidAndRejectedTotals)
{
    Linha(1, 400);
    Linha(2, 300);
    Linha(3, 600);
    // Row 1 gets return "O", which counts as paid, and row 2 gets "R", which counts as rejected.
    // Row 3 has no item, so it adds to the launched total and to neither of the others.
    for (const auto& [id, retorno] : {std::pair{1, "O"}, {2, "R"}})
        db.Insert("TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO",
                  {{"ID_ITEM_PAGAMENTO_ELETRONICO", id}, {"ID_TITULO_PAGAR_MODALIDADE", id}, {"RETORNO", retorno}});
    titulo.Abre(9101);
    int linhas = 0;
    // The totals belong to the title and are repeated on the rows: 400 + 300 + 600 = 1300
    // launched, 400 paid, 300 rejected. Reading the first row alone would miss a total computed
    // per row.
    for (Modalidades().First(); !Modalidades().Eof(); Modalidades().Next(), ++linhas) {
        EXPECT_DOUBLE_EQ(Modalidades().FieldByName("VALOR_TOTAL_LANCADO").AsFloat(), 1300);
        EXPECT_DOUBLE_EQ(Modalidades().FieldByName("VALOR_TOTAL_LIQUIDADO").AsFloat(), 400);
        EXPECT_DOUBLE_EQ(Modalidades().FieldByName("VALOR_TOTAL_REJEITADO").AsFloat(), 300);
    }
    EXPECT_EQ(linhas, 3);
    // Changing pages evaluates the button with the totals in place: 1300 - 300 = 1000, which
    // equals the balance. The rejected amount is taken off before the comparison.
    titulo->PageControl1->select_page(titulo->TabSheet1);
    titulo->PageControl1->select_page(titulo->TabSheet4);
    EXPECT_FALSE(titulo->SpeedButton1->Enabled) << "the live rows, 1,300 less the rejected 300, cover the balance";
}

TEST_F(RegrasModalidadeTest, ANewRowProposesWhatLiveUnpaidRowsLeave)
{
    Linha(1, 300);
    Linha(2, 200);
    Linha(3, 100);
    // Row 1 drops out as rejected and row 2, through the payment below, as paid. Row 3 is the one
    // left to count, so the proposal is 1000 - 100 = 900; counting the three rows would give 400.
    db.Insert("TALVO_FIN.ITEM_PAGAMENTO_ELETRONICO",
              {{"ID_ITEM_PAGAMENTO_ELETRONICO", 1}, {"ID_TITULO_PAGAR_MODALIDADE", 1}, {"RETORNO", "R"}});
    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1},
                                             {"SEQUENCIAL_TITULO_PAGAR", 9101},
                                             {"ID_TITULO_PAGAR_MODALIDADE", 2}});
    titulo.Abre(9101);
    // Insert is what fills in the proposals. The checks read them before anything is typed into
    // the row.
    Modalidades().Insert();
    EXPECT_DOUBLE_EQ(Modalidades().FieldByName("VALOR").AsFloat(), 900) << "the rejected and the paid rows do not count";
    EXPECT_EQ(Modalidades().FieldByName("TIPO_CONTA").AsString(), "1");
    EXPECT_EQ(Modalidades().FieldByName("MODALIDADE_PAGAMENTO").AsString(), "01");
}

// The amount is compared with EXPECT_EQ on purpose. EXPECT_DOUBLE_EQ allows a few units in the
// last place and would accept 935.9300000000001 as well.
TEST_F(RegrasModalidadeTest, ANewRowProposesTheAmountInCents)
{
    Linha(1, 64.07);
    titulo.Abre(9101);
    Modalidades().Insert();
    // 1000 - 64.07 is 935.9300000000001 in binary
    EXPECT_EQ(Modalidades().FieldByName("VALOR").AsFloat(), 935.93);
}

// The ceiling compares the sum of the rows with the title's 1000. An edited row has to enter that
// sum with its new value in place of its stored one, or raising 600 to 1000 would be measured as
// 1600 and refused.
TEST_F(RegrasModalidadeTest, TheValueCeilingCountsAChangedRowOnce)
{
    Linha(1, 600);
    titulo.Abre(9101);
    ScriptedDriver driver;
    // One message is queued for each of the two refused posts; the accepted posts must show none.
    driver.ExpectMessage(MsgDlgType::Warning, "O valor a pagar não pode ser maior que o valor do título!");
    driver.ExpectMessage(MsgDlgType::Warning, "O valor a pagar não pode ser maior que o valor do título!");
    Modalidades().Edit();
    // 1000.01 is one cent above the title's value, and the 1000 tried next is exactly at the
    // limit, which is allowed.
    Modalidades().FieldByName("VALOR").SetAsFloat(1000.01);
    EXPECT_THROW(Modalidades().Post(), platform::db::EAbort);
    // The refused post leaves the row in edit mode, so the value can be corrected and posted again
    // without another Edit.
    Modalidades().FieldByName("VALOR").SetAsFloat(1000);
    Modalidades().Post();
    // Drops the change to 1000 and brings back the stored 600. That leaves 400 for the new row
    // below, so 400.01 is refused and 400 passes.
    Modalidades().CancelUpdates();
    Modalidades().Insert();
    Modalidades().FieldByName("CODIGO_BANCO_MODALIDADE").SetAsInteger(104);
    Modalidades().FieldByName("VALOR").SetAsFloat(400.01);
    EXPECT_THROW(Modalidades().Post(), platform::db::EAbort);
    Modalidades().FieldByName("VALOR").SetAsFloat(400);
    Modalidades().Post();
    driver.Verify();
}

TEST_F(RegrasModalidadeTest, PostRulesByBankAndModality)
{
    // Turns on the checking of CPF and CNPJ numbers, which the beneficiary cases need. It is set
    // before the title is opened.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET VALIDAR_CNPJ_CPF = 1");
    titulo.Abre(9101);
    // Writes the fields in the order of the list. Null is a legal value and clears what Insert
    // proposed.
    const auto poe = [](Dataset& r, std::initializer_list<std::pair<const char*, Variant>> campos) {
        for (const auto& [campo, valor] : campos)
            r.FieldByName(campo).SetValue(valor);
    };
    // One row to post. A null mensagem means that the post must succeed, and tipo is then not
    // used; otherwise the post must show that message and abort. confere, when set, looks at the
    // row after the post. The field lists are views of arrays that live as long as casos, so a
    // Caso must not be copied to somewhere that outlives it.
    struct Caso {
        const char* nome;
        std::initializer_list<std::pair<const char*, Variant>> campos;
        MsgDlgType tipo;
        const char* mensagem;
        std::function<void(Dataset&)> confere;
    };
    // Needed where a case wants a field empty although a new row gets a proposal, such as the
    // account kind "1" taken from the supplier.
    const Variant nulo = Variant::Null();
    // Builds a check that a field reads as the given text after the post. An expected "" stands
    // for a field that the post cleared.
    const auto campo = [](const char* nome, const char* esperado) {
        return [=](Dataset& r) { EXPECT_EQ(r.FieldByName(nome).AsString(), esperado) << nome; };
    };
    // Many cases come in pairs that differ in one condition, so that a rule is seen both acting
    // and standing back: at bank 33 a credit drops the barcode while modality 30 keeps it. The
    // first key has 13 characters with its blanks and 11 without them, so it passes only if the
    // blanks are left out of the length. A title value of 1000 accepts a slip of 1000 and refuses
    // one of 999.99, unless the supplier's bank is 33.
    const Caso casos[] = {
        {"cpf key of 11", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "03"},
                           {"CHAVE_PIX", " 52998224725 "}, {"FINALIDADE_DOC", "01"}},
         MsgDlgType::Information, nullptr, campo("TIPO_CONTA", "01")},
        {"cnpj key of 14", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "03"},
                            {"CHAVE_PIX", "11222333000181"}, {"FINALIDADE_DOC", "01"}},
         MsgDlgType::Information, nullptr, nullptr},
        {"key of 12", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "03"},
                       {"CHAVE_PIX", "529982247251"}},
         MsgDlgType::Error, "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.", nullptr},
        {"e-mail key", {{"CODIGO_BANCO_MODALIDADE", 341}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "02"},
                        {"CHAVE_PIX", "financeiro.sul"}},
         MsgDlgType::Error, "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", nullptr},
        {"kind without key", {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "04"}},
         MsgDlgType::Warning, "O tipo de chave está marcado, necessário informar a chave pix.", nullptr},
        {"237 qr code without account kind",
         {{"CODIGO_BANCO_MODALIDADE", 237}, {"MODALIDADE_PAGAMENTO", "47"}, {"PIX_QRCODE", "000201"},
          {"FINALIDADE_DOC", "01"}, {"TIPO_CONTA", nulo}},
         MsgDlgType::Warning,
         "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor "
         "Verificar!",
         nullptr},
        {"237 beneficiary company with a cpf",
         {{"CODIGO_BANCO_MODALIDADE", 237}, {"RAZAO_SOCIAL_FAVORECIDO", "Sul"}, {"TIPO_PESSOA_FAVORECIDO", "J"},
          {"CNPJ_CPF_FAVORECIDO", "529.982.247-25"}},
         MsgDlgType::Error, "CNPJ do Favorecido inválido !", nullptr},
        {"237 beneficiary person", {{"CODIGO_BANCO_MODALIDADE", 237}, {"RAZAO_SOCIAL_FAVORECIDO", "Ana"},
                                    {"TIPO_PESSOA_FAVORECIDO", "F"}, {"CNPJ_CPF_FAVORECIDO", "529.982.247-25"}},
         MsgDlgType::Information, nullptr, nullptr},
        {"bank 237 account with a hyphen", {{"CODIGO_BANCO_MODALIDADE", 104}, {"CODIGO_BANCO_FORNECEDOR", 237},
                                            {"MODALIDADE_PAGAMENTO", "31"}, {"CONTA_CORRENTE_FORNECEDOR", "4567-8"}},
         MsgDlgType::Warning,
         "Atenção! A Conta Corrente informada(4567-8) possui caracteres especiais. Verifique o cadastro de Entidades!",
         nullptr},
        {"bank 237 check digits", {{"CODIGO_BANCO_MODALIDADE", 104}, {"CODIGO_BANCO_FORNECEDOR", 237},
                                   {"MODALIDADE_PAGAMENTO", "31"}, {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
                                   {"CONTA_CORRENTE_FORNECEDOR", "45678"}},
         MsgDlgType::Information, nullptr, campo("DIGITO_AGENCIA_FORNECEDOR", "3")},
        {"no paying bank", {{"CODIGO_BANCO_MODALIDADE", nulo}}, MsgDlgType::Error, "É necessário informar o Banco! ",
         nullptr},
        {"399 transfer to the same bank", {{"CODIGO_BANCO_MODALIDADE", 399}, {"CODIGO_BANCO_FORNECEDOR", 399},
                                           {"MODALIDADE_PAGAMENTO", "03"}, {"FINALIDADE_DOC", "22"}},
         MsgDlgType::Warning, "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes",
         nullptr},
        {"399 credit to another bank", {{"CODIGO_BANCO_MODALIDADE", 399}, {"CODIGO_BANCO_FORNECEDOR", 237},
                                        {"MODALIDADE_PAGAMENTO", "01"}, {"FINALIDADE_DOC", "22"}},
         MsgDlgType::Warning, "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco",
         nullptr},
        {"33 credit drops the barcode", {{"CODIGO_BANCO_MODALIDADE", 33}, {"CODIGO_BARRA_BOLETO", "0339"}},
         MsgDlgType::Information, nullptr, campo("CODIGO_BARRA_BOLETO", "")},
        {"33 modality 30 keeps it",
         {{"CODIGO_BANCO_MODALIDADE", 33}, {"MODALIDADE_PAGAMENTO", "30"}, {"CODIGO_BARRA_BOLETO", "0339"}},
         MsgDlgType::Information, nullptr, campo("CODIGO_BARRA_BOLETO", "0339")},
        {"756 tax keeps its reference",
         {{"CODIGO_BANCO_MODALIDADE", 756}, {"MODALIDADE_PAGAMENTO", "16"}, {"NUMERO_REFERENCIA_TRIBUTO", "77"}},
         MsgDlgType::Information, nullptr, campo("NUMERO_REFERENCIA_TRIBUTO", "77")},
        {"756 credit clears it", {{"CODIGO_BANCO_MODALIDADE", 756}, {"NUMERO_REFERENCIA_TRIBUTO", "77"}},
         MsgDlgType::Information, nullptr, campo("NUMERO_REFERENCIA_TRIBUTO", "")},
        {"756 bill without dates", {{"CODIGO_BANCO_MODALIDADE", 756}, {"MODALIDADE_PAGAMENTO", "11"},
                                    {"CODIGO_BARRA_BOLETO", "7569"}},
         MsgDlgType::Error, "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.", nullptr},
        {"slip equal to the title", {{"CODIGO_BANCO_MODALIDADE", 104}, {"VALOR_DOCUMENTO", 1000}},
         MsgDlgType::Information, nullptr, nullptr},
        {"slip of another value", {{"CODIGO_BANCO_MODALIDADE", 104}, {"VALOR_DOCUMENTO", 999.99}}, MsgDlgType::Warning,
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!",
         nullptr},
        {"slip at bank 33 unchecked",
         {{"CODIGO_BANCO_MODALIDADE", 104}, {"CODIGO_BANCO_FORNECEDOR", 33}, {"VALOR_DOCUMENTO", 999.99}},
         MsgDlgType::Information, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh driver per case keeps a message expected by one case from being matched by
        // another.
        ScriptedDriver driver;
        if (c.mensagem)
            driver.ExpectMessage(c.tipo, c.mensagem);
        Dataset& r = Modalidades();
        r.Insert();
        // 10 is far below the ceiling of 1000, so the value rule does not speak up in place of the
        // rule under test. The case's own fields come afterwards and may replace any proposal.
        r.FieldByName("VALOR").SetAsFloat(10);
        poe(r, c.campos);
        if (c.mensagem)
            EXPECT_THROW(r.Post(), platform::db::EAbort);
        else
            r.Post();
        if (c.confere)
            c.confere(r);
        driver.Verify();
        // A refused row is still being inserted and has to be cancelled first. CancelUpdates then
        // drops what a successful post left pending, so the next case starts without rows from
        // this one.
        if (c.mensagem)
            r.Cancel();
        r.CancelUpdates();
    }
}

// The counterpart of the beneficiary cases above: VALIDAR_CNPJ_CPF is not set here. The number
// ends in 00 where the valid one used earlier ends in 81, and the post must still go through
// without a message and leave the text as typed.
TEST_F(RegrasModalidadeTest, WithoutTheConfigurationNoDocumentIsChecked)
{
    titulo.Abre(9101);
    ScriptedDriver driver;
    Dataset& r = Modalidades();
    r.Insert();
    r.FieldByName("VALOR").SetAsFloat(10);
    r.FieldByName("CODIGO_BANCO_MODALIDADE").SetAsInteger(237);
    r.FieldByName("RAZAO_SOCIAL_FAVORECIDO").SetAsString("Sul");
    r.FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString("J");
    r.FieldByName("CNPJ_CPF_FAVORECIDO").SetAsString("11.222.333/0001-00");
    r.Post();
    driver.Verify();
    EXPECT_EQ(r.FieldByName("CNPJ_CPF_FAVORECIDO").AsString(), "11.222.333/0001-00");
}

TEST_F(RegrasModalidadeTest, TheGridShowsTheSupplierAccountAndADoubleClickOnlyActsAsAnEnabledModifica)
{
    db.Insert("TALVO_FIN.TITULO_PAGAR_MODALIDADE",
              {{"ID_TITULO_PAGAR_MODALIDADE", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9101}, {"VALOR", 100},
               {"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_BANCO_MODALIDADE", 104}, {"DESCRICAO_MODALIDADE", "DOC"},
               {"CODIGO_AGENCIA_FORNECEDOR", "4570"}, {"DIGITO_AGENCIA_FORNECEDOR", "2"},
               {"CONTA_CORRENTE_FORNECEDOR", "88120"}, {"DIGITO_CONTA_FORNECEDOR", "7"}});
    auto& t = titulo.Abre(9101);
    const std::pair<const char*, const char*> colunas[] = {
        {"Banco", "104"},       {"Modalidade", "03"}, {"Descrição", "DOC"},           {"Valor", "100,00"},
        {"Banco Fornecedor", "104"}, {"Agencia Fornecedor", "4570"}, {"Dígito", "2"}, {"CC Fornecedor", "88120"},
        {"Dígito", "7"}};
    // Stops the test before the loop indexes past the end of either list.
    ASSERT_EQ(t.DBGrid_Modalidade->Columns.size(), std::size(colunas));
    for (std::size_t i = 0; i < std::size(colunas); ++i) {
        // Columns are compared by position because two of them carry the title "Dígito": the first
        // shows the branch digit 2 and the second the account digit 7.
        const auto& coluna = t.DBGrid_Modalidade->Columns[i];
        EXPECT_EQ(coluna.Title, colunas[i].first) << i;
        // DisplayText gives the text as the grid shows it, so the stored 100 has to appear as
        // "100,00".
        EXPECT_EQ(Modalidades().FieldByName(coluna.FieldName).DisplayText(), colunas[i].second) << coluna.FieldName;
    }

    ScriptedDriver driver;
    // With the button disabled the double click must open no window; no modal has been scripted at
    // this point.
    t.SpeedButton2->Enabled = false;
    t.DBGrid_Modalidade->double_click();
    driver.Verify();
    bool aberto = false;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& f) {
        aberto = true;
        // The reference cast throws if another kind of form arrives under this name.
        auto& janela = dynamic_cast<TF_Titulo_Pagar_Detalhe_Modalidade&>(f);
        EXPECT_EQ(janela.MainTable->FieldByName("BANCO_CREDITO").AsString(), "") << "bank 104 is not registered";
        // The row's edit is cancelled before the window is closed, so that leaving it has no
        // pending change to deal with.
        janela.MainTable->Cancel();
        janela.B_Sair->click();
    });
    t.SpeedButton2->Enabled = true;
    t.DBGrid_Modalidade->double_click();
    driver.Verify();
    EXPECT_TRUE(aberto) << "an enabled Modifica opens the row";
}
