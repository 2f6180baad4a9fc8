#include "integrations/U_MonitoramentoViagem.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"

#include <stdexcept>

using platform::db::Query;
using platform::text::Variant;

namespace U_MonitoramentoViagem {

platform::component::Hook<RetornoViagem(double Romaneio, int Empresa)> ServicoEnvioViagem;
platform::component::Hook<RetornoViagem(const std::string& Protocolo, const std::string& Romaneio,
                                        const std::string& Motivo, int Empresa)>
    ServicoCancelamentoViagem;

}

namespace {

using U_MonitoramentoViagem::RetornoViagem;

constexpr const char* kNaoHabilitado = "Monitoramento de viagens não habilitado para a empresa!";
constexpr const char* kSemServico = "Serviço de monitoramento de viagens não configurado nesta instalação!";

// Trip monitoring is on for the company with the integration layout "R".
bool MonitoramentoHabilitado(int Empresa)
{
    return U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.PARAMETROS",
                                   " WHERE CODIGO_EMPRESA = :EMPRESA",
                                   "   AND NVL(UTILIZA_MONITORAMENTO_VIAGEM, 0) = 1",
                                   "   AND LAYOUT_INTEGRACAO = 'R'"},
                                  {{"EMPRESA", Variant(Empresa)}})
               .AsInteger() > 0;
}

void GravaRomaneio(const std::string& Status, const Variant& Protocolo, const Variant& Romaneio)
{
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS, PROTOCOLO_ENVIO_MONI = :PROTOCOLO");
        q.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
        q.ParamByName("STATUS").SetValue(Variant(Status));
        q.ParamByName("PROTOCOLO").SetValue(Protocolo);
        q.ParamByName("ROMANEIO").SetValue(Romaneio);
        q.ExecSQL();
    });
}

RetornoViagem Recusa(const char* Mensagem)
{
    RetornoViagem r;
    r.mensagem = Mensagem;
    return r;
}

// The service's answer, or the refusal of a company or installation without it.
template <class Chamada> RetornoViagem Consulta(int Empresa, bool Instalado, const Chamada& Servico)
{
    if (!MonitoramentoHabilitado(Empresa))
        return Recusa(kNaoHabilitado);
    if (!Instalado)
        return Recusa(kSemServico);
    return Servico();
}

void Exibe(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Log.AddLine(Texto, Cor, Cor != platform::ui::clBlack);
    if (Log.CanFocus())
        Log.SetFocus();
    platform::ui::App().ProcessMessages();
}

}

void EnviarViagemRavex(std::string& XmlEnvio, std::string& XmlRetorno, int& Codigo, std::string& Mensagem,
                       bool Gravar, double Romaneio, int Empresa)
{
    using U_MonitoramentoViagem::ServicoEnvioViagem;
    const RetornoViagem r = Consulta(Empresa, static_cast<bool>(ServicoEnvioViagem),
                                     [&] { return ServicoEnvioViagem(Romaneio, Empresa); });
    XmlEnvio = r.xmlEnvio;
    XmlRetorno = r.xmlRetorno;
    Codigo = r.codigo;
    Mensagem = r.mensagem;
    if (Gravar && r.codigo > 0)
        GravaRomaneio("A", r.protocolo.empty() ? Variant::Null() : Variant(r.protocolo), Variant(Romaneio));
}

void CancelarViagemRavex(const std::string& Protocolo, const std::string& Romaneio, const std::string& Motivo,
                         std::string& Mensagem, bool Gravar, int& Codigo, std::string& Retorno, int Empresa)
{
    using U_MonitoramentoViagem::ServicoCancelamentoViagem;
    const RetornoViagem r = Consulta(Empresa, static_cast<bool>(ServicoCancelamentoViagem),
                                     [&] { return ServicoCancelamentoViagem(Protocolo, Romaneio, Motivo, Empresa); });
    Mensagem = r.mensagem;
    Codigo = r.codigo;
    Retorno = r.xmlRetorno;
    // A cancelled trip leaves the manifest to be sent again.
    if (Gravar && r.codigo > 0)
        GravaRomaneio("P", Variant::Null(), Variant(std::stod(Romaneio)));
}

void ExibirLogMonitoramento(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}

void ExibirLogSafeTrace(platform::ui::RichEdit& Log, const std::string& Texto, platform::ui::TColor Cor)
{
    Exibe(Log, Texto, Cor);
}
