/*
 * Exercises the dialog that prints bank slips for the notes of manifest 40, along two paths. On
 * the plain path the dialog finds an export by the name stored with the bank and hands it a
 * dataset; here that export records what it received in chamadasBoleto. On the laser path titles
 * get numbers from the bank's account and the pages go through the print spooler, which the laser
 * fixture redirects to a temporary file. The fixtures fill the tables before opening the dialog,
 * so a test that changes data later has to reopen what reads it.
 */
#include "NotaFaturadaFixture.h"

#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"
#include "billing/U_Faturamento.h"
#include "billing/U_nota_faturada.h"
#include "platform/print/Port.h"

#include <filesystem>
#include "core/U_ImpressaoExportacoes.h"
#include "platform/ui/Keys.h"
#include "billing/U_MensagemNossoNumero.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Nota_Faturada_Detalhe_Impressao;

namespace {

// What the recording slip layout was handed: bank, first number and the titles, per call.
std::vector<std::string> chamadasBoleto;

}

// The macro registers the recorder under the name that SetUp stores in PROCEDURE_IMPRIME_BOLETO
// for banks 1 and 237, which is how a click on the print button reaches it. The two names must
// stay equal, or those banks would fail to print just as bank 341 does.
EXPORTACAO_IMPRESSAO(DatasetImpressora, ex_teste_boletos_grava)
{
    auto& q = **VariavelDataset;
    q.Open();
    // Bank and starting number are read from the first row before the loop moves on, so they
    // appear once per call, followed by the titles in dataset order: "banco 237 desde 42: 101-1
    // 101-2".
    std::string linha = "banco " + q.FieldByName("CODIGO_BANCO").AsString() + " desde " +
                        q.FieldByName("NUMERO_PRIMEIRO_BOLETO").AsString() + ":";
    for (; !q.Eof(); q.Next()) linha += " " + q.FieldByName("NUMERO_TITULO").AsString();
    chamadasBoleto.push_back(linha);
    q.Close();
}

namespace {

// Spreads three notes over three banks: note 501 has two titles in bank 237, note 502 one in bank
// 1 and note 503 one in bank 341. The tests depend on this split to tell the effect of the chosen
// bank from the effect of the selected rows.
class BoletoNotasTest : public NotaFaturadaTest {
protected:
    void SetUp() override
    {
        NotaFaturadaTest::SetUp();
        // The vector lives outside the fixture, so lines recorded by an earlier test in the same
        // process would still be there.
        chamadasBoleto.clear();
        Nota(503, 62, Variant::Null(), 80);
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"TIPO", "CO"}});
        // Bank 341 names an export that is not registered, which gives the tests a bank whose
        // printing fails.
        for (int b : {1, 237, 341})
            db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", b}, {"NOME", "Banco " + std::to_string(b)},
                                          {"PROCEDURE_IMPRIME_BOLETO", b == 341 ? "ex_nao_existe" : "ex_teste_boletos_grava"}});
        Titulo(1, 501, 237, "101-1");
        Titulo(2, 501, 237, "101-2");
        Titulo(3, 502, 1, "102-1");
        Titulo(4, 503, 341, "103-1");
        // This 41 is what leads the dialog to propose 42 as the next slip number. It is also the
        // number that title 3 has to keep when numbering is requested for it again.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00000000041' WHERE SEQUENCIAL_TITULO_RECEBER = 3");
        dialogo.reset(Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
        // The second argument false opens the manifest as an ordinary one; true would list it as a
        // dealer manifest. The call comes after the inserts because it loads the note list.
        dialogo->Abre(40, false);
    }
    // Titles differ in id, note, bank and number. The value 100, customer 77 and order 61 are the
    // same for the four of them, even for the title of note 503, which was created on order 62.
    void Titulo(int id, int nota, int banco, const char* numero)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", id}, {"CODIGO_EMPRESA", 1},
                                               {"NUMERO_TITULO", numero}, {"SEQUENCIAL_NOTA_SAIDA", nota},
                                               {"SEQUENCIAL_PEDIDO", 61}, {"VALOR", 100}, {"CODIGO_BANCO", banco},
                                               {"ID_ESPECIE_COBRANCA", 1}, {"SITUACAO", "G"}, {"CODIGO_CLIENTE", 77}});
    }
    // The dialog wants the first slip number entered twice, so equal arguments pass its comparison
    // and different ones provoke the warning.
    void Numeros(double primeiro, double confirma)
    {
        dialogo->CurrencyEdit2->SetValue(primeiro);
        dialogo->CurrencyEdit3->SetValue(confirma);
    }
    // Rows count from 1 in note order: 1 is note 501, 2 is note 502 and 3 is note 503. Clearing
    // comes first because ssCtrl adds a row to the current selection, and showing the dialog has
    // already selected all three.
    void Seleciona(std::initializer_list<int> linhas)
    {
        dialogo->DBGrid1->ClearSelection();
        for (int l : linhas) dialogo->DBGrid1->select_row(l, ssCtrl);
    }

    Owned<TF_Nota_Faturada_Detalhe_Impressao> dialogo;
    ScriptedDriver driver;
};

}

// The limit is the digit count: 99999999999 has eleven digits and passes, while one more gives
// twelve and fails. Laser numbers are stored in the same width, as in 00000000001.
TEST(BoletoNotasRegras, MeatSlipNumbersHoldElevenDigits)
{
    EXPECT_TRUE(NumeroBoletoValido(41));
    EXPECT_TRUE(NumeroBoletoValido(99999999999));
    EXPECT_FALSE(NumeroBoletoValido(100000000000));
}

