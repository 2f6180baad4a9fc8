#include "core/C_PesquisaGlobal2.h"

platform::ui::ComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(platform::ui::Component* AOwner) : Form(AOwner, "F_PesquisaGlobal2")
{
    Caption = "Pesquisa ";
    Position = platform::ui::FormPosition::ScreenCenter;
}
