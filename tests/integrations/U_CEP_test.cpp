/*
 * Exercises the postal-code form and the registry dialog that relies on it, against loopback
 * services and the test database. CepTest points the settings at the fake service and creates the
 * form; its tests cover lookup, storage, failures and the address search. ConsultaNovoCNPJTest
 * adds a fake document manager, so a registration's postal code passes from the registry's answer
 * to the postal-code service and back into the dialog. Modal forms are driven by callbacks, which
 * must be registered before the call that opens the form.
 */
#include "tests/core/CoreFixture.h"
#include "tests/edoc/FakeManagerEDoc.h"
#include "tests/integrations/FakeCep.h"
#include "tests/integrations/FakeWebhooks.h"

#include "integrations/U_CEP.h"
#include "integrations/U_SEFAZ.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>

using integrations::testing::FakeCep;
using namespace platform::ui;

namespace {

// The fake service and the settings file both take this value; a test makes the service answer
// with a fault by writing another one.
const char* const kHash = "HashDaInstalacao#1";

// The postal-code service on 127.0.0.1 knows two CEPs of Campo Grande and one of a city whose
// code is no number.
class CepTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Servidor(fake.Servidor());
        fake.Endereco({"5002704", "79002000", "RUA DAS PALMEIRAS", "MS", "CAMPO GRANDE", "CENTRO"});
        fake.Endereco({"5002704", "79002010", "RUA DAS PALMEIRAS IMPERIAIS", "MS", "CAMPO GRANDE", "JARDIM"});
        fake.Endereco({"X", "79900000", "RUA SEM CODIGO", "MS", "NENHURES", "CENTRO"});
        cep = new TF_CEP(&App());
    }
    // The form is freed before the base fixture is taken down, the reverse of the order in SetUp.
    void TearDown() override
    {
        cep->Free();
        CoreTest::TearDown();
    }

    // Replaces the current settings for the whole process. Tests call it again on a form that
    // already exists, so the form must pick up the server at each lookup and not at its creation.
    static void Servidor(const std::string& endereco, const std::string& hash = kHash)
    {
        const auto file = std::filesystem::temp_directory_path() / "cep_tests_settings.ini";
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete when Settings reads it on the next.
        std::ofstream(file) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[cep]\nservidor=" << endereco
                            << "\nhash_aut=" << hash << "\ninfo=Frigorifico teste\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({file}));
    }

    std::int64_t Conta(const char* tabela)
    {
        return db->Execute(std::string("SELECT COUNT(*) FROM ") + tabela).rows[0][0].AsInt64();
    }

    FakeCep fake{kHash};
    TF_CEP* cep = nullptr;
};

}

TEST_F(CepTest, AKnownCepAddsItsCityAndItselfOnceAndAnExistingCityKeepsItsId)
{
    ASSERT_EQ(cep->Consulta("79002-000"), 0);
    EXPECT_EQ(cep->Dados.CEP, "79002-000");
    EXPECT_EQ(cep->Dados.Endereco, "RUA DAS PALMEIRAS");
    EXPECT_EQ(cep->Dados.Municipio, "CAMPO GRANDE");
    EXPECT_EQ(cep->Dados.CodigoMunicipio, "5002704");
    const auto cidade = db->Execute("SELECT ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE FROM TALVO_FIN.CIDADE")
                            .rows;
    ASSERT_EQ(cidade.size(), 1u);
    // The first city added gets 900000 as both its identifier and its code; the service's own city
    // code, 5002704, is kept apart in CODIGO_MUNICIPIO_IBGE.
    EXPECT_EQ(cidade[0][0].AsInt64(), 900000);
    EXPECT_EQ(cidade[0][1].AsInt64(), 900000);
    EXPECT_EQ(cidade[0][4].AsInt64(), 5002704);
    const auto linha = db->Execute("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO FROM TALVO_FIN.CEP").rows;
    ASSERT_EQ(linha.size(), 1u);
    EXPECT_EQ(linha[0][0].AsString(), "79002-000");
    EXPECT_EQ(linha[0][2].AsInt64(), 900000);
    EXPECT_EQ(linha[0][3].AsString(), "CENTRO");
    // The readers of a postal code reach its city by the city's CODIGO_CIDADE.
    EXPECT_EQ(db->Execute("SELECT CI.DESCRICAO FROM TALVO_FIN.CEP CE "
                          "  JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE WHERE CE.CEP = '79002-000'")
                  .rows.at(0).at(0).AsString(),
              "CAMPO GRANDE");

    // A repeated postal code adds nothing, and a second one of the same city adds its own row but
    // reuses city 900000. One city is left in the table.
    EXPECT_EQ(cep->Consulta("79002-000"), 0);
    EXPECT_EQ(cep->Consulta("79002-010"), 0);
    EXPECT_EQ(Conta("TALVO_FIN.CIDADE"), 1);
    EXPECT_EQ(db->Execute("SELECT CODIGO_CIDADE FROM TALVO_FIN.CEP WHERE CEP = '79002-010'").rows[0][0].AsInt64(), 900000);

    const auto chamada = fake.Chamadas().back();
    EXPECT_EQ(chamada.operacao, "ConsultaCep");
    // The hyphen is dropped on the way out: "79002-010" is asked for as "79002010".
    EXPECT_EQ(chamada.cep, "79002010");
    EXPECT_TRUE(chamada.autenticada);
    EXPECT_EQ(chamada.info, "Frigorifico teste - OPERADOR");
}

