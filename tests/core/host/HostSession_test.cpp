/*
 * Checks the road between the host program and the library it loads: the session rows the host
 * writes, the library's reading of them, and the functions the library exports. The host passes
 * its choices as rows of TALVO.TALVO_SESSION; DBSync takes them over and the library then works on
 * the host's own session. The tests that load the library take its path from the environment
 * variable TALVO_LIBRARY_FILE. Database layer and login connector are shared by the whole process,
 * so the login test detaches the connector before it closes its session.
 */
#include "host/HostSession.h"
#include "tests/support/TestPaths.h"

#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "hostdb/Login.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

using talvo::host::LoadedLibrary;
using talvo::host::SessionChoice;

namespace {

// Gives each row as NAME=value in the order of N_VALUE, so that one comparison covers names,
// values and order.
std::vector<std::string> SessionRows(platform::db::Session& session)
{
    std::vector<std::string> rows;
    for (const auto& row : session.Execute("SELECT NAME, C_VALUE FROM TALVO.TALVO_SESSION ORDER BY N_VALUE").rows)
        rows.push_back(row[0].AsString() + "=" + platform::text::VarToStr(row[1]));
    return rows;
}

}

TEST(HostRoad, SessionRowsCarryThePrefixInTheOrderTheLibraryInstallsThem)
{
    hostdb::Fixture db("OPERADOR");
    // The two numbers are easily swapped: the third member is the company (2) and the fourth the
    // language (3), as the expected rows show.
    talvo::host::WriteSessionRows(db.Session(), SessionChoice{"srv", "OPERADOR", 2, 3});
    EXPECT_EQ(SessionRows(db.Session()),
              (std::vector<std::string>{"*BDE*SERVER NAME=srv", "*BDE*USER NAME=OPERADOR", "*BDE*LANGUAGE=3",
                                        "*BDE*DEFAULT COMPANY=2"}));
    // The company is also set in the package variable, not only written as a row.
    EXPECT_EQ(db->PackageValue("TALVO.PKG_TALVO.EMPRESA").AsInteger(), 2);
}

// One load per process: the library stays mapped after dlclose. The host exports its
// database layer, so the library's shared database is the one the host finds by name,
// and the host's login connector proves the library's second connections.
TEST(HostRoad, TheLoadedLibraryTakesTheSessionRowsAndSharesTheHostsDatabaseLayerAndLogin)
{
    const std::string file = (std::filesystem::temp_directory_path() / "host_road_login.db").string();
    // A file left by an interrupted run would bring its old rows and users along.
    std::filesystem::remove(file);
    auto session = hostdb::OpenDatabase(file);
    hostdb::DefineSenha(*session, "SUPERVISOR", "Carne#Forte9");
    // This row lacks the prefix. It must still be there after DBSync, which shows that the library
    // removes only the rows meant for it.
    session->Execute("INSERT INTO TALVO.TALVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('HOST ONLY', 'x', 0)");
    talvo::host::WriteSessionRows(*session, SessionChoice{"srv", "OPERADOR", 2, 1});
    {
        LoadedLibrary library(talvo::test::PathFromEnvironment("TALVO_LIBRARY_FILE"));
        library.DBSync(*session);
        // The four prefixed rows are gone, having been taken over by the library.
        EXPECT_EQ(SessionRows(*session), (std::vector<std::string>{"HOST ONLY=x"}));

        // The name is given in small letters, so the lookup must not depend on capitals.
        platform::db::Database* shared = platform::db::Database::Find("data_base");
        // Asserted because the pointer is used on the next line. Null would mean that host and
        // library each hold their own list of databases.
        ASSERT_NE(shared, nullptr) << "the library keeps a database layer of its own";
        // Same handle, so both sides work on one session and not on two connections to the same
        // file.
        EXPECT_EQ(shared->Handle(), session.get());
        platform::db::Database login("Database_Login");
        // The user name may be written in small letters; the session reports it in capitals.
        login.Params.SetValue("USER NAME", "supervisor");
        login.Params.SetValue("PASSWORD", "Carne#Forte9");
        login.Open();
        EXPECT_EQ(login.Session().User(), "SUPERVISOR");
        login.Close();
        // The same password in other capitals must be refused, unlike the user name, whose
        // capitals do not matter. The connection was closed first so that Open really logs in
        // again.
        login.Params.SetValue("PASSWORD", "carne#forte9");
        EXPECT_THROW(login.Open(), platform::db::OracleError);
        // Called while the library object still exists; the block ends right after it, before the
        // session is closed.
        library.LibExit();
    }
    EXPECT_EQ(session->PackageValue("TALVO.PKG_TALVO.EMPRESA").AsInteger(), 2);
    // The connector is process-wide and would otherwise stay in place for later tests. The session
    // is closed before its file is removed.
    platform::db::Database::SetConnector(nullptr);
    session.reset();
    std::filesystem::remove(file);
}

