/*
 * Sends the selected MDF-e to the manager as one lot, settles those left in processing, and keeps
 * the database state and the progress log in step. A send validates the selection, reads the
 * service status, stores form and state for each document, posts the joined TX2 text and then
 * queries each key returned. A resolve works one document at a time and can put it back in typing.
 * Both end by reloading the list. The methods share Q_MDFeSelecionado and its cursor, the mode
 * combo and the log, and EAbort is passed on without a log entry.
 */
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The order of the fields matters: transmitirLoteMDFe takes the key from the second field of each
// answer line, which is chave here. The text ends at the filter's equals sign so that the encoded
// key can be appended.
const char* const kConsultaLoteMDFe =
    "/ManagerAPIWeb/mdfe/consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,"
    "dtAutorizacao,nmdf,serie,nprotcanc,dtEncerramento,nprotenc,nlote&Filtro=chave=";

// Accepts both line endings and drops empty lines: "a\r\n\r\nb" gives "a" and "b". Callers
// therefore never see an empty line.
std::vector<std::string> LinhasTexto(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (!l.empty())
            linhas.push_back(l);
    }
    return linhas;
}

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Only the letters a to z are raised: "Contingência" becomes "CONTINGêNCIA".
std::string MaiusculasAZ(std::string texto)
{
    for (char& c : texto)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return texto;
}

// Counts bytes and accepts a text shorter than n, which comes back whole.
std::string Primeiros(const std::string& texto, std::size_t n) { return texto.substr(0, std::min(n, texto.size())); }

// The length is tested first, then each character. Taking them as unsigned char matters because
// isdigit is undefined for the negative values that accented letters can have in a plain char.
bool Chave44(const std::string& chave)
{
    return chave.size() == 44 && std::all_of(chave.begin(), chave.end(), [](unsigned char c) { return std::isdigit(c); });
}

}

// Sends the selection after three gates: the notes of the romaneio, validarOperacaoMDFe and the
// service status. The first gate aborts with EAbort, outside the try, so the caller's own work
// stops too; the second just returns.
void TF_eDoc::enviarMDFe(Query& Selecao)
{
    Selecao.First();
    if (!Selecao.IsEmpty()) {
        // Counts the notes that hold back the send: those not in A, T or C, unless they are in D
        // with emission form 2. NVL matters, as a NULL state would make NOT IN unknown and the
        // note would slip out of the count; as a blank it is counted.
        const Variant pendentes = U_TALVO::PrimeiroValor(
            {"SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA NS",
             "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
             " WHERE NS.SEQUENCIAL_ROMANEIO = :ROMANEIO",
             "   AND NVL(NF.SITUACAO, ' ') NOT IN ('A', 'T', 'C')",
             "   AND NOT (NVL(NF.SITUACAO, ' ') = 'D' AND NVL(NF.FORMA_EMISSAO, 0) = 2)"},
            {{"ROMANEIO", Selecao.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()}});
        if (pendentes.AsInteger() > 0) {
            MessageDlg("Atenção! Não foi possível transmitir MDFe: Documento " +
                           Selecao.FieldByName("NUMERO_MDFE").AsString() +
                           "\rPossui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.",
                       MsgDlgType::Warning, mbOK);
            Abort();
        }
    }
    if (!validarOperacaoMDFe("E"))
        return;
    try {
        if (!Selecao.IsEmpty())
            consultarStatusServicoMDFe();
        RichProgresso->Clear();
        transmitirLoteMDFe(Selecao);
        exibirLog("", clBlack);
        reselecionarDocumentos(Selecao);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The list is reloaded before the error is written, so the error stays the last line of
        // the log even if the reload logs something itself.
        reselecionarDocumentos(Selecao);
        exibirLog(e.what(), clRed);
    }
}

