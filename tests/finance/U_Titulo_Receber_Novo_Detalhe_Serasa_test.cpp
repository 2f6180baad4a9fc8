/*
 * Drives the Serasa/PEFIN tab of the receivable record form against a test database, after one
 * check of the pure closing rule. The fixture seeds a remittance with one slip item and one plain
 * item; Aba() then opens the list, locates title 301 and activates the tab. Rows a test changes by
 * SQL must be changed before Aba(), or the tab must be visited again, because its queries read on
 * activation. Clicking the slip button runs the whole generation, and its outcome is read back
 * through Estado(), the dialogs expected from the scripted driver and the calls recorded by the
 * shell.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/BoletoSupport.h"

#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Serasa.h"
#include "platform/db/Errors.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Titulo_Receber_Novo_Detalhe_Serasa::RemessaNaoFechada;

// Either closing mark is enough: with only a user, or only a date, the rule returns no message.
// With both null it returns the full text with the remittance number put in, so value_or("") makes
// an empty result fail the comparison instead of being dereferenced.
TEST(SerasaPefinRegras, OnlyARemittanceWithNeitherClosingDateNorUserIsRefused)
{
    const Variant data(platform::text::EncodeDate(2026, 12, 1));
    EXPECT_EQ(RemessaNaoFechada(Variant::Null(), Variant::Null(), "12").value_or(""),
              "Atenção! Não é possivel visualizar o boleto pois a remessa 12 ainda não foi fechada. Por favor, verifique!");
    EXPECT_FALSE(RemessaNaoFechada(Variant::Null(), Variant("ANA"), "12")) << "closed by its user alone";
    EXPECT_FALSE(RemessaNaoFechada(data, Variant::Null(), "12"));
}

namespace {

// Titles 301 and 302 of client 7 grouped in the slip item 5 of remittance 40, whose slip data
// point at Bradesco account 10; title 301 is also in the plain item 6, with title 303.
class SerasaPefinTest : public CoreTest {
protected:
    // CoreTest::SetUp has to run first, since the company and the rows below go through the
    // database objects it prepares. The remittance is seeded as closed by date and user; the tests
    // that need another state clear those columns before opening the form.
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetCompany(Variant(1));
        const auto hoje = platform::text::Today();
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Teste Ltda"},
                                        {"CGC", "11.222.333/0001-81"}, {"CIDADE", "Campo Grande"}, {"UF", "MS"},
                                        {"CODIGO_INDICE", 1}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}, {"TIPO_NUMERACAO_BOLETO", "C"}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE",
                  {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"CODIGO_BANCO", 237}, {"AGENCIA", "1172"}, {"NUMERO_CONTA", "0403005"},
                   {"DIGITO", "2"}, {"NOME", "Frigorífico Teste Ltda"}, {"NOSSO_NUMERO_INI", 100}, {"NOSSO_NUMERO_FIM", 199},
                   {"CODIGO_CEDENTE", "403005"}, {"DIGITO_CEDENTE", "2"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 1}, {"DESCRICAO", "Boleto"}, {"TIPO", "CO"},
                                                 {"CARTEIRA", "09"}});
        db.Insert("TALVO_FIN.ESPECIE_TITULO", {{"SEQUENCIAL_ESPECIE_TITULO", 5}, {"CODIGO_ESPECIE", "DM"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 7}, {"RAZAO_SOCIAL", "Mercado Sete"}, {"TIPO_PESSOA", "J"},
                                        {"CGC", "12.345.678/0001-95"}, {"ENDERECO", "Rua B"}, {"NUMERO", "7"},
                                        {"BAIRRO", "Centro"}, {"CEP", "01000-000"}, {"CIDADE", "São Paulo"}, {"UF", "SP"}});
        // The key drives the figures: title 301 is worth 100 and falls due tomorrow, 302 is worth
        // 200 and due in two days, 303 is worth 300 and due in three. Titles 301 and 302 together
        // make the 300 that slip item 5 carries as VALOR.
        for (int chave : {301, 302, 303})
            db.Insert("TALVO_FIN.TITULO_RECEBER",
                      {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                       {"NUMERO_TITULO", "NF-" + std::to_string(chave)}, {"VALOR", 100.0 * (chave - 300)},
                       {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 7}, {"SEQUENCIAL_ESPECIE_TITULO", 5},
                       {"CODIGO_INDICE", 1}, {"DATA_EMISSAO", hoje - 60}, {"DATA_VENCIMENTO", hoje + chave - 300},
                       {"DATA_VENCIMENTO_ORIGINAL", hoje - 30}, {"ORIGEM", "D"}});
        db.Insert("TALVO_FIN.SERASA_PEFIN", {{"ID_SERASA_PEFIN", 40}, {"NUMERO_REMESSA", 12}, {"DATA_FECHAMENTO", hoje - 1},
                                             {"USUARIO_FECHAMENTO", "ANA"}});
        // VALOR is 300 while VALOR_BOLETO is 312.5, so a test can tell which of the two a field
        // shows. The kind "B" is what makes the tab list this item; the plain item 6 has kind "A".
        db.Insert("TALVO_FIN.SERASA_PEFIN_ITEM",
                  {{"ID_SERASA_PEFIN_ITEM", 5}, {"ID_SERASA_PEFIN", 40}, {"INDICADOR_TIPO_COMUNICADO", "B"},
                   {"CODIGO_ERROS", "000"}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 7}, {"NUMERO_TITULO", "PEFIN-5"},
                   {"CODIGO_BANCO", 237}, {"SEQUENCIAL_CONTA_CORRENTE", 10}, {"ID_ESPECIE_COBRANCA", 1},
                   {"DATA_EMISSAO", hoje}, {"DATA_VENCIMENTO", hoje + 10}, {"VALOR", 300}, {"VALOR_BOLETO", 312.5},
                   {"DATA_BASE", hoje}});
        db.Insert("TALVO_FIN.SERASA_PEFIN_ITEM", {{"ID_SERASA_PEFIN_ITEM", 6}, {"ID_SERASA_PEFIN", 40},
                                                  {"INDICADOR_TIPO_COMUNICADO", "A"}});
        int documento = 0;
        // Title 301 is in both items on purpose of the listing test: a query that followed the
        // title without looking at the item's kind would also bring title 303. The first pair is
        // spelled out because the type of the braced list is deduced from it.
        for (auto [item, titulo] : {std::pair{5, 301}, {5, 302}, {6, 301}, {6, 303}})
            db.Insert("TALVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO", {{"ID_SERASA_PEFIN_ITEM_DOCUMENTO", ++documento},
                                                                {"ID_SERASA_PEFIN_ITEM", item},
                                                                {"SEQUENCIAL_TITULO_RECEBER", titulo}});
    }
    // The list form is destroyed before the base teardown, so it does not outlive what the base
    // fixture set up for it.
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }

    // The tab becomes the record form's active one, as a click on it makes it.
    static void Ativa(TabSheet* Aba)
    {
        // The page is made active first and the change event is raised afterwards, because the
        // handler has to find the new page already in place.
        PageControl& paginas = *F_Titulo_Receber_Novo_Detalhe->PageControl1;
        paginas.SetActivePage(Aba);
        paginas.OnChange(&paginas);
    }
    // The record form of title 301 on its "Serasa/PEFIN" tab.
    TAbaSerasaPefin& Aba()
    {
        // The global pointer is set before Show, so that code reached while the form is being
        // shown finds the list through it. The record form is not created here; it is expected to
        // exist once the list does.
        lista.reset(Create<TF_Titulo_Receber_Novo>(nullptr));
        F_Titulo_Receber_Novo = lista.get();
        lista->Show();
        EXPECT_TRUE(lista->Q_Titulo_Receber.Locate("CHAVE", Variant(301.0)));
        TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
        Ativa(d.TS_Serasa);
        // The tab's content is a component of its own, found by name in the record form and not
        // through a member of that form.
        return *dynamic_cast<TAbaSerasaPefin*>(d.FindComponent("AbaSerasaPefin"));
    }
    // Reads the first column of the first row. The at() calls throw when a query returns no row,
    // so it suits counts and rows known to exist.
    std::string Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0).AsString(); }
    // The titles left beside the fixture's, and the item's generated title and slip.
    std::string Estado()
    {
        // Gives "count|generated title|file name|first four characters of the slip", with "-" for
        // each null. An untouched item therefore reads "0|-|-|-", and a stored slip ends in
        // "%PDF".
        return Valor("SELECT (SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER > 303) || '|' ||"
                     " NVL(TO_CHAR(SEQUENCIAL_TITULO_GERADO), '-') || '|' || NVL(NOME_ARQUIVO, '-') || '|' ||"
                     " NVL(SUBSTR(BOLETO_IMPRESSO, 1, 4), '-') FROM TALVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 5");
    }

    Owned<TF_Titulo_Receber_Novo> lista;
    ScriptedDriver driver;
    platform::os::testing::RecordingShell shell;
    // Declared after the shell it refers to: members are built in this order and destroyed in
    // reverse, so the redirection ends before the recording shell is gone.
    platform::os::ScopedShell usaShell{shell};
};

}

TEST_F(SerasaPefinTest, TheTabListsTheSlipItemsTitlesAndItsSlip)
{
    TAbaSerasaPefin& aba = Aba();
    std::string origem;
    for (aba.Q_OrigemSerasa.First(); !aba.Q_OrigemSerasa.Eof(); aba.Q_OrigemSerasa.Next())
        origem += aba.Q_OrigemSerasa.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString() + " " +
                  aba.Q_OrigemSerasa.FieldByName("CODIGO_ESPECIE").AsString() + " " +
                  aba.Q_OrigemSerasa.FieldByName("DESCRICAO_INDICE").AsString() + " " +
                  aba.Q_OrigemSerasa.FieldByName("VALOR").DisplayText() + ";";
    EXPECT_EQ(origem, "301 DM Real 100,00;302 DM Real 200,00;") << "the titles of the plain item stay out";
    ASSERT_EQ(aba.Q_BoletoSerasa.RecordCount(), 1);
    EXPECT_EQ(aba.Q_BoletoSerasa.FieldByName("VALOR_BOLETO").DisplayText(), "312,50");
    EXPECT_EQ(aba.Q_BoletoSerasa.FieldByName("NUMERO_REMESSA").AsString(), "12");
    EXPECT_TRUE(aba.btnVisualizaBoletoSerasa->Enabled);

    // The item loses its slip kind while the form is open. The tab has to be left and entered
    // again, since the new state is read on activation.
    db->Execute("UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET INDICADOR_TIPO_COMUNICADO = 'A' WHERE ID_SERASA_PEFIN_ITEM = 5");
    Ativa(F_Titulo_Receber_Novo_Detalhe->TS_Documento);
    Ativa(F_Titulo_Receber_Novo_Detalhe->TS_Serasa);
    EXPECT_TRUE(aba.Q_OrigemSerasa.IsEmpty());
    EXPECT_FALSE(aba.btnVisualizaBoletoSerasa->Enabled) << "reopened on each visit: no slip item, no button";
}

TEST_F(SerasaPefinTest, VisualizaStoresTheSlipOnTheItemAndRemovesTheTemporaryTitle)
{
    // Only the date is cleared. The closing user stays, so the remittance still counts as closed
    // and the slip is generated.
    db->Execute("UPDATE TALVO_FIN.SERASA_PEFIN SET DATA_FECHAMENTO = NULL");
    TAbaSerasaPefin& aba = Aba();
    aba.btnVisualizaBoletoSerasa->Click();
    driver.Verify();
    const std::string estado = Estado();
    // The first four characters fix the count at 0 and the generated title at null; what follows
    // them is the file name, which is why its start is read from position 4 further down.
    EXPECT_EQ(estado.substr(0, 4), "0|-|") << "no temporary title left";
    EXPECT_EQ(estado.substr(estado.size() - 4), "%PDF");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO"), "0") << "the slip is the item's";
    EXPECT_EQ(Valor("SELECT CODIGO_ERROS || '|' || VALOR || '|' || LENGTH(LINHA_DIGITAVEL) FROM TALVO_FIN.SERASA_PEFIN_ITEM "
                    "WHERE ID_SERASA_PEFIN_ITEM = 5"),
              "000|300|54")
        << "the item's other columns written back as they were";
    ASSERT_EQ(shell.calls().size(), 1u) << "the slip previewed";
    const std::string linha = Valor("SELECT LINHA_DIGITAVEL FROM TALVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = 5");
    EXPECT_NE(boleto_testing::PdfText(shell.calls()[0].arguments.at(0)).find(linha), std::string::npos)
        << "the previewed slip is the item's: " << linha;
    EXPECT_EQ(estado.substr(4, 3), "Tit") << estado;
    // A number above 303 without a title behind it is the key of a title that was created for the
    // slip and deleted afterwards, so this row shows that the temporary title really existed.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10 AND NUMERO > 303 AND NUMERO NOT IN "
                    "(SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER)"),
              "1")
        << "key 10 held the temporary title alone";
    EXPECT_FALSE(aba.Q_BoletoSerasa.UpdatesPending());
}

TEST_F(SerasaPefinTest, ARemittanceNotClosedIsRefusedBeforeAnythingIsGenerated)
{
    // Both closing marks go, which is the one combination the rule refuses.
    db->Execute("UPDATE TALVO_FIN.SERASA_PEFIN SET DATA_FECHAMENTO = NULL, USUARIO_FECHAMENTO = NULL");
    TAbaSerasaPefin& aba = Aba();
    // The expected text comes from the rule itself, so its wording is fixed in one place, the
    // rule's own test.
    driver.ExpectMessage(MsgDlgType::Error, *RemessaNaoFechada(Variant::Null(), Variant::Null(), "12"));
    EXPECT_THROW(aba.btnVisualizaBoletoSerasa->Click(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Estado(), "0|-|-|-");
    EXPECT_TRUE(shell.calls().empty());
}

// The block commits the temporary title; a refusal of the slip engine afterwards takes it away.
TEST_F(SerasaPefinTest, ASlipTheEngineRefusesLeavesNoTemporaryTitleBehind)
{
    // Without a bank on the item the remittance check still passes, and the refusal comes from the
    // slip engine, after the temporary title was created.
    db->Execute("UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET CODIGO_BANCO = NULL WHERE ID_SERASA_PEFIN_ITEM = 5");
    TAbaSerasaPefin& aba = Aba();
    driver.ExpectMessage(MsgDlgType::Error, "O título referente a nota  não esta relacionado a nenhum banco!");
    EXPECT_THROW(aba.btnVisualizaBoletoSerasa->Click(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(Estado(), "0|-|-|-");
    EXPECT_FALSE(aba.Q_BoletoSerasa.UpdatesPending());
    // After the abort neither a pending update on the item nor an open transaction may remain, or
    // the next work on the same connection would carry them along.
    EXPECT_FALSE(platform::db::Database::Find("Data_Base")->InTransaction());
}
