/*
 * Drives the invoice edit window, its item dialog and its title generation through scripted forms,
 * then checks the outcome in the open datasets and in the tables. The fixture seeds its rows,
 * opens the list of notes and hands the modal edit window to a lambda written in each test.
 * Whatever a click will raise, a further dialog or a message box, has to be queued on the driver
 * before that click, because it is answered while the click is still running. Two plain tests
 * cover the value and weighing rules on their own, and others query database routines and the
 * print query without the edit window.
 */
#include "NotaFaturadaFixture.h"

#include "billing/U_Faturamento_Nota_Saida.h"
#include "billing/U_Faturamento_Nota_Saida_Item.h"
#include "billing/U_nota_faturada.h"
#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Faturamento_Nota_Saida;
using namespace U_nota_faturada;
using platform::db::Dataset;
using platform::db::DatasetState;

namespace {

// The invoiced-notes window over manifest 40 (company 1, FRIG), distributed by the clerk ('C')
// with no lot distributed yet, so the edit window lets the clerk enter items and titles.
class NotaSaidaEdicaoTest : public NotaFaturadaTest {
protected:
    // The base SetUp has to come first: the UPDATE statements below change product 300 and
    // manifest 40, and on rows that did not exist yet they would change nothing and raise no
    // error.
    void SetUp() override
    {
        NotaFaturadaTest::SetUp();
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"},
                                           {"CANCELAR_PEDIDO", 1}, {"ALTERAR_NOTA_SAIDA", 1}});
        db.Insert("TALVO_MAT.ESTADO", {{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_REGIAO_UF", 2}});
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 7, DESCRICAO = 'Picanha' WHERE CODIGO_PRODUTO = 300");
        // Ties category 3 and the product's group 7 to operation 6101 and a rate of 12. The item
        // test relies on it: product 300 is saved with that operation and rate, while product 301,
        // which has no group, is refused.
        db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 3}, {"SEQUENCIAL_GRUPO_ICMS", 7},
                                                {"DESTINO", 2}, {"CODIGO_NATUREZA_OPERACAO", 6101},
                                                {"ALIQUOTA", 12}, {"REDUCAO", 0}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 8}, {"RAZAO_SOCIAL", "Agente Oeste"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 4}, {"CODIGO_ESPECIE", "DM"},
                                               {"DESCRICAO", "Duplicata"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"},
                                                 {"SEQUENCIAL_ESPECIE_TITULO", 4}});
        // The condition has two identifiers. Users type the code, 3060, and the note stores the
        // key, 30, so a test that types one has to expect the other in NOTA_SAIDA.
        db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 30}, {"CODIGO_CONDICAO_PAGAMENTO", "3060"},
                                                   {"DESCRICAO", "30/60 dias"}});
        // Instalment 1 falls due after 30 * 1 = 30 days and instalment 2 after 30 * 2 = 60. The
        // title test finds the same two figures as due date minus issue date.
        for (int parcela : {1, 2})
            db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 30}, {"PARCELA", parcela},
                                                     {"DIAS", 30 * parcela}});
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 40");
        // The hook captures this fixture object, so it must not outlive it. TearDown puts the
        // earlier function back before the object goes away.
        RomaneioAtual = [this] { return romaneio; };
    }
    void TearDown() override
    {
        // The window goes first, while the manifest hook and the base fixture's database are still
        // in place for anything its destruction may touch.
        janela.reset();
        RomaneioAtual = consoleInstalado;
        NotaFaturadaTest::TearDown();
    }
    TF_Nota_Faturada& Abre()
    {
        // Cria runs before reset drops the previous window, so a test that calls this in a loop
        // has two list windows for a moment. The reference returned is valid until the next call
        // or TearDown.
        janela.reset(static_cast<TF_Nota_Faturada*>(Cria(nullptr)));
        janela->Show();
        return *janela;
    }
    // "&Modifica" on a note, the edit window worked by the script.
    void Modifica(int sequencial, std::function<void(TF_Faturamento_Nota_Saida&)> Script)
    {
        auto& w = Abre();
        // A failed ASSERT leaves only this helper, not the test that called it. If the note is not
        // in the list the script does not run, and the test carries on with its table checks.
        ASSERT_TRUE(w.Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(sequencial)));
        // Queued ahead of the click because the edit window runs modally inside it: the script has
        // finished and the window is closed by the time Modifica returns.
        driver.OnModal("F_Faturamento_Nota_Saida", [Script](Form& f) {
            auto& edicao = static_cast<TF_Faturamento_Nota_Saida&>(f);
            Script(edicao);
            // A script may have closed the window itself, for instance by saving. Otherwise it is
            // closed here, after the script's last line, which is why scripts that leave the note
            // changed end by queueing the answer to the save question.
            if (edicao.Visible)
                edicao.Close();
        });
        w.b_modifica->click();
    }
    // Meant for queries that return at least one row, such as a COUNT or a lookup by key, since it
    // reads row 0 without looking at the row count.
    Variant Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0); }
    // Turns a result into text for a single comparison: a bar after each cell and a line break
    // after each row. A null becomes an empty cell, so a row without a rate reads "6101||P|", the
    // same as an empty string would. Rows keep the query's order, so a query giving several rows
    // needs an ORDER BY.
    std::string Linhas(const std::string& sql)
    {
        std::string texto;
        for (const auto& linha : db->Execute(sql).rows) {
            for (const auto& v : linha)
                texto += (v.IsNull() ? std::string() : v.AsString()) + "|";
            texto += "\n";
        }
        return texto;
    }
    // Fills the three fields that title generation asks for. The agent is given by
    // CODIGO_REPRESENTANTE, the kind by ID_ESPECIE_COBRANCA and the condition by its typed code;
    // "0" in any of them counts as not filled in.
    static void TitulosDe(TF_Faturamento_Nota_Saida& e, const char* agente, const char* especie, const char* condicao)
    {
        e.Edit_Agente->SetText(agente);
        e.Edit_Especie_Cobranca->SetText(especie);
        e.Edit_Condicao->SetText(condicao);
    }

    // What the hook hands out, by value, whenever the current manifest is asked for. Its 40 and
    // "C" agree with the ROMANEIO row changed in SetUp; change both together.
    RomaneioConsole romaneio{40, 1, 0, "C", 1, false, false};
    Owned<TF_Nota_Faturada> janela;
    // Initialised while the fixture is being constructed, before SetUp replaces the hook, so it
    // holds the function that was installed earlier. Moving this into SetUp after the assignment
    // would make TearDown restore the test's own lambda.
    std::function<RomaneioConsole()> consoleInstalado = RomaneioAtual.Installed();
    ScriptedDriver driver;
};

}