TEST_F(BoletoNotasTest, ShowingSelectsEveryNoteAndProposesTheNextSlipNumber)
{
    dialogo->Show();
    EXPECT_EQ(dialogo->DBGrid1->SelectedRows().size(), 3u);
    EXPECT_EQ(dialogo->Q_Nota.FieldByName("VALOR_TOTAL").DisplayText(), "1.001,50");
    EXPECT_EQ(dialogo->CurrencyEdit1->Value(), 237);
    EXPECT_EQ(dialogo->L_NomeBanco->Caption, "Banco 237");
    // The proposal is 41 + 1 = 42. It goes into both fields, so the dialog passes its own
    // comparison if the operator leaves them alone.
    EXPECT_EQ(dialogo->CurrencyEdit2->Value(), 42);
    EXPECT_EQ(dialogo->CurrencyEdit3->Value(), 42);
    EXPECT_TRUE(dialogo->b_imprime->Enabled);
    // The laser setting takes effect when the dialog is shown, hence the Close and the second Show
    // below. With it on for company 1, the plain button and the first number field are disabled
    // and the confirmation falls to 0.
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"IMPRIME_BOLETO_LASER", 1}});
    dialogo->Empresa = 1;
    dialogo->Close();
    dialogo->Show();
    EXPECT_FALSE(dialogo->b_imprime->Enabled);
    EXPECT_FALSE(dialogo->CurrencyEdit2->Enabled);
    EXPECT_EQ(dialogo->CurrencyEdit3->Value(), 0);
    dialogo->CurrencyEdit1->SetValue(0);
    // The test calls the exit handler itself after setting the value, because that handler
    // refreshes the bank's name. Bank 0 stands for all banks and shows a fixed caption instead of
    // a name from the table.
    dialogo->CurrencyEdit1Exit(nullptr);
    EXPECT_EQ(dialogo->L_NomeBanco->Caption, "<Todos>");
}

// The bank search lists the banks whose name holds the typed word, in any case; the chosen code fills the field.
TEST_F(BoletoNotasTest, TheBankSearchFindsBanksByAWordOfTheirName)
{
    dialogo->Show();
    // The handler has to be queued before the click, since the click opens the modal window and
    // continues only once that window has closed.
    driver.OnModal("F_PesquisaGlobal", [](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
        EXPECT_EQ(pesquisa.Query.RecordCount(), 3);
        // Of "Banco 1", "Banco 237" and "Banco 341" only the last contains "co 3". The match
        // therefore works inside the name and across the blank, not just at its start.
        pesquisa.Word_Search->set_text("co 3");
        pesquisa.B_Pesquisa->click();
        ASSERT_EQ(pesquisa.Query.RecordCount(), 1);
        EXPECT_EQ(pesquisa.Query.FieldByName("NOME").AsString(), "Banco 341");
        pesquisa.B_OK->click();
    });
    dialogo->b_banco->click();
    driver.Verify();
    EXPECT_EQ(dialogo->CurrencyEdit1->Value(), 341);
    EXPECT_EQ(dialogo->L_NomeBanco->Caption, "Banco 341");
}

TEST_F(BoletoNotasTest, TheFirstSlipNumberIsCheckedBeforeAnythingPrints)
{
    dialogo->Show();
    struct Caso {
        double primeiro, confirma;
        MsgDlgType tipo;
        const char* mensagem;
    };
    // The cases reach three different checks: no number at all, two numbers that differ, and two
    // equal numbers that are too long. The last pair agrees on purpose of the check, so the
    // comparison lets it through and the length rule has to catch it.
    const Caso casos[] = {{0, 0, MsgDlgType::Error, kDigiteNumero},
                          {42, 43, MsgDlgType::Warning, kNumeroNaoConfere},
                          {100000000000, 100000000000, MsgDlgType::Error, kNumeroInvalido}};
    for (const auto& c : casos) {
        Numeros(c.primeiro, c.confirma);
        driver.ExpectMessage(c.tipo, c.mensagem);
        // The click shows its message and then throws EAbort, which is what keeps the code after
        // the check from running. Numeros fills both fields again on the next round, so one case
        // does not depend on what the previous one left behind.
        EXPECT_THROW(dialogo->b_imprime->Click(), platform::db::EAbort);
        driver.Verify();
    }
    // A number that is too long stays in the field for correction, unlike a mismatch, which
    // empties both fields.
    EXPECT_EQ(dialogo->CurrencyEdit3->Text(), "100000000000");
    EXPECT_TRUE(chamadasBoleto.empty());
}

TEST_F(BoletoNotasTest, DifferentSlipNumbersClearBothFields)
{
    dialogo->Show();
    Numeros(42, 43);
    driver.ExpectMessage(MsgDlgType::Warning, kNumeroNaoConfere);
    EXPECT_THROW(dialogo->b_imprime->Click(), platform::db::EAbort);
    // Emptying both fields forces the number to be typed twice again. If one were kept, a wrong
    // first entry could simply be confirmed.
    EXPECT_EQ(dialogo->CurrencyEdit2->Text(), "");
    EXPECT_EQ(dialogo->CurrencyEdit3->Text(), "");
    driver.Verify();
}

