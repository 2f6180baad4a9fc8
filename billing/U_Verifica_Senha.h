#pragma once

#include "core/U_Login_Confirmacao.h"

// The supervisor's login of the weight-divergence release: the typed user and password
// proven on a connection of their own, the password kept as typed.
class TF_Verifica_Senha : public TF_Login_Confirmacao {
public:
    explicit TF_Verifica_Senha(platform::ui::Component* AOwner);

    bool encerra_item = false;

    bool Conectou() const { return conectou; }
    // Whether the typed user may close expedition items (encerra_item) or release expeditions.
    bool Usuario_Liberado();
    // Enter moves on to the password; Esc cancels.
    void UsuarioKeyPress(platform::ui::Component* Sender, char& Key);
};
