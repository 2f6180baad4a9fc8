/*
 * Runs the user's actions on the selected MDF-e: cancel, close, add a driver, send by email,
 * export the XML and preview the PDF. The event actions walk the selection, reopen a detail query
 * for each document, post its fields to the manager and check the answer with validaException
 * before they write locally. Cancelling and adding a driver keep the post and the local write in
 * one transaction, while closing commits first and then takes the new state from a fresh query.
 * Per-document methods report failure by throwing, which stops the loop; the cancel and close
 * facades turn that into a red log line. Email is the exception, as it logs its own errors and
 * lets the loop go on.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/os/Files.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"

#include <ctime>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Names the same database as the WithQuery calls, so that their statements fall under a
// Transaction opened on it.
platform::db::Database& Banco() { return *platform::db::Database::Find("Data_Base"); }

void Abre(Query& q, double IdMDFe)
{
    // An open query would keep the rows of the previous document, so it is closed before the
    // parameter changes. It may come back empty.
    q.Close();
    q.ParamByName("ID_MDFE").SetValue(Variant(IdMDFe));
    q.Open();
}

// The numbers of the selected MDF-e whose state does not begin with one of the letters.
std::string Recusadas(Query& Selecao, const std::string& Letras)
{
    std::string lista;
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        const std::string s = Selecao.FieldByName("SITUACAO_MDFE").AsString();
        // Only the first letter is compared, and an empty state is refused as well. With "AE" and
        // the rows 10 'A', 11 'D' and 12 'P' the list becomes "11,12".
        if (s.empty() || Letras.find(s[0]) == std::string::npos)
            lista += (lista.empty() ? "" : ",") + Selecao.FieldByName("NUMERO_MDFE").AsString();
    }
    // The scan ran to the end; going back to the first row gives the caller a usable cursor.
    Selecao.First();
    return lista;
}

// The selection check of an action: refused numbers first, then the empty selection.
bool VerificaSelecao(Query& Selecao, const std::string& Letras, const std::string& Antes, const std::string& Depois)
{
    // One refused document blocks the whole action, including the acceptable ones. An empty
    // selection yields no numbers and so reaches the second check.
    const std::string recusadas = Recusadas(Selecao, Letras);
    if (!recusadas.empty()) {
        MessageDlg(Antes + recusadas + Depois, MsgDlgType::Warning, mbOK);
        return false;
    }
    if (Selecao.IsEmpty()) {
        MessageDlg("Atenção! Selecione uma MDFe para prosseguir! ", MsgDlgType::Warning, mbOK);
        return false;
    }
    return true;
}

std::string Campo(const std::string& resposta, std::size_t& inicio, const std::string& delimitador)
{
    // Reads one field and moves inicio behind its delimiter. With "77;135;ok" and ";" the first
    // call gives "77" and sets inicio to 3, the second gives "135" and sets it to 7. Without
    // another delimiter the rest is returned and inicio becomes the text's length, so a further
    // call gives an empty field instead of running out of range.
    const auto fim = resposta.find(delimitador, inicio);
    std::string valor = resposta.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    inicio = fim == std::string::npos ? resposta.size() : fim + delimitador.size();
    return valor;
}

}

void TF_eDoc::cancelarFacadeMDFe()
{
    Query& selecao = selecionarMDFe();
    // Selection check and question come before anything is cleared, so a refusal or a "no" leaves
    // the log and cancelamento_ as the check left them.
    if (!validarCancelamentoMDFe(selecao))
        return;
    if (MessageDlg("Deseja realmente Cancelar esta(s) MDFe(s)?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    reabrirParametrosVendas();
    RichProgresso->Clear();
    // Drops the reason and choice of an earlier cancellation; the dialog in cancelarMDFe has to
    // set them anew.
    cancelamento_ = {};
    SemBotoesMDFe([&] {
        try {
            cancelarMDFe(selecao);
        } catch (const EAbort&) {
            // EAbort passes through without a log line or a new selection; other exceptions end
            // here and are shown in red.
            throw;
        } catch (const std::exception& e) {
            reselecionarDocumentos(selecao);
            exibirLog(e.what(), clRed);
        }
    });
}

bool TF_eDoc::validarCancelamentoMDFe(Query& Selecao)
{
    cancelamento_.reimprime = 0;
    return VerificaSelecao(Selecao, "AE", "Não é permitido o cancelamento da(s) MDFe(s) ",
                           " pois somente é permitido o cancelamento de MDFe Autorizadas! ");
}

void TF_eDoc::cancelarMDFe(Query& Selecao)
{
    // The form receives this object, and cancelamento_ is read right after it. Without
    // cancelamento_nota nothing is sent. The one justification entered applies to each document of
    // the loop.
    TF_eDocCancelamento::Mostra(*this);
    if (!cancelamento_.cancelamento_nota)
        return;
    consultarStatusServicoMDFe();
    // A throw for one document skips the rest and the reselection below; cancelarFacadeMDFe then
    // reselects in its handler. Documents cancelled earlier in the loop keep their own committed
    // transactions.
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        cancelarDocumentoMDFe(Selecao.FieldByName("ID_MDFE").AsFloat());
    reselecionarDocumentos(Selecao);
}

// The answer and the state 'C' share one transaction.
void TF_eDoc::cancelarDocumentoMDFe(double IdMDFe)
{
    // Reads the state again for this document instead of relying on the selection, which may be
    // older. A wrong state only shows a message, so the loop goes on with the next one.
    Abre(Q_CancelamentoMDFe, IdMDFe);
    if (Q_CancelamentoMDFe.FieldByName("SITUACAO_MDFE").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!", MsgDlgType::Warning,
                   mbOK);
        return;
    }
    // Marked as in processing before the transaction opens, so this change is not part of what the
    // transaction covers.
    setarSituacaoMDFeProcessamento(IdMDFe);
    retornoCancelamento.clear();
    if (!cancelamento_.cancelamento_nota)
        return;
    try {
        exibirLog("Configurando Cancelamento...", clBlack);
        // Commit is reached only after the manager's answer was accepted and the update ran; an
        // exception in between leaves the scope without it.
        platform::db::Transaction transacao(Banco());
        const std::vector<std::string> corpo = {
            U_eDoc::CampoPost("ChaveNota", Q_CancelamentoMDFe.FieldByName("CHAVE_ACESSO").AsString()),
            U_eDoc::CampoPost("Justificativa", cancelamento_.justificativa),
            U_eDoc::CampoPost("DHEvento", Q_CancelamentoMDFe.FieldByName("DATA_HORA_EVENTO").AsString())};
        exibirLog("Carregando dados Cancelamento...", clBlack);
        exibirLog("Recebendo Retorno...", clBlack);
        const std::string resposta = ManagerPost("/ManagerAPIWeb/mdfe/cancela", corpo);
        validaException(resposta);
        std::string status;
        validaRetornoCancelamentoMDFe(resposta, status, IdMDFe);
        transacao.Commit();
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

void TF_eDoc::validaRetornoCancelamentoMDFe(const std::string& Resposta, std::string& Status, double IdMDFe)
{
    std::size_t inicio = 0;
    // The answer is read in order: protocol, status, then the remaining text, which may itself
    // contain the delimiter. With ";" as delimiter, "77;135;ok;1" gives protocol "77", status
    // "135" and the text "ok;1".
    const std::string protocolo = Campo(Resposta, inicio, delimitador);
    Status = Campo(Resposta, inicio, delimitador);
    retornoCancelamento = Resposta.substr(inicio);
    // Any other status turns the manager's text into the error message, which travels up to the
    // red log line of cancelarFacadeMDFe. retornoCancelamento is set before this test and so holds
    // the text in both cases.
    if (Status != "135")
        throw std::runtime_error(retornoCancelamento);
    // A plain statement rather than BlocoMDFe, whose COMMIT would end the transaction of
    // cancelarDocumentoMDFe too early.
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("UPDATE TALVO_FIS.MDFE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,");
        q.SQL().Add("       JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER),");
        q.SQL().Add("       SITUACAO_MDFE = 'C'");
        q.SQL().Add(" WHERE ID_MDFE = :ID_MDFE");
        q.ParamByName("PROTOCOLO").SetValue(Variant(protocolo));
        q.ParamByName("JUSTIFICATIVA").SetValue(Variant(cancelamento_.justificativa));
        q.ParamByName("ID_MDFE").SetValue(Variant(IdMDFe));
        q.ExecSQL();
    });
    exibirLog("", clGreen);
    exibirLog(retornoCancelamento, clGreen);
}

void TF_eDoc::btnEncerraClick(Component*)
{
    encerrarFacade();
}

void TF_eDoc::encerrarFacade()
{
    if (!abaMDFeAtiva())
        return;
    if (MessageDlg("Deseja realmente Encerrar esta(s) MDFe(s)?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    RichProgresso->Clear();
    // The selection's states are not checked here; encerrarDocumentoMDFe tests each document. An
    // empty selection just runs through the loop without sending an event.
    SemBotoesMDFe([this] {
        Query& selecao = selecionarMDFe();
        try {
            encerrarMDFe(selecao);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            reselecionarDocumentos(selecao);
            exibirLog("", clRed);
            exibirLog(e.what(), clRed);
        }
    });
}

void TF_eDoc::encerrarMDFe(Query& Selecao)
{
    consultarStatusServicoMDFe();
    // Documents are closed one by one, and the first exception leaves the remaining ones unsent.
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        encerrarDocumentoMDFe(Selecao.FieldByName("ID_MDFE").AsFloat());
    reselecionarDocumentos(Selecao);
}

void TF_eDoc::encerrarDocumentoMDFe(double IdMDFe)
{
    Abre(Q_EncerramentoMDFe, IdMDFe);
    // Only the exact state 'A' goes on. Others show a message and return normally, so the loop
    // continues.
    if (Q_EncerramentoMDFe.FieldByName("SITUACAO_MDFE").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!", MsgDlgType::Warning,
                   mbOK);
        return;
    }
    try {
        exibirLog("Configurando Encerramento...", clBlack);
        platform::db::Transaction transacao(Banco());
        const auto campo = [this](const char* nome) { return Q_EncerramentoMDFe.FieldByName(nome).AsString(); };
        const std::string chave = campo("CHAVE_ACESSO");
        const std::vector<std::string> corpo = {
            U_eDoc::CampoPost("ChaveNota", chave),
            U_eDoc::CampoPost("DHEvento", campo("DATA_HORA_EVENTO")),
            U_eDoc::CampoPost("NumProtocolo", campo("NUMERO_PROTOCOLO")),
            U_eDoc::CampoPost("SequenciaEvento", "1"),
            U_eDoc::CampoPost("DataEncerramento", campo("DATA_ENCERRAMENTO_MDFE")),
            U_eDoc::CampoPost("CodUfEncerramento", campo("EMITENTE_UF_CODIGO_IBGE")),
            U_eDoc::CampoPost("CodMunicipioEncerramento", campo("EMITENTE_MUNICIPIO_CODIGO"))};
        exibirLog("Carregando dados Encerramento...", clBlack);
        exibirLog("Recebendo Retorno...", clBlack);
        const std::string resposta = ManagerPost("/ManagerAPIWeb/mdfe/encerra", corpo);
        validaException(resposta);
        exibirLog(resposta, clRed);
        exibirLog("Processando retorno...", clBlack);
        // Committed before the follow-up, because setarSituacaoMDFeEncerrado runs a block with its
        // own COMMIT.
        transacao.Commit();
        TRetornoManager consulta;
        // The closing answer itself does not decide the state. The manager is asked again, and the
        // row becomes 'E' only if it now reports 'E'; the log shows the reported result either
        // way.
        consultarMDFe(chave, consulta, IdMDFe);
        setarSituacaoMDFeEncerrado(consulta);
        exibirRetornoMDFe(consulta);
    } catch (const std::exception& e) {
        // The red message this dialog points to is written by encerrarFacade once the exception
        // arrives there. The handler also covers the query after the commit, so the dialog alone
        // does not prove that the manager refused the closing.
        MessageDlg("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho no "
                   "campo \"Progresso\" !",
                   MsgDlgType::Error, mbOK);
        throw std::runtime_error(e.what());
    }
}

void TF_eDoc::btnInserirCondutorClick(Component*)
{
    // Called for its effect on the selection; the returned query is dropped, since
    // inserirCondutorMDFe opens Q_MDFeSelecionado itself.
    selecionarMDFe();
    inserirCondutorMDFe();
}

Variant TF_eDoc::pesquisarCondutor()
{
    // Offers only employees whose function is configured as driver in config_talvo.
    // inserirCondutorMDFe uses the result as the employee code and takes null as no choice.
    return F_PesquisaGlobal5->Open("SELECT f.codigo_funcionario \"Código\", e.cpf_cnpj \"CPF\", f.nome \"Nome\" FROM "
                          "talvo_rh.funcionario f, talvo_ven.entidade e WHERE f.id_entidade = e.id_entidade and "
                          "f.codigo_funcao in (select c.codigo_funcao_motorista from talvo.config_talvo c) ORDER BY "
                          "f.codigo_funcionario",
                          1, 2, 3, pgWordSearch, "");
}

void TF_eDoc::inserirCondutorMDFe()
{
    const Variant codigo = pesquisarCondutor();
    if (codigo.IsNull())
        return;
    Q_DadosCondutorMDFe.Close();
    Q_DadosCondutorMDFe.ParamByName("CODIGO").SetValue(codigo);
    Q_DadosCondutorMDFe.Open();
    exibirLog("Configurando a Inserção do Condutor...", clBlack);
    if (Q_DadosCondutorMDFe.IsEmpty()) {
        exibirLog("Condutor " + codigo.AsString() + "não localizado...", clRed);
        return;
    }
    Query& selecao = Q_MDFeSelecionado;
    // Reopened so that the loop works on current rows. The chosen driver is added to each of them.
    selecao.Close();
    selecao.Open();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (selecao.FieldByName("SITUACAO_MDFE").AsString() != "A") {
            MessageDlg("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!",
                       MsgDlgType::Warning, mbOK);
            // The first document in another state ends the whole action and clears the log.
            // Drivers already added to earlier documents stay, as each document has its own
            // transaction.
            RichProgresso->Clear();
            return;
        }
        const double id = selecao.FieldByName("ID_MDFE").AsFloat();
        try {
            exibirLog("Configurando a Inserção do Condutor...", clBlack);
            platform::db::Transaction transacao(Banco());
            // The closing query is reused here because it also supplies the event time and the
            // protocol number; no closing is sent.
            Abre(Q_EncerramentoMDFe, id);
            const std::vector<std::string> corpo = {
                U_eDoc::CampoPost("ChaveNota", selecao.FieldByName("CHAVE_ACESSO").AsString()),
                U_eDoc::CampoPost("DHEvento", Q_EncerramentoMDFe.FieldByName("DATA_HORA_EVENTO").AsString()),
                U_eDoc::CampoPost("NumProtocolo", Q_EncerramentoMDFe.FieldByName("NUMERO_PROTOCOLO").AsString()),
                U_eDoc::CampoPost("SequenciaEvento", "1"),
                U_eDoc::CampoPost("Documento", "ICO"),
                U_eDoc::CampoPost("NomeCondutor", Q_DadosCondutorMDFe.FieldByName("NOME").AsString()),
                U_eDoc::CampoPost("CPFCondutor", Q_DadosCondutorMDFe.FieldByName("CPF_CNPJ").AsString())};
            exibirLog("Carregando dados Condutor...", clBlack);
            exibirLog("Recebendo Retorno...", clBlack);
            // The local row is written only after the manager's answer passes the check, so a
            // refused driver is not recorded in MDFE_MOTORISTA.
            validaException(ManagerPost("/ManagerAPIWeb/mdfe/inccond", corpo));
            gravarCondutorMDFe(Q_DadosCondutorMDFe, id);
            transacao.Commit();
        } catch (const std::exception& e) {
            throw std::runtime_error(e.what());
        }
    }
}

void TF_eDoc::gravarCondutorMDFe(Query& Condutor, double IdMDFe)
{
    // Does not commit; the Transaction in inserirCondutorMDFe does. Condutor must stand on the
    // driver's row and also supply ID_ENTIDADE, which the manager is not sent.
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("INSERT INTO TALVO_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, ID_ENTIDADE, NOME, CPF)");
        q.SQL().Add("VALUES (TALVO_FIS.SQ_MDFE_MOTORISTA.NEXTVAL, :ID_MDFE, :ID_ENTIDADE, :NOME, :CPF)");
        q.ParamByName("ID_MDFE").SetValue(Variant(IdMDFe));
        q.ParamByName("ID_ENTIDADE").SetValue(Condutor.FieldByName("ID_ENTIDADE").AsVariant());
        q.ParamByName("NOME").SetValue(Condutor.FieldByName("NOME").AsVariant());
        q.ParamByName("CPF").SetValue(Condutor.FieldByName("CPF_CNPJ").AsVariant());
        q.ExecSQL();
    });
}

bool TF_eDoc::verificaSelecaoReenviarEmailMDFe(Query& Selecao)
{
    // Accepts states beginning with 'A' or 'C'. With documents 7 'A' and 8 'E' the message names
    // 8, and 7 is not sent either.
    return VerificaSelecao(Selecao, "AC", "Para a(s) mdfe(s) ",
                           " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes "
                           "Autorizadas ou Canceladas! ");
}

void TF_eDoc::gerenciaReenvioEmailsMDFe(Query& Selecao)
{
    // enviarEmailMDFe catches its own exceptions, so a document that fails does not keep the next
    // ones from being sent.
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        enviarEmailMDFe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), Selecao.FieldByName("ID_MDFE").AsFloat(),
                        Selecao.FieldByName("NUMERO_MDFE").AsString());
}

void TF_eDoc::enviarEmailMDFe(const std::string& Chave, double IdMDFe, const std::string& Numero)
{
    try {
        exibirLog("Configurando envio de email...", clBlack);
        exibirLog("Carregando parâmetros...", clBlack);
        Abre(Q_MDFeEmail, IdMDFe);
        // One request per address. A failure skips the document's remaining addresses, while those
        // already served stay sent; with no address on file no request is made.
        for (Q_MDFeEmail.First(); !Q_MDFeEmail.Eof(); Q_MDFeEmail.Next()) {
            const std::string destinatario = Q_MDFeEmail.FieldByName("EMAIL").AsString();
            const std::string campos = U_eDoc::TextoLista(
                {"EmailDestinatario=" + destinatario, "ChaveNota=" + Chave, "EmailCCo=", "EmailCC=",
                 "Assunto=Envio de Manifesto Eletrônico de Documentos Fiscais",
                 "Texto=Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais", "AnexaPDF=1"});
            exibirLog("Enviando email...", clBlack);
            // The joined list is encoded as a whole and posted as a single element, unlike the
            // event requests, which pass one CampoPost per field.
            const std::string resposta = ManagerPost("/ManagerAPIWeb/mdfe/email", {U_CodificaTextoURL::CodificaTextoURL(campos)});
            exibirLog("Recuperando retorno...", clBlack);
            validaException(resposta);
            exibirLog(resposta + "! MDFe: " + Numero + " ! Destinatário :" + destinatario, clGreen);
        }
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        exibirLog(e.what(), clRed);
    }
}

bool TF_eDoc::verificaSelecaoExportaXMLMDFe(Query& Selecao)
{
    return VerificaSelecao(Selecao, "AC", "O(s) MDFe(s) ",
                           " selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes "
                           "Autorizados ou Cancelados! ");
}

void TF_eDoc::exportarXmlMDFe(const std::string& Chave, const std::string& Pasta)
{
    try {
        exibirLog("Recuperando XML", clBlack);
        const std::string xml = ManagerGet("/ManagerAPIWeb/mdfe/xml?ChaveNota=" + U_CodificaTextoURL::CodificaTextoURL(Chave));
        // Checked before writing, so that an exception answer does not end up on disk as an XML
        // file.
        validaException(xml);
        platform::os::WriteBinaryFile(std::filesystem::path(Pasta) / (U_TALVO::NomeArquivoValido(Chave) + ".xml"), xml);
    } catch (const std::exception& e) {
        // The user sees the dialog here and the same text is thrown on, so a caller that shows it
        // again would repeat it. The throw also tells a calling loop to stop.
        MessageDlg(std::string("Problemas ao exportar XML!\r") + e.what(), MsgDlgType::Error, mbOK);
        habilitarBotoes(true, false);
        throw std::runtime_error(std::string("Problemas ao exportar XML!\r") + e.what());
    }
}

// Each printable MDF-e's PDF is downloaded from the manager to the temporary folder, the files
// merged into one and opened; the downloaded parts are deleted.
void TF_eDoc::previewMDFe()
{
    SemBotoesMDFe([this] {
        Query& selecao = selecionarMDFe();
        if (selecao.IsEmpty()) {
            MessageDlg("Nenhum Documento Selecionado para ser Impresso!", MsgDlgType::Warning, mbOK);
            return;
        }
        std::string ignoradas;
        // Must be empty before the loop, since an empty list afterwards is taken to mean that
        // nothing can be printed.
        sDanfes.clear();
        const std::string pasta = GetNomeDiretorioTemp();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const std::string s = selecao.FieldByName("SITUACAO_MDFE").AsString();
            // Skipped only if both hold: a state other than 'E', 'A' and 'C', and FORMA_EMISSAO 1.
            // A 'P' with another form is therefore still downloaded, while a 'D' with form 1 is
            // listed as ignored.
            if (s != "E" && s != "A" && s != "C" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1) {
                ignoradas += (ignoradas.empty() ? "" : ", ") + selecao.FieldByName("NUMERO_MDFE").AsString();
                continue;
            }
            const std::string chave = selecao.FieldByName("CHAVE_ACESSO").AsString();
            // The file name is appended directly to pasta, which therefore has to end in a
            // separator.
            baixarDocumento("/ManagerAPIWeb/mdfe/imprime?ChaveNota=" + U_CodificaTextoURL::CodificaTextoURL(chave) + "&Url=1",
                            pasta + U_TALVO::NomeArquivoValido(chave) + ".pdf");
        }
        const std::string aviso = "Os Documentos " + ignoradas +
                                  " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!";
        // Leaves only the lambda, so SemBotoesMDFe still gets control back.
        if (sDanfes.empty()) {
            MessageDlg(aviso, MsgDlgType::Warning, mbOK);
            return;
        }
        const std::string pdf = juntarDocumentos("MDFe");
        // The merged file is about to be opened, so it is not deleted here; its path is kept in
        // arquivosMostrados_.
        arquivosMostrados_.arquivos.push_back(pdf);
        if (!ignoradas.empty())
            MessageDlg(aviso + "\rOS outros Documentos Selecionados foram impressos!", MsgDlgType::Warning, mbOK);
        U_TALVO::AbreArquivo(pdf);
    });
}