TEST_F(BoletoNotasTest, EachBankOfTheSelectedNotesPrintsThroughItsOwnExport)
{
    dialogo->Show();
    // Bank 0 lifts the bank filter, so the selected rows alone decide which banks print.
    dialogo->CurrencyEdit1->SetValue(0);
    Numeros(42, 42);
    Seleciona({1, 2});
    dialogo->b_imprime->Click();
    // Numbering runs on from one bank to the next: the two titles of bank 237 use 42 and 43, so
    // bank 1 starts at 44. Bank 341 is absent because row 3 was not selected.
    EXPECT_EQ(chamadasBoleto, (std::vector<std::string>{"banco 237 desde 42: 101-1 101-2", "banco 1 desde 44: 102-1"}));
    // The selection narrows what is printed, not the list on screen, which still holds its three
    // notes afterwards.
    EXPECT_EQ(dialogo->Q_Nota.RecordCount(), 3);
    // A chosen bank prints only its own; a bank without a known export says so and the rest goes on.
    chamadasBoleto.clear();
    dialogo->CurrencyEdit1->SetValue(1);
    Seleciona({1, 2, 3});
    driver.ExpectMessage(MsgDlgType::Warning, "Não foi possível executar a impressão de boletos do banco");
    // The click below runs with bank 341, whose export cannot be found. The dialog warns and
    // returns normally, so no exception is expected here, in contrast to the failed number checks.
    dialogo->CurrencyEdit1->SetValue(341);
    dialogo->b_imprime->Click();
    EXPECT_TRUE(chamadasBoleto.empty());
    ASSERT_EQ(driver.Transcript().size(), 1u);
    EXPECT_EQ(driver.Transcript()[0].Dialog.Caption, "Erro na impressão");
    driver.Verify();
}

TEST_F(BoletoNotasTest, OtherBranchesFilterTheirNotesByList)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    dialogo->Empresa = 1;
    dialogo->Show();
    dialogo->CurrencyEdit1->SetValue(0);
    Numeros(7, 7);
    Seleciona({2});
    dialogo->b_imprime->Click();
    // With this branch the selected rows become a list of note ids for the query. Row 2 alone
    // gives "502", and its one title starts at the typed number 7.
    EXPECT_EQ(dialogo->clausula_in, "502");
    EXPECT_EQ(chamadasBoleto, std::vector<std::string>{"banco 1 desde 7: 102-1"});
}

TEST(BoletoNotasRegras, LaserSlipsPrintTheirBankWalletAndJulianDueDate)
{
    // Codes 107 and 741 are printed as bank 237, while 341 keeps its own code.
    EXPECT_EQ(CodigoBancoBoleto(107), "237");
    EXPECT_EQ(CodigoBancoBoleto(741), "237");
    EXPECT_EQ(CodigoBancoBoleto(341), "341");
    struct Caso {
        double banco;
        const char* impressao;
        int registrada, tipo;
        const char* metodo;
        const char* carteira;
    };
    // The print code "17" normally wins, as for bank 1, but some banks override it. Bank 741 gives
    // 19 regardless, and bank 399 gives CSB when registered is 1 and CNR when it is 0. Bank 399
    // falls back to "17" once the type is 1 or the registered value is 2. Without a print code,
    // bank 422 gives 02 under METODO_H and 09 otherwise.
    const Caso casos[] = {{453, "", 1, 0, "", "CS-46"},   {422, "", 1, 0, "METODO_H", "02"},
                          {422, "", 1, 0, "", "09"},      {399, "", 1, 0, "", "CSB"},
                          {399, "", 0, 0, "", "CNR"},     {741, "", 1, 0, "", "19"},
                          {741, "17", 1, 0, "", "19"},    {399, "17", 0, 0, "", "CNR"},
                          {399, "17", 1, 1, "", "17"},    {1, "17", 1, 0, "", "17"},
                          {399, "17", 2, 0, "", "17"},    {399, "17", 1, 0, "", "CSB"}};
    for (const auto& c : casos)
        EXPECT_EQ(Carteira(c.banco, c.impressao, "09", c.registrada, c.tipo, c.metodo), c.carteira) << c.banco << c.impressao;
    // The result is the day of the year in three digits followed by the last digit of the year.
    // For 5 March 2024, a leap year, 31 + 29 + 5 = 65 gives "065" and then "4"; 31 December 2031
    // gives "365" and then "1".
    EXPECT_EQ(VencimentoJuliano(platform::text::EncodeDate(2024, 3, 5)), "0654");
    EXPECT_EQ(VencimentoJuliano(platform::text::EncodeDate(2031, 12, 31)), "3651");
}