// The suffix is the given number plus one: 0 gives 1234-1 and 2 gives 1234-3. The added-title test
// meets the same rule in the dialog, where two generated titles lead to 101-3.
TEST(FaturamentoNotaSaidaRegras, TheNextTitleNumberFollowsThoseListed)
{
    EXPECT_EQ(NumeroNovoTitulo("1234", 0), "1234-1");
    EXPECT_EQ(NumeroNovoTitulo("1234", 2), "1234-3");
}

TEST(FaturamentoNotaSaidaItemRegras, TheValuePreviewPricesByWeightOnlyForFrigWeightItems)
{
    using U_Faturamento_Nota_Saida_Item::ValorTotal;
    struct Caso {
        bool frig, unidade;
        double quantidade, peso, preco, desconto, esperado;
    };
    // Only FRIG with an item not sold by unit uses the weight: 100 * 10 = 1000, against 4 * 10 =
    // 40 for the others. The discount is a percentage: 2 * 10 = 20 less 10% gives 18. The last two
    // rows fix the rounding to cents as half to even: 0.125 goes down to 0.12 and 0.375 up to
    // 0.38. Both are exact in binary, so they are true ties.
    const Caso casos[] = {{true, false, 4, 100, 10.00, 0, 1000.00}, {false, false, 4, 100, 10.00, 0, 40.00},
                          {true, true, 4, 100, 10.00, 0, 40.00},    {false, false, 2, 0, 10.00, 10, 18.00},
                          {false, false, 1, 0, 0.125, 0, 0.12},     {false, false, 1, 0, 0.375, 0, 0.38}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ValorTotal(c.frig, c.unidade, c.quantidade, c.peso, c.preco, c.desconto), c.esperado)
            << c.frig << c.unidade << " " << c.preco;
}

TEST(FaturamentoNotaSaidaItemRegras, WeighingsMustMatchTheItemByCountOrByWeightToTheGram)
{
    using U_Faturamento_Nota_Saida_Item::DivergenciaPesagens;
    // With true the comparison is by count, and the message shows whole numbers. The value_or lets
    // a wrongly empty result fail as a text mismatch instead of reading an empty optional.
    EXPECT_EQ(DivergenciaPesagens(true, 9, 10).value_or(""),
              "O total de pesagens ( 9 ), não confere com a quantidade do item ( 10 ) !");
    EXPECT_FALSE(DivergenciaPesagens(true, 10, 10));
    // By weight, a difference of 0.0004 is below one gram and passes, so the sum of many weighings
    // is not refused for a floating-point residue. The next check, 0.1 apart, is refused, with
    // both weights shown to three decimals.
    EXPECT_FALSE(DivergenciaPesagens(false, 1234.5004, 1234.5));
    EXPECT_EQ(DivergenciaPesagens(false, 1234.4, 1234.5).value_or(""),
              "O total de pesagens ( 1.234,400 ), não confere com a quantidade do item ( 1.234,500 ) !");
}

TEST_F(NotaSaidaEdicaoTest, ShowLocksTheHeaderAndTheDealerManifestFreesTheSearches)
{
    Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
        EXPECT_EQ(e.Caption, "Detalhes Nota Fiscal");
        EXPECT_FALSE(e.DBE_Nota_Saida->Enabled);
        EXPECT_FALSE(e.DBE_Frete->Enabled);
        // Follows the branch of the company: closed here under FRIG, and open in the test that
        // switches the company to another branch.
        EXPECT_FALSE(e.DBE_Especie->Enabled);
        EXPECT_FALSE(e.Panel_Itens->Enabled);
        EXPECT_TRUE(e.DBE_Categoria->Enabled);
        EXPECT_TRUE(e.b_categoria->Enabled);
        EXPECT_TRUE(e.DBE_Numero_Pedido->Enabled);
        EXPECT_FALSE(e.DBE_Selo_Numero->Visible);
        EXPECT_EQ(e.Panel_Cabecalho->Height, 100);
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TS_Itens);
        // The zero means that no condition has been chosen; generating titles while it stands
        // there is refused with kCondicao.
        EXPECT_EQ(e.Edit_Condicao->Text(), "0");
        EXPECT_TRUE(e.b_gerar_titulos->Enabled);
        EXPECT_EQ(e.Q_Item_Saida.RecordCount(), 2);
        // Alt+U pressed in the items grid moves to the titles page, so the shortcut has to work
        // while the grid has the focus.
        e.DBGrid_Itens->key_down('U', ssAlt);
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TS_Titulos);
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, TypedCategoryAndCarrierAreNamedOnLeavingTheirFieldsAndTheFreightIsCifOrFob)
{
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 4}, {"DESCRICAO", "Bonificação"}});
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        Dataset& nota = e.Notas().Q_Nota_Fiscal;
        e.DBE_Categoria->focus();
        e.DBE_Categoria->set_text("4");
        // Moving the focus is what triggers the lookup: the typed 4 gets its description when the
        // category field is left. Without this step the name would not have been fetched yet.
        e.DBE_Numero_Pedido->focus();
        EXPECT_EQ(nota.FieldByName("DESCRICAO_CATEGORIA").AsString(), "Bonificação");
        e.PageControl1->select_page(e.TS_Transporte);
        EXPECT_EQ(e.DBRG_Tipo_Frete->Items, (std::vector<std::string>{"CIF", "FOB"}));
        EXPECT_EQ(e.DBRG_Tipo_Frete->ItemIndex(), 0) << "the note's freight 'C'";
        e.DBE_Transportadora->focus();
        e.DBE_Transportadora->set_text("9");
        e.DBRG_Tipo_Frete->focus();
        EXPECT_EQ(nota.FieldByName("RAZAO_SOCIAL_TRANSPORTADORA").AsString(), "Transportes Rápidos");
        // The radio group maps its position to a letter in the dataset: 0 is 'C' for CIF and 1 is
        // 'F' for FOB. The check reads the letter, so reordering the captions alone would break
        // it.
        e.DBRG_Tipo_Frete->select_item(1);
        EXPECT_EQ(nota.FieldByName("TIPO_FRETE").AsString(), "F");
        // The edits above leave the note changed, and Modifica closes the window right after this
        // lambda. Answering no discards them.
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, TheClientSearchShowsTheClientsFantasyNameAmongTheOrdersAgentsClients)
{
    // The table has two columns whose names differ by one letter. Giving them different values
    // shows which one the search reads: NOME_FANTAZIA, the one spelled with a Z.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET NOME_FANTAZIA = 'Bom Corte', NOME_FANTASIA = 'Razão antiga'");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 8");
    // The search goes through the agent of the order, so client 77 is listed because this row
    // links it to agent 8, the agent just set on the orders.
    db.Insert("TALVO_FIN.CLIENTE_REPRESENTANTE", {{"CODIGO_CLIENTE", 77}, {"CODIGO_REPRESENTANTE", 8}});
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        std::string listados;
        driver.OnModal("TF_PesquisaGlobal2", [&listados](Form& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                listados += p.Query.Fields()[0].AsString() + " ";
            // Leaving by cancel keeps the note as it was, so this script queues no answer to a
            // save question.
            p.B_Cancela->click();
        });
        e.b_cliente->click();
        EXPECT_EQ(listados, "Bom Corte ");
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ADoubleClickOnTheListModifiesOnlyWhileModifyIsOffered)
{
    auto& w = Abre();
    ASSERT_TRUE(w.Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(501)));
    ASSERT_TRUE(w.b_modifica->Enabled && w.b_modifica->Visible);
    int aberturas = 0;
    // One handler serves one opening. The counter separates a double click that opened the window
    // from one that did nothing, which a check after the fact could not tell apart.
    driver.OnModal("F_Faturamento_Nota_Saida", [&aberturas](Form& f) {
        ++aberturas;
        f.Close();
    });
    w.DBGrid1->OnDblClick(w.DBGrid1);
    EXPECT_EQ(aberturas, 1);
    // Without "&Modifica" on offer the double click opens nothing (an unscripted window would fail).
    w.b_modifica->Enabled = false;
    w.DBGrid1->OnDblClick(w.DBGrid1);
    EXPECT_EQ(aberturas, 1);
}

