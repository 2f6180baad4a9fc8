/*
 * Keeps the state of a CT-e in TALVO_FIS.CTE in step with the manager's HTTP answers, and runs the
 * form's cancelling, XML, e-mail, status and mode actions on top of that. Cancelling starts in
 * cancelarCTeFacade, goes through gerenciaCancelamentoCTe for the selection and reaches
 * cancelarCTe for each letter. The dialog's input in cancelamento_ and the last answer in
 * mensagemCancelamentoCTe are shared between these steps. Several state setters end in a COMMIT of
 * their own, so they must run outside an open transaction, whereas validaRetornoCancelamentoCTe
 * and cancelarCTeForaSistema leave the commit to their caller. Progress and failures mostly go to
 * the log, and some failures also open a dialog.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <filesystem>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// An update between the replication mode's switches; the mode is switched off also on failure.
std::vector<std::string> EmReplicacao(const std::vector<std::string>& Comandos)
{
    // The nested block gives the commands their own exception handler, and the outer one leaves
    // room for more statements before the last "END;". Callers add them with insert at end() - 1,
    // so they run after the replication mode is off again and after the first COMMIT.
    std::vector<std::string> linhas = {"BEGIN", "  BEGIN", "    TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;"};
    for (const auto& c : Comandos)
        linhas.push_back("    " + c);
    // RAISE passes the error on once the mode is off; without it a failed update would look like a
    // success to the caller.
    for (const char* l : {"    COMMIT;", "    TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "  EXCEPTION",
                          "    WHEN OTHERS THEN", "      TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "      RAISE;",
                          "  END;", "END;"})
        linhas.push_back(l);
    return linhas;
}

}

// True when the answer reports a stopped service, which needs both the word and a code: "108"
// alone could be part of a key or another number. An answer with the word but neither 108 nor 109
// gives false and logs nothing. If both codes occur, 108 wins.
bool TF_eDoc::servicoSefazParalisado(const std::string& Resposta)
{
    const bool paralisado = platform::text::UpperCase(Resposta).find("PARALISADO") != std::string::npos;
    if (paralisado && Contem(Resposta, "108"))
        exibirLog("SEFAZ: Serviço paralizado Momentaneamente", clRed);
    else if (paralisado && Contem(Resposta, "109"))
        exibirLog("SEFAZ: Serviço paralizado sem Previsão", clRed);
    else
        return false;
    return true;
}

// The block commits by itself, so the state 'P' outlives a later rollback. cancelarCTe relies on
// this and calls it before opening its transaction.
void TF_eDoc::setarSituacaoCTeProcessamento(double id_cte)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_CTE = :ID_CTE;",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_CTE", Variant(id_cte)}}, "Problemas ao setar a CTe em processamento");
}

// Writes nothing unless the answer's state is "A", so it can be called with an answer of another
// state. The date arrives as text and must fit the day/month/year 24-hour mask, for example
// "05/03/2020 14:30:00", or TO_DATE raises an error.
void TF_eDoc::setarSituacaoCTeAutorizado(const TRetornoManager& Retorno)
{
    if (Retorno.situacao != "A")
        return;
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_FIS.CTE SET SITUACAO = 'A',",
                  "         DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'),",
                  "         NUMERO_PROTOCOLO = :PROTOCOLO",
                  "   WHERE ID_CTE = :ID_CTE;",
                  "  COMMIT;",
                  "END;"},
                 {{"DATA_AUTORIZACAO", Variant(Retorno.dataAutorizacao)},
                  {"PROTOCOLO", Variant(Retorno.protocolo)},
                  {"ID_CTE", Variant(Retorno.id_documento)}},
                 "Problemas ao setar a CTe para Autorizada");
}

// Also puts FORMA_EMISSAO to 1, whatever it was before, so the form of emission does not survive
// the return to this state.
void TF_eDoc::setarSituacaoCTeDigitacao(double id_cte)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1 WHERE ID_CTE = :ID_CTE;",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_CTE", Variant(id_cte)}}, "Problemas ao setar a CTe em digitação");
}

void TF_eDoc::setarSituacaoCTeDenegado(double id_cte)
{
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            auto linhas = EmReplicacao({"UPDATE TALVO_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE;"});
            // Lands between the inner "END;" and the outer one. The state 'G' is already committed
            // when CANCELAR_CTE runs, so a failure in that call does not take the state back; the
            // second COMMIT covers the call's own writes.
            linhas.insert(linhas.end() - 1, "  TALVO_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'G');");
            linhas.insert(linhas.end() - 1, "  COMMIT;");
            for (const auto& l : linhas)
                q.SQL().Add(l);
            q.ParamByName("ID_CTE").SetValue(Variant(id_cte));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

// Records what the manager knows of a cancellation: its date and its XML. With tipo "R" it also
// runs the database cancellation; cancelarCTe passes "N" because it has already run that step
// through cancelarCTeBanco. The block commits, so it must not be called while a transaction waits
// for the manager's answer.
void TF_eDoc::setarSituacaoCTeCancelado(const std::string& chave, const std::string& tipo, double id_cte)
{
    const TRetornoManager consulta = consultarCTe(chave, id_cte);
    // Gives an empty text when the XML can't be fetched, so a missing XML does not stop the state
    // from being written.
    const std::string xml = consultarXMLCancelamentoCTe(chave);
    auto linhas = EmReplicacao({"UPDATE TALVO_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = :XML,",
                                "       DATA_CANCELAMENTO = TO_DATE(:DATA, 'dd/MM/YYYY HH24:MI:ss')",
                                " WHERE ID_CTE = :ID_CTE;"});
    if (tipo == "R") {
        linhas.insert(linhas.end() - 1, "  TALVO_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'C');");
        linhas.insert(linhas.end() - 1, "  COMMIT;");
    }
    // An empty XML or date is bound as NULL, which leaves the column empty instead of handing an
    // empty text to the update or to TO_DATE.
    ExecutaBloco(linhas,
                 {{"XML", xml.empty() ? Variant::Null() : Variant(xml)},
                  {"DATA", consulta.dataCancelamento.empty() ? Variant::Null() : Variant(consulta.dataCancelamento)},
                  {"ID_CTE", Variant(id_cte)}},
                 "Problemas ao setar a CTe Cancelado");
}

// Protocol, code, message: only 101 and 135 are a cancellation; the writes stay in the caller's
// transaction.
std::string TF_eDoc::validaRetornoCancelamentoCTe(const std::string& resposta, double id_cte)
{
    // The answer is cut at the first two delimiters. If delimitador were ";", the answer
    // "9;135;ok" would have them at 1 and 5, giving protocol "9", code "135" and message "ok".
    // Further delimiters stay in the message.
    const auto primeiro = resposta.find(delimitador);
    const auto segundo =
        primeiro == std::string::npos ? primeiro : resposta.find(delimitador, primeiro + delimitador.size());
    // An empty delimiter would be found at once at position 0, so it is refused together with an
    // answer of fewer than two delimiters. The whole answer then becomes the message, as there are
    // no parts to tell apart.
    if (delimitador.empty() || segundo == std::string::npos) {
        mensagemCancelamentoCTe = resposta;
        throw std::runtime_error(resposta);
    }
    const std::string protocolo = resposta.substr(0, primeiro);
    const std::string codigo =
        platform::text::Trim(resposta.substr(primeiro + delimitador.size(), segundo - primeiro - delimitador.size()));
    mensagemCancelamentoCTe = resposta.substr(segundo + delimitador.size());
    // A type of its own lets cancelarCTe tell the manager's refusal from a technical failure. It
    // is thrown before the update, so a refused cancellation writes no protocol.
    if (codigo != "101" && codigo != "135")
        throw CancelamentoCTeRecusado(mensagemCancelamentoCTe);
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_FIS.CTE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,");
        q.SQL().Add("       JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO = 'C'");
        q.SQL().Add(" WHERE ID_CTE = :ID_CTE");
        q.ParamByName("PROTOCOLO").SetValue(Variant(protocolo));
        q.ParamByName("JUSTIFICATIVA").SetValue(Variant(cancelamento_.justificativa));
        q.ParamByName("ID_CTE").SetValue(Variant(id_cte));
        q.ExecSQL();
    });
    exibirLog("", clGreen);
    exibirLog(mensagemCancelamentoCTe, clGreen);
    return codigo;
}

// Reads the mark from the letter's category. The LEFT JOIN keeps a letter without a category in
// the result and NVL turns its missing mark into 0; an unknown id gives 0 as well. In each of
// these cases the letter is cancelled through the manager.
int TF_eDoc::documentoEmitidoForaSistema(double id_cte)
{
    int fora = 0;
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT nvl(ct.documento_emitido_fora_sistema,0) documento_emitido_fora_sistema ");
        q.SQL().Add("  FROM TALVO_FIS.CTE c");
        q.SQL().Add("  LEFT JOIN TALVO_FIS.CATEGORIA_CTE ct ON ct.id_categoria_cte = c.id_categoria_cte");
        q.SQL().Add(" WHERE c.id_cte = :ID_CTE");
        q.ParamByName("ID_CTE").SetValue(Variant(id_cte));
        q.Open();
        fora = q.IsEmpty() ? 0 : q.FieldByName("documento_emitido_fora_sistema").AsInteger();
    });
    return fora;
}

// A CT-e issued outside the system was never at the manager: its cancellation is the database
// step, already run in the open transaction, and its state, committed together.
void TF_eDoc::cancelarCTeForaSistema(double id_cte)
{
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_FIS.CTE SET SITUACAO = 'C', JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA,");
        // NVL keeps a cancellation date that is already there and fills in the current time only
        // where there is none.
        q.SQL().Add("       USUARIO_CANCELAMENTO = TRIM(USER), DATA_CANCELAMENTO = NVL(DATA_CANCELAMENTO, SYSDATE)");
        q.SQL().Add(" WHERE ID_CTE = :ID_CTE");
        q.ParamByName("JUSTIFICATIVA").SetValue(Variant(cancelamento_.justificativa));
        q.ParamByName("ID_CTE").SetValue(Variant(id_cte));
        q.ExecSQL();
    });
    exibirLog("CTe emitido fora do sistema cancelado.", clGreen);
}

// One CT-e cancelled at the manager: the database step and the answer's writes commit together,
// only once the manager confirmed. A refusal or a failure rolls them back and leaves the CT-e in
// processing, for Resolve to read its real state.
void TF_eDoc::cancelarCTe(double id_cte)
{
    Q_CancelamentoCTe.Close();
    Q_CancelamentoCTe.ParamByName("id_cte").SetValue(Variant(id_cte));
    Q_CancelamentoCTe.Open();
    const auto recusa = [](const std::string& Texto) { MessageDlg(Texto, MsgDlgType::Warning, mbOK); };
    // The three checks come before any write, so a refused letter keeps its state. A refusal shows
    // its warning and returns normally, and the loop in gerenciaCancelamentoCTe goes on with the
    // next letter.
    if (Q_CancelamentoCTe.FieldByName("SITUACAO").AsString() != "A")
        return recusa("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!");
    if (std::string situacaoMDFe; possuiMDFeAtivo(id_cte, 0, &situacaoMDFe))
        return recusa("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação \"" +
                      situacaoMDFe + "\"!");
    if (cteTemTituloRecebido(id_cte))
        return recusa("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele a "
                      "baixa do Titulo se quiser continuar o Cancelamento!");
    // Must stay ahead of the transaction below: its COMMIT would otherwise end that transaction
    // early, and a rollback would also take back the state 'P'.
    setarSituacaoCTeProcessamento(id_cte);
    mensagemCancelamentoCTe.clear();
    if (!cancelamento_.cancelamento_nota)
        return;
    exibirLog("Configurando Cancelamento...", clBlack);
    platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
    // Runs before the manager is asked. If the database refuses the cancellation, the exception
    // leaves here and no request is sent, whereas a cancellation confirmed by the manager could
    // not be rolled back with the transaction.
    cancelarCTeBanco(id_cte, Q_CancelamentoCTe.FieldByName("DATA_CANCELAMENTO_CTE").AsString());
    if (documentoEmitidoForaSistema(id_cte) != 0) {
        cancelarCTeForaSistema(id_cte);
        return transacao.Commit();
    }
    const std::string chave = Q_CancelamentoCTe.FieldByName("CHAVE_ACESSO").AsString();
    try {
        exibirLog("Carregando dados Cancelamento...", clBlack);
        exibirLog("Recebendo Retorno...", clBlack);
        const std::string resposta = ManagerPost(
            "/ManagerAPIWeb/cte/cancela",
            {U_eDoc::CampoPost("ChaveNota", chave) + "&" + U_eDoc::CampoPost("Justificativa", cancelamento_.justificativa) +
                 "&" + U_eDoc::CampoPost("fuso", Q_CancelamentoCTe.FieldByName("FUSO").AsString()),
             U_eDoc::CampoPost("CNPJ", Q_CancelamentoCTe.FieldByName("CNPJ").AsString()),
             U_eDoc::CampoPost("Grupo", Q_Parametros.FieldByName("EDOC_GRUPO").AsString())});
        // An error answer is sorted out first, so that validaRetornoCancelamentoCTe gets one it
        // can split into protocol, code and message.
        validaException(resposta);
        validaRetornoCancelamentoCTe(resposta, id_cte);
        transacao.Commit();
        // Comes after the commit because it asks the manager again and commits by itself. If it
        // fails, the cancellation, its protocol and its justification are already stored; what is
        // missing is the date and XML it would have added.
        setarSituacaoCTeCancelado(chave, "N", id_cte);
    } catch (const CancelamentoCTeRecusado&) {
        // The transaction's guard rolls the database step back.
        exibirLog("", clGreen);
        exibirLog(mensagemCancelamentoCTe, clRed);
        return;
    } catch (const std::exception& e) {
        MessageDlg("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no "
                   "campo \"Progresso\" !",
                   MsgDlgType::Error, mbOK);
        // Passing the error on ends the loop over the selection, so the letters after this one are
        // not tried. cancelarCTeFacade then marks the selection again and logs the text.
        throw std::runtime_error(e.what());
    }
}

void TF_eDoc::gerenciaCancelamentoCTe(Query& Selecao)
{
    // Cleared before the dialog opens, so that neither a justification nor a confirmation from an
    // earlier round counts for this one. The dialog's input then serves for all selected letters.
    cancelamento_ = {};
    TF_eDocCancelamento::Mostra(*this);
    if (!cancelamento_.cancelamento_nota)
        return;
    consultarStatusCTe();
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        cancelarCTe(Selecao.FieldByName("ID_CTE").AsFloat());
    remarcarSelecaoCTe(Selecao);
}

// Stores the letter's XML, taken from the answer if it carries one and otherwise fetched by key. A
// failed fetch is swallowed here, while a failed update is raised with its own message.
void TF_eDoc::gravarXMLCTe(const TRetornoManager& Retorno)
{
    std::string xml = Retorno.xmlDestinatario;
    if (xml.empty()) {
        try {
            xml = ManagerGet("/ManagerAPIWeb/cte/xml?" + U_eDoc::CampoPost("ChaveNota", Retorno.chaveAcesso));
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // A text recognised as an error is replaced by two blanks, so the error is not stored as if it
    // were the letter. As the blanks are not an empty text, they pass the next test and are
    // written to ARQUIVO_CTE.
    if (U_eDoc::validaExceptionSemRetornarExcecao(xml))
        xml = "  ";
    if (xml.empty())
        return;
    try {
        platform::db::WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add("UPDATE TALVO_FIS.CTE SET ARQUIVO_CTE = :XML WHERE ID_CTE = :ID_CTE");
            q.ParamByName("XML").SetValue(Variant(xml));
            q.ParamByName("ID_CTE").SetValue(Variant(Retorno.id_documento));
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao setar o XML no CTe!\r") + e.what());
    }
}

// Any failure, whether in the request, in the answer or in extracting the event, gives an empty
// text, which setarSituacaoCTeCancelado stores as NULL.
std::string TF_eDoc::consultarXMLCancelamentoCTe(const std::string& chave)
{
    try {
        const std::string resposta = ManagerGet(
            "/ManagerAPIWeb/cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=" +
            U_CodificaTextoURL::CodificaTextoURL(chave));
        validaException(resposta);
        return extrairProcEventoCTe(resposta);
    } catch (const std::exception&) {
        return {};
    }
}

// The key names the file: it is cleaned so that it cannot leave the folder.
void TF_eDoc::exportarXmlCTe(const std::string& chave, const std::string& pasta)
{
    try {
        exibirLog("Recuperando XML", clBlack);
        if (!Q_Parametros.Active())
            AbreParametros();
        std::string xml = ManagerGet("/ManagerAPIWeb/cte/xml?" +
                                     U_eDoc::CampoPost("Grupo", Q_Parametros.FieldByName("EDOC_GRUPO").AsString()) +
                                     "&" + U_eDoc::CampoPost("CNPJ", Q_Parametros.FieldByName("CNPJ").AsString()) +
                                     "&" + U_eDoc::CampoPost("chavenota", chave));
        xml = U_TALVO::SubstituiTexto(xml, "\r\n", "\n");
        // Checked before the file is written, so an error answer does not end up in the folder as
        // a letter's XML.
        validaException(xml);
        platform::os::WriteBinaryFile(std::filesystem::path(pasta) / platform::os::CleanFileName(chave + ".xml"), xml);
    } catch (const std::exception& e) {
        const std::string mensagem = std::string("Problemas ao exportar XML!\r") + e.what();
        MessageDlg(mensagem, MsgDlgType::Error, mbOK);
        habilitarBotoes(true, false);
        throw std::runtime_error(mensagem);
    }
}

void TF_eDoc::gerenciaReenvioEmailsCte(Query& Selecao)
{
    static const char* prefixos[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "TOMADOR"};
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        // TOMADOR_PAPEL is an index into prefixos: 3 gives DESTINATARIO, so the name comes from
        // DESTINATARIO_RAZAO_SOCIAL and the entity from DESTINATARIO_ID_ENTIDADE. The order of the
        // array must therefore match the stored numbers. A null or a value outside 0 to 4 leaves
        // the name empty and the entity 0, and enviarEmailCTe is still called.
        const auto& papel = Selecao.FieldByName("TOMADOR_PAPEL");
        const int p = papel.IsNull() ? -1 : papel.AsInteger();
        std::string nome;
        double entidade = 0;
        if (p >= 0 && p <= 4) {
            nome = Selecao.FieldByName(std::string(prefixos[p]) + "_RAZAO_SOCIAL").AsString();
            entidade = Selecao.FieldByName(std::string(prefixos[p]) + "_ID_ENTIDADE").AsFloat();
        }
        enviarEmailCTe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), nome,
                       Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(), entidade);
    }
}

// Sends one request for each address of the entity. The try encloses the loop, so a failure skips
// the remaining addresses of this letter; it is logged and not raised, and
// gerenciaReenvioEmailsCte goes on with the next letter.
void TF_eDoc::enviarEmailCTe(const std::string& chave, const std::string& tomador, const std::string& numero,
                             double id_entidade)
{
    try {
        exibirLog("Configurando envio de email...", clBlack);
        exibirLog("Carregando parâmetros...", clBlack);
        Q_email.Close();
        Q_email.ParamByName("ID_ENTIDADE").SetValue(Variant(id_entidade));
        Q_email.Open();
        if (Q_email.IsEmpty()) {
            exibirLog("Não existe email cadastrado para destinatário: " + tomador + ", cte :" + numero, clRed);
            return;
        }
        for (Q_email.First(); !Q_email.Eof(); Q_email.Next()) {
            const std::string campos = U_eDoc::TextoLista(
                {"EmailDestinatario=" + Q_email.FieldByName("EMAIL").AsString(), "ChaveNota=" + chave, "EmailCCo=",
                 "EmailCC=", "Assunto=Envio de Conhecimento Transporte Eletrônico CT-e: " + numero,
                 "Texto=Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico", "AnexaPDF=1"});
            exibirLog("Enviando email...", clBlack);
            // The whole list of fields is encoded as one text, so its "=" signs and line ends
            // travel as data and not as separators of the request.
            const std::string resposta = ManagerPost("/ManagerAPIWeb/cte/email", {U_CodificaTextoURL::CodificaTextoURL(campos)});
            exibirLog("Recuperando retorno...", clBlack);
            validaException(resposta);
            exibirLog(U_TALVO::SubstituiTexto(resposta, "OK,", "") + "! CTe: " + numero + " ! Destinatário :" + tomador,
                      clGreen);
        }
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        exibirLog(e.what(), clRed);
    }
}

void TF_eDoc::consultarStatusCTe()
{
    // The button also serves as a lock: while it is disabled, a further call returns without
    // asking the manager.
    if (!btnAtualizaStatus->Enabled)
        return;
    btnAtualizaStatus->Enabled = false;
    exibirLog("Consultando Status do Serviço...", clBlack);
    const std::string resposta = ManagerGet("/ManagerAPIWeb/cte/status");
    if (verificarCertificadoVencido(resposta))
        return;
    validaException(resposta);
    interpretarStatusCTe(resposta);
    RichProgresso->Clear();
    TimerAtualizaStatus->SetEnabled(true);
}

// Reads the answer from left to right, dropping the text up to each mark, so the marks must be
// looked for in this order: AMBIENTE, MODOATUAL, SCAN, NORMAL and the statistics heading.
void TF_eDoc::interpretarStatusCTe(const std::string& Resposta)
{
    std::string texto = U_eDoc::textoDepoisMarca(Resposta, "AMBIENTE=", 0);
    lblAmbiente->Caption = U_eDoc::textoAntesMarca(texto, "MODOATUAL");
    texto = U_eDoc::textoDepoisMarca(texto, "MODOATUAL=", 0);
    // The mode is looked for in the first ten characters only, because "NORMAL=" comes again
    // further on as a label. The match there gives the length to cut: "Normal" gives 6, and the
    // cut text then selects index 0. With no known word the length is 0, the mode is empty and the
    // combo keeps its selection.
    const std::string dez = platform::text::UpperCase(texto.substr(0, std::min<std::size_t>(10, texto.size())));
    const auto tem = [&dez](const char* palavra) { return dez.find(palavra) != std::string::npos; };
    const std::size_t tamanho = tem("NORMAL") ? 6 : tem("FSDA") ? 4 : tem("SVCRS") || tem("SVCSP") ? 5 : 0;
    const std::string modo = platform::text::Trim(texto.substr(0, std::min(tamanho, texto.size())));
    static const std::pair<const char*, int> indices[] = {{"Normal", 0}, {"FSDA", 1}, {"SVCRS", 2}, {"SVCSP", 3}};
    for (const auto& [palavra, indice] : indices)
        if (modo == palavra)
            comboModo->SetItemIndex(indice);
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() == 1;
    // "SCAN=" and "NORMAL=" are followed by a three-character code.
    texto = U_eDoc::textoDepoisMarca(texto, "SCAN=", 3);
    lblScan->Caption = U_eDoc::textoAntesMarca(texto, "NORMAL=");
    texto = U_eDoc::textoDepoisMarca(texto, "NORMAL=", 3);
    lblSefaz->Caption = U_eDoc::textoAntesMarca(texto, "[Estatística]");
}

std::string U_eDoc::ambienteModoCTe(const std::string& Resposta)
{
    const std::string maiusculas = platform::text::UpperCase(Resposta);
    const auto marca = maiusculas.find("AMBIENTE=");
    // The mark is nine characters long, so in "ambiente=2" the digit is at position 9 and the
    // result is "Homologação". A missing mark, an answer that ends at the mark or another digit
    // gives "Produção".
    const std::size_t posicao = marca == std::string::npos ? marca : marca + 9;
    return posicao < maiusculas.size() && maiusculas[posicao] == '2' ? "Homologação" : "Produção";
}

// Anything but FSDA counts as "NORMAL" and leaves the form untouched; only in contingency are the
// environment, the combo and the box for the reason set.
std::string TF_eDoc::retornaModoCTe()
{
    const std::string resposta = ManagerGet("/ManagerAPIWeb/cte/modo?getconfig");
    validaException(resposta);
    if (platform::text::UpperCase(resposta).find("MODOOPERACAO=FSDA") == std::string::npos)
        return "NORMAL";
    lblAmbiente->Caption = U_eDoc::ambienteModoCTe(resposta);
    comboModo->SetItemIndex(1);
    GroupBoxMotivoContingencia->Visible = true;
    return "CONTINGENCIA";
}

void TF_eDoc::alterarModoCTe(const std::string& Modo)
{
    try {
        RichProgresso->Clear();
        exibirLog("Solicitando alteração de modo ...", clBlack);
        const std::string resposta = ManagerGet(
            "/ManagerAPIWeb/cte/modo?" +
            U_eDoc::CampoPost("Modo", platform::text::Trim(U_TALVO::SubstituiTexto(Modo, "-", ""))));
        exibirLog("recuperando retorno ...", clBlack);
        validaException(resposta);
        validarModo(resposta);
        if (comboModo->ItemIndex() != 1)
            consultarStatusCTe();
        const bool fsda = platform::text::UpperCase(Modo) == "FS-DA";
        GroupBoxMotivoContingencia->Visible = fsda;
        MessageDlg(fsda ? "Modo de Emissão alterado com sucesso para Contingência " + Modo + "\r" +
                              "Informe o Motivo da Contingência."
                        : "Modo de Emissão alterado com sucesso para " + Modo,
                   MsgDlgType::Information, mbOK);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                       e.what(),
                   MsgDlgType::Error, mbOK);
    }
}

void TF_eDoc::cancelarCTeFacade()
{
    Query& selecao = selecionarCTe();
    verificaSelecaoCancelamentoCTe(selecao);
    if (MessageDlg("Deseja realmente Cancelar esta(s) CTe(s)?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    reabrirParametrosVendas();
    RichProgresso->Clear();
    habilitarBotoes(false, false);
    // The destructor enables the buttons again on every way out of the function, including the
    // EAbort that is passed on.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    try {
        gerenciaCancelamentoCTe(selecao);
        posEnvioCTe(selecionarCTe(), true);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoCTe(selecao);
        exibirLog(e.what(), clRed);
    }
}

// The status query of the page in front; its failure goes to the log.
void TF_eDoc::atualizarStatusFacade()
{
    if (U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860")
        return;
    try {
        if (abaMDFeAtiva())
            consultarStatusServicoMDFe();
        else if (abaCTeAtiva())
            consultarStatusCTe();
        else if (abaNFSeAtiva())
            definirStatusNFSe();
        else
            atualizarStatusNFe();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
}

