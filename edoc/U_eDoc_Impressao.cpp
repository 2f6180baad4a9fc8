/*
 * Prints and previews the selected electronic documents. Each facade first handles a received
 * document, then routes by the active tab to the routine for that document type. Documents the
 * manager service renders are either printed by it directly or downloaded as PDFs, collected in
 * sDanfes and merged into one file; those it does not render are listed by id under a numbered IN
 * clause, from which the local conference reports are run. That list must be cleared before the
 * selection is walked and filled before the report query opens. Printing ends in one summary
 * message; previews leave their merged file for arquivosMostrados_ to delete.
 */
#include "edoc/U_eDoc.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "core/U_TALVO_Utilitarios.h"
#include "edoc/U_eDoc_Impressao_Relatorios.h"
#include "platform/os/Files.h"
#include "platform/os/Pdf.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Turns the buttons back on at the end of the scope, so early returns and exceptions cannot leave
// the window disabled. Declare it right after habilitarBotoes(false, false).
struct Reabilita {
    TF_eDoc& f;
    ~Reabilita() { f.habilitarBotoes(true, false); }
};

// Builds the list shown in messages: "12" added to an empty list gives "12", then "15" gives "12,
// 15".
void Junta(std::string& lista, const std::string& numero)
{
    lista += (lista.empty() ? "" : ", ") + numero;
}

// Authorised, or sent outside normal emission: the manager renders it.
bool RenderizadoPeloManager(Query& Selecao)
{
    return Selecao.FieldByName("SITUACAO").AsString() == "A" || Selecao.FieldByName("FORMA_EMISSAO").AsInteger() != 1;
}

// A cancelled note that may still be shown by the local report, marked as cancelled.
bool CanceladoComTarja(Query& Selecao)
{
    return Selecao.FieldByName("SITUACAO").AsString() == "C" &&
           Selecao.FieldByName("NFE_TARJA_CANCELADA").AsInteger() == 1;
}

const char* const kNenhumSelecionado = "Nenhum Documento Selecionado para ser Impresso!";

}

// Merged previews are deleted here rather than after AbreArquivo, because the user may still be
// looking at them.
TF_eDoc::ArquivosMostrados::~ArquivosMostrados()
{
    for (const auto& a : arquivos)
        platform::os::DeleteFile(a);
}

std::string TF_eDoc::GetNomeDiretorioTemp()
{
    std::string pasta = platform::os::Settings::Current().Get("edoc", "pasta_temporaria", U_TALVO::PastaTemporaria());
    // An empty folder is returned before back() is called, which is undefined on an empty string.
    if (pasta.empty())
        return pasta;
    // Callers append the file name directly, so the path must end in a slash.
    if (pasta.back() != '/')
        pasta += '/';
    std::filesystem::create_directories(pasta);
    return pasta;
}

// Two steps: the manager answers with the address of the PDF, then the PDF is fetched from there.
// validaException comes first so that an error reply is not taken for an address.
void TF_eDoc::baixarDocumento(const std::string& Caminho, const std::string& Arquivo)
{
    const std::string resposta = ManagerGet(Caminho);
    validaException(resposta);
    baixarEndereco(resposta, Arquivo);
}

// A plain download of the address: the manager's account does not go with it.
void TF_eDoc::baixarEndereco(const std::string& Resposta, const std::string& Arquivo)
{
    IdHTTP1.DownloadToFile(U_TALVO::TiraEspacos(Resposta), Arquivo);
    // Listed after the download has returned; a download that throws adds no part to the merge.
    sDanfes.push_back(Arquivo);
}

// Merges the files of sDanfes, in download order, into one PDF in the temporary folder and returns
// its path. The caller then owns that file and has to delete it or hand it to arquivosMostrados_.
std::string TF_eDoc::juntarDocumentos(const std::string& Prefixo)
{
    // Runs on leaving the function, after the merge or when it throws: the single PDFs are deleted
    // and sDanfes is emptied, so the next run starts without them.
    struct Apaga {
        std::vector<std::string>& arquivos;
        ~Apaga()
        {
            for (const auto& a : arquivos)
                platform::os::DeleteFile(a);
            arquivos.clear();
        }
    } apaga{sDanfes};
    const std::string destino =
        GetNomeDiretorioTemp() + Prefixo + platform::text::FormatDateTime("ddmmyyyyhhnnss", platform::text::Now()) +
        ".pdf";
    platform::os::MergePdf(std::vector<std::filesystem::path>(sDanfes.begin(), sDanfes.end()), destino);
    return destino;
}