TEST_F(NotaSaidaEdicaoTest, TheObservationMemosStandInTheirCaptionedGroupsOnTheirPages)
{
    Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
        const struct {
            const char* memo;
            const char* legenda;
            Control* pagina;
        } casos[] = {{"DBMemo_Observacoes_Corpo", "&Observação Corpo", e.TS_Itens},
                     {"DBMemo_Observacoes", "&Observações", e.TS_Valores}};
        for (const auto& c : casos) {
            // Found by component name, so renaming the memo breaks this. The dynamic_cast gives
            // null for a component of another type, and the assertion stops the lambda before the
            // parent is read through it.
            auto* memo = dynamic_cast<DBMemo*>(e.FindComponent(c.memo));
            ASSERT_NE(memo, nullptr) << c.memo;
            auto* grupo = dynamic_cast<GroupBox*>(memo->Parent());
            ASSERT_NE(grupo, nullptr) << c.memo;
            EXPECT_EQ(grupo->Caption, c.legenda);
            EXPECT_EQ(grupo->Parent(), c.pagina);
        }
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ADistributedManifestLeavesOnlyTheExit)
{
    // A single distributed lot on order 61 is enough. The manifest still says 'C', which otherwise
    // lets the clerk edit, but the lot takes precedence and the category and its search are
    // closed.
    db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 61}, {"DISTRIBUIDO", 1},
                                             {"ID_ITEM_SAIDA_PRODUTO", 1}});
    Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
        EXPECT_FALSE(e.DBE_Categoria->Enabled);
        EXPECT_FALSE(e.b_categoria->Enabled);
        EXPECT_TRUE(e.B_Sair->Enabled);
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, GeneratingTitlesAsksAgentKindAndConditionThenWritesTheInstalments)
{
    Modifica(501, [this](TF_Faturamento_Nota_Saida& e) {
        // Each row spoils one field and leaves the others good, so each message is tied to its own
        // cause. A zero condition and an unknown code, 9999, are told apart by two different
        // messages.
        const std::tuple<const char*, const char*, const char*, const char*> recusas[] = {
            {"0", "5", "3060", kAgente}, {"8", "0", "3060", kEspecie}, {"8", "5", "0", kCondicao},
            {"8", "5", "9999", kCondicaoNaoCadastrada}};
        for (const auto& [agente, especie, condicao, mensagem] : recusas) {
            TitulosDe(e, agente, especie, condicao);
            driver.ExpectMessage(MsgDlgType::Warning, mensagem);
            // The handler is called directly so that its EAbort reaches EXPECT_THROW. The abort
            // also means no titles were written, and the good attempt below starts from none and
            // ends with exactly two.
            EXPECT_THROW(e.b_gerar_titulosClick(nullptr), platform::db::EAbort) << mensagem;
        }
        TitulosDe(e, "8", "5", "3060");
        e.b_gerar_titulos->click();
        EXPECT_EQ(e.Q_Titulos.RecordCount(), 2);
        // Once titles exist the button and the agent field are closed, which keeps a second click
        // from generating the instalments again.
        EXPECT_FALSE(e.b_gerar_titulos->Enabled);
        EXPECT_FALSE(e.Edit_Agente->Enabled);
        EXPECT_EQ(e.Label_Agente->Caption, "Agente Oeste");
        EXPECT_EQ(e.Label_Especie_Cobranca->Caption, "Boleto");
        // The value shows through its index's mask; a title without an index has no mask.
        db->Execute("INSERT INTO TALVO_FIN.INDICE (CODIGO_INDICE, MASCARA) VALUES (4, '#,##0.0000')");
        // Gives index 4 to title 101-1 and none to 101-2, with the same amount in both, so the two
        // texts can differ only by the mask: 1.500,5000 with it and 1500,5 without.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 1500.5,"
                    " CODIGO_INDICE = DECODE(NUMERO_TITULO, '101-1', 4, NULL)");
        // The UPDATE went straight to the table, behind the open dataset, so the titles have to be
        // read again before the amounts and the index show.
        e.Q_Titulos.Close();
        e.Q_Titulos.Open();
        EXPECT_EQ(e.Q_Titulos.FieldByName("VALOR").DisplayText(), "1.500,5000");
        e.Q_Titulos.Next();
        EXPECT_EQ(e.Q_Titulos.FieldByName("VALOR").DisplayText(), "1500,5");
        // Sets both titles to 500.75, half of the note's 1001.5, and clears the index, since the
        // 1500.5 above served only the mask and the query after the window closes expects 500,75.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR = 500.75, CODIGO_INDICE = NULL");
    });
    // Besides the due dates, this follows the links: charge kind 5 leads to title kind 4, whose
    // code is DM, and each title has its own row tying it to note 501 and order 61.
    EXPECT_EQ(Linhas("SELECT T.NUMERO_TITULO, T.VALOR, T.DATA_VENCIMENTO - T.DATA_EMISSAO, T.ORIGEM, T.CODIGO_ESPECIE,"
                     " R.SEQUENCIAL_NOTA_SAIDA, R.SEQUENCIAL_PEDIDO FROM TALVO_FIN.TITULO_RECEBER T"
                     " JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                     " ORDER BY 1"),
              "101-1|500,75|30|F|DM|501|61|\n101-2|500,75|60|F|DM|501|61|\n");
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501").AsInteger(), 30);
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, AnAddedMeatTitleTakesTheNoteTotalAndTheNextNumberAndIsLinkedToTheNote)
{
    Modifica(501, [this](TF_Faturamento_Nota_Saida& e) {
        e.PageControl1->select_page(e.TS_Titulos);
        TitulosDe(e, "8", "5", "3060");
        // Two titles have to exist first: the new one is then numbered 101-3, and the agent and
        // charge kind typed above are carried over to it.
        e.b_gerar_titulos->click();
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [](Form& f) {
            auto& d = static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
            EXPECT_FALSE(d.B_Novo->Visible);
            EXPECT_FALSE(d.RG_Origem->Enabled);
            // The origin is preset and locked. Position 2 of the group is stored as 'F', as the
            // query below shows, and that is the origin the separate titles window refuses.
            EXPECT_EQ(d.RG_Origem->ItemIndex(), 2);
            EXPECT_FALSE(d.DBE_Valor->ReadOnly);
            EXPECT_EQ(d.DBE_Numero_Titulo->Text(), "101-3");
            d.DBE_Data_Vencimento->focus();
            d.DBE_Data_Vencimento->set_text("05/05/2024");
            // Taking the focus to the value makes the due date field hand over its text before the
            // save. The value itself is left alone, so the stored 1001,5 is the note's total
            // proposed by the dialog, not what remains after the two instalments.
            d.DBE_Valor->focus();
            d.B_Grava->click();
        });
        e.b_adicionar_titulos->click();
        EXPECT_EQ(e.Q_Titulos.RecordCount(), 3);
    });
    EXPECT_EQ(Linhas("SELECT T.VALOR, T.ORIGEM, T.CODIGO_REPRESENTANTE, T.ID_ESPECIE_COBRANCA, T.CODIGO_CLIENTE,"
                     " R.SEQUENCIAL_NOTA_SAIDA, R.SEQUENCIAL_PEDIDO FROM TALVO_FIN.TITULO_RECEBER T"
                     " JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                     " WHERE T.NUMERO_TITULO = '101-3'"),
              "1001,5|F|8|5|77|501|61|\n");
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ABillingTitleOutsideTheInvoiceEditIsRefused)
{
    Owned<TF_Titulo_Receber_Novo> lista(Create<TF_Titulo_Receber_Novo>(nullptr));
    auto& q = lista->Q_Titulo_Receber;
    // The query's parameters need values before Open. The list is created on its own here, with no
    // invoice edit window behind it, which is the condition under test.
    q.ParamByName("EMPRESA").SetAsFloat(1);
    q.ParamByName("CHAVE").SetAsFloat(-1);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(p).SetAsString("S");
    q.Open();
    q.Insert();
    q.FieldByName("ORIGEM").SetAsString("F");
    driver.ExpectMessage(MsgDlgType::Information, U_Titulo_Receber_Novo::kOrigemFaturamento);
    EXPECT_THROW(q.Post(), platform::db::EAbort);
    // The refused Post left the same new row in the dataset, so changing its origin to 'D' and
    // adding a value is enough for a second attempt.
    q.FieldByName("ORIGEM").SetAsString("D");
    q.FieldByName("VALOR").SetAsFloat(10);
    q.Post();
    // Post alone leaves the row in the dataset's cache; ApplyUpdates sends it to the table, where
    // the counts below look for it. A title entered this way gets no link to a note.
    q.ApplyUpdates();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE ORIGEM = 'D'").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER").AsInteger(), 0);
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, MeatTotalsLeaveTheSpecialDiscountOutOfTheNoteButShowIt)
{
    for (auto [tipo, valor] : {std::pair{"ES", 10.0}, std::pair{"PR", 5.0}})
        db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"TIPO", tipo}, {"VALOR", valor}});
    // Priced by the item's weight: without a unit of their own the items take the product's kilograms.
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET CODIGO_UNIDADE_MEDIDA = NULL, PESO = QUANTIDADE + 1");
    // Recalculating the totals writes into the note and leaves it changed, so closing asks whether
    // to save. It can be queued this early because it is the only message the script raises.
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
        e.Atualiza_Totais();
        // The meat branch's texts stand in for the items, titles and totals.
        EXPECT_EQ(e.Q_Item_Saida.SQL().Text(), e.Q_Item_Saida_MetodoC.SQL().Text());
        EXPECT_EQ(e.Q_Titulos.SQL().Text(), e.Q_Titulos_MetodoC.SQL().Text());
        EXPECT_EQ(e.Q_Totais.SQL().Text(), e.Q_Totais_MetodoC.SQL().Text());
        EXPECT_DOUBLE_EQ(e.Q_Totais.FieldByName("TOTAL_PRODUTOS").AsFloat(), 700);
        // Only the 'PR' discount of 5 lowers the note: 700 - 5 = 695. The 'ES' discount of 10 is
        // kept out of that sum but counted in the label on the values page, 10 + 5 = 15,00.
        EXPECT_DOUBLE_EQ(e.Q_Totais.FieldByName("TOTAL_DESCONTOS").AsFloat(), 5);
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("VALOR_TOTAL").AsFloat(), 695);
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("QUANTIDADE_VOLUMES").AsFloat(), 12);
        e.PageControl1->select_page(e.TS_Valores);
        EXPECT_EQ(e.Label_Total_Desconto->Caption, "15,00");
        EXPECT_EQ(e.Q_Desconto_Nota.FieldByName("DESCRICAO_TIPO").AsString(), "Especial");
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, OtherBranchesCountEveryDiscountAndPriceUnweighedItemsByQuantity)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET CODIGO_UNIDADE_MEDIDA = NULL, PESO = 12 WHERE ID_ITEM_SAIDA_PRODUTO = 1");
    db.Insert("TALVO_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"TIPO", "ES"}, {"VALOR", 10.0}});
    driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
        EXPECT_TRUE(e.DBE_Especie->Enabled);
        ASSERT_TRUE(e.Q_Item_Saida.Locate("ID_ITEM_SAIDA_PRODUTO", Variant(1)));
        EXPECT_DOUBLE_EQ(e.Q_Item_Saida.FieldByName("VALOR_TOTAL").AsFloat(), 600);
        e.Atualiza_Totais();
        EXPECT_DOUBLE_EQ(e.Q_Totais.FieldByName("TOTAL_PRODUTOS").AsFloat(), 600);
        // Here the 'ES' discount does come off: 600 - 10 = 590. Under FRIG the same kind of
        // discount leaves the note's total alone.
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("VALOR_TOTAL").AsFloat(), 590);
    });
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ChoosingACategoryOpensTheItemWhichTakesItsIcmsGroupOrIsRefused)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3010}, {"CODIGO_PRODUTO", 301}, {"DESCRICAO", "Sem grupo"}});
    // The two LOG_TALVO rows checked at the end are expected even with this setting at 0, so they
    // do not depend on it.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET ATIVA_LOG_AUDITORIA = 0");
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        driver.OnModal("F_PesquisaGlobal", [](Form&) {
            TF_PesquisaGlobal& f = *F_PesquisaGlobal;
            f.B_Pesquisa->click();
            // Exactly one category may match; otherwise Return would take whichever row the grid
            // has current.
            ASSERT_EQ(f.DBGrid1->CellTexts().size(), 1u);
            f.DBGrid1->key_down(VK_RETURN);
        });
        driver.OnModal("F_Faturamento_Nota_Saida_Item", [this](Form& f) {
            auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
            EXPECT_FALSE(d.DBE_Desconto->Visible);
            EXPECT_EQ(d.Height, 218);
            d.DBE_Produto->focus();
            d.DBE_Produto->set_text("301");
            d.DBE_Quantidade->focus();
            d.DBE_Quantidade->set_text("4");
            d.DBE_Peso->focus();
            d.DBE_Peso->set_text("100");
            d.DBE_Valor_Unitario->focus();
            d.DBE_Valor_Unitario->set_text("10");
            // Going back to the product makes the price field hand over its 10, and the value can
            // then be read: 100 * 10 = 1000 by weight, where 4 * 10 would give 40.
            d.DBE_Produto->focus();
            EXPECT_DOUBLE_EQ(d.Q_Item_Lote.RecordCount(), 0);
            EXPECT_EQ(F_Faturamento_Nota_Saida->Q_Item_Saida.FieldByName("VALOR_TOTAL").AsFloat(), 1000);
            driver.ExpectMessage(MsgDlgType::Information, kGrupoIcms);
            // Product 301 has no ICMS group, so saving is refused with the dialog still open and
            // the typed quantity, weight and price kept. Changing just the product to 300 and
            // leaving the field is enough for the save to pass.
            EXPECT_THROW(d.B_GravaClick(nullptr), platform::db::EAbort);
            EXPECT_TRUE(d.Visible);
            d.DBE_Produto->set_text("300");
            d.DBE_Quantidade->focus();
            d.B_Grava->click();
        });
        e.b_categoria->click();
        EXPECT_EQ(e.Q_Item_Saida.RecordCount(), 2);
        // The volumes add up the quantities: 5 on the item already there and 4 on the new one.
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("QUANTIDADE_VOLUMES").AsFloat(), 9);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    });
    // The older item keeps its empty rate, which shows that saving the new one does not go back
    // over its neighbours; only the new row receives the 12.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, CODIGO_NATUREZA_OPERACAO, ALIQUOTA_ICMS,"
                     " TIPO_UNIDADE_MEDIDA FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 502"
                     " ORDER BY ID_ITEM_SAIDA_PRODUTO"),
              "3000|5|5|50|6101||P|\n3000|4|100|10|6101|12|P|\n");
    // The text is cut to its first 46 characters, which leaves out the part that depends on ids
    // and amounts. Sorting by the action keeps insert ahead of update.
    EXPECT_EQ(Linhas("SELECT ACTION, SUBSTR(OBSERVACAO, 1, 46) FROM TALVO.LOG_TALVO WHERE FORM = 'F_Faturamento_Nota_Saida'"
                     " ORDER BY 1"),
              "insert|(Inclusão - Itens NF) - Nota Saída: 102 - Valo|\n"
              "update|(Alteração - Itens NF [Gravação]) - ID Item Sa|\n");
    driver.Verify();
}

