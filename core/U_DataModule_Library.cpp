/*
 * Sets up the shared Oracle connection and prepares the session whenever it connects. The
 * constructor only fills in properties; the after-connect handler then takes the role, sets the
 * NLS parameters and sets the company, in that order. SetEmpresa changes the company later on the
 * same connection, while CarregaParametrosSessao moves prefixed session rows into text.
 */
#include "core/U_DataModule_Library.h"

#include "platform/db/Query.h"
#include "platform/os/Files.h"
#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"

#include <filesystem>

using platform::db::Query;
using platform::db::WithQuery;

platform::ui::ComponentRef<TDataModule_Library> DataModule_Library;

namespace {

constexpr const char* kPrefixoSessao = "*BDE*";

// The role's password is a deployment setting: [database] role_password,
// or TALVO_DATABASE_ROLE_PASSWORD.
std::string SenhaRole()
{
    return platform::os::Settings::Current().Require("database", "role_password");
}

}

TDataModule_Library::TDataModule_Library(platform::ui::Component* AOwner)
    : Component(AOwner, "DataModule_Library"),
      siLangDispatcher_Main(platform::ui::App().Languages()),
      Database1("Data_Base")
{
    siLangDispatcher_Main.SetActiveLanguage(1);
    Database1.DriverName = "ORACLE";
    Database1.LoginPrompt = false;
    Database1.SessionName = "Default";
    Database1.AfterConnect = [this](platform::db::Database& database) { Database1AfterConnect(database); };
}

TDataModule_Library::~TDataModule_Library()
{
    // Runs while Database1 and the other members still exist, because a destructor's body comes
    // before the destruction of members.
    DestroyComponents();
}

void TDataModule_Library::AfterConstruction()
{
    DataModuleCreate(this);
}

void TDataModule_Library::DataModuleCreate(platform::ui::Component*)
{
    const std::filesystem::path file = platform::os::ExecutableFolder() / "traducaodevexpress.ini";
    // Without the translation file the localizer keeps its inactive defaults and nothing is
    // raised.
    if (!std::filesystem::exists(file))
        return;
    cxLocalizer.FileName = file.string();
    cxLocalizer.Languages = platform::os::IniFile(file).ReadSections();
    cxLocalizer.Language = 1;
    cxLocalizer.Active = true;
}

void TDataModule_Library::Database1AfterConnect(platform::db::Database&)
{
    WithQuery("Data_Base", [](Query& q) {
        // The role comes first so that the two blocks below run with its privileges. The SQL text
        // is cleared between statements because Add appends to it.
        q.SQL().Add(ComandoSetRole(SenhaRole()));
        q.ExecSQL();
        q.SQL().Clear();
        q.SQL().Add("BEGIN TALVO.SET_NLS_PARAMETERS; END;");
        q.ExecSQL();
        q.SQL().Clear();
        q.SQL().Add("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;");
        const std::string empresa = platform::db::Database::Find("Data_Base")->Params.Value("DEFAULT COMPANY");
        // Text that is not a number falls back to company 1: "12" gives 12, "abc" gives 1.
        q.ParamByName("empresa").SetAsFloat(platform::text::StrToFloatDef(empresa, 1));
        q.ExecSQL();
    });
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    WithQuery("Data_Base", [empresa](Query& q) {
        q.SQL().Add("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(:empresa); END;");
        q.ParamByName("empresa").SetAsFloat(empresa);
        q.ExecSQL();
    });
}

std::string ComandoSetRole(const std::string& SenhaRole)
{
    // A quoted password is taken whole by the server; it has no way to hold a quotation mark.
    if (SenhaRole.empty() || SenhaRole.find('"') != std::string::npos)
        throw platform::os::SettingsError(
            "A configuração [database] role_password deve ser um texto não vazio e sem aspas duplas.");
    return "SET ROLE TALVO_USER IDENTIFIED BY \"" + SenhaRole + "\"";
}

void CarregaParametrosSessao(std::string& Text)
{
    // A row named "*BDE*X" with c_value "5" becomes the line "X=5". The asterisks are literal
    // characters in LIKE; only the final % is a wildcard.
    platform::db::StringList linhas;
    WithQuery("Data_Base", [&linhas](Query& q) {
        q.SQL().Add("select * from talvo.talvo_session where name like '*BDE*%' order by n_value");
        q.Open();
        while (!q.Eof()) {
            const std::string nome = platform::text::StringReplace(q.FieldByName("name").AsString(), kPrefixoSessao, "",
                                                                   platform::text::rfReplaceAll);
            linhas.Add(nome + "=" + q.FieldByName("c_value").AsString());
            q.Next();
        }
        q.Close();
        q.SQL().Clear();
        q.SQL().Add("delete talvo.talvo_session where name like '*BDE*%'");
        q.ExecSQL();
    });
    // Assigned after both statements have succeeded, so a failure leaves the caller's string as it
    // was. As the rows are now deleted, a second call finds only rows written since.
    Text = linhas.Text();
}
