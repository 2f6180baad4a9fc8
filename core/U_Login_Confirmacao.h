#pragma once

#include "core/C_Filter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Menus.h"

#include <string>

// The second person's consent: a database user and password proven by opening a
// short-lived connection of their own to the same server.
class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(platform::ui::Component* AOwner, std::string AName = "F_Login_Confirmacao");
    ~TF_Login_Confirmacao() override;

    // The typed user and password were proven.
    bool conectou = false;
    std::string current_user;

    platform::ui::Label* Label1;
    platform::ui::Label* Label2;
    platform::ui::Label* Label3;
    platform::ui::Edit* Usuario;
    platform::ui::Edit* Senha;
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::MenuItem* Ok1;
    platform::ui::MenuItem* Cancel1;
    platform::db::Query& Query1 = Own<platform::db::Query>("Query1", "Data_Base");
    platform::db::Database Database_Login{"Database_Senha"};

    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    void FormKeyPress(platform::ui::Component* Sender, char& Key) override;
    void FormActivate(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void UsuarioChange(platform::ui::Component* Sender);
    void EditKeyPress(platform::ui::Component* Sender, char& Key);

    // Whether the user typed in this window may put a customer with overdue
    // receivables into a load manifest.
    bool permiteClienteDevRomaneio();

    // Whether the staff member of a user holds the right of the flag column Coluna
    // of TALVO_RH.FUNCIONARIO (the flag is 1).
    static bool FuncionarioTemDireito(const std::string& Coluna, const std::string& Usuario);

protected:
    // Proves the typed user and password on the login's own connection.
    bool Conecta();
};

extern platform::ui::ComponentRef<TF_Login_Confirmacao> F_Login_Confirmacao;