namespace {

// The item dialog opened for a new item of note 502, its product and quantity typed.
void NovoItem(TF_Faturamento_Nota_Saida_Item& d, const std::string& quantidade)
{
    d.DBE_Produto->focus();
    d.DBE_Produto->set_text("300");
    d.DBE_Quantidade->focus();
    d.DBE_Quantidade->set_text(quantidade);
    // Ending on the unit price makes the quantity field hand over its text, so callers find
    // product and quantity already stored in the item.
    d.DBE_Valor_Unitario->focus();
}

void Pesagem(TF_Faturamento_Nota_Saida_Item& d, double peso)
{
    // Goes through the dialog's own handler instead of inserting into the dataset, then posts.
    // When this returns the weighing is already part of the note's net weight.
    d.AdicionaLoteClick(nullptr);
    d.Q_Item_Lote.FieldByName("ID_LOTE").SetAsString("L" + std::to_string(d.Q_Item_Lote.RecordCount()));
    d.Q_Item_Lote.FieldByName("PESO").SetAsFloat(peso);
    d.Q_Item_Lote.Post();
}

}

TEST_F(NotaSaidaEdicaoTest, TheProductSearchOffersTheOrdersProductsUnlessBillingIsMethodC)
{
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3010}, {"CODIGO_PRODUTO", 301}, {"DESCRICAO", "Acém"}});
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 62}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                        {"SEQUENCIAL_PRODUTO", 3000}});
    // The other order's product is offered only when the search is not by order.
    db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 61}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                        {"SEQUENCIAL_PRODUTO", 3010}});
    const std::pair<const char*, std::vector<std::string>> casos[] = {{"METODO_A", {"Picanha"}},
                                                                      {"METODO_C", {"Acém", "Picanha"}}};
    for (const auto& [calculo, esperados] : casos) {
        // Set before Modifica, which opens a fresh window for each method. METODO_A narrows the
        // search to the products of the note's order, and METODO_C offers both.
        db->Execute(std::string("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = '") + calculo + "'");
        Modifica(502, [this, &esperados, calculo](TF_Faturamento_Nota_Saida& e) {
            driver.OnModal("F_PesquisaGlobal", [](Form&) {
                F_PesquisaGlobal->B_Pesquisa->click();
                F_PesquisaGlobal->DBGrid1->key_down(VK_RETURN);
            });
            driver.OnModal("F_Faturamento_Nota_Saida_Item", [this, &esperados, calculo](Form& f) {
                auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
                std::vector<std::string> listados;
                // The product search has the same form name as the category search. Queueing it
                // here, once the category search has been served, keeps the two handlers from
                // being taken in the wrong order.
                driver.OnModal("F_PesquisaGlobal", [&listados](Form&) {
                    F_PesquisaGlobal->B_Pesquisa->click();
                    for (const auto& linha : F_PesquisaGlobal->DBGrid1->CellTexts())
                        listados.push_back(linha.at(0));
                    F_PesquisaGlobal->DBGrid1->key_down(VK_RETURN);
                });
                d.DBE_Produto->focus();
                d.DBE_Produto->key_down(VK_F3);
                // The search gives no order: the chosen first row is whichever the list shows first.
                ASSERT_FALSE(listados.empty()) << calculo;
                EXPECT_EQ(F_Faturamento_Nota_Saida->Q_Item_Saida.FieldByName("DESCRICAO_PRODUTO").AsString(),
                          listados.front()) << calculo;
                std::sort(listados.begin(), listados.end());
                EXPECT_EQ(listados, esperados) << calculo;
                // Two save questions follow each other: this one is for the item when its dialog
                // closes, and the one queued after the click is for the note when the edit window
                // closes.
                driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
                d.Close();
            });
            e.b_categoria->click();
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
        });
    }
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, AUnitItemWithFewerWeighingsThanUnitsCannotBeClosed)
{
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        driver.OnModal("F_Faturamento_Nota_Saida_Item", [this](Form& f) {
            auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
            NovoItem(d, "10");
            // Position 1 stands for 'U', selling by unit, which makes the dialog compare the
            // number of weighings with the quantity. Their weights, 2.5 each, play no part in
            // that.
            d.RG_Tipo_Unidade->select_item(1);
            for (int i = 0; i < 9; ++i)
                Pesagem(d, 2.5);
            driver.ExpectMessage(MsgDlgType::Error, "O total de pesagens ( 9 ), não confere com a quantidade do item ( 10 ) !");
            d.B_Grava->click();
        });
        // The refusal kept the dialog open with the item in edit.
        driver.OnModal("F_Faturamento_Nota_Saida_Item", [](Form& f) {
            auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
            EXPECT_EQ(F_Faturamento_Nota_Saida->Q_Item_Saida.State(), DatasetState::Edit);
            d.DBE_Quantidade->focus();
            d.DBE_Quantidade->set_text("9");
            d.DBE_Valor_Unitario->focus();
            d.B_Grava->click();
        });
        e.b_adiciona_itemClick(nullptr);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    });
    // The join leaves out items without weighings, so the one row expected is the new item: 9
    // units, by unit, with all nine weighings kept through the refusal.
    EXPECT_EQ(Linhas("SELECT I.QUANTIDADE, I.TIPO_UNIDADE_MEDIDA, COUNT(L.ID_ITEM_SAIDA_PRODUTO_LOTE)"
                     "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L"
                     "    ON L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO GROUP BY I.QUANTIDADE, I.TIPO_UNIDADE_MEDIDA"),
              "9|U|9|\n");
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, EachWeighingAddsToTheNetWeightOnceHoweverOftenItIsEdited)
{
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        driver.OnModal("F_Faturamento_Nota_Saida_Item", [this, &e](Form& f) {
            auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
            const auto pesoLiquido = [&e] { return e.Notas().Q_Nota_Fiscal.FieldByName("PESO_LIQUIDO").AsFloat(); };
            // The quantity of 80 is what the weighings come to at the end, 50 + 30, once the 7 is
            // deleted. The item goes by weight, and any other figure would be refused on saving.
            NovoItem(d, "80");
            Pesagem(d, 40);
            // The note's net weight, 12.346 as its column keeps it, takes the weighing.
            EXPECT_DOUBLE_EQ(pesoLiquido(), 12.346 + 40);
            // The 40 becomes 45 and then 50, adding 5 each time, so this weighing accounts for 50
            // in total and not 40 + 45 + 50. With the 30 and the 7 that follow the note has taken
            // on 87.
            for (double peso : {45.0, 50.0}) {
                d.ModificaLoteClick(nullptr);
                d.Q_Item_Lote.FieldByName("PESO").SetAsFloat(peso);
                d.Q_Item_Lote.Post();
            }
            Pesagem(d, 30);
            Pesagem(d, 7);
            // A changed weighing adds only its change; a deleted one takes nothing off.
            driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaExcluir, mrYes);
            d.ExcluiLoteClick(nullptr);
            EXPECT_DOUBLE_EQ(pesoLiquido(), 12.346 + 87);
            d.B_Grava->click();
        });
        e.b_adiciona_itemClick(nullptr);
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("PESO_LIQUIDO").AsFloat(), 12.346 + 87);
        driver.ExpectMessage(MsgDlgType::Confirmation, C_DetailGrid2::kPerguntaGravar, mrNo);
    });
    EXPECT_EQ(Linhas("SELECT SUM(PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE"), "80|\n");
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ARepresentativesOwnPurchaseTakesTheTypedConditionOnSave)
{
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 1}, {"DESCRICAO", "Revenda"}, {"COMPOSICAO", "R"}});
    db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 2}, {"DESCRICAO", "Venda"}, {"COMPOSICAO", "V"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 8");
    // The agent is the customer's own entity; only a resale commission makes it a purchase of his own.
    const std::tuple<int, int, Variant> casos[] = {{10, 1, Variant(30)}, {10, 2, Variant::Null()}, {11, 1, Variant::Null()}};
    for (const auto& [entidade, tipo, esperado] : casos) {
        db->Execute("UPDATE TALVO_FIN.REPRESENTANTE SET ID_ENTIDADE = " + std::to_string(entidade) +
                    ", ID_TIPO_COMISSAO = " + std::to_string(tipo));
        // Clears what the previous round saved; otherwise the 30 from the first round would still
        // be there when the next ones expect null.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CONDICAO_PAGAMENTO = NULL");
        Modifica(501, [](TF_Faturamento_Nota_Saida& e) {
            e.Edit_Condicao->SetText("3060");
            // No titles are generated here, so the condition can reach the note only through the
            // save itself.
            e.B_GravaClick(nullptr);
        });
        const Variant condicao =
            Valor("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501");
        EXPECT_EQ(condicao.IsNull(), esperado.IsNull()) << entidade << " " << tipo;
        // The number is read only when one is expected, after both sides have been compared for
        // null.
        if (!esperado.IsNull()) {
            EXPECT_EQ(condicao.AsInteger(), 30);
        }
    }
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, TheTitleRoutinesGiveItsInstalmentInThreeDigitsAndTheIssuerCodeInTheBanksWidth)
{
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"NUMERO_TITULO", "101-2"},
                                           {"CODIGO_CLIENTE", 77}, {"SEQUENCIAL_ESPECIE_TITULO", 4},
                                           {"CODIGO_REPRESENTANTE", 8}});
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 2}, {"NUMERO_TITULO", "101"}, {"PARCELA", 3},
                                           {"DATA_LIQUIDACAO", platform::text::EncodeDate(2024, 4, 1)}});
    // Title 1 is inserted without an instalment and gives 001, not the 2 at the end of its number
    // 101-2; title 2 gives its own 3 as 003. Title 9 does not exist, and its settlement date comes
    // back null, the empty last cell.
    EXPECT_EQ(Linhas("SELECT TALVO_FIN.PARCELA(1), TALVO_FIN.PARCELA(2), TALVO_FIN.DESCRICAO_TITULO_RECEBER(1),"
                     " TALVO_FIN.DESCRICAO_REPRESENTANTE(8), TO_CHAR(TALVO_FIN.DATA_LIQUIDACAO(2), 'DD/MM/YYYY'),"
                     " TALVO_FIN.DATA_LIQUIDACAO(9) FROM DUAL"),
              "001|003|Duplicata 101-2 - Açougue Bom Corte|Agente Oeste|01/04/2024||\n");
    // The first argument decides the width: 44551 is padded to nine digits for 237, and ' 12.34-5
    // ' loses its blanks and punctuation and is padded to seven for 104. A null code stays null
    // instead of turning into zeros.
    EXPECT_EQ(Linhas("SELECT TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '4455' || '1'),"
                     " TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(104, ' 12.34-5 '),"
                     " TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(1, NULL) FROM DUAL"),
              "000044551|0012345||\n");
}

