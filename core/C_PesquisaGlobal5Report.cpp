#include "core/C_PesquisaGlobal5Report.h"

platform::ui::ComponentRef<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(platform::ui::Component* AOwner) : Form(AOwner, "F_PesquisaGlobal5Report")
{
    Caption = "Pesquisa ";
    Position = platform::ui::FormPosition::ScreenCenter;
}