// Chooses the closing messages. The first chain gives at most one: printed with refusals, printed
// without refusals or failures, or nothing printed. The failure message is separate and may follow
// it: with "12" refused, "15" failed and nothing printed, the user sees both. When some printed
// and others failed without refusals, just the failure message appears.
void TF_eDoc::mensagemImpressao(bool Impresso, const std::string& Recusados, const std::string& Falhas)
{
    const std::string recusa = "Os Documentos " + Recusados +
                               " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!";
    if (Impresso && !Recusados.empty())
        MessageDlg(recusa + "\rOS outros Documentos Selecionados foram impressos!", MsgDlgType::Warning, mbOK);
    else if (Impresso && Falhas.empty())
        MessageDlg("Documentos impressos na impressora padrão!", MsgDlgType::Information, mbOK);
    else if (!Impresso && (!Recusados.empty() || Falhas.empty()))
        MessageDlg(recusa, MsgDlgType::Warning, mbOK);
    if (!Falhas.empty())
        MessageDlg("Os Documentos " + Falhas +
                       " não foram impressos pelo Manager e-Doc! Verifique a mensagem destacada em vermelho no campo "
                       "\"Progresso\".",
                   MsgDlgType::Warning, mbOK);
}

void TF_eDoc::imprimeFacade()
{
    if (documentoRecebido()) {
        // previewFacade makes the same call with "Visualizar"; vTipo is what tells the two apart,
        // so it is set before the call.
        vTipo = "Imprimir";
        try {
            processarDocumentoRecebido();
        } catch (const EAbort&) {
            // Rethrown ahead of the general handler, so a deliberate abort is not logged as an
            // error.
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), clRed);
        }
        return;
    }
    // The received-document route above returns before this, so it runs without the buttons being
    // switched here.
    habilitarBotoes(false, false);
    Reabilita reabilita{*this};
    if (abaMDFeAtiva())
        imprimeMDFe();
    else if (abaCTeAtiva())
        imprimeCTe();
    else
        imprimeNFe();
}

// Sends each selected MDF-e to the user's printer through the manager. Under FORMA_EMISSAO 1 the
// situation must be "E", "A" or "C"; under another form it is sent whatever its situation. Refused
// numbers are gathered for the closing message.
void TF_eDoc::imprimeMDFe()
{
    Query& selecao = selecionarMDFe();
    if (selecao.IsEmpty()) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Warning, mbOK);
        return;
    }
    const std::string impressora = U_CodificaTextoURL::CodificaTextoURL(impressoraSelecionada());
    std::string recusados;
    bool impresso = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string s = selecao.FieldByName("SITUACAO_MDFE").AsString();
        if (s != "E" && s != "A" && s != "C" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1) {
            Junta(recusados, selecao.FieldByName("NUMERO_MDFE").AsString());
            continue;
        }
        // There is no handler in this loop: an exception ends it, the remaining documents are not
        // sent and the summary is not shown. imprimeNFe, in contrast, catches per note.
        validaException(ManagerGet("/ManagerAPIWeb/mdfe/imprime?ChaveNota=" +
                                   U_CodificaTextoURL::CodificaTextoURL(selecao.FieldByName("CHAVE_ACESSO").AsString()) +
                                   "&Impressora=" + impressora + "&ModoImpressao=Impressora&quantidade=1&Url=0"));
        impresso = true;
    }
    mensagemImpressao(impresso, recusados, {});
}

// CT-e go to the manager's default printer: the user's printer is not sent.
void TF_eDoc::imprimeCTe()
{
    Query& selecao = selecionarCTe();
    if (selecao.IsEmpty()) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Warning, mbOK);
        return;
    }
    std::string recusados;
    bool impresso = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string s = selecao.FieldByName("SITUACAO").AsString();
        // Stricter than the MDF-e rule: "E" is refused here. A CT-e with situation "E" and
        // FORMA_EMISSAO 1 goes to the refused list; with another FORMA_EMISSAO it is sent.
        if (s != "A" && s != "C" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1) {
            Junta(recusados, selecao.FieldByName("NUMERO_DOCUMENTO").AsString());
            continue;
        }
        validaException(ManagerGet("/ManagerAPIWeb/cte/imprime?ChaveNota=" +
                                   U_CodificaTextoURL::CodificaTextoURL(selecao.FieldByName("CHAVE_ACESSO").AsString()) +
                                   "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"));
        impresso = true;
    }
    mensagemImpressao(impresso, recusados, {});
}

