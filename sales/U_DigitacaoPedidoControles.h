#pragma once

#include "platform/ui/Control.h"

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

}
