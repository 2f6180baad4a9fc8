/*
 * Links customer return reports to a purchase invoice and checks the totals, dates, financial rule
 * and locked fields that follow, as well as the choice of the origin invoice for a complement.
 * Each test first stores its reports or other invoices, then opens invoice 900 in edit through the
 * list, and only then presses the buttons. The header window, the report group and the tests share
 * the list's query, so values set by a click can be read from the current record before looking at
 * the database. Search windows and messages are answered by a scripted driver, queued ahead of the
 * click.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"

#include <memory>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// Several SQL texts and expected values below write 900 out, so they have to change together with
// this constant.
constexpr int kNotaBoletim = 900;

// A return category that marks its reports invoiced, a complement category, and reports of customer 77.
class BoletimNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 13}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 13},
                                                       {"DESCRICAO", "Complemento"}, {"NOTA_COMPLEMENTO", 1},
                                                       {"ID_MODELO_DOCUMENTO_EFD", 2}});
        // Category 12 and customer 77 are updated here and not inserted, so the base fixture must
        // already have created them; an UPDATE that meets no row would change nothing and leave
        // the report group without its setting.
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 12");
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 777}, {"ATIVA", 1}});
        db.Session().Execute("UPDATE TALVO_FIN.CLIENTE SET ID_ENTIDADE = 777 WHERE CODIGO_CLIENTE = 77");
    }
    void TearDown() override
    {
        // The header's main table points into the list, so the list is released first and the base
        // fixture is taken down after it, the reverse of SetUp.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Extra gives the invoice's fields that differ per test. The invoice has to be stored before
    // the list is shown, and the query has to stand on it before the header takes it as main
    // table. A failed assertion here leaves this method but not the calling test.
    void Abre(std::map<std::string, Variant> Extra)
    {
        Nota(kNotaBoletim, "A", Extra);
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaBoletim)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // The list opens the window on its record in edit.
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().Show();
        Boletins().Mostra();
    }
    void AbreDevolucao()
    {
        // The issue date is null and both totals are zero, so a date or value found after linking
        // can only have come from the reports. The partner is customer 77, the owner of the
        // reports, and not a supplier.
        Abre({{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(12)}, {"CODIGO_FORNECEDOR", Variant::Null()},
              {"CODIGO_CLIENTE", Variant(77)}, {"DATA_EMISSAO", Variant::Null()}, {"TOTAL_PRODUTOS", Variant(0)},
              {"VALOR_TOTAL", Variant(0)}});
    }
    // A "KG" item is priced by peso and a "UN" item by quantidade; the tests leave the other
    // measure at zero.
    struct Item {
        const char* unidade;
        double peso, quantidade, unitario;
        int produto;
    };
    // The order number equals the report's id, which lets a test attach an order to a report by
    // inserting it with the same number. NotaEntrada presets the link to an invoice, and null
    // leaves the report free.
    void Boletim(int Id, std::initializer_list<Item> Itens, const Variant& NotaEntrada = Variant::Null())
    {
        db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV", {{"ID_BOLETIM_OCORRENCIA_DEV", Id}, {"SEQUENCIAL_PEDIDO", Id},
                                                       {"CODIGO_CLIENTE", 77}, {"CODIGO_EMPRESA", 1}, {"OPERACAO", "P"},
                                                       {"NOTA_ENTRADA", 0}, {"SEQUENCIAL_NOTA_ENTRADA", NotaEntrada}});
        int n = 0;
        for (const Item& i : Itens)
            db.Insert("TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                      {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", Id * 10 + ++n}, {"ID_BOLETIM_OCORRENCIA_DEV", Id},
                       {"SEQUENCIAL_PEDIDO", Id}, {"SEQUENCIAL_PRODUTO", i.produto}, {"CODIGO_UNIDADE_MEDIDA", i.unidade},
                       {"PESO", i.peso}, {"QUANTIDADE", i.quantidade}, {"VALOR_UNITARIO", i.unitario}});
    }
    // The search answers with the row of this key in its first column.
    void Escolhe(ScriptedDriver& driver, int Chave, std::shared_ptr<int> Oferecidas = nullptr)
    {
        // The handler runs when a later click opens the search, after this method has returned, so
        // it holds the key and the shared counter by value.
        driver.OnModal("F_PesquisaGlobal", [Chave, Oferecidas](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal&>(form);
            if (Oferecidas)
                *Oferecidas = pesquisa.Query.RecordCount();
            ASSERT_TRUE(pesquisa.Query.Locate(pesquisa.Query.Fields()[0].FieldName(), Variant(Chave)));
            pesquisa.B_OKClick(nullptr);
        });
    }
    // The word search answers with the row of this key in its last column.
    void EscolheNota(ScriptedDriver& driver, int Chave, std::shared_ptr<int> Oferecidas)
    {
        driver.OnModal("F_PesquisaGlobal5", [Chave, Oferecidas](Form& form) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal5&>(form);
            EXPECT_TRUE(pesquisa.Panel1->Visible) << "a word search";
            *Oferecidas = pesquisa.Query.RecordCount();
            auto& q = pesquisa.Query;
            // The key is matched on the last column of the result, so this helper depends on the
            // column order of the query behind the word search.
            ASSERT_TRUE(q.Locate(q.Fields()[q.Fields().Count() - 1].FieldName(), Variant(Chave)));
            pesquisa.B_OKClick(nullptr);
        });
    }
    double Campo(const char* Nome) { return lista->Q_Nota_Entrada.FieldByName(Nome).AsFloat(); }

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    ComplementoBoletim& Boletins() { return *Cabecalho().Documentos->Complemento; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(BoletimNotaEntradaTest, AFirstReportGivesTheInvoiceItsValueAndDateAndALaterOneAdds)
{
    // The kilos give 10.5 x 3.333 = 34.9965, which rounds to 35.00, and the units give 4 x 12.5 =
    // 50, together 85. Report 6 has two rows of product 3: their weights add up to 0.67 at price
    // 1, while rounding each row to 0.34 first would give 0.68.
    Boletim(5, {{"KG", 10.5, 0, 3.333, 1}, {"UN", 0, 4, 12.5, 2}});
    Boletim(6, {{"KG", 0.335, 0, 1, 3}, {"KG", 0.335, 0, 1, 3}});
    AbreDevolucao();
    EXPECT_TRUE(Boletins().GroupBox6->Visible);
    EXPECT_FALSE(Boletins().gbNFOrigem->Visible);
    ScriptedDriver driver;
    ASSERT_TRUE(Cabecalho().DBEdit7->CanFocus());
    // The focus is first put on another field, so the check after the click shows that linking
    // moved it.
    Cabecalho().DBEdit7->SetFocus();
    Escolhe(driver, 5);
    Boletins().SpeedButton8Click(nullptr);
    EXPECT_EQ(Cabecalho().ActiveControl(), Cabecalho().DBEdit29) << "the products value is left for the services";
    EXPECT_EQ(Campo("TOTAL_PRODUTOS"), 85);
    EXPECT_EQ(Campo("VALOR_TOTAL"), 85);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("DATA_EMISSAO").AsDateTime(),
              platform::text::DateOf(U_TALVO::DataHoraServidor()));
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA || ':' || NOTA_ENTRADA FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV"
                    " WHERE ID_BOLETIM_OCORRENCIA_DEV = 5"),
              "900:1");
    Escolhe(driver, 6);
    Boletins().SpeedButton8Click(nullptr);
    EXPECT_DOUBLE_EQ(Campo("TOTAL_PRODUTOS"), 85.67) << "one product's kilos are priced together";
    // The database is read as well as the record, because the total must already be stored without
    // a separate save of the header. The comma is the decimal sign of the database's text form.
    EXPECT_EQ(Valor("SELECT TOTAL_PRODUTOS FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900"), "85,67")
        << "a link saves the header with the items' amounts";
    EXPECT_EQ(Boletins().Q_BO.RecordCount(), 2);

    driver.ExpectMessage(MsgDlgType::Confirmation, kExcluirBoletim, mrYes);
    // The removal works on the current row of Q_BO, so the cursor is put on report 5 first. What
    // remains is 85.67 - 85 = 0.67, the value of report 6.
    ASSERT_TRUE(Boletins().Q_BO.Locate("ID_BOLETIM_OCORRENCIA_DEV", Variant(5)));
    Boletins().SpeedButton9Click(nullptr);
    driver.Verify();
    EXPECT_DOUBLE_EQ(Campo("TOTAL_PRODUTOS"), 0.67);
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_NOTA_ENTRADA, 0) || ':' || NOTA_ENTRADA FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV"
                    " WHERE ID_BOLETIM_OCORRENCIA_DEV = 5"),
              "0:0");
}

// Linking a report of a card-paid order makes the return a refund and locks the rule; unlinking it frees the rule.
TEST_F(BoletimNotaEntradaTest, AReportOfACardPaidOrderMakesTheReturnARefundUntilItIsUnlinked)
{
    // The start date is counted back from the server's own day, so the new rule is in force
    // whenever the test runs.
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 30");
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"TIPO", "CT"}});
    // Order 5 has the number of report 5, which ties that report to the collection kind of type
    // "CT". Report 6 has no order stored and therefore counts as not paid by card.
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 5}, {"ID_ESPECIE_COBRANCA", 9}});
    Boletim(5, {{"UN", 0, 1, 10, 1}});
    Boletim(6, {{"UN", 0, 1, 20, 2}});
    AbreDevolucao();
    auto& regra = *Boletins().cxDB_RegraFinanceira;
    ASSERT_TRUE(Boletins().GRB_RegraFinanceira->Visible);
    // The field is read anew at each call, since linking and unlinking change the record between
    // the checks.
    const auto campo = [&] { return lista->Q_Nota_Entrada.FieldByName("REGRA_FINANCEIRA_DEVOLUCAO").AsString(); };
    ScriptedDriver driver;
    Escolhe(driver, 6);
    Boletins().SpeedButton8Click(nullptr);
    EXPECT_TRUE(regra.Enabled) << "an order not paid by card";
    // A rule is set by hand while the control is still free, before the card-paid report is linked
    // and the field has to read "R".
    regra.SetItemIndex(1);
    Escolhe(driver, 5);
    Boletins().SpeedButton8Click(nullptr);
    EXPECT_EQ(campo(), "R");
    EXPECT_FALSE(regra.Enabled);
    driver.ExpectMessage(MsgDlgType::Confirmation, kExcluirBoletim, mrYes);
    ASSERT_TRUE(Boletins().Q_BO.Locate("ID_BOLETIM_OCORRENCIA_DEV", Variant(5)));
    Boletins().SpeedButton9Click(nullptr);
    driver.Verify();
    EXPECT_TRUE(regra.Enabled) << "the card-paid order's report is gone";
    // Unlinking gives the control back but does not undo the value: "R" stays until somebody
    // chooses another rule.
    EXPECT_EQ(campo(), "R");
}

TEST_F(BoletimNotaEntradaTest, AReportAnotherLiveInvoiceSettlesOrWithoutItemsIsNotLinked)
{
    Nota(950, "A");
    // Report 5 already belongs to invoice 950, and report 7 has no items. Both can still be picked
    // in the search; the refusal comes after the choice, as a warning, and leaves the total and
    // the links untouched.
    Boletim(5, {{"KG", 1, 0, 10, 1}}, Variant(950));
    Boletim(7, {});
    AbreDevolucao();
    ScriptedDriver driver;
    Escolhe(driver, 5);
    driver.ExpectMessage(MsgDlgType::Warning, MensagemBoletimCadastrado("950"));
    Boletins().SpeedButton8Click(nullptr);
    Escolhe(driver, 7);
    driver.ExpectMessage(MsgDlgType::Warning, kBoletimSemItens);
    Boletins().SpeedButton8Click(nullptr);
    driver.Verify();
    EXPECT_EQ(Campo("TOTAL_PRODUTOS"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV WHERE SEQUENCIAL_NOTA_ENTRADA = 900"), "0");
}

TEST_F(BoletimNotaEntradaTest, TheComplementsOriginIsChosenAmongThePartnersInvoices)
{
    Nota(801, "A", {{"SERIE", Variant("2")}});
    // Invoice 802 has another supplier, so the search must leave it out. That makes the offered
    // count 2, invoice 801 and invoice 900 itself.
    Nota(802, "A", {{"CODIGO_FORNECEDOR", Variant(77)}});
    Abre({{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(13)}});
    EXPECT_TRUE(Boletins().gbNFOrigem->Visible);
    EXPECT_FALSE(Boletins().GroupBox6->Visible);
    ScriptedDriver driver;
    auto oferecidas = std::make_shared<int>(0);
    EscolheNota(driver, 801, oferecidas);
    Boletins().b_NF_OrigemClick(nullptr);
    driver.Verify();
    EXPECT_EQ(*oferecidas, 2) << "the supplier's own invoices: 801 and this one";
    // The choice copies the number and series of the origin invoice, while the supplier of the
    // complement stays 500.
    EXPECT_EQ(Campo("NOTA_COMPLEMENTO"), 801);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SERIE_COMPLEMENTO").AsString(), "2");
    EXPECT_EQ(Campo("CODIGO_FORNECEDOR"), 500);
}

TEST_F(BoletimNotaEntradaTest, APrintedReturnWithLinkedReportsLocksItsDatesWhileTheButtonsFollowTheEditing)
{
    // The report is linked in the database before the window opens, so the lock on the dates comes
    // from the stored link and not from a click on the button.
    Boletim(5, {{"KG", 1, 0, 10, 1}}, Variant(kNotaBoletim));
    Abre({{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(12)}, {"CODIGO_FORNECEDOR", Variant::Null()},
          {"CODIGO_CLIENTE", Variant(77)}});
    lista->Q_Nota_Entrada.FieldByName("IMPRIME_NOTA").SetAsInteger(1);
    auto& cabecalho = Cabecalho();
    EXPECT_TRUE(Boletins().SpeedButton8->Enabled);
    EXPECT_TRUE(Boletins().SpeedButton9->Enabled);
    ScriptedDriver driver;
    // One warning is expected for each date field, in the order in which the fields are entered
    // below. No third message is queued, so entering the entry date of an unprinted invoice must
    // stay silent.
    driver.ExpectMessage(MsgDlgType::Warning, kDataEntradaComBoletim)
        .ExpectMessage(MsgDlgType::Warning, kDataEmissaoComBoletim);
    cabecalho.DBDateEdit1Enter(cabecalho.DBDateEdit1);
    cabecalho.dbDataEmissaoEnter(cabecalho.dbDataEmissao);
    driver.Verify();
    EXPECT_TRUE(cabecalho.DBDateEdit1->ReadOnly);
    EXPECT_TRUE(cabecalho.dbDataEmissao->ReadOnly);

    lista->Q_Nota_Entrada.FieldByName("IMPRIME_NOTA").SetAsInteger(0);
    cabecalho.DBDateEdit1Enter(cabecalho.DBDateEdit1);
    EXPECT_FALSE(cabecalho.DBDateEdit1->ReadOnly) << "an invoice the company does not print may change its dates";

    // Cancelling takes the query out of edit, and ExibeGrupoBoletim then works out the buttons
    // again from that state.
    lista->Q_Nota_Entrada.Cancel();
    Boletins().ExibeGrupoBoletim();
    EXPECT_FALSE(Boletins().SpeedButton8->Enabled);
    EXPECT_FALSE(Boletins().SpeedButton9->Enabled);
}

TEST_F(BoletimNotaEntradaTest, WithoutTheCategorysBulletinTheDatesAreLeftAloneAndALivestockOrderDisablesTheButtons)
{
    Boletim(5, {{"KG", 1, 0, 10, 1}}, Variant(kNotaBoletim));
    Abre({{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(13)}});
    lista->Q_Nota_Entrada.FieldByName("IMPRIME_NOTA").SetAsInteger(1);
    auto& cabecalho = Cabecalho();
    // The field is made writable by hand, so the check shows that entering it did not lock it,
    // although a report is linked and the invoice is printed.
    cabecalho.DBDateEdit1->ReadOnly = false;
    cabecalho.DBDateEdit1Enter(cabecalho.DBDateEdit1);
    EXPECT_FALSE(cabecalho.DBDateEdit1->ReadOnly);
    EXPECT_FALSE(Boletins().SpeedButton8->Enabled);

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1,"
                         " EXIGE_ORDEM_COMPRA_ANIMAIS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 13");
    // The category was changed in the database behind the open window, so the exit of its field is
    // run to read it again.
    cabecalho.DBEdit28Exit(cabecalho.b_categoria);
    // The print mark is set again after the category's exit, so the lock below does not depend on
    // what that exit left in the field.
    lista->Q_Nota_Entrada.FieldByName("IMPRIME_NOTA").SetAsInteger(1);
    EXPECT_FALSE(Boletins().GroupBox6->Visible);
    EXPECT_FALSE(Boletins().SpeedButton8->Enabled) << "the livestock order takes the bulletin back";
    EXPECT_FALSE(Boletins().SpeedButton9->Enabled);
    ScriptedDriver driver;
    // The group and its buttons give way to the livestock order, but the date lock looks at the
    // category's own request for reports, so the warning still comes.
    driver.ExpectMessage(MsgDlgType::Warning, kDataEntradaComBoletim);
    cabecalho.DBDateEdit1Enter(cabecalho.DBDateEdit1);
    driver.Verify();
    EXPECT_TRUE(cabecalho.DBDateEdit1->ReadOnly) << "the category still asks for bulletins";
}