TEST_F(NotaSaidaEdicaoTest, WeightMethodBItemsStartByUnitAndTheNoteWeighsItsWeighingsAndPackaging)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_B'");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_EMBALAGEM = 0.5");
    db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE", {{"ID_ITEM_SAIDA_PRODUTO_LOTE", 1}, {"ID_ITEM_SAIDA_PRODUTO", 3},
                                                     {"PESO", 4.5}});
    Modifica(502, [this](TF_Faturamento_Nota_Saida& e) {
        driver.OnModal("F_Faturamento_Nota_Saida_Item", [](Form& f) {
            auto& d = static_cast<TF_Faturamento_Nota_Saida_Item&>(f);
            auto& item = F_Faturamento_Nota_Saida->Q_Item_Saida;
            // Under METODO_B a new item starts as 'U' with weight 0, before anything is typed; in
            // the earlier item test, which leaves the method alone, the new item is saved as 'P'.
            EXPECT_EQ(item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "U");
            EXPECT_DOUBLE_EQ(item.FieldByName("PESO").AsFloat(), 0);
            EXPECT_EQ(d.RG_Tipo_Unidade->ItemIndex(), 1);
            NovoItem(d, "2");
            d.DBE_Peso->focus();
            d.DBE_Peso->set_text("7");
            d.DBE_Valor_Unitario->focus();
            d.B_Grava->click();
        });
        e.b_adiciona_itemClick(nullptr);
        // Item 3 weighs its weighing (4.5) and the new one its weight (7); each unit adds its packaging.
        EXPECT_DOUBLE_EQ(e.Notas().Q_Nota_Fiscal.FieldByName("PESO_LIQUIDO").AsFloat(), 11.5);
        EXPECT_EQ(e.Notas().Q_Nota_Fiscal.State(), DatasetState::Edit);
    });
    // The volumes the totals counted were saved before the note was read again.
    EXPECT_EQ(Linhas("SELECT PESO_LIQUIDO, PESO_BRUTO, QUANTIDADE_VOLUMES FROM TALVO_MAT.NOTA_SAIDA"
                     " WHERE SEQUENCIAL_NOTA_SAIDA = 502"),
              "11,5|15|7|\n");
    driver.Verify();
}