// Reads Q_MDFeSelecionado and not the query its callers hold, so they must pass that same
// selection. All checks run even after one fails, so the user may get more than one message before
// false comes back.
bool TF_eDoc::validarOperacaoMDFe(const std::string& Operacao)
{
    bool resultado = true;
    Query& selecao = Q_MDFeSelecionado;
    if (selecao.IsEmpty()) {
        MessageDlg("Atenção! Selecione um MDFe para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // A send accepts only rows in D and any other operation only rows in P. One row in another
    // state blocks the whole selection.
    const std::string permitida = Operacao == "E" ? "D" : "P";
    bool bloqueada = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        bloqueada = bloqueada || selecao.FieldByName("SITUACAO_MDFE").AsString() != permitida;
    // Puts the cursor back at the start after the walk; the loop in resolverMDFe has no First of
    // its own and depends on this.
    selecao.First();
    if (bloqueada) {
        MessageDlg(Operacao == "E" ? "Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver "
                                     "caso tenha MDFe em Processamento."
                                   : "Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o botão "
                                     "enviar caso tenha MDFe em Digitação.",
                   MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // In contingency the reason is stored with the document by setarFormaEmissaoMDFe, so a blank
    // one, or one made of spaces, is refused before anything is written.
    if (Operacao == "E" && retornaFormaEmissaoMDFe().codigo == 2 &&
        platform::text::Trim(lerMotivoContingencia()).empty()) {
        MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    return resultado;
}

void TF_eDoc::consultarStatusServicoMDFe()
{
    // The button doubles as a flag: while it is disabled, a status request is already under way or
    // was made shortly before, and the call returns without asking again.
    if (!btnAtualizaStatus->Enabled)
        return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", clBlack);
        const std::string resposta = ManagerGet("/ManagerAPIWeb/mdfe/status");
        // An expired certificate ends the query here, before the answer is tested for errors or
        // shown.
        if (verificarCertificadoVencido(resposta))
            return;
        validaException(resposta);
        exibirStatusServicoMDFe(resposta);
        RichProgresso->Clear();
        TimerAtualizaStatus->SetEnabled(true);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The exception leaves as a plain runtime_error with the same text, so callers can rely on
        // the message but not on the original type.
        throw std::runtime_error(e.what());
    }
}

// Each cut works on what the previous one left, so the marks must come in the order AMBIENTE=,
// MODOATUAL=, NORMAL= and [Estatística].
void TF_eDoc::exibirStatusServicoMDFe(const std::string& Resposta)
{
    std::string texto = U_eDoc::textoDepoisMarca(Resposta, "AMBIENTE=", 0);
    lblAmbiente->Caption = U_eDoc::textoAntesMarca(texto, "MODOATUAL");
    texto = U_eDoc::textoDepoisMarca(texto, "MODOATUAL=", 0);
    // The mode has no closing mark, so its length is chosen by its name: 6 for Normal and 12
    // otherwise. An answer whose mode begins with "Normal" thus gives exactly that word and index
    // 0; other text gives index 1.
    const bool normal = Contem(platform::text::UpperCase(Primeiros(texto, 10)), "NORMAL");
    const std::string modo = platform::text::Trim(Primeiros(texto, normal ? 6 : 12));
    comboModo->SetItemIndex(modo == "Normal" ? 0 : 1);
    // Makes the reported mode the one that the combo returns to if the user declines a change.
    comboModo->Tag = comboModo->ItemIndex();
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() == 1;
    texto = U_eDoc::textoDepoisMarca(texto, "NORMAL=", 3);
    lblSefaz->Caption = U_eDoc::textoAntesMarca(texto, "[Estatística]");
}

// Asks the manager to switch mode and tells the user the outcome. Failures do not leave this
// method: they are shown in a dialog, and the status is then queried so that the combo can return
// to the mode the manager is really in.
void TF_eDoc::AlterarModoMDFe(const std::string& Nome)
{
    try {
        RichProgresso->Clear();
        exibirLog("Solicitando alteração de modo ...", clBlack);
        const std::string resposta = ManagerGet("/ManagerAPIWeb/mdfe/modo?Modo=" + U_CodificaTextoURL::CodificaTextoURL(Nome));
        exibirLog("recuperando retorno ...", clBlack);
        validaException(resposta);
        validarModo(resposta);
        const bool contingencia = platform::text::UpperCase(Nome) != "NORMAL";
        GroupBoxMotivoContingencia->Visible = contingencia;
        MessageDlg(contingencia ? "Modo de Emissão alterado com sucesso para Contingência \rInforme o Motivo da "
                                  "Contingência."
                                : "Modo de Emissão alterado com sucesso para Normal",
                   MsgDlgType::Information, mbOK);
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                       e.what(),
                   MsgDlgType::Error, mbOK);
        // Has its own try because this runs inside a handler, where a second failure would
        // otherwise escape; it is only logged.
        try {
            consultarStatusServicoMDFe();
        } catch (const std::exception& status) {
            exibirLog(status.what(), clRed);
        }
    }
}

double TF_eDoc::proximoLoteMDFe()
{
    return U_TALVO::ProximaSequencia("talvo_fis.sq_mdfe_numero_lote");
}

// Works in two passes over the answers: the reply to the post yields the keys, and a query for
// each key yields the result that is applied. The value returned belongs to the last line applied
// without error, and is a default one if there was none.
TRetornoManager TF_eDoc::transmitirLoteMDFe(Query& Selecao)
{
    TRetornoManager retorno;
    try {
        // With automatic numbering active in the manager the send is refused before a lot number
        // is drawn or any document is changed.
        if (numeracaoAutomaticaManager("MDFE") == "1")
            throw std::runtime_error("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r"
                                     "      automática ativa no ManagerEdoc.");
        exibirLog("Montando lote de envio MDFe...", clBlack);
        // One number is drawn for the whole send and goes into the TX2 of each document.
        const double lote = proximoLoteMDFe();
        std::vector<std::string> texto = {"Formato=tx2"};
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            TMDFe documento;
            documento.id_mdfe = Selecao.FieldByName("ID_MDFE").AsFloat();
            // The order counts: the form is stored and its description put into documento before
            // the TX2 is built from it. State P is committed before the post, so if the answer
            // never arrives the document stays in processing, where resolverMDFe accepts it.
            setarFormaEmissaoMDFe(documento);
            setarSituacaoMDFeProcessamento(documento.id_mdfe);
            montarTX2MDFe(documento, lote);
            texto.insert(texto.end(), documento.MDFe.begin(), documento.MDFe.end());
            exibirLog("MDFe " + Selecao.FieldByName("NUMERO_MDFE").AsString() + " adicionado ao lote.", clBlack);
        }
        // The last document's number labels the log records of the whole lot.
        Selecao.Last();
        const std::string numero = Selecao.FieldByName("NUMERO_MDFE").AsString();
        exibirLog("Enviando Lote...aguardando retorno da SEFAZ", clBlack);
        const std::string resposta =
            ManagerPost("/ManagerAPIWeb/mdfe/envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(texto))});
        // Recorded before the answer is tested, so that a refusal is logged as well. The text is
        // cut to 1800 bytes.
        Registra_Log_Retorno("F_eDoc", "insert",
                             "Retorno MDFE - " + numero + " - " + platform::text::Trim(Primeiros(resposta, 1800)));
        validaException(resposta);
        std::string consultas;
        // A contingency line ("999" or "Contingência") starts with the key itself; any other line
        // starts with the lot. A key holding the digits 999 does not make a line a contingency one.
        for (const std::string& linha : LinhasTexto(resposta)) {
            std::string resto = linha;
            const bool contingencia = Contem(linha, "999") || Contem(MaiusculasAZ(linha), "CONTINGÊNCIA");
            // Looking at the first field settles the case: if it is not a 44-digit key it is
            // dropped. "57", key, text becomes key, text. A line with no delimiter is left empty
            // and skipped below.
            if (!contingencia || !Chave44(linha.substr(0, linha.find(delimitador)))) {
                const auto fim = resto.find(delimitador);
                resto = fim == std::string::npos ? std::string() : resto.substr(fim + delimitador.size());
            }
            const std::string chave = resto.substr(0, resto.find(delimitador));
            if (chave.empty())
                continue;
            consultas += ManagerGet(kConsultaLoteMDFe + U_CodificaTextoURL::CodificaTextoURL(chave));
            Registra_Log_Retorno("F_eDoc", "insert",
                                 "Consulta MDFE - " + numero + " - " + platform::text::Trim(Primeiros(consultas, 1800)));
        }
        const TFormaEmissao forma = retornaFormaEmissaoMDFe();
        // Each line has its own try, so an answer that cannot be applied is logged and the
        // remaining ones are still handled.
        for (const std::string& linha : LinhasTexto(consultas)) {
            // Declared outside the try because the handler needs it: only after a successful
            // Locate does Selecao stand on the document the line is about, and only then may its
            // form be stored again.
            bool localizada = false;
            try {
                const auto inicio = linha.find(delimitador);
                const std::string resto =
                    inicio == std::string::npos ? std::string() : linha.substr(inicio + delimitador.size());
                const std::string chave = resto.substr(0, resto.find(delimitador));
                // A line is the answer of the selected MDF-e it names; one that names none is no one's.
                localizada = Selecao.Locate("CHAVE_ACESSO", Variant(chave));
                if (!localizada)
                    continue;
                TRetornoManager lido;
                lerRetornoManager(Selecao.FieldByName("ID_MDFE").AsFloat(), chave, lido, false, forma.descricao, linha);
                aplicarRetornoMDFe(lido, false);
                exibirRetornoMDFe(lido);
                // Reached only when reading, applying and showing all succeeded, so a failed line
                // leaves the previous result in place.
                retorno = lido;
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                if (localizada)
                    RestauraFormaEmissaoMDFe(Selecao.FieldByName("ID_MDFE").AsFloat());
                exibirLog(e.what(), clRed);
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    return retorno;
}

void TF_eDoc::setarFormaEmissaoMDFe(TMDFe& documento)
{
    // The form comes from the combo at this moment, not from the document, so a call made later
    // stores whatever mode is then chosen. Each CASE has no ELSE and gives NULL for form 1, which
    // clears the date and reason of an earlier contingency. The block commits, so the change
    // stands whatever happens afterwards.
    const TFormaEmissao forma = retornaFormaEmissaoMDFe();
    documento.descricaoFormaEmissao = forma.descricao;
    // The database's message follows the text directly, on the same line.
    ExecutaBlocoEm("Data_Base",
                   {"BEGIN",
                    "  UPDATE TALVO_FIS.MDFE SET FORMA_EMISSAO = :FORMA,",
                    "         CONTINGENCIA_DATA = CASE WHEN :FORMA = 2 THEN SYSDATE END,",
                    "         CONTINGENCIA_JUSTIFICATIVA = CASE WHEN :FORMA = 2 THEN :MOTIVO END",
                    "   WHERE ID_MDFE = :ID_MDFE;",
                    "  COMMIT;",
                    "END;"},
                   {{"FORMA", Variant(forma.codigo)},
                    {"MOTIVO", Variant(lerMotivoContingencia())},
                    {"ID_MDFE", Variant(documento.id_mdfe)}},
                   "Problemas ao setar a forma de Emissão do MDFe! ");
}

// After a line that could not be applied the mode is stored again; the line's error is the one
// reported, so a failure of this store is left out of the log.
void TF_eDoc::RestauraFormaEmissaoMDFe(double IdMDFe)
{
    TMDFe documento;
    documento.id_mdfe = IdMDFe;
    try {
        setarFormaEmissaoMDFe(documento);
    } catch (const std::runtime_error&) {
        return;
    }
}

// Moves the document to processing and records the database user as the sender. It commits by
// itself, so a later rollback does not undo it.
void TF_eDoc::setarSituacaoMDFeProcessamento(double IdMDFe)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = TRIM(USER)",
                  "   WHERE ID_MDFE = :ID_MDFE;",
                  "  COMMIT;",
                  "END;"},
                 {{"ID_MDFE", Variant(IdMDFe)}}, "Problemas ao setar a MDFe em processamento");
}

// Settles documents left in P, only in normal mode. Selecao must be the selection that
// validarOperacaoMDFe reads, since that call also places it on the first row.
void TF_eDoc::resolverMDFe(Query& Selecao)
{
    RichProgresso->Clear();
    if (retornaFormaEmissaoMDFe().codigo != 1) {
        MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", MsgDlgType::Warning, mbOK);
        return;
    }
    try {
        if (!validarOperacaoMDFe("R"))
            return;
        if (!Selecao.IsEmpty())
            consultarStatusServicoMDFe();
        // resolverDocumentoMDFe logs its own errors and returns, so one failing document does not
        // stop the next; only an EAbort ends the loop early.
        for (; !Selecao.Eof(); Selecao.Next()) {
            resolverDocumentoMDFe(Selecao.FieldByName("ID_MDFE").AsFloat(), Selecao.FieldByName("CHAVE_ACESSO").AsString());
            exibirLog("", clBlack);
        }
        reselecionarDocumentos(Selecao);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        reselecionarDocumentos(Selecao);
        exibirLog(e.what(), clRed);
    }
}

// A resolve refused by the manager puts the MDF-e back in typing (and discards it there); a
// failure to reach the manager leaves it in processing, as its fate at the manager is unknown.
TRetornoManager TF_eDoc::resolverDocumentoMDFe(double IdMDFe, const std::string& Chave)
{
    TRetornoManager resultado;
    try {
        exibirLog("Consultando MDFe ...", clBlack);
        // The manager is asked first because the document may have been settled there since; what
        // it reports decides whether a resolve is needed at all.
        consultarMDFe(Chave, resultado, IdMDFe);
        const std::string s = resultado.situacao;
        // Only these unfinished states lead to a resolve, and an empty one counts among them. For
        // any other state the result of the query above is applied as it is.
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "REJEITADA") {
            exibirLog("Setando parâmetros ...", clBlack);
            exibirLog("Resolvendo MDFe...", clBlack);
            const std::string resposta =
                ManagerPost("/ManagerAPIWeb/mdfe/resolve", {U_eDoc::CampoPost("chaveNota", Chave)});
            Registra_Log_Retorno("F_eDoc", "insert",
                                 "Resolve MDFE - " + Q_MDFe.FieldByName("NUMERO_MDFE").AsString() + " - " +
                                     platform::text::Trim(Primeiros(resposta, 1800)));
            try {
                validaException(resposta);
            } catch (const EManagerEDoc& e) {
                setarSituacaoMDFeDigitacao(IdMDFe);
                // When the manager says it does not know the document there is nothing to discard
                // there. In both cases the exception goes on to the outer handler, so no result is
                // applied over the state just stored.
                if (!Contem(e.what(), "EspdManCTeHandleNotFoundException"))
                    descartarMDFe(Chave);
                throw;
            }
            lerRetornoManager(IdMDFe, Chave, resultado, true, {}, {});
        } else if (resultado.descricaoRetorno.empty()) {
            // Used only when the manager gave no text of its own, so that the user still gets an
            // explanation.
            resultado.descricaoRetorno = "MDFe Resolvido, faça as correções e transmita novamente";
        }
        exibirLog("Processando retorno...", clBlack);
        aplicarRetornoMDFe(resultado, true);
        exibirRetornoMDFe(resultado);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
    // After a logged error this still returns what had been read up to that point.
    return resultado;
}

// The list comes back with the new states and the processed rows ticked.
void TF_eDoc::reselecionarDocumentos(Query& Selecao)
{
    try {
        Q_MDFe.Close();
        Q_MDFe.Open();
        // Ends a transaction still open on the connection. The states stored by the blocks above
        // have their own COMMIT and are not affected.
        if (auto& banco = *platform::db::Database::Find("Data_Base"); banco.InTransaction())
            banco.Rollback();
        for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
            // The first row that cannot be ticked ends the walk.
            if (!Q_MDFe.Locate("ID_MDFE", Selecao.FieldByName("ID_MDFE").AsVariant()))
                break;
            Q_MDFe.Edit();
            Q_MDFe.FieldByName("SEL").SetValue(Variant(1));
            Q_MDFe.Post();
        }
    } catch (const std::exception& e) {
        // Logged rather than thrown, because the callers also run this inside their own handlers
        // and still have an error to report.
        exibirLog(e.what(), clBlack);
    }
}