namespace {

// The manager's address of one note: its PDF (Url=1) or its print on a printer.
std::string CaminhoNota(Query& Selecao, bool NFSe, const std::string& Cidade)
{
    const std::string chave = U_CodificaTextoURL::CodificaTextoURL(Selecao.FieldByName("CHAVE_ACESSO").AsString());
    // An NFS-e is addressed by city, RPS number and series besides the key, the others by the key
    // alone. Both forms already contain a "?" parameter, so callers append theirs with "&". Free
    // text is URL-encoded because a blank or "&" in it would break the query string.
    return NFSe ? "/ManagerAPIWeb/nfse/imprime?NomeCidade=" + U_CodificaTextoURL::CodificaTextoURL(Cidade) +
                   "&NumRPS=" + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString() +
                   "&SerieRPS=" + U_CodificaTextoURL::CodificaTextoURL(Selecao.FieldByName("SERIE").AsString()) +
                   "&ChaveNota=" + chave
                : "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + chave;
}

// The PDF of one note: the NFS-e under its number, the others under their key.
std::string ArquivoNota(Query& Selecao, bool NFSe, const std::string& Pasta)
{
    return Pasta +
           U_TALVO::NomeArquivoValido(Selecao.FieldByName(NFSe ? "NUMERO_DOCUMENTO" : "CHAVE_ACESSO").AsString()) +
           ".pdf";
}

std::string CaminhoPdf(const std::string& Caminho, bool NFSe)
{
    // Only the non-NFS-e address takes the print mode.
    return Caminho + "&url=1" + (NFSe ? "" : "&ModoImpressao=PDF");
}

}

