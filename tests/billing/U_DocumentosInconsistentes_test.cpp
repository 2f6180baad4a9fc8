/*
 * Exercises the dialog that lists the fiscal documents behind a panel counter of the billing
 * console, and its button that shows those notes in the console. The fixture prepares three
 * manifests that differ in note status, emission form and date. Painel opens the dialog for a
 * panel code and gathers the manifest numbers from its query, while other tests click a counter or
 * its caption and look at key 99 and at the console's own list. Mostra comes before either,
 * because both work through the console.
 */
#include "AcoesFixture.h"

#include "billing/U_DocumentosInconsistentes.h"

#include <algorithm>
#include <map>

namespace {

// Billing-date control on; manifests 128 (NF-e authorized) and 129 (NF-e being typed), and 130
// a day earlier with an NF-e in processing in contingency.
class DocumentosTest : public AcoesTest {
protected:
    void SetUp() override
    {
        AcoesTest::SetUp();
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ATIVAR_CONTROLE_DT_FATURAMENTO = 1");
        Autorizado(128, 1);
        Autorizado(129, 2);
        Autorizado(130, 3);
        // Notes 2 and 3 move out of the authorized state: D puts 129 among those being typed, and
        // P with emission form 2 makes 130 one in processing in contingency. Note 1 stays
        // authorized.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 2");
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 2 WHERE ID_NOTA_FISCAL = 3");
        // The note's departure date and the manifest's date go back together, so that 130 belongs
        // to the earlier day by either of them.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_SAIDA = DATA_SAIDA - 1 WHERE SEQUENCIAL_NOTA_SAIDA = 3");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DATA = DATA - 1 WHERE SEQUENCIAL_ROMANEIO = 130");
    }
    // The manifests of the dialog's documents for a panel code, "" when it said "Sem dados".
    std::set<int> Painel(const std::string& Codigo)
    {
        std::set<int> romaneios;
        driver.OnModal("TF_DocumentosInconsistentes", [&](Form& form) {
            auto& q = dynamic_cast<TF_DocumentosInconsistentes&>(form).Q_Documentos;
            for (q.First(); !q.Eof(); q.Next())
                romaneios.insert(q.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
            form.Close();
        });
        // A panel without documents aborts instead of opening the dialog. The abort is swallowed
        // here and the set stays empty; the message that comes with it must still be scripted by
        // the caller.
        try {
            U_DocumentosInconsistentes::ExibeNotasPainel(*console, Codigo);
        } catch (const platform::db::EAbort&) {
        }
        return romaneios;
    }
};

}

TEST_F(DocumentosTest, EachPanelListsTheDocumentsOfItsCriteria)
{
    Mostra();
    EXPECT_EQ(Painel("A"), (std::set<int>{128}));
    EXPECT_EQ(Painel("DI"), (std::set<int>{129}));
    // F gathers the day's documents whatever the status of their notes, 128 and 129, but not 130
    // of the day before; the contingency note is found under COA.
    EXPECT_EQ(Painel("F"), (std::set<int>{128, 129}));
    EXPECT_EQ(Painel("COA"), (std::set<int>{130}));
    driver.Verify();
    // Called directly and not through Painel, which would swallow the abort that this line has to
    // see. C finds nothing because the single contingency note is from the earlier day.
    driver.ExpectMessage(MsgDlgType::Information, "Sem dados para exibir!");
    EXPECT_THROW(U_DocumentosInconsistentes::ExibeNotasPainel(*console, "C"), platform::db::EAbort);
    driver.Verify();
}

// The model is the NF-e's own, else the one of the order's category.
TEST_F(DocumentosTest, TheModelColumnIsTheNFesModelElseTheCategorys)
{
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 1}, {"CODIGO", "55"}});
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 2}, {"CODIGO", "01"}});
    // The categories get model 01, while note 1 alone gets 55. So 128 shows 55, its own model
    // winning over the category's, and 129, whose note has none, falls back to 01.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ID_MODELO_DOCUMENTO_EFD = 2");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 1 WHERE ID_NOTA_FISCAL = 1");
    Mostra();
    std::map<int, std::string> modelos;
    driver.OnModal("TF_DocumentosInconsistentes", [&](Form& form) {
        auto& janela = dynamic_cast<TF_DocumentosInconsistentes&>(form);
        EXPECT_EQ(janela.DBGrid1->Columns.front().Title, "Mod");
        auto& q = janela.Q_Documentos;
        for (q.First(); !q.Eof(); q.Next())
            modelos[q.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger()] = q.FieldByName("MODELO").AsString();
        form.Close();
    });
    U_DocumentosInconsistentes::ExibeNotasPainel(*console, "F");
    driver.Verify();
    EXPECT_EQ(modelos, (std::map<int, std::string>{{128, "55"}, {129, "01"}}));
}

