/*
 * Tests the divergence check of an incoming invoice and what follows from it: the state it leaves,
 * clearing by justification or approval request, the cost distribution of items, the console's
 * tabs and the unit cost of imported invoices. The fixture seeds the parameter rows, a test adds
 * its own rows, and Abre stores the invoice, shows the list and hands the list's query to the
 * header as its main table. Tests then call the conference's handlers directly and read the
 * outcome from that query, from the stored rows or from the controls. Dialogs and messages are
 * scripted on a ScriptedDriver before the handler that raises them, and Verify follows the call.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/U_Login_Confirmacao.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>
#include <vector>
#include "purchasing/U_Consulta_Divergencia_Baixar.h"
#include "purchasing/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// Key of the one invoice these tests work on. Coluna spells the same 900 inside its SQL text, so
// the two have to change together.
constexpr int kNotaDivergencias = 900;

class DivergenciasNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the inserts need its database. Tests switch options
        // on later with UPDATE on these two rows, which would touch nothing if the rows were not
        // there.
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The list and its queries go before the base fixture they work on is torn down.
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // The invoice with one item of ValorItem against products of 100, and a delivered order or not.
    void Abre(const std::string& Situacao, double ValorItem, bool ComOrdem)
    {
        Nota(kNotaDivergencias, Situacao, {{"TOTAL_PRODUTOS", Variant(100)}});
        // The check compares ValorItem with the 100 of products: 90 leaves an obligatory
        // divergence, 100 leaves none on the value.
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                             {"VALOR_TOTAL", ValorItem}, {"DETALHES", "Sal grosso"}});
        // Without a delivered order the check adds a warning, so an invoice meant to close needs
        // ComOrdem set.
        if (ComOrdem)
            db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1},
                                                          {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias}, {"SEQUENCIAL_ORDEM_COMPRA", 7}});
        lista = Lista();
        lista->Show();
        // The assertion needs a void function and returns from this helper alone, so the header
        // gets its main table only when the invoice was found.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaDivergencias)));
        // The header shares the list's query instead of opening its own, which is why tests can
        // read the state the check sets straight from lista.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
    }
    // The list reads its invoice parameters again, as it does on every locate.
    void ReabreParametrosDaLista()
    {
        lista->Q_NotaEntradaParametro.Close();
        lista->Q_NotaEntradaParametro.Open();
    }
    // Tipo is "O" for an obligatory row and "A" for a warning; Situacao is "P" while the row is
    // open and "R" once it is resolved. Rows may be stored before Abre, since they carry only the
    // invoice's key.
    void Divergencia(int Id, const char* Tipo, const char* Situacao)
    {
        db.Insert("TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA",
                  {{"ID_NOTA_ENTRADA_DIVERGENCIA", Id}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias}, {"TIPO", Tipo},
                   {"SITUACAO", Situacao}, {"TIPO_DIVERGENCIA", "XX"}, {"DESCRICAO", "Conferida"}});
    }
    // Data decides which request is the latest, not Id, so a test can give the newer row the
    // smaller key. Situacao is "P", "A" or "R" for pending, approved or rejected.
    void Workflow(int Id, double Data, const char* Situacao)
    {
        db.Insert("TALVO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW", {{"ID_APROVACAO_DIVERG_WORKFLOW", Id},
                                                                {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias},
                                                                {"DATA", Data},
                                                                {"SITUACAO", Situacao}});
    }
    // The justification dialog answered with Texto, or cancelled when it is null.
    static void Justifica(ScriptedDriver& driver, const char* Texto)
    {
        // The lambda runs later, when the dialog opens, and holds only the pointer, so Texto must
        // live until then; string literals do. The cast to a reference throws if another form
        // arrives under this name.
        driver.OnModal("F_Consulta_Divergencia_Baixar", [Texto](Form& form) {
            auto& dialogo = dynamic_cast<TF_Consulta_Divergencia_Baixar&>(form);
            if (!Texto) {
                dialogo.B_Cancela->Click();
                return;
            }
            dialogo.Memo1->SetText(Texto);
            dialogo.B_OK->Click();
        });
    }
    // Reads the stored row, not the list's copy. Nome is pasted into the SELECT, so an expression
    // such as NVL(...) works as well as a plain column.
    std::string Coluna(const std::string& Nome)
    {
        return Valor("SELECT " + Nome + " FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    }

    // Looked up through the form's global pointer at each call, so nothing is kept across a list
    // that a test resets and opens again.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    ConferenciaDivergencias& Conferencia() { return *Cabecalho().Divergencias; }

    // Owned by the fixture so that it outlives Abre, and so that a loop can release it before
    // deleting the rows it was reading.
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// One obligatory row is enough for "D", whatever the warnings: {2, true} has both and still gives
// "D". Warnings count only at zero obligatory rows, and "F" needs neither.
TEST(ClassificacaoNotaTest, ObligatoryBeforeWarningsBeforeClosed)
{
    const struct {
        int obrigatorias;
        bool advertencias;
        const char* situacao;
        const char* descricao;
    } casos[] = {{2, true, "D", "DIVERGÊNCIAS"}, {1, false, "D", "DIVERGÊNCIAS"}, {0, true, "V", "ADVERTÊNCIAS"},
                 {0, false, "F", "FECHADA"}};
    for (const auto& c : casos) {
        const Classificacao r = ClassificaNota(c.obrigatorias, c.advertencias);
        EXPECT_EQ(r.Situacao, c.situacao) << c.obrigatorias << c.advertencias;
        EXPECT_EQ(r.Descricao, c.descricao);
    }
}

// The flag linha tells whether a workflow row exists at all; without one the text is empty and the
// header stays editable, as it does after a rejection. An approval has a state of its own, neither
// locked nor editable.
TEST(EstadoWorkflowTest, PendingAndVisedLockRejectedOrNoneFree)
{
    const struct {
        const char* situacao;
        bool linha;
        EstadoWorkflow estado;
    } casos[] = {{"Pendente", true, EstadoWorkflow::Bloqueado},  {"Vistado", true, EstadoWorkflow::Bloqueado},
                 {"Aprovado", true, EstadoWorkflow::Aprovado},   {"Reprovado", true, EstadoWorkflow::Editavel},
                 {"", false, EstadoWorkflow::Editavel}};
    for (const auto& c : casos)
        EXPECT_EQ(EstadoDoWorkflow(c.situacao, c.linha), c.estado) << c.situacao;
}

TEST_F(DivergenciasNotaEntradaTest, TheCheckSetsTheStateFromTheRowsTheValidationLeaves)
{
    // An item of 90 against 100 without an order lists two rows, and the obligatory one decides
    // "D". At 100 only the warning about the missing order is left, giving "V"; with the order as
    // well nothing is listed and the invoice closes as "F".
    const struct {
        double valorItem;
        bool ordem;
        const char* situacao;
        int listadas;
    } casos[] = {{90, false, "D", 2}, {100, false, "V", 1}, {100, true, "F", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Each pass inserts the same keys again, so the tables are emptied first, the dependent
        // rows before the invoice they point to.
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA");
        db.Session().Execute("DELETE FROM TALVO_MAT.ITEM_ENTRADA");
        db.Session().Execute("DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE");
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
        Abre("A", c.valorItem, c.ordem);
        ScriptedDriver driver;
        int listadas = 0;
        // A closing invoice opens no window, so none is scripted for it. The rows are counted
        // inside the handler because the query belongs to the dialog.
        if (c.listadas > 0)
            driver.OnModal("F_Consulta_Divergencia_Detalhe_Novo", [&listadas](Form& form) {
                listadas = dynamic_cast<TF_Consulta_Divergencia_Detalhe_Novo&>(form).Q_Compra.RecordCount();
                form.Close();
            });
        Conferencia().Verifica_Divergencia();
        driver.Verify();
        EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SITUACAO").AsString(), c.situacao);
        EXPECT_EQ(listadas, c.listadas);
        // The wrap in std::string makes this compare text; two const char* would compare
        // addresses. Web hooks go out only for the closed invoice, and the clearing button is
        // offered only for one left with warnings.
        EXPECT_EQ(Conferencia().EnviaWebHooks, c.situacao == std::string("F") ? "S" : "N");
        EXPECT_EQ(Conferencia().b_baixar->Enabled, c.situacao == std::string("V"));
        // Released here so that the next pass does not delete rows under an open list.
        lista.reset();
    }
}

// The detail dialog and the header's divergence grid draw obligatory rows in red and warnings in black.
TEST_F(DivergenciasNotaEntradaTest, TheDetailShowsObligatoryRowsInRedAndWarningsInBlack)
{
    Divergencia(1, "O", "P");
    Divergencia(2, "A", "P");
    Abre("A", 100, true);
    // The dialog is created but not shown, so its query gets its parameter and is opened by hand.
    Owned<TF_Consulta_Divergencia_Detalhe_Novo> detalhe(Create<TF_Consulta_Divergencia_Detalhe_Novo>(nullptr));
    detalhe->Q_Compra.ParamByName("sequencial_nota_entrada").SetAsFloat(kNotaDivergencias);
    detalhe->Q_Compra.Open();
    auto& cabecalho = Conferencia().Q_Compra;
    cabecalho.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(kNotaDivergencias);
    // Zero asks for the list as it stands without the console, where obligatory rows and warnings
    // come together.
    cabecalho.ParamByName("CONSOLE").SetAsInteger(0);
    cabecalho.Open();
    for (DBGrid* grade : {detalhe->view_Compra, Conferencia().view_Conferencia}) {
        auto& q = *grade->DataSet();
        std::vector<std::pair<std::string, TColor>> linhas;
        const auto estilos = grade->RowStyles();
        // Fatal on purpose: the loop below indexes estilos by row and would read past its end if a
        // grid returned fewer styles than rows.
        ASSERT_EQ(estilos.size(), 2u) << grade->Name();
        // The size of linhas before the append is the index of the current row, so the first row
        // takes style 0 and the second style 1. The pairs are sorted afterwards because the two
        // queries need not return the rows in the same order.
        for (q.First(); !q.Eof(); q.Next())
            linhas.emplace_back(q.FieldByName("TIPO").AsString(), estilos[linhas.size()].TextColor);
        std::sort(linhas.begin(), linhas.end());
        EXPECT_EQ(linhas, (std::vector<std::pair<std::string, TColor>>{{"A", clBlack}, {"O", clRed}})) << grade->Name();
        EXPECT_EQ(estilos[0].Color, grade->Color) << "the background keeps the grid's";
    }
}

// The two steps judge a resolved obligatory row differently. The check no longer counts it, so the
// invoice reaches "F" without a window, while the clearing still finds it, shows the message and
// aborts.
TEST_F(DivergenciasNotaEntradaTest, AResolvedObligatoryRowClosesButStillRefusesTheClearance)
{
    Divergencia(1, "O", "R");
    Abre("A", 100, true);
    ScriptedDriver driver;
    Conferencia().Verifica_Divergencia();
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SITUACAO").AsString(), "F");
    driver.ExpectMessage(MsgDlgType::Information, kResolverObrigatorias);
    EXPECT_THROW(Conferencia().b_baixarClick(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(DivergenciasNotaEntradaTest, TheImportFindsDivergencesWithoutAWindow)
{
    // The same invoice as the first case of the state test, which does open the detail window;
    // here encontrouDivergencia reports the result instead.
    Abre("A", 90, false);
    // This flag is not part of the fixture, so it is put back right after the check; left on, it
    // would suppress the detail window in later tests.
    ModoImportacaoXML = true;
    ScriptedDriver driver;
    Conferencia().Verifica_Divergencia();
    ModoImportacaoXML = false;
    driver.Verify();
    EXPECT_TRUE(Conferencia().encontrouDivergencia);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SITUACAO").AsString(), "D");
}

// With neither the login nor the workflow parameter set, the clearing takes the direct path: one
// justification, then the invoice closes.
TEST_F(DivergenciasNotaEntradaTest, ClearingAtOnceStoresWhoWhenAndWhyAndCloses)
{
    Abre("V", 100, false);
    ScriptedDriver driver;
    Justifica(driver, "Preço acordado por telefone");
    Conferencia().b_baixarClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "F");
    EXPECT_EQ(Coluna("JUSTIFICATIVA_BAIXA_DIVERGEN"), "Preço acordado por telefone");
    // Compared with the session's own USER, so the test does not depend on the account it runs
    // under.
    EXPECT_EQ(Coluna("USUARIO_BAIXA_DIVERGENCIA"), Valor("SELECT USER FROM DUAL"));
    EXPECT_FALSE(Coluna("DATA_BAIXA_DIVERGENCIA").empty());
    EXPECT_EQ(Conferencia().EnviaWebHooks, "S");
    // The caption turns to reopening because the header refreshes with the new state in the same
    // click.
    EXPECT_EQ(Cabecalho().b_conferir_nota->Caption, "&Reabrir Nota");
    EXPECT_FALSE(Cabecalho().b_add_item->Enabled) << "the closed invoice's tabs lock as the state asks";
    EXPECT_FALSE(Cabecalho().Financeiro->b_add_vencimento->Enabled);
}

TEST_F(DivergenciasNotaEntradaTest, AnEmptyJustificationIsRefusedAndACancelWritesNothing)
{
    Abre("V", 100, false);
    ScriptedDriver driver;
    driver.OnModal("F_Consulta_Divergencia_Baixar", [&driver](Form& form) {
        auto& dialogo = dynamic_cast<TF_Consulta_Divergencia_Baixar&>(form);
        // Expected from inside the dialog's handler, just before the click that raises it.
        driver.ExpectMessage(MsgDlgType::Error, U_Consulta_Divergencia_Baixar::kJustificativaInvalida);
        dialogo.B_OK->Click();
        // With mrNone the refused dialog stays open, so the same handler can go on to cancel it.
        EXPECT_EQ(dialogo.ModalResult, mrNone);
        dialogo.B_Cancela->Click();
    });
    Conferencia().b_baixarClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "V");
    // NVL turns a null into "-", which tells a justification that was never written from one that
    // was.
    EXPECT_EQ(Coluna("NVL(JUSTIFICATIVA_BAIXA_DIVERGEN, '-')"), "-");
}

TEST_F(DivergenciasNotaEntradaTest, OnlyAListedUserMayClearWhenTheCompanyAsksALogin)
{
    // Turns on the login before clearing; only users listed for the company in the table below may
    // then go on.
    db.Session().Execute("UPDATE TALVO_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 1");
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS_USUARIO_CP", {{"CODIGO_EMPRESA", 1}, {"USUARIO", "GERENTE"}});
    Abre("V", 100, false);
    // The refused user goes first, since the pass that succeeds closes the invoice. GERENTE is
    // stored in capitals and " gerente " still passes, so spaces around the name and its case do
    // not count.
    for (const char* usuario : {"estagiario", " gerente "}) {
        SCOPED_TRACE(usuario);
        const bool permitido = std::string(usuario) != "estagiario";
        ScriptedDriver driver;
        // The dialog is answered by setting its result fields, so no real logon takes place.
        driver.OnModal("F_Login_Confirmacao", [usuario](Form& form) {
            auto& login = dynamic_cast<TF_Login_Confirmacao&>(form);
            login.conectou = true;
            login.current_user = usuario;
            login.ModalResult = mrOk;
        });
        if (permitido) {
            Justifica(driver, "Liberado pelo gerente");
            Conferencia().b_baixarClick(nullptr);
        } else {
            // No justification is scripted here: the refusal comes before that dialog would open.
            driver.ExpectMessage(MsgDlgType::Warning, kUsuarioSemPermissaoBaixar);
            EXPECT_THROW(Conferencia().b_baixarClick(nullptr), platform::db::EAbort);
        }
        driver.Verify();
        EXPECT_EQ(Coluna("SITUACAO"), permitido ? "F" : "V");
    }
}

TEST_F(DivergenciasNotaEntradaTest, TheWorkflowFilesARequestAndTheLatestRowGovernsTheHeader)
{
    // With this value the clearing files an approval request instead of closing the invoice, which
    // therefore stays at "V" below.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 1");
    Abre("V", 100, false);
    ScriptedDriver driver;
    Justifica(driver, "Aguardando aprovação do comprador");
    Conferencia().b_baixarClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Coluna("SITUACAO"), "V");
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || USUARIO FROM TALVO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW"),
              "P/" + Valor("SELECT USER FROM DUAL"));
    EXPECT_TRUE(Conferencia().b_reabrir->Enabled);
    EXPECT_FALSE(Cabecalho().DBEdit7->Enabled);
    EXPECT_EQ(Conferencia().Recepcao->btnProtocolo->Left, 646) << "the protocol moves aside for the reopen button";

    // The same header serves all four cases, so each starts from the controls the previous one
    // left. The two ending in "A" differ for that reason in what precedes them: locked after a
    // locked case, free after a free one.
    const struct {
        const char* primeira;
        const char* ultima;
        bool bloqueado;
    } casos[] = {{"R", "P", true}, {"P", "A", true}, {"P", "R", false}, {"R", "A", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.primeira) + c.ultima);
        // Also removes the request filed by the click above, so that only the two rows of the case
        // take part.
        db.Session().Execute("DELETE FROM TALVO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW");
        // The older row has the larger key, 10 against 2. Picking the latest by key would take
        // primeira, and the case "RP" would come out free instead of locked.
        Workflow(10, 46000.5, c.primeira);
        Workflow(2, 46001.5, c.ultima);
        // Called here to make the conference read the replaced workflow rows and set the header's
        // controls by them.
        Conferencia().b_reabrirClick(nullptr);
        EXPECT_EQ(Conferencia().b_reabrir->Enabled, c.bloqueado);
        EXPECT_EQ(Conferencia().ReabrirDivergncias1->Enabled, c.bloqueado);
        EXPECT_EQ(Cabecalho().FecharNota1->Enabled, !c.bloqueado) << "the closing's pop-up item";
        EXPECT_EQ(Cabecalho().DBEdit7->Enabled, !c.bloqueado);
        EXPECT_FALSE(Cabecalho().DBEdit4->Enabled);
        EXPECT_FALSE(Cabecalho().DBEdit_ChaveAcessoNFe->Enabled) << "a printed invoice takes no access key";
    }
}

// Values are compared after rounding to the cent: 33.334 against 33.33 passes, while 33.32 is a
// cent short and lists "15". The item of 100 with 97.5 distributed diverges on its plain value,
// but matches once descontaNota brings its other figures in. An item with no value and nothing
// distributed is not listed, and the codes come out in item order, joined by a comma and a space.
TEST(RateioItemTest, ItemsMissingTheirValueToTheCentAreListed)
{
    const struct {
        std::vector<ItemRateio> itens;
        bool descontaNota;
        const char* divergentes;
    } casos[] = {
        {{{"12", 0, 0, 0, 0, 0}}, false, ""},
        {{{"12", 100, 10, 5, 2.5, 97.5}}, false, "12"},
        {{{"12", 100, 10, 5, 2.5, 97.5}}, true, ""},
        {{{"12", 33.33, 0, 0, 0, 33.334}, {"15", 33.33, 0, 0, 0, 33.32}, {"20", 10, 0, 0, 0, 9}}, false, "15, 20"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ItensDivergentesRateio(c.itens, c.descontaNota), c.divergentes) << c.divergentes;
}

TEST_F(DivergenciasNotaEntradaTest, ACategoryThatDistributesItemsStopsThePayablesWhileOneDiverges)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1");
    Abre("A", 100, true);
    // Without a WHERE this touches only the item Abre stored, so it has to run before the other
    // items are inserted.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 12, CODIGO_ALMOXARIFADO = 1");
    for (const int material : {12, 15, 20})
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", material}, {"NOME", "Material"}, {"TIPO_MATERIAL", "M"}});
    db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 1}, {"CODIGO_EMPRESA", 1}});
    // Neither item diverges: material 15 has its 50 fully distributed, and material 20 has no
    // value to distribute.
    const struct {
        int item;
        int material;
        double valor;
        double distribuido;
    } itens[] = {{2, 15, 50, 50}, {3, 20, 0, 0}};
    for (const auto& i : itens) {
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias}, {"SEQUENCIAL_ITEM_ENTRADA", i.item},
                                             {"VALOR_TOTAL", i.valor}, {"CODIGO_MATERIAL", i.material},
                                             {"CODIGO_ALMOXARIFADO", 1}});
        db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                  {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", i.item}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias},
                   {"CODIGO_MATERIAL", i.material}, {"CODIGO_ALMOXARIFADO", 1}, {"VALOR", i.distribuido}});
    }
    // Material 12 has its whole 100 distributed, but under warehouse 2 while the item is in
    // warehouse 1, so none of it counts for the item.
    db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA", {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 9}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias},
                                                      {"CODIGO_MATERIAL", 12}, {"CODIGO_ALMOXARIFADO", 2}, {"VALOR", 100}});
    Cabecalho().AbreItens();
    // The check walks the items the window holds, not the stored rows.
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 60 WHERE CODIGO_MATERIAL = 15");
    ScriptedDriver driver;
    // Only 12 is named. Read from the table, material 15 would be 60 against 50 and be listed too;
    // the window still holds its 50.
    driver.ExpectMessage(MsgDlgType::Information, MensagemDivergenciaRateio("12"));
    EXPECT_THROW(Conferencia().verificaDivergenciaRateioItem(), platform::db::EAbort);
    driver.Verify();

    // Moving the row to the item's warehouse settles the difference without AbreItens, so the
    // distribution is read from the database at each check, unlike the items.
    db.Session().Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET CODIGO_ALMOXARIFADO = 1 WHERE CODIGO_MATERIAL = 12");
    EXPECT_NO_THROW(Conferencia().verificaDivergenciaRateioItem());
    // With the category's option off, the item's own APLICACAO_DIRETA still asks for a
    // distribution. Nothing is distributed now, yet only 15 is listed: material 12 has 100
    // undistributed but lacks that mark.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 0");
    db.Session().Execute("DELETE FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1', VALOR_TOTAL = 50 WHERE CODIGO_MATERIAL = 15");
    // Needed for the window to pick up the changed mark and the value of 50.
    Cabecalho().AbreItens();
    driver.ExpectMessage(MsgDlgType::Information, MensagemDivergenciaRateio("15"));
    EXPECT_THROW(Conferencia().verificaDivergenciaRateioItem(), platform::db::EAbort);
    driver.Verify();
}

TEST_F(DivergenciasNotaEntradaTest, TheConsoleSplitsTheConferenceIntoNoteOpenAndResolvedDivergences)
{
    Divergencia(1, "A", "P");
    Divergencia(2, "O", "P");
    Divergencia(3, "A", "P");
    db.Insert("TALVO_MAT.OCORRENCIAS_COMPRAS", {{"ID_OCORRENCIAS_COMPRAS", 4}, {"DESCRICAO", "Preço acima do pedido"}});
    // Divergence 1 hangs on a pending occurrence and 3 on a resolved one, while 2 has none. With
    // the console on, that puts 1 on the purchase page, 3 on the resolved page and leaves 2 on the
    // invoice's own.
    const struct {
        int ocorrencia;
        const char* situacaoOcorrencia;
        int divergencia;
        const char* tipo;
        const char* situacaoItem;
    } itens[] = {{20, "P", 1, "NF", "N"}, {30, "R", 3, "NO", "A"}};
    for (const auto& i : itens) {
        db.Insert("TALVO_MAT.NOTA_ENTRADA_OCORRENCIA", {{"ID_NOTA_ENTRADA_OCORRENCIA", i.ocorrencia},
                                                         {"SEQUENCIAL_NOTA_ENTRADA", kNotaDivergencias},
                                                         {"SITUACAO", i.situacaoOcorrencia}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM",
                  {{"ID_NOTA_ENTRADA_OCORR_ITEM", i.divergencia}, {"ID_NOTA_ENTRADA_OCORRENCIA", i.ocorrencia},
                   {"ID_NOTA_ENTRADA_DIVERGENCIA", i.divergencia}, {"ID_OCORRENCIAS_COMPRAS", 4},
                   {"TIPO_DIVERGENCIA", i.tipo}, {"SITUACAO", i.situacaoItem}});
    }
    Abre("A", 100, true);
    // Closed since the list read it: the conference shows its divergences resolved.
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'F'");
    // Walks the query as it is currently filtered and leaves it at the end.
    const auto ids = [](platform::db::Query& q, const char* campo) {
        std::vector<std::string> r;
        for (q.First(); !q.Eof(); q.Next())
            r.push_back(q.FieldByName(campo).AsString());
        return r;
    };
    auto& c = Conferencia();
    // This call decides which tabs are visible, and the tab's show then reads the conference list;
    // the same pair is repeated after the parameter changes.
    c.AoMostrarCabecalho();
    c.TabSheetConferenciaShow(nullptr);
    EXPECT_FALSE(c.tbsDivergenciaCompra->TabVisible);
    EXPECT_EQ(ids(c.Q_Compra, "ID_NOTA_ENTRADA_DIVERGENCIA"), (std::vector<std::string>{"1", "2", "3"}));

    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 1");
    // The update alone would not be noticed, since the list's parameter query still holds the row
    // it read earlier.
    ReabreParametrosDaLista();
    c.AoMostrarCabecalho();
    c.TabSheetConferenciaShow(nullptr);
    EXPECT_TRUE(c.tbsDivergenciaCompra->TabVisible);
    EXPECT_TRUE(c.tbsDivergenciaResolvida->TabVisible);
    EXPECT_EQ(ids(c.Q_Compra, "ID_NOTA_ENTRADA_DIVERGENCIA"), (std::vector<std::string>{"2"}));
    // Row 2 is stored as "P"; it reads "R" here because the stored invoice is already "F",
    // although the list still holds the earlier state.
    EXPECT_EQ(ids(c.Q_Compra, "SITUACAO"), (std::vector<std::string>{"R"}));
    // The tabs' shows only filter: the console's lists are read by the page change that follows.
    c.tbsDivergenciaCompraShow(nullptr);
    EXPECT_EQ(c.Q_Compra.RecordCount(), 0);
    EXPECT_FALSE(c.Q_DivergenciaCompra.Active());
    c.tbsDivergenciaNotaShow(nullptr);
    EXPECT_EQ(c.Q_Compra.RecordCount(), 1);
    c.tbsDivergenciaResolvidaShow(nullptr);
    EXPECT_FALSE(c.Q_ItensOcorencias.Active());

    // A page switch ends on the page control's change: the pending filter goes and the active page is reread.
    c.pgcConferencia->SetActivePage(c.tbsDivergenciaCompra);
    EXPECT_EQ(c.Q_Compra.RecordCount(), 0);
    c.pgcConferenciaChange(c.pgcConferencia);
    EXPECT_FALSE(c.Q_Compra.Filtered());
    EXPECT_EQ(c.Q_Compra.RecordCount(), 1);
    EXPECT_EQ(ids(c.Q_DivergenciaCompra, "SITUACAO_OCORRENCIA"), (std::vector<std::string>{"Pendente"}));
    // The analysis button's caption follows the state the list read, not one edited in its row.
    lista->Q_Nota_Entrada.Edit();
    lista->Q_Nota_Entrada.FieldByName("SITUACAO").SetAsString("O");
    c.pgcConferenciaChange(c.pgcConferencia);
    EXPECT_EQ(c.b_EnviarAnalise->Caption, "Enviar para Análise");
    lista->Q_Nota_Entrada.Cancel();
    c.pgcConferencia->SetActivePage(c.tbsDivergenciaResolvida);
    c.pgcConferenciaChange(c.pgcConferencia);
    // The query returns words for the stored codes: "NO" as the type and "A" as the item's state.
    EXPECT_EQ(ids(c.Q_ItensOcorencias, "DIVERGENCIA"), (std::vector<std::string>{"Nota Entrada x Ordem Compra"}));
    EXPECT_EQ(ids(c.Q_ItensOcorencias, "SITUACAO_ITEM"), (std::vector<std::string>{"Aprovada"}));
    // Selecting the same page and running its change once more finds no rows, so the list is read
    // again each time.
    db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM");
    c.pgcConferencia->SetActivePage(c.tbsDivergenciaResolvida);
    c.pgcConferenciaChange(c.pgcConferencia);
    EXPECT_EQ(c.Q_ItensOcorencias.RecordCount(), 0);
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0");
    ReabreParametrosDaLista();
    // Puts the filter on again so that the change has something to remove.
    c.tbsDivergenciaCompraShow(nullptr);
    c.pgcConferenciaChange(c.pgcConferencia);
    EXPECT_FALSE(c.Q_Compra.Filtered()) << "without the console only the filter goes";
    // Still the one row read under the console, not the three listed without it: the change leaves
    // Q_Compra unread here.
    EXPECT_EQ(c.Q_Compra.RecordCount(), 1);
}

namespace {

// An imported invoice of 100,00 for four sacks whose unit cost was never worked out, with tax situations that
// call for the cost or not.
class CustoMedioImportadaTest : public DivergenciasNotaEntradaTest {
protected:
    // Estocado decides whether material 10 has a stock row in warehouse 31; without it the item is
    // refused when it is posted again. SituacaoIpi must be one of the two codes inserted below,
    // "00" being taxed and "49" untaxed.
    void Importada(const char* SituacaoIpi, bool Estocado)
    {
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 10}, {"NOME", "Sal grosso"}, {"TIPO_MATERIAL", "M"}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Geral"}});
        if (Estocado)
            db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 10}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "49"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", {{"CODIGO_SITUACAO_IPI", "00"}, {"CODIGO_TIPO_TRIBUTACAO", 1}});
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA", {{"CODIGO_SITUACAO_TRIBUTARIA", "040"}, {"CODIGO_TIPO_TRIBUTACAO", 2}});
        // This PIS row has the same tax type as the taxed IPI one, but its zero-rate mark keeps it
        // from calling for the cost. That leaves IPI as the only tax that varies between cases.
        db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                  {{"CODIGO_SITUACAO_PIS_COFINS", "73"}, {"CODIGO_TIPO_TRIBUTACAO", 1}, {"TRIBUTADO_ALIQUOTA_ZERO", 1}});
        Abre("A", 100, true);
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET IMPORTADA = 1");
        // A VALOR_UNITARIO of 0 stands for the cost not yet worked out; the goods of 100 over a
        // quantity of 4 should give 25.
        db.Session().Execute(
            "UPDATE TALVO_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 10, CODIGO_ALMOXARIFADO = 31, QUANTIDADE = 4, "
            "QUANTIDADE_UND = 4, QUANTIDADE_CONVERSAO = 4, VALOR_UNITARIO_ITEM = 25, VALOR_MERCADORIA = 100, "
            "VALOR_UNITARIO = 0, SITUACAO_TRIBUTARIA_IPI = :IPI, CODIGO_SITUACAO_TRIBUTARIA = '040', "
            "SITUACAO_TRIBUTARIA_PIS = '73'",
            {{"IPI", Variant(SituacaoIpi)}});
        // Abre opened the list before these updates, so the query is reopened to see the invoice
        // as imported, and then has to be placed on its row again.
        lista->Q_Nota_Entrada.Close();
        lista->Q_Nota_Entrada.Open();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaDivergencias)));
    }
    // Needs no WHERE because these tests store a single item.
    std::string CustoUnitario() { return Valor("SELECT VALOR_UNITARIO FROM TALVO_MAT.ITEM_ENTRADA"); }
};

}

// A taxed IPI situation makes the closing post every item again with its cost, and drops the category's report
// flag; untaxed IPI, ICMS and zero-rate PIS leave the items and the flag as they are. An item its rules refuse
// leaves the invoice with warnings, not closed.
TEST_F(CustoMedioImportadaTest, TheClosingOfAnImportedInvoiceWorksOutItsItemsCostWhenTheirTaxesCallForIt)
{
    // Taxed and stocked, the item is posted with 100 / 4 = 25 and the flag drops to 0. Untaxed,
    // the cost stays 0 and the flag stays 1. Taxed but not stocked, the item is refused: the cost
    // stays 0 and the invoice ends at "V", yet the flag has already dropped.
    const struct {
        const char* ipi;
        bool estocado;
        const char* custo;
        const char* situacao;
        int boletim;
    } casos[] = {{"00", true, "25", "F", 0}, {"49", true, "0", "F", 1}, {"00", false, "0", "V", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao + std::string(c.ipi));
        Importada(c.ipi, c.estocado);
        // Starts at 1 so that a drop to 0 can be told from a flag that was never set.
        Cabecalho().solicita_boletim_ocorrencia = 1;
        ScriptedDriver driver;
        if (!c.estocado) {
            driver.ExpectMessage(MsgDlgType::Error, "ATENÇÃO: O almoxarifado 31 não pertence a empresa 1, ou não pertence "
                                                    "ao material 10! Por favor, verifique! ");
            // The refused item leaves a warning, so the detail window follows the error message
            // and has to be closed.
            driver.OnModal("F_Consulta_Divergencia_Detalhe_Novo", [](Form& form) { form.Close(); });
        }
        Conferencia().Verifica_Divergencia();
        driver.Verify();
        EXPECT_EQ(CustoUnitario(), c.custo);
        EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SITUACAO").AsString(), c.situacao);
        EXPECT_EQ(Cabecalho().solicita_boletim_ocorrencia, c.boletim);
        // The list goes first, then its rows: Importada inserts the same keys on the next pass and
        // would collide with any left behind.
        lista.reset();
        for (const char* tabela : {"TALVO_MAT.ITEM_ENTRADA", "TALVO_MAT.ORDEM_COMPRA_ENTREGUE", "TALVO_MAT.NOTA_ENTRADA",
                                   "TALVO_MAT.ESTOQUE", "TALVO_MAT.MATERIAL", "TALVO_MAT.ALMOXARIFADO",
                                   "TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", "TALVO_FIS.SITUACAO_TRIBUTARIA",
                                   "TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"})
            db.Session().Execute(std::string("DELETE FROM ") + tabela);
    }
}
