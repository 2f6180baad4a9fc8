/*
 * Drives the payable's modality form through a scripted UI and checks what it shows, locks and
 * writes for payments made through bank 237 and bank 399. A fixture seeds the database, opens
 * title 9001 and clicks one of two buttons of its window, one for a new row and one for a stored
 * row; the checks then run in a callback while the form is open. They compare MainTable's columns
 * with pages, captions and read-only flags, and since the picks of a test act on one row, later
 * checks often rest on what earlier picks left. A second fixture opens the demo's stored rows in
 * the same way.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;

namespace {

using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;
using Variant = platform::text::Variant;

// The modality form opened by a button of the payable's window: the test runs on it, then the row is
// dropped and the form left.
void NaModalidade(Control& botao, const std::function<void(Janela&)>& teste)
{
    // The handler has to be registered before the click, because the form is worked from inside
    // that click.
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        // The cast is to a reference, so a form of another class ends the test with an exception
        // instead of a null pointer.
        auto& j = dynamic_cast<Janela&>(form);
        teste(j);
        // A failed ASSERT inside the callback returns from the callback only, so the row is still
        // cancelled and the form still left. An exception, such as the one Controle throws, skips
        // both steps.
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    botao.click();
    // All checks sit in the handler and would not run if the click opened no form, so the driver
    // is asked about its script once the click is over.
    driver.Verify();
}

// Shares one seeded title between the tests. NovaLinha and LinhaGravada are the two ways in: the
// first adds a row and types the paying bank, the second stores a row and opens it, with no pick
// made.
class BradescoHSBCTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // 237 and 399 are the paying banks under test; 341 is neither of them and serves as the
        // bank of a payee or of a slip.
        const std::tuple<int, const char*, const char*> bancos[] = {
            {237, "Bradesco", "CNAB 500"}, {399, "HSBC", "CNAB 240"}, {341, "Itaú", "CNAB 240"}};
        for (const auto& [codigo, nome, leiaute] : bancos)
            db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", codigo}, {"NOME", nome},
                                          {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"}, {"LEIAUTE_PAGFOR", leiaute}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"},
                                           {"TIPO_PESSOA", "J"}, {"CGC", "11222333000181"}});
        // The favoured party is 0 here, which leaves the payee searches usable; the test that
        // needs them disabled changes it to 5 before opening the window.
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 9001}, {"CODIGO_FORNECEDOR", 501},
                                             {"CODIGO_FAVORECIDO", 0}, {"VALOR_ATUALIZADO", 1000}});
        // Code and id differ, so the checks can tell them apart: typing 2100 must bring 61 into
        // the id column.
        db.Insert("TALVO_RH.PARAMETRO_PAGAMENTO_INSS",
                  {{"ID_PARAMETRO_PAGAMENTO_INSS", 61}, {"CODIGO", 2100}, {"DESCRICAO", "Empresas em Geral CNPJ"}});
        // The only barcode type seeded here is for bank 399. A test on a slip of another bank has
        // to insert its own, as the one for 341 does with id 80.
        db.Insert("TALVO_FIN.TIPO_CODBAR",
                  {{"ID_TIPO_CODBAR", 70}, {"CODIGO_BANCO", 399}, {"DESCRICAO", "Boleto HSBC"}, {"CODIGO_BARRA_PADRAO", 1}});
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 201}, {"ID_TIPO_CODBAR", 70}, {"ORDEM", 1},
                                              {"DESCRICAO", "Banco"}, {"NOME_CAMPO", "CODIGO_BANCO"}, {"POSICAO", 1},
                                              {"TAMANHO", 3}, {"TIPO", 0}});
    }
    void TearDown() override
    {
        // The window goes first, so that it does not outlive the database set up by the base
        // class.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Whatever the window should find, such as a stored row or a changed favoured party, must be
    // in the database before this call.
    void Abre()
    {
        titulo_pagar_testing::Completa(db, 9001);
        titulo.Abre(9001);
    }
    // A new row of the title, paid through the bank.
    void NovaLinha(const std::string& banco, const std::function<void(Janela&)>& teste)
    {
        Abre();
        NaModalidade(*titulo->SpeedButton1, [&](Janela& j) {
            // The bank counts as entered when the field is left, so the focus moves in, the text
            // is set and the focus moves on to the page control. Only then does the callback run,
            // and it can expect the bank's own tab to be visible.
            j.DBEdit2->SetFocus();
            j.DBEdit2->set_text(banco);
            j.PageControl1->SetFocus();
            teste(j);
        });
    }
    // A stored row of the title, opened with "&Modifica".
    void LinhaGravada(hostdb::Fixture::Row colunas, const std::function<void(Janela&)>& teste)
    {
        // The row must carry title 9001, since that is the title Abre opens, and it is inserted
        // first so that the window can load it.
        db.Insert("TALVO_FIN.TITULO_PAGAR_MODALIDADE", colunas);
        Abre();
        NaModalidade(*titulo->SpeedButton2, teste);
    }
    // Finds a control by its component name. A missing name and a control of another type both
    // give a null cast and end in the same exception, so callers can use the reference without a
    // check.
    template <class T> static T& Controle(Janela& j, const std::string& nome)
    {
        auto* controle = dynamic_cast<T*>(j.FindComponent(nome));
        if (!controle)
            throw std::runtime_error("no control " + nome);
        return *controle;
    }
    // Joins the names of the visible pages with commas, in the order of Pages(), as in
    // "TabSheet_terceiro,TabDDA"; with no visible page the result is empty. It reads TabVisible
    // alone and says nothing about the active page or about whether the page control itself is
    // shown.
    static std::string Visiveis(PageControl& paginas)
    {
        std::string nomes;
        for (TabSheet* pagina : paginas.Pages())
            if (pagina->TabVisible)
                nomes += (nomes.empty() ? "" : ",") + pagina->Name();
        return nomes;
    }
    // Types as a user would: the field's exit rule runs when the focus goes to the next control,
    // so that control must be a different one. Setting the text alone would not leave the field.
    static void Digita(Control& controle, const std::string& texto, Control& proximo)
    {
        controle.SetFocus();
        dynamic_cast<CustomEdit&>(controle).set_text(texto);
        proximo.SetFocus();
    }
    // Reads the column as text, so numbers are compared as strings, "399" for instance, and a
    // cleared column is expected as "".
    static std::string Coluna(Janela& j, const char* nome) { return j.MainTable->FieldByName(nome).AsString(); }

    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

// The per-modality set-up of the first Bradesco layout sets pages and captions only: the value lock and
// the instruction stay as the pick left them, "01" leaves the page control hidden and "31" the DDA page.
TEST_F(BradescoHSBCTest, TheModalitySetUpOfTheFirstBradescoLayoutShowsPagesAndCaptionsOnly)
{
    // What one code must leave behind. The flag is the visibility of PageControl2 itself, apart
    // from that of its pages, and a null caption skips the caption check, as for "31", where two
    // pages stay visible.
    struct Caso {
        const char* codigo;
        bool controle;
        const char* paginas;
        const char* titulo;
        const char* tipoDocumento;
        const char* campoLivre;
    };
    // Two codes also fill a cleared column: "01" puts "05" into TIPO_DOCUMENTO and "07" puts "C"
    // into CAMPO_LIVRE. The other codes must leave both columns empty.
    const Caso casos[] = {
        {"01", false, "TabSheet_cc", "Crédito em Conta Corrente", "05", ""},
        {"05", true, "TabSheet_cc", "Crédito em Conta Corrente Real Time", "", ""},
        {"02", true, "TabSheet_ChequeOp", "Cheque OP", "", ""},
        {"03", true, "TabSheet_doc", "DOC - Documento de Ordem de Crédito", "", ""},
        {"07", true, "TabSheet_doc", "TED CIP", "", "C"},
        {"08", true, "TabSheet_doc", "TED STR", "", ""},
        {"31", true, "TabSheet_terceiro,TabDDA", nullptr, "", ""},
        {"30", true, "TabDDA", "Rastreamento de Titulos (DDA)", "", ""},
    };
    NovaLinha("237", [&](Janela& j) {
        ASSERT_TRUE(j.TabBradesco->TabVisible);
        for (const Caso& c : casos) {
            auto& row = *j.MainTable;
            for (const char* coluna : {"TIPO_DOCUMENTO", "CAMPO_LIVRE"})
                row.FieldByName(coluna).Clear();
            row.FieldByName("INSTRUCAO").SetAsString("ENTREGAR NO CAIXA");
            // The code is written straight to the column and the set-up is called by hand further
            // down, so none of the effects of picking from the list are mixed in.
            row.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(c.codigo);
            // All pages are switched on before each case, so an expected list can only come from
            // the set-up hiding the others, not from what the previous case left.
            for (TabSheet* pagina : j.PageControl2->Pages())
                pagina->TabVisible = true;
            // Hiding the control and locking the value give the checks a known start: a visible
            // control must have been shown by the call, and a value still locked shows that the
            // call did not touch the lock.
            j.PageControl2->Visible = false;
            j.DBEdit1->ReadOnly = true;
            j.ConfiguraTelaModalidade();
            EXPECT_EQ(j.PageControl2->Visible, c.controle) << c.codigo;
            EXPECT_EQ(Visiveis(*j.PageControl2), c.paginas) << c.codigo;
            if (c.titulo) {
                EXPECT_EQ(j.PageControl2->ActivePage()->Caption, c.titulo) << c.codigo;
            }
            EXPECT_TRUE(j.DBEdit1->ReadOnly) << c.codigo;
            EXPECT_EQ(Coluna(j, "INSTRUCAO"), "ENTREGAR NO CAIXA") << c.codigo;
            EXPECT_EQ(Coluna(j, "TIPO_DOCUMENTO"), c.tipoDocumento) << c.codigo;
            EXPECT_EQ(Coluna(j, "CAMPO_LIVRE"), c.campoLivre) << c.codigo;
        }
    });
}

TEST_F(BradescoHSBCTest, BradescoPickShowsOnePageWithItsCaptionValueLockAndBalanceHour)
{
    // Expected state after one pick from the list. Unlike the direct call to the set-up, a pick
    // leaves a single page visible and also decides whether the value can be edited.
    struct Caso {
        const char* codigo;
        const char* pagina;
        const char* titulo;
        bool valorBloqueado;
        // Visibility of the balance hour and of the document kind on the page; -1: not on that page.
        int hora;
        int documento;
    };
    // The position in this table is the item index in the list: "01" is item 0, "07" item 4, "08"
    // item 5 and "30" item 7. The order also matters because the picks follow one another on the
    // same row, and "30" relies on the lock left by "31".
    const Caso casos[] = {
        {"01", "TabSheet_cc", "Crédito em Conta Corrente", false, 0, 1},
        {"02", "TabSheet_ChequeOp", "Cheque OP", true, -1, -1},
        {"03", "TabSheet_doc", "DOC - Documento de Ordem de Crédito", false, 0, -1},
        {"05", "TabSheet_cc", "Crédito em Conta Corrente Real Time", false, 1, 0},
        {"07", "TabSheet_doc", "TED CIP", true, 1, -1},
        {"08", "TabSheet_doc", "TED STR", false, 1, -1},
        {"31", "TabSheet_terceiro", "Título de Terceiro", true, -1, -1},
        // The DDA pick leaves the value as the slip pick left it.
        {"30", "TabDDA", "Rastreamento de Titulos (DDA)", true, -1, -1},
    };
    NovaLinha("237", [&](Janela& j) {
        ASSERT_TRUE(j.TabBradesco->TabVisible);
        for (size_t i = 0; i < std::size(casos); ++i) {
            const Caso& c = casos[i];
            j.cbModalidadeBradesco->select_item(static_cast<int>(i));
            EXPECT_EQ(Coluna(j, "MODALIDADE_PAGAMENTO"), c.codigo);
            EXPECT_EQ(Visiveis(*j.PageControl2), c.pagina) << c.codigo;
            EXPECT_EQ(j.PageControl2->ActivePage()->Caption, c.titulo) << c.codigo;
            EXPECT_EQ(j.DBEdit1->ReadOnly, c.valorBloqueado) << c.codigo;
            // The two pages have separate balance hour panels. For pages with neither, the hour is
            // -1 and the pointer chosen here is not used.
            Control* hora = std::string(c.pagina) == "TabSheet_cc" ? j.pnlHoraSaldoCC : j.pnlHoraSaldoDoc;
            if (c.hora >= 0) {
                EXPECT_EQ(hora->Visible, c.hora == 1) << c.codigo;
            }
            if (c.documento >= 0) {
                EXPECT_EQ(j.rgTipoDocumento->Visible, c.documento == 1) << c.codigo;
            }
        }
    });
}

TEST_F(BradescoHSBCTest, BradescoNewRowValuesOfThePicks)
{
    NovaLinha("237", [&](Janela& j) {
        // A stale instruction is planted so that its removal can be seen. The pick clears it,
        // whereas calling ConfiguraTelaModalidade directly keeps it.
        j.MainTable->FieldByName("INSTRUCAO").SetAsString("PAGAR NO CAIXA");
        j.MainTable->FieldByName("TIPO_DOCUMENTO").Clear();
        j.cbModalidadeBradesco->select_item(0);
        EXPECT_EQ(Coluna(j, "TIPO_DOCUMENTO"), "05");
        EXPECT_EQ(Coluna(j, "INSTRUCAO"), "") << "a credit carries no cheque instruction";
        // Cleared first so that the "C" can only come from the pick of item 4, which is "07".
        j.MainTable->FieldByName("CAMPO_LIVRE").Clear();
        j.cbModalidadeBradesco->select_item(4);
        EXPECT_EQ(Coluna(j, "CAMPO_LIVRE"), "C");
        EXPECT_TRUE(j.pnlHoraSaldoDoc->Visible);
    });
}

TEST_F(BradescoHSBCTest, BradescoDocTedKindChoosesThePurposeGroupAndItsExitsFillTheGaps)
{
    NovaLinha("237", [&](Janela& j) {
        // Item 5 is "08". With its first document kind, the general purposes are shown and the
        // judicial ones hidden.
        j.cbModalidadeBradesco->select_item(5);
        EXPECT_EQ(Coluna(j, "MODALIDADE_PAGAMENTO"), "08");
        EXPECT_TRUE(j.rgTipoDocTed->Enabled);
        EXPECT_TRUE(j.rgFinalidadeDoc->Visible);
        EXPECT_FALSE(j.rgFinalidadeJudicial->Visible);

        // Leaving the balance hour: only "C" and "D" stand (purpose and account kind filled, so that
        // their own rules keep still).
        j.MainTable->FieldByName("FINALIDADE_DOC").SetAsString("3");
        j.MainTable->FieldByName("TIPO_CONTA").SetAsString("01");
        // Each pair is the value before and after leaving the hour: "D" is kept, while "X" and an
        // empty value both become "C".
        const std::pair<const char*, const char*> kinds[] = {{"D", "D"}, {"X", "C"}, {"", "C"}};
        for (const auto& [antes, depois] : kinds) {
            j.MainTable->FieldByName("CAMPO_LIVRE").SetAsString(antes);
            j.dbeHoraSaldoDoc->SetFocus();
            j.edBancoDoc->SetFocus();
            EXPECT_EQ(Coluna(j, "CAMPO_LIVRE"), depois) << antes;
        }
        // The last pass asked for edBancoDoc, yet the focus is on the kind group: the exit that
        // filled the empty value also redirected the focus.
        EXPECT_TRUE(j.rgTipoDocTed->Focused());
        // The balance hour is typed as hours and minutes.
        Digita(*j.dbeHoraSaldoDoc, "1030", *j.edBancoDoc);
        // The time is stored as a fraction of a day: 10:30 is 10.5 hours, and 10.5 / 24 = 0.4375.
        // The tolerance covers floating-point rounding.
        EXPECT_NEAR(j.MainTable->FieldByName("HORA_CONSULTA_SALDO").AsFloat(), 10.5 / 24, 1e-9);

        // Same ownership: the judicial purposes only, and a choice there is the row's purpose.
        j.rgTipoDocTed->select_item(1);
        EXPECT_FALSE(j.rgFinalidadeDoc->Visible);
        EXPECT_TRUE(j.rgFinalidadeJudicial->Visible);
        j.MainTable->FieldByName("FINALIDADE_DOC").Clear();
        // The bank field is asked for but does not keep the focus: the exit rule writes the
        // missing purpose and moves on to the judicial group, the one shown for this kind.
        j.edBancoDoc->SetFocus();
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "1") << "an empty purpose becomes 1 on leaving the kind";
        EXPECT_TRUE(j.rgFinalidadeJudicial->Focused());
        // Item 1 gives "12", so the column receives the code tied to the item and not its
        // position.
        j.rgFinalidadeJudicial->select_item(1);
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "12");

        // Leaving the general purposes turns the credit page's account kinds into the DOC page's.
        j.rgTipoDocTed->select_item(0);
        // Picking item 0 has just brought the general purposes back, and the rule under test runs
        // when that group is left. Both "2" and an empty kind end as "01"; "12" already belongs to
        // this page and is kept.
        const std::pair<const char*, const char*> contas[] = {{"2", "01"}, {"", "01"}, {"12", "12"}};
        for (const auto& [antes, depois] : contas) {
            j.MainTable->FieldByName("TIPO_CONTA").SetAsString(antes);
            j.rgFinalidadeDoc->SetFocus();
            j.edBancoDoc->SetFocus();
            EXPECT_EQ(Coluna(j, "TIPO_CONTA"), depois) << antes;
        }
    });
}

TEST_F(BradescoHSBCTest, BradescoPayeeBankNamesItselfAndTheDdaSlipPanelNeedsAnotherBank)
{
    NovaLinha("237", [&](Janela& j) {
        j.cbModalidadeBradesco->select_item(7);
        auto& proximo = Controle<DBEdit>(j, "dbeCodigoRastreamento");
        // 237 is also the paying bank, so the slip panel stays hidden; 341 then shows it. Both go
        // through the same field, and the payee bank's name follows each time.
        Digita(*j.edBancoDDA, "237", proximo);
        EXPECT_FALSE(j.Panel14->Visible);
        EXPECT_EQ(Coluna(j, "BANCO_CREDITO"), "Bradesco");
        Digita(*j.edBancoDDA, "341", proximo);
        EXPECT_TRUE(j.Panel14->Visible);
        EXPECT_EQ(Coluna(j, "BANCO_CREDITO"), "Itaú");
        EXPECT_EQ(Controle<DBEdit>(j, "dbeCampoLivre").MaxLength, 25);

        j.MainTable->FieldByName("TIPO_DOCUMENTO").Clear();
        // Leaving the account kind with an empty document kind writes "01" and puts the focus on
        // the document kind group, although another field was asked for.
        j.rgTipoContaDDA->SetFocus();
        proximo.SetFocus();
        EXPECT_EQ(Coluna(j, "TIPO_DOCUMENTO"), "01");
        EXPECT_TRUE(j.rgTipoDocumentoDDA->Focused());

        // The DOC page's search writes the bank, and the credit page's rule names it.
        ScriptedDriver pesquisa;
        // This second driver scripts the search form while the modality form is still open under
        // the driver of NaModalidade. It is verified before the columns are read, since they
        // depend on the search having run.
        pesquisa.OnModal("F_PesquisaGlobal", [](Form& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal&>(f);
            p.Word_Search->SetText("HSBC");
            p.B_Pesquisa->Click();
            ASSERT_EQ(p.Query.RecordCount(), 1);
            p.B_OK->Click();
        });
        // Item 2 is "03", which shows the page holding edBancoDoc; the field needs the focus
        // before F3 can open its search.
        j.cbModalidadeBradesco->select_item(2);
        j.edBancoDoc->SetFocus();
        j.edBancoDoc->key_down(VK_F3);
        pesquisa.Verify();
        EXPECT_EQ(Coluna(j, "CODIGO_BANCO_FORNECEDOR"), "399");
        EXPECT_EQ(Coluna(j, "BANCO_CREDITO"), "HSBC");
    });
}

TEST_F(BradescoHSBCTest, BradescoStoredCodeLaysItsPageOutWhenShown)
{
    // The stored payee bank 341 differs from the paying bank 237, so the slip panel must be
    // visible as soon as the row opens, with no pick and no field left.
    LinhaGravada({{"ID_TITULO_PAGAR_MODALIDADE", 7001}, {"SEQUENCIAL_TITULO_PAGAR", 9001}, {"VALOR", 1000}, {"MODALIDADE_PAGAMENTO", "30"}, {"CODIGO_BANCO_MODALIDADE", 237}, {"CODIGO_BANCO_FORNECEDOR", 341}},
                 [&](Janela& j) {
                     ASSERT_TRUE(j.TabBradesco->TabVisible);
                     EXPECT_EQ(Visiveis(*j.PageControl2), "TabDDA");
                     EXPECT_TRUE(j.Panel14->Visible);
                     EXPECT_EQ(Coluna(j, "MODALIDADE_PAGAMENTO"), "30");
                 });
}

TEST_F(BradescoHSBCTest, BradescoThirdPartySlipRowShowsOnlyTheSlipPageWithItsBankAndType)
{
    // Inserted before the row is opened, because the window loads then. The seeded type 70 belongs
    // to bank 399, so finding 80 shows that the type was looked up by the slip's bank.
    db.Insert("TALVO_FIN.TIPO_CODBAR",
              {{"ID_TIPO_CODBAR", 80}, {"CODIGO_BANCO", 341}, {"DESCRICAO", "Boleto Itaú"}, {"CODIGO_BARRA_PADRAO", 1}});
    LinhaGravada({{"ID_TITULO_PAGAR_MODALIDADE", 7001}, {"SEQUENCIAL_TITULO_PAGAR", 9001}, {"VALOR", 1000}, {"MODALIDADE_PAGAMENTO", "31"}, {"CODIGO_BANCO_MODALIDADE", 237}, {"CODIGO_BANCO_FORNECEDOR", 341}},
                 [&](Janela& j) {
                     EXPECT_EQ(Visiveis(*j.PageControl2), "TabSheet_terceiro");
                     EXPECT_EQ(Coluna(j, "ID_TIPO_CODBAR"), "80") << "the slip bank's standard type";
                     EXPECT_EQ(Controle<Label>(j, "lblBanco_TabSheet_terceiro").Caption, "Itaú");
                     EXPECT_EQ(Controle<Label>(j, "lblTipoCodBar_TabSheet_terceiro").Caption, "Boleto Itaú");
                     j.ed_Codigo_Barra->SetText("3419");
                     Controle<Button>(j, "btnLimpaCodBar_TabSheet_terceiro").click();
                     EXPECT_EQ(j.ed_Codigo_Barra->Text(), "");
                     EXPECT_TRUE(j.ed_Codigo_Barra->Focused());
                 });
}

TEST_F(BradescoHSBCTest, HsbcPickLocksAndFillsTheCreditPage)
{
    // Expected locks after one pick. The branch and its check digit share one state, and so do the
    // account and its digit.
    struct Caso {
        const char* titulo;
        Estado agencia;
        Estado conta;
        bool servicoBloqueado;
        bool inss;
    };
    const Estado E = Estado::Editavel, B = Estado::Bloqueado;
    // As with the other bank, the position is the item index. Only item 5 locks the service and
    // shows the INSS panel.
    const Caso casos[] = {
        {"Crédito em Conta Corrente", E, E, false, false},
        {"Crédito Administrativo", E, B, false, false},
        {"DOC - Documento de Ordem de Crédito", E, E, false, false},
        {"Crédito em Conta Poupança", B, E, false, false},
        {"Emissão de Cheque Salário", B, B, false, false},
        {"Arrecadação de Tributos Federeais", B, B, true, true},
    };
    NovaLinha("399", [&](Janela& j) {
        ASSERT_TRUE(j.TabHSBC->TabVisible);
        for (size_t i = 0; i < std::size(casos); ++i) {
            const Caso& c = casos[i];
            // Both columns are reset before each pick to make its writes visible: the emptied
            // payee bank must come back as 399 except for DOC, and the planted 2100 must be
            // cleared except for item 5.
            j.MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
            j.MainTable->FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetAsInteger(2100);
            j.cbModalidadeHSBC->select_item(static_cast<int>(i));
            EXPECT_EQ(Visiveis(*j.PageControl3), "TabSheet1");
            EXPECT_EQ(j.PageControl3->ActivePage()->Caption, c.titulo);
            for (DBEdit* edit : {j.DBEdit_AgenciaHSBC, j.DBEdit_DigAgenciaHSBC})
                EXPECT_EQ(edit->ReadOnly, c.agencia == B) << c.titulo << " " << edit->Name();
            for (DBEdit* edit : {j.DBEdit_ContaHSBC, j.DBEdit_DigContaHSBC})
                EXPECT_EQ(edit->ReadOnly, c.conta == B) << c.titulo << " " << edit->Name();
            EXPECT_EQ(j.rgTipoServicoHSBC->ReadOnly, c.servicoBloqueado) << c.titulo;
            EXPECT_EQ(j.pnlInssHSBC->Visible, c.inss) << c.titulo;
            EXPECT_EQ(Coluna(j, "CODIGO_PARAMETRO_PAG_INSS"), c.inss ? "2100" : "") << c.titulo;
            // DOC goes to any bank; the others are paid at HSBC, whose name the payee exit writes.
            EXPECT_EQ(Coluna(j, "CODIGO_BANCO_FORNECEDOR"), i == 2 ? "" : "399") << c.titulo;
            if (i != 2) {
                EXPECT_EQ(Coluna(j, "BANCO_CREDITO"), "HSBC") << c.titulo;
            }
        }
        // The loop ended on item 5, so this is the purpose written by the tax collection pick.
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "95");
        // The "2" comes from item 3; items 4 and 5 were picked afterwards and did not rewrite it.
        EXPECT_EQ(Coluna(j, "TIPO_CONTA"), "2") << "the savings credit's account kind stays";

        // A slip of another bank drops HSBC as the slip's bank; the blank item changes nothing.
        j.MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsInteger(399);
        // Item 7 is "31". The 399 planted just before must be removed, and the purpose goes from
        // "95" to "1".
        j.cbModalidadeHSBC->select_item(7);
        EXPECT_EQ(Coluna(j, "MODALIDADE_PAGAMENTO"), "31");
        EXPECT_EQ(Coluna(j, "CODIGO_BANCO_FORNECEDOR"), "");
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "1");
        EXPECT_EQ(Visiveis(*j.PageControl3), "TabSheet2");
        j.cbModalidadeHSBC->select_item(8);
        EXPECT_EQ(Coluna(j, "MODALIDADE_PAGAMENTO"), "31");
        EXPECT_EQ(Visiveis(*j.PageControl3), "TabSheet2");
    });
}

TEST_F(BradescoHSBCTest, HsbcFieldRulesFillThePurposeThePayeeNameAndTheInssCode)
{
    NovaLinha("399", [&](Janela& j) {
        // Item 5 is picked first because it is the one that shows the INSS panel.
        j.cbModalidadeHSBC->select_item(5);
        auto& proximo = *j.edBancoHSBC;
        // An unknown code empties its description without a word; a known one brings it.
        j.MainTable->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetAsString("antiga");
        Digita(*j.dbeCodigoInssHSBC, "9999", proximo);
        EXPECT_EQ(Coluna(j, "DESCRICAO_PARAMETRO_PAG_INSS"), "");
        Digita(*j.dbeCodigoInssHSBC, "2100", proximo);
        EXPECT_EQ(Coluna(j, "DESCRICAO_PARAMETRO_PAG_INSS"), "Empresas em Geral CNPJ");
        EXPECT_EQ(Coluna(j, "ID_PARAMETRO_PAGAMENTO_INSS"), "61");

        j.cbModalidadeHSBC->select_item(0);
        j.MainTable->FieldByName("FINALIDADE_DOC").Clear();
        // Leaving the field with no purpose set writes "20". The next step sets "30" and leaves
        // another field of the page, showing that the rule fills a gap and does not overwrite.
        Digita(*j.dbeCnpjCpfHSBC, "11222333000181", proximo);
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "20");
        j.MainTable->FieldByName("FINALIDADE_DOC").SetAsString("30");
        j.rgTipoContaHSBC->SetFocus();
        proximo.SetFocus();
        EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "30") << "a chosen service stays";

        Digita(*j.edBancoHSBC, "341", *j.DBEdit_AgenciaHSBC);
        EXPECT_EQ(Coluna(j, "BANCO_CREDITO"), "Itaú");

        // A named favoured party is a natural person until told otherwise, on both tabs.
        Digita(*j.dbeFavorecidoHSBC, "Maria da Silva", proximo);
        EXPECT_EQ(Coluna(j, "TIPO_PESSOA_FAVORECIDO"), "F");
        EXPECT_EQ(Coluna(j, "RAZAO_SOCIAL_FAVORECIDO"), "MARIA DA SILVA");
    });
}

TEST_F(BradescoHSBCTest, HsbcStoredCodeLocksWithoutWritingDefaults)
{
    // The row gets the same locks as a pick of item 5, but not its writes: a pick would set the
    // purpose to "95" and the payee bank to 399, while here the stored "20" and the empty bank
    // must survive opening.
    LinhaGravada({{"ID_TITULO_PAGAR_MODALIDADE", 7001}, {"SEQUENCIAL_TITULO_PAGAR", 9001}, {"VALOR", 1000}, {"MODALIDADE_PAGAMENTO", "34"}, {"CODIGO_BANCO_MODALIDADE", 399}, {"FINALIDADE_DOC", "20"}},
                 [&](Janela& j) {
                     ASSERT_TRUE(j.TabHSBC->TabVisible);
                     EXPECT_TRUE(j.pnlInssHSBC->Visible);
                     EXPECT_TRUE(j.rgTipoServicoHSBC->ReadOnly);
                     EXPECT_TRUE(j.DBEdit_DigContaHSBC->ReadOnly);
                     EXPECT_EQ(Coluna(j, "FINALIDADE_DOC"), "20");
                     EXPECT_EQ(Coluna(j, "CODIGO_BANCO_FORNECEDOR"), "");
                 });
}

TEST_F(BradescoHSBCTest, FavouredPartyDisablesThePayeeSearchesOfBothCreditPages)
{
    // The statement has no WHERE clause, so all titles in the table get favoured party 5. It must
    // run before NovaLinha, which opens the window.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 5");
    NovaLinha("399", [&](Janela& j) {
        // The row is paid through bank 399, yet controls of the other bank's credit page are
        // checked too: the lock comes from the title and not from the tab in use.
        EXPECT_FALSE(j.psqBancoHSBC->Enabled);
        EXPECT_FALSE(j.psqBancoCredito->Enabled);
        EXPECT_TRUE(j.edBancoHSBC->ReadOnly);
        EXPECT_TRUE(j.rgTipoPessoaBradesco->ReadOnly);
    });
}

namespace {

// The demo's stored rows of the two tabs.
class DemoBradescoHSBCTest : public CoreTest {
protected:
    // Loads the demo data in place of the seeded title, so the tests refer to titles by the
    // numbers the demo gives them.
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
    }
    void TearDown() override
    {
        // Modifica already releases the window; this covers a test that left it early through an
        // exception.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Opens a title's stored row, runs the checks and releases the window, so that one test can go
    // through several titles, each with a fresh window.
    void Modifica(double sequencial, const std::function<void(Janela&)>& teste)
    {
        titulo.Abre(sequencial);
        NaModalidade(*titulo->SpeedButton2, teste);
        titulo.reset();
    }
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(DemoBradescoHSBCTest, HsbcTaxCollectionAndBradescoDdaRowsOpenOnTheirPages)
{
    Modifica(95512, [](Janela& j) {
        ASSERT_TRUE(j.TabHSBC->TabVisible);
        EXPECT_EQ(j.cbModalidadeHSBC->Text(), "Arrecadação de Tributos Federais") << "the list shows the stored modality";
        EXPECT_EQ(j.PageControl3->ActivePage()->Name(), "TabSheet1");
        EXPECT_TRUE(j.pnlInssHSBC->Visible);
        EXPECT_TRUE(j.rgTipoServicoHSBC->ReadOnly);
        EXPECT_EQ(j.MainTable->FieldByName("CODIGO_PARAMETRO_PAG_INSS").AsInteger(), 2100);
        EXPECT_EQ(j.MainTable->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), "Empresas em Geral CNPJ");
    });
    Modifica(95513, [](Janela& j) {
        ASSERT_TRUE(j.TabBradesco->TabVisible);
        EXPECT_EQ(j.cbModalidadeBradesco->Text(), "Rastreamento de Titulo (DDA)");
        EXPECT_EQ(j.PageControl2->ActivePage()->Name(), "TabDDA");
        // The panel is expected because the row's payee bank is not the paying bank 237, as the
        // name checked next shows.
        EXPECT_TRUE(j.Panel14->Visible);
        EXPECT_EQ(j.MainTable->FieldByName("BANCO_CREDITO").AsString(), "Itaú");
        // On this page the column holds 25 characters, the length limit checked on dbeCampoLivre,
        // while on the DOC page the same column holds a single "C" or "D". A rule written for one
        // page must not be applied to the other.
        EXPECT_EQ(j.MainTable->FieldByName("CAMPO_LIVRE").AsString(), "1090000758964252040300502");
    });
}
