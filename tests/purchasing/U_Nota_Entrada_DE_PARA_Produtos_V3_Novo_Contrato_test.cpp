/*
 * Tests how the XML import form ties a note to a supplier contract and one of its instalments. The
 * fixture seeds contracts, payable titles and an invoice, then opens the form on a sample XML; the
 * tests call the form's event handlers directly. A ScriptedDriver stands in for the user: it is
 * given its answer before the handler runs, because the modal search or the warning appears inside
 * that call, and is verified afterwards. Between them the tests cover choosing through the search,
 * the refusals and the category that brings up the contract group.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::text::EncodeDate;

namespace {

// Contract 97900 of the supplier: C-1 open, C-2 settled, C-3 tied to another invoice. Contract 97910 of the
// supplier has nothing open; contract 97920 belongs to the carrier.
class ContratoTest : public ImportacaoXmlTest {
protected:
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;

    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        db.Insert("TALVO_FIN.TIPO_CONTRATO", {{"ID_TIPO_CONTRATO", 1}, {"DESCRICAO", "Serviços"}});
        for (const auto& [contrato, fornecedor] :
             {std::pair{97900, 97800}, std::pair{97910, 97800}, std::pair{97920, 97801}})
            db.Insert("TALVO_FIN.CONTRATO", {{"ID_CONTRATO", contrato}, {"DESCRICAO", "Manutenção " + std::to_string(contrato)},
                                             {"CODIGO_FORNECEDOR", fornecedor}, {"ID_TIPO_CONTRATO", 1}});
        struct Titulo {
            int sequencial, contrato;
            const char* numero;
            double valor;
            int mes;
            bool baixado;
        };
        // Only the month of the due date varies: mes 1 makes C-1 fall due on 10 January 2027, the
        // date the first test expects back. All of these dates lie after the entry date set below.
        for (const Titulo& t : {Titulo{97901, 97900, "C-1", 100, 1, false}, Titulo{97902, 97900, "C-2", 50, 2, true},
                                Titulo{97903, 97900, "C-3", 70, 3, false}, Titulo{97911, 97910, "D-1", 30, 1, true},
                                Titulo{97921, 97920, "E-1", 40, 1, false}}) {
            // Every title carries the same SEQUENCIAL_NOTA_ENTRADA, so this column does not set
            // C-3 apart; the invoice inserted after the loop does.
            db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", t.sequencial}, {"ID_CONTRATO", t.contrato},
                                                 {"NUMERO_TITULO", t.numero}, {"VALOR", t.valor},
                                                 {"SEQUENCIAL_NOTA_ENTRADA", 1},
                                                 {"DATA_VENCIMENTO", EncodeDate(2027, t.mes, 10)}});
            // A title counts as settled once DATA_BAIXA is filled. Open titles get no value for it
            // in the insert.
            if (t.baixado)
                db.Session().Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = DATA_VENCIMENTO WHERE "
                                     "SEQUENCIAL_TITULO_PAGAR = " + std::to_string(t.sequencial));
        }
        // The link runs from the invoice to the title: this note points at 97903, so C-3 is
        // unsettled yet must not be offered.
        db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97950}, {"CODIGO_EMPRESA", 1},
                                             {"SEQUENCIAL_TITULO_PAGAR", 97903}});
        form = Importacao("nfe400_compra.xml", "NFE");
        form->codFornec = 97800;
        // Entry date that the due date checks compare against; the refusal test uses the day
        // before it and the day itself.
        form->edt_Data->SetText("15/12/2026");
    }

    void TearDown() override
    {
        // The form goes before the base fixture is torn down, the reverse of the order in SetUp.
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    // The search shows its rows' first column; it takes the row of Escolhido.
    static void Pesquisa(ScriptedDriver& Driver, std::set<std::string>& Oferecidos, const std::string& Escolhido,
                         std::vector<std::string>* Colunas = nullptr)
    {
        // The handler runs after Pesquisa has returned, so Escolhido is captured by value.
        // Oferecidos and Colunas still refer to the caller's objects, which must outlive the
        // driver.
        Driver.OnModal("F_PesquisaGlobal5", [&Oferecidos, Escolhido, Colunas](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            // With a null Colunas the condition fails at once and no column names are collected.
            for (int i = 0; Colunas && i < q.Fields().Count(); ++i)
                Colunas->push_back(q.Fields()[i].FieldName());
            for (q.First(); !q.Eof(); q.Next())
                Oferecidos.insert(q.Fields()[0].AsString());
            // The first pass left the query at its end, so this one starts over and stops with the
            // cursor on the chosen row, which OK then takes.
            for (q.First(); !q.Eof() && q.Fields()[0].AsString() != Escolhido; q.Next()) {
            }
            ASSERT_FALSE(q.Eof()) << Escolhido << " offered";
            F_PesquisaGlobal5->B_OK->click();
        });
    }
};

}

TEST_F(ContratoTest, TheSuppliersPendingContractAndItsOpenInstalmentAreChosenIntoTheNote)
{
    platform::ui::Owned<TF_Nota_Entrada_Novo> lista(Create<TF_Nota_Entrada_Novo>(nullptr));
    // Set before anything is chosen, since the last assertion expects the instalment number to
    // reach this form.
    F_Nota_Entrada_Novo = lista.get();
    std::set<std::string> contratos, parcelas;
    {
        ScriptedDriver driver;
        Pesquisa(driver, contratos, "97900");
        int tecla = VK_F3;
        form->edtContratoKeyDown(form->edtContrato, tecla);
        driver.Verify();
    }
    // 97910 is left out because its only title is settled, and 97920 because it belongs to
    // supplier 97801.
    EXPECT_EQ(contratos, (std::set<std::string>{"97900"})) << "the supplier's contract with something open";
    EXPECT_EQ(form->edtContrato->Text(), "97900");
    EXPECT_EQ(form->txtContrato->Caption, "Manutenção 97900");
    std::vector<std::string> colunas;
    {
        // The instalment search depends on the contract chosen above; without one it is refused,
        // as the next test shows.
        ScriptedDriver driver;
        Pesquisa(driver, parcelas, "97901", &colunas);
        form->btnParcelaClick(form->btnParcela);
        driver.Verify();
    }
    EXPECT_EQ(parcelas, (std::set<std::string>{"97901"})) << "neither the settled nor the one of another invoice";
    EXPECT_EQ(colunas, (std::vector<std::string>{"Sequencial", "Número Título", "Data Vencimento", "Valor"}));
    EXPECT_EQ(form->SeqTituloPagar, 97901);
    EXPECT_EQ(form->NumeroTitulo, "C-1");
    EXPECT_EQ(form->edtParcela->Text(), "C-1");
    EXPECT_EQ(form->edtDataVencimento->Date(), EncodeDate(2027, 1, 10));
    EXPECT_EQ(form->txtValor->Caption, "100,00");
    EXPECT_EQ(lista->v_numero_titulo, "C-1") << "the header form takes it for the new note";
}

TEST_F(ContratoTest, AContractWithoutSupplierOrAnInstalmentWithoutContractIsRefused)
{
    // prepara puts the form into the refused state, age fires the handler, and aviso is the exact
    // warning expected.
    struct Caso {
        const char* nome;
        std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> prepara, age;
        const char* aviso;
    };
    const Caso casos[] = {
        {"contract search without supplier", [](auto& f) { f.codFornec = 0; },
         [](auto& f) { f.btnContratoClick(f.btnContrato); }, "É necessário informar o fornecedor!"},
        {"contract typed without supplier", [](auto& f) { f.codFornec = 0; f.edtContrato->SetText("97900"); },
         [](auto& f) { f.edtContratoExit(f.edtContrato); }, "É necessário informar o fornecedor!"},
        {"instalment search without contract", [](auto&) {}, [](auto& f) { f.btnParcelaClick(f.btnParcela); },
         "É necessário informar o contrato antes de pesquisar a parcela!"},
        {"instalment typed without contract", [](auto& f) { f.edtParcela->SetText("C-1"); },
         [](auto& f) { f.edtParcelaExit(f.edtParcela); }, "É necessário informar o contrato!"},
        {"instalment due before the entry",
         [](auto& f) { f.contrato_despesa = 1; f.edtDataVencimento->SetText("14/12/2026"); },
         [](auto& f) { f.edtDataVencimentoExit(f.edtDataVencimento); },
         "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
         "contrato!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One form serves all the cases, so each starts from the same state; the first two, for
        // instance, set the supplier to 0.
        form->codFornec = 97800;
        form->contrato_despesa = 0;
        for (CustomEdit* e : std::initializer_list<CustomEdit*>{form->edtContrato, form->edtParcela, form->edtDataVencimento})
            e->SetText("");
        form->txtContrato->Caption = "antes";
        c.prepara(*form);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, c.aviso);
        // A refusal has two parts: the warning is shown, and EAbort leaves the handler.
        EXPECT_THROW(c.age(*form), platform::db::EAbort);
        driver.Verify();
    }
    // An instalment due on the entry day passes without a box.
    form->contrato_despesa = 1;
    // This is the boundary: 14/12 was refused above, while a due date equal to the entry date is
    // accepted because the entry is not later than it.
    form->edtDataVencimento->SetText("15/12/2026");
    ScriptedDriver driver;
    EXPECT_NO_THROW(form->edtDataVencimentoExit(form->edtDataVencimento));
    driver.Verify();
}

TEST_F(ContratoTest, ACategoryThatAsksForAContractShowsItsGroup)
{
    // CONTRATO_DESPESA set to 1 on the category is what the form should pick up as
    // contrato_despesa when category 30 is entered.
    db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", 30}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 30},
                                                   {"DESCRICAO", "Compra sob contrato"}, {"CONTRATO_DESPESA", 1}});
    form->CarregaDadosNotaFiscal();
    InformaCategoria(*form, "15/12/2026", "30");
    EXPECT_TRUE(form->gbContratoDespesas->Visible);
    EXPECT_EQ(form->contrato_despesa, 1);
}