TEST_F(CepTest, NotAFormedCepOrOneTheServiceLacksIsNotFound)
{
    // No hyphen, a hyphen one place early, a digit short, and empty. These are turned down before
    // any request goes out, which the empty call list proves.
    for (const char* malformado : {"79002000", "7900-2000", "79002-00", ""})
        EXPECT_EQ(cep->Consulta(malformado), -1) << malformado;
    EXPECT_TRUE(fake.Chamadas().empty());
    // This one is well formed, so it costs one call; the result is the same -1, and nothing is
    // stored.
    EXPECT_EQ(cep->Consulta("01001-000"), -1);
    EXPECT_EQ(fake.Chamadas().size(), 1u);
    EXPECT_EQ(Conta("TALVO_FIN.CEP"), 0);
}

// The four causes share result 9, distinct from the -1 of a postal code not found. The counts at
// the end show that none left a city or a postal code behind, not even the first, where the
// service did return an address.
TEST_F(CepTest, FailuresOfTheServiceOrTheTablesAreNineAndLeaveTheTables)
{
    EXPECT_EQ(cep->Consulta("79900-000"), 9) << "a city code that is no number";
    fake.RespostaBruta("<html>manutenção</html>");
    EXPECT_EQ(cep->Consulta("79002-000"), 9) << "an answer that does not parse";
    // Clears the raw answer, so that the next failure comes from the changed hash and not from the
    // page set above.
    fake.RespostaBruta(std::nullopt);
    Servidor(fake.Servidor(), "outro");
    EXPECT_EQ(cep->Consulta("79002-000"), 9) << "the service's fault";
    Servidor("http://127.0.0.1:" + std::to_string(integrations::testing::PortaFechada()));
    EXPECT_EQ(cep->Consulta("79002-000"), 9) << "the service unreachable";
    EXPECT_EQ(Conta("TALVO_FIN.CIDADE"), 0);
    EXPECT_EQ(Conta("TALVO_FIN.CEP"), 0);
}

TEST_F(CepTest, AddressSearchShowsTheServicesEntriesAndTheChosenRowIsLookedUp)
{
    ScriptedDriver driver;
    driver.OnModal("F_CEP", [this](Form& form) {
        auto& f = dynamic_cast<TF_CEP&>(form);
        f.edtUf->set_text("ms");
        f.edtEnd->set_text("palmeiras");
        // Two streets match "palmeiras". A limit of 1 must show the first alone, and 30 must show
        // both.
        f.spnLimite->SetValue(1);
        f.B_Localiza->click();
        EXPECT_EQ(f.DBGrid1->CellTexts(), (std::vector<std::vector<std::string>>{
                                              {"79002-000", "RUA DAS PALMEIRAS", "CENTRO", "CAMPO GRANDE", "MS"}}));
        f.spnLimite->SetValue(30);
        f.B_Localiza->click();
        EXPECT_EQ(f.CDS.RecordCount(), 2);
        // The last row is 79002-010, so the result shows that OK takes the selected row and not
        // the first one.
        f.CDS.Last();
        f.B_OK->click();
    });
    EXPECT_EQ(cep->Pesquisa(), 0);
    EXPECT_EQ(cep->Dados.CEP, "79002-010");
    // The first recorded call is the search with limit 1. The text was typed in small letters and
    // goes out in capitals.
    const auto busca = fake.Chamadas().at(0);
    EXPECT_EQ(busca.operacao, "ConsultaEndereco");
    EXPECT_EQ(busca.uf, "MS");
    EXPECT_EQ(busca.endereco, "PALMEIRAS");
    EXPECT_EQ(busca.limit, 1);

    // Cancelling gives -2, which a caller can tell from the -1 of a lookup that found nothing.
    driver.OnModal("F_CEP", [](Form& form) { dynamic_cast<TF_CEP&>(form).B_Cancela->click(); });
    EXPECT_EQ(cep->Pesquisa(), -2);
    driver.Verify();
}

