#pragma once

#include "platform/ui/Control.h"

#include <string>

// The controls of the order list's dialogs, built where their window places them.
namespace U_DigitacaoPedidoTelas {

template <class T>
T* Cria(platform::ui::Component* Dono, const std::string& Nome, platform::ui::Control* Pai, int Esquerda, int Topo,
        int Largura, int Altura, const std::string& Caption = {})
{
    auto* controle = new T(Dono, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = Altura;
    if (!Caption.empty())
        controle->Caption = Caption;
    return controle;
}

}
