#include "core/C_PesquisaGlobal5.h"

platform::ui::ComponentRef<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(platform::ui::Component* AOwner) : Form(AOwner, "F_PesquisaGlobal5")
{
    Caption = "Pesquisa ";
    Position = platform::ui::FormPosition::ScreenCenter;
}
