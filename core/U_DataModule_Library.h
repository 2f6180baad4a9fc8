#pragma once

#include "platform/db/Database.h"
#include "platform/ui/Component.h"
#include "platform/ui/Translator.h"

#include <string>
#include <vector>

// The library's data module: the one shared connection "Data_Base" that every
// query of the library runs on, and the language of the translated forms.
class TDataModule_Library : public platform::ui::Component {
public:
    explicit TDataModule_Library(platform::ui::Component* AOwner);
    ~TDataModule_Library() override;

    // The grid texts' translator: the sections of the translation file, the chosen one.
    struct GridLocalizer {
        std::string FileName;
        std::vector<std::string> Languages;
        int Language = 0;
        bool Active = false;
    };

    platform::ui::LangDispatcher& siLangDispatcher_Main;
    platform::db::Database Database1;
    GridLocalizer cxLocalizer;

    void SetEmpresa(double empresa);

    void AfterConstruction() override;
    void DataModuleCreate(platform::ui::Component* Sender);
    void Database1AfterConnect(platform::db::Database& database);
};

extern platform::ui::ComponentRef<TDataModule_Library> DataModule_Library;

// The role statement of the after-connect handler, the password quoted so that no
// character of it can change the statement; a password that cannot be quoted raises.
std::string ComandoSetRole(const std::string& SenhaRole);

// Reads the host's "*BDE*" session rows as "name=value" lines and deletes them.
void CarregaParametrosSessao(std::string& Text);
