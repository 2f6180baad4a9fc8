/*
 * Tests how the value of an invoice item is distributed over commitments, cost objects, assets and
 * service orders, both row by row in a dialog and by absorbing trip expenses. The fixture stores
 * one invoice with one item, and its helpers nest: NaJanela opens the item window, Modifica or
 * Despesas opens a dialog inside it, and Recusa or Escolhe answers what that dialog raises. A
 * modal script or message must be registered on the shared driver before the action that triggers
 * it. Category flags are changed in the database before NaJanela, which reopens the list and the
 * item. The last two tests check plain functions without a window.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <functional>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
using platform::db::DatasetState;
using platform::db::EAbort;
using platform::db::Query;
using platform::text::Variant;

namespace {

const char* const kDialogoDistribuicaoItem = "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo";
const char* const kDespesas = "F_Nota_Entrada_Detalhe_Item_Despesa_Novo";

// Item 901 of open invoice 900 (company 1, supplier 500): material 9 in warehouse 31, 2,400.00 of merchandise and
// 50.00 of freight (its expenses, the header's share, become 0 when stored) on an invoice of 2,400.00 with 240.00 of
// discount, so 2,210.00 to distribute and 2,450.00 allowed per row. Commitment 71 (group D) reaches the user's cost object 81; 72 does not.
class DistribuicaoLinhaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO", "QUILOGRAMA"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 9}, {"NOME", "DIESEL"}, {"TIPO_MATERIAL", "M"},
                                         {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_FAMILIA", 4}, {"CODIGO_GRUPO", 2}});
        // The group carries commitment 73, the one that direct application of material 9 demands.
        // Family 4 and group 2 are also what the fuel test names in the company's fleet
        // parameters.
        db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 4}, {"CODIGO_GRUPO", 2}, {"NOME", "COMBUSTIVEIS"},
                                      {"CODIGO_EMPENHO", 73}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPRESA", 1}, {"NOME", "Câmara"}});
        db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"ATIVO", 1}});
        Nota(900, "A", {{"TOTAL_PRODUTOS", Variant(2400)}, {"VALOR_SERVICO", Variant(0)}, {"DESCONTOS", Variant(240)}});
        db.Insert("TALVO_MAT.ITEM_ENTRADA",
                  {{"SEQUENCIAL_NOTA_ENTRADA", 900}, {"SEQUENCIAL_ITEM_ENTRADA", 901}, {"SEQUENCIAL_MATERIAL", 1},
                   {"CODIGO_MATERIAL", 9}, {"CODIGO_ALMOXARIFADO", 31}, {"QUANTIDADE_CONVERSAO", 10},
                   {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_UND", 10}, {"UNIDADE_ENTRADA", "KG"},
                   {"VALOR_UNITARIO_ITEM", 240}, {"VALOR_MERCADORIA", 2400}, {"VALOR_TOTAL", 2400},
                   {"DESPESAS_ACESSORIAS", 10}, {"VALOR_FRETE", 50}, {"UTILIZACAO", "C"}});
        db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"
                             " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
        db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 1}, {"DESCRICAO", "DESPESAS"}, {"TIPO", "D"}});
        // Each commitment points to the ledger account numbered 100 above it, so 71 goes with 171.
        // The unified chart and trip expense tests create accounts under those numbers to match.
        for (const auto& [codigo, descricao] :
             {std::pair<int, const char*>{71, "MANUTENCAO"}, {72, "LIMPEZA"}, {73, "COMBUSTIVEL"}, {74, "TAXAS"}})
            db.Insert("TALVO_GER.EMPENHO", {{"CODIGO_EMPENHO", codigo}, {"DESCRICAO", descricao},
                                            {"CODIGO_GRUPO_EMPENHO", 1}, {"CODIGO_CONTA_CONTABIL", codigo + 100}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 81}, {"DESCRICAO", "FROTA"}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 82}, {"DESCRICAO", "FABRICA"}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 83}, {"DESCRICAO", "OFICINA"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "OPERADOR"}});
        // The user is linked to 81 and 83, and commitment 71 reaches both. Cost object 82 is
        // linked to no employee, so commitment 72, which is tied to 82 alone, stays out of the
        // user's reach.
        for (const int objeto : {81, 83}) {
            db.Insert("TALVO_GER.OBJETO_CUSTO_FUNCIONARIO", {{"CODIGO_OBJETO_CUSTO", objeto}, {"CODIGO_FUNCIONARIO", 1}});
            db.Insert("TALVO_GER.EMPENHO_CONTA", {{"CODIGO_EMPENHO", 71}, {"CODIGO_EMPRESA", 1},
                                                  {"CODIGO_OBJETO_CUSTO", objeto}});
        }
        db.Insert("TALVO_GER.EMPENHO_CONTA", {{"CODIGO_EMPENHO", 72}, {"CODIGO_EMPRESA", 1}, {"CODIGO_OBJETO_CUSTO", 82}});
    }
    void TearDown() override
    {
        // The list is released before the base fixture is torn down, because its queries were
        // opened on that fixture's database.
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Inserts a row straight into the table, past the dialog and its checks, so a test can start
    // from a state the dialog would refuse. The caller picks the key, which Modifica later uses to
    // find the row.
    void Linha(int Chave, int Empenho, const Variant& Objeto, double Valor)
    {
        db.Insert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                  {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", Chave}, {"SEQUENCIAL_NOTA_ENTRADA", 900}, {"CODIGO_MATERIAL", 9},
                   {"CODIGO_ALMOXARIFADO", 31}, {"CODIGO_EMPENHO", Empenho}, {"CODIGO_OBJETO_CUSTO", Objeto},
                   {"VALOR", Valor}});
    }
    // An asset of a company, its cost object, written off or not, and its fleet equipment's state.
    void Bem(int Codigo, int Empresa, const Variant& Objeto, bool Baixado, const char* Situacao)
    {
        // The code and ID_BEM are the same number, so a test can use one for the other. A
        // written-off asset gets a date ten days in the past; otherwise the date stays null.
        db.Insert("TALVO_FIS.BEM", {{"CODIGO_BEM", Codigo}, {"ID_BEM", Codigo}, {"DESCRICAO", "CAMINHAO " + std::to_string(Codigo)},
                                    {"CODIGO_EMPRESA", Empresa}, {"CODIGO_OBJETO_CUSTO", Objeto},
                                    {"DATA_BAIXA", Baixado ? Variant(platform::text::Today() - 10) : Variant()}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", Codigo}, {"ID_BEM", Codigo},
                                            {"ATIVO_INATIVO", Situacao}, {"NUMERO_PLACA", "AAA" + std::to_string(Codigo)}});
    }
    // Puts the stored rows into one string in key order, as commitment/cost object:value@asset;
    // with nulls left blank. Commitment 71, cost object 83, value 110 and asset 506 give
    // "71/83:110@506;", and a row without cost object or asset gives "71/:2000;". An empty table
    // gives an empty string, which the refusal tests rely on.
    std::string Gravadas()
    {
        std::string texto;
        for (const auto& l : db.Session().Execute("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ID_BEM FROM "
                                                  "TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA").rows)
            texto += (l[0].IsNull() ? "" : l[0].AsString()) + "/" + (l[1].IsNull() ? "" : l[1].AsString()) + ":" +
                     l[2].AsString() + (l[3].IsNull() ? "" : "@" + l[3].AsString()) + ";";
        return texto;
    }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    TF_Nota_Entrada_Detalhe_Item_Novo& Item() { return *F_Nota_Entrada_Detalhe_Item_Novo; }
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo& Dialogo() { return *Item().F_Objeto_Custo_Detalhe; }
    // This is the query the dialog edits, not a copy, so Campo reads and writes the row that is
    // open at that moment.
    Query& Linhas() { return Item().Q_Objeto_Custo_Empenho; }
    Query& Itens() { return Cabecalho().Q_Item_Entrada; }
    platform::db::Field& Campo(const char* Nome) { return Linhas().FieldByName(Nome); }
    // The item open in its window, the script run inside it, then its changes dropped.
    void NaJanela(const std::function<void()>& Script)
    {
        // Any earlier list is dropped and a new one opened, so a second call in the same test
        // starts from the flags and rows as they now stand in the database.
        lista.reset();
        lista = Lista();
        lista->Show();
        // A failed ASSERT returns from this helper alone: the script does not run, but the calling
        // test goes on to its later checks.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(900)));
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        lista->Q_Nota_Entrada.Edit();
        Cabecalho().AbreItens();
        // Script is captured by reference, which holds because the click below runs the modal
        // before this function returns. Messages and dialogs the script registers go to the same
        // driver, and Verify checks them once the window has closed.
        driver.OnModal("F_Nota_Entrada_Detalhe_Item_Novo", [&](Form&) {
            Script();
            // Left without a question, so the close's check of the distribution stays out of these cases.
            Itens().Cancel();
            Item().Close();
        });
        Cabecalho().b_modifica_itemClick(nullptr);
        driver.Verify();
    }
    // The row dialog of "Modifica" on the row with this key, the script run inside it.
    void Modifica(int Chave, const std::function<void()>& Script)
    {
        // The row is located first because the button acts on the current row of the query.
        ASSERT_TRUE(Linhas().Locate("ID_OBJETO_CUSTO_ITEM_ENTRADA", Variant(Chave)));
        driver.OnModal(kDialogoDistribuicaoItem, [&](Form&) { Script(); });
        Item().b_modify_obj_custo_empenho->Click();
    }
    // The search offers the values of its result column (in its order) and answers with one of them.
    void Escolhe(std::vector<std::string> Oferecidos, const std::string& Escolhido)
    {
        // The arguments are copied into the callback because it runs after Escolhe has returned,
        // when the caller clicks a search button. Capturing them by reference would leave it
        // reading dead objects.
        driver.OnModal("F_PesquisaGlobal", [Oferecidos, Escolhido](Form& form) {
            auto& q = dynamic_cast<TF_PesquisaGlobal&>(form).Query;
            // ResultField counts from 1 while Fields() is indexed from 0, hence the subtraction.
            const std::string coluna = q.Fields()[dynamic_cast<TF_PesquisaGlobal&>(form).ResultField - 1].FieldName();
            std::vector<std::string> valores;
            for (q.First(); !q.Eof(); q.Next())
                valores.push_back(q.FieldByName(coluna).AsString());
            // Comparing whole vectors checks the order and the repeats as well as the values, so a
            // change in the search's sorting fails here too.
            EXPECT_EQ(valores, Oferecidos);
            ASSERT_TRUE(q.Locate(coluna, Variant(Escolhido)));
            dynamic_cast<TF_PesquisaGlobal&>(form).B_OKClick(nullptr);
        });
    }
    // The post of the open row refused with this message.
    void Recusa(MsgDlgType Tipo, const char* Mensagem)
    {
        // The message must be queued before the save, since the dialog shows it and then aborts.
        // The row stays open after a refusal, so a test can correct one field and try again.
        driver.ExpectMessage(Tipo, Mensagem);
        EXPECT_THROW(Dialogo().B_GravaClick(nullptr), EAbort) << Mensagem;
    }
    ScriptedDriver driver;
    Owned<TF_Nota_Entrada_Novo> lista;
};

}

// Two limits are at work. The balance offered to a new row is 2,400 + 50 - 240 = 2,210, while a
// row is refused only above the item's 2,450 less the other rows. A distribution may therefore go
// past the suggested balance, up to the value before discount.
TEST_F(DistribuicaoLinhaTest, AddStartsAtTheBalanceAndTheStoreCheckComparesCentsOfTheItemsOwnValue)
{
    NaJanela([&] {
        driver.OnModal(kDialogoDistribuicaoItem, [&](Form&) {
            EXPECT_EQ(Linhas().State(), DatasetState::Insert);
            EXPECT_DOUBLE_EQ(Campo("VALOR").AsFloat(), 2210) << "the balance less the item's share of the discount";
            EXPECT_EQ(Campo("CODIGO_ALMOXARIFADO").AsInteger(), 31);
            Campo("CODIGO_EMPENHO").SetAsInteger(71);
            // One cent above 2,450, the smallest excess the check has to catch. The empty Gravadas
            // afterwards shows that the refused row did not reach the table.
            Campo("VALOR").SetAsFloat(2450.01);
            Recusa(MsgDlgType::Warning, kValorMaiorQueSaldo);
            EXPECT_EQ(Gravadas(), "");
            // Storing 2,000 leaves 2,210 - 2,000 = 210, which the next row must start with.
            Campo("VALOR").SetAsFloat(2000);
            Dialogo().B_Novo->Click();
            EXPECT_EQ(Linhas().State(), DatasetState::Insert) << "\"Novo\" stores the row and starts the next";
            EXPECT_DOUBLE_EQ(Campo("VALOR").AsFloat(), 210) << "at the balance left";
            Campo("CODIGO_EMPENHO").SetAsInteger(71);
            Dialogo().B_Grava->Click();
        });
        Item().b_add_obj_custo_empenho->Click();
        EXPECT_EQ(Gravadas(), "71/:2000;71/:210;");
        EXPECT_FALSE(Item().DBEdit1->Enabled) << "the material is kept while the item has rows";
        EXPECT_EQ(Itens().State(), DatasetState::Edit) << "the item stored first and left in edit";

        // The stored rows add up to 2,000 + 210 = 2,210, so no balance is left and adding is
        // refused before a row dialog opens; none is scripted here.
        driver.ExpectMessage(MsgDlgType::Warning, kSemSaldo);
        EXPECT_THROW(Item().b_add_obj_custo_empenhoClick(nullptr), EAbort);

        ASSERT_TRUE(Linhas().Locate("VALOR", Variant(210)));
        driver.OnModal(kDialogoDistribuicaoItem, [&](Form&) {
            EXPECT_EQ(Linhas().State(), DatasetState::Edit);
            EXPECT_EQ(Campo("DESCRICAO_EMPENHO").AsString(), "MANUTENCAO");
            // The other row holds 2,000, so this one may reach 2,450 - 2,000 = 450. Its own old
            // value of 210 does not count against it.
            Campo("VALOR").SetAsFloat(450.01);
            Recusa(MsgDlgType::Warning, kValorMaiorQueSaldo);
            Campo("VALOR").SetAsFloat(450);
            Dialogo().B_Grava->Click();
        });
        Item().cxGridDistribuicaoDBTableView1->OnDblClick(nullptr);
        EXPECT_EQ(Gravadas(), "71/:2000;71/:450;") << "equal to the item's value less the other rows passes";
    });
}

// Covers the checks made on leaving the commitment and cost object fields, first for an ordinary
// item and then for direct application, where the material's group dictates the commitment.
TEST_F(DistribuicaoLinhaTest, TheCommitmentAndCostObjectExitsAcceptOnlyWhatTheCaseAllows)
{
    Linha(1, 71, Variant(81), 100);
    NaJanela([&] {
        Modifica(1, [&] {
            // Commitment 72 exists for company 1, but through cost object 82, which is not the
            // user's. Setting 71 again afterwards gives the cost object checks a valid commitment
            // to work with.
            Campo("CODIGO_EMPENHO").SetAsInteger(72);
            driver.ExpectMessage(MsgDlgType::Warning, kEmpenhoUsuario);
            EXPECT_THROW(Dialogo().DBEdit2Exit(nullptr), EAbort) << "not reached through the user's cost objects";
            Campo("CODIGO_EMPENHO").SetAsInteger(71);
            Dialogo().DBEdit2Exit(nullptr);
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(82);
            driver.ExpectMessage(MsgDlgType::Warning, kObjetoCusto);
            EXPECT_THROW(Dialogo().DBEdit1Exit(nullptr), EAbort) << "not the user's";
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(83);
            Dialogo().DBEdit1Exit(nullptr);
            EXPECT_EQ(Campo("DESCRICAO_OBJETO_CUSTO").AsString(), "OFICINA");
            // Both searches are narrowed by the same links as the exits: 71 is the one commitment
            // the user reaches, and 82 is missing from the cost objects.
            Escolhe({"71"}, "71");
            Dialogo().b_empenhoClick(nullptr);
            Escolhe({"81", "83"}, "81");
            Dialogo().b_objeto_custoClick(nullptr);
            EXPECT_EQ(Campo("DESCRICAO_OBJETO_CUSTO").AsString(), "FROTA") << "the choice runs the field's check";
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(83);
            Dialogo().B_Grava->Click();
        });
        EXPECT_EQ(Gravadas(), "71/83:100;");

    });

    // The flag is set on the material and on the stored item alike. The row still holds commitment
    // 71 while the group asks for 73, so the dialog complains as soon as it opens, and that
    // message has to be queued before Modifica.
    db.Session().Execute("UPDATE TALVO_MAT.MATERIAL SET APLICACAO_DIRETA = 1");
    db.Session().Execute("UPDATE TALVO_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1'");
    NaJanela([&] {
        driver.ExpectMessage(MsgDlgType::Warning, kContaMaterial);
        Modifica(1, [&] {
            EXPECT_EQ(Linhas().State(), DatasetState::Edit) << "refused as it opens, the row stays open";
            driver.ExpectMessage(MsgDlgType::Warning, kContaMaterial);
            EXPECT_THROW(Dialogo().DBEdit2Exit(nullptr), EAbort) << "direct application: the material group's own";
            Escolhe({"73"}, "73");
            Dialogo().b_empenhoClick(nullptr);
            EXPECT_EQ(Campo("DESCRICAO_EMPENHO").AsString(), "COMBUSTIVEL");
            // The row now holds 73 unsaved, so leaving asks whether to store it. The scripted
            // answer is no.
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
            Dialogo().B_Sair->Click();
        });
    });
}

// Walks one row through the asset checks in turn, correcting a single thing after each refusal.
// Some checks run on leaving the asset field and others wait for the save, so the way each value
// is set matters as much as the value.
TEST_F(DistribuicaoLinhaTest, AnEquipmentCategoryAsksForAnActiveAssetOfTheGroupWhoseCostObjectHasNoWrittenOffAsset)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1");
    // Each asset differs in one respect. 501 is sound but shares cost object 81 with 502, which is
    // written off; 503 is inactive; 504 belongs to company 2; 505 is sound; 507 has no cost
    // object.
    Bem(501, 1, Variant(81), false, "A");
    Bem(502, 1, Variant(81), true, "A");
    Bem(503, 1, Variant(83), false, "I");
    Bem(504, 2, Variant(83), false, "A");
    Bem(505, 1, Variant(83), false, "A");
    Bem(507, 1, Variant(), false, "A");
    // Asset 506 has no fleet equipment and is known through OBJETO_INDUSTRIA instead. It covers
    // the second source of assets, which has no active or inactive state.
    db.Insert("TALVO_FIS.BEM", {{"CODIGO_BEM", 506}, {"ID_BEM", 506}, {"DESCRICAO", "PRENSA 506"}, {"CODIGO_EMPRESA", 1},
                                {"CODIGO_OBJETO_CUSTO", 83}});
    db.Insert("TALVO_MAN.OBJETO_INDUSTRIA", {{"ID_OBJETO_INDUSTRIA", 1}, {"ID_BEM", 506}, {"DESCRICAO", "PRENSA"}});
    Linha(1, 71, Variant(), 100);
    NaJanela([&] {
        Modifica(1, [&] {
            EXPECT_TRUE(Dialogo().DBEdit4->Visible);
            EXPECT_EQ(Dialogo().GroupBox1->Height, 110);
            EXPECT_EQ(Dialogo().DBEdit1->Top, 72) << "the cost object on the third line";
            EXPECT_FALSE(Dialogo().gpbFrotas->Visible) << "no fuel without the fleet parameters";
            EXPECT_EQ(Dialogo().Height, 276);
            // The row came without an asset, so with a valid value and commitment the missing
            // asset is what stops the save.
            Campo("VALOR").SetAsFloat(110);
            Recusa(MsgDlgType::Warning, kPatrimonioObrigatorio);
            const struct {
                int codigo;
                const char* mensagem;
            } recusados[] = {{504, kBemNaoLocalizado}, {503, kBemInativo}};
            for (const auto& r : recusados) {
                Campo("CODIGO_BEM").SetAsInteger(r.codigo);
                driver.ExpectMessage(MsgDlgType::Error, r.mensagem);
                EXPECT_THROW(Dialogo().DBEdit4Exit(nullptr), EAbort) << r.codigo;
            }
            // Asset 507 is itself accepted, but its empty cost object reaches the row as 0, which
            // the cost object's own check then refuses. Here the exit is caused by moving the
            // focus rather than by calling the handler, so the test also sees where the focus
            // ends.
            Campo("CODIGO_BEM").SetAsInteger(507);
            driver.ExpectMessage(MsgDlgType::Warning, kObjetoCusto);
            EXPECT_THROW(Dialogo().DBEdit3->SetFocus(), EAbort) << "leaving an asset without cost object";
            EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO").AsVariant(), Variant(0)) << "the row takes 0, which is refused";
            EXPECT_TRUE(Dialogo().DBEdit1->Focused());
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(81); // an allowed one lets the focus leave the cost object
            // The search is wider than the checks: 502 is written off and 504 is of another
            // company, yet both are offered. Inactive 503 is left out, and the industrial object
            // comes after the vehicles. Being listed therefore does not mean the row can be saved.
            Escolhe({"501", "502", "504", "505", "507", "506"}, "501"); // every active vehicle and industrial object, of any company
            Dialogo().b_equipamentoClick(nullptr);
            EXPECT_EQ(Campo("DESCRICAO_BEM").AsString(), "CAMINHAO 501");
            EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO").AsInteger(), 81) << "the asset's cost object";
            // Asset 501 is not written off, but its cost object 81 also holds 502, which is. The
            // save looks at the cost object's other assets too.
            Recusa(MsgDlgType::Error, kObjetoComBemBaixado);
            Campo("CODIGO_BEM").SetAsInteger(502);
            // Cost object 83 has no written-off asset, so the refusal that follows can come from
            // asset 502 alone.
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(83);
            Recusa(MsgDlgType::Error, kBemBaixado);
            Campo("CODIGO_BEM").SetAsInteger(506);
            Dialogo().DBEdit4Exit(nullptr);
            EXPECT_EQ(Campo("DESCRICAO_BEM").AsString(), "PRENSA 506") << "an industrial object is always active";
            EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO").AsInteger(), 83);
            Dialogo().B_Grava->Click();
        });
    });
    EXPECT_EQ(Gravadas(), "71/83:110@506;");

    // The same row is edited again with the flag off, so it still carries asset 506 from the first
    // part.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 0");
    NaJanela([&] {
        Modifica(1, [&] {
            EXPECT_FALSE(Dialogo().DBEdit4->Visible);
            EXPECT_EQ(Dialogo().GroupBox1->Height, 80);
            EXPECT_EQ(Dialogo().DBEdit1->Top, 47);
            // Clearing the code would fail the mandatory check if the field were shown. ID_BEM is
            // not touched, which is why the stored row keeps @506.
            Campo("CODIGO_BEM").Clear();
            Campo("VALOR").SetAsFloat(120);
            Dialogo().B_Grava->Click();
        });
    });
    EXPECT_EQ(Gravadas(), "71/83:120@506;") << "without the asset field its check is skipped";
}

// The fuel fields need both an asset category and fleet parameters that name the family and group
// of the item's material. The previous test has the first without the second and sees the group
// hidden.
TEST_F(DistribuicaoLinhaTest, FuelBoughtForEquipmentNeedsTheQuantityAndTheOdometer)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1");
    db.Insert("TALVO_FRO.PARAMETRO_EMPRESA", {{"CODIGO_EMPRESA", 1}, {"CODIGO_FAMILIA_COMBUSTIVEL", 4},
                                              {"CODIGO_GRUPO_COMBUSTIVEL", 2}});
    Bem(505, 1, Variant(83), false, "A");
    Linha(1, 71, Variant(83), 100);
    // No WHERE is needed, as the table holds the single row just inserted. Linha has no asset
    // argument, so the asset is set here.
    db.Session().Execute("UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_BEM = 505");
    NaJanela([&] {
        Modifica(1, [&] {
            EXPECT_TRUE(Dialogo().gpbFrotas->Visible);
            EXPECT_EQ(Dialogo().Height, 352);
            EXPECT_EQ(Dialogo().gpbFrotas->Top, 245);
            // With the quantity given and the odometer missing the save is refused; adding the
            // odometer is enough for it to pass.
            Campo("QUANTIDADE_COMBUSTIVEL").SetAsFloat(40);
            Recusa(MsgDlgType::Warning, kCombustivel);
            Campo("KM_ATUAL").SetAsFloat(120500);
            Dialogo().B_Grava->Click();
        });
    });
    EXPECT_EQ(Valor("SELECT QUANTIDADE_COMBUSTIVEL || '/' || KM_ATUAL FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
              "40/120500");
}

// With the unified chart commitment 71 is account 171 of company 1 with the single cost object 81, 74 is account
// 174 without cost centre and 72's account belongs to another commitment group.
TEST_F(DistribuicaoLinhaTest, TheUnifiedChartTakesTheAccountsCostObjectAndRefusesAnAccountNotOfTheCompanysGroup)
{
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET PLANO_CONTAS_UNIFICADO = 1");
    db.Insert("TALVO_GER.GRUPO_EMPENHO", {{"CODIGO_GRUPO_EMPENHO", 2}, {"DESCRICAO", "OUTROS"}, {"TIPO", "D"}});
    const struct {
        int conta;
        int grupo;
        int centro;
    } contas[] = {{71, 1, 1}, {72, 2, 1}, {74, 1, 0}};
    // The account number is the commitment's plus 100, giving 171, 172 and 174. Account 172 is put
    // in group 2 although commitment 72 is in group 1, and 174 has no cost centre. Commitment 73
    // gets no account and so is absent from the search below.
    for (const auto& c : contas)
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", c.conta + 100}, {"CODIGO_EMPRESA", 1},
                                               {"CONTA", c.conta}, {"CODIGO_GRUPO_EMPENHO", c.grupo},
                                               {"POSSUI_CENTRO_CUSTO", c.centro}});
    db.Insert("TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO", {{"CODIGO_CONTA_CONTABIL", 171}, {"CODIGO_OBJETO_CUSTO", 81}});
    Linha(1, 71, Variant(83), 100);
    NaJanela([&] {
        Modifica(1, [&] {
            // The row was stored with cost object 83, and opening it replaces that with 81 from
            // account 171. The field is then locked, since there is nothing to choose.
            EXPECT_EQ(Campo("CODIGO_OBJETO_CUSTO").AsInteger(), 81) << "the account's only cost object";
            EXPECT_TRUE(Dialogo().DBEdit1->ReadOnly);
            EXPECT_FALSE(Dialogo().b_objeto_custo->Enabled);
            // The search offers 72 although saving it is refused, so the group check cannot be
            // left to the search. The expected order follows the descriptions LIMPEZA, MANUTENCAO
            // and TAXAS.
            Escolhe({"72", "71", "74"}, "72");
            Dialogo().b_empenhoClick(nullptr);
            Campo("CODIGO_OBJETO_CUSTO").Clear();
            Recusa(MsgDlgType::Error, kContaInvalida);
            Campo("CODIGO_EMPENHO").SetAsInteger(74);
            // Cost object 83 is filled in on purpose, so that the empty one in the stored row
            // shows the save clearing it.
            Campo("CODIGO_OBJETO_CUSTO").SetAsInteger(83);
            Dialogo().B_Grava->Click();
        });
    });
    EXPECT_EQ(Gravadas(), "74/:100;") << "an account without cost centre clears the cost object";
}

// Maintenance orders 61 and 62 are open; the invoice delivers purchase order 2026/5 of process 2026/9, whose
// request was made for order 61.
TEST_F(DistribuicaoLinhaTest, AMaintenanceOrderOfTheInvoicesPurchaseOrdersAndItsQuantityAreRequired)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1,"
                         " TIPO_OS_APLICACAO_DIRETA = 'M'");
    db.Insert("TALVO_MAN.ORDEM_SERVICO", {{"SEQUENCIAL_ORDEM_SERVICO", 61}, {"DESCRICAO", "TROCA DE ROLAMENTO"}});
    db.Insert("TALVO_MAN.ORDEM_SERVICO", {{"SEQUENCIAL_ORDEM_SERVICO", 62}, {"DESCRICAO", "PINTURA"}});
    // Order 63 has no description. It tells an order that is found but has none from one that does
    // not exist, two cases that both leave the description empty.
    db.Insert("TALVO_MAN.ORDEM_SERVICO", {{"SEQUENCIAL_ORDEM_SERVICO", 63}});
    db.Insert("TALVO_MAT.ORDEM_COMPRA", {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5}, {"ANO_PROCESSO", 2026},
                                         {"NUMERO_PROCESSO", 9}});
    // The link runs from the invoice to purchase order 2026/5, from there to process 2026/9, and
    // from the request of that process to order 61. If one of these rows is missing, 61 can no
    // longer be suggested or required.
    db.Insert("TALVO_MAT.ORDEM_COMPRA_ENTREGUE", {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 900},
                                                  {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 5}});
    db.Insert("TALVO_MAT.SOLICITACAO_COMPRA", {{"ID_SOLICITACAO_COMPRA", 1}, {"ANO_PROCESSO", 2026},
                                               {"NUMERO_PROCESSO", 9}, {"SEQUENCIAL_ORDEM_SERVICO", 61}});
    NaJanela([&] {
        EXPECT_TRUE(Item().cxGridDistribuicaoDBTableView1->GetColumnByFieldName("NUM_OS_SERVICO")->Visible);
        // The case adds a row instead of editing one, because it checks the order and quantity a
        // new row starts with.
        driver.OnModal(kDialogoDistribuicaoItem, [&](Form&) {
            EXPECT_TRUE(Dialogo().grpManutencaoIndustrial->Visible);
            EXPECT_FALSE(Dialogo().gpOrdemServicoFrotas->Visible);
            EXPECT_EQ(Dialogo().Height, 326);
            EXPECT_EQ(Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").AsInteger(), 61) << "the purchase orders' order";
            EXPECT_DOUBLE_EQ(Campo("QUANTIDADE_OS_MANUTENCAO").AsFloat(), 10) << "the item's quantity";
            EXPECT_EQ(Campo("DESC_ORDEM_SERVICO").AsString(), "TROCA DE ROLAMENTO");
            Campo("CODIGO_EMPENHO").SetAsInteger(71);
            // Order 62 exists, but no request behind the invoice's purchase orders names it, so it
            // passes as an order and fails on saving.
            Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").SetAsInteger(62);
            Recusa(MsgDlgType::Warning, kOrdemDasOrdensCompra);
            Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").SetAsInteger(63);
            Dialogo().DBEditNROSExit(nullptr);
            EXPECT_EQ(Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").AsInteger(), 63) << "an order found stays";
            EXPECT_TRUE(Campo("DESC_ORDEM_SERVICO").IsNull()) << "with the description it has: none";
            Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").SetAsInteger(999);
            Dialogo().DBEditNROSExit(nullptr);
            EXPECT_TRUE(Campo("NUM_OS_MANUTENCAO_INDUSTRIAL").IsNull()) << "an unknown order is cleared silently";
            Recusa(MsgDlgType::Warning, kOrdemServicoObrigatoria);
            // The search lists every stored order, 62 and 63 included, so the tie to the purchase
            // orders is enforced on saving rather than here.
            Escolhe({"61", "62", "63"}, "61");
            Dialogo().b_pesquisaOrdemServicoFrotasClick(nullptr);
            EXPECT_EQ(Campo("DESC_ORDEM_SERVICO").AsString(), "TROCA DE ROLAMENTO");
            // A quantity of zero counts as not given, even with a valid order.
            Campo("QUANTIDADE_OS_MANUTENCAO").SetAsFloat(0);
            Recusa(MsgDlgType::Warning, kQuantidadeOrdemObrigatoria);
            Campo("QUANTIDADE_OS_MANUTENCAO").SetAsFloat(4);
            Dialogo().B_Grava->Click();
        });
        Item().b_add_obj_custo_empenho->Click();
    });
    EXPECT_EQ(Valor("SELECT NUM_OS_MANUTENCAO_INDUSTRIAL || '/' || QUANTIDADE_OS_MANUTENCAO"
                    " FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
              "61/4");
}

// A fleet order belongs to a vehicle, so the asset has to be known before an order can be searched
// or typed. Two vehicles with one order each let the test tell "not found" from "of another
// vehicle".
TEST_F(DistribuicaoLinhaTest, AFleetOrderNeedsTheAssetAndMustBeOneOfItsOpenOrders)
{
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1,"
                         " TIPO_OS_APLICACAO_DIRETA = 'F'");
    Bem(505, 1, Variant(83), false, "A");
    Bem(506, 1, Variant(83), false, "A");
    db.Insert("TALVO_FRO.ORDEM_SERVICO", {{"NUMERO_ORDEM_SERVICO", 70}, {"CODIGO_EQUIPAMENTO", 505},
                                          {"DATA_ABERTURA", platform::text::EncodeDate(2026, 12, 1)}});
    db.Insert("TALVO_FRO.ORDEM_SERVICO", {{"NUMERO_ORDEM_SERVICO", 71}, {"CODIGO_EQUIPAMENTO", 506},
                                          {"DATA_ABERTURA", platform::text::EncodeDate(2026, 12, 2)}});
    Linha(1, 71, Variant(83), 100);
    NaJanela([&] {
        Modifica(1, [&] {
            EXPECT_TRUE(Dialogo().gpOrdemServicoFrotas->Visible);
            driver.ExpectMessage(MsgDlgType::Warning, kInformarBem);
            EXPECT_THROW(Dialogo().b_OrdemServicoFrotasClick(nullptr), EAbort);
            // The asset is still missing, so even 70, an existing order, is refused with the
            // request for the asset.
            Campo("NUM_OS_FROTAS").SetAsInteger(70);
            driver.ExpectMessage(MsgDlgType::Warning, kInformarBem);
            EXPECT_THROW(Dialogo().DBEdit6Exit(nullptr), EAbort);
            Campo("CODIGO_BEM").SetAsInteger(505);
            Campo("NUM_OS_FROTAS").SetAsInteger(71);
            driver.ExpectMessage(MsgDlgType::Warning, kOrdemFrotaNaoLocalizada);
            EXPECT_THROW(Dialogo().DBEdit6Exit(nullptr), EAbort) << "another vehicle's order";
            EXPECT_TRUE(Campo("NUM_OS_FROTAS").IsNull());
            // With asset 505 in the row the search is narrowed to that vehicle, and order 71 of
            // 506 is not offered.
            Escolhe({"70"}, "70");
            Dialogo().b_OrdemServicoFrotasClick(nullptr);
            // Fleet orders have no description here, so the field shows the opening date, day
            // first: December 1st, not January 12th.
            EXPECT_EQ(Campo("DESC_ORDEM_SERVICO").AsString(), "01/12/2026");
            Dialogo().B_Grava->Click();
        });
    });
    EXPECT_EQ(Valor("SELECT NUM_OS_FROTAS FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), "70");
}

TEST_F(DistribuicaoLinhaTest, ARowThatAbsorbedTripExpensesKeepsItsDestinationAndAmount)
{
    Linha(1, 71, Variant(81), 100);
    // The expense's ID_OBJETO_CUSTO_ITEM_ENTRADA equals the row's key, and this link is what locks
    // the fields. Their values must stay in step with the expense the row came from.
    db.Insert("TALVO_FIS.CTE_VIAGEM_DESPESA", {{"ID_CTE_VIAGEM_DESPESA", 1}, {"ID_CTE_VIAGEM", 1},
                                               {"DESPESA_VALOR", 100}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}});
    NaJanela([&] {
        Modifica(1, [&] {
            for (DBEdit* e : {Dialogo().DBEdit3, Dialogo().DBEdit2, Dialogo().DBEdit1, Dialogo().edtKMAtual}) {
                EXPECT_FALSE(e->Enabled) << e->Name();
                EXPECT_TRUE(e->Font.Bold);
                EXPECT_EQ(e->Font.Color, clNavy);
            }
            EXPECT_FALSE(Dialogo().b_empenho->Enabled);
            Dialogo().B_Sair->Click();
        });
    });
}

TEST_F(DistribuicaoLinhaTest, DirectApplicationShowsTheTabAndItsRemovalOnANewItemDropsTheRowsAndFreesTheirExpenses)
{
    // With the category flag off, the tab depends on the direct application box alone, which is
    // what this case turns on and off.
    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 0");
    NaJanela([&] {
        EXPECT_FALSE(Item().TabSheet2->TabVisible);
        Item().cbTipoAplicacao->check(true);
        EXPECT_TRUE(Item().TabSheet2->TabVisible);
        EXPECT_TRUE(Item().DBMemo1->Enabled);
        // The row below is inserted by SQL instead of through the add button, so the step that
        // stores the item before its distribution is called by hand.
        Item().GravaItemAntesDaDistribuicao(true);
        Linha(1, 71, Variant(81), 100);
        db.Insert("TALVO_FIS.CTE_VIAGEM_DESPESA", {{"ID_CTE_VIAGEM_DESPESA", 1}, {"ID_CTE_VIAGEM", 1},
                                                   {"DESPESA_VALOR", 100}, {"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}});
        // Marks the item as new, the case in which clearing the box removes its rows. The expense
        // linked to row 1 must be released along with it, or it would keep pointing to a deleted
        // row.
        Item().Novo = true;
        Item().cbTipoAplicacao->check(false);
        EXPECT_FALSE(Item().TabSheet2->TabVisible);
        EXPECT_FALSE(Item().DBMemo1->Enabled);
        EXPECT_EQ(Linhas().RecordCount(), 0);
    });
    EXPECT_EQ(Gravadas(), "");
    EXPECT_EQ(Valor("SELECT NVL(ID_OBJETO_CUSTO_ITEM_ENTRADA, 0) FROM TALVO_FIS.CTE_VIAGEM_DESPESA"), "0")
        << "the expense is offered again";
}

// Expenses of supplier 500: 301 and 302 on account 171 of company 1, 303 on an account of company 2, 304 without
// account and 305 of another supplier.
class DespesaViagemTest : public DistribuicaoLinhaTest {
protected:
    void SetUp() override
    {
        DistribuicaoLinhaTest::SetUp();
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 171}, {"CODIGO_EMPRESA", 1}, {"CONTA", 3101},
                                               {"DESCRICAO", "PEDAGIOS"}});
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 900}, {"CODIGO_EMPRESA", 2}, {"CONTA", 3101}});
        Bem(501, 1, Variant(81), false, "A");
        // Expenses 301 and 302 are the two that qualify. They differ on purpose: 301 has an asset
        // and a cost object and 302 has neither, so the rows made from them show how empty values
        // carry over.
        const struct {
            int chave, fornecedor;
            Variant conta, bem, objeto;
            double valor;
        } despesas[] = {{301, 500, Variant(171), Variant(501), Variant(81), 30},
                        {302, 500, Variant(171), Variant(), Variant(), 45},
                        {303, 500, Variant(900), Variant(), Variant(), 60},
                        {304, 500, Variant(), Variant(), Variant(), 70},
                        {305, 77, Variant(171), Variant(), Variant(), 80}};
        for (const auto& d : despesas)
            db.Insert("TALVO_FIS.CTE_VIAGEM_DESPESA",
                      {{"ID_CTE_VIAGEM_DESPESA", d.chave}, {"ID_CTE_VIAGEM", 7}, {"CODIGO_FORNECEDOR", d.fornecedor},
                       {"CODIGO_CONTA_CONTABIL", d.conta}, {"ID_BEM", d.bem}, {"CODIGO_OBJETO_CUSTO", d.objeto},
                       {"QUANTIDADE", 10}, {"DESPESA_VALOR", d.valor}});
    }
    // "Despesa" on the item, the script run in the expense dialog.
    void Despesas(const std::function<void(TF_Nota_Entrada_Detalhe_Item_Despesa_Novo&)>& Script)
    {
        // The button's click runs the modal before this function returns, so holding Script by
        // reference is sound.
        driver.OnModal(kDespesas, [&](Form& f) { Script(static_cast<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo&>(f)); });
        Item().btnDespesa->Click();
    }
    // Lists the two eligible expenses as key>row=value, with 0 for an expense not absorbed. Before
    // any saving that is "301>0=30,302>0=45".
    std::string Absorvidas()
    {
        std::string texto;
        for (const auto& l : db.Session().Execute("SELECT ID_CTE_VIAGEM_DESPESA, NVL(ID_OBJETO_CUSTO_ITEM_ENTRADA, 0),"
                                                  " DESPESA_VALOR FROM TALVO_FIS.CTE_VIAGEM_DESPESA"
                                                  " WHERE ID_CTE_VIAGEM_DESPESA IN (301, 302)"
                                                  " ORDER BY ID_CTE_VIAGEM_DESPESA").rows)
            texto += (texto.empty() ? "" : ",") + l[0].AsString() + ">" + l[1].AsString() + "=" + l[2].AsString();
        return texto;
    }
};

// Follows the marks and their total through a series of searches, then saves. The total changes
// with marking, with a new filter and with an edited value, so the order of the steps decides each
// expected caption.
TEST_F(DespesaViagemTest, TheSupplierFreeExpensesOfTheCompanyAreFilteredSelectedAndBecomeRowsWithTheShownValue)
{
    NaJanela([&] {
        Despesas([&](TF_Nota_Entrada_Detalhe_Item_Despesa_Novo& d) {
            auto& q = d.Q_ViagemDespesa;
            EXPECT_EQ(q.RecordCount(), 2) << "another company's account, no account or another supplier: not listed";
            EXPECT_EQ(d.ComboCampo->Text(), "Cód. Veiculo");
            EXPECT_EQ(d.ComboBox2->Text(), "Contendo");
            // The chosen field is the vehicle code, so text that is not a number is refused even
            // under "Contendo".
            d.edPesquisa->SetText("ABC");
            driver.ExpectMessage(MsgDlgType::Error, U_Nota_Entrada_Detalhe_Item_Despesa_Novo::kValorInvalido);
            EXPECT_THROW(d.btnLocalizarClick(nullptr), EAbort);
            EXPECT_EQ(q.RecordCount(), 2) << "the filter is not applied";
            d.edPesquisa->SetText("501");
            // Item 3 of the operators is equality, as the condition kept in the next test shows.
            // It leaves expense 301, the one with asset 501.
            d.ComboBox2->SetItemIndex(3);
            d.btnLocalizarClick(nullptr);
            EXPECT_EQ(q.RecordCount(), 1);
            d.btnMarcarTodosImportarClick(nullptr);
            EXPECT_EQ(d.lblTotal->Caption, "00.000.030,00");
            // Neither the condition nor the value has changed, so the query is not reopened and
            // the mark on 301 survives.
            d.btnLocalizarClick(nullptr);
            EXPECT_EQ(d.lblTotal->Caption, "00.000.030,00") << "the same search reopens nothing";
            d.edPesquisa->SetText("502");
            d.btnLocalizarClick(nullptr);
            EXPECT_EQ(q.RecordCount(), 0) << "the same statement with another value filters again";
            d.edPesquisa->SetText("");
            d.btnLocalizarClick(nullptr);
            EXPECT_EQ(q.RecordCount(), 2);
            EXPECT_EQ(d.lblTotal->Caption, "00.000.000,00") << "a new filter discards the marks";
            // Nothing is marked after the new filter, so inverting marks both, 30 + 45 = 75.
            // Raising 302 from 45 to 50 then makes the total 80.
            d.btnInverterTodosImportarClick(nullptr);
            ASSERT_TRUE(q.Locate("ID_CTE_VIAGEM_DESPESA", Variant(302)));
            q.Edit();
            q.FieldByName("DESPESA_VALOR").SetAsFloat(50);
            q.Post();
            EXPECT_EQ(d.lblTotal->Caption, "00.000.080,00");
            d.btnGravar->Click();
        });
        EXPECT_EQ(Linhas().RecordCount(), 2) << "the grid reopened";
    });
    // Commitment 71 comes from account 171 of the expenses. Row 301 brings its cost object and
    // asset along, 302 leaves both empty, and the value is the edited 50.
    EXPECT_EQ(Gravadas(), "71/81:30@501;71/:50;");
    const auto chaves = db.Session().Execute("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                                             " ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA").rows;
    ASSERT_EQ(chaves.size(), 2u);
    EXPECT_EQ(Absorvidas(), "301>" + chaves[0][0].AsString() + "=30,302>" + chaves[1][0].AsString() + "=45")
        << "each linked to its row, the edited expense keeps its own value";
}

// A search goes through the list's filter: the criteria and order it kept apply with the search, and the filter's
// criteria, order and condition are kept for the next one.
TEST_F(DespesaViagemTest, ASearchKeepsTheFiltersCriteriaAndOrder)
{
    NaJanela([&] {
        Despesas([&](TF_Nota_Entrada_Detalhe_Item_Despesa_Novo& d) {
            auto& q = d.Q_ViagemDespesa;
            d.ULTIMO_ORDER_BY_Filtro = "\"ID_CTE_VIAGEM_DESPESA desc\"";
            d.btnLocalizarClick(nullptr);
            ASSERT_EQ(q.RecordCount(), 2);
            q.First();
            EXPECT_EQ(q.FieldByName("ID_CTE_VIAGEM_DESPESA").AsInteger(), 302) << "the kept order";
            // Expense 301 has vehicle 501 and 302 has none, so requiring both vehicle 501 and no
            // vehicle matches nothing. Had the search replaced the kept criterion, 301 would be
            // listed.
            d.ULTIMO_CRITERIO_Filtro = "ID_BEM IS NULL";
            d.edPesquisa->SetText("501");
            d.ComboBox2->SetItemIndex(3);
            d.btnLocalizarClick(nullptr);
            EXPECT_EQ(q.RecordCount(), 0) << "the vehicle 501 and the kept criterion of no vehicle";
            EXPECT_EQ(d.ULTIMO_CRITERIO_Filtro, "ID_BEM IS NULL");
            EXPECT_EQ(d.ULTIMO_ORDER_BY_Filtro, "\"ID_CTE_VIAGEM_DESPESA desc\"");
            EXPECT_EQ(d.ULTIMA_CONDICAO_EXTRA, "UPPER(TO_CHAR(X.ID_BEM)) = :PESQUISA");
            // Saving with an empty list is accepted and creates no row.
            d.btnGravar->Click();
        });
    });
    EXPECT_EQ(Gravadas(), "");
}

// Each absorbed expense means a new row and a link back to it, and all of them must succeed or
// fail together. The hook lets the first insert through and throws on the second, so a first row
// left behind would show up in Gravadas.
TEST_F(DespesaViagemTest, AFailureAtTheSecondRowLeavesNoRowAndNoExpenseAbsorbed)
{
    int inseridas = 0;
    db.Session().RegisterAfterInsert("TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                                     [&](platform::db::Session&, const platform::db::Session::RowValues&) {
                                         if (++inseridas == 2)
                                             throw std::runtime_error("falha na segunda linha");
                                     });
    NaJanela([&] {
        Despesas([&](TF_Nota_Entrada_Detalhe_Item_Despesa_Novo& d) {
            d.btnMarcarTodosImportarClick(nullptr);
            EXPECT_THROW(d.btnGravarClick(nullptr), std::runtime_error);
        });
    });
    // Two inserts were attempted, which proves the failure came after the first row had gone in
    // and not before any work was done.
    EXPECT_EQ(inseridas, 2);
    EXPECT_EQ(Gravadas(), "");
    EXPECT_EQ(Absorvidas(), "301>0=30,302>0=45");
}

TEST(DistribuicaoFinanceiraItem, TheFilterBarComparesTheBoundValueByItsOperator)
{
    using U_Nota_Entrada_Detalhe_Item_Despesa_Novo::Predicado;
    // The wildcards go into the bound value and never into the condition: "Contendo" with AB binds
    // %AB%, "Iniciado" AB% and "Finalizado" %AB. Comparison operators bind the text as it is.
    const struct {
        const char* operador;
        const char* condicao;
        const char* valor;
    } casos[] = {{"Contendo", "UPPER(C) LIKE :PESQUISA", "%AB%"}, {"Iniciado", "UPPER(C) LIKE :PESQUISA", "AB%"},
                 {"Finalizado", "UPPER(C) LIKE :PESQUISA", "%AB"}, {"<=", "UPPER(C) <= :PESQUISA", "AB"},
                 {"<>", "UPPER(C) <> :PESQUISA", "AB"}};
    for (const auto& c : casos) {
        const auto p = Predicado("C", c.operador, "AB");
        EXPECT_EQ(p.condicao, c.condicao) << c.operador;
        EXPECT_EQ(p.valor, c.valor) << c.operador;
    }
    // The operator becomes part of the SQL text, unlike the value, so one outside the known list
    // must throw instead of being passed through.
    EXPECT_THROW(Predicado("C", "; DROP", "AB"), std::invalid_argument);
}

TEST(DistribuicaoFinanceiraItem, TotalsRoundHalvesToTheEvenCent)
{
    // The item is 500 of 1,000, so it bears 50 of the discount of 100 and has 450 to distribute.
    // 100 + 0.125 rounds down to 100.12, leaving 349.88, while 100 + 0.375 rounds up to 100.38,
    // leaving 349.62. Both amounts are exact in binary, so they are true halves.
    const struct {
        double gravado, valor, distribuido, resto;
    } casos[] = {{100, 0.125, 100.12, 349.88}, {100, 0.375, 100.38, 349.62}, {0, 0, 0, 450}};
    for (const auto& c : casos) {
        const Totais t = CalculaTotais(100, 1000, 500, 500, c.gravado, c.valor);
        EXPECT_DOUBLE_EQ(t.distribuido, c.distribuido) << c.valor;
        EXPECT_DOUBLE_EQ(t.resto, c.resto) << c.valor;
    }
    EXPECT_DOUBLE_EQ(CalculaTotais(0, 1000, 500, 500, 0, 0).resto, 500) << "no discount, the whole item";
}