namespace {

// Adds what laser printing needs on top of the plain fixture: the company setting, account 70 for
// bank 237 and a spooler that writes to a file. The dialog is already shown when a test starts, so
// its three notes are selected.
class BoletoLaserTest : public BoletoNotasTest {
protected:
    void SetUp() override
    {
        BoletoNotasTest::SetUp();
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"IMPRIME_BOLETO_LASER", 1}});
        db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 70}, {"CODIGO_BANCO", 237}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 70}, {"CODIGO_BANCO", 237}, {"SEQUENCIAL_AGENCIA", 70},
                                               {"AGENCIA", "1234"}, {"NUMERO_CONTA", "56789"}, {"DIGITO", "0"},
                                               {"CODIGO_CEDENTE", "4455"}, {"DIGITO_CEDENTE", "1"}});
        // Bank 237 is the one bank linked to an account here. Bank 341 stays without one, which
        // the refusal test uses.
        db->Execute("UPDATE TALVO_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 70 WHERE CODIGO_BANCO = 237");
        // In an SQL UPDATE the right-hand sides read the row as it was before the statement. The
        // due date is therefore the old issue date plus 30 days, not 5 March plus 30.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATA_EMISSAO + 30, DATA_EMISSAO = "
                    "TO_DATE('05/03/2024', 'DD/MM/YYYY')");
        saida = std::filesystem::temp_directory_path() / "boletos_laser.pdf";
        // The spool command appends, and the refusal test expects the file to be absent, so a file
        // left by an earlier run would spoil both checks.
        std::filesystem::remove(saida);
        // With sh -c the argument after the script becomes $0, so the path reaches the shell as an
        // argument and a blank in it does no harm. The command copies its standard input to the
        // end of that file.
        platform::print::Spooler().document_command = {"/bin/sh", "-c", "cat >> \"$0\"", saida.string()};
        // The company must be set before Show, because the laser setting belongs to company 1 and
        // is applied while showing.
        dialogo->Empresa = 1;
        dialogo->Show();
    }
    void TearDown() override
    {
        // The spooler settings are shared by the whole process. Without this reset, later tests
        // would keep sending their documents to this file.
        platform::print::Spooler() = platform::print::SpoolerSettings{};
        BoletoNotasTest::TearDown();
    }
    std::filesystem::path saida;
};

}

TEST_F(BoletoLaserTest, TheLaserPrintNumbersEachTitleAndWarnsOfItsRange)
{
    EXPECT_TRUE(dialogo->B_ImpressaoLaser->Visible);
    EXPECT_FALSE(dialogo->b_imprime->Enabled);
    Seleciona({1, 2});
    // Rows 1 and 2 cover three titles, but bank 237 leaves just the two of note 501. That is why
    // two warnings are queued and two numbers are expected.
    dialogo->CurrencyEdit1->SetValue(237);
    // The account's range is running out: every slip shows the warning of its account.
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_INI = 1, NOSSO_NUMERO_FIM = 50,"
                " QUANTIDADE_RESTA_MSG = 100, FLAG_MENSAGEM = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 70");
    std::vector<double> faixas;
    for (int slip = 0; slip < 2; ++slip)
        driver.OnModal("TF_MensagemNossoNumero", [&faixas](Form& form) {
            auto& janela = dynamic_cast<TF_MensagemNossoNumero&>(form);
            faixas.push_back(janela.SeqNumeroConta.AsFloat());
            janela.B_Sair->Click();
        });
    dialogo->B_ImpressaoLaser->Click();
    // Account 70 is reported once per slip, so the warning is repeated within one print run
    // instead of being shown once for the account.
    EXPECT_EQ(faixas, (std::vector<double>{70, 70}));
    const auto numeros = db->Execute("SELECT NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER"
                                     " WHERE CODIGO_BANCO = 237 ORDER BY SEQUENCIAL_TITULO_RECEBER").rows;
    ASSERT_EQ(numeros.size(), 2u);
    // Numbers start at the beginning of the account's range, 1, and are stored padded with zeros
    // to eleven characters.
    EXPECT_EQ(numeros[0][0].AsString(), "00000000001");
    EXPECT_EQ(numeros[1][0].AsString(), "00000000002");
    EXPECT_GT(std::filesystem::file_size(saida), 0u);
    driver.Verify();
}

TEST_F(BoletoLaserTest, TheLaserPrintRefusesWhatItCannotPrint)
{
    // The refusals are provoked one after another: no bank, no selected note, a bank without an
    // account and an account without its image folder. Each step repairs the condition that
    // stopped the one before, so the next check is reached.
    dialogo->CurrencyEdit1->SetValue(0);
    driver.ExpectMessage(MsgDlgType::Warning, kBanco000);
    EXPECT_THROW(dialogo->B_ImpressaoLaser->Click(), platform::db::EAbort);
    dialogo->CurrencyEdit1->SetValue(237);
    dialogo->DBGrid1->ClearSelection();
    driver.ExpectMessage(MsgDlgType::Warning, kSelecioneNota);
    EXPECT_THROW(dialogo->B_ImpressaoLaser->Click(), platform::db::EAbort);
    ASSERT_EQ(driver.Transcript().size(), 2u);
    EXPECT_EQ(driver.Transcript()[1].Dialog.Caption, ".:: Advertência ::.");
    // The bank-341 note has no account, and the components' accounts need their image folder.
    Seleciona({3});
    dialogo->CurrencyEdit1->SetValue(341);
    driver.ExpectMessage(MsgDlgType::Error, kSemConta);
    EXPECT_THROW(dialogo->B_ImpressaoLaser->Click(), platform::db::EAbort);
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1");
    Seleciona({1});
    dialogo->CurrencyEdit1->SetValue(237);
    driver.ExpectMessage(MsgDlgType::Error, kSemCaminhoImagens);
    EXPECT_THROW(dialogo->B_ImpressaoLaser->Click(), platform::db::EAbort);
    // SetUp removed the file, so its absence shows that none of the four refused clicks sent a
    // document to the spooler.
    EXPECT_FALSE(std::filesystem::exists(saida));
    driver.Verify();
}

