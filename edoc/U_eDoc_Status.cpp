/*
 * Asks the eDoc manager over its web API for its status and emission mode, changes that mode, and
 * exports documents as XML files. Status answers are plain text, cut from left to right at fixed
 * markers and then spread over the form's labels and mode combo. Problems with the manager end in
 * exibirFalhaComunicacao, which swaps the working groups for a message panel and switches the
 * buttons. An export runs from the facade, which checks the selection and asks for a folder,
 * through gerenciaExportacao, which picks the exporter for each row.
 */
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/os/TextFile.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

using namespace platform::ui;
using platform::text::Trim;
using platform::text::Variant;

namespace U_eDoc {

namespace {

// The separators turn into blanks before the trim, so one left at the end of a cut piece
// disappears with the outer blanks.
std::string Limpo(std::string texto)
{
    for (char& c : texto)
        if (c == '|' || c == ';')
            c = ' ';
    return Trim(texto);
}

}

// A missing marker gives an empty text here, while textoDepoisMarca gives the whole text back.
std::string textoAntesMarca(const std::string& Texto, const char* Marca)
{
    const auto pos = Texto.find(Marca);
    return pos == std::string::npos ? std::string() : Limpo(Texto.substr(0, pos));
}

// Returning the text untouched when the marker is missing lets the search for the following
// markers go on. Salto drops that many more characters after the marker: "SCAN=abc|X" cut at
// "SCAN=" with a Salto of 4 leaves "X".
std::string textoDepoisMarca(const std::string& Texto, const char* Marca, std::size_t Salto)
{
    const auto pos = Texto.find(Marca);
    if (pos == std::string::npos)
        return Texto;
    const auto inicio = pos + std::string_view(Marca).size() + Salto;
    // substr throws when it starts beyond the end, which a Salto longer than the remaining text
    // would cause.
    return inicio >= Texto.size() ? std::string() : Texto.substr(inicio);
}

// The markers must come in the order used below, because each cut throws away what stands before
// it. With a Salto of 4,
// "AMBIENTE=Teste|MODOATUAL=Normal|SCAN=abc|Ok|NORMAL=abc|Ativo|[Estatística]" gives "Teste",
// "Normal", "Ok" and "Ativo". A field whose closing marker is missing stays empty.
StatusManager lerStatusManager(const std::string& Resposta, std::size_t Salto)
{
    std::string texto;
    // Each line break, CR LF or either alone, becomes one blank.
    for (std::size_t i = 0; i < Resposta.size(); ++i) {
        const char c = Resposta[i];
        if (c == '\r' || c == '\n') {
            texto += ' ';
            if (c == '\r' && i + 1 < Resposta.size() && Resposta[i + 1] == '\n')
                ++i;
        } else {
            texto += c;
        }
    }
    texto = Trim(texto);
    StatusManager status;
    texto = textoDepoisMarca(texto, "AMBIENTE=", 0);
    status.Ambiente = textoAntesMarca(texto, "MODOATUAL");
    texto = textoDepoisMarca(texto, "MODOATUAL=", 0);
    status.Modo = textoAntesMarca(texto, "SCAN=");
    texto = textoDepoisMarca(texto, "SCAN=", Salto);
    status.SitScan = textoAntesMarca(texto, "NORMAL=");
    texto = textoDepoisMarca(texto, "NORMAL=", Salto);
    status.SitSefaz = textoAntesMarca(texto, "[Estatística]");
    return status;
}

// The comparison is exact, case included. An unknown mode gives -1, on which validarStatus leaves
// the combo alone.
int indiceModoManager(const std::string& Modo)
{
    static const std::pair<const char*, int> indices[] = {
        {"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"SVCAN", 2}, {"SVCRS", 2}, {"EPEC", 3}};
    for (const auto& [palavra, indice] : indices)
        if (Modo == palavra)
            return indice;
    return -1;
}

// Turns a hyphenated mode name into the manager's word, so "SVC-AN" becomes "SVCAN"; a name not in
// the table, such as "Normal", goes through unchanged.
std::string palavraModoManager(const std::string& Modo)
{
    static const std::pair<const char*, const char*> palavras[] = {
        {"FS-DA", "FSDA"}, {"SVC-AN", "SVCAN"}, {"SVC-RS", "SVCRS"}};
    for (const auto& [modo, palavra] : palavras)
        if (Modo == modo)
            return palavra;
    return Modo;
}

}

// "Atenção! " and the expiry the manager reports, in the failure panel that stops the actions.
bool TF_eDoc::verificarCertificadoVencido(const std::string& Resposta)
{
    // The search runs on an upper-case copy but the cut below is made in Resposta, which relies on
    // both having the same length. The cut is simply shorter when fewer than 43 characters remain.
    const auto pos = platform::text::UpperCase(Resposta).find("CERTIFICADO VENCIDO EM");
    if (pos != std::string::npos) {
        exibirFalhaComunicacao(true, "Atenção! " + Resposta.substr(pos, 43));
        return true;
    }
    // Hiding a panel not shown would switch the buttons back on in the middle of an action.
    if (pnlStatusComunicacaoManager->Visible)
        exibirFalhaComunicacao(false, {});
    return false;
}

// Spreads the parsed status over the form and returns the manager's mode word, which
// atualizarStatusNFe compares with "EPEC". With an unknown mode the combo keeps its item, and Tag
// and the contingency reason box follow that item.
std::string TF_eDoc::validarStatus(const std::string& Resposta)
{
    const U_eDoc::StatusManager status = U_eDoc::lerStatusManager(Resposta, 4);
    lblAmbiente->Caption = status.Ambiente;
    const int indice = U_eDoc::indiceModoManager(status.Modo);
    if (indice >= 0)
        comboModo->SetItemIndex(indice);
    comboModo->Tag = comboModo->ItemIndex();
    GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() != 0;
    lblScan->Caption = status.SitScan;
    lblSefaz->Caption = status.SitSefaz;
    return status.Modo;
}

void TF_eDoc::atualizarStatusNFe()
{
    const std::string forma = lerFormaEmissaoNFe().descricao;
    // A disabled button also ends the call. As the button is disabled just before the request, a
    // second call made meanwhile returns here.
    if (U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860" || !btnAtualizaStatus->Enabled ||
        forma == "FS-DA" || forma == "EPEC")
        return;
    btnAtualizaStatus->Enabled = false;
    exibirLog("Consultando Status do Serviço...", clBlack);
    const std::string resposta = ManagerGet("/ManagerAPIWeb/nfe/status");
    if (verificarCertificadoVencido(resposta))
        return;
    montarModosNFe();
    // In EPEC the answer is not put through validaException and the timer is switched off; in any
    // other mode the timer is switched on once the answer has passed.
    const bool epec = validarStatus(resposta) == "EPEC";
    if (!epec)
        validaException(resposta);
    TimerAtualizaStatus->SetEnabled(!epec);
    RichProgresso->Clear();
}

// The CT-e pages keep only whether the manager's CT-e mode is contingency; the others select
// the combo's item of the manager's mode.
void TF_eDoc::lerModoEmissao()
{
    try {
        if (abaCTeAtiva()) {
            vModoCTeContingencia = retornaModoCTe() == "CONTINGENCIA";
            exibirFalhaComunicacao(false, {});
            return;
        }
        std::string modo;
        const std::string resposta =
            ManagerGet(abaMDFeAtiva() ? "/ManagerAPIWeb/mdfe/modo?getconfig" : "/ManagerAPIWeb/nfe/modo?getconfig");
        std::size_t inicio = 0;
        // The <= allows one last pass at the very end of the text, where substr still gives an
        // empty line. Trim removes the CR of a CR LF ending, and if several lines carry the mode,
        // the last one wins.
        while (inicio <= resposta.size()) {
            const auto fim = resposta.find('\n', inicio);
            const std::string linha = Trim(resposta.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
            // 13 is the length of "ModoOperacao=", so "ModoOperacao=svcan" yields "SVCAN", which
            // selects item 2 below.
            if (linha.rfind("ModoOperacao=", 0) == 0)
                modo = platform::text::UpperCase(Trim(linha.substr(13)));
            if (fim == std::string::npos)
                break;
            inicio = fim + 1;
        }
        static const std::pair<const char*, int> indices[] = {{"NORMAL", 0}, {"FSDA", 1}, {"FS", 1},
                                                              {"SVCAN", 2},  {"SVCRS", 2}, {"EPEC", 3}};
        // The size test skips an index that the combo has no item for; in that case, as with an
        // unknown mode, the selection stays as it was.
        for (const auto& [palavra, indice] : indices)
            if (modo == palavra && indice < static_cast<int>(comboModo->Items.size()))
                comboModo->SetItemIndex(indice);
        GroupBoxMotivoContingencia->Visible = comboModo->ItemIndex() != 0;
        exibirFalhaComunicacao(false, {});
    } catch (const EAbort&) {
        // Passed on before the general handler, which would show a deliberate stop as a
        // communication failure.
        throw;
    } catch (const std::exception& e) {
        FSemControle = true;
        exibirFalhaComunicacao(true, std::string("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está "
                                                 "ativo. [") +
                                         e.what() + "]");
    }
}

// The panel and the two working groups are shown in opposition, and the buttons follow the groups,
// so a call with false also brings the form back to work. A text over 99 characters is set small
// and to the left; a shorter one is large, bold and centred, moved down by two line breaks.
void TF_eDoc::exibirFalhaComunicacao(bool Visivel, const std::string& Texto)
{
    const bool longo = Texto.size() > 99;
    MemoMensagemFalhaComunicacao->Caption = longo ? Texto : "\r\n\r\n" + Texto;
    MemoMensagemFalhaComunicacao->Font.Size = longo ? 8 : 12;
    MemoMensagemFalhaComunicacao->Font.Bold = !longo;
    MemoMensagemFalhaComunicacao->Alignment = longo ? TextAlign::Left : TextAlign::Center;
    pnlStatusComunicacaoManager->Visible = Visivel;
    GroupBoxProgresso->Visible = !Visivel;
    GroupBoxEdoc->Visible = !Visivel;
    habilitarBotoes(!Visivel, true);
}

// Logs what follows the first delimitador in the answer, or an empty line when there is none.
void TF_eDoc::validarModo(const std::string& Resposta)
{
    const auto pos = Resposta.find(delimitador);
    exibirLog(Trim(pos == std::string::npos ? std::string() : Resposta.substr(pos + delimitador.size())), clBlack);
}

void TF_eDoc::alterarModoNFe(const std::string& Modo)
{
    try {
        RichProgresso->Clear();
        exibirLog("Solicitando alteração de modo ...", clBlack);
        const std::string resposta =
            ManagerGet("/ManagerAPIWeb/nfe/modo?" + U_eDoc::CampoPost("Modo", U_eDoc::palavraModoManager(Modo)));
        exibirLog("recuperando retorno ...", clBlack);
        // Must come before the success message: an answer it rejects by exception goes to the
        // handler below, and the contingency reason box is left as it was.
        validaException(resposta);
        validarModo(resposta);
        const bool contingencia = platform::text::UpperCase(Modo) != "NORMAL";
        GroupBoxMotivoContingencia->Visible = contingencia;
        MessageDlg(contingencia ? "Modo de Emissão alterado com sucesso para Contingência " + Modo + "\r" +
                                      "Informe o Motivo da Contingência."
                                : "Modo de Emissão alterado com sucesso para " + Modo,
                   MsgDlgType::Information, mbOK);
    } catch (const std::exception& e) {
        MessageDlg(std::string("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                       e.what(),
                   MsgDlgType::Error, mbOK);
        // The requested mode was not confirmed, so the status is read again to bring the form back
        // to the manager's own mode, unless one of the conditions at the start of
        // atualizarStatusNFe ends that call at once.
        atualizarStatusNFe();
    }
}

void TF_eDoc::btnExportaClick(Component*)
{
    exportarXmlFacade();
}

void TF_eDoc::btnPreviewClick(Component*)
{
    previewFacade();
}

void TF_eDoc::btnImprimeClick(Component*)
{
    imprimeFacade();
}

void TF_eDoc::btnAtualizaStatusClick(Component*)
{
    atualizarStatusFacade();
}

// The key (or the NFS-e number) names the file: it is cleaned so that it cannot leave the folder.
void TF_eDoc::exportarXML(const std::string& chave, const std::string& pasta, double id)
{
    try {
        exibirLog("Recuperando XML", clBlack);
        // NFS-e is fetched by the note's id and the other notes by their key, so chave plays no
        // part on that page.
        if (PageControl1->ActivePage() == TabSheetNFSe) {
            exportarXMLNFSe(pasta, id);
            return;
        }
        const std::string xml = ManagerGet("/ManagerAPIWeb/nfe/xml?" + U_eDoc::CampoPost("ChaveNota", chave));
        validaException(xml);
        platform::os::WriteBinaryFile(std::filesystem::path(pasta) / platform::os::CleanFileName(chave + ".xml"), xml);
    } catch (const std::exception& e) {
        const std::string mensagem = std::string("Problemas ao exportar XML!\r") + e.what();
        MessageDlg(mensagem, MsgDlgType::Error, mbOK);
        habilitarBotoes(true, true);
        // Thrown again so that the loop in gerenciaExportacao stops at the first document that
        // fails and the facade logs the error instead of success. Files already written stay in
        // the folder.
        throw std::runtime_error(mensagem);
    }
}

// The answer is the XML file's address: downloaded, then written again as UTF-8 text.
void TF_eDoc::exportarXMLNFSe(const std::string& pasta, double id)
{
    Q_cancelamento.Close();
    Q_cancelamento.ParamByName("id_nota_fiscal").SetValue(Variant(id));
    Q_cancelamento.Open();
    const std::string data = platform::text::FormatDateTime("dd/mm/yyyy", Q_cancelamento.FieldByName("DATA_EMISSAO").AsDateTime());
    const std::string numero = Q_cancelamento.FieldByName("NUMERO_DOCUMENTO").AsString();
    // Both ranges are narrowed to a single note: for number 25, NInicial and NFinal are both 25,
    // and the two dates are its emission date.
    const std::string campos = U_eDoc::TextoLista(
        {"DtInicial=" + data, "DtFinal=" + data, "NInicial=" + numero, "NFinal=" + numero, "Tipo=EMISSAO",
         "NomeCidade=CARVELO", "URL=1",
         "CNPJ=" + Q_Parametros.FieldByName("CNPJ").AsString()});
    const std::string endereco =
        Trim(ManagerPost("/ManagerAPIWeb/nfse/exportaxml", {U_CodificaTextoURL::CodificaTextoURL(campos)}));
    const auto arquivo = std::filesystem::path(pasta) / platform::os::CleanFileName(numero + ".xml");
    IdHTTP1.DownloadToFile(endereco, arquivo);
    // The file is read in full as an argument before WriteTextFile starts, which is why the same
    // path can serve for both.
    platform::os::WriteTextFile(arquivo, platform::os::ReadTextFile(arquivo, platform::os::TextEncoding::Utf8),
                                platform::os::TextEncoding::Utf8);
}

// ID_NOTA_FISCAL is read only in the last branch, so the MDF-e and CT-e datasets need only
// CHAVE_ACESSO here.
void TF_eDoc::gerenciaExportacao(platform::db::Query& Selecao, const std::string& pasta)
{
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        if (abaMDFeAtiva())
            exportarXmlMDFe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), pasta);
        else if (abaCTeAtiva())
            exportarXmlCTe(Selecao.FieldByName("CHAVE_ACESSO").AsString(), pasta);
        else
            exportarXML(Selecao.FieldByName("CHAVE_ACESSO").AsString(), pasta,
                        Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat());
}

void TF_eDoc::exportarXmlFacade()
{
    if (documentoRecebido()) {
        // Set before the call, as processarDocumentoRecebido is given no argument saying which
        // action is wanted.
        vTipo = "Exportar";
        try {
            processarDocumentoRecebido();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), platform::ui::clRed);
        }
        return;
    }
    // Switches the buttons back on at every exit below: a refused selection, a "no", a folder
    // dialog closed without a choice, an error or success.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    try {
        if (abaMDFeAtiva()) {
            // The MDF-e check can refuse by returning false, while the CT-e and note checks refuse
            // by Abort.
            if (!verificaSelecaoExportaXMLMDFe(selecionarMDFe()))
                return;
        } else if (abaCTeAtiva()) {
            verificaSelecaoExportaXMLCTe(selecionarCTe());
        } else {
            verificaSelecaoExportaXml(selecionarNFe());
        }
        if (MessageDlg("Deseja realmente Exportar o XML?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return;
        habilitarBotoes(false, false);
        std::string pasta;
        if (!SelectDirectory("Selecione a pasta", "", pasta))
            return;
        RichProgresso->Clear();
        gerenciaExportacao(abaMDFeAtiva() ? selecionarMDFe() : abaCTeAtiva() ? selecionarCTe() : selecionarNFe(), pasta);
        exibirLog("", clGreen);
        // Reached only when no row threw, since the first failure jumps to the handlers below.
        exibirLog("Xml gerado com Sucesso no caminho: " + pasta, clGreen);
    } catch (const platform::db::EAbort&) {
        // The selection checks have already shown their warning before aborting, so the stop is
        // passed on without a line in the log.
        throw;
    } catch (const std::exception& e) {
        exibirLog("", clRed);
        exibirLog(e.what(), clRed);
    }
}
