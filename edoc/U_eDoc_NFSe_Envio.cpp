/*
 * Sends service invoices (NFS-e) to the Manager e-Doc over its web endpoints and brings each note
 * into line with the status that comes back. Sending builds one text batch from the selected rows,
 * posts it and works through the reply line by line; resolving instead looks up each selected
 * note. Both routes end the same way: a consult line is parsed into a TRetornoManager, applied to
 * the note and shown. Company data comes from the current row of Q_Parametros throughout. Failures
 * travel as exceptions and are mostly logged per note or line, while EAbort is passed on by the
 * handlers that name it.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocSetaChaveNFSe.h"

#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The order of these eleven columns is a contract with the pointer table in lerRetornoNFSe, which
// reads replies by position. Callers append the view and the filter.
const char* kCamposNFSe = "/ManagerAPIWeb/nfse/consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,"
                          "dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc";

// Splits on line feeds and drops a trailing carriage return from each line. Blank lines at the end
// are removed but inner ones stay: "a\r\n\r\nb\n" gives "a", "" and "b", and an empty text gives
// no lines.
std::vector<std::string> LinhasNFSe(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // The bound includes size() so that a text ending in a line feed gets one last pass; substr at
    // that position is valid and yields an empty line, which is trimmed below.
    while (inicio <= texto.size()) {
        const auto fim = texto.find('\n', inicio);
        std::string linha = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        linhas.push_back(linha);
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    while (!linhas.empty() && linhas.back().empty())
        linhas.pop_back();
    return linhas;
}

// The text between Abre and the next ")" after it.
std::string Entre(const std::string& texto, const std::string& abre)
{
    // A missing opening marker gives an empty string, and a missing ")" gives all the rest of the
    // text. For "rps(15) série(1)" and "rps(", de is 4 and fim is 6, so the result is "15".
    const auto inicio = texto.find(abre);
    if (inicio == std::string::npos)
        return {};
    const auto de = inicio + abre.size();
    const auto fim = texto.find(')', de);
    return texto.substr(de, fim == std::string::npos ? std::string::npos : fim - de);
}

// Returns an empty string both for a reply without text and for one whose first line is blank, so
// callers can test for either with empty().
std::string Primeira(const std::string& resposta)
{
    const auto linhas = LinhasNFSe(resposta);
    return linhas.empty() ? std::string() : linhas.front();
}

}

// With ComUF the spaces are removed and the company's state is appended, so "BELO HORIZONTE" in MG
// becomes "BELOHORIZONTEMG". The resolve request uses that form; batch, discard and e-mail
// requests use the city as stored.
std::string TF_eDoc::cidadeNFSe(bool ComUF)
{
    const std::string cidade = Q_Parametros.FieldByName("CIDADE").AsString();
    if (!ComUF)
        return cidade;
    return platform::text::StringReplace(cidade, " ", "", platform::text::rfReplaceAll) +
           U_TALVO::PrimeiroValor({"SELECT UF FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"},
                                  {{"EMPRESA", Q_Parametros.FieldByName("CODIGO_EMPRESA").AsVariant()}})
               .AsString();
}

// The municipality is reached through the company's postal code. Both joins are inner, so a
// company whose CEP is not in the CEP table matches no row.
std::string TF_eDoc::codigoMunicipioEmpresa()
{
    return U_TALVO::PrimeiroValor({"SELECT CI.CODIGO_IBGE FROM TALVO_FIS.EMPRESA E",
                                   "  JOIN TALVO_FIN.CEP CE ON CE.CEP = E.CEP",
                                   "  JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE",
                                   " WHERE E.CODIGO_EMPRESA = :EMPRESA"},
                                  {{"EMPRESA", Q_Parametros.FieldByName("CODIGO_EMPRESA").AsVariant()}})
        .AsString();
}

// Looks for the word NENHUM anywhere, in any letter case. An empty reply therefore counts as
// found, which is why resolverUmaNFSe also tests the first line.
bool TF_eDoc::retornoNFSeEncontrado(const std::string& Resposta)
{
    return platform::text::UpperCase(Resposta).find("NENHUM") == std::string::npos;
}

std::string TF_eDoc::consultarNFSePorHandle(const std::string& Handle)
{
    return ManagerGet(std::string(kCamposNFSe) + "&visao=TspdNFSe&Filtro=handle=" + U_CodificaTextoURL::CodificaTextoURL(Handle));
}

// The "0" format writes the id without decimals, so 1234.0 goes into the filter as 1234.
std::string TF_eDoc::consultarNFSePorIntegracao(double id)
{
    return ManagerGet(std::string(kCamposNFSe) + "&visao=TspdNFSe&Filtro=idintegracao=" +
                      platform::text::FormatFloat("0", id));
}

// The plus signs around "and" are the query string's spaces and stay raw; only the values are
// encoded, so that special characters in a number or series do not break up the filter.
std::string TF_eDoc::consultarNFSePorRps(const std::string& Cnpj, const std::string& Numero, const std::string& Serie)
{
    return ManagerGet(std::string(kCamposNFSe) + "&Visao=TspdNFSe&Filtro=cnpj=" + U_CodificaTextoURL::CodificaTextoURL(Cnpj) +
                      "+and+nrps=" + U_CodificaTextoURL::CodificaTextoURL(Numero) + "+and+serie=" + U_CodificaTextoURL::CodificaTextoURL(Serie));
}

// The number and series are cut out of the manager's own message, and the company's CNPJ completes
// the lookup. The accented marker has to match the bytes of the reply exactly; a marker that is
// not found leaves its filter value empty.
std::string TF_eDoc::consultarNFSeExistente(const std::string& Linha)
{
    return consultarNFSePorRps(Q_Parametros.FieldByName("CNPJ").AsString(), Entre(Linha, "rps("),
                               Entre(Linha, "série("));
}

// Only the handle column and a single row are requested, so the first line of the reply is the
// handle itself once its spaces are trimmed.
std::string TF_eDoc::obterHandleNFSe(double id)
{
    const std::string cnpj = Q_Parametros.FieldByName("CNPJ").AsString();
    const std::string resposta = ManagerGet("/ManagerAPIWeb/nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=" +
                                            U_CodificaTextoURL::CodificaTextoURL(cnpj) + "+and+idintegracao=" +
                                            platform::text::FormatFloat("0", id));
    if (!retornoNFSeEncontrado(resposta))
        throw std::runtime_error("NFSe não encontrada no Manager e-Doc! CNPJ " + cnpj + "Código Integração: " +
                                 platform::text::FloatToStr(id));
    return U_TALVO::TiraEspacos(Primeira(resposta));
}

// The discard request identifies the note by handle, so the handle is looked up first. A failure
// in either step reaches the caller as one runtime_error with the cause appended.
void TF_eDoc::descartarNFSe(double id)
{
    try {
        const std::string handle = obterHandleNFSe(id);
        validaException(ManagerPost("/ManagerAPIWeb/nfse/descarta",
                                    {U_eDoc::CampoPost("NomeCidade", cidadeNFSe(false)),
                                     U_eDoc::CampoPost("handle", handle)}));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Problemas ao descartar NFse do Manager e-Doc!") + e.what());
    }
}

// The eleven consult fields in their order; the integration id is the note's id.
TRetornoManager TF_eDoc::lerRetornoNFSe(const std::string& Linha)
{
    TRetornoManager r;
    // Targets in the column order of kCamposNFSe. The second column, idintegracao, lands in
    // chaveAcesso, from which id_documento is taken below.
    std::string* campos[] = {&r.protocolo,          &r.chaveAcesso,     &r.descricaoRetorno, &r.situacao,
                             &r.eMailEnviado,       &r.destinatariosEmail, &r.dataCancelamento, &r.dataAutorizacao,
                             &r.numero_documento,   &r.serie_documento, &r.protocoloCancelamento};
    std::string resto = Linha;
    for (std::string* campo : campos) {
        // After the last delimiter resto becomes empty, so a line with fewer than eleven fields
        // leaves the remaining targets as empty strings instead of failing.
        const auto fim = resto.find(delimitador);
        *campo = resto.substr(0, fim);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + delimitador.size());
    }
    // Keeps the manager's own status text before situacao is overwritten with the translated code.
    r.descricaoSituacao = r.situacao;
    // The key field of an NFS-e line is its integration id: never an EPEC.
    r.situacao = U_eDoc::situacaoRetorno(r.situacao, r.descricaoRetorno, false, false);
    // A note that is only registered or pending at the manager is treated as "D", which makes
    // aplicarRetornoNFSe discard it there and reopen it for editing.
    const std::string palavra = platform::text::UpperCase(r.situacao);
    if (palavra == "REGISTRADA" || palavra == "PENDENTE")
        r.situacao = "D";
    // A blank key is not converted, so id_documento keeps its initial value; resolverUmaNFSe fills
    // in the id when that is zero.
    if (!U_TALVO::TiraEspacos(r.chaveAcesso).empty())
        r.id_documento = platform::text::StrToFloat(U_TALVO::TiraEspacos(r.chaveAcesso));
    if (r.descricaoRetorno.empty())
        r.descricaoRetorno = r.descricaoSituacao;
    return r;
}

// Chooses the change of state from the one-letter code set by lerRetornoNFSe. A code outside A, G,
// C, P and D leaves the note as it is.
void TF_eDoc::aplicarRetornoNFSe(const TRetornoManager& Retorno)
{
    const std::string& s = Retorno.situacao;
    if (s == "A") {
        setarNFeAutorizada(Retorno);
    } else if (s == "G") {
        setarNFeDenegada(Retorno.id_documento);
    } else if (s == "C") {
        setarSituacaoNFeCancelada(Retorno.chaveAcesso, Retorno.protocoloCancelamento, Retorno.dataCancelamento,
                                  Retorno.id_documento);
    } else if (s == "P") {
        setarNFeProcessamento(Retorno.id_documento);
    } else if (s == "D") {
        // The discard comes first: if it throws, the note is not put back into editing while the
        // manager still holds it.
        descartarNFSe(Retorno.id_documento);
        setarNFeDigitacao(Retorno.id_documento);
    }
}

// Runs the whole send. Errors in single reply lines are already handled inside enviarLoteNFSe, so
// the bank slips step still runs after them; an error that escapes the batch skips the remaining
// steps and is logged in red.
void TF_eDoc::enviarNFSe(Query& Selecao)
{
    if (!verificaSelecaoEnvio("E"))
        return;
    if (!Selecao.IsEmpty())
        definirStatusNFSe();
    try {
        RichProgresso->Clear();
        enviarLoteNFSe(Selecao);
        exibirLog("", clBlack);
        // The slip generator is an optional hook, so it is tested before it is called.
        if (PassosEnvio().gerarBoletosNotas)
            PassosEnvio().gerarBoletosNotas(*this, selecionarNFSe());
        remarcarSelecao(Selecao);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), clRed);
    }
}

// Builds one batch for the whole selection and posts it once. The format, standard and city lines
// must come before the notes' own lines. An exception while a note is being generated leaves the
// method before anything is posted.
void TF_eDoc::enviarLoteNFSe(Query& Selecao)
{
    exibirLog("Montando lote de envio NFSe...", clBlack);
    const std::string cidade = cidadeNFSe(false);
    std::vector<std::string> lote{"formato=tx2"};
    // The standard is declared for each city except this one, compared exactly as it is stored in
    // Q_Parametros.
    if (cidade != "CARVELO")
        lote.push_back("padrao=TecnoNFSe");
    lote.push_back("nomecidade=" + cidade);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        TNFe nota;
        nota.id_nota = Selecao.FieldByName("ID_NOTA_FISCAL").AsInteger();
        // The note is marked as processing before it is generated and posted; the status read from
        // the reply later replaces this state.
        setarNFeProcessamento(nota.id_nota);
        atualizarNumeroNota(Selecao);
        gerarNFSe(nota);
        lote.insert(lote.end(), nota.NFe.begin(), nota.NFe.end());
        exibirLog("NFSe " + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString() + " adicionada ao lote.", clBlack);
    }
    exibirLog("Enviando Lote...aguardando retorno...", clBlack);
    const std::string resposta =
        ManagerPost("/ManagerAPIWeb/nfse/envia", {U_eDoc::CampoPost("arquivo", U_eDoc::TextoLista(lote))});
    // Each reply line has its own handler, so a rejected note is logged and the next line is still
    // processed. A false result, given for a line with no handle, ends the loop.
    for (const auto& linha : LinhasNFSe(resposta)) {
        try {
            if (!processarLinhaLoteNFSe(linha, Selecao))
                break;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), clRed);
            remarcarSelecao(Selecao);
        }
    }
}

// An accepted RPS is consulted first to know its own note, whose number the key dialog shows.
bool TF_eDoc::processarLinhaLoteNFSe(const std::string& Linha, Query& Selecao)
{
    std::string linha = Linha;
    // An RPS the manager already knows needs neither dialog nor resolve: its current record is
    // consulted by number and series, and that reply takes the place of the line.
    if (platform::text::UpperCase(linha).find("ESPDMANNFSEJAEXISTE") != std::string::npos) {
        linha = consultarNFSeExistente(linha);
    } else {
        // The handle is the first field; without a delimiter the whole line is taken as the
        // handle.
        const std::string handle = linha.substr(0, linha.find(delimitador));
        if (U_TALVO::TiraEspacos(handle).empty())
            return false;
        validaException(linha);
        const std::string antes = consultarNFSePorHandle(handle);
        validaException(antes);
        const TRetornoManager rps = lerRetornoNFSe(Primeira(antes));
        const Owned<TF_eDocSetaChaveNFSe> dialogo(Create<TF_eDocSetaChaveNFSe>(this));
        // Locate moves the cursor of Selecao, which does no harm here because the batch loop over
        // it has already ended. If the id is not in the selection, the number reported by the
        // manager is shown instead.
        dialogo->edNFSe->SetText(Selecao.Locate("ID_NOTA_FISCAL", Variant(rps.id_documento))
                                     ? Selecao.FieldByName("NUMERO_DOCUMENTO").AsString()
                                     : rps.numero_documento);
        dialogo->codigoMunicipio = codigoMunicipioEmpresa();
        dialogo->ShowModal();
        validaException(ManagerPost("/ManagerAPIWeb/nfse/resolve",
                                    {"NomeCidade=" + cidadeNFSe(true), "Handle=" + handle}));
        // Consulted again because the first reply holds the status from before the resolve.
        linha = consultarNFSePorHandle(handle);
    }
    // Checks the consult reply of both branches before it is parsed.
    validaException(linha);
    const TRetornoManager retorno = lerRetornoNFSe(Primeira(linha));
    aplicarRetornoNFSe(retorno);
    exibirRetorno(retorno, "NFS-e");
    return true;
}

// Has no handler of its own: errors of single notes are caught in resolverLoteNFSe, while one from
// preparing the status panel goes to the caller.
void TF_eDoc::resolverNFSe(Query& Selecao)
{
    if (!verificaSelecaoEnvio("R"))
        return;
    if (!Selecao.IsEmpty())
        definirStatusNFSe();
    RichProgresso->Clear();
    resolverLoteNFSe(Selecao);
    exibirLog("", clBlack);
    remarcarSelecao(Selecao);
}

// A failing note is logged and the loop moves on to the next; only EAbort stops the remaining
// ones.
void TF_eDoc::resolverLoteNFSe(Query& Selecao)
{
    exibirLog("Resolvendo...", clBlack);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next()) {
        try {
            resolverUmaNFSe(Selecao);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), clRed);
            remarcarSelecao(Selecao);
        }
    }
}

// Looks the note up by integration id and then, if that finds nothing, by CNPJ, number and series.
// When both miss, the note goes back to editing so that it can be sent again; otherwise the status
// found is applied.
void TF_eDoc::resolverUmaNFSe(Query& Selecao)
{
    const double id = Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat();
    exibirLog("NFSe " + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(), clBlack);
    exibirLog("Consultando primeira tentativa...", clBlack);
    std::string resposta = consultarNFSePorIntegracao(id);
    validaException(resposta);
    if (!retornoNFSeEncontrado(resposta) || Primeira(resposta).empty()) {
        exibirLog("  NFSe não localizada...", clBlack);
        exibirLog("Consultando segunda tentativa......", clBlack);
        resposta = consultarNFSePorRps(Q_Parametros.FieldByName("CNPJ").AsString(),
                                       Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(),
                                       Selecao.FieldByName("SERIE").AsString());
        validaException(resposta);
    }
    if (!retornoNFSeEncontrado(resposta) || Primeira(resposta).empty()) {
        setarNFeDigitacao(id);
        exibirLog("  NFSe não localizada, envie-a novamente...", clBlack);
        return;
    }
    exibirLog("Resolvendo NFSe...", clBlack);
    TRetornoManager retorno = lerRetornoNFSe(Primeira(resposta));
    // The second lookup does not filter by integration id, so its record may come without one; the
    // selected note's id is then used, so that the status is applied to the right note.
    if (retorno.id_documento == 0)
        retorno.id_documento = id;
    aplicarRetornoNFSe(retorno);
    exibirRetorno(retorno, "NFS-e");
}

// The manager has no NFS-e status: the list shows production, the normal mode only, and no service state.
void TF_eDoc::definirStatusNFSe()
{
    // The button doubles as a flag: this method disables it and does not enable it again, so
    // further calls return here until other code does.
    if (!btnAtualizaStatus->Enabled)
        return;
    try {
        btnAtualizaStatus->Enabled = false;
        verificarCertificadoVencido("");
        lblAmbiente->Caption = "Produção";
        comboModo->SetItemIndex(0);
        comboModo->Enabled = false;
        GroupBoxMotivoContingencia->Visible = false;
        lblScan->Caption = "-";
        lblSefaz->Caption = "-";
        TimerAtualizaStatus->SetEnabled(false);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

// Counts from the cursor's current row onwards, so Selecao must arrive positioned on its first
// row. Notes that are neither authorised nor cancelled are gathered for one message: with 10 in
// "A", 11 in "D" and 12 in "P" it lists "11,12". Abort then ends the caller's work as well.
void TF_eDoc::verificaSelecaoReenviarEmailNFSe(Query& Selecao)
{
    int linhas = 0;
    std::string numeros;
    for (; !Selecao.Eof(); Selecao.Next(), ++linhas) {
        const std::string s = Selecao.FieldByName("SITUACAO").AsString();
        if (s.empty() || (s[0] != 'A' && s[0] != 'C'))
            numeros += (numeros.empty() ? "" : ",") + Selecao.FieldByName("NUMERO_DOCUMENTO").AsString();
    }
    if (!numeros.empty()) {
        MessageDlg("Para a(s) NFSe(s) " + numeros +
                       " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de NFSes "
                       "Autorizadas ou Canceladas! ",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    if (linhas == 0) {
        MessageDlg("Atenção! Selecione uma NFS-e para prosseguir! ", MsgDlgType::Warning, mbOK);
        Abort();
    }
}

void TF_eDoc::gerenciaReenvioemailsNFSe(Query& Selecao)
{
    // The destructor enables the buttons again on every way out, including the abort from the
    // selection check and a "No" to the question.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    verificaSelecaoReenviarEmailNFSe(Selecao);
    if (MessageDlg("Deseja reenviar o email da NFS-e?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    RichProgresso->Clear();
    habilitarBotoes(false, false);
    for (Selecao.First(); !Selecao.Eof(); Selecao.Next())
        enviarEmailNFSe(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat(), Selecao.FieldByName("NOME_DEST").AsString(),
                        Selecao.FieldByName("NUMERO_DOCUMENTO").AsString(),
                        Selecao.FieldByName("ID_ENTIDADE_DEST").AsFloat());
}

// Sends for each row without asking or checking the status, so the caller must pass notes that may
// be e-mailed.
void TF_eDoc::gerenciaEnvioemailsNFSe(platform::db::Dataset& Notas)
{
    habilitarBotoes(false, false);
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    for (Notas.First(); !Notas.Eof(); Notas.Next())
        enviarEmailNFSe(Notas.FieldByName("ID_NOTA_FISCAL").AsFloat(), Notas.FieldByName("NOME_DEST").AsString(),
                        Notas.FieldByName("NUMERO_DOCUMENTO").AsString(), Notas.FieldByName("ID_ENTIDADE_DEST").AsFloat());
}

// Sends one request for each address registered for the recipient. An error is logged rather than
// thrown, so the remaining addresses of this note are skipped but the caller's loop goes on to the
// next note.
void TF_eDoc::enviarEmailNFSe(double id_nota_fiscal, const std::string& nome_dest, const std::string& numero_documento,
                              double id_entidade_dest)
{
    try {
        exibirLog("Configurando envio de email...", clBlack);
        exibirLog("Carregando parâmetros...", clBlack);
        // The query is shared between calls, so it is closed and reopened to make the new
        // recipient id take effect.
        Q_email.Close();
        Q_email.ParamByName("ID_ENTIDADE").SetValue(Variant(id_entidade_dest));
        Q_email.Open();
        if (Q_email.IsEmpty()) {
            exibirLog("Não existe email cadastrado para destinatário: " + nome_dest + ", nota :" + numero_documento,
                      clRed);
            return;
        }
        for (Q_email.First(); !Q_email.Eof(); Q_email.Next()) {
            // The fields are joined into one text that is encoded as a whole and posted as a
            // single item, unlike the other requests, which pass separate fields.
            const std::string campos = U_eDoc::TextoLista(
                {"EmailTomador=" + Q_email.FieldByName("EMAIL").AsString(), "Handle=" + obterHandleNFSe(id_nota_fiscal),
                 "CNPJ=" + Q_Parametros.FieldByName("CNPJ").AsString(), "NomeCidade=" + cidadeNFSe(false), "EmailCCo=",
                 "EmailCC=", "Assunto=Envio de Nota de Serviço Eletronica - " + numero_documento,
                 "Texto=Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: " +
                     numero_documento});
            exibirLog("Enviando email...", clBlack);
            const std::string resposta = ManagerPost("/ManagerAPIWeb/nfse/email", {U_CodificaTextoURL::CodificaTextoURL(campos)});
            exibirLog("Recuperando retorno...", clBlack);
            validaException(resposta);
            // The success marker is cut from the reply before logging, so "OK,Enviado" shows as
            // "Enviado" followed by the note and the recipient.
            exibirLog(U_TALVO::SubstituiTexto(resposta, "OK,", "") + "! Nota: " + numero_documento +
                          " ! Destinatário :" + nome_dest,
                      clGreen);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, true);
        exibirLog(e.what(), clRed);
    }
}