TEST(BoletoNotasRegras, TheBanksSlipTextTakesTheTitlesValues)
{
    // The values are note, order, customer, agent, abatement and fine, in that order. The agent is
    // left empty, so its tag disappears and "<codigo agente>fim" becomes "fim".
    ValoresTextoBanco v{"101", "1061", "77", "", 12.5, 2};
    EXPECT_EQ(TextoBanco("NF <numero nota> / Pedido <numero pedido> / Cliente <codigo cliente><valor abatimento>", v),
              "NF 101 / Pedido 1061 / Cliente 77 Conceder Abatimento de R$12,50 sobre o Valor do Título");
    EXPECT_EQ(TextoBanco("Multa de <valor_multa>% <codigo agente>fim", v), "Multa de 2% fim");
    // The abatement tag expands to a whole phrase with its own leading blank, not just to the
    // amount. At zero the phrase and its blank vanish together, which gives "AB".
    v.abatimento = 0;
    EXPECT_EQ(TextoBanco("A<valor abatimento>B", v), "AB");
}

TEST(BoletoNotasRegras, TheBillingMethodAddsItsInstructionLines)
{
    DadosInstrucao d;
    d.metodo = "METODO_B";
    d.empresa_local = 1;
    // The value decides the protest term: 500 gives 5 days, while 300 further down gives 20.
    d.valor = 500;
    d.cgc_cedente = "12.345.678/0001-95";
    d.cliente_representante = "77/5";
    d.nota = "101";
    auto r = InstrucoesDoMetodo(d);
    EXPECT_EQ(r.linhas, (std::vector<std::string>{"  ", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO", "  ",
                                                  "C.N.P.J./CEDENTE - 12.345.678/0001-95", "  ", "  ", "  ",
                                                  "(77/5) (NF: 101)"}));
    d.valor = 300;
    // When the bank supplies a text of its own, the method adds six lines instead of eight, and
    // the protest line keeps its place at index 1.
    d.texto_banco = true;
    r = InstrucoesDoMetodo(d);
    EXPECT_EQ(r.linhas.size(), 6u);
    EXPECT_EQ(r.linhas[1], "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO");
    EXPECT_FALSE(r.fatura);

    d = DadosInstrucao{};
    d.metodo = "METODO_H";
    d.banco = 107;
    d.valor = 1000;
    // Here the fine is a fraction of the value per day: 1000 × 0.033 = 33,00. METODO_E below
    // prints its fine of 2 directly as a percentage.
    d.multa = 0.033;
    r = InstrucoesDoMetodo(d);
    EXPECT_TRUE(r.fatura);
    EXPECT_EQ(r.linhas.at(0), "Após o vencimento cobrar R$33,00 diários, referentes a mora.");

    d.metodo = "METODO_E";
    d.multa = 2;
    for (const double banco : {453.0, 1.0}) {
        d.banco = banco;
        r = InstrucoesDoMetodo(d);
        EXPECT_TRUE(r.fatura);
        EXPECT_EQ(r.linhas.at(0), "Apos o vencimento cobrar 2%");
        // Bank 453 gets one line fewer than bank 1 under the same method.
        EXPECT_EQ(r.linhas.size(), banco == 453 ? 2u : 3u);
    }
    // Correspondent 320 suppresses the method's lines altogether. It is cleared again afterwards
    // so that the last check depends on the bank text alone.
    d.correspondente = "320";
    EXPECT_TRUE(InstrucoesDoMetodo(d).linhas.empty());
    d.correspondente.clear();
    d.texto_banco = true;
    EXPECT_FALSE(InstrucoesDoMetodo(d).fatura);
}

TEST_F(BoletoLaserTest, ATitleOwesItsValueUntilSettledAndKeepsTheNumberItWasGiven)
{
    const auto aberto = [this] {
        return db->Execute("SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1) FROM DUAL").rows.at(0).at(0).AsFloat();
    };
    EXPECT_EQ(aberto(), 100);
    // Title 3 already holds a number, so asking for a new one must leave 41 in place. Otherwise a
    // reprinted slip would carry a number different from the one already handed out.
    db->Execute("BEGIN TALVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(3); END;");
    EXPECT_EQ(db->Execute("SELECT NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3")
                  .rows.at(0).at(0).AsString(),
              "00000000041");
    // A settlement date is enough to bring the open value from 100 to 0; the title's value itself
    // is not changed.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_LIQUIDACAO = DATA_EMISSAO WHERE SEQUENCIAL_TITULO_RECEBER = 1");
    EXPECT_EQ(aberto(), 0);
}

// The engine title takes the wallet, place of payment, account flags, species and interest
// of the laser row: the wallet kind's print code, the bank's payment place, the account's own data.
namespace {

// The laser row of one title, as the print opens it for bank 237.
void AbreLaser(platform::db::Query& Laser, const std::string& SQL, int Titulo)
{
    // The base statement takes its WHERE clause from the caller. The text is set before the
    // parameters because they belong to that statement, and a query that is already open is closed
    // by the caller first.
    Laser.SQL().SetText(SQL + " WHERE t.SEQUENCIAL_TITULO_RECEBER = " + std::to_string(Titulo));
    Laser.ParamByName("BANCO").SetAsFloat(237);
    Laser.ParamByName("DATA_BASE").SetAsDateTime(platform::text::Now());
    Laser.ParamByName("OPCAO_VALOR").SetAsInteger(0);
    Laser.Open();
}

}

