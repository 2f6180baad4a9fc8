// The PathFind trip steps of the trip-monitoring form: loading, release, release query, reversal.
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"

#include <stdexcept>

using platform::db::Query;
using platform::net::Json;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// How a step's answer went: accepted, refused without failing, or a failure.
enum class Desfecho { Aceito, Recusado, Falha };

}

struct TF_IntegracaoMonitoramentoViagens::PassoPathFind {
    const char* inicio;
    const char* registroPendente;
    const char* metodo;
    Desfecho (*teste)(const platform::net::HttpResponse& Resposta, const Json& Objeto);
    const char* status;
    const char* linhaSucesso;
    TColor corSucesso;
    const char* identificadorSucesso;
    const char* identificadorFalha;
    const char* linhaFalha;
    // The reversal shows a refusal in red with its status and ends a failure with false.
    bool reversao;
};

namespace {

Desfecho MembroStatus(const Json& Objeto, const char* Esperado)
{
    if (!Objeto.contains("status"))
        return Desfecho::Falha;
    return Objeto["status"] == Esperado ? Desfecho::Aceito : Desfecho::Recusado;
}

const TF_IntegracaoMonitoramentoViagens::PassoPathFind kPassos[] = {
    {"Enviando Liberação de Viagem", "liberarViagem", "POST",
     [](const platform::net::HttpResponse& r, const Json&) { return r.status == 202 ? Desfecho::Aceito : Desfecho::Falha; },
     "2",
     "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de "
     "monitoramento",
     clHighlight, "Liberação de Viagem Concluído", "Liberação de Viagem Pendente",
     "Atenção! Falha na Liberação da Viagem - ", false},
    {"Consultando Liberação de Viagem", "ConsultarLiberacaoViagem", "GET",
     [](const platform::net::HttpResponse&, const Json& o) { return MembroStatus(o, "DONE"); }, "3",
     "Processo de Liberação de Viagem Concluído", clGreen, "Processo de Liberação de Viagem Concluído",
     "Processo de Liberação de Viagem Pendente", "Atenção! Falha na Liberação da Viagem - ", false},
    {"Cancelando Liberação de Viagem", "ReverterLiberacaoViagem", "POST",
     [](const platform::net::HttpResponse&, const Json& o) { return MembroStatus(o, "REVERTED"); }, "0",
     "Liberação de Viagem Cancelada", clGreen, "Processo de Cancelamento da Liberação de Viagem Concluído",
     "Processo de Cancelamento da Liberação de Viagem Pendente",
     "Atenção! Falha no Cancelamento da Liberação da Viagem - ", true},
};

}

void TF_IntegracaoMonitoramentoViagens::GravaStatusMonitoramento(const std::string& Status)
{
    Query grava("Q_StatusMonitoramento", "Data_Base");
    grava.SQL().SetStrings({
        "UPDATE TALVO_VEN.ROMANEIO ",
        "   SET STATUS_MONITORAMENTO = :STATUS_MONITORAMENTO ",
        " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
    });
    grava.ParamByName("STATUS_MONITORAMENTO").SetAsString(Status);
    grava.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    grava.ExecSQL();
}

std::string TF_IntegracaoMonitoramentoViagens::UrlRota()
{
    return TrocaMarcador(Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), "idRoute",
                         Q_Romaneio.FieldByName("ROTA_MONITORAMENTO_ID").AsString());
}

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(const std::string& ARecurso, double AIdAPI)
{
    exibirLog("Enviando Carregamento dos Pedidos", clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, "confirmarCarregamento"))
        platform::db::Abort();
    Query& pois = Q_ValidaRotaMonitoramentoPOI;
    Json rota = Json::object();
    rota["idRoute"] = pois.Eof() ? Q_Romaneio.FieldByName("ROTA_MONITORAMENTO_ID").AsString()
                                 : pois.FieldByName("ROTA_MONITORAMENTO_ID").AsString();
    rota["pois"] = Json::array();
    for (; !pois.Eof(); pois.Next())
        rota["pois"].push_back(pois.FieldByName("ROTA_MONITORAMENTO_POI").AsString());
    const std::string corpo = "[" + platform::net::ToJsonText(rota) + "]";
    try {
        const auto resposta = Executa("POST", Q_ParametrosIntegracao.FieldByName("RECURSO").AsString(), corpo);
        if (resposta.status != 200)
            throw std::runtime_error(resposta.body);
        vStatusCode = 200;
        GravaStatusMonitoramento("1");
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, 200, Manifesto(), corpo, resposta.body,
                              "Confirmação de Careregamento Concluído");
        exibirLog("Carregamento de Pedidos confirmado", clGreen);
        return true;
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), "confirmarCarregamento", corpo,
                      "Confirmação de Careregamento Pendente");
        exibirLog("Atenção! Falha na Confirmação do Carregamento de Pedidos - " + retorno +
                      ", verique no console de integração",
                  clRed);
        platform::db::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::PassoLiberacao(const PassoPathFind& P, const std::string& ARecurso,
                                                       double AIdAPI)
{
    exibirLog(P.inicio, clBlack);
    if (!RecursoParametrizado(ARecurso, AIdAPI, P.registroPendente))
        platform::db::Abort();
    const std::string url = UrlRota();
    try {
        const auto resposta = Executa(P.metodo, url, "{}");
        const Json objeto = Objeto(resposta);
        const Desfecho desfecho = P.teste(resposta, objeto);
        if (desfecho == Desfecho::Falha)
            throw std::runtime_error(resposta.body);
        if (desfecho == Desfecho::Recusado) {
            if (P.reversao)
                exibirLog("statuscode: " + std::to_string(resposta.status) + " error: " + resposta.body, clRed);
            else
                exibirLog("Processo de Liberação Viagem pendente no Pathfind", clHighlight);
            return true;
        }
        vStatusCode = static_cast<int>(resposta.status);
        GravaStatusMonitoramento(P.status);
        exibirLog(P.linhaSucesso, P.corSucesso);
        GravaLogMonitoramento(ARecurso, INCLUSAO, AIdAPI, vStatusCode, Manifesto(), url, resposta.body,
                              P.identificadorSucesso);
        return true;
    } catch (const std::exception& e) {
        const std::string retorno = restResponse.status ? restResponse.body : e.what();
        RegistroFalha(StatusFalha(), "confirmarCarregamento",
                      "Apenas url: " + url, P.identificadorFalha);
        exibirLog(P.linhaFalha + retorno, clRed);
        if (P.reversao)
            return false;
        platform::db::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(const std::string& ARecurso, double AIdAPI)
{
    return PassoLiberacao(kPassos[0], ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(const std::string& ARecurso, double AIdAPI)
{
    return PassoLiberacao(kPassos[1], ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(const std::string& ARecurso, double AIdAPI)
{
    return PassoLiberacao(kPassos[2], ARecurso, AIdAPI);
}
