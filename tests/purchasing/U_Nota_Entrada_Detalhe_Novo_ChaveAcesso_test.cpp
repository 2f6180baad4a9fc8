/*
 * Checks how the invoice window looks up an electronic access key at a tax document manager, and
 * how the document model decides which fields and tabs are shown. A fake manager listens on a
 * local port; the settings file and the parameter row lead the window to it, and it counts the
 * searches and synchronisations it receives. The fixture appends a new invoice of model 55 and
 * runs the model's exit, which prepares the key panel, so a test can go straight on to type a key.
 * The result of a lookup is kept in the header, where the save can find it.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"
#include "tests/edoc/FakeManagerXmlFornecedor.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::db::Query;
using platform::text::Variant;

namespace {

// SetUp registers the first two keys with the fake manager, as authorised and cancelled, and
// leaves the third one out. All three contain the digits of the tax number that SetUp gives
// company 1.
constexpr const char* kAutorizada = "50261212345678000195550010000012341000012345";
constexpr const char* kCancelada = "50261212345678000195550010000012351000012346";
constexpr const char* kDesconhecida = "50261212345678000195550010000012361000012347";

// Covers the helpers that need no window. A synchronisation code counts only when the delimiter
// follows it, so "137 sem delimitador" is not taken as synchronised. An exception reply is cut
// down to its last part, and in other replies each delimiter becomes a carriage return.
TEST(ChaveAcessoSefazTest, ManagerAnswersWindowsAndSearchableKeys)
{
    const struct {
        const char* resposta;
        RetornoSincronismo tipo;
    } respostas[] = {{"138|Documentos localizados", RetornoSincronismo::MaisDocumentos},
                     {"137|Nenhum documento", RetornoSincronismo::Sincronizado},
                     {"656|Consumo indevido", RetornoSincronismo::ConsumoIndevido},
                     {"137 sem delimitador", RetornoSincronismo::Outro}};
    for (const auto& r : respostas)
        EXPECT_EQ(ClassificaSincronismo(r.resposta, "|"), r.tipo) << r.resposta;
    EXPECT_EQ(TextoRetornoManager("EXCEPTION,EspdAPIWebAuthenticationException,Senha inválida", "|"), "Senha inválida");
    EXPECT_EQ(TextoRetornoManager("999|Erro|interno", "|"), "999\rErro\rinterno");

    const platform::text::DateTime entrada = platform::text::EncodeDateTime(2026, 12, 17, 0, 0, 0);
    const platform::text::DateTime emissao = platform::text::EncodeDateTime(2026, 12, 10, 0, 0, 0);
    // The period runs from the issue date to the entry date. Without an issue date it starts 15
    // days before the entry, so 17/12 gives 02/12.
    const PeriodoConsulta ambas = PeriodoDaConsulta(emissao, entrada);
    EXPECT_EQ(ambas.inicial, "10/12/2026");
    EXPECT_EQ(ambas.final, "17/12/2026");
    const PeriodoConsulta semEmissao = PeriodoDaConsulta(platform::text::DateTime(), entrada);
    EXPECT_EQ(semEmissao.inicial, "02/12/2026");
    EXPECT_EQ(semEmissao.final, "17/12/2026");

    // The key is placed between quotes in the manager's search, so a text that holds quotes, or an
    // empty one, is not searchable.
    EXPECT_TRUE(ChavePesquisavel(kAutorizada));
    EXPECT_FALSE(ChavePesquisavel("5026' OR '1'='1"));
    EXPECT_FALSE(ChavePesquisavel(""));
}

class ChaveAcessoNotaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        fake.Destinada(kAutorizada, "AUTORIZADA");
        fake.Destinada(kCancelada, "CANCELADA");
        const auto arquivo = std::filesystem::temp_directory_path() / "chave_acesso_sefaz_tests.ini";
        // The unnamed stream closes at the end of this statement, so the file is complete when the
        // settings are read from it just below.
        std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[mde]\nservidor="
                               << fake.Servidor() << "\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
        // The tax number is stored with punctuation, while the message in the missing setting test
        // shows it as plain digits.
        db.Session().Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '12.345.678/0001-95' WHERE CODIGO_EMPRESA = 1");
        // Group, user, password and delimiter repeat the values given to the fake's constructor at
        // the end of this class; the two places have to change together. The port is asked from
        // the fake and not fixed.
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"XML_HOST", "127.0.0.1"}, {"XML_PORTA", fake.Porta()},
                                           {"XML_GRUPO", "FRIGO"}, {"XML_USUARIO", "compras"}, {"XML_SENHA", "s3gr3d0"},
                                           {"EDOC_DELIMITADOR", "|"}});
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CONSULTA_CHAVE_ACESSO_SEFAZ", 1}});
        lista = Lista();
        lista->Show();
        Q().Append();
        // The record has to be the header's main table, with company, print mark and model filled
        // in, before the model's exit runs at the end, because that exit decides from them whether
        // the key field and the consultation panel are available.
        Cabecalho().MainTable = &Q();
        Cabecalho().auxT = 0;  // as the show routine marks a new invoice
        Q().FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
        Q().FieldByName("IMPRIME_NOTA").SetAsInteger(0);
        Q().FieldByName("IMPORTADA").SetAsInteger(0);
        Q().FieldByName("DATA_ENTRADA").SetAsDateTime(platform::text::Today());
        Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
        Chave().DBEdtModeloDocumentoExit(nullptr);
    }
    void TearDown() override
    {
        lista.reset();
        // The current settings are shared by the whole process, so an empty set is put back and
        // later tests do not find this manager.
        platform::os::Settings::SetCurrent(platform::os::Settings());
        NotaEntradaTest::TearDown();
    }
    void Digita(const char* Chave)
    {
        Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString(Chave);
        // The parameter hides the method of the same name, so the call needs this.
        this->Chave().DBEdit_ChaveAcessoNFeExit(nullptr);
    }
    Query& Q() { return lista->Q_Nota_Entrada; }
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    ChaveAcessoSefaz& Chave() { return *Cabecalho().ChaveSefaz; }

    // The fake is built with the fixture, before SetUp runs, since SetUp already needs its address
    // and port.
    edoc::testing::FakeManagerXmlFornecedor fake{"FRIGO", "compras", "s3gr3d0", "|"};
    Owned<TF_Nota_Entrada_Novo> lista;
};

TEST_F(ChaveAcessoNotaTest, AnAuthorisedKeyPassesAndACancelledOneIsKeptForTheSave)
{
    EXPECT_TRUE(Cabecalho().DBEdit_ChaveAcessoNFe->Enabled);
    EXPECT_TRUE(Chave().PnConsultaChaveAcesso->Visible);
    Digita(kAutorizada);
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "N");
    EXPECT_TRUE(Chave().SBResultadoSefazOk->Visible);
    // A key found at the first search needs no synchronisation, so the manager sees one search and
    // nothing else.
    EXPECT_EQ(fake.Sincronizacoes(), 0);
    ASSERT_EQ(fake.Consultas().size(), 1u);
    EXPECT_EQ(fake.Consultas()[0], std::string(" chave like '") + kAutorizada + "'");

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!");
    Digita(kCancelada);
    driver.Verify();
    // The state is the one the manager gave for the key and stays in the header after the message
    // is closed, in place of the "N" that an accepted key leaves.
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "CANCELADA");
    EXPECT_EQ(Chave().LblResultadoSefaz->Caption, "Nota Cancelada na SEFAZ!");
    // The same key again is not searched again.
    Chave().DBEdit_ChaveAcessoNFeExit(nullptr);
    EXPECT_EQ(fake.Consultas().size(), 2u);
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "CANCELADA") << "leaving the same key again keeps its state for the save";
}

// The form opened for a new invoice keeps checking the key after the invoice was first saved (the item add saves
// it); a form opened for a stored invoice never shows the panel.
TEST_F(ChaveAcessoNotaTest, TheNewInvoicesFormChecksItsKeyAlsoAfterTheFirstSave)
{
    // The appended record is dropped and a stored invoice takes its place, while auxT keeps the 0
    // from SetUp. This is the state of a window opened for a new invoice whose record has since
    // been saved. The query is reopened because invoice 951 was inserted behind it.
    Q().Cancel();
    Nota(951, "A", {{"ID_MODELO_DOCUMENTO_EFD", Variant(1)}});
    Q().Close();
    Q().Open();
    ASSERT_TRUE(Q().Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(951)));
    Q().Edit();
    Q().FieldByName("IMPRIME_NOTA").SetAsInteger(0);
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_TRUE(Chave().PnConsultaChaveAcesso->Visible);
    Digita(kAutorizada);
    EXPECT_EQ(fake.Consultas().size(), 1u);
    // With 1 the window counts as opened for a stored invoice: the model's exit hides the panel,
    // and typing another key sends no further search.
    Cabecalho().auxT = 1;
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_FALSE(Chave().PnConsultaChaveAcesso->Visible);
    Digita(kCancelada);
    EXPECT_EQ(fake.Consultas().size(), 1u);
    Q().Cancel();
}

TEST_F(ChaveAcessoNotaTest, AnotherCompanyConsultsTheTypedKeyAgain)
{
    Digita(kAutorizada);
    ASSERT_EQ(fake.Consultas().size(), 1u);
    // Leaving the key field with an unchanged key would not search again, so the second search
    // must come from the company field's exit.
    Cabecalho().DBEdit5Exit(Cabecalho().DBEdit5);
    EXPECT_EQ(fake.Consultas().size(), 2u) << "the company's exit prepares and runs the key's consultation again";
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "N");
}

TEST_F(ChaveAcessoNotaTest, AKeyNotFoundSynchronisesOnceThenIsReportedNotFound)
{
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
                         "Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
                         "\"Sincronizar com SEFAZ\" e repita a operação! ");
    Digita(kDesconhecida);
    driver.Verify();
    // The first search misses, one synchronisation follows and the search is repeated, which makes
    // one synchronisation and two searches. The second miss is reported to the user and does not
    // start another round.
    EXPECT_EQ(fake.Sincronizacoes(), 1);
    EXPECT_EQ(fake.FormaSincronismo(), "HTTP/1.0 */* text/html, */*") << "the manager's own form of request";
    EXPECT_EQ(fake.Consultas().size(), 2u);
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "NÃO LOCALIZADA");
    EXPECT_EQ(Chave().SincronizaTecnoSpeed, 0);

    // The button synchronises before it searches. With the reply 656 it stops after the first
    // step, so the number of searches stays at 2 and the label tells the user to wait.
    fake.RespostaSincronismo("656|Consumo indevido");
    Chave().SBConsultaSEFAZClick(nullptr);
    EXPECT_EQ(Chave().LblResultadoSefaz->Caption, "Consumo indevido, tente mais tarde.");
    EXPECT_EQ(fake.Consultas().size(), 2u);
}

TEST_F(ChaveAcessoNotaTest, OtherModelsAndSwitchedOffCompaniesNeverAskTheServices)
{
    // Two separate conditions are tried. Model 01 has no access key, so its field is disabled as
    // well; with model 55 and the company's switch off, the key can still be typed but is not
    // looked up.
    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_FALSE(Chave().PnConsultaChaveAcesso->Visible);
    EXPECT_FALSE(Cabecalho().DBEdit_ChaveAcessoNFe->Enabled);
    Digita(kDesconhecida);

    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 0");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_TRUE(Cabecalho().DBEdit_ChaveAcessoNFe->Enabled);
    EXPECT_FALSE(Chave().PnConsultaChaveAcesso->Visible);
    Digita(kCancelada);
    EXPECT_TRUE(fake.Consultas().empty());
    EXPECT_EQ(fake.Sincronizacoes(), 0);
    EXPECT_EQ(Cabecalho().ErroChaveAcessoSefaz, "N");

    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, "Modelo do Documento inválido ou não cadastrado!");
    // Model 99 is not registered, so the warning comes and the id of the document model is left
    // null and not at the previous model's value.
    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("99");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    driver.Verify();
    EXPECT_TRUE(Q().FieldByName("ID_MODELO_DOCUMENTO_EFD").IsNull());
}

TEST_F(ChaveAcessoNotaTest, AMissingManagerSettingIsNamedAndStopsTheSearch)
{
    // The key itself is valid, so the missing password is the one thing that can stop the search.
    db.Session().Execute("UPDATE TALVO_NFE.PARAMETROS SET XML_SENHA = NULL");
    Q().FieldByName("CHAVE_ACESSO_NFE").SetAsString(kAutorizada);
    // The exception is caught by hand because its text is checked too. It speaks of the host for
    // the company's tax number, while the label names the setting that is really absent, so both
    // are compared.
    try {
        Chave().DBEdit_ChaveAcessoNFeExit(nullptr);
        FAIL() << "the search went on without a password";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Atenção! Host não configurado para CNPJ 12345678000195");
    }
    EXPECT_EQ(Chave().LblResultadoSefaz->Caption, "Atenção! Senha não configurada!");
    EXPECT_TRUE(fake.Consultas().empty());
    EXPECT_TRUE(Chave().TimerSefaz->Enabled());
}

}

// A transport document's model shows the transport tab; leaving it for another model hides the tab and drops the
// freight and the transport modality.
TEST_F(ChaveAcessoNotaTest, TheModelShowsTheTransportTabAndLeavingATransportDocumentDropsItsFreight)
{
    auto& c = Cabecalho();
    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("57");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_TRUE(c.tbsTransporte->TabVisible);
    EXPECT_TRUE(c.pnlPageControl2->Visible);
    // In this mask L takes a letter, 0 a digit and A a letter or digit, so both ABC 1234 and ABC
    // 1D23 fit.
    EXPECT_EQ(c.DBEdit14->EditMask, "LLL 0A00");
    Q().FieldByName("TIPO_FRETE").SetAsString("F");
    Q().FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetAsString("1");

    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_FALSE(c.tbsTransporte->TabVisible);
    EXPECT_FALSE(c.pnlPageControl2->Visible);
    EXPECT_TRUE(Q().FieldByName("TIPO_FRETE").IsNull());
    EXPECT_TRUE(Q().FieldByName("CODIGO_MODALIDADE_TRANSPORTE").IsNull());

    // The invoice is now on model 55, so this change to 01 does not leave a transport document,
    // and the freight typed in between has to survive.
    Q().FieldByName("TIPO_FRETE").SetAsString("C");
    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("01");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_EQ(Q().FieldByName("TIPO_FRETE").AsString(), "C") << "only leaving a transport document drops the freight";
}

// An energy model shows the energy tab with the company's connection kind and voltage group where the invoice has
// none; another model hides it and clears both.
TEST_F(ChaveAcessoNotaTest, AnEnergyModelShowsItsTabWithTheCompanysDefaults)
{
    // The model must be registered before it is typed; otherwise its exit would warn of an invalid
    // model, as it does for 99.
    db.Insert("TALVO_FIS.MODELO_DOCUMENTO_EFD", {{"ID_MODELO_DOCUMENTO_EFD", 6}, {"CODIGO", "06"}});
    db.Insert("TALVO_FIS.V_TIPO_LIGACAO", {{"CODIGO_TIPO_LIGACAO", 2}, {"DESC_TIPO_LIGACAO", "Bifásico"}});
    db.Insert("TALVO_FIS.V_GRUPO_TENSAO", {{"CODIGO_GRUPO_TENSAO", 4}, {"DESC_GRUPO_TENSAO", "A4 - 2,3 a 25 kV"}});
    db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS",
              {{"CODIGO_EMPRESA", 1}, {"CODIGO_TIPO_LIGACAO", 2}, {"CODIGO_GRUPO_TENSAO", 4}});
    auto& c = Cabecalho();
    EXPECT_FALSE(Chave().tbsEnergia->TabVisible);
    // The invoice gets a voltage group of its own before the model changes, while its connection
    // kind stays empty. The company's defaults are 2 and 4, so the expected result is 2 from the
    // company and 7 from the invoice.
    Q().FieldByName("CODIGO_GRUPO_TENSAO").SetAsInteger(7);
    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("06");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_TRUE(Chave().tbsEnergia->TabVisible);
    EXPECT_TRUE(c.pnlPageControl2->Visible);
    EXPECT_EQ(Q().FieldByName("CODIGO_TIPO_LIGACAO").AsInteger(), 2);
    EXPECT_EQ(Q().FieldByName("CODIGO_GRUPO_TENSAO").AsInteger(), 7) << "the invoice's own group is kept";
    EXPECT_EQ(Chave().qryTipoLigacao.RecordCount(), 1);

    Q().FieldByName("CODIGO_MODELO_DOCUMENTO").SetAsString("55");
    Chave().DBEdtModeloDocumentoExit(nullptr);
    EXPECT_FALSE(Chave().tbsEnergia->TabVisible);
    EXPECT_FALSE(c.pnlPageControl2->Visible);
    // Leaving the energy model clears both fields, including the group 7 that was typed on the
    // invoice and did not come from the company.
    EXPECT_EQ(Q().FieldByName("CODIGO_TIPO_LIGACAO").AsInteger(), 0);
    EXPECT_EQ(Q().FieldByName("CODIGO_GRUPO_TENSAO").AsInteger(), 0);
}
