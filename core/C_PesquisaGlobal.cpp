#include "core/C_PesquisaGlobal.h"

platform::ui::ComponentRef<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(platform::ui::Component* AOwner) : Form(AOwner, "F_PesquisaGlobal")
{
    Caption = "Pesquisa ";
    Position = platform::ui::FormPosition::ScreenCenter;
}
