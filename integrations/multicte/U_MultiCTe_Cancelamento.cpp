// "Cancela": the load is withdrawn from the freight platform with a typed reason, and the
// platform's account of the cancellation is stored on the load's integration row.

#include "integrations/multicte/U_MultiCTe.h"
#include "integrations/multicte/U_MultiCTeMotivoCancelamento.h"

#include "core/U_TALVO.h"
#include "integrations/WSCargas.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

#include <stdexcept>

using namespace platform::ui;

namespace {

struct Cancelamento {
    const char* situacao;
    U_MultiCTe::SituacaoCancelamento estado;
};
// Two situations share the letter E, so the stored letter alone cannot tell a cancellation in
// progress from one awaiting approval. Only the rejected one keeps a rejection reason.
const Cancelamento kCancelamentos[] = {
    {"Cancelada", {"C", false}},
    {"EmCancelamento", {"E", false}},
    {"CancelamentoRejeitado", {"R", true}},
    {"AguardandoAprovacao", {"E", false}},
};

// Builds the identifier for the integration log: operation X, manifest 12 and protocol 345 give
// "X: Romaneio(12) Protocolo Integracao (345)".
std::string Identificador(const char* operacao, double romaneio, int protocolo)
{
    return std::string(operacao) + ": Romaneio(" + U_MultiCTe::Digitos(romaneio) +
           ") Protocolo Integracao (" + platform::text::IntToStr(protocolo) + ")";
}

}

namespace U_MultiCTe {

// The match is exact, including case. A situation outside the table, or an empty one, raises
// instead of yielding a default letter.
SituacaoCancelamento SituacaoDoCancelamento(const std::string& SituacaoCancelamento)
{
    for (const auto& c : kCancelamentos)
        if (SituacaoCancelamento == c.situacao)
            return c.estado;
    throw std::runtime_error("Situação de cancelamento desconhecida: " + SituacaoCancelamento);
}

}

void TF_MultiCTe::btnCancelaNFeClick(Component*)
{
    if (!btnCancelaNFe->Enabled)
        return;
    // Lives until the handler returns, so the operations stay disabled through the dialog, the
    // request and the refresh below.
    const OperacaoEmCurso emCurso(*this);
    const int protocolo = Q_Romaneio.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    const platform::component::Owned<TF_MultiCTeMotivoCancelamento> dialogo(
        platform::component::Create<TF_MultiCTeMotivoCancelamento>(this));
    if (dialogo->ShowModal() == mrOk) {
        // Failures of the request and of the follow-up query both end here as red log lines, so
        // the refresh below still runs.
        try {
            SolicitaCancelamentoCarga(protocolo, U_MultiCTe::TextoMotivo(dialogo->edtMotivo->Lines()),
                                      U_TALVO::UsuarioAtual());
        } catch (const std::exception& erro) {
            exibirLog("", clBlack);
            exibirLog(std::string("Erro no cancelamento da Carga. (\r\n") + erro.what() + "\r\n)", clRed);
        }
    }
    // Runs whatever the outcome, even when the dialog was dismissed, so the screen is brought up
    // to date with the platform.
    AtualizaSituacaoCarga(protocolo);
    B_LocalizaClick(this);
}

// Works in two stages: it asks for the cancellation and records it as under way, then has
// ConsultaCancelamentoCarga replace that with the platform's own account. Errors are raised to the
// caller.
void TF_MultiCTe::SolicitaCancelamentoCarga(int protocolo, const std::string& motivo, const std::string& usuario)
{
    exibirLog("Iniciando o Cancelamento da Carga.", clBlack);
    const auto retorno = PortaCargas()->SolicitarCancelamentoDaCarga(protocolo, motivo, usuario);
    if (!retorno)
        throw std::runtime_error("O SolicitarCancelamentoDaCarga não trouxe resposta.");
    const std::string identificador = Identificador("SolicitarCancelamentoDaCarga", FSequencialRomaneio, protocolo);
    // A refusal raises here, so the row is changed only after the platform has accepted the
    // request. Success and failure are logged under the same identifier.
    JulgaRetorno("SolicitarCancelamentoDaCarga", *retorno, U_MultiCTe::Digitos(FSequencialRomaneio),
                 identificador, identificador);
    exibirLog("Cancelamento de Carga realizada com sucesso!", clGreen);
    exibirLog("", clBlack);
    ReabreRomaneioMultiCTe();
    Q_RomaneioMultiCTe.Edit();
    // Posted before the query: if that fails, the row still shows the cancellation as under way.
    Q_RomaneioMultiCTe.FieldByName("SITUACAO_CANCELAMENTO").SetAsString("E");
    Q_RomaneioMultiCTe.Post();
    ConsultaCancelamentoCarga(protocolo);
}

void TF_MultiCTe::ConsultaCancelamentoCarga(int protocolo)
{
    exibirLog("Iniciando a Consulta do Cancelamento da Carga.", clBlack);
    const auto retorno = PortaCargas()->ConsultarDetalhesCancelamentoDaCarga(protocolo);
    if (!retorno)
        throw std::runtime_error("O ConsultarDetalhesCancelamentoDaCarga não trouxe resposta.");
    const std::string identificador =
        Identificador("ConsultarDetalhesCancelamentoDaCarga", FSequencialRomaneio, protocolo);
    JulgaRetorno("ConsultarDetalhesCancelamentoDaCarga", *retorno,
                 U_MultiCTe::Digitos(FSequencialRomaneio), identificador, identificador);
    exibirLog("Consulta do Cancelamento de Carga realizada com sucesso!", clGreen);
    exibirLog("", clBlack);
    // An accepted answer may still carry no cancellation data, so this is checked separately from
    // the result code.
    const platform::net::soap::Contract* conta = retorno->GetContract("Objeto");
    if (!conta)
        throw std::runtime_error("O ConsultarDetalhesCancelamentoDaCarga não trouxe o cancelamento da carga.");
    // Read before the row is touched: a date that is no date leaves it as it was.
    const platform::text::DateTime data = platform::text::StrToDateTime(conta->GetString("DataCancelamento"));
    // Also resolved before Edit, since an unknown situation raises and must not leave the row half
    // edited.
    const auto estado = U_MultiCTe::SituacaoDoCancelamento(conta->GetEnum("SituacaoCancelamento"));
    ReabreRomaneioMultiCTe();
    Q_RomaneioMultiCTe.Edit();
    Q_RomaneioMultiCTe.FieldByName("DATA_CANCELAMENTO").SetAsDateTime(data);
    Q_RomaneioMultiCTe.FieldByName("USUARIO_CANCELAMENTO").SetAsString(conta->GetString("UsuarioERP"));
    Q_RomaneioMultiCTe.FieldByName("MOTIVO_CANCELAMENTO").SetAsString(conta->GetString("MotivoCancelamento"));
    Q_RomaneioMultiCTe.FieldByName("SITUACAO_CANCELAMENTO").SetAsString(estado.letra);
    // Writing an empty text for the other situations clears a reason left by an earlier rejection:
    // "CancelamentoRejeitado" stores R with its reason, and a later "Cancelada" stores C and
    // blanks it.
    Q_RomaneioMultiCTe.FieldByName("MOTIVO_REJEICAO_CANCELAMENTO")
        .SetAsString(estado.guardaRejeicao ? conta->GetString("MotivoRejeicaoCancelamento") : "");
    Q_RomaneioMultiCTe.Post();
}
