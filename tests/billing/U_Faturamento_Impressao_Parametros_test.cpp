/*
 * Tests the dialog that asks for a manifest range and slip data, and the console's buttons that
 * print delivery orders, duplicates and bank slips from its answers. The dialog is driven from
 * inside its own modal loop by handlers given to the driver beforehand. Real printing is replaced
 * by a hook or by routines registered under test names, which note what they receive; the note
 * lists under keys 0 and 1 show which notes a range led to.
 */
#include "AcoesFixture.h"

#include "billing/U_Faturamento_Impressao_Parametros.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"

namespace {

// The print-parameter dialog's next show asks for the manifest range and ends with OK.
void Faixa(ScriptedDriver& driver, const char* inicial, const char* final_)
{
    // The lambda copies the pointers and not the text, so the strings must live until the dialog
    // is shown; the callers pass literals.
    driver.OnModal("TF_Faturamento_Impressao_Parametros", [=](Form& form) {
        auto& d = dynamic_cast<TF_Faturamento_Impressao_Parametros&>(form);
        d.Romaneio_Inicial->set_text(inicial);
        d.Romaneio_Final->set_text(final_);
        d.B_OK->click();
    });
}

class ImpressaoParametrosTest : public AcoesTest {
protected:
    // The dialog is released while the base fixture, with its database and application, is still
    // standing.
    void TearDown() override
    {
        dialogo.reset();
        AcoesTest::TearDown();
    }
    // Each call gives a new dialog and destroys the one before, so references from an earlier call
    // are no longer valid.
    TF_Faturamento_Impressao_Parametros& Dialogo()
    {
        dialogo.reset(dynamic_cast<TF_Faturamento_Impressao_Parametros*>(CriaFaturamentoImpressaoParametros(&App())));
        return *dialogo;
    }
    Owned<TF_Faturamento_Impressao_Parametros> dialogo;
};

}

TEST_F(ImpressaoParametrosTest, OkChecksInOrderAndAcceptsOnlyAValidRange)
{
    struct Caso {
        const char* inicial;
        const char* final_;
        const char* boleto1;
        const char* boleto2;
        int tipo;  // 0 dot-matrix, 1 laser
        const char* banco;
        MsgDlgType mensagemTipo;
        const char* mensagem;  // "" when accepted
    };
    // The range is checked first, then what the printing method needs: for dot-matrix a first slip
    // number typed twice alike, for laser a bank other than 0. The last two rows satisfy one
    // method each and leave the other's fields empty.
    const Caso casos[] = {
        {"0", "100", "", "", 0, "", MsgDlgType::Error, "Romaneio inicial e/ou final deve ser maior que ZERO !"},
        {"120", "100", "", "", 0, "", MsgDlgType::Error, "Romaneio inicial não pode ser maior que o final !"},
        {"100", "100", "", "", 0, "", MsgDlgType::Error, "Digite o número do primeiro boleto!"},
        {"100", "100", "1500", "1501", 0, "", MsgDlgType::Warning, "Número do boleto não confere! Digite novamente!"},
        {"100", "100", "", "", 1, "0", MsgDlgType::Error, "Na Impressão a Laser não é permitido o banco 0!"},
        {"100", "100", "1500", "1500", 0, "", MsgDlgType::Information, ""},
        {"100", "100", "", "", 1, "341", MsgDlgType::Information, ""},
    };
    for (const Caso& c : casos) {
        auto& d = Dialogo();
        d.MostraControlesBoleto(true);
        int resultado = mrNone;
        driver.OnModal("TF_Faturamento_Impressao_Parametros", [&](Form&) {
            d.RadioGroup1->select_item(c.tipo);
            d.Romaneio_Inicial->set_text(c.inicial);
            d.Romaneio_Final->set_text(c.final_);
            // Empty entries are skipped, so those fields keep the values the dialog opened with.
            for (auto [campo, texto] : {std::pair{d.boleto_1, c.boleto1}, {d.boleto_2, c.boleto2}, {d.CurrencyEdit1, c.banco}})
                if (*texto)
                    campo->set_text(texto);
            if (*c.mensagem)
                driver.ExpectMessage(c.mensagemTipo, c.mensagem);
            d.B_OK->click();
            // A refused OK leaves the dialog open with mrNone, and ShowModal would not return.
            // Cancelling ends it, which is why refused cases are expected to give mrCancel.
            if (d.ModalResult == mrNone)
                d.B_Cancela->click();
        });
        resultado = d.ShowModal();
        driver.Verify();
        EXPECT_EQ(resultado, *c.mensagem ? mrCancel : mrOk) << c.mensagem;
        // Slip numbers that differ are both emptied, so that they have to be typed again.
        if (std::string(c.mensagem) == "Número do boleto não confere! Digite novamente!") {
            EXPECT_EQ(d.boleto_1->Text() + d.boleto_2->Text(), "");
        }
        // The method follows the radio button even in the refused cases: M for dot-matrix and L
        // for laser.
        EXPECT_EQ(d.Metodo_Impressao, c.tipo == 0 ? "M" : "L");
    }
}