// The addressee is named by its entity's code and company name.
TEST_F(DocumentosTest, TheAddresseeIsTheCustomersEntity)
{
    // The entity's id 70, its code 7010 and the customer code 10 all differ, so the column cannot
    // pass by showing one in place of another.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 70}, {"CODIGO_ENTIDADE", 7010}, {"CODIGO_CLIENTE", 10},
                                      {"RAZAO_SOCIAL", "Cliente Dez"}});
    Mostra();
    std::string destinatario;
    driver.OnModal("TF_DocumentosInconsistentes", [&](Form& form) {
        auto& janela = dynamic_cast<TF_DocumentosInconsistentes&>(form);
        const auto& colunas = janela.DBGrid1->Columns;
        const auto coluna = std::find_if(colunas.begin(), colunas.end(), [](const auto& c) { return c.Title == "Destinatário"; });
        ASSERT_NE(coluna, colunas.end());
        auto& q = janela.Q_Documentos;
        // The field is looked up through the column's own definition, so what is checked is what
        // the grid shows under that title.
        destinatario = q.FieldByName(coluna->FieldName).AsString() + " " + q.FieldByName("NOME_DEST").AsString();
        form.Close();
    });
    U_DocumentosInconsistentes::ExibeNotasPainel(*console, "A");
    driver.Verify();
    EXPECT_EQ(destinatario, "7010 Cliente Dez");
}

TEST_F(DocumentosTest, EachCounterStandsUnderItsPanelsCaptionAndACaptionClickListsLikeTheCounter)
{
    Mostra();
    const std::pair<const char*, const char*> paineis[] = {
        {"Faturadas", "Faturadas"},       {"Autorizadas", "Autorizadas"}, {"Digitacao", "Digitação"},
        {"Processamento", "Processamento"}, {"Contingencia", "Contingências"}, {"Anteriores", "Anteriores"},
        {"Denegadas", "Denegadas"},       {"Canceladas", "Canceladas"},
    };
    for (const auto& [nome, titulo] : paineis) {
        auto* legenda = dynamic_cast<Control*>(console->FindComponent(std::string("lbl") + nome));
        auto* contador = dynamic_cast<Control*>(console->FindComponent(std::string("DBTXT_") + nome));
        ASSERT_NE(legenda, nullptr) << nome;
        ASSERT_NE(contador, nullptr) << nome;
        EXPECT_EQ(legenda->Caption, titulo);
        // A caption belongs to its counter when both start at the same left edge and its bottom,
        // Top plus Height, does not reach below the counter's top.
        EXPECT_EQ(legenda->Left, contador->Left) << nome;
        EXPECT_LE(legenda->Top + legenda->Height, contador->Top) << nome;
    }
    // The timer is switched off so that no refresh of the console falls in the middle of the
    // click.
    console->Timer1->SetEnabled(false);
    driver.OnModal("TF_DocumentosInconsistentes", [](Form& form) {
        dynamic_cast<TF_DocumentosInconsistentes&>(form).b_exibir_notas->click();
    });
    // An exception raised inside the click would go to the application's handler; this one turns
    // it into a test failure. It is removed right after the click.
    App().OnException = [](Component*, const std::exception& e) { ADD_FAILURE() << e.what(); };
    dynamic_cast<Control*>(console->FindComponent("lblAnteriores"))->click();
    App().OnException = nullptr;
    driver.Verify();
    // Key 99 holds the manifests the dialog handed over, here the single one of the earlier day.
    EXPECT_EQ(Chave(99), (std::set<int>{130}));
}

TEST_F(DocumentosTest, ShowingTheNotesSetsThePeriodAndTheConsoleListsOnlyTheirManifests)
{
    // Manifest 131 has an order but is not among the dialog's documents, so it must not turn up in
    // the console's filtered list.
    Manifesto(131);
    Pedido(4, 131, "A", 1, "");
    Mostra();
    console->Timer1->SetEnabled(false);
    driver.OnModal("TF_DocumentosInconsistentes", [](Form& form) {
        dynamic_cast<TF_DocumentosInconsistentes&>(form).b_exibir_notas->click();
    });
    App().OnException = [](Component*, const std::exception& e) { ADD_FAILURE() << e.what(); };
    console->DBTXT_Anteriores->click();
    App().OnException = nullptr;
    driver.Verify();
    EXPECT_EQ(Chave(99), (std::set<int>{130}));
    // The console is now in its mode of showing panel notes, with the custom period starting on
    // 03/03/2024. Its list is then held to the handed-over manifests: 130 appears, while 128, 129
    // and 131 do not.
    EXPECT_EQ(console->exibindoNotasPaineis(), 1);
    EXPECT_EQ(console->ComboPeriodo->ItemIndex(), U_Faturamento::PeriodoPersonalizado);
    EXPECT_EQ(console->DataInicial->Text(), "03/03/2024");
    std::set<int> listados;
    for (console->Q_Romaneio.First(); !console->Q_Romaneio.Eof(); console->Q_Romaneio.Next())
        listados.insert(console->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
    EXPECT_EQ(listados, (std::set<int>{130}));
}
