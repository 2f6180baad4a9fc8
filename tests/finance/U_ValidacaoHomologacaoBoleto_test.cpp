/*
 * Runs the homologation check of bank slips against a test database. LoadBoletoConfigFields reads
 * a slip's configuration from the form as 58 items; the check either records them, encrypted, in
 * the account's HOMOLOGACAO_BOLETO row or compares them with the items stored there, and what
 * differs goes to a divergence table that a report prints. The fixture supplies a form with an
 * open query row, and helpers that insert the homologation row and rebuild the snapshot text. Each
 * ScriptedDriver is set up before the call whose messages or modal forms it answers, and verified
 * after it.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_Preview.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "finance/U_ValidacaoHomologacaoBoleto.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>

using namespace platform::ui;
using namespace U_ValidacaoHomologacaoBoleto;

namespace {

class HomologacaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        const auto arquivo = std::filesystem::temp_directory_path() / "homologacao_test_settings.ini";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Settings reads it below.
        std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[cipher]\n"
                               << "key_text=chave-de-teste-da-homologacao-0123456789\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
        form.reset(Create<TF_eDocImpressaoBoleto>(nullptr));
        auto& L = form->Q_Impressao_Boleto_Laser;
        // One row from DUAL stands for the slip being printed. Its account 851 and kind 7 must
        // match the values Homologacao inserts, or the check would find no row; title 8501 is what
        // history and divergence rows are expected to carry.
        L.SQL().SetText("SELECT 8501 SEQUENCIAL_TITULO_RECEBER, 851 SEQ_CONTA_CORRENTE_DEFAULT, "
                        "CAST(NULL AS NUMBER) SEQ_CONTA_CORRESPONDENTE, 7 ID_ESPECIE_COBRANCA, '09' CARTEIRA, "
                        "'Frigorífico' NOME_CEDENTE FROM DUAL");
        L.Open();
        form->V_ObservacaoBoleto = "Não receber após o vencimento.";
        form->V_DadosAgenciaBoleto = "1172|0|||0404850|7";
    }
    void TearDown() override
    {
        // The form, with its open query, goes before the base fixture is torn down.
        form.reset();
        CoreTest::TearDown();
    }
    // Inserts the homologation row for the account and kind of the form's query. A null Homologado
    // and an empty Chave are both stored as NULL, and any other key is encrypted first, as the
    // check expects to find it. Passing a null Id makes the row without an id that one test needs.
    void Homologacao(const char* Homologado, const std::string& Chave = {}, const platform::text::Variant& Id = 85)
    {
        using platform::text::Variant;
        db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO",
                  {{"ID_HOMOLOGACAO_BOLETO", Id}, {"ID_ESPECIE_COBRANCA", 7}, {"SEQUENCIAL_CONTA_CORRENTE", 851},
                   {"HOMOLOGADO", Homologado ? Variant(Homologado) : Variant::Null()},
                   {"CHAVE_BOLETO", Chave.empty() ? Variant::Null() : Variant(U_TALVO::CriptografaTexto("E", Chave, ""))}});
    }
    // Reads back a single value as text. The tests concatenate columns in the SQL so that one
    // comparison covers a whole row.
    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }
    // Rebuilds the plain text of the snapshot from the form as it is now: items joined by '|' with
    // none at the end, so 58 items give 57 separators. Call it before changing the form to get the
    // old configuration. An empty list would throw at at(0).
    std::string Atual()
    {
        const auto itens = LoadBoletoConfigFields(*form);
        std::string texto = itens.at(0);
        for (std::size_t i = 1; i < itens.size(); ++i)
            texto += "|" + itens[i];
        return texto;
    }

    Owned<TF_eDocImpressaoBoleto> form;
};

}

TEST_F(HomologacaoTest, ItemsCompareExactlyAndACountChangeIsOneDivergence)
{
    std::vector<std::string> atuais(58, "x");
    std::vector<std::string> armazenados = atuais;
    // Positions 44 and 50 share the label "Conta Correspondente", so two rows with the same field
    // name are expected. Position 11 differs only in case, "X" against "x", and must still count
    // as a change.
    armazenados[44] = "1";
    armazenados[50] = "2";
    armazenados[11] = "X";
    // The list is sorted by the same text it joins, so the result does not depend on the order in
    // which the rows were written.
    const char* divergencias = "SELECT LISTAGG(CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO, ';') "
                               "WITHIN GROUP (ORDER BY CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO) FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO";
    {
        // Nothing is scripted here: changed values are recorded without a message.
        ScriptedDriver driver;
        CompareBoletoConfigFields(armazenados, atuais);
        driver.Verify();
    }
    EXPECT_EQ(Valor(divergencias), "Conta Correspondente|1|x;Conta Correspondente|2|x;Nome Cedente|X|x");
    // Clears the three rows above, so that the joined list below holds nothing but the count
    // divergence.
    db->Execute("DELETE FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning,
                         "Houve Alteração na quantidade de registro que compõem a chave de homologação!");
    CompareBoletoConfigFields(std::vector<std::string>(57), atuais);
    driver.Verify();
    // The numbers recorded are one less than the sizes: 57 stored items give 56 and 58 current
    // ones give 57. The stored items are all empty and differ from "x", yet the joined list shows
    // a single row, so no item is compared once the counts differ.
    EXPECT_EQ(Valor(divergencias), std::string(kQuantidade) + "|56|57");
    EXPECT_EQ(CamposHomologacao().size(), 58u);
}

// No row, or a row without its id (the rows are made outside the program): nothing written, no message.
TEST_F(HomologacaoTest, AnAccountWithoutHomologationRowIsNotChecked)
{
    // The first pass has no row at all, the second has one whose id is null.
    for (const bool linha : {false, true}) {
        if (linha)
            Homologacao(nullptr, {}, platform::text::Variant::Null());
        ScriptedDriver driver;
        CheckBoletoHomologacao(*form);
        driver.Verify();
        EXPECT_FALSE(HasHomologacaoDivergences());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_HOMOLOGACAO"), "0") << linha;
        // The inserted row has no key, so a key found here could only come from the check.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.HOMOLOGACAO_BOLETO WHERE CHAVE_BOLETO IS NOT NULL"), "0");
    }
}

TEST_F(HomologacaoTest, InHomologationEverySlipRecordsTheSnapshotAndWarns)
{
    // HOMOLOGADO is left null, which counts as still in homologation; after the check the column
    // reads '0'.
    Homologacao(nullptr);
    ASSERT_EQ(LoadBoletoConfigFields(*form).size(), 58u);
    // The second pass finds the key and the '0' left by the first. It must still warn and add its
    // own history row, hence the count of 2 below.
    for (int vez = 0; vez < 2; ++vez) {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO! Conta Corrente em Homologação!");
        CheckBoletoHomologacao(*form);
        driver.Verify();
        EXPECT_FALSE(HasHomologacaoDivergences());
    }
    EXPECT_EQ(Valor("SELECT HOMOLOGADO || '/' || VERSAO_CHAVE_BOLETO || '/' || USUARIO_CHAVE_BOLETO "
                    "FROM TALVO_FIN.HOMOLOGACAO_BOLETO"),
              "0/1/OPERADOR");
    // The stored key is decrypted before comparing, and the form has not changed since the check,
    // so Atual() gives the same text that was recorded.
    EXPECT_EQ(U_TALVO::CriptografaTexto("D", Valor("SELECT CHAVE_BOLETO FROM TALVO_FIN.HOMOLOGACAO_BOLETO"), ""), Atual());
    EXPECT_EQ(Valor("SELECT COUNT(*) || TIPO || SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.HISTORICO_HOMOLOGACAO "
                    "GROUP BY TIPO, SEQUENCIAL_TITULO_RECEBER"),
              "2B8501");
}

// A snapshot of a version without a layout is recorded empty while in homologation, with its warning and history
// row, and a homologated one is compared with nothing.
TEST_F(HomologacaoTest, AnotherVersionStillRecordsAndWarnsInHomologationAndComparesNothingOnceHomologated)
{
    Homologacao(nullptr);
    db->Execute("UPDATE TALVO_FIN.HOMOLOGACAO_BOLETO SET VERSAO_CHAVE_BOLETO = 2");
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "ATENÇÃO! Conta Corrente em Homologação!");
        CheckBoletoHomologacao(*form);
        driver.Verify();
    }
    EXPECT_EQ(Valor("SELECT HOMOLOGADO || '/' || VERSAO_CHAVE_BOLETO || '/' || NVL(CHAVE_BOLETO, 'vazia') "
                    "FROM TALVO_FIN.HOMOLOGACAO_BOLETO"),
              "0/2/vazia");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_HOMOLOGACAO"), "1");
    // The key 'x' is plain text of one item. Had it been compared with the 58 current ones, a
    // divergence would follow; with version 2 none is expected.
    db->Execute("UPDATE TALVO_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = '1', CHAVE_BOLETO = 'x'");
    ScriptedDriver driver;
    CheckBoletoHomologacao(*form);
    driver.Verify();
    EXPECT_FALSE(HasHomologacaoDivergences());
}

// The table holds the divergences of the last check only, whatever account left them.
TEST_F(HomologacaoTest, AHomologatedConfigurationReportsWhatChangedAndEachCheckStartsAfresh)
{
    db.Insert("TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO",
              {{"SEQUENCIAL_CONTA_CORRENTE", 999}, {"ID_ESPECIE_COBRANCA", 7}, {"CAMPO_ALTERADO", "Multa"}});
    // Taken before the observation changes below; taken later, it would equal the current
    // configuration and nothing would diverge.
    const std::string antes = Atual();
    Homologacao("1", antes);
    form->V_ObservacaoBoleto = "Não receber após 30 dias.";
    {
        ScriptedDriver driver;
        CheckBoletoHomologacao(*form);
        driver.Verify();
    }
    EXPECT_EQ(Valor("SELECT CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO || '|' || SEQUENCIAL_TITULO_RECEBER "
                    "|| '|' || SEQUENCIAL_CONTA_CORRENTE || '|' || ID_ESPECIE_COBRANCA "
                    "FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"),
              "Observação|Não receber após o vencimento.|Não receber após 30 dias.|8501|851|7")
        << "another account's divergences are gone";
    EXPECT_TRUE(HasHomologacaoDivergences());
    form->V_ObservacaoBoleto = "Não receber após o vencimento.";
    // With the old text restored the snapshot matches again, so the divergence of the previous
    // check must be gone too.
    CheckBoletoHomologacao(*form);
    EXPECT_FALSE(HasHomologacaoDivergences()) << "the next check starts afresh";
}

TEST_F(HomologacaoTest, AStoredSnapshotOfAnotherSizeIsOneDivergenceAndAnError)
{
    std::string curta = Atual();
    // Cutting at the last separator drops the last item: 57 remain, recorded as 56.
    curta.erase(curta.rfind('|'));
    // a homologated row without any snapshot is checked too: its empty key holds no item
    const std::pair<std::string, const char*> chaves[] = {{curta, "56"}, {"", "0"}};
    for (const auto& [chave, antigo] : chaves) {
        // Both passes insert the same id and account, so the earlier row has to go first. The
        // divergence table needs no such step, as the check empties it.
        db->Execute("DELETE FROM TALVO_FIN.HOMOLOGACAO_BOLETO");
        Homologacao("1", chave);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Houve Alteração na quantidade de registro que compõem a chave de homologação!");
        CheckBoletoHomologacao(*form);
        driver.Verify();
        EXPECT_EQ(Valor("SELECT CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO "
                        "FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"),
                  std::string(kQuantidade) + "|" + antigo + "|57");
        // A homologated row is only compared; history rows are written while the account is in
        // homologation.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_HOMOLOGACAO"), "0") << "no snapshot recorded";
    }
}

TEST_F(HomologacaoTest, TheReportListsEveryDivergenceWithItsAccount)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}});
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 237},
                                           {"NUMERO_CONTA", "48510"}, {"DIGITO", "3"}, {"NOME", "Cobrança"}});
    // The title ties the divergences to company 1 and bank 237, while the account row gives the
    // number and digit printed as "48510-3".
    db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 8501}, {"CODIGO_EMPRESA", 1}, {"CODIGO_BANCO", 237}});
    db.Insert("TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO",
              {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"ID_ESPECIE_COBRANCA", 7}, {"SEQUENCIAL_TITULO_RECEBER", 8501},
               {"CAMPO_ALTERADO", "Carteira"}, {"VALOR_ANTIGO", "06"}, {"VALOR_NOVO", "09"}});
    db.Insert("TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO",
              {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"ID_ESPECIE_COBRANCA", 7}, {"SEQUENCIAL_TITULO_RECEBER", 8501},
               {"CAMPO_ALTERADO", "Multa"}, {"VALOR_ANTIGO", "2"}, {"VALOR_NOVO", "3"}});
    ScriptedDriver driver;
    std::vector<std::string> textos;
    // Runs while the preview is open. Render has to come before the pages are read, and Close ends
    // the modal form so that the print call can return. The cast throws if another form is shown.
    const auto leTextos = [&](Form& f) {
        auto& p = dynamic_cast<TF_Preview&>(f);
        p.ppViewer1->Render();
        for (const auto& pagina : p.ppViewer1->Pages().Pages())
            for (const auto* t : pagina.Texts())
                textos.push_back(t->text);
        f.Close();
    };
    // Registered before printing, because the print call does not return until the preview is
    // closed.
    driver.OnModal("TF_Preview", leTextos);
    const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(nullptr));
    relatorio->Pr_ImprimeDivergenciaHomologacao();
    driver.Verify();
    for (const char* esperado : {"Divergências Homologação Boleto", "(01)Frigorífico", "237 - Bradesco", "48510-3 - Cobrança",
                                 "Carteira", "06", "09", "CORVINEL Software", "Multa", "2", "3"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), esperado), textos.end()) << esperado;
    EXPECT_FALSE(relatorio->Q_DivergenciaHomologacaoBoleto.Active());
}