TEST_F(ImpressaoParametrosTest, TheDeliveryOrderHidesTheSlipControlsAndAcceptsARangeWithoutBank)
{
    auto& d = Dialogo();
    // Laser slips printed last: the choice persists.
    d.RadioGroup1->SetItemIndex(1);
    // Hiding the slip controls must also lift their checks. The laser method set above would
    // otherwise refuse bank 0, which here stands for all banks.
    d.MostraControlesBoleto(false);
    driver.OnModal("TF_Faturamento_Impressao_Parametros", [&d](Form&) {
        EXPECT_FALSE(d.boleto_1->Visible);
        EXPECT_FALSE(d.RadioGroup1->Visible);
        EXPECT_EQ(d.lblNomeBanco->Caption, "<Todos>");
        d.Romaneio_Inicial->set_text("100");
        d.Romaneio_Final->set_text("100");
        d.B_OK->click();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    driver.Verify();
    EXPECT_EQ(d.Banco, 0);
}

// The bank search lists the banks whose name holds the typed word, in any case.
TEST_F(ImpressaoParametrosTest, TheBankSearchFindsBanksByAWordOfTheirName)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Azul"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Banco Verde"}});
    auto& d = Dialogo();
    d.Show();
    driver.OnModal("F_PesquisaGlobal", [](Form& form) {
        auto& p = dynamic_cast<TF_PesquisaGlobal&>(form);
        // The search opens with both banks listed, so the single row after "azu" is the result of
        // the filter.
        EXPECT_EQ(p.Query.RecordCount(), 2);
        p.Word_Search->set_text("azu");
        p.B_Pesquisa->click();
        ASSERT_EQ(p.Query.RecordCount(), 1);
        p.B_OK->click();
    });
    d.SpeedButton1->click();
    driver.Verify();
    // OK in the search takes the chosen bank back to the dialog, code and name together.
    EXPECT_EQ(d.CurrencyEdit1->Value(), 341);
    EXPECT_EQ(d.lblNomeBanco->Caption, "Banco Azul");
}

TEST_F(ImpressaoParametrosTest, LeavingTheBankShowsItsName)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Azul"}});
    auto& d = Dialogo();
    d.CurrencyEdit1->SetText("341");
    // Setting the text doesn't move the focus, so the exit handler is called by hand.
    d.CurrencyEdit1Exit(d.CurrencyEdit1);
    EXPECT_EQ(d.lblNomeBanco->Caption, "Banco Azul");
    d.CurrencyEdit1->SetText("0");
    d.CurrencyEdit1Exit(d.CurrencyEdit1);
    EXPECT_EQ(d.lblNomeBanco->Caption, "<Todos>");
}

TEST_F(AcoesTest, DeliveryOrderOfARangeWithoutBilledNotesSaysSoAndOtherwisePrintsTheRangesNotes)
{
    using Imprime = std::function<void(Component*)>;
    Autorizado(128, 1);
    Manifesto(129);
    Pedido(2, 129, "F", 1, "C");
    std::set<int> impressas;
    // Stands in for the real printing while the test runs and reads the list under key 0 at that
    // moment, so the test sees the notes the printing would have worked on.
    const GanchoTemporario<Imprime> gancho(ImprimeOrdemCarregamento, [&](Component*) { impressas = Chave(0); });
    const auto faixa = [this](const char* inicial, const char* final_) { Faixa(driver, inicial, final_); };
    Mostra();
    faixa("129", "129");
    driver.ExpectMessage(MsgDlgType::Information, "Não há ordens de entrega a serem impressas !");
    // The handler is called directly, and not through click(), so that the EAbort it ends with can
    // be caught here.
    EXPECT_THROW(console->b_ordem_entregaClick(console->b_ordem_entrega), platform::db::EAbort);
    driver.Verify();
    EXPECT_TRUE(impressas.empty());
    faixa("128", "129");
    console->b_ordem_entregaClick(console->b_ordem_entrega);
    driver.Verify();
    EXPECT_EQ(impressas, (std::set<int>{1}));
}

