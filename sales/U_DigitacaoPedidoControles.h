#pragma once

#include "platform/db/Errors.h"
#include "platform/text/Variant.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <initializer_list>

#include <string>

namespace U_DigitacaoPedidoControles {

// A control of the order windows at its place, with its caption when it has one.
template <class T>
T* Cria(platform::ui::Component* Owner, const std::string& Nome, platform::ui::Control* Pai, int Esquerda, int Topo,
        int Largura, int Altura, const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = Altura;
    if constexpr (requires { controle->Caption; })
        if (!Caption.empty())
            controle->Caption = Caption;
    return controle;
}

// A value as a number, 0 when it is null.
inline double Numero(const platform::text::Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// The focus to the first of the controls that can take it.
inline void Foca(std::initializer_list<platform::ui::Control*> Controles)
{
    for (platform::ui::Control* c : Controles)
        if (c && c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

// The message shown, the focus moved and the handler ended with a silent abort.
[[noreturn]] inline void Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo,
                                std::initializer_list<platform::ui::Control*> Foco = {})
{
    platform::ui::MessageDlg(Mensagem, Tipo, platform::ui::mbOK);
    Foca(Foco);
    platform::db::Abort();
}

// F3 clicks the edit's search button when the button is enabled.
inline void TeclaPesquisa(int Key, platform::ui::Control* Botao)
{
    if (Key == platform::ui::VK_F3 && Botao->Enabled)
        Botao->Click();
}

// Controls enabled in the window colour or disabled in the menu colour.
inline void Habilita(std::initializer_list<platform::ui::Control*> Controles, bool Habilitado)
{
    for (platform::ui::Control* c : Controles) {
        c->Enabled = Habilitado;
        c->Color = Habilitado ? platform::ui::clWindow : platform::ui::clMenu;
    }
}

}