// Handles NF-e and NFS-e in one pass. A note the manager renders is printed by it or, in PDF mode,
// downloaded for one merged print at the end. Another note goes to the key 5 list in PDF mode or
// when it is cancelled with the stripe, and is refused otherwise.
void TF_eDoc::imprimeNFe()
{
    U_TALVO::LimpaClausulaIn(5);
    Query& selecao = selecionarNFe();
    if (selecao.IsEmpty()) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Warning, mbOK);
        return;
    }
    ConfigurarImpressaoUnidadeTributada();
    const bool nfse = abaNFSeAtiva();
    const std::string cidade = Q_Parametros.Active() ? Q_Parametros.FieldByName("CIDADE").AsString() : std::string();
    // Read once, before the loop, from the current row: the whole selection is printed in one
    // mode, whatever the other rows hold.
    const bool pdf = selecao.FieldByName("IMPRIME_DOCUMENTO_PDF").AsInteger() != 0;
    const std::string impressora = U_CodificaTextoURL::CodificaTextoURL(impressoraSelecionada());
    const std::string pasta = GetNomeDiretorioTemp();
    std::string recusados, falhas;
    bool impresso = false;
    // An earlier run stopped by an exception may have left names here, which would otherwise join
    // this merge.
    sDanfes.clear();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const std::string numero = selecao.FieldByName("NUMERO_DOCUMENTO").AsString();
        if (!RenderizadoPeloManager(selecao)) {
            if (pdf || CanceladoComTarja(selecao)) {
                U_TALVO::InsereClausulaIn(5, Variant(selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
                // Outside PDF mode a listed note counts as printed already; in PDF mode this line
                // leaves the flag unchanged.
                impresso = impresso || !pdf;
            } else {
                Junta(recusados, numero);
            }
            continue;
        }
        // A refusal of the manager skips that note; the others still print.
        try {
            const std::string caminho = CaminhoNota(selecao, nfse, cidade);
            if (pdf) {
                baixarDocumento(CaminhoPdf(caminho, nfse), ArquivoNota(selecao, nfse, pasta));
            } else {
                validaException(ManagerGet(caminho + "&Impressora=" + impressora +
                                           "&ModoImpressao=Impressora&quantidade=1&Url=0"));
                impresso = true;
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The log carries the manager's reason; the closing message gives just the numbers and
            // points the user to the log.
            exibirLog("Documento " + numero + ": " + e.what(), clRed);
            Junta(falhas, numero);
        }
    }
    // Empty when not in PDF mode or when every download failed. The merged file is deleted right
    // after printing, unlike the previews, which stay for the viewer.
    if (!sDanfes.empty()) {
        const std::string arquivo = juntarDocumentos("Danfe");
        U_TALVO::ImprimeArquivo(arquivo);
        platform::os::DeleteFile(arquivo);
        impresso = true;
    }
    mensagemImpressao(impresso, recusados, falhas);
    // The last row of the selection decides whether the conference report is printed. The query is
    // closed and reopened so that it runs after the key 5 list was filled.
    selecao.Last();
    if (CanceladoComTarja(selecao)) {
        Q_DanfeConferencia.Close();
        Q_DanfeConferencia.Open();
        if (!Q_DanfeConferencia.IsEmpty())
            mostrarConferenciaNFe(" ", "Cancelado", true);
    }
}

// One handler serves all routes: an error raised by a preview is logged in red and goes no
// further, while EAbort passes on to the caller.
void TF_eDoc::previewFacade()
{
    try {
        if (documentoRecebido()) {
            vTipo = "Visualizar";
            processarDocumentoRecebido();
        } else if (abaCTeAtiva())
            previewCTe();
        else if (abaMDFeAtiva())
            previewMDFe();
        else if (abaNFSeAtiva())
            previewNFSe();
        else
            previewNFe();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
}

// The notes the manager renders are downloaded, merged and opened; the others go under key 5
// for the conference report. Null when nothing is selected.
Query* TF_eDoc::baixarDocumentosPreview(bool NFSe)
{
    // Ids left from an earlier print or preview would otherwise show up in this conference report.
    U_TALVO::LimpaClausulaIn(5);
    Query& selecao = NFSe ? selecionarNFSe() : selecionarNFe();
    if (selecao.IsEmpty()) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Warning, mbOK);
        return nullptr;
    }
    habilitarBotoes(false, false);
    Reabilita reabilita{*this};
    // The NFS-e preview goes without log lines and without the taxable-unit switch.
    const auto log = [&](const std::string& texto) {
        if (!NFSe)
            exibirLog(texto, clBlack);
    };
    // A failure ends the downloads; it is logged in red and the conference report still follows.
    try {
        if (!NFSe)
            ConfigurarImpressaoUnidadeTributada();
        const std::string cidade = Q_Parametros.Active() ? Q_Parametros.FieldByName("CIDADE").AsString() : std::string();
        const std::string pasta = GetNomeDiretorioTemp();
        sDanfes.clear();
        log("Buscando documentos eletrônicos...");
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            if (!RenderizadoPeloManager(selecao)) {
                // Listed regardless of situation; whether a cancelled note may be shown is checked
                // later by the caller.
                U_TALVO::InsereClausulaIn(5, Variant(selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
                continue;
            }
            log("Realizando download da NF-e " + selecao.FieldByName("NUMERO_DOCUMENTO").AsString() + " ...");
            baixarDocumento(CaminhoPdf(CaminhoNota(selecao, NFSe, cidade), NFSe), ArquivoNota(selecao, NFSe, pasta));
            // Lets the window repaint and the log appear between downloads. It also delivers
            // clicks, which is why the buttons are disabled first.
            App().ProcessMessages();
        }
        if (!sDanfes.empty()) {
            log("Donwload realizado com sucesso, abrindo arquivo ...");
            const std::string arquivo = juntarDocumentos("Danfe");
            // Registered before opening, so the file is deleted later even if AbreArquivo throws.
            arquivosMostrados_.arquivos.push_back(arquivo);
            U_TALVO::AbreArquivo(arquivo);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
    // After a failed download the names already collected are still here; the merge, which would
    // have cleared them, did not run.
    sDanfes.clear();
    return &selecao;
}

void TF_eDoc::previewNFe()
{
    Query* selecao = baixarDocumentosPreview(false);
    if (!selecao)
        return;
    // Reopened so that it sees the key 5 list just built. An empty result ends the preview: there
    // is nothing to show in the conference report.
    Q_DanfeConferencia.Close();
    Q_DanfeConferencia.Open();
    if (Q_DanfeConferencia.IsEmpty())
        return;
    const bool cancelada = selecao->FieldByName("SITUACAO").AsString() == "C";
    // A cancelled note is shown only if its stripe flag is not 0; the report titles below then say
    // "Cancelado" instead of "Conferência".
    if (cancelada && selecao->FieldByName("NFE_TARJA_CANCELADA").AsInteger() == 0) {
        MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!", MsgDlgType::Warning,
                   mbOK);
        return;
    }
    // The guard in baixarDocumentosPreview ended with that call and enabled the buttons again, so
    // they are disabled anew for the report.
    habilitarBotoes(false, false);
    Reabilita reabilita{*this};
    mostrarConferenciaNFe(cancelada ? " " : "para", cancelada ? "Cancelado" : "Conferência", false);
}

void TF_eDoc::previewNFSe()
{
    Query* selecao = baixarDocumentosPreview(true);
    if (!selecao)
        return;
    Q_DanfeConferenciaNFSe.Close();
    Q_DanfeConferenciaNFSe.Open();
    if (Q_DanfeConferenciaNFSe.IsEmpty())
        return;
    // Same rule as for the NF-e, but the situation comes from the report's query and the stripe
    // flag from the selection.
    if (selecao->FieldByName("NFE_TARJA_CANCELADA").AsInteger() == 0 &&
        Q_DanfeConferenciaNFSe.FieldByName("SITUACAO").AsString() == "C") {
        MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!", MsgDlgType::Warning,
                   mbOK);
        return;
    }
    habilitarBotoes(false, false);
    Reabilita reabilita{*this};
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(RelatoriosEDoc::Do(*this).RelatorioNFSe);
}

// Downloads what the manager renders and splits the rest in two lists: key 5 for ordinary CT-e,
// key 25 for manual ones, each with its own report. Download errors are not caught here, so unlike
// in the NF-e preview they skip the reports and reach previewFacade.
void TF_eDoc::previewCTe()
{
    U_TALVO::LimpaClausulaIn(5);
    U_TALVO::LimpaClausulaIn(25);
    paginaDacte = 0;
    Query& selecao = selecionarCTe();
    if (selecao.IsEmpty()) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Warning, mbOK);
        return;
    }
    bool conferencia = false, manual = false;
    {
        // The guard lives in this inner block: the buttons come back after the downloads, and each
        // report below disables them for its own time.
        habilitarBotoes(false, false);
        Reabilita reabilita{*this};
        const std::string pasta = GetNomeDiretorioTemp();
        sDanfes.clear();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const std::string s = selecao.FieldByName("SITUACAO").AsString();
            const std::string chave = selecao.FieldByName("CHAVE_ACESSO").AsString();
            // Cancelled CT-e are downloaded too, unlike cancelled NF-e of normal emission. For
            // example, "C" is fetched under any FORMA_EMISSAO, while another situation such as "E"
            // is fetched only under 5.
            if (s != "A" && s != "C" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() != 5) {
                const bool documentoManual = selecao.FieldByName("DOCUMENTO_MANUAL").AsInteger() != 0;
                U_TALVO::InsereClausulaIn(documentoManual ? 25 : 5, Variant(selecao.FieldByName("ID_CTE").AsFloat()));
                (documentoManual ? manual : conferencia) = true;
                continue;
            }
            baixarDocumento("/ManagerAPIWeb/cte/imprime?ChaveNota=" + U_CodificaTextoURL::CodificaTextoURL(chave) + "&url=1",
                            pasta + U_TALVO::NomeArquivoValido(chave) + ".pdf");
        }
        if (!sDanfes.empty()) {
            const std::string arquivo = juntarDocumentos("Dactes");
            arquivosMostrados_.arquivos.push_back(arquivo);
            U_TALVO::AbreArquivo(arquivo);
        }
    }
    paginaDacte = 0;
    RelatoriosEDoc& relatorios = RelatoriosEDoc::Do(*this);
    // The order matters: the index is also the value of the "manual" parameter, so 0 must stay
    // with the ordinary report and 1 with the manual one.
    const std::pair<bool, platform::report::Report*> conferencias[] = {{conferencia, &relatorios.DacteConferencia},
                                                                       {manual, &relatorios.ppRCT}};
    for (int i = 0; i < 2; ++i) {
        if (!conferencias[i].first)
            continue;
        // Both passes share this query; it is closed before the parameter changes and reopened to
        // fetch the rows of that kind.
        Q_DacteConferencia.Close();
        Q_DacteConferencia.ParamByName("manual").SetValue(Variant(i));
        Q_DacteConferencia.Open();
        if (Q_DacteConferencia.IsEmpty())
            continue;
        habilitarBotoes(false, false);
        Reabilita reabilita{*this};
        const Owned<TF_Preview> preview(Create<TF_Preview>(this));
        preview->Execute(*conferencias[i].second);
    }
}

// Sets the titles before the report runs, then prints it directly or shows it in a preview window
// that is released on return.
void TF_eDoc::mostrarConferenciaNFe(const std::string& Titulo2, const std::string& Titulo3, bool Imprimir)
{
    RelatoriosEDoc& relatorios = RelatoriosEDoc::Do(*this);
    relatorios.TitulosConferencia("Documento", Titulo2, Titulo3);
    if (Imprimir) {
        relatorios.Relatorio.Print();
        return;
    }
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(relatorios.Relatorio);
}