namespace {

std::string clausulaImpressa;
// The argument is the address of the form variable and not the form itself, hence the cast to a
// pointer to a pointer. The clause goes to a global because a plain function can't capture
// anything.
void DuplicataDeTeste(void* VariavelFormulario)
{
    clausulaImpressa = (*static_cast<TF_Nota_Faturada**>(VariavelFormulario))->clausula_in;
}

}

TEST_F(AcoesTest, DuplicatasOfTheRangesNotesGoToTheConfiguredExport)
{
    // The static makes the registration happen once per process, even if the test is repeated.
    static const bool registrada = U_ImpressaoExportacoes::RegistraNaPartida(
        {"ex_duplicata_de_teste", U_ImpressaoExportacoes::RotinaVariavelFormulario{DuplicataDeTeste}});
    ASSERT_TRUE(registrada);
    Autorizado(128, 1);
    Manifesto(129);
    Pedido(2, 129, "F", 1, "GC");
    const Owned<TF_Nota_Faturada> notas(Create<TF_Nota_Faturada>(&App()));
    // The console reaches the notes window through this global. It is set back to null at the end,
    // before notas destroys the window.
    F_Nota_Faturada = notas.get();
    Mostra();
    const auto faixa = [this](const char* inicial, const char* final_) { Faixa(driver, inicial, final_); };
    faixa("130", "140");
    driver.ExpectMessage(MsgDlgType::Information, "Não há duplicatas a serem impressas !");
    console->b_imprime_duplicata->click();
    faixa("128", "129");
    // No duplicate export is configured yet, so notes are found but can't be printed; the same
    // range works once the name is set below.
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível executar a impressão da(s) duplicata(s)!");
    console->b_imprime_duplicata->click();
    driver.Verify();
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'ex_duplicata_de_teste'");
    auto* janela = dynamic_cast<TF_Nota_Faturada*>(F_Nota_Faturada.get());
    ASSERT_NE(janela, nullptr);
    // Set beforehand so that the false at the end proves the printing resets it.
    janela->VerificouCondEspeciais = true;
    faixa("128", "129");
    console->b_imprime_duplicata->click();
    driver.Verify();
    EXPECT_EQ(clausulaImpressa, "1,2");
    EXPECT_EQ(Chave(1), (std::set<int>{1, 2}));
    // The printer-file layouts read key 0, whatever the company's branch.
    EXPECT_EQ(Chave(0), (std::set<int>{1, 2}));
    EXPECT_FALSE(janela->VerificouCondEspeciais);
    F_Nota_Faturada = nullptr;
}

// The base date is asked for only when an order of the range is priced by an indexed table.
TEST_F(ImpressaoParametrosTest, ABaseDateIsAskedForOnlyForARangeWithAnIndexedPriceTable)
{
    // Table 5 has index 2 and table 6 index 1. Just the first counts as indexed, so an index of 1
    // must not ask for a date.
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 5}, {"CODIGO_INDICE", 2}});
    db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", 6}, {"CODIGO_INDICE", 1}});
    Autorizado(128, 1);
    Autorizado(129, 2);
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 5 WHERE SEQUENCIAL_PEDIDO = 1");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 6 WHERE SEQUENCIAL_PEDIDO = 2");
    auto& d = Dialogo();
    struct Caso {
        const char* inicial;
        const char* final_;
        bool pede;
    };
    // 129 alone uses table 6; 128 to 129 brings in table 5 and enables the date; the empty range
    // 130 to 140 must disable it again on the same dialog.
    for (const Caso& c : {Caso{"129", "129", false}, Caso{"128", "129", true}, Caso{"130", "140", false}}) {
        d.Romaneio_Inicial->SetText(c.inicial);
        d.Romaneio_Final->SetText(c.final_);
        d.Romaneio_FinalExit(d.Romaneio_Final);
        EXPECT_EQ(d.DataBase->Enabled, c.pede) << c.inicial << "-" << c.final_;
        if (c.pede) {
            EXPECT_EQ(d.DataBase->Date(), platform::text::EncodeDate(2024, 3, 4));
        }
    }
}

