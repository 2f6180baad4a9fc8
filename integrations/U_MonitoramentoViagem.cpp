#include "integrations/U_MonitoramentoViagem.h"

#include "platform/ui/Application.h"

#include <stdexcept>

namespace U_MonitoramentoViagem {

platform::component::Hook<std::string(double Romaneio, int Empresa)> ServicoRastreabilidade;

}

namespace {

void Exibe(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Log.AddLine(Texto, Cor, Cor != platform::ui::clBlack);
    if (Log.CanFocus())
        Log.SetFocus();
    platform::ui::App().ProcessMessages();
}

}

void EnviarRomaneioSafeTrace(std::string& Mensagem, bool, double Romaneio, int Empresa)
{
    using U_MonitoramentoViagem::ServicoRastreabilidade;
    if (!ServicoRastreabilidade)
        throw std::runtime_error("Serviço de rastreabilidade não configurado nesta instalação!");
    Mensagem = ServicoRastreabilidade(Romaneio, Empresa);
}

void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}

void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}