// The bank text's agent and fine come from the title; an account with a text of its own prints it.
TEST_F(BoletoLaserTest, TheBankTextNamesTheTitlesAgentAndFineAndAnAccountMayHaveItsOwn)
{
    // The fine is a percentage here, and the text prints the amount: 2% of 250 is 5.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_REPRESENTANTE = 9, VALOR = 250, MULTA = 2");
    db->Execute("UPDATE TALVO_FIN.BANCO SET OBSERVACAO_BOLETO = 'Agente <codigo agente> multa <valor_multa>'"
                " WHERE CODIGO_BANCO = 237");
    platform::db::Query laser(nullptr, "", "Data_Base");
    AbreLaser(laser, dialogo->sql_boleto_laser, 1);
    ASSERT_FALSE(laser.IsEmpty());
    gbCobranca::TgbTitulo t;
    dialogo->InstrucoesDoBanco(laser, t, "", 70);
    EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"  ", "Agente 9 multa 5"}));
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1, OBSERVACAO_BOLETO = 'Conta 70'");
    // The laser row is not reopened, yet the new text appears, so the account's text is looked up
    // by the account number passed in. The result has two lines again because the call replaces
    // the earlier instructions instead of adding to them.
    dialogo->InstrucoesDoBanco(laser, t, "", 70);
    EXPECT_EQ(t.Instrucoes, (std::vector<std::string>{"  ", "Conta 70"}));
}

TEST_F(BoletoLaserTest, TheLaserTitleCarriesTheWalletAccountAndInterestOfItsRow)
{
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET CARTEIRA = '09', COBRANCA_REGISTRADA = 1");
    db.Insert("TALVO_FIN.CARTEIRA", {{"CODIGO_BANCO", 237}, {"CARTEIRA", "09"}, {"CARTEIRA_IMPRESSAO", "109"},
                                     {"ESPECIE_BOLETO", "DM "}});
    db->Execute("UPDATE TALVO_FIN.BANCO SET LOCAL_PAGAMENTO = 'Pagável em qualquer banco' WHERE CODIGO_BANCO = 237");
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'S', USO_BANCO_COBRANCA = 'UB',"
                " TIPO_CONTA = 'CC', IMPRIME_DIGITO_VERIFICADOR = 1, IDENTIFICACAO_EMPRESA_COBRANCA = 'EMP77'");
    // One stored interest of 0.4 is read in two ways. METODO_C takes it as a percentage of the
    // value, 250 × 0.4 / 100 = 1.00, while METODO_A takes it as the amount 0.40.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 250, MORA_DIARIA = 0.4");
    platform::db::Query laser(nullptr, "", "Data_Base");
    AbreLaser(laser, dialogo->sql_boleto_laser, 1);
    ASSERT_FALSE(laser.IsEmpty());
    const struct {
        const char* metodoMora;
        double mora;
    } casos[] = {{"METODO_C", 1.0}, {"METODO_A", 0.4}};
    for (const auto& c : casos) {
        const gbCobranca::TgbTitulo t = TituloDoBoleto(laser, "00000000001", "METODO_A", c.metodoMora);
        // The kind's wallet 09 leads to the CARTEIRA row of bank 237, whose print code 109 goes on
        // the slip.
        EXPECT_EQ(t.Carteira, "109");
        EXPECT_EQ(t.LocalPagamento, "Pagável em qualquer banco");
        // The species is stored with a trailing blank, "DM ", and still has to be recognized.
        EXPECT_EQ(t.EspecieDocumento, gbCobranca::edDuplicataMercantil);
        EXPECT_EQ(t.AceiteDocumento, gbCobranca::adSim);
        EXPECT_EQ(t.Cedente.ContaBancaria.UsoBanco, "UB");
        EXPECT_EQ(t.Cedente.ContaBancaria.TipoConta, "CC");
        EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);
        EXPECT_EQ(t.Cedente.IdentificacaoEmpresa, "EMP77");
        EXPECT_EQ(t.ValorMoraJuros, platform::text::Currency::FromDouble(c.mora)) << c.metodoMora;
        EXPECT_EQ(t.SacadoAvalista.Nome, "");
    }
    // The account prints its guarantor, with the issuer's tax number; the issuer's own number is set
    // only for a correspondent bank 320.
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'Fomento Sul'");
    // The open row still holds the account as it was before the update, so the query is run again.
    laser.Close();
    laser.Open();
    const gbCobranca::TgbTitulo t = TituloDoBoleto(laser, "00000000001", "METODO_A", "");
    EXPECT_EQ(t.SacadoAvalista.Nome, "Fomento Sul");
    EXPECT_EQ(t.SacadoAvalista.NumeroCPFCGC, U_TALVO::FormataNumero15(laser.FieldByName("CNPJ").AsString()));
    // Guards the comparison above, which two empty texts would also satisfy.
    EXPECT_FALSE(t.SacadoAvalista.NumeroCPFCGC.empty());
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, "");
}