namespace {

struct BoletoImpresso {
    std::vector<std::string> titulos;
    double primeiro = 0;
    int colunas = 0, linhas = 0;
};
BoletoImpresso boletoImpresso;
// Acts as a bank's slip routine: it opens the dataset, walks through it and keeps the titles in
// the order received, the first slip number and the printer's page size. The record is emptied
// first, so nothing remains from an earlier print.
void BoletoDeTeste(platform::db::Dataset** VariavelDataset, platform::print::TRDprint** VariavelImpressora)
{
    auto& dados = **VariavelDataset;
    dados.Open();
    boletoImpresso = {};
    for (dados.First(); !dados.Eof(); dados.Next()) {
        boletoImpresso.titulos.push_back(dados.FieldByName("NUMERO_TITULO").AsString());
        boletoImpresso.primeiro = dados.FieldByName("NUMERO_PRIMEIRO_BOLETO").AsFloat();
    }
    boletoImpresso.colunas = (*VariavelImpressora)->TamanhoQteColunas;
    boletoImpresso.linhas = (*VariavelImpressora)->TamanhoQteLinhas;
}

// The slip controls of the dialog: the range, the first slip number twice and the bank.
void FaixaBoleto(ScriptedDriver& driver, const char* inicial, const char* final_, const char* banco)
{
    driver.OnModal("TF_Faturamento_Impressao_Parametros", [=](Form& form) {
        auto& d = dynamic_cast<TF_Faturamento_Impressao_Parametros&>(form);
        EXPECT_TRUE(d.boleto_1->Visible);
        d.RadioGroup1->select_item(0);
        d.Romaneio_Inicial->set_text(inicial);
        d.Romaneio_Final->set_text(final_);
        d.boleto_1->set_text("1500");
        d.boleto_2->set_text("1500");
        d.CurrencyEdit1->set_text(banco);
        d.B_OK->click();
    });
}

}

TEST_F(AcoesTest, TheSlipButtonHandsTheRangesOpenSlipTitlesToTheBanksExport)
{
    static const bool registrada = U_ImpressaoExportacoes::RegistraNaPartida(
        {"ex_boleto_de_teste", U_ImpressaoExportacoes::RotinaDatasetImpressora{BoletoDeTeste}});
    ASSERT_TRUE(registrada);
    Autorizado(128, 1);
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 10}, {"RAZAO_SOCIAL", "Mercado Dez"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"TIPO", "CO"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    // The sixth character serves as the key: "5001-2" gives 2. The titles go in backwards, so the
    // ascending order checked at the end must come from the query.
    for (const char* numero : {"5001-2", "5001-1"})
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", numero[5] - '0'}, {"CODIGO_EMPRESA", 1},
                                               {"NUMERO_TITULO", numero}, {"ID_ESPECIE_COBRANCA", 1},
                                               {"SEQUENCIAL_NOTA_SAIDA", 1}, {"CODIGO_BANCO", 237}, {"VALOR", 50}});
    Mostra();
    struct Caso {
        const char* inicial;
        const char* banco;
        const char* preparo;
        MsgDlgType tipo;
        const char* mensagem;
    };
    // Three ways to fail, one step further each time: a range without titles, titles of another
    // bank (237 and not 341), and the right bank without an account on the title or as its
    // default.
    const Caso casos[] = {
        {"130", "0", "", MsgDlgType::Information, "Não há boletos a serem impressos !"},
        {"128", "341", "", MsgDlgType::Error, "Não há boletos a serem impressos para este banco!"},
        {"128", "237", "", MsgDlgType::Error,
         "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"},
    };
    for (const Caso& c : casos) {
        FaixaBoleto(driver, c.inicial, c.inicial, c.banco);
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_THROW(console->b_imprime_boletoClick(console->b_imprime_boleto), platform::db::EAbort) << c.mensagem;
        driver.Verify();
    }
    // A default account gets past the last refusal; what is missing now is the bank's print
    // routine, which gives a warning.
    db->Execute("UPDATE TALVO_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 9");
    FaixaBoleto(driver, "128", "128", "237");
    driver.ExpectMessage(MsgDlgType::Warning, "Não foi possível executar a impressão de boletos do banco");
    console->b_imprime_boleto->click();
    driver.Verify();
    db->Execute("UPDATE TALVO_FIN.BANCO SET PROCEDURE_IMPRIME_BOLETO = 'ex_boleto_de_teste'");
    // Bank 0 asks for no bank in particular, so the routine has to be found through the titles'
    // own bank.
    FaixaBoleto(driver, "128", "128", "0");
    console->b_imprime_boleto->click();
    driver.Verify();
    EXPECT_EQ(boletoImpresso.titulos, (std::vector<std::string>{"5001-1", "5001-2"}));
    EXPECT_EQ(boletoImpresso.primeiro, 1500);
    // The page of 82 columns by 24 lines is already set on the printer when the routine is called.
    EXPECT_EQ(boletoImpresso.colunas, 82);
    EXPECT_EQ(boletoImpresso.linhas, 24);
    EXPECT_EQ(Chave(0), (std::set<int>{1}));
}
