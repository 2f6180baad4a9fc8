#pragma once

#include "core/U_Login_Confirmacao.h"

#include <string>

// The login that releases a manifest whose customers could not all be checked: the typed
// user and password proven on a connection of their own.
class TF_ExpedicaoLogin : public TF_Login_Confirmacao {
public:
    explicit TF_ExpedicaoLogin(platform::ui::Component* AOwner);

    bool Conectou = false;
    // The shared connection's user after a successful login.
    std::string Current_User;
    int Codigo_User = 0;

    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
};
