/*
 * Hands manifests to trip monitoring and to the Safe Trace service, and logs the progress in the
 * console. MontaConsultasMonitoramento loads the three queries and registers the sending steps, so
 * it must run before any of them. The queries take their selection from TALVO.CLAUSULA_IN, so the
 * chosen notes or manifests must be in that table before a step opens its query. Each step reopens
 * its query, walks the rows that qualify and keeps an ordinary sending failure to its own manifest
 * so the others still go; an EAbort ends the run.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The trip-monitoring form writes its lines here while the console is showing.
const bool kLogMonitoramentoInstalado = [] {
    // Set by a static initialiser, with the constant there only to make it run. F_eDoc is looked
    // up on each call, so no console pointer is kept between calls; false tells the form the line
    // was not shown here.
    U_MonitoramentoViagem::LogConsoleFiscal = [](const std::string& Texto, TColor Cor) {
        TF_eDoc* console = F_eDoc.get();
        if (!console || !console->Showing())
            return false;
        console->exibirLog(Texto, Cor);
        return true;
    };
    return true;
}();

// The manifest a row stands for: a transshipment goes under its master manifest (RM), whose
// monitoring state and protocol are the ones read; the notes counted are the row's own.
constexpr const char* kRomaneioDaLinha = "       RM.SEQUENCIAL_ROMANEIO,";
// With TRANSBORDO_CARGA 1 and master 10, manifest 20 joins RM on 10; with no master, or when it is
// no transshipment, RM is 20 itself. Queries that use RM fields need this join, and R must come
// before it.
constexpr const char* kJuncaoMestre =
    "  JOIN TALVO_VEN.ROMANEIO RM ON RM.SEQUENCIAL_ROMANEIO = CASE WHEN NVL(R.TRANSBORDO_CARGA, 0) = 1"
    " THEN NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) ELSE R.SEQUENCIAL_ROMANEIO END";
constexpr const char* kNotasDoRomaneio =
    "       NVL(R.POSSUI_ROMANEIO_TRANSBORDO, 0) POSSUI_ROMANEIO_TRANSBORDO,"
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA P WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    "           AND NVL(P.SITUACAO, 'G') = 'G') POSSUI_NOTA_PENDENTES,"
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA P WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    "           AND P.SITUACAO = 'I') POSSUI_NOTA_APROVADAS,"
    "       NVL(RM.STATUS_MONITORAMENTO, 'P') STATUS_MONITORAMENTO";

bool Numero(const std::string& Texto)
{
    // Blank text is refused explicitly, since std::all_of is true for an empty range. Signs and
    // decimal points fail too: "-1" is no number here.
    const std::string t = platform::text::Trim(Texto);
    return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
}

}

// The monitoring state of a manifest ready for the integration: 'P' or the number 0; any
// other text stops the hand-over.
bool TF_eDoc::monitoramentoPendente(const std::string& Status)
{
    if (Status == "P")
        return true;
    // So "0" and "00" are pending, "3" is not, and "A" or an empty text throws. The check keeps
    // std::stol from meeting text that is not a number.
    if (!Numero(Status))
        throw std::runtime_error("Situação do monitoramento \"" + Status + "\" inválida.");
    return std::stol(Status) == 0;
}

void TF_eDoc::MontaConsultasMonitoramento()
{
    // Here CLAUSULA_IN key 14 lists manifests; the two queries below use key 1, which lists notes.
    Q_RomaneioEnvioMonitoramentoViagem.SQL().SetStrings(
        {"SELECT P.UTILIZA_MONITORAMENTO_VIAGEM,", kRomaneioDaLinha, kNotasDoRomaneio,
         "  FROM TALVO.CLAUSULA_IN CI",
         "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = CI.NUMERO", kJuncaoMestre,
         "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
         " WHERE CI.CHAVE = 14",
         "   AND P.UTILIZA_MONITORAMENTO_VIAGEM = 1",
         "   AND P.LAYOUT_INTEGRACAO IN ('T', 'A')",
         " ORDER BY R.SEQUENCIAL_ROMANEIO"});
    // DISTINCT is needed because several chosen notes can sit on one manifest. The left join keeps
    // manifests without a carrier, whose flag then becomes 0 and makes the loops skip them. ORDER
    // BY 2 is the RM manifest number, so that column must stay second.
    Q_RomaneioEnvioXMLMonitoramento.SQL().SetStrings(
        {"SELECT DISTINCT NVL(T.UTILIZA_SISTEMA_MONITORAMENTO, 0) UTILIZA_SISTEMA_MONITORAMENTO,", kRomaneioDaLinha,
         kNotasDoRomaneio, "       , RM.PROTOCOLO_ENVIO_MONI",
         "  FROM TALVO.CLAUSULA_IN CI",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = CI.NUMERO",
         "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO", kJuncaoMestre,
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA",
         " WHERE CI.CHAVE = 1",
         " ORDER BY 2"});
    // Takes approved notes of customers active in Safe Trace and yields the notes' own manifest,
    // without the move to the master.
    Q_RomaneioXMLSafeTrace.SQL().SetStrings({"SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO",
                                             "  FROM TALVO.CLAUSULA_IN CI",
                                             "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = CI.NUMERO",
                                             "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
                                             " WHERE CI.CHAVE = 1",
                                             "   AND NS.SITUACAO = 'I'",
                                             "   AND NVL(C.ATIVO_SAFE_TRACE, 0) = 1",
                                             " ORDER BY NS.SEQUENCIAL_ROMANEIO"});
    BtnMonitoramento->OnClick = [this](Component* s) { BtnMonitoramentoClick(s); };
    // A step already registered is kept. The Query passed in is ignored, as each method works on
    // its own query.
    if (!PassosEnvio().enviarXMLMonitoramentoViagem)
        PassosEnvio().enviarXMLMonitoramentoViagem = [](TF_eDoc& Console, Query&) { Console.enviarViagemMonitoramento(); };
    if (!PassosEnvio().enviarXMLSafeTrace)
        PassosEnvio().enviarXMLSafeTrace = [](TF_eDoc& Console, Query&) { Console.enviarRomaneiosSafeTrace(); };
    if (!PassosEnvio().enviarIntegracaoMonitoramento)
        PassosEnvio().enviarIntegracaoMonitoramento = [](TF_eDoc& Console, Query&) {
            Console.enviarIntegracaoMonitoramento();
        };
}

int TF_eDoc::empresaListaAtiva()
{
    Query* lista = consultaAtual();
    return lista ? lista->FieldByName("CODIGO_EMPRESA").AsInteger() : 0;
}

void TF_eDoc::enviarIntegracaoMonitoramento()
{
    Query& q = Q_RomaneioEnvioMonitoramentoViagem;
    q.Close();
    q.Open();
    if (!q.IsEmpty())
        exibirLog("Iniciando Integração", clBlack);
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() != 1 ||
            q.FieldByName("POSSUI_NOTA_PENDENTES").AsInteger() > 0)
            continue;
        // This runs outside the try below, so a status that is neither P nor a number ends the
        // whole hand-over, while a number other than 0 just skips the row.
        if (!monitoramentoPendente(q.FieldByName("STATUS_MONITORAMENTO").AsString()))
            continue;
        const std::string romaneio = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
        try {
            exibirLog("", clBlack);
            if (!U_MonitoramentoViagem::EnviaViagem)
                throw std::runtime_error("A janela \"Monitoramento de Viagem\" não faz parte desta instalação.");
            // The window is freed once it has answered.
            const auto envio = U_MonitoramentoViagem::EnviaViagem(
                this, "F_IntegracaoMonitoramentoViagens" + std::to_string(++integracoesMonitoramento_),
                empresaListaAtiva(), q.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
            if (envio.faturada) {
                exibirLog("Envio da Integração Concluída!", clGreen);
                exibirLog(envio.retorno, clGreen);
            } else {
                exibirLog("Erro: " + envio.retorno, clRed);
            }
        } catch (const EAbort&) {
            // EAbort is caught apart so that it leaves the method instead of being logged as one
            // manifest's failure.
            throw;
        } catch (const std::exception& e) {
            exibirLog("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: " + romaneio + ". Erro: " +
                          e.what(),
                      clRed);
        }
    }
}

void TF_eDoc::enviarViagemMonitoramento()
{
    Query& q = Q_RomaneioEnvioXMLMonitoramento;
    q.Close();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // Stricter than monitoramentoPendente: only P passes, so a status of 0 is skipped here,
        // and other text is skipped too without an error.
        if (q.FieldByName("UTILIZA_SISTEMA_MONITORAMENTO").AsInteger() != 1 ||
            q.FieldByName("POSSUI_NOTA_PENDENTES").AsInteger() > 0 ||
            q.FieldByName("STATUS_MONITORAMENTO").AsString() != "P")
            continue;
        const std::string romaneio = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
        try {
            ExibirLogMonitoramento(*RichProgresso, " ", clBlack);
            ExibirLogMonitoramento(*RichProgresso, "Iniciando o envio do XML da Viagem... Romaneio: " + romaneio, clBlack);
            std::string envio, retorno, mensagem;
            // Starts at 0, which counts as failure, so only a positive code set by the call is
            // logged as sent.
            int codigo = 0;
            EnviarViagemRavex(envio, retorno, codigo, empresaListaAtiva(), q.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat(),
                              true, mensagem);
            if (codigo <= 0) {
                ExibirLogMonitoramento(*RichProgresso, "Erro: " + mensagem, clRed);
            } else {
                ExibirLogMonitoramento(*RichProgresso, "Envio do XML Concluído!", clGreen);
                ExibirLogMonitoramento(*RichProgresso, mensagem, clGreen);
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ExibirLogMonitoramento(*RichProgresso,
                                   "Falha ao enviar o XML da Viagem Monitoramento do Romaneio: " + romaneio +
                                       ". Erro: " + e.what(),
                                   clRed);
        }
    }
}

void TF_eDoc::cancelarViagemMonitoramento()
{
    Query& q = Q_RomaneioEnvioXMLMonitoramento;
    q.Close();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // Only trips in state A or M are cancelled, and only when the row's manifest has no
        // pending and no approved note: A with 0 pending and 2 approved is skipped.
        const std::string status = q.FieldByName("STATUS_MONITORAMENTO").AsString();
        if (q.FieldByName("UTILIZA_SISTEMA_MONITORAMENTO").AsInteger() != 1 ||
            q.FieldByName("POSSUI_NOTA_PENDENTES").AsInteger() > 0 || (status != "A" && status != "M") ||
            q.FieldByName("POSSUI_NOTA_APROVADAS").AsInteger() > 0)
            continue;
        const std::string romaneio = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
        try {
            ExibirLogMonitoramento(*RichProgresso, "", clBlack);
            ExibirLogMonitoramento(*RichProgresso, "Iniciando o cancelamento da Integração da Viagem...", clBlack);
            std::string mensagem, retorno;
            int codigo = 0;
            // The protocol and manifest number are the master's for a transshipment, since both
            // are read through RM.
            CancelarViagemRavex(q.FieldByName("PROTOCOLO_ENVIO_MONI").AsInteger(), romaneio, "", empresaListaAtiva(), retorno,
                                codigo, true, mensagem);
            if (codigo <= 0) {
                ExibirLogMonitoramento(*RichProgresso, "Erro: " + mensagem, clRed);
            } else {
                ExibirLogMonitoramento(*RichProgresso, "Integração Viagem Cancelada! " + mensagem, clGreen);
                ExibirLogMonitoramento(*RichProgresso, mensagem, clGreen);
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ExibirLogMonitoramento(*RichProgresso,
                                   "Falha ao enviar o XML da Viagem Monitoramento do Romaneio: " + romaneio +
                                       ". Erro: " + e.what(),
                                   clRed);
        }
    }
}

void TF_eDoc::enviarRomaneiosSafeTrace()
{
    Query& q = Q_RomaneioXMLSafeTrace;
    q.Close();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string romaneio = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
        ExibirLogSafeTrace(*RichProgresso, "", clBlack);
        ExibirLogSafeTrace(*RichProgresso, "Iniciando o envio do XML da Safe Trace... Romaneio: " + romaneio, clBlack);
        try {
            std::string mensagem;
            // The success line comes after the call, so it is written only if nothing was thrown;
            // mensagem is not shown.
            EnviarRomaneioSafeTrace(mensagem, true, empresaListaAtiva(), q.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
            ExibirLogSafeTrace(*RichProgresso, "Envio do XML Concluído!", clGreen);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The traceability service records and mails its own failures; the next manifest follows.
        }
    }
}

void TF_eDoc::BtnMonitoramentoClick(Component*)
{
    // Enabled is tested too, so a direct call does nothing while the button is off. A No leaves
    // the earlier selection in place, as selecionarNFe runs only after the Yes.
    if (!BtnMonitoramento->Enabled ||
        MessageDlg("Confirma o envio do XML Viagem para Monitoramento?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // The trips are those of the notes ticked now, not of the last action's selection.
    selecionarNFe();
    enviarViagemMonitoramento();
}
