#include "AcoesFixture.h"

#include "billing/U_Faturamento_Impressao_Parametros.h"
#include "billing/U_nota_faturada.h"
#include "core/U_ImpressaoExportacoes.h"
#include "platform/db/Errors.h"

namespace {

// The print-parameter dialog's next show asks for the manifest range and ends with OK.
void Faixa(ScriptedDriver& driver, const char* inicial, const char* final_)
{
    driver.OnModal("TF_Faturamento_Impressao_Parametros", [=](Form& form) {
        auto& d = dynamic_cast<TF_Faturamento_Impressao_Parametros&>(form);
        d.Romaneio_Inicial->set_text(inicial);
        d.Romaneio_Final->set_text(final_);
        d.B_OK->click();
    });
}

class ImpressaoParametrosTest : public AcoesTest {
protected:
    void TearDown() override
    {
        dialogo.reset();
        AcoesTest::TearDown();
    }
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
            for (auto [campo, texto] : {std::pair{d.boleto_1, c.boleto1}, {d.boleto_2, c.boleto2}, {d.CurrencyEdit1, c.banco}})
                if (*texto)
                    campo->set_text(texto);
            if (*c.mensagem)
                driver.ExpectMessage(c.mensagemTipo, c.mensagem);
            d.B_OK->click();
            if (d.ModalResult == mrNone)
                d.B_Cancela->click();
        });
        resultado = d.ShowModal();
        driver.Verify();
        EXPECT_EQ(resultado, *c.mensagem ? mrCancel : mrOk) << c.mensagem;
        if (std::string(c.mensagem) == "Número do boleto não confere! Digite novamente!") {
            EXPECT_EQ(d.boleto_1->Text() + d.boleto_2->Text(), "");
        }
        EXPECT_EQ(d.Metodo_Impressao, c.tipo == 0 ? "M" : "L");
    }
}

TEST_F(ImpressaoParametrosTest, TheDeliveryOrderHidesTheSlipControlsAndAcceptsARangeWithoutBank)
{
    auto& d = Dialogo();
    // Laser slips printed last: the choice persists.
    d.RadioGroup1->SetItemIndex(1);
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

TEST_F(ImpressaoParametrosTest, LeavingTheBankShowsItsName)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Azul"}});
    auto& d = Dialogo();
    d.CurrencyEdit1->SetText("341");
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
    const GanchoTemporario<Imprime> gancho(ImprimeOrdemCarregamento, [&](Component*) { impressas = Chave(0); });
    const auto faixa = [this](const char* inicial, const char* final_) { Faixa(driver, inicial, final_); };
    Mostra();
    faixa("129", "129");
    driver.ExpectMessage(MsgDlgType::Information, "Não há ordens de entrega a serem impressas !");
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
void DuplicataDeTeste(void* VariavelFormulario)
{
    clausulaImpressa = (*static_cast<TF_Nota_Faturada**>(VariavelFormulario))->clausula_in;
}

}

TEST_F(AcoesTest, DuplicatasOfTheRangesNotesGoToTheConfiguredExport)
{
    static const bool registrada = U_ImpressaoExportacoes::RegistraNaPartida(
        {"ex_duplicata_de_teste", U_ImpressaoExportacoes::RotinaVariavelFormulario{DuplicataDeTeste}});
    ASSERT_TRUE(registrada);
    Autorizado(128, 1);
    Manifesto(129);
    Pedido(2, 129, "F", 1, "GC");
    const Owned<TF_Nota_Faturada> notas(Create<TF_Nota_Faturada>(&App()));
    F_Nota_Faturada = notas.get();
    Mostra();
    const auto faixa = [this](const char* inicial, const char* final_) { Faixa(driver, inicial, final_); };
    faixa("130", "140");
    driver.ExpectMessage(MsgDlgType::Information, "Não há duplicatas a serem impressas !");
    console->b_imprime_duplicata->click();
    faixa("128", "129");
    driver.ExpectMessage(MsgDlgType::Error, "Não foi possível executar a impressão da(s) duplicata(s)!");
    console->b_imprime_duplicata->click();
    driver.Verify();
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_DUPLICATA = 'ex_duplicata_de_teste'");
    faixa("128", "129");
    console->b_imprime_duplicata->click();
    driver.Verify();
    EXPECT_EQ(clausulaImpressa, "1,2");
    EXPECT_EQ(Chave(1), (std::set<int>{1, 2}));
    F_Nota_Faturada = nullptr;
}
