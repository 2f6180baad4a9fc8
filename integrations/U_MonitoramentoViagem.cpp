#include "integrations/U_MonitoramentoViagem.h"

#include "platform/ui/Application.h"

namespace {

void Exibe(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Log.AddLine(Texto, Cor, Cor != platform::ui::clBlack);
    if (Log.CanFocus())
        Log.SetFocus();
    platform::ui::App().ProcessMessages();
}

}

void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}

void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}
