/*
 * Exercises the payable title's detail form against a database seeded for each test: mainly the
 * beneficiary tab, and also the origin choice, the contract check, the approval rules and the
 * enrolment search. A test opens title 9401 through titulo, writes into the list's Q_TituloPagar,
 * which the form works on, and then calls a form method, switches the page or shows the form.
 * Results are read back from the same dataset or from the controls. Messages and modal windows are
 * announced to driver before the call that raises them, and a refusal is expected as EAbort after
 * its message.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/C_PesquisaGlobal5.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

using platform::text::Variant;

namespace {

// Supplier 611 pays supplier 612 through its registered account; 613 is a supplier without one.
class FavorecidoTituloPagarTest : public CoreTest {
protected:
    // Data changed after SetUp reaches the form only if it is written before Abre or into the
    // dataset of the open form, so the tests choose between an UPDATE and SetAsString by what they
    // want to show.
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // The two masks differ, so the EditMask found on the field tells which of them the form
        // picked.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET MASCARA_CNPJ = '99.999.999/9999-99;0;', MASCARA_CPF = '999.999.999-99;0;'");
        // TIPO_PESSOA decides the label and the mask: "J" goes with a 14-digit document and CNPJ,
        // "F" with an 11-digit one and CPF.
        const struct {
            int codigo, entidade;
            const char *nome, *cgc, *pessoa;
        } fornecedores[] = {{611, 7001, "Curtume Vale", "11222333000181", "J"},
                            {612, 7002, "Transportes Rio Claro", "44555666000172", "J"},
                            {613, 7003, "Maria Souza", "12345678909", "F"}};
        // Each supplier gets an entity of its own, because the account below is tied to entities
        // and not to supplier codes.
        for (const auto& f : fornecedores) {
            db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", f.entidade}, {"RAZAO_SOCIAL", f.nome}, {"ATIVA", 1}});
            db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", f.codigo},
                                               {"ID_ENTIDADE", f.entidade},
                                               {"RAZAO_SOCIAL", f.nome},
                                               {"CGC", f.cgc},
                                               {"TIPO_PESSOA", f.pessoa}});
        }
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Paulista"}});
        // The account joins payer entity 7001 to beneficiary entity 7002, which are suppliers 611
        // and 612. No row joins 7001 to 7003, so 613 exists as a supplier but is refused as a
        // beneficiary.
        db.Insert("TALVO_FIN.CONTA_CORRENTE_ENTIDADE", {{"ID_CONTA_CORRENTE_ENTIDADE", 1},
                                                        {"ID_ENTIDADE", 7001},
                                                        {"ID_ENTIDADE_FAVORECIDO", 7002},
                                                        {"CODIGO_BANCO", 341},
                                                        {"AGENCIA", "1234"},
                                                        {"DIGITO_AGENCIA", "5"},
                                                        {"CONTA", "98765"},
                                                        {"DIGITO_CONTA", "4"},
                                                        {"TIPO_PESSOA_FAVORECIDO", "J"}});
        // Code 0 stands for a title without beneficiary.
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", 9401}, {"CODIGO_FORNECEDOR", 611}, {"CODIGO_FAVORECIDO", 0}});
        titulo_pagar_testing::Completa(db, 9401);
    }
    void TearDown() override
    {
        // Released by hand because members are destroyed after TearDown returns; the form would
        // otherwise outlive what the base fixture tears down.
        titulo.reset();
        CoreTest::TearDown();
    }
    // Reads the current row of the open form's list, so a title has to be open.
    std::string Campo(const char* coluna) { return titulo.lista->Q_TituloPagar.FieldByName(coluna).AsString(); }

    // Declared before titulo and therefore destroyed after it, so the driver is still there while
    // the form goes away.
    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(FavorecidoTituloPagarTest, ARegisteredBeneficiaryFillsItsAccountAndAnUnregisteredOneClearsIt)
{
    // With no row in TITULO_PAGAR_MODALIDADE the beneficiary can be edited; the locked case has
    // its own test below.
    auto& t = titulo.Abre(9401);
    auto& registro = t.Lista.Q_TituloPagar;
    EXPECT_TRUE(t.edtFavorecido->Enabled) << "no modality row";
    // Writing the field does not leave the edit, so the exit handler that looks up the account is
    // called by hand.
    registro.FieldByName("CODIGO_FAVORECIDO").SetAsInteger(612);
    t.edtFavorecidoExit(t.edtFavorecido);
    EXPECT_EQ(Campo("RAZAO_FAVORECIDO"), "Transportes Rio Claro");
    EXPECT_EQ(Campo("CGC_FAVORECIDO"), "44555666000172");
    // The shown columns are composed: bank 341 and its name give "341-Banco Paulista", agency 1234
    // with digit 5 gives "1234-5".
    EXPECT_EQ(Campo("BANCO_FAV"), "341-Banco Paulista");
    EXPECT_EQ(Campo("CODIGO_AGENCIA_FAV"), "1234-5");
    EXPECT_EQ(Campo("CONTA_CORRENTE_FAV"), "98765-4");
    // The _CCE columns keep the same account in separate parts. Joining them makes one comparison,
    // and a failure shows all six values together.
    EXPECT_EQ(Campo("CODIGO_BANCO_FAVORECIDO_CCE") + "/" + Campo("AGENCIA_FAVORECIDO_CCE") + "/" +
                  Campo("DIGITO_AGENCIA_CCE") + "/" + Campo("CONTA_FAVORECIDO_CCE") + "/" +
                  Campo("DIGITO_CONTA_FAVORECIDO_CCE") + "/" + Campo("TIPO_PESSOA_FAVORECIDO_CCE"),
              "341/1234/5/98765/4/J");
    EXPECT_EQ(t.lblCgcFavorecido->Caption, "CNPJ");
    EXPECT_EQ(registro.FieldByName("CGC_FAVORECIDO").EditMask, "99.999.999/9999-99;0;");

    // The row still holds the data of 612 here, which is what gives the null checks below their
    // meaning: the refusal has to wipe the earlier beneficiary.
    registro.FieldByName("CODIGO_FAVORECIDO").SetAsInteger(613);
    driver.ExpectMessage(MsgDlgType::Warning, "Favorecido inválido, ou não ativo no Sistema!");
    EXPECT_THROW(t.edtFavorecidoExit(t.edtFavorecido), platform::db::EAbort);
    driver.Verify();
    // The columns are cleared although the handler ends in EAbort, so an invalid code is not left
    // beside the name and account of another supplier.
    for (const char* coluna : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
        EXPECT_TRUE(registro.FieldByName(coluna).IsNull()) << coluna;

    // No message is announced for this step: zero passes without a lookup failure.
    registro.FieldByName("CODIGO_FAVORECIDO").SetAsInteger(0);
    EXPECT_NO_THROW(t.edtFavorecidoExit(t.edtFavorecido)) << "code 0 is no beneficiary";
}

TEST_F(FavorecidoTituloPagarTest, TheTabLabelsAndMasksTheStoredBeneficiarysDocument)
{
    // Stored before the title is opened, so the form meets the beneficiary as loaded data and no
    // exit handler runs. Supplier 613 has no account, yet its person type "F" still settles label
    // and mask.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 613 WHERE SEQUENCIAL_TITULO_PAGAR = 9401");
    auto& t = titulo.Abre(9401);
    t.PageControl1->select_page(t.tbFavorecido);
    EXPECT_EQ(t.lblCgcFavorecido->Caption, "CPF");
    EXPECT_EQ(t.Lista.Q_TituloPagar.FieldByName("CGC_FAVORECIDO").EditMask, "999.999.999-99;0;");
}

// A firm that configured no document mask opens the tab with the document unmasked.
TEST_F(FavorecidoTituloPagarTest, NoConfiguredMaskLeavesTheDocumentUnmasked)
{
    // The CNPJ mask from SetUp stays in place, so the empty result also shows that the form does
    // not fall back to the other mask.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET MASCARA_CPF = NULL");
    auto& t = titulo.Abre(9401);
    t.PageControl1->select_page(t.tbFavorecido);
    // The label depends on the person type alone and stays right without a mask.
    EXPECT_EQ(t.lblCgcFavorecido->Caption, "CPF");
    EXPECT_EQ(t.Lista.Q_TituloPagar.FieldByName("CGC_FAVORECIDO").EditMask, "");
}

TEST_F(FavorecidoTituloPagarTest, TheSearchNeedsTheSupplierAndAModalityRowLocksTheBeneficiary)
{
    auto& t = titulo.Abre(9401);
    // The search depends on the title's supplier, as the registered accounts belong to the payer;
    // without one it stops before any window opens.
    t.Lista.Q_TituloPagar.FieldByName("CODIGO_FORNECEDOR").Clear();
    driver.ExpectMessage(MsgDlgType::Error, "Informe o Fornecedor!");
    EXPECT_THROW(t.btnFavorecidoClick(t.btnFavorecido), platform::db::EAbort);
    driver.Verify();
    // The form is dropped so that the next Abre loads the title again, this time with its modality
    // row.
    titulo.reset();
    db.Insert("TALVO_FIN.TITULO_PAGAR_MODALIDADE", {{"ID_TITULO_PAGAR_MODALIDADE", 1},
                                                    {"SEQUENCIAL_TITULO_PAGAR", 9401},
                                                    {"VALOR", 100},
                                                    {"MODALIDADE_PAGAMENTO", "01"},
                                                    {"CODIGO_BANCO_MODALIDADE", 104}});
    auto& outra = titulo.Abre(9401);
    EXPECT_FALSE(outra.edtFavorecido->Enabled);
    EXPECT_FALSE(outra.btnFavorecido->Enabled);
}

// The invoices' tab and the emission label go with the invoice-bearing origins; an approved forecast hides the tab
// and an approved title of another origin shows it.
TEST_F(FavorecidoTituloPagarTest, TheInvoiceTabFollowsTheOrigin)
{
    auto& t = titulo.Abre(9401);
    // Runs through the values the choice really holds, so an origin added to the form is also
    // checked against the rule below.
    for (std::size_t i = 0; i < t.RG_Origem->Values.size(); ++i) {
        const std::string valor = t.RG_Origem->Values[i];
        SCOPED_TRACE(valor);
        t.RG_Origem->SetItemIndex(static_cast<int>(i));
        t.RG_OrigemChange(t.RG_Origem);
        // Of the origins only M, T and A bear invoices; for "D" or "P" both the tab and the label
        // must be hidden.
        const bool nota = valor == "M" || valor == "T" || valor == "A";
        EXPECT_EQ(t.TabSheet6->TabVisible, nota);
        EXPECT_EQ(t.Label32->Visible, nota);
    }
    // The second half tests what showing the form decides, so the form is hidden first and again
    // after each pass.
    t.Hide();
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET APROVACAO_PAGAMENTO = 1");
    auto& registro = t.Lista.Q_TituloPagar;
    registro.FieldByName("SITUACAO_APROVACAO").SetAsString("A");
    // An approved title shows the tab whatever its origin, except a forecast.
    for (auto [origem, visivel] : {std::pair{"P", false}, std::pair{"D", true}}) {
        SCOPED_TRACE(origem);
        // Origin D hid the tab in the loop above and shows it here, which isolates the effect of
        // the approval; P stays hidden even when approved.
        registro.FieldByName("ORIGEM").SetAsString(origem);
        t.Show();
        EXPECT_EQ(t.TabSheet6->TabVisible, visivel);
        t.Hide();
    }
}

TEST_F(FavorecidoTituloPagarTest, AContractTitleTakesOnlyContractsOfItsSupplier)
{
    // The type names supplier 612, yet contract 51 of supplier 611 is accepted below: the supplier
    // on the contract counts.
    db.Insert("TALVO_FIN.TIPO_CONTRATO", {{"ID_TIPO_CONTRATO", 1}, {"TIPO", "FO"}, {"CODIGO_FORNECEDOR_TIT", 612}});
    db.Insert("TALVO_FIN.TIPO_CONTRATO", {{"ID_TIPO_CONTRATO", 2}, {"TIPO", "XX"}});
    const struct {
        int id;
        Variant fornecedor;
        int tipo;
    } contratos[] = {{51, Variant(611), 1}, {52, Variant(613), 1}, {53, Variant::Null(), 1}, {54, Variant(611), 2}};
    for (const auto& c : contratos)
        db.Insert("TALVO_FIN.CONTRATO",
                  {{"ID_CONTRATO", c.id}, {"CODIGO_FORNECEDOR", c.fornecedor}, {"ID_TIPO_CONTRATO", c.tipo}});
    auto& t = titulo.Abre(9401);
    auto& registro = t.Lista.Q_TituloPagar;
    // For supplier 611, contract 51 matches and 53 names no supplier, so both pass. Contract 52
    // belongs to 613, and 54 has the right supplier but a type other than "FO", so both are
    // refused. With origin D the same contract 52 passes, since the check concerns origin T.
    const struct {
        const char* origem;
        int contrato;
        bool recusa;
    } casos[] = {{"T", 51, false}, {"T", 53, false}, {"T", 52, true}, {"T", 54, true}, {"D", 52, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contrato);
        registro.FieldByName("ORIGEM").SetAsString(c.origem);
        registro.FieldByName("ID_CONTRATO").SetAsInteger(c.contrato);
        if (c.recusa) {
            driver.ExpectMessage(MsgDlgType::Warning, "Este contrato não pertence a este fornecedor !");
            EXPECT_THROW(t.DBEdit18Exit(t.DBEdit18), platform::db::EAbort);
        } else {
            EXPECT_NO_THROW(t.DBEdit18Exit(t.DBEdit18));
        }
        // Checked in each pass, so a message is charged to the contract that caused it.
        driver.Verify();
    }
}

namespace {

// The origins enabled in the choice, as their letters.
std::string OrigensAbertas(TF_Titulo_Pagar_Detalhe& t)
{
    std::string abertas;
    // The letters come in the order of the choice, so an expected text such as "MTADP" fixes the
    // order as well as the set.
    for (std::size_t i = 0; i < t.RG_Origem->Values.size(); ++i)
        if (t.RG_Origem->ItemEnabled(static_cast<int>(i)))
            abertas += t.RG_Origem->Values[i];
    return abertas;
}

}

TEST_F(FavorecidoTituloPagarTest, ALooseTitleOfTheShownListMayOnlyStayLoose)
{
    auto& t = titulo.Abre(9401);
    // Only a D or P title with the list visible is narrowed to D. Origin M, or a hidden list,
    // leaves the five origins enabled beforehand as they were.
    const struct {
        const char* origem;
        bool listaVisivel;
        std::string abertas;
    } casos[] = {{"D", true, "D"}, {"P", true, "D"}, {"M", true, "MTADP"}, {"D", false, "MTADP"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + (c.listaVisivel ? " shown" : " hidden"));
        // Restores the starting state, because the method only takes origins away: without this
        // the M case would still find the lone "D" left by the P case. O and L start disabled,
        // hence "MTADP".
        for (std::size_t i = 0; i < t.RG_Origem->Values.size(); ++i)
            t.RG_Origem->SetItemEnabled(static_cast<int>(i), t.RG_Origem->Values[i] != "O" && t.RG_Origem->Values[i] != "L");
        t.Lista.Q_TituloPagar.FieldByName("ORIGEM").SetAsString(c.origem);
        t.Lista.Visible = c.listaVisivel;
        t.desabilita_origem_avulso();
        EXPECT_EQ(OrigensAbertas(t), c.abertas);
    }
    t.Lista.Visible = false;
}

TEST_F(FavorecidoTituloPagarTest, AForecastNotYetApprovedOpensItsDatesValueAndKindAgain)
{
    auto& t = titulo.Abre(9401);
    auto& registro = t.Lista.Q_TituloPagar;
    registro.FieldByName("ORIGEM").SetAsString("P");
    const struct {
        const char* situacao;
        bool aberto;
    } casos[] = {{"V", true}, {"N", true}, {"A", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Everything starts disabled, so an enabled control can only have been opened by the
        // method, and for "A" the same controls must stay shut.
        for (Control* campo : std::initializer_list<Control*>{t.DBDateEdit2, t.DBDateEdit3, t.DBEdit7, t.DBEdit1, t.DBEdit15,
                                                              t.B_Especie, t.b_adiciona, t.RG_Origem})
            campo->Enabled = false;
        registro.FieldByName("SITUACAO_APROVACAO").SetAsString(c.situacao);
        t.habilita_origem_previsao();
        for (Control* campo : std::initializer_list<Control*>{t.DBDateEdit2, t.DBDateEdit3, t.DBEdit7, t.DBEdit1, t.DBEdit15,
                                                              t.B_Especie, t.b_adiciona, t.RG_Origem})
            EXPECT_EQ(campo->Enabled, c.aberto) << campo->Name();
        if (c.aberto) {
            // The choice as a whole is open again, but a forecast can be turned only into origin
            // D.
            EXPECT_EQ(OrigensAbertas(t), "D");
        }
    }
}

TEST_F(FavorecidoTituloPagarTest, TheEmissionDateOpensOnlyAsTheListAllows)
{
    auto& t = titulo.Abre(9401);
    // Enabled on purpose, so the check proves that the method closes the date and does not merely
    // leave it closed.
    t.DBDateEdit1->Enabled = true;
    t.HabilitaDataEmissao();
    EXPECT_FALSE(t.DBDateEdit1->Enabled) << "an edited title is not a new loose one";
    EXPECT_EQ(t.DBDateEdit1->Color, clBtnFace);
}


TEST_F(FavorecidoTituloPagarTest, TheEnrolmentSearchListsTheCompanysStudentsByNameAndYearAndFillsTheDocument)
{
    db.Insert("TALVO_ACAD.CURSO", {{"ID_CURSO", 1}, {"DESCRICAO", "Técnico"}, {"CODIGO_EMPRESA", 1}});
    // Course 2 belongs to company 9. Enrolment 801 hangs on it through grade 12 and must be
    // missing from the search.
    db.Insert("TALVO_ACAD.CURSO", {{"ID_CURSO", 2}, {"DESCRICAO", "Outra escola"}, {"CODIGO_EMPRESA", 9}});
    db.Insert("TALVO_ACAD.SERIE", {{"ID_SERIE", 11}, {"ID_CURSO", 1}});
    db.Insert("TALVO_ACAD.SERIE", {{"ID_SERIE", 12}, {"ID_CURSO", 2}});
    for (const auto& [id, nome] : {std::pair{31, "Bruno Lima"}, std::pair{32, "Ana Prado"}})
        db.Insert("TALVO_ACAD.PESSOA", {{"ID_PESSOA", id}, {"NOME", nome}});
    // The columns are enrolment, year, person and grade. The rows are stored in an order unlike
    // the expected one, so the sorting shows.
    const std::tuple<int, int, int, int> matriculas[] = {{701, 2026, 31, 11}, {702, 2025, 32, 11}, {703, 2024, 32, 11},
                                                         {801, 2026, 31, 12}};
    for (const auto& [id, ano, pessoa, serie] : matriculas)
        db.Insert("TALVO_ACAD.MATRICULA", {{"ID_MATRICULA", id},
                                           {"ANO", ano},
                                           {"ID_PESSOA_MATRICULADA", pessoa},
                                           {"SITUACAO", "A"},
                                           {"ID_SERIE", serie}});
    auto& t = titulo.Abre(9401);
    t.Lista.Q_TituloPagar.FieldByName("ORIGEM").SetAsString("C");
    std::string listadas;
    // Runs while the search window is open and stands in for the user. A failed ASSERT leaves only
    // this lambda, so the OK button would then not be pressed.
    driver.OnModal("F_PesquisaGlobal5", [&](Form&) {
        auto& q = F_PesquisaGlobal5->Query;
        for (q.First(); !q.Eof(); q.Next())
            listadas += q.Fields()[0].AsString() + " " + q.FieldByName("Aluno").AsString() + " " +
                        q.FieldByName("Ano").AsString() + "|";
        // The loop has run to the end of the query, so the wanted row has to be made current again
        // before OK takes it.
        ASSERT_TRUE(q.Locate("Matricula", Variant(702)));
        F_PesquisaGlobal5->B_OK->click();
    });
    int f3 = VK_F3;
    t.dbdtDocumentoKeyDown(t.dbdtDocumento, f3, ssNone);
    driver.Verify();
    // Ana comes before Bruno, and her 2024 enrolment before that of 2025, although 703 was stored
    // after 702.
    EXPECT_EQ(listadas, "703 Ana Prado 2024|702 Ana Prado 2025|701 Bruno Lima 2026|");
    EXPECT_EQ(Campo("DOCUMENTO"), "702");

    // The key follows its button: with the button disabled F3 opens nothing, and no window is
    // announced for it.
    t.b_Matricula->Enabled = false;
    t.dbdtDocumentoKeyDown(t.dbdtDocumento, f3, ssNone);
    driver.Verify();
}