// The list names each title's payer, or on a dealer manifest the note's customer.
TEST_F(BoletoNotasTest, TheNotesListTheTitlesPayerAndADealerManifestTheNotesCustomer)
{
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"ID_ENTIDADE", 10}, {"RAZAO_SOCIAL", "Pagador Central"},
                                    {"ENDERECO", "Rua A"}, {"ENDERECO_COBRANCA", "Caixa Postal 9"}, {"CEP", "01000-000"},
                                    {"CEP_COBRANCA", "79000-000"}, {"UF", "MS"}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 78 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // Walks the list from its current row to the end without rewinding, so Abre has to run before
    // each use. The address and postal code in the result show whether the collection ones, Caixa
    // Postal 9 and 79000-000, replaced the ordinary ones.
    const auto pagadores = [this] {
        std::string linhas;
        for (auto& q = dialogo->Q_Nota; !q.Eof(); q.Next())
            linhas += q.FieldByName("NOTA_SAIDA").AsString() + " " + q.FieldByName("RAZAO_SOCIAL").AsString() + " " +
                      q.FieldByName("ENDERECO").AsString() + " " + q.FieldByName("CEP").AsString() + "; ";
        return linhas;
    };
    dialogo->Abre(40, false);
    EXPECT_EQ(pagadores(), "101 Pagador Central Caixa Postal 9 79000-000; 102 Açougue Bom Corte Av. Paulista 01000-000; "
                           "103 Açougue Bom Corte Av. Paulista 01000-000; ");
    // Opened as a dealer manifest, note 101 shows its own customer again although its titles still
    // name payer 78.
    dialogo->Abre(40, true);
    EXPECT_EQ(pagadores(), "101 Açougue Bom Corte Av. Paulista 01000-000; 102 Açougue Bom Corte Av. Paulista 01000-000; "
                           "103 Açougue Bom Corte Av. Paulista 01000-000; ");
    EXPECT_EQ(dialogo->Q_Nota.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 3);
}

// Each note carries its payer's daily interest (the payer's own, else the collection kind's, as a
// fraction), the manifest's dealer orders and how the manifest is distributed.
TEST_F(BoletoNotasTest, TheNotesCarryThePayersInterestTheManifestsDealerOrdersAndItsDistribution)
{
    db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA_DIARIA = 3");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 78}, {"ID_ENTIDADE", 11}, {"RAZAO_SOCIAL", "Pagador Central"},
                                    {"PERCENTUAL_MORA_DIARIA", 2}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 78 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 5}, {"COMPOSICAO", "R"}});
    db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 9}, {"ID_ENTIDADE", 10}, {"ID_TIPO_COMISSAO", 5}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 9 WHERE SEQUENCIAL_PEDIDO = 61");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 40");
    dialogo->Abre(40, false);
    std::string linhas;
    for (auto& q = dialogo->Q_Nota; !q.Eof(); q.Next())
        linhas += q.FieldByName("NOTA_SAIDA").AsString() + " " + platform::text::FormatFloat("0.00", q.FieldByName("MORA").AsFloat()) +
                  " " + q.FieldByName("ZIDOVUVE").AsString() + " " + q.FieldByName("DISTRIBUIR").AsString() + "; ";
    // Note 101 has payer 78 with an own rate of 2, so 2 / 100 = 0,02; the others fall back to the
    // kind's 3, giving 0,03. The 1 in ZIDOVUVE is the count for the manifest, so it is the same on
    // the three rows.
    EXPECT_EQ(linhas, "101 0,02 1 C; 102 0,03 1 C; 103 0,03 1 C; ");
}

// The laser title takes the abatement summed from the title's numeric abatement instructions
// (printed only where the company says so) and the agency of its account with its digit.
TEST_F(BoletoLaserTest, TheLaserTitleTakesItsAbatementAndItsAccountsAgency)
{
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 1}, {"CAMPO_MODIFICACAO", "A"}, {"TIPO_COMPLEMENTO", "N"}});
    db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 2}, {"CAMPO_MODIFICACAO", "V"}, {"TIPO_COMPLEMENTO", "N"}});
    // Only the two entries of instruction 1 count, and both decimal signs are accepted: 12,50 +
    // 2.5 = 15. The 100 belongs to instruction 2, whose field is V and not A, and stays out.
    const std::tuple<int, int, const char*> instrucoes[] = {{1, 1, "12,50"}, {2, 1, "2.5"}, {3, 2, "100"}};
    for (const auto& [id, codigo, complemento] : instrucoes)
        db.Insert("TALVO_FIN.INSTRUCAO_TITULO", {{"SEQUENCIAL_INSTRUCAO_RECEBER", id}, {"SEQUENCIAL_TITULO_RECEBER", 1},
                                                 {"CODIGO_INSTRUCAO_COBRANCA", codigo}, {"COMPLEMENTO", complemento}});
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET DIGITO_AGENCIA = '7'");
    db->Execute("UPDATE TALVO_FIN.AGENCIA SET CODIGO_AGENCIA = '0321'");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 1, CODIGO_REPRESENTANTE = 9, VALOR = 250");
    db->Execute("UPDATE TALVO_FIN.BANCO SET OBSERVACAO_BOLETO = 'Texto<valor abatimento>' WHERE CODIGO_BANCO = 237");
    auto& laser = dialogo->Q_Impressao_Boleto_Laser;
    AbreLaser(laser, dialogo->sql_boleto_laser, 1);
    ASSERT_FALSE(laser.IsEmpty());
    for (const int imprime : {0, 1}) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET DESCONTO_ABATIMENTO_BOLETO = :D", {{"D", Variant(imprime)}});
        // The laser row stays open across both rounds. AbreConsultasTitulo is called again in
        // each, and the title follows the changed company setting: 0 with the setting off, 15 with
        // it on.
        const gbCobranca::TgbTitulo t =
            TituloDoBoleto(laser, "00000000001", "METODO_A", "", dialogo->AbreConsultasTitulo());
        EXPECT_EQ(t.DescontoAbatimento, platform::text::Currency::FromDouble(imprime ? 15 : 0)) << imprime;
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0321");
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoAgencia, "7");
    }
    gbCobranca::TgbTitulo t;
    // The loop ended with the setting on, so the bank text includes the abatement phrase.
    dialogo->InstrucoesDoBanco(laser, t, "", 70);
    EXPECT_EQ(t.Instrucoes.back(), "Texto Conceder Abatimento de R$15,00 sobre o Valor do Título");
}

