// The freight platform's calls of the Multi CT-e window: endpoint, transport with the token
// header, the answer's code judged per operation, the integration log and the load situation.

#include "integrations/multicte/U_MultiCTe.h"

#include "integrations/WSCargas.h"
#include "platform/text/NumberFormat.h"

#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::net::soap::Contract;

namespace {

// EnderecoServico indexes this array with its NomeServico argument, so the positions are fixed:
// the calls here pass 0 for Cargas.svc, 2 for CTe.svc and 3 for MDFe.svc. Inserting a name in the
// middle would send requests to another service.
const char* const kArquivosServico[] = {"Cargas.svc", "NFe.svc", "CTe.svc", "MDFe.svc"};

// Success range of each logged operation and the outcome a refusal is logged with (1 pending).
// The retrievals log a blank answer on success: their answers carry whole documents. The upload's
// success logs the platform's message even when it is empty.
struct OperacaoLogada {
    // Operacao matches this name exactly, case included, and the same text is looked up in
    // INTEGRACAO_RECURSO when the log row is written.
    const char* recurso;
    // Lowest code taken as success; the upper end is fixed at 299 in Sucesso. With 0 here a code
    // of 0 passes, with 200 a code of 100 is a refusal.
    int minimo;
    bool aceita500;
    // With 1 the refusal stays pending and the next log of the same key updates that row. With 0
    // the refusal is stored as concluded, so the next log inserts a new row.
    int desfechoFalha;
    bool respostaEmBranco;
    // The default lets the other rows of the table leave this member out.
    bool mensagemDaPlataforma = false;
};
const OperacaoLogada kOperacoes[] = {
    {"AdicionarCarga", 200, true, 1, false},
    {"EnviarArquivoXMLNFe", 0, false, 1, false, true},
    {"IntegrarNotasFiscais", 200, true, 0, false},
    {"BuscarCTesPorCarga", 0, false, 1, true},
    {"BuscarMDFesPorCarga", 0, false, 1, true},
    {"SolicitarCancelamentoDaCarga", 200, false, 0, false},
    {"ConsultarDetalhesCancelamentoDaCarga", 200, false, 1, false},
};

// The reference points into the static table, so it stays valid. A new operation needs its row in
// kOperacoes before Sucesso or JulgaRetorno is called with its name, otherwise the throw below
// ends the call.
const OperacaoLogada& Operacao(const std::string& recurso)
{
    for (const auto& operacao : kOperacoes)
        if (recurso == operacao.recurso)
            return operacao;
    throw std::logic_error("Operação Multi CTe desconhecida: " + recurso);
}

}

namespace U_MultiCTe {

// Numeric keys arrive as doubles and must appear in keys and messages without a decimal part:
// 1234.0 takes the "0" format and gives 1234, while 12.5 is not whole and goes through FloatToStr.
std::string Digitos(double valor)
{
    return valor == std::floor(valor) ? platform::text::FormatFloat("0", valor) : platform::text::FloatToStr(valor);
}

bool Sucesso(const std::string& Recurso, int CodigoMensagem)
{
    const OperacaoLogada& operacao = Operacao(Recurso);
    // For AdicionarCarga 200, 299 and 500 pass while 199 and 300 fail. For BuscarCTesPorCarga 0
    // passes and 500 fails.
    return (CodigoMensagem >= operacao.minimo && CodigoMensagem <= 299) || (CodigoMensagem == 500 && operacao.aceita500);
}

}

// Q_DadosAPI must already be open, which ValidaConfiguracaoAPI sees to on the sending path. The
// slash is added here, so the URL column is expected without one at its end.
std::string TF_MultiCTe::EnderecoServico(int NomeServico) const
{
    return Q_DadosAPI.FieldByName("URL").AsString() + "/" + kArquivosServico[NomeServico];
}

// Each call gets a new transport whose hooks copy the XML into FXMLRequest and FXMLResponse, from
// where RegistraLogIntegracao takes it. The hooks hold this form's pointer, so the form must
// outlive the transport.
std::shared_ptr<platform::net::soap::THTTPRIO> TF_MultiCTe::CriaHTTPRIO()
{
    // The transport's own time-outs hold.
    auto rio = std::make_shared<platform::net::soap::THTTPRIO>();
    rio->Version = platform::net::soap::SoapVersion::Soap12;
    // The token goes on the wire; the captured copies, and so the log, show it masked.
    rio->SOAPHeaders.push_back({"Token", "Token", Q_DadosAPI.FieldByName("TOKEN").AsString(), true});
    rio->OnBeforeExecute = [this](const std::string& pedido) { FXMLRequest = pedido; };
    rio->OnAfterExecute = [this](const std::string& resposta) { FXMLResponse = resposta; };
    return rio;
}