// The shared object publishes every print export under its own name, as the host finds it.
TEST(HostRoad, TheLibraryPublishesTheDravelDuplicataAndSlipExports)
{
    // Symbols are looked up by exact name, capitals included. EXPECT lets the loop go on, so one
    // run names all the missing exports.
    LoadedLibrary library(talvo::test::PathFromEnvironment("TALVO_LIBRARY_FILE"));
    for (const char* nome :
         {"ex_impressao_nota_saida_dravel", "ex_impressao_nota_saida_dravelkt", "ex_impressao_duplicata_talbrisa",
          "ex_impressao_duplicata_valquerense", "ex_impressao_duplicata_quessa", "ex_impressao_duplicata_brovenza",
          "ex_impressao_duplicata_pexadil", "ex_impressao_boleto_quessa", "ex_imprime_boletos_nota_saida_banco_do_brasil",
          "ex_imprime_boletos_nota_saida_bradesco", "ex_imprime_boletos_nota_saida_credinosp",
          "ex_imprime_boletos_nota_saida_real"})
        EXPECT_NE(library.Symbol(nome), nullptr) << nome;
}

// The certificates and guides of the print-parameter form, by the names the configuration gives.
TEST(HostRoad, TheLibraryPublishesTheCertificateAndGuideExports)
{
    LoadedLibrary library(talvo::test::PathFromEnvironment("TALVO_LIBRARY_FILE"));
    // Most names are written in small letters with underscores, but a few mix capitals. They have
    // to be kept exactly so, since a lookup under another spelling finds nothing.
    for (const char* nome :
         {"ex_impressao_certificado_sanitario_lorvanti", "ex_impressao_certificado_sanitario_lorvantinorte",
          "ex_impressao_certificado_sanitario_talbrisa", "ex_impressao_certificado_sanitario_veltram",
          "ex_impressao_certificado_sanitario_mircosta", "ex_impressao_certificado_sanitario_mircosta_solvara",
          "ex_impressao_certificado_sanitario_mircosta_oestrana", "ex_ImpressaoCertificadoSanitarioMircostaNardel",
          "ex_impressao_certificado_sanitario_dravel", "ex_impressao_certificado_sanitario_brisamar",
          "ex_impressao_certificado_sanitario_lindoro", "ex_impressao_certificado_sanitario_norvasco",
          "ex_impressao_certificado_sanitario_quessa", "ex_impressao_certificado_sanitario_quiprado",
          "ex_impressao_certificado_sanitario_avulso_drovane", "ex_impressao_certificado_sanitario_ravoque_alimentos",
          "ex_impressao_certificado_sanitario_ravoque", "ex_impressao_guia_transito_lorvanti",
          "ex_impressao_guia_transito_ostrel", "ex_ImpressaoGuiaTransitoVeltram", "ex_impressao_guia_transito_mircosta",
          "ex_impressao_guia_transito_mircosta_solvara", "ex_ImpressaoGuiaTransitoMircostaNardel",
          "ex_impressao_guia_transito_cordanel", "ex_impressaoGuiaTransitoBexaldo",
          "ex_impressao_guia_transito_bexaldo_tervoli", "ex_impressao_guia_transito_nardel",
          "ex_impressao_guia_transito_norvasco", "ex_impressao_guia_transito_quiprado",
          "ex_impressao_guia_transito_avulso_drovane", "ex_impressao_guia_transito_ravoque_alimentos",
          "ex_impressao_guia_transito_ravoque"})
        EXPECT_NE(library.Symbol(nome), nullptr) << nome;
}