// Under billing method B the protest lines go on a title of local company 1, with the issuer's
// tax number and the title's customer and agent.
TEST_F(BoletoLaserTest, MethodBLinesFollowTheTitlesLocalCompany)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_B'");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 2, CODIGO_REPRESENTANTE = 9, VALOR = 250");
    // The billing method is picked up when the dialog is shown, so it is closed and shown again
    // after the change.
    dialogo->Close();
    dialogo->Show();
    auto& laser = dialogo->Q_Impressao_Boleto_Laser;
    AbreLaser(laser, dialogo->sql_boleto_laser, 1);
    ASSERT_FALSE(laser.IsEmpty());
    dialogo->AbreConsultasTitulo();
    gbCobranca::TgbTitulo t;
    dialogo->InstrucoesDoMetodo(t, "");
    EXPECT_TRUE(t.Instrucoes.empty());
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_EMPRESA_LOCAL = 1");
    laser.Close();
    laser.Open();
    // InstrucoesDoMetodo receives no row and works from the dialog's own queries. After the title
    // changes, the laser row is reopened first and the title's queries after it, or the lines
    // would still follow local company 2.
    dialogo->AbreConsultasTitulo();
    dialogo->InstrucoesDoMetodo(t, "");
    ASSERT_FALSE(t.Instrucoes.empty());
    EXPECT_EQ(t.Instrucoes[1], "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO");
    EXPECT_EQ(t.Instrucoes.back(), "(77/9) (NF: 101)");
}

// The slip's document number is the order's or the note's number when the bank asks for it,
// else the title's.
TEST_F(BoletoLaserTest, TheSlipDocumentNumberFollowsTheBanksChoice)
{
    auto& laser = dialogo->Q_Impressao_Boleto_Laser;
    const std::pair<const char*, const char*> casos[] = {{"", "101-1"}, {"P", "1061"}, {"N", "101"}};
    for (const auto& [escolha, numero] : casos) {
        // An empty choice is stored as null, which leads to the title's own number.
        db->Execute("UPDATE TALVO_FIN.BANCO SET NUMERO_DOCUMENTO_BOLETO = :E WHERE CODIGO_BANCO = 237",
                    {{"E", *escolha ? Variant(escolha) : Variant::Null()}});
        laser.Close();
        AbreLaser(laser, dialogo->sql_boleto_laser, 1);
        ASSERT_FALSE(laser.IsEmpty());
        EXPECT_EQ(TituloDoBoleto(laser, "00000000001", "METODO_A", "").NumeroDocumento, numero) << escolha;
        // The choice is already made in the query's column, so the row and the finished title have
        // to agree.
        EXPECT_EQ(laser.FieldByName("NUMERO_DOCUMENTO").AsString(), numero) << escolha;
    }
}

// Bank 399 prints the issuer's street and its postal code, city and state on an unregistered slip only.
TEST_F(BoletoLaserTest, AnUnregisteredSlipOfBank399CarriesTheIssuersAddress)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 399}, {"NOME", "Banco 399"}, {"SEQUENCIAL_CONTA_CORRENTE", 70}});
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET CODIGO_BANCO = 399 WHERE SEQUENCIAL_TITULO_RECEBER = 1");
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET ENDERECO = 'Rua do Frigorifico', NUMERO_ENDERECO = '10', "
                "BAIRRO = 'Centro', CIDADE = 'Campo Grande', UF = 'MS', CEP = '79000-000', CODIGO_EMPRESA = 1");
    // The company's postal code and city differ from the account's, which shows the source of both
    // parts: the street line comes from the account and the complement from the company.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET CEP = '79001-000', CIDADE = 'Dourados', UF = 'MS' WHERE CODIGO_EMPRESA = 1");
    auto& laser = dialogo->Q_Impressao_Boleto_Laser;
    for (const int registrada : {1, 0}) {
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = :R", {{"R", Variant(registrada)}});
        laser.Close();
        // AbreLaser binds bank 237, so the query is prepared here by hand for bank 399.
        laser.SQL().SetText(dialogo->sql_boleto_laser + " WHERE t.SEQUENCIAL_TITULO_RECEBER = 1");
        laser.ParamByName("BANCO").SetAsFloat(399);
        laser.ParamByName("DATA_BASE").SetAsDateTime(platform::text::Now());
        laser.ParamByName("OPCAO_VALOR").SetAsInteger(0);
        laser.Open();
        ASSERT_FALSE(laser.IsEmpty());
        const gbCobranca::TgbTitulo t = TituloDoBoleto(laser, "00000000001", "METODO_A", "");
        EXPECT_EQ(t.Cedente.Endereco.Rua,
                  registrada ? "" : "Rua do Frigorifico,10 - Centro - Campo Grande - MS - CEP: 79000-000");
        EXPECT_EQ(t.Cedente.Endereco.Complemento, registrada ? "" : "79001-000 - Dourados - MS");
    }
}