std::shared_ptr<WSCargas::ICargas> TF_MultiCTe::PortaCargas()
{
    // Without clearing, a call that fails before its answer arrives would be logged with the XML
    // of the call before it.
    FXMLRequest.clear();
    FXMLResponse.clear();
    return WSCargas::GetICargas(false, EnderecoServico(0), CriaHTTPRIO());
}

// Writes the log in both outcomes but returns only on success; a refusal ends in an exception.
// Callers can therefore use the answer's content after this call without testing the code again.
void TF_MultiCTe::JulgaRetorno(const std::string& Recurso, const Contract& Retorno, const std::string& Chave,
                               const std::string& IdentificadorSucesso, const std::string& IdentificadorFalha)
{
    const int codigo = Retorno.GetInt("CodigoMensagem");
    const std::string mensagem = Retorno.GetString("Mensagem");
    const std::string textoCodigo = platform::text::IntToStr(codigo);
    const OperacaoLogada& operacao = Operacao(Recurso);
    if (U_MultiCTe::Sucesso(Recurso, codigo)) {
        // The log reads FXMLResponse itself, so it has to be emptied before RegistraLogIntegracao
        // runs. A refusal keeps the answer, where it helps to explain the error.
        if (operacao.respostaEmBranco)
            FXMLResponse.clear();
        // An empty message with code 200 logs "200 - Integração realizada com sucesso!" for
        // AdicionarCarga, but just "200 - " for EnviarArquivoXMLNFe.
        const bool padrao = mensagem.empty() && !operacao.mensagemDaPlataforma;
        RegistraLogIntegracao(Recurso, Chave, IdentificadorSucesso,
                              textoCodigo + " - " + (padrao ? "Integração realizada com sucesso!" : mensagem), 0);
        return;
    }
    // The row is written before the throw, since nothing after it would run.
    RegistraLogIntegracao(Recurso, Chave, IdentificadorFalha, textoCodigo + " - " + mensagem, operacao.desfechoFalha);
    throw std::runtime_error("Código Retorno: " + textoCodigo + " Mensagem: " + mensagem);
}

// Returns 0 when the resource is not registered for the current API, which the caller treats as
// "cannot log". The name is compared without regard to case.
double TF_MultiCTe::IdRecursoIntegracao(const std::string& Recurso)
{
    Query recurso("Q_Recurso", "Data_Base");
    recurso.SQL().Add("SELECT ID_INTEGRACAO_RECURSO");
    recurso.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_RECURSO");
    recurso.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
    recurso.SQL().Add("   AND UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO)");
    recurso.ParamByName("ID_INTEGRACAO_API").SetValue(Q_DadosAPI.FieldValue("ID_INTEGRACAO_API_MULTI_CTE"));
    recurso.ParamByName("NOME_RECURSO").SetAsString(Recurso);
    recurso.Open();
    return recurso.IsEmpty() ? 0 : recurso.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
}

