/*
 * Runs the print dialog of an entry invoice from the list form to the configured print routine,
 * with scripted answers in place of a user. A routine registered here stores its arguments in the
 * global chamada, so the tests can tell whether, how often and with what it was called. The
 * fixture prepares the database first and then opens the list on invoice 8701. Dialog handlers and
 * expected messages must be registered before the print click, because the dialog runs inside that
 * click.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Impressao.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// What the configured print routine received.
struct Chamada {
    platform::ui::Component* dono = nullptr;
    platform::print::TRDprint* impressora = nullptr;
    double sequencial = 0;
    int vezes = 0;
} chamada;

}

EXPORTACAO_IMPRESSAO(DonoImpressoraNota, TesteImprimeNotaEntrada)
{
    // The braced list is evaluated before the assignment, so the old count is read, raised by one
    // and stored together with the new arguments.
    chamada = {Dono, Impressora, SequencialNota, chamada.vezes + 1};
}

namespace {

// Invoice 8701 of customer 77 with rural property 5 and carrier 3; the print routine configured.
class ImpressaoNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The record is global and outlives a test, so a call counted by an earlier test would
        // otherwise show up here.
        chamada = {};
        // The routine name is stored with a blank on each side. The first test still expects one
        // call, so the lookup has to ignore those blanks.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_A', "
                             "IMPRIME_NOTA_ENTRADA = ' TesteImprimeNotaEntrada '");
        db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 5}, {"DESCRICAO", "Fazenda Santa Rita"}});
        db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 6}, {"DESCRICAO", "Sítio Boa Esperança"}});
        // Entity 770 belongs to the customer, 30 and 40 to carriers 3 and 4. All start active
        // because saving the dialog refuses a carrier whose entity is inactive.
        for (int entidade : {770, 30, 40})
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", entidade}, {"ATIVA", 1}});
        db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET ID_ENTIDADE = 770 WHERE CODIGO_CLIENTE = 77");
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 3}, {"RAZAO_SOCIAL", "Transportes Rio Pardo"},
                                               {"ID_ENTIDADE", 30}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 4}, {"RAZAO_SOCIAL", "Rodoviário Pantanal"},
                                               {"ID_ENTIDADE", 40}});
        Nota(8701, "A", {{"CODIGO_CLIENTE", 77}, {"ID_PROPRIEDADE_RURAL", 5}, {"SEQUENCIAL_TRANSPORTADORA", 3}});
        // The list opens after all rows are in place, so its first query already finds invoice
        // 8701.
        lista = Lista();
        lista->Show();
        EXPECT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    }
    void TearDown() override
    {
        // The list is released before the base teardown, since its query works on that fixture's
        // database.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // The cast is unchecked, so this may be used only inside a handler registered for
    // F_Nota_Entrada_Impressao.
    static TF_Nota_Entrada_Impressao& Dialogo(Form& f) { return static_cast<TF_Nota_Entrada_Impressao&>(f); }
    // Setting the text does not stand for leaving the field, so the exit handler is called by
    // hand; the tests read the looked-up name right after it.
    static void Digita(TF_Nota_Entrada_Impressao::Campo& Campo, const std::string& Texto)
    {
        Campo.codigo->SetText(Texto);
        Campo.codigo->OnExit(Campo.codigo);
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

TEST_F(ImpressaoNotaEntradaTest, TheParametersAreSavedAndTheConfiguredRoutineGetsOwnerPrinterAndInvoice)
{
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Impressao", [](Form& f) {
        auto& d = Dialogo(f);
        EXPECT_EQ(d.Cliente.nome->Caption, "Açougue Bom Corte");
        EXPECT_TRUE(d.Propriedade.codigo->Visible);
        EXPECT_EQ(d.Propriedade.nome->Caption, "Fazenda Santa Rita");
        EXPECT_EQ(d.Transportadora.nome->Caption, "Transportes Rio Pardo");
        Digita(d.Transportadora, "4");
        EXPECT_EQ(d.Transportadora.nome->Caption, "Rodoviário Pantanal");
        Digita(d.Propriedade, "6");
        EXPECT_EQ(d.Propriedade.nome->Caption, "Sítio Boa Esperança");
        d.B_OK->Click();
    });
    // With 0 here the click goes to the configured routine; the case table below shows that 1 can
    // end without a call.
    lista->utiliza_nfe = 0;
    lista->b_imprime_notaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(lista->situacao_impressao, "I");
    EXPECT_EQ(lista->id_propriedade, 6);
    // Reads the table rather than the dataset, which proves that carrier 4 and property 6 were
    // really saved and not just shown.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TRANSPORTADORA || '/' || ID_PROPRIEDADE_RURAL FROM TALVO_MAT.NOTA_ENTRADA "
                    "WHERE SEQUENCIAL_NOTA_ENTRADA = 8701"),
              "4/6");
    EXPECT_EQ(chamada.vezes, 1);
    EXPECT_EQ(chamada.dono, lista.get());
    EXPECT_EQ(chamada.impressora, &lista->RDprint);
    EXPECT_EQ(chamada.sequencial, 8701);
    // The global dialog pointer must be empty again once the click returns.
    EXPECT_FALSE(F_Nota_Entrada_Impressao);
}

TEST_F(ImpressaoNotaEntradaTest, AnUnknownCustomerKeepsTheDialogOpenButTheThirdMethodTakesIt)
{
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 999");
    // The row was changed behind the list, so it is queried again and the cursor put back on 8701
    // before printing.
    lista->btnLocaliza->Click();
    ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Impressao::kClienteNaoCadastrado, mrOk);
    driver.OnModal("F_Nota_Entrada_Impressao", [](Form& f) {
        Dialogo(f).B_OK->Click();
        // A ModalResult still at mrNone means that OK was refused and the dialog stays open; the
        // handler then has to cancel it for the click to return.
        EXPECT_EQ(f.ModalResult, mrNone);
        Dialogo(f).B_Cancela->Click();
    });
    lista->b_imprime_notaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(chamada.vezes, 0);
    EXPECT_EQ(lista->id_propriedade, 0);

    // Under this method the customer field is hidden and unknown customer 999 no longer blocks OK,
    // so the same invoice now prints with its property 5.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    driver.OnModal("F_Nota_Entrada_Impressao", [](Form& f) {
        auto& d = Dialogo(f);
        EXPECT_FALSE(d.Cliente.codigo->Visible);
        EXPECT_EQ(d.Propriedade.codigo->Text(), "5");
        d.B_OK->Click();
    });
    lista->utiliza_nfe = 0;
    lista->b_imprime_notaClick(nullptr);
    driver.Verify();
    EXPECT_EQ(chamada.vezes, 1);
    EXPECT_EQ(lista->id_propriedade, 5);
}

TEST_F(ImpressaoNotaEntradaTest, TheNFeFlagTheEnvironmentAndTheConfiguredNameDecideWhatPrints)
{
    const std::string semCategoria = "Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de "
                                     "Categoria de nota de entrada, codigo 10, deve ser marcada.";
    const std::string semRotina = "Não foi possível executar a impressão da nota!";
    struct Caso {
        int nfe, ambiente, imprimeNota;
        const char* rotina;
        std::vector<std::pair<MsgDlgType, std::string>> mensagens;
        int chamadas;
    };
    // Columns are NF-e flag, environment, category print flag, routine name, messages and calls.
    // With 1/1/0 the category warning ends the print, while 1/2/0 gives the same warning and still
    // calls the routine once. A name differing only in case is not found, and flag 2 gives neither
    // message nor call.
    const Caso casos[] = {
        {1, 1, 0, "TesteImprimeNotaEntrada", {{MsgDlgType::Warning, semCategoria}}, 0},
        {1, 2, 0, "TesteImprimeNotaEntrada", {{MsgDlgType::Warning, semCategoria}}, 1},
        {1, 1, 1, "TesteImprimeNotaEntrada", {}, 0},
        {0, 1, 1, "", {{MsgDlgType::Error, semRotina}}, 0},
        {0, 1, 0, "testeimprimenotaentrada", {{MsgDlgType::Error, semRotina}}, 0},
        {2, 2, 0, "TesteImprimeNotaEntrada", {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.nfe) + "/" + std::to_string(c.ambiente) + "/" + std::to_string(c.imprimeNota) +
                     " " + c.rotina);
        chamada = {};
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_NOTA_ENTRADA = :R", {{"R", Variant(c.rotina)}});
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = :I",
                             {{"I", Variant(c.imprimeNota)}});
        // The configuration and category were just changed, so the list is queried again and
        // repositioned before each print.
        lista->btnLocaliza->Click();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(8701)));
        lista->utiliza_nfe = c.nfe;
        lista->tipo_ambiente = c.ambiente;
        ScriptedDriver driver;
        driver.OnModal("F_Nota_Entrada_Impressao", [](Form& f) { Dialogo(f).B_OK->Click(); });
        for (const auto& [tipo, texto] : c.mensagens)
            driver.ExpectMessage(tipo, texto, mrOk);
        lista->b_imprime_notaClick(nullptr);
        driver.Verify();
        EXPECT_EQ(chamada.vezes, c.chamadas);
    }
}

}

namespace {

TEST_F(ImpressaoNotaEntradaTest, ASaveRefusedByTheInvoiceRulesCancelsTheChangeAndPrintsNothing)
{
    // Entity 40 belongs to carrier 4, the one typed in the dialog below, while the stored carrier
    // 3 stays active.
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 40");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
                         mrOk);
    driver.OnModal("F_Nota_Entrada_Impressao", [](Form& f) {
        Digita(Dialogo(f).Transportadora, "4");
        Dialogo(f).B_OK->Click();
    });
    lista->utiliza_nfe = 0;
    // The refusal leaves the click as an exception, so the print step after the save is never
    // reached.
    EXPECT_ANY_THROW(lista->b_imprime_notaClick(nullptr));
    driver.Verify();
    // The pending edit must be cancelled, not left open: the dataset is back in Browse and the
    // carrier reads 3 again, in the list as in the table.
    EXPECT_EQ(lista->Q_Nota_Entrada.State(), platform::db::DatasetState::Browse);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 3);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_TRANSPORTADORA FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 8701"), "3");
    EXPECT_EQ(chamada.vezes, 0);
}

}