TEST_F(NotaSaidaEdicaoTest, ThePrintedNoteQueryNamesCustomerAndCarrierAndHidesTheTaxIdsOfCustomersAbroad)
{
    auto& w = Abre();
    auto imprime = [this, &w] {
        w.Q_Imprime_Nota.Close();
        // The text is set afresh on each call because Add appends to it; without this a second
        // call would carry the filter and the ORDER BY twice. The filter starts with AND, so the
        // base text must already end inside a WHERE.
        w.Q_Imprime_Nota.SQL().SetText(w.sql_impressao);
        w.Q_Imprime_Nota.SQL().Add(" AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (501, 502) ORDER BY NOTA_SAIDA.NOTA_SAIDA");
        w.Q_Imprime_Nota.Open();
        std::string texto;
        for (w.Q_Imprime_Nota.First(); !w.Q_Imprime_Nota.Eof(); w.Q_Imprime_Nota.Next())
            for (const char* c : {"NOTA_SAIDA", "RAZAO_SOCIAL_CLIENTE", "CGC_CLIENTE", "UF_CLIENTE",
                                  "RAZAO_SOCIAL_TRANSPORTADORA", "TIPO_FRETE", "DESCRICAO_CATEGORIA"})
                texto += w.Q_Imprime_Nota.FieldByName(c).AsString() + (std::string(c) == "DESCRICAO_CATEGORIA" ? "\n" : "|");
        return texto;
    };
    EXPECT_EQ(imprime(), "101|Açougue Bom Corte|11222333000181|SP|Transportes Rápidos|1|Venda\n"
                         "102|Açougue Bom Corte|11222333000181|SP|O PROPRIO|1|Venda\n");
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET CPF_CNPJ = '99.888.777/0001-66'");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_C'");
    // Under METODO_C the tax id comes from the entity, stripped of its punctuation. The 38 is a
    // length in bytes: the ç takes two in UTF-8, so the expected text has one character fewer than
    // that.
    EXPECT_EQ(imprime().substr(0, 38), "101|Açougue Bom Corte|99888777000166|");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = 'EX'");
    // With the customer's state at 'EX' the row is still returned, but its tax id cell is empty,
    // and so is the state cell after it.
    EXPECT_EQ(imprime().substr(0, 25), "101|Açougue Bom Corte|||");
}