namespace {

// The registry dialog: company 1 asks through its manager; the registration's postal code is
// looked up in the postal-code service.
class ConsultaNovoCNPJTest : public CepTest {
protected:
    void SetUp() override
    {
        CepTest::SetUp();
        db->SetCompany(1);
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CGC", "11.222.333/0001-81"}});
        // The group, user and password must equal those manager is constructed with, and the port
        // is the one it really listens on. manager is a member, so it exists before SetUp runs.
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"EDOC_HOST", "127.0.0.1"},
                                           {"EDOC_PORTA", manager.Porta()}, {"EDOC_GRUPO", "g"},
                                           {"EDOC_USUARIO", "edoc"}, {"EDOC_SENHA", "s"}});
        sefaz = new TF_SEFAZ(&App());
    }
    void TearDown() override
    {
        sefaz->Free();
        CepTest::TearDown();
    }
    void Cadastro(const std::string& cSit, const std::string& cepRegistro)
    {
        std::string bloco = edoc::testing::InfCad("12345678000195", "1", "MS", cSit, "CASA DE CARNES");
        // Swaps the postal code InfCad writes for the one wanted. The sample must contain
        // "79002000": if find came back empty-handed, replace would throw std::out_of_range.
        bloco.replace(bloco.find("79002000"), 8, cepRegistro);
        manager.CadastroSefaz("12.345.678/0001-95", "MS",
                              {200, edoc::testing::RetornoConsCad("111", "ok", "MS", {bloco})});
    }
    // The dialog's result after Prosseguir on MS and the closing step given.
    int Dialogo(const std::function<void(TF_SEFAZ&)>& depois)
    {
        // depois is captured by value, so the handler holds its own copy. It runs after the query,
        // while the dialog is still open, and has to close it.
        driver.OnModal("F_SEFAZ", [depois](Form& form) {
            auto& f = dynamic_cast<TF_SEFAZ&>(form);
            EXPECT_FALSE(f.Panel1->Visible);
            EXPECT_EQ(f.edDocumento->Text(), "12.345.678/0001-95");
            EXPECT_EQ(f.LTipoDocumento->Caption, "CNPJ");
            // Item 11 is MS, the state the registry's answer is scripted for in Cadastro.
            f.cmbUF->select_item(11);
            f.cxButton1->click();
            depois(f);
        });
        return sefaz->ConsultaNovoCNPJ(1, "12.345.678/0001-95");
    }

    edoc::testing::FakeManagerEDoc manager{{"g", "edoc", "s"}};
    TF_SEFAZ* sefaz = nullptr;
    ScriptedDriver driver;
};

}

TEST_F(ConsultaNovoCNPJTest, AFoundPostalCodeKeepsTheRegistrysResultAndConfirmTakesTheChosenAddress)
{
    // With the postal code found, cSit decides the result: "0" gives 1 and "1" gives 0.
    for (const auto& [cSit, resultado] : {std::pair{"0", 1}, std::pair{"1", 0}}) {
        // Both rounds ask for the same CNPJ, so the cached registration is removed to let the
        // second round see its own cSit.
        db->Execute("DELETE TALVO.CACHE_CADASTRO");
        Cadastro(cSit, "79002010");
        EXPECT_EQ(Dialogo([](TF_SEFAZ& f) {
                      EXPECT_TRUE(f.Panel1->Visible);
                      EXPECT_TRUE(f.b_confirmar->Enabled);
                      EXPECT_EQ(f.R_endereco2->Caption, "RUA DAS PALMEIRAS IMPERIAIS JARDIM CAMPO GRANDE-MS");
                      f.R_endereco2->SetChecked(true);
                      f.b_confirmar->click();
                  }),
                  resultado)
            << cSit;
    }
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "RUA DAS PALMEIRAS IMPERIAIS");
    // The postal-code service supplies street, district and city but no house number, so choosing
    // its address leaves Numero empty.
    EXPECT_EQ(sefaz->XMLCadastro.Numero, "");
    EXPECT_EQ(sefaz->XMLCadastro.Bairro, "JARDIM");
    driver.Verify();
}

TEST_F(ConsultaNovoCNPJTest, AnUnknownPostalCodeIsThreeAndAnUnreachableServiceAsksForAnotherTry)
{
    // cSit "1" gave 0 in the test above; here the unknown postal code turns the result into 3,
    // although the dialog is still confirmed.
    Cadastro("1", "01001000");
    EXPECT_EQ(Dialogo([](TF_SEFAZ& f) {
                  EXPECT_FALSE(f.R_endereco2->Enabled);
                  EXPECT_EQ(f.R_endereco2->Caption, "CEP não encontrado!");
                  f.b_confirmar->click();
              }),
              3);
    Servidor("http://127.0.0.1:" + std::to_string(integrations::testing::PortaFechada()));
    db->Execute("DELETE TALVO.CACHE_CADASTRO");
    // The question comes up while the dialog runs, so its answer has to be queued first. Answering
    // No closes the dialog as cancelled, with the address panel never shown, and the result is 9.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja efetuar nova consulta?", mrNo);
    EXPECT_EQ(Dialogo([](TF_SEFAZ& f) {
                  EXPECT_FALSE(f.Panel1->Visible);
                  EXPECT_EQ(f.ModalResult, mrCancel);
              }),
              9);
    driver.Verify();
}
