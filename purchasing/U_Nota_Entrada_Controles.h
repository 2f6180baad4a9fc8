#pragma once

#include "platform/ui/StdCtrls.h"

#include <string>
#include <type_traits>

namespace U_Nota_Entrada_Controles {

// A control of the purchase-invoice windows at its place, labels 14 high and the rest 21.
template <class T>
T* Cria(platform::ui::Component* Owner, const std::string& Nome, platform::ui::Control* Pai, int Esquerda, int Topo,
        int Largura, const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = std::is_base_of_v<platform::ui::Label, T> ? 14 : 21;
    if constexpr (requires { controle->Caption; })
        controle->Caption = Caption;
    return controle;
}

}