// The note row's address comes from the customer, or from its entity under the entity methods; the billing
// address, delivery place, customer type, redispatch and vessel come along.
TEST_F(NotaSaidaEdicaoTest, ThePrintedNoteQueryTakesTheEntitysAddressUnderTheEntityMethodsAndTheDeliveryDetails)
{
    auto& w = Abre();
    auto imprime = [&w](std::initializer_list<const char*> colunas) {
        w.Q_Imprime_Nota.Close();
        w.Q_Imprime_Nota.SQL().SetText(w.sql_impressao);
        w.Q_Imprime_Nota.SQL().Add(" AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = 501");
        w.Q_Imprime_Nota.Open();
        std::string texto;
        for (const char* c : colunas)
            texto += w.Q_Imprime_Nota.FieldByName(c).AsString() + "|";
        return texto;
    };
    // The braces make a std::initializer_list whose array lives as long as this variable, so the
    // same columns can be read before and after the method changes.
    const auto endereco = {"ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CIDADE_CLIENTE", "UF_CLIENTE", "CEP_CLIENTE",
                           "FONE_CLIENTE", "INSCRICAO_ESTADUAL_CLIENTE"};
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET ENDERECO = 'Rua A', NUMERO = '10', BAIRRO = 'Centro', CIDADE = 'Campinas', "
                "UF = 'SP', CEP = '13000-000', FONE = '1930000000', INSCRICAO_ESTADUAL = '111', ENDERECO_COBRANCA = 'Rua C', "
                "NUMERO_COBRANCA = '3', BAIRRO_COBRANCA = 'Vila', CIDADE_COBRANCA = 'Jundiaí', UF_COBRANCA = 'SP', "
                "CEP_COBRANCA = '13200-000', ID_TIPO_CLIENTE = 5");
    db->Execute("UPDATE TALVO_VEN.ENTIDADE SET ENDERECO = 'Av. B', NUMERO_ENDERECO = '20', BAIRRO = 'Jardim', "
                "CIDADE = 'Dourados', UF = 'MS', CEP = '79800-000', FONE = '6730000000', RG_INSCRICAO = '222'");
    EXPECT_EQ(imprime(endereco), "Rua A 10|Centro|Campinas|SP|13000-000|1930000000|111|");
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_F'");
    EXPECT_EQ(imprime(endereco), "Av. B 20|Jardim|Dourados|MS|79800-000|6730000000|222|");

    const auto entrega = {"ENDERECO_COBRANCA", "CIDADE_COBRANCA", "CEP_COBRANCA", "FILIAL_LOCAL_ENTREGA", "DESTACA_ICMS",
                          "CALCULA_FRETE", "SEQUENCIAL_REDESPACHO", "EMBARCACAO"};
    // The method is still METODO_F, yet the billing address is the customer's. Customer type 5 and
    // the delivery place have no rows so far, and the note still comes out, with 1 for
    // DESTACA_ICMS and 0 for CALCULA_FRETE.
    EXPECT_EQ(imprime(entrega), "Rua C 3|Jundiaí|13200-000||1|0|||");
    // The two flags are the reverse of the values seen without a type row, so the second reading
    // can only come from this row.
    db.Insert("TALVO_FIN.TIPO_CLIENTE", {{"ID_TIPO_CLIENTE", 5}, {"DESTACA_ICMS", 0}, {"CALCULA_FRETE", 1}});
    db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", 7}, {"NOME", "Filial Norte"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 7, SEQUENCIAL_REDESPACHO = 802, "
                "EMBARCACAO = 'Navio Sul'");
    EXPECT_EQ(imprime(entrega), "Rua C 3|Jundiaí|13200-000|Filial Norte|0|1|802|Navio Sul|");
}