// Keeps a pending row per key and resource up to date instead of adding one for each retry. The
// XML is not a parameter: it comes from the last captured call, so another platform call must not
// come between the operation and its log.
void TF_MultiCTe::RegistraLogIntegracao(const std::string& Recurso, const std::string& Chave,
                                        const std::string& Identificador, const std::string& Mensagem, int Desfecho)
{
    // Oracle treats an empty string as null; a single space keeps a value in the two XML columns.
    const auto textoLongo = [](const std::string& texto) { return texto.empty() ? std::string(" ") : texto; };
    try {
        const double recurso = IdRecursoIntegracao(Recurso);
        // Thrown inside the try, so an unregistered resource ends as a red line in the progress
        // log and not as a failure of the operation.
        if (recurso <= 0)
            throw std::runtime_error("Não foi possível gerar log do recurso:" + Recurso +
                                     ". Verifique se está cadastrado no Console de Integração.");
        Query pendente("Q_LogPendente", "Data_Base");
        pendente.SQL().Add("SELECT COUNT(*) QUANTIDADE FROM TALVO_MAT.INTEGRACAO_LOG");
        pendente.SQL().Add(" WHERE CHAVE = :CHAVE AND ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");
        pendente.SQL().Add("   AND RESOLVE_INTEGRACAO = 1");
        pendente.ParamByName("CHAVE").SetAsString(Chave);
        pendente.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(recurso);
        pendente.Open();
        Query grava("Q_GravaLog", "Data_Base");
        // A note refused twice by AdicionarCarga keeps one row, updated the second time. When it
        // then succeeds, the same row becomes concluded, and a later log for that note inserts a
        // new one.
        if (pendente.FieldByName("QUANTIDADE").AsInteger() > 0) {
            grava.SQL().Add("UPDATE TALVO_MAT.INTEGRACAO_LOG SET TIMESTAMP_LOG = SYSDATE, IDENTIFICADOR = :IDENTIFICADOR,");
            grava.SQL().Add("       SITUACAO = :SITUACAO, JSON_RETORNO = :JSON_RETORNO, MENSAGEM_RETORNO = :MENSAGEM_RETORNO,");
            grava.SQL().Add("       RESOLVE_INTEGRACAO = :RESOLVE_INTEGRACAO, JSON_ENVIO = :JSON_ENVIO");
            grava.SQL().Add(" WHERE CHAVE = :CHAVE AND ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");
            grava.SQL().Add("   AND RESOLVE_INTEGRACAO = 1");
        } else {
            grava.SQL().Add("INSERT INTO TALVO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG,");
            grava.SQL().Add("       IDENTIFICADOR, SITUACAO, CAMPO1, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO,");
            grava.SQL().Add("       ID_RESOLVE_INTEGRACAO, JSON_ENVIO, CHAVE, DATA_CRIACAO_LOG)");
            grava.SQL().Add("VALUES (TALVO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, :ID_INTEGRACAO_RECURSO, SYSDATE, :IDENTIFICADOR,");
            grava.SQL().Add("       :SITUACAO, NULL, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO, NULL, :JSON_ENVIO,");
            grava.SQL().Add("       :CHAVE, SYSDATE)");
        }
        // Both statements use the same eight parameter names, so one block binds either. A
        // parameter added to one statement alone must be bound in its own branch.
        grava.ParamByName("IDENTIFICADOR").SetAsString(Identificador);
        grava.ParamByName("SITUACAO").SetAsString(Desfecho == 0 ? "Integração Concluída" : "Integração Pendente");
        grava.ParamByName("JSON_RETORNO").SetAsString(textoLongo(FXMLResponse));
        grava.ParamByName("MENSAGEM_RETORNO").SetAsString(Mensagem);
        grava.ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(Desfecho == 0 ? 0 : 1);
        grava.ParamByName("JSON_ENVIO").SetAsString(textoLongo(FXMLRequest));
        grava.ParamByName("CHAVE").SetAsString(Chave);
        grava.ParamByName("ID_INTEGRACAO_RECURSO").SetAsFloat(recurso);
        grava.ExecSQL();
    } catch (const std::exception& erro) {
        // A log that cannot be written is told in the progress log; the operation carries on.
        exibirLog("", clBlack);
        exibirLog(std::string("Erro na Geração do Log. (\r\n") + erro.what() + "\r\n)", clRed);
    }
}

void TF_MultiCTe::AtualizaSituacaoCarga(int protocolo)
{
    // The situation refresh is silent: any failure leaves the row as it was.
    try {
        Contract protocolos(WSCargas::Protocolos4);
        protocolos.SetInt("protocoloIntegracaoCarga", protocolo);
        const auto retorno = PortaCargas()->BuscarSituacaoCarga(&protocolos);
        if (!retorno)
            return;
        const int codigo = retorno->GetInt("CodigoMensagem");
        // The range is tested here because BuscarSituacaoCarga has no row in kOperacoes, and
        // Sucesso would throw for it.
        if (codigo < 0 || codigo > 299 || retorno->ItemCount("Objeto") == 0)
            return;
        // Read before Edit, so an answer without a readable situation never opens the row for
        // change.
        const std::string situacao = retorno->Item("Objeto", 0).GetEnum("SituacaoCarga");
        ReabreRomaneioMultiCTe();
        // A load with no active row (cancelled, or never closed) gets none from its situation.
        if (Q_RomaneioMultiCTe.IsEmpty())
            return;
        Q_RomaneioMultiCTe.Edit();
        Q_RomaneioMultiCTe.FieldByName("SITUACAO_CARGA_MULTICTE").SetAsString(situacao);
        Q_RomaneioMultiCTe.Post();
    } catch (const std::exception&) {
        // Drops an edit left open by a failed assignment or Post. The failure may also come before
        // the dataset was opened, hence the test.
        if (Q_RomaneioMultiCTe.Active())
            Q_RomaneioMultiCTe.Cancel();
    }
}
